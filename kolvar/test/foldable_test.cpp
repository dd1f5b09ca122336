// The hash map's and hash set's class tables reach the containers' own folds.
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashSet/Foldable.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Monoid.hpp"
#include "qz/Exception.hpp"
#include "qz/Monoid.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace foldable_test_cpp {

namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
using qz::Int;

// Keys are multiples of 7919 and values run from 0 to 299, so a table that folded over keys
// instead of values would give another sum and maximum.
TEST(HashMapClasses, FoldsThroughTheTablesMatchTheMapsOwn) {
    std::vector<std::pair<Int, Int>> kvs;
    for (Int i = 0; i < 300; ++i) kvs.emplace_back(i * 7919, i);
    const auto m = HM::fromList(kvs);
    // The traversal order comes from the hashes, not from insertion, so the reference order is
    // read from the map rather than written out.
    const std::vector<Int> order = HM::elems(m).toVector();
    EXPECT_EQ(qz::toList(m), order);
    EXPECT_EQ(qz::sum(m), HM::sum(m));
    EXPECT_EQ(qz::length(m), 300);
    // The step depends on the order of the values: from 0, visiting 1 then 2 gives 5, while 2 then
    // 1 gives 7. The remainder keeps acc below 1000003, so acc * 3 + v cannot overflow.
    EXPECT_EQ(qz::foldr([](Int v, Int acc) { return (acc * 3 + v) % 1000003; }, Int{0}, m), HM::foldr([](Int v, Int acc) { return (acc * 3 + v) % 1000003; }, Int{0}, m));
    EXPECT_EQ(qz::foldl_([](Int acc, Int v) { return (acc * 3 + v) % 1000003; }, Int{0}, m), HM::foldl_([](Int acc, Int v) { return (acc * 3 + v) % 1000003; }, Int{0}, m));
    EXPECT_EQ(qz::foldMap([](Int v) { return std::to_string(v); }, m), HM::foldMap<std::string>([](Int v) { return std::to_string(v); }, m));
    EXPECT_TRUE(qz::elem(Int{299}, m));
    EXPECT_EQ(qz::maximum(m), 299);
    // Early stop: the walk ends at the first hit, in traversal order.
    Int seen = 0;
    // The values are distinct, so order[4] is first met on the fifth call; a walk that went on
    // after the hit would count to 300.
    EXPECT_TRUE(qz::any([&seen, &order](Int v) { ++seen; return v == order[4]; }, m));
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(qz::find([](Int v) { return v % 2 == 1; }, m), qz::find([](Int v) { return v % 2 == 1; }, order));
    const auto named = HM::fromList(std::vector<std::pair<Int, std::string>>{{1, "a"}, {2, "b"}});
    EXPECT_EQ(qz::fold(named), HM::fold(named));
    // Which string comes first is left to the hashes; the length checks that both were joined.
    EXPECT_EQ(qz::fold(named).size(), 2u);
    const auto doubled = qz::fmap([](Int v) { return v * 2; }, m);
    // Key 7919 * 3 held 3, so finding 6 there shows that the value changed and the key did not.
    EXPECT_EQ(HM::lookup(Int{7919 * 3}, doubled), std::optional<Int>(6));
}

TEST(HashMapClasses, TraverseRunsInTraversalOrderAndKeepsTheKeys) {
    const auto m = HM::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}, {3, 30}});
    const std::vector<Int> order = HM::elems(m).toVector();
    std::vector<Int> seen;
    // The callback's return type selects optional as the applicative, and the log of its arguments
    // records the order in which the effects ran.
    auto t = qz::traverse([&seen](Int v) { seen.push_back(v); return std::optional<Int>(v + 1); }, m);
    ASSERT_TRUE(t);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(HM::lookup(Int{2}, *t), std::optional<Int>(21));
    // A single nullopt, at value 20, makes the whole result empty; no partly built map comes back.
    EXPECT_FALSE(qz::traverse([](Int v) { return v == 20 ? std::nullopt : std::optional<Int>(v); }, m));
    // An applicative given only by its tables (Const over a monoid) stands in for a tag.
    using K = qz::Partial<qz::Data::Functor::Const::ConstF, std::string>;
    // Const carries the string and no Int, so the result is the joined text and not a map. Values
    // met as 10, 20, 30 would give "10,20,30,".
    auto k = qz::traverse<K>([](Int v) { return qz::Data::Functor::Const::Const<std::string, Int>{std::to_string(v) + ","}; }, m);
    std::string want;
    for (Int v : order) want += std::to_string(v) + ",";
    EXPECT_EQ(k.getConst, want);
}

