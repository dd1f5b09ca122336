#include "Data/Text/Internal/Lazy/Encoding/Fusion.hpp"

#include "Data/Text/Internal/Encoding/Fusion.hpp"
#include "Data/Text/Internal/Encoding/Utf32.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "Data/Text/Internal/Fusion.hpp"

#include <algorithm>

namespace qz::Data::Text::Internal::Lazy::Encoding::Fusion {

namespace {

namespace U16 = Internal::Encoding::Utf16;
namespace U32 = Internal::Encoding::Utf32;
using U16::UnitStep;

// The strict UTF-8 decoder's judgement of a position, made from the bytes available so far:
// a sequence is judged as soon as its available bytes already fail, or once all its bytes are
// there, or at the end of the input.
UnitStep judgeUtf8(const Word8* p, Int avail, bool atEnd) noexcept {
    Word8 x1 = p[0];
    if (x1 < 0x80) return {1, Char(x1), true, false};
    Int need = x1 >= 0xC2 && x1 <= 0xDF ? 2 : x1 >= 0xE0 && x1 <= 0xEF ? 3 : x1 >= 0xF0 && x1 <= 0xF4 ? 4 : 0;
    if (need == 0) return {1, 0, false, false};
    if (avail >= need) {
        Char c = 0;
        if (Int k = Internal::Encoding::Fusion::detail::utf8At(p, avail, c)) return {k, c, true, false};
        return {1, 0, false, false};
    }
    if (avail >= 2) {
        Word8 x2 = p[1];
        Word8 lo = x1 == 0xE0 ? 0xA0 : x1 == 0xF0 ? 0x90 : 0x80;
        Word8 hi = x1 == 0xED ? 0x9F : x1 == 0xF4 ? 0x8F : 0xBF;
        if (x2 < lo || x2 > hi) return {1, 0, false, false};
    }
    if (avail >= 3 && (p[2] < 0x80 || p[2] > 0xBF)) return {1, 0, false, false};
    if (atEnd) return {1, 0, false, false};
    return {0, 0, false, true};
}

UnitStep judge(Decoder d, const Word8* p, Int avail, bool atEnd) noexcept {
    switch (d) {
    case Decoder::Utf8: return judgeUtf8(p, avail, atEnd);
    case Decoder::Utf16LE: return U16::step<false>(p, avail, atEnd);
    case Decoder::Utf16BE: return U16::step<true>(p, avail, atEnd);
    case Decoder::Utf32LE: return U32::step<false>(p, avail, atEnd);
    case Decoder::Utf32BE: return U32::step<true>(p, avail, atEnd);
    }
    return {1, 0, false, false};
}

void push(S& s, Word8 b) noexcept { s.bytes[s.count++] = b; }
void drop(S& s, Int k) noexcept {
    for (Int j = k; j < s.count; ++j) s.bytes[j - k] = s.bytes[j];
    s.count = Word8(s.count - k);
}

template <bool BE>
Int bulk16(const Word8* src, Int n, Int& pos, Word8* out, Int i, Int cap) noexcept {
    Int at = pos;
    // Units that are no surrogate go to the strict decoder's widening loop, given as many as
    // fit at three bytes each with its slack: every character it writes starts below cap - 3,
    // so the chunk ends where single steps would end it.
    if (const Int units = std::min((n - at) >> 1, (cap - i - 16) / 3); units > 0) {
        const auto& k = Internal::Encoding::Widen::chosen();
        Word8* o = out + i;
        at += 2 * (BE ? k.utf16be(src + at, units, o) : k.utf16le(src + at, units, o));
        i = Int(o - out);
    }
    while (i + 3 < cap && at + 1 < n) {
        const Word16 u = U16::unitAt<BE>(src + at);
        if (U16::validate1(u)) {
            i += Internal::Fusion::detail::writeSafeChar(out + i, Char(u));
            at += 2;
            continue;
        }
        if (at + 3 >= n) break;
        const Word16 u2 = U16::unitAt<BE>(src + at + 2);
        if (!U16::validate2(u, u2)) break;
        i += Internal::Fusion::detail::writeSafeChar(out + i, U16::chr2(u, u2));
        at += 4;
    }
    pos = at;
    return i;
}

template <bool BE>
Int bulk32(const Word8* src, Int n, Int& pos, Word8* out, Int i, Int cap) noexcept {
    Int at = pos;
    while (i + 3 < cap && at + 3 < n) {
        const Word32 w = U32::unitAt<BE>(src + at);
        if (!U32::validate(w)) break;
        i += Internal::Fusion::detail::writeSafeChar(out + i, Char(w));
        at += 4;
    }
    pos = at;
    return i;
}

LazyStream make(Decoder d, const DecodeHandler& h, const LazyByteString& bs) {
    return FT::makeStream<Char>(detail::LazyNext{d, std::make_shared<const DecodeHandler>(h)}, T{bs, S0(), 0},
                                Internal::Fusion::Size::Unknown{});
}

} // namespace

const String& description(Decoder d) {
    static const String texts[] = {
        U"Data.Text.Lazy.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream",
        U"Data.Text.Lazy.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream",
        U"Data.Text.Lazy.Encoding.Fusion.streamUtf16BE: Invalid UTF-16BE stream",
        U"Data.Text.Lazy.Encoding.Fusion.streamUtf32LE: Invalid UTF-32LE stream",
        U"Data.Text.Lazy.Encoding.Fusion.streamUtf32BE: Invalid UTF-32BE stream",
    };
    return texts[static_cast<int>(d)];
}

FT::Step<T, Char> detail::LazyNext::operator()(T t) const {
    auto report = [&](const UnitStep& r, Word8 first) -> FT::Step<T, Char> {
        if (r.ok) return FT::Yield(r.c, std::move(t));
        std::optional<Word8> b;
        if (d == Decoder::Utf8) b = first;
        return decodeError(d, *h, b, std::move(t));
    };
    for (;;) {
        if (t.carried.count == 0) {
            if (t.rest.isEmpty()) return FT::Done;
            const auto& c = t.rest.chunk();
            Int len = static_cast<Int>(c.size());
            if (t.position < len) {
                // The fast path: a whole unit inside the current chunk.
                const Word8* p = c.data() + t.position;
                UnitStep r = judge(d, p, len - t.position, false);
                if (!r.needMore) {
                    Word8 first = p[0];
                    t.position += r.consumed;
                    return report(r, first);
                }
                // A unit cut by the seam: its bytes wait for the next chunk.
                while (t.position < len) push(t.carried, c.data()[t.position++]);
            }
            t.rest = t.rest.rest();
            t.position = 0;
            continue;
        }
        UnitStep r = judge(d, t.carried.bytes, t.carried.count, false);
        if (r.needMore) {
            if (!t.rest.isEmpty()) {
                const auto& c = t.rest.chunk();
                if (t.position < static_cast<Int>(c.size())) {
                    push(t.carried, c.data()[t.position++]);
                } else {
                    t.rest = t.rest.rest();
                    t.position = 0;
                }
                continue;
            }
            r = judge(d, t.carried.bytes, t.carried.count, true);
        }
        Word8 first = t.carried.bytes[0];
        drop(t.carried, r.consumed);
        return report(r, first);
    }
}

Int detail::LazyNext::bulk(T& t, Word8* out, Int i, Int cap) const {
    if (t.carried.count != 0 || t.rest.isEmpty()) return i;
    const auto& c = t.rest.chunk();
    const Word8* src = c.data();
    const Int n = static_cast<Int>(c.size());
    switch (d) {
    case Decoder::Utf8: return i;
    case Decoder::Utf16LE: return bulk16<false>(src, n, t.position, out, i, cap);
    case Decoder::Utf16BE: return bulk16<true>(src, n, t.position, out, i, cap);
    case Decoder::Utf32LE: return bulk32<false>(src, n, t.position, out, i, cap);
    case Decoder::Utf32BE: return bulk32<true>(src, n, t.position, out, i, cap);
    }
    return i;
}

LazyStream streamUtf8(const DecodeHandler& h, const LazyByteString& bs) { return make(Decoder::Utf8, h, bs); }
LazyStream streamUtf16LE(const DecodeHandler& h, const LazyByteString& bs) { return make(Decoder::Utf16LE, h, bs); }
LazyStream streamUtf16BE(const DecodeHandler& h, const LazyByteString& bs) { return make(Decoder::Utf16BE, h, bs); }
LazyStream streamUtf32LE(const DecodeHandler& h, const LazyByteString& bs) { return make(Decoder::Utf32LE, h, bs); }
LazyStream streamUtf32BE(const DecodeHandler& h, const LazyByteString& bs) { return make(Decoder::Utf32BE, h, bs); }

} // namespace qz::Data::Text::Internal::Lazy::Encoding::Fusion
