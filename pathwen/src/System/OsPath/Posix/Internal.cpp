#include "System/OsPath/Posix/Internal.hpp"

#include "System/Pathwen/Internal/Length.hpp"
#include "System/Pathwen/Internal/PosixRules.hpp"

#include <cstring>

namespace qz::System::OsPath::Posix::Internal {

namespace {

// The rules give positions in the bytes; every result is then built once, straight into its
// own byte string: a part copies exactly its bytes, a join is allocated at the sum of its
// pieces' lengths, and the fixed results are shared values.
using R = Pathwen::Internal::PosixRules<char8_t>;
using View = std::u8string_view;
using OsString::Internal::Types::ShortByteString;

constexpr char8_t sep = u8'/';

View in(const PosixString& s) noexcept { return s.unitView(); }
char8_t in(Word8 b) noexcept { return static_cast<char8_t>(b); }

// The bytes [from, to) of p in a byte string of their own.
PosixString cut(View p, std::size_t from, std::size_t to) {
    return {ShortByteString(reinterpret_cast<const Word8*>(p.data()) + from, to - from)};
}
PosixString copy(View p) { return cut(p, 0, p.size()); }

// A byte string written once from the pieces, at the sum of their lengths.
PosixString concat(std::initializer_list<View> pieces, const char* op = "append") {
    std::size_t n = 0;
    for (View v : pieces) Pathwen::Internal::addLength(n, v.size(), op);
    return {ShortByteString::create(n, [&](Word8* o) {
        for (View v : pieces) {
            if (v.empty()) continue;
            std::memcpy(o, v.data(), v.size());
            o += v.size();
        }
    })};
}

// The fixed results, built on first use and shared by every later call.
PosixString fixed(const char* text) { return {ShortByteString(std::string_view(text))}; }
const PosixString& dot() {
    static const PosixString v = fixed(".");
    return v;
}
const PosixString& slash() {
    static const PosixString v = fixed("/");
    return v;
}
const PosixString& dotSlash() {
    static const PosixString v = fixed("./");
    return v;
}
const PosixString& underscore() {
    static const PosixString v = fixed("_");
    return v;
}

// A piece of a result: bytes, and the argument they are when they are one whole, so that an
// operation that gives an argument back gives the value itself.
struct Piece {
    View v;
    const PosixString* whole = nullptr;
};
Piece arg(const PosixString& s) noexcept { return {in(s), &s}; }
PosixString give(const Piece& x) { return x.whole ? *x.whole : copy(x.v); }

// joinDrive a b: either side alone when the other is empty, else both with a separator between
// them unless a ends with one; the tail pieces follow b.
PosixString joinDrive(const Piece& a, const Piece& b) {
    if (a.v.empty()) return give(b);
    if (b.v.empty()) return give(a);
    return concat({a.v, a.v.back() == sep ? View() : View(&sep, 1), b.v});
}
// combine a b: b itself when it is rooted, else joinDrive a b.
PosixString combine(const Piece& a, const Piece& b) {
    if (!b.v.empty() && b.v.front() == sep) return give(b);
    return joinDrive(a, b);
}

// The extension e with a dot in front when it has none: its length, and whether p ends with it.
std::size_t dottedLength(View e) noexcept { return e.size() + (e.empty() || e.front() != u8'.' ? 1 : 0); }
bool endsWithDotted(View p, View e) noexcept {
    const std::size_t n = dottedLength(e);
    if (p.size() < n) return false;
    if (n != e.size() && p[p.size() - n] != u8'.') return false;
    return e.empty() || std::memcmp(p.data() + p.size() - e.size(), e.data(), e.size()) == 0;
}
// addExtension p e: p itself for an empty e, else p, a dot when e has none, and e.
PosixString addExtension(const Piece& p, View e) {
    if (e.empty()) return give(p);
    const bool dotted = e.front() == u8'.';
    return concat({p.v, dotted ? View() : View(u8"."), e});
}

// Where dropExtensions ends: the first dot of the file name, or the end.
std::size_t extensionsStart(View p) noexcept {
    const std::size_t dot = p.find(u8'.', R::fileStart(p));
    return dot == View::npos ? p.size() : dot;
}
// How much of p dropTrailingPathSeparator keeps.
std::size_t keptLength(View p) noexcept {
    std::size_t n = p.size();
    if (!R::hasTrailingPathSeparator(p) || R::isDrive(p)) return n;
    while (n > 0 && p[n - 1] == sep) --n;
    return n;
}

// The elements of splitPath or splitDirectories, each built once as a native string.
template <bool withSeparators>
std::vector<PosixString> parts(const PosixString& a) {
    View p = in(a);
    std::vector<PosixString> r;
    r.reserve(R::elementBound(p));
    R::forEachPart<withSeparators>(p, [&r](View c) { r.push_back(copy(c)); });
    return r;
}

} // namespace

bool isPathSeparator(Word8 a) { return R::isPathSeparator(in(a)); }
bool isSearchPathSeparator(Word8 a) { return R::isSearchPathSeparator(in(a)); }
bool isExtSeparator(Word8 a) { return R::isExtSeparator(in(a)); }
std::vector<Word8> pathSeparators() { return {0x2F}; }
std::vector<PosixString> splitSearchPath(const PosixString& a) {
    const View v = in(a);
    std::vector<PosixString> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = v.find(R::searchPathSeparator, start);
        const std::size_t end = i == View::npos ? v.size() : i;
        out.push_back(end == start ? dot() : cut(v, start, end));
        if (i == View::npos) return out;
        start = i + 1;
    }
}
std::pair<PosixString, PosixString> splitExtension(const PosixString& a) {
    const View v = in(a);
    const std::size_t k = R::extensionStart(v);
    return {cut(v, 0, k), cut(v, k, v.size())};
}
PosixString takeExtension(const PosixString& a) {
    const View v = in(a);
    return cut(v, R::extensionStart(v), v.size());
}
PosixString dropExtension(const PosixString& a) {
    const View v = in(a);
    return cut(v, 0, R::extensionStart(v));
}
PosixString addExtension(const PosixString& a, const PosixString& b) { return addExtension(arg(a), in(b)); }
PosixString replaceExtension(const PosixString& a, const PosixString& b) {
    const View v = in(a);
    return addExtension(Piece{v.substr(0, R::extensionStart(v))}, in(b));
}
bool hasExtension(const PosixString& a) { return R::hasExtension(in(a)); }
bool isExtensionOf(const PosixString& a, const PosixString& b) {
    const View p = in(b);
    return endsWithDotted(p.substr(extensionsStart(p)), in(a));
}
std::optional<PosixString> stripExtension(const PosixString& a, const PosixString& b) {
    const View e = in(a), p = in(b);
    if (e.empty()) return b;
    if (!endsWithDotted(p, e)) return std::nullopt;
    return cut(p, 0, p.size() - dottedLength(e));
}
std::pair<PosixString, PosixString> splitExtensions(const PosixString& a) {
    const View v = in(a);
    const std::size_t k = extensionsStart(v);
    return {cut(v, 0, k), cut(v, k, v.size())};
}
PosixString takeExtensions(const PosixString& a) {
    const View v = in(a);
    return cut(v, extensionsStart(v), v.size());
}
PosixString dropExtensions(const PosixString& a) {
    const View v = in(a);
    return cut(v, 0, extensionsStart(v));
}
PosixString replaceExtensions(const PosixString& a, const PosixString& b) {
    const View v = in(a);
    return addExtension(Piece{v.substr(0, extensionsStart(v))}, in(b));
}
std::pair<PosixString, PosixString> splitDrive(const PosixString& a) {
    const View v = in(a);
    const std::size_t d = R::driveLength(v);
    return {cut(v, 0, d), cut(v, d, v.size())};
}
PosixString joinDrive(const PosixString& a, const PosixString& b) { return joinDrive(arg(a), arg(b)); }
PosixString takeDrive(const PosixString& a) {
    const View v = in(a);
    return cut(v, 0, R::driveLength(v));
}
PosixString dropDrive(const PosixString& a) {
    const View v = in(a);
    return cut(v, R::driveLength(v), v.size());
}
bool hasDrive(const PosixString& a) { return R::hasDrive(in(a)); }
bool isDrive(const PosixString& a) { return R::isDrive(in(a)); }
std::pair<PosixString, PosixString> splitFileName_(const PosixString& a) {
    const View v = in(a);
    const std::size_t k = R::fileStart(v);
    return {cut(v, 0, k), cut(v, k, v.size())};
}
std::pair<PosixString, PosixString> splitFileName(const PosixString& a) {
    const View v = in(a);
    const std::size_t k = R::fileStart(v);
    return {k == 0 ? dotSlash() : cut(v, 0, k), cut(v, k, v.size())};
}
PosixString takeFileName(const PosixString& a) {
    const View v = in(a);
    return cut(v, R::fileStart(v), v.size());
}
PosixString replaceFileName(const PosixString& a, const PosixString& b) {
    const View v = in(a);
    return combine(Piece{v.substr(0, R::fileStart(v))}, arg(b));
}
PosixString dropFileName(const PosixString& a) {
    const View v = in(a);
    const std::size_t k = R::fileStart(v);
    return k == 0 ? dotSlash() : cut(v, 0, k);
}
PosixString takeBaseName(const PosixString& a) {
    const View v = in(a);
    return cut(v, R::fileStart(v), R::extensionStart(v));
}
PosixString replaceBaseName(const PosixString& a, const PosixString& b) {
    // joinDrive (the directory part) (addExtension b (the extension)), in one write: the
    // directory part is empty or ends with a separator, so nothing goes between the two.
    const View v = in(a), n = in(b);
    const std::size_t k = R::fileStart(v);
    const View d = v.substr(0, k), e = v.substr(R::extensionStart(v));
    if (e.empty()) return joinDrive(Piece{d}, arg(b));
    if (d.empty()) return concat({n, e});
    return concat({d, n, e});
}
PosixString takeDirectory(const PosixString& a) {
    const View v = in(a);
    const std::size_t k = R::fileStart(v);
    if (k == 0) return dot();
    return cut(v, 0, keptLength(v.substr(0, k)));
}
PosixString replaceDirectory(const PosixString& a, const PosixString& b) {
    const View v = in(a);
    return joinDrive(arg(b), Piece{v.substr(R::fileStart(v))});
}
PosixString combine(const PosixString& a, const PosixString& b) { return combine(arg(a), arg(b)); }
std::vector<PosixString> splitPath(const PosixString& a) { return parts<true>(a); }
std::vector<PosixString> splitDirectories(const PosixString& a) { return parts<false>(a); }
PosixString joinPath(const std::vector<PosixString>& a) {
    // A right fold of combine: the last element that begins with '/' discards all before it;
    // the others join with a separator where neither side has one. One element alone is
    // itself.
    std::size_t from = 0;
    for (std::size_t k = a.size(); k-- > 0;)
        if (R::hasDrive(in(a[k]))) {
            from = k;
            break;
        }
    std::size_t n = 0, used = 0;
    const PosixString* only = nullptr;
    char8_t last = 0;
    for (std::size_t k = from; k < a.size(); ++k) {
        const View x = in(a[k]);
        if (x.empty()) continue;
        if (n > 0 && last != sep && x.front() != sep) Pathwen::Internal::addLength(n, 1, "concat");
        Pathwen::Internal::addLength(n, x.size(), "concat");
        last = x.back();
        only = &a[k];
        ++used;
    }
    if (used == 0) return PosixString{};
    if (used == 1) return *only;
    return {ShortByteString::create(n, [&](Word8* o) {
        Word8* const first = o;
        for (std::size_t k = from; k < a.size(); ++k) {
            const View x = in(a[k]);
            if (x.empty()) continue;
            if (o != first && o[-1] != sep && x.front() != sep) *o++ = sep;
            std::memcpy(o, x.data(), x.size());
            o += x.size();
        }
    })};
}
bool hasTrailingPathSeparator(const PosixString& a) { return R::hasTrailingPathSeparator(in(a)); }
PosixString addTrailingPathSeparator(const PosixString& a) {
    const View v = in(a);
    if (v.empty()) return slash();
    if (v.back() == sep) return a;
    return concat({v, View(&sep, 1)});
}
PosixString dropTrailingPathSeparator(const PosixString& a) {
    const View v = in(a);
    const std::size_t n = keptLength(v);
    return n == v.size() ? a : cut(v, 0, n);
}
bool isRelativeDrive(const PosixString& a) { return R::isRelativeDrive(in(a)); }
bool isRelative(const PosixString& a) { return R::isRelative(in(a)); }
bool isAbsolute(const PosixString& a) { return R::isAbsolute(in(a)); }
PosixString normalise(const PosixString& a) {
    // Written once into a block with room for the longest result (x and a "." or a separator);
    // a usual path keeps nearly all of its bytes. One that loses more than half of them (a run
    // of "./" or of separators) is copied to its length, so that it never holds much more memory
    // than its bytes.
    const View v = in(a);
    const std::size_t room = v.size() + 1;
    PosixString r{ShortByteString::createUptoN(
        room, [&](Word8* o) { return R::normaliseTo<true>(v, reinterpret_cast<char8_t*>(o)); })};
    const View w = in(r);
    if (w.size() == 1) {
        // The normalised drive alone, or the "." of nothing left.
        if (w[0] == sep) return slash();
        if (w[0] == u8'.') return dot();
    }
    if (w.size() < room / 2) return copy(w);
    return r;
}
bool equalPathwen(const PosixString& a, const PosixString& b) { return R::equalPathwen(in(a), in(b)); }
PosixString makeRelative(const PosixString& a, const PosixString& b) {
    const R::Relative r = R::relativeTo(in(a), in(b));
    switch (r.kind) {
    case R::Relative::Dot: return dot();
    case R::Relative::Whole: return b;
    case R::Relative::Tail: break;
    }
    return copy(r.tail);
}
bool isValid(const PosixString& a) { return R::isValid(in(a)); }
PosixString makeValid(const PosixString& a) {
    const View v = in(a);
    if (v.empty()) return underscore();
    return {ShortByteString::create(v.size(), [&](Word8* o) {
        for (char8_t c : v) *o++ = c == R::_nul ? R::_underscore : static_cast<Word8>(c);
    })};
}

} // namespace qz::System::OsPath::Posix::Internal

namespace qz::System::OsString::Internal::Types {
PosixString operator/(const PosixString& a, const PosixString& b) {
    return qz::System::OsPath::Posix::Internal::combine(a, b);
}
} // namespace qz::System::OsString::Internal::Types
