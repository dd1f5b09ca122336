/*
 * Reads the system's realtime clock and moves a moment between three forms: seconds with
 * nanoseconds, picoseconds since the epoch, and a day with its time of day. A reading becomes a
 * picosecond count, which can then be split into a UTC day and joined again. Both directions share
 * the day length and epoch day below, each built once on first use.
 */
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
    // Seconds are widened to Integer before multiplying, as the product outgrows 64 bits past
    // about 9.2 million seconds. The nanosecond product fits Int64 for every Word32.
    return POSIX::POSIXTime::fromPicoseconds(Integer(t.systemSeconds) * Integer(Int64{1000000000000}) +
                                             Integer(static_cast<Int64>(t.systemNanoseconds) * 1000));
}

} // namespace qz::Data::Time::Clock::System

namespace qz::Data::Time::Clock::POSIX {

POSIXTime getPOSIXTime() { return System::systemToPOSIXTime(System::getSystemTime()); }

} // namespace qz::Data::Time::Clock::POSIX

namespace qz::Data::Time::Clock::POSIX {

using Orvik::Num::Integer::Integer;

namespace {
const Integer& picosPerDay() {
    static const Integer n = Integer(Int64{86400}) * Integer(Int64{1000000000000});
    return n;
}
const Integer& unixEpochDay() {
    static const Integer n = Integer(Int64{40587});
    return n;
}
} // namespace

const NominalDiffTime& posixDayLength() {
    static const NominalDiffTime d = NominalDiffTime::fromPicoseconds(picosPerDay());
    return d;
}

UTCTime posixSecondsToUTCTime(const POSIXTime& t) {
    // Floor division keeps the remainder non-negative: -1.5 s gives day -1 and 86398.5 s.
    auto [days, ps] = Orvik::Num::Integer::integerDivMod(t.picoseconds(), picosPerDay());
    return UTCTime{Calendar::Days::Day{Orvik::Num::Integer::integerAdd(unixEpochDay(), days)},
                   Internal::DiffTime::DiffTime::fromPicoseconds(std::move(ps))};
}

POSIXTime utcTimeToPOSIXSeconds(const UTCTime& t) {
    Integer days = t.utctDay.toModifiedJulianDay - unixEpochDay();
    return POSIXTime::fromPicoseconds(days * picosPerDay() + t.utctDayTime.picoseconds());
}

} // namespace qz::Data::Time::Clock::POSIX
