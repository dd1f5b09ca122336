/*
 * Consumers give loop a start state and a step action whose outcome is Continue with the next
 * state or Finish with the result; the stream builders return a new Stream whose step wraps the
 * inner one, so nothing runs until a consumer drives it. Effects are sequenced by the monad's
 * bind, and what a continuation needs from before it is captured through detail::hold and read
 * through detail::held. Three shared loops carry most of the searching: elementAt for the index
 * functions, compareBy for eqBy and cmpBy, and search for the find family and elem. A Skip
 * replaces the inner state and must carry all other progress along unchanged.
 */
#pragma once
// Element access and searching: consumers that read one element or answer one question, and
// the streams init, tail, drop and singleton. Positions count Yield steps only, from 0.
// head, last, index (!!), init and tail take the caller's call stack for their errors.
#include "Data/Stream/Monadic/Error.hpp"
#include "Data/Stream/Monadic/Types.hpp"

#include <optional>

namespace qz::Data::Stream::Monadic {

// Finishes at the first Yield and steps no further, so an infinite stream is fine as long as it
// yields once. Skips before that element are passed over.
template <AStream Str>
App<MonadT<Str>, ElemT<Str>> head(Str str, CallStack cs = CallStack::at("head")) {
    QZ_STREVIK_TYPES(Str);
    using Nx = Next<S, A>;
    return loop<M, A>(std::move(str.s0), [step = std::move(str.step), cs = std::move(cs)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(s)), [cs = detail::hold<M>(cs)](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            if (st.isYield()) return qz::pure<M>(Nx(Finish<A>{std::move(st.x())}));
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            // No return follows, so this branch relies on emptyStreamError not returning.
            emptyStreamError(ErrorSite::head, detail::held(cs));
        });
    });
}

// The loop state pairs the inner state with the latest element seen. For 1, 2, 3 the held value
// goes from nothing to 1, 2, 3, and the end of the stream finishes with 3. An infinite stream
// never finishes.
template <AStream Str>
App<MonadT<Str>, ElemT<Str>> last(Str str, CallStack cs = CallStack::at("last")) {
    QZ_STREVIK_TYPES(Str);
    using L = std::pair<S, detail::Opt<A>>;
    using Nx = Next<L, A>;
    return loop<M, A>(L{std::move(str.s0), std::nullopt}, [step = std::move(str.step), cs = std::move(cs)](L l) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(l.first)),
                       [cs = detail::hold<M>(cs), held = detail::hold<M>(l.second)](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
                           if (st.isYield())
                               return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), std::move(st.x())}}));
                           // The held element must travel through a Skip; otherwise a stream that
                           // skips after its final Yield would look empty.
                           if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), detail::held(held)}}));
                           // Has to come before the dereference below, which needs a held element.
                           if (!detail::held(held)) emptyStreamError(ErrorSite::last, detail::held(cs));
                           return qz::pure<M>(Nx(Finish<A>{*detail::held(held)}));
                       });
    });
}

namespace detail {
// The counting loop of !! and !?: the element at position i, or nothing once the stream ends.
template <AStream Str, class OnEnd>
App<MonadT<Str>, std::optional<ElemT<Str>>> elementAt(Str str, Int i, OnEnd onEnd) {
    QZ_STREVIK_TYPES(Str);
    using R = std::optional<A>;
    using L = std::pair<S, Int>;
    using Nx = Next<L, R>;
    // The Int in the state is the number of elements still to pass before the wanted one. For i =
    // 2 the Yields see k = 2, 1, 0, and the third element is the result.
    return loop<M, R>(L{std::move(str.s0), i}, [step = std::move(str.step), onEnd = std::move(onEnd)](L l) QZ_STREVIK_INLINE {
        const Int k = l.second;
        return qz::MonadInstance<M>::bind(step(std::move(l.first)), [k, onEnd = hold<M>(onEnd)](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            if (st.isYield()) {
                if (k == 0) return qz::pure<M>(Nx(Finish<R>{std::move(st.x())}));
                return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), k - 1}}));
            }
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), k}}));
            // onEnd decides what running out means: index passes one that raises the error,
            // indexMaybe one that does nothing, so that the empty optional below becomes the
            // result.
            held(onEnd)();
            return qz::pure<M>(Nx(Finish<R>{std::nullopt}));
        });
    });
}
} // namespace detail

