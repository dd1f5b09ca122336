#pragma once
// The indexed instances of the functor combinators and wrappers: a product or sum indexes its
// parts with Either (Left for the first), a composition with the pair (outer, inner); Backwards
// and Reverse keep the inner indices, Reverse folding and running effects last to first;
// Constant holds no element.
#include "Control/Applicative/Backwards.hpp"
#include "Data/Functor/Constant.hpp"
#include "Data/Functor/Reverse.hpp"
#include "WithIndex/Classes.hpp"

namespace qz::WithIndex {

namespace detail {
template <class F>
using FunctorIx = typename FunctorWithIndexInstance<F>::Index;
template <class F>
using FoldableIx = typename FoldableWithIndexInstance<F>::Index;
} // namespace detail

template <FunctorWithIndex F, FunctorWithIndex G>
struct FunctorWithIndexInstance<Data::Functor::Product::ProductF<F, G>> {
    using I = detail::FunctorIx<F>;
    using J = detail::FunctorIx<G>;
    using Index = Either<I, J>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Functor::Product::Product<F, G, A>& x) {
        auto l = FunctorWithIndexInstance<F>::imap([&f](const I& i, const A& a) { return f(Index(Left<I>{i}), a); }, x.first);
        auto r = FunctorWithIndexInstance<G>::imap([&f](const J& j, const A& a) { return f(Index(Right<J>{j}), a); }, x.second);
        return Data::Functor::Product::Product<F, G, ElemOf<decltype(l)>>{std::move(l), std::move(r)};
    }
};
template <FoldableWithIndex F, FoldableWithIndex G>
struct FoldableWithIndexInstance<Data::Functor::Product::ProductF<F, G>> : FoldableWithIndexDefaults<Data::Functor::Product::ProductF<F, G>> {
    using I = detail::FoldableIx<F>;
    using J = detail::FoldableIx<G>;
    using Index = Either<I, J>;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Product::Product<F, G, A>& x, Fn&& f) {
        return FoldableWithIndexInstance<F>::ieach(x.first, [&f](const I& i, const A& a) { return f(Index(Left<I>{i}), a); }) &&
               FoldableWithIndexInstance<G>::ieach(x.second, [&f](const J& j, const A& a) { return f(Index(Right<J>{j}), a); });
    }
};
template <TraversableWithIndex F, TraversableWithIndex G>
struct TraversableWithIndexInstance<Data::Functor::Product::ProductF<F, G>> {
    using I = detail::FoldableIx<F>;
    using J = detail::FoldableIx<G>;
    using Index = Either<I, J>;
    // Every effect of the first part before every effect of the second.
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Functor::Product::Product<F, G, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        auto l = TraversableWithIndexInstance<F>::template itraverse<H>([&f](const I& i, const A& a) { return f(Index(Left<I>{i}), a); }, x.first);
        auto r = TraversableWithIndexInstance<G>::template itraverse<H>([&f](const J& j, const A& a) { return f(Index(Right<J>{j}), a); }, x.second);
        return App<H, Data::Functor::Product::Product<F, G, B>>(ApplicativeInstance<H>::liftA2(
            [](App<F, B> a, App<G, B> b) { return Data::Functor::Product::Product<F, G, B>{std::move(a), std::move(b)}; }, std::move(l), std::move(r)));
    }
};

