#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Num.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

inline std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

// Same bits, so that -0.0 and +0.0 differ and a NaN equals only its own pattern.
#define EXPECT_BITS(actual, expected) EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << (actual) << " vs " << (expected)

// The call raises ErrorCall with exactly this message.
inline void expectError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), message);
    }
}

// The rendered form of x at precedence d, as UTF-8.
template <class T>
std::string render(const T& x, qz::Int d = 0) {
    qz::String out;
    qz::showsPrec(d, x, out);
    return qz::toUtf8(out);
}

// A whole-number type of the caller's own, known to the library only through its Num, Real and
// Integral tables.
struct UserInt {
    long v = 0;
    friend auto operator<=>(const UserInt&, const UserInt&) = default;
};
template <>
struct qz::NumInstance<UserInt> : qz::NumDefaults<UserInt> {
    static UserInt plus(const UserInt& a, const UserInt& b) { return {a.v + b.v}; }
    static UserInt times(const UserInt& a, const UserInt& b) { return {a.v * b.v}; }
    static UserInt negate(const UserInt& a) { return {-a.v}; }
    static UserInt abs(const UserInt& a) { return {a.v < 0 ? -a.v : a.v}; }
    static UserInt signum(const UserInt& a) { return {(a.v > 0) - (a.v < 0)}; }
    static UserInt fromInteger(const qz::NumDetail::Integer& i) { return {long(qz::Orvik::Num::Integer::integerToInt(i))}; }
};
template <>
struct qz::RealInstance<UserInt> {
    static qz::Lomen::Real::Rational toRational(const UserInt& a) {
        return qz::Lomen::Real::Rational(qz::Orvik::Num::Integer::Integer::IS(a.v));
    }
};
template <>
struct qz::IntegralInstance<UserInt> : qz::IntegralDefaults<UserInt> {
    static std::pair<UserInt, UserInt> quotRem(const UserInt& a, const UserInt& b) { return {{a.v / b.v}, {a.v % b.v}}; }
    static qz::Orvik::Num::Integer::Integer toInteger(const UserInt& a) { return qz::Orvik::Num::Integer::Integer::IS(a.v); }
};
