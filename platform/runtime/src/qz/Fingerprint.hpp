#pragma once
// The 128-bit fingerprint value: two 64-bit words, the first and the second.
#include "qz/Types.hpp"

#include <compare>

namespace qz {

struct Fingerprint {
    Word64 first;
    Word64 second;
    friend constexpr bool operator==(const Fingerprint&, const Fingerprint&) = default;
    friend constexpr auto operator<=>(const Fingerprint&, const Fingerprint&) = default;
};

} // namespace qz
