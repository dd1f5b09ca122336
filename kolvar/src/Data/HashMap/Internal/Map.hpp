#pragma once
// The map handle and the engine of node operations that every map function runs on.
#include "Data/HashMap/Internal/Node.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"

#include <memory>
#include <source_location>

namespace qz::Data::HashMap::Internal {

// ---------------------------------------------------------------------------------------------
// The map

template <class K, class V>
class HashMap {
    using Node = detail::Node;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = L<K, V>;

    HashMap() noexcept = default; // Empty
    HashMap(const HashMap& o) noexcept : p_(o.p_) { detail::retain(p_); }
    HashMap(HashMap&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    HashMap& operator=(const HashMap& o) noexcept {
        HashMap(o).swap(*this);
        return *this;
    }
    HashMap& operator=(HashMap&& o) noexcept {
        HashMap(std::move(o)).swap(*this);
        return *this;
    }
    ~HashMap() { detail::release<K, V>(p_); }
    void swap(HashMap& o) noexcept { std::swap(p_, o.p_); }

    // Building forms of the constructors.
    static HashMap Empty() noexcept { return HashMap(); }
    // The bitmap must have one bit per child.
    static HashMap BitmapIndexed(Bitmap b, const A::Array<HashMap>& children) {
        Int n = children.size();
        if (detail::popCount(b) != n) detail::badBuild("BitmapIndexed", detail::popCount(b), n);
        return fromChildren(Tag::BitmapIndexed, b, children);
    }
    static HashMap Leaf(Hash h, L<K, V> pair) {
        return adopt(new detail::LeafNode<K, V>(h, std::move(pair.key), std::move(pair.value)));
    }
    // Exactly 32 children.
    static HashMap Full(const A::Array<HashMap>& children) {
        if (children.size() != maxChildren) detail::badBuild("Full", maxChildren, children.size());
        return fromChildren(Tag::Full, fullBitmap, children);
    }
    static HashMap Collision(Hash h, A::Array<L<K, V>> pairs) {
        return adopt(new detail::CollisionNode<K, V>(h, std::move(pairs)));
    }

    // Matching.
    Tag tag() const noexcept { return p_ ? p_->tag : Tag::Empty; }
    bool isEmpty() const noexcept { return p_ == nullptr; }
    // BitmapIndexed and Full (fullBitmap).
    Bitmap bitmap() const { return branch("bitmap")->bitmap; }
    // Leaf and Collision: the stored full hash.
    Hash hash() const {
        if (tag() == Tag::Leaf) return static_cast<const detail::LeafNode<K, V>*>(p_)->hash;
        if (tag() == Tag::Collision) return static_cast<const detail::CollisionNode<K, V>*>(p_)->hash;
        detail::wrongNode("hash", tag());
    }
    // Leaf: the pair.
    const L<K, V>& leaf() const {
        if (tag() != Tag::Leaf) detail::wrongNode("leaf", tag());
        return static_cast<const detail::LeafNode<K, V>*>(p_)->pair;
    }
    // Collision: the pairs.
    const A::Array<L<K, V>>& pairs() const {
        if (tag() != Tag::Collision) detail::wrongNode("pairs", tag());
        return static_cast<const detail::CollisionNode<K, V>*>(p_)->pairs;
    }
    // BitmapIndexed and Full: the children.
    Int childCount() const { return branch("childCount")->width; }
    HashMap child(Int i) const {
        const detail::Branch* b = branch("child");
        if (i < 0 || i >= b->width) detail::childOutOfRange(i, b->width);
        return share(b->kids()[i]);
    }
    A::Array<HashMap> children() const {
        const detail::Branch* b = branch("children");
        A::MArray<HashMap> m(b->width);
        for (Int i = 0; i < b->width; ++i) m.set(i, share(b->kids()[i]));
        return m.freeze();
    }

    // The pairs in traversal order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = L<K, V>;
        using difference_type = std::ptrdiff_t;
        using pointer = const L<K, V>*;
        using reference = const L<K, V>&;

        const_iterator() = default;
        explicit const_iterator(const Node* root) : w_(root) { step(); }
        reference operator*() const noexcept { return *cur_; }
        pointer operator->() const noexcept { return cur_; }
        const_iterator& operator++() {
            if (coll_ && ++ci_ < coll_->pairs.size()) {
                cur_ = &coll_->pairs[ci_];
                return *this;
            }
            step();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator t = *this;
            ++*this;
            return t;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.cur_ == b.cur_; }

    private:
        void step() {
            for (;;) {
                const Node* n = w_.next();
                coll_ = nullptr;
                if (!n) {
                    cur_ = nullptr;
                    return;
                }
                if (n->tag == Tag::Leaf) {
                    cur_ = &static_cast<const detail::LeafNode<K, V>*>(n)->pair;
                    return;
                }
                coll_ = static_cast<const detail::CollisionNode<K, V>*>(n);
                ci_ = 0;
                if (coll_->pairs.size() > 0) {
                    cur_ = &coll_->pairs[0];
                    return;
                }
            }
        }
        detail::NodeWalker w_;
        const detail::CollisionNode<K, V>* coll_ = nullptr;
        Int ci_ = 0;
        const L<K, V>* cur_ = nullptr;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return const_iterator(p_); }
    const_iterator end() const noexcept { return const_iterator(); }

