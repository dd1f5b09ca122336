#include "Data/Text/Internal/IO.hpp"

#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Unsafe.hpp"
#include "System/IO/Internals.hpp"
#include "qz_bytes_utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qz::Data::Text::Internal::IO {

using System::IO::BufferMode;
using System::IO::CharBuffer;
using System::IO::HandleState;
using System::IO::Newline;
namespace Internals = System::IO::Internals;

namespace {

// ---- Output ----

// The locked first step of every write: what the rest of the call goes by, even if another
// thread changes the handle meanwhile.
struct WritePlan {
    BufferMode::Kind mode;
    CharBuffer buffer; // none with no buffering, and on the byte paths
    Newline nl;
    bool bytes; // the byte path: the runtime's own UTF-8 encoding object, without translation
    bool utf8;  // the handle writes through the runtime's own UTF-8 encoding object
};

// With `bytePath` the write may take the byte path. The step is the same for every path, so
// the byte path too takes the spare buffer off the list, and drops it; as nothing would use
// a new one, none is allocated when the list is empty.
WritePlan plan(const Handle& h, bool bytePath) {
    return Internals::wantWritableHandle("hPutStr", h, [bytePath](HandleState& s) {
        // By identity: another encoding object that writes UTF-8 goes through the encoder.
        const bool utf8 = s.encoding && s.encoding.get() == System::IO::utf8().get();
        const bool bytes = bytePath && s.newlineMode.outputNL == Newline::LF && utf8;
        WritePlan p{s.bufferMode.kind, {}, s.newlineMode.outputNL, bytes, utf8};
        if (p.mode != BufferMode::NoBuffering) {
            if (!bytes) p.buffer = s.takeCharBuffer();
            else if (!s.spareBuffers.empty()) s.spareBuffers.pop_back();
        }
        return p;
    });
}

void commit(const Handle& h, CharBuffer& b, Int n, bool flush, bool release) {
    Internals::wantWritableHandle("commitAndReleaseBuffer", h, [&](HandleState& s) {
        s.commitChars("commitAndReleaseBuffer", b.raw.get(), static_cast<std::size_t>(n), flush);
        if (release) s.releaseCharBuffer(std::move(b));
    });
}

// The characters of a text, one at a time, or a run of them straight into free slots.
struct TextChars {
    const Word8* p; // the text's bytes
    Int len;
    Int i;
    bool newline; // a '\n' follows the text
    bool next(Char& c) {
        if (i == len) {
            if (!newline) return false;
            newline = false;
            c = U'\n';
            return true;
        }
        const Int n = qz::Data::Text::Unsafe::detail::leadLength(p[i]);
        c = qz::Data::Text::Unsafe::detail::decode(p + i, n);
        i += n;
        return true;
    }
    // Stores the text's next characters from out on, at most room of them, and answers how
    // many; with stopAtNewline a '\n' ends the run, left to next like the newline after the
    // text. The loops take a run only where each of its characters would go to the next slot
    // without a commit, so the buffers and commits are those of next alone.
    Int run(char32_t* out, Int room, bool stopAtNewline) noexcept {
        Int k = 0;
        while (k < room && i < len) {
#ifdef __SSE2__
            // Sixteen ASCII bytes at a time, widened to slots.
            if (room - k >= 16 && len - i >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                unsigned stop = unsigned(_mm_movemask_epi8(v));
                if (stopAtNewline) stop |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
                if (stop == 0) {
                    const __m128i z = _mm_setzero_si128();
                    const __m128i lo = _mm_unpacklo_epi8(v, z), hi = _mm_unpackhi_epi8(v, z);
                    __m128i* o = reinterpret_cast<__m128i*>(out + k);
                    _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, z));
                    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, z));
                    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, z));
                    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, z));
                    k += 16;
                    i += 16;
                    continue;
                }
                for (int j = std::countr_zero(stop); j > 0; --j) out[k++] = p[i++];
            }
#endif
            const Word8 b = p[i];
            if (b < 0x80) {
                if (stopAtNewline && b == '\n') break;
                out[k++] = b;
                ++i;
                continue;
            }
            const Int n = qz::Data::Text::Unsafe::detail::leadLength(b);
            out[k++] = qz::Data::Text::Unsafe::detail::decode(p + i, n);
            i += n;
        }
        return k;
    }
};

template <class Src>
concept CharRuns = requires(Src& s, char32_t* out) { s.run(out, Int(0), true); };

