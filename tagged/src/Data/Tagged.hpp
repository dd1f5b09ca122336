#pragma once
// A value carried with a phantom tag type S: `Tagged<S, B>` holds the value unchanged in
// `unTagged`; the tag is only a type, so a Tagged value has its value's size, layout and cost,
// and retagging moves the value over. The operations move the tag between Tagged values and
// proxies (`Proxy<S>` or any other one-parameter template applied to the tag); an argument
// that only names a tag is never looked at.
//
// Instances here, over `Tagged<S, _>` (one position, the value): Functor, Applicative, Monad,
// Foldable, Foldable1, Traversable; over `Tagged` (the tag position holds no value, so its
// function is never called): Bifunctor, Bifoldable, Bifoldable1, Bitraversable. The value
// classes (comparison, numbers, bits, enumeration, rendering and reading, storage, lifted
// classes) are in Data/Tagged/Classes.hpp, included at the end.
//
//   Tagged<Metres, double> d{3.5};  retag<Feet>(d);  tagWith(Proxy<Metres>{}, 2.0)
#include "Data/Proxy.hpp"
#include "qz/Bifoldable.hpp"
#include "qz/Bifoldable1.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Bitraversable.hpp"
#include "qz/Foldable.hpp"
#include "qz/Foldable1.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <compare>
#include <type_traits>
#include <utility>

namespace qz::Data::Tagged {

using qz::Data::Proxy::Proxy;

template <class S, class B>
struct Tagged {
    using value_type = B;
    B unTagged;
    friend bool operator==(const Tagged&, const Tagged&) = default;
    friend auto operator<=>(const Tagged&, const Tagged&) = default;
    // B's own comparisons, so that an ordering of B that is cheaper than its three-way form
    // (a double's) stays as cheap under the wrapper.
    friend bool operator<(const Tagged& x, const Tagged& y) requires requires(const B& a) { a < a; } { return x.unTagged < y.unTagged; }
    friend bool operator<=(const Tagged& x, const Tagged& y) requires requires(const B& a) { a <= a; } { return x.unTagged <= y.unTagged; }
    friend bool operator>(const Tagged& x, const Tagged& y) requires requires(const B& a) { a > a; } { return x.unTagged > y.unTagged; }
    friend bool operator>=(const Tagged& x, const Tagged& y) requires requires(const B& a) { a >= a; } { return x.unTagged >= y.unTagged; }
};

struct TaggedF {
    template <class S, class B>
    using apply2 = Tagged<S, B>;
};
template <class S>
using TaggedS = Partial<TaggedF, S>;

template <class S, class B>
B untag(Tagged<S, B> t) {
    return std::move(t.unTagged);
}
// The same value under another tag.
template <class T, class S, class B>
Tagged<T, B> retag(Tagged<S, B> x) {
    return {std::move(x.unTagged)};
}
template <class A>
Tagged<A, A> tagSelf(A x) {
    return {std::move(x)};
}
template <class A>
A untagSelf(Tagged<A, A> t) {
    return std::move(t.unTagged);
}
// x; t only ties its tag to x's type.
template <class S, class B>
S asTaggedTypeOf(S x, const Tagged<S, B>&) {
    return x;
}
// The wrapped value; x only names the tag.
template <class A, class B>
B witness(Tagged<A, B> t, const A&) {
    return std::move(t.unTagged);
}
namespace detail {
template <class P>
struct FirstArgument {};
template <template <class...> class T, class S, class... Rest>
struct FirstArgument<T<S, Rest...>> {
    using type = S;
};
// The tag of a proxy-like value: what its type constructor is applied to, so the last argument
// of Either e s, a pair or a map (their constructor tags say which); the first argument of a
// template the library has no constructor tag for.
template <class P>
struct ProxyTagOf : FirstArgument<P> {};
template <class P>
    requires requires { typename TagOfTrait<P>::type; typename ElemOf<P>; }
struct ProxyTagOf<P> {
    using type = ElemOf<P>;
};
} // namespace detail
template <class P>
using ProxyTag = typename detail::ProxyTagOf<std::decay_t<P>>::type;

// P: any proxy-like value over the tag S (a Proxy, or any type constructor applied to S).
template <class S, class A, class P>
    requires std::is_same_v<ProxyTag<P>, S>
A proxy(Tagged<S, A> t, const P&) {
    return std::move(t.unTagged);
}
// f applied to the proxy of S, under the tag S.
template <class S, class F>
auto unproxy(F&& f) -> Tagged<S, std::decay_t<std::invoke_result_t<F&, Proxy<S>>>> {
    return {f(Proxy<S>{})};
}
template <class P, class A>
Tagged<ProxyTag<P>, std::decay_t<A>> tagWith(const P&, A&& x) {
    return {std::forward<A>(x)};
}
template <class B, template <class...> class P, class... A>
Proxy<B> reproxy(const P<A...>&) {
    return {};
}

} // namespace qz::Data::Tagged

