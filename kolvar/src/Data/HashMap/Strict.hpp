#pragma once
// Hash maps whose stored values are always evaluated: the value-strict operations, beside the
// operations of the map that store no new value.
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Combine.hpp"
#include "Data/HashMap/Internal/Strict.hpp"

namespace qz::Data::HashMap::Strict {

using Internal::HashMap;
using Internal::L;

// Value-strict.
using Internal::Strict::adjust;
using Internal::Strict::alter;
using Internal::Strict::alterF;
using Internal::Strict::differenceWith;
using Internal::Strict::differenceWithKey;
using Internal::Strict::fromList;
using Internal::Strict::fromListWith;
using Internal::Strict::fromListWithKey;
using Internal::Strict::insert;
using Internal::Strict::insertWith;
using Internal::Strict::intersectionWith;
using Internal::Strict::intersectionWithKey;
using Internal::Strict::map;
using Internal::Strict::mapMaybe;
using Internal::Strict::mapMaybeWithKey;
using Internal::Strict::mapWithKey;
using Internal::Strict::singleton;
using Internal::Strict::traverseWithKey;
using Internal::Strict::unionWith;
using Internal::Strict::unionWithKey;
using Internal::Strict::update;

// Storing no new value.
using Internal::delete_;
using Internal::difference;
using Internal::disjoint;
using Internal::elems;
using Internal::empty;
using Internal::filter;
using Internal::filterWithKey;
using Internal::findWithDefault;
using Internal::foldl;
using Internal::foldl_;
using Internal::foldlWithKey;
using Internal::foldlWithKey_;
using Internal::foldMapWithKey;
using Internal::foldr;
using Internal::foldr_;
using Internal::foldrWithKey;
using Internal::foldrWithKey_;
using Internal::index;
using Internal::indexMaybe;
using Internal::intersection;
using Internal::isSubmapOf;
using Internal::isSubmapOfBy;
using Internal::keys;
using Internal::lookup;
using Internal::lookupDefault;
using Internal::member;
using Internal::null;
using Internal::size;
using Internal::toList;
using Internal::union_;
using Internal::unions;

} // namespace qz::Data::HashMap::Strict
