#pragma once
// Distributive functors: a G for which any functor F of G-structures, F (G a), turns into one
// G-structure of F-structures, G (F a), whose entry at each position of G gathers the entries
// at that position. The dual of traversal: a distribution pushes a functor into G.
//
//   DistributiveInstance<G>: fmap(f, g)              G's own mapping (the superclass)
//                            distribute<F>(x)         x : F (G a)  ->  G (F a)
//                            collect<F>(k, x)         x : F a, k : a -> G b  ->  G (F b)
//                            distributeM<M>(x)        at a monad M, through WrappedMonad M
//                            collectM<M>(k, x)
//
// DistributiveDefaults<G> defines each of distribute and collect through the other (an
// instance defines at least one): distribute = collect id; collect k = distribute . fmap k,
// with the mapped structure built once, so k runs once per element of x. distributeM sees x as
// a WrappedMonad (whose fmap is bind then return) and unwraps every entry again; collectM maps
// with the monad's liftM first. cotraverse h = fmap h . distribute, comapM h = fmap h .
// distributeM.
//
// Instances: Identity, Proxy, Tagged, functions from an environment (Closure<B(const E&)>),
// ReaderT, IdentityT, Compose, Product, Backwards, Reverse, Dual, the monoid Sum and Product,
// the semigroup Min, Max, First and Last, WrappedMonad, Complex (Data/Complex.hpp: the real
// parts gathered first, then the imaginary ones), and the generic nodes U1, Par1, Rec1, M1,
// `:*:` and `:.:`. Over a lazy qz::List of functions the result is lazy too, so endless lists
// distribute. (std::complex holds only arithmetic parts, so it has no instance.)
//
// The class as a type constructor: "Distributive" of Data.Distributive, of kind
// (Type -> Type) -> Constraint (distributiveTyCon).
#include "Control/Applicative.hpp"
#include "Control/Applicative/Backwards.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Data/Complex.hpp"
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Reverse.hpp"
#include "Data/Monoid.hpp"
#include "Data/Proxy.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Tagged.hpp"
#include "Data/Typeable.hpp"
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/GenericRep.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Distributive {

template <class G>
struct DistributiveInstance;

inline const Data::Typeable::TyCon& distributiveTyCon() {
    namespace Ty = Data::Typeable;
    static const Ty::TyCon c = Ty::mkTyCon(U"distributive", U"Data.Distributive", U"Distributive", 0,
                                           Ty::KindRepFun{Ty::typeArrowsKindRep(1), Ty::KindRepTyConApp{Ty::TyCons::Constraint(), {}}});
    return c;
}
template <class G>
concept Distributive = requires { sizeof(DistributiveInstance<G>); };

namespace detail {
struct Id {
    template <class X>
    const X& operator()(const X& x) const noexcept {
        return x;
    }
};
} // namespace detail

template <class G>
struct DistributiveDefaults {
    using I = DistributiveInstance<G>;
    template <class F, class X>
    static auto distribute(const X& x) {
        return I::template collect<F>(detail::Id{}, x);
    }
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        return I::template distribute<F>(FunctorInstance<F>::fmap(std::forward<K>(k), x));
    }
    template <class M, class X>
    static auto distributeM(const X& x) {
        using GA = ElemIn<M, X>;
        using A = ElemIn<G, GA>;
        auto r = I::template distribute<Control::Applicative::WrappedMonadF<M>>(Control::Applicative::WrappedMonad<M, GA>{x});
        return I::fmap([](const Control::Applicative::WrappedMonad<M, A>& w) { return w.unwrapMonad; }, r);
    }
    template <class M, class K, class X>
    static auto collectM(K k, const X& x) {
        using A = ElemIn<M, X>;
        using GB = std::decay_t<std::invoke_result_t<K&, const A&>>;
        return I::template distributeM<M>(MonadInstance<M>::bind(
            x, [k = std::move(k)](const A& a) { return App<M, GB>(ApplicativeInstance<M>::pure(k(a))); }));
    }
};

