#include "Control/Arrow.hpp"
#include "Control/Monad/Fix.hpp"
#include "Control/Parallel.hpp"
#include "Control/Parallel/Strategies.hpp"
#include "Data/Containers/Foldable.hpp"
#include "Data/Map.hpp"
#include "Data/Tree.hpp"

#include "qz/Exception.hpp"
#include "qz/Spark.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace strategies_test_cpp {

using namespace qz;
using namespace qz::Control::Parallel::Strategies;
namespace P = qz::Control::Parallel;

namespace {

// Deferred values that record when they are computed; thread-safe so the pool may run them.
struct Log {
    std::mutex m;
    std::vector<int> order;
    Lazy<int> ok(int id) {
        return Lazy<int>([this, id] {
            std::lock_guard<std::mutex> lk(m);
            order.push_back(id);
            return id;
        });
    }
    Lazy<int> bad(int id) {
        return Lazy<int>([this, id]() -> int {
            {
                std::lock_guard<std::mutex> lk(m);
                order.push_back(id);
            }
            throw std::runtime_error("element " + std::to_string(id));
        });
    }
    std::vector<int> seen() {
        std::lock_guard<std::mutex> lk(m);
        return order;
    }
};

std::vector<int> values(const std::vector<Lazy<int>>& xs) {
    std::vector<int> out;
    for (const auto& x : xs) out.push_back(x.force());
    return out;
}

} // namespace

TEST(Strategies, BasicStrategies) {
    Log log;
    Lazy<int> x = log.ok(1);
    // r0 evaluates nothing and returns the value itself.
    Lazy<int> same = using_(x, r0);
    EXPECT_FALSE(x.isEvaluated());
    EXPECT_EQ(runEval(EvalM::pure(5)), 5);
    EXPECT_EQ(unEval(r0(7)), 7);

    // rseq forces the deferred value, nothing inside it.
    Lazy<Lazy<int>> nested([&] { return log.ok(2); });
    Lazy<Lazy<int>> r = using_(nested, rseq);
    EXPECT_TRUE(nested.isEvaluated());
    EXPECT_FALSE(nested.force().isEvaluated());
    // rvesk goes all the way down.
    using_(nested, rvesk);
    EXPECT_TRUE(nested.force().isEvaluated());
    EXPECT_EQ(log.seen(), (std::vector<int>{2}));

    // Failures are raised by the step that evaluates.
    Lazy<int> b = log.bad(3);
    Eval<Lazy<int>> m = rseq(b); // forming the computation evaluates nothing
    EXPECT_EQ(log.seen().size(), 1u);
    EXPECT_THROW(runEval(m), std::runtime_error);
    (void)same;
    (void)r;
}

TEST(Strategies, RparSparksTheValueItself) {
    Log log;
    Lazy<int> x = log.ok(1);
    SparkCapture cap;
    Lazy<int> r = using_(x, rpar);
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_TRUE(log.seen().empty()); // the calling thread evaluates nothing
    cap.run(0);
    EXPECT_TRUE(r.isEvaluated()); // the very value, not a copy
    // An ordinary value has nothing to spark.
    EXPECT_EQ(using_(42, rpar), 42);
    EXPECT_EQ(cap.size(), 1u);
}

