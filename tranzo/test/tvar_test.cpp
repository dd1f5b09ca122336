#include "Control/Arrow.hpp"
#include "Control/Concurrent/STM/TMVar.hpp"
#include "Control/Concurrent/STM/TSem.hpp"
#include "Control/Concurrent/STM/TVar.hpp"
#include "Control/Monad/STM.hpp"
#include "Threads.hpp"

#include "Control/Monad/Fix.hpp"
#include "qz/Exception.hpp"
#include "qz/List.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tvar_test_cpp {

using namespace qz;
using namespace tranzo_test;
namespace TV = qz::Control::Concurrent::STM::TVar;
namespace TM = qz::Control::Concurrent::STM::TMVar;
namespace TS = qz::Control::Concurrent::STM::TSem;
namespace MS = qz::Control::Monad::STM;
using Orvik::Num::Integer::Integer;
using Orvik::Num::Natural::Natural;

TEST(TVarOps, ModifyStateSwap) {
    TV::TVar<int> v = TV::newTVarIO(3);
    atomically([&] { TV::modifyTVar(v, [](int x) { return x * 2; }); });
    EXPECT_EQ(readTVarIO(v), 6);
    atomically([&] { TV::modifyTVar_(v, [](int x) { return x + 1; }); });
    EXPECT_EQ(readTVarIO(v), 7);
    // A function that raises does so inside the transaction: nothing is stored.
    EXPECT_THROW(atomically([&] { TV::modifyTVar_(v, [](int) -> int { throw std::runtime_error("f"); }); }),
                 std::runtime_error);
    EXPECT_EQ(readTVarIO(v), 7);

    std::string r = atomically([&] { return TV::stateTVar(v, [](int s) { return std::pair{std::to_string(s), s - 7}; }); });
    EXPECT_EQ(r, "7");
    EXPECT_EQ(readTVarIO(v), 0);
    EXPECT_EQ(atomically([&] { return TV::swapTVar(v, 11); }), 0);
    EXPECT_EQ(readTVarIO(v), 11);

    int finalised = 0;
    std::optional<TV::TVar<int>> w = TV::newTVarIO(1);
    auto weak = TV::mkWeakTVar(*w, [&] { ++finalised; });
    EXPECT_TRUE(*weak.deRefWeak() == *w);
    w.reset();
    EXPECT_EQ(finalised, 1);
    EXPECT_FALSE(weak.deRefWeak().has_value());
}

