/*
 * Checks the undo-log transactions by running them on real variables and then reading what is
 * left. The tests go from one failing transaction through nested catchSTM scopes, a competing
 * thread and misuse to long loops and deep bind chains. Final values are mostly read with
 * readTVarIO, because readTVar raises an ErrorCall once the transaction has ended.
 */
#include "Control/Sequential/STM.hpp"
#include "qz/Foldable.hpp"
#include "qz_test/Support.hpp"

#include "qz/Exception.hpp"
#include "qz/MVar.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sequential_test_cpp {

using namespace qz::Control::Sequential::STM;
using qz::ErrorCall;

TEST(SequentialSTM, ExceptionsRestoreEveryWrite) {
    TVar<int> v = newTVarIO(1);
    TVar<std::string> s = newTVarIO(std::string("old"));
    EXPECT_THROW(atomically([&] {
                     writeTVar(v, 2);
                     // The log now holds 1 to 2, then 2 to 3. Undoing newest first goes 3, 2, 1;
                     // oldest first would find 3 where it expects 2, skip that step and end at 2.
                     writeTVar(v, 3); // written twice: restored step by step
                     writeTVar(s, std::string("new"));
                     EXPECT_EQ(readTVar(v), 3); // writes are in place
                     throwSTM(std::runtime_error("fail"));
                 }),
                 std::runtime_error);
    EXPECT_EQ(readTVarIO(v), 1);
    EXPECT_EQ(readTVarIO(s), "old");

    // A variable created in a failed transaction keeps its value; storing it into an older
    // variable is undone.
    TVar<std::optional<TVar<int>>> holder = newTVarIO(std::optional<TVar<int>>());
    // Declared outside the transaction so the variable can still be inspected afterwards;
    // assigning it is plain C++ and is not undone.
    std::optional<TVar<int>> made;
    EXPECT_THROW(atomically([&] {
                     made = newTVar(5);
                     writeTVar(*made, 6);
                     writeTVar(holder, made);
                     throw std::logic_error("x");
                 }),
                 std::logic_error);
    EXPECT_FALSE(readTVarIO(holder).has_value());
    EXPECT_EQ(readTVarIO(*made), 5); // restored to its value from before the write

    EXPECT_EQ(atomically([&] { writeTVar(v, 9); return readTVar(v); }), 9);
    EXPECT_EQ(readTVarIO(v), 9);
    // Equality compares the underlying references, not the contents, so two variables that both
    // hold 1 differ.
    EXPECT_TRUE(v == v);
    EXPECT_FALSE(newTVarIO(1) == newTVarIO(1));
}