// distribute<F>(x), collect<F>(k, x), ... with G taken from the explicit argument.
template <class G, class F, class X>
auto distribute(const X& x) {
    return DistributiveInstance<G>::template distribute<F>(x);
}
template <class G, class F, class K, class X>
auto collect(K&& k, const X& x) {
    return DistributiveInstance<G>::template collect<F>(std::forward<K>(k), x);
}
template <class G, class M, class X>
auto distributeM(const X& x) {
    return DistributiveInstance<G>::template distributeM<M>(x);
}
template <class G, class M, class K, class X>
auto collectM(K&& k, const X& x) {
    return DistributiveInstance<G>::template collectM<M>(std::forward<K>(k), x);
}
// fmap h over G of the distribution of x.
template <class G, class F, class H, class X>
auto cotraverse(H&& h, const X& x) {
    return DistributiveInstance<G>::fmap(std::forward<H>(h), DistributiveInstance<G>::template distribute<F>(x));
}
template <class G, class M, class H, class X>
auto comapM(H&& h, const X& x) {
    return DistributiveInstance<G>::fmap(std::forward<H>(h), DistributiveInstance<G>::template distributeM<M>(x));
}

// The mapping of G where the runtime has a Functor table for it.
template <class G>
struct FunctorSuper {
    template <class Fn, class X>
    static auto fmap(Fn&& f, const X& x) {
        return FunctorInstance<G>::fmap(std::forward<Fn>(f), x);
    }
};

// Family 1: wrappers of one value, distributed by mapping their unwrapping over x.
template <class G, class Unwrap, class Wrap>
struct SingleValue : DistributiveDefaults<G> {
    template <class Fn, class X>
    static auto fmap(Fn&& f, const X& x) {
        return Wrap{}(f(Unwrap{}(x)));
    }
    template <class F, class X>
    static auto distribute(const X& x) {
        return Wrap{}(FunctorInstance<F>::fmap([](const auto& g) { return Unwrap{}(g); }, x));
    }
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        return Wrap{}(FunctorInstance<F>::fmap([k](const auto& a) { return Unwrap{}(k(a)); }, x));
    }
};

#define QZ_DISTRIBUTIVE_WRAPPER(TAG, TYPE, FIELD)                                                     \
    namespace detail {                                                                                \
    struct Unwrap_##FIELD {                                                                           \
        template <class X>                                                                            \
        const auto& operator()(const X& x) const noexcept {                                          \
            return x.FIELD;                                                                           \
        }                                                                                             \
    };                                                                                                \
    struct Wrap_##FIELD {                                                                             \
        template <class A>                                                                            \
        TYPE<std::decay_t<A>> operator()(A&& a) const {                                               \
            return {std::forward<A>(a)};                                                              \
        }                                                                                             \
    };                                                                                                \
    }                                                                                                 \
    template <>                                                                                       \
    struct DistributiveInstance<TAG> : SingleValue<TAG, detail::Unwrap_##FIELD, detail::Wrap_##FIELD> {};

QZ_DISTRIBUTIVE_WRAPPER(Functor::Identity::IdentityF, Functor::Identity::Identity, runIdentity)
QZ_DISTRIBUTIVE_WRAPPER(Monoid::DualF, Monoid::Dual, getDual)
QZ_DISTRIBUTIVE_WRAPPER(Monoid::SumF, Monoid::Sum, getSum)
QZ_DISTRIBUTIVE_WRAPPER(Monoid::ProductF, Monoid::Product, getProduct)
QZ_DISTRIBUTIVE_WRAPPER(Semigroup::MinF, Semigroup::Min, getMin)
QZ_DISTRIBUTIVE_WRAPPER(Semigroup::MaxF, Semigroup::Max, getMax)
QZ_DISTRIBUTIVE_WRAPPER(Semigroup::FirstF, Semigroup::First, getFirst)
QZ_DISTRIBUTIVE_WRAPPER(Semigroup::LastF, Semigroup::Last, getLast)
QZ_DISTRIBUTIVE_WRAPPER(Generics::Par1F, Generics::Par1, unPar1)
#undef QZ_DISTRIBUTIVE_WRAPPER

