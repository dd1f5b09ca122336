#include "qz/Closure.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace closure_test_cpp {

using namespace qz;

// Counts the live copies of a captured value and the copies made of it.
struct Tracked {
    std::shared_ptr<int> live;
    std::shared_ptr<int> copies;
    Tracked(std::shared_ptr<int> l, std::shared_ptr<int> c) : live(std::move(l)), copies(std::move(c)) { ++*live; }
    Tracked(const Tracked& o) : live(o.live), copies(o.copies) {
        ++*live;
        ++*copies;
    }
    Tracked(Tracked&& o) noexcept : live(o.live), copies(o.copies) { ++*live; }
    ~Tracked() { --*live; }
};

TEST(Closure, CopiesShareOneCallableReleasedWithTheLastCopy) {
    auto live = std::make_shared<int>(0);
    auto copies = std::make_shared<int>(0);
    {
        Closure<int(int)> a([t = Tracked(live, copies)](int x) { return x + *t.live; });
        EXPECT_EQ(*live, 1); // the temporaries moved into the box are gone
        EXPECT_EQ(*copies, 0);
        Closure<int(int)> b = a;
        Closure<int(int)> c;
        c = b;
        Closure<int(int)> d = std::move(c);
        std::vector<Closure<int(int)>> many(100, a);
        EXPECT_EQ(*copies, 0);
        EXPECT_EQ(*live, 1);
        EXPECT_EQ(a(1), 2);
        EXPECT_EQ(d(2), 3);
        EXPECT_EQ(many.back()(3), 4);
        a = Closure<int(int)>();
        b = Closure<int(int)>();
        many.clear();
        EXPECT_EQ(*live, 1); // d still holds it
        EXPECT_EQ(d(0), 1);
    }
    EXPECT_EQ(*live, 0);
}

TEST(Closure, SmallCallablesKeptInsideTheHandleCopyWithIt) {
    // One word of plain bytes is kept inside; more is boxed. Either way a copy, and a copy
    // assigned over another, calls the same function after the original is gone.
    std::uintptr_t a = 3, b = 4, c = 5;
    std::optional<Closure<std::uintptr_t(std::uintptr_t)>> two(std::in_place, [a, b](std::uintptr_t x) { return a * x + b; });
    std::optional<Closure<std::uintptr_t(std::uintptr_t)>> three(std::in_place, [a, b, c](std::uintptr_t x) { return a * x + b * c; });
    Closure<std::uintptr_t(std::uintptr_t)> twoCopy = *two;
    Closure<std::uintptr_t(std::uintptr_t)> threeCopy([](std::uintptr_t) { return std::uintptr_t(0); });
    threeCopy = *three;
    Closure<std::uintptr_t(std::uintptr_t)> moved = std::move(*two);
    two.reset();
    three.reset();
    EXPECT_EQ(twoCopy(10), 34u);
    EXPECT_EQ(moved(1), 7u);
    EXPECT_EQ(threeCopy(10), 50u);
    twoCopy.swap(threeCopy);
    EXPECT_EQ(twoCopy(1), 23u);
    EXPECT_EQ(threeCopy(1), 7u);
}

TEST(Closure, ACallableIsCopiedOrMovedIntoItsBoxOnce) {
    struct Counted {
        std::shared_ptr<int> copies, moves;
        std::string pad; // boxed
        Counted(std::shared_ptr<int> c, std::shared_ptr<int> m) : copies(std::move(c)), moves(std::move(m)) {}
        Counted(const Counted& o) : copies(o.copies), moves(o.moves) { ++*copies; }
        Counted(Counted&& o) noexcept : copies(o.copies), moves(o.moves) { ++*moves; }
        int operator()() const { return 1; }
    };
    auto copies = std::make_shared<int>(0), moves = std::make_shared<int>(0);
    Counted f(copies, moves);
    Closure<int()> fromLvalue(f);
    EXPECT_EQ(*copies, 1);
    EXPECT_EQ(*moves, 0);
    Closure<int()> fromRvalue(std::move(f));
    EXPECT_EQ(*copies, 1);
    EXPECT_EQ(*moves, 1);
    const Counted& g = f;
    Closure<int()> fromConst(g);
    EXPECT_EQ(*copies, 2);
    EXPECT_EQ(*moves, 1);
    EXPECT_EQ(fromLvalue() + fromRvalue() + fromConst(), 3);
}

