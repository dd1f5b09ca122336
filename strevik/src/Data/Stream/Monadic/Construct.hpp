#pragma once
// Construction and slicing. No count is checked against a stream's length: a count of zero
// or less gives an empty result, and slice treats a start of zero or less as 0. append, cons
// and snoc switch from their first part to the second through exactly one Skip.
#include "Data/Stream/Monadic/Types.hpp"

#include <variant>

namespace qz::Data::Stream::Monadic {

template <class M, class A>
auto empty() {
    using St = Step<Unit, A>;
    auto step = [](Unit) QZ_STREVIK_INLINE { return qz::pure<M>(St::done()); };
    return Stream<M, Unit, decltype(step)>{step, unit};
}

// (++): a's elements, then b's.
template <AStream SA, AStream SB>
auto append(SA a, SB b) {
    using M = MonadT<SA>;
    using A = ElemT<SA>;
    using StA = StepOf<SA>;
    using StB = StepOf<SB>;
    using S = detail::Alt<typename SA::state_type, typename SB::state_type>;
    using St = Step<S, A>;
    auto step = [sa = std::move(a.step), sb = std::move(b.step), b0 = std::move(b.s0)](S s) QZ_STREVIK_INLINE -> App<M, St> {
        if (s.index() == 0) {
            return qz::MonadInstance<M>::bind(sa(std::move(s.template get<0>())), [b0 = detail::hold<M>(b0)](StA st) QZ_STREVIK_INLINE -> App<M, St> {
                if (st.isYield()) return qz::pure<M>(St::yield(std::move(st.x()), S(std::in_place_index<0>, std::move(st.s()))));
                if (st.isSkip()) return qz::pure<M>(St::skip(S(std::in_place_index<0>, std::move(st.s()))));
                return qz::pure<M>(St::skip(S(std::in_place_index<1>, detail::held(b0))));
            });
        }
        return qz::MonadInstance<M>::bind(sb(std::move(s.template get<1>())), [](StB st) QZ_STREVIK_INLINE -> App<M, St> {
            if (st.isYield()) return qz::pure<M>(St::yield(std::move(st.x()), S(std::in_place_index<1>, std::move(st.s()))));
            if (st.isSkip()) return qz::pure<M>(St::skip(S(std::in_place_index<1>, std::move(st.s()))));
            return qz::pure<M>(St::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), S(std::in_place_index<0>, std::move(a.s0))};
}

namespace detail {
// The one-element stream of x whose state says whether x is still to come.
template <class M, class A>
auto one(A x) {
    using St = Step<bool, A>;
    auto step = [x = std::move(x)](bool pending) QZ_STREVIK_INLINE { return qz::pure<M>(pending ? St::yield(x, false) : St::done()); };
    return Stream<M, bool, decltype(step)>{std::move(step), true};
}
} // namespace detail

// x in front of str.
template <AStream Str>
auto cons(ElemT<Str> x, Str str) {
    return append(detail::one<MonadT<Str>>(std::move(x)), std::move(str));
}

// x after str.
template <AStream Str>
auto snoc(Str str, ElemT<Str> x) {
    return append(std::move(str), detail::one<MonadT<Str>>(std::move(x)));
}

// f 0, f 1, ..., f (n - 1), each from its action.
template <class M, class Fn>
auto generateM(Int n, Fn f) {
    using A = ElemIn<M, std::invoke_result_t<Fn&, Int>>;
    using St = Step<Int, A>;
    auto step = [n, f = std::move(f)](Int i) QZ_STREVIK_INLINE -> App<M, St> {
        if (i < n) return qz::MonadInstance<M>::bind(f(i), [i](A y) QZ_STREVIK_INLINE { return qz::pure<M>(St::yield(std::move(y), i + 1)); });
        return qz::pure<M>(St::done());
    };
    return Stream<M, Int, decltype(step)>{std::move(step), 0};
}

template <class M = BoxM, class Fn>
auto generate(Int n, Fn f) {
    using A = std::decay_t<std::invoke_result_t<Fn&, Int>>;
    using St = Step<Int, A>;
    auto step = [n, f = std::move(f)](Int i) QZ_STREVIK_INLINE {
        if (i < n) return qz::pure<M>(St::yield(f(i), i + 1));
        return qz::pure<M>(St::done());
    };
    return Stream<M, Int, decltype(step)>{std::move(step), 0};
}

// n results of the action p, each run at the step that yields it.
template <class M, class Act>
auto replicateM(Int n, Act p) {
    using A = ElemIn<M, Act>;
    using St = Step<Int, A>;
    auto step = [p = std::move(p)](Int k) QZ_STREVIK_INLINE -> App<M, St> {
        if (k <= 0) return qz::pure<M>(St::done());
        return qz::MonadInstance<M>::bind(p, [k](A y) QZ_STREVIK_INLINE { return qz::pure<M>(St::yield(std::move(y), k - 1)); });
    };
    return Stream<M, Int, decltype(step)>{std::move(step), n};
}

template <class M = BoxM, class A>
auto replicate(Int n, A x) {
    using X = std::decay_t<A>;
    using St = Step<Int, X>;
    auto step = [x = X(std::move(x))](Int k) QZ_STREVIK_INLINE {
        if (k <= 0) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield(x, k - 1));
    };
    return Stream<M, Int, decltype(step)>{std::move(step), n};
}

namespace detail {
template <class S>
struct TakeState {
    S s;
    Int c; // elements emitted so far
    friend bool operator==(const TakeState&, const TakeState&) = default;
};
template <class S>
struct SliceState {
    S s;
    Opt<Int> d; // elements still to drop, while dropping
    Int c;                // elements emitted so far
    friend bool operator==(const SliceState&, const SliceState&) = default;
};
} // namespace detail

// The first n elements; once they are out, the input is not stepped again.
template <AStream Str>
auto take(Int n, Str str) {
    QZ_STREVIK_TYPES(Str);
    using S2 = detail::TakeState<S>;
    using St2 = Step<S2, A>;
    auto step = [inner = std::move(str.step), n](S2 s) QZ_STREVIK_INLINE -> App<M, St2> {
        const Int c = s.c;
        if (c >= n) return qz::pure<M>(St2::done());
        return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [c](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::yield(std::move(st.x()), S2{std::move(st.s()), c + 1}));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), c}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::move(str.s0), 0}};
}

// n elements after the first i: take n over a dropping stage.
template <AStream Str>
auto slice(Int i, Int n, Str str) {
    QZ_STREVIK_TYPES(Str);
    using S2 = detail::SliceState<S>;
    using St2 = Step<S2, A>;
    auto step = [inner = std::move(str.step), n](S2 s) QZ_STREVIK_INLINE -> App<M, St2> {
        const Int c = s.c;
        if (c >= n) return qz::pure<M>(St2::done());
        if (s.d) {
            const Int j = *s.d;
            if (j <= 0) return qz::pure<M>(St2::skip(S2{std::move(s.s), std::nullopt, c}));
            return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [j, c](St st) QZ_STREVIK_INLINE -> App<M, St2> {
                if (st.isYield()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), j - 1, c}));
                if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), j, c}));
                return qz::pure<M>(St2::done());
            });
        }
        return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [c](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::yield(std::move(st.x()), S2{std::move(st.s()), std::nullopt, c + 1}));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), std::nullopt, c}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::move(str.s0), i, 0}};
}

} // namespace qz::Data::Stream::Monadic
