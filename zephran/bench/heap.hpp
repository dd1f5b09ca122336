#pragma once
// The heap the zephran benchmarks run on.
#include <cstdlib>
#include <malloc.h>

namespace zbench {

// A run fed in pieces grows its input buffer and its list, and frees both at the end: the C
// library would hand the top of its heap back to the system after some iterations and not
// others, and map blocks over 32 MiB afresh every time, so that the next run faults the same
// pages in again. That cost (3-5% of a 4 KiB-piece row, most of a 64 MiB one) and its
// variance belong to the library's heuristics, not to the parser, so the heap is kept and
// large blocks come from it for every row alike; set QZ_BENCH_SYSTEM_HEAP to measure with
// the defaults.
inline const bool steadyHeap = [] {
    if (std::getenv("QZ_BENCH_SYSTEM_HEAP")) return false;
    mallopt(M_MMAP_MAX, 0); // no block is mapped, so none is mapped afresh
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

} // namespace zbench
