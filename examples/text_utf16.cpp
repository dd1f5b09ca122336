// text_utf16 [FILE]: decodes FILE as UTF-16 (byte order from its byte-order mark, little-endian
// when it has none), writes it to standard output as UTF-8 with numbered lines, and reports
// its characters, lines and non-ASCII characters and the malformed code units it replaced with
// U+FFFD. Without FILE it first writes a small UTF-16 sample of its own to a temporary file:
// five lines in four scripts, an emoji outside the basic plane and one lone surrogate.
#include "Data/Text.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace T = qz::Data::Text;
namespace E = qz::Data::Text::Encoding;
namespace B = qz::Data::Text::Lazy::Builder;
using qz::Char;
using BS = qz::Data::ByteString::ByteString;

namespace {
bool readFile(const char* path, std::string& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return true;
}

// The sample as UTF-16LE with a byte-order mark; the library's own encoder writes the text, and
// a high surrogate with no low one after it is spliced in by hand (no text can hold one).
std::string sampleBytes() {
    auto le = [](std::u32string_view s) { return E::encodeUtf16LE(T::pack(s)).toStdString(); };
    return "\xFF\xFE" + le(U"Gr\u00FC\u00DFe aus K\u00F6ln\n\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1\n"
                           U"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\nemoji: \U0001F600 (two code units)\nlone: ") +
           std::string("\x00\xD8", 2) + le(U" <- a high surrogate alone\n");
}

B::Builder padded(qz::Int n, qz::Int width) {
    B::Builder b;
    for (qz::Int w = static_cast<qz::Int>(std::to_string(n).size()); w < width; ++w) b = std::move(b) + B::singleton(U' ');
    return std::move(b) + B::Int::decimal(n);
}
} // namespace

int main(int argc, char** argv) {
    std::string raw;
    if (argc > 1) {
        if (!readFile(argv[1], raw)) {
            std::fprintf(stderr, "text_utf16: %s: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
    } else {
        char path[] = "/tmp/text_utf16-XXXXXX";
        int fd = mkstemp(path);
        std::string s = sampleBytes();
        bool ok = fd >= 0 && write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
        if (fd >= 0) close(fd);
        ok = ok && readFile(path, raw);
        unlink(path);
        if (!ok) {
            std::fprintf(stderr, "text_utf16: cannot write the sample: %s\n", std::strerror(errno));
            return 1;
        }
        std::printf("(no FILE: decoding a %zu-byte UTF-16LE sample written to a temporary file)\n", raw.size());
    }

    // The decoders read no byte-order mark: it is taken off here and picks the decoder.
    bool big = raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF';
    bool mark = big || (raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE');
    BS bytes(std::string_view(raw).substr(mark ? 2 : 0));
    qz::Int replaced = 0;
    E::DecodeHandler countAndReplace = [&](const qz::String&, std::optional<qz::Word8>) -> std::optional<Char> {
        ++replaced;
        return Char(0xFFFD);
    };
    T::Text text = big ? E::decodeUtf16BEWith(countAndReplace, bytes) : E::decodeUtf16LEWith(countAndReplace, bytes);

    // The whole output is one builder: numbered lines, then the report.
    const std::vector<T::Text> lines = T::lines(text).toVector();
    B::Builder out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out = std::move(out) + padded(static_cast<qz::Int>(i + 1), 3) + B::fromString(U"  ") + B::fromText(lines[i]) + B::singleton(U'\n');
    qz::Int nonAscii = T::length(T::filter([](Char c) { return c >= 0x80; }, text));
    BS utf8 = E::encodeUtf8(text);
    auto field = [](std::u32string name, qz::Int n) { return B::fromString(std::move(name)) + padded(n, 5) + B::singleton(U'\n'); };
    out = std::move(out) + B::fromString(U"---\n") +
          B::fromString(mark ? (big ? U"byte order: big-endian (from its mark)\n" : U"byte order: little-endian (from its mark)\n")
                             : U"byte order: little-endian (no mark)\n") +
          field(U"UTF-16 bytes                     ", static_cast<qz::Int>(bytes.size())) +
          field(U"UTF-8 bytes                      ", static_cast<qz::Int>(utf8.size())) +
          field(U"characters                       ", T::length(text)) +
          field(U"lines                            ", static_cast<qz::Int>(lines.size())) +
          field(U"non-ASCII characters             ", nonAscii) +
          field(U"malformed units replaced (U+FFFD)", replaced);

    BS report = E::encodeUtf8(qz::Data::Text::Lazy::toStrict(B::toLazyText(out)));
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 0;
}
