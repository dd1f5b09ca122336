// link_morlin: calls every parser template morlin compiles once for its users over the string
// stream (the primitive combinators, the character parsers, the combinators, the ready
// language definitions and token parsers, and the building of a token parser), so that a
// program built by another compiler than the libraries' finds each of them under its name.
#include "Text/Morlin/Char.hpp"
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Language.hpp"
#include "Text/Morlin/Prim.hpp"
#include "Text/Morlin/Token.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Number of failed checks so far. Only check raises it, and main turns any count above zero into
// exit status 1 and leaves out the ok line.
int failures = 0;

// Reports a failure and returns, so one run lists all failed checks instead of stopping at the
// first.
void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_morlin: %s\n", what);
        ++failures;
    }
}

namespace Pr = qz::Text::Morlin::Prim;
namespace MC = qz::Text::Morlin::Char;
namespace Co = qz::Text::Morlin::Combinator;
namespace La = qz::Text::Morlin::Language;
namespace To = qz::Text::Morlin::Token;
using SV = Pr::StringView;
using qz::Unit;
using String = std::u32string;
// Fixes the stream, state and monad arguments and leaves only the result type open. It is an
// alias, so the helpers below can deduce A from whatever parser they are handed.
template <class A>
using P = Pr::MorlinT<SV, Unit, qz::IdentityM, A>;

// Left holds the parse error and Right the parsed value; the helpers below test which one they
// have before reading it.
template <class A>
qz::Either<Pr::ParseError, A> run(const P<A>& p, const char32_t* s) {
    return Pr::parse(p, String(), SV(String(s)));
}
// A is deduced from both the parser and want, so want must have exactly the parser's result type:
// String(U"hello") works where a bare literal would not. Input left over after the parse is
// accepted, so U"hello!" gives "hello"; add eof to the parser where the end matters.
template <class A>
bool gives(const P<A>& p, const char32_t* s, const A& want) {
    auto r = run(p, s);
    return r.isRight() && r.right() == want;
}
// Passes on any error, whatever its message or position; use failsExpecting where the message
// matters.
template <class A>
bool fails(const P<A>& p, const char32_t* s) {
    return run(p, s).isLeft();
}
// Searches the rendered error for "expecting " followed by the text, so a longer expectation that
// merely starts with that text passes too.
template <class A>
bool failsExpecting(const P<A>& p, const char32_t* s, const String& expected) {
    auto r = run(p, s);
    return r.isLeft() && qz::show(r.left()).find(U"expecting " + expected) != String::npos;
}
bool has(const std::vector<String>& xs, const String& x) {
    return std::find(xs.begin(), xs.end(), x) != xs.end();
}

// Pairs an accepted input with a rejected one for each parser, so a parser that accepts everything
// is caught as well as one that accepts nothing.
void characters() {
    check(gives(MC::char_<SV>(U'a'), U"a", U'a') && fails(MC::char_<SV>(U'a'), U"b"), "char_");
    check(gives(MC::oneOf<SV>(U"abc"), U"b", U'b') && fails(MC::oneOf<SV>(U"abc"), U"d"), "oneOf");
    check(gives(MC::noneOf<SV>(U"abc"), U"d", U'd') && fails(MC::noneOf<SV>(U"abc"), U"a"),
          "noneOf");
    check(gives(MC::space<SV>(), U"\t", U'\t') && fails(MC::space<SV>(), U"x"), "space");
    check(gives(MC::upper<SV>(), U"Q", U'Q') && fails(MC::upper<SV>(), U"q"), "upper");
    check(gives(MC::alphaNum<SV>(), U"7", U'7') && fails(MC::alphaNum<SV>(), U"-"), "alphaNum");
    check(gives(MC::letter<SV>(), U"z", U'z') && fails(MC::letter<SV>(), U"1"), "letter");
    check(gives(MC::digit<SV>(), U"5", U'5') && fails(MC::digit<SV>(), U"a"), "digit");
    check(gives(MC::hexDigit<SV>(), U"F", U'F') && fails(MC::hexDigit<SV>(), U"g"), "hexDigit");
    check(gives(MC::octDigit<SV>(), U"7", U'7') && fails(MC::octDigit<SV>(), U"8"), "octDigit");
    // "help" agrees with "hello" for three characters and differs at the fourth, so this failure
    // comes after a partial match.
    check(gives(MC::string<SV>(U"hello"), U"hello!", String(U"hello")) &&
              fails(MC::string<SV>(U"hello"), U"help"),
          "string");
}

