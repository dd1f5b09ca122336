/* Character counting over UTF-8: a character starts at every byte outside 0x80..0xBF.
 *
 * Each kernel consumes a block only when every character starting in it is still wanted
 * (remaining count >= starts in the block), so the lead byte of character n is never
 * skipped; continuation bytes of a character that straddles a consumed block are skipped
 * afterwards. Wide blocks are tried first; a block that would overshoot is retried with
 * narrower ones, so every kernel gives the same result. */
#include "qz_text_cbits.h"

#include <cpuid.h>
#include <immintrin.h>
#include <string.h>

typedef ptrdiff_t (*measure_kernel)(const uint8_t *, const uint8_t *, size_t);

/* Starting bytes in one 64-bit word. */
static inline size_t starts_in_word(uint64_t w)
{
    uint64_t t = (((w << 1) | ~w) >> 7) & 0x0101010101010101ULL;
    return (size_t)((t * 0x0101010101010101ULL) >> 56);
}

static inline unsigned popcount16(unsigned m)
{
    m = (m & 0x5555u) + ((m >> 1) & 0x5555u);
    m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
    m = (m & 0x0F0Fu) + ((m >> 4) & 0x0F0Fu);
    return (m & 0xFFu) + (m >> 8);
}

/* Word steps, then the tail of a straddling character, then one character at a time. */
static inline ptrdiff_t measure_tail(const uint8_t *p, const uint8_t *end, size_t c)
{
    while (end - p >= 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        size_t k = starts_in_word(w);
        if (c < k) break;
        c -= k;
        p += 8;
    }
    while (p < end && (*p & 0xC0) == 0x80) p++;
    while (c > 0 && p < end) {
        uint8_t b = *p;
        c--;
        p += 1 + (b > 0xBF) + (b > 0xDF) + (b > 0xEF);
    }
    /* Only a malformed final character can step past the end. */
    if (p > end) p = end;
    return c == 0 ? end - p : -(ptrdiff_t)c;
}

static inline size_t starts_sse2(__m128i v)
{
    return popcount16((unsigned)_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(-65))));
}

ptrdiff_t measure_off_sse2(const uint8_t *p, const uint8_t *end, size_t c)
{
    const __m128i lim = _mm_set1_epi8(-65);
    const __m128i zero = _mm_setzero_si128();
    /* 256 bytes at a time, then 64: each byte lane of `ones` counts the starts among the
       bytes it has seen (at most 16). */
    while (end - p >= 256) {
        __m128i o0 = zero, o1 = zero, o2 = zero, o3 = zero;
        for (int i = 0; i < 16; i += 4) {
            o0 = _mm_sub_epi8(o0, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i)), lim));
            o1 = _mm_sub_epi8(o1, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i + 16)), lim));
            o2 = _mm_sub_epi8(o2, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i + 32)), lim));
            o3 = _mm_sub_epi8(o3, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i + 48)), lim));
        }
        __m128i ones = _mm_add_epi8(_mm_add_epi8(o0, o1), _mm_add_epi8(o2, o3));
        __m128i s = _mm_sad_epu8(ones, zero);
        size_t k = (size_t)_mm_cvtsi128_si32(s) + (size_t)_mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s));
        if (c < k) break;
        c -= k;
        p += 256;
    }
    while (end - p >= 64) {
        __m128i ones = zero;
        for (int i = 0; i < 4; i++) {
            __m128i v = _mm_loadu_si128((const __m128i *)(p + 16 * i));
            ones = _mm_sub_epi8(ones, _mm_cmpgt_epi8(v, lim));
        }
        __m128i s = _mm_sad_epu8(ones, zero);
        size_t k = (size_t)_mm_cvtsi128_si32(s) + (size_t)_mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s));
        if (c < k) break;
        c -= k;
        p += 64;
    }
    while (end - p >= 16) {
        size_t k = starts_sse2(_mm_loadu_si128((const __m128i *)p));
        if (c < k) break;
        c -= k;
        p += 16;
    }
    return measure_tail(p, end, c);
}

/* Starting bytes in [p, end), fewer than 512 bytes; `back` allows reading the 32 bytes
   before end (the range's start lies at least that far back). */
