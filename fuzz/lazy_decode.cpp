// The lazy decoders over a random chunking of the input: UTF-8, UTF-16 and UTF-32 in both byte
// orders, with a dropping, a replacing, a byte-naming and a throwing handler. UTF-8 is held to
// the strict decoder on the whole input: the texts equal byte for byte, every chunk non-empty, a
// result at most one chunk longer than its input, a throwing handler throwing in both or in
// neither, and the handler asked about the same bytes (pending bytes that a later chunk rejects
// are reported last byte first). UTF-16 and UTF-32 slide a window of their own past an error,
// so they are held to the same decoder over the input in one chunk (seams change neither the
// text nor the handler's calls, in order), and to the strict decoder on well-formed input.
//
// Input: byte 0 picks the encoding and the handler, byte 1 the number of chunk sizes that
// follow (at most 16), then the sizes (0 meaning 1); the rest is the data, cut by the sizes in
// turn.
#include "common.hpp"

#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Lazy/Encoding.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lazy_decode_cpp {

namespace SE = qz::Data::Text::Encoding;
namespace LE = qz::Data::Text::Lazy::Encoding;
namespace Err = qz::Data::Text::Encoding::Error;
namespace LB = qz::Data::ByteString::Lazy;
using BS = qz::Data::ByteString::ByteString;
using qz::Char;
using qz::Word8;
using LText = qz::Data::Text::Internal::Lazy::Text;

struct Codec {
    const char* name;
    qz::Data::Text::Internal::Text (*strict)(const Err::DecodeHandler&, const BS&);
    LText (*lazy)(const Err::DecodeHandler&, const LB::ByteString&);
};
const Codec codecs[] = {
    {"utf8", SE::decodeUtf8With, LE::decodeUtf8With},
    {"utf16le", SE::decodeUtf16LEWith, LE::decodeUtf16LEWith},
    {"utf16be", SE::decodeUtf16BEWith, LE::decodeUtf16BEWith},
    {"utf32le", SE::decodeUtf32LEWith, LE::decodeUtf32LEWith},
    {"utf32be", SE::decodeUtf32BEWith, LE::decodeUtf32BEWith},
};

using Calls = std::vector<std::optional<Word8>>;

// Handler kind: 0 drops, 1 replaces with U+FFFD, 2 names the byte, 3 throws; every call is
// recorded.
Err::DecodeHandler handler(int kind, Calls& calls) {
    return [kind, &calls](const qz::String& d, std::optional<Word8> b) -> std::optional<Char> {
        calls.push_back(b);
        switch (kind) {
        case 0: return std::nullopt;
        case 1: return Char(0xFFFD);
        case 2: return b ? Char(0x100 + *b) : Char('?');
        default: return Err::strictDecode(d, b);
        }
    };
}

struct Result {
    std::string text;
    bool threw = false;
    std::size_t chunks = 0;
};

template <class F>
Result run(F&& f) {
    Result r;
    try {
        LText t = f();
        for (const LText* cur = &t; cur->isChunk(); cur = &cur->rest()) {
            qz_fuzz::require(cur->chunk().length > 0, "empty chunk");
            r.text += cur->chunk().view();
            ++r.chunks;
        }
    } catch (const Err::UnicodeException&) {
        r.threw = true;
    }
    return r;
}

// No chunk is longer than 255 bytes, so an input of two of the longest shows every seam; past
// that one a byte a chunk makes each byte cost a chunk of each decoding.
constexpr std::size_t longest = 512;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, std::min(size, longest)};
    const Word8 pick = in.byte();
    const Codec& c = codecs[pick % 5];
    const int kind = (pick / 5) % 4;
    std::vector<std::size_t> sizes(std::min<std::size_t>(in.byte(), 16));
    for (auto& s : sizes) s = std::max<std::size_t>(in.byte(), 1);
    if (sizes.empty()) sizes.push_back(in.n == 0 ? 1 : in.n);
    const std::string_view body = in.rest();

    std::vector<BS> pieces;
    for (std::size_t at = 0, k = 0; at < body.size(); ++k) {
        const std::size_t n = std::min(sizes[k % sizes.size()], body.size() - at);
        pieces.emplace_back(body.substr(at, n));
        at += n;
    }
    const LB::ByteString lazyIn = LB::fromChunks(pieces);

    Calls strictCalls, lazyCalls;
    Result want;
    try {
        want.text = std::string(c.strict(handler(kind, strictCalls), BS(body)).view());
    } catch (const Err::UnicodeException&) {
        want.threw = true;
    }
    const Result got = run([&] { return c.lazy(handler(kind, lazyCalls), lazyIn); });

    const std::string what = std::string(c.name) + " handler " + std::to_string(kind);
    if (pick % 5 != 0) {
        Calls wholeCalls;
        const Result whole = run([&] { return c.lazy(handler(kind, wholeCalls), LB::fromChunks(std::vector<BS>{BS(body)})); });
        qz_fuzz::require(got.threw == whole.threw, what + ": a chunking changed whether the handler threw");
        if (!whole.threw) qz_fuzz::require(got.text == whole.text, what + ": a chunking changed the text");
        qz_fuzz::require(lazyCalls == wholeCalls, what + ": a chunking changed the handler's calls");
        if (strictCalls.empty() && !want.threw) qz_fuzz::require(got.text == want.text, what + ": well-formed texts differ");
        return 0;
    }
    qz_fuzz::require(got.threw == want.threw, what + ": one decoder threw, the other did not");
    if (!want.threw) {
        qz_fuzz::require(got.text == want.text, what + ": texts differ");
        qz_fuzz::require(got.chunks <= pieces.size() + 1, what + ": more text chunks than byte chunks");
        std::sort(strictCalls.begin(), strictCalls.end());
        std::sort(lazyCalls.begin(), lazyCalls.end());
        qz_fuzz::require(lazyCalls == strictCalls, what + ": handler asked about other bytes");
    }
    return 0;
}

} // namespace lazy_decode_cpp
