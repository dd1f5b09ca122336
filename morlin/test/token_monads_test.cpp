// Token parsers over other monads and streams: the string stream over a state monad, a stream
// whose uncons acts in that monad, strict text, and lazy text in one-character chunks. Each
// field ends as it does over the string stream and the identity monad (outcome, value, rest
// and rendered error), and the monad's effects of the run are kept.
#include "token_fixtures.hpp"

#include "Control/Monad/Trans/State/Strict.hpp"
#include "Text/Morlin/Instances.hpp"
#include "Text/Morlin/Text.hpp"
#include "Text/Morlin/Text/Lazy.hpp"

#include <cstring>

namespace token_monads_test_cpp {
// A string whose uncons counts, in the state monad, the characters taken.
struct Tally {
    // Shared and never changed, so copying a Tally copies a pointer and an index. A parser that
    // backtracks just goes back to a copy with a smaller i.
    std::shared_ptr<const qz::String> s;
    std::size_t i = 0;
};
} // namespace token_monads_test_cpp

// A specialization must be declared in a namespace enclosing the template and before the first use
// that would instantiate it. That is why the test namespace is closed after Tally and opened again
// below.
template <>
struct qz::Text::Morlin::Prim::StreamInstance<token_monads_test_cpp::Tally, qz::Control::Monad::Trans::State::Strict::StateTm<qz::Int, qz::IdentityM>> {
    using Token = qz::Char;
    // The count is a state effect, so uncons yields an action in SM that has to be run and not an
    // optional that can be read directly.
    static constexpr bool pureUncons = false;
    using SM = qz::Control::Monad::Trans::State::Strict::StateTm<qz::Int, qz::IdentityM>;
    static auto uncons(const token_monads_test_cpp::Tally& t) {
        using R = std::optional<std::pair<qz::Char, token_monads_test_cpp::Tally>>;
        // t is captured by value because the action may run after the reference passed to uncons
        // has gone.
        return qz::Control::Monad::State::Class::state<SM>([t](qz::Int n) {
            // The end of input yields nothing and leaves the count alone, so probing for the end
            // is free.
            if (t.i >= t.s->size()) return std::pair<R, qz::Int>(std::nullopt, n);
            // On "ab" at index 0 with count 0 this gives 'a', a Tally at index 1 over the same
            // string, and count 1. Reading the same position again counts again, since the state
            // does not go back with the stream.
            return std::pair<R, qz::Int>(R(std::pair((*t.s)[t.i], token_monads_test_cpp::Tally{t.s, t.i + 1})), n + 1);
        });
    }
};

