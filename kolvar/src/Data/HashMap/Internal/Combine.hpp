#pragma once
// Combining two maps: union with a combining function, the submap and disjointness tests,
// difference and intersection.
//
// Every walk goes down both tries together and looks only where both have something at the
// same position; no key is hashed (the hashes stored in the nodes are used) and keys are
// compared only after their full hashes are equal. Subtrees that one side alone reaches are
// placed by reference (union) or kept as they are (difference), and the difference returns the
// first map's own node wherever nothing under it changed, so ancestors are copied only on a
// changed path.
//
// The function-taking forms apply their function during the call, once per common key, in
// walk order (values are stored as given: a value to be computed later is the caller's
// qz::Lazy). The value-strict forms (Data/HashMap/Internal/Strict.hpp) run the same walks with
// a policy that evaluates what they store.
#include "Data/HashMap/Internal.hpp"

#include <optional>
#include <type_traits>
#include <vector>

namespace qz::Data::HashMap::Internal {

namespace detail {

inline bool isBranch(const Node* n) noexcept {
    return n && (n->tag == Tag::BitmapIndexed || n->tag == Tag::Full);
}
// The child of a branch at the slice of h, or null when the slice is not taken.
inline const Node* childAt(const Node* t, Hash h, Int s) noexcept {
    const Branch* b = static_cast<const Branch*>(t);
    if (t->tag == Tag::Full) return b->kids()[index(h, s)];
    Bitmap m = mask(h, s);
    if (!(b->bitmap & m)) return nullptr;
    return b->kids()[sparseIndex(b->bitmap, m)];
}

// A branch being filled: allocated for n children, it counts the ones written so far, so that
// an exception on the way releases exactly those. The allocation is never regrown; finish()
// keeps the memory and records the children actually written (shrinking in place).
template <class K, class V>
class Scratch {
public:
    explicit Scratch(Int n) : m_(HashMap<K, V>::adopt(allocBranch(Tag::BitmapIndexed, 0, n))) { b()->width = 0; }
    void push(Node* c) noexcept { b()->kids()[b()->width++] = c; }
    Int count() const noexcept { return static_cast<const Branch*>(m_.node())->width; }
    // The result over the written children: Empty, the single child itself when it is a Leaf
    // or a Collision, else a branch with bitmap rb (Full when rb is fullBitmap).
    HashMap<K, V> finish(Bitmap rb) {
        Branch* r = b();
        if (r->width == 0) return HashMap<K, V>();
        if (r->width == 1 && Ops<K, V>::isLeafOrCollision(r->kids()[0])) {
            r->width = 0;
            return HashMap<K, V>::adopt(r->kids()[0]);
        }
        r->bitmap = rb;
        r->tag = rb == fullBitmap ? Tag::Full : Tag::BitmapIndexed;
        return std::move(m_);
    }

private:
    Branch* b() noexcept { return static_cast<Branch*>(m_.node()); }
    HashMap<K, V> m_;
};

// The combining rule of unionWith(Key): f(key, left value, right value), applied at once.
template <class K, class V, class F>
struct CombineWith {
    static constexpr bool keepLeft = false;
    F& f;
    V combine(const K& k, const V& x, const V& y) { return f(k, x, y); }
    const V& appended(const V& v) noexcept { return v; }
};

// ---------------------------------------------------------------------------------------------
// Submap and disjointness

template <class K, class V1, class V2>
struct SubmapOps {
    using O1 = Ops<K, V1>;
    using O2 = Ops<K, V2>;

