#include "gmp_wrappers.h"

#include <gmp.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

_Static_assert(sizeof(mp_limb_t) == 8 && GMP_NUMB_BITS == 64, "64-bit limbs without nails");
_Static_assert(sizeof(mp_size_t) == 8, "64-bit mpn sizes");

/* Checks stay on whatever NDEBUG says: a violated one means memory is about to be misused. */
static void check_failed(const char *cond, int line, const char *func)
{
    fprintf(stderr, "cbits/gmp_wrappers.c:%d: %s: Assertion `%s' failed.\n", line, func, cond);
    fflush(stderr);
    abort();
}
#define CHECK(c)                                                                              \
    do {                                                                                      \
        if (!(c)) check_failed(#c, __LINE__, __func__);                                       \
    } while (0)

#define mp_size_abs(x) ((x) < 0 ? -(x) : (x))
#define SIZEOF_QZWORD 8
#define mp_limb_zero_p(p, n) ((n) == 0 || ((n) == 1 && (p)[0] == 0))

/* Read-only view of caller limbs: allocation 0, size = the signed count, zero as size 0.
 * GMP's size field is an int; a count beyond it is refused rather than narrowed. */
static mpz_srcptr view_at(mpz_ptr z, const uint64_t *p, int64_t n, const char *func, int line)
{
    if (!(n >= -(int64_t)INT_MAX && n <= (int64_t)INT_MAX))
        check_failed("abs(size) <= INT_MAX", line, func);
    if ((n == 1 || n == -1) && p[0] == 0) n = 0;
    z->_mp_alloc = 0;
    z->_mp_size = (int)n;
    z->_mp_d = (mp_limb_t *)p;
    return z;
}
#define VIEW(z, p, n) view_at((z), (p), (n), __func__, __LINE__)

/* ------------------------------------------------------------------------------------- */
/* Shifts */

uint64_t integer_gmp_mpn_rshift(uint64_t *rp, const uint64_t *sp, int64_t sn, uint64_t count)
{
    const uint64_t k = count / 64;
    const unsigned s = (unsigned)(count % 64);
    const int64_t rn = sn - (int64_t)k;
    if (s != 0)
        mpn_rshift(rp, sp + k, rn, s);
    else
        memmove(rp, sp + k, (size_t)rn * 8);
    return rp[rn - 1];
}

uint64_t integer_gmp_mpn_rshift_2c(uint64_t *rp, const uint64_t *sp, int64_t sn, uint64_t count)
{
    const uint64_t k = count / 64;
    const unsigned s = (unsigned)(count % 64);
    int64_t rn = sn - (int64_t)k;
    int nz = 0;
    if (s != 0) {
        nz = mpn_rshift(rp, sp + k, rn, s) != 0;
    } else {
        rp[rn] = 0;
        memmove(rp, sp + k, (size_t)rn * 8);
        rn++;
    }
    for (uint64_t i = 0; !nz && i < k; i++) nz = sp[i] != 0;
    if (nz && mpn_add_1(rp, rp, rn, 1) != 0) abort();
    return rp[rn - 1];
}

uint64_t integer_gmp_mpn_lshift(uint64_t *rp, const uint64_t *sp, int64_t sn, uint64_t count)
{
    const uint64_t k = count / 64;
    const unsigned s = (unsigned)(count % 64);
    if (k > 0) memset(rp, 0, (size_t)k * 8);
    if (s != 0) {
        const mp_limb_t c = mpn_lshift(rp + k, sp, sn, s);
        rp[k + (uint64_t)sn] = c;
        return c;
    }
    memmove(rp + k, sp, (size_t)sn * 8);
    return rp[k + (uint64_t)sn - 1];
}

/* ------------------------------------------------------------------------------------- */
/* Conversion to double */

double integer_gmp_mpn_get_d(const uint64_t *sp, int64_t sn, int64_t exponent)
{
    if (sn == 0 || ((sn == 1 || sn == -1) && sp[0] == 0)) return 0.0;
    /* The conversion truncates to 53 bits, which the top two limbs always hold, so only they
     * are viewed; the limbs below add to the binary exponent. No count is narrowed. */
    const uint64_t n = sn < 0 ? (uint64_t)0 - (uint64_t)sn : (uint64_t)sn;
    const int64_t top = n < 2 ? (int64_t)n : 2;
    const uint64_t below = n - (uint64_t)top;
    mpz_t v;
    VIEW(v, sp + below, sn < 0 ? -top : top);
    if (exponent == 0 && below == 0) return mpz_get_d(v);
    long e;
    const double d = mpz_get_d_2exp(&e, v);
    /* |d| is in [0.5, 1): beyond +-4096 the result is already infinity or zero, so the
     * clamped exponent gives the exact answer where a narrowed one could wrap. */
    int64_t total;
    int64_t extra = below > (uint64_t)(INT64_MAX / 64) ? INT64_MAX : (int64_t)(below * 64);
    if (__builtin_add_overflow((int64_t)e, extra, &total)) total = INT64_MAX;
    if (__builtin_add_overflow(total, exponent, &total))
        total = exponent < 0 ? INT64_MIN : INT64_MAX;
    if (total > 4096) total = 4096;
    if (total < -4096) total = -4096;
    return ldexp(d, (int)total);
}

/* ------------------------------------------------------------------------------------- */
/* Greatest common divisors */

uint64_t integer_gmp_gcd_word(uint64_t x, uint64_t y)
{
    if (x == 0) return y;
    if (y == 0) return x;
    return mpn_gcd_1(&x, 1, y);
}

uint64_t integer_gmp_mpn_gcd_1(const uint64_t *xp, int64_t xn, uint64_t y)
{
    CHECK(xn > 0);
    if (xn == 1) return integer_gmp_gcd_word(xp[0], y);
    CHECK(xn == 1 || y != 0);
    return mpn_gcd_1(xp, xn, y);
}

int64_t integer_gmp_mpn_gcd(uint64_t *rp, const uint64_t *xp, int64_t xn, const uint64_t *yp,
                            int64_t yn)
{
    const uint64_t *y0 = yp;
    CHECK(xn >= yn);
    CHECK(yn > 0);
    CHECK(xn == yn || yn > 1 || y0[0] != 0);
    if (yn == 1) {
        if (y0[0]) {
            rp[0] = integer_gmp_mpn_gcd_1(xp, xn, y0[0]);
            return 1;
        }
        CHECK(xn==yn);
        rp[0] = xp[0];
        return 1;
    }
    mpz_t x, y, r;
    VIEW(x, xp, xn);
    VIEW(y, yp, yn);
    mpz_init(r);
    mpz_gcd(r, x, y);
    const int64_t rn = r->_mp_size;
    CHECK(rn > 0);
    CHECK(rn <= xn);
    memcpy(rp, r->_mp_d, (size_t)rn * 8);
    mpz_clear(r);
    return rn;
}

void integer_gmp_gcdext(uint64_t *s0, int32_t *sn_cell, uint64_t *t0, int32_t *tn_cell,
                        uint64_t *g0, int32_t *gn, const uint64_t *xp, int64_t xn,
                        const uint64_t *yp, int64_t yn)
{
    mpz_t x, y, g, s, t;
    VIEW(x, xp, xn);
    VIEW(y, yp, yn);
    const int64_t gn0 = mp_size_abs(xn) < mp_size_abs(yn) ? mp_size_abs(xn) : mp_size_abs(yn);
    mpz_init(g);
    mpz_init(s);
    mpz_init(t);
    mpz_gcdext(g, s, t, x, y);

    *gn = g->_mp_size;
    CHECK(0 <= *gn && *gn <= gn0);
    memcpy(g0, g->_mp_d, (size_t)*gn * 8);
    mpz_clear(g);

    *sn_cell = s->_mp_size;
    const int64_t sn = mp_size_abs((int64_t)s->_mp_size);
    CHECK(sn <= mp_size_abs(yn));
    memcpy(s0, s->_mp_d, (size_t)sn * 8);
    mpz_clear(s);

    *tn_cell = t->_mp_size;
    const int64_t tn = mp_size_abs((int64_t)t->_mp_size);
    CHECK(tn <= mp_size_abs(xn));
    memcpy(t0, t->_mp_d, (size_t)tn * 8);
    mpz_clear(t);
}

int64_t integer_gmp_invert(uint64_t *rp, const uint64_t *xp, int64_t xn, const uint64_t *mp,
                           int64_t mn)
{
    mn = mp_size_abs(mn); /* the modulus counts by magnitude */
    if (mp_limb_zero_p(xp, xn) || mp_limb_zero_p(mp, mn) || (mn == 1 && mp[0] == 1))
        return 0;
    mpz_t x, m, r;
    VIEW(x, xp, xn);
    VIEW(m, mp, mn);
    mpz_init(r);
    if (!mpz_invert(r, x, m)) {
        mpz_clear(r);
        return 0;
    }
    const int64_t rn = r->_mp_size;
    CHECK(0 < rn && rn <= mn);
    memcpy(rp, r->_mp_d, (size_t)rn * 8);
    mpz_clear(r);
    return rn;
}

uint64_t integer_gmp_invert_word(uint64_t x0, uint64_t m0)
{
    if (m0 <= 1) return 0;
    if (x0 == 0) return 0;
    if (x0 == 1) return 1;
    mpz_t x, m, r;
    VIEW(x, &x0, 1);
    VIEW(m, &m0, 1);
    mpz_init(r);
    uint64_t res = 0;
    if (mpz_invert(r, x, m)) {
        const int rn = r->_mp_size;
        CHECK(rn == 0 || rn == 1);
        res = rn == 1 ? r->_mp_d[0] : 0;
    }
    mpz_clear(r);
    return res;
}

/* ------------------------------------------------------------------------------------- */
/* Division keeping only the quotient or only the remainder */

#define SCRATCH_STACK_LIMBS 128

/* Scratch for n limbs: the caller's stack buffer when it fits, else the heap (checked). */
static mp_limb_t *scratch_alloc(mp_limb_t *stack, uint64_t n, const char *func, int line)
{
    if (n <= SCRATCH_STACK_LIMBS) return stack;
    if (n > SIZE_MAX / 8) check_failed("n <= SIZE_MAX / 8", line, func);
    mp_limb_t *p = malloc((size_t)n * 8);
    if (!p) check_failed("scratch != NULL", line, func);
    return p;
}

/* The documented limb functions always form the remainder; GMP's integer layer reaches its
 * quotient-only division, which at thirty to a hundred limbs takes a third less time.
 * The quotient is the output integer's own limbs: GMP reallocates an output only when its
 * allocation is short of the result, and the caller's nn - dn + 1 limbs never are, so it
 * writes them in place. Limbs above the normalised quotient are zeroed, so all of them are
 * defined as with the remainder-forming division, which still serves a dividend too long for
 * an integer view. The normalised length is returned, which spares callers the trim. */
int64_t integer_gmp_mpn_tdiv_q(uint64_t *qp, const uint64_t *np, int64_t nn, const uint64_t *dp,
                               int64_t dn)
{
    CHECK(nn>=dn);
    if (nn > (int64_t)INT_MAX) {
        mp_limb_t stack[SCRATCH_STACK_LIMBS];
        mp_limb_t *rp = scratch_alloc(stack, (uint64_t)dn, __func__, __LINE__);
        mpn_tdiv_qr(qp, rp, 0, np, nn, dp, dn);
        if (rp != stack) free(rp);
        int64_t k = nn - dn + 1;
        while (k > 0 && qp[k - 1] == 0) --k;
        return k;
    }
    mpz_t n, d, q;
    VIEW(n, np, nn);
    VIEW(d, dp, dn);
    const int64_t qn = nn - dn + 1;
    q->_mp_alloc = (int)qn;
    q->_mp_size = 0;
    q->_mp_d = qp;
    mpz_tdiv_q(q, n, d);
    CHECK(q->_mp_d == qp);
    const int64_t got = mp_size_abs(q->_mp_size);
    CHECK(got <= qn);
    /* A normalised dividend leaves at most the top limb unused: store it rather than
     * call memset, which costs more than the store on the short divisions. */
    if (got < qn) {
        qp[got] = 0;
        if (qn - got > 1) memset(qp + got + 1, 0, (size_t)(qn - got - 1) * 8);
    }
    return got;
}

void integer_gmp_mpn_tdiv_r(uint64_t *rp, const uint64_t *np, int64_t nn, const uint64_t *dp,
                            int64_t dn)
{
    CHECK(nn>=dn);
    mp_limb_t stack[SCRATCH_STACK_LIMBS];
    mp_limb_t *qp = scratch_alloc(stack, (uint64_t)(nn - dn + 1), __func__, __LINE__);
    mpn_tdiv_qr(qp, rp, 0, np, nn, dp, dn);
    if (qp != stack) free(qp);
}

/* ------------------------------------------------------------------------------------- */
/* Modular powers */

int64_t integer_gmp_powm(uint64_t *rp, const uint64_t *bp, int64_t bn, const uint64_t *ep,
                         int64_t en, const uint64_t *mp, int64_t mn)
{
    mn = mp_size_abs(mn); /* the modulus counts by magnitude */
    CHECK(!mp_limb_zero_p(mp,mn));
    if (mn == 1 && mp[0] == 1) return 0;
    if (mp_limb_zero_p(ep, en)) {
        rp[0] = 1;
        return 1;
    }
    mpz_t b, e, m, r;
    VIEW(b, bp, bn);
    VIEW(e, ep, en);
    VIEW(m, mp, mn);
    mpz_init(r);
    mpz_powm(r, b, e, m);
    const int64_t rn = r->_mp_size;
    if (rn != 0) {
        CHECK(0 < rn && rn <= mn);
        memcpy(rp, r->_mp_d, (size_t)rn * 8);
    }
    mpz_clear(r);
    return rn;
}

int64_t integer_gmp_powm_sec(uint64_t *rp, const uint64_t *bp, int64_t bn, const uint64_t *ep,
                             int64_t en, const uint64_t *mp, int64_t mn)
{
    mn = mp_size_abs(mn); /* the modulus counts by magnitude */
    CHECK(!mp_limb_zero_p(mp,mn));
    CHECK(mp[0] & 1);
    if (mn == 1 && mp[0] == 1) return 0;
    if (mp_limb_zero_p(ep, en)) {
        rp[0] = 1;
        return 1;
    }
    CHECK(en > 0);
    mpz_t b, e, m, r;
    VIEW(b, bp, bn);
    VIEW(e, ep, en);
    VIEW(m, mp, mn);
    mpz_init(r);
    mpz_powm_sec(r, b, e, m);
    const int64_t rn = r->_mp_size;
    if (rn != 0) {
        CHECK(0 < rn && rn <= mn);
        memcpy(rp, r->_mp_d, (size_t)rn * 8);
    }
    mpz_clear(r);
    return rn;
}

uint64_t integer_gmp_powm1(const uint64_t *bp, int64_t bn, const uint64_t *ep, int64_t en,
                           uint64_t m0)
{
    CHECK(m0);
    if (m0 == 1) return 0;
    if (mp_limb_zero_p(ep, en)) return 1;
    mpz_t b, e, m, r;
    VIEW(b, bp, bn);
    VIEW(e, ep, en);
    VIEW(m, &m0, 1);
    mpz_init(r);
    mpz_powm(r, b, e, m);
    CHECK(r[0]._mp_size == 0 || r[0]._mp_size == 1);
    const uint64_t res = r[0]._mp_size == 0 ? 0 : r[0]._mp_d[0];
    mpz_clear(r);
    return res;
}

uint64_t integer_gmp_powm_word(uint64_t b0, uint64_t e0, uint64_t m0)
{
    return integer_gmp_powm1(&b0, b0 != 0 ? 1 : 0, &e0, e0 != 0 ? 1 : 0, m0);
}

/* ------------------------------------------------------------------------------------- */
/* Limb-wise logic */

void integer_gmp_mpn_and_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n)
{
    mpn_and_n(rp, s1, s2, n);
}
void integer_gmp_mpn_andn_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n)
{
    mpn_andn_n(rp, s1, s2, n);
}
void integer_gmp_mpn_ior_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n)
{
    mpn_ior_n(rp, s1, s2, n);
}
void integer_gmp_mpn_xor_n(uint64_t *rp, const uint64_t *s1, const uint64_t *s2, int64_t n)
{
    mpn_xor_n(rp, s1, s2, n);
}

