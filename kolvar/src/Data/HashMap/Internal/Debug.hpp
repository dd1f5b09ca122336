/*
 * Checks a hash trie against its structural invariants and gives the verdict as a value that can
 * be combined, shown and identified at run time. A non-empty map's root goes from valid to
 * Checker::tree, which takes nodes off an explicit stack; Checker::node judges one node and, if it
 * is a sound branch, pushes its children with their extended paths. The walk stops at the first
 * Invalid, which pairs an Error with a SubHashPath. Validity is also a monoid in which the first
 * Invalid wins, and the instances at the end expose this to generic code.
 */
#pragma once
// A checker of the trie's invariants: `valid` walks a map depth first, each node's own checks
// before its children, children in ascending slice order, and reports the first violation
// with the hash bits that lead from the root to the offending node.
#include "Data/HashMap/Internal.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"

#include <string>
#include <variant>
#include <vector>

namespace qz::Data::HashMap::Internal::Debug {

// The hash bits that select a node: the root's slice in bits 0-4, the next level's in 5-9, ...
struct SubHashPath {
    // In the paths the checker builds, bits at or above lengthInBits are zero and the root is {0,
    // 0}. Going to slice 3 of the root and then to slice 1 gives 3 | (1 << 5) = 35 with length 10.
    Word partialHash = 0;
    Int lengthInBits = 0;
    friend bool operator==(const SubHashPath&, const SubHashPath&) = default;
};

// Reported for a null node below the root and for a node whose tag is none of the four known
// kinds.
struct INV1_internal_Empty {
    friend bool operator==(const INV1_internal_Empty&, const INV1_internal_Empty&) = default;
};
// A BitmapIndexed bitmap with a bit set among bits 32-63, which no slice can select.
struct INV2_Bitmap_unexpected_1_bits {
    Bitmap bitmap;
    friend bool operator==(const INV2_Bitmap_unexpected_1_bits&, const INV2_Bitmap_unexpected_1_bits&) = default;
};
// A BitmapIndexed width outside 1..31; a node with all 32 children has to be Full instead.
struct INV3_bad_BitmapIndexed_size {
    Int length;
    friend bool operator==(const INV3_bad_BitmapIndexed_size&, const INV3_bad_BitmapIndexed_size&) = default;
};
// The number of set bits in the bitmap differs from the number of children.
struct INV4_bitmap_array_size_mismatch {
    Bitmap bitmap;
    Int length;
    friend bool operator==(const INV4_bitmap_array_size_mismatch&, const INV4_bitmap_array_size_mismatch&) = default;
};
// A BitmapIndexed node whose only child is a leaf or a collision. The path reported is that of the
// branch, not of the child.
struct INV5_BitmapIndexed_invalid_single_subtree {
    friend bool operator==(const INV5_BitmapIndexed_invalid_single_subtree&,
                           const INV5_BitmapIndexed_invalid_single_subtree&) = default;
};
// Carries the whole stored hash, so its low bits can be compared with the path's partialHash to
// see where they part.
struct INV6_misplaced_hash {
    Hash hash;
    friend bool operator==(const INV6_misplaced_hash&, const INV6_misplaced_hash&) = default;
};
// The hash kept here is the one stored in the node, not the one recomputed from the key.
template <class K>
struct INV7_key_hash_mismatch {
    K key;
    Hash hash;
    friend bool operator==(const INV7_key_hash_mismatch& a, const INV7_key_hash_mismatch& b) {
        return a.key == b.key && a.hash == b.hash;
    }
};
struct INV8_bad_Full_size {
    Int length;
    friend bool operator==(const INV8_bad_Full_size&, const INV8_bad_Full_size&) = default;
};
struct INV9_Collision_size {
    Int length;
    friend bool operator==(const INV9_Collision_size&, const INV9_Collision_size&) = default;
};
// The key is the first in bucket order that does not occur exactly once; the hash is the bucket's.
template <class K>
struct INV10_Collision_duplicate_key {
    K key;
    Hash hash;
    friend bool operator==(const INV10_Collision_duplicate_key& a, const INV10_Collision_duplicate_key& b) {
        return a.key == b.key && a.hash == b.hash;
    }
};

// The order matters: errorConTyCons lists the promoted constructors in the same sequence.
template <class K>
using Error = std::variant<INV1_internal_Empty, INV2_Bitmap_unexpected_1_bits, INV3_bad_BitmapIndexed_size,
                           INV4_bitmap_array_size_mismatch, INV5_BitmapIndexed_invalid_single_subtree,
                           INV6_misplaced_hash, INV7_key_hash_mismatch<K>, INV8_bad_Full_size, INV9_Collision_size,
                           INV10_Collision_duplicate_key<K>>;

template <class K>
struct Invalid {
    Error<K> error;
    SubHashPath path;
    friend bool operator==(const Invalid& a, const Invalid& b) { return a.error == b.error && a.path == b.path; }
};
struct Valid {
    friend bool operator==(const Valid&, const Valid&) = default;
};
// Invalid is the first alternative, so a default-constructed Validity is Invalid with
// INV1_internal_Empty at the root path. Write Valid{} or call mempty to get the unit.
template <class K>
using Validity = std::variant<Invalid<K>, Valid>;

// x <> y: the left operand when it is Invalid, else the right one.
template <class K>
Validity<K> append(const Validity<K>& x, const Validity<K>& y) {
    return std::holds_alternative<Invalid<K>>(x) ? x : y;
}
template <class K>
Validity<K> mempty() {
    return Valid{};
}
// The first Invalid, else Valid.
template <class K>
Validity<K> mconcat(const std::vector<Validity<K>>& xs) {
    for (const auto& x : xs)
        if (std::holds_alternative<Invalid<K>>(x)) return x;
    return Valid{};
}
// The first Invalid, else the last element.
template <class K>
Validity<K> sconcat(const qz::NonEmpty<Validity<K>>& xs) {
    // The test for an empty tail also protects the last line, since back() on an empty vector is
    // undefined.
    if (std::holds_alternative<Invalid<K>>(xs.head) || xs.tail.empty()) return xs.head;
    for (const auto& x : xs.tail)
        if (std::holds_alternative<Invalid<K>>(x)) return x;
    return xs.tail.back();
}
namespace detail {
[[noreturn]] void stimesNotPositive();
}
template <class N, class K>
Validity<K> stimes(N n, const Validity<K>& x) {
    // No repetition is needed: append(x, x) is x for either alternative, so any positive count
    // gives x itself.
    if (n <= 0) detail::stimesNotPositive();
    return x;
}

namespace detail {
template <class K, class V>
struct Checker {
    using O = Internal::detail::Ops<K, V>;
    using Node = Internal::detail::Node;
    using Branch = Internal::detail::Branch;

