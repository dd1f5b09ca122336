#pragma once
// The older interface as one module: its primitive, character, combinator, error and position
// modules together.
#include "Text/ParserCombinators/Morlin/Char.hpp"
#include "Text/ParserCombinators/Morlin/Combinator.hpp"
#include "Text/ParserCombinators/Morlin/Error.hpp"
#include "Text/ParserCombinators/Morlin/Pos.hpp"
#include "Text/ParserCombinators/Morlin/Prim.hpp"

namespace qz::Text::ParserCombinators::Morlin {
using namespace qz::Text::ParserCombinators::Morlin::Char;
using namespace qz::Text::ParserCombinators::Morlin::Combinator;
using namespace qz::Text::ParserCombinators::Morlin::Pos;
using namespace qz::Text::ParserCombinators::Morlin::Prim;
} // namespace qz::Text::ParserCombinators::Morlin
