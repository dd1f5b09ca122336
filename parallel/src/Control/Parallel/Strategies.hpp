#pragma once
// Evaluation strategies: how much of a value to evaluate, in which order, and which parts to
// hand to the spark pool (qz/Spark.hpp) so that idle processors evaluate them in parallel.
//
// What the strategies do in C++. Ordinary C++ values are already evaluated; only deferred
// values hold work: a qz::Lazy<T> (computed on first demand, at most once, by whichever thread
// demands it first) and a qz::List<T> (cells computed on demand). Hence:
//   r0          does nothing.
//   rseq/rwhnf  forces a Lazy (to its value, nothing inside it) or a List's first cell on the
//               running thread; on an ordinary value does nothing.
//   rvesk       reduces the value to normal form (Control/Vesk.hpp): every deferred part inside
//               it is forced, in the instance's order.
//   rpar        sparks the forcing of a Lazy (or of a List's first cell) and returns at once;
//               an ordinary value has nothing to spark.
//   rparWith s  builds a box (a Lazy) that runs s on the value, sparks the box and returns a
//               selector of its result. For a deferred type the selector is itself deferred (a
//               Lazy or List that waits for the box when demanded), so nothing waits now. An
//               ordinary value cannot be deferred: its selector is demanded as soon as it is
//               made, waiting for the box or computing it on the spot.
// The parallel combinators (parList, parMap, parListChunk, parTuple, parTraversable, ...) first
// spark every box and only then make the selectors, in order. So over deferred elements they
// return at once and the consumer's demands meet work already done or under way; over ordinary
// elements they return when every element is done, the calling thread computing the boxes no
// worker has taken yet. Either way the element strategies run in parallel:
//     std::vector<Lazy<Result>> jobs = ...;
//     auto done = using_(jobs, parList(rvesk));   // every job computed by the pool
//     std::vector<int> ys = parMap(rseq, f, xs);  // f applied to every x in parallel
// The list combinators take a std::vector or a lazy qz::List; over a qz::List they compute its
// cells in the order each one states (see Lists below), and parBuffer/evalBuffer consume an
// endless one with a fixed look-ahead:
//     List<Lazy<Result>> endless = map(job, iterate(next, seed));
//     auto ahead = using_(endless, parBuffer(8, rvesk)); // the pool stays 8 jobs ahead
//
// A strategy is any callable from a value to an Eval computation returning that value;
// Strategy<A> is the type-erased form. Failures raised while a strategy evaluates a value
// propagate from the step that evaluates it; a failure inside a spark stays with the value and
// is raised again when the value is demanded.
#include "Control/Monad/Fix.hpp"
#include "Control/Parallel.hpp"
#include "Control/Vesk.hpp"
#include "Data/Typeable.hpp"
#include "qz/Deferral.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Spark.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Control::Parallel::Strategies {

// The evaluation monad: a wrapper over an input/output action. Running it runs the action.
template <class A>
struct Eval {
    std::function<A()> unEval_;
    A operator()() const { return unEval_(); }
};
// The monad's tag (pure, bind, fmap, liftA2): the input/output methods unchanged.
struct EvalM : qz::detail::CallableMonad<Eval> {};

template <class A>
using Strategy = std::function<Eval<A>(const A&)>;

// The box a spark computes: the strategy's result, left as it is.
template <class A>
struct Lift {
    A value;
};
// The box of a fixed point's self-referential computation.
template <class A>
struct Evret {
    A value;
};

// runEval / unEval: runs the computation on the calling thread and gives its result.
template <class A>
A runEval(const Eval<A>& m) {
    return m.unEval_();
}
template <class A>
A unEval(const Eval<A>& m) {
    return m.unEval_();
}
// runEvalIO: the action inside the computation, not run.
template <class A>
IO<A> runEvalIO(const Eval<A>& m) {
    return m.unEval_;
}

// x `using` s, withStrategy s x: the value the strategy returns, the strategy having run.
template <class A, class S>
A using_(const A& x, const S& s) {
    return runEval(s(x));
}
template <class S, class A>
A withStrategy(const S& s, const A& x) {
    return runEval(s(x));
}
// usingIO, withStrategyIO: the action of the strategy applied to the value, not run.
template <class A, class S>
IO<A> usingIO(const A& x, const S& s) {
    return s(x).unEval_;
}
template <class S, class A>
IO<A> withStrategyIO(const S& s, const A& x) {
    return s(x).unEval_;
}

namespace detail {

template <class A>
using Box = Lazy<Lift<A>>;

// Builds the box of `run` (a computation returning A) and sparks it.
template <class A, class Run>
Box<A> sparkBox(Run run) {
    Box<A> b([run = std::move(run)] { return Lift<A>{run()}; });
    qz::spark(b);
    return b;
}

// The selector of a box.
template <class A>
A select(const Box<A>& b) {
    return qz::Deferral<A>::make([b] { return b.force().value; });
}
// The selector of element j of a box holding a vector.
template <class A>
A selectAt(const Box<std::vector<A>>& b, std::size_t j) {
    return qz::Deferral<A>::make([b, j] { return b.force().value[j]; });
}

template <class S, class A>
A runOn(const S& s, const A& x) {
    return s(x).unEval_();
}

} // namespace detail

// A value of type A computed by f: deferred when A is a deferred type, at once otherwise.
template <class A, class F>
A delay(F f) {
    return qz::Deferral<A>::make(std::move(f));
}

// ---------------------------------------------------------------------------------------------
// Basic strategies

struct R0Fn {
    template <class A>
    Eval<A> operator()(const A& x) const {
        return Eval<A>{[x] { return x; }};
    }
};
// r0: evaluates nothing.
inline constexpr R0Fn r0{};

