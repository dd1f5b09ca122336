#pragma once
// Invariant instances, one specialisation per type, each built on its family's helper base
// (Data/Functor/Invariant.hpp) or written out where the type's rule is its own:
//
//   covariant      fmap f (g never used): pairs, functions, Either, Maybe, lists, lazy lists,
//                  NonEmpty, ZipList, Identity, Proxy, IO, ST, lazy ST, STM, ReadP, ReadPrec,
//                  ContT, ArrowMonad, WrappedMonad, Constant,
//                  Tagged, Cokleisli, Map, IntMap, Seq, ViewL, ViewR, Tree, Array, WrappedFunctor,
//                  Complex (f re, then f im); f applied to the one field: Dual, the monoid Sum
//                  and Product, the semigroup Min, Max, First and Last; First, Last over Maybe
//   contravariant  contramap g (f never used): Predicate, Comparison, Equivalence, Op,
//                  SettableKeldra, WrappedContravariant
//   component      the wrapped values' own invmap: Alt, IdentityT, ReaderT, ExceptT, MaybeT,
//                  Backwards, Reverse, Kleisli, Star, Joker, the functor Product and Sum
//   second argument  rmap f or second f: Costar, Forget, WrappedProfunctor, WrappedBifunctor
//   invariant2     invmap2 id id f g: Tannen
//   own rules      3- to 5-tuples, Endo, std::complex, Const, Clown, the compositions, the state,
//                  writer and reader-writer-state transformers, Lift, WrappedArrow, ArgDescr,
//                  ArgOrder, OptDescr, Biff, Flip, Join, Fix, Keldra
//
// Included at the end of Data/Functor/Invariant.hpp, and includes it, so that either comes with the
// other.
#include "Control/Applicative/Backwards.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/Internal.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Internal.hpp"
#include "Control/Monad/Trans/Writer/Internal.hpp"
#include "Data/Profunctor.hpp"
#include "Control/Applicative.hpp"
#include "Control/Applicative/Lift.hpp"
#include "Control/Applicative/WrappedArrow.hpp"
#include "Control/Arrow.hpp"
#include "Data/Array/Foldable.hpp"
#include "Data/Bifunctor/Types.hpp"
#include "Data/Complex.hpp"
#include "Data/Containers/Foldable.hpp"
#include "Data/Functor/Invariant.hpp"
#include "Data/Sequence/View.hpp"
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Constant.hpp"
#include "Control/Comonad/Cokleisli.hpp"
#include "Data/Functor/Contravariant.hpp"
#include "Data/Functor/Contravariant/Compose.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Reverse.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Keldra.hpp"
#include "Data/Monoid.hpp"
#include "Data/Proxy.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Tagged.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/STM.hpp"
#include "System/Console/GetOpt.hpp"
#include "Text/ParserCombinators/ReadP.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"

#include <complex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Data::Keldra {
struct KeldraF {
    template <class A>
    using apply = Keldra<A>;
};
} // namespace qz::Data::Keldra
template <class A>
struct qz::TagOfTrait<qz::Data::Keldra::Keldra<A>> {
    using type = qz::Data::Keldra::KeldraF;
};

