#include "qz/SmallBlocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace smallblocks_test_cpp {

namespace SB = qz::SmallBlocks;

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Blocks of every size, small and large, are aligned, hold their bytes and do not overlap.
TEST(SmallBlocks, BlocksAreAlignedAndDisjoint) {
    struct Block {
        unsigned char* p;
        std::size_t n;
    };
    std::vector<Block> live;
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(16), std::size_t(17),
                          std::size_t(24), std::size_t(100), std::size_t(272), SB::maxBytes - 1, SB::maxBytes,
                          SB::maxBytes + 1, std::size_t(5000)})
        for (int k = 0; k < 40; ++k) {
            auto* p = static_cast<unsigned char*>(SB::allocate(n));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(addr(p) % SB::grain, 0u) << n;
            std::memset(p, static_cast<int>(live.size() & 0xff), n);
            live.push_back({p, n});
        }
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = 0; j < live[i].n; ++j) ASSERT_EQ(live[i].p[j], i & 0xff) << "block " << i << " byte " << j;
    std::vector<Block> byAddr = live;
    std::sort(byAddr.begin(), byAddr.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < byAddr.size(); ++i)
        EXPECT_LE(addr(byAddr[i - 1].p) + byAddr[i - 1].n, addr(byAddr[i].p));
    for (const Block& b : live) SB::release(b.p, b.n);
    SB::release(nullptr, 16);
}

// A released block is the next one its class gives out, and sizes of one class share blocks.
TEST(SmallBlocks, ReleasedBlocksAreReused) {
    if (!SB::pooled) GTEST_SKIP() << "blocks go back to the C library under the address sanitizer";
    void* a = SB::allocate(40);
    SB::release(a, 40);
    void* b = SB::allocate(33); // the same 48-byte class
    EXPECT_EQ(b, a);
    void* c = SB::allocate(64); // another class
    EXPECT_NE(c, a);
    SB::release(b, 33);
    SB::release(c, 64);
}

// The thread's count of held bytes follows its blocks, rounded to their class; blocks of the C
// library are not in it.
TEST(SmallBlocks, ThreadNetBytesCountsHeldBlocks) {
    const std::ptrdiff_t start = SB::threadNetBytes();
    void* a = SB::allocate(20); // 32-byte class
    void* b = SB::allocate(SB::maxBytes);
    void* big = SB::allocate(SB::maxBytes + 1);
    const std::ptrdiff_t held = SB::pooled ? 32 + static_cast<std::ptrdiff_t>(SB::maxBytes) : 0;
    EXPECT_EQ(SB::threadNetBytes() - start, held);
    SB::release(a, 20);
    SB::release(big, SB::maxBytes + 1);
    EXPECT_EQ(SB::threadNetBytes() - start, held - (SB::pooled ? 32 : 0));
    SB::release(b, SB::maxBytes);
    EXPECT_EQ(SB::threadNetBytes(), start);
}

// Blocks made one after another lie side by side.
TEST(SmallBlocks, FreshBlocksAreContiguous) {
    if (!SB::pooled) GTEST_SKIP() << "blocks go back to the C library under the address sanitizer";
    // A class no other test of this thread uses, so that its lists are empty.
    constexpr std::size_t n = 1008;
    std::vector<void*> ps;
    for (int i = 0; i < 8; ++i) ps.push_back(SB::allocate(n));
    int adjacent = 0;
    for (std::size_t i = 1; i < ps.size(); ++i) adjacent += addr(ps[i]) == addr(ps[i - 1]) + n;
    EXPECT_GE(adjacent, 6); // a new chunk may start once
    // Last first: the class's list then gives them out again in address order, so that a
    // repeat of this test in this process finds them side by side too.
    for (auto p = ps.rbegin(); p != ps.rend(); ++p) SB::release(*p, n);
}

// Blocks of 32 and 64 bytes never straddle two cache lines, even when blocks of other sizes
// are cut between them.
TEST(SmallBlocks, LineSizedBlocksStayInOneLine) {
    if (!SB::pooled) GTEST_SKIP() << "blocks go back to the C library under the address sanitizer";
    std::vector<std::pair<void*, std::size_t>> ps;
    for (int i = 0; i < 200; ++i)
        for (std::size_t n : {std::size_t(80), std::size_t(32), std::size_t(176), std::size_t(64), std::size_t(24)})
            ps.emplace_back(SB::allocate(n), n);
    for (auto [p, n] : ps) {
        const std::size_t line = n == 64 ? 64 : n <= 32 ? 32 : 16;
        EXPECT_EQ(addr(p) % line, 0u) << n;
    }
    for (auto [p, n] : ps) SB::release(p, n);
}

