// The index class: offsets, counts, ranges in row-major order, and its own failures.
#include "Data/Ix.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace ix_test_cpp {

using namespace qz;
using namespace qz::Data::Ix;
using Orvik::Num::Integer::Integer;

namespace {

using qz_test::errorOf;

} // namespace

TEST(Ix, ScalarOffsetsAndCounts) {
    // The offset is the distance from the lower bound: -3 gives 0 and 5 gives 5 - (-3) = 8, so the
    // count is 9.
    EXPECT_EQ(index<Int>({-3, 5}, -3), 0);
    EXPECT_EQ(index<Int>({-3, 5}, 5), 8);
    EXPECT_EQ(rangeSize<Int>({-3, 5}), 9);
    EXPECT_EQ(rangeSize<Int>({1, 0}), 0);
    // Reversed bounds count as 0 however far apart they are, not as a negative number.
    EXPECT_EQ(rangeSize<Int>({5, -5}), 0);
    EXPECT_TRUE(inRange<Int>({1, 3}, 3));
    EXPECT_FALSE(inRange<Int>({1, 3}, 4));
    EXPECT_EQ(index<Char>({U'a', U'z'}, U'c'), 2);
    EXPECT_EQ(rangeSize<Char>({U'a', U'z'}), 26);
    EXPECT_EQ(range<bool>({false, true}), (std::vector<bool>{false, true}));
    EXPECT_EQ(index<bool>({false, true}, true), 1);
    EXPECT_EQ(rangeSize<bool>({true, false}), 0);
    // The upper bound is the largest Word8, so a loop that ran while i <= 255 in that type would
    // wrap and never end.
    EXPECT_EQ(range<Word8>({250, 255}), (std::vector<Word8>{250, 251, 252, 253, 254, 255}));
    EXPECT_EQ(range<Int8>({-128, -126}), (std::vector<Int8>{-128, -127, -126}));
    // These bounds lie above the largest Int, yet their distance, 2, is small and must come out
    // exact.
    EXPECT_EQ(index<Word64>({UINT64_MAX - 2, UINT64_MAX}, UINT64_MAX), 2);
    EXPECT_TRUE(range<Int>({1, 0}).empty());
}

TEST(Ix, CountsBeyondTheMachineIntegerOverflowInsteadOfWrapping) {
    EXPECT_THROW(rangeSize<Int>({INT64_MIN, INT64_MAX}), ArithException);
    EXPECT_THROW(rangeSize<Word64>({0, UINT64_MAX}), ArithException);
    // From INT64_MIN to -2 there are 2^63 - 1 values, the largest count Int can hold; one more
    // value makes the next line throw.
    EXPECT_EQ(rangeSize<Int>({INT64_MIN, -2}), INT64_MAX);
    EXPECT_THROW(rangeSize<Int>({INT64_MIN, -1}), ArithException);
    using P = std::pair<Int, Int>;
    // Each component has 2^32 + 1 values, which fits, but their product passes 2^64. Wrapped, it
    // would look like the plausible count 2^33 + 1, so the multiplication has to be checked too.
    EXPECT_THROW(rangeSize<P>({{0, 0}, {Int{1} << 32, Int{1} << 32}}), ArithException);
}

TEST(Ix, StandardIndexErrorsNameTypeIndexAndBounds) {
    EXPECT_EQ(errorOf([] { index<Int>({0, 2}, 7); }), "Ix{Int}.index: Index (7) out of range ((0,2))");
    EXPECT_EQ(errorOf([] { index<Int>({-1, 2}, -5); }), "Ix{Int}.index: Index (-5) out of range ((-1,2))");
    EXPECT_EQ(errorOf([] { index<Word8>({1, 2}, 0); }), "Ix{Word8}.index: Index (0) out of range ((1,2))");
    EXPECT_EQ(errorOf([] { index<Char>({U'a', U'b'}, U'c'); }), "Ix{Char}.index: Index ('c') out of range (('a','b'))");
    EXPECT_EQ(errorOf([] { index<Integer>({Integer(0), Integer(2)}, Integer(3)); }),
              "Ix{Integer}.index: Index (3) out of range ((0,2))");
    // A tuple index fails through the component that is out of range.
    using P = std::pair<Int, Int>;
    // The first component, 0, is in range and the second, 2, is not, so the message shows the
    // component's bounds (0,1), not those of the pair.
    EXPECT_EQ(errorOf([] { index<P>({{0, 0}, {1, 1}}, {0, 2}); }), "Ix{Int}.index: Index (2) out of range ((0,1))");
}

TEST(Ix, TuplesAreRowMajor) {
    using P = std::pair<Int, Char>;
    Bounds<P> b{{1, U'a'}, {2, U'c'}};
    EXPECT_EQ(rangeSize(b), 6);
    EXPECT_EQ(range(b), (std::vector<P>{{1, U'a'}, {1, U'b'}, {1, U'c'}, {2, U'a'}, {2, U'b'}, {2, U'c'}}));
    // A row has three characters, so (2,'b') lies at (2 - 1) * 3 + 1 = 4.
    EXPECT_EQ(index(b, P{2, U'b'}), 4);
    EXPECT_EQ(unsafeIndex(b, P{1, U'c'}), 2);
    EXPECT_FALSE(inRange(b, P{3, U'a'}));

    using T = std::tuple<Int, Int, Int>;
    Bounds<T> t{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(rangeSize(t), 24);
    EXPECT_EQ(index(t, T{1, 2, 3}), 23);
    // The component sizes are 2, 3 and 4, so (1,0,2) lies at 1 * 12 + 0 * 4 + 2 = 14.
    EXPECT_EQ(index(t, T{1, 0, 2}), 14);
    std::vector<T> r = range(t);
    ASSERT_EQ(r.size(), 24u);
    // Ties the two methods together: the k-th index that range lists must have offset k.
    for (std::size_t k = 0; k < r.size(); ++k) EXPECT_EQ(index(t, r[k]), static_cast<Int>(k));
    // An empty component empties the whole range.
    EXPECT_EQ(rangeSize(Bounds<T>{{0, 5, 0}, {1, 4, 3}}), 0);
    EXPECT_TRUE(range(Bounds<T>{{0, 5, 0}, {1, 4, 3}}).empty());
}

TEST(Ix, IntegerIndices) {
    Bounds<Integer> b{Integer(-2), Integer(2)};
    EXPECT_EQ(rangeSize(b), 5);
    EXPECT_EQ(index(b, Integer(1)), 3);
    EXPECT_EQ(range(b), (std::vector<Integer>{Integer(-2), Integer(-1), Integer(0), Integer(1), Integer(2)}));
    Integer big("100000000000000000000000");
    // The count is 10^23 + 1, too large for Int, so it throws.
    EXPECT_THROW(rangeSize(Bounds<Integer>{Integer(0), big}), ArithException);
    // The bounds do not fit in Int but their distance does, so only the resulting count has to
    // fit.
    EXPECT_EQ(rangeSize(Bounds<Integer>{big, big}), 1);
}

}  // namespace ix_test_cpp
