#include "qz/Enum.hpp"

#include "qz/Exception.hpp"

#include <string>

namespace qz {

void toEnumError(std::string_view type, Int tag, std::pair<Int, Int> bounds) {
    errorWithoutStackTrace("Enum.toEnum{" + std::string(type) + "}: tag (" + std::to_string(tag) + ") is outside of bounds (" +
                           std::to_string(bounds.first) + "," + std::to_string(bounds.second) + ")");
}
void succError(std::string_view type) {
    errorWithoutStackTrace("Enum.succ{" + std::string(type) + "}: tried to take `succ' of maxBound");
}
void predError(std::string_view type) {
    errorWithoutStackTrace("Enum.pred{" + std::string(type) + "}: tried to take `pred' of minBound");
}

} // namespace qz
