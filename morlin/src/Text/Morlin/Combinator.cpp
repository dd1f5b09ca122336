/*
 * Writes trace lines except in runs made for messages, and expands the combinator instance list
 * with plain `template`.
 */
#include "Text/Morlin/Combinator.hpp"

#include "Debug/Trace.hpp"

namespace qz::Text::Morlin::Combinator {

void traceLine(const String& line) {
    if (Prim::runningForMessages()) return;
    Debug::Trace::trace(line);
}

#define QZ_MORLIN_INSTANCE template
#include "Text/Morlin/Internal/CombinatorInstances.inc"
#undef QZ_MORLIN_INSTANCE

} // namespace qz::Text::Morlin::Combinator