void primitives() {
    const P<qz::Char> digit = MC::digit<SV>(), letter = MC::letter<SV>(), a = MC::char_<SV>(U'a');
    const P<Unit> eof = Co::eof<SV>();
    // With no digit at hand many still succeeds, with an empty vector, and leaves the x unread;
    // many1 below fails on the same input.
    check(gives(Pr::many(digit), U"123x", std::vector<qz::Char>{U'1', U'2', U'3'}) &&
              gives(Pr::many(digit), U"x", std::vector<qz::Char>{}),
          "many");
    check(gives(Pr::many1(digit), U"12", std::vector<qz::Char>{U'1', U'2'}) &&
              fails(Pr::many1(digit), U"x"),
          "many1");
    // skipMany, and before over a character and the end.
    const P<qz::Char> aThenSpaces = Pr::before(Pr::before(a, Pr::skipMany(MC::space<SV>())), eof);
    // The spaces are skipped and eof must then hold: "a   " ends there, while "a  b" stops at the
    // b and fails. The value stays 'a' because before keeps its left result.
    check(gives(aThenSpaces, U"a   ", U'a') && fails(aThenSpaces, U"a  b"), "skipMany, before");
    // The mirror image of before: both parsers run, and the second one's result is kept.
    check(gives(Pr::then_(a, MC::char_<SV>(U'b')), U"ab", U'b'), "then_ of characters");
    check(gives(Pr::then_(MC::char_<SV>(U'x'), MC::string<SV>(U"yz")), U"xyz", String(U"yz")),
          "then_ to a string");
    check(gives(Pr::before(MC::string<SV>(U"ab"), eof), U"ab", String(U"ab")) &&
              fails(Pr::before(MC::string<SV>(U"ab"), eof), U"abc"),
          "before of a string");
    // In these three label checks the parser fails on the very first character, and the error must
    // then name the given label.
    check(failsExpecting(Pr::label(digit, U"a digit"), U"x", U"a digit"), "label of a character");
    check(failsExpecting(Pr::label(MC::string<SV>(U"let"), U"keyword"), U"x", U"keyword"),
          "label of a string");
    check(failsExpecting(Pr::label(eof, U"nothing more"), U"x", U"nothing more"),
          "label of a unit");
    // Without try_, "ab" consumes the 'a' of "ac" and the alternative is not tried.
    check(gives(Pr::parserPlus(Pr::try_(MC::string<SV>(U"ab")), MC::string<SV>(U"ac")), U"ac",
                String(U"ac")) &&
              fails(Pr::parserPlus(MC::string<SV>(U"ab"), MC::string<SV>(U"ac")), U"ac"),
          "try_ of a string, parserPlus of strings");
    check(gives(Pr::try_(a), U"a", U'a') && gives(Pr::try_(eof), U"", Unit{}),
          "try_ of a character and a unit");
    // digit fails on q without consuming it, so letter still gets its turn; no try_ is needed.
    check(gives(Pr::parserPlus(digit, letter), U"q", U'q'), "parserPlus of characters");
    check(gives(Pr::parserPlus(eof, Co::skipMany1(MC::space<SV>())), U"  ", Unit{}),
          "parserPlus of units");
    // There is no argument to deduce from, so all four template arguments are spelled out. The
    // parser always fails, which leaves the 7 of the alternative as the result, even on empty
    // input.
    const P<qz::Int> none = Pr::parserZero<SV, Unit, qz::IdentityM, qz::Int>();
    check(gives(Pr::parserPlus(none, Pr::parserReturn<SV, Unit, qz::IdentityM>(qz::Int(7))), U"",
                qz::Int(7)),
          "parserPlus of integers");
}

