#pragma once
// The incremental builder of lazy text. A builder writes UTF-8 straight into a mutable byte
// array; when the array has no room for the next write, what was written so far is handed
// out, without a copy, as one chunk of the result and writing goes on in a new array. The
// chunks are produced on demand: a consumer can take the first ones before the rest is
// built, and a builder with endless content yields an endless lazy text.
//
// A builder is an immutable description that may be run any number of times, each run with
// arrays of its own. A builder of one piece is one tagged step held inline (runs of characters
// and short texts carry their bytes, a bounded write a plain function and its operands), so it
// needs no allocation. A builder of many pieces is a shared tape of records: short pieces as
// their bytes (a bounded write runs as it joins the tape), other steps whole; only a general
// writer, a long string, a lazy list or a lazy text lives in a block of its own. Appending to
// a builder that nothing else holds extends its tape in place; a tape shared elsewhere is
// copied when short and referred to otherwise. A run is a small machine holding the current
// buffer and a stack of positions in those tapes; it stops at each chunk it hands out and
// resumes when the consumer demands the rest, except that chunks whose steps run none of the
// caller's code are made a few at a time. Appends nested to any depth run and are freed in
// constant C++ stack.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "Data/Text/Internal/Builder/Tape.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/Internal/Stimes.hpp"
#include "Data/Typeable.hpp"
#include "qz/List.hpp"
#include "qz/Monoid.hpp"
#include "qz/Rc.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz::Data::Text::Internal::Builder {
using qz::Char;

using LazyText = Lazy::Text;

// The array being written and three byte counts: `offset` starts the part not yet handed
// out, `used` bytes follow it, then `free` bytes. Bytes before offset belong to chunks
// already handed out and are never written again; bytes after offset + used + free, if the
// array has any, to later buffers of the same run.
struct Buffer {
    Array::MArray array;
    Int offset = 0;
    Int used = 0;
    Int free = 0;
};

// The rest of a run, given the buffer the builder leaves.
using Continuation = std::function<LazyText(Buffer)>;
// A writer of writeAtMost: given the array and the position offset + used, writes at most
// the reserved count and returns how many bytes it wrote.
using WriterAtMost = std::function<Int(Array::MArray&, Int)>;
// A writer of writeN: writes exactly the reserved count.
using WriterN = std::function<void(Array::MArray&, Int)>;

// A bounded writer: stores at most the reserved count at dst from its two operands and
// returns how many bytes it stored. It is trusted to stay within the reservation.
using BoundedWriter = Int (*)(Word8* dst, Word64 a, Word64 b) noexcept;

namespace detail {

// What lives outside a step: shared, counted, immutable once shared.
struct Heavy : RcObject {
    enum class Kind : std::uint8_t { Chars, List, Lazy, WriteN, WriteAtMost, Seq, Source, Raw };
    explicit Heavy(Kind k) noexcept : kind(k) {}
    const Kind kind;
};
// Frees a block whose last reference went; nested lists are taken apart in a loop.
void destroyHeavy(Heavy* h) noexcept;

// The kinds that hold a reference come last: one test tells a step with nothing to release.
enum class StepKind : std::uint8_t {
    None,   // the empty builder
    Chars,  // characters in UTF-8, each needing 4 free bytes; maybe a decimal after them
    Copy,   // a short text copied with one reservation of its length
    Write,  // a bounded writer and its operands
    Flush,
    Ensure, // room for `count` bytes
    Text,   // a text: copied up to 128 bytes, a chunk of its own above
    Heavy,  // a shared block (long character runs, lazy lists and texts, general writers, lists)
};

inline constexpr int inlineBytes = 32;

// The header (kind to tail) is 8 bytes, set and copied as one word, so that a step read
// right after it was made is served from the pending store. Inline bytes are written and read
// as whole words likewise (see Bytes.hpp).
struct Step {
    // seqFlag lets an append see a list from the header alone. ownFlag marks a number's
    // digits: in a list they are a record of their own, which later short pieces do not join,
    // so that a stream of numbers of scattered lengths is pushed with no test on its length.
    static constexpr std::uint8_t asciiFlag = 1, tailFlag = 2, seqFlag = 4, ownFlag = 8;
    StepKind kind = StepKind::None;
    std::uint8_t n = 0;     // Chars and Copy: bytes held inline
    // Chars: all ASCII; a decimal `tail` follows the characters. Heavy: the block is a list.
    std::uint8_t flags = 0;
    std::int32_t tail = 0;
    void setHead(StepKind k, std::uint8_t count, std::uint8_t f) noexcept {
        const std::uint64_t h = std::uint64_t(k) | std::uint64_t(count) << 8 | std::uint64_t(f) << 16;
        std::memcpy(static_cast<void*>(this), &h, sizeof h);
    }
    // The header as one word: kind in the low byte, then n, then flags.
    std::uint64_t head() const noexcept {
        std::uint64_t h;
        std::memcpy(&h, static_cast<const void*>(this), sizeof h);
        return h;
    }
    static constexpr std::uint64_t headOf(StepKind k, std::uint8_t f) noexcept {
        return std::uint64_t(k) | std::uint64_t(f) << 16;
    }
    // The parts of a header that tell kind and flags.
    static constexpr std::uint64_t kindAndFlags = 0xFF00FF;
    struct WriteStep {
        BoundedWriter fn;
        Int n;
        Word64 a, b;
    };
    union {
        Word8 bytes[inlineBytes];
        WriteStep w;
        Text text;
        Int count;
        Heavy* heavy;
    };
    static_assert(sizeof(WriteStep) == inlineBytes && sizeof(Text) <= inlineBytes);

