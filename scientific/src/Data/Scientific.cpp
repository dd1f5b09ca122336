/*
 * Computes equality, order, hashes, arithmetic, fractions, floating values and digits for decimals
 * held as a coefficient and a power of ten. Results that depend on the number and not on its
 * spelling go through stripZeros, with either a 128-bit exponent (normalWide) or the stored width
 * (normalize, which can throw). Sums and products work on the stored pair as it is. Division turns
 * both operands into a Rational and lets fromRational turn it back, which succeeds for terminating
 * expansions alone; the repetend functions run longDivide instead and report where the digits
 * start to repeat. Conversion to floating point tests the exponent against bounds first, so that
 * huge powers of ten are not built for a foregone answer.
 */
#include "Data/Scientific.hpp"

#include "Data/Hashable/Class.hpp"
#include "Data/Text/ReadParts.hpp"
#include "qz/FloatDigits.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace qz::Data::Scientific {

namespace I = Orvik::Num::Integer;
namespace U = qz::Utils;
using i128 = __int128;

namespace {

const Integer ten = Integer::IS(10);

// Exponent sums that leave the range of Int throw instead of wrapping, which would silently give a
// different number.
Int addExponent(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) throwOverflow();
    return r;
}

} // namespace

namespace detail {

// Works on either sign, because an exact division by ten keeps it. Zero must return first: it is
// divisible by ten forever and the loop below would not end.
std::pair<Integer, Int> stripZeros(const Integer& c0) {
    if (I::integerIsZero(c0)) return {c0, 0};
    if (c0.isIS()) {
        Int c = c0.smallInt();
        Int k = 0;
        while (c % 10 == 0) {
            c /= 10;
            ++k;
        }
        return {Integer::IS(c), k};
    }
    // Galloping over powers of ten: a run of z trailing zeros costs O(log z) divisions.
    Integer c = c0;
    // The step doubles after each exact division and halves after a failed one, and the loop ends
    // when division by ten itself leaves a remainder. Stopping at a failure with a larger step
    // would leave zeros behind: with three zeros, 10^1 succeeds, 10^2 succeeds, and nothing is
    // left for 10^4, 10^2 or 10^1.
    Int k = 0;
    Word step = 1;
    for (;;) {
        auto [q, r] = I::integerQuotRem(c, U::magnitudeInteger(step));
        if (I::integerIsZero(r)) {
            c = std::move(q);
            k += Int(step);
            // The cap keeps the divisor at 10^(2^20) or below; longer runs of zeros take repeated
            // divisions of that size.
            if (step < 1u << 20) step *= 2;
            // Once the quotient is small, the machine-word loop finishes the job and its count is
            // added to the zeros already removed.
            if (c.isIS()) {
                auto [c2, k2] = stripZeros(c);
                return {std::move(c2), k + k2};
            }
        } else if (step > 1) {
            step /= 2;
        } else {
            break;
        }
    }
    return {std::move(c), k};
}

// The 128-bit sum of the exponent and the zero count cannot overflow, so comparison and hashing
// work even for values that normalize refuses.
Normal normalWide(const Scientific& s) {
    if (I::integerIsZero(s.coefficient)) return Normal{Integer::IS(0), 0};
    auto [c, k] = stripZeros(s.coefficient);
    return Normal{std::move(c), i128(s.base10Exponent) + k};
}

} // namespace detail

std::pair<Integer, Int> normalizePositive(const Integer& c0, Int e) {
    auto [c, k] = detail::stripZeros(c0);
    return {std::move(c), addExponent(e, k)};
}

// Zero is handled here because normalizePositive would keep its exponent: 0e5 would stay 0e5 and
// not become 0e0. For other values the raised exponent may overflow, which throws.
Scientific normalize(const Scientific& s) {
    if (I::integerIsZero(s.coefficient)) return Scientific{Integer::IS(0), 0};
    auto [c, e] = normalizePositive(s.coefficient, s.base10Exponent);
    return Scientific{std::move(c), e};
}

// Comparing normal forms field by field is enough, since a number has just one: 15e-1 and 150e-2
// both become 15 with exponent -1.
bool operator==(const Scientific& x, const Scientific& y) {
    const detail::Normal a = detail::normalWide(x), b = detail::normalWide(y);
    return a.e == b.e && I::integerEq(a.c, b.c);
}

