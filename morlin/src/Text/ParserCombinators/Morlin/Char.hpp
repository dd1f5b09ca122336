#pragma once
// The older interface's Char module: the current one.
#include "Text/Morlin/Char.hpp"

namespace qz::Text::ParserCombinators::Morlin::Char {
using namespace qz::Text::Morlin::Char;
} // namespace qz::Text::ParserCombinators::Morlin::Char
