#pragma once
// Proxies written as type text: the quasi-quoters `pr` and `pr1` turn the text between their
// brackets into the runtime's own `Proxy` (global names of package "orvik-internal", module
// "Orvik.Internal.Data.Proxy"), annotated with a type: an expression, a pattern, or the type
// `Proxy t` itself. They run when called and return syntax trees; nothing here splices them
// into a program.
//
// pr: the text split at commas, each piece trimmed to its first word. One non-empty piece
//     starting with an upper-case or title-case letter is a type constructor, any other single
//     piece a type variable; otherwise (no piece, several, or one empty) every piece is a type
//     constructor in a promoted list. No text is rejected.
// pr1: the whole text is one name, always in a one-element promoted list; an empty text raises
//     "Empty string passed to pr1".
// The declaration slot of either raises the standard undefined-value error.
#include "Language/Lomen/Zyntax/Quote.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <vector>

namespace qz::Data::Proxy::Zyntax {

namespace Z = qz::Language::Lomen::Zyntax::Syntax;

// The type `Proxy t`, the expression `Proxy :: Proxy t`, the pattern `(Proxy :: Proxy t)`.
Z::Q<Z::Type> proxyTypeQ(Z::Q<Z::Type> t);
Z::Q<Z::Exp> proxyExpQ(Z::Q<Z::Type> t);
Z::Q<Z::Pat> proxyPatQ(Z::Q<Z::Type> t);

const qz::Language::Lomen::Zyntax::Quote::QuasiQuoter& pr();
const qz::Language::Lomen::Zyntax::Quote::QuasiQuoter& pr1();

// The pieces of `pr`'s text, exposed for tests: split at commas (a trailing comma gives no
// empty last piece), each trimmed to its first word.
std::vector<String> splitAtCommas(const String& s);
String firstWord(const String& s);

} // namespace qz::Data::Proxy::Zyntax
