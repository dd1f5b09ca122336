#include "Data/Text/Internal/Encoding.hpp"

#include "Data/Text/Internal/Encoding/Fusion.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "qz_bytes_utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qz::Data::Text::Internal::Encoding {

namespace {

using Utf8::updateDecoderState;

// What a decoding pass has decided to emit: runs of the input (copied when the builder runs)
// and replacement or pending bytes held in a small arena, in output order. One flat list, so
// running it is a loop of copies however many invalid bytes the input held.
struct Plan {
    struct Seg {
        Int off; // >= 0: offset in the input; < 0: ~offset in the arena
        Int len;
    };
    ByteString input;
    std::vector<Seg> segs;
    std::string arena;
    Int total = 0;

    explicit Plan(ByteString in) : input(std::move(in)) {}

    void emitInput(Int off, Int len) {
        if (len <= 0) return;
        total += len;
        if (!segs.empty() && segs.back().off >= 0 && segs.back().off + segs.back().len == off) {
            segs.back().len += len;
            return;
        }
        segs.push_back({off, len});
    }
    void emitBytes(const Word8* b, Int len) {
        if (len <= 0) return;
        Int at = static_cast<Int>(arena.size());
        arena.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(len));
        total += len;
        if (!segs.empty() && segs.back().off < 0 && ~segs.back().off + segs.back().len == at) {
            segs.back().len += len;
            return;
        }
        segs.push_back({~at, len});
    }
    // `safe` c in UTF-8.
    void emitChar(Char c) {
        Word8 b[4];
        emitBytes(b, ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(b, c));
    }
    void emitPending(PartialUtf8CodePoint w) {
        Word8 b[3];
        Int k = pendingCount(w);
        for (Int j = 0; j < k; ++j) b[j] = pendingByte(w, j);
        emitBytes(b, k);
    }

    void run(Word8* dst) const {
        const Word8* in = input.data();
        const Word8* ar = reinterpret_cast<const Word8*>(arena.data());
        for (const Seg& s : segs) {
            std::memcpy(dst, s.off >= 0 ? in + s.off : ar + ~s.off, static_cast<std::size_t>(s.len));
            dst += s.len;
        }
    }

    StrictTextBuilder builder() && {
        if (total == 0) return StrictBuilder::mempty();
        Int n = total;
        auto plan = std::make_shared<const Plan>(std::move(*this));
        return StrictTextBuilder{n, [plan](Array::MArray& m, Int o) { plan->run(m.data() + o); }};
    }
};

// The automaton state after the pending bytes, recomputed from the bytes themselves so that a
// hand-built state cannot smuggle bytes into a text: nothing when the bytes are not the open
// beginning of a code point.
std::optional<DecoderState> openState(PartialUtf8CodePoint w) noexcept {
    Int k = pendingCount(w);
    DecoderState t = utf8AcceptState;
    for (Int j = 0; j < k; ++j) {
        t = updateDecoderState(pendingByte(w, j), t);
        if (t == utf8RejectState || t == utf8AcceptState) return std::nullopt;
    }
    return t;
}

PartialUtf8CodePoint packBytes(const Word8* p, Int n) noexcept {
    Word32 v = Word32(n) << 24;
    for (Int j = 0; j < n; ++j) v |= Word32(p[j]) << (16 - 8 * j);
    return PartialUtf8CodePoint{v};
}

// The outcome of scanning [i, n) from the start state: every byte before `at` forms whole,
// well-formed characters; at `at` either the input ends, a sequence is rejected, or a code
// point is left open (state t) by the end of the input.
struct Scan {
    Int at;
    enum Kind { End, Rejected, Open } kind;
    DecoderState t;
};

