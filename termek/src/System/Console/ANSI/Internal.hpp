#pragma once
// Terminal detection and report reading. `isNotDumb` ("TERM" unset or not exactly "dumb") and
// `insideEmacs` ("INSIDE_EMACS" set) are read from the environment once per process, on first
// demand. A report is what standard input delivers for one query: the start sequence, the body
// and a terminating sequence, or the empty string when nothing complete arrived within half a
// second or input ended.
#include "System/Console/ANSI/Types.hpp"
#include "System/IO.hpp"

#include <string>
#include <vector>

namespace qz::System::Console::ANSI::Internal {

using String = std::u32string;

bool isNotDumb();
bool insideEmacs();

// Writable, a terminal, and TERM not "dumb" (the two handle questions always both asked).
bool hSupportsANSI(const IO::Handle& h);
bool hNowSupportsANSI(const IO::Handle& h);
// As hSupportsANSI but TERM "dumb" inside an editor's terminal counts as colour-capable too.
bool hSupportsANSIColor(const IO::Handle& h);

// The report of a cursor-position request (CSI ... "R").
String getReportedCursorPosition();
// The report of a colour request for the layer (OSC "10;rgb:" or "11;rgb:" ... BEL or ST);
// the underlining layer raises "getReportedLayerColor does not support underlining.".
String getReportedLayerColor(Types::TerminalLayer layer);

namespace detail {
// Reads a report from standard input within 500 ms: the start sequence character by
// character (stopping at the first that differs), then body characters until one of the
// terminating sequences, the first whose first character matches, is read through; a
// mismatch inside a terminator counts as body. The deadline bounds each wait for input. An
// empty list of terminators raises "getReport requires a list of terminating sequences.".
String getReport(std::u32string_view start, const std::vector<String>& terminators);
// Waits at most `ms` milliseconds for a character of standard input; nothing when the time
// runs out or input has ended.
std::optional<Char> readCharWithin(Int ms);
} // namespace detail

} // namespace qz::System::Console::ANSI::Internal
