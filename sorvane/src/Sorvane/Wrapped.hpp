#pragma once
// WrappedFoldable: the filtering classes for any container F that folds and has an
// alternative structure, even without a filter of its own. A filter folds over the wrapped
// container and rebuilds from the survivors y1 ... yn as pure y1 <|> (pure y2 <|> (... <|>
// empty)), with F's own pure, <|> and empty (joined from the right in a loop). Functor,
// Foldable, Traversable, Applicative, Alternative and the indexed map, fold and traversal pass
// through to F.
#include "Sorvane/Classes.hpp"
#include "WithIndex/Classes.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace qz::Sorvane {

template <class F, class A>
struct WrappedFoldable {
    App<F, A> unwrapFoldable;
    friend bool operator==(const WrappedFoldable&, const WrappedFoldable&) = default;
};
template <class F>
struct WrappedFoldableF {
    template <class A>
    using apply = WrappedFoldable<F, A>;
};
template <class F, class X>
auto WrapFilterable(X x) {
    return WrappedFoldable<F, ElemIn<F, X>>{std::move(x)};
}

namespace detail {
// pure y1 <|> (pure y2 <|> (... <|> empty)) from the survivors in fold order.
template <class F, class A>
App<F, A> rebuildAlt(std::vector<A>&& ys) {
    App<F, A> acc = AlternativeInstance<F>::template empty<A>();
    for (std::size_t k = ys.size(); k-- > 0;)
        acc = AlternativeInstance<F>::alt(App<F, A>(ApplicativeInstance<F>::pure(std::move(ys[k]))),
                                          acc);
    return acc;
}
template <class F>
struct WrappedOps {
    template <class Fn, class X>
    static auto mapMaybe(Fn&& g, const X& x) {
        using A = ElemIn<F, decltype(x.unwrapFoldable)>;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type;
        std::vector<C> ys;
        FoldableInstance<F>::each(x.unwrapFoldable, [&](const A& a) {
            if (auto r = g(a)) ys.push_back(std::move(*r));
            return true;
        });
        return WrappedFoldable<F, C>{rebuildAlt<F>(std::move(ys))};
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return mapMaybe([](const auto& m) { return m; }, x);
    }
    template <class P, class X>
    static X filter(P&& p, const X& x) {
        using A = ElemOf<X>;
        return mapMaybe([&p](const A& a) { return p(a) ? std::optional<A>(a) : std::nullopt; }, x);
    }
    template <class X>
    static X drain(const X& x) {
        using A = ElemOf<X>;
        return mapMaybe([](const A&) { return std::optional<A>(); }, x);
    }
    template <class Fn, class X>
    static auto imapMaybe(Fn&& g, const X& x) {
        using A = ElemOf<X>;
        using I = WithIndex::IndexOf<F>;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const I&, const A&>>::value_type;
        std::vector<C> ys;
        WithIndex::FoldableWithIndexInstance<F>::ieach(x.unwrapFoldable,
                                                       [&](const I& i, const A& a) {
                                                           if (auto r = g(i, a))
                                                               ys.push_back(std::move(*r));
                                                           return true;
                                                       });
        return WrappedFoldable<F, C>{rebuildAlt<F>(std::move(ys))};
    }
    template <class P, class X>
    static X ifilter(P&& p, const X& x) {
        using A = ElemOf<X>;
        return imapMaybe([&p](const auto& i,
                              const A& a) { return p(i, a) ? std::optional<A>(a) : std::nullopt; },
                         x);
    }
};
} // namespace detail

} // namespace qz::Sorvane

template <class F, class A>
struct qz::TagOfTrait<qz::Sorvane::WrappedFoldable<F, A>> {
    using type = qz::Sorvane::WrappedFoldableF<F>;
};

