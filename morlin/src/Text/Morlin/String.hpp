#pragma once
// Parsers over the string (a list of characters), read whole in text mode.
#include "Text/Morlin/Prim.hpp"

#include "qz/Utf8.hpp"

#include <string>

namespace qz::Text::Morlin::String {

using Input = Prim::StringView;
template <class A>
using Parser = Prim::MorlinT<Input, Unit, IdentityM, A>;
template <class U, class A>
using GenParser = Prim::MorlinT<Input, U, IdentityM, A>;

// The file's contents (raising the reader's input/output error).
Input readInput(const std::string& path);

// Reads the file, then parses its contents with the path as the source name.
template <class A>
Either<Prim::ParseError, A> parseFromFile(const Parser<A>& p, const std::string& path) {
    Input in = readInput(path);
    return Prim::runP(p, Unit{}, fromUtf8(path), std::move(in));
}

} // namespace qz::Text::Morlin::String
