#pragma once
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "qz/Types.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::Data::Text::Internal::Builder::Int::Digits {

// The two-digit numbers 00 to 99 run together: the pair of p at bytes 2p and 2p + 1.
inline constexpr char digits[201] = "00010203040506070809"
                                    "10111213141516171819"
                                    "20212223242526272829"
                                    "30313233343536373839"
                                    "40414243444546474849"
                                    "50515253545556575859"
                                    "60616263646566676869"
                                    "70717273747576777879"
                                    "80818283848586878889"
                                    "90919293949596979899";

// 10^0 to 10^19. Hidden, so that each library reads its own copy straight from its own
// position rather than through an address looked up first.
[[gnu::visibility("hidden")]] inline constexpr std::uint64_t powersOfTen[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL,
    10000000000000000000ULL};

// The decimal text of each v < 1000, first digit lowest, with its length in the top byte.
constexpr std::array<std::uint32_t, 1000> makeThreeDigits() {
    std::array<std::uint32_t, 1000> t{};
    for (std::uint32_t v = 0; v < 1000; ++v) {
        const std::uint32_t k = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        std::uint32_t w = 0, r = v;
        for (std::uint32_t i = k; i-- > 0; r /= 10) w |= ('0' + r % 10) << (8 * i);
        t[v] = w | k << 24;
    }
    return t;
}
// Hidden, as powersOfTen is.
[[gnu::visibility("hidden")]] inline constexpr std::array<std::uint32_t, 1000> threeDigits = makeThreeDigits();

// The two digits of p < 100 as the low bytes of a word, the first lowest.
[[gnu::always_inline]] inline std::uint64_t digitPair(std::uint64_t p) noexcept {
    std::uint16_t v;
    std::memcpy(&v, digits + 2 * p, 2);
    return v;
}
// The eight decimal digits of x < 10^8, leading zeros included, as the bytes of a word (the
// first digit lowest). x / 10^6 is taken as a 64.64 fixed-point number, its integer part the
// first pair; each next pair is the integer part of the fraction times 100. The scale,
// 2^64 / 10^6 rounded up, errs by less than 10^8 / 2^64 of a unit, which no product by 100
// brings near the next integer: every pair is exact. The chain is four multiplications (a
// number's digits are waited on by its store, so their latency counts), and the pairs are
// table reads beside it.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint64_t x) noexcept {
    using U128 = unsigned __int128;
    U128 y = U128(x) * 18446744073710ULL;
    const std::uint64_t p0 = static_cast<std::uint64_t>(y >> 64);
    y = U128(static_cast<std::uint64_t>(y)) * 100;
    const std::uint64_t p1 = static_cast<std::uint64_t>(y >> 64);
    y = U128(static_cast<std::uint64_t>(y)) * 100;
    const std::uint64_t p2 = static_cast<std::uint64_t>(y >> 64);
    y = U128(static_cast<std::uint64_t>(y)) * 100;
    const std::uint64_t p3 = static_cast<std::uint64_t>(y >> 64);
    return digitPair(p0) | digitPair(p1) << 16 | digitPair(p2) << 32 | digitPair(p3) << 48;
}

