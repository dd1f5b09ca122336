// Concurrent trees, traversals and pools: results in order, first exception wins, every
// thread accounted for, and the exact texts of the runner's errors.
#include "Ravelo/Internals/Async.hpp"
#include "fixtures.hpp"
#include "qz/Monoid.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace conc_test_cpp {

using namespace qz;
using namespace qz::Ravelo::Internals::Async;
using ravelo_fixtures::blockForever;

using C = Conc<IOm, int>;
// Wraps a plain function as a tree of one action; the tests below build their trees from these
// leaves.
C act(std::function<int()> f) { return conc<IOm>(qz::IO<int>(std::move(f))); }

TEST(Conc, PureAndSingleActionsRunInTheCallingThread) {
    EXPECT_EQ(runConc(concPure<IOm>(5))(), 5);
    // The id is taken outside the run and compared inside the action, so a run that forked a
    // thread for a lone action would leave same false.
    ThreadId me = myThreadId();
    bool same = false;
    runConc(act([&] {
        same = myThreadId() == me;
        return 1;
    }))();
    EXPECT_TRUE(same);
    // Alt of an action and Empty is that action alone.
    same = false;
    runConc(concAlt(act([&] {
                        same = myThreadId() == me;
                        return 1;
                    }),
                    concEmpty<IOm, int>()))();
    EXPECT_TRUE(same);
}

TEST(Conc, EmptyFailsBeforeAnythingRuns) {
    bool ran = false;
    EXPECT_EQ(ravelo_fixtures::raisedText<ConcException>([] { runConc(concEmpty<IOm, int>())(); }), "EmptyWithNoAlternative");
    EXPECT_THROW(runConc(concAlt(concEmpty<IOm, int>(), concEmpty<IOm, int>()))(), ConcException);
    // The left leaf could run and would set ran, but the Empty on the right makes the whole
    // combination fail, and that must be noticed before the left one starts.
    EXPECT_THROW(runConc(concLiftA2([](int a, int b) { return a + b; }, act([&] {
                                        ran = true;
                                        return 1;
                                    }),
                                    concEmpty<IOm, int>()))(),
                 ConcException);
    EXPECT_FALSE(ran);
    // concSome raises ErrorCall even over an action that would succeed.
    EXPECT_THROW(runConc(concSome(act([] { return 1; })))(), ErrorCall);
}

TEST(Conc, ConcExceptionTables) {
    const ConcException e;
    // Rendered as its constructor at every precedence; lists in the standard layout.
    for (Int d : {Int(0), Int(11)}) {
        // Names the precedence in a failure message, since both rounds share the same
        // expectations.
        SCOPED_TRACE(d);
        String out;
        qz::showsPrec(d, e, out);
        // Appending after the call shows that showsPrec adds to the string it is given and leaves
        // nothing behind the constructor's name, such as a closing parenthesis at precedence 11.
        out.append(U"!");
        EXPECT_EQ(toUtf8(out), "EmptyWithNoAlternative!");
    }
    String list;
    const ConcException two[2];
    qz::showList(std::span<const ConcException>(two), list);
    EXPECT_EQ(toUtf8(list), "[EmptyWithNoAlternative,EmptyWithNoAlternative]");
    EXPECT_TRUE(e == ConcException());
    EXPECT_EQ(qz::compare(e, ConcException()), Ordering::EQ);
    // The generic description: one constructor without fields.
    static_assert(qz::Generic<ConcException>);
    // A constructor without fields is represented by the empty tuple, so from and to below have no
    // data to carry.
    static_assert(std::is_same_v<qz::GenericInstance<ConcException>::Rep, std::tuple<>>);
    EXPECT_EQ(qz::GenericInstance<ConcException>::constructors.size(), 1u);
    EXPECT_EQ(qz::GenericInstance<ConcException>::constructors[0].name, "EmptyWithNoAlternative");
    EXPECT_TRUE(qz::GenericInstance<ConcException>::constructors[0].fields.empty());
    EXPECT_EQ(qz::GenericInstance<ConcException>::to(qz::GenericInstance<ConcException>::from(e)), e);
}

