// The native string codecs over untrusted bytes, units and characters, against references
// written here. The file-system encodings must carry every native string through a round
// trip: POSIX bytes as UTF-8 with each byte of an invalid sequence escaped to U+DC80..U+DCFF,
// Windows units as UTF-16LE with lone surrogates kept. The strict codecs must refuse exactly
// what their encoding cannot carry, naming the first offender, and agree with the
// file-system ones on everything else; Latin-1 maps bytes and characters one to one.
#include "common.hpp"

#include "System/OsString/Encoding.hpp"
#include "qz/Exception.hpp"

#include <string>
#include <vector>

namespace osstring_cpp {

namespace Enc = qz::System::OsString::Encoding;
using qz::System::OsString::Internal::Types::PosixString;
using qz::System::OsString::Internal::Types::ShortByteString;
using qz::System::OsString::Internal::Types::WindowsString;
using Chars = std::u32string;

// Copies the view out, so the result stays usable when the argument is a temporary, as with
// bytesOf(Enc::encodeWithBasePosix(s)).
std::string bytesOf(const PosixString& p) { return std::string(p.getPosixString.view()); }
std::string bytesOf(const WindowsString& p) { return std::string(p.getWindowsString.view()); }
// The length goes along with the pointer, so a zero byte in the input is data like the rest and
// does not end the string.
PosixString posix(std::string_view b) {
    return PosixString{ShortByteString(reinterpret_cast<const qz::Word8*>(b.data()), b.size())};
}
WindowsString windows(std::string_view b) {
    return WindowsString{ShortByteString(reinterpret_cast<const qz::Word8*>(b.data()), b.size())};
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Compares the whole description, and the byte as an optional: nullopt matches only an error that
// carries no byte. The decoding checks pass the offending byte, the encoding checks pass nullopt.
template <class T>
void requireLeft(const qz::Either<Enc::EncodingException, T>& r, const std::string& description,
                 std::optional<qz::Word8> byte, const std::string& what) {
    qz_fuzz::require(r.isLeft(), what + ": accepted");
    // The message is built on every call, pass or not, so it reads r.left() too; that is why
    // isLeft is required first.
    qz_fuzz::require(r.left().description() == description && r.left().byte() == byte,
                     what + ": refused as \"" + Enc::showEncodingException(r.left()) + "\"");
}

// ---- POSIX bytes --------------------------------------------------------------------------------

// UTF-8, each byte that starts no well-formed sequence escaped; the place of the first one.
Chars referencePosix(std::string_view b, std::size_t& firstBad) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    Chars out;
    // The size stands for "none": the loop only stores an i below it, so the test further down
    // keeps the first place and leaves later ones alone.
    firstBad = b.size();
    for (std::size_t i = 0; i < b.size();) {
        const int len = qz_fuzz::utf8SequenceAt(p, b.size(), i);
        if (len <= 0) {
            if (firstBad == b.size()) firstBad = i;
            // ASCII bytes are sequences of length one, so a byte landing here is 0x80 or more and
            // its escape falls in U+DC80..U+DCFF. Only this byte is consumed and the next is tried
            // afresh: E2 82 41 gives U+DCE2, U+DC82, 'A'.
            out.push_back(0xDC00 + p[i++]);
            continue;
        }
        // The lead byte keeps its payload bits and each following byte adds six: C3 A9 gives 0x03,
        // then 0x03 << 6 | 0x29 = U+00E9. No range check is needed, since the sequence is already
        // known to be well formed.
        char32_t c = len == 1 ? p[i] : len == 2 ? (p[i] & 0x1F) : len == 3 ? (p[i] & 0x0F) : (p[i] & 0x07);
        for (int k = 1; k < len; ++k) c = c << 6 | (p[i + k] & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

void checkPosixBytes(std::string_view b) {
    const PosixString p = posix(b);
    std::size_t bad;
    const Chars ref = referencePosix(b, bad);
    const Chars s = Enc::decodeWithBasePosix(p);
    qz_fuzz::require(s == ref, "decodeWithBasePosix");
    qz_fuzz::require(bytesOf(Enc::encodeWithBasePosix(s)) == b, "POSIX bytes do not survive the round trip");
    // The same round-trip decoding, reached through the interface that returns an Either, must
    // match the same reference.
    const auto rt = Enc::decodeWithPosix(Enc::mkUTF8(Enc::CodingFailureMode::RoundtripFailure), p);
    qz_fuzz::require(rt.isRight() && rt.right() == ref, "decodeWith UTF-8//ROUNDTRIP");
    const auto strict = Enc::decodeWithPosix(Enc::utf8(), p);
    // Also the branch for empty input, where bad and the size are both 0. Otherwise the error must
    // carry the first escaped byte: for 41 FF, bad is 1 and the byte is 0xFF.
    if (bad == b.size()) qz_fuzz::require(strict.isRight() && strict.right() == ref, "decodeWith UTF-8 of valid bytes");
    else requireLeft(strict, "invalid byte sequence", static_cast<qz::Word8>(b[bad]), "decodeWith UTF-8");
    const auto latin = Enc::decodeWithPosix(Enc::latin1(), p);
    qz_fuzz::require(latin.isRight() && latin.right() == Enc::latin1Chars(b), "decodeWith Latin-1");
    const auto back = Enc::encodeWithPosix(Enc::latin1(), latin.right());
    qz_fuzz::require(back.isRight() && bytesOf(back.right()) == b, "Latin-1 round trip");
}

// ---- Windows units ------------------------------------------------------------------------------

// UTF-16LE, pairs joined and lone surrogates kept; the place of the first lone one.
Chars referenceWindows(std::string_view b, std::size_t& firstLone) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    // Counts units, not bytes; a last odd byte would be dropped silently, so checkWindowsUnits
    // deals with odd lengths before calling this.
    const std::size_t n = b.size() / 2;
    // Low byte first: 3D D8 reads as 0xD83D.
    auto unit = [p](std::size_t i) -> char32_t { return p[2 * i] | p[2 * i + 1] << 8; };
    Chars out;
    firstLone = n;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t u = unit(i);
        // The bound on i + 1 has to come before unit(i + 1), or a high surrogate in the last unit
        // would read past the end.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // Ten bits from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            // The extra ++i steps over the low half, which would otherwise be taken for a lone
            // one.
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
            continue;
        }
        if (isSurrogate(u) && firstLone == n) firstLone = i;
        out.push_back(u);
    }
    return out;
}

void checkWindowsUnits(std::string_view b) {
    const WindowsString w = windows(b);
    // Half a unit has no reference decoding, so the one thing checked is that ErrorCall is raised;
    // an exception of another type leaves this function.
    if (b.size() % 2 != 0) {
        bool threw = false;
        try {
            (void)Enc::decodeWithBaseWindows(w);
        } catch (const qz::ErrorCall&) {
            threw = true;
        }
        qz_fuzz::require(threw, "decodeWithBaseWindows of an odd byte length");
        return;
    }
    std::size_t lone;
    const Chars ref = referenceWindows(b, lone);
    const Chars s = Enc::decodeWithBaseWindows(w);
    qz_fuzz::require(s == ref, "decodeWithBaseWindows");
    qz_fuzz::require(bytesOf(Enc::encodeWithBaseWindows(s)) == b, "Windows units do not survive the round trip");
    const auto strict = Enc::decodeWithWindows(Enc::utf16le(), w);
    // lone counts units, so 2 * lone is the place of that unit's low byte, and this is the byte
    // the error must carry: a lone D800, stored as 00 D8, is reported with 0x00.
    if (lone == b.size() / 2) qz_fuzz::require(strict.isRight() && strict.right() == ref, "decodeWith UTF-16LE of valid units");
    else requireLeft(strict, "lone surrogate in UTF-16 input", static_cast<qz::Word8>(b[2 * lone]), "decodeWith UTF-16LE");
}

// ---- characters ---------------------------------------------------------------------------------

// Characters from the input, four bytes each, most of them in the ranges where the codecs
// decide something: ASCII, Latin-1, the escapes, other surrogates, beyond the basic plane and
// beyond Unicode.
Chars charsOf(std::string_view b) {
    static const char32_t base[] = {0, 0x80, 0x100, 0xD800, 0xDC00, 0xDC80, 0xE000, 0x10000, 0x10FFFF, 0x110000};
    Chars s;
    // One to three bytes left over at the end are ignored.
    for (std::size_t i = 0; i + 3 < b.size(); i += 4) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(b.data() + i);
        // The offsets reach 255 above a base, and 0x400 more when the last byte is 0xFF, which
        // moves base 0xD800 into the low surrogates. Base 0x10FFFF is encodable only with offset
        // 0.
        s.push_back(base[p[0] % std::size(base)] + (p[1] % 128) + ((p[2] & 1) ? 128 : 0) + (p[3] == 0xFF ? 0x400 : 0));
    }
    return s;
}

