// Shortest digits with exclusive rounding boundaries, checked against a slow exact model.
#include "digits_reference.hpp"
#include "digits_via_to_chars.hpp"
#include "qz/FloatDigits.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace float_digits_test_cpp {

using namespace qz;

namespace {

// The exact model costs microseconds per value, so the regular run checks a spread sample of
// the constructed ties; building with QZ_DIGITS_FULL_SWEEP checks millions of random values and
// every constructed tie (a few minutes in an optimised build).
// The to_chars route is fast enough for sweeps: every Float and a hundred million Doubles in the
// full build, a spread of both otherwise.
#if defined(QZ_DIGITS_FULL_SWEEP)
constexpr int kRandomSamples = 5000000;
constexpr int kStride = 1;
constexpr std::uint32_t kFloatStride = 1;
constexpr long kSweepDoubles = 100000000;
#elif defined(NDEBUG)
constexpr int kRandomSamples = 60000;
constexpr int kStride = 11;
constexpr std::uint32_t kFloatStride = 257;
constexpr long kSweepDoubles = 2000000;
#else
constexpr int kRandomSamples = 10000;
constexpr int kStride = 199;
constexpr std::uint32_t kFloatStride = 16411;
constexpr long kSweepDoubles = 100000;
#endif

// Compares floatToDigits with the model; gives up after a few mismatches to keep output short.
struct Checker {
    int failures = 0;
    long checked = 0;

    template <class F>
    void operator()(F x) {
        if (!std::isfinite(x) || failures > 10) return;
        x = std::abs(x);
        ++checked;
        digitsref::Result want = digitsref::digits(x);
        FloatDigits got = floatToDigits(x);
        if (got.digits != want.digits || got.exponent != want.exponent) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << x << ": got 0." << got.digits << "e" << got.exponent << ", want 0."
                          << want.digits << "e" << want.exponent;
        }
    }
};

template <class F>
bool readsBack(F x) {
    String s = show(x);
    auto back = readMaybe<F>(s);
    return back.has_value() && *back == x;
}

} // namespace

TEST(FloatDigits, BoundaryTiesShowTheLongerExactForm) {
    // Each value has a shorter decimal lying exactly on the edge of its rounding interval; that
    // decimal would read back to the value under ties-to-even, but the interval is exclusive.
    const std::pair<Double, const char32_t*> doubles[] = {
        {1e23, U"9.999999999999999e22"},
        {-1e23, U"-9.999999999999999e22"},
        {0x1.00060429887eep+70, U"1.1807000000000001e21"},
        {0x1.00060429887eep+76, U"7.556480000000001e22"},
        {0x1.00060429887eep+81, U"2.4180736000000003e24"},
    };
    for (const auto& [x, text] : doubles) {
        EXPECT_EQ(show(x), text) << std::hexfloat << x;
        EXPECT_TRUE(readsBack(x)) << std::hexfloat << x;
    }
    const std::pair<Float, const char32_t*> floats[] = {
        {0x1.00038cp+28f, U"2.6844998e8"},
        {0x1.00038cp+33f, U"8.590399e9"},
        {0x1.00038cp+39f, U"5.4978557e11"},
    };
    for (const auto& [x, text] : floats) {
        EXPECT_EQ(show(x), text) << std::hexfloat << x;
        EXPECT_TRUE(readsBack(x)) << std::hexfloat << x;
    }
    FloatDigits fd = floatToDigits(1e23);
    EXPECT_EQ(fd.digits, "9999999999999999");
    EXPECT_EQ(fd.exponent, 23);
}

TEST(FloatDigits, ValueHalfwayBetweenTwoShortestCandidatesTakesTheUpperOne) {
    // x = n + 1/4 with a quarter-unit spacing: n.2 and n.3 are equally near and both inside.
    EXPECT_EQ(show(1125899906842624.25), U"1.1258999068426243e15");
    EXPECT_EQ(show(1125899906842624.75), U"1.1258999068426248e15");
    EXPECT_EQ(show(2097152.25f), U"2097152.3");
    EXPECT_EQ(show(2097152.75f), U"2097152.8");
    EXPECT_EQ(show(-2097153.25f), U"-2097153.3");
    // Short binary fractions whose exact decimal ends in a 5 just past the shortest length.
    EXPECT_EQ(show(1.00390625f), U"1.0039063");
    EXPECT_EQ(show(1.00000762939453125), U"1.0000076293945313");
    for (Double x : {1125899906842624.25, 1125899906842624.75, 2251799813685247.25, 1.00000762939453125})
        EXPECT_TRUE(readsBack(x));
    for (Float x : {2097152.25f, 2097152.75f, 4194303.25f, 1.00390625f}) EXPECT_TRUE(readsBack(x));
    FloatDigits fd = floatToDigits(2097152.25f);
    EXPECT_EQ(fd.digits, "20971523");
    EXPECT_EQ(fd.exponent, 7);
}

