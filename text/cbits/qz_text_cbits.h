/* The C kernels of the text library. They allocate nothing, never fail and read only the
 * bytes they are given; every one may run on any number of threads at once. */
#ifndef QZ_TEXT_CBITS_H
#define QZ_TEXT_CBITS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Length of the longest prefix of [start, end) whose bytes are all below 0x80. */
size_t _qz_text_is_ascii(const uint8_t *start, const uint8_t *end);
size_t _qz_text_is_ascii_offset(const uint8_t *arr, size_t off, size_t len);
/* The same with 16-byte registers only (what runs where AVX2 is missing). */
size_t _qz_text_is_ascii_sse2(const uint8_t *start, const uint8_t *end);

/* Writes the code points of src[off, off+len) in reverse order to dest[0, len). */
void _qz_text_reverse(uint8_t *dest, const uint8_t *src, size_t off, size_t len);

/* memcmp of a[aoff, aoff+len) and b[boff, boff+len). */
int _qz_text_memcmp2(const uint8_t *a, size_t aoff, const uint8_t *b, size_t boff, size_t len);

/* Index, counted from arr + off, of the first byte equal to b within len bytes, or -1. */
ptrdiff_t _qz_text_memchr(const uint8_t *arr, size_t off, size_t len, uint8_t b);

/* Nonzero when the processor has the AVX-512 VL and BW extensions. */
int has_avx512_vl_bw(void);

/* With S = arr[off, off+len) (UTF-8): the bytes taken by the first n characters of S when S
 * has at least n characters, else minus the number of characters in S. */
ptrdiff_t _qz_text_measure_off(const uint8_t *arr, size_t off, size_t len, size_t n);

/* The counting kernels behind _qz_text_measure_off, over [start, end) with n characters
 * wanted: end - p (the bytes left after character n) when n characters were found, else
 * minus the characters still missing. All give the same result for well-formed UTF-8;
 * the vector ones may only be called where the processor can run them. */
ptrdiff_t measure_off_sse2(const uint8_t *start, const uint8_t *end, size_t n);
ptrdiff_t measure_off_avx2(const uint8_t *start, const uint8_t *end, size_t n);
ptrdiff_t measure_off_avx512(const uint8_t *start, const uint8_t *end, size_t n);
/* The number of starting bytes (characters) in [start, end), which _qz_text_measure_off uses
 * when every character is wanted; the AVX2 form only where the processor can run it. */
size_t _qz_text_count_starts_sse2(const uint8_t *start, const uint8_t *end);
size_t _qz_text_count_starts_avx2(const uint8_t *start, const uint8_t *end);
/* Nonzero when the processor has AVX2 and the operating system saves its register state. */
int _qz_text_can_run_avx2(void);
/* Nonzero when the AVX-512 VL/BW instructions are present and their state is enabled. */
int _qz_text_can_run_avx512(void);

/* The UTF-8 automaton: byte classes (0..11) and transitions (9 rows of 12, indexed by
 * state + class; state 0 accepts, 12 rejects). */
extern const uint8_t _qz_text_utf8_class[256];
extern const uint8_t _qz_text_utf8_transition[108];

/* Steps the automaton over [p, p+len) from state `state` and returns the final state; stops
 * early in the reject state 12. From the accept state, all but the last character go through
 * the byte-string library's vector check (qz_bytes_is_valid_utf8); the result is always the
 * automaton's. */
uint8_t _qz_text_utf8_run(uint8_t state, const uint8_t *p, size_t len);

#ifdef __cplusplus
}
#endif

#endif
