#pragma once
// The global allocator replaced by one that counts, for benchmarks that report memory beside
// time. Include it in exactly one file of a benchmark program. Counting is switched on around
// one untimed run, so that it does not weigh on the timed ones; the benchmark runs on one
// thread. Blocks are measured by the C library's usable size.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace qz_bench::heap {

inline bool counting = false;
// Allocations, bytes allocated (freed or not), bytes live now and the most live at once.
inline std::size_t allocs = 0, allocated = 0, live = 0, peak = 0;

// Counts from zero until stop().
inline void start() {
    allocs = allocated = live = peak = 0;
    counting = true;
}
inline void stop() { counting = false; }

inline void* counted(std::size_t n, std::size_t align) {
    void* p = align <= alignof(std::max_align_t) ? std::malloc(n ? n : 1)
                                                  : std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    if (counting) {
        const std::size_t u = malloc_usable_size(p);
        ++allocs;
        allocated += u;
        live += u;
        peak = std::max(peak, live);
    }
    return p;
}
inline void uncounted(void* p) noexcept {
    if (!p) return;
    // A block from before the counted run, freed during it, is not taken off the count.
    if (counting) live -= std::min(live, malloc_usable_size(p));
    std::free(p);
}

} // namespace qz_bench::heap

void* operator new(std::size_t n) { return qz_bench::heap::counted(n, 0); }
void* operator new[](std::size_t n) { return qz_bench::heap::counted(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return qz_bench::heap::counted(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return qz_bench::heap::counted(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { qz_bench::heap::uncounted(p); }
void operator delete[](void* p) noexcept { qz_bench::heap::uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { qz_bench::heap::uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { qz_bench::heap::uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { qz_bench::heap::uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { qz_bench::heap::uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { qz_bench::heap::uncounted(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { qz_bench::heap::uncounted(p); }
