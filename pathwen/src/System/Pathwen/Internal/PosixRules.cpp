/*
 * Splits, joins and normalises POSIX paths by finding '/' with the block scans of UnitScan and
 * UnitBits. The functions are static and share no state; they read views of the caller's text and
 * copy units only into their results. Equality is decided on normal forms, and relativeTo walks
 * two paths component by component with that equality. The template bodies live here, so other
 * sources link against the explicit instantiations at the end.
 */
#include "System/Pathwen/Internal/PosixRules.hpp"

namespace qz::System::Pathwen::Internal {

template <class U>
auto PosixRules<U>::splitSearchPath(View v) -> std::vector<Path> {
    std::vector<Path> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t i = v.find(searchPathSeparator, start);
        View c = v.substr(start, i == View::npos ? View::npos : i - start);
        // An empty entry means the current directory: "a::b" gives "a", "." and "b", and an empty
        // v gives a single ".".
        out.push_back(c.empty() ? Path(1, U('.')) : Path(c));
        if (i == View::npos) return out;
        // After a final ':' start equals v.size(), which substr still accepts, so the empty last
        // entry is seen too.
        start = i + 1;
    }
}

template <class U>
std::size_t PosixRules<U>::extensionStart(View p) noexcept {
    // The last dot behind the last separator.
    const std::size_t f = lastSep(p);
    // The scan returns the index behind the dot, with 0 for none. For "a.b/c.d" f is 4 and k is 2,
    // so the extension starts at 5.
    const std::size_t k = UnitScan<U, U('.')>::last(p.data() + f, p.size() - f);
    return k == 0 ? p.size() : f + k - 1;
}

template <class U>
auto PosixRules<U>::joinDrive(View a, View b) -> Path {
    // An empty side adds no separator, and the back() below needs a non-empty a.
    if (a.empty()) return Path(b);
    if (b.empty()) return Path(a);
    Path r;
    r.reserve(a.size() + b.size() + 1);
    r.append(a);
    if (a.back() != pathSeparator) r.push_back(pathSeparator);
    r.append(b);
    return r;
}

template <class U>
auto PosixRules<U>::splitFileName_(View p) -> Pair {
    std::size_t i = lastSep(p);
    return {Path(p.substr(0, i)), Path(p.substr(i))};
}

template <class U>
auto PosixRules<U>::combine(View a, View b) -> Path {
    if (!b.empty() && b.front() == pathSeparator) return Path(b);
    return joinDrive(a, b);
}

template <class U>
auto PosixRules<U>::splitPath(View p) -> std::vector<Path> {
    std::vector<Path> out;
    out.reserve(elementBound(p));
    // Separators stay with the name before them, so the elements of "/a//b" are "/", "a//" and "b"
    // and concatenate to p again.
    forEachPart<true>(p, [&out](View c) { out.emplace_back(c); });
    return out;
}

template <class U>
auto PosixRules<U>::splitDirectories(View p) -> std::vector<Path> {
    std::vector<Path> out;
    out.reserve(elementBound(p));
    // Only the separators behind names go; a leading run stays whole, so "//a//b" gives "//", "a"
    // and "b".
    forEachPart<false>(p, [&out](View c) { out.emplace_back(c); });
    return out;
}

template <class U>
auto PosixRules<U>::joinPath(const std::vector<Path>& ps) -> Path {
    // A right fold of combine: the last element that begins with '/' discards all before it.
    std::size_t from = 0;
    // The test comes before the decrement, so the unsigned index stops at 0 and an empty list is
    // never indexed.
    for (std::size_t k = ps.size(); k-- > 0;)
        if (!ps[k].empty() && ps[k].front() == pathSeparator) { from = k; break; }
    Path r;
    for (std::size_t k = from; k < ps.size(); ++k) {
        // Skipping empty elements keeps them from adding a separator: "a", "" and "b" give "a/b".
        if (ps[k].empty()) continue;
        if (!r.empty() && r.back() != pathSeparator && ps[k].front() != pathSeparator) r.push_back(pathSeparator);
        r += ps[k];
    }
    return r;
}

template <class U>
auto PosixRules<U>::dropTrailingPathSeparator(View p) -> Path {
    // A path of separators alone is a drive and stays whole, so "/" does not become empty, while
    // "a//" becomes "a".
    if (!hasTrailingPathSeparator(p) || Shared::isDrive(p)) return Path(p);
    std::size_t n = p.size();
    while (n > 0 && p[n - 1] == pathSeparator) --n;
    return Path(p.substr(0, n));
}

template <class U>
bool PosixRules<U>::isRelativeDrive(View d) noexcept {
    if (d.size() < 2) return false;
    U c = d[0];
    bool letter = (c >= U('a') && c <= U('z')) || (c >= U('A') && c <= U('Z'));
    return letter && d[1] == U(':') && (d.size() == 2 || d[2] != pathSeparator);
}

template <class U>
bool PosixRules<U>::isRelative(View p) noexcept {
    std::size_t d = driveLength(p);
    return d == 0 || isRelativeDrive(p.substr(0, d));
}