// Over deferred contents the two modify forms differ: modifyTVar stores the application
// without making it, modifyTVar' makes it and evaluates the result inside the transaction.
TEST(TVarOps, LazyAndStrictModify) {
    struct Case {
        const char* name;
        bool strict;
        bool fThrows;        // f itself raises; otherwise f returns a value that fails when forced
        bool commits;        // the transaction commits
        int callsAfterCommit; // calls of f once the transaction is over
    };
    const Case cases[] = {
        {"modifyTVar, f raises", false, true, true, 0},
        {"modifyTVar, result fails", false, false, true, 0},
        {"modifyTVar', f raises", true, true, false, 1},
        {"modifyTVar', result fails", true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TV::TVar<Lazy<int>> v = TV::newTVarIO(Lazy<int>::ready(1));
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto f = [calls, fThrows = c.fThrows](const Lazy<int>&) -> Lazy<int> {
            ++*calls;
            if (fThrows) throw std::runtime_error("f");
            return Lazy<int>([]() -> int { throw std::runtime_error("result"); });
        };
        auto run = [&] { atomically([&] { c.strict ? TV::modifyTVar_(v, f) : TV::modifyTVar(v, f); }); };
        if (c.commits) {
            EXPECT_NO_THROW(run());
            EXPECT_EQ(calls->load(), c.callsAfterCommit);
            // The failure surfaces where the stored value is demanded, every time.
            EXPECT_THROW(readTVarIO(v).force(), std::runtime_error);
            EXPECT_THROW(readTVarIO(v).force(), std::runtime_error);
            EXPECT_EQ(calls->load(), 1);
        } else {
            EXPECT_THROW(run(), std::runtime_error);
            EXPECT_EQ(calls->load(), c.callsAfterCommit);
            EXPECT_EQ(readTVarIO(v).force(), 1); // nothing stored
        }
    }

    // A working f: the lazy form calls it once, on demand, with the value it replaced; a chain
    // of lazy modifications is made in order when the last is demanded.
    TV::TVar<Lazy<int>> v = TV::newTVarIO(Lazy<int>::ready(3));
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto twice = [calls](const Lazy<int>& x) {
        ++*calls;
        return Lazy<int>([x] { return *x * 2; });
    };
    atomically([&] { TV::modifyTVar(v, twice); });
    atomically([&] { TV::modifyTVar(v, [](const Lazy<int>& x) { return Lazy<int>([x] { return *x + 1; }); }); });
    EXPECT_EQ(calls->load(), 0);
    Lazy<int> now = readTVarIO(v);
    EXPECT_FALSE(now.isEvaluated());
    EXPECT_EQ(*now, 7);
    EXPECT_EQ(calls->load(), 1);
    atomically([&] { TV::modifyTVar_(v, twice); });
    EXPECT_EQ(calls->load(), 2);
    EXPECT_TRUE(readTVarIO(v).isEvaluated()); // stored in weak head normal form
    EXPECT_EQ(*readTVarIO(v), 14);

    // Lazy lists: the lazy form defers the whole application, the strict one computes the
    // first cell (not the rest).
    TV::TVar<List<int>> l = TV::newTVarIO(List<int>::fromVector({1, 2, 3}));
    int cells = 0;
    auto consZero = [&cells](const List<int>& xs) {
        return List<int>::defer([&cells, xs] {
            ++cells;
            return List<int>::cons(0, List<int>::defer([&cells, xs] {
                ++cells;
                return xs;
            }));
        });
    };
    atomically([&] { TV::modifyTVar(l, consZero); });
    EXPECT_EQ(cells, 0);
    atomically([&] { TV::modifyTVar_(l, consZero); });
    EXPECT_EQ(cells, 1); // the strict form's first cell; the lazy one's still waits inside it
    EXPECT_EQ(readTVarIO(l).toVector(), (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(cells, 4);
}

// stateTVar and swapTVar store and hand back deferred values as they are.
TEST(TVarOps, StateAndSwapEvaluateNothing) {
    TV::TVar<Lazy<int>> v = TV::newTVarIO(Lazy<int>::ready(5));
    Lazy<int> failing([]() -> int { throw std::runtime_error("first"); });
    // A failing first component is returned, not raised; the second is stored unevaluated.
    bool secondRan = false;
    Lazy<int> second([&secondRan] {
        secondRan = true;
        return 6;
    });
    Lazy<int> got = atomically([&] { return TV::stateTVar(v, [&](const Lazy<int>&) { return std::pair{failing, second}; }); });
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(readTVarIO(v).isEvaluated());
    EXPECT_THROW(got.force(), std::runtime_error);
    EXPECT_EQ(*readTVarIO(v), 6);
    // swapTVar stores the new value unevaluated and returns the old one.
    Lazy<int> old = atomically([&] { return TV::swapTVar(v, failing); });
    EXPECT_EQ(*old, 6);
    EXPECT_THROW(readTVarIO(v).force(), std::runtime_error);
}

TEST(TMVarOps, EmptyAndFullStates) {
    auto t = TM::newEmptyTMVarIO<std::string>();
    EXPECT_TRUE(atomically([&] { return TM::isEmptyTMVar(t); }));
    EXPECT_TRUE(blocks([&] { TM::takeTMVar(t); }));
    EXPECT_TRUE(blocks([&] { TM::readTMVar(t); }));
    EXPECT_TRUE(blocks([&] { TM::swapTMVar(t, std::string("x")); }));
    EXPECT_FALSE(blocks([&] { TM::putTMVar(t, std::string("x")); }));
    EXPECT_EQ(atomically([&] { return TM::tryTakeTMVar(t); }), std::nullopt);
    EXPECT_EQ(atomically([&] { return TM::tryReadTMVar(t); }), std::nullopt);

    EXPECT_TRUE(atomically([&] { return TM::tryPutTMVar(t, std::string("a")); }));
    EXPECT_FALSE(atomically([&] { return TM::tryPutTMVar(t, std::string("b")); }));
    EXPECT_TRUE(blocks([&] { TM::putTMVar(t, std::string("c")); }));
    EXPECT_EQ(atomically([&] { return TM::readTMVar(t); }), "a");
    EXPECT_EQ(atomically([&] { return TM::swapTMVar(t, std::string("s")); }), "a");
    atomically([&] { TM::writeTMVar(t, std::string("w")); }); // never blocks
    EXPECT_EQ(atomically([&] { return TM::tryReadTMVar(t); }), std::optional<std::string>("w"));
    EXPECT_EQ(atomically([&] { return TM::tryTakeTMVar(t); }), std::optional<std::string>("w"));
    EXPECT_TRUE(atomically([&] { return TM::isEmptyTMVar(t); }));

    // As the first alternative, a blocked take yields to the second.
    int r = atomically([&] { return orElse([&] { return std::stoi(TM::takeTMVar(t)); }, [] { return -1; }); });
    EXPECT_EQ(r, -1);

    // The finaliser runs when `full` goes, at the end of the test: the count it bumps must
    // outlive it.
    int fin = 0;
    auto full = TM::newTMVarIO(5);
    EXPECT_TRUE(full == full);
    EXPECT_FALSE(full == TM::newTMVarIO(5));
    auto weak = TM::mkWeakTMVar(full, [&] { ++fin; });
    EXPECT_TRUE(*weak.deRefWeak() == full);
}

TEST(TMVarOps, HandsValuesBetweenThreads) {
    auto box = TM::newEmptyTMVarIO<int>();
    auto done = TM::newEmptyTMVarIO<long>();
    constexpr int kN = 500;
    auto consumer = runAsync([&] {
        long sum = 0;
        for (int i = 0; i < kN; ++i) sum += atomically([&] { return TM::takeTMVar(box); });
        atomically([&] { TM::putTMVar(done, sum); });
    });
    for (int i = 1; i <= kN; ++i) atomically([&] { TM::putTMVar(box, i); });
    long total = atomically([&] { return TM::takeTMVar(done); });
    ASSERT_TRUE(finishes(consumer));
    EXPECT_EQ(total, long{kN} * (kN + 1) / 2);
}

TEST(TSemOps, CountsBelowZeroAndBeyondAWord) {
    TS::TSem s = atomically([] { return TS::newTSem(Integer(-2)); });
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(blocks([&] { TS::waitTSem(s); }));
        atomically([&] { TS::signalTSem(s); });
    }
    EXPECT_TRUE(blocks([&] { TS::waitTSem(s); })); // count 0
    atomically([&] { TS::signalTSem(s); });
    atomically([&] { TS::waitTSem(s); });
    EXPECT_EQ(readTVarIO(s.var()), Integer(0));

    TS::TSem big = atomically([] { return TS::newTSem(Integer("1180591620717411303424")); }); // 2^70
    atomically([&] { TS::waitTSem(big); });
    EXPECT_EQ(readTVarIO(big.var()), Integer("1180591620717411303423"));
    atomically([&] { TS::signalTSemN(Natural(std::string_view("36893488147419103232")), big); }); // 2^65
    EXPECT_EQ(readTVarIO(big.var()), Integer("1217485108864830406655"));
    atomically([&] { TS::signalTSemN(Natural(1), big); });
    atomically([&] { TS::signalTSemN(Natural(3), big); });
    EXPECT_EQ(readTVarIO(big.var()), Integer("1217485108864830406659"));

    // n = 0 touches no variable at all, so it works even outside a transaction.
    TS::signalTSemN(Natural(0), big);
    EXPECT_TRUE(s == s);
    EXPECT_FALSE(s == big);
}

TEST(TSemOps, LimitsConcurrencyAcrossThreads) {
    TS::TSem s = atomically([] { return TS::newTSem(Integer(2)); });
    std::atomic<int> inside{0}, most{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 6; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                atomically([&] { TS::waitTSem(s); });
                int now = inside.fetch_add(1) + 1;
                int m = most.load();
                while (now > m && !most.compare_exchange_weak(m, now)) {
                }
                std::this_thread::yield();
                inside.fetch_sub(1);
                atomically([&] { TS::signalTSem(s); });
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_LE(most.load(), 2);
    EXPECT_EQ(readTVarIO(s.var()), Integer(2));
}

TEST(MonadSTM, CheckAndMfix) {
    EXPECT_TRUE(blocks([] { MS::check(false); }));
    EXPECT_FALSE(blocks([] { MS::check(true); }));

    // check wakes when the condition it read becomes true.
    TVar<int> v = newTVarIO(0);
    auto waiter = runAsync([&] { atomically([&] { MS::check(readTVar(v) == 2); }); });
    atomically([&] { writeTVar(v, 1); });
    atomically([&] { writeTVar(v, 2); });
    ASSERT_TRUE(finishes(waiter));

    // The action may store its own result before returning it.
    TVar<std::optional<Lazy<int>>> slot = newTVarIO(std::optional<Lazy<int>>());
    int r = atomically([&] {
        return MS::mfix<int>([&](const Lazy<int>& self) {
            writeTVar(slot, std::optional<Lazy<int>>(self));
            return 42;
        });
    });
    EXPECT_EQ(r, 42);
    EXPECT_EQ(readTVarIO(slot)->force(), 42);
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler noLeakCheck; // an endless list is a cycle that is never freed
#endif
        List<int> ones = atomically([] {
            return MS::mfix<List<int>>([](const Lazy<List<int>>& self) {
                return List<int>::cons(1, List<int>::defer([self] { return self.force(); }));
            });
        });
        EXPECT_EQ(ones.take(4), (std::vector<int>(4, 1)));
    }
    // Demanding the result before the action has returned cannot give a value.
    EXPECT_THROW(atomically([] { return MS::mfix<int>([](const Lazy<int>& self) { return self.force() + 1; }); }),
                 NonTermination);
}

TEST(MonadSTM, FixedPointOfTheMonadsTag) {
    namespace Fix = qz::Control::Monad::Fix;
    static_assert(Fix::MonadFix<STMm>);
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler noLeakCheck; // an endless list is a cycle that is never freed
#endif
        STM<List<int>> ones = Fix::mfix<STMm, List<int>>([](const Lazy<List<int>>& self) {
            return STMm::pure(List<int>::cons(1, List<int>::defer([self] { return self.force(); })));
        });
        EXPECT_EQ(atomically(ones).take(4), (std::vector<int>(4, 1)));
    }
    EXPECT_THROW(atomically(Fix::mfix<STMm, int>([](const Lazy<int>& self) { return STMm::pure(self.force() + 1); })), NonTermination);

    // loop over a Kleisli arrow: the action runs once per transaction, its writes with it.
    using In = std::pair<int, Lazy<int>>;
    using Fed = std::pair<Lazy<int>, Lazy<int>>;
    TVar<int> runs = newTVarIO(0);
    qz::Control::Arrow::Kleisli<STMm, In, Fed> step{[runs](const In& in) {
        return STM<Fed>([runs, in] {
            writeTVar(runs, readTVar(runs) + 1);
            Lazy<int> d = in.second;
            return Fed(Lazy<int>([d] { return *d * 2; }), Lazy<int>::ready(in.first + 1));
        });
    }};
    STM<Lazy<int>> act = loop(step).runKleisli(3);
    EXPECT_EQ(readTVarIO(runs), 0);
    EXPECT_EQ(*atomically(act), 8);
    EXPECT_EQ(*atomically(act), 8);
    EXPECT_EQ(readTVarIO(runs), 2);
    // An action that retries leaves its transaction to the alternative, writes undone.
    qz::Control::Arrow::Kleisli<STMm, In, Fed> blocked{[runs](const In&) {
        return STM<Fed>([runs]() -> Fed {
            writeTVar(runs, 100);
            retry();
        });
    }};
    STM<Lazy<int>> tried = loop(blocked).runKleisli(1);
    EXPECT_EQ(*atomically([&] { return orElse(tried, [] { return Lazy<int>::ready(-1); }); }), -1);
    EXPECT_EQ(readTVarIO(runs), 2);
}

}  // namespace tvar_test_cpp
