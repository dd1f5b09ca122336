#pragma once
// The older interface's Perm module: the current one.
#include "Text/Morlin/Perm.hpp"

namespace qz::Text::ParserCombinators::Morlin::Perm {
using namespace qz::Text::Morlin::Perm;
} // namespace qz::Text::ParserCombinators::Morlin::Perm
