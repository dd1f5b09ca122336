/*
 * Re-exports the internal module's names as the public interface and adds small functions built on
 * its walks. The take and drop family asks a detail helper for a byte offset and keeps what lies
 * before or after it, so only the wanted side is made. break_ and breakEnd return both sides
 * through span and spanEnd with the predicate negated. The _st literal checks its bytes during
 * compilation, which is why it can build its text without a check at run time.
 */
#pragma once
// Short text's public interface: the operations of the internal module, all its instances,
// and the small wrappers defined by one operation each.
#include "Data/Text/Short/Instances.hpp"
#include "Data/Text/Short/Internal.hpp"

namespace qz::Data::Text::Short {
// The public names are the internal module's.
using Internal::B, Internal::ByteString, Internal::CP, Internal::ShortByteString,
      Internal::ShortText, Internal::all, Internal::append, Internal::compare, Internal::concat,
      Internal::cons, Internal::cp2ch, Internal::decodeStringShort_, Internal::dropAround,
      Internal::empty, Internal::encodeStringShort, Internal::filter, Internal::find,
      Internal::findIndex, Internal::foldl, Internal::foldl1, Internal::foldl1_, Internal::foldl_,
      Internal::foldr, Internal::foldr1, Internal::fromByteString, Internal::fromByteStringUnsafe,
      Internal::fromList, Internal::fromListN, Internal::fromLitAsciiAddr,
      Internal::fromLitMUtf8Addr, Internal::fromShortByteString,
      Internal::fromShortByteStringUnsafe, Internal::fromString, Internal::fromStringConstr,
      Internal::fromStringLit, Internal::fromText, Internal::indexEndMaybe, Internal::indexMaybe,
      Internal::intercalate, Internal::intersperse, Internal::invalidUtf8StreamMessage,
      Internal::isAscii, Internal::isPrefixOf, Internal::isSuffixOf, Internal::isSurrogate,
      Internal::isValidUtf8, Internal::length, Internal::mappend, Internal::mconcat,
      Internal::mempty, Internal::null, Internal::operator+, Internal::pack, Internal::readsPrec,
      Internal::replaceSurrogate, Internal::replacementText, Internal::replicate, Internal::reverse,
      Internal::sconcat, Internal::shortTextDataType, Internal::show, Internal::showsPrec,
      Internal::singleton, Internal::singleton_, Internal::slice, Internal::snoc, Internal::span,
      Internal::spanEnd, Internal::split, Internal::splitAt, Internal::splitAtEnd, Internal::stimes,
      Internal::stimesInt, Internal::stripPrefix, Internal::stripSuffix, Internal::toBuilder,
      Internal::toByteString, Internal::toList, Internal::toShortByteString, Internal::toString,
      Internal::toText, Internal::uncons, Internal::unpack, Internal::unsnoc, Internal::utf8Length;

template <class P>
bool any(P p, const ShortText& t) {
    return Internal::find(std::move(p), t).has_value();
}
// One side of splitAt or splitAtEnd, without copying the other.
inline ShortText take(Int n, const ShortText& t) { return Internal::detail::before(t, Internal::detail::frontCut(n, t)); }
// With n of 0 or less the cut is at 0 and t itself comes back; with n past the end the result is
// empty.
inline ShortText drop(Int n, const ShortText& t) { return Internal::detail::after(t, Internal::detail::frontCut(n, t)); }
// endCut answers where the last n code points start: for 61 C3 A9 and n = 1 that is 1, so C3 A9 is
// kept here and 61 by dropEnd.
inline ShortText takeEnd(Int n, const ShortText& t) { return Internal::detail::after(t, Internal::detail::endCut(n, t)); }
inline ShortText dropEnd(Int n, const ShortText& t) { return Internal::detail::before(t, Internal::detail::endCut(n, t)); }
// One side of span or spanEnd, found by the same walk; the other side is not made at all.
template <class P>
ShortText takeWhile(P p, const ShortText& t) {
    return Internal::detail::before(t, Internal::detail::walkWhile(t, 0, p));
}
template <class P>
ShortText dropWhile(P p, const ShortText& t) {
    return Internal::detail::after(t, Internal::detail::walkWhile(t, 0, p));
}
template <class P>
ShortText takeWhileEnd(P p, const ShortText& t) {
    return Internal::detail::after(t, Internal::detail::walkBackWhile(t, t.size(), p));
}
template <class P>
ShortText dropWhileEnd(P p, const ShortText& t) {
    return Internal::detail::before(t, Internal::detail::walkBackWhile(t, t.size(), p));
}
// break is a reserved word in C++, hence the underscore. The cut falls at the first character for
// which p holds.
template <class P>
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> break_(P p, const ShortText& t) {
    return span([&p](Char c) { return !p(c); }, t);
}
template <class P>
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> breakEnd(P p, const ShortText& t) {
    return spanEnd([&p](Char c) { return !p(c); }, t);
}

// A literal checked when compiled: "abc"_st. Bytes that are not well-formed UTF-8 (or hold a
// surrogate) do not compile.
namespace literal {
// Used as a template argument, which requires its array to be public. N counts the terminating
// zero.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N];
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
        if (!valid()) throw "not well-formed UTF-8"; // not a constant expression: the literal is refused
    }
    consteval bool valid() const {
        std::size_t i = 0, n = N - 1;
        while (i < n) {
            unsigned c = static_cast<unsigned char>(bytes[i]);
            std::size_t k = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
            // Tested before the following bytes are read, so a sequence cut off at the end is
            // refused without looking at the terminator. k is 0 for a stray continuation byte, C0,
            // C1 and F5 upwards.
            if (k == 0 || i + k > n) return false;
            // Only the second byte has a range that depends on the lead: E0 and F0 raise the lower
            // bound against overlong forms, ED lowers the upper one against surrogates and F4
            // against values above 10FFFF. ED A0 80 fails because A0 > 9F.
            unsigned lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            unsigned hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            for (std::size_t j = 1; j < k; ++j) {
                unsigned b = static_cast<unsigned char>(bytes[i + j]);
                if (j == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return false;
            }
            i += k;
        }
        return true;
    }
};
} // namespace literal

inline namespace literals {
template <literal::Utf8Literal L>
ShortText operator""_st() {
    // Each distinct literal has its own instantiation and so its own t, built on first use. The
    // size leaves out the terminator: one two-byte character is held in 3 chars and gives 2 bytes.
    static const ShortText t = fromShortByteStringUnsafe(
        ShortByteString(reinterpret_cast<const Word8*>(L.bytes), sizeof(L.bytes) - 1));
    return t;
}
} // namespace literals

} // namespace qz::Data::Text::Short
