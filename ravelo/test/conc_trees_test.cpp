// Conc trees as deep as the input: built, flattened, run and released in bounded stack and in
// time linear in the tree; a mapping over alternatives runs once, on the winner; stimes over
// any integral count; the type representation of ConcException.
#include "Ravelo/Internals/Async.hpp"
#include "fixtures.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Monoid.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace conc_trees_test_cpp {

using namespace qz;
using namespace qz::Ravelo::Internals::Async;
using qz::Data::Monoid::Sum;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;

using C = Conc<IOm, long>;
using S = Conc<IOm, Sum<long>>;
C act(long v) {
    return conc<IOm>(qz::IO<long>([v] { return v; }));
}
long plus(long a, long b) { return a + b; }

// Far deeper than a thread's stack holds frames of a walk per level.
constexpr long deep = 100000;

TEST(ConcTrees, DeepTreesBuildRunAndReleaseInBoundedStack) {
    struct Case {
        const char* name;
        C tree;
        long expected;
    };
    auto leftNested = [] {
        C c = act(1);
        for (long i = 0; i < deep; ++i) c = qz::liftA2(plus, c, qz::pure<ConcF<IOm>>(1L));
        return qz::liftA2(plus, c, act(1));
    };
    auto rightNested = [] {
        C c = act(1);
        for (long i = 0; i < deep; ++i) c = qz::liftA2(plus, qz::pure<ConcF<IOm>>(1L), c);
        return qz::liftA2(plus, act(1), c);
    };
    auto mapped = [] {
        // The mappings over a group of two actions reach each alternative.
        C c = qz::alt(act(0), conc<IOm>(qz::IO<long>([]() -> long {
                          ravelo_fixtures::blockForever();
                          return 0;
                      })));
        for (long i = 0; i < deep; ++i) c = qz::fmap([](long v) { return v + 1; }, c);
        return c;
    };
    auto alternatives = [] {
        C c = qz::alt(concEmpty<IOm, long>(), act(7));
        for (long i = 0; i < deep; ++i) c = qz::alt(c, concEmpty<IOm, long>());
        return qz::liftA2(plus, c, act(1));
    };
    auto applied = [] {
        // (+ 1) <$> c <*> pure 1, nested to the left: Apply over Map, as deep as the input.
        C c = act(0);
        for (long i = 0; i < deep; ++i)
            c = qz::ap(qz::fmap([](long a) { return std::function<long(long)>([a](long b) { return a + b; }); }, c),
                       qz::pure<ConcF<IOm>>(1L));
        return qz::liftA2(plus, c, act(1));
    };
    const Case cases[] = {
        {"left-nested liftA2", leftNested(), deep + 2},
        {"right-nested liftA2", rightNested(), deep + 2},
        {"mappings over a group", mapped(), deep},
        {"nested Alt with Empty", alternatives(), 8},
        {"left-nested <*> of mappings", applied(), deep + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runConc(c.tree)(), c.expected);
        // A flat tree may be run again, each time with threads of its own.
        Flat<long> flat = flatten<IOm>(c.tree)();
        EXPECT_EQ(runFlat(flat), c.expected);
        EXPECT_EQ(runFlat(flat), c.expected);
    }
}

TEST(ConcTrees, DeepMonoidCombinationsAreLinear) {
    std::vector<S> xs(std::size_t(deep), qz::pure<ConcF<IOm>>(Sum<long>{1}));
    xs.push_back(conc<IOm>(qz::IO<Sum<long>>([] { return Sum<long>{10}; })));
    xs.push_back(conc<IOm>(qz::IO<Sum<long>>([] { return Sum<long>{100}; })));
    EXPECT_EQ(runConc(qz::mconcat(xs))().getSum, deep + 110);
    NonEmpty<S> ne{xs.front(), std::vector<S>(xs.begin() + 1, xs.end())};
    EXPECT_EQ(runConc(qz::sconcat(ne))().getSum, deep + 110);
    EXPECT_EQ(runConc(concSconcat(ne, [](const Sum<long>& a, const Sum<long>& b) { return Sum<long>{a.getSum + b.getSum}; }))().getSum,
              deep + 110);
    // A traversal over as many elements, most of them pure.
    std::vector<long> vs(std::size_t(deep), 1);
    vs[7] = 2;
    auto t = qz::traverse<ConcF<IOm>>([](long v) { return v == 2 ? act(2) : qz::pure<ConcF<IOm>>(v); }, vs);
    std::vector<long> out = runConc(t)();
    ASSERT_EQ(out.size(), vs.size());
    EXPECT_EQ(out, vs);
}