    // The key of m[k] with the place it is written: an operator takes no default argument, so
    // the call site is taken where the key converts.
    struct KeyAt {
        const K& key;
        std::source_location where;
        KeyAt(const K& k, std::source_location w = std::source_location::current()) : key(k), where(w) {}
    };
    // The value of a key; raises "Data.HashMap.Internal.(!): key not found" when absent, the
    // caller's line on the stack.
    const V& operator[](KeyAt k) const
        requires Key<K>;

    // Raw access for this library's node code.
    Node* node() const noexcept { return p_; }
    // Takes over one reference to p.
    static HashMap adopt(Node* p) noexcept {
        HashMap m;
        m.p_ = p;
        return m;
    }
    // A new reference to p.
    static HashMap share(const Node* p) noexcept {
        detail::retain(p);
        return adopt(const_cast<Node*>(p));
    }
    Node* release() noexcept { return std::exchange(p_, nullptr); }
    // Nothing else holds the root: it may be written in place.
    bool unique() const noexcept { return p_ && p_->rcCount() == 1; }

private:
    const detail::Branch* branch(const char* what) const {
        Tag t = tag();
        if (t != Tag::BitmapIndexed && t != Tag::Full) detail::wrongNode(what, t);
        return static_cast<const detail::Branch*>(p_);
    }
    static HashMap fromChildren(Tag t, Bitmap b, const A::Array<HashMap>& children) {
        Int n = children.size();
        detail::Branch* r = detail::allocBranch(t, b, n);
        HashMap out = adopt(r);
        for (Int i = 0; i < n; ++i) r->kids()[i] = nullptr;
        for (Int i = 0; i < n; ++i) {
            r->kids()[i] = HashMap(children[i]).release();
            if (!r->kids()[i]) r->holes = 1;
        }
        return out;
    }
    Node* p_ = nullptr;
};

template <class K, class V>
struct PtrEqInstance<HashMap<K, V>> {
    static bool ptrEq(const HashMap<K, V>& a, const HashMap<K, V>& b) noexcept { return a.node() == b.node(); }
};

// Constructor tags: a map over fixed keys, and the map type itself.
template <class K>
struct HashMapF {
    template <class V>
    using apply = HashMap<K, V>;
};
struct HashMapF2 {
    template <class K, class V>
    using apply2 = HashMap<K, V>;
};
template <class K>
struct LF {
    template <class V>
    using apply = L<K, V>;
};
struct LF2 {
    template <class K, class V>
    using apply2 = L<K, V>;
};

// The result of a lookup that also reports where a colliding key sits.
struct Absent {
    friend bool operator==(Absent, Absent) noexcept { return true; }
};
template <class V>
struct Present {
    V value;
    Int position; // in the Collision's pairs, or -1 for a Leaf
    friend bool operator==(const Present&, const Present&) = default;
};
template <class V>
using LookupRes = std::variant<Absent, Present<V>>;

// The unboxed lookup results: a pointer to the stored value (or key), null when absent.
template <class V>
struct LookupRecord {
    const V* value = nullptr;
    Int position = 0;
};

namespace detail {

template <class K, class V>
struct Ops {
    using Map = HashMap<K, V>;
    using P = L<K, V>;
    using LeafN = LeafNode<K, V>;
    using CollN = CollisionNode<K, V>;
    using Pairs = A::Array<P>;

    static const LeafN* asLeaf(const Node* n) noexcept { return static_cast<const LeafN*>(n); }
    static LeafN* asLeaf(Node* n) noexcept { return static_cast<LeafN*>(n); }
    static const CollN* asColl(const Node* n) noexcept { return static_cast<const CollN*>(n); }
    static const Branch* asBranch(const Node* n) noexcept { return static_cast<const Branch*>(n); }
    static Branch* asBranch(Node* n) noexcept { return static_cast<Branch*>(n); }
    static bool isLeafOrCollision(const Node* n) noexcept {
        return n && (n->tag == Tag::Leaf || n->tag == Tag::Collision);
    }
    static Hash nodeHash(const Node* n) noexcept {
        return n->tag == Tag::Leaf ? asLeaf(n)->hash : asColl(n)->hash;
    }

    template <class KK, class VV>
    static Map leaf(Hash h, KK&& k, VV&& v) {
        return Map::adopt(new LeafN(h, std::forward<KK>(k), std::forward<VV>(v)));
    }
    static Map collisionNode(Hash h, Pairs ps) { return Map::adopt(new CollN(h, std::move(ps))); }
    static Map share(const Node* n) noexcept { return Map::share(n); }

    static Map withReplaced(const Branch* b, Int i, Map x) {
        Branch* r = branchReplace(b, i);
        if (!x.node()) r->holes = 1;
        r->kids()[i] = x.release();
        return Map::adopt(r);
    }
    static Map withInserted(const Branch* b, Int i, Map x, Bitmap nb) {
        Branch* r = branchInsert(b, i, nb);
        if (!x.node()) r->holes = 1;
        r->kids()[i] = x.release();
        return Map::adopt(r);
    }
    static Map withRemoved(const Branch* b, Int i, Bitmap nb) { return Map::adopt(branchRemove(b, i, nb)); }
    static Map branch1(Bitmap b, Map x) {
        Branch* r = allocBranch(Tag::BitmapIndexed, b, 1);
        r->kids()[0] = x.release();
        return Map::adopt(r);
    }
    static Map branch2(Bitmap b, Map x, Map y) {
        Branch* r = allocBranch(Tag::BitmapIndexed, b, 2);
        r->kids()[0] = x.release();
        r->kids()[1] = y.release();
        return Map::adopt(r);
    }

