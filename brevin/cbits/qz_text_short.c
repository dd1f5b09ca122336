/*
 * Counts, indexes, decodes and validates UTF-8 held in a buffer of given length, and measures and
 * translates zero-terminated literals. Counting and validation go through two function pointers
 * that a first call fills according to the processor; the forms behind them give the same answers.
 * Indexing turns a code point number into a byte offset, with n standing for out of range, and
 * decoding reads the sequence at that offset. For a literal the measuring walk comes first, since
 * its result sizes the buffer that the translating walk fills without any bound of its own.
 */
#include "qz_text_short.h"

#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QZ_TS_X86 1
#endif

static inline uint64_t load64(const uint8_t* p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w; /* only tested against a per-byte mask, so byte order does not matter */
}

static const uint64_t highBits = 0x8080808080808080ull;

/* ---- counting ---------------------------------------------------------------------------- */

uint64_t qz_text_short_length_scalar(const uint8_t* buf, uint64_t n) {
    uint64_t k = 0;
    /* A code point has exactly one byte that is not of the form 10xxxxxx, so 61 C3 A9 counts as 2. */
    for (uint64_t i = 0; i < n; ++i) k += (buf[i] & 0xC0) != 0x80;
    return k;
}

#ifdef QZ_TS_X86
/* Must run only where qz_text_short_have_avx2 answers 1. Each 32-byte block gives one mask bit per
   counted byte, and the scalar form finishes the last 0 to 31 bytes. */
__attribute__((target("avx2,popcnt"))) uint64_t qz_text_short_length_avx2(const uint8_t* buf, uint64_t n) {
    uint64_t k = 0, i = 0;
    /* A byte that is not a continuation byte is, as a signed byte, greater than -65 (0xBF). */
    const __m256i limit = _mm256_set1_epi8((char)0xBF);
    for (; i + 32 <= n; i += 32) {
        __m256i v = _mm256_loadu_si256((const __m256i*)(buf + i));
        k += (uint64_t)__builtin_popcount((unsigned)_mm256_movemask_epi8(_mm256_cmpgt_epi8(v, limit)));
    }
    return k + qz_text_short_length_scalar(buf + i, n - i);
}

