// The Windows rules' tables, run through characters and 16-bit units alike.
#include "System/Pathwen/Internal/WindowsRules.hpp"
#include "System/Pathwen/Windows.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include "units.hpp"

#include <algorithm>
#include <cstdlib>

namespace windows_test_cpp {

namespace {

using pathwen_test::P;
using pathwen_test::S;
using qz::System::Pathwen::Internal::WindowsRules;
using Strs = std::vector<std::string>;

template <class U>
class WindowsRulesTest : public ::testing::Test {};
using Units = ::testing::Types<char32_t, char16_t>;
TYPED_TEST_SUITE(WindowsRulesTest, Units);

TYPED_TEST(WindowsRulesTest, Separators) {
    using R = WindowsRules<TypeParam>;
    for (int c = 0; c < 256; ++c) {
        auto u = static_cast<TypeParam>(c);
        EXPECT_EQ(R::isPathSeparator(u), c == '/' || c == '\\');
        EXPECT_EQ(R::isSearchPathSeparator(u), c == ';');
        EXPECT_EQ(R::isExtSeparator(u), c == '.');
    }
    EXPECT_EQ(S(R::pathSeparators()), "\\/");
}

TYPED_TEST(WindowsRulesTest, SplitDrive) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char *p, *drive, *rest; };
    for (const Case& c : std::vector<Case>{
             {"c:", "c:", ""}, {"c:foo", "c:", "foo"}, {"C:/x", "C:/", "x"}, {R"(C:\\foo)", R"(C:\\)", "foo"},
             {R"(\\server\share\x)", R"(\\server\)", R"(share\x)"}, {"//", "//", ""},
             {R"(\\?\UNC\srv\shr)", R"(\\?\UNC\srv\)", "shr"}, {R"(\\?\unc\srv\shr\f)", R"(\\?\unc\srv\)", R"(shr\f)"},
             {R"(\\?\c:\x)", R"(\\?\c:\)", "x"}, {R"(\\?\x)", R"(\\?\)", "x"}, {R"(\\?\UNC)", R"(\\?\)", "UNC"},
             {R"(\\?\UNC\)", R"(\\?\UNC\)", ""}, {"/foo", "", "/foo"}, {"1:foo", "", "1:foo"}, {"", "", ""},
             {"//?/unc/a", "//?/unc/a", ""}}) {
        auto [d, r] = R::splitDrive(P<TypeParam>(c.p));
        EXPECT_EQ(S(d), c.drive) << c.p;
        EXPECT_EQ(S(r), c.rest) << c.p;
        EXPECT_EQ(S(R::takeDrive(P<TypeParam>(c.p))), c.drive);
        EXPECT_EQ(S(R::dropDrive(P<TypeParam>(c.p))), c.rest);
        EXPECT_EQ(R::hasDrive(P<TypeParam>(c.p)), *c.drive != 0);
    }
    for (const char* p : {"C:", R"(C:\)", R"(\\server\)", "//"}) EXPECT_TRUE(R::isDrive(P<TypeParam>(p))) << p;
    for (const char* p : {"", "C:x"}) EXPECT_FALSE(R::isDrive(P<TypeParam>(p))) << p;
    EXPECT_FALSE(R::readDriveLetter(std::basic_string<TypeParam>{TypeParam(0xE9), TypeParam(':')}).has_value()); // only ASCII letters
    EXPECT_EQ(S(R::readDriveShareName(P<TypeParam>(R"(srv\\rest\x)")).first), R"(srv\\)");
    EXPECT_EQ(S(R::readDriveShareName(P<TypeParam>(R"(srv\\rest\x)")).second), R"(rest\x)");
    EXPECT_FALSE(R::readDriveUNC(P<TypeParam>(R"(\\server\x)")).has_value());
    EXPECT_FALSE(R::readDriveShare(P<TypeParam>(R"(\x)")).has_value());
}

