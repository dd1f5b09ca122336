#pragma once
// The older interface's Token module: the current one, nothing of its own.
#include "Text/Morlin/Token.hpp"

namespace qz::Text::ParserCombinators::Morlin::Token {
using namespace qz::Text::Morlin::Token;
} // namespace qz::Text::ParserCombinators::Morlin::Token
