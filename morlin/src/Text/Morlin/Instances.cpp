#include "Text/Morlin/Instances.hpp"

namespace qz::Text::Morlin::Prim {

void stimesEmptyError() {
    // The frame is the empty list's fromList as called from this module, named as users know the
    // module rather than by this C++ function.
    static const CallStack site =
        CallStack().push("fromList", SrcLoc{"morlin", "Text.Morlin.Prim", "Text/Morlin/Instances.hpp", 151, 16, 151, 34});
    error("NonEmpty.fromList: empty list", site);
}
void stimesRangeError() { error("Text.Morlin.Prim.stimes: count out of range"); }

} // namespace qz::Text::Morlin::Prim
