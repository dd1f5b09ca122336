/* Strict UTF-8 validity check over a byte range, and the length of its longest valid prefix.
 *
 * Runs of ASCII are skipped 16 bytes at a time (two unaligned 64-bit loads tested against
 * the high bits together). Everything else goes through the well-formed byte sequences of
 * the Unicode standard (Table 3-7): the second byte's range depends on the lead byte, which
 * excludes overlong forms (C0, C1, E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code
 * points above U+10FFFF (F4 90..BF, F5..FF).
 *
 * On processors with SSSE3, AVX2 or AVX-512, inputs of 16 bytes or more are checked 16 or 64
 * bytes at a time with table lookups on nibbles (the method of Keiser and Lemire, "Validating
 * UTF-8 in less than one instruction per byte"): each byte is classified together with the
 * byte before it, and the third and fourth bytes of long sequences are matched against the
 * lead two or three places back. Every byte is judged once, by a check chosen for the block
 * it lies in: blocks of ASCII are skipped, and the AVX2 kernel takes blocks of one- and
 * two-byte characters, and blocks without 4-byte characters, by cheaper checks that are exact
 * for them. The kernel is chosen once, on the first call, from the processor's extensions
 * and the register state the operating system saves, and kept in an atomic pointer.
 *
 * Each kernel answers with an offset before which no byte is in error: the length of the
 * input when it is valid. A failing run of blocks is checked again block by block for the
 * first byte in error, and the valid prefix is then found by the portable walk from the start
 * of the character that holds it, so that finding the first error costs time in proportion to
 * where it lies.
 *
 * The copying form, for decoders that keep the bytes, copies valid input as well: the AVX-512
 * and AVX2 kernels store each block they have loaded, so the bytes are read once; the others
 * check, then copy. */
#include "qz_bytes_utf8.h"

#include <string.h>

#define HIGH_BITS 0x8080808080808080ULL

static inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

static inline int cont(uint8_t b) { return (b & 0xC0) == 0x80; }

/* The length of the longest prefix of whole, well-formed characters: n when all n bytes are
 * valid, else the offset of the first byte that does not begin a whole, well-formed character. */
static size_t prefixScalar(const uint8_t* const start, size_t n) {
    if (n == 0) return 0; /* start may be null then, and null plus 0 is undefined in C */
    const uint8_t* p = start;
    const uint8_t* const end = p + n;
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
        if (b0 < 0xC2) return (size_t)(p - start); /* stray continuation byte, or overlong 2-byte lead */
        if (b0 < 0xE0) {
            if (left < 2 || !cont(p[1])) return (size_t)(p - start);
            p += 2;
        } else if (b0 < 0xF0) {
            if (left < 3) return (size_t)(p - start);
            uint8_t b1 = p[1];
            if (b0 == 0xE0) {
                if (b1 < 0xA0 || b1 > 0xBF) return (size_t)(p - start);
            } else if (b0 == 0xED) {
                if (b1 < 0x80 || b1 > 0x9F) return (size_t)(p - start);
            } else if (!cont(b1)) {
                return (size_t)(p - start);
            }
            if (!cont(p[2])) return (size_t)(p - start);
            p += 3;
        } else if (b0 < 0xF5) {
            if (left < 4) return (size_t)(p - start);
            uint8_t b1 = p[1];
            if (b0 == 0xF0) {
                if (b1 < 0x90 || b1 > 0xBF) return (size_t)(p - start);
            } else if (b0 == 0xF4) {
                if (b1 < 0x80 || b1 > 0x8F) return (size_t)(p - start);
            } else if (!cont(b1)) {
                return (size_t)(p - start);
            }
            if (!cont(p[2]) || !cont(p[3])) return (size_t)(p - start);
            p += 4;
        } else {
            return (size_t)(p - start);
        }
    }
    return n;
}

static int validScalar(const uint8_t* p, size_t n) { return prefixScalar(p, n) == n; }

/* What a kernel answers for invalid input when no byte before `clean` is in error: an offset
 * below n (which would mean valid), even where the only error is that the input ends inside a
 * sequence. */
static inline size_t failedAt(size_t clean, size_t n) { return clean < n ? clean : n - 1; }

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
#define TWO_CONTS ((char)(1 << 7)) /* continuation after continuation; the top bit of a signed byte */
#define CARRY (TOO_SHORT | TOO_LONG | TWO_CONTS)

/* The three lookup tables: by the previous byte's high nibble, by its low nibble and by this
 * byte's high nibble. */
#define BYTE_1_HIGH                                                                                               \
    TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TWO_CONTS, TWO_CONTS, TWO_CONTS, \
        TWO_CONTS, TOO_SHORT | OVERLONG_2, TOO_SHORT, TOO_SHORT | OVERLONG_3 | SURROGATE,                       \
        TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4
/* The low-nibble table, each entry and-ed with h (so that the tables of whole previous bytes
 * below can be built from it). */
#define BYTE_1_LOW_AND(h)                                                                                         \
    (char)((h) & (CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4)), (char)((h) & (CARRY | OVERLONG_2)),            \
        (char)((h) & CARRY), (char)((h) & CARRY), (char)((h) & (CARRY | TOO_LARGE)),                            \
        (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), \
        (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), \
        (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), \
        (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), \
        (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000 | SURROGATE)),                                         \
        (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000)), (char)((h) & (CARRY | TOO_LARGE | TOO_LARGE_1000))
#define BYTE_1_LOW BYTE_1_LOW_AND(0xFF)
#define BYTE_2_HIGH                                                                                               \
    TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,                        \
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE_1000 | OVERLONG_4),                   \
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE),                                     \
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE),                                      \
        (char)(TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE), TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT

__attribute__((target("ssse3"))) static inline __m128i highNibbles(__m128i v) {
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
}

