#include "System/CPUTime.hpp"

#include "qz/Exception.hpp"

#include <cerrno>
#include <ctime>

namespace qz::System::CPUTime {

namespace {

Integer picoseconds(const timespec& ts) {
    return Integer(static_cast<Int64>(ts.tv_sec)) * Integer(Int64{1000000000000}) +
           Integer(static_cast<Int64>(ts.tv_nsec) * 1000);
}

} // namespace

Integer getCPUTime() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0)
        throw IOException::fromErrno("getCPUTime", errno);
    return picoseconds(ts);
}

const Integer& cpuTimePrecision() {
    static const Integer precision = [] {
        timespec ts{};
        // A clock that cannot say its resolution is taken at the nanosecond it counts in.
        if (clock_getres(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0 || (ts.tv_sec == 0 && ts.tv_nsec == 0))
            return Integer(Int64{1000});
        return picoseconds(ts);
    }();
    return precision;
}

} // namespace qz::System::CPUTime