// Line buffering: each line reaches the device at its newline; the last slot is kept for
// the second half of a CRLF pair.
template <class Src>
void writeLines(const Handle& h, Newline nl, CharBuffer b, Src& src) {
    const Int size = b.size;
    Int n = 0;
    Char c;
    for (;;) {
        if constexpr (CharRuns<Src>)
            if (n + 1 < size) n += src.run(b.raw.get() + n, size - 1 - n, true);
        if (!src.next(c)) break;
        if (n + 1 >= size) {
            commit(h, b, n, true, false);
            n = 0;
        }
        if (c == U'\n') {
            if (nl == Newline::CRLF) b.raw[n++] = U'\r';
            b.raw[n++] = U'\n';
            commit(h, b, n, true, false);
            n = 0;
        } else {
            b.raw[n++] = c;
        }
    }
    commit(h, b, n, false, true);
}

// Block buffering: every slot is filled before a commit, and each full buffer is written out
// on its own, with the lock taken for it alone; a CRLF pair is never split.
template <class Src>
void writeBlocks(bool crlf, const Handle& h, CharBuffer b, Src& src) {
    const Int size = b.size;
    Int n = 0;
    Char c;
    for (;;) {
        if constexpr (CharRuns<Src>) n += src.run(b.raw.get() + n, size - n, crlf);
        if (!src.next(c)) break;
        if (crlf && c == U'\n') {
            if (n + 1 >= size) {
                commit(h, b, n, true, false);
                n = 0;
            }
            b.raw[n++] = U'\r';
            b.raw[n++] = U'\n';
            continue;
        }
        if (n >= size) {
            commit(h, b, n, true, false);
            n = 0;
        }
        b.raw[n++] = c;
    }
    commit(h, b, n, false, true);
}

template <class Src>
void putChars(const Handle& h, WritePlan& p, Src& src) {
    if (p.mode == BufferMode::NoBuffering) {
        Char c;
        while (src.next(c)) System::IO::hPutChar(h, c);
    } else if (p.mode == BufferMode::LineBuffering) {
        writeLines(h, p.nl, std::move(p.buffer), src);
    } else {
        writeBlocks(p.nl == Newline::CRLF, h, std::move(p.buffer), src);
    }
}

// The byte path of a line: the text's bytes and a newline run into the handle's byte buffer
// as builder steps would. A step that wants more room than is free gets the buffer written
// out and its whole room: the text's copy fills what is free and goes on in the emptied
// buffer, and the newline wants four free bytes, so that with fewer it starts the next buffer.
void putLineBytes(HandleState& s, const Word8* p, std::size_t len) {
    const char* op = "hPutBuf";
    s.toWrite(op);
    s.ensureBuffer();
    unsigned char* buf = s.buf.data();
    const std::size_t cap = s.buf.size();
    while (cap - s.wlen < len) {
        const std::size_t room = cap - s.wlen;
        if (room > 0) std::memcpy(buf + s.wlen, p, room);
        s.wlen = cap;
        p += room;
        len -= room;
        s.flushWrite(op);
    }
    if (len > 0) std::memcpy(buf + s.wlen, p, len);
    s.wlen += len;
    if (cap - s.wlen < 4) s.flushWrite(op);
    buf[s.wlen++] = '\n';
    if (s.bufferMode.kind != BufferMode::BlockBuffering) s.flushWrite(op);
}

} // namespace

void hPutStr(const Handle& h, const Text& t) {
    WritePlan p = plan(h, true);
    if (p.bytes) {
        if (t.length > 0) System::IO::hPutBuf(h, t.array.data() + t.offset, t.length);
        return;
    }
    TextChars src{t.array.data() + t.offset, t.length, 0, false};
    putChars(h, p, src);
}

void hPutStrLn(const Handle& h, const Text& t) {
    WritePlan p = plan(h, true);
    if (p.bytes) {
        Internals::wantWritableHandle("hPutBuf", h, [&](HandleState& s) {
            putLineBytes(s, t.array.data() + t.offset, static_cast<std::size_t>(t.length));
        });
        return;
    }
    TextChars src{t.array.data() + t.offset, t.length, 0, true};
    putChars(h, p, src);
}

void hPutStream(const Handle& h, const std::function<bool(Char&)>& next) {
    struct Src {
        const std::function<bool(Char&)>& f;
        bool next(Char& c) { return f(c); }
    } src{next};
    WritePlan p = plan(h, false);
    putChars(h, p, src);
}

