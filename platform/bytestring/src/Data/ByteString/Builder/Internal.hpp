#pragma once
// The byte-string builder and its buffer protocol.
//
// Protocol. A build step receives the free range of the current output buffer
// (BufferRange: next free byte op, one past the last usable byte ope) and returns a signal:
// Done (everything written up to op), BufferFull (it needs a buffer with at least minSize free
// bytes; bytes before op are final; `next` continues in the new buffer) or InsertChunk (bytes
// before op are final, then `chunk` goes into the output by reference; `next` continues).
// A builder applied to a continuation step k gives a step that writes the builder's bytes and
// then runs k on the rest of the range.
//
// Representation. A Builder is a value: empty, a few literal bytes held inline in the handle,
// or a shared immutable *program* of write operations (Rc). Fixed-width and bounded writers
// encode their bytes when the builder is made, into the program's byte arena, where
// consecutive literal bytes coalesce into one run; running the program is then mostly memcpy
// with one bounds check per run. Byte strings are referenced (copied or inserted as chunks
// when the program runs); steps written against the protocol (`builder(f)`) are operations
// too, run in the same buffers. Appending to a builder that nobody else holds extends its
// program in place, so a loop `b += int64BE(x)` costs a few stores per value and no
// allocation beyond the arena's growth; appending shared builders references them.
//
// Groups. The bytes of one fixed-size or bounded write (a count, a tag with the bytes that
// always follow it, one character's UTF-8) form a group, and a group is never split across
// buffers: where a write would run past the end of the current buffer, the chunk ends before
// the group and the group goes whole into a new buffer of at least its size, as if the write
// had checked the free space for the whole group and asked for a buffer of that size. A
// literal run therefore keeps, beside its bytes, one bit per byte saying whether that byte is
// joined to the one before it (the `joins` bitmap, zero for the first byte of every group);
// copied byte strings have no joins and may be cut anywhere. A run that fits is still copied
// with one check; only a run that does not fit looks at its joins, near the cut. The group of
// a bounded write is the bytes it wrote.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/ByteString/Short.hpp"

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace qz::Data::ByteString::Builder::Internal {

using StrictByteString = qz::Data::ByteString::ByteString;
using LazyByteString = qz::Data::ByteString::Lazy::ByteString;
using qz::Data::ByteString::Short::ShortByteString;

struct BufferRange {
    Word8* op;  // next free byte
    Word8* ope; // one past the last usable byte
};

struct BuildSignal;
using BuildStep = std::function<BuildSignal(BufferRange)>;

struct BuildSignal {
    enum class Tag : std::uint8_t { Done, BufferFull, InsertChunk };
    Tag tag = Tag::Done;
    Word8* op = nullptr;      // bytes before op are final
    Int minSize = 0;          // BufferFull: free bytes the next buffer must have
    StrictByteString chunk;   // InsertChunk: the chunk to emit by reference
    BuildStep next;           // BufferFull, InsertChunk: how to go on
};

inline BuildSignal done(Word8* op) { return BuildSignal{BuildSignal::Tag::Done, op, 0, {}, {}}; }
inline BuildSignal bufferFull(Int minSize, Word8* op, BuildStep next) {
    return BuildSignal{BuildSignal::Tag::BufferFull, op, minSize, {}, std::move(next)};
}
inline BuildSignal insertChunk(Word8* op, StrictByteString chunk, BuildStep next) {
    return BuildSignal{BuildSignal::Tag::InsertChunk, op, 0, std::move(chunk), std::move(next)};
}
// The step that ends a run: Done at the range's start.
inline BuildSignal finalBuildStep(BufferRange r) { return done(r.op); }

// Byte strings up to this size are copied into the output buffers; longer ones are inserted
// as chunks of their own (twice the small chunk size).
inline constexpr std::size_t maximalCopySize = 2 * static_cast<std::size_t>(qz::Data::ByteString::Lazy::smallChunkSize); // 8160

// The shared program of a builder. Its operations are private to the implementation; the
// literal byte arena is visible here so that appending a few bytes to a builder nobody else
// holds is an inline store. A program is only ever changed while it is uniquely held.
struct ProgramNode : RcObject {
    Word8* arena = nullptr;         // literal bytes of all Literal operations
    std::uint64_t* joins = nullptr; // bit i % 64 of word i / 64: arena byte i is joined to byte i - 1
                                    // (in the arena's block, after its cap bytes)
    std::size_t size = 0;           // bytes used
    std::size_t cap = 0;            // bytes allocated
    bool tailOpen = false;          // the last operation is a literal run ending at arena + size
    static void rcDestroy(ProgramNode* p) noexcept;
};

namespace detail {
// The joins bitmap of an arena of cap bytes, in words: one bit a byte, and a word of slack so
// that a run of bits may always spill into the next word. Bits at and past the arena's size
// are always zero. Appends touch the words at aligned places, so that one append's update
// reads back the word the one before it stored.
constexpr std::size_t joinWords(std::size_t cap) noexcept { return cap / 64 + 2; }
// ORs `bits` (at most 57 of them) into the bitmap from bit `at` on.
inline void orJoins(std::uint64_t* joins, std::size_t at, std::uint64_t bits) noexcept {
    std::uint64_t* w = joins + (at >> 6);
    unsigned s = static_cast<unsigned>(at & 63);
    w[0] |= bits << s;
    if (std::uint64_t hi = (bits >> 1) >> (63 - s)) w[1] |= hi;
}
// Sets the n bits from bit `at` on.
inline void setJoins(std::uint64_t* joins, std::size_t at, std::size_t n) noexcept {
    while (n > 0) {
        std::size_t k = n < 56 ? n : 56;
        orJoins(joins, at, (std::uint64_t(1) << k) - 1);
        at += k;
        n -= k;
    }
}
// The k bits (at most 64) from bit `at` on.
inline std::uint64_t joinBits(const std::uint64_t* joins, std::size_t at, std::size_t k) noexcept {
    const std::uint64_t* w = joins + (at >> 6);
    unsigned s = static_cast<unsigned>(at & 63);
    std::uint64_t v = w[0] >> s;
    if (s) v |= w[1] << (64 - s);
    return k < 64 ? v & ((std::uint64_t(1) << k) - 1) : v;
}
inline bool joinedAt(const std::uint64_t* joins, std::size_t i) noexcept { return (joins[i >> 6] >> (i & 63)) & 1; }
// The joins of one group of n bytes, as an inline builder holds them: every byte but the first.
constexpr std::uint32_t groupJoins(std::size_t n) noexcept {
    return n < 2 ? 0 : static_cast<std::uint32_t>(((std::uint64_t(1) << n) - 1) & ~std::uint64_t(1));
}
} // namespace detail

class Builder;

// Where a write that produces several groups at once (encodedGroups) marks them: the bytes of
// group(at, len) go into one buffer together. Bytes no group covers may be cut anywhere, as
// single bytes; groups never overlap.
class Groups {
public:
    void group(const Word8* at, std::size_t len) noexcept {
        if (len > 1) detail::setJoins(joins_, bit_ + static_cast<std::size_t>(at - base_) + 1, len - 1);
    }
    // count groups of width bytes each, one after another from at on.
    void groups(const Word8* at, std::size_t count, std::size_t width) noexcept {
        if (width < 2) return;
        for (std::size_t j = 0; j < count; ++j, at += width) group(at, width);
    }

private:
    Groups(const Word8* base, std::uint64_t* joins, std::size_t bit) noexcept : base_(base), joins_(joins), bit_(bit) {}
    const Word8* base_;    // the write's first byte
    std::uint64_t* joins_; // the bitmap
    std::size_t bit_;      // the bit of the write's first byte
    friend class Builder;
};

class Builder {
public:
    // 19 literal bytes, their length and their joins fill the 24 bytes beside the pointer.
    static constexpr std::size_t inlineCapacity = 19;

    Builder() noexcept = default; // the empty builder

    // A builder from the protocol: f(k, range) writes from range.op and finishes by returning
    // k(range') for the range after its bytes, or BufferFull / InsertChunk with a step that
    // does so later. f may be run any number of times, on any thread.
    template <class F>
    static Builder builder(F f) {
        return fromStep(std::make_shared<const StepFn>(std::move(f)));
    }
    // A builder computed by f() (returning a Builder) each time it runs, not before.
    template <class F>
    static Builder defer(F f) {
        return fromDefer(std::make_shared<const DeferFn>(std::move(f)));
    }
    // n literal bytes, written as they are.
    static Builder literal(const Word8* p, std::size_t n);
    // A byte string copied into the output, or inserted as a chunk of its own (no copy).
    static Builder copyBytes(StrictByteString bs);
    static Builder insertBytes(StrictByteString bs);
    // Copied when at most `threshold` bytes long, inserted otherwise.
    static Builder bytesThreshold(std::size_t threshold, StrictByteString bs);
    static Builder lazyBytes(LazyByteString lbs, std::size_t threshold);
    // Ends the current output chunk here.
    static Builder flushHere();

    // Fixed-size write of n bytes made by write(p) at construction (n <= inlineCapacity is
    // kept inline). The bytes are encoded once, now, and form one group.
    template <class W>
    static Builder encoded(std::size_t n, W&& write) {
        Builder b;
        if (n <= inlineCapacity) {
            std::forward<W>(write)(b.lit_);
            b.n_ = static_cast<std::uint8_t>(n);
            b.joins_ = detail::groupJoins(n);
            return b;
        }
        Word8* p = b.reserveTail(n);
        std::forward<W>(write)(p);
        b.joinTail(n);
        return b;
    }
    // Bounded write of at most bound bytes; write(p) returns the end of what it wrote, which
    // forms one group.
    template <class W>
    static Builder encodedBounded(std::size_t bound, W&& write) {
        Builder b;
        if (bound <= inlineCapacity) {
            Word8* e = std::forward<W>(write)(b.lit_);
            b.n_ = static_cast<std::uint8_t>(e - b.lit_);
            b.joins_ = detail::groupJoins(b.n_);
            return b;
        }
        Word8* p = b.reserveTail(bound);
        Word8* e = std::forward<W>(write)(p);
        std::size_t n = static_cast<std::size_t>(e - p);
        b.trimTail(bound - n);
        b.joinTail(n);
        return b;
    }
    // Several writes made at once: write(p, groups) stores at most bound bytes from p, marks
    // each fixed-size group it stored with groups.group(at, len) and returns the end of what
    // it wrote. The output is cut only where one write's bytes end.
    template <class W>
    static Builder encodedGroups(std::size_t bound, W&& write) {
        Builder b;
        if (bound <= inlineCapacity) {
            std::uint64_t bits[2] = {};
            Groups g(b.lit_, bits, 0);
            Word8* e = std::forward<W>(write)(b.lit_, g);
            b.n_ = static_cast<std::uint8_t>(e - b.lit_);
            b.joins_ = static_cast<std::uint32_t>(bits[0] & ((std::uint64_t(1) << b.n_) - 1));
            return b;
        }
        b.appendGroups(bound, std::forward<W>(write));
        return b;
    }
    // The same write appended to this builder, in place (after making its program its own).
    template <class W>
    Builder& appendGroups(std::size_t bound, W&& write) {
        Word8* p = reserveTail(bound);
        Groups g = tailGroups(p);
        Word8* e = std::forward<W>(write)(p, g);
        trimTail(bound - static_cast<std::size_t>(e - p));
        return *this;
    }

    Builder(const Builder&) noexcept = default;
    Builder(Builder&&) noexcept = default;
    Builder& operator=(const Builder&) noexcept = default;
    Builder& operator=(Builder&&) noexcept = default;
    ~Builder() = default;

    // Appends o's bytes after this builder's (in place when this builder's program is not
    // shared). Returns *this.
    Builder& operator+=(const Builder& o) {
        if (!o.prog_ && prog_) {
            ProgramNode* p = prog_.get();
            std::size_t size = p->size, n = o.n_;
            if (p->tailOpen && p->cap - size >= inlineCapacity && prog_.unique()) {
                // Fixed-size copies (the arena keeps that much slack): one or two word moves,
                // and the groups' joins ORed into the bitmap (whose bits past size are zero).
                // Everything is read before the stores, which may alias anything.
                Word8* dst = p->arena + size;
                std::uint32_t joins = o.joins_;
                p->size = size + n;
                if (n <= 8) std::memcpy(dst, o.lit_, 8);
                else std::memcpy(dst, o.lit_, inlineCapacity);
                if (joins) {
                    // At most inlineCapacity bits: they spill into the next word only from
                    // the word's last inlineCapacity - 1 bits on.
                    std::uint64_t* w = p->joins + (size >> 6);
                    unsigned s = static_cast<unsigned>(size & 63);
                    w[0] |= std::uint64_t(joins) << s;
                    if (s > 64 - inlineCapacity) w[1] |= std::uint64_t(joins) >> (64 - s);
                }
                return *this;
            }
        }
        return appendSlow(o);
    }
    Builder& operator+=(Builder&& o) {
        if (isEmpty()) {
            *this = std::move(o);
            return *this;
        }
        return *this += static_cast<const Builder&>(o);
    }

    bool isEmpty() const noexcept { return !prog_ && n_ == 0; }

private:
    using StepFn = std::function<BuildSignal(const BuildStep&, BufferRange)>;
    using DeferFn = std::function<Builder()>;
    static Builder fromStep(std::shared_ptr<const StepFn> f);
    static Builder fromDefer(std::shared_ptr<const DeferFn> f);
    // Makes this builder's program uniquely owned (converting inline bytes into it).
    struct Program& own();
    // Room for n literal bytes at the end of this builder, to be filled by the caller.
    Word8* reserveTail(std::size_t n);
    // Drops the last k reserved literal bytes.
    void trimTail(std::size_t k) noexcept;
    // The last n literal bytes form one group.
    void joinTail(std::size_t n) noexcept;
    // Marks groups of the reserved bytes from p (in this builder's arena) on.
    Groups tailGroups(const Word8* p) noexcept;
    // n literal bytes with the joins of their first inlineCapacity bytes (none: bytes that
    // may be cut anywhere).
    void appendLiteral(const Word8* p, std::size_t n, std::uint32_t joins = 0);
    Builder& appendSlow(const Builder& o);

    friend BuildStep runBuilderWith(const Builder& b, BuildStep k);
    friend struct Program;
    friend struct Runner;

    Rc<ProgramNode> prog_;           // null: empty or inline literal
    Word8 lit_[inlineCapacity] = {}; // inline literal bytes (8-byte aligned)
    std::uint8_t n_ = 0;             // inline literal length
    std::uint32_t joins_ = 0;        // bit i: inline byte i is joined to byte i - 1
};

// mempty, mappend (the left builder's bytes first), mconcat.
inline Builder empty() noexcept { return Builder(); }
Builder append(const Builder& a, const Builder& b);
Builder append(Builder&& a, const Builder& b);
inline Builder operator+(const Builder& a, const Builder& b) { return append(a, b); }
inline Builder operator+(Builder&& a, const Builder& b) { return append(std::move(a), b); }
Builder mconcat(const std::vector<Builder>& bs);

// The step of builder b followed by the step k.
BuildStep runBuilderWith(const Builder& b, BuildStep k);
// The step of b alone (ending with finalBuildStep).
inline BuildStep runBuilder(const Builder& b) { return runBuilderWith(b, finalBuildStep); }

// The step that copies bs into the given ranges (as much as fits, then BufferFull 1 with the
// rest) and then runs k.
BuildStep byteStringCopyStep(StrictByteString bs, BuildStep k);

// Builders of byte strings.
inline Builder byteStringCopy(StrictByteString bs) { return Builder::copyBytes(std::move(bs)); }
inline Builder byteStringInsert(StrictByteString bs) { return Builder::insertBytes(std::move(bs)); }
inline Builder byteStringThreshold(std::size_t maxCopy, StrictByteString bs) {
    return Builder::bytesThreshold(maxCopy, std::move(bs));
}
inline Builder lazyByteStringCopy(LazyByteString lbs) { return Builder::lazyBytes(std::move(lbs), static_cast<std::size_t>(-1)); }
inline Builder lazyByteStringInsert(LazyByteString lbs) { return Builder::lazyBytes(std::move(lbs), 0); }
Builder shortByteString(const ShortByteString& s);
// An empty chunk inserted here: the bytes written so far leave as a chunk of their own.
inline Builder flush() { return Builder::flushHere(); }

// Runs b into buffers and gives the output as a lazy byte string whose chunks are produced on
// demand: the first buffer holds firstSize bytes, later ones chunkSize (or the size a step
// asks for); a buffer left less than half full is copied to its exact size.
LazyByteString toLazyByteStringWith(std::size_t firstSize, std::size_t chunkSize, const Builder& b,
                                    LazyByteString tail = LazyByteString());

} // namespace qz::Data::ByteString::Builder::Internal

QZ_TYPEABLE(qz::Data::ByteString::Builder::Internal::Builder, "bytestring", "Data.ByteString.Builder.Internal", "Builder")
