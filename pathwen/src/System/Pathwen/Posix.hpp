/*
 * Gives the char32_t instance of PosixRules a flat namespace, so callers write Posix::combine
 * instead of naming the template. The constants are copies of the rule values, while the
 * operations are references bound straight to the static functions, so a call runs the rule itself
 * with no wrapper between. No state is kept here; getSearchPath alone has a body of its own, which
 * feeds the environment's value to splitSearchPath.
 */
#pragma once
// POSIX path rules over character-list paths: '/' separates, ':' separates search-path
// entries, and characters compare by code point.
#include "System/Pathwen/Internal/PosixRules.hpp"

#include <string>
#include <vector>

namespace qz::System::Pathwen::Posix {

using Pathwen = std::u32string;
using Rules = Internal::PosixRules<char32_t>;

// Being inline, the constant has one definition across all sources that include this header, and
// constexpr lets it serve in constant expressions such as case labels.
inline constexpr char32_t pathSeparator = Rules::pathSeparator;
inline constexpr char32_t extSeparator = Rules::extSeparator;
inline constexpr char32_t searchPathSeparator = Rules::searchPathSeparator;
inline constexpr char32_t _nul = Rules::_nul;
inline constexpr char32_t _underscore = Rules::_underscore;

// An auto& needs a single function to bind to: were the rule overloaded, its type could not be
// deduced and this header would stop compiling. Default arguments do not pass through such a
// reference, so callers must give every parameter.
inline constexpr auto& isPathSeparator = Rules::isPathSeparator;
inline constexpr auto& isSearchPathSeparator = Rules::isSearchPathSeparator;
inline constexpr auto& isExtSeparator = Rules::isExtSeparator;
inline constexpr auto& pathSeparators = Rules::pathSeparators;
// getSearchPath calls through this name, so the result must stay convertible to a vector of
// Pathwen.
inline constexpr auto& splitSearchPath = Rules::splitSearchPath;
inline constexpr auto& splitExtension = Rules::splitExtension;
inline constexpr auto& takeExtension = Rules::takeExtension;
inline constexpr auto& dropExtension = Rules::dropExtension;
inline constexpr auto& addExtension = Rules::addExtension;
inline constexpr auto& replaceExtension = Rules::replaceExtension;
inline constexpr auto& hasExtension = Rules::hasExtension;
inline constexpr auto& isExtensionOf = Rules::isExtensionOf;
inline constexpr auto& stripExtension = Rules::stripExtension;
inline constexpr auto& splitExtensions = Rules::splitExtensions;
inline constexpr auto& takeExtensions = Rules::takeExtensions;
inline constexpr auto& dropExtensions = Rules::dropExtensions;
inline constexpr auto& replaceExtensions = Rules::replaceExtensions;
inline constexpr auto& splitDrive = Rules::splitDrive;
inline constexpr auto& joinDrive = Rules::joinDrive;
inline constexpr auto& takeDrive = Rules::takeDrive;
inline constexpr auto& dropDrive = Rules::dropDrive;
inline constexpr auto& hasDrive = Rules::hasDrive;
inline constexpr auto& isDrive = Rules::isDrive;
inline constexpr auto& splitFileName_ = Rules::splitFileName_;
inline constexpr auto& splitFileName = Rules::splitFileName;
inline constexpr auto& takeFileName = Rules::takeFileName;
inline constexpr auto& replaceFileName = Rules::replaceFileName;
inline constexpr auto& dropFileName = Rules::dropFileName;
inline constexpr auto& takeBaseName = Rules::takeBaseName;
inline constexpr auto& replaceBaseName = Rules::replaceBaseName;
inline constexpr auto& takeDirectory = Rules::takeDirectory;
inline constexpr auto& replaceDirectory = Rules::replaceDirectory;
// A Pathwen is a std string, so argument-dependent lookup searches std and not this namespace;
// outside callers must qualify combine or bring it in with using.
inline constexpr auto& combine = Rules::combine;
inline constexpr auto& splitPath = Rules::splitPath;
inline constexpr auto& splitDirectories = Rules::splitDirectories;
inline constexpr auto& joinPath = Rules::joinPath;
inline constexpr auto& hasTrailingPathSeparator = Rules::hasTrailingPathSeparator;
inline constexpr auto& addTrailingPathSeparator = Rules::addTrailingPathSeparator;
inline constexpr auto& dropTrailingPathSeparator = Rules::dropTrailingPathSeparator;
inline constexpr auto& isRelativeDrive = Rules::isRelativeDrive;
inline constexpr auto& isRelative = Rules::isRelative;
inline constexpr auto& isAbsolute = Rules::isAbsolute;
inline constexpr auto& normalise = Rules::normalise;
inline constexpr auto& equalPathwen = Rules::equalPathwen;
inline constexpr auto& makeRelative = Rules::makeRelative;
inline constexpr auto& isValid = Rules::isValid;
inline constexpr auto& makeValid = Rules::makeValid;

// Reads "PATH" and splits it by splitSearchPath; a missing variable raises the
// does-not-exist error of the environment lookup.
std::vector<Pathwen> getSearchPath();

} // namespace qz::System::Pathwen::Posix
