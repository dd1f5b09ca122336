#include "Data/Text/Internal/Encoding.hpp"

#include "Data/Text/Internal/Encoding/Fusion.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "qz_bytes_utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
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

// The output of the one-shot decoder past its first invalid byte, gathered before the result
// is allocated so that the result's array has exactly its length: replacements and short runs
// of input go to a scratch buffer, long valid runs are kept as references into the input and
// copied once, straight into the result.
struct Writer {
    struct Ref {
        Int at;  // the run follows the first `at` scratch bytes
        Int off; // where it lies in the input
        Int len;
    };
    // A valid run at least this long is referred to rather than copied to the scratch buffer.
    static constexpr Int refMin = 256;
    Word8* buf;
    Int cap, o = 0;
    std::vector<Ref> refs;
    Int refTotal = 0;
    explicit Writer(Int c) : buf(static_cast<Word8*>(std::malloc(static_cast<std::size_t>(c)))), cap(c) {
        if (!buf) throw std::bad_alloc();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { std::free(buf); }
    Word8* room(Int k) {
        if (cap - o < k) [[unlikely]]
            grow(k);
        return buf + o;
    }
    void grow(Int k) {
        Int want;
        if (__builtin_add_overflow(o, k, &want)) throw std::bad_alloc();
        Int c = cap > (PTRDIFF_MAX >> 1) ? want : std::max(cap * 2, want);
        void* q = std::realloc(buf, static_cast<std::size_t>(c));
        if (!q) throw std::bad_alloc();
        buf = static_cast<Word8*>(q);
        cap = c;
    }
    void put(const Word8* b, Int k) {
        std::memcpy(room(k), b, static_cast<std::size_t>(k));
        o += k;
    }
    // The valid input bytes p[off .. off + k).
    void putInput(const Word8* p, Int off, Int k) {
        if (k < refMin) return put(p + off, k);
        refs.push_back({o, off, k});
        refTotal += k;
    }
    void putChar(Char c) { o += ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(room(4), c); }

    // The valid prefix p[0 .. m) followed by everything gathered, in one array of exactly
    // that length.
    Text finish(const Word8* p, Int m) const {
        const Int total = m + o + refTotal;
        if (total == 0) return empty();
        Array::MArray arr = Array::new_(total);
        Word8* d = arr.data();
        std::memcpy(d, p, static_cast<std::size_t>(m));
        d += m;
        Int from = 0;
        for (const Ref& r : refs) {
            std::memcpy(d, buf + from, static_cast<std::size_t>(r.at - from));
            d += r.at - from;
            from = r.at;
            std::memcpy(d, p + r.off, static_cast<std::size_t>(r.len));
            d += r.len;
        }
        std::memcpy(d, buf + from, static_cast<std::size_t>(o - from));
        return Text(Array::unsafeFreeze(std::move(arr)), 0, total);
    }
};

#ifdef __SSE2__
// Writes the block's bytes to q with each bad byte replaced by the repLen bytes of rep; q has
// room for four bytes per input byte plus 16, and 16 bytes are readable behind the block.
// Returns the end of what was written.
inline Word8* copyPairBlock(Word8* q, const Word8* s, Word64 bad, Int covered, Word32 rep, Int repLen) noexcept {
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
        _mm_storeu_si32(q, _mm_cvtsi32_si128(static_cast<int>(rep)));
        q += repLen;
    }
    run(from, covered);
    return q;
}
#endif

} // namespace

Text decodeUtf8With1(const DecodeHandler& h, const String& desc, const ByteString& bs, PendingOrder order) {
    const Int n = static_cast<Int>(bs.size());
    Int m;
    Text t = copyIfValidUtf8(bs.data(), n, m);
    if (m != n) t = decodeUtf8With1After(h, desc, bs, m, order);
    return t;
}

