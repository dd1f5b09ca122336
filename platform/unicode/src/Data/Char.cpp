#include "Data/Char.hpp"

#include "qz/Exception.hpp"

#include <string>

namespace qz::Data::Char {

namespace {

// The runtime's rendering of a character value: quoted, with the string-literal escapes;
// everything above U+007E is written as a decimal escape.
std::string showChar(qz::Char c) {
    static const char* const asciiNames[] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",  "n",
        "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
    };
    std::string s = "'";
    if (c == U'\'') {
        s += "\\'";
    } else if (c == U'\\') {
        s += "\\\\";
    } else if (c < 0x20) {
        s += '\\';
        s += asciiNames[c];
    } else if (c < 0x7F) {
        s += static_cast<char>(c);
    } else if (c == 0x7F) {
        s += "\\DEL";
    } else {
        s += '\\';
        s += std::to_string(static_cast<std::uint32_t>(c));
    }
    s += '\'';
    return s;
}

} // namespace

Int digitToInt(qz::Char c) {
    if (isDigit(c)) return static_cast<Int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<Int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<Int>(c - U'A') + 10;
    errorWithoutStackTrace("Char.digitToInt: not a digit " + showChar(c));
}

qz::Char intToDigit(Int i) {
    if (i >= 0 && i <= 9) return static_cast<qz::Char>(U'0' + i);
    if (i >= 10 && i <= 15) return static_cast<qz::Char>(U'a' + (i - 10));
    errorWithoutStackTrace("Char.intToDigit: not a digit " + std::to_string(i));
}

qz::Char chr(Int i) {
    if (i >= 0 && i <= 0x10FFFF) return static_cast<qz::Char>(i);
    // The runtime shows the argument at application precedence: negative numbers in parentheses.
    errorWithoutStackTrace("Prelude.chr: bad argument: " + (i < 0 ? "(" + std::to_string(i) + ")" : std::to_string(i)));
}

} // namespace qz::Data::Char
