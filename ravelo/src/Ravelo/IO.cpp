#include "Ravelo/IO.hpp"

#include "System/IO/Internals.hpp"

#include <cerrno>
#include <time.h>

extern "C" {
// The hook for platforms whose clock needs set-up; Linux needs none.
void ravelo_inittime() {}
double ravelo_gettime() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_nsec) * 1e-9 + double(ts.tv_sec);
}
}

namespace qz::Ravelo::IO {
void detail::refuseOffset(const char* op, const System::IO::Handle& h) {
    throw IOException::fromErrno(op, EINVAL, h.state().path, h.name());
}

double getMonotonicTime() {
    static const bool initted = (ravelo_inittime(), true);
    (void)initted;
    return ravelo_gettime();
}
} // namespace qz::Ravelo::IO
