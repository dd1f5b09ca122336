#include "System/Pathwen/Internal/WindowsRules.hpp"

#include "Data/Char.hpp"
#include "System/Pathwen/Internal/Scan.hpp"

#include <algorithm>
#include <array>

namespace qz::System::Pathwen::Internal {

namespace {

// Without a branch, so that scans over many units (counting, searching) stay straight-line.
template <class U>
bool isSep(U c) noexcept {
    return (c == U('\\')) | (c == U('/'));
}
template <class U>
using Seps = UnitScan<U, U('\\'), U('/')>;
// The number of separators in p.
template <class U>
std::size_t sepCount(std::basic_string_view<U> p) noexcept {
    return Seps<U>::count(p.data(), p.size());
}
template <class U>
bool isAsciiLetter(U c) noexcept {
    return (c >= U('a') && c <= U('z')) || (c >= U('A') && c <= U('Z'));
}
template <class U>
std::size_t sepRun(std::basic_string_view<U> p, std::size_t i) noexcept {
    while (i < p.size() && isSep(p[i])) ++i;
    return i;
}

// Simple case mappings per unit: a 16-bit unit maps as the character of its code, except
// that surrogates stay as they are; every simple mapping of the basic plane stays in it.
template <class U>
U upper(U c) noexcept {
    if constexpr (sizeof(U) == 2)
        if (c >= 0xD800 && c <= 0xDFFF) return c;
    return static_cast<U>(Data::Char::toUpper(static_cast<Char>(c)));
}
template <class U>
U lower(U c) noexcept {
    if constexpr (sizeof(U) == 2)
        if (c >= 0xD800 && c <= 0xDFFF) return c;
    return static_cast<U>(Data::Char::toLower(static_cast<Char>(c)));
}

template <class U>
std::size_t letterLength(std::basic_string_view<U> p) noexcept {
    if (p.size() >= 2 && isAsciiLetter(p[0]) && p[1] == U(':')) return sepRun(p, 2);
    return 0;
}
template <class U>
std::size_t shareNameLength(std::basic_string_view<U> n) noexcept {
    std::size_t i = 0;
    while (i < n.size() && !isSep(n[i])) ++i;
    return sepRun(n, i);
}
template <class U>
std::size_t shareLength(std::basic_string_view<U> p) noexcept {
    if (p.size() >= 2 && isSep(p[0]) && isSep(p[1])) return 2 + shareNameLength(p.substr(2));
    return 0;
}
template <class U>
std::size_t uncLength(std::basic_string_view<U> p) noexcept {
    if (p.size() < 4 || !isSep(p[0]) || !isSep(p[1]) || p[2] != U('?') || !isSep(p[3])) return 0;
    auto r = p.substr(4);
    if (r.size() >= 4 && upper(r[0]) == U('U') && upper(r[1]) == U('N') && upper(r[2]) == U('C') && isSep(r[3]))
        return 8 + shareNameLength(r.substr(4));
    std::size_t l = letterLength(r);
    return l ? 4 + l : 0;
}

template <class U>
std::optional<std::pair<std::basic_string<U>, std::basic_string<U>>> splitAt(std::basic_string_view<U> p,
                                                                            std::size_t n) {
    if (n == 0) return std::nullopt;
    return std::pair{std::basic_string<U>(p.substr(0, n)), std::basic_string<U>(p.substr(n))};
}

// A letter drive without its separator (such as C:) is relative to that drive's current directory.
template <class U>
bool relativeDrive(std::basic_string_view<U> d) noexcept {
    std::size_t n = letterLength(d);
    return n > 0 && !isSep(d[n - 1]);
}

constexpr std::array<std::string_view, 23> badElements{
    "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3",   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

template <class U>
bool isBadCharacter(U c) noexcept {
    return c < U(32) || c == U('"') || c == U('*') || c == U(':') || c == U('<') || c == U('>') || c == U('?') ||
           c == U('|');
}

// The base name with trailing spaces removed, upper-cased, is a reserved device name.
template <class U>
bool isBadBase(std::basic_string_view<U> base) noexcept {
    std::size_t n = base.size();
    while (n > 0 && base[n - 1] == U(' ')) --n;
    for (std::string_view bad : badElements) {
        if (bad.size() != n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = upper(base[i]) == static_cast<U>(bad[i]);
        if (same) return true;
    }
    return false;
}

} // namespace

template <class U>
auto WindowsRules<U>::readDriveLetter(View p) -> std::optional<Pair> {
    return splitAt(p, letterLength(p));
}
template <class U>
auto WindowsRules<U>::readDriveShare(View p) -> std::optional<Pair> {
    return splitAt(p, shareLength(p));
}
template <class U>
auto WindowsRules<U>::readDriveUNC(View p) -> std::optional<Pair> {
    return splitAt(p, uncLength(p));
}
template <class U>
auto WindowsRules<U>::readDriveShareName(View n) -> Pair {
    std::size_t k = shareNameLength(n);
    return {Path(n.substr(0, k)), Path(n.substr(k))};
}

template <class U>
std::size_t WindowsRules<U>::driveLength(View p) noexcept {
    // Every drive begins with a letter and a colon or with two separators.
    if (p.size() < 2 || !(int(p[1] == U(':')) | (int(isSep(p[0])) & int(isSep(p[1]))))) return 0;
    if (std::size_t n = letterLength(p)) return n;
    if (std::size_t n = uncLength(p)) return n;
    return shareLength(p);
}

template <class U>
auto WindowsRules<U>::joinDrive(View a, View b) -> Path {
    if (a.empty()) return Path(b);
    if (b.empty()) return Path(a);
    Path r;
    r.reserve(a.size() + b.size() + 1);
    r.append(a);
    bool bareLetter = a.size() == 2 && isAsciiLetter(a[0]) && a[1] == U(':');
    if (!isSep(a.back()) && !bareLetter) r.push_back(pathSeparator);
    r.append(b);
    return r;
}

template <class U>
std::size_t WindowsRules<U>::fileStart(View p) noexcept {
    std::size_t i = Seps<U>::last(p.data(), p.size());
    View a = p.substr(0, i), b = p.substr(i);
    if (a.empty()) return letterLength(p);
    if (a.size() == 1 || !isSep(a[0])) return i;
    if (a.size() == 2) return p.size(); // the text after two separators names a share
    if (uncLength(a) == a.size()) {
        std::size_t t = a.size();
        while (t > 0 && isSep(a[t - 1])) --t;
        return t > 0 && a[t - 1] == U(':') ? i : p.size();
    }
    if (a.size() == 4 && a[2] == U('?') && isSep(a[1]) && isSep(a[3])) return i + letterLength(b);
    return i;
}

template <class U>
auto WindowsRules<U>::splitFileName_(View p) -> Pair {
    std::size_t k = fileStart(p);
    return {Path(p.substr(0, k)), Path(p.substr(k))};
}

template <class U>
auto WindowsRules<U>::splitSearchPath(View v) -> std::vector<Path> {
    std::vector<Path> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t i = v.find(searchPathSeparator, start);
        View c = v.substr(start, i == View::npos ? View::npos : i - start);
        if (c.size() >= 2 && c.front() == U('"') && c.back() == U('"'))
            out.emplace_back(c.substr(1, c.size() - 2));
        else if (!c.empty())
            out.emplace_back(c);
        if (i == View::npos) return out;
        start = i + 1;
    }
}

template <class U>
std::size_t WindowsRules<U>::extensionStart(View p) noexcept {
    // The last dot behind the last separator, unless it lies inside the drive.
    const std::size_t f = Seps<U>::last(p.data(), p.size());
    const std::size_t k = UnitScan<U, U('.')>::last(p.data() + f, p.size() - f);
    if (k == 0) return p.size();
    const std::size_t dot = f + k - 1;
    // Only the drives that begin with two separators (shares, long paths) can hold a dot.
    const bool twoSeps = p.size() >= 2 && isSep(p[0]) && isSep(p[1]);
    return twoSeps && driveLength(p.substr(0, dot + 1)) == dot + 1 ? p.size() : dot;
}

template <class U>
auto WindowsRules<U>::combine(View a, View b) -> Path {
    if ((!b.empty() && isSep(b.front())) || hasDrive(b)) return Path(b);
    return joinDrive(a, b);
}

template <class U>
auto WindowsRules<U>::joinPath(const std::vector<Path>& ps) -> Path {
    // A right fold of combine. The folded tail replaces what stands before it exactly when its
    // first non-empty element does (a rooted or drive-carrying element), so the fold is a left
    // join starting at the last such element.
    std::size_t from = 0;
    for (std::size_t k = ps.size(); k-- > 0;)
        if (!ps[k].empty() && (isSep(ps[k].front()) || hasDrive(ps[k]))) {
            from = k;
            break;
        }
    Path r;
    for (std::size_t k = from; k < ps.size(); ++k) {
        const Path& x = ps[k];
        if (x.empty()) continue;
        if (!r.empty() && !isSep(r.back()) && !(r.size() == 2 && isAsciiLetter(r[0]) && r[1] == U(':')))
            r.push_back(pathSeparator);
        r += x;
    }
    return r;
}

// Calls f with each element of splitPath as a view of p, and the length of its name without
// the separators behind it: the drive (all name), then each name with its separators.
template <class U>
template <class F>
void WindowsRules<U>::forEachPart(View p, F&& f) {
    UnitBits<Seps<U>, U> seps(p.data(), p.size());
    std::size_t i = driveLength(p);
    if (i > 0) f(p.substr(0, i), i);
    while (i < p.size()) {
        const std::size_t j = seps.next(i);
        const std::size_t k = seps.skip(j);
        f(View(p.data() + i, k - i), j - i);
        i = k;
    }
}

template <class U>
auto WindowsRules<U>::splitPath(View p) -> std::vector<Path> {
    std::vector<Path> out;
    out.reserve(1 + sepCount(p));
    forEachPart(p, [&out](View x, std::size_t) { out.emplace_back(x); });
    return out;
}

template <class U>
[[gnu::flatten]] auto WindowsRules<U>::splitDirectories(View p) -> std::vector<Path> {
    std::vector<Path> out;
    out.reserve(1 + sepCount(p));
    // Each element without its trailing separators (dropTrailingPathSeparator), except that a
    // name reading as a letter drive ("C:\\") is a drive and keeps them, and a lone leading
    // separator stays.
    const U* s = p.data();
    const std::size_t n = p.size();
    UnitBits<Seps<U>, U> seps(s, n);
    std::size_t i = driveLength(p);
    if (i > 0) out.emplace_back(s, i);
    while (i < n) {
        const std::size_t j = seps.next(i);
        const std::size_t k = seps.skip(j);
        std::size_t from = i, len = j - i;
        if (len == 0) // a lone leading separator run: its last unit
            from = k - 1, len = 1;
        else if (len == 2 && isAsciiLetter(s[i]) && s[i + 1] == U(':'))
            len = k - i;
        out.emplace_back(s + from, len);
        i = k;
    }
    return out;
}

template <class U>
auto WindowsRules<U>::dropTrailingPathSeparator(View p) -> Path {
    if (!hasTrailingPathSeparator(p) || Shared::isDrive(p)) return Path(p);
    std::size_t n = p.size();
    while (n > 0 && isSep(p[n - 1])) --n;
    if (n == 0) return Path(1, p.back());
    return Path(p.substr(0, n));
}

template <class U>
bool WindowsRules<U>::isRelative(View p) noexcept {
    std::size_t n = driveLength(p);
    return n == 0 || relativeDrive(p.substr(0, n));
}

// The components of a rest, leading separators as one backslash and "." components dropped,
// joined as joinPath joins them.
template <class U>
auto WindowsRules<U>::joinNormalParts(View r) -> Path {
    std::vector<Path> dirs = splitDirectories(r);
    if (!dirs.empty() && std::all_of(dirs[0].begin(), dirs[0].end(), [](U c) { return isSep(c); }))
        dirs[0] = Path(1, pathSeparator);
    std::vector<Path> parts;
    for (Path& x : dirs)
        if (!(x.size() == 1 && x[0] == U('.'))) parts.push_back(std::move(x));
    return joinPath(parts);
}

template <class U>
bool WindowsRules<U>::scanNormalParts(View r, Path& q) {
    // Written through a pointer, then cut to length, leaving room for the trailing separator
    // normalise may add.
    q.assign(r.size() + 1, U(0));
    U* const first = q.data();
    U* o = first;
    const U* s = r.data();
    // Stops at separators and colons; the runs of separators are read unit by unit, so that
    // a colon behind one is still met.
    UnitBits<UnitScan<U, U('\\'), U('/'), U(':')>, U> stops(s, r.size());
    std::size_t i = sepRun(r, 0);
    if (i > 0) *o++ = pathSeparator;
    while (i < r.size()) {
        const std::size_t j = stops.next(i);
        if (j < r.size() && s[j] == U(':')) return false;
        if (!(j - i == 1 && s[i] == U('.'))) {
            if (o != first && o[-1] != pathSeparator) *o++ = pathSeparator;
            std::char_traits<U>::copy(o, s + i, j - i);
            o += j - i;
        }
        i = sepRun(r, j);
    }
    q.resize(static_cast<std::size_t>(o - first));
    return true;
}

// The drive of a normal form (separators as backslashes, the letter upper-cased) joined to
// the normal form q of the rest.
template <class U>
auto WindowsRules<U>::withNormalDrive(View d, Path q) -> Path {
    Path nd(d);
    for (U& c : nd)
        if (isSep(c)) c = pathSeparator;
    if (std::size_t l = letterLength(View(nd))) {
        // The reader yields at least the letter and the colon.
        Path letter{upper(nd[0]), U(':')};
        if (l > 2) letter.push_back(pathSeparator);
        nd = std::move(letter);
    }
    return q.empty() ? nd : joinDrive(nd, q);
}

template <class U>
auto WindowsRules<U>::normalise(View p) -> Path {
    const std::size_t n = driveLength(p);
    const View d(p.data(), n), r(p.data() + n, p.size() - n);
    // Without a colon no component can carry a drive, and the join is a plain scan.
    Path q;
    if (!scanNormalParts(r, q)) q = joinNormalParts(r);
    if (n > 0) q = withNormalDrive(d, std::move(q));
    else if (q.empty()) q.push_back(U('.'));
    bool dir = hasTrailingPathSeparator(r) || (r.size() >= 2 && r.back() == U('.') && isSep(r[r.size() - 2]));
    if (dir && !isSep(q.back()) && !relativeDrive(d)) q.push_back(pathSeparator);
    return q;
}

template <class U>
bool WindowsRules<U>::equalPathwen(View a, View b) {
    auto key = [](View x) {
        Path n = normalise(x);
        for (U& c : n) c = lower(c);
        return dropTrailingPathSeparator(n);
    };
    return key(a) == key(b);
}

template <class U>
auto WindowsRules<U>::makeRelative(View root, View p) -> Path {
    if (equalPathwen(root, p)) return Path(1, U('.'));
    auto takeAbs = [](View x) {
        std::size_t n = driveLength(x);
        if (n == 0) return !x.empty() && isSep(x[0]) ? Path(1, pathSeparator) : Path();
        Path d(x.substr(0, n));
        for (U& c : d) c = isSep(c) ? pathSeparator : lower(c);
        return d;
    };
    auto dropAbs = [](View x) {
        std::size_t n = driveLength(x);
        if (n == 0 && !x.empty() && isSep(x[0])) return x.substr(1);
        return x.substr(n);
    };
    if (takeAbs(root) != takeAbs(p)) return Path(p);
    View x = dropAbs(root), y = dropAbs(p);
    auto cut = [](View& v) {
        std::size_t i = sepRun(v, 0), j = i;
        while (j < v.size() && !isSep(v[j])) ++j;
        View name = v.substr(i, j - i);
        v = v.substr(sepRun(v, j));
        return name;
    };
    for (;;) {
        if (x.empty()) return Path(y.substr(sepRun(y, 0)));
        View a = cut(x), b = cut(y);
        if (!equalPathwen(a, b)) return Path(p);
    }
}

template <class U>
bool WindowsRules<U>::isValid(View p) {
    if (p.empty() || p.find(U(0)) != View::npos) return false;
    std::size_t n = driveLength(p);
    View d = p.substr(0, n), r = p.substr(n);
    if (std::any_of(r.begin(), r.end(), [](U c) { return isBadCharacter(c); })) return false;
    for (const Path& x : splitPath(r)) {
        Path base = Shared::splitExtensions(dropTrailingPathSeparator(x)).first;
        if (isBadBase(View(base))) return false;
    }
    if (n > 0 && std::all_of(d.begin(), d.end(), [](U c) { return isSep(c); })) return false; // a share with no name
    if (uncLength(p) == n && n > 0 && !isSep(d.back())) return false;
    return true;
}

template <class U>
auto WindowsRules<U>::makeValid(View p) -> Path {
    if (p.empty()) return Path(1, U('_'));
    std::size_t n = driveLength(p);
    View d = p.substr(0, n), r = p.substr(n);
    if (n > 0 && std::all_of(d.begin(), d.end(), [](U c) { return isSep(c); })) {
        Path out(d.substr(0, 2));
        for (char c : std::string_view("drive")) out.push_back(U(c));
        return out;
    }
    if (n > 0 && uncLength(p) == n && !isSep(d.back())) {
        Path longer(d);
        longer.push_back(pathSeparator);
        longer.append(r);
        return makeValid(longer);
    }
    // A NUL makes a path invalid wherever it stands, so it goes from the drive as well (the
    // unit that replaces it leaves the drive's shape alone); the drive keeps every other unit.
    Path drive(d);
    std::replace(drive.begin(), drive.end(), U(0), U('_'));
    Path fixed(r);
    for (U& c : fixed)
        if (isBadCharacter(c)) c = U('_');
    std::vector<Path> parts = splitPath(fixed);
    for (Path& x : parts) {
        std::size_t k = 0;
        while (k < x.size() && !isSep(x[k])) ++k;
        View a = View(x).substr(0, k), b = View(x).substr(k);
        auto [base, exts] = Shared::splitExtensions(a);
        if (isBadBase(View(base))) {
            base.push_back(U('_'));
            Path repaired = Shared::addExtension(base, exts);
            repaired.append(b);
            x = std::move(repaired);
        }
    }
    return joinDrive(drive, joinPath(parts));
}

template <class U>
U WindowsRules<U>::toLower(U c) noexcept {
    return lower(c);
}
template <class U>
U WindowsRules<U>::toUpper(U c) noexcept {
    return upper(c);
}

template struct WindowsRules<char32_t>;
template struct WindowsRules<char16_t>;
template struct SharedRules<WindowsRules<char32_t>, char32_t>;
template struct SharedRules<WindowsRules<char16_t>, char16_t>;

} // namespace qz::System::Pathwen::Internal