namespace qz::Data::Functor::Invariant {

namespace detail {
template <class Fn, class A>
using Res = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
// k's invmap f g and invmap g f, the forward and backward functions an outer layer receives.
template <class K, class A, class B, class Fn, class Gn>
auto innerPair(const Fn& f, const Gn& g) {
    auto fwd = [f, g](const App<K, A>& y) { return App<K, B>(InvariantInstance<K>::invmap(f, g, y)); };
    auto bwd = [f, g](const App<K, B>& y) { return App<K, A>(InvariantInstance<K>::invmap(g, f, y)); };
    return std::pair(fwd, bwd);
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Covariant family

template <class W>
struct InvariantInstance<Partial<PairF, W>> : InvariantByFunctor<Partial<PairF, W>> {};
template <class R>
struct InvariantInstance<Partial<FunctionF, R>> : InvariantByFunctor<Partial<FunctionF, R>> {};
template <class L>
struct InvariantInstance<Partial<EitherF, L>> : InvariantByFunctor<Partial<EitherF, L>> {};
template <>
struct InvariantInstance<MaybeF> : InvariantByFunctor<MaybeF> {};
template <>
struct InvariantInstance<ListF> : InvariantByFunctor<ListF> {};
template <>
struct InvariantInstance<LazyListF> : InvariantByFunctor<LazyListF> {};
template <>
struct InvariantInstance<NonEmptyF> : InvariantByFunctor<NonEmptyF> {};
template <>
struct InvariantInstance<Identity::IdentityF> : InvariantByFunctor<Identity::IdentityF> {};
// The runtime's monad tags for the identity and optional values (the base of transformer stacks)
// map as the functors they are.
template <>
struct InvariantInstance<IdentityM> : InvariantByFunctor<IdentityM> {};
template <>
struct InvariantInstance<MaybeM> : InvariantByFunctor<MaybeM> {};
template <class K>
struct InvariantInstance<Partial<qz::Data::Semigroup::ArgF, K>> : InvariantByFunctor<Partial<qz::Data::Semigroup::ArgF, K>> {};
template <>
struct InvariantInstance<IOm> : InvariantByFunctor<IOm> {};
template <>
struct InvariantInstance<STm> : InvariantByFunctor<STm> {};
template <>
struct InvariantInstance<LazySTm> : InvariantByFunctor<LazySTm> {};
template <class R, class M>
struct InvariantInstance<Control::Monad::Trans::Cont::ContTm<R, M>> : InvariantByFunctor<Control::Monad::Trans::Cont::ContTm<R, M>> {};
template <Arrow P>
struct InvariantInstance<Control::Arrow::ArrowMonadF<P>> : InvariantByFunctor<Control::Arrow::ArrowMonadF<P>> {};
template <qz::Functor F>
struct InvariantInstance<WrappedFunctorF<F>> : InvariantByFunctor<WrappedFunctorF<F>> {};
template <class S>
struct InvariantInstance<Partial<Tagged::TaggedF, S>> : InvariantByFunctor<Partial<Tagged::TaggedF, S>> {};
template <class W, class A>
struct InvariantInstance<Partial<Control::Comonad::CokleisliF<W>, A>> : InvariantByFunctor<Partial<Control::Comonad::CokleisliF<W>, A>> {};
template <>
struct InvariantInstance<STMm> : InvariantByFunctor<STMm> {};
template <>
struct InvariantInstance<Control::Applicative::ZipListF> : InvariantByFunctor<Control::Applicative::ZipListF> {};
template <qz::Monad M>
struct InvariantInstance<Control::Applicative::WrappedMonadF<M>> : InvariantByFunctor<Control::Applicative::WrappedMonadF<M>> {};
// qz::Text in full, as the namespace qz::Data::Text, where declared, would hide it here.
template <>
struct InvariantInstance<qz::Text::ParserCombinators::ReadP::ReadPm> : InvariantByFunctor<qz::Text::ParserCombinators::ReadP::ReadPm> {};
template <>
struct InvariantInstance<qz::Text::ParserCombinators::ReadPrec::ReadPrecm> : InvariantByFunctor<qz::Text::ParserCombinators::ReadPrec::ReadPrecm> {};
template <class K>
struct InvariantInstance<Partial<Map::MapF, K>> : InvariantByFunctor<Partial<Map::MapF, K>> {};
template <>
struct InvariantInstance<IntMap::IntMapF> : InvariantByFunctor<IntMap::IntMapF> {};
template <>
struct InvariantInstance<Sequence::SeqF> : InvariantByFunctor<Sequence::SeqF> {};
template <>
struct InvariantInstance<Tree::TreeF> : InvariantByFunctor<Tree::TreeF> {};
template <>
struct InvariantInstance<Sequence::ViewLF> : InvariantByFunctor<Sequence::ViewLF> {};
template <>
struct InvariantInstance<Sequence::ViewRF> : InvariantByFunctor<Sequence::ViewRF> {};
template <class Ix>
struct InvariantInstance<Partial<Array::Base::ArrayF, Ix>> : InvariantByFunctor<Partial<Array::Base::ArrayF, Ix>> {};
template <>
struct InvariantInstance<Complex::ComplexF> : InvariantByFunctor<Complex::ComplexF> {};

// Types that only carry a type: Proxy and Constant retype.
template <>
struct InvariantInstance<Proxy::ProxyF> {
    template <class Fn, class Gn, class A>
    static Proxy::Proxy<detail::Res<Fn, A>> invmap(Fn&&, Gn&&, Proxy::Proxy<A>) {
        return {};
    }
};
template <class E>
struct InvariantInstance<Partial<Constant::ConstantF, E>> {
    template <class Fn, class Gn, class A>
    static Constant::Constant<E, detail::Res<Fn, A>> invmap(Fn&&, Gn&&, const Constant::Constant<E, A>& x) {
        return {x.getConstant};
    }
};
// Const c returns its value unchanged.
template <class C>
struct InvariantInstance<Partial<Const::ConstF, C>> {
    template <class Fn, class Gn, class A>
    static Const::Const<C, detail::Res<Fn, A>> invmap(Fn&&, Gn&&, const Const::Const<C, A>& x) {
        return {x.getConst};
    }
};

// One-field wrappers whose field is the parameter: f applied to it.
#define QZ_INVARIANT_FIELD(Tag, Type, field)                                                                                     \
    template <>                                                                                                                  \
    struct InvariantInstance<Tag> {                                                                                              \
        template <class Fn, class Gn, class A>                                                                                   \
        static Type<detail::Res<Fn, A>> invmap(Fn&& f, Gn&&, const Type<A>& x) {                                                 \
            return {f(x.field)};                                                                                                 \
        }                                                                                                                        \
    };
QZ_INVARIANT_FIELD(Monoid::DualF, Monoid::Dual, getDual)
QZ_INVARIANT_FIELD(Monoid::SumF, Monoid::Sum, getSum)
QZ_INVARIANT_FIELD(Monoid::ProductF, Monoid::Product, getProduct)
QZ_INVARIANT_FIELD(Semigroup::MinF, Semigroup::Min, getMin)
QZ_INVARIANT_FIELD(Semigroup::MaxF, Semigroup::Max, getMax)
QZ_INVARIANT_FIELD(Semigroup::FirstF, Semigroup::First, getFirst)
QZ_INVARIANT_FIELD(Semigroup::LastF, Semigroup::Last, getLast)
#undef QZ_INVARIANT_FIELD
// The monoid First and Last over Maybe: fmap of Maybe on the wrapped value.
template <>
struct InvariantInstance<Monoid::FirstF> {
    template <class Fn, class Gn, class A>
    static Monoid::First<detail::Res<Fn, A>> invmap(Fn&& f, Gn&&, const Monoid::First<A>& x) {
        return {x.getFirst ? std::optional<detail::Res<Fn, A>>(f(*x.getFirst)) : std::nullopt};
    }
};
template <>
struct InvariantInstance<Monoid::LastF> {
    template <class Fn, class Gn, class A>
    static Monoid::Last<detail::Res<Fn, A>> invmap(Fn&& f, Gn&&, const Monoid::Last<A>& x) {
        return {x.getLast ? std::optional<detail::Res<Fn, A>>(f(*x.getLast)) : std::nullopt};
    }
};

// ---------------------------------------------------------------------------------------------
// Contravariant family

template <>
struct InvariantInstance<Contravariant::PredicateF> : InvariantByContravariant<Contravariant::PredicateF> {};
template <>
struct InvariantInstance<Contravariant::ComparisonF> : InvariantByContravariant<Contravariant::ComparisonF> {};
template <>
struct InvariantInstance<Contravariant::EquivalenceF> : InvariantByContravariant<Contravariant::EquivalenceF> {};
template <class R>
struct InvariantInstance<Contravariant::OpF<R>> : InvariantByContravariant<Contravariant::OpF<R>> {};
template <>
struct InvariantInstance<SettableKeldraF> : InvariantByContravariant<SettableKeldraF> {};
template <qz::Contravariant F>
struct InvariantInstance<WrappedContravariantF<F>> : InvariantByContravariant<WrappedContravariantF<F>> {};

// ---------------------------------------------------------------------------------------------
// Component family: each wrapped value through its own constructor's invmap.

#define QZ_INVARIANT_WRAPPER(Tag, Type, field)                                                                                   \
    template <Invariant M>                                                                                                       \
    struct InvariantInstance<Tag<M>> {                                                                                           \
        template <class Fn, class Gn, class A>                                                                                   \
        static Type<M, detail::Res<Fn, A>> invmap(Fn&& f, Gn&& g, const Type<M, A>& x) {                                         \
            return {App<M, detail::Res<Fn, A>>(InvariantInstance<M>::invmap(std::forward<Fn>(f), std::forward<Gn>(g), x.field))}; \
        }                                                                                                                        \
    };
QZ_INVARIANT_WRAPPER(Monoid::AltF, Monoid::Alt, getAlt)
QZ_INVARIANT_WRAPPER(Control::Monad::Trans::Identity::IdentityTm, Control::Monad::Trans::Identity::IdentityT, runIdentityT)
QZ_INVARIANT_WRAPPER(Control::Applicative::Backwards::BackwardsF, Control::Applicative::Backwards::Backwards, forwards)
QZ_INVARIANT_WRAPPER(Reverse::ReverseF, Reverse::Reverse, getReverse)
#undef QZ_INVARIANT_WRAPPER

// ReaderT: the result action mapped with m's invmap f g, formed once.
template <class R, Invariant M>
struct InvariantInstance<Control::Monad::Trans::Reader::ReaderTm<R, M>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Monad::Trans::Reader::ReaderT<R, M, A>& x) {
        using B = detail::Res<Fn, A>;
        return Control::Monad::Trans::Reader::ReaderT<R, M, B>{
            [f = std::move(f), g = std::move(g), x = x.runReaderT](const R& r) { return App<M, B>(InvariantInstance<M>::invmap(f, g, x(r))); }};
    }
};
// ExceptT and MaybeT: m's invmap with Either's and Maybe's fmap of each function.
template <class E, Invariant M>
struct InvariantInstance<Control::Monad::Trans::Except::ExceptTm<E, M>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Monad::Trans::Except::ExceptT<E, M, A>& x) {
        using B = detail::Res<Fn, A>;
        auto ef = [f](const Either<E, A>& e) { return e.isLeft() ? Either<E, B>(Left<E>{e.left()}) : Either<E, B>(Right<B>{f(e.right())}); };
        auto eg = [g](const Either<E, B>& e) { return e.isLeft() ? Either<E, A>(Left<E>{e.left()}) : Either<E, A>(Right<A>{g(e.right())}); };
        return Control::Monad::Trans::Except::ExceptT<E, M, B>{App<M, Either<E, B>>(InvariantInstance<M>::invmap(ef, eg, x.runExceptT))};
    }
};
template <Invariant M>
struct InvariantInstance<Control::Monad::Trans::Maybe::MaybeTm<M>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Monad::Trans::Maybe::MaybeT<M, A>& x) {
        using B = detail::Res<Fn, A>;
        auto mf = [f](const std::optional<A>& u) { return u ? std::optional<B>(f(*u)) : std::nullopt; };
        auto mg = [g](const std::optional<B>& u) { return u ? std::optional<A>(g(*u)) : std::nullopt; };
        return Control::Monad::Trans::Maybe::MaybeT<M, B>{App<M, std::optional<B>>(InvariantInstance<M>::invmap(mf, mg, x.runMaybeT))};
    }
};
// Kleisli m a and Star h a: the result action mapped with m's invmap f g, formed once.
template <class M, class D>
    requires Invariant<M>
