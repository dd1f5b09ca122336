#pragma once
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "qz/Types.hpp"

#include <cstdint>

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

// The eight decimal digits of x < 10^8, leading zeros included, as the bytes of a word (the
// first digit lowest): the halves, quarters and digits are split in parallel lanes by
// multiplications that stand for the divisions by 10^4, 100 and 10.
inline std::uint64_t eightDigits(std::uint64_t x) noexcept {
    std::uint64_t v = x / 10000 | (x % 10000) << 32;
    const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL; // v / 100 in each 32-bit lane
    v = hundreds | (v - hundreds * 100) << 16;
    const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL; // v / 10 in each 16-bit lane
    v = tens | (v - tens * 10) << 8;
    return v + 0x3030303030303030ULL;
}

// The n decimal digits of v (n its digit count, 1 to 20) as the bytes of three words, the
// rest zero: the digits are made eight at a time, right-aligned, and shifted to the start.
struct Words {
    std::uint64_t w[3];
};
inline Words decimalWords(std::uint64_t v, unsigned n) noexcept {
    if (n <= 8) return {{eightDigits(v) >> (8 * (8 - n)), 0, 0}};
    if (n <= 16) {
        const std::uint64_t hi = eightDigits(v / 100000000), lo = eightDigits(v % 100000000);
        const unsigned k = n - 8; // digits of hi, 1 to 8
        return {{hi >> (8 * (8 - k)) | (lo << (8 * k - 8)) << 8, lo >> (8 * (8 - k)), 0}};
    }
    const std::uint64_t rest = v % 10000000000000000ULL;
    const std::uint64_t top = eightDigits(v / 10000000000000000ULL), mid = eightDigits(rest / 100000000),
                        low = eightDigits(rest % 100000000);
    const unsigned k = n - 16; // digits of top, 1 to 4
    return {{top >> (8 * (8 - k)) | mid << (8 * k), mid >> (8 * (8 - k)) | low << (8 * k), low >> (8 * (8 - k))}};
}
// The same with c before the digits (n up to 20: 21 bytes).
inline Words prefixed(Word8 c, const Words& d) noexcept {
    return {{d.w[0] << 8 | c, d.w[1] << 8 | d.w[0] >> 56, d.w[2] << 8 | d.w[1] >> 56}};
}
inline void storeWords(Word8* p, const Words& d) noexcept {
    Bytes::storeWord(p, d.w[0]);
    Bytes::storeWord(p + 8, d.w[1]);
    Bytes::storeWord(p + 16, d.w[2]);
}

} // namespace qz::Data::Text::Internal::Builder::Int::Digits
