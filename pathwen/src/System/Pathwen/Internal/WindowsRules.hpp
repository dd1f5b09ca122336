#pragma once
// The Windows path rules, written once over the unit type of the path: characters (char32_t)
// for character-list paths, 16-bit units (char16_t) for native Windows paths. Both '\' and
// '/' separate; drives are letter drives, shares and long-path ("\\?\") prefixes.
#include "System/Pathwen/Internal/SharedRules.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::System::Pathwen::Internal {

template <class U>
struct WindowsRules : SharedRules<WindowsRules<U>, U> {
    // The operations on drives, extensions, file names and directories are SharedRules's.
    using Shared = SharedRules<WindowsRules<U>, U>;
    using Path = std::basic_string<U>;
    using View = std::basic_string_view<U>;
    using Pair = std::pair<Path, Path>;

    static constexpr U pathSeparator = U('\\');
    static constexpr U extSeparator = U('.');
    static constexpr U searchPathSeparator = U(';');

    static bool isPathSeparator(U c) noexcept { return c == U('\\') || c == U('/'); }
    static bool isSearchPathSeparator(U c) noexcept { return c == searchPathSeparator; }
    static bool isExtSeparator(U c) noexcept { return c == extSeparator; }
    static Path pathSeparators() { return Path{U('\\'), U('/')}; }

    // Unit case mappings: the simple mapping of the unit's code; a 16-bit surrogate unit stays.
    static U toLower(U c) noexcept;
    static U toUpper(U c) noexcept;

    // Drive readers.
    static std::optional<Pair> readDriveLetter(View p);
    static std::optional<Pair> readDriveShare(View p);
    static std::optional<Pair> readDriveUNC(View p);
    static Pair readDriveShareName(View n);

    static bool hasDrive(View p) noexcept { return driveLength(p) > 0; }
    static Path joinDrive(View a, View b);
    static Pair splitFileName_(View p);

    static std::vector<Path> splitSearchPath(View v);

    // File names, directories, combining and splitting.
    static Path combine(View a, View b);
    static Path joinPath(const std::vector<Path>& ps);
    static std::vector<Path> splitPath(View p);
    static std::vector<Path> splitDirectories(View p);
    static bool hasTrailingPathSeparator(View p) noexcept { return !p.empty() && isPathSeparator(p.back()); }
    static Path dropTrailingPathSeparator(View p);

    // Judging and repairing whole paths.
    static bool isRelative(View p) noexcept;
    static bool isAbsolute(View p) noexcept { return !isRelative(p); }
    static Path normalise(View p);
    static bool equalPathwen(View a, View b);
    static Path makeRelative(View root, View p);
    static bool isValid(View p);
    static Path makeValid(View p);

    // Where the extension of p begins: its dot, or p.size() when there is none.
    static std::size_t extensionStart(View p) noexcept;
    // Length of the drive splitDrive reads (0 when none).
    static std::size_t driveLength(View p) noexcept;
    // The rest of a path in normal form: components joined by joinPath, or, for a rest without
    // a colon (where no component carries a drive), by a single scan giving the same result.
    // The scan leaves q undefined and returns false when it meets a colon.
    static Path joinNormalParts(View r);
    static bool scanNormalParts(View r, Path& q);
    static Path withNormalDrive(View d, Path q);
    // Where the file part of splitFileName_ begins.
    static std::size_t fileStart(View p) noexcept;
    template <class F>
    static void forEachPart(View p, F&& f);
};

extern template struct WindowsRules<char32_t>;
extern template struct WindowsRules<char16_t>;
extern template struct SharedRules<WindowsRules<char32_t>, char32_t>;
extern template struct SharedRules<WindowsRules<char16_t>, char16_t>;

} // namespace qz::System::Pathwen::Internal
