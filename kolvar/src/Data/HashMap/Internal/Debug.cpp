#include "Data/HashMap/Internal/Debug.hpp"

namespace qz::Data::HashMap::Internal::Debug::detail {

void stimesNotPositive() { errorWithoutStackTrace("stimes: positive multiplier expected"); }

} // namespace qz::Data::HashMap::Internal::Debug::detail