template <bool Windowed>
Scan scanFrom(const Word8* p, Int n, Int i) noexcept {
    for (;;) {
        Int m = i + (Windowed ? validPrefix(p + i, n - i)
                              : static_cast<Int>(qz_bytes_utf8_valid_prefix(p + i, static_cast<std::size_t>(n - i))));
        if (m == n) return {n, Scan::End, utf8AcceptState};
        DecoderState t = utf8AcceptState;
        Int j = m;
        do {
            t = updateDecoderState(p[j], t);
            ++j;
        } while (j < n && t != utf8AcceptState && t != utf8RejectState);
        if (t == utf8RejectState) return {m, Scan::Rejected, t};
        if (t != utf8AcceptState) return {m, Scan::Open, t};
        // The prefix check stopped before a character that is whole after all: go on behind it.
        i = j;
    }
}

// From state 0 at offset i to the end of the piece.
ValidationResult scanRest(const Word8* p, Int n, Int i) noexcept {
    Scan sc = scanFrom<false>(p, n, i);
    if (sc.kind == Scan::End) return {n, startUtf8State};
    if (sc.kind == Scan::Rejected) return {sc.at, std::nullopt};
    return {sc.at, Utf8State{sc.t, packBytes(p + sc.at, n - sc.at)}};
}

// Validation as the decoders see it: the automaton state is recomputed from the pending bytes
// (at most three), so that a hand-built state whose automaton byte disagrees with its bytes
// cannot bring a stray continuation byte into a text. For the states the engine returns it
// answers what validateUtf8More answers.
ValidationResult validateByPendingBytes(const Utf8State& s, const ByteString& bs) {
    const Word8* p = bs.data();
    const Int n = static_cast<Int>(bs.size());
    const PartialUtf8CodePoint w = s.partialUtf8CodePoint;
    const Int c = pendingCount(w);
    Int i = 0;
    if (c > 0) {
        if (n == 0) return {-c, s};
        std::optional<DecoderState> open = openState(w);
        if (!open) return {-c, std::nullopt};
        DecoderState t = *open;
        while (t != utf8AcceptState) {
            if (i == n) return {-c, Utf8State{t, appendPendingBytes(w, bs)}};
            t = updateDecoderState(p[i++], t);
            if (t == utf8RejectState) return {-c, std::nullopt};
        }
    }
    return scanRest(p, n, i);
}

// Hands pending bytes to the handler last byte first and emits the answers in byte order.
void flushPendingLastFirst(const DecodeHandler& h, const String& desc, PartialUtf8CodePoint w, Plan& plan) {
    Int k = pendingCount(w);
    std::optional<Char> r[3];
    for (Int j = k - 1; j >= 0; --j) r[j] = h(desc, pendingByte(w, j));
    for (Int j = 0; j < k; ++j)
        if (r[j]) plan.emitChar(*r[j]);
}

// Where a pass ended: the state to resume with, and the offset in the input where its pending
// bytes begin (-1 when they began in an earlier piece).
struct LoopEnd {
    Utf8State st;
    Int undecodedFrom;
};

LoopEnd decodeLoop(const DecodeHandler& h, const String& desc, const Utf8State& s0, Plan& plan, Int i) {
    const Word8* p = plan.input.data();
    Int n = static_cast<Int>(plan.input.size());
    PartialUtf8CodePoint w = s0.partialUtf8CodePoint;
    if (pendingCount(w) > 0) {
        if (n == 0) return {s0, -1};
        std::optional<DecoderState> open = openState(w);
        bool rejected = !open;
        if (open) {
            DecoderState t = *open;
            Int j = 0;
            while (t != utf8AcceptState) {
                if (j == n) return {Utf8State{t, appendPendingBytes(w, plan.input)}, -1};
                t = updateDecoderState(p[j++], t);
                if (t == utf8RejectState) break;
            }
            if (t == utf8AcceptState) {
                plan.emitPending(w);
                plan.emitInput(0, j);
                i = j;
            } else {
                rejected = true;
            }
        }
        if (rejected) {
            // Every byte read while trying to complete the code point is decoded afresh.
            flushPendingLastFirst(h, desc, w, plan);
            i = 0;
        }
    }
    for (;;) {
        Scan sc = scanFrom<true>(p, n, i);
        plan.emitInput(i, sc.at - i);
        if (sc.kind == Scan::End) return {startUtf8State, n};
        if (sc.kind == Scan::Open) return {Utf8State{sc.t, packBytes(p + sc.at, n - sc.at)}, sc.at};
        if (std::optional<Char> c = h(desc, p[sc.at])) plan.emitChar(*c);
        i = sc.at + 1;
    }
}

} // namespace

