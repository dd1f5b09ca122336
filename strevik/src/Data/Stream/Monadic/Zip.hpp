/*
 * Pairs up the elements of several streams by position, as tuples or through a function f that is
 * pure or monadic. The state of a zip carries the state of each input plus the elements already
 * taken, and those optional elements double as the phase, since the first empty one tells which
 * input to step next. When the last input yields, a combine function turns the elements and the
 * next state into the result step. The result's monad is read from the first input, so all inputs
 * must share it. Wider forms nest narrow ones and take the tuples apart before calling f.
 */
#pragma once
// Zipping two to six streams. Every width behaves as one machine that steps the inputs one at
// a time in argument order: each result element costs n - 1 Skips (one per element taken from
// inputs 1 to n - 1) and one Yield, every input Skip is one more result Skip, and the first Done
// of any input ends the result, dropping the elements already taken for the unfinished one.
// Widths 4 to 6 are a two-input zip over zips of 2 or 3.
#include "Data/Stream/Monadic/Types.hpp"

#include <optional>
#include <tuple>

namespace qz::Data::Stream::Monadic {

namespace detail {
// An empty held means the first input is stepped next, a full one the second. The element has to
// live in the state because taking it and using it happen in two separate steps.
template <class S1, class S2, class X>
struct Zip2State {
    S1 s1;
    S2 s2;
    Opt<X> held; // the first input's element, waiting for the second's
    // Comparing two Steps compares their next states, so a zip's steps can be compared only if the
    // input states and the held element can be. Nested zips rely on the same operator for their
    // inner states.
    friend bool operator==(const Zip2State&, const Zip2State&) = default;
};

// The two-input machine; combine(x, y, k) makes the result step action from the pair of
// elements and the next state (k), so the pure and monadic forms share it.
template <AStream SA, AStream SB, class Combine>
auto zip2With(SA a, SB b, Combine combine) {
    using M = MonadT<SA>;
    using X = ElemT<SA>;
    using StA = StepOf<SA>;
    using StB = StepOf<SB>;
    using S = Zip2State<typename SA::state_type, typename SB::state_type, X>;
    using C = typename ElemIn<M, std::invoke_result_t<Combine&, X, ElemT<SB>, S>>::elem_type;
    using St = Step<S, C>;
    // The state is taken by value, so its fields can be moved out one by one, while step functions
    // and combine are const here and serve many steps.
    auto step = [sa = std::move(a.step), sb = std::move(b.step), combine = std::move(combine)](S s) QZ_STREVIK_INLINE -> App<M, St> {
        if (!s.held) {
            // Only s1 is moved into the first input's step, and s2 is a separate field, so the
            // continuation still finds it intact.
            return qz::MonadInstance<M>::bind(sa(std::move(s.s1)), [s2 = hold<M>(s.s2)](StA st) QZ_STREVIK_INLINE -> App<M, St> {
                // The first input's Yield becomes a Skip that parks the element. Stepping the
                // second input right here would put two input steps into one result step.
                if (st.isYield()) return qz::pure<M>(St::skip(S{std::move(st.s()), held(s2), std::move(st.x())}));
                if (st.isSkip()) return qz::pure<M>(St::skip(S{std::move(st.s()), held(s2), std::nullopt}));
                return qz::pure<M>(St::done());
            });
        }
        // The second input's state is moved out and replaced by the one its step returns. The
        // first input's state and the parked element pass through unchanged, whatever number of
        // Skips comes first.
        return qz::MonadInstance<M>::bind(sb(std::move(s.s2)), [s1 = hold<M>(s.s1), x = hold<M>(s.held), combine = hold<M>(combine)](StB st) QZ_STREVIK_INLINE -> App<M, St> {
            // The held element reaches combine as a const lvalue and the new one as an rvalue, so
            // f must take its earlier arguments by value or const reference. The next state has an
            // empty held, which sends the following step back to the first input.
            if (st.isYield())
                return held(combine)(*held(x), std::move(st.x()), S{held(s1), std::move(st.s()), std::nullopt});
            // The parked element is put back into the state, so the next step retries the second
            // input without taking another element from the first.
            if (st.isSkip()) return qz::pure<M>(St::skip(S{held(s1), std::move(st.s()), held(x)}));
            return qz::pure<M>(St::done());
        });
    };
    // Starting with nothing held makes the first input the first to be stepped.
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(a.s0), std::move(b.s0), std::nullopt}};
}

