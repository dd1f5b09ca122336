#pragma once
// Lazy (chunked) byte strings as character streams in UTF-8, UTF-16 and UTF-32, and byte
// streams collected into lazy byte strings. A decoder looks at one chunk at a time; the bytes
// of a character that a chunk seam cuts wait in the state until it can be judged. Seams are
// invisible: every decoder yields exactly the characters, and makes exactly the handler calls,
// of the strict decoder of the same name on the concatenated input (only the description
// names this module).
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal/Encoding/Utf16.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "qz/Types.hpp"

#include <memory>
#include <optional>

namespace qz::Data::Text::Internal::Lazy::Encoding::Fusion {
using qz::Char;

using LazyByteString = qz::Data::ByteString::Lazy::ByteString;
using ::qz::Data::Text::Encoding::Error::DecodeHandler;
namespace FT = Internal::Fusion::Types;

// Bytes read but not decoded yet, earliest first (S0 to S4 by their count).
struct S {
    Word8 count = 0;
    Word8 bytes[4] = {};
    friend constexpr bool operator==(const S&, const S&) = default;
};
constexpr S S0() noexcept { return {}; }
constexpr S S1(Word8 a) noexcept { return {1, {a, 0, 0, 0}}; }
constexpr S S2(Word8 a, Word8 b) noexcept { return {2, {a, b, 0, 0}}; }
constexpr S S3(Word8 a, Word8 b, Word8 c) noexcept { return {3, {a, b, c, 0}}; }
constexpr S S4(Word8 a, Word8 b, Word8 c, Word8 d) noexcept { return {4, {a, b, c, d}}; }

// The decoder state: the input not yet finished (its first chunk is the current one), the
// carried bytes, and the index of the next byte to read in the current chunk.
struct T {
    LazyByteString rest;
    S carried;
    Int position = 0;
};

enum class Decoder { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
// "Data.Text.Lazy.Encoding.Fusion.<function>: Invalid <encoding> stream".
const String& description(Decoder d);

// One handler call: Skip for Nothing, Yield the handler's character otherwise.
template <class St>
FT::Step<St, Char> decodeError(Decoder d, const DecodeHandler& h, std::optional<Word8> b, St next) {
    if (std::optional<Char> c = h(description(d), b)) return FT::Yield(*c, std::move(next));
    return FT::Skip(std::move(next));
}

namespace detail {
struct LazyNext {
    Decoder d;
    std::shared_ptr<const DecodeHandler> h;
    FT::Step<T, Char> operator()(T t) const;
    // The characters of whole valid units lying in the current chunk, with nothing carried,
    // written as UTF-8 at out + i while i + 3 < cap: exactly what steps would yield, without
    // a step each. Gives the new i (i itself when the next step must decide).
    Int bulk(T& t, Word8* out, Int i, Int cap) const;
};
} // namespace detail

using LazyStream = FT::Stream<Char, T, detail::LazyNext>;

// Each position that begins no well-formed sequence goes to h with Just its first byte;
// decoding resumes at the next byte.
LazyStream streamUtf8(const DecodeHandler& h, const LazyByteString& bs);
// Each unit that is no character goes to h with Nothing; decoding resumes at the next unit.
LazyStream streamUtf16LE(const DecodeHandler& h, const LazyByteString& bs);
LazyStream streamUtf16BE(const DecodeHandler& h, const LazyByteString& bs);
LazyStream streamUtf32LE(const DecodeHandler& h, const LazyByteString& bs);
LazyStream streamUtf32BE(const DecodeHandler& h, const LazyByteString& bs);

// The chunk size limit of unstream: 32 KiB less 16 bytes.
inline constexpr Int unstreamChunkSize = 32752;

namespace detail {

template <class Next, class St>
LazyByteString fillChunk(std::shared_ptr<const Next> next, St state, Int n, std::optional<Word8> carry) {
    return LazyByteString::defer([next, state = std::move(state), n, carry]() mutable -> LazyByteString {
        Int cap = n;
        auto buf = qz::Data::ByteString::Storage::allocate(static_cast<std::size_t>(cap));
        Int off = 0;
        if (carry) buf->bytes()[off++] = *carry;
        for (;;) {
            auto r = (*next)(std::move(state));
            if (r.isDone()) {
                if (off == 0) return LazyByteString();
                Word8* p = buf->bytes();
                return LazyByteString::Chunk(qz::Data::ByteString::ByteString(std::move(buf), p, static_cast<std::size_t>(off)),
                                             LazyByteString());
            }
            if (r.isYield()) {
                Word8 x = r.elem();
                if (off == unstreamChunkSize) {
                    // The byte that did not fit begins the next chunk.
                    Word8* p = buf->bytes();
                    return LazyByteString::Chunk(
                        qz::Data::ByteString::ByteString(std::move(buf), p, static_cast<std::size_t>(off)),
                        fillChunk(next, std::move(r.state()), 4, x));
                }
                if (off == cap) {
                    Int ncap = std::min(2 * cap, unstreamChunkSize);
                    auto bigger = qz::Data::ByteString::Storage::allocate(static_cast<std::size_t>(ncap));
                    std::memcpy(bigger->bytes(), buf->bytes(), static_cast<std::size_t>(off));
                    buf = std::move(bigger);
                    cap = ncap;
                }
                buf->bytes()[off++] = x;
            }
            state = std::move(r.state());
        }
    });
}

} // namespace detail

// The bytes of a byte stream as a lazy byte string, produced chunk by chunk on demand: every
// chunk but the last holds exactly 32752 bytes; buffers start at the hint's upper bound
// (4 when unknown, at most 32752) and double.
template <FT::StreamOf<Word8> Str>
LazyByteString unstream(Str s) {
    Int h = 4;
    if (const auto* b = std::get_if<Internal::Fusion::Size::Between>(&s.size)) h = b->upper;
    Int first = std::max<Int>(4, std::min<Int>(h, unstreamChunkSize));
    auto next = std::make_shared<const typename std::remove_cvref_t<Str>::next_type>(std::move(s.next));
    return detail::fillChunk(std::move(next), std::move(s.s0), first, std::nullopt);
}

} // namespace qz::Data::Text::Internal::Lazy::Encoding::Fusion
