#pragma once
// The public face of the hashing framework: the classes, their combinators and instances.
#include "Data/Hashable/Class.hpp"
#include "Data/Hashable/LowLevel.hpp"

namespace qz::Data::Hashable {

using Class::defaultHash;
using Class::defaultHashWithSalt;
using Class::Hashable;
using Class::HashableDefaults;
using Class::HashableInstance;
using Class::hash;
using Class::hashByteArray;
using Class::hashPtr;
using Class::hashTypeRep;
using Class::hashUsing;
using Class::hashWithSalt;
using Class::hashWithSaltFn;
using Class::Hashed;
using Class::hashed;
using Class::hashedHash;
using Class::mapHashed;
using Class::traverseHashed;
using Class::unhashed;
using LowLevel::defaultSalt;
using LowLevel::hashByteArrayWithSalt;
using LowLevel::hashPtrWithSalt;

} // namespace qz::Data::Hashable
