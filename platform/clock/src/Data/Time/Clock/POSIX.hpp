#pragma once
// Time as seconds since 1970-01-01 00:00 UTC, leap seconds not counted, and its conversions
// to and from UTC times.
#include "Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "Data/Time/Clock/Internal/UTCTime.hpp"

namespace qz::Data::Time::Clock::POSIX {

using Internal::NominalDiffTime::NominalDiffTime;
using Internal::UTCTime::UTCTime;
using POSIXTime = NominalDiffTime;

// The wall clock now.
POSIXTime getPOSIXTime();

// 86400 s.
const NominalDiffTime& posixDayLength();
// The day is the epoch day plus the floor of t / 86400 s, the time of day the remainder, so
// it lies in [0, 86400 s) before the epoch too.
UTCTime posixSecondsToUTCTime(const POSIXTime& t);
// Seconds since the epoch; a leap second's excess counts as ordinary seconds of its day.
POSIXTime utcTimeToPOSIXSeconds(const UTCTime& t);

} // namespace qz::Data::Time::Clock::POSIX