namespace {
// Both positive and normalised; never EQ.
Ordering compareMagnitude(const Integer& cx, i128 ex, const Integer& cy, i128 ey) {
    // Logarithm plus exponent is the decimal place of the leading digit, and a difference there
    // settles the order without scaling.
    const Int lx = U::integerLog10_(cx), ly = U::integerLog10_(cy);
    const i128 ox = lx + ex, oy = ly + ey;
    if (ox < oy) return LT;
    if (ox > oy) return GT;
    // With the leading digits in the same place, the longer coefficient is cut to the length of
    // the shorter. As its last digit is not zero, the cut drops something, so a tie means the
    // longer one is larger; hence integerLe in one branch and integerGt in the other. For 15e-1
    // against 2e0, d is 1 and 2 > 15 / 10 = 1, giving LT.
    const Int d = lx - ly;
    if (d < 0) return I::integerLe(cx, I::integerQuot(cy, U::magnitudeInteger(Word(-d)))) ? LT : GT;
    if (d > 0) return I::integerGt(cy, I::integerQuot(cx, U::magnitudeInteger(Word(d)))) ? LT : GT;
    return I::integerLt(cx, cy) ? LT : GT;
}
} // namespace

Ordering compare(const Scientific& x, const Scientific& y) {
    const detail::Normal a = detail::normalWide(x), b = detail::normalWide(y);
    // Equality has to be settled before compareMagnitude, which has no answer for it.
    if (a.e == b.e && I::integerEq(a.c, b.c)) return EQ;
    const Int sa = I::integerSignum_u(a.c), sb = I::integerSignum_u(b.c);
    // For two negatives the larger magnitude is the smaller number, so the operands are negated
    // and swapped.
    if (sa < 0 && sb < 0) return compareMagnitude(I::integerNegate(b.c), b.e, I::integerNegate(a.c), a.e);
    if (sa > 0 && sb > 0) return compareMagnitude(a.c, a.e, b.c, b.e);
    // The signs differ here: two zeros share the normal form 0e0 and were already found equal.
    return sa < sb ? LT : GT;
}

Int hashWithSalt(Int salt, const Scientific& x) {
    // A normal exponent past 64 bits mixes in its low word (only such values have it).
    const detail::Normal n = detail::normalWide(x);
    const Int h = Hashable::Class::HashableInstance<Integer>::hashWithSalt(salt, n.c);
    return Int(Hashable::Class::mixHash(Word(h), Word(n.e)));
}
Int hash(const Scientific& x) { return hashWithSalt(Int(Hashable::Class::defaultSalt), x); }

// ---------------------------------------------------------------------------------------------
// Arithmetic

namespace {
// The smaller exponent, and the other coefficient scaled up to it.
template <class Op>
Scientific aligned(const Scientific& x, const Scientific& y, Op op) {
    const Int e1 = x.base10Exponent, e2 = y.base10Exponent;
    if (e1 < e2) {
        // Subtracting as Word gives the true distance even when the signed difference would
        // overflow. The operands keep their order in op, which minus depends on. Example: 15e-1
        // plus 2e0 scales 2 by 10 and gives 35e-1.
        const Integer m = U::magnitudeInteger(Word(e2) - Word(e1));
        return Scientific{op(x.coefficient, I::integerMul(y.coefficient, m)), e1};
    }
    const Integer m = U::magnitudeInteger(Word(e1) - Word(e2));
    return Scientific{op(I::integerMul(x.coefficient, m), y.coefficient), e2};
}
} // namespace

Scientific plus(const Scientific& x, const Scientific& y) {
    return aligned(x, y, [](const Integer& a, const Integer& b) { return I::integerAdd(a, b); });
}
Scientific minus(const Scientific& x, const Scientific& y) {
    return aligned(x, y, [](const Integer& a, const Integer& b) { return I::integerSub(a, b); });
}
// The exponents are added whatever the coefficients are, so a zero factor does not prevent the
// overflow error.
Scientific times(const Scientific& x, const Scientific& y) {
    return Scientific{I::integerMul(x.coefficient, y.coefficient), addExponent(x.base10Exponent, y.base10Exponent)};
}
Scientific negate(const Scientific& x) { return Scientific{I::integerNegate(x.coefficient), x.base10Exponent}; }
Scientific abs(const Scientific& x) { return Scientific{I::integerAbs(x.coefficient), x.base10Exponent}; }
// A power of ten is positive, so the coefficient alone decides and the result has exponent 0.
Scientific signum(const Scientific& x) {
    static const Scientific one{Integer::IS(1), 0}, minusOne{Integer::IS(-1), 0};
    if (x.coefficient.isIP()) return one;
    if (x.coefficient.isIN()) return minusOne;
    return Scientific{I::integerSignum(x.coefficient), 0};
}

