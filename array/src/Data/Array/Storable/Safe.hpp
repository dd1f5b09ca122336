#pragma once
// Mutable arrays over memory that can be lent to foreign code, without the operation that
// wraps memory the caller vouches for (unsafeForeignPtrToStorableArray, in
// Data/Array/Storable.hpp and Data/Array/Unsafe.hpp): every array here is one the library
// allocated, so the checked operations of Data/Array/Base.hpp keep every access in bounds.
#include "Data/Array/Storable/Internals.hpp"

namespace qz::Data::Array::Storable::Safe {
using Internals::StorableArray;
using Internals::touchStorableArray;
using Internals::withStorableArray;
} // namespace qz::Data::Array::Storable::Safe
