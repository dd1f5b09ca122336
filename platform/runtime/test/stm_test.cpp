#include "qz/Exception.hpp"
#include "qz/STM.hpp"
#include "qz/Foldable.hpp"
#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stm_test_cpp {

using namespace qz;
using namespace std::chrono_literals;

namespace {

// Generous enough for a loaded machine under sanitizers; only reached when something hangs.
constexpr auto kHang = 120s;

template <class F>
auto runAsync(F f) {
    return std::async(std::launch::async, std::move(f));
}

template <class T>
void expectDone(std::future<T>& f) {
    ASSERT_EQ(f.wait_for(kHang), std::future_status::ready) << "thread still blocked";
}

// Counts its live instances.
struct Counted {
    static inline int live = 0;
    int v;
    explicit Counted(int x) : v(x) { ++live; }
    Counted(const Counted& o) : v(o.v) { ++live; }
    ~Counted() { --live; }
};

} // namespace

// Binds nested deeper than the thread's stack holds go on in the same transaction on a fresh
// stack: every read and write is the transaction's, and an exception undoes them all.
STM<Int> countUp(const TVar<Int>& v, Int n) {
    if (n == 0) return STMm::pure(Int{0});
    STM<Int> step = [v] {
        Int x = readTVar(v);
        writeTVar(v, x + 1);
        return x;
    };
    return STMm::bind(step, [v, n](Int) { return countUp(v, n - 1); });
}

TEST(STM, DeepBindChainsStayInTheTransaction) {
    const Int n = qz_test::deepSize(400'000, 40'000);
    TVar<Int> v = newTVarIO<Int>(0);
    atomically(countUp(v, n));
    EXPECT_EQ(readTVarIO(v), n);
    STM<Unit> failing = STMm::bind(countUp(v, n), [](Int) -> STM<Unit> { throw std::runtime_error("late"); });
    EXPECT_THROW(atomically(failing), std::runtime_error);
    EXPECT_EQ(readTVarIO(v), n);
}

TEST(STM, ReadWriteCommitAndIdentity) {
    TVar<int> a = newTVarIO(1);
    TVar<int> b = newTVarIO(1);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b); // equal contents, different variables
    TVar<int> a2 = a;
    EXPECT_TRUE(a2 == a);

    int seen = atomically([&] {
        int x = readTVar(a);
        writeTVar(a, x + 10);
        writeTVar(a, readTVar(a) * 2); // a transaction reads its own writes
        return readTVar(a);
    });
    EXPECT_EQ(seen, 22);
    EXPECT_EQ(readTVarIO(a), 22);
    EXPECT_EQ(readTVarIO(b), 1);

    // Variables made inside a transaction carry their value out.
    TVar<std::string> made = atomically([] { return newTVar(std::string("fresh")); });
    EXPECT_EQ(readTVarIO(made), "fresh");
    atomically([&] { writeTVar(made, std::string("changed")); });
    EXPECT_EQ(readTVarIO(made), "changed");

    // Named const transactions, with and without a result, alone and as alternatives.
    const auto bump = [&] { writeTVar(b, readTVar(b) + 1); };
    const auto get = [&] { return readTVar(b); };
    atomically(bump);
    EXPECT_EQ(atomically(get), 2);
    atomically([&] { orElse(bump, bump); });
    EXPECT_EQ(atomically([&] { return orElse(get, get); }), 3);
}

TEST(STM, OperationsOutsideATransactionAreRefused) {
    TVar<int> v = newTVarIO(0);
    try {
        readTVar(v);
        FAIL() << "readTVar outside atomically";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "readTVar: not inside a transaction");
    }
    EXPECT_THROW(writeTVar(v, 1), ErrorCall);
    EXPECT_THROW(retry(), ErrorCall);
    EXPECT_EQ(readTVarIO(v), 0);
}

TEST(STM, NestedAtomicallyIsAnError) {
    TVar<int> v = newTVarIO(0);
    try {
        atomically([&] {
            writeTVar(v, 1);
            atomically([&] { writeTVar(v, 2); });
        });
        FAIL() << "nested atomically returned";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Control.Concurrent.STM.atomically was nested");
    }
    EXPECT_EQ(readTVarIO(v), 0);
}