template <qz::Functor F>
struct qz::FunctorInstance<qz::Sorvane::WrappedFoldableF<F>>
    : qz::FunctorDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(
            qz::App<F, std::decay_t<std::invoke_result_t<Fn&, const A&>>>(
                qz::FunctorInstance<F>::fmap(std::forward<Fn>(f), x.unwrapFoldable)));
    }
};
template <qz::Foldable F>
struct qz::FoldableInstance<qz::Sorvane::WrappedFoldableF<F>>
    : qz::FoldableDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    template <class A, class Fn>
    static bool each(const qz::Sorvane::WrappedFoldable<F, A>& x, Fn&& f) {
        return qz::FoldableInstance<F>::each(x.unwrapFoldable, std::forward<Fn>(f));
    }
};
template <qz::Traversable F>
struct qz::TraversableInstance<qz::Sorvane::WrappedFoldableF<F>>
    : qz::TraversableDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::FunctorInstance<G>::fmap(
            [](const auto& r) { return qz::Sorvane::WrapFilterable<F>(r); },
            qz::TraversableInstance<F>::template traverse<G>(std::forward<Fn>(f),
                                                             x.unwrapFoldable));
    }
};
template <qz::WithIndex::FunctorWithIndex F>
struct qz::WithIndex::FunctorWithIndexInstance<qz::Sorvane::WrappedFoldableF<F>> {
    using Index = typename FunctorWithIndexInstance<F>::Index;
    template <class Fn, class A>
    static auto imap(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(
            FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.unwrapFoldable));
    }
};
template <qz::WithIndex::FoldableWithIndex F>
struct qz::WithIndex::FoldableWithIndexInstance<qz::Sorvane::WrappedFoldableF<F>>
    : FoldableWithIndexDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    using Index = typename FoldableWithIndexInstance<F>::Index;
    template <class A, class Fn>
    static bool ieach(const qz::Sorvane::WrappedFoldable<F, A>& x, Fn&& f) {
        return FoldableWithIndexInstance<F>::ieach(x.unwrapFoldable, std::forward<Fn>(f));
    }
};
template <qz::WithIndex::TraversableWithIndex F>
struct qz::WithIndex::TraversableWithIndexInstance<qz::Sorvane::WrappedFoldableF<F>> {
    using Index = typename TraversableWithIndexInstance<F>::Index;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::FunctorInstance<H>::fmap(
            [](const auto& r) { return qz::Sorvane::WrapFilterable<F>(r); },
            TraversableWithIndexInstance<F>::template itraverse<H>(std::forward<Fn>(f),
                                                                   x.unwrapFoldable));
    }
};
// F's applicative and alternative structure, unwrapped and re-wrapped.
template <qz::Applicative F>
struct qz::ApplicativeInstance<qz::Sorvane::WrappedFoldableF<F>> {
    template <class A>
    static auto pure(A&& a) {
        return qz::Sorvane::WrapFilterable<F>(
            qz::App<F, std::decay_t<A>>(qz::ApplicativeInstance<F>::pure(std::forward<A>(a))));
    }
    template <class Fn, class A>
    static auto ap(const qz::Sorvane::WrappedFoldable<F, Fn>& ff, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::ApplicativeInstance<F>::ap(ff.unwrapFoldable, x.unwrapFoldable));
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x, const qz::Sorvane::WrappedFoldable<F, B>& y) {
        return qz::Sorvane::WrapFilterable<F>(
            qz::ApplicativeInstance<F>::liftA2(std::forward<Fn>(f), x.unwrapFoldable, y.unwrapFoldable));
    }
    template <class A, class B>
    static auto then_(const qz::Sorvane::WrappedFoldable<F, A>& x, const qz::Sorvane::WrappedFoldable<F, B>& y) {
        return qz::Sorvane::WrapFilterable<F>(qz::ApplicativeInstance<F>::then_(x.unwrapFoldable, y.unwrapFoldable));
    }
    template <class A, class B>
    static auto before(const qz::Sorvane::WrappedFoldable<F, A>& x, const qz::Sorvane::WrappedFoldable<F, B>& y) {
        return qz::Sorvane::WrapFilterable<F>(qz::ApplicativeInstance<F>::before(x.unwrapFoldable, y.unwrapFoldable));
    }
};
template <qz::Alternative F>
struct qz::AlternativeInstance<qz::Sorvane::WrappedFoldableF<F>> {
    template <class A>
    static qz::Sorvane::WrappedFoldable<F, A> empty() {
        return {qz::AlternativeInstance<F>::template empty<A>()};
    }
    template <class A>
    static qz::Sorvane::WrappedFoldable<F, A> alt(const qz::Sorvane::WrappedFoldable<F, A>& x,
                                                  const qz::Sorvane::WrappedFoldable<F, A>& y) {
        return {qz::AlternativeInstance<F>::alt(x.unwrapFoldable, y.unwrapFoldable)};
    }
    template <class A>
        requires requires(const qz::App<F, A>& v) { qz::AlternativeInstance<F>::some(v); }
    static auto some(const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::AlternativeInstance<F>::some(x.unwrapFoldable));
    }
    template <class A>
        requires requires(const qz::App<F, A>& v) { qz::AlternativeInstance<F>::many(v); }
    static auto many(const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::AlternativeInstance<F>::many(x.unwrapFoldable));
    }
};

namespace qz::Sorvane {
template <qz::Foldable F>
requires qz::Alternative<F>
struct FilterableInstance<WrappedFoldableF<F>> : detail::WrappedOps<F> {
};
template <qz::Traversable F>
requires qz::Alternative<F>
struct SorvaneInstance<WrappedFoldableF<F>> : SorvaneDefaults<WrappedFoldableF<F>> {
};
template <WithIndex::FoldableWithIndex F>
requires qz::Alternative<F> && WithIndex::FunctorWithIndex<F>
struct FilterableWithIndexInstance<WrappedFoldableF<F>> : detail::WrappedOps<F> {
};
} // namespace qz::Sorvane
