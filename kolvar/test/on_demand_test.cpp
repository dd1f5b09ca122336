// The list conversions of maps and sets are lists produced on demand: taking a cell walks the
// trie only as far as that cell's pair. The lazy left folds start at the last pair, with the
// fold of the earlier pairs deferred, so a step that ignores its accumulator ends the fold.
#include "Data/HashSet/Internal.hpp"
#include "fixtures.hpp"
#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace on_demand_test_cpp {

namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
using kt::CKey;
using qz::Int;
using qz::Lazy;

// A value that counts its copies: how much of a map a conversion has read.
struct Counted {
    Int v = 0;
    static inline std::atomic<Int> copies{0};
    Counted() = default;
    explicit Counted(Int x) : v(x) {}
    Counted(const Counted& o) : v(o.v) { ++copies; }
    Counted(Counted&& o) noexcept = default;
    Counted& operator=(const Counted& o) {
        v = o.v;
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
    friend bool operator==(const Counted&, const Counted&) = default;
};

} // namespace on_demand_test_cpp

template <>
struct qz::Data::Hashable::Class::HashableInstance<on_demand_test_cpp::Counted> {
    static qz::Int hash(const on_demand_test_cpp::Counted& c) { return c.v * 7919; }
    static qz::Int hashWithSalt(qz::Int s, const on_demand_test_cpp::Counted& c) {
        return static_cast<qz::Int>(
            qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), static_cast<qz::Word>(c.v)));
    }
};

namespace on_demand_test_cpp {

HM::HashMap<Int, Counted> countedMap(Int n) {
    HM::HashMap<Int, Counted> m;
    for (Int i = 0; i < n; ++i) m = HM::insert(i * 7919, Counted(i), m);
    return m;
}
HM::HashMap<Counted, Int> countedKeys(Int n) {
    HM::HashMap<Counted, Int> m;
    for (Int i = 0; i < n; ++i) m = HM::insert(Counted(i), i, m);
    return m;
}
// 200 keys on 7 hashes: collision buckets under branches.
HM::HashMap<CKey, Int> collidingMap() {
    std::vector<std::pair<CKey, Int>> kvs;
    for (Int i = 0; i < 200; ++i) kvs.emplace_back(CKey{i, qz::Word(i % 7)}, i);
    return HM::fromList(kvs);
}
// What iteration visits, in traversal order.
template <class K, class V>
std::vector<std::pair<K, V>> iterated(const HM::HashMap<K, V>& m) {
    std::vector<std::pair<K, V>> out;
    for (const auto& p : m) out.emplace_back(p.key, p.value);
    return out;
}

// ---- the list conversions ---------------------------------------------------------------------

TEST(OnDemandLists, TheFirstCellReadsTheFirstPairOnly) {
    const auto m = countedMap(10000);
    const auto ks = countedKeys(10000);
    const auto s =
        HS::fromList(std::vector<Counted>{Counted(1), Counted(2), Counted(3), Counted(4)});
    const Int firstValue = m.begin()->value.v, firstKey = ks.begin()->key.v,
              firstElem = s.asMap.begin()->key.v;
    struct Case {
        const char* name;
        std::function<Int()> firstOf; // the first cell's element, read through the list
    } cases[] = {
        {"toList",
         [&] {
             auto l = HM::toList(m);
             return (*l.begin()).second.v;
         }},
        {"elems",
         [&] {
             auto l = HM::elems(m);
             return (*l.begin()).v;
         }},
        {"keys",
         [&] {
             auto l = HM::keys(ks);
             return (*l.begin()).v;
         }},
        {"set toList",
         [&] {
             auto l = HS::toList(s);
             return (*l.begin()).v;
         }},
    };
    const Int expected[] = {firstValue, firstValue, firstKey, firstElem};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Counted::copies = 0;
        EXPECT_EQ(cases[i].firstOf(), expected[i]);
        EXPECT_EQ(Counted::copies.load(), 1) << "one pair read for the first cell";
    }
    // Nothing is read before a cell is asked for; each further cell reads one more pair.
    Counted::copies = 0;
    auto l = HM::elems(m);
    EXPECT_EQ(Counted::copies.load(), 0);
    EXPECT_EQ(l.take(5).size(), 5u);
    EXPECT_EQ(Counted::copies.load(), 5 + 5); // five cells, and the five copies take() returns
}

