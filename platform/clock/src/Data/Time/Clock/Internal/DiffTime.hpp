#pragma once
// A length of time as a clock measures it (leap seconds would count), to the picosecond.
#include "Orvik/Num/Integer.hpp"

#include <compare>
#include <utility>

namespace qz::Data::Time::Clock::Internal::DiffTime {

using Orvik::Num::Integer::Integer;

class DiffTime {
public:
    DiffTime() = default;
    static DiffTime fromPicoseconds(Integer ps) { return DiffTime(std::move(ps)); }
    const Integer& picoseconds() const noexcept { return ps_; }

    friend bool operator==(const DiffTime&, const DiffTime&) = default;
    friend std::strong_ordering operator<=>(const DiffTime& a, const DiffTime& b) noexcept { return a.ps_ <=> b.ps_; }

private:
    explicit DiffTime(Integer ps) : ps_(std::move(ps)) {}
    Integer ps_;
};

} // namespace qz::Data::Time::Clock::Internal::DiffTime