struct InvariantInstance<Partial<Control::Arrow::KleisliF<M>, D>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Arrow::Kleisli<M, D, A>& x) {
        using B = detail::Res<Fn, A>;
        return Control::Arrow::Kleisli<M, D, B>{
            [f = std::move(f), g = std::move(g), x = x.runKleisli](const D& d) { return App<M, B>(InvariantInstance<M>::invmap(f, g, x(d))); }};
    }
};
template <class H, class D>
    requires Invariant<H>
struct InvariantInstance<Partial<Profunctor::StarF<H>, D>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Profunctor::Star<H, D, A>& x) {
        using B = detail::Res<Fn, A>;
        return Profunctor::Star<H, D, B>{
            [f = std::move(f), g = std::move(g), x = x.runStar](const D& d) { return App<H, B>(InvariantInstance<H>::invmap(f, g, x(d))); }};
    }
};
template <class G, class D>
    requires Invariant<G>
struct InvariantInstance<Partial<Bifunctor::JokerF<G>, D>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&& g, const Bifunctor::Joker<G, D, A>& x) {
        using B = detail::Res<Fn, A>;
        return Bifunctor::Joker<G, D, B>{App<G, B>(InvariantInstance<G>::invmap(std::forward<Fn>(f), std::forward<Gn>(g), x.runJoker))};
    }
};
template <Invariant H, Invariant K>
struct InvariantInstance<Product::ProductF<H, K>> {
    template <class Fn, class Gn, class A>
    static auto invmap(const Fn& f, const Gn& g, const Product::Product<H, K, A>& x) {
        using B = detail::Res<Fn, A>;
        return Product::Product<H, K, B>{App<H, B>(InvariantInstance<H>::invmap(f, g, x.first)),
                                         App<K, B>(InvariantInstance<K>::invmap(f, g, x.second))};
    }
};
template <Invariant H, Invariant K>
struct InvariantInstance<Sum::SumF<H, K>> {
    template <class Fn, class Gn, class A>
    static auto invmap(const Fn& f, const Gn& g, const Sum::Sum<H, K, A>& x) {
        using B = detail::Res<Fn, A>;
        using S = Sum::Sum<H, K, B>;
        if (x.isInL()) return S::InL(App<H, B>(InvariantInstance<H>::invmap(f, g, x.inL())));
        return S::InR(App<K, B>(InvariantInstance<K>::invmap(f, g, x.inR())));
    }
};

