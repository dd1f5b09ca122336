/*
 * Exact arithmetic on ratios, plus their rounding to floating point and their text form. Results
 * that may need reducing pass through makeRatio, which restores lowest terms and a positive
 * denominator; operations that cannot disturb these use unsafeRatio directly. Equality and
 * ordering rely on that form.
 */
#include "Lomen/Real.hpp"

#include "qz/Exception.hpp"

#include <cmath>

namespace qz::Lomen::Real {

namespace I = Orvik::Num::Integer;

// For 6 and -4 the gcd is 2, giving 3 and -2, and the sign then moves up: -3 % 2.
Rational makeRatio(const Integer& n, const Integer& d) {
    if (I::integerIsZero(d)) throw ArithException(ArithException::Kind::RatioZeroDenominator);
    Integer g = I::integerGcd(n, d);
    Integer nn = I::integerQuot(n, g), dd = I::integerQuot(d, g);
    if (I::integerIsNegative(dd)) {
        nn = I::integerNegate(nn);
        dd = I::integerNegate(dd);
    }
    return Rational::unsafeRatio(std::move(nn), std::move(dd));
}

std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    // Cross-multiplying keeps the order because both denominators are positive: 1/2 against 2/3
    // compares 3 with 4.
    return a.n_ * b.d_ <=> b.n_ * a.d_;
}

Rational operator+(const Rational& a, const Rational& b) {
    return makeRatio(a.numerator() * b.denominator() + b.numerator() * a.denominator(), a.denominator() * b.denominator());
}
Rational operator-(const Rational& a, const Rational& b) { return a + negate(b); }
Rational operator*(const Rational& a, const Rational& b) {
    return makeRatio(a.numerator() * b.numerator(), a.denominator() * b.denominator());
}
Rational operator/(const Rational& a, const Rational& b) {
    // A zero b puts zero in the denominator, so makeRatio throws; a negative b has its sign moved
    // to the numerator there.
    return makeRatio(a.numerator() * b.denominator(), a.denominator() * b.numerator());
}
Rational negate(const Rational& a) { return Rational::unsafeRatio(I::integerNegate(a.numerator()), a.denominator()); }
Rational abs(const Rational& a) { return Rational::unsafeRatio(I::integerAbs(a.numerator()), a.denominator()); }

std::pair<Integer, Rational> properFraction(const Rational& a) {
    auto [q, r] = I::integerQuotRem(a.numerator(), a.denominator());
    // The remainder shares no factor with the denominator, as the numerator had none, so no
    // reduction is needed. -7/2 gives -3 and -1/2.
    return {std::move(q), Rational::unsafeRatio(std::move(r), a.denominator())};
}
Integer truncate(const Rational& a) { return I::integerQuot(a.numerator(), a.denominator()); }

namespace {

// |n| / d rounded once to `digits` significant bits, the last place not below 2^minExp:
// the mantissa and its exponent.
std::pair<Word, Int> roundRatio(const Integer& a, const Integer& b, Int digits, Int minExp) {
    // a / b lies between 2^(e0-1) and 2^(e0+1). For 1/3 with 53 digits, e0 is -1 and s is 55, so q
    // has 54 bits and one is dropped.
    Int e0 = static_cast<Int>(I::integerLog2(a)) - static_cast<Int>(I::integerLog2(b));
    // q = floor(a * 2^s / b) has digits + 1 or digits + 2 bits.
    Int s = digits + 1 - e0;
    std::pair<Integer, Integer> qr = s >= 0 ? I::integerQuotRem(I::integerShiftL(a, static_cast<Word>(s)), b)
                                            : I::integerQuotRem(a, I::integerShiftL(b, static_cast<Word>(-s)));
    Word q = I::integerToWord(qr.first);
    bool sticky = !I::integerIsZero(qr.second);
    Int bits = 64 - __builtin_clzll(q);
    Int drop = bits - digits;
    // The last kept bit is worth 2^(drop - s). For tiny values more bits are dropped here, so the
    // one rounding happens at the final precision and ldexp need not round again.
    if (-s + drop < minExp) drop = minExp + s;
    if (drop >= 64) return {0, minExp}; // below half the smallest step: rounds to zero
    Word kept = q >> drop;
    Word rest = q & ((Word(1) << drop) - 1);
    Word half = Word(1) << (drop - 1);
    // An exact tie goes to the even neighbour; a nonzero division remainder (sticky) means the
    // value is above the tie. A carry up to 2^digits is still exactly representable.
    if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
    return {kept, -s + drop};
}

} // namespace

Double rationalToDouble(const Integer& n, const Integer& d) {
    if (I::integerIsZero(n)) return 0.0;
    auto [m, e] = roundRatio(I::integerAbs(n), d, 53, -1074);
    // The clamp keeps the exponent within int; any nonzero mantissa at 2000 already overflows to
    // infinity.
    Double x = std::ldexp(static_cast<Double>(m), static_cast<int>(e < -2000 ? -2000 : e > 2000 ? 2000 : e));
    return I::integerIsNegative(n) ? -x : x;
}

Float rationalToFloat(const Integer& n, const Integer& d) {
    if (I::integerIsZero(n)) return 0.0f;
    auto [m, e] = roundRatio(I::integerAbs(n), d, 24, -149);
    Float x = std::ldexp(static_cast<Float>(m), static_cast<int>(e < -400 ? -400 : e > 400 ? 400 : e));
    return I::integerIsNegative(n) ? -x : x;
}

} // namespace qz::Lomen::Real

namespace qz {
void ShowInstance<Lomen::Real::Rational>::showsPrec(Int d, const Lomen::Real::Rational& r, String& out) {
    if (d > 7) out += U'(';
    // At d = 8 the ratio 3/4 is written "(3 % 4)", at d = 7 "3 % 4".
    qz::showsPrec(8, r.numerator(), out);
    out += U" % ";
    qz::showsPrec(8, r.denominator(), out);
    if (d > 7) out += U')';
}
} // namespace qz