TYPED_TEST(WindowsRulesTest, JoinDriveAndCombine) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char *a, *b, *out; };
    // No backslash goes in after C:, because C:x is relative to the current directory of that
    // drive while C:\x starts at its root; adding one would name another file.
    for (const Case& c : std::vector<Case>{{"C:", "x", "C:x"}, {R"(C:\)", "x", R"(C:\x)"}, {"a", "b", R"(a\b)"},
                                           {"a/", "b", "a/b"}, {"", "x", "x"}, {"x", "", "x"}})
        EXPECT_EQ(S(R::joinDrive(P<TypeParam>(c.a), P<TypeParam>(c.b))), c.out) << c.a << " " << c.b;
    // combine drops the first path when the second has a drive or starts with a separator, so
    // C:\foo with \bar gives \bar and not C:\bar. An existing slash is kept as the separator: a/
    // with b gives a/b.
    for (const Case& c : std::vector<Case>{{"a", "b", R"(a\b)"}, {"a/", "b", "a/b"}, {"C:", "bar", "C:bar"},
                                           {R"(C:\foo)", R"(\bar)", R"(\bar)"}, {R"(C:\foo)", "D:bar", "D:bar"},
                                           {"a", "", "a"}, {"", "b", "b"}})
        EXPECT_EQ(S(R::combine(P<TypeParam>(c.a), P<TypeParam>(c.b))), c.out) << c.a << " " << c.b;
    auto j = [](Strs xs) {
        std::vector<std::basic_string<TypeParam>> v;
        for (auto& x : xs) v.push_back(P<TypeParam>(x));
        return S(R::joinPath(v));
    };
    EXPECT_EQ(j({}), "");
    // The fold runs from the right: \b and c join to \b\c first, which is rooted and so replaces
    // a.
    EXPECT_EQ(j({"a", R"(\b)", "c"}), R"(\b\c)");
    EXPECT_EQ(j({"C:", "x", "y"}), R"(C:x\y)");
}

// joinPath is the right fold of combine over every list.
TYPED_TEST(WindowsRulesTest, JoinPathIsTheRightFoldOfCombine) {
    using R = WindowsRules<TypeParam>;
    const char* elems[] = {"", "a", "C:", "c", ":x", R"(\)", "/", R"(\srv)", "b\\", "D:y", R"(\?\)", "?"};
    pathwen_test::expectJoinPathFoldsCombine<R, TypeParam>(elems);
}

TYPED_TEST(WindowsRulesTest, SplitFileNameAtTheDirectoryBoundary) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char *p, *dir, *file; };
    // Here a missing directory stays empty, where splitFileName in the next test gives ./ for foo.
    // The server and share names of an extended UNC root belong to the directory:
    // \\?\UNC\server\share has no file part, and only a further \f yields the file f.
    for (const Case& c : std::vector<Case>{
             {"foo", "", "foo"}, {"c:foo", "c:", "foo"}, {"/foo", "/", "foo"},
             {R"(\\server\share\x)", R"(\\server\share\)", "x"}, {R"(\\server)", R"(\\server)", ""}, {"//", "//", ""},
             {R"(\\?\C:\foo)", R"(\\?\C:\)", "foo"}, {R"(\\?\C:)", R"(\\?\C:)", ""}, {R"(\\?\x)", R"(\\?\)", "x"},
             {R"(\\?\UNC\server\share)", R"(\\?\UNC\server\share)", ""},
             {R"(\\?\UNC\server\share\f)", R"(\\?\UNC\server\share\)", "f"}, {"", "", ""}}) {
        auto [d, f] = R::splitFileName_(P<TypeParam>(c.p));
        EXPECT_EQ(S(d), c.dir) << c.p;
        EXPECT_EQ(S(f), c.file) << c.p;
    }
}