TEST(Strategies, RparWithReturnsASelectorOfTheBox) {
    Log log;
    Lazy<int> x = log.ok(1);
    SparkCapture cap;
    // r0 inside: the box does no work on the value; the selector demands it.
    Lazy<int> sel = using_(x, rparWith(r0));
    ASSERT_EQ(cap.size(), 1u);
    cap.run(0);
    EXPECT_FALSE(x.isEvaluated());
    EXPECT_EQ(sel.force(), 1);
    EXPECT_TRUE(x.isEvaluated());

    // rseq inside: running the spark evaluates the value.
    Lazy<int> y = log.ok(2);
    Lazy<int> sel2 = using_(y, rparWith(rseq));
    ASSERT_EQ(cap.size(), 2u);
    EXPECT_FALSE(y.isEvaluated());
    cap.run(1);
    EXPECT_TRUE(y.isEvaluated());
    EXPECT_EQ(sel2.force(), 2);

    // rpar inside: the box creates a further spark for the value.
    Lazy<int> z = log.ok(3);
    Lazy<int> sel3 = using_(z, rparWith(rpar));
    ASSERT_EQ(cap.size(), 3u);
    {
        SparkCapture inner;
        cap.run(2);
        EXPECT_EQ(inner.size(), 1u);
    }
    EXPECT_EQ(sel3.force(), 3);

    // parEval: the computation runs in the box.
    int ran = 0;
    Lazy<int> pe = runEval(parEval(Eval<Lazy<int>>{[&] {
        ++ran;
        return Lazy<int>::ready(9);
    }}));
    ASSERT_EQ(cap.size(), 4u);
    EXPECT_EQ(ran, 0);
    cap.run(3);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(pe.force(), 9);
}

TEST(Strategies, DotEvalSeqAndRunEvalIO) {
    Log log;
    // Outer rseq, inner r0: evaluated when run.
    Lazy<int> a = log.ok(1);
    Lazy<int> ra = using_(a, dot(rseq, r0));
    EXPECT_TRUE(a.isEvaluated());
    // Outer r0, inner rseq: nothing until the result is demanded.
    Lazy<int> b = log.ok(2);
    Lazy<int> rb = using_(b, dot(r0, rseq));
    EXPECT_FALSE(b.isEvaluated());
    EXPECT_EQ(rb.force(), 2);
    EXPECT_TRUE(b.isEvaluated());

    // evalSeq applies the sequential strategy when the computation is formed.
    Lazy<int> c = log.ok(3);
    int applied = 0;
    Eval<Lazy<int>> m = evalSeq([&](const Lazy<int>& v) {
        ++applied;
        (void)v.force();
        return qz::Unit{};
    })(c);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(c.isEvaluated());
    runEval(m);
    EXPECT_EQ(applied, 1);

    // The action of runEvalIO runs the computation each time it is run.
    SparkCapture cap;
    Lazy<int> d = log.ok(4);
    IO<Lazy<int>> act = runEvalIO(rpar(d));
    EXPECT_EQ(cap.size(), 0u);
    act();
    act();
    EXPECT_EQ(cap.size(), 2u);
    IO<Lazy<int>> act2 = usingIO(d, rpar);
    act2();
    EXPECT_EQ(cap.size(), 3u);
    (void)ra;
}

TEST(Strategies, MfixTiesTheKnot) {
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler noLeakCheck; // an endless list is a cycle that is never freed
#endif
        List<int> ones = runEval(mfix<List<int>>([](const Lazy<List<int>>& self) {
            return EvalM::pure(List<int>::cons(1, List<int>::defer([self] { return self.force(); })));
        }));
        EXPECT_EQ(ones.take(5), (std::vector<int>(5, 1)));
    }
    // Demanding the result before the computation has finished is a loop.
    EXPECT_THROW(runEval(mfix<int>([](const Lazy<int>& self) { return EvalM::pure(self.force() + 1); })),
                 NonTermination);
}

TEST(Strategies, MfixAsTheMonadFixOfEval) {
    namespace Fix = qz::Control::Monad::Fix;
    static_assert(Fix::MonadFix<EvalM>);
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler noLeakCheck; // an endless list is a cycle that is never freed
#endif
        List<int> ones = runEval(Fix::mfix<EvalM, List<int>>([](const Lazy<List<int>>& self) {
            return EvalM::pure(List<int>::cons(1, List<int>::defer([self] { return self.force(); })));
        }));
        EXPECT_EQ(ones.take(3), (std::vector<int>(3, 1)));
    }
    EXPECT_THROW(runEval(Fix::mfix<EvalM, int>([](const Lazy<int>& self) { return EvalM::pure(self.force() + 1); })), NonTermination);
    // loop over a Kleisli arrow: the computation runs once per run, each with a knot of its own.
    using In = std::pair<int, Lazy<int>>;
    using Fed = std::pair<Lazy<int>, Lazy<int>>;
    std::atomic<int> runs{0};
    qz::Control::Arrow::Kleisli<EvalM, In, Fed> step{[&runs](const In& in) {
        return Eval<Fed>{[&runs, in] {
            ++runs;
            Lazy<int> d = in.second;
            return Fed(Lazy<int>([d] { return *d + 1; }), Lazy<int>::ready(in.first * 10));
        }};
    }};
    Eval<Lazy<int>> m = loop(step).runKleisli(4);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(*runEval(m), 41);
    EXPECT_EQ(*runEval(m), 41);
    EXPECT_EQ(runs, 2);
}

