#pragma once
// Profunctors built from others. A field the library leaves polymorphic (for all x) is a
// callable the C++ type names as a template parameter Fn; a field whose type the library hides
// (there is some x) is an extra template parameter, so such a value's C++ type names what the
// library would hide.
//
//   Procompose p q X d c    p X c beside q d X                         (X hidden)
//   Rift p q a b Fn         Fn maps a p b x to a q a x, for every x
//   Ran p q a b Fn          Fn maps a p x a to a q x b, for every x
//   Codensity p a b Fn      Fn maps a p x a to a p x b, for every x
//   Cayley f p a b          f (p a b)
//   Prep p X a              a value of X beside p X a                  (X hidden)
//   Coprep p a Fn           Fn maps a p a r to an r, for every r
//   Coyoneda p X Y a b      a -> X, Y -> b and p X Y                   (X, Y hidden)
//   Environment p X Y a b   Y -> b, p X Y and a -> X (the closure of p) (X, Y hidden)
//   Pastro p X Y Z a b      (Y, Z) -> b, p X Y and a -> (X, Z)         (X, Y, Z hidden)
//   PastroSum p X Y Z a b   Either Y Z -> b, p X Y, a -> Either X Z    (X, Y, Z hidden)
//   Yoneda p a b Fn         Fn takes x -> a and b -> y to a p x y, for every x and y
//   Tambara p a b Fn        Fn, given the type c, answers p (a, c) (b, c), for every c
//   TambaraSum p a b Fn     the same with Either a c and Either b c
//   ClosureP p a b Fn       (Closure) Fn, given the type x, answers p (x -> a) (x -> b), for every x
//   CofreeMapping p a b Fn  Fn, given a functor tag f, answers p (f a) (f b), for every f
//   CofreeTraversing p a b Fn   the same for every traversable f
//   FreeMapping p F X Y a b     F Y -> b, p X Y and a -> F X (F a Functor; F, X, Y hidden)
//   FreeTraversing p F X Y a b  the same with a Traversable F
//   Cotambara p R Nat a b   a transformation Nat from R to p beside R a b (R a Costrong
//                           profunctor, hidden); CotambaraSum the same with a Cochoice R
//   Copastro p a b Fn       Fn, given a Costrong profunctor's tag r and a transformation
//                           from p to r, answers r a b, for every such r; CopastroSum the
//                           same for every Cochoice r
//
// Coyoneda, Environment and Pastro are Profunctors (their dimap composes onto the outer
// functions).
#include "Data/Profunctor.hpp"
#include "qz/Closure.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Profunctor {

template <class P, class Q, class X, class D, class C>
struct Procompose {
    App2<P, X, C> first;
    App2<Q, D, X> second;
};
template <class P, class Q, class X>
struct ProcomposeF {
    template <class D, class C>
    using apply2 = Procompose<P, Q, X, D, C>;
};

template <class P, class Q, class A, class B, class Fn>
struct Rift {
    Fn runRift;
};
template <class P, class Q, class A, class B, class Fn>
struct Ran {
    Fn runRan;
};
template <class P, class A, class B, class Fn>
struct Codensity {
    Fn runCodensity;
};
template <class F, class P, class A, class B>
struct Cayley {
    App<F, App2<P, A, B>> runCayley;
};
template <class F, class P>
struct CayleyF {
    template <class A, class B>
    using apply2 = Cayley<F, P, A, B>;
};
template <class P, class X, class A>
struct Prep {
    X point;
    App2<P, X, A> value;
};
template <class P, class X>
struct PrepF {
    template <class A>
    using apply = Prep<P, X, A>;
};
template <class P, class A, class Fn>
struct Coprep {
    Fn runCoprep;
};

