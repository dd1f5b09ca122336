#include "Text/Morlin/Combinator.hpp"

#include "Debug/Trace.hpp"

namespace qz::Text::Morlin::Combinator {

void traceLine(const String& line) { Debug::Trace::trace(line); }

} // namespace qz::Text::Morlin::Combinator
