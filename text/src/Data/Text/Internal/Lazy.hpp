#pragma once
// Lazy text: a list of non-empty strict chunks whose tail is computed when it is first
// demanded (and then shared), so arbitrarily long texts can be produced and consumed in
// constant memory. Chunking carries no meaning: the same bytes in different chunks are equal.
//
// A value is a handle: null is `Empty`, otherwise a node holding the chunk and the deferred
// rest. Walking, comparing and destroying loop over the chunks, so a text of any number of
// chunks is handled in constant stack.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Typeable.hpp"
#include "qz/Lazy.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Text::Internal::Lazy {

using qz::Char;
using Strict = Internal::Text;

struct TextNode;
struct Slice;
struct SliceRests;
struct ArraySlice;

class Text {
public:
    // Empty.
    Text() noexcept = default;
    Text(const Text& o) noexcept;
    Text(Text&& o) noexcept : node_(std::move(o.node_)) {}
    Text& operator=(const Text& o) noexcept;
    Text& operator=(Text&& o) noexcept;
    // A test and a call, inlined wherever a text goes, moved-from ones included (the handle
    // is emptied here, so nothing else of it is destroyed).
    ~Text() {
        if (TextNode* p = node_.release()) release(p);
    }

    bool isEmpty() const noexcept { return !node_; }
    bool isChunk() const noexcept { return static_cast<bool>(node_); }

    // The fields of a Chunk (undefined on Empty).
    const Strict& chunk() const noexcept;
    // The rest, computed on first demand.
    const Text& rest() const;
    // Whether the rest has been computed (or was given when the chunk was built).
    bool restIsEvaluated() const noexcept;
    // The rest as a deferred value, without demanding it.
    qz::Lazy<Text> restLazy() const;

    void swap(Text& o) noexcept { node_.swap(o.node_); }
    // Two handles on the same node.
    bool sameNode(const Text& o) const noexcept { return node_ == o.node_; }
    // Whether this handle alone holds its node: nothing else can see the node change.
    bool unique() const noexcept;
    // Drops the first k bytes of the first chunk, 0 < k < its length, in the node itself:
    // only where unique(), so that a reader consuming its input needs no new node.
    void dropInPlace(Int k) noexcept;

private:
    friend Text Chunk(Strict t, qz::Lazy<Text> rest);
    friend Text Chunk(Strict t, Text rest);
    friend void sliceChunks(const Array::ByteArray& arr, const Slice* slices, std::size_t n, Text* out,
                            SliceRests rests);
    friend Text chainOfPieces(Strict* pieces, std::size_t n, Text tail);
    friend Text chainOfSlices(const Array::ByteArray* arrs, const ArraySlice* slices, std::size_t n, Text tail);
    explicit Text(Rc<TextNode> n) noexcept : node_(std::move(n)) {}
    // Drops a handle's reference to p, freeing the chain of nodes it alone keeps alive.
    static void release(TextNode* p) noexcept;
    // In a union, so that the destructor above is all the destroying a handle gets: the
    // handle's own, after a call the compiler cannot see through, would be emitted in full.
    union {
        Rc<TextNode> node_{};
    };
};

// Nodes made together share one allocation, freed when the last of them goes. Slices of one
// or two arrays made together hold one count on each, kept by the run: their own handles
// count nothing.
struct NodeRun {
    explicit NodeRun(std::uint32_t n) noexcept : live(n) {}
    std::atomic<std::uint32_t> live;
    std::uint8_t arrays = 0; // held in arr[0, arrays)
    alignas(Array::ByteArray) unsigned char arr[2][sizeof(Array::ByteArray)];
    Array::ByteArray& array(std::size_t i) noexcept {
        return *std::launder(reinterpret_cast<Array::ByteArray*>(arr[i]));
    }
    // Holds a count on a; the slices borrowing it are made with a.adoptRetained().
    void hold(const Array::ByteArray& a) noexcept { ::new (static_cast<void*>(arr[arrays++])) Array::ByteArray(a); }
    void free() noexcept {
        while (arrays > 0) array(--arrays).~ByteArray();
        this->~NodeRun();
        ::operator delete(static_cast<void*>(this));
    }
};

