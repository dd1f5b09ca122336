#pragma once
// A strict text whose exact byte length is known before any byte is written: a byte length
// and a writer that stores exactly that many bytes at a given offset of a mutable array.
// Running it allocates one array of exactly that length and lets the writers fill it in one
// pass, with no growth and no final copy.
#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "Data/Text/Internal/Builder/Tape.hpp"
#include "Data/Text/Internal/Stimes.hpp"
#include "Data/Typeable.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

namespace qz::Data::Text::Internal::StrictBuilder {
using qz::Char;

namespace detail {
// A shared block: a general writer, or a list of writers with their lengths.
struct Block : RcObject {
    enum class Kind : std::uint8_t { General, Seq };
    explicit Block(Kind k) noexcept : kind(k) {}
    const Kind kind;
};
void destroyBlock(Block* b) noexcept;
struct Access;
struct Inline;
} // namespace detail

// Stores a builder's bytes at an offset of a mutable array. Short byte strings and text
// slices are held inline; a general callable, or a list of writers made by appends, lives in
// a shared block. Copies are cheap; calling it checks no bounds.
class StrictWriter {
public:
    StrictWriter() noexcept : bytes_{} {}
    // Any callable storing its bytes at (array, offset).
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, StrictWriter>) && std::invocable<F&, Array::MArray&, Int>
    StrictWriter(F f) : StrictWriter(general(std::function<void(Array::MArray&, Int)>(std::move(f)))) {}
    StrictWriter(const StrictWriter& o) noexcept { copyFrom(o); }
    StrictWriter(StrictWriter&& o) noexcept { moveFrom(o); }
    StrictWriter& operator=(const StrictWriter& o) noexcept {
        if (this != &o) {
            StrictWriter t(o);
            destroy();
            moveFrom(t);
        }
        return *this;
    }
    StrictWriter& operator=(StrictWriter&& o) noexcept {
        if (this != &o) {
            destroy();
            moveFrom(o);
        }
        return *this;
    }
    [[gnu::always_inline]] ~StrictWriter() { destroy(); }

    void operator()(Array::MArray& m, Int o) const;
    explicit operator bool() const noexcept { return kind() != Kind::None; }
    // The shared block behind a general or combined writer (null for inline ones): two
    // writers naming one block are one writer.
    const void* block() const noexcept { return kind() == Kind::Block ? block_ : nullptr; }

private:
    friend struct detail::Access;
    friend struct detail::Inline;
    friend struct StrictTextBuilder;
    enum class Kind : std::uint8_t { None, Bytes, Text, Block };
    static constexpr int inlineBytes = 24;
    static StrictWriter general(std::function<void(Array::MArray&, Int)> f);
    // A list's writer: the header and the block alone are set, all that such a writer reads.
    // Its count byte, unused by blocks, tells a list from the header alone.
    static constexpr std::uint8_t listMark = 1;
    struct ListTag {};
    StrictWriter(ListTag, detail::Block* q) noexcept {
        setHead(Kind::Block, listMark);
        block_ = q;
    }
    // A writer of n <= 8 bytes held inline, given as a word, the rest zero.
    struct WordTag {};
    StrictWriter(WordTag, std::uint8_t n, std::uint64_t w) noexcept {
        setHead(Kind::Bytes, n);
        Builder::Bytes::storeWord(bytes_, w);
        // Zeros need no register: stored as they come (only moves read them, as whole words).
        Builder::Bytes::storeWord(bytes_ + 8, 0);
        Builder::Bytes::storeWord(bytes_ + 16, 0);
    }
    std::uint64_t head() const noexcept { return head_; }
    Kind kind() const noexcept { return static_cast<Kind>(head_ & 0xFF); }
    std::size_t count() const noexcept { return (head_ >> 8) & 0xFF; }
    void clearKind() noexcept { head_ = 0; }
    [[gnu::always_inline]] void destroy() noexcept {
        // A text is released through a copy of its own, so that no call is handed the writer's
        // place; the text left behind holds nothing, and needs no destructor.
        if (kind() == Kind::Text) Text gone(std::move(text_));
        else if (kind() == Kind::Block && block_->rcRelease()) detail::destroyBlock(block_);
        clearKind();
    }
    // The header (kind and count) is one word, set, copied and read whole, so that a writer
    // read right after it was made is served from the pending store, and one made in an
    // expression can live in a register. Moves copy only
    // what the kind uses: a block is a pointer, and a text is moved as its bytes (its array
    // handle points at nothing inside it; the source is left without a kind).
    void setHead(Kind k, std::uint8_t n) noexcept { head_ = std::uint64_t(k) | std::uint64_t(n) << 8; }
    void copyHead(const StrictWriter& o) noexcept { head_ = o.head_; }
    void copyFrom(const StrictWriter& o) noexcept {
        copyHead(o);
        if (kind() == Kind::Block) {
            block_ = o.block_;
            block_->rcRetain();
        } else if (kind() == Kind::Text) {
            ::new (static_cast<void*>(&text_)) Text(o.text_);
        } else {
            std::memcpy(static_cast<void*>(bytes_), o.bytes_, inlineBytes);
        }
    }
    // Word by word: a wider move would read words stored one at a time just before.
    void moveFrom(StrictWriter& o) noexcept {
        copyHead(o);
        if (kind() == Kind::Block) block_ = o.block_;
        else Builder::Bytes::copyWords<inlineBytes>(bytes_, o.bytes_);
        o.clearKind();
    }
    // The kind in the low byte, the count of inline bytes (or a list's mark) in the next.
    std::uint64_t head_ = 0;
    union {
        Word8 bytes_[inlineBytes];
        Text text_;
        detail::Block* block_;
    };
    static_assert(sizeof(Text) <= inlineBytes); // moves copy the inline bytes alone
};

