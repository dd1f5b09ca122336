/*
 * Checks the number readers at types the tests define themselves, at exact ratios and at single
 * precision, and compares their shortcuts with slower or independent routes. Two small types get
 * numeric instances here: one logs its arithmetic in the global opLog, so a test must clear the
 * log before reading, and the other wraps a double without being a floating type. Strict and lazy
 * readers are often given the same text, the lazy one in chunks cut inside a number. The last test
 * compares decimal-to-binary conversion with std::from_chars over a fixed pseudo-random sequence.
 */
#include "Data/Text/Lazy/Read.hpp"
#include "Data/Text/Read.hpp"
#include "Lomen/Real.hpp"
#include "lazy_text_util.hpp"
#include "number_read_cases.hpp"
#include "qz/Exception.hpp"
#include "qz/Num.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace number_read_generic_test_cpp {

namespace SR = qz::Data::Text::Read;
namespace LR = qz::Data::Text::Lazy::Read;
namespace I = qz::Orvik::Num::Integer;
using number_read_cases::sameDouble;
using qz::Double;
using qz::Float;
using qz::Int;
using qz::Int8;
using qz::Word16;
using Integer = I::Integer;
using Rational = qz::Lomen::Real::Rational;
using SText = qz::Data::Text::Internal::Text;
using LText = qz::Data::Text::Lazy::Text;

// An integral type that keeps a log of the operations done on it, arithmetic modulo 1000.
std::vector<std::string> opLog;
struct Traced {
    // Stays in 0..999 under the logged operations as long as it starts there. The comparisons
    // leave no entry in the log.
    Int v = 0;
    friend bool operator==(const Traced&, const Traced&) = default;
    friend auto operator<=>(const Traced&, const Traced&) = default;
};

} // namespace number_read_generic_test_cpp

namespace qz {
using number_read_generic_test_cpp::opLog;
using number_read_generic_test_cpp::Traced;
// A specialization must stand in the template's own namespace and come before the first use that
// would instantiate it. That is why the test namespace is closed here and reopened below.
template <>
struct NumInstance<Traced> : NumDefaults<Traced> {
    static Traced plus(Traced a, Traced b) {
        opLog.push_back("+");
        return {(a.v + b.v) % 1000};
    }
    static Traced times(Traced a, Traced b) {
        opLog.push_back("*");
        // Both factors are at most 999, so the product is below a million and cannot overflow
        // before the remainder is taken.
        return {(a.v * b.v) % 1000};
    }
    static Traced negate(Traced a) {
        opLog.push_back("negate");
        // The outer remainder matters for zero: 1000 - 0 would otherwise leave the range as 1000.
        // For 234 the result is 766.
        return {(1000 - a.v) % 1000};
    }
    // Values are held as remainders from 0 up, so there is no sign to drop.
    static Traced abs(Traced a) { return a; }
    static Traced signum(Traced a) { return {a.v != 0}; }
    static Traced fromInteger(const Orvik::Num::Integer::Integer& i) {
        // Logs the converted number itself, so the log shows which constants and digits a reader
        // turned into this type, and when.
        opLog.push_back(Orvik::Num::Integer::toString(i));
        return {Int(Orvik::Num::Integer::integerToWord(i) % 1000)};
    }
};
template <>
struct RealInstance<Traced> {
    static Lomen::Real::Rational toRational(Traced a) { return Lomen::Real::Rational(Orvik::Num::Integer::Integer::IS(a.v)); }
};
template <>
struct IntegralInstance<Traced> : IntegralDefaults<Traced> {
    // Built-in division truncates toward zero, as quotRem requires; b must not be zero.
    static std::pair<Traced, Traced> quotRem(Traced a, Traced b) { return {{a.v / b.v}, {a.v % b.v}}; }
    static Orvik::Num::Integer::Integer toInteger(Traced a) { return Orvik::Num::Integer::Integer::IS(a.v); }
};
} // namespace qz

namespace number_read_generic_test_cpp {
// A fractional type of the caller's own, neither floating nor exact as far as the reader knows.
struct Approx {
    // A struct around double, so that checks for floating types do not match it and the reader has
    // to work through the instances below.
    double v = 0;
};
} // namespace number_read_generic_test_cpp

