#include "Control/Vesk.hpp"
#include "helpers.hpp"

#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace vesk_test_cpp {

using namespace qz;
using namespace qz::Control::Vesk;
using Orvik::Num::Integer::Integer;
using VUnit = qz::Control::Vesk::Unit;

namespace {

using vesk_test::failure;
using vesk_test::Log;

} // namespace

TEST(Rnf, ReferencesPointersAndFunctionsAreNotLookedInto) {
    Log log;
    IORef<Lazy<int>> ref(log.bad(1));
    MVar<Lazy<int>> mv(log.bad(2));
    std::function<int()> fn = []() -> int { throw std::runtime_error("body"); };
    Lazy<int> target = log.bad(3);
    const Lazy<int>* ptr = &target;
    rnf(ref);
    rnf(mv);
    rnf(fn);
    rnf(ptr);
    rnf(Integer(5));
    rnf(std::string("text"));
    liftRnf([](const Lazy<int>& x) { (void)x.force(); }, ref); // the element function is ignored too
    EXPECT_TRUE(log.order.empty());
}

TEST(Rnf, WeakHeadAndNormalForm) {
    Log log;
    // rwhnf of a pair whose two components both fail returns.
    std::pair<Lazy<int>, Lazy<int>> p{log.bad(1), log.bad(2)};
    rwhnf(p);
    EXPECT_TRUE(log.order.empty());

    // A deferred value holding another: rwhnf forces the outer one only, rnf both.
    Lazy<int> inner = log.ok(3);
    Lazy<Lazy<int>> outer([&] {
        log.order.push_back(4);
        return inner;
    });
    rwhnf(outer);
    EXPECT_EQ(log.order, (std::vector<int>{4}));
    EXPECT_FALSE(inner.isEvaluated());
    rnf(outer);
    EXPECT_EQ(log.order, (std::vector<int>{4, 3}));
}

TEST(Rnf, ComponentsInOrderUpToTheFirstFailure) {
    struct Case {
        const char* name;
        std::function<void(Log&)> run;
        std::vector<int> evaluated;
        std::string failure;
    };
    std::vector<Case> cases = {
        {"pair, first fails", [](Log& l) { rnf(std::pair{l.bad(1), l.ok(2)}); }, {1}, "component 1"},
        {"pair, second fails", [](Log& l) { rnf(std::pair{l.ok(1), l.bad(2)}); }, {1, 2}, "component 2"},
        {"triple, middle fails", [](Log& l) { rnf(std::tuple{l.ok(1), l.bad(2), l.ok(3)}); }, {1, 2}, "component 2"},
        {"vector, fourth fails",
         [](Log& l) { rnf(std::vector<Lazy<int>>{l.ok(0), l.ok(1), l.ok(2), l.bad(3), l.ok(4)}); },
         {0, 1, 2, 3},
         "component 3"},
        {"optional", [](Log& l) { rnf(std::optional<Lazy<int>>(l.bad(7))); }, {7}, "component 7"},
        {"non-empty list, head first", [](Log& l) { rnf(NonEmpty<Lazy<int>>{l.ok(1), {l.ok(2), l.bad(3), l.ok(4)}}); }, {1, 2, 3}, "component 3"},
        {"empty optional", [](Log&) { rnf(std::optional<Lazy<int>>()); }, {}, "no failure"},
        {"Left uses only the left reduction",
         [](Log& l) {
             Either<Lazy<int>, Lazy<int>> e = Left{l.ok(1)};
             liftRnf2(rnfFn, [](const Lazy<int>&) { throw std::logic_error("right used"); }, e);
         },
         {1},
         "no failure"},
        {"Right", [](Log& l) { rnf(Either<Lazy<int>, Lazy<int>>(Right{l.bad(2)})); }, {2}, "component 2"},
        {"nine-tuple",
         [](Log& l) {
             rnf(std::tuple{l.ok(1), l.ok(2), l.ok(3), l.ok(4), l.ok(5), l.ok(6), l.ok(7), l.ok(8), l.bad(9)});
         },
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         "component 9"},
    };
    for (const Case& c : cases) {
        Log log;
        EXPECT_EQ(failure([&] { c.run(log); }), c.failure) << c.name;
        EXPECT_EQ(log.order, c.evaluated) << c.name;
    }
}