struct RSeqFn {
    template <class A>
    Eval<A> operator()(const A& x) const {
        return Eval<A>{[x] {
            Vesk::rwhnf(x);
            return x;
        }};
    }
};
// rseq, rwhnf: weak head normal form, on the running thread.
inline constexpr RSeqFn rseq{};
inline constexpr RSeqFn rwhnf{};

struct RVeskFn {
    template <Vesk::NFData A>
    Eval<A> operator()(const A& x) const {
        return Eval<A>{[x] {
            Vesk::rnf(x);
            return x;
        }};
    }
};
// rvesk: normal form, on the running thread.
inline constexpr RVeskFn rvesk{};

struct RParFn {
    template <class A>
    Eval<A> operator()(const A& x) const {
        return Eval<A>{[x] {
            Parallel::detail::sparkWhnf(x);
            return x;
        }};
    }
};
// rpar: sparks the value itself and returns it at once.
inline constexpr RParFn rpar{};

template <class S>
struct RParWith {
    S s;
    template <class A>
    Eval<A> operator()(const A& x) const {
        return Eval<A>{[s = s, x] { return detail::select(detail::sparkBox<A>([s, x] { return detail::runOn(s, x); })); }};
    }
};
// rparWith s: sparks a box running s on the value; returns the box's selector.
template <class S>
RParWith<S> rparWith(S s) {
    return RParWith<S>{std::move(s)};
}

// parEval m: sparks a box running m; returns the box's selector.
template <class A>
Eval<A> parEval(Eval<A> m) {
    return Eval<A>{[m = std::move(m)] { return detail::select(detail::sparkBox<A>([m] { return m.unEval_(); })); }};
}

template <class S2, class S1>
struct Dot {
    S2 s2;
    S1 s1;
    template <class A>
    Eval<A> operator()(const A& x) const {
        return Eval<A>{[s2 = s2, s1 = s1, x] {
            A t = delay<A>([s1, x] { return detail::runOn(s1, x); });
            return detail::runOn(s2, t);
        }};
    }
};
// s2 `dot` s1: s1 runs on the value when s2 (or a later consumer) demands it.
template <class S2, class S1>
Dot<S2, S1> dot(S2 s2, S1 s1) {
    return Dot<S2, S1>{std::move(s2), std::move(s1)};
}

template <class Q>
struct EvalSeq {
    Q q;
    template <class A>
    Eval<A> operator()(const A& x) const {
        q(x); // when the computation is formed, not when it runs
        return Eval<A>{[x] { return x; }};
    }
};
// evalSeq q: the sequential strategy q (Control/Seq.hpp) as a strategy: q is applied to the
// value as soon as the computation is formed; running the computation does nothing more.
template <class Q>
EvalSeq<Q> evalSeq(Q q) {
    return EvalSeq<Q>{std::move(q)};
}
template <class Q, class A>
Eval<A> evalSeq(const Q& q, const A& x) {
    return EvalSeq<Q>{q}(x);
}

// mfix f: f receives, as a deferred value, the result its own computation will produce. It may
// store that value in what it builds, but demanding it before its computation has finished
// raises NonTermination ("<<loop>>"). A result that holds its own deferred value is a reference
// cycle, which lives as long as the program.
template <class A, class F>
Eval<A> mfix(F f) {
    return Eval<A>{[f = std::move(f)] {
        auto knot = std::make_shared<std::optional<Lazy<Evret<A>>>>();
        Lazy<A> self([knot]() -> A { return (**knot).force().value; });
        Lazy<Evret<A>> k([f, self] { return Evret<A>{f(self).unEval_()}; });
        *knot = k;
        return k.force().value;
    }};
}

// ---------------------------------------------------------------------------------------------
// Lists
//
// Every list combinator takes both list forms. A std::vector is already whole: the combinator
// walks its elements. A qz::List is walked cell by cell, each cell computed when the walk
// reaches it, in the order each combinator states: evalList and parList force the whole spine
// (an endless list never ends), evalListN and parListN the first n cells, evalListNth up to the
// chosen element; evalListSplitAt and parListSplitAt force nothing themselves; parMap and
// parFmap over a qz::List walk it only when their result is first demanded. The walks are loops:
// a list of any length takes one frame.

namespace detail {
// each(element) for every cell of xs, front to back; a cell is computed when the walk reaches
// it, after each() has run on the element before.
template <class A, class Each>
void eachCell(List<A> cur, Each&& each) {
    for (;;) {
        const auto& cell = cur.uncons();
        if (!cell) return;
        each(cell->first);
        cur.advance();
    }
}
// The same for the first n cells (none for n <= 0); the list after them, not computed yet.
template <class A, class Each>
List<A> eachFirstCells(Int n, List<A> cur, Each&& each) {
    for (; n > 0; --n) {
        const auto& cell = cur.uncons();
        if (!cell) return List<A>();
        each(cell->first);
        cur.advance();
    }
    return cur;
}
// The list after the first n cells (xs itself for n <= 0), computing those cells now.
template <class A>
List<A> dropCells(Int n, List<A> ys) {
    return eachFirstCells(n, std::move(ys), [](const A&) {});
}
// take and drop, each cell computed when demanded (the halves of a lazy splitAt).
template <class A>
List<A> takeLazy(Int n, List<A> xs) {
    if (n <= 0) return List<A>();
    return List<A>::defer([n, xs]() -> List<A> {
        const auto& cell = xs.uncons();
        if (!cell) return List<A>();
        return List<A>::cons(cell->first, takeLazy(n - 1, cell->second));
    });
}
template <class A>
List<A> dropLazy(Int n, List<A> xs) {
    if (n <= 0) return xs;
    return List<A>::defer([n, xs] { return dropCells(n, xs); });
}
// xs followed by what `rest` gives, computed only when the consumer reaches it.
template <class A, class Rest>
List<A> appendThen(List<A> xs, Rest rest) {
    return qz::detail::appendLazy(std::move(xs), Lazy<List<A>>(std::move(rest)));
}

// The box of s on x, sparked.
template <class S, class A>
Box<A> sparkOn(const S& s, const A& x) {
    return sparkBox<A>([s, x] { return runOn(s, x); });
}
// The selectors of boxes already sparked, in order. Made only once every box exists: for an
// ordinary element a selector waits for its box, and no box may wait behind it.
template <class A>
std::vector<A> selectAll(const std::vector<Box<A>>& boxes) {
    std::vector<A> out;
    out.reserve(boxes.size());
    for (const Box<A>& b : boxes) out.push_back(select(b));
    return out;
}

// Sparks the box of s on xs[i] for i in [from, to), in order, then makes the selectors.
template <class S, class A>
std::vector<A> parRange(const S& s, const std::vector<A>& xs, std::size_t from, std::size_t to) {
    std::vector<Box<A>> boxes;
    boxes.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) boxes.push_back(sparkOn(s, xs[i]));
    std::vector<A> out(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(from));
    out.reserve(xs.size());
    for (const Box<A>& b : boxes) out.push_back(select(b));
    out.insert(out.end(), xs.begin() + static_cast<std::ptrdiff_t>(to), xs.end());
    return out;
}

