// The text decoders of untrusted bytes against references written here from each encoding's
// rules: UTF-16 and UTF-32 in both byte orders, Latin-1 and ASCII, and UTF-8, one-shot and
// incremental, the incremental decoder fed the input in random pieces. Every handler call (its
// description and byte) must be the reference's, in the same order, and every replacement the
// handler gives must land where the reference puts it. The throwing front ends must throw
// exactly when the reference meets an error, with its description and byte.
#include "common.hpp"

#include "Data/ByteString.hpp"
#include "Data/Text/Encoding.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace decode_cpp {

namespace E = qz::Data::Text::Encoding;
namespace BS = qz::Data::ByteString;
using qz::Char;
using qz::Word8;
using Byte = std::optional<Word8>;

// How a handler answers its k-th call for the byte b: drops it, gives U+FFFD, or gives a
// character that depends on the call's place (a surrogate among them), or on the byte alone.
enum class Answer { drop, fffd, byPlace, byByte };

std::optional<Char> answer(Answer a, std::size_t k, Byte b) {
    static const Char byPlace[] = {U'x', 0xE9, 0x20AC, 0x1F600, 0xD800, 0x10FFFF, 0xDFFF};
    switch (a) {
    case Answer::drop: return std::nullopt;
    case Answer::fffd: return Char(0xFFFD);
    case Answer::byPlace: return byPlace[k % std::size(byPlace)];
    case Answer::byByte: return b ? Char(0x100 + *b) : Char(0x2000);
    }
    return std::nullopt;
}

// A handler that records its calls. Every call of one decoder names the same fault, so the
// description is checked as the call is made and only the bytes are kept: a copy of it for
// each call was most of the time of a run over long invalid input.
struct Recorder {
    Answer a;
    const std::u32string& desc;
    std::vector<Byte> calls;
    E::DecodeHandler handler() {
        return [this](const qz::String& d, Byte b) {
            if (d != desc) qz_fuzz::fault("a handler call describes another fault: " + qz::toUtf8(d));
            const std::optional<Char> r = answer(a, calls.size(), b);
            calls.push_back(b);
            return r;
        };
    }
};

// What a reference decoding gives: the text's bytes and the bytes of the handler calls.
struct Decoded {
    std::string text;
    std::vector<Byte> calls;
    bool operator==(const Decoded&) const = default;
};

std::u32string u32(std::string_view s) { return std::u32string(s.begin(), s.end()); }

void requireThrowsLike(const Decoded& ref, const std::u32string& desc, const std::string& text, bool threw,
                       const E::UnicodeException* e, const std::string& what) {
    qz_fuzz::require(threw == !ref.calls.empty(), what + ": throws exactly for invalid input");
    if (!threw) {
        qz_fuzz::require(text == ref.text, what + ": the text of valid input");
        return;
    }
    const auto* d = std::get_if<E::Error::DecodeError>(&e->value());
    qz_fuzz::require(d && d->description == desc && d->input == ref.calls[0],
                     what + ": the error names the first fault");
}

// A handler's answer as the decoders write it: a surrogate as U+FFFD, so that the text stays
// well-formed UTF-8.
void appendAnswer(std::string& out, std::optional<Char> c) {
    if (c) qz_fuzz::appendUtf8(out, *c >= 0xD800 && *c <= 0xDFFF ? 0xFFFD : *c);
}

// ---- UTF-16 and UTF-32 --------------------------------------------------------------------------

struct Wide {
    const char* name; // as the error description names it
    int width;        // bytes per unit
    bool little;
    E::Text (*with)(const E::DecodeHandler&, const BS::ByteString&);
    E::Text (*strict)(const BS::ByteString&);
};

char32_t unitAt(const Wide& w, const Word8* p, std::size_t i) {
    char32_t u = 0;
    for (int k = 0; k < w.width; ++k) {
        const char32_t b = p[i + (w.little ? w.width - 1 - k : k)];
        u = u << 8 | b;
    }
    return u;
}

// The description a wide decoder gives its handler.
std::u32string wideDesc(const Wide& w) {
    return u32(std::string("Data.Text.Internal.Encoding.Fusion.stream") + w.name + ": Invalid " +
               (w.width == 2 ? "UTF-16" : "UTF-32") + (w.little ? "LE" : "BE") + " stream");
}

