#pragma once
// A number read either as an exact integer or as a double. Arithmetic, equality and ordering
// promote an integer to a double when the other side is a double; two integers stay exact
// under +, - and *, while / always divides doubles.
#include "Control/Vesk.hpp"
#include "Data/Data.hpp"
#include "Data/Typeable.hpp"
#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Num.hpp"
#include "qz/RealFrac.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <functional>
#include <variant>

namespace qz::Data::Zephran::Number {

using Orvik::Num::Integer::Integer;

struct I {
    Integer value;
};
struct D {
    Double value;
};

struct Number : std::variant<I, D> {
    using std::variant<I, D>::variant;
    bool isI() const noexcept { return index() == 0; }
    const Integer& integer() const { return std::get<I>(*this).value; }
    Double dbl() const { return std::get<D>(*this).value; }
};

// The double nearest the integer, ties to even; infinity beyond the double range.
Double toDouble(const Integer& n);

// binop fi fd x y: fi on two integers, else fd on both as doubles.
template <class FI, class FD>
auto binop(FI fi, FD fd, const Number& x, const Number& y) {
    if (x.isI()) {
        if (y.isI()) return fi(x.integer(), y.integer());
        return fd(toDouble(x.integer()), y.dbl());
    }
    return fd(x.dbl(), y.isI() ? toDouble(y.integer()) : y.dbl());
}

bool operator==(const Number& x, const Number& y);
bool operator<(const Number& x, const Number& y);
bool operator<=(const Number& x, const Number& y);
bool operator>(const Number& x, const Number& y);
bool operator>=(const Number& x, const Number& y);
Ordering compare(const Number& x, const Number& y);
// compare's answer, for qz::compare and <=>: a NaN on either side gives greater.
std::weak_ordering operator<=>(const Number& x, const Number& y);
// x if x <= y, else y; max: y if x <= y, else x. The arguments are returned unchanged.
Number min(const Number& x, const Number& y);
Number max(const Number& x, const Number& y);

Number operator+(const Number& x, const Number& y);
Number operator-(const Number& x, const Number& y);
Number operator*(const Number& x, const Number& y);
Number operator/(const Number& x, const Number& y);
Number negate(const Number& x);
Number abs(const Number& x);
Number signum(const Number& x);
Number recip(const Number& x);
inline Number fromInteger(Integer n) { return I{std::move(n)}; }
// The double nearest to r (one rounding, ties to even).
Number fromRational(const Lomen::Real::Rational& r);
// n over 1, or the exact value of the double (an infinity or NaN as its bits decode).
Lomen::Real::Rational toRational(const Number& x);

// Into any integral type B through B's own operations: an integer goes through B's
// fromInteger; a double is split as the double's properFraction into B splits it (an infinity
// or NaN gives the integer its bits decode to), and floor and ceiling step the whole part with
// B's fromInteger 1.
template <Integral B>
std::pair<B, Number> properFraction(const Number& x) {
    if (x.isI()) return {NumInstance<B>::fromInteger(x.integer()), I{Integer::IS(0)}};
    auto [k, f] = RealFracInstance<Double>::template properFraction<B>(x.dbl());
    return {std::move(k), D{f}};
}
template <Integral B>
B truncate(const Number& x) {
    if (x.isI()) return NumInstance<B>::fromInteger(x.integer());
    return RealFracInstance<Double>::template properFraction<B>(x.dbl()).first;
}
// Halfway cases to the even neighbour.
template <Integral B>
B round(const Number& x) {
    if (x.isI()) return NumInstance<B>::fromInteger(x.integer());
    return RealFracInstance<Double>::template round<B>(x.dbl());
}
template <Integral B>
B floor(const Number& x) {
    if (x.isI()) return NumInstance<B>::fromInteger(x.integer());
    auto [k, f] = RealFracInstance<Double>::template properFraction<B>(x.dbl());
    return f < 0 ? NumInstance<B>::minus(k, NumInstance<B>::fromInteger(Integer::IS(1))) : k;
}
template <Integral B>
B ceiling(const Number& x) {
    if (x.isI()) return NumInstance<B>::fromInteger(x.integer());
    auto [k, f] = RealFracInstance<Double>::template properFraction<B>(x.dbl());
    return f > 0 ? NumInstance<B>::plus(k, NumInstance<B>::fromInteger(Integer::IS(1))) : k;
}
inline std::pair<Integer, Number> properFractionInteger(const Number& x) { return properFraction<Integer>(x); }

// The generic descriptions: the data type "Data.Zephran.Number.Number" with the prefix
// constructors I (index 1) and D (index 2), no field names.
const Data::Data_::DataType& numberDataType();
const Data::Data_::Constr& iConstr();
const Data::Data_::Constr& dConstr();
// The construction functions the traversals rebuild with.
inline std::function<Number(Integer)> mkI() {
    return [](Integer n) { return Number(I{std::move(n)}); };
}
inline std::function<Number(Double)> mkD() {
    return [](Double d) { return Number(D{d}); };
}

} // namespace qz::Data::Zephran::Number