std::pair<std::size_t, Int> charPrefix(const Word8* p, std::size_t n, Int chars) noexcept {
    std::size_t i = 0;
    Int seen = 0;
    // Whole blocks while they cannot pass the limit, counted without a branch per byte.
    while (n - i >= 64 && seen + 64 <= chars) {
        Int starts = 0;
        for (std::size_t k = 0; k < 64; ++k) starts += (p[i + k] & 0xC0) != 0x80;
        seen += starts;
        i += 64;
    }
    for (; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80 && seen++ == chars) return {i, chars};
    return {n, seen};
}

namespace {

// Block buffering through the runtime's own UTF-8 encoder without translation: the commits of
// writeBlocks, each of the same characters, but staged as the texts' bytes, which are what the
// encoder would make of them. A commit that finds the handle's encoding changed since the
// first step encodes the characters as any other commit does.
void writeUtf8Blocks(const Handle& h, CharBuffer b, const std::function<const Text*()>& next, bool newline) {
    const Int size = b.size;
    std::vector<Word8> stage;
    stage.reserve(std::size_t(size) * 4);
    Int n = 0; // the characters staged
    auto commitStage = [&](bool flush, bool release) {
        Internals::wantWritableHandle("commitAndReleaseBuffer", h, [&](HandleState& s) {
            if (s.encoding && s.encoding.get() == System::IO::utf8().get()) {
                s.putBytes("commitAndReleaseBuffer", stage.data(), stage.size());
                if (flush) s.flushWrite("commitAndReleaseBuffer");
            } else {
                std::size_t i = 0;
                for (Int k = 0; k < n; ++k) {
                    const Int len = qz::Data::Text::Unsafe::detail::leadLength(stage[i]);
                    b.raw[k] = qz::Data::Text::Unsafe::detail::decode(stage.data() + i, len);
                    i += std::size_t(len);
                }
                s.commitChars("commitAndReleaseBuffer", b.raw.get(), std::size_t(n), flush);
            }
            if (release) s.releaseCharBuffer(std::move(b));
        });
        stage.clear();
        n = 0;
    };
    // A full buffer is committed when the next character comes, as writeBlocks does.
    auto add = [&](const Word8* p, std::size_t len) {
        while (len > 0) {
            if (n == size) commitStage(true, false);
            const auto [bytes, chars] = charPrefix(p, len, size - n);
            stage.insert(stage.end(), p, p + bytes);
            n += chars;
            p += bytes;
            len -= bytes;
        }
    };
    while (const Text* t = next()) add(t->array.data() + t->offset, std::size_t(t->length));
    if (newline) {
        static const Word8 lf = '\n';
        add(&lf, 1);
    }
    commitStage(false, true);
}

} // namespace

void hPutChunks(const Handle& h, const std::function<const Text*()>& next, bool newline) {
    struct Src {
        const std::function<const Text*()>& pull;
        TextChars cur{nullptr, 0, 0, false};
        bool newline;
        // The next text once the current one is used up; false at the end.
        bool advance() {
            const Text* t = pull();
            if (!t) return false;
            cur = TextChars{t->array.data() + t->offset, t->length, 0, false};
            return true;
        }
        bool next(Char& c) {
            while (!cur.next(c))
                if (!advance()) {
                    if (!newline) return false;
                    newline = false;
                    c = U'\n';
                    return true;
                }
            return true;
        }
        Int run(char32_t* out, Int room, bool stopAtNewline) {
            Int k = 0;
            for (;;) {
                k += cur.run(out + k, room - k, stopAtNewline);
                if (k == room || cur.i < cur.len || !advance()) return k;
            }
        }
    } src{next, {nullptr, 0, 0, false}, newline};
    WritePlan p = plan(h, false);
    if (p.mode == BufferMode::BlockBuffering && p.nl == Newline::LF && p.utf8)
        return writeUtf8Blocks(h, std::move(p.buffer), next, newline);
    putChars(h, p, src);
}

// ---- Input ----

namespace {

// UTF-8 of the characters, straight into a new array of 1 byte per character plus 3,
// doubled when fewer than 4 bytes are free.
template <class Produce>
Text build(std::size_t n, Produce produce) {
    Int cap = static_cast<Int>(n) + 3;
    Array::MArray m = Array::new_(cap);
    Int d = 0;
    auto put = [&](Char c) {
        if (cap - 1 < d + 3) {
            cap *= 2;
            m = Array::resizeM(std::move(m), cap);
        }
        d += Fusion::detail::writeSafeChar(m.data() + d, c);
    };
    produce(put);
    if (d == 0) return empty();
    Array::shrinkM(m, d);
    return Text(Array::unsafeFreeze(std::move(m)), 0, d);
}

} // namespace

