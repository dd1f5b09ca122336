#pragma once
// A strict text whose exact byte length is known before any byte is written: a byte length
// and a writer that stores exactly that many bytes at a given offset of a mutable array.
// Running it allocates one array of exactly that length and lets the writer fill it.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "qz/Types.hpp"

#include <functional>

namespace qz::Data::Text::Internal::StrictBuilder {

struct StrictTextBuilder {
    // The exact number of bytes the writer stores; 0 or more.
    Int sbLength = 0;
    // Stores sbLength bytes of well-formed UTF-8 from the given offset on; checks no bounds.
    // Empty for a builder of length 0.
    std::function<void(Array::MArray&, Int)> sbWrite;
};

// The shared empty builder.
inline StrictTextBuilder mempty() { return StrictTextBuilder{}; }
// a then b; an operand of length 0 gives the other one unchanged.
StrictTextBuilder append(StrictTextBuilder a, StrictTextBuilder b);
inline StrictTextBuilder operator+(StrictTextBuilder a, StrictTextBuilder b) {
    return append(std::move(a), std::move(b));
}

// Runs the builder into one new array of exactly sbLength bytes; length 0 gives `empty`.
Text toText(const StrictTextBuilder& b);
// Copies the text's bytes.
StrictTextBuilder fromText(const Text& t);
// The character in UTF-8, a surrogate written as U+FFFD.
StrictTextBuilder fromChar(Char c);

} // namespace qz::Data::Text::Internal::StrictBuilder