namespace qz {
using number_read_generic_test_cpp::Approx;
template <>
struct NumInstance<Approx> : NumDefaults<Approx> {
    static Approx plus(Approx a, Approx b) { return {a.v + b.v}; }
    static Approx times(Approx a, Approx b) { return {a.v * b.v}; }
    static Approx negate(Approx a) { return {-a.v}; }
    static Approx abs(Approx a) { return {a.v < 0 ? -a.v : a.v}; }
    // The two comparisons give 1 - 0, 0 - 1 or 0 - 0, so the result is 1, -1 or 0, and NaN also
    // gives 0.
    static Approx signum(Approx a) { return {double((a.v > 0) - (a.v < 0))}; }
    static Approx fromInteger(const Orvik::Num::Integer::Integer& i) { return {Orvik::Num::Integer::integerToDouble(i)}; }
};
template <>
struct FractionalInstance<Approx> : FractionalDefaults<Approx> {
    // An infinite argument gives 0, which lets a power that has overflowed still lead to a finite
    // result.
    static Approx recip(Approx a) { return {1.0 / a.v}; }
    static Approx fromRational(const Lomen::Real::Rational& q) {
        // Numerator and denominator are each rounded to double before the quotient is rounded, so
        // the result need not be the nearest double.
        return {Orvik::Num::Integer::integerToDouble(q.numerator()) / Orvik::Num::Integer::integerToDouble(q.denominator())};
    }
};
} // namespace qz

