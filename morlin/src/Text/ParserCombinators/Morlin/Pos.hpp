#pragma once
// The older interface's Pos module: the current one.
#include "Text/Morlin/Pos.hpp"

namespace qz::Text::ParserCombinators::Morlin::Pos {
using namespace qz::Text::Morlin::Pos;
} // namespace qz::Text::ParserCombinators::Morlin::Pos
