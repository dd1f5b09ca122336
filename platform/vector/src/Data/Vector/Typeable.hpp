#pragma once
// The type representations of the boxed and unboxed vectors and of their constructor tags live
// beside the types, in Data/Vector.hpp and Data/Vector/Unboxed.hpp; this header brings both.
#include "Data/Typeable.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Unboxed.hpp"
