// The hash map's Bifoldable table reaches the map's own key-and-value folds.
#include "Data/HashMap/Bifoldable.hpp"
#include "Data/Monoid.hpp"
#include "fixtures.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bifoldable_test_cpp {

namespace HM = qz::Data::HashMap::Internal;
using qz::Int;

TEST(HashMapClasses, BifoldsThroughTheTableMatchTheMapsOwn) {
    std::vector<std::pair<Int, Int>> kvs;
    for (Int i = 0; i < 200; ++i) kvs.emplace_back(i * 7919, i);
    const auto m = HM::fromList(kvs);
    auto key = [](Int k) { return "k" + std::to_string(k); };
    auto val = [](Int v) { return "v" + std::to_string(v); };
    EXPECT_EQ(qz::bifoldMap(key, val, m), HM::bifoldMap<std::string>(key, val, m));
    // Order-sensitive steps, kept small so they never overflow.
    auto r = [](Int x, Int acc) { return (acc * 3 + x) % 1000003; };
    auto l = [](Int acc, Int x) { return (acc * 5 - x) % 1000003; };
    EXPECT_EQ(qz::bifoldr(r, r, Int{1}, m), HM::bifoldr(r, r, Int{1}, m));
    EXPECT_EQ(qz::bifoldl(l, l, Int{1}, m), HM::bifoldl(l, l, Int{1}, m));
    auto text = [](const std::string& s) { return qz::String(s.begin(), s.end()); };
    std::vector<std::pair<qz::String, qz::String>> named;
    for (Int i = 0; i < 50; ++i) named.emplace_back(text(key(i)), text(val(i)));
    const auto sm = HM::fromList(named);
    qz::String joined;
    for (const auto& [k, v] : HM::toList(sm)) joined += k + v;
    EXPECT_EQ(qz::bifold(sm), joined);
    EXPECT_EQ(HM::bifold(sm), joined);
    // Keys and values alternate in traversal order.
    std::vector<Int> expected;
    for (const auto& [k, v] : HM::toList(m)) {
        expected.push_back(k);
        expected.push_back(v);
    }
    EXPECT_EQ(qz::biList(m), expected);
    EXPECT_EQ(qz::bilength(m), 400);
    EXPECT_TRUE(qz::bielem(Int{199 * 7919}, m));
    EXPECT_EQ(qz::bisum(m), HM::bifoldl([](Int a, Int k) { return a + k; }, [](Int a, Int v) { return a + v; }, Int{0}, m));
    EXPECT_TRUE(qz::binull(HM::HashMap<Int, Int>()));
    EXPECT_THROW(qz::bimaximum(HM::HashMap<Int, Int>()), qz::ErrorCall);
}

