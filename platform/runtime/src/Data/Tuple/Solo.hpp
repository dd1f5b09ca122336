#pragma once
// Functor, Foldable and Traversable of the one-component tuple: the one value.
#include "Data/Tuple.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <type_traits>
#include <utility>

template <>
struct qz::FunctorInstance<qz::Data::Tuple::SoloF> : qz::FunctorDefaults<qz::Data::Tuple::SoloF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Tuple::Solo<A>& x) {
        // decay_t strips references and const from the result type, so the new Solo holds a value
        // of its own.
        return qz::Data::Tuple::Solo<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getSolo)};
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Tuple::SoloF> : qz::FoldableDefaults<qz::Data::Tuple::SoloF> {
    template <class A, class Fn>
    static bool each(const qz::Data::Tuple::Solo<A>& x, Fn&& f) {
        return f(x.getSolo);
    }
};
template <>
struct qz::TraversableInstance<qz::Data::Tuple::SoloF> : qz::TraversableDefaults<qz::Data::Tuple::SoloF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Tuple::Solo<A>& x) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        // f runs first and gives its result inside G; G's fmap then wraps only that result.
        return qz::App<G, qz::Data::Tuple::Solo<B>>(
            qz::FunctorInstance<G>::fmap([](B b) { return qz::Data::Tuple::Solo<B>{std::move(b)}; }, f(x.getSolo)));
    }
};