namespace token_monads_test_cpp {
using namespace token_fixtures;
namespace St8 = qz::Control::Monad::Trans::State::Strict;
using SM = St8::StateTm<Int, M>;
using Txt = qz::Data::Text::Text;
using LTxt = qz::Data::Text::Lazy::Text;

// The character parsers carry the stream and monad in their types, so the definition is built anew
// for each pair from the same markers and tables. Operators use op for both the first and the
// later characters.
template <class S2, class M2>
Token::GenLanguageDef<S2, Unit, M2> definition() {
    auto op = MChar::oneOf<S2, Unit, M2>(U":!#$%&*+./<=>?@\\^|-~");
    return Token::LanguageDef(String(U"{-"), String(U"-}"), String(U"--"), true, MChar::letter<S2, Unit, M2>(),
                              Prim::parserPlus(MChar::alphaNum<S2, Unit, M2>(), MChar::oneOf<S2, Unit, M2>(U"_'")), op, op,
                              std::vector<String>{U"let", U"in"}, std::vector<String>{U"=", U"->"}, true);
}

template <class S2, class M2>
const Token::GenTokenParser<S2, Unit, M2>& record() {
    // One static per pair of stream and monad, built on first use. The reference returned stays
    // valid for the rest of the run.
    static const auto t = Token::makeTokenParser(definition<S2, M2>());
    return t;
}

// S and Tally have overloads of their own, which win over the template below for an exact match.
// The template serves the streams whose uncons over M gives an optional at once.
std::string rest(const S& s) { return n(s.toList()); }
std::string rest(const Tally& t) { return n(t.s->substr(t.i)); }
template <class X>
std::string rest(X s) {
    String out;
    // Drains the stream one character at a time until uncons yields nothing, so chunk boundaries
    // leave no trace in the result.
    while (auto r = Prim::StreamInstance<X, M>::uncons(s)) {
        out.push_back(r->first);
        s = std::move(r->second);
    }
    return n(out);
}
// The pointer parameter selects the overload by stream type. Callers pass null, and it is never
// read.
S streamOf(const char* in, S*) { return S(u(in)); }
Tally streamOf(const char* in, Tally*) { return Tally{std::make_shared<const String>(u(in)), 0}; }
Txt streamOf(const char* in, Txt*) { return Txt(u(in)); }
LTxt streamOf(const char* in, LTxt*) {
    std::vector<Txt> chunks;
    // One chunk per character puts a chunk boundary inside every token longer than one character,
    // such as "--" or "0x1F".
    for (Char c : u(in)) chunks.emplace_back(String(1, c));
    return qz::Data::Text::Lazy::fromChunks(chunks);
}

// The outcome of p over the identity monad, in outcome's form.
template <class S2, class A>
std::string outcomeOn(const Prim::MorlinT<S2, Unit, M, A>& p, const char* input) {
    Prim::State<S2, Unit> st{streamOf(input, static_cast<S2*>(nullptr)), Pos::initialPos(U""), Unit{}};
    // There are two layers to run: the outer one tells whether input was consumed, and the value
    // inside it is a second action that gives the reply.
    auto c = Prim::runMorlinT(p, st).runIdentity;
    auto r = c.value.runIdentity;
    std::string kind = c.consumed ? "consumed " : "empty ";
    if (r.ok) return kind + "ok " + n(qz::show(*r.value)) + " |" + rest(r.state->stateInput);
    return kind + "error " + n(Error::showParseError(r.error));
}

// The outcome of p over the state monad, in outcome's form, and the final state.
template <class S2, class A>
std::pair<std::string, Int> outcomeIn(const Prim::MorlinT<S2, Unit, SM, A>& p, const char* input) {
    Prim::State<S2, Unit> st{streamOf(input, static_cast<S2*>(nullptr)), Pos::initialPos(U""), Unit{}};
    // The outer bind gets the consumed flag and the inner one runs the reply, so effects of both
    // steps land in the same state. Looking at c.value without binding it would lose those of the
    // second.
    auto m = qz::MonadInstance<SM>::bind(Prim::runMorlinT(p, st), [](auto c) {
        // Copied out before c.value is moved, and captured by value so that the inner continuation
        // does not depend on c.
        bool consumed = c.consumed;
        return qz::MonadInstance<SM>::bind(std::move(c.value), [consumed](auto r) {
            std::string kind = consumed ? "consumed " : "empty ";
            // Both returns are pure<SM> of a std::string, as the deduced return type of the lambda
            // must be the same on both paths.
            if (r.ok) return qz::pure<SM>(kind + "ok " + n(qz::show(*r.value)) + " |" + rest(r.state->stateInput));
            return qz::pure<SM>(kind + "error " + n(Error::showParseError(r.error)));
        });
    });
    // The count starts at 0, so the final state is the number of successful uncons steps of this
    // run.
    auto out = St8::runStateT(m, Int(0)).runIdentity;
    return {out.first.force(), out.second.force()};
}

// field applied to each record ends as over the string stream and the identity monad, and
// a run over the counting stream that consumed input counted at least the characters read.
template <class F>
void sameOver(const char* what, F field, std::initializer_list<const char*> inputs) {
    SCOPED_TRACE(what);
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        // The string stream over the identity monad is the reference; the other four combinations
        // must produce the same line of text.
        std::string want = outcome(field(record<S, M>()), in);
        EXPECT_EQ(outcomeIn(field(record<S, SM>()), in).first, want);
        auto [got, taken] = outcomeIn(field(record<Tally, SM>()), in);
        EXPECT_EQ(got, want);
        EXPECT_EQ(outcomeOn(field(record<Txt, M>()), in), want);
        EXPECT_EQ(outcomeOn(field(record<LTxt, M>()), in), want);
        if (got.rfind("consumed ok", 0) == 0) {
            // The rest of the input follows the last bar, which works as long as no input leaves a
            // '|' unread. For identifier on "abc d" the line ends in "|d", so left is 1 and at
            // least 5 - 1 = 4 characters must have been counted.
            std::size_t left = got.size() - got.rfind('|') - 1;
            // A lower bound and not an equality: a character looked at but not taken, or read
            // again after backtracking, is counted as well.
            EXPECT_GE(std::size_t(taken), std::strlen(in) - left);
        }
    }
}