// Blocks made by one thread and released by another are used again, and a thread that only
// releases hands what it cannot keep to the others; a thread's blocks outlive the thread.
TEST(SmallBlocks, BlocksCrossThreads) {
    constexpr std::size_t n = 48;
    constexpr int count = 20000; // far more than one thread keeps of this class
    std::vector<void*> made;
    std::thread maker([&] {
        for (int i = 0; i < count; ++i) {
            void* p = SB::allocate(n);
            std::memset(p, 0x5a, n);
            made.push_back(p);
        }
    });
    maker.join();
    for (void* p : made) ASSERT_EQ(static_cast<unsigned char*>(p)[n - 1], 0x5a);
    std::thread releaser([&] {
        for (void* p : made) SB::release(p, n);
    });
    releaser.join();
    // Both threads have ended: what they kept is in the depot, for a thread that holds no
    // blocks of this class of its own (this one may, from earlier tests or a repeat of this).
    std::set<void*> before(made.begin(), made.end());
    std::vector<void*> again;
    int reused = 0;
    std::thread taker([&] {
        for (int i = 0; i < count; ++i) {
            void* p = SB::allocate(n);
            reused += before.count(p) != 0;
            again.push_back(p);
        }
    });
    taker.join();
    if (SB::pooled) {
        EXPECT_GE(reused, count - 100);
    }
    std::set<void*> distinct(again.begin(), again.end());
    EXPECT_EQ(distinct.size(), again.size());
    for (void* p : again) SB::release(p, n);
}

// Blocks a thread releases while it ends, after its own lists were handed over (from an
// object of the thread destroyed after them), still reach the depot and are used again.
struct LateRelease {
    std::vector<void*> blocks;
    std::size_t n = 0;
    ~LateRelease() {
        for (void* p : blocks) SB::release(p, n);
    }
};
thread_local LateRelease lateRelease;

TEST(SmallBlocks, BlocksReleasedWhileAThreadEnds) {
    constexpr std::size_t n = 80;
    constexpr int count = 600;
    std::vector<void*> made;
    std::thread t([&] {
        LateRelease& late = lateRelease; // made first, so destroyed after the lists' cleanup
        late.n = n;
        for (int i = 0; i < count; ++i) late.blocks.push_back(SB::allocate(n));
        made = late.blocks;
    });
    t.join();
    std::set<void*> before(made.begin(), made.end());
    std::vector<void*> again;
    int reused = 0;
    for (int i = 0; i < 4 * count; ++i) {
        void* p = SB::allocate(n);
        reused += before.count(p) != 0;
        again.push_back(p);
    }
    if (SB::pooled) {
        EXPECT_EQ(reused, count);
    }
    for (void* p : again) SB::release(p, n);
}

// Many threads making, checking and releasing blocks at once; a third of each thread's blocks
// are then released by another thread while that one is busy too.
TEST(SmallBlocks, ConcurrentUse) {
    constexpr int threads = 4, rounds = 30000;
    struct Block {
        unsigned char* p;
        std::size_t n;
    };
    std::vector<std::vector<Block>> handed(threads), handedLater(threads);
    auto sizeOf = [](int i, int t) { return 16 + static_cast<std::size_t>((i * 7 + t) % 24) * 16; };
    auto run = [&](int t, std::vector<Block>& hand) {
        std::vector<Block> mine;
        for (int i = 0; i < rounds; ++i) {
            std::size_t n = sizeOf(i, t);
            auto* p = static_cast<unsigned char*>(SB::allocate(n));
            std::memset(p, t + 1, n);
            (i % 3 == 0 ? hand : mine).push_back({p, n});
            if (mine.size() == 100 || i + 1 == rounds) {
                for (const Block& b : mine) {
                    EXPECT_EQ(b.p[0], t + 1);
                    EXPECT_EQ(b.p[b.n - 1], t + 1);
                    SB::release(b.p, b.n);
                }
                mine.clear();
            }
        }
    };
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t) ts.emplace_back([&, t] { run(t, handed[static_cast<std::size_t>(t)]); });
    for (auto& th : ts) th.join();
    ts.clear();
    for (int t = 0; t < threads; ++t)
        ts.emplace_back([&, t] {
            for (const Block& b : handed[static_cast<std::size_t>((t + 1) % threads)]) {
                EXPECT_EQ(b.p[0], (t + 1) % threads + 1);
                SB::release(b.p, b.n);
            }
            run(t, handedLater[static_cast<std::size_t>(t)]);
        });
    for (auto& th : ts) th.join();
    for (const auto& hs : handedLater)
        for (const Block& b : hs) SB::release(b.p, b.n);
}

} // namespace smallblocks_test_cpp
