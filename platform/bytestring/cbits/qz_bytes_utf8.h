/* The strict UTF-8 check shared by the byte-string and text libraries. */
#ifndef QZ_BYTES_UTF8_H
#define QZ_BYTES_UTF8_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the n bytes at p are complete, well-formed UTF-8 (no surrogates, no overlong forms,
 * nothing above U+10FFFF), otherwise 0. p may be null when n is 0. Reads only [p, p + n). */
int qz_bytes_is_valid_utf8(const uint8_t* p, size_t n);
/* The length of the longest prefix of whole, well-formed characters: n when the n bytes are
 * valid, otherwise the offset of the first byte that does not begin a whole, well-formed
 * character (an ill-formed sequence, or one cut short by the end of the range). */
size_t qz_bytes_utf8_valid_prefix(const uint8_t* p, size_t n);
/* The valid prefix as qz_bytes_utf8_valid_prefix, with its bytes copied to dst, which holds n
 * bytes and does not overlap src; what follows the prefix in dst may be written too. Where the
 * processor allows, one pass over the bytes checks and copies them. */
size_t qz_bytes_utf8_copy_valid_prefix(uint8_t* dst, const uint8_t* src, size_t n);
/* The same answers from the portable code alone (the others may use processor extensions). */
int qz_bytes_is_valid_utf8_portable(const uint8_t* p, size_t n);
size_t qz_bytes_utf8_valid_prefix_portable(const uint8_t* p, size_t n);
size_t qz_bytes_utf8_copy_valid_prefix_portable(uint8_t* dst, const uint8_t* src, size_t n);
/* The same answers from one vector kernel; each may only be called where
 * qz_bytes_utf8_can_run says the processor and the operating system allow its extension
 * (1 SSSE3, 2 AVX2, 3 AVX-512 with BW, VL and VBMI). The AVX-512 and AVX2 kernels copy as
 * they check; the copying form of the SSSE3 one checks, then copies. */
int qz_bytes_is_valid_utf8_ssse3(const uint8_t* p, size_t n);
int qz_bytes_is_valid_utf8_avx2(const uint8_t* p, size_t n);
int qz_bytes_is_valid_utf8_avx512(const uint8_t* p, size_t n);
size_t qz_bytes_utf8_valid_prefix_ssse3(const uint8_t* p, size_t n);
size_t qz_bytes_utf8_valid_prefix_avx2(const uint8_t* p, size_t n);
size_t qz_bytes_utf8_valid_prefix_avx512(const uint8_t* p, size_t n);
size_t qz_bytes_utf8_copy_valid_prefix_ssse3(uint8_t* dst, const uint8_t* src, size_t n);
size_t qz_bytes_utf8_copy_valid_prefix_avx2(uint8_t* dst, const uint8_t* src, size_t n);
size_t qz_bytes_utf8_copy_valid_prefix_avx512(uint8_t* dst, const uint8_t* src, size_t n);
int qz_bytes_utf8_can_run(int kernel);

#ifdef __cplusplus
}
#endif

#endif
