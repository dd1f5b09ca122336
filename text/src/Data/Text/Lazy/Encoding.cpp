// Lazy text to bytes and back, one chunk at a time.
#include "Data/Text/Lazy/Encoding.hpp"

#include "Data/Text/Encoding.hpp"
#include "Data/Text/Internal/Encoding.hpp"
#include "Data/Text/Internal/Lazy/Encoding/Fusion.hpp"
#include "Data/Text/Internal/Lazy/Fusion.hpp"
#include "qz_bytes_utf8.h"

#include <cstring>
#include <optional>
#include <memory>
#include <utility>

namespace qz::Data::Text::Lazy::Encoding {

namespace {

namespace E = Internal::Encoding;
namespace SE = Data::Text::Encoding;
namespace LEF = Internal::Lazy::Encoding::Fusion;
using Strict = Internal::Text;
using Handler = std::shared_ptr<const DecodeHandler>;

const String& invalidUtf8() {
    static const String d = U"Data.Text.Internal.Encoding: Invalid UTF-8 stream";
    return d;
}

// The chunk of a byte chunk that holds no error, the common case, without the handler: the
// bytes that complete a carried code point are checked, then the rest is checked and copied in
// one pass. Nothing when the chunk needs the handler (the caller then decodes it in full).
std::optional<std::pair<Strict, E::Utf8State>> decodeValid(const E::Utf8State& s, const SE::ByteString& c) {
    const Word8* p = c.data();
    const Int n = static_cast<Int>(c.size());
    const Int k = E::pendingCount(s.partialUtf8CodePoint);
    Int head = 0;
    if (k > 0) {
        head = E::getCompleteLen(s) - k;
        if (head <= 0 || head > n) return std::nullopt;
        auto v = E::validateUtf8More(s, c.unsafeSlice(0, static_cast<std::size_t>(head)));
        if (!v.second || *v.second != E::startUtf8State) return std::nullopt;
    }
    Array::MArray arr = Array::new_(k + n);
    Word8* d = arr.data();
    for (Int j = 0; j < k; ++j) d[j] = E::pendingByte(s.partialUtf8CodePoint, j);
    if (head > 0) std::memcpy(d + k, p, static_cast<std::size_t>(head));
    const Int body = n - head;
    const Int valid =
        body == 0 ? 0 : Int(qz_bytes_utf8_copy_valid_prefix(d + k + head, p + head, static_cast<std::size_t>(body)));
    E::Utf8State next = E::startUtf8State;
    if (valid < body) {
        // Only a code point left open at the end may follow the valid bytes.
        auto v = E::validateUtf8Chunk(c.unsafeSlice(static_cast<std::size_t>(head + valid), static_cast<std::size_t>(body - valid)));
        if (!v.second || v.first != 0) return std::nullopt;
        next = *v.second;
    }
    const Int len = k + head + valid;
    if (len == 0) return std::pair{Internal::empty(), next};
    Array::shrinkM(arr, len);
    return std::pair{Strict(Array::unsafeFreeze(std::move(arr)), 0, len), next};
}

// The decoding loop from state s on bs: byte chunks that complete no character are consumed
// within the same demand; the first that does gives the chunk, whose rest resumes from the
// state it left.
Text utf8From(const Handler& h, E::Utf8State s, LazyByteString bs) {
    for (;;) {
        if (bs.isEmpty()) {
            if (E::pendingCount(s.partialUtf8CodePoint) == 0) return Text();
            return Internal::Lazy::chunk(E::strictBuilderToText(E::flushPending(*h, invalidUtf8(), s)), Text());
        }
        Strict t;
        E::Utf8State next;
        if (auto fast = decodeValid(s, bs.chunk())) {
            t = std::move(fast->first);
            next = fast->second;
        } else {
            auto [b, undecoded, after] = E::decodeUtf8With2(*h, invalidUtf8(), s, bs.chunk());
            t = E::strictBuilderToText(b);
            next = after;
        }
        LazyByteString rest = bs.rest();
        if (t.length == 0) {
            s = next;
            bs = std::move(rest);
            continue;
        }
        return Internal::Lazy::Chunk(std::move(t),
                                     [h, next, rest = std::move(rest)] { return utf8From(h, next, rest); });
    }
}

// One text chunk per byte chunk, decoded by f, which is told where the chunk starts in the
// whole input.
template <class F>
Text decodeEachChunk(F f, LazyByteString bs, Int64 at) {
    for (;;) {
        if (bs.isEmpty()) return Text();
        const auto& c = bs.chunk();
        Strict t = f(c, at);
        at += static_cast<Int64>(c.size());
        LazyByteString rest = bs.rest();
        if (t.length == 0) {
            bs = std::move(rest);
            continue;
        }
        return Internal::Lazy::Chunk(std::move(t), [f, rest = std::move(rest), at] { return decodeEachChunk(f, rest, at); });
    }
}

Text unstreamed(LEF::LazyStream s) { return Internal::Lazy::Fusion::unstream(std::move(s)); }

using StrictEncoder = SE::ByteString (*)(const Strict&);

// The byte chunk of the text's first chunk, and the rest deferred: the text is looked at only
// when the byte string is demanded that far.
LazyByteString encodeFrom(StrictEncoder f, qz::Lazy<Text> t) {
    return LazyByteString::defer([f, t = std::move(t)]() -> LazyByteString {
        const Text& x = t.force();
        if (x.isEmpty()) return LazyByteString();
        return LazyByteString::Chunk(f(x.chunk()), encodeFrom(f, x.restLazy()));
    });
}
LazyByteString encodeWith(StrictEncoder f, const Text& t) { return encodeFrom(f, qz::Lazy<Text>::ready(t)); }

using EscapePrim = qz::Data::ByteString::Builder::Prim::BoundedPrim<Word8>;

// The escaping loop from byte index i of cur's first chunk: chunks follow each other in the
// same buffer; a buffer with fewer than `bound` free bytes ends the run.
BI::BuildSignal escapedFrom(const std::shared_ptr<const EscapePrim>& be, Int bound, Text cur, Int i,
                            const BI::BuildStep& k, BI::BufferRange r) {
    Word8* op = r.op;
    for (;;) {
        const Strict& c = cur.chunk();
        const Int end = c.offset + c.length;
        i = SE::detail::escapeRun(*be, c.array.data(), i, end, bound, op, r.ope);
        if (i < end)
            return BI::bufferFull(bound, op, [be, bound, cur, i, k](BI::BufferRange r2) {
                return escapedFrom(be, bound, cur, i, k, r2);
            });
        Text next = cur.rest();
        if (next.isEmpty()) return k(BI::BufferRange{op, r.ope});
        cur = std::move(next);
        i = cur.chunk().offset;
    }
}

} // namespace

Text decodeUtf8With(const DecodeHandler& h, const LazyByteString& bs) {
    return utf8From(std::make_shared<const DecodeHandler>(h), E::startUtf8State, bs);
}

Text decodeUtf8(const LazyByteString& bs) {
    // One handler for every strict decoding: the binary reader decodes many short texts.
    static const Handler strict = std::make_shared<const DecodeHandler>(SE::Error::strictDecode);
    return utf8From(strict, E::startUtf8State, bs);
}

Either<UnicodeException, Text> decodeUtf8_(const LazyByteString& bs) {
    try {
        Text t = decodeUtf8(bs);
        for (const Text* cur = &t; cur->isChunk();) cur = &cur->rest();
        return Right(std::move(t));
    } catch (const UnicodeException& e) {
        return Left(e);
    }
}

Text decodeLatin1(const LazyByteString& bs) {
    return decodeEachChunk([](const SE::ByteString& c, Int64) { return SE::decodeLatin1(c); }, bs, 0);
}

Text decodeASCII(const LazyByteString& bs) {
    return decodeEachChunk(
        [](const SE::ByteString& c, Int64) {
            auto [t, rest] = SE::decodeASCIIPrefix(c);
            if (!rest.empty()) SE::detail::nonAsciiError(rest.data()[0], t.length);
            return t;
        },
        bs, 0);
}

Text decodeUtf16LEWith(const DecodeHandler& h, const LazyByteString& bs) { return unstreamed(LEF::streamUtf16LE(h, bs)); }
Text decodeUtf16BEWith(const DecodeHandler& h, const LazyByteString& bs) { return unstreamed(LEF::streamUtf16BE(h, bs)); }
Text decodeUtf32LEWith(const DecodeHandler& h, const LazyByteString& bs) { return unstreamed(LEF::streamUtf32LE(h, bs)); }
Text decodeUtf32BEWith(const DecodeHandler& h, const LazyByteString& bs) { return unstreamed(LEF::streamUtf32BE(h, bs)); }
Text decodeUtf16LE(const LazyByteString& bs) { return decodeUtf16LEWith(SE::Error::strictDecode, bs); }
Text decodeUtf16BE(const LazyByteString& bs) { return decodeUtf16BEWith(SE::Error::strictDecode, bs); }
Text decodeUtf32LE(const LazyByteString& bs) { return decodeUtf32LEWith(SE::Error::strictDecode, bs); }
Text decodeUtf32BE(const LazyByteString& bs) { return decodeUtf32BEWith(SE::Error::strictDecode, bs); }

LazyByteString encodeUtf8(const Text& t) { return encodeWith(SE::encodeUtf8, t); }
LazyByteString encodeUtf16LE(const Text& t) { return encodeWith(SE::encodeUtf16LE, t); }
LazyByteString encodeUtf16BE(const Text& t) { return encodeWith(SE::encodeUtf16BE, t); }
LazyByteString encodeUtf32LE(const Text& t) { return encodeWith(SE::encodeUtf32LE, t); }
LazyByteString encodeUtf32BE(const Text& t) { return encodeWith(SE::encodeUtf32BE, t); }

BI::BuildSignal encodeUtf8Builder_go(Word8* p, Word8* e, const BI::BuildStep& k, const Text& t) {
    for (Text cur = t; cur.isChunk();) {
        const Internal::Text& c = cur.chunk();
        if (c.length > e - p) {
            return SE::textCopyStep(
                c, [k, rest = cur.restLazy()](BI::BufferRange r) {
                    return encodeUtf8Builder_go(r.op, r.ope, k, rest.force());
                },
                BI::BufferRange{p, e});
        }
        std::memcpy(p, c.bytes(), static_cast<std::size_t>(c.length));
        p += c.length;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return k(BI::BufferRange{p, e});
}

BI::Builder encodeUtf8Builder(const Text& t) {
    return BI::Builder::builder([t](const BI::BuildStep& k, BI::BufferRange r) {
        return encodeUtf8Builder_go(r.op, r.ope, k, t);
    });
}

BI::Builder encodeUtf8BuilderEscaped(const EscapePrim& be, const Text& t) {
    auto shared = std::make_shared<const EscapePrim>(be);
    return BI::Builder::builder([shared, t](const BI::BuildStep& k, BI::BufferRange r) {
        if (t.isEmpty()) return k(r);
        // The bound is read once per run, when the first chunk is reached.
        Int bound = std::max<Int>(4, shared->sizeBound);
        return escapedFrom(shared, bound, t, t.chunk().offset, k, r);
    });
}

} // namespace qz::Data::Text::Lazy::Encoding