// A handle with static storage is empty from the start, before any code runs (constinit: made
// when compiled).
constinit Closure<int()> staticEmpty;

TEST(Closure, EmptyAndMovedFromClosuresThrowWhenCalled) {
    EXPECT_FALSE(staticEmpty);
    EXPECT_FALSE(staticEmpty.unique());
    EXPECT_THROW(staticEmpty(), std::bad_function_call);

    Closure<int()> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(), std::bad_function_call);

    Closure<int()> full([n = std::string("abc")] { return int(n.size()); });
    Closure<int()> stateless([] { return 7; });
    for (Closure<int()>* c : {&full, &stateless}) {
        Closure<int()> taken = std::move(*c);
        EXPECT_FALSE(*c);
        EXPECT_THROW((*c)(), std::bad_function_call);
        EXPECT_TRUE(taken);
        EXPECT_NO_THROW(taken());
    }
    // A closure over an empty std::function is itself full; the call throws from inside.
    Closure<int()> overEmpty{std::function<int()>()};
    EXPECT_TRUE(overEmpty);
    EXPECT_THROW(overEmpty(), std::bad_function_call);
}

TEST(Closure, ArgumentsAndResultsPassAsStdFunctionPassesThem) {
    // By value, moved through: a move-only argument reaches the callable.
    Closure<int(std::unique_ptr<int>)> own([](std::unique_ptr<int> p) { return *p * 2; });
    EXPECT_EQ(own(std::make_unique<int>(21)), 42);
    // References stay references.
    Closure<void(std::string&)> append([](std::string& s) { s += "!"; });
    std::string s = "hi";
    append(s);
    EXPECT_EQ(s, "hi!");
    // The result converts to the declared type; a void closure drops the callable's result.
    Closure<double(int)> half([](int x) { return x / 2; });
    EXPECT_EQ(half(5), 2.0);
    int calls = 0;
    Closure<void()> drop([&calls] { return ++calls; });
    drop();
    EXPECT_EQ(calls, 1);
    // An exception from the callable passes out unchanged.
    Closure<int()> throws([]() -> int { throw std::runtime_error("inside"); });
    try {
        throws();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "inside");
    }
    // A callable aligned beyond what plain new gives keeps its alignment in the box.
    struct alignas(64) Wide {
        char pad[64];
    };
    Closure<bool()> aligned([w = Wide{}] { return reinterpret_cast<std::uintptr_t>(&w) % 64 == 0; });
    EXPECT_TRUE(aligned());
}

TEST(Closure, CopiesReleasedOnManyThreadsReleaseTheCallableOnce) {
    auto live = std::make_shared<int>(0);
    auto copies = std::make_shared<int>(0);
    std::atomic<int> sum{0};
    {
        Closure<int()> shared([t = Tracked(live, copies)] { return 1; });
        std::vector<std::thread> ts;
        for (int i = 0; i < 8; ++i)
            ts.emplace_back([shared, &sum] {
                for (int j = 0; j < 1000; ++j) {
                    Closure<int()> c = shared;
                    sum += c();
                }
            });
        for (auto& t : ts) t.join();
        EXPECT_EQ(*live, 1);
    }
    EXPECT_EQ(sum.load(), 8000);
    EXPECT_EQ(*live, 0);
    EXPECT_EQ(*copies, 0);
}

// ---- calls that own the callable -------------------------------------------------------------

