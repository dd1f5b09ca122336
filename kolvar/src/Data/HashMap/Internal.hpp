#pragma once
// Persistent hash maps: hash array mapped tries keyed on the `hash` method of the key type.
//
// A map is a handle to an immutable, refcounted trie node (nullptr stands for the one shared
// Empty map). The key's 64-bit hash is consumed 5 bits per level, least significant first:
//   BitmapIndexed  a bitmap of occupied slices and 1..31 children in ascending slice order
//   Leaf           one key/value pair with the key's full hash
//   Full           32 children, child i for slice i
//   Collision      two or more pairs whose keys share one full hash, in insertion order
// The shape of a trie depends only on the set of hashes of its keys; only the order inside a
// Collision depends on history. Every walk visits pairs in "traversal order": children in array
// order, collision pairs in array order.
//
// Persistence: an update builds new nodes along the path from the root to the changed node and
// shares every other subtree with its argument; when nothing changes it returns the argument
// itself (the same node), decided by object identity (ptrEq), never by ==.
//
// Child arrays of branches are stored inline in the node; the pairs of a Collision live in an
// Array (Data/HashMap/Internal/Array.hpp). Nodes are written in place only while their refcount
// shows that nothing else can reach them (unsafeInsert, the list constructions).
//
// Keys are compared only after their full hashes are equal, always as (searched key) == (stored
// key). Values are stored as given: C++ computes them when they are built; wrap them in
#include "Data/HashMap/Internal/Map.hpp"
#include "qz/Deferral.hpp"
#include "qz/List.hpp"

