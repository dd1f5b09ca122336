#pragma once
// What the five per-stream modules share: the parser types over one input, and parseFromFile
// as the module's reader followed by the run, with the path as the source name.
#include "Text/Morlin/Prim.hpp"

#include <string>

namespace qz::Text::Morlin::Internal {

template <class Input, class A>
using Parser = Prim::MorlinT<Input, Unit, IdentityM, A>;
template <class Input, class U, class A>
using GenParser = Prim::MorlinT<Input, U, IdentityM, A>;

// The path as a source name: its bytes decoded as the file system's names are, so that a name
// that is not UTF-8 keeps its bytes (each byte of an invalid sequence as the lone surrogate
// U+DC00 + byte) instead of losing them to a replacement character.
String sourceName(const std::string& path);

// Reads the file (the reader raises its input/output error), then parses the contents.
template <class Input, class A>
Either<Prim::ParseError, A> parseFile(const Parser<Input, A>& p, const std::string& path, Input (*read)(const std::string&)) {
    Input in = read(path);
    return Prim::runP(p, Unit{}, sourceName(path), std::move(in));
}

} // namespace qz::Text::Morlin::Internal
