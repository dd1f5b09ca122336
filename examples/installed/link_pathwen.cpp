// link_pathwen: calls the operations of every rules type pathwen compiles once for its users
// (POSIX paths of characters and of bytes, Windows paths of characters and of UTF-16 units, and
// the operations they share), so that a program built by another compiler than the libraries'
// finds each of them under its name.
#include "System/Pathwen/Internal/PosixRules.hpp"
#include "System/Pathwen/Internal/WindowsRules.hpp"
#include "System/Pathwen/Posix.hpp"
#include "System/Pathwen/Windows.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Counts failures over all four rules types together; main derives the exit status from it.
int failures = 0;

// The rules argument says which instantiation failed, since the same check text comes up once for
// each type that runs it.
void check(bool ok, const char* rules, const char* what) {
    if (!ok) {
        std::printf("link_pathwen: %s: %s\n", rules, what);
        ++failures;
    }
}

namespace I = qz::System::Pathwen::Internal;

// An ASCII path in the rules' unit type.
template <class R>
typename R::Path p(const char* s) {
    // Copies one char to one unit, which is right only for ASCII, where every encoding used here
    // has a single unit per character. The loop ends at the first NUL, so a path containing one
    // has to be put together by hand, as posix does.
    typename R::Path r;
    for (; *s; ++s) r.push_back(static_cast<typename R::Path::value_type>(*s));
    return r;
}
// Keeps the order of the list, which matters because the results are compared element by element.
template <class R>
std::vector<typename R::Path> ps(std::initializer_list<const char*> xs) {
    std::vector<typename R::Path> r;
    for (const char* x : xs) r.push_back(p<R>(x));
    return r;
}
template <class R>
typename R::Pair pair(const char* a, const char* b) {
    return {p<R>(a), p<R>(b)};
}

// What both families agree on, in the family's separator sep.
template <class R>
void shared(const char* name) {
    // Binds the family's name, so the checks below give only a result and a description.
    auto c = [name](bool ok, const char* what) { check(ok, name, what); };
    // The dot goes with the extension, so joining the two halves gives the input back.
    c(R::splitExtension(p<R>("file.txt")) == pair<R>("file", ".txt"), "splitExtension");
    c(R::takeExtension(p<R>("path.ext")) == p<R>(".ext"), "takeExtension");
    c(R::dropExtension(p<R>("path.ext")) == p<R>("path"), "dropExtension");
    // A missing dot is supplied, but a present one is never merged: "file." with ".bib" keeps both
    // dots in the next check.
    c(R::addExtension(p<R>("file"), p<R>("bib")) == p<R>("file.bib"), "addExtension");
    c(R::addExtension(p<R>("file."), p<R>(".bib")) == p<R>("file..bib"),
      "addExtension of a dotted file");
    c(R::replaceExtension(p<R>("file.txt"), p<R>(".bob")) == p<R>("file.bob"), "replaceExtension");
    c(R::hasExtension(p<R>("x.c")) && !R::hasExtension(p<R>("x")), "hasExtension");
    // The match is made against the end of the name, so tar, in the middle of a.tar.gz, does not
    // count.
    c(R::isExtensionOf(p<R>("gz"), p<R>("a.tar.gz")) &&
          !R::isExtensionOf(p<R>("tar"), p<R>("a.tar.gz")),
      "isExtensionOf");
    // The dot before hs.o is removed too, leaving foo.x. A mismatch yields an empty optional, not
    // the unchanged path.
    c(R::stripExtension(p<R>("hs.o"), p<R>("foo.x.hs.o")) == std::optional(p<R>("foo.x")) &&
          !R::stripExtension(p<R>("hi.o"), p<R>("foo.x.hs.o")),
      "stripExtension");
    // Splits at the first dot, where splitExtension takes the last: here the second half is
    // .tar.gz, not .gz.
    c(R::splitExtensions(p<R>("file.tar.gz")) == pair<R>("file", ".tar.gz"), "splitExtensions");
    c(R::takeExtensions(p<R>("file.tar.gz")) == p<R>(".tar.gz"), "takeExtensions");
    c(R::dropExtensions(p<R>("file.tar.gz")) == p<R>("file"), "dropExtensions");
    c(R::replaceExtensions(p<R>("file.fred.bob"), p<R>("txt")) == p<R>("file.txt"),
      "replaceExtensions");
    c(R::takeBaseName(p<R>("file.txt")) == p<R>("file"), "takeBaseName");
    c(R::takeFileName(p<R>("file.txt")) == p<R>("file.txt"), "takeFileName");
    // The empty path is invalid in both families, and makeValid below turns it into a single
    // underscore.
    c(R::isValid(p<R>("file")) && !R::isValid(p<R>("")), "isValid");
    c(R::makeValid(p<R>("")) == p<R>("_"), "makeValid of the empty path");
    // The forward slash separates in both families; the Windows rules accept the backslash as
    // well.
    c(R::isPathSeparator(typename R::Path::value_type('/')) &&
          R::isExtSeparator(typename R::Path::value_type('.')),
      "separators");
}

