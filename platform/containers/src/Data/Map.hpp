#pragma once
// Ordered maps: immutable and persistent, the pairs kept in one sorted array behind a shared
// pointer. Lookups are binary searches; building from a list sorts once; `insert` copies the
// array (linear), which suits maps that are built once and then read.
#include "Data/Functor/Classes.hpp"
#include "Data/Typeable.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Map {

template <class K, class V>
class Map {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = const value_type*;

    Map() noexcept = default; // the empty map

    // From pairs already in strictly ascending key order (not checked).
    static Map fromSortedUnique(std::vector<value_type> xs) {
        Map m;
        if (!xs.empty()) m.p_ = std::make_shared<const std::vector<value_type>>(std::move(xs));
        return m;
    }

    Int size() const noexcept { return p_ ? static_cast<Int>(p_->size()) : 0; }
    bool null() const noexcept { return size() == 0; }
    // The pairs in ascending key order.
    const_iterator begin() const noexcept { return p_ ? p_->data() : nullptr; }
    const_iterator end() const noexcept { return p_ ? p_->data() + p_->size() : nullptr; }

    // The pair with key k, or null.
    const value_type* find(const K& k) const {
        auto it = std::lower_bound(begin(), end(), k, [](const value_type& e, const K& key) { return e.first < key; });
        return it != end() && !(k < it->first) ? it : nullptr;
    }

