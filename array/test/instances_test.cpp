// Equality, ordering, rendering and reading of immutable arrays.
#include "Data/Array/Base.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace instances_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {
using IA = UArray<Int, Int>;
// The upper bound is worked out from the list length, so mk(-1, {7, -7}) has bounds (-1,0). An
// empty list gives an upper bound one below l: mk(5, {}) has bounds (5,4), an empty range.
IA mk(Int l, std::vector<Int> es) { return listArray<IA>({l, l + static_cast<Int>(es.size()) - 1}, es); }

using qz_test::errorOf;
} // namespace

TEST(Instances, Equality) {
    EXPECT_TRUE(mk(0, {1, 2}) == mk(0, {1, 2}));
    EXPECT_FALSE(mk(0, {1, 2}) == mk(0, {1, 3}));
    // The same elements under shifted bounds differ, since the indices are part of the value.
    EXPECT_FALSE(mk(0, {1, 2}) == mk(1, {1, 2}));
    // Bounds stop mattering once both arrays are empty: (5,4) and (0,-1) hold no index, so the two
    // are equal.
    EXPECT_TRUE(mk(5, {}) == mk(0, {}));
    EXPECT_FALSE(mk(0, {}) == mk(0, {1}));
    auto b1 = listArray<UArray<Char, bool>>({U'a', U'c'}, {true, false, true});
    // update answers a new array and leaves b1 as it was, which the next two checks depend on: b1
    // keeps False at 'b', b2 has True there, and setting it back restores equality.
    auto b2 = update(b1, {{U'b', true}});
    EXPECT_FALSE(b1 == b2);
    EXPECT_TRUE(b1 == update(b2, {{U'b', false}}));
}

TEST(Instances, OrderingByAssociationLists) {
    struct Case {
        IA a, b;
        Ordering want;
    };
    // The rows compare lists of (index, element) pairs from the front. In mk(1, {0}) against mk(0,
    // {9, 9}) the first pairs are (1,0) and (0,9), so the index decides GT before the smaller
    // element is looked at. A list that is a proper prefix of the other is LT, and two empty
    // arrays are EQ under different bounds.
    std::vector<Case> cases = {
        {mk(0, {}), mk(3, {}), EQ},
        {mk(0, {}), mk(0, {1}), LT},
        {mk(0, {1}), mk(0, {}), GT},
        {mk(0, {5, 6}), mk(0, {5, 6, 7}), LT},
        {mk(1, {0}), mk(0, {9, 9}), GT},
        {mk(0, {1, 2, 3}), mk(0, {1, 3, 0}), LT},
        {mk(0, {1, 2, 3}), mk(0, {1, 2, 3}), EQ},
        {mk(-2, {7}), mk(-3, {7}), GT},
    };
    for (const Case& c : cases) {
        // The general comparison, the one for Int indices and the class method have to agree on
        // each row. The rendered arrays in the message tell which row failed, as the loop gives no
        // row number.
        EXPECT_EQ(cmpUArray(c.a, c.b), c.want) << toUtf8(show(c.a)) << " vs " << toUtf8(show(c.b));
        EXPECT_EQ(cmpIntUArray(c.a, c.b), c.want) << toUtf8(show(c.a)) << " vs " << toUtf8(show(c.b));
        EXPECT_EQ(compare(c.a, c.b), c.want);
        // Without NaN the operators follow compare directly: < holds just for LT, and >= for both
        // EQ and GT.
        EXPECT_EQ(c.a < c.b, c.want == LT);
        EXPECT_EQ(c.a >= c.b, c.want != LT);
    }
    // On arrays that compare EQ, max answers the second and min the first.
    IA e1 = mk(0, {}), e2 = mk(9, {});
    // Both arrays are empty and compare EQ, so only their lower bounds, 9 and 0, can show which
    // argument was returned.
    EXPECT_EQ(max(e1, e2).lowerBound(), 9);
    EXPECT_EQ(min(e1, e2).lowerBound(), 0);
    EXPECT_EQ(max(mk(0, {2}), mk(0, {1}))[0], 2);
    using P = std::pair<Int, Int>;
    // The four elements fill (0,0), (0,1), (1,0), (1,1) in that order, so the arrays first differ
    // at (1,1), where 4 < 5 gives LT.
    auto p1 = listArray<UArray<P, double>>({{0, 0}, {1, 1}}, {1, 2, 3, 4});
    auto p2 = listArray<UArray<P, double>>({{0, 0}, {1, 1}}, {1, 2, 3, 5});
    EXPECT_EQ(compare(p1, p2), LT);
}