Text decodeUtf8With1After(const DecodeHandler& h, const String& desc, const ByteString& bs, Int m, PendingOrder order) {
    const Word8* p = bs.data();
    const Int n = static_cast<Int>(bs.size());
    const Constant constant = constantAnswer(h);
    auto answer = [&](Word8 b) { return constant.known ? constant.value : h(desc, b); };
    Word8 rep[4] = {0, 0, 0, 0};
    const Int repLen = constant.value ? ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(rep, *constant.value) : 0;
    Word32 repWord;
    std::memcpy(&repWord, rep, 4);
    const Widen::Kernels& widen = Widen::chosen();
    // The scratch buffer starts at what the rest needs when its errors are sparse; long valid
    // runs never enter it.
    const Int rest = n - m;
    Writer w(std::min<Int>(rest + (rest >> 2) + 512, Int(1) << 16));
    Int i = m;
    // Past the first error, text whose characters take one or two bytes goes 64 bytes at a
    // time: valid runs are copied with whole-vector stores and each bad byte replaced in place.
    // Anything else is met in a scalar loop; after a run of valid bytes the bulk check takes
    // over again, so sparse errors cost little and dense ones cost no rescans.
    Int clean = 0, blockFrom = 0;
    while (i < n) {
        if (clean >= 64) {
            Int r = validPrefix(p + i, n - i);
            w.putInput(p, i, r);
            i += r;
            clean = 0;
            if (i == n) break;
        }
        if (n - i >= 80 && i >= blockFrom) {
            if (constant.known && repLen == 3) {
                Word8* const q0 = w.room(3 * 64 + 32);
                Word8* q = q0;
                const Int took = widen.replaceBlocks3(p + i, n - i, rep, q, w.cap - w.o, clean);
                w.o += q - q0;
                i += took;
                // Text of longer characters leaves the block test alone for a while.
                if (took == 0) blockFrom = i + 48;
                else continue;
            } else {
                const Widen::PairBlock b = widen.pairBlock(p + i);
                if (b.covered == 0) blockFrom = i + 48;
                if (b.covered > 0) {
                    // At most 64 bytes become at most 256, plus the slack of a whole-vector store.
                    Word8* const q0 = w.room(256 + 16);
                    Word8* q = q0;
#ifdef __SSE2__
                    if (constant.known) {
                        q = copyPairBlock(q0, p + i, b.bad, b.covered, repWord, repLen);
                    } else
#endif
                    {
                        Int from = 0;
                        for (Word64 bad = b.bad; bad; bad &= bad - 1) {
                            const Int k = std::countr_zero(bad);
                            std::memcpy(q, p + i + from, static_cast<std::size_t>(k - from));
                            q += k - from;
                            from = k + 1;
                            if (std::optional<Char> r = answer(p[i + k]))
                                q += ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(q, *r);
                        }
                        std::memcpy(q, p + i + from, static_cast<std::size_t>(b.covered - from));
                        q += b.covered - from;
                    }
                    w.o += q - q0;
                    clean = b.bad ? b.covered - 1 - (63 - std::countl_zero(b.bad)) : clean + b.covered;
                    i += b.covered;
                    continue;
                }
            }
        }
        w.room(16);
        Word8* q = w.buf;
        Int o = w.o;
        // Up to 12 input bytes per round (at most 12 output bytes), then the room check again.
        Int stop = std::min(n, i + 12);
        while (i < stop) {
            Word8 b = p[i];
            if (b < 0x80) {
                q[o++] = b;
                ++i;
                ++clean;
                continue;
            }
            if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
                q[o] = b;
                q[o + 1] = p[i + 1];
                o += 2;
                i += 2;
                clean += 2;
                continue;
            }
            Char c;
            Int k = ::qz::Data::Text::Internal::Encoding::Fusion::detail::utf8At(p + i, n - i, c);
            if (k == 0) break;
            for (Int j = 0; j < k; ++j) q[o + j] = p[i + j];
            o += k;
            i += k;
            clean += k;
        }
        w.o = o;
        if (i >= stop) continue;
        clean = 0;
        // Rejected here, or a character cut off by the end of the input?
        DecoderState t = utf8AcceptState;
        Int j = i;
        do t = updateDecoderState(p[j++], t);
        while (j < n && t != utf8RejectState && t != utf8AcceptState);
        if (t == utf8AcceptState) { // a whole character after all; the two checks agree, so only a guard
            w.put(p + i, j - i);
            i = j;
            continue;
        }
        if (t == utf8RejectState) {
            if (std::optional<Char> r = answer(p[i])) w.putChar(*r);
            ++i;
            continue;
        }
        // The bytes of the cut character, in the order asked for; replacements in byte order.
        std::optional<Char> r[3];
        Int cnt = n - i;
        if (order == PendingOrder::FirstFirst)
            for (Int q2 = 0; q2 < cnt; ++q2) r[q2] = answer(p[i + q2]);
        else
            for (Int q2 = cnt - 1; q2 >= 0; --q2) r[q2] = answer(p[i + q2]);
        for (Int q2 = 0; q2 < cnt; ++q2)
            if (r[q2]) w.putChar(*r[q2]);
        break;
    }
    return w.finish(p, m);
}

Text decodeUtf8With1(const DecodeHandler& h, const String& desc, const Word8* p, Int n, PendingOrder order) {
    if (n <= 0) return empty();
    return decodeUtf8With1(h, desc, qz::Data::ByteString::unsafeFromForeign(p, static_cast<std::size_t>(n)), order);
}

} // namespace qz::Data::Text::Internal::Encoding
