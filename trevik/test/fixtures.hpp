#pragma once
// Shared by trevik's tests: errors as text.
#include "qz/Exception.hpp"

#include <string>

namespace trevik_fixtures {

// The message of the error f raises, or "no error".
template <class F>
std::string errorOf(F f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "no error";
}

} // namespace trevik_fixtures
