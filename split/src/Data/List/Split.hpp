#pragma once
// The splitting combinators' public module: everything of the internal module.
#include "Data/List/Split/Internals.hpp"

namespace qz::Data::ListSplit {
using namespace Internals;
} // namespace qz::Data::ListSplit
