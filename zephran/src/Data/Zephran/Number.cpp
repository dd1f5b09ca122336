/*
 * Implements arithmetic, ordering, conversion, generic description and printing for a value that
 * holds either an integer or a double. Two-argument operators hand binop a pair of lambdas, one
 * per representation, and binop picks one after any promotion; one-argument functions branch on
 * isI themselves. The three-way operator goes through compare, while min and max rest on <=. The
 * description objects are function-local statics that refer to one another, so how they are first
 * built matters.
 */
#include "Data/Zephran/Number.hpp"

#include <cmath>

namespace qz::Data::Zephran::Number {

namespace N = Orvik::Num::Integer;

Double toDouble(const Integer& n) { return N::integerToDouble(n); }

// Promotion rounds, so equality is not transitive: integers 9007199254740992 and 9007199254740993
// both equal the double 9007199254740992.0, yet differ from each other.
bool operator==(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return N::integerEq(a, b); }, [](Double a, Double b) { return a == b; }, x, y);
}
bool operator<(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return N::integerLt(a, b); }, [](Double a, Double b) { return a < b; }, x, y);
}
bool operator<=(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return N::integerLe(a, b); }, [](Double a, Double b) { return a <= b; }, x, y);
}
bool operator>(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return N::integerGt(a, b); }, [](Double a, Double b) { return a > b; }, x, y);
}
bool operator>=(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return N::integerGe(a, b); }, [](Double a, Double b) { return a >= b; }, x, y);
}
// The runtime's comparison of doubles: less, equal, otherwise greater (so NaN gives GT).
Ordering compare(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return N::integerCompare(a, b); },
                 [](Double a, Double b) { return a < b ? LT : a == b ? EQ : GT; }, x, y);
}
std::weak_ordering operator<=>(const Number& x, const Number& y) {
    Ordering o = compare(x, y);
    return o == LT ? std::weak_ordering::less : o == EQ ? std::weak_ordering::equivalent : std::weak_ordering::greater;
}
// On a tie min gives x and max gives y, so integer 1 and double 1.0 yield 1 and 1.0. With a NaN on
// either side the test is false: min gives y, max gives x.
Number min(const Number& x, const Number& y) { return x <= y ? x : y; }
Number max(const Number& x, const Number& y) { return x <= y ? y : x; }

Number operator+(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return Number(I{N::integerAdd(a, b)}); },
                 [](Double a, Double b) { return Number(D{a + b}); }, x, y);
}
Number operator-(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return Number(I{N::integerSub(a, b)}); },
                 [](Double a, Double b) { return Number(D{a - b}); }, x, y);
}
Number operator*(const Number& x, const Number& y) {
    return binop([](const Integer& a, const Integer& b) { return Number(I{N::integerMul(a, b)}); },
                 [](Double a, Double b) { return Number(D{a * b}); }, x, y);
}
Number operator/(const Number& x, const Number& y) {
    // The result is a D even for exact quotients: 6 / 3 gives 2.0. A zero integer divisor yields
    // an infinity or NaN.
    return binop([](const Integer& a, const Integer& b) { return Number(D{toDouble(a) / toDouble(b)}); },
                 [](Double a, Double b) { return Number(D{a / b}); }, x, y);
}
Number negate(const Number& x) {
    if (x.isI()) return I{N::integerNegate(x.integer())};
    return D{-x.dbl()};
}
Number abs(const Number& x) {
    if (x.isI()) return I{N::integerAbs(x.integer())};
    return D{std::fabs(x.dbl())};
}
Number signum(const Number& x) {
    if (x.isI()) return I{N::integerSignum(x.integer())};
    Double d = x.dbl();
    if (d > 0) return D{1.0};
    if (d < 0) return D{-1.0};
    // Zeros and NaN fail both tests and come back unchanged, which keeps the sign of -0.0.
    return x;
}
Number recip(const Number& x) { return D{1.0 / (x.isI() ? toDouble(x.integer()) : x.dbl())}; }

Number fromRational(const Lomen::Real::Rational& r) { return D{Lomen::Real::fromRationalDouble(r)}; }

Lomen::Real::Rational toRational(const Number& x) {
    if (x.isI()) return Lomen::Real::Rational(x.integer());
    auto [m, e] = N::integerDecodeDouble(x.dbl());
    if (e >= 0) return Lomen::Real::Rational(N::integerShiftL(m, static_cast<Word>(e)));
    // The double equals m times 2 to the e, so a negative e becomes a power-of-two denominator: m
    // = 3, e = -2 gives 3/4.
    return Lomen::Real::makeRatio(m, N::integerShiftL(N::integerFromInt(1), static_cast<Word>(-e)));
}

const Data::Data_::DataType& numberDataType() {
    static const Data::Data_::DataType t =
        Data::Data_::mkDataType(U"Data.Zephran.Number.Number", [] { return std::vector{iConstr(), dConstr()}; });
    return t;
}
const Data::Data_::Constr& iConstr() {
    static const Data::Data_::Constr c = Data::Data_::mkConstr(numberDataType(), U"I", {}, Data::Data_::Fixity::Prefix);
    return c;
}
const Data::Data_::Constr& dConstr() {
    static const Data::Data_::Constr c = Data::Data_::mkConstr(numberDataType(), U"D", {}, Data::Data_::Fixity::Prefix);
    return c;
}

} // namespace qz::Data::Zephran::Number

namespace qz {
void ShowInstance<Data::Zephran::Number::Number>::showsPrec(Int, const Data::Zephran::Number::Number& x, String& out) {
    if (x.isI()) qz::showsPrec(0, x.integer(), out);
    else qz::showsPrec(0, x.dbl(), out);
}
} // namespace qz