TEST(ConcTrees, AMappingOverAlternativesRunsOnceOnTheWinner) {
    std::atomic<int> calls{0};
    auto counted = [&calls](long v) {
        ++calls;
        return v * 10;
    };
    auto never = [] {
        return conc<IOm>(qz::IO<long>([]() -> long {
            ravelo_fixtures::blockForever();
            return 0;
        }));
    };
    // a returns once b runs, and b, which cannot be interrupted until it returns, returns once a
    // has: both finish, one of them wins, and the mapping must run on that one's result only.
    struct Case {
        const char* name;
        std::function<C(C, C)> shape;
    };
    const Case cases[] = {
        {"mapping over the group", [&](C a, C b) { return qz::fmap(counted, qz::alt(a, b)); }},
        {"mapping inside a group", [&](C a, C b) { return qz::alt(qz::fmap(counted, qz::alt(a, b)), never()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        MVar<Unit> bStarted;
        std::atomic<bool> aReturns{false}, bReturned{false};
        C a = conc<IOm>(qz::IO<long>([bStarted, &aReturns] {
            bStarted.read();
            aReturns = true;
            return 1L;
        }));
        C b = conc<IOm>(qz::IO<long>([bStarted, &aReturns, &bReturned] {
            bStarted.put(Unit{});
            while (!aReturns.load()) std::this_thread::yield();
            bReturned = true;
            return 2L;
        }));
        long r = runConc(c.shape(a, b))();
        EXPECT_TRUE(r == 10 || r == 20) << r;
        EXPECT_TRUE(bReturned.load());
        EXPECT_EQ(calls.load(), 1);
    }

    // Mapped once more, through a nested group: still once per run.
    calls = 0;
    auto quick = [](long v) { return conc<IOm>(qz::IO<long>([v] { return v; })); };
    long r = runConc(qz::alt(qz::fmap(counted, qz::alt(quick(3), quick(4))), quick(5)))();
    EXPECT_TRUE(r == 30 || r == 40 || r == 5) << r;
    EXPECT_LE(calls.load(), 1);

    // A single mapped action, with or without an Alt of Empty, runs in the calling thread.
    ThreadId me = myThreadId();
    bool here = false;
    C mine = conc<IOm>(qz::IO<long>([&] {
        here = myThreadId() == me;
        return 4L;
    }));
    EXPECT_EQ(runConc(qz::fmap(counted, qz::alt(mine, concEmpty<IOm, long>())))(), 40);
    EXPECT_TRUE(here);
    here = false;
    EXPECT_EQ(runConc(qz::replace(std::string("k"), qz::fmap(counted, mine)))(), "k");
    EXPECT_TRUE(here);

    // A mapping that raises on the winner's result fails the run with its exception.
    auto raising = [](long) -> long { throw std::runtime_error("mapped"); };
    EXPECT_EQ(ravelo_fixtures::raisedText<std::runtime_error>([&] {
                  runConc(qz::liftA2(plus, qz::alt(qz::fmap(raising, qz::alt(quick(1), never())), never()), quick(2)))();
              }),
              "mapped");
}

TEST(ConcTrees, StimesTakesAnyIntegralCount) {
    std::atomic<int> ran{0};
    auto say = [&ran](std::string s) {
        return conc<IOm>(qz::IO<std::string>([&ran, s] {
            ++ran;
            return s;
        }));
    };
    using T = Conc<IOm, std::string>;
    T x = say("x");
    EXPECT_EQ(runConc(qz::stimes(Integer::IS(3), x))(), "xxx");
    EXPECT_EQ(runConc(qz::stimes(Natural::NS(4), x))(), "xxxx");
    EXPECT_EQ(runConc(qz::stimes(Int(1), x))(), "x");
    EXPECT_EQ(ran.load(), 8);
    for (const Integer& n : {Integer::IS(0), Integer::IS(-2)})
        EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { qz::stimes(n, x); }), "stimes: positive multiplier expected");
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { qz::stimes(Natural::NS(0), x); }), "stimes: positive multiplier expected");
    // A count far beyond the threads it would start: the tree doubles, it is not copied.
    Conc<IOm, Sum<Int>> one = qz::pure<ConcF<IOm>>(Sum<Int>{1});
    EXPECT_EQ(runConc(qz::stimes(Integer::IS(deep), one))().getSum, deep);

    using CS = Concurrently<IOm, std::string>;
    CS y{qz::IO<std::string>([] { return std::string("y"); })};
    EXPECT_EQ(qz::stimes(Integer::IS(3), y).runConcurrently(), "yyy");
    EXPECT_EQ(qz::stimes(Natural::NS(2), y).runConcurrently(), "yy");
    auto cat = [](const std::string& a, const std::string& b) { return a + b; };
    EXPECT_EQ(concurrentlyStimes(Integer::IS(4), y, cat).runConcurrently(), "yyyy");
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { concurrentlyStimes(Natural::NS(0), y, cat); }),
              "stimes: positive multiplier expected");
    auto paren = [](const std::string& a, const std::string& b) { return "(" + a + b + ")"; };
    EXPECT_EQ(stimesWith(Integer::IS(3), std::string("x"), paren), "((xx)x)");
    EXPECT_EQ(stimesWith(Natural::NS(4), std::string("x"), paren), "((xx)(xx))");
}

TEST(ConcTrees, ConcExceptionHasATypeRepresentation) {
    namespace T = qz::Data::Typeable;
    const T::SomeTypeRep& r = qz::typeRep<ConcException>().some();
    EXPECT_EQ(toUtf8(T::showTypeRep(r)), "ConcException");
    T::TyCon c = T::typeRepTyCon(r);
    EXPECT_EQ(toUtf8(T::tyConName(c)), "ConcException");
    EXPECT_EQ(toUtf8(T::tyConModule(c)), "Ravelo.Internals.Async");
    EXPECT_EQ(toUtf8(T::tyConPackage(c)), "ravelo");
}

} // namespace conc_trees_test_cpp
