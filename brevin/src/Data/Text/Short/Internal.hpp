#pragma once
// Short text: UTF-8 held in one short byte string, the whole array being the text (no offset,
// so a slice is a copy). Invariant: the bytes are well-formed UTF-8 without surrogates, as
// qz_text_short_is_valid_utf8 checks; every way in either checks them, encodes them itself
// (surrogates and values above U+10FFFF becoming U+FFFD) or is an unchecked constructor whose
// caller vouches for them.
// Every empty result is the one shared empty value; a proper piece is a fresh copy; a piece
// equal to the whole input is the input itself. The cuts (uncons, unsnoc, splitAt, splitAtEnd,
// span, spanEnd) hand each piece out as a qz::Lazy: a proper piece is copied only when it is
// demanded, so a caller that keeps one side of a large text never pays for the other; a piece
// that is the input or empty is ready at once and copies nothing.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Builder.hpp"
#include "Data/ByteString/Short.hpp"
#include "Data/String.hpp"
#include "Data/Text/Internal.hpp"
#include "Orvik/Num/Integer.hpp"
#include "System/IO.hpp"
#include "qz/CallStack.hpp"
#include "qz/IsList.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "qz_text_short.h"

#include <compare>
#include <concepts>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Text::Short {
// By name, so that the namespace qz::Data::Char, where declared, does not hide qz::Char here.
using qz::Char;
} // namespace qz::Data::Text::Short

namespace qz::Data::Text::Short::Internal {

using ShortByteString = qz::Data::ByteString::Short::ShortByteString;
using ByteString = qz::Data::ByteString::ByteString;

// A byte count or offset, with the equality, order and wrap-around arithmetic of Int.
struct B {
    Int unB = 0;
    friend constexpr bool operator==(B, B) = default;
    friend constexpr auto operator<=>(B, B) = default;
    friend constexpr B operator+(B a, B b) noexcept { return B{static_cast<Int>(Word(a.unB) + Word(b.unB))}; }
    friend constexpr B operator-(B a, B b) noexcept { return B{static_cast<Int>(Word(a.unB) - Word(b.unB))}; }
    friend constexpr B operator*(B a, B b) noexcept { return B{static_cast<Int>(Word(a.unB) * Word(b.unB))}; }
    friend constexpr B operator-(B a) noexcept { return B{static_cast<Int>(Word(0) - Word(a.unB))}; }
};
// A byte array under construction: the block a fill loop writes before it becomes a text.
struct MBA {
    Word8* unMBA = nullptr;
};
// A code point as a kernel reads it.
struct CP {
    Word32 value = 0;
};
inline Char cp2ch(CP c) noexcept { return static_cast<Char>(c.value); }

class ShortText {
public:
    ShortText() noexcept = default; // the shared empty text
    // The bytes as they are, unchecked.
    explicit ShortText(ShortByteString b) noexcept : b_(std::move(b)) {}

    const ShortByteString& bytes() const noexcept { return b_; }
    const Word8* data() const noexcept { return b_.data(); }
    std::size_t size() const noexcept { return b_.size(); }
    bool empty() const noexcept { return b_.empty(); }
    std::string_view view() const noexcept { return b_.view(); }
    bool sameArray(const ShortText& o) const noexcept { return b_.sameArray(o.b_); }

