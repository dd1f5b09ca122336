/*
 * Builds exact rationals, renders shown values as UTF-8, forces lazy tuples and turns a
 * pattern-match failure into its message, so that tests can compare plain values.
 */
#pragma once
// Shared helpers of the colour tests.
#include "Data/Colour/Num.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"
#include "qz/PatternMatchFail.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <string>
#include <tuple>

namespace colour_fixtures {

using qz::Int;
using Rational = qz::Lomen::Real::Rational;
using Integer = qz::Orvik::Num::Integer::Integer;

inline Rational q(Int n, Int d = 1) { return qz::Lomen::Real::makeRatio(Integer::IS(n), Integer::IS(d)); }
inline std::string utf8(const std::u32string& s) { return qz::toUtf8(s); }
template <class T>
std::string showAt(Int d, const T& x) {
    qz::String out;
    qz::showsPrec(d, x, out);
    return utf8(out);
}
using qz_test::errorOf;
template <class F>
std::string patternFailureOf(F&& f) {
    // Only PatternMatchFail is caught; an exception of another type goes on to the caller.
    try {
        f();
    } catch (const qz::PatternMatchFail& e) {
        return e.what();
    }
    return "";
}

// The values of a tuple of deferred coordinates, forced from the left.
template <class... A>
std::tuple<A...> forced(const std::tuple<qz::Lazy<A>...>& t) {
    // The braces fix the order: a braced list is evaluated left to right, a call's arguments in no
    // specified order.
    return std::apply([](const auto&... x) { return std::tuple<A...>{*x...}; }, t);
}

} // namespace colour_fixtures
