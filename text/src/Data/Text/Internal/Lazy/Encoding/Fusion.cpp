#include "Data/Text/Internal/Lazy/Encoding/Fusion.hpp"

#include "Data/Text/Internal/Encoding/Utf32.hpp"
#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "Data/Text/Internal/Fusion.hpp"

#include <algorithm>

namespace qz::Data::Text::Internal::Lazy::Encoding::Fusion {

namespace {

namespace U8 = Internal::Encoding::Utf8;
namespace U16 = Internal::Encoding::Utf16;
namespace U32 = Internal::Encoding::Utf32;
using detail::Decoder;
using Strict = qz::Data::ByteString::ByteString;
using Step = FT::Step<T, Char>;

const String& functionName(Decoder d) {
    static const String names[] = {U"streamUtf8", U"streamUtf16LE", U"streamUtf16BE", U"streamUtf32LE",
                                   U"streamUtf32BE"};
    return names[static_cast<int>(d)];
}
const String& encodingName(Decoder d) {
    static const String names[] = {U"UTF-8", U"UTF-16LE", U"UTF-16BE", U"UTF-32LE", U"UTF-32BE"};
    return names[static_cast<int>(d)];
}

String describe(const String& function, const String& encoding) {
    String s = U"Data.Text.Lazy.Encoding.Fusion.";
    s += function;
    s += U": Invalid ";
    s += encoding;
    s += U" stream";
    return s;
}

// The description last handed to a handler on this thread, with the names it was made of: a
// decoder reports every error under the same two names, so only its first report builds the
// text. While a handler runs it holds that text, so a report made from inside a handler (one
// that decodes in turn) gets a text of its own.
struct LastDescription {
    String function, encoding, text;
    bool inUse = false;
};
thread_local LastDescription last;

Step report(Decoder d, const DecodeHandler& h, std::optional<Word8> b, T next) {
    return decodeError(functionName(d), encodingName(d), h, b, std::move(next));
}

// Takes the next input byte into the carried bytes, passing over used-up chunks (the next
// chunk is demanded only then). Gives the step instead when the input has ended, and when
// four bytes are carried already: `full` makes that step from the state and the byte.
template <class Full>
std::optional<Step> takeByte(Decoder d, const DecodeHandler& h, T& t, Full&& full) {
    for (;;) {
        if (t.rest.isEmpty()) {
            if (std::holds_alternative<S0>(t.carried)) return Step(FT::Done);
            // Whatever is carried goes in one report, and the next step is Done.
            t.carried = S0{};
            return report(d, h, std::nullopt, std::move(t));
        }
        const Strict& c = t.rest.chunk();
        if (t.position >= static_cast<Int>(c.size())) {
            LazyByteString more = t.rest.rest();
            t.rest = std::move(more);
            t.position = 0;
            continue;
        }
        const Word8 x = c.data()[t.position];
        switch (t.carried.index()) {
        case 0: t.carried = S1{x}; break;
        case 1: {
            const S1 s = std::get<S1>(t.carried);
            t.carried = S2{s.a, x};
            break;
        }
        case 2: {
            const S2 s = std::get<S2>(t.carried);
            t.carried = S3{s.a, s.b, x};
            break;
        }
        case 3: {
            const S3 s = std::get<S3>(t.carried);
            t.carried = S4{s.a, s.b, s.c, x};
            break;
        }
        default: return full(t, x);
        }
        ++t.position;
        return std::nullopt;
    }
}

// Four rejected bytes a b c d and one more byte x: a is reported, and the window moves on to
// b c d x.
Step slide(Decoder d, const DecodeHandler& h, T& t, Word8 x) {
    const S4 s = std::get<S4>(t.carried);
    t.carried = S4{s.b, s.c, s.d, x};
    ++t.position;
    return report(d, h, s.a, std::move(t));
}

template <bool BE>
Step stepUtf16(Decoder d, const DecodeHandler& h, T t) {
    for (;;) {
        switch (t.carried.index()) {
        case 0:
            // Whole units inside the current chunk, straight from its bytes.
            if (!t.rest.isEmpty()) {
                const Strict& c = t.rest.chunk();
                const Int len = static_cast<Int>(c.size()), i = t.position;
                if (i + 1 < len) {
                    const Word16 u = U16::unitAt<BE>(c.data() + i);
                    if (U16::validate1(u)) {
                        t.position = i + 2;
                        return FT::Yield(Char(u), std::move(t));
                    }
                    if (i + 3 < len) {
                        const Word16 u2 = U16::unitAt<BE>(c.data() + i + 2);
                        if (U16::validate2(u, u2)) {
                            t.position = i + 4;
                            return FT::Yield(U16::chr2(u, u2), std::move(t));
                        }
                    }
                }
            }
            break;
        case 2: {
            const S2 s = std::get<S2>(t.carried);
            const Word8 p[2] = {s.a, s.b};
            if (const Word16 u = U16::unitAt<BE>(p); U16::validate1(u)) {
                t.carried = S0{};
                return FT::Yield(Char(u), std::move(t));
            }
            break;
        }
        case 4: {
            // Only as a pair: a valid first unit in a rejected window stays in it.
            const S4 s = std::get<S4>(t.carried);
            const Word8 p[4] = {s.a, s.b, s.c, s.d};
            const Word16 u = U16::unitAt<BE>(p), u2 = U16::unitAt<BE>(p + 2);
            if (U16::validate2(u, u2)) {
                t.carried = S0{};
                return FT::Yield(U16::chr2(u, u2), std::move(t));
            }
            break;
        }
        default: break;
        }
        if (auto r = takeByte(d, h, t, [&](T& st, Word8 x) { return slide(d, h, st, x); })) return std::move(*r);
    }
}

template <bool BE>
Step stepUtf32(Decoder d, const DecodeHandler& h, T t) {
    for (;;) {
        if (t.carried.index() == 0) {
            if (!t.rest.isEmpty()) {
                const Strict& c = t.rest.chunk();
                const Int i = t.position;
                if (i + 3 < static_cast<Int>(c.size())) {
                    if (const Word32 w = U32::unitAt<BE>(c.data() + i); U32::validate(w)) {
                        t.position = i + 4;
                        return FT::Yield(Char(w), std::move(t));
                    }
                }
            }
        } else if (const S4* s = std::get_if<S4>(&t.carried)) {
            const Word8 p[4] = {s->a, s->b, s->c, s->d};
            if (const Word32 w = U32::unitAt<BE>(p); U32::validate(w)) {
                t.carried = S0{};
                return FT::Yield(Char(w), std::move(t));
            }
        }
        if (auto r = takeByte(d, h, t, [&](T& st, Word8 x) { return slide(d, h, st, x); })) return std::move(*r);
    }
}

Step stepUtf8(const DecodeHandler& h, T t) {
    constexpr Decoder d = Decoder::Utf8;
    for (;;) {
        switch (t.carried.index()) {
        case 0:
            if (!t.rest.isEmpty()) {
                const Strict& c = t.rest.chunk();
                const Int len = static_cast<Int>(c.size()), i = t.position;
                const Word8* p = c.data() + i;
                // Each byte is read only once its index is known to lie in the chunk.
                if (i < len && U8::validate1(p[0])) {
                    t.position = i + 1;
                    return FT::Yield(Char(p[0]), std::move(t));
                }
                if (i + 1 < len && U8::validate2(p[0], p[1])) {
                    t.position = i + 2;
                    return FT::Yield(U8::chr2(p[0], p[1]), std::move(t));
                }
                if (i + 2 < len && U8::validate3(p[0], p[1], p[2])) {
                    t.position = i + 3;
                    return FT::Yield(U8::chr3(p[0], p[1], p[2]), std::move(t));
                }
                if (i + 3 < len && U8::validate4(p[0], p[1], p[2], p[3])) {
                    t.position = i + 4;
                    return FT::Yield(U8::chr4(p[0], p[1], p[2], p[3]), std::move(t));
                }
            }
            break;
        case 1:
            if (const S1 s = std::get<S1>(t.carried); U8::validate1(s.a)) {
                t.carried = S0{};
                return FT::Yield(Char(s.a), std::move(t));
            }
            break;
        case 2:
            if (const S2 s = std::get<S2>(t.carried); U8::validate2(s.a, s.b)) {
                t.carried = S0{};
                return FT::Yield(U8::chr2(s.a, s.b), std::move(t));
            }
            break;
        case 3:
            if (const S3 s = std::get<S3>(t.carried); U8::validate3(s.a, s.b, s.c)) {
                t.carried = S0{};
                return FT::Yield(U8::chr3(s.a, s.b, s.c), std::move(t));
            }
            break;
        case 4:
            if (const S4 s = std::get<S4>(t.carried); U8::validate4(s.a, s.b, s.c, s.d)) {
                t.carried = S0{};
                return FT::Yield(U8::chr4(s.a, s.b, s.c, s.d), std::move(t));
            }
            break;
        default: break;
        }
        auto restart = [&](T& st, Word8) {
            // The first carried byte is reported and the other three are decoded again with
            // nothing carried, followed by the input from the byte not yet taken: they become
            // a small chunk of their own in front of the rest of the current one.
            const S4 s = std::get<S4>(st.carried);
            const Strict& c = st.rest.chunk();
            const auto at = static_cast<std::size_t>(st.position);
            LazyByteString again = LazyByteString::Chunk(
                Strict{s.b, s.c, s.d}, LazyByteString::Chunk(c.unsafeSlice(at, c.size() - at), st.rest.rest()));
            return report(d, h, s.a, T(std::move(again), S0{}, 0));
        };
        if (auto r = takeByte(d, h, t, restart)) return std::move(*r);
    }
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
    return FT::makeStream<Char>(detail::LazyNext{d, std::make_shared<const DecodeHandler>(h)}, T(bs, S0{}, 0),
                                Internal::Fusion::Size::Unknown{});
}

} // namespace

std::optional<Char> detail::askHandler(const String& function, const String& encoding, const DecodeHandler& h,
                                       std::optional<Word8> b) {
    LastDescription& l = last;
    if (l.inUse) return h(describe(function, encoding), b);
    if (l.text.empty() || l.function != function || l.encoding != encoding) {
        l.text = describe(function, encoding);
        l.function = function;
        l.encoding = encoding;
    }
    struct Held {
        bool& inUse;
        explicit Held(bool& f) : inUse(f) { inUse = true; }
        ~Held() { inUse = false; }
    } held(l.inUse);
    return h(l.text, b);
}

FT::Step<T, Char> detail::LazyNext::operator()(T t) const {
    switch (d) {
    case Decoder::Utf8: return stepUtf8(*h, std::move(t));
    case Decoder::Utf16LE: return stepUtf16<false>(d, *h, std::move(t));
    case Decoder::Utf16BE: return stepUtf16<true>(d, *h, std::move(t));
    case Decoder::Utf32LE: return stepUtf32<false>(d, *h, std::move(t));
    case Decoder::Utf32BE: return stepUtf32<true>(d, *h, std::move(t));
    }
    return FT::Done;
}

Int detail::LazyNext::bulk(T& t, Word8* out, Int i, Int cap) const {
    if (!std::holds_alternative<S0>(t.carried) || t.rest.isEmpty()) return i;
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