template <FunctorWithIndex F, FunctorWithIndex G>
struct FunctorWithIndexInstance<Data::Functor::Sum::SumF<F, G>> {
    using I = detail::FunctorIx<F>;
    using J = detail::FunctorIx<G>;
    using Index = Either<I, J>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Functor::Sum::Sum<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>;
        using S = Data::Functor::Sum::Sum<F, G, B>;
        if (x.isInL()) return S::InL(FunctorWithIndexInstance<F>::imap([&f](const I& i, const A& a) { return f(Index(Left<I>{i}), a); }, x.inL()));
        return S::InR(FunctorWithIndexInstance<G>::imap([&f](const J& j, const A& a) { return f(Index(Right<J>{j}), a); }, x.inR()));
    }
};
template <FoldableWithIndex F, FoldableWithIndex G>
struct FoldableWithIndexInstance<Data::Functor::Sum::SumF<F, G>> : FoldableWithIndexDefaults<Data::Functor::Sum::SumF<F, G>> {
    using I = detail::FoldableIx<F>;
    using J = detail::FoldableIx<G>;
    using Index = Either<I, J>;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Sum::Sum<F, G, A>& x, Fn&& f) {
        if (x.isInL()) return FoldableWithIndexInstance<F>::ieach(x.inL(), [&f](const I& i, const A& a) { return f(Index(Left<I>{i}), a); });
        return FoldableWithIndexInstance<G>::ieach(x.inR(), [&f](const J& j, const A& a) { return f(Index(Right<J>{j}), a); });
    }
};
template <TraversableWithIndex F, TraversableWithIndex G>
struct TraversableWithIndexInstance<Data::Functor::Sum::SumF<F, G>> {
    using I = detail::FoldableIx<F>;
    using J = detail::FoldableIx<G>;
    using Index = Either<I, J>;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Functor::Sum::Sum<F, G, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        using S = Data::Functor::Sum::Sum<F, G, B>;
        if (x.isInL())
            return App<H, S>(FunctorInstance<H>::fmap([](App<F, B> y) { return S::InL(std::move(y)); },
                TraversableWithIndexInstance<F>::template itraverse<H>([&f](const I& i, const A& a) { return f(Index(Left<I>{i}), a); }, x.inL())));
        return App<H, S>(FunctorInstance<H>::fmap([](App<G, B> y) { return S::InR(std::move(y)); },
            TraversableWithIndexInstance<G>::template itraverse<H>([&f](const J& j, const A& a) { return f(Index(Right<J>{j}), a); }, x.inR())));
    }
};

// Compositions: outer position by outer position, each inner container in full.
template <FunctorWithIndex F, FunctorWithIndex G>
struct FunctorWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> {
    using I = detail::FunctorIx<F>;
    using J = detail::FunctorIx<G>;
    using Index = std::pair<I, J>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Functor::Compose::Compose<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>;
        return Data::Functor::Compose::Compose<F, G, B>{FunctorWithIndexInstance<F>::imap([&f](const I& i, const App<G, A>& c) {
            return App<G, B>(FunctorWithIndexInstance<G>::imap([&f, &i](const J& j, const A& a) { return f(Index(i, j), a); }, c));
        }, x.getCompose)};
    }
};
template <FoldableWithIndex F, FoldableWithIndex G>
struct FoldableWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> : FoldableWithIndexDefaults<Data::Functor::Compose::ComposeF<F, G>> {
    using I = detail::FoldableIx<F>;
    using J = detail::FoldableIx<G>;
    using Index = std::pair<I, J>;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Compose::Compose<F, G, A>& x, Fn&& f) {
        return FoldableWithIndexInstance<F>::ieach(x.getCompose, [&f](const I& i, const App<G, A>& c) {
            return FoldableWithIndexInstance<G>::ieach(c, [&f, &i](const J& j, const A& a) { return f(Index(i, j), a); });
        });
    }
};
template <TraversableWithIndex F, TraversableWithIndex G>
struct TraversableWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> {
    using I = detail::FoldableIx<F>;
    using J = detail::FoldableIx<G>;
    using Index = std::pair<I, J>;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Functor::Compose::Compose<F, G, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        auto outer = TraversableWithIndexInstance<F>::template itraverse<H>([&f](const I& i, const App<G, A>& c) {
            return App<H, App<G, B>>(TraversableWithIndexInstance<G>::template itraverse<H>([&f, &i](const J& j, const A& a) { return f(Index(i, j), a); }, c));
        }, x.getCompose);
        return App<H, Data::Functor::Compose::Compose<F, G, B>>(
            FunctorInstance<H>::fmap([](App<F, App<G, B>> y) { return Data::Functor::Compose::Compose<F, G, B>{std::move(y)}; }, std::move(outer)));
    }
};

