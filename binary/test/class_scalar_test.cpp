/*
 * Checks the exact bytes of single values and what the decoders accept beyond them: fixed-width
 * numbers, characters, enumerations, big integers, floating point and ratios. Expected bytes are
 * spelled out, with count(n) for an eight-byte big-endian Int, and failure cases give both the
 * offset and the message. The types build on one another: a floating-point value is an Integer
 * mantissa and an Int exponent, so a change to the Integer format also changes that of float and
 * double.
 */
#include "helpers.hpp"

#include <cmath>
#include <limits>

namespace class_scalar_test_cpp {

using namespace binary_test;
using qz::Char;
using qz::Int;
using qz::Int64;
using qz::Word8;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace BI = qz::Orvik::Num::Integer;

namespace {

// Shifts an Integer rather than a machine word, so exponents such as 64 and 200 give the true
// power.
[[maybe_unused]] Integer pow2(qz::Word n) { return Integer(1) << n; }

TEST(ClassFixed, Encodings) {
    expectCodec<qz::Word16>(0x0102, {1, 2});
    expectCodec<qz::Int8>(-1, {0xFF});
    expectCodec<Int>(-2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
    expectCodec<qz::Word>(1, {0, 0, 0, 0, 0, 0, 0, 1});
    expectCodec<qz::Word32>(0xDEADBEEF, {0xDE, 0xAD, 0xBE, 0xEF});
    // Signed values are written in two's complement, high byte first: 65536 - 300 = 65236 =
    // 0xFED4.
    expectCodec<qz::Int16>(-300, {0xFE, 0xD4});
    expectCodec<qz::Int32>(INT32_MIN, {0x80, 0, 0, 0});
    // A fixed-width read takes all its bytes or none, so the failure stays at offset 0 although
    // three bytes were there.
    expectFail<qz::Word32>({1, 2, 3}, 0, "not enough bytes");
    expectFail<Int>({1, 2, 3, 4, 5, 6, 7}, 0, "not enough bytes");
}

TEST(ClassFixed, ListWritersMatchTheDefault) {
    std::vector<qz::Word16> w16{1, 2};
    EXPECT_EQ(run(C::putList(w16)), cat({count(2), {0, 1, 0, 2}}));
    // Both writers must produce identical bytes, since the list decoder has nothing in the data to
    // tell it which one was used.
    EXPECT_EQ(run(C::putList(w16)), run(C::defaultPutList(w16)));
    EXPECT_EQ(run(C::putList(std::vector<qz::Int32>{})), count(0));
    std::vector<Int> ints{1, -1, 1 << 20};
    EXPECT_EQ(run(C::putList(ints)), run(C::defaultPutList(ints)));
    std::vector<bool> bools{true, false};
    EXPECT_EQ(run(C::putList(std::vector<qz::Bool>{true, false})), cat({count(2), {1, 0}}));
    std::vector<Char> cs{U'a', U'\xE9'};
    EXPECT_EQ(run(C::putList(cs)), run(C::defaultPutList(cs)));
    std::vector<double> ds{1.5, 0.0, -2.25};
    EXPECT_EQ(run(C::putList(ds)), run(C::defaultPutList(ds)));
}

TEST(ClassFixed, ListDecodingAcrossChunks) {
    std::vector<qz::Word64> xs;
    // The multiplier repeats j's low byte over five byte positions, so an element put together
    // from the wrong bytes would not match.
    for (qz::Word64 j = 0; j < 1000; ++j) xs.push_back(j * 0x0101010101ull);
    Bytes b = enc(xs);
    auto o = decodeAs<std::vector<qz::Word64>>(b);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(*o.value, xs);
    // A short list fails at the element that runs out, every way.
    Bytes cut(b.begin(), b.begin() + 8 + 8 * 3 + 5);
    // Three whole elements and five bytes of a fourth remain. The offset is the start of that
    // fourth element, 8 + 24 = 32.
    expectFail<std::vector<qz::Word64>>(cut, 8 + 8 * 3, "not enough bytes");
    Bytes cut8(cat({count(5), {1, 2, 3}}));
    expectFail<std::vector<Word8>>(cut8, 11, "not enough bytes");
}

TEST(ClassChar, Encodings) {
    expectCodec<Char>(U'A', {0x41});
    expectCodec<Char>(U'\xE9', {0xC3, 0xA9});
    expectCodec<Char>(U'\x1F600', {0xF0, 0x9F, 0x98, 0x80});
    // The count is the number of characters, not bytes: 2 here, followed by three bytes.
    expectCodec<std::u32string>(U"a\xE9", cat({count(2), {0x61, 0xC3, 0xA9}}));
    struct Case {
        Bytes in;
        Char out;
    };
    // Malformed sequences that must still decode: wrong continuation bytes, an overlong zero, a
    // surrogate. The values fit marker bits being removed by XOR: for 0x80, 0x41, 0x80 ^ 0xC0 =
    // 0x40 shifted left by six is 0x1000, and 0x41 ^ 0x80 = 0xC1 fills the low bits, giving
    // 0x10C1.
    const Case lenient[] = {
        {{0xC3, 0x29}, U'\xE9'}, {{0xC0, 0x80}, U'\0'}, {{0xED, 0xA0, 0x80}, static_cast<Char>(0xD800)},
        {{0x80, 0x41}, static_cast<Char>(0x10C1)}, {{0xF4, 0x8F, 0xBF, 0xBF}, static_cast<Char>(0x10FFFF)},
    };
    for (const Case& c : lenient) {
        auto o = decodeAs<Char>(c.in);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(*o.value, c.out);
    }
    // These bytes spell 0x110000, one past the last code point. The range is checked after all
    // four have been read, hence offset 4.
    expectFail<Char>({0xF4, 0x90, 0x80, 0x80}, 4, "Not a valid Unicode code point!");
    expectFail<Char>({0xF8, 0x80, 0x80, 0x80}, 4, "Not a valid Unicode code point!");
    // The lead byte is consumed on its own before the next one is asked for, so the offset is 1,
    // not 0.
    expectFail<Char>({0xC3}, 1, "not enough bytes");
}

TEST(ClassEnum, BoolOrderingUnit) {
    expectCodec<qz::Bool>(true, {1});
    expectCodec<qz::Ordering>(qz::Ordering::GT, {2});
    expectCodec<qz::Ordering>(qz::Ordering::LT, {0});
    // The byte is consumed before it is mapped, so an unknown value fails at offset 1.
    expectFail<qz::Bool>({2}, 1, "Could not map value 2 to Bool");
    expectFail<qz::Bool>({0xFF}, 1, "Could not map value 255 to Bool");
    expectFail<qz::Ordering>({3}, 1, "Could not map value 3 to Ordering");
    expectCodec<qz::Unit>(qz::Unit{}, {});
    expectCodec<std::vector<qz::Unit>>(std::vector<qz::Unit>(3), count(3));
}

TEST(ClassBig, IntegerAndNatural) {
    expectCodec<Integer>(Integer(2147483647), {0, 0x7F, 0xFF, 0xFF, 0xFF});
    expectCodec<Integer>(Integer(-2147483648LL), {0, 0x80, 0, 0, 0});
    // One past the Int32 range switches to the long form: tag 1, a sign byte, a byte count, then
    // the magnitude with its lowest byte first. For negative numbers the magnitude is stored, not
    // the two's complement.
    expectCodec<Integer>(Integer(2147483648LL), cat({{1, 1}, count(4), {0, 0, 0, 0x80}}));
    expectCodec<Integer>(Integer(-2147483649LL), cat({{1, 0xFF}, count(4), {1, 0, 0, 0x80}}));
    expectCodec<Integer>(-pow2(64), cat({{1, 0xFF}, count(9), {0, 0, 0, 0, 0, 0, 0, 0, 1}}));
    // The short form of a Natural holds a full 64-bit word after the tag. The long form has no
    // sign byte.
    expectCodec<Natural>(Natural::NS(0), {0, 0, 0, 0, 0, 0, 0, 0, 0});
    expectCodec<Natural>(Natural::NS(~qz::Word(0)), {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    expectCodec<Natural>(BI::integerToNatural(pow2(64)), cat({{1}, count(9), {0, 0, 0, 0, 0, 0, 0, 0, 1}}));
    auto o = decodeAs<Integer>({0, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(*o.value, Integer(-1));
    EXPECT_EQ(*decodeAs<Integer>(cat({{1, 0}, count(1), {5}})).value, Integer(-5)); // only sign 1 is positive
    EXPECT_EQ(*decodeAs<Natural>(cat({{7}, count(1), {5}})).value, Natural::NS(5));
    EXPECT_EQ(*decodeAs<Integer>(cat({{1, 1}, count(0)})).value, Integer(0));
    // High zero bytes are accepted and do not affect the value, although the encoder would use the
    // short form for 5.
    EXPECT_EQ(*decodeAs<Integer>(cat({{1, 1}, count(3), {5, 0, 0}})).value, Integer(5));
    expectFail<Integer>(cat({{1, 1}, count(3), {5}}), 11, "not enough bytes");
}

TEST(ClassBig, UnrollRollAndByteLists) {
    EXPECT_TRUE(C::unroll(Integer(0)).empty());
    EXPECT_EQ(C::unroll(Integer(255)), Bytes({0xFF}));
    EXPECT_EQ(C::unroll(Integer(256)), Bytes({0, 1}));
    EXPECT_EQ(C::unroll(pow2(64)), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(C::roll({}), Integer(0));
    EXPECT_EQ(C::roll({0, 1}), Integer(256));
    EXPECT_EQ(C::roll({1, 0}), Integer(1));
    // 2^63 still fits in eight bytes and 2^64 needs a ninth, so the round trip covers both sides
    // of the word size.
    for (const Integer& n : {Integer(0), Integer(1), pow2(63), pow2(64), pow2(200)}) EXPECT_EQ(C::roll(C::unroll(n)), n);
    // The Natural copies.
    EXPECT_TRUE(C::unroll(Natural::NS(0)).empty());
    EXPECT_EQ(C::roll_({}), Natural::NS(0));
    EXPECT_EQ(C::roll_({0, 1, 0}), Natural::NS(256));
    EXPECT_EQ(C::unroll(Natural::NS(0x1234)), Bytes({0x34, 0x12}));
    const Bytes nine = {1, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(C::unroll(C::roll_(nine)), nine);
    auto three = decodeAllWays(C::getByteList(3), {1, 2, 3, 4});
    EXPECT_EQ(*three.value, Bytes({1, 2, 3}));
    EXPECT_EQ(three.rest, Bytes({4}));
    EXPECT_TRUE(decodeAllWays(C::getByteList(0), {}).value->empty());
    auto shortList = decodeAllWays(C::getByteList(3), {1, 2});
    EXPECT_FALSE(shortList.ok);
    // Bytes are taken one at a time here, so the two that exist are consumed before the failure.
    EXPECT_EQ(shortList.offset, 2);
}

TEST(ClassFloat, MantissaAndExponent) {
    // 1.0f is 0x800000 * 2^-23: the mantissa fits the short Integer form, and -23 ends in 0xE9.
    expectCodec<float>(1.0f, cat({{0, 0, 0x80, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE9}}));
    EXPECT_EQ(enc(0.0).size(), 13u);
    EXPECT_EQ(enc(-0.0), enc(0.0)); // the sign of zero is not kept by this format
    // The mantissa of 1.0 is 2^52, too large for the short form, so it takes seven bytes with 0x10
    // last; the exponent is -52.
    EXPECT_EQ(enc(1.0), cat({{1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCC}}));
    // The values include the smallest subnormal, the smallest normal and the largest finite
    // double.
    for (double x : {1.0, -1.5, 0.1, 1e300, -1e-300, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308}) {
        auto [m, e] = BI::integerDecodeDouble(x);
        Bytes expected = cat({enc(m), count(e)});
        EXPECT_EQ(enc(x), expected) << x;
        EXPECT_EQ(*decodeAs<double>(expected).value, x) << x;
    }
    for (float x : {1.0f, -3.25f, 1e-45f, 3.4e38f, 1e-40f}) EXPECT_EQ(*decodeAs<float>(enc(x)).value, x) << x;
}

TEST(ClassRatio, NumeratorThenDenominator) {
    using R = qz::Data::Ratio::Ratio<Int>;
    expectCodec<R>(R{3, 4}, cat({count(3), count(4)}));
    auto half = decodeAs<R>(cat({count(2), count(4)}));
    EXPECT_EQ(*half.value, (R{1, 2}));
    // Decoding reduces the fraction and moves the sign to the numerator: 2 / -4 becomes -1 / 2.
    EXPECT_EQ(*decodeAs<R>(cat({count(2), count(-4)})).value, (R{-1, 2}));
    // Both parts are read before the zero is refused, hence offset 16.
    expectFail<R>(cat({count(1), count(0)}), 16, "Ratio has zero denominator");
    // The smallest Int wraps when negated, as the fraction constructor's machine arithmetic does.
    constexpr Int minInt = std::numeric_limits<Int>::min();
    // For 2 over minInt, the sign change gives -2 and leaves the denominator at minInt, since its
    // negation wraps to itself. Dividing both by 2 gives -1 over minInt / 2, so a denominator can
    // stay negative.
    struct Case {
        Int num, den;
        R value;
    } cases[] = {
        {minInt, -1, R{minInt, 1}},
        {minInt, -2, R{minInt / 2, 1}},
        {minInt, 1, R{minInt, 1}},
        {1, minInt, R{-1, minInt}},
        {2, minInt, R{-1, minInt / 2}},
        {minInt, minInt, R{1, 1}},
        {-3, minInt, R{3, minInt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + " % " + std::to_string(c.den));
        EXPECT_EQ(*decodeAs<R>(cat({count(c.num), count(c.den)})).value, c.value);
    }
    using R8 = qz::Data::Ratio::Ratio<qz::Int8>;
    EXPECT_EQ(*decodeAs<R8>({0x80, 0xFF}).value, (R8{-128, 1}));
    // 0xF7 is -9 as an Int8, so 6 / -9 reduces to -2 / 3.
    EXPECT_EQ(*decodeAs<R8>({0x06, 0xF7}).value, (R8{-2, 3}));
    using RI = qz::Data::Ratio::Ratio<Integer>;
    EXPECT_EQ(*decodeAs<RI>(cat({enc(Integer(6)), enc(Integer(9))})).value, (RI{Integer(2), Integer(3)}));
    expectCodec<std::complex<qz::Int8>>(std::complex<qz::Int8>(1, 2), {1, 2});
    expectCodec<qz::Data::Complex::Complex<qz::Int8>>({1, 2}, {1, 2});
    expectCodec<qz::Data::Complex::Complex<qz::Word16>>({0x0102, 0x0304}, {1, 2, 3, 4});
}


} // namespace

}  // namespace class_scalar_test_cpp