    // The smallest subtree at shift s holding two nodes of different hashes: one-child
    // branches for the slices they share, then a two-child branch ordered by slice.
    static Map join(Int s, Hash h1, Map n1, Hash h2, Map n2) {
        if (h1 == h2) brokenPrecondition("two");
        Int depth = 0;
        while (index(h1, s) == index(h2, s)) {
            s += bitsPerSubkey;
            ++depth;
        }
        Bitmap m1 = mask(h1, s), m2 = mask(h2, s);
        Map node = index(h1, s) < index(h2, s) ? branch2(m1 | m2, std::move(n1), std::move(n2))
                                                 : branch2(m1 | m2, std::move(n2), std::move(n1));
        while (depth-- > 0) {
            s -= bitsPerSubkey;
            node = branch1(mask(h1, s), std::move(node));
        }
        return node;
    }

    // ------------------------------------------------------------------------------------
    // Lookup

    struct Found {
        const P* pair = nullptr;
        Int position = 0;
    };
    // The walk below a node at shift s. Successive lookups overlap in the processor only as
    // far as their instructions fit in its window, so every level is kept to a few
    // instructions: Full nodes (the top of a large map) index by the hash bits directly;
    // below them one shift tests the slot and yields the child's index (slotToTop), and the
    // branch kinds are told from the rest by their even tags. A branch that may hold an Empty
    // child stops both loops and is passed with one careful step. Where the processor counts
    // bits in one instruction, the copy of the walk that uses it is taken.
    static_assert((static_cast<int>(Tag::Full) & 1) == 0 && (static_cast<int>(Tag::BitmapIndexed) & 1) == 0 &&
                  (static_cast<int>(Tag::Leaf) & 1) && (static_cast<int>(Tag::Collision) & 1) &&
                  (static_cast<int>(Tag::Empty) & 1));
    // One level down a branch, or false when the slot is not taken.
    template <bool HwPop>
    [[gnu::always_inline]] static inline bool descend(const Node*& t, Word& r) noexcept {
        const Branch* b = asBranch(t);
        Word x = b->bitmap;
        if (!slotToTop(x, ~r)) return false;
        Word n;
        if constexpr (HwPop) n = static_cast<Word>(hwPopCount(x));
        else n = static_cast<Word>(popCount(x));
        t = b->kids()[n - 1];
        r >>= bitsPerSubkey;
        return true;
    }
    template <bool HwPop>
    [[gnu::always_inline]] static inline Found walk(const Node* t, Hash h, const K& k, Int s) {
        Word r = detail::shiftR(h, s);
        unsigned kind;
        for (;;) {
            if (!t) return {};
            // One load of the tag and the flag per level; the exit below reuses it.
            kind = kindOf(t);
            while (kind == static_cast<unsigned>(Tag::Full)) {
                t = asBranch(t)->kids()[r & subkeyMask];
                r >>= bitsPerSubkey;
                kind = kindOf(t);
            }
            {
                // The first partly filled branch (or a leaf): the slot its bitmap picks mostly
                // lies in the two lines after its header; asked for now, their misses overlap
                // the header's instead of following it. Unguarded: a test of the node's kind
                // would wait for the header.
                const char* at = reinterpret_cast<const char*>(t);
                __builtin_prefetch(at + 64);
                __builtin_prefetch(at + 128);
            }
            while (!(kind & 0x101u)) {
                if (!descend<HwPop>(t, r)) return {};
                kind = kindOf(t);
            }
            // The common end first: every instruction counts in how many lookups the
            // processor keeps in flight.
            if (kind == static_cast<unsigned>(Tag::Leaf)) {
                const LeafN* l = asLeaf(t);
                if (l->hash == h && k == l->pair.key) return {&l->pair, -1};
                return {};
            }
            if (!(kind >> 8)) break;
            if (!descend<HwPop>(t, r)) return {};
        }
        if (kind == static_cast<unsigned>(Tag::Collision)) {
            const CollN* c = asColl(t);
            if (c->hash != h) return {};
            const Pairs& ps = c->pairs;
            for (Int i = 0, n = ps.size(); i < n; ++i)
                if (k == ps[i].key) return {&ps[i], i};
        }
        return {};
    }
#if defined(__x86_64__) && !defined(__POPCNT__)
    // Both walks are inlined into the caller and one is picked by a flag test. An out-of-line
    // copy compiled for popcnt costs little by itself, but successive lookups through such a
    // call overlap far less in the processor.
    [[gnu::always_inline]] static inline Found find(const Node* t, Hash h, const K& k, Int s = 0) {
        if (__builtin_cpu_supports("popcnt")) return walk<true>(t, h, k, s);
        return walk<false>(t, h, k, s);
    }
#else
    [[gnu::always_inline]] static inline Found find(const Node* t, Hash h, const K& k, Int s = 0) {
        return walk<false>(t, h, k, s);
    }
#endif

