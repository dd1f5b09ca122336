#include "digits_reference.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace roundtrip_test_cpp {

using namespace qz;

namespace {

// read (show x) gives x back bit for bit, and the shown digits are no longer than needed.
template <class F, class Bits>
void expectFloatRoundTrip(F x) {
    String s = show(x);
    auto back = readMaybe<F>(s);
    ASSERT_TRUE(back.has_value()) << ::testing::PrintToString(s);
    if (std::isnan(x)) {
        EXPECT_TRUE(std::isnan(*back));
        return;
    }
    EXPECT_EQ(std::bit_cast<Bits>(*back), std::bit_cast<Bits>(x)) << ::testing::PrintToString(s);
    // At precedence 11 a negative value comes back through its parentheses too.
    String p;
    showsPrec(11, x, p);
    auto back11 = readsPrec<F>(11, p);
    ASSERT_EQ(back11.size(), 1u) << ::testing::PrintToString(p);
    EXPECT_EQ(std::bit_cast<Bits>(back11[0].first), std::bit_cast<Bits>(x));
}

template <class F, class Bits>
void floatSuite(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 20000; ++i) expectFloatRoundTrip<F, Bits>(std::bit_cast<F>(static_cast<Bits>(rng())));
    // Subnormals: exponent field zero.
    constexpr int mantBits = std::numeric_limits<F>::digits - 1;
    for (int i = 0; i < 2000; ++i) {
        Bits m = static_cast<Bits>(rng()) & ((Bits{1} << mantBits) - 1);
        expectFloatRoundTrip<F, Bits>(std::bit_cast<F>(m));
        expectFloatRoundTrip<F, Bits>(-std::bit_cast<F>(m));
    }
    // Powers of ten across the whole range, and their neighbours.
    for (int e = std::numeric_limits<F>::min_exponent10 - 8; e <= std::numeric_limits<F>::max_exponent10; ++e) {
        std::string lit = "1e" + std::to_string(e);
        F p{};
        std::from_chars(lit.data(), lit.data() + lit.size(), p);
        expectFloatRoundTrip<F, Bits>(p);
        expectFloatRoundTrip<F, Bits>(std::nextafter(p, F{0}));
        expectFloatRoundTrip<F, Bits>(std::nextafter(p, std::numeric_limits<F>::infinity()));
    }
    for (F x : {std::numeric_limits<F>::max(), std::numeric_limits<F>::lowest(), std::numeric_limits<F>::min(),
                std::numeric_limits<F>::denorm_min(), std::numeric_limits<F>::epsilon(), F{0}, -F{0},
                std::numeric_limits<F>::infinity(), -std::numeric_limits<F>::infinity(),
                std::numeric_limits<F>::quiet_NaN()})
        expectFloatRoundTrip<F, Bits>(x);
}

} // namespace

TEST(RoundTrip, Doubles) { floatSuite<Double, std::uint64_t>(0x5EED); }

TEST(RoundTrip, Floats) { floatSuite<Float, std::uint32_t>(0xF10A7); }

namespace {

// Whether the decimal 0.digits * 10^exponent lies exactly on an edge of x's rounding interval.
bool onIntervalEdge(Double x, const std::string& digits, Int exponent) {
    std::uint64_t f = 0;
    int e = 0;
    digitsref::decode(x, f, e);
    int ex = static_cast<int>(exponent);
    if (digitsref::compareDecimalDyadic(digits, ex, 2 * f + 1, e - 1) == 0) return true;
    bool lowerCloser = f == (std::uint64_t{1} << 52) && e > -1074;
    return lowerCloser ? digitsref::compareDecimalDyadic(digits, ex, 4 * f - 1, e - 2) == 0
                       : digitsref::compareDecimalDyadic(digits, ex, 2 * f - 1, e - 1) == 0;
}

} // namespace