template <class P, class X, class Y, class A, class B>
struct Coyoneda {
    Closure<X(const A&)> in;
    Closure<B(const Y&)> out;
    App2<P, X, Y> value;
};
template <class P, class X, class Y>
struct CoyonedaF {
    template <class A, class B>
    using apply2 = Coyoneda<P, X, Y, A, B>;
};
template <class P, class X, class Y, class A, class B>
struct Environment {
    Closure<B(const Y&)> out;
    App2<P, X, Y> value;
    Closure<X(const A&)> in;
};
template <class P, class X, class Y>
struct EnvironmentF {
    template <class A, class B>
    using apply2 = Environment<P, X, Y, A, B>;
};
template <class P, class X, class Y, class Z, class A, class B>
struct Pastro {
    Closure<B(const std::pair<Y, Z>&)> out;
    App2<P, X, Y> value;
    Closure<std::pair<X, Z>(const A&)> in;
};
template <class P, class X, class Y, class Z>
struct PastroF {
    template <class A, class B>
    using apply2 = Pastro<P, X, Y, Z, A, B>;
};

template <class P, class X, class Y, class Z, class A, class B>
struct PastroSum {
    Closure<B(const Either<Y, Z>&)> out;
    App2<P, X, Y> value;
    Closure<Either<X, Z>(const A&)> in;
};
template <class P, class X, class Y, class Z>
struct PastroSumF {
    template <class A, class B>
    using apply2 = PastroSum<P, X, Y, Z, A, B>;
};
template <class P, class A, class B, class Fn>
struct Yoneda {
    Fn runYoneda;
};
template <class P, class A, class B, class Fn>
struct Tambara {
    Fn runTambara;
};
template <class P, class A, class B, class Fn>
struct TambaraSum {
    Fn runTambaraSum;
};
template <class P, class A, class B, class Fn>
struct ClosureP {
    Fn runClosure;
};
template <class P, class A, class B, class Fn>
struct CofreeMapping {
    Fn runCofreeMapping;
};

template <class P, class A, class B, class Fn>
struct CofreeTraversing {
    Fn runCofreeTraversing;
};
template <class P, class F, class X, class Y, class A, class B>
struct FreeMapping {
    Closure<B(const App<F, Y>&)> out;
    App2<P, X, Y> value;
    Closure<App<F, X>(const A&)> in;
};
template <class P, class F, class X, class Y, class A, class B>
struct FreeTraversing {
    Closure<B(const App<F, Y>&)> out;
    App2<P, X, Y> value;
    Closure<App<F, X>(const A&)> in;
};
template <class P, class F, class X, class Y>
struct FreeMappingF {
    template <class A, class B>
    using apply2 = FreeMapping<P, F, X, Y, A, B>;
};
template <class P, class F, class X, class Y>
struct FreeTraversingF {
    template <class A, class B>
    using apply2 = FreeTraversing<P, F, X, Y, A, B>;
};
template <class P, class A, class B, class Fn>
struct Copastro {
    Fn runCopastro;
};
template <class P, class A, class B, class Fn>
struct CopastroSum {
    Fn runCopastroSum;
};
template <class P, class R, class Nat, class A, class B>
struct Cotambara {
    Nat nat;
    App2<R, A, B> value;
};
template <class P, class R, class Nat, class A, class B>
struct CotambaraSum {
    Nat nat;
    App2<R, A, B> value;
};
template <class P, class R, class Nat>
struct CotambaraF {
    template <class A, class B>
    using apply2 = Cotambara<P, R, Nat, A, B>;
};
template <class P, class R, class Nat>
struct CotambaraSumF {
    template <class A, class B>
    using apply2 = CotambaraSum<P, R, Nat, A, B>;
};

namespace detail {
template <class G, class A>
using ResultOf = std::decay_t<std::invoke_result_t<G&, const A&>>;
}