TEST(HashMapClasses, BifoldsStopWhereTheRestIsNotNeeded) {
    using qz::Lazy;
    std::vector<std::pair<Int, Int>> kvs;
    for (Int i = 0; i < 500; ++i) kvs.emplace_back(i * 7919, -i);
    const auto m = HM::fromList(kvs);
    const auto order = HM::toList(m).toVector();
    auto past = [](const char* what) -> Int { throw std::runtime_error(std::string("reached ") + what); };
    Int fs = 0, gs = 0;
    // The right fold with steps taking the rest as a Lazy: the first key ends it, or the third
    // pair's value; a plain seed serves as well as a Lazy one.
    auto firstKey = [&](Int k, Lazy<Int>) { return ++fs, k == order[0].first ? k : past("a later key"); };
    auto noValue = [&](Int, Lazy<Int>) { return ++gs, past("a value"); };
    EXPECT_EQ(qz::bifoldr(firstKey, noValue, Lazy<Int>::ready(0), m), order[0].first);
    EXPECT_EQ(qz::bifoldr(firstKey, noValue, Int{0}, m), order[0].first);
    EXPECT_EQ(fs, 2);
    EXPECT_EQ(gs, 0);
    fs = gs = 0;
    auto keys = [&](Int, Lazy<Int> r) { return ++fs, *r; };
    auto thirdValue = [&](Int v, Lazy<Int> r) { return ++gs, v == order[2].second ? v : (v == order[0].second || v == order[1].second) ? *r : past("a later value"); };
    EXPECT_EQ(qz::bifoldr(keys, thirdValue, Lazy<Int>::ready(0), m), order[2].second);
    EXPECT_EQ(fs, 3);
    EXPECT_EQ(gs, 3);
    // Forced throughout, the strict fold's result, also with one step strict and one lazy.
    auto r = [](Int x, Int acc) { return (acc * 3 + x) % 1000003; };
    auto lazyR = [](Int x, Lazy<Int> acc) { return (*acc * 3 + x) % 1000003; };
    const Int strict = qz::bifoldr(r, r, Int{1}, m);
    EXPECT_EQ(qz::bifoldr(lazyR, lazyR, Lazy<Int>::ready(1), m), strict);
    EXPECT_EQ(qz::bifoldr(r, lazyR, Int{1}, m), strict);
    EXPECT_EQ(qz::bifoldr(r, r, Lazy<Int>::ready(1), m), strict);
    EXPECT_EQ(qz::bifoldr(lazyR, lazyR, Lazy<Int>::ready(9), HM::HashMap<Int, Int>()), 9);
    // The deferred rest keeps the map it walks.
    std::optional<Lazy<Int>> kept;
    {
        const auto tmp = HM::fromList(kvs);
        EXPECT_EQ(qz::bifoldr([&](Int k, Lazy<Int> rest) { return kept = rest, k; }, noValue, Lazy<Int>::ready(0), tmp), order[0].first);
    }
    gs = 0;
    EXPECT_THROW((void)kept->force(), std::runtime_error);
    EXPECT_EQ(gs, 1);

    // bifoldMap in a monoid whose parts can absorb the rest: no call past the deciding one.
    using qz::Data::Monoid::Any;
    using qz::Data::Monoid::First;
    fs = gs = 0;
    auto firstOf = [&](Int k) { return ++fs, First<Int>{k == order[0].first ? k : past("a later key")}; };
    auto noFirst = [&](Int) { return ++gs, First<Int>{past("a value")}; };
    EXPECT_EQ(qz::bifoldMap(firstOf, noFirst, m).getFirst, std::optional<Int>(order[0].first));
    EXPECT_EQ(fs, 1);
    EXPECT_EQ(gs, 0);
    fs = gs = 0;
    const Int hit = order[200].second;
    auto noKey = [&](Int) { return ++fs, Any{false}; };
    auto upToHit = [&](Int v) { return ++gs, fs > 201 ? Any{past("a later value") != 0} : Any{v == hit}; };
    EXPECT_TRUE(qz::bifoldMap(noKey, upToHit, m).getAny);
    EXPECT_EQ(fs, 201);
    EXPECT_EQ(gs, 201);
    EXPECT_FALSE(qz::bifoldMap([](Int) { return Any{false}; }, [](Int) { return Any{false}; }, m).getAny);

    // bifold of keys and values that absorb what follows: the first key, nothing combined.
    std::vector<std::pair<kt::Pick, kt::Pick>> picks;
    for (Int i = 0; i < 100; ++i) picks.emplace_back(kt::Pick{i, true}, kt::Pick{-i, true});
    const auto pm = HM::fromList(picks);
    kt::pickAppends() = 0;
    EXPECT_EQ(qz::bifold(pm), HM::toList(pm).toVector()[0].first);
    EXPECT_EQ(kt::pickAppends(), 0);
    // None set: every part is combined, and the unit comes out.
    std::vector<std::pair<kt::Pick, kt::Pick>> unset;
    for (Int i = 0; i < 100; ++i) unset.emplace_back(kt::Pick{i, false}, kt::Pick{-i, false});
    EXPECT_FALSE(qz::bifold(HM::fromList(unset)).set);
    EXPECT_GT(kt::pickAppends(), 100);
}

} // namespace bifoldable_test_cpp