    static Validity<K> bad(Error<K> e, Word p, Int n) { return Invalid<K>{std::move(e), SubHashPath{p, n}}; }

    static bool misplaced(Hash h, Word p, Int n) {
        // Keeps the low n bits, the part of the hash the path has fixed. With n = 10 the mask is
        // 0x3ff, so hash 0x1423 gives 0x23 = 35 and fits path 35. At the root both sides are 0, so
        // nothing is misplaced there. From 64 bits on the shift would be undefined, so the whole
        // hash is compared.
        Word maskBits = n < 64 ? (Word(1) << n) - 1 : ~Word(0);
        return (h & maskBits) != p;
    }

    // A node still to check, with its path.
    struct Pending {
        // A borrowed pointer into the map being checked, which must outlive the walk.
        const Node* t;
        Word p;
        Int n;
    };

    // A branch's children, pushed so that the first comes off the stack first.
    static void children(const Branch* b, Bitmap bm, Word p, Int n, std::vector<Pending>& todo) {
        // The stack is last in, first out, so slices are pushed from 31 down to 0 for the lowest
        // one to be checked first.
        for (Int i = 31; i >= 0; --i) {
            Bitmap m = Bitmap(1) << i;
            if (!(bm & m)) continue;
            // The child array is packed, so a slice is not its index: with bitmap 0b1010, slice 1
            // is at index 0 and slice 3 at index 1. This needs as many children as set bits, which
            // node establishes before it calls here.
            Int at = sparseIndex(bm, m);
            // Puts the slice just above the bits already fixed. Masking the count keeps the shift
            // defined on chains deeper than 64 bits: n = 65 shifts by 1.
            Word cp = p | (Word(i) << (static_cast<unsigned>(n) & 63u));
            todo.push_back(Pending{b->kids()[at], cp, n + bitsPerSubkey});
        }
    }

