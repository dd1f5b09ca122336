#pragma once
// Conversions between strict text and the runtime's own forms of characters: unpacking,
// rendering as a string literal, texts from C string literals, one-character texts.
#include "Data/Text/Internal.hpp"
#include "qz/Show.hpp"

#include <span>
#include <string>

namespace qz::Data::Text::Show {

using Internal::Text;

// The characters of the text, in order.
std::u32string unpack(const Text& t);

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

} // namespace qz::Data::Text::Show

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