Int validPrefix(const Word8* p, Int n) noexcept {
    // Growing windows: an invalid byte costs a check of the bytes up to it (plus a small
    // window), never of everything behind it, so decoding input full of errors stays linear.
    Int i = 0, win = 64;
    while (i < n) {
        Int len = n - i < win ? n - i : win;
        Int r = static_cast<Int>(qz_bytes_utf8_valid_prefix(p + i, static_cast<std::size_t>(len)));
        if (r == len) {
            i += len;
            if (win < (Int(1) << 40)) win *= 2;
            continue;
        }
        // A character at r that the window's end could have cut: look again from r.
        if (i + len < n && r + 4 > len) {
            i += r;
            continue;
        }
        return i + r;
    }
    return n;
}

Int getCompleteLen(const Utf8State& s) noexcept {
    PartialUtf8CodePoint w = s.partialUtf8CodePoint;
    if ((w.value >> 24) == 0) return 0;
    Word8 b = pendingByte(w, 0);
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC2) return 2;
    return 0;
}

ByteString partUtf8ToByteString(PartialUtf8CodePoint w) {
    // As long as the count says, even past the three bytes the word holds (a hand-built
    // count): those further bytes are zeros.
    const Int c = Int(w.value >> 24);
    Word8 b[255];
    const Int k = c < 3 ? c : 3;
    for (Int j = 0; j < k; ++j) b[j] = pendingByte(w, j);
    if (c > k) std::memset(b + k, 0, static_cast<std::size_t>(c - k));
    return ByteString(b, static_cast<std::size_t>(c));
}

PartialUtf8CodePoint appendPendingBytes(PartialUtf8CodePoint w, const ByteString& bs) {
    Int c = Int(w.value >> 24);
    Int n = static_cast<Int>(bs.size());
    Word32 v = w.value + (Word32(static_cast<Word64>(n)) << 24);
    for (Int j = 0; j < n && j < 3; ++j) {
        Int shift = 16 - 8 * (c + j);
        if (shift < 0) throwOverflow();
        v |= Word32(bs.data()[j]) << shift;
    }
    return PartialUtf8CodePoint{v};
}

StrictTextBuilder pendingBytesBuilder(PartialUtf8CodePoint w) {
    Int k = pendingCount(w);
    if (k == 0) return StrictBuilder::mempty();
    return StrictTextBuilder{k, [w, k](Array::MArray& m, Int o) {
                                 for (Int j = 0; j < k; ++j) m.data()[o + j] = pendingByte(w, j);
                             }};
}

void showsPrec(Int d, PartialUtf8CodePoint w, String& out) {
    if (d > 10) out += U'(';
    out += U"PartialUtf8CodePoint ";
    for (char c : std::to_string(w.value)) out += Char(c);
    if (d > 10) out += U')';
}

void showsPrec(Int d, const Utf8State& s, String& out) {
    if (d > 10) out += U'(';
    out += U"Utf8State {utf8CodePointState = ";
    Utf8::showsPrec(0, s.utf8CodePointState, out);
    out += U", partialUtf8CodePoint = ";
    showsPrec(0, s.partialUtf8CodePoint, out);
    out += U'}';
    if (d > 10) out += U')';
}

ValidationResult validateUtf8More(const Utf8State& s, const ByteString& bs) {
    const Word8* p = bs.data();
    const Int n = static_cast<Int>(bs.size());
    const Int c = Int(s.partialUtf8CodePoint.value >> 24);
    if (n == 0) return {-c, s};
    // The open code point is finished from the automaton state the caller holds.
    DecoderState t = s.utf8CodePointState;
    Int i = 0;
    while (t != utf8AcceptState) {
        if (i == n) return {-c, Utf8State{t, appendPendingBytes(s.partialUtf8CodePoint, bs)}};
        t = Utf8::updateDecoderState(p[i++], t);
        if (t == utf8RejectState) return {-c, std::nullopt};
    }
    return scanRest(p, n, i);
}

