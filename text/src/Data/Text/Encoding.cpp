#include "Data/Text/Encoding.hpp"

#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/Encoding/Fusion.hpp"
#include "Data/Text/Internal/Encoding/Utf16.hpp"
#include "Data/Text/Internal/Encoding/Utf32.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Show.hpp"
#include "qz_bytes_utf8.h"
#include "qz_text_cbits.h"

#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>
#include <source_location>
#include <string>

namespace qz::Data::Text::Encoding {

namespace E = Internal::Encoding;
namespace A = ::qz::Data::Text::Array;
using Internal::Fusion::detail::writeSafeChar;

const String& invalidUtf8Msg() {
    static const String m = U"Data.Text.Encoding: Invalid UTF-8 stream";
    return m;
}

// ---- UTF-8 ---------------------------------------------------------------------------------

Text decodeUtf8With(const DecodeHandler& h, const ByteString& bs) {
    return E::decodeUtf8With1(h, invalidUtf8Msg(), bs, E::PendingOrder::LastFirst);
}

Text detail::decodeInvalidUtf8(bool strict, const ByteString& bs, Int m) {
    return E::decodeUtf8With1After(strict ? DecodeHandler(Error::strictDecode) : DecodeHandler(Error::lenientDecode),
                                   invalidUtf8Msg(), bs, m, E::PendingOrder::LastFirst);
}

Either<UnicodeException, Text> decodeUtf8_(const ByteString& bs) {
    try {
        return Right(decodeUtf8(bs));
    } catch (const UnicodeException& e) {
        return Left(e);
    }
}

Decoding Decoding::step(std::shared_ptr<const DecodeHandler> h, const E::Utf8State& s, const ByteString& chunk) {
    auto [b, undecoded, s2] = E::decodeUtf8With2(*h, invalidUtf8Msg(), s, chunk);
    Decoding d;
    d.text = E::strictBuilderToText(b);
    d.undecoded = std::move(undecoded);
    d.handler_ = std::move(h);
    d.state_ = s2;
    return d;
}

Decoding Decoding::operator()(const ByteString& chunk) const {
    if (k_) return k_(chunk);
    if (!handler_) return streamDecodeUtf8(chunk);
    return step(handler_, state_, chunk);
}

Decoding::Continuation Decoding::continuation() const {
    return [self = *this](const ByteString& chunk) { return self(chunk); };
}

Text Decoding::finish() const {
    if (!handler_) return Text(); // nothing of the decoder's own is open
    return E::strictBuilderToText(E::flushPending(*handler_, invalidUtf8Msg(), state_));
}

Decoding streamDecodeUtf8With(const DecodeHandler& h, const ByteString& chunk) {
    return Decoding::step(std::make_shared<const DecodeHandler>(h), E::startUtf8State, chunk);
}

Decoding streamDecodeUtf8(const ByteString& chunk) { return streamDecodeUtf8With(Error::strictDecode, chunk); }

void showsPrec(Int d, const Decoding& x, String& out) {
    if (d > 10) out += U'(';
    out += U"Some ";
    ::qz::Data::Text::Show::showsPrec(0, x.text, out);
    out += U" \"";
    String bytes;
    for (Word8 b : x.undecoded) bytes.push_back(Char(b));
    showLitString(bytes, out);
    out += U"\" _";
    if (d > 10) out += U')';
}

// ---- ASCII and Latin-1 ---------------------------------------------------------------------

namespace {

Int asciiRun(const Word8* p, Int n) noexcept { return static_cast<Int>(_qz_text_is_ascii(p, p + n)); }

// ASCII bytes are well-formed UTF-8 as they stand.
Text copyText(const Word8* p, Int n) {
    return Show::detail::fromValidUtf8(reinterpret_cast<const char8_t*>(p), static_cast<std::size_t>(n));
}

} // namespace

std::pair<Text, ByteString> decodeASCIIPrefix(const ByteString& bs) {
    Int len = length(bs);
    if (len == 0) return {Internal::empty(), ByteString()};
    Int n = asciiRun(bs.data(), len);
    ByteString rest = n == 0 ? bs : n == len ? ByteString() : bs.unsafeSlice(static_cast<std::size_t>(n), static_cast<std::size_t>(len - n));
    return {copyText(bs.data(), n), std::move(rest)};
}

std::optional<Text> decodeASCII_(const ByteString& bs) {
    Int len = length(bs);
    if (asciiRun(bs.data(), len) < len) return std::nullopt;
    return copyText(bs.data(), len);
}

Text decodeASCII(const ByteString& bs) {
    Int len = length(bs);
    Int n = asciiRun(bs.data(), len);
    if (n < len) detail::nonAsciiError(bs.data()[n], n);
    return copyText(bs.data(), len);
}

void detail::nonAsciiError(Word8 b, Int64 pos) {
    qz::error("decodeASCII: detected non-ASCII codepoint " + std::to_string(b) + " at position " + std::to_string(pos),
              CallStack().push("error", SrcLoc{"text", "Data.Text.Encoding", "Data/Text/Encoding"}));
}

Text decodeLatin1(const ByteString& bs) {
    const Word8* p = bs.data();
    Int len = length(bs);
    if (len == 0) return Internal::empty();
    // Exactly one more byte per high byte.
    Int high = 0, j = 0;
    for (; j + 8 <= len; j += 8) {
        Word64 w;
        std::memcpy(&w, p + j, 8);
        high += std::popcount(w & 0x8080808080808080ULL);
    }
    for (; j < len; ++j) high += p[j] >> 7;
    const Int cap = len + high + 32;
    A::MArray m = A::new_(cap);
    Word8* q = m.data();
    const Internal::Encoding::Widen::Kernels& k = Internal::Encoding::Widen::chosen();
    Int i = 0, o = 0;
    while (i < len) {
        // Long ASCII runs (32 bytes and more) go to the vector scanner and one copy each; text
        // where high bytes are frequent goes to the widening loop 64 bytes at a time. The
        // exact size leaves room for two bytes per byte of what remains, plus the slack.
        Word64 w[4] = {~Word64(0), 0, 0, 0};
        if (len - i >= 32) std::memcpy(w, p + i, 32);
        if (!((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL)) {
            Int r = asciiRun(p + i, len - i);
            std::memcpy(q + o, p + i, static_cast<std::size_t>(r));
            i += r;
            o += r;
            continue;
        }
        Word8* d = q + o;
        i += k.latin1(p + i, std::min({len - i, Int(64), (cap - o - 16) / 2}), d);
        o = d - q;
    }
    A::shrinkM(m, o);
    return Text(A::unsafeFreeze(std::move(m)), 0, o);
}

// ---- UTF-8 encoding --------------------------------------------------------------------------

ByteString encodeUtf8(const Text& t) {
    if (t.length == 0) return ByteString();
    return qz::Data::ByteString::unsafeCreate(static_cast<std::size_t>(t.length), [&t](Word8* p) {
        std::memcpy(p, t.bytes(), static_cast<std::size_t>(t.length));
    });
}

BI::BuildSignal textCopyStep(const Text& t, const BI::BuildStep& k, BI::BufferRange r) {
    Int room = r.ope - r.op;
    if (room < t.length) {
        if (room > 0) std::memcpy(r.op, t.bytes(), static_cast<std::size_t>(room));
        Text rest(t.array, t.offset + room, t.length - room);
        return BI::bufferFull(1, r.ope, [rest, k](BI::BufferRange r2) { return textCopyStep(rest, k, r2); });
    }
    if (t.length > 0) std::memcpy(r.op, t.bytes(), static_cast<std::size_t>(t.length));
    return k(BI::BufferRange{r.op + t.length, r.ope});
}

BI::Builder encodeUtf8Builder(const Text& t) {
    return BI::Builder::builder([t](const BI::BuildStep& k, BI::BufferRange r) {
        if (r.op + t.length <= r.ope) {
            if (t.length > 0) std::memcpy(r.op, t.bytes(), static_cast<std::size_t>(t.length));
            return k(BI::BufferRange{r.op + t.length, r.ope});
        }
        return textCopyStep(t, k, r);
    });
}

using EscapePrim = qz::Data::ByteString::Builder::Prim::BoundedPrim<Word8>;

// Runs of at most (free space / bound) input bytes, so that no byte needs its own space check;
// only the writer's answer is checked, so that a writer breaking its bound stops at once.
Int detail::escapeRun(const EscapePrim& be, const Word8* src, Int i, Int iend, Int bound, Word8*& op, Word8* ope) {
    Word8* q = op;
    for (;;) {
        if (i >= iend) break;
        Int n = (ope - q) / bound;
        if (n <= 0) break;
        Int stop = i + std::min(iend - i, n);
        for (; i < stop; ++i) {
            Word8 b = src[i];
            if (b < 0x80) {
                Word8* w = be.run(b, q);
                if (w < q || w - q > be.sizeBound) [[unlikely]] {
                    static const CallStack site = [] {
                        const std::source_location w = std::source_location::current();
                        const int line = static_cast<int>(w.line()), col = static_cast<int>(w.column());
                        return CallStack().push("error", SrcLoc{"text", "Data.Text.Encoding", "src/Data/Text/Encoding.cpp",
                                                                line, col, line, col});
                    }();
                    qz::error("encodeUtf8BuilderEscaped: the writer went past its size bound", site);
                }
                q = w;
            } else {
                *q++ = b;
            }
        }
    }
    op = q;
    return i;
}

namespace {

BI::BuildSignal escapedLoop(const std::shared_ptr<const EscapePrim>& be, const Text& t, Int i, Int bound,
                            const BI::BuildStep& k, BI::BufferRange r) {
    Word8* op = r.op;
    i = detail::escapeRun(*be, t.array.data(), i, t.offset + t.length, bound, op, r.ope);
    if (i < t.offset + t.length)
        return BI::bufferFull(bound, op, [be, t, i, bound, k](BI::BufferRange r2) {
            return escapedLoop(be, t, i, bound, k, r2);
        });
    return k(BI::BufferRange{op, r.ope});
}

} // namespace

BI::Builder encodeUtf8BuilderEscaped(const EscapePrim& be, const Text& t) {
    auto shared = std::make_shared<const EscapePrim>(be);
    return BI::Builder::builder([shared, t](const BI::BuildStep& k, BI::BufferRange r) {
        if (t.length == 0) return k(r);
        Int bound = std::max<Int>(4, shared->sizeBound);
        return escapedLoop(shared, t, t.offset, bound, k, r);
    });
}

// ---- UTF-16 and UTF-32 -------------------------------------------------------------------

namespace {

using Internal::Encoding::Fusion::Decoder;

// The UTF-8 length of k valid UTF-16 units at p (a surrogate counts two bytes, so a pair
// counts four).
template <bool BE>
Int utf16Length(const Word8* p, Int k) noexcept {
    Int total = 3 * k, j = 0;
#ifdef __SSE2__
    // Eight units per round; each lane adds -1 per byte less than three, in 16-bit counters
    // widened every 4096 rounds before they could overflow.
    const __m128i m80 = _mm_set1_epi16(static_cast<short>(0xFF80)), m800 = _mm_set1_epi16(static_cast<short>(0xF800)),
                  sur = _mm_set1_epi16(static_cast<short>(0xD800)), zero = _mm_setzero_si128(),
                  ones = _mm_set1_epi16(1);
    while (j + 8 <= k) {
        __m128i acc = zero;
        Int stop = std::min(k, j + 8 * 4096);
        for (; j + 8 <= stop; j += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * j));
            if constexpr (BE) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            __m128i hi = _mm_and_si128(v, m800);
            acc = _mm_add_epi16(acc, _mm_cmpeq_epi16(_mm_and_si128(v, m80), zero));
            acc = _mm_add_epi16(acc, _mm_cmpeq_epi16(hi, zero));
            acc = _mm_add_epi16(acc, _mm_cmpeq_epi16(hi, sur));
        }
        __m128i s32 = _mm_madd_epi16(acc, ones);
        alignas(16) Int32 lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), s32);
        total += Int(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    }
#endif
    for (; j < k; ++j) {
        Word32 u = Internal::Encoding::Utf16::unitAt<BE>(p + 2 * j);
        total -= (u < 0x80) + (u < 0x800) + ((u & 0xF800) == 0xD800);
    }
    return total;
}