// (!!)
template <AStream Str>
App<MonadT<Str>, ElemT<Str>> index(Str str, Int i, CallStack cs = CallStack::at("!!")) {
    QZ_STREVIK_TYPES(Str);
    // Tested before the stream is stepped. Without it a negative i would run through the stream
    // without ever meeting k == 0, and would be reported as an index past the end.
    if (i < 0) negativeIndexError(i, cs);
    // The optional can be dereferenced unchecked because elementAt gives an empty one only after
    // onEnd has returned, and this onEnd ends in the error.
    return qz::MonadInstance<M>::bind(detail::elementAt(std::move(str), i, [cs = std::move(cs)] { emptyStreamError(ErrorSite::indexEnd, cs); }),
                   [](std::optional<A> x) QZ_STREVIK_INLINE { return qz::pure<M>(std::move(*x)); });
}

// (!?): a negative index never counts down to 0, so it runs the whole stream.
template <AStream Str>
App<MonadT<Str>, std::optional<ElemT<Str>>> indexMaybe(Str str, Int i) {
    return detail::elementAt(std::move(str), i, [] {});
}

// All elements but the last, each emitted one inner step late.
template <AStream Str>
auto init(Str str, CallStack cs = CallStack::at("init")) {
    QZ_STREVIK_TYPES(Str);
    using S2 = std::pair<detail::Opt<A>, S>;
    using St2 = Step<S2, A>;
    // The state holds the element waiting to be emitted beside the inner state. The source 1, 2, 3
    // gives Skip, Yield 1, Yield 2, Done: each new element releases the one before it.
    auto step = [inner = std::move(str.step), cs = std::move(cs)](S2 s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s.second)),
                       [held = detail::hold<M>(s.first), cs = detail::hold<M>(cs)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
                           const detail::Opt<A>& h = detail::held(held);
                           if (st.isYield()) {
                               S2 next{std::move(st.x()), std::move(st.s())};
                               // The first element has no predecessor to release, so the step
                               // becomes a Skip that stores it.
                               if (!h) return qz::pure<M>(St2::skip(std::move(next)));
                               return qz::pure<M>(St2::yield(*h, std::move(next)));
                           }
                           if (st.isSkip()) return qz::pure<M>(St2::skip(S2{h, std::move(st.s())}));
                           // Nothing held at the end means that the source had no elements. The
                           // error therefore arises when the resulting stream is run, not when
                           // init is called. A one-element source gets past this check and gives
                           // an empty stream.
                           if (!h) emptyStreamError(ErrorSite::init, detail::held(cs));
                           // The element still held is the last one, and ending here is what
                           // leaves it out.
                           return qz::pure<M>(St2::done());
                       });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::nullopt, std::move(str.s0)}};
}

namespace detail {
// tail's state: the inner state, and whether the first element has been dropped.
template <class S>
struct TailState {
    // Starts false and turns true at the first Yield; no step sets it back.
    bool dropped;
    S s;
    // Being defaulted, this is deleted rather than an error when S has no ==, so streams over such
    // states still compile.
    friend bool operator==(const TailState&, const TailState&) = default;
};
} // namespace detail

template <AStream Str>
auto tail(Str str, CallStack cs = CallStack::at("tail")) {
    QZ_STREVIK_TYPES(Str);
    using S2 = detail::TailState<S>;
    using St2 = Step<S2, A>;
    // Keeps one outer step for each inner step by turning the first Yield into a Skip: 1, 2, 3
    // becomes Skip, Yield 2, Yield 3, Done.
    auto step = [inner = std::move(str.step), cs = std::move(cs)](S2 s) QZ_STREVIK_INLINE {
        const bool dropped = s.dropped;
        return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [dropped, cs = detail::hold<M>(cs)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) {
                if (!dropped) return qz::pure<M>(St2::skip(S2{true, std::move(st.s())}));
                return qz::pure<M>(St2::yield(std::move(st.x()), S2{true, std::move(st.s())}));
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{dropped, std::move(st.s())}));
            // The flag tells an empty source, which is an error, from a one-element source, whose
            // tail is just empty.
            if (!dropped) emptyStreamError(ErrorSite::tail, detail::held(cs));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{false, std::move(str.s0)}};
}

namespace detail {
// drop's state: the inner state and, while dropping, the count still to drop.
template <class S>
struct DropState {
    S s;
    // Set while elements are being dropped, empty once they are passed on. A count of 0 still
    // belongs to the dropping phase.
    Opt<Int> k;
    friend bool operator==(const DropState&, const DropState&) = default;
};
} // namespace detail