// ---------------------------------------------------------------------------------------------
// Second-argument family

template <class H, class D>
    requires qz::Functor<H>
struct InvariantInstance<Partial<Profunctor::CostarF<H>, D>> : InvariantByProfunctorSecond<Profunctor::CostarF<H>> {};
template <class R, class D>
struct InvariantInstance<Partial<Profunctor::ForgetF<R>, D>> : InvariantByProfunctorSecond<Profunctor::ForgetF<R>> {};
template <class P, class D>
    requires Profunctor::Profunctor<P>
struct InvariantInstance<Partial<WrappedProfunctorF<P>, D>> : InvariantByProfunctorSecond<WrappedProfunctorF<P>> {};
template <class P, class D>
    requires qz::Bifunctor<P>
struct InvariantInstance<Partial<Bifunctor::WrappedBifunctorF<P>, D>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&&, const Bifunctor::WrappedBifunctor<P, D, A>& x) {
        using B = detail::Res<Fn, A>;
        return Bifunctor::WrappedBifunctor<P, D, B>{App2<P, D, B>(BifunctorInstance<P>::second(std::forward<Fn>(f), x.unwrapBifunctor))};
    }
};

// ---------------------------------------------------------------------------------------------
// Invariant2 family

template <class H, class P, class D>
    requires Invariant<H> && Invariant2<P>
