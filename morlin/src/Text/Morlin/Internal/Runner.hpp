#pragma once
// What the five per-stream modules share: the parser types over one input, and parseFromFile
// as the module's reader followed by the run, with the path as the source name.
#include "Text/Morlin/Prim.hpp"
#include "qz/Utf8.hpp"

#include <string>

namespace qz::Text::Morlin::Internal {

template <class Input, class A>
using Parser = Prim::MorlinT<Input, Unit, IdentityM, A>;
template <class Input, class U, class A>
using GenParser = Prim::MorlinT<Input, U, IdentityM, A>;

// Reads the file (the reader raises its input/output error), then parses the contents.
template <class Input, class A>
Either<Prim::ParseError, A> parseFile(const Parser<Input, A>& p, const std::string& path, Input (*read)(const std::string&)) {
    Input in = read(path);
    return Prim::runP(p, Unit{}, fromUtf8(path), std::move(in));
}

} // namespace qz::Text::Morlin::Internal