// The phase is read from x and y together: both empty steps the first input, x alone the second,
// both full the third. y is never full while x is empty, because it is filled only after x and
// both are cleared together.
template <class S1, class S2, class S3, class X, class Y>
struct Zip3State {
    S1 s1;
    S2 s2;
    S3 s3;
    Opt<X> x;
    Opt<Y> y;
    friend bool operator==(const Zip3State&, const Zip3State&) = default;
};

// Three inputs in one flat state rather than a zip of a zip, so f gets its three arguments without
// a pair to unpack. Three inputs that yield at once give Skip, Skip, Yield.
template <AStream SA, AStream SB, AStream SC, class Combine>
auto zip3With(SA a, SB b, SC c, Combine combine) {
    using M = MonadT<SA>;
    using X = ElemT<SA>;
    using Y = ElemT<SB>;
    using StA = StepOf<SA>;
    using StB = StepOf<SB>;
    using StC = StepOf<SC>;
    using S = Zip3State<typename SA::state_type, typename SB::state_type, typename SC::state_type, X, Y>;
    using D = typename ElemIn<M, std::invoke_result_t<Combine&, X, Y, ElemT<SC>, S>>::elem_type;
    using St = Step<S, D>;
    auto step = [sa = std::move(a.step), sb = std::move(b.step), sc = std::move(c.step), combine = std::move(combine)](S s) QZ_STREVIK_INLINE -> App<M, St> {
        if (!s.x) {
            // The state is passed on without a move because the continuation copies the whole of
            // s, not just the other fields.
            return qz::MonadInstance<M>::bind(sa(s.s1), [s = hold<M>(s)](StA st) QZ_STREVIK_INLINE -> App<M, St> {
                // A fresh copy is edited, since held gives const access. Where the action keeps
                // its own copy of s, that copy stays unchanged and the action can be run again.
                S n = held(s);
                if (st.isYield()) {
                    n.s1 = std::move(st.s());
                    n.x = std::move(st.x());
                    return qz::pure<M>(St::skip(std::move(n)));
                }
                if (st.isSkip()) {
                    n.s1 = std::move(st.s());
                    return qz::pure<M>(St::skip(std::move(n)));
                }
                return qz::pure<M>(St::done());
            });
        }
        if (!s.y) {
            // x is already full here and travels along in the copy of s, so Skips from the second
            // input do not lose it.
            return qz::MonadInstance<M>::bind(sb(s.s2), [s = hold<M>(s)](StB st) QZ_STREVIK_INLINE -> App<M, St> {
                S n = held(s);
                if (st.isYield()) {
                    n.s2 = std::move(st.s());
                    n.y = std::move(st.x());
                    return qz::pure<M>(St::skip(std::move(n)));
                }
                if (st.isSkip()) {
                    n.s2 = std::move(st.s());
                    return qz::pure<M>(St::skip(std::move(n)));
                }
                return qz::pure<M>(St::done());
            });
        }
        return qz::MonadInstance<M>::bind(sc(s.s3), [s = hold<M>(s), combine = hold<M>(combine)](StC st) QZ_STREVIK_INLINE -> App<M, St> {
            // A reference is enough here: the Yield case copies only the two states that did not
            // change, and the full copy is left to the Skip case.
            const S& cur = held(s);
            if (st.isYield())
                return held(combine)(*cur.x, *cur.y, std::move(st.x()),
                                     S{cur.s1, cur.s2, std::move(st.s()), std::nullopt, std::nullopt});
            if (st.isSkip()) {
                // The copy keeps x and y full, so the next step goes straight back to the third
                // input.
                S n = cur;
                n.s3 = std::move(st.s());
                return qz::pure<M>(St::skip(std::move(n)));
            }
            return qz::pure<M>(St::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(a.s0), std::move(b.s0), std::move(c.s0), std::nullopt, std::nullopt}};
}

// combine for a monadic f: run f on the elements, then yield its result.
template <class M, class Fn>
auto monadicCombine(Fn f) {
    return [f = std::move(f)](auto&&... args) QZ_STREVIK_INLINE {
        // The last argument is the next state. The pack is named without forwarding, so k is a
        // copy and the elements keep their values for the call below.
        auto k = std::get<sizeof...(args) - 1>(std::forward_as_tuple(args...));
        using K = decltype(k);
        // Passes on all arguments but the last, each with its own value category. Rebuilding the
        // tuple of references for each index moves nothing, as the references are only cast until
        // f takes them.
        auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return f(std::get<I>(std::forward_as_tuple(std::forward<decltype(args)>(args)...))...);
        };
        auto act = call(std::make_index_sequence<sizeof...(args) - 1>());
        using C = ElemIn<M, decltype(act)>;
        // k is copied into the Yield, not moved, because the continuation's captures are const and
        // a monad may call it more than once.
        return qz::MonadInstance<M>::bind(std::move(act), [k = std::move(k)](C z) QZ_STREVIK_INLINE { return qz::pure<M>(Step<K, C>::yield(std::move(z), k)); });
    };
}
// combine for a pure f: yield its result.
template <class M, class Fn>
auto pureCombine(Fn f) {
    return [f = std::move(f)](auto&&... args) QZ_STREVIK_INLINE {
        auto k = std::get<sizeof...(args) - 1>(std::forward_as_tuple(args...));
        using K = decltype(k);
        auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return f(std::get<I>(std::forward_as_tuple(std::forward<decltype(args)>(args)...))...);
        };
        // auto drops any reference f returns, so the stream's element is a value of its own.
        auto z = call(std::make_index_sequence<sizeof...(args) - 1>());
        // Unlike the monadic form, k is used up here, since this call made it and nothing runs
        // later.
        return qz::pure<M>(Step<K, decltype(z)>::yield(std::move(z), std::move(k)));
    };
}
} // namespace detail

