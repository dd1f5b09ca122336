/*
 * Checks lengths and allocates the aligned blocks behind storable vectors; growth and allocation
 * both pass through checkNewLength, so they raise the same errors.
 */
#include "Data/Vector/Storable.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <limits>
#include <new>

namespace qz::Data::Vector::Storable::detail {

void checkNewLength(Int n, Int elementSize) {
    if (n < 0)
        qz::error("Storable.basicUnsafeNew: negative length: " + std::to_string(n), CallStack::at("error"));
    // Counting a size below 1 as 1 keeps the division below defined.
    const Int s = elementSize < 1 ? 1 : elementSize;
    if (n > std::numeric_limits<Int>::max() / s)
        qz::error("Storable.basicUnsafeNew: length too large: " + std::to_string(n), CallStack::at("error"));
}

Int grownLength(Int length, Int by, Int elementSize) {
    Int n = 0;
    // The unsigned sum in the message does not wrap: the largest Int plus 1 prints as
    // 9223372036854775808.
    if (__builtin_add_overflow(length, by, &n))
        qz::error("Storable.basicUnsafeNew: length too large: " +
                      std::to_string(static_cast<Word>(length) + static_cast<Word>(by)),
                  CallStack::at("error"));
    checkNewLength(n, elementSize);
    return n;
}

FP::ForeignPtr<void> newBlock(Int n, Int elementSize, Int alignment) {
    checkNewLength(n, elementSize);
    const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(elementSize);
    const std::size_t align = alignment < 1 ? 1 : static_cast<std::size_t>(alignment);
    void* p = ::operator new(bytes ? bytes : 1, std::align_val_t{align});
    // Memory from the aligned operator new must be released with the same alignment, so the
    // deleter captures it.
    return FP::ForeignPtr<void>(p, [align](void* q) { ::operator delete(q, std::align_val_t{align}); });
}

} // namespace qz::Data::Vector::Storable::detail