    // The node's own invariants; a branch's children go on the stack.
    static Validity<K> node(const Node* t, Word p, Int n, std::vector<Pending>& todo) {
        // An empty trie is legal only as the whole map, and valid answers that case before the
        // walk starts.
        if (!t) return bad(INV1_internal_Empty{}, p, n);
        switch (t->tag) {
        case Tag::Leaf: {
            const auto* l = O::asLeaf(t);
            // Placement is tested before the key is rehashed, so a leaf that fails both tests is
            // reported as INV6.
            if (misplaced(l->hash, p, n)) return bad(INV6_misplaced_hash{l->hash}, p, n);
            if (Internal::hash(l->pair.key) != l->hash)
                return bad(INV7_key_hash_mismatch<K>{l->pair.key, l->hash}, p, n);
            return Valid{};
        }
        case Tag::Collision: {
            const auto* c = O::asColl(t);
            const auto& ps = c->pairs;
            Int len = ps.size();
            // The order of these checks decides which error a bucket with several faults reports:
            // placement, size, key hashes, then duplicates.
            if (misplaced(c->hash, p, n)) return bad(INV6_misplaced_hash{c->hash}, p, n);
            if (len < 2) return bad(INV9_Collision_size{len}, p, n);
            for (Int i = 0; i < len; ++i)
                if (Internal::hash(ps[i].key) != c->hash)
                    return bad(INV7_key_hash_mismatch<K>{ps[i].key, c->hash}, p, n);
            // Each key is compared with the whole bucket, itself included, so a unique key counts
            // 1. The cost is quadratic in the bucket's size. Two equal keys count 2, and a key
            // that is not equal to itself counts 0; both are reported.
            for (Int j = 0; j < len; ++j) {
                Int count = 0;
                for (Int i = 0; i < len; ++i)
                    if (ps[i].key == ps[j].key) ++count;
                if (count != 1) return bad(INV10_Collision_duplicate_key<K>{ps[j].key, c->hash}, p, n);
            }
            return Valid{};
        }
        case Tag::BitmapIndexed: {
            const Branch* b = O::asBranch(t);
            Int len = b->width;
            // Tested before the counts, because children looks only at bits 0-31 and would pass
            // over a higher bit.
            if (b->bitmap & 0xffffffff00000000ULL) return bad(INV2_Bitmap_unexpected_1_bits{b->bitmap}, p, n);
            if (len < 1 || len > 31) return bad(INV3_bad_BitmapIndexed_size{len}, p, n);
            // Once this holds, each index that children derives from the bitmap lies within the
            // child array.
            if (Internal::detail::popCount(b->bitmap) != len)
                return bad(INV4_bitmap_array_size_mismatch{b->bitmap, len}, p, n);
            // A lone leaf or collision should stand in the branch's place; a lone sub-branch is
            // accepted, as deeper hashes may share this slice.
            if (len == 1 && O::isLeafOrCollision(b->kids()[0]))
                return bad(INV5_BitmapIndexed_invalid_single_subtree{}, p, n);
            // Reached only when the branch itself is sound, so a faulty branch is reported before
            // anything below it is looked at.
            children(b, b->bitmap, p, n, todo);
            return Valid{};
        }
        case Tag::Full: {
            const Branch* b = O::asBranch(t);
            // The stored bitmap is not consulted for a Full node. The width check is what makes it
            // valid to walk the children with fullBitmap.
            if (b->width != maxChildren) return bad(INV8_bad_Full_size{b->width}, p, n);
            children(b, fullBitmap, p, n, todo);
            return Valid{};
        }
        default: return bad(INV1_internal_Empty{}, p, n);
        }
    }