// The strategy on the first n cells of a lazy list, the rest kept as it is (strategiseAll: on
// every cell): s runs on each element as the walk reaches it, or (Par) each element's box is
// sparked as the walk reaches it and the selectors are made at the end.
template <bool Par, class S, class A>
List<A> strategiseCells(Int n, const S& s, const List<A>& xs) {
    if constexpr (Par) {
        std::vector<Box<A>> boxes;
        List<A> rest = eachFirstCells(n, xs, [&](const A& x) { boxes.push_back(sparkOn(s, x)); });
        std::vector<A> sel = selectAll(boxes);
        return List<A>::consAll(std::span<A>(sel), std::move(rest));
    } else {
        std::vector<A> out;
        List<A> rest = eachFirstCells(n, xs, [&](const A& x) { out.push_back(runOn(s, x)); });
        return List<A>::consAll(std::span<A>(out), std::move(rest));
    }
}
template <bool Par, class S, class A>
List<A> strategiseAll(const S& s, const List<A>& xs) {
    if constexpr (Par) {
        std::vector<Box<A>> boxes;
        eachCell(xs, [&](const A& x) { boxes.push_back(sparkOn(s, x)); });
        return List<A>::fromVector(selectAll(boxes));
    } else {
        std::vector<A> out;
        eachCell(xs, [&](const A& x) { out.push_back(runOn(s, x)); });
        return List<A>::fromVector(std::move(out));
    }
}
} // namespace detail

template <class S>
struct EvalList {
    S s;
    template <class A>
    Eval<std::vector<A>> operator()(const std::vector<A>& xs) const {
        return Eval<std::vector<A>>{[s = s, xs] {
            std::vector<A> out;
            out.reserve(xs.size());
            for (const A& x : xs) out.push_back(detail::runOn(s, x));
            return out;
        }};
    }
    // The whole spine, cell by cell, s on each element before the next cell is computed; the
    // result list is made once the end is reached.
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[s = s, xs] { return detail::strategiseAll<false>(s, xs); }};
    }
};
// evalList s, seqList s: s on every element, front to back, each to its end before the next.
template <class S>
EvalList<S> evalList(S s) {
    return EvalList<S>{std::move(s)};
}
template <class S>
EvalList<S> seqList(S s) {
    return EvalList<S>{std::move(s)};
}

template <class S>
struct ParList {
    S s;
    template <class A>
    Eval<std::vector<A>> operator()(const std::vector<A>& xs) const {
        return Eval<std::vector<A>>{[s = s, xs] { return detail::parRange(s, xs, 0, xs.size()); }};
    }
    // The whole spine, one spark per element as the walk reaches it; the selectors are made
    // once the end is reached.
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[s = s, xs] { return detail::strategiseAll<true>(s, xs); }};
    }
};
// parList s: one spark per element, head first; the result holds the selectors.
template <class S>
ParList<S> parList(S s) {
    return ParList<S>{std::move(s)};
}

namespace detail {
// The box of s on f(x): the application too is done by the spark, or by whoever demands the
// selector first.
template <class B, class S, class F, class A>
Box<B> sparkMapped(const S& s, const F& f, const A& x) {
    return sparkBox<B>([s, f, x] { return runOn(s, B(f(x))); });
}
} // namespace detail

// parMap s f xs: f applied to every element inside the sparks, each result run through s; no
// mapped list is built first. Over a qz::List the result is itself deferred: the walk (and
// every spark) happens when it is first demanded, so s and f are kept in it and must not refer
// to the caller's frame.
template <class S, class F, class A, class B = std::invoke_result_t<const F&, const A&>>
std::vector<B> parMap(const S& s, const F& f, const std::vector<A>& xs) {
    std::vector<detail::Box<B>> boxes;
    boxes.reserve(xs.size());
    for (const A& x : xs) boxes.push_back(detail::sparkMapped<B>(s, f, x));
    return detail::selectAll(boxes);
}
template <class S, class F, class A, class B = std::invoke_result_t<const F&, const A&>>
List<B> parMap(const S& s, const F& f, const List<A>& xs) {
    return List<B>::defer([s, f, xs] {
        std::vector<detail::Box<B>> boxes;
        detail::eachCell(xs, [&](const A& x) { boxes.push_back(detail::sparkMapped<B>(s, f, x)); });
        return List<B>::fromVector(detail::selectAll(boxes));
    });
}

