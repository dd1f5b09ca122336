#include "Control/Monad/Trans/RWS/Lazy.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/Lazy.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace laziness_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans;

struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};
int boomInt(int) { throw Boom(); }
std::string boomStr(std::string) { throw Boom(); }
std::pair<int, int> boomPair(int) { throw Boom(); }

// The same checks for both forms: what defers in both, and where they differ.
template <class Form>
struct Forms {
    static constexpr bool strict = std::is_same_v<Form, StrictForm>;
};

template <class Form>
class StateForms : public ::testing::Test {};
using FormTypes = ::testing::Types<StrictForm, LazyForm>;
TYPED_TEST_SUITE(StateForms, FormTypes);

TYPED_TEST(StateForms, ModifyAndGetsDeferModifyPrimeForces) {
    using F = TypeParam;
    using T = State::StateTmF<F, int, IdentityM>;
    // modify: the action succeeds; the failure shows when the state is demanded.
    auto out = State::runStateT(State::modify<F, int, IdentityM>(boomInt), 1).runIdentity;
    EXPECT_TRUE(out.second.isDeferred());
    EXPECT_THROW(out.second.force(), Boom);
    // ... and never shows when a later put replaces the state.
    auto replaced = State::runStateT(then<T>(State::modify<F, int, IdentityM>(boomInt), State::put<F, int, IdentityM>(7)), 1).runIdentity;
    EXPECT_EQ(replaced.second.force(), 7);
    // modify': fails when the action runs.
    EXPECT_THROW(State::runStateT(State::modify_<F, int, IdentityM>(boomInt), 1), Boom);
    // gets: fine while its result is not demanded.
    auto g = State::runStateT(State::gets<F, int, IdentityM>(boomInt), 3).runIdentity;
    EXPECT_EQ(g.second.force(), 3);
    EXPECT_THROW(g.first.force(), Boom);
}

TYPED_TEST(StateForms, StateRunsTheTransitionWhenTheFormSays) {
    using F = TypeParam;
    using T = State::StateTmF<F, int, IdentityM>;
    auto failing = State::state<F, int, IdentityM>(boomPair);
    if constexpr (Forms<F>::strict) {
        EXPECT_THROW(State::runStateT(failing, 1), Boom);
    } else {
        auto p = State::runStateT(failing, 1).runIdentity;
        EXPECT_THROW(p.first.force(), Boom);
        EXPECT_THROW(p.second.force(), Boom);
        // A later put makes the failing state irrelevant.
        auto q = State::runStateT(then<T>(failing, State::put<F, int, IdentityM>(5)), 1).runIdentity;
        EXPECT_EQ(q.second.force(), 5);
    }
    // A transition runs once, however often its result and state are demanded.
    int calls = 0;
    auto counted = State::state<F, int, IdentityM>([&calls](int s) {
        ++calls;
        return std::pair<int, int>(s + 1, s * 2);
    });
    auto p = State::runStateT(counted, 4).runIdentity;
    EXPECT_EQ(calls, Forms<F>::strict ? 1 : 0);
    EXPECT_EQ(forced(p), (std::pair<int, int>(5, 8)));
    EXPECT_EQ(p.first.force(), 5);
    EXPECT_EQ(calls, 1);
}

TYPED_TEST(StateForms, BindHandsCellsToContinuationsThatTakeThem) {
    using F = TypeParam;
    using T = State::StateTmF<F, int, IdentityM>;
    // A continuation taking the cell leaves the result deferred; one taking the value forces it.
    auto keeps = T::bind(State::gets<F, int, IdentityM>(boomInt), [](Cell<int> c) { return T::pure(c.isDeferred()); });
    EXPECT_TRUE(State::runStateT(keeps, 0).runIdentity.first.force());
    auto lazyArg = T::bind(State::gets<F, int, IdentityM>(boomInt), [](Lazy<int> l) { return T::pure(l.isEvaluated()); });
    EXPECT_FALSE(State::runStateT(lazyArg, 0).runIdentity.first.force());
    auto forces = T::bind(State::gets<F, int, IdentityM>(boomInt), [](int x) { return T::pure(x); });
    EXPECT_THROW(State::runStateT(forces, 0), Boom);
    // A transition given the state's cell can keep it deferred: modify through state.
    auto viaState = State::state<F, int, IdentityM>(
        [](Cell<int> s) { return std::pair<Unit, Cell<int>>(Unit{}, Cell<int>::defer([s] { return boomInt(s.force()); })); });
    EXPECT_THROW(State::runStateT(viaState, 0).runIdentity.second.force(), Boom);
    // evalStateT and execStateT hand back cells too.
    EXPECT_THROW(State::execStateT(State::modify<F, int, IdentityM>(boomInt), 0).runIdentity.force(), Boom);
    EXPECT_EQ(State::evalStateT(State::modify<F, int, IdentityM>(boomInt), 0).runIdentity.force(), Unit{});
}

