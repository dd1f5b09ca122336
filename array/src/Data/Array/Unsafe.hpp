#pragma once
// The operations whose correct use rests on the caller: reinterpreting casts, and freezes and
// thaws that may share storage.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO/Internals.hpp"
#include "Data/Array/Storable/Internals.hpp"

namespace qz::Data::Array::Unsafe {
using Base::castSTUArray;
using Base::unsafeFreeze;
using Base::unsafeThaw;
using IO::Internals::castIOUArray;
using Storable::Internals::unsafeForeignPtrToStorableArray;
} // namespace qz::Data::Array::Unsafe