/* ------------------------------------------------------------------------------------- */
/* Digits, bytes and primes */

uint64_t integer_gmp_mpn_sizeinbase(const uint64_t *sp, int64_t sn, uint64_t base)
{
    CHECK(2 <= base && base <= 256);
    if (mp_limb_zero_p(sp, sn)) return 1;
    mpz_t v;
    VIEW(v, sp, sn);
    return mpz_sizeinbase(v, (int)base);
}

uint64_t integer_gmp_mpn_sizeinbase1(uint64_t w, uint64_t base)
{
    return w == 0 ? 1 : integer_gmp_mpn_sizeinbase(&w, 1, base);
}

uint64_t integer_gmp_mpn_export(const uint64_t *sp, int64_t sn, void *dst, uint64_t off,
                                int64_t msbf)
{
    CHECK(msbf == 0 || msbf == 1);
    if (mp_limb_zero_p(sp, sn)) return 0;
    mpz_t v;
    VIEW(v, sp, sn);
    size_t count = 0;
    mpz_export((char *)dst + off, &count, msbf == 1 ? 1 : -1, 1, 0, 0, v);
    return count;
}

uint64_t integer_gmp_mpn_export1(uint64_t w, void *dst, uint64_t off, int64_t msbf)
{
    return integer_gmp_mpn_export(&w, 1, dst, off, msbf);
}

