#pragma once
// The POSIX path rules, written once over the unit type of the path: characters (char32_t)
// for character-list paths, bytes (char8_t) for native byte paths. Every operation is pure
// and total; separators and ".." components are kept as they stand except in normalise.
#include "System/Pathwen/Internal/Scan.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::System::Pathwen::Internal {

template <class U>
struct PosixRules {
    using Path = std::basic_string<U>;
    using View = std::basic_string_view<U>;
    using Pair = std::pair<Path, Path>;

    static constexpr U pathSeparator = U('/');
    static constexpr U extSeparator = U('.');
    static constexpr U searchPathSeparator = U(':');
    static constexpr U _nul = U(0);
    static constexpr U _underscore = U('_');

    static bool isPathSeparator(U c) noexcept { return c == pathSeparator; }
    static bool isSearchPathSeparator(U c) noexcept { return c == searchPathSeparator; }
    static bool isExtSeparator(U c) noexcept { return c == extSeparator; }
    static Path pathSeparators() { return Path(1, pathSeparator); }

    static std::vector<Path> splitSearchPath(View v);

    // Extensions.
    static Pair splitExtension(View p);
    static Path takeExtension(View p) { return Path(p.substr(extensionStart(p))); }
    static Path dropExtension(View p) { return Path(p.substr(0, extensionStart(p))); }
    static Path addExtension(View p, View e);
    static Path replaceExtension(View p, View e) { return addExtension(dropExtension(p), e); }
    static bool hasExtension(View p) noexcept;
    static bool isExtensionOf(View e, View p);
    static std::optional<Path> stripExtension(View e, View p);
    static Pair splitExtensions(View p);
    static Path takeExtensions(View p) { return splitExtensions(p).second; }
    static Path dropExtensions(View p) { return splitExtensions(p).first; }
    static Path replaceExtensions(View p, View e) { return addExtension(dropExtensions(p), e); }

    // Drives, file names, joining.
    static Pair splitDrive(View p);
    static Path joinDrive(View a, View b);
    static Path takeDrive(View p) { return splitDrive(p).first; }
    static Path dropDrive(View p) { return splitDrive(p).second; }
    static bool hasDrive(View p) noexcept { return !p.empty() && p.front() == pathSeparator; }
    static bool isDrive(View p) noexcept;
    static Pair splitFileName_(View p);
    static Pair splitFileName(View p);
    static Path takeFileName(View p) { return Path(p.substr(lastSep(p))); }
    static Path replaceFileName(View p, View y) { return combine(p.substr(0, lastSep(p)), y); }
    static Path dropFileName(View p) { return splitFileName(p).first; }
    static Path takeBaseName(View p) { return dropExtension(p.substr(lastSep(p))); }
    static Path replaceBaseName(View p, View n);
    static Path takeDirectory(View p);
    static Path replaceDirectory(View p, View d) { return joinDrive(d, p.substr(lastSep(p))); }
    static Path combine(View a, View b);
    static std::vector<Path> splitPath(View p);
    static std::vector<Path> splitDirectories(View p);
    static Path joinPath(const std::vector<Path>& ps);
    static bool hasTrailingPathSeparator(View p) noexcept { return !p.empty() && p.back() == pathSeparator; }
    static Path addTrailingPathSeparator(View p);
    static Path dropTrailingPathSeparator(View p);

    // Judging and rewriting whole paths.
    static bool isRelativeDrive(View d) noexcept;
    static bool isRelative(View p) noexcept;
    static bool isAbsolute(View p) noexcept { return !isRelative(p); }
    static Path normalise(View p);
    static bool equalPathwen(View a, View b);
    static Path makeRelative(View root, View p);
    static bool isValid(View p) noexcept { return !p.empty() && p.find(_nul) == View::npos; }
    static Path makeValid(View p);

    using Seps = UnitScan<U, U('/')>;
    // Index just behind the last separator (0 when there is none).
    static std::size_t lastSep(View p) noexcept { return Seps::last(p.data(), p.size()); }
    // Where the extension of p begins: its dot, or p.size() when there is none.
    static std::size_t extensionStart(View p) noexcept;
    static std::size_t driveLength(View p) noexcept {
        std::size_t i = 0;
        while (i < p.size() && p[i] == pathSeparator) ++i;
        return i;
    }

    // An upper bound of the elements splitPath and splitDirectories yield, so that a result is
    // allocated once.
    static std::size_t elementBound(View p) noexcept {
        return 1 + Seps::count(p.data(), p.size());
    }
    // Calls f with each element of splitPath (withSeparators) or of splitDirectories as a view
    // of p, so that callers build each result element once, in their own string type.
    template <bool withSeparators, class F>
    static void forEachPart(View p, F&& f) {
        UnitBits<Seps, U> seps(p.data(), p.size());
        std::size_t i = seps.skip(0);
        if (i > 0) f(View(p.data(), i));
        while (i < p.size()) {
            const std::size_t j = seps.next(i);
            const std::size_t k = seps.skip(j);
            f(View(p.data() + i, (withSeparators ? k : j) - i));
            i = k;
        }
    }
};

extern template struct PosixRules<char32_t>;
extern template struct PosixRules<char8_t>;

} // namespace qz::System::Pathwen::Internal
