// The ordered containers: construction, queries, folds in order, comparison and rendering.
#include "Data/IntMap.hpp"
#include "Data/IntSet.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"
#include "Data/Set.hpp"
#include "Data/Tree.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <concepts>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace containers_test_cpp {

using namespace qz;
namespace M = qz::Data::Map;
namespace S = qz::Data::Set;
namespace IM = qz::Data::IntMap;
namespace IS = qz::Data::IntSet;
namespace Q = qz::Data::Sequence;
namespace T = qz::Data::Tree;

TEST(Map, ConstructionKeepsTheLastValueOfAKey) {
    const auto m = M::fromList<Int, Char>({{3, U'c'}, {1, U'a'}, {3, U'C'}, {2, U'b'}});
    EXPECT_EQ(M::toAscList(m), (std::vector<std::pair<Int, Char>>{{1, U'a'}, {2, U'b'}, {3, U'C'}}));
    EXPECT_EQ(M::size(m), 3);
    const auto a = M::fromAscList<Int, Char>({{1, U'a'}, {1, U'x'}, {2, U'b'}});
    EXPECT_EQ(M::toList(a), (std::vector<std::pair<Int, Char>>{{1, U'x'}, {2, U'b'}}));
    EXPECT_EQ((M::fromDistinctAscList<Int, Char>({{1, U'x'}, {2, U'b'}})), a);
    EXPECT_TRUE(M::null(M::fromList<Int, Char>({})));
}

TEST(Map, QueriesAndPersistentInsert) {
    const auto m = M::fromList<Int, Char>({{1, U'a'}, {5, U'e'}});
    EXPECT_EQ(M::lookup(5, m), std::optional<Char>(U'e'));
    EXPECT_EQ(M::lookup(4, m), std::nullopt);
    EXPECT_TRUE(M::member(1, m));
    EXPECT_FALSE(M::member(0, m));
    const auto m2 = M::insert(3, Char(U'c'), m);
    const auto m3 = M::insert(5, Char(U'E'), m2);
    EXPECT_EQ(M::keys(m3), (std::vector<Int>{1, 3, 5}));
    EXPECT_EQ(M::elems(m3), (std::vector<Char>{U'a', U'c', U'E'}));
    EXPECT_EQ(M::size(m), 2); // the original is untouched
    EXPECT_EQ(M::lookup(5, m), std::optional<Char>(U'e'));
    EXPECT_EQ((M::insert(0, Char(U'z'), M::Map<Int, Char>{})), (M::singleton<Int, Char>(0, U'z')));
}

TEST(Map, FoldsRunInKeyOrder) {
    const auto m = M::fromList<Int, Char>({{2, U'b'}, {1, U'a'}, {3, U'c'}});
    auto r = M::foldrWithKey([](Int k, Char v, std::u32string z) { return std::to_string(k).size() ? std::u32string(1, v) + z : z; },
                             std::u32string(), m);
    EXPECT_EQ(r, U"abc");
    auto l = M::foldlWithKey([](Int z, Int k, Char) { return z * 10 + k; }, Int(0), m);
    EXPECT_EQ(l, 123);
    EXPECT_EQ(M::foldr([](Char v, std::u32string z) { return z + v; }, std::u32string(), m), U"cba");
    EXPECT_EQ(M::foldl([](std::u32string z, Char v) { return z + v; }, std::u32string(), m), U"abc");
}

TEST(Map, EqualityOrderAndRendering) {
    const auto a = M::fromList<Int, Char>({{1, U'a'}});
    const auto b = M::fromList<Int, Char>({{1, U'b'}});
    const auto ab = M::fromList<Int, Char>({{1, U'a'}, {2, U'b'}});
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a < ab);
    EXPECT_TRUE((M::Map<Int, Char>{} < a));
    EXPECT_NE(a, b);
    EXPECT_EQ(show(ab), U"fromList [(1,'a'),(2,'b')]");
    EXPECT_EQ(show(M::Map<Int, Char>()), U"fromList []");
    String out;
    showsPrec(11, a, out);
    EXPECT_EQ(out, U"(fromList [(1,'a')])");
}