__attribute__((target("avx2,popcnt"))) static inline size_t starts_avx2_rest(const uint8_t *p, const uint8_t *end, int back)
{
    const __m256i lim = _mm256_set1_epi8(-65);
    const __m256i zero = _mm256_setzero_si256();
    __m256i o0 = zero, o1 = zero;
    while (end - p >= 64) {
        o0 = _mm256_sub_epi8(o0, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)p), lim));
        o1 = _mm256_sub_epi8(o1, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 32)), lim));
        p += 64;
    }
    if (end - p >= 32) {
        o0 = _mm256_sub_epi8(o0, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)p), lim));
        p += 32;
    }
    __m256i s = _mm256_sad_epu8(_mm256_add_epi8(o0, o1), zero);
    __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    size_t k = (size_t)_mm_cvtsi128_si64(h) + (size_t)_mm_extract_epi64(h, 1);
    size_t t = (size_t)(end - p);
    if (t == 0) return k;
    if (back) {
        /* The last 32 bytes, keeping only the t not counted yet. */
        unsigned m = (unsigned)_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(end - 32)), lim));
        return k + (size_t)__builtin_popcount(m >> (32 - t));
    }
    while (p < end) k += (*p++ & 0xC0) != 0x80;
    return k;
}

__attribute__((target("avx2,popcnt"))) ptrdiff_t measure_off_avx2(const uint8_t *p, const uint8_t *end, size_t c)
{
    const uint8_t *start = p;
    const __m256i lim = _mm256_set1_epi8(-65);
    const __m256i zero = _mm256_setzero_si256();
    /* 512 bytes at a time, summed once per round so the count test stays off the hot path:
       each byte lane of `ones` counts the starts among its 16 bytes. */
    while (end - p >= 512) {
        /* Four independent sums keep the additions from waiting on one another. */
        __m256i o0 = zero, o1 = zero, o2 = zero, o3 = zero;
        for (int i = 0; i < 16; i += 4) {
            o0 = _mm256_sub_epi8(o0, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 32 * i)), lim));
            o1 = _mm256_sub_epi8(o1, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 32 * i + 32)), lim));
            o2 = _mm256_sub_epi8(o2, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 32 * i + 64)), lim));
            o3 = _mm256_sub_epi8(o3, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 32 * i + 96)), lim));
        }
        __m256i ones = _mm256_add_epi8(_mm256_add_epi8(o0, o1), _mm256_add_epi8(o2, o3));
        __m256i s = _mm256_sad_epu8(ones, zero);
        __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
        size_t k = (size_t)_mm_cvtsi128_si64(h) + (size_t)_mm_extract_epi64(h, 1);
        if (c < k) break;
        c -= k;
        p += 512;
    }
    if (end - p < 512) {
        /* The rest in one round: when every character in it is wanted, the whole slice is
           accounted for at once. */
        size_t k = starts_avx2_rest(p, end, end - start >= 32);
        if (c >= k) return -(ptrdiff_t)(c - k);
    }
    while (end - p >= 128) {
        __m256i ones = zero;
        for (int i = 0; i < 4; i++) {
            __m256i v = _mm256_loadu_si256((const __m256i *)(p + 32 * i));
            ones = _mm256_sub_epi8(ones, _mm256_cmpgt_epi8(v, lim));
        }
        __m256i s = _mm256_sad_epu8(ones, zero);
        __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
        size_t k = (size_t)_mm_cvtsi128_si64(h) + (size_t)_mm_extract_epi64(h, 1);
        if (c < k) break;
        c -= k;
        p += 128;
    }
    while (end - p >= 32) {
        __m256i v = _mm256_loadu_si256((const __m256i *)p);
        size_t k = (size_t)__builtin_popcount((unsigned)_mm256_movemask_epi8(_mm256_cmpgt_epi8(v, lim)));
        if (c < k) break;
        c -= k;
        p += 32;
    }
    if (end - p >= 16) {
        __m128i v = _mm_loadu_si128((const __m128i *)p);
        size_t k = (size_t)__builtin_popcount((unsigned)_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(-65))));
        if (c >= k) {
            c -= k;
            p += 16;
        }
    }
    return measure_tail(p, end, c);
}

