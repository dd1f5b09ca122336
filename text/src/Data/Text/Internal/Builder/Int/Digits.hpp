#pragma once
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "qz/Types.hpp"

#include <cstdint>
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

// The eight decimal digits of x < 10^8, leading zeros included, as the bytes of a word (the
// first digit lowest): the halves, quarters and digits are split in parallel lanes by
// multiplications that stand for the divisions by 10^4, 100 and 10.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint64_t x) noexcept {
    std::uint64_t v = x / 10000 | (x % 10000) << 32;
    const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL; // v / 100 in each 32-bit lane
    v = hundreds | (v - hundreds * 100) << 16;
    const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL; // v / 10 in each 16-bit lane
    v = tens | (v - tens * 10) << 8;
    return v + 0x3030303030303030ULL;
}

// eightDigits of a and of b (both below 10^8), made side by side in the two halves of one
// vector register where there is one: the same steps, half the instructions.
struct WordPair {
    std::uint64_t a, b;
};
[[gnu::always_inline]] inline WordPair eightDigitsPair(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SSE2__)
    const __m128i x = _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
    // x / 10^4 in each 64-bit lane: (x * 3518437209) >> 45 is exact below 10^8.
    const __m128i q = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi64x(3518437209LL)), 45);
    const __m128i r = _mm_sub_epi32(x, _mm_mul_epu32(q, _mm_set1_epi64x(10000)));
    const __m128i v = _mm_or_si128(q, _mm_slli_epi64(r, 32)); // four values below 10^4
    // / 100 in each 32-bit lane: (v * 5243) >> 19 below 43699.
    const __m128i h = _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi32(5243)), 3);
    const __m128i hr = _mm_sub_epi16(v, _mm_mullo_epi16(h, _mm_set1_epi32(100)));
    const __m128i w = _mm_or_si128(h, _mm_slli_epi32(hr, 16)); // eight values below 100
    // / 10 in each 16-bit lane: (w * 6554) >> 16 below 100.
    const __m128i t = _mm_mulhi_epu16(w, _mm_set1_epi16(6554));
    const __m128i u = _mm_sub_epi16(w, _mm_mullo_epi16(t, _mm_set1_epi16(10)));
    const __m128i d = _mm_add_epi8(_mm_or_si128(t, _mm_slli_epi16(u, 8)), _mm_set1_epi8('0'));
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(d)),
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(d, d)))};
#else
    return {eightDigits(a), eightDigits(b)};
#endif
}

// Up to 24 bytes as three words, the first byte lowest.
struct Words {
    std::uint64_t w[3];
};
// The n decimal digits of v (n its digit count, 1 to 20) as the bytes of three words, the
// rest zero. All 24 digits (leading zeros included) are made eight at a time and the last n
// moved to the start, with no branch on the length: the lengths of numbers in a stream are
// seldom predictable.
[[gnu::always_inline]] inline Words decimalWords(std::uint64_t v, unsigned n) noexcept {
    const std::uint64_t rest = v % 10000000000000000ULL;
    const std::uint64_t top = eightDigits(v / 10000000000000000ULL);
    const WordPair pair = eightDigitsPair(rest / 100000000, rest % 100000000);
    const std::uint64_t mid = pair.a, low = pair.b;
    const unsigned drop = 24 - n; // leading zeros to drop: whole words, then bytes
    const unsigned q = drop >> 3, r = (drop & 7) * 8;
    // Selected by masks: a compiler may turn a conditional into a branch.
    const std::uint64_t m0 = std::uint64_t(0) - (q == 0), m1 = std::uint64_t(0) - (q == 1),
                        m2 = std::uint64_t(0) - (q == 2);
    const std::uint64_t x0 = (top & m0) | (mid & m1) | (low & m2);
    const std::uint64_t x1 = (mid & m0) | (low & m1);
    const std::uint64_t x2 = low & m0;
    // lo >> r with the low r bits of hi above it (r may be 0).
    auto funnel = [r](std::uint64_t lo, std::uint64_t hi) { return lo >> r | (hi << (63 - r)) << 1; };
    return {{funnel(x0, x1), funnel(x1, x2), x2 >> r}};
}
// a where the mask is all ones, b where it is zero.
[[gnu::always_inline]] inline Words select(std::uint64_t mask, const Words& a, const Words& b) noexcept {
    return {{(a.w[0] & mask) | (b.w[0] & ~mask), (a.w[1] & mask) | (b.w[1] & ~mask), (a.w[2] & mask) | (b.w[2] & ~mask)}};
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
// The n hexadecimal digits of v (n its digit count, 1 to 16) as the bytes of three words, the
// rest zero, made as decimalWords makes decimal ones.
[[gnu::always_inline]] inline Words hexWords(std::uint64_t v, unsigned n) noexcept {
#if defined(__SSE2__)
    // All sixteen digits in one vector register: the bytes most significant first, each split
    // into its two nibbles, interleaved, and each made a character.
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(v)));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i nibbles =
        _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4), _mm_and_si128(bytes, low4));
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    const __m128i chars = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
    const std::uint64_t hi = static_cast<std::uint64_t>(_mm_cvtsi128_si64(chars)),
                        lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(chars, chars)));
#else
    const std::uint64_t hi = eightHexDigits(static_cast<std::uint32_t>(v >> 32)),
                        lo = eightHexDigits(static_cast<std::uint32_t>(v));
#endif
    const unsigned drop = 16 - n;
    const unsigned r = (drop & 7) * 8;
    const std::uint64_t m0 = std::uint64_t(0) - (drop < 8);
    const std::uint64_t x0 = (hi & m0) | (lo & ~m0), x1 = lo & m0;
    return {{x0 >> r | (x1 << (63 - r)) << 1, x1 >> r, 0}};
}
// The same with c before the digits (n up to 20: 21 bytes).
[[gnu::always_inline]] inline Words prefixed(Word8 c, const Words& d) noexcept {
    return {{d.w[0] << 8 | c, d.w[1] << 8 | d.w[0] >> 56, d.w[2] << 8 | d.w[1] >> 56}};
}
[[gnu::always_inline]] inline void storeWords(Word8* p, const Words& d) noexcept {
    Bytes::storeWord(p, d.w[0]);
    Bytes::storeWord(p + 8, d.w[1]);
    Bytes::storeWord(p + 16, d.w[2]);
}

} // namespace qz::Data::Text::Internal::Builder::Int::Digits
