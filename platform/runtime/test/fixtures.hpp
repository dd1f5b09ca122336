#pragma once
// Shared helpers of the runtime's tests.
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>

namespace runtime_fixtures {

// What the ErrorCall that f throws displays (its message, then its call stack if any); a
// failed expectation when f throws none.
template <class F>
std::string errorCallMessage(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.displayException();
    }
    ADD_FAILURE() << "no ErrorCall thrown";
    return {};
}

} // namespace runtime_fixtures