__attribute__((target("avx512f,avx512bw,avx512vl,popcnt"))) ptrdiff_t
measure_off_avx512(const uint8_t *p, const uint8_t *end, size_t c)
{
    const __m512i lim = _mm512_set1_epi8(-65);
    while (end - p >= 1024) {
        size_t k = 0;
        for (int i = 0; i < 16; i++) {
            __m512i v = _mm512_loadu_si512((const void *)(p + 64 * i));
            k += (size_t)__builtin_popcountll(_mm512_cmpgt_epi8_mask(v, lim));
        }
        if (c < k) break;
        c -= k;
        p += 1024;
    }
    while (end - p >= 256) {
        size_t k = 0;
        for (int i = 0; i < 4; i++) {
            __m512i v = _mm512_loadu_si512((const void *)(p + 64 * i));
            k += (size_t)__builtin_popcountll(_mm512_cmpgt_epi8_mask(v, lim));
        }
        if (c < k) break;
        c -= k;
        p += 256;
    }
    while (end - p >= 64) {
        __m512i v = _mm512_loadu_si512((const void *)p);
        size_t k = (size_t)__builtin_popcountll(_mm512_cmpgt_epi8_mask(v, lim));
        if (c < k) break;
        c -= k;
        p += 64;
    }
    if (end - p >= 32) {
        __m256i v = _mm256_loadu_si256((const __m256i *)p);
        size_t k = (size_t)__builtin_popcount(_mm256_cmpgt_epi8_mask(v, _mm256_set1_epi8(-65)));
        if (c >= k) {
            c -= k;
            p += 32;
        }
    }
    if (end - p >= 16) {
        __m128i v = _mm_loadu_si128((const __m128i *)p);
        size_t k = (size_t)__builtin_popcount(_mm_cmpgt_epi8_mask(v, _mm_set1_epi8(-65)));
        if (c >= k) {
            c -= k;
            p += 16;
        }
    }
    return measure_tail(p, end, c);
}

/* Every starting byte of [p, end). */
size_t _qz_text_count_starts_sse2(const uint8_t *p, const uint8_t *end)
{
    const __m128i lim = _mm_set1_epi8(-65);
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    while (end - p >= 64) {
        /* At most 63 rounds before the byte lanes are summed into 64-bit lanes. */
        __m128i o0 = zero, o1 = zero, o2 = zero, o3 = zero;
        for (int r = 0; r < 63 && end - p >= 64; r++, p += 64) {
            o0 = _mm_sub_epi8(o0, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)p), lim));
            o1 = _mm_sub_epi8(o1, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 16)), lim));
            o2 = _mm_sub_epi8(o2, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 32)), lim));
            o3 = _mm_sub_epi8(o3, _mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)(p + 48)), lim));
        }
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_add_epi8(o0, o1), zero));
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_add_epi8(o2, o3), zero));
    }
    size_t k = (size_t)_mm_cvtsi128_si64(total) + (size_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total));
    while (end - p >= 16) {
        k += popcount16((unsigned)_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_loadu_si128((const __m128i *)p), lim)));
        p += 16;
    }
    while (end - p >= 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        k += starts_in_word(w);
        p += 8;
    }
    while (p < end) k += (*p++ & 0xC0) != 0x80;
    return k;
}

/* 128 zero bytes then 128 0xFF bytes: the 128 bytes at offset r keep only the last r lanes. */
static const uint8_t last_lanes[256] __attribute__((aligned(64))) = {[128 ... 255] = 0xFF};

__attribute__((target("avx2,popcnt"))) size_t _qz_text_count_starts_avx2(const uint8_t *p, const uint8_t *end)
{
    if (end - p < 128) return starts_avx2_rest(p, end, 0);
    const __m256i lim = _mm256_set1_epi8(-65);
    const __m256i zero = _mm256_setzero_si256();
    __m256i total = zero;
    __m256i o0 = zero, o1 = zero, o2 = zero, o3 = zero;
    int rounds = 0;
    while (end - p >= 128) {
        o0 = _mm256_sub_epi8(o0, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)p), lim));
        o1 = _mm256_sub_epi8(o1, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 32)), lim));
        o2 = _mm256_sub_epi8(o2, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 64)), lim));
        o3 = _mm256_sub_epi8(o3, _mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(p + 96)), lim));
        p += 128;
        /* Two byte lanes are added before summing, so each stays below 128: sum them into
           64-bit lanes now and then. */
        if (++rounds == 127) {
            total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_add_epi8(o0, o1), zero));
            total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_add_epi8(o2, o3), zero));
            o0 = o1 = o2 = o3 = zero;
            rounds = 0;
        }
    }
    size_t r = (size_t)(end - p);
    if (r) {
        /* The last 128 bytes of the range, keeping the r not counted yet. */
        const uint8_t *q = end - 128;
        const uint8_t *m = last_lanes + r;
        o0 = _mm256_sub_epi8(o0, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)q), lim),
                                                  _mm256_loadu_si256((const __m256i *)m)));
        o1 = _mm256_sub_epi8(o1, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(q + 32)), lim),
                                                  _mm256_loadu_si256((const __m256i *)(m + 32))));
        o2 = _mm256_sub_epi8(o2, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(q + 64)), lim),
                                                  _mm256_loadu_si256((const __m256i *)(m + 64))));
        o3 = _mm256_sub_epi8(o3, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_loadu_si256((const __m256i *)(q + 96)), lim),
                                                  _mm256_loadu_si256((const __m256i *)(m + 96))));
    }
    total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_add_epi8(o0, o1), zero));
    total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_add_epi8(o2, o3), zero));
    __m128i h = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return (size_t)_mm_cvtsi128_si64(h) + (size_t)_mm_extract_epi64(h, 1);
}