// Called only once s is known to hold no surrogate and nothing above U+10FFFF, so each character
// has a proper UTF-8 form.
std::string utf8Of(const Chars& s) {
    std::string r;
    for (char32_t c : s) qz_fuzz::appendUtf8(r, c);
    return r;
}

// The code is written in decimal after a backslash: U+D800 appears as '\55296'.
std::string cannot(char32_t c) { return "cannot encode character '\\" + std::to_string(c) + "'"; }

// Whether f raises the file-system encodings' input/output error naming the character c.
template <class F>
bool raisesCannotEncode(F f, char32_t c) {
    try {
        f();
    } catch (const qz::IOException& e) {
        // A substring is enough here, whereas requireLeft wants the strict codecs' description to
        // be exactly this text.
        return std::string(e.what()).find(cannot(c)) != std::string::npos;
    }
    return false;
}

void checkChars(const Chars& s) {
    // POSIX: escapes become their bytes; another surrogate, or a value beyond Unicode, fails.
    std::size_t firstUnencodable = s.size(), firstSurrogate = s.size(), firstHigh = s.size();
    bool escapes = false, joinable = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The three places differ in what they count. For U+DC80, U+D800, 0x110000, firstSurrogate
        // is 0, firstUnencodable is 1 because an escape can be encoded, and firstHigh is 2.
        const char32_t c = s[i];
        const bool escape = c >= 0xDC80 && c <= 0xDCFF;
        escapes |= escape;
        if ((isSurrogate(c) && !escape) || c > 0x10FFFF) firstUnencodable = std::min(firstUnencodable, i);
        if (isSurrogate(c) || c > 0x10FFFF) firstSurrogate = std::min(firstSurrogate, i);
        if (c > 0x10FFFF) firstHigh = std::min(firstHigh, i);
        // U+D800 followed by U+DC00 encodes to two units that decode as the single U+10000, so
        // such a string cannot come back as it was.
        if (i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF && c >= 0xDC00 && c <= 0xDFFF) joinable = true;
    }
    if (firstUnencodable < s.size()) {
        qz_fuzz::require(raisesCannotEncode([&] { (void)Enc::encodeWithBasePosix(s); }, s[firstUnencodable]),
                         "encodeWithBasePosix of an unencodable character");
    } else {
        const PosixString p = Enc::encodeWithBasePosix(s);
        // Bytes are compared rather than characters, because neighbouring escapes may form valid
        // UTF-8: U+DCC3 U+DCA9 encodes to C3 A9, which decodes to U+00E9 and encodes to C3 A9
        // again.
        qz_fuzz::require(bytesOf(Enc::encodeWithBasePosix(Enc::decodeWithBasePosix(p))) == bytesOf(p),
                         "POSIX encoding is not stable");
        if (!escapes) {
            qz_fuzz::require(bytesOf(p) == utf8Of(s), "encodeWithBasePosix");
            qz_fuzz::require(Enc::decodeWithBasePosix(p) == s, "POSIX characters do not survive the round trip");
        }
    }
    const auto strict8 = Enc::encodeWithPosix(Enc::utf8(), s);
    // Strict UTF-8 refuses the escapes as well, hence firstSurrogate and not firstUnencodable.
    if (firstSurrogate < s.size()) requireLeft(strict8, cannot(s[firstSurrogate]), std::nullopt, "encodeWith UTF-8");
    else qz_fuzz::require(strict8.isRight() && bytesOf(strict8.right()) == utf8Of(s), "encodeWith UTF-8");

    // Windows: everything up to U+10FFFF, surrogates as they are.
    if (firstHigh < s.size()) {
        qz_fuzz::require(raisesCannotEncode([&] { (void)Enc::encodeWithBaseWindows(s); }, s[firstHigh]),
                         "encodeWithBaseWindows of a value beyond Unicode");
    } else {
        const WindowsString w = Enc::encodeWithBaseWindows(s);
        // Checked before the decoding below, which raises on an odd byte length.
        qz_fuzz::require(bytesOf(w).size() % 2 == 0, "encodeWithBaseWindows gives whole units");
        if (!joinable) qz_fuzz::require(Enc::decodeWithBaseWindows(w) == s, "Windows characters do not survive the round trip");
    }
    const auto strict16 = Enc::encodeWithWindows(Enc::utf16le(), s);
    // Success implies that s has no surrogates, so nothing can be joined and the decoded string
    // must equal s without asking joinable.
    if (firstSurrogate < s.size()) requireLeft(strict16, cannot(s[firstSurrogate]), std::nullopt, "encodeWith UTF-16LE");
    else qz_fuzz::require(strict16.isRight() && Enc::decodeWithBaseWindows(strict16.right()) == s, "encodeWith UTF-16LE");

    std::size_t firstWide = s.size();
    // The second condition ends the loop at the first character above 0xFF.
    for (std::size_t i = 0; i < s.size() && firstWide == s.size(); ++i)
        if (s[i] > 0xFF) firstWide = i;
    const auto latin = Enc::encodeWithPosix(Enc::latin1(), s);
    if (firstWide < s.size()) {
        requireLeft(latin, cannot(s[firstWide]), std::nullopt, "encodeWith Latin-1");
    } else {
        qz_fuzz::require(latin.isRight() && Enc::latin1Chars(bytesOf(latin.right())) == s, "encodeWith Latin-1");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    // The first byte picks one of the three checks, and the remaining bytes are its whole input.
    switch (in.byte() % 3) {
    case 0: checkPosixBytes(in.rest()); break;
    case 1: checkWindowsUnits(in.rest()); break;
    default: checkChars(charsOf(in.rest())); break;
    }
    return 0;
}

} // namespace osstring_cpp