struct InvariantInstance<Partial<Bifunctor::TannenF<H, P>, D>> : InvariantByInvariant2<Bifunctor::TannenF<H, P>> {};

// ---------------------------------------------------------------------------------------------
// Own rules

// Tuples of three to five: the leading components kept, f on the last.
template <class... Lead>
    requires(sizeof...(Lead) >= 2 && sizeof...(Lead) <= 4)
struct InvariantInstance<TupleF<Lead...>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&&, const std::tuple<Lead..., A>& x) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<Lead..., detail::Res<Fn, A>>(std::get<I>(x)..., f(std::get<sizeof...(Lead)>(x)));
        }(std::index_sequence_for<Lead...>{});
    }
};
// Endo: y -> f (x (g y)).
template <>
struct InvariantInstance<Monoid::EndoF> {
    template <class Fn, class Gn, class A>
    static Monoid::Endo<detail::Res<Fn, A>> invmap(Fn f, Gn g, const Monoid::Endo<A>& x) {
        using B = detail::Res<Fn, A>;
        return {[f = std::move(f), g = std::move(g), x = x.appEndo](B y) { return B(f(x(A(g(std::move(y)))))); }};
    }
};
// std::complex: f re, then f im.
template <>
struct InvariantInstance<ComplexF> {
    template <class Fn, class Gn, class A>
    static std::complex<detail::Res<Fn, A>> invmap(Fn&& f, Gn&&, const std::complex<A>& x) {
        auto re = f(x.real());
        auto im = f(x.imag());
        return {re, im};
    }
};
// Clown h a: the mapped argument is absent; the value is returned unchanged.
template <class H, class D>
struct InvariantInstance<Partial<Bifunctor::ClownF<H>, D>> {
    template <class Fn, class Gn, class A>
    static Bifunctor::Clown<H, D, detail::Res<Fn, A>> invmap(Fn&&, Gn&&, const Bifunctor::Clown<H, D, A>& x) {
        return {x.runClown};
    }
};

