/*
 * Raises the errors met when the deferred unit inside an empty Traversed or Sequenced action is
 * forced.
 */
#include "WithIndex/Classes.hpp"

#include "qz/Exception.hpp"

namespace qz::WithIndex::detail {

namespace {
[[noreturn]] void valueUsed(const char* message, int line, int startCol, int endCol) {
    // The line goes in twice: each span starts and ends on it.
    qz::error(message, CallStack().push("error", SrcLoc{"travix", "WithIndex", "src/WithIndex", line, startCol, line, endCol}));
}
} // namespace

void traversedValueUsed() { valueUsed("Traversed: value used", 686, 29, 34); }
void sequencedValueUsed() { valueUsed("Sequenced: value used", 707, 31, 36); }

} // namespace qz::WithIndex::detail