TEST(Rnf, LiftedFormsWalkLikeRnf) {
    // rnf1 and rnf2 on a pair: same result and same order as rnf.
    for (int form = 0; form < 3; ++form) {
        Log log;
        std::pair<Lazy<int>, Lazy<int>> p{log.ok(1), log.bad(2)};
        std::string f = failure([&] {
            if (form == 0) rnf(p);
            else if (form == 1) rnf1(p);
            else rnf2(p);
        });
        EXPECT_EQ(f, "component 2") << form;
        EXPECT_EQ(log.order, (std::vector<int>{1, 2})) << form;
    }
    // liftRnf of a tuple: the leading components by their rnf, the last by the function.
    Log log;
    std::vector<int> seen;
    liftRnf([&](const int& x) { seen.push_back(x * 10); }, std::tuple<Lazy<int>, int>{log.ok(1), 5});
    EXPECT_EQ(log.order, (std::vector<int>{1}));
    EXPECT_EQ(seen, (std::vector<int>{50}));
    liftRnf2([&](const int& x) { seen.push_back(x); }, [&](const int& x) { seen.push_back(-x); },
             std::tuple<Lazy<int>, int, int>{log.ok(2), 6, 7});
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen, (std::vector<int>{50, 6, -7}));
}

TEST(Rnf, LazyListsAreWalkedCellByCell) {
    // Long lists take constant stack.
    List<int> big = List<int>::fromVector(std::vector<int>(200'000, 1));
    rnf(big);

    // A spine ending in a failing tail: every element before it is reduced first.
    Log log;
    List<Lazy<int>> xs = List<Lazy<int>>::cons(
        log.ok(1), List<Lazy<int>>::cons(log.ok(2), List<Lazy<int>>::defer([]() -> List<Lazy<int>> {
                                             throw std::runtime_error("spine");
                                         })));
    EXPECT_EQ(failure([&] { rnf(xs); }), "spine");
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));

    // Each head is reduced before its tail is computed.
    Log log2;
    int tailsComputed = 0;
    List<Lazy<int>> ys = List<Lazy<int>>::cons(log2.ok(1), List<Lazy<int>>::defer([&] {
                                                   ++tailsComputed;
                                                   EXPECT_EQ(log2.order, (std::vector<int>{1}));
                                                   return List<Lazy<int>>::cons(log2.bad(2), {});
                                               }));
    EXPECT_EQ(failure([&] { rnf(ys); }), "component 2");
    EXPECT_EQ(tailsComputed, 1);
}

