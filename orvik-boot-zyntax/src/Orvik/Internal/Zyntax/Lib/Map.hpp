#pragma once
// A minimal persistent ordered map: a size-balanced search tree (delta 3, ratio 2) with insertion
// and lookup, all the printer's renumbering needs. Insertion returns a new map sharing every
// untouched subtree with the old one.
#include "qz/Exception.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <memory>
#include <optional>
#include <utility>

namespace qz::Orvik::Internal::Zyntax::Lib::Map {

template <class K, class V>
class Map;

// The two constructors of a map: a map is either empty (Tip) or a node (Bin) holding its size,
// its key and value and its two subtrees. Either converts to the map it names.
template <class K, class V>
struct Tip {};

template <class K, class V>
struct Bin {
    Int size;
    K key;
    V value;
    Map<K, V> left;
    Map<K, V> right;
};

template <class K, class V>
class Map {
public:
    Map() = default; // Tip
    Map(Tip<K, V>) noexcept {} // NOLINT(google-explicit-constructor): a constructor of maps
    Map(Bin<K, V> b) : n_(std::make_shared<Bin<K, V>>(std::move(b))) {} // NOLINT(google-explicit-constructor)
    static Map bin(Int size, K k, V v, Map l, Map r) {
        return Map(Bin<K, V>{size, std::move(k), std::move(v), std::move(l), std::move(r)});
    }
    bool isTip() const noexcept { return n_ == nullptr; }
    // Whether this handle is the node's only owner: then an insertion that consumes the map may
    // update the node in place, as nobody else can see it.
    bool unique() const noexcept { return n_ && n_.use_count() == 1; }
    Bin<K, V>& ownedNode() noexcept { return const_cast<Bin<K, V>&>(*n_); }
    Int size() const noexcept { return n_ ? n_->size : 0; }
    // The node of a Bin; undefined on Tip.
    const Bin<K, V>& node() const noexcept { return *n_; }

private:
    std::shared_ptr<const Bin<K, V>> n_;
};

template <class K, class V>
Map<K, V> empty() {
    return {};
}

namespace detail {
inline constexpr Int delta = 3;
inline constexpr Int ratio = 2;
} // namespace detail

template <class K, class V>
Map<K, V> singleton(K k, V v) {
    return Map<K, V>::bin(1, std::move(k), std::move(v), {}, {});
}

// A node from a key, a value and two subtrees balanced before the left one grew by one key (or
// the right one shrank by one).
template <class K, class V>
Map<K, V> balanceL(K k, V x, Map<K, V> l, Map<K, V> r) {
    using M = Map<K, V>;
    if (r.isTip()) {
        if (l.isTip()) return M::bin(1, std::move(k), std::move(x), {}, {});
        const Bin<K, V>& L = l.node();
        if (L.left.isTip() && L.right.isTip()) return M::bin(2, std::move(k), std::move(x), l, {});
        if (L.left.isTip()) {
            const Bin<K, V>& LR = L.right.node();
            return M::bin(3, LR.key, LR.value, singleton(L.key, L.value), singleton(std::move(k), std::move(x)));
        }
        if (L.right.isTip()) return M::bin(3, L.key, L.value, L.left, singleton(std::move(k), std::move(x)));
        const Bin<K, V>& LR = L.right.node();
        if (L.right.size() < detail::ratio * L.left.size())
            return M::bin(1 + L.size, L.key, L.value, L.left,
                          M::bin(1 + L.right.size(), std::move(k), std::move(x), L.right, {}));
        return M::bin(1 + L.size, LR.key, LR.value,
                      M::bin(1 + L.left.size() + LR.left.size(), L.key, L.value, L.left, LR.left),
                      M::bin(1 + LR.right.size(), std::move(k), std::move(x), LR.right, {}));
    }
    if (l.isTip()) return M::bin(1 + r.size(), std::move(k), std::move(x), {}, r);
    if (l.size() > detail::delta * r.size()) {
        const Bin<K, V>& L = l.node();
        if (L.left.isTip() || L.right.isTip()) throw ErrorCall("Failure in Data.Map.balanceL");
        const Bin<K, V>& LR = L.right.node();
        if (L.right.size() < detail::ratio * L.left.size())
            return M::bin(1 + l.size() + r.size(), L.key, L.value, L.left,
                          M::bin(1 + r.size() + L.right.size(), std::move(k), std::move(x), L.right, r));
        return M::bin(1 + l.size() + r.size(), LR.key, LR.value,
                      M::bin(1 + L.left.size() + LR.left.size(), L.key, L.value, L.left, LR.left),
                      M::bin(1 + r.size() + LR.right.size(), std::move(k), std::move(x), LR.right, r));
    }
    Int s = 1 + l.size() + r.size();
    return M::bin(s, std::move(k), std::move(x), std::move(l), std::move(r));
}

// The mirror image: the right subtree may have grown by one key (or the left one shrunk).
template <class K, class V>
Map<K, V> balanceR(K k, V x, Map<K, V> l, Map<K, V> r) {
    using M = Map<K, V>;
    if (l.isTip()) {
        if (r.isTip()) return M::bin(1, std::move(k), std::move(x), {}, {});
        const Bin<K, V>& R = r.node();
        if (R.left.isTip() && R.right.isTip()) return M::bin(2, std::move(k), std::move(x), {}, r);
        if (R.right.isTip()) {
            const Bin<K, V>& RL = R.left.node();
            return M::bin(3, RL.key, RL.value, singleton(std::move(k), std::move(x)), singleton(R.key, R.value));
        }
        if (R.left.isTip()) return M::bin(3, R.key, R.value, singleton(std::move(k), std::move(x)), R.right);
        const Bin<K, V>& RL = R.left.node();
        if (R.left.size() < detail::ratio * R.right.size())
            return M::bin(1 + R.size, R.key, R.value, M::bin(1 + R.left.size(), std::move(k), std::move(x), {}, R.left),
                          R.right);
        return M::bin(1 + R.size, RL.key, RL.value, M::bin(1 + RL.left.size(), std::move(k), std::move(x), {}, RL.left),
                      M::bin(1 + R.right.size() + RL.right.size(), R.key, R.value, RL.right, R.right));
    }
    if (r.isTip()) return M::bin(1 + l.size(), std::move(k), std::move(x), l, {});
    if (r.size() > detail::delta * l.size()) {
        const Bin<K, V>& R = r.node();
        if (R.left.isTip() || R.right.isTip()) throw ErrorCall("Failure in Data.Map.balanceR");
        const Bin<K, V>& RL = R.left.node();
        if (R.left.size() < detail::ratio * R.right.size())
            return M::bin(1 + l.size() + r.size(), R.key, R.value,
                          M::bin(1 + l.size() + R.left.size(), std::move(k), std::move(x), l, R.left), R.right);
        return M::bin(1 + l.size() + r.size(), RL.key, RL.value,
                      M::bin(1 + l.size() + RL.left.size(), std::move(k), std::move(x), l, RL.left),
                      M::bin(1 + R.right.size() + RL.right.size(), R.key, R.value, RL.right, R.right));
    }
    Int s = 1 + l.size() + r.size();
    return M::bin(s, std::move(k), std::move(x), std::move(l), std::move(r));
}

// cmp(a, b) orders keys (std::strong_ordering or std::weak_ordering); the given key is its
// first operand.
template <class K, class V, class Cmp = std::compare_three_way>
Map<K, V> insert(K k, V v, const Map<K, V>& m, Cmp cmp = {}) {
    if (m.isTip()) return singleton(std::move(k), std::move(v));
    const Bin<K, V>& n = m.node();
    auto c = cmp(k, n.key);
    if (c < 0) return balanceL(n.key, n.value, insert(std::move(k), std::move(v), n.left, cmp), n.right);
    if (c > 0) return balanceR(n.key, n.value, n.left, insert(std::move(k), std::move(v), n.right, cmp));
    return Map<K, V>::bin(n.size, std::move(k), std::move(v), n.left, n.right);
}

namespace detail {
// The key and value move into the map once, where they are stored; the walk down only reads them.
template <class K, class V, class Cmp>
Map<K, V> insertOwned(K& k, V& v, Map<K, V>&& m, Cmp& cmp) {
    if (!m.unique()) return insert(std::move(k), std::move(v), static_cast<const Map<K, V>&>(m), cmp);
    Bin<K, V>& n = m.ownedNode();
    auto c = cmp(k, n.key);
    if (c < 0) {
        Map<K, V> l = insertOwned(k, v, std::move(n.left), cmp);
        Int ls = l.size(), rs = n.right.size();
        if (n.right.isTip() ? ls <= 1 : ls <= delta * rs) {
            n.left = std::move(l);
            n.size = 1 + ls + rs;
            return std::move(m);
        }
        return balanceL(std::move(n.key), std::move(n.value), std::move(l), std::move(n.right));
    }
    if (c > 0) {
        Map<K, V> r = insertOwned(k, v, std::move(n.right), cmp);
        Int ls = n.left.size(), rs = r.size();
        if (n.left.isTip() ? rs <= 1 : rs <= delta * ls) {
            n.right = std::move(r);
            n.size = 1 + ls + rs;
            return std::move(m);
        }
        return balanceR(std::move(n.key), std::move(n.value), std::move(n.left), std::move(r));
    }
    n.key = std::move(k);
    n.value = std::move(v);
    return std::move(m);
}
} // namespace detail

// The same insertion consuming the map: nodes that only this map owns are updated in place
// where no rotation is needed, so a map threaded through a computation allocates one node per
// new key. The result is the map insert(k, v, m) would give.
template <class K, class V, class Cmp = std::compare_three_way>
Map<K, V> insert(K k, V v, Map<K, V>&& m, Cmp cmp = {}) {
    return detail::insertOwned(k, v, std::move(m), cmp);
}

template <class K, class V, class Cmp = std::compare_three_way>
std::optional<V> lookup(const K& k, const Map<K, V>& m, Cmp cmp = {}) {
    const Map<K, V>* t = &m;
    while (!t->isTip()) {
        const Bin<K, V>& n = t->node();
        auto c = cmp(k, n.key);
        if (c < 0)
            t = &n.left;
        else if (c > 0)
            t = &n.right;
        else
            return n.value;
    }
    return std::nullopt;
}

} // namespace qz::Orvik::Internal::Zyntax::Lib::Map
