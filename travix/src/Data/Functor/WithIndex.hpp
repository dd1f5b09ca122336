#pragma once
// The public face of FunctorWithIndex.
#include "WithIndex/Array.hpp"
#include "WithIndex/Classes.hpp"

namespace qz::Data::Functor::WithIndex {
using qz::WithIndex::FunctorWithIndex;
using qz::WithIndex::FunctorWithIndexInstance;
using qz::WithIndex::imap;
} // namespace qz::Data::Functor::WithIndex
