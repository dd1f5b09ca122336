#include "Data/HashMap/Internal/Strict.hpp"

namespace qz::Data::HashMap::Internal::Strict {
namespace {
SrcLoc site(int line, int col) {
    return SrcLoc{"kolvar", "Data.HashMap.Internal.Strict", "./Data/HashMap/Internal/Strict", line, col, line, col + 5};
}
} // namespace

void test_bottom() {
    error("Data.HashMap.alterF internal error: hit test_bottom", CallStack().push("error", site(363, 15)));
}
void bogus(Unit) {
    error("Data.HashMap.alterF internal error: hit bogus#", CallStack().push("error", site(366, 12)));
}
void impossibleAdjust() {
    error("Data.HashMap.alterF internal error: impossible adjust", CallStack().push("error", site(369, 20)));
}

} // namespace qz::Data::HashMap::Internal::Strict
