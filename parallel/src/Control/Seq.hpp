#pragma once
// Sequential strategies: functions that evaluate a value as far as they prescribe, on the
// calling thread, and return the unit value. What "evaluate" means for C++ values is as in
// Control/Parallel/Strategies.hpp: only deferred values (qz::Lazy, qz::List) have work left;
// rseq forces them to their value, rvesk reduces everything inside to normal form.
#include "Control/Vesk.hpp"
#include "Data/Array/Base.hpp"
#include "Data/Containers/Foldable.hpp"
#include "Data/Map.hpp"
#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace qz::Control::Seq {

template <class A>
using Strategy = std::function<qz::Unit(const A&)>;

// x `using` s, withStrategy s x: the value, after the strategy has been applied to it.
template <class A, class S>
const A& using_(const A& x, const S& s) {
    s(x);
    return x;
}
template <class S, class A>
const A& withStrategy(const S& s, const A& x) {
    s(x);
    return x;
}
// A temporary is moved into the result, which would otherwise refer to it past its expression.
template <class A, class S>
    requires(!std::is_lvalue_reference_v<A>)
A using_(A&& x, const S& s) {
    s(std::as_const(x));
    return std::move(x);
}
template <class S, class A>
    requires(!std::is_lvalue_reference_v<A>)
A withStrategy(const S& s, A&& x) {
    s(std::as_const(x));
    return std::move(x);
}

struct R0Fn {
    template <class A>
    qz::Unit operator()(const A&) const noexcept {
        return qz::Unit{};
    }
};
// r0: evaluates nothing.
inline constexpr R0Fn r0{};

struct RSeqFn {
    template <class A>
    qz::Unit operator()(const A& x) const {
        Vesk::rwhnf(x);
        return qz::Unit{};
    }
};
// rseq: weak head normal form.
inline constexpr RSeqFn rseq{};

struct RVeskFn {
    template <Vesk::NFData A>
    qz::Unit operator()(const A& x) const {
        Vesk::rnf(x);
        return qz::Unit{};
    }
};
// rvesk: normal form.
inline constexpr RVeskFn rvesk{};

namespace detail {
// Walks a lazy list cell by cell (one frame whatever the length): for each element `each`
// decides whether to go on.
template <class A, class Each>
void walk(const List<A>& xs, Each each) {
    List<A> cur = xs;
    for (;;) {
        const auto& cell = cur.uncons();
        if (!cell || !each(cell->first)) return;
        List<A> next = cell->second;
        cur = std::move(next);
    }
}
} // namespace detail

template <class S>
struct SeqList {
    S s;
    template <class A>
    qz::Unit operator()(const std::vector<A>& xs) const {
        for (const A& x : xs) s(x);
        return qz::Unit{};
    }
    template <class A>
    qz::Unit operator()(const List<A>& xs) const {
        detail::walk(xs, [&](const A& x) {
            s(x);
            return true;
        });
        return qz::Unit{};
    }
};
// seqList s: s on every element, front to back; the whole spine is forced.
template <class S>
SeqList<S> seqList(S s) {
    return SeqList<S>{std::move(s)};
}

template <class S>
struct SeqListN {
    Int n;
    S s;
    // The count is tested for 0 only: a negative count never reaches it, so every element is
    // treated; a count of 0 touches nothing, not even the list.
    template <class A>
    qz::Unit operator()(const std::vector<A>& xs) const {
        Int k = n;
        for (std::size_t i = 0; k != 0 && i < xs.size(); ++i, --k) s(xs[i]);
        return qz::Unit{};
    }
    template <class A>
    qz::Unit operator()(const List<A>& xs) const {
        if (n == 0) return qz::Unit{};
        Int k = n;
        detail::walk(xs, [&](const A& x) {
            s(x);
            return --k != 0;
        });
        return qz::Unit{};
    }
};
// seqListN n s: s on the first n elements.
template <class S>
SeqListN<S> seqListN(Int n, S s) {
    return SeqListN<S>{n, std::move(s)};
}

template <class S>
struct SeqListNth {
    Int n;
    S s;
    // s on the element at index n, if there is one; with an index at or beyond the length, or a
    // negative one, the whole spine is forced and s is applied to nothing.
    template <class A>
    qz::Unit operator()(const std::vector<A>& xs) const {
        if (n >= 0 && static_cast<std::size_t>(n) < xs.size()) return s(xs[static_cast<std::size_t>(n)]);
        return qz::Unit{};
    }
    template <class A>
    qz::Unit operator()(const List<A>& xs) const {
        Int k = n;
        detail::walk(xs, [&](const A& x) {
            if (k == 0) {
                s(x);
                return false;
            }
            --k;
            return true;
        });
        return qz::Unit{};
    }
};
// seqListNth n s: s on the element at index n.
template <class S>
SeqListNth<S> seqListNth(Int n, S s) {
    return SeqListNth<S>{n, std::move(s)};
}