// Compositions: the outer invmap with the inner invmap f g forward and invmap g f backward.
#define QZ_INVARIANT_COMPOSE(Tag, Type, field)                                                                                   \
    template <Invariant H, Invariant K>                                                                                          \
    struct InvariantInstance<Tag<H, K>> {                                                                                        \
        template <class Fn, class Gn, class A>                                                                                   \
        static auto invmap(const Fn& f, const Gn& g, const Type<H, K, A>& x) {                                                   \
            using B = detail::Res<Fn, A>;                                                                                        \
            auto [fwd, bwd] = detail::innerPair<K, A, B>(f, g);                                                                  \
            return Type<H, K, B>{App<H, App<K, B>>(InvariantInstance<H>::invmap(fwd, bwd, x.field))};                           \
        }                                                                                                                        \
    };
QZ_INVARIANT_COMPOSE(::qz::Data::Functor::Compose::ComposeF, ::qz::Data::Functor::Compose::Compose, getCompose)
QZ_INVARIANT_COMPOSE(Contravariant::Compose::ComposeF, Contravariant::Compose::Compose, getCompose)
QZ_INVARIANT_COMPOSE(Contravariant::Compose::ComposeFCF, Contravariant::Compose::ComposeFC, getComposeFC)
QZ_INVARIANT_COMPOSE(Contravariant::Compose::ComposeCFF, Contravariant::Compose::ComposeCF, getComposeCF)
#undef QZ_INVARIANT_COMPOSE

// The state, writer and reader-writer-state transformers: m's invmap with the result
// record's value mapped (mapFstPair, mapFstTriple). The record's parts travel as cells, so the
// lazy and strict forms both leave f's application deferred and take the other parts as they
// came.
namespace detail {
template <class Fn>
auto mapFstCell(Fn f) {
    return [f = std::move(f)](const auto& p) {
        using A = std::decay_t<decltype(std::get<0>(p).force())>;
        using B = Res<Fn, A>;
        auto b = Control::Monad::Trans::Cell<B>::defer([f, a = std::get<0>(p)] { return B(f(a.force())); });
        if constexpr (std::tuple_size_v<std::decay_t<decltype(p)>> == 2)
            return std::pair<Control::Monad::Trans::Cell<B>, std::decay_t<decltype(std::get<1>(p))>>(std::move(b), std::get<1>(p));
        else
            return std::tuple<Control::Monad::Trans::Cell<B>, std::decay_t<decltype(std::get<1>(p))>, std::decay_t<decltype(std::get<2>(p))>>(
                std::move(b), std::get<1>(p), std::get<2>(p));
    };
}
} // namespace detail
template <class Form, class S, Invariant M>
struct InvariantInstance<Control::Monad::Trans::State::StateTmF<Form, S, M>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Monad::Trans::State::StateTF<Form, S, M, A>& x) {
        using B = detail::Res<Fn, A>;
        using Out = Control::Monad::Trans::State::StateOut<B, S>;
        return Control::Monad::Trans::State::StateTF<Form, S, M, B>{
            [fw = detail::mapFstCell(std::move(f)), bw = detail::mapFstCell(std::move(g)), x = x.runStateT](Control::Monad::Trans::Cell<S> s) {
                return App<M, Out>(InvariantInstance<M>::invmap(fw, bw, x(std::move(s))));
            }};
    }
};
template <class Form, class W, Invariant M>
struct InvariantInstance<Control::Monad::Trans::Writer::WriterTmF<Form, W, M>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Monad::Trans::Writer::WriterTF<Form, W, M, A>& x) {
        using B = detail::Res<Fn, A>;
        using Out = Control::Monad::Trans::Writer::WriterOut<B, W>;
        return Control::Monad::Trans::Writer::WriterTF<Form, W, M, B>{
            App<M, Out>(InvariantInstance<M>::invmap(detail::mapFstCell(std::move(f)), detail::mapFstCell(std::move(g)), x.runWriterT))};
    }
};
template <class Form, class R, class W, class S, Invariant M>
struct InvariantInstance<Control::Monad::Trans::RWS::RWSTmF<Form, R, W, S, M>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Control::Monad::Trans::RWS::RWSTF<Form, R, W, S, M, A>& x) {
        using B = detail::Res<Fn, A>;
        using Out = Control::Monad::Trans::RWS::RWSOut<B, S, W>;
        return Control::Monad::Trans::RWS::RWSTF<Form, R, W, S, M, B>{
            [fw = detail::mapFstCell(std::move(f)), bw = detail::mapFstCell(std::move(g)), x = x.runRWST](const R& r, Control::Monad::Trans::Cell<S> s) {
                return App<M, Out>(InvariantInstance<M>::invmap(fw, bw, x(r, std::move(s))));
            }};
    }
};

