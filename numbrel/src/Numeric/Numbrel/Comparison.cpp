#include "Numeric/Numbrel/Comparison.hpp"

#include <bit>
#include <cmath>

namespace qz::Numeric::Numbrel::Comparison {

namespace {
constexpr std::uint64_t signBit = 0x8000000000000000ULL;

// Unsigned key: monotone from -inf (low) to +inf (high), -0.0 one below +0.0.
std::uint64_t key(double x) noexcept {
    const auto w = std::bit_cast<std::uint64_t>(x);
    return (w & signBit) ? ~w : w + signBit;
}
} // namespace

double relativeError(double a, double b) noexcept {
    if (a == 0 && b == 0) return 0;
    const double m = std::fabs(b) >= std::fabs(a) ? std::fabs(b) : std::fabs(a);
    return std::fabs(a - b) / m;
}

bool eqRelErr(double eps, double a, double b) noexcept { return relativeError(a, b) < eps; }

std::int64_t ulpDelta(double a, double b) noexcept {
    return static_cast<std::int64_t>(key(b) - key(a));
}

std::uint64_t ulpDistance(double a, double b) noexcept {
    const std::uint64_t ka = key(a), kb = key(b);
    return ka >= kb ? ka - kb : kb - ka;
}

double addUlps(std::int64_t n, double x) noexcept {
    // Stepping the unsigned key is the signed-key rule shifted by 2^63; both wrap the same way.
    const std::uint64_t k = key(x) + static_cast<std::uint64_t>(n);
    const std::uint64_t w = (k & signBit) ? k - signBit : ~k;
    return std::bit_cast<double>(w);
}

bool within(std::int64_t n, double a, double b) noexcept {
    if (n < 0) return false;
    return ulpDistance(a, b) <= static_cast<std::uint64_t>(n);
}

} // namespace qz::Numeric::Numbrel::Comparison
