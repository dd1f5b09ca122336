// The node pool: cells of every size are distinct and reused, memory freed on another thread
// joins that thread's lists, and what a thread leaves behind at its end goes to the next.
#include "Folvane/Internal/Pool.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace pool_test_cpp {
using namespace qz::Folvane::Internal::detail;

TEST(Pool, CellsOfEverySizeHoldTheirBytes) {
    struct Got {
        unsigned char* p;
        std::size_t n;
    };
    std::vector<Got> got;
    for (int round = 0; round < 3; ++round)
        for (std::size_t n = 1; n <= 300; n += 7) {
            auto* p = static_cast<unsigned char*>(poolAllocate(n));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
            std::memset(p, static_cast<int>(got.size() & 0xFF), n);
            got.push_back({p, n});
        }
    for (std::size_t k = 0; k < got.size(); ++k)
        for (std::size_t j = 0; j < got[k].n; ++j) ASSERT_EQ(got[k].p[j], static_cast<unsigned char>(k & 0xFF)) << k;
    for (const Got& g : got) poolFree(g.p, g.n);
}

TEST(Pool, AFreedCellIsTheNextOfItsSize) {
    void* a = poolAllocate(40);
    void* b = poolAllocate(48); // the same size class
    poolFree(a, 40);
    EXPECT_EQ(poolAllocate(33), a);
    poolFree(a, 33);
    poolFree(b, 48);
}

TEST(Pool, CellsFreedElsewhereAndLeftAtThreadEndAreUsedAgain) {
    constexpr std::size_t size = 232;
    std::vector<void*> made;
    std::thread([&] {
        for (int k = 0; k < 3; ++k) made.push_back(poolAllocate(size));
    }).join();
    // Freed here, they join this thread's list.
    for (void* p : made) poolFree(p, size);
    std::set<void*> again;
    for (int k = 0; k < 3; ++k) again.insert(poolAllocate(size));
    EXPECT_EQ(again, std::set<void*>(made.begin(), made.end()));

    // A thread that ends with free cells hands them to the next thread that needs them.
    std::vector<void*> left;
    std::thread([&] {
        for (int k = 0; k < 3; ++k) left.push_back(poolAllocate(size));
        for (void* p : left) poolFree(p, size);
    }).join();
    std::set<void*> adopted;
    std::thread([&] {
        for (int k = 0; k < 3; ++k) adopted.insert(poolAllocate(size));
        for (void* p : adopted) poolFree(p, size);
    }).join();
    EXPECT_EQ(adopted, std::set<void*>(left.begin(), left.end()));
    for (void* p : again) poolFree(p, size);
}

} // namespace pool_test_cpp
