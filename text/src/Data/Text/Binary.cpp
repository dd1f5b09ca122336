#include "Data/Text/Binary.hpp"

#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/Validate.hpp"

#include <cstring>

namespace qz::Data::Text::Internal {

std::optional<Word8> firstUndecodableByte(const Word8* p, std::size_t n) noexcept {
    namespace U = Encoding::Utf8;
    U::DecoderState s = U::utf8AcceptState;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s == U::utf8AcceptState) start = i;
        s = U::updateDecoderState(p[i], s);
        // A rejected sequence is reported by its first byte.
        if (s == U::utf8RejectState) return p[start];
    }
    // A character cut off by the end of the input: its last byte is the one reported.
    if (s != U::utf8AcceptState) return p[n - 1];
    return std::nullopt;
}

std::string invalidUtf8ByteMessage(Word8 b) {
    static const char digits[] = "0123456789abcdef";
    std::string m = "Cannot decode byte '\\x";
    if (b >= 16) m += digits[b >> 4];
    m += digits[b & 15];
    m += "': Data.Text.Encoding: Invalid UTF-8 stream";
    return m;
}

} // namespace qz::Data::Text::Internal

namespace qz::Data::Binary::Class {

namespace {
using qz::Data::Text::Internal::Text;
namespace TA = qz::Data::Text::Array;
namespace BB = qz::Data::ByteString::Builder;

// The text of the bytes (an array of its own), or the message naming the byte that failed.
std::optional<std::string> decodeBytes(const ByteString& bs, std::optional<Text>& out) {
    Int n = static_cast<Int>(bs.size());
    if (n == 0) {
        out.emplace(qz::Data::Text::Internal::empty());
        return std::nullopt;
    }
    if (!qz::Data::Text::Internal::Validate::isValidUtf8ByteString(bs)) {
        std::optional<Word8> b = qz::Data::Text::Internal::firstUndecodableByte(bs.data(), bs.size());
        // The two checks agree; the fallback keeps a disagreement from passing bad bytes on.
        return qz::Data::Text::Internal::invalidUtf8ByteMessage(b ? *b : bs.data()[bs.size() - 1]);
    }
    TA::MutableByteArray m = TA::new_(n);
    TA::copyFromPointer(m, 0, bs.data(), n);
    out.emplace(TA::unsafeFreeze(std::move(m)), 0, n);
    return std::nullopt;
}
} // namespace

void BinaryInstance<Text>::putInto(Builder& b, const Text& t) {
    b += countBuilder(static_cast<std::size_t>(t.len));
    std::size_t n = static_cast<std::size_t>(t.len);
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
    static const Get<Text> g = [] {
        Get<ByteString> bytes = BinaryInstance<ByteString>::get();
        return G::makeGet<Text>(
            [bytes](Cursor& c, std::optional<Text>& out) {
                std::optional<ByteString> bs;
                Status s = bytes.fast(c, bs);
                if (s != Status::Ok) return s;
                if (auto msg = decodeBytes(*bs, out)) return c.failHere(std::move(*msg));
                return Status::Ok;
            },
            [bytes](ByteString i, G::Internal::Cont<Text> k) {
                return bytes.run(std::move(i), [k](ByteString rest, ByteString bs) -> G::Internal::Decoder {
                    std::optional<Text> t;
                    if (auto msg = decodeBytes(bs, t)) return G::Internal::Fail{std::move(rest), std::move(*msg)};
                    return k(std::move(rest), std::move(*t));
                });
            });
    }();
    return g;
}

} // namespace qz::Data::Binary::Class
