#pragma once
// The builder of lazy text, as users see it.
#include "Data/Text/Internal/Builder.hpp"

namespace qz::Data::Text::Lazy::Builder {

using Internal::Builder::Builder;
using Internal::Builder::flush;
using Internal::Builder::fromLazyText;
using Internal::Builder::fromString;
using Internal::Builder::fromText;
using Internal::Builder::singleton;
using Internal::Builder::toLazyText;
using Internal::Builder::toLazyTextWith;

} // namespace qz::Data::Text::Lazy::Builder
