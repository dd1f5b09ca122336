#include "Data/Vector/Storable.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <limits>

namespace qz::Data::Vector::Storable::detail {

void checkNewLength(Int n, Int elementSize) {
    if (n < 0)
        qz::error("Storable.basicUnsafeNew: negative length: " + std::to_string(n), CallStack::at("error"));
    const Int s = elementSize < 1 ? 1 : elementSize;
    if (n > std::numeric_limits<Int>::max() / s)
        qz::error("Storable.basicUnsafeNew: length too large: " + std::to_string(n), CallStack::at("error"));
}

} // namespace qz::Data::Vector::Storable::detail
