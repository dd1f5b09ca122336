/*
 * Turns each terminal operation into one string write. A handle operation asks Codes for the
 * finished escape text and passes it to put, the one place where output happens; its twin calls
 * the handle operation with System::IO::stdout(), so a change to the handle operation reaches
 * both. No state is kept here: what the terminal remembers, such as a hidden cursor or a style,
 * lasts until another code changes it. Codes and ordinary text written to the same handle share
 * its buffer and so keep their order.
 */
#include "System/Console/ANSI/Control.hpp"

namespace qz::System::Console::ANSI {

namespace {
// The code text is an argument and so complete before this runs; an error while building it leaves
// the handle untouched. An error of the write itself, such as the IOException for a closed handle,
// passes through to the caller.
void put(const Handle& h, const String& code) { IO::Strings::hPutStr(h, code); }
} // namespace

void hCursorUp(const Handle& h, Int n) { put(h, Codes::cursorUpCode(n)); }
void cursorUp(Int n) { hCursorUp(System::IO::stdout(), n); }
void hCursorDown(const Handle& h, Int n) { put(h, Codes::cursorDownCode(n)); }
void cursorDown(Int n) { hCursorDown(System::IO::stdout(), n); }
// The count goes to the code builder as given, 0 and negative numbers included.
void hCursorForward(const Handle& h, Int n) { put(h, Codes::cursorForwardCode(n)); }
void cursorForward(Int n) { hCursorForward(System::IO::stdout(), n); }
void hCursorBackward(const Handle& h, Int n) { put(h, Codes::cursorBackwardCode(n)); }
void cursorBackward(Int n) { hCursorBackward(System::IO::stdout(), n); }
void hCursorDownLine(const Handle& h, Int n) { put(h, Codes::cursorDownLineCode(n)); }
void cursorDownLine(Int n) { hCursorDownLine(System::IO::stdout(), n); }
void hCursorUpLine(const Handle& h, Int n) { put(h, Codes::cursorUpLineCode(n)); }
void cursorUpLine(Int n) { hCursorUpLine(System::IO::stdout(), n); }
void hSetCursorColumn(const Handle& h, Int column) { put(h, Codes::setCursorColumnCode(column)); }
void setCursorColumn(Int column) { hSetCursorColumn(System::IO::stdout(), column); }
// Row comes before column, here and in the code. The arguments count from 0 and the terminal from
// 1, so (0, 0) is written as ESC [ 1 ; 1 H.
void hSetCursorPosition(const Handle& h, Int row, Int column) { put(h, Codes::setCursorPositionCode(row, column)); }
void setCursorPosition(Int row, Int column) { hSetCursorPosition(System::IO::stdout(), row, column); }
void hSaveCursor(const Handle& h) { put(h, Codes::saveCursorCode()); }
void saveCursor() { hSaveCursor(System::IO::stdout()); }
void hRestoreCursor(const Handle& h) { put(h, Codes::restoreCursorCode()); }
void restoreCursor() { hRestoreCursor(System::IO::stdout()); }
// Writes the request ESC [ 6 n and reads nothing. The answer can arrive only once the request has
// left the buffer, so flush h before Internal::getReportedCursorPosition is called to collect it.
void hReportCursorPosition(const Handle& h) { put(h, Codes::reportCursorPositionCode()); }
void reportCursorPosition() { hReportCursorPosition(System::IO::stdout()); }
void hHideCursor(const Handle& h) { put(h, Codes::hideCursorCode()); }
void hideCursor() { hHideCursor(System::IO::stdout()); }
void hShowCursor(const Handle& h) { put(h, Codes::showCursorCode()); }
void showCursor() { hShowCursor(System::IO::stdout()); }
void hUseAlternateScreenBuffer(const Handle& h) { put(h, Codes::useAlternateScreenBufferCode()); }
void useAlternateScreenBuffer() { hUseAlternateScreenBuffer(System::IO::stdout()); }
void hUseNormalScreenBuffer(const Handle& h) { put(h, Codes::useNormalScreenBufferCode()); }
void useNormalScreenBuffer() { hUseNormalScreenBuffer(System::IO::stdout()); }
void hHyperlinkWithParams(const Handle& h, const std::vector<std::pair<String, String>>& params, std::u32string_view uri, std::u32string_view text) { put(h, Codes::hyperlinkWithParamsCode(params, uri, text)); }
void hyperlinkWithParams(const std::vector<std::pair<String, String>>& params, std::u32string_view uri, std::u32string_view text) { hHyperlinkWithParams(System::IO::stdout(), params, uri, text); }
// A link without parameters is the general form with an empty list, so the three link operations
// share one code builder.
void hHyperlink(const Handle& h, std::u32string_view uri, std::u32string_view text) { put(h, Codes::hyperlinkWithParamsCode({}, uri, text)); }
void hyperlink(std::u32string_view uri, std::u32string_view text) { hHyperlink(System::IO::stdout(), uri, text); }
// The id travels as an ordinary parameter: linkId "i" gives the list {("id", "i")}. The view is
// copied into a String because the list holds owned strings.
void hHyperlinkWithId(const Handle& h, std::u32string_view linkId, std::u32string_view uri, std::u32string_view text) { put(h, Codes::hyperlinkWithParamsCode({{String(U"id"), String(linkId)}}, uri, text)); }
void hyperlinkWithId(std::u32string_view linkId, std::u32string_view uri, std::u32string_view text) { hHyperlinkWithId(System::IO::stdout(), linkId, uri, text); }
void hSetTitle(const Handle& h, std::u32string_view title) { put(h, Codes::setTitleCode(title)); }
void setTitle(std::u32string_view title) { hSetTitle(System::IO::stdout(), title); }
void hReportLayerColor(const Handle& h, Types::TerminalLayer layer) { put(h, Codes::reportLayerColorCode(layer)); }
void reportLayerColor(Types::TerminalLayer layer) { hReportLayerColor(System::IO::stdout(), layer); }
// An empty list is not skipped; it goes to setSGRCode like any other and its text is written.
void hSetSGR(const Handle& h, const std::vector<Types::SGR>& sgrs) { put(h, Codes::setSGRCode(sgrs)); }
void setSGR(const std::vector<Types::SGR>& sgrs) { hSetSGR(System::IO::stdout(), sgrs); }
void hClearFromCursorToScreenEnd(const Handle& h) { put(h, Codes::clearFromCursorToScreenEndCode()); }
void clearFromCursorToScreenEnd() { hClearFromCursorToScreenEnd(System::IO::stdout()); }
void hClearFromCursorToScreenBeginning(const Handle& h) { put(h, Codes::clearFromCursorToScreenBeginningCode()); }
void clearFromCursorToScreenBeginning() { hClearFromCursorToScreenBeginning(System::IO::stdout()); }
// Erasing does not move the cursor. To go on writing from the top left, set the position to (0, 0)
// as well.
void hClearScreen(const Handle& h) { put(h, Codes::clearScreenCode()); }
void clearScreen() { hClearScreen(System::IO::stdout()); }
void hClearFromCursorToLineEnd(const Handle& h) { put(h, Codes::clearFromCursorToLineEndCode()); }
void clearFromCursorToLineEnd() { hClearFromCursorToLineEnd(System::IO::stdout()); }
void hClearFromCursorToLineBeginning(const Handle& h) { put(h, Codes::clearFromCursorToLineBeginningCode()); }
void clearFromCursorToLineBeginning() { hClearFromCursorToLineBeginning(System::IO::stdout()); }
void hClearLine(const Handle& h) { put(h, Codes::clearLineCode()); }
void clearLine() { hClearLine(System::IO::stdout()); }
void hEnableLineWrap(const Handle& h) { put(h, Codes::enableLineWrapCode()); }
void enableLineWrap() { hEnableLineWrap(System::IO::stdout()); }
void hDisableLineWrap(const Handle& h) { put(h, Codes::disableLineWrapCode()); }
void disableLineWrap() { hDisableLineWrap(System::IO::stdout()); }
// Moves the page's content and not the cursor: a count of 2 is written as ESC [ 2 S.
void hScrollPageUp(const Handle& h, Int n) { put(h, Codes::scrollPageUpCode(n)); }
void scrollPageUp(Int n) { hScrollPageUp(System::IO::stdout(), n); }
void hScrollPageDown(const Handle& h, Int n) { put(h, Codes::scrollPageDownCode(n)); }
void scrollPageDown(Int n) { hScrollPageDown(System::IO::stdout(), n); }

} // namespace qz::System::Console::ANSI
