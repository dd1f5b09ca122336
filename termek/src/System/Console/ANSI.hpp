#pragma once
// Terminal control and queries. The control operations (Control.hpp) write escape texts to a
// handle, or their twins to standard output, without flushing. A query writes its request to
// a handle, flushes it, and reads the answer from standard input, which is switched to no
// buffering (character at a time, not line at a time, on a terminal) and no echo for the
// length of the query and restored afterwards, also when the query raises. A terminal that
// does not answer within half a second, answers in another form, or whose input has ended
// gives an absent result.
//
// The half-second limit is a deadline checked at each wait for input (each wait is bounded by
// the time left), not an asynchronous timeout: the outcome is the same, and no other thread
// is involved.
#include "Data/Colour/RGB.hpp"
#include "System/Console/ANSI/Control.hpp"
#include "System/Console/ANSI/Internal.hpp"
#include "Text/ParserCombinators/ReadP.hpp"

#include <optional>
#include <utility>

namespace qz::System::Console::ANSI {

using Internal::getReportedCursorPosition;
using Internal::getReportedLayerColor;
using Internal::hNowSupportsANSI;
using Internal::hSupportsANSI;
using Internal::hSupportsANSIColor;
template <class A>
using ReadP = Text::ParserCombinators::ReadP::ReadP<A>;
using LayerColor = Data::Colour::RGB::RGB<Word16>;

bool supportsANSI();
bool supportsANSIColor();
std::optional<bool> hSupportsANSIWithoutEmulation(const Handle& h);

// ESC "[" row ";" column "R", both decimal (counted from 1, wrapping modulo 2^64).
ReadP<std::pair<Int, Int>> cursorPosition();
// ESC "]" the layer's number ";rgb:" three runs of one to four hexadecimal digits of one
// length separated by "/", then BEL or ST; each run the high digits of a 16-bit channel.
ReadP<LayerColor> layerColor(Types::TerminalLayer layer);

// (row, column) counted from 0.
std::optional<std::pair<Int, Int>> hGetCursorPosition(const Handle& h);
std::optional<std::pair<Int, Int>> getCursorPosition();
std::optional<LayerColor> hGetLayerColor(const Handle& h, Types::TerminalLayer layer);
std::optional<LayerColor> getLayerColor(Types::TerminalLayer layer);
// (rows, columns), by moving the cursor to the far corner and asking where it is; the cursor
// is put back whatever the query does.
std::optional<std::pair<Int, Int>> hGetTerminalSize(const Handle& h);
std::optional<std::pair<Int, Int>> getTerminalSize();

namespace detail {
// Discards what standard input has ready now; input at its end has nothing ready.
void clearStdin();
} // namespace detail

} // namespace qz::System::Console::ANSI
