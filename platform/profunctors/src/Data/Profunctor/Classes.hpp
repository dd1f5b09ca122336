#pragma once
// The profunctor classes above Profunctor, each an instance table over a two-parameter tag:
//
//   StrongInstance<P>:     first_<C>(p)   p a b to p (a, c) (b, c); second_<C>(p) on the right
//   ChoiceInstance<P>:     left_<C>(p)    p a b to p (Either a c) (Either b c); right_<C>(p)
//   ClosedInstance<P>:     closed<X>(p)   p a b to p (x -> a) (x -> b)
//   CostrongInstance<P>:   unfirst(p), unsecond(p)    the inverses of first_ and second_
//   CochoiceInstance<P>:   unleft(p), unright(p)      the inverses of left_ and right_
//   TraversingInstance<P>: traverse_<F>(p) p a b to p (f a) (f b) over a Traversable f;
//                          wander<S, T>(trav, p) p a b to p s t through a traversal
//   MappingInstance<P>:    map_<F>(p)      p a b to p (f a) (f b) over a Functor f; roam (below)
//
// The transformers of profunctors: ProfunctorFunctorInstance<T> (promap), ProfunctorMonad-
// Instance<T> (proreturn, projoin), ProfunctorComonadInstance<T> (proextract, produplicate),
// T a tag of a profunctor transformer.
//
// roam f p, the Mapping default: map_ over the carrier Bar, then dimap with the function that
// builds the carrier from f and an input and `lent`, which reads the result back out.
//
// Instances here: the function arrow, of Strong, Choice, Closed, Costrong, Cochoice, Traversing
// and Mapping. Its unfirst and unsecond tie the knot of its ArrowLoop (qz/Arrow.hpp): the
// fed-back value has type Lazy<X>, and demanding it before f has returned raises NonTermination.
//
// Included at the end of Data/Profunctor.hpp, and includes it, so that either comes with the other.
#include "Data/Functor/Identity.hpp"
#include "Data/Profunctor.hpp"
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Profunctor {

template <class P>
struct StrongInstance;
template <class P>
struct ChoiceInstance;
template <class P>
struct ClosedInstance;
template <class P>
struct CostrongInstance;
template <class P>
struct CochoiceInstance;
template <class P>
struct TraversingInstance;
template <class P>
struct MappingInstance;
template <class T>
struct ProfunctorFunctorInstance;
template <class T>
struct ProfunctorMonadInstance;
template <class T>
struct ProfunctorComonadInstance;

template <class P>
concept Strong = requires { sizeof(StrongInstance<P>); };
template <class P>
concept Choice = requires { sizeof(ChoiceInstance<P>); };
template <class P>
concept Closed = requires { sizeof(ClosedInstance<P>); };
template <class P>
concept Costrong = requires { sizeof(CostrongInstance<P>); };
template <class P>
concept Cochoice = requires { sizeof(CochoiceInstance<P>); };
template <class P>
concept Traversing = requires { sizeof(TraversingInstance<P>); };
template <class P>
concept Mapping = requires { sizeof(MappingInstance<P>); };

// Bar t b a: a function from (a -> b) to t, a Functor in a: the carrier of roam.
template <class T, class B, class A>
struct Bar {
    Closure<T(const Closure<B(const A&)>&)> runBar;
};
template <class T, class B>
struct BarF {
    template <class A>
    using apply = Bar<T, B, A>;
};
// lent: the result inside a carrier whose functions are the identity.
template <class T, class B>
T lent(const Bar<T, B, B>& x) {
    return x.runBar(Closure<B(const B&)>([](const B& b) { return b; }));
}

} // namespace qz::Data::Profunctor

namespace qz {

template <class T, class B>
struct FunctorInstance<Data::Profunctor::BarF<T, B>> : FunctorDefaults<Data::Profunctor::BarF<T, B>> {
    // fmap g (Bar k) = Bar (\h -> k (h . g))
    template <class G, class A>
    static auto fmap(G g, const Data::Profunctor::Bar<T, B, A>& x) {
        using C = std::decay_t<std::invoke_result_t<G&, const A&>>;
        return Data::Profunctor::Bar<T, B, C>{[g = std::move(g), k = x.runBar](const Closure<B(const C&)>& h) {
            return k(Closure<B(const A&)>([g, h](const A& a) { return h(g(a)); }));
        }};
    }
};

} // namespace qz

