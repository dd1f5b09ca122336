#include "qz/Chan.hpp"
#include "qz/IORef.hpp"
#include "qz/MVar.hpp"
#include "qz/STM.hpp"
#include "qz/Thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace weak_test_cpp {

using namespace qz;

// Each key kind: the weak pointer gives the key back while a handle lives, nothing after the
// last one went, and the finaliser ran exactly once, at the death.
template <class Key, class Make, class Weaken>
void checkKey(Make make, Weaken weaken) {
    int runs = 0;
    std::optional<Key> key(make());
    auto w = weaken(*key, [&runs] { ++runs; });
    auto back = w.deRefWeak();
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == *key);
    back.reset();
    EXPECT_EQ(runs, 0);
    key.reset();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w.deRefWeak().has_value());
    w.finalize();
    EXPECT_EQ(runs, 1);
}

TEST(Weak, KeysOfEachKindDieWithTheirLastHandle) {
    {
        SCOPED_TRACE("MVar");
        checkKey<MVar<int>>([] { return MVar<int>(3); }, [](const MVar<int>& v, auto f) { return mkWeakMVar(v, f); });
    }
    {
        SCOPED_TRACE("IORef of a scalar");
        checkKey<IORef<int>>([] { return IORef<int>(3); }, [](const IORef<int>& r, auto f) { return mkWeakIORef(r, f); });
    }
    {
        SCOPED_TRACE("IORef of a boxed value");
        checkKey<IORef<std::string>>([] { return IORef<std::string>("x"); },
                                     [](const IORef<std::string>& r, auto f) { return mkWeakIORef(r, f); });
    }
}

TEST(Weak, FinalizeRunsTheFinaliserOnceAndEarly) {
    int runs = 0;
    MVar<int> v(1);
    auto w = mkWeakMVar(v, [&runs] { ++runs; });
    w.finalize();
    EXPECT_EQ(runs, 1);
    // The key is still alive and still reachable.
    EXPECT_TRUE(w.deRefWeak().has_value());
    v = MVar<int>();
    EXPECT_EQ(runs, 1);
}

TEST(Weak, AThrowingFinaliserIsContained) {
    std::optional<IORef<int>> r(IORef<int>(0));
    auto w = mkWeakIORef(*r, [] { throw std::runtime_error("finaliser"); });
    EXPECT_NO_THROW(r.reset());
    EXPECT_FALSE(w.deRefWeak().has_value());
}

TEST(Weak, AThreadIdDoesNotKeepTheThreadsRecord) {
    std::atomic<int> runs{0};
    MVar<Unit> go, done;
    std::optional<ThreadId> t(forkIO([&] {
        go.take();
        done.put(Unit{});
    }));
    auto w = mkWeakThreadId(*t, [&runs] { ++runs; });
    ASSERT_TRUE(w.deRefWeak().has_value());
    EXPECT_EQ(*w.deRefWeak(), *t);
    go.put(Unit{});
    done.take();
    t.reset();
    // The thread's own hold on its record goes when it ends, just after `done`; its finaliser
    // runs on that thread as the record is destroyed, a moment after the key stops answering.
    while (w.deRefWeak().has_value() || runs.load() == 0) yield();
    EXPECT_FALSE(w.deRefWeak().has_value());
    EXPECT_EQ(runs.load(), 1);
    // Without a finaliser: only the reference.
    auto plain = mkWeakThreadId(myThreadId());
    EXPECT_TRUE(plain.deRefWeak().has_value());
}

TEST(Chan, ContentsAreReadOnDemand) {
    Chan<int> c;
    writeChan(c, 1);
    List<int> xs = getChanContents(c);
    writeChan(c, 2);
    writeChan(c, 3);
    // Nothing was read yet: a second reader of the same end would meet the values first.
    EXPECT_EQ(xs.take(2), (std::vector<int>{1, 2}));
    writeChan(c, 4);
    EXPECT_EQ(readChan(c), 3); // the list had not demanded its third cell
    EXPECT_EQ(xs.take(2), (std::vector<int>{1, 2}));
    // The fourth cell waits for a value not yet written.
    std::thread later([&] { writeChan(c, 9); });
    EXPECT_EQ(xs.take(4), (std::vector<int>{1, 2, 4, 9}));
    later.join();
}

} // namespace weak_test_cpp