__attribute__((target("ssse3"))) static inline __m128i checkBlock(__m128i input, __m128i prev) {
    const __m128i byte1High = _mm_setr_epi8(BYTE_1_HIGH);
    const __m128i byte1Low = _mm_setr_epi8(BYTE_1_LOW);
    const __m128i byte2High = _mm_setr_epi8(BYTE_2_HIGH);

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

/* The offset up to which the n bytes at p hold no error (n when they are valid). Errors are
 * tested every 256 bytes and where a run of ASCII starts, so that a long invalid input is not
 * read to its end. The function starts on a cache line, as its ASCII loop runs at half speed
 * where some placements put it. */
__attribute__((target("ssse3"), aligned(64))) static size_t cleanSsse3(const uint8_t* p, size_t n) {
    __m128i error = _mm_setzero_si128();
    __m128i prev = _mm_setzero_si128();
    __m128i prevIncomplete = _mm_setzero_si128();
    size_t i = 0, clean = 0; /* no byte before clean is in error */
#define SSSE3_FAILED(e) (_mm_movemask_epi8(_mm_cmpeq_epi8((e), _mm_setzero_si128())) != 0xFFFF)
    while (i + 16 <= n) {
        __m128i input = _mm_loadu_si128((const __m128i*)(p + i));
        if (_mm_movemask_epi8(input) == 0) {
            error = _mm_or_si128(error, prevIncomplete);
            if (SSSE3_FAILED(error)) return clean;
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
            clean = i;
            continue;
        }
        error = _mm_or_si128(error, checkBlock(input, prev));
        prevIncomplete = incompleteAtEnd(input);
        prev = input;
        i += 16;
        if ((i & 0xF0) == 0) {
            if (SSSE3_FAILED(error)) return clean;
            clean = i;
        }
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
    return SSSE3_FAILED(error) ? failedAt(clean, n) : n;
#undef SSSE3_FAILED
}

#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))
#define LOAD32(q) _mm256_loadu_si256((const __m256i*)(q))

/* GCC rematerialises broadcast constants inside the loop and reloads the byte before each
 * block from memory instead of keeping it, both of which cost more than they save here.
 * Passing a value through an empty asm statement makes it opaque: it stays in a register. */
#define KEEP(v) __asm__("" : "+x"(v))

/* The lookup tables and masks of the general check, kept in registers across a call. */
typedef struct {
    __m256i byte1High, byte1Low, byte2High, low, third, nearTop;
} Tables;

/* This kernel flags a continuation after a continuation in the low bit and a lead not followed
 * by one in the high bit, the other way round from the tables above: the saturating
 * subtraction that marks the bytes that must be continuations leaves 1 there (see
 * mustContinue), which then needs no mask. */
#pragma push_macro("TWO_CONTS")
#pragma push_macro("TOO_SHORT")
#undef TWO_CONTS
#undef TOO_SHORT
#define TWO_CONTS 1
#define TOO_SHORT ((char)0x80)
AVX2 static inline void loadTables(Tables* t) {
    t->byte1High = _mm256_setr_epi8(BYTE_1_HIGH, BYTE_1_HIGH);
    t->byte1Low = _mm256_setr_epi8(BYTE_1_LOW, BYTE_1_LOW);
    t->byte2High = _mm256_setr_epi8(BYTE_2_HIGH, BYTE_2_HIGH);
    t->low = _mm256_set1_epi8(0x0F);
    t->third = _mm256_set1_epi8((char)(0xFF - 0xE0));
    t->nearTop = _mm256_set1_epi8((char)0xFE);
    KEEP(t->byte1High);
    KEEP(t->byte1Low);
    KEEP(t->byte2High);
    KEEP(t->low);
    KEEP(t->third);
    KEEP(t->nearTop);
}
#pragma pop_macro("TOO_SHORT")
#pragma pop_macro("TWO_CONTS")

AVX2 static inline __m256i highNibbles256(__m256i v, __m256i low) { return _mm256_and_si256(_mm256_srli_epi16(v, 4), low); }

/* The error classes of each (previous byte, byte) pair: non-zero where all three nibble lookups
 * agree on a class. */
AVX2 static inline __m256i pairErrors(__m256i hiInput, __m256i prev1, const Tables* t) {
    return _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(t->byte1High, highNibbles256(prev1, t->low)),
                         _mm256_shuffle_epi8(t->byte1Low, _mm256_and_si256(prev1, t->low))),
        _mm256_shuffle_epi8(t->byte2High, hiInput));
}

/* 1 (TWO_CONTS) where a byte must be a continuation because the byte two places before it is
 * a lead of 3 or 4 bytes (E0 and up) or the byte three places before is a lead of 4 (F0 and
 * up), else 0. Adding 0xFF - 0xE0 and 0xFF - 0xF0 (the low-nibble mask) with saturation takes
 * exactly those leads to 0xFF, and every other byte below it, so taking 0xFE away with
 * saturation leaves 1 or 0. The additions, unlike the subtractions that would do the same,
 * take their operand from memory where the bytes before are loaded (the operands commute),
 * and AMD processors issue such a load and its operation as one: the check is bound by how
 * many it can issue. */
AVX2 static inline __m256i mustContinue(__m256i prev2, __m256i prev3, const Tables* t) {
    const __m256i top = _mm256_max_epu8(_mm256_adds_epu8(prev2, t->third), _mm256_adds_epu8(prev3, t->low));
    return _mm256_subs_epu8(top, t->nearTop);
}

/* The errors of the 32 bytes `input` given the bytes one, two and three places before each.
 * Bytes two places after a 3- or 4-byte lead, or three after a 4-byte lead, must be
 * continuations; the lookups flag a continuation after a continuation TWO_CONTS, so the XOR
 * clears the allowed cases and sets the missing ones. */
AVX2 static inline __m256i errorsGiven(__m256i input, __m256i prev1, __m256i prev2, __m256i prev3, const Tables* t) {
    return _mm256_xor_si256(mustContinue(prev2, prev3, t), pairErrors(highNibbles256(input, t->low), prev1, t));
}

/* The errors of the 32 bytes that follow the 32 bytes `prevInput` in registers. */
AVX2 static inline __m256i errorsAfter(__m256i input, __m256i prevInput, const Tables* t) {
    /* The 16 bytes before each lane: the high lane of prevInput, then the low lane of input. */
    const __m256i before = _mm256_permute2x128_si256(prevInput, input, 0x21);
    return errorsGiven(input, _mm256_alignr_epi8(input, before, 15), _mm256_alignr_epi8(input, before, 14),
                       _mm256_alignr_epi8(input, before, 13), t);
}

/* The errors of the 32 bytes at p, already loaded as `input`, where p[-3..-1] are readable.
 * The bytes before are loaded again rather than shifted into place: the loads go to ports
 * that are otherwise idle, while shifts compete with the lookups for the two shuffle units. */
AVX2 static inline __m256i errorsAt(const uint8_t* p, __m256i input, const Tables* t) {
    __m256i prev1 = LOAD32(p - 1);
    KEEP(prev1);
    return errorsGiven(input, prev1, LOAD32(p - 2), LOAD32(p - 3), t);
}

/* The same where no byte among the 32 at p and the three before them is a 4-byte lead: no byte
 * can then be the fourth of a 4-byte character, so the byte three places back is not looked
 * at, which saves a load and two operations. */
AVX2 static inline __m256i errorsAtNoFour(const uint8_t* p, __m256i input, const Tables* t) {
    __m256i prev1 = LOAD32(p - 1);
    KEEP(prev1);
    const __m256i must3 = _mm256_subs_epu8(_mm256_adds_epu8(LOAD32(p - 2), t->third), t->nearTop);
    return _mm256_xor_si256(must3, pairErrors(highNibbles256(input, t->low), prev1, t));
}

/* The errors of the 32 bytes at p when neither they nor the three bytes before them reach
 * 0xE0: every character is then one or two bytes long, and the bytes are well-formed exactly
 * when each continuation follows a lead and each lead is followed by a continuation, with no
 * lead C0 or C1. Like the general check, a byte is judged with the byte before it, so a lead
 * is an error of the byte after it, which may lie in the next block. */
