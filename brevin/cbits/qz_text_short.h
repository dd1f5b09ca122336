#ifndef QZ_TEXT_SHORT_H
#define QZ_TEXT_SHORT_H
/* Kernels over the UTF-8 bytes of a short text. Except for the validity check and the two
 * literal kernels, the bytes must be well-formed UTF-8: the walks step by lead bytes and never
 * re-check them. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint64_t qz_text_short_length(const uint8_t* buf, uint64_t n);
uint64_t qz_text_short_index_ofs(const uint8_t* buf, uint64_t n, uint64_t i);
uint64_t qz_text_short_index_ofs_rev(const uint8_t* buf, uint64_t n, uint64_t i);
uint32_t qz_text_short_ofs_cp(const uint8_t* buf, uint64_t ofs);
uint32_t qz_text_short_ofs_cp_rev(const uint8_t* buf, uint64_t ofs);
int64_t qz_text_short_index_cp(const uint8_t* buf, uint64_t n, uint64_t i);
int64_t qz_text_short_index_cp_rev(const uint8_t* buf, uint64_t n, uint64_t i);
/* 0 valid, 1 invalid, -k when the input ends k bytes short of a complete sequence. */
int32_t qz_text_short_is_valid_utf8(const uint8_t* buf, uint64_t n);
uint64_t qz_text_short_ascii_length(const uint8_t* buf, uint64_t n);
int32_t qz_text_short_is_ascii(const uint8_t* buf, uint64_t n);
/* A NUL-terminated literal in modified UTF-8 (NUL as C0 80): its byte length when it needs
 * no translation, else minus the length after translation. A 0 byte inside a sequence ends
 * the literal there, so the walk never passes the terminator. */
int64_t qz_text_short_mutf8_strlen(const uint8_t* s);
/* Writes the translation (C0 80 to 0, surrogate sequences to EF BF BD), no terminator. */
void qz_text_short_mutf8_trans(const uint8_t* src, uint8_t* dst);

/* The forms the dispatching kernels choose between, exposed so that each can be tested where
 * the processor has it. */
uint64_t qz_text_short_length_scalar(const uint8_t* buf, uint64_t n);
uint64_t qz_text_short_length_avx2(const uint8_t* buf, uint64_t n);
int32_t qz_text_short_is_valid_utf8_scalar(const uint8_t* buf, uint64_t n);
int32_t qz_text_short_is_valid_utf8_avx2(const uint8_t* buf, uint64_t n);
/* 1 when the AVX2 forms run on this processor. */
int qz_text_short_have_avx2(void);

#ifdef __cplusplus
}
#endif
#endif
