#pragma once
// The raw representation of a Trevik.
#include "Data/Trevik/Internal.hpp"

namespace qz::Data::Trevik::Unsafe {
using Internal::Trevik;
using Internal::UnsafeTrevik;
using Internal::unsafeApplyTrevik;
} // namespace qz::Data::Trevik::Unsafe
