/*
 * Renders values as text in the runtime's literal syntax, appending to a String the caller
 * supplies. The showsPrec methods at the end are thin wrappers: integers go to showSigned or
 * appendDecimal, floating values to showFloating, characters and strings to showLitChar and
 * showLitString. The precedence d affects only signed and floating values, where it decides
 * whether a negative one is parenthesised. Nothing is cleared first, so output can be built up by
 * successive calls.
 */
#include "qz/Show.hpp"

#include "qz/FloatDigits.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qz {

namespace {

// Mnemonics of the control characters 0..31, as character and string literals write them.
constexpr const char* kAsciiNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Widens each byte through unsigned char, so a byte above 127 would not sign-extend where char is
// signed.
void appendAscii(const char* p, std::size_t n, String& out) {
    std::size_t at = out.size();
    out.resize(at + n);
    for (std::size_t i = 0; i < n; ++i) out[at + i] = static_cast<unsigned char>(p[i]);
}
void appendAscii(const char* p, String& out) { appendAscii(p, std::strlen(p), out); }

void appendDecimal(Word v, String& out) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room. It writes no
    // terminator, hence the explicit length below.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    appendAscii(buf, static_cast<std::size_t>(r.ptr - buf), out);
}

// A minus sign binds at precedence 6, so a negative value in a tighter context is enclosed: -5
// gives "-5" at d = 6 and "(-5)" at d = 7.
void showSigned(Int d, Int v, String& out) {
    if (v < 0) {
        if (d > 6) out.push_back(U'(');
        out.push_back(U'-');
        // The magnitude as an unsigned word, so that the most negative value does not overflow.
        appendDecimal(Word{0} - static_cast<Word>(v), out);
        if (d > 6) out.push_back(U')');
    } else {
        appendDecimal(static_cast<Word>(v), out);
    }
}

template <class F>
void showFloating(Int d, F x, String& out) {
    // Tested before the sign, since a NaN may carry a sign bit and must print without minus or
    // parentheses.
    if (std::isnan(x)) {
        out.append(U"NaN");
        return;
    }
    // signbit also catches negative zero, which x < 0 would miss.
    bool negative = std::signbit(x);
    if (negative) {
        if (d > 6) out.push_back(U'(');
        out.push_back(U'-');
        x = -x;
    }
    if (std::isinf(x)) {
        out.append(U"Infinity");
    } else {
        const FloatDigitBuffer ds = floatToDigitBuffer(x);
        // The digits stand for 0.d1d2... times 10^e. Exponents 0 to 7 print positionally; digits
        // "1" with e = 8 print as "1.0e7", and "5" with e = -1 as "5.0e-2".
        Int e = ds.exponent;
        if (e < 0 || e > 7) {
            // d.ddde<n>, with at least one digit after the point
            out.push_back(static_cast<unsigned char>(ds.d[0]));
            out.push_back(U'.');
            if (ds.n == 1)
                out.push_back(U'0');
            else
                appendAscii(ds.d + 1, ds.n - 1, out);
            out.push_back(U'e');
            // The exponent drops by one because one digit moved before the point. Precedence 0
            // keeps a negative exponent free of parentheses.
            showSigned(0, e - 1, out);
        } else if (e == 0) {
            out.append(U"0.");
            appendAscii(ds.d, ds.n, out);
        } else {
            auto whole = static_cast<std::size_t>(e);
            // Too few digits to reach the point, so zeros fill the gap: "12" with e = 4 gives
            // "1200.0".
            if (ds.n <= whole) {
                appendAscii(ds.d, ds.n, out);
                out.append(whole - ds.n, U'0');
                out.append(U".0");
            } else {
                // The point falls inside the digits: "125" with e = 2 gives "12.5".
                appendAscii(ds.d, whole, out);
                out.push_back(U'.');
                appendAscii(ds.d + whole, ds.n - whole, out);
            }
        }
    }
    if (negative && d > 6) out.push_back(U')');
}

bool isAsciiDigit(Char c) { return c >= U'0' && c <= U'9'; }

} // namespace