template <class U>
template <bool write>
std::size_t PosixRules<U>::normaliseTo(View x, U* out) noexcept {
    const std::size_t d = driveLength(x);
    const U* s = x.data() + d;
    const std::size_t n = x.size() - d;
    std::size_t o = 0;
    // Remembers the last unit produced, because out holds nothing to look back at when write is
    // false.
    U last = U(0);
    auto put = [&](U c) {
        if constexpr (write) out[o] = c;
        ++o;
        last = c;
    };
    if (d > 0) put(pathSeparator);
    // Names are separated only once something stands behind the drive, so "/a" does not turn into
    // "//a".
    const std::size_t body = o;
    UnitBits<Seps, U> seps(s, n);
    // Every name starts behind the drive or a separator run, so none is empty.
    std::size_t i = 0;
    while (i < n) {
        const std::size_t j = seps.next(i);
        const std::size_t len = j - i;
        // Drops "." names but keeps "..", which cannot be resolved from the text alone when links
        // are involved. "/a//./b/" becomes "/a/b/".
        if (!(len == 1 && s[i] == U('.'))) {
            if (o != body) put(pathSeparator);
            if constexpr (write) std::char_traits<U>::copy(out + o, s + i, len);
            o += len;
            last = s[j - 1];
        }
        i = seps.skip(j);
    }
    // Runs before the trailing separator is added, so that "./" stays "./" rather than becoming
    // "/".
    if (o == 0) put(U('.'));
    // A final "." behind a separator also marks a directory, so "a/." gives "a/". The check on
    // last below keeps "/./" from gaining a second separator.
    const bool dir = (n >= 1 && s[n - 1] == pathSeparator) || (n >= 2 && s[n - 1] == U('.') && s[n - 2] == pathSeparator);
    if (dir && last != pathSeparator) put(pathSeparator);
    return o;
}

template <class U>
auto PosixRules<U>::normalise(View x) -> Path {
    // Written in place, then cut to length: the result is at most one unit longer than x (the
    // "." of an empty path).
    Path r(x.size() + 1, U(0));
    r.resize(normaliseTo<true>(x, r.data()));
    return r;
}

template <class U>
bool PosixRules<U>::equalPathwen(View a, View b) {
    // The separator is dropped after normalising, so "a/" equals "a" and an empty path equals ".".
    return dropTrailingPathSeparator(normalise(a)) == dropTrailingPathSeparator(normalise(b));
}

template <class U>
auto PosixRules<U>::relativeTo(View root, View path) -> Relative {
    if (equalPathwen(root, path)) return {Relative::Dot, {}};
    std::size_t dr = driveLength(root), dp = driveLength(path);
    // Drives are compared unit for unit, so root "/a" has no relative form for "a/b", nor for
    // "//a/b".
    if (root.substr(0, dr) != path.substr(0, dp)) return {Relative::Whole, {}};
    View a = root.substr(dr), b = path.substr(dp);
    // Cuts the first component off v: leading separators, the name, the separators behind it.
    auto cut = [](View& v) {
        std::size_t i = 0;
        while (i < v.size() && v[i] == pathSeparator) ++i;
        std::size_t j = i;
        while (j < v.size() && v[j] != pathSeparator) ++j;
        View c = v.substr(i, j - i);
        while (j < v.size() && v[j] == pathSeparator) ++j;
        v = v.substr(j);
        return c;
    };
    for (;;) {
        // The root is used up, so what is left of path is the answer: root "/a" and path "/a/b/c"
        // leave "b/c". Each round shortens a, so the loop ends.
        if (a.empty()) return {Relative::Tail, b.substr(driveLength(b))};
        View ca = cut(a), cb = cut(b);
        // When path runs out first, cb is empty and compares as ".", so root "a/b" with path "a"
        // gives Whole.
        if (!equalPathwen(ca, cb)) return {Relative::Whole, {}};
    }
}

template <class U>
auto PosixRules<U>::makeRelative(View root, View path) -> Path {
    const Relative r = relativeTo(root, path);
    switch (r.kind) {
    case Relative::Dot: return Path(1, U('.'));
    case Relative::Whole: return Path(path);
    case Relative::Tail: break;
    }
    // The tail is a view into path, so it is copied before path can go away.
    return Path(r.tail);
}

template <class U>
auto PosixRules<U>::makeValid(View p) -> Path {
    if (p.empty()) return Path(1, _underscore);
    Path r(p);
    for (U& c : r)
        if (c == _nul) c = _underscore;
    return r;
}

template struct PosixRules<char32_t>;
template struct PosixRules<char8_t>;
template struct SharedRules<PosixRules<char32_t>, char32_t>;
template struct SharedRules<PosixRules<char8_t>, char8_t>;
// Instantiating the class does not instantiate its member templates, so both forms are named here
// for callers elsewhere.
template std::size_t PosixRules<char8_t>::normaliseTo<false>(std::u8string_view, char8_t*) noexcept;
template std::size_t PosixRules<char8_t>::normaliseTo<true>(std::u8string_view, char8_t*) noexcept;

} // namespace qz::System::Pathwen::Internal
