#pragma once
// The Windows front end for native Windows paths, on any host: every Windows path rule, the
// Windows file-system encoding (UTF-16LE carrying lone surrogates through), and the `pstr`
// literal quoter with its checked C++ literal `_wpstr`.
#include "System/OsPath/Internal.hpp"
#include "System/OsPath/Windows/Internal.hpp"

namespace qz::System::OsPath::Windows {

namespace PathOps = qz::System::OsPath::Windows::Internal;
#include "System/OsPath/Internal/Operations.inc"
using qz::System::OsString::Internal::Types::WindowsPath;
using qz::System::OsString::Internal::Types::WindowsString;

WindowsPath encodeFS(std::u32string_view s);
String decodeFS(const WindowsPath& p);

// Strict UTF-16LE encoding, then the Windows validity rule; the failure for an invalid path is
// "pathwen not valid: " and the path's units as a quoted string literal.
const Language::Lomen::Zyntax::Quote::QuasiQuoter& pstr();

namespace literals {
// "C:\\dir\\file.txt"_wpstr: checked while compiling (non-empty, no NUL, UTF-8), encoded to
// UTF-16 units.
template <qz::System::OsPath::Internal::Literal::Utf16Text T>
WindowsPath operator""_wpstr() {
    static const WindowsPath p = WindowsString::fromUnits(std::u16string_view(T.units, T.size));
    return p;
}
} // namespace literals

} // namespace qz::System::OsPath::Windows