// ---------------------------------------------------------------------------------------------
// Fractions

Rational toRational(const Scientific& s) {
    // Word(0) - Word(e) yields the magnitude of a negative exponent even for the smallest Int,
    // whose negation does not fit an Int.
    if (s.base10Exponent < 0)
        return Lomen::Real::makeRatio(s.coefficient, U::magnitudeInteger(Word(0) - Word(s.base10Exponent)));
    return Rational(I::integerMul(s.coefficient, U::magnitudeInteger(Word(s.base10Exponent))));
}

const ErrorCall& repeatingDecimalError() {
    static const ErrorCall e(
        "fromRational has been applied to a repeating decimal which can't be represented as a Scientific! "
        "It's better to avoid performing fractional operations on Scientifics and convert them to other "
        "fractional types like Double as early as possible.");
    return e;
}
void throwRepeatingDecimal() { throw repeatingDecimalError(); }

namespace {

// State and result of longDivide. At most one of index and rest is set; with neither, the division
// came out even and c × 10^e is the exact value.
struct Division {
    Integer c;
    Int e = 0;
    std::optional<Int> index; // repetend index
    std::optional<Rational> rest; // set when the limit stopped the division
};

// Long division of p >= 0 by d > 0, remembering remainders below d; value = (c + n/d) 10^e.
Division longDivide(const Integer& p, const Integer& d, std::optional<Int> limit) {
    Division r{Integer::IS(0), 0, std::nullopt, std::nullopt};
    // Maps each remainder to the exponent at which it appeared. Meeting one again means the digits
    // repeat from that place. The map grows by one entry per fractional digit, which is the memory
    // cost of a long period without a limit. Example, 1/6: remainder 1 is stored at 0 and 4 at -1;
    // when 4 returns, the result is 16e-2 with index 1, for 0.1(6).
    std::map<Integer, Int> seen;
    Integer n = p;
    for (;;) {
        if (I::integerIsZero(n)) return r;
        if (auto it = seen.find(n); it != seen.end()) {
            r.index = -it->second;
            return r;
        }
        // Checked after the repeat test, so a cycle found exactly at the limit is still reported.
        // The last place opened may not hold its digit yet; rest makes up for it, as c × 10^e +
        // rest equals p/d. For 1/3 with limit 2, c is 30, e is -2 and rest is 10/300.
        if (limit && i128(r.e) <= -i128(*limit)) {
            r.rest = Lomen::Real::makeRatio(n, I::integerMul(d, U::magnitudeInteger(Word(0) - Word(r.e))));
            return r;
        }
        if (I::integerLt(n, d)) {
            seen.emplace(n, r.e);
            r.c = I::integerMul(r.c, ten);
            if (r.e == std::numeric_limits<Int>::min()) throwOverflow();
            --r.e;
            n = I::integerMul(n, ten);
        } else {
            // After the first scaling n is below 10d, so q is a single digit that fills the zero
            // just appended to c. Before that, q is the whole part.
            auto [q, rem] = I::integerQuotRem(n, d);
            r.c = I::integerAdd(r.c, q);
            n = std::move(rem);
        }
    }
}

// The expansion of a reduced p/d terminates exactly when d = 2^a 5^b; then it has max(a, b)
// fractional digits and equals p × 10^k / d.
std::optional<Scientific> terminating(const Integer& p, const Integer& d) {
    if (I::integerIsZero(p)) return Scientific{Integer::IS(0), 0};
    // Dividing by the gcd lets callers pass fractions that are not reduced; a factor shared with p
    // must not count towards a or b.
    const Integer g = I::integerGcd(p, d);
    Integer m = I::integerQuot(d, g);
    Word a = 0, b = 0;
    // Both loops below would run forever on zero.
    if (!I::integerIsZero(m)) {
        // trailing binary zeros
        while (!I::integerTestBit(m, a)) ++a;
        m = I::integerShiftR(m, a);
        const Integer five = Integer::IS(5);
        for (;;) {
            auto [q, r] = I::integerQuotRem(m, five);
            if (!I::integerIsZero(r)) break;
            m = std::move(q);
            ++b;
        }
    }
    if (!I::integerIsOne(m)) return std::nullopt;
    const Word k = std::max(a, b);
    // Multiplying before dividing keeps the quotient exact. For 3/8, a is 3 and b is 0, so k is 3
    // and 3000 / 8 gives 375e-3.
    return Scientific{I::integerQuot(I::integerMul(p, U::magnitudeInteger(k)), d), -Int(k)};
}

// Runs before terminating and longDivide, which both need a non-zero denominator.
void checkDenominator(const Rational& r) {
    if (I::integerIsZero(r.denominator())) throwDivZero();
}

} // namespace