// Up to 24 bytes as three words, the first byte lowest.
struct Words {
    std::uint64_t w[3];
};
// The last n decimal places of v (n at least its digit count, up to 24; leading zeros kept
// as '0's) as the bytes of three words, the rest zero. All 24 places are made eight at a time
// and the last n moved to the start, with no branch on the length: the lengths of numbers in
// a stream are seldom predictable.
[[gnu::always_inline]] inline Words decimalWords(std::uint64_t v, unsigned n) noexcept {
    // The three groups are split from v side by side, not one after another.
    const std::uint64_t q16 = v / 10000000000000000ULL, q8 = v / 100000000;
    // The top group is below 10^4 (2^64 < 1845 * 10^16): four '0's and two pairs.
    const std::uint64_t hundreds = (q16 * 5243) >> 19; // q16 / 100 below 43699
    const std::uint64_t top = 0x30303030ULL | (digitPair(hundreds) | digitPair(q16 - hundreds * 100) << 16) << 32;
    const std::uint64_t mid = eightDigits(q8 - q16 * 100000000), low = eightDigits(v - q8 * 100000000);
    const unsigned drop = 24 - n; // leading zeros to drop: whole words, then bytes
    const unsigned q = drop >> 3, r = (drop & 7) * 8;
    // The whole words by an index into the groups and two zeros: each read meets the one
    // whole store of its word, where masks would take three times the instructions (and a
    // conditional might become a branch).
    const std::uint64_t groups[5] = {top, mid, low, 0, 0};
    const std::uint64_t x0 = groups[q], x1 = groups[q + 1], x2 = groups[q + 2];
    // lo >> r with the low r bits of hi above it (r may be 0).
    auto funnel = [r](std::uint64_t lo, std::uint64_t hi) { return lo >> r | (hi << (63 - r)) << 1; };
    return {{funnel(x0, x1), funnel(x1, x2), x2 >> r}};
}
// The eight lowercase hexadecimal digits of x, leading zeros included, as the bytes of a word
// (the first digit lowest): the nibbles spread one to a byte, then each made a character.
[[gnu::always_inline]] inline std::uint64_t eightHexDigits(std::uint32_t x) noexcept {
    std::uint64_t v = x;
    v = (v | v << 16) & 0x0000FFFF0000FFFFULL;
    v = (v | v << 8) & 0x00FF00FF00FF00FFULL;
    v = (v | v << 4) & 0x0F0F0F0F0F0F0F0FULL; // the last digit lowest
    v = __builtin_bswap64(v);
    const std::uint64_t letters = ((v + 0x0606060606060606ULL) >> 4) & 0x0101010101010101ULL; // digits above 9
    return v + 0x3030303030303030ULL + letters * ('a' - '0' - 10);
}
// Masks of the first n bytes of two words, n from 0 to 16.
struct KeepBytes {
    alignas(16) std::uint64_t w[2];
};
constexpr std::array<KeepBytes, 17> makeKeepBytes() {
    std::array<KeepBytes, 17> t{};
    for (unsigned n = 0; n <= 16; ++n)
        for (unsigned i = 0; i < n; ++i) t[n].w[i / 8] |= std::uint64_t(0xFF) << (8 * (i % 8));
    return t;
}
// Hidden, as powersOfTen is.
[[gnu::visibility("hidden")]] inline constexpr std::array<KeepBytes, 17> keepBytes = makeKeepBytes();

// The n hexadecimal digits of v (n its digit count, 1 to 16) as the bytes of three words, the
// rest zero. v is first shifted up so that its first digit is the top one of sixteen: the
// digits then come out at the start of the words and the places after them are cleared by a
// mask, with no shift or selection that depends on the length.
[[gnu::always_inline]] inline Words hexWords(std::uint64_t v, unsigned n) noexcept {
    const std::uint64_t top = v << (4 * (16 - n));
#if defined(__SSE2__)
    // All sixteen digits in one vector register: the bytes most significant first, each split
    // into its two nibbles, interleaved, and each made a character.
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(top)));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i nibbles =
        _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4), _mm_and_si128(bytes, low4));
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    const __m128i chars = _mm_and_si128(_mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters),
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(keepBytes[n].w)));
    return {{static_cast<std::uint64_t>(_mm_cvtsi128_si64(chars)),
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(chars, chars))), 0}};
#else
    return {{eightHexDigits(static_cast<std::uint32_t>(top >> 32)) & keepBytes[n].w[0],
             eightHexDigits(static_cast<std::uint32_t>(top)) & keepBytes[n].w[1], 0}};
#endif
}
[[gnu::always_inline]] inline void storeWords(Word8* p, const Words& d) noexcept {
    Bytes::storeWord(p, d.w[0]);
    Bytes::storeWord(p + 8, d.w[1]);
    Bytes::storeWord(p + 16, d.w[2]);
}

} // namespace qz::Data::Text::Internal::Builder::Int::Digits