    Step() noexcept {
        const std::uint64_t zero = 0;
        Bytes::storeWord(reinterpret_cast<Word8*>(this), zero);
        Bytes::fillWords<inlineBytes>(bytes, zero);
    }
    // A step of the given header whose first inline word is `first`, the others zero.
    struct WordsTag {};
    // The zero words are stored 16 bytes at a time: a step made for a short append is stored
    // whole but mostly read no further than its first word.
    Step(WordsTag, std::uint64_t head, std::uint64_t first) noexcept {
        Bytes::storeWord(reinterpret_cast<Word8*>(this), head);
        Bytes::storeWord(bytes, first);
        static constexpr Word8 zero[inlineBytes - 8] = {};
        std::memcpy(bytes + 8, zero, sizeof zero);
    }
    // A list: the header and the block alone are set, all that a list's step reads.
    struct ListTag {};
    Step(ListTag, Heavy* h) noexcept {
        setHead(StepKind::Heavy, 0, seqFlag);
        heavy = h;
    }
    Step(const Step& o) noexcept { copyFrom(o); }
    Step(Step&& o) noexcept { moveFrom(o); }
    Step& operator=(const Step& o) noexcept {
        if (this != &o) {
            Step t(o);
            destroy();
            moveFrom(t);
        }
        return *this;
    }
    Step& operator=(Step&& o) noexcept {
        if (this != &o) {
            destroy();
            moveFrom(o);
        }
        return *this;
    }
    ~Step() { destroy(); }

    void destroy() noexcept {
        if (kind >= StepKind::Text) [[unlikely]] {
            if (kind == StepKind::Text) text.~Text();
            else if (heavy->rcRelease()) destroyHeavy(heavy);
        }
        kind = StepKind::None;
    }

private:
    void copyHead(const Step& o) noexcept {
        std::uint64_t h;
        std::memcpy(&h, static_cast<const void*>(&o), sizeof h);
        std::memcpy(static_cast<void*>(this), &h, sizeof h);
    }
    void copyFrom(const Step& o) noexcept;
    // A step is moved as its bytes, whatever its kind (a text's array handle points at nothing
    // inside it); the source is left without a kind, so it is not destroyed twice.
    // A shared block is the header and one word: the rest is not copied.
    void moveFrom(Step& o) noexcept {
        Bytes::copyWords<16>(reinterpret_cast<Word8*>(this), reinterpret_cast<const Word8*>(&o));
        if (kind != StepKind::Heavy)
            Bytes::copyWords<sizeof(Step) - 16>(reinterpret_cast<Word8*>(this) + 16, reinterpret_cast<const Word8*>(&o) + 16);
        o.kind = StepKind::None;
    }
};
static_assert(offsetof(Step, tail) == 4 && offsetof(Step, bytes) == 8);

} // namespace detail

class Builder;

