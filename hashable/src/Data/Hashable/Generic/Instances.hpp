#pragma once
// The generic hashing rule node by node (see Data/Hashable/Class.hpp): the GHashable tables of
// the description's nodes, and the sum machinery, SumSize (the constructor count, Tagged) and
// GSum (hashSum: a sum whose first constructor has the given number).
#include "Data/Hashable/Class.hpp"

namespace qz::Data::Hashable::Generic::Instances {

using Class::GHashable;
using Class::GHashableInstance;
using Class::ghashWithSalt;
using Class::GSum;
using Class::GSumInstance;
using Class::HashArgs0;
using Class::HashArgs1;
using Class::hashSum;
using Class::One;
using Class::SumSize;
using Class::SumSizeInstance;
using Class::sumSize;
using Class::Tagged;
using Class::Zero;

} // namespace qz::Data::Hashable::Generic::Instances
