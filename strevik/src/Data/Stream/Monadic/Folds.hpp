/*
 * Runs a stream and gives one result as an action of the stream's monad. The public functions
 * mostly forward to a few workers: pure functions are lifted to monadic ones, and folds without a
 * seed pass an onEmpty callback that picks the call stack to raise with. Where a fold has a
 * special route for some monads, `if constexpr` selects it; otherwise the work goes through
 * `loop`, whose body answers Continue with the next state or Finish with the result, or through
 * nested binds. A Skip changes the state and leaves the accumulator as it was.
 */
#pragma once
// Folds: left folds with a seed or seeded by the first element, right folds, length, toList,
// and_ and or_. Left-fold functions take the accumulator first; right-fold functions the element
// first. The primed (strict) forms are the same loops: every value here is already evaluated.
// Right folds over monads that bind at once or run by call keep the elements and fold back
// from the last, so they run in constant stack; over other monads they nest one bind per element.
#include "Data/Stream/Monadic/Error.hpp"
#include "Data/Stream/Monadic/Types.hpp"
#include "qz/List.hpp"

#include <optional>

namespace qz::Data::Stream::Monadic {

namespace detail {
// The left fold over a monad that binds at once, as a plain loop: the accumulator and the state
// are updated in place, so a step moves its state once.
template <bool monadic, class Fn, class Acc, AStream Str>
App<MonadT<Str>, Acc> foldlAtOnce(Fn& f, Acc acc, Str& str) {
    using M = MonadT<Str>;
    auto s = std::move(str.s0);
    for (;;) {
        auto act = str.step(std::move(s));
        auto* st = qz::valueOf<M>(act);
        // No value means the step failed. That failure is typed for a Step, so failAs rebuilds it
        // for Acc; a failure of f below already has the result type and is returned as it is.
        if (!st) return failAs<M, Acc>(std::move(act));
        if (st->isDone()) return qz::pure<M>(std::move(acc));
        if (st->isYield()) {
            if constexpr (monadic) {
                auto next = f(std::move(acc), std::move(st->x()));
                Acc* a = qz::valueOf<M>(next);
                if (!a) return next;
                acc = std::move(*a);
            } else {
                acc = f(std::move(acc), std::move(st->x()));
            }
        }
        // Done has returned by now, so the Step holds a state. s was moved from by the call of
        // step and must be refilled before the next round.
        s = std::move(st->s());
    }
}
} // namespace detail

template <class Fn, class B, AStream Str>
App<MonadT<Str>, std::decay_t<B>> foldlM(Fn f, B z, Str str) {
    QZ_STREVIK_TYPES(Str);
    using Acc = std::decay_t<B>;
    if constexpr (StepsAtOnce<M>) {
        return detail::foldlAtOnce<true>(f, Acc(std::move(z)), str);
    } else {
        using L = std::pair<S, Acc>;
        using Nx = Next<L, Acc>;
        // The pair carries the state and the accumulator from round to round. Adding 1, 2, 3 to a
        // seed of 0 passes through 0, 1 and 3 and finishes with 6.
        return loop<M, Acc>(L{std::move(str.s0), std::move(z)}, [step = std::move(str.step), f = std::move(f)](L l) {
            return qz::MonadInstance<M>::bind(step(std::move(l.first)), [f = detail::hold<M>(f), acc = detail::hold<M>(l.second)](St st) -> App<M, Nx> {
                if (st.isYield()) {
                    auto act = detail::held(f)(detail::held(acc), std::move(st.x()));
                    // The lambda is not mutable, so s is copied out of it; a monad that runs the
                    // continuation several times finds the same state each time.
                    return qz::MonadInstance<M>::bind(std::move(act), [s = std::move(st.s())](Acc a) { return qz::pure<M>(Nx(Continue<L>{L{s, std::move(a)}})); });
                }
                if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), detail::held(acc)}}));
                return qz::pure<M>(Nx(Finish<Acc>{detail::held(acc)}));
            });
        });
    }
}

