#pragma once
// The trie's nodes and the bit arithmetic on hashes that walks them; shared with the other
// map modules of this library. Everything here is behind Data/HashMap/Internal.hpp.
#include "Control/Vesk.hpp"
#include "Data/HashMap/Internal/Array.hpp"
#include "Data/HashMap/Internal/List.hpp"
#include "Data/Hashable.hpp"
#include "Data/Hashable/Mix.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Rc.hpp"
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
// A deferred value is one object with its copies (they share the cell), computed or not: the
// identity test never evaluates it.
template <class T>
struct PtrEqInstance<Lazy<T>> {
    static bool ptrEq(const Lazy<T>& a, const Lazy<T>& b) noexcept {
        // Two computations that gave the very same object are one value too.
        return a.sameCell(b) || (a.isEvaluated() && b.isEvaluated() && &a.force() == &b.force());
    }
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
void destroy(Node* p, int depth = 0) noexcept;
template <class K, class V>
inline void release(Node* p) noexcept {
    if (p && p->rcRelease()) destroy<K, V>(p);
}
// A trie's depth is bounded by its hash; one built node by node is not. Past that bound the
// rest is freed from a list of its own instead of one nested call per level.
inline constexpr int kDeepestTrie = 64;
template <class K, class V>
void destroyChain(Node* p) noexcept {
    std::vector<Node*> todo{p};
    while (!todo.empty()) {
        Node* t = todo.back();
        todo.pop_back();
        switch (t->tag) {
        case Tag::Leaf: delete static_cast<LeafNode<K, V>*>(t); break;
        case Tag::Collision: delete static_cast<CollisionNode<K, V>*>(t); break;
        default: {
            auto* b = static_cast<Branch*>(t);
            for (Int i = 0; i < b->width; ++i)
                if (Node* c = b->kids()[i]; c && c->rcRelease()) todo.push_back(c);
            freeBranch(b);
        }
        }
    }
}
template <class K, class V>
void destroy(Node* p, int depth) noexcept {
    switch (p->tag) {
    case Tag::Leaf: delete static_cast<LeafNode<K, V>*>(p); break;
    case Tag::Collision: delete static_cast<CollisionNode<K, V>*>(p); break;
    default: {
        auto* b = static_cast<Branch*>(p);
        // Each release waits for its child's count; asked for all at once, the misses overlap.
        for (Int i = 0; i < b->width; ++i) __builtin_prefetch(b->kids()[i], 1);
        for (Int i = 0; i < b->width; ++i) {
            Node* c = b->kids()[i];
            if (!c || !c->rcRelease()) continue;
            if (depth < kDeepestTrie) destroy<K, V>(c, depth + 1);
            else destroyChain<K, V>(c);
        }
        freeBranch(b);
    }
    }
}

// A walk over the Leaf and Collision nodes of a trie in traversal order (Internal.cpp).
class NodeWalker {
public:
    NodeWalker() = default;
    explicit NodeWalker(const Node* root) noexcept(false);
    NodeWalker(const NodeWalker& o)
        : at_(o.at_), end_(o.end_), depth_(o.depth_), cap_(o.cap_), more_(o.more_), pending_(o.pending_) {
        std::copy(o.st_, o.st_ + kInline, st_);
        frames_ = more_.empty() ? st_ : more_.data();
    }
    NodeWalker& operator=(const NodeWalker& o) {
        if (this != &o) {
            NodeWalker t(o);
            std::copy(t.st_, t.st_ + kInline, st_);
            at_ = t.at_;
            end_ = t.end_;
            depth_ = t.depth_;
            cap_ = t.cap_;
            more_ = std::move(t.more_);
            pending_ = t.pending_;
            frames_ = more_.empty() ? st_ : more_.data();
        }
        return *this;
    }
    // The next Leaf or Collision node, or nullptr at the end. Most steps take the next child
    // of the branch being walked; that step stays inline, on two pointers held apart from the
    // stack of the branches above, so that a walk over a wide branch costs a few instructions
    // per node.
    const Node* next() {
        if (at_ != end_) {
            const Node* c = *at_;
            if (c && (c->tag == Tag::Leaf || c->tag == Tag::Collision)) {
                ++at_;
                return c;
            }
        }
        return nextSlow();
    }

private:
    // The children of a branch not yet visited.
    struct Frame {
        const Node* const* at;
        const Node* const* end;
    };
    // A valid trie has at most 13 branch levels; deeper ones (built node by node) move the
    // frames to the heap.
    static constexpr int kInline = 16;
    const Node* nextSlow();
    void grow();
    // The branch being walked; the frames hold the branches above it.
    const Node* const* at_ = nullptr;
    const Node* const* end_ = nullptr;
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

} // namespace qz::Data::HashMap::Internal