static_assert(sizeof(StrictWriter) == 32);

struct StrictTextBuilder {
    // The exact number of bytes the writer stores; 0 or more.
    Int sbLength = 0;
    // Stores sbLength bytes of well-formed UTF-8 from the given offset on; checks no bounds.
    // Empty for a builder of length 0.
    StrictWriter sbWrite;

    StrictTextBuilder() noexcept = default;
    // A length and what makes its writer, which is made in place.
    template <class W, class... A>
    StrictTextBuilder(Int n, W&& w, A&&... a) : sbLength(n), sbWrite(std::forward<W>(w), std::forward<A>(a)...) {}
    StrictTextBuilder(const StrictTextBuilder&) noexcept = default;
    StrictTextBuilder(StrictTextBuilder&&) noexcept = default;
    StrictTextBuilder& operator=(const StrictTextBuilder&) noexcept = default;
    StrictTextBuilder& operator=(StrictTextBuilder&&) noexcept = default;
    // Inline on every path, unwinding too, so that a builder made in an expression can be kept
    // in registers.
    [[gnu::always_inline]] ~StrictTextBuilder() = default;
};

namespace detail {
// One member of a list: its writer and how many bytes it stores.
struct Entry {
    Int len;
    StrictWriter w;
};
// Bytes of short pieces are kept in the list itself: a short record of up to 63 bytes (kind
// 0), or a long one of up to 255 (tag RecBytes).
inline constexpr unsigned KindBytes = 0;
inline constexpr Word8 RecBytes = 1;
using Tape = Builder::TapeList::Tape<Entry>;
struct SeqBlock : Block {
    SeqBlock() : Block(Kind::Seq) {}
    Tape tape;
};
// The hot cases of fromText and append, inline.
struct Inline {
    static constexpr Int bytesLimit = StrictWriter::inlineBytes;
    static void setBytes(StrictWriter& w, const Word8* p, Int n) noexcept {
        w.setHead(StrictWriter::Kind::Bytes, static_cast<std::uint8_t>(n));
        Builder::Bytes::storeWords(w.bytes_, p, static_cast<std::size_t>(n));
    }
    // Adds the n bytes of an inline writer at the end of the list block q, which nothing
    // else holds.
    [[gnu::always_inline]] static void pushBytes(Block* q, const Word8* p, Int n) {
        Tape& t = static_cast<SeqBlock*>(q)->tape;
        const std::size_t k = static_cast<std::size_t>(n);
        if (k > StrictWriter::inlineBytes) __builtin_unreachable(); // held inline: the long copy is not needed
        // Pieces are mostly a few bytes: one word moved instead of three.
        constexpr std::size_t W = StrictWriter::inlineBytes;
        if (k <= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (!t.extendShortWord(w, k)) [[unlikely]]
                t.pushShortWord(w, k);
        } else if (!t.extendShortWide<W>(KindBytes, p, k)) {
            t.pushShortWide<W>(KindBytes, p, k);
        }
    }
    // The list of a, when b was a few bytes and went straight to its end, a list that nothing
    // else holds; null otherwise.
    [[gnu::always_inline]] static Block* pushedBytes(const StrictTextBuilder& a, const StrictTextBuilder& b) {
        const StrictWriter& l = a.sbWrite;
        // The list is told from the header: one load, served from the store that made it.
        constexpr std::uint64_t list = std::uint64_t(StrictWriter::Kind::Block) | StrictWriter::listMark << 8;
        if (b.sbWrite.kind() != StrictWriter::Kind::Bytes || (l.head() & 0xFFFF) != list) return nullptr;
        Block* const q = l.block_;
        if (q->rcCount() != 1) return nullptr;
        Int total;
        if (__builtin_add_overflow(a.sbLength, b.sbLength, &total)) return nullptr; // append raises
        pushBytes(q, b.sbWrite.bytes_, b.sbLength);
        return q;
    }
    // A copy of t, made here so that the writer's place is not handed to a call.
    static void setText(StrictWriter& w, const Text& t) noexcept {
        w.setHead(StrictWriter::Kind::Text, 0);
        ::new (static_cast<void*>(&w.text_)) Text(t);
    }
    static StrictTextBuilder listBuilder(Int total, Block* q) noexcept {
        return StrictTextBuilder(total, StrictWriter::ListTag{}, q);
    }
    static StrictTextBuilder wordBuilder(std::size_t n, std::uint64_t w) noexcept {
        return StrictTextBuilder(Int(n), StrictWriter::WordTag{}, static_cast<std::uint8_t>(n), w);
    }
    // The result of an append that went to the end of a's list q, of `total` bytes now: a is
    // left empty. The result is made from q, not moved out of a, so that it waits for no
    // reload of what a held.
    [[gnu::always_inline]] static StrictTextBuilder extended(StrictTextBuilder& a, Block* q, Int total) noexcept {
        a.sbWrite.clearKind();
        return listBuilder(total, q);
    }
};
// a becomes a then b: the cases not written inline.
void appendSlow(StrictTextBuilder& a, StrictTextBuilder b);
// The result of an append that did not go inline, made in a place of its own: neither operand
// nor the result is then a place a call writes to, and the inline case keeps them in registers.
[[gnu::always_inline]] inline StrictTextBuilder appendedApart(StrictTextBuilder& a, StrictTextBuilder&& b) {
    StrictTextBuilder r(std::move(a));
    appendSlow(r, std::move(b));
    return StrictTextBuilder(std::move(r));
}
} // namespace detail

