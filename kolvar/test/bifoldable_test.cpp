// The hash map's Bifoldable table reaches the map's own key-and-value folds.
#include "Data/HashMap/Bifoldable.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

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

} // namespace bifoldable_test_cpp
