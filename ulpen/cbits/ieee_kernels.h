/* The bit-level kernels of IEEE 754 doubles and floats, as inline functions: the exported
 * kernels (ieee.c) and the C++ class methods are both these, so the methods inline them.
 * Values are read and written as their bit patterns (memcpy, which compiles to a move). */
#ifndef QZ_ULPEN_IEEE_KERNELS_H
#define QZ_ULPEN_IEEE_KERNELS_H

#include <stdint.h>
#include <string.h>

static inline uint64_t ulpen_bits(double x) { uint64_t u; memcpy(&u, &x, sizeof u); return u; }
static inline double ulpen_double(uint64_t u) { double x; memcpy(&x, &u, sizeof x); return x; }
static inline uint32_t ulpen_bitsf(float x) { uint32_t u; memcpy(&u, &x, sizeof u); return u; }
static inline float ulpen_float(uint32_t u) { float x; memcpy(&x, &u, sizeof x); return x; }

/* The sign is bit 63 and the exponent bits 62 to 52. An exponent of all ones marks an infinity or
   a NaN. */
#define ULPEN_SIGN UINT64_C(0x8000000000000000)
#define ULPEN_EXP UINT64_C(0x7ff0000000000000)
#define ULPEN_SIGNF UINT32_C(0x80000000)
#define ULPEN_EXPF UINT32_C(0x7f800000)

/* Leading significand bits on which x and y agree, 0 to 53. */
static inline int32_t ulpen_feqrel(double x, double y) {
    /* Also settles +0.0 against -0.0, and equal infinities, whose difference would be a NaN. */
    if (x == y) return 53;
    const uint64_t ux = ulpen_bits(x), uy = ulpen_bits(y), ud = ulpen_bits(x - y) & ~ULPEN_SIGN;
    /* Shifting by 48 leaves the exponent multiplied by 16, which gives the averaging below room
       for a half step. */
    const int32_t ex = (int32_t)((ux >> 48) & 0x7ff0), ey = (int32_t)((uy >> 48) & 0x7ff0);
    const int32_t ed = (int32_t)((ud >> 48) & 0x7ff0);
    /* Mean exponent less a half step, minus the difference's exponent, rounded down. For 1.0 and
       1.25 that is (16 * 1023 - 8 - 16 * 1021) >> 4 = 1, so 2 is returned. A NaN operand makes b
       negative and ends at 0. */
    const int32_t b = (((ex + ey - 0x10) >> 1) - ed) >> 4;
    if (ed == 0) {
        /* A subnormal difference has exponent field 0, so it is scaled up to make its size
           readable. For 2^-1022 and its upper neighbour, b is 0 and the scaled exponent 1, giving
           52. */
        const uint64_t scaled = ulpen_bits(ulpen_double(ud) * 4503599627370496.0); /* 2^52 */
        return b + 53 - (int32_t)((scaled >> 52) & 0x7ff);
    }
    if (b > 0) return b + 1;
    /* Separates 1.0 and 1.5, which share the leading bit (1), from 1.0 and 2.0, which have b = 0
       but different exponents (0). */
    if (b == 0 && ex == ey) return 1;
    return 0;
}
static inline int32_t ulpen_feqrelf(float x, float y) {
    if (x == y) return 24;
    const uint32_t ux = ulpen_bitsf(x), uy = ulpen_bitsf(y), ud = ulpen_bitsf(x - y) & ~ULPEN_SIGNF;
    /* The same method with the exponent multiplied by 128, so one exponent step is 0x80. */
    const int32_t ex = (int32_t)((ux >> 16) & 0x7f80), ey = (int32_t)((uy >> 16) & 0x7f80);
    const int32_t ed = (int32_t)((ud >> 16) & 0x7f80);
    const int32_t b = (((ex + ey - 0x80) >> 1) - ed) >> 7;
    if (ed == 0) {
        const uint32_t scaled = ulpen_bitsf(ulpen_float(ud) * 8388608.0f); /* 2^23 */
        return b + 24 - (int32_t)((scaled >> 23) & 0xff);
    }
    if (b > 0) return b + 1;
    if (b == 0 && ex == ey) return 1;
    return 0;
}