TEST(HashMapClasses, EmptyStructureErrorsAreTheClassTexts) {
    const HM::HashMap<Int, Int> none;
    const HS::HashSet<Int> noSet;
    struct Case {
        const char* message;
        // A plain function pointer suffices because the lambdas below capture nothing; each takes
        // both containers and uses one of them.
        void (*run)(const HM::HashMap<Int, Int>&, const HS::HashSet<Int>&);
    };
    for (const Case& c : std::vector<Case>{
             {"foldr1: empty structure", [](const auto& m, const auto&) { (void)qz::foldr1([](Int a, Int b) { return a + b; }, m); }},
             {"foldl1: empty structure", [](const auto& m, const auto&) { (void)qz::foldl1([](Int a, Int b) { return a + b; }, m); }},
             {"maximum: empty structure", [](const auto& m, const auto&) { (void)qz::maximum(m); }},
             {"minimum: empty structure", [](const auto&, const auto& s) { (void)qz::minimum(s); }},
             {"foldr1: empty structure", [](const auto&, const auto& s) { (void)qz::foldr1([](Int a, Int b) { return a + b; }, s); }},
         }) {
        SCOPED_TRACE(c.message);
        try {
            c.run(none, noSet);
            // Reached only when the call returns normally. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const qz::ErrorCall& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The repeated 3 is stored once: the length is 3 and the sum 5 + 3 + 9 = 17, not 4 and 20.
TEST(HashSetClasses, FoldsThroughTheTablesMatchTheSetsOwn) {
    const auto s = HS::fromList(std::vector<Int>{5, 3, 9, 3});
    EXPECT_EQ(qz::toList(s), HS::toList(s).toVector());
    EXPECT_EQ(qz::length(s), 3);
    EXPECT_EQ(qz::sum(s), 17);
    EXPECT_TRUE(qz::elem(Int{9}, s));
    EXPECT_EQ(qz::minimum(s), 3);
    EXPECT_TRUE(qz::all([](Int x) { return x % 2 == 1; }, s));
}

TEST(HashClasses, FoldMapAndFoldCombineThroughTheMonoidTable) {
    using qz::Data::Monoid::Any;
    using qz::Data::Monoid::First;
    using qz::Data::Monoid::Sum;
    std::vector<std::pair<Int, Int>> kvs;
    std::vector<Int> xs;
    for (Int i = 0; i < 300; ++i) {
        kvs.emplace_back(i * 7919, i + 1);
        xs.push_back(i * 7919);
    }
    const auto m = HM::fromList(kvs);
    const auto s = HS::fromList(xs);
    const HM::HashMap<Int, Int> noMap;
    const HS::HashSet<Int> noSet;
    // Expected first, middle and last hits below are taken by position from these two vectors, so
    // the test does not depend on particular hash values.
    const std::vector<Int> mo = HM::elems(m).toVector(), so = HS::toList(s).toVector();
    // Each fold over the map's values and over the set's elements, and what it should give.
    EXPECT_EQ(qz::foldMap<Sum<Int>>([](Int v) { return Sum<Int>{v}; }, m).getSum, 300 * 301 / 2);
    EXPECT_EQ(qz::foldMap([](Int x) { return Sum<Int>{x}; }, s).getSum, 7919 * 299 * 300 / 2);
    EXPECT_EQ(qz::foldMap([](Int v) { return Sum<Int>{v}; }, noMap).getSum, 0);
    EXPECT_EQ(qz::foldMap([](Int v) { return First<Int>{v}; }, m).getFirst, std::optional<Int>(mo[0]));
    EXPECT_EQ(qz::foldMap([](Int x) { return First<Int>{x}; }, s).getFirst, std::optional<Int>(so[0]));
    EXPECT_EQ(qz::foldMap([](Int x) { return First<Int>{x}; }, noSet).getFirst, std::nullopt);
    EXPECT_TRUE(qz::foldMap([&](Int v) { return Any{v == mo[120]}; }, m).getAny);
    EXPECT_FALSE(qz::foldMap([](Int v) { return Any{v < 0}; }, m).getAny);
    // The hit is the last element, so the walk has to reach the end before the answer becomes
    // true.
    EXPECT_TRUE(qz::foldMap([&](Int x) { return Any{x == so.back()}; }, s).getAny);
    EXPECT_FALSE(qz::foldMap([](Int x) { return Any{x == 1}; }, noSet).getAny);
    // A part that absorbs the rest ends the walk: the function is not called past it.
    Int calls = 0;
    EXPECT_EQ(qz::foldMap([&](Int v) { return ++calls, First<Int>{v}; }, m).getFirst, std::optional<Int>(mo[0]));
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_TRUE(qz::foldMap([&](Int x) { return ++calls, Any{x == so[40]}; }, s).getAny);
    // Index 40 is the 41st element visited: 40 misses and then the hit.
    EXPECT_EQ(calls, 41);
    // fold: the values are the monoid's own.
    const auto sums = qz::fmap([](Int v) { return Sum<Int>{v}; }, m);
    const auto firsts = qz::fmap([](Int v) { return First<Int>{v}; }, m);
    const auto anys = qz::fmap([&](Int v) { return Any{v == mo[7]}; }, m);
    EXPECT_EQ(qz::fold(sums).getSum, 300 * 301 / 2);
    EXPECT_EQ(qz::fold(firsts).getFirst, std::optional<Int>(mo[0]));
    EXPECT_TRUE(qz::fold(anys).getAny);
    EXPECT_EQ(qz::fold(HM::HashMap<Int, First<Int>>()).getFirst, std::nullopt);
    // The words come out in hash order, so the expected text is joined from the set's own list and
    // not from the order written here.
    const auto words = HS::fromList(std::vector<qz::String>{U"ab", U"c", U"de"});
    qz::String joined;
    for (const qz::String& w : HS::toList(words)) joined += w;
    EXPECT_EQ(qz::fold(words), joined);
}

} // namespace foldable_test_cpp
