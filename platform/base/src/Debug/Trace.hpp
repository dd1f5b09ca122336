#pragma once
// The runtime's debugging trace: a message written as one line to the standard error stream.
#include "qz/Types.hpp"

#include <string>

namespace qz::Debug::Trace {

// Writes the message and a newline, in UTF-8, with one write, so that lines from several
// threads do not interleave.
void trace(std::u32string_view message);

} // namespace qz::Debug::Trace
