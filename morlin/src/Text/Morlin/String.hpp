#pragma once
// Parsers over the string (a list of characters). From a file, the characters are read through a
// text-mode handle as the parse demands them: the input is the lazy list of them.
#include "Text/Morlin/Internal/Runner.hpp"

namespace qz::Text::Morlin::String {

using Input = qz::List<qz::Char>;
template <class A>
using Parser = Internal::Parser<Input, A>;
template <class U, class A>
using GenParser = Internal::GenParser<Input, U, A>;

// The file opened for reading in text mode now (an error to open it is raised here); its
// characters read one buffer fill at a time as the list is demanded, the handle closed at its end.
Input readInput(const std::string& path);
// The whole file, for a parser over the shared view of a string, which needs every character.
Prim::StringView readView(const std::string& path);

template <class A>
Either<Prim::ParseError, A> parseFromFile(const Parser<A>& p, const std::string& path) {
    return Internal::parseFile(p, path, &readInput);
}
template <class A>
Either<Prim::ParseError, A> parseFromFile(const Internal::Parser<Prim::StringView, A>& p, const std::string& path) {
    return Internal::parseFile(p, path, &readView);
}

} // namespace qz::Text::Morlin::String
