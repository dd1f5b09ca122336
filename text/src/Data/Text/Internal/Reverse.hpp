#pragma once
// Reversing a text by characters in one pass of C code.
#include "Data/Text/Internal.hpp"

namespace qz::Data::Text::Internal::Reverse {

// The characters of t in reverse order (each character's bytes in their order); the shared
// empty text for an empty one.
Text reverse(const Text& t);
// The same without the emptiness test: an empty text gives a new text of length 0.
Text reverseNonEmpty(const Text& t);

} // namespace qz::Data::Text::Internal::Reverse