    // ------------------------------------------------------------------------------------
    // Insertion

    // What an insertion stores: `absent()` for a new key, `present(old)` for a present one;
    // LeafId / CollId: whether a present value that is the very same object leaves the node.
    struct KeepNew {
        V& x;
        static constexpr bool leafId = true, collId = false;
        const V& peek() const noexcept { return x; }
        V absent() { return std::move(x); }
        V present(const K&, const V&) { return std::move(x); }
    };
    template <class F, bool Id>
    struct Modify {
        V& x;
        F& f;
        static constexpr bool leafId = Id, collId = Id;
        V absent() { return std::move(x); }
        V present(const K&, const V& old) { return f(old); }
    };
    template <class F>
    struct Combine {
        V& x;
        F& f;
        static constexpr bool leafId = false, collId = false;
        V absent() { return std::move(x); }
        V present(const K& k, const V& old) { return f(k, std::move(x), old); }
    };

    template <class Pol>
    static Pairs updateOrSnoc(Pol& pol, K& k, const Pairs& ps, bool& same) {
        same = false;
        Int n = ps.size();
        for (Int i = 0; i < n; ++i) {
            if (k == ps[i].key) {
                V nv = pol.present(k, ps[i].value);
                if constexpr (Pol::collId) {
                    if (ptrEq(nv, ps[i].value)) {
                        same = true;
                        return ps;
                    }
                }
                return A::update(ps, i, P{std::move(k), std::move(nv)});
            }
        }
        return A::snoc(ps, P{std::move(k), pol.absent()});
    }

    // The persistent insertion walk (insert', insertModifying, insertWith).
    template <class Pol>
    static Map insertGen(const Node* t, Hash h, K& k, Pol& pol, Int s) {
        if (!t) return leaf(h, std::move(k), pol.absent());
        switch (t->tag) {
        case Tag::Leaf: {
            const LeafN* l = asLeaf(t);
            if (l->hash == h) {
                // A Leaf's stored key is the left operand; a bucket's is the right one.
                if (l->pair.key == k) {
                    if constexpr (std::is_same_v<Pol, KeepNew>) {
                        if (ptrEq(pol.peek(), l->pair.value)) return share(t);
                        return leaf(h, std::move(k), pol.absent());
                    } else {
                        V nv = pol.present(k, l->pair.value);
                        if constexpr (Pol::leafId)
                            if (ptrEq(nv, l->pair.value)) return share(t);
                        return leaf(h, std::move(k), std::move(nv));
                    }
                }
                return collisionNode(h, A::pair(l->pair, P{std::move(k), pol.absent()}));
            }
            Hash hy = l->hash;
            return join(s, h, leaf(h, std::move(k), pol.absent()), hy, share(t));
        }
        case Tag::BitmapIndexed: {
            const Branch* b = asBranch(t);
            Bitmap m = mask(h, s);
            Int i = sparseIndex(b->bitmap, m);
            if (!(b->bitmap & m)) return withInserted(b, i, leaf(h, std::move(k), pol.absent()), b->bitmap | m);
            const Node* st = b->kids()[i];
            Map st2 = insertGen(st, h, k, pol, s + bitsPerSubkey);
            if (st2.node() == st) return share(t);
            return withReplaced(b, i, std::move(st2));
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = index(h, s);
            const Node* st = b->kids()[i];
            Map st2 = insertGen(st, h, k, pol, s + bitsPerSubkey);
            if (st2.node() == st) return share(t);
            return withReplaced(b, i, std::move(st2));
        }
        case Tag::Collision: {
            const CollN* c = asColl(t);
            if (c->hash == h) {
                bool same;
                Pairs ps = updateOrSnoc(pol, k, c->pairs, same);
                if (same) return share(t);
                return collisionNode(h, std::move(ps));
            }
            Hash hy = c->hash;
            return join(s, h, leaf(h, std::move(k), pol.absent()), hy, share(t));
        }
        default: return share(t);
        }
    }

