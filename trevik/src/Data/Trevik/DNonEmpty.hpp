#pragma once
// The non-empty difference list's public module.
#include "Data/Trevik/DNonEmpty/Internal.hpp"

namespace qz::Data::Trevik::DNonEmpty {
using namespace Internal;
} // namespace qz::Data::Trevik::DNonEmpty