TEST(SequentialSTM, CatchSTMScopes) {
    // Each case gets three variables starting at 0. The expected values are for the write before
    // the catch, the write in the inner action, and the third variable; 0 means undone or never
    // written. throws tells whether an exception leaves atomically.
    struct Case {
        const char* name;
        std::function<void(TVar<int>&, TVar<int>&, TVar<int>&)> run;
        bool throws;
        int before, inside, handler;
    };
    std::vector<Case> cases = {
        {"handler takes the exception",
         [](auto& b, auto& i, auto& h) {
             atomically([&] {
                 writeTVar(b, 1);
                 // The catch marks the log at length 1, so only the write to i is undone; the
                 // handler's own write is logged afterwards and kept.
                 catchSTM([&] { writeTVar(i, 1); throwSTM(ErrorCall("e")); }, [&](const ErrorCall&) { writeTVar(h, 1); });
             });
         },
         false, 1, 0, 1},
        {"action returns, later throw",
         [](auto& b, auto& i, auto&) {
             atomically([&] {
                 writeTVar(b, 1);
                 // Returning normally leaves the entry for i in the log, so the later throw undoes
                 // both i and b.
                 catchSTM([&] { writeTVar(i, 1); }, [&](const ErrorCall&) {});
                 throwSTM(ErrorCall("late"));
             });
         },
         true, 0, 0, 0},
        {"handler does not take it",
         [](auto& b, auto& i, auto& h) {
             atomically([&] {
                 writeTVar(b, 1);
                 // A runtime_error does not match the handler's ErrorCall: catchSTM undoes i and
                 // rethrows, then atomically undoes b.
                 catchSTM([&] { writeTVar(i, 1); throwSTM(std::runtime_error("other")); },
                          [&](const ErrorCall&) { writeTVar(h, 1); });
             });
         },
         true, 0, 0, 0},
        {"outer handler undoes the inner action too",
         [](auto& b, auto& i, auto& h) {
             atomically([&] {
                 writeTVar(b, 1);
                 catchSTM(
                     [&] {
                         // The outer mark is 1 and the log has grown to 3 entries, so h goes from
                         // 5 to 0, then i from 1 to 0, and b stays 1.
                         catchSTM([&] { writeTVar(i, 1); }, [&](const std::runtime_error&) {});
                         writeTVar(h, 5);
                         throwSTM(ErrorCall("outer"));
                     },
                     [&](const ErrorCall&) {});
             });
         },
         false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TVar<int> b = newTVarIO(0), i = newTVarIO(0), h = newTVarIO(0);
        bool threw = false;
        try {
            c.run(b, i, h);
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.name;
        EXPECT_EQ(readTVarIO(b), c.before) << c.name;
        EXPECT_EQ(readTVarIO(i), c.inside) << c.name;
        EXPECT_EQ(readTVarIO(h), c.handler) << c.name;
    }
}

TEST(SequentialSTM, UndoNeverOverwritesAnotherThreadsLaterWrite) {
    TVar<int> v = newTVarIO(0);
    // The two MVars fix the order: 1 is stored, the other thread stores 42, and only then does the
    // first transaction throw. Its undo finds 42 instead of its own 1 and leaves it.
    qz::MVar<int> written, released;
    std::thread other([&] {
        written.take();
        // Allowed while the first transaction is open because the current log is thread-local.
        atomically([&] { writeTVar(v, 42); }); // lands while the first transaction runs
        released.put(1);
    });
    EXPECT_THROW(atomically([&] {
                     writeTVar(v, 1);
                     written.put(1);
                     released.take();
                     throwSTM(std::runtime_error("undo"));
                 }),
                 std::runtime_error);
    other.join();
    EXPECT_EQ(readTVarIO(v), 42);
}

TEST(SequentialSTM, MisuseAndTheMonad) {
    TVar<int> v = newTVarIO(0);
    try {
        // The log is required before anything is stored, so v stays 0.
        writeTVar(v, 1);
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "writeTVar: not inside a transaction");
    }
    try {
        // The inner call raises before it installs its own guard; the outer guard then ends the
        // transaction, so atomically works again below.
        atomically([&] { atomically([&] { writeTVar(v, 1); }); });
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Control.Sequential.STM.atomically was nested");
    }
    EXPECT_EQ(readTVarIO(v), 0);

    // x is captured by value because the returned action runs after the continuation's parameter
    // is gone.
    STM<int> act = STMm::bind(STMm::pure(20), [&](int x) { return STM<int>([&, x] { writeTVar(v, x + 1); return readTVar(v); }); });
    EXPECT_EQ(atomically(act), 21);
    EXPECT_EQ(readTVarIO(v), 21);
}

// The generic loops over this monad: a million steps in one transaction, run in turn.
TEST(SequentialSTM, MillionStepsThroughTheGenericLoops) {
    const qz::Int n = qz_test::deepSize(1'000'000, 100'000);
    std::vector<qz::Int> xs(static_cast<std::size_t>(n), 1);
    auto total = newTVarIO<qz::Int>(0);
    atomically(qz::mapM_<STMm>([&](qz::Int x) { return STM<qz::Unit>([&total, x] { writeTVar(total, readTVar(total) + x); return qz::Unit{}; }); }, xs));
    EXPECT_EQ(atomically(STM<qz::Int>([&] { return readTVar(total); })), n);
}

// Binds nested deeper than the thread's stack holds go on in the same transaction on a fresh
// stack: every read and write is the transaction's, and an exception undoes them all.
STM<qz::Int> countUp(const TVar<qz::Int>& v, qz::Int n) {
    if (n == 0) return STMm::pure(qz::Int{0});
    // v is copied into the closures since they run after countUp has returned. The next countUp is
    // called only when the continuation runs, so the chain unfolds one step at a time.
    STM<qz::Int> step = [v] {
        qz::Int x = readTVar(v);
        writeTVar(v, x + 1);
        return x;
    };
    return STMm::bind(step, [v, n](qz::Int) { return countUp(v, n - 1); });
}

TEST(SequentialSTM, DeepBindChainsStayInTheTransaction) {
    const qz::Int n = qz_test::deepSize(400'000, 40'000);
    auto v = newTVarIO<qz::Int>(0);
    atomically(countUp(v, n));
    EXPECT_EQ(readTVarIO(v), n);
    // Starts from n and counts up to 2n before throwing, so the undo has n writes to take back,
    // ending at n again.
    STM<qz::Unit> failing = STMm::bind(countUp(v, n), [](qz::Int) -> STM<qz::Unit> { throw std::runtime_error("late"); });
    EXPECT_THROW(atomically(failing), std::runtime_error);
    EXPECT_EQ(readTVarIO(v), n);
}

}  // namespace sequential_test_cpp