uint64_t integer_gmp_mpn_import1(const void *src, uint64_t off, uint64_t srclen, int64_t msbf)
{
    CHECK(msbf == 0 || msbf == 1);
    CHECK(srclen <= SIZEOF_QZWORD);
    const unsigned char *p = (const unsigned char *)src + off;
    uint64_t w = 0;
    if (msbf)
        for (uint64_t i = 0; i < srclen; i++) w = (w << 8) | p[i];
    else
        for (uint64_t i = 0; i < srclen; i++) w |= (uint64_t)p[i] << (8 * i);
    return w;
}

void integer_gmp_mpn_import(uint64_t *rp, const void *src, uint64_t off, uint64_t len,
                            int64_t msbf)
{
    CHECK(msbf == 0 || msbf == 1);
    const unsigned char *p = (const unsigned char *)src + off;
    const uint64_t full = len / 8, extra = len % 8;
    if (msbf) {
        if (extra > 0) {
            rp[full] = integer_gmp_mpn_import1(p, 0, extra, 1);
            p += extra;
        }
        for (uint64_t i = full; i > 0; i--, p += 8) rp[i - 1] = integer_gmp_mpn_import1(p, 0, 8, 1);
    } else {
        for (uint64_t i = 0; i < full; i++, p += 8) rp[i] = integer_gmp_mpn_import1(p, 0, 8, 0);
        if (extra > 0) rp[full] = integer_gmp_mpn_import1(p, 0, extra, 0);
    }
}

