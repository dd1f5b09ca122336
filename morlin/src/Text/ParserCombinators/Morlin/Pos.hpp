#pragma once
// The older interface's Pos module: the current one.
#include "Text/Morlin/Pos.hpp"

namespace qz::Text::ParserCombinators::Morlin::Pos {
using qz::Text::Morlin::Pos::Char, qz::Text::Morlin::Pos::Column, qz::Text::Morlin::Pos::Line,
      qz::Text::Morlin::Pos::LineColumn, qz::Text::Morlin::Pos::SourceName,
      qz::Text::Morlin::Pos::SourcePos, qz::Text::Morlin::Pos::String,
      qz::Text::Morlin::Pos::advanceChar, qz::Text::Morlin::Pos::incSourceColumn,
      qz::Text::Morlin::Pos::incSourceLine, qz::Text::Morlin::Pos::initialPos,
      qz::Text::Morlin::Pos::newPos, qz::Text::Morlin::Pos::setSourceColumn,
      qz::Text::Morlin::Pos::setSourceLine, qz::Text::Morlin::Pos::setSourceName,
      qz::Text::Morlin::Pos::showSourcePos, qz::Text::Morlin::Pos::sourceColumn,
      qz::Text::Morlin::Pos::sourceLine, qz::Text::Morlin::Pos::sourceName,
      qz::Text::Morlin::Pos::updatePosChar, qz::Text::Morlin::Pos::updatePosString,
      qz::Text::Morlin::Pos::wrapAdd;
} // namespace qz::Text::ParserCombinators::Morlin::Pos
