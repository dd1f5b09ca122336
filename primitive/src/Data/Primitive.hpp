#pragma once
// Everything of the primitive memory layer in one include.
#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/MachDeps.hpp"
#include "Data/Primitive/MutVar.hpp"
#include "Data/Primitive/MVar.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/PrimVar.hpp"
#include "Data/Primitive/Ptr.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Data/Primitive/Types.hpp"