    friend bool operator==(const Map& a, const Map& b) {
        return a.p_ == b.p_ || std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    // Lexicographic over the ascending pair lists.
    friend auto operator<=>(const Map& a, const Map& b) {
        return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::shared_ptr<const std::vector<value_type>> p_;
};

namespace detail {
// Sorts stably by key and keeps, of each run of equal keys, the last pair.
template <class K, class V>
std::vector<std::pair<K, V>> sortKeepLast(std::vector<std::pair<K, V>> xs, bool sorted) {
    if (!sorted)
        std::stable_sort(xs.begin(), xs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<K, V>> out;
    out.reserve(xs.size());
    for (auto& x : xs) {
        if (!out.empty() && !(out.back().first < x.first)) out.back() = std::move(x);
        else out.push_back(std::move(x));
    }
    return out;
}
} // namespace detail

template <class K, class V>
Map<K, V> empty() {
    return Map<K, V>();
}
template <class K, class V>
Map<K, V> singleton(K k, V v) {
    std::vector<std::pair<K, V>> xs;
    xs.emplace_back(std::move(k), std::move(v));
    return Map<K, V>::fromSortedUnique(std::move(xs));
}
// fromList: for a key given more than once, the last value is kept.
template <class K, class V>
Map<K, V> fromList(std::vector<std::pair<K, V>> xs) {
    return Map<K, V>::fromSortedUnique(detail::sortKeepLast(std::move(xs), false));
}
// fromAscList: keys in ascending order (not checked); equal neighbours keep the last value.
template <class K, class V>
Map<K, V> fromAscList(std::vector<std::pair<K, V>> xs) {
    return Map<K, V>::fromSortedUnique(detail::sortKeepLast(std::move(xs), true));
}
// fromDistinctAscList: keys strictly ascending (not checked).
template <class K, class V>
Map<K, V> fromDistinctAscList(std::vector<std::pair<K, V>> xs) {
    return Map<K, V>::fromSortedUnique(std::move(xs));
}

template <class K, class V>
std::vector<std::pair<K, V>> toAscList(const Map<K, V>& m) {
    return std::vector<std::pair<K, V>>(m.begin(), m.end());
}
template <class K, class V>
std::vector<std::pair<K, V>> toList(const Map<K, V>& m) {
    return toAscList(m);
}
template <class K, class V>
std::vector<K> keys(const Map<K, V>& m) {
    std::vector<K> ks;
    ks.reserve(static_cast<std::size_t>(m.size()));
    for (const auto& e : m) ks.push_back(e.first);
    return ks;
}
template <class K, class V>
std::vector<V> elems(const Map<K, V>& m) {
    std::vector<V> vs;
    vs.reserve(static_cast<std::size_t>(m.size()));
    for (const auto& e : m) vs.push_back(e.second);
    return vs;
}

template <class K, class V>
Int size(const Map<K, V>& m) noexcept {
    return m.size();
}
template <class K, class V>
bool null(const Map<K, V>& m) noexcept {
    return m.null();
}
template <class K, class V>
std::optional<V> lookup(const std::type_identity_t<K>& k, const Map<K, V>& m) {
    if (const auto* e = m.find(k)) return e->second;
    return std::nullopt;
}
template <class K, class V>
bool member(const std::type_identity_t<K>& k, const Map<K, V>& m) {
    return m.find(k) != nullptr;
}
// insert k v m: the pair added, or its value replaced when k is present.
template <class K, class V>
Map<K, V> insert(std::type_identity_t<K> k, std::type_identity_t<V> v, const Map<K, V>& m) {
    std::vector<std::pair<K, V>> xs;
    xs.reserve(static_cast<std::size_t>(m.size()) + 1);
    auto it = std::lower_bound(m.begin(), m.end(), k, [](const auto& e, const K& key) { return e.first < key; });
    xs.insert(xs.end(), m.begin(), it);
    bool present = it != m.end() && !(k < it->first);
    xs.emplace_back(std::move(k), std::move(v));
    xs.insert(xs.end(), present ? it + 1 : it, m.end());
    return Map<K, V>::fromSortedUnique(std::move(xs));
}

// Folds in ascending key order: foldrWithKey f z = f k1 v1 (f k2 v2 (... z)).
template <class F, class B, class K, class V>
B foldrWithKey(F f, B z, const Map<K, V>& m) {
    for (auto it = m.end(); it != m.begin();) {
        --it;
        z = f(it->first, it->second, std::move(z));
    }
    return z;
}
template <class F, class B, class K, class V>
B foldlWithKey(F f, B z, const Map<K, V>& m) {
    for (const auto& e : m) z = f(std::move(z), e.first, e.second);
    return z;
}
template <class F, class B, class K, class V>
B foldr(F f, B z, const Map<K, V>& m) {
    for (auto it = m.end(); it != m.begin();) {
        --it;
        z = f(it->second, std::move(z));
    }
    return z;
}
template <class F, class B, class K, class V>
B foldl(F f, B z, const Map<K, V>& m) {
    for (const auto& e : m) z = f(std::move(z), e.second);
    return z;
}

struct MapF {
    template <class K, class V>
    using apply2 = Map<K, V>;
};

} // namespace qz::Data::Map

template <class K, class V>
struct qz::TagOfTrait<qz::Data::Map::Map<K, V>> {
    using type = qz::Partial<qz::Data::Map::MapF, K>;
};
template <class K, class V>
struct qz::Tag2OfTrait<qz::Data::Map::Map<K, V>> {
    using type = qz::Data::Map::MapF;
};

// "fromList [(1,'a'),(2,'b')]", parenthesised above precedence 10.
template <qz::Show K, qz::Show V>
struct qz::ShowInstance<qz::Data::Map::Map<K, V>> : qz::ShowDefaults<qz::Data::Map::Map<K, V>> {
    static void showsPrec(Int d, const qz::Data::Map::Map<K, V>& m, String& out) {
        if (d > 10) out.push_back(U'(');
        out.append(U"fromList ");
        qz::showListWith([](const auto& e, String& o) { qz::showsPrec(0, e, o); }, m, out);
        if (d > 10) out.push_back(U')');
    }
};

// ---- deletion, defaults, mapping, left-biased union, traversal of the values ----

namespace qz {
template <class F>
struct FunctorInstance;
template <class F>
struct ApplicativeInstance;
} // namespace qz

namespace qz::Data::Map {

namespace detail {
// The result type of an action: the first argument of its template.
template <class T>
struct ActionResult;
template <template <class...> class C, class W, class... R>
struct ActionResult<C<W, R...>> {
    using type = W;
};
} // namespace detail

// delete k m: m without the key k (m itself when k is absent).
template <class K, class V>
Map<K, V> delete_(const std::type_identity_t<K>& k, const Map<K, V>& m) {
    const auto* e = m.find(k);
    if (!e) return m;
    std::vector<std::pair<K, V>> xs;
    xs.reserve(static_cast<std::size_t>(m.size()) - 1);
    xs.insert(xs.end(), m.begin(), e);
    xs.insert(xs.end(), e + 1, m.end());
    return Map<K, V>::fromSortedUnique(std::move(xs));
}
// findWithDefault d k m: the value at k, or d when k is absent.
template <class K, class V>
V findWithDefault(std::type_identity_t<V> d, const std::type_identity_t<K>& k, const Map<K, V>& m) {
    if (const auto* e = m.find(k)) return e->second;
    return d;
}
// map f m: every value replaced by f of it, in ascending key order; the keys stay.
template <class F, class K, class V>
auto map(F f, const Map<K, V>& m) -> Map<K, std::decay_t<std::invoke_result_t<F&, const V&>>> {
    using W = std::decay_t<std::invoke_result_t<F&, const V&>>;
    std::vector<std::pair<K, W>> xs;
    xs.reserve(static_cast<std::size_t>(m.size()));
    for (const auto& e : m) xs.emplace_back(e.first, f(e.second));
    return Map<K, W>::fromSortedUnique(std::move(xs));
}
// union a b: the keys of both; a key of both keeps a's value (left-biased). One merge pass.
template <class K, class V>
Map<K, V> union_(const Map<K, V>& a, const Map<K, V>& b) {
    if (b.null()) return a;
    if (a.null()) return b;
    std::vector<std::pair<K, V>> xs;
    xs.reserve(static_cast<std::size_t>(a.size() + b.size()));
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (i->first < j->first) xs.push_back(*i++);
        else if (j->first < i->first) xs.push_back(*j++);
        else {
            xs.push_back(*i++);
            ++j;
        }
    }
    xs.insert(xs.end(), i, a.end());
    xs.insert(xs.end(), j, b.end());
    return Map<K, V>::fromSortedUnique(std::move(xs));
}
// traverseValues<G>(f, m): the actions f gives for the values, run in ascending key order
// (G an applicative tag), yielding the map of their results under the same keys.
template <class G, class F, class K, class V>
auto traverseValues(F f, const Map<K, V>& m) {
    using W = typename detail::ActionResult<std::decay_t<std::invoke_result_t<F&, const V&>>>::type;
    using MW = std::decay_t<std::invoke_result_t<F&, const V&>>;
    std::vector<MW> acts;
    for (const auto& e : m) acts.push_back(f(e.second));
    return qz::detail::joinActions<G, W>(std::move(acts), [m](std::vector<W> ws) {
        std::vector<std::pair<K, W>> xs;
        xs.reserve(ws.size());
        std::size_t i = 0;
        for (const auto& e : m) xs.emplace_back(e.first, std::move(ws[i++]));
        return Map<K, W>::fromSortedUnique(std::move(xs));
    });
}

} // namespace qz::Data::Map

// The run-time type representation: package "containers", module "Data.Map"; the tag stands
// for the bare constructor.
namespace qz::Data::Map::detail {
inline const Typeable::TyCon& mapTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"containers", U"Data.Map", U"Map", 0, Typeable::typeArrowsKindRep(2));
    return c;
}
} // namespace qz::Data::Map::detail
template <qz::Data::Typeable::Typeable K, qz::Data::Typeable::Typeable V>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Map::Map<K, V>> {
    static SomeTypeRep typeRep() { return applyTyCon<K, V>(qz::Data::Map::detail::mapTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Map::MapF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Map::detail::mapTyCon(), {}); }
};

// The lifted equality: the sizes, then the pairs in ascending key order, each key before its
// value; over one key type the keys go through their own ==.
template <>
struct qz::Data::Functor::Classes::Eq2Instance<qz::Data::Map::MapF> {
    template <class E1, class E2, class K1, class V1, class K2, class V2>
    static bool liftEq2(E1& eqk, E2& eqv, const qz::Data::Map::Map<K1, V1>& x,
                        const qz::Data::Map::Map<K2, V2>& y) {
        if (x.size() != y.size()) return false;
        auto j = y.begin();
        for (auto i = x.begin(); i != x.end(); ++i, ++j)
            if (!eqk(i->first, j->first) || !eqv(i->second, j->second)) return false;
        return true;
    }
};
template <std::equality_comparable K>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Partial<qz::Data::Map::MapF, K>> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::Map::Map<K, A>& x,
                       const qz::Data::Map::Map<K, B>& y) {
        auto eqk = [](const K& a, const K& b) { return a == b; };
        return Eq2Instance<qz::Data::Map::MapF>::liftEq2(eqk, eq, x, y);
    }
};

// The generic maps, folds and traversals: wherever the container can be named, so can its
// tables.
#include "Data/Map/Foldable.hpp"
