// Conversions: the binary encoding, bounded integers, floating point (0 ulp against a table of
// exact fractions) and decimal digits.
#include "Data/Binary.hpp"
#include "Data/Scientific/Instances.hpp"
#include "Data/Tagged.hpp"
#include "fixtures.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace conversion_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;
namespace B = qz::Data::Binary;
using Bytes = std::vector<qz::Word8>;

// The lazy result is flattened first, so the comparison covers the bytes alone and not how the
// encoder split them into chunks.
Bytes encoded(const Scientific& s) {
    const auto l = B::encode(s);
    const auto strict = qz::Data::ByteString::Lazy::toStrict(l);
    return Bytes(strict.data(), strict.data() + strict.size());
}
qz::Data::ByteString::Lazy::ByteString lazyOf(const Bytes& b) {
    return qz::Data::ByteString::Lazy::fromStrict(qz::Data::ByteString::pack(b));
}

// The coefficient comes first, then the exponent. A number that fits a signed 32-bit integer is a
// 0 tag and four bytes, high byte first: 15e-1 gives 0, 0 0 0 0x0F, then 0 and four 0xFF for -1. A
// larger one is a 1 tag, a sign byte, an eight-byte count and that many magnitude bytes, low byte
// first: 2^40 has count 6 and the bytes 0 0 0 0 0 1.
TEST(Binary, EncodingsByteForByte) {
    struct Case { Scientific s; Bytes bytes; } cases[] = {
        {sci(15, -1), {0, 0, 0, 0, 0x0F, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {sci(0, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {sci(1099511627776, 0), {1, 1, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {sci(-1099511627776, 0), {1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {sci(1, 2147483648), {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x80}},
        {sci(1, -2147483649), {0, 0, 0, 0, 1, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0x80}},
        {sci(2147483647, 0), {0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
        {sci(-2147483648, 0), {0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}},
        {sci(2147483648, 0), {1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x80, 0, 0, 0, 0, 0}},
        {sci(10, 0), {0, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
        {sci(1, 1), {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(txt(k.s));
        EXPECT_EQ(encoded(k.s), k.bytes);
        // Decoding must give back the stored pair, not just an equal value: 10e0 and 1e1 are the
        // same number, but they have different encodings and must stay apart.
        const Scientific back = B::decode<Scientific>(lazyOf(k.bytes));
        expectRep(back, k.s.coefficient, k.s.base10Exponent);
    }
    // -2147483649 is one below the 32-bit range, so its coefficient takes the large form: 1 tag, 1
    // sign, 8 count and 4 magnitude bytes, plus 5 for the small exponent, make 19.
    EXPECT_EQ(encoded(sci(-2147483649LL, 0)).size(), 19u);
    // An empty list is its eight-byte length and nothing more.
    const auto list = B::encode(std::vector<Scientific>{});
    EXPECT_EQ(qz::Data::ByteString::Lazy::toStrict(list).size(), 8u);
}

TEST(Binary, RoundTripsAndLenientReading) {
    for (const Scientific& s : {sci(7, INT64_MIN), sci(-7, INT64_MAX), sci(("-" + std::string(5000, '9')).c_str(), -3),
                                sci(std::string(5000, '7').c_str(), INT64_MIN)}) {
        expectRep(B::decode<Scientific>(B::encode(s)), s.coefficient, s.base10Exponent);
    }
    // any non-zero tag is the large form, a sign byte other than 1 is negative; count 0 is 0
    expectRep(B::decode<Scientific>(lazyOf({2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 3})), -5, 3);
    expectRep(B::decode<Scientific>(lazyOf({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3})), 0, 3);
    // Two small-form numbers need ten bytes and this input has nine, so the exponent is cut off in
    // its last byte and the decoder must report a failure instead of a value.
    auto r = B::decodeOrFail<Scientific>(lazyOf({0, 0, 0, 0, 0x0F, 0, 0xFF, 0xFF, 0xFF}));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<2>(r.left()), "not enough bytes");
}

TEST(Bounded, IsInteger) {
    // Integrality is a property of the value, not of the exponent's sign: 1200e-2 is 12, and zero
    // is an integer at exponent -7 too.
    for (const Scientific& s : {sci(12, 3), sci(1200, -2), sci(0, -7), sci(1, 400)}) EXPECT_TRUE(S::isInteger(s)) << txt(s);
    for (const Scientific& s : {sci(15, -1), sci(1, -400)}) EXPECT_TRUE(S::isFloating(s)) << txt(s);
}

template <class T>
void expectBounded(const Scientific& s, std::optional<T> want) {
    SCOPED_TRACE(txt(s));
    EXPECT_EQ(S::toBoundedInteger<T>(s), want);
}

TEST(Bounded, ToBoundedInteger) {
    // Zero is zero at any exponent, so 10^999 does not matter to the answer.
    expectBounded<Int>(sci(0, 999), 0);
    expectBounded<Int>(sci(12, 3), 12000);
    expectBounded<Int>(sci(1200, -2), 12);
    expectBounded<Int>(sci(-1, -5), std::nullopt);
    expectBounded<Int>(sci(15, -1), std::nullopt);
    expectBounded<Int>(sci(INT64_MAX, 0), INT64_MAX);
    expectBounded<Int>(sci("9223372036854775808", 0), std::nullopt);
    expectBounded<Int>(sci(INT64_MIN, 0), INT64_MIN);
    // 10^18 is the largest power of ten an Int holds, so exponent 19 is already out of range. The
    // exponents 300 and 325 lie on either side of the end of the power table, and for 10^18 as an
    // exponent the answer has to come without the power, which magnitudeInteger would refuse with
    // Overflow.
    expectBounded<Int>(sci(1, 18), 1000000000000000000);
    expectBounded<Int>(sci(1, 19), std::nullopt);
    expectBounded<Int>(sci(1, 300), std::nullopt);
    expectBounded<Int>(sci(1, 325), std::nullopt);
    expectBounded<Int>(sci(1, 1000000000000000000), std::nullopt);
    // The value is 10^300: an integer in spite of the negative exponent, as the last check of this
    // test confirms, but far too large for an Int.
    expectBounded<Int>(sci((tenTo(400)).c_str(), -100), std::nullopt);
    expectBounded<qz::Int8>(sci(127, 0), 127);
    expectBounded<qz::Int8>(sci(128, 0), std::nullopt);
    expectBounded<qz::Int8>(sci(-128, 0), -128);
    expectBounded<qz::Int8>(sci(-129, 0), std::nullopt);
    expectBounded<qz::Int8>(sci(1, 2), 100);
    expectBounded<qz::Int8>(sci(1, 3), std::nullopt);
    expectBounded<qz::Word8>(sci(255, 0), 255);
    expectBounded<qz::Word8>(sci(256, 0), std::nullopt);
    expectBounded<qz::Word8>(sci(-1, 0), std::nullopt);
    expectBounded<Word>(sci("18446744073709551615", 0), ~Word(0));
    expectBounded<qz::Word64>(sci("18446744073709551616", 0), std::nullopt);
    // 10^19 lies between 2^63 and 2^64, so it fits Word although the same value is refused for Int
    // above.
    expectBounded<Word>(sci(1, 19), Word(10000000000000000000ULL));
    expectBounded<Word>(sci(1, 20), std::nullopt);
    expectBounded<qz::Int16>(sci(-32768, 0), -32768);
    expectBounded<qz::Int32>(sci(2147483648, 0), std::nullopt);
    expectBounded<qz::Word16>(sci(65535, 0), 65535);
    // The bound applies to the value and not to the coefficient: 42949672950 exceeds 32 bits, but
    // a tenth of it is exactly 2^32 - 1.
    expectBounded<qz::Word32>(sci(42949672950, -1), 4294967295U);
    EXPECT_TRUE(S::isInteger(sci(tenTo(400).c_str(), -100)));
}

// A bounded integral type whose range leaves out zero.
struct OneToTen {
    // The range 1 to 10 is stated by the BoundedInstance specialisation alone; the member itself
    // can hold any Int, and the arithmetic does not clamp.
    Int v = 1;
    friend auto operator<=>(const OneToTen&, const OneToTen&) = default;
};

} // namespace conversion_test_cpp

// An explicit specialisation has to stand in a namespace that encloses the primary template, so
// the test namespace is closed for these blocks and reopened after them. They must also come
// before the first use that would instantiate the primary template for this type.
template <>
struct qz::NumInstance<conversion_test_cpp::OneToTen> {
    using T = conversion_test_cpp::OneToTen;
    static T plus(T a, T b) { return {a.v + b.v}; }
    static T minus(T a, T b) { return {a.v - b.v}; }
    static T times(T a, T b) { return {a.v * b.v}; }
    static T negate(T a) { return {-a.v}; }
    static T abs(T a) { return {a.v < 0 ? -a.v : a.v}; }
    static T signum(T a) { return {(a.v > 0) - (a.v < 0)}; }
    static T fromInteger(const NumDetail::Integer& i) { return {qz::Orvik::Num::Integer::integerToInt(i)}; }
};
template <>
struct qz::RealInstance<conversion_test_cpp::OneToTen> {
    static NumDetail::Rational toRational(conversion_test_cpp::OneToTen a) {
        return NumDetail::Rational(NumDetail::Integer::IS(a.v));
    }
};
template <>
struct qz::IntegralInstance<conversion_test_cpp::OneToTen> : qz::IntegralDefaults<conversion_test_cpp::OneToTen> {
    using T = conversion_test_cpp::OneToTen;
    // Built-in division truncates toward zero and % takes the sign of the dividend, which is the
    // quotRem convention; divMod would round toward minus infinity.
    static std::pair<T, T> quotRem(T a, T b) { return {{a.v / b.v}, {a.v % b.v}}; }
    static NumDetail::Integer toInteger(T a) { return NumDetail::Integer::IS(a.v); }
};
template <>
struct qz::BoundedInstance<conversion_test_cpp::OneToTen> {
    static conversion_test_cpp::OneToTen minBound() { return {1}; }
    static conversion_test_cpp::OneToTen maxBound() { return {10}; }
};

namespace conversion_test_cpp {

TEST(Bounded, ZeroOutsideTheTypesRange) {
    static_assert(qz::Integral<OneToTen> && qz::Bounded<OneToTen>);
    // A zero coefficient must not be answered with 0 before the bounds are looked at, since 0 lies
    // below minBound here, whatever the exponent. The upper bound is met in three representations:
    // 10e0, 1e1 and 100e-1 all give 10.
    struct Case { Scientific s; std::optional<Int> v; } cases[] = {
        {sci(0, 0), std::nullopt}, {sci(0, 5), std::nullopt}, {sci(0, -3), std::nullopt},
        {sci(0, 999999), std::nullopt}, {sci(1, 0), 1}, {sci(10, 0), 10}, {sci(1, 1), 10},
        {sci(100, -1), 10}, {sci(11, 0), std::nullopt}, {sci(-1, 0), std::nullopt}, {sci(15, -1), std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(txt(k.s));
        const std::optional<OneToTen> r = S::toBoundedInteger<OneToTen>(k.s);
        // This has to be an ASSERT: the loop goes on to read k.v, which is empty for the refused
        // cases.
        ASSERT_EQ(r.has_value(), k.v.has_value());
        if (r) {
            EXPECT_EQ(r->v, *k.v);
        }
    }
    // Zero is in every built-in type's range.
    expectBounded<qz::Word8>(sci(0, 7), 0);
    expectBounded<qz::Int8>(sci(0, -7), 0);
}

// The coefficient is kept as text so that it can be longer than a machine word; d and f are the
// expected bit patterns as Double and as Float.
struct FloatCase { const char* c; Int e; std::uint64_t d; std::uint32_t f; };
const FloatCase floatTable[] = {
#include "float_table.inc"
};

TEST(Floating, ZeroUlpAgainstExactFractions) {
    for (const auto& k : floatTable) {
        SCOPED_TRACE(std::string(k.c) + "e" + std::to_string(k.e));
        const Scientific s = sci(k.c, k.e);
        // Comparing bit patterns demands the exact result and also tells -0.0 from 0.0, which ==
        // would treat as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(S::toRealFloat<qz::Double>(s)), k.d);
        // Float has its own expected pattern because rounding to Double first and then to Float
        // can differ from rounding once.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(S::toRealFloat<qz::Float>(s)), k.f);
        // the exact fraction rounds to the same value
        EXPECT_EQ(std::bit_cast<std::uint64_t>(qz::fromRational<qz::Double>(S::toRational(s))), k.d);
    }
}

// A type that is neither Double, Float nor a machine integer takes the generic templates, which
// work through its class operations only.
struct Phantom {};
template <class B>
using Wrapped = qz::Data::Tagged::Tagged<Phantom, B>;

// A Double of its own type whose radix query counts its calls.
int radixAsked = 0;
// The wrapper behaves as the Double it holds, apart from counting in floatRadix. The defaulted
// equality follows floating-point rules, so a NaN is unequal to itself and 0.0 equals -0.0.
struct CountedRadix {
    qz::Double v;
    friend bool operator==(CountedRadix, CountedRadix) = default;
    friend auto operator<=>(CountedRadix a, CountedRadix b) { return a.v <=> b.v; }
};
} // namespace conversion_test_cpp

template <>
struct qz::NumInstance<conversion_test_cpp::CountedRadix> {
    using C = conversion_test_cpp::CountedRadix;
    static C plus(C a, C b) { return {a.v + b.v}; }
    static C minus(C a, C b) { return {a.v - b.v}; }
    static C times(C a, C b) { return {a.v * b.v}; }
    static C negate(C a) { return {-a.v}; }
    static C abs(C a) { return {std::fabs(a.v)}; }
    // A value that is neither above nor below zero is returned as it is, which keeps the sign of a
    // zero and passes a NaN through.
    static C signum(C a) { return {a.v > 0 ? 1.0 : a.v < 0 ? -1.0 : a.v}; }
    static C fromInteger(const qz::Orvik::Num::Integer::Integer& i) { return {qz::Orvik::Num::Integer::integerToDouble(i)}; }
};
template <>
struct qz::RealInstance<conversion_test_cpp::CountedRadix> {
    static qz::Lomen::Real::Rational toRational(conversion_test_cpp::CountedRadix a) { return qz::toRational(a.v); }
};
template <>
struct qz::FractionalInstance<conversion_test_cpp::CountedRadix> {
    using C = conversion_test_cpp::CountedRadix;
    static C divide(C a, C b) { return {a.v / b.v}; }
    static C recip(C a) { return {1.0 / a.v}; }
    static C fromRational(const qz::Lomen::Real::Rational& r) { return {qz::Lomen::Real::fromRationalDouble(r)}; }
};
template <>
struct qz::RealFloatInstance<conversion_test_cpp::CountedRadix> : qz::RealFloatDefaults<conversion_test_cpp::CountedRadix> {
    using C = conversion_test_cpp::CountedRadix;
    // The count is a global side effect, so a test that reads radixAsked has to reset it first.
    // The argument is unnamed because the radix depends on the type and not on the value.
    static qz::Orvik::Num::Integer::Integer floatRadix(C) {
        ++conversion_test_cpp::radixAsked;
        return qz::Orvik::Num::Integer::Integer::IS(2);
    }
    static qz::Int floatDigits(C) { return 53; }
    // These are Double's limits for a mantissa scaled to lie from 0.5 up to 1, the same convention
    // as DBL_MIN_EXP and DBL_MAX_EXP.
    static std::pair<qz::Int, qz::Int> floatRange(C) { return {-1021, 1024}; }
    static std::pair<qz::Orvik::Num::Integer::Integer, qz::Int> decodeFloat(C a) { return qz::decodeFloat(a.v); }
    static C encodeFloat(const qz::Orvik::Num::Integer::Integer& m, qz::Int e) { return {qz::encodeFloat<qz::Double>(m, e)}; }
    static bool isNaN(C a) { return std::isnan(a.v); }
    static bool isInfinite(C a) { return std::isinf(a.v); }
    static bool isDenormalized(C a) { return std::fpclassify(a.v) == FP_SUBNORMAL; }
    // Both zeros compare equal to 0, so the sign bit has to decide.
    static bool isNegativeZero(C a) { return a.v == 0 && std::signbit(a.v); }
    static bool isIEEE(C) { return true; }
    static C atan2(C a, C b) { return {std::atan2(a.v, b.v)}; }
};

namespace conversion_test_cpp {

// The type's radix is asked only for an exponent beyond the table's reach.
TEST(Floating, GenericBoundedAsksTheRadixOnlyBeyondTheTable) {
    radixAsked = 0;
    EXPECT_EQ(S::toBoundedRealFloat<CountedRadix>(sci(15, -1)).right().v, 1.5);
    EXPECT_EQ(S::toBoundedRealFloat<CountedRadix>(sci(-7, 300)).right().v, -7e300);
    EXPECT_EQ(radixAsked, 0);
    // 1e400 and 1e-400 lie outside the range on opposite sides: the first comes back as Left
    // infinity, the second as Left zero. Each conversion asks for the radix once, hence the count
    // of 2 below.
    EXPECT_TRUE(std::isinf(S::toBoundedRealFloat<CountedRadix>(sci(1, 400)).left().v));
    EXPECT_EQ(S::toBoundedRealFloat<CountedRadix>(sci(1, -400)).left().v, 0.0);
    EXPECT_EQ(radixAsked, 2);
}

TEST(Floating, GenericTemplatesAtAnotherType) {
    for (const auto& k : floatTable) {
        SCOPED_TRACE(std::string(k.c) + "e" + std::to_string(k.e));
        const Scientific s = sci(k.c, k.e);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(S::toRealFloat<Wrapped<qz::Double>>(s).unTagged), k.d);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(S::toRealFloat<Wrapped<qz::Float>>(s).unTagged), k.f);
    }
    // the guards answer as the copies do, Left included
    for (const Scientific& s : {sci(1, 39), sci(1, 325), sci(-1, -325), sci(1, -50), sci(5, -324)}) {
        SCOPED_TRACE(txt(s));
        // 1e39 is beyond Float's largest value but not beyond the guard, so it is a Right
        // infinity, while 1e325 is a Left. The wrapped type has to agree on the side as well as on
        // the value, including the sign of the zero from -1e-325.
        const auto w = S::toBoundedRealFloat<Wrapped<qz::Float>>(s);
        const auto f = S::toBoundedRealFloat<qz::Float>(s);
        EXPECT_EQ(w.isLeft(), f.isLeft());
        EXPECT_EQ(std::bit_cast<std::uint32_t>((w.isLeft() ? w.left() : w.right()).unTagged),
                  std::bit_cast<std::uint32_t>(f.isLeft() ? f.left() : f.right()));
    }
    // shortest digits of the value's own type: 0.1f is one tenth, not the digits of its double
    for (qz::Float x : {0.1f, -2.5f, 1.0f / 3, 1e-45f, 3.4028235e38f, 0.0f, -0.0f, 16777216.0f}) {
        SCOPED_TRACE(x);
        const Scientific w = S::fromFloatDigits(Wrapped<qz::Float>{x}), f = S::fromFloatDigits(x);
        expectRep(w, f.coefficient, f.base10Exponent);
    }
    expectRep(S::fromFloatDigits(Wrapped<qz::Float>{0.1f}), 1, -1);
    for (qz::Double x : {0.1, -2.5, 1.0 / 3, 5e-324, 1.7976931348623157e308, 1.0e300, 0.0}) {
        SCOPED_TRACE(x);
        const Scientific w = S::fromFloatDigits(Wrapped<qz::Double>{x}), d = S::fromFloatDigits(x);
        expectRep(w, d.coefficient, d.base10Exponent);
    }
    EXPECT_EQ(errorOf([] { S::fromFloatDigits(Wrapped<qz::Float>{std::numeric_limits<qz::Float>::infinity()}); }),
              "fromFloatDigits: the argument is not a finite number");
    EXPECT_EQ(errorOf([] { S::fromFloatDigits(Wrapped<qz::Double>{std::nan("")}); }),
              "fromFloatDigits: the argument is not a finite number");
    // bounded integers through the type's own bounds
    struct Case { Scientific s; std::optional<qz::Int8> v; } cases[] = {
        {sci(127, 0), 127}, {sci(128, 0), std::nullopt}, {sci(-128, 0), -128}, {sci(-129, 0), std::nullopt},
        {sci(1, 2), 100},   {sci(1, 3), std::nullopt},   {sci(15, -1), std::nullopt}, {sci(0, 99), 0},
        {sci(1200, -1), 120},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(txt(k.s));
        const auto w = S::toBoundedInteger<Wrapped<qz::Int8>>(k.s);
        ASSERT_EQ(w.has_value(), k.v.has_value());
        if (w) {
            EXPECT_EQ(w->unTagged, *k.v);
        }
        // The concrete type runs through the same table, so the generic path and the
        // machine-integer path are held to identical answers.
        EXPECT_EQ(S::toBoundedInteger<qz::Int8>(k.s), k.v);
    }
}

// Left marks a value refused by its magnitude alone; Right holds a converted one, even when that
// rounds to infinity or zero. The edge lies between 1e324 and 1e325 at the top and between 1e-324
// and 1e-325 at the bottom. The coefficient's digits count too: 12345e-330 is about 1.2e-326 and
// is Left, while 123456789e-330 is about 1.2e-322 and is Right. Likewise 10^400 with exponent -500
// is simply 1e-100.
TEST(Floating, Guards) {
    using qz::Double;
    const Double inf = std::numeric_limits<Double>::infinity();
    struct Case { Scientific s; bool left; Double v; } cases[] = {
        {sci(0, 999999999), false, 0.0},  {sci(0, -999999999), false, 0.0}, {sci(1, 308), false, 1e308},
        {sci(1, 309), false, inf},        {sci(1, 324), false, inf},        {sci(1, 325), true, inf},
        {sci(-1, 325), true, -inf},       {sci(123, 400), true, inf},       {sci(1, -324), false, 0.0},
        {sci(5, -324), false, 4.9406564584124654e-324}, {sci(1, -325), true, 0.0}, {sci(-1, -325), true, -0.0},
        {sci(12345, -330), true, 0.0},    {sci(123456789, -330), false, 1.23456789e-322},
        {sci(tenTo(400).c_str(), -500), false, 1e-100}, {sci(-1, -324), false, -0.0},
        {sci(1, INT64_MAX), true, inf},   {sci(-3, INT64_MIN), true, -0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(txt(k.s));
        const auto r = S::toBoundedRealFloat<Double>(k.s);
        EXPECT_EQ(r.isLeft(), k.left);
        const Double v = r.isLeft() ? r.left() : r.right();
        // The bits are compared because negative values that vanish must give -0.0, and == would
        // accept 0.0 in its place.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(k.v));
    }
    // Float shares the limits used for Double instead of having narrower ones: 1e39 and 1e-50
    // overflow and underflow in the conversion itself and stay Right, while 1e325 and 1e-325 are
    // Left.
    struct FCase { Scientific s; bool left; qz::Float v; } fcases[] = {
        {sci(1, 38), false, 1e38f}, {sci(1, 39), false, std::numeric_limits<qz::Float>::infinity()},
        {sci(1, 325), true, std::numeric_limits<qz::Float>::infinity()}, {sci(1, -50), false, 0.0f},
        {sci(1, -325), true, 0.0f}, {sci(tenTo(300).c_str(), -330), false, 1e-30f},
    };
    for (const auto& k : fcases) {
        SCOPED_TRACE(txt(k.s));
        const auto r = S::toBoundedRealFloat<qz::Float>(k.s);
        EXPECT_EQ(r.isLeft(), k.left);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.isLeft() ? r.left() : r.right()), std::bit_cast<std::uint32_t>(k.v));
    }
    // the two-argument entries are the same conversion
    const auto r = S::toBoundedDouble(Integer::IS(15), -1);
    EXPECT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), 1.5);
    const auto d = S::toBoundedRealFloat<qz::Double>(Integer::IS(15), -1);
    EXPECT_TRUE(d.isRight());
    EXPECT_EQ(d.right(), 1.5);
    const auto f = S::toBoundedRealFloat<qz::Float>(Integer::IS(1), 325);
    EXPECT_TRUE(f.isLeft());
    EXPECT_EQ(f.left(), std::numeric_limits<qz::Float>::infinity());
}

TEST(Floating, FloatingOrInteger) {
    auto a = S::floatingOrInteger<qz::Double, Integer>(sci(12, 3));
    ASSERT_TRUE(a.isRight());
    EXPECT_EQ(a.right(), Integer::IS(12000));
    a = S::floatingOrInteger<qz::Double, Integer>(sci(1200, -2));
    EXPECT_EQ(a.right(), Integer::IS(12));
    a = S::floatingOrInteger<qz::Double, Integer>(sci(15, -1));
    ASSERT_TRUE(a.isLeft());
    EXPECT_EQ(a.left(), 1.5);
    // A zero counts as an integer even with a negative exponent, so it comes back on the Right.
    a = S::floatingOrInteger<qz::Double, Integer>(sci(0, -5));
    EXPECT_EQ(a.right(), Integer::IS(0));
    auto b = S::floatingOrInteger<qz::Double, Int>(sci(1, 20));
    // Unlike toBoundedInteger, this conversion wraps in a fixed-width type: 10^20 - 5 * 2^64 =
    // 7766279631452241920.
    EXPECT_EQ(Word(b.right()), Word(7766279631452241920ULL));
    // An exponent of 2^62 is far above powerLimit, so asking for the exact Integer raises Overflow
    // before the power is formed.
    EXPECT_EQ(arithOf([] { S::floatingOrInteger<qz::Double, Integer>(sci(1, 4611686018427387904)); }),
              qz::ArithException::Kind::Overflow);
}

// The digits read as a fraction 0.d1d2... times 10^e: 123 gives {1, 2, 3} with 3, and 5e-2 gives
// {5} with -1. Trailing zeros are dropped, so 1000 and 1e3 both give {1} with 4. Zero is {0} with
// 0 whatever its exponent, and for a negative value each digit carries the sign.
TEST(Digits, ToDecimalDigits) {
    using V = std::vector<Int>;
    struct Case { Scientific s; V ds; Int e; } cases[] = {
        {sci(0, 0), {0}, 0},   {sci(0, 5), {0}, 0},       {sci(0, -3), {0}, 0},   {sci(1000, 0), {1}, 4},
        {sci(1, 3), {1}, 4},   {sci(1, 0), {1}, 1},       {sci(5, -1), {5}, 0},   {sci(5, -2), {5}, -1},
        {sci(123, 0), {1, 2, 3}, 3}, {sci(123456, 7), {1, 2, 3, 4, 5, 6}, 13}, {sci(1500, -3), {1, 5}, 1},
        {sci(1, -5), {1}, -4}, {sci(7, 0), {7}, 1},       {sci(-15, -1), {-1, -5}, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(txt(k.s));
        auto [ds, e] = S::toDecimalDigits(k.s);
        EXPECT_EQ(ds, k.ds);
        EXPECT_EQ(e, k.e);
    }
    // 10^30 + 1 has 31 digits and needs more than one word; the 29 zeros between its two ones must
    // survive, as only trailing zeros may go.
    auto [ds, e] = S::toDecimalDigits(sci((tenTo(30).substr(0, 30) + "1").c_str(), 0));
    V want(31, 0);
    want[0] = want[30] = 1;
    EXPECT_EQ(ds, want);
    EXPECT_EQ(e, 31);
    // Two digits on top of exponent INT64_MAX would need INT64_MAX + 2, so the sum raises Overflow
    // instead of wrapping to a negative exponent.
    EXPECT_EQ(arithOf([] { S::toDecimalDigits(sci(12, INT64_MAX)); }), qz::ArithException::Kind::Overflow);
}

TEST(Digits, FromFloatDigits) {
    // The coefficient comes from the shortest digits that identify the Double, so 0.1 is 1e-1 and
    // not the long exact expansion of its binary value.
    expectRep(S::fromFloatDigits(0.1), 1, -1);
    expectRep(S::fromFloatDigits(100.0), 1, 2);
    expectRep(S::fromFloatDigits(-2.5), -25, -1);
    expectRep(S::fromFloatDigits(1.0e-2), 1, -2);
    expectRep(S::fromFloatDigits(0.0), 0, 0);
    // An integer coefficient has no negative zero, so the sign is lost and both zeros give the
    // same pair.
    expectRep(S::fromFloatDigits(-0.0), 0, 0);
    expectRep(S::fromFloatDigits(1.0e300), 1, 300);
    expectRep(S::fromFloatDigits(0.1f), 1, -1);
    expectRep(S::fromFloatDigits(5e-324), 5, -324);
    EXPECT_NE(errorOf([] { S::fromFloatDigits(std::nan("")); }), "");
    EXPECT_NE(errorOf([] { S::fromFloatDigits(-std::numeric_limits<qz::Double>::infinity()); }), "");
    // the trip through the shortest digits is the identity
    for (qz::Double x : {0.1, 1.0 / 3, 5e-324, 1.7976931348623157e308, -123.456, 2.2250738585072014e-308}) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(S::toRealFloat<qz::Double>(S::fromFloatDigits(x))), std::bit_cast<std::uint64_t>(x));
    }
    for (qz::Float x : {0.1f, 1.0f / 3, 1e-45f, 3.4028235e38f}) {
        // Plain equality is enough here, as the listed values are finite and non-zero, where equal
        // means the same bits.
        EXPECT_EQ(S::toRealFloat<qz::Float>(S::fromFloatDigits(x)), x);
    }
}

} // namespace conversion_test_cpp