AVX2 static inline __m256i shortErrorsAt(const uint8_t* p, __m256i input) {
    const __m256i prev1 = LOAD32(p - 1);
    /* 80..BF are the signed bytes below -64. */
    const __m256i isCont = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), input);
    const __m256i afterLead = _mm256_cmpeq_epi8(_mm256_max_epu8(prev1, _mm256_set1_epi8((char)0xC0)), prev1);
    const __m256i overlong =
        _mm256_cmpeq_epi8(_mm256_and_si256(prev1, _mm256_set1_epi8((char)0xFE)), _mm256_set1_epi8((char)0xC0));
    return _mm256_or_si256(_mm256_xor_si256(isCont, afterLead), overlong);
}

/* Non-zero where the 32 bytes end inside a sequence: a lead in the last byte, a lead of 3 or
 * 4 bytes in the one before, or of 4 bytes in the one before that. */
AVX2 static inline __m256i unfinished(__m256i input) {
    const __m256i maxValue =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, (char)(0xF0 - 1), (char)(0xE0 - 1), (char)(0xC0 - 1));
    return _mm256_subs_epu8(input, maxValue);
}

AVX2 static inline int asciiOnly(__m256i v) { return _mm256_movemask_epi8(v) == 0; }
/* All bytes of v at most `limit` (0x7F or more): taking limit - 0x7F away with saturation
 * leaves the high bit set exactly in the bytes above it, which one mask move then reads, where
 * a test of the whole register would take two operations. */
AVX2 static inline int atMost(__m256i v, uint8_t limit) {
    return _mm256_movemask_epi8(_mm256_subs_epu8(v, _mm256_set1_epi8((char)(limit - 0x7F)))) == 0;
}

/* The offset from start of the first byte in error in the run of rounds from p (p > start),
 * found by checking them again 32 bytes at a time with the full check, which finds what any
 * narrower one found: a run is short, and only invalid input pays for this. */
AVX2 __attribute__((noinline)) static size_t firstErrorAvx2(const uint8_t* start, const uint8_t* p, const Tables* t) {
    for (;; p += 32) {
        const __m256i err = errorsAt(p, LOAD32(p), t);
        const uint32_t bad = ~(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(err, _mm256_setzero_si256()));
        if (bad) return (size_t)(p - start) + (size_t)__builtin_ctz(bad);
    }
}

/* The copying forms store each 32 bytes they have loaded at the same place from d, `delta`
 * bytes on, once they hold them in a register, so that the bytes are read once: every byte of
 * valid input is stored at least once, and nothing outside [d, d + n) is written. */
#define STORE32(q, v)                                                                              \
    do {                                                                                           \
        if (copy) _mm256_storeu_si256((__m256i*)((uintptr_t)(q) + delta), (v));                    \
    } while (0)

AVX2 static inline void store128(uintptr_t d, __m256i w, __m256i x, __m256i y, __m256i z) {
    _mm256_storeu_si256((__m256i*)d, w);
    _mm256_storeu_si256((__m256i*)(d + 32), x);
    _mm256_storeu_si256((__m256i*)(d + 64), y);
    _mm256_storeu_si256((__m256i*)(d + 96), z);
}

/* From p, whole 128-byte runs of ASCII (stored when copying); the start of the first run that
 * is short or holds a byte above 0x7F. `aligned` says that p lies on a 32-byte boundary, so
 * that the loads may be ones that never straddle two cache lines. */
AVX2 __attribute__((always_inline)) static inline const uint8_t* asciiRuns128(const uint8_t* p, const uint8_t* end,
                                                                              const uintptr_t delta, const int copy,
                                                                              const int aligned) {
#define LOAD_RUN(r) (aligned ? _mm256_load_si256((const __m256i*)(r)) : LOAD32(r))
    for (; (size_t)(end - p) >= 128; p += 128) {
        const __m256i w = LOAD_RUN(p), x = LOAD_RUN(p + 32), y = LOAD_RUN(p + 64), z = LOAD_RUN(p + 96);
        if (!asciiOnly(_mm256_or_si256(_mm256_or_si256(w, x), _mm256_or_si256(y, z)))) break;
        if (copy) store128((uintptr_t)p + delta, w, x, y, z);
    }
#undef LOAD_RUN
    return p;
}

/* Rounds of 64 bytes from p (start itself, or at least 32 bytes after it with everything
 * before p found ASCII); the offset from start up to which no byte is in error. A round of
 * ASCII only has to confirm that the bytes before it do not end inside a sequence, and runs of
 * ASCII then go on 128 bytes at a time. Any other round starts a run checked with the
 * cheapest check that is exact for the first: the one-or-two-byte check while no byte from
 * 0xE0 up is among the rounds (and the three bytes before the run), else the general check
 * that leaves out the fourth byte of 4-byte characters while no 4-byte lead is, each round
 * tested before it is checked, for up to 32 rounds (2 KB: in runs of eight, ending each run,
 * testing its errors and choosing the next check took about 8% of the time on text of 2- and
 * 3-byte characters), else the general check in full, in runs of up to eight rounds with no
 * test per round, run on end while the text holds 4-byte characters (as below). A round that
 * a narrow check cannot judge ends its run and starts the next, so every byte is checked once.
 * Errors are tested at the end of each run, and every 2 KB of runs of the full check, so that
 * a long invalid input is not read to its end. With `copy`, the bytes checked are stored too. */