TYPED_TEST(WindowsRulesTest, FileNamesAndDirectories) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char *p, *dir, *file, *directory, *base; };
    for (const Case& c : std::vector<Case>{
             {"foo", "./", "foo", ".", "foo"}, {"", "./", "", ".", ""}, {"C:foo", "C:", "foo", "C:", "foo"},
             {"/foo", "/", "foo", "/", "foo"}, {R"(C:\foo.txt)", R"(C:\)", "foo.txt", R"(C:\)", "foo"},
             {R"(foo\bar\)", R"(foo\bar\)", "", R"(foo\bar)", ""}, {R"(\\server)", R"(\\server)", "", R"(\\server)", ""},
             {R"(\\server\share\x)", R"(\\server\share\)", "x", R"(\\server\share)", "x"},
             {R"(\\?\UNC\srv\shr)", R"(\\?\UNC\srv\shr)", "", R"(\\?\UNC\srv\shr)", ""},
             {"c:.x", "c:", ".x", "c:", ""}}) {
        auto p = P<TypeParam>(c.p);
        auto [d, f] = R::splitFileName(p);
        EXPECT_EQ(S(d), c.dir) << c.p;
        EXPECT_EQ(S(f), c.file) << c.p;
        EXPECT_EQ(S(R::dropFileName(p)), c.dir) << c.p;
        EXPECT_EQ(S(R::takeFileName(p)), c.file) << c.p;
        EXPECT_EQ(S(R::takeDirectory(p)), c.directory) << c.p;
        EXPECT_EQ(S(R::takeBaseName(p)), c.base) << c.p;
    }
    auto p = [](const char* s) { return P<TypeParam>(s); };
    EXPECT_EQ(S(R::replaceFileName(p(R"(a\b.txt)"), p("c"))), R"(a\c)");
    EXPECT_EQ(S(R::replaceFileName(p("b.txt"), p("c"))), "c");
    EXPECT_EQ(S(R::replaceDirectory(p(R"(a\b.txt)"), p("x"))), R"(x\b.txt)");
    EXPECT_EQ(S(R::replaceBaseName(p(R"(a\b.txt)"), p("c"))), R"(a\c.txt)");
    EXPECT_EQ(S(R::replaceBaseName(p("b"), p("c.d"))), "c.d");
}

TYPED_TEST(WindowsRulesTest, SplitPathAndTrailingSeparators) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char* p; Strs path, dirs; };
    for (const Case& c : std::vector<Case>{
             {R"(C:\foo\\bar)", {R"(C:\)", R"(foo\\)", "bar"}, {R"(C:\)", "foo", "bar"}},
             {"/a/b", {"/", "a/", "b"}, {"/", "a", "b"}},
             {R"(\\server\share\x)", {R"(\\server\)", R"(share\)", "x"}, {R"(\\server\)", "share", "x"}},
             {R"(a\\b\)", {R"(a\\)", R"(b\)"}, {"a", "b"}}, {"C:", {"C:"}, {"C:"}}, {"", {}, {}},
             // A name that reads as a drive keeps its separators; a leading lone separator stays.
             {R"(a\C:\\b)", {R"(a\)", R"(C:\\)", "b"}, {"a", R"(C:\\)", "b"}},
             {R"(a\1:\b)", {R"(a\)", R"(1:\)", "b"}, {"a", "1:", "b"}},
             {R"(\a/)", {R"(\)", "a/"}, {R"(\)", "a"}}}) {
        auto parts = R::splitPath(P<TypeParam>(c.p));
        EXPECT_EQ(S(parts), c.path) << c.p;
        EXPECT_EQ(S(R::splitDirectories(P<TypeParam>(c.p))), c.dirs) << c.p;
        // Adding the parts up must restore the input exactly, so splitPath may lose no separator,
        // not even the second one in foo\\.
        std::basic_string<TypeParam> back;
        for (auto& x : parts) back += x;
        EXPECT_EQ(S(back), c.p);
    }
    struct Trail { const char *p, *dropped, *added; };
    for (const Trail& c : std::vector<Trail>{{R"(C:\)", R"(C:\)", R"(C:\)"}, {R"(\\)", R"(\\)", R"(\\)"},
                                             {R"(\\server\)", R"(\\server\)", R"(\\server\)"}, {"/", "/", "/"},
                                             {R"(a\\)", "a", R"(a\\)"}, {"a", "a", R"(a\)"}, {"", "", R"(\)"}}) {
        EXPECT_EQ(S(R::dropTrailingPathSeparator(P<TypeParam>(c.p))), c.dropped) << c.p;
        EXPECT_EQ(S(R::addTrailingPathSeparator(P<TypeParam>(c.p))), c.added) << c.p;
    }
}

