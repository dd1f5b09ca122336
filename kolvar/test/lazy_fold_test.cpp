// The right folds of the hash map and set are lazy in their accumulator: a step that does not
// force the rest ends the fold, and forcing all of it gives the strict fold's result.
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashSet/Foldable.hpp"
#include "fixtures.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lazy_fold_test_cpp {

namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
using kt::CKey;
using qz::Int;
using qz::Lazy;

// 1,000 values, and 200 keys on 7 hashes (collision nodes under branches).
HM::HashMap<Int, Int> bigMap() {
    std::vector<std::pair<Int, Int>> kvs;
    for (Int i = 0; i < 1000; ++i) kvs.emplace_back(i * 7919, i);
    return HM::fromList(kvs);
}
HM::HashMap<CKey, Int> collidingMap() {
    std::vector<std::pair<CKey, Int>> kvs;
    for (Int i = 0; i < 200; ++i) kvs.emplace_back(CKey{i, qz::Word(i % 7)}, i);
    return HM::fromList(kvs);
}
HS::HashSet<Int> bigSet() {
    std::vector<Int> xs;
    for (Int i = 0; i < 1000; ++i) xs.push_back(i * 7919);
    return HS::fromList(xs);
}

// Each way of asking for a lazy right fold of values, over a map and over a set, as one
// function of (step, seed); `order` is the traversal order.
struct Subject {
    const char* name;
    std::function<Int(std::function<Int(Int, Lazy<Int>)>, Int)> fold;
    std::vector<Int> order;
};
std::vector<Subject> subjects() {
    const auto m = bigMap();
    const auto c = collidingMap();
    const auto s = bigSet();
    using Step = std::function<Int(Int, Lazy<Int>)>;
    return {
        {"map foldr, Lazy seed", [m](Step f, Int z) { return HM::foldr([f](Int v, Lazy<Int> r) { return f(v, r); }, Lazy<Int>::ready(z), m); },
         HM::elems(m).toVector()},
        {"map foldr, step taking a Lazy", [m](Step f, Int z) { return HM::foldr([f](Int v, Lazy<Int> r) { return f(v, r); }, z, m); },
         HM::elems(m).toVector()},
        {"map foldrWithKey", [c](Step f, Int z) {
             return HM::foldrWithKey([f](const CKey&, Int v, Lazy<Int> r) { return f(v, r); }, Lazy<Int>::ready(z), c);
         },
         HM::elems(c).toVector()},
        {"map through qz::foldr", [c](Step f, Int z) { return qz::foldr([f](Int v, Lazy<Int> r) { return f(v, r); }, Lazy<Int>::ready(z), c); },
         HM::elems(c).toVector()},
        {"set foldr, Lazy seed", [s](Step f, Int z) { return HS::foldr([f](Int x, Lazy<Int> r) { return f(x, r); }, Lazy<Int>::ready(z), s); },
         HS::toList(s).toVector()},
        {"set foldr, step taking a Lazy", [s](Step f, Int z) { return HS::foldr([f](Int x, Lazy<Int> r) { return f(x, r); }, z, s); },
         HS::toList(s).toVector()},
        {"set through qz::foldr", [s](Step f, Int z) { return qz::foldr([f](Int x, Lazy<Int> r) { return f(x, r); }, Lazy<Int>::ready(z), s); },
         HS::toList(s).toVector()},
    };
}

TEST(LazyRightFolds, StopWhereTheStepDoesNotForceTheRest) {
    for (const Subject& t : subjects()) {
        SCOPED_TRACE(t.name);
        const Int first = t.order.at(0);
        // Ignoring the rest: one call, and a step that fails on any other element is harmless.
        Int calls = 0;
        EXPECT_EQ(t.fold(
                      [&](Int x, Lazy<Int>) {
                          ++calls;
                          if (x != first) throw std::runtime_error("visited past the first element");
                          return x;
                      },
                      -1),
                  first);
        EXPECT_EQ(calls, 1);
        // The position of an element: the steps up to it run, none after.
        calls = 0;
        const Int target = t.order.at(3);
        EXPECT_EQ(t.fold([&](Int x, Lazy<Int> r) { return ++calls, x == target ? 0 : 1 + *r; }, -1), 3);
        EXPECT_EQ(calls, 4);
        // Forcing everything is the plain right fold, seed last.
        Int expected = 77;
        for (std::size_t i = t.order.size(); i-- > 0;) expected = (expected * 31 + t.order[i]) % 1000003;
        EXPECT_EQ(t.fold([](Int x, Lazy<Int> r) { return (*r * 31 + x) % 1000003; }, 77), expected);
    }
}