TYPED_TEST(StateForms, WriterAppliesFunctionsOfTheOutputWhenTheFormSays) {
    using F = TypeParam;
    using W = Writer::WriterTmF<F, std::string, IOm>;
    auto censored = Writer::censor(boomStr, Writer::tell<F, IOm>(std::string("a")));
    auto listened = Writer::listens(boomStr, Writer::tell<F, IOm>(std::string("b")));
    using Fn = std::function<std::string(std::string)>;
    auto passed = Writer::pass(Writer::writer<F, IOm>(std::pair<std::pair<int, Fn>, std::string>({1, Fn(boomStr)}, "c")));
    if constexpr (Forms<F>::strict) {
        EXPECT_THROW(Writer::runWriterT(censored)(), Boom);
        EXPECT_THROW(Writer::runWriterT(listened)(), Boom);
        EXPECT_THROW(Writer::runWriterT(passed)(), Boom);
    } else {
        EXPECT_THROW(Writer::runWriterT(censored)().second.force(), Boom);
        auto l = Writer::runWriterT(listened)();
        EXPECT_EQ(l.second.force(), "b");
        EXPECT_THROW(l.first.force(), Boom);
        auto p = Writer::runWriterT(passed)();
        EXPECT_EQ(p.first.force(), 1);
        EXPECT_THROW(p.second.force(), Boom);
    }
    // A deferred output is appended when the form says.
    auto deferredOut = Writer::writer<F, IOm>(std::pair<int, Cell<std::string>>(1, Cell<std::string>::defer([]() -> std::string { throw Boom(); })));
    auto both = then<W>(deferredOut, Writer::tell<F, IOm>(std::string("z")));
    if constexpr (Forms<F>::strict) {
        EXPECT_THROW(Writer::runWriterT(both)(), Boom);
    } else {
        EXPECT_THROW(Writer::runWriterT(both)().second.force(), Boom);
    }
    // Over IO the action is run by calling it; the outputs of the steps come in order.
    auto abc = then<W>(Writer::tell<F, IOm>(std::string("a")),
                       then<W>(Writer::tell<F, IOm>(std::string("b")), Writer::tell<F, IOm>(std::string("c"))));
    EXPECT_EQ(Writer::execWriterT(abc)().force(), "abc");
}

TYPED_TEST(StateForms, RWSStateAndOutput) {
    using F = TypeParam;
    using T = RWS::RWSTmF<F, int, std::string, int, IdentityM>;
    auto failing = RWS::state<F, int, std::string, int, IdentityM>(boomPair);
    if constexpr (Forms<F>::strict) {
        EXPECT_THROW(RWS::runRWST(failing, 0, 1), Boom);
    } else {
        auto t = RWS::runRWST(failing, 0, 1).runIdentity;
        EXPECT_THROW(std::get<0>(t).force(), Boom);
        EXPECT_THROW(std::get<1>(t).force(), Boom);
        EXPECT_EQ(std::get<2>(t).force(), "");
    }
    // modify and gets defer, modify' forces, asks defers.
    auto m = RWS::runRWST(RWS::modify<F, int, std::string, int, IdentityM>(boomInt), 0, 1).runIdentity;
    EXPECT_THROW(std::get<1>(m).force(), Boom);
    EXPECT_THROW(RWS::runRWST(RWS::modify_<F, int, std::string, int, IdentityM>(boomInt), 0, 1), Boom);
    EXPECT_THROW(std::get<0>(RWS::runRWST(RWS::gets<F, int, std::string, int, IdentityM>(boomInt), 0, 1).runIdentity).force(), Boom);
    EXPECT_THROW(std::get<0>(RWS::runRWST(RWS::asks<F, int, std::string, int, IdentityM>(boomInt), 0, 1).runIdentity).force(), Boom);
    // put writes the empty output and ignores the environment; outputs append in order.
    auto prog = then<T>(RWS::tell<F, int, std::string, int, IdentityM>(std::string("x")),
                        then<T>(RWS::put<F, int, std::string, int, IdentityM>(9), RWS::tell<F, int, std::string, int, IdentityM>(std::string("y"))));
    EXPECT_EQ(forced(RWS::runRWST(prog, 0, 1).runIdentity), (std::tuple<Unit, int, std::string>(Unit{}, 9, "xy")));
    auto ev = RWS::evalRWST(RWS::ask<F, int, std::string, int, IdentityM>(), 42, 0).runIdentity;
    EXPECT_EQ(ev.first.force(), 42);
}

TEST(Cells, PlainAndDeferred) {
    Cell<int> plain(3);
    EXPECT_FALSE(plain.isDeferred());
    EXPECT_EQ(plain.force(), 3);
    int runs = 0;
    auto d = Cell<int>::defer([&runs] { return ++runs; });
    Cell<int> copy = d;
    EXPECT_TRUE(copy.isDeferred());
    EXPECT_EQ(d.force(), 1);
    EXPECT_EQ(copy.force(), 1); // copies share the one computation
    EXPECT_FALSE(copy.isDeferred());
    EXPECT_EQ(std::move(copy).take(), 1);
    EXPECT_EQ(runs, 1);
}

TEST(Cells, TakeMovesAPlainValueOutAndCopiesASharedOne) {
    // A transformer's step takes the value its predecessor yielded: a copy there makes a run
    // of n steps that each add to a vector cost n^2.
    std::vector<int> xs{1, 2, 3};
    const int* buffer = xs.data();
    const std::vector<int> got = Cell<std::vector<int>>(std::move(xs)).take();
    EXPECT_EQ(got.data(), buffer);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    // A computed deferred value stays with the cells that share it.
    auto d = Cell<std::vector<int>>::defer([] { return std::vector<int>{4, 5}; });
    const Cell<std::vector<int>> other = d;
    const std::vector<int> taken = std::move(d).take();
    EXPECT_EQ(taken, (std::vector<int>{4, 5}));
    EXPECT_EQ(other.force(), (std::vector<int>{4, 5}));
    EXPECT_NE(other.force().data(), taken.data());
}

} // namespace laziness_test_cpp
