// The POSIX and Windows path rules over untrusted paths, in every unit type they are written for,
// held to the relations the rules state: the splits give back the path they split, hasExtension
// is whether takeExtension finds one (but for the one case the Windows rules spell out), a
// repaired path is valid and a valid path needs no repair, normalise gives a fixed point (but
// where a Windows component reads as a drive), and a path is equal to itself and relative to
// itself ".".
#include "common.hpp"

#include "System/Pathwen/Internal/PosixRules.hpp"
#include "System/Pathwen/Internal/WindowsRules.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace path_cpp {

using qz::System::Pathwen::Internal::PosixRules;
using qz::System::Pathwen::Internal::WindowsRules;

// Most input bytes stand for the units the rules look at, so that drives, shares, long-path
// prefixes, extensions and reserved names are met often; the others are taken as they are.
constexpr char alphabet[] = {'\\', '/', '/', '\\', '?', ':', '.', '.', 'C', 'c', 'U', 'N', 'n', 'u', 'a', ' ',
                             'L',  'O', 'P', 'T',  '1', '$', '*', '"', 'M', 'X', 'R', 'K', 'A', 'D', '\0', '|'};

template <class U>
std::basic_string<U> unitsOf(std::string_view data) {
    std::basic_string<U> p;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0xC0) {
            p.push_back(static_cast<U>(static_cast<unsigned char>(alphabet[b % sizeof alphabet])));
        } else if (b < 0xF0 || sizeof(U) == 1 || i + 1 == data.size()) {
            p.push_back(static_cast<U>(b));
        } else { // a unit of its own beyond the bytes (a surrogate among them)
            const unsigned hi = static_cast<unsigned char>(data[++i]);
            p.push_back(static_cast<U>(0xD700 + ((b & 0x0F) << 8 | hi)));
        }
    }
    return p;
}

template <class U>
std::string show(const std::basic_string<U>& p) {
    std::string s;
    for (U c : p) {
        if (c >= 0x20 && c < 0x7F) s += static_cast<char>(c);
        else s += "<" + std::to_string(static_cast<unsigned long>(c)) + ">";
    }
    return s;
}

template <class U>
std::basic_string<U> concat(const std::vector<std::basic_string<U>>& parts) {
    std::basic_string<U> r;
    for (const auto& x : parts) r += x;
    return r;
}

// Relations both rule sets state.
template <class R>
void checkCommon(const typename R::Path& p, const char* rules) {
    using Path = typename R::Path;
    const std::string at = std::string(rules) + " " + show(p) + ": ";
    const auto [drive, rest] = R::splitDrive(p);
    qz_fuzz::require(drive + rest == p, at + "splitDrive");
    qz_fuzz::require(R::isDrive(p) == (!p.empty() && rest.empty()), at + "isDrive");
    const auto [dir, file] = R::splitFileName_(p);
    qz_fuzz::require(dir + file == p && file == R::takeFileName(p), at + "splitFileName_");
    qz_fuzz::require(file.find(R::pathSeparator) == Path::npos && file.find(typename Path::value_type('/')) == Path::npos,
                     at + "a file name holds no separator");
    const auto [base, ext] = R::splitExtension(p);
    qz_fuzz::require(base + ext == p && ext == R::takeExtension(p) && base == R::dropExtension(p), at + "splitExtension");
    qz_fuzz::require(ext.empty() || ext[0] == R::extSeparator, at + "an extension starts with its dot");
    const auto [bases, exts] = R::splitExtensions(p);
    qz_fuzz::require(bases + exts == p && exts == R::takeExtensions(p), at + "splitExtensions");
    qz_fuzz::require(R::hasExtension(p) == (file.find(R::extSeparator) != Path::npos), at + "hasExtension");
    if (!ext.empty()) {
        const auto stripped = R::stripExtension(ext, p);
        qz_fuzz::require(stripped && *stripped == base, at + "stripExtension of its own extension");
        qz_fuzz::require(R::isExtensionOf(ext, p) == R::hasExtension(p), at + "isExtensionOf its own extension");
    }
    qz_fuzz::require(concat(R::splitPath(p)) == p, at + "splitPath");
    qz_fuzz::require(R::splitDirectories(p).size() == R::splitPath(p).size(), at + "splitDirectories");
    qz_fuzz::require(R::hasTrailingPathSeparator(R::addTrailingPathSeparator(p)), at + "addTrailingPathSeparator");
    qz_fuzz::require(p.empty() == R::dropTrailingPathSeparator(p).empty(), at + "dropTrailingPathSeparator");
    qz_fuzz::require(R::isAbsolute(p) != R::isRelative(p), at + "isAbsolute");

    const Path valid = R::makeValid(p);
    qz_fuzz::require(R::isValid(valid), at + "makeValid gives an invalid path " + show(valid));
    if (R::isValid(p)) qz_fuzz::require(valid == p, at + "makeValid changes a valid path");

    qz_fuzz::require(R::equalPathwen(p, p), at + "equalPathwen to itself");
    qz_fuzz::require(R::makeRelative(p, p) == Path(1, typename Path::value_type('.')), at + "makeRelative to itself");
}

