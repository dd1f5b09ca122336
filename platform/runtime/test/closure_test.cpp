#include "qz/Closure.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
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
    // Two words of plain bytes are kept inside; three are boxed. Either way a copy, and a copy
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

TEST(Closure, EmptyAndMovedFromClosuresThrowWhenCalled) {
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

} // namespace closure_test_cpp