    // Byte order is code point order for well-formed UTF-8. Two handles on one array are
    // equal without a look at the bytes.
    friend bool operator==(const ShortText& a, const ShortText& b) noexcept { return a.b_ == b.b_; }
    friend std::strong_ordering operator<=>(const ShortText& a, const ShortText& b) noexcept {
        if (a.sameArray(b)) return std::strong_ordering::equal;
        return a.b_ <=> b.b_;
    }

private:
    ShortByteString b_;
};

// ---- construction and conversion -----------------------------------------------------------

inline ShortText empty() noexcept { return ShortText(); }
// The shared text of U+FFFD, which the replacing paths return.
const ShortText& replacementText();

inline bool isSurrogate(Char c) noexcept { return (c & 0xFFF800u) == 0xD800u; }
// U+FFFD for a surrogate, and for a value above U+10FFFF, which only a C++ caller can hand in:
// neither has a UTF-8 form. Every other character is unchanged.
inline Char replaceSurrogate(Char c) noexcept { return isSurrogate(c) || c > 0x10FFFF ? Char(0xFFFD) : c; }
inline std::size_t utf8Length(Char c) noexcept { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

ShortText singleton(Char c);
// No surrogate test: the caller guarantees a scalar value.
ShortText singleton_(Char c);
ShortText cons(Char c, const ShortText& t);
ShortText snoc(const ShortText& t, Char c);
ShortText fromString(std::u32string_view s);
inline ShortText pack(std::u32string_view s) { return fromString(s); }
inline ShortText fromStringLit(std::u32string_view s) { return fromString(s); }
// The characters as a lazy list: a prefix decodes only what it takes.
qz::List<Char> toString(const ShortText& t);
inline qz::List<Char> unpack(const ShortText& t) { return toString(t); }

ShortText fromText(const qz::Data::Text::Internal::Text& t);
qz::Data::Text::Internal::Text toText(const ShortText& t);

std::optional<ShortText> fromShortByteString(const ShortByteString& b);
inline ShortText fromShortByteStringUnsafe(ShortByteString b) noexcept { return ShortText(std::move(b)); }
std::optional<ShortText> fromByteString(const ByteString& b);
ShortText fromByteStringUnsafe(const ByteString& b);
inline const ShortByteString& toShortByteString(const ShortText& t) noexcept { return t.bytes(); }
ByteString toByteString(const ShortText& t);
qz::Data::ByteString::Builder::Builder toBuilder(const ShortText& t);
bool isValidUtf8(const ShortText& t) noexcept;

// Through the handle layer's text encodings; the encoding's errors propagate as exceptions.
ShortByteString encodeStringShort(const qz::System::IO::TextEncoding& enc, std::u32string_view s);
String decodeStringShort_(const qz::System::IO::TextEncoding& enc, const ShortByteString& b);

// NUL-terminated literals in program memory. Both check what they build, so that bytes which
// are not UTF-8 never become a text: a literal that is not ASCII (resp. not well-formed
// modified UTF-8) raises "fromLitAsciiAddr#: invalid literal" (resp. "fromLitMUtf8Addr#: ...").
ShortText fromLitAsciiAddr(const char* a);
ShortText fromLitMUtf8Addr(const char* a);

// ---- queries, slicing and searching -----------------------------------------------------------

inline bool null(const ShortText& t) noexcept { return t.empty(); }
inline Int length(const ShortText& t) noexcept { return static_cast<Int>(qz_text_short_length(t.data(), t.size())); }
inline bool isAscii(const ShortText& t) noexcept { return qz_text_short_is_ascii(t.data(), t.size()) != 0; }
std::optional<Char> indexMaybe(const ShortText& t, Int i) noexcept;
std::optional<Char> indexEndMaybe(const ShortText& t, Int i) noexcept;
// The character is decoded at once, the rest deferred.
std::optional<std::pair<Char, qz::Lazy<ShortText>>> uncons(const ShortText& t);
std::optional<std::pair<qz::Lazy<ShortText>, Char>> unsnoc(const ShortText& t);
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> splitAt(Int n, const ShortText& t);
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> splitAtEnd(Int n, const ShortText& t);
inline bool isPrefixOf(const ShortText& a, const ShortText& b) noexcept {
    if (a.size() > b.size()) return false;
    if (a.empty() || a.sameArray(b)) return true;
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
}
bool isSuffixOf(const ShortText& a, const ShortText& b) noexcept;
std::optional<ShortText> stripPrefix(const ShortText& p, const ShortText& t);
std::optional<ShortText> stripSuffix(const ShortText& s, const ShortText& t);

// The bytes [ofs, ofs + len) as a text: the shared empty text when none are left, the input
// when they are all of it. "invalid offset" / "invalid length" for negative arguments.
ShortText slice(const ShortText& t, Int ofs, Int len);

namespace detail {
inline std::size_t cpLength(Word32 c) noexcept { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
// The bytes [ofs, ofs + len) of t, a proper piece (0 < len < t.size()), copied on first
// demand; until then the piece holds t (a count, not a copy).
qz::Lazy<ShortText> deferredPiece(const ShortText& t, std::size_t ofs, std::size_t len);
// The shared empty text, ready: one cell for every empty piece, so handing one out allocates
// nothing.
const qz::Lazy<ShortText>& emptyPiece();
// The two pieces of a cut at byte offset i (0 < i < n, both deferred, or the ends, where one
// piece is t and the other the shared empty text, both ready), and each side alone, made at
// once, for the callers that keep one and need not make the other.
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> cutAt(const ShortText& t, std::size_t i);
ShortText before(const ShortText& t, std::size_t i);
ShortText after(const ShortText& t, std::size_t i);
// Where splitAt n and splitAtEnd n cut.
std::size_t frontCut(Int n, const ShortText& t) noexcept;
std::size_t endCut(Int n, const ShortText& t) noexcept;
// The first offset at or after i where p fails (n when it holds throughout).
template <class P>
std::size_t walkWhile(const ShortText& t, std::size_t i, P& p) {
    const Word8* d = t.data();
    const std::size_t n = t.size();
    while (i < n) {
        Word32 c = qz_text_short_ofs_cp(d, i);
        if (!p(static_cast<Char>(c))) break;
        i += cpLength(c);
    }
    return i;
}
// The last offset at or before i from which every character up to i satisfies p.
template <class P>
std::size_t walkBackWhile(const ShortText& t, std::size_t i, P& p) {
    const Word8* d = t.data();
    while (i > 0) {
        Word32 c = qz_text_short_ofs_cp_rev(d, i);
        if (!p(static_cast<Char>(c))) break;
        i -= cpLength(c);
    }
    return i;
}
// The characters, all at once, for the tables that take a String.
String chars(const ShortText& t);
// A new text of n bytes, written once by fill(MBA) (the shared empty text for 0).
template <class F>
ShortText create(B n, F&& fill) {
    return ShortText(
        ShortByteString::create(static_cast<std::size_t>(n.unB), [&](Word8* p) { fill(MBA{p}); }));
}
// As create, fill returning how many bytes (at most n) it wrote: the text holds just those.
template <class F>
ShortText createUptoN(B n, F&& fill) {
    return ShortText(ShortByteString::createUptoN(static_cast<std::size_t>(n.unB), [&](Word8* p) {
        return static_cast<std::size_t>(fill(MBA{p}).unB);
    }));
}
inline void copyTo(MBA m, B ofs, const Word8* src, B n) noexcept {
    std::memcpy(m.unMBA + ofs.unB, src, static_cast<std::size_t>(n.unB));
}
[[noreturn]] void foldl1Empty();
[[noreturn]] void foldr1Empty();
[[noreturn]] void dropAroundImpossible();
ShortText copyBytes(const Word8* p, std::size_t n);
} // namespace detail

// The walk runs at once (the predicate is called before span returns); only the copies wait.
template <class P>
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> span(P p, const ShortText& t) {
    return detail::cutAt(t, detail::walkWhile(t, 0, p));
}
template <class P>
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> spanEnd(P p, const ShortText& t) {
    return detail::cutAt(t, detail::walkBackWhile(t, t.size(), p));
}
template <class P>
std::optional<Char> find(P p, const ShortText& t) {
    const Word8* d = t.data();
    for (std::size_t i = 0, n = t.size(); i < n;) {
        Word32 c = qz_text_short_ofs_cp(d, i);
        if (p(static_cast<Char>(c))) return static_cast<Char>(c);
        i += detail::cpLength(c);
    }
    return std::nullopt;
}
template <class P>
std::optional<Int> findIndex(P p, const ShortText& t) {
    const Word8* d = t.data();
    Int k = 0;
    for (std::size_t i = 0, n = t.size(); i < n; ++k) {
        Word32 c = qz_text_short_ofs_cp(d, i);
        if (p(static_cast<Char>(c))) return k;
        i += detail::cpLength(c);
    }
    return std::nullopt;
}
template <class P>
bool all(P p, const ShortText& t) {
    return detail::walkWhile(t, 0, p) == t.size();
}

// ---- folds, splitting and transformations -------------------------------------------------------

// The left folds: an accumulator is a plain value, evaluated at each step.
template <class F, class A>
A foldl_(F f, A z, const ShortText& t) {
    const Word8* d = t.data();
    for (std::size_t i = 0, n = t.size(); i < n;) {
        Word32 c = qz_text_short_ofs_cp(d, i);
        z = f(std::move(z), static_cast<Char>(c));
        i += detail::cpLength(c);
    }
    return z;
}
template <class F, class A>
A foldl(F f, A z, const ShortText& t) {
    return foldl_(std::move(f), std::move(z), t);
}
template <class F>
Char foldl1_(F f, const ShortText& t) {
    if (t.empty()) detail::foldl1Empty();
    Word32 c = qz_text_short_ofs_cp(t.data(), 0);
    Char z = static_cast<Char>(c);
    const Word8* d = t.data();
    for (std::size_t i = detail::cpLength(c), n = t.size(); i < n;) {
        Word32 x = qz_text_short_ofs_cp(d, i);
        z = f(z, static_cast<Char>(x));
        i += detail::cpLength(x);
    }
    return z;
}
template <class F>
Char foldl1(F f, const ShortText& t) {
    return foldl1_(std::move(f), t);
}

namespace detail {
template <class F, class A>
A foldrLazyFrom(const std::shared_ptr<const F>& f, const std::shared_ptr<const qz::Lazy<A>>& z, const ShortText& t,
                std::size_t i) {
    if (i >= t.size()) return z->force();
    Word32 c = qz_text_short_ofs_cp(t.data(), i);
    std::size_t next = i + cpLength(c);
    qz::Lazy<A> rest([f, z, t, next] { return foldrLazyFrom<F, A>(f, z, t, next); });
    return (*f)(static_cast<Char>(c), rest);
}
} // namespace detail

// foldr f z t = f c0 (f c1 (... (f cn z))). A function taking the rest as `const qz::Lazy<A>&`
// may return without forcing it, and then nothing after its character is decoded. A function
// taking the rest as a plain A needs all of it: the text is walked backward, with no frame per
// character.
template <class F, class A>
A foldr(F f, A z, const ShortText& t) {
    if constexpr (std::is_invocable_v<F&, Char, const qz::Lazy<A>&>) {
        auto fp = std::make_shared<const F>(std::move(f));
        auto zp = std::make_shared<const qz::Lazy<A>>(qz::Lazy<A>::ready(std::move(z)));
        return detail::foldrLazyFrom<F, A>(fp, zp, t, 0);
    } else {
        const Word8* d = t.data();
        for (std::size_t i = t.size(); i > 0;) {
            Word32 c = qz_text_short_ofs_cp_rev(d, i);
            z = f(static_cast<Char>(c), std::move(z));
            i -= detail::cpLength(c);
        }
        return z;
    }
}
template <class F>
Char foldr1(F f, const ShortText& t) {
    if (t.empty()) detail::foldr1Empty();
    const Word8* d = t.data();
    std::size_t i = t.size();
    Word32 c = qz_text_short_ofs_cp_rev(d, i);
    Char z = static_cast<Char>(c);
    i -= detail::cpLength(c);
    while (i > 0) {
        Word32 x = qz_text_short_ofs_cp_rev(d, i);
        z = f(static_cast<Char>(x), z);
        i -= detail::cpLength(x);
    }
    return z;
}

namespace detail {
template <class P>
qz::List<ShortText> splitFrom(std::shared_ptr<P> p, ShortText t, std::size_t s) {
    return qz::List<ShortText>::defer([p = std::move(p), t = std::move(t), s]() mutable {
        const Word8* d = t.data();
        const std::size_t n = t.size();
        for (std::size_t i = s; i < n;) {
            Word32 c = qz_text_short_ofs_cp(d, i);
            std::size_t len = cpLength(c);
            if ((*p)(static_cast<Char>(c))) {
                ShortText piece = slice(t, static_cast<Int>(s), static_cast<Int>(i - s));
                return qz::List<ShortText>::cons(std::move(piece), splitFrom(std::move(p), std::move(t), i + len));
            }
            i += len;
        }
        ShortText last = s == 0 ? t : slice(t, static_cast<Int>(s), static_cast<Int>(n - s));
        return qz::List<ShortText>::cons(std::move(last), qz::List<ShortText>());
    });
}
} // namespace detail

// The pieces between the characters satisfying p, produced as the list is read: one more
// piece than there are delimiters.
template <class P>
qz::List<ShortText> split(P p, const ShortText& t) {
    return detail::splitFrom(std::make_shared<P>(std::move(p)), t, 0);
}

template <class P>
ShortText filter(P p, const ShortText& t) {
    const Word8* d = t.data();
    const std::size_t n = t.size();
    std::size_t i0 = detail::walkWhile(t, 0, p);
    if (i0 == n) return t;
    std::size_t j = i0;
    Word32 c = 0;
    while (j < n) { // the run of rejected characters, the first one already judged
        c = qz_text_short_ofs_cp(d, j);
        if (j != i0 && p(static_cast<Char>(c))) break;
        j += detail::cpLength(c);
    }
    if (j >= n) return i0 == 0 ? ShortText() : detail::copyBytes(d, i0);
    const auto at = [](std::size_t i) { return B{static_cast<Int>(i)}; };
    return detail::createUptoN(at(i0 + (n - j)), [&](MBA out) {
        detail::copyTo(out, B{}, d, at(i0));
        B w = at(i0);
        std::size_t k = j;
        bool keep = true; // the character at j was accepted above
        while (k < n) {
            Word32 x = qz_text_short_ofs_cp(d, k);
            const B len = at(detail::cpLength(x));
            if (k != j) keep = p(static_cast<Char>(x));
            if (keep) {
                detail::copyTo(out, w, d + k, len);
                w = w + len;
            }
            k += static_cast<std::size_t>(len.unB);
        }
        return w;
    });
}

template <class P>
ShortText dropAround(P p, const ShortText& t) {
    const std::size_t n = t.size();
    std::size_t b = detail::walkWhile(t, 0, p);
    if (b == n) return ShortText();
    std::size_t e = detail::walkBackWhile(t, n, p);
    if (e == 0 || e <= b) detail::dropAroundImpossible();
    if (b == 0 && e == n) return t;
    return detail::copyBytes(t.data() + b, e - b);
}

ShortText reverse(const ShortText& t);
ShortText intersperse(Char c, const ShortText& t);
ShortText intercalate(const ShortText& s, std::span<const ShortText> ts);
// n copies; a size past the signed 64-bit range raises "replicate: size overflow".
ShortText replicate(Int n, const ShortText& t);
ShortText append(const ShortText& a, const ShortText& b);
ShortText concat(std::span<const ShortText> ts);
inline ShortText operator+(const ShortText& a, const ShortText& b) { return append(a, b); }

// ---- instances ----------------------------------------------------------------------------------

// Inline, so that a comparison is the one memcmp with no call around it.
inline qz::Ordering compare(const ShortText& a, const ShortText& b) noexcept {
    const auto o = a <=> b;
    return o < 0 ? qz::Ordering::LT : o > 0 ? qz::Ordering::GT : qz::Ordering::EQ;
}
// Of two equal texts, max gives the second and min the first (one array or two).
inline ShortText max(const ShortText& a, const ShortText& b) noexcept { return compare(a, b) == qz::Ordering::GT ? a : b; }
inline ShortText min(const ShortText& a, const ShortText& b) noexcept { return compare(a, b) == qz::Ordering::GT ? b : a; }
inline ShortText mempty() noexcept { return ShortText(); }
inline ShortText mappend(const ShortText& a, const ShortText& b) { return append(a, b); }
inline ShortText mconcat(std::span<const ShortText> ts) { return concat(ts); }
ShortText sconcat(const ShortText& first, std::span<const ShortText> rest);
// stimes n t for any integral n, machine or Integer: the repetition; n of 0 gives the empty
// text, a negative n raises "stimes: positive multiplier expected". A count past the signed
// 64-bit range gives the empty text for an empty t and otherwise more bytes than a text can
// hold, "Data.ByteString.Short.replicate: size overflow", as a machine count whose product
// overflows does.
ShortText stimesInt(Int n, const ShortText& t);
ShortText stimes(const qz::Orvik::Num::Integer::Integer& n, const ShortText& t);
template <std::integral N>
ShortText stimes(N n, const ShortText& t) {
    if (std::in_range<Int>(n)) return stimesInt(static_cast<Int>(n), t);
    return stimes(qz::Orvik::Num::Integer::Integer(n), t);
}

void showsPrec(Int d, const ShortText& t, String& out);
String show(const ShortText& t);
ReadS<ShortText> readsPrec(Int d, std::u32string_view s);

// IsList: Char elements.
inline ShortText fromList(std::u32string_view s) { return fromString(s); }
inline ShortText fromListN(Int, std::u32string_view s) { return fromString(s); }
inline String toList(const ShortText& t) { return detail::chars(t); }

} // namespace qz::Data::Text::Short::Internal

// Byte counts add, subtract and multiply as the machine integer does, wrap-around included.
template <>
struct qz::NumInstance<qz::Data::Text::Short::Internal::B> {
    using T = qz::Data::Text::Short::Internal::B;
    using N = NumInstance<Int>;
    static T plus(T a, T b) noexcept { return {N::plus(a.unB, b.unB)}; }
    static T minus(T a, T b) noexcept { return {N::minus(a.unB, b.unB)}; }
    static T times(T a, T b) noexcept { return {N::times(a.unB, b.unB)}; }
    static T negate(T a) noexcept { return {N::negate(a.unB)}; }
    static T abs(T a) noexcept { return {N::abs(a.unB)}; }
    static T signum(T a) noexcept { return {N::signum(a.unB)}; }
    static T fromInteger(const qz::Orvik::Num::Integer::Integer& i) noexcept { return {N::fromInteger(i)}; }
};

template <>
struct qz::ShowInstance<qz::Data::Text::Short::Internal::ShortText>
    : ShowDefaults<qz::Data::Text::Short::Internal::ShortText> {
    using T = qz::Data::Text::Short::Internal::ShortText;
    static void showsPrec(Int d, const T& t, String& out) { qz::Data::Text::Short::Internal::showsPrec(d, t, out); }
};

template <>
struct qz::ReadInstance<qz::Data::Text::Short::Internal::ShortText>
    : ReadDefaults<qz::Data::Text::Short::Internal::ShortText> {
    using T = qz::Data::Text::Short::Internal::ShortText;
    static ReadS<T> readsPrec(Int d, std::u32string_view s) { return qz::Data::Text::Short::Internal::readsPrec(d, s); }
};

template <>
struct qz::Data::String_::IsStringInstance<qz::Data::Text::Short::Internal::ShortText> {
    static qz::Data::Text::Short::Internal::ShortText fromString(std::u32string_view s) {
        return qz::Data::Text::Short::Internal::fromString(s);
    }
};

// The semigroup and monoid of concatenation, each method the module's function of that name.
template <>
struct qz::SemigroupInstance<qz::Data::Text::Short::Internal::ShortText>
    : qz::SemigroupDefaults<qz::Data::Text::Short::Internal::ShortText> {
    using T = qz::Data::Text::Short::Internal::ShortText;
    static T append(const T& a, const T& b) { return qz::Data::Text::Short::Internal::append(a, b); }
    static T sconcat(const qz::NonEmpty<T>& ts) { return qz::Data::Text::Short::Internal::sconcat(ts.head, ts.tail); }
    template <std::integral N>
    static T stimes(N n, const T& t) {
        return qz::Data::Text::Short::Internal::stimes(n, t);
    }
    static T stimes(const qz::Orvik::Num::Integer::Integer& n, const T& t) {
        return qz::Data::Text::Short::Internal::stimes(n, t);
    }
    static T stimes(const qz::Orvik::Num::Natural::Natural& n, const T& t) {
        return qz::Data::Text::Short::Internal::stimes(qz::Orvik::Num::Integer::Integer(n), t);
    }
};
template <>
struct qz::MonoidInstance<qz::Data::Text::Short::Internal::ShortText> {
    using T = qz::Data::Text::Short::Internal::ShortText;
    static T mempty() noexcept { return T(); }
    static T mappend(const T& a, const T& b) { return qz::Data::Text::Short::Internal::append(a, b); }
    static T mconcat(const std::vector<T>& ts) { return qz::Data::Text::Short::Internal::concat(ts); }
};

template <>
struct qz::IsListInstance<qz::Data::Text::Short::Internal::ShortText> {
    using Item = Char;
    using T = qz::Data::Text::Short::Internal::ShortText;
    static T fromList(const std::vector<Char>& xs) { return qz::Data::Text::Short::Internal::fromString({xs.data(), xs.size()}); }
    static T fromListN(Int, const std::vector<Char>& xs) { return fromList(xs); }
    static std::vector<Char> toList(const T& t) {
        String s = qz::Data::Text::Short::Internal::detail::chars(t);
        return std::vector<Char>(s.begin(), s.end());
    }
};

// Hashing, deep evaluation, serialisation, formatting, the generic description and lifting:
// wherever a short text can be named, so can its tables.
#include "Data/Text/Short/Instances.hpp"
