#pragma once
// Lazy (chunked) byte strings as character streams in UTF-8, UTF-16 and UTF-32, and byte
// streams collected into lazy byte strings. A decoder looks at one chunk at a time; bytes
// taken from the input that do not form a unit yet are carried in the state (at most four)
// and judged by their count alone, so where the chunks are cut changes nothing. Errors are met
// the way a window of four bytes sees them, not as the strict decoders do: inside the input a
// rejected window is reported with its first byte, at the end of the input whatever is
// carried is reported once, without a byte, and dropped.
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal/Encoding/Utf16.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "qz/Types.hpp"

#include <memory>
#include <optional>
#include <variant>

namespace qz::Data::Text::Internal::Lazy::Encoding::Fusion {
using qz::Char;

using LazyByteString = qz::Data::ByteString::Lazy::ByteString;
using ::qz::Data::Text::Encoding::Error::DecodeHandler;
namespace FT = Internal::Fusion::Types;

// The bytes carried between steps, earliest first.
struct S0 {
    friend constexpr bool operator==(const S0&, const S0&) = default;
};
struct S1 {
    Word8 a;
    friend constexpr bool operator==(const S1&, const S1&) = default;
};
struct S2 {
    Word8 a, b;
    friend constexpr bool operator==(const S2&, const S2&) = default;
};
struct S3 {
    Word8 a, b, c;
    friend constexpr bool operator==(const S3&, const S3&) = default;
};
struct S4 {
    Word8 a, b, c, d;
    friend constexpr bool operator==(const S4&, const S4&) = default;
};
using S = std::variant<S0, S1, S2, S3, S4>;

// The decoder state: the input not yet finished (its first chunk is the current one, or it is
// Empty at the end), the carried bytes, and the index of the next byte to read in the current
// chunk.
struct T {
    LazyByteString rest;
    S carried;
    Int position = 0;

    T() = default;
    // Evaluates the input to its first constructor: a state never holds an unevaluated one,
    // so a failure to produce that chunk surfaces here.
    T(LazyByteString r, S s, Int i) : rest(std::move(r)), carried(s), position(i) { (void)rest.isEmpty(); }
};

namespace detail {
// Applies h to "Data.Text.Lazy.Encoding.Fusion.<function>: Invalid <encoding> stream" and b.
std::optional<Char> askHandler(const String& function, const String& encoding, const DecodeHandler& h,
                               std::optional<Word8> b);
} // namespace detail

// One handler call for the decoder of the given function and encoding names: Skip next when
// the handler answers Nothing, Yield its character (as it is) otherwise. next is where the
// caller has chosen to resume; it is passed on unchanged.
template <class St>
FT::Step<St, Char> decodeError(const String& function, const String& encoding, const DecodeHandler& h,
                               std::optional<Word8> b, St next) {
    if (std::optional<Char> c = detail::askHandler(function, encoding, h, b)) return FT::Yield(*c, std::move(next));
    return FT::Skip(std::move(next));
}

namespace detail {
enum class Decoder { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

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

// Every stream evaluates the input to its first constructor when made, starts from
// T(input, S0, 0) and has the size hint Unknown.
//
// UTF-8: a carried sequence is tested only as a whole of its own length. Four carried bytes
// that form none, with a fifth byte to come, are reported with Just the first of them, and
// decoding starts again at the second.
LazyStream streamUtf8(const DecodeHandler& h, const LazyByteString& bs);
// UTF-16: two carried bytes are tested as a single unit, four as a surrogate pair only. Four
// rejected bytes with one more to come are reported with Just the first; the window then takes
// that byte and slides on, so after a lone surrogate every byte is reported by itself until a
// valid pair lies in the window.
LazyStream streamUtf16LE(const DecodeHandler& h, const LazyByteString& bs);
LazyStream streamUtf16BE(const DecodeHandler& h, const LazyByteString& bs);
// UTF-32: four carried bytes are tested as a value; a rejected window slides as for UTF-16,
// and the first window holding a valid value is decoded, in line with the units or not.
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
