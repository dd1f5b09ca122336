// The POSIX rules' tables, run through every unit type the rules are instantiated for.
#include "System/Pathwen/Internal/PosixRules.hpp"
#include "System/Pathwen/Posix.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include "units.hpp"

#include <cstdlib>
#include <string>
#include <vector>

namespace posix_test_cpp {

namespace {

using qz::System::Pathwen::Internal::PosixRules;
using pathwen_test::P;
using pathwen_test::S;

// The fixture holds no state; it exists to carry the unit type, which the tests read as TypeParam.
template <class U>
class PosixRulesTest : public ::testing::Test {};
using Units = ::testing::Types<char32_t, char8_t>;
// The suite must be registered before its tests are defined. Each typed test below then runs once
// with char32_t and once with char8_t.
TYPED_TEST_SUITE(PosixRulesTest, Units);

using Strs = std::vector<std::string>;

TYPED_TEST(PosixRulesTest, SeparatorTests) {
    using R = PosixRules<TypeParam>;
    // The counter is an int because a char8_t counter would wrap at 256 and never end the loop.
    // The range covers all char8_t values, but only the first 256 of char32_t.
    for (int c = 0; c < 256; ++c) {
        auto u = static_cast<TypeParam>(c);
        EXPECT_EQ(R::isPathSeparator(u), c == '/');
        EXPECT_EQ(R::isExtSeparator(u), c == '.');
        EXPECT_EQ(R::isSearchPathSeparator(u), c == ':');
    }
    EXPECT_EQ(S(R::pathSeparators()), "/");
}

TYPED_TEST(PosixRulesTest, SplitSearchPath) {
    using R = PosixRules<TypeParam>;
    // A list with k colons gives k + 1 entries, and an empty entry becomes ".": "a::b" has two
    // colons and yields "a", ".", "b". Quotes are ordinary characters and stay in the entry.
    struct Case { const char* in; Strs out; };
    for (const Case& c : std::vector<Case>{
             {"", {"."}}, {":", {".", "."}}, {"a::b", {"a", ".", "b"}}, {"a:", {"a", "."}},
             {"/bin:/usr/bin", {"/bin", "/usr/bin"}}, {"\"x y\":c", {"\"x y\"", "c"}}, {":a", {".", "a"}}})
        EXPECT_EQ(S(R::splitSearchPath(P<TypeParam>(c.in))), c.out) << c.in;
}

TYPED_TEST(PosixRulesTest, Extensions) {
    using R = PosixRules<TypeParam>;
    // The split falls at the last dot of the last component, and the dot belongs to the extension.
    // "docs.old/readme" has none, as its dot lies before the separator, while ".profile" is all
    // extension with an empty stem.
    struct Case { const char *p, *first, *ext; };
    for (const Case& c : std::vector<Case>{
             {"notes.txt", "notes", ".txt"}, {"notes", "notes", ""}, {"src/main.test.c", "src/main.test", ".c"},
             {"docs.old/readme", "docs.old/readme", ""}, {"docs.old/readme.md", "docs.old/readme", ".md"},
             {"src/out.d/", "src/out.d/", ""}, {".profile", "", ".profile"}, {"/etc/.profile", "/etc/", ".profile"},
             {"name.", "name", "."}, {"", "", ""}, {".", "", "."}}) {
        auto p = P<TypeParam>(c.p);
        auto [a, b] = R::splitExtension(p);
        EXPECT_EQ(S(a), c.first) << c.p;
        EXPECT_EQ(S(b), c.ext) << c.p;
        EXPECT_EQ(S(R::takeExtension(p)), c.ext);
        EXPECT_EQ(S(R::dropExtension(p)), c.first);
        // Splitting loses nothing: "name." gives "name" and ".", which join to the input again.
        EXPECT_EQ(S(a + b), c.p);
    }
    // A dot is put in only when the extension is non-empty and does not begin with one. Dots
    // already in the path are not merged, so "notes." with ".txt" becomes "notes..txt".
    struct Add { const char *p, *e, *out; };
    for (const Add& c : std::vector<Add>{{"notes", "txt", "notes.txt"}, {"notes", ".txt", "notes.txt"},
                                         {"notes.", ".txt", "notes..txt"}, {"/", "x", "/.x"}, {"", "x", ".x"},
                                         {"notes.txt", "", "notes.txt"}, {"", "", ""}, {"a", "b/c", "a.b/c"}})
        EXPECT_EQ(S(R::addExtension(P<TypeParam>(c.p), P<TypeParam>(c.e))), c.out) << c.p << " " << c.e;
    // ext1 is the result of replacing the last extension, exts that of replacing them all: with
    // "zip", "archive.tar.xz" becomes "archive.tar.zip" or "archive.zip". An empty replacement
    // removes the extension and leaves no dot.
    struct Rep { const char *p, *e, *ext1, *exts; };
    for (const Rep& c : std::vector<Rep>{{"notes.txt", "", "notes", "notes"},
                                         {"archive.tar.xz", "zip", "archive.tar.zip", "archive.zip"},
                                         {"", "x", ".x", ".x"}, {"a/b.c", ".d", "a/b.d", "a/b.d"}}) {
        EXPECT_EQ(S(R::replaceExtension(P<TypeParam>(c.p), P<TypeParam>(c.e))), c.ext1) << c.p;
        EXPECT_EQ(S(R::replaceExtensions(P<TypeParam>(c.p), P<TypeParam>(c.e))), c.exts) << c.p;
    }
    // A lone final dot counts as an extension, but "docs.old/" has none because nothing follows
    // its last separator.
    struct Has { const char* p; bool has; };
    for (const Has& c : std::vector<Has>{{"docs.old/", false}, {"docs.old/readme", false}, {".profile", true},
                                         {"a.b", true}, {"", false}, {"x.", true}})
        EXPECT_EQ(R::hasExtension(P<TypeParam>(c.p)), c.has) << c.p;
}

TYPED_TEST(PosixRulesTest, MultipleExtensions) {
    using R = PosixRules<TypeParam>;
    // Here the split falls at the first dot of the last component, not the last one. The dot in
    // "docs.old" is still ignored, so the first half is "docs.old/archive".
    struct Case { const char *p, *first, *exts; };
    for (const Case& c : std::vector<Case>{{"archive.tar.xz", "archive", ".tar.xz"},
                                           {"docs.old/archive.tar.xz", "docs.old/archive", ".tar.xz"},
                                           {".profile", "", ".profile"}, {"docs.old/archive", "docs.old/archive", ""},
                                           {"", "", ""}}) {
        auto [a, b] = R::splitExtensions(P<TypeParam>(c.p));
        EXPECT_EQ(S(a), c.first) << c.p;
        EXPECT_EQ(S(b), c.exts) << c.p;
        EXPECT_EQ(S(R::takeExtensions(P<TypeParam>(c.p))), c.exts);
        EXPECT_EQ(S(R::dropExtensions(P<TypeParam>(c.p))), c.first);
    }
    // The match must begin at a dot: "tar.xz" fits "archive.tar.xz", but "ar.xz" does not, since a
    // 't' stands before it. The empty extension stands for a bare dot, so it fits "notes." and not
    // "notes".
    struct Of { const char *e, *p; bool is; };
    for (const Of& c : std::vector<Of>{{"xz", "archive.tar.xz", true}, {".xz", "archive.tar.xz", true},
                                       {"tar.xz", "archive.tar.xz", true}, {"ar.xz", "archive.tar.xz", false},
                                       {"", "notes", false}, {"", "notes.", true}, {"x", "", false}, {"", "", false}})
        EXPECT_EQ(R::isExtensionOf(P<TypeParam>(c.e), P<TypeParam>(c.p)), c.is) << c.e << " " << c.p;
    // The text form of the optional result tells a present but empty path, "just ", from "absent".
    // Unlike in isExtensionOf, an empty extension always succeeds here and removes nothing. The
    // extension may hold a separator: "b/c" comes off "a.b/c", undoing the addExtension row above.
    struct Strip { const char *e, *p, *out; };
    for (const Strip& c : std::vector<Strip>{{"b.c", "a.x.b.c", "just a.x"}, {".c.d", "a.b.c.d", "just a.b"},
                                             {"md", "notes.txt", "absent"}, {"txt", "notestxt", "absent"},
                                             {"", "any/path", "just any/path"}, {"b/c", "a.b/c", "just a"},
                                             {"", "", "just "}, {"x", "", "absent"}})
        EXPECT_EQ(S(R::stripExtension(P<TypeParam>(c.e), P<TypeParam>(c.p))), c.out) << c.e << " " << c.p;
}

TYPED_TEST(PosixRulesTest, Drives) {
    using R = PosixRules<TypeParam>;
    // The drive is the whole run of leading slashes, so "//a/b" splits into "//" and "a/b". A path
    // is a drive when that run is non-empty and nothing follows it, which rules out the empty
    // path.
    struct Case { const char *p, *drive, *rest; bool has, is; };
    for (const Case& c : std::vector<Case>{{"", "", "", false, false}, {"/", "/", "", true, true},
                                           {"//a/b", "//", "a/b", true, false}, {"a/b", "", "a/b", false, false},
                                           {"///", "///", "", true, true}}) {
        auto [d, r] = R::splitDrive(P<TypeParam>(c.p));
        EXPECT_EQ(S(d), c.drive) << c.p;
        EXPECT_EQ(S(r), c.rest) << c.p;
        EXPECT_EQ(S(R::takeDrive(P<TypeParam>(c.p))), c.drive);
        EXPECT_EQ(S(R::dropDrive(P<TypeParam>(c.p))), c.rest);
        EXPECT_EQ(R::hasDrive(P<TypeParam>(c.p)), c.has) << c.p;
        EXPECT_EQ(R::isDrive(P<TypeParam>(c.p)), c.is) << c.p;
    }
    // joinDrive keeps both parts even when the second is absolute, adding a separator only if the
    // first does not end in one: "a" and "/b" give "a//b". combine instead lets an absolute second
    // path win, as the last of these checks shows.
    EXPECT_EQ(S(R::joinDrive(P<TypeParam>("/"), P<TypeParam>("/b"))), "//b");
    EXPECT_EQ(S(R::joinDrive(P<TypeParam>("a"), P<TypeParam>("/b"))), "a//b");
    EXPECT_EQ(S(R::combine(P<TypeParam>("/"), P<TypeParam>("/b"))), "/b");
}

TYPED_TEST(PosixRulesTest, Combine) {
    using R = PosixRules<TypeParam>;
    // An absolute second path replaces the first, an empty side yields the other, and a separator
    // is added only where the first path lacks one. The second path's own trailing separator
    // survives.
    struct Case { const char *a, *b, *out; };
    for (const Case& c : std::vector<Case>{{"/srv", "data.bin", "/srv/data.bin"}, {"srv/", "data.bin", "srv/data.bin"},
                                           {"/srv", "/data.bin", "/data.bin"}, {"a", "", "a"}, {"", "b", "b"},
                                           {"a", "b/", "a/b/"}, {"", "", ""}})
        EXPECT_EQ(S(R::combine(P<TypeParam>(c.a), P<TypeParam>(c.b))), c.out) << c.a << " " << c.b;
}

TYPED_TEST(PosixRulesTest, FileNames) {
    using R = PosixRules<TypeParam>;
    // dir and dropped keep their separators and read "./" when the path has no directory.
    // directory loses its trailing separators, so "lib//core" gives "lib", but a path of slashes
    // alone stays: "//etc" gives "//".
    struct Case { const char *p, *dir, *file, *dropped, *directory; };
    for (const Case& c : std::vector<Case>{
             {"/srv/data.bin", "/srv/", "data.bin", "/srv/", "/srv"}, {"lib/core.so", "lib/", "core.so", "lib/", "lib"},
             {"lib/", "lib/", "", "lib/", "lib"}, {"core", "./", "core", "./", "."}, {"/", "/", "", "/", "/"},
             {"/etc", "/", "etc", "/", "/"}, {"lib//core", "lib//", "core", "lib//", "lib"},
             {"//etc", "//", "etc", "//", "//"}, {"", "./", "", "./", "."}}) {
        auto p = P<TypeParam>(c.p);
        auto [d, f] = R::splitFileName(p);
        EXPECT_EQ(S(d), c.dir) << c.p;
        EXPECT_EQ(S(f), c.file) << c.p;
        EXPECT_EQ(S(R::takeFileName(p)), c.file) << c.p;
        EXPECT_EQ(S(R::dropFileName(p)), c.dropped) << c.p;
        EXPECT_EQ(S(R::takeDirectory(p)), c.directory) << c.p;
        // splitFileName_ does not supply the "./", so its halves join to the input even for
        // "core", where splitFileName answers "./" and "core".
        auto [d_, f_] = R::splitFileName_(p);
        EXPECT_EQ(S(d_ + f_), c.p);
        EXPECT_EQ(S(f_), c.file);
    }
    struct Call { std::string got, want; };
    auto p = [](const char* s) { return P<TypeParam>(s); };
    // Only the last extension counts for the base name, so "c.x.y" renamed to "new" is "new.y".
    // Replacing the file name of "old" gives "x", not "./x", and "a/" moved to "d" gives "d"
    // because its file name is empty.
    for (const Call& c : std::vector<Call>{
             {S(R::takeBaseName(p("/srv/data.bin"))), "data"},
             {S(R::takeBaseName(p("lib/archive.tar.xz"))), "archive.tar"},
             {S(R::takeBaseName(p(""))), ""},
             {S(R::replaceBaseName(p("lib/core.so"), p("util"))), "lib/util.so"},
             {S(R::replaceBaseName(p("/a/b/c.x.y"), p("new"))), "/a/b/new.y"},
             {S(R::replaceFileName(p("/srv/old.txt"), p("new.txt"))), "/srv/new.txt"},
             {S(R::replaceFileName(p("/srv/old.txt"), p("/abs"))), "/abs"},
             {S(R::replaceFileName(p("old"), p("x"))), "x"},
             {S(R::replaceDirectory(p("lib/core.so"), p("/opt/"))), "/opt/core.so"},
             {S(R::replaceDirectory(p("lib/core.so"), p("/opt"))), "/opt/core.so"},
             {S(R::replaceDirectory(p("core"), p(""))), "core"},
             {S(R::replaceDirectory(p("a/"), p("d"))), "d"}})
        EXPECT_EQ(c.got, c.want);
}

TYPED_TEST(PosixRulesTest, SplitAndJoin) {
    using R = PosixRules<TypeParam>;
    // path keeps the separators on the component before them, while dirs strips them, except from
    // the root: "//a" begins with "//" in both lists. The empty path gives no components at all,
    // not one empty component.
    struct Case { const char* p; Strs path, dirs; };
    for (const Case& c : std::vector<Case>{{"/srv/data.bin", {"/", "srv/", "data.bin"}, {"/", "srv", "data.bin"}},
                                           {"a//b/", {"a//", "b/"}, {"a", "b"}},
                                           {"a/b/c", {"a/", "b/", "c"}, {"a", "b", "c"}},
                                           {"//a", {"//", "a"}, {"//", "a"}},
                                           {"", {}, {}}}) {
        auto parts = R::splitPath(P<TypeParam>(c.p));
        EXPECT_EQ(S(parts), c.path) << c.p;
        EXPECT_EQ(S(R::splitDirectories(P<TypeParam>(c.p))), c.dirs) << c.p;
        std::basic_string<TypeParam> back;
        for (auto& x : parts) back += x;
        // Joining the pieces by plain concatenation restores the path, doubled separators
        // included. splitDirectories could not pass this check, as "a//b/" becomes "a" and "b".
        EXPECT_EQ(S(back), c.p);
    }
    auto j = [](Strs xs) {
        std::vector<std::basic_string<TypeParam>> v;
        for (auto& x : xs) v.push_back(P<TypeParam>(x));
        return S(R::joinPath(v));
    };
    EXPECT_EQ(j({}), "");
    EXPECT_EQ(j({"a"}), "a");
    EXPECT_EQ(j({"a", "b", "c"}), "a/b/c");
    // An absolute element discards whatever stands before it, so "/" and "a" vanish.
    EXPECT_EQ(j({"/", "a", "/b", "c"}), "/b/c");
    // The empty element adds neither text nor a second separator.
    EXPECT_EQ(j({"a/", "", "b"}), "a/b");
    EXPECT_EQ(j({"a", "b/"}), "a/b/");
    EXPECT_EQ(j({"", ""}), "");
}

TYPED_TEST(PosixRulesTest, JoinPathIsTheRightFoldOfCombine) {
    using R = PosixRules<TypeParam>;
    // The elements meet the choices combine makes: empty, plain, absolute, and ending in one or
    // two separators. As a right fold, "a", "/c", "b/" first joins the last two into "/c/b/",
    // which then overrides "a".
    const char* elems[] = {"", "a", "/", "//", "b/", "/c", "d//"};
    pathwen_test::expectJoinPathFoldsCombine<R, TypeParam>(elems);
}

TYPED_TEST(PosixRulesTest, TrailingSeparators) {
    using R = PosixRules<TypeParam>;
    // Adding leaves a path alone if it already ends in a separator, however many there are;
    // dropping removes the whole run, so "a/b//" becomes "a/b". A path of slashes alone is kept,
    // or the root would turn into the empty path. Adding to the empty path gives "/", which is
    // absolute.
    struct Case { const char* p; bool has; const char *added, *dropped; };
    for (const Case& c : std::vector<Case>{{"", false, "/", ""}, {"/", true, "/", "/"}, {"//", true, "//", "//"},
                                           {"a", false, "a/", "a"}, {"a/", true, "a/", "a"}, {"a/b//", true, "a/b//", "a/b"}}) {
        EXPECT_EQ(R::hasTrailingPathSeparator(P<TypeParam>(c.p)), c.has) << c.p;
        EXPECT_EQ(S(R::addTrailingPathSeparator(P<TypeParam>(c.p))), c.added) << c.p;
        EXPECT_EQ(S(R::dropTrailingPathSeparator(P<TypeParam>(c.p))), c.dropped) << c.p;
    }
}

TYPED_TEST(PosixRulesTest, RelativeAndAbsolute) {
    using R = PosixRules<TypeParam>;
    // A relative drive is a letter, a colon, and then anything but a slash. "1:" fails on the
    // digit and "c" on the missing colon.
    struct Drive { const char* d; bool rel; };
    for (const Drive& c : std::vector<Drive>{{"c:", true}, {"c:foo", true}, {"Z:x", true}, {"c:/foo", false},
                                             {"/", false}, {"1:", false}, {"", false}, {"c", false}})
        EXPECT_EQ(R::isRelativeDrive(P<TypeParam>(c.d)), c.rel) << c.d;
    // Only a leading slash makes a path absolute here, so "c:/x" is relative. The two predicates
    // are exact opposites, and the empty path counts as relative.
    struct Path { const char* p; bool rel; };
    for (const Path& c : std::vector<Path>{{"", true}, {"a/b", true}, {"/a", false}, {"//", false}, {"c:/x", true}}) {
        EXPECT_EQ(R::isRelative(P<TypeParam>(c.p)), c.rel) << c.p;
        EXPECT_EQ(R::isAbsolute(P<TypeParam>(c.p)), !c.rel) << c.p;
    }
}

TYPED_TEST(PosixRulesTest, Normalise) {
    using R = PosixRules<TypeParam>;
    // Runs of separators shrink to one and "." components go, but a final "." leaves its
    // separator: "x/." becomes "x/". ".." stays, since removing it could name another file when a
    // directory is a symbolic link. A dot that ends a name, as in "a.", is part of that name.
    struct Case { const char *in, *out; };
    for (const Case& c : std::vector<Case>{{"", "."}, {".", "."}, {"./", "./"}, {"./.", "./"}, {"./x", "x"},
                                           {"x/.", "x/"}, {"x/./y", "x/y"}, {"a//b", "a/b"}, {"a/../b", "a/../b"},
                                           {"/", "/"}, {"//srv", "/srv"}, {"///a//b//", "/a/b/"}, {"/.", "/"},
                                           {"/./", "/"}, {"/a/\\b////", "/a/\\b/"}, {"a.", "a."}, {"a/b.", "a/b."}})
        EXPECT_EQ(S(R::normalise(P<TypeParam>(c.in))), c.out) << c.in;
}

TYPED_TEST(PosixRulesTest, EqualPathwen) {
    using R = PosixRules<TypeParam>;
    // Equality is wider than having the same normalised text: "foo" equals "./foo/", whose normal
    // form is "foo/". Case matters, and "/a/../a" differs from "/a" because ".." is not resolved.
    struct Case { const char *a, *b; bool eq; };
    for (const Case& c : std::vector<Case>{{"", ".", true}, {"/a/../a", "/a", false}, {"foo", "FOO", false},
                                           {"foo", "./foo/", true}, {"//a", "/a", true}, {"a//b", "a/b/", true},
                                           {"a", "b", false}})
        EXPECT_EQ(R::equalPathwen(P<TypeParam>(c.a), P<TypeParam>(c.b)), c.eq) << c.a << " " << c.b;
}

TYPED_TEST(PosixRulesTest, MakeRelative) {
    using R = PosixRules<TypeParam>;
    // The root must match whole components, so "/srv/" does not match "/srvx/www"; without a match
    // the path comes back unchanged. Equal paths give ".". Neither side is normalised first: root
    // "a/./b" does not match "a/b/c", and the remainder of "/a//b//./c" under "/a" is "b//./c",
    // losing only the separators at its front.
    struct Case { const char *root, *path, *out; };
    for (const Case& c : std::vector<Case>{{"/srv/", "/srv/www/a/b", "www/a/b"}, {"/Srv", "/srv/www", "/srv/www"},
                                           {"/srv/", "/srvx/www", "/srvx/www"}, {"/srv", "www", "www"},
                                           {"/a/b", "/a/b/c", "c"}, {"/a/b", "/a/b/c/", "c/"}, {"x/y", "x/y/z/w", "z/w"},
                                           {"a/b", "a/b/", "."}, {"/", "//a", "//a"}, {"", "", "."},
                                           {"a/./b", "a/b/c", "a/b/c"}, {"/a", "/a//b//./c", "b//./c"},
                                           {"/x", "//x/./y", "//x/./y"}})
        EXPECT_EQ(S(R::makeRelative(P<TypeParam>(c.root), P<TypeParam>(c.path))), c.out) << c.root << " " << c.path;
}

TYPED_TEST(PosixRulesTest, Validity) {
    using R = PosixRules<TypeParam>;
    using Str = std::basic_string<TypeParam>;
    Str withNul = P<TypeParam>("a");
    // The NULs are pushed singly because a string literal passed as a C string would end at the
    // first one. The path is then four units: a, NUL, b, NUL.
    withNul.push_back(TypeParam(0));
    withNul += P<TypeParam>("b");
    withNul.push_back(TypeParam(0));
    EXPECT_FALSE(R::isValid(Str()));
    EXPECT_FALSE(R::isValid(withNul));
    // Backslash and colon are legal in POSIX names, so only emptiness and NUL make a path invalid
    // in this test.
    EXPECT_TRUE(R::isValid(P<TypeParam>("a\\b:c")));
    EXPECT_EQ(S(R::makeValid(Str())), "_");
    // Each NUL turns into one underscore and the rest stays, so the length remains 4.
    EXPECT_EQ(S(R::makeValid(withNul)), "a_b_");
    EXPECT_EQ(S(R::makeValid(P<TypeParam>("ok"))), "ok");
}

// Character-list paths take every code point, not only bytes.
// The file name is found wherever the last separator sits: in a whole sixteen-byte block,
// in the units left over at the front, or nowhere, for paths up to several blocks long.
TYPED_TEST(PosixRulesTest, FileNameAtEveryPosition) {
    using R = PosixRules<TypeParam>;
    // Length 70 is four blocks of sixteen and six units over. Together with the inner loop this
    // gives 2556 paths for each unit type.
    for (std::size_t n = 0; n <= 70; ++n) {
        for (std::size_t sep = 0; sep <= n; ++sep) { // sep == n: no separator
            std::string s(n, 'a');
            // Neighbouring letters always differ, so a name cut one place off shows in the text.
            for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
            if (sep < n) {
                s[sep] = '/';
                // With n = 40 and sep = 30, separators stand at 10 and 30, and the name is the
                // nine units from 31 on.
                if (sep >= 3) s[sep / 3] = '/'; // an earlier one that must not be taken
            }
            // When the separator is the last unit, sep + 1 equals the size; substr allows that and
            // gives the empty name.
            const std::string want = sep < n ? s.substr(sep + 1) : s;
            EXPECT_EQ(S(R::takeFileName(P<TypeParam>(s))), want) << s;
            // The first half runs through the separator, 31 units in the case of n = 40 and sep =
            // 30. splitFileName_ is used since splitFileName would answer "./" where there is no
            // separator.
            EXPECT_EQ(S(R::splitFileName_(P<TypeParam>(s)).first), s.substr(0, s.size() - want.size())) << s;
        }
    }
}

TEST(PathwenPosix, CharactersBeyondBytesAreOrdinary) {
    namespace Posix = qz::System::Pathwen::Posix;
    // The emoji lies beyond sixteen bits but is a single char32_t, so the extension has two units.
    EXPECT_EQ(Posix::takeExtension(U"/r\u00E9sum\u00E9.\U0001F600"), U".\U0001F600");
    // A character whose low byte is '/' is not a separator.
    EXPECT_EQ(Posix::splitPath(U"a\u012Fb"), std::vector<std::u32string>{U"a\u012Fb"});
    // All nine characters of the name have the low byte 0x2F, and the last also needs more than
    // sixteen bits. Comparing narrowed units would cut the name short.
    EXPECT_EQ(Posix::takeFileName(U"/x/\u012F\u012F\u012F\u012F\u012F\u012F\u012F\u012F\U0002F02F"),
              U"\u012F\u012F\u012F\u012F\u012F\u012F\u012F\u012F\U0002F02F");
    EXPECT_EQ(Posix::combine(U"/srv", U"x"), U"/srv/x");
}

TEST(PathwenPosix, GetSearchPathReadsPath) {
    namespace Posix = qz::System::Pathwen::Posix;
    const char* old = std::getenv("PATH");
    // The text is copied at once because the pointer from getenv may no longer be valid after
    // setenv changes the variable.
    std::string saved = old ? old : "";
    ::setenv("PATH", "/bin::/usr/bin:", 1);
    // Three colons give four entries, and the empty ones in the middle and at the end read as ".".
    EXPECT_EQ(Posix::getSearchPath(), (std::vector<std::u32string>{U"/bin", U".", U"/usr/bin", U"."}));
    ::unsetenv("PATH");
    try {
        (void)Posix::getSearchPath();
        // ADD_FAILURE lets the test go on, while FAIL would return here and leave PATH unset for
        // later tests in the process.
        ADD_FAILURE() << "a missing PATH must raise";
    } catch (const qz::IOException& e) {
        EXPECT_EQ(e.type(), qz::IOErrorType::NoSuchThing);
    }
    // If PATH was absent at the start, the unsetenv above has already restored that state; a PATH
    // that was set but empty is put back as empty.
    if (old) ::setenv("PATH", saved.c_str(), 1);
}

} // namespace

} // namespace posix_test_cpp
