#pragma once
// Shared helpers of ravelo's tests.
#include "qz/Exception.hpp"
#include "qz/MVar.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ravelo_fixtures {

// The text of the exception of type E that f raises; a failed expectation when it raises none.
template <class E, class F>
std::string raisedText(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

// A wait that only an asynchronous exception ends.
inline void blockForever() { qz::MVar<int>().take(); }

} // namespace ravelo_fixtures