// The decayed type of z fixes the accumulator type, and f's result is converted to it on both
// routes: with an int seed, an f that returns double is cut to an int at each element.
template <class Fn, class B, AStream Str>
App<MonadT<Str>, std::decay_t<B>> foldl(Fn f, B z, Str str) {
    QZ_STREVIK_TYPES(Str);
    using Acc = std::decay_t<B>;
    if constexpr (StepsAtOnce<M>) {
        return detail::foldlAtOnce<false>(f, Acc(std::move(z)), str);
    } else {
        return foldlM([f = std::move(f)](const Acc& a, A x) { return qz::pure<M>(Acc(f(a, std::move(x)))); }, std::move(z), std::move(str));
    }
}

template <class Fn, class B, AStream Str>
auto foldM(Fn f, B z, Str str) {
    return foldlM(std::move(f), std::move(z), std::move(str));
}
template <class Fn, class B, AStream Str>
auto foldlM_(Fn f, B z, Str str) {
    return foldlM(std::move(f), std::move(z), std::move(str));
}
template <class Fn, class B, AStream Str>
auto foldM_(Fn f, B z, Str str) {
    return foldlM(std::move(f), std::move(z), std::move(str));
}
template <class Fn, class B, AStream Str>
auto foldl_(Fn f, B z, Str str) {
    return foldl(std::move(f), std::move(z), std::move(str));
}

namespace detail {
// The fold seeded by the first element: f is monadic; onEmpty raises.
template <AStream Str, class Fn, class OnEmpty>
App<MonadT<Str>, ElemT<Str>> foldl1With(Fn f, Str str, OnEmpty onEmpty) {
    // The optional in L is empty until the first Yield, whose element becomes the accumulator
    // without a call of f. With subtraction, 10, 3, 2 gives 10, then 7, then 5.
    QZ_STREVIK_TYPES(Str);
    using L = std::pair<S, detail::Opt<A>>;
    using Nx = Next<L, A>;
    return loop<M, A>(L{std::move(str.s0), std::nullopt}, [step = std::move(str.step), f = std::move(f), onEmpty = std::move(onEmpty)](L l) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(l.first)), [f = hold<M>(f), onEmpty = hold<M>(onEmpty), acc = hold<M>(l.second)](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            const Opt<A>& a = held(acc);
            if (st.isYield()) {
                if (!a) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), std::move(st.x())}}));
                auto act = held(f)(*a, std::move(st.x()));
                return qz::MonadInstance<M>::bind(std::move(act), [s = std::move(st.s())](A v) QZ_STREVIK_INLINE { return qz::pure<M>(Nx(Continue<L>{L{s, std::move(v)}})); });
            }
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), a}}));
            // onEmpty must not return: the next line reads *a, which holds nothing if no element
            // came.
            if (!a) held(onEmpty)();
            return qz::pure<M>(Nx(Finish<A>{*a}));
        });
    });
}
// Arguments are forwarded as they come, so a moved accumulator can be moved on into f. The result
// goes into pure without a cast to the accumulator type, unlike in foldl.
template <class M, class Fn>
auto lifted2(Fn f) {
    return [f = std::move(f)](auto&& a, auto&& b) QZ_STREVIK_INLINE { return qz::pure<M>(f(std::forward<decltype(a)>(a), std::forward<decltype(b)>(b))); };
}
} // namespace detail