TEST(Set, ConstructionQueriesAndRendering) {
    const auto s = S::fromList<Int>({3, 1, 2, 3});
    EXPECT_EQ(S::toAscList(s), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(S::size(s), 3);
    EXPECT_TRUE(S::member(2, s));
    EXPECT_FALSE(S::member(4, s));
    EXPECT_EQ(S::toList(S::insert(0, s)), (std::vector<Int>{0, 1, 2, 3}));
    EXPECT_EQ(S::insert(2, s), s);
    EXPECT_EQ(S::fromAscList<Int>({1, 1, 2}), S::fromDistinctAscList<Int>({1, 2}));
    EXPECT_EQ(S::foldr([](Int x, Int z) { return z * 10 + x; }, Int(0), s), 321);
    EXPECT_EQ(show(s), U"fromList [1,2,3]");
    EXPECT_EQ(show(S::fromList<Char>({U'b', U'a'})), U"fromList \"ab\"");
    EXPECT_TRUE(S::fromList<Int>({1, 2}) < S::fromList<Int>({1, 3}));
}

TEST(IntContainers, SignedOrder) {
    const auto m = IM::fromList<Char>({{3, U'c'}, {-5, U'a'}, {0, U'b'}});
    EXPECT_EQ(IM::keys(m), (std::vector<Int>{-5, 0, 3}));
    EXPECT_EQ(IM::lookup(-5, m), std::optional<Char>(U'a'));
    EXPECT_EQ(IM::size(IM::insert(-5, Char(U'z'), m)), 3);
    EXPECT_EQ(show(m), U"fromList [(-5,'a'),(0,'b'),(3,'c')]");
    const auto s = IS::fromList({1, -1, 1, INT64_MIN});
    EXPECT_EQ(IS::toAscList(s), (std::vector<Int>{INT64_MIN, -1, 1}));
    EXPECT_TRUE(IS::member(-1, s));
    EXPECT_EQ(show(IS::fromList({2, -1})), U"fromList [-1,2]");
}

TEST(Seq, OrderIndexingAndRendering) {
    const auto q = Q::snoc(Q::cons(Int(0), Q::fromList<Int>({1, 2})), Int(3));
    EXPECT_EQ(Q::toList(q), (std::vector<Int>{0, 1, 2, 3}));
    EXPECT_EQ(Q::length(q), 4);
    EXPECT_EQ(Q::index(q, 2), 2);
    EXPECT_EQ(Q::lookup(4, q), std::nullopt);
    EXPECT_EQ(Q::lookup(-1, q), std::nullopt);
    try {
        (void)Q::index(q, 4);
        ADD_FAILURE() << "no error";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "index out of bounds in call to: Data.Sequence.index 4");
    }
    EXPECT_EQ(Q::toList(Q::append(q, Q::singleton(Int(9)))), (std::vector<Int>{0, 1, 2, 3, 9}));
    EXPECT_EQ(Q::foldl([](Int z, Int x) { return z * 10 + x; }, Int(0), q), 123);
    EXPECT_EQ(show(q), U"fromList [0,1,2,3]");
    EXPECT_TRUE(Q::fromList<Int>({1}) < Q::fromList<Int>({1, 0}));
}

TEST(Tree, RecordRenderingAndComparison) {
    const auto t = T::Node<Int>(1, {T::Node<Int>(2), T::Node<Int>(-3)});
    EXPECT_EQ(show(t), U"Node {rootLabel = 1, subForest = [Node {rootLabel = 2, subForest = []},"
                       U"Node {rootLabel = -3, subForest = []}]}");
    String out;
    showsPrec(11, T::Node<Int>(0), out);
    EXPECT_EQ(out, U"(Node {rootLabel = 0, subForest = []})");
    EXPECT_EQ(T::flatten(t), (std::vector<Int>{1, 2, -3}));
    EXPECT_EQ(t, T::Node<Int>(1, {T::Node<Int>(2), T::Node<Int>(-3)}));
    EXPECT_NE(t, T::Node<Int>(1, {T::Node<Int>(2)}));
    EXPECT_TRUE(T::Node<Int>(1, {T::Node<Int>(2)}) < t);                   // shorter forest first
    EXPECT_TRUE(T::Node<Int>(1, {T::Node<Int>(2), T::Node<Int>(-4)}) < t); // then by labels
    EXPECT_TRUE(t < T::Node<Int>(2));                                      // the root label first
}

TEST(Tree, LabelsWithoutComparisons) {
    // Deferred values and functions have neither equality nor an order; a tree of them is still
    // a tree, it only has no comparisons of its own.
    static_assert(!std::equality_comparable<T::Tree<Lazy<Int>>> && !std::three_way_comparable<T::Tree<Lazy<Int>>>);
    static_assert(!std::equality_comparable<T::Tree<std::function<Int(Int)>>>);
    static_assert(std::three_way_comparable<T::Tree<Int>, std::strong_ordering>);
    static_assert(std::three_way_comparable<T::Tree<double>, std::partial_ordering>);
    const T::Tree<Lazy<Int>> deferred = T::Node(Lazy<Int>([] { return Int(1); }), {T::Node(Lazy<Int>::ready(2))});
    T::Tree<Lazy<Int>> copy = deferred;
    EXPECT_TRUE(copy.sameNode(deferred));
    Int sum = 0;
    for (const Lazy<Int>& x : T::flatten(copy)) sum += *x;
    EXPECT_EQ(sum, 3);
    const T::Tree<std::function<Int(Int)>> fs(
        [](Int x) { return x + 1; }, {T::Tree<std::function<Int(Int)>>([](Int x) { return x * 10; })});
    EXPECT_EQ(fs.rootLabel()(4), 5);
    EXPECT_EQ(fs.subForest()[0].rootLabel()(4), 40);
    // NaN labels stay unordered.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(T::Node(nan) <=> T::Node(1.0), std::partial_ordering::unordered);
    EXPECT_EQ(T::Node(1.0, {T::Node(nan)}) <=> T::Node(1.0, {T::Node(2.0)}), std::partial_ordering::unordered);
}

TEST(Tree, DeepTreesWithoutDeepRecursion) {
    // Under a sanitizer a walk recursing once per level overflows the main thread's stack
    // before 40,000 levels.
    const int depth = static_cast<int>(qz_test::deepSize(100'000, 50'000));
    auto chain = [&](Int bottom) {
        T::Tree<Int> t = T::Node<Int>(bottom);
        for (int i = 1; i <= depth; ++i) t = T::Node<Int>(Int(i), {t});
        return t;
    };
    const auto a = chain(0);
    const auto b = chain(0);
    const auto c = chain(1);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a < c);
    EXPECT_EQ(T::flatten(a).size(), std::size_t(depth) + 1);
    EXPECT_GT(show(a).size(), std::size_t(depth));
}

}  // namespace containers_test_cpp
