/*
 * Declares the terminal operations in pairs, one taking the handle and one bound to standard
 * output, which differ in nothing but the destination. Several operations switch a terminal mode
 * that outlives the call, and nothing here switches it back, so the caller has to issue the
 * opposite operation, also on its error paths. The two report operations send only a question; the
 * answer is read elsewhere, from standard input.
 */
#pragma once
// Writing control codes: each operation writes one escape text of the control-code library
// to a handle with the handle's string output (its encoding, newline mode and buffer), with no
// range check of its arguments and no flush; each has a twin without the handle that writes to
// standard output. Nothing tests whether the handle is a terminal.
#include "System/Console/ANSI/Codes.hpp"
#include "System/IO.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace qz::System::Console::ANSI {

using Codes::String;
using IO::Handle;

void hCursorUp(const Handle& h, Int n);
void cursorUp(Int n);
void hCursorDown(const Handle& h, Int n);
void cursorDown(Int n);
void hCursorForward(const Handle& h, Int n);
void cursorForward(Int n);
void hCursorBackward(const Handle& h, Int n);
void cursorBackward(Int n);
// The line forms also go to the first column, unlike hCursorDown and hCursorUp, which keep the
// column.
void hCursorDownLine(const Handle& h, Int n);
void cursorDownLine(Int n);
void hCursorUpLine(const Handle& h, Int n);
void cursorUpLine(Int n);
// The column counts from 0: column 0 is written as ESC [ 1 G.
void hSetCursorColumn(const Handle& h, Int column);
void setCursorColumn(Int column);
void hSetCursorPosition(const Handle& h, Int row, Int column);
void setCursorPosition(Int row, Int column);
// The terminal holds the saved position, not this program, so hRestoreCursor must go to the same
// terminal.
void hSaveCursor(const Handle& h);
void saveCursor();
void hRestoreCursor(const Handle& h);
void restoreCursor();
void hReportCursorPosition(const Handle& h);
void reportCursorPosition();
void hHideCursor(const Handle& h);
void hideCursor();
void hShowCursor(const Handle& h);
void showCursor();
// Pair this with hUseNormalScreenBuffer, or the user is left on the alternate screen when the
// program ends.
void hUseAlternateScreenBuffer(const Handle& h);
void useAlternateScreenBuffer();
void hUseNormalScreenBuffer(const Handle& h);
void useNormalScreenBuffer();
void hHyperlinkWithParams(const Handle& h, const std::vector<std::pair<String, String>>& params, std::u32string_view uri, std::u32string_view text);
void hyperlinkWithParams(const std::vector<std::pair<String, String>>& params, std::u32string_view uri, std::u32string_view text);
void hHyperlink(const Handle& h, std::u32string_view uri, std::u32string_view text);
void hyperlink(std::u32string_view uri, std::u32string_view text);
void hHyperlinkWithId(const Handle& h, std::u32string_view linkId, std::u32string_view uri, std::u32string_view text);
void hyperlinkWithId(std::u32string_view linkId, std::u32string_view uri, std::u32string_view text);
void hSetTitle(const Handle& h, std::u32string_view title);
void setTitle(std::u32string_view title);
// The layer is handed to the code builder without a check here. Internal::getReportedLayerColor
// reads answers for foreground and background and raises for underlining.
void hReportLayerColor(const Handle& h, Types::TerminalLayer layer);
void reportLayerColor(Types::TerminalLayer layer);
void hSetSGR(const Handle& h, const std::vector<Types::SGR>& sgrs);
void setSGR(const std::vector<Types::SGR>& sgrs);
void hClearFromCursorToScreenEnd(const Handle& h);
void clearFromCursorToScreenEnd();
void hClearFromCursorToScreenBeginning(const Handle& h);
void clearFromCursorToScreenBeginning();
void hClearScreen(const Handle& h);
void clearScreen();
void hClearFromCursorToLineEnd(const Handle& h);
void clearFromCursorToLineEnd();
void hClearFromCursorToLineBeginning(const Handle& h);
void clearFromCursorToLineBeginning();
void hClearLine(const Handle& h);
void clearLine();
void hEnableLineWrap(const Handle& h);
void enableLineWrap();
void hDisableLineWrap(const Handle& h);
void disableLineWrap();
void hScrollPageUp(const Handle& h, Int n);
void scrollPageUp(Int n);
void hScrollPageDown(const Handle& h, Int n);
void scrollPageDown(Int n);

} // namespace qz::System::Console::ANSI