namespace qz::Data::HashMap::Internal {

// By name, so that the namespace qz::Data::CallStack, where declared, does not hide qz::CallStack.
using qz::CallStack;

// ---------------------------------------------------------------------------------------------
// Small builders and tests on nodes

// isLeafOrCollision t
template <class K, class V>
bool isLeafOrCollision(const HashMap<K, V>& t) noexcept {
    return detail::Ops<K, V>::isLeafOrCollision(t.node());
}
// bitmapIndexedOrFull b ary: Full when the bitmap is fullBitmap, else BitmapIndexed.
template <class K, class V>
HashMap<K, V> bitmapIndexedOrFull(Bitmap b, const A::Array<HashMap<K, V>>& ary) {
    return b == fullBitmap ? HashMap<K, V>::Full(ary) : HashMap<K, V>::BitmapIndexed(b, ary);
}
// collision h p1 p2: a Collision holding p1 then p2.
template <class K, class V>
HashMap<K, V> collision(Hash h, L<K, V> p1, L<K, V> p2) {
    return HashMap<K, V>::Collision(h, A::pair(std::move(p1), std::move(p2)));
}
// two s h1 k1 v1 h2 t2: the smallest subtree at shift s holding a new Leaf of k1 and v1 next to
// t2 (a Leaf or Collision whose hash h2 differs from h1). t2 itself becomes a child.
template <class K, class V>
HashMap<K, V> two(Int s, Hash h1, K k1, V v1, Hash h2, HashMap<K, V> t2) {
    using O = detail::Ops<K, V>;
    return O::join(s, h1, O::leaf(h1, std::move(k1), std::move(v1)), h2, std::move(t2));
}
// indexOf k ary: the first position whose key equals k (k on the left of ==).
template <class K, class V>
std::optional<Int> indexOf(const K& k, const A::Array<L<K, V>>& ary) {
    for (Int i = 0, n = ary.size(); i < n; ++i)
        if (k == ary[i].key) return i;
    return std::nullopt;
}

// leavesAndCollisions m tail: the map's Leaf and Collision nodes in traversal order, produced
// one at a time, in front of tail.
template <class K, class V>
qz::List<HashMap<K, V>> leavesAndCollisions(const HashMap<K, V>& m, qz::List<HashMap<K, V>> tail);
namespace detail {
template <class K, class V>
qz::List<HashMap<K, V>> leavesOfChildren(HashMap<K, V> branch, Int i, qz::List<HashMap<K, V>> tail) {
    if (i >= branch.childCount()) return tail;
    return qz::List<HashMap<K, V>>::defer([branch, i, tail]() {
        HashMap<K, V> c = branch.child(i);
        return Internal::leavesAndCollisions(c, leavesOfChildren(branch, i + 1, tail));
    });
}
} // namespace detail
template <class K, class V>
qz::List<HashMap<K, V>> leavesAndCollisions(const HashMap<K, V>& m, qz::List<HashMap<K, V>> tail) {
    switch (m.tag()) {
    case Tag::Empty: return tail;
    case Tag::Leaf:
    case Tag::Collision: return qz::List<HashMap<K, V>>::cons(m, std::move(tail));
    default: return detail::leavesOfChildren(m, 0, std::move(tail));
    }
}

// equalKeys m1 m2: the same shape and the same keys; values are ignored.
template <class K, class V1, class V2>
bool equalKeys(const HashMap<K, V1>& m1, const HashMap<K, V2>& m2);

// equalKeys1 eq m1 m2: the same keys under eq, leaf by leaf in traversal order.
template <class Eq, class K1, class V1, class K2, class V2>
bool equalKeys1(Eq&& eq, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    using O1 = detail::Ops<K1, V1>;
    using O2 = detail::Ops<K2, V2>;
    detail::NodeWalker w1(m1.node()), w2(m2.node());
    for (;;) {
        const detail::Node* a = w1.next();
        const detail::Node* b = w2.next();
        if (!a || !b) return !a && !b;
        if (a->tag == Tag::Leaf && b->tag == Tag::Leaf) {
            if (O1::asLeaf(a)->hash != O2::asLeaf(b)->hash) return false;
            if (!eq(O1::asLeaf(a)->pair.key, O2::asLeaf(b)->pair.key)) return false;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Collision) {
            const auto* x = O1::asColl(a);
            const auto* y = O2::asColl(b);
            if (x->hash != y->hash || x->pairs.size() != y->pairs.size()) return false;
            if (!List::isPermutationBy([&eq](const L<K1, V1>& p, const L<K2, V2>& q) { return eq(p.key, q.key); },
                                       A::toList(x->pairs), A::toList(y->pairs)))
                return false;
        } else {
            return false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Construction and lookup

template <class K, class V>
HashMap<K, V> empty() noexcept {
    return HashMap<K, V>();
}

// singleton k v: a Leaf.
template <Key K, class V>
HashMap<K, V> singleton(K k, V v) {
    Hash h = Internal::hash(k);
    return HashMap<K, V>::Leaf(h, L<K, V>{std::move(k), std::move(v)});
}

// lookup# k m: the stored value, or null.
template <Key K, class V>
[[gnu::always_inline]] inline const V* lookup_u(const K& k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    auto f = detail::Ops<K, V>::find(m.node(), h, k);
    return f.pair ? &f.pair->value : nullptr;
}
template <Key K, class V>
std::optional<V> lookup(const K& k, const HashMap<K, V>& m) {
    if (const V* v = lookup_u(k, m)) return *v;
    return std::nullopt;
}
// m !? k
template <Key K, class V>
std::optional<V> indexMaybe(const HashMap<K, V>& m, const K& k) {
    return lookup(k, m);
}
template <Key K, class V>
bool member(const K& k, const HashMap<K, V>& m) {
    return lookup_u(k, m) != nullptr;
}
template <Key K, class V>
V findWithDefault(V def, const K& k, const HashMap<K, V>& m) {
    if (const V* v = lookup_u(k, m)) return *v;
    return def;
}
template <Key K, class V>
V lookupDefault(V def, const K& k, const HashMap<K, V>& m) {
    return findWithDefault(std::move(def), k, m);
}

namespace detail {
[[noreturn]] void keyNotFound(const CallStack& caller);
}
// m ! k: the value; raises "Data.HashMap.Internal.(!): key not found" with the caller's call
// stack (the raising site pushed on top) when the key is absent.
template <Key K, class V>
const V& index(const HashMap<K, V>& m, const K& k, CallStack cs = CallStack::at("!")) {
    if (const V* v = lookup_u(k, m)) return *v;
    detail::keyNotFound(cs);
}
template <class K, class V>
const V& HashMap<K, V>::operator[](KeyAt k) const
    requires Key<K>
{
    return Internal::index(*this, k.key, CallStack::at("!", k.where));
}

// lookup' h k m: with the hash supplied.
template <class K, class V>
std::optional<V> lookup_(Hash h, const K& k, const HashMap<K, V>& m) {
    auto f = detail::Ops<K, V>::find(m.node(), h, k);
    if (f.pair) return f.pair->value;
    return std::nullopt;
}
// lookupRecordCollision# h k m: the value and the pair's place in its Collision (-1: a Leaf).
template <class K, class V>
LookupRecord<V> lookupRecordCollision_u(Hash h, const K& k, const HashMap<K, V>& m) {
    auto f = detail::Ops<K, V>::find(m.node(), h, k);
    if (!f.pair) return {};
    return {&f.pair->value, f.position};
}
template <class K, class V>
LookupRes<V> lookupRecordCollision(Hash h, const K& k, const HashMap<K, V>& m) {
    auto r = lookupRecordCollision_u(h, k, m);
    if (!r.value) return Absent{};
    return Present<V>{*r.value, r.position};
}
template <class V>
std::optional<V> lookupResToMaybe(const LookupRes<V>& r) {
    if (const auto* p = std::get_if<Present<V>>(&r)) return p->value;
    return std::nullopt;
}
// lookupKeyInSubtree# s h k t: the key as stored, searching below a node at shift s.
template <class K, class V>
const K* lookupKeyInSubtree(Int s, Hash h, const K& k, const HashMap<K, V>& t) {
    auto f = detail::Ops<K, V>::find(t.node(), h, k, s);
    return f.pair ? &f.pair->key : nullptr;
}
// lookupKey k m: the key as stored in the map.
template <Key K, class V>
std::optional<K> lookupKey(const K& k, const HashMap<K, V>& m) {
    if (const K* s = lookupKeyInSubtree(0, Internal::hash(k), k, m)) return *s;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Insertion

// insert' h k v m: with the hash supplied.
template <class K, class V>
HashMap<K, V> insert_(Hash h, K k, V v, const HashMap<K, V>& m) {
    using O = detail::Ops<K, V>;
    typename O::KeepNew pol{v};
    return O::insertGen(m.node(), h, k, pol, 0);
}
// insert k v m: the map with k bound to v. When k sits in a Leaf with that very value, the
// map itself comes back.
template <Key K, class V>
HashMap<K, V> insert(K k, V v, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    return insert_(h, std::move(k), std::move(v), m);
}
// insertNewKey h k v m: k must be absent.
template <class K, class V>
HashMap<K, V> insertNewKey(Hash h, K k, V v, const HashMap<K, V>& m) {
    return detail::Ops<K, V>::insertNew(m.node(), h, k, v, 0);
}
// insertKeyExists p h k v m: k must be present at position p (as lookupRecordCollision said).
template <class K, class V>
HashMap<K, V> insertKeyExists(Int p, Hash h, K k, V v, const HashMap<K, V>& m) {
    return detail::Ops<K, V>::insertExists(m.node(), p, h, k, v);
}
// unsafeInsert k v m: insert, writing into the nodes of m that nothing else holds. m is
// consumed.
template <Key K, class V>
HashMap<K, V> unsafeInsert(K k, V v, HashMap<K, V>&& m) {
    using O = detail::Ops<K, V>;
    Hash h = Internal::hash(k);
    typename O::KeepNew pol{v};
    return O::unsafeGen(std::move(m), h, k, pol, 0);
}
// unsafeInsertWithKey f k v m: as unsafeInsert; a present key gets f(k, v, old).
template <Key K, class V, class F>
HashMap<K, V> unsafeInsertWithKey(F&& f, K k, V v, HashMap<K, V>&& m) {
    using O = detail::Ops<K, V>;
    Hash h = Internal::hash(k);
    typename O::template Combine<std::remove_reference_t<F>> pol{v, f};
    return O::unsafeGen(std::move(m), h, k, pol, 0);
}

// ---------------------------------------------------------------------------------------------
// Deletion

// deleteFromSubtree s h k t
template <class K, class V>
HashMap<K, V> deleteFromSubtree(Int s, Hash h, const K& k, const HashMap<K, V>& t) {
    return detail::Ops<K, V>::deleteGo(t.node(), h, k, s);
}
// delete' h k m
template <class K, class V>
HashMap<K, V> delete__(Hash h, const K& k, const HashMap<K, V>& m) {
    return deleteFromSubtree(0, h, k, m);
}
// delete k m: the map without k; the map itself when k is absent.
template <Key K, class V>
HashMap<K, V> delete_(const K& k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    return deleteFromSubtree(0, h, k, m);
}
// alterF_deleteFromSubtree hx ps k h shift: deletion of k from the Collision node given by its
// hash hx and pairs ps. A node rebuilt from hx and ps (the same array) when the hashes differ or
// k is not there; a Leaf of the other pair when two were left with one; else the shorter bucket.
template <class K, class V>
HashMap<K, V> alterF_deleteFromSubtree(Hash hx, const A::Array<L<K, V>>& ps, const K& k, Hash h, Int /*shift*/) {
    using M = HashMap<K, V>;
    if (h != hx) return M::Collision(hx, ps);
    std::optional<Int> i = indexOf(k, ps);
    if (!i) return M::Collision(hx, ps);
    if (ps.size() == 2) return M::Leaf(hx, ps[1 - *i]);
    return M::Collision(hx, A::delete_(ps, *i));
}
// deleteKeyExists p h k m: k must be present at position p.
template <class K, class V>
HashMap<K, V> deleteKeyExists(Int p, Hash h, const K& /*k*/, const HashMap<K, V>& m) {
    return detail::Ops<K, V>::deleteExists(m.node(), p, h);
}

// ---------------------------------------------------------------------------------------------
// Adjusting, updating, altering

// insertModifying x f k m: k bound to x when absent, else to f(old); a result that is the very
// same object as the old value leaves the map.
template <Key K, class V, class F>
HashMap<K, V> insertModifying(V x, F&& f, K k, const HashMap<K, V>& m) {
    using O = detail::Ops<K, V>;
    Hash h = Internal::hash(k);
    typename O::template Modify<std::remove_reference_t<F>, true> pol{x, f};
    return O::insertGen(m.node(), h, k, pol, 0);
}
// insertWith f k new m: new when k is absent, else f(new, old). Never returns m itself.
template <Key K, class V, class F>
HashMap<K, V> insertWith(F&& f, K k, V v, const HashMap<K, V>& m) {
    using O = detail::Ops<K, V>;
    Hash h = Internal::hash(k);
    auto g = [&f, &v](const V& old) { return f(v, old); };
    V x = v;
    typename O::template Modify<decltype(g), false> pol{x, g};
    return O::insertGen(m.node(), h, k, pol, 0);
}
// adjust# f k m: a present key's value replaced by f(old); the same object leaves the map.
template <Key K, class V, class F>
HashMap<K, V> adjust_u(F&& f, const K& k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    return detail::Ops<K, V>::template adjustGo<std::remove_reference_t<F>, true>(m.node(), h, k, f, 0);
}
// adjust f k m: a present key always gets a new path; an absent key leaves the map.
template <Key K, class V, class F>
HashMap<K, V> adjust(F&& f, const K& k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    return detail::Ops<K, V>::template adjustGo<std::remove_reference_t<F>, false>(m.node(), h, k, f, 0);
}
// alter f k m: f of the optional old value decides: nothing removes, a value binds.
template <Key K, class V, class F>
HashMap<K, V> alter(F&& f, K k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    auto r = lookupRecordCollision_u(h, k, m);
    if (!r.value) {
        std::optional<V> nv = f(std::optional<V>());
        if (!nv) return m;
        return insertNewKey(h, std::move(k), std::move(*nv), m);
    }
    std::optional<V> nv = f(std::optional<V>(*r.value));
    if (!nv) return deleteKeyExists(r.position, h, k, m);
    if (ptrEq(*nv, *r.value)) return m;
    return insertKeyExists(r.position, h, std::move(k), std::move(*nv), m);
}
// update f k m: f(old) gives nothing (remove) or the new value; an absent key leaves the map.
template <Key K, class V, class F>
HashMap<K, V> update(F&& f, K k, const HashMap<K, V>& m) {
    return alter([&f](const std::optional<V>& old) -> std::optional<V> {
        if (!old) return std::nullopt;
        return f(*old);
    }, std::move(k), m);
}

// alterFEager f k m in a functor G (fmap): the lookup first, then f, then the rebuild.
template <class G, Key K, class V, class F>
auto alterFEager(F&& f, K k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    auto r = lookupRecordCollision_u(h, k, m);
    std::optional<V> old;
    if (r.value) old = *r.value;
    Int pos = r.position;
    bool present = r.value != nullptr;
    auto fr = f(old);
    return qz::FunctorInstance<G>::fmap(
        [m, h, k, pos, present, old](std::optional<V> nv) -> HashMap<K, V> {
            if (!present) {
                if (!nv) return m;
                return insertNewKey(h, k, std::move(*nv), m);
            }
            if (!nv) return deleteKeyExists(pos, h, k, m);
            if (ptrEq(*nv, *old)) return m;
            return insertKeyExists(pos, h, k, std::move(*nv), m);
        },
        std::move(fr));
}
// alterF f k m in a functor G: f of the optional old value, rebuilt by insertion or deletion.
// An f that takes the old value as a qz::Lazy gets the lookup deferred: it runs only when f, or
// a Nothing coming back (to tell a deletion from no change), demands it, so an f that ignores
// the old value and yields Just costs no lookup before the insertion.
template <class G, Key K, class V, class F>
auto alterF(F&& f, K k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    if constexpr (std::is_invocable_v<F&, std::optional<V>>) {
        std::optional<V> old = lookup_(h, k, m);
        bool present = old.has_value();
        auto fr = f(std::move(old));
        return qz::FunctorInstance<G>::fmap(
            [m, h, k, present](std::optional<V> nv) -> HashMap<K, V> {
                if (!nv) {
                    if (!present) return m;
                    return deleteFromSubtree(0, h, k, m);
                }
                return insert_(h, k, std::move(*nv), m);
            },
            std::move(fr));
    } else {
        qz::Lazy<std::optional<V>> old([h, k, m] { return lookup_(h, k, m); });
        auto fr = f(old);
        return qz::FunctorInstance<G>::fmap(
            [m, h, k, old](std::optional<V> nv) -> HashMap<K, V> {
                if (!nv) {
                    if (!old->has_value()) return m;
                    return deleteFromSubtree(0, h, k, m);
                }
                return insert_(h, k, std::move(*nv), m);
            },
            std::move(fr));
    }
}
// alterFWeird: alterFEager; the first two arguments are not looked at.
template <class G, class X, class Y, Key K, class V, class F>
auto alterFWeird(const X&, const Y&, F&& f, K k, const HashMap<K, V>& m) {
    return alterFEager<G>(std::forward<F>(f), std::move(k), m);
}
// Internal error values nothing in the system evaluates.
[[noreturn]] void test_bottom();
[[noreturn]] void bogus(Unit = unit);

// ---------------------------------------------------------------------------------------------
// Collision-bucket and array helpers

// updateFullArray ary i x: a copy of the 32 children with slot i := x.
template <class K, class V>
A::Array<HashMap<K, V>> updateFullArray(const A::Array<HashMap<K, V>>& ary, Int i, HashMap<K, V> x) {
    return A::update(ary, i, std::move(x));
}
template <class K, class V>
A::Array<HashMap<K, V>> updateFullArrayM(const A::Array<HashMap<K, V>>& ary, Int i, HashMap<K, V> x) {
    return A::update(ary, i, std::move(x));
}
// updateFullArrayWith' ary i f: slot i := f(slot i), computed before the copy.
template <class K, class V, class F>
A::Array<HashMap<K, V>> updateFullArrayWith_(const A::Array<HashMap<K, V>>& ary, Int i, F&& f) {
    return A::updateWith_(ary, i, std::forward<F>(f));
}
// updateOrSnocWithKey f k v ps: the first pair whose key equals k (k on the left) gets
// (k, f(k, v, old)); with no such pair, (k, v) is appended. Always a new array.
template <class K, class V, class F>
A::Array<L<K, V>> updateOrSnocWithKey(F&& f, const K& k, const V& v, const A::Array<L<K, V>>& ps) {
    for (Int i = 0, n = ps.size(); i < n; ++i)
        if (k == ps[i].key) return A::update(ps, i, L<K, V>{k, f(k, v, ps[i].value)});
    return A::snoc(ps, L<K, V>{k, v});
}
// updateWith# f k ps: the value of k replaced by f(old); ps itself when k is absent or f gives
// the very same value.
template <class K, class V, class F>
A::Array<L<K, V>> updateWith(F&& f, const K& k, const A::Array<L<K, V>>& ps) {
    for (Int i = 0, n = ps.size(); i < n; ++i) {
        if (k == ps[i].key) {
            V r = f(ps[i].value);
            if (ptrEq(r, ps[i].value)) return ps;
            return A::update(ps, i, L<K, V>{k, std::move(r)});
        }
    }
    return ps;
}
// updateCollision f h k ps t: the node that replaces the Collision t (whose pairs are ps).
template <class K, class V, class F>
HashMap<K, V> updateCollision(F&& f, Hash h, const K& k, const A::Array<L<K, V>>& ps, const HashMap<K, V>& t) {
    Int n = ps.size();
    for (Int i = 0; i < n; ++i) {
        if (k == ps[i].key) {
            std::optional<V> r = f(ps[i].value);
            if (!r) {
                if (n == 2) return HashMap<K, V>::Leaf(h, ps[1 - i]);
                return HashMap<K, V>::Collision(h, A::delete_(ps, i));
            }
            if (ptrEq(*r, ps[i].value)) return t;
            return HashMap<K, V>::Collision(h, A::update(ps, i, L<K, V>{k, std::move(*r)}));
        }
    }
    return t;
}
// updateOrConcatWithKey f ps1 ps2: ps1's pairs in order, combined by f(k1, x1, x2) where ps2
// has the same key (ps2's key on the left), then ps2's new pairs in ps2's order.
template <class K, class V, class F>
A::Array<L<K, V>> updateOrConcatWithKey(F&& f, const A::Array<L<K, V>>& ps1, const A::Array<L<K, V>>& ps2) {
    Int n1 = ps1.size(), n2 = ps2.size();
    std::vector<Int> at(static_cast<std::size_t>(n2));
    Int fresh = 0;
    for (Int j = 0; j < n2; ++j) {
        auto i = indexOf(ps2[j].key, ps1);
        at[static_cast<std::size_t>(j)] = i ? *i : -1;
        if (!i) ++fresh;
    }
    A::MArray<L<K, V>> out(n1 + fresh);
    for (Int i = 0; i < n1; ++i) out.set(i, ps1[i]);
    Int e = n1;
    for (Int j = 0; j < n2; ++j) {
        Int i1 = at[static_cast<std::size_t>(j)];
        if (i1 >= 0) out.set(i1, L<K, V>{ps1[i1].key, f(ps1[i1].key, ps1[i1].value, ps2[j].value)});
        else out.set(e++, ps2[j]);
    }
    return out.freeze();
}
// subsetArray cmp ps1 ps2: every key of ps1 is in ps2 with cmp(value1, value2).
template <class K, class V1, class V2, class Cmp>
bool subsetArray(Cmp&& cmp, const A::Array<L<K, V1>>& ps1, const A::Array<L<K, V2>>& ps2) {
    if (ps2.size() < ps1.size()) return false;
    for (Int i = 0, n = ps1.size(); i < n; ++i) {
        Int j = 0, m = ps2.size();
        while (j < m && !(ps1[i].key == ps2[j].key)) ++j;
        if (j == m || !cmp(ps1[i].value, ps2[j].value)) return false;
    }
    return true;
}
// disjointCollisions h1 ps1 h2 ps2: no key in both.
template <class K, class V1, class V2>
bool disjointCollisions(Hash h1, const A::Array<L<K, V1>>& ps1, Hash h2, const A::Array<L<K, V2>>& ps2) {
    if (h1 != h2) return true;
    for (Int i = 0; i < ps1.size(); ++i)
        for (Int j = 0; j < ps2.size(); ++j)
            if (ps1[i].key == ps2[j].key) return false;
    return true;
}
namespace detail {
template <class K, class V>
HashMap<K, V> fromKept(Hash h, std::vector<L<K, V>>& kept) {
    if (kept.empty()) return HashMap<K, V>();
    if (kept.size() == 1) return HashMap<K, V>::Leaf(h, std::move(kept[0]));
    return HashMap<K, V>::Collision(h, A::fromList(static_cast<Int>(kept.size()), std::move(kept)));
}
} // namespace detail
// differenceCollisions h1 ps1 t1 h2 ps2: the pairs of ps1 whose keys are not in ps2.
template <class K, class V, class W>
HashMap<K, V> differenceCollisions(Hash h1, const A::Array<L<K, V>>& ps1, const HashMap<K, V>& t1, Hash h2,
                                   const A::Array<L<K, W>>& ps2) {
    if (h1 != h2) return t1;
    if constexpr (std::is_same_v<V, W>)
        if (A::unsafeSameArray(ps1, ps2)) return HashMap<K, V>();
    std::vector<L<K, V>> kept;
    for (Int i = 0; i < ps1.size(); ++i) {
        bool found = false;
        for (Int j = 0; j < ps2.size() && !found; ++j) found = ps1[i].key == ps2[j].key;
        if (!found) kept.push_back(ps1[i]);
    }
    if (static_cast<Int>(kept.size()) == ps1.size() && kept.size() >= 2) return t1;
    return detail::fromKept(h1, kept);
}
// differenceWithKey_Collisions f h1 ps1 t1 h2 ps2: common keys decided by f(k, v1, v2).
template <class K, class V, class W, class F>
HashMap<K, V> differenceWithKey_Collisions(F&& f, Hash h1, const A::Array<L<K, V>>& ps1, const HashMap<K, V>& t1,
                                           Hash h2, const A::Array<L<K, W>>& ps2) {
    if (h1 != h2) return t1;
    std::vector<L<K, V>> kept;
    for (Int i = 0; i < ps1.size(); ++i) {
        Int j = 0, m = ps2.size();
        while (j < m && !(ps1[i].key == ps2[j].key)) ++j;
        if (j == m) {
            kept.push_back(ps1[i]);
            continue;
        }
        std::optional<V> r = f(ps1[i].key, ps1[i].value, ps2[j].value);
        if (r) kept.push_back(L<K, V>{ps1[i].key, std::move(*r)});
    }
    return detail::fromKept(h1, kept);
}
// unionArrayBy f b1 b2 ary1 ary2: the children of both bitmaps, f on those in both.
template <class K, class V, class F>
A::Array<HashMap<K, V>> unionArrayBy(F&& f, Bitmap b1, Bitmap b2, const A::Array<HashMap<K, V>>& ary1,
                                     const A::Array<HashMap<K, V>>& ary2) {
    Bitmap b = b1 | b2;
    A::MArray<HashMap<K, V>> out(detail::popCount(b));
    Int i = 0, i1 = 0, i2 = 0;
    while (b) {
        Bitmap m = b & (~b + 1);
        if ((b1 & m) && (b2 & m)) out.set(i++, f(ary1[i1++], ary2[i2++]));
        else if (b1 & m) out.set(i++, ary1[i1++]);
        else out.set(i++, ary2[i2++]);
        b &= ~m;
    }
    return out.freeze();
}
// submapBitmapIndexed comp b1 ary1 b2 ary2: every child of 1 has a child of 2 at its slice with
// comp holding for the two.
template <class C1, class C2, class Comp>
bool submapBitmapIndexed(Comp&& comp, Bitmap b1, const A::Array<C1>& ary1, Bitmap b2, const A::Array<C2>& ary2) {
    Bitmap b = b1 | b2;
    if (b != b2) return false;
    if (b == 0) return true;
    Int i = 0, j = 0;
    for (Bitmap m = b & (~b + 1); m != 0 && m <= b; m <<= 1) {
        if ((b1 & m) && (b2 & m)) {
            if (!comp(ary1[i], ary2[j])) return false;
            ++i;
            ++j;
        } else if (b2 & m) {
            ++j;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Size, folds and conversions

template <class K, class V>
bool null(const HashMap<K, V>& m) noexcept {
    return m.isEmpty();
}
template <class K, class V>
Int size(const HashMap<K, V>& m) noexcept {
    return detail::Ops<K, V>::size(m.node());
}
namespace detail {
// The walks of the folds that take the accumulator's value, f(acc, pair) from the first pair or
// f(pair, acc) from the last. The strict folds (Strict) evaluate z first, even for the empty
// map, and every accumulator f gives before the next step (a qz::Lazy or lazy list is forced
// to its outermost constructor); the lazy folds that take this walk pass them on as they are.
template <bool Strict, class K, class V, class F, class B>
B foldlPairs(F& f, B z, const HashMap<K, V>& m) {
    if constexpr (Strict) qz::Deferral<B>::whnf(z);
    auto g = [&](const L<K, V>& p) {
        z = f(std::move(z), p);
        if constexpr (Strict) qz::Deferral<B>::whnf(z);
    };
    Ops<K, V>::forEach(m.node(), g);
    return z;
}
template <bool Strict, class K, class V, class F, class B>
B foldrPairs(F& f, B z, const HashMap<K, V>& m) {
    if constexpr (Strict) qz::Deferral<B>::whnf(z);
    auto g = [&](const L<K, V>& p) {
        z = f(p, std::move(z));
        if constexpr (Strict) qz::Deferral<B>::whnf(z);
    };
    Ops<K, V>::forEachRev(m.node(), g);
    return z;
}
} // namespace detail
// foldlWithKey' f z m = f (... (f (f z k1 x1) k2 x2) ...) kn xn, z and each step evaluated.
template <class K, class V, class F, class B>
B foldlWithKey_(F&& f, B z, const HashMap<K, V>& m) {
    auto g = [&f](B acc, const L<K, V>& p) -> B { return f(std::move(acc), p.key, p.value); };
    return detail::foldlPairs<true>(g, std::move(z), m);
}
template <class K, class V, class F, class B>
B foldl_(F&& f, B z, const HashMap<K, V>& m) {
    auto g = [&f](B acc, const L<K, V>& p) -> B { return f(std::move(acc), p.value); };
    return detail::foldlPairs<true>(g, std::move(z), m);
}
// foldrWithKey' f z m = f k1 x1 (f k2 x2 (... (f kn xn z))), computed from the last pair.
template <class K, class V, class F, class B>
B foldrWithKey_(F&& f, B z, const HashMap<K, V>& m) {
    auto g = [&f](const L<K, V>& p, B acc) -> B { return f(p.key, p.value, std::move(acc)); };
    return detail::foldrPairs<true>(g, std::move(z), m);
}

namespace detail {
[[noreturn]] void emptyStructure(const char* what);
// What the thunks of a lazy right fold share: the map they walk and the step.
template <class K, class V, class Step>
struct LazyFold {
    HashMap<K, V> keep;
    Step step;
};
// The lazy right fold in traversal order: step(pair, Lazy<B> rest) for the first pair, the
// rest deferred (Ops::foldrLazyFrom).
template <class B, class K, class V, class Step>
B foldrLazy(const HashMap<K, V>& m, Step step, Lazy<B> z) {
    auto c = std::make_shared<LazyFold<K, V, Step>>(LazyFold<K, V, Step>{m, std::move(step)});
    return Ops<K, V>::template foldrLazyFrom<B>(c, m.node(), 0, std::move(z));
}
// The lazy left fold in traversal order: step(Lazy<B> before, pair) for the last pair, the
// fold of the earlier pairs deferred (Ops::foldlLazyTo).
template <class B, class K, class V, class Step>
B foldlLazy(const HashMap<K, V>& m, Step step, Lazy<B> z) {
    auto c = std::make_shared<LazyFold<K, V, Step>>(LazyFold<K, V, Step>{m, std::move(step)});
    return Ops<K, V>::template foldlLazyTo<B>(c, m.node(), Ops<K, V>::lastIndex(m.node()),
                                              std::move(z));
}
// foldr1 over the elements get(pair) with f taking the rest as a Lazy<E>: f x1 (f x2 (... xn)),
// where a step only asks whether another element follows (without applying f there) and
// f sees the rest's value only if it forces it; one element is returned without calling f.
template <class E, class K, class V, class F, class Get>
E foldr1Lazy(F&& f, const HashMap<K, V>& m, Get get) {
    using R = std::optional<Lazy<E>>;
    auto g = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    R r = foldrLazy<R>(
        m,
        [g, get](const L<K, V>& p, Lazy<R> rest) -> R {
            return R(Lazy<E>([g, x = E(get(p)), rest] {
                const R& next = *rest;
                return next ? E((*g)(x, *next)) : x;
            }));
        },
        Lazy<R>::ready(std::nullopt));
    if (!r) emptyStructure("foldr1");
    return **r;
}
} // namespace detail

// foldrWithKey f z m, lazy in the accumulator: with z given as a Lazy, or f taking its third
// argument as a Lazy<B>, f receives the rest of the fold deferred, and a step that does not
// force it ends the fold there (the rest of the trie is not visited). Forcing the rest
// recurses one level per pair forced. An f that takes the accumulator's value needs it before
// it can run, so that form is the strict walk from the last pair.
template <class K, class V, class F, class B>
B foldrWithKey(F&& f, Lazy<B> z, const HashMap<K, V>& m) {
    auto step = [f = std::decay_t<F>(std::forward<F>(f))](const L<K, V>& p, Lazy<B> rest) -> B {
        return f(p.key, p.value, std::move(rest));
    };
    return detail::foldrLazy<B>(m, std::move(step), std::move(z));
}
template <class K, class V, class F, class B>
B foldrWithKey(F&& f, B z, const HashMap<K, V>& m) {
    if constexpr (std::is_invocable_v<F&, const K&, const V&, B>) {
        auto g = [&f](const L<K, V>& p, B acc) -> B { return f(p.key, p.value, std::move(acc)); };
        return detail::foldrPairs<false>(g, std::move(z), m);
    } else
        return Internal::foldrWithKey(std::forward<F>(f), Lazy<B>::ready(std::move(z)), m);
}
template <class K, class V, class F, class B>
B foldr_(F&& f, B z, const HashMap<K, V>& m) {
    auto g = [&f](const L<K, V>& p, B acc) -> B { return f(p.value, std::move(acc)); };
    return detail::foldrPairs<true>(g, std::move(z), m);
}
// foldr f z m: foldrWithKey with f ignoring the key, lazy in the same cases.
template <class K, class V, class F, class B>
B foldr(F&& f, Lazy<B> z, const HashMap<K, V>& m) {
    auto step = [f = std::decay_t<F>(std::forward<F>(f))](const L<K, V>& p, Lazy<B> rest) -> B {
        return f(p.value, std::move(rest));
    };
    return detail::foldrLazy<B>(m, std::move(step), std::move(z));
}
template <class K, class V, class F, class B>
B foldr(F&& f, B z, const HashMap<K, V>& m) {
    if constexpr (std::is_invocable_v<F&, const V&, B>) {
        auto g = [&f](const L<K, V>& p, B acc) -> B { return f(p.value, std::move(acc)); };
        return detail::foldrPairs<false>(g, std::move(z), m);
    } else
        return Internal::foldr(std::forward<F>(f), Lazy<B>::ready(std::move(z)), m);
}
// foldlWithKey f z m, lazy in the accumulator, the mirror image of foldrWithKey: with z given
// as a Lazy, or f taking its first argument as a Lazy<B>, the outermost application is the
// last pair's, and f receives the fold of the pairs before it deferred; a step that does not
// force it ends the fold there (the earlier pairs are not visited). Forcing it recurses one
// level per pair forced. An f that takes the accumulator's value needs it before it can run,
// so that form is the strict walk from the first pair, with the same result.
template <class K, class V, class F, class B>
B foldlWithKey(F&& f, Lazy<B> z, const HashMap<K, V>& m) {
    auto step = [f = std::decay_t<F>(std::forward<F>(f))](Lazy<B> before, const L<K, V>& p) -> B {
        return f(std::move(before), p.key, p.value);
    };
    return detail::foldlLazy<B>(m, std::move(step), std::move(z));
}
template <class K, class V, class F, class B>
B foldlWithKey(F&& f, B z, const HashMap<K, V>& m) {
    if constexpr (std::is_invocable_v<F&, B, const K&, const V&>) {
        auto g = [&f](B acc, const L<K, V>& p) -> B { return f(std::move(acc), p.key, p.value); };
        return detail::foldlPairs<false>(g, std::move(z), m);
    } else
        return Internal::foldlWithKey(std::forward<F>(f), Lazy<B>::ready(std::move(z)), m);
}
// foldl f z m: foldlWithKey with f ignoring the key, lazy in the same cases.
template <class K, class V, class F, class B>
B foldl(F&& f, Lazy<B> z, const HashMap<K, V>& m) {
    auto step = [f = std::decay_t<F>(std::forward<F>(f))](Lazy<B> before, const L<K, V>& p) -> B {
        return f(std::move(before), p.value);
    };
    return detail::foldlLazy<B>(m, std::move(step), std::move(z));
}
template <class K, class V, class F, class B>
B foldl(F&& f, B z, const HashMap<K, V>& m) {
    if constexpr (std::is_invocable_v<F&, B, const V&>) {
        auto g = [&f](B acc, const L<K, V>& p) -> B { return f(std::move(acc), p.value); };
        return detail::foldlPairs<false>(g, std::move(z), m);
    } else
        return Internal::foldl(std::forward<F>(f), Lazy<B>::ready(std::move(z)), m);
}
// foldMapWithKey f m in the monoid M.
template <class M, class K, class V, class F>
M foldMapWithKey(F&& f, const HashMap<K, V>& m) {
    auto g = [&f](const L<K, V>& p) -> M { return f(p.key, p.value); };
    return detail::Ops<K, V>::template foldMapNode<M>(m.node(), g);
}
namespace detail {
// What the cells of a list conversion share: the map, a walk over its pairs, and which pair
// the walk stands at (-1 before it starts). Cell n exists only once cell n - 1 has been
// computed, so the cells are computed one after another and may move the one walk along: cell
// n moves it to pair n when first asked for (only once, should an interrupted computation of
// the cell run again).
template <class K, class V, class Get>
struct ListWalk {
    HashMap<K, V> keep;
    Get get;
    typename HashMap<K, V>::const_iterator at{};
    Int pos = -1;
};
template <class T, class W>
qz::List<T> listFrom(const std::shared_ptr<W>& w, Int n) {
    return qz::List<T>::defer([w, n]() -> qz::List<T> {
        if (w->pos < n) {
            if (w->pos < 0)
                w->at = w->keep.begin();
            else
                ++w->at;
            w->pos = n;
        }
        if (w->at == w->keep.end()) return qz::List<T>();
        return qz::List<T>::cons(w->get(*w->at), listFrom<T>(w, n + 1));
    });
}
// The list of get(pair) over the map's pairs in traversal order, produced on demand.
template <class K, class V, class Get>
auto lazyList(const HashMap<K, V>& m, Get get) {
    using T = std::decay_t<std::invoke_result_t<Get&, const L<K, V>&>>;
    if (m.isEmpty()) return qz::List<T>();
    return listFrom<T>(
        std::make_shared<ListWalk<K, V, Get>>(ListWalk<K, V, Get>{m, std::move(get)}), 0);
}
// The same elements all at once, for the class tables whose lists are vectors.
template <class K, class V, class Get>
auto vectorOf(const HashMap<K, V>& m, Get get) {
    std::vector<std::decay_t<std::invoke_result_t<Get&, const L<K, V>&>>> out;
    out.reserve(static_cast<std::size_t>(Ops<K, V>::size(m.node())));
    auto g = [&out, &get](const L<K, V>& p) { out.push_back(get(p)); };
    Ops<K, V>::forEach(m.node(), g);
    return out;
}
struct PairOf {
    template <class K, class V>
    std::pair<K, V> operator()(const L<K, V>& p) const {
        return {p.key, p.value};
    }
};
struct KeyOf {
    template <class K, class V>
    const K& operator()(const L<K, V>& p) const noexcept {
        return p.key;
    }
};
struct ValueOf {
    template <class K, class V>
    const V& operator()(const L<K, V>& p) const noexcept {
        return p.value;
    }
};
} // namespace detail

// The pairs, keys and values in traversal order, as lists produced on demand: taking a cell
// walks the trie only as far as that cell's pair. The lists hold the map, so they may be read
// after it is gone.
template <class K, class V>
qz::List<std::pair<K, V>> toList(const HashMap<K, V>& m) {
    return detail::lazyList(m, detail::PairOf{});
}
template <class K, class V>
qz::List<K> keys(const HashMap<K, V>& m) {
    return detail::lazyList(m, detail::KeyOf{});
}
template <class K, class V>
qz::List<V> elems(const HashMap<K, V>& m) {
    return detail::lazyList(m, detail::ValueOf{});
}

// ---------------------------------------------------------------------------------------------
// Union (the merge the semigroup, the monoid and unions rest on)

namespace detail {
// What a union stores for a key both maps hold. `union` keeps the left pair, and the left Leaf
// itself; the combining forms (Data/HashMap/Internal/Combine.hpp, .../Strict.hpp) give
// combine(key, left value, right value) and say how a pair appended to the other side's
// collision bucket is stored.
template <class K, class V>
struct KeepLeft {
    static constexpr bool keepLeft = true;
    const V& combine(const K&, const V& x, const V&) noexcept { return x; }
    const V& appended(const V& v) noexcept { return v; }
};

template <class K, class V>
struct UnionOps {
    using O = Ops<K, V>;
    using Map = HashMap<K, V>;
    using P = L<K, V>;

    // A Leaf or Collision N merged into branch B; N sits on the right when branchIsLeft.
    template <class Rule>
    static Map descend(Rule& rule, Int s, const Node* bnode, const Node* n, bool branchIsLeft) {
        const Branch* b = O::asBranch(bnode);
        Hash h = O::nodeHash(n);
        Int i;
        if (bnode->tag == Tag::BitmapIndexed) {
            Bitmap m = mask(h, s);
            i = sparseIndex(b->bitmap, m);
            if (!(b->bitmap & m)) {
                Branch* r = branchInsert(b, i, b->bitmap | m);
                r->kids()[i] = O::share(n).release();
                return Map::adopt(r);
            }
        } else {
            i = index(h, s);
        }
        const Node* c = b->kids()[i];
        Map merged = branchIsLeft ? go(rule, s + bitsPerSubkey, c, n) : go(rule, s + bitsPerSubkey, n, c);
        return O::withReplaced(b, i, std::move(merged));
    }

    // The leaf's pair (key k, value v) in a collision bucket: the first pair whose key k equals
    // (k on the left) takes k and g(that pair's value); otherwise the pair goes at the end.
    template <class Rule, class G>
    static Map intoBucket(Rule& rule, Hash h, const K& k, const V& v, const A::Array<P>& ps, G&& g) {
        for (Int i = 0, n = ps.size(); i < n; ++i)
            if (k == ps[i].key) return O::collisionNode(h, A::update(ps, i, P{k, g(ps[i].value)}));
        return O::collisionNode(h, A::snoc(ps, P{k, rule.appended(v)}));
    }

    template <class Rule>
    static Map go(Rule& rule, Int s, const Node* l, const Node* r) {
        if (!r) return O::share(l);
        if (!l) return O::share(r);
        bool lb = !O::isLeafOrCollision(l), rb = !O::isLeafOrCollision(r);
        if (!lb && !rb) {
            Hash hl = O::nodeHash(l), hr = O::nodeHash(r);
            if (hl != hr) return O::join(s, hl, O::share(l), hr, O::share(r));
            if (l->tag == Tag::Leaf && r->tag == Tag::Leaf) {
                const P& pl = O::asLeaf(l)->pair;
                const P& pr = O::asLeaf(r)->pair;
                if (pl.key == pr.key) {
                    if constexpr (Rule::keepLeft) return O::share(l);
                    else return O::leaf(hl, pl.key, rule.combine(pl.key, pl.value, pr.value));
                }
                return O::collisionNode(hl, A::pair(pl, pr));
            }
            if (l->tag == Tag::Leaf) {
                const P& pl = O::asLeaf(l)->pair;
                return intoBucket(rule, hl, pl.key, pl.value, O::asColl(r)->pairs,
                                  [&](const V& old) -> V { return rule.combine(pl.key, pl.value, old); });
            }
            if (r->tag == Tag::Leaf) {
                const P& pr = O::asLeaf(r)->pair;
                return intoBucket(rule, hl, pr.key, pr.value, O::asColl(l)->pairs,
                                  [&](const V& old) -> V { return rule.combine(pr.key, old, pr.value); });
            }
            return O::collisionNode(
                hl, updateOrConcatWithKey([&rule](const K& k, const V& x, const V& y) -> V { return rule.combine(k, x, y); },
                                          O::asColl(l)->pairs, O::asColl(r)->pairs));
        }
        if (lb && rb) {
            const Branch* bl = O::asBranch(l);
            const Branch* br = O::asBranch(r);
            Bitmap b = bl->bitmap | br->bitmap;
            bool full = l->tag == Tag::Full || r->tag == Tag::Full || b == fullBitmap;
            Int n = popCount(b);
            Branch* out = allocBranch(full ? Tag::Full : Tag::BitmapIndexed, full ? fullBitmap : b, n);
            out->holes = bl->holes | br->holes;
            for (Int j = 0; j < n; ++j) out->kids()[j] = nullptr;
            Map result = Map::adopt(out);
            Int i = 0, il = 0, ir = 0;
            while (b) {
                Bitmap m = b & (~b + 1);
                bool inL = bl->bitmap & m, inR = br->bitmap & m;
                if (inL && inR)
                    out->kids()[i] = go(rule, s + bitsPerSubkey, bl->kids()[il++], br->kids()[ir++]).release();
                else if (inL) out->kids()[i] = O::share(bl->kids()[il++]).release();
                else out->kids()[i] = O::share(br->kids()[ir++]).release();
                ++i;
                b &= ~m;
            }
            return result;
        }
        if (lb) return descend(rule, s, l, r, true);
        return descend(rule, s, r, l, false);
    }
};
} // namespace detail

// union m1 m2: every key of either map; for a key in both, the first map's pair.
template <class K, class V>
HashMap<K, V> union_(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    detail::KeepLeft<K, V> rule;
    return detail::UnionOps<K, V>::go(rule, 0, m1.node(), m2.node());
}

// ---------------------------------------------------------------------------------------------
// Construction, key mapping, filtering and traversal

namespace detail {
// The in-place fold behind fromList and its variants: insert(m, h, k, v) for each pair, in list
// order as far as anything can tell. A long list that can be indexed is built in trie order
// (hashing each key once): every subtree is then built in one go, its nodes near one another in
// memory, which makes the building several times faster and later lookups faster too.
//
// What can tell the orders apart is kept to list order:
//   - The keys are hashed first, one element after another, each after what insert.prepare
//     does with its value (the value-strict fromList evaluates it). When that raises, the
//     elements before it are inserted in list order first, so that a failure of theirs (of
//     the key equality or the combining function) comes out instead, as it would have first.
//   - Keys are compared only with keys of equal hash, which keep their list order in trie
//     order, so the comparisons are the list order's own, only interleaved differently. Where
//     nothing else runs, the pairs go in in trie order, and only if a comparison raises is the
//     map built again in list order, so that the failure the fold meets first comes out.
//   - A combining function (insert.combines) is the caller's, called in list order: the keys
//     of new hashes are placed in trie order without a key compared, and then, in list order,
//     each pair whose hash was there already is inserted where its hash's node sits, while the
//     other pairs' values get insert.settle (the value-strict fromListWithKey evaluates them).
//
// Where element i of a list lies in memory: a contiguous list's own slot, or the slot of the
// contiguous list a view computes its elements from (a set's elements paired with unit);
// nothing (std::nullptr_t) for other lists.
template <class R>
concept ViewOfContiguous = requires(R& xs) {
    { xs.base() } -> std::ranges::contiguous_range;
};
template <class R>
auto storedAt(R& xs, std::size_t i) {
    if constexpr (std::ranges::contiguous_range<R>) return std::ranges::data(xs) + i;
    else if constexpr (ViewOfContiguous<R>) return std::ranges::data(xs.base()) + i;
    else return nullptr;
}
// A key equality that cannot throw: nothing can tell in which order its calls come.
template <class K>
inline constexpr bool quietEquality = noexcept(std::declval<const K&>() == std::declval<const K&>());
// What an insertion does with a value before its key is hashed (prepare), and with the value of
// a pair placed without an insertion, in that pair's turn (settle); most do nothing.
template <class Ins, class V>
void prepareValue(const Ins& insert, const V& v) {
    if constexpr (requires { insert.prepare(v); }) insert.prepare(v);
}
template <class Ins, class V>
void settleValue(const Ins& insert, const V& v) {
    if constexpr (requires { insert.settle(v); }) insert.settle(v);
}
template <class Ins>
inline constexpr bool settlesValues = requires { requires Ins::settles; };

// The pairs of xs in list order, with their hashes by list position.
template <class K, class V, class R, class Ins>
HashMap<K, V> buildInListOrder(R& xs, std::size_t n, Ins& insert, const std::vector<Hash>& hashes) {
    HashMap<K, V> m;
    for (std::size_t j = 0; j < n; ++j) {
        auto&& [k, v] = xs[j];
        m = insert(std::move(m), hashes[j], K(k), V(v));
    }
    return m;
}
template <class K, class V, class R, class Ins>
HashMap<K, V> buildInTrieOrder(R& xs, std::size_t n, Ins& insert) {
    using O = Ops<K, V>;
    constexpr bool quiet = !Ins::combines && quietEquality<K>;
    std::vector<HashedAt> order(n);
    std::size_t i = 0;
    try {
        for (; i < n; ++i) {
            auto&& [k, v] = xs[i];
            prepareValue(insert, v);
            order[i] = {Internal::hash<K>(k), i};
        }
    } catch (...) {
        if constexpr (!quiet) {
            std::vector<Hash> hashes(i);
            for (std::size_t j = 0; j < i; ++j) hashes[j] = order[j].hash;
            (void)buildInListOrder<K, V>(xs, i, insert, hashes);
        }
        throw;
    }
    sortInTrieOrder(order);
    HashMap<K, V> m;
    // The pairs are read out of order: fetch ahead of the insertions. (Written out in each loop:
    // GCC 12 drops a prefetch made inside a lambda.)
    constexpr bool located = std::is_pointer_v<decltype(storedAt(xs, 0))>;
    constexpr std::size_t kAhead = 16;
    if constexpr (!Ins::combines) {
        try {
            for (std::size_t j = 0; j < n; ++j) {
                if constexpr (located)
                    if (j + kAhead < n) __builtin_prefetch(storedAt(xs, order[j + kAhead].at));
                auto&& [k, v] = xs[order[j].at];
                m = insert(std::move(m), order[j].hash, K(k), V(v));
            }
        } catch (...) {
            if constexpr (!quiet) {
                m = HashMap<K, V>();
                std::vector<Hash> hashes(n);
                for (const HashedAt& o : order) hashes[o.at] = o.hash;
                (void)buildInListOrder<K, V>(xs, n, insert, hashes);
            }
            throw;
        }
        return m;
    } else {
        // The pairs whose hash was met before, in trie order.
        std::vector<HashedAt> again;
        for (std::size_t j = 0; j < n; ++j) {
            if constexpr (located)
                if (j + kAhead < n) __builtin_prefetch(storedAt(xs, order[j + kAhead].at));
            auto&& [k, v] = xs[order[j].at];
            K key(k);
            V val(v);
            bool placed = false;
            m = O::unsafePlace(std::move(m), order[j].hash, key, val, 0, placed);
            if (!placed) again.push_back(order[j]);
        }
        if (again.empty() && !settlesValues<Ins>) return m;
        if (!again.empty() && O::isLeafOrCollision(m.node())) {
            // Every key has the one hash of the root: nothing but the list order to follow.
            m = HashMap<K, V>();
            return buildInListOrder<K, V>(xs, n, insert, std::vector<Hash>(n, again.front().hash));
        }
        // Where each repeated hash's node sits, by list position (null for the other pairs). The
        // shape is complete, so the branch slots stay where they are while the nodes in them are
        // replaced; each insertion starts at its slot, and the prefetches overlap their misses.
        std::vector<Node**> slotAt(again.empty() ? 0 : n, nullptr);
        for (const HashedAt& r : again) slotAt[r.at] = O::slotOfHash(m.node(), r.hash);
        constexpr std::size_t kNodeAhead = 8;
        for (std::size_t j = 0; j < n; ++j) {
            auto&& [k, v] = xs[j];
            Node** slot = slotAt.empty() ? nullptr : slotAt[j];
            if (!slot) {
                settleValue(insert, v);
                continue;
            }
            if (j + 2 * kNodeAhead < n && slotAt[j + 2 * kNodeAhead]) __builtin_prefetch(slotAt[j + 2 * kNodeAhead]);
            if (j + kNodeAhead < n && slotAt[j + kNodeAhead]) __builtin_prefetch(*slotAt[j + kNodeAhead]);
            struct Lent {
                HashMap<K, V> node;
                ~Lent() { (void)node.release(); } // the slot's own reference, not ours to drop
            } lent{HashMap<K, V>::adopt(*slot)};
            HashMap<K, V> r = insert(std::move(lent.node), O::nodeHash(*slot), K(k), V(v));
            *slot = r.release();
        }
        return m;
    }
}
template <class K, class V, class R, class Ins>
HashMap<K, V> buildInPlace(R&& xs, Ins insert) {
    constexpr std::size_t kOrderedFrom = 1024;
    if constexpr (std::ranges::random_access_range<R> && std::ranges::sized_range<R>) {
        const std::size_t n = std::ranges::size(xs);
        if (n >= kOrderedFrom) return buildInTrieOrder<K, V>(xs, n, insert);
    }
    HashMap<K, V> m;
    for (auto&& e : xs) {
        auto&& [k, v] = e;
        K key(k);
        prepareValue(insert, v);
        Hash h = Internal::hash(key);
        m = insert(std::move(m), h, std::move(key), V(v));
    }
    return m;
}

// The builders' insertions and rules are named types of the key, value and function only, and
// the lists reach buildInPlace as lvalues (it only reads them): lists of different types, or
// passed by value or by reference, then share one copy of each insertion walk.
template <class K, class V>
struct InsertKeepingLater {
    static constexpr bool combines = false;
    HashMap<K, V> operator()(HashMap<K, V>&& m, Hash h, K k, V v) const {
        typename Ops<K, V>::KeepNew pol{v};
        return Ops<K, V>::unsafeGen(std::move(m), h, k, pol, 0);
    }
};
template <class K, class V, class F>
struct InsertCombining {
    static constexpr bool combines = true;
    F& f;
    HashMap<K, V> operator()(HashMap<K, V>&& m, Hash h, K k, V v) const {
        typename Ops<K, V>::template Combine<F> pol{v, f};
        return Ops<K, V>::unsafeGen(std::move(m), h, k, pol, 0);
    }
};
// f(new, stored) as a rule that is given the key first.
template <class F>
struct IgnoringKey {
    F& f;
    template <class K, class N, class O>
    auto operator()(const K&, N&& nw, const O& old) const {
        return f(std::forward<N>(nw), old);
    }
};
} // namespace detail

// fromList xs: the later of two pairs with equal keys wins. The map is built in place.
template <class R>
auto fromList(R&& xs) {
    using E = std::remove_cvref_t<decltype(*std::begin(xs))>;
    using K = std::remove_cvref_t<std::tuple_element_t<0, E>>;
    using V = std::remove_cvref_t<std::tuple_element_t<1, E>>;
    return detail::buildInPlace<K, V>(xs, detail::InsertKeepingLater<K, V>{});
}
// fromListWithKey f xs: a key met again gets f(k, new, stored).
template <class R, class F>
auto fromListWithKey(F&& f, R&& xs) {
    using E = std::remove_cvref_t<decltype(*std::begin(xs))>;
    using K = std::remove_cvref_t<std::tuple_element_t<0, E>>;
    using V = std::remove_cvref_t<std::tuple_element_t<1, E>>;
    return detail::buildInPlace<K, V>(xs, detail::InsertCombining<K, V, std::remove_reference_t<F>>{f});
}
// fromListWith f xs: a key met again gets f(new, stored).
template <class R, class F>
auto fromListWith(F&& f, R&& xs) {
    detail::IgnoringKey<std::remove_reference_t<F>> rule{f};
    return fromListWithKey(rule, xs);
}

// mapWithKey f m: the same keys and shape, each value v of key k replaced by f(k, v).
template <class K, class V, class F, class W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>>
HashMap<K, W> mapWithKey(F&& f, const HashMap<K, V>& m);
namespace detail {
template <class K, class V, class W, class F>
Node* mapNodeImpl(const Node* t, F& f) {
    using O = Ops<K, V>;
    if (!t) return nullptr;
    switch (t->tag) {
    case Tag::Leaf: {
        const auto* l = O::asLeaf(t);
        return new LeafNode<K, W>(l->hash, l->pair.key, f(l->pair.key, l->pair.value));
    }
    case Tag::Collision: {
        const auto* c = O::asColl(t);
        auto ps = A::map([&f](const L<K, V>& p) { return L<K, W>{p.key, f(p.key, p.value)}; }, c->pairs);
        return new CollisionNode<K, W>(c->hash, std::move(ps));
    }
    default: {
        const Branch* b = O::asBranch(t);
        Branch* r = allocBranch(t->tag, b->bitmap, b->width);
        r->holes = b->holes;
        HashMap<K, W> guard = HashMap<K, W>::adopt(r);
        for (Int i = 0; i < b->width; ++i) r->kids()[i] = nullptr;
        for (Int i = 0; i < b->width; ++i) r->kids()[i] = mapNodeImpl<K, V, W>(b->kids()[i], f);
        return guard.release();
    }
    }
}
} // namespace detail
template <class K, class V, class F, class W>
HashMap<K, W> mapWithKey(F&& f, const HashMap<K, V>& m) {
    return HashMap<K, W>::adopt(detail::mapNodeImpl<K, V, W>(m.node(), f));
}
template <class K, class V, class F, class W = std::decay_t<std::invoke_result_t<F&, const V&>>>
HashMap<K, W> map(F&& f, const HashMap<K, V>& m) {
    return mapWithKey([&f](const K&, const V& v) { return f(v); }, m);
}
// fmap is map; fmapConst x m (<$) gives every key the value x.
template <class K, class V, class F>
auto fmap(F&& f, const HashMap<K, V>& m) {
    return map(std::forward<F>(f), m);
}
template <class K, class V, class W>
HashMap<K, W> fmapConst(const W& x, const HashMap<K, V>& m) {
    return mapWithKey([&x](const K&, const V&) { return x; }, m);
}

// filterMapAux leafFn pairFn m: leafFn(leaf node) gives the node to keep (or nothing) for each
// Leaf, pairFn(pair) the pair to keep for each collision pair. Emptied children are removed,
// a lone Leaf or Collision child moves up, and a branch of 32 children is Full.
template <class K, class V, class W, class LeafFn, class PairFn>
HashMap<K, W> filterMapAux(LeafFn&& leafFn, PairFn&& pairFn, const HashMap<K, V>& m);
namespace detail {
template <class K, class V, class W, class LeafFn, class PairFn>
HashMap<K, W> filterMapImpl(const Node* t, LeafFn& leafFn, PairFn& pairFn) {
    using O = Ops<K, V>;
    using OW = Ops<K, W>;
    if (!t) return HashMap<K, W>();
    switch (t->tag) {
    case Tag::Leaf: {
        std::optional<HashMap<K, W>> r = leafFn(HashMap<K, V>::share(t));
        if (!r) return HashMap<K, W>();
        return std::move(*r);
    }
    case Tag::Collision: {
        const auto* c = O::asColl(t);
        const auto& ps = c->pairs;
        Int n = ps.size();
        A::MArray<L<K, W>> out(n);
        Int j = 0;
        for (Int i = 0; i < n; ++i) {
            std::optional<L<K, W>> r = pairFn(ps[i]);
            if (r) out.set(j++, std::move(*r));
        }
        if (j == 0) return HashMap<K, W>();
        if (j == 1) return OW::leaf(c->hash, out.get(0).key, out.get(0).value);
        out.truncate(j);
        return OW::collisionNode(c->hash, out.freeze());
    }
    default: {
        const Branch* b = O::asBranch(t);
        Int n = b->width;
        Bitmap bm = t->tag == Tag::Full ? fullBitmap : b->bitmap;
        std::vector<HashMap<K, W>> kept;
        kept.reserve(static_cast<std::size_t>(n));
        Int i = 0;
        Bitmap probe = 1;
        while (i < n && probe != 0) {
            if (!(bm & probe)) {
                probe <<= 1;
                continue;
            }
            HashMap<K, W> r = filterMapImpl<K, V, W>(b->kids()[i], leafFn, pairFn);
            if (!r.node()) bm &= ~probe;
            else kept.push_back(std::move(r));
            ++i;
            probe <<= 1;
        }
        Int j = static_cast<Int>(kept.size());
        if (j == 0) return HashMap<K, W>();
        if (j == 1 && OW::isLeafOrCollision(kept[0].node())) return std::move(kept[0]);
        Tag tag = j == maxChildren ? Tag::Full : Tag::BitmapIndexed;
        Branch* out = allocBranch(tag, tag == Tag::Full ? fullBitmap : bm, j);
        for (Int x = 0; x < j; ++x) out->kids()[x] = kept[static_cast<std::size_t>(x)].release();
        return HashMap<K, W>::adopt(out);
    }
    }
}
} // namespace detail
template <class K, class V, class W, class LeafFn, class PairFn>
HashMap<K, W> filterMapAux(LeafFn&& leafFn, PairFn&& pairFn, const HashMap<K, V>& m) {
    return detail::filterMapImpl<K, V, W>(m.node(), leafFn, pairFn);
}
// The same with the result's value type read off the pair function's answer.
template <class K, class V, class LeafFn, class PairFn>
auto filterMapAux(LeafFn&& leafFn, PairFn&& pairFn, const HashMap<K, V>& m) {
    using Kept = typename std::invoke_result_t<PairFn&, const L<K, V>&>::value_type;
    using W = decltype(std::declval<Kept&>().value);
    return detail::filterMapImpl<K, V, W>(m.node(), leafFn, pairFn);
}

template <class K, class V, class P>
HashMap<K, V> filterWithKey(P&& p, const HashMap<K, V>& m) {
    return filterMapAux<K, V, V>(
        [&p](const HashMap<K, V>& leafNode) -> std::optional<HashMap<K, V>> {
            const L<K, V>& pr = leafNode.leaf();
            if (p(pr.key, pr.value)) return leafNode;
            return std::nullopt;
        },
        [&p](const L<K, V>& pr) -> std::optional<L<K, V>> {
            if (p(pr.key, pr.value)) return pr;
            return std::nullopt;
        },
        m);
}
template <class K, class V, class P>
HashMap<K, V> filter(P&& p, const HashMap<K, V>& m) {
    return filterWithKey([&p](const K&, const V& v) { return p(v); }, m);
}
template <class K, class V, class F,
          class W = typename std::decay_t<std::invoke_result_t<F&, const K&, const V&>>::value_type>
HashMap<K, W> mapMaybeWithKey(F&& f, const HashMap<K, V>& m) {
    return filterMapAux<K, V, W>(
        [&f](const HashMap<K, V>& leafNode) -> std::optional<HashMap<K, W>> {
            const L<K, V>& pr = leafNode.leaf();
            std::optional<W> w = f(pr.key, pr.value);
            if (!w) return std::nullopt;
            return HashMap<K, W>::Leaf(leafNode.hash(), L<K, W>{pr.key, std::move(*w)});
        },
        [&f](const L<K, V>& pr) -> std::optional<L<K, W>> {
            std::optional<W> w = f(pr.key, pr.value);
            if (!w) return std::nullopt;
            return L<K, W>{pr.key, std::move(*w)};
        },
        m);
}
template <class K, class V, class F, class W = typename std::decay_t<std::invoke_result_t<F&, const V&>>::value_type>
HashMap<K, W> mapMaybe(F&& f, const HashMap<K, V>& m) {
    return mapMaybeWithKey([&f](const K&, const V& v) { return f(v); }, m);
}

// compose bc ab: (a, c) for each (a, b) of ab for which bc holds (b, c).
template <class A_, Key B, class C>
HashMap<A_, C> compose(const HashMap<B, C>& bc, const HashMap<A_, B>& ab) {
    if (bc.isEmpty()) return HashMap<A_, C>();
    return filterMapAux<A_, B, C>(
        [&bc](const HashMap<A_, B>& leafNode) -> std::optional<HashMap<A_, C>> {
            const L<A_, B>& pr = leafNode.leaf();
            const C* c = lookup_u(pr.value, bc);
            if (!c) return std::nullopt;
            return HashMap<A_, C>::Leaf(leafNode.hash(), L<A_, C>{pr.key, *c});
        },
        [&bc](const L<A_, B>& pr) -> std::optional<L<A_, C>> {
            const C* c = lookup_u(pr.value, bc);
            if (!c) return std::nullopt;
            return L<A_, C>{pr.key, *c};
        },
        ab);
}

// mapKeys f m: (f(k), v) for each pair, built like fromList in traversal order, so of several
// keys with equal images the last one in traversal order wins.
template <class K, class V, class F, class K2 = std::decay_t<std::invoke_result_t<F&, const K&>>>
HashMap<K2, V> mapKeys(F&& f, const HashMap<K, V>& m) {
    HashMap<K2, V> out;
    auto g = [&](const L<K, V>& p) { out = unsafeInsert(K2(f(p.key)), V(p.value), std::move(out)); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return out;
}

// unions ms: the union of the maps from the left; the earliest map holding a key gives it.
template <class K, class V>
HashMap<K, V> unions(const std::vector<HashMap<K, V>>& ms) {
    HashMap<K, V> acc;
    for (const auto& m : ms) acc = union_(acc, m);
    return acc;
}

namespace detail {
// The pairs of a map in traversal order, as the runtime's traversal loop visits them; the
// walk ends where the visitor says stop.
template <class K, class V>
struct PairsOf {
    using elem_type = L<K, V>;
    const Node* root;
    template <class Visit>
    void operator()(Visit&& visit) const {
        auto stop = [&visit](const L<K, V>& p) { return !visit(p); };
        Ops<K, V>::anyOf(root, stop);
    }
    // Counting the pairs would walk the whole trie, which a traversal that stops early avoids.
    std::size_t sizeHint() const noexcept { return 0; }
};
} // namespace detail

// traverseWithKey f m in an applicative G (pure, fmap, liftA2): f's effects in traversal order;
// the result keeps the input's shape, bitmaps, hashes and collision order. f meets a key only
// when G comes to it: where G's actions hold their outcome at once (Maybe, Identity, Either)
// the walk stops at the first failing action; at IO and ST f is applied as the action runs; at
// another monad the keys after a point are reached only when bind goes on to them (the list
// monad does not after an empty list). The action holds its own copies of f and m.
template <class G, class K, class V, class F,
          class GB = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>,
          class W = typename A::detail::AppArg<G, GB>::type>
auto traverseWithKey(F&& f, const HashMap<K, V>& m) {
    if constexpr (A::detail::atOnce<G>) {
        auto act = [&f](const L<K, V>& p) { return f(p.key, p.value); };
        return qz::detail::traverseElems<G>(act, detail::PairsOf<K, V>{m.node()}, [&m](std::vector<W> ws) {
            std::size_t next = 0;
            return mapWithKey([&](const K&, const V&) { return std::move(ws[next++]); }, m);
        });
    } else {
        struct Ctx {
            HashMap<K, V> keep; // holds the pairs below alive
            std::vector<const L<K, V>*> pairs;
            mutable std::decay_t<F> f;
            GB elem(std::size_t i) const { return f(pairs[i]->key, pairs[i]->value); }
        };
        std::vector<const L<K, V>*> pairs;
        auto collect = [&pairs](const L<K, V>& p) { pairs.push_back(&p); };
        detail::Ops<K, V>::forEach(m.node(), collect);
        const std::size_t n = pairs.size();
        return A::detail::traverseOnDemand<G, W>(
            std::make_shared<const Ctx>(Ctx{m, std::move(pairs), std::forward<F>(f)}), n, [m](std::vector<W> ws) {
                std::size_t next = 0;
                return mapWithKey([&](const K&, const V&) { return std::move(ws[next++]); }, m);
            });
    }
}

} // namespace qz::Data::HashMap::Internal

// The class instances of maps and pairs.
#include "Data/HashMap/Internal/Instances.hpp"
#include "qz/Functor.hpp"
// The combining operations (union, difference, intersection, submap and disjointness tests).
#include "Data/HashMap/Internal/Combine.hpp"