// Leaves both kinds of quote unescaped; which one needs escaping depends on the enclosing literal,
// so callers handle that first.
void showLitChar(Char c, String& out) {
    if (c > 0x7F) {
        out.push_back(U'\\');
        appendDecimal(c, out);
        return;
    }
    switch (c) {
    case 0x7F: out.append(U"\\DEL"); return;
    case U'\\': out.append(U"\\\\"); return;
    case U'\a': out.append(U"\\a"); return;
    case U'\b': out.append(U"\\b"); return;
    case U'\f': out.append(U"\\f"); return;
    case U'\n': out.append(U"\\n"); return;
    case U'\r': out.append(U"\\r"); return;
    case U'\t': out.append(U"\\t"); return;
    case U'\v': out.append(U"\\v"); return;
    default: break;
    }
    if (c >= U' ') {
        out.push_back(c);
        return;
    }
    // Only codes 0 to 31 get here, which keeps the table index in range.
    out.push_back(U'\\');
    appendAscii(kAsciiNames[c], out);
}

void showLitString(std::u32string_view s, String& out) {
    out.reserve(out.size() + s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        Char c = s[i];
        if (c == U'"') {
            out.append(U"\\\"");
            continue;
        }
        if (c >= U' ' && c < 0x7F && c != U'\\') {
            out.push_back(c);
            continue;
        }
        showLitChar(c, out);
        // An escape that the next character would extend gets an empty "\&" after it.
        if (i + 1 < s.size()) {
            Char n = s[i + 1];
            // Numeric escapes have no fixed length, so code 200 followed by '1' is written
            // "\200\&1", not "\2001". Likewise "\SO" before 'H' would read as "\SOH".
            if ((c > 0x7F && isAsciiDigit(n)) || (c == 0x0E && n == U'H')) out.append(U"\\&");
        }
    }
}

// Splits after each newline, ending a line with a backslash and opening the next with one, so the
// pieces form one literal with string gaps. Empty input yields the single line "".
std::vector<String> showMultiLineString(std::u32string_view s) {
    std::vector<String> lines;
    Char lead = U'"';
    for (;;) {
        std::size_t nl = s.find(U'\n');
        String line(1, lead);
        if (nl == std::u32string_view::npos) {
            showLitString(s, line);
            line += U'"';
            lines.push_back(std::move(line));
            return lines;
        }
        showLitString(s.substr(0, nl), line);
        s.remove_prefix(nl + 1);
        // A final newline closes the literal on its own line instead of starting an empty one.
        if (s.empty()) {
            line += U"\\n\"";
            lines.push_back(std::move(line));
            return lines;
        }
        line += U"\\n\\";
        lines.push_back(std::move(line));
        lead = U'\\';
    }
}

FloatDigits floatToDigits(Double x) {
    const FloatDigitBuffer ds = floatToDigitBuffer(x);
    return {std::string(ds.d, ds.n), ds.exponent};
}
FloatDigits floatToDigits(Float x) {
    const FloatDigitBuffer ds = floatToDigitBuffer(x);
    return {std::string(ds.d, ds.n), ds.exponent};
}

void ShowInstance<Int8>::showsPrec(Int d, Int8 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Int16>::showsPrec(Int d, Int16 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Int32>::showsPrec(Int d, Int32 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Int64>::showsPrec(Int d, Int64 x, String& out) { showSigned(d, x, out); }
// Unsigned values have no sign to enclose, so precedence is ignored.
void ShowInstance<Word8>::showsPrec(Int, Word8 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Word16>::showsPrec(Int, Word16 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Word32>::showsPrec(Int, Word32 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Word64>::showsPrec(Int, Word64 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Double>::showsPrec(Int d, Double x, String& out) { showFloating(d, x, out); }
void ShowInstance<Float>::showsPrec(Int d, Float x, String& out) { showFloating(d, x, out); }

void ShowInstance<bool>::showsPrec(Int, bool x, String& out) { out.append(x ? U"True" : U"False"); }
void ShowInstance<Unit>::showsPrec(Int, Unit, String& out) { out.append(U"()"); }
void ShowInstance<Ordering>::showsPrec(Int, Ordering x, String& out) {
    out.append(x == LT ? U"LT" : x == EQ ? U"EQ" : U"GT");
}

void ShowInstance<Char>::showsPrec(Int, Char c, String& out) {
    // Only the single quote needs escaping here; a double quote prints bare, the reverse of string
    // literals.
    if (c == U'\'') {
        out.append(U"'\\''");
        return;
    }
    out.push_back(U'\'');
    showLitChar(c, out);
    out.push_back(U'\'');
}

void ShowInstance<Char>::showList(std::span<const Char> s, String& out) {
    out.push_back(U'"');
    showLitString(std::u32string_view(s.data(), s.size()), out);
    out.push_back(U'"');
}

void ShowInstance<String>::showsPrec(Int, const String& s, String& out) {
    out.push_back(U'"');
    showLitString(s, out);
    out.push_back(U'"');
}

} // namespace qz
