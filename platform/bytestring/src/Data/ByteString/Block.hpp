#pragma once
// The reference-counted blocks that hold the bytes of short byte strings and of text arrays:
// a header (count, bytes in use, capacity, pinnedness, size class) and then the bytes, in one
// allocation. The two share the one block type, so that a short text and a strict text over
// the same bytes hold one block instead of a copy each.
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace qz::Data::ByteString::Block {

// Arrays up to two kilobytes are the most common (words, lines, records, decoded pieces).
// Those from one kilobyte on lie past the sizes that the C library's per-thread cache keeps,
// so that each allocation and release would go through its general bins, and below that its
// cache still costs more than a list pop. A few freed blocks of each 32-byte class wait in a
// per-thread list instead, for the next array of their class. A block that was resized in
// place is no longer of its class and goes back to the C library.
inline constexpr std::size_t kClass = 32;
inline constexpr std::size_t kFirstClass = 2, kLastClass = 66; // blocks of 64 to 2112 bytes
inline constexpr unsigned char kPerClass = 4;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block goes back to the C library at once, so that a use
// after release is still caught.
inline constexpr bool kKeepBlocks = false;
#else
inline constexpr bool kKeepBlocks = true;
#endif

// Each class is a list threaded through the first word of its blocks.
struct SpareBlocks {
    void* head[kLastClass - kFirstClass + 1];
    unsigned char count[kLastClass - kFirstClass + 1];
    bool open;   // this thread's cleanup is registered: released blocks may be kept
    bool closed; // the thread is ending: blocks go straight back to the C library
};
// Plain thread-local data, zero at thread start, with no initialisation or destruction to
// run: the inline paths below reach it without a call, and arrays released after the
// thread's cleanup still find it.
extern __thread SpareBlocks spareBlocks __attribute__((tls_model("initial-exec")));

struct Payload : RcObject {
    Int size = 0;     // bytes in use
    Int capacity = 0; // bytes allocated after the header
    bool pinned = false;
    // The 64-byte size class of a block kept for reuse when released, or 0 for a plain one.
    Word8 blockClass = 0;

    static constexpr std::size_t headerSize = 32; // keeps the bytes 16-byte aligned
    Word8* bytes() noexcept { return reinterpret_cast<Word8*>(this) + headerSize; }
    const Word8* bytes() const noexcept { return reinterpret_cast<const Word8*>(this) + headerSize; }

    static Payload* allocate(Int n, bool pinned);
    // As allocate(n, false): a block waiting in this thread's list of its class is taken
    // without a call.
    static Payload* allocateUnpinned(Int n) {
        if constexpr (kKeepBlocks) {
            // A negative n wraps round to a size above the kept ones.
            const std::size_t c = (headerSize + static_cast<std::size_t>(n) + kClass - 1) / kClass;
            if (c - kFirstClass <= kLastClass - kFirstClass) {
                SpareBlocks& sp = spareBlocks;
                if (void* mem = sp.head[c - kFirstClass]) {
                    std::memcpy(&sp.head[c - kFirstClass], mem, sizeof(void*));
                    --sp.count[c - kFirstClass];
                    Payload* p = new (mem) Payload();
                    p->size = n;
                    p->capacity = n;
                    p->blockClass = static_cast<Word8>(c);
                    return p;
                }
            }
        }
        return allocate(n, false);
    }
    static void rcDestroy(Payload* p) noexcept {
        const std::size_t c = p->blockClass;
        if (kKeepBlocks && c != 0) {
            SpareBlocks& sp = spareBlocks;
            if (sp.open && sp.count[c - kFirstClass] < kPerClass) {
                static_assert(std::is_trivially_destructible_v<Payload>);
                std::memcpy(static_cast<void*>(p), &sp.head[c - kFirstClass], sizeof(void*));
                sp.head[c - kFirstClass] = p;
                ++sp.count[c - kFirstClass];
                return;
            }
        }
        release(p);
    }
    // rcDestroy where the block does not go straight onto this thread's list.
    static void release(Payload* p) noexcept;
};


} // namespace qz::Data::ByteString::Block