// The shared empty builder.
inline StrictTextBuilder mempty() { return StrictTextBuilder{}; }
// a then b; an operand of length 0 gives the other one unchanged. A total beyond the 64-bit
// range raises "Data.Text.Internal.StrictBuilder: size overflow". However the appends nest,
// running the result takes constant stack.
// An operand that nothing else holds is extended in place.
// A piece of a few bytes joining such a list goes straight to its end.
// An operand moved in is taken by reference: the result is moved out of it once.
[[gnu::always_inline]] inline StrictTextBuilder append(StrictTextBuilder&& a, StrictTextBuilder b) {
    if (detail::Block* q = detail::Inline::pushedBytes(a, b)) return detail::Inline::extended(a, q, a.sbLength + b.sbLength);
    return detail::appendedApart(a, std::move(b));
}
inline StrictTextBuilder append(const StrictTextBuilder& a, StrictTextBuilder b) {
    return append(StrictTextBuilder(a), std::move(b));
}
inline StrictTextBuilder mappend(StrictTextBuilder a, StrictTextBuilder b) { return append(std::move(a), std::move(b)); }
// As append; its own body, so that the operands are not moved once more on the way.
[[gnu::always_inline]] inline StrictTextBuilder operator+(StrictTextBuilder&& a, StrictTextBuilder b) {
    if (detail::Block* q = detail::Inline::pushedBytes(a, b)) return detail::Inline::extended(a, q, a.sbLength + b.sbLength);
    return detail::appendedApart(a, std::move(b));
}
inline StrictTextBuilder operator+(const StrictTextBuilder& a, StrictTextBuilder b) {
    return StrictTextBuilder(a) + std::move(b);
}
// The members appended from the right; sconcat takes a non-empty list.
StrictTextBuilder sconcat(const std::vector<StrictTextBuilder>& bs);
StrictTextBuilder mconcat(const std::vector<StrictTextBuilder>& bs);
// n copies of b, by doubling; n <= 0 raises "stimes: positive multiplier expected".
template <StimesCount N>
StrictTextBuilder stimes(const N& n, StrictTextBuilder b) {
    return stimesBy(n, std::move(b), [](const StrictTextBuilder& x, const StrictTextBuilder& y) { return append(x, y); });
}