ValidationResult validateUtf8Chunk(const ByteString& bs) { return validateUtf8More(startUtf8State, bs); }

ChunkResult decodeUtf8More(const Utf8State& s, const ByteString& bs) {
    ValidationResult v = validateByPendingBytes(s, bs);
    Int r = v.first;
    Int n = static_cast<Int>(bs.size());
    if (r <= 0) return {StrictBuilder::mempty(), bs, v.second};
    Plan plan(bs);
    plan.emitPending(s.partialUtf8CodePoint);
    plan.emitInput(0, r);
    ByteString rest = r == n ? ByteString() : bs.unsafeSlice(static_cast<std::size_t>(r), static_cast<std::size_t>(n - r));
    return {std::move(plan).builder(), std::move(rest), v.second};
}

ChunkResult decodeUtf8Chunk(const ByteString& bs) { return decodeUtf8More(startUtf8State, bs); }

StrictTextBuilder skipIncomplete(const DecodeHandler& h, const String& desc, const Utf8State& s) {
    PartialUtf8CodePoint w = s.partialUtf8CodePoint;
    Int k = pendingCount(w);
    if (k == 0) return StrictBuilder::mempty();
    Plan plan{ByteString()};
    for (Int j = 0; j < k; ++j)
        if (std::optional<Char> c = h(desc, pendingByte(w, j))) plan.emitChar(*c);
    return std::move(plan).builder();
}

StrictTextBuilder flushPending(const DecodeHandler& h, const String& desc, const Utf8State& s) {
    if (pendingCount(s.partialUtf8CodePoint) == 0) return StrictBuilder::mempty();
    Plan plan{ByteString()};
    flushPendingLastFirst(h, desc, s.partialUtf8CodePoint, plan);
    return std::move(plan).builder();
}

std::tuple<StrictTextBuilder, ByteString, Utf8State> decodeUtf8With2(const DecodeHandler& h, const String& desc,
                                                                    const Utf8State& s, const ByteString& chunk) {
    Plan plan(chunk);
    LoopEnd e = decodeLoop(h, desc, s, plan, 0);
    Int n = static_cast<Int>(chunk.size());
    ByteString undecoded;
    if (e.undecodedFrom < 0)
        undecoded = partUtf8ToByteString(e.st.partialUtf8CodePoint);
    else if (e.undecodedFrom < n)
        undecoded = chunk.unsafeSlice(static_cast<std::size_t>(e.undecodedFrom), static_cast<std::size_t>(n - e.undecodedFrom));
    return {std::move(plan).builder(), std::move(undecoded), e.st};
}

namespace {

// The answer of a handler known to ignore its arguments and to have no effect of its own
// (lenientDecode, ignore, replace c): asked once instead of once per invalid byte.
struct Constant {
    bool known = false;
    std::optional<Char> value;
};
Constant constantAnswer(const DecodeHandler& h) {
    using Fn = std::optional<Char> (*)(const String&, std::optional<Word8>);
    using FnNoexcept = std::optional<Char> (*)(const String&, std::optional<Word8>) noexcept;
    if (const FnNoexcept* f = h.target<FnNoexcept>(); f && *f == &::qz::Data::Text::Encoding::Error::lenientDecode) return {true, Char(0xFFFD)};
    if (const Fn* f = h.target<Fn>(); f && *f == static_cast<Fn>(&::qz::Data::Text::Encoding::Error::lenientDecode)) return {true, Char(0xFFFD)};
    if (h.target<::qz::Data::Text::Encoding::Error::IgnoreFn>()) return {true, std::nullopt};
    if (const ::qz::Data::Text::Encoding::Error::ReplaceFn* r = h.target<::qz::Data::Text::Encoding::Error::ReplaceFn>()) return {true, r->c};
    return {};
}

#ifdef __SSE2__
// Writes the block's bytes to q with each bad byte replaced by the next of the replacements
// that next() gives (the bytes of one as a word, and how many of them count); q has room for
// four bytes per input byte plus 16, and 16 bytes are readable behind the block. Returns the
// end of what was written.
template <class Next>
inline Word8* copyPairBlock(Word8* q, const Word8* s, Word64 bad, Int covered, Next next) noexcept {
    // Each run of good bytes goes in whole vectors, the last one reaching past the run.
    // The first vector is stored whatever the run's length: dense errors then take no branch
    // that depends on it.
    auto run = [&q, s](Int from, Int to) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from)));
        if (to - from > 16) [[unlikely]]
            for (Int j = from + 16; j < to; j += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q + (j - from)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)));
        q += to - from;
    };
    Int from = 0;
    for (; bad; bad &= bad - 1) {
        const Int k = std::countr_zero(bad);
        run(from, k);
        from = k + 1;
        const auto [rep, repLen] = next();
        _mm_storeu_si32(q, _mm_cvtsi32_si128(static_cast<int>(rep)));
        q += repLen;
    }
    run(from, covered);
    return q;
}
#endif