void combinators() {
    const P<qz::Char> x = MC::char_<SV>(U'x');
    // The first alternative fails on b and the second matches. An empty list of alternatives is
    // allowed and simply fails.
    check(gives(Co::choice(std::vector<P<qz::Char>>{MC::char_<SV>(U'a'), MC::char_<SV>(U'b')}),
                U"b", U'b') &&
              fails(Co::choice(std::vector<P<qz::Char>>{}), U"b"),
          "choice");
    check(gives(Pr::before(x, Co::skipMany1(MC::digit<SV>())), U"x12", U'x') &&
              fails(Pr::before(x, Co::skipMany1(MC::digit<SV>())), U"x"),
          "skipMany1");
    // Matches the word only where it ends: in "let x" a space follows and the parse succeeds, in
    // "lets" the s is alphanumeric and it fails.
    const P<String> keyword =
        Pr::before(MC::string<SV>(U"let"), Co::notFollowedBy(MC::alphaNum<SV>()));
    check(gives(keyword, U"let x", String(U"let")) && fails(keyword, U"lets"), "notFollowedBy");
    check(gives(Co::eof<SV>(), U"", Unit{}) && fails(Co::eof<SV>(), U"x"), "eof");
}

// Looks at fields of the plain definitions first, then runs token parsers, the last of them built
// here from a changed definition.
void languages() {
    check(La::emptyDef().commentLine.empty() && La::emptyDef().reservedNames.empty(), "emptyDef");
    check(La::lomenStyle().commentLine == U"--" && La::lomenStyle().commentStart == U"{-",
          "lomenStyle");
    check(La::javaStyle().commentStart == U"/*" && !La::javaStyle().caseSensitive, "javaStyle");
    check(has(La::lomenDef().reservedNames, U"where") && has(La::lomenDef().reservedOpNames, U"->"),
          "lomenDef");
    check(has(La::mondrianDef().reservedNames, U"package") && La::mondrianDef().caseSensitive,
          "mondrianDef");

    const auto& lomen = La::lomen();
    // A reserved word is refused as an identifier although its letters would fit; the blanks after
    // foo are not part of the value.
    check(gives(lomen.identifier, U"foo  bar", String(U"foo")) && fails(lomen.identifier, U"where"),
          "lomen: identifier");
    // Compared through its rendering, which spares the check from naming the integer type.
    check(qz::show(run(lomen.integer, U"-42 ").right()) == U"-42", "lomen: integer");
    check(gives(lomen.identifier, U"x' -- a comment\n", String(U"x'")),
          "lomen: identifier and comment");
    const auto& mondrian = La::mondrian();
    // Reserved words are matched with case here, so Class is an identifier while class is not.
    check(gives(mondrian.identifier, U"Class /* c */", String(U"Class")) &&
              fails(mondrian.identifier, U"class"),
          "mondrian: identifier");

    // Plain auto makes a separate object, so setting the reserved names does not alter the
    // definition that lomen or other users start from.
    auto def = La::emptyDef();
    def.reservedNames = {U"if"};
    const auto tp = To::makeTokenParser(def);
    // Only a whole word counts as reserved: iff merely begins with if and is accepted.
    check(gives(tp.identifier, U"iff", String(U"iff")) && fails(tp.identifier, U"if"),
          "makeTokenParser");
}

} // namespace

// The groups share nothing but the failure count, so their order is free.
int main() {
    characters();
    primitives();
    combinators();
    languages();
    if (failures == 0) std::printf("link_morlin: ok\n");
    return failures == 0 ? 0 : 1;
}
