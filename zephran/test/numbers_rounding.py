#!/usr/bin/env python3
# Writes numbers_rounding.inc: decimal inputs beside halfway points of binary64 and binary32,
# subnormals and double-rounding traps, each with its nearest binary64 and binary32 (ties to
# even, gradual underflow, infinity past the largest finite value), computed with mpmath at
# 3000 bits, which holds every input here exactly or far closer than any rounding boundary.
import struct
from fractions import Fraction
import mpmath

mpmath.mp.prec = 3000

def nearest_bits(s, mant_bits, exp_bits):
    x = mpmath.mpf(s)
    neg = x < 0
    if neg:
        x = -x
    bias = (1 << (exp_bits - 1)) - 1
    emin = 1 - bias
    sign = (1 << (mant_bits + exp_bits)) if neg else 0
    if x == 0:
        return sign
    m, e = mpmath.frexp(x)           # x = m * 2^e, 0.5 <= m < 1
    e -= 1                           # x = (2m) * 2^e, 1 <= 2m < 2
    q = max(e, emin) - mant_bits     # the unit of the last place
    man, ex = mpmath.mpf(x).man_exp  # exact: x = man * 2^ex
    exact = Fraction(man) * (Fraction(2) ** ex)
    scaled = exact / (Fraction(2) ** q)
    n = scaled.numerator // scaled.denominator
    rem = scaled - n
    if rem > Fraction(1, 2) or (rem == Fraction(1, 2) and n % 2 == 1):
        n += 1
    if n >= (1 << (mant_bits + 1)):
        n >>= 1
        q += 1
    biased = q + mant_bits + bias
    if n < (1 << mant_bits):        # subnormal
        biased = 0
    if biased >= (1 << exp_bits) - 1:
        return sign | (((1 << exp_bits) - 1) << mant_bits)
    return sign | (biased << mant_bits) | (n & ((1 << mant_bits) - 1))

def dec(f):
    # The exact decimal expansion of a dyadic fraction.
    f = Fraction(f)
    k = 0
    while (f * 10 ** k).denominator != 1:
        k += 1
    n = f * 10 ** k
    s = str(abs(n.numerator)).rjust(k + 1, '0')
    out = s[:-k] + '.' + s[-k:] if k else s
    return ('-' if f < 0 else '') + out

def from_bits64(b):
    return Fraction(struct.unpack('<d', struct.pack('<Q', b))[0])

def from_bits32(b):
    return Fraction(struct.unpack('<f', struct.pack('<I', b))[0])

inputs = []
# Halfway points of binary64: ties to even, and one unit of a far digit either side.
for b in [0x3FF0000000000000, 0x3FF0000000000001, 0x4340000000000000, 0x0010000000000000, 0x000FFFFFFFFFFFFF,
          0x0000000000000001, 0x7FEFFFFFFFFFFFFE, 0x3FB999999999999A, 0x44B52D02C7E14AF6]:
    lo, hi = from_bits64(b), from_bits64(b + 1)
    m = (lo + hi) / 2
    inputs += [dec(m), dec(m + Fraction(1, 10 ** 400)), dec(m - Fraction(1, 10 ** 400))]
inputs.append(dec((from_bits64(0x7FEFFFFFFFFFFFFF) + from_bits64(0x7FEFFFFFFFFFFFFF) + (from_bits64(0x7FEFFFFFFFFFFFFF) - from_bits64(0x7FEFFFFFFFFFFFFE))) / 2))
# Halfway points of binary32, and the traps of rounding through a double first.
for b in [0x3F800000, 0x3F800001, 0x4B800000, 0x00800000, 0x00000001, 0x7F7FFFFE, 0x3DCCCCCD]:
    lo, hi = from_bits32(b), from_bits32(b + 1)
    m = (lo + hi) / 2
    inputs += [dec(m), dec(m + Fraction(1, 10 ** 120)), dec(m - Fraction(1, 10 ** 120)),
               dec(m + m / Fraction(2 ** 60)), dec(m - m / Fraction(2 ** 60))]
inputs += [
    "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
    "2.2250738585072012e-308", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
    "9007199254740993", "9007199254740995", "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203126", "123456789012345678901234567890",
    "0.1", "0.2", "0.3", "1e23", "8.589973e9", "1.1754943508222875e-38", "1.4012984643248171e-45",
    "7.0064923216240854e-46", "7.0064923216240855e-46", "3.4028235677973366e38", "3.4028235677973367e38",
    "1.00000005960464477550", "1.0000000596046447755", "-0.000123e-300", "4.35679716e-321",
    "6.6e-1", "2.2e-308", "1e-320", "5e-324", "3e-324", "2e-324",
]

with open('numbers_rounding.inc', 'w') as f:
    f.write('// Written by numbers_rounding.py.\n')
    for s in inputs:
        f.write('{"%s", 0x%016XULL, 0x%08XU},\n' % (s, nearest_bits(s, 52, 11), nearest_bits(s, 23, 8)))
