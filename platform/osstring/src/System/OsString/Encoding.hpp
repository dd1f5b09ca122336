#pragma once
// Conversions between character strings and native path strings: strict UTF-8 and UTF-16LE,
// Latin-1, and the file-system encodings. A failure of the strict codecs is an
// EncodingException value; the file-system encodings raise an input/output error.
//
// File-system encoding on POSIX: UTF-8 whatever the locale, with round-trip escapes: each byte
// of an invalid sequence decodes to the lone surrogate U+DC00 + byte, and U+DC80 to U+DCFF
// encode back to their byte, so every byte string survives decoding and encoding. On Windows:
// UTF-16LE that carries lone surrogates through in both directions.
#include "System/OsString/Internal/Types.hpp"
#include "qz/Exception.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace qz::System::OsString::Encoding {

using Internal::Types::PosixString;
using Internal::Types::WindowsString;

// A failed conversion: what went wrong and, for decoding, the offending byte (the low byte of
// the offending unit for UTF-16).
class EncodingException : public SomeException {
public:
    EncodingException(std::string description, std::optional<Word8> byte);
    const std::string& description() const noexcept { return description_; }
    const std::optional<Word8>& byte() const noexcept { return byte_; }
    friend bool operator==(const EncodingException& a, const EncodingException& b) {
        return a.description_ == b.description_ && a.byte_ == b.byte_;
    }

private:
    std::string description_;
    std::optional<Word8> byte_;
};

// "cannot encode character '\55296'", "invalid byte sequence at byte 0xff".
std::string showEncodingException(const EncodingException& e);

enum class CodingFailureMode { ErrorOnCodingFailure, RoundtripFailure };

// A codec with its failure policy. RoundtripFailure is the file-system policy above.
struct TextEncoding {
    enum class Codec { Utf8, Utf16LE, Latin1 };
    std::string textEncodingName;
    Codec codec;
    CodingFailureMode mode;
};

TextEncoding mkUTF8(CodingFailureMode m);
TextEncoding mkUTF16le(CodingFailureMode m);
// Strict: raise on a character or byte sequence the codec cannot carry.
TextEncoding utf8();
TextEncoding utf16le();
// Characters up to U+00FF, one byte each; decoding never fails.
TextEncoding latin1();

// Encodes to bytes (a POSIX string) or to 16-bit units (a Windows string) with any codec; a
// UTF-16 codec gives its little-endian byte pairs as the POSIX string's bytes and a byte codec
// gives one unit per byte as the Windows string's units.
Either<EncodingException, PosixString> encodeWithPosix(const TextEncoding& enc, std::u32string_view s);
Either<EncodingException, String> decodeWithPosix(const TextEncoding& enc, const PosixString& p);
Either<EncodingException, WindowsString> encodeWithWindows(const TextEncoding& enc, std::u32string_view s);
Either<EncodingException, String> decodeWithWindows(const TextEncoding& enc, const WindowsString& p);

// The file-system encodings. POSIX encoding raises "encodeFS: invalid argument (cannot encode
// character '\55296')" for a surrogate outside U+DC80..U+DCFF; POSIX decoding never fails.
// Windows: a value above U+10FFFF cannot be encoded; an odd byte length cannot be decoded.
PosixString encodeWithBasePosix(std::u32string_view s);
String decodeWithBasePosix(const PosixString& p);
WindowsString encodeWithBaseWindows(std::u32string_view s);
String decodeWithBaseWindows(const WindowsString& p);

// Bytes as characters 0 to 255.
String latin1Chars(std::string_view bytes);

} // namespace qz::System::OsString::Encoding