namespace detail {
struct UnTagged {
    template <class X>
    const auto& operator()(const X& x) const noexcept {
        return x.unTagged;
    }
};
template <class S>
struct WrapTagged {
    template <class A>
    Tagged::Tagged<S, std::decay_t<A>> operator()(A&& a) const {
        return {std::forward<A>(a)};
    }
};
} // namespace detail
template <class S>
struct DistributiveInstance<Tagged::TaggedS<S>> : SingleValue<Tagged::TaggedS<S>, detail::UnTagged, detail::WrapTagged<S>> {};

// Proxy and U1: nothing to gather; x is never looked at and k never called.
template <class Tag, template <class> class Empty>
struct NothingToGather : DistributiveDefaults<Tag> {
    template <class Fn, class A>
    static auto fmap(Fn&&, const Empty<A>&) {
        return Empty<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{};
    }
    template <class F, class X>
    static auto distribute(const X&) {
        return Empty<App<F, ElemIn<Tag, ElemIn<F, X>>>>{};
    }
    template <class F, class K, class X>
    static auto collect(K&&, const X&) {
        using GB = std::decay_t<std::invoke_result_t<K&, const ElemIn<F, X>&>>;
        return Empty<App<F, ElemIn<Tag, GB>>>{};
    }
    template <class M, class X>
    static auto distributeM(const X& x) {
        return distribute<M>(x);
    }
    template <class M, class K, class X>
    static auto collectM(K&& k, const X& x) {
        return collect<M>(std::forward<K>(k), x);
    }
};
template <>
struct DistributiveInstance<Proxy::ProxyF> : NothingToGather<Proxy::ProxyF, Proxy::Proxy> {};
template <>
struct DistributiveInstance<Generics::U1F> : NothingToGather<Generics::U1F, Generics::U1> {};

// Functions from E: every function of x applied to the environment.
template <class E>
struct DistributiveInstance<Partial<FunctionF, E>> : DistributiveDefaults<Partial<FunctionF, E>>, FunctorSuper<Partial<FunctionF, E>> {
    using FunctorSuper<Partial<FunctionF, E>>::fmap;
    template <class F, class X>
    static auto distribute(const X& x) {
        using A = ElemIn<Partial<FunctionF, E>, ElemIn<F, X>>;
        return Closure<App<F, A>(const E&)>(
            [x](const E& e) { return FunctorInstance<F>::fmap([e](const Closure<A(const E&)>& g) { return g(e); }, x); });
    }
    template <class F, class K, class X>
    static auto collect(K k, const X& x) {
        using V = ElemIn<F, X>;
        using B = ElemIn<Partial<FunctionF, E>, std::decay_t<std::invoke_result_t<K&, const V&>>>;
        return Closure<App<F, B>(const E&)>(
            [k = std::move(k), x](const E& e) { return FunctorInstance<F>::fmap([k, e](const V& v) { return k(v)(e); }, x); });
    }
};

// ReaderT over a distributive G: per environment, G's collect of running each element there.
template <class R, Distributive G>
struct DistributiveInstance<Control::Monad::Trans::Reader::ReaderTm<R, G>> : DistributiveDefaults<Control::Monad::Trans::Reader::ReaderTm<R, G>> {
    template <class A>
    using T = Control::Monad::Trans::Reader::ReaderT<R, G, A>;
    template <class Fn, class A>
    static auto fmap(Fn f, const T<A>& m) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return T<B>{[f = std::move(f), m](const R& r) { return App<G, B>(DistributiveInstance<G>::fmap(f, m.runReaderT(r))); }};
    }
    template <class F, class X>
    static auto distribute(const X& x) {
        using A = ElemIn<Control::Monad::Trans::Reader::ReaderTm<R, G>, ElemIn<F, X>>;
        return T<App<F, A>>{[x](const R& r) {
            return App<G, App<F, A>>(DistributiveInstance<G>::template collect<F>([r](const T<A>& m) { return m.runReaderT(r); }, x));
        }};
    }
    template <class F, class K, class X>
    static auto collect(K k, const X& x) {
        using V = ElemIn<F, X>;
        using B = ElemIn<Control::Monad::Trans::Reader::ReaderTm<R, G>, std::decay_t<std::invoke_result_t<K&, const V&>>>;
        return T<App<F, B>>{[k = std::move(k), x](const R& r) {
            return App<G, App<F, B>>(DistributiveInstance<G>::template collect<F>([k, r](const V& v) { return k(v).runReaderT(r); }, x));
        }};
    }
};

