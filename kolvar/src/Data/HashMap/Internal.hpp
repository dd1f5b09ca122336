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
// qz::Lazy for a value that must be computed only on demand.
#include "Control/Vesk.hpp"
#include "Data/Data.hpp"
#include "Data/HashMap/Internal/Array.hpp"
#include "Data/HashMap/Internal/List.hpp"
#include "Data/Hashable.hpp"
#include "Data/Hashable/Mix.hpp"
#include "Data/Typeable.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/List.hpp"
#include "qz/Rc.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/SmallBlocks.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::HashMap::Internal {

namespace A = Array;

using Hash = Word;
using Bitmap = Word;

inline constexpr Int bitsPerSubkey = 5;
inline constexpr Int maxChildren = 32;
inline constexpr Hash subkeyMask = 0x1f;
inline constexpr Bitmap fullBitmap = 0xffffffff;

// The constructors of a trie node, numbered as callers match them.
enum class Tag : std::uint8_t { Empty = 1, BitmapIndexed = 2, Leaf = 3, Full = 4, Collision = 5 };

// The key/value pair type (`Leaf`, constructor `L`).
template <class K, class V>
struct L {
    K key;
    // An empty value (a set's Unit) takes no room beside its key.
    [[no_unique_address]] V value;
    // Keys first; a pair whose keys differ is unequal without looking at the values.
    friend bool operator==(const L& a, const L& b) { return a.key == b.key && a.value == b.value; }
};
template <class K, class V>
L(K, V) -> L<K, V>;
template <class K, class V>
using Leaf = L<K, V>;

template <class K, class V>
class HashMap;

// The keys a map can hold: hashable, with the hash's equality.
template <class K>
concept Key = Data::Hashable::Class::Hashable<K>;

// ---------------------------------------------------------------------------------------------
// Object identity

// ptrEq x y: x and y are the same stored object. Handles (maps, arrays, Rc, shared_ptr)
// compare their targets; a scalar has no identity apart from its bits, so equal bits count as
// the same object; any other value is the same only as the very same C++ object.
template <class T>
struct PtrEqInstance {
    static bool ptrEq(const T& a, const T& b) noexcept {
        if constexpr (std::is_scalar_v<T>) return std::memcmp(&a, &b, sizeof(T)) == 0;
        else return &a == &b;
    }
};
template <class T>
struct PtrEqInstance<Rc<T>> {
    static bool ptrEq(const Rc<T>& a, const Rc<T>& b) noexcept { return a.get() == b.get(); }
};
template <class T>
struct PtrEqInstance<std::shared_ptr<T>> {
    static bool ptrEq(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) noexcept { return a.get() == b.get(); }
};
template <class T>
struct PtrEqInstance<A::Array<T>> {
    static bool ptrEq(const A::Array<T>& a, const A::Array<T>& b) noexcept { return A::unsafeSameArray(a, b); }
};
// There is one unit value: a set's stored unit is the very unit being inserted.
template <>
struct PtrEqInstance<Unit> {
    static bool ptrEq(Unit, Unit) noexcept { return true; }
};
template <class T>
bool ptrEq(const T& a, const T& b) noexcept {
    return PtrEqInstance<T>::ptrEq(a, b);
}

// ---------------------------------------------------------------------------------------------
// Node storage (shared with the other map modules of this library)

