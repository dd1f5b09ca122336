#pragma once
// The older interface's Combinator module: the current one.
#include "Text/Morlin/Combinator.hpp"

namespace qz::Text::ParserCombinators::Morlin::Combinator {
using namespace qz::Text::Morlin::Combinator;
} // namespace qz::Text::ParserCombinators::Morlin::Combinator