template <class S, bool Par>
struct EvalListN {
    Int n;
    S s;
    template <class A>
    Eval<std::vector<A>> operator()(const std::vector<A>& xs) const {
        return Eval<std::vector<A>>{[n = n, s = s, xs] {
            if (n <= 0) return xs;
            std::size_t k = std::min(xs.size(), static_cast<std::size_t>(n));
            if constexpr (Par) return detail::parRange(s, xs, 0, k);
            std::vector<A> out;
            out.reserve(xs.size());
            for (std::size_t i = 0; i < k; ++i) out.push_back(detail::runOn(s, xs[i]));
            out.insert(out.end(), xs.begin() + static_cast<std::ptrdiff_t>(k), xs.end());
            return out;
        }};
    }
    // The first n cells are computed and their elements strategised in order; the rest of the
    // list is left as it is. For n <= 0 nothing is touched.
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[n = n, s = s, xs] {
            if (n <= 0) return xs;
            return detail::strategiseCells<Par>(n, s, xs);
        }};
    }
};
// evalListN n s: s on the first n elements in order (none for n <= 0); parListN with sparks.
template <class S>
EvalListN<S, false> evalListN(Int n, S s) {
    return EvalListN<S, false>{n, std::move(s)};
}
template <class S>
EvalListN<S, true> parListN(Int n, S s) {
    return EvalListN<S, true>{n, std::move(s)};
}

template <class S, bool Par>
struct EvalListNth {
    Int n;
    S s;
    template <class A>
    Eval<std::vector<A>> operator()(const std::vector<A>& xs) const {
        return Eval<std::vector<A>>{[n = n, s = s, xs] {
            std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n);
            if (i >= xs.size()) return xs;
            if constexpr (Par) return detail::parRange(s, xs, i, i + 1);
            std::vector<A> out = xs;
            out[i] = detail::runOn(s, xs[i]);
            return out;
        }};
    }
    // The spine is computed up to the chosen element (all of it when the list is shorter), and
    // only that element is strategised.
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[n = n, s = s, xs] {
            std::vector<A> before;
            List<A> at = detail::eachFirstCells(n, xs, [&](const A& x) { before.push_back(x); });
            if (at.null()) return xs;
            return List<A>::consAll(std::span<A>(before), detail::strategiseCells<Par>(1, s, at));
        }};
    }
};
// evalListNth n s: s on the element at index n (index 0 for n <= 0; none beyond the end);
// parListNth with one spark.
template <class S>
EvalListNth<S, false> evalListNth(Int n, S s) {
    return EvalListNth<S, false>{n, std::move(s)};
}
template <class S>
EvalListNth<S, true> parListNth(Int n, S s) {
    return EvalListNth<S, true>{n, std::move(s)};
}

namespace detail {
// Element j of the concatenation of what two boxes hold, the first holding `k` elements. A
// strategy that handed back a list of another length would leave no element to select.
template <class A>
const A& splitElement(const Box<std::vector<A>>& pre, const Box<std::vector<A>>& suf, std::size_t k, std::size_t total,
                      std::size_t j) {
    const std::vector<A>& v = j < k ? pre.force().value : suf.force().value;
    const std::size_t at = j < k ? j : j - k;
    if (v.size() != (j < k ? k : total - k))
        qz::error("Control.Parallel.Strategies.parListSplitAt: a strategy changed the length of its list");
    return v[at];
}
} // namespace detail

template <class S1, class S2, bool Par>
struct EvalListSplitAt {
    Int n;
    S1 s1;
    S2 s2;
    template <class A>
    Eval<std::vector<A>> operator()(const std::vector<A>& xs) const {
        return Eval<std::vector<A>>{[n = n, s1 = s1, s2 = s2, xs] {
            std::size_t k = n <= 0 ? 0 : std::min(xs.size(), static_cast<std::size_t>(n));
            std::vector<A> pre(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(k));
            std::vector<A> suf(xs.begin() + static_cast<std::ptrdiff_t>(k), xs.end());
            if constexpr (Par) {
                // Both halves go to the pool; each element of the result selects from its half's
                // box, so over deferred elements the calling thread does no work here.
                auto bp = detail::sparkOn(s1, pre);
                auto bs = detail::sparkOn(s2, suf);
                std::vector<A> out;
                out.reserve(xs.size());
                for (std::size_t j = 0, total = xs.size(); j < total; ++j)
                    out.push_back(delay<A>([bp, bs, k, total, j] { return detail::splitElement(bp, bs, k, total, j); }));
                return out;
            } else {
                std::vector<A> a = detail::runOn(s1, pre);
                std::vector<A> b = detail::runOn(s2, suf);
                a.insert(a.end(), b.begin(), b.end());
                return a;
            }
        }};
    }
    // The two halves are lazy: the list is split only as far as the strategies (or, with
    // sparks, the consumer) demand it.
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[n = n, s1 = s1, s2 = s2, xs] {
            List<A> pre = detail::takeLazy(n, xs);
            List<A> suf = detail::dropLazy(n, xs);
            if constexpr (Par) {
                auto bp = detail::sparkOn(s1, pre);
                auto bs = detail::sparkOn(s2, suf);
                return List<A>::defer([bp, bs] { return detail::appendThen(bp.force().value, [bs] { return bs.force().value; }); });
            } else {
                List<A> a = detail::runOn(s1, pre);
                List<A> b = detail::runOn(s2, suf);
                return detail::appendThen(std::move(a), [b] { return b; });
            }
        }};
    }
};
// evalListSplitAt n s1 s2: s1 on the first n elements (as a list), then s2 on the rest;
// parListSplitAt sparks the two, prefix first, and returns at once.
template <class S1, class S2>
EvalListSplitAt<S1, S2, false> evalListSplitAt(Int n, S1 s1, S2 s2) {
    return EvalListSplitAt<S1, S2, false>{n, std::move(s1), std::move(s2)};
}
template <class S1, class S2>
EvalListSplitAt<S1, S2, true> parListSplitAt(Int n, S1 s1, S2 s2) {
    return EvalListSplitAt<S1, S2, true>{n, std::move(s1), std::move(s2)};
}

