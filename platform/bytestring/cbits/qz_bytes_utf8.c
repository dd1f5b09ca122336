/* Strict UTF-8 validity check over a byte range.
 *
 * Runs of ASCII are skipped 16 bytes at a time (two unaligned 64-bit loads tested against
 * the high bits together). Everything else goes through the well-formed byte sequences of
 * the Unicode standard (Table 3-7): the second byte's range depends on the lead byte, which
 * excludes overlong forms (C0, C1, E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code
 * points above U+10FFFF (F4 90..BF, F5..FF).
 *
 * On processors with SSSE3 or AVX2, inputs of 16 bytes or more are checked 16 or 64 bytes at
 * a time with table lookups on nibbles (the method of Keiser and Lemire, "Validating UTF-8 in
 * less than one instruction per byte"): each byte is classified together with the byte before
 * it, and the third and fourth bytes of long sequences are matched against the lead two or
 * three places back. The kernel is chosen once, on the first call, from the processor's
 * extensions, and kept in an atomic pointer. */
#include "qz_bytes_utf8.h"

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

/* The three lookup tables: by the previous byte's high nibble, by its low nibble and by this
 * byte's high nibble. */
#define BYTE_1_HIGH                                                                                               \
    TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TWO_CONTS, TWO_CONTS, TWO_CONTS, \
        TWO_CONTS, TOO_SHORT | OVERLONG_2, TOO_SHORT, TOO_SHORT | OVERLONG_3 | SURROGATE,                       \
        TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4
#define BYTE_1_LOW                                                                                                \
    CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4, CARRY | OVERLONG_2, CARRY, CARRY, CARRY | TOO_LARGE,           \
        CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000, \
        CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000, \
        CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000,                                 \
        CARRY | TOO_LARGE | TOO_LARGE_1000 | SURROGATE, CARRY | TOO_LARGE | TOO_LARGE_1000,                     \
        CARRY | TOO_LARGE | TOO_LARGE_1000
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

#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

/* The error classes of the 32 bytes of `input`, given the bytes one, two and three places
 * before each: the three nibble lookups on each (previous byte, byte) pair, and the bytes two
 * and three places after a 3- or 4-byte lead, which must be continuations. The lookups flag
 * such a byte TWO_CONTS exactly when it is a continuation, so the XOR clears the allowed
 * cases and sets the missing ones. */
AVX2 static inline __m256i lookupErrors(__m256i input, __m256i prev1, __m256i prev2, __m256i prev3) {
    const __m256i byte1High = _mm256_setr_epi8(BYTE_1_HIGH, BYTE_1_HIGH);
    const __m256i byte1Low = _mm256_setr_epi8(BYTE_1_LOW, BYTE_1_LOW);
    const __m256i byte2High = _mm256_setr_epi8(BYTE_2_HIGH, BYTE_2_HIGH);
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low)),
                         _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, low))),
        _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(input, 4), low)));
    /* At least 0x80 exactly where prev2 >= E0 or prev3 >= F0. */
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8((char)(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8((char)(0xF0 - 0x80)));
    const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8((char)0x80));
    return _mm256_xor_si256(must23, special);
}

/* The errors of the 32 bytes `input` that follow the 32 bytes `prevInput` in registers. */
AVX2 static inline __m256i errorsAfter(__m256i input, __m256i prevInput) {
    /* The 16 bytes before each lane: the high lane of prevInput, then the low lane of input. */
    const __m256i before = _mm256_permute2x128_si256(prevInput, input, 0x21);
    return lookupErrors(input, _mm256_alignr_epi8(input, before, 15), _mm256_alignr_epi8(input, before, 14),
                        _mm256_alignr_epi8(input, before, 13));
}

/* The errors of the 32 bytes at p, already loaded as `input`, where p[-3..-1] are readable.
 * Inside the input the bytes before are loaded again rather than shifted into place: the
 * loads are cheap where the shifts would compete with the lookups for the shuffle unit. */