TEST(Rnf, VeskForceAndStrictApplication) {
    Log log;
    // vesk: a failure deep in the first argument; the second is never touched.
    std::vector<std::pair<int, Lazy<int>>> deep{{1, log.ok(1)}, {2, log.bad(2)}};
    Lazy<int> second = log.ok(99);
    EXPECT_EQ(failure([&] { vesk(deep, second); }), "component 2");
    EXPECT_FALSE(second.isEvaluated());
    // When the first reduces, the second is brought to weak head normal form and returned.
    Lazy<int> r = vesk(std::vector<Lazy<int>>{log.ok(3)}, second);
    EXPECT_TRUE(r.isEvaluated());
    EXPECT_EQ(*r, 99);

    // force returns the very value; a second reduction evaluates nothing new.
    int runs = 0;
    std::vector<Lazy<int>> v{Lazy<int>([&] { return ++runs; }), Lazy<int>([&] { return ++runs; })};
    const auto& same = force(v);
    EXPECT_EQ(&same, &v);
    EXPECT_EQ(runs, 2);
    force(v);
    EXPECT_EQ(runs, 2);

    // $!!: a constant function still has its argument reduced, failure included.
    Log log2;
    EXPECT_EQ(deepApply([](const auto&) { return 0; }, std::vector<Lazy<int>>{log2.ok(1), log2.ok(2)}), 0);
    EXPECT_EQ(log2.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(failure([&] { deepApply([](const auto&) { return 0; }, std::pair{log2.bad(3), 0}); }), "component 3");
}

TEST(Rnf, DeepFmapReducesWhenTheActionRuns) {
    Log log;
    int ran = 0;
    IO<int> action = [&] { return ++ran; };
    auto mapped = deepFmap<IOm>([&](int x) { return std::pair{x, x == 1 ? log.bad(5) : log.ok(6)}; }, action);
    EXPECT_EQ(ran, 0); // forming the action runs nothing
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(failure([&] { mapped(); }), "component 5");
    EXPECT_EQ(ran, 1); // the underlying action ran first
    auto again = mapped();
    EXPECT_EQ(again.first, 2);
    EXPECT_TRUE(again.second.isEvaluated());
}

TEST(Rnf, DeepFmapInTheProjectsFunctorTags) {
    Log log;
    auto some = deepFmap<qz::MaybeF>([&](int x) { return std::pair{x, log.ok(x)}; }, std::optional<int>(4));
    ASSERT_TRUE(some.has_value());
    EXPECT_TRUE(some->second.isEvaluated());
    EXPECT_EQ(log.order, (std::vector<int>{4}));
    EXPECT_FALSE(deepFmap<qz::MaybeF>([&](int x) { return log.ok(x); }, std::optional<int>()).has_value());
    EXPECT_EQ(log.order, (std::vector<int>{4}));
    // Each element of the list reduced in turn.
    auto all = deepFmap<qz::ListF>([&](int x) { return log.ok(x); }, std::vector<int>{1, 2});
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(log.order, (std::vector<int>{4, 1, 2}));
    EXPECT_EQ(failure([&] { deepFmap<qz::ListF>([&](int x) { return x == 3 ? log.bad(3) : log.ok(x); }, std::vector<int>{5, 3}); }), "component 3");
    // A function with state of its own is called as it is, not as a constant.
    auto counted = [n = 0](int x) mutable { return x + ++n; };
    EXPECT_EQ(deepFmap<qz::ListF>(counted, std::vector<int>{10, 20}), (std::vector<int>{11, 22}));
    EXPECT_EQ(deepFmap<qz::MaybeF>(counted, std::optional<int>(5)), std::optional<int>(6));
    EXPECT_EQ(deepFmap<qz::IOm>(counted, qz::IO<int>([] { return 7; }))(), 8);
}

namespace {

// A record with three fields, and a sum whose second constructor has no fields.
struct Rec {
    Lazy<int> a, b, c;
};
struct Shape {
    std::variant<std::tuple<Lazy<int>>, std::tuple<>> alt;
};
template <class A>
struct Holder { // a value of the parameter, a list of them, an Int, and optional lists
    A x;
    std::vector<A> xs;
    Int n;
    std::optional<std::vector<A>> nested;
};
struct HolderF {
    template <class A>
    using apply = Holder<A>;
};

} // namespace

} // namespace vesk_test_cpp

template <>
struct qz::GenericInstance<vesk_test_cpp::Rec> {
    static constexpr FieldInfo fields[] = {{"a", false}, {"b", false}, {"c", false}};
    [[maybe_unused]] static constexpr std::array<ConstructorInfo, 1> constructors{{{"Rec", fields}}};
    using Rep = std::tuple<const Lazy<int>&, const Lazy<int>&, const Lazy<int>&>;
    static Rep from(const vesk_test_cpp::Rec& r) { return {r.a, r.b, r.c}; }
};
template <>
struct qz::GenericInstance<vesk_test_cpp::Shape> {
    using Rep = std::variant<std::tuple<Lazy<int>>, std::tuple<>>;
    static Rep from(const vesk_test_cpp::Shape& s) { return s.alt; }
};
template <>
struct qz::Generic1Instance<vesk_test_cpp::HolderF> {
    template <class A>
    static auto from1(const vesk_test_cpp::Holder<A>& h) {
        return std::tuple<Par1<A>, Rec1<ListF, A>, K1<Int>, Comp1<MaybeF, ListF, A>>{{h.x}, {h.xs}, {h.n}, {h.nested}};
    }
};
template <>
struct qz::Control::Vesk::NFDataInstance<vesk_test_cpp::Rec> : NFDataGeneric<vesk_test_cpp::Rec> {};
template <>
struct qz::Control::Vesk::NFDataInstance<vesk_test_cpp::Shape>
    : NFDataGeneric<vesk_test_cpp::Shape> {};