AVX2 __attribute__((always_inline)) static inline size_t roundsBody(const uint8_t* start, const uint8_t* p,
                                                                    const uint8_t* end, const uintptr_t delta,
                                                                    const int copy) {
    const __m256i zero = _mm256_setzero_si256();
    Tables t;
    loadTables(&t);
    const uint8_t* const last = end - 64; /* the last start of a whole round */
    if (p == start) {
        /* The first round, as if ASCII came before it. */
        const __m256i a = LOAD32(p), b = LOAD32(p + 32);
        const __m256i err = _mm256_or_si256(errorsAfter(a, zero, &t), errorsAt(p + 32, b, &t));
        if (!_mm256_testz_si256(err, err)) return 0;
        STORE32(p, a);
        STORE32(p + 32, b);
        p += 64;
    }
    while (p <= last) {
        __m256i a = LOAD32(p), b = LOAD32(p + 32);
        const __m256i top = _mm256_max_epu8(a, b);
        if (asciiOnly(top)) {
            const __m256i err = unfinished(LOAD32(p - 32));
            if (!_mm256_testz_si256(err, err)) return (size_t)(p - start);
            STORE32(p, a);
            STORE32(p + 32, b);
            p = asciiRuns128(p + 64, end, delta, copy, 0);
            continue;
        }
        const __m256i top3 = _mm256_max_epu8(top, LOAD32(p - 3));
        const uint8_t* from = p;
        const uint8_t* const stop = (size_t)(last - p) >= 512 ? p + 512 : last + 1;
        const uint8_t* const narrowStop = (size_t)(last - p) >= 2048 ? p + 2048 : last + 1;
        __m256i err = zero;
        if (atMost(top3, 0xDF)) {
            for (;;) {
                err = _mm256_or_si256(err, _mm256_or_si256(shortErrorsAt(p, a), shortErrorsAt(p + 32, b)));
                STORE32(p, a);
                STORE32(p + 32, b);
                p += 64;
                if (p >= narrowStop) break;
                a = LOAD32(p);
                b = LOAD32(p + 32);
                if (!atMost(_mm256_max_epu8(a, b), 0xDF)) break; /* the bytes before passed */
            }
        } else if (atMost(top3, 0xEF)) {
            for (;;) {
                err = _mm256_or_si256(err, _mm256_or_si256(errorsAtNoFour(p, a, &t), errorsAtNoFour(p + 32, b, &t)));
                STORE32(p, a);
                STORE32(p + 32, b);
                p += 64;
                if (p >= narrowStop) break;
                a = LOAD32(p);
                b = LOAD32(p + 32);
                if (!atMost(_mm256_max_epu8(a, b), 0xEF)) break; /* the bytes before passed */
            }
        } else {
            /* 32 bytes a step: two at once leave the compiler too few registers, and the
             * values it then keeps on the stack cost more than the loop saves. A run may so
             * end 32 bytes into a round, which the rounds after it do not mind. */
            /* Text with 4-byte characters goes on with the full check, its errors tested
             * every 2 KB without choosing the check again, unless the next round is ASCII or
             * of one- and two-byte characters: a round without 4-byte characters there is
             * soon followed by one with, and a run of the narrower check cut short at that
             * round costs more than the check saves. */
            for (const uint8_t* runEnd = stop;;) {
                do {
                    const __m256i v = LOAD32(p);
                    err = _mm256_or_si256(err, errorsAt(p, v, &t));
                    STORE32(p, v);
                    p += 32;
                } while (p < runEnd);
                if (p > last) break;
                if (atMost(_mm256_max_epu8(LOAD32(p), LOAD32(p + 32)), 0xDF)) break;
                if ((size_t)(p - from) >= 2048) {
                    if (!_mm256_testz_si256(err, err)) break;
                    from = p;
                }
                runEnd = (size_t)(last - p) >= 512 ? p + 512 : last + 1;
            }
        }
        if (!_mm256_testz_si256(err, err)) return firstErrorAvx2(start, from, &t);
    }
    __m256i err;
    if (p < end) {
        /* The last 32 or 64 bytes, overlapping bytes already checked, which changes nothing:
         * the errors of a byte depend only on it and the three bytes before it. They settle
         * what the round before left unfinished. */
        const __m256i b = LOAD32(end - 32);
        err = _mm256_or_si256(errorsAt(end - 32, b, &t), unfinished(b));
        STORE32(end - 32, b);
        if (end - p > 32) {
            const __m256i a = LOAD32(end - 64);
            err = _mm256_or_si256(err, errorsAt(end - 64, a, &t));
            STORE32(end - 64, a);
        }
    } else {
        err = unfinished(LOAD32(end - 32));
    }
    return _mm256_testz_si256(err, err) ? (size_t)(end - start) : failedAt((size_t)(p - start), (size_t)(end - start));
}

/* Both forms start on a cache line, and each loop in them on one too, so that where their loops
 * fall, and so their speed, does not change with the code around them: the loop of the full
 * check, at about 90 bytes, ran a sixth slower where it came to lie across three cache lines. */
#if defined(__clang__)
#define LOOPS_ON_LINES
#else
#define LOOPS_ON_LINES __attribute__((optimize("align-loops=64")))
#endif
AVX2 LOOPS_ON_LINES __attribute__((noinline, aligned(64))) static size_t roundsAvx2(const uint8_t* start, const uint8_t* p,
                                                                     const uint8_t* end) {
    return roundsBody(start, p, end, 0, 0);
}
AVX2 LOOPS_ON_LINES __attribute__((noinline, aligned(64))) static size_t roundsCopyAvx2(const uint8_t* start, const uint8_t* p,
                                                                         const uint8_t* end, uintptr_t delta) {
    return roundsBody(start, p, end, delta, 1);
}

/* Inputs below 64 bytes are checked in overlapping halves, or, below 35 bytes, copied in
 * front of zeros (ASCII), where an unfinished sequence shows like any other error. */
AVX2 __attribute__((noinline)) static size_t shortAvx2(const uint8_t* p, size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    Tables t;
    loadTables(&t);
    __m256i err;
    if (n >= 35) {
        /* Two rounds of 32 that overlap; the second reads its three bytes before from the
         * input. */
        const __m256i a = LOAD32(p);
        const __m256i b = LOAD32(p + n - 32);
        err = _mm256_or_si256(_mm256_or_si256(errorsAfter(a, zero, &t), errorsAt(p + n - 32, b, &t)), unfinished(b));
    } else {
        uint8_t buf[64];
        memset(buf, 0, sizeof buf);
        if (n) memcpy(buf, p, n); /* p may be null when n is 0 */
        const __m256i a = _mm256_loadu_si256((const __m256i*)buf);
        const __m256i b = _mm256_loadu_si256((const __m256i*)(buf + 32));
        err = _mm256_or_si256(errorsAfter(a, zero, &t), errorsAfter(b, a, &t));
    }
    return _mm256_testz_si256(err, err) ? n : 0;
}

/* Leading ASCII, the commonest text, is skipped here with no tables set up: the first 64
 * bytes as they lie, then from a 32-byte boundary 128 bytes at a time, with loads that never
 * straddle two cache lines; an ASCII input ends with one overlapping load. Whatever follows
 * the ASCII goes to the general loop. With `copy`, inputs below 64 bytes are checked, then
 * copied; longer ones are stored as they are read. */
AVX2 __attribute__((always_inline)) static inline size_t scanAvx2(const uint8_t* p, size_t n, uint8_t* d,
                                                                  const int copy) {
    if (n < 64) {
        const size_t c = shortAvx2(p, n);
        if (copy && c == n && n) memcpy(d, p, n); /* d and p may be null when n is 0 */
        return c;
    }
    const uintptr_t delta = (uintptr_t)d - (uintptr_t)p;
    const uint8_t* const end = p + n;
#define ROUNDS(from) (copy ? roundsCopyAvx2(p, (from), end, delta) : roundsAvx2(p, (from), end))
    {
        const __m256i a = LOAD32(p), b = LOAD32(p + 32);
        if (!asciiOnly(_mm256_or_si256(a, b))) return ROUNDS(p);
        STORE32(p, a);
        STORE32(p + 32, b);
    }
    const uint8_t* q = (const uint8_t*)((uintptr_t)(p + 64) & ~(uintptr_t)31); /* in (p + 32, p + 64] */
    q = asciiRuns128(q, end, delta, copy, 1);
#define ALIGNED32(r) _mm256_load_si256((const __m256i*)(r))
    if ((size_t)(end - q) >= 64) {
        const __m256i w = ALIGNED32(q), x = ALIGNED32(q + 32);
        if (asciiOnly(_mm256_or_si256(w, x))) {
            STORE32(q, w);
            STORE32(q + 32, x);
            q += 64;
        }
    }
#undef ALIGNED32
    if ((size_t)(end - q) < 64) {
        const __m256i w = LOAD32(end - 64), x = LOAD32(end - 32);
        if (asciiOnly(_mm256_or_si256(w, x))) {
            STORE32(end - 64, w);
            STORE32(end - 32, x);
            return n;
        }
    }
    /* The last round reads the three bytes before end - 64, which lie before p below 67 bytes:
     * there the rounds start at p, whose first round takes ASCII to come before it. */
    return ROUNDS(n < 67 ? p : q);
#undef ROUNDS
}
#undef STORE32