template <class P, class X, class Y>
struct ProfunctorInstance<CoyonedaF<P, X, Y>> : ProfunctorDefaults<CoyonedaF<P, X, Y>> {
    template <class A, class F, class G, class B, class C>
    static auto dimap(F f, G g, const Coyoneda<P, X, Y, B, C>& x) {
        using D = detail::ResultOf<G, C>;
        return Coyoneda<P, X, Y, A, D>{[f = std::move(f), i = x.in](const A& a) { return i(f(a)); },
                                       [g = std::move(g), o = x.out](const Y& y) { return D(g(o(y))); }, x.value};
    }
};
template <class P, class X, class Y>
struct ProfunctorInstance<EnvironmentF<P, X, Y>> : ProfunctorDefaults<EnvironmentF<P, X, Y>> {
    template <class A, class F, class G, class B, class C>
    static auto dimap(F f, G g, const Environment<P, X, Y, B, C>& x) {
        using D = detail::ResultOf<G, C>;
        return Environment<P, X, Y, A, D>{[g = std::move(g), o = x.out](const Y& y) { return D(g(o(y))); }, x.value,
                                          [f = std::move(f), i = x.in](const A& a) { return i(f(a)); }};
    }
};
template <class P, class X, class Y, class Z>
struct ProfunctorInstance<PastroF<P, X, Y, Z>> : ProfunctorDefaults<PastroF<P, X, Y, Z>> {
    template <class A, class F, class G, class B, class C>
    static auto dimap(F f, G g, const Pastro<P, X, Y, Z, B, C>& x) {
        using D = detail::ResultOf<G, C>;
        return Pastro<P, X, Y, Z, A, D>{[g = std::move(g), o = x.out](const std::pair<Y, Z>& yz) { return D(g(o(yz))); }, x.value,
                                        [f = std::move(f), i = x.in](const A& a) { return i(f(a)); }};
    }
};

template <class P, class X, class Y, class Z>
struct ProfunctorInstance<PastroSumF<P, X, Y, Z>> : ProfunctorDefaults<PastroSumF<P, X, Y, Z>> {
    template <class A, class F, class G, class B, class C>
    static auto dimap(F f, G g, const PastroSum<P, X, Y, Z, B, C>& x) {
        using D = detail::ResultOf<G, C>;
        return PastroSum<P, X, Y, Z, A, D>{[g = std::move(g), o = x.out](const Either<Y, Z>& yz) { return D(g(o(yz))); }, x.value,
                                           [f = std::move(f), i = x.in](const A& a) { return i(f(a)); }};
    }
};

#define QZ_FREE_PROFUNCTOR(T)                                                                                                  \
    template <class P, class F, class X, class Y>                                                                              \
    struct ProfunctorInstance<T##F<P, F, X, Y>> : ProfunctorDefaults<T##F<P, F, X, Y>> {                                       \
        template <class A, class Fn, class G, class B, class C>                                                                \
        static auto dimap(Fn f, G g, const T<P, F, X, Y, B, C>& x) {                                                           \
            using D = detail::ResultOf<G, C>;                                                                                  \
            return T<P, F, X, Y, A, D>{[g = std::move(g), o = x.out](const App<F, Y>& y) { return D(g(o(y))); }, x.value,       \
                                       [f = std::move(f), i = x.in](const A& a) { return i(f(a)); }};                         \
        }                                                                                                                      \
    };
QZ_FREE_PROFUNCTOR(FreeMapping)
QZ_FREE_PROFUNCTOR(FreeTraversing)
#undef QZ_FREE_PROFUNCTOR
// Cotambara's dimap is R's, under the transformation.
#define QZ_COTAMBARA_PROFUNCTOR(T)                                                                                             \
    template <class P, Profunctor R, class Nat>                                                                                \
    struct ProfunctorInstance<T##F<P, R, Nat>> : ProfunctorDefaults<T##F<P, R, Nat>> {                                         \
        template <class A, class Fn, class G, class B, class C>                                                                \
        static auto dimap(Fn&& f, G&& g, const T<P, R, Nat, B, C>& x) {                                                        \
            auto v = ProfunctorInstance<R>::template dimap<A>(std::forward<Fn>(f), std::forward<G>(g), x.value);               \
            return T<P, R, Nat, A, OutputOf<R, decltype(v)>>{x.nat, std::move(v)};                                             \
        }                                                                                                                      \
    };
QZ_COTAMBARA_PROFUNCTOR(Cotambara)
QZ_COTAMBARA_PROFUNCTOR(CotambaraSum)
#undef QZ_COTAMBARA_PROFUNCTOR

} // namespace qz::Data::Profunctor

#define QZ_PROFUNCTOR_TAGS(T, Params, Args, Tag)                                                                              \
    template <QZ_UNPAREN Params>                                                                                               \
    struct qz::Tag2OfTrait<qz::Data::Profunctor::T<QZ_UNPAREN Args>> {                                                         \
        using type = qz::Data::Profunctor::QZ_UNPAREN Tag;                                                                     \
    };
