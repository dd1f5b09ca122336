#pragma once
// Strict byte strings as character streams (ASCII, UTF-8, UTF-16 and UTF-32 in both byte
// orders), the error step through which every one of them consults the caller's handler, and
// the collection of a byte stream into a strict byte string.
#include "Data/ByteString.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal/Encoding/Utf16.hpp"
#include "Data/Text/Internal/Encoding/Utf32.hpp"
#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "qz/Types.hpp"

#include <cstring>
#include <memory>

namespace qz::Data::Text::Internal::Encoding::Fusion {
using qz::Char;

using ByteString = qz::Data::ByteString::ByteString;
using ::qz::Data::Text::Encoding::Error::DecodeHandler;
namespace FT = Internal::Fusion::Types;

// "Data.Text.Internal.Encoding.Fusion.<function>: Invalid <encoding> stream", one shared
// constant per decoder.
enum class Decoder { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
const String& description(Decoder d);

// One handler call: Skip to next for Nothing, Yield the handler's character otherwise (a
// surrogate it returns is written as U+FFFD by the text collectors). This form serves the
// module's own decoders, whose descriptions are shared constants.
template <class S>
FT::Step<S, Char> decodeError(Decoder d, const DecodeHandler& h, std::optional<Word8> b, S next) {
    if (std::optional<Char> c = h(description(d), b)) return FT::Yield(*c, std::move(next));
    return FT::Skip(std::move(next));
}
// The same for any decoder, named by its function and encoding: the handler is given
// "Data.Text.Internal.Encoding.Fusion.<function>: Invalid <encoding> stream".
String describeDecoder(const String& function, const String& encoding);
template <class S>
FT::Step<S, Char> decodeError(const String& function, const String& encoding, const DecodeHandler& h,
                              std::optional<Word8> b, S next) {
    if (std::optional<Char> c = h(describeDecoder(function, encoding), b)) return FT::Yield(*c, std::move(next));
    return FT::Skip(std::move(next));
}

namespace detail {

struct AsciiNext {
    ByteString bs;
    FT::Step<Int, Char> operator()(Int i) const noexcept {
        if (i >= static_cast<Int>(bs.size())) return FT::Done;
        return FT::Yield(Char(bs.data()[i]), i + 1);
    }
};

// The UTF-8 step of one position: the character and its length, or 0 when the bytes at p do
// not begin a well-formed sequence that lies inside the n available bytes.
inline Int utf8At(const Word8* p, Int n, Char& c) noexcept {
    namespace U = Utf8;
    Word8 x1 = p[0];
    if (x1 < 0x80) {
        c = x1;
        return 1;
    }
    if (n >= 2 && U::validate2(x1, p[1])) {
        c = U::chr2(x1, p[1]);
        return 2;
    }
    if (n >= 3 && U::validate3(x1, p[1], p[2])) {
        c = U::chr3(x1, p[1], p[2]);
        return 3;
    }
    if (n >= 4 && U::validate4(x1, p[1], p[2], p[3])) {
        c = U::chr4(x1, p[1], p[2], p[3]);
        return 4;
    }
    return 0;
}

struct Utf8Next {
    std::shared_ptr<const DecodeHandler> h;
    ByteString bs;
    FT::Step<Int, Char> operator()(Int i) const {
        Int n = static_cast<Int>(bs.size());
        if (i >= n) return FT::Done;
        Char c = 0;
        if (Int k = utf8At(bs.data() + i, n - i, c)) return FT::Yield(c, i + k);
        return decodeError(Decoder::Utf8, *h, bs.data()[i], i + 1);
    }
};

template <Decoder D>
struct UnitNext {
    std::shared_ptr<const DecodeHandler> h;
    ByteString bs;
    FT::Step<Int, Char> operator()(Int i) const {
        Int n = static_cast<Int>(bs.size());
        if (i >= n) return FT::Done;
        Utf16::UnitStep r;
        if constexpr (D == Decoder::Utf16LE) r = Utf16::step<false>(bs.data() + i, n - i, true);
        else if constexpr (D == Decoder::Utf16BE) r = Utf16::step<true>(bs.data() + i, n - i, true);
        else if constexpr (D == Decoder::Utf32LE) r = Utf32::step<false>(bs.data() + i, n - i, true);
        else r = Utf32::step<true>(bs.data() + i, n - i, true);
        if (r.ok) return FT::Yield(r.c, i + r.consumed);
        return decodeError(D, *h, std::nullopt, i + r.consumed);
    }
};

} // namespace detail

using AsciiStream = FT::Stream<Char, Int, detail::AsciiNext>;
using Utf8Stream = FT::Stream<Char, Int, detail::Utf8Next>;
template <Decoder D>
using UnitStream = FT::Stream<Char, Int, detail::UnitNext<D>>;

// Each byte as the character of that code (U+0000 to U+00FF).
AsciiStream streamASCII(const ByteString& bs);
// Each position that does not begin a well-formed sequence goes to h with Just its first
// byte, and decoding resumes at the next byte.
Utf8Stream streamUtf8(const DecodeHandler& h, const ByteString& bs);
// Each position that does not begin a character (a lone surrogate, a unit cut by the end, a
// value above U+10FFFF) goes to h with Nothing, and decoding resumes at the next byte, so the
// bytes after it are read at the shifted alignment.
UnitStream<Decoder::Utf16LE> streamUtf16LE(const DecodeHandler& h, const ByteString& bs);
UnitStream<Decoder::Utf16BE> streamUtf16BE(const DecodeHandler& h, const ByteString& bs);
UnitStream<Decoder::Utf32LE> streamUtf32LE(const DecodeHandler& h, const ByteString& bs);
UnitStream<Decoder::Utf32BE> streamUtf32BE(const DecodeHandler& h, const ByteString& bs);

// The bytes of a byte stream in one strict byte string: a first buffer of the hint's upper
// bound (4 when unknown), doubled whenever a byte arrives at a full buffer.
template <FT::StreamOf<Word8> Str>
ByteString unstream(Str s) {
    Int cap = std::holds_alternative<Internal::Fusion::Size::Between>(s.size)
                  ? std::get<Internal::Fusion::Size::Between>(s.size).upper
                  : 4;
    if (cap < 0) qz::error("mallocPlainForeignPtrBytes: size must be >= 0");
    auto st = qz::Data::ByteString::Storage::allocate(static_cast<std::size_t>(cap));
    Int k = 0;
    auto state = std::move(s.s0);
    for (;;) {
        auto r = s.next(std::move(state));
        if (r.isDone()) break;
        if (r.isYield()) {
            if (k == cap) {
                // A hint of 0 that still yields grows to a buffer of its own.
                Int ncap;
                if (cap == 0) ncap = 4;
                else if (__builtin_mul_overflow(cap, Int(2), &ncap)) qz::error("mallocPlainForeignPtrBytes: size must be >= 0");
                auto bigger = qz::Data::ByteString::Storage::allocate(static_cast<std::size_t>(ncap));
                if (k) std::memcpy(bigger->bytes(), st->bytes(), static_cast<std::size_t>(k));
                st = std::move(bigger);
                cap = ncap;
            }
            st->bytes()[k++] = r.elem();
        }
        state = std::move(r.state());
    }
    if (k == 0) return ByteString();
    Word8* p = st->bytes();
    return ByteString(std::move(st), p, static_cast<std::size_t>(k));
}

} // namespace qz::Data::Text::Internal::Encoding::Fusion