// The one-shot decoder past its first invalid byte walks the input twice: once to ask the
// handler and sum the length, once to write. Each walk meets every bad byte once, in input
// order, whatever way it takes through the input, so the answers the first keeps are the ones
// the second needs, in its order. The sink is told of
//   valid(i, k)        k bytes of whole characters from i, kept as they are;
//   block(i, k, bad)   k bytes from i (at most 64, with 16 more readable), each byte whose bit
//                      is set in `bad` a bad one, the others whole characters;
//   bad(i)             the byte at i rejected;
//   cut(i)             the bytes from i to the end, a character the end cuts off;
// and may take a run of blocks itself: blocks(i, clean) returns how many bytes it took.
// Text whose characters take one or two bytes goes 64 bytes at a time through the block test;
// anything else is met in a scalar loop; after 64 clean bytes the bulk check takes over again,
// so sparse errors cost little and dense ones no rescans.
template <class Sink>
void walkInvalid(const Word8* p, Int n, Int i, const Widen::Kernels& widen, Sink& s) {
    Int clean = 0, blockFrom = 0;
    while (i < n) {
        if (clean >= 64) {
            const Int r = validPrefix(p + i, n - i);
            s.valid(i, r);
            i += r;
            clean = 0;
            if (i == n) return;
        }
        if (n - i >= 80 && i >= blockFrom) {
            if (const Int took = s.blocks(i, clean)) {
                i += took;
                continue;
            }
            const Widen::PairBlock b = widen.pairBlock(p + i);
            if (b.covered > 0) {
                s.block(i, b.covered, b.bad);
                clean = b.bad ? b.covered - 1 - (63 - std::countl_zero(b.bad)) : clean + b.covered;
                i += b.covered;
                continue;
            }
            // Text of longer characters leaves the block test alone for a while.
            blockFrom = i + 48;
        }
        // Up to 12 bytes of whole characters, then the checks above again.
        const Int from = i, stop = std::min(n, i + 12);
        while (i < stop) {
            const Word8 b = p[i];
            if (b < 0x80) {
                ++i;
                continue;
            }
            if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
            Char c;
            const Int k = ::qz::Data::Text::Internal::Encoding::Fusion::detail::utf8At(p + i, n - i, c);
            if (k == 0) break;
            i += k;
        }
        s.valid(from, i - from);
        clean += i - from;
        if (i >= stop) continue;
        clean = 0;
        // Rejected here, or a character cut off by the end of the input?
        DecoderState t = utf8AcceptState;
        Int j = i;
        do t = updateDecoderState(p[j++], t);
        while (j < n && t != utf8RejectState && t != utf8AcceptState);
        if (t == utf8AcceptState) { // a whole character after all; the two checks agree, so only a guard
            s.valid(i, j - i);
            i = j;
            continue;
        }
        if (t == utf8RejectState) {
            s.bad(i);
            ++i;
            continue;
        }
        s.cut(i);
        return;
    }
}

// A replacement as its UTF-8 bytes in memory order, or `none` for a byte dropped: 0xFF never
// begins a character, so the first byte tells the length.
inline constexpr Word32 none = 0xFFFFFFFF;
inline Int encodedLength(Word32 e) noexcept {
    const Word8 b = Word8(e);
    return e == none ? 0 : b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}
