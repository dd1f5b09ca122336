#pragma once
// The operator <> of builders and the digit conversion, for the number renderers.
#include "Data/Text/Internal/Builder.hpp"

namespace qz::Data::Text::Internal::Builder::Functions {
using qz::Char;

// `<>`: the same operation as append.
inline Builder op_append(const Builder& a, const Builder& b) { return ::qz::Data::Text::Internal::Builder::append(a, b); }
using ::qz::Data::Text::Internal::Builder::i2d;

} // namespace qz::Data::Text::Internal::Builder::Functions