// Without the first n elements; the switch from dropping to passing on is one Skip.
template <AStream Str>
auto drop(Int n, Str str) {
    QZ_STREVIK_TYPES(Str);
    using S2 = detail::DropState<S>;
    using St2 = Step<S2, A>;
    // Two phases, chosen by whether k is set. drop(2) over 1, 2, 3 takes k from 2 to 1 to 0 with a
    // Skip each time, then one Skip clears k, and the next step yields 3.
    auto step = [inner = std::move(str.step)](S2 s) QZ_STREVIK_INLINE -> App<M, St2> {
        if (s.k) {
            const Int k = *s.k;
            // Covers n = 0 and negative n alike, so both drop nothing. The inner stream is not
            // stepped here; its state moves over as it is.
            if (k <= 0) return qz::pure<M>(St2::skip(S2{std::move(s.s), std::nullopt}));
            return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [k](St st) QZ_STREVIK_INLINE -> App<M, St2> {
                if (st.isYield()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), k - 1}));
                if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), k}));
                // A source shorter than n just ends, giving an empty stream and no error, unlike
                // tail.
                return qz::pure<M>(St2::done());
            });
        }
        return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::yield(std::move(st.x()), S2{std::move(st.s()), std::nullopt}));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), std::nullopt}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::move(str.s0), n}};
}

// Stops at the first Yield, so it answers for an infinite stream too. Skips decide nothing: a
// stream that skips forever gets no answer.
template <AStream Str>
App<MonadT<Str>, bool> null(Str str) {
    QZ_STREVIK_TYPES(Str);
    using Nx = Next<S, bool>;
    return loop<M, bool>(std::move(str.s0), [step = std::move(str.step)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(s)), [](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            if (st.isYield()) return qz::pure<M>(Nx(Finish<bool>{false}));
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            return qz::pure<M>(Nx(Finish<bool>{true}));
        });
    });
}

// The one-element stream of x.
template <class M = BoxM, class A>
auto singleton(A x) {
    using X = std::decay_t<A>;
    using St = Step<bool, X>;
    // The state says whether x is still to come: true yields it and moves to false, false ends. x
    // is const inside this lambda and is not moved out, so the same stream value can be run again.
    auto step = [x = X(std::move(x))](bool pending) QZ_STREVIK_INLINE { return qz::pure<M>(pending ? St::yield(x, false) : St::done()); };
    return Stream<M, bool, decltype(step)>{std::move(step), true};
}

// Runs every step; elements are ignored.
template <AStream Str>
App<MonadT<Str>, Unit> consume(Str str) {
    QZ_STREVIK_TYPES(Str);
    using Nx = Next<S, Unit>;
    return loop<M, Unit>(std::move(str.s0), [step = std::move(str.step)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(s)), [](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            // The element is discarded, but its step has run in M, so its effects have happened.
            // Yield and Skip are treated alike, and the loop finishes when the stream ends.
            if (st.isYield()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            return qz::pure<M>(Nx(Finish<Unit>{unit}));
        });
    });
}