namespace detail {

struct Node : RcObject {
    Tag tag;
    // Set on a branch that may have an Empty child. The operations never leave one, but the
    // building forms of the constructors can make one, and copies and mappings of such a
    // branch keep the flag. Lookups index only branches without it.
    std::uint8_t holes = 0;
    std::uint8_t width = 0; // children of a branch
    // The children a branch's memory holds (a branch filled by a walk may keep fewer).
    std::uint8_t room = 0;
    explicit Node(Tag t) noexcept : tag(t) {}
};
static_assert(sizeof(Node) == 8);
// The tag and the flag side by side, in one word: a lookup tests both with one instruction.
inline unsigned kindOf(const Node* t) noexcept {
    return static_cast<unsigned>(t->tag) | static_cast<unsigned>(t->holes) << 8;
}

// BitmapIndexed and Full: the child pointers follow the header in the same allocation. A
// Full node carries fullBitmap so that both kinds read alike.
struct Branch : Node {
    Bitmap bitmap;
    Branch(Tag t, Bitmap b, std::uint8_t w) noexcept : Node(t), bitmap(b) { width = room = w; }
    Node** kids() noexcept { return reinterpret_cast<Node**>(this + 1); }
    Node* const* kids() const noexcept { return reinterpret_cast<Node* const*>(this + 1); }
};
static_assert(sizeof(Branch) % alignof(Node*) == 0);

// Leaves and buckets, like branches, take their memory from the per-thread block lists: maps
// make and drop them one at a time, by the million.
template <class K, class V>
struct LeafNode : Node, SmallBlocks::Allocated {
    Hash hash;
    L<K, V> pair;
    template <class KK, class VV>
    LeafNode(Hash h, KK&& k, VV&& v) : Node(Tag::Leaf), hash(h), pair{std::forward<KK>(k), std::forward<VV>(v)} {}
};

template <class K, class V>
struct CollisionNode : Node, SmallBlocks::Allocated {
    Hash hash;
    A::Array<L<K, V>> pairs;
    CollisionNode(Hash h, A::Array<L<K, V>> ps) : Node(Tag::Collision), hash(h), pairs(std::move(ps)) {}
};

inline void retain(const Node* p) noexcept {
    if (p) p->rcRetain();
}

// Branch memory, independent of keys and values (Internal.cpp). The copies retain every child
// they take over and leave the one slot the caller fills (i) as nullptr.
Branch* allocBranch(Tag tag, Bitmap b, Int width);
void freeBranch(Branch* p) noexcept;
Branch* branchReplace(const Branch* src, Int i);
Branch* branchInsert(const Branch* src, Int i, Bitmap b);
Branch* branchRemove(const Branch* src, Int i, Bitmap b);
// The same for a branch nothing else holds: its children move over without being retained and
// its memory is freed.
Branch* branchInsertOwned(Branch* src, Int i, Bitmap b) noexcept(false);

// A hash and the position of its pair in a list being built into a map.
struct HashedAt {
    Hash hash;
    std::size_t at;
};
// Sorts the pairs stably by the slices of the trie's top levels, least significant slice
// first: the order in which the map's nodes are laid out. Pairs with equal hashes keep their
// order, so inserting in this order builds the same map as inserting in list order.
void sortInTrieOrder(std::vector<HashedAt>& xs);

[[noreturn]] void wrongNode(const char* accessor, Tag t);
[[noreturn]] void badBuild(const char* what, Int a, Int b);
[[noreturn]] void brokenPrecondition(const char* op);
[[noreturn]] void childOutOfRange(Int i, Int n);

inline Int popCount(Word x) noexcept {
#if defined(__POPCNT__)
    return __builtin_popcountll(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<Int>((x * 0x0101010101010101ULL) >> 56);
#endif
}
// The processor's own count, for code that has checked that the processor has the
// instruction. Written out so that such code can be inlined into callers compiled without
// -mpopcnt; counting in place leaves no false dependency on an unrelated register.
inline Int hwPopCount(Word x) noexcept {
#if defined(__x86_64__)
    __asm__("popcntq %0, %0" : "+r"(x));
    return static_cast<Int>(x);
#else
    return __builtin_popcountll(x);
#endif
}
// A lookup's slot test and child index in one shift. x, a branch's bitmap, is shifted left by
// 63 - slot, where slot is the low five bits of the level's hash bits and q is their
// complement (taken after shifting, so that a level past the hash's end sees zeros). The
// slot's bit lands on top, so the sign says whether the slot is taken, and the set bits left
// are the taken slots up to it: one more than the child's index.
inline bool slotToTop(Word& x, Word q) noexcept {
#if defined(__x86_64__)
    // The shift counts modulo 64, so forcing bit 5 is all it takes to add 32.
    bool taken;
    __asm__("shlq %%cl, %0" : "+r"(x), "=@ccs"(taken) : "c"(q | 32));
    return taken;
#else
    x <<= (q & 31) | 32;
    return (x >> 63) != 0;
#endif
}
// Hash bits from s upward; a malformed trie deeper than the hash wraps around.
inline Word shiftR(Hash h, Int s) noexcept { return h >> (static_cast<unsigned>(s) & 63u); }

template <class K, class V>
void destroy(Node* p) noexcept;
template <class K, class V>
inline void release(Node* p) noexcept {
    if (p && p->rcRelease()) destroy<K, V>(p);
}
template <class K, class V>
void destroy(Node* p) noexcept {
    switch (p->tag) {
    case Tag::Leaf: delete static_cast<LeafNode<K, V>*>(p); break;
    case Tag::Collision: delete static_cast<CollisionNode<K, V>*>(p); break;
    default: {
        auto* b = static_cast<Branch*>(p);
        // Each release waits for its child's count; asked for all at once, the misses overlap.
        for (Int i = 0; i < b->width; ++i) __builtin_prefetch(b->kids()[i], 1);
        for (Int i = 0; i < b->width; ++i) release<K, V>(b->kids()[i]);
        freeBranch(b);
    }
    }
}

// A walk over the Leaf and Collision nodes of a trie in traversal order (Internal.cpp).
class NodeWalker {
public:
    NodeWalker() = default;
    explicit NodeWalker(const Node* root) noexcept(false);
    NodeWalker(const NodeWalker& o) : depth_(o.depth_), cap_(o.cap_), more_(o.more_), pending_(o.pending_) {
        std::copy(o.st_, o.st_ + kInline, st_);
        frames_ = more_.empty() ? st_ : more_.data();
    }
    NodeWalker& operator=(const NodeWalker& o) {
        if (this != &o) {
            NodeWalker t(o);
            std::copy(t.st_, t.st_ + kInline, st_);
            depth_ = t.depth_;
            cap_ = t.cap_;
            more_ = std::move(t.more_);
            pending_ = t.pending_;
            frames_ = more_.empty() ? st_ : more_.data();
        }
        return *this;
    }
    // The next Leaf or Collision node, or nullptr at the end.
    const Node* next();

private:
    struct Frame {
        const Branch* b;
        Int i;
    };
    // A valid trie has at most 13 branch levels; deeper ones (built node by node) move the
    // frames to the heap.
    static constexpr int kInline = 16;
    void grow();
    Frame st_[kInline];
    Frame* frames_ = st_;
    int depth_ = 0;
    int cap_ = kInline;
    std::vector<Frame> more_;
    const Node* pending_ = nullptr;
};

template <class K, class V>
struct Ops;

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Bit operations

// index h s: the slice of the hash at the level whose shift is s.
inline Int index(Hash h, Int s) noexcept { return static_cast<Int>(detail::shiftR(h, s) & subkeyMask); }
// mask h s: the bitmap with just that slice's bit.
inline Bitmap mask(Hash h, Int s) noexcept { return Bitmap(1) << index(h, s); }
// sparseIndex b m: where the child for mask m sits in a BitmapIndexed array.
inline Int sparseIndex(Bitmap b, Bitmap m) noexcept { return detail::popCount(b & (m - 1)); }
inline Int nextShift(Int s) noexcept { return s + bitsPerSubkey; }

// The key's hash: the key type's `hash` method, its 64 bits taken as an unsigned word.
template <Key K>
Hash hash(const K& k) {
    return static_cast<Hash>(Data::Hashable::Class::HashableInstance<K>::hash(k));
}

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

    // The value of a key; raises "Data.HashMap.Internal.(!): key not found" when absent.
    const V& operator[](const K& k) const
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
                if (k == l->pair.key) {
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
    template <class Pol>
    static Map unsafeGen(Map t, Hash h, K& k, Pol& pol, Int s) {
        Node* n = t.node();
        if (!n) return leaf(h, std::move(k), pol.absent());
        if (!t.unique()) return insertGen(n, h, k, pol, s);
        switch (n->tag) {
        case Tag::Leaf: {
            LeafN* l = asLeaf(n);
            if (l->hash == h) {
                if (k == l->pair.key) {
                    if constexpr (std::is_same_v<Pol, KeepNew>) {
                        if (ptrEq(pol.peek(), l->pair.value)) return t;
                    }
                    V nv = pol.present(k, l->pair.value);
                    l->pair.key = std::move(k);
                    l->pair.value = std::move(nv);
                    return t;
                }
                return collisionNode(h, A::pair(P{std::move(l->pair.key), std::move(l->pair.value)},
                                                P{std::move(k), pol.absent()}));
            }
            Hash hy = l->hash;
            return join(s, h, leaf(h, std::move(k), pol.absent()), hy, std::move(t));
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
            Node*& slot = b->kids()[i];
            Map child = Map::adopt(std::exchange(slot, nullptr));
            slot = unsafeGen(std::move(child), h, k, pol, s + bitsPerSubkey).release();
            return t;
        }
        case Tag::Full: {
            Node*& slot = asBranch(n)->kids()[index(h, s)];
            Map child = Map::adopt(std::exchange(slot, nullptr));
            slot = unsafeGen(std::move(child), h, k, pol, s + bitsPerSubkey).release();
            return t;
        }
        case Tag::Collision: {
            const CollN* c = asColl(n);
            if (c->hash == h) {
                bool same;
                Pairs ps = updateOrSnoc(pol, k, c->pairs, same);
                if (same) return t;
                return collisionNode(h, std::move(ps));
            }
            Hash hy = c->hash;
            return join(s, h, leaf(h, std::move(k), pol.absent()), hy, std::move(t));
        }
        default: return t;
        }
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
            if (l->hash == h && k == l->pair.key) return Map();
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
    // Adjusting: a present key's value replaced by f(old); shape never changes.

    template <class F, bool Id>
    static Map adjustGo(const Node* t, Hash h, const K& k, F& f, Int s) {
        if (!t) return Map();
        switch (t->tag) {
        case Tag::Leaf: {
            const LeafN* l = asLeaf(t);
            if (l->hash == h && k == l->pair.key) {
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
            Map st2 = adjustGo<F, Id>(st, h, k, f, s + bitsPerSubkey);
            if (st2.node() == st) return share(t);
            return withReplaced(b, i, std::move(st2));
        }
        case Tag::Full: {
            const Branch* b = asBranch(t);
            Int i = index(h, s);
            const Node* st = b->kids()[i];
            Map st2 = adjustGo<F, Id>(st, h, k, f, s + bitsPerSubkey);
            if (st2.node() == st) return share(t);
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
            return share(t);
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
    // r(c0) <> (r(c1) <> (... <> r(cn-1))), the last part used as it is.
    template <class M, class F>
    static M foldMapNode(const Node* t, F& f) {
        if (!t) return A::detail::monoidEmpty<M>();
        switch (t->tag) {
        case Tag::Leaf: return f(asLeaf(t)->pair);
        case Tag::Collision: {
            const Pairs& ps = asColl(t)->pairs;
            Int n = ps.size();
            if (n == 0) return A::detail::monoidEmpty<M>();
            std::vector<M> parts;
            parts.reserve(static_cast<std::size_t>(n));
            for (Int i = 0; i < n; ++i) parts.push_back(f(ps[i]));
            return combineRight<M>(parts);
        }
        default: {
            const Branch* b = asBranch(t);
            if (b->width == 0) return A::detail::monoidEmpty<M>();
            std::vector<M> parts;
            parts.reserve(b->width);
            for (Int i = 0; i < b->width; ++i) parts.push_back(foldMapNode<M>(b->kids()[i], f));
            return combineRight<M>(parts);
        }
        }
    }
    template <class M>
    static M combineRight(std::vector<M>& parts) {
        M acc = std::move(parts.back());
        for (std::size_t i = parts.size() - 1; i-- > 0;) acc = A::detail::monoidAppend<M>(parts[i], acc);
        return acc;
    }

};

} // namespace detail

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
const V& HashMap<K, V>::operator[](const K& k) const
    requires Key<K>
{
    return Internal::index(*this, k, CallStack::at("!"));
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
// alterF_deleteFromSubtree: deletion from a Collision node. When the hashes differ or the key
// is not there, the node itself comes back, so that callers keep sharing.
template <class K, class V>
HashMap<K, V> alterF_deleteFromSubtree(const HashMap<K, V>& collisionNode, const K& k, Hash h, Int /*shift*/) {
    if (collisionNode.tag() != Tag::Collision) detail::wrongNode("alterF_deleteFromSubtree", collisionNode.tag());
    return detail::Ops<K, V>::deleteFromCollision(collisionNode.node(), h, k);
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
    return G::fmap(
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
template <class G, Key K, class V, class F>
auto alterF(F&& f, K k, const HashMap<K, V>& m) {
    Hash h = Internal::hash(k);
    std::optional<V> old = lookup_(h, k, m);
    bool present = old.has_value();
    auto fr = f(std::move(old));
    return G::fmap(
        [m, h, k, present](std::optional<V> nv) -> HashMap<K, V> {
            if (!nv) {
                if (!present) return m;
                return deleteFromSubtree(0, h, k, m);
            }
            return insert_(h, k, std::move(*nv), m);
        },
        std::move(fr));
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
// foldlWithKey' f z m = f (... (f (f z k1 x1) k2 x2) ...) kn xn
template <class K, class V, class F, class B>
B foldlWithKey_(F&& f, B z, const HashMap<K, V>& m) {
    auto g = [&](const L<K, V>& p) { z = f(std::move(z), p.key, p.value); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return z;
}
template <class K, class V, class F, class B>
B foldlWithKey(F&& f, B z, const HashMap<K, V>& m) {
    return foldlWithKey_(std::forward<F>(f), std::move(z), m);
}
template <class K, class V, class F, class B>
B foldl_(F&& f, B z, const HashMap<K, V>& m) {
    return foldlWithKey_([&f](B acc, const K&, const V& v) { return f(std::move(acc), v); }, std::move(z), m);
}
template <class K, class V, class F, class B>
B foldl(F&& f, B z, const HashMap<K, V>& m) {
    return foldl_(std::forward<F>(f), std::move(z), m);
}
// foldrWithKey' f z m = f k1 x1 (f k2 x2 (... (f kn xn z))), computed from the last pair.
template <class K, class V, class F, class B>
B foldrWithKey_(F&& f, B z, const HashMap<K, V>& m) {
    auto g = [&](const L<K, V>& p) { z = f(p.key, p.value, std::move(z)); };
    detail::Ops<K, V>::forEachRev(m.node(), g);
    return z;
}
template <class K, class V, class F, class B>
B foldrWithKey(F&& f, B z, const HashMap<K, V>& m) {
    return foldrWithKey_(std::forward<F>(f), std::move(z), m);
}
template <class K, class V, class F, class B>
B foldr_(F&& f, B z, const HashMap<K, V>& m) {
    return foldrWithKey_([&f](const K&, const V& v, B acc) { return f(v, std::move(acc)); }, std::move(z), m);
}
template <class K, class V, class F, class B>
B foldr(F&& f, B z, const HashMap<K, V>& m) {
    return foldr_(std::forward<F>(f), std::move(z), m);
}
// foldMapWithKey f m in the monoid M.
template <class M, class K, class V, class F>
M foldMapWithKey(F&& f, const HashMap<K, V>& m) {
    auto g = [&f](const L<K, V>& p) -> M { return f(p.key, p.value); };
    return detail::Ops<K, V>::template foldMapNode<M>(m.node(), g);
}
// The pairs, keys and values in traversal order.
template <class K, class V>
std::vector<std::pair<K, V>> toList(const HashMap<K, V>& m) {
    std::vector<std::pair<K, V>> out;
    auto g = [&out](const L<K, V>& p) { out.emplace_back(p.key, p.value); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return out;
}
template <class K, class V>
std::vector<K> keys(const HashMap<K, V>& m) {
    std::vector<K> out;
    auto g = [&out](const L<K, V>& p) { out.push_back(p.key); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return out;
}
template <class K, class V>
std::vector<V> elems(const HashMap<K, V>& m) {
    std::vector<V> out;
    auto g = [&out](const L<K, V>& p) { out.push_back(p.value); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return out;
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
// The in-place fold behind fromList and its variants: insert(m, h, k, v) for each pair. A
// long list that can be indexed is inserted in trie order (hashing each key once): every
// subtree is then built in one go, its nodes near one another in memory, which makes the
// building several times faster and later lookups faster too. The result is the same map:
// keys are compared only with keys of equal hash, and those keep their list order.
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
template <class K, class V, class R, class Ins>
HashMap<K, V> buildInPlace(R&& xs, Ins insert) {
    HashMap<K, V> m;
    constexpr std::size_t kOrderedFrom = 1024;
    if constexpr (std::ranges::random_access_range<R> && std::ranges::sized_range<R>) {
        const std::size_t n = std::ranges::size(xs);
        if (n >= kOrderedFrom) {
            std::vector<HashedAt> order(n);
            for (std::size_t i = 0; i < n; ++i) order[i] = {Internal::hash<K>(std::get<0>(xs[i])), i};
            sortInTrieOrder(order);
            for (std::size_t i = 0; i < n; ++i) {
                // The pairs are now read out of order: fetch ahead of the insertions.
                if constexpr (std::is_pointer_v<decltype(storedAt(xs, 0))>) {
                    constexpr std::size_t kAhead = 16;
                    if (i + kAhead < n) __builtin_prefetch(storedAt(xs, order[i + kAhead].at));
                }
                auto&& [k, v] = xs[order[i].at];
                m = insert(std::move(m), order[i].hash, K(k), V(v));
            }
            return m;
        }
    }
    for (auto&& e : xs) {
        auto&& [k, v] = e;
        K key(k);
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
    HashMap<K, V> operator()(HashMap<K, V>&& m, Hash h, K k, V v) const {
        typename Ops<K, V>::KeepNew pol{v};
        return Ops<K, V>::unsafeGen(std::move(m), h, k, pol, 0);
    }
};
template <class K, class V, class F>
struct InsertCombining {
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

// traverseWithKey f m in an applicative G (pure, fmap, liftA2): f's effects in traversal order;
// the result keeps the input's shape, bitmaps, hashes and collision order.
template <class G, class K, class V, class F,
          class GB = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>,
          class W = typename A::detail::AppArg<G, GB>::type>
auto traverseWithKey(F&& f, const HashMap<K, V>& m) {
    std::vector<GB> acts;
    auto collect = [&](const L<K, V>& p) { acts.push_back(f(p.key, p.value)); };
    detail::Ops<K, V>::forEach(m.node(), collect);
    auto acc = G::pure(std::vector<W>{});
    for (std::size_t i = acts.size(); i-- > 0;)
        acc = G::liftA2(
            [](W w, std::vector<W> ws) {
                ws.push_back(std::move(w));
                return ws;
            },
            std::move(acts[i]), std::move(acc));
    return G::fmap(
        [m](std::vector<W> ws) {
            // ws holds the results last first.
            std::size_t next = ws.size();
            return mapWithKey([&](const K&, const V&) { return std::move(ws[--next]); }, m);
        },
        std::move(acc));
}

// ---------------------------------------------------------------------------------------------
// Equality, ordering, showing, reading, hashing

// equal1 eq m1 m2: the tries compared in parallel; values by eq.
template <class K, class V1, class V2, class Eq>
bool equal1(Eq&& eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2);
namespace detail {
template <class K, class V1, class V2, class Eq>
bool equal1Node(Eq& eq, const Node* a, const Node* b) {
    using O1 = Ops<K, V1>;
    using O2 = Ops<K, V2>;
    if (!a || !b) return !a && !b;
    if (a->tag != b->tag) return false;
    switch (a->tag) {
    case Tag::BitmapIndexed:
    case Tag::Full: {
        const Branch* x = O1::asBranch(a);
        const Branch* y = O2::asBranch(b);
        if (a->tag == Tag::BitmapIndexed && x->bitmap != y->bitmap) return false;
        if (x->width != y->width) return false;
        for (Int i = 0; i < x->width; ++i)
            if (!equal1Node<K, V1, V2>(eq, x->kids()[i], y->kids()[i])) return false;
        return true;
    }
    case Tag::Leaf: {
        const auto& p = O1::asLeaf(a)->pair;
        const auto& q = O2::asLeaf(b)->pair;
        return O1::asLeaf(a)->hash == O2::asLeaf(b)->hash && p.key == q.key && eq(p.value, q.value);
    }
    case Tag::Collision: {
        if (O1::asColl(a)->hash != O2::asColl(b)->hash) return false;
        return List::isPermutationBy(
            [&eq](const L<K, V1>& p, const L<K, V2>& q) { return p.key == q.key && eq(p.value, q.value); },
            A::toList(O1::asColl(a)->pairs), A::toList(O2::asColl(b)->pairs));
    }
    default: return false;
    }
}
} // namespace detail
template <class K, class V1, class V2, class Eq>
bool equal1(Eq&& eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return detail::equal1Node<K, V1, V2>(eq, m1.node(), m2.node());
}
// equalKeys m1 m2: equal1 with every pair of values taken as equal.
template <class K, class V1, class V2>
bool equalKeys(const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    auto anyValues = [](const V1&, const V2&) { return true; };
    return detail::equal1Node<K, V1, V2>(anyValues, m1.node(), m2.node());
}
template <class K, class V>
    requires std::equality_comparable<K> && std::equality_comparable<V>
bool operator==(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return equal1([](const V& x, const V& y) { return x == y; }, a, b);
}
// liftEq (Eq1): equal1.
template <class Eq, class K, class V1, class V2>
bool liftEq(Eq&& eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return equal1(std::forward<Eq>(eq), m1, m2);
}
// liftEq2 eqk eqv m1 m2: the leaf and collision sequences compared from the front.
template <class EqK, class EqV, class K1, class V1, class K2, class V2>
bool liftEq2(EqK&& eqk, EqV&& eqv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    using O1 = detail::Ops<K1, V1>;
    using O2 = detail::Ops<K2, V2>;
    detail::NodeWalker w1(m1.node()), w2(m2.node());
    for (;;) {
        const detail::Node* a = w1.next();
        const detail::Node* b = w2.next();
        if (!a || !b) return !a && !b;
        if (a->tag == Tag::Leaf && b->tag == Tag::Leaf) {
            const auto* x = O1::asLeaf(a);
            const auto* y = O2::asLeaf(b);
            if (x->hash != y->hash || !eqk(x->pair.key, y->pair.key) || !eqv(x->pair.value, y->pair.value)) return false;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Collision) {
            const auto* x = O1::asColl(a);
            const auto* y = O2::asColl(b);
            if (x->hash != y->hash || x->pairs.size() != y->pairs.size()) return false;
            if (!List::isPermutationBy(
                    [&](const L<K1, V1>& p, const L<K2, V2>& q) { return eqk(p.key, q.key) && eqv(p.value, q.value); },
                    A::toList(x->pairs), A::toList(y->pairs)))
                return false;
        } else {
            return false;
        }
    }
}

namespace detail {
[[noreturn]] void cmpImpossible();
}
// cmp cmpk cmpv m1 m2: the leaf and collision sequences in order, by hash first.
template <class CmpK, class CmpV, class K1, class V1, class K2, class V2>
Ordering cmp(CmpK&& cmpk, CmpV&& cmpv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    using O1 = detail::Ops<K1, V1>;
    using O2 = detail::Ops<K2, V2>;
    detail::NodeWalker w1(m1.node()), w2(m2.node());
    for (;;) {
        const detail::Node* a = w1.next();
        const detail::Node* b = w2.next();
        if (!a && !b) return EQ;
        if (!a) return LT;
        if (!b) return GT;
        if (a->tag == Tag::Leaf && b->tag == Tag::Leaf) {
            const auto* x = O1::asLeaf(a);
            const auto* y = O2::asLeaf(b);
            if (x->hash != y->hash) return x->hash < y->hash ? LT : GT;
            Ordering o = cmpk(x->pair.key, y->pair.key);
            if (o != EQ) return o;
            o = cmpv(x->pair.value, y->pair.value);
            if (o != EQ) return o;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Collision) {
            const auto* x = O1::asColl(a);
            const auto* y = O2::asColl(b);
            if (x->hash != y->hash) return x->hash < y->hash ? LT : GT;
            Int nx = x->pairs.size(), ny = y->pairs.size();
            if (nx != ny) return nx < ny ? LT : GT;
            Ordering o = List::unorderedCompare(
                [&](const L<K1, V1>& p, const L<K2, V2>& q) {
                    Ordering c = cmpk(p.key, q.key);
                    return c != EQ ? c : cmpv(p.value, q.value);
                },
                A::toList(x->pairs), A::toList(y->pairs));
            if (o != EQ) return o;
        } else if (a->tag == Tag::Leaf && b->tag == Tag::Collision) {
            return LT;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Leaf) {
            return GT;
        } else {
            detail::cmpImpossible();
        }
    }
}
template <class CmpV, class K, class V1, class V2>
Ordering liftCompare(CmpV&& cmpv, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return cmp([](const K& a, const K& b) { return qz::compare(a, b); }, std::forward<CmpV>(cmpv), m1, m2);
}
template <class CmpK, class CmpV, class K1, class V1, class K2, class V2>
Ordering liftCompare2(CmpK&& cmpk, CmpV&& cmpv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    return cmp(std::forward<CmpK>(cmpk), std::forward<CmpV>(cmpv), m1, m2);
}
// compare m1 m2 with the keys' and values' own orders.
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
Ordering compare(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return cmp([](const K& x, const K& y) { return qz::compare(x, y); },
               [](const V& x, const V& y) { return qz::compare(x, y); }, a, b);
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
std::strong_ordering operator<=>(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return toStrongOrdering(Internal::compare(a, b));
}
// max x y: x when it compares GT, else y; min x y: y when x compares GT, else x. (Maps that
// compare EQ may still differ in the order inside their collision buckets.)
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
const HashMap<K, V>& max(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(a, b) == GT ? a : b;
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
const HashMap<K, V>& min(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(a, b) == GT ? b : a;
}

// liftShowsPrec2 spk slk spv slv d m: "fromList [(k,v),...]", keys by spk and values by spv at
// precedence 0, parenthesised when d > 10.
template <class SPK, class SLK, class SPV, class SLV, class K, class V>
void liftShowsPrec2(SPK&& spk, SLK&&, SPV&& spv, SLV&&, Int d, const HashMap<K, V>& m, String& out) {
    if (d > 10) out.push_back(U'(');
    out.append(U"fromList [");
    bool first = true;
    for (const L<K, V>& p : m) {
        if (!first) out.push_back(U',');
        first = false;
        out.push_back(U'(');
        spk(Int{0}, p.key, out);
        out.push_back(U',');
        spv(Int{0}, p.value, out);
        out.push_back(U')');
    }
    out.push_back(U']');
    if (d > 10) out.push_back(U')');
}
template <class SPK, class SLK, class SPV, class SLV, class K, class V>
void liftShowList2(SPK&& spk, SLK&& slk, SPV&& spv, SLV&& slv, std::span<const HashMap<K, V>> ms, String& out) {
    showListWith([&](const HashMap<K, V>& m, String& o) { liftShowsPrec2(spk, slk, spv, slv, Int{0}, m, o); }, ms, out);
}
template <class SP, class SL, class K, class V>
void liftShowsPrec(SP&& sp, SL&& sl, Int d, const HashMap<K, V>& m, String& out) {
    liftShowsPrec2([](Int p, const K& k, String& o) { qz::showsPrec(p, k, o); },
                   [](std::span<const K> ks, String& o) { qz::showList(ks, o); }, sp, sl, d, m, out);
}
template <class SP, class SL, class K, class V>
void liftShowList(SP&& sp, SL&& sl, std::span<const HashMap<K, V>> ms, String& out) {
    showListWith([&](const HashMap<K, V>& m, String& o) { liftShowsPrec(sp, sl, Int{0}, m, o); }, ms, out);
}

// liftReadsPrec rp rl d s: "fromList" and a list of pairs, keys by their own reader, values
// by rp; parentheses optional at precedence 10 or below and required above.
template <Key K, class V, class RP, class RL>
ReadS<HashMap<K, V>> liftReadsPrec(RP&& rp, RL&&, Int d, std::u32string_view s) {
    auto pairP = [&rp](Int dp, std::u32string_view in) {
        return parens(
            [&rp](Int, std::u32string_view in2) {
                ReadS<std::pair<K, V>> outp;
                auto open = expectP(Lexeme::Kind::Punc, U"(", in2);
                if (!open) return outp;
                for (auto& [k, r1] : qz::readsPrec<K>(0, *open)) {
                    auto comma = expectP(Lexeme::Kind::Punc, U",", r1);
                    if (!comma) continue;
                    for (auto& [v, r2] : rp(Int{0}, *comma)) {
                        auto close = expectP(Lexeme::Kind::Punc, U")", r2);
                        if (close) outp.emplace_back(std::pair<K, V>(k, v), *close);
                    }
                }
                return outp;
            },
            dp, in);
    };
    return parens(
        [&pairP](Int p, std::u32string_view in) {
            ReadS<HashMap<K, V>> outm;
            if (p > 10) return outm;
            auto name = expectP(Lexeme::Kind::Ident, U"fromList", in);
            if (!name) return outm;
            for (auto& [xs, rest] : readListWith(pairP, *name)) outm.emplace_back(Internal::fromList(xs), rest);
            return outm;
        },
        d, s);
}

// hashWithSalt s m: one walk in traversal order threading the salt; a Leaf mixes its stored
// hash and then hashes its value; a Collision's pair hashes are sorted first, so that the
// bucket's order plays no part.
namespace detail {
inline Int mix(Int salt, Word w) noexcept {
    return static_cast<Int>(Data::Hashable::Mix::mixHash(static_cast<Word>(salt), w));
}
template <class K, class V, class HK, class HV>
Int hashCollision(Int salt, Hash h, const A::Array<L<K, V>>& ps, HK& hk, HV& hv) {
    Int s1 = mix(salt, h);
    std::vector<Int> xs;
    xs.reserve(static_cast<std::size_t>(ps.size()));
    for (Int i = 0; i < ps.size(); ++i) xs.push_back(hv(hk(s1, ps[i].key), ps[i].value));
    std::sort(xs.begin(), xs.end());
    Int acc = s1;
    for (Int x : xs) acc = mix(acc, static_cast<Word>(x));
    return acc;
}
template <class K, class V, class HK, class HV>
Int hashNode(Int salt, const Node* t, HK& hk, HV& hv) {
    using O = Ops<K, V>;
    if (!t) return salt;
    switch (t->tag) {
    case Tag::Leaf: {
        const auto* l = O::asLeaf(t);
        return hv(mix(salt, l->hash), l->pair.value);
    }
    case Tag::Collision: {
        const auto* c = O::asColl(t);
        return hashCollision<K, V>(salt, c->hash, c->pairs, hk, hv);
    }
    default: {
        const Branch* b = O::asBranch(t);
        for (Int i = 0; i < b->width; ++i) salt = hashNode<K, V>(salt, b->kids()[i], hk, hv);
        return salt;
    }
    }
}
} // namespace detail

// liftHashWithSalt2 hk hv s m: the leaf and collision sequence folded from the front; here a
// Leaf's key itself is hashed.
template <class HK, class HV, class K, class V>
Int liftHashWithSalt2(const HK& hk, const HV& hv, Int salt, const HashMap<K, V>& m) {
    using O = detail::Ops<K, V>;
    detail::NodeWalker w(m.node());
    while (const detail::Node* n = w.next()) {
        if (n->tag == Tag::Leaf) {
            const auto& p = O::asLeaf(n)->pair;
            salt = hv(hk(salt, p.key), p.value);
        } else {
            const auto* c = O::asColl(n);
            salt = detail::hashCollision<K, V>(salt, c->hash, c->pairs, hk, hv);
        }
    }
    return salt;
}
template <class HV, Key K, class V>
Int liftHashWithSalt(const HV& hv, Int salt, const HashMap<K, V>& m) {
    return Internal::liftHashWithSalt2(Data::Hashable::Class::hashWithSaltFn, hv, salt, m);
}

// ---------------------------------------------------------------------------------------------
// Semigroup, monoid, list conversion, folding and traversal instances

// m1 <> m2: union; the left map's pair for a key in both.
template <Key K, class V>
HashMap<K, V> append(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    return union_(m1, m2);
}
template <Key K, class V>
HashMap<K, V> mappend(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    return union_(m1, m2);
}
template <class K, class V>
HashMap<K, V> mempty() noexcept {
    return HashMap<K, V>();
}
// sconcat (m1 :| [m2, ..., mn]) = m1 <> (m2 <> (... <> mn)).
template <Key K, class V>
HashMap<K, V> sconcat(const qz::NonEmpty<HashMap<K, V>>& ms) {
    if (ms.tail.empty()) return ms.head;
    HashMap<K, V> acc = ms.tail.back();
    for (std::size_t i = ms.tail.size() - 1; i-- > 0;) acc = union_(ms.tail[i], acc);
    return union_(ms.head, acc);
}
// mconcat [m1, ..., mn] = m1 <> (m2 <> (... <> (mn <> Empty))).
template <Key K, class V>
HashMap<K, V> mconcat(const std::vector<HashMap<K, V>>& ms) {
    HashMap<K, V> acc;
    for (std::size_t i = ms.size(); i-- > 0;) acc = union_(ms[i], acc);
    return acc;
}
namespace detail {
[[noreturn]] void stimesNegative();
}
// stimes n m: Empty for 0, m itself for more (union is idempotent); a negative n is refused.
template <class N, Key K, class V>
HashMap<K, V> stimes(N n, const HashMap<K, V>& m) {
    if (n < 0) detail::stimesNegative();
    if (n == 0) return HashMap<K, V>();
    return m;
}
// fromListN n xs ignores n.
template <class R>
auto fromListN(Int, R&& xs) {
    return fromList(std::forward<R>(xs));
}

// Folding over the values (the Foldable instance); the keys-and-values folds (Bifoldable).
template <class M, class K, class V, class F>
M foldMap(F&& f, const HashMap<K, V>& m) {
    return foldMapWithKey<M>([&f](const K&, const V& v) -> M { return f(v); }, m);
}
template <class K, class V>
V fold(const HashMap<K, V>& m) {
    return foldMap<V>([](const V& v) { return v; }, m);
}
// foldMap' f m: acc := acc <> f(v) from mempty, left to right.
template <class M, class K, class V, class F>
M foldMap_(F&& f, const HashMap<K, V>& m) {
    M acc = A::detail::monoidEmpty<M>();
    auto g = [&](const L<K, V>& p) { acc = A::detail::monoidAppend<M>(acc, f(p.value)); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return acc;
}
namespace detail {
[[noreturn]] void emptyStructure(const char* what);
}
template <class K, class V, class F>
V foldr1(F&& f, const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) { acc = acc ? f(p.value, std::move(*acc)) : p.value; };
    detail::Ops<K, V>::forEachRev(m.node(), g);
    if (!acc) detail::emptyStructure("foldr1");
    return std::move(*acc);
}
template <class K, class V, class F>
V foldl1(F&& f, const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) { acc = acc ? f(std::move(*acc), p.value) : p.value; };
    detail::Ops<K, V>::forEach(m.node(), g);
    if (!acc) detail::emptyStructure("foldl1");
    return std::move(*acc);
}
template <class K, class V>
Int length(const HashMap<K, V>& m) noexcept {
    return size(m);
}
// elem x m: x == v for some value, tried in traversal order with x on the left.
template <class K, class V>
bool elem(const V& x, const HashMap<K, V>& m) {
    auto g = [&x](const L<K, V>& p) { return x == p.value; };
    return detail::Ops<K, V>::anyOf(m.node(), g);
}
// maximum / minimum: the accumulator on the left; ties keep the earlier value.
template <class K, class V>
V maximum(const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) {
        if (!acc || qz::compare(*acc, p.value) != GT) acc = p.value;
    };
    detail::Ops<K, V>::forEach(m.node(), g);
    if (!acc) detail::emptyStructure("maximum");
    return std::move(*acc);
}
template <class K, class V>
V minimum(const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) {
        if (!acc || qz::compare(*acc, p.value) == GT) acc = p.value;
    };
    detail::Ops<K, V>::forEach(m.node(), g);
    if (!acc) detail::emptyStructure("minimum");
    return std::move(*acc);
}
// sum = ((0 + x0) + x1) + ...; product = ((1 * x0) * x1) * ...
template <class K, class V>
V sum(const HashMap<K, V>& m) {
    return foldl_([](V acc, const V& v) { return acc + v; }, V(0), m);
}
template <class K, class V>
V product(const HashMap<K, V>& m) {
    return foldl_([](V acc, const V& v) { return acc * v; }, V(1), m);
}

// bifoldMap f g m: f(k) <> g(v) for each pair, combined like foldMap.
template <class M, class K, class V, class F, class G>
M bifoldMap(F&& f, G&& g, const HashMap<K, V>& m) {
    return foldMapWithKey<M>([&](const K& k, const V& v) -> M { return A::detail::monoidAppend<M>(f(k), g(v)); }, m);
}
template <class K, class V>
    requires std::is_same_v<K, V>
V bifold(const HashMap<K, V>& m) {
    return bifoldMap<V>([](const K& k) { return k; }, [](const V& v) { return v; }, m);
}
// bifoldr f g z m = f k0 (g x0 (f k1 (g x1 (... (f kn-1 (g xn-1 z))))))
template <class K, class V, class F, class G, class B>
B bifoldr(F&& f, G&& g, B z, const HashMap<K, V>& m) {
    auto step = [&](const L<K, V>& p) { z = f(p.key, g(p.value, std::move(z))); };
    detail::Ops<K, V>::forEachRev(m.node(), step);
    return z;
}
// bifoldl f g z m = g (f (... (g (f z k0) x0) ...) kn-1) xn-1
template <class K, class V, class F, class G, class B>
B bifoldl(F&& f, G&& g, B z, const HashMap<K, V>& m) {
    auto step = [&](const L<K, V>& p) { z = g(f(std::move(z), p.key), p.value); };
    detail::Ops<K, V>::forEach(m.node(), step);
    return z;
}

// traverse f m = traverseWithKey with f ignoring the key; mapM is traverse in a monad.
template <class G, class K, class V, class F>
auto traverse(F&& f, const HashMap<K, V>& m) {
    return traverseWithKey<G>([&f](const K&, const V& v) { return f(v); }, m);
}
template <class G, class K, class GV>
auto sequenceA(const HashMap<K, GV>& m) {
    return traverse<G>([](const GV& g) { return g; }, m);
}
template <class M, class K, class V, class F>
auto mapM(F&& f, const HashMap<K, V>& m) {
    return traverse<M>(std::forward<F>(f), m);
}
template <class M, class K, class MV>
auto sequence(const HashMap<K, MV>& m) {
    return sequenceA<M>(m);
}

} // namespace qz::Data::HashMap::Internal

// ---------------------------------------------------------------------------------------------
// Instances of the platform's classes

template <class K, class V>
struct qz::TagOfTrait<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using type = qz::Data::HashMap::Internal::HashMapF<K>;
};
template <class K, class V>
struct qz::Tag2OfTrait<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using type = qz::Data::HashMap::Internal::HashMapF2;
};
template <class K, class V>
struct qz::TagOfTrait<qz::Data::HashMap::Internal::L<K, V>> {
    using type = qz::Data::HashMap::Internal::LF<K>;
};
template <class K, class V>
struct qz::Tag2OfTrait<qz::Data::HashMap::Internal::L<K, V>> {
    using type = qz::Data::HashMap::Internal::LF2;
};

// show: "fromList " and the pairs in traversal order; parenthesised above precedence 10.
template <qz::Show K, qz::Show V>
struct qz::ShowInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::ShowDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static void showsPrec(qz::Int d, const qz::Data::HashMap::Internal::HashMap<K, V>& m, qz::String& out) {
        qz::Data::HashMap::Internal::liftShowsPrec2(
            [](qz::Int p, const K& k, qz::String& o) { qz::showsPrec(p, k, o); }, [](auto&&...) {},
            [](qz::Int p, const V& v, qz::String& o) { qz::showsPrec(p, v, o); }, [](auto&&...) {}, d, m, out);
    }
};

// read: the shown form, built with fromList (later duplicates win).
template <qz::Data::HashMap::Internal::Key K, qz::Read V>
    requires qz::Read<K>
struct qz::ReadInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::ReadDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static qz::ReadS<qz::Data::HashMap::Internal::HashMap<K, V>> readsPrec(qz::Int d, std::u32string_view s) {
        return qz::Data::HashMap::Internal::liftReadsPrec<K, V>(
            [](qz::Int p, std::u32string_view in) { return qz::readsPrec<V>(p, in); }, [](auto&&...) {}, d, s);
    }
};

// hash: independent of the order inside collision buckets; the keys' stored hashes stand for
// the keys.
template <qz::Data::HashMap::Internal::Key K, qz::Data::Hashable::Class::Hashable V>
struct qz::Data::Hashable::Class::HashableInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static qz::Int hashWithSalt(qz::Int salt, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        auto hk = [](qz::Int s, const K& k) { return qz::Data::Hashable::Class::hashWithSalt(s, k); };
        auto hv = [](qz::Int s, const V& v) { return qz::Data::Hashable::Class::hashWithSalt(s, v); };
        return qz::Data::HashMap::Internal::detail::hashNode<K, V>(salt, m.node(), hk, hv);
    }
    static qz::Int hash(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return hashWithSalt(qz::Data::Hashable::Class::defaultSalt, m);
    }
};
template <qz::Data::HashMap::Internal::Key K>
struct qz::Data::Hashable::Class::Hashable1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class H, class V>
    static qz::Int liftHashWithSalt(const H& h, qz::Int salt, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::liftHashWithSalt(h, salt, m);
    }
};
template <>
struct qz::Data::Hashable::Class::Hashable2Instance<qz::Data::HashMap::Internal::HashMapF2> {
    template <class HK, class HV, class K, class V>
    static qz::Int liftHashWithSalt2(const HK& hk, const HV& hv, qz::Int salt,
                                     const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::liftHashWithSalt2(hk, hv, salt, m);
    }
};

// Deep evaluation: keys then values, pair by pair in traversal order.
template <>
struct qz::Control::Vesk::NFData2Instance<qz::Data::HashMap::Internal::HashMapF2> {
    template <class RK, class RV, class K, class V>
    static void liftRnf2(const RK& rk, const RV& rv, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        for (const auto& p : m) {
            rk(p.key);
            rv(p.value);
        }
    }
};
template <qz::Control::Vesk::NFData K>
struct qz::Control::Vesk::NFData1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class RV, class V>
    static void liftRnf(const RV& rv, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        NFData2Instance<qz::Data::HashMap::Internal::HashMapF2>::liftRnf2(rnfFn, rv, m);
    }
};
template <qz::Control::Vesk::NFData K, qz::Control::Vesk::NFData V>
struct qz::Control::Vesk::NFDataInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static void rnf(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        NFData2Instance<qz::Data::HashMap::Internal::HashMapF2>::liftRnf2(rnfFn, rnfFn, m);
    }
};
template <>
struct qz::Control::Vesk::NFData2Instance<qz::Data::HashMap::Internal::LF2> {
    template <class RK, class RV, class K, class V>
    static void liftRnf2(const RK& rk, const RV& rv, const qz::Data::HashMap::Internal::L<K, V>& p) {
        rk(p.key);
        rv(p.value);
    }
};
template <qz::Control::Vesk::NFData K>
struct qz::Control::Vesk::NFData1Instance<qz::Data::HashMap::Internal::LF<K>> {
    template <class RV, class V>
    static void liftRnf(const RV& rv, const qz::Data::HashMap::Internal::L<K, V>& p) {
        rnfFn(p.key);
        rv(p.value);
    }
};
template <qz::Control::Vesk::NFData K, qz::Control::Vesk::NFData V>
struct qz::Control::Vesk::NFDataInstance<qz::Data::HashMap::Internal::L<K, V>> {
    static void rnf(const qz::Data::HashMap::Internal::L<K, V>& p) {
        rnfFn(p.key);
        rnfFn(p.value);
    }
};

// ---------------------------------------------------------------------------------------------
// Type representations and the generic data description of maps

namespace qz::Data::HashMap::Internal {
// HashMap, a type constructor of two type arguments.
const Typeable::TyCon& hashMapTyCon();
// "Data.HashMap.Internal.HashMap", algebraic, with the one constructor fromListConstr.
const Data::Data_::DataType& hashMapDataType();
// "fromList" (index 1, no field labels, prefix), computed once on first use and shared.
const Data::Data_::Constr& fromListConstr();
namespace detail {
[[noreturn]] void gunfoldNotFromList();
// The trees lifted maps are rebuilt with (Internal.cpp); E is always Syntax::Exp, a parameter
// only as in Array::detail::liftedArray. A node is its constructor applied to its bitmap or hash
// (none for Full) and to its lifted children, leaf or pairs; a pair is (L key) $! value.
template <class E>
E liftedEmpty();
template <class E>
E liftedNode(Tag t, Word w, E inner);
template <class E>
E liftedPair(E key, E value);
} // namespace detail
} // namespace qz::Data::HashMap::Internal

template <qz::Data::Typeable::Typeable K, qz::Data::Typeable::Typeable V>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static SomeTypeRep typeRep() { return applyTyCon<K, V>(qz::Data::HashMap::Internal::hashMapTyCon()); }
};
// The map type with its value type left open, and the bare map type constructor.
template <qz::Data::Typeable::Typeable K>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::HashMapF<K>> {
    static SomeTypeRep typeRep() { return applyTyCon<K>(qz::Data::HashMap::Internal::hashMapTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::HashMapF2> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::HashMap::Internal::hashMapTyCon(), {}); }
};

// A map shows generic code no trie: it is the one constructor fromList applied to the list of
// its pairs (in traversal order), and every map generic code rebuilds is built by fromList.
template <qz::Data::Data_::Data K, qz::Data::Data_::Data V>
    requires qz::Data::HashMap::Internal::Key<K>
struct qz::Data::Data_::DataInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::Data::Data_::DataDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    using Pairs = std::vector<std::pair<K, V>>;

    static std::function<Map(Pairs)> fromListFunction() {
        return [](Pairs ps) { return qz::Data::HashMap::Internal::fromList(ps); };
    }
    template <class C, class Kf, class Z>
    static App<C, Map> gfoldl(Kf&& k, Z&& z, const Map& m) {
        return k(z(fromListFunction()), qz::Data::HashMap::Internal::toList(m));
    }
    template <class C, class Kf, class Z>
    static App<C, Map> gunfold(Kf&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) == 1) return k(std::type_identity<Pairs>{}, z(fromListFunction()));
        qz::Data::HashMap::Internal::detail::gunfoldNotFromList();
    }
    static Constr toConstr(const Map&) { return qz::Data::HashMap::Internal::fromListConstr(); }
    static DataType dataTypeOf(const Map&) { return qz::Data::HashMap::Internal::hashMapDataType(); }
    // f at the value type, when the requested constructor is the map type over K.
    template <class T1, class C, class F>
    static std::optional<App<C, Map>> dataCast1(F&& f) {
        if constexpr (detail::AppliesTo<T1, V> && Typeable::Typeable<T1>) {
            if constexpr (std::is_same_v<App<T1, V>, Map>) {
                if (Typeable::someTypeRep<T1>() ==
                    Typeable::applyTyCon<K>(qz::Data::HashMap::Internal::hashMapTyCon()))
                    return f(std::type_identity<V>{});
            }
        }
        return std::nullopt;
    }
    // f at the key and value types, when the requested constructor is the bare map type.
    template <class T2, class C, class F>
    static std::optional<App<C, Map>> dataCast2(F&& f) {
        if constexpr (detail::Applies2To<T2, K, V> && Typeable::Typeable<T2>) {
            if constexpr (std::is_same_v<App2<T2, K, V>, Map>) {
                if (Typeable::someTypeRep<T2>() == Typeable::mkTrCon(qz::Data::HashMap::Internal::hashMapTyCon(), {}))
                    return f(std::type_identity<K>{}, std::type_identity<V>{});
            }
        }
        return std::nullopt;
    }
};

// ---------------------------------------------------------------------------------------------
// Lifting maps into syntax trees: the trie is rebuilt node by node by the spliced code, so the
// shape, bitmaps, stored hashes and collision order are those of the lifted map, and no key is
// hashed again.

template <qz::Language::Lomen::Zyntax::Syntax::Lift K, qz::Language::Lomen::Zyntax::Syntax::Lift V>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::HashMap::Internal::L<K, V>> {
    using P = qz::Data::HashMap::Internal::L<K, V>;
    // (L key) $! value: the value is evaluated before the pair is built.
    using E = typename qz::Data::HashMap::Internal::Array::detail::LiftedExp<P>::type;
    static Q<TExp<P>> liftTyped(const P& p) { return {TExp<P>{runQ(lift(p))}}; }
    static Q<E> lift(const P& p) {
        auto key = runQ(Syntax::lift(p.key));
        return {qz::Data::HashMap::Internal::detail::liftedPair(std::move(key), runQ(Syntax::lift(p.value)))};
    }
};

template <qz::Language::Lomen::Zyntax::Syntax::Lift K, qz::Language::Lomen::Zyntax::Syntax::Lift V>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    using E = typename qz::Data::HashMap::Internal::Array::detail::LiftedExp<Map>::type;
    static Q<TExp<Map>> liftTyped(const Map& m) { return {TExp<Map>{runQ(lift(m))}}; }
    static Q<E> lift(const Map& m) {
        using qz::Data::HashMap::Internal::Tag;
        namespace I = qz::Data::HashMap::Internal::detail;
        Tag t = m.tag();
        switch (t) {
        case Tag::Empty: break;
        case Tag::BitmapIndexed: return {I::liftedNode(t, m.bitmap(), runQ(Syntax::lift(m.children())))};
        case Tag::Leaf: return {I::liftedNode(t, m.hash(), runQ(Syntax::lift(m.leaf())))};
        case Tag::Full: return {I::liftedNode(t, 0, runQ(Syntax::lift(m.children())))};
        case Tag::Collision: return {I::liftedNode(t, m.hash(), runQ(Syntax::lift(m.pairs())))};
        }
        return {I::liftedEmpty<E>()};
    }
};
