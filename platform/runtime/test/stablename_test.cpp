/*
 * Checks that a stable name follows an object's identity, not its value, and that its hash is a
 * number handed out in rising order. Lifetime decides the outcome: while one name of an object
 * lives, further names equal it and hash alike; after the last is gone, the next gets a larger
 * number.
 */
#include "System/Mem/StableName.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace stablename_test_cpp {

using namespace qz;
namespace SN = qz::System::Mem::StableName;

TEST(StableName, OneObjectOneNameWhileANameLives) {
    std::string a = "a", b = "a";
    SN::StableName<std::string> a1 = SN::makeStableName(a);
    SN::StableName<std::string> a2 = SN::makeStableName(a);
    SN::StableName<std::string> b1 = SN::makeStableName(b);
    EXPECT_TRUE(a1 == a2);
    EXPECT_EQ(SN::hashStableName(a1), SN::hashStableName(a2));
    EXPECT_FALSE(a1 == b1); // equal values, different objects
    EXPECT_NE(SN::hashStableName(a1), SN::hashStableName(b1));
    // The same object seen at another type.
    SN::StableName<char> c = SN::makeStableName(a.front());
    // c is still alive here, so the temporary has to match it.
    EXPECT_EQ(SN::eqStableName(c, SN::makeStableName(a.front())), true);

    SN::StableName<std::string> copy = a1;
    EXPECT_TRUE(copy == a1);
    copy = b1;
    EXPECT_TRUE(copy == b1);
    EXPECT_EQ(SN::hashStableName(copy), SN::hashStableName(b1));
}

TEST(StableName, NumbersAreNeverReused) {
    int x = 0;
    Int first = SN::hashStableName(SN::makeStableName(x)); // its last name is gone at once
    // Same object at the same address, yet it must get a new number, since no name of it was
    // alive.
    SN::StableName<int> again = SN::makeStableName(x);
    EXPECT_GT(SN::hashStableName(again), first);
    int y = 0;
    EXPECT_GT(SN::hashStableName(SN::makeStableName(y)), SN::hashStableName(again));
}

TEST(StableName, ManyThreadsNameTheSameObjects) {
    std::vector<int> objects(64);
    std::vector<Int> seen(objects.size());
    std::vector<SN::StableName<int>> held;
    // Keeps one name per object alive throughout, so the threads must find its number; otherwise
    // numbers could change between rounds.
    for (int& o : objects) held.push_back(SN::makeStableName(o));
    std::vector<std::thread> ts;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                for (std::size_t i = 0; i < objects.size(); ++i) {
                    SN::StableName<int> n = SN::makeStableName(objects[i]);
                    SN::StableName<int> m = n;
                    if (!(m == held[i]) || SN::hashStableName(m) != SN::hashStableName(held[i])) ++mismatches;
                }
        });
    // Joined before the count is read and before the locals captured by reference go away.
    for (auto& t : ts) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace stablename_test_cpp
