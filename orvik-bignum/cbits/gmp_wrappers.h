/* C layer of the big numbers over GMP.
 *
 * Limb arrays are pointers to 64-bit limbs, least significant first. A signed size's
 * magnitude is the limb count and its sign the number's sign (the limbs always hold the
 * magnitude). Every count, index and shift is a full 64-bit value. Operands are read in
 * place through read-only GMP integer views; GMP's own size field is 32 bits wide, so an
 * operand too long for it stops the process with a diagnostic instead of being truncated.
 *
 * Precondition and result checks stay on in every build: a failed check writes
 * "cbits/gmp_wrappers.c:LINE: FUNCTION: Assertion `CONDITION' failed." to standard error
 * and aborts the process.
 */
#ifndef QZ_ORVIK_GMP_WRAPPERS_H
#define QZ_ORVIK_GMP_WRAPPERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shifts; k = count / 64, s = count % 64. */
uint64_t integer_gmp_mpn_rshift(uint64_t *rp, const uint64_t *sp, int64_t sn, uint64_t count);
uint64_t integer_gmp_mpn_rshift_2c(uint64_t *rp, const uint64_t *sp, int64_t sn, uint64_t count);
uint64_t integer_gmp_mpn_lshift(uint64_t *rp, const uint64_t *sp, int64_t sn, uint64_t count);

/* sp * 2^exponent as a double, the value truncated to 53 bits. */
double integer_gmp_mpn_get_d(const uint64_t *sp, int64_t sn, int64_t exponent);

/* Greatest common divisors. */
uint64_t integer_gmp_gcd_word(uint64_t x, uint64_t y);
uint64_t integer_gmp_mpn_gcd_1(const uint64_t *xp, int64_t xn, uint64_t y);
int64_t integer_gmp_mpn_gcd(uint64_t *rp, const uint64_t *xp, int64_t xn, const uint64_t *yp,
                            int64_t yn);
/* Extended gcd: g = x * s + y * t; the three size cells receive the signed sizes. */
void integer_gmp_gcdext(uint64_t *s0, int32_t *sn, uint64_t *t0, int32_t *tn, uint64_t *g0,
                        int32_t *gn, const uint64_t *xp, int64_t xn, const uint64_t *yp,
                        int64_t yn);
/* Inverse of x modulo m into rp; its limb count, or 0 when there is none. */
int64_t integer_gmp_invert(uint64_t *rp, const uint64_t *xp, int64_t xn, const uint64_t *mp,
                           int64_t mn);
uint64_t integer_gmp_invert_word(uint64_t x0, uint64_t m0);

/* Truncating division keeping only the quotient or only the remainder; the quotient's
 * nn - dn + 1 limbs are all written, those above its normalised length (the result) zero. */
int64_t integer_gmp_mpn_tdiv_q(uint64_t *qp, const uint64_t *np, int64_t nn, const uint64_t *dp,
                               int64_t dn);
void integer_gmp_mpn_tdiv_r(uint64_t *rp, const uint64_t *np, int64_t nn, const uint64_t *dp,
                            int64_t dn);

/* Modular powers; the limb forms return the result's limb count. */
int64_t integer_gmp_powm(uint64_t *rp, const uint64_t *bp, int64_t bn, const uint64_t *ep,
                         int64_t en, const uint64_t *mp, int64_t mn);
int64_t integer_gmp_powm_sec(uint64_t *rp, const uint64_t *bp, int64_t bn, const uint64_t *ep,
                             int64_t en, const uint64_t *mp, int64_t mn);
uint64_t integer_gmp_powm1(const uint64_t *bp, int64_t bn, const uint64_t *ep, int64_t en,
                           uint64_t m0);
uint64_t integer_gmp_powm_word(uint64_t b0, uint64_t e0, uint64_t m0);

/* Limb-wise logic over n limbs. */
void integer_gmp_mpn_and_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n);
void integer_gmp_mpn_andn_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n);
void integer_gmp_mpn_ior_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n);
void integer_gmp_mpn_xor_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n);

/* Digits, bytes and primes. */
uint64_t integer_gmp_mpn_sizeinbase(const uint64_t *sp, int64_t sn, uint64_t base);
uint64_t integer_gmp_mpn_sizeinbase1(uint64_t w, uint64_t base);
uint64_t integer_gmp_mpn_export(const uint64_t *sp, int64_t sn, void *dst, uint64_t off,
                                int64_t msbf);
uint64_t integer_gmp_mpn_export1(uint64_t w, void *dst, uint64_t off, int64_t msbf);
uint64_t integer_gmp_mpn_import1(const void *src, uint64_t off, uint64_t len, int64_t msbf);
void integer_gmp_mpn_import(uint64_t *rp, const void *src, uint64_t off, uint64_t len,
                            int64_t msbf);
uint64_t integer_gmp_scan_nzbyte(const void *src, uint64_t off, uint64_t len);
uint64_t integer_gmp_rscan_nzbyte(const void *src, uint64_t off, uint64_t len);
int integer_gmp_test_prime(const uint64_t *sp, int64_t sn, int64_t reps);
int integer_gmp_test_prime1(uint64_t w, int64_t reps);
/* Next prime above sp (sn limbs) into rp[0 .. sn-1]; returns the limb above those. */
uint64_t integer_gmp_next_prime(uint64_t *rp, const uint64_t *sp, int64_t sn);
/* Next prime above w (2 for w <= 1); only its low limb when it does not fit a word. */
uint64_t integer_gmp_next_prime1(uint64_t w);

#ifdef __cplusplus
}
#endif

#endif
