/*
 * Offers the current primitives under the older names and adds shorthand for the common case of
 * parsers over token lists in the identity monad. Parsers written with these aliases are ordinary
 * MorlinT values, so they combine freely with the re-exported combinators that fit their stream
 * and state. runParser is the way in for a token container: it wraps the container in a ListView
 * and hands everything to runP, which gives back either a ParseError or the parsed value.
 */
#pragma once
// The older interface's primitive module: parsers over token lists in the identity monad.
#include "Text/Morlin/Prim.hpp"

#include <vector>

namespace qz::Text::ParserCombinators::Morlin::Prim {

using qz::Text::Morlin::Prim::Char, qz::Text::Morlin::Prim::Consumed,
      qz::Text::Morlin::Prim::ConsumedC, qz::Text::Morlin::Prim::Conts,
      qz::Text::Morlin::Prim::EmptyC, qz::Text::Morlin::Prim::Erased,
      qz::Text::Morlin::Prim::Labels, qz::Text::Morlin::Prim::ListView,
      qz::Text::Morlin::Prim::Message, qz::Text::Morlin::Prim::MessageKind,
      qz::Text::Morlin::Prim::MorlinT, qz::Text::Morlin::Prim::MorlinTm,
      qz::Text::Morlin::Prim::Out, qz::Text::Morlin::Prim::Outcome,
      qz::Text::Morlin::Prim::ParseError, qz::Text::Morlin::Prim::PendingText,
      qz::Text::Morlin::Prim::Rebind, qz::Text::Morlin::Prim::Reply, qz::Text::Morlin::Prim::Rule,
      qz::Text::Morlin::Prim::SourcePos, qz::Text::Morlin::Prim::State,
      qz::Text::Morlin::Prim::Step, qz::Text::Morlin::Prim::Stream,
      qz::Text::Morlin::Prim::StreamInstance, qz::Text::Morlin::Prim::String,
      qz::Text::Morlin::Prim::StringView, qz::Text::Morlin::Prim::TokenOf,
      qz::Text::Morlin::Prim::ValueOf, qz::Text::Morlin::Prim::alt, qz::Text::Morlin::Prim::ap,
      qz::Text::Morlin::Prim::before, qz::Text::Morlin::Prim::bindM, qz::Text::Morlin::Prim::call,
      qz::Text::Morlin::Prim::dispatch, qz::Text::Morlin::Prim::drive,
      qz::Text::Morlin::Prim::fmapConsumed, qz::Text::Morlin::Prim::fmapReply,
      qz::Text::Morlin::Prim::fromDirect, qz::Text::Morlin::Prim::getInput,
      qz::Text::Morlin::Prim::getParserState, qz::Text::Morlin::Prim::getPosition,
      qz::Text::Morlin::Prim::getState, qz::Text::Morlin::Prim::holdsInputLazily,
      qz::Text::Morlin::Prim::isConsumed, qz::Text::Morlin::Prim::isOk,
      qz::Text::Morlin::Prim::label, qz::Text::Morlin::Prim::labels,
      qz::Text::Morlin::Prim::labelsWith, qz::Text::Morlin::Prim::liftA2,
      qz::Text::Morlin::Prim::lookAhead, qz::Text::Morlin::Prim::makeLabels,
      qz::Text::Morlin::Prim::many, qz::Text::Morlin::Prim::many1,
      qz::Text::Morlin::Prim::manyAccum, qz::Text::Morlin::Prim::manyErr,
      qz::Text::Morlin::Prim::manyErrMessage,
      qz::Text::Morlin::Prim::mergeErrorReply, qz::Text::Morlin::Prim::mkPT,
      qz::Text::Morlin::Prim::modifyState, qz::Text::Morlin::Prim::morlinMap,
      qz::Text::Morlin::Prim::nestable, qz::Text::Morlin::Prim::operator|,
      qz::Text::Morlin::Prim::parse, qz::Text::Morlin::Prim::parseTest,
      qz::Text::Morlin::Prim::parserBind, qz::Text::Morlin::Prim::parserFail,
      qz::Text::Morlin::Prim::parserPlus, qz::Text::Morlin::Prim::parserReturn,
      qz::Text::Morlin::Prim::parserZero, qz::Text::Morlin::Prim::putState,
      qz::Text::Morlin::Prim::replace, qz::Text::Morlin::Prim::runMorlinT,
      qz::Text::Morlin::Prim::runNested, qz::Text::Morlin::Prim::runP,
      qz::Text::Morlin::Prim::runPT, qz::Text::Morlin::Prim::runParserT,
      qz::Text::Morlin::Prim::setInput, qz::Text::Morlin::Prim::setParserState,
      qz::Text::Morlin::Prim::setPosition, qz::Text::Morlin::Prim::setState,
      qz::Text::Morlin::Prim::skipMany, qz::Text::Morlin::Prim::sysUnExpectError,
      qz::Text::Morlin::Prim::then_, qz::Text::Morlin::Prim::token,
      qz::Text::Morlin::Prim::tokenPrim, qz::Text::Morlin::Prim::tokenPrimEx,
      qz::Text::Morlin::Prim::tokens, qz::Text::Morlin::Prim::tokensWith,
      qz::Text::Morlin::Prim::tokens_, qz::Text::Morlin::Prim::try_,
      qz::Text::Morlin::Prim::unconsLazyBytes, qz::Text::Morlin::Prim::unconsLazyText,
      qz::Text::Morlin::Prim::unconsText, qz::Text::Morlin::Prim::unexpected,
      qz::Text::Morlin::Prim::unknownError, qz::Text::Morlin::Prim::updateParserState,
      qz::Text::Morlin::Prim::updateState, qz::Text::Morlin::Prim::writeParseTestError,
      qz::Text::Morlin::Prim::writeParseTestValue;

// Leaves ListView's container argument at its default. A parser over another container C has to
// spell out ListView<T, C>, which runParser below accepts as well.
template <class T, class U, class A>
using GenParser = MorlinT<ListView<T>, U, IdentityM, A>;
// Only the result type is left open. A grammar that carries user state needs GenParser, or MorlinT
// spelled out, because the state here is Unit.
template <class A>
using Parser = MorlinT<StringView, Unit, IdentityM, A>;

// Takes no arguments to deduce from, so the caller must name S, U and M; A falls back to Unit. In
// a choice the result must have the type of its neighbours, so A then has to be named too.
template <class S, class U, class M, class A = Unit>
MorlinT<S, U, M, A> pzero() {
    return parserZero<S, U, M, A>();
}
// runParser p u name tokens: runPT over the token list, in the identity monad.
template <class T, class C, class U, class A>
Either<ParseError, A> runParser(const MorlinT<ListView<T, C>, U, IdentityM, A>& p, U u, String name, C input) {
    // The parser is taken by reference and can be run again, while state, name and input are taken
    // by value and moved on, so a caller who passes the container with std::move saves a copy. U
    // is deduced both from p and from u and must come out the same: for a parser whose state is
    // long long, a plain 0 deduces int and the call does not compile, so write the state with its
    // exact type.
    return runP(p, std::move(u), std::move(name), ListView<T, C>(std::move(input)));
}

} // namespace qz::Text::ParserCombinators::Morlin::Prim
