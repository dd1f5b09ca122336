#pragma once
// A number read either as an exact integer or as a double. Arithmetic, equality and ordering
// promote an integer to a double when the other side is a double; two integers stay exact
// under +, - and *, while / always divides doubles.
#include "Orvik/Num/Integer.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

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

// The runtime's conversion of an integer to a double (correctly rounded).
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

// The integral part toward zero, exactly (a NaN or an infinity gives 0), and the fraction.
std::pair<Integer, Number> properFractionInteger(const Number& x);
Integer truncateInteger(const Number& x);
Integer floorInteger(const Number& x);
Integer ceilingInteger(const Number& x);
// Halfway cases to the even neighbour.
Integer roundInteger(const Number& x);

// Into a bounded machine type through the exact integer and the type's wrapping conversion,
// never an undefined C++ cast of an out-of-range double.
template <class B>
B truncate(const Number& x) {
    return static_cast<B>(Orvik::Num::Integer::integerToWord(truncateInteger(x)));
}
template <class B>
B floor(const Number& x) {
    return static_cast<B>(Orvik::Num::Integer::integerToWord(floorInteger(x)));
}
template <class B>
B ceiling(const Number& x) {
    return static_cast<B>(Orvik::Num::Integer::integerToWord(ceilingInteger(x)));
}
template <class B>
B round(const Number& x) {
    return static_cast<B>(Orvik::Num::Integer::integerToWord(roundInteger(x)));
}
template <>
inline Integer truncate<Integer>(const Number& x) { return truncateInteger(x); }
template <>
inline Integer floor<Integer>(const Number& x) { return floorInteger(x); }
template <>
inline Integer ceiling<Integer>(const Number& x) { return ceilingInteger(x); }
template <>
inline Integer round<Integer>(const Number& x) { return roundInteger(x); }

} // namespace qz::Data::Zephran::Number

namespace qz {
// The bare number, whatever the precedence.
template <>
struct ShowInstance<Data::Zephran::Number::Number> : ShowDefaults<Data::Zephran::Number::Number> {
    static void showsPrec(Int d, const Data::Zephran::Number::Number& x, String& out);
};
} // namespace qz
