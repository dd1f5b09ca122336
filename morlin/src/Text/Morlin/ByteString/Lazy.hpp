#pragma once
// Parsers over lazy byte strings (each byte a character), the file read in chunks as the parse demands.
#include "Text/Morlin/Internal/Runner.hpp"

namespace qz::Text::Morlin::ByteString::Lazy {

using Input = Data::ByteString::Lazy::ByteString;
template <class A>
using Parser = Internal::Parser<Input, A>;
template <class U, class A>
using GenParser = Internal::GenParser<Input, U, A>;

Input readInput(const std::string& path);

template <class A>
Either<Prim::ParseError, A> parseFromFile(const Parser<A>& p, const std::string& path) {
    return Internal::parseFile(p, path, &readInput);
}

} // namespace qz::Text::Morlin::ByteString::Lazy