AVX2 __attribute__((aligned(64))) static size_t cleanAvx2(const uint8_t* p, size_t n) { return scanAvx2(p, n, NULL, 0); }
/* The copying form answers with the valid prefix itself, so that the dispatched entry point
 * passes the call straight on. */
static size_t copiedPrefixAfterError(uint8_t* d, const uint8_t* p, size_t n, size_t clean);
AVX2 __attribute__((noinline, aligned(64))) static size_t copyPrefixAvx2(uint8_t* d, const uint8_t* p, size_t n) {
    const size_t c = scanAvx2(p, n, d, 1);
    if (c == n) return n;
    /* The compiler passes the call on without clearing the upper halves of the vector
     * registers, which would leave the caller's SSE code paying for their state. */
    _mm256_zeroupper();
    return copiedPrefixAfterError(d, p, n, c);
}

/* The 64-byte kernel. Past leading ASCII its blocks lie on 64-byte boundaries (of the
 * destination where it copies): the first and last are read with masked loads, which read
 * nothing outside the input and leave zeros (ASCII) in its place, so that the first block sees
 * ASCII before the start and a sequence cut off by the end shows like any other error.
 * The check is bound by the vector operations per block, and most by the permutations, which
 * only two of the processor's vector units do; so it is laid out to need few: the bytes one
 * place back are loaded again, one byte earlier, rather than permuted into place; the previous
 * byte's classes take one lookup of the byte as a whole (VPERMT2B over a 128-entry table, by
 * the byte less 0x80) instead of two nibble lookups; this byte's take a lookup by its high
 * nibble (VPERMB, VBMI, which ignores the high bits of each index); three-way logic folds the
 * lookups and the continuation test into one operation, and the errors of two blocks into the
 * running error with another. The lead marks that say which bytes must be continuations come
 * from the same two lookups. Every block that is not all ASCII gets the full check: choosing
 * a narrower one per block would take a test of each block through a mask register, and on
 * the processors measured that test, or a check built on such masks, costs more than the
 * narrower check saves. */
#define AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#define LOAD64(q) _mm512_load_si512((const void*)(q))

typedef struct {
    __m512i pairLow, pairHigh, byte2High, high, mark, back2;
} Tables512;

#define TIMES4(...) __VA_ARGS__, __VA_ARGS__, __VA_ARGS__, __VA_ARGS__
/* The constants of the check, each on a cache line of its own, so that setting up for a short
 * input costs one plain load apiece. */
#define LINE __attribute__((aligned(64)))
/* This kernel's lookups leave out TOO_LONG (below) and use its bit for LEAD_MARK: in the
 * previous byte's classes where that byte is F0..FF, in this byte's where it is E0..FF. */
#define LEAD_MARK TOO_LONG
/* The classes of a previous byte from 80 to FF as a whole, the and of its two nibble lookups,
 * indexed by the byte less 0x80. A previous byte below 0x80 takes the entry of 0x80, TWO_CONTS:
 * a continuation after ASCII is then flagged unless it is one that two or three bytes before
 * require, and that requirement is itself an error flagged before it (an unfinished sequence
 * met by the ASCII byte). The first error flagged is where it was with the nibble lookups.
 * Every low-nibble entry holds the bit of LEAD_MARK, so the last row keeps it. */
static const char pairs512[128] LINE = {
    BYTE_1_LOW_AND(TWO_CONTS), BYTE_1_LOW_AND(TWO_CONTS), BYTE_1_LOW_AND(TWO_CONTS), BYTE_1_LOW_AND(TWO_CONTS),
    BYTE_1_LOW_AND(TOO_SHORT | OVERLONG_2), BYTE_1_LOW_AND(TOO_SHORT),
    BYTE_1_LOW_AND(TOO_SHORT | OVERLONG_3 | SURROGATE),
    BYTE_1_LOW_AND(TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4 | LEAD_MARK)};
#define CONT_CLASSES(c) (char)(OVERLONG_2 | TWO_CONTS | (c))
static const char byte2High512[64] LINE = {TIMES4(
    TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,
    CONT_CLASSES(OVERLONG_3 | TOO_LARGE_1000 | OVERLONG_4), CONT_CLASSES(OVERLONG_3 | TOO_LARGE),
    CONT_CLASSES(SURROGATE | TOO_LARGE), CONT_CLASSES(SURROGATE | TOO_LARGE), TOO_SHORT, TOO_SHORT,
    TOO_SHORT | LEAD_MARK, TOO_SHORT | LEAD_MARK)};
#undef CONT_CLASSES
/* VPERMT2B indices that move a block on by two places: indices 62 and 63 take the last bytes
 * of the block before, 64 + k byte k of the block. */
#define BACK8(k) k + 0, k + 1, k + 2, k + 3, k + 4, k + 5, k + 6, k + 7
static const uint8_t back2of512[64] LINE = {62,        63,        BACK8(64), BACK8(72), BACK8(80), BACK8(88),
                                            BACK8(96), BACK8(104), 112,      113,       114,       115,
                                            116,       117,       118,       119,       120,       121,
                                            122,       123,       124,       125};
#undef BACK8
#undef LINE

AVX512 static inline void loadTables512(Tables512* t) {
    t->pairLow = LOAD64(pairs512);
    t->pairHigh = LOAD64(pairs512 + 64);
    t->byte2High = LOAD64(byte2High512);
    t->high = _mm512_set1_epi8((char)0x80);
    t->mark = _mm512_set1_epi8(LEAD_MARK);
    t->back2 = LOAD64(back2of512);
}

/* The errors of the 64 bytes `input`, given the 64 bytes one place before them (`before`) and
 * the lead marks of the block before (zero for ASCII); *leads becomes the marks of this block.
 * Each byte is judged with the byte before it: one lookup of the previous byte's classes by
 * its rank (VPERMT2B over the 128-entry table), one of this byte's by its high nibble, and-ed.
 * The lookups flag a continuation after a continuation TWO_CONTS (the high bit), so the
 * exclusive or with the continuations that must be clears the allowed cases and sets the
 * missing ones. The bytes that must be continuations, two after a 3- or 4-byte lead or three
 * after a 4-byte lead, are two places after a byte that is a 3- or 4-byte lead or follows a
 * 4-byte lead, which the two lookups mark (LEAD_MARK): the mark is moved to the high bit and
 * on two places by the one permutation that crosses blocks. Where both lookups mark a byte (a
 * 4-byte lead followed by a lead) the and flags it, as its TOO_SHORT does already. Eight
 * vector operations in all, three of them permutations; the bytes one place back come from a
 * second load, which the processor does sooner than a permutation. */
