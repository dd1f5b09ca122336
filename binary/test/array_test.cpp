#include "helpers.hpp"

#include <gmock/gmock.h>

namespace array_test_cpp {

using namespace binary_test;
using qz::Char;
using qz::Int;
using qz::Int64;
using qz::Word8;
namespace AB = qz::Data::Array::Base;
using Integer = qz::Orvik::Num::Integer::Integer;

template <class I, class E>
using UArr = AB::UArray<I, E>;
template <class I, class E>
using BArr = AB::Array<I, E>;

// An index type whose range size is always negative, to reach the negative-size failure.
struct Backwards {
    Word8 v;
    friend bool operator==(const Backwards&, const Backwards&) = default;
    friend auto operator<=>(const Backwards&, const Backwards&) = default;
};

} // namespace array_test_cpp

// The instances of the file's own type are specialised where their templates live; naming the
// type through the file's namespace keeps them apart from any other file's in a batch.
template <>
struct qz::Data::Ix::IxInstance<array_test_cpp::Backwards> {
    using Backwards = array_test_cpp::Backwards;
    static std::vector<Backwards> range(const Bounds<Backwards>&) { return {}; }
    static Int index(const Bounds<Backwards>&, const Backwards&) { return 0; }
    static Int unsafeIndex(const Bounds<Backwards>&, const Backwards&) { return 0; }
    static bool inRange(const Bounds<Backwards>&, const Backwards&) { return false; }
    static Int rangeSize(const Bounds<Backwards>&) { return -1; }
};
template <>
struct qz::Data::Binary::Class::BinaryInstance<array_test_cpp::Backwards>
    : WrapperBinary<array_test_cpp::Backwards, qz::Word8, &array_test_cpp::Backwards::v> {};