// f runs inside the step that yields its result, so a consumer that stops early leaves f uncalled
// for later pairs, and a failing action from f fails that step.
template <class Fn, AStream SA, AStream SB>
auto zipWithM(Fn f, SA a, SB b) {
    return detail::zip2With(std::move(a), std::move(b), detail::monadicCombine<MonadT<SA>>(std::move(f)));
}
template <class Fn, AStream SA, AStream SB>
auto zipWith(Fn f, SA a, SB b) {
    return detail::zip2With(std::move(a), std::move(b), detail::pureCombine<MonadT<SA>>(std::move(f)));
}
// Zipping 1, 2 with 3 steps as Skip, Yield (1, 3), Skip, Done: the 2 is taken and then lost. With
// the inputs swapped it is Skip, Yield (3, 1), Done, and the 2 is never stepped to.
template <AStream SA, AStream SB>
auto zip(SA a, SB b) {
    return zipWith([](auto x, auto y) QZ_STREVIK_INLINE { return std::pair<decltype(x), decltype(y)>(std::move(x), std::move(y)); }, std::move(a), std::move(b));
}

// Runs the two-input zip to its end for the effects of f.
template <class Fn, AStream SA, AStream SB>
App<MonadT<SA>, Unit> zipWithM_(Fn f, SA a, SB b) {
    auto z = zipWithM(std::move(f), std::move(a), std::move(b));
    using Z = decltype(z);
    using M = MonadT<Z>;
    using S = typename Z::state_type;
    using St = StepOf<Z>;
    using Nx = Next<S, Unit>;
    return loop<M, Unit>(std::move(z.s0), [step = std::move(z.step)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(s)), [](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            // f's action has already run within the step, so its result is dropped and only the
            // next state matters.
            if (st.isYield()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            return qz::pure<M>(Nx(Finish<Unit>{unit}));
        });
    });
}

template <class Fn, AStream SA, AStream SB, AStream SC>
auto zipWith3M(Fn f, SA a, SB b, SC c) {
    return detail::zip3With(std::move(a), std::move(b), std::move(c), detail::monadicCombine<MonadT<SA>>(std::move(f)));
}
template <class Fn, AStream SA, AStream SB, AStream SC>
auto zipWith3(Fn f, SA a, SB b, SC c) {
    return detail::zip3With(std::move(a), std::move(b), std::move(c), detail::pureCombine<MonadT<SA>>(std::move(f)));
}
template <AStream SA, AStream SB, AStream SC>
auto zip3(SA a, SB b, SC c) {
    return zipWith3([](auto x, auto y, auto z) QZ_STREVIK_INLINE { return std::tuple<decltype(x), decltype(y), decltype(z)>(std::move(x), std::move(y), std::move(z)); },
                    std::move(a), std::move(b), std::move(c));
}

