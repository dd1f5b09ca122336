/* Strict UTF-8 validity check over a byte range.
 *
 * Runs of ASCII are skipped 16 bytes at a time (two unaligned 64-bit loads tested against
 * the high bits together). Everything else goes through the well-formed byte sequences of
 * the Unicode standard (Table 3-7): the second byte's range depends on the lead byte, which
 * excludes overlong forms (C0, C1, E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code
 * points above U+10FFFF (F4 90..BF, F5..FF).
 *
 * On processors with SSSE3, inputs of 16 bytes or more are checked 16 bytes at a time with
 * table lookups on nibbles (the method of Keiser and Lemire, "Validating UTF-8 in less than
 * one instruction per byte"): each byte is classified together with the byte before it, and
 * the third and fourth bytes of long sequences are matched against the lead two or three
 * places back. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define HIGH_BITS 0x8080808080808080ULL

static inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

static inline int cont(uint8_t b) { return (b & 0xC0) == 0x80; }

static int validScalar(const uint8_t* p, size_t n) {
    const uint8_t* const end = p + n;
    if (n == 0) return 1;
    while (p < end) {
        uint8_t b0 = *p;
        if (b0 < 0x80) {
            /* ASCII: skip whole blocks, then finish the run byte by byte. */
            while (end - p >= 32) {
                uint64_t v = load64(p) | load64(p + 8) | load64(p + 16) | load64(p + 24);
                if (v & HIGH_BITS) break;
                p += 32;
            }
            if (end - p >= 16 && !((load64(p) | load64(p + 8)) & HIGH_BITS)) p += 16;
            if (end - p >= 8 && !(load64(p) & HIGH_BITS)) p += 8;
            while (p < end && *p < 0x80) ++p;
            continue;
        }
        size_t left = (size_t)(end - p);
        if (b0 < 0xC2) return 0; /* stray continuation byte, or overlong 2-byte lead */
        if (b0 < 0xE0) {
            if (left < 2 || !cont(p[1])) return 0;
            p += 2;
        } else if (b0 < 0xF0) {
            if (left < 3) return 0;
            uint8_t b1 = p[1];
            if (b0 == 0xE0) {
                if (b1 < 0xA0 || b1 > 0xBF) return 0;
            } else if (b0 == 0xED) {
                if (b1 < 0x80 || b1 > 0x9F) return 0;
            } else if (!cont(b1)) {
                return 0;
            }
            if (!cont(p[2])) return 0;
            p += 3;
        } else if (b0 < 0xF5) {
            if (left < 4) return 0;
            uint8_t b1 = p[1];
            if (b0 == 0xF0) {
                if (b1 < 0x90 || b1 > 0xBF) return 0;
            } else if (b0 == 0xF4) {
                if (b1 < 0x80 || b1 > 0x8F) return 0;
            } else if (!cont(b1)) {
                return 0;
            }
            if (!cont(p[2]) || !cont(p[3])) return 0;
            p += 4;
        } else {
            return 0;
        }
    }
    return 1;
}

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>

/* Error classes of a (previous byte, byte) pair; a pair is in error when all three lookups
 * agree on a class. */
#define TOO_SHORT (1 << 0)      /* lead byte not followed by a continuation */
#define TOO_LONG (1 << 1)       /* continuation after an ASCII byte */
#define OVERLONG_3 (1 << 2)     /* E0 80..9F */
#define TOO_LARGE (1 << 3)      /* F4 90..BF, F5..FF */
#define SURROGATE (1 << 4)      /* ED A0..BF */
#define OVERLONG_2 (1 << 5)     /* C0, C1 */
#define TOO_LARGE_1000 (1 << 6) /* F5..FF followed by 80..8F */
#define OVERLONG_4 (1 << 6)     /* F0 80..8F */
#define TWO_CONTS (1 << 7)      /* continuation after continuation */
#define CARRY (TOO_SHORT | TOO_LONG | TWO_CONTS)

__attribute__((target("ssse3"))) static inline __m128i highNibbles(__m128i v) {
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
}