// Runs the builder into one new array of exactly sbLength bytes; length 0 gives `empty`
// without running the writer.
Text toText(const StrictTextBuilder& b);
// Copies the text's bytes.
[[gnu::always_inline]] inline StrictTextBuilder fromText(const Text& t) {
    if (std::size_t(t.length) - 1 < 8) {
        const std::size_t n = std::size_t(t.length);
        return detail::Inline::wordBuilder(n, Builder::Bytes::loadPartial(t.array.data() + t.offset, n));
    }
    StrictTextBuilder r;
    if (t.length > 0 && t.length <= detail::Inline::bytesLimit) {
        r.sbLength = t.length;
        detail::Inline::setBytes(r.sbWrite, t.array.data() + t.offset, t.length);
    } else if (t.length > 0) {
        r.sbLength = t.length;
        detail::Inline::setText(r.sbWrite, t);
    }
    return r;
}
// The character in UTF-8, a surrogate written as U+FFFD.
StrictTextBuilder fromChar(Char c);
// The bytes copied as they are; the caller guarantees well-formed UTF-8.
StrictTextBuilder unsafeFromByteString(const Data::ByteString::ByteString& bs);
// One byte as it is; the caller guarantees it completes well-formed UTF-8.
StrictTextBuilder unsafeFromWord8(Word8 w);

} // namespace qz::Data::Text::Internal::StrictBuilder

// The class tables: generic code (qz::mempty, qz::mconcat, qz::sconcat, qz::stimes) appends
// builders by the module's own rules, empty operands dropped and lists nested from the right.
namespace qz {
template <>
struct MonoidInstance<Data::Text::Internal::StrictBuilder::StrictTextBuilder> {
    using B = Data::Text::Internal::StrictBuilder::StrictTextBuilder;
    static B mempty() { return Data::Text::Internal::StrictBuilder::mempty(); }
    static B mappend(B a, B b) { return Data::Text::Internal::StrictBuilder::append(std::move(a), std::move(b)); }
    static B mconcat(const std::vector<B>& bs) { return Data::Text::Internal::StrictBuilder::mconcat(bs); }
};
template <>
struct SemigroupInstance<Data::Text::Internal::StrictBuilder::StrictTextBuilder>
    : SemigroupDefaults<Data::Text::Internal::StrictBuilder::StrictTextBuilder> {
    using B = Data::Text::Internal::StrictBuilder::StrictTextBuilder;
    static B append(const B& a, const B& b) { return Data::Text::Internal::StrictBuilder::append(a, b); }
    static B sconcat(const NonEmpty<B>& xs) {
        std::vector<B> bs;
        bs.reserve(xs.tail.size() + 1);
        bs.push_back(xs.head);
        bs.insert(bs.end(), xs.tail.begin(), xs.tail.end());
        return Data::Text::Internal::StrictBuilder::sconcat(bs);
    }
    template <Data::Text::Internal::StimesCount N>
    static B stimes(const N& n, const B& b) {
        return Data::Text::Internal::StrictBuilder::stimes(n, b);
    }
};
} // namespace qz

QZ_TYPEABLE(qz::Data::Text::Internal::StrictBuilder::StrictTextBuilder, "text", "Data.Text.Internal.StrictBuilder",
            "StrictTextBuilder")
