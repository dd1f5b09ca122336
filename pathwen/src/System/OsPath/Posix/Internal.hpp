/*
 * Byte-level path operations that leave their arguments untouched and return new, shared or
 * unchanged values. Splits, takes, drops and replacements share the same cut positions (end of
 * drive, start of file name, start of extension), so the halves of a pair put together give the
 * input again, except where splitFileName supplies a directory. Joining follows combine, in which
 * a rooted second path replaces the first.
 */
#pragma once
// The POSIX path rules over native byte paths: the same operations, with the same results
// byte for byte, as the character-list rules, with each byte standing for the character of
// the same code. No operation decodes or validates text.
#include "System/OsString/Internal/Types.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace qz::System::OsPath::Posix::Internal {

using OsString::Internal::Types::PosixString;
using OsString::Internal::Types::PosixPath;

inline constexpr Word8 pathSeparator = 0x2F;
inline constexpr Word8 extSeparator = 0x2E;
inline constexpr Word8 searchPathSeparator = 0x3A;
inline constexpr Word8 _underscore = 0x5F;

bool isPathSeparator(Word8 a);
bool isSearchPathSeparator(Word8 a);
bool isExtSeparator(Word8 a);
std::vector<Word8> pathSeparators();
// An empty entry becomes "." instead of being dropped: "a::b" gives "a", ".", "b", and an empty
// input gives a single ".".
std::vector<PosixString> splitSearchPath(const PosixString& a);
std::pair<PosixString, PosixString> splitExtension(const PosixString& a);
PosixString takeExtension(const PosixString& a);
PosixString dropExtension(const PosixString& a);
PosixString addExtension(const PosixString& a, const PosixString& b);
PosixString replaceExtension(const PosixString& a, const PosixString& b);
bool hasExtension(const PosixString& a);
bool isExtensionOf(const PosixString& a, const PosixString& b);
// The extension comes first, its dot optional: "gz" and "x.tar.gz" give "x.tar". An empty
// extension returns b unchanged; nullopt means that b does not end with the dotted extension.
std::optional<PosixString> stripExtension(const PosixString& a, const PosixString& b);
std::pair<PosixString, PosixString> splitExtensions(const PosixString& a);
PosixString takeExtensions(const PosixString& a);
PosixString dropExtensions(const PosixString& a);
PosixString replaceExtensions(const PosixString& a, const PosixString& b);
std::pair<PosixString, PosixString> splitDrive(const PosixString& a);
PosixString joinDrive(const PosixString& a, const PosixString& b);
PosixString takeDrive(const PosixString& a);
PosixString dropDrive(const PosixString& a);
bool hasDrive(const PosixString& a);
bool isDrive(const PosixString& a);
std::pair<PosixString, PosixString> splitFileName_(const PosixString& a);
// With no directory part the first half is "./", where splitFileName_ leaves it empty.
std::pair<PosixString, PosixString> splitFileName(const PosixString& a);
PosixString takeFileName(const PosixString& a);
PosixString replaceFileName(const PosixString& a, const PosixString& b);
PosixString dropFileName(const PosixString& a);
PosixString takeBaseName(const PosixString& a);
PosixString replaceBaseName(const PosixString& a, const PosixString& b);
PosixString takeDirectory(const PosixString& a);
PosixString replaceDirectory(const PosixString& a, const PosixString& b);
PosixString combine(const PosixString& a, const PosixString& b);
std::vector<PosixString> splitPath(const PosixString& a);
std::vector<PosixString> splitDirectories(const PosixString& a);
// The last rooted element discards those before it and empty ones are skipped: "a", "/b", "", "c"
// give "/b/c".
PosixString joinPath(const std::vector<PosixString>& a);
bool hasTrailingPathSeparator(const PosixString& a);
PosixString addTrailingPathSeparator(const PosixString& a);
// Removes the whole trailing run, "a//" to "a", but keeps a path that is just a drive.
PosixString dropTrailingPathSeparator(const PosixString& a);
bool isRelativeDrive(const PosixString& a);
bool isRelative(const PosixString& a);
bool isAbsolute(const PosixString& a);
PosixString normalise(const PosixString& a);
bool equalPathwen(const PosixString& a, const PosixString& b);
PosixString makeRelative(const PosixString& a, const PosixString& b);
bool isValid(const PosixString& a);
// Each NUL byte becomes "_", keeping the length; an empty path becomes "_".
PosixString makeValid(const PosixString& a);

} // namespace qz::System::OsPath::Posix::Internal

namespace qz::System::OsString::Internal::Types {
// a / b is combine(a, b) of the POSIX rules.
PosixString operator/(const PosixString& a, const PosixString& b);
} // namespace qz::System::OsString::Internal::Types
