/*
 * Forwards the native-string operations to the POSIX codecs and the short byte string, keeping no
 * state of its own. The strict codecs hand a failure back as a Left value, while the file-system
 * pair uses the base encodings, whose encoder raises instead.
 */
#include "System/OsString/Internal.hpp"

namespace qz::System::OsString::Internal {

// The Windows encoding has no parameter name because it is never read, so its value cannot change
// the result.
Either<EncodingException, OsString> encodeWith(const TextEncoding& unixEnc, const TextEncoding&,
                                               std::u32string_view s) {
    return Encoding::encodeWithPosix(unixEnc, s);
}

Either<EncodingException, String> decodeWith(const TextEncoding& unixEnc, const TextEncoding&, const OsString& p) {
    return Encoding::decodeWithPosix(unixEnc, p);
}

Either<EncodingException, OsString> encodeUtf8(std::u32string_view s) {
    return Encoding::encodeWithPosix(Encoding::utf8(), s);
}

Either<EncodingException, String> decodeUtf8(const OsString& p) { return Encoding::decodeWithPosix(Encoding::utf8(), p); }

OsString encodeFS(std::u32string_view s) { return Encoding::encodeWithBasePosix(s); }
String decodeFS(const OsString& p) { return Encoding::decodeWithBasePosix(p); }

OsString fromBytes(const Data::ByteString::ByteString& b) {
    return OsString{Types::ShortByteString(b.data(), b.size())};
}

OsString pack(const std::vector<Word8>& bytes) { return OsString{Data::ByteString::Short::pack(bytes)}; }
std::vector<Word8> unpack(const OsString& p) { return Data::ByteString::Short::unpack(p.getPosixString); }

} // namespace qz::System::OsString::Internal
