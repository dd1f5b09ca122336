/*
 * Mapping and traversing copy the held value into a Constant with a new element type, so the
 * function given to them serves only to work out that type and is never called. Values change only
 * in the applicative part: pure drops its argument and starts from the monoid's empty value, and
 * ap appends the two held values. Folds find no element to visit.
 */
#pragma once
// Constant e: a container that holds one value of type e and no element.
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"
#include "qz/Traversable.hpp"

#include <compare>
#include <type_traits>

namespace qz::Data::Functor::Constant {

// A appears in no field, so Constants with the same E but different A hold the same data yet are
// distinct types and do not compare with each other.
template <class E, class A>
struct Constant {
    E getConstant;
    friend bool operator==(const Constant&, const Constant&) = default;
    friend auto operator<=>(const Constant&, const Constant&) = default;
};
struct ConstantF {
    template <class E, class A>
    using apply2 = Constant<E, A>;
};

} // namespace qz::Data::Functor::Constant

template <class E, class A>
struct qz::TagOfTrait<qz::Data::Functor::Constant::Constant<E, A>> {
    using type = qz::Partial<qz::Data::Functor::Constant::ConstantF, E>;
};
template <class E, class A>
struct qz::Tag2OfTrait<qz::Data::Functor::Constant::Constant<E, A>> {
    using type = qz::Data::Functor::Constant::ConstantF;
};

template <class E>
struct qz::FunctorInstance<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>>
    : qz::FunctorDefaults<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>> {
    template <class Fn, class A>
    static auto fmap(Fn&&, const qz::Data::Functor::Constant::Constant<E, A>& x) {
        return qz::Data::Functor::Constant::Constant<E, std::decay_t<std::invoke_result_t<Fn&, const A&>>>{x.getConstant};
    }
};
// This instance alone asks for a monoid, since pure must produce an E without being given one and
// ap must join two.
template <qz::Monoid E>
struct qz::ApplicativeInstance<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>>
    : qz::ApplicativeDefaults<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>> {
    template <class A>
    static qz::Data::Functor::Constant::Constant<E, std::decay_t<A>> pure(A&&) {
        return {qz::mempty<E>()};
    }
    template <class Fn, class A>
    static auto ap(const qz::Data::Functor::Constant::Constant<E, Fn>& f, const qz::Data::Functor::Constant::Constant<E, A>& x) {
        // The function side's value comes first, which matters when appending is not commutative:
        // "a" and "b" give "ab".
        return qz::Data::Functor::Constant::Constant<E, std::decay_t<std::invoke_result_t<const Fn&, const A&>>>{qz::mappend(f.getConstant, x.getConstant)};
    }
};
template <class E>
struct qz::FoldableInstance<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>>
    : qz::FoldableDefaults<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>> {
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Constant::Constant<E, A>&, Fn&&) {
        // The visitor is never called, so nothing can stop the walk and it counts as complete.
        return true;
    }
};
template <class E>
struct qz::TraversableInstance<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>>
    : qz::TraversableDefaults<qz::Partial<qz::Data::Functor::Constant::ConstantF, E>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&&, const qz::Data::Functor::Constant::Constant<E, A>& x) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        // With no element to act on, the result is lifted by G's pure and no action of G is run.
        return qz::App<G, qz::Data::Functor::Constant::Constant<E, B>>(
            qz::ApplicativeInstance<G>::pure(qz::Data::Functor::Constant::Constant<E, B>{x.getConstant}));
    }
};
