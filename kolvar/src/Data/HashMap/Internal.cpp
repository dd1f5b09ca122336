/*
 * Holds the parts of the hash map that do not depend on the key and value types: allocating and
 * copying branch nodes, ordering hashes for bulk builds, walking a trie's leaves with an explicit
 * stack, and raising errors. The branch copies keep reference counts right by retaining each
 * shared child or, when the source is given up, by moving the pointers. Replacing and inserting
 * leave the new child's slot null, and the caller must fill it. The type descriptors are
 * function-local statics, built on first use.
 */
#include "Data/HashMap/Internal.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Foldable.hpp"

#include <new>
#include <string>
#include <utility>

namespace qz::Data::HashMap::Internal {

namespace {
const char* tagName(Tag t) {
    switch (t) {
    case Tag::Empty: return "Empty";
    case Tag::BitmapIndexed: return "BitmapIndexed";
    case Tag::Leaf: return "Leaf";
    case Tag::Full: return "Full";
    case Tag::Collision: return "Collision";
    }
    return "?";
}
// The span is five columns wide, the length of the word "error" that the callers push with it:
// column 16 ends at 21.
SrcLoc site(int line, int col) {
    return SrcLoc{"kolvar", "Data.HashMap.Internal", "./Data/HashMap/Internal", line, col, line, col + 5};
}
} // namespace

namespace detail {

// The block lists' base class takes no room: a set's leaf is three words.
static_assert(sizeof(LeafNode<Int, Unit>) == 24 && sizeof(LeafNode<Int, Int>) == 32);

namespace {
// Allocation and release both take their size from here, so the two agree on the header plus the
// inline child pointers.
std::size_t branchBytes(Int width) noexcept { return sizeof(Branch) + static_cast<std::size_t>(width) * sizeof(Node*); }
} // namespace

Branch* allocBranch(Tag tag, Bitmap b, Int width) {
    // The width is stored in eight bits, so it is checked before the cast; 256 would otherwise be
    // stored as 0.
    if (width < 0 || width > 0xff) badBuild("branch width", width, 0xff);
    void* mem = SmallBlocks::allocate(branchBytes(width));
    return new (mem) Branch(tag, b, static_cast<std::uint8_t>(width));
}

// The size is read from the node before its destructor runs. No child is released in this body,
// which branchInsertOwned relies on after moving the children out.
void freeBranch(Branch* p) noexcept {
    const std::size_t bytes = branchBytes(p->room);
    p->~Branch();
    SmallBlocks::release(p, bytes);
}

namespace {
Tag branchTag(Bitmap b) { return b == fullBitmap ? Tag::Full : Tag::BitmapIndexed; }
// A locked increment waits for its cache line before the next one may start, so the children's
// headers are all requested first and their misses overlap.
void copyRetained(Node* const* from, Node** to, Int n) noexcept {
    for (Int j = 0; j < n; ++j) __builtin_prefetch(from[j], 1);
    for (Int j = 0; j < n; ++j) {
        to[j] = from[j];
        retain(from[j]);
    }
}
} // namespace

// Copies src with slot i left null for the caller's new child. The old child at i is not retained,
// since the copy never points to it. With width 4 and i = 1, child 0 is copied first, then
// children 2 and 3.
Branch* branchReplace(const Branch* src, Int i) {
    Int w = src->width;
    Branch* r = allocBranch(src->tag, src->bitmap, w);
    r->holes = src->holes;
    copyRetained(src->kids(), r->kids(), i);
    r->kids()[i] = nullptr;
    copyRetained(src->kids() + i + 1, r->kids() + i + 1, w - i - 1);
    return r;
}

// b is the bitmap with the new child's bit already set, and i is that child's place among the set
// bits. Children from i onward move one slot right; when b reaches fullBitmap the copy is tagged
// Full.
Branch* branchInsert(const Branch* src, Int i, Bitmap b) {
    Int w = src->width;
    Branch* r = allocBranch(branchTag(b), b, w + 1);
    r->holes = src->holes;
    copyRetained(src->kids(), r->kids(), i);
    r->kids()[i] = nullptr;
    copyRetained(src->kids() + i, r->kids() + i + 1, w - i);
    return r;
}

// b is the bitmap without the removed child's bit. At most 31 children remain, so the result is
// BitmapIndexed even when src was Full, and no slot is left for the caller to fill.
Branch* branchRemove(const Branch* src, Int i, Bitmap b) {
    Int w = src->width;
    Branch* r = allocBranch(Tag::BitmapIndexed, b, w - 1);
    r->holes = src->holes;
    copyRetained(src->kids(), r->kids(), i);
    copyRetained(src->kids() + i + 1, r->kids() + i, w - i - 1);
    return r;
}

// Like branchInsert, but src must have no other holder: its child pointers are moved without
// touching their counts, and src is freed. The new node is allocated first, so a failed allocation
// leaves src intact.
Branch* branchInsertOwned(Branch* src, Int i, Bitmap b) {
    Int w = src->width;
    Branch* r = allocBranch(branchTag(b), b, w + 1);
    r->holes = src->holes;
    std::memcpy(r->kids(), src->kids(), static_cast<std::size_t>(i) * sizeof(Node*));
    r->kids()[i] = nullptr;
    std::memcpy(r->kids() + i + 1, src->kids() + i, static_cast<std::size_t>(w - i) * sizeof(Node*));
    freeBranch(src);
    return r;
}

void sortInTrieOrder(std::vector<HashedAt>& xs) {
    // A least-significant-digit radix sort, two slices (1024 buckets) per pass, over as many
    // slices as a trie of this size has levels, and one more: below that, subtrees hold a
    // pair or two and their order no longer matters. Each pass is stable.
    const std::size_t n = xs.size();
    int slices = 2;
    // For n = 1024 the loop runs once and gives 3 slices; for n = 1025 it gives 4. Thirteen slices
    // of 5 bits cover the whole 64-bit hash.
    for (std::size_t reach = 32; reach < n && slices < 13; reach *= 32) ++slices;
    // Slice 12 holds only the top 4 bits. Slice 13 is asked for when slices is 13, and must give 0
    // because a shift by 65 bits is undefined.
    auto slice = [](Hash h, int i) -> std::size_t { return i < 13 ? (h >> (5 * i)) & subkeyMask : 0; };
    std::vector<HashedAt> tmp(n);
    std::vector<std::size_t> start(1024);
    // The deepest pair of slices is sorted first and the root's pair last, so the root's order
    // dominates. Rounding down to an even slice makes 3 and 4 slices both start at lo = 2.
    for (int lo = (slices - 1) & ~1; lo >= 0; lo -= 2) {
        // The slice nearer the root takes the high bits: slices 3 and 7 give 3 * 32 + 7 = 103.
        auto digit = [&](Hash h) { return slice(h, lo) << 5 | slice(h, lo + 1); };
        std::fill(start.begin(), start.end(), 0);
        for (const HashedAt& x : xs) ++start[digit(x.hash)];
        std::size_t sum = 0;
        // Turns the counts into each bucket's first position: counts 2, 0, 3 become 0, 2, 2.
        for (std::size_t& c : start) sum += std::exchange(c, sum);
        // Scanning in order keeps equal hashes in list order, which the bulk build needs for the
        // later of two equal keys to win.
        for (const HashedAt& x : xs) tmp[start[digit(x.hash)]++] = x;
        xs.swap(tmp);
    }
}

void wrongNode(const char* accessor, Tag t) {
    error(std::string("Data.HashMap.Internal.") + accessor + ": not defined for a " + tagName(t) + " node");
}
void badBuild(const char* what, Int a, Int b) {
    error(std::string("Data.HashMap.Internal.") + what + ": expected " + std::to_string(a) + ", got " +
          std::to_string(b));
}
void brokenPrecondition(const char* op) {
    error(std::string("Data.HashMap.Internal.") + op + ": the key is not where the caller said");
}
void childOutOfRange(Int i, Int n) {
    error("Data.HashMap.Internal.child: index " + std::to_string(i) + " out of range for " + std::to_string(n) +
          " children");
}

void keyNotFound(const CallStack& caller) {
    error("Data.HashMap.Internal.(!): key not found", caller.push("error", site(784, 16)));
}
void cmpImpossible() {
    error("cmp: Should never happen, leavesAndCollisions includes non Leaf / Collision",
          CallStack().push("error", site(497, 14)));
}
void stimesNegative() { errorWithoutStackTrace("stimesIdempotentMonoid: negative multiplier"); }
// The full qualification is needed: an unqualified call would find this same function and recurse
// forever.
void emptyStructure(const char* what) { qz::detail::emptyStructure(what); }

// A root that is itself a Leaf or Collision has no child array to step through, so it waits in
// pending_ and is handed out once. The walker takes no reference, so the map must outlive the
// walk.
NodeWalker::NodeWalker(const Node* root) {
    if (!root) return;
    if (root->tag == Tag::Leaf || root->tag == Tag::Collision) {
        pending_ = root;
        return;
    }
    const auto* b = static_cast<const Branch*>(root);
    at_ = b->kids();
    end_ = at_ + b->width;
}

void NodeWalker::grow() {
    std::vector<Frame> bigger(static_cast<std::size_t>(cap_) * 2);
    // frames_ may already point into more_, so the frames are copied out before more_ is replaced,
    // and frames_ is then pointed at the new storage.
    std::copy(frames_, frames_ + depth_, bigger.begin());
    more_ = std::move(bigger);
    frames_ = more_.data();
    cap_ *= 2;
}

// Goes depth first to the next Leaf or Collision, and gives null at the end and on further calls
// after it.
const Node* NodeWalker::nextSlow() {
    if (pending_) return std::exchange(pending_, nullptr);
    for (;;) {
        // A loop, not a single step up, because the parent's children may be used up as well.
        while (at_ == end_) {
            if (depth_ == 0) return nullptr;
            --depth_;
            at_ = frames_[depth_].at;
            end_ = frames_[depth_].end;
        }
        const Node* c = *at_++;
        if (!c) continue;
        if (c->tag == Tag::Leaf || c->tag == Tag::Collision) return c;
        if (depth_ == cap_) grow();
        // at_ has already moved past c, so the saved frame resumes at c's next sibling.
        frames_[depth_++] = Frame{at_, end_};
        const auto* b = static_cast<const Branch*>(c);
        at_ = b->kids();
        end_ = at_ + b->width;
    }
}

} // namespace detail

const Typeable::TyCon& hashMapTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(packageId, U"Data.HashMap.Internal", U"HashMap", 0,
                                                       Typeable::typeArrowsKindRep(2));
    return c;
}
const Data::Data_::DataType& hashMapDataType() {
    static const Data::Data_::DataType t = Data::Data_::mkDataType(
        U"Data.HashMap.Internal.HashMap",
        std::function<std::vector<Data::Data_::Constr>()>([] { return std::vector{fromListConstr()}; }));
    return t;
}
const Data::Data_::Constr& fromListConstr() {
    static const Data::Data_::Constr c = Data::Data_::mkConstr(hashMapDataType(), U"fromList", {}, Data::Data_::Fixity::Prefix);
    return c;
}
template <class E>
E detail::liftedNode(Tag t, Word w, E inner) {
    namespace S = Language::Lomen::Zyntax::Syntax;
    // The order must match the Tag enumerators from BitmapIndexed on, since t is turned into an
    // index by subtraction. Empty has no entry; liftedEmpty builds it.
    static const S::Name names[] = {
        S::mkNameG_d(packageId, U"Data.HashMap.Internal", U"BitmapIndexed"),
        S::mkNameG_d(packageId, U"Data.HashMap.Internal", U"Leaf"),
        S::mkNameG_d(packageId, U"Data.HashMap.Internal", U"Full"),
        S::mkNameG_d(packageId, U"Data.HashMap.Internal", U"Collision"),
    };
    S::Exp con = S::ConE{names[static_cast<int>(t) - static_cast<int>(Tag::BitmapIndexed)]};
    // Full takes only its children, so w is ignored; the other constructors take their word, a
    // bitmap or a hash, first.
    if (t == Tag::Full) return S::AppE{std::move(con), std::move(inner)};
    return S::AppE{S::AppE{std::move(con), S::wordLitE(w)}, std::move(inner)};
}
template <class E>
E detail::liftedEmpty() {
    namespace S = Language::Lomen::Zyntax::Syntax;
    static const S::Name n = S::mkNameG_d(packageId, U"Data.HashMap.Internal", U"Empty");
    return S::ConE{n};
}
// Builds the expression L key $! value, whose strict application evaluates the value before the
// pair is made.
template <class E>
E detail::liftedPair(E key, E value) {
    namespace S = Language::Lomen::Zyntax::Syntax;
    static const S::Name pair = S::mkNameG_d(packageId, U"Data.HashMap.Internal", U"L");
    static const S::Name strictApply = S::mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"$!");
    return S::InfixE{S::Exp(S::AppE{S::ConE{pair}, std::move(key)}), S::VarE{strictApply}, std::move(value)};
}
// The template bodies are defined in this source file, so these instantiations are what other
// translation units link against.
template Language::Lomen::Zyntax::Syntax::Exp detail::liftedNode(Tag, Word, Language::Lomen::Zyntax::Syntax::Exp);
template Language::Lomen::Zyntax::Syntax::Exp detail::liftedEmpty();
template Language::Lomen::Zyntax::Syntax::Exp detail::liftedPair(Language::Lomen::Zyntax::Syntax::Exp,
                                                                 Language::Lomen::Zyntax::Syntax::Exp);
void detail::gunfoldNotFromList() { error("gunfold", CallStack().push("error", site(342, 14))); }

void test_bottom() {
    error("Data.HashMap.alterF internal error: hit test_bottom", CallStack().push("error", site(1372, 15)));
}
void bogus(Unit) {
    error("Data.HashMap.alterF internal error: hit bogus#", CallStack().push("error", site(1377, 12)));
}

} // namespace qz::Data::HashMap::Internal
