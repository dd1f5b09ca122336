/*
 * Writes a text as a byte count followed by its bytes, and reads it back by running the byte
 * string decoder and then checking the result as UTF-8. Reading has two routes, one over a cursor
 * and one by continuation; both go through decodeBytes, so they accept and reject the same input.
 */
#include "Data/Text/Binary.hpp"

#include "Data/Text/Array.hpp"
#include "Data/Text/Encoding.hpp"

#include <cstring>

namespace qz::Data::Binary::Class {

namespace {
using qz::Data::Text::Internal::Text;
namespace TA = qz::Data::Text::Array;
namespace BB = qz::Data::ByteString::Builder;

// The text of the bytes (an array of its own), or the message naming the byte that failed.
std::optional<std::string> decodeBytes(const ByteString& bs, std::optional<Text>& out) {
    try {
        // If this throws, out stays as it was; only UnicodeException becomes a message, anything
        // else passes through.
        out.emplace(qz::Data::Text::Encoding::decodeUtf8(bs));
    } catch (const qz::Data::Text::Encoding::Error::UnicodeException& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}
} // namespace

void BinaryInstance<Text>::putInto(Builder& b, const Text& t) {
    // The count is of bytes, not characters: U+00E9 alone gives 2, then C3 A9.
    b += countBuilder(static_cast<std::size_t>(t.length));
    std::size_t n = static_cast<std::size_t>(t.length);
    if (n == 0) return;
    // A long text is copied once into a chunk of its own; a short one into the running output.
    if (n > BB::Internal::maximalCopySize)
        b += BB::Internal::byteStringInsert(
            qz::Data::ByteString::unsafeCreate(n, [&t, n](Word8* p) { std::memcpy(p, t.bytes(), n); }));
    else
        b += Builder::literal(t.bytes(), n);
}

Put BinaryInstance<Text>::put(const Text& t) {
    Builder b;
    putInto(b, t);
    return P::tell(std::move(b));
}

Get<Text> BinaryInstance<Text>::get() {
    // Built on the first call and shared by later ones.
    static const Get<Text> g = [] {
        Get<ByteString> bytes = BinaryInstance<ByteString>::get();
        return G::makeGet<Text>(
            [bytes](Cursor& c, std::optional<Text>& out) {
                std::optional<ByteString> bs;
                Status s = bytes.fast(c, bs);
                if (s != Status::Ok) return s;
                // A message means failure, so the test reads inverted; bs is filled once the
                // status is Ok.
                if (auto msg = decodeBytes(*bs, out)) return c.failHere(std::move(*msg));
                return Status::Ok;
            },
            [bytes](ByteString i, G::Internal::Cont<Text> k) {
                return bytes.run(std::move(i), [k](ByteString rest, ByteString bs) -> G::Internal::Decoder {
                    std::optional<Text> t;
                    // The failure carries the input after the byte string, so the rejected bytes
                    // count as consumed.
                    if (auto msg = decodeBytes(bs, t)) return G::Internal::Fail{std::move(rest), std::move(*msg)};
                    return k(std::move(rest), std::move(*t));
                });
            });
    }();
    return g;
}

} // namespace qz::Data::Binary::Class
