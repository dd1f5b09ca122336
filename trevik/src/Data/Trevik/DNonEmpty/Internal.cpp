#include "Data/Trevik/DNonEmpty/Internal.hpp"

namespace qz::Data::Trevik::DNonEmpty::Internal::detail {

void fromListEmpty(int line) {
    error("Data.Trevik.DNonEmpty.fromList: empty list",
          CallStack().push("error", SrcLoc{"trevik", "Data.Trevik.DNonEmpty.Internal", "./Data/Trevik/DNonEmpty/Internal",
                                           line, 5, line, 5}));
}

} // namespace qz::Data::Trevik::DNonEmpty::Internal::detail