    // Depth-first pre-order from the root, on a stack of its own: a map built by hand may be
    // a chain far deeper than any hash allows.
    static Validity<K> tree(const Node* root) {
        std::vector<Pending> todo{Pending{root, 0, 0}};
        while (!todo.empty()) {
            // Copied rather than referenced: pop_back ends the element's life, and node may push
            // onto the same vector and reallocate it.
            const Pending x = todo.back();
            todo.pop_back();
            Validity<K> r = node(x.t, x.p, x.n, todo);
            // Nodes still pending are dropped, so only one violation is reported however many
            // there are.
            if (std::holds_alternative<Invalid<K>>(r)) return r;
        }
        return Valid{};
    }
};
} // namespace detail

// valid m: Valid, or the first violation in depth-first pre-order with its node's path.
template <Key K, class V>
Validity<K> valid(const HashMap<K, V>& m) {
    // The walk would report a null root as INV1_internal_Empty, so the empty map is accepted here.
    if (m.isEmpty()) return Valid{};
    return detail::Checker<K, V>::tree(m.node());
}

} // namespace qz::Data::HashMap::Internal::Debug

// Rendering, in the derived form.
template <>
struct qz::ShowInstance<qz::Data::HashMap::Internal::Debug::SubHashPath>
    : qz::ShowDefaults<qz::Data::HashMap::Internal::Debug::SubHashPath> {
    static void showsPrec(qz::Int d, const qz::Data::HashMap::Internal::Debug::SubHashPath& x, qz::String& out) {
        qz::showRecord(d, U"SubHashPath", out, qz::recordField(U"partialHash", x.partialHash),
                       qz::recordField(U"lengthInBits", x.lengthInBits));
    }
};

template <qz::Show K>
struct qz::ShowInstance<qz::Data::HashMap::Internal::Debug::Error<K>>
    : qz::ShowDefaults<qz::Data::HashMap::Internal::Debug::Error<K>> {
    static void showsPrec(qz::Int d, const qz::Data::HashMap::Internal::Debug::Error<K>& e, qz::String& out) {
        namespace D = qz::Data::HashMap::Internal::Debug;
        // Appends one constructor application. A name without fields is never parenthesised; with
        // fields it is from precedence 11 on, and the fields themselves are shown at 11. INV3 with
        // length 40 at d = 11 becomes (INV3_bad_BitmapIndexed_size 40).
        auto con = [&](std::u32string_view name, auto&&... fields) {
            if constexpr (sizeof...(fields) == 0) {
                out.append(name);
            } else {
                if (d >= 11) out.push_back(U'(');
                out.append(name);
                ((out.push_back(U' '), qz::showsPrec(11, fields, out)), ...);
                if (d >= 11) out.push_back(U')');
            }
        };
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // The final else takes INV10_Collision_duplicate_key without testing for it, so a
                // new alternative needs its own branch above it; one that also had key and hash
                // would otherwise be shown under INV10's name.
                if constexpr (std::is_same_v<T, D::INV1_internal_Empty>) con(U"INV1_internal_Empty");
                else if constexpr (std::is_same_v<T, D::INV2_Bitmap_unexpected_1_bits>)
                    con(U"INV2_Bitmap_unexpected_1_bits", x.bitmap);
                else if constexpr (std::is_same_v<T, D::INV3_bad_BitmapIndexed_size>)
                    con(U"INV3_bad_BitmapIndexed_size", x.length);
                else if constexpr (std::is_same_v<T, D::INV4_bitmap_array_size_mismatch>)
                    con(U"INV4_bitmap_array_size_mismatch", x.bitmap, x.length);
                else if constexpr (std::is_same_v<T, D::INV5_BitmapIndexed_invalid_single_subtree>)
                    con(U"INV5_BitmapIndexed_invalid_single_subtree");
                else if constexpr (std::is_same_v<T, D::INV6_misplaced_hash>) con(U"INV6_misplaced_hash", x.hash);
                else if constexpr (std::is_same_v<T, D::INV7_key_hash_mismatch<K>>)
                    con(U"INV7_key_hash_mismatch", x.key, x.hash);
                else if constexpr (std::is_same_v<T, D::INV8_bad_Full_size>) con(U"INV8_bad_Full_size", x.length);
                else if constexpr (std::is_same_v<T, D::INV9_Collision_size>) con(U"INV9_Collision_size", x.length);
                else con(U"INV10_Collision_duplicate_key", x.key, x.hash);
            },
            e);
    }
};