TYPED_TEST(WindowsRulesTest, SearchPath) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char* in; Strs out; };
    // The text is cut at semicolons first and quotes are looked at afterwards, so "a;b" gives two
    // entries that each keep an unmatched quote. Bare empty entries vanish, while a quoted empty
    // one stays as an empty string. A lone quote cannot be both the opening and the closing one,
    // so it stays.
    for (const Case& c : std::vector<Case>{{"", {}}, {"a;;b", {"a", "b"}}, {"a;b;", {"a", "b"}},
                                           {"\"\"", {""}}, {"\"c:\\x y\";d", {"c:\\x y", "d"}},
                                           {"\"", {"\""}}, {"\"abc", {"\"abc"}}, {"\"a;b\"", {"\"a", "b\""}}})
        EXPECT_EQ(S(R::splitSearchPath(P<TypeParam>(c.in))), c.out) << c.in;
}

TYPED_TEST(WindowsRulesTest, Extensions) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char *p, *a, *b, *as, *bs; };
    // a and b split at the last dot, as and bs at the first dot of the file name: file.tar.gz
    // gives file.tar and .gz, then file and .tar.gz. Dots in a directory or a drive do not count,
    // so a.b\c and \\sh.x have no extension.
    for (const Case& c : std::vector<Case>{
             {"file.txt", "file", ".txt", "file", ".txt"}, {"file.tar.gz", "file.tar", ".gz", "file", ".tar.gz"},
             {"file.", "file", ".", "file", "."}, {".bashrc", "", ".bashrc", "", ".bashrc"},
             {R"(a.b\c)", R"(a.b\c)", "", R"(a.b\c)", ""}, {R"(dir\.ext)", R"(dir\)", ".ext", R"(dir\)", ".ext"},
             {"c:.x", "c:", ".x", "c:", ".x"}, {R"(\\sh.x)", R"(\\sh.x)", "", R"(\\sh.x)", ""},
             {R"(\\a\b.c)", R"(\\a\b)", ".c", R"(\\a\b)", ".c"}}) {
        auto p = P<TypeParam>(c.p);
        auto [a, b] = R::splitExtension(p);
        EXPECT_EQ(S(a), c.a) << c.p;
        EXPECT_EQ(S(b), c.b) << c.p;
        auto [as, bs] = R::splitExtensions(p);
        EXPECT_EQ(S(as), c.as) << c.p;
        EXPECT_EQ(S(bs), c.bs) << c.p;
        EXPECT_EQ(R::hasExtension(p), *c.bs != 0) << c.p;
    }
    auto p = [](const char* s) { return P<TypeParam>(s); };
    EXPECT_EQ(S(R::addExtension(p("file"), p("bak"))), "file.bak");
    EXPECT_EQ(S(R::addExtension(p("file"), p(".bak"))), "file.bak");
    EXPECT_EQ(S(R::addExtension(p("file."), p(".x"))), "file..x");
    // \\share is all drive, so the extension starts a file name behind a new backslash and does
    // not become part of the server name.
    EXPECT_EQ(S(R::addExtension(p(R"(\\share)"), p(".txt"))), R"(\\share\.txt)");
    EXPECT_EQ(S(R::addExtension(p(R"(a\b)"), p(""))), R"(a\b)");
    EXPECT_EQ(S(R::replaceExtension(p("file.tar.gz"), p("x"))), "file.tar.x");
    EXPECT_EQ(S(R::replaceExtensions(p("file.tar.gz"), p("x"))), "file.x");
    for (const char* e : {"gz", ".gz", "tar.gz", ".tar.gz"}) EXPECT_TRUE(R::isExtensionOf(p(e), p("file.tar.gz"))) << e;
    EXPECT_FALSE(R::isExtensionOf(p("tar"), p("file.tar.gz")));
    EXPECT_EQ(S(R::stripExtension(p(""), p("a.y"))), "just a.y");
    EXPECT_EQ(S(R::stripExtension(p("x"), p("a.y"))), "absent");
    EXPECT_EQ(S(R::stripExtension(p(".gz"), p("file.tar.gz"))), "just file.tar");
}