namespace detail {
// parListChunk over a lazy list, n >= 2. The calling thread walks the spine once; for each
// chunk it builds the chunk's list W (s on the chunk's elements in order, then the result for
// the rest of the list) and sparks it before going on. W's tail is the next chunk's W, which
// does not exist when W is sparked: it is read from a slot that the walk fills in afterwards,
// and W never demands it, so a spark evaluating W never waits for the walk. The slots are
// filled before the result is handed out; only a consumer of the result reads them.
template <class S, class A>
List<A> chunksOf(Int n, const S& s, List<A> cur) {
    List<A> first;
    std::shared_ptr<List<A>> pending; // the slot of the chunk before this one
    while (!cur.null()) {
        auto slot = std::make_shared<List<A>>(); // stays empty after the last chunk
        List<A> rest = List<A>::defer([slot] { return *slot; });
        List<A> w = List<A>::defer([n, s, cur, rest] {
            std::vector<A> out;
            eachFirstCells(n, cur, [&](const A& x) { out.push_back(runOn(s, x)); });
            return List<A>::consAll(std::span<A>(out), rest);
        });
        qz::newSpark([w] { (void)w.null(); });
        if (pending) *pending = w;
        else first = w;
        pending = std::move(slot);
        cur = dropCells(n, std::move(cur));
    }
    return first;
}
} // namespace detail

template <class S>
struct ParListChunk {
    Int n;
    S s;
    template <class A>
    Eval<std::vector<A>> operator()(const std::vector<A>& xs) const {
        return Eval<std::vector<A>>{[n = n, s = s, xs] {
            if (n <= 1) return detail::parRange(s, xs, 0, xs.size());
            std::size_t size = static_cast<std::size_t>(n);
            std::vector<detail::Box<std::vector<A>>> chunks;
            chunks.reserve(xs.size() / size + 1);
            for (std::size_t from = 0; from < xs.size(); from += size) {
                std::vector<A> chunk(xs.begin() + static_cast<std::ptrdiff_t>(from),
                                     xs.begin() + static_cast<std::ptrdiff_t>(std::min(xs.size(), from + size)));
                chunks.push_back(detail::sparkBox<std::vector<A>>([s, chunk] {
                    std::vector<A> out;
                    out.reserve(chunk.size());
                    for (const A& x : chunk) out.push_back(detail::runOn(s, x));
                    return out;
                }));
            }
            std::vector<A> out;
            out.reserve(xs.size());
            for (std::size_t c = 0, from = 0; c < chunks.size(); ++c, from += size)
                for (std::size_t j = 0, len = std::min(size, xs.size() - from); j < len; ++j)
                    out.push_back(detail::selectAt(chunks[c], j));
            return out;
        }};
    }
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[n = n, s = s, xs] {
            if (n <= 1) return detail::strategiseAll<true>(s, xs);
            return detail::chunksOf(n, s, xs);
        }};
    }
};
// parListChunk n s: one spark per chunk of n elements (the last one shorter), first chunk
// first, all created while the strategy runs; within a chunk s runs on each element in order.
// A size of 1 or less is parList s.
template <class S>
ParListChunk<S> parListChunk(Int n, S s) {
    return ParListChunk<S>{n, std::move(s)};
}

// ---------------------------------------------------------------------------------------------
// Lazy lists with a bounded look-ahead

namespace detail {
template <class C, class A, class Make>
List<C> mapCells(const List<A>& xs, Make make) {
    return List<C>::defer([xs, make]() -> List<C> {
        const auto& cell = xs.uncons();
        if (!cell) return List<C>();
        return List<C>::cons(make(cell->first), mapCells<C, A, Make>(cell->second, make));
    });
}
template <class A, class C, class Finish>
List<A> mergeAhead(List<C> ys, List<C> ahead, Finish finish) {
    return List<A>::defer([ys, ahead, finish]() -> List<A> {
        const auto& y = ys.uncons();
        if (!y) return List<A>();
        const auto& l = ahead.uncons();
        if (!l) return mapCells<A, C>(ys, finish); // look-ahead reached the end
        return List<A>::cons(finish(y->first), mergeAhead<A, C, Finish>(y->second, l->second, finish));
    });
}
template <class A, class C, class Make, class Finish>
List<A> buffered(Int n, const List<A>& xs, Make make, Finish finish) {
    List<C> ys = mapCells<C, A, Make>(xs, make);
    List<C> ahead = List<C>::defer([n, ys] { return dropCells(n, ys); });
    return mergeAhead<A, C, Finish>(ys, ahead, finish);
}
} // namespace detail

template <class S, bool Par>
struct EvalBuffer {
    Int n;
    S s;
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return Eval<List<A>>{[n = n, s = s, xs] {
            if constexpr (Par) {
                auto make = [s](const A& x) { return detail::sparkBox<A>([s, x] { return detail::runOn(s, x); }); };
                auto finish = [](const detail::Box<A>& b) { return detail::select(b); };
                return detail::buffered<A, detail::Box<A>>(n, xs, make, finish);
            } else {
                auto make = [s](const A& x) { return detail::runOn(s, x); };
                auto finish = [](const A& x) { return x; };
                return detail::buffered<A, A>(n, xs, make, finish);
            }
        }};
    }
};
// evalBuffer n s: a lazy list whose consumer, having taken k elements, has had s run on the
// first k + n (no look-ahead for n <= 0); parBuffer sparks them instead, n ahead.
template <class S>
EvalBuffer<S, false> evalBuffer(Int n, S s) {
    return EvalBuffer<S, false>{n, std::move(s)};
}
template <class S>
EvalBuffer<S, true> parBuffer(Int n, S s) {
    return EvalBuffer<S, true>{n, std::move(s)};
}

