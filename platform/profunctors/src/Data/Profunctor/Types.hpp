/*
 * Each profunctor here is a struct around one stored function or arrow, paired with a tag struct
 * whose apply2 rebuilds the type from its last two arguments. The ProfunctorInstance tables are
 * keyed by those tags and supply dimap, which takes the stored value out of its argument, composes
 * it with f in front and g behind where there is a result to map, and wraps it again. The trait
 * specializations at the end lead back from a concrete type to its tag.
 */
#pragma once
// The named profunctors: Star f d c (d to an f c), Costar f d c (an f d to c), Forget r a b
// (a to r, b ignored) and WrappedArrow p a b (an arrow p as a profunctor: constructor WrapArrow,
// field unwrapArrow), each with its constructor field and dimap. Included at the end of
// Data/Profunctor.hpp, and includes it, so that either comes with the other.
#include "Data/Profunctor.hpp"
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Profunctor {

template <class F, class D, class C>
struct Star {
    Closure<App<F, C>(const D&)> runStar;
};
template <class F, class D, class C>
struct Costar {
    Closure<C(const App<F, D>&)> runCostar;
};
template <class R, class A, class B>
struct Forget {
    Closure<R(const A&)> runForget;
};
template <class P, class A, class B>
struct WrappedArrow {
    App2<P, A, B> unwrapArrow;
};
// The tag keeps only F, so one instance table serves Star<F, D, C> at every D and C.
template <class F>
struct StarF {
    template <class D, class C>
    using apply2 = Star<F, D, C>;
};
template <class F>
struct CostarF {
    template <class D, class C>
    using apply2 = Costar<F, D, C>;
};
template <class R>
struct ForgetF {
    template <class A, class B>
    using apply2 = Forget<R, A, B>;
};
template <class P>
struct WrappedArrowF {
    template <class A, class B>
    using apply2 = WrappedArrow<P, A, B>;
};
template <class P, class A, class B>
WrappedArrow<P, A, B> WrapArrow(App2<P, A, B> x) {
    return {std::move(x)};
}

// Only dimap is written here; the rest of the table is inherited from ProfunctorDefaults. A occurs
// in no parameter, so it can't be deduced and the caller has to name it.
template <qz::Functor F>
struct ProfunctorInstance<StarF<F>> : ProfunctorDefaults<StarF<F>> {
    template <class A, class Fn, class G, class D, class C>
    static auto dimap(Fn f, G g, Star<F, D, C> x) {
        using E = std::decay_t<std::invoke_result_t<G&, const C&>>;
        // With f adding 1, x doubling into F and g negating, input 3 becomes 4, then 8 inside F,
        // then -8 inside F. The lambda isn't mutable, so f and g are used as const objects and can
        // serve repeated calls.
        return Star<F, A, E>{[f = std::move(f), g = std::move(g), x = std::move(x.runStar)](const A& a) {
            return App<F, E>(FunctorInstance<F>::fmap(g, x(f(a))));
        }};
    }
};
// The input is the wrapped side here, so f goes through fmap while g is applied directly to the
// plain result; Star does the reverse.
template <qz::Functor F>
struct ProfunctorInstance<CostarF<F>> : ProfunctorDefaults<CostarF<F>> {
    template <class A, class Fn, class G, class D, class C>
    static auto dimap(Fn f, G g, Costar<F, D, C> x) {
        using E = std::decay_t<std::invoke_result_t<G&, const C&>>;
        return Costar<F, A, E>{[f = std::move(f), g = std::move(g), x = std::move(x.runCostar)](const App<F, A>& w) {
            return g(x(App<F, D>(FunctorInstance<F>::fmap(f, w))));
        }};
    }
};
// There is no C to map, so g is dropped unnamed and its type only determines E, the new phantom
// argument.
template <class R>
struct ProfunctorInstance<ForgetF<R>> : ProfunctorDefaults<ForgetF<R>> {
    template <class A, class Fn, class G, class B, class C>
    static auto dimap(Fn f, G&&, Forget<R, B, C> x) {
        using E = std::decay_t<std::invoke_result_t<G&, const C&>>;
        return Forget<R, A, E>{[f = std::move(f), x = std::move(x.runForget)](const A& a) { return x(f(a)); }};
    }
};

// arr g . x . arr f, composed with the arrow's own Category table.
template <Arrow P>
struct ProfunctorInstance<WrappedArrowF<P>> : ProfunctorDefaults<WrappedArrowF<P>> {
    template <class A, class Fn, class G, class D, class C>
    static auto dimap(Fn f, G g, WrappedArrow<P, D, C> x) {
        using E = std::decay_t<std::invoke_result_t<G&, const C&>>;
        // The right operand of compose runs first: this is x after arr f, an arrow from A to C. It
        // is built before g is attached and then moved into the outer composition.
        auto inner = CategoryInstance<P>::compose(std::move(x.unwrapArrow), ArrowInstance<P>::template arr<A>(std::move(f)));
        return WrappedArrow<P, A, E>{CategoryInstance<P>::compose(ArrowInstance<P>::template arr<C>(std::move(g)), std::move(inner))};
    }
};

} // namespace qz::Data::Profunctor

// These specializations stand outside the namespace above because a specialization must be
// declared in a scope that encloses its template, which is in qz. This one drops both D and C and
// leaves the two-argument tag.
template <class F, class D, class C>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Star<F, D, C>> {
    using type = qz::Data::Profunctor::StarF<F>;
};
// The one-argument tag fixes D as well, so only the result C stays open.
template <class F, class D, class C>
struct qz::TagOfTrait<qz::Data::Profunctor::Star<F, D, C>> {
    using type = qz::Partial<qz::Data::Profunctor::StarF<F>, D>;
};
template <class F, class D, class C>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Costar<F, D, C>> {
    using type = qz::Data::Profunctor::CostarF<F>;
};
template <class F, class D, class C>
struct qz::TagOfTrait<qz::Data::Profunctor::Costar<F, D, C>> {
    using type = qz::Partial<qz::Data::Profunctor::CostarF<F>, D>;
};
template <class R, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::Forget<R, A, B>> {
    using type = qz::Data::Profunctor::ForgetF<R>;
};
template <class R, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::Forget<R, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::ForgetF<R>, A>;
};
template <class P, class A, class B>
struct qz::Tag2OfTrait<qz::Data::Profunctor::WrappedArrow<P, A, B>> {
    using type = qz::Data::Profunctor::WrappedArrowF<P>;
};
template <class P, class A, class B>
struct qz::TagOfTrait<qz::Data::Profunctor::WrappedArrow<P, A, B>> {
    using type = qz::Partial<qz::Data::Profunctor::WrappedArrowF<P>, A>;
};
