#pragma once
// The splitting combinators' public module: everything of the internal module.
#include "Data/List/Split/Internals.hpp"

namespace qz::Data::ListSplit {
using Internals::Chunk, Internals::CondensePolicy, Internals::DelimPolicy, Internals::Delimiter,
      Internals::EndPolicy, Internals::LChunks, Internals::SplitList, Internals::Splitter,
      Internals::breakDelim, Internals::build, Internals::chop, Internals::chunk,
      Internals::chunksOf, Internals::condense, Internals::defaultSplitter, Internals::divvy,
      Internals::doCondense, Internals::doDrop, Internals::doMerge, Internals::dropBlanks,
      Internals::dropDelims, Internals::dropFinal, Internals::dropFinalBlank,
      Internals::dropInitBlank, Internals::dropInitial, Internals::dropInnerBlanks,
      Internals::endBy, Internals::endByOneOf, Internals::endsWith, Internals::endsWithOneOf,
      Internals::fromElem, Internals::insertBlanks, Internals::insertBlanks_, Internals::isDelim,
      Internals::isText, Internals::keepDelimsL, Internals::keepDelimsR, Internals::linesBy,
      Internals::mapSplitter, Internals::matchDelim, Internals::mergeLeft, Internals::mergeRight,
      Internals::onSublist, Internals::oneOf, Internals::postProcess, Internals::sepBy,
      Internals::sepByOneOf, Internals::showCondensePolicy, Internals::showDelimPolicy,
      Internals::showEndPolicy, Internals::split, Internals::splitEvery, Internals::splitInternal,
      Internals::splitOn, Internals::splitOneOf, Internals::splitPlaces,
      Internals::splitPlacesBlanks, Internals::splitWhen, Internals::startsWith,
      Internals::startsWithOneOf, Internals::unintercalate, Internals::whenElt, Internals::wordsBy;
} // namespace qz::Data::ListSplit