template <>
struct qz::Control::Vesk::NFData1Instance<vesk_test_cpp::HolderF>
    : NFData1Generic<vesk_test_cpp::HolderF> {};
template <class A>
struct qz::TagOfTrait<vesk_test_cpp::Holder<A>> {
    using type = vesk_test_cpp::HolderF;
};

namespace vesk_test_cpp {

TEST(Rnf, GenericDerivingVisitsFieldsInDeclarationOrder) {
    Log log;
    Rec r{log.ok(1), log.bad(2), log.ok(3)};
    EXPECT_EQ(failure([&] { rnf(r); }), "component 2");
    EXPECT_TRUE(r.a.isEvaluated());
    EXPECT_FALSE(r.c.isEvaluated());

    // Only the constructor present is visited; one without fields evaluates nothing.
    Shape none{std::tuple<>{}};
    rnf(none);
    Shape one{std::tuple<Lazy<int>>{log.ok(4)}};
    rnf(one);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 4}));
}

TEST(Rnf, GenericLiftRnfUsesTheFunctionOnlyForTheParameter) {
    std::vector<std::string> seen;
    Holder<std::string> h{"x", {"l1", "l2"}, 7, std::vector<std::string>{"n1"}};
    liftRnf([&](const std::string& s) { seen.push_back(s); }, h);
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "l1", "l2", "n1"}));

    // Through the derived NFData of the applied type: a failing element stops the walk.
    Log log;
    Holder<Lazy<int>> hl{log.ok(1), {log.ok(2), log.bad(3)}, 0, std::nullopt};
    EXPECT_EQ(failure([&] { rnf1(hl); }), "component 3");
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
}

TEST(Unit, MonoidAndStimes) {
    EXPECT_EQ(runUnit(VUnit::mempty()), qz::Unit{});
    EXPECT_EQ(append(VUnit{}, VUnit{}), VUnit{});
    EXPECT_EQ(mconcat(std::vector<VUnit>{VUnit{}, VUnit{}}), VUnit{});

    for (Int n : {Int{1}, Int{2}, Int{7}, Int{1000}}) EXPECT_EQ(stimes(n, VUnit{}), VUnit{}) << n;
    EXPECT_EQ(stimes(Integer("123456789012345678901234567890"), VUnit{}), VUnit{});
    for (Int n : {Int{0}, Int{-3}}) {
        try {
            stimes(n, VUnit{});
            FAIL() << n;
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
            EXPECT_TRUE(e.callStack().isEmpty());
        }
    }
    EXPECT_THROW(stimes(Integer(-1), VUnit{}), ErrorCall);

    // mconcat and sconcat over lazy lists compute every cell, up to a failing one.
    int cells = 0;
    List<VUnit> us = List<VUnit>::cons(VUnit{}, List<VUnit>::defer([&] {
                                         ++cells;
                                         return List<VUnit>::cons(VUnit{}, List<VUnit>::defer([&]() -> List<VUnit> {
                                                                     ++cells;
                                                                     throw std::runtime_error("bad unit");
                                                                 }));
                                     }));
    EXPECT_EQ(failure([&] { mconcat(us); }), "bad unit");
    EXPECT_EQ(failure([&] { sconcat(VUnit{}, us); }), "bad unit");
    EXPECT_EQ(cells, 2); // each cell computed once, shared
}

} // namespace vesk_test_cpp
