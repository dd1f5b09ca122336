#pragma once
// The value-strict interface of hash maps: every value an operation stores (a new value, a
// combined value, the payload a function returns) is evaluated before the node holding it is
// built, so a map built only through this interface holds no pending qz::Lazy value. Values
// handed to a caller's function are passed as stored, unevaluated.
//
// The operations run the walks of Data/HashMap/Internal.hpp and .../Combine.hpp with a policy
// that evaluates what they store; no walk is copied here.
#include "Control/Vesk.hpp"
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Combine.hpp"
#include "qz/Functor.hpp"

#include <optional>
#include <type_traits>
#include <utility>

namespace qz::Data::HashMap::Internal::Strict {

namespace detail {
namespace ID = Internal::detail;

// Weak head normal form: a qz::Lazy is computed; any other value already is.
template <class T>
void evaluate(const T& x) {
    Control::Vesk::rwhnf(x);
}
template <class T>
T evaluated(T x) {
    evaluate(x);
    return x;
}
// A value whose weak head normal form is the value itself: evaluating it is a no-op that cannot
// fail (only the forms for deferred values, qz::Lazy and lazy lists, do work). Storing such a
// value evaluated is storing it as given, so the strict builders and unions run the lazy ones:
// the very same compiled code, not a second copy of it.
template <class T>
inline constexpr bool evaluatesToItself = noexcept(Control::Vesk::rwhnf(std::declval<const T&>()));
static_assert(evaluatesToItself<Int> && !evaluatesToItself<qz::Lazy<Int>> && !evaluatesToItself<qz::List<Int>>);

template <class T>
std::optional<T> payloadEvaluated(std::optional<T> x) {
    if (x) evaluate(*x);
    return x;
}

template <class T>
inline constexpr bool isLazy = false;
template <class T>
inline constexpr bool isLazy<qz::Lazy<T>> = true;
// A deferred value not computed yet.
template <class V>
bool pending(const V& v) noexcept {
    if constexpr (isLazy<V>) return !v.isEvaluated();
    else return false;
}
// f's payload evaluated, for the place of a stored value `old` that was pending when f was
// called. A pending stored value never passes the identity tests that follow: what computing it
// gives is a value beside it, not the stored object. Here both are the one shared cell, so a
// payload that is that cell gets a cell of its own.
template <class V>
std::optional<V> payloadEvaluatedFor(std::optional<V> r, const V& old, bool oldWasPending) {
    r = payloadEvaluated(std::move(r));
    if constexpr (isLazy<V>)
        if (oldWasPending && r && ptrEq(*r, old)) r = V::ready(r->force());
    return r;
}
// g(old) as the operations apply it: the payload evaluated, and detached from a stored value
// that was pending.
template <class V, class F>
std::optional<V> evaluatedResultOf(F& f, const std::optional<V>& old) {
    const bool wasPending = old && pending(*old);
    std::optional<V> r = f(old);
    if (!old) return payloadEvaluated(std::move(r));
    return payloadEvaluatedFor(std::move(r), *old, wasPending);
}

// The insertion policy of insertWith and the builders: the new value x evaluated when it is
// stored itself, g(key, x, old) evaluated when the key is there.
template <class K, class V, class G>
struct StoreCombined {
    V& x;
    G& g;
    static constexpr bool leafId = false, collId = false;
    V absent() {
        evaluate(x);
        return std::move(x);
    }
    V present(const K& k, const V& old) { return evaluated<V>(g(k, std::move(x), old)); }
};
// The builders' insertions, as in the lazy maps' (InsertKeepingLater, InsertCombining): fromList
// evaluates each value before its key is hashed; fromListWithKey evaluates a value where it is
// stored itself, so a value placed without an insertion is evaluated in its turn (settle).
template <class K, class V>
struct InsertEvaluatedKeepingLater {
    static constexpr bool combines = false;
    void prepare(const V& v) const { evaluate(v); }
    HashMap<K, V> operator()(HashMap<K, V>&& m, Hash h, K k, V v) const {
        evaluate(v);
        typename Internal::detail::Ops<K, V>::KeepNew pol{v};
        return Internal::detail::Ops<K, V>::unsafeGen(std::move(m), h, k, pol, 0);
    }
};
template <class K, class V, class F>
struct InsertEvaluatedCombining {
    static constexpr bool combines = true, settles = !evaluatesToItself<V>;
    F& f;
    void settle(const V& v) const { evaluate(v); }
    HashMap<K, V> operator()(HashMap<K, V>&& m, Hash h, K k, V v) const {
        StoreCombined<K, V, F> pol{v, f};
        return Internal::detail::Ops<K, V>::unsafeGen(std::move(m), h, k, pol, 0);
    }
};

// The union rule: f(key, left, right) evaluated; a pair appended to a bucket evaluated.
template <class K, class V, class F>
struct StrictCombineWith {
    static constexpr bool keepLeft = false;
    F& f;
    V combine(const K& k, const V& x, const V& y) { return evaluated<V>(f(k, x, y)); }
    const V& appended(const V& v) {
        evaluate(v);
        return v;
    }
};
// The difference policy: the payload f gives evaluated before it is compared or stored.
template <class F>
struct StrictDecide {
    static constexpr bool plain = false;
    F& f;
    template <class K, class V, class W>
    std::optional<V> operator()(const K& k, const V& u, const W& w) {
        const bool wasPending = pending(u);
        return payloadEvaluatedFor<V>(f(k, u, w), u, wasPending);
    }
};
// The intersection policy: f's result evaluated when the pair is built.
template <class F>
struct StrictCombineAt {
    static constexpr bool plain = false;
    F& f;
    template <class K, class V, class W>
    auto operator()(const K& k, const V& x, const W& y) {
        return evaluated(f(k, x, y));
    }
};

template <class K, class V, class Pol>
HashMap<K, V> insertWithPolicy(Hash h, K k, Pol& pol, const HashMap<K, V>& m) {
    return ID::Ops<K, V>::insertGen(m.node(), h, k, pol, 0);
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Single keys

// singleton k v: v evaluated.
template <Key K, class V>
HashMap<K, V> singleton(K k, V v) {
    detail::evaluate(v);
    return Internal::singleton(std::move(k), std::move(v));
}
// insert k v m: v evaluated, then bound to k.
template <Key K, class V>
HashMap<K, V> insert(K k, V v, const HashMap<K, V>& m) {
    detail::evaluate(v);
    return Internal::insert(std::move(k), std::move(v), m);
}
// insertWith f k x m: x evaluated when k is absent, else f(x, old) evaluated.
template <Key K, class V, class F>
HashMap<K, V> insertWith(F&& f, K k, V x, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    auto g = [&f](const K&, V&& nw, const V& old) -> V { return f(std::move(nw), old); };
    detail::StoreCombined<K, V, decltype(g)> pol{x, g};
    return detail::insertWithPolicy(h, std::move(k), pol, m);
}
// adjust f k m: a present key's value replaced by f(old), evaluated. No node is compared with
// what it was: the branches on k's path are copied and a bucket of k's hash is a new node even
// where k is absent; only the node where the walk stops short of k is kept.
template <Key K, class V, class F>
HashMap<K, V> adjust(F&& f, const K& k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    auto g = [&f](const V& old) -> V { return detail::evaluated<V>(f(old)); };
    return Internal::detail::Ops<K, V>::template adjustGo<decltype(g), false, true>(m.node(), h, k, g, 0);
}
// alter f k m: f's payload evaluated before it is stored.
template <Key K, class V, class F>
HashMap<K, V> alter(F&& f, K k, const HashMap<K, V>& m) {
    return Internal::alter(
        [&f](const std::optional<V>& old) -> std::optional<V> { return detail::evaluatedResultOf<V>(f, old); },
        std::move(k), m);
}
// update f k m: f(old) evaluated, or the key removed.
template <Key K, class V, class F>
HashMap<K, V> update(F&& f, K k, const HashMap<K, V>& m) {
    return Strict::alter([&f](const std::optional<V>& old) -> std::optional<V> {
        if (!old) return std::nullopt;
        return f(*old);
    }, std::move(k), m);
}
// alterF, alterFEager, alterFWeird in a functor G: the payload evaluated when G maps over it.
namespace detail {
// f(old) in G with its payload evaluated when G maps over it, as evaluatedResultOf does.
template <class G, class V, class F>
auto payloadEvaluatedIn(F& f, std::optional<V> old) {
    if constexpr (isLazy<V>) {
        const bool wasPending = old && pending(*old);
        auto act = f(old);
        return qz::FunctorInstance<G>::fmap(
            [old = std::move(old), wasPending](std::optional<V> r) {
                if (!old) return payloadEvaluated<V>(std::move(r));
                return payloadEvaluatedFor<V>(std::move(r), *old, wasPending);
            },
            std::move(act));
    } else {
        return qz::FunctorInstance<G>::fmap(&payloadEvaluated<V>, f(std::move(old)));
    }
}
// The same for an f that takes the stored value deferred, so that the lookup runs only if f (or
// a Nothing coming back) asks for it. Whether the stored value was pending is noted when the
// lookup runs, the first moment it is seen.
template <class G, class V, class F>
auto payloadEvaluatedInDeferred(F& f, const qz::Lazy<std::optional<V>>& old) {
    if constexpr (isLazy<V>) {
        using Seen = std::pair<std::optional<V>, bool>;
        qz::Lazy<Seen> seen([old] {
            const std::optional<V>& o = *old;
            return Seen(o, o && pending(*o));
        });
        auto act = f(qz::Lazy<std::optional<V>>([seen] { return seen->first; }));
        return qz::FunctorInstance<G>::fmap(
            [seen](std::optional<V> r) {
                if (!seen.isEvaluated() || !seen->first) return payloadEvaluated<V>(std::move(r));
                return payloadEvaluatedFor<V>(std::move(r), *seen->first, seen->second);
            },
            std::move(act));
    } else {
        return qz::FunctorInstance<G>::fmap(&payloadEvaluated<V>, f(old));
    }
}
} // namespace detail
// alterF: f may take the stored value as a qz::Lazy<std::optional<V>>; then nothing looks k up
// unless f forces it or f's result is Nothing, so a functor that never maps (Const) with an f
// that ignores its argument costs no lookup at all.
template <class G, Key K, class V, class F>
auto alterF(F&& f, K k, const HashMap<K, V>& m) {
    if constexpr (std::is_invocable_v<F&, std::optional<V>>) {
        return Internal::alterF<G>(
            [&f](std::optional<V> old) { return detail::payloadEvaluatedIn<G, V>(f, std::move(old)); }, std::move(k), m);
    } else {
        return Internal::alterF<G>(
            [&f](const qz::Lazy<std::optional<V>>& old) { return detail::payloadEvaluatedInDeferred<G, V>(f, old); },
            std::move(k), m);
    }
}
template <class G, Key K, class V, class F>
auto alterFEager(F&& f, K k, const HashMap<K, V>& m) {
    return Internal::alterFEager<G>(
        [&f](std::optional<V> old) { return detail::payloadEvaluatedIn<G, V>(f, std::move(old)); }, std::move(k), m);
}
template <class G, class X, class Y, Key K, class V, class F>
auto alterFWeird(const X&, const Y&, F&& f, K k, const HashMap<K, V>& m) {
    return Strict::alterFEager<G>(std::forward<F>(f), std::move(k), m);
}
// Internal error values nothing in the system evaluates.
[[noreturn]] void test_bottom();
[[noreturn]] void bogus(Unit = unit);
[[noreturn]] void impossibleAdjust();

// updateWith f k ps: the first pair whose key equals k (k on the left) gets (k, f(old)),
// evaluated, in a copy; ps itself when there is none.
template <class K, class V, class F>
A::Array<L<K, V>> updateWith(F&& f, const K& k, const A::Array<L<K, V>>& ps) {
    for (Int i = 0, n = ps.size(); i < n; ++i)
        if (k == ps[i].key) return A::update(ps, i, L<K, V>{k, detail::evaluated<V>(f(ps[i].value))});
    return ps;
}
// updateOrSnocWithKey f k v ps: as Internal's, with f(k, v, old) evaluated, or v evaluated when
// it is appended.
template <class K, class V, class F>
A::Array<L<K, V>> updateOrSnocWithKey(F&& f, const K& k, const V& v, const A::Array<L<K, V>>& ps) {
    for (Int i = 0, n = ps.size(); i < n; ++i)
        if (k == ps[i].key) return A::update(ps, i, L<K, V>{k, detail::evaluated<V>(f(k, v, ps[i].value))});
    detail::evaluate(v);
    return A::snoc(ps, L<K, V>{k, v});
}
// unsafeInsertWithKey f k x m: m is a map under construction (consumed); nodes nothing else
// holds are written in place, shared ones are copied.
template <Key K, class V, class F>
HashMap<K, V> unsafeInsertWithKey(F&& f, K k, V x, HashMap<K, V>&& m) {
    Hash h = Internal::hash(k);
    detail::StoreCombined<K, V, std::remove_reference_t<F>> pol{x, f};
    return Internal::detail::Ops<K, V>::unsafeGen(std::move(m), h, k, pol, 0);
}

// ---------------------------------------------------------------------------------------------
// Building, mapping, traversal

// fromList xs: values evaluated; the later of two equal keys wins.
template <class R>
auto fromList(R&& xs) {
    using E = std::remove_cvref_t<decltype(*std::begin(xs))>;
    using K = std::remove_cvref_t<std::tuple_element_t<0, E>>;
    using V = std::remove_cvref_t<std::tuple_element_t<1, E>>;
    if constexpr (detail::evaluatesToItself<V>) {
        return Internal::fromList(xs);
    } else {
        return Internal::detail::buildInPlace<K, V>(xs, detail::InsertEvaluatedKeepingLater<K, V>{});
    }
}
// fromListWithKey f xs: a key met again gets f(k, later, stored), evaluated.
template <class R, class F>
auto fromListWithKey(F&& f, R&& xs) {
    using E = std::remove_cvref_t<decltype(*std::begin(xs))>;
    using K = std::remove_cvref_t<std::tuple_element_t<0, E>>;
    using V = std::remove_cvref_t<std::tuple_element_t<1, E>>;
    return Internal::detail::buildInPlace<K, V>(xs, detail::InsertEvaluatedCombining<K, V, std::remove_reference_t<F>>{f});
}
// fromListWith f xs: a key met again gets f(later, stored), evaluated.
template <class R, class F>
auto fromListWith(F&& f, R&& xs) {
    Internal::detail::IgnoringKey<std::remove_reference_t<F>> rule{f};
    return Strict::fromListWithKey(rule, xs);
}
// mapWithKey f m, map f m: each new value evaluated.
template <class K, class V, class F, class W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>>
HashMap<K, W> mapWithKey(F&& f, const HashMap<K, V>& m) {
    return Internal::mapWithKey([&f](const K& k, const V& v) -> W { return detail::evaluated<W>(f(k, v)); }, m);
}
template <class K, class V, class F, class W = std::decay_t<std::invoke_result_t<F&, const V&>>>
HashMap<K, W> map(F&& f, const HashMap<K, V>& m) {
    return Strict::mapWithKey([&f](const K&, const V& v) -> W { return f(v); }, m);
}
// mapMaybeWithKey f m, mapMaybe f m: the payloads kept evaluated.
template <class K, class V, class F,
          class W = typename std::decay_t<std::invoke_result_t<F&, const K&, const V&>>::value_type>
HashMap<K, W> mapMaybeWithKey(F&& f, const HashMap<K, V>& m) {
    return Internal::mapMaybeWithKey(
        [&f](const K& k, const V& v) -> std::optional<W> { return detail::payloadEvaluated<W>(f(k, v)); }, m);
}
template <class K, class V, class F, class W = typename std::decay_t<std::invoke_result_t<F&, const V&>>::value_type>
HashMap<K, W> mapMaybe(F&& f, const HashMap<K, V>& m) {
    return Strict::mapMaybeWithKey([&f](const K&, const V& v) -> std::optional<W> { return f(v); }, m);
}
// traverseWithKey f m in an applicative G: effects in traversal order, each produced value
// evaluated as it is stored; f meets a key only when G comes to it, as in the lazy map's.
template <class G, class K, class V, class F>
auto traverseWithKey(F&& f, const HashMap<K, V>& m) {
    return Internal::traverseWithKey<G>(
        [f = std::decay_t<F>(std::forward<F>(f))](const K& k, const V& v) mutable {
            auto act = f(k, v);
            using W = typename A::detail::AppArg<G, decltype(act)>::type;
            return qz::FunctorInstance<G>::fmap(&detail::evaluated<W>, std::move(act));
        },
        m);
}

// ---------------------------------------------------------------------------------------------
// Combining

// unionWithKey f m1 m2, unionWith f m1 m2: each combined value computed during the union and
// stored evaluated; a leaf's pair appended to the other map's bucket is evaluated too.
template <class K, class V, class F>
HashMap<K, V> unionWithKey(F&& f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    if constexpr (detail::evaluatesToItself<V>) {
        return Internal::unionWithKey(std::forward<F>(f), m1, m2);
    } else {
        detail::StrictCombineWith<K, V, std::remove_reference_t<F>> rule{f};
        return Internal::detail::UnionOps<K, V>::go(rule, 0, m1.node(), m2.node());
    }
}
template <class K, class V, class F>
HashMap<K, V> unionWith(F&& f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    if constexpr (detail::evaluatesToItself<V>) return Internal::unionWith(std::forward<F>(f), m1, m2);
    else return Strict::unionWithKey([&f](const K&, const V& x, const V& y) -> V { return f(x, y); }, m1, m2);
}
// differenceWithKey f m1 m2, differenceWith f m1 m2: a kept payload evaluated before the
// identity test and before it is stored.
template <class K, class V, class W, class F>
HashMap<K, V> differenceWithKey(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    detail::StrictDecide<std::remove_reference_t<F>> pol{f};
    return Internal::detail::differenceBy(pol, m1, m2);
}
template <class K, class V, class W, class F>
HashMap<K, V> differenceWith(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    return Strict::differenceWithKey([&f](const K&, const V& u, const W& w) -> std::optional<V> { return f(u, w); },
                                     m1, m2);
}
// intersectionWithKey f m1 m2, intersectionWith f m1 m2: f's result evaluated as each pair is
// built.
template <class K, class V, class W, class F, class R = std::decay_t<std::invoke_result_t<F&, const K&, const V&, const W&>>>
HashMap<K, R> intersectionWithKey(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    detail::StrictCombineAt<std::remove_reference_t<F>> pol{f};
    return Internal::detail::intersectionBy<K, V, W, R>(pol, m1, m2);
}
template <class K, class V, class W, class F, class R = std::decay_t<std::invoke_result_t<F&, const V&, const W&>>>
HashMap<K, R> intersectionWith(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    return Strict::intersectionWithKey([&f](const K&, const V& x, const W& y) -> R { return f(x, y); }, m1, m2);
}

} // namespace qz::Data::HashMap::Internal::Strict