__attribute__((target("ssse3"))) static inline __m128i checkBlock(__m128i input, __m128i prev) {
    const __m128i byte1High = _mm_setr_epi8(
        TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG,
        TWO_CONTS, TWO_CONTS, TWO_CONTS, TWO_CONTS,
        TOO_SHORT | OVERLONG_2,
        TOO_SHORT,
        TOO_SHORT | OVERLONG_3 | SURROGATE,
        TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4);
    const __m128i byte1Low = _mm_setr_epi8(
        CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4,
        CARRY | OVERLONG_2,
        CARRY,
        CARRY,
        CARRY | TOO_LARGE,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000 | SURROGATE,
        CARRY | TOO_LARGE | TOO_LARGE_1000,
        CARRY | TOO_LARGE | TOO_LARGE_1000);
    const __m128i byte2High = _mm_setr_epi8(
        TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE_1000 | OVERLONG_4),
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE),
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE),
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE),
        TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT);

    __m128i prev1 = _mm_alignr_epi8(input, prev, 15);
    __m128i special = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(byte1High, highNibbles(prev1)),
                      _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, _mm_set1_epi8(0x0F)))),
        _mm_shuffle_epi8(byte2High, highNibbles(input)));
    /* Bytes two places after a 3- or 4-byte lead, or three after a 4-byte lead, must be
     * continuations; those are exactly the pairs flagged TWO_CONTS that are allowed. */
    __m128i prev2 = _mm_alignr_epi8(input, prev, 14);
    __m128i prev3 = _mm_alignr_epi8(input, prev, 13);
    __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8((char)(0xE0 - 0x80)));
    __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8((char)(0xF0 - 0x80)));
    __m128i must23 = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8((char)0x80));
    return _mm_xor_si128(must23, special);
}

/* Non-zero where the block ends inside a sequence (a lead in one of its last 1, 2, 3 bytes
 * that needs more bytes than remain). */
__attribute__((target("ssse3"))) static inline __m128i incompleteAtEnd(__m128i input) {
    const __m128i maxValue = _mm_setr_epi8((char)255, (char)255, (char)255, (char)255, (char)255, (char)255,
                                           (char)255, (char)255, (char)255, (char)255, (char)255, (char)255,
                                           (char)255, (char)(0xF0 - 1), (char)(0xE0 - 1), (char)(0xC0 - 1));
    return _mm_subs_epu8(input, maxValue);
}

__attribute__((target("ssse3"))) static int validSsse3(const uint8_t* p, size_t n) {
    __m128i error = _mm_setzero_si128();
    __m128i prev = _mm_setzero_si128();
    __m128i prevIncomplete = _mm_setzero_si128();
    size_t i = 0;
    while (i + 16 <= n) {
        __m128i input = _mm_loadu_si128((const __m128i*)(p + i));
        if (_mm_movemask_epi8(input) == 0) {
            error = _mm_or_si128(error, prevIncomplete);
            prevIncomplete = _mm_setzero_si128();
            prev = input;
            i += 16;
            /* Inside a run of ASCII: go on 64 bytes at a time. */
            while (i + 64 <= n) {
                __m128i a = _mm_loadu_si128((const __m128i*)(p + i));
                __m128i b = _mm_loadu_si128((const __m128i*)(p + i + 16));
                __m128i c = _mm_loadu_si128((const __m128i*)(p + i + 32));
                __m128i d = _mm_loadu_si128((const __m128i*)(p + i + 48));
                if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
                prev = d;
                i += 64;
            }
            continue;
        }
        error = _mm_or_si128(error, checkBlock(input, prev));
        prevIncomplete = incompleteAtEnd(input);
        prev = input;
        i += 16;
        /* Stop early on the first bad block: callers mostly check valid text, but a long
         * invalid input should not be read to its end. */
        if ((i & 0x3F0) == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF) return 0;
    }
    /* The tail, padded with spaces, always goes through the full check (which also sees a
     * sequence left unfinished by the previous block): an unfinished sequence meets ASCII
     * and is caught, except in its last byte, which the end test covers. */
    uint8_t last[16];
    memset(last, 0x20, sizeof last);
    if (n > i) memcpy(last, p + i, n - i);
    __m128i input = _mm_loadu_si128((const __m128i*)last);
    error = _mm_or_si128(error, checkBlock(input, prev));
    error = _mm_or_si128(error, incompleteAtEnd(input));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) == 0xFFFF;
}
#endif

/* The portable check alone, whatever the processor offers (for comparison in tests). */
int qz_bytes_is_valid_utf8_portable(const uint8_t* p, size_t n) { return validScalar(p, n); }

int qz_bytes_is_valid_utf8(const uint8_t* p, size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (n >= 16 && __builtin_cpu_supports("ssse3")) return validSsse3(p, n);
#endif
    return validScalar(p, n);
}
