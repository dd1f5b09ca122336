// The native byte form gives, byte for byte, what the byte rules give (whose tables run in
// posix_test.cpp), on every path of a corpus that holds separators, dots, NUL and non-UTF-8 bytes.
#include "System/OsPath/Posix/Internal.hpp"
#include "System/Pathwen/Internal/PosixRules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace osposix_test_cpp {

namespace {

namespace N = qz::System::OsPath::Posix::Internal;
using N::PosixString;
using R = qz::System::Pathwen::Internal::PosixRules<char8_t>;

// The length comes from the view, so a std::string holding NUL bytes reaches the path whole; a
// bare literal would end at its first NUL.
PosixString ps(std::string_view s) { return PosixString{qz::Data::ByteString::Short::ShortByteString(s)}; }
// Both overloads end in std::string, which lets the generic lambdas below treat native paths and
// byte strings alike.
std::string str(const PosixString& p) { return std::string(p.getPosixString.view()); }
std::string str(const std::u8string& u) { return std::string(u.begin(), u.end()); }
std::u8string u8(std::string_view s) { return std::u8string(s.begin(), s.end()); }

// The paths are used singly and crossed with themselves, 36 entries giving 1296 ordered pairs, so
// one more entry adds 73 pairs.
std::vector<std::string> corpus() {
    std::vector<std::string> c{"", "/", "//", "///a//b//", ".", "./", "./.", "x/.", "a/../b", "/srv/data.bin",
                               "lib/core.so", "lib//core", "//etc", "archive.tar.xz", ".profile", "docs.old/readme",
                               "name.", "a:b::c", ":", "c:", "c:foo", "c:/foo", "/a/\\b////", "a.b/c", "x/y/z/w",
                               "a", "/a/b/.", "./a", ".a", "a/b.c.d", "/.", "a//"};
    // The explicit length 3 keeps the NUL and the b; without it the string would be just "a".
    c.push_back(std::string("a\0b", 3));
    c.push_back(std::string(3, '\0'));
    // A hex escape swallows all hex digits after it, so these bytes are followed by characters
    // such as '/', '(' and 't'. A letter from a to f there would change the byte.
    c.push_back("\xff\xfe/\x80.\xc3(/\xe9t\xe9");
    // The pair C0 AF is an overlong encoding of '/', yet must stay two ordinary bytes. The name
    // that starts with two dots is not ".." because F0 follows them.
    c.push_back("/\xc0\xaf/..\xf0/");
    return c;
}

TEST(OsPathPosix, EveryOperationMatchesTheByteRules) {
    auto cs = corpus();
    for (const std::string& a : cs) {
        PosixString pa = ps(a);
        std::u8string ua = u8(a);
        // No corpus path contains '|', so the mark shows where the split fell: "a|.b" and "a.|b"
        // differ although their halves join to the same text.
        auto pair = [](const auto& p) { return str(p.first) + "|" + str(p.second); };
        EXPECT_EQ(pair(N::splitExtension(pa)), pair(R::splitExtension(ua))) << a;
        EXPECT_EQ(pair(N::splitExtensions(pa)), pair(R::splitExtensions(ua))) << a;
        EXPECT_EQ(pair(N::splitDrive(pa)), pair(R::splitDrive(ua))) << a;
        EXPECT_EQ(pair(N::splitFileName_(pa)), pair(R::splitFileName_(ua))) << a;
        EXPECT_EQ(pair(N::splitFileName(pa)), pair(R::splitFileName(ua))) << a;
        // Spelling out the pointer types makes the compiler check that both sides keep these
        // signatures. A failure prints the path but not the operation, since all rows share one
        // expectation.
        for (auto [n, r] : std::vector<std::pair<PosixString (*)(const PosixString&), std::u8string (*)(std::u8string_view)>>{
                 {N::takeExtension, R::takeExtension}, {N::dropExtension, R::dropExtension},
                 {N::takeExtensions, R::takeExtensions}, {N::dropExtensions, R::dropExtensions},
                 {N::takeDrive, R::takeDrive}, {N::dropDrive, R::dropDrive}, {N::takeFileName, R::takeFileName},
                 {N::dropFileName, R::dropFileName}, {N::takeBaseName, R::takeBaseName},
                 {N::takeDirectory, R::takeDirectory}, {N::addTrailingPathSeparator, R::addTrailingPathSeparator},
                 {N::dropTrailingPathSeparator, R::dropTrailingPathSeparator}, {N::normalise, R::normalise},
                 {N::makeValid, R::makeValid}})
            EXPECT_EQ(str(n(pa)), str(r(ua))) << a;
        for (auto [n, r] : std::vector<std::pair<bool (*)(const PosixString&), bool (*)(std::u8string_view)>>{
                 {N::hasExtension, R::hasExtension}, {N::hasDrive, R::hasDrive}, {N::isDrive, R::isDrive},
                 {N::hasTrailingPathSeparator, R::hasTrailingPathSeparator}, {N::isRelativeDrive, R::isRelativeDrive},
                 {N::isRelative, R::isRelative}, {N::isAbsolute, R::isAbsolute}, {N::isValid, R::isValid}})
            EXPECT_EQ(n(pa), r(ua)) << a;
        // The mark follows each element instead of standing between them, so an empty list gives
        // "" while a list of one empty path gives "|".
        auto list = [](const auto& v) {
            std::string s;
            for (auto& x : v) s += str(x) + "|";
            return s;
        };
        EXPECT_EQ(list(N::splitPath(pa)), list(R::splitPath(ua))) << a;
        EXPECT_EQ(list(N::splitDirectories(pa)), list(R::splitDirectories(ua))) << a;
        EXPECT_EQ(list(N::splitSearchPath(pa)), list(R::splitSearchPath(ua))) << a;
        for (const std::string& b : cs) {
            PosixString pb = ps(b);
            std::u8string ub = u8(b);
            // The first argument is a path for addExtension but the root for makeRelative.
            // Crossing the corpus with itself puts each path in both roles.
            for (auto [n, r] : std::vector<std::pair<PosixString (*)(const PosixString&, const PosixString&),
                                                     std::u8string (*)(std::u8string_view, std::u8string_view)>>{
                     {N::addExtension, R::addExtension}, {N::replaceExtension, R::replaceExtension},
                     {N::replaceExtensions, R::replaceExtensions}, {N::joinDrive, R::joinDrive},
                     {N::replaceFileName, R::replaceFileName}, {N::replaceBaseName, R::replaceBaseName},
                     {N::replaceDirectory, R::replaceDirectory}, {N::combine, R::combine},
                     {N::makeRelative, R::makeRelative}})
                EXPECT_EQ(str(n(pa, pb)), str(r(ua, ub))) << a << " | " << b;
            EXPECT_EQ(N::isExtensionOf(pa, pb), R::isExtensionOf(ua, ub)) << a << " | " << b;
            EXPECT_EQ(N::equalPathwen(pa, pb), R::equalPathwen(ua, ub)) << a << " | " << b;
            auto sa = N::stripExtension(pa, pb);
            auto ra = R::stripExtension(ua, ub);
            EXPECT_EQ(sa.has_value(), ra.has_value());
            // Reading an empty optional is undefined, so the values are compared only when both
            // sides have one; the check above has already reported a mismatch in presence.
            if (sa && ra) {
                EXPECT_EQ(str(*sa), str(*ra));
            }
            // Repeating pa at the end makes an absolute path appear both first and last: "/", "x",
            // "/" must give "/", because the last element overrides what precedes it.
            EXPECT_EQ(str(N::joinPath({pa, pb, pa})), str(R::joinPath({ua, ub, ua}))) << a << " | " << b;
        }
    }
}

// The answers here are written out, not computed by the byte rules, so they hold the native form
// to fixed results.
TEST(OsPathPosix, BytesKeepTheirMeaning) {
    EXPECT_TRUE(N::isPathSeparator(0x2F));
    EXPECT_FALSE(N::isPathSeparator(0x5C));
    EXPECT_TRUE(N::isExtSeparator(0x2E));
    EXPECT_TRUE(N::isSearchPathSeparator(0x3A));
    EXPECT_EQ(N::pathSeparators(), std::vector<qz::Word8>{0x2F});
    // Bytes 0x80..0xFF are ordinary: a byte whose low bits spell '/' is not a separator.
    EXPECT_EQ(str(N::combine(ps("/srv/\xe9t\xe9"), ps("\xaf"))), "/srv/\xe9t\xe9/\xaf");
    // Each NUL is replaced singly, so the length stays 3.
    EXPECT_EQ(str(N::makeValid(ps(std::string(3, '\0')))), "___");
    EXPECT_EQ(str(N::makeValid(ps(""))), "_");
    EXPECT_EQ(str(N::addTrailingPathSeparator(ps(""))), "/");
    EXPECT_EQ(str(N::takeDirectory(ps(""))), ".");
    // A slash right after the colon makes the drive form non-relative; "c:" with nothing after it
    // still counts as relative.
    EXPECT_FALSE(N::isRelativeDrive(ps("c:/")));
    EXPECT_TRUE(N::isRelativeDrive(ps("c:")));
    // The leading pair of slashes shrinks to one, the "." component goes, and the trailing
    // separator stays.
    EXPECT_EQ(str(N::normalise(ps("//\xff//./\x80/"))), "/\xff/\x80/");
}

} // namespace

} // namespace osposix_test_cpp