template <class S>
struct SeqFoldable {
    S s;
    // Any structure with a Foldable table, element by element in the order of its toList (a
    // map's values, not its pairs).
    template <qz::FoldableValue C>
    qz::Unit operator()(const C& c) const {
        qz::FoldableInstance<qz::TagOf<C>>::each(c, [this](const auto& x) {
            s(x);
            return true;
        });
        return qz::Unit{};
    }
    template <class A>
    qz::Unit operator()(const List<A>& xs) const {
        return SeqList<S>{s}(xs);
    }
};
// seqFoldable s: s on every element of a container, in the order of its elements.
template <class S>
SeqFoldable<S> seqFoldable(S s) {
    return SeqFoldable<S>{std::move(s)};
}

template <class SK, class SV>
struct SeqMap {
    SK sk;
    SV sv;
    template <class M>
    qz::Unit each(const M& m) const {
        for (const auto& [k, v] : m) {
            sk(k);
            sv(v);
        }
        return qz::Unit{};
    }
    template <class K, class V, class Cmp, class Al>
    qz::Unit operator()(const std::map<K, V, Cmp, Al>& m) const {
        return each(m);
    }
    // The ordered map walks its pairs in ascending key order (its toAscList).
    template <class K, class V>
    qz::Unit operator()(const Data::Map::Map<K, V>& m) const {
        return each(m);
    }
};
// seqMap sk sv: for each entry in ascending key order, sk on the key, then sv on the value.
template <class SK, class SV>
SeqMap<SK, SV> seqMap(SK sk, SV sv) {
    return SeqMap<SK, SV>{std::move(sk), std::move(sv)};
}

template <class S>
struct SeqArray {
    S s;
    // Element by element in index order; an element nobody wrote fails when reached.
    template <class I, class E>
    qz::Unit operator()(const Data::Array::Base::Array<I, E>& a) const {
        for (Int k = 0; k < a.count(); ++k) s(a.at(k));
        return qz::Unit{};
    }
};
// seqArray s: s on every element of a boxed array, in index order.
template <class S>
SeqArray<S> seqArray(S s) {
    return SeqArray<S>{std::move(s)};
}

template <class S>
struct SeqArrayBounds {
    S s;
    template <class I, class E>
    qz::Unit operator()(const Data::Array::Base::Array<I, E>& a) const {
        s(a.lowerBound());
        return s(a.upperBound());
    }
};
// seqArrayBounds s: s on the lower bound, then on the upper bound.
template <class S>
SeqArrayBounds<S> seqArrayBounds(S s) {
    return SeqArrayBounds<S>{std::move(s)};
}

template <class... S>
struct SeqTuple {
    std::tuple<S...> ss;
    template <class... A>
        requires(sizeof...(A) == sizeof...(S))
    qz::Unit operator()(const std::tuple<A...>& t) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) { (std::get<I>(ss)(std::get<I>(t)), ...); }(std::index_sequence_for<A...>{});
        return qz::Unit{};
    }
    template <class A, class B>
        requires(sizeof...(S) == 2)
    qz::Unit operator()(const std::pair<A, B>& p) const {
        std::get<0>(ss)(p.first);
        return std::get<1>(ss)(p.second);
    }
};
// seqTupleK s1 ... sK: each strategy on its component, first to last.
template <class... S>
SeqTuple<S...> seqTuple(S... s) {
    return SeqTuple<S...>{std::tuple<S...>(std::move(s)...)};
}
#define QZ_SEQ_TUPLE(K)                                                                          \
    template <class... S>                                                                        \
        requires(sizeof...(S) == K)                                                              \
    SeqTuple<S...> seqTuple##K(S... s) {                                                         \
        return seqTuple(std::move(s)...);                                                        \
    }
QZ_SEQ_TUPLE(2)
QZ_SEQ_TUPLE(3)
QZ_SEQ_TUPLE(4)
QZ_SEQ_TUPLE(5)
QZ_SEQ_TUPLE(6)
QZ_SEQ_TUPLE(7)
QZ_SEQ_TUPLE(8)
QZ_SEQ_TUPLE(9)
#undef QZ_SEQ_TUPLE

} // namespace qz::Control::Seq