AVX2 static inline __m256i errorsAt(const uint8_t* p, __m256i input) {
    return lookupErrors(input, _mm256_loadu_si256((const __m256i*)(p - 1)), _mm256_loadu_si256((const __m256i*)(p - 2)),
                        _mm256_loadu_si256((const __m256i*)(p - 3)));
}

/* The errors of the 32 bytes at p when neither they nor the three bytes before them reach
 * 0xE0: every character is then one or two bytes long, and the bytes are well-formed exactly
 * when each continuation follows a lead and each lead is followed by a continuation, with no
 * lead C0 or C1. Like the general check, a byte is judged with the byte before it, so a lead
 * is an error of the byte after it, which may lie in the next block. */
AVX2 static inline __m256i shortErrorsAt(const uint8_t* p, __m256i input) {
    const __m256i prev1 = _mm256_loadu_si256((const __m256i*)(p - 1));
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

/* 64 bytes per round. A round of ASCII costs one OR and one mask test (and runs of them go
 * on 128 bytes at a time); it only has to confirm that the round before did not end inside a
 * sequence. Any other round is checked together with the three bytes before it, and whether
 * it ends inside a sequence is kept for the next round; so the unfinished-sequence test is
 * applied once per run of non-ASCII rounds and once at the end. Rounds without bytes of
 * 3- or 4-byte characters take the shorter check; after a round that needed the full one,
 * the next few take it without asking. Inputs below 64 bytes are checked in overlapping
 * halves, or, below 35 bytes, copied in front of zeros (ASCII), where an unfinished sequence
 * shows like any other error. */
AVX2 static int validAvx2(const uint8_t* p, size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    if (n < 64) {
        if (n >= 35) {
            /* Two rounds of 32 that overlap; the second reads its three bytes before from
             * the input. */
            const __m256i a = _mm256_loadu_si256((const __m256i*)p);
            const __m256i b = _mm256_loadu_si256((const __m256i*)(p + n - 32));
            const __m256i err =
                _mm256_or_si256(_mm256_or_si256(errorsAfter(a, zero), errorsAt(p + n - 32, b)), unfinished(b));
            return _mm256_testz_si256(err, err);
        }
        uint8_t buf[64];
        memset(buf, 0, sizeof buf);
        if (n) memcpy(buf, p, n); /* p may be null when n is 0 */
        const __m256i a = _mm256_loadu_si256((const __m256i*)buf);
        const __m256i b = _mm256_loadu_si256((const __m256i*)(buf + 32));
        const __m256i err = _mm256_or_si256(errorsAfter(a, zero), errorsAfter(b, a));
        return _mm256_testz_si256(err, err);
    }
    const uint8_t* const end = p + n;
    __m256i err = zero, pending = zero;
    {
        /* The first round, as if ASCII came before it. */
        const __m256i a = _mm256_loadu_si256((const __m256i*)p);
        const __m256i b = _mm256_loadu_si256((const __m256i*)(p + 32));
        if (!asciiOnly(_mm256_or_si256(a, b))) {
            err = _mm256_or_si256(errorsAfter(a, zero), errorsAt(p + 32, b));
            pending = unfinished(b);
        }
    }
    p += 64;
    unsigned rounds = 0, fullRun = 0;
    while ((size_t)(end - p) >= 64) {
        const __m256i a = _mm256_loadu_si256((const __m256i*)p);
        const __m256i b = _mm256_loadu_si256((const __m256i*)(p + 32));
        if (asciiOnly(_mm256_or_si256(a, b))) {
            err = _mm256_or_si256(err, pending);
            pending = _mm256_setzero_si256();
            p += 64;
            while ((size_t)(end - p) >= 128 &&
                   asciiOnly(_mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256((const __m256i*)p),
                                                             _mm256_loadu_si256((const __m256i*)(p + 32))),
                                             _mm256_or_si256(_mm256_loadu_si256((const __m256i*)(p + 64)),
                                                             _mm256_loadu_si256((const __m256i*)(p + 96))))))
                p += 128;
            continue;
        }
        if (fullRun) {
            --fullRun;
            err = _mm256_or_si256(err, _mm256_or_si256(errorsAt(p, a), errorsAt(p + 32, b)));
        } else {
            const __m256i top = _mm256_max_epu8(_mm256_max_epu8(a, b), _mm256_loadu_si256((const __m256i*)(p - 3)));
            if (_mm256_testz_si256(_mm256_subs_epu8(top, _mm256_set1_epi8((char)0xDF)), _mm256_set1_epi8(-1))) {
                err = _mm256_or_si256(err, _mm256_or_si256(shortErrorsAt(p, a), shortErrorsAt(p + 32, b)));
            } else {
                err = _mm256_or_si256(err, _mm256_or_si256(errorsAt(p, a), errorsAt(p + 32, b)));
                fullRun = 7;
            }
        }
        pending = unfinished(b);
        p += 64;
        /* Now and then, stop early on an error: callers mostly check valid text, but a long
         * invalid input should not be read to its end. */
        if ((++rounds & 63) == 0 && !_mm256_testz_si256(err, err)) return 0;
    }
    if (p < end) {
        /* The last 32 or 64 bytes, overlapping bytes already checked, which changes nothing:
         * the errors of a byte depend only on it and the three bytes before it. They settle
         * what the round before left unfinished. */
        const __m256i b = _mm256_loadu_si256((const __m256i*)(end - 32));
        __m256i last = _mm256_or_si256(errorsAt(end - 32, b), unfinished(b));
        if (end - p > 32) last = _mm256_or_si256(last, errorsAt(end - 64, _mm256_loadu_si256((const __m256i*)(end - 64))));
        err = _mm256_or_si256(err, last);
    } else {
        err = _mm256_or_si256(err, pending);
    }
    return _mm256_testz_si256(err, err);
}

