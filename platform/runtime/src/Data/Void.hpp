#pragma once
// The type without values.
#include <compare>

namespace qz::Data::Void {

class Void {
public:
    Void() = delete;
    friend constexpr bool operator==(const Void&, const Void&) noexcept { return true; }
    friend constexpr std::strong_ordering operator<=>(const Void&, const Void&) noexcept {
        return std::strong_ordering::equal;
    }
};

// No value reaches this; it exists so that code over Void type-checks.
[[noreturn]] inline void absurd(const Void&) { __builtin_unreachable(); }

} // namespace qz::Data::Void