    // The in-place walk (unsafeInsert, unsafeInsertWithKey): nodes that nothing else holds are
    // written in place; from the first shared node down the walk is the persistent one.
    // t is taken over only when the walk returns. Whatever throws (the caller's function, the
    // key equality, evaluating a value, an allocation) leaves t and every node below it as they
    // were: a slot is written only after the subtree that goes into it is complete, and a node
    // that is rebuilt is read, not emptied, until its replacement exists.
    template <class Pol>
    static Map unsafeGen(Map&& t, Hash h, K& k, Pol& pol, Int s) {
        Node* n = t.node();
        if (!n) return leaf(h, std::move(k), pol.absent());
        if (!t.unique()) return replacing(t, insertGen(n, h, k, pol, s));
        switch (n->tag) {
        case Tag::Leaf: {
            LeafN* l = asLeaf(n);
            if (l->hash == h) {
                if (l->pair.key == k) {
                    if constexpr (std::is_same_v<Pol, KeepNew>) {
                        if (ptrEq(pol.peek(), l->pair.value)) return std::move(t);
                    }
                    V nv = pol.present(k, l->pair.value);
                    l->pair.key = std::move(k);
                    l->pair.value = std::move(nv);
                    return std::move(t);
                }
                V nx = pol.absent();
                return replacing(t, collisionNode(h, A::pair(l->pair, P{std::move(k), std::move(nx)})));
            }
            Map lf = leaf(h, std::move(k), pol.absent());
            return replacing(t, join(s, h, std::move(lf), l->hash, share(n)));
        }
        case Tag::BitmapIndexed: {
            Branch* b = asBranch(n);
            Bitmap m = mask(h, s);
            Int i = sparseIndex(b->bitmap, m);
            if (!(b->bitmap & m)) {
                Map lf = leaf(h, std::move(k), pol.absent());
                Branch* r = branchInsertOwned(b, i, b->bitmap | m);
                (void)t.release(); // its memory went to r
                r->kids()[i] = lf.release();
                return Map::adopt(r);
            }
            intoSlot(b->kids()[i], h, k, pol, s + bitsPerSubkey);
            return std::move(t);
        }
        case Tag::Full:
            intoSlot(asBranch(n)->kids()[index(h, s)], h, k, pol, s + bitsPerSubkey);
            return std::move(t);
        case Tag::Collision: {
            const CollN* c = asColl(n);
            if (c->hash == h) {
                bool same;
                Pairs ps = updateOrSnoc(pol, k, c->pairs, same);
                if (same) return std::move(t);
                return replacing(t, collisionNode(h, std::move(ps)));
            }
            Map lf = leaf(h, std::move(k), pol.absent());
            return replacing(t, join(s, h, std::move(lf), c->hash, share(n)));
        }
        default: return std::move(t);
        }
    }
    // The slot's child lent to the walk below: the slot keeps its pointer until the new subtree
    // is complete, and gets it back untouched if the walk throws.
    template <class Pol>
    static void intoSlot(Node*& slot, Hash h, K& k, Pol& pol, Int s) {
        struct Lent {
            Map child;
            ~Lent() { (void)child.release(); } // the slot's own reference, not ours to drop
        } lent{Map::adopt(slot)};
        Map r = unsafeGen(std::move(lent.child), h, k, pol, s);
        slot = r.release();
    }
    // The in-place placement of a pair where no key of its hash may be compared: a Leaf is made
    // for it unless a Leaf or bucket of hash h is there already, which is left as it is
    // (placed = false). The map is one under construction: every node is the caller's own.
    static Map unsafePlace(Map&& t, Hash h, K& k, V& v, Int s, bool& placed) {
        Node* n = t.node();
        if (!n) {
            placed = true;
            return leaf(h, std::move(k), std::move(v));
        }
        switch (n->tag) {
        case Tag::Leaf:
        case Tag::Collision: {
            Hash hy = nodeHash(n);
            if (hy == h) {
                placed = false;
                return std::move(t);
            }
            Map lf = leaf(h, std::move(k), std::move(v));
            placed = true;
            return replacing(t, join(s, h, std::move(lf), hy, share(n)));
        }
        case Tag::BitmapIndexed: {
            Branch* b = asBranch(n);
            Bitmap m = mask(h, s);
            Int i = sparseIndex(b->bitmap, m);
            if (!(b->bitmap & m)) {
                Map lf = leaf(h, std::move(k), std::move(v));
                Branch* r = branchInsertOwned(b, i, b->bitmap | m);
                (void)t.release(); // its memory went to r
                r->kids()[i] = lf.release();
                placed = true;
                return Map::adopt(r);
            }
            placeIntoSlot(b->kids()[i], h, k, v, s + bitsPerSubkey, placed);
            return std::move(t);
        }
        case Tag::Full:
            placeIntoSlot(asBranch(n)->kids()[index(h, s)], h, k, v, s + bitsPerSubkey, placed);
            return std::move(t);
        default: return std::move(t);
        }
    }
    // The branch slot that holds the Leaf or bucket of hash h, which t is known to hold below
    // its root (null when t itself is that node).
    static Node** slotOfHash(Node* t, Hash h) noexcept {
        Node** slot = nullptr;
        for (Int s = 0; t->tag == Tag::BitmapIndexed || t->tag == Tag::Full; s += bitsPerSubkey) {
            Branch* b = asBranch(t);
            slot = t->tag == Tag::Full ? &b->kids()[index(h, s)] : &b->kids()[sparseIndex(b->bitmap, mask(h, s))];
            t = *slot;
        }
        return slot;
    }
    static void placeIntoSlot(Node*& slot, Hash h, K& k, V& v, Int s, bool& placed) {
        struct Lent {
            Map child;
            ~Lent() { (void)child.release(); }
        } lent{Map::adopt(slot)};
        Map r = unsafePlace(std::move(lent.child), h, k, v, s, placed);
        slot = r.release();
    }
    // r takes the place of the node t held, which is let go.
    static Map replacing(Map& t, Map r) noexcept {
        t = Map();
        return r;
    }

