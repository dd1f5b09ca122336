#pragma once
// The text encodings of native paths under the path library's own module name: the codecs,
// failure modes and encoding failure of the native path-string library, named here, not copied.
#include "System/OsString/Encoding.hpp"

namespace qz::System::OsPath::Encoding {

using qz::System::OsString::Encoding::CodingFailureMode;
using qz::System::OsString::Encoding::EncodingException;
using qz::System::OsString::Encoding::latin1;
using qz::System::OsString::Encoding::mkUTF16le;
using qz::System::OsString::Encoding::mkUTF8;
using qz::System::OsString::Encoding::showEncodingException;
using qz::System::OsString::Encoding::TextEncoding;
using qz::System::OsString::Encoding::utf16le;
using qz::System::OsString::Encoding::utf8;

} // namespace qz::System::OsPath::Encoding
