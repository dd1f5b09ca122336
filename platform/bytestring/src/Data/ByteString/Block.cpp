/*
 * Allocates and frees payload blocks, recycling a few of each size class through per-thread lists.
 * Allocation pops a spare block or falls back to malloc and records the class in the header, which
 * release reads to choose between keeping and freeing. A thread's first kept block sets open,
 * after which rcDestroy pushes inline.
 */
#include "Data/ByteString/Block.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qz::Data::ByteString::Block {

__thread SpareBlocks spareBlocks __attribute__((tls_model("initial-exec")));

static_assert(sizeof(Payload) <= Payload::headerSize);

namespace {

struct SpareBlocksCleanup {
    SpareBlocksCleanup() noexcept { spareBlocks.open = true; }
    ~SpareBlocksCleanup() {
        SpareBlocks& sp = spareBlocks;
        // Clearing open sends later rcDestroy calls to release, where closed makes them free; a
        // block kept after this drain would leak.
        sp.open = false;
        sp.closed = true;
        for (std::size_t c = 0; c <= kLastClass - kFirstClass; ++c) {
            while (void* p = sp.head[c]) {
                std::memcpy(&sp.head[c], p, sizeof(void*));
                std::free(p);
            }
            sp.count[c] = 0;
        }
    }
};
thread_local SpareBlocksCleanup spareCleanup;

// A block for `bytes`, and its class (0 when it is not one of the kept sizes).
void* allocateBlock(std::size_t bytes, std::size_t& c) {
    c = (bytes + kClass - 1) / kClass;
    if (!kKeepBlocks || c < kFirstClass || c > kLastClass) {
        c = 0;
        return std::malloc(bytes);
    }
    SpareBlocks& sp = spareBlocks;
    if (void* p = sp.head[c - kFirstClass]) {
        std::memcpy(&sp.head[c - kFirstClass], p, sizeof(void*));
        --sp.count[c - kFirstClass];
        return p;
    }
    // The full class size lets the block serve any later request of its class: n = 100 needs 132
    // bytes, class 5, so 160.
    return std::malloc(c * kClass);
}

} // namespace

Payload* Payload::allocate(Int n, bool pinned) {
    // Bounding n first keeps the header addition below from overflowing.
    if (n < 0 || static_cast<Word>(n) > static_cast<Word>(PTRDIFF_MAX) - headerSize) throw std::bad_alloc();
    std::size_t c;
    void* mem = allocateBlock(headerSize + static_cast<std::size_t>(n), c);
    if (!mem) throw std::bad_alloc();
    Payload* p = new (mem) Payload();
    p->size = n;
    p->capacity = n;
    p->pinned = pinned;
    p->blockClass = static_cast<Word8>(c);
    return p;
}

void Payload::release(Payload* p) noexcept {
    const std::size_t c = p->blockClass;
    SpareBlocks& sp = spareBlocks;
    if (kKeepBlocks && c != 0 && !sp.closed && sp.count[c - kFirstClass] < kPerClass) {
        (void)&spareCleanup; // the first block kept registers the cleanup of this thread's lists
        // The link overwrites the header's start, so the class had to be read beforehand.
        std::memcpy(static_cast<void*>(p), &sp.head[c - kFirstClass], sizeof(void*));
        sp.head[c - kFirstClass] = p;
        ++sp.count[c - kFirstClass];
        return;
    }
    std::free(p);
}

} // namespace qz::Data::ByteString::Block