// Family 5: wrappers of a distributive functor take its collect as it is.
template <class Tag, class G, class Wrap, class Unwrap>
struct WrapperOf : DistributiveDefaults<Tag> {
    template <class Fn, class X>
    static auto fmap(Fn&& f, const X& x) {
        return Wrap{}(DistributiveInstance<G>::fmap(std::forward<Fn>(f), Unwrap{}(x)));
    }
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        return Wrap{}(DistributiveInstance<G>::template collect<F>([k](const auto& v) { return Unwrap{}(k(v)); }, x));
    }
};
namespace detail {
struct UnIdentityT {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.runIdentityT; }
};
struct Forwards {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.forwards; }
};
struct GetReverse {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.getReverse; }
};
struct UnwrapMonad {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.unwrapMonad; }
};
struct UnRec1 {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.unRec1; }
};
struct UnM1 {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.unM1; }
};
template <class G>
struct WrapIdentityT {
    template <class Y>
    auto operator()(Y&& y) const {
        return Control::Monad::Trans::Identity::IdentityT<G, ElemIn<G, std::decay_t<Y>>>{std::forward<Y>(y)};
    }
};
template <class G>
struct WrapBackwards {
    template <class Y>
    auto operator()(Y&& y) const {
        return Control::Applicative::Backwards::Backwards<G, ElemIn<G, std::decay_t<Y>>>{std::forward<Y>(y)};
    }
};
template <class G>
struct WrapReverse {
    template <class Y>
    auto operator()(Y&& y) const {
        return Functor::Reverse::Reverse<G, ElemIn<G, std::decay_t<Y>>>{std::forward<Y>(y)};
    }
};
template <class G>
struct WrapMonad {
    template <class Y>
    auto operator()(Y&& y) const {
        return Control::Applicative::WrappedMonad<G, ElemIn<G, std::decay_t<Y>>>{std::forward<Y>(y)};
    }
};
template <class G>
struct WrapRec1 {
    template <class Y>
    auto operator()(Y&& y) const {
        return Generics::Rec1<G, ElemIn<G, std::decay_t<Y>>>{std::forward<Y>(y)};
    }
};
template <class I, class Meta, class G>
struct WrapM1 {
    template <class Y>
    auto operator()(Y&& y) const {
        return Generics::M1<I, Meta, G, ElemIn<G, std::decay_t<Y>>>{std::forward<Y>(y)};
    }
};
} // namespace detail

template <Distributive G>
struct DistributiveInstance<Control::Monad::Trans::Identity::IdentityTm<G>>
    : WrapperOf<Control::Monad::Trans::Identity::IdentityTm<G>, G, detail::WrapIdentityT<G>, detail::UnIdentityT> {};
template <Distributive G>
struct DistributiveInstance<Control::Applicative::Backwards::BackwardsF<G>>
    : WrapperOf<Control::Applicative::Backwards::BackwardsF<G>, G, detail::WrapBackwards<G>, detail::Forwards> {};
template <Distributive G>
struct DistributiveInstance<Functor::Reverse::ReverseF<G>> : WrapperOf<Functor::Reverse::ReverseF<G>, G, detail::WrapReverse<G>, detail::GetReverse> {};
template <Distributive G>
    requires Monad<G>
struct DistributiveInstance<Control::Applicative::WrappedMonadF<G>>
    : WrapperOf<Control::Applicative::WrappedMonadF<G>, G, detail::WrapMonad<G>, detail::UnwrapMonad> {};
template <Distributive G>
struct DistributiveInstance<Generics::Rec1F<G>> : WrapperOf<Generics::Rec1F<G>, G, detail::WrapRec1<G>, detail::UnRec1> {};
template <class I, class Meta, Distributive G>
struct DistributiveInstance<Generics::M1F<I, Meta, G>> : WrapperOf<Generics::M1F<I, Meta, G>, G, detail::WrapM1<I, Meta, G>, detail::UnM1> {};

