/*
 * Each entry point raises a fixed message through error, with a one-entry call stack whose
 * location strictSite builds.
 */
#include "Data/HashMap/Internal/Strict.hpp"

namespace qz::Data::HashMap::Internal::Strict {
namespace {
// The span stays on one line and covers the five letters of "error": column 15 ends at 20.
SrcLoc strictSite(int line, int col) {
    return SrcLoc{"kolvar", "Data.HashMap.Internal.Strict", "./Data/HashMap/Internal/Strict", line, col, line, col + 5};
}
} // namespace

void test_bottom() {
    error("Data.HashMap.alterF internal error: hit test_bottom", CallStack().push("error", strictSite(363, 15)));
}
void bogus(Unit) {
    error("Data.HashMap.alterF internal error: hit bogus#", CallStack().push("error", strictSite(366, 12)));
}
void impossibleAdjust() {
    error("Data.HashMap.alterF internal error: impossible adjust", CallStack().push("error", strictSite(369, 20)));
}

} // namespace qz::Data::HashMap::Internal::Strict