TEST(TokenMonads, EveryFieldEndsAsOverTheIdentity) {
    sameOver("whiteSpace", [](const auto& t) { return t.whiteSpace; },
             {"", "  x", "-- c\nx", "--", "{- a {- b -} -} x", "{- open", "{-- -}", "-x", "{x"});
    sameOver("identifier", [](const auto& t) { return t.identifier; }, {"abc d", "let x", "lets", "1", "", "x'_1 -- c\n", "a {-"});
    sameOver("reserved", [](const auto& t) { return t.reserved(U"let"); }, {"let x", "lets", "le", "let(", ""});
    sameOver("operator", [](const auto& t) { return t.operator_; }, {"+ x", "->", "-->", "=", "a", ""});
    sameOver("reservedOp", [](const auto& t) { return t.reservedOp(U"="); }, {"= x", "==", "=>", "x"});
    sameOver("charLiteral", [](const auto& t) { return t.charLiteral; },
             {"'a' x", "'\\n'", "'\\x41'", "'\\SOH'", "'\\^A'", "'\\1114112'", "''", "'ab'", "'\\q'", "x"});
    sameOver("stringLiteral", [](const auto& t) { return t.stringLiteral; },
             {"\"\"", "\"a\\&b\\  \\c\" x", "\"\\SO\\&H\"", "\"a\nb\"", "\"abc", "\"\\ x\"", "x"});
    sameOver("natural", [](const auto& t) { return t.natural; }, {"0", "12 x", "0x1F", "0o17", "017", "0xg", "-1", ""});
    sameOver("integer", [](const auto& t) { return t.integer; }, {"-12", "- 12", "+7", "--1", "x"});
    sameOver("float", [](const auto& t) { return t.float_; }, {"1.5", "1e3 x", "1", "1.", "1e+", ".5"});
    sameOver("naturalOrFloat", [](const auto& t) { return t.naturalOrFloat; }, {"0", "0.5", "0x1F.5", "12", "1e3", "0x", "-1"});
    sameOver("decimal", [](const auto& t) { return t.decimal; }, {"12 ", "", "a"});
    sameOver("hexadecimal", [](const auto& t) { return t.hexadecimal; }, {"x1F ", "x", "0x1"});
    sameOver("octal", [](const auto& t) { return t.octal; }, {"o17 ", "o8"});
    sameOver("symbol", [](const auto& t) { return t.symbol(U"=="); }, {"== x", "=x", ""});
    sameOver("lexeme", [](const auto& t) { return t.lexeme(t.decimal); }, {"1 -- c\n", "1 {-"});
    sameOver("parens", [](const auto& t) { return t.parens(t.natural); }, {"( 1 ) x", "(1", "1"});
    // "{-1-}" is a brace here and not a comment: the opening symbol takes '{' first, and natural
    // then fails at the '-'.
    sameOver("braces", [](const auto& t) { return t.braces(t.natural); }, {"{1}", "{-1-}"});
    sameOver("angles", [](const auto& t) { return t.angles(t.natural); }, {"<1>", "<1"});
    sameOver("brackets", [](const auto& t) { return t.brackets(t.natural); }, {"[1]", "[1"});
    sameOver("squares", [](const auto& t) { return t.squares(t.natural); }, {"[ 1 ]", "[]"});
    sameOver("semi", [](const auto& t) { return t.semi; }, {"; x", ","});
    sameOver("comma", [](const auto& t) { return t.comma; }, {", a", ";"});
    sameOver("colon", [](const auto& t) { return t.colon; }, {"::"});
    sameOver("dot", [](const auto& t) { return t.dot; }, {". {- -}"});
    sameOver("semiSep", [](const auto& t) { return t.semiSep(t.natural); }, {"", "1; 2", "1;"});
    sameOver("semiSep1", [](const auto& t) { return t.semiSep1(t.natural); }, {"", "1;2"});
    sameOver("commaSep", [](const auto& t) { return t.commaSep(t.identifier); }, {"a, b", "1", "a,"});
    sameOver("commaSep1", [](const auto& t) { return t.commaSep1(t.identifier); }, {"a", "1"});
}

// The monad's own effects run between tokens and stay when the parse fails.
TEST(TokenMonads, EffectsBetweenTokens) {
    const auto& t = record<S, SM>();
    namespace SC = qz::Control::Monad::State::Class;
    using PS = Prim::MorlinTm<S, Unit, SM>;
    // Multiplying by ten and adding one leaves a digit per run, so the final number shows how
    // often bump ran: 0 becomes 1, then 11.
    auto bump = SC::modify_<PS>([](Int k) { return k * 10 + 1; });
    auto p = Prim::then_(t.whiteSpace, Prim::then_(t.identifier, Prim::then_(bump, Prim::then_(t.natural, Prim::then_(bump, t.identifier)))));
    auto ok = outcomeIn(p, " a 1 b");
    EXPECT_EQ(ok.first, "consumed ok \"b\" |");
    EXPECT_EQ(ok.second, 11);
    auto failed = outcomeIn(p, " a 1 let");
    // The input has 8 characters, so the reserved word is reported at column 9, just after it.
    // identifier alone fails without consuming, but the tokens before it make the whole run a
    // consumed error.
    EXPECT_EQ(failed.first, "consumed error (line 1, column 9):\nunexpected reserved word \"let\"\nexpecting letter or digit");
    // Both bumps ran before the last identifier failed, and a failed parse does not undo the
    // state.
    EXPECT_EQ(failed.second, 11);
}

} // namespace token_monads_test_cpp
