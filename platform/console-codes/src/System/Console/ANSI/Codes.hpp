#pragma once
// Escape texts of terminal control, ECMA-48 forms with the SGR numbers terminals commonly
// show. Pure builders: nothing is written here.
//
// Conventions: counts pass through unchanged (no range check); `setCursorColumnCode` and
// `setCursorPositionCode` take positions counted from 0, as `getCursorPosition` reports them,
// and write them plus one (computed wide, so the largest Int does not wrap). Operating-system
// commands (title, hyperlink, colour queries) end with ST; the strings placed inside one lose
// their C0 and C1 control characters and DEL, which would otherwise end the command early and
// let the rest reach the terminal as control codes.
#include "System/Console/ANSI/Types.hpp"
#include "qz/Types.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::System::Console::ANSI::Codes {

using String = std::u32string;
using Types::SGR;

// The decimal renderer of parameters.
String decimal(Int n);
// CSI, the parameters by `render` separated by ";", then the final code.
template <class F>
String renderCsi(F&& render, std::span<const Int> params, std::u32string_view final) {
    String out = U"\x1b[";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) out.push_back(U';');
        out += render(params[i]);
    }
    out.append(final);
    return out;
}
// The SGR parameters of a list of commands, in order.
std::vector<Int> sgrToParams(std::span<const SGR> sgrs);
// Final codes.
inline constexpr std::u32string_view setSGRFinal = U"m";
inline constexpr std::u32string_view setCursorPositionFinal = U"H";

String cursorUpCode(Int n);
String cursorDownCode(Int n);
String cursorForwardCode(Int n);
String cursorBackwardCode(Int n);
String cursorDownLineCode(Int n);
String cursorUpLineCode(Int n);
String setCursorColumnCode(Int column);
String setCursorPositionCode(Int row, Int column);
String saveCursorCode();
String restoreCursorCode();
String reportCursorPositionCode();
String hideCursorCode();
String showCursorCode();
String useAlternateScreenBufferCode();
String useNormalScreenBufferCode();
String scrollPageUpCode(Int n);
String scrollPageDownCode(Int n);
String clearFromCursorToScreenEndCode();
String clearFromCursorToScreenBeginningCode();
String clearScreenCode();
String clearFromCursorToLineEndCode();
String clearFromCursorToLineBeginningCode();
String clearLineCode();
String enableLineWrapCode();
String disableLineWrapCode();
String setSGRCode(std::span<const SGR> sgrs);
inline String setSGRCode(const std::vector<SGR>& sgrs) { return setSGRCode(std::span<const SGR>(sgrs)); }
String setTitleCode(std::u32string_view title);
// OSC 8: the parameters as key=value pairs joined by ":", the target URI, ST, the shown text,
// then the closing OSC 8 with no parameters and no URI.
String hyperlinkWithParamsCode(const std::vector<std::pair<String, String>>& params, std::u32string_view uri,
                               std::u32string_view text);
String reportLayerColorCode(Types::TerminalLayer layer);

} // namespace qz::System::Console::ANSI::Codes