#define QZ_UNPAREN(...) __VA_ARGS__
QZ_PROFUNCTOR_TAGS(FreeMapping, (class P, class F, class X, class Y, class A, class B), (P, F, X, Y, A, B), (FreeMappingF<P, F, X, Y>))
QZ_PROFUNCTOR_TAGS(FreeTraversing, (class P, class F, class X, class Y, class A, class B), (P, F, X, Y, A, B), (FreeTraversingF<P, F, X, Y>))
QZ_PROFUNCTOR_TAGS(Cotambara, (class P, class R, class Nat, class A, class B), (P, R, Nat, A, B), (CotambaraF<P, R, Nat>))
QZ_PROFUNCTOR_TAGS(CotambaraSum, (class P, class R, class Nat, class A, class B), (P, R, Nat, A, B), (CotambaraSumF<P, R, Nat>))
#undef QZ_PROFUNCTOR_TAGS
template <class P, class F, class X, class Y, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::FreeMapping<P, F, X, Y, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::FreeMappingF<P, F, X, Y>, A>;
};
template <class P, class F, class X, class Y, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::FreeTraversing<P, F, X, Y, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::FreeTraversingF<P, F, X, Y>, A>;
};
template <class P, class R, class Nat, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::Cotambara<P, R, Nat, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::CotambaraF<P, R, Nat>, A>;
};
template <class P, class R, class Nat, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::CotambaraSum<P, R, Nat, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::CotambaraSumF<P, R, Nat>, A>;
};

template <class P, class X, class Y, class Z, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::PastroSum<P, X, Y, Z, A, B>> {
    using type = qz::Data::Profunctor::PastroSumF<P, X, Y, Z>;
};
template <class P, class X, class Y, class Z, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::PastroSum<P, X, Y, Z, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::PastroSumF<P, X, Y, Z>, A>;
};

template <class P, class Q, class X, class D, class C>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Procompose<P, Q, X, D, C>> {
    using type = qz::Data::Profunctor::ProcomposeF<P, Q, X>;
};
template <class P, class Q, class X, class D, class C>
struct qz::TagOfTrait<qz::Data::Profunctor::Procompose<P, Q, X, D, C>> {
    using type = qz::Partial<qz::Data::Profunctor::ProcomposeF<P, Q, X>, D>;
};
template <class F, class P, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Cayley<F, P, A, B>> {
    using type = qz::Data::Profunctor::CayleyF<F, P>;
};
template <class P, class X, class A>
struct qz::TagOfTrait<qz::Data::Profunctor::Prep<P, X, A>> {
    using type = qz::Data::Profunctor::PrepF<P, X>;
};
template <class P, class X, class Y, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Coyoneda<P, X, Y, A, B>> {
    using type = qz::Data::Profunctor::CoyonedaF<P, X, Y>;
};
template <class P, class X, class Y, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::Coyoneda<P, X, Y, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::CoyonedaF<P, X, Y>, A>;
};
template <class P, class X, class Y, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Environment<P, X, Y, A, B>> {
    using type = qz::Data::Profunctor::EnvironmentF<P, X, Y>;
};
template <class P, class X, class Y, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::Environment<P, X, Y, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::EnvironmentF<P, X, Y>, A>;
};
template <class P, class X, class Y, class Z, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Pastro<P, X, Y, Z, A, B>> {
    using type = qz::Data::Profunctor::PastroF<P, X, Y, Z>;
};
template <class P, class X, class Y, class Z, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::Pastro<P, X, Y, Z, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::PastroF<P, X, Y, Z>, A>;
};

