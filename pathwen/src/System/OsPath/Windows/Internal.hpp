/*
 * Declares the path operations on WindowsString: cutting off drives, extensions and file names,
 * joining pieces, comparing and normalising. Arguments come in by const reference and results go
 * back by value, and no state is declared that would tie one call to another. The operator at the
 * end sits in the namespace the string types come from, so that argument-dependent lookup can find
 * it.
 */
#pragma once
// The Windows path rules over native Windows strings (16-bit units, little-endian byte pairs),
// on any host. Each operation checks that its arguments are whole units before reading them
// and raises the string library's odd-length error otherwise.
#include "System/OsString/Internal/Types.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace qz::System::OsPath::Windows::Internal {

using qz::System::OsString::Internal::Types::WindowsPath;
using qz::System::OsString::Internal::Types::WindowsString;
using Pair = std::pair<WindowsString, WindowsString>;

// The ASCII codes of backslash, slash, semicolon, dot and colon as whole 16-bit units: the unit
// 0x015C contains the byte 0x5C but is no separator.
inline constexpr Word16 pathSeparator = 0x5C;
inline constexpr Word16 _slash = 0x2F;
inline constexpr Word16 searchPathSeparator = 0x3B;
inline constexpr Word16 extSeparator = 0x2E;
inline constexpr Word16 _colon = 0x3A;

std::vector<Word16> pathSeparators();
bool isPathSeparator(Word16 c);
bool isSearchPathSeparator(Word16 c);
bool isExtSeparator(Word16 c);
Word16 toLower(Word16 c);
Word16 toUpper(Word16 c);

Pair addSlash(const WindowsString& prefix, const WindowsString& p);
// In WindowsRules an empty optional means that p does not begin with this kind of drive; a drive
// with nothing behind it gives a pair with an empty second half.
std::optional<Pair> readDriveLetter(const WindowsString& p);
Pair readDriveShareName(const WindowsString& n);
std::optional<Pair> readDriveShare(const WindowsString& p);
std::optional<Pair> readDriveUNC(const WindowsString& p);
// WindowsRules tries the letter, then the long path, then the share. The order matters, since
// \\?\C:\x would also read as a share named "?".
Pair splitDrive(const WindowsString& p);
WindowsString takeDrive(const WindowsString& p);
WindowsString dropDrive(const WindowsString& p);
bool hasDrive(const WindowsString& p);
bool isDrive(const WindowsString& p);
WindowsString joinDrive(const WindowsString& a, const WindowsString& b);
bool isRelative(const WindowsString& p);
bool isAbsolute(const WindowsString& p);
// WindowsRules drops empty entries and takes one pair of quotes off an entry, so "a b";;c yields
// two paths.
std::vector<WindowsString> splitSearchPath(const WindowsString& v);

Pair splitExtension(const WindowsString& p);
WindowsString takeExtension(const WindowsString& p);
WindowsString dropExtension(const WindowsString& p);
WindowsString addExtension(const WindowsString& p, const WindowsString& e);
WindowsString replaceExtension(const WindowsString& p, const WindowsString& e);
bool hasExtension(const WindowsString& p);
bool isExtensionOf(const WindowsString& e, const WindowsString& p);
std::optional<WindowsString> stripExtension(const WindowsString& e, const WindowsString& p);
Pair splitExtensions(const WindowsString& p);
WindowsString takeExtensions(const WindowsString& p);
WindowsString dropExtensions(const WindowsString& p);
WindowsString replaceExtensions(const WindowsString& p, const WindowsString& e);

Pair splitFileName_(const WindowsString& p);
Pair splitFileName(const WindowsString& p);
WindowsString takeFileName(const WindowsString& p);
WindowsString replaceFileName(const WindowsString& p, const WindowsString& n);
WindowsString dropFileName(const WindowsString& p);
WindowsString takeBaseName(const WindowsString& p);
WindowsString replaceBaseName(const WindowsString& p, const WindowsString& n);
WindowsString takeDirectory(const WindowsString& p);
WindowsString replaceDirectory(const WindowsString& p, const WindowsString& d);
// In WindowsRules b replaces a when it begins with a separator or has a drive: C:\a with D:b gives
// D:b.
WindowsString combine(const WindowsString& a, const WindowsString& b);
WindowsString joinPath(const std::vector<WindowsString>& ps);
std::vector<WindowsString> splitPath(const WindowsString& p);
std::vector<WindowsString> splitDirectories(const WindowsString& p);
bool hasTrailingPathSeparator(const WindowsString& p);
WindowsString addTrailingPathSeparator(const WindowsString& p);
WindowsString dropTrailingPathSeparator(const WindowsString& p);

// WindowsRules compares lower-cased normal forms without trailing separators, so C:/A/ equals
// c:\a.
bool equalPathwen(const WindowsString& a, const WindowsString& b);
WindowsString makeRelative(const WindowsString& root, const WindowsString& p);
WindowsString normalise(const WindowsString& p);
bool isValid(const WindowsString& p);
WindowsString makeValid(const WindowsString& p);

} // namespace qz::System::OsPath::Windows::Internal

namespace qz::System::OsString::Internal::Types {
// a / b is combine(a, b) of the Windows rules.
WindowsString operator/(const WindowsString& a, const WindowsString& b);
} // namespace qz::System::OsString::Internal::Types
