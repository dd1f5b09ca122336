#pragma once
// Binary instances of the monoid wrappers, fixed-point numbers and the empty type.
//
// A wrapper is stored exactly as the value it wraps; the monoid First and Last hold an optional
// value and are stored as that optional value (tag byte, then the value for a present one).
// A fixed-point number is stored as its Integer (the value times the resolution).
// Any and All are stored as their Bool, and their readers refuse other bytes with the Bool
// reader's message. The empty type writes nothing (it has no values) and its reader always
// fails.
#include "Data/Binary/Class.hpp"
#include "Data/Fixed.hpp"
#include "Data/Monoid.hpp"
#include "Data/Void.hpp"

namespace qz::Data::Binary::Class {

template <Binary A>
struct BinaryInstance<qz::Data::Monoid::Dual<A>>
    : WrapperBinary<qz::Data::Monoid::Dual<A>, A, &qz::Data::Monoid::Dual<A>::getDual> {};
template <Binary A>
struct BinaryInstance<qz::Data::Monoid::Sum<A>>
    : WrapperBinary<qz::Data::Monoid::Sum<A>, A, &qz::Data::Monoid::Sum<A>::getSum> {};
template <Binary A>
struct BinaryInstance<qz::Data::Monoid::Product<A>>
    : WrapperBinary<qz::Data::Monoid::Product<A>, A, &qz::Data::Monoid::Product<A>::getProduct> {};
template <Binary A>
struct BinaryInstance<qz::Data::Monoid::First<A>>
    : WrapperBinary<qz::Data::Monoid::First<A>, std::optional<A>, &qz::Data::Monoid::First<A>::getFirst> {};
template <Binary A>
struct BinaryInstance<qz::Data::Monoid::Last<A>>
    : WrapperBinary<qz::Data::Monoid::Last<A>, std::optional<A>, &qz::Data::Monoid::Last<A>::getLast> {};
template <class F, class A>
    requires Binary<App<F, A>>
struct BinaryInstance<qz::Data::Monoid::Alt<F, A>>
    : WrapperBinary<qz::Data::Monoid::Alt<F, A>, App<F, A>, &qz::Data::Monoid::Alt<F, A>::getAlt> {};

template <>
struct BinaryInstance<qz::Data::Monoid::Any> : WrapperBinary<qz::Data::Monoid::Any, Bool, &qz::Data::Monoid::Any::getAny> {};
template <>
struct BinaryInstance<qz::Data::Monoid::All> : WrapperBinary<qz::Data::Monoid::All, Bool, &qz::Data::Monoid::All::getAll> {};

template <class Res>
struct BinaryInstance<qz::Data::Fixed::Fixed<Res, Integer>>
    : WrapperBinary<qz::Data::Fixed::Fixed<Res, Integer>, Integer, &qz::Data::Fixed::Fixed<Res, Integer>::value> {};

template <>
struct BinaryInstance<qz::Data::Void::Void> : BinaryDefaults<qz::Data::Void::Void> {
    static Put put(const qz::Data::Void::Void& v) { qz::Data::Void::absurd(v); }
    static Get<qz::Data::Void::Void> get() { return G::empty<qz::Data::Void::Void>(); }
};

} // namespace qz::Data::Binary::Class
