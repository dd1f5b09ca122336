/* Locating a needle of at least 2 bytes in a haystack.
 *
 * Candidate positions are those where both the needle's first and its last byte match; a
 * vector compare tests 16 or 32 positions at once for both, and only candidates get a full
 * comparison. Every byte read lies inside the haystack. */
#include "qz_text_cbits.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <string.h>

/* Scalar search from position i on; the returned index counts from h, not from i. For m = 2 the
   memcmp length is 0, so the two byte tests decide alone. */
static ptrdiff_t find_tail(const uint8_t *h, size_t len, size_t i, const uint8_t *n, size_t m)
{
    const uint8_t f = n[0], l = n[m - 1];
    for (; i + m <= len; i++)
        if (h[i] == f && h[i + m - 1] == l && memcmp(h + i + 1, n + 1, m - 2) == 0) return (ptrdiff_t)i;
    return -1;
}

static ptrdiff_t find_sse2(const uint8_t *h, size_t len, size_t i, const uint8_t *n, size_t m)
{
    const __m128i f = _mm_set1_epi8((char)n[0]);
    const __m128i l = _mm_set1_epi8((char)n[m - 1]);
    /* The load for the last needle byte reaches furthest, up to i + m - 1 + 16. With len = 40 and
       m = 5, blocks run at i = 0 and 16 (16 + 4 + 16 = 36), and find_tail takes over at 32. */
    while (i + m - 1 + 16 <= len) {
        __m128i a = _mm_loadu_si128((const __m128i *)(h + i));
        __m128i b = _mm_loadu_si128((const __m128i *)(h + i + m - 1));
        unsigned mask = (unsigned)_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, f), _mm_cmpeq_epi8(b, l)));
        /* Bits are taken lowest first, so the leftmost match is returned. */
        while (mask) {
            unsigned bit = (unsigned)__builtin_ctz(mask);
            if (memcmp(h + i + bit + 1, n + 1, m - 2) == 0) return (ptrdiff_t)(i + bit);
            mask &= mask - 1;
        }
        i += 16;
    }
    return find_tail(h, len, i, n, m);
}

__attribute__((target("avx2"))) static ptrdiff_t find_avx2(const uint8_t *h, size_t len, size_t i, const uint8_t *n,
                                                           size_t m)
{
    const __m256i f = _mm256_set1_epi8((char)n[0]);
    const __m256i l = _mm256_set1_epi8((char)n[m - 1]);
    while (i + m - 1 + 32 <= len) {
        __m256i a = _mm256_loadu_si256((const __m256i *)(h + i));
        __m256i b = _mm256_loadu_si256((const __m256i *)(h + i + m - 1));
        unsigned mask =
            (unsigned)_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, f), _mm256_cmpeq_epi8(b, l)));
        while (mask) {
            unsigned bit = (unsigned)__builtin_ctz(mask);
            if (memcmp(h + i + bit + 1, n + 1, m - 2) == 0) return (ptrdiff_t)(i + bit);
            mask &= mask - 1;
        }
        i += 32;
    }
    /* Fewer than 32 start positions remain, so the 16-byte loop runs at most once before the
       scalar tail. */
    return find_sse2(h, len, i, n, m);
}

typedef ptrdiff_t (*find_kernel)(const uint8_t *, size_t, size_t, const uint8_t *, size_t);
/* Null until the first search. Threads that race there each probe the processor and store their
   choice; no lock is needed. */
static find_kernel chosen_find;

ptrdiff_t _qz_text_find(const uint8_t *h, size_t len, size_t from, const uint8_t *n, size_t m)
{
    /* from > len must be tested before len - from, which would wrap as an unsigned value. The
       kernels compute m - 2, which would wrap for m < 2. */
    if (m < 2 || from > len || len - from < m) return -1;
    find_kernel k = __atomic_load_n(&chosen_find, __ATOMIC_ACQUIRE);
    if (!k) {
        k = _qz_text_can_run_avx2() ? find_avx2 : find_sse2;
        __atomic_store_n(&chosen_find, k, __ATOMIC_RELEASE);
    }
    return k(h, len, from, n, m);
}

/* Bypasses chosen_find, so the 16-byte path runs even where AVX2 is available. */
ptrdiff_t _qz_text_find_sse2(const uint8_t *h, size_t len, size_t from, const uint8_t *n, size_t m)
{
    if (m < 2 || from > len || len - from < m) return -1;
    return find_sse2(h, len, from, n, m);
}
