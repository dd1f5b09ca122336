#include "Data/Vector/Generic.hpp"

#include "qz/Exception.hpp"

#include <cstdint>
#include <limits>

namespace qz::Data::Vector::Generic {

void checkSlice(Int i, Int m, Int n) {
    if (i < 0 || m < 0 || i > n || m > n - i)
        qz::error("Data.Vector.Generic.slice: invalid slice (" + std::to_string(i) + "," + std::to_string(m) + "," +
                  std::to_string(n) + ")");
}

void checkIndex(Int i, Int n) {
    if (i < 0 || i >= n) qz::error("index out of bounds (" + std::to_string(i) + "," + std::to_string(n) + ")");
}

void checkLengthsMatch(Int target, Int source) {
    if (target != source) qz::error("length mismatch");
}

} // namespace qz::Data::Vector::Generic

namespace qz::Data::Vector::Generic::Mutable {

void checkNewLength(Int n, Int elementSize) {
    if (n < 0) qz::error("Primitive.basicUnsafeNew: negative length: " + std::to_string(n));
    if (n > std::numeric_limits<Int>::max() / elementSize)
        qz::error("Primitive.basicUnsafeNew: length too large: " + std::to_string(n));
}

} // namespace qz::Data::Vector::Generic::Mutable
