#pragma once
// Order-blind comparison of two short lists, for the pairs of two collision buckets: their
// order is the order of insertion, which two maps holding the same pairs need not share.
// The element relations come from the caller and may relate two different element types.
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Data::HashMap::Internal::List {

namespace detail {
// The standard stable merge sort over positions 0 .. n-1, as lazy lists, so that the tests
// gt(i, j) ("is element i's key greater than element j's") happen in the order in which a
// reader of the sorted list demands them: the input is cut into maximal runs (a strictly
// descending run is reversed, an ascending one kept), each found when the list of runs is
// read that far; runs are merged in pairs, level by level, and a merge makes its first test
// when it is built and each later one when its result is read. Equal keys keep their input
// order. The lists are short (collision buckets), so the cost of the cells does not matter.
using Positions = qz::List<std::size_t>;
using Runs = qz::List<Positions>;

template <class Gt>
Positions mergeRuns(const std::shared_ptr<Gt>& gt, Positions as, Positions bs) {
    return Positions::defer([gt, as = std::move(as), bs = std::move(bs)]() -> Positions {
        const auto& a = as.uncons();
        if (!a) return bs;
        const auto& b = bs.uncons();
        if (!b) return as;
        if ((*gt)(a->first, b->first))
            return Positions::cons(b->first, mergeRuns(gt, as, b->second));
        return Positions::cons(a->first, mergeRuns(gt, a->second, bs));
    });
}

// The runs of positions from..n-1; fewer than two positions make one run (possibly empty).
template <class Gt>
Runs sequences(const std::shared_ptr<Gt>& gt, std::size_t from, std::size_t n) {
    return Runs::defer([gt, from, n]() -> Runs {
        if (n - from < 2) {
            Positions rest;
            if (from < n) rest = Positions::cons(from, Positions());
            return Runs::cons(std::move(rest), Runs());
        }
        std::vector<std::size_t> run{from};
        std::size_t last = from + 1, next = from + 2;
        if ((*gt)(from, last)) {
            while (next < n && (*gt)(last, next)) run.push_back(std::exchange(last, next++));
            run.push_back(last);
            std::reverse(run.begin(), run.end());
        } else {
            while (next < n && !(*gt)(last, next)) run.push_back(std::exchange(last, next++));
            run.push_back(last);
        }
        return Runs::cons(Positions::fromVector(std::move(run)), sequences(gt, next, n));
    });
}

// Each merge is built (its first test made) before the rest of the level is looked at.
template <class Gt>
Runs mergePairs(const std::shared_ptr<Gt>& gt, Runs runs) {
    return Runs::defer([gt, runs = std::move(runs)]() -> Runs {
        const auto& a = runs.uncons();
        if (!a) return runs;
        const auto& b = a->second.uncons();
        if (!b) return runs;
        Positions merged = mergeRuns(gt, a->first, b->first);
        (void)merged.null();
        return Runs::cons(std::move(merged), mergePairs(gt, b->second));
    });
}

// The positions 0 .. n-1 sorted by gt, read to the end.
template <class Gt>
std::vector<std::size_t> sortPositions(Gt gt, std::size_t n) {
    auto g = std::make_shared<Gt>(std::move(gt));
    Runs runs = sequences(g, 0, n);
    for (;;) {
        const auto& first = runs.uncons();
        if (first->second.null()) return first->first.toVector();
        runs = mergePairs(g, runs);
    }
}
} // namespace detail

// unorderedCompare c as bs: an ordering of as against bs that does not depend on the order of
// either list. Each list is sorted by a score of its elements against the whole other list:
// for a of as, (number of b with c a b = GT, minus the number with LT); for b of bs, (number
// of a with c a b = LT, minus the number with GT). bs is sorted first, then as; a sort's test
// recounts both scores, the second components only when the first ones tie, so c's calls
// follow the sort call by call (c a b always has the element of as on the left). Then the
// sorted lists are compared position by position with c.
template <class C, class A, class B>
Ordering unorderedCompare(C&& c, const std::vector<A>& as, const std::vector<B>& bs) {
    auto count = [](const auto& other, auto&& call, Ordering want) {
        Int n = 0;
        for (const auto& y : other)
            if (call(y) == want) ++n;
        return n;
    };
    // score component `second` of as[i] or bs[j]
    auto scoreA = [&](std::size_t i, bool second) -> Int {
        auto call = [&](const B& b) { return c(as[i], b); };
        return second ? -count(bs, call, LT) : count(bs, call, GT);
    };
    auto scoreB = [&](std::size_t j, bool second) -> Int {
        auto call = [&](const A& a) { return c(a, bs[j]); };
        return second ? -count(as, call, GT) : count(as, call, LT);
    };
    auto greater = [](auto& score) {
        return [&score](std::size_t x, std::size_t y) {
            Int fx = score(x, false), fy = score(y, false);
            if (fx != fy) return fx > fy;
            Int sx = score(x, true), sy = score(y, true);
            return sx > sy;
        };
    };
    const std::vector<std::size_t> sb = detail::sortPositions(greater(scoreB), bs.size());
    const std::vector<std::size_t> sa = detail::sortPositions(greater(scoreA), as.size());
    std::size_t n = std::min(sa.size(), sb.size());
    for (std::size_t i = 0; i < n; ++i) {
        Ordering o = c(as[sa[i]], bs[sb[i]]);
        if (o != EQ) return o;
    }
    if (sa.size() == sb.size()) return EQ;
    return sa.size() < sb.size() ? LT : GT;
}

// deleteBy eq x list: the list without its first element y for which eq(x, y) holds, or
// nothing when there is none.
template <class Eq, class X, class A>
std::optional<std::vector<A>> deleteBy(Eq&& eq, const X& x, const std::vector<A>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (eq(x, list[i])) {
            std::vector<A> out;
            out.reserve(list.size() - 1);
            out.insert(out.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
            out.insert(out.end(), list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end());
            return out;
        }
    }
    return std::nullopt;
}

// isPermutationBy f xs ys: whether the elements of xs pair off with those of ys under f, by a
// greedy pairing that is never revisited (exact for equivalence relations).
template <class F, class A, class B>
bool isPermutationBy(F&& f, std::vector<A> xs, std::vector<B> ys) {
    // Both lists are consumed from the front; removed elements are marked rather than erased.
    std::vector<bool> goneX(xs.size(), false), goneY(ys.size(), false);
    std::size_t ix = 0, iy = 0;
    for (;;) {
        while (ix < xs.size() && goneX[ix]) ++ix;
        while (iy < ys.size() && goneY[iy]) ++iy;
        bool ex = ix == xs.size(), ey = iy == ys.size();
        if (ex || ey) return ex && ey;
        const A& x = xs[ix];
        const B& y = ys[iy];
        if (f(x, y)) {
            ++ix;
            ++iy;
            continue;
        }
        std::size_t jx = ix + 1;
        while (jx < xs.size() && (goneX[jx] || !f(xs[jx], y))) ++jx;
        if (jx == xs.size()) return false;
        std::size_t jy = iy + 1;
        while (jy < ys.size() && (goneY[jy] || !f(x, ys[jy]))) ++jy;
        if (jy == ys.size()) return false;
        goneX[jx] = true;
        goneY[jy] = true;
        ++ix;
        ++iy;
    }
}

} // namespace qz::Data::HashMap::Internal::List
