#pragma once
// The raw representation of a Trevik.
#include "Data/Trevik/Internal.hpp"

namespace qz::Data::Trevik::Unsafe {
using Internal::Trevik;
using Internal::UnsafeTrevik;
using Internal::unsafeApplyTrevik;
} // namespace qz::Data::Trevik::Unsafe

// The class tables of both types: wherever the module names them, so can their tables.
#include "Data/Trevik/Classes.hpp"