namespace detail {
// The out-of-line cases of the functions below; a becomes a then b in place.
void appendSlow(Builder& a, Builder b);
// s, empty, becomes a character of two bytes or more, or a text too long to be held inline.
void setWideChar(Step& s, Char c) noexcept;
void setLongText(Step& s, const Text& t) noexcept;

// Records of a list of steps besides whole steps. Short ones (one header byte): the bytes of a
// reservation of exactly their length (a copied text, a decimal), or a run of ASCII
// characters. Long ones: a run of characters (the extra byte tells whether all are ASCII), a
// reservation with the bytes it holds (the extra byte is the size reserved), and a mix of
// short pieces side by side (RecMix): up to 32 bytes after a mask word, whose low half has a
// bit for each byte of a reservation of exactly its piece's length and whose high half a bit
// where each such piece starts; the other bytes are ASCII characters, each needing 4 free
// bytes. A run writes a mix whole when it has room for every piece of it, and piece by piece,
// with the usual room tests, when not.
inline constexpr unsigned KindExact = 0, KindAscii = 1;
enum Record : Word8 { RecChars = 1, RecReserve = 2, RecMix = 3 };
inline constexpr std::size_t mixHead = 8, mixMost = 32;
using Tape = TapeList::Tape<Step>;
// n <= 32 bytes (W of them readable as words) at the end of a mix at the end of t: ASCII
// characters or one reservation of exactly n bytes.
// The decimal text of e, as a reservation of its exact length, at the end of t.
void pushDecimal(Tape& t, std::int32_t e);
template <bool Ascii, std::size_t W>
[[gnu::always_inline]] inline void pushMixed(Tape& t, const Word8* p, std::size_t n) {
    const auto [r, at] = t.appendLong<W, mixHead>(RecMix, mixMost, p, n);
    if constexpr (!Ascii) {
        std::uint64_t m;
        std::memcpy(&m, r + 3, 8);
        m |= (((std::uint64_t(1) << n) - 1) | std::uint64_t(1) << 32) << at;
        std::memcpy(r + 3, &m, 8);
    }
}
struct SeqBlock : Heavy {
    SeqBlock() : Heavy(Kind::Seq) {}
    Tape tape;
};


// The characters of s, not all ASCII or followed by a decimal, at the end of t.
void pushCharsStep(Tape& t, const Step& s);
} // namespace detail

// A builder in its raw form: given the rest of the run and the current buffer, it writes its
// content, hands out what chunks it must and passes exactly one buffer on to the continuation,
// returning its chunks followed by the continuation's.
using RunBuilder = std::function<LazyText(Continuation, Buffer)>;

class Builder {
public:
    // The empty builder (`mempty`).
    Builder() noexcept = default;
    // The raw constructor: a builder that runs f. f is trusted with the buffer's invariants.
    // Each raw step that calls its continuation before returning nests one run inside it, so
    // a long chain of raw steps needs C++ stack in proportion; the library's own builders
    // are never raw.
    explicit Builder(RunBuilder f);
    explicit Builder(detail::Step s) noexcept : s_(std::move(s)) {}
    Builder(detail::Step::WordsTag t, std::uint64_t head, std::uint64_t first) noexcept : s_(t, head, first) {}
    Builder(detail::Step::ListTag t, detail::Heavy* list) noexcept : s_(t, list) {}
    bool isEmpty() const noexcept { return s_.kind == detail::StepKind::None; }
    const detail::Step& step() const noexcept { return s_; }
    detail::Step& step() noexcept { return s_; }

private:
    detail::Step s_;
};

// Applies a builder to a continuation and a buffer (`runBuilder`): the chunks the builder
// hands out, followed by what k returns for the buffer it leaves.
LazyText runBuilder(const Builder& b, Continuation k, Buffer buf);
// The continuation every run starts with: one chunk of the bytes written, or nothing.
LazyText lastChunk(Buffer buf);