Scientific fromRational(const Rational& r) {
    checkDenominator(r);
    std::optional<Scientific> s = terminating(r.numerator(), r.denominator());
    if (!s) throwRepeatingDecimal();
    return std::move(*s);
}

Scientific unsafeFromRational(const Rational& r) { return fromRational(r); }

// The result follows from the value alone: 3e2 / 6e-1 is 1/2 × 10^3 and comes back as 500e0. The
// exponent difference is taken in 128 bits and held against the power limit before it is narrowed
// to Word.
Scientific divide(const Scientific& x, const Scientific& y) {
    const i128 d = i128(x.base10Exponent) - y.base10Exponent;
    Rational q = Lomen::Real::makeRatio(x.coefficient, y.coefficient);
    if (d < 0) {
        if (-d > i128(U::powerLimit)) throwOverflow();
        q = q / Rational(U::magnitudeInteger(Word(-d)));
    } else {
        if (d > i128(U::powerLimit)) throwOverflow();
        q = q * Rational(U::magnitudeInteger(Word(d)));
    }
    return fromRational(q);
}

Scientific recip(const Scientific& x) {
    const Rational r = toRational(x);
    return fromRational(Lomen::Real::makeRatio(r.denominator(), r.numerator()));
}

// longDivide expects a non-negative numerator, so the sign is taken off first and put back on the
// coefficient. -1/3 gives -3e-1 with index 0.
std::pair<Scientific, std::optional<Int>> fromRationalRepetendUnlimited(const Rational& r) {
    checkDenominator(r);
    const bool neg = I::integerIsNegative(r.numerator());
    Division d = longDivide(neg ? I::integerNegate(r.numerator()) : r.numerator(), r.denominator(), std::nullopt);
    return {Scientific{neg ? I::integerNegate(d.c) : std::move(d.c), d.e}, d.index};
}

// Left means that the limit came first; its two parts carry the same sign and add up to r. Right
// means that the expansion ended or its repetend was found within the limit.
Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<Int>>>
fromRationalRepetendLimited(Int limit, const Rational& r) {
    checkDenominator(r);
    const bool neg = I::integerIsNegative(r.numerator());
    Division d = longDivide(neg ? I::integerNegate(r.numerator()) : r.numerator(), r.denominator(), limit);
    Scientific s{neg ? I::integerNegate(d.c) : std::move(d.c), d.e};
    if (d.rest) return Left<std::pair<Scientific, Rational>>{{std::move(s), neg ? Lomen::Real::negate(*d.rest) : *d.rest}};
    return Right<std::pair<Scientific, std::optional<Int>>>{{std::move(s), d.index}};
}

Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<Int>>>
fromRationalRepetend(std::optional<Int> limit, const Rational& r) {
    if (!limit) return Right<std::pair<Scientific, std::optional<Int>>>{fromRationalRepetendUnlimited(r)};
    return fromRationalRepetendLimited(*limit, r);
}

