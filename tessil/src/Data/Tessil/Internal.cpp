#include "Data/Tessil/Internal.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

namespace qz::Data::Tessil::Internal {

void oops(const std::string& text) {
    // The one frame is the error call in this module.
    error("Data.Align: internal error: " + text,
          CallStack().push("error", SrcLoc{"tessil", "Data.Tessil.Internal",
                                           "src/Data/Tessil/Internal", 0, 0, 0, 0}));
}

} // namespace qz::Data::Tessil::Internal