TEST(LazyRightFolds, ForcedToTheEndOfAMillionElements) {
    // Every step forces the rest before it adds: a million nested steps, over the values of a
    // map and the elements of a set.
    constexpr Int n = qz_test::deepSize(1000000, 100000);
    std::vector<Int> xs(static_cast<std::size_t>(n));
    std::vector<std::pair<Int, Int>> kvs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) {
        xs[static_cast<std::size_t>(i)] = i;
        kvs[static_cast<std::size_t>(i)] = {i, i};
    }
    auto add = [](Int x, Lazy<Int> r) { return x + *r; };
    EXPECT_EQ(qz::foldr(add, Lazy<Int>::ready(7), HM::fromList(kvs)), n * (n - 1) / 2 + 7);
    EXPECT_EQ(qz::foldr(add, Lazy<Int>::ready(7), HS::fromList(xs)), n * (n - 1) / 2 + 7);
}

TEST(LazyRightFolds, PlainStepsKeepTheStrictWalk) {
    // A step that takes the accumulator's value runs from the last element, as before.
    const auto s = bigSet();
    std::vector<Int> seen;
    HS::foldr([&](Int x, Int acc) { return seen.push_back(x), acc + 1; }, Int{0}, s);
    std::vector<Int> order = HS::toList(s).toVector();
    EXPECT_EQ(seen, std::vector<Int>(order.rbegin(), order.rend()));
    EXPECT_EQ(HM::foldr([](Int v, Int acc) { return acc - v; }, Int{0}, bigMap()), -499500);
}

TEST(LazyRightFolds, TheRestOutlivesTheStructure) {
    // A lazy list built by the fold walks the trie after the map itself is gone.
    using List = qz::List<Int>;
    List xs;
    std::vector<Int> order;
    {
        const auto m = collidingMap();
        order = HM::elems(m).toVector();
        xs = HM::foldr([](Int v, Lazy<List> rest) { return List::cons(v, List::defer([rest] { return *rest; })); },
                       Lazy<List>::ready(List()), m);
    }
    EXPECT_EQ(xs.take(5), std::vector<Int>(order.begin(), order.begin() + 5));
    EXPECT_EQ(xs.toVector(), order);
}

TEST(LazyRightFolds, Foldr1) {
    const auto m = bigMap();
    const auto s = bigSet();
    const std::vector<Int> mo = HM::elems(m).toVector(), so = HS::toList(s).toVector();
    Int calls = 0;
    auto firstOnly = [&calls](Int first) {
        return [&calls, first](Int x, Lazy<Int>) {
            ++calls;
            if (x != first) throw std::runtime_error("visited past the first element");
            return x;
        };
    };
    EXPECT_EQ(HM::foldr1(firstOnly(mo[0]), m), mo[0]);
    EXPECT_EQ(HS::foldr1(firstOnly(so[0]), s), so[0]);
    EXPECT_EQ(qz::foldr1(firstOnly(mo[0]), m), mo[0]);
    EXPECT_EQ(qz::foldr1(firstOnly(so[0]), s), so[0]);
    EXPECT_EQ(calls, 4);
    // Forced throughout: x1 - (x2 - (... - xn)), the last element standing for itself.
    const auto c = collidingMap();
    const std::vector<Int> co = HM::elems(c).toVector();
    Int expected = co.back();
    for (std::size_t i = co.size() - 1; i-- > 0;) expected = co[i] - expected;
    EXPECT_EQ(HM::foldr1([](Int x, Lazy<Int> r) { return x - *r; }, c), expected);
    EXPECT_EQ(HM::foldr1([](Int x, Int r) { return x - r; }, c), expected);
    // One element: f is not called; none: the class's message.
    calls = 0;
    EXPECT_EQ(HS::foldr1([&](Int x, Lazy<Int>) { return ++calls, x; }, HS::singleton(Int{42})), 42);
    EXPECT_EQ(calls, 0);
    try {
        (void)HS::foldr1([](Int x, Lazy<Int>) { return x; }, HS::HashSet<Int>());
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(std::string(e.what()), "foldr1: empty structure");
    }
}

} // namespace lazy_fold_test_cpp