Text unpack(const char32_t* raw, std::size_t r, std::size_t w) {
    if (r >= w) return empty();
    return build(w - r, [&](auto& put) {
        for (std::size_t i = r; i < w; ++i) put(raw[i]);
    });
}

std::pair<Text, std::size_t> unpack_nl(const char32_t* raw, std::size_t r, std::size_t w) {
    if (r >= w) return {empty(), 0};
    const std::size_t end = raw[w - 1] == U'\r' ? w - 1 : w;
    Text t = build(w - r, [&](auto& put) {
        for (std::size_t i = r; i < end; ++i) {
            // A CR is a newline: with the LF after it (the pair gives one LF), or alone. A CR
            // that ends the range is held back, as the first half of a pair a fill may complete.
            if (raw[i] == U'\r') {
                put(U'\n');
                if (raw[i + 1] == U'\n') ++i;
                continue;
            }
            put(raw[i]);
        }
    });
    return {std::move(t), end};
}

namespace {

IOException rethrowAs(const IOException& e, const char* op, const HandleState& s) {
    IOException r = e.withLocation(op).withHandle(s.name);
    if (!e.path()) r = r.withPath(s.path);
    return r;
}

} // namespace

std::pair<Text, bool> readChunkOrEnd(const char* op, HandleState& s) {
    const bool crlf = s.encoding && s.newlineMode.inputNL == Newline::CRLF;
    try {
        // Refilled until something besides a held-back '\r' is buffered: a chunk of only that
        // would come out empty, which the caller takes for the end of the input.
        for (;;) {
            const std::size_t pending = s.cw - s.cr;
            if (!(pending == 0 || (crlf && pending == 1 && s.cbuf[s.cr] == U'\r'))) break;
            if (!s.fillChars(op)) {
                if (s.cr == s.cw) return {empty(), true};
                s.cr = s.cw = 0;
                return {Internal::pack(U"\r"), true};
            }
        }
    } catch (const IOException& e) {
        if (e.type() == IOErrorType::EOF_) return {empty(), true};
        throw rethrowAs(e, op, s);
    }
    if (!crlf) {
        Text t = unpack(s.cbuf.data(), s.cr, s.cw);
        s.cr = s.cw = 0;
        return {std::move(t), false};
    }
    auto [t, p] = unpack_nl(s.cbuf.data(), s.cr, s.cw);
    s.cr = p;
    if (s.cr == s.cw) s.cr = s.cw = 0;
    return {std::move(t), false};
}

void refillCharBuffer(HandleState& s, const char* op) {
    const bool crlf = s.encoding && s.newlineMode.inputNL == Newline::CRLF;
    const std::size_t pending = s.cw - s.cr;
    if (pending == 0) {
        if (!s.fillChars(op)) s.failEOF(op);
    } else if (crlf && pending == 1 && s.cbuf[s.cr] == U'\r') {
        // The held-back '\r' moves to the front; the fill adds what follows it.
        s.cbuf[0] = U'\r';
        s.cr = 0;
        s.cw = 1;
        if (!s.fillChars(op)) s.failEOF(op);
    }
}

Text readChunk(HandleState& s, const char* op) {
    refillCharBuffer(s, op);
    if (!(s.encoding && s.newlineMode.inputNL == Newline::CRLF)) {
        Text t = unpack(s.cbuf.data(), s.cr, s.cw);
        s.cr = s.cw = 0;
        return t;
    }
    auto [t, p] = unpack_nl(s.cbuf.data(), s.cr, s.cw);
    s.cr = p;
    if (s.cr == s.cw) s.cr = s.cw = 0;
    return std::move(t);
}

Text hGetChunkWith(const char* op, const Handle& h) {
    return Internals::wantReadableHandle(op, h, [&](HandleState& s) { return readChunkOrEnd(op, s).first; });
}

