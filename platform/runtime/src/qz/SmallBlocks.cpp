#include "qz/SmallBlocks.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qz::SmallBlocks {

namespace {

constexpr std::size_t kClasses = maxBytes / grain;
// New blocks are cut from chunks that grow with the thread's use, from kFirstChunk up to
// kHugeChunk: a thread that makes few blocks takes little memory, and one that makes millions
// gets them in large pages where the system offers them (one translation entry for 2 MiB of
// nodes instead of 512: walks over large maps miss the translation cache far less).
constexpr std::size_t kFirstChunk = std::size_t(64) << 10;
constexpr std::size_t kHugeChunk = std::size_t(2) << 20;
// A thread keeps at most two lists of free blocks per class (the one it uses and one spare);
// each list holds up to this many bytes, and at least 16 blocks.
constexpr std::size_t kListBytes = std::size_t(32) << 10;

constexpr std::size_t classOf(std::size_t n) noexcept { return n == 0 ? 0 : (n - 1) / grain; }
constexpr std::size_t bytesOf(std::size_t c) noexcept { return (c + 1) * grain; }
constexpr std::array<std::uint32_t, kClasses> kCap = [] {
    std::array<std::uint32_t, kClasses> a{};
    for (std::size_t c = 0; c < kClasses; ++c) {
        std::size_t k = kListBytes / bytesOf(c);
        a[c] = static_cast<std::uint32_t>(k < 16 ? 16 : k);
    }
    return a;
}();

// A list of free blocks threaded through their first word.
struct List {
    void* head;
    std::uint32_t count;
};
void* nextOf(void* p) noexcept {
    void* n;
    std::memcpy(&n, p, sizeof n);
    return n;
}
void setNext(void* p, void* n) noexcept { std::memcpy(p, &n, sizeof n); }

// What threads hand over: per class, full lists (linked through the second word of their first
// block; they hold kCap blocks each) and loose blocks; and the unused ends of the chunks of
// threads that have ended (linked through their first word, their end in the second).
struct Depot {
    std::mutex m;
    void* full[kClasses] = {};
    List loose[kClasses] = {};
    void* chunkEnds = nullptr;
};
// Never destroyed: blocks are released while the process ends, in any order.
Depot& depot() noexcept {
    alignas(Depot) static unsigned char room[sizeof(Depot)];
    static Depot* d = new (room) Depot();
    return *d;
}
void* secondOf(void* p) noexcept {
    void* n;
    std::memcpy(&n, static_cast<char*>(p) + sizeof(void*), sizeof n);
    return n;
}
void setSecond(void* p, void* n) noexcept { std::memcpy(static_cast<char*>(p) + sizeof(void*), &n, sizeof n); }

// Trivially destructible, so that blocks released after this thread's cleanup still find it.
struct ThreadBlocks {
    List use[kClasses];
    List spare[kClasses]; // empty or full
    char* cut;            // the unused part of this thread's chunk
    char* end;
    std::size_t nextChunk; // the size of the next chunk, 0 before the first
    bool open;   // the thread's cleanup is registered and has not run
    bool closed; // the thread is ending: blocks go to the depot one by one
};
__attribute__((tls_model("initial-exec"))) thread_local ThreadBlocks tb{};

void giveFull(std::size_t c, List l) noexcept {
    Depot& d = depot();
    std::lock_guard<std::mutex> g(d.m);
    setSecond(l.head, d.full[c]);
    d.full[c] = l.head;
}
void giveLoose(std::size_t c, List l) noexcept {
    if (!l.count) return;
    void* last = l.head;
    while (void* n = nextOf(last)) last = n;
    Depot& d = depot();
    std::lock_guard<std::mutex> g(d.m);
    setNext(last, d.loose[c].head);
    d.loose[c].head = l.head;
    d.loose[c].count += l.count;
}

struct ThreadCleanup {
    ~ThreadCleanup() {
        ThreadBlocks& t = tb;
        t.open = false;
        t.closed = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            if (t.spare[c].count) giveFull(c, std::exchange(t.spare[c], List{}));
            giveLoose(c, std::exchange(t.use[c], List{}));
        }
        if (t.end - t.cut >= static_cast<std::ptrdiff_t>(2 * sizeof(void*) + maxBytes)) {
            Depot& d = depot();
            std::lock_guard<std::mutex> g(d.m);
            setNext(t.cut, d.chunkEnds);
            setSecond(t.cut, t.end);
            d.chunkEnds = t.cut;
        }
        t.cut = t.end = nullptr;
    }
};
thread_local ThreadCleanup cleanup;

// Registers the cleanup of this thread before it keeps any block.
void openThread(ThreadBlocks& t) {
    (void)&cleanup;
    t.open = true;
}

