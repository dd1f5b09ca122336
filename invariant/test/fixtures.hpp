// Shared fixtures of the invariant tests: functions that must never be called, and a forward
// and backward pair between Int and its decimal text.
#pragma once
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <stdexcept>
#include <string>

namespace invariant_fixtures {

struct NeverCalled : std::runtime_error {
    NeverCalled() : std::runtime_error("called") {}
};
// A function of any argument to R that fails the test when it runs.
template <class R>
struct Never {
    template <class X>
    R operator()(const X&) const {
        throw NeverCalled();
    }
};
inline std::string toText(const qz::Int& x) { return std::to_string(x); }
inline qz::Int fromText(const std::string& s) { return std::stoll(s); }
constexpr auto show = [](const qz::Int& x) { return toText(x); };
constexpr auto unshow = [](const std::string& s) { return fromText(s); };

inline std::string narrow(const qz::String& s) { return std::string(s.begin(), s.end()); }

} // namespace invariant_fixtures
