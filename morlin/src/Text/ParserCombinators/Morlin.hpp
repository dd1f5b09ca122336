#pragma once
// The older interface as one module: its primitive, character, combinator, error and position
// modules together.
#include "Text/ParserCombinators/Morlin/Char.hpp"
#include "Text/ParserCombinators/Morlin/Combinator.hpp"
#include "Text/ParserCombinators/Morlin/Error.hpp"
#include "Text/ParserCombinators/Morlin/Pos.hpp"
#include "Text/ParserCombinators/Morlin/Prim.hpp"

namespace qz::Text::ParserCombinators::Morlin {
using Prim::Consumed, Prim::ConsumedC, Prim::Conts, Prim::EmptyC, Prim::Erased, Prim::GenParser,
      Prim::Labels, Prim::ListView, Prim::Message, Prim::MessageKind, Prim::MorlinT, Prim::MorlinTm,
      Prim::Out, Prim::Outcome, Prim::ParseError, Prim::Parser, Prim::PendingText, Prim::Rebind,
      Prim::Reply, Prim::Rule, Prim::SourcePos, Prim::State, Prim::Step, Prim::Stream,
      Prim::StreamInstance, Prim::String, Prim::StringView, Prim::TokenOf, Prim::ValueOf, Prim::alt,
      Prim::ap, Prim::before, Prim::bindM, Prim::call, Prim::dispatch, Prim::drive,
      Prim::fmapConsumed, Prim::fmapReply, Prim::fromDirect, Prim::getInput, Prim::getParserState,
      Prim::getPosition, Prim::getState, Prim::holdsInputLazily, Prim::isConsumed, Prim::isOk,
      Prim::label, Prim::labels, Prim::labelsWith, Prim::liftA2, Prim::lookAhead, Prim::makeLabels,
      Prim::many, Prim::many1, Prim::manyAccum, Prim::manyErrMessage, Prim::mergeErrorReply,
      Prim::mkPT, Prim::modifyState, Prim::morlinMap, Prim::nestable, Prim::operator|, Prim::parse,
      Prim::parseTest, Prim::parserBind, Prim::parserFail, Prim::parserPlus, Prim::parserReturn,
      Prim::parserZero, Prim::putState, Prim::pzero, Prim::replace, Prim::runMorlinT,
      Prim::runNested, Prim::runP, Prim::runPT, Prim::runParser, Prim::runParserT, Prim::setInput,
      Prim::setParserState, Prim::setPosition, Prim::setState, Prim::skipMany,
      Prim::sysUnExpectError, Prim::then_, Prim::token, Prim::tokenPrim, Prim::tokenPrimEx,
      Prim::tokens, Prim::tokensWith, Prim::tokens_, Prim::try_, Prim::unconsLazyBytes,
      Prim::unconsLazyText, Prim::unconsText, Prim::unexpected, Prim::unknownError,
      Prim::updateParserState, Prim::updateState, Prim::writeParseTestError,
      Prim::writeParseTestValue;
using Char::alphaNum, Char::anyChar, Char::char_, Char::crlf, Char::digit, Char::endOfLine,
      Char::hexDigit, Char::letter, Char::lower, Char::newline, Char::noneOf, Char::octDigit,
      Char::oneOf, Char::satisfy, Char::satisfyFn, Char::showCharString, Char::showString,
      Char::space, Char::spaces, Char::string, Char::string_, Char::tab, Char::upper;
using Combinator::anyToken, Combinator::between, Combinator::chainl, Combinator::chainl1,
      Combinator::chainr, Combinator::chainr1, Combinator::choice, Combinator::count,
      Combinator::endBy, Combinator::endBy1, Combinator::eof, Combinator::manyTill,
      Combinator::notFollowedBy, Combinator::option, Combinator::optionMaybe, Combinator::optional,
      Combinator::parserTrace, Combinator::parserTraced, Combinator::sepBy, Combinator::sepBy1,
      Combinator::sepEndBy, Combinator::sepEndBy1, Combinator::skipMany1, Combinator::traceLine;
using Pos::Column, Pos::Line, Pos::LineColumn, Pos::SourceName, Pos::advanceChar,
      Pos::incSourceColumn, Pos::incSourceLine, Pos::initialPos, Pos::newPos, Pos::setSourceColumn,
      Pos::setSourceLine, Pos::setSourceName, Pos::showSourcePos, Pos::sourceColumn,
      Pos::sourceLine, Pos::sourceName, Pos::updatePosChar, Pos::updatePosString, Pos::wrapAdd;
} // namespace qz::Text::ParserCombinators::Morlin