// ---------------------------------------------------------------------------------------------
// Traversable containers

// The containers' traverse for the strategies: rebuilds the container with fn applied to every
// element in traversal order. Specialise it to walk other containers.
template <class C>
struct Traversal;
template <class A>
struct Traversal<std::vector<A>> {
    template <class Fn>
    static auto traverse(const std::vector<A>& c, const Fn& fn) {
        std::vector<std::invoke_result_t<const Fn&, const A&>> out;
        out.reserve(c.size());
        for (const A& x : c) out.push_back(fn(x));
        return out;
    }
};
template <class A>
struct Traversal<std::optional<A>> {
    template <class Fn>
    static auto traverse(const std::optional<A>& c, const Fn& fn) {
        using B = std::invoke_result_t<const Fn&, const A&>;
        return c ? std::optional<B>(fn(*c)) : std::optional<B>();
    }
};
template <class A, std::size_t N>
struct Traversal<std::array<A, N>> {
    template <class Fn>
    static auto traverse(const std::array<A, N>& c, const Fn& fn) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<std::invoke_result_t<const Fn&, const A&>, N>{fn(c[I])...};
        }(std::make_index_sequence<N>{});
    }
};
template <class K, class V, class Cmp>
struct Traversal<std::map<K, V, Cmp>> {
    template <class Fn>
    static auto traverse(const std::map<K, V, Cmp>& c, const Fn& fn) {
        std::map<K, std::invoke_result_t<const Fn&, const V&>, Cmp> out;
        for (const auto& [k, v] : c) out.emplace_hint(out.end(), k, fn(v));
        return out;
    }
};
template <class L, class R>
struct Traversal<Either<L, R>> {
    template <class Fn>
    static auto traverse(const Either<L, R>& c, const Fn& fn) {
        using B = std::invoke_result_t<const Fn&, const R&>;
        if (c.isLeft()) return Either<L, B>(Left<L>{c.left()});
        return Either<L, B>(Right<B>{fn(c.right())});
    }
};

namespace detail {
// A container with a Traversable table (qz/Traversable.hpp), which the strategies walk; other
// containers need a Traversal above.
template <class C>
concept TraversableValue = requires { typename qz::TagOfTrait<C>::type; } && qz::Traversable<qz::TagOf<C>>;
// The container rebuilt with fn of every element, applied in traversal order.
template <class C, class Fn>
auto mapInOrder(const C& c, const Fn& fn) {
    // The container's traverse in the identity applicative, not its fmap: a Functor may
    // visit the elements in another order than the traversal.
    if constexpr (TraversableValue<C>)
        return qz::traverse<qz::IdentityM>([&](const auto& x) { return qz::IdentityM::pure(fn(x)); }, c).runIdentity;
    else return Traversal<C>::traverse(c, fn);
}
} // namespace detail

template <class S>
struct EvalTraversable {
    S s;
    template <class C>
    Eval<C> operator()(const C& c) const {
        if constexpr (detail::TraversableValue<C>) {
            // The container's traverse in Eval's applicative: one computation running the
            // element strategies in traversal order, each to its end before the next.
            return Eval<C>(qz::traverse<EvalM>([s = s](const auto& x) { return s(x); }, c));
        } else {
            return Eval<C>{[s = s, c] { return Traversal<C>::traverse(c, [&](const auto& x) { return detail::runOn(s, x); }); }};
        }
    }
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return EvalList<S>{s}(xs);
    }
};
// evalTraversable s, seqTraverse s: s on every element in traversal order. A lazy list is
// walked as evalList walks it, when the computation runs.
template <class S>
EvalTraversable<S> evalTraversable(S s) {
    return EvalTraversable<S>{std::move(s)};
}
template <class S>
EvalTraversable<S> seqTraverse(S s) {
    return EvalTraversable<S>{std::move(s)};
}

namespace detail {
template <class C, class Sparker>
auto sparkAllThenSelect(const C& c, const Sparker& sparker) {
    auto boxes = mapInOrder(c, sparker);
    return mapInOrder(boxes, [](const auto& b) { return select(b); });
}
} // namespace detail

template <class S>
struct ParTraversable {
    S s;
    template <class C>
    Eval<C> operator()(const C& c) const {
        return Eval<C>{[s = s, c] {
            return detail::sparkAllThenSelect(c, [&]<class A>(const A& x) { return detail::sparkBox<A>([s, x] { return detail::runOn(s, x); }); });
        }};
    }
    // A lazy list's Functor table maps on demand, which would leave the sparks to the consumer:
    // the list is walked as parList walks it instead.
    template <class A>
    Eval<List<A>> operator()(const List<A>& xs) const {
        return ParList<S>{s}(xs);
    }
};
// parTraversable s, parTraverse s: one spark per element, in traversal order, all created
// while the strategy runs.
template <class S>
ParTraversable<S> parTraversable(S s) {
    return ParTraversable<S>{std::move(s)};
}
template <class S>
ParTraversable<S> parTraverse(S s) {
    return ParTraversable<S>{std::move(s)};
}

template <class S, class F>
struct ParFmap {
    S s;
    F f;
    template <class C>
    auto operator()(const C& c) const {
        return detail::sparkAllThenSelect(c, [&]<class A>(const A& x) {
            using B = std::invoke_result_t<const F&, const A&>;
            return detail::sparkBox<B>([s = s, f = f, x] { return detail::runOn(s, B(f(x))); });
        });
    }
    template <class A>
    auto operator()(const List<A>& xs) const {
        return parMap(s, f, xs);
    }
};
// parFmap s f: a function from a container to the mapped container; each element's mapping
// and strategy run inside its spark. Over a lazy list it is parMap s f.
template <class S, class F>
ParFmap<S, F> parFmap(S s, F f) {
    return ParFmap<S, F>{std::move(s), std::move(f)};
}

