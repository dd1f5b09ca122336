// utf8_report [FILE]: reads UTF-8 from FILE or standard input, validates it and reports the
// number of bytes and characters and, for ill-formed input, the offset of the first byte that
// does not start a well-formed sequence.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/Validate.hpp"
#include "qz_text_cbits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>

namespace A = qz::Data::Text::Array;
namespace U = qz::Data::Text::Internal::Encoding::Utf8;
namespace V = qz::Data::Text::Internal::Validate;
using qz::Int;

namespace {

// The whole stream in one array, grown by doubling and shrunk to the bytes read.
A::ByteArray readAll(std::FILE* in) {
    Int cap = 1 << 16, used = 0;
    A::MutableByteArray m = A::new_(cap);
    for (;;) {
        if (used == cap) m = A::resizeM(std::move(m), cap *= 2);
        size_t got = std::fread(m.data() + used, 1, static_cast<size_t>(cap - used), in);
        used += static_cast<Int>(got);
        if (got == 0) break;
    }
    A::shrinkM(m, used);
    return A::unsafeFreeze(std::move(m));
}

// Offset of the first byte that does not start a well-formed sequence, decoding with the
// library's automaton one character at a time.
Int firstInvalid(const qz::Word8* p, Int n) {
    Int i = 0;
    while (i < n) {
        U::DecoderResult r = U::utf8DecodeStart(p[i]);
        Int j = i + 1;
        while (std::holds_alternative<U::Incomplete>(r) && j < n) {
            const auto& inc = std::get<U::Incomplete>(r);
            r = U::utf8DecodeContinue(p[j++], inc.state, inc.codePoint);
        }
        if (!std::holds_alternative<U::Accept>(r)) return i;
        i = j;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "<stdin>";
    std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
    if (!in) {
        std::fprintf(stderr, "utf8_report: %s: %s\n", name, std::strerror(errno));
        return 2;
    }
    A::ByteArray bytes = readAll(in);
    if (in != stdin) std::fclose(in);

    const Int n = bytes.size();
    const bool valid = V::isValidUtf8ByteArray(bytes, 0, n);
    const Int bad = valid ? -1 : firstInvalid(bytes.data(), n);
    // Characters of the well-formed part: counting never stops short, so it yields minus the count.
    const Int goodBytes = valid ? n : bad;
    const Int chars = -_qz_text_measure_off(bytes.data(), 0, static_cast<size_t>(goodBytes), PTRDIFF_MAX);
    const Int ascii = static_cast<Int>(_qz_text_is_ascii(bytes.data(), bytes.data() + n));

    std::printf("file:               %s\n", name);
    std::printf("bytes:              %lld\n", static_cast<long long>(n));
    std::printf("valid UTF-8:        %s\n", valid ? "yes" : "no");
    if (valid) {
        std::printf("characters:         %lld\n", static_cast<long long>(chars));
    } else {
        std::printf("first invalid byte: offset %lld (0x%02X)\n", static_cast<long long>(bad), bytes.data()[bad]);
        std::printf("characters before:  %lld\n", static_cast<long long>(chars));
    }
    std::printf("leading ASCII:      %lld bytes\n", static_cast<long long>(ascii));
    return valid ? 0 : 1;
}
