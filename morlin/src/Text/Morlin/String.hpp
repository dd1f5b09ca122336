#pragma once
// Parsers over the string (a list of characters), the file read whole in text mode.
#include "Text/Morlin/Internal/Runner.hpp"

namespace qz::Text::Morlin::String {

using Input = Prim::StringView;
template <class A>
using Parser = Internal::Parser<Input, A>;
template <class U, class A>
using GenParser = Internal::GenParser<Input, U, A>;

Input readInput(const std::string& path);

template <class A>
Either<Prim::ParseError, A> parseFromFile(const Parser<A>& p, const std::string& path) {
    return Internal::parseFile(p, path, &readInput);
}

} // namespace qz::Text::Morlin::String