namespace detail {
// The list of a, when b was a short piece (characters or a copied text) and went straight to
// its end, a list that nothing else holds; null otherwise. The common cases are written here
// in full, so that a piece made inline goes to the tape without a round trip through memory.
[[gnu::always_inline]] inline Heavy* pushedShort(const Builder& a, const Builder& b) {
    // Headers are read whole: one load each, served from the store that made them. What the
    // common cases read of the pieces is read before the count: its acquire load keeps every
    // later read after it, which then goes to memory rather than to the values just stored.
    const Step& l = a.step();
    const Step& s = b.step();
    const std::uint64_t sh = s.head();
    Word8 first[8];
    std::memcpy(first, s.bytes, 8);
    if ((l.head() & Step::kindAndFlags) != Step::headOf(StepKind::Heavy, Step::seqFlag)) return nullptr;
    Heavy* const h = l.heavy;
    if (h->rcCount() != 1) return nullptr;
    Tape& t = static_cast<SeqBlock*>(h)->tape;
    const std::size_t n = (sh >> 8) & 0xFF;
    if (n > inlineBytes) __builtin_unreachable(); // held inline
    // A number's digits: all their words, whatever their length. Tested first: in a stream
    // of numbers each piece then passes one or two tests.
    if ((sh & Step::kindAndFlags) == Step::headOf(StepKind::Copy, Step::ownFlag)) {
        t.pushShortWide<inlineBytes>(KindExact, s.bytes, n);
        return h;
    }
    if ((sh & Step::kindAndFlags) == Step::headOf(StepKind::Chars, Step::asciiFlag | Step::ownFlag)) {
        t.pushShortWide<inlineBytes>(KindAscii, s.bytes, n);
        return h;
    }
    // Pieces are mostly a few bytes: one word moved instead of four.
    if ((sh & Step::kindAndFlags) == Step::headOf(StepKind::Copy, 0)) {
        if (n <= 8) pushMixed<false, 8>(t, first, n);
        else pushMixed<false, inlineBytes>(t, s.bytes, n);
        return h;
    }
    if ((sh & Step::kindAndFlags) == Step::headOf(StepKind::Chars, Step::asciiFlag)) {
        if (n <= 8) pushMixed<true, 8>(t, first, n);
        else pushMixed<true, inlineBytes>(t, s.bytes, n);
        return h;
    }
    // A number's characters and its exponent (a floating-point number's exponent form).
    if ((sh & Step::kindAndFlags) == Step::headOf(StepKind::Chars, Step::asciiFlag | Step::ownFlag | Step::tailFlag)) {
        t.pushShortWide<inlineBytes>(KindAscii, s.bytes, n);
        pushDecimal(t, s.tail);
        return h;
    }
    if (s.kind != StepKind::Chars) return nullptr;
    pushCharsStep(t, s);
    return h;
}
// The result of an append that did not go inline, made in a place of its own: neither operand
// nor the result is then a place a call writes to, and the inline case keeps them in registers.
[[gnu::always_inline]] inline Builder appendedApart(Builder& a, Builder&& b) {
    Builder r(std::move(a));
    appendSlow(r, std::move(b));
    return Builder(std::move(r));
}
// The result of an append that went to the end of a's list h: a is left empty. The result is
// made from h, not moved out of a, so that it waits for no reload of what a held.
[[gnu::always_inline]] inline Builder extended(Builder& a, Heavy* h) noexcept {
    a.step().kind = StepKind::None;
    return Builder(Step::ListTag{}, h);
}
} // namespace detail

// Runs a builder with a first array of 112 bytes.
LazyText toLazyText(const Builder& b);
// The same, the run taking the builder over: a source in it (fromSource) is opened as the last
// run of it, so the source may hand over what it holds rather than keep it for a later run.
LazyText toLazyText(Builder&& b);
// Runs a builder with a first array of n bytes; a negative n is taken as 0.
LazyText toLazyTextWith(Int n, const Builder& b);

