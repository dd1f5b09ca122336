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

// The run through the continuation form only.
template <class A>
Outcome<A> runCps(const P<A>& p, const char* input) {
    Outcome<A> o;
    St st{S(u(input)), Pos::initialPos(U""), Unit{}};
    using M = qz::IdentityM;
    using K = Prim::Conts<S, Unit, M, A>;
    auto done = [] { return Prim::Step<M>::finish(M::pure(Prim::Erased())); };
    auto ok = [&o, done](bool c) {
        return [&o, done, c](A x, St s, Error::ParseError e) {
            o.consumed = c;
            o.ok = true;
            o.value = std::move(x);
            o.state = std::move(s);
            o.error = std::move(e);
            return done();
        };
    };
    auto err = [&o, done](bool c) {
        return [&o, done, c](Error::ParseError e) {
            o.consumed = c;
            o.error = std::move(e);
            return done();
        };
    };
    Prim::drive<M>(p.unParser()(st, K{ok(true), err(true), ok(false), err(false)}));
    return o;
}

// The direct and the continuation form of p give the same outcome, value, state and error on
// each input, and so does parse (which runs without messages first).
template <class A>
void agree(const P<A>& p, const std::vector<const char*>& inputs) {
    ASSERT_TRUE(p.direct());
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        Outcome<A> d = runOn(p, in);
        Outcome<A> c = runCps(p, in);
        EXPECT_EQ(d.consumed, c.consumed);
        EXPECT_EQ(d.ok, c.ok);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.stateColumn(), c.stateColumn());
        EXPECT_EQ(d.rest(), c.rest());
        if (d.state && c.state) {
            EXPECT_EQ(d.state->statePos, c.state->statePos);
        }
        EXPECT_TRUE(d.error == c.error);
        EXPECT_EQ(d.rendered(), c.rendered());
        EXPECT_EQ(d.error.isUnknown(), c.error.isUnknown());
        // parse runs without messages first, and again for them when it fails.
        auto r = Prim::parse(p, U"", S(u(in)));
        EXPECT_EQ(r.isRight(), d.ok);
        if (r.isLeft()) {
            EXPECT_EQ(n(Error::showParseError(r.left())), d.rendered());
        }
    }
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