// Eval through the class-generic operations: its tag comes from the type, as for IO.
TEST(Strategies, EvalTakesTheGenericMonadOperations) {
    static_assert(qz::Monad<qz::TagOf<Eval<int>>>);
    std::vector<int> steps;
    Eval<int> m{[&steps] {
        steps.push_back(1);
        return 20;
    }};
    Eval<int> twice = qz::fmap([](int x) { return x * 2; }, m);
    Eval<std::string> bound = qz::bind(twice, [&steps](int x) {
        return Eval<std::string>{[&steps, x] {
            steps.push_back(2);
            return std::to_string(x + 2);
        }};
    });
    EXPECT_TRUE(steps.empty()); // nothing runs until the computation is run
    EXPECT_EQ(runEval(bound), "42");
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(runEval(qz::liftA2([](int a, int b) { return a - b; }, m, qz::pure<EvalM>(5))), 15);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 1}));
}

TEST(Strategies, TypesAndConstructorsCarryTheirRepresentations) {
    namespace Ty = qz::Data::Typeable;
    auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    EXPECT_EQ(shown(Ty::someTypeRep<Eval<Int>>()), "Eval Int");
    EXPECT_EQ(shown(Ty::someTypeRep<Lift<std::optional<Bool>>>()), "Lift (Maybe Bool)");
    EXPECT_EQ(shown(Ty::someTypeRep<Evret<std::vector<Char>>>()), "Evret [Char]");
    struct Case {
        const Ty::TyCon& con;
        const char* name;
        const char* kindAtInt; // kind variable 0, where there is one, at Int
    };
    const Case cases[] = {
        {evalTyCon(), "Eval", "Type -> Type"},
        {liftTyCon(), "Lift", "Type -> Type"},
        {evretTyCon(), "Evret", "Type -> Type"},
        {evalConTyCon(), "'Eval", "IO Int -> Eval Int"},
        {liftConTyCon(), "'Lift", "Int -> Lift Int"},
        {evretConTyCon(), "'Evret", "State# RealWorld -> Int -> Evret Int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "parallel");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Control.Parallel.Strategies");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        std::vector<Ty::SomeTypeRep> kindArgs(static_cast<std::size_t>(Ty::tyConKindArgs(c.con)), Ty::someTypeRep<Int>());
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, kindArgs))), c.kindAtInt);
    }
}

TEST(Strategies, ListCombinatorsSparkInOrder) {
    Log log;
    std::vector<Lazy<int>> xs{log.ok(0), log.ok(1), log.ok(2)};

    // evalList: every element in order on the calling thread.
    std::vector<Lazy<int>> e = using_(xs, evalList(rseq));
    EXPECT_EQ(log.seen(), (std::vector<int>{0, 1, 2}));

    Log log2;
    std::vector<Lazy<int>> ys{log2.ok(0), log2.ok(1), log2.ok(2), log2.ok(3)};
    SparkCapture cap;
    std::vector<Lazy<int>> p = using_(ys, parList(rseq));
    ASSERT_EQ(cap.size(), 4u);
    EXPECT_TRUE(log2.seen().empty()); // the calling thread ran no element strategy
    cap.run(2);
    cap.run(0);
    EXPECT_EQ(log2.seen(), (std::vector<int>{2, 0})); // spark i is element i
    EXPECT_EQ(values(p), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(e), (std::vector<int>{0, 1, 2}));
}

