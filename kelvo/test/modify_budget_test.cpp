// The bounded-retry modify under interference: f runs at most 31 times (30 compare-and-swap
// attempts, then one application in the fallback) and the update lands once, for boxed and
// scalar elements, in both forms.
#include "Data/Atomics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace modify_budget_test_cpp {

using namespace qz;
using namespace qz::Data::Atomics;

// How an element of each kind is started, changed by interference, and updated by f.
struct Boxed {
    using A = std::string;
    static A start() { return "0"; }
    static A interfere(const A& v) { return v + "w"; }
    static A update(const A& v) { return v + "+"; }
};
struct Scalar {
    using A = Int;
    static A start() { return 0; }
    static A interfere(A v) { return v + 1; }
    static A update(A v) { return v + 1000; }
};

// f writes the reference on its first `writes` calls, so each of those attempts loses its
// compare-and-swap; every call must see the value current at that attempt.
template <class K>
void checkBudget(int writes, bool withResult) {
    using A = typename K::A;
    IORef<A> r(K::start());
    std::vector<A> seen;
    auto apply = [&](const A& v) {
        seen.push_back(v);
        if (static_cast<int>(seen.size()) <= writes) r.write(K::interfere(v));
        return K::update(v);
    };
    if (withResult) {
        int res = atomicModifyIORefCAS(r, [&](const A& v) {
            A n = apply(v);
            return std::pair<A, int>(std::move(n), static_cast<int>(seen.size()));
        });
        EXPECT_EQ(res, static_cast<int>(seen.size())); // the result of the application that landed
    } else {
        atomicModifyIORefCAS_(r, apply);
    }
    const int expected = std::min(writes, 30) + 1;
    ASSERT_EQ(static_cast<int>(seen.size()), expected);
    A v = K::start();
    for (int n = 0; n < expected; ++n) {
        EXPECT_EQ(seen[n], v) << "call " << n + 1;
        v = K::interfere(v);
    }
    // The update replaced the value f last saw; when f itself wrote during that last
    // application, its write came after the update and is what the reference keeps.
    const A& last = seen.back();
    EXPECT_EQ(r.read(), writes >= expected ? K::interfere(last) : K::update(last));
}

TEST(ModifyBudget, AtMostThirtyOneApplicationsUnderInterference) {
    for (int writes : {0, 1, 29, 30, 31, 40, 100})
        for (bool withResult : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "writes " << writes << (withResult ? ", with result" : ", unit form"));
            {
                SCOPED_TRACE("boxed element");
                checkBudget<Boxed>(writes, withResult);
            }
            {
                SCOPED_TRACE("scalar element");
                checkBudget<Scalar>(writes, withResult);
            }
        }
}

// A failure of f in the fallback leaves the reference as it was and lets every later
// operation on it through.
TEST(ModifyBudget, FailureInTheFallbackLeavesTheReferenceUsable) {
    IORef<Int> r(0);
    int calls = 0;
    EXPECT_THROW(atomicModifyIORefCAS_(r,
                                       [&](Int v) -> Int {
                                           if (++calls > 30) throw std::runtime_error("late");
                                           r.write(v + 1);
                                           return v + 100;
                                       }),
                 std::runtime_error);
    EXPECT_EQ(calls, 31);
    EXPECT_EQ(r.read(), 30);
    EXPECT_TRUE(casIORef<Int>(r, readForCAS(r), 7).first);
    EXPECT_EQ(atomicModifyIORefCAS(r, [](Int v) { return std::pair<Int, Int>(v + 1, v); }), 7);
    EXPECT_EQ(r.read(), 8);

    IORef<std::string> s(std::string("a"));
    calls = 0;
    EXPECT_THROW(atomicModifyIORefCAS(s,
                                      [&](const std::string& v) -> std::pair<std::string, int> {
                                          if (++calls > 30) throw std::runtime_error("late");
                                          s.write(v + "w");
                                          return {v, 0};
                                      }),
                 std::runtime_error);
    EXPECT_EQ(s.read(), "a" + std::string(30, 'w'));
    EXPECT_TRUE(casIORef(s, readForCAS(s), std::string("b")).first);
    EXPECT_EQ(s.read(), "b");
}

// Every modify here loses its first 30 attempts to its own increments and lands the 31st in
// the fallback, while other threads increment the same reference by compare-and-swap and by
// the runtime's atomic modify: no increment is lost and no modify applies f more than 31 times.
template <class A, class Get, class Make>
void contend(Get get, Make make) {
    IORef<A> r(make(0));
    constexpr int modifiers = 2, perModifier = 40, casRounds = 2000;
    std::vector<int> most(modifiers, 0);
    std::vector<std::thread> ts;
    for (int t = 0; t < modifiers; ++t)
        ts.emplace_back([&, t] {
            for (int i = 0; i < perModifier; ++i) {
                int calls = 0;
                atomicModifyIORefCAS_(r, [&](const A& v) {
                    if (++calls <= 30) r.atomicModify([&](const A& x) { return std::pair<A, Unit>(make(get(x) + 1), unit); });
                    return make(get(v) + 1);
                });
                most[t] = std::max(most[t], calls);
            }
        });
    ts.emplace_back([&] {
        for (int i = 0; i < casRounds; ++i) {
            auto tk = readForCAS(r);
            while (true) {
                auto [ok, seen] = casIORef(r, tk, make(get(peekTicket(tk)) + 1));
                if (ok) break;
                tk = seen;
            }
        }
    });
    ts.emplace_back([&] {
        for (int i = 0; i < casRounds; ++i) r.atomicModify([&](const A& x) { return std::pair<A, Unit>(make(get(x) + 1), unit); });
    });
    for (auto& t : ts) t.join();
    EXPECT_EQ(get(r.read()), modifiers * perModifier * 31 + 2 * casRounds);
    for (int m : most) EXPECT_EQ(m, 31);
}

struct Count {
    Int n;
};

TEST(ModifyBudget, FallbackUpdatesAreNotLostToConcurrentSwaps) {
    {
        SCOPED_TRACE("scalar element");
        contend<Int>([](Int x) { return x; }, [](Int n) { return n; });
    }
    {
        SCOPED_TRACE("boxed element");
        contend<Count>([](const Count& c) { return c.n; }, [](Int n) { return Count{n}; });
    }
}

// A thread that keeps writing the reference makes many attempts lose; no modify applies f more
// than 31 times, and the writer is never held up by the one that runs in the fallback.
TEST(ModifyBudget, AWritingThreadCannotPushPastTheBudget) {
    IORef<Int> r(0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (Int i = 1; !stop.load(std::memory_order_relaxed); ++i) r.write(i);
    });
    int most = 0;
    for (int op = 0; op < 200; ++op) {
        int calls = 0;
        atomicModifyIORefCAS_(r, [&](Int v) {
            ++calls;
            volatile int spin = 0;
            for (int k = 0; k < 2000; ++k) spin = spin + 1; // widens the window between read and swap
            return v + 1000000;
        });
        most = std::max(most, calls);
    }
    stop = true;
    writer.join();
    EXPECT_LE(most, 31);
}

}  // namespace modify_budget_test_cpp