namespace detail {
// The three loops of eqBy and cmpBy: step A until it yields x (or ends), then B until it yields
// y, and decide. `onPair(x, y)` gives nothing to go on, or the result; `aEnded`/`bEnded` are
// the results when only A, or only B, ends first; `bothEnded` when both end together.
template <class R, AStream SA, AStream SB, class Cmp, class Res>
App<MonadT<SA>, R> compareBy(Cmp cmp, SA a, SB b, Res res) {
    using M = MonadT<SA>;
    using XA = ElemT<SA>;
    using StA = StepOf<SA>;
    using StB = StepOf<SB>;
    // x and aDone are never both set. With neither, A is stepped next; with x set, B is stepped
    // for a partner; with aDone set, B is stepped to learn whether it ends too.
    struct L {
        typename SA::state_type a;
        typename SB::state_type b;
        std::optional<XA> x; // A's element while B is stepped for its partner
        bool aDone;
    };
    using Nx = Next<L, R>;
    return loop<M, R>(L{std::move(a.s0), std::move(b.s0), std::nullopt, false},
                      [sa = std::move(a.step), sb = std::move(b.step), cmp = std::move(cmp), res](L l) QZ_STREVIK_INLINE -> App<M, Nx> {
                          // A = 1, 2 against B = 1 goes: A yields 1, B yields 1, the pair decides
                          // nothing, A yields 2, B ends, and the result is aLonger.
                          if (!l.x && !l.aDone) {
                              // l.a is passed without a move because the same call also holds the
                              // whole of l for the continuation, which still reads a and b from
                              // it.
                              return qz::MonadInstance<M>::bind(sa(l.a), [l = hold<M>(l)](StA st) QZ_STREVIK_INLINE -> App<M, Nx> {
                                  const L& cur = held(l);
                                  if (st.isYield())
                                      return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), cur.b, std::move(st.x()), false}}));
                                  if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), cur.b, std::nullopt, false}}));
                                  // cur.a is carried along just to fill the field; with aDone set,
                                  // A is not stepped again.
                                  return qz::pure<M>(Nx(Continue<L>{L{cur.a, cur.b, std::nullopt, true}}));
                              });
                          }
                          return qz::MonadInstance<M>::bind(sb(l.b), [l = hold<M>(l), cmp = hold<M>(cmp), res](StB st) QZ_STREVIK_INLINE -> App<M, Nx> {
                              const L& cur = held(l);
                              if (st.isYield()) {
                                  if (cur.aDone) return qz::pure<M>(Nx(Finish<R>{res.bLonger}));
                                  // x is set here: B is stepped only when x or aDone is set, and
                                  // aDone has just been ruled out.
                                  std::optional<R> r = held(cmp)(*cur.x, st.x());
                                  if (r) return qz::pure<M>(Nx(Finish<R>{*r}));
                                  return qz::pure<M>(Nx(Continue<L>{L{cur.a, std::move(st.s()), std::nullopt, false}}));
                              }
                              // Both x and aDone must survive a Skip of B. Losing x would drop an
                              // element of A and pair the following ones wrongly.
                              if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{cur.a, std::move(st.s()), cur.x, cur.aDone}}));
                              // B has ended. If aDone is not set, A has an element in hand with no
                              // partner, so A is the longer.
                              return qz::pure<M>(Nx(Finish<R>{cur.aDone ? res.same : res.aLonger}));
                          });
                      });
}
template <class R>
struct CompareResults {
    // same is the result when both streams end with no pair having decided, aLonger when B ends
    // first, bLonger when A does.
    R same, aLonger, bLonger;
};
} // namespace detail

// Both streams must run in the same monad, since their steps are bound in one loop, but the
// element types may differ if eq accepts them. Two empty streams are equal.
template <class Eq, AStream SA, AStream SB>
App<MonadT<SA>, bool> eqBy(Eq eq, SA a, SB b) {
    auto cmp = [eq = std::move(eq)](const auto& x, const auto& y) QZ_STREVIK_INLINE -> std::optional<bool> {
        // An equal pair gives no result, which keeps the loop going; the first unequal pair ends
        // it with false.
        if (eq(x, y)) return std::nullopt;
        return false;
    };
    return detail::compareBy<bool>(std::move(cmp), std::move(a), std::move(b), detail::CompareResults<bool>{true, false, false});
}

// Lexicographic order: the first pair that is not EQ decides, so 2 against 1, 9 is GT. If no pair
// decides, the shorter stream is the lesser, so 1, 2 against 1, 2, 3 is LT.
template <class Cmp, AStream SA, AStream SB>
App<MonadT<SA>, Ordering> cmpBy(Cmp cmp, SA a, SB b) {
    auto c = [cmp = std::move(cmp)](const auto& x, const auto& y) QZ_STREVIK_INLINE -> std::optional<Ordering> {
        const Ordering o = cmp(x, y);
        if (o == Ordering::EQ) return std::nullopt;
        return o;
    };
    return detail::compareBy<Ordering>(std::move(c), std::move(a), std::move(b),
                                       detail::CompareResults<Ordering>{Ordering::EQ, Ordering::GT, Ordering::LT});
}