    // insertNewKey: the key is known to be absent; no key is compared.
    static Map insertNew(const Node* t, Hash h, K& k, V& x, Int s) {
        if (!t) return leaf(h, std::move(k), std::move(x));
        switch (t->tag) {
        case Tag::Leaf: {
            const LeafN* l = asLeaf(t);
            if (l->hash == h) return collisionNode(h, A::pair(l->pair, P{std::move(k), std::move(x)}));
            Hash hy = l->hash;
            return join(s, h, leaf(h, std::move(k), std::move(x)), hy, share(t));
        }
        case Tag::BitmapIndexed: {
            const Branch* b = asBranch(t);
            Bitmap m = mask(h, s);
            Int i = sparseIndex(b->bitmap, m);
            if (!(b->bitmap & m)) return withInserted(b, i, leaf(h, std::move(k), std::move(x)), b->bitmap | m);
            return withReplaced(b, i, insertNew(b->kids()[i], h, k, x, s + bitsPerSubkey));
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = index(h, s);
            return withReplaced(b, i, insertNew(b->kids()[i], h, k, x, s + bitsPerSubkey));
        }
        case Tag::Collision: {
            const CollN* c = asColl(t);
            if (c->hash == h) return collisionNode(h, A::snoc(c->pairs, P{std::move(k), std::move(x)}));
            Hash hy = c->hash;
            return join(s, h, leaf(h, std::move(k), std::move(x)), hy, share(t));
        }
        default: return share(t);
        }
    }

    // insertKeyExists: the key is present at position p (-1 for a Leaf); the path follows the
    // hash bits r, 5 per level, and nothing is compared.
    static Map insertExists(const Node* t, Int p, Word r, K& k, V& x) {
        if (!t) brokenPrecondition("insertKeyExists");
        switch (t->tag) {
        case Tag::Leaf: return leaf(asLeaf(t)->hash, std::move(k), std::move(x));
        case Tag::BitmapIndexed: {
            const Branch* b = asBranch(t);
            Bitmap m = Bitmap(1) << (r & subkeyMask);
            if (!(b->bitmap & m)) brokenPrecondition("insertKeyExists");
            Int i = sparseIndex(b->bitmap, m);
            return withReplaced(b, i, insertExists(b->kids()[i], p, r >> bitsPerSubkey, k, x));
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = static_cast<Int>(r & subkeyMask);
            return withReplaced(b, i, insertExists(b->kids()[i], p, r >> bitsPerSubkey, k, x));
        }
        case Tag::Collision: {
            const CollN* c = asColl(t);
            if (p < 0 || p >= c->pairs.size()) brokenPrecondition("insertKeyExists");
            return collisionNode(c->hash, A::update(c->pairs, p, P{std::move(k), std::move(x)}));
        }
        default: brokenPrecondition("insertKeyExists");
        }
    }

    // ------------------------------------------------------------------------------------
    // Deletion

    // A Collision without the key: the node itself when the key is not there, a Leaf for the
    // pair left over from two, else the shorter Collision.
    static Map deleteFromCollision(const Node* t, Hash h, const K& k) {
        const CollN* c = asColl(t);
        if (c->hash != h) return share(t);
        const Pairs& ps = c->pairs;
        Int n = ps.size(), i = 0;
        while (i < n && !(k == ps[i].key)) ++i;
        if (i == n) return share(t);
        if (n == 2) return leaf(c->hash, ps[1 - i].key, ps[1 - i].value);
        return collisionNode(c->hash, A::delete_(ps, i));
    }

    // A branch after its child i became c2 (c is the old child; c2 null: removed).
    static Map rebuildAfterDelete(const Node* t, Int i, Bitmap m, const Node* c, Map c2, bool unchangedTest) {
        const Branch* b = asBranch(t);
        if (t->tag == Tag::Full) {
            if (!c2.node()) return withRemoved(b, i, fullBitmap & ~(Bitmap(1) << i));
            if (unchangedTest && c2.node() == c) return share(t);
            return withReplaced(b, i, std::move(c2));
        }
        Int w = b->width;
        if (!c2.node() && w == 2) {
            const Node* o = b->kids()[1 - i];
            if (isLeafOrCollision(o)) return share(o);
            return branch1(b->bitmap & ~m, share(o));
        }
        if (!c2.node() && w > 2) return withRemoved(b, i, b->bitmap & ~m);
        if (unchangedTest && c2.node() == c) return share(t);
        if (isLeafOrCollision(c2.node()) && w == 1) return c2;
        return withReplaced(b, i, std::move(c2));
    }

    static Map deleteGo(const Node* t, Hash h, const K& k, Int s) {
        if (!t) return Map();
        switch (t->tag) {
        case Tag::Leaf: {
            const LeafN* l = asLeaf(t);
            if (l->hash == h && l->pair.key == k) return Map();
            return share(t);
        }
        case Tag::Collision: return deleteFromCollision(t, h, k);
        case Tag::BitmapIndexed: {
            const Branch* b = asBranch(t);
            Bitmap m = mask(h, s);
            if (!(b->bitmap & m)) return share(t);
            Int i = sparseIndex(b->bitmap, m);
            const Node* c = b->kids()[i];
            Map c2 = deleteGo(c, h, k, s + bitsPerSubkey);
            if (c2.node() == c) return share(t);
            return rebuildAfterDelete(t, i, m, c, std::move(c2), true);
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = index(h, s);
            const Node* c = b->kids()[i];
            Map c2 = deleteGo(c, h, k, s + bitsPerSubkey);
            if (c2.node() == c) return share(t);
            return rebuildAfterDelete(t, i, Bitmap(1) << i, c, std::move(c2), true);
        }
        default: return share(t);
        }
    }