TYPED_TEST(WindowsRulesTest, NormaliseAndRelative) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char *p, *norm; bool rel; };
    for (const Case& c : std::vector<Case>{
             {R"(c:\file/bob\)", R"(C:\file\bob\)", false}, {"c:/file", R"(C:\file)", false},
             {R"(c:\\\x)", R"(C:\x)", false}, {"C:", "C:", true}, {R"(C:.\)", "C:", true},
             {"//server/test", R"(\\server\test)", false}, {R"(\\?\c:\x)", R"(\\?\c:\x)", false}, {".", ".", true},
             {"", ".", true}, {"/", R"(\)", true}, {"./", R"(.\)", true}, {"a/./b", R"(a\b)", true},
             {"a/../b", R"(a\..\b)", true}, {"x/.", R"(x\)", true}, {"a//b//", R"(a\b\)", true}}) {
        EXPECT_EQ(S(R::normalise(P<TypeParam>(c.p))), c.norm) << c.p;
        EXPECT_EQ(R::isRelative(P<TypeParam>(c.p)), c.rel) << c.p;
        EXPECT_EQ(R::isAbsolute(P<TypeParam>(c.p)), !c.rel) << c.p;
    }
}

TYPED_TEST(WindowsRulesTest, NormalisingScanMatchesTheJoin) {
    using R = WindowsRules<TypeParam>;
    // Nine pieces in four places give 9 * 9 * 9 * 9 = 6561 combinations per unit type; the empty
    // piece brings in the shorter strings.
    const char* pieces[] = {"", "a", ".", "..", "/", "\\", "//", "b.c", " "};
    for (const char* x : pieces)
        for (const char* y : pieces)
            for (const char* z : pieces)
                for (const char* w : pieces) {
                    auto r = P<TypeParam>(std::string(x) + y + z + w);
                    // Rests never begin with two separators; the drive reader takes those.
                    if (r.size() >= 2 && R::isPathSeparator(r[0]) && R::isPathSeparator(r[1])) continue;
                    typename R::Path q;
                    // A false result means that the scan declined, which leaves nothing to compare
                    // with the join, so the assertion ends the test there.
                    ASSERT_TRUE(R::scanNormalParts(r, q)) << S(r);
                    EXPECT_EQ(S(q), S(R::joinNormalParts(r))) << S(r);
                }
    // A colon anywhere leaves the rest to the join.
    for (const char* r : {"a:", ":", "x/y:z", "x\\\\:", "./a/b:c/d"}) {
        typename R::Path q;
        EXPECT_FALSE(R::scanNormalParts(P<TypeParam>(r), q)) << r;
    }
}

