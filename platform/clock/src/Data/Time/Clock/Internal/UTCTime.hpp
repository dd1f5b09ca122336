#pragma once
// A moment in Coordinated Universal Time: a day and the time since its midnight (below 86400 s
// except during a leap second).
#include "Data/Time/Calendar/Days.hpp"
#include "Data/Time/Clock/Internal/DiffTime.hpp"

#include <compare>

namespace qz::Data::Time::Clock::Internal::UTCTime {

using Calendar::Days::Day;
using DiffTime::DiffTime;

struct UTCTime {
    Day utctDay;
    DiffTime utctDayTime;
    friend bool operator==(const UTCTime&, const UTCTime&) = default;
    friend std::strong_ordering operator<=>(const UTCTime&, const UTCTime&) = default;
};

} // namespace qz::Data::Time::Clock::Internal::UTCTime
