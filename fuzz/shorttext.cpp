// Short text from untrusted bytes: the validity kernel must agree with the table of well-formed
// UTF-8 sequences (and report a truncation as minus the bytes missing); what the checked
// constructors accept must walk, measure, reverse and render consistently; the binary decoder
// must accept exactly valid bytes behind a count and fail with its message otherwise; reading a
// rendered text gives it back, and reading arbitrary input never yields invalid bytes.
#include "common.hpp"

#include "Data/Binary.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Short.hpp"
#include "System/OsString/Encoding.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <string>

namespace shorttext_cpp {

namespace ST = qz::Data::Text::Short;
namespace SBS = qz::Data::ByteString::Short;

int reference(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        int k = qz_fuzz::utf8SequenceAt(p, n, i);
        if (k == 0) return 1;
        if (k < 0) return 1; // truncated: the kernel's code is checked separately
        i += static_cast<std::size_t>(k);
    }
    return 0;
}

void checkBytes(std::string_view b) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    const int code = qz_text_short_is_valid_utf8(p, b.size());
    qz_fuzz::require((code == 0) == (reference(p, b.size()) == 0), "validity disagrees with the reference");
    qz_fuzz::require(code == qz_text_short_is_valid_utf8_scalar(p, b.size()), "kernel forms disagree");
    auto t = ST::fromShortByteString(SBS::ShortByteString(b));
    qz_fuzz::require(t.has_value() == (code == 0), "fromShortByteString disagrees with the kernel");
    if (!t) return;
    const qz::String s = ST::toList(*t);
    qz_fuzz::require(ST::length(*t) == static_cast<qz::Int>(s.size()), "length is not the code point count");
    qz_fuzz::require(qz::toUtf8(s) == std::string(b), "decoding does not give the bytes back");
    qz_fuzz::require(ST::fromString(s) == *t, "encoding does not give the text back");
    qz_fuzz::require(ST::toList(ST::reverse(*t)) == qz::String(s.rbegin(), s.rend()), "reverse");
    for (qz::Int i = 0; i <= static_cast<qz::Int>(s.size()); ++i) {
        auto [l, r] = ST::splitAt(i, *t);
        qz_fuzz::require(ST::append(*l, *r) == *t && ST::length(*l) == i, "splitAt");
        auto [l2, r2] = ST::splitAtEnd(i, *t);
        qz_fuzz::require(ST::append(*l2, *r2) == *t && ST::length(*r2) == i, "splitAtEnd");
    }
    qz_fuzz::require(qz::read<ST::ShortText>(qz::show(*t)) == *t, "show does not read back");
}

void checkBinary(std::string_view b) {
    using qz::Data::ByteString::ByteString;
    auto r = qz::Data::Binary::decodeOrFail<ST::ShortText>(qz::Data::ByteString::Lazy::fromStrict(ByteString(b)));
    if (r.isRight()) {
        const auto& t = std::get<2>(r.right());
        qz_fuzz::require(ST::isValidUtf8(t), "the decoder passed invalid bytes");
        return;
    }
    // A failure is either too little input or invalid bytes behind a count that was all there.
    const std::string& msg = std::get<2>(r.left());
    if (msg == "Binary.get(ShortText): Invalid UTF-8 stream") {
        qz_fuzz::require(b.size() >= 8, "invalid stream before a count");
        std::uint64_t n = 0;
        for (int i = 0; i < 8; ++i) n = n << 8 | static_cast<std::uint8_t>(b[i]);
        qz_fuzz::require(n <= b.size() - 8, "invalid stream without its bytes");
        const auto* p = reinterpret_cast<const std::uint8_t*>(b.data()) + 8;
        qz_fuzz::require(qz_text_short_is_valid_utf8(p, n) != 0, "valid bytes refused");
    }
}

void checkRead(std::string_view b) {
    const qz::String in = qz::fromUtf8(b);
    try {
        for (auto& [t, rest] : qz::ReadInstance<ST::ShortText>::readsPrec(0, in))
            qz_fuzz::require(ST::isValidUtf8(t), "read built invalid bytes");
    } catch (const qz::System::OsString::Encoding::EncodingException&) {
        // a surrogate in the literal: refused by the strict encoder
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const auto mode = in.byte() % 3;
    const std::string_view b = in.rest();
    switch (mode) {
    case 0: checkBytes(b); break;
    case 1: checkBinary(b); break;
    default: checkRead(b); break;
    }
    return 0;
}

} // namespace shorttext_cpp
