// The character-by-character queries of Data.Text: the error raisers, membership and
// prefix tests, indexing, counting and zipping.
#include "Data/Text.hpp"

#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Measure.hpp"
#include "Data/Text/Internal/Scanned.hpp"
#include "qz/Exception.hpp"

#include <cstring>
#include <source_location>

namespace qz::Data::Text {

namespace {

namespace U = qz::Data::Text::Unsafe::detail;

SrcLoc raiseSite(std::source_location w = std::source_location::current()) {
    const int line = static_cast<int>(w.line()), col = static_cast<int>(w.column());
    return SrcLoc{"text", "Data.Text", "src/Data/Text/CharQueries.cpp", line, col, line, col};
}

} // namespace

void emptyError(const std::string& fun, CallStack cs) {
    error("Data.Text." + fun + ": empty input", cs.push("error", raiseSite()));
}

void overflowError(const std::string& fun, CallStack cs) {
    error("Data.Text." + fun + ": size overflow", cs.push("error", raiseSite()));
}

bool elem(qz::Char c, const Text& t) noexcept {
    const Word8* s = t.array.data();
    const Int end = t.offset + t.length;
    for (Int i = t.offset; i < end;) {
        const Int n = U::leadLength(s[i]);
        if (U::decode(s + i, n) == c) return true;
        i += n;
    }
    return false;
}

bool isPrefixOf(const Text& prefix, const Text& t) noexcept {
    // Both are well-formed UTF-8, so comparing characters is comparing bytes.
    if (prefix.length > t.length) return false;
    if (prefix.length <= 0) return true;
    return std::memcmp(prefix.bytes(), t.bytes(), static_cast<std::size_t>(prefix.length)) == 0;
}

qz::Char index(const Text& t, Int n, CallStack cs) {
    namespace Fu = Internal::Fusion;
    auto fail = [&cs](const char* msg) {
        // The frames of the stream consumer this operation stands for: index -> indexI ->
        // streamError (which adds "error").
        CallStack s = Fu::detail::pushFrameIn(cs, "index", "Data.Text", "src/Data/Text/CharQueries.cpp");
        s = Fu::detail::pushFrameIn(s, "indexI", "Data.Text.Internal.Fusion", "src/Data/Text/Internal/Fusion.hpp");
        s = Fu::detail::pushCommonFrame(s, "streamError");
        Fu::Common::streamError("index", msg, std::move(s));
    };
    if (n < 0) fail("Negative index");
    // Bytes taken by the first n characters: the target starts there when the text is longer.
    const Int64 r = Internal::Measure::measure_off(t.array, Word64(t.offset), Word64(t.length), Word64(n));
    if (r < 0 || r >= t.length) fail("Index too large");
    const Word8* p = t.array.data() + t.offset + r;
    return U::decode(p, U::leadLength(p[0]));
}

Int countChar(qz::Char c, const Text& t) noexcept {
    const Word8* s = t.array.data() + t.offset;
    const Int len = t.length;
    Int tally = 0;
    if (c < 0x80) {
        // A byte below 0x80 is a whole character in UTF-8, never part of a longer one.
        const Word8 b = Word8(c);
        for (Int i = 0; i < len; ++i) tally += (s[i] == b);
        return tally;
    }
    // A text holds no surrogate and nothing above U+10FFFF.
    if ((c & 0x1FF800) == 0xD800 || c > 0x10FFFF) return 0;
    // In well-formed UTF-8 a lead byte only ever starts a character, so every place where
    // the character's bytes occur is one occurrence of the character.
    Word8 enc[4];
    const Int k = Internal::Transformation::detail::putChar(enc, c);
    const Word8 lead = enc[0];
    for (Int i = 0; i + k <= len; ++i) {
        if (s[i] != lead) continue;
        bool same = true;
        for (Int j = 1; j < k; ++j) same &= s[i + j] == enc[j];
        tally += same;
    }
    return tally;
}

List<std::pair<qz::Char, qz::Char>> zip(const Text& a, const Text& b) {
    using P = std::pair<qz::Char, qz::Char>;
    return Internal::Scanned::scanned<P>(
        [a, b, i = a.offset, j = b.offset](Internal::Scanned::Batch<P>& out, std::size_t k) mutable {
            const Word8* pa = a.array.data();
            const Word8* pb = b.array.data();
            const Int ea = a.offset + a.length, eb = b.offset + b.length;
            for (std::size_t n = 0; n < k && i < ea && j < eb; ++n) {
                const Int n1 = U::leadLength(pa[i]);
                const Int n2 = U::leadLength(pb[j]);
                out.push(U::decode(pa + i, n1), U::decode(pb + j, n2));
                i += n1;
                j += n2;
            }
            return i < ea && j < eb;
        });
}

} // namespace qz::Data::Text
