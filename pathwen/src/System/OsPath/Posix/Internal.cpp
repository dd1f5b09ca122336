#include "System/OsPath/Posix/Internal.hpp"

#include "System/Pathwen/Internal/PosixRules.hpp"

namespace qz::System::OsPath::Posix::Internal {

namespace {

using R = Pathwen::Internal::PosixRules<char8_t>;

std::u8string_view in(const PosixString& s) noexcept { return s.unitView(); }
char8_t in(Word8 b) noexcept { return static_cast<char8_t>(b); }
std::vector<std::u8string> in(const std::vector<PosixString>& v) {
    std::vector<std::u8string> r;
    r.reserve(v.size());
    for (const PosixString& s : v) r.push_back(s.units());
    return r;
}

PosixString out(const std::u8string& s) { return PosixString::fromUnits(s); }
std::pair<PosixString, PosixString> out(const std::pair<std::u8string, std::u8string>& p) {
    return {out(p.first), out(p.second)};
}
std::optional<PosixString> out(const std::optional<std::u8string>& o) {
    if (!o) return std::nullopt;
    return out(*o);
}
std::vector<PosixString> out(const std::vector<std::u8string>& v) {
    std::vector<PosixString> r;
    r.reserve(v.size());
    for (const std::u8string& s : v) r.push_back(out(s));
    return r;
}
// The elements of splitPath or splitDirectories, each built once as a native string.
template <bool withSeparators>
std::vector<PosixString> parts(const PosixString& a) {
    std::u8string_view p = in(a);
    std::vector<PosixString> r;
    r.reserve(R::elementBound(p));
    // Each element built in place from its bytes, without a call to the conversion.
    R::forEachPart<withSeparators>(p, [&r](std::u8string_view c) {
        r.emplace_back(OsString::Internal::Types::ShortByteString(reinterpret_cast<const Word8*>(c.data()), c.size()));
    });
    return r;
}

} // namespace

bool isPathSeparator(Word8 a) { return R::isPathSeparator(in(a)); }
bool isSearchPathSeparator(Word8 a) { return R::isSearchPathSeparator(in(a)); }
bool isExtSeparator(Word8 a) { return R::isExtSeparator(in(a)); }
std::vector<Word8> pathSeparators() { return {0x2F}; }
std::vector<PosixString> splitSearchPath(const PosixString& a) { return out(R::splitSearchPath(in(a))); }
std::pair<PosixString, PosixString> splitExtension(const PosixString& a) { return out(R::splitExtension(in(a))); }
PosixString takeExtension(const PosixString& a) { return out(R::takeExtension(in(a))); }
PosixString dropExtension(const PosixString& a) { return out(R::dropExtension(in(a))); }
PosixString addExtension(const PosixString& a, const PosixString& b) { return out(R::addExtension(in(a), in(b))); }
PosixString replaceExtension(const PosixString& a, const PosixString& b) { return out(R::replaceExtension(in(a), in(b))); }
bool hasExtension(const PosixString& a) { return R::hasExtension(in(a)); }
bool isExtensionOf(const PosixString& a, const PosixString& b) { return R::isExtensionOf(in(a), in(b)); }
std::optional<PosixString> stripExtension(const PosixString& a, const PosixString& b) { return out(R::stripExtension(in(a), in(b))); }
std::pair<PosixString, PosixString> splitExtensions(const PosixString& a) { return out(R::splitExtensions(in(a))); }
PosixString takeExtensions(const PosixString& a) { return out(R::takeExtensions(in(a))); }
PosixString dropExtensions(const PosixString& a) { return out(R::dropExtensions(in(a))); }
PosixString replaceExtensions(const PosixString& a, const PosixString& b) { return out(R::replaceExtensions(in(a), in(b))); }
std::pair<PosixString, PosixString> splitDrive(const PosixString& a) { return out(R::splitDrive(in(a))); }
PosixString joinDrive(const PosixString& a, const PosixString& b) { return out(R::joinDrive(in(a), in(b))); }
PosixString takeDrive(const PosixString& a) { return out(R::takeDrive(in(a))); }
PosixString dropDrive(const PosixString& a) { return out(R::dropDrive(in(a))); }
bool hasDrive(const PosixString& a) { return R::hasDrive(in(a)); }
bool isDrive(const PosixString& a) { return R::isDrive(in(a)); }
std::pair<PosixString, PosixString> splitFileName_(const PosixString& a) { return out(R::splitFileName_(in(a))); }
std::pair<PosixString, PosixString> splitFileName(const PosixString& a) { return out(R::splitFileName(in(a))); }
PosixString takeFileName(const PosixString& a) { return out(R::takeFileName(in(a))); }
PosixString replaceFileName(const PosixString& a, const PosixString& b) { return out(R::replaceFileName(in(a), in(b))); }
PosixString dropFileName(const PosixString& a) { return out(R::dropFileName(in(a))); }
PosixString takeBaseName(const PosixString& a) { return out(R::takeBaseName(in(a))); }
PosixString replaceBaseName(const PosixString& a, const PosixString& b) { return out(R::replaceBaseName(in(a), in(b))); }
PosixString takeDirectory(const PosixString& a) { return out(R::takeDirectory(in(a))); }
PosixString replaceDirectory(const PosixString& a, const PosixString& b) { return out(R::replaceDirectory(in(a), in(b))); }
PosixString combine(const PosixString& a, const PosixString& b) { return out(R::combine(in(a), in(b))); }
std::vector<PosixString> splitPath(const PosixString& a) { return parts<true>(a); }
std::vector<PosixString> splitDirectories(const PosixString& a) { return parts<false>(a); }
PosixString joinPath(const std::vector<PosixString>& a) { return out(R::joinPath(in(a))); }
bool hasTrailingPathSeparator(const PosixString& a) { return R::hasTrailingPathSeparator(in(a)); }
PosixString addTrailingPathSeparator(const PosixString& a) { return out(R::addTrailingPathSeparator(in(a))); }
PosixString dropTrailingPathSeparator(const PosixString& a) { return out(R::dropTrailingPathSeparator(in(a))); }
bool isRelativeDrive(const PosixString& a) { return R::isRelativeDrive(in(a)); }
bool isRelative(const PosixString& a) { return R::isRelative(in(a)); }
bool isAbsolute(const PosixString& a) { return R::isAbsolute(in(a)); }
PosixString normalise(const PosixString& a) { return out(R::normalise(in(a))); }
bool equalPathwen(const PosixString& a, const PosixString& b) { return R::equalPathwen(in(a), in(b)); }
PosixString makeRelative(const PosixString& a, const PosixString& b) { return out(R::makeRelative(in(a), in(b))); }
bool isValid(const PosixString& a) { return R::isValid(in(a)); }
PosixString makeValid(const PosixString& a) { return out(R::makeValid(in(a))); }

} // namespace qz::System::OsPath::Posix::Internal

namespace qz::System::OsString::Internal::Types {
PosixString operator/(const PosixString& a, const PosixString& b) {
    return qz::System::OsPath::Posix::Internal::combine(a, b);
}
} // namespace qz::System::OsString::Internal::Types
