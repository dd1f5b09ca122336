#pragma once
// The older interface's Char module: the current one.
#include "Text/Morlin/Char.hpp"

namespace qz::Text::ParserCombinators::Morlin::Char {
using qz::Text::Morlin::Char::Char, qz::Text::Morlin::Char::MorlinT, qz::Text::Morlin::Char::String,
      qz::Text::Morlin::Char::alphaNum, qz::Text::Morlin::Char::anyChar,
      qz::Text::Morlin::Char::char_, qz::Text::Morlin::Char::crlf, qz::Text::Morlin::Char::digit,
      qz::Text::Morlin::Char::endOfLine, qz::Text::Morlin::Char::hexDigit,
      qz::Text::Morlin::Char::letter, qz::Text::Morlin::Char::lower,
      qz::Text::Morlin::Char::newline, qz::Text::Morlin::Char::noneOf,
      qz::Text::Morlin::Char::octDigit, qz::Text::Morlin::Char::oneOf,
      qz::Text::Morlin::Char::satisfy, qz::Text::Morlin::Char::satisfyFn,
      qz::Text::Morlin::Char::showCharString, qz::Text::Morlin::Char::showString,
      qz::Text::Morlin::Char::space, qz::Text::Morlin::Char::spaces, qz::Text::Morlin::Char::string,
      qz::Text::Morlin::Char::string_, qz::Text::Morlin::Char::tab, qz::Text::Morlin::Char::upper;
} // namespace qz::Text::ParserCombinators::Morlin::Char