TEST(Conc, LiftA2CombinesInTreeOrderAndAnExceptionKillsTheRest) {
    MVar<Unit> go;
    // The first action can't finish until the second has filled go, so running them one after the
    // other would hang here. The results still combine by position in the tree: 1 * 10 + 2 is 12,
    // where the order of completion could give 21.
    auto r = runConc(concLiftA2([](int a, int b) { return a * 10 + b; }, act([go] {
                                    go.read();
                                    return 1;
                                }),
                                act([go] {
                                    go.put(Unit{});
                                    return 2;
                                })))();
    EXPECT_EQ(r, 12);
    // The thrower waits until the other action is inside its handler: a kill that
    // lands before an action starts ends it without running any of it.
    std::atomic<bool> killed{false};
    MVar<Unit> blocking;
    EXPECT_THROW(runConc(concLiftA2([](int a, int b) { return a + b; }, act([&]() -> int {
                                        try {
                                            // Filled from inside the try block, so once the other
                                            // action gets past its read, a kill can only land
                                            // where the handler sees it.
                                            blocking.put(Unit{});
                                            blockForever();
                                        } catch (const ThreadKilled&) {
                                            killed = true;
                                            // Raised again so that the thread still ends by the
                                            // kill; the flag only records that it arrived.
                                            throw;
                                        }
                                        return 0;
                                    }),
                                    act([blocking]() -> int {
                                        blocking.read();
                                        throw std::runtime_error("first");
                                    })))(),
                 std::runtime_error);
    // runConc returned only after the blocked action had recorded its end.
    EXPECT_TRUE(killed.load());
}

TEST(Conc, AlternativesFormOneGroupAndTheFirstResultWins) {
    // The winner sits in the inner alternative, between two actions that never return. The run can
    // therefore only give 2, and it must not wait for either neighbour to finish by itself.
    auto r = runConc(concAlt(concAlt(act([] {
                                         blockForever();
                                         return 1;
                                     }),
                                     act([] { return 2; })),
                             act([] {
                                 blockForever();
                                 return 3;
                             })))();
    EXPECT_EQ(r, 2);
    // An exception with no result yet fails the group and the run.
    EXPECT_THROW(runConc(concAlt(act([]() -> int { throw std::runtime_error("alt"); }), act([] {
                                     blockForever();
                                     return 3;
                                 })))(),
                 std::runtime_error);
}

// Kills the thread that called runConc while both of its actions are blocked, and checks that both
// have ended by the time the exception leaves runConc.
TEST(Conc, KilledCallerAccountsForEveryThread) {
    std::atomic<int> ended{0};
    MVar<Unit> started;
    MVar<bool> sawKill;
    auto blocked = [&] {
        return act([&]() -> int {
            // The destructor counts the action's end while the kill unwinds its stack. It is
            // constructed before started is filled, so an action that has reported in is sure to
            // be counted.
            struct Count {
                std::atomic<int>& e;
                ~Count() { ++e; }
            } c{ended};
            started.put(Unit{});
            blockForever();
            return 0;
        });
    };
    ThreadId t = forkIO([&] {
        try {
            runConc(concLiftA2([](int a, int b) { return a + b; }, blocked(), blocked()))();
        } catch (const ThreadKilled&) {
            // Compared inside the handler, at the moment runConc has let the exception out;
            // reading the counter later could hide a thread that ended late.
            sawKill.put(ended.load() == 2);
        }
    });
    // One take for each blocked action: the variable holds a single value, so the second put waits
    // for the first take. After both, neither action can be killed before it has begun.
    started.take();
    started.take();
    killThread(t);
    // Also waits for the forked thread to be done with the local variables it holds by reference.
    EXPECT_TRUE(sawKill.take());
}