int qz_text_short_have_avx2(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#else
uint64_t qz_text_short_length_avx2(const uint8_t* buf, uint64_t n) { return qz_text_short_length_scalar(buf, n); }
int qz_text_short_have_avx2(void) { return 0; }
#endif

/* Chosen once; the race of two first calls stores the same pointer. */
typedef uint64_t (*length_fn)(const uint8_t*, uint64_t);
typedef int32_t (*valid_fn)(const uint8_t*, uint64_t);
static length_fn lengthImpl;
static valid_fn validImpl;

/* Sets both pointers whichever kernel was called first. Relaxed order is enough because the
   pointers name functions and no other data is published with them. */
static void choose(void) {
    int avx2 = qz_text_short_have_avx2();
    __atomic_store_n(&lengthImpl, avx2 ? qz_text_short_length_avx2 : qz_text_short_length_scalar, __ATOMIC_RELAXED);
    __atomic_store_n(&validImpl, avx2 ? qz_text_short_is_valid_utf8_avx2 : qz_text_short_is_valid_utf8_scalar,
                     __ATOMIC_RELAXED);
}

uint64_t qz_text_short_length(const uint8_t* buf, uint64_t n) {
    if (n == 0) return 0;
    length_fn f = __atomic_load_n(&lengthImpl, __ATOMIC_RELAXED);
    if (!f) {
        choose();
        f = __atomic_load_n(&lengthImpl, __ATOMIC_RELAXED);
    }
    return f(buf, n);
}

/* ---- indexing ---------------------------------------------------------------------------- */

uint64_t qz_text_short_index_ofs(const uint8_t* buf, uint64_t n, uint64_t i) {
    if (n == 0 || i == 0) return 0;
    uint64_t ofs = 0;
    /* A code point takes at least one byte, so the first test also keeps buf[ofs] in range. For C3
       A9 21 and i = 1, the lead C3 steps by 2 and the answer is 2. */
    for (;;) {
        if (i >= n - ofs) return n; /* fewer bytes left than code points wanted */
        uint8_t b = buf[ofs];
        if (b < 0x80) ofs += 1;
        else if ((b >> 4) == 0xE) ofs += 3;
        else if ((b >> 4) == 0xF) ofs += 4;
        else ofs += 2;
        if (--i == 0) return ofs;
    }
}

/* Counts from the end, with i = 0 naming the last code point, and answers where that code point
   starts. For 61 C3 A9 and i = 1 the steps go back to 1 and then to 0. */
uint64_t qz_text_short_index_ofs_rev(const uint8_t* buf, uint64_t n, uint64_t i) {
    if (i >= n) return n;
    uint64_t ofs = n;
    for (;;) {
        if (buf[ofs - 1] < 0x80) ofs -= 1;
        else if ((buf[ofs - 2] & 0xC0) != 0x80) ofs -= 2;
        else if ((buf[ofs - 3] & 0xC0) != 0x80) ofs -= 3;
        else ofs -= 4;
        if (i == 0) return ofs;
        /* Here i + 1 code points are still to be crossed, which takes more than i bytes; this
           stops the walk before it reads in front of buf. */
        if (--i >= ofs) return n;
    }
}

/* ofs must be the start of a sequence inside the buffer. The masks strip the lead's marker bits
   after the shift: E2 82 AC gives 2000 | 080 | 2C = 20AC in hex. */
uint32_t qz_text_short_ofs_cp(const uint8_t* buf, uint64_t ofs) {
    const uint32_t b0 = buf[ofs];
    if (b0 < 0x80) return b0;
    const uint32_t b1 = buf[ofs + 1];
    switch (b0 >> 4) {
    case 0xE: return ((b0 << 12) & 0xFFFF) | ((b1 << 6) & 0xFC0) | (buf[ofs + 2] & 0x3Fu);
    case 0xF:
        return ((b0 << 18) & 0x1C0000) | ((b1 << 12) & 0x3F000) | (((uint32_t)buf[ofs + 2] << 6) & 0xFC0) |
               (buf[ofs + 3] & 0x3Fu);
    default: return ((b0 << 6) & 0x7C0) | (b1 & 0x3F);
    }
}

/* ofs is the offset just after the code point and must be above 0. Bit 0x40 tells a lead byte from
   a continuation byte, so each test decides whether the sequence reaches further back. */
uint32_t qz_text_short_ofs_cp_rev(const uint8_t* buf, uint64_t ofs) {
    const uint32_t z = buf[ofs - 1];
    if (z < 0x80) return z;
    const uint32_t y = buf[ofs - 2];
    const uint32_t r = ((y << 6) & 0xFC0) | (z & 0x3F);
    if (y & 0x40) return r;
    const uint32_t x = buf[ofs - 3];
    if (x & 0x40) return ((x << 12) & 0xFFFF) | r;
    const uint32_t w = buf[ofs - 4];
    return ((w << 18) & 0x1C0000) | ((x << 12) & 0x3F000) | r;
}

int64_t qz_text_short_index_cp(const uint8_t* buf, uint64_t n, uint64_t i) {
    uint64_t ofs = qz_text_short_index_ofs(buf, n, i);
    return ofs >= n ? -1 : (int64_t)qz_text_short_ofs_cp(buf, ofs);
}

int64_t qz_text_short_index_cp_rev(const uint8_t* buf, uint64_t n, uint64_t i) {
    uint64_t ofs = qz_text_short_index_ofs_rev(buf, n, i);
    return ofs >= n ? -1 : (int64_t)qz_text_short_ofs_cp(buf, ofs);
}

/* ---- validity ---------------------------------------------------------------------------- */

#define CONT(b) (((b) & 0xC0) == 0x80)

/* One sequence starting at i (not ASCII): its length, 0 for invalid, or -k for a truncation. */
static inline int64_t validStep(const uint8_t* buf, uint64_t n, uint64_t i) {
    const uint8_t c = buf[i];
    if (c >= 0xC0 && c <= 0xDF) {
        if ((c & 0x1E) == 0) return 0;
        if (i + 1 >= n) return -1;
        return CONT(buf[i + 1]) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        /* Tested before the following bytes are read: E2 82 at the end has n - i = 2 and gives -1. */
        if (i + 2 >= n) return (int64_t)(n - i) - 3;
        const uint8_t b1 = buf[i + 1];
        if (!CONT(b1)) return 0;
        /* After E0, a second byte of 80 to 9F would encode a value below 0x800, an overlong form. */
        if ((c & 0x0F) == 0 && (b1 & 0x20) == 0) return 0;
        /* After ED, a second byte of A0 to BF would encode a surrogate. */
        if (c == 0xED && (b1 & 0x20) != 0) return 0;
        return CONT(buf[i + 2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (i + 3 >= n) return (int64_t)(n - i) - 4;
        const uint8_t b1 = buf[i + 1];
        if (c == 0xF4) {
            if ((b1 & 0xF0) != 0x80) return 0;
        } else {
            if (!CONT(b1)) return 0;
            /* F4 is handled above, so low bits 00 mean F0, where 80 to 8F would encode a value
               below 0x10000. */
            if ((b1 & 0x30) == 0 && (c & 0x03) == 0) return 0;
        }
        return CONT(buf[i + 2]) && CONT(buf[i + 3]) ? 4 : 0;
    }
    return 0;
}

/* The walk over sequences; skip(buf, n, i) may step over a run of ASCII from a sequence start. */
typedef uint64_t (*skip_fn)(const uint8_t*, uint64_t, uint64_t);
/* Inlined into each form with a constant skip, so the test of skip can fold away and the vector
   loop can become part of a function compiled for AVX2. */
static inline __attribute__((always_inline)) int32_t validWalk(const uint8_t* buf, uint64_t n, skip_fn skip) {
    uint64_t i = 0;
    while (i < n) {
        if (skip) i = skip(buf, n, i);
        /* The skip can end exactly at n, as on 32 ASCII bytes, so the bound is tested again before
           buf[i] is read. */
        if (i >= n) break;
        if (buf[i] < 0x80) {
            ++i;
            continue;
        }
        int64_t k = validStep(buf, n, i);
        if (k <= 0) return k == 0 ? 1 : (int32_t)k;
        i += (uint64_t)k;
    }
    return 0;
}

int32_t qz_text_short_is_valid_utf8_scalar(const uint8_t* buf, uint64_t n) { return validWalk(buf, n, 0); }

#ifdef QZ_TS_X86
__attribute__((target("avx2"))) static inline uint64_t skipAscii32(const uint8_t* buf, uint64_t n, uint64_t i) {
    while (i + 32 <= n && _mm256_movemask_epi8(_mm256_loadu_si256((const __m256i*)(buf + i))) == 0) i += 32;
    return i;
}
__attribute__((target("avx2"))) int32_t qz_text_short_is_valid_utf8_avx2(const uint8_t* buf, uint64_t n) {
    return validWalk(buf, n, skipAscii32);
}
#else
int32_t qz_text_short_is_valid_utf8_avx2(const uint8_t* buf, uint64_t n) {
    return qz_text_short_is_valid_utf8_scalar(buf, n);
}
#endif

int32_t qz_text_short_is_valid_utf8(const uint8_t* buf, uint64_t n) {
    valid_fn f = __atomic_load_n(&validImpl, __ATOMIC_RELAXED);
    if (!f) {
        choose();
        f = __atomic_load_n(&validImpl, __ATOMIC_RELAXED);
    }
    return f(buf, n);
}

/* ---- ASCII ------------------------------------------------------------------------------- */

uint64_t qz_text_short_ascii_length(const uint8_t* buf, uint64_t n) {
    uint64_t i = 0;
    if (n >= 8)
        for (; i + 8 <= n; i += 8)
            if (load64(buf + i) & highBits) break;
    while (i < n && buf[i] < 0x80) ++i;
    return i;
}

/* Reads only the value's own bytes: a short byte string holds exactly its bytes, so the tail
 * is tested with one word that ends at the last byte (overlapping the previous word) rather
 * than one that runs past it. */
int32_t qz_text_short_is_ascii(const uint8_t* buf, uint64_t n) {
    /* A single byte goes untested, because one byte of well-formed UTF-8 can only be ASCII. */
    if (n <= 1) return 1;
    if (n < 8) {
        uint64_t acc = 0;
        for (uint64_t i = 0; i < n; ++i) acc |= buf[i];
        return (acc & 0x80) == 0;
    }
    uint64_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (load64(buf + i) & highBits) return 0;
    /* For n = 11 the loop ends at 8 and this word covers bytes 3 to 10. */
    if (i < n && (load64(buf + n - 8) & highBits)) return 0;
    return 1;
}

/* ---- modified UTF-8 literals -------------------------------------------------------------- */

/* The length of the sequence led by b, as the literal walk steps. */
static inline uint64_t mutf8Step(uint8_t b) {
    if (b < 0x80) return 1;
    if ((b >> 4) == 0xE) return 3;
    if ((b >> 4) == 0xF) return 4;
    return 2;
}

/* Where the sequence at i ends, or the position of a 0 byte inside it. */
static inline uint64_t mutf8End(const uint8_t* s, uint64_t i, uint64_t k) {
    for (uint64_t j = 1; j < k; ++j)
        if (s[i + j] == 0) return i + j;
    return i + k;
}

/* Each C0 80 pair shrinks by one byte and a surrogate sequence keeps its three, so the translated
   length is i - j, negated to show that translation is needed. 61 C0 80 62 has i = 4 and j = 1 and
   gives -3; an empty literal gives 0. */
int64_t qz_text_short_mutf8_strlen(const uint8_t* s) {
    uint64_t i = 0, j = 0;
    int surrogate = 0;
    while (s[i] != 0) {
        const uint8_t b = s[i];
        const uint64_t k = mutf8Step(b);
        const uint64_t e = mutf8End(s, i, k);
        if (e == i + k) {
            if (b == 0xED && (s[i + 1] & 0x20)) surrogate = 1;
            if (b == 0xC0 && s[i + 1] == 0x80) ++j;
        }
        i = e;
    }
    if (j == 0 && !surrogate) return (int64_t)i;
    return (int64_t)j - (int64_t)i;
}

/* dst must have room for the absolute value of what qz_text_short_mutf8_strlen returns for src;
   both walks take the same steps. */
void qz_text_short_mutf8_trans(const uint8_t* src, uint8_t* dst) {
    uint64_t i = 0;
    while (src[i] != 0) {
        const uint8_t b = src[i];
        const uint64_t k = mutf8Step(b);
        const uint64_t e = mutf8End(src, i, k);
        if (e != i + k) { /* cut short by the terminator: copy what is there */
            memcpy(dst, src + i, e - i);
            dst += e - i;
        } else if (b == 0xC0 && src[i + 1] == 0x80) {
            *dst++ = 0;
        } else if (b == 0xED && (src[i + 1] & 0x20)) {
            *dst++ = 0xEF;
            *dst++ = 0xBF;
            *dst++ = 0xBD;
        } else {
            memcpy(dst, src + i, k);
            dst += k;
        }
        i = e;
    }
}
