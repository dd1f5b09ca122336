#pragma once
// What the token and language tests share: a definition built from its markers, running a
// token parser on a string, and the whole outcome of a run as one line of text.
#include "fixtures.hpp"

#include "Text/Morlin/Language.hpp"
#include "Text/Morlin/Token.hpp"
#include "qz_test/Support.hpp"

#include <exception>
#include <string>

namespace token_fixtures {

using namespace morlin_fixtures;
namespace Token = qz::Text::Morlin::Token;
namespace Language = qz::Text::Morlin::Language;
using M = qz::IdentityM;
using Integer = Token::Integer;
using Def = Token::GenLanguageDef<S, Unit, M>;
using TP = Token::GenTokenParser<S, Unit, M>;

// The outcome of p on input: "consumed" or "empty", then "ok", the value shown and the rest
// of the input after "|", or "error" and the rendered error.
template <class A>
std::string outcome(const P<A>& p, const char* input) {
    auto o = runOn(p, input);
    std::string kind = o.consumed ? "consumed " : "empty ";
    if (o.ok) return kind + "ok " + n(qz::show(*o.value)) + " |" + o.rest();
    return kind + "error " + o.rendered();
}

using qz_test::onSmallStack;

// lomenStyle with other comment markers.
inline Def withComments(const char* start, const char* end, const char* line, bool nested) {
    Def d = Language::lomenStyle();
    d.commentStart = u(start);
    d.commentEnd = u(end);
    d.commentLine = u(line);
    d.nestedComments = nested;
    return d;
}

} // namespace token_fixtures
