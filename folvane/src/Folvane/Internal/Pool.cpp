#include "Folvane/Internal/Pool.hpp"

#include <cstdint>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FOLVANE_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLVANE_POOL_BYPASS 1
#endif
#endif

namespace qz::Folvane::Internal::detail {

namespace {

constexpr std::size_t kGrain = 16;     // sizes are rounded up to this
constexpr std::size_t kClasses = 16;   // pooled sizes: 16, 32, ..., 256 bytes
constexpr std::size_t kBlock = 1 << 16; // bytes taken from the heap at a time

struct Cell {
    Cell* next;
};

// Lists left by threads that ended, and every block ever taken (so the memory stays
// reachable for leak checkers).
struct Orphans {
    std::mutex m;
    std::vector<Cell*> lists[kClasses]; // whole lists, each handed over in one step
    Cell* strays[kClasses] = {};        // cells freed by threads past their exit
    std::vector<std::pair<char*, char*>> rests; // the unused ends of ended threads' blocks
    void* blocks = nullptr;
};
Orphans& orphans() {
    static Orphans* o = new Orphans; // never destroyed: threads may end after static tear-down
    return *o;
}

// Trivially destructible, so it stays usable while other thread-local objects are torn down.
struct Cache {
    Cell* lists[kClasses];
    char* bump;
    char* end;
    bool live; // the hand-over at thread exit is registered
    bool dead; // the thread is ending: cells go to the orphan lists
};
// Initial-exec: read at every node made and freed, so without a call to find the thread's block.
[[gnu::tls_model("initial-exec")]] thread_local Cache cache{};

struct Farewell {
    ~Farewell() {
        Cache& c = cache;
        Orphans& o = orphans();
        std::lock_guard<std::mutex> g(o.m);
        try { // out of memory, the cells stay unused rather than ending the program
            for (std::size_t k = 0; k < kClasses; ++k)
                if (c.lists[k]) o.lists[k].push_back(c.lists[k]);
            if (c.end - c.bump >= static_cast<std::ptrdiff_t>(kGrain * kClasses)) o.rests.emplace_back(c.bump, c.end);
        } catch (...) {
        }
        for (Cell*& l : c.lists) l = nullptr;
        c.bump = c.end = nullptr;
        c.dead = true;
    }
};
thread_local Farewell farewell;

void enliven(Cache& c) noexcept {
    c.live = true;
    (void)&farewell; // the first use registers its destructor
}

[[gnu::noinline]] void* refill(Cache& c, std::size_t k) {
    const std::size_t size = (k + 1) * kGrain;
    if (!c.live && !c.dead) enliven(c);
    Orphans& o = orphans();
    std::lock_guard<std::mutex> g(o.m);
    if (Cell* p = o.strays[k]) {
        o.strays[k] = p->next;
        return p;
    }
    if (!o.lists[k].empty()) {
        // A live thread adopts a whole list; an ending one takes a single cell.
        Cell* p = o.lists[k].back();
        if (c.dead && p->next) o.lists[k].back() = p->next;
        else o.lists[k].pop_back();
        if (!c.dead) c.lists[k] = p->next;
        return p;
    }
    if (!c.dead && !o.rests.empty()) {
        std::tie(c.bump, c.end) = o.rests.back();
        o.rests.pop_back();
        c.bump += size;
        return c.bump - size;
    }
    char* b = static_cast<char*>(::operator new(kBlock));
    *reinterpret_cast<void**>(b) = o.blocks; // the first grain of a block links the blocks
    o.blocks = b;
    if (c.dead) return b + kGrain; // the rest of the block is given up
    c.bump = b + kGrain + size;
    c.end = b + kBlock;
    return b + kGrain;
}

[[gnu::noinline]] void freeSlow(Cache& c, Cell* cell, std::size_t k) noexcept {
    if (!c.dead) {
        enliven(c);
        cell->next = c.lists[k];
        c.lists[k] = cell;
        return;
    }
    Orphans& o = orphans();
    std::lock_guard<std::mutex> g(o.m);
    cell->next = o.strays[k];
    o.strays[k] = cell;
}

} // namespace

void* poolAllocate(std::size_t n) {
    if (n == 0 || n > kGrain * kClasses) return ::operator new(n);
    const std::size_t k = (n - 1) / kGrain, size = (k + 1) * kGrain;
    Cache& c = cache;
    if (Cell* p = c.lists[k]) {
        c.lists[k] = p->next;
        return p;
    }
    if (static_cast<std::size_t>(c.end - c.bump) >= size) {
        void* p = c.bump;
        c.bump += size;
        return p;
    }
    return refill(c, k);
}

void poolFree(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (n == 0 || n > kGrain * kClasses) {
        ::operator delete(p);
        return;
    }
    const std::size_t k = (n - 1) / kGrain;
    Cache& c = cache;
    Cell* cell = static_cast<Cell*>(p);
    if (!c.live || c.dead) return freeSlow(c, cell, k);
    cell->next = c.lists[k];
    c.lists[k] = cell;
}

#ifdef FOLVANE_POOL_BYPASS
void* nodeAllocate(std::size_t n) { return ::operator new(n); }
void nodeFree(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
void* nodeAllocate(std::size_t n) { return poolAllocate(n); }
void nodeFree(void* p, std::size_t n) noexcept { poolFree(p, n); }
#endif

} // namespace qz::Folvane::Internal::detail
