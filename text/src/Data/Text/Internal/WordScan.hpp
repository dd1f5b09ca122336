#pragma once
// White space found in UTF-8 bytes without decoding them, 64 bytes at a time: the scan
// behind splitting a text into words, strict or lazy.
#include "Data/Char.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::Data::Text::WordScan {

inline bool asciiSpace(Word8 b) noexcept { return b == 0x20 || static_cast<Word8>(b - 0x09) <= 4; }

// The width of the white-space character at p, or 0 when the character there is not white
// space. Only the lead bytes that can start white space look further.
inline Int spaceWidth(const Word8* p) noexcept {
    const Word8 b = p[0];
    if (b < 0x80) return asciiSpace(b) ? 1 : 0;
    switch (b) {
    case 0xC2: return p[1] == 0xA0 ? 2 : 0;
    case 0xE1: return (p[1] == 0x9A && p[2] == 0x80) ? 3 : 0;
    case 0xE2:
        if (p[1] == 0x80) return qz::Data::Char::isSpace(qz::Char(0x2000 + (p[2] - 0x80))) ? 3 : 0;
        return (p[1] == 0x81 && p[2] == 0x9F) ? 3 : 0;
    case 0xE3: return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
    default: return 0;
    }
}

// For 64 bytes: bit i of `space` set when byte i is ASCII white space, bit i of `lead` when
// it is one of the lead bytes C2, E1, E2 and E3 with which every other white-space
// character begins. Neither kind of byte is a continuation byte, so no decoding is needed.
struct ByteClasses {
    std::uint64_t space, lead;
};

#if defined(__SSE2__)
inline ByteClasses classify64(const Word8* p) noexcept {
    std::uint64_t space = 0, lead = 0;
    for (int j = 0; j < 4; ++j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
        const __m128i c = _mm_sub_epi8(v, _mm_set1_epi8(0x09));
        const __m128i sp = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(4)), c),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(0x20)));
        const __m128i e = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xE1)));
        const __m128i ld = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(e, _mm_set1_epi8(2)), e),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))));
        space |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(sp))) << (16 * j);
        lead |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(ld))) << (16 * j);
    }
    return {space, lead};
}
#else
inline ByteClasses classify64(const Word8* p) noexcept {
    std::uint64_t space = 0, lead = 0;
    for (int i = 0; i < 64; ++i) {
        space |= std::uint64_t(asciiSpace(p[i])) << i;
        lead |= std::uint64_t(p[i] == 0xC2 || static_cast<Word8>(p[i] - 0xE1) <= 2) << i;
    }
    return {space, lead};
}
#endif

// Calls emit(start, end) for every word of the n bytes at b, in order, until an emit that
// returns a bool returns false. The bytes are taken 64 at a time as a mask of white space,
// in which every edge between white space and other bytes starts or ends a word; branches
// are taken per word, not per byte.
template <class Emit>
void eachWord(const Word8* b, Int n, Emit&& emit) {
    constexpr bool stops = std::is_same_v<decltype(emit(Int(), Int())), bool>;
    Int start = 0;
    bool inWord = false;
    bool spaceBefore = true;   // the start of the text ends any word
    std::uint64_t carried = 0; // bytes of a wide space character that began in the block before
    alignas(16) Word8 last[64];
    for (Int base = 0; base < n; base += 64) {
        const Word8* p = b + base;
        if (n - base < 64) {
            // The tail, followed by spaces, which close a word left open at the end. A
            // character's bytes all lie within the text, so none is cut off here.
            std::memset(last, 0x20, sizeof last);
            std::memcpy(last, p, static_cast<std::size_t>(n - base));
            p = last;
        }
        const ByteClasses c = classify64(p);
        std::uint64_t space = c.space | carried;
        carried = 0;
        for (std::uint64_t l = c.lead; l; l &= l - 1) {
            const int i = std::countr_zero(l);
            const Int w = spaceWidth(p + i);
            if (!w) continue;
            const std::uint64_t bits = w == 2 ? 3 : 7;
            space |= bits << i;
            if (i + w > 64) carried = bits >> (64 - i);
        }
        std::uint64_t edges = space ^ ((space << 1) | (spaceBefore ? 1 : 0));
        spaceBefore = (space >> 63) != 0;
        for (; edges; edges &= edges - 1) {
            const Int at = base + std::countr_zero(edges);
            if (inWord) {
                if constexpr (stops) {
                    if (!emit(start, at)) return;
                } else {
                    emit(start, at);
                }
            } else
                start = at;
            inWord = !inWord;
        }
    }
    if (inWord) emit(start, n);
}

} // namespace qz::Data::Text::WordScan
