#pragma once
// Timing two forms side by side in one benchmark iteration: the CPU time (user and system)
// this thread spends in a call, so that a change in the machine's load falls on both forms.
#include <time.h>

namespace qz_bench {

template <class F>
double threadSeconds(F f) {
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
}

} // namespace qz_bench
