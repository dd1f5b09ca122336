#pragma once
// The type-representation record of `Integer` (package "orvik-bignum", module
// "Orvik.Num.Integer"). Included at the end of Integer.hpp, so that wherever an Integer can be
// named so can its table.
#include "Data/Typeable.hpp"
#include "Orvik/Num/Integer.hpp"

QZ_TYPEABLE(qz::Orvik::Num::Integer::Integer, "orvik-bignum", "Orvik.Num.Integer", "Integer")