template <class Fn, AStream Str>
auto foldl1M(Fn f, Str str, CallStack cs = CallStack::at("foldl1M")) {
    return detail::foldl1With(std::move(f), std::move(str), [cs = std::move(cs)] { emptyStreamError(ErrorSite::foldl1M, cs); });
}
template <class Fn, AStream Str>
auto foldl1(Fn f, Str str) {
    return detail::foldl1With(detail::lifted2<MonadT<Str>>(std::move(f)), std::move(str), [] { emptyStreamError(FixedStack::foldl1); });
}
// Differs from foldl1M only in its error: an empty stream raises with a fixed stack.
template <class Fn, AStream Str>
auto fold1M(Fn f, Str str) {
    return detail::foldl1With(std::move(f), std::move(str), [] { emptyStreamError(FixedStack::fold1M); });
}
template <class Fn, AStream Str>
auto foldl1M_(Fn f, Str str, CallStack cs = CallStack::at("foldl1M'")) {
    return detail::foldl1With(std::move(f), std::move(str), [cs = std::move(cs)] { emptyStreamError(ErrorSite::foldl1M_, cs); });
}
template <class Fn, AStream Str>
auto foldl1_(Fn f, Str str) {
    return detail::foldl1With(detail::lifted2<MonadT<Str>>(std::move(f)), std::move(str), [] { emptyStreamError(FixedStack::foldl1_); });
}
template <class Fn, AStream Str>
auto fold1M_(Fn f, Str str) {
    return detail::foldl1With(std::move(f), std::move(str), [] { emptyStreamError(FixedStack::fold1M_); });
}

namespace detail {
// The right fold over monads that nest: one pending bind per element.
template <class M, class B, class Str, class Fn>
struct FoldrNest {
    // Shared because `self` is copied into the continuations of each element; a copy then costs a
    // pointer and z, not the whole stream and f.
    std::shared_ptr<const std::pair<Str, Fn>> env;
    B z;
    // The rest is folded before f sees x, so f runs from the last element back. Subtraction over
    // 1, 2, 3 with z = 0 gives 3 - 0 = 3, 2 - 3 = -1 and 1 - (-1) = 2.
    App<M, B> operator()(typename Str::state_type s) const {
        using St = StepOf<Str>;
        return qz::MonadInstance<M>::bind(env->first.step(std::move(s)), [self = *this](St st) QZ_STREVIK_INLINE -> App<M, B> {
            if (st.isYield()) {
                auto x = std::move(st.x());
                return qz::MonadInstance<M>::bind(self(std::move(st.s())), [self, x = std::move(x)](B r) QZ_STREVIK_INLINE { return self.env->second(x, std::move(r)); });
            }
            if (st.isSkip()) return self(std::move(st.s()));
            return qz::pure<M>(self.z);
        });
    }
};
// foldr1 over monads that nest: holding x, fold the rest.
template <class M, class Str, class Fn>
struct Foldr1Nest {
    using A = ElemT<Str>;
    std::shared_ptr<const std::pair<Str, Fn>> env;
    // x is the element not yet combined. A Yield makes its own element the held one in the
    // recursive call and leaves a bind that will combine x with the result. At the end the held x
    // is the last element and serves as the seed, so f runs once less than there are elements.
    App<M, A> operator()(A x, typename Str::state_type s) const {
        using St = StepOf<Str>;
        return qz::MonadInstance<M>::bind(env->first.step(std::move(s)), [self = *this, x = std::move(x)](St st) QZ_STREVIK_INLINE -> App<M, A> {
            if (st.isYield()) {
                return qz::MonadInstance<M>::bind(self(std::move(st.x()), std::move(st.s())), [self, x](A r) QZ_STREVIK_INLINE { return self.env->second(x, std::move(r)); });
            }
            if (st.isSkip()) return self(x, std::move(st.s()));
            return qz::pure<M>(x);
        });
    }
};
} // namespace detail