// Runs the shared checks first, then those whose results depend on the slash, the colon or the
// case rules of POSIX.
template <class R>
void posix(const char* name) {
    shared<R>(name);
    auto c = [name](bool ok, const char* what) { check(ok, name, what); };
    c(R::pathSeparators() == p<R>("/"), "pathSeparators");
    c(R::splitSearchPath(p<R>("File1:File2:File3")) == ps<R>({"File1", "File2", "File3"}),
      "splitSearchPath");
    // An empty entry stands for the current directory and comes back as a dot; the Windows rules
    // drop it instead.
    c(R::splitSearchPath(p<R>("File1::File2")) == ps<R>({"File1", ".", "File2"}),
      "splitSearchPath of an empty entry");
    // The root slash plays the part of the drive, so an absolute path has one and a relative path
    // has an empty one.
    c(R::splitDrive(p<R>("/test")) == pair<R>("/", "test"), "splitDrive");
    c(R::splitDrive(p<R>("file")) == pair<R>("", "file"), "splitDrive without a drive");
    c(R::joinDrive(p<R>("/"), p<R>("test")) == p<R>("/test"), "joinDrive");
    c(R::takeDrive(p<R>("/test")) == p<R>("/") && R::dropDrive(p<R>("/test")) == p<R>("test"),
      "takeDrive, dropDrive");
    c(R::hasDrive(p<R>("/foo")) && !R::hasDrive(p<R>("foo")) && R::isDrive(p<R>("/")),
      "hasDrive, isDrive");
    // The directory half keeps its slash, so the halves concatenate to the input; a path ending in
    // a slash has an empty file name.
    c(R::splitFileName(p<R>("dir/file.ext")) == pair<R>("dir/", "file.ext"), "splitFileName");
    c(R::splitFileName(p<R>("file/")) == pair<R>("file/", ""), "splitFileName of a directory");
    c(R::replaceFileName(p<R>("/directory/other.txt"), p<R>("file.ext")) ==
          p<R>("/directory/file.ext"),
      "replaceFileName");
    c(R::dropFileName(p<R>("/directory/file.ext")) == p<R>("/directory/"), "dropFileName");
    c(R::replaceBaseName(p<R>("/directory/other.ext"), p<R>("file")) == p<R>("/directory/file.ext"),
      "replaceBaseName");
    // Drops the slash that dropFileName keeps. With a trailing slash, as in the next check, the
    // file name is empty and only that slash goes.
    c(R::takeDirectory(p<R>("/directory/other.ext")) == p<R>("/directory"), "takeDirectory");
    c(R::takeDirectory(p<R>("foo/bar/baz/")) == p<R>("foo/bar/baz"),
      "takeDirectory of a directory");
    c(R::replaceDirectory(p<R>("root/file.ext"), p<R>("/directory/")) ==
          p<R>("/directory/file.ext"),
      "replaceDirectory");
    c(R::combine(p<R>("/directory"), p<R>("file.ext")) == p<R>("/directory/file.ext"), "combine");
    // No second slash is added after the root, and an absolute second path replaces the first
    // altogether.
    c(R::combine(p<R>("/"), p<R>("test")) == p<R>("/test") &&
          R::combine(p<R>("home"), p<R>("/bob")) == p<R>("/bob"),
      "combine with an absolute path");
    // The pieces keep their slashes and so join back to the input; splitDirectories strips them,
    // except from the root.
    c(R::splitPath(p<R>("/directory/file.ext")) == ps<R>({"/", "directory/", "file.ext"}),
      "splitPath");
    c(R::splitDirectories(p<R>("/directory/file.ext")) == ps<R>({"/", "directory", "file.ext"}),
      "splitDirectories");
    c(R::joinPath(ps<R>({"/", "directory/", "file.ext"})) == p<R>("/directory/file.ext"),
      "joinPath");
    c(R::hasTrailingPathSeparator(p<R>("test/")) && !R::hasTrailingPathSeparator(p<R>("test")),
      "hasTrailingPathSeparator");
    c(R::addTrailingPathSeparator(p<R>("test/rest")) == p<R>("test/rest/"),
      "addTrailingPathSeparator");
    // The root is left alone, since without its slash it would become the empty path.
    c(R::dropTrailingPathSeparator(p<R>("file/test/")) == p<R>("file/test") &&
          R::dropTrailingPathSeparator(p<R>("/")) == p<R>("/"),
      "dropTrailingPathSeparator");
    c(R::isRelative(p<R>("test/path")) && !R::isRelative(p<R>("/test")) &&
          R::isAbsolute(p<R>("/test")),
      "isRelative");
    c(!R::isRelativeDrive(p<R>("/")), "isRelativeDrive");
    // A backslash is an ordinary character here and survives, while the run of four slashes
    // shrinks to one.
    c(R::normalise(p<R>("/file/\\test////")) == p<R>("/file/\\test/"), "normalise");
    // A leading ./ is removed but .. is kept: if a is a symbolic link, /a/../c need not be /c.
    c(R::normalise(p<R>("./bob")) == p<R>("bob") &&
          R::normalise(p<R>("/a/../c")) == p<R>("/a/../c"),
      "normalise of dots");
    c(R::equalPathwen(p<R>("foo"), p<R>("foo/")) && R::equalPathwen(p<R>("foo"), p<R>("./foo")) &&
          !R::equalPathwen(p<R>("foo"), p<R>("FOO")),
      "equalPathwen");
    // The trailing slash of the root does not matter. When the root is no prefix, as with the
    // other case below, the path comes back unchanged.
    c(R::makeRelative(p<R>("/home/"), p<R>("/home/bob/foo/bar")) == p<R>("bob/foo/bar"),
      "makeRelative");
    c(R::makeRelative(p<R>("/Home"), p<R>("/home/bob")) == p<R>("/home/bob"),
      "makeRelative, other case");
    // Built in three steps because p would stop at the NUL. makeValid then puts an underscore in
    // its place, giving file_name.
    typename R::Path withNul = p<R>("file");
    withNul.push_back(0);
    withNul += p<R>("name");
    c(!R::isValid(withNul) && R::makeValid(withNul) == p<R>("file_name"), "a path with a NUL");
}

