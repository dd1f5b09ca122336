#pragma once
// Reverse f: the container f with its folds and traversals running from the last element to the
// first; mapping and the positions of the elements are f's own.
#include "Data/Functor/Identity.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Traversable.hpp"

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Functor::Reverse {

template <class F, class A>
struct Reverse {
    using value_type = A;
    App<F, A> getReverse;
};
template <class F>
struct ReverseF {
    template <class A>
    using apply = Reverse<F, A>;
};

} // namespace qz::Data::Functor::Reverse

template <class F, class A>
struct qz::TagOfTrait<qz::Data::Functor::Reverse::Reverse<F, A>> {
    using type = qz::Data::Functor::Reverse::ReverseF<F>;
};

template <qz::Functor F>
struct qz::FunctorInstance<qz::Data::Functor::Reverse::ReverseF<F>> : qz::FunctorDefaults<qz::Data::Functor::Reverse::ReverseF<F>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Functor::Reverse::Reverse<F, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return qz::Data::Functor::Reverse::Reverse<F, B>{qz::App<F, B>(qz::FunctorInstance<F>::fmap(std::forward<Fn>(f), x.getReverse))};
    }
};
template <qz::Foldable F>
struct qz::FoldableInstance<qz::Data::Functor::Reverse::ReverseF<F>> : qz::FoldableDefaults<qz::Data::Functor::Reverse::ReverseF<F>> {
    // f's backward walk holds what it lends no longer than f's own walk does.
    static constexpr bool eachLendsTemporaries = qz::eachLendsTemporaries<F>;
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Reverse::Reverse<F, A>& x, Fn&& f) {
        return qz::eachBackward<F>(x.getReverse, f);
    }
    // Reversed again: f's own walk.
    template <class A, class Fn>
    static bool eachRev(const qz::Data::Functor::Reverse::Reverse<F, A>& x, Fn&& f) {
        return qz::FoldableInstance<F>::each(x.getReverse, f);
    }
};
template <qz::Traversable F>
struct qz::TraversableInstance<qz::Data::Functor::Reverse::ReverseF<F>> : qz::TraversableDefaults<qz::Data::Functor::Reverse::ReverseF<F>> {
    // f's actions run last to first; each result goes back to its element's position.
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Reverse::Reverse<F, A>& x) {
        using MB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        using B = qz::ElemIn<G, MB>;
        std::vector<MB> acts;
        qz::eachBackward<F>(x.getReverse, [&](const A& a) {
            acts.push_back(MB(f(a)));
            return true;
        });
        const auto& inner = x.getReverse;
        return qz::App<G, qz::Data::Functor::Reverse::Reverse<F, B>>(qz::detail::joinActions<G, B>(std::move(acts), [inner](std::vector<B> rev) {
            // The results go back through f's traversal in Identity, which places each one
            // before it returns; f's fmap may defer its function to a later walk (a structure
            // computed as it is walked maps that way), and rev is gone by then.
            std::size_t next = rev.size();
            return qz::Data::Functor::Reverse::Reverse<F, B>{qz::App<F, B>(
                qz::TraversableInstance<F>::template traverse<qz::IdentityM>(
                    [&rev, &next](const A&) { return qz::Data::Functor::Identity::Identity<B>{std::move(rev[--next])}; }, inner)
                    .runIdentity)};
        }));
    }
};
