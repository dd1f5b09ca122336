#pragma once
// Hashing derived from a type's generic description (qz/Generic.hpp).
#include "Data/Hashable/Class.hpp"

namespace qz::Data::Hashable::Generic {

using Class::genericHashWithSalt;
using Class::genericLiftHashWithSalt;

} // namespace qz::Data::Hashable::Generic