TYPED_TEST(WindowsRulesTest, EqualityAndMakeRelative) {
    using R = WindowsRules<TypeParam>;
    struct Eq { const char *a, *b; bool eq; };
    // Case, slash direction, a trailing separator and a final . do not count, but the root does:
    // C:foo depends on the current directory of the drive and c:\foo does not.
    for (const Eq& c : std::vector<Eq>{{R"(c:\)", "C:/", true}, {"foo", R"(FOO\)", true}, {"a/b", R"(a\b)", true},
                                       {"a", R"(a\.)", true}, {"C:foo", R"(c:\foo)", false}, {"a", "b", false}})
        EXPECT_EQ(R::equalPathwen(P<TypeParam>(c.a), P<TypeParam>(c.b)), c.eq) << c.a << " " << c.b;
    struct Rel { const char *root, *p, *out; };
    // When p does not lie under root it comes back unchanged; no .. is made up, so C:\a\c against
    // C:\a\b stays whole. Equal paths give a dot, and the match ignores case: C:\Home takes the
    // front off c:/home/bob.
    for (const Rel& c : std::vector<Rel>{
             {R"(C:\Home)", "c:/home/bob", "bob"}, {R"(C:\Home)", R"(c:\home\bob)", "bob"}, {"/Home", "/home/bob", "bob"},
             {"/", "/x", "x"}, {R"(C:\)", R"(C:\x)", "x"}, {"a", R"(a\b)", "b"}, {"x", "x", "."},
             {R"(C:\Home)", R"(D:\Home\Bob)", R"(D:\Home\Bob)"}, {R"(C:\Home)", R"(C:Home\Bob)", R"(C:Home\Bob)"},
             {R"(C:\a\b)", R"(C:\a\c)", R"(C:\a\c)"}, {"/x", "x", "x"}})
        EXPECT_EQ(S(R::makeRelative(P<TypeParam>(c.root), P<TypeParam>(c.p))), c.out) << c.root << " " << c.p;
}

TYPED_TEST(WindowsRulesTest, Validity) {
    using R = WindowsRules<TypeParam>;
    struct Case { const char* p; bool valid; const char* repaired; };
    for (const Case& c : std::vector<Case>{
             {"", false, "_"}, {R"(c:\test)", true, R"(c:\test)"}, {R"(c:\test:of_test)", false, R"(c:\test_of_test)"},
             {"test*", false, "test_"}, {R"(c:\test\nul)", false, R"(c:\test\nul_)"},
             {R"(c:\test\prn.txt)", false, R"(c:\test\prn_.txt)"}, {R"(c:\nul\file)", false, R"(c:\nul_\file)"},
             {R"(con.d\x)", false, R"(con_.d\x)"}, {"clock$", false, "clock$_"}, {"com10", true, "com10"},
             {R"(\\)", false, R"(\\drive)"}, {R"(\\\foo)", false, R"(\\drive)"},
             {R"(\\?\D:file)", false, R"(\\?\D:\file)"}, {"a\tb", false, "a_b"}, {"nul .txt", false, "nul _.txt"},
             {"COM1 ", false, "COM1 _"}, {"aux1", true, "aux1"}, {"a=b/c", true, "a=b/c"}}) {
        EXPECT_EQ(R::isValid(P<TypeParam>(c.p)), c.valid) << c.p;
        EXPECT_EQ(S(R::makeValid(P<TypeParam>(c.p))), c.repaired) << c.p;
        // The repair must be complete after one pass: its own output may not need another.
        EXPECT_TRUE(R::isValid(R::makeValid(P<TypeParam>(c.p)))) << c.p;
    }
    // NUL goes in afterwards, because P reads its argument as a string_view, which ends a plain
    // literal at the first NUL.
    std::basic_string<TypeParam> nul = P<TypeParam>("ab");
    nul.insert(nul.begin() + 1, TypeParam(0));
    EXPECT_FALSE(R::isValid(nul));
    EXPECT_EQ(S(R::makeValid(nul)), "a_b");
    // A NUL (written | here) inside a share or long-path drive is replaced too; the drive's
    // other units stay.
    struct Drive { const char *p, *repaired; };
    // The third row keeps its *, which would be replaced in a file name, because it stands inside
    // the drive; and since no separator ends that drive, one is added.
    for (const Drive& c : std::vector<Drive>{{R"(\\?\UNC\a|b\c)", R"(\\?\UNC\a_b\c)"},
                                             {R"(\\a|b\c)", R"(\\a_b\c)"},
                                             {R"(\\?\UNC\a|*b)", R"(\\?\UNC\a_*b\)"},
                                             {R"(\\?\|)", R"(\\?\_)"}}) {
        SCOPED_TRACE(c.p);
        std::basic_string<TypeParam> p = P<TypeParam>(c.p);
        std::replace(p.begin(), p.end(), TypeParam('|'), TypeParam(0));
        EXPECT_FALSE(R::isValid(p));
        const auto repaired = R::makeValid(p);
        EXPECT_EQ(S(repaired), c.repaired);
        EXPECT_TRUE(R::isValid(repaired));
    }
}