// Family 6: products, each half gathered by its own collect over the same (mapped) x.
template <class Tag, class G, class H, template <class, class, class> class P>
struct ProductOf : DistributiveDefaults<Tag> {
    template <class Fn, class A>
    static auto fmap(Fn f, const P<G, H, A>& x) {
        auto a = DistributiveInstance<G>::fmap(f, x.first);
        return P<G, H, ElemIn<G, decltype(a)>>{std::move(a), DistributiveInstance<H>::fmap(f, x.second)};
    }
    template <class F, class X>
    static auto distribute(const X& x) {
        using A = ElemIn<Tag, ElemIn<F, X>>;
        using PA = P<G, H, A>;
        return P<G, H, App<F, A>>{DistributiveInstance<G>::template collect<F>([](const PA& p) { return p.first; }, x),
                                  DistributiveInstance<H>::template collect<F>([](const PA& p) { return p.second; }, x)};
    }
    // The mapped structure is built once and shared by both halves.
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        return distribute<F>(FunctorInstance<F>::fmap(std::forward<K>(k), x));
    }
};
template <Distributive G, Distributive H>
struct DistributiveInstance<Functor::Product::ProductF<G, H>> : ProductOf<Functor::Product::ProductF<G, H>, G, H, Functor::Product::Product> {};
template <Distributive G, Distributive H>
struct DistributiveInstance<Generics::ProductF<G, H>> : ProductOf<Generics::ProductF<G, H>, G, H, Generics::Product> {};

// Family 8: complex numbers, w's fmap of each part's projection over the same (mapped) x, the
// real half first.
template <>
struct DistributiveInstance<Complex::ComplexF> : DistributiveDefaults<Complex::ComplexF>, FunctorSuper<Complex::ComplexF> {
    template <class F, class X>
    static auto distribute(const X& x) {
        using A = ElemIn<Complex::ComplexF, ElemIn<F, X>>;
        using CA = Complex::Complex<A>;
        auto re = FunctorInstance<F>::fmap([](const CA& z) { return z.realPart; }, x);
        auto im = FunctorInstance<F>::fmap([](const CA& z) { return z.imagPart; }, x);
        return Complex::Complex<App<F, A>>{std::move(re), std::move(im)};
    }
    // The mapped structure is built once and shared by both halves.
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        return distribute<F>(FunctorInstance<F>::fmap(std::forward<K>(k), x));
    }
};

// Family 7: compositions, the outer functor pulled out first, then each inner one.
template <class Tag, class G, class H, template <class, class, class> class C, class Unwrap>
struct CompositionOf : DistributiveDefaults<Tag> {
    template <class Fn, class A>
    static auto fmap(Fn f, const C<G, H, A>& x) {
        auto y = DistributiveInstance<G>::fmap([f](const App<H, A>& h) { return DistributiveInstance<H>::fmap(f, h); }, Unwrap{}(x));
        using HB = ElemIn<G, decltype(y)>;
        return C<G, H, ElemIn<H, HB>>{std::move(y)};
    }
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        auto outer = DistributiveInstance<G>::template collect<F>([k](const auto& v) { return Unwrap{}(k(v)); }, x);
        auto y = DistributiveInstance<G>::fmap([](const auto& wh) { return DistributiveInstance<H>::template distribute<F>(wh); }, outer);
        using HWB = ElemIn<G, decltype(y)>;
        using B = ElemIn<F, ElemIn<H, HWB>>;
        return C<G, H, App<F, B>>{std::move(y)};
    }
};
namespace detail {
struct GetCompose {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.getCompose; }
};
struct UnComp1 {
    template <class X>
    const auto& operator()(const X& x) const noexcept { return x.unComp1; }
};
} // namespace detail
template <Distributive G, Distributive H>
struct DistributiveInstance<Functor::Compose::ComposeF<G, H>>
    : CompositionOf<Functor::Compose::ComposeF<G, H>, G, H, Functor::Compose::Compose, detail::GetCompose> {};
template <Distributive G, Distributive H>
struct DistributiveInstance<Generics::Comp1F<G, H>> : CompositionOf<Generics::Comp1F<G, H>, G, H, Generics::Comp1, detail::UnComp1> {};

} // namespace qz::Data::Distributive
