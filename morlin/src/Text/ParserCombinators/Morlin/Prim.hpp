#pragma once
// The older interface's primitive module: parsers over token lists in the identity monad.
#include "Text/Morlin/Prim.hpp"

#include <vector>

namespace qz::Text::ParserCombinators::Morlin::Prim {

using namespace qz::Text::Morlin::Prim; // the whole current module, as the older one re-exports it

template <class T, class U, class A>
using GenParser = MorlinT<ListView<T>, U, IdentityM, A>;
template <class A>
using Parser = MorlinT<StringView, Unit, IdentityM, A>;

template <class S, class U, class M, class A = Unit>
MorlinT<S, U, M, A> pzero() {
    return parserZero<S, U, M, A>();
}
// runParser p u name tokens: runPT over the token list, in the identity monad.
template <class T, class C, class U, class A>
Either<ParseError, A> runParser(const MorlinT<ListView<T, C>, U, IdentityM, A>& p, U u, String name, C input) {
    return runP(p, std::move(u), std::move(name), ListView<T, C>(std::move(input)));
}

} // namespace qz::Text::ParserCombinators::Morlin::Prim