// ---------------------------------------------------------------------------------------------
// Tuples

template <class... S>
struct EvalTuple {
    std::tuple<S...> ss;
    template <class... A>
        requires(sizeof...(A) == sizeof...(S))
    Eval<std::tuple<A...>> operator()(const std::tuple<A...>& t) const {
        return Eval<std::tuple<A...>>{[ss = ss, t] {
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
                return std::tuple<A...>{detail::runOn(std::get<I>(ss), std::get<I>(t))...}; // in order
            }(std::index_sequence_for<A...>{});
        }};
    }
    template <class A, class B>
        requires(sizeof...(S) == 2)
    Eval<std::pair<A, B>> operator()(const std::pair<A, B>& p) const {
        return Eval<std::pair<A, B>>{[ss = ss, p] {
            A a = detail::runOn(std::get<0>(ss), p.first);
            return std::pair<A, B>(std::move(a), detail::runOn(std::get<1>(ss), p.second));
        }};
    }
};
template <class... S>
struct ParTuple {
    std::tuple<S...> ss;
    template <class... A>
        requires(sizeof...(A) == sizeof...(S))
    Eval<std::tuple<A...>> operator()(const std::tuple<A...>& t) const {
        return Eval<std::tuple<A...>>{[ss = ss, t] {
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
                std::tuple<detail::Box<A>...> boxes{detail::sparkBox<A>([s = std::get<I>(ss), x = std::get<I>(t)] { return detail::runOn(s, x); })...};
                return std::tuple<A...>{detail::select(std::get<I>(boxes))...};
            }(std::index_sequence_for<A...>{});
        }};
    }
    template <class A, class B>
        requires(sizeof...(S) == 2)
    Eval<std::pair<A, B>> operator()(const std::pair<A, B>& p) const {
        return Eval<std::pair<A, B>>{[ss = ss, p] {
            auto ba = detail::sparkBox<A>([s = std::get<0>(ss), x = p.first] { return detail::runOn(s, x); });
            auto bb = detail::sparkBox<B>([s = std::get<1>(ss), x = p.second] { return detail::runOn(s, x); });
            A a = detail::select(ba);
            return std::pair<A, B>(std::move(a), detail::select(bb));
        }};
    }
};

// evalTupleK s1 ... sK: each component strategy on its component, first to last; parTupleK
// sparks them in that order. Pairs are taken by the two-component forms as well.
template <class... S>
EvalTuple<S...> evalTuple(S... s) {
    return EvalTuple<S...>{std::tuple<S...>(std::move(s)...)};
}
template <class... S>
ParTuple<S...> parTuple(S... s) {
    return ParTuple<S...>{std::tuple<S...>(std::move(s)...)};
}

#define QZ_STRATEGY_TUPLE(K)                                                                     \
    template <class... S>                                                                        \
        requires(sizeof...(S) == K)                                                              \
    EvalTuple<S...> evalTuple##K(S... s) {                                                       \
        return evalTuple(std::move(s)...);                                                       \
    }                                                                                            \
    template <class... S>                                                                        \
        requires(sizeof...(S) == K)                                                              \
    ParTuple<S...> parTuple##K(S... s) {                                                         \
        return parTuple(std::move(s)...);                                                        \
    }
QZ_STRATEGY_TUPLE(2)
QZ_STRATEGY_TUPLE(3)
QZ_STRATEGY_TUPLE(4)
QZ_STRATEGY_TUPLE(5)
QZ_STRATEGY_TUPLE(6)
QZ_STRATEGY_TUPLE(7)
QZ_STRATEGY_TUPLE(8)
QZ_STRATEGY_TUPLE(9)
#undef QZ_STRATEGY_TUPLE

template <class S1, class S2>
EvalTuple<S1, S2> seqPair(S1 s1, S2 s2) {
    return evalTuple(std::move(s1), std::move(s2));
}
template <class S1, class S2, class S3>
EvalTuple<S1, S2, S3> seqTriple(S1 s1, S2 s2, S3 s3) {
    return evalTuple(std::move(s1), std::move(s2), std::move(s3));
}
template <class S1, class S2>
ParTuple<S1, S2> parPair(S1 s1, S2 s2) {
    return parTuple(std::move(s1), std::move(s2));
}
template <class S1, class S2, class S3>
ParTuple<S1, S2, S3> parTriple(S1 s1, S2 s2, S3 s3) {
    return parTuple(std::move(s1), std::move(s2), std::move(s3));
}

// ---------------------------------------------------------------------------------------------
// Function application with a strategy (the operators $|, $||, .|, .||, -|, -||, >|, >||).

