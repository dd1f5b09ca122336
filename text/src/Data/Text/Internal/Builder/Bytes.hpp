#pragma once
// Copies of a few bytes for the builders' hot paths, without a call into the C library: a
// builder's piece is stored by one of these and read back by another soon after, and both
// use the same widths at the same places, so the read is served from the pending store.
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

// Copies any number of bytes: short ones as above.
inline void copy(Word8* dst, const Word8* src, std::size_t n) noexcept {
    if (n <= 32) copyShort(dst, src, n);
    else std::memcpy(dst, src, n);
}

} // namespace qz::Data::Text::Internal::Builder::Bytes