// The character in UTF-8, a surrogate written as U+FFFD; needs 4 free bytes.
inline Builder singleton(Char c) {
    using detail::Step;
    if (c < 0x80) return Builder(Step::WordsTag{}, Step::headOf(detail::StepKind::Chars, Step::asciiFlag) | 1 << 8, c);
    Builder r;
    detail::setWideChar(r.step(), c);
    return r;
}
// A reservation of exactly n bytes, n <= 32, holding what write(p) stores at p[0, n) now, as
// whole 8-byte words (see Bytes.hpp): the chunks of fromText of those bytes, held inline (a
// number's digits). Of no bytes, the empty builder.
template <class F>
inline Builder exactWords(std::size_t n, F write) {
    Builder r;
    if (n == 0) [[unlikely]] // in a list, a record of no bytes would read as a whole step
        return r;
    detail::Step& s = r.step();
    s.setHead(detail::StepKind::Copy, static_cast<std::uint8_t>(n), detail::Step::ownFlag);
    write(s.bytes);
    return r;
}
// The same for n ASCII characters, each needing 4 free bytes: the chunks of fromAscii of them.
template <class F>
inline Builder asciiWords(std::size_t n, F write) {
    Builder r;
    if (n == 0) [[unlikely]]
        return r;
    detail::Step& s = r.step();
    s.setHead(detail::StepKind::Chars, static_cast<std::uint8_t>(n), detail::Step::asciiFlag | detail::Step::ownFlag);
    write(s.bytes);
    return r;
}
// The characters in UTF-8, surrogates written as U+FFFD; each needs 4 free bytes, and a
// full buffer is cut, shrunk and followed by a new one of 112 bytes.
Builder fromString(std::u32string s);
// As above over a lazy list, each character demanded when it is its turn (endless lists
// give endless texts).
Builder fromString(List<Char> s);
// A text up to 128 bytes is copied into the buffer; a longer one becomes a chunk of its own,
// shared, not copied.
inline Builder fromText(const Text& t) {
    using detail::Step;
    if (std::size_t(t.length) - 1 < 8) {
        const std::size_t n = std::size_t(t.length);
        return Builder(Step::WordsTag{}, Step::headOf(detail::StepKind::Copy, 0) | n << 8, Bytes::loadPartial(t.array.data() + t.offset, n));
    }
    Builder r;
    detail::Step& s = r.step();
    if (t.length > 0 && t.length <= detail::inlineBytes) {
        s.setHead(detail::StepKind::Copy, static_cast<std::uint8_t>(t.length), 0);
        Bytes::storeWords(s.bytes, t.array.data() + t.offset, static_cast<std::size_t>(t.length));
    } else if (t.length > 0) {
        detail::setLongText(s, t);
    }
    return r;
}
// The chunks of the lazy text, shared, not copied.
Builder fromLazyText(const LazyText& t);

// Pieces pulled one at a time as a run reaches them. next(out) sets out (empty on entry) to
// the next piece and returns true, or returns false at the end; it may run the caller's code
// and raise, so a run pulls a piece only when everything before it is written and a chunk is
// demanded that needs it, never ahead. A piece may itself hold many steps: pulling several
// at once that run none of the caller's code keeps the same chunks.
class Source {
public:
    virtual ~Source() = default;
    virtual bool next(Builder& out) = 0;
};
// Opens a fresh source for one run; `last` tells that no run can start from this builder
// again (the run holds its only reference), so the opener may move what it holds out.
using SourceOpener = std::function<std::unique_ptr<Source>(bool last)>;
// A builder whose content comes from a source opened anew by each run.
Builder fromSource(SourceOpener open);
// Hands out the bytes written so far as a chunk; writing goes on in the same array.
Builder flush();
// Makes room for n bytes: a buffer with fewer free bytes is left for a new array of
// max(n, 112) bytes.
Builder ensureFree(Int n);
// Reserves n bytes and lets f write up to n of them at the returned count. A count outside
// 0..n raises "Data.Text.Internal.Builder.writeAtMost: writer returned a bad count".
Builder writeAtMost(Int n, WriterAtMost f);
// Reserves n bytes and lets f write exactly n.
Builder writeN(Int n, WriterN f);
// Reserves n bytes and lets f store at most n of them from a and b: the fast form of
// writeAtMost, held inline. f depends on its operands alone: a short reservation's bytes may
// be stored when the builder joins a list rather than when it runs.
Builder writeBounded(Int n, BoundedWriter f, Word64 a, Word64 b);
// Characters already in UTF-8 (well formed, no surrogates), each needing 4 free bytes as
// singleton does: the same chunks as fromString of them.
Builder fromUtf8Chars(std::string utf8);
// ASCII characters as above.
Builder fromAscii(std::string_view ascii);
// ASCII characters as above, then the decimal text of e in one reservation of its exact
// length (what boundedDecimal gives).
Builder asciiThenDecimal(std::string_view ascii, std::int32_t e);

