#pragma once
// The difference list's public module.
#include "Data/Trevik/Internal.hpp"

namespace qz::Data::Trevik {
using Internal::Cons, Internal::Nil, Internal::Trevik, Internal::UnsafeTrevik, Internal::ap,
      Internal::append, Internal::apply, Internal::bind, Internal::compare, Internal::concat,
      Internal::cons, Internal::deferred, Internal::elem, Internal::empty, Internal::foldl_,
      Internal::foldr, Internal::fromList, Internal::head, Internal::intercalate, Internal::length,
      Internal::liftA2, Internal::many, Internal::map, Internal::max, Internal::maximum, Internal::mempty,
      Internal::mfail, Internal::min, Internal::minimum, Internal::null, Internal::operator+, Internal::operator<,
      Internal::operator==, Internal::replicate, Internal::sconcat, Internal::singleton,
      Internal::snoc, Internal::some, Internal::stimes, Internal::tail, Internal::then,
      Internal::toList, Internal::toVector, Internal::unfoldr, Internal::unsafeApplyTrevik;
} // namespace qz::Data::Trevik

// The class tables of both types: wherever the module names them, so can their tables.
#include "Data/Trevik/Classes.hpp"
