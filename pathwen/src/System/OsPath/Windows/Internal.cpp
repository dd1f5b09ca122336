#include "System/OsPath/Windows/Internal.hpp"

#include "System/Pathwen/Internal/WindowsRules.hpp"

namespace qz::System::OsPath::Windows::Internal {

namespace {

// The rules read a value's units (after the evenness check) and give positions or results;
// a part cut from an argument is then one copy of its bytes, a join is written once at the sum
// of its pieces, and the constant results are shared values.
using R = Pathwen::Internal::WindowsRules<char16_t>;
using View = std::u16string_view;
using OsString::Internal::Types::ShortByteString;

std::u16string in(const WindowsString& s) { return s.units(); }
char16_t in(Word16 c) noexcept { return static_cast<char16_t>(c); }
std::vector<std::u16string> in(const std::vector<WindowsString>& v) {
    std::vector<std::u16string> r;
    r.reserve(v.size());
    for (const WindowsString& s : v) r.push_back(s.units());
    return r;
}

// Units written as little-endian byte pairs straight into the result.
Word8* put(Word8* o, View u) noexcept {
    for (char16_t c : u) {
        *o++ = static_cast<Word8>(c & 0xFF);
        *o++ = static_cast<Word8>(c >> 8);
    }
    return o;
}
WindowsString concat(std::initializer_list<View> pieces) {
    std::size_t n = 0;
    for (View v : pieces) n += v.size();
    return {ShortByteString::create(2 * n, [&](Word8* o) {
        for (View v : pieces) o = put(o, v);
    })};
}
WindowsString out(const std::u16string& s) { return concat({s}); }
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
// Units [from, to) of s (already checked), copied from its bytes.
WindowsString cut(const WindowsString& s, std::size_t from, std::size_t to) {
    return {ShortByteString(s.getWindowsString.data() + 2 * from, 2 * (to - from))};
}
// A result that is a prefix of s: cut from s's bytes; any other result written out.
WindowsString prefixOf(const WindowsString& s, View u, const std::u16string& r) {
    if (r.size() == u.size() && View(r) == u) return s;
    if (u.starts_with(View(r))) return cut(s, 0, r.size());
    return out(r);
}

// The constant results, built on first use and shared by every later call.
const WindowsString& constant(int k) {
    static const WindowsString values[] = {WindowsString::fromUnits(u"./"), WindowsString::fromUnits(u"\\"),
                                           WindowsString::fromUnits(u"."), WindowsString::fromUnits(u"_")};
    return values[k];
}
const WindowsString& dotSlash() { return constant(0); }
const WindowsString& backslash() { return constant(1); }
const WindowsString& dot() { return constant(2); }
const WindowsString& underscore() { return constant(3); }
WindowsString sharedDot(const std::u16string& r) { return r == u"." ? dot() : out(r); }

bool bareLetter(View a) noexcept {
    return a.size() == 2 && a[1] == u':' && ((a[0] >= u'a' && a[0] <= u'z') || (a[0] >= u'A' && a[0] <= u'Z'));
}
// The unit joinDrive puts between a non-empty a and b: a separator unless a ends with one or is
// a bare letter drive.
View between(View a) noexcept {
    static constexpr char16_t sep = u'\\';
    return R::isPathSeparator(a.back()) || bareLetter(a) ? View() : View(&sep, 1);
}
// addExtension of the units p (not empty e): the drive, the rest and the dotted extension.
WindowsString addExtensionUnits(View p, View e) {
    const std::size_t d = R::driveLength(p);
    const View a = p.substr(0, d), b = p.substr(d);
    const View dotted = e.front() == u'.' ? View() : View(u".");
    if (a.empty()) return concat({b, dotted, e});
    return concat({a, between(a), b, dotted, e});
}
// Where dropExtensions ends: the first dot of the file part, or the end.
std::size_t extensionsStart(View p) noexcept {
    const std::size_t dot = p.find(u'.', R::fileStart(p));
    return dot == View::npos ? p.size() : dot;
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
Pair splitDrive(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t d = R::driveLength(u);
    return {cut(p, 0, d), cut(p, d, u.size())};
}
WindowsString takeDrive(const WindowsString& p) { return cut(p, 0, R::driveLength(in(p))); }
WindowsString dropDrive(const WindowsString& p) {
    const std::u16string u = in(p);
    return cut(p, R::driveLength(u), u.size());
}
bool hasDrive(const WindowsString& p) { return R::hasDrive(in(p)); }
bool isDrive(const WindowsString& p) { return R::isDrive(in(p)); }
WindowsString joinDrive(const WindowsString& a, const WindowsString& b) {
    // An empty side gives the other back as it is, without reading it.
    if (a.getWindowsString.empty()) return b;
    if (b.getWindowsString.empty()) return a;
    const std::u16string x = in(a), y = in(b);
    return concat({x, between(x), y});
}
bool isRelative(const WindowsString& p) { return R::isRelative(in(p)); }
bool isAbsolute(const WindowsString& p) { return R::isAbsolute(in(p)); }
std::vector<WindowsString> splitSearchPath(const WindowsString& v) { return out(R::splitSearchPath(in(v))); }

Pair splitExtension(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t k = R::extensionStart(u);
    return {cut(p, 0, k), cut(p, k, u.size())};
}
WindowsString takeExtension(const WindowsString& p) {
    const std::u16string u = in(p);
    return cut(p, R::extensionStart(u), u.size());
}
WindowsString dropExtension(const WindowsString& p) { return cut(p, 0, R::extensionStart(in(p))); }
WindowsString addExtension(const WindowsString& p, const WindowsString& e) {
    // No extension to add: the path comes back as it is, without being read.
    const std::u16string x = in(e);
    if (x.empty()) return p;
    return addExtensionUnits(in(p), x);
}
WindowsString replaceExtension(const WindowsString& p, const WindowsString& e) {
    const std::u16string u = in(p), x = in(e);
    const std::size_t k = R::extensionStart(u);
    if (x.empty()) return cut(p, 0, k);
    return addExtensionUnits(View(u).substr(0, k), x);
}
bool hasExtension(const WindowsString& p) { return R::hasExtension(in(p)); }
bool isExtensionOf(const WindowsString& e, const WindowsString& p) { return R::isExtensionOf(in(e), in(p)); }
std::optional<WindowsString> stripExtension(const WindowsString& e, const WindowsString& p) {
    // No extension to strip: the path comes back as it is, without being read.
    if (in(e).empty()) return p;
    return out(R::stripExtension(in(e), in(p)));
}
Pair splitExtensions(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t k = extensionsStart(u);
    return {cut(p, 0, k), cut(p, k, u.size())};
}
WindowsString takeExtensions(const WindowsString& p) {
    const std::u16string u = in(p);
    return cut(p, extensionsStart(u), u.size());
}
WindowsString dropExtensions(const WindowsString& p) { return cut(p, 0, extensionsStart(in(p))); }
WindowsString replaceExtensions(const WindowsString& p, const WindowsString& e) {
    const std::u16string u = in(p), x = in(e);
    const std::size_t k = extensionsStart(u);
    if (x.empty()) return cut(p, 0, k);
    return addExtensionUnits(View(u).substr(0, k), x);
}

Pair splitFileName_(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t k = R::fileStart(u);
    return {cut(p, 0, k), cut(p, k, u.size())};
}
Pair splitFileName(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t k = R::fileStart(u);
    return {k == 0 ? dotSlash() : cut(p, 0, k), cut(p, k, u.size())};
}
WindowsString takeFileName(const WindowsString& p) {
    const std::u16string u = in(p);
    return cut(p, R::fileStart(u), u.size());
}
WindowsString replaceFileName(const WindowsString& p, const WindowsString& n) {
    return out(R::replaceFileName(in(p), in(n)));
}
WindowsString dropFileName(const WindowsString& p) {
    const std::size_t k = R::fileStart(in(p));
    return k == 0 ? dotSlash() : cut(p, 0, k);
}
WindowsString takeBaseName(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t k = R::fileStart(u);
    return cut(p, k, k + R::extensionStart(View(u).substr(k)));
}
WindowsString replaceBaseName(const WindowsString& p, const WindowsString& n) {
    return out(R::replaceBaseName(in(p), in(n)));
}
WindowsString takeDirectory(const WindowsString& p) {
    const std::u16string u = in(p);
    const std::size_t k = R::fileStart(u);
    if (k == 0) return dot();
    return prefixOf(p, u, R::dropTrailingPathSeparator(View(u).substr(0, k)));
}
WindowsString replaceDirectory(const WindowsString& p, const WindowsString& d) {
    return out(R::replaceDirectory(in(p), in(d)));
}
WindowsString combine(const WindowsString& a, const WindowsString& b) {
    // The second path is looked at first: when it is empty, rooted or carries a drive, or the
    // first path is empty, the answer is one of the two values as it is and the first path is
    // not read.
    const std::u16string y = in(b);
    if (y.empty()) return a;
    if (R::isPathSeparator(y.front()) || R::hasDrive(y) || a.getWindowsString.empty()) return b;
    const std::u16string x = in(a);
    return concat({x, between(x), y});
}
WindowsString joinPath(const std::vector<WindowsString>& ps) { return out(R::joinPath(in(ps))); }
std::vector<WindowsString> splitPath(const WindowsString& p) { return out(R::splitPath(in(p))); }
std::vector<WindowsString> splitDirectories(const WindowsString& p) { return out(R::splitDirectories(in(p))); }
bool hasTrailingPathSeparator(const WindowsString& p) { return R::hasTrailingPathSeparator(in(p)); }
WindowsString addTrailingPathSeparator(const WindowsString& p) {
    const std::u16string u = in(p);
    if (u.empty()) return backslash();
    if (R::isPathSeparator(u.back())) return p;
    return concat({u, View(u"\\")});
}
WindowsString dropTrailingPathSeparator(const WindowsString& p) {
    const std::u16string u = in(p);
    return prefixOf(p, u, R::dropTrailingPathSeparator(u));
}

bool equalPathwen(const WindowsString& a, const WindowsString& b) { return R::equalPathwen(in(a), in(b)); }
WindowsString makeRelative(const WindowsString& root, const WindowsString& p) {
    return sharedDot(R::makeRelative(in(root), in(p)));
}
WindowsString normalise(const WindowsString& p) { return sharedDot(R::normalise(in(p))); }
bool isValid(const WindowsString& p) { return R::isValid(in(p)); }
WindowsString makeValid(const WindowsString& p) {
    const std::u16string u = in(p);
    if (u.empty()) return underscore();
    return out(R::makeValid(u));
}

} // namespace qz::System::OsPath::Windows::Internal

namespace qz::System::OsString::Internal::Types {
WindowsString operator/(const WindowsString& a, const WindowsString& b) {
    return qz::System::OsPath::Windows::Internal::combine(a, b);
}
} // namespace qz::System::OsString::Internal::Types
