#pragma once
// The operator <> of builders and the digit conversion, for the number renderers.
#include "Data/Text/Internal/Builder.hpp"

namespace qz::Data::Text::Internal::Builder::Functions {
using qz::Char;

// `<>` (named append, as the operator is throughout): the builders' own append.
using ::qz::Data::Text::Internal::Builder::append;
using ::qz::Data::Text::Internal::Builder::i2d;

} // namespace qz::Data::Text::Internal::Builder::Functions