// A rest known when the chunk is built is held as it is; only a deferred one needs the
// machinery of a deferred value. The two share one slot, and the flag sits in the reference
// count's padding, so a node is 48 bytes: texts of many tiny chunks stay small.
struct TextNode : RcObject {
    TextNode(Strict c, qz::Lazy<Text> r) : isDeferred(true), chunk(std::move(c)) {
        ::new (static_cast<void*>(&deferred)) qz::Lazy<Text>(std::move(r));
    }
    TextNode(Strict c, Text r) : isDeferred(false), chunk(std::move(c)) {
        ::new (static_cast<void*>(&ready)) Text(std::move(r));
    }
    TextNode(const TextNode&) = delete;
    TextNode& operator=(const TextNode&) = delete;
    ~TextNode() {
        if (isDeferred) deferred.~Lazy();
        else ready.~Text();
    }
    // The most nodes one run holds.
    static constexpr std::size_t maxRun = 1024;
    // The run header sits before the run's first node.
    static constexpr std::size_t runHeader = (sizeof(NodeRun) + 7) / 8 * 8;
    static void rcDestroy(TextNode* p) noexcept {
        if (p->slot == 0) {
            delete p;
            return;
        }
        auto* r = reinterpret_cast<NodeRun*>(reinterpret_cast<unsigned char*>(p - (p->slot - 1)) - runHeader);
        if (p->borrowsArray) {
            // The handle's count is the run's: it is moved out and left undestroyed.
            alignas(Array::ByteArray) unsigned char sink[sizeof(Array::ByteArray)];
            ::new (static_cast<void*>(sink)) Array::ByteArray(std::move(p->chunk.array));
        }
        p->~TextNode();
        if (r->live.load(std::memory_order_acquire) == 1 || r->live.fetch_sub(1, std::memory_order_acq_rel) == 1)
            r->free();
    }
    const bool isDeferred;
    bool borrowsArray = false; // chunk.array is counted by the run
    std::uint16_t slot = 0; // 1 + the index in its run; 0 for a node allocated alone
    Strict chunk;
    union {
        Text ready;
        qz::Lazy<Text> deferred;
    };
};

// A byte range of a chunk.
struct Slice {
    Int off;
    Int len;
};
// What follows each chunk sliceChunks makes: Empty, one text for all (each holding it), or a
// deferred rest each (moved out of each[i]).
struct SliceRests {
    const Text* shared = nullptr;
    qz::Lazy<Text>* each = nullptr;
};
// Texts of one chunk over the given ranges of arr, followed by rests (an empty range gives
// Empty, whatever its rest), placement-constructed in out[0, n): the nodes are carved from one
// allocation and arr's count is updated once for all of them.
void sliceChunks(const Array::ByteArray& arr, const Slice* slices, std::size_t n, Text* out, SliceRests rests = {});
// The pieces (non-empty, moved out) as a chain of chunks in front of tail, the nodes carved
// from one allocation.
Text chainOfPieces(Strict* pieces, std::size_t n, Text tail);
// A byte range of arrs[arr].
struct ArraySlice {
    Int off;
    Int len;
    std::size_t arr;
};
// The slices (non-empty) of arrs[0] and arrs[1] as a chain of chunks in front of tail, the
// nodes carved from one allocation that counts each array once.
Text chainOfSlices(const Array::ByteArray* arrs, const ArraySlice* slices, std::size_t n, Text tail);

inline Text::Text(const Text& o) noexcept : node_(o.node_) {}
inline Text& Text::operator=(const Text& o) noexcept {
    Text tmp(o);
    swap(tmp);
    return *this;
}
inline Text& Text::operator=(Text&& o) noexcept {
    TextNode* old = node_.release();
    node_.swap(o.node_);
    if (old) release(old);
    return *this;
}
inline const Strict& Text::chunk() const noexcept { return node_->chunk; }
inline bool Text::unique() const noexcept { return node_.unique(); }
inline void Text::dropInPlace(Int k) noexcept {
    node_->chunk.offset += k;
    node_->chunk.length -= k;
}
inline const Text& Text::rest() const { return node_->isDeferred ? node_->deferred.force() : node_->ready; }
inline bool Text::restIsEvaluated() const noexcept { return !node_->isDeferred || node_->deferred.isEvaluated(); }
inline qz::Lazy<Text> Text::restLazy() const {
    return node_->isDeferred ? node_->deferred : qz::Lazy<Text>::ready(node_->ready);
}