namespace detail {
// The wide zips' combining functions: the pair or triple of each side taken apart.
template <class Fn>
auto spread(Fn f) {
    // Takes the two tuples by const reference and calls f once with their elements in order: (1,
    // 2) and (3, 4) become f(1, 2, 3, 4). The elements arrive as const lvalues, so f cannot move
    // from them.
    return [f = std::move(f)](const auto& l, const auto& r) QZ_STREVIK_INLINE {
        return std::apply([&](const auto&... xs) QZ_STREVIK_INLINE { return std::apply([&](const auto&... ys) QZ_STREVIK_INLINE { return f(xs..., ys...); }, r); }, l);
    };
}
template <class... T>
auto tupleOf() {
    // Naming the element types fixes the result as a flat tuple of values, copied from the const
    // references that spread hands over.
    return [](const T&... xs) QZ_STREVIK_INLINE { return std::tuple<T...>(xs...); };
}
} // namespace detail

template <class Fn, AStream S1, AStream S2, AStream S3, AStream S4>
auto zipWith4M(Fn f, S1 a, S2 b, S3 c, S4 d) {
    // Only the outer zip is monadic. The inner ones just build pairs, so f runs once for each
    // complete group of four.
    return zipWithM(detail::spread(std::move(f)), zip(std::move(a), std::move(b)), zip(std::move(c), std::move(d)));
}
template <class Fn, AStream S1, AStream S2, AStream S3, AStream S4>
auto zipWith4(Fn f, S1 a, S2 b, S3 c, S4 d) {
    return zipWith(detail::spread(std::move(f)), zip(std::move(a), std::move(b)), zip(std::move(c), std::move(d)));
}
template <AStream S1, AStream S2, AStream S3, AStream S4>
auto zip4(S1 a, S2 b, S3 c, S4 d) {
    return zipWith4(detail::tupleOf<ElemT<S1>, ElemT<S2>, ElemT<S3>, ElemT<S4>>(), std::move(a), std::move(b), std::move(c), std::move(d));
}

template <class Fn, AStream S1, AStream S2, AStream S3, AStream S4, AStream S5>
auto zipWith5M(Fn f, S1 a, S2 b, S3 c, S4 d, S5 e) {
    // The triple must come from the left side, because spread puts the left tuple's elements first
    // and the inputs are stepped in that same order.
    return zipWithM(detail::spread(std::move(f)), zip3(std::move(a), std::move(b), std::move(c)), zip(std::move(d), std::move(e)));
}
template <class Fn, AStream S1, AStream S2, AStream S3, AStream S4, AStream S5>
auto zipWith5(Fn f, S1 a, S2 b, S3 c, S4 d, S5 e) {
    return zipWith(detail::spread(std::move(f)), zip3(std::move(a), std::move(b), std::move(c)), zip(std::move(d), std::move(e)));
}
template <AStream S1, AStream S2, AStream S3, AStream S4, AStream S5>
auto zip5(S1 a, S2 b, S3 c, S4 d, S5 e) {
    return zipWith5(detail::tupleOf<ElemT<S1>, ElemT<S2>, ElemT<S3>, ElemT<S4>, ElemT<S5>>(), std::move(a), std::move(b), std::move(c),
                    std::move(d), std::move(e));
}

template <class Fn, AStream S1, AStream S2, AStream S3, AStream S4, AStream S5, AStream S6>
auto zipWith6M(Fn f, S1 a, S2 b, S3 c, S4 d, S5 e, S6 g) {
    return zipWithM(detail::spread(std::move(f)), zip3(std::move(a), std::move(b), std::move(c)), zip3(std::move(d), std::move(e), std::move(g)));
}
template <class Fn, AStream S1, AStream S2, AStream S3, AStream S4, AStream S5, AStream S6>
auto zipWith6(Fn f, S1 a, S2 b, S3 c, S4 d, S5 e, S6 g) {
    return zipWith(detail::spread(std::move(f)), zip3(std::move(a), std::move(b), std::move(c)), zip3(std::move(d), std::move(e), std::move(g)));
}
template <AStream S1, AStream S2, AStream S3, AStream S4, AStream S5, AStream S6>
auto zip6(S1 a, S2 b, S3 c, S4 d, S5 e, S6 g) {
    return zipWith6(detail::tupleOf<ElemT<S1>, ElemT<S2>, ElemT<S3>, ElemT<S4>, ElemT<S5>, ElemT<S6>>(), std::move(a), std::move(b),
                    std::move(c), std::move(d), std::move(e), std::move(g));
}

} // namespace qz::Data::Stream::Monadic
