// The containers' Functor, Foldable and Traversable tables: element order, shapes kept by
// traversals, the containers' own folds reached through the tables, and trees too deep to
// recurse over.
#include "Data/Containers/Foldable.hpp"
#include "qz/Exception.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace foldable_test_cpp {

using namespace qz;
namespace M = qz::Data::Map;
namespace S = qz::Data::Set;
namespace IM = qz::Data::IntMap;
namespace Q = qz::Data::Sequence;
namespace T = qz::Data::Tree;

TEST(ContainerClasses, MapsFoldAndMapTheirValuesInKeyOrder) {
    const auto m = M::fromList<Int, std::string>({{3, "c"}, {1, "a"}, {2, "b"}});
    EXPECT_EQ(qz::toList(m), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(foldr([](const std::string& v, std::string acc) { return v + acc; }, std::string("."), m), "abc.");
    EXPECT_EQ(foldl_([](std::string acc, const std::string& v) { return acc + v; }, std::string("."), m), ".abc");
    EXPECT_EQ(foldMap([](const std::string& v) { return v + v; }, m), "aabbcc");
    EXPECT_EQ(length(m), 3);
    EXPECT_TRUE(elem(std::string("b"), m));
    EXPECT_EQ(maximum(m), "c");
    const auto up = fmap([](const std::string& v) { return v.size() + 10; }, m);
    EXPECT_EQ(M::toAscList(up), (std::vector<std::pair<Int, std::size_t>>{{1, 11}, {2, 11}, {3, 11}}));
    const auto im = IM::fromList<std::string>({{-5, "n"}, {7, "p"}});
    EXPECT_EQ(qz::toList(im), (std::vector<std::string>{"n", "p"}));
    EXPECT_EQ(IM::toAscList(fmap([](const std::string& v) { return v + "!"; }, im)),
              (std::vector<std::pair<Int, std::string>>{{-5, "n!"}, {7, "p!"}}));
    EXPECT_EQ(sum(IM::fromList<Int>({{1, 10}, {2, 20}})), 30);
}

TEST(ContainerClasses, TraversalsKeepKeysAndShape) {
    const auto m = M::fromList<Int, Int>({{2, 20}, {1, 10}});
    std::vector<Int> order;
    auto r = traverse([&order](Int v) { order.push_back(v); return std::optional<Int>(v + 1); }, m);
    ASSERT_TRUE(r);
    EXPECT_EQ(M::toAscList(*r), (std::vector<std::pair<Int, Int>>{{1, 11}, {2, 21}}));
    EXPECT_EQ(order, (std::vector<Int>{10, 20}));
    EXPECT_FALSE(traverse([](Int v) { return v == 20 ? std::nullopt : std::optional<Int>(v); }, m));
    auto im = traverse([](Int v) { return std::vector<Int>{v, -v}; }, IM::fromList<Int>({{4, 1}, {5, 2}}));
    ASSERT_EQ(im.size(), 4u);
    EXPECT_EQ(IM::toAscList(im[1]), (std::vector<std::pair<Int, Int>>{{4, 1}, {5, -2}}));
    const auto q = Q::fromList<Int>({3, 1, 2});
    EXPECT_EQ(Q::toList(fmap([](Int x) { return x * 2; }, q)), (std::vector<Int>{6, 2, 4}));
    auto tq = traverse([](Int x) { return std::optional<Int>(-x); }, q);
    ASSERT_TRUE(tq);
    EXPECT_EQ(Q::toList(*tq), (std::vector<Int>{-3, -1, -2}));
    EXPECT_EQ(foldr([](Int x, Int acc) { return x - acc; }, Int{0}, q), 3 - (1 - 2));
}

TEST(ContainerClasses, SetsFoldInAscendingOrder) {
    const auto s = S::fromList<Int>({5, 1, 3, 1});
    EXPECT_EQ(qz::toList(s), (std::vector<Int>{1, 3, 5}));
    EXPECT_EQ(foldr([](Int x, Int acc) { return acc * 10 + x; }, Int{0}, s), 531);
    EXPECT_EQ(minimum(s), 1);
    EXPECT_EQ(maximum(s), 5);
    EXPECT_TRUE(elem(Int{3}, s));
    EXPECT_FALSE(elem(Int{4}, s));
    EXPECT_TRUE(any([](Int x) { return x > 4; }, s));
    for (auto [what, run] : std::vector<std::pair<const char*, void (*)()>>{
             {"maximum: empty structure", [] { (void)maximum(S::Set<Int>()); }},
             {"minimum: empty structure", [] { (void)minimum(S::Set<Int>()); }},
             {"foldr1: empty structure", [] { (void)foldr1([](Int a, Int b) { return a + b; }, M::Map<Int, Int>()); }},
             {"foldl1: empty structure", [] { (void)foldl1([](Int a, Int b) { return a + b; }, Q::Seq<Int>()); }},
         }) {
        SCOPED_TRACE(what);
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const ErrorCall& e) {
            EXPECT_STREQ(e.what(), what);
        }
    }
}

TEST(ContainerClasses, TreesWalkTheirLabelsInPreorder) {
    const auto t = T::Node<Int>(1, {T::Node<Int>(2, {T::Node<Int>(3)}), T::Node<Int>(4)});
    EXPECT_EQ(qz::toList(t), (std::vector<Int>{1, 2, 3, 4}));
    EXPECT_EQ(foldl_([](Int acc, Int x) { return acc * 10 + x; }, Int{0}, t), 1234);
    const auto u = fmap([](Int x) { return std::to_string(x); }, t);
    EXPECT_EQ(u.rootLabel(), "1");
    ASSERT_EQ(u.subForest().size(), 2u);
    EXPECT_EQ(u.subForest()[0].subForest()[0].rootLabel(), "3");
    EXPECT_EQ(u.subForest()[1].rootLabel(), "4");
    auto tr = traverse([](Int x) { return std::optional<Int>(x * 10); }, t);
    ASSERT_TRUE(tr);
    EXPECT_EQ(T::flatten(*tr), (std::vector<Int>{10, 20, 30, 40}));
    EXPECT_EQ(tr->subForest()[0].subForest().size(), 1u);
    EXPECT_EQ(Data::Foldable1::head(t), 1);
    EXPECT_EQ(Data::Foldable1::last(t), 4);
    EXPECT_EQ(Data::Foldable1::foldMap1([](Int x) { return std::to_string(x); }, t), "1234");
}

// A path 200000 nodes deep: mapping, traversing and folding are loops.
TEST(ContainerClasses, DeepTreesNeedNoRecursion) {
    // Under a sanitizer a walk recursing once per level overflows the main thread's stack
    // before 40,000 levels.
    constexpr Int depth = qz_test::deepSize(200'000, 50'000);
    T::Tree<Int> t = T::Node<Int>(depth);
    for (Int i = depth - 1; i >= 1; --i) t = T::Node<Int>(i, {t});
    EXPECT_EQ(sum(t), depth * (depth + 1) / 2);
    const auto u = fmap([](Int x) { return x - 1; }, t);
    EXPECT_EQ(Data::Foldable1::last(u), depth - 1);
    auto tr = traverse([](Int x) { return std::optional<Int>(x); }, t);
    ASSERT_TRUE(tr);
    EXPECT_EQ(length(*tr), depth);
    EXPECT_EQ(foldr([](Int x, Int acc) { return acc > 0 ? acc : x; }, Int{0}, t), depth);
}

} // namespace foldable_test_cpp