// Records how it was called; boxed (it holds a string).
struct Aware {
    std::string name;
    std::shared_ptr<std::vector<bool>> seen;
    int operator()(Ownership o, int x) {
        seen->push_back(static_cast<bool>(o));
        if (o) name += "!"; // allowed: nobody else can see it
        return x + static_cast<int>(name.size());
    }
};

TEST(ClosureConsume, OwnedOnlyThroughTheOnlyHandleGivenUp) {
    auto seen = std::make_shared<std::vector<bool>>();
    Closure<int(int)> a(Aware{"ab", seen});
    EXPECT_TRUE(a.unique());
    EXPECT_EQ(a(1), 3); // an ordinary call never owns
    Closure<int(int)> b = a;
    EXPECT_FALSE(a.unique());
    EXPECT_FALSE(b.unique());
    EXPECT_EQ(std::move(b).consume(1), 3); // shared with a: not owned, nothing changed
    EXPECT_FALSE(b);
    EXPECT_TRUE(a.unique());
    EXPECT_EQ(a(1), 3);
    EXPECT_EQ(std::move(a).consume(1), 4); // the last handle: owned, the change seen by the call itself
    EXPECT_FALSE(a);
    EXPECT_EQ(*seen, (std::vector<bool>{false, false, false, true}));
    EXPECT_THROW(std::move(a).consume(1), std::bad_function_call);
    Closure<int(int)> none;
    EXPECT_FALSE(none.unique());
    EXPECT_THROW(std::move(none).consume(1), std::bad_function_call);
}

TEST(ClosureConsume, TakeMovesOnlyWhenOwned) {
    auto live = std::make_shared<int>(0);
    auto copies = std::make_shared<int>(0);
    Tracked t(live, copies);
    Tracked& r = t;
    Tracked a = Ownership{false}.take(r);
    EXPECT_EQ(*copies, 1);
    Tracked b = Ownership{true}.take(r);
    EXPECT_EQ(*copies, 1);
    EXPECT_EQ(*live, 3);

    // A plain callable is called the same way either way.
    Closure<int(int)> plain([t](int x) { return x + *t.live; });
    Closure<int(int)> copy = plain;
    // Read before the calls: the last owner's call destroys the capture, and the order in which
    // a comparison's operands are evaluated is the compiler's choice.
    const int during = *live;
    EXPECT_EQ(std::move(copy).consume(1), 1 + during);
    EXPECT_EQ(std::move(plain).consume(2), 2 + during);
    EXPECT_EQ(*copies, 2); // the one capture; calls copy nothing
}

TEST(ClosureConsume, ASmallCallableThatTakesAnOwnershipIsStillShared) {
    // Plain bytes, but its owned call may change it: it is boxed, and copies share it.
    struct Count {
        int n;
        int operator()(Ownership o, int x) {
            if (o) n += x;
            return n;
        }
    };
    static_assert(std::is_trivially_copyable_v<Count>);
    Closure<int(int)> a(Count{10});
    Closure<int(int)> b = a;
    EXPECT_FALSE(a.unique());
    EXPECT_EQ(std::move(a).consume(5), 10);
    EXPECT_TRUE(b.unique());
    EXPECT_EQ(b(5), 10);
    EXPECT_EQ(std::move(b).consume(1), 11);
}

// A running total that, when owned, adds in place and hands its own handle back: a loop fed
// value by value keeps one box. When shared, it leaves the shared box as it was and makes a
// new one, so an earlier handle resumed again gives the same totals.
struct Step;
using StepK = Closure<Step(int)>;
struct Step {
    long total;
    StepK next;
};
struct Total {
    long sum;
    std::string label; // boxed
    static inline int made = 0;
    Total(long s, std::string l) : sum(s), label(std::move(l)) { ++made; }
    Total(const Total& o) : sum(o.sum), label(o.label) { ++made; }
    Total(Total&& o) noexcept : sum(o.sum), label(std::move(o.label)) {}
    Step operator()(Ownership o, StepK& self, int x) {
        if (o) {
            EXPECT_TRUE(self);
            sum += x;
            return Step{sum, std::move(self)};
        }
        EXPECT_FALSE(self);
        return Step{sum + x, StepK(Total(sum + x, label))};
    }
};

