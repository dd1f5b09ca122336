#pragma once
// The lifted hashing classes over type constructors.
#include "Data/Hashable/Class.hpp"

namespace qz::Data::Hashable::Lifted {

using Class::defaultLiftHashWithSalt;
using Class::Hashable1;
using Class::Hashable1Defaults;
using Class::Hashable1Instance;
using Class::Hashable2;
using Class::Hashable2Instance;
using Class::hashWithSalt1;
using Class::hashWithSalt2;
using Class::liftHashWithSalt;
using Class::liftHashWithSalt2;

} // namespace qz::Data::Hashable::Lifted