// Pair indices walk row by row, so bounds that differ can still share a first stretch of
// indices, and equal bounds decide by the first differing element.
TEST(Instances, OrderingOfPairIndexedArrays) {
    using P = std::pair<Int, Int>;
    using PA = UArray<P, Int>;
    // Unlike mk, this takes both bounds as given, so the caller matches the list to the range in
    // row order: {0,0} to {1,2} takes six elements.
    auto mkP = [](P l, P u, std::vector<Int> es) { return listArray<PA>({l, u}, es); };
    struct Case {
        PA a, b;
        Ordering want;
    };
    // In the first row the arrays agree on (0,0) and (0,1); then index (1,0) meets (0,2) and gives
    // GT, although its element 3 is below 9. In the third row the second element, 2 against 0,
    // decides before the indices part. Bounds such as (1,0) to (0,0) are empty because the first
    // component runs from 1 down to 0.
    std::vector<Case> cases = {
        // (0,0) (0,1) (1,0) ... against (0,0) (0,1) (0,2): the third index decides.
        {mkP({0, 0}, {1, 1}, {1, 2, 3, 4}), mkP({0, 0}, {1, 2}, {1, 2, 9, 9, 9, 9}), GT},
        {mkP({0, 0}, {1, 2}, {1, 2, 9, 9, 9, 9}), mkP({0, 0}, {1, 1}, {1, 2, 3, 4}), LT},
        // The same first pairs, then an element.
        {mkP({0, 0}, {1, 1}, {1, 2, 3, 4}), mkP({0, 0}, {1, 2}, {1, 0, 9, 9, 9, 9}), GT},
        // A proper prefix: (0,0) (0,1) against (0,0) (0,1) (0,2).
        {mkP({0, 0}, {0, 1}, {5, 6}), mkP({0, 0}, {0, 2}, {5, 6, 7}), LT},
        {mkP({0, 0}, {0, 2}, {5, 6, 7}), mkP({0, 0}, {0, 1}, {5, 6}), GT},
        {mkP({0, 0}, {1, 1}, {1, 2, 3, 4}), mkP({0, 0}, {1, 1}, {1, 2, 3, 4}), EQ},
        {mkP({0, 0}, {1, 1}, {1, 2, 3, 4}), mkP({0, 0}, {1, 1}, {1, 2, 4, 0}), LT},
        {mkP({1, 0}, {0, 0}, {}), mkP({0, 0}, {0, 0}, {7}), LT},
        {mkP({1, 0}, {0, 0}, {}), mkP({3, 3}, {0, 0}, {}), EQ},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cmpUArray(c.a, c.b), c.want) << toUtf8(show(c.a)) << " vs " << toUtf8(show(c.b));
        EXPECT_EQ(compare(c.a, c.b), c.want);
    }
}