AVX512 static inline __m512i errors512(__m512i input, __m512i before, __m512i prevLeads, __m512i* leads,
                                       const Tables512* t) {
    const __m512i rank1 = _mm512_subs_epu8(before, t->high);
    const __m512i first = _mm512_permutex2var_epi8(t->pairLow, rank1, t->pairHigh);
    /* The shift by 4 of 16-bit lanes brings the high nibble of each byte to its low bits and
     * bits of the next byte above them, which the lookup ignores. */
    const __m512i second = _mm512_permutexvar_epi8(_mm512_srli_epi16(input, 4), t->byte2High);
    /* The mark alone in each byte, so the shift of 16-bit lanes keeps it in its byte. */
    *leads = _mm512_slli_epi16(_mm512_ternarylogic_epi32(first, second, t->mark, 0xA8), 7 - 1); /* (a | b) & c */
    const __m512i must23 = _mm512_permutex2var_epi8(prevLeads, t->back2, *leads);
    return _mm512_ternarylogic_epi32(first, second, must23, 0x6A); /* (a & b) ^ c */
}

/* The 64 bytes from q that lie in [s, e), zeros elsewhere; nothing outside them is read. The
 * mask selects them. */
AVX512 static inline uint64_t maskWithin(uintptr_t s, uintptr_t q, uintptr_t e) {
    if (q >= e) return 0;
    uint64_t mask = e - q >= 64 ? ~0ULL : ~0ULL >> (64 - (e - q));
    if (q < s) mask = s - q >= 64 ? 0 : mask & (~0ULL << (s - q));
    return mask;
}
AVX512 static inline __m512i loadWithin(uintptr_t s, uintptr_t q, uintptr_t e) {
    return _mm512_maskz_loadu_epi8(maskWithin(s, q, e), (const void*)q);
}

/* The errors of the block at b, read with the byte before it through masks: bytes outside
 * [s, e) read as zeros (ASCII), so that the first block sees ASCII before the start and a
 * sequence cut off by the end shows like any other error. */
AVX512 static inline __m512i edgeErrors512(uintptr_t s, uintptr_t b, uintptr_t e, __m512i* input, __m512i prevLeads,
                                           __m512i* leads, const Tables512* t) {
    *input = loadWithin(s, b, e);
    return errors512(*input, loadWithin(s, b - 1, e), prevLeads, leads, t);
}

AVX512 static inline int asciiOnly512(__m512i v) { return _mm512_movepi8_mask(v) == 0; }
AVX512 static inline int anySet512(__m512i v) { return _mm512_test_epi64_mask(v, v) != 0; }

/* The offset from s of the first byte in error at or after the 64-byte boundary `from`, where
 * the bytes from s up to it hold no error, found by checking the blocks from there again one
 * at a time: the run that failed is short, and only invalid input pays for this. The block
 * before `from` is checked first for its lead marks, which depend on its own bytes alone. */
AVX512 __attribute__((noinline, cold)) static size_t firstErrorAvx512(uintptr_t s, uintptr_t from, uintptr_t e) {
    Tables512 t;
    loadTables512(&t);
    __m512i input, leads = _mm512_setzero_si512();
    if (from > s) (void)edgeErrors512(s, from - 64, e, &input, leads, &leads, &t);
    for (uintptr_t b = from;; b += 64) {
        const __m512i err = edgeErrors512(s, b, e, &input, leads, &leads, &t);
        const uint64_t bad = _mm512_test_epi8_mask(err, err);
        if (bad) return b - s + (size_t)__builtin_ctzll(bad);
    }
}

/* The copying forms below write each block they read to the same place from d, d - s bytes
 * on from it: a partial block through the mask it was read with, so nothing outside [d, d + n)
 * is written. */
#define COPY_AT(b, v)                                                                              \
    do {                                                                                           \
        if (copy) _mm512_storeu_si512((void*)((b) + delta), (v));                                  \
    } while (0)
#define COPY_WITHIN(s, b, e, v)                                                                    \
    do {                                                                                           \
        if (copy) _mm512_mask_storeu_epi8((void*)((b) + delta), maskWithin((s), (b), (e)), (v));   \
    } while (0)

/* Blocks lie on 64-byte boundaries: of the source where only checking, of the destination
 * where copying, since a store that straddles two cache lines costs more than such a load.
 * BOUNDARY(q) is the boundary at or below q; LOAD_BLOCK loads a block that starts on one. */
#define BOUNDARY(q) (copy ? (((q) + delta) & ~(uintptr_t)63) - delta : (q) & ~(uintptr_t)63)
#define LOAD_BLOCK(q) (copy ? _mm512_loadu_si512((const void*)(q)) : LOAD64(q))

/* From b, whole 256-byte runs of ASCII (copied when asked); returns the start of the first
 * run that is short or holds a byte above 0x7F. */
AVX512 __attribute__((always_inline)) static inline uintptr_t asciiRuns256(uintptr_t b, const uintptr_t e,
                                                                        const uintptr_t delta, const int copy) {
    for (; e - b >= 256; b += 256) {
        const __m512i w = LOAD_BLOCK(b), x = LOAD_BLOCK(b + 64), y = LOAD_BLOCK(b + 128), z = LOAD_BLOCK(b + 192);
        if (!asciiOnly512(_mm512_or_si512(_mm512_or_si512(w, x), _mm512_or_si512(y, z)))) break;
        COPY_AT(b, w);
        COPY_AT(b + 64, x);
        COPY_AT(b + 128, y);
        COPY_AT(b + 192, z);
    }
    return b;
}

/* Blocks of 64 bytes from the block boundary b, where the bytes from s up to b are ASCII; the
 * offset from s up to which no byte is in error. The first block, where it starts at or before
 * s, and the last, where it runs past e, are read through masks; the others with plain loads,
 * and the bytes one place back with a second. A block of ASCII gets the full check where the
 * block before was not ASCII, which settles a sequence that block left unfinished, and runs of
 * ASCII then go on 256 bytes at a time. Any other block starts a run of up to sixteen blocks
 * (a kilobyte) that all get the full check, with their errors tested at its end. With `copy`,
 * the bytes before the answer are copied too. */