// f $| s: f of the strategy's result for x, the strategy having run first.
template <class F, class S, class A>
decltype(auto) applySeq(const F& f, const S& s, const A& x) {
    return f(detail::runOn(s, x));
}
// f $|| s: f of the selector of the sparked strategy, without waiting.
template <class F, class S, class A>
decltype(auto) applyPar(const F& f, const S& s, const A& x) {
    return f(detail::select(detail::sparkBox<A>([s, x] { return detail::runOn(s, x); })));
}
// (f .| s) g x: f of the strategy's result for (g x); .|| sparks it.
template <class F, class S, class G, class A>
decltype(auto) composeSeq(const F& f, const S& s, const G& g, const A& x) {
    using B = std::invoke_result_t<const G&, const A&>;
    return f(detail::runOn(s, delay<B>([g, x] { return B(g(x)); })));
}
template <class F, class S, class G, class A>
decltype(auto) composePar(const F& f, const S& s, const G& g, const A& x) {
    using B = std::invoke_result_t<const G&, const A&>;
    B y = delay<B>([g, x] { return B(g(x)); });
    return f(detail::select(detail::sparkBox<B>([s, y] { return detail::runOn(s, y); })));
}
// (f -| s) g x: g of the strategy's result for (f x); -|| sparks it.
template <class F, class S, class G, class A>
decltype(auto) pipeSeq(const F& f, const S& s, const G& g, const A& x) {
    return composeSeq(g, s, f, x);
}
template <class F, class S, class G, class A>
decltype(auto) pipePar(const F& f, const S& s, const G& g, const A& x) {
    return composePar(g, s, f, x);
}
// a >| b: b after a has been evaluated (pseq); a >|| b: b after sparking a (par).
template <class A, class B>
B thenSeq(const A& a, B b) {
    return Parallel::pseq(a, std::move(b));
}
template <class A, class B>
B thenPar(const A& a, B b) {
    return Parallel::par(a, std::move(b));
}
// sparking a b: a, after sparking b; demanding a b: a, after evaluating b.
template <class A, class B>
A sparking(A a, const B& b) {
    return Parallel::par(b, std::move(a));
}
template <class A, class B>
A demanding(A a, const B& b) {
    return Parallel::pseq(b, std::move(a));
}

} // namespace qz::Control::Parallel::Strategies

// The MonadFix entry of Eval's tag: mfix above.
template <>
struct qz::Control::Monad::Fix::MonadFixInstance<qz::Control::Parallel::Strategies::EvalM> {
    template <class A, class F>
    static qz::Control::Parallel::Strategies::Eval<A> mfix(F f) {
        return qz::Control::Parallel::Strategies::mfix<A>(std::move(f));
    }
};

// Eval's computations run by being called, as IO's do: loops over them (traverse, foldlM) make
// one computation that runs the steps in turn.
template <>
inline constexpr bool qz::runsByCall<qz::Control::Parallel::Strategies::EvalM> = true;

// Eval's tag, so that the class-generic operations (qz::fmap, qz::bind, qz::traverse, ...) take
// an Eval computation.
template <class A>
struct qz::TagOfTrait<qz::Control::Parallel::Strategies::Eval<A>> {
    using type = qz::Control::Parallel::Strategies::EvalM;
};

// The type constructors Eval, Lift and Evret and their constructors 'Eval, 'Lift and 'Evret,
// as the runtime names them (kind variable 0 of a constructor is the result type).
namespace qz::Control::Parallel::Strategies {
namespace detail {
namespace Ty = qz::Data::Typeable;
#define QZ_PARALLEL_TYCON(FN, PACKAGE, MODULE, NAME, NKV, KIND)                                  \
    inline const ::qz::Data::Typeable::TyCon& FN() {                                             \
        static const ::qz::Data::Typeable::TyCon c =                                             \
            ::qz::Data::Typeable::mkTyCon(PACKAGE, MODULE, NAME, NKV, KIND);                     \
        return c;                                                                                \
    }
// The runtime's input/output type, which a constructor's kind names.
QZ_PARALLEL_TYCON(ioTyCon, U"orvik-prim", U"Orvik.Types", U"IO", 0, Ty::typeArrowsKindRep(1))
inline Ty::KindRep conOf(const Ty::TyCon& c, std::vector<Ty::KindRep> args) { return Ty::KindRepTyConApp{c, std::move(args)}; }
inline Ty::KindRep arrowTo(Ty::KindRep a, Ty::KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
} // namespace detail

QZ_PARALLEL_TYCON(evalTyCon, U"parallel", U"Control.Parallel.Strategies", U"Eval", 0, detail::Ty::typeArrowsKindRep(1))
QZ_PARALLEL_TYCON(liftTyCon, U"parallel", U"Control.Parallel.Strategies", U"Lift", 0, detail::Ty::typeArrowsKindRep(1))
QZ_PARALLEL_TYCON(evretTyCon, U"parallel", U"Control.Parallel.Strategies", U"Evret", 0, detail::Ty::typeArrowsKindRep(1))
// 'Eval :: IO a -> Eval a
QZ_PARALLEL_TYCON(evalConTyCon, U"parallel", U"Control.Parallel.Strategies", U"'Eval", 1,
                  detail::arrowTo(detail::conOf(detail::ioTyCon(), {detail::Ty::KindRepVar{0}}),
                                  detail::conOf(evalTyCon(), {detail::Ty::KindRepVar{0}})))
// 'Lift :: a -> Lift a
QZ_PARALLEL_TYCON(liftConTyCon, U"parallel", U"Control.Parallel.Strategies", U"'Lift", 1,
                  detail::arrowTo(detail::Ty::KindRepVar{0}, detail::conOf(liftTyCon(), {detail::Ty::KindRepVar{0}})))
// 'Evret :: State# RealWorld -> a -> Evret a
QZ_PARALLEL_TYCON(evretConTyCon, U"parallel", U"Control.Parallel.Strategies", U"'Evret", 1,
                  detail::arrowTo(detail::conOf(detail::Ty::TyCons::StatePrim(), {detail::conOf(detail::Ty::TyCons::RealWorld(), {})}),
                                  detail::arrowTo(detail::Ty::KindRepVar{0},
                                                  detail::conOf(evretTyCon(), {detail::Ty::KindRepVar{0}}))))
#undef QZ_PARALLEL_TYCON
} // namespace qz::Control::Parallel::Strategies

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Parallel::Strategies::Eval<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Parallel::Strategies::evalTyCon()); }
};
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Parallel::Strategies::Lift<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Parallel::Strategies::liftTyCon()); }
};
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Parallel::Strategies::Evret<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Parallel::Strategies::evretTyCon()); }
};