TEST(Conc, StimesAndMconcat) {
    auto plus = [](const std::string& a, const std::string& b) { return a + b; };
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { stimesWith(0, std::string("x"), plus); }),
              "stimes: positive multiplier expected");
    // The shapes the doubling builds.
    auto paren = [](const std::string& a, const std::string& b) { return "(" + a + b + ")"; };
    EXPECT_EQ(stimesWith(1, std::string("x"), paren), "x");
    EXPECT_EQ(stimesWith(3, std::string("x"), paren), "((xx)x)");
    EXPECT_EQ(stimesWith(4, std::string("x"), paren), "((xx)(xx))");
    using S = Conc<IOm, std::string>;
    // With no operands the unit passed in is the result, here the empty string; plus is not
    // needed.
    S m = concMconcat<IOm>(std::vector<S>{}, std::string(), plus);
    EXPECT_EQ(runConc(m)(), "");
    S abc = concMconcat<IOm>(std::vector<S>{conc<IOm>(qz::IO<std::string>([] { return std::string("a"); })),
                                            conc<IOm>(qz::IO<std::string>([] { return std::string("b"); }))},
                             std::string(), plus);
    EXPECT_EQ(runConc(abc)(), "ab");
}

// The monoid tables: mempty and the mconcat of no operand give the result's unit without
// running anything; mconcat joins the results in list order.
TEST(Conc, MonoidTablesOfConcAndConcurrently) {
    using S = Conc<IOm, std::string>;
    using CS = Concurrently<IOm, std::string>;
    static_assert(qz::Monoid<S> && qz::Monoid<CS>);
    // The result type must be a monoid itself: std::string is one, while int has no single natural
    // way to combine.
    static_assert(!qz::Monoid<Conc<IOm, int>> && !qz::Monoid<Concurrently<IOm, int>>);
    // Counts the actions actually run; atomic because the joined actions may run in different
    // threads.
    std::atomic<int> ran{0};
    auto say = [&ran](std::string s) {
        return qz::IO<std::string>([&ran, s] {
            ++ran;
            return s;
        });
    };
    EXPECT_EQ(runConc(qz::mempty<S>())(), "");
    EXPECT_EQ(qz::mempty<CS>().runConcurrently(), "");
    EXPECT_EQ(runConc(qz::mconcat(std::vector<S>{}))(), "");
    EXPECT_EQ(qz::mconcat(std::vector<CS>{}).runConcurrently(), "");
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(runConc(qz::mconcat(std::vector<S>{conc<IOm>(say("a")), conc<IOm>(say("b")), conc<IOm>(say("c"))}))(), "abc");
    EXPECT_EQ(qz::mconcat(std::vector<CS>{CS{say("a")}, CS{say("b")}, CS{say("c")}}).runConcurrently(), "abc");
    // Three actions from the Conc list and three from the Concurrently list, each run exactly
    // once.
    EXPECT_EQ(ran.load(), 6);
    // The unit is tried on the right for Conc and on the left for Concurrently; on either side it
    // must add nothing to the result.
    EXPECT_EQ(runConc(qz::mappend(conc<IOm>(say("x")), qz::mempty<S>()))(), "x");
    EXPECT_EQ(qz::mappend(qz::mempty<CS>(), CS{say("y")}).runConcurrently(), "y");
}