// One pass: units straight into an array sized for the valid output (grown only for
// replacements longer than what they stand for), then shrunk to what was written.
template <Decoder D>
Text decodeUnits(const DecodeHandler& h, const ByteString& bs) {
    constexpr bool wide = D == Decoder::Utf32LE || D == Decoder::Utf32BE;
    constexpr bool be = D == Decoder::Utf16BE || D == Decoder::Utf32BE;
    const Word8* p = bs.data();
    Int n = length(bs);
    if (n == 0) return Internal::empty();
    // UTF-32: four bytes per unit, the most a valid unit needs. UTF-16: up to 16 KiB of
    // input, the most valid units can give (three bytes per unit; a pair gives four for two
    // units), so that no counting pass comes first; above that the exact length when every
    // unit is valid, so that large results are neither over-allocated nor trimmed. The slack
    // leaves room for vector and word stores. An error gives up one byte only, so its
    // replacement, and the units read after it at the shifted alignment, can make the array
    // grow; every write checks the room it needs.
    Int cap = (wide ? n : n <= 16384 ? 3 * (n >> 1) : utf16Length<be>(p, n >> 1)) + 32;
    A::MArray m = A::new_(cap);
    Word8* q = m.data();
    Int i = 0, d = 0;
    const Internal::Encoding::Widen::Kernels& k = Internal::Encoding::Widen::chosen();
    while (i < n) {
        if constexpr (!wide) {
            // Units that are no surrogate, the common case, go to the widening loop, given as
            // many as fit at three bytes each with its slack.
            const Int fit = (cap - d - 16) / 3;
            const Int units = std::min((n - i) >> 1, fit);
            if (units > 0) {
                Word8* o = q + d;
                const Int taken = be ? k.utf16be(p + i, units, o) : k.utf16le(p + i, units, o);
                i += 2 * taken;
                d = o - q;
                // All taken: more may fit now. Otherwise a surrogate is next.
                if (taken == units) continue;
            }
        }
        Internal::Encoding::Utf16::UnitStep r;
        if constexpr (wide) r = Internal::Encoding::Utf32::step<be>(p + i, n - i, true);
        else r = Internal::Encoding::Utf16::step<be>(p + i, n - i, true);
        i += r.consumed;
        Char c;
        if (r.ok) {
            c = r.c;
        } else {
            std::optional<Char> x = h(Internal::Encoding::Fusion::description(D), std::nullopt);
            if (!x) continue;
            c = *x;
        }
        // Only input that has gone through an error can outgrow the first array.
        if (cap - d < 4) {
            cap = cap * 2 + 8;
            m = A::resizeM(std::move(m), cap);
            q = m.data();
        }
        d += writeSafeChar(q + d, c);
    }
    if (d == 0) return Internal::empty();
    A::shrinkM(m, d);
    return Text(A::unsafeFreeze(std::move(m)), 0, d);
}

