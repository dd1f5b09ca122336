/*
 * Pins the exact bytes the class-based encoder writes for numbers, characters, enumerations,
 * tuples, optional values and containers, and what the decoder makes of truncated or unusual
 * input. A value and its bytes go to expectCodec, an input with the expected offset and message to
 * expectFail; decodeAs also covers inputs the encoder would not write itself. Fixed-width numbers
 * are big-endian and lists open with an eight-byte count, which count() builds and cat() joins to
 * the rest. A failure's offset is the end of the last completed read, so it also shows how a
 * decoder divides its reads.
 */
#include "helpers.hpp"

#include <cmath>
#include <limits>

using namespace binary_test;
using qz::Char;
using qz::Int;
using qz::Int64;
using qz::Word8;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace BI = qz::Orvik::Num::Integer;

namespace {

Integer pow2(qz::Word n) { return Integer(1) << n; }

TEST(ClassFixed, Encodings) {
    expectCodec<qz::Word16>(0x0102, {1, 2});
    expectCodec<qz::Int8>(-1, {0xFF});
    expectCodec<Int>(-2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
    expectCodec<qz::Word>(1, {0, 0, 0, 0, 0, 0, 0, 1});
    expectCodec<qz::Word32>(0xDEADBEEF, {0xDE, 0xAD, 0xBE, 0xEF});
    // Two's complement, high byte first: 65536 - 300 = 65236 = 0xFED4.
    expectCodec<qz::Int16>(-300, {0xFE, 0xD4});
    expectCodec<qz::Int32>(INT32_MIN, {0x80, 0, 0, 0});
    // A fixed-width read takes its full width or nothing, so the three bytes present still leave
    // the offset at 0.
    expectFail<qz::Word32>({1, 2, 3}, 0, "not enough bytes");
    expectFail<Int>({1, 2, 3, 4, 5, 6, 7}, 0, "not enough bytes");
}

TEST(ClassFixed, ListWritersMatchTheDefault) {
    std::vector<qz::Word16> w16{1, 2};
    EXPECT_EQ(run(C::putList(w16)), cat({count(2), {0, 1, 0, 2}}));
    // Decoding knows one list format, so putList must give the same bytes as the default writer.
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
    for (qz::Word64 j = 0; j < 1000; ++j) xs.push_back(j * 0x0101010101ull);
    Bytes b = enc(xs);
    auto o = decodeAs<std::vector<qz::Word64>>(b);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(*o.value, xs);
    // A short list fails at the element that runs out, every way.
    Bytes cut(b.begin(), b.begin() + 8 + 8 * 3 + 5);
    // The cut keeps the count, three elements and five bytes of the fourth, 37 bytes in all. The
    // offset is 32, the start of the fourth element, because a partial element is not consumed.
    expectFail<std::vector<qz::Word64>>(cut, 8 + 8 * 3, "not enough bytes");
    Bytes cut8(cat({count(5), {1, 2, 3}}));
    expectFail<std::vector<Word8>>(cut8, 11, "not enough bytes");
}

TEST(ClassChar, Encodings) {
    expectCodec<Char>(U'A', {0x41});
    expectCodec<Char>(U'\xE9', {0xC3, 0xA9});
    expectCodec<Char>(U'\x1F600', {0xF0, 0x9F, 0x98, 0x80});
    // The count is of characters, 2, not of the three bytes they occupy.
    expectCodec<std::u32string>(U"a\xE9", cat({count(2), {0x61, 0xC3, 0xA9}}));
    struct Case {
        Bytes in;
        Char out;
    };
    // The reader does not insist on well-formed UTF-8. The two-byte results match lead xor 0xC0
    // and follower xor 0x80: for 0x80 0x41 that is 0x40 << 6 = 0x1000, combined with 0xC1 to
    // 0x10C1. An overlong zero and a surrogate are accepted too, so a stricter reader would refuse
    // input that decodes today.
    const Case lenient[] = {
        {{0xC3, 0x29}, U'\xE9'}, {{0xC0, 0x80}, U'\0'}, {{0xED, 0xA0, 0x80}, static_cast<Char>(0xD800)},
        {{0x80, 0x41}, static_cast<Char>(0x10C1)}, {{0xF4, 0x8F, 0xBF, 0xBF}, static_cast<Char>(0x10FFFF)},
    };
    for (const Case& c : lenient) {
        auto o = decodeAs<Char>(c.in);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(*o.value, c.out);
    }
    // These bytes stand for 0x110000, one past the largest code point. The range is checked after
    // all four bytes are read, hence offset 4.
    expectFail<Char>({0xF4, 0x90, 0x80, 0x80}, 4, "Not a valid Unicode code point!");
    expectFail<Char>({0xF8, 0x80, 0x80, 0x80}, 4, "Not a valid Unicode code point!");
    expectFail<Char>({0xC3}, 1, "not enough bytes");
}

TEST(ClassEnum, BoolOrderingUnit) {
    expectCodec<qz::Bool>(true, {1});
    expectCodec<qz::Ordering>(qz::Ordering::GT, {2});
    expectCodec<qz::Ordering>(qz::Ordering::LT, {0});
    // The byte is consumed before it is judged, hence offset 1. Bool and Ordering refuse unknown
    // values, unlike the tags of optional and Either below.
    expectFail<qz::Bool>({2}, 1, "Could not map value 2 to Bool");
    expectFail<qz::Bool>({0xFF}, 1, "Could not map value 255 to Bool");
    expectFail<qz::Ordering>({3}, 1, "Could not map value 3 to Ordering");
    expectCodec<qz::Unit>(qz::Unit{}, {});
    expectCodec<std::vector<qz::Unit>>(std::vector<qz::Unit>(3), count(3));
}

TEST(ClassBig, IntegerAndNatural) {
    expectCodec<Integer>(Integer(2147483647), {0, 0x7F, 0xFF, 0xFF, 0xFF});
    expectCodec<Integer>(Integer(-2147483648LL), {0, 0x80, 0, 0, 0});
    // One past the signed 32-bit range switches from tag 0 and four bytes to tag 1, a sign byte, a
    // count and the magnitude with its lowest byte first.
    expectCodec<Integer>(Integer(2147483648LL), cat({{1, 1}, count(4), {0, 0, 0, 0x80}}));
    expectCodec<Integer>(Integer(-2147483649LL), cat({{1, 0xFF}, count(4), {1, 0, 0, 0x80}}));
    expectCodec<Integer>(-pow2(64), cat({{1, 0xFF}, count(9), {0, 0, 0, 0, 0, 0, 0, 0, 1}}));
    // The small form of Natural holds a full eight-byte word, and its large form has no sign byte.
    expectCodec<Natural>(Natural::NS(0), {0, 0, 0, 0, 0, 0, 0, 0, 0});
    expectCodec<Natural>(Natural::NS(~qz::Word(0)), {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    expectCodec<Natural>(BI::integerToNatural(pow2(64)), cat({{1}, count(9), {0, 0, 0, 0, 0, 0, 0, 0, 1}}));
    auto o = decodeAs<Integer>({0, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(*o.value, Integer(-1));
    EXPECT_EQ(*decodeAs<Integer>(cat({{1, 0}, count(1), {5}})).value, Integer(-5)); // only sign 1 is positive
    EXPECT_EQ(*decodeAs<Natural>(cat({{7}, count(1), {5}})).value, Natural::NS(5));
    EXPECT_EQ(*decodeAs<Integer>(cat({{1, 1}, count(0)})).value, Integer(0));
    // High zero bytes add nothing to the value. The encoder would write 5 in the short form, so
    // this input is only decoded, not compared with an encoding.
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
    for (const Integer& n : {Integer(0), Integer(1), pow2(63), pow2(64), pow2(200)}) EXPECT_EQ(C::roll(C::unroll(n)), n);
    auto three = decodeAllWays(C::getByteList(3), {1, 2, 3, 4});
    EXPECT_EQ(*three.value, Bytes({1, 2, 3}));
    EXPECT_EQ(three.rest, Bytes({4}));
    EXPECT_TRUE(decodeAllWays(C::getByteList(0), {}).value->empty());
    auto shortList = decodeAllWays(C::getByteList(3), {1, 2});
    EXPECT_FALSE(shortList.ok);
    // The list is read byte by byte, so the two bytes present are consumed before the third is
    // missed.
    EXPECT_EQ(shortList.offset, 2);
}

TEST(ClassFloat, MantissaAndExponent) {
    // 1.0f is 8388608 * 2^-23: the mantissa 0x800000 as a short Integer, then -23 as an eight-byte
    // Int ending in 0xE9.
    expectCodec<float>(1.0f, cat({{0, 0, 0x80, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE9}}));
    EXPECT_EQ(enc(0.0).size(), 13u);
    EXPECT_EQ(enc(-0.0), enc(0.0)); // the sign of zero is not kept by this format
    // 1.0 is 2^52 * 2^-52; this mantissa is beyond 32 bits and takes the long form.
    EXPECT_EQ(enc(1.0), cat({{1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCC}}));
    // The list reaches the smallest subnormal, the smallest normal and the largest finite double,
    // where the round trip must still be exact.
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
    // Decoding reduces the fraction: 2/4 becomes 1/2, and 2/-4 below becomes -1/2 with the sign
    // moved to the numerator.
    auto half = decodeAs<R>(cat({count(2), count(4)}));
    EXPECT_EQ(*half.value, (R{1, 2}));
    EXPECT_EQ(*decodeAs<R>(cat({count(2), count(-4)})).value, (R{-1, 2}));
    // Both components are read before the zero is refused, 8 + 8 = 16.
    expectFail<R>(cat({count(1), count(0)}), 16, "Ratio has zero denominator");
    using RI = qz::Data::Ratio::Ratio<Integer>;
    EXPECT_EQ(*decodeAs<RI>(cat({enc(Integer(6)), enc(Integer(9))})).value, (RI{Integer(2), Integer(3)}));
    expectCodec<std::complex<qz::Int8>>(std::complex<qz::Int8>(1, 2), {1, 2});
}

TEST(ClassTuples, ComponentsBackToBack) {
    expectCodec<std::pair<Word8, Word8>>({1, 2}, {1, 2});
    expectCodec<std::pair<qz::Unit, qz::Unit>>({}, {});
    expectCodec<std::pair<Int, Int>>({1, -1}, cat({count(1), count(-1)}));
    using T3 = std::tuple<Word8, Word8, Word8>;
    using N1 = std::pair<Word8, std::pair<Word8, Word8>>;
    using N2 = std::pair<std::pair<Word8, Word8>, Word8>;
    // Nesting leaves no trace in the bytes: the flat triple and both nested pairs write 1, 2, 3,
    // so the reader has to know the type.
    EXPECT_EQ(enc(T3{1, 2, 3}), enc(N1{1, {2, 3}}));
    EXPECT_EQ(enc(T3{1, 2, 3}), enc(N2{{1, 2}, 3}));
    EXPECT_EQ(*decodeAs<N2>({1, 2, 3}).value, (N2{{1, 2}, 3}));
    using T10 = std::tuple<Word8, Word8, Word8, Word8, Word8, Word8, Word8, Word8, Word8, Word8>;
    expectCodec<T10>(T10{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    expectFail<std::pair<Word8, Word8>>({7}, 1, "not enough bytes");
    expectFail<std::tuple<Word8, qz::Word16, Word8>>({7, 1}, 1, "not enough bytes");
    EXPECT_EQ(run(C::putList(std::vector<std::pair<Word8, Word8>>{{1, 2}})), cat({count(1), {1, 2}}));
}

TEST(ClassOptional, TagsAndWrappers) {
    using M = std::optional<Word8>;
    expectCodec<M>(std::nullopt, {0});
    expectCodec<M>(Word8(5), {1, 5});
    // A tag other than 1, here 0xFF, still means that a value follows.
    EXPECT_EQ(*decodeAs<M>({0xFF, 5}).value, M(5));
    EXPECT_EQ(decodeAs<M>({0, 9}).offset, 1);
    expectFail<M>({1}, 1, "not enough bytes");
    expectFail<M>({}, 0, "not enough bytes");
    expectCodec<std::optional<qz::Unit>>(qz::Unit{}, {1});
    using E = qz::Either<Word8, Word8>;
    expectCodec<E>(E(qz::Left{Word8(1)}), {0, 1});
    expectCodec<E>(E(qz::Right{Word8(1)}), {1, 1});
    EXPECT_EQ(*decodeAs<E>({7, 1}).value, E(qz::Right{Word8(1)}));
    using A = qz::Data::Semigroup::Arg<Word8, Word8>;
    EXPECT_EQ(enc(A{1, 2}), Bytes({1, 2}));
    expectFail<A>({1}, 1, "not enough bytes");
    EXPECT_EQ(enc(qz::Data::Semigroup::First<Word8>{7}), Bytes({7}));
    EXPECT_EQ(enc(qz::Data::Semigroup::Max<Word8>{7}), Bytes({7}));
    EXPECT_EQ(enc(qz::Data::Semigroup::WrappedMonoid<Word8>{7}), Bytes({7}));
    expectCodec(qz::Data::Functor::Identity::Identity<Word8>{7}, {7});
    EXPECT_EQ(run(C::putList(std::vector<M>{std::nullopt, Word8(3)})), cat({count(2), {0, 1, 3}}));
}

TEST(ClassLists, CountsAndNesting) {
    expectCodec(std::vector<Word8>{}, count(0));
    expectCodec(std::vector<std::vector<Word8>>{{1}, {}}, cat({count(2), count(1), {1}, count(0)}));
    expectCodec(qz::NonEmpty<Word8>{4, {}}, cat({count(1), {4}}));
    // NonEmpty shares the list format, so emptiness shows only once the count has been read.
    expectFail<qz::NonEmpty<Word8>>(count(0), 8, "NonEmpty is empty!");
    auto seq = qz::Data::Sequence::fromList(std::vector<Word8>{1, 2});
    expectCodec(seq, cat({count(2), {1, 2}}));
}

TEST(ClassLists, TreesDepthFirst) {
    using T = qz::Data::Tree::Tree<Word8>;
    expectCodec(T(7), cat({{7}, count(0)}));
    expectCodec(T(7, {T(1), T(2)}), cat({{7}, count(2), {1}, count(0), {2}, count(0)}));
    // A chain far deeper than the stack could hold by recursion.
    T deep(0);
    for (int j = 0; j < 30000; ++j) deep = T(static_cast<Word8>(j), {deep});
    Bytes b = enc(deep);
    // 30000 wraps around one leaf make 30001 nodes, each a label byte and an eight-byte child
    // count.
    EXPECT_EQ(b.size(), 30001u * 9);
    // 4096 is not a multiple of 9, so the first piece ends inside a node and the decoder has to
    // resume there.
    auto o = pieces(C::get<T>(), b, 4096);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(*o.value == deep);
    auto w = whole(C::get<T>(), b);
    ASSERT_TRUE(w.ok);
}

TEST(ClassMaps, AscendingEntries) {
    using M = qz::Data::Map::Map<Word8, Word8>;
    M m = qz::Data::Map::fromList(std::vector<std::pair<Word8, Word8>>{{2, 20}, {1, 10}});
    expectCodec(m, cat({count(2), {1, 10, 2, 20}}));
    // The offending entry is read whole, key and value, before the order is checked: 8 + 2 + 2 =
    // 12. An equal key is refused as well.
    expectFail<M>(cat({count(2), {2, 20, 1, 10}}), 12, "keys not in strictly ascending order");
    expectFail<M>(cat({count(2), {1, 20, 1, 10}}), 12, "keys not in strictly ascending order");
    auto s = qz::Data::Set::fromList(std::vector<Int>{5, -1});
    expectCodec(s, cat({count(2), count(-1), count(5)}));
    expectFail<qz::Data::Set::Set<Word8>>(cat({count(2), {3, 3}}), 10, "keys not in strictly ascending order");
    auto im = qz::Data::IntMap::fromList(std::vector<std::pair<Int, Word8>>{{3, 1}, {-3, 2}});
    expectCodec(im, cat({count(2), count(-3), {2}, count(3), {1}}));
    auto is = qz::Data::IntSet::fromList(std::vector<Int>{9, -9});
    expectCodec(is, cat({count(2), count(-9), count(9)}));
    expectFail<qz::Data::IntSet::IntSet>(cat({count(2), count(9), count(-9)}), 24, "keys not in strictly ascending order");
}

TEST(ClassByteStrings, ThreeKinds) {
    Bytes abc = cat({count(3), {0x61, 0x62, 0x63}});
    expectCodec(bs({0x61, 0x62, 0x63}), abc);
    // Chunk boundaries are not part of the encoding.
    EXPECT_EQ(enc(lazyChunks({{0x61, 0x62}, {0x63}})), abc);
    using S = qz::Data::ByteString::Short::ShortByteString;
    S sh(bs({0x61, 0x62, 0x63}).data(), 3);
    expectCodec(sh, abc);
    EXPECT_EQ(toBytes(*decodeAs<LBS>(abc).value), Bytes({0x61, 0x62, 0x63}));
    expectCodec(ByteString(), count(0));
    // A negative length reads as an empty byte string and leaves the next byte unread, whereas a
    // list with a negative count fails.
    Bytes neg = cat({count(-1), {0x61}});
    auto o = decodeAs<ByteString>(neg);
    EXPECT_TRUE(o.value->empty());
    EXPECT_EQ(o.rest, Bytes({0x61}));
    EXPECT_TRUE(decodeAs<LBS>(neg).ok);
    EXPECT_TRUE(decodeAs<S>(neg).ok);
    // The body is taken in one read, so the offset stays at 8; a vector<Word8> given the same
    // bytes fails at 11.
    expectFail<ByteString>(cat({count(5), {1, 2, 3}}), 8, "not enough bytes");
    expectFail<LBS>(cat({count(5), {1, 2, 3}}), 8, "not enough bytes");
    expectFail<ByteString>({0, 0, 0}, 0, "not enough bytes");
    EXPECT_EQ(run(C::putList(std::vector<ByteString>{bs({0x61}), ByteString()})), cat({count(2), count(1), {0x61}, count(0)}));
}

TEST(ClassMisc, FingerprintAndVersion) {
    qz::Fingerprint f{0x0102030405060708ull, 0x1112131415161718ull};
    expectCodec(f, {1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18});
    expectFail<qz::Fingerprint>({1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, "not enough bytes");
    qz::Data::Version::Version v{{1, 2}, {U"x"}};
    Bytes vb = enc(v);
    EXPECT_EQ(vb, cat({count(2), count(1), count(2), count(1), count(1), {0x78}}));
    // Five eight-byte integers and one character byte: 5 * 8 + 1 = 41.
    EXPECT_EQ(vb.size(), 41u);
    expectCodec(v, vb);
    expectCodec(qz::Data::Version::Version{}, cat({count(0), count(0)}));
}

// ---- counts from untrusted input ----------------------------------------------------------

TEST(ClassCounts, UntrustedCountsFailCleanly) {
    // The offset lies just past the bad count wherever it stands: 8 at the front, 16 inside a
    // list, 2 + 8 after tag and sign, 1 + 8 after a tree label.
    expectFail<std::vector<Word8>>(cat({count(-1), {1, 2}}), 8, "negative count: -1");
    expectFail<std::vector<std::vector<Word8>>>(cat({count(1), count(-5)}), 16, "negative count: -5");
    expectFail<Integer>(cat({{1, 1}, count(-2), {1}}), 10, "negative count: -2");
    expectFail<qz::Data::Tree::Tree<Word8>>(cat({{1}, count(-1)}), 9, "negative count: -1");
    // Elements that occupy no input: a small count is honoured, a huge one is refused.
    EXPECT_EQ(decodeAs<std::vector<qz::Unit>>(count(1000)).value->size(), 1000u);
    // Elements without bytes never exhaust the input, so only a limit on the count itself can stop
    // the loop.
    expectFail<std::vector<qz::Unit>>(count(Int64(1) << 62), 8,
                                      "count of elements that occupy no input too large: 4611686018427387904");
    // A huge count of real elements fails at the end of the input, having stored only what came.
    expectFail<std::vector<qz::Word64>>(cat({count(Int64(1) << 61), count(1)}), 16, "not enough bytes");
    // One short Integer of five bytes is decoded and the next finds no input: 8 + 5 = 13.
    expectFail<std::vector<Integer>>(cat({count(Int64(1) << 61), {0, 0, 0, 0, 1}}), 13, "not enough bytes");
    expectFail<ByteString>(cat({count(Int64(1) << 62), {1}}), 8, "not enough bytes");
}

} // namespace
