#pragma once
// The non-empty difference list's public module.
#include "Data/Trevik/DNonEmpty/Internal.hpp"

namespace qz::Data::Trevik::DNonEmpty {
using Internal::DNonEmpty, Internal::Trevik, Internal::ap, Internal::append, Internal::bind,
      Internal::compare, Internal::cons, Internal::elem, Internal::foldl1, Internal::foldl_,
      Internal::foldr, Internal::foldr1, Internal::fromList, Internal::fromNonEmpty,
      Internal::fromString, Internal::head, Internal::length, Internal::liftA2, Internal::map,
      Internal::max, Internal::maximum, Internal::min, Internal::minimum, Internal::null, Internal::operator+,
      Internal::operator==, Internal::product, Internal::replaceAll, Internal::sconcat,
      Internal::singleton, Internal::snoc, Internal::stimes, Internal::sum, Internal::tail,
      Internal::then, Internal::toList, Internal::toNonEmpty, Internal::toTrevik, Internal::unfoldr;
} // namespace qz::Data::Trevik::DNonEmpty

// The class tables of both types: wherever the module names them, so can their tables.
#include "Data/Trevik/Classes.hpp"
