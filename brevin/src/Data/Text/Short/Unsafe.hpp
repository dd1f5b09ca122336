#pragma once
// The unchecked ways in and out, passed on from the internal module.
#include "Data/Text/Short/Internal.hpp"

namespace qz::Data::Text::Short::Unsafe {
using Internal::fromByteStringUnsafe;
using Internal::fromShortByteStringUnsafe;
using Internal::ShortText;
} // namespace qz::Data::Text::Short::Unsafe