std::pair<const unsigned char*, std::size_t> lineBytes(HandleState& s, std::string& acc) {
    s.toRead("hGetLine");
    s.giveBackChars();
    s.ensureBuffer();
    bool any = false;
    for (;;) {
        if (s.rpos == s.rend) {
            s.rpos = s.rend = 0;
            s.rend = s.readSome("hGetLine", s.buf.data(), s.buf.size());
            if (s.rend == 0) break;
        }
        any = true;
        const unsigned char* b = s.buf.data() + s.rpos;
        const std::size_t avail = s.rend - s.rpos;
        const void* nl = std::memchr(b, '\n', avail);
        const std::size_t take = nl ? std::size_t(static_cast<const unsigned char*>(nl) - b) : avail;
        s.rpos += take;
        if (nl && acc.empty()) {
            ++s.rpos;
            return {b, take};
        }
        acc.append(reinterpret_cast<const char*>(b), take);
        if (nl) {
            ++s.rpos;
            break;
        }
    }
    if (!any) s.failEOF("hGetLine");
    return {reinterpret_cast<const unsigned char*>(acc.data()), acc.size()};
}

namespace {

// Whether a line's bytes are valid UTF-8; `ascii` says that they are all below 0x80.
bool validLine(const unsigned char* p, std::size_t n, bool ascii) noexcept {
    return ascii || qz_bytes_is_valid_utf8(p, n) != 0;
}

// The text of a line's valid bytes; with crToLf every CR in them becomes LF (CRLF input mode,
// the CR of the line's own CRLF already cut off).
Text lineText(const unsigned char* p, std::size_t n, bool crToLf) {
    if (n == 0) return empty();
    Array::MArray m = Array::new_(Int(n));
    std::memcpy(m.data(), p, n);
    if (crToLf)
        for (void* cr = std::memchr(m.data(), '\r', n); cr; cr = std::memchr(cr, '\r', n - std::size_t(static_cast<Word8*>(cr) - m.data())))
            *static_cast<Word8*>(cr) = '\n';
    return Text(Array::unsafeFreeze(std::move(m)), 0, Int(n));
}

// The first '\n' in [p, end), or null; `ascii` tells whether every byte before it (or before
// end) is below 0x80. Reads whole vectors up to `limit` (at or after end), so that a short
// line costs one or two vector steps and no call.
const unsigned char* scanLine(const unsigned char* p, const unsigned char* end, const unsigned char* limit, bool& ascii) noexcept {
    unsigned high = 0;
#ifdef __SSE2__
    for (; p < end && limit - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const std::size_t left = std::size_t(end - p);
        const unsigned valid = left >= 16 ? 0xFFFFu : (1u << left) - 1;
        const unsigned nl = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))) & valid;
        const unsigned hi = unsigned(_mm_movemask_epi8(v)) & valid;
        if (nl) {
            high |= hi & ((nl & -nl) - 1);
            ascii = high == 0;
            return p + std::countr_zero(nl);
        }
        high |= hi;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n') break;
        high |= *p & 0x80;
    }
    ascii = high == 0;
    return p < end ? p : nullptr;
}

// The line at the front of the locked handle's decoded characters, for encodings and newline
// modes that the byte path does not serve, in one piece per fill of the character buffer: the
// characters pending when the read began, then those of each fill, as taking each piece before
// the next fill would give them. A CR that ends a fill in CRLF mode starts the next piece, as
// the first half of a pair that the fill may complete. With `whole` the line is one piece
// (the pieces joined), converted at once.
//
// The characters stay pending until the line is whole, so a fill that fails loses and repeats
// nothing: the next read starts where this one did. Each fill is given the room of one
// character buffer past the start of the piece it begins, so pieces have the size a buffer
// refilled after each piece would give.
//
// At the end of input the pieces left empty are dropped and a held-back CR is data: it ends
// the line as a piece of its own. With nothing pending there raises "hGetLine: end of file".
std::vector<Text> lineFromChars(HandleState& s, bool whole) {
    const bool crlf = s.encoding && s.newlineMode.inputNL == Newline::CRLF;
    const std::size_t room = static_cast<std::size_t>(s.charBufferSize);
    if (s.cr == s.cw) s.cr = s.cw = 0;
    std::vector<std::size_t> cuts; // where each fill began, from the line's start
    std::size_t scanned = 0;       // pending characters known to hold no newline
    std::size_t n;                 // the line's characters, without its '\n'
    bool newline;
    for (;;) {
        const char32_t* p = s.cbuf.data() + s.cr;
        const std::size_t pending = s.cw - s.cr;
        const char32_t* nl = std::find(p + scanned, p + pending, U'\n');
        if (nl != p + pending) {
            n = std::size_t(nl - p);
            newline = true;
            break;
        }
        scanned = pending;
        if (!whole) cuts.push_back(pending);
        if (s.cr > 0) {
            std::memmove(s.cbuf.data(), p, pending * sizeof(char32_t));
            s.cr = 0;
            s.cw = pending;
        }
        const bool held = crlf && pending > 0 && s.cbuf[pending - 1] == U'\r';
        s.cbuf.resize(pending - (held ? 1 : 0) + room);
        if (!s.fillChars("hGetLine")) {
            if (pending == 0) {
                s.cr = s.cw = 0;
                s.failEOF("hGetLine");
            }
            n = pending;
            newline = false;
            break;
        }
    }
    const char32_t* p = s.cbuf.data() + s.cr;
    std::vector<Text> ts;
    ts.reserve(cuts.size() + 2);
    std::size_t at = 0; // where the next piece starts: a CR that unpack_nl held back belongs to it
    auto piece = [&](std::size_t end) {
        if (!crlf) {
            ts.push_back(unpack(p, at, end));
            at = end;
        } else if (at >= end) {
            ts.push_back(empty());
        } else {
            auto [t, q] = unpack_nl(p, at, end);
            ts.push_back(std::move(t));
            at = q;
        }
    };
    for (std::size_t c : cuts) piece(c);
    if (newline || cuts.empty()) piece(n);
    if (newline) {
        s.cr += n + 1;
        if (s.cr == s.cw) s.cr = s.cw = 0;
        return ts;
    }
    s.cr = s.cw = 0;
    if (at < n) ts.push_back(Internal::pack(U"\r"));
    std::erase_if(ts, [](const Text& t) { return t.length == 0; });
    return ts;
}

