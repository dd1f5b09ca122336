/*
 * Holds the non-template bodies behind the numeric instance tables: checked Integer division, the
 * Rational reciprocal, and the conversions between floating values, mantissa and exponent pairs,
 * and ratios. Integer division tests the divisor before calling the big-number routine. Conversion
 * to Rational goes through decodeFloat, then turns the power of two into a shift of the numerator
 * or the denominator.
 */
#include "qz/Num.hpp"

#include "qz/Exception.hpp"

#include <bit>

namespace qz {

namespace I = Orvik::Num::Integer;
using NumDetail::Integer;
using NumDetail::Rational;

void negativeExponentError() { errorWithoutStackTrace("Negative exponent"); }

namespace NumDetail {
// These wrappers let the templates in Num.hpp raise the errors without that header including
// qz/Exception.hpp.
void divZeroError() { throwDivZero(); }
void overflowError() { throwOverflow(); }
} // namespace NumDetail

namespace {
void checkDivisor(const Integer& b) {
    if (I::integerIsZero(b)) throwDivZero();
}
} // namespace

Integer IntegralInstance<Integer>::quot(const Integer& a, const Integer& b) {
    checkDivisor(b);
    return I::integerQuot(a, b);
}
Integer IntegralInstance<Integer>::rem(const Integer& a, const Integer& b) {
    checkDivisor(b);
    return I::integerRem(a, b);
}
Integer IntegralInstance<Integer>::div(const Integer& a, const Integer& b) {
    checkDivisor(b);
    return I::integerDiv(a, b);
}
Integer IntegralInstance<Integer>::mod(const Integer& a, const Integer& b) {
    checkDivisor(b);
    return I::integerMod(a, b);
}
std::pair<Integer, Integer> IntegralInstance<Integer>::quotRem(const Integer& a, const Integer& b) {
    checkDivisor(b);
    return I::integerQuotRem(a, b);
}
std::pair<Integer, Integer> IntegralInstance<Integer>::divMod(const Integer& a, const Integer& b) {
    checkDivisor(b);
    return I::integerDivMod(a, b);
}

Rational FractionalInstance<Rational>::recip(const Rational& a) {
    // Swapping the parts makes a zero numerator the new denominator, which is how the reciprocal
    // of 0 reaches makeRatio's own check.
    return Lomen::Real::makeRatio(a.denominator(), a.numerator());
}

namespace NumDetail {

std::pair<Integer, Int> decodeFloat(Double a) { return I::integerDecodeDouble(a); }
std::pair<Integer, Int> decodeFloat(Float a) {
    Word32 bits = std::bit_cast<Word32>(a);
    bool negative = (bits >> 31) != 0;
    Int expField = static_cast<Int>((bits >> 23) & 0xFF);
    Int frac = static_cast<Int>(bits & 0x7FFFFF);
    // Covers both zeros, so the sign of -0.0 is dropped. It must come before the subnormal branch,
    // whose shift relies on a set bit in frac.
    if (expField == 0 && frac == 0) return {Integer::IS(0), 0};
    Int m, e;
    if (expField == 0) {
        // Subnormal: shift the fraction up to a full 24-bit mantissa.
        int shift = std::countl_zero(static_cast<Word32>(frac)) - 8;
        // For the smallest subnormal frac is 1 and shift is 31 - 8 = 23, giving m = 2^23 and e =
        // -172, still 2^-149 in value.
        m = frac << shift;
        e = -149 - shift;
    } else {
        // Restores the implicit leading bit: 1.0 has expField 127, so m = 2^23 and e = -23. An
        // all-ones exponent field is not singled out; infinity gives 2^23 * 2^105.
        m = frac | (Int(1) << 23);
        e = expField - 150;
    }
    return {Integer::IS(negative ? -m : m), e};
}
// The unnamed last parameter only selects the overload, as the return type alone cannot.
Double encodeFloat(const Integer& m, Int e, Double) { return I::integerEncodeDouble(m, e); }
Float encodeFloat(const Integer& m, Int e, Float) { return I::integerEncodeFloat(m, e); }

namespace {
template <class T>
Rational toRationalOf(T a) {
    auto [m, e] = decodeFloat(a);
    // Splitting on the sign keeps the shift count non-negative before its cast to Word. For 0.5f,
    // m = 2^23 and e = -24, so the other branch passes 2^23 over 2^24 to makeRatio.
    if (e >= 0) return Rational(I::integerShiftL(m, static_cast<Word>(e)));
    return Lomen::Real::makeRatio(m, I::integerShiftL(Integer::IS(1), static_cast<Word>(-e)));
}
} // namespace
Rational toRational(Double a) { return toRationalOf(a); }
Rational toRational(Float a) { return toRationalOf(a); }

} // namespace NumDetail

} // namespace qz
