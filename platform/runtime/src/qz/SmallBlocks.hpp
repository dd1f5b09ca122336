#pragma once
// Memory for many small objects of a few sizes that are made and dropped one at a time (trie
// nodes, list cells), faster than the C library.
//
// Sizes up to maxBytes are rounded up to a multiple of `grain` and served from per-thread
// stores of freed blocks of that class; a thread with none cuts new blocks from a chunk of its
// own, so blocks made one after another lie side by side. A block may be released from any
// thread: it joins that thread's store. A thread keeps a bounded number of free blocks per
// class and hands the rest, a batch at a time, to a shared depot where other threads take them
// again, so memory cannot pile up in a thread that only releases. Memory taken for blocks goes
// back to the C library only when the process ends; it is reused for blocks of its class.
// Larger sizes go straight to the C library.
//
// The caller passes the same size to release as to allocate. Under the address sanitizer every
// block comes from the C library and goes back to it at once, so that a use after release is
// still caught.
#include <cstddef>
#include <new>

namespace qz::SmallBlocks {

// Gives back memory of n bytes from ::operator new: by the sized form where the compiler declares
// it, which spares the allocator looking the size up (Clang before 19 declares it only when asked,
// by -fsized-deallocation, and a user's build need not ask).
inline void freeSized(void* p, [[maybe_unused]] std::size_t n) noexcept {
#if defined(__cpp_sized_deallocation)
    ::operator delete(p, n);
#else
    ::operator delete(p);
#endif
}
inline void freeSized(void* p, [[maybe_unused]] std::size_t n, std::align_val_t a) noexcept {
#if defined(__cpp_sized_deallocation)
    ::operator delete(p, n, a);
#else
    ::operator delete(p, a);
#endif
}

inline constexpr std::size_t grain = 16;  // every block is aligned to it
inline constexpr std::size_t maxBytes = 1024;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool pooled = false;
#else
inline constexpr bool pooled = true;
#endif

// A block of at least n bytes, aligned to `grain`; throws std::bad_alloc when there is no
// memory.
void* allocate(std::size_t n);
// Gives back a block from allocate(n), n being the same size.
void release(void* p, std::size_t n) noexcept;

// The bytes of the blocks (rounded to their class) this thread has taken from allocate, less
// those it has given back to release: what a piece of work in one thread holds is the change
// across it. Blocks of the C library (large ones, or all of them under the address sanitizer)
// are not counted.
std::ptrdiff_t threadNetBytes() noexcept;

// For a class of objects that take their memory from here (`new T`, `delete p`):
//   struct Cell : qz::SmallBlocks::Allocated { ... };
struct Allocated {
    static void* operator new(std::size_t n) { return allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { release(p, n); }
};

} // namespace qz::SmallBlocks