template <class S, class B>
struct qz::TagOfTrait<qz::Data::Tagged::Tagged<S, B>> {
    using type = qz::Data::Tagged::TaggedS<S>;
};
template <class S, class B>
struct qz::Tag2OfTrait<qz::Data::Tagged::Tagged<S, B>> {
    using type = qz::Data::Tagged::TaggedF;
};

namespace qz {

// The tag holds no value: bifold and the one-type bifolds give the wrapped value's type.
template <class S, class B>
inline constexpr bool biFirstHoldsNoValue<Data::Tagged::Tagged<S, B>> = true;

namespace detail {
template <class S, class T>
using TaggedAs = Data::Tagged::Tagged<S, std::decay_t<T>>;
}

template <class S>
struct FunctorInstance<Data::Tagged::TaggedS<S>> {
    template <class Fn, class B>
    static auto fmap(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        return detail::TaggedAs<S, std::invoke_result_t<Fn&, const B&>>{f(x.unTagged)};
    }
    template <class A, class B>
    static Data::Tagged::Tagged<S, A> replace(A a, const Data::Tagged::Tagged<S, B>&) {
        return {std::move(a)};
    }
};
template <class S>
struct ApplicativeInstance<Data::Tagged::TaggedS<S>> {
    template <class A>
    static detail::TaggedAs<S, A> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    template <class Fn, class A>
    static auto ap(const Data::Tagged::Tagged<S, Fn>& f, const Data::Tagged::Tagged<S, A>& x) {
        return detail::TaggedAs<S, std::invoke_result_t<const Fn&, const A&>>{f.unTagged(x.unTagged)};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const Data::Tagged::Tagged<S, A>& a, const Data::Tagged::Tagged<S, B>& b) {
        return detail::TaggedAs<S, std::invoke_result_t<Fn&, const A&, const B&>>{f(a.unTagged, b.unTagged)};
    }
    template <class A, class B>
    static Data::Tagged::Tagged<S, B> then_(const Data::Tagged::Tagged<S, A>&, Data::Tagged::Tagged<S, B> b) {
        return b;
    }
    template <class A, class B>
    static Data::Tagged::Tagged<S, A> before(Data::Tagged::Tagged<S, A> a, const Data::Tagged::Tagged<S, B>&) {
        return a;
    }
};
template <class S>
struct MonadInstance<Data::Tagged::TaggedS<S>> {
    template <class A, class K>
    static auto bind(const Data::Tagged::Tagged<S, A>& m, K&& k) {
        return k(m.unTagged);
    }
};

template <class S>
struct FoldableInstance<Data::Tagged::TaggedS<S>> : FoldableDefaults<Data::Tagged::TaggedS<S>> {
    template <class B, class Fn>
    static bool each(const Data::Tagged::Tagged<S, B>& x, Fn&& f) {
        return f(x.unTagged);
    }
    // f of the one value itself, with no mempty appended (a floating -0.0 stays negative);
    // fold goes through it.
    template <class M, class Fn, class B>
    static M foldMap(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        return M(f(x.unTagged));
    }
    template <class B>
    static bool null(const Data::Tagged::Tagged<S, B>&) {
        return false;
    }
    template <class B>
    static Int length(const Data::Tagged::Tagged<S, B>&) {
        return 1;
    }
    template <class Fn, class B>
    static B foldr1(Fn&&, const Data::Tagged::Tagged<S, B>& x) {
        return x.unTagged;
    }
    template <class Fn, class B>
    static B foldl1(Fn&&, const Data::Tagged::Tagged<S, B>& x) {
        return x.unTagged;
    }
    template <class B>
    static B maximum(const Data::Tagged::Tagged<S, B>& x) {
        return x.unTagged;
    }
    template <class B>
    static B minimum(const Data::Tagged::Tagged<S, B>& x) {
        return x.unTagged;
    }
};
template <class S>
struct Foldable1Instance<Data::Tagged::TaggedS<S>> : Foldable1Defaults<Data::Tagged::TaggedS<S>> {
    // f of the one value; g (the combining step) is never called.
    template <class Fn, class G, class B>
    static auto foldrMap1(Fn&& f, G&&, const Data::Tagged::Tagged<S, B>& t) {
        return f(t.unTagged);
    }
    template <class Fn, class G, class B>
    static auto foldlMap1(Fn&& f, G&&, const Data::Tagged::Tagged<S, B>& t) {
        return f(t.unTagged);
    }
    template <class Fn, class G, class B>
    static auto foldrMap1_(Fn&& f, G&&, const Data::Tagged::Tagged<S, B>& t) {
        return f(t.unTagged);
    }
    template <class Fn, class G, class B>
    static auto foldlMap1_(Fn&& f, G&&, const Data::Tagged::Tagged<S, B>& t) {
        return f(t.unTagged);
    }
    template <class Fn, class B>
    static auto foldMap1(Fn&& f, const Data::Tagged::Tagged<S, B>& t) {
        return f(t.unTagged);
    }
    template <class Fn, class B>
    static auto foldMap1_(Fn&& f, const Data::Tagged::Tagged<S, B>& t) {
        return f(t.unTagged);
    }
    template <class B>
    static B fold1(const Data::Tagged::Tagged<S, B>& t) {
        return t.unTagged;
    }
    template <class B>
    static NonEmpty<B> toNonEmpty(const Data::Tagged::Tagged<S, B>& t) {
        return {t.unTagged, {}};
    }
    template <class B>
    static B head(const Data::Tagged::Tagged<S, B>& t) {
        return t.unTagged;
    }
    template <class B>
    static B last(const Data::Tagged::Tagged<S, B>& t) {
        return t.unTagged;
    }
    template <class B>
    static B maximum(const Data::Tagged::Tagged<S, B>& t) {
        return t.unTagged;
    }
    template <class B>
    static B minimum(const Data::Tagged::Tagged<S, B>& t) {
        return t.unTagged;
    }
};
template <class S>
struct TraversableInstance<Data::Tagged::TaggedS<S>> : TraversableDefaults<Data::Tagged::TaggedS<S>> {
    template <class G, class Fn, class B>
    static auto traverse(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        using C = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const B&>>>;
        return App<G, Data::Tagged::Tagged<S, C>>(
            FunctorInstance<G>::fmap([](C c) { return Data::Tagged::Tagged<S, C>{std::move(c)}; }, f(x.unTagged)));
    }
    // The monadic forms bind the action and return the wrapped result (one bind, one pure),
    // never the monad's map: a monad whose map differs from bind-then-return shows which ran.
    template <class M, class Fn, class B>
    static auto mapM(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        using C = ElemIn<M, std::decay_t<std::invoke_result_t<Fn&, const B&>>>;
        return App<M, Data::Tagged::Tagged<S, C>>(MonadInstance<M>::bind(
            f(x.unTagged), [](C c) { return App<M, Data::Tagged::Tagged<S, C>>(ApplicativeInstance<M>::pure(Data::Tagged::Tagged<S, C>{std::move(c)})); }));
    }
    template <class M, class B>
    static auto sequence(const Data::Tagged::Tagged<S, B>& x) {
        return mapM<M>([](const B& m) -> const B& { return m; }, x);
    }
};

// The tag position holds no value: its function is never called.
template <>
struct BifunctorInstance<Data::Tagged::TaggedF> {
    template <class F, class G, class S, class B>
    static auto bimap(F&&, G&& g, const Data::Tagged::Tagged<S, B>& t) {
        return detail::TaggedAs<S, std::invoke_result_t<G&, const B&>>{g(t.unTagged)};
    }
    template <class F, class S, class B>
    static Data::Tagged::Tagged<S, B> first(F&&, Data::Tagged::Tagged<S, B> t) {
        return t;
    }
    template <class G, class S, class B>
    static auto second(G&& g, const Data::Tagged::Tagged<S, B>& t) {
        return detail::TaggedAs<S, std::invoke_result_t<G&, const B&>>{g(t.unTagged)};
    }
};
template <>
struct BifoldableInstance<Data::Tagged::TaggedF> : BifoldableDefaults<Data::Tagged::TaggedF> {
    template <class M, class F, class G, class S, class B>
    static M bifoldMap(F&&, G&& g, const Data::Tagged::Tagged<S, B>& t) {
        return g(t.unTagged);
    }
    template <class F, class G, class C, class S, class B>
    static C bifoldr(F&&, G&& g, C z, const Data::Tagged::Tagged<S, B>& t) {
        return g(t.unTagged, std::move(z));
    }
    template <class F, class G, class C, class S, class B>
    static C bifoldl(F&&, G&& g, C z, const Data::Tagged::Tagged<S, B>& t) {
        return g(std::move(z), t.unTagged);
    }
};
template <>
struct Bifoldable1Instance<Data::Tagged::TaggedF> : Bifoldable1Defaults<Data::Tagged::TaggedF> {
    template <class M, class F, class G, class S, class B>
    static M bifoldMap1(F&&, G&& g, const Data::Tagged::Tagged<S, B>& t) {
        return g(t.unTagged);
    }
};
template <>
struct BitraversableInstance<Data::Tagged::TaggedF> : BitraversableDefaults<Data::Tagged::TaggedF> {
    template <class G, class F, class H, class S, class B>
    static auto bitraverse(F&&, H&& h, const Data::Tagged::Tagged<S, B>& t) {
        using C = ElemIn<G, std::decay_t<std::invoke_result_t<H&, const B&>>>;
        return App<G, Data::Tagged::Tagged<S, C>>(
            FunctorInstance<G>::fmap([](C c) { return Data::Tagged::Tagged<S, C>{std::move(c)}; }, h(t.unTagged)));
    }
};

} // namespace qz

#include "Data/Tagged/Classes.hpp"
