#pragma once
// The POSIX front end for native paths: every path operation of the POSIX byte rules, the
// file-system encoding, and the `pstr` literal quoter with its checked C++ literal `_pstr`.
#include "System/OsPath/Internal.hpp"
#include "System/OsPath/Posix/Internal.hpp"

namespace qz::System::OsPath::Posix {

namespace PathOps = qz::System::OsPath::Posix::Internal;
#include "System/OsPath/Internal/Operations.inc"
using qz::System::OsString::Internal::Types::PosixPath;
using qz::System::OsString::Internal::Types::PosixString;

PosixPath encodeFS(std::u32string_view s);
String decodeFS(const PosixPath& p);

// As `osp`, producing POSIX paths.
const Language::Lomen::Zyntax::Quote::QuasiQuoter& pstr();

namespace literals {
// "dir/file.txt"_pstr: checked while compiling (non-empty, no NUL, UTF-8).
template <qz::System::OsPath::Internal::Literal::Utf8Text T>
PosixPath operator""_pstr() {
    static const PosixPath p{Data::ByteString::Short::ShortByteString(reinterpret_cast<const Word8*>(T.bytes), T.size)};
    return p;
}
} // namespace literals

} // namespace qz::System::OsPath::Posix