// Each unit that is no character (a surrogate not in a pair, a value above U+10FFFF, the bytes
// of a unit or pair cut off by the end) costs one call, and decoding goes on one byte later.
Decoded referenceWide(const Wide& w, Answer a, const Word8* p, std::size_t n) {
    Decoded r;
    const std::size_t width = static_cast<std::size_t>(w.width);
    std::size_t i = 0;
    while (i < n) {
        if (i + width <= n) {
            const char32_t u = unitAt(w, p, i);
            if (u < 0xD800 || (u > 0xDFFF && u <= 0x10FFFF)) {
                qz_fuzz::appendUtf8(r.text, u);
                i += width;
                continue;
            }
            if (width == 2 && u <= 0xDBFF && i + 4 <= n) {
                const char32_t v = unitAt(w, p, i + 2);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    qz_fuzz::appendUtf8(r.text, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                    i += 4;
                    continue;
                }
            }
        }
        appendAnswer(r.text, answer(a, r.calls.size(), std::nullopt));
        r.calls.emplace_back(std::nullopt);
        i += 1;
    }
    return r;
}

void checkWide(const Wide& w, Answer a, const Word8* p, std::size_t n) {
    const std::string what = std::string("UTF ") + w.name;
    const Decoded ref = referenceWide(w, a, p, n);
    const std::u32string desc = wideDesc(w);
    const BS::ByteString bs(p, n);
    Recorder rec{a, desc, {}};
    const E::Text t = w.with(rec.handler(), bs);
    qz_fuzz::require(Decoded{std::string(t.view()), rec.calls} == ref, what + ": with a handler");
    std::string text;
    bool threw = false;
    std::optional<E::UnicodeException> e;
    try {
        text = std::string(w.strict(bs).view());
    } catch (const E::UnicodeException& x) {
        threw = true;
        e = x;
    }
    requireThrowsLike(ref, desc, text, threw, e ? &*e : nullptr, what + " (strict)");
}

// ---- UTF-8 ------------------------------------------------------------------------------------

const std::u32string utf8Desc = u32("Data.Text.Encoding: Invalid UTF-8 stream");


// One call per byte that starts no well-formed sequence, decoding going on at the next byte. The
// bytes of a sequence cut off by the end are returned in tail; with finish, they go to the
// handler last byte first, their answers written in byte order.
Decoded referenceUtf8(Answer a, const Word8* p, std::size_t n, std::size_t& tail, bool finish) {
    Decoded r;
    std::size_t i = 0;
    tail = n;
    while (i < n) {
        const int len = qz_fuzz::utf8SequenceAt(p, n, i);
        if (len > 0) {
            r.text.append(reinterpret_cast<const char*>(p + i), static_cast<std::size_t>(len));
            i += static_cast<std::size_t>(len);
        } else if (len == 0) {
            appendAnswer(r.text, answer(a, r.calls.size(), p[i]));
            r.calls.emplace_back(p[i]);
            ++i;
        } else {
            tail = i;
            break;
        }
    }
    if (finish && tail < n) {
        std::vector<std::optional<Char>> answers(n - tail);
        for (std::size_t j = n; j-- > tail;) {
            answers[j - tail] = answer(a, r.calls.size(), p[j]);
            r.calls.emplace_back(p[j]);
        }
        for (const auto& c : answers) appendAnswer(r.text, c);
    }
    return r;
}