TEST(Traversals, ResultsInOrderAndEdgeCounts) {
    std::vector<int> xs{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(mapConcurrently([](int x) { return x * x; }, xs), (std::vector<int>{1, 4, 9, 16, 25, 36, 49}));
    EXPECT_TRUE(mapConcurrently([](int x) { return x; }, std::vector<int>{}).empty());
    // The function is called from several threads, so the sum is atomic; 1 + 2 + ... + 7 is 28
    // whatever the order.
    std::atomic<int> sum{0};
    mapConcurrently_([&](int x) { sum += x; }, xs);
    EXPECT_EQ(sum.load(), 28);
    // A plain int is enough, as a count of zero must never call the function.
    int calls = 0;
    EXPECT_TRUE(replicateConcurrently(0, [&] { return ++calls; }).empty());
    ThreadId me = myThreadId();
    bool here = false;
    // A single replica is expected to run in the calling thread, as a lone action does in runConc.
    EXPECT_EQ(replicateConcurrently(1, [&] {
                  here = myThreadId() == me;
                  return 9;
              }),
              std::vector<int>{9});
    EXPECT_TRUE(here);
    EXPECT_EQ(replicateConcurrently(3, [] { return 1; }).size(), 3u);
}

TEST(Pools, CountsMessagesAndBounds) {
    std::vector<int> xs{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // rfind with start 0 can match only at the beginning, so a result of 0 means the message
    // starts with this text; whatever follows it is left unchecked.
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { pooledMapConcurrentlyN(0, [](int x) { return x; }, xs); }).rfind(
                  "pooledMapconcurrentlyIO: number of threads < 1", 0),
              0u);
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { pooledMapConcurrentlyN_(0, [](int) {}, xs); }).rfind(
                  "pooledMapconcurrentlyIO_: number of threads < 1", 0),
              0u);
    // Zero workers are accepted when there is nothing to replicate; with one replica wanted, the
    // next line expects the error.
    EXPECT_TRUE(pooledReplicateConcurrentlyN(0, 0, [] { return 1; }).empty());
    EXPECT_THROW(pooledReplicateConcurrentlyN(0, 1, [] { return 1; }), ErrorCall);
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { pooledMapConcurrentlyIO_(0, [](int x) { return x; }, xs); }).rfind(
                  "pooledMapConcurrentlyIO': empty IORef", 0),
              0u);
    // One worker: the calling thread, in element order.
    std::vector<int> order;
    ThreadId me = myThreadId();
    bool here = true;
    pooledMapConcurrentlyN(1, [&](int x) {
        here = here && myThreadId() == me;
        // The unlocked push_back relies on the single worker being the calling thread; with more
        // workers the vector would need a lock.
        order.push_back(x);
        return x;
    }, xs);
    EXPECT_TRUE(here);
    EXPECT_EQ(order, xs);
    // Three workers: at most three at once, results in input order.
    std::atomic<int> running{0}, most{0};
    auto r = pooledMapConcurrentlyN(3, [&](int x) {
        int now = ++running;
        int m = most.load();
        // Raises most to now unless another thread has already recorded as much. A failed exchange
        // reloads m, so with now 2 and a stored 3 the loop ends without writing.
        while (now > m && !most.compare_exchange_weak(m, now)) {
        }
        // Keeps each job open for a while so that jobs overlap and a fourth worker would show up
        // in most.
        threadDelay(1000);
        --running;
        return x * 2;
    }, xs);
    // Only the upper bound is checked, since scheduling may let fewer than three jobs overlap.
    EXPECT_LE(most.load(), 3);
    EXPECT_EQ(r, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    // One failing job out of ten makes the whole call raise that job's own exception, not a
    // partial result.
    EXPECT_THROW(pooledMapConcurrentlyN(4, [](int x) -> int {
                     if (x == 5) throw std::runtime_error("job");
                     return x;
                 }, xs),
                 std::runtime_error);
}

TEST(Tasks, RaceConcurrentlyAndConcurrentlyApplicative) {
    // The left side never finishes, so the result must come from the right, and the call can
    // return only if it doesn't wait for the left to end by itself.
    auto r = race<IOm>(qz::IO<int>([] {
                           blockForever();
                           return 0;
                       }),
                       qz::IO<int>([] { return 4; }))();
    EXPECT_EQ(r.right(), 4);
    using CI = Concurrently<IOm, int>;
    CI a{qz::IO<int>([] { return 2; })}, b{qz::IO<int>([] { return 3; })};
    EXPECT_EQ(concurrentlyLiftA2([](int x, int y) { return x * y; }, a, b).runConcurrently(), 6);
    // Empty never supplies a result, so the alternative is decided by b alone.
    EXPECT_EQ(concurrentlyAlt(concurrentlyEmpty<IOm, int>(), b).runConcurrently(), 3);
    auto plus = [](int x, int y) { return x + y; };
    // Three copies of a are joined with plus: 2 + 2 + 2 is 6.
    EXPECT_EQ(concurrentlyStimes(3, a, plus).runConcurrently(), 6);
    EXPECT_EQ(concurrentlyMconcat(std::vector<CI>{}, 0, plus).runConcurrently(), 0);
    // This form only builds an action, and the trailing call starts the thread; the form without a
    // monad tag below gives the Async directly.
    Async<int> t = async<IOm>(qz::IO<int>([] { return 8; }))();
    EXPECT_EQ(wait(t), 8);
    Async<int> blocked = async([] {
        blockForever();
        return 0;
    });
    cancel(blocked);
    // waitCatch hands the cancellation back as a Left, where wait would raise it in the test.
    EXPECT_TRUE(waitCatch(blocked).isLeft());
}

} // namespace conc_test_cpp
