#pragma once
// A calendar day as its Modified Julian Day number (day 0 is 1858-11-17; 1970-01-01 is 40587).
#include "Orvik/Num/Integer.hpp"

#include <compare>

namespace qz::Data::Time::Calendar::Days {

using Orvik::Num::Integer::Integer;

struct Day {
    Integer toModifiedJulianDay;
    friend bool operator==(const Day&, const Day&) = default;
    friend std::strong_ordering operator<=>(const Day& a, const Day& b) noexcept {
        return a.toModifiedJulianDay <=> b.toModifiedJulianDay;
    }
};

inline Day ModifiedJulianDay(Integer n) { return Day{std::move(n)}; }

} // namespace qz::Data::Time::Calendar::Days