uint64_t integer_gmp_scan_nzbyte(const void *src, uint64_t off, uint64_t len)
{
    const unsigned char *p = (const unsigned char *)src;
    for (uint64_t i = off; i < off + len; i++)
        if (p[i]) return i;
    return off + len;
}

uint64_t integer_gmp_rscan_nzbyte(const void *src, uint64_t off, uint64_t len)
{
    const unsigned char *p = (const unsigned char *)src + off;
    for (uint64_t n = len; n > 0; n--)
        if (p[n - 1]) return n;
    return 0;
}

int integer_gmp_test_prime(const uint64_t *sp, int64_t sn, int64_t reps)
{
    if (mp_limb_zero_p(sp, sn)) return 0;
    mpz_t v;
    VIEW(v, sp, sn);
    /* More rounds never weaken the verdict, so an out-of-range count is clamped. */
    const int r = reps > INT_MAX ? INT_MAX : reps < 0 ? 0 : (int)reps;
    return mpz_probab_prime_p(v, r);
}

int integer_gmp_test_prime1(uint64_t w, int64_t reps)
{
    return w == 0 ? 0 : integer_gmp_test_prime(&w, 1, reps);
}

uint64_t integer_gmp_next_prime(uint64_t *rp, const uint64_t *sp, int64_t sn)
{
    CHECK(sn>=0);
    if (sn == 0) return 2;
    if (sn == 1 && sp[0] <= 1) {
        rp[0] = 2;
        return 0;
    }
    mpz_t v, r;
    VIEW(v, sp, sn);
    mpz_init(r);
    mpz_nextprime(r, v);
    const int64_t rn = r->_mp_size;
    CHECK(rn == sn || rn == sn+1);
    memcpy(rp, r->_mp_d, (size_t)sn * 8);
    const uint64_t top = rn == sn + 1 ? r->_mp_d[sn] : 0;
    mpz_clear(r);
    return top;
}

uint64_t integer_gmp_next_prime1(uint64_t w)
{
    if (w <= 1) return 2;
    mpz_t v, rop;
    VIEW(v, &w, 1);
    mpz_init(rop);
    mpz_nextprime(rop, v);
    CHECK(rop[0]._mp_size > 0);
    /* Above the largest prime below 2^64 the next prime needs a second limb, which a
       one-word result cannot carry: the low limb is what the caller gets. */
    const uint64_t lo = rop[0]._mp_d[0];
    mpz_clear(rop);
    return lo;
}
