#pragma once
// Mutable arrays over memory that can be lent to foreign code.
#include "Data/Array/Storable/Internals.hpp"

namespace qz::Data::Array::Storable {
using Internals::StorableArray;
using Internals::touchStorableArray;
using Internals::unsafeForeignPtrToStorableArray;
using Internals::withStorableArray;
} // namespace qz::Data::Array::Storable
