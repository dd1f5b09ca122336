#pragma once
// Shared helpers of the parser tests: running a parser over a string, and reading its outcome.
#include "Text/Morlin/Char.hpp"
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Error.hpp"
#include "Text/Morlin/Prim.hpp"
#include "qz/Exception.hpp"
#include "System/IO.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace morlin_fixtures {

namespace Prim = qz::Text::Morlin::Prim;
namespace Pos = qz::Text::Morlin::Pos;
namespace Error = qz::Text::Morlin::Error;
namespace MChar = qz::Text::Morlin::Char;
namespace Comb = qz::Text::Morlin::Combinator;
using qz::Char;
using qz::Int;
using qz::String;
using qz::Unit;
using S = Prim::StringView;
template <class A>
using P = Prim::MorlinT<S, Unit, qz::IdentityM, A>;
using St = Prim::State<S, Unit>;

inline String u(const char* s) { return qz::fromUtf8(s); }
inline std::string n(const String& s) { return qz::toUtf8(s); }

// What a run ended with: outcome kind, value (when ok), position of the state and the error.
template <class A>
struct Outcome {
    bool consumed = false;
    bool ok = false;
    std::optional<A> value;
    std::optional<St> state;
    Error::ParseError error;
    std::string rendered() const { return n(Error::showParseError(error)); }
    Int line() const { return error.pos().line(); }
    Int column() const { return error.pos().column(); }
    std::string rest() const { return state ? n(state->stateInput.toList()) : std::string(); }
    Int stateColumn() const { return state ? state->statePos.column() : -1; }
};

template <class A>
Outcome<A> runOn(const P<A>& p, const char* input, const char* name = "") {
    auto c = Prim::runMorlinT(p, St{S(u(input)), Pos::initialPos(u(name)), Unit{}}).runIdentity;
    auto r = c.value.runIdentity;
    Outcome<A> o;
    o.consumed = c.consumed;
    o.ok = r.ok;
    o.value = r.value;
    o.state = r.state;
    o.error = r.error;
    return o;
}

// The rendered error of a failed parse, or "ok" and the shown value.
template <class A>
std::string parsed(const P<A>& p, const char* input) {
    auto r = Prim::parse(p, String(), S(u(input)));
    if (r.isLeft()) return n(Error::showParseError(r.left()));
    return "ok";
}

// The message of the error call f raises, or "" when it raises none.
template <class F>
std::string errorCallOf(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "";
}

inline P<Char> ch(Char c) { return MChar::char_<S>(c); }

} // namespace morlin_fixtures