// Both fields are strict: a Number that exists is fully evaluated.
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Zephran::Number::Number>
    : WhnfOnly<qz::Data::Zephran::Number::Number> {};

// The package name is the library's (Internal::Types::packageName).
QZ_TYPEABLE(qz::Data::Zephran::Number::Number, "zephran-0.14.4", "Data.Zephran.Number", "Number")

template <>
struct qz::Data::Data_::DataInstance<qz::Data::Zephran::Number::Number>
    : qz::Data::Data_::DataDefaults<qz::Data::Zephran::Number::Number> {
    using N = qz::Data::Zephran::Number::Number;
    template <class C, class K, class Z>
    static App<C, N> gfoldl(K&& k, Z&& z, const N& x) {
        if (x.isI()) return k(z(qz::Data::Zephran::Number::mkI()), x.integer());
        return k(z(qz::Data::Zephran::Number::mkD()), x.dbl());
    }
    // Index 1 builds an I, any other index a D; a non-algebraic constructor has no index.
    template <class C, class K, class Z>
    static App<C, N> gunfold(K&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) == 1)
            return k(std::type_identity<qz::Data::Zephran::Number::Integer>{}, z(qz::Data::Zephran::Number::mkI()));
        return k(std::type_identity<Double>{}, z(qz::Data::Zephran::Number::mkD()));
    }
    static Constr toConstr(const N& x) {
        return x.isI() ? qz::Data::Zephran::Number::iConstr() : qz::Data::Zephran::Number::dConstr();
    }
    static DataType dataTypeOf(const N&) { return qz::Data::Zephran::Number::numberDataType(); }
};

namespace qz {
// The numeric classes: the promotion of Data.Zephran.Number (two integers stay exact under
// +, - and *; / is always a double division).
template <>
struct NumInstance<Data::Zephran::Number::Number> {
    using N = Data::Zephran::Number::Number;
    static N plus(const N& a, const N& b) { return a + b; }
    static N minus(const N& a, const N& b) { return a - b; }
    static N times(const N& a, const N& b) { return a * b; }
    static N negate(const N& a) { return Data::Zephran::Number::negate(a); }
    static N abs(const N& a) { return Data::Zephran::Number::abs(a); }
    static N signum(const N& a) { return Data::Zephran::Number::signum(a); }
    static N fromInteger(const NumDetail::Integer& i) { return Data::Zephran::Number::I{i}; }
};
template <>
struct FractionalInstance<Data::Zephran::Number::Number> {
    using N = Data::Zephran::Number::Number;
    static N divide(const N& a, const N& b) { return a / b; }
    static N recip(const N& a) { return Data::Zephran::Number::recip(a); }
    static N fromRational(const NumDetail::Rational& r) { return Data::Zephran::Number::fromRational(r); }
};
template <>
struct RealInstance<Data::Zephran::Number::Number> {
    static NumDetail::Rational toRational(const Data::Zephran::Number::Number& a) {
        return Data::Zephran::Number::toRational(a);
    }
};
template <>
struct RealFracInstance<Data::Zephran::Number::Number> : RealFracDefaults<Data::Zephran::Number::Number> {
    using N = Data::Zephran::Number::Number;
    template <Integral B>
    static std::pair<B, N> properFraction(const N& x) {
        return Data::Zephran::Number::properFraction<B>(x);
    }
    template <Integral B>
    static B truncate(const N& x) {
        return Data::Zephran::Number::truncate<B>(x);
    }
    template <Integral B>
    static B round(const N& x) {
        return Data::Zephran::Number::round<B>(x);
    }
    template <Integral B>
    static B ceiling(const N& x) {
        return Data::Zephran::Number::ceiling<B>(x);
    }
    template <Integral B>
    static B floor(const N& x) {
        return Data::Zephran::Number::floor<B>(x);
    }
};

// The bare number, whatever the precedence.
template <>
struct ShowInstance<Data::Zephran::Number::Number> : ShowDefaults<Data::Zephran::Number::Number> {
    static void showsPrec(Int d, const Data::Zephran::Number::Number& x, String& out);
};
} // namespace qz