TEST(Strategies, PartsOfLists) {
    struct Case {
        const char* name;
        std::function<std::vector<Lazy<int>>(const std::vector<Lazy<int>>&)> run;
        std::size_t sparks;
        std::vector<int> evaluatedAfterSparks; // after running the captured sparks in order
    };
    std::vector<Case> cases = {
        {"evalListN 2", [](auto& xs) { return using_(xs, evalListN(2, rseq)); }, 0, {0, 1}},
        {"evalListN 0", [](auto& xs) { return using_(xs, evalListN(0, rseq)); }, 0, {}},
        {"evalListN -1", [](auto& xs) { return using_(xs, evalListN(-1, rseq)); }, 0, {}},
        {"evalListN 9", [](auto& xs) { return using_(xs, evalListN(9, rseq)); }, 0, {0, 1, 2, 3}},
        {"parListN 3", [](auto& xs) { return using_(xs, parListN(3, rseq)); }, 3, {0, 1, 2}},
        {"parListN 0", [](auto& xs) { return using_(xs, parListN(0, rseq)); }, 0, {}},
        {"evalListNth 2", [](auto& xs) { return using_(xs, evalListNth(2, rseq)); }, 0, {2}},
        {"evalListNth -5", [](auto& xs) { return using_(xs, evalListNth(-5, rseq)); }, 0, {0}},
        {"evalListNth 4", [](auto& xs) { return using_(xs, evalListNth(4, rseq)); }, 0, {}},
        {"parListNth 1", [](auto& xs) { return using_(xs, parListNth(1, rseq)); }, 1, {1}},
        {"parListNth 7", [](auto& xs) { return using_(xs, parListNth(7, rseq)); }, 0, {}},
        {"evalListSplitAt 1", [](auto& xs) { return using_(xs, evalListSplitAt(1, evalList(rseq), r0)); }, 0, {0}},
        {"evalListSplitAt 0",
         [](auto& xs) {
             return using_(xs, evalListSplitAt(0, [](const std::vector<Lazy<int>>& pre) {
                               EXPECT_TRUE(pre.empty());
                               return r0(pre);
                           }, evalList(rseq)));
         },
         0,
         {0, 1, 2, 3}},
        {"parListSplitAt 2", [](auto& xs) { return using_(xs, parListSplitAt(2, r0, evalList(rseq))); }, 2, {2, 3}},
        {"parListChunk 1", [](auto& xs) { return using_(xs, parListChunk(1, rseq)); }, 4, {0, 1, 2, 3}},
        {"parListChunk 0", [](auto& xs) { return using_(xs, parListChunk(0, rseq)); }, 4, {0, 1, 2, 3}},
        {"parListChunk -2", [](auto& xs) { return using_(xs, parListChunk(-2, rseq)); }, 4, {0, 1, 2, 3}},
        {"parListChunk 3", [](auto& xs) { return using_(xs, parListChunk(3, rseq)); }, 2, {0, 1, 2, 3}},
        {"parListChunk 4", [](auto& xs) { return using_(xs, parListChunk(4, rseq)); }, 1, {0, 1, 2, 3}},
        {"parListChunk 10", [](auto& xs) { return using_(xs, parListChunk(10, rseq)); }, 1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Log log;
        std::vector<Lazy<int>> xs{log.ok(0), log.ok(1), log.ok(2), log.ok(3)};
        SparkCapture cap;
        std::vector<Lazy<int>> r = c.run(xs);
        EXPECT_EQ(cap.size(), c.sparks) << c.name;
        cap.runAll();
        EXPECT_EQ(log.seen(), c.evaluatedAfterSparks) << c.name;
        EXPECT_EQ(values(r), (std::vector<int>{0, 1, 2, 3})) << c.name; // the value never changes
    }
    // Empty lists: no sparks, empty results.
    SparkCapture cap;
    EXPECT_TRUE(using_(std::vector<Lazy<int>>{}, parListChunk(3, rseq)).empty());
    EXPECT_TRUE(using_(std::vector<Lazy<int>>{}, parList(rseq)).empty());
    EXPECT_EQ(cap.size(), 0u);
}

TEST(Strategies, ChunksRunTheirElementsInOrder) {
    Log log;
    std::vector<Lazy<int>> xs;
    for (int i = 0; i < 7; ++i) xs.push_back(log.ok(i));
    SparkCapture cap;
    std::vector<Lazy<int>> r = using_(xs, parListChunk(3, rseq));
    ASSERT_EQ(cap.size(), 3u); // 3 + 3 + 1
    cap.run(1);
    EXPECT_EQ(log.seen(), (std::vector<int>{3, 4, 5}));
    cap.run(2);
    cap.run(0);
    EXPECT_EQ(log.seen(), (std::vector<int>{3, 4, 5, 6, 0, 1, 2}));
    EXPECT_EQ(values(r), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Strategies, BuffersLookAheadAFixedDistance) {
    auto source = [](Log& log, int n) {
        std::vector<Lazy<int>> v;
        for (int i = 1; i <= n; ++i) v.push_back(log.ok(i));
        return List<Lazy<int>>::fromVector(v);
    };
    {
        Log log;
        List<Lazy<int>> b = using_(source(log, 6), evalBuffer(2, rseq));
        EXPECT_TRUE(log.seen().empty()); // nothing until the list is demanded
        EXPECT_EQ(b.head().force(), 1);
        EXPECT_EQ(log.seen(), (std::vector<int>{1, 2, 3}));
        List<Lazy<int>> t = b.tail();
        (void)t.null();
        EXPECT_EQ(log.seen(), (std::vector<int>{1, 2, 3, 4}));
        std::vector<int> all;
        for (const auto& x : b) all.push_back(x.force());
        EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
    {
        Log log;
        List<Lazy<int>> b = using_(source(log, 3), evalBuffer(0, rseq));
        (void)b.null();
        EXPECT_EQ(log.seen(), (std::vector<int>{1}));
    }
    EXPECT_TRUE(using_(List<Lazy<int>>(), evalBuffer(3, rseq)).null());
    {
        // parBuffer: the sparks stay n ahead of the consumer.
        Log log;
        SparkCapture cap;
        List<Lazy<int>> b = using_(source(log, 5), parBuffer(1, rseq));
        EXPECT_EQ(cap.size(), 0u);
        (void)b.null();
        EXPECT_EQ(cap.size(), 2u);
        (void)b.tail().null();
        EXPECT_EQ(cap.size(), 3u);
        EXPECT_TRUE(log.seen().empty());
        std::vector<int> all;
        for (const auto& x : b) all.push_back(x.force());
        EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(cap.size(), 5u);
    }
    {
        // An endless list is consumed with constant look-ahead.
        List<int> nats = iterate<int>([](int n) { return n + 1; }, 0);
        List<int> b = using_(nats, parBuffer(4, rseq));
        EXPECT_EQ(b.take(6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
}

TEST(Strategies, TraversableContainers) {
    Log log;
    std::map<std::string, Lazy<int>> m{{"b", log.ok(2)}, {"a", log.ok(1)}, {"c", log.ok(3)}};
    using_(m, evalTraversable(rseq));
    EXPECT_EQ(log.seen(), (std::vector<int>{1, 2, 3})); // traversal order: ascending keys

    Log log2;
    std::optional<Lazy<int>> o = log2.ok(7);
    SparkCapture cap;
    std::optional<Lazy<int>> po = using_(o, parTraversable(rseq));
    std::array<Lazy<int>, 3> arr{log2.ok(1), log2.ok(2), log2.ok(3)};
    std::array<Lazy<int>, 3> pa = using_(arr, parTraverse(rseq));
    EXPECT_EQ(cap.size(), 4u);
    cap.run(2);
    EXPECT_EQ(log2.seen(), (std::vector<int>{2}));
    EXPECT_EQ(po->force(), 7);
    EXPECT_EQ(pa[2].force(), 3);
    EXPECT_EQ(using_(std::optional<Lazy<int>>(), parTraversable(rseq)), std::nullopt);

    // parFmap: the mapping runs inside the sparks.
    std::vector<int> calls;
    auto f = parFmap(r0, [&](const int& x) {
        calls.push_back(x);
        return x * 10;
    });
    SparkCapture cap2;
    // Ordinary elements: the selectors are demanded once every box has been sparked.
    std::vector<int> r = f(std::vector<int>{1, 2, 3});
    EXPECT_EQ(cap2.size(), 3u);
    EXPECT_EQ(r, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    Either<std::string, int> ei = f(Either<std::string, int>(Right{4}));
    EXPECT_EQ(ei.right(), 40);
}

// The traversable combinators walk any container with a Traversable table, in its traversal
// order: a map's values by ascending key, a tree's labels in pre-order.
TEST(Strategies, ContainersThroughTheirTraversableTables) {
    namespace DM = qz::Data::Map;
    namespace DT = qz::Data::Tree;
    Log log;
    DM::Map<int, Lazy<int>> m = DM::fromList<int, Lazy<int>>({{3, log.ok(3)}, {1, log.ok(1)}, {2, log.ok(2)}});
    Eval<DM::Map<int, Lazy<int>>> e = evalTraversable(rseq)(m);
    EXPECT_TRUE(log.seen().empty()); // nothing until the computation runs
    DM::Map<int, Lazy<int>> same = runEval(e);
    EXPECT_EQ(log.seen(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(same.size(), 3);

    Log lt;
    using T = DT::Tree<Lazy<int>>;
    T t(lt.ok(1), {T(lt.ok(2), {T(lt.ok(3))}), T(lt.ok(4))});
    using_(t, seqTraverse(rseq));
    EXPECT_EQ(lt.seen(), (std::vector<int>{1, 2, 3, 4}));

    // One spark per element, in traversal order; the selectors wait for their boxes.
    Log lp;
    DM::Map<int, Lazy<int>> pm = DM::fromList<int, Lazy<int>>({{2, lp.ok(20)}, {1, lp.ok(10)}});
    SparkCapture cap;
    DM::Map<int, Lazy<int>> sel = using_(pm, parTraversable(rseq));
    ASSERT_EQ(cap.size(), 2u);
    cap.run(1);
    EXPECT_EQ(lp.seen(), (std::vector<int>{20}));
    EXPECT_EQ(DM::toAscList(sel)[0].second.force(), 10);
    EXPECT_EQ(lp.seen(), (std::vector<int>{20, 10}));

    // A long vector: one computation running the element strategies in turn, not nested ones.
    std::vector<int> big(200000, 1);
    EXPECT_EQ(runEval(evalTraversable(rseq)(big)).size(), big.size());
}

TEST(Strategies, TuplesAndOperators) {
    Log log;
    auto t = std::tuple{log.ok(1), log.ok(2), log.ok(3)};
    using_(t, evalTuple3(rseq, r0, rseq));
    EXPECT_EQ(log.seen(), (std::vector<int>{1, 3}));

    Log log2;
    auto u = std::tuple{log2.ok(1), log2.ok(2), log2.ok(3)};
    SparkCapture cap;
    auto pu = using_(u, parTriple(rseq, rseq, rseq));
    ASSERT_EQ(cap.size(), 3u);
    EXPECT_TRUE(log2.seen().empty());
    cap.run(0);
    cap.run(1);
    cap.run(2);
    EXPECT_EQ(log2.seen(), (std::vector<int>{1, 2, 3})); // first, second, third
    EXPECT_EQ(std::get<1>(pu).force(), 2);

    auto pp = using_(std::pair{log2.ok(4), 5}, parPair(rseq, r0));
    EXPECT_EQ(cap.size(), 5u);
    EXPECT_EQ(pp.second, 5);
    EXPECT_EQ(using_(std::tuple{1, 2, 3, 4, 5, 6, 7, 8, 9}, evalTuple9(r0, r0, r0, r0, r0, r0, r0, r0, rseq)),
              (std::tuple{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // $| evaluates the argument before applying the function; $|| does not wait.
    Log log3;
    Lazy<int> a = log3.ok(1);
    bool evaluatedFirst = false;
    applySeq([&](const Lazy<int>& v) { evaluatedFirst = v.isEvaluated(); return 0; }, rseq, a);
    EXPECT_TRUE(evaluatedFirst);
    Lazy<int> b = log3.ok(2);
    int applied = 0;
    applyPar([&](const Lazy<int>&) { return ++applied; }, rseq, b);
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(b.isEvaluated());
    EXPECT_EQ(composeSeq([](const Lazy<int>& v) { return v.force() * 2; }, rseq, [](int x) { return Lazy<int>::ready(x + 1); }, 4), 10);
    EXPECT_EQ(pipeSeq([](int x) { return x + 1; }, rseq, [](int y) { return y * 3; }, 4), 15);
    EXPECT_EQ(composePar([](int v) { return v; }, rseq, [](int x) { return x - 1; }, 4), 3);

    // demanding evaluates its second argument; sparking evaluates neither.
    Lazy<int> c = log3.bad(3);
    EXPECT_THROW(demanding(0, c), std::runtime_error);
    Lazy<int> d = log3.ok(4);
    Lazy<int> e = log3.ok(5);
    EXPECT_EQ(sparking(d, e).force(), 4);
    EXPECT_EQ(thenSeq(d, 6), 6);
    EXPECT_EQ(P::pseq(e, 7), 7);
    EXPECT_EQ(P::par(e, 8), 8);
    EXPECT_EQ(thenPar(0, 9), 9);
}

TEST(Strategies, FailuresInSparksReachTheConsumer) {
    Log log;
    std::vector<Lazy<int>> xs{log.ok(0), log.bad(1), log.ok(2)};
    SparkCapture cap;
    std::vector<Lazy<int>> r = using_(xs, parList(rvesk));
    cap.runAll(); // the failing spark keeps its failure
    EXPECT_EQ(r[0].force(), 0);
    try {
        r[1].force();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "element 1");
    }
    EXPECT_EQ(r[2].force(), 2);
    // Ordinary elements: the selectors are demanded in order, so the failure is raised there.
    EXPECT_THROW(parMap(rseq, [](int x) { if (x == 2) throw std::logic_error("two"); return x; }, std::vector<int>{1, 2, 3}),
                 std::logic_error);
}

TEST(Strategies, ThePoolComputesSparkedWorkOnOtherThreads) {
    // The caller never demands the elements: only the pool can compute them.
    std::mutex m;
    std::set<std::thread::id> threads;
    std::vector<Lazy<long>> jobs;
    for (int i = 0; i < 16; ++i)
        jobs.push_back(Lazy<long>([&, i] {
            long s = 0;
            for (long k = 0; k < 20000; ++k) s += (k * i) % 7;
            std::lock_guard<std::mutex> lk(m);
            threads.insert(std::this_thread::get_id());
            return s;
        }));
    std::vector<Lazy<long>> r = using_(jobs, parList(rvesk));
    auto allDone = [&] {
        for (const auto& j : jobs)
            if (!j.isEvaluated()) return false;
        return true;
    };
    for (int i = 0; i < 120000 && !allDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(allDone());
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    for (std::size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(r[i].force(), jobs[i].force());

    // parMap over ordinary values returns every result, in order.
    std::vector<int> in(100);
    for (int i = 0; i < 100; ++i) in[static_cast<std::size_t>(i)] = i;
    std::vector<long> out = parMap(rvesk, [](const int& x) { return long{x} * x; }, in);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], long{i} * i);
}

}  // namespace strategies_test_cpp