TEST(FloatDigits, MatchesTheExactModelOnRandomValues) {
    std::mt19937_64 rng(0xD1617);
    Checker check;
    for (int i = 0; i < kRandomSamples; ++i) {
        std::uint64_t bits = rng();
        check(std::bit_cast<Double>(bits));
        check(std::bit_cast<Float>(static_cast<std::uint32_t>(bits >> 32)));
    }
    EXPECT_EQ(check.failures, 0);
}

TEST(FloatDigits, MatchesTheExactModelOnPowersSubnormalsAndExtremes) {
    Checker check;
    // Every power of two and its neighbours (the lower gap halves at each of them).
    for (int e = -1074; e <= 1023; ++e) {
        Double p = std::ldexp(1.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, 2 * p));
    }
    for (int e = -149; e <= 127; ++e) {
        Float p = std::ldexp(1.0f, e);
        check(p);
        check(std::nextafter(p, 0.0f));
        check(std::nextafter(p, 2 * p));
    }
    // Powers of ten and their neighbours.
    for (int e = -325; e <= 309; ++e) {
        std::string lit = "1e" + std::to_string(e);
        Double d{};
        std::from_chars(lit.data(), lit.data() + lit.size(), d);
        Float f{};
        std::from_chars(lit.data(), lit.data() + lit.size(), f);
        for (Double x : {d, std::nextafter(d, 0.0), std::nextafter(d, HUGE_VAL)}) check(x);
        for (Float x : {f, std::nextafter(f, 0.0f), std::nextafter(f, HUGE_VALF)}) check(x);
    }
    // Subnormals: the smallest ones, the largest ones, and a random spread.
    for (std::uint64_t m = 1; m < 300; ++m) {
        check(std::bit_cast<Double>(m));
        check(std::bit_cast<Double>((std::uint64_t{1} << 52) - m));
        check(std::bit_cast<Float>(static_cast<std::uint32_t>(m)));
        check(std::bit_cast<Float>((std::uint32_t{1} << 23) - static_cast<std::uint32_t>(m)));
    }
    std::mt19937_64 rng(42);
    for (int i = 0; i < kRandomSamples / 50; ++i) {
        check(std::bit_cast<Double>(rng() & ((std::uint64_t{1} << 52) - 1)));
        check(std::bit_cast<Float>(static_cast<std::uint32_t>(rng() & ((1u << 23) - 1))));
    }
    for (Double x : {std::numeric_limits<Double>::max(), std::numeric_limits<Double>::min(),
                     std::numeric_limits<Double>::denorm_min(), std::numeric_limits<Double>::epsilon(), 1.0, 0.1})
        check(x);
    for (Float x : {std::numeric_limits<Float>::max(), std::numeric_limits<Float>::min(),
                    std::numeric_limits<Float>::denorm_min(), std::numeric_limits<Float>::epsilon(), 1.0f, 0.1f})
        check(x);
    EXPECT_EQ(check.failures, 0);
    EXPECT_EQ(floatToDigits(0.0).digits, "0");
    EXPECT_EQ(floatToDigits(0.0f).exponent, 0);
}

