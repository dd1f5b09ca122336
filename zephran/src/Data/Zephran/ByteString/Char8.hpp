#pragma once
// Byte-string parsers that see every byte as the character of the same code point: character
// classes, single characters, peeks, runs and scans over characters, white space and
// literals. No decoding: the characters lie in U+0000 to U+00FF, and a character is put back
// as a byte by its low 8 bits where a byte is needed.
#include "Data/String.hpp"
#include "Data/Zephran/ByteString/Internal.hpp"
#include "Data/Zephran/Internal/Numbers.hpp"

namespace qz::Data::Zephran::ByteString::Char8 {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

using Internal::Parser;
using Data::ByteString::ByteString;

// ---- predicates ----------------------------------------------------------------------------
// Function objects, so that the runs know them as this library's own tests (see OwnTest).

inline constexpr struct IsDigit {
    constexpr bool operator()(Char c) const noexcept { return c - U'0' <= 9; }
} isDigit{};
inline constexpr struct IsAlphaAscii {
    constexpr bool operator()(Char c) const noexcept { return (c >= 0x61 && c <= 0x7A) || (c >= 0x41 && c <= 0x5A); }
} isAlpha_ascii{};
inline constexpr struct IsSpace {
    constexpr bool operator()(Char c) const noexcept { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
} isSpace{};
// The bytes above 0xA5 that are not letters in ISO 8859-15.
const FastSet::FastSet& iso8859_15Exclusions();
inline constexpr struct IsAlphaIso8859_15 {
    bool operator()(Char c) const noexcept {
        if ((c >= 0x61 && c <= 0x7A) || (c >= 0x41 && c <= 0x5A)) return true;
        if (c < 0xA6) return false;
        return !iso8859_15Exclusions().member(static_cast<Word8>(c & 0xFF));
    }
} isAlpha_iso8859_15{};
inline constexpr struct IsDigitW8 {
    constexpr bool operator()(Word8 b) const noexcept { return static_cast<Word8>(b - 0x30) <= 9; }
} isDigit_w8{};
inline constexpr struct IsSpaceW8 {
    constexpr bool operator()(Word8 b) const noexcept { return b == 0x20 || static_cast<Word8>(b - 0x09) <= 4; }
} isSpace_w8{};
inline constexpr struct IsHorizontalSpace {
    constexpr bool operator()(Word8 b) const noexcept { return b == 0x09 || b == 0x20; }
} isHorizontalSpace{};
inline constexpr struct IsEndOfLine {
    constexpr bool operator()(Word8 b) const noexcept { return b == 0x0A || b == 0x0D; }
} isEndOfLine{};

// A character test from a class string: the character's low 8 bits looked up in its set.
struct ClassTest {
    Internal::ClassTest bytes;
    bool operator()(Char c) const noexcept { return bytes(static_cast<Word8>(c & 0xFF)); }
};
inline ClassTest inClass(const String& s) { return {Internal::inClass(s)}; }
inline ClassTest notInClass(const String& s) { return {Internal::notInClass(s)}; }

namespace detail {
// A test on characters applied to bytes.
template <class P>
struct OnChar {
    P p;
    [[gnu::always_inline]] bool operator()(Word8 b) const { return p(static_cast<Char>(b)); }
};
template <class P>
inline constexpr bool own = std::is_same_v<P, IsDigit> || std::is_same_v<P, IsAlphaAscii> || std::is_same_v<P, IsSpace> ||
                            std::is_same_v<P, IsAlphaIso8859_15> || std::is_same_v<P, ClassTest>;
template <class P>
auto onChar(P p) {
    if constexpr (own<P>) return Internal::OwnTest<OnChar<P>>{{p}};
    else return OnChar<P>{p};
}
inline Char toChar(Word8 b) noexcept { return b; }
} // namespace detail

} // namespace qz::Data::Zephran::ByteString::Char8

namespace qz::Data::Zephran::ByteString::Internal {
template <>
inline constexpr bool ownTest<Char8::IsDigitW8> = true;
template <>
inline constexpr bool ownTest<Char8::IsSpaceW8> = true;
template <>
inline constexpr bool ownTest<Char8::IsHorizontalSpace> = true;
template <>
inline constexpr bool ownTest<Char8::IsEndOfLine> = true;
} // namespace qz::Data::Zephran::ByteString::Internal

namespace qz::Data::Zephran::ByteString::Char8 {

// ---- single characters ---------------------------------------------------------------------

namespace detail {
template <class P>
auto charTest(P p, std::shared_ptr<const String> label = nullptr) {
    return Internal::oneByte<Char>([p](Word8 b) { return p(static_cast<Char>(b)) ? std::optional<Char>(b) : std::nullopt; },
                                   &Internal::satisfyWithMessage(), std::move(label));
}
std::shared_ptr<const String> name(const char32_t* prefix, Char c);
std::shared_ptr<const String> name(const char32_t* s);
} // namespace detail

template <class P>
auto satisfy(P p) {
    return detail::charTest(std::move(p));
}
inline auto anyChar() {
    return Internal::oneByte<Char>([](Word8 b) { return std::optional<Char>(b); }, &Internal::satisfyMessage());
}
// The character c; one above U+00FF matches no byte.
inline auto char_(Char c) {
    return detail::charTest([c](Char x) { return x == c; }, detail::name(U"", c));
}
inline auto notChar(Char c) {
    return detail::charTest([c](Char x) { return x != c; }, detail::name(U"not ", c));
}
// The byte of c's low 8 bits.
inline auto char8(Char c) {
    Word8 w = static_cast<Word8>(c & 0xFF);
    return Internal::oneByte<Word8>([w](Word8 b) { return b == w ? std::optional<Word8>(b) : std::nullopt; },
                                    &Internal::satisfyMessage(), detail::name(U"", c));
}
inline auto digit() { return detail::charTest(isDigit, detail::name(U"digit")); }
inline auto letter_ascii() { return detail::charTest(isAlpha_ascii, detail::name(U"letter_ascii")); }
inline auto letter_iso8859_15() { return detail::charTest(isAlpha_iso8859_15, detail::name(U"letter_iso8859_15")); }
inline auto space() { return detail::charTest(isSpace, detail::name(U"space")); }

Parser<std::optional<Char>> peekChar();
inline auto peekChar_() {
    return Internal::oneByte<Char, false>([](Word8 b) { return std::optional<Char>(b); }, &Internal::satisfyMessage());
}

// ---- runs ----------------------------------------------------------------------------------

template <class P>
auto takeWhile(P p) {
    return Internal::takeWhile(detail::onChar(std::move(p)));
}
template <class P>
auto takeWhile1(P p) {
    return Internal::takeWhile1(detail::onChar(std::move(p)));
}
template <class P>
auto takeTill(P p) {
    return Internal::takeTill(detail::onChar(std::move(p)));
}
template <class P>
auto skipWhile(P p) {
    return Internal::skipWhile(detail::onChar(std::move(p)));
}
// The bytes accepted by the step p (state and character to the next state, or nothing).
template <class S, class P>
auto scan(S s0, P p) {
    return Internal::scan(std::move(s0), [p](const S& s, Word8 b) { return p(s, static_cast<Char>(b)); });
}
inline auto skipSpace() { return Internal::skipWhile(isSpace_w8); }

// ---- literals ------------------------------------------------------------------------------

// The characters' low 8 bits, packed once.
ByteString packChars(std::u32string_view s);
inline auto fromString(std::u32string_view s) { return Internal::string(packChars(s)); }

// s .*> p: the literal, then p's outcome.
template <class P>
auto stringThen(const ByteString& s, P p) {
    return Zephran::Internal::Types::thenP(Internal::string(s), std::move(p));
}
// p <*. s: p's value, the literal following it.
template <class P>
auto beforeString(P p, const ByteString& s) {
    return Zephran::Internal::Types::beforeP(std::move(p), Internal::string(s));
}

// ---- numbers -------------------------------------------------------------------------------
//
// The parsers of Data/Zephran/Internal/Numbers.hpp over byte strings; the text module offers
// the same ones.

QZ_ZEPHRAN_NUMBER_ENTRIES(ByteString)

namespace detail {
// The run of one or more digits itself, and its value at Integer: each byte b, in order,
// multiplies the value by 10 and adds (b - 48) mod 256, digit or not.
inline auto decimal8() { return Numbers::digitText<ByteString>(); }
Numbers::Integer f(const ByteString& s);
using Numbers::HexDigit;
inline constexpr HexDigit isHexDigit_w8{};
} // namespace detail

} // namespace qz::Data::Zephran::ByteString::Char8

namespace qz::Data::String_ {
template <>
struct IsStringInstance<Zephran::ByteString::Internal::Parser<Data::ByteString::ByteString>> {
    static Zephran::ByteString::Internal::Parser<Data::ByteString::ByteString> fromString(std::u32string_view s) {
        return Zephran::ByteString::Char8::fromString(s);
    }
};
} // namespace qz::Data::String_