int has_avx512_vl_bw(void)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, 0) < 7) return 0;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & (1u << 31)) && (b & (1u << 30));
}

/* The register state the operating system saves on context switches (XCR0). */
static unsigned long long xcr0(void)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
    if (!(c & (1u << 27))) return 0; /* OSXSAVE: xgetbv is usable */
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return ((unsigned long long)hi << 32) | lo;
}

int _qz_text_can_run_avx2(void)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, 0) < 7) return 0;
    __get_cpuid(1, &a, &b, &c, &d);
    if (!(c & (1u << 28)) || !(c & (1u << 23))) return 0; /* AVX, POPCNT */
    __cpuid_count(7, 0, a, b, c, d);
    if (!(b & (1u << 5))) return 0; /* AVX2 */
    return (xcr0() & 0x6) == 0x6;   /* SSE and AVX state */
}

int _qz_text_can_run_avx512(void)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!has_avx512_vl_bw()) return 0;
    __cpuid_count(7, 0, a, b, c, d);
    if (!(b & (1u << 16))) return 0; /* AVX-512 F */
    __get_cpuid(1, &a, &b, &c, &d);
    if (!(c & (1u << 23))) return 0; /* POPCNT */
    /* SSE, AVX, opmask, upper halves of ZMM0-15 and ZMM16-31 */
    return (xcr0() & 0xE6) == 0xE6;
}

/* Chosen on the first call; racing first calls store the same pointer. */
static measure_kernel chosen_kernel;
typedef size_t (*count_kernel)(const uint8_t *, const uint8_t *);
static count_kernel chosen_count;

static measure_kernel choose_kernel(void)
{
    measure_kernel k = __atomic_load_n(&chosen_kernel, __ATOMIC_ACQUIRE);
    if (k) return k;
    __atomic_store_n(&chosen_count, _qz_text_can_run_avx2() ? _qz_text_count_starts_avx2 : _qz_text_count_starts_sse2, __ATOMIC_RELEASE);
    if (_qz_text_can_run_avx512())
        k = measure_off_avx512;
    else if (_qz_text_can_run_avx2())
        k = measure_off_avx2;
    else
        k = measure_off_sse2;
    __atomic_store_n(&chosen_kernel, k, __ATOMIC_RELEASE);
    return k;
}

ptrdiff_t _qz_text_measure_off(const uint8_t *arr, size_t off, size_t len, size_t n)
{
    /* No slice holds more characters than this; larger counts would not fit the result. */
    if (n > (size_t)PTRDIFF_MAX) n = (size_t)PTRDIFF_MAX;
    const uint8_t *s = arr + off;
    measure_kernel k = choose_kernel();
    if (n >= len) {
        /* No slice has more characters than bytes: all of them are wanted, so they are
           simply counted. */
        size_t c = __atomic_load_n(&chosen_count, __ATOMIC_ACQUIRE)(s, s + len);
        return c == n ? (ptrdiff_t)len : -(ptrdiff_t)c;
    }
    ptrdiff_t r = k(s, s + len, n);
    if (r >= 0) return (ptrdiff_t)len - r;
    /* -(n + r): minus the characters found, computed without overflow */
    return -(ptrdiff_t)(n - (size_t)(-r));
}