template <class Fn, class B, AStream Str>
App<MonadT<Str>, std::decay_t<B>> foldrM(Fn f, B z, Str str) {
    QZ_STREVIK_TYPES(Str);
    using R = std::decay_t<B>;
    if constexpr (StepsAtOnce<M>) {
        // f and z are captured by reference and z is moved from, which relies on collectThen
        // running this function at most once and before foldrM returns.
        return collectThen<R>(std::move(str), [&f, &z](std::vector<A> xs) QZ_STREVIK_INLINE -> App<M, R> {
            R acc = std::move(z);
            // The test reads i before lowering it, so three elements are visited as 2, 1, 0 and an
            // empty vector not at all, although i is unsigned.
            for (std::size_t i = xs.size(); i-- > 0;) {
                auto act = f(std::move(xs[i]), std::move(acc));
                R* v = qz::valueOf<M>(act);
                // f failed: elements further left are not passed to it, though the stream has
                // already been collected.
                if (!v) return act;
                acc = std::move(*v);
            }
            return qz::pure<M>(std::move(acc));
        });
    } else if constexpr (runsByCall<M>) {
        return collectThen<R>(std::move(str), [f = std::move(f), z = std::move(z)](std::vector<A> xs) QZ_STREVIK_INLINE -> App<M, R> {
            // z and the elements are copied or read here, not moved out, so that the action can be
            // called again. The trailing () runs f's action before the next element is taken.
            return App<M, R>{[f, z, xs = std::move(xs)]() QZ_STREVIK_INLINE -> R {
                R acc = z;
                for (std::size_t i = xs.size(); i-- > 0;) acc = f(xs[i], std::move(acc))();
                return acc;
            }};
        });
    } else {
        // Copied first, because the next line moves str into the shared pair.
        auto s0 = str.s0;
        detail::FoldrNest<M, R, Str, Fn> rec{std::make_shared<const std::pair<Str, Fn>>(std::move(str), std::move(f)), std::move(z)};
        return rec(std::move(s0));
    }
}

template <class Fn, class B, AStream Str>
auto foldr(Fn f, B z, Str str) {
    using M = MonadT<Str>;
    return foldrM(detail::lifted2<M>(std::move(f)), std::move(z), std::move(str));
}

namespace detail {
template <AStream Str, class Fn, class OnEmpty>
App<MonadT<Str>, ElemT<Str>> foldr1With(Fn f, Str str, OnEmpty onEmpty) {
    QZ_STREVIK_TYPES(Str);
    if constexpr (StepsAtOnce<M>) {
        return collectThen<A>(std::move(str), [&f, &onEmpty](std::vector<A> xs) QZ_STREVIK_INLINE -> App<M, A> {
            // Must not return: back() and size() - 1 below need at least one element.
            if (xs.empty()) onEmpty();
            A acc = std::move(xs.back());
            // The last element is already in acc, so for three elements i takes 1, then 0.
            for (std::size_t i = xs.size() - 1; i-- > 0;) {
                auto act = f(std::move(xs[i]), std::move(acc));
                A* v = qz::valueOf<M>(act);
                if (!v) return act;
                acc = std::move(*v);
            }
            return qz::pure<M>(std::move(acc));
        });
    } else if constexpr (runsByCall<M>) {
        return collectThen<A>(std::move(str), [f = std::move(f), onEmpty = std::move(onEmpty)](std::vector<A> xs) QZ_STREVIK_INLINE -> App<M, A> {
            return App<M, A>{[f, onEmpty, xs = std::move(xs)]() QZ_STREVIK_INLINE -> A {
                // Tested inside the action, so the error comes when the action is run, not when it
                // is built.
                if (xs.empty()) onEmpty();
                A acc = xs.back();
                for (std::size_t i = xs.size() - 1; i-- > 0;) acc = f(xs[i], std::move(acc))();
                return acc;
            }};
        });
    } else {
        using L = S;
        using Nx = Next<L, std::pair<A, S>>;
        // Find the first element, then fold the rest holding it.
        auto env = std::make_shared<const std::pair<Str, Fn>>(str, std::move(f));
        // str was copied into env, not moved, as its start state and step are still used here. The
        // search passes over leading Skips and finishes with the first element and the state after
        // it, from which rec goes on.
        auto first = loop<M, std::pair<A, S>>(std::move(str.s0), [step = str.step, onEmpty = std::move(onEmpty)](L s) QZ_STREVIK_INLINE {
            return qz::MonadInstance<M>::bind(step(std::move(s)), [onEmpty](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
                if (st.isYield()) return qz::pure<M>(Nx(Finish<std::pair<A, S>>{{std::move(st.x()), std::move(st.s())}}));
                if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{std::move(st.s())}));
                onEmpty();
                __builtin_unreachable();
            });
        });
        return qz::MonadInstance<M>::bind(std::move(first), [rec = Foldr1Nest<M, Str, Fn>{env}](std::pair<A, S> p) QZ_STREVIK_INLINE { return rec(std::move(p.first), std::move(p.second)); });
    }
}
} // namespace detail