// The constructors. `Chunk` stores the strict text and leaves the rest deferred; it does not
// check the chunk's length (use `chunk` where it may be empty).
inline Text Empty() noexcept { return Text(); }
inline Text Chunk(Strict t, qz::Lazy<Text> rest) { return Text(Rc<TextNode>::make(std::move(t), std::move(rest))); }
inline Text Chunk(Strict t, Text rest) { return Text(Rc<TextNode>::make(std::move(t), std::move(rest))); }
template <class F>
    requires std::is_invocable_r_v<Text, F&> && (!std::same_as<std::remove_cvref_t<F>, Text>)
Text Chunk(Strict t, F rest) {
    return Chunk(std::move(t), qz::Lazy<Text>(std::move(rest)));
}
// The unpacked form: array, offset, length and rest.
inline Text Chunk(Array::ByteArray arr, Int off, Int len, qz::Lazy<Text> rest) {
    return Chunk(Strict(std::move(arr), off, len), std::move(rest));
}

// The shared Empty value.
inline Text empty() noexcept { return Text(); }

// Chunk-size constants, in bytes.
inline constexpr Int chunkOverhead = 16;
inline constexpr Int smallChunkSize = 128 - chunkOverhead;
inline constexpr Int defaultChunkSize = 16384 - chunkOverhead;

// Prepends t unless it is empty, in which case the result is ts itself (forced).
Text chunk(const Strict& t, qz::Lazy<Text> ts);
Text chunk(const Strict& t, Text ts);

// Right fold over the chunks: f(c1, r1) with r1 the deferred fold of the rest (a
// qz::Lazy<B>), so f decides how far the text is walked.
template <class F, class B>
B foldrChunks(F f, B z, const Text& t);

// Strict left fold over the chunks, in constant stack.
template <class F, class B>
B foldlChunks(F f, B z, const Text& t) {
    Text cur = t;
    while (cur.isChunk()) {
        z = f(std::move(z), cur.chunk());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return z;
}

// The chunk structure: Chunk "ab" (Chunk "c" Empty).
String showStructure(const Text& t);

// The same bytes, whatever the chunking.
bool equal(const Text& a, const Text& b);

// A text with the same chunks that checks each chunk when it is reached.
Text lazyInvariant(const Text& t);
// Checks every chunk now; true, or raises for the first empty one.
bool strictInvariant(const Text& t);

namespace detail {
template <class F, class B>
struct FoldrChunksGo {
    std::shared_ptr<const F> f;
    std::shared_ptr<const B> z;
    B operator()(const Text& t) const {
        if (t.isEmpty()) return *z;
        FoldrChunksGo self = *this;
        qz::Lazy<B> rest([self, t]() { return self(t.rest()); });
        return (*f)(t.chunk(), std::move(rest));
    }
};
} // namespace detail

template <class F, class B>
B foldrChunks(F f, B z, const Text& t) {
    detail::FoldrChunksGo<F, B> go{std::make_shared<const F>(std::move(f)), std::make_shared<const B>(std::move(z))};
    return go(t);
}

// Type representations, package "text", module "Data.Text.Internal.Lazy": the type and its two
// constructors, as types ('Empty, 'Chunk).
const Typeable::TyCon& textTyCon();      // Text :: Type
const Typeable::TyCon& emptyConTyCon();  // 'Empty :: Text
const Typeable::TyCon& chunkConTyCon();  // 'Chunk :: Text -> Text -> Text (strict chunk, lazy rest)

} // namespace qz::Data::Text::Internal::Lazy

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Text::Internal::Lazy::Text> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Text::Internal::Lazy::textTyCon(), {}); }
};

namespace qz {
template <class W>
struct MonoidInstance;
// Appending lazy texts: the left one's chunks, then the right one's, each rest demanded lazily.
template <>
struct MonoidInstance<Data::Text::Internal::Lazy::Text> {
    using T = Data::Text::Internal::Lazy::Text;
    static T mempty() { return T(); }
    static T mappend(const T& a, const T& b);
    static T mconcat(const std::vector<T>& ts);
};
} // namespace qz
