#include "Data/Text/Internal/Builder.hpp"

#include "Data/Text/Internal/Builder/Tape.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "Data/Text/Show.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace qz::Data::Text::Internal::Builder {

namespace detail {

namespace {


struct CharsBlock : Heavy {
    CharsBlock(std::string b, bool a) : Heavy(Kind::Chars), bytes(std::move(b)), ascii(a) {}
    std::string bytes; // UTF-8 of safe characters
    bool ascii;
};
struct ListBlock : Heavy {
    explicit ListBlock(List<Char> l) : Heavy(Kind::List), s(std::move(l)) {}
    List<Char> s;
};
struct LazyBlock : Heavy {
    explicit LazyBlock(LazyText l) : Heavy(Kind::Lazy), t(std::move(l)) {}
    LazyText t;
};
struct WriteNBlock : Heavy {
    WriteNBlock(qz::Int k, WriterN g) : Heavy(Kind::WriteN), n(k), f(std::move(g)) {}
    qz::Int n;
    WriterN f;
};
struct WriteAtMostBlock : Heavy {
    WriteAtMostBlock(qz::Int k, WriterAtMost g) : Heavy(Kind::WriteAtMost), n(k), f(std::move(g)) {}
    qz::Int n;
    WriterAtMost f;
};
struct SourceBlock : Heavy {
    explicit SourceBlock(SourceOpener o) : Heavy(Kind::Source), open(std::move(o)) {}
    SourceOpener open;
};
struct RawBlock : Heavy {
    explicit RawBlock(RunBuilder g) : Heavy(Kind::Raw), f(std::move(g)) {}
    RunBuilder f;
};
void deleteOne(Heavy* h) noexcept {
    switch (h->kind) {
    case Heavy::Kind::Chars: delete static_cast<CharsBlock*>(h); break;
    case Heavy::Kind::List: delete static_cast<ListBlock*>(h); break;
    case Heavy::Kind::Lazy: delete static_cast<LazyBlock*>(h); break;
    case Heavy::Kind::WriteN: delete static_cast<WriteNBlock*>(h); break;
    case Heavy::Kind::WriteAtMost: delete static_cast<WriteAtMostBlock*>(h); break;
    case Heavy::Kind::Seq: delete static_cast<SeqBlock*>(h); break;
    case Heavy::Kind::Source: delete static_cast<SourceBlock*>(h); break;
    case Heavy::Kind::Raw: delete static_cast<RawBlock*>(h); break;
    }
}

} // namespace

// The strict writer's copy compiles to the same code as this one, and GCC at -O2 may fold the
// two into one when both sit in one translation unit (a unity batch); it then checks this
// body's reads against the smaller writer and warns of reads that the kind test rules out.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
void Step::copyFrom(const Step& o) noexcept {
    copyHead(o);
    if (kind == StepKind::Heavy) {
        heavy = o.heavy;
        heavy->rcRetain();
    } else if (kind == StepKind::Text) {
        ::new (static_cast<void*>(&text)) Text(o.text);
    } else {
        std::memcpy(static_cast<void*>(bytes), o.bytes, inlineBytes);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void pushDecimal(Tape& t, std::int32_t e) {
    Word8* d = t.shortRoom(11);
    t.commitShort(KindExact, d, static_cast<std::size_t>(Data::Text::Lazy::Builder::Int::writeSignedDecimal(d, e)));
}

void destroyHeavy(Heavy* h) noexcept {
    // Lists inside the list that go with it are detached first and freed by this loop, not
    // by their parent's destructor: a builder nested to any depth is freed in constant stack.
    std::vector<Heavy*> work;
    for (;;) {
        if (h->kind == Heavy::Kind::Seq) {
            if (static_cast<SeqBlock*>(h)->tape.hasBig())
                static_cast<SeqBlock*>(h)->tape.forRecords([&](Word8* r) {
                    if (r[0] != TapeList::bigTag) return;
                    Step& s = *TapeList::bigAt<Step>(r);
                    if (s.kind != StepKind::Heavy || s.heavy->kind != Heavy::Kind::Seq) return;
                    Heavy* inner = s.heavy;
                    s.kind = StepKind::None;
                    if (inner->rcRelease()) work.push_back(inner);
                });
        }
        deleteOne(h);
        if (work.empty()) return;
        h = work.back();
        work.pop_back();
    }
}

} // namespace detail

using detail::Heavy;
using detail::SeqBlock;
using detail::Step;
using detail::StepKind;
using detail::RecChars;
using detail::RecMix;
using detail::RecReserve;
using detail::Tape;

namespace {

constexpr qz::Int smallChunk = Lazy::smallChunkSize;
constexpr qz::Int copyLimit = 128;

Buffer newBuffer(qz::Int size) { return Buffer{Array::new_(size), 0, 0, size}; }

// The counts are read one word each: `used` was mostly stored just before, and a load of both
// at once would wait for that store to reach the cache.
Text written(const Buffer& b) {
    qz::Int off = b.offset, used = b.used;
    asm("" : "+r"(off), "+r"(used));
    return Text(Array::unsafeFreeze(b.array), off, used);
}
// The same, for a buffer written no more: its array goes to the chunk without a count update.
Text writtenLast(Buffer& b) {
    qz::Int off = b.offset, used = b.used;
    asm("" : "+r"(off), "+r"(used));
    return Text(Array::unsafeFreeze(std::move(b.array)), off, used);
}

inline qz::Int utf8Length(Word8 lead) noexcept { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

Builder heavyBuilder(Heavy* h) {
    Step s;
    s.setHead(StepKind::Heavy, 0, h->kind == Heavy::Kind::Seq ? Step::seqFlag : 0);
    s.heavy = h;
    return Builder(std::move(s));
}

Step charsStep(const Word8* p, qz::Int n, bool ascii) {
    Step s;
    s.kind = StepKind::Chars;
    s.n = static_cast<std::uint8_t>(n);
    s.flags = ascii ? Step::asciiFlag : 0;
    Bytes::storeWords(s.bytes, p, static_cast<std::size_t>(n));
    return s;
}

// A character run of any length: inline when short, a shared block otherwise.
Builder charsBuilder(std::string bytes, bool ascii) {
    if (bytes.empty()) return Builder();
    if (bytes.size() <= std::size_t(detail::inlineBytes))
        return Builder(charsStep(reinterpret_cast<const Word8*>(bytes.data()), static_cast<qz::Int>(bytes.size()), ascii));
    return heavyBuilder(new detail::CharsBlock(std::move(bytes), ascii));
}

SeqBlock* seqOf(const Builder& b) noexcept {
    const Step& s = b.step();
    if (s.kind != StepKind::Heavy || s.heavy->kind != Heavy::Kind::Seq) return nullptr;
    return static_cast<SeqBlock*>(s.heavy);
}
SeqBlock* soleSeq(const Builder& b) noexcept {
    SeqBlock* q = seqOf(b);
    return q && q->rcCount() == 1 ? q : nullptr;
}

// Two character runs side by side are one run: each character keeps its own room test. The
// left one must not end in a decimal.
bool mergeable(const Step& a, const Step& b) noexcept {
    return a.kind == StepKind::Chars && b.kind == StepKind::Chars && !(a.flags & Step::tailFlag) &&
           a.n + b.n <= detail::inlineBytes;
}
void mergeInto(Step& a, const Step& b) noexcept {
    std::memcpy(a.bytes + a.n, b.bytes, b.n);
    a.n = static_cast<std::uint8_t>(a.n + b.n);
    a.flags = static_cast<std::uint8_t>((a.flags & b.flags & Step::asciiFlag) | (b.flags & Step::tailFlag));
    a.tail = b.tail;
}

// A shared list this short (in tape bytes) is copied into the list it joins rather than
// referred to.
constexpr std::size_t copySharedBytes = 96;

// One step at the end of a tape: character runs and reservations whose bytes are known go in
// as bytes (a bounded writer runs now, into the record), anything else as a whole step.
void pushChars(Tape& t, const Word8* p, std::size_t n, bool ascii) {
    // Runs side by side are one run: each character keeps its own room test.
    if (ascii ? n <= TapeList::shortMax && t.extendShort(detail::KindAscii, p, n)
              : n <= 255 && t.extendLong(RecChars, 0, p, n))
        return;
    const std::size_t most = ascii ? TapeList::shortMax : 255;
    while (n > 0) {
        const std::size_t k = std::min(n, most);
        if (ascii) t.pushShort(detail::KindAscii, p, k);
        else t.pushLong(RecChars, 0, p, k);
        p += k;
        n -= k;
    }
}
// A reservation of r bytes holding the c bytes at p.
void pushReserve(Tape& t, std::size_t r, const Word8* p, std::size_t c) {
    if (c == r && c > 0 && c <= TapeList::shortMax) t.pushShort(detail::KindExact, p, c);
    else t.pushLong(RecReserve, static_cast<Word8>(r), p, c);
}

} // namespace

void detail::pushCharsStep(Tape& t, const Step& s) {
    pushChars(t, s.bytes, s.n, s.flags & Step::asciiFlag);
    if (s.flags & Step::tailFlag) pushDecimal(t, s.tail);
}

namespace {

void pushStep(Tape& t, Step&& s) {
    switch (s.kind) {
    case StepKind::None: return;
    case StepKind::Chars:
        if (s.flags == Step::asciiFlag) detail::pushMixed<true, detail::inlineBytes>(t, s.bytes, s.n);
        else if (s.flags == (Step::asciiFlag | Step::ownFlag)) t.pushShortWide<detail::inlineBytes>(detail::KindAscii, s.bytes, s.n);
        else detail::pushCharsStep(t, s);
        return;
    case StepKind::Copy:
        if (s.flags & Step::ownFlag) t.pushShortWide<detail::inlineBytes>(detail::KindExact, s.bytes, s.n);
        else detail::pushMixed<false, detail::inlineBytes>(t, s.bytes, s.n);
        return;
    case StepKind::Write:
        if (s.w.n <= 255) {
            Word8 d[255];
            const qz::Int k = s.w.fn(d, s.w.a, s.w.b);
            pushReserve(t, std::size_t(s.w.n), d, std::size_t(k));
            return;
        }
        break;
    default: break;
    }
    t.pushBig(std::move(s));
}

// x's content at the end of q, which nothing else holds. A list that nothing else holds gives
// up its records when it is not the larger one, a short shared list is copied, anything else
// is referred to: however appends nest, each record moves O(log n) times at most.
void pushBack(SeqBlock& q, Builder&& x) {
    if (x.isEmpty()) return;
    if (SeqBlock* xs = seqOf(x)) {
        const bool sole = xs->rcCount() == 1;
        if (sole && xs->tape.size() <= q.tape.size()) {
            q.tape.take(xs->tape);
            return;
        }
        if (!sole && xs->tape.size() <= copySharedBytes) {
            q.tape.copy(xs->tape);
            return;
        }
        q.tape.pushBig(std::move(x.step()));
        return;
    }
    pushStep(q.tape, std::move(x.step()));
}

// ---- running ------------------------------------------------------------------------------------

// A position in a tape: the record at cur, in the segment seg (which ends at end), with the
// segments up to last still to come.
using Cursor = TapeList::Cursor<Step>;

// A one-step list: the root of a run, laid out as a step record.
struct RootRecord {
    alignas(Step) Word8 tag[8] = {TapeList::bigTag};
    Step step;
};
static_assert(offsetof(RootRecord, step) == 8);

// A walk over r's one record. The bounds are taken from the record as a whole: taken from its
// tag array, the end would lie past that array, which pointer arithmetic may not reach.
Cursor overRecord(const RootRecord& r) noexcept {
    const auto* begin = reinterpret_cast<const Word8*>(&r);
    return Cursor{begin, reinterpret_cast<const Word8*>(&r + 1), nullptr, nullptr, nullptr};
}

// Buffers of the common size cut from one array: as many as fit in a 4 KiB allocation.
constexpr qz::Int blockSize = (4096 - qz::Int(Array::detail::Payload::headerSize)) / smallChunk * smallChunk;

// One run: the current buffer, the positions in the lists still to do (the innermost on
// top), how far the step on top has got, and the caller's continuation. A run is resumed at
// most once after each chunk it hands out.
struct Machine {
    RootRecord root; // keeps every step the cursors point at alive and unchanged
    std::vector<Cursor> stack;
    qz::Int pos = 0;          // bytes of the character run on top already written
    bool inList = false;  // the lazy list on top has started: `rest` is what is left of it
    List<Char> rest;
    Continuation k;
    bool kIsLast = false; // k is lastChunk, which runs nothing of the caller's
    Buffer buf;
    qz::Int pendingAlloc = -1; // size of the array the resumed run starts with, if any
    std::optional<Text> nextChunk; // a chunk to hand out before going on
    // The array that the run's later buffers of the common size are cut from, one after
    // another, and where its next one starts: each chunk then costs a count on a shared array
    // rather than an allocation and a release of its own.
    Array::MArray block;
    qz::Int blockAt = blockSize;
    // The sources being pulled, innermost last: each with the depth of the stack where its
    // step lies and the piece last pulled, which the cursor above that depth runs.
    struct Pull {
        std::size_t depth;
        std::unique_ptr<Source> src;
        RootRecord piece;
    };
    std::vector<std::unique_ptr<Pull>> pulls;

    // A buffer of `size` free bytes after the ones written before.
    Buffer fresh(qz::Int size) {
        if (size != smallChunk) return newBuffer(size);
        if (blockAt == blockSize) {
            block = Array::new_(blockSize);
            blockAt = 0;
        }
        const qz::Int at = blockAt;
        blockAt += smallChunk;
        return Buffer{block, at, 0, smallChunk};
    }
    // Shrinks an array of the run's own to what was written; one cut from the block stays.
    void shrink(Buffer& b) {
        if (!b.array.sameArray(block)) Array::shrinkM(b.array, b.offset + b.used);
    }
};

LazyText run(const std::shared_ptr<Machine>& m);

// The chunks of t, then the rest of the run.
LazyText prepend(const LazyText& t, const std::shared_ptr<Machine>& m) {
    if (t.isEmpty()) return run(m);
    return Lazy::Chunk(t.chunk(), qz::Lazy<LazyText>([t, m]() { return prepend(t.rest(), m); }));
}

[[noreturn]] void badCount(const char* what) {
    errorWithoutStackTrace(std::string("Data.Text.Internal.Builder.") + what);
}

// What one stretch of a run ends with: a chunk, after which the run goes on; a stop before
// a step that runs the caller's code (a lazy list or text, a general writer, a continuation
// other than lastChunk), when chunks are being made ahead of demand; or the rest of the
// result, which the run no longer takes part in or defers itself.
enum class Stretch { Chunk, Stop, Final };

// Runs m up to the end of its next stretch: the chunk goes to `chunk`, the rest of the
// result to `final`. With `ahead`, it stops before any step that runs the caller's code.
Stretch stretch(const std::shared_ptr<Machine>& mp, bool ahead, std::optional<Text>& chunk, LazyText& final) {
    namespace BI = Data::Text::Lazy::Builder::Int;
    Machine& m = *mp;
    Buffer& buf = m.buf;
    if (m.nextChunk) {
        chunk.swap(m.nextChunk);
        m.nextChunk.reset();
        return Stretch::Chunk;
    }
    if (m.pendingAlloc >= 0) {
        buf = m.fresh(m.pendingAlloc);
        m.pendingAlloc = -1;
    }
    // Hands out the bytes written; the run goes on in a new array of `size` bytes.
    auto handOut = [&](qz::Int size) {
        m.pendingAlloc = size;
        chunk.emplace(writtenLast(buf));
    };
    // Makes room for n bytes. False when the written bytes were handed out as `chunk` and
    // the step must run again, on a new array, when the run resumes.
    auto reserve = [&](qz::Int n) {
        if (buf.free >= n) return true;
        const qz::Int size = std::max(n, smallChunk);
        if (buf.used > 0) {
            handOut(size);
            return false;
        }
        buf = m.fresh(size);
        return true;
    };
    // The written bytes handed out; writing goes on after them in the same array.
    auto cut = [&]() {
        Text c = written(buf);
        buf.offset += buf.used;
        buf.used = 0;
        return c;
    };
    // The record at c.cur is done: on to the next one.
    auto advance = [&](Cursor& c) {
        c.advance();
        m.pos = 0;
    };
    // No room for the next character: the array is shrunk to what was written, which is
    // handed out as `chunk` (false), and the run goes on in a new array of 112 bytes when
    // resumed. With nothing written the new array comes at once (true): an empty chunk would
    // be dropped anyway.
    auto charCut = [&]() {
        m.shrink(buf);
        if (buf.used == 0) {
            buf = m.fresh(smallChunk);
            return true;
        }
        handOut(smallChunk);
        return false;
    };
    // Writes the characters of p[0, len) from m.pos on, each needing 4 free bytes; false when
    // one found fewer and the bytes before it were handed out (charCut).
    auto chars = [&](const Word8* p, qz::Int len, bool ascii) {
        qz::Int i = m.pos;
        for (;;) {
            Word8* dst = buf.array.data() + buf.offset + buf.used;
            qz::Int free = buf.free;
            if (ascii) {
                const qz::Int k = std::min(len - i, free - 3);
                if (k > 0) {
                    Bytes::copy(dst, p + i, static_cast<std::size_t>(k)); // mostly the few bytes before a cut
                    i += k;
                    dst += k;
                    free -= k;
                }
            } else {
                while (i < len && free > 3) {
                    const qz::Int w = utf8Length(p[i]);
                    std::memcpy(dst, p + i, static_cast<std::size_t>(w));
                    i += w;
                    dst += w;
                    free -= w;
                }
            }
            buf.used += buf.free - free;
            buf.free = free;
            m.pos = i;
            if (i == len) return true;
            if (!charCut()) return false;
        }
    };
    auto commit = [&](qz::Int w) {
        const qz::Int used = buf.used + w;
        qz::Int free = buf.free - w;
        // Two word stores: free is read alone next, which a store of both at once would delay.
        asm("" : "+r"(free));
        buf.used = used;
        buf.free = free;
    };
    // Writes the pieces of the mix r from m.pos on: all that fit in one copy, then the one
    // that does not by its own rule. False when the bytes written were handed out as `chunk`
    // and the run goes on at m.pos when resumed.
    auto mix = [&](const Word8* r) {
        const std::size_t c = std::size_t(r[1]) - detail::mixHead;
        const Word8* p = r + 3 + detail::mixHead;
        std::uint64_t mask;
        std::memcpy(&mask, r + 3, 8);
        const std::uint64_t ascii = ~mask & ((std::uint64_t(1) << c) - 1);
        const std::uint64_t starts = ascii | mask >> 32;
        auto from = [](std::size_t k) { return k >= 64 ? std::uint64_t(0) : ~std::uint64_t(0) << k; };
        std::size_t pos = std::size_t(m.pos);
        for (;;) {
            const std::size_t free = std::size_t(buf.free);
            // Every piece ending by `free` fits, but an ASCII character in the last 3 bytes
            // before it: the first piece that does not.
            std::size_t fit = c;
            if (const std::uint64_t late = ascii & from(pos + (free >= 3 ? free - 3 : 0))) fit = std::size_t(__builtin_ctzll(late));
            if (pos + free < c) {
                const std::uint64_t upTo = starts & ~from(pos + free + 1);
                fit = std::min(fit, std::size_t(63 - __builtin_clzll(upTo)));
            }
            if (fit > pos) {
                const std::size_t k = fit - pos;
                Bytes::copyShort(buf.array.data() + buf.offset + buf.used, p + pos, k);
                commit(qz::Int(k));
                pos = fit;
                if (pos == c) return true;
            }
            m.pos = qz::Int(pos);
            // The piece at pos does not fit.
            if (ascii >> pos & 1) {
                if (!charCut()) return false;
                continue;
            }
            const std::uint64_t next = starts & from(pos + 1);
            const std::size_t end = next ? std::size_t(__builtin_ctzll(next)) : c;
            if (!reserve(qz::Int(end - pos))) return false;
        }
    };

    while (!m.stack.empty()) {
        Cursor& c = m.stack.back();
        if (c.done()) {
            m.stack.pop_back();
            continue;
        }
        const Word8* r = c.cur;
        constexpr unsigned mixTag = TapeList::longFlag | RecMix;
        if (m.pos == 0 || r[0] == mixTag || TapeList::isShort(r)) {
            // Small records with room to spare go in one tight loop, from where a mix or a run
            // of characters cut by a chunk left off; the rest, with the room tests each needs,
            // below.
            const Word8* const end = c.end;
            Word8* const start = buf.array.data() + buf.offset + buf.used;
            Word8* dst = start;
            std::size_t free = static_cast<std::size_t>(buf.free);
            std::size_t skip = static_cast<std::size_t>(m.pos);
            // A wide move may run past the buffer into the array's later bytes, which belong to
            // later buffers of the run and are written before they are handed out: it needs
            // this many free bytes, fewer than 32 where the array goes on after the buffer.
            const std::size_t beyond = std::size_t(buf.array.data() + buf.array.size() - (start + free));
            const std::size_t wideFree = beyond >= 32 ? 0 : 32 - beyond;
            while (r != end) {
                const unsigned h = r[0];
                if (h == mixTag) {
                    // Room for every piece: each needs at most 3 bytes after the mix's end.
                    const std::size_t n = std::size_t(r[1]) - detail::mixHead - skip;
                    if (free < n + 3) break;
                    const Word8* p = r + 3 + detail::mixHead + skip;
                    if (free >= wideFree) std::memcpy(dst, p, 32);
                    else Bytes::copyShort(dst, p, n);
                    dst += n;
                    free -= n;
                    r = p + n;
                    skip = 0;
                    continue;
                }
                if (h - 1u >= 0x7Fu) break; // not a short record
                const std::size_t n = (h & 63u) - skip;
                if (free < n + (h >> 6) * 3) break; // each ASCII character needs 4 free bytes
                const Word8* p = r + 1 + skip;
                if (n <= 32 && free >= wideFree) {
                    // One wide move: the tape has slack after every record, the array room
                    // after the bytes written.
                    std::memcpy(dst, p, 32);
                } else {
                    Bytes::copy(dst, p, n);
                }
                dst += n;
                free -= n;
                r = p + n;
                skip = 0;
            }
            if (r != c.cur) {
                commit(dst - start);
                c.moveTo(r);
                m.pos = 0;
                // Stopped at a record that does not fit or is not small: its own rule below,
                // rather than this loop again, which would stop at once.
                if (r == end) continue;
            }
        }
        if (TapeList::isShort(r)) {
            const qz::Int n = static_cast<qz::Int>(TapeList::shortCount(r));
            if (TapeList::shortKind(r) == detail::KindAscii) {
                if (!chars(r + 1, n, true)) return Stretch::Chunk;
            } else {
                if (!reserve(n)) return Stretch::Chunk;
                Bytes::copy(buf.array.data() + buf.offset + buf.used, r + 1, static_cast<std::size_t>(n));
                commit(n);
            }
            advance(c);
            continue;
        }
        if (TapeList::isLong(r)) {
            if (TapeList::longTag(r) == RecMix) {
                if (!mix(r)) return Stretch::Chunk;
            } else if (TapeList::longTag(r) == RecChars) {
                if (!chars(r + 3, r[1], r[2] != 0)) return Stretch::Chunk;
            } else {
                if (!reserve(r[2])) return Stretch::Chunk;
                std::memcpy(buf.array.data() + buf.offset + buf.used, r + 3, r[1]);
                commit(r[1]);
            }
            advance(c);
            continue;
        }
        const Step& s = *TapeList::bigAt<Step>(r);
        switch (s.kind) {
        case StepKind::None: break;
        case StepKind::Chars: {
            // The whole run and its decimal at once when they fit; otherwise piece by piece.
            if (!chars(s.bytes, s.n, s.flags & Step::asciiFlag)) return Stretch::Chunk;
            if (s.flags & Step::tailFlag) {
                if (!reserve(BI::signedDecimalLength(s.tail))) return Stretch::Chunk;
                commit(BI::writeSignedDecimal(buf.array.data() + buf.offset + buf.used, s.tail));
            }
            break;
        }
        case StepKind::Copy:
            if (!reserve(s.n)) return Stretch::Chunk;
            std::memcpy(buf.array.data() + buf.offset + buf.used, s.bytes, s.n);
            commit(s.n);
            break;
        case StepKind::Write:
            if (!reserve(s.w.n)) return Stretch::Chunk;
            commit(s.w.fn(buf.array.data() + buf.offset + buf.used, s.w.a, s.w.b));
            break;
        case StepKind::Text: {
            const Text& t = s.text;
            if (t.length <= copyLimit) {
                if (!reserve(t.length)) return Stretch::Chunk;
                Array::copyI(t.length, buf.array, buf.offset + buf.used, t.array, t.offset);
                commit(t.length);
                break;
            }
            advance(c);
            if (buf.used > 0) {
                chunk.emplace(cut());
                m.nextChunk.emplace(t);
            } else {
                chunk.emplace(t);
            }
            return Stretch::Chunk;
        }
        case StepKind::Flush:
            if (buf.used > 0) {
                advance(c);
                chunk.emplace(cut());
                return Stretch::Chunk;
            }
            break;
        case StepKind::Ensure:
            if (!reserve(s.count)) return Stretch::Chunk;
            break;
        case StepKind::Heavy:
            switch (s.heavy->kind) {
            case Heavy::Kind::Seq: {
                const Cursor inner = Cursor::over(static_cast<const SeqBlock*>(s.heavy)->tape);
                advance(c);
                m.stack.push_back(inner); // c is not used after this
                continue;
            }
            case Heavy::Kind::Chars: {
                const auto* b = static_cast<const detail::CharsBlock*>(s.heavy);
                if (!chars(reinterpret_cast<const Word8*>(b->bytes.data()), static_cast<qz::Int>(b->bytes.size()), b->ascii))
                    return Stretch::Chunk;
                break;
            }
            case Heavy::Kind::List: {
                if (ahead) return Stretch::Stop;
                List<Char> l = m.inList ? m.rest : static_cast<const detail::ListBlock*>(s.heavy)->s;
                bool handed = false;
                for (;;) {
                    while (!l.null() && buf.free > 3) {
                        commit(Fusion::detail::writeSafeChar(buf.array.data() + buf.offset + buf.used, l.head()));
                        l = l.tail();
                    }
                    if (l.null()) break;
                    m.shrink(buf);
                    if (buf.used == 0) {
                        buf = m.fresh(smallChunk);
                        continue;
                    }
                    m.inList = true;
                    m.rest = l;
                    handOut(smallChunk);
                    handed = true;
                    break;
                }
                if (handed) return Stretch::Chunk;
                m.inList = false;
                m.rest = List<Char>();
                break;
            }
            case Heavy::Kind::Lazy: {
                if (ahead) return Stretch::Stop;
                const LazyText t = static_cast<const detail::LazyBlock*>(s.heavy)->t;
                advance(c);
                if (buf.used > 0) {
                    final = Lazy::Chunk(cut(), qz::Lazy<LazyText>([t, mp]() { return prepend(t, mp); }));
                    return Stretch::Final;
                }
                if (t.isEmpty()) continue;
                final = prepend(t, mp);
                return Stretch::Final;
            }
            case Heavy::Kind::Source: {
                if (ahead) return Stretch::Stop;
                const std::size_t depth = m.stack.size();
                if (m.pulls.empty() || m.pulls.back()->depth != depth) {
                    const bool last = &s == &m.root.step && s.heavy->rcCount() == 1;
                    auto p = std::make_unique<Machine::Pull>();
                    p->depth = depth;
                    p->src = static_cast<const detail::SourceBlock*>(s.heavy)->open(last);
                    m.pulls.push_back(std::move(p));
                }
                Machine::Pull& p = *m.pulls.back();
                Builder piece;
                if (!p.src->next(piece)) {
                    m.pulls.pop_back();
                    break;
                }
                p.piece.step = std::move(piece.step());
                m.stack.push_back(overRecord(p.piece)); // c is not used after this
                continue;
            }
            case Heavy::Kind::Raw: {
                // The raw function takes the buffer and the rest of the run over: the run goes
                // on only when the function passes a buffer to its continuation.
                if (ahead) return Stretch::Stop;
                const RunBuilder f = static_cast<const detail::RawBlock*>(s.heavy)->f;
                advance(c);
                Buffer handed = std::move(buf);
                final = f(
                    [mp](Buffer next) {
                        mp->buf = std::move(next);
                        return run(mp);
                    },
                    std::move(handed));
                return Stretch::Final;
            }
            case Heavy::Kind::WriteN: {
                if (ahead) return Stretch::Stop;
                const auto* b = static_cast<const detail::WriteNBlock*>(s.heavy);
                if (!reserve(b->n)) return Stretch::Chunk;
                b->f(buf.array, buf.offset + buf.used);
                commit(b->n);
                break;
            }
            case Heavy::Kind::WriteAtMost: {
                if (ahead) return Stretch::Stop;
                const auto* b = static_cast<const detail::WriteAtMostBlock*>(s.heavy);
                if (!reserve(b->n)) return Stretch::Chunk;
                const qz::Int w = b->f(buf.array, buf.offset + buf.used);
                if (w < 0 || w > b->n) badCount("writeAtMost: writer returned a bad count");
                commit(w);
                break;
            }
            }
            break;
        }
        advance(c);
    }
    if (ahead && !m.kIsLast) return Stretch::Stop;
    Continuation k = std::move(m.k);
    final = k(std::move(buf));
    return Stretch::Final;
}

// Chunks made in one demand: while the steps after a chunk run nothing of the caller's, the
// next chunks are made at once, up to this many, and linked with their rests already known;
// only the last rest is deferred. Which chunks are made, and which of the caller's code runs
// at which demand, is as if each were made on demand.
constexpr int aheadChunks = 32;

LazyText run(const std::shared_ptr<Machine>& mp) {
    struct Made {
        alignas(Text) unsigned char at[aheadChunks][sizeof(Text)];
        int n = 0;
        Text& operator[](int i) noexcept { return *std::launder(reinterpret_cast<Text*>(at[i])); }
        ~Made() {
            while (n > 0) (*this)[--n].~Text();
        }
    } made;
    LazyText rest;
    for (;;) {
        std::optional<Text> c;
        LazyText final;
        const Stretch e = stretch(mp, made.n > 0, c, final);
        if (e == Stretch::Final) {
            rest = std::move(final);
            break;
        }
        if (e == Stretch::Chunk) {
            ::new (static_cast<void*>(made.at[made.n])) Text(std::move(*c));
            if (++made.n < aheadChunks) continue;
        }
        // Made ahead as far as may be: the last chunk's rest is deferred.
        --made.n;
        rest = Lazy::Chunk(std::move(made[made.n]), qz::Lazy<LazyText>([mp]() { return run(mp); }));
        made[made.n].~Text();
        break;
    }
    // The chunks made ahead are linked in nodes made together.
    if (made.n > 0) rest = Lazy::chainOfPieces(&made[0], static_cast<std::size_t>(made.n), std::move(rest));
    return rest;
}

} // namespace

LazyText lastChunk(Buffer buf) {
    if (buf.used == 0) return LazyText();
    return Lazy::Chunk(writtenLast(buf), LazyText());
}

LazyText runBuilder(const Builder& b, Continuation k, Buffer buf) {
    auto m = std::make_shared<Machine>();
    m->root.step = b.step();
    m->stack.push_back(overRecord(m->root));
    m->kIsLast = [&] {
        auto* f = k.target<LazyText (*)(Buffer)>();
        return f && *f == &lastChunk;
    }();
    m->k = std::move(k);
    m->buf = std::move(buf);
    return run(m);
}

LazyText toLazyTextWith(qz::Int n, const Builder& b) {
    if (b.isEmpty()) return LazyText();
    return runBuilder(b, lastChunk, newBuffer(std::max<qz::Int>(n, 0)));
}

LazyText toLazyText(const Builder& b) { return toLazyTextWith(smallChunk, b); }

LazyText toLazyText(Builder&& b) {
    if (b.isEmpty()) return LazyText();
    auto m = std::make_shared<Machine>();
    m->root.step = std::move(b.step());
    m->stack.push_back(overRecord(m->root));
    m->kIsLast = true;
    m->k = lastChunk;
    m->buf = newBuffer(smallChunk);
    return run(m);
}

Builder fromSource(SourceOpener open) { return heavyBuilder(new detail::SourceBlock(std::move(open))); }

Builder::Builder(RunBuilder f) : Builder(heavyBuilder(new detail::RawBlock(std::move(f)))) {}

void detail::setWideChar(Step& s, Char c) noexcept {
    s.kind = StepKind::Chars;
    s.n = static_cast<std::uint8_t>(Fusion::detail::writeSafeChar(s.bytes, c));
    s.flags = 0;
}

Builder fromString(std::u32string s) {
    std::string bytes(s.size() * 4, '\0');
    Word8* p = reinterpret_cast<Word8*>(bytes.data());
    qz::Int n = 0;
    bool ascii = true;
    for (Char c : s) {
        ascii = ascii && c < 0x80;
        n += Fusion::detail::writeSafeChar(p + n, c);
    }
    bytes.resize(static_cast<std::size_t>(n));
    return charsBuilder(std::move(bytes), ascii);
}
Builder fromString(List<Char> s) { return heavyBuilder(new detail::ListBlock(std::move(s))); }
Builder fromUtf8Chars(std::string utf8) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return charsBuilder(std::move(utf8), ascii);
}
Builder fromAscii(std::string_view ascii) {
    if (ascii.empty()) return Builder();
    if (ascii.size() > std::size_t(detail::inlineBytes)) return charsBuilder(std::string(ascii), true);
    return Builder(charsStep(reinterpret_cast<const Word8*>(ascii.data()), static_cast<qz::Int>(ascii.size()), true));
}
Builder asciiThenDecimal(std::string_view ascii, std::int32_t e) {
    if (ascii.size() > std::size_t(detail::inlineBytes)) {
        return append(fromAscii(ascii), Data::Text::Lazy::Builder::Int::boundedDecimal(static_cast<Int64>(e)));
    }
    Step s = charsStep(reinterpret_cast<const Word8*>(ascii.data()), static_cast<qz::Int>(ascii.size()), true);
    s.flags |= Step::tailFlag;
    s.tail = e;
    return Builder(std::move(s));
}
void detail::setLongText(Step& s, const Text& t) noexcept {
    s.kind = StepKind::Text;
    ::new (static_cast<void*>(&s.text)) Text(t);
}
Builder fromLazyText(const LazyText& t) { return heavyBuilder(new detail::LazyBlock(t)); }
Builder flush() {
    Step s;
    s.kind = StepKind::Flush;
    return Builder(std::move(s));
}
Builder ensureFree(qz::Int n) {
    Step s;
    s.kind = StepKind::Ensure;
    s.count = n;
    return Builder(std::move(s));
}
Builder writeAtMost(qz::Int n, WriterAtMost f) {
    if (n < 0) badCount("writeAtMost: negative size");
    return heavyBuilder(new detail::WriteAtMostBlock(n, std::move(f)));
}
Builder writeN(qz::Int n, WriterN f) {
    if (n < 0) badCount("writeN: negative size");
    return heavyBuilder(new detail::WriteNBlock(n, std::move(f)));
}
Builder writeBounded(qz::Int n, BoundedWriter f, Word64 a, Word64 b) {
    if (n < 0) badCount("writeN: negative size");
    Step s;
    s.kind = StepKind::Write;
    s.w = Step::WriteStep{f, n, a, b};
    return Builder(std::move(s));
}

namespace {
Builder appendApart(Builder a, Builder b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    // A list held once takes the other operand in at its end.
    if (SeqBlock* qa = soleSeq(a)) {
        pushBack(*qa, std::move(b));
        return a;
    }
    if (mergeable(a.step(), b.step())) {
        mergeInto(a.step(), b.step());
        return a;
    }
    auto* q = new SeqBlock();
    Builder r = heavyBuilder(q);
    pushBack(*q, std::move(a));
    pushBack(*q, std::move(b));
    return r;
}
} // namespace

void detail::appendSlow(Builder& a, Builder b) { a = appendApart(std::move(a), std::move(b)); }

Builder sconcat(const std::vector<Builder>& bs) { return mconcat(bs); }
Builder mconcat(const std::vector<Builder>& bs) {
    Builder r;
    for (const Builder& b : bs) r = append(std::move(r), b);
    return r;
}

bool operator==(const Builder& a, const Builder& b) { return Lazy::equal(toLazyText(a), toLazyText(b)); }
Ordering compare(const Builder& a, const Builder& b) { return Data::Text::Lazy::compareText(toLazyText(a), toLazyText(b)); }
std::strong_ordering operator<=>(const Builder& a, const Builder& b) {
    switch (compare(a, b)) {
    case Ordering::LT: return std::strong_ordering::less;
    case Ordering::EQ: return std::strong_ordering::equal;
    default: return std::strong_ordering::greater;
    }
}

void showsPrec(qz::Int, const Builder& b, std::u32string& out) {
    std::u32string s;
    for (LazyText t = toLazyText(b); t.isChunk();) {
        s += Show::detail::unpackString(t.chunk());
        LazyText n = t.rest();
        t = std::move(n);
    }
    out += U'"';
    qz::showLitString(s, out);
    out += U'"';
}

std::u32string show(const Builder& b) {
    std::u32string out;
    showsPrec(0, b, out);
    return out;
}

void showList(std::span<const Builder> bs, std::u32string& out) {
    qz::showListWith([](const Builder& b, std::u32string& o) { showsPrec(0, b, o); }, bs, out);
}

namespace Ty = qz::Data::Typeable;

namespace {
// The array of the buffer's first field, named for the constructor's kind.
const Ty::TyCon& marrayTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"text", U"Data.Text.Array", U"MArray", 0, Ty::typeArrowsKindRep(1));
    return c;
}
} // namespace

const Ty::TyCon& builderTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"text", U"Data.Text.Internal.Builder", U"Builder", 0, Ty::KindRep());
    return c;
}
const Ty::TyCon& bufferTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"text", U"Data.Text.Internal.Builder", U"Buffer", 0, Ty::typeArrowsKindRep(1));
    return c;
}
// forall s. MArray s -> Int -> Int -> Int -> Buffer s
const Ty::TyCon& bufferConTyCon() {
    static const Ty::TyCon c = [] {
        const Ty::KindRep s = Ty::KindRepVar{0};
        const Ty::KindRep i = Ty::KindRepTyConApp{Ty::TyCons::Int(), {}};
        Ty::KindRep k = Ty::KindRepTyConApp{bufferTyCon(), {s}};
        for (const Ty::KindRep& field : {i, i, i, Ty::KindRep(Ty::KindRepTyConApp{marrayTyCon(), {s}})})
            k = Ty::KindRepFun{field, k};
        return Ty::mkTyCon(U"text", U"Data.Text.Internal.Builder", U"'Buffer", 1, std::move(k));
    }();
    return c;
}

} // namespace qz::Data::Text::Internal::Builder