// Tags of the types with a callable field: they carry the callable's type, so that invmap and
// invmap2 find the instance; a mapped value has a callable, and so a tag, of its own.
namespace qz::Data::Profunctor {
template <class P, class Q, class A, class Fn>
struct RiftTag {
    template <class B>
    using apply = Rift<P, Q, A, B, Fn>;
};
template <class P, class Q, class Fn>
struct RiftTag2 {
    template <class A, class B>
    using apply2 = Rift<P, Q, A, B, Fn>;
};
template <class P, class Q, class A, class Fn>
struct RanTag {
    template <class B>
    using apply = Ran<P, Q, A, B, Fn>;
};
template <class P, class Q, class Fn>
struct RanTag2 {
    template <class A, class B>
    using apply2 = Ran<P, Q, A, B, Fn>;
};
template <class P, class A, class Fn>
struct CodensityTag {
    template <class B>
    using apply = Codensity<P, A, B, Fn>;
};
template <class P, class Fn>
struct CodensityTag2 {
    template <class A, class B>
    using apply2 = Codensity<P, A, B, Fn>;
};
// One pair of tags per type with a callable field of the form T<P, A, B, Fn>.
template <template <class, class, class, class> class T, class P, class A, class Fn>
struct FieldTag {
    template <class B>
    using apply = T<P, A, B, Fn>;
};
template <template <class, class, class, class> class T, class P, class Fn>
struct FieldTag2 {
    template <class A, class B>
    using apply2 = T<P, A, B, Fn>;
};
template <class P, class Fn>
struct CoprepTag {
    template <class A>
    using apply = Coprep<P, A, Fn>;
};
} // namespace qz::Data::Profunctor

template <class P, class Q, class A, class B, class Fn>
struct qz::TagOfTrait<qz::Data::Profunctor::Rift<P, Q, A, B, Fn>> {
    using type = qz::Data::Profunctor::RiftTag<P, Q, A, Fn>;
};
template <class P, class Q, class A, class B, class Fn>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Rift<P, Q, A, B, Fn>> {
    using type = qz::Data::Profunctor::RiftTag2<P, Q, Fn>;
};
template <class P, class Q, class A, class B, class Fn>
struct qz::TagOfTrait<qz::Data::Profunctor::Ran<P, Q, A, B, Fn>> {
    using type = qz::Data::Profunctor::RanTag<P, Q, A, Fn>;
};
template <class P, class Q, class A, class B, class Fn>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Ran<P, Q, A, B, Fn>> {
    using type = qz::Data::Profunctor::RanTag2<P, Q, Fn>;
};
template <class P, class A, class B, class Fn>
struct qz::TagOfTrait<qz::Data::Profunctor::Codensity<P, A, B, Fn>> {
    using type = qz::Data::Profunctor::CodensityTag<P, A, Fn>;
};
template <class P, class A, class B, class Fn>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Codensity<P, A, B, Fn>> {
    using type = qz::Data::Profunctor::CodensityTag2<P, Fn>;
};
template <class P, class A, class Fn>
struct qz::TagOfTrait<qz::Data::Profunctor::Coprep<P, A, Fn>> {
    using type = qz::Data::Profunctor::CoprepTag<P, Fn>;
};

#define QZ_PROFUNCTOR_FIELD_TAGS(T)                                                                                             \
    template <class P, class A, class B, class Fn>                                                                              \
    struct qz::TagOfTrait<qz::Data::Profunctor::T<P, A, B, Fn>> {                                                               \
        using type = qz::Data::Profunctor::FieldTag<qz::Data::Profunctor::T, P, A, Fn>;                                          \
    };                                                                                                                          \
    template <class P, class A, class B, class Fn>                                                                              \
    struct qz::Tag2OfTrait<qz::Data::Profunctor::T<P, A, B, Fn>> {                                                              \
        using type = qz::Data::Profunctor::FieldTag2<qz::Data::Profunctor::T, P, Fn>;                                             \
    };
QZ_PROFUNCTOR_FIELD_TAGS(Yoneda)
QZ_PROFUNCTOR_FIELD_TAGS(Tambara)
QZ_PROFUNCTOR_FIELD_TAGS(TambaraSum)
QZ_PROFUNCTOR_FIELD_TAGS(ClosureP)
QZ_PROFUNCTOR_FIELD_TAGS(CofreeMapping)
QZ_PROFUNCTOR_FIELD_TAGS(CofreeTraversing)
QZ_PROFUNCTOR_FIELD_TAGS(Copastro)
QZ_PROFUNCTOR_FIELD_TAGS(CopastroSum)
#undef QZ_PROFUNCTOR_FIELD_TAGS
#undef QZ_UNPAREN