TEST(OnDemandLists, TraversalOrderOfPairsKeysAndValues) {
    // Hashes 1, 32 and 2: the pair of hash 32 (slice 0) comes first.
    HM::HashMap<CKey, Int> m;
    for (Int h : {1, 32, 2}) m = HM::insert(CKey{h, qz::Word(h)}, h * 10, m);
    std::vector<Int> ids;
    for (const auto& [k, v] : HM::toList(m)) ids.push_back(k.id);
    EXPECT_EQ(ids, (std::vector<Int>{32, 1, 2}));
    EXPECT_EQ(HM::elems(m).toVector(), (std::vector<Int>{320, 10, 20}));
    // Colliding keys: insertion order inside the bucket, and the lists agree with iteration.
    const auto c = collidingMap();
    const auto walk = iterated(c);
    EXPECT_EQ(HM::toList(c).toVector(), walk);
    std::vector<CKey> keys;
    std::vector<Int> values;
    for (const auto& [k, v] : walk) keys.push_back(k), values.push_back(v);
    EXPECT_EQ(HM::keys(c).toVector(), keys);
    EXPECT_EQ(HM::elems(c).toVector(), values);
    EXPECT_TRUE(HM::toList(HM::HashMap<Int, Int>()).null());
    EXPECT_TRUE(HS::toList(HS::HashSet<Int>()).null());
    // A set lists its elements once each, in trie order: foldr (:) [] gives the same list.
    const auto s = HS::fromList(std::vector<Int>{5, 1, 5, 33, 2, 1});
    const std::vector<Int> elems = HS::toList(s).toVector();
    EXPECT_EQ(elems,
              HS::foldr([](Int x, std::vector<Int> acc) { return acc.insert(acc.begin(), x), acc; },
                        std::vector<Int>{}, s));
    EXPECT_EQ(elems.size(), 4u);
}

TEST(OnDemandLists, AListOutlivesItsMapAndIsSharedByItsCopies) {
    qz::List<std::pair<CKey, Int>> pairs;
    std::vector<std::pair<CKey, Int>> expected;
    {
        const auto c = collidingMap();
        expected = iterated(c);
        pairs = HM::toList(c);
    }
    const auto copy = pairs;
    const std::vector<std::pair<CKey, Int>> firstThree(expected.begin(), expected.begin() + 3);
    EXPECT_EQ(pairs.take(3), firstThree);
    EXPECT_EQ(copy.toVector(), expected);
    EXPECT_EQ(pairs.toVector(), expected);
}

TEST(OnDemandLists, ALongListIsWalkedAndDroppedInConstantStack) {
    constexpr Int n = qz_test::deepSize(1000000, 200000);
    std::vector<std::pair<Int, Int>> kvs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) kvs[static_cast<std::size_t>(i)] = {i, i};
    auto m = HM::fromList(kvs);
    auto l = HM::elems(m);
    m = HM::HashMap<Int, Int>();
    Int sum = 0, count = 0;
    for (Int v : l) sum += v, ++count;
    EXPECT_EQ(count, n);
    EXPECT_EQ(sum, n * (n - 1) / 2);
}

TEST(OnDemandLists, ThreadsReadingOneListSeeOneWalk) {
    // Cells are computed once whoever asks first; every reader sees the traversal order.
    const auto c = collidingMap();
    const auto expected = HM::keys(c).toVector();
    for (int round = 0; round < 20; ++round) {
        auto l = HM::keys(c);
        std::vector<std::vector<CKey>> seen(4);
        std::vector<std::thread> ts;
        for (auto& out : seen) ts.emplace_back([&l, &out] { out = l.toVector(); });
        for (auto& t : ts) t.join();
        for (const auto& got : seen) EXPECT_EQ(got, expected);
    }
}

