/*
 * Converts between text held as code points and the byte strings behind PosixString and
 * WindowsString. The public functions pick a codec from a TextEncoding, or a fixed one for the
 * base variants, and pass the work to the local encoders and decoders. Those report failure as a
 * Left holding an EncodingException; the base encoders turn it into a thrown IOException. In
 * roundtrip mode, undecodable input is carried through as surrogate code points, so encoder and
 * decoder must agree on that mapping.
 */
#include "System/OsString/Encoding.hpp"

#include "qz/Utf8.hpp"

#include <cstdio>

namespace qz::System::OsString::Encoding {

namespace {

using Internal::Types::ShortByteString;

// Takes plain arguments and not the exception, because the EncodingException constructor needs the
// text before its own members exist.
std::string renderException(const std::string& description, const std::optional<Word8>& byte) {
    if (!byte) return description;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned>(*byte));
    return description + " at byte " + hex;
}

EncodingException cannotEncode(Char c) {
    // The code point is printed in decimal, so U+DC80 appears as '\56448'.
    return EncodingException("cannot encode character '\\" + std::to_string(static_cast<std::uint32_t>(c)) + "'",
                             std::nullopt);
}

bool isSurrogate(Char c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

using Bytes = Either<EncodingException, std::string>;
using Chars = Either<EncodingException, String>;

// In roundtrip mode only U+DC80 to U+DCFF are accepted among surrogates, each standing for one raw
// byte. Other surrogates, and values above 0x10FFFF, fail in both modes.
Bytes encodeUtf8(std::u32string_view s, bool roundtrip) {
    std::string out;
    out.reserve(s.size());
    for (Char c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (isSurrogate(c) || c > 0x10FFFF) {
            if (!(roundtrip && c >= 0xDC80 && c <= 0xDCFF)) return Left(cannotEncode(c));
            // Undoes the escape made by decodeUtf8: U+DCFF becomes the single byte 0xFF.
            out.push_back(static_cast<char>(c - 0xDC00));
        } else {
            char buf[4];
            out.append(buf, putUtf8(c, buf));
        }
    }
    return Right(std::move(out));
}

Chars decodeUtf8(std::string_view b, bool roundtrip) {
    String out;
    out.reserve(b.size());
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size();
    // The step is left out of the loop header because each branch advances i by a different
    // amount: one byte for ASCII or an escaped byte, len for a full sequence.
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        unsigned char lo, hi;
        const int len = utf8SequenceLength(c, lo, hi);
        // The order of these tests matters: lo and hi start uninitialised and are read only once
        // len is positive, and the following bytes are read only once enough input is known to
        // remain.
        bool ok = len > 0 && n - i >= static_cast<std::size_t>(len) && p[i + 1] >= lo && p[i + 1] <= hi;
        for (int k = 2; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        if (!ok) {
            if (!roundtrip) return Left(EncodingException("invalid byte sequence", c));
            // Only bytes from 0x80 up reach this point, so the escape lands in U+DC80 to U+DCFF,
            // the range encodeUtf8 maps back. One byte is consumed and decoding resumes at the
            // next, so a broken sequence is escaped byte by byte.
            out.push_back(0xDC00 + c);
            ++i;
            continue;
        }
        // The lead byte gives the top bits and each continuation byte adds six. E2 82 AC goes 0x2,
        // 0x82, 0x20AC.
        Char v = len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (int k = 1; k < len; ++k) v = (v << 6) | (p[i + k] & 0x3Fu);
        out.push_back(v);
        i += static_cast<std::size_t>(len);
    }
    return Right(std::move(out));
}

// Writes the low byte first. The unit must be below 0x10000, since higher bits would be lost; the
// callers split larger code points beforehand.
void putUnit(std::string& out, std::uint32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

Bytes encodeUtf16le(std::u32string_view s, bool roundtrip) {
    std::string out;
    out.reserve(2 * s.size());
    for (Char c : s) {
        // Roundtrip mode lets every surrogate through as its own unit, so only values above
        // 0x10FFFF can still fail.
        if (c > 0x10FFFF || (isSurrogate(c) && !roundtrip)) return Left(cannotEncode(c));
        if (c < 0x10000) {
            putUnit(out, c);
        } else {
            // The offset from 0x10000 is split into two ten-bit halves. For U+1F600 it is 0xF600,
            // giving the units D83D and DE00.
            putUnit(out, 0xD800 + ((c - 0x10000) >> 10));
            putUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return Right(std::move(out));
}

Chars decodeUtf16le(std::string_view b, bool roundtrip) {
    // This check applies in both modes; decodeWithBaseWindows depends on having ruled it out
    // beforehand.
    if (b.size() % 2 != 0)
        return Left(EncodingException("odd byte length " + std::to_string(b.size()) + " in UTF-16 input", std::nullopt));
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size() / 2;
    auto unit = [p](std::size_t i) -> Char { return static_cast<Char>(p[2 * i] | (p[2 * i + 1] << 8)); };
    String out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Char u = unit(i);
        // The test i + 1 < n comes before the look at the next unit, so a high surrogate at the
        // very end is treated as a lone one.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (isSurrogate(u) && !roundtrip) {
            // The exception holds a single byte, so only the low half of the offending unit is
            // reported.
            return Left(EncodingException("lone surrogate in UTF-16 input", static_cast<Word8>(u & 0xFF)));
        } else {
            out.push_back(u);
        }
    }
    return Right(std::move(out));
}

Bytes encodeBytes(const TextEncoding& enc, std::u32string_view s) {
    const bool rt = enc.mode == CodingFailureMode::RoundtripFailure;
    switch (enc.codec) {
    case TextEncoding::Codec::Utf8: return encodeUtf8(s, rt);
    case TextEncoding::Codec::Utf16LE: return encodeUtf16le(s, rt);
    // Latin-1 leaves the switch and is handled below, where the failure mode plays no part.
    case TextEncoding::Codec::Latin1: break;
    }
    std::string out;
    out.reserve(s.size());
    for (Char c : s) {
        if (c > 0xFF) return Left(cannotEncode(c));
        out.push_back(static_cast<char>(c));
    }
    return Right(std::move(out));
}

Chars decodeBytes(const TextEncoding& enc, std::string_view b) {
    const bool rt = enc.mode == CodingFailureMode::RoundtripFailure;
    switch (enc.codec) {
    case TextEncoding::Codec::Utf8: return decodeUtf8(b, rt);
    case TextEncoding::Codec::Utf16LE: return decodeUtf16le(b, rt);
    case TextEncoding::Codec::Latin1: break;
    }
    // Every byte value is a valid Latin-1 character, so this path has no failure case.
    return Right(latin1Chars(b));
}

ShortByteString shortOf(const std::string& b) {
    return ShortByteString(reinterpret_cast<const Word8*>(b.data()), b.size());
}

[[noreturn]] void failFS(const char* op, const EncodingException& e) {
    throw IOException(IOErrorType::InvalidArgument, op, showEncodingException(e));
}

} // namespace

// The base class is initialised before the members, so renderException reads description before it
// is moved from.
EncodingException::EncodingException(std::string description, std::optional<Word8> byte)
    : SomeException(renderException(description, byte)), description_(std::move(description)), byte_(byte) {}

std::string showEncodingException(const EncodingException& e) { return renderException(e.description(), e.byte()); }

TextEncoding mkUTF8(CodingFailureMode m) {
    return {m == CodingFailureMode::RoundtripFailure ? "UTF-8//ROUNDTRIP" : "UTF-8", TextEncoding::Codec::Utf8, m};
}
TextEncoding mkUTF16le(CodingFailureMode m) {
    return {m == CodingFailureMode::RoundtripFailure ? "UTF-16LE//ROUNDTRIP" : "UTF-16LE", TextEncoding::Codec::Utf16LE, m};
}
TextEncoding utf8() { return mkUTF8(CodingFailureMode::ErrorOnCodingFailure); }
TextEncoding utf16le() { return mkUTF16le(CodingFailureMode::ErrorOnCodingFailure); }
TextEncoding latin1() { return {"ISO-8859-1", TextEncoding::Codec::Latin1, CodingFailureMode::ErrorOnCodingFailure}; }

Either<EncodingException, PosixString> encodeWithPosix(const TextEncoding& enc, std::u32string_view s) {
    Bytes b = encodeBytes(enc, s);
    if (b.isLeft()) return Left(b.left());
    return Right(PosixString{shortOf(b.right())});
}

Either<EncodingException, String> decodeWithPosix(const TextEncoding& enc, const PosixString& p) {
    return decodeBytes(enc, p.getPosixString.view());
}

Either<EncodingException, WindowsString> encodeWithWindows(const TextEncoding& enc, std::u32string_view s) {
    Bytes b = encodeBytes(enc, s);
    if (b.isLeft()) return Left(b.left());
    // A codec with one-byte units can yield an odd length: "abc" in Latin-1 gives 3 bytes and is
    // refused, because a WindowsString holds 16-bit units.
    if (b.right().size() % 2 != 0)
        return Left(EncodingException("odd byte length " + std::to_string(b.right().size()) +
                                          " is not a sequence of 16-bit units",
                                      std::nullopt));
    return Right(WindowsString{shortOf(b.right())});
}

Either<EncodingException, String> decodeWithWindows(const TextEncoding& enc, const WindowsString& p) {
    p.checkEven();
    return decodeBytes(enc, p.getWindowsString.view());
}

// Escaped bytes are written back as they were, but a surrogate outside U+DC80 to U+DCFF, such as
// U+D800, still throws.
PosixString encodeWithBasePosix(std::u32string_view s) {
    Bytes b = encodeUtf8(s, true);
    if (b.isLeft()) failFS("encodeFS", b.left());
    return PosixString{shortOf(b.right())};
}

// Taking right() without a test is valid because decodeUtf8 returns Left only when roundtrip is
// off.
String decodeWithBasePosix(const PosixString& p) { return decodeUtf8(p.getPosixString.view(), true).right(); }

WindowsString encodeWithBaseWindows(std::u32string_view s) {
    Bytes b = encodeUtf16le(s, true);
    if (b.isLeft()) failFS("encodeFS", b.left());
    return WindowsString{shortOf(b.right())};
}

String decodeWithBaseWindows(const WindowsString& p) {
    p.checkEven();
    // With roundtrip on, odd length is the only Left that decodeUtf16le can return, so the
    // checkEven call must stay ahead of this unconditional right().
    return decodeUtf16le(p.getWindowsString.view(), true).right();
}

String latin1Chars(std::string_view bytes) {
    String out(bytes.size(), U'\0');
    // The cast to unsigned char prevents sign extension where char is signed: byte 0xE9 must
    // become U+00E9, not 0xFFFFFFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

} // namespace qz::System::OsString::Encoding