TEST(RoundTrip, ShownDigitsAreShortest) {
    // Dropping the last shown digit (rounded either way) must no longer read back to x, unless
    // that shorter decimal sits exactly on the edge of x's rounding interval: the edges are
    // excluded, although reading with ties to even would map the edge back to x.
    std::mt19937_64 rng(7);
    int edges = 0;
    for (int i = 0; i < 3000; ++i) {
        Double x = std::abs(std::bit_cast<Double>(rng()));
        if (i % 3 == 0) x = std::ldexp(static_cast<Double>(rng() >> 40), static_cast<int>(rng() % 80)); // short mantissas
        if (!std::isfinite(x) || x == 0) continue;
        FloatDigits fd = floatToDigits(x);
        if (fd.digits.size() < 2) continue;
        std::string shorter = fd.digits.substr(0, fd.digits.size() - 1);
        for (int up = 0; up < 2; ++up) {
            std::string lit = "0." + shorter + "e" + std::to_string(fd.exponent);
            Double y{};
            std::from_chars(lit.data(), lit.data() + lit.size(), y);
            if (y == x) {
                EXPECT_TRUE(onIntervalEdge(x, shorter, static_cast<int>(fd.exponent))) << lit;
                ++edges;
            }
            // the candidate one unit higher in the last kept place
            for (std::size_t k = shorter.size(); k-- > 0;) {
                if (shorter[k] != '9') {
                    ++shorter[k];
                    break;
                }
                shorter[k] = '0';
                if (k == 0) shorter.insert(0, "1"), ++fd.exponent;
            }
        }
    }
    EXPECT_GT(edges, 0); // the sample does reach the edge cases
}

TEST(RoundTrip, Integers) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 5000; ++i) {
        auto w = static_cast<Word64>(rng());
        auto x = static_cast<Int64>(w);
        EXPECT_EQ(read<Int64>(show(x)), x);
        EXPECT_EQ(read<Word64>(show(w)), w);
        String p;
        showsPrec(11, x, p);
        EXPECT_EQ(read<Int64>(p), x);
    }
    for (int v = -128; v <= 127; ++v) EXPECT_EQ(read<Int8>(show(static_cast<Int8>(v))), v);
    for (int v = 0; v <= 255; ++v) EXPECT_EQ(read<Word8>(show(static_cast<Word8>(v))), v);
}

TEST(RoundTrip, CharactersAndStrings) {
    for (Char c = 0; c <= 0x10FFFF; c += (c < 0x300 ? 1 : 97)) {
        EXPECT_EQ(read<Char>(show(c)), c) << static_cast<Word>(c);
        String s = String(1, c) + U"0H\"'" + String(1, c) + U"9";
        EXPECT_EQ(read<String>(show(s)), s) << static_cast<Word>(c);
    }
    // Sequences where an escape could swallow what follows.
    std::mt19937 rng(3);
    const Char alphabet[] = {0x0E, U'H', U'1', U'9', 0x80, 0x4D2, 0x7F, U'\\', U'"', U'\'', U'&', 0, U' ', U'\n', 0x10FFFF};
    for (int i = 0; i < 3000; ++i) {
        String s;
        for (int k = static_cast<int>(rng() % 8); k > 0; --k) s += alphabet[rng() % std::size(alphabet)];
        EXPECT_EQ(read<String>(show(s)), s) << ::testing::PrintToString(show(s));
    }
}

TEST(RoundTrip, NestedContainers) {
    using T = std::vector<std::tuple<std::optional<Int>, Either<Double, String>, std::pair<bool, Ordering>>>;
    T v = {
        {std::optional<Int>{-5}, Either<Double, String>(Left{-0.25}), {true, LT}},
        {std::nullopt, Either<Double, String>(Right{String(U"a\"b\x0E" U"H")}), {false, GT}},
    };
    String s = show(v);
    EXPECT_EQ(s, U"[(Just (-5),Left (-0.25),(True,LT)),(Nothing,Right \"a\\\"b\\SO\\&H\",(False,GT))]");
    EXPECT_EQ(read<T>(s), v);
    using M = std::optional<std::optional<std::vector<Unit>>>;
    for (const M& m : {M{}, M{std::optional<std::vector<Unit>>{}}, M{std::vector<Unit>{unit, unit}}})
        EXPECT_EQ(read<M>(show(m)), m) << ::testing::PrintToString(show(m));
}

}  // namespace roundtrip_test_cpp
