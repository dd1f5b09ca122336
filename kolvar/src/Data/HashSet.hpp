#pragma once
// Persistent hash sets.
#include "Data/HashSet/Internal.hpp"

namespace qz::Data::HashSet {

using Internal::HashSet;
using Internal::HashSetF;

using Internal::delete_;
using Internal::difference;
using Internal::disjoint;
using Internal::empty;
using Internal::filter;
using Internal::foldl;
using Internal::foldl_;
using Internal::foldr;
using Internal::foldr_;
using Internal::fromList;
using Internal::fromMap;
using Internal::insert;
using Internal::intersection;
using Internal::isSubsetOf;
using Internal::keysSet;
using Internal::lookupElement;
using Internal::map;
using Internal::member;
using Internal::null;
using Internal::singleton;
using Internal::size;
using Internal::toList;
using Internal::toMap;
using Internal::union_;
using Internal::unions;

} // namespace qz::Data::HashSet
