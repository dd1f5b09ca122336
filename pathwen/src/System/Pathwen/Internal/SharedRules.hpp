/*
 * Cuts a path at the positions R reports and copies the parts out, or hands them back to R to be
 * joined. R derives from this base and passes itself as the argument, so calls through R are bound
 * at compile time and need no virtual functions. Positions run from 0 to p.size(), the latter
 * meaning that the part looked for is absent, which substr accepts. Nothing is stored between
 * calls.
 */
#pragma once
// What the POSIX and Windows rules share, over the unit type of the path: the operations on
// drives, extensions, file names and directories, written once over where a rules type R says a
// path's drive ends (driveLength, joinDrive), its file name begins (fileStart) and its
// extension begins (extensionStart).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qz::System::Pathwen::Internal {

// e with a leading dot, added when missing.
template <class U>
std::basic_string<U> dotted(std::basic_string_view<U> e) {
    std::basic_string<U> r;
    // The empty test must come first, as front() needs a unit; an empty e gives ".".
    if (e.empty() || e.front() != U('.')) r.push_back(U('.'));
    r.append(e);
    return r;
}

// p without the extension e (dotted), when p ends with it; p itself for an empty e.
template <class U>
std::optional<std::basic_string<U>> stripDotted(std::basic_string_view<U> e, std::basic_string_view<U> p) {
    if (e.empty()) return std::basic_string<U>(p);
    std::basic_string<U> d = dotted(e);
    // The dot is part of the comparison: "gz" comes off "x.tar.gz" but not off "foogz".
    if (!p.ends_with(std::basic_string_view<U>(d))) return std::nullopt;
    return std::basic_string<U>(p.substr(0, p.size() - d.size()));
}

// The base of the rules type R (PosixRules<U>, WindowsRules<U>).
template <class R, class U>
struct SharedRules {
    using Path = std::basic_string<U>;
    using View = std::basic_string_view<U>;
    using Pair = std::pair<Path, Path>;

    // Drives.
    static Pair splitDrive(View p) {
        const std::size_t d = R::driveLength(p);
        return {Path(p.substr(0, d)), Path(p.substr(d))};
    }
    static Path takeDrive(View p) { return Path(p.substr(0, R::driveLength(p))); }
    static Path dropDrive(View p) { return Path(p.substr(R::driveLength(p))); }
    // Without the first test an empty path, whose drive length is also 0, would count as a drive.
    static bool isDrive(View p) noexcept { return !p.empty() && R::driveLength(p) == p.size(); }

    // Extensions.
    static Pair splitExtension(View p) {
        // The dot goes with the second half, so "a.tar.gz" gives "a.tar" and ".gz", and the halves
        // concatenate to p.
        const std::size_t dot = R::extensionStart(p);
        return {Path(p.substr(0, dot)), Path(p.substr(dot))};
    }
    static Path takeExtension(View p) { return Path(p.substr(R::extensionStart(p))); }
    static Path dropExtension(View p) { return Path(p.substr(0, R::extensionStart(p))); }
    static Path addExtension(View p, View e);
    static Path replaceExtension(View p, View e) { return addExtension(dropExtension(p), e); }
    static bool hasExtension(View p) noexcept {
        return p.substr(R::fileStart(p)).find(U('.')) != View::npos;
    }
    static bool isExtensionOf(View e, View p) {
        // Tested against all the extensions, so both "gz" and "tar.gz" match "x.tar.gz", while
        // "ar.gz" does not.
        Path x = takeExtensions(p);
        return View(x).ends_with(View(dotted(e)));
    }
    static std::optional<Path> stripExtension(View e, View p) { return stripDotted(e, p); }
    static Pair splitExtensions(View p);
    static Path takeExtensions(View p) { return splitExtensions(p).second; }
    static Path dropExtensions(View p) { return splitExtensions(p).first; }
    static Path replaceExtensions(View p, View e) { return addExtension(dropExtensions(p), e); }

    // File names and directories.
    static Pair splitFileName(View p);
    static Path takeFileName(View p) { return Path(p.substr(R::fileStart(p))); }
    static Path dropFileName(View p) { return splitFileName(p).first; }
    static Path takeBaseName(View p) { return dropExtension(p.substr(R::fileStart(p))); }
    static Path replaceFileName(View p, View n) {
        // Joined with combine, so an n that begins with a separator replaces the directory as
        // well.
        return R::combine(p.substr(0, R::fileStart(p)), n);
    }
    static Path replaceBaseName(View p, View n);
    static Path takeDirectory(View p);
    static Path replaceDirectory(View p, View d) {
        return R::joinDrive(d, p.substr(R::fileStart(p)));
    }
    static Path addTrailingPathSeparator(View p);
};

template <class R, class U>
auto SharedRules<R, U>::addExtension(View p, View e) -> Path {
    if (e.empty()) return Path(p);
    const std::size_t d = R::driveLength(p);
    // The extension goes on the part behind the drive, and joinDrive puts the two together.
    // Appending to p directly would lengthen a bare Windows share name: \\srv with "x" gives
    // \\srv\.x instead.
    Path rest(p.substr(d));
    rest += dotted(e);
    return R::joinDrive(p.substr(0, d), rest);
}

template <class R, class U>
auto SharedRules<R, U>::splitExtensions(View p) -> Pair {
    // Starting at the file name skips dots in directories: "a.b/c.tar.gz" splits at 5 into "a.b/c"
    // and ".tar.gz".
    const std::size_t dot = p.find(U('.'), R::fileStart(p));
    if (dot == View::npos) return {Path(p), Path()};
    return {Path(p.substr(0, dot)), Path(p.substr(dot))};
}

template <class R, class U>
auto SharedRules<R, U>::splitFileName(View p) -> Pair {
    const std::size_t k = R::fileStart(p);
    // Without a directory "./" stands in, so "x" gives "./" and "x", and the halves no longer
    // concatenate to p.
    Path d = k == 0 ? Path{U('.'), U('/')} : Path(p.substr(0, k));
    return {std::move(d), Path(p.substr(k))};
}

template <class R, class U>
auto SharedRules<R, U>::replaceBaseName(View p, View n) -> Path {
    const std::size_t k = R::fileStart(p);
    // Only the last extension is carried over: "d/x.tar.gz" with "y" gives "d/y.gz".
    return R::joinDrive(p.substr(0, k), addExtension(n, takeExtension(p.substr(k))));
}

template <class R, class U>
auto SharedRules<R, U>::takeDirectory(View p) -> Path {
    const std::size_t k = R::fileStart(p);
    if (k == 0) return Path(1, U('.'));
    // A directory that is only a drive keeps its separator: "/b" gives "/", while "a//b" gives
    // "a".
    return R::dropTrailingPathSeparator(p.substr(0, k));
}

template <class R, class U>
auto SharedRules<R, U>::addTrailingPathSeparator(View p) -> Path {
    Path r(p);
    // A separator already at the end is not doubled, whichever kind R accepts.
    if (!R::hasTrailingPathSeparator(p)) r.push_back(R::pathSeparator);
    return r;
}

} // namespace qz::System::Pathwen::Internal
