#pragma once
// Named IEEE-754 double constants, stored by bit pattern so that no decimal conversion can
// change a bit.
#include <bit>
#include <cstdint>

namespace qz::Numeric::Numbrel::Constants {

namespace detail {
constexpr double fromBits(std::uint64_t w) { return std::bit_cast<double>(w); }
}

inline constexpr double m_huge = detail::fromBits(0x7fefffffffffffffULL);
inline constexpr double m_tiny = detail::fromBits(0x0010000000000000ULL);
inline constexpr std::int64_t m_max_exp = 1024;
inline constexpr double m_max_log = detail::fromBits(0x40862e42fefa39efULL);
inline constexpr double m_min_log = detail::fromBits(0xc086232bdd7abcd2ULL);
inline constexpr double m_sqrt_2 = detail::fromBits(0x3ff6a09e667f3bcdULL);
inline constexpr double m_sqrt_2_pi = detail::fromBits(0x40040d931ff62706ULL);
inline constexpr double m_2_sqrt_pi = detail::fromBits(0x3ff20dd750429b6dULL);
inline constexpr double m_1_sqrt_2 = detail::fromBits(0x3fe6a09e667f3bcdULL);
inline constexpr double m_epsilon = detail::fromBits(0x3cb0000000000000ULL);
inline constexpr double m_sqrt_eps = detail::fromBits(0x3e50000000000000ULL);
inline constexpr double m_ln_sqrt_2_pi = detail::fromBits(0x3fed67f1c864beb5ULL);
inline constexpr double m_eulerMascheroni = detail::fromBits(0x3fe2788cfc6fb619ULL);
inline constexpr double m_pos_inf = detail::fromBits(0x7ff0000000000000ULL);
inline constexpr double m_neg_inf = detail::fromBits(0xfff0000000000000ULL);

// NaN as the hardware's own 0/0 yields it (on x86-64 the sign bit is set, 0xfff8...), computed
// once at run time: a compile-time 0/0 would fold to the positive pattern instead.
double m_NaN() noexcept;

} // namespace qz::Numeric::Numbrel::Constants