Rational toRationalRepetend(const Scientific& s, Int r) {
    if (r < 0) error("toRationalRepetend: Negative repetend index!");
    // The number of fractional digits, negated in 128 bits because the exponent may be the
    // smallest Int. An exponent of zero or more leaves no valid r, and r < f makes k at least 1,
    // so the divisor m - 1 below is at least 9.
    const i128 f = -i128(s.base10Exponent);
    if (r >= f) error("toRationalRepetend: Repetend index >= than number of digits in the fractional part!");
    const i128 k = f - r;
    if (k > i128(U::powerLimit) || r > Int(U::powerLimit)) throwOverflow();
    const Integer m = U::magnitudeInteger(Word(k));
    // Splits off the k repeating digits b; a repeating block of k digits is worth b / (10^k - 1).
    // For 16e-2 with r = 1, m is 10, a is 1 and b is 6, so v = 1 + 6/9 = 5/3, and dividing by 10
    // gives 1/6.
    auto [a, b] = I::integerQuotRem(s.coefficient, m);
    const Rational v = Rational(a) + Lomen::Real::makeRatio(b, I::integerSub(m, Integer::IS(1)));
    return v / Rational(U::magnitudeInteger(Word(r)));
}

// ---------------------------------------------------------------------------------------------
// Whole numbers

bool isInteger(const Scientific& s) {
    if (s.base10Exponent >= 0) return true;
    // A negative exponent can be cancelled by trailing zeros: 150e-1 is 15.
    return detail::normalWide(s).e >= 0;
}

namespace detail {

// Expects a non-zero coefficient: a zero with a huge exponent would be refused, and
// toBoundedInteger answers zero before calling.
std::optional<Integer> boundedWhole(const Scientific& s, Int l) {
    const Int e = s.base10Exponent;
    if (e < 0) {
        const Scientific n = normalize(s);
        if (n.base10Exponent < 0) return std::nullopt;
        return I::integerMul(n.coefficient, U::magnitudeInteger(Word(n.base10Exponent)));
    }
    // Refuses on the stored exponent, before normalizing or building a power of ten.
    if (e > U::maxExpt && e > l) return std::nullopt;
    const Scientific n = normalize(s);
    return I::integerMul(n.coefficient, U::magnitudeInteger(Word(n.base10Exponent)));
}

// True when the magnitude is below 0.1, so the roundings can answer without the division. With L
// the floor of log10 |c|, |c| is below 10^(L+1), and e < -L - 1 puts the product below 10^-1. The
// cheap exponent test comes first and usually spares the logarithm.
bool isTiny(const Integer& c, Int e) {
    return e < -U::maxExpt && i128(e) < -i128(U::integerLog10_(I::integerAbs(c))) - 1;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Floating point

namespace {

// Decimal bounds for the two formats. A non-zero integer times 10^309 exceeds the largest double,
// and one times 10^39 the largest float. Values below 10^-324 or 10^-46 are less than half the
// smallest subnormal and round to zero.
constexpr Int doubleHi = 309, doubleLo = -324, floatHi = 39, floatLo = -46;

template <class T>
T nearest(const Integer& c, Int e) {
    // Small coefficients: exact arithmetic when both operands are exact doubles; otherwise the
    // digits go through the readers' correctly rounded step. Past 64 bits, the exact fraction.
    if (c.isIS()) {
        const Int v = c.smallInt();
        const bool neg = v < 0;
        // Negating as Word also gives the right magnitude for the smallest Int.
        const Word m = neg ? Word(0) - Word(v) : Word(v);
        T x;
        if constexpr (std::same_as<T, Double>) {
            static constexpr Double p10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            // Integers below 2^53 and powers of ten up to 10^22 are exact doubles, so one
            // multiplication or division rounds just once. Negative exponents divide, since 10^-1
            // and its like are not exact: 15e-1 is 15.0 / 10.0.
            if (m < (Word(1) << 53) && e >= -22 && e <= 22) {
                x = e >= 0 ? Double(m) * p10[e] : Double(m) / p10[-e];
                return neg ? -x : x;
            }
        } else {
            static constexpr Float p10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
            // The same argument for float, where integers below 2^24 and powers up to 10^10 are
            // exact.
            if (m < (Word(1) << 24) && e >= -10 && e <= 10) {
                x = e >= 0 ? Float(m) * p10[e] : Float(m) / p10[-e];
                return neg ? -x : x;
            }
        }
        if constexpr (std::same_as<T, Double>) x = Text::ReadParts::nearestDoubleOf(m, e);
        else x = Text::ReadParts::nearestFloatOf(m, e);
        return neg ? -x : x;
    }
    if (e >= 0) return FractionalInstance<T>::fromRational(Rational(I::integerMul(c, U::magnitudeInteger(Word(e)))));
    return FractionalInstance<T>::fromRational(Lomen::Real::makeRatio(c, U::magnitudeInteger(Word(0) - Word(e))));
}

template <class T>
Either<T, T> bounded(const Integer& c, Int e, Int hi, Int lo) {
    // Zero is answered before the logarithm is needed, and as positive zero, because the
    // coefficient has no signed zero.
    if (I::integerIsZero(c)) return Right<T>{T(0)};
    const bool neg = I::integerIsNegative(c);
    if (e > U::maxExpt && e > hi) {
        const T inf = std::numeric_limits<T>::infinity();
        return Left<T>{neg ? -inf : inf};
    }
    // A low exponent alone proves nothing, since a long coefficient can bring the value back into
    // range: 10^400 × 10^-500 is 10^-100. The logarithm is therefore added before giving up.
    if (e < -U::maxExpt && e < lo && i128(e) + U::integerLog10_(I::integerAbs(c)) < lo)
        return Left<T>{neg ? -T(0) : T(0)};
    return Right<T>{nearest<T>(c, e)};
}

} // namespace

Either<Double, Double> toBoundedDouble(const Integer& c, Int e) { return bounded<Double>(c, e, doubleHi, doubleLo); }
Either<Float, Float> toBoundedFloat(const Integer& c, Int e) { return bounded<Float>(c, e, floatHi, floatLo); }

// ---------------------------------------------------------------------------------------------
// Digits

namespace detail {

// Each digit of a negative number is negative, so 0.d1..dn × 10^x still gives the value. The point
// position is the exponent plus the stripped zeros plus the digit count: 1500e-2 strips to 15 with
// k = 2, and x = -2 + 2 + 2 = 2.
std::pair<std::vector<Int>, i128> digitsWide(const Integer& c, Int e) {
    if (I::integerIsZero(c)) return {{0}, 0};
    const bool neg = I::integerIsNegative(c);
    auto [n, k] = stripZeros(neg ? I::integerNegate(c) : c);
    std::vector<Int> ds;
    if (n.isIS()) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, n.smallInt()).ptr;
        for (const char* p = buf; p != end; ++p) ds.push_back(*p - '0');
    } else {
        // the big-number library's decimal conversion, not a division per digit
        const std::string s = I::toString(n);
        ds.reserve(s.size());
        for (char ch : s) ds.push_back(ch - '0');
    }
    if (neg)
        for (Int& d : ds) d = -d;
    const i128 x = i128(e) + k + i128(ds.size());
    return {std::move(ds), x};
}

} // namespace detail

