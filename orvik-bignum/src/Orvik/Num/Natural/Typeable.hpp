#pragma once
// The type-representation records of `Natural` (package "orvik-bignum", module
// "Orvik.Num.Natural"): the type's constructor, named "Natural", and its two data
// constructors as promoted constructors, "'NS" of kind `Word# -> Natural` and "'NB" of kind
// `ByteArray# -> Natural` (a big natural's field is its limb array itself). Included at the end
// of Natural.hpp, so that wherever a Natural can be named so can its table.
#include "Data/Typeable.hpp"
#include "Orvik/Num/Natural.hpp"

namespace qz::Orvik::Num::Natural {
const Data::Typeable::TyCon& naturalTyCon();
const Data::Typeable::TyCon& nsTyCon();
const Data::Typeable::TyCon& nbTyCon();
} // namespace qz::Orvik::Num::Natural

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Orvik::Num::Natural::Natural> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Orvik::Num::Natural::naturalTyCon(), {}); }
};