// Elements of a floating type order by their compare: LT when x < y, EQ when x == y, otherwise
// GT, so a NaN element on either side decides GT and the two zeros are EQ.
TEST(Instances, OrderingOfDoubleElements) {
    using DA = UArray<Int, double>;
    // Bounds are derived as in mk, so md(0, {}) gets (0,-1) and holds no elements.
    auto md = [](Int l, std::vector<double> es) { return listArray<DA>({l, l + static_cast<Int>(es.size()) - 1}, es); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        DA a, b;
        Ordering want;
    };
    // The first pair that is not EQ settles the result. In {nan, 0.0} against {1.0, -1.0} the NaN
    // already gives GT; in {-0.0, 1.0} against {0.0, 2.0} the zeros tie and 1.0 < 2.0 gives LT. An
    // empty array against {nan} is LT by length alone, with no element compared.
    std::vector<Case> cases = {
        {md(0, {nan}), md(0, {1.0}), GT},        {md(0, {1.0}), md(0, {nan}), GT},
        {md(0, {nan}), md(0, {nan}), GT},        {md(0, {1.0, nan}), md(0, {1.0, 9.0}), GT},
        {md(0, {nan, 0.0}), md(0, {1.0, -1.0}), GT}, {md(0, {0.0}), md(0, {-0.0}), EQ},
        {md(0, {-0.0, 1.0}), md(0, {0.0, 2.0}), LT}, {md(0, {}), md(0, {nan}), LT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cmpUArray(c.a, c.b), c.want) << toUtf8(show(c.a)) << " vs " << toUtf8(show(c.b));
        EXPECT_EQ(cmpIntUArray(c.a, c.b), c.want) << toUtf8(show(c.a)) << " vs " << toUtf8(show(c.b));
        EXPECT_EQ(compare(c.a, c.b), c.want);
        // These two operators ask compare(a, b) in the written order, so they stay each other's
        // negation even with NaN.
        EXPECT_EQ(c.a > c.b, c.want == GT);
        EXPECT_EQ(c.a <= c.b, c.want != GT);
        // < and >= ask the comparison the other way round: with NaN both ways say GT.
        EXPECT_EQ(c.a < c.b, compare(c.b, c.a) == GT);
        // This is the negation of < for the same pair, so exactly one of the two holds, NaN or
        // not.
        EXPECT_EQ(c.a >= c.b, compare(c.b, c.a) != GT);
    }
    {
        // Each array is below the other here, because either order of asking gives GT. Arrays
        // holding NaN therefore have no strict weak ordering, which std::sort and std::map require
        // of their keys.
        DA x = md(0, {nan}), y = md(0, {1.0});
        EXPECT_TRUE(x < y);
        EXPECT_TRUE(y < x);
        EXPECT_FALSE(x >= y);
        EXPECT_TRUE(md(0, {1.0}) < md(0, {2.0}));
        EXPECT_FALSE(md(0, {2.0}) < md(0, {1.0}));
        EXPECT_TRUE(md(0, {2.0}) >= md(0, {2.0}));
    }
    // max and min by compare: a NaN pair ranks the first above the second.
    DA n = md(0, {nan}), one = md(0, {1.0});
    // Addresses are compared because a value check could not succeed: an array holding NaN is
    // unequal even to itself. It also shows that max and min hand back a reference to their
    // argument, not a copy.
    EXPECT_EQ(&max(n, one), &n);
    EXPECT_EQ(&min(n, one), &one);
    // Equality looks at the elements even when both sides are the same object; a shortcut on
    // identity would answer true here.
    EXPECT_FALSE(n == n);
    using P = std::pair<Int, Int>;
    // The arrays agree at (0,0) and meet NaN against 2 at (0,1), so both orders of asking give GT
    // for pair indices too.
    auto p1 = listArray<UArray<P, double>>({{0, 0}, {0, 1}}, {1, nan});
    auto p2 = listArray<UArray<P, double>>({{0, 0}, {0, 1}}, {1, 2});
    EXPECT_EQ(compare(p1, p2), GT);
    EXPECT_EQ(compare(p2, p1), GT);
}

TEST(Instances, Rendering) {
    EXPECT_EQ(show(mk(0, {10, 20, 30})), U"array (0,2) [(0,10),(1,20),(2,30)]");
    EXPECT_EQ(show(mk(-1, {7, -7})), U"array (-1,0) [(-1,7),(0,-7)]");
    String s;
    // Parentheses appear once the precedence exceeds 10, that of function application: 11 adds
    // them and 10 does not. The string is cleared before each reuse so that an expectation sees
    // one rendering only.
    showsPrec(11, mk(0, {1}), s);
    EXPECT_EQ(s, U"(array (0,0) [(0,1)])");
    s.clear();
    showsPrec(10, mk(0, {1}), s);
    EXPECT_EQ(s, U"array (0,0) [(0,1)]");
    s.clear();
    // The empty array still renders its own bounds, (1,0), even though equality ignores them.
    std::vector<IA> two{mk(0, {1}), mk(1, {})};
    showList(two, s);
    EXPECT_EQ(s, U"[array (0,0) [(0,1)],array (1,0) []]");
    // The newline element comes out escaped, as a backslash followed by n, so the rendering stays
    // on one line.
    EXPECT_EQ(show(listArray<UArray<Char, Char>>({U'a', U'b'}, {U'x', U'\n'})), U"array ('a','b') [('a','x'),('b','\\n')]");
    EXPECT_EQ(show(listArray<UArray<Int, bool>>({0, 1}, {true, false})), U"array (0,1) [(0,True),(1,False)]");
    EXPECT_EQ(show(listArray<UArray<Int, double>>({0, 1}, {0.1, -2.5})), U"array (0,1) [(0,0.1),(1,-2.5)]");
    using P = std::pair<Int, Int>;
    // Word8 elements render as numbers, not as characters, and a pair index keeps its own
    // parentheses inside each association.
    EXPECT_EQ(show(listArray<UArray<P, Word8>>({{0, 0}, {0, 1}}, {1, 2})), U"array ((0,0),(0,1)) [((0,0),1),((0,1),2)]");
    EXPECT_EQ(show(listArray<Array<Int, String>>({0, 0}, {String(U"s")})), U"array (0,0) [(0,\"s\")]");
}

