#pragma once
// The Category class over two-parameter constructor tags (apply2, see Tag.hpp): arrows from
// a to b that compose.
//
//   CategoryInstance<P>: id<A>()        the arrow from A to A that changes nothing
//                        compose(f, g)  `f . g`: g, then f
//
// Laws: compose(id, f) = compose(f, id) = f; compose(f, compose(g, h)) = compose(compose(f,
// g), h). Free functions: id<P, A>(), compose(f, g) (also `<<<`), andThen(f, g) (`>>>`, f then
// g), dispatching by the tag of the arrow's type.
//
// FunctionF is the tag of the function arrow: App2<FunctionF, A, B> = Closure<B(const A&)>.
// Partial<FunctionF, R> (TagOf of such a closure) is the constructor of functions from R, a
// Functor (composition), Applicative (pure ignores the argument, ap passes it to both sides)
// and Monad (bind passes it to the first function and to the function bind chose).
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"
#include "qz/TagArgs.hpp"

#include <type_traits>
#include <utility>

namespace qz {

struct FunctionF {
    template <class A, class B>
    using apply2 = Closure<B(const A&)>;
};
template <class A, class B>
struct TagOfTrait<Closure<B(const A&)>> {
    using type = Partial<FunctionF, A>;
};
template <class A, class B>
struct Tag2OfTrait<Closure<B(const A&)>> {
    using type = FunctionF;
};
// A closure's result is the element ElemIn finds, as for std::function.
namespace detail {
template <class B, class... A>
struct FunctionResult<Closure<B(A...)>> {
    using type = B;
};
} // namespace detail

template <class P>
struct CategoryInstance;
template <class P>
concept Category = requires { sizeof(CategoryInstance<P>); };

template <class P, class A>
auto id() {
    return CategoryInstance<P>::template id<A>();
}
template <class F, class G>
    requires detail::HasTag2<std::decay_t<F>>
auto compose(F&& f, G&& g) {
    return CategoryInstance<Tag2Of<std::decay_t<F>>>::compose(std::forward<F>(f), std::forward<G>(g));
}
template <class F, class G>
    requires detail::HasTag2<std::decay_t<F>>
auto andThen(F&& f, G&& g) {
    return CategoryInstance<Tag2Of<std::decay_t<F>>>::compose(std::forward<G>(g), std::forward<F>(f));
}

template <>
struct CategoryInstance<FunctionF> {
    template <class A>
    static Closure<A(const A&)> id() {
        return [](const A& a) { return a; };
    }
    template <class A, class B, class C>
    static Closure<C(const A&)> compose(Closure<C(const B&)> f, Closure<B(const A&)> g) {
        return [f = std::move(f), g = std::move(g)](const A& a) { return f(g(a)); };
    }
};

// Functions from R.
template <class R>
struct FunctorInstance<Partial<FunctionF, R>> : FunctorDefaults<Partial<FunctionF, R>> {
    template <class Fn, class A>
    static auto fmap(Fn f, Closure<A(const R&)> g) {
        using B = std::decay_t<std::invoke_result_t<Fn&, A>>;
        return Closure<B(const R&)>([f = std::move(f), g = std::move(g)](const R& r) { return f(g(r)); });
    }
};
template <class R>
struct ApplicativeInstance<Partial<FunctionF, R>> : ApplicativeDefaults<Partial<FunctionF, R>> {
    template <class A>
    static auto pure(A&& a) {
        using V = std::decay_t<A>;
        return Closure<V(const R&)>([a = V(std::forward<A>(a))](const R&) { return a; });
    }
    template <class Fn, class A>
    static auto ap(Closure<Fn(const R&)> ff, Closure<A(const R&)> x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, A>>;
        return Closure<B(const R&)>([ff = std::move(ff), x = std::move(x)](const R& r) {
            Fn f = ff(r);
            return f(x(r));
        });
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, Closure<A(const R&)> x, Closure<B(const R&)> y) {
        using C = std::decay_t<std::invoke_result_t<Fn&, A, B>>;
        return Closure<C(const R&)>([f = std::move(f), x = std::move(x), y = std::move(y)](const R& r) {
            A a = x(r);
            return f(std::move(a), y(r));
        });
    }
};
template <class R>
struct MonadInstance<Partial<FunctionF, R>> {
    template <class A, class K>
    static auto bind(Closure<A(const R&)> m, K k) {
        using MB = std::decay_t<std::invoke_result_t<K&, A>>;
        return MB([m = std::move(m), k = std::move(k)](const R& r) { return k(m(r))(r); });
    }
};

} // namespace qz
