#pragma once
// Copies of a few bytes for the builders' hot paths, without a call into the C library.
#include "qz/Types.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qz::Data::Text::Internal::Builder::Bytes {

// Copies n <= 32 bytes; touches no byte outside [0, n) of either side.
inline void copyShort(Word8* dst, const Word8* src, std::size_t n) noexcept {
    if (n >= 8) {
        if (n >= 16) {
            alignas(16) Word8 a[16], b[16];
            std::memcpy(a, src, 16);
            std::memcpy(b, src + n - 16, 16);
            std::memcpy(dst, a, 16);
            std::memcpy(dst + n - 16, b, 16);
            return;
        }
        std::uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
        return;
    }
    if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + n - 4, &b, 4);
        return;
    }
    if (n > 0) {
        const Word8 a = src[0], b = src[n / 2], c = src[n - 1];
        dst[0] = a;
        dst[n / 2] = b;
        dst[n - 1] = c;
    }
}

// A piece's inline bytes are written, and read back soon after, as whole 8-byte words at
// multiples of 8 (over bytes set to zero before): each read is then served from one pending
// store, with no wait for the stores to reach the cache.

// The m bytes at p, 1 <= m <= 8, in the low bytes of a word (first byte lowest), the rest
// zero; reads nothing outside [p, p + m).
inline std::uint64_t loadPartial(const Word8* p, std::size_t m) noexcept {
    if (m >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + m - 4, 4);
        return a | std::uint64_t(b) << (8 * (m - 4));
    }
    return std::uint64_t(p[0]) | std::uint64_t(p[m / 2]) << (8 * (m / 2)) | std::uint64_t(p[m - 1]) << (8 * (m - 1));
}
inline void storeWord(Word8* dst, std::uint64_t w) noexcept { std::memcpy(dst, &w, 8); }
// Stores the n bytes at src, 0 <= n, as the words covering dst[0, n); the bytes after n in
// the last word are zero.
[[gnu::always_inline]] inline void storeWords(Word8* dst, const Word8* src, std::size_t n) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, src + i, 8);
        storeWord(dst + i, w);
    }
    if (i < n) storeWord(dst + i, loadPartial(src + i, n - i));
}
// Copies W bytes (a multiple of 8) word by word.
template <std::size_t W>
[[gnu::always_inline]] inline void copyWords(Word8* dst, const Word8* src) noexcept {
    static_assert(W % 8 == 0);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < W; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, src + i, 8);
#if defined(__GNUC__)
        asm("" : "+r"(w)); // kept a word: a wider load would span two of the stores it reads
#endif
        storeWord(dst + i, w);
    }
}

// Stores w in each of the W / 8 words at dst, one word store each.
template <std::size_t W>
[[gnu::always_inline]] inline void fillWords(Word8* dst, std::uint64_t w) noexcept {
    static_assert(W % 8 == 0);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < W; i += 8) {
#if defined(__GNUC__)
        asm("" : "+r"(w));
#endif
        storeWord(dst + i, w);
    }
}

// Copies any number of bytes: short ones as above.
inline void copy(Word8* dst, const Word8* src, std::size_t n) noexcept {
    if (n <= 32) copyShort(dst, src, n);
    else std::memcpy(dst, src, n);
}

} // namespace qz::Data::Text::Internal::Builder::Bytes