#endif

/* The portable check alone, whatever the processor offers (for comparison in tests). */
int qz_bytes_is_valid_utf8_portable(const uint8_t* p, size_t n) { return validScalar(p, n); }

typedef int (*Kernel)(const uint8_t*, size_t);
static Kernel chosenKernel;

#if defined(__x86_64__) && defined(__GNUC__)
int qz_bytes_utf8_can_run(int kernel) {
    if (kernel == 1) return __builtin_cpu_supports("ssse3") != 0;
    if (kernel == 2) return __builtin_cpu_supports("avx2") != 0;
    return 0;
}
int qz_bytes_is_valid_utf8_ssse3(const uint8_t* p, size_t n) { return validSsse3(p, n); }
int qz_bytes_is_valid_utf8_avx2(const uint8_t* p, size_t n) { return validAvx2(p, n); }

static Kernel chooseKernel(void) {
    Kernel k = qz_bytes_utf8_can_run(2) ? validAvx2 : qz_bytes_utf8_can_run(1) ? validSsse3 : validScalar;
    __atomic_store_n(&chosenKernel, k, __ATOMIC_RELEASE);
    return k;
}
#else
int qz_bytes_utf8_can_run(int kernel) {
    (void)kernel;
    return 0;
}
int qz_bytes_is_valid_utf8_ssse3(const uint8_t* p, size_t n) { return validScalar(p, n); }
int qz_bytes_is_valid_utf8_avx2(const uint8_t* p, size_t n) { return validScalar(p, n); }

static Kernel chooseKernel(void) { return validScalar; }
#endif

int qz_bytes_is_valid_utf8(const uint8_t* p, size_t n) {
    /* Below 16 bytes no vector round pays for itself. */
    if (n < 16) return validScalar(p, n);
    Kernel k = __atomic_load_n(&chosenKernel, __ATOMIC_ACQUIRE);
    if (!k) k = chooseKernel();
    return k(p, n);
}