namespace {

// Values with an interval boundary (2f+1) * 2^(e-1) that is a short decimal: the odd number
// 2f+1 must be c * 5^q, making the boundary c * 2^(e-1-q) * 10^q. Both values sharing that
// boundary (f and f+1) are checked, and read back.
template <class F>
void boundaryTies(int minQ, int maxQ, std::uint64_t seed, Checker& check, long& roundTripFailures) {
    constexpr int p = std::numeric_limits<F>::digits;
    constexpr int maxE = std::numeric_limits<F>::max_exponent - p;
    const std::uint64_t lo = (std::uint64_t{1} << p) + 1, hi = (std::uint64_t{1} << (p + 1)) - 1;
    std::mt19937_64 rng(seed);
    long n = 0;
    for (int q = 0; q <= maxQ; ++q) {
        std::uint64_t five = 1;
        for (int i = 0; i < q; ++i) five *= 5;
        std::uint64_t cLo = (lo + five - 1) / five, cHi = hi / five;
        std::vector<std::uint64_t> cs;
        if (q >= minQ) {
            for (std::uint64_t c = cLo | 1; c <= cHi; c += 2) cs.push_back(c);
        } else {
            for (int i = 0; i < 200; ++i) cs.push_back((cLo + rng() % (cHi - cLo + 1)) | 1);
        }
        for (std::uint64_t c : cs) {
            std::uint64_t m = c * five;
            if (m < lo || m > hi) continue;
            std::uint64_t f = (m - 1) / 2;
            // The boundary c * 2^(e-1-q) * 10^q has at most 17 digits while 2^(e-1-q) * c < 1e17.
            for (int shift = 0; c << shift < std::uint64_t{100000000000000000} && shift < 62; ++shift) {
                if (++n % kStride != 0) continue;
                int e = q + shift + 1;
                if (e > maxE) break;
                F below = std::ldexp(static_cast<F>(f), e), above = std::ldexp(static_cast<F>(f + 1), e);
                check(below);
                check(above);
                if (!readsBack(below) || !readsBack(above)) ++roundTripFailures;
            }
        }
    }
}

// x = n + 1/4 and n + 3/4 where the spacing is 1/4, so the two shortest candidates can be
// equally near.
template <class F>
void quarterTies(int count, std::uint64_t seed, Checker& check, long& roundTripFailures) {
    constexpr int p = std::numeric_limits<F>::digits;
    const std::uint64_t lo = std::uint64_t{1} << (p - 3), span = std::uint64_t{1} << (p - 3);
    std::mt19937_64 rng(seed);
    for (int i = 0; i < count; ++i) {
        std::uint64_t n = i == 0 ? lo : i == 1 ? lo + span - 1 : lo + rng() % span;
        for (F frac : {F(0.25), F(0.75)}) {
            F x = static_cast<F>(n) + frac;
            check(x);
            if (!readsBack(x)) ++roundTripFailures;
        }
    }
}

// Mantissas with only a few significant bits, at every exponent: their exact decimal forms are
// short, so they often sit exactly halfway between two shortest candidates.
template <class F>
void shortMantissas(std::uint64_t seed, Checker& check, long& roundTripFailures) {
    constexpr int p = std::numeric_limits<F>::digits;
    std::mt19937_64 rng(seed);
    long n = 0;
    for (int e = std::numeric_limits<F>::min_exponent - p; e <= std::numeric_limits<F>::max_exponent - p; ++e) {
        for (int bits = 1; bits <= p; ++bits) {
            if (++n % kStride != 0) continue;
            std::uint64_t top = (std::uint64_t{1} << (bits - 1)) | (rng() & ((std::uint64_t{1} << (bits - 1)) - 1));
            F x = std::ldexp(static_cast<F>(top << (p - bits)), e);
            check(x);
            if (!readsBack(x)) ++roundTripFailures;
        }
    }
}

} // namespace

TEST(FloatDigits, MatchesTheExactModelOnConstructedTies) {
    Checker check;
    long roundTripFailures = 0;
    boundaryTies<Double>(17, 23, 1, check, roundTripFailures);
    boundaryTies<Float>(4, 10, 2, check, roundTripFailures);
    quarterTies<Double>(kRandomSamples / 50, 3, check, roundTripFailures);
    quarterTies<Float>(kRandomSamples / 50, 4, check, roundTripFailures);
    shortMantissas<Double>(5, check, roundTripFailures);
    shortMantissas<Float>(6, check, roundTripFailures);
    // Integers just past 2^53 and 2^24, where the spacing first exceeds one.
    for (std::uint64_t k = 0; k < 2000; ++k) {
        check(static_cast<Double>((std::uint64_t{1} << 53) + 2 * k));
        check(static_cast<Float>((std::uint64_t{1} << 24) + 2 * k));
    }
    EXPECT_EQ(check.failures, 0);
    EXPECT_EQ(roundTripFailures, 0);
}