template <class U>
void checkPosix(const std::basic_string<U>& p) {
    using R = PosixRules<U>;
    checkCommon<R>(p, "posix");
    const std::string at = "posix " + show(p) + ": ";
    qz_fuzz::require(R::hasExtension(p) == !R::takeExtension(p).empty(), at + "hasExtension and takeExtension");
    if (!p.empty()) qz_fuzz::require(R::makeValid(p).size() == p.size(), at + "makeValid keeps the length");
    const auto n = R::normalise(p);
    qz_fuzz::require(R::normalise(n) == n, at + "normalise twice gives " + show(R::normalise(n)));
    qz_fuzz::require(R::equalPathwen(p, n), at + "equal to its normal form");
}

template <class U>
void checkWindows(const std::basic_string<U>& p) {
    using R = WindowsRules<U>;
    checkCommon<R>(p, "windows");
    const std::string at = "windows " + show(p) + ": ";
    // An extended UNC root keeps its share name out of the file part, where hasExtension looks,
    // but not out of splitExtension's reach.
    const bool uncRoot = R::readDriveUNC(p).has_value() && R::takeFileName(p).empty() &&
                         R::splitFileName_(p).first == p;
    if (!uncRoot)
        qz_fuzz::require(R::hasExtension(p) == !R::takeExtension(p).empty(), at + "hasExtension and takeExtension");
    // A component of the rest that reads as a letter drive is joined as one: it keeps its
    // separators as written, replaces what stands before it, and normalising again may join it
    // to what follows.
    bool driveInside = false;
    for (const auto& c : R::splitDirectories(R::dropDrive(p))) driveInside |= R::readDriveLetter(c).has_value();
    if (driveInside) return;
    const auto n = R::normalise(p);
    qz_fuzz::require(R::normalise(n) == n, at + "normalise twice gives " + show(R::normalise(n)));
    qz_fuzz::require(R::equalPathwen(p, n), at + "equal to its normal form");
    qz_fuzz::require(n.find(U('/')) == std::basic_string<U>::npos, at + "a slash in the normal form " + show(n));
}

// Past this many bytes a path shows the rules nothing new (drives, separators, extensions and
// their runs are all met in shorter ones), and several rules cost the square of its length.
constexpr std::size_t longest = 512;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, std::min(size, longest)};
    switch (in.byte() % 4) {
    case 0: checkPosix(unitsOf<char8_t>(in.rest())); break;
    case 1: checkPosix(unitsOf<char32_t>(in.rest())); break;
    case 2: checkWindows(unitsOf<char16_t>(in.rest())); break;
    default: checkWindows(unitsOf<char32_t>(in.rest())); break;
    }
    return 0;
}

} // namespace path_cpp