namespace qz::Data::Profunctor {

// The Mapping default: roam f p = dimap (\s -> Bar (\k -> f k s)) lent (map_ p), with f taking
// the inner function first and then the input.
template <class P, class S, class A, class B, class Fn, class X>
auto roamDefault(Fn f, const X& p) {
    using T = std::decay_t<std::invoke_result_t<Fn&, const Closure<B(const A&)>&, const S&>>;
    auto mapped = MappingInstance<P>::template map_<BarF<T, B>>(p);
    return ProfunctorInstance<P>::template dimap<S>(
        [f = std::move(f)](const S& s) { return Bar<T, B, A>{[f, s](const Closure<B(const A&)>& k) { return f(k, s); }}; },
        [](const Bar<T, B, B>& r) { return lent(r); }, std::move(mapped));
}

template <>
struct StrongInstance<FunctionF> {
    template <class C, class A, class B>
    static Closure<std::pair<B, C>(const std::pair<A, C>&)> first_(Closure<B(const A&)> f) {
        return [f = std::move(f)](const std::pair<A, C>& p) { return std::pair<B, C>(f(p.first), p.second); };
    }
    template <class C, class A, class B>
    static Closure<std::pair<C, B>(const std::pair<C, A>&)> second_(Closure<B(const A&)> f) {
        return [f = std::move(f)](const std::pair<C, A>& p) { return std::pair<C, B>(p.first, f(p.second)); };
    }
};
template <>
struct ChoiceInstance<FunctionF> {
    template <class C, class A, class B>
    static Closure<Either<B, C>(const Either<A, C>&)> left_(Closure<B(const A&)> f) {
        return [f = std::move(f)](const Either<A, C>& e) { return e.isLeft() ? Either<B, C>(Left<B>{f(e.left())}) : Either<B, C>(Right<C>{e.right()}); };
    }
    template <class C, class A, class B>
    static Closure<Either<C, B>(const Either<C, A>&)> right_(Closure<B(const A&)> f) {
        return [f = std::move(f)](const Either<C, A>& e) { return e.isLeft() ? Either<C, B>(Left<C>{e.left()}) : Either<C, B>(Right<B>{f(e.right())}); };
    }
};
template <>
struct ClosedInstance<FunctionF> {
    template <class X, class A, class B>
    static Closure<Closure<B(const X&)>(const Closure<A(const X&)>&)> closed(Closure<B(const A&)> f) {
        return [f = std::move(f)](const Closure<A(const X&)>& g) { return Closure<B(const X&)>([f, g](const X& x) { return f(g(x)); }); };
    }
};
// unfirst f: f's second output fed back as its second input, the loop of the function arrow;
// unsecond the same on the first components.
template <>
struct CostrongInstance<FunctionF> {
    template <class A, class B, class X>
    static Closure<B(const A&)> unfirst(Closure<std::pair<B, Lazy<X>>(const std::pair<A, Lazy<X>>&)> f) {
        return ArrowLoopInstance<FunctionF>::loop<A, B, X>(std::move(f));
    }
    template <class A, class B, class X>
    static Closure<B(const A&)> unsecond(Closure<std::pair<Lazy<X>, B>(const std::pair<Lazy<X>, A>&)> f) {
        using In = std::pair<A, Lazy<X>>;
        using Out = std::pair<B, Lazy<X>>;
        return unfirst<A, B, X>(Closure<Out(const In&)>([f = std::move(f)](const In& p) {
            std::pair<Lazy<X>, B> r = f(std::pair<Lazy<X>, A>(p.second, p.first));
            return Out(std::move(r.second), std::move(r.first));
        }));
    }
};
// unleft f: feeds every Right back into f until a Left comes out (a loop, not a recursion).
template <>
struct CochoiceInstance<FunctionF> {
    template <class A, class B, class D>
    static Closure<B(const A&)> unleft(Closure<Either<B, D>(const Either<A, D>&)> f) {
        return [f = std::move(f)](const A& a) {
            Either<B, D> r = f(Either<A, D>(Left<A>{a}));
            while (r.isRight()) r = f(Either<A, D>(Right<D>{r.right()}));
            return r.left();
        };
    }
    template <class A, class B, class D>
    static Closure<B(const A&)> unright(Closure<Either<D, B>(const Either<D, A>&)> f) {
        return [f = std::move(f)](const A& a) {
            Either<D, B> r = f(Either<D, A>(Right<A>{a}));
            while (r.isLeft()) r = f(Either<D, A>(Left<D>{r.left()}));
            return r.right();
        };
    }
};
// wander<S, T>(trav, f): f lifted through a traversal of S into T. trav is a generic callable
// over the applicative: trav.template operator()<G>(k, s) with k from an element to G's action.
template <>
struct TraversingInstance<FunctionF> {
    template <class F, class A, class B>
    static auto traverse_(Closure<B(const A&)> f) {
        return Closure<App<F, B>(const App<F, A>&)>([f = std::move(f)](const App<F, A>& xs) { return App<F, B>(FunctorInstance<F>::fmap(f, xs)); });
    }
    template <class S, class T, class Trav, class A, class B>
    static auto wander(Trav trav, Closure<B(const A&)> f) {
        using Id = Functor::Identity::Identity<B>;
        return Closure<T(const S&)>([trav = std::move(trav), f = std::move(f)](const S& s) -> T {
            return trav.template operator()<Functor::Identity::IdentityF>([&f](const A& a) { return Id{f(a)}; }, s).runIdentity;
        });
    }
};
template <class P, class S, class T, class Trav, class X>
auto wander(Trav&& trav, X&& p) {
    return TraversingInstance<P>::template wander<S, T>(std::forward<Trav>(trav), std::forward<X>(p));
}
template <>
struct MappingInstance<FunctionF> {
    template <class F, class A, class B>
    static auto map_(Closure<B(const A&)> f) {
        return Closure<App<F, B>(const App<F, A>&)>([f = std::move(f)](const App<F, A>& xs) { return App<F, B>(FunctorInstance<F>::fmap(f, xs)); });
    }
};

} // namespace qz::Data::Profunctor