    template <class Rel>
    static bool go(Rel& rel, Int s, const Node* t1, const Node* t2) {
        if (!t1) return true;
        if (!t2) return false;
        switch (t1->tag) {
        case Tag::Leaf: {
            const auto* l = O1::asLeaf(t1);
            auto f = O2::find(t2, l->hash, l->pair.key, s);
            return f.pair && rel(l->pair.value, f.pair->value);
        }
        case Tag::Collision: {
            const auto* c = O1::asColl(t1);
            const Node* t = t2;
            while (isBranch(t)) {
                t = childAt(t, c->hash, s);
                s += bitsPerSubkey;
            }
            if (!t || t->tag != Tag::Collision || O2::asColl(t)->hash != c->hash) return false;
            return subsetArray(rel, c->pairs, O2::asColl(t)->pairs);
        }
        default: {
            // A branch holds keys of two hashes at least: never inside a Leaf or a Collision;
            // and a Full node only inside a Full node, which the bitmap test below says.
            if (!isBranch(t2)) return false;
            const Branch* x = O1::asBranch(t1);
            const Branch* y = O2::asBranch(t2);
            Bitmap b1 = x->bitmap, b2 = y->bitmap;
            if ((b1 | b2) != b2) return false;
            Int i1 = 0, i2 = 0;
            for (Bitmap bb = b2; bb; bb &= bb - 1) {
                Bitmap m = bb & (~bb + 1);
                if (b1 & m) {
                    if (!go(rel, s + bitsPerSubkey, x->kids()[i1], y->kids()[i2])) return false;
                    ++i1;
                }
                ++i2;
            }
            return true;
        }
        }
    }
};

template <class K, class V1, class V2>
struct DisjointOps {
    using O1 = Ops<K, V1>;
    using O2 = Ops<K, V2>;

    // A bucket (hash h, pairs ps of the map with values VA) against a node t of the other map
    // (values VT): no key of ps is in t. Keys of ps are the left operand, but for a Leaf of t,
    // whose key is.
    template <class VA, class VT>
    static bool bucketInto(Hash h, const A::Array<L<K, VA>>& ps, const Node* t, Int s) {
        while (isBranch(t)) {
            t = childAt(t, h, s);
            s += bitsPerSubkey;
        }
        if (!t) return true;
        if (t->tag == Tag::Leaf) {
            const auto* l = Ops<K, VT>::asLeaf(t);
            return l->hash != h || !indexOf(l->pair.key, ps);
        }
        const auto* c = Ops<K, VT>::asColl(t);
        return disjointCollisions(h, ps, c->hash, c->pairs);
    }