inline Word32 encode(const std::optional<Char>& c) noexcept {
    if (!c) return none;
    Word8 b[4] = {0, 0, 0, 0};
    ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(b, *c);
    Word32 e;
    std::memcpy(&e, b, 4);
    return e;
}

// Answers kept from the first walk for the second, in input order, in segments that are never
// moved or grown: keeping a great many copies none of them, and takes no block so large that
// the C library maps fresh pages for it on every call. The first segments are small, so that
// a few answers take little.
class Answers {
public:
    static constexpr Int capacity(std::size_t segment) noexcept {
        return segment < 4 ? Int(16) << (2 * segment) : Int(4096);
    }
    void push(Word32 e) {
        if (fill_ == cap_) {
            cap_ = capacity(segs_.size());
            segs_.push_back(std::make_unique<Word32[]>(static_cast<std::size_t>(cap_)));
            fill_ = 0;
        }
        segs_.back()[fill_++] = e;
    }
    // Reads them back in the order they were kept.
    class Reader {
    public:
        explicit Reader(const Answers& a) noexcept : seg_(a.segs_.data()) {}
        Word32 next() noexcept {
            if (at_ == capacity(index_)) {
                ++seg_;
                ++index_;
                at_ = 0;
            }
            return (*seg_)[at_++];
        }

    private:
        const std::unique_ptr<Word32[]>* seg_;
        std::size_t index_ = 0;
        Int at_ = 0;
    };

private:
    std::vector<std::unique_ptr<Word32[]>> segs_;
    Int fill_ = 0, cap_ = 0;
};

// The first walk: asks the handler about every bad byte, in input order, and sums the length
// of the result. A handler known to answer the same for every byte is not asked at all, and
// nothing is kept; any other's answers are kept, in byte order, for the second walk.
struct Measure {
    const DecodeHandler& h;
    const String& desc;
    Constant constant;
    PendingOrder order;
    const Word8* p;
    Int n;
    Int badBytes = 0;
    Int replaced = 0; // bytes of the replacements, when the handler is asked
    Answers answers;

    void valid(Int, Int) noexcept {}
    Int blocks(Int, Int&) noexcept { return 0; }
    void keep(Word32 e) {
        answers.push(e);
        replaced += encodedLength(e);
    }
    void block(Int i, Int, Word64 bad) {
        if (constant.known) {
            badBytes += std::popcount(bad);
            return;
        }
        for (; bad; bad &= bad - 1) {
            ++badBytes;
            keep(encode(h(desc, p[i + std::countr_zero(bad)])));
        }
    }
    void bad(Int i) {
        ++badBytes;
        if (!constant.known) keep(encode(h(desc, p[i])));
    }
    // The bytes of the cut character (at most three), in the order asked for; their answers
    // kept in byte order.
    void cut(Int i) {
        const Int cnt = n - i;
        badBytes += cnt;
        if (constant.known) return;
        Word32 e[3];
        for (Int q = 0; q < cnt; ++q) {
            const Int k = order == PendingOrder::FirstFirst ? q : cnt - 1 - q;
            e[k] = encode(h(desc, p[i + k]));
        }
        for (Int k = 0; k < cnt; ++k) keep(e[k]);
    }
    Int total() const {
        Int rep = replaced;
        if (constant.known && __builtin_mul_overflow(badBytes, encodedLength(encode(constant.value)), &rep)) throwOverflow();
        Int t;
        if (__builtin_add_overflow(n - badBytes, rep, &t)) throwOverflow();
        return t;
    }
};

// The second walk: writes the result from the end of the valid prefix on, into an array of
// exactly the length the first walk found. Vector stores that reach past what they write are
// only used while that much room is left.
struct Place {
    const Word8* p;
    Int n;
    Word8* d;
    Word8* const end;
    const bool constant;
    const Word32 rep;
    const Int repLen;
    Answers::Reader ans;
    const Widen::Kernels& widen;