namespace array_test_cpp {

namespace {

// Bounds, count and every element (a boxed slot nobody wrote compares as absent).
template <class A>
bool sameArray(const A& a, const A& b) {
    if (!(a.lowerBound() == b.lowerBound() && a.upperBound() == b.upperBound() && a.count() == b.count())) return false;
    for (Int k = 0; k < a.count(); ++k) {
        if constexpr (requires { a.slot(k); }) {
            if (a.slot(k) != b.slot(k)) return false;
        } else {
            if (!(a.at(k) == b.at(k))) return false;
        }
    }
    return true;
}

struct SameArray {
    template <class A>
    bool operator()(const A& a, const A& b) const { return sameArray(a, b); }
};

// Decodes whole and in pieces of 1, 3 and 4096 bytes, each fed both ways; all runs must agree.
template <class A>
Outcome<A> decodeArray(const Bytes& input) {
    return unboxed<A>(decodeBoxedAllWays(boxed<A, SameArray>(C::get<A>()), input, {1, 3, 4096}));
}

template <class A>
void expectArrayFail(const Bytes& input, Int64 offset, const std::string& message) {
    expectBoxedFail(boxed<A, SameArray>(C::get<A>()), input, offset, message);
}

// Encodes a, checks the bytes, decodes them back every way and compares.
template <class A>
void expectArrayCodec(const A& a, const Bytes& expected) {
    expectBoxedCodec(enc(a), box<A, SameArray>(a), boxed<A, SameArray>(C::get<A>()), expected);
}

const Bytes kThree = cat({count(0), count(2), count(3), {1, 2, 3}});

TEST(ClassArray, BoundsCountElements) {
    auto u = AB::listArray<UArr<Int, Word8>>({0, 2}, {1, 2, 3});
    auto b = AB::listArray<BArr<Int, Word8>>({0, 2}, {1, 2, 3});
    ASSERT_EQ(kThree.size(), 27u);
    expectArrayCodec(u, kThree);
    expectArrayCodec(b, kThree);
    // The two kinds share one layout: each reads what the other wrote.
    EXPECT_TRUE(sameArray(*decodeArray<UArr<Int, Word8>>(enc(b)).value, u));
    EXPECT_TRUE(sameArray(*decodeArray<BArr<Int, Word8>>(enc(u)).value, b));
    // Bytes after the array are left alone.
    Outcome<UArr<Int, Word8>> o = decodeArray<UArr<Int, Word8>>(cat({kThree, {9, 9}}));
    EXPECT_EQ(o.offset, 27);
    EXPECT_EQ(o.rest, Bytes({9, 9}));
}

TEST(ClassArray, EmptyBounds) {
    Bytes e = cat({count(1), count(0), count(0)});
    expectArrayCodec(AB::listArray<UArr<Int, Word8>>({1, 0}, {}), e);
    expectArrayCodec(AB::listArray<BArr<Int, Integer>>({1, 0}, std::vector<Integer>{}), e);
    Outcome<UArr<Int, Word8>> o = decodeArray<UArr<Int, Word8>>(e);
    EXPECT_EQ(o.value->lowerBound(), 1);
    EXPECT_EQ(o.value->upperBound(), 0);
    EXPECT_EQ(o.value->count(), 0);
}

TEST(ClassArray, IndexAndElementTypes) {
    // Pair indices: both bounds as pairs, elements in row-major order.
    using P = std::pair<Word8, Word8>;
    expectArrayCodec(AB::listArray<UArr<P, qz::Int16>>({P{0, 0}, P{1, 1}}, {1, -1, 256, 7}),
                     cat({{0, 0, 1, 1}, count(4), {0, 1, 0xFF, 0xFF, 1, 0, 0, 7}}));
    // Character indices and Bool elements.
    expectArrayCodec(AB::listArray<UArr<Char, bool>>({U'a', U'c'}, {true, false, true}),
                     cat({{0x61, 0x63}, count(3), {1, 0, 1}}));
    // Double elements: mantissa as Integer, exponent as Int.
    expectArrayCodec(AB::listArray<UArr<Word8, double>>({5, 5}, {1.0}),
                     cat({{5, 5}, count(1), {1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, count(-52)}));
    // Boxed elements of variable width.
    expectArrayCodec(AB::listArray<BArr<bool, std::u32string>>({false, true}, {U"x", U""}),
                     cat({{0, 1}, count(2), count(1), {0x78}, count(0)}));
    expectArrayCodec(AB::listArray<BArr<Int, Integer>>({-1, -1}, {Integer(Int64(1) << 40)}),
                     cat({count(-1), count(-1), count(1), {1, 1}, count(6), {0, 0, 0, 0, 0, 1}}));
    // An element decoder's own failure passes through unchanged.
    expectArrayFail<UArr<Int, bool>>(cat({count(0), count(0), count(1), {2}}), 25, "Could not map value 2 to Bool");
}

TEST(ClassArray, CountDiffersFromBounds) {
    // Fewer elements than slots: unboxed slots hold zero, boxed ones the undefined element.
    Bytes two = cat({count(0), count(2), count(2), {1, 2}});
    Outcome<UArr<Int, Word8>> u = decodeArray<UArr<Int, Word8>>(two);
    ASSERT_TRUE(u.ok) << u.message;
    EXPECT_EQ(u.offset, 26);
    EXPECT_EQ(AB::elems(*u.value), (std::vector<Word8>{1, 2, 0}));
    Outcome<BArr<Int, Word8>> b = decodeArray<BArr<Int, Word8>>(two);
    ASSERT_TRUE(b.ok) << b.message;
    EXPECT_EQ(b.value->count(), 3);
    EXPECT_EQ(b.value->at(1), 2);
    EXPECT_THAT([&] { (void)b.value->at(2); },
                testing::ThrowsMessage<qz::ErrorCall>(testing::StrEq("MArray: undefined array element")));
    // Writing such an array demands the missing element.
    EXPECT_THAT([&] { (void)enc(*b.value); },
                testing::ThrowsMessage<qz::ErrorCall>(testing::StrEq("MArray: undefined array element")));
    // More elements than slots: all are consumed, the first ones kept.
    Bytes four = cat({count(0), count(2), count(4), {1, 2, 3, 4}, {9}});
    Outcome<UArr<Int, Word8>> u4 = decodeArray<UArr<Int, Word8>>(four);
    EXPECT_EQ(u4.offset, 28);
    EXPECT_EQ(AB::elems(*u4.value), (std::vector<Word8>{1, 2, 3}));
    Outcome<BArr<Int, std::u32string>> b4 =
        decodeArray<BArr<Int, std::u32string>>(cat({count(0), count(0), count(2), count(1), {0x61}, count(1), {0x62}}));
    ASSERT_TRUE(b4.ok) << b4.message;
    EXPECT_EQ(b4.value->count(), 1);
    EXPECT_EQ(b4.value->at(0), U"a");
}

TEST(ClassArray, ShortAndHostileInput) {
    using U = UArr<Int, Word8>;
    // Input ending inside the bounds, the count or the elements.
    expectArrayFail<U>(count(0), 8, "not enough bytes");
    expectArrayFail<U>(cat({count(0), count(2), {0, 0}}), 16, "not enough bytes");
    expectArrayFail<U>(cat({count(0), count(2), count(3), {1, 2}}), 26, "not enough bytes");
    expectArrayFail<BArr<Int, Integer>>(cat({count(0), count(0), count(1), {0, 0, 0}}), 25, "not enough bytes");
    // Negative and huge stored counts.
    // A negative count reads elements until the input runs out.
    expectArrayFail<U>(cat({count(0), count(2), count(-1), {1, 2, 3}}), 27, "not enough bytes");
    expectArrayFail<U>(cat({count(0), count(2), count(Int64(1) << 61), {1, 2, 3}}), 27, "not enough bytes");
    // Bounds that promise far more slots than the input holds elements.
    expectArrayFail<U>(cat({count(0), count(Int64(1) << 40), count(3), {1, 2, 3}}), 27,
                       "array bounds: range size 1099511627777 exceeds the 3 elements read");
    expectArrayFail<BArr<Int, qz::Unit>>(cat({count(0), count(Int64(1) << 40), count(0)}), 24,
                                         "array bounds: range size 1099511627777 exceeds the 0 elements read");
    // Bounds whose range size does not fit an Int.
    expectArrayFail<U>(cat({count(INT64_MIN), count(INT64_MAX), count(0)}), 24,
                       "array bounds: range size overflows Int");
    // An index type whose range size comes out negative.
    expectArrayFail<UArr<Backwards, Word8>>(cat({{1, 0}, count(0)}), 10, "Negative range size");
    expectArrayFail<BArr<Backwards, Word8>>(cat({{1, 0}, count(1), {5}}), 11, "Negative range size");
    // A modest gap between slots and elements is still accepted.
    Outcome<U> gap = decodeArray<U>(cat({count(1), count(1000), count(0)}));
    ASSERT_TRUE(gap.ok) << gap.message;
    EXPECT_EQ(gap.value->count(), 1000);
    EXPECT_EQ(gap.value->at(999), 0);
}

TEST(ClassArray, ListsAndLargeArrays) {
    using U = UArr<Int, Word8>;
    EXPECT_EQ(run(C::putList(std::vector<U>{})), count(0));
    auto u = AB::listArray<U>({0, 2}, {1, 2, 3});
    EXPECT_EQ(run(C::putList(std::vector<U>{u, u})), cat({count(2), kThree, kThree}));
    // Large enough to go out as a chunk of its own; the bytes are the same.
    std::vector<qz::Int32> xs(3000);
    for (std::size_t j = 0; j < xs.size(); ++j) xs[j] = static_cast<qz::Int32>(j * 2654435761u);
    auto big = AB::listArray<UArr<Int, qz::Int32>>({10, 3009}, xs);
    Bytes expected = cat({count(10), count(3009), count(3000)});
    for (qz::Int32 x : xs) {
        Bytes e = enc(x);
        expected.insert(expected.end(), e.begin(), e.end());
    }
    expectArrayCodec(big, expected);
    auto bigBoxed = AB::listArray<BArr<Int, qz::Int32>>({10, 3009}, xs);
    EXPECT_EQ(enc(bigBoxed), expected);
    // A missing element near the end of a large boxed array is raised while writing.
    auto partial = AB::listArray<BArr<Int, qz::Int32>>({0, 3000}, xs);
    EXPECT_THAT([&] { (void)enc(partial); },
                testing::ThrowsMessage<qz::ErrorCall>(testing::StrEq("MArray: undefined array element")));
}

} // namespace

}  // namespace array_test_cpp
