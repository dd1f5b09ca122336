#pragma once
// Order-blind comparison of two short lists, for the pairs of two collision buckets: their
// order is the order of insertion, which two maps holding the same pairs need not share.
// The element relations come from the caller and may relate two different element types.
#include "qz/Types.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Data::HashMap::Internal::List {

// unorderedCompare c as bs: an ordering of as against bs that does not depend on the order of
// either list. Each list is sorted (stably) by how its elements measure against the whole other
// list, then the sorted lists are compared position by position with c.
template <class C, class A, class B>
Ordering unorderedCompare(C&& c, const std::vector<A>& as, const std::vector<B>& bs) {
    using Score = std::pair<Int, Int>;
    std::vector<std::pair<Score, std::size_t>> sa, sb;
    sa.reserve(as.size());
    sb.reserve(bs.size());
    for (std::size_t i = 0; i < as.size(); ++i) {
        Int gt = 0, lt = 0;
        for (const B& b : bs) {
            Ordering o = c(as[i], b);
            if (o == GT) ++gt;
            else if (o == LT) ++lt;
        }
        sa.push_back({{gt, -lt}, i});
    }
    for (std::size_t j = 0; j < bs.size(); ++j) {
        Int gt = 0, lt = 0;
        for (const A& a : as) {
            Ordering o = c(a, bs[j]);
            if (o == GT) ++gt;
            else if (o == LT) ++lt;
        }
        sb.push_back({{lt, -gt}, j});
    }
    auto byScore = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::stable_sort(sb.begin(), sb.end(), byScore);
    std::stable_sort(sa.begin(), sa.end(), byScore);
    std::size_t n = std::min(sa.size(), sb.size());
    for (std::size_t i = 0; i < n; ++i) {
        Ordering o = c(as[sa[i].second], bs[sb[i].second]);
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