// A line's pieces as one text (at most two pieces: the line and a held-back CR).
Text joined(const std::vector<Text>& ts) {
    Text t = ts.empty() ? empty() : ts[0];
    for (std::size_t i = 1; i < ts.size(); ++i) t = Internal::append(t, ts[i]);
    return t;
}

} // namespace

Text hGetLineText(const Handle& h) {
    return Internals::wantReadableHandle("hGetLine", h, [&](HandleState& s) {
        // A UTF-8 handle takes its lines from the byte buffer, each checked once, instead of
        // through the character buffer: a valid line no longer than the buffer does, so that
        // everything else (a bad byte, a last line without a newline, a longer line) meets the
        // character path, whose failing fill consumes nothing: the same bad byte fails the
        // next read again, in either newline mode.
        if (!s.encoding || s.encoding->codec() != System::IO::TextEncoding::Codec::Utf8 || s.cr != s.cw)
            return joined(lineFromChars(s, true));
        const bool crlf = s.newlineMode.inputNL == Newline::CRLF;
        if (s.bufState == System::IO::BufferState::Read && s.rpos < s.rend) {
            const unsigned char* b = s.buf.data() + s.rpos;
            bool ascii;
            if (const unsigned char* nl = scanLine(b, s.buf.data() + s.rend, s.buf.data() + s.buf.size(), ascii)) {
                std::size_t n = std::size_t(nl - b);
                if (validLine(b, n, ascii)) {
                    s.rpos += n + 1;
                    if (crlf && n > 0 && b[n - 1] == '\r') --n;
                    return lineText(b, n, crlf);
                }
                return joined(lineFromChars(s, true));
            }
        }
        s.toRead("hGetLine");
        s.ensureBuffer();
        // The line is made whole in the buffer, moving its start to the front and reading
        // behind it; nothing is consumed until it is known to be valid.
        for (;;) {
            const unsigned char* b = s.buf.data() + s.rpos;
            bool ascii;
            if (const unsigned char* nl = scanLine(b, s.buf.data() + s.rend, s.buf.data() + s.buf.size(), ascii)) {
                std::size_t n = std::size_t(nl - b);
                if (!validLine(b, n, ascii)) break;
                s.rpos += n + 1;
                if (crlf && n > 0 && b[n - 1] == '\r') --n;
                return lineText(b, n, crlf);
            }
            if (s.rpos == 0 && s.rend == s.buf.size()) break; // longer than the buffer
            std::memmove(s.buf.data(), s.buf.data() + s.rpos, s.rend - s.rpos);
            s.rend -= s.rpos;
            s.rpos = 0;
            const std::size_t r = s.readSome("hGetLine", s.buf.data() + s.rend, s.buf.size() - s.rend);
            if (r == 0) break; // the last line, without a newline
            s.rend += r;
        }
        return joined(lineFromChars(s, true));
    });
}

std::vector<Text> hGetLinePieces(const Handle& h) {
    return Internals::wantReadableHandle("hGetLine", h, [](HandleState& s) { return lineFromChars(s, false); });
}

} // namespace qz::Data::Text::Internal::IO
