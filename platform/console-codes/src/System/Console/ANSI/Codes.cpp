/*
 * Builds the escape texts in memory and returns them as UTF-32 strings; no state is kept between
 * calls. Builders that take a count go through csi1, those that take a position through
 * decimalPlusOne, and the fixed ones append a literal to csi. Renditions take two steps:
 * sgrToParams turns the commands into numbers, then renderCsi joins them. Strings that end up
 * inside an operating-system command pass through oscSafe before they are placed between osc and
 * st.
 */
#include "System/Console/ANSI/Codes.hpp"

#include <variant>

namespace qz::System::Console::ANSI::Codes {

namespace {

const String csi = U"\x1b[";
const String osc = U"\x1b]";
const String st = U"\x1b\\";

// The number is always written, sign and zero included: csi1(3, U'A') gives ESC [ 3 A, and a count
// of 0 gives ESC [ 0 A.
String csi1(Int n, Char final) {
    String out = csi + decimal(n);
    out.push_back(final);
    return out;
}
// n + 1 in decimal, without wrapping at the top of Int's range.
String decimalPlusOne(Int n) {
    // The sum is taken in 128 bits because adding 1 to the largest Int would be signed overflow.
    // 9223372036854775807 becomes 9223372036854775808, which still fits the unsigned type below.
    const __int128 v = static_cast<__int128>(n) + 1;
    if (v >= 0 && v <= static_cast<__int128>(UINT64_MAX)) {
        const auto u = static_cast<unsigned long long>(v);
        const std::string s = std::to_string(u);
        return String(s.begin(), s.end());
    }
    // Reached for negative sums alone, which fit Int again: n = -5 gives -4, while n = -1 gives 0
    // and takes the branch above.
    return decimal(static_cast<Int>(v));
}
// Drops what would end or corrupt an operating-system command: C0 controls, DEL, C1 controls.
String oscSafe(std::u32string_view s) {
    String out;
    out.reserve(s.size());
    // The first test covers BEL and ESC, the second DEL and the C1 range, which holds the
    // one-character ST (0x9c). Characters from 0xa0 up pass, so accented letters survive. The
    // printable rest of an embedded sequence stays as plain text.
    for (Char c : s)
        if (!(c < 0x20 || (c >= 0x7f && c <= 0x9f))) out.push_back(c);
    return out;
}
// Relies on the enumerators of Color standing in SGR order, Black 0 to White 7; reordering them
// would change the colours shown.
Int colorNumber(Types::Color c) { return static_cast<Int>(c); }

} // namespace

// The digits and the sign are ASCII, so each char widens directly to one Char. Also serves as the
// render argument of renderCsi.
String decimal(Int n) {
    const std::string s = std::to_string(n);
    return String(s.begin(), s.end());
}

// Each command yields exactly one number, so the result has the length and order of the input, and
// an empty list gives an empty vector.
std::vector<Int> sgrToParams(std::span<const SGR> sgrs) {
    using namespace Types;
    std::vector<Int> out;
    for (const SGR& s : sgrs) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, SGR::Reset>) {
                    out.push_back(0);
                } else if constexpr (std::is_same_v<V, SGR::SetConsoleIntensity>) {
                    // 22 switches off bold and faint alike, so it serves as the normal intensity.
                    out.push_back(v.intensity == ConsoleIntensity::BoldIntensity    ? 1
                                  : v.intensity == ConsoleIntensity::FaintIntensity ? 2
                                                                                    : 22);
                } else if constexpr (std::is_same_v<V, SGR::SetItalicized>) {
                    out.push_back(v.on ? 3 : 23);
                } else if constexpr (std::is_same_v<V, SGR::SetUnderlining>) {
                    out.push_back(v.underlining == Underlining::SingleUnderline   ? 4
                                  : v.underlining == Underlining::DoubleUnderline ? 21
                                                                                  : 24);
                } else {
                    // SetColor is the alternative left for this branch. The layer and intensity
                    // choose the base and the colour adds 0 to 7: vivid red foreground is 90 + 1 =
                    // 91, dull cyan background 40 + 6 = 46.
                    const Int base = v.layer == ConsoleLayer::Foreground ? (v.intensity == ColorIntensity::Dull ? 30 : 90)
                                                                         : (v.intensity == ColorIntensity::Dull ? 40 : 100);
                    out.push_back(base + colorNumber(v.color));
                }
            },
            s.rep);
    }
    return out;
}

