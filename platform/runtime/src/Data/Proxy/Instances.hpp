#pragma once
// Functor, Foldable and Traversable of Proxy: no element, so mapping keeps the proxy, folds give
// their start value and traversing is pure of the proxy.
#include "Data/Proxy.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <type_traits>

template <>
struct qz::FunctorInstance<qz::Data::Proxy::ProxyF> : qz::FunctorDefaults<qz::Data::Proxy::ProxyF> {
    template <class Fn, class A>
    static auto fmap(Fn&&, qz::Data::Proxy::Proxy<A>) {
        return qz::Data::Proxy::Proxy<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{};
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Proxy::ProxyF> : qz::FoldableDefaults<qz::Data::Proxy::ProxyF> {
    template <class A, class Fn>
    static bool each(qz::Data::Proxy::Proxy<A>, Fn&&) {
        return true;
    }
};
template <>
struct qz::TraversableInstance<qz::Data::Proxy::ProxyF> : qz::TraversableDefaults<qz::Data::Proxy::ProxyF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&&, qz::Data::Proxy::Proxy<A>) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        return qz::App<G, qz::Data::Proxy::Proxy<B>>(qz::ApplicativeInstance<G>::pure(qz::Data::Proxy::Proxy<B>{}));
    }
};
