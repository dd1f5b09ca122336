#include "qz/SmallBlocks.hpp"

#include <algorithm>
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
// nodes instead of 512, for walks over large maps).
constexpr std::size_t kFirstChunk = std::size_t(64) << 10;
constexpr std::size_t kHugeChunk = std::size_t(2) << 20;
// Free blocks are kept by address in magazines (arrays of kMagazine pointers), not threaded
// through the blocks: taking one reads no block, so a list of cold, scattered blocks (left by
// earlier work) costs no chain of dependent cache misses. A thread keeps at most two per class
// (the one it uses and a spare); fuller ones go to the depot, where other threads take them.
constexpr std::uint32_t kMagazine = 256;
// Fresh blocks are cut this many at a time.
constexpr std::uint32_t kCutBatch = 32;

constexpr std::size_t classOf(std::size_t n) noexcept { return n == 0 ? 0 : (n - 1) / grain; }
constexpr std::size_t bytesOf(std::size_t c) noexcept { return (c + 1) * grain; }

struct Magazine {
    Magazine* next; // in the depot's stacks
    std::uint32_t count;
    void* slot[kMagazine];
};

// The depot: per class, a stack of magazines holding blocks; a stack of empty magazines; and
// the unused ends of the chunks of threads that have ended (linked through their first word,
// their end in the second).
struct Depot {
    std::mutex m;
    Magazine* filled[kClasses] = {};
    Magazine* empty = nullptr;
    void* chunkEnds = nullptr;
};
// Never destroyed: blocks are released while the process ends, in any order.
Depot& depot() noexcept {
    alignas(Depot) static unsigned char room[sizeof(Depot)];
    static Depot* d = new (room) Depot();
    return *d;
}
void* firstOf(void* p) noexcept {
    void* n;
    std::memcpy(&n, p, sizeof n);
    return n;
}
void* secondOf(void* p) noexcept {
    void* n;
    std::memcpy(&n, static_cast<char*>(p) + sizeof(void*), sizeof n);
    return n;
}
void setFirst(void* p, void* n) noexcept { std::memcpy(p, &n, sizeof n); }
void setSecond(void* p, void* n) noexcept { std::memcpy(static_cast<char*>(p) + sizeof(void*), &n, sizeof n); }

// Trivially destructible, so that blocks released after this thread's cleanup still find it.
struct ThreadBlocks {
    Magazine* use[kClasses];
    Magazine* spare[kClasses]; // null, empty or full
    char* cut;                 // the unused part of this thread's chunk
    char* end;
    std::size_t nextChunk; // the size of the next chunk, 0 before the first
    std::ptrdiff_t netBytes; // taken minus given back, by this thread, in classes
    bool open;             // the thread's cleanup is registered and has not run
    bool closed;           // the thread is ending: blocks go to the depot one by one
};
__attribute__((tls_model("initial-exec"))) thread_local ThreadBlocks tb{};

// An empty magazine, from the depot's stack or new. The caller holds the depot's lock.
Magazine* emptyMagazine(Depot& d) noexcept {
    if (Magazine* m = d.empty) {
        d.empty = m->next;
        m->count = 0;
        return m;
    }
    auto* m = static_cast<Magazine*>(std::malloc(sizeof(Magazine)));
    if (m) m->count = 0;
    return m;
}
// Hands a magazine to the depot: onto the class's stack when it holds blocks, else onto the
// empty ones. The caller holds the depot's lock.
void store(Depot& d, std::size_t c, Magazine* m) noexcept {
    if (!m) return;
    if (m->count) {
        m->next = d.filled[c];
        d.filled[c] = m;
    } else {
        m->next = d.empty;
        d.empty = m;
    }
}
// A block released by a thread that has ended: into the class's top magazine while it has room.
void storeOne(std::size_t c, void* p) noexcept {
    Depot& d = depot();
    std::lock_guard<std::mutex> g(d.m);
    Magazine* top = d.filled[c];
    if (!top || top->count == kMagazine) {
        top = emptyMagazine(d);
        if (!top) return; // no memory even for the list: the block stays unused
        top->next = d.filled[c];
        d.filled[c] = top;
    }
    top->slot[top->count++] = p;
}

