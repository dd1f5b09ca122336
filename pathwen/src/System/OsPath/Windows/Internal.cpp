#include "System/OsPath/Windows/Internal.hpp"

#include "System/Pathwen/Internal/WindowsRules.hpp"

namespace qz::System::OsPath::Windows::Internal {

namespace {

using R = Pathwen::Internal::WindowsRules<char16_t>;

std::u16string in(const WindowsString& s) { return s.units(); }
char16_t in(Word16 c) noexcept { return static_cast<char16_t>(c); }
std::vector<std::u16string> in(const std::vector<WindowsString>& v) {
    std::vector<std::u16string> r;
    r.reserve(v.size());
    for (const WindowsString& s : v) r.push_back(s.units());
    return r;
}

WindowsString out(const std::u16string& s) { return WindowsString::fromUnits(s); }
Pair out(const std::pair<std::u16string, std::u16string>& p) { return {out(p.first), out(p.second)}; }
std::optional<WindowsString> out(const std::optional<std::u16string>& o) {
    if (!o) return std::nullopt;
    return out(*o);
}
std::optional<Pair> out(const std::optional<std::pair<std::u16string, std::u16string>>& o) {
    if (!o) return std::nullopt;
    return out(*o);
}
std::vector<WindowsString> out(const std::vector<std::u16string>& v) {
    std::vector<WindowsString> r;
    r.reserve(v.size());
    for (const std::u16string& s : v) r.push_back(out(s));
    return r;
}

} // namespace

std::vector<Word16> pathSeparators() { return {0x5C, 0x2F}; }
bool isPathSeparator(Word16 c) { return R::isPathSeparator(in(c)); }
bool isSearchPathSeparator(Word16 c) { return R::isSearchPathSeparator(in(c)); }
bool isExtSeparator(Word16 c) { return R::isExtSeparator(in(c)); }
Word16 toLower(Word16 c) { return R::toLower(in(c)); }
Word16 toUpper(Word16 c) { return R::toUpper(in(c)); }

Pair addSlash(const WindowsString& prefix, const WindowsString& p) {
    std::u16string a = in(prefix), b = in(p);
    std::size_t i = 0;
    while (i < b.size() && R::isPathSeparator(b[i])) ++i;
    a.append(b, 0, i);
    return {out(a), out(b.substr(i))};
}
std::optional<Pair> readDriveLetter(const WindowsString& p) { return out(R::readDriveLetter(in(p))); }
Pair readDriveShareName(const WindowsString& n) { return out(R::readDriveShareName(in(n))); }
std::optional<Pair> readDriveShare(const WindowsString& p) { return out(R::readDriveShare(in(p))); }
std::optional<Pair> readDriveUNC(const WindowsString& p) { return out(R::readDriveUNC(in(p))); }
Pair splitDrive(const WindowsString& p) { return out(R::splitDrive(in(p))); }
WindowsString takeDrive(const WindowsString& p) { return out(R::takeDrive(in(p))); }
WindowsString dropDrive(const WindowsString& p) { return out(R::dropDrive(in(p))); }
bool hasDrive(const WindowsString& p) { return R::hasDrive(in(p)); }
bool isDrive(const WindowsString& p) { return R::isDrive(in(p)); }
WindowsString joinDrive(const WindowsString& a, const WindowsString& b) {
    // An empty side gives the other back as it is, without reading it.
    if (a.getWindowsString.empty()) return b;
    if (b.getWindowsString.empty()) return a;
    return out(R::joinDrive(in(a), in(b)));
}
bool isRelative(const WindowsString& p) { return R::isRelative(in(p)); }
bool isAbsolute(const WindowsString& p) { return R::isAbsolute(in(p)); }
std::vector<WindowsString> splitSearchPath(const WindowsString& v) { return out(R::splitSearchPath(in(v))); }

Pair splitExtension(const WindowsString& p) { return out(R::splitExtension(in(p))); }
WindowsString takeExtension(const WindowsString& p) { return out(R::takeExtension(in(p))); }
WindowsString dropExtension(const WindowsString& p) { return out(R::dropExtension(in(p))); }
WindowsString addExtension(const WindowsString& p, const WindowsString& e) { return out(R::addExtension(in(p), in(e))); }
WindowsString replaceExtension(const WindowsString& p, const WindowsString& e) {
    return out(R::replaceExtension(in(p), in(e)));
}
bool hasExtension(const WindowsString& p) { return R::hasExtension(in(p)); }
bool isExtensionOf(const WindowsString& e, const WindowsString& p) { return R::isExtensionOf(in(e), in(p)); }
std::optional<WindowsString> stripExtension(const WindowsString& e, const WindowsString& p) {
    return out(R::stripExtension(in(e), in(p)));
}
Pair splitExtensions(const WindowsString& p) { return out(R::splitExtensions(in(p))); }
WindowsString takeExtensions(const WindowsString& p) { return out(R::takeExtensions(in(p))); }
WindowsString dropExtensions(const WindowsString& p) { return out(R::dropExtensions(in(p))); }
WindowsString replaceExtensions(const WindowsString& p, const WindowsString& e) {
    return out(R::replaceExtensions(in(p), in(e)));
}

Pair splitFileName_(const WindowsString& p) { return out(R::splitFileName_(in(p))); }
Pair splitFileName(const WindowsString& p) { return out(R::splitFileName(in(p))); }
WindowsString takeFileName(const WindowsString& p) { return out(R::takeFileName(in(p))); }
WindowsString replaceFileName(const WindowsString& p, const WindowsString& n) {
    return out(R::replaceFileName(in(p), in(n)));
}
WindowsString dropFileName(const WindowsString& p) { return out(R::dropFileName(in(p))); }
WindowsString takeBaseName(const WindowsString& p) { return out(R::takeBaseName(in(p))); }
WindowsString replaceBaseName(const WindowsString& p, const WindowsString& n) {
    return out(R::replaceBaseName(in(p), in(n)));
}
WindowsString takeDirectory(const WindowsString& p) { return out(R::takeDirectory(in(p))); }
WindowsString replaceDirectory(const WindowsString& p, const WindowsString& d) {
    return out(R::replaceDirectory(in(p), in(d)));
}
WindowsString combine(const WindowsString& a, const WindowsString& b) { return out(R::combine(in(a), in(b))); }
WindowsString joinPath(const std::vector<WindowsString>& ps) { return out(R::joinPath(in(ps))); }
std::vector<WindowsString> splitPath(const WindowsString& p) { return out(R::splitPath(in(p))); }
std::vector<WindowsString> splitDirectories(const WindowsString& p) { return out(R::splitDirectories(in(p))); }
bool hasTrailingPathSeparator(const WindowsString& p) { return R::hasTrailingPathSeparator(in(p)); }
WindowsString addTrailingPathSeparator(const WindowsString& p) { return out(R::addTrailingPathSeparator(in(p))); }
WindowsString dropTrailingPathSeparator(const WindowsString& p) { return out(R::dropTrailingPathSeparator(in(p))); }

bool equalPathwen(const WindowsString& a, const WindowsString& b) { return R::equalPathwen(in(a), in(b)); }
WindowsString makeRelative(const WindowsString& root, const WindowsString& p) {
    return out(R::makeRelative(in(root), in(p)));
}
WindowsString normalise(const WindowsString& p) { return out(R::normalise(in(p))); }
bool isValid(const WindowsString& p) { return R::isValid(in(p)); }
WindowsString makeValid(const WindowsString& p) { return out(R::makeValid(in(p))); }

} // namespace qz::System::OsPath::Windows::Internal

namespace qz::System::OsString::Internal::Types {
WindowsString operator/(const WindowsString& a, const WindowsString& b) {
    return qz::System::OsPath::Windows::Internal::combine(a, b);
}
} // namespace qz::System::OsString::Internal::Types
