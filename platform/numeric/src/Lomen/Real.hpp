#pragma once
// The runtime's rational numbers: exact ratios of big integers, always in lowest terms with a positive denominator, and their
// correctly rounded conversion to the nearest single- and double-precision numbers.
#include "Orvik/Num/Integer.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <utility>

namespace qz::Lomen::Real {

using Integer = Orvik::Num::Integer::Integer;

class Rational {
public:
    Rational() : n_(Integer::IS(0)), d_(Integer::IS(1)) {}
    Rational(Integer n) : n_(std::move(n)), d_(Integer::IS(1)) {} // NOLINT(google-explicit-constructor)
    const Integer& numerator() const noexcept { return n_; }
    const Integer& denominator() const noexcept { return d_; }
    // n / d already in lowest terms with d > 0; the caller vouches for it.
    static Rational unsafeRatio(Integer n, Integer d) {
        Rational r;
        r.n_ = std::move(n);
        r.d_ = std::move(d);
        return r;
    }
    friend bool operator==(const Rational& a, const Rational& b) noexcept { return a.n_ == b.n_ && a.d_ == b.d_; }
    friend std::strong_ordering operator<=>(const Rational& a, const Rational& b);

private:
    Integer n_, d_;
};

// n % d: reduced to lowest terms, the sign carried by the numerator. A zero denominator throws
// ArithException RatioZeroDenominator.
Rational makeRatio(const Integer& n, const Integer& d);
inline Rational operator%(const Integer& n, const Integer& d) { return makeRatio(n, d); }
inline const Integer& numerator(const Rational& r) noexcept { return r.numerator(); }
inline const Integer& denominator(const Rational& r) noexcept { return r.denominator(); }

Rational operator+(const Rational& a, const Rational& b);
Rational operator-(const Rational& a, const Rational& b);
Rational operator*(const Rational& a, const Rational& b);
// Division by zero throws ArithException RatioZeroDenominator.
Rational operator/(const Rational& a, const Rational& b);
Rational negate(const Rational& a);
Rational abs(const Rational& a);
// The integer part truncated towards zero and what remains (same sign as the ratio).
std::pair<Integer, Rational> properFraction(const Rational& a);
Integer truncate(const Rational& a);

// The double- and single-precision numbers nearest to n / d (d > 0): one rounding, ties to
// even, gradual underflow, infinity beyond the largest finite number.
Double rationalToDouble(const Integer& n, const Integer& d);
Float rationalToFloat(const Integer& n, const Integer& d);
inline Double fromRationalDouble(const Rational& r) { return rationalToDouble(r.numerator(), r.denominator()); }
inline Float fromRationalFloat(const Rational& r) { return rationalToFloat(r.numerator(), r.denominator()); }

} // namespace qz::Lomen::Real

namespace qz {
// "n % d", parenthesised above precedence 7.
template <>
struct ShowInstance<Lomen::Real::Rational> : ShowDefaults<Lomen::Real::Rational> {
    static void showsPrec(Int d, const Lomen::Real::Rational& r, String& out);
};
// "n % d" at precedence 7 (parentheses required above it), each side read at precedence 8; a
// zero denominator throws ArithException RatioZeroDenominator, as n % 0 does.
template <>
struct ReadInstance<Lomen::Real::Rational> : ReadDefaults<Lomen::Real::Rational> {
    static ReadS<Lomen::Real::Rational> readsPrec(Int d, std::u32string_view s);
};
} // namespace qz