// a's content, then b's. An operand that nothing else holds (one passed as a temporary or
// moved in) is extended in place: a long chain of appends costs no allocation per piece.
// A short piece joining such a list goes straight to its end.
// An operand moved in is taken by reference: the result is moved out of it once.
[[gnu::always_inline]] inline Builder append(Builder&& a, Builder b) {
    if (detail::Heavy* h = detail::pushedShort(a, b)) return detail::extended(a, h);
    return detail::appendedApart(a, std::move(b));
}
inline Builder append(const Builder& a, Builder b) { return append(Builder(a), std::move(b)); }
inline Builder append_(Builder a, Builder b) { return append(std::move(a), std::move(b)); }
inline Builder mappend(Builder a, Builder b) { return append(std::move(a), std::move(b)); }
// As append; its own body, so that the operands are not moved once more on the way.
[[gnu::always_inline]] inline Builder operator+(Builder&& a, Builder b) {
    if (detail::Heavy* h = detail::pushedShort(a, b)) return detail::extended(a, h);
    return detail::appendedApart(a, std::move(b));
}
inline Builder operator+(const Builder& a, Builder b) { return Builder(a) + std::move(b); }
inline Builder mempty() { return Builder(); }
Builder sconcat(const std::vector<Builder>& bs);
Builder mconcat(const std::vector<Builder>& bs);
template <StimesCount N>
Builder stimes(const N& n, const Builder& b) {
    return stimesBy(n, b, [](const Builder& x, const Builder& y) { return append(x, y); });
}

// Equality and order of the texts built, whatever the chunking.
bool operator==(const Builder& a, const Builder& b);
std::strong_ordering operator<=>(const Builder& a, const Builder& b);
Ordering compare(const Builder& a, const Builder& b);
// The rendering of the lazy text built: a string literal.
std::u32string show(const Builder& b);
// `showsPrec`: the precedence plays no part.
void showsPrec(Int d, const Builder& b, std::u32string& out);
// The list rendering over showsPrec 0: "[" the builders' renderings separated by "," "]".
void showList(std::span<const Builder> bs, std::u32string& out);

// The digit character of i: code point 48 + i.
inline Char i2d(Int i) noexcept { return Char(48 + i); }

// Type representations, package "text", module "Data.Text.Internal.Builder". A buffer belongs
// to a run's own state thread, which C++ does not name, so Buffer has no representation of its
// own: its type constructor and its constructor, as a type ('Buffer), are named.
const Typeable::TyCon& builderTyCon();   // Builder :: Type
const Typeable::TyCon& bufferTyCon();    // Buffer :: Type -> Type (s)
const Typeable::TyCon& bufferConTyCon(); // 'Buffer :: MArray s -> Int -> Int -> Int -> Buffer s

} // namespace qz::Data::Text::Internal::Builder

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Text::Internal::Builder::Builder> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Text::Internal::Builder::builderTyCon(), {}); }
};

namespace qz {
template <class T>
struct ShowInstance;
template <>
struct ShowInstance<Data::Text::Internal::Builder::Builder> {
    using B = Data::Text::Internal::Builder::Builder;
    static void showsPrec(Int d, const B& b, String& out) { Data::Text::Internal::Builder::showsPrec(d, b, out); }
    static String show(const B& b) { return Data::Text::Internal::Builder::show(b); }
    static void showList(std::span<const B> bs, String& out) { Data::Text::Internal::Builder::showList(bs, out); }
};
} // namespace qz

namespace qz::Data::String_ {
template <class T>
struct IsStringInstance;
// A string literal is the builder of its characters.
template <>
struct IsStringInstance<Data::Text::Internal::Builder::Builder> {
    static Data::Text::Internal::Builder::Builder fromString(std::u32string_view s) {
        return Data::Text::Internal::Builder::fromString(std::u32string(s));
    }
};
} // namespace qz::Data::String_

namespace qz {
template <class W>
struct MonoidInstance;
// Appending builders; appendInto extends the accumulator's own list in place.
template <>
struct MonoidInstance<Data::Text::Internal::Builder::Builder> {
    using B = Data::Text::Internal::Builder::Builder;
    static B mempty() { return B(); }
    static B mappend(B a, B b) { return Data::Text::Internal::Builder::append(std::move(a), std::move(b)); }
    static void appendInto(B& acc, B b) { acc = Data::Text::Internal::Builder::append(std::move(acc), std::move(b)); }
    static B mconcat(const std::vector<B>& bs) { return Data::Text::Internal::Builder::mconcat(bs); }
};
} // namespace qz