namespace {

// The digit buffer the renderers read, against the to_chars route; gives up after a few
// mismatches.
struct BufferChecker {
    int failures = 0;

    template <class F>
    void operator()(F x) {
        if (!std::isfinite(x) || x <= 0 || failures > 10) return;
        const FloatDigitBuffer got = floatToDigitBuffer(x);
        const digitsref::Result want = digitsref::digitsViaToChars(x);
        if (std::string(got.d, got.n) != want.digits || got.exponent != want.exponent) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << x << ": got 0." << std::string(got.d, got.n) << "e" << got.exponent
                          << ", want 0." << want.digits << "e" << want.exponent;
        }
    }
};

} // namespace

TEST(FloatDigits, EveryFloatMatchesTheToCharsRoute) {
    BufferChecker check;
    // Each exponent's first and last mantissas, then a sweep with an odd stride that visits
    // every exponent at many mantissas.
    for (std::uint32_t biased = 0; biased < 255; ++biased)
        for (std::uint32_t m : {0u, 1u, 2u, 3u, (1u << 23) - 2, (1u << 23) - 1})
            check(std::bit_cast<Float>(biased << 23 | m));
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += kFloatStride)
        check(std::bit_cast<Float>(static_cast<std::uint32_t>(bits)));
    EXPECT_EQ(check.failures, 0);
}

TEST(FloatDigits, RandomDoublesAndSmallSubnormalsMatchTheToCharsRoute) {
    BufferChecker check;
    std::mt19937_64 rng(0x5C4B);
    for (long i = 0; i < kSweepDoubles; ++i) check(std::bit_cast<Double>(rng() >> 1));
    for (std::uint64_t m = 1; m < 20000; ++m) check(std::bit_cast<Double>(m));
    for (std::uint64_t biased = 0; biased < 2047; ++biased)
        for (std::uint64_t m : {std::uint64_t{0}, std::uint64_t{1}, (std::uint64_t{1} << 52) - 1})
            check(std::bit_cast<Double>(biased << 52 | m));
    EXPECT_EQ(check.failures, 0);
}

TEST(FloatDigits, BufferAndNumberHoldTheDigitsWithoutTrailingZeros) {
    const struct {
        Double x;
        const char* digits;
        Int exponent;
    } cases[] = {
        {1.0, "1", 1},
        {100.0, "1", 3},
        {0.1, "1", 0},
        {123456789012345680.0, "12345678901234568", 18},
        {5e-324, "5", -323},
        {1.7976931348623157e308, "17976931348623157", 309},
        {0.0, "0", 0},
        {-0.0, "0", 0},
        {-2.5, "25", 1},
    };
    for (const auto& c : cases) {
        const FloatDigitBuffer b = floatToDigitBuffer(c.x);
        EXPECT_EQ(std::string(b.d, b.n), c.digits) << c.x;
        EXPECT_EQ(b.exponent, c.exponent) << c.x;
        // Layouts copy whole words: the bytes after the digits are '0's.
        EXPECT_EQ(std::string(b.d + b.n, 24 - b.n), std::string(24 - b.n, '0')) << c.x;
    }
    // The same digits as one number, f * 10^e.
    const struct {
        Double x;
        std::uint64_t f;
        Int e;
    } numbers[] = {{0.0, 0, 0},     {-0.0, 0, 0},    {1.5, 15, -1}, {100.0, 1, 2}, {1e23, 9999999999999999, 7},
                   {5e-324, 5, -324}, {-0.1, 1, -1}, {1.7976931348623157e308, 17976931348623157, 292}};
    for (const auto& c : numbers) {
        const FloatDecimal d = floatToDecimal(c.x);
        EXPECT_EQ(d.f, c.f) << c.x;
        EXPECT_EQ(d.e, c.e) << c.x;
    }
    EXPECT_EQ(floatToDecimal(1e-45f).f, 1u);
    EXPECT_EQ(floatToDecimal(1e-45f).e, -45);
    const FloatDigitBuffer f = floatToDigitBuffer(1e-45f);
    EXPECT_EQ(std::string(f.d, f.n), "1");
    EXPECT_EQ(f.exponent, -44);
}

}  // namespace float_digits_test_cpp