namespace detail {
// The search loop of elem, findM and findIndexM: test(x, i) gives an action yielding whether
// the element at position i is the one; found(x, i) is the result then, notFound at the end.
template <class R, AStream Str, class Test, class Found>
App<MonadT<Str>, R> search(Str str, Test test, Found found, R notFound) {
    QZ_STREVIK_TYPES(Str);
    using L = std::pair<S, Int>;
    using Nx = Next<L, R>;
    // The Int is the position of the next element to test. Searching 5, 7, 9 for 7 misses at i = 0
    // and hits at i = 1, and the rest of the stream is not stepped.
    return loop<M, R>(L{std::move(str.s0), 0}, [step = std::move(str.step), test = std::move(test), found = std::move(found),
                                                notFound = std::move(notFound)](L l) QZ_STREVIK_INLINE {
        const Int i = l.second;
        return qz::MonadInstance<M>::bind(step(std::move(l.first)), [i, test = hold<M>(test), found = hold<M>(found),
                                                  notFound = hold<M>(notFound)](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            if (st.isYield()) {
                // The test gets the element alone; the position goes to found. The action is made
                // in a statement of its own because the element is moved into y in the next call,
                // where the order of evaluating arguments is not fixed.
                auto t = held(test)(st.x());
                // y is const inside the continuation, so the element and state are read from it
                // without being moved out, and a monad may run the continuation more than once.
                return qz::MonadInstance<M>::bind(std::move(t), [i, found, y = Yield<S, A>{std::move(st.x()), std::move(st.s())}](bool hit) QZ_STREVIK_INLINE -> App<M, Nx> {
                    if (hit) return qz::pure<M>(Nx(Finish<R>{held(found)(y.x, i)}));
                    return qz::pure<M>(Nx(Continue<L>{L{y.s, i + 1}}));
                });
            }
            // i stays as it is, since a Skip is not an element and takes no position.
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<L>{L{std::move(st.s()), i}}));
            // notFound is often an empty optional, whose unset payload a copy carries along
            // unread; GCC 12 at -O2 takes that copy for a use (-Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
            return qz::pure<M>(Nx(Finish<R>{held(notFound)}));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        });
    });
}
} // namespace detail

// f returns an action in the stream's monad that yields a bool. The actions run in stream order up
// to the first hit; no element after it is tested.
template <class Fn, AStream Str>
App<MonadT<Str>, std::optional<ElemT<Str>>> findM(Fn f, Str str) {
    using A = ElemT<Str>;
    return detail::search<std::optional<A>>(std::move(str), std::move(f), [](const A& x, Int) QZ_STREVIK_INLINE { return std::optional<A>(x); },
                                            std::optional<A>());
}

template <class Pred, AStream Str>
App<MonadT<Str>, std::optional<ElemT<Str>>> find(Pred p, Str str) {
    using M = MonadT<Str>;
    // The cast makes the action yield exactly bool, which the continuation in search takes, even
    // if p returns some other type convertible to it.
    return findM([p = std::move(p)](const auto& x) QZ_STREVIK_INLINE { return qz::pure<M>(static_cast<bool>(p(x))); }, std::move(str));
}

template <class Fn, AStream Str>
App<MonadT<Str>, std::optional<Int>> findIndexM(Fn f, Str str) {
    using A = ElemT<Str>;
    // The hit element is ignored and its position returned; an empty optional means that no
    // element passed.
    return detail::search<std::optional<Int>>(std::move(str), std::move(f), [](const A&, Int i) QZ_STREVIK_INLINE { return std::optional<Int>(i); },
                                              std::optional<Int>());
}

template <class Pred, AStream Str>
App<MonadT<Str>, std::optional<Int>> findIndex(Pred p, Str str) {
    using M = MonadT<Str>;
    return findIndexM([p = std::move(p)](const auto& x) QZ_STREVIK_INLINE { return qz::pure<M>(static_cast<bool>(p(x))); }, std::move(str));
}

// The searched element is the left operand of ==.
template <AStream Str>
App<MonadT<Str>, bool> elem(ElemT<Str> x, Str str) {
    using M = MonadT<Str>;
    using A = ElemT<Str>;
    // A match ends the search with true, the end of the stream gives false. On an infinite stream
    // without a match it does not finish.
    return detail::search<bool>(
        std::move(str), [x = std::move(x)](const A& y) QZ_STREVIK_INLINE { return qz::pure<M>(static_cast<bool>(x == y)); },
        [](const A&, Int) QZ_STREVIK_INLINE { return true; }, false);
}

template <AStream Str>
App<MonadT<Str>, bool> notElem(ElemT<Str> x, Str str) {
    using M = MonadT<Str>;
    // Negates elem's result inside the monad, so it stops at the first match as elem does, and an
    // empty stream gives true.
    return qz::MonadInstance<M>::bind(elem(std::move(x), std::move(str)), [](bool b) QZ_STREVIK_INLINE { return qz::pure<M>(!b); });
}

} // namespace qz::Data::Stream::Monadic