// A full or loose list from the depot into this thread's use list, or false.
bool takeFromDepot(ThreadBlocks& t, std::size_t c) {
    Depot& d = depot();
    std::lock_guard<std::mutex> g(d.m);
    if (void* f = d.full[c]) {
        d.full[c] = secondOf(f);
        t.use[c] = List{f, kCap[c]};
        return true;
    }
    List& lo = d.loose[c];
    if (!lo.count) return false;
    // At most one list's worth, so that the thread does not give them straight back.
    void* head = lo.head;
    void* last = head;
    std::uint32_t k = 1;
    while (k < kCap[c] && k < lo.count) {
        last = nextOf(last);
        ++k;
    }
    lo.head = nextOf(last);
    lo.count -= k;
    setNext(last, nullptr);
    t.use[c] = List{head, k};
    return true;
}

// Chunks are never given back: their blocks are reused, in this thread or, through the depot,
// in others.
char* newChunk(std::size_t size) {
#if defined(__linux__)
    if (size == kHugeChunk) {
        // Mapped with room to spare, then cut to a 2 MiB-aligned piece that a large page can back.
        std::size_t span = 2 * kHugeChunk;
        void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        auto* base = static_cast<char*>(m);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kHugeChunk - 1) &
                                                ~static_cast<std::uintptr_t>(kHugeChunk - 1));
        if (aligned > base) munmap(base, static_cast<std::size_t>(aligned - base));
        if (char* tail = aligned + kHugeChunk; tail < base + span) munmap(tail, static_cast<std::size_t>(base + span - tail));
        madvise(aligned, kHugeChunk, MADV_HUGEPAGE);
        return aligned;
    }
#endif
    void* m = std::malloc(size);
    if (!m) throw std::bad_alloc();
    return static_cast<char*>(m);
}

void* cutBlock(ThreadBlocks& t, std::size_t bytes) {
    if (static_cast<std::size_t>(t.end - t.cut) < bytes) {
        char* mem = nullptr;
        char* memEnd = nullptr;
        {
            Depot& d = depot();
            std::lock_guard<std::mutex> g(d.m);
            if (void* e = d.chunkEnds) {
                d.chunkEnds = nextOf(e);
                mem = static_cast<char*>(e);
                memEnd = static_cast<char*>(secondOf(e));
            }
        }
        if (!mem) {
            // The rest of the old chunk (under maxBytes) is left unused.
            std::size_t size = t.nextChunk ? t.nextChunk : kFirstChunk;
            mem = newChunk(size);
            memEnd = mem + size;
            t.nextChunk = size < kHugeChunk ? size * 2 : kHugeChunk;
        }
        t.cut = mem;
        t.end = memEnd;
    }
    void* p = t.cut;
    t.cut += bytes;
    return p;
}

[[gnu::noinline]] void* allocateSlow(std::size_t c) {
    ThreadBlocks& t = tb;
    if (t.closed) {
        void* p = std::malloc(bytesOf(c));
        if (!p) throw std::bad_alloc();
        return p;
    }
    if (!t.open) openThread(t);
    if (takeFromDepot(t, c)) {
        void* p = t.use[c].head;
        t.use[c].head = nextOf(p);
        --t.use[c].count;
        return p;
    }
    return cutBlock(t, bytesOf(c));
}

[[gnu::noinline]] void releaseSlow(void* p, std::size_t c) noexcept {
    ThreadBlocks& t = tb;
    if (t.closed) {
        setNext(p, nullptr);
        giveLoose(c, List{p, 1});
        return;
    }
    if (!t.open) {
        openThread(t);
        if (t.use[c].count < kCap[c]) {
            setNext(p, t.use[c].head);
            t.use[c].head = p;
            ++t.use[c].count;
            return;
        }
    }
    // The use list is full: it becomes the spare, and a spare that was full goes to the depot.
    if (t.spare[c].count) giveFull(c, t.spare[c]);
    t.spare[c] = t.use[c];
    setNext(p, nullptr);
    t.use[c] = List{p, 1};
}

} // namespace

void* allocate(std::size_t n) {
    if (!pooled || n > maxBytes) {
        if (void* p = std::malloc(n ? n : 1)) return p;
        throw std::bad_alloc();
    }
    const std::size_t c = classOf(n);
    ThreadBlocks& t = tb;
    List& u = t.use[c];
    if (void* p = u.head) {
        u.head = nextOf(p);
        --u.count;
        return p;
    }
    List& s = t.spare[c];
    if (s.count) {
        u = std::exchange(s, List{});
        void* p = u.head;
        u.head = nextOf(p);
        --u.count;
        return p;
    }
    return allocateSlow(c);
}

void release(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (!pooled || n > maxBytes) {
        std::free(p);
        return;
    }
    const std::size_t c = classOf(n);
    ThreadBlocks& t = tb;
    List& u = t.use[c];
    if (u.count < kCap[c] && t.open) {
        setNext(p, u.head);
        u.head = p;
        ++u.count;
        return;
    }
    releaseSlow(p, c);
}

} // namespace qz::SmallBlocks