    static bool go(Int s, const Node* t1, const Node* t2) {
        if (!t1) return true;
        if (t1->tag == Tag::Leaf) {
            const auto* l = O1::asLeaf(t1);
            return !O2::find(t2, l->hash, l->pair.key, s).pair;
        }
        if (t1->tag == Tag::Collision) {
            const auto* c = O1::asColl(t1);
            return bucketInto<V1, V2>(c->hash, c->pairs, t2, s);
        }
        if (!t2) return true;
        if (t2->tag == Tag::Leaf) {
            const auto* l = O2::asLeaf(t2);
            return !O1::find(t1, l->hash, l->pair.key, s).pair;
        }
        if (t2->tag == Tag::Collision) {
            const auto* c = O2::asColl(t2);
            return bucketInto<V2, V1>(c->hash, c->pairs, t1, s);
        }
        const Branch* x = O1::asBranch(t1);
        const Branch* y = O2::asBranch(t2);
        if (t1->tag == Tag::Full && t2->tag == Tag::Full) {
            for (Int i = maxChildren - 1; i >= 0; --i)
                if (!go(s + bitsPerSubkey, x->kids()[i], y->kids()[i])) return false;
            return true;
        }
        for (Bitmap c = x->bitmap & y->bitmap; c; c &= c - 1) {
            Bitmap m = c & (~c + 1);
            if (!go(s + bitsPerSubkey, x->kids()[sparseIndex(x->bitmap, m)], y->kids()[sparseIndex(y->bitmap, m)]))
                return false;
        }
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// Difference

// `difference`: a common key is dropped.
struct DropCommon {
    static constexpr bool plain = true;
};
// The function forms: f(key, first value, second value) keeps (a value) or drops (nothing).
template <class F>
struct DecideWith {
    static constexpr bool plain = false;
    F& f;
    template <class K, class V, class W>
    auto operator()(const K& k, const V& u, const W& w) {
        return f(k, u, w);
    }
};

template <class K, class V, class W>
struct DiffOps {
    using O = Ops<K, V>;
    using OW = Ops<K, W>;
    using Map = HashMap<K, V>;

    // A first-map Leaf whose key the second map holds with value w.
    template <class Pol>
    static Map leafOutcome(Pol& pol, const Node* t, const W& w) {
        if constexpr (Pol::plain) {
            return Map();
        } else {
            const auto* l = O::asLeaf(t);
            std::optional<V> r = pol(l->pair.key, l->pair.value, w);
            if (!r) return Map();
            if (ptrEq(*r, l->pair.value)) return O::share(t);
            return O::leaf(l->hash, l->pair.key, std::move(*r));
        }
    }

    // Down the path of h in a first-map node, bottom(t) at the Leaf or Collision there, and the
    // branches rebuilt on the way back, each one itself where its child came back unchanged.
    template <class Bottom>
    static Map along(Int s, const Node* t, Hash h, Bottom& bottom) {
        if (!t) return Map();
        if (!isBranch(t)) return bottom(t);
        const Branch* b = O::asBranch(t);
        Bitmap m;
        Int i;
        if (t->tag == Tag::Full) {
            i = index(h, s);
            m = Bitmap(1) << i;
        } else {
            m = mask(h, s);
            if (!(b->bitmap & m)) return O::share(t);
            i = sparseIndex(b->bitmap, m);
        }
        const Node* c = b->kids()[i];
        Map r = along(s + bitsPerSubkey, c, h, bottom);
        if (r.node() == c) return O::share(t);
        return O::rebuildAfterDelete(t, i, m, c, std::move(r), true);
    }

    // The second map's Leaf (hash h2, pair p2) taken out of the first map's node t.
    template <class Pol>
    static Map removeLeaf(Pol& pol, Int s, const Node* t, Hash h2, const L<K, W>& p2) {
        auto bottom = [&](const Node* n) -> Map {
            if (n->tag == Tag::Leaf) {
                const auto* l = O::asLeaf(n);
                if (l->hash != h2 || !(l->pair.key == p2.key)) return O::share(n);
                return leafOutcome(pol, n, p2.value);
            }
            if constexpr (Pol::plain) {
                return O::deleteFromCollision(n, h2, p2.key);
            } else {
                const auto* c = O::asColl(n);
                if (c->hash != h2) return O::share(n);
                return updateCollision([&](const V& v) -> std::optional<V> { return pol(p2.key, v, p2.value); }, h2,
                                       p2.key, c->pairs, O::share(n));
            }
        };
        return along(s, t, h2, bottom);
    }

    // Two buckets.
    template <class Pol>
    static Map buckets(Pol& pol, const Node* t1, const Node* t2) {
        const auto* c1 = O::asColl(t1);
        const auto* c2 = OW::asColl(t2);
        if constexpr (Pol::plain)
            return differenceCollisions(c1->hash, c1->pairs, O::share(t1), c2->hash, c2->pairs);
        else
            return differenceWithKey_Collisions(pol, c1->hash, c1->pairs, O::share(t1), c2->hash, c2->pairs);
    }

    // The second map's bucket t2 taken out of the first map's node t.
    template <class Pol>
    static Map removeBucket(Pol& pol, Int s, const Node* t, const Node* t2) {
        const auto* c2 = OW::asColl(t2);
        auto bottom = [&](const Node* n) -> Map {
            if (n->tag == Tag::Collision) return buckets(pol, n, t2);
            const auto* l = O::asLeaf(n);
            if (l->hash != c2->hash) return O::share(n);
            for (Int j = 0, m = c2->pairs.size(); j < m; ++j)
                if (l->pair.key == c2->pairs[j].key) return leafOutcome(pol, n, c2->pairs[j].value);
            return O::share(n);
        };
        return along(s, t, c2->hash, bottom);
    }

    template <class Pol>
    static Map branches(Pol& pol, Int s, const Node* t1, const Node* t2) {
        const Branch* x = O::asBranch(t1);
        const Branch* y = OW::asBranch(t2);
        Bitmap b1 = x->bitmap, b2 = y->bitmap;
        if (!(b1 & b2)) return O::share(t1);
        if constexpr (Pol::plain && std::is_same_v<V, W>)
            if (t1 == t2) return Map();
        Scratch<K, V> out(x->width);
        Bitmap rb = 0;
        Int i1 = 0, changed = 0;
        for (Bitmap bb = b1; bb; bb &= bb - 1) {
            Bitmap m = bb & (~bb + 1);
            const Node* c1 = x->kids()[i1++];
            Map r = (b2 & m) ? go(pol, s + bitsPerSubkey, c1, y->kids()[sparseIndex(b2, m)]) : O::share(c1);
            if (!r.node()) {
                ++changed;
                continue;
            }
            if (r.node() != c1) ++changed;
            out.push(r.release());
            rb |= m;
        }
        if (changed == 0) return O::share(t1);
        return out.finish(rb);
    }

    template <class Pol>
    static Map go(Pol& pol, Int s, const Node* t1, const Node* t2) {
        if (!t1) return Map();
        if (t1->tag == Tag::Leaf) {
            const auto* l = O::asLeaf(t1);
            auto f = OW::find(t2, l->hash, l->pair.key, s);
            if (!f.pair) return O::share(t1);
            return leafOutcome(pol, t1, f.pair->value);
        }
        if (!t2) return O::share(t1);
        if (t2->tag == Tag::Leaf) {
            const auto* l2 = OW::asLeaf(t2);
            return removeLeaf(pol, s, t1, l2->hash, l2->pair);
        }
        bool b1 = isBranch(t1), b2 = isBranch(t2);
        if (b1 && b2) return branches(pol, s, t1, t2);
        if (b2) {
            // A bucket of the first map below the second map's branches: nothing above it is
            // rebuilt, what the bottom gives is the result.
            Hash h1 = O::asColl(t1)->hash;
            const Node* c = childAt(t2, h1, s);
            if (!c) return O::share(t1);
            return go(pol, s + bitsPerSubkey, t1, c);
        }
        if (b1) return removeBucket(pol, s, t1, t2);
        return buckets(pol, t1, t2);
    }
};

template <class K, class V, class W, class Pol>
HashMap<K, V> differenceBy(Pol& pol, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    if (m1.isEmpty()) return m1;
    return DiffOps<K, V, W>::go(pol, 0, m1.node(), m2.node());
}

// ---------------------------------------------------------------------------------------------
// Intersection

// `intersection`: the first map's value, and its Leaf and pairs themselves.
struct KeepFirst {
    static constexpr bool plain = true;
};
// The function forms: c(key, first value, second value), applied when the pair is built.
template <class F>
struct CombineAt {
    static constexpr bool plain = false;
    F& f;
    template <class K, class V, class W>
    decltype(auto) operator()(const K& k, const V& x, const W& y) {
        return f(k, x, y);
    }
};

template <class K, class V, class W, class R>
struct InterOps {
    using OA = Ops<K, V>;
    using OB = Ops<K, W>;
    using OR = Ops<K, R>;
    using Map = HashMap<K, R>;

    template <class Pol>
    static Map buckets(Pol& pol, Hash h, const A::Array<L<K, V>>& pa, const A::Array<L<K, W>>& pb) {
        Int na = pa.size(), nb = pb.size();
        // The second bucket's pairs not matched yet sit at positions j.. of w.
        std::vector<Int> w(static_cast<std::size_t>(nb));
        for (Int q = 0; q < nb; ++q) w[static_cast<std::size_t>(q)] = q;
        A::MArray<L<K, R>> out(std::min(na, nb));
        Int j = 0;
        for (Int i = 0; i < na && j < nb; ++i) {
            const L<K, V>& p = pa[i];
            Int q = j;
            while (q < nb && !(p.key == pb[w[static_cast<std::size_t>(q)]].key)) ++q;
            if (q == nb) continue;
            const W& y = pb[w[static_cast<std::size_t>(q)]].value;
            w[static_cast<std::size_t>(q)] = w[static_cast<std::size_t>(j)];
            if constexpr (Pol::plain) out.set(j, p);
            else out.set(j, L<K, R>{p.key, pol(p.key, p.value, y)});
            ++j;
        }
        if (j == 0) return Map();
        if (j == 1) return OR::leaf(h, out.get(0).key, out.get(0).value);
        out.truncate(j);
        return OR::collisionNode(h, out.freeze());
    }

    // Two leaves: the common key's new Leaf, or Empty.
    template <class Pol>
    static Map leaves(Pol& pol, const Node* a, const Node* b) {
        const auto* la = OA::asLeaf(a);
        const auto* lb = OB::asLeaf(b);
        if (la->hash != lb->hash || !(la->pair.key == lb->pair.key)) return Map();
        if constexpr (Pol::plain) return Map::share(a);
        else return OR::leaf(la->hash, la->pair.key, pol(la->pair.key, la->pair.value, lb->pair.value));
    }

    template <class Pol>
    static Map branches(Pol& pol, Int s, const Node* a, const Node* b) {
        const Branch* x = OA::asBranch(a);
        const Branch* y = OB::asBranch(b);
        Bitmap bi = x->bitmap & y->bitmap;
        if (!bi) return Map();
        Scratch<K, R> out(popCount(bi));
        Bitmap rb = bi;
        // The children are all asked for first, so that their misses overlap; the first map's
        // for writing, as its leaves are shared (counted) into the result.
        for (Bitmap bb = bi; bb; bb &= bb - 1) {
            Bitmap m = bb & (~bb + 1);
            __builtin_prefetch(x->kids()[sparseIndex(x->bitmap, m)], 1);
            __builtin_prefetch(y->kids()[sparseIndex(y->bitmap, m)], 0);
        }
        for (Bitmap bb = bi; bb; bb &= bb - 1) {
            Bitmap m = bb & (~bb + 1);
            const Node* ca = x->kids()[sparseIndex(x->bitmap, m)];
            const Node* cb = y->kids()[sparseIndex(y->bitmap, m)];
            // Most children near the bottom of large tries are two leaves: no call for those.
            Map r = ca && cb && ca->tag == Tag::Leaf && cb->tag == Tag::Leaf ? leaves(pol, ca, cb)
                                                                             : go(pol, s + bitsPerSubkey, ca, cb);
            if (!r.node()) rb &= ~m;
            else out.push(r.release());
        }
        return out.finish(rb);
    }

    template <class Pol>
    static Map go(Pol& pol, Int s, const Node* a, const Node* b) {
        if (!b || !a) return Map();
        if (a->tag == Tag::Leaf) {
            const auto* l = OA::asLeaf(a);
            auto f = OB::find(b, l->hash, l->pair.key, s);
            if (!f.pair) return Map();
            if constexpr (Pol::plain) return Map::share(a);
            else return OR::leaf(l->hash, l->pair.key, pol(l->pair.key, l->pair.value, f.pair->value));
        }
        if (b->tag == Tag::Leaf) {
            const auto* l = OB::asLeaf(b);
            auto f = OA::find(a, l->hash, l->pair.key, s);
            if (!f.pair) return Map();
            if constexpr (Pol::plain) return OR::leaf(l->hash, l->pair.key, f.pair->value);
            else return OR::leaf(l->hash, l->pair.key, pol(l->pair.key, f.pair->value, l->pair.value));
        }
        bool ab = isBranch(a), bb = isBranch(b);
        if (ab && bb) return branches(pol, s, a, b);
        if (ab) return go(pol, s + bitsPerSubkey, childAt(a, OB::asColl(b)->hash, s), b);
        if (bb) return go(pol, s + bitsPerSubkey, a, childAt(b, OA::asColl(a)->hash, s));
        const auto* ca = OA::asColl(a);
        const auto* cb = OB::asColl(b);
        if (ca->hash != cb->hash) return Map();
        return buckets(pol, ca->hash, ca->pairs, cb->pairs);
    }
};

template <class K, class V, class W, class R, class Pol>
HashMap<K, R> intersectionBy(Pol& pol, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    if (m2.isEmpty()) return HashMap<K, R>();
    return InterOps<K, V, W, R>::go(pol, 0, m1.node(), m2.node());
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Union

// unionWithKey f m1 m2: every key of either map; a key in both gets f(k, left, right), k the
// left map's key except where a left Collision meets a right Leaf (then the right one's).
template <class K, class V, class F>
HashMap<K, V> unionWithKey(F&& f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    detail::CombineWith<K, V, std::remove_reference_t<F>> rule{f};
    return detail::UnionOps<K, V>::go(rule, 0, m1.node(), m2.node());
}
// unionWith f m1 m2: a key in both gets f(left, right).
template <class K, class V, class F>
HashMap<K, V> unionWith(F&& f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    return unionWithKey([&f](const K&, const V& x, const V& y) -> V { return f(x, y); }, m1, m2);
}

// ---------------------------------------------------------------------------------------------
// Submap and disjointness

// isSubmapOfBy f m1 m2: every key of m1 is in m2, with f(value in m1, value in m2).
template <class K, class V1, class V2, class F>
bool isSubmapOfBy(F&& f, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return detail::SubmapOps<K, V1, V2>::go(f, 0, m1.node(), m2.node());
}
// isSubmapOf m1 m2: every pair of m1 is in m2 (values compared as m1's == m2's).
template <class K, class V>
bool isSubmapOf(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    auto eq = [](const V& u, const V& w) { return u == w; };
    return detail::SubmapOps<K, V, V>::go(eq, 0, m1.node(), m2.node());
}
// disjointSubtrees s t1 t2: the two nodes, both at shift s, have no key in common.
template <class K, class V1, class V2>
bool disjointSubtrees(Int s, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
    return detail::DisjointOps<K, V1, V2>::go(s, t1.node(), t2.node());
}
// disjoint m1 m2: no key in both.
template <class K, class V1, class V2>
bool disjoint(const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return disjointSubtrees(0, m1, m2);
}

// ---------------------------------------------------------------------------------------------
// Difference

// difference m1 m2: the pairs of m1 whose keys m2 lacks. Unchanged subtrees are m1's own nodes;
// m1 itself when nothing is removed.
template <class K, class V, class W>
HashMap<K, V> difference(const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    detail::DropCommon pol;
    return detail::differenceBy(pol, m1, m2);
}
// differenceWithKey f m1 m2: a key in both is kept with x when f(k, v1, v2) gives x, dropped
// when it gives nothing. A value f gives back as the very stored object keeps the node.
template <class K, class V, class W, class F>
HashMap<K, V> differenceWithKey(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    detail::DecideWith<std::remove_reference_t<F>> pol{f};
    return detail::differenceBy(pol, m1, m2);
}
// differenceWith f m1 m2: as differenceWithKey with f(v1, v2).
template <class K, class V, class W, class F>
HashMap<K, V> differenceWith(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    auto g = [&f](const K&, const V& u, const W& w) -> std::optional<V> { return f(u, w); };
    return differenceWithKey(g, m1, m2);
}

// ---------------------------------------------------------------------------------------------
// Intersection

// intersection m1 m2: the pairs of m1 whose keys m2 holds; m1's leaves and pairs themselves,
// except where a Leaf of m2 meets a branch or bucket of m1 (a new Leaf with m2's key).
template <class K, class V, class W>
HashMap<K, V> intersection(const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    detail::KeepFirst pol;
    return detail::intersectionBy<K, V, W, V>(pol, m1, m2);
}
// intersectionWithKey# f m1 m2: a key in both gets f(k, v1, v2), called while the pair is built.
template <class K, class V, class W, class F, class R = std::decay_t<std::invoke_result_t<F&, const K&, const V&, const W&>>>
HashMap<K, R> intersectionWithKey_u(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    detail::CombineAt<std::remove_reference_t<F>> pol{f};
    return detail::intersectionBy<K, V, W, R>(pol, m1, m2);
}
template <class K, class V, class W, class F, class R = std::decay_t<std::invoke_result_t<F&, const K&, const V&, const W&>>>
HashMap<K, R> intersectionWithKey(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    return intersectionWithKey_u(std::forward<F>(f), m1, m2);
}
template <class K, class V, class W, class F, class R = std::decay_t<std::invoke_result_t<F&, const V&, const W&>>>
HashMap<K, R> intersectionWith(F&& f, const HashMap<K, V>& m1, const HashMap<K, W>& m2) {
    return intersectionWithKey_u([&f](const K&, const V& x, const W& y) -> R { return f(x, y); }, m1, m2);
}

} // namespace qz::Data::HashMap::Internal