TEST(OnDemandLists, TheClassTablesListInTraversalOrder) {
    const auto c = collidingMap();
    EXPECT_EQ(qz::toList(c), HM::elems(c).toVector());
    const auto s = HS::fromList(std::vector<Int>{9, 8, 7, 40, 41});
    EXPECT_EQ(qz::toList(s), HS::toList(s).toVector());
    std::vector<std::pair<CKey, Int>> viaTable =
        qz::IsListInstance<HM::HashMap<CKey, Int>>::toList(c);
    EXPECT_EQ(viaTable, HM::toList(c).toVector());
}

// ---- the lazy left folds ----------------------------------------------------------------------

// Each way of asking for a lazy left fold of values, over maps and sets, as one function of
// (step, seed); `order` is the traversal order.
using Step = std::function<Int(Lazy<Int>, Int)>;
struct Subject {
    const char* name;
    std::function<Int(Step, Int)> fold;
    std::vector<Int> order;
};
std::vector<Subject> subjects() {
    std::vector<std::pair<Int, Int>> kvs;
    for (Int i = 0; i < 1000; ++i) kvs.emplace_back(i * 7919, i);
    const auto m = HM::fromList(kvs);
    const auto c = collidingMap();
    std::vector<Int> xs;
    for (Int i = 0; i < 1000; ++i) xs.push_back(i * 7919);
    const auto s = HS::fromList(xs);
    return {
        {"map foldl, step taking a Lazy",
         [m](Step f, Int z) {
             return HM::foldl([f](Lazy<Int> a, Int v) { return f(a, v); }, z, m);
         },
         HM::elems(m).toVector()},
        {"map foldl, Lazy seed",
         [m](Step f, Int z) {
             return HM::foldl([f](Lazy<Int> a, Int v) { return f(a, v); }, Lazy<Int>::ready(z), m);
         },
         HM::elems(m).toVector()},
        {"map foldlWithKey over buckets",
         [c](Step f, Int z) {
             return HM::foldlWithKey([f](Lazy<Int> a, const CKey&, Int v) { return f(a, v); }, z,
                                     c);
         },
         HM::elems(c).toVector()},
        {"map foldlWithKey, Lazy seed",
         [c](Step f, Int z) {
             return HM::foldlWithKey([f](Lazy<Int> a, const CKey&, Int v) { return f(a, v); },
                                     Lazy<Int>::ready(z), c);
         },
         HM::elems(c).toVector()},
        {"map through qz::foldl",
         [c](Step f, Int z) {
             return qz::foldl([f](Lazy<Int> a, Int v) { return f(a, v); }, z, c);
         },
         HM::elems(c).toVector()},
        {"set foldl",
         [s](Step f, Int z) {
             return HS::foldl([f](Lazy<Int> a, Int x) { return f(a, x); }, z, s);
         },
         HS::toList(s).toVector()},
        {"set through qz::foldl",
         [s](Step f, Int z) {
             return qz::foldl([f](Lazy<Int> a, Int x) { return f(a, x); }, z, s);
         },
         HS::toList(s).toVector()},
    };
}