    // deleteKeyExists: the key is present at position p; nothing is compared.
    static Map deleteExists(const Node* t, Int p, Word r) {
        if (!t) return Map();
        switch (t->tag) {
        case Tag::Leaf: return Map();
        case Tag::Collision: {
            const CollN* c = asColl(t);
            const Pairs& ps = c->pairs;
            if (p < 0 || p >= ps.size()) brokenPrecondition("deleteKeyExists");
            if (ps.size() == 2) return leaf(c->hash, ps[1 - p].key, ps[1 - p].value);
            return collisionNode(c->hash, A::delete_(ps, p));
        }
        case Tag::BitmapIndexed: {
            const Branch* b = asBranch(t);
            Bitmap m = Bitmap(1) << (r & subkeyMask);
            if (!(b->bitmap & m)) brokenPrecondition("deleteKeyExists");
            Int i = sparseIndex(b->bitmap, m);
            const Node* c = b->kids()[i];
            return rebuildAfterDelete(t, i, m, c, deleteExists(c, p, r >> bitsPerSubkey), false);
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = static_cast<Int>(r & subkeyMask);
            const Node* c = b->kids()[i];
            return rebuildAfterDelete(t, i, Bitmap(1) << i, c, deleteExists(c, p, r >> bitsPerSubkey), false);
        }
        default: return Map();
        }
    }

    // ------------------------------------------------------------------------------------
    // Adjusting: a present key's value replaced by f(old); shape never changes. With CopyPath
    // no child is compared with what it was: every branch the walk passes through, and a bucket
    // of the key's hash, is rebuilt whether or not the key was found (the value-strict adjust).

    template <class F, bool Id, bool CopyPath = false>
    static Map adjustGo(const Node* t, Hash h, const K& k, F& f, Int s) {
        if (!t) return Map();
        switch (t->tag) {
        case Tag::Leaf: {
            const LeafN* l = asLeaf(t);
            if (l->hash == h && l->pair.key == k) {
                V nv = f(l->pair.value);
                if constexpr (Id)
                    if (ptrEq(nv, l->pair.value)) return share(t);
                return leaf(h, k, std::move(nv));
            }
            return share(t);
        }
        case Tag::BitmapIndexed: {
            const Branch* b = asBranch(t);
            Bitmap m = mask(h, s);
            if (!(b->bitmap & m)) return share(t);
            Int i = sparseIndex(b->bitmap, m);
            const Node* st = b->kids()[i];
            Map st2 = adjustGo<F, Id, CopyPath>(st, h, k, f, s + bitsPerSubkey);
            if (!CopyPath && st2.node() == st) return share(t);
            return withReplaced(b, i, std::move(st2));
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = index(h, s);
            const Node* st = b->kids()[i];
            Map st2 = adjustGo<F, Id, CopyPath>(st, h, k, f, s + bitsPerSubkey);
            if (!CopyPath && st2.node() == st) return share(t);
            return withReplaced(b, i, std::move(st2));
        }
        case Tag::Collision: {
            const CollN* c = asColl(t);
            if (c->hash != h) return share(t);
            const Pairs& ps = c->pairs;
            for (Int i = 0, n = ps.size(); i < n; ++i) {
                if (k == ps[i].key) {
                    V nv = f(ps[i].value);
                    if constexpr (Id)
                        if (ptrEq(nv, ps[i].value)) return share(t);
                    return collisionNode(h, A::update(ps, i, P{k, std::move(nv)}));
                }
            }
            // A new node over the very same pairs.
            if constexpr (CopyPath) return collisionNode(h, ps);
            else return share(t);
        }
        default: return share(t);
        }
    }

    // ------------------------------------------------------------------------------------
    // Whole-map walks

    static Int size(const Node* t) noexcept {
        if (!t) return 0;
        switch (t->tag) {
        case Tag::Leaf: return 1;
        case Tag::Collision: return asColl(t)->pairs.size();
        default: {
            const Branch* b = asBranch(t);
            Int n = 0;
            for (Int i = 0; i < b->width; ++i) n += size(b->kids()[i]);
            return n;
        }
        }
    }

