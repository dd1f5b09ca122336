#pragma once
// The length of the run of bytes passing a test, from the start of a range.
#include "qz/Types.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qz::Data::Zephran::Internal {

namespace detail {
// The index of the first non-zero byte of a word read from memory (w != 0).
inline std::size_t firstSetByte(std::uint64_t w) noexcept {
    if constexpr (std::endian::native == std::endian::little) return static_cast<std::size_t>(std::countr_zero(w)) / 8;
    else return static_cast<std::size_t>(std::countl_zero(w)) / 8;
}
} // namespace detail

// A test of the caller's: applied once to each byte, in order, up to and including the first
// byte it rejects, and never to a byte past that one (it may count, log or throw).
template <class F>
[[gnu::always_inline]] inline std::size_t spanWhile(const Word8* p, std::size_t size, const F& f) {
    std::size_t n = 0;
    while (n < size && f(p[n])) ++n;
    return n;
}

// A test this library wrote and knows to be pure: tested sixteen bytes at a time without a
// branch per byte (the compiler turns such tests into vector compares), so a short run does
// not end in a mispredicted loop exit. The test is applied to up to fifteen bytes past the
// end of the run, which only a test without effects may allow.
template <class F>
[[gnu::always_inline]] inline std::size_t spanWhilePure(const Word8* p, std::size_t size, const F& f) {
    std::size_t n = 0;
    while (size - n >= 16) {
        Word8 stop[16];
        for (unsigned i = 0; i < 16; ++i) stop[i] = f(p[n + i]) ? 0 : 1;
        std::uint64_t lo, hi;
        std::memcpy(&lo, stop, 8);
        std::memcpy(&hi, stop + 8, 8);
        if (lo) return n + detail::firstSetByte(lo);
        if (hi) return n + 8 + detail::firstSetByte(hi);
        n += 16;
    }
    while (n < size && f(p[n])) ++n;
    return n;
}

} // namespace qz::Data::Zephran::Internal
