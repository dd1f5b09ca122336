#include "Data/Trevik/Internal.hpp"

namespace qz::Data::Trevik::Internal::detail {

void raise(const char* message, int line) {
    error(message, CallStack().push("error", SrcLoc{"trevik", "Data.Trevik.Internal", "./Data/Trevik/Internal", line, 5,
                                                    line, 5}));
}

} // namespace qz::Data::Trevik::Internal::detail