/* Unlike ==, this tells +0.0 from -0.0 and finds a NaN identical to one with the same bits. */
static inline int32_t ulpen_identical(double x, double y) { return ulpen_bits(x) == ulpen_bits(y); }
static inline int32_t ulpen_identicalf(float x, float y) { return ulpen_bitsf(x) == ulpen_bitsf(y); }

/* The next value upwards: -infinity steps to -maxFinite; +infinity and NaNs stay. */
static inline double ulpen_ieeesucc(double x) {
    const uint64_t u = ulpen_bits(x);
    if ((u & ULPEN_EXP) == ULPEN_EXP) return u == (ULPEN_SIGN | ULPEN_EXP) ? ulpen_double(UINT64_C(0xffefffffffffffff)) : x;
    /* Patterns of non-negative values ascend with the value, and a carry moves into the exponent:
       the largest finite value steps to +infinity. */
    if (!(u & ULPEN_SIGN)) return ulpen_double(u + 1);
    /* -0.0 needs its own case, since subtracting 1 from the lone sign bit would give a NaN
       pattern. It steps to the smallest subnormal. */
    if (u == ULPEN_SIGN) return ulpen_double(1);
    return ulpen_double(u - 1);
}
static inline float ulpen_ieeesuccf(float x) {
    const uint32_t u = ulpen_bitsf(x);
    if ((u & ULPEN_EXPF) == ULPEN_EXPF) return u == (ULPEN_SIGNF | ULPEN_EXPF) ? ulpen_float(UINT32_C(0xff7fffff)) : x;
    if (!(u & ULPEN_SIGNF)) return ulpen_float(u + 1);
    if (u == ULPEN_SIGNF) return ulpen_float(1);
    return ulpen_float(u - 1);
}
static inline double ulpen_ieeepred(double x) {
    /* Stepping down is negating, stepping up and negating back. The sign is flipped in the bits,
       so +0.0 arrives as -0.0 and yields the negative smallest subnormal. */
    return ulpen_double(ulpen_bits(ulpen_ieeesucc(ulpen_double(ulpen_bits(x) ^ ULPEN_SIGN))) ^ ULPEN_SIGN);
}
static inline float ulpen_ieeepredf(float x) {
    return ulpen_float(ulpen_bitsf(ulpen_ieeesuccf(ulpen_float(ulpen_bitsf(x) ^ ULPEN_SIGNF))) ^ ULPEN_SIGNF);
}

/* The midpoint in representation order of two values of one sign; the quiet NaN otherwise. */
static inline double ulpen_ieeemean(double x, double y) {
    if ((x >= 0 && y >= 0) || (x <= 0 && y <= 0)) {
        const uint64_t ux = ulpen_bits(x), uy = ulpen_bits(y);
        /* Without sign bits each pattern is below 2^63, so the sum cannot overflow. 1.0 and 4.0
           give 2.0, not 2.5, because the exponents are averaged. */
        return ulpen_double((ux & ULPEN_SIGN) | (((ux & ~ULPEN_SIGN) + (uy & ~ULPEN_SIGN)) >> 1));
    }
    return ulpen_double(UINT64_C(0x7ff8000000000000));
}
static inline float ulpen_ieeemeanf(float x, float y) {
    if ((x >= 0 && y >= 0) || (x <= 0 && y <= 0)) {
        const uint32_t ux = ulpen_bitsf(x), uy = ulpen_bitsf(y);
        return ulpen_float((ux & ULPEN_SIGNF) | (((ux & ~ULPEN_SIGNF) + (uy & ~ULPEN_SIGNF)) >> 1));
    }
    return ulpen_float(UINT32_C(0x7fc00000));
}

static inline double ulpen_mknan(uint64_t payload) {
    /* The quiet bit is set regardless, so payload 0 still makes a NaN; payload bits above the low
       51 are dropped. */
    return ulpen_double(UINT64_C(0x7ff8000000000000) | (payload & UINT64_C(0x0007ffffffffffff)));
}
static inline float ulpen_mknanf(uint32_t payload) { return ulpen_float(UINT32_C(0x7fc00000) | (payload & UINT32_C(0x003fffff))); }
/* Does not check for a NaN: an ordinary number returns its own low 51 bits. */
static inline uint64_t ulpen_getnan(double x) { return ulpen_bits(x) & UINT64_C(0x0007ffffffffffff); }
static inline uint32_t ulpen_getnanf(float x) { return ulpen_bitsf(x) & UINT32_C(0x003fffff); }

#endif