TEST(LazyLeftFolds, TheLastPairsStepIsTheOnlyOneDemanded) {
    for (const Subject& t : subjects()) {
        SCOPED_TRACE(t.name);
        const Int last = t.order.back();
        // Ignoring the accumulator: one call, for the last pair; a step that fails on any
        // other element is harmless.
        Int calls = 0;
        EXPECT_EQ(t.fold(
                      [&](Lazy<Int>, Int x) {
                          ++calls;
                          if (x != last)
                              throw std::runtime_error("demanded a step before the last");
                          return x;
                      },
                      -1),
                  last);
        EXPECT_EQ(calls, 1);
        // Counting back from the end: the steps from the last down to the target run, no others.
        calls = 0;
        const Int target = t.order.at(t.order.size() - 4);
        EXPECT_EQ(t.fold([&](Lazy<Int> a, Int x) { return ++calls, x == target ? 0 : 1 + *a; }, -1),
                  3);
        EXPECT_EQ(calls, 4);
        // Forcing everything is the plain left fold, seed first.
        Int expected = 77;
        for (Int x : t.order) expected = (expected * 31 + x) % 1000003;
        EXPECT_EQ(t.fold([](Lazy<Int> a, Int x) { return (*a * 31 + x) % 1000003; }, 77), expected);
    }
    // The empty structure gives the seed without a step.
    EXPECT_EQ(HM::foldl([](Lazy<Int>, Int) -> Int { throw std::runtime_error("step"); }, Int{5},
                        HM::HashMap<Int, Int>()),
              5);
    EXPECT_EQ(HS::foldl([](Lazy<Int>, Int) -> Int { throw std::runtime_error("step"); }, Int{6},
                        HS::HashSet<Int>()),
              6);
}

TEST(LazyLeftFolds, TheSeedIsDemandedOnlyThroughTheFirstStep) {
    // A seed that fails: harmless unless the step of the first pair forces its accumulator.
    const auto c = collidingMap();
    const Lazy<Int> failing([]() -> Int { throw std::runtime_error("seed"); });
    EXPECT_EQ(HM::foldl([](Lazy<Int>, Int v) { return v; }, failing, c),
              HM::elems(c).toVector().back());
    EXPECT_THROW((void)HM::foldl([](Lazy<Int> a, Int v) { return *a + v; }, failing, c),
                 std::runtime_error);
}

TEST(LazyLeftFolds, PrependingGivesTheValuesReversed) {
    using L = qz::List<Int>;
    const auto c = collidingMap();
    std::vector<Int> reversed = HM::elems(c).toVector();
    std::reverse(reversed.begin(), reversed.end());
    // The outermost step is the last pair's, so the list is built from its head on demand.
    L viaLazy = HM::foldl(
        [](Lazy<L> acc, Int v) { return L::cons(v, L::defer([acc] { return *acc; })); }, L(), c);
    EXPECT_EQ(viaLazy.take(3), std::vector<Int>(reversed.begin(), reversed.begin() + 3));
    EXPECT_EQ(viaLazy.toVector(), reversed);
    // A step that takes the accumulator's value walks strictly from the first pair: same list.
    EXPECT_EQ(HM::foldl([](std::vector<Int> acc, Int v) { return acc.insert(acc.begin(), v), acc; },
                        std::vector<Int>{}, c),
              reversed);
    // Keys and values in the keyed form, the pair order of the bucket kept.
    std::string keyed = HM::foldlWithKey(
        [](Lazy<std::string> a, const CKey& k, Int v) {
            return *a + std::to_string(k.id) + "=" + std::to_string(v) + ";";
        },
        std::string(), c);
    std::string strict = HM::foldlWithKey_(
        [](std::string a, const CKey& k, Int v) {
            return a + std::to_string(k.id) + "=" + std::to_string(v) + ";";
        },
        std::string(), c);
    EXPECT_EQ(keyed, strict);
}

TEST(LazyLeftFolds, ForcedToTheFirstOfAMillionPairs) {
    // Every step forces the earlier pairs' fold before it adds: a million nested steps.
    constexpr Int n = qz_test::deepSize(1000000, 100000);
    std::vector<Int> xs(static_cast<std::size_t>(n));
    std::vector<std::pair<Int, Int>> kvs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) {
        xs[static_cast<std::size_t>(i)] = i;
        kvs[static_cast<std::size_t>(i)] = {i, i};
    }
    auto add = [](Lazy<Int> a, Int x) { return *a + x; };
    EXPECT_EQ(HM::foldl(add, Int{7}, HM::fromList(kvs)), n * (n - 1) / 2 + 7);
    EXPECT_EQ(HS::foldl(add, Int{7}, HS::fromList(xs)), n * (n - 1) / 2 + 7);
}

} // namespace on_demand_test_cpp
