#pragma once
// The wall clock as the system reports it: seconds and nanoseconds since the POSIX epoch.
#include "Data/Time/Clock/POSIX.hpp"
#include "qz/Types.hpp"

namespace qz::Data::Time::Clock::System {

struct SystemTime {
    Int64 systemSeconds = 0;
    // Below 10^9, except during a leap second, which some systems show as 10^9 and more.
    Word32 systemNanoseconds = 0;
    friend bool operator==(const SystemTime&, const SystemTime&) = default;
    friend auto operator<=>(const SystemTime&, const SystemTime&) = default;
};

SystemTime getSystemTime();

// Exact: seconds × 10^12 + nanoseconds × 1000 picoseconds.
POSIX::POSIXTime systemToPOSIXTime(const SystemTime& t);

} // namespace qz::Data::Time::Clock::System
