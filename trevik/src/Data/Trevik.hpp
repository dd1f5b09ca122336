#pragma once
// The difference list's public module.
#include "Data/Trevik/Internal.hpp"

namespace qz::Data::Trevik {
using namespace Internal;
} // namespace qz::Data::Trevik
