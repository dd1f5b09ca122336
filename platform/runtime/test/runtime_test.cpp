#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Rc.hpp"
#include "qz/Thread.hpp"
#include "qz/Types.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

namespace runtime_test_cpp {

using namespace qz;

TEST(Lazy, ComputedOnceAcrossThreads) {
    std::atomic<int> runs{0};
    Lazy<int> v([&] {
        runs.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 42;
    });
    std::vector<std::thread> ts;
    std::atomic<int> sum{0};
    for (int i = 0; i < 8; ++i) ts.emplace_back([&, v] { sum += v.force(); });
    for (auto& t : ts) t.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(sum.load(), 8 * 42);
    EXPECT_TRUE(v.isEvaluated());
}

TEST(Lazy, ExceptionIsKeptAndRethrownOnEveryDemand) {
    int runs = 0;
    Lazy<int> v([&]() -> int {
        ++runs;
        throw ArithException(ArithException::Kind::DivideByZero);
    });
    for (int i = 0; i < 3; ++i) {
        try {
            v.force();
            FAIL();
        } catch (const ArithException& e) {
            EXPECT_STREQ(e.what(), "divide by zero");
        }
    }
    EXPECT_EQ(runs, 1);
}

TEST(Lazy, ThreadsWaitingForAFailingComputationAllGetItsException) {
    std::atomic<int> runs{0};
    Lazy<int> v([&]() -> int {
        runs.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        throw ArithException(ArithException::Kind::Overflow);
    });
    std::vector<std::thread> ts;
    std::atomic<int> caught{0};
    for (int i = 0; i < 6; ++i)
        ts.emplace_back([&, v] {
            try {
                v.force();
            } catch (const ArithException& e) {
                if (std::string(e.what()) == "arithmetic overflow") caught.fetch_add(1);
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(caught.load(), 6);
}

// A kill that reaches the computing thread interrupts that demand only: the value stays
// pending, and the thread that was waiting for it (or the next demand) computes it afresh.
TEST(Lazy, AsynchronousExceptionLeavesTheValuePending) {
    std::atomic<int> runs{0};
    std::atomic<bool> started{false};
    Lazy<int> v([&] {
        if (runs.fetch_add(1) == 0) {
            started = true;
            threadDelay(60'000'000); // ended by the kill
        }
        return 42;
    });
    std::promise<ThreadId> id;
    std::atomic<bool> killed{false};
    std::thread first([&] {
        id.set_value(myThreadId());
        try {
            v.force();
        } catch (const ThreadKilled&) {
            killed = true;
        }
    });
    ThreadId victim = id.get_future().get();
    while (!started) std::this_thread::yield();
    std::atomic<int> waiterGot{0};
    std::thread waiter([&] { waiterGot = v.force(); });
    killThread(victim);
    first.join();
    waiter.join();
    EXPECT_TRUE(killed.load());
    EXPECT_EQ(waiterGot.load(), 42);
    EXPECT_EQ(v.force(), 42);
    EXPECT_EQ(runs.load(), 2);
}

// Only asynchronous exceptions are let go: a synchronous one is kept, even thrown by the same
// thread later.
TEST(Lazy, InterruptedThenFailedKeepsTheFailure) {
    int runs = 0;
    Lazy<int> v([&]() -> int {
        if (++runs == 1) throw ThreadKilled();
        throw ErrorCall("second");
    });
    EXPECT_THROW(v.force(), ThreadKilled);
    EXPECT_FALSE(v.isEvaluated());
    for (int i = 0; i < 2; ++i) EXPECT_THROW(v.force(), ErrorCall);
    EXPECT_EQ(runs, 2);
}

TEST(Lazy, SelfDemandIsALoopNotADeadlock) {
    std::shared_ptr<Lazy<int>> self;
    self = std::make_shared<Lazy<int>>([&] { return self->force() + 1; });
    EXPECT_THROW(self->force(), NonTermination);
    EXPECT_THROW(self->force(), NonTermination); // kept, like any other exception
    try { self->force(); } catch (const SomeException& e) { EXPECT_STREQ(e.what(), "<<loop>>"); }
}

// A node holding its computation inline: run once, then what it captured is released before
// the outcome is published, whether the computation returned or threw.
TEST(Lazy, ValuesInOneBlockAreComputedApartAndKeepTheBlockAlive) {
    struct Block {
        std::atomic<int>* freed;
        int runs[2] = {0, 0};
        OnceCell<int> cells[2] = {OnceCell<int>([this] { return ++runs[0], 10; }),
                                  OnceCell<int>([this] { return ++runs[1], 20; })};
        ~Block() { ++*freed; }
    };
    std::atomic<int> freed{0};
    auto block = std::make_shared<Block>();
    block->freed = &freed;
    Block* raw = block.get();
    Lazy<int> a = Lazy<int>::inBlock(block, &block->cells[0]);
    Lazy<int> b = Lazy<int>::inBlock(block, &block->cells[1]);
    block.reset();
    EXPECT_FALSE(a.isEvaluated());
    EXPECT_EQ(*b, 20);
    EXPECT_FALSE(a.isEvaluated());
    EXPECT_EQ(raw->runs[0], 0);
    Lazy<int> a2 = a;
    a = Lazy<int>::ready(0);
    EXPECT_EQ(*a2, 10);
    EXPECT_EQ(*a2, 10);
    EXPECT_EQ(raw->runs[0], 1);
    EXPECT_EQ(raw->runs[1], 1);
    b = Lazy<int>::ready(0);
    EXPECT_EQ(freed.load(), 0);
    a2 = Lazy<int>::ready(0);
    EXPECT_EQ(freed.load(), 1);
}

TEST(Lazy, InlineComputationRunsOnceAndIsDropped) {
    struct Cell : OnceState<int> {
        int runs = 0, drops = 0;
        bool fail = false;
        const int& get() {
            return force([&] {
                ++runs;
                if (fail) throw ArithException(ArithException::Kind::Overflow);
                return 7;
            }, [&]() noexcept { ++drops; });
        }
    };
    Cell ok;
    EXPECT_FALSE(ok.isEvaluated());
    EXPECT_EQ(ok.evaluatedOrNull(), nullptr);
    EXPECT_EQ(ok.get(), 7);
    EXPECT_EQ(ok.get(), 7);
    EXPECT_TRUE(ok.isEvaluated());
    EXPECT_EQ(*ok.evaluatedOrNull(), 7);
    EXPECT_EQ(ok.runs, 1);
    EXPECT_EQ(ok.drops, 1);
    Cell bad;
    bad.fail = true;
    EXPECT_THROW(bad.get(), ArithException);
    EXPECT_THROW(bad.get(), ArithException);
    EXPECT_EQ(bad.runs, 1);
    EXPECT_EQ(bad.drops, 1);
    EXPECT_FALSE(bad.isEvaluated());
    OnceState<int> ready(std::in_place, 3);
    EXPECT_EQ(ready.force([]() -> int { throw std::logic_error("not run"); }, []() noexcept {}), 3);
}

TEST(List, InfiniteListCanBeTakenFrom) {
    auto nats = iterate<Int>([](Int x) { return x + 1; }, 0);
    EXPECT_EQ(nats.take(5), (std::vector<Int>{0, 1, 2, 3, 4}));
    auto doubled = map([](const Int& x) { return 2 * x; }, nats);
    EXPECT_EQ(doubled.take(4), (std::vector<Int>{0, 2, 4, 6}));
    EXPECT_EQ(repeat<int>(7).take(3), (std::vector<int>{7, 7, 7}));
}

TEST(List, CellsAreMemoised) {
    int calls = 0;
    auto l = List<int>::defer([&] { ++calls; return List<int>::cons(1, {}); });
    EXPECT_EQ(l.head(), 1);
    auto copy = l;
    EXPECT_EQ(copy.head(), 1);
    EXPECT_EQ(calls, 1);
}

TEST(List, MillionElementsDestroyWithoutDeepRecursion) {
    // Under a sanitizer a destructor recursing once per cell overflows the main thread's stack
    // before 20,000 cells.
    constexpr int n = static_cast<int>(qz_test::deepSize(1'000'000, 100'000));
    {
        List<int> l;
        for (int i = 0; i < n; ++i) l = List<int>::cons(i, std::move(l));
        EXPECT_EQ(l.head(), n - 1);
    }
    {
        // A million one-cell runs, and runs of many cells.
        List<int> l;
        for (int i = 0; i < n; ++i) l = List<int>::consAll(std::span<int>(&i, 1), std::move(l));
        EXPECT_EQ(l.head(), n - 1);
        EXPECT_EQ(List<int>::fromVector(std::vector<int>(static_cast<std::size_t>(n), 3)).take(2), (std::vector<int>{3, 3}));
    }
    {
        // A lazily produced list, fully forced, then dropped.
        auto nats = iterate<Int>([](Int x) { return x + 1; }, 0);
        Int m = 0;
        for (auto it = nats.begin(); m < n; ++it) m = *it + 1;
        EXPECT_EQ(m, n);
    }
}

TEST(List, ConsAllKeepsOrderAndLinksTheGivenTail) {
    const List<int> tail = List<int>::cons(-1, {});
    // Around the number of cells one allocation holds.
    for (int n : {1, 2, 127, 128, 129, 300}) {
        std::vector<int> xs(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
        const List<int> l = List<int>::consAll(std::span<int>(xs), tail);
        std::vector<int> want = xs;
        want.push_back(-1);
        EXPECT_EQ(l.toVector(), want) << n;
        auto it = l.begin();
        for (int i = 0; i < n; ++i) ++it;
        EXPECT_TRUE(it == tail.begin()) << n; // the tail's own cell, not a copy
    }
    EXPECT_TRUE(List<int>::consAll({}, tail).begin() == tail.begin());
    EXPECT_TRUE(List<int>::consAll({}, {}).null());
}

TEST(List, CarvedCellsLiveWhileAnyOfTheirRunIsHeld) {
    const auto p = std::make_shared<int>(7);
    std::vector<std::shared_ptr<int>> xs(200, p);
    List<std::shared_ptr<int>> l = List<std::shared_ptr<int>>::fromVector(xs);
    xs.clear();
    EXPECT_EQ(p.use_count(), 201);
    // The last 128 elements share one allocation, the first 72 another.
    List<std::shared_ptr<int>> mid = l;
    for (int i = 0; i < 150; ++i) mid = mid.tail();
    l = List<std::shared_ptr<int>>();
    EXPECT_EQ(p.use_count(), 1 + 128);
    EXPECT_EQ(mid.head(), p);
    // A copy of a link inside a run holds the run.
    List<std::shared_ptr<int>> next = mid.uncons()->second;
    mid = List<std::shared_ptr<int>>();
    EXPECT_EQ(p.use_count(), 1 + 128);
    EXPECT_EQ(next.toVector().size(), 49u);
    next = List<std::shared_ptr<int>>();
    EXPECT_EQ(p.use_count(), 1);
}

TEST(List, DeferredListTakesTheHeadOnlyFromACellNoOneElseSees) {
    using P = std::shared_ptr<int>;
    const auto p = std::make_shared<int>(1);
    // The computation's result is also held by `shared`: its head must stay.
    const List<P> shared = List<P>::fromVector({p, p});
    const List<P> viaShared = List<P>::defer([shared] { return shared; });
    EXPECT_EQ(viaShared.head(), p);
    EXPECT_EQ(shared.head(), p);
    EXPECT_EQ(shared.toVector(), (std::vector<P>{p, p}));
    // A fresh result is taken over.
    const List<P> fresh = List<P>::defer([p] { return List<P>::fromVector({p, p, p}); });
    EXPECT_EQ(fresh.toVector(), (std::vector<P>{p, p, p}));
    // p, shared's run, viaShared's first cell, and fresh's three: its run's first cell gave up
    // its element, which a copy would have kept there too.
    EXPECT_EQ(p.use_count(), 1 + 2 + 1 + 3);
}

TEST(List, DeferredComputationIsReleasedOnceWhateverItsFate) {
    const auto p = std::make_shared<int>(0);
    {
        // Never forced: released with the cell.
        const List<int> l = List<int>::defer([p] { return List<int>::cons(*p, {}); });
        EXPECT_EQ(p.use_count(), 2);
    }
    EXPECT_EQ(p.use_count(), 1);
    {
        // Forced: released as soon as the cell is computed.
        const List<int> l = List<int>::defer([p] { return List<int>::cons(*p, {}); });
        EXPECT_EQ(l.head(), 0);
        EXPECT_EQ(p.use_count(), 1);
    }
    {
        // Failed: released too, and the failure is kept.
        const List<int> l = List<int>::defer([p]() -> List<int> { error("no list"); });
        EXPECT_THROW(l.null(), ErrorCall);
        EXPECT_EQ(p.use_count(), 1);
        EXPECT_THROW(l.null(), ErrorCall);
    }
    EXPECT_EQ(p.use_count(), 1);
}

TEST(List, AdvanceWalksEveryKindOfCellAndFreesOnlyWhatNoOneElseHolds) {
    using P = std::shared_ptr<int>;
    const auto p = std::make_shared<int>(5);
    // Runs of 72 and 128 cells, a cell of its own, then a deferred cell.
    std::vector<P> xs;
    auto build = [&] {
        xs.assign(200, p);
        List<P> tail = List<P>::defer([p] { return List<P>::cons(p, {}); });
        return List<P>::consAll(std::span<P>(xs), List<P>::cons(p, std::move(tail)));
    };
    {
        List<P> l = build();
        EXPECT_EQ(p.use_count(), 1 + 200 + 1 + 1);
        // Held once: the first run goes as the walk leaves it.
        for (int i = 0; i < 72; ++i) l.advance();
        EXPECT_EQ(p.use_count(), 1 + 128 + 1 + 1);
        int n = 72;
        for (; !l.null(); l.advance()) {
            EXPECT_EQ(l.head(), p);
            ++n;
        }
        EXPECT_EQ(n, 202);
        EXPECT_EQ(p.use_count(), 1);
    }
    {
        // Held elsewhere too: every cell stays, and the walk sees what the holder sees.
        const List<P> kept = build();
        List<P> l = kept;
        int n = 0;
        for (; !l.null(); l.advance()) ++n;
        EXPECT_EQ(n, 202);
        EXPECT_EQ(kept.toVector().size(), 202u);
        EXPECT_EQ(p.use_count(), 1 + 202);
        // A walker that starts inside a run holds that run.
        List<P> mid = kept;
        for (int i = 0; i < 100; ++i) mid.advance();
        List<P> fromMid = mid;
        mid = List<P>();
        EXPECT_EQ(fromMid.toVector().size(), 102u);
    }
    EXPECT_EQ(p.use_count(), 1);
    List<int> e;
    try {
        e.advance();
        FAIL();
    } catch (const ErrorCall& err) {
        EXPECT_EQ(err.message(), "Prelude.tail: empty list");
    }
}

TEST(List, EmptyListErrors) {
    List<int> l;
    EXPECT_TRUE(l.null());
    try {
        l.head();
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Prelude.head: empty list");
    }
    EXPECT_EQ(List<int>::fromVector({1, 2, 3}).toVector(), (std::vector<int>{1, 2, 3}));
}

namespace {
struct Counted : RcObject {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
} // namespace

TEST(Rc, SharesAndFrees) {
    {
        auto a = Rc<Counted>::make();
        EXPECT_TRUE(a.unique());
        auto b = a;
        EXPECT_FALSE(a.unique());
        b.reset();
        EXPECT_TRUE(a.unique());
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Exceptions, Texts) {
    struct Case { ArithException::Kind k; const char* text; };
    for (auto [k, text] : {Case{ArithException::Kind::DivideByZero, "divide by zero"},
                           Case{ArithException::Kind::Overflow, "arithmetic overflow"},
                           Case{ArithException::Kind::Underflow, "arithmetic underflow"},
                           Case{ArithException::Kind::LossOfPrecision, "loss of precision"},
                           Case{ArithException::Kind::Denormal, "denormal"},
                           Case{ArithException::Kind::RatioZeroDenominator, "Ratio has zero denominator"}})
        EXPECT_STREQ(ArithException(k).what(), text);

    auto e = IOException::fromErrno("openFile", ENOENT, "/no/such");
    EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
    EXPECT_STREQ(e.what(), "/no/such: openFile: does not exist (No such file or directory)");
    EXPECT_EQ(e.errnum(), ENOENT);
    EXPECT_STREQ(userError("boom").what(), "user error (boom)");
    EXPECT_STREQ(e.withLocation("withFile").what(),
                 "/no/such: withFile: does not exist (No such file or directory)");
    // Errors are classed by what went wrong: a path through a file is the wrong type of object,
    // a directory with entries an unmet condition of its removal.
    struct ErrnoCase { int errnum; IOErrorType type; const char* text; };
    const ErrnoCase errnos[] = {
        {ENOTDIR, IOErrorType::InappropriateType, "f/x: rmdir: inappropriate type (Not a directory)"},
        {ENOTEMPTY, IOErrorType::UnsatisfiedConstraints, "f/x: rmdir: unsatisfied constraints (Directory not empty)"},
        {EEXIST, IOErrorType::AlreadyExists, "f/x: rmdir: already exists (File exists)"},
        {EISDIR, IOErrorType::InappropriateType, "f/x: rmdir: inappropriate type (Is a directory)"},
    };
    for (auto [n, type, text] : errnos) {
        auto x = IOException::fromErrno("rmdir", n, "f/x");
        EXPECT_EQ(x.type(), type) << n;
        EXPECT_STREQ(x.what(), text);
    }
}

TEST(Exceptions, ErrorCallKeepsMessageAndStack) {
    try {
        error("Data.Foo.bar: oops", CallStack::at("error"));
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Foo.bar: oops");
        EXPECT_STREQ(e.what(), "Data.Foo.bar: oops");
        ASSERT_EQ(e.callStack().getCallStack().size(), 1u);
        EXPECT_EQ(e.callStack().getCallStack()[0].first, "error");
        EXPECT_NE(e.displayException().find("CallStack (from HasCallStack):\n  error, called at "),
                  std::string::npos);
    }
    CallStack frozen = CallStack::at("f").freeze();
    EXPECT_EQ(frozen.push("g", {}).getCallStack().size(), 1u);
}

TEST(Types, EitherOrdersLeftFirst) {
    Either<int, std::string> l = Left{3};
    Either<int, std::string> r = Right{std::string("x")};
    EXPECT_TRUE(l.isLeft());
    EXPECT_EQ(r.right(), "x");
    EXPECT_LT(l, r);
    EXPECT_EQ(compare(1, 2), LT);
}

}  // namespace runtime_test_cpp