template <class Fn, AStream Str>
auto foldr1M(Fn f, Str str, CallStack cs = CallStack::at("foldr1M")) {
    return detail::foldr1With(std::move(f), std::move(str), [cs = std::move(cs)] { emptyStreamError(ErrorSite::foldr1M, cs); });
}
template <class Fn, AStream Str>
auto foldr1(Fn f, Str str) {
    return detail::foldr1With(detail::lifted2<MonadT<Str>>(std::move(f)), std::move(str), [] { emptyStreamError(FixedStack::foldr1); });
}

// Only yielded elements count, so a stream of Skips alone gives 0, as an empty one does.
template <AStream Str>
App<MonadT<Str>, Int> length(Str str) {
    return foldl([](Int n, const auto&) QZ_STREVIK_INLINE { return n + 1; }, Int(0), std::move(str));
}

// The elements in stream order; complete only after the last step has run.
template <AStream Str>
App<MonadT<Str>, std::vector<ElemT<Str>>> toList(Str str) {
    QZ_STREVIK_TYPES(Str);
    using R = std::vector<A>;
    if constexpr (StepsAtOnce<M> || runsByCall<M>) {
        return collectThen<R>(std::move(str), [](R xs) QZ_STREVIK_INLINE { return qz::pure<M>(std::move(xs)); });
    } else {
        // Each element goes in front of the cells of those after it: for 1, 2 the list grows from
        // empty to [2] to [1, 2]. The vector is filled afterwards and is local to the
        // continuation, so each run of it gets its own.
        auto cells = foldr([](A x, List<A> rest) QZ_STREVIK_INLINE { return List<A>::cons(std::move(x), std::move(rest)); }, List<A>(), std::move(str));
        return qz::MonadInstance<M>::bind(std::move(cells), [](List<A> xs) QZ_STREVIK_INLINE {
            R out;
            for (; !xs.null(); xs.advance()) out.push_back(xs.head());
            return qz::pure<M>(std::move(out));
        });
    }
}

namespace detail {
// and_ / or_: stop at the first element equal to `stopAt`.
template <AStream Str>
App<MonadT<Str>, bool> untilBool(Str str, bool stopAt) {
    QZ_STREVIK_TYPES(Str);
    using Nx = Next<S, bool>;
    return loop<M, bool>(std::move(str.s0), [step = std::move(str.step), stopAt](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(s)), [stopAt](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            if (st.isYield()) {
                // Finish drops the state, so no later step runs: and_ over true, false, true stops
                // at the second element.
                if (static_cast<bool>(st.x()) == stopAt) return qz::pure<M>(Nx(Finish<bool>{stopAt}));
                return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            }
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            // No element equalled stopAt, so the answer is its opposite; an empty stream gives
            // true for and_ and false for or_.
            return qz::pure<M>(Nx(Finish<bool>{!stopAt}));
        });
    });
}
} // namespace detail

template <AStream Str>
App<MonadT<Str>, bool> and_(Str str) {
    return detail::untilBool(std::move(str), false);
}
template <AStream Str>
App<MonadT<Str>, bool> or_(Str str) {
    return detail::untilBool(std::move(str), true);
}

} // namespace qz::Data::Stream::Monadic
