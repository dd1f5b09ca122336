// Input sizes of the benchmark programs whose largest inputs take seconds to build and walk.
// CI runs every benchmark program once, briefly, only to see that it still runs (QZ_BENCH_SMOKE
// set in the environment): there those inputs are a sixty-fourth of their size, so the same
// code runs over smaller data. Timings are read only without it.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace qz_bench {

inline bool smoke() {
    static const bool on = std::getenv("QZ_BENCH_SMOKE") != nullptr;
    return on;
}

template <class N>
N scaled(N n) {
    return smoke() && n >= 64 ? n / 64 : n;
}

// A benchmark that sets its own minimum time (for a ratio measured in turns) keeps it only
// when timings are read.
inline double minTime(double seconds) { return smoke() ? 0.001 : seconds; }

}  // namespace qz_bench