    // f(pair) for every pair in traversal order.
    template <class F>
    static void forEach(const Node* t, F& f) {
        if (!t) return;
        switch (t->tag) {
        case Tag::Leaf: f(asLeaf(t)->pair); return;
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            for (Int i = 0, n = ps.size(); i < n; ++i) f(ps[i]);
            return;
        }
        default: {
            const Branch* b = asBranch(t);
            for (Int i = 0; i < b->width; ++i) forEach(b->kids()[i], f);
        }
        }
    }
    // f(pair) for every pair, last to first.
    template <class F>
    static void forEachRev(const Node* t, F& f) {
        if (!t) return;
        switch (t->tag) {
        case Tag::Leaf: f(asLeaf(t)->pair); return;
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            for (Int i = ps.size() - 1; i >= 0; --i) f(ps[i]);
            return;
        }
        default: {
            const Branch* b = asBranch(t);
            for (Int i = b->width - 1; i >= 0; --i) forEachRev(b->kids()[i], f);
        }
        }
    }
    // The lazy right fold's walk: the fold of node t's pairs from position i on, followed by
    // `after`. Only the first pair's step runs now, given the rest as a deferred value; a step
    // that never forces it ends the walk there. c->step(pair, Lazy<B>) is the step; c also
    // holds the map, so the node pointers the thunks keep stay valid as long as they do.
    template <class B, class Ctx>
    static B foldrLazyFrom(const std::shared_ptr<Ctx>& c, const Node* t, Int i, Lazy<B> after) {
        if (!t) return *after;
        switch (t->tag) {
        case Tag::Leaf: return c->step(asLeaf(t)->pair, std::move(after));
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            if (i == ps.size()) return *after;
            return c->step(ps[i], Lazy<B>([c, t, i, after] { return foldrLazyFrom<B>(c, t, i + 1, after); }));
        }
        default: {
            const Branch* b = asBranch(t);
            if (i == b->width) return *after;
            if (i + 1 == b->width) return foldrLazyFrom<B>(c, b->kids()[i], 0, std::move(after));
            return foldrLazyFrom<B>(c, b->kids()[i], 0,
                                    Lazy<B>([c, t, i, after] { return foldrLazyFrom<B>(c, t, i + 1, after); }));
        }
        }
    }

    // The lazy left fold's walk, the mirror image: the fold of node t's pairs up to position i
    // (of its children or collision pairs), from `before`, the fold of every pair ahead of
    // them. Only the last pair's step runs now, given the fold of the earlier ones as a
    // deferred value; a step that never forces it ends the walk there. c->step(Lazy<B>, pair)
    // is the step; c also holds the map, as for foldrLazyFrom.
    static Int lastIndex(const Node* t) noexcept {
        if (!t || t->tag == Tag::Leaf) return 0;
        if (t->tag == Tag::Collision) return asColl(t)->pairs.size() - 1;
        return asBranch(t)->width - 1;
    }
    template <class B, class Ctx>
    static B foldlLazyTo(const std::shared_ptr<Ctx>& c, const Node* t, Int i, Lazy<B> before) {
        if (!t || i < 0) return *before;
        switch (t->tag) {
        case Tag::Leaf:
            return c->step(std::move(before), asLeaf(t)->pair);
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            if (i == 0) return c->step(std::move(before), ps[0]);
            return c->step(
                Lazy<B>([c, t, i, before] { return foldlLazyTo<B>(c, t, i - 1, before); }), ps[i]);
        }
        default: {
            const Node* kid = asBranch(t)->kids()[i];
            if (i == 0) return foldlLazyTo<B>(c, kid, lastIndex(kid), std::move(before));
            return foldlLazyTo<B>(c, kid, lastIndex(kid), Lazy<B>([c, t, i, before] {
                                      return foldlLazyTo<B>(c, t, i - 1, before);
                                  }));
        }
        }
    }

    // Like forEach, stopping as soon as f gives true; true when it did.
    template <class F>
    static bool anyOf(const Node* t, F& f) {
        if (!t) return false;
        switch (t->tag) {
        case Tag::Leaf: return f(asLeaf(t)->pair);
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            for (Int i = 0, n = ps.size(); i < n; ++i)
                if (f(ps[i])) return true;
            return false;
        }
        default: {
            const Branch* b = asBranch(t);
            for (Int i = 0; i < b->width; ++i)
                if (anyOf(b->kids()[i], f)) return true;
            return false;
        }
        }
    }

    // The fold of a monoid over the pairs: each node's parts combined from the right,
    // r(c0) <> (r(c1) <> (... <> r(cn-1))), the last part used as it is. The parts are made
    // from the left, and a part that absorbs what follows it (qz::absorbs) is the last one
    // made: the rest of the trie is not visited.
    template <class M, class F>
    static M foldMapNode(const Node* t, F& f) {
        if (!t) return qz::mempty<M>();
        switch (t->tag) {
        case Tag::Leaf: return f(asLeaf(t)->pair);
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            Int n = ps.size();
            if (n == 0) return qz::mempty<M>();
            std::vector<M> parts;
            parts.reserve(static_cast<std::size_t>(n));
            for (Int i = 0; i < n && (i == 0 || !qz::absorbs(parts.back())); ++i) parts.push_back(f(ps[i]));
            return combineRight<M>(parts);
        }
        default: {
            const Branch* b = asBranch(t);
            if (b->width == 0) return qz::mempty<M>();
            std::vector<M> parts;
            parts.reserve(b->width);
            for (Int i = 0; i < b->width && (i == 0 || !qz::absorbs(parts.back())); ++i) parts.push_back(foldMapNode<M>(b->kids()[i], f));
            return combineRight<M>(parts);
        }
        }
    }
    template <class M>
    static M combineRight(std::vector<M>& parts) {
        M acc = std::move(parts.back());
        for (std::size_t i = parts.size() - 1; i-- > 0;) acc = qz::mappend<M>(parts[i], acc);
        return acc;
    }

};

} // namespace detail

} // namespace qz::Data::HashMap::Internal