// Backwards: f's indices, order and effects, unchanged.
template <FunctorWithIndex F>
struct FunctorWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>> {
    using Index = detail::FunctorIx<F>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Control::Applicative::Backwards::Backwards<F, A>& x) {
        auto y = FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.forwards);
        return Control::Applicative::Backwards::Backwards<F, ElemOf<decltype(y)>>{std::move(y)};
    }
};
template <FoldableWithIndex F>
struct FoldableWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>> : FoldableWithIndexDefaults<Control::Applicative::Backwards::BackwardsF<F>> {
    using Index = detail::FoldableIx<F>;
    template <class A, class Fn>
    static bool ieach(const Control::Applicative::Backwards::Backwards<F, A>& x, Fn&& f) {
        return FoldableWithIndexInstance<F>::ieach(x.forwards, std::forward<Fn>(f));
    }
};
template <TraversableWithIndex F>
struct TraversableWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>> {
    using Index = detail::FoldableIx<F>;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Control::Applicative::Backwards::Backwards<F, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        return App<H, Control::Applicative::Backwards::Backwards<F, B>>(FunctorInstance<H>::fmap(
            [](App<F, B> y) { return Control::Applicative::Backwards::Backwards<F, B>{std::move(y)}; },
            TraversableWithIndexInstance<F>::template itraverse<H>(std::forward<Fn>(f), x.forwards)));
    }
};

// Reverse: f's positions and indices; folds and effects from the last element to the first.
template <FunctorWithIndex F>
struct FunctorWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> {
    using Index = detail::FunctorIx<F>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Functor::Reverse::Reverse<F, A>& x) {
        auto y = FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.getReverse);
        return Data::Functor::Reverse::Reverse<F, ElemOf<decltype(y)>>{std::move(y)};
    }
};
template <FoldableWithIndex F>
struct FoldableWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> : FoldableWithIndexDefaults<Data::Functor::Reverse::ReverseF<F>> {
    using Index = detail::FoldableIx<F>;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Reverse::Reverse<F, A>& x, Fn&& f) {
        std::vector<std::pair<Index, const A*>> ps;
        FoldableWithIndexInstance<F>::ieach(x.getReverse, [&ps](const Index& i, const A& a) {
            ps.emplace_back(i, &a);
            return true;
        });
        for (std::size_t k = ps.size(); k-- > 0;)
            if (!f(static_cast<const Index&>(ps[k].first), *ps[k].second)) return false;
        return true;
    }
};
template <TraversableWithIndex F>
struct TraversableWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> {
    using Index = detail::FoldableIx<F>;
    // The indices in f's order go with the elements into the plain reversed traversal.
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Functor::Reverse::Reverse<F, A>& x) {
        std::vector<Index> ixs;
        FoldableWithIndexInstance<F>::ieach(x.getReverse, [&ixs](const Index& i, const A&) {
            ixs.push_back(i);
            return true;
        });
        return TraversableInstance<Data::Functor::Reverse::ReverseF<F>>::template traverse<H>(
            [&f, &ixs, next = ixs.size()](const A& a) mutable { return f(ixs[--next], a); }, x);
    }
};

// Constant e: no element.
template <class E>
struct FunctorWithIndexInstance<Partial<Data::Functor::Constant::ConstantF, E>> {
    using Index = Void;
    template <class Fn, class A>
    static auto imap(Fn&&, const Data::Functor::Constant::Constant<E, A>& x) {
        return Data::Functor::Constant::Constant<E, std::decay_t<std::invoke_result_t<Fn&, const Void&, const A&>>>{x.getConstant};
    }
};
template <class E>
struct FoldableWithIndexInstance<Partial<Data::Functor::Constant::ConstantF, E>> : FoldableWithIndexDefaults<Partial<Data::Functor::Constant::ConstantF, E>> {
    using Index = Void;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Constant::Constant<E, A>&, Fn&&) {
        return true;
    }
};
template <class E>
struct TraversableWithIndexInstance<Partial<Data::Functor::Constant::ConstantF, E>> {
    using Index = Void;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&&, const Data::Functor::Constant::Constant<E, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Void&, const A&>>>;
        return App<H, Data::Functor::Constant::Constant<E, B>>(ApplicativeInstance<H>::pure(Data::Functor::Constant::Constant<E, B>{x.getConstant}));
    }
};

} // namespace qz::WithIndex
