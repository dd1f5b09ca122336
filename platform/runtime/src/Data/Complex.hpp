#pragma once
// Complex numbers over any part type: the real part and the imaginary part (`re :+ im`, strict
// in both). std::complex takes arithmetic parts only; this one is for the classes over a type
// constructor, whose parts are whatever the instance maps them to: lists, optional values,
// functions. Its Functor maps the real part first, then the imaginary part.
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Complex {

template <class A>
struct Complex {
    A realPart;
    A imagPart;
    friend bool operator==(const Complex&, const Complex&) = default;
};
template <class A>
Complex(A, A) -> Complex<A>;

template <class A>
const A& realPart(const Complex<A>& z) noexcept {
    return z.realPart;
}
template <class A>
const A& imagPart(const Complex<A>& z) noexcept {
    return z.imagPart;
}

struct ComplexF {
    template <class A>
    using apply = Complex<A>;
};

} // namespace qz::Data::Complex

template <class A>
struct qz::TagOfTrait<qz::Data::Complex::Complex<A>> {
    using type = qz::Data::Complex::ComplexF;
};

template <>
struct qz::FunctorInstance<qz::Data::Complex::ComplexF> : qz::FunctorDefaults<qz::Data::Complex::ComplexF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Complex::Complex<A>& z) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        // Braced initialisation runs the two applications in order.
        return qz::Data::Complex::Complex<B>{f(z.realPart), f(z.imagPart)};
    }
};
