#pragma once
// The older interface's Combinator module: the current one.
#include "Text/Morlin/Combinator.hpp"

namespace qz::Text::ParserCombinators::Morlin::Combinator {
using qz::Text::Morlin::Combinator::Char, qz::Text::Morlin::Combinator::MorlinT,
      qz::Text::Morlin::Combinator::String, qz::Text::Morlin::Combinator::anyToken,
      qz::Text::Morlin::Combinator::between, qz::Text::Morlin::Combinator::chainl,
      qz::Text::Morlin::Combinator::chainl1, qz::Text::Morlin::Combinator::chainr,
      qz::Text::Morlin::Combinator::chainr1, qz::Text::Morlin::Combinator::choice,
      qz::Text::Morlin::Combinator::count, qz::Text::Morlin::Combinator::endBy,
      qz::Text::Morlin::Combinator::endBy1, qz::Text::Morlin::Combinator::eof,
      qz::Text::Morlin::Combinator::manyTill, qz::Text::Morlin::Combinator::notFollowedBy,
      qz::Text::Morlin::Combinator::option, qz::Text::Morlin::Combinator::optionMaybe,
      qz::Text::Morlin::Combinator::optional, qz::Text::Morlin::Combinator::parserBind,
      qz::Text::Morlin::Combinator::parserPlus, qz::Text::Morlin::Combinator::parserReturn,
      qz::Text::Morlin::Combinator::parserTrace, qz::Text::Morlin::Combinator::parserTraced,
      qz::Text::Morlin::Combinator::sepBy, qz::Text::Morlin::Combinator::sepBy1,
      qz::Text::Morlin::Combinator::sepEndBy, qz::Text::Morlin::Combinator::sepEndBy1,
      qz::Text::Morlin::Combinator::skipMany1, qz::Text::Morlin::Combinator::traceLine;
} // namespace qz::Text::ParserCombinators::Morlin::Combinator
