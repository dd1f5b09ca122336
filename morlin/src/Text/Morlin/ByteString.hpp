#pragma once
// Parsers over strict byte strings (each byte a character), the file read whole in binary mode.
#include "Text/Morlin/Internal/Runner.hpp"

namespace qz::Text::Morlin::ByteString {

using Input = Data::ByteString::ByteString;
template <class A>
using Parser = Internal::Parser<Input, A>;
template <class U, class A>
using GenParser = Internal::GenParser<Input, U, A>;

Input readInput(const std::string& path);

template <class A>
Either<Prim::ParseError, A> parseFromFile(const Parser<A>& p, const std::string& path) {
    return Internal::parseFile(p, path, &readInput);
}

} // namespace qz::Text::Morlin::ByteString