// Where the rules' own steps disagree with one another, the steps hold.
TYPED_TEST(WindowsRulesTest, QuirksTheRulesSpellOut) {
    using R = WindowsRules<TypeParam>;
    auto p = [](const char* s) { return P<TypeParam>(s); };
    // splitExtension looks for its dot on the whole path, hasExtension in the file part, which
    // an extended UNC root keeps empty.
    const auto unc = p(R"(\\?\UNC\srv\shr.txt)");
    EXPECT_EQ(S(R::splitExtension(unc).first), R"(\\?\UNC\srv\shr)");
    // takeExtension follows splitExtension and finds .txt on the whole path; the other three calls
    // work from the empty file part and find nothing.
    EXPECT_EQ(S(R::takeExtension(unc)), ".txt");
    EXPECT_FALSE(R::hasExtension(unc));
    EXPECT_EQ(S(R::takeFileName(unc)), "");
    EXPECT_EQ(S(R::takeExtensions(unc)), "");
    // A component that reads as a letter drive is joined as a drive: it keeps its separators,
    // replaces what stands before it, and takes none before what follows.
    EXPECT_EQ(S(R::normalise(p(R"(\\\?/C:/x)"))), R"(\\\C:/x)");
    EXPECT_EQ(S(R::normalise(p(R"(C:./C:.\..)"))), R"(C:C:.\..)");
    // A second pass changes the first one's result again, from C:C:.\.. to C:C:.., so callers
    // cannot take normalise to be idempotent.
    EXPECT_EQ(S(R::normalise(p(R"(C:C:.\..)"))), "C:C:..");
}

// Case-insensitive equality uses the simple mappings beyond ASCII.
TYPED_TEST(WindowsRulesTest, EqualityFoldsUnicodeCase) {
    using R = WindowsRules<TypeParam>;
    // The pairs are É with é and Ж with ж. The second lies above 0xFF, so the check also fails if
    // a unit is narrowed to a byte before folding.
    std::basic_string<TypeParam> upper{TypeParam(0x00C9), TypeParam(0x0416)}, lower{TypeParam(0x00E9), TypeParam(0x0436)};
    EXPECT_TRUE(R::equalPathwen(upper, lower));
    // U+0130 lower-cases to i, so it matches plain i under the simple mapping.
    EXPECT_TRUE(R::equalPathwen(std::basic_string<TypeParam>(1, TypeParam(0x0130)), P<TypeParam>("i")));
}

TEST(PathwenWindows, LoneSurrogateUnitsAreLeftAlone) {
    using R = WindowsRules<char16_t>;
    // A high and a low surrogate, each without its partner. A and a still match beside them, while
    // b and c must differ: a decoder that put one replacement character for both would make them
    // equal.
    std::u16string a{u'A', char16_t(0xD801)}, b{u'a', char16_t(0xD801)}, c{u'a', char16_t(0xDC01)};
    EXPECT_TRUE(R::equalPathwen(a, b));
    EXPECT_FALSE(R::equalPathwen(b, c));
    EXPECT_EQ(R::normalise(a), a);
}

TEST(PathwenWindows, GetSearchPathSplitsBySemicolon) {
    namespace W = qz::System::Pathwen::Windows;
    const char* old = std::getenv("PATH");
    // The text is copied at once, because the setenv below may overwrite or free what getenv
    // returned.
    std::string saved = old ? old : "";
    ::setenv("PATH", "C:\\bin;;\"D:\\x y\"", 1);
    EXPECT_EQ(W::getSearchPath(), (std::vector<std::u32string>{U"C:\\bin", U"D:\\x y"}));
    ::unsetenv("PATH");
    EXPECT_THROW((void)W::getSearchPath(), qz::IOException);
    // old serves only as a flag here: a PATH that was unset before stays unset.
    if (old) ::setenv("PATH", saved.c_str(), 1);
}

} // namespace

} // namespace windows_test_cpp