// Biff p h k a: p's invmap2 with the identity on the first argument and k's invmap both ways
// on the second. Flip p a: p's first argument is the mapped one. Join p: both are.
template <class P, class H, class K, class D>
    requires Invariant2<P> && Invariant<K>
struct InvariantInstance<Partial<Bifunctor::BiffF<P, H, K>, D>> {
    template <class Fn, class Gn, class A>
    static auto invmap(const Fn& f, const Gn& g, const Bifunctor::Biff<P, H, K, D, A>& x) {
        using B = detail::Res<Fn, A>;
        auto [fwd, bwd] = detail::innerPair<K, A, B>(f, g);
        return Bifunctor::Biff<P, H, K, D, B>{
            App2<P, App<H, D>, App<K, B>>(Invariant2Instance<P>::invmap2(detail::Id{}, detail::Id{}, fwd, bwd, x.runBiff))};
    }
};
template <class P, class D>
    requires Invariant2<P>
struct InvariantInstance<Partial<Bifunctor::FlipF<P>, D>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&& g, const Bifunctor::Flip<P, D, A>& x) {
        using B = detail::Res<Fn, A>;
        return Bifunctor::Flip<P, D, B>{
            App2<P, B, D>(Invariant2Instance<P>::invmap2(std::forward<Fn>(f), std::forward<Gn>(g), detail::Id{}, detail::Id{}, x.runFlip))};
    }
};
template <Invariant2 P>
struct InvariantInstance<Bifunctor::JoinF<P>> {
    template <class Fn, class Gn, class A>
    static auto invmap(const Fn& f, const Gn& g, const Bifunctor::Join<P, A>& x) {
        using B = detail::Res<Fn, A>;
        return Bifunctor::Join<P, B>{App2<P, B, B>(Invariant2Instance<P>::invmap2(f, g, f, g, x.runJoin))};
    }
};

// Lift h: Pure a gives Pure (f a); Other y gives Other (invmap f g y) with h's invmap.
template <Invariant H>
struct InvariantInstance<Control::Applicative::Lift::LiftF<H>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&& g, const Control::Applicative::Lift::Lift<H, A>& x) {
        using L = Control::Applicative::Lift::Lift<H, detail::Res<Fn, A>>;
        if (x.isPure()) return L::Pure(f(x.pure()));
        return L::Other(App<H, detail::Res<Fn, A>>(InvariantInstance<H>::invmap(std::forward<Fn>(f), std::forward<Gn>(g), x.other())));
    }
};
// WrappedArrow arr a, the standard library's and the profunctor library's: arr f composed after x.
namespace detail {
template <template <class, class, class> class Wrap, class P, class D>
struct WrappedArrowInvariant {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn&&, const Wrap<P, D, A>& x) {
        auto y = CategoryInstance<P>::compose(ArrowInstance<P>::template arr<A>(std::move(f)), x.unwrapArrow);
        return Wrap<P, D, detail::Res<Fn, A>>{std::move(y)};
    }
};
} // namespace detail
template <class P, class D>
    requires Arrow<P>
struct InvariantInstance<Partial<Control::Applicative::WrappedArrowF<P>, D>>
    : detail::WrappedArrowInvariant<Control::Applicative::WrappedArrow, P, D> {};
template <class P, class D>
    requires Arrow<P>
struct InvariantInstance<Partial<qz::Data::Profunctor::WrappedArrowF<P>, D>>
    : detail::WrappedArrowInvariant<qz::Data::Profunctor::WrappedArrow, P, D> {};