    Place(const Measure& ms, Word8* from, Word8* end_, const Widen::Kernels& w)
        : p(ms.p), n(ms.n), d(from), end(end_), constant(ms.constant.known),
          rep(constant ? encode(ms.constant.value) : none), repLen(encodedLength(rep)), ans(ms.answers),
          widen(w) {}

    void putNext() noexcept {
        const Word32 e = constant ? rep : ans.next();
        const Int k = encodedLength(e);
        std::memcpy(d, &e, static_cast<std::size_t>(k));
        d += k;
    }
    void valid(Int i, Int k) noexcept {
        std::memcpy(d, p + i, static_cast<std::size_t>(k));
        d += k;
    }
    // A three-byte replacement (U+FFFD above all) takes blocks in runs, while the room lasts.
    Int blocks(Int i, Int& clean) noexcept {
        if (!constant || repLen != 3) return 0;
        Word8 r[4];
        std::memcpy(r, &rep, 4);
        return widen.replaceBlocks3(p + i, n - i, r, d, end - d, clean);
    }
    void block(Int i, Int k, Word64 bad) noexcept {
        if (end - d >= 4 * 64 + 32) {
            if (constant && repLen == 3) {
                Word8 r[4];
                std::memcpy(r, &rep, 4);
                widen.replace3(p + i, k, bad, r, d);
                return;
            }
#ifdef __SSE2__
            if (constant)
                d = copyPairBlock(d, p + i, bad, k, [this] { return std::pair<Word32, Int>(rep, repLen); });
            else
                d = copyPairBlock(d, p + i, bad, k, [this] {
                    const Word32 e = ans.next();
                    return std::pair<Word32, Int>(e, encodedLength(e));
                });
            return;
#endif
        }
        Int from = 0;
        for (; bad; bad &= bad - 1) {
            const Int b = std::countr_zero(bad);
            valid(i + from, b - from);
            putNext();
            from = b + 1;
        }
        valid(i + from, k - from);
    }
    void bad(Int) noexcept { putNext(); }
    void cut(Int i) noexcept {
        for (; i < n; ++i) putNext();
    }
};

} // namespace

Text decodeUtf8With1(const DecodeHandler& h, const String& desc, const ByteString& bs, PendingOrder order) {
    const Int n = static_cast<Int>(bs.size());
    if (n == 0) return empty();
    // The check first, then one copy: input with errors then makes no array but the result's
    // one, of its exact length (a copy made while checking would be as long as the input and
    // thrown away).
    const Int m = validPrefix(bs.data(), n);
    if (m != n) return decodeUtf8With1After(h, desc, bs, m, order);
    Array::MArray arr = Array::new_(n);
    std::memcpy(arr.data(), bs.data(), static_cast<std::size_t>(n));
    return Text(Array::unsafeFreeze(std::move(arr)), 0, n);
}

Text decodeUtf8With1After(const DecodeHandler& h, const String& desc, const ByteString& bs, Int m, PendingOrder order) {
    const Word8* p = bs.data();
    const Int n = static_cast<Int>(bs.size());
    const Widen::Kernels& widen = Widen::chosen();
    // The handler answers every bad byte, and the length is known, before the result's array
    // exists; the array then takes every byte once, at its place.
    Measure ms{h, desc, constantAnswer(h), order, p, n, 0, 0, {}};
    walkInvalid(p, n, m, widen, ms);
    const Int total = ms.total();
    if (total == 0) return empty();
    Array::MArray arr = Array::new_(total);
    Word8* d = arr.data();
    std::memcpy(d, p, static_cast<std::size_t>(m));
    Place pl(ms, d + m, d + total, widen);
    walkInvalid(p, n, m, widen, pl);
    return Text(Array::unsafeFreeze(std::move(arr)), 0, total);
}

Text decodeUtf8With1(const DecodeHandler& h, const String& desc, const Word8* p, Int n, PendingOrder order) {
    if (n <= 0) return empty();
    return decodeUtf8With1(h, desc, qz::Data::ByteString::unsafeFromForeign(p, static_cast<std::size_t>(n)), order);
}

} // namespace qz::Data::Text::Internal::Encoding
