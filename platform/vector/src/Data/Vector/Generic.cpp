#include "Data/Vector/Generic.hpp"

#include "qz/CallStack.hpp"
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

// The errors carry the allocation routine's location, as a call stack of one frame.
void checkNewLength(Int n, Int elementSize) {
    if (n < 0) qz::error("Primitive.basicUnsafeNew: negative length: " + std::to_string(n), CallStack::at("error"));
    if (n > std::numeric_limits<Int>::max() / elementSize)
        qz::error("Primitive.basicUnsafeNew: length too large: " + std::to_string(n), CallStack::at("error"));
}

Int grownLength(Int length, Int by, Int elementSize) {
    Int n = 0;
    // Past the largest machine integer the count is too large whatever the element; the
    // message gives the exact sum (both operands are below 2^63, so it fits a word).
    if (__builtin_add_overflow(length, by, &n))
        qz::error("Primitive.basicUnsafeNew: length too large: " +
                      std::to_string(static_cast<Word>(length) + static_cast<Word>(by)),
                  CallStack::at("error"));
    checkNewLength(n, elementSize);
    return n;
}

} // namespace qz::Data::Vector::Generic::Mutable