TEST(Instances, ReadingRoundTripsAndPrecedence) {
    // Index 1 is not listed and reads back as 0, the unwritten value of an unboxed Int, so the
    // elements are 1, 0, 3.
    auto r = read<IA>(U"array (0,2) [(0,1),(2,3)]");
    EXPECT_EQ(elems(r), (std::vector<Int>{1, 0, 3}));
    // At precedence 11 the text must carry its own parentheses. A failed parse is an empty list of
    // readings, not an exception.
    EXPECT_EQ(readsPrec<IA>(11, U"(array (0,0) [(0,7)])").size(), 1u);
    EXPECT_TRUE(readsPrec<IA>(11, U"array (0,0) [(0,7)]").empty());
    // Spaces between tokens and extra pairs of parentheses are accepted, and negative numbers may
    // stand as bounds, indices and elements.
    EXPECT_EQ(read<IA>(U" ( ( array ( -1 , 0 ) [ ( -1 , 5 ) , ( 0 , -6 ) ] ) ) "), mk(-1, {5, -6}));
    EXPECT_EQ(readMaybe<IA>(U"arr (0,0) []"), std::nullopt);
    EXPECT_EQ(readMaybe<IA>(U"array (0,0) [(0,1)"), std::nullopt);
    // Text that parses but lists an index outside its bounds fails with the index error, not with
    // a parse failure.
    EXPECT_EQ(errorOf([] { read<IA>(U"array (0,1) [(5,1)]"); }), "Ix{Int}.index: Index (5) out of range ((0,1))");
    // readsPrec pairs the value with the text it did not consume, and the space before "tail"
    // stays in that remainder.
    auto rest = readsPrec<IA>(0, U"array (1,0) [] tail");
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].second, U" tail");

    // Bounds are believed as far as the listed elements back them, with 2^20 slots to spare.
    const struct {
        const char32_t* text;
        bool reads;
    } bounded[] = {
        {U"array (0,99999999999) []", false},
        {U"array (0,1048576) []", false},
        {U"array (1,1048576) []", true},
        {U"array (0,1048576) [(7,1)]", true},
        {U"array (0,1048577) [(7,1)]", false},
        {U"array (-9223372036854775807,9223372036854775806) []", false},
    };
    // With 2^20 = 1048576 spare slots, (1,1048576) just fits with no elements, while (0,1048576)
    // needs 1048577 slots and so one listed element. With that one element (0,1048577) is again a
    // slot too large. The last row spans 2^64 - 2 indices, more than Int can count, and it too
    // must end as no reading.
    for (const auto& c : bounded) {
        SCOPED_TRACE(qz::toUtf8(c.text));
        EXPECT_EQ(readMaybe<IA>(c.text).has_value(), c.reads);
    }
    EXPECT_EQ(numElements(read<IA>(U"array (0,1048576) [(7,1)]")), 1048577);
    using I2 = std::pair<Int, Int>;
    // The limit counts slots, not bytes: 100000 * 100000 slots against one listed element are
    // refused even for Bool, which is packed into bits.
    EXPECT_EQ((readMaybe<UArray<I2, bool>>(U"array ((0,0),(99999,99999)) [((0,0),True)]")), std::nullopt);
    EXPECT_EQ((readMaybe<Array<Int, String>>(U"array (5,1000000000005) [(5,\"x\")]")), std::nullopt);

    using P = std::pair<Int, Char>;
    std::vector<UArray<P, double>> samples = {
        listArray<UArray<P, double>>({{0, U'a'}, {1, U'b'}}, {1.5, -0.0, 1e300, 3}),
        listArray<UArray<P, double>>({{1, U'a'}, {0, U'a'}}, std::vector<double>{}),
    };
    for (const auto& a : samples) {
        auto back = read<UArray<P, double>>(show(a));
        // Comparing the text catches what == lets pass: -0.0 equals 0.0, and empty arrays are
        // equal whatever their bounds.
        EXPECT_EQ(show(back), show(a));
        EXPECT_TRUE(back == a);
    }
    auto lists = read<std::vector<IA>>(U"[array (0,0) [(0,1)],array (1,0) []]");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], mk(0, {1}));
    // The associations come in reverse order, and each element is still placed by its index.
    auto boxed = read<Array<Int, String>>(U"array (0,1) [(1,\"b\"),(0,\"a\")]");
    EXPECT_EQ(elems(boxed), (std::vector<String>{U"a", U"b"}));
    for (bool b : {true, false}) {
        auto a = listArray<UArray<bool, bool>>({false, true}, {b, !b});
        EXPECT_TRUE((read<UArray<bool, bool>>(show(a)) == a));
    }
}

}  // namespace instances_test_cpp