TEST(STM, ExceptionLeavesNoPartialWrites) {
    TVar<int> a = newTVarIO(1);
    TVar<int> b = newTVarIO(2);
    TVar<std::vector<int>> c = newTVarIO(std::vector<int>{7});
    EXPECT_THROW(atomically([&] {
                     writeTVar(a, 100);
                     writeTVar(c, std::vector<int>{1, 2, 3});
                     if (readTVar(a) == 100) throwSTM(std::runtime_error("boom"));
                     writeTVar(b, 200);
                 }),
                 std::runtime_error);
    EXPECT_EQ(readTVarIO(a), 1);
    EXPECT_EQ(readTVarIO(b), 2);
    EXPECT_EQ(readTVarIO(c), std::vector<int>{7});

    // A plain C++ exception thrown by the body behaves the same.
    EXPECT_THROW(atomically([&] {
                     writeTVar(b, 5);
                     throw ArithException(ArithException::Kind::DivideByZero);
                 }),
                 ArithException);
    EXPECT_EQ(readTVarIO(b), 2);
}

TEST(STM, CatchSTMDiscardsOnlyTheWritesOfItsAction) {
    TVar<int> before = newTVarIO(0);
    TVar<int> inside = newTVarIO(0);
    TVar<int> handler = newTVarIO(0);
    std::string caught = atomically([&] {
        writeTVar(before, 1);
        writeTVar(inside, 1); // written before the catch: must survive the inner rollback
        return catchSTM(
            [&] {
                writeTVar(inside, 2);
                writeTVar(handler, 99);
                throwSTM(ErrorCall("inner"));
                return std::string("unreached");
            },
            [&](const ErrorCall& e) {
                // The handler starts from the state before the action.
                EXPECT_EQ(readTVar(inside), 1);
                EXPECT_EQ(readTVar(handler), 0);
                writeTVar(handler, 3);
                return e.message();
            });
    });
    EXPECT_EQ(caught, "inner");
    EXPECT_EQ(readTVarIO(before), 1);
    EXPECT_EQ(readTVarIO(inside), 1);
    EXPECT_EQ(readTVarIO(handler), 3);
}

TEST(STM, CatchSTMPassesOtherExceptionsAndKeepsSuccessfulWrites) {
    TVar<int> v = newTVarIO(0);
    TVar<int> w = newTVarIO(0);
    // An exception the handler does not take reaches atomically: everything is undone.
    EXPECT_THROW(atomically([&] {
                     writeTVar(w, 1);
                     catchSTM([&] { writeTVar(v, 1); throwSTM(std::logic_error("other")); },
                              [&](const ErrorCall&) { writeTVar(v, 2); });
                 }),
                 std::logic_error);
    EXPECT_EQ(readTVarIO(v), 0);
    EXPECT_EQ(readTVarIO(w), 0);

    // A catchSTM whose action returns, then a throw later: both scopes are undone.
    EXPECT_THROW(atomically([&] {
                     catchSTM([&] { writeTVar(v, 5); }, [&](const ErrorCall&) {});
                     writeTVar(w, 5);
                     throwSTM(ErrorCall("late"));
                 }),
                 ErrorCall);
    EXPECT_EQ(readTVarIO(v), 0);
    EXPECT_EQ(readTVarIO(w), 0);

    // Nested: the outer handler undoes the inner action's writes too.
    atomically([&] {
        catchSTM(
            [&] {
                writeTVar(v, 1);
                catchSTM([&] { writeTVar(w, 1); }, [&](const std::logic_error&) {});
                throwSTM(ErrorCall("outer"));
            },
            [&](const ErrorCall&) {});
    });
    EXPECT_EQ(readTVarIO(v), 0);
    EXPECT_EQ(readTVarIO(w), 0);
}

