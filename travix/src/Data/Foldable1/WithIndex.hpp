#pragma once
// The public face of Foldable1WithIndex.
#include "WithIndex/Instances.hpp"

namespace qz::Data::Foldable1::WithIndex {
using qz::WithIndex::Foldable1WithIndex;
using qz::WithIndex::Foldable1WithIndexInstance;
using qz::WithIndex::ifoldlMap1;
using qz::WithIndex::ifoldlMap1_;
using qz::WithIndex::ifoldMap1;
using qz::WithIndex::ifoldMap1_;
using qz::WithIndex::ifoldrMap1;
using qz::WithIndex::ifoldrMap1_;
} // namespace qz::Data::Foldable1::WithIndex
