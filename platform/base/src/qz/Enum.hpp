#pragma once
// The standard errors of enumerations, raised without a call stack and naming the type:
//   toEnumError("T", 3, {0, 2})  "Enum.toEnum{T}: tag (3) is outside of bounds (0,2)"
//   succError("T")               "Enum.succ{T}: tried to take `succ' of maxBound"
//   predError("T")               "Enum.pred{T}: tried to take `pred' of minBound"
#include "qz/Types.hpp"

#include <string_view>
#include <utility>

namespace qz {

[[noreturn]] void toEnumError(std::string_view type, Int tag, std::pair<Int, Int> bounds);
[[noreturn]] void succError(std::string_view type);
[[noreturn]] void predError(std::string_view type);

} // namespace qz
