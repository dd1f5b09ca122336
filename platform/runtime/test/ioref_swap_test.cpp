// The reference's swaps: atomicModifyOnce applies its function exactly once while every
// compare-and-swap of the reference waits, plain writes made meanwhile stand, and boxes given
// up by a swap are released only after its lock.
#include "qz/IORef.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ioref_swap_test_cpp {

using namespace qz;

TEST(IORefSwaps, ModifyOnceAppliesItsFunctionOnce) {
    IORef<Int> n(4);
    int calls = 0;
    EXPECT_EQ(n.atomicModifyOnce([&](Int x) {
        ++calls;
        return std::pair<Int, std::string>(x * 10, "was " + std::to_string(x));
    }),
              "was 4");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n.read(), 40);

    IORef<std::string> s(std::string("a"));
    EXPECT_EQ(s.atomicModifyOnce([](const std::string& x) { return std::pair<std::string, size_t>(x + "b", x.size()); }), 1u);
    EXPECT_EQ(s.read(), "ab");
}

TEST(IORefSwaps, AWriteDuringTheFunctionStands) {
    IORef<Int> n(1);
    EXPECT_EQ(n.atomicModifyOnce([&](Int x) {
        n.write(7);
        return std::pair<Int, Int>(x + 1, x);
    }),
              1);
    EXPECT_EQ(n.read(), 7);

    IORef<std::string> s(std::string("a"));
    s.atomicModifyOnce([&](const std::string& x) {
        s.write("w");
        return std::pair<std::string, Unit>(x + "+", unit);
    });
    EXPECT_EQ(s.read(), "w");
}

TEST(IORefSwaps, AFailingFunctionLeavesTheReferenceAndItsLock) {
    IORef<std::string> s(std::string("a"));
    EXPECT_THROW(s.atomicModifyOnce([](const std::string&) -> std::pair<std::string, int> { throw std::runtime_error("f"); }),
                 std::runtime_error);
    EXPECT_EQ(s.read(), "a");
    EXPECT_TRUE(s.casObject(s.readObject(), IORef<std::string>::box("b")).first);
    EXPECT_EQ(s.read(), "b");
}

// A box whose destructor swaps the reference that gave it up.
struct Reentrant;
IORef<Reentrant>* target = nullptr;
struct Reentrant {
    bool armed = false;
    Reentrant() = default;
    explicit Reentrant(bool a) : armed(a) {}
    Reentrant(const Reentrant&) = default;
    ~Reentrant() {
        if (armed && target) {
            auto* t = std::exchange(target, nullptr);
            t->casObject(t->readObject(), IORef<Reentrant>::box(Reentrant()));
        }
    }
};

TEST(IORefSwaps, BoxesGivenUpAreReleasedAfterTheSwapLock) {
    {
        IORef<Reentrant> r{Reentrant()};
        r.write(Reentrant(true));
        target = &r;
        EXPECT_TRUE(r.casObject(r.readObject(), IORef<Reentrant>::box(Reentrant())).first);
        EXPECT_EQ(target, nullptr); // the old box's destructor ran, and its own swap got through
        target = nullptr;
    }
    {
        IORef<Reentrant> r{Reentrant()};
        r.write(Reentrant(true));
        target = &r;
        r.atomicModifyOnce([](const Reentrant&) { return std::pair<Reentrant, Unit>(Reentrant(), unit); });
        EXPECT_EQ(target, nullptr);
        target = nullptr;
    }
}

// Increments by atomicModifyOnce, by the retrying atomicModify and by compare-and-swap loops
// from several threads at once: none is lost.
TEST(IORefSwaps, ConcurrentSwapsLoseNoUpdate) {
    IORef<Int> n(0);
    IORef<std::string> s{std::string()};
    constexpr int rounds = 2000;
    std::vector<std::thread> ts;
    ts.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            n.atomicModifyOnce([](Int x) { return std::pair<Int, Unit>(x + 1, unit); });
            s.atomicModifyOnce([](const std::string& x) { return std::pair<std::string, Unit>(x + "a", unit); });
        }
    });
    ts.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            n.atomicModify([](Int x) { return std::pair<Int, Unit>(x + 1, unit); });
            s.atomicModify([](const std::string& x) { return std::pair<std::string, Unit>(x + "b", unit); });
        }
    });
    ts.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            auto o = n.readObject();
            while (true) {
                auto [ok, seen] = n.casObject(o, o + 1);
                if (ok) break;
                o = seen;
            }
        }
    });
    for (auto& t : ts) t.join();
    EXPECT_EQ(n.read(), 3 * rounds);
    EXPECT_EQ(s.read().size(), 2u * rounds);
}

}  // namespace ioref_swap_test_cpp