// The option descriptions: f composed after each stored function, f applied to NoArg's value.
template <>
struct InvariantInstance<System::Console::GetOpt::ArgDescrF> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn&&, const System::Console::GetOpt::ArgDescr<A>& x) {
        using B = detail::Res<Fn, A>;
        using D = System::Console::GetOpt::ArgDescr<B>;
        if (auto* n = std::get_if<typename System::Console::GetOpt::ArgDescr<A>::NoArg>(&x.v)) return D{typename D::NoArg{f(n->value)}};
        if (auto* r = std::get_if<typename System::Console::GetOpt::ArgDescr<A>::ReqArg>(&x.v))
            return D{typename D::ReqArg{[f, h = r->parse](const String& s) { return B(f(h(s))); }, r->name}};
        const auto& o = std::get<typename System::Console::GetOpt::ArgDescr<A>::OptArg>(x.v);
        return D{typename D::OptArg{[f, h = o.parse](const std::optional<String>& s) { return B(f(h(s))); }, o.name}};
    }
};
template <>
struct InvariantInstance<System::Console::GetOpt::ArgOrderF> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn&&, const System::Console::GetOpt::ArgOrder<A>& x) {
        using B = detail::Res<Fn, A>;
        using O = System::Console::GetOpt::ArgOrder<B>;
        if (std::holds_alternative<typename System::Console::GetOpt::ArgOrder<A>::RequireOrder>(x.v)) return O{typename O::RequireOrder{}};
        if (std::holds_alternative<typename System::Console::GetOpt::ArgOrder<A>::Permute>(x.v)) return O{typename O::Permute{}};
        const auto& r = std::get<typename System::Console::GetOpt::ArgOrder<A>::ReturnInOrder>(x.v);
        return O{typename O::ReturnInOrder{[f, h = r.wrap](const String& s) { return B(f(h(s))); }}};
    }
};
template <>
struct InvariantInstance<System::Console::GetOpt::OptDescrF> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&& g, const System::Console::GetOpt::OptDescr<A>& x) {
        using B = detail::Res<Fn, A>;
        return System::Console::GetOpt::OptDescr<B>{
            x.shortNames, x.longNames, InvariantInstance<System::Console::GetOpt::ArgDescrF>::invmap(std::forward<Fn>(f), std::forward<Gn>(g), x.argDescr),
            x.description};
    }
};

// Fix p: invmap2 of p with this same mapping on the recursive argument (forward invmap f g,
// backward invmap g f) and f, g on the other; each level is mapped when it is first demanded.
template <Invariant2 P>
struct InvariantInstance<Bifunctor::FixF<P>> {
    template <class Fn, class Gn, class A>
    static Bifunctor::Fix<P, detail::Res<Fn, A>> invmap(const Fn& f, const Gn& g, const Bifunctor::Fix<P, A>& x) {
        using B = detail::Res<Fn, A>;
        return Bifunctor::Fix<P, B>{Lazy<App2<P, Bifunctor::Fix<P, B>, B>>([f, g, out = x.out] {
            auto fwd = [f, g](const Bifunctor::Fix<P, A>& y) -> Bifunctor::Fix<P, B> { return invmap(f, g, y); };
            auto bwd = [f, g](const Bifunctor::Fix<P, B>& y) -> Bifunctor::Fix<P, A> { return InvariantInstance<Bifunctor::FixF<P>>::invmap(g, f, y); };
            return App2<P, Bifunctor::Fix<P, B>, B>(Invariant2Instance<P>::invmap2(fwd, bwd, f, g, out.force()));
        })};
    }
};

// Keldra: the getter's result mapped with f when read; writes go through g. Neither the
// getter nor the setter runs while the new state variable is made.
template <>
struct InvariantInstance<Keldra::KeldraF> {
    template <class Fn, class Gn, class A>
    static Keldra::Keldra<detail::Res<Fn, A>> invmap(Fn f, Gn g, const Keldra::Keldra<A>& x) {
        using B = detail::Res<Fn, A>;
        return {[f = std::move(f), get = x.getter] { return B(f(get())); },
                [g = std::move(g), set = x.setter](B b) { return set(A(g(std::move(b)))); }};
    }
};

} // namespace qz::Data::Functor::Invariant
