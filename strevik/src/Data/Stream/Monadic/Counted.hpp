#pragma once
// Counted generators: iterate and unfold under a count. The count is tested before anything
// else, so a step at count 0 or less runs no effect; none of these streams ever skips.
#include "Data/Stream/Monadic/Types.hpp"

#include <optional>

namespace qz::Data::Stream::Monadic {

// x0, f x0, f (f x0), ...: max(n, 0) elements and max(n - 1, 0) calls of f.
template <class M, class Fn, class A>
auto iterateNM(Int n, Fn f, A x0) {
    using X = std::decay_t<A>;
    using S = std::pair<X, Int>;
    using St = Step<S, X>;
    auto step = [n, f = std::move(f)](S s) QZ_STREVIK_INLINE -> App<M, St> {
        const Int i = s.second;
        if (i <= 0) return qz::pure<M>(St::done());
        if (i == n) return qz::pure<M>(St::yield(s.first, S{s.first, i - 1}));
        return qz::MonadInstance<M>::bind(f(s.first), [i](X a) QZ_STREVIK_INLINE { return qz::pure<M>(St::yield(a, S{a, i - 1})); });
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(x0), n}};
}
template <class M = BoxM, class Fn, class A>
auto iterateN(Int n, Fn f, A x0) {
    using X = std::decay_t<A>;
    return iterateNM<M>(n, [f = std::move(f)](const X& x) QZ_STREVIK_INLINE { return qz::pure<M>(X(f(x))); }, std::move(x0));
}

// Unfolds until f says Nothing or the count runs out.
template <class M, class Fn, class Seed>
auto unfoldrNM(Int n, Fn f, Seed seed) {
    using Sd = std::decay_t<Seed>;
    using R = ElemIn<M, std::invoke_result_t<Fn&, const Sd&>>;
    using A = typename R::value_type::first_type;
    using S = std::pair<Sd, Int>;
    using St = Step<S, A>;
    auto step = [f = std::move(f)](const S& s) QZ_STREVIK_INLINE -> App<M, St> {
        const Int k = s.second;
        if (k <= 0) return qz::pure<M>(St::done());
        return qz::MonadInstance<M>::bind(f(s.first), [k](R r) QZ_STREVIK_INLINE {
            if (!r) return qz::pure<M>(St::done());
            return qz::pure<M>(St::yield(std::move(r->first), S{Sd(std::move(r->second)), k - 1}));
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(seed), n}};
}
template <class M = BoxM, class Fn, class Seed>
auto unfoldrN(Int n, Fn f, Seed seed) {
    using Sd = std::decay_t<Seed>;
    return unfoldrNM<M>(n, [f = std::move(f)](const Sd& s) QZ_STREVIK_INLINE { return qz::pure<M>(f(s)); }, std::move(seed));
}

// Exactly max(n, 0) elements; f cannot stop the stream early.
template <class M, class Fn, class Seed>
auto unfoldrExactNM(Int n, Fn f, Seed seed) {
    using Sd = std::decay_t<Seed>;
    using R = ElemIn<M, std::invoke_result_t<Fn&, const Sd&>>;
    using A = typename R::first_type;
    using S = std::pair<Sd, Int>;
    using St = Step<S, A>;
    auto step = [f = std::move(f)](const S& s) QZ_STREVIK_INLINE -> App<M, St> {
        const Int k = s.second;
        if (k <= 0) return qz::pure<M>(St::done());
        return qz::MonadInstance<M>::bind(f(s.first), [k](R r) QZ_STREVIK_INLINE { return qz::pure<M>(St::yield(std::move(r.first), S{Sd(std::move(r.second)), k - 1})); });
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(seed), n}};
}
template <class M = BoxM, class Fn, class Seed>
auto unfoldrExactN(Int n, Fn f, Seed seed) {
    using Sd = std::decay_t<Seed>;
    return unfoldrExactNM<M>(n, [f = std::move(f)](const Sd& s) QZ_STREVIK_INLINE { return qz::pure<M>(f(s)); }, std::move(seed));
}

} // namespace qz::Data::Stream::Monadic