struct ThreadCleanup {
    ~ThreadCleanup() {
        ThreadBlocks& t = tb;
        t.open = false;
        t.closed = true;
        Depot& d = depot();
        std::lock_guard<std::mutex> g(d.m);
        for (std::size_t c = 0; c < kClasses; ++c) {
            store(d, c, std::exchange(t.use[c], nullptr));
            store(d, c, std::exchange(t.spare[c], nullptr));
        }
        if (t.end - t.cut >= static_cast<std::ptrdiff_t>(2 * sizeof(void*) + maxBytes)) {
            setFirst(t.cut, d.chunkEnds);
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

// Makes room in this thread's chunk for n blocks of `bytes`, from the depot's chunk ends or a
// new chunk.
void reserveCut(ThreadBlocks& t, std::size_t bytes) {
    if (static_cast<std::size_t>(t.end - t.cut) >= bytes) return;
    char* mem = nullptr;
    char* memEnd = nullptr;
    {
        Depot& d = depot();
        std::lock_guard<std::mutex> g(d.m);
        if (void* e = d.chunkEnds) {
            d.chunkEnds = firstOf(e);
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

[[gnu::noinline]] void* allocateSlow(std::size_t c) {
    ThreadBlocks& t = tb;
    if (t.closed) {
        void* p = std::malloc(bytesOf(c));
        if (!p) throw std::bad_alloc();
        return p;
    }
    if (!t.open) openThread(t);
    Magazine*& u = t.use[c];
    Magazine*& s = t.spare[c];
    if (s && s->count) {
        std::swap(u, s);
        return u->slot[--u->count];
    }
    {
        Depot& d = depot();
        std::lock_guard<std::mutex> g(d.m);
        if (Magazine* f = d.filled[c]) {
            d.filled[c] = f->next;
            store(d, c, u);
            u = f;
            return u->slot[--u->count];
        }
        if (!u) {
            u = emptyMagazine(d);
            if (!u) throw std::bad_alloc();
        }
    }
    // Fresh blocks, cut side by side and handed out in address order. A batch starts at the
    // largest power of two (up to a cache line) that divides the class's size, so that blocks
    // of 32 or 64 bytes never straddle two lines: a read of such a block misses at most once.
    const std::size_t bytes = bytesOf(c);
    const std::size_t align = std::min<std::size_t>(64, bytes & (~bytes + 1));
    reserveCut(t, bytes + align - grain);
    t.cut = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(t.cut) + align - 1) & ~(std::uintptr_t(align) - 1));
    std::size_t k = std::min<std::size_t>(kCutBatch, static_cast<std::size_t>(t.end - t.cut) / bytes);
    for (std::size_t i = k; i-- > 1;) u->slot[u->count++] = t.cut + i * bytes;
    void* p = t.cut;
    t.cut += k * bytes;
    return p;
}

[[gnu::noinline]] void releaseSlow(void* p, std::size_t c) noexcept {
    ThreadBlocks& t = tb;
    if (t.closed) {
        storeOne(c, p);
        return;
    }
    if (!t.open) openThread(t);
    Magazine*& u = t.use[c];
    Magazine*& s = t.spare[c];
    if (u && u->count < kMagazine) {
        u->slot[u->count++] = p;
        return;
    }
    // The used magazine is missing or full. An empty spare takes its place; a full spare goes
    // to the depot and the full one becomes the spare.
    if (s && s->count == 0) {
        std::swap(u, s);
    } else {
        Depot& d = depot();
        std::lock_guard<std::mutex> g(d.m);
        if (u) {
            store(d, c, s);
            s = u;
        }
        u = emptyMagazine(d);
        if (!u) return; // no memory even for the list: the block stays unused
    }
    u->slot[u->count++] = p;
}

} // namespace

void* allocate(std::size_t n) {
    if (!pooled || n > maxBytes) {
        if (void* p = std::malloc(n ? n : 1)) return p;
        throw std::bad_alloc();
    }
    const std::size_t c = classOf(n);
    ThreadBlocks& t = tb;
    Magazine* u = t.use[c];
    void* p = u && u->count ? u->slot[--u->count] : allocateSlow(c);
    t.netBytes += static_cast<std::ptrdiff_t>(bytesOf(c));
    return p;
}

void release(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (!pooled || n > maxBytes) {
        std::free(p);
        return;
    }
    const std::size_t c = classOf(n);
    ThreadBlocks& t = tb;
    t.netBytes -= static_cast<std::ptrdiff_t>(bytesOf(c));
    // A thread has magazines only between its first block and its cleanup.
    Magazine* u = t.use[c];
    if (u && u->count < kMagazine) {
        u->slot[u->count++] = p;
        return;
    }
    releaseSlow(p, c);
}

std::ptrdiff_t threadNetBytes() noexcept { return tb.netBytes; }

} // namespace qz::SmallBlocks