template <qz::Show K>
struct qz::ShowInstance<qz::Data::HashMap::Internal::Debug::Validity<K>>
    : qz::ShowDefaults<qz::Data::HashMap::Internal::Debug::Validity<K>> {
    static void showsPrec(qz::Int d, const qz::Data::HashMap::Internal::Debug::Validity<K>& v, qz::String& out) {
        namespace D = qz::Data::HashMap::Internal::Debug;
        if (std::holds_alternative<D::Valid>(v)) {
            out.append(U"Valid");
            return;
        }
        const auto& inv = std::get<D::Invalid<K>>(v);
        if (d >= 11) out.push_back(U'(');
        out.append(U"Invalid ");
        // Showing at 11 puts an error with fields in its own parentheses: a bucket of one pair
        // starts with Invalid (INV9_Collision_size 1), and the path follows.
        qz::showsPrec(11, inv.error, out);
        out.push_back(U' ');
        qz::showsPrec(11, inv.path, out);
        if (d >= 11) out.push_back(U')');
    }
};

// ---------------------------------------------------------------------------------------------
// Type representations: the three types, and each data constructor as a promoted constructor
// whose kind is its field types arrowed into the type ('INV7_key_hash_mismatch is
// k -> Word -> Error k), all under the checker's module.
#include "Data/Typeable.hpp"

#include <array>

namespace qz::Data::HashMap::Internal::Debug {
const Typeable::TyCon& subHashPathTyCon();
const Typeable::TyCon& errorTyCon();
const Typeable::TyCon& validityTyCon();
const Typeable::TyCon& subHashPathConTyCon();
// In constructor order: 'INV1_internal_Empty .. 'INV10_Collision_duplicate_key.
const std::array<Typeable::TyCon, 10>& errorConTyCons();
// 'Invalid, then 'Valid.
const std::array<Typeable::TyCon, 2>& validityConTyCons();
} // namespace qz::Data::HashMap::Internal::Debug

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::Debug::SubHashPath> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::HashMap::Internal::Debug::subHashPathTyCon(), {}); }
};
template <qz::Data::Typeable::Typeable K>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::Debug::Error<K>> {
    // Error and Validity are applied to K's own representation, so K must be Typeable, and
    // different key types give different representations.
    static SomeTypeRep typeRep() { return applyTyCon<K>(qz::Data::HashMap::Internal::Debug::errorTyCon()); }
};
template <qz::Data::Typeable::Typeable K>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::Debug::Validity<K>> {
    static SomeTypeRep typeRep() { return applyTyCon<K>(qz::Data::HashMap::Internal::Debug::validityTyCon()); }
};

// Validity combines through the class tables as through the functions above: Valid is the
// unit, and an Invalid absorbs whatever follows it.
template <class K>
struct qz::MonoidInstance<qz::Data::HashMap::Internal::Debug::Validity<K>> {
    using V = qz::Data::HashMap::Internal::Debug::Validity<K>;
    // The qualified name is needed: inside this struct a plain mempty would find this member
    // instead of the free function.
    static V mempty() { return qz::Data::HashMap::Internal::Debug::mempty<K>(); }
    static V mappend(const V& x, const V& y) { return qz::Data::HashMap::Internal::Debug::append(x, y); }
    static V mconcat(const std::vector<V>& xs) { return qz::Data::HashMap::Internal::Debug::mconcat(xs); }
    // True exactly where append ignores its right operand, which lets a fold skip the remaining
    // parts. It has to change together with append.
    static bool absorbs(const V& x) { return std::holds_alternative<qz::Data::HashMap::Internal::Debug::Invalid<K>>(x); }
};