String cursorUpCode(Int n) { return csi1(n, U'A'); }
String cursorDownCode(Int n) { return csi1(n, U'B'); }
String cursorForwardCode(Int n) { return csi1(n, U'C'); }
String cursorBackwardCode(Int n) { return csi1(n, U'D'); }
String cursorDownLineCode(Int n) { return csi1(n, U'E'); }
String cursorUpLineCode(Int n) { return csi1(n, U'F'); }
String setCursorColumnCode(Int column) { return csi + decimalPlusOne(column) + U"G"; }
String setCursorPositionCode(Int row, Int column) {
    // The row comes first: row 0, column 9 gives ESC [ 1 ; 10 H.
    return csi + decimalPlusOne(row) + U";" + decimalPlusOne(column) + String(setCursorPositionFinal);
}
// The literal is split because a hex escape takes in every hex digit after it; written as one
// piece, the 7 would become part of the escape.
String saveCursorCode() { return U"\x1b" U"7"; }
String restoreCursorCode() { return U"\x1b" U"8"; }
String reportCursorPositionCode() { return csi + U"6n"; }
String hideCursorCode() { return csi + U"?25l"; }
String showCursorCode() { return csi + U"?25h"; }
String useAlternateScreenBufferCode() { return csi + U"?1049h"; }
String useNormalScreenBufferCode() { return csi + U"?1049l"; }
String scrollPageUpCode(Int n) { return csi1(n, U'S'); }
String scrollPageDownCode(Int n) { return csi1(n, U'T'); }
String clearFromCursorToScreenEndCode() { return csi + U"0J"; }
String clearFromCursorToScreenBeginningCode() { return csi + U"1J"; }
String clearScreenCode() { return csi + U"2J"; }
String clearFromCursorToLineEndCode() { return csi + U"0K"; }
String clearFromCursorToLineBeginningCode() { return csi + U"1K"; }
String clearLineCode() { return csi + U"2K"; }
String enableLineWrapCode() { return csi + U"?7h"; }
String disableLineWrapCode() { return csi + U"?7l"; }
String setSGRCode(std::span<const SGR> sgrs) {
    const std::vector<Int> ps = sgrToParams(sgrs);
    // An empty list leaves no digits, giving ESC [ m, which terminals take as a reset.
    return renderCsi(decimal, ps, setSGRFinal);
}
String setTitleCode(std::u32string_view title) { return osc + U"0;" + oscSafe(title) + st; }
String hyperlinkWithParamsCode(const std::vector<std::pair<String, String>>& params, std::u32string_view uri,
                               std::u32string_view text) {
    String out = osc + U"8;";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) out.push_back(U':');
        out += oscSafe(params[i].first);
        out.push_back(U'=');
        out += oscSafe(params[i].second);
    }
    out.push_back(U';');
    out += oscSafe(uri);
    // ST ends the opening command here, so the text after it is displayed instead of being read as
    // part of the URI.
    out += st;
    out.append(text);
    out += osc + U"8;;" + st;
    return out;
}
String reportLayerColorCode(Types::TerminalLayer layer) {
    switch (layer) {
    case Types::TerminalLayer::Foreground: return osc + U"10;?" + st;
    case Types::TerminalLayer::Background: return osc + U"11;?" + st;
    // Leaves the switch for the return below it, so every path returns a string.
    case Types::TerminalLayer::Underlining: break;
    }
    return osc + U"58;?" + st;
}

} // namespace qz::System::Console::ANSI::Codes