std::pair<std::vector<Int>, Int> toDecimalDigits_(const Integer& c, Int e) {
    auto [ds, x] = detail::digitsWide(c, e);
    // The position is computed wide and narrowed only here, so a value whose point lies outside
    // Int throws instead of wrapping.
    if (x > std::numeric_limits<Int>::max() || x < std::numeric_limits<Int>::min()) throwOverflow();
    return {std::move(ds), Int(x)};
}

namespace detail {
void fromFloatDigitsNotFinite() { error("fromFloatDigits: the argument is not a finite number"); }
// Reading n digits as an integer moves the point n places right, hence e - n: digits 1, 5 with e =
// 1 give 15e-1.
Scientific fromDigits(const std::vector<Int>& ds, Int e, bool negative) {
    Integer c = Integer::IS(0);
    for (Int d : ds) c = I::integerAdd(I::integerMul(c, Integer::IS(10)), Integer::IS(d));
    return Scientific{negative ? I::integerNegate(c) : std::move(c), e - Int(ds.size())};
}
} // namespace detail

namespace {
// Zero of either sign becomes 0e0. A float is not widened to double here, which would bring in
// digits that it does not print: 0.1f would read as 0.10000000149011612.
template <class T>
Scientific fromFloat(T x) {
    if (!std::isfinite(x)) detail::fromFloatDigitsNotFinite();
    if (x == 0) return Scientific{Integer::IS(0), 0};
    const FloatDecimal d = floatToDecimal(x);
    const Int f = Int(d.f);
    return Scientific{Integer::IS(x < 0 ? -f : f), d.e};
}
} // namespace

Scientific fromFloatDigits(Double x) { return fromFloat(x); }
Scientific fromFloatDigits(Float x) { return fromFloat(x); }

} // namespace qz::Data::Scientific
