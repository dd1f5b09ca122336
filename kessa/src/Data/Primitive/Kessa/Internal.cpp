#include "Data/Primitive/Kessa/Internal.hpp"

#include <string>

namespace qz::Data::Primitive::Kessa::Internal::detail {

void dieTooSmall(Int size, Int need) {
    error("Data.Primitive.Kessa.Internal.Kessa: byte array of " + std::to_string(size) +
          " bytes is smaller than one element of " + std::to_string(need) + " bytes");
}

} // namespace qz::Data::Primitive::Kessa::Internal::detail
