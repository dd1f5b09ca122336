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
// Partial<FunctionF, A> (TagOf of such a closure) is the constructor of functions from A.
#include "qz/Closure.hpp"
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

} // namespace qz
