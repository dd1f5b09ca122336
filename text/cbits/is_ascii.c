/* Length of the ASCII prefix of a byte range.
 *
 * Wide rounds test many bytes at once; a round that meets a byte of 0x80 or more is
 * rescanned by the finer steps (16-byte blocks, 8-byte words, single bytes), so the result
 * is exact. Where the processor has AVX2 the wide rounds use 32-byte registers. */
#include "qz_text_cbits.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <string.h>

static inline int high_in_128(const uint8_t *p)
{
    const __m128i *q = (const __m128i *)p;
    __m128i a = _mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1));
    __m128i b = _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3));
    __m128i c = _mm_or_si128(_mm_loadu_si128(q + 4), _mm_loadu_si128(q + 5));
    __m128i d = _mm_or_si128(_mm_loadu_si128(q + 6), _mm_loadu_si128(q + 7));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0;
}

__attribute__((target("avx2"))) static inline int high_in_128_avx2(const uint8_t *p)
{
    const __m256i *q = (const __m256i *)p;
    __m256i a = _mm256_or_si256(_mm256_loadu_si256(q), _mm256_loadu_si256(q + 1));
    __m256i b = _mm256_or_si256(_mm256_loadu_si256(q + 2), _mm256_loadu_si256(q + 3));
    return _mm256_movemask_epi8(_mm256_or_si256(a, b)) != 0;
}

/* The finer steps, from p. */
static inline size_t finish(const uint8_t *start, const uint8_t *p, const uint8_t *end)
{
    while (end - p >= 16) {
        if (_mm_movemask_epi8(_mm_loadu_si128((const __m128i *)p)) != 0) break;
        p += 16;
    }
    while (end - p >= 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        if (w & 0x8080808080808080ULL) break;
        p += 8;
    }
    while (p < end && *p < 0x80) p++;
    return (size_t)(p - start);
}

static size_t is_ascii_sse2(const uint8_t *start, const uint8_t *end)
{
    const uint8_t *p = start;
    while (end - p >= 128 && !high_in_128(p)) p += 128;
    /* Whatever is left of a long range is retried as its last 128 bytes, overlapping bytes
       already known to be ASCII. */
    if (p < end && end - p < 128 && end - start >= 128 && !high_in_128(end - 128)) return (size_t)(end - start);
    return finish(start, p, end);
}

__attribute__((target("avx2"))) static size_t is_ascii_avx2(const uint8_t *start, const uint8_t *end)
{
    const uint8_t *p = start;
    while (end - p >= 128 && !high_in_128_avx2(p)) p += 128;
    if (p < end && end - p < 128 && end - start >= 128 && !high_in_128_avx2(end - 128)) return (size_t)(end - start);
    return finish(start, p, end);
}

typedef size_t (*ascii_kernel)(const uint8_t *, const uint8_t *);
static ascii_kernel chosen_ascii;

size_t _qz_text_is_ascii(const uint8_t *start, const uint8_t *end)
{
    if (end - start < 128) return finish(start, start, end);
    ascii_kernel k = __atomic_load_n(&chosen_ascii, __ATOMIC_ACQUIRE);
    if (!k) {
        k = _qz_text_can_run_avx2() ? is_ascii_avx2 : is_ascii_sse2;
        __atomic_store_n(&chosen_ascii, k, __ATOMIC_RELEASE);
    }
    return k(start, end);
}

size_t _qz_text_is_ascii_offset(const uint8_t *arr, size_t off, size_t len)
{
    return _qz_text_is_ascii(arr + off, arr + off + len);
}

/* The plain 16-byte form, for processors without AVX2 and for tests. */
size_t _qz_text_is_ascii_sse2(const uint8_t *start, const uint8_t *end)
{
    if (end - start < 128) return finish(start, start, end);
    return is_ascii_sse2(start, end);
}
