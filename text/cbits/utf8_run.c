/* Running the UTF-8 automaton over a byte range.
 *
 * The result is always the automaton's final state. Where the processor has AVX2, a long
 * range that starts between characters is first checked 64 bytes at a time with the
 * table-lookup method (each byte judged from its own high nibble and the nibbles of the byte
 * before it, plus a check that the continuation bytes expected after 3- and 4-byte leads are
 * there). That check finds exactly the ill-formed sequences lying wholly inside the checked
 * bytes, so a clean result means every character there is well-formed; the automaton then
 * runs over the last, possibly unfinished, character. */
#include "qz_text_cbits.h"

#include <immintrin.h>
#include <string.h>

static uint8_t run_scalar(uint8_t state, const uint8_t *p, const uint8_t *end)
{
    while (p < end) {
        if (state == 0) {
            /* Between characters: skip ASCII a word at a time. */
            while (end - p >= 8) {
                uint64_t w;
                memcpy(&w, p, 8);
                if (w & 0x8080808080808080ULL) break;
                p += 8;
            }
            while (p < end && *p < 0x80) p++;
            if (p == end) break;
        }
        state = _qz_text_utf8_transition[(uint8_t)(state + _qz_text_utf8_class[*p++])];
        if (state == 12) break;
    }
    return state;
}

/* Error bits of a byte pair (previous byte, this byte). */
#define TOO_SHORT (1 << 0)  /* lead or ASCII followed by a lead or ASCII where a continuation is due */
#define TOO_LONG (1 << 1)   /* ASCII followed by a continuation */
#define OVERLONG_3 (1 << 2) /* E0 80..9F */
#define TOO_LARGE (1 << 3)  /* F4 90..BF, F5..FF */
#define SURROGATE (1 << 4)  /* ED A0..BF */
#define OVERLONG_2 (1 << 5) /* C0, C1 */
#define TOO_LARGE_1000 (1 << 6)
#define OVERLONG_4 (1 << 6) /* F0 80..8F */
#define TWO_CONTS (1 << 7)  /* a continuation after a continuation (legitimate only when expected) */
#define CARRY (TOO_SHORT | TOO_LONG | TWO_CONTS)

#define L16(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, q)                                                    \
    _mm256_setr_epi8(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, q, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, q)

__attribute__((target("avx2"))) static inline __m256i block_errors(__m256i in, __m256i prev)
{
    const __m256i nib = _mm256_set1_epi8(0x0F);
    /* The input shifted by 1, 2 and 3 bytes, the gap filled from the previous block. */
    const __m256i t = _mm256_permute2x128_si256(prev, in, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(in, t, 15);
    const __m256i b1_high_tbl =
        L16(TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TWO_CONTS, TWO_CONTS,
            TWO_CONTS, TWO_CONTS, TOO_SHORT | OVERLONG_2, TOO_SHORT, TOO_SHORT | OVERLONG_3 | SURROGATE,
            TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4);
    const __m256i b1_low_tbl =
        L16(CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4, CARRY | OVERLONG_2, CARRY, CARRY, CARRY | TOO_LARGE,
            CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000,
            CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000,
            CARRY | TOO_LARGE | TOO_LARGE_1000, CARRY | TOO_LARGE | TOO_LARGE_1000,
            CARRY | TOO_LARGE | TOO_LARGE_1000 | SURROGATE, CARRY | TOO_LARGE | TOO_LARGE_1000,
            CARRY | TOO_LARGE | TOO_LARGE_1000);
    const __m256i b2_high_tbl =
        L16(TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,
            TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE_1000 | OVERLONG_4,
            TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE,
            TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE,
            TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT);
    __m256i b1h = _mm256_shuffle_epi8(b1_high_tbl, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nib));
    __m256i b1l = _mm256_shuffle_epi8(b1_low_tbl, _mm256_and_si256(prev1, nib));
    __m256i b2h = _mm256_shuffle_epi8(b2_high_tbl, _mm256_and_si256(_mm256_srli_epi16(in, 4), nib));
    __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
    /* The third and fourth bytes of 3- and 4-byte characters must be continuations (they
       were marked TWO_CONTS above); anything else marked TWO_CONTS is an error. */
    __m256i prev2 = _mm256_alignr_epi8(in, t, 14);
    __m256i prev3 = _mm256_alignr_epi8(in, t, 13);
    __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8((char)(0xE0 - 0x80)));
    __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8((char)(0xF0 - 0x80)));
    __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8((char)0x80));
    return _mm256_xor_si256(must23, special);
}

