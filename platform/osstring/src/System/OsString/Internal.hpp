#pragma once
// Native strings of this platform (POSIX strings) made from and turned back into character
// strings and bytes. Each operation that takes encodings takes the POSIX one and the Windows
// one; this platform uses the first.
#include "Data/ByteString.hpp"
#include "System/OsString/Encoding.hpp"
#include "System/OsString/Internal/Types.hpp"

#include <string_view>
#include <vector>

namespace qz::System::OsString::Internal {

using Encoding::EncodingException;
using Encoding::TextEncoding;
using Types::OsChar;
using Types::OsString;

Either<EncodingException, OsString> encodeWith(const TextEncoding& unixEnc, const TextEncoding& winEnc,
                                               std::u32string_view s);
Either<EncodingException, String> decodeWith(const TextEncoding& unixEnc, const TextEncoding& winEnc,
                                             const OsString& p);
// Strict UTF-8.
Either<EncodingException, OsString> encodeUtf8(std::u32string_view s);
Either<EncodingException, String> decodeUtf8(const OsString& p);
// The file-system encoding (see Encoding.hpp).
OsString encodeFS(std::u32string_view s);
String decodeFS(const OsString& p);
// Raw bytes as a native string; never fails on this platform.
OsString fromBytes(const Data::ByteString::ByteString& b);
// The short byte string's pack and unpack.
OsString pack(const std::vector<Word8>& bytes);
std::vector<Word8> unpack(const OsString& p);

} // namespace qz::System::OsString::Internal