// Repeats the shared checks, then covers drives, shares, both separators, case folding and
// reserved names.
template <class R>
void windows(const char* name) {
    shared<R>(name);
    auto c = [name](bool ok, const char* what) { check(ok, name, what); };
    c(R::pathSeparators() == p<R>("\\/"), "pathSeparators");
    c(R::splitSearchPath(p<R>("File1;File2;File3")) == ps<R>({"File1", "File2", "File3"}),
      "splitSearchPath");
    c(R::splitSearchPath(p<R>("File1;;File2")) == ps<R>({"File1", "File2"}),
      "splitSearchPath of an empty entry");
    // The quotes around an entry are removed, so it compares equal to an unquoted one.
    c(R::splitSearchPath(p<R>("File1;\"File2\";File3")) == ps<R>({"File1", "File2", "File3"}),
      "splitSearchPath, quoted");
    c(R::splitDrive(p<R>("c:\\file")) == pair<R>("c:\\", "file"), "splitDrive of a letter");
    // The server name and the separator after it form the drive, as they do after the longer UNC
    // prefix in the next check.
    c(R::splitDrive(p<R>("\\\\shared\\test")) == pair<R>("\\\\shared\\", "test"),
      "splitDrive of a share");
    c(R::splitDrive(p<R>("\\\\?\\UNC\\shared\\file")) == pair<R>("\\\\?\\UNC\\shared\\", "file"),
      "splitDrive of UNC");
    c(R::splitDrive(p<R>("file")) == pair<R>("", "file"), "splitDrive without a drive");
    // Exactly one letter may stand before the colon, so cc: yields an empty optional.
    c(R::readDriveLetter(p<R>("c:\\x")).has_value() && !R::readDriveLetter(p<R>("cc:")).has_value(),
      "readDriveLetter");
    c(R::readDriveShare(p<R>("\\\\share\\x")).has_value(), "readDriveShare");
    c(R::readDriveUNC(p<R>("\\\\?\\UNC\\share\\x")).has_value(), "readDriveUNC");
    c(R::readDriveShareName(p<R>("share\\x")) == pair<R>("share\\", "x"), "readDriveShareName");
    // Nothing is inserted after a bare C:, because C:foo is relative to that drive's current
    // directory and C:\foo is not. A share name has no such form and gets its backslash.
    c(R::joinDrive(p<R>("C:"), p<R>("foo")) == p<R>("C:foo") &&
          R::joinDrive(p<R>("C:\\"), p<R>("bar")) == p<R>("C:\\bar") &&
          R::joinDrive(p<R>("\\\\share"), p<R>("foo")) == p<R>("\\\\share\\foo"),
      "joinDrive");
    c(R::takeDrive(p<R>("c:\\file")) == p<R>("c:\\") &&
          R::dropDrive(p<R>("c:\\file")) == p<R>("file"),
      "takeDrive, dropDrive");
    c(R::hasDrive(p<R>("C:\\foo")) && !R::hasDrive(p<R>("foo")) && R::isDrive(p<R>("C:\\")),
      "hasDrive, isDrive");
    c(R::splitFileName(p<R>("c:\\dir\\file.ext")) == pair<R>("c:\\dir\\", "file.ext"),
      "splitFileName");
    // The whole input is the drive, which leaves an empty file name.
    c(R::splitFileName(p<R>("c:")) == pair<R>("c:", ""), "splitFileName of a drive");
    c(R::combine(p<R>("home"), p<R>("bob")) == p<R>("home\\bob"), "combine");
    c(R::combine(p<R>("C:\\foo"), p<R>("bar")) == p<R>("C:\\foo\\bar"), "combine after a drive");
    // A second path with its own drive replaces the first, as an absolute path does under POSIX.
    c(R::combine(p<R>("C:\\home"), p<R>("D:\\bob")) == p<R>("D:\\bob"),
      "combine with another drive");
    c(R::splitPath(p<R>("c:\\test\\path")) == ps<R>({"c:\\", "test\\", "path"}), "splitPath");
    c(R::splitDirectories(p<R>("C:\\test\\file")) == ps<R>({"C:\\", "test", "file"}),
      "splitDirectories");
    c(R::joinPath(ps<R>({"test", "file", "path"})) == p<R>("test\\file\\path"), "joinPath");
    c(R::takeDirectory(p<R>("foo\\bar\\baz")) == p<R>("foo\\bar"), "takeDirectory");
    c(R::replaceBaseName(p<R>("c:\\dir\\other.ext"), p<R>("file")) == p<R>("c:\\dir\\file.ext"),
      "replaceBaseName");
    c(R::addTrailingPathSeparator(p<R>("test\\rest")) == p<R>("test\\rest\\"),
      "addTrailingPathSeparator");
    c(R::dropTrailingPathSeparator(p<R>("file\\test\\")) == p<R>("file\\test"),
      "dropTrailingPathSeparator");
    // A path is absolute only with both drive and root: c:test names a drive but still depends on
    // its current directory.
    c(!R::isRelative(p<R>("c:\\test")) && R::isRelative(p<R>("c:test")) &&
          R::isRelative(p<R>("test")),
      "isRelative");
    // Three changes at once: the drive letter is raised, the slash becomes a backslash, and the
    // trailing separator stays.
    c(R::normalise(p<R>("c:\\file/bob\\")) == p<R>("C:\\file\\bob\\"), "normalise");
    c(R::normalise(p<R>("c:\\")) == p<R>("C:\\") &&
          R::normalise(p<R>("\\\\server\\test")) == p<R>("\\\\server\\test"),
      "normalise of drives");
    // Case is ignored, where the POSIX rules tell foo from FOO.
    c(R::equalPathwen(p<R>("foo"), p<R>("FOO")) && R::equalPathwen(p<R>("foo"), p<R>("foo\\")),
      "equalPathwen");
    // The root is matched without regard to case, so C:\Home is a prefix of c:\home\bob and bob
    // remains.
    c(R::makeRelative(p<R>("C:\\Home"), p<R>("c:\\home\\bob")) == p<R>("bob"), "makeRelative");
    c(R::makeRelative(p<R>("C:\\Home"), p<R>("D:\\Home\\Bob")) == p<R>("D:\\Home\\Bob"),
      "makeRelative to another drive");
    c(!R::isValid(p<R>("test*")) && R::makeValid(p<R>("test*")) == p<R>("test_"),
      "a reserved character");
    // nul is a reserved device name even inside a directory; the underscore is appended to that
    // component alone.
    c(!R::isValid(p<R>("c:\\test\\nul")) &&
          R::makeValid(p<R>("c:\\test\\nul")) == p<R>("c:\\test\\nul_"),
      "a device name");
    using Unit = typename R::Path::value_type;
    // Calls the helpers on the family's own unit type, so both the 32-bit and the 16-bit versions
    // are used.
    c(R::toLower(Unit('A')) == Unit('a') && R::toUpper(Unit('z')) == Unit('Z'), "toLower, toUpper");
}

} // namespace

// Each rules type is a separate instantiation, so all four need their own call; dropping one would
// leave its operations unlinked by this program.
int main() {
    posix<I::PosixRules<char32_t>>("POSIX, characters");
    posix<I::PosixRules<char8_t>>("POSIX, bytes");
    windows<I::WindowsRules<char32_t>>("Windows, characters");
    windows<I::WindowsRules<char16_t>>("Windows, UTF-16 units");
    // The module's names are the character rules' operations.
    namespace P = qz::System::Pathwen::Posix;
    namespace W = qz::System::Pathwen::Windows;
    // Goes through the public names rather than the rules types, with 32-bit literals to match the
    // character versions.
    check(P::combine(U"/usr", U"lib") == U"/usr/lib" && W::combine(U"C:\\x", U"y") == U"C:\\x\\y",
          "modules", "combine");
    if (failures == 0) std::printf("link_pathwen: ok\n");
    return failures == 0 ? 0 : 1;
}
