#include "Data/Time/Clock/System.hpp"

#include "qz/Exception.hpp"

#include <cerrno>
#include <ctime>

namespace qz::Data::Time::Clock::System {

using Orvik::Num::Integer::Integer;

SystemTime getSystemTime() {
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) throw IOException::fromErrno("getSystemTime", errno);
    return SystemTime{static_cast<Int64>(ts.tv_sec), static_cast<Word32>(ts.tv_nsec)};
}

POSIX::POSIXTime systemToPOSIXTime(const SystemTime& t) {
    return POSIX::POSIXTime::fromPicoseconds(Integer(t.systemSeconds) * Integer(Int64{1000000000000}) +
                                             Integer(static_cast<Int64>(t.systemNanoseconds) * 1000));
}

} // namespace qz::Data::Time::Clock::System

namespace qz::Data::Time::Clock::POSIX {

POSIXTime getPOSIXTime() { return System::systemToPOSIXTime(System::getSystemTime()); }

} // namespace qz::Data::Time::Clock::POSIX