/* Nonzero bytes where the block's last three bytes leave a character unfinished. */
__attribute__((target("avx2"))) static inline __m256i unfinished(__m256i in)
{
    const __m256i max = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, (char)(0xF0 - 1),
                                         (char)(0xE0 - 1), (char)(0xC0 - 1));
    return _mm256_subs_epu8(in, max);
}

__attribute__((target("avx2"))) static uint8_t run_avx2(const uint8_t *p, const uint8_t *end)
{
    /* The vector check covers [p, q), where q is the start of the last character; that
       character (at most 4 bytes, maybe unfinished) is left to the automaton, which also
       gives the final state. A character left unfinished before q is a real error, since the
       byte at q starts a new one. */
    const uint8_t *start = p;
    const uint8_t *q = end;
    for (int k = 0; k < 3 && q > start && (q[-1] & 0xC0) == 0x80; k++) q--;
    if (q > start && q[-1] >= 0xC0) q--;

    /* A leading ASCII run needs no more than the fast scan; the check starts after it, as
       after any ASCII byte, with nothing pending. */
    p += _qz_text_is_ascii(p, q);
    if (p == q) return run_scalar(0, q, end);

    __m256i err = _mm256_setzero_si256();
    __m256i prev = _mm256_setzero_si256();
    __m256i prev_unfinished = _mm256_setzero_si256();
    while (q - p >= 64) {
        __m256i a = _mm256_loadu_si256((const __m256i *)p);
        __m256i b = _mm256_loadu_si256((const __m256i *)(p + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {
            /* All ASCII: only a character left unfinished before it can be wrong. */
            err = _mm256_or_si256(err, prev_unfinished);
            prev_unfinished = _mm256_setzero_si256();
        } else {
            err = _mm256_or_si256(err, block_errors(a, prev));
            err = _mm256_or_si256(err, block_errors(b, a));
            prev_unfinished = unfinished(b);
            /* Stop at a damaged block instead of scanning the rest. */
            if (!_mm256_testz_si256(err, err)) return 12;
        }
        prev = b;
        p += 64;
    }
    if (p < q && q - start >= 64 &&
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_loadu_si256((const __m256i *)(q - 64)),
                                             _mm256_loadu_si256((const __m256i *)(q - 32)))) == 0) {
        /* The last piece is ASCII (seen in the last 64 bytes before q, some checked already). */
        err = _mm256_or_si256(err, prev_unfinished);
    } else if (p < q) {
        /* The last piece, padded with zero bytes (ASCII). */
        uint8_t buf[64];
        memset(buf, 0, sizeof buf);
        memcpy(buf, p, (size_t)(q - p));
        __m256i a = _mm256_loadu_si256((const __m256i *)buf);
        __m256i b = _mm256_loadu_si256((const __m256i *)(buf + 32));
        err = _mm256_or_si256(err, block_errors(a, prev));
        err = _mm256_or_si256(err, block_errors(b, a));
    } else {
        err = _mm256_or_si256(err, prev_unfinished);
    }
    if (!_mm256_testz_si256(err, err)) return 12;
    return run_scalar(0, q, end);
}

typedef uint8_t (*run_kernel)(const uint8_t *, const uint8_t *);

static uint8_t run_plain(const uint8_t *p, const uint8_t *end) { return run_scalar(0, p, end); }

static run_kernel chosen_run;

uint8_t _qz_text_utf8_run(uint8_t state, const uint8_t *p, size_t len)
{
    const uint8_t *end = p + len;
    if (state != 0 || len < 16) return run_scalar(state, p, end);
    run_kernel k = __atomic_load_n(&chosen_run, __ATOMIC_ACQUIRE);
    if (!k) {
        k = _qz_text_can_run_avx2() ? run_avx2 : run_plain;
        __atomic_store_n(&chosen_run, k, __ATOMIC_RELEASE);
    }
    return k(p, end);
}