void checkUtf8(qz_fuzz::Input& in, Answer a, const Word8* p, std::size_t n) {
    std::size_t tail;
    const Decoded whole = referenceUtf8(a, p, n, tail, true);
    const BS::ByteString bs(p, n);
    {
        Recorder rec{a, utf8Desc, {}};
        const E::Text t = E::decodeUtf8With(rec.handler(), bs);
        qz_fuzz::require(Decoded{std::string(t.view()), rec.calls} == whole, "decodeUtf8With");
        qz_fuzz::require(E::decodeUtf8Lenient(bs).view() == referenceUtf8(Answer::fffd, p, n, tail, true).text,
                         "decodeUtf8Lenient");
        std::string text;
        bool threw = false;
        std::optional<E::UnicodeException> e;
        try {
            text = std::string(E::decodeUtf8(bs).view());
        } catch (const E::UnicodeException& x) {
            threw = true;
            e = x;
        }
        requireThrowsLike(whole, utf8Desc, text, threw, e ? &*e : nullptr, "decodeUtf8");
        const auto either = E::decodeUtf8_(bs);
        qz_fuzz::require(either.isLeft() == threw, "decodeUtf8' agrees with decodeUtf8");
    }

    // Incremental, in pieces of random sizes (empty ones among them). Pending bytes that a
    // later piece proves invalid may meet the handler in another order than whole input's, so
    // here the answers depend on the byte alone and the calls are compared as a set.
    const Answer byte = a == Answer::byPlace ? Answer::byByte : a;
    const Decoded ref = referenceUtf8(byte, p, n, tail, false);
    Recorder rec{byte, utf8Desc, {}};
    const E::DecodeHandler h = rec.handler();
    std::string text;
    std::size_t at = 0;
    std::size_t first = std::min<std::size_t>(n, in.byte() % 8);
    E::Decoding d = E::streamDecodeUtf8With(h, BS::ByteString(p, first));
    text += d.text.view();
    at = first;
    while (at < n) {
        const std::size_t piece = std::min<std::size_t>(n - at, in.n ? in.byte() % 9 : n - at);
        d = d(BS::ByteString(p + at, piece));
        text += d.text.view();
        at += piece;
    }
    qz_fuzz::require(text == ref.text, "streamDecodeUtf8With: the texts of the pieces");
    auto sorted = [](std::vector<Byte> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    qz_fuzz::require(sorted(rec.calls) == sorted(ref.calls), "streamDecodeUtf8With: the handler calls");
    qz_fuzz::require(std::string_view(reinterpret_cast<const char*>(d.undecoded.data()), d.undecoded.size()) ==
                         std::string_view(reinterpret_cast<const char*>(p + tail), n - tail),
                     "streamDecodeUtf8With: the undecoded bytes");
    rec.calls.clear();
    const Decoded fin = referenceUtf8(byte, p, n, tail, true);
    text += d.finish().view();
    qz_fuzz::require(text == fin.text, "streamDecodeUtf8With: finish gives the cut-off character's answers");
}

// ---- Latin-1 and ASCII ---------------------------------------------------------------------------

void checkSingleBytes(const Word8* p, std::size_t n) {
    const BS::ByteString bs(p, n);
    std::string latin1;
    for (std::size_t i = 0; i < n; ++i) qz_fuzz::appendUtf8(latin1, p[i]);
    qz_fuzz::require(E::decodeLatin1(bs).view() == latin1, "decodeLatin1");
    std::size_t ascii = 0;
    while (ascii < n && p[ascii] < 0x80) ++ascii;
    const auto [prefix, rest] = E::decodeASCIIPrefix(bs);
    qz_fuzz::require(prefix.view() == std::string_view(reinterpret_cast<const char*>(p), ascii) &&
                         rest.size() == n - ascii && (rest.size() == 0 || rest.data() == bs.data() + ascii),
                     "decodeASCIIPrefix");
    qz_fuzz::require(E::decodeASCII_(bs).has_value() == (ascii == n), "decodeASCII'");
}

const Wide wides[] = {
    {"Utf16LE", 2, true, E::decodeUtf16LEWith, E::decodeUtf16LE},
    {"Utf16BE", 2, false, E::decodeUtf16BEWith, E::decodeUtf16BE},
    {"Utf32LE", 4, true, E::decodeUtf32LEWith, E::decodeUtf32LE},
    {"Utf32BE", 4, false, E::decodeUtf32BEWith, E::decodeUtf32BE},
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t control = in.byte();
    const Answer a = static_cast<Answer>(control % 4);
    // The data is what follows a length byte; the bytes after the data cut it into pieces.
    const bool all = in.byte() % 2;
    const std::size_t want = all ? in.n : in.byte() * std::size_t(4);
    const std::size_t n = std::min(in.n, want);
    std::vector<Word8> bytes(in.p, in.p + n);
    in.p += n;
    in.n -= n;
    const Word8* p = bytes.empty() ? nullptr : bytes.data();
    // One wide decoder an input, picked by the control byte, rather than all four on each.
    switch (control / 4 % 3) {
    case 0: checkWide(wides[control / 12 % std::size(wides)], a, p, n); break;
    case 1: checkUtf8(in, a, p, n); break;
    default: checkSingleBytes(p, n); break;
    }
    return 0;
}

} // namespace decode_cpp
