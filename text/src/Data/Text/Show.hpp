#pragma once
// Conversions between strict text and the runtime's own forms of characters: unpacking,
// rendering as a string literal, texts from C string literals, one-character texts.
#include "Data/Text/Internal.hpp"
#include "qz/List.hpp"
#include "qz/Show.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace qz::Data::Text::Show {
using qz::Char;

using Internal::Text;

// The characters of the text, in order, as a lazy list decoded as it is walked.
List<Char> unpack(const Text& t);

// The text in double quotes, its characters written with the string-literal escapes,
// followed by whatever the caller appends. The precedence is ignored.
void showsPrec(Int d, const Text& t, String& out);
String show(const Text& t);
// "[" the texts rendered as by showsPrec, separated by "," "]".
void showList(std::span<const Text> ts, String& out);

// Bytes before the first zero byte.
Int addrLen(const char* addr) noexcept;
// The text of a NUL-terminated ASCII literal.
Text unpackCStringAscii(const char* addr);
// The text of a NUL-terminated literal in which U+0000 is written C0 80 and a surrogate in
// its three-byte form (it becomes U+FFFD).
Text unpackCString(const char* addr);

// The text of one character (a surrogate becomes U+FFFD).
Text singleton(Char c);

namespace detail {
// The characters of the text, in order, as a string, decoded in one pass.
String unpackString(const Text& t);
// A text over a new array holding a copy of the n bytes at p (well-formed UTF-8).
Text fromValidUtf8(const char8_t* p, std::size_t n);
} // namespace detail

} // namespace qz::Data::Text::Show

// Text literals checked while compiling: `u8"caf\u00e9"_t` or `"abc"_t`. A literal that is
// not well-formed UTF-8 (a stray or missing continuation byte, an overlong form, a
// surrogate, anything above U+10FFFF) does not compile. Each literal is built once, on
// first use, and shared afterwards; an embedded "\0" is kept.
namespace qz::Data::Text::literals {

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char8_t bytes[N]{};
    static constexpr std::size_t size = N - 1; // without the terminating zero
    consteval Utf8Literal(const char8_t (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<char8_t>(s[i]);
    }
};

constexpr bool wellFormedUtf8(const char8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned b = p[i];
        std::size_t len;
        unsigned lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b < 0x80) len = 1;
        else if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else return false;
        if (len > n - i) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned c = p[i + k];
            if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

} // namespace detail

template <detail::Utf8Literal S>
Internal::Text operator""_t() {
    static_assert(detail::wellFormedUtf8(S.bytes, S.size), "a text literal must be well-formed UTF-8");
    static const Internal::Text t = Show::detail::fromValidUtf8(S.bytes, S.size);
    return t;
}

} // namespace qz::Data::Text::literals

namespace qz {

template <>
struct ShowInstance<Data::Text::Internal::Text> {
    static void showsPrec(Int d, const Data::Text::Internal::Text& t, String& out) {
        Data::Text::Show::showsPrec(d, t, out);
    }
    static String show(const Data::Text::Internal::Text& t) { return Data::Text::Show::show(t); }
    static void showList(std::span<const Data::Text::Internal::Text> ts, String& out) {
        Data::Text::Show::showList(ts, out);
    }
};

} // namespace qz