TEST(ClosureConsume, AnOwnedCallUpdatesInPlaceAndHandsItselfBack) {
    Total::made = 0;
    StepK k(Total(0, "sum"));
    const int madeAtStart = Total::made;
    for (int i = 1; i <= 100; ++i) {
        Step s = std::move(k).consume(i);
        EXPECT_EQ(s.total, i * (i + 1) / 2);
        k = std::move(s.next);
    }
    EXPECT_EQ(Total::made, madeAtStart); // one box all along

    // Kept, then resumed twice: each resumption starts from the kept total.
    StepK kept = k;
    Step x = std::move(k).consume(1);
    Step y = StepK(kept).consume(2);
    EXPECT_EQ(x.total, 5051);
    EXPECT_EQ(y.total, 5052);
    EXPECT_EQ(Total::made, madeAtStart + 2); // the shared calls made new boxes
    EXPECT_EQ(kept(0).total, 5050);
    EXPECT_EQ(std::move(kept).consume(3).total, 5053); // the last holder again
    // An ordinary call is never owned, so it never hands its own handle on.
    EXPECT_EQ(y.next(7).total, 5059);
    EXPECT_EQ(y.next(7).total, 5059);
}

TEST(ClosureConsume, ACallableThatCannotMoveIsBuiltInItsBox) {
    struct Once {
        std::once_flag once;
        int runs = 0;
        int operator()(Ownership, int x) {
            std::call_once(once, [&] { ++runs; });
            return x * 10 + runs;
        }
    };
    static_assert(!std::is_move_constructible_v<Once>);
    Closure<int(int)> c = Closure<int(int)>::emplace<Once>();
    Closure<int(int)> d = c;
    EXPECT_EQ(c(1), 11);
    EXPECT_EQ(d(2), 21); // one object, one run
    EXPECT_EQ(std::move(d).consume(3), 31);
    // Built in place from arguments.
    auto s = Closure<std::size_t()>::emplace<std::function<std::size_t()>>([n = std::string(5, 'x')] { return n.size(); });
    EXPECT_EQ(s(), 5u);
}

// ---- where the callable is kept -------------------------------------------------------------

TEST(ClosureStorage, AOneWordCallableIsKeptInsideAndALargerOneIsBoxedOnceForAllCopies) {
    static_assert(sizeof(Closure<int(int)>) == 2 * sizeof(void*));
    const std::ptrdiff_t start = SmallBlocks::threadNetBytes();
    const bool counted = SmallBlocks::pooled; // blocks from the C library are not counted
    int k = 7;
    {
        Closure<int(int)> one([p = &k](int x) { return x + *p; });
        std::vector<Closure<int(int)>> copies(10, one);
        EXPECT_EQ(SmallBlocks::threadNetBytes(), start); // nothing boxed
        k = 8;
        EXPECT_EQ(copies[9](1), 9); // the copy holds the same pointer
    }
    std::ptrdiff_t held = 0;
    {
        Closure<int(int)> two([p = &k, q = 2](int x) { return x * q + *p; });
        held = SmallBlocks::threadNetBytes() - start;
        if (counted) {
            EXPECT_GT(held, 0);
        }
        std::vector<Closure<int(int)>> copies(10, two);
        EXPECT_EQ(SmallBlocks::threadNetBytes() - start, held); // one box for all
        two = Closure<int(int)>();
        EXPECT_EQ(copies[0](1), 10);
        copies.resize(1);
        EXPECT_EQ(SmallBlocks::threadNetBytes() - start, held);
        EXPECT_TRUE(copies[0].unique());
    }
    EXPECT_EQ(SmallBlocks::threadNetBytes(), start); // released with the last copy
}

} // namespace closure_test_cpp
