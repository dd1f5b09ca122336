#pragma once
// A length of time that ignores leap seconds, to the picosecond.
#include "Orvik/Num/Integer.hpp"

#include <compare>
#include <utility>

namespace qz::Data::Time::Clock::Internal::NominalDiffTime {

using Orvik::Num::Integer::Integer;

// Seconds with twelve decimal places, held as the whole number of picoseconds.
class NominalDiffTime {
public:
    NominalDiffTime() = default;
    static NominalDiffTime fromPicoseconds(Integer ps) { return NominalDiffTime(std::move(ps)); }
    const Integer& picoseconds() const noexcept { return ps_; }

    friend bool operator==(const NominalDiffTime&, const NominalDiffTime&) = default;
    friend std::strong_ordering operator<=>(const NominalDiffTime& a, const NominalDiffTime& b) noexcept {
        return a.ps_ <=> b.ps_;
    }

private:
    explicit NominalDiffTime(Integer ps) : ps_(std::move(ps)) {}
    Integer ps_;
};

} // namespace qz::Data::Time::Clock::Internal::NominalDiffTime