// The characters of t as code points, one call of put per character.
template <class Put>
void eachChar(const Text& t, Put&& put) {
    const Word8* p = t.bytes();
    Int n = t.length, i = 0;
    while (i < n) {
        Word8 b = p[i];
        if (b < 0x80) {
            put(Char(b));
            i += 1;
        } else if (b < 0xE0) {
            put(Char(((b & 0x1F) << 6) | (p[i + 1] & 0x3F)));
            i += 2;
        } else if (b < 0xF0) {
            put(Char(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
            i += 3;
        } else {
            put(Char(((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F)));
            i += 4;
        }
    }
}

template <bool BE>
ByteString encode16(const Text& t) {
    if (t.length == 0) return ByteString();
    // Never more than two bytes per byte of UTF-8, plus the slack of the widening loop's
    // vector stores.
    const Internal::Encoding::Widen::Kernels& k = Internal::Encoding::Widen::chosen();
    return qz::Data::ByteString::createUptoN(static_cast<std::size_t>(Internal::mul(t.length, 2)) + 16, [&t, &k](Word8* out) {
        const Word8* p = t.bytes();
        const Int n = t.length;
        Int i = 0;
        Word8* q = out;
        while (i < n) {
            i += BE ? k.toUtf16be(p + i, n - i, q) : k.toUtf16le(p + i, n - i, q);
            if (i >= n) break;
            // A character outside the basic plane: its surrogate pair.
            const Word32 c = ((p[i] & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
            const Word32 v = c - 0x10000;
            for (Word32 u : {0xD800 + (v >> 10), 0xDC00 + (c & 0x3FF)}) {
                const Word16 x = BE ? Word16((u >> 8) | (u << 8)) : Word16(u);
                std::memcpy(q, &x, 2);
                q += 2;
            }
            i += 4;
        }
        return q - out;
    });
}

template <bool BE>
ByteString encode32(const Text& t) {
    if (t.length == 0) return ByteString();
    // Exactly four bytes per character: count the characters (bytes that are no continuation).
    const Word8* p = t.bytes();
    Int chars = 0;
    for (Int i = 0; i < t.length; ++i) chars += (p[i] & 0xC0) != 0x80;
    return qz::Data::ByteString::unsafeCreate(static_cast<std::size_t>(Internal::mul(chars, 4)), [&t](Word8* q) {
        eachChar(t, [&q](Char c) {
            Word32 v = c;
            if constexpr (BE) {
                q[0] = Word8(v >> 24);
                q[1] = Word8(v >> 16);
                q[2] = Word8(v >> 8);
                q[3] = Word8(v);
            } else {
                q[0] = Word8(v);
                q[1] = Word8(v >> 8);
                q[2] = Word8(v >> 16);
                q[3] = Word8(v >> 24);
            }
            q += 4;
        });
    });
}

} // namespace

Text decodeUtf16LEWith(const DecodeHandler& h, const ByteString& bs) { return decodeUnits<Decoder::Utf16LE>(h, bs); }
Text decodeUtf16BEWith(const DecodeHandler& h, const ByteString& bs) { return decodeUnits<Decoder::Utf16BE>(h, bs); }
Text decodeUtf32LEWith(const DecodeHandler& h, const ByteString& bs) { return decodeUnits<Decoder::Utf32LE>(h, bs); }
Text decodeUtf32BEWith(const DecodeHandler& h, const ByteString& bs) { return decodeUnits<Decoder::Utf32BE>(h, bs); }
Text decodeUtf16LE(const ByteString& bs) { return decodeUtf16LEWith(Error::strictDecode, bs); }
Text decodeUtf16BE(const ByteString& bs) { return decodeUtf16BEWith(Error::strictDecode, bs); }
Text decodeUtf32LE(const ByteString& bs) { return decodeUtf32LEWith(Error::strictDecode, bs); }
Text decodeUtf32BE(const ByteString& bs) { return decodeUtf32BEWith(Error::strictDecode, bs); }

ByteString encodeUtf16LE(const Text& t) { return encode16<false>(t); }
ByteString encodeUtf16BE(const Text& t) { return encode16<true>(t); }
ByteString encodeUtf32LE(const Text& t) { return encode32<false>(t); }
ByteString encodeUtf32BE(const Text& t) { return encode32<true>(t); }

} // namespace qz::Data::Text::Encoding
