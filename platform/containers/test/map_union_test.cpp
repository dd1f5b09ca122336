// Map's delete, findWithDefault, map, left-biased union and traversal of the values in key
// order; Set's union.
#include "Data/Map.hpp"
#include "Data/Set.hpp"
#include "qz/Functor.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace map_union_test_cpp {

using namespace qz;
namespace M = qz::Data::Map;
namespace S = qz::Data::Set;
using Pairs = std::vector<std::pair<Int, Char>>;

TEST(MapBlock, DeleteAndFindWithDefault) {
    const auto m = M::fromList<Int, Char>({{1, U'a'}, {2, U'b'}, {3, U'c'}});
    struct Case {
        Int key;
        Pairs left;
        Char found;
    } cases[] = {
        {1, {{2, U'b'}, {3, U'c'}}, U'a'},
        {2, {{1, U'a'}, {3, U'c'}}, U'b'},
        {3, {{1, U'a'}, {2, U'b'}}, U'c'},
        {4, {{1, U'a'}, {2, U'b'}, {3, U'c'}}, U'?'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(M::toAscList(M::delete_(c.key, m)), c.left);
        EXPECT_EQ(M::findWithDefault(U'?', c.key, m), c.found);
    }
    EXPECT_EQ(M::size(m), 3); // persistent
    EXPECT_TRUE(M::null(M::delete_(1, M::singleton<Int, Char>(1, U'a'))));
}

TEST(MapBlock, MapVisitsValuesInKeyOrder) {
    const auto m = M::fromList<Int, Char>({{3, U'c'}, {1, U'a'}});
    std::u32string seen;
    const auto n = M::map([&](Char c) { seen.push_back(c); return Int(c) - Int(U'a'); }, m);
    EXPECT_EQ(seen, U"ac");
    EXPECT_EQ(M::toAscList(n), (std::vector<std::pair<Int, Int>>{{1, 0}, {3, 2}}));
}

TEST(MapBlock, UnionIsLeftBiased) {
    const auto a = M::fromList<Int, Char>({{1, U'a'}, {3, U'c'}, {5, U'e'}});
    const auto b = M::fromList<Int, Char>({{2, U'B'}, {3, U'C'}, {6, U'F'}});
    EXPECT_EQ(M::toAscList(M::union_(a, b)), (Pairs{{1, U'a'}, {2, U'B'}, {3, U'c'}, {5, U'e'}, {6, U'F'}}));
    EXPECT_EQ(M::toAscList(M::union_(b, a)), (Pairs{{1, U'a'}, {2, U'B'}, {3, U'C'}, {5, U'e'}, {6, U'F'}}));
    EXPECT_EQ(M::union_(a, M::empty<Int, Char>()), a);
    EXPECT_EQ(M::union_(M::empty<Int, Char>(), b), b);
}

TEST(MapBlock, TraverseValuesRunsInKeyOrderAndStopsOnFailure) {
    const auto m = M::fromList<Int, Int>({{2, 20}, {1, 10}, {3, 30}});
    std::vector<Int> order;
    const auto halve = [&](Int v) -> std::optional<Int> {
        order.push_back(v);
        if (v == 30) return std::nullopt;
        return v / 2;
    };
    EXPECT_EQ(M::traverseValues<MaybeF>(halve, M::delete_(3, m)), (std::optional(M::fromList<Int, Int>({{1, 5}, {2, 10}}))));
    EXPECT_EQ(order, (std::vector<Int>{10, 20}));
    EXPECT_EQ(M::traverseValues<MaybeF>(halve, m), std::nullopt);
    EXPECT_EQ(M::traverseValues<MaybeF>(halve, M::empty<Int, Int>()), (std::optional(M::empty<Int, Int>())));
}

TEST(MapBlock, TraverseValuesInTheListMonad) {
    const auto m = M::fromList<Int, Int>({{2, 20}, {1, 10}});
    const auto all = M::traverseValues<ListF>([](Int v) { return std::vector<Int>{v, -v}; }, m);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1], (M::fromList<Int, Int>({{1, 10}, {2, -20}})));
    EXPECT_EQ(all[2], (M::fromList<Int, Int>({{1, -10}, {2, 20}})));
    // One combination of many keys, built in time linear in their number.
    const Int n = qz_test::deepSize(200000, 20000);
    std::vector<std::pair<Int, Int>> kvs;
    for (Int k = 0; k < n; ++k) kvs.emplace_back(k, k);
    const auto one = M::traverseValues<ListF>([](Int v) { return std::vector<Int>{v + 1}; }, M::fromList<Int, Int>(kvs));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].size(), n);
}

TEST(SetBlock, UnionMergesInOrder) {
    const auto a = S::fromList<Int>({5, 1, 3});
    const auto b = S::fromList<Int>({4, 3, 2});
    EXPECT_EQ(S::toAscList(S::union_(a, b)), (std::vector<Int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(S::union_(a, S::empty<Int>()), a);
    EXPECT_EQ(S::union_(S::empty<Int>(), a), a);
}

} // namespace map_union_test_cpp