AVX512 __attribute__((always_inline)) static inline size_t blocksAvx512(uintptr_t s, uintptr_t b, uintptr_t e,
                                                                       uintptr_t delta, const int copy) {
    const __m512i zero = _mm512_setzero_si512();
    Tables512 t;
    loadTables512(&t);
    const size_t n = e - s;
    __m512i leads = zero, input;
    int settled = 1; /* the block before b is ASCII */
    if (b <= s) {
        /* The first block, from the start or partly before it. */
        if (anySet512(edgeErrors512(s, b, e, &input, zero, &leads, &t))) return 0;
        COPY_WITHIN(s, b, e, input);
        b += 64;
        settled = 0;
    }
    while (b < e && e - b >= 64) {
        input = LOAD_BLOCK(b);
        if (asciiOnly512(input)) {
            if (!settled) {
                const __m512i err = errors512(input, _mm512_loadu_si512((const void*)(b - 1)), leads, &leads, &t);
                if (anySet512(err)) return firstErrorAvx512(s, b, e);
            }
            COPY_AT(b, input);
            b += 64;
            b = asciiRuns256(b, e, delta, copy);
            leads = zero;
            settled = 1;
            continue;
        }
        settled = 0;
        const uintptr_t from = b;
        const uintptr_t whole = (e - b) & ~(uintptr_t)63;
        const uintptr_t stop = b + (whole < 1024 ? whole : 1024);
        /* Two blocks a step, their errors folded into the running error by one operation. */
        __m512i err = zero;
        while (stop - b >= 128) {
            const __m512i next = LOAD_BLOCK(b + 64);
            const __m512i e0 = errors512(input, _mm512_loadu_si512((const void*)(b - 1)), leads, &leads, &t);
            const __m512i e1 = errors512(next, _mm512_loadu_si512((const void*)(b + 63)), leads, &leads, &t);
            err = _mm512_ternarylogic_epi32(err, e0, e1, 0xFE); /* a | b | c */
            COPY_AT(b, input);
            COPY_AT(b + 64, next);
            b += 128;
            if (b == stop) break;
            input = LOAD_BLOCK(b);
        }
        if (b != stop) {
            err = _mm512_or_si512(err, errors512(input, _mm512_loadu_si512((const void*)(b - 1)), leads, &leads, &t));
            COPY_AT(b, input);
            b += 64;
        }
        if (anySet512(err)) return firstErrorAvx512(s, from, e);
    }
    /* The last block, partly or wholly after the end. */
    if (anySet512(edgeErrors512(s, b, e, &input, leads, &leads, &t))) return failedAt(b > s ? b - s : 0, n);
    if (b < e) COPY_WITHIN(s, b, e, input);
    return n;
}

/* Leading ASCII is skipped here with no tables set up: the first 64 bytes as they lie, then
 * from a 64-byte boundary 256 bytes at a time; an ASCII input ends with one overlapping load.
 * Plain loads do this sooner than masked ones, which only inputs below 64 bytes need. */
AVX512 __attribute__((always_inline)) static inline size_t scanAvx512(const uint8_t* p, size_t n, uint8_t* d,
                                                                     const int copy) {
    if (n == 0) return 0; /* p may be null */
    const uintptr_t s = (uintptr_t)p, e = s + n, delta = (uintptr_t)d - s;
    if (n < 64) return blocksAvx512(s, BOUNDARY(s), e, delta, copy);
    const __m512i head = _mm512_loadu_si512(p);
    if (!asciiOnly512(head)) return blocksAvx512(s, BOUNDARY(s), e, delta, copy);
    COPY_AT(s, head);
    uintptr_t b = BOUNDARY(s + 64); /* in (s, s + 64] */
    b = asciiRuns256(b, e, delta, copy);
    for (; e - b >= 64; b += 64) {
        const __m512i w = LOAD_BLOCK(b);
        if (!asciiOnly512(w)) break;
        COPY_AT(b, w);
    }
    if (e - b < 64) {
        const __m512i tail = _mm512_loadu_si512((const void*)(e - 64));
        if (asciiOnly512(tail)) {
            COPY_AT(e - 64, tail);
            return n;
        }
    }
    return blocksAvx512(s, b, e, delta, copy);
}
#undef COPY_AT
#undef COPY_WITHIN
#undef LOAD_BLOCK
#undef BOUNDARY

/* Each form starts on a cache line, so that where its loops fall, and so its speed, does not
 * change with the code around it. */
AVX512 __attribute__((noinline, aligned(64))) static size_t cleanAvx512(const uint8_t* p, size_t n) {
    return scanAvx512(p, n, NULL, 0);
}
/* The copying form answers with the valid prefix itself, as the AVX2 one does. */
AVX512 __attribute__((noinline, aligned(64))) static size_t copyPrefixAvx512(uint8_t* d, const uint8_t* p, size_t n) {
    const size_t c = scanAvx512(p, n, d, 1);
    if (c == n) return n;
    _mm256_zeroupper();
    return copiedPrefixAfterError(d, p, n, c);
}
#endif

/* The offset, at or before the first error, up to which no byte of the n at p is in error (n
 * when they are valid), from the kernel chosen for this processor. */
typedef size_t (*Kernel)(const uint8_t*, size_t);
/* The valid prefix of the n bytes at p, copied to d, from the kernel chosen for this
 * processor. */
typedef size_t (*CopyKernel)(uint8_t*, const uint8_t*, size_t);

static size_t cleanScalar(const uint8_t* p, size_t n) { return prefixScalar(p, n); }

/* The valid prefix from a kernel's answer: the bytes before `clean` hold no error, so the
 * character that holds the byte before clean starts at most three bytes back, at the first
 * byte there that is not a continuation (or at clean itself when all three are: they end a
 * whole 4-byte character). From there the portable walk finds the first error, which is never
 * far away: the AVX2 and AVX-512 kernels answer with the first byte in error, the SSSE3 one
 * with a point at most 256 bytes before it. */
static size_t prefixFrom(const uint8_t* p, size_t n, size_t clean) {
    if (clean == n) return n;
    size_t from = clean >= 3 ? clean - 3 : 0;
    while (from < clean && cont(p[from])) ++from;
    return from + prefixScalar(p + from, n - from);
}

/* The valid prefix and its copy from a copying kernel's answer: where the input is not valid,
 * the kernel may have stopped copying before the prefix ends. */
__attribute__((noinline, cold)) static size_t copiedPrefixAfterError(uint8_t* d, const uint8_t* p, size_t n,
                                                                      size_t clean) {
    const size_t m = prefixFrom(p, n, clean);
    if (m) memcpy(d, p, m);
    return m;
}
static size_t copiedPrefixFrom(uint8_t* d, const uint8_t* p, size_t n, size_t clean) {
    return clean == n ? n : copiedPrefixAfterError(d, p, n, clean);
}

int qz_bytes_is_valid_utf8_portable(const uint8_t* p, size_t n) { return validScalar(p, n); }
size_t qz_bytes_utf8_valid_prefix_portable(const uint8_t* p, size_t n) { return prefixScalar(p, n); }
size_t qz_bytes_utf8_copy_valid_prefix_portable(uint8_t* d, const uint8_t* p, size_t n) {
    const size_t m = prefixScalar(p, n);
    if (m) memcpy(d, p, m);
    return m;
}

