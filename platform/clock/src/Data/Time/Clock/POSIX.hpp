#pragma once
// Time as seconds since 1970-01-01 00:00 UTC, leap seconds not counted.
#include "Data/Time/Clock/Internal/NominalDiffTime.hpp"

namespace qz::Data::Time::Clock::POSIX {

using Internal::NominalDiffTime::NominalDiffTime;
using POSIXTime = NominalDiffTime;

// The wall clock now.
POSIXTime getPOSIXTime();

} // namespace qz::Data::Time::Clock::POSIX
