#pragma once
// The walk over generic representations: arity markers and the rule for one representation
// value. Constructor positions come from the representation's sum directly, so no separate
// sum-size bookkeeping is needed.
#include "Data/Hashable/Class.hpp"

namespace qz::Data::Hashable::Generic::Instances {

using Class::ghashWithSalt;
using Class::HashArgs0;
using Class::HashArgs1;
using Class::One;
using Class::Zero;

} // namespace qz::Data::Hashable::Generic::Instances