static Kernel chosenKernel;
static CopyKernel chosenCopy;

/* For a kernel that does not copy: its check, then one copy of valid bytes. */
static size_t copyAfter(Kernel k, uint8_t* d, const uint8_t* p, size_t n) {
    const size_t c = k(p, n);
    if (c == n && n) memcpy(d, p, n); /* d and p may be null when n is 0 */
    return c;
}
static size_t copyAfterCheck(uint8_t* d, const uint8_t* p, size_t n) {
    return copiedPrefixFrom(d, p, n, copyAfter(__atomic_load_n(&chosenKernel, __ATOMIC_ACQUIRE), d, p, n));
}

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

/* Whether the operating system saves the given parts of the register state (XCR0) on a
 * context switch; without that the registers may not be used even where the processor has
 * them. */
static int osSaves(uint32_t parts) {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return 0;
    uint32_t lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    return (lo & parts) == parts;
}

#define XCR0_YMM 0x06u /* SSE and AVX state */
#define XCR0_ZMM 0xE6u /* and the opmask registers and both halves of the ZMM state */

int qz_bytes_utf8_can_run(int kernel) {
    __builtin_cpu_init();
    switch (kernel) {
    case 1: return __builtin_cpu_supports("ssse3") != 0;
    case 2: return __builtin_cpu_supports("avx2") && osSaves(XCR0_YMM);
    case 3:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") && osSaves(XCR0_ZMM);
    default: return 0;
    }
}

int qz_bytes_is_valid_utf8_ssse3(const uint8_t* p, size_t n) { return cleanSsse3(p, n) == n; }
int qz_bytes_is_valid_utf8_avx2(const uint8_t* p, size_t n) { return cleanAvx2(p, n) == n; }
int qz_bytes_is_valid_utf8_avx512(const uint8_t* p, size_t n) { return cleanAvx512(p, n) == n; }
size_t qz_bytes_utf8_valid_prefix_ssse3(const uint8_t* p, size_t n) { return prefixFrom(p, n, cleanSsse3(p, n)); }
size_t qz_bytes_utf8_valid_prefix_avx2(const uint8_t* p, size_t n) { return prefixFrom(p, n, cleanAvx2(p, n)); }
size_t qz_bytes_utf8_valid_prefix_avx512(const uint8_t* p, size_t n) { return prefixFrom(p, n, cleanAvx512(p, n)); }
size_t qz_bytes_utf8_copy_valid_prefix_ssse3(uint8_t* d, const uint8_t* p, size_t n) {
    return copiedPrefixFrom(d, p, n, copyAfter(cleanSsse3, d, p, n));
}
size_t qz_bytes_utf8_copy_valid_prefix_avx2(uint8_t* d, const uint8_t* p, size_t n) { return copyPrefixAvx2(d, p, n); }
size_t qz_bytes_utf8_copy_valid_prefix_avx512(uint8_t* d, const uint8_t* p, size_t n) {
    return copyPrefixAvx512(d, p, n);
}

/* The copying kernel is published after the checking one, which it may call. */
static Kernel chooseKernel(void) {
    const int avx512 = qz_bytes_utf8_can_run(3);
    Kernel k = avx512                     ? cleanAvx512
               : qz_bytes_utf8_can_run(2) ? cleanAvx2
               : qz_bytes_utf8_can_run(1) ? cleanSsse3
                                          : cleanScalar;
    __atomic_store_n(&chosenKernel, k, __ATOMIC_RELEASE);
    __atomic_store_n(&chosenCopy,
                     avx512 ? copyPrefixAvx512 : k == cleanAvx2 ? copyPrefixAvx2 : copyAfterCheck, __ATOMIC_RELEASE);
    return k;
}
#else
int qz_bytes_utf8_can_run(int kernel) {
    (void)kernel;
    return 0;
}
int qz_bytes_is_valid_utf8_ssse3(const uint8_t* p, size_t n) { return validScalar(p, n); }
int qz_bytes_is_valid_utf8_avx2(const uint8_t* p, size_t n) { return validScalar(p, n); }
int qz_bytes_is_valid_utf8_avx512(const uint8_t* p, size_t n) { return validScalar(p, n); }
size_t qz_bytes_utf8_valid_prefix_ssse3(const uint8_t* p, size_t n) { return prefixScalar(p, n); }
size_t qz_bytes_utf8_valid_prefix_avx2(const uint8_t* p, size_t n) { return prefixScalar(p, n); }
size_t qz_bytes_utf8_valid_prefix_avx512(const uint8_t* p, size_t n) { return prefixScalar(p, n); }
size_t qz_bytes_utf8_copy_valid_prefix_ssse3(uint8_t* d, const uint8_t* p, size_t n) {
    return qz_bytes_utf8_copy_valid_prefix_portable(d, p, n);
}
size_t qz_bytes_utf8_copy_valid_prefix_avx2(uint8_t* d, const uint8_t* p, size_t n) {
    return qz_bytes_utf8_copy_valid_prefix_portable(d, p, n);
}
size_t qz_bytes_utf8_copy_valid_prefix_avx512(uint8_t* d, const uint8_t* p, size_t n) {
    return qz_bytes_utf8_copy_valid_prefix_portable(d, p, n);
}

static Kernel chooseKernel(void) {
    __atomic_store_n(&chosenKernel, cleanScalar, __ATOMIC_RELEASE);
    __atomic_store_n(&chosenCopy, copyAfterCheck, __ATOMIC_RELEASE);
    return cleanScalar;
}
#endif

/* Below 16 bytes no vector round pays for itself. */
static inline size_t clean(const uint8_t* p, size_t n) {
    if (n < 16) return prefixScalar(p, n);
    Kernel k = __atomic_load_n(&chosenKernel, __ATOMIC_ACQUIRE);
    if (!k) k = chooseKernel();
    return k(p, n);
}

int qz_bytes_is_valid_utf8(const uint8_t* p, size_t n) { return clean(p, n) == n; }

size_t qz_bytes_utf8_valid_prefix(const uint8_t* p, size_t n) { return prefixFrom(p, n, clean(p, n)); }

/* Inputs below 16 bytes, and the first call. */
__attribute__((noinline)) static size_t copyValidPrefixOther(uint8_t* d, const uint8_t* p, size_t n) {
    if (n < 16) return qz_bytes_utf8_copy_valid_prefix_portable(d, p, n);
    chooseKernel();
    return __atomic_load_n(&chosenCopy, __ATOMIC_ACQUIRE)(d, p, n);
}

/* The common case passes the call straight on to the kernel. */
size_t qz_bytes_utf8_copy_valid_prefix(uint8_t* d, const uint8_t* p, size_t n) {
    const CopyKernel k = __atomic_load_n(&chosenCopy, __ATOMIC_ACQUIRE);
    if (n >= 16 && k) return k(d, p, n);
    return copyValidPrefixOther(d, p, n);
}
