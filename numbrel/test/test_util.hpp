#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "qz/Exception.hpp"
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