namespace number_read_generic_test_cpp {

// Gives the braced list a type: a bare braced list cannot be passed as an argument of EXPECT_EQ,
// and its commas would split the macro's arguments.
std::vector<std::string> ops(std::vector<std::string> v) { return v; }

TEST(NumberReadGeneric, IntegralFormUsesTheTypesOwnOperationsInOrder) {
    opLog.clear();
    auto r = SR::decimal<Traced>(SText("12x"));
    EXPECT_EQ(r.right().first.v, 12);
    EXPECT_EQ(r.right().second.view(), "x");
    // The base 10 and the start value 0 are converted once. Then each digit costs a
    // multiplication, a conversion and an addition: 0 * 10 + 1, then 1 * 10 + 2. The x adds
    // nothing to the log.
    EXPECT_EQ(opLog, ops({"10", "0", "*", "1", "+", "*", "2", "+"}));
    opLog.clear();
    // The prefix is cut between 0 and X, so the lazy reader must recognise it across a chunk
    // border. Its digits leave no entry in the log.
    auto h = LR::hexadecimal<Traced>(lazy_text_test::chunks({"0", "Xf"}));
    EXPECT_EQ(h.right().first.v, 15);
    EXPECT_EQ(opLog, ops({"16", "0", "*", "15", "+"}));
    opLog.clear();
    // The digits run 1, 12, 123, then 1230 % 1000 + 4 = 234, and negating gives 1000 - 234 = 766.
    // The negation comes last, after the whole number is read.
    EXPECT_EQ(SR::signed_(SR::decimal<Traced>)(SText("-1234")).right().first.v, 766);
    EXPECT_EQ(opLog.back(), "negate");
    EXPECT_EQ(SR::decimal<Traced>(SText("")).left(), U"input does not start with a digit");
    EXPECT_EQ(LR::hex<Traced>(LText()).left(), U"input does not start with a hexadecimal digit");
}

// The listed types' own instances give what the generic form gives for them.
template <class A>
void expectGenericAgrees(const std::string& digits) {
    const auto d = SR::decimal<A>(SText(digits));
    const auto h = SR::hex<A>(SText(digits));
    namespace P = qz::Data::Text::ReadParts;
    // Counts the leading digits without the reader's help. For "0x1F" both counts are 1, so hex is
    // expected to give 0 here and not to skip a prefix.
    const auto dn = P::scanRun(P::isDigit, reinterpret_cast<const qz::Word8*>(digits.data()), Int(digits.size()));
    const auto hn = P::scanRun(P::isHexDigit, reinterpret_cast<const qz::Word8*>(digits.data()), Int(digits.size()));
    // Without a leading digit the reader returns an error on the left, and right() would have no
    // value to compare.
    if (dn > 0) {
        EXPECT_EQ(d.right().first, P::integralFromDigits<A>(std::string_view(digits).substr(0, std::size_t(dn)), 10)) << digits;
    }
    if (hn > 0) {
        EXPECT_EQ(h.right().first, P::integralFromDigits<A>(std::string_view(digits).substr(0, std::size_t(hn)), 16)) << digits;
    }
}

TEST(NumberReadGeneric, ListedInstancesAgreeWithTheGenericForm) {
    for (const std::string& in : number_read_cases::integralInputs()) {
        expectGenericAgrees<Int8>(in);
        expectGenericAgrees<qz::Word8>(in);
        expectGenericAgrees<qz::Int16>(in);
        expectGenericAgrees<Word16>(in);
        expectGenericAgrees<qz::Int32>(in);
        expectGenericAgrees<qz::Word32>(in);
        expectGenericAgrees<Int>(in);
        expectGenericAgrees<qz::Word>(in);
        expectGenericAgrees<Integer>(in);
    }
    // Far beyond a machine word: decimal stops after the first 39 digits, while hex takes all 51
    // characters.
    expectGenericAgrees<Integer>("123456789012345678901234567890123456789abcdefABCDEF");
}

Rational ratio(Int n, Int d) { return qz::Lomen::Real::makeRatio(Integer::IS(n), Integer::IS(d)); }

TEST(NumberReadGeneric, RationalAtAnExactType) {
    struct Case {
        const char* in;
        Rational want;
        const char* rest;
    };
    // 10^1000 written out as digits, far outside the range of a double, so a detour through
    // floating point would show.
    const Integer big = *I::fromString("1" + std::string(1000, '0'));
    // Exact results differ from the double table: "3e-1" is 3/10 with no rounding, and "-0" is
    // plain 0 as a ratio has no negative zero. The exponent 2^64 + 1 still wraps to 1, so 2.5
    // becomes 25.
    const Case cases[] = {
        {"0.1", ratio(1, 10), ""},
        {"12.50e-3", ratio(1, 80), ""},
        {"-2.5", ratio(-5, 2), ""},
        {"1e-3", ratio(1, 1000), ""},
        {"5x", ratio(5, 1), "x"},
        {"-0", ratio(0, 1), ""},
        {"1.e5", ratio(1, 1), ".e5"},
        {"3e-1", ratio(3, 10), ""},
        {"1e1000", Rational(big), ""},
        {"1.0e1000", Rational(big), ""},
        {"2.5e18446744073709551617", ratio(25, 1), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto r = SR::rational<Rational>(SText(c.in));
        EXPECT_EQ(r.right().first, c.want);
        EXPECT_EQ(r.right().second.view(), c.rest);
        // Cuts after the first byte, which puts the border behind a sign, as in "-" and "2.5", or
        // between the digits and the point or exponent.
        const auto l = LR::rational<Rational>(lazy_text_test::chunks({std::string_view(c.in).substr(0, 1), std::string_view(c.in).substr(1)}));
        EXPECT_EQ(l.right().first, c.want);
    }
    // A sign is accepted, but a digit must follow it; a leading point does not start a number.
    EXPECT_EQ(SR::rational<Rational>(SText("-.5")).left(), U"input does not start with a digit");
}

using number_read_cases::errorOf;

TEST(NumberReadGeneric, ExponentsAtAnExactTypeAreBounded) {
    const std::string tooLarge = "Data.Text.Read.rational: exponent beyond 1000000 at an exact type";
    EXPECT_EQ(errorOf([] { SR::rational<Rational>(SText("1e99999999999")); }), tooLarge);
    EXPECT_EQ(errorOf([] { SR::rational<Rational>(SText("1.5e-1000001")); }), tooLarge);
    // The exponent starts in a new chunk, and the message names the lazy module instead of the
    // strict one.
    EXPECT_EQ(errorOf([] { LR::rational<Rational>(LText(lazy_text_test::chunks({"1e", "1000001"}))); }),
              "Data.Text.Lazy.Read.rational: exponent beyond 1000000 at an exact type");
    // The exponent is 2^63, one more than an Int can hold. It wraps to a negative number, so this
    // other error appears in place of the bound's message.
    EXPECT_EQ(errorOf([] { SR::rational<Rational>(SText("1e9223372036854775808")); }), "Negative exponent");
    EXPECT_EQ(errorOf([] { SR::rational<Rational>(SText("1.5e9223372036854775808")); }), "Negative exponent");
    EXPECT_EQ(errorOf([] { LR::rational<Rational>(lazy_text_test::chunks({"1.5e-", "9223372036854775808"})); }),
              "Negative exponent");
    // Nor has a caller's own fractional type: 10^e is formed in its arithmetic.
    EXPECT_EQ(SR::rational<Approx>(SText("1e2000000")).right().first.v, std::numeric_limits<double>::infinity());
    // Here 10^2000000 overflows to infinity in the wrapped double, and one over infinity is 0.
    EXPECT_EQ(SR::rational<Approx>(SText("1e-2000000")).right().first.v, 0.0);
    EXPECT_EQ(LR::rational<Approx>(LText(lazy_text_test::chunks({"1e", "2000000"}))).right().first.v,
              std::numeric_limits<double>::infinity());
    // Floating types have no bound: their powers overflow or vanish.
    EXPECT_EQ(SR::rational<Float>(SText("1e99999999999")).right().first, std::numeric_limits<Float>::infinity());
    // Exactly 1000000 is still accepted, so the bound is inclusive. The denominator is compared
    // with 1 followed by a million zeros.
    EXPECT_EQ(SR::rational<Rational>(SText("1e-1000000")).right().first.denominator(),
              *I::fromString("1" + std::string(1000000, '0')));
}

// At double precision the generic form and the double instance are one function.
TEST(NumberReadGeneric, GenericFormAtDoubleMatchesTheDoubleInstance) {
    for (const auto& c : number_read_cases::fracCases()) {
        SCOPED_TRACE(c.in);
        const SText t(c.in);
        // Calls the generic form by name, since rational<Double> could choose the double instance
        // and the comparison would prove nothing about this one.
        const auto g = SR::detail::rationalGeneric<Double>(t);
        // The predicate form prints both values on failure. The table's rational column is the
        // right one here, not dbl.
        EXPECT_PRED2(sameDouble, g.right().first, c.rational);
        EXPECT_EQ(g.right().second.view(), c.rest);
        const auto lg = LR::detail::rationalGeneric<Double>(qz::Data::Text::Lazy::fromStrict(t));
        EXPECT_PRED2(sameDouble, lg.right().first, c.rational);
    }
}

TEST(NumberReadGeneric, RationalAtSinglePrecision) {
    EXPECT_EQ(SR::rational<Float>(SText("0.1")).right().first, 0.1f);
    // With no fraction digits the value is scaled by a rounded tenth, so the expected number is
    // computed the same way in float instead of being written as 0.3f.
    EXPECT_EQ(SR::rational<Float>(SText("3e-1")).right().first, 3.0f * (1.0f / 10.0f));
    // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one,
    // 16777216.
    EXPECT_EQ(SR::rational<Float>(SText("16777217.0")).right().first, 16777216.0f);
    EXPECT_EQ(SR::rational<Float>(SText("1.0e39")).right().first, std::numeric_limits<Float>::infinity());
    // Needs signbit, as -0.0 == 0.0 holds and would hide a lost sign.
    EXPECT_TRUE(std::signbit(SR::rational<Float>(SText("-0.0")).right().first));
}

// The decimal-to-binary step's word paths against std::from_chars of the same digits: 1 to 19
// digits (17-digit values, past 2^53, up to 2^64 - 1), leading zeros, exponents over the
// subnormal range, the overflow edge and beyond.
template <class T>
T fromCharsOf(const std::string& digits, Int e) {
    const std::string s = digits + "e" + std::to_string(e);
    T v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars leaves v unchanged when the value is out of range, so returning v would pass off
    // 0 as an answer. NaN marks the case for sameBits.
    if (r.ec != std::errc()) return std::numeric_limits<T>::quiet_NaN();
    return v;
}
template <class T>
bool sameBits(T a, T b) {
    // The from_chars value must be the first argument, because the marker is looked for there
    // alone.
    if (std::isnan(a)) return true; // out of range for from_chars: the reader's own rule decides
    // bit_cast needs types of equal size, so the branch must be chosen at compile time.
    if constexpr (sizeof(T) == 8) return std::bit_cast<qz::Word64>(a) == std::bit_cast<qz::Word64>(b);
    else return std::bit_cast<qz::Word32>(a) == std::bit_cast<qz::Word32>(b);
}
TEST(NumberReadGeneric, NearestFromWordsMatchesFromChars) {
    namespace RP = qz::Data::Text::ReadParts;
    // The fixed seed repeats the same sequence on every run. Adding or reordering a g() call
    // changes all the inputs after it.
    std::mt19937_64 g(74);
    // Values where exactness ends: around 2^53 for double and 2^24 + 1 for float, then long digit
    // strings up to the largest word.
    const qz::Word edges[] = {1,
                              9,
                              (qz::Word(1) << 53) - 1,
                              qz::Word(1) << 53,
                              (qz::Word(1) << 53) + 1,
                              (qz::Word(1) << 24) + 1,
                              9007199254740993ull,
                              12345678901234567ull,
                              99999999999999999ull,
                              qz::Word(1) << 63,
                              9999999999999999999ull,
                              ~qz::Word(0)};
    for (int i = 0; i < 200000; ++i) {
        qz::Word m;
        if (i < 2000) m = edges[std::size_t(i) % std::size(edges)];
        else {
            m = g();
            const int digits = 1 + int(g() % 20);
            // At 20 digits m is left as drawn, because 10^20 does not fit in a word while 10^19
            // does. The remainder may have fewer digits than asked for, or be 0.
            if (digits < 20) {
                qz::Word lim = 1;
                for (int k = 0; k < digits; ++k) lim *= 10;
                m %= lim;
            }
        }
        Int e;
        switch (g() % 4) {
        // Small exponents, from -22 to 22; the next case covers -400 to 400.
        case 0: e = Int(g() % 45) - 22; break;
        case 1: e = Int(g() % 801) - 400; break;
        case 2: e = Int(g() % 40) - 345; break; // subnormals and underflow
        default: e = Int(g() % 30) + 290; break; // the overflow edge
        }
        const std::string ds = std::to_string(m);
        SCOPED_TRACE(ds + "e" + std::to_string(e));
        EXPECT_TRUE(sameBits(fromCharsOf<Double>(ds, e), RP::nearestDoubleOf(m, e)));
        EXPECT_TRUE(sameBits(fromCharsOf<Float>(ds, e), RP::nearestFloatOf(m, e)));
        // Split into integer and fraction digits, with leading zeros, as the readers pass them.
        const std::string padded = std::string(std::size_t(g() % 3), '0') + ds;
        const std::size_t cut = std::size_t(g() % (padded.size() + 1));
        // A cut at 0 leaves no integer digits, so "0" stands in for them. A cut at the end leaves
        // the fraction empty.
        const std::string a = cut == 0 ? "0" : padded.substr(0, cut), b = padded.substr(cut);
        // Moving digits behind the point divides the value by ten for each, so the exponent rises
        // by as many. 1234 with e = -1 cut after two digits becomes 12.34 with exponent 1, which
        // is still 123.4.
        const Int written = e + Int(b.size());
        EXPECT_TRUE(sameBits(fromCharsOf<Double>(ds, e), RP::nearestDouble(a, b, written)));
        EXPECT_TRUE(sameBits(fromCharsOf<Float>(ds, e), RP::nearestFloat(a, b, written)));
    }
    // Zero, infinity and the far exponents take the general path's rule.
    EXPECT_EQ(std::bit_cast<qz::Word64>(RP::nearestDoubleOf(0, -5)), 0u);
    EXPECT_EQ(RP::nearestDoubleOf(1, 309), std::numeric_limits<Double>::infinity());
    // About 1.8e19 times 10^290 is 1.8e309, past the largest double, although the exponent alone
    // is in range.
    EXPECT_EQ(RP::nearestDoubleOf(~qz::Word(0), 290), std::numeric_limits<Double>::infinity());
    EXPECT_EQ(std::bit_cast<qz::Word64>(RP::nearestDoubleOf(1, -400)), 0u);
    // The smallest subnormal is about 4.94e-324. 1e-324 lies below half of it and rounds to 0,
    // while 3e-324 lies above half and rounds up to it.
    EXPECT_EQ(RP::nearestDoubleOf(1, -324), 0.0);
    EXPECT_EQ(RP::nearestDoubleOf(3, -324), std::numeric_limits<Double>::denorm_min());
    EXPECT_EQ(RP::nearestDouble("00000000000000000000000001", "", 308), 1e308);
    // The first nonzero digit is in the 25th decimal place, so the value is 1.797... times 10^(333
    // - 25) = 10^308. Leading zeros must not count toward the digits a word can hold.
    EXPECT_EQ(RP::nearestDouble("0", "00000000000000000000000017976931348623157", 333), 1.7976931348623157e308);
    EXPECT_EQ(RP::nearestFloat("16777217", "", 0), 16777216.0f);
}

} // namespace number_read_generic_test_cpp