TEST(STM, OrElseFallsBackAndDiscardsTheFirstBranch) {
    TVar<int> v = newTVarIO(0);
    TVar<int> log = newTVarIO(0);
    int r = atomically([&] {
        return orElse(
            [&] {
                writeTVar(log, 1); // discarded with the branch
                if (readTVar(v) == 0) retry();
                return 1;
            },
            [&] { return readTVar(log) + 10; });
    });
    EXPECT_EQ(r, 10);
    EXPECT_EQ(readTVarIO(log), 0);

    // Nesting: the inner orElse's second branch retries too, so the outer second branch runs;
    // writes of the successful branch stay.
    r = atomically([&] {
        return orElse(
            [&] {
                writeTVar(log, 5);
                return orElse([&]() -> int { retry(); }, [&]() -> int {
                    writeTVar(v, 9);
                    retry();
                });
            },
            [&] {
                writeTVar(log, readTVar(log) + 1);
                return readTVar(v);
            });
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(readTVarIO(log), 1);
    EXPECT_EQ(readTVarIO(v), 0);

    // A first branch that succeeds keeps its writes; the second never runs.
    atomically([&] { orElse([&] { writeTVar(v, 4); }, [&] { writeTVar(v, 8); }); });
    EXPECT_EQ(readTVarIO(v), 4);

    // Exceptions in the first branch are not alternatives: they propagate.
    EXPECT_THROW(atomically([&] { orElse([&] { throwSTM(ErrorCall("x")); }, [&] { writeTVar(v, 1); }); }), ErrorCall);
    EXPECT_EQ(readTVarIO(v), 4);
}

// Values written but never committed belong to the transaction's log: each is destroyed
// exactly once, as soon as it is overwritten or discarded, whichever way the write is undone.
TEST(STM, DiscardedWritesAreDestroyedOnceAndAtOnce) {
    TVar<Counted> c = newTVarIO(Counted(0));
    const int base = Counted::live; // the committed value
    int commits = 0;                   // commits that replaced the value
    struct Case {
        const char* name;
        std::function<void()> body;
        int expected;   // the committed value afterwards
        bool committed; // whether the transaction replaced the value
    };
    const std::vector<Case> cases = {
        {"overwritten twice, then thrown away",
         [&] {
             writeTVar(c, Counted(1));
             writeTVar(c, Counted(2));
             EXPECT_EQ(readTVar(c).v, 2);
             throwSTM(ErrorCall("drop"));
         },
         0, false},
        {"first branch of orElse overwrites an earlier write, then retries",
         [&] {
             writeTVar(c, Counted(3));
             orElse([&] { writeTVar(c, Counted(4)); retry(); }, [&] { EXPECT_EQ(readTVar(c).v, 3); });
         },
         3, true},
        {"catchSTM rolls back a write made inside it",
         [&] {
             catchSTM([&] { writeTVar(c, Counted(5)); throwSTM(ErrorCall("inner")); }, [&](const ErrorCall&) {});
             EXPECT_EQ(readTVar(c).v, 3);
         },
         3, false},
        {"a kept inner write replaces the outer one",
         [&] {
             writeTVar(c, Counted(6));
             catchSTM([&] { writeTVar(c, Counted(7)); }, [&](const ErrorCall&) {});
         },
         7, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            atomically([&] { k.body(); });
        } catch (const ErrorCall&) {
        }
        if (k.committed) ++commits;
        EXPECT_EQ(readTVarIO(c).v, k.expected);
        // Only committed values remain: the current one, and those replaced by commits, which
        // may still wait for reclamation.
        EXPECT_GE(Counted::live, base);
        EXPECT_LE(Counted::live, base + commits);
    }
}

// A retry leaves through every frame between it and the nearest orElse or atomically: values
// alive there are destroyed once, handlers for user exceptions (in C++ or catchSTM) do not see
// it, and the writes of the abandoned alternative are undone.
TEST(STM, RetryPassesThroughUserHandlersAndFrames) {
    TVar<int> v = newTVarIO(0);
    TVar<int> handled = newTVarIO(0);
    const int before = Counted::live;
    auto deep = [&](int depth, auto& self) -> int {
        Counted local(depth); // destroyed while the retry passes
        if (depth == 0) {
            writeTVar(v, 7);
            if (readTVar(v) != 0) retry();
            return 1;
        }
        try {
            return self(depth - 1, self);
        } catch (const std::exception&) {
            return -1;
        }
    };
    int r = atomically([&] {
        return orElse(
            [&] {
                return catchSTM(
                    [&] { return deep(3, deep); },
                    [&](const SomeException&) {
                        writeTVar(handled, 1);
                        return -2;
                    });
            },
            [&] { return readTVar(v) + 100; });
    });
    EXPECT_EQ(r, 100);
    EXPECT_EQ(Counted::live, before);
    EXPECT_EQ(readTVarIO(v), 0);
    EXPECT_EQ(readTVarIO(handled), 0);
}

TEST(STM, RetryWithNothingReadCanNeverWake) {
    EXPECT_THROW(atomically([] { retry(); }), BlockedIndefinitelyOnSTM);
    EXPECT_THROW(atomically([] { orElse([] { retry(); }, [] { retry(); }); }), BlockedIndefinitelyOnSTM);
    EXPECT_STREQ(BlockedIndefinitelyOnSTM().what(), "thread blocked indefinitely in an STM transaction");
}

TEST(STM, RetrySleepsUntilAVariableItReadChanges) {
    TVar<int> gate = newTVarIO(0);
    TVar<int> unrelated = newTVarIO(0);
    std::atomic<bool> finished{false};
    auto waiter = runAsync([&] {
        int v = atomically([&] {
            int g = readTVar(gate);
            if (g < 3) retry();
            return g;
        });
        finished = true;
        return v;
    });
    // Commits that leave the condition false, and commits to other variables, must not
    // release it.
    atomically([&] { writeTVar(unrelated, 1); });
    atomically([&] { writeTVar(gate, 1); });
    atomically([&] { writeTVar(gate, 2); });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(finished.load()); // cannot have finished: gate is still below 3
    atomically([&] { writeTVar(gate, 3); });
    expectDone(waiter);
    EXPECT_EQ(waiter.get(), 3);
}

TEST(STM, OrElseBlockedOnBothBranchesWakesOnEither) {
    for (int which = 0; which < 2; ++which) {
        TVar<std::optional<int>> left = newTVarIO(std::optional<int>());
        TVar<std::optional<int>> right = newTVarIO(std::optional<int>());
        auto taker = runAsync([&] {
            return atomically([&] {
                return orElse(
                    [&] {
                        auto x = readTVar(left);
                        if (!x) retry();
                        writeTVar(left, std::optional<int>());
                        return *x;
                    },
                    [&] {
                        auto x = readTVar(right);
                        if (!x) retry();
                        writeTVar(right, std::optional<int>());
                        return -*x;
                    });
            });
        });
        std::this_thread::sleep_for(5ms);
        atomically([&] { writeTVar(which == 0 ? left : right, std::optional<int>(7)); });
        expectDone(taker);
        EXPECT_EQ(taker.get(), which == 0 ? 7 : -7);
        EXPECT_FALSE(readTVarIO(left).has_value());
        EXPECT_FALSE(readTVarIO(right).has_value());
    }
}

TEST(STM, ConcurrentIncrementsGiveTheExactSum) {
    constexpr int kThreads = 8;
    constexpr int kIters = 3000;
    std::vector<TVar<long>> counters;
    for (int i = 0; i < 4; ++i) counters.push_back(newTVarIO(0L));
    TVar<long> total = newTVarIO(0L);
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([&, t] {
            for (int i = 0; i < kIters; ++i) {
                atomically([&] {
                    const TVar<long>& c = counters[static_cast<std::size_t>((t + i) % 4)];
                    writeTVar(c, readTVar(c) + 1);
                    writeTVar(total, readTVar(total) + 1);
                });
            }
        });
    for (auto& t : ts) t.join();
    long sum = 0;
    for (auto& c : counters) sum += readTVarIO(c);
    EXPECT_EQ(sum, long{kThreads} * kIters);
    EXPECT_EQ(readTVarIO(total), long{kThreads} * kIters);
}

TEST(STM, TransactionsNeverSeeHalfACommit) {
    // Transfers keep a + b == 0; readers check the invariant inside their transactions.
    TVar<long> a = newTVarIO(0L);
    TVar<long> b = newTVarIO(0L);
    std::atomic<bool> stop{false};
    std::atomic<long> violations{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 3; ++t)
        ts.emplace_back([&, t] {
            for (int i = 0; i < 4000; ++i)
                atomically([&] {
                    long d = (i % 7) - 3 + t;
                    writeTVar(a, readTVar(a) + d);
                    writeTVar(b, readTVar(b) - d);
                });
        });
    for (int t = 0; t < 2; ++t)
        ts.emplace_back([&] {
            while (!stop.load())
                atomically([&] {
                    long x = readTVar(a);
                    std::this_thread::yield(); // widen the window between the two reads
                    long y = readTVar(b);
                    if (x + y != 0) violations.fetch_add(1);
                });
        });
    for (int t = 0; t < 3; ++t) ts[static_cast<std::size_t>(t)].join();
    stop = true;
    for (std::size_t t = 3; t < ts.size(); ++t) ts[t].join();
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(readTVarIO(a) + readTVarIO(b), 0);
}

// The same with many variables, so that the readers' transactions read far more variables
// than are re-checked one by one on every read: transfers between random pairs keep the total
// at zero, and every reader sums all of them, starting at a different place each time. A long
// reader loses to a stream of short writers, so the writers make room now and then and stop
// once the readers have summed often enough.
TEST(STM, LargeReadSetsNeverSeeHalfACommit) {
    constexpr std::size_t kVars = 96;
    std::vector<TVar<long>> vs;
    for (std::size_t i = 0; i < kVars; ++i) vs.push_back(newTVarIO(0L));
    std::atomic<bool> stop{false};
    std::atomic<long> violations{0};
    std::atomic<long> sums{0};
    std::vector<std::thread> ts;
    for (unsigned t = 0; t < 3; ++t)
        ts.emplace_back([&, t] {
            unsigned x = 12345 + t;
            for (int i = 0; i < 20000 && sums.load() < 64; ++i) {
                x = x * 1103515245 + 12345;
                std::size_t from = (x >> 8) % kVars, to = (x >> 20) % kVars;
                long d = static_cast<long>(x % 5) + 1;
                atomically([&] {
                    writeTVar(vs[from], readTVar(vs[from]) - d);
                    writeTVar(vs[to], readTVar(vs[to]) + d);
                });
                if (i % 16 == 0) std::this_thread::yield();
            }
        });
    for (unsigned t = 0; t < 2; ++t)
        ts.emplace_back([&, t] {
            std::size_t start = t;
            do {
                start = (start + 7) % kVars;
                atomically([&] {
                    long total = 0;
                    for (std::size_t k = 0; k < kVars; ++k) {
                        total += readTVar(vs[(start + k) % kVars]);
                        if (k % 32 == 31) std::this_thread::yield();
                    }
                    if (total != 0) violations.fetch_add(1);
                });
                sums.fetch_add(1);
            } while (!stop.load());
        });
    for (std::size_t t = 0; t < 3; ++t) ts[t].join();
    stop = true;
    for (std::size_t t = 3; t < ts.size(); ++t) ts[t].join();
    EXPECT_EQ(violations.load(), 0);
    long total = 0;
    for (auto& v : vs) total += readTVarIO(v);
    EXPECT_EQ(total, 0);
}

TEST(STM, ManyWaitersAllWakeAndEachTakesOneToken) {
    TVar<int> tokens = newTVarIO(0);
    constexpr int kWaiters = 6;
    std::vector<std::future<void>> ws;
    for (int i = 0; i < kWaiters; ++i)
        ws.push_back(runAsync([&] {
            atomically([&] {
                int n = readTVar(tokens);
                if (n == 0) retry();
                writeTVar(tokens, n - 1);
            });
        }));
    for (int i = 0; i < kWaiters; ++i) atomically([&] { writeTVar(tokens, readTVar(tokens) + 1); });
    for (auto& w : ws) expectDone(w);
    EXPECT_EQ(readTVarIO(tokens), 0);
}

// A token passed back and forth: each side blocks in retry until it is its turn. The passer
// sometimes waits long enough for the other side to have gone to sleep, so both the watching
// and the sleeping paths of retry meet commits at every moment; a lost wake-up hangs a side.
TEST(STM, PingPongNeverLosesAWakeUp) {
    constexpr int kRounds = 600;
    TVar<int> turn = newTVarIO(0);
    TVar<int> unrelated = newTVarIO(0);
    auto player = [&](int me) {
        for (int i = me; i < kRounds; i += 2) {
            atomically([&] {
                // Reads a second variable too, so that a sleeper is flagged on both and is
                // woken through either; the other one keeps a stale flag behind.
                (void)readTVar(unrelated);
                if (readTVar(turn) != i) retry();
            });
            if (i % 16 == me * 8) std::this_thread::sleep_for(200us);
            if (i % 7 == 0) atomically([&] { writeTVar(unrelated, readTVar(unrelated) + 1); });
            atomically([&] { writeTVar(turn, i + 1); });
        }
    };
    auto a = runAsync([&] { player(0); });
    auto b = runAsync([&] { player(1); });
    expectDone(a);
    expectDone(b);
    EXPECT_EQ(readTVarIO(turn), kRounds);
}

namespace {
struct Node {
    int value = 0;
    std::optional<TVar<Node>> next;
};
} // namespace

TEST(STM, LongChainsOfVariablesAreFreedWithoutDeepRecursion) {
    std::optional<TVar<Node>> head = newTVarIO(Node{0, std::nullopt});
    // The innermost variable dies only after every variable in front of it has been freed.
    bool innermostDied = false;
    Weak<TVar<Node>> last(head->cell(), [](detail::stm::CellRef c) { return TVar<Node>::fromCell(std::move(c)); },
                          [&] { innermostDied = true; });
    for (int i = 1; i < 100000; ++i) head = newTVarIO(Node{i, std::move(head)});
    EXPECT_EQ(readTVarIO(*head).value, 99999);
    head.reset(); // must not overflow the stack
    EXPECT_TRUE(innermostDied);
    EXPECT_FALSE(last.deRefWeak().has_value());
}

TEST(STM, WeakPointersAndFinalisers) {
    std::atomic<int> ran{0};
    std::optional<Weak<TVar<int>>> weak;
    {
        TVar<int> v = newTVarIO(5);
        weak.emplace(v.cell(), [](detail::stm::CellRef c) { return TVar<int>::fromCell(std::move(c)); },
                     [&] { ran.fetch_add(1); });
        auto back = weak->deRefWeak();
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == v);
        EXPECT_EQ(ran.load(), 0);
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(weak->deRefWeak().has_value());
    weak->finalize(); // already run: not again
    EXPECT_EQ(ran.load(), 1);

    // finalize before death runs it once; death later does not run it again.
    TVar<int> v = newTVarIO(1);
    Weak<TVar<int>> w(v.cell(), [](detail::stm::CellRef c) { return TVar<int>::fromCell(std::move(c)); },
                      [&] { ran.fetch_add(10); });
    w.finalize();
    EXPECT_EQ(ran.load(), 11);
    EXPECT_TRUE(w.deRefWeak().has_value());
}

TEST(STM, FinaliserOfAVariableDyingInsideATransactionRunsAfterIt) {
    TVar<int> counter = newTVarIO(0);
    std::optional<TVar<int>> doomed = newTVarIO(1);
    Weak<TVar<int>> w(doomed->cell(), [](detail::stm::CellRef c) { return TVar<int>::fromCell(std::move(c)); },
                      [&] { atomically([&] { writeTVar(counter, readTVar(counter) + 1); }); });
    atomically([&] {
        doomed.reset(); // the finaliser itself uses a transaction: it must not run in here
        writeTVar(counter, readTVar(counter) + 100);
    });
    EXPECT_EQ(readTVarIO(counter), 101);
}

// The generic loops over the transaction monad: a million steps in one transaction, run in
// turn, in order.
TEST(STMLoops, MillionStepsThroughTheGenericLoops) {
    const Int n = qz_test::deepSize(1'000'000, 100'000);
    std::vector<Int> xs(static_cast<std::size_t>(n), 1);
    xs.back() = 5;
    TVar<Int> total = newTVarIO<Int>(0);
    atomically(mapM_<STMm>([&](Int x) { return STM<Unit>([&total, x] { writeTVar(total, readTVar(total) + x); return Unit{}; }); }, xs));
    EXPECT_EQ(readTVarIO(total), n + 4);
    const Int folded = atomically(foldlM<STMm>([](Int acc, Int x) { return STM<Int>([acc, x] { return acc * 2 % 1000003 + x; }); }, Int{0}, xs));
    Int want = 0;
    for (Int x : xs) want = want * 2 % 1000003 + x;
    EXPECT_EQ(folded, want);
    const std::vector<Int> doubled = atomically(traverse<STMm>([](Int x) { return STM<Int>([x] { return 2 * x; }); }, xs));
    ASSERT_EQ(doubled.size(), xs.size());
    EXPECT_EQ(doubled.back(), 10);
}

}  // namespace stm_test_cpp
