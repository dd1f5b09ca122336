#pragma once
// Scans: the running accumulations of a left fold, in four shapes (prefix, suffix, with seed,
// seedless), each with a pure or monadic operator (accumulator first, element second) and a
// lazy or strict (primed) accumulator; the primed forms are the same machines, every value
// being evaluated here. Each result step runs the input step at most once, and an input Skip
// becomes a result Skip with the accumulator unchanged.
#include "Data/Stream/Monadic/Types.hpp"

#include <optional>
#include <variant>

namespace qz::Data::Stream::Monadic {

namespace detail {
// Prefix (emitPrior) or suffix scan with a monadic operator, state (input state, accumulator).
template <bool emitPrior, class Fn, class W, AStream Str>
auto scanMachine(Fn f, W w, Str str) {
    QZ_STREVIK_TYPES(Str);
    using Acc = std::decay_t<W>;
    using S2 = std::pair<S, Acc>;
    using St2 = Step<S2, Acc>;
    auto step = [inner = std::move(str.step), f = std::move(f)](S2 s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s.first)), [f = hold<M>(f), x = hold<M>(s.second)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) {
                auto act = held(f)(held(x), std::move(st.x()));
                return qz::MonadInstance<M>::bind(std::move(act), [x, s = std::move(st.s())](Acc z) QZ_STREVIK_INLINE {
                    if constexpr (emitPrior) {
                        return qz::pure<M>(St2::yield(held(x), S2{s, std::move(z)}));
                    } else {
                        (void)x; // the prior accumulator is emitted by the prefix scan only
                        return qz::pure<M>(St2::yield(z, S2{s, z}));
                    }
                });
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), held(x)}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::move(str.s0), std::move(w)}};
}
template <class M, class Fn>
auto liftOp(Fn f) {
    return [f = std::move(f)](const auto& acc, auto&& x) QZ_STREVIK_INLINE { return qz::pure<M>(f(acc, std::forward<decltype(x)>(x))); };
}
} // namespace detail

template <class Fn, class W, AStream Str>
auto prescanlM(Fn f, W w, Str str) {
    return detail::scanMachine<true>(std::move(f), std::move(w), std::move(str));
}
template <class Fn, class W, AStream Str>
auto prescanl(Fn f, W w, Str str) {
    return prescanlM(detail::liftOp<MonadT<Str>>(std::move(f)), std::move(w), std::move(str));
}
template <class Fn, class W, AStream Str>
auto prescanlM_(Fn f, W w, Str str) {
    return prescanlM(std::move(f), std::move(w), std::move(str));
}
template <class Fn, class W, AStream Str>
auto prescanl_(Fn f, W w, Str str) {
    return prescanl(std::move(f), std::move(w), std::move(str));
}

template <class Fn, class W, AStream Str>
auto postscanlM(Fn f, W w, Str str) {
    return detail::scanMachine<false>(std::move(f), std::move(w), std::move(str));
}
template <class Fn, class W, AStream Str>
auto postscanl(Fn f, W w, Str str) {
    return postscanlM(detail::liftOp<MonadT<Str>>(std::move(f)), std::move(w), std::move(str));
}
template <class Fn, class W, AStream Str>
auto postscanlM_(Fn f, W w, Str str) {
    return postscanlM(std::move(f), std::move(w), std::move(str));
}
template <class Fn, class W, AStream Str>
auto postscanl_(Fn f, W w, Str str) {
    return postscanl(std::move(f), std::move(w), std::move(str));
}

// The seed, a Skip into the suffix scan of the same operator and seed, then that scan.
template <class Fn, class W, AStream Str>
auto scanlM(Fn f, W z, Str str) {
    using M = MonadT<Str>;
    using Acc = std::decay_t<W>;
    auto post = postscanlM(std::move(f), z, std::move(str));
    using P = decltype(post);
    using PS = typename P::state_type;
    using StP = StepOf<P>;
    using S2 = detail::Alt<bool, PS>; // true: the seed is to come; false: the switch
    using St2 = Step<S2, Acc>;
    auto step = [inner = std::move(post.step), z, p0 = std::move(post.s0)](S2 s) QZ_STREVIK_INLINE -> App<M, St2> {
        if (s.index() == 0) {
            if (s.template get<0>()) return qz::pure<M>(St2::yield(z, S2(std::in_place_index<0>, false)));
            return qz::pure<M>(St2::skip(S2(std::in_place_index<1>, p0)));
        }
        return qz::MonadInstance<M>::bind(inner(std::move(s.template get<1>())), [](StP st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::yield(std::move(st.x()), S2(std::in_place_index<1>, std::move(st.s()))));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2(std::in_place_index<1>, std::move(st.s()))));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2(std::in_place_index<0>, true)};
}
template <class Fn, class W, AStream Str>
auto scanl(Fn f, W z, Str str) {
    return scanlM(detail::liftOp<MonadT<Str>>(std::move(f)), std::move(z), std::move(str));
}
template <class Fn, class W, AStream Str>
auto scanlM_(Fn f, W z, Str str) {
    return scanlM(std::move(f), std::move(z), std::move(str));
}
template <class Fn, class W, AStream Str>
auto scanl_(Fn f, W z, Str str) {
    return scanl(std::move(f), std::move(z), std::move(str));
}

// The first element, then the operator over the accumulation and each later element.
template <class Fn, AStream Str>
auto scanl1M(Fn f, Str str) {
    QZ_STREVIK_TYPES(Str);
    using S2 = std::pair<S, detail::Opt<A>>;
    using St2 = Step<S2, A>;
    auto step = [inner = std::move(str.step), f = std::move(f)](S2 s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s.first)), [f = detail::hold<M>(f), acc = detail::hold<M>(s.second)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            const detail::Opt<A>& a = detail::held(acc);
            if (st.isYield()) {
                if (!a) {
                    A x = st.x();
                    return qz::pure<M>(St2::yield(std::move(x), S2{std::move(st.s()), std::move(st.x())}));
                }
                auto act = detail::held(f)(*a, std::move(st.x()));
                return qz::MonadInstance<M>::bind(std::move(act), [s = std::move(st.s())](A z) QZ_STREVIK_INLINE { return qz::pure<M>(St2::yield(z, S2{s, z})); });
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), a}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::move(str.s0), std::nullopt}};
}
template <class Fn, AStream Str>
auto scanl1(Fn f, Str str) {
    return scanl1M(detail::liftOp<MonadT<Str>>(std::move(f)), std::move(str));
}
template <class Fn, AStream Str>
auto scanl1M_(Fn f, Str str) {
    return scanl1M(std::move(f), std::move(str));
}
template <class Fn, AStream Str>
auto scanl1_(Fn f, Str str) {
    return scanl1(std::move(f), std::move(str));
}

} // namespace qz::Data::Stream::Monadic
