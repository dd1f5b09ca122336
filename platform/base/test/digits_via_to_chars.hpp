#pragma once
// A second, independent way to the same shortest digits, fast enough to sweep every Float:
// std::to_chars gives the shortest round-trip digits, which differ from ours only where a
// candidate sits exactly on a boundary of the rounding interval (to_chars may include it, we
// never do) or where the value sits exactly halfway between two shortest candidates (to_chars
// breaks the tie its own way, we go up). Those values are detected exactly and handed to the
// slow exact model.
#include "digits_reference.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace digitsref {

namespace viaToChars {

// a * 5^q == b for q >= 0, a == b * 5^-q for q < 0 (a, b > 0).
inline bool equalScaledByFive(std::uint64_t a, int q, std::uint64_t b) {
    if (q < 0) {
        std::swap(a, b);
        q = -q;
    }
    for (; q > 0; --q) {
        if (a > b / 5) return false;
        a *= 5;
    }
    return a == b;
}

// odd * 2^t * 10^q == m * 2^e, with m odd.
inline bool sameDyadic(std::uint64_t odd, int t, int q, std::uint64_t m, int e) {
    return t + q == e && equalScaledByFive(odd, q, m);
}

// f * 2^e; lowerCloser when the gap below is half the gap above.
struct Binary {
    std::uint64_t f;
    int e;
    bool lowerCloser;
};

template <class F>
Binary binaryOf(F x) {
    using Bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    constexpr int mantBits = std::numeric_limits<F>::digits - 1;
    constexpr int bias = std::numeric_limits<F>::max_exponent - 1 + mantBits;
    auto bits = std::bit_cast<Bits>(x);
    auto frac = static_cast<std::uint64_t>(bits & ((Bits{1} << mantBits) - 1));
    auto biased = static_cast<int>(bits >> mantBits);
    if (biased == 0) return {frac, 1 - bias, false};
    return {frac | (std::uint64_t{1} << mantBits), biased - bias, frac == 0 && biased > 1};
}

// Whether the digits D (value D * 10^q) lie on an interval boundary, or x lies halfway between D
// and a neighbour of the same length.
inline bool needsExactDigits(std::uint64_t D, int q, Binary b) {
    int t = std::countr_zero(D);
    std::uint64_t dOdd = D >> t;
    if (sameDyadic(dOdd, t, q, 2 * b.f + 1, b.e - 1)) return true;
    if (b.lowerCloser ? sameDyadic(dOdd, t, q, 4 * b.f - 1, b.e - 2)
                      : sameDyadic(dOdd, t, q, 2 * b.f - 1, b.e - 1))
        return true;
    int tf = std::countr_zero(b.f);
    std::uint64_t fOdd = b.f >> tf;
    return sameDyadic(2 * D + 1, 0, q, fOdd, b.e + 1 + tf) ||
           sameDyadic(2 * D - 1, 0, q, fOdd, b.e + 1 + tf);
}

} // namespace viaToChars

// x positive and finite.
template <class F>
Result digitsViaToChars(F x) {
    char buf[64];
    auto tc = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const char* p = buf;
    Result r{"", 0};
    std::uint64_t D = 0;
    for (; p < tc.ptr && *p != 'e'; ++p)
        if (*p != '.') {
            r.digits.push_back(*p);
            D = D * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    int e = 0;
    if (p < tc.ptr) {
        ++p;
        bool neg = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        for (; p < tc.ptr; ++p) e = e * 10 + (*p - '0');
        if (neg) e = -e;
    }
    r.exponent = e + 1;
    if (viaToChars::needsExactDigits(D, e + 1 - static_cast<int>(r.digits.size()),
                                     viaToChars::binaryOf(x)))
        return digits(x);
    return r;
}

} // namespace digitsref
