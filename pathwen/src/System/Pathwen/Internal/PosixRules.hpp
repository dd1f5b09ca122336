#pragma once
// The POSIX path rules, written once over the unit type of the path: characters (char32_t)
// for character-list paths, bytes (char8_t) for native byte paths. Every operation is pure
// and total; separators and ".." components are kept as they stand except in normalise.
#include "System/Pathwen/Internal/Scan.hpp"
#include "System/Pathwen/Internal/SharedRules.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::System::Pathwen::Internal {

template <class U>
struct PosixRules : SharedRules<PosixRules<U>, U> {
    // The operations on drives, extensions, file names and directories are SharedRules's.
    using Shared = SharedRules<PosixRules<U>, U>;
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

    // Drives, file names, joining.
    static Path joinDrive(View a, View b);
    static bool hasDrive(View p) noexcept { return !p.empty() && p.front() == pathSeparator; }
    static Pair splitFileName_(View p);
    static Path combine(View a, View b);
    static std::vector<Path> splitPath(View p);
    static std::vector<Path> splitDirectories(View p);
    static Path joinPath(const std::vector<Path>& ps);
    static bool hasTrailingPathSeparator(View p) noexcept { return !p.empty() && p.back() == pathSeparator; }
    static Path dropTrailingPathSeparator(View p);

    // Judging and rewriting whole paths.
    static bool isRelativeDrive(View d) noexcept;
    static bool isRelative(View p) noexcept;
    static bool isAbsolute(View p) noexcept { return !isRelative(p); }
    static Path normalise(View p);
    static bool equalPathwen(View a, View b);
    static Path makeRelative(View root, View p);
    // What makeRelative gives, before it is built: "." for equal paths, p itself, or a tail
    // of p (a view of p's units).
    struct Relative {
        enum Kind { Dot, Whole, Tail } kind;
        View tail;
    };
    static Relative relativeTo(View root, View p);
    // Writes normalise x to out (room for x.size() + 1 units) when write holds, and returns its
    // length either way, so that a caller can size the result exactly before writing it.
    template <bool write>
    static std::size_t normaliseTo(View x, U* out) noexcept;
    static bool isValid(View p) noexcept { return !p.empty() && p.find(_nul) == View::npos; }
    static Path makeValid(View p);

    using Seps = UnitScan<U, U('/')>;
    // Index just behind the last separator (0 when there is none).
    static std::size_t lastSep(View p) noexcept { return Seps::last(p.data(), p.size()); }
    static std::size_t fileStart(View p) noexcept { return lastSep(p); }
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
extern template struct SharedRules<PosixRules<char32_t>, char32_t>;
extern template struct SharedRules<PosixRules<char8_t>, char8_t>;

} // namespace qz::System::Pathwen::Internal
