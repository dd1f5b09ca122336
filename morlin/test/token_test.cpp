// Token parsers made from a language definition: each field's value, outcome kind, rest of
// the input and rendered error, byte for byte.
#include "token_fixtures.hpp"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace token_test_cpp {
using namespace token_fixtures;

// One input and the exact line that outcome must give for it, rest of the input and error text
// included.
struct Case {
    const char* input;
    const char* expected;
};

template <class A>
void check(const P<A>& p, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // Names the input in a failure message, since the cases share one EXPECT line.
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome(p, c.input), c.expected);
    }
}

const TP& lomen() { return Language::lomen(); }

TEST(Token, RecordsKeepFieldsInOrder) {
    auto a = MChar::char_<S>(U'a');
    // The arguments are positional and several neighbours have the same type, so a swap would
    // still compile. The three markers get different texts so that the accessors below would show
    // one.
    Def d = Token::LanguageDef(u("{"), u("}"), u("#"), false, a, a, a, a, std::vector<String>{u("x")}, std::vector<String>{u("+")}, false);
    EXPECT_EQ(Token::commentStart(d), u("{"));
    EXPECT_EQ(Token::commentEnd(d), u("}"));
    EXPECT_EQ(Token::commentLine(d), u("#"));
    EXPECT_FALSE(Token::nestedComments(d));
    EXPECT_EQ(Token::reservedNames(d), std::vector<String>{u("x")});
    EXPECT_EQ(Token::reservedOpNames(d), std::vector<String>{u("+")});
    EXPECT_FALSE(Token::caseSensitive(d));
    EXPECT_EQ(outcome(Token::identStart(d), "ab"), "consumed ok 'a' |b");

    // A record made field by field answers with those fields.
    const TP& l = lomen();
    // The order here must be the parameter order of TokenParser. Neighbours such as natural and
    // integer both yield an Integer, so the compiler need not notice two of them changing places.
    auto t = Token::TokenParser(l.identifier, l.reserved, l.operator_, l.reservedOp, l.charLiteral, l.stringLiteral, l.natural, l.integer, l.float_,
                                l.naturalOrFloat, l.decimal, l.hexadecimal, l.octal, l.symbol, l.lexeme, l.whiteSpace, l.parens, l.braces, l.angles,
                                l.brackets, l.squares, l.semi, l.comma, l.colon, l.dot, l.semiSep, l.semiSep1, l.commaSep, l.commaSep1);
    // The three accessors are run, not just compared, which shows that fields copied into a new
    // record still work apart from lomen().
    EXPECT_EQ(outcome(Token::identifier(t), "ab c"), "consumed ok \"ab\" |c");
    EXPECT_EQ(outcome(Token::natural(t), "0x10 "), "consumed ok 16 |");
    EXPECT_EQ(outcome(Token::commaSep1(t)(Token::natural(t)), "1, 2"), "consumed ok [1,2] |");
    // Compares the stored symbols and not the behaviour: squares and brackets still share them
    // after the copy.
    EXPECT_EQ(Token::squares(t).symbols, Token::brackets(t).symbols);
}

TEST(Token, BuildingReadsNoField) {
    // Parser fields that cannot run, and markers never looked at while building.
    Def d;
    // The line marker is the one field set. The identifier and operator parsers of d stay empty,
    // so building may store them but must not run them.
    d.commentLine = u("--");
    TP t = Token::makeTokenParser(d);
    EXPECT_EQ(outcome(t.natural, "12 -- c\n"), "consumed ok 12 |");
    // decimal is no lexeme, so the space stays in the rest, while natural above skips both its
    // space and the comment.
    EXPECT_EQ(outcome(t.decimal, "7 "), "consumed ok 7 | ");
    EXPECT_EQ(outcome(t.stringLiteral, "\"a\" x"), "consumed ok \"a\" |x");
    // The empty parser is noticed when identifier runs, as a call of an empty std::function, and
    // not when the record is made.
    EXPECT_THROW(runOn(t.identifier, "x"), std::bad_function_call);
    // brackets and squares are one object; the list fields use the record's separators.
    EXPECT_EQ(t.brackets.symbols, t.squares.symbols);
    EXPECT_NE(t.brackets.symbols, t.parens.symbols);
    // Every wrapped field skips with the record's one white-space parser.
    EXPECT_EQ(std::memcmp(&t.lexeme.whiteSpace, &t.whiteSpace, sizeof t.whiteSpace), 0);
}

TEST(Token, WhiteSpaceAndComments) {
    // Empty or consumed depends on whether anything was skipped, and skipping nothing is still a
    // success. A carriage return belongs to the line comment, which ends at the newline. Inside a
    // block, "- }" does not close and "--" starts nothing. An unclosed comment is reported at the
    // end of the input: "{- {- -}" has 8 characters, hence column 9.
    check(lomen().whiteSpace, {
                                  {"", "empty ok () |"},
                                  {"x", "empty ok () |x"},
                                  {" \t\n x", "consumed ok () |x"},
                                  {"-- c\n x", "consumed ok () |x"},
                                  {"-- at the end", "consumed ok () |"},
                                  {"--\r\nx", "consumed ok () |x"},
                                  {"-x", "empty ok () |-x"},
                                  {"{x", "empty ok () |{x"},
                                  {"{- a {- b -} c -} x", "consumed ok () |x"},
                                  {"{- - } -- -}x", "consumed ok () |x"},
                                  {"{- a", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"},
                                  {"{- {- -}", "consumed error (line 1, column 9):\nunexpected end of input\nexpecting end of comment"},
                                  {"{- a\n-}-- b\n\n{--}y", "consumed ok () |y"},
                              });
    // Without nesting the first "-}" closes the comment, however many "{-" came before it. The
    // space after it is skipped too, so the rest starts at the 'c'.
    check(Token::makeTokenParser(withComments("{-", "-}", "--", false)).whiteSpace, {
                                                                                      {"{- a {- b -} c -}", "consumed ok () |c -}"},
                                                                                      {"{- a", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"},
                                                                                  });
    // With empty markers there are no comments at all: blanks are skipped, and "--" or "{-" stays
    // for the next parser.
    check(Token::makeTokenParser(Language::emptyDef()).whiteSpace, {
                                                                       {"  --x", "consumed ok () |--x"},
                                                                       {"{- x -}", "empty ok () |{- x -}"},
                                                                   });
    // The second case closes two levels, so this definition nests its block comments. A single '/'
    // after the line comment is left alone, because it takes two characters to open one.
    check(Token::makeTokenParser(Language::javaStyle()).whiteSpace, {
                                                                        {"/* a * b */x", "consumed ok () |x"},
                                                                        {"/* /* */ */x", "consumed ok () |x"},
                                                                        {"// a\n/x", "consumed ok () |/x"},
                                                                    });
    // Only line comments; only block comments; a block comment whose end is empty.
    check(Token::makeTokenParser(withComments("", "", "--", true)).whiteSpace, {{"- a", "empty ok () |- a"}, {"--a\nb", "consumed ok () |b"}, {"{- -}", "empty ok () |{- -}"}});
    // An empty line marker switches line comments off. Were it matched as text it would match
    // everywhere, and "--" would not be left in the rest.
    check(Token::makeTokenParser(withComments("(*", "*)", "", true)).whiteSpace, {{"(* -- *)x", "consumed ok () |x"}, {"--", "empty ok () |--"}});
    // With an empty end marker the comment closes as soon as it opens, so "# #x" is a comment, a
    // blank, another comment and then the 'x'.
    check(Token::makeTokenParser(withComments("#", "", "", false)).whiteSpace, {{"# #x", "consumed ok () |x"}});
    // A line marker equal to, or a prefix of, the block marker wins; a block marker that is a
    // prefix of the line marker is a block comment only when the line marker is not there.
    check(Token::makeTokenParser(withComments("--", "!", "--", false)).whiteSpace, {{"-- a ! b\nx", "consumed ok () |x"}});
    check(Token::makeTokenParser(withComments("{", "}", "{-", false)).whiteSpace, {{"{- a }\nx", "consumed ok () |x"}, {"{ a }x", "consumed ok () |x"}});
}

TEST(Token, LexemesSymbolsBracketsAndLists) {
    const TP& t = lomen();
    // The empty symbol matches no characters but still skips the white space after it. Blanks
    // therefore make the result consumed, and without them it is empty.
    check(t.symbol(u("")), {{"  x", "consumed ok \"\" |x"}, {"x", "empty ok \"\" |x"}});
    check(t.symbol(u("=")), {{"==", "consumed ok \"=\" |="}, {"x", "empty error (line 1, column 1):\nunexpected \"x\"\nexpecting \"=\""}});
    // The error is a consumed one although it points at column 1: 'l' and 'e' were taken before
    // the 'x' failed to match, and the position given is that of the start of the symbol.
    check(t.symbol(u("let")), {{"lex", "consumed error (line 1, column 1):\nunexpected \"x\"\nexpecting \"let\""}});
    check(t.parens(t.identifier), {{"(x)", "consumed ok \"x\" |"}, {"( x ) y", "consumed ok \"x\" |y"}, {"(x", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting letter or digit, \"#\" or \")\""}});
    // The inner parser is a plain string and no lexeme, so nobody skips the blank before the ')'.
    // With identifier, as in the line above, the same spacing is accepted.
    check(t.parens(MChar::string<S>(u("x"))), {{"(x )", "consumed error (line 1, column 3):\nunexpected \" \"\nexpecting \")\""}});
    for (const char* in : {"[x]", "[ x ] ", "[x", "x]", "[]"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(outcome(t.brackets(t.identifier), in), outcome(t.squares(t.identifier), in));
    }
    check(t.braces(t.natural), {{"{ 1 }", "consumed ok 1 |"}});
    check(t.angles(t.natural), {{"<1>", "consumed ok 1 |"}});
    // Not finding a first item is an empty list, but a separator commits to another item, so "a,"
    // is an error at column 3 and not a list of one.
    check(t.commaSep(t.identifier), {{"1", "empty ok [] |1"}, {"a, b ,c", "consumed ok [\"a\",\"b\",\"c\"] |"}, {"a,", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting identifier"}});
    // The form with 1 needs a first item, so the "1" that gives commaSep an empty list is an error
    // here.
    check(t.commaSep1(t.identifier), {{"1", "empty error (line 1, column 1):\nunexpected \"1\"\nexpecting identifier"}, {"a", "consumed ok [\"a\"] |"}});
    check(t.semiSep(t.natural), {{"", "empty ok [] |"}, {"1;2 ; 3", "consumed ok [1,2,3] |"}});
    check(t.semiSep1(t.natural), {{"1;2", "consumed ok [1,2] |"}});
    check(t.comma, {{", a", "consumed ok \",\" |a"}});
    check(t.semi, {{";", "consumed ok \";\" |"}});
    check(t.colon, {{"::", "consumed ok \":\" |:"}});
    check(t.dot, {{". {- -}", "consumed ok \".\" |"}});
    // The trailing white space is part of the lexeme: an unclosed comment after a good token makes
    // the whole lexeme fail.
    check(t.lexeme(MChar::anyChar<S>()), {{"a  b", "consumed ok 'a' |b"}, {"a {-", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"}});
    // Neither the inner parser nor the white space takes a character, so lexeme must not report
    // consumption of its own.
    check(t.lexeme(Prim::parserReturn<S, Unit, M>(Int(1))), {{"", "empty ok 1 |"}});
}

TEST(Token, Identifiers) {
    // The whole word is read before it is looked up, which is why "letter" and "let'" pass and
    // "let" is reported at column 4, after the word. That failure counts as empty, so an
    // alternative may still try the same word. In "x{- " the word has already been accepted, and
    // the comment after it fails with input consumed.
    check(lomen().identifier, {
                                  {"let x", "empty error (line 1, column 4):\nunexpected reserved word \"let\"\nexpecting letter or digit or \"#\""},
                                  {"letter x", "consumed ok \"letter\" |x"},
                                  {"Let x", "consumed ok \"Let\" |x"},
                                  {"let' x", "consumed ok \"let'\" |x"},
                                  {"a#1 b", "consumed ok \"a#1\" |b"},
                                  {"x_1'", "consumed ok \"x_1'\" |"},
                                  {"\u00e9t\u00e9", "consumed ok \"\\233t\\233\" |"},
                                  {"import", "empty error (line 1, column 7):\nunexpected reserved word \"import\"\nexpecting letter or digit or \"#\""},
                                  {"#a", "empty error (line 1, column 1):\nunexpected \"#\"\nexpecting identifier"},
                                  {"_a", "empty error (line 1, column 1):\nunexpected \"_\"\nexpecting identifier"},
                                  {"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting identifier"},
                                  {"x{- ", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"},
                              });
    // Builds a token parser that differs from lomenStyle in its reserved names and case rule.
    // lomenStyle, unlike lomen(), has no '#' among the letters expected in the errors below.
    auto named = [](std::vector<String> names, bool caseSensitive) {
        Def d = Language::lomenStyle();
        d.reservedNames = std::move(names);
        d.caseSensitive = caseSensitive;
        return Token::makeTokenParser(d);
    };
    auto insensitive = named({u("let"), u("in")}, false);
    // The message names the word as it was typed, not its folded form or the entry in the table.
    check(insensitive.identifier, {
                                      {"LET", "empty error (line 1, column 4):\nunexpected reserved word \"LET\"\nexpecting letter or digit"},
                                      {"Let", "empty error (line 1, column 4):\nunexpected reserved word \"Let\"\nexpecting letter or digit"},
                                      {"lets", "consumed ok \"lets\" |"},
                                  });
    // The table entry has a capital here, so rejecting "let" needs the table folded as well as the
    // input.
    auto onlyLet = named({u("Let")}, false);
    auto onlyLetExact = named({u("Let")}, true);
    for (const char* w : {"LET", "let", "Let"}) {
        SCOPED_TRACE(w);
        EXPECT_FALSE(runOn(onlyLet.identifier, w).ok);
        // With case respected, a word is rejected only if it equals the entry exactly: "LET" and
        // "let" are identifiers and "Let" is not.
        EXPECT_EQ(runOn(onlyLetExact.identifier, w).ok, std::string(w) != "Let");
    }
    // Unsorted, repeated and empty tables.
    auto messy = named({u("of"), u("in"), u("let"), u("in"), u("case")}, true);
    // The same words as messy, repeated "in" included, but in sorted order. Lookup must not depend
    // on how the caller orders the table.
    auto tidy = named({u("case"), u("in"), u("in"), u("let"), u("of")}, true);
    auto none = named({}, true);
    // Beside the table's own words there are words that sort before and after all entries ("a",
    // "z"), one that extends an entry ("inn") and one that is cut short ("cas").
    for (const char* w : {"of", "in", "let", "case", "a", "inn", "z", "cas"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(outcome(messy.identifier, w), outcome(tidy.identifier, w));
        // An empty table rejects nothing, and looking a word up in it must be harmless.
        EXPECT_TRUE(runOn(none.identifier, w).ok);
    }
}

TEST(Token, ReservedWords) {
    const TP& t = lomen();
    // After the word, one more identifier letter means failure. That letter is read before it is
    // refused, so for "int" the column is 4, one past the 't'. The failure is still empty, as is
    // the one for "i", where the input ends inside the word and the start is reported.
    check(t.reserved(u("in")), {
                                   {"int", "empty error (line 1, column 4):\nunexpected 't'\nexpecting end of \"in\""},
                                   {"in(", "consumed ok () |("},
                                   {"in x", "consumed ok () |x"},
                                   {"i", "empty error (line 1, column 1):\nunexpected end of input\nexpecting \"in\""},
                                   {"IN", "empty error (line 1, column 1):\nunexpected \"I\"\nexpecting \"in\""},
                               });
    // A word not in the table; the empty word.
    check(t.reserved(u("wombat")), {{"wombat", "consumed ok () |"}});
    // The empty word matches at once, and the check for a following letter still applies: '(' is
    // fine, and 'x' is refused.
    check(t.reserved(u("")), {{" x", "consumed ok () |x"}, {"(", "empty ok () |("}, {"x", "empty error (line 1, column 2):\nunexpected 'x'\nexpecting end of \"\""}});
    // The success before a character that is no letter carries "end of ..." forward.
    check(Prim::then_(t.reserved(u("let")), ch(U'x')), {{"let(", "consumed error (line 1, column 4):\nunexpected \"(\"\nexpecting end of \"let\" or \"x\""}});

    Def d = Language::lomenStyle();
    d.caseSensitive = false;
    TP ci = Token::makeTokenParser(d);
    // The word is given in lower case and the input in other mixtures. Its value is (), so the
    // spelling that was typed is not kept.
    for (const char* w : {"begin", "BEGIN", "bEgIn"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(outcome(ci.reserved(u("begin")), w), "consumed ok () |");
    }
    // Ignoring case, the word is matched letter by letter, so "lex" fails at column 3, at the
    // letter that differs, and not at column 1 as an exact match would.
    check(ci.reserved(u("let")), {{"lex", "empty error (line 1, column 3):\nunexpected \"x\"\nexpecting \"let\""}, {"LETS", "empty error (line 1, column 5):\nunexpected 'S'\nexpecting end of \"let\""}});
    // Characters that are not letters have no other case and must match exactly, so '-' does not
    // stand in for '_'.
    check(ci.reserved(u("a_1")), {{"A_1", "consumed ok () |"}, {"A-1", "empty error (line 1, column 2):\nunexpected \"-\"\nexpecting \"a_1\""}});
    // A titlecase letter matches its lower or upper form, not itself.
    check(ci.reserved(u("\u01c5")), {{"\u01c6", "consumed ok () |"}, {"\u01c4", "consumed ok () |"}, {"\u01c5", "empty error (line 1, column 1):\nunexpected \"\\453\"\nexpecting \"\\453\""}});
}

TEST(Token, Operators) {
    Def d = Language::lomenStyle();
    d.reservedOpNames = {u("->"), u("="), u("::")};
    d.caseSensitive = false;
    TP t = Token::makeTokenParser(d);
    // Like identifier, operator_ reads the longest run of operator characters and then looks up
    // the whole run. "-->" and "=>" are therefore free although they contain reserved operators.
    // The rejection comes after the run, at column 3 for "->", and is empty.
    check(t.operator_, {
                           {"-> x", "empty error (line 1, column 3):\nunexpected reserved operator \"->\""},
                           {"--> x", "consumed ok \"-->\" |x"},
                           {"=> x", "consumed ok \"=>\" |x"},
                           {"::", "empty error (line 1, column 3):\nunexpected reserved operator \"::\""},
                           {"x", "empty error (line 1, column 1):\nunexpected \"x\"\nexpecting operator"},
                           {"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting operator"},
                       });
    // "==" is refused because the second '=' extends the operator. The column is 3, one past that
    // character, as with reserved words.
    check(t.reservedOp(u("=")), {
                                    {"==", "empty error (line 1, column 3):\nunexpected '='\nexpecting end of \"=\""},
                                    {"= x", "consumed ok () |x"},
                                    {"x", "empty error (line 1, column 1):\nunexpected \"x\"\nexpecting \"=\""},
                                });
    // "-" is not in the table of d, so reservedOp works for whatever operator it is given, and the
    // '>' after it still counts as a continuation.
    check(t.reservedOp(u("-")), {{"->", "empty error (line 1, column 3):\nunexpected '>'\nexpecting end of \"-\""}});
    check(t.reservedOp(u("")), {{" x", "consumed ok () |x"}, {"+", "empty error (line 1, column 2):\nunexpected '+'\nexpecting end of \"\""}});
    // A success stores the expectation "end of" at its end position. A parser that fails right
    // there reports it together with its own.
    check(Prim::then_(t.reservedOp(u("+")), ch(U'x')), {{"+(", "consumed error (line 1, column 2):\nunexpected \"(\"\nexpecting end of \"+\" or \"x\""}});
    // A single backslash is reserved and two in a row are not. The expected text has more of them
    // because show escapes each backslash and the C++ literal escapes the result again.
    check(lomen().operator_, {{"\\ x", "empty error (line 1, column 2):\nunexpected reserved operator \"\\\\\""}, {"\\\\", "consumed ok \"\\\\\\\\\" |"}});
    Def messy = d, tidy = d;
    messy.reservedOpNames = {u("::"), u("="), u("->"), u("=")};
    // Sorted, with the repeated "=" kept, so messy differs from it in order alone.
    tidy.reservedOpNames = {u("->"), u("::"), u("="), u("=")};
    TP m = Token::makeTokenParser(messy), s = Token::makeTokenParser(tidy), none = Token::makeTokenParser(Language::lomenStyle());
    for (const char* op : {"=", "::", "->", ":", "==", "-", "+"}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(outcome(m.operator_, op), outcome(s.operator_, op));
        // lomenStyle reserves no operators, so each of these runs is accepted.
        EXPECT_TRUE(runOn(none.operator_, op).ok);
    }
}

TEST(Token, IntegerLiterals) {
    const TP& t = lomen();
    // A leading zero does not mean octal: "017" is 17, and only "0x" and "0o" change the base.
    // "0b1" is the number 0 with "b1" left over. Once the base letter has been read a digit must
    // follow, so "0xg" is a consumed error at column 3. 18446744073709551616 is 2 to the 64th, one
    // more than an unsigned 64-bit word holds.
    check(t.natural, {
                         {"0 x", "consumed ok 0 |x"},
                         {"00", "consumed ok 0 |"},
                         {"007", "consumed ok 7 |"},
                         {"0x1F", "consumed ok 31 |"},
                         {"0X1f", "consumed ok 31 |"},
                         {"0o17", "consumed ok 15 |"},
                         {"0O17", "consumed ok 15 |"},
                         {"017", "consumed ok 17 |"},
                         {"12abc", "consumed ok 12 |abc"},
                         {"0b1", "consumed ok 0 |b1"},
                         {"18446744073709551616", "consumed ok 18446744073709551616 |"},
                         {"0xg", "consumed error (line 1, column 3):\nunexpected \"g\"\nexpecting hexadecimal digit"},
                         {"0o9", "consumed error (line 1, column 3):\nunexpected \"9\"\nexpecting octal digit"},
                         {"-1", "empty error (line 1, column 1):\nunexpected \"-\"\nexpecting natural"},
                         {"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting natural"},
                     });
    // The sign is a lexeme of its own, so blanks and comments may stand between it and the digits.
    // A second sign is not accepted. 9223372036854775808 is one above the signed 64-bit maximum,
    // so the magnitude must not be squeezed into such a word before it is negated.
    check(t.integer, {
                         {"-12", "consumed ok -12 |"},
                         {"- 12", "consumed ok -12 |"},
                         {"-{- c -}12", "consumed ok -12 |"},
                         {"+7", "consumed ok 7 |"},
                         {"-0x10", "consumed ok -16 |"},
                         {"-9223372036854775808", "consumed ok -9223372036854775808 |"},
                         {"--1", "consumed error (line 1, column 2):\nunexpected \"-\"\nexpecting digit"},
                         {"x", "empty error (line 1, column 1):\nunexpected \"x\"\nexpecting integer"},
                     });
    // decimal leaves the blank after the digits in the rest, unlike natural.
    check(t.decimal, {{"12 ", "consumed ok 12 | "}, {"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting digit"}});
    // hexadecimal starts at the 'x' and expects the '0' to be gone already, so "0x1F" fails
    // without consuming. "XaB" is 10 * 16 + 11 = 171.
    check(t.hexadecimal, {{"x1F", "consumed ok 31 |"}, {"XaB ", "consumed ok 171 | "}, {"0x1F", "empty error (line 1, column 1):\nunexpected \"0\""}, {"x", "consumed error (line 1, column 2):\nunexpected end of input\nexpecting hexadecimal digit"}});
    check(t.octal, {{"o17", "consumed ok 15 |"}, {"O8", "consumed error (line 1, column 2):\nunexpected \"8\"\nexpecting octal digit"}});
    // A later failure at the end of the digits lists the digit expectation too.
    check(Prim::then_(t.decimal, ch(U';')), {{"12?", "consumed error (line 1, column 3):\nunexpected \"?\"\nexpecting digit or \";\""}});
    // Far beyond any machine word, so the digits must be collected into a big integer. The result
    // is compared through its decimal text.
    String many(400, U'9');
    auto o = runOn(t.natural, n(many).c_str());
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(qz::Orvik::Num::Integer::toString(*o.value), n(many));
    auto h = runOn(t.natural, ("0x" + std::string(300, 'f')).c_str());
    ASSERT_TRUE(h.ok);
    // 300 hexadecimal digits f, of 4 bits each, make 1200 one bits, which is 2 to the 1200th minus
    // 1.
    EXPECT_EQ(*h.value, qz::Orvik::Num::Integer::integerSub(qz::Orvik::Num::Integer::integerShiftL(qz::Orvik::Num::Integer::IS(1), 1200), qz::Orvik::Num::Integer::IS(1)));
}

TEST(Token, FloatLiterals) {
    const TP& t = lomen();
    // A fraction or an exponent is required, so plain "1" fails, and a point must have digits on
    // both sides. There is no sign in front. Overflow gives Infinity and underflow gives 0.0
    // without an error, even when the exponent itself does not fit in 64 bits. The literal ends
    // where it can no longer continue: "1.2.3" leaves ".3".
    check(t.float_, {
                        {"1.5", "consumed ok 1.5 |"},
                        {"1e3", "consumed ok 1000.0 |"},
                        {"1.5E-2", "consumed ok 1.5e-2 |"},
                        {"2.5e+1", "consumed ok 25.0 |"},
                        {"007.5", "consumed ok 7.5 |"},
                        {"1.50", "consumed ok 1.5 |"},
                        {"0.0", "consumed ok 0.0 |"},
                        {"1E+05", "consumed ok 100000.0 |"},
                        {"1.5  ", "consumed ok 1.5 |"},
                        {"1.2.3", "consumed ok 1.2 |.3"},
                        {"1e5x", "consumed ok 100000.0 |x"},
                        {"1e400", "consumed ok Infinity |"},
                        {"1e-400", "consumed ok 0.0 |"},
                        {"1e99999999999999999999999999", "consumed ok Infinity |"},
                        {"1", "consumed error (line 1, column 2):\nunexpected end of input\nexpecting digit, fraction or exponent"},
                        {".5", "empty error (line 1, column 1):\nunexpected \".\"\nexpecting float"},
                        {"-1.5", "empty error (line 1, column 1):\nunexpected \"-\"\nexpecting float"},
                        {"1.", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting fraction"},
                        {"1.e5", "consumed error (line 1, column 3):\nunexpected \"e\"\nexpecting fraction"},
                        {"1e", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting exponent"},
                        {"1e+", "consumed error (line 1, column 4):\nunexpected end of input\nexpecting exponent"},
                        {"1.5e ", "consumed error (line 1, column 5):\nunexpected \" \"\nexpecting exponent"},
                        {"0x1", "consumed error (line 1, column 2):\nunexpected \"x\"\nexpecting digit, fraction or exponent"},
                    });
    // Left holds an integer and Right a floating value. A point or an exponent decides for Right,
    // even if the value is whole, as in "0e3" or "1.0 x". After a base prefix there is no
    // fraction, so "0x1F.5" gives 31 and leaves ".5", while "017.5" is read in decimal.
    check(t.naturalOrFloat, {
                                {"0", "consumed ok Left 0 |"},
                                {"12", "consumed ok Left 12 |"},
                                {"017", "consumed ok Left 17 |"},
                                {"0x1F", "consumed ok Left 31 |"},
                                {"0X1f", "consumed ok Left 31 |"},
                                {"0o17", "consumed ok Left 15 |"},
                                {"0b1", "consumed ok Left 0 |b1"},
                                {"0x1F.5", "consumed ok Left 31 |.5"},
                                {"0.5", "consumed ok Right 0.5 |"},
                                {"0e3", "consumed ok Right 0.0 |"},
                                {"00.5", "consumed ok Right 0.5 |"},
                                {"017.5", "consumed ok Right 17.5 |"},
                                {"1e3", "consumed ok Right 1000.0 |"},
                                {"1.0 x", "consumed ok Right 1.0 |x"},
                                {"0x", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting hexadecimal digit"},
                                {"0.", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting fraction"},
                                {"-1", "empty error (line 1, column 1):\nunexpected \"-\"\nexpecting number"},
                            });
    // What a success leaves for a failure at the end of the literal.
    auto next = ch(U'x');
    check(Prim::then_(t.naturalOrFloat, next), {{"12?", "consumed error (line 1, column 3):\nunexpected \"?\"\nexpecting digit, fraction, exponent or \"x\""},
                                                {"0?", "consumed error (line 1, column 2):\nunexpected \"?\"\nexpecting digit, fraction, exponent or \"x\""}});
    // After a fraction an exponent could still follow, so it is listed for "1.5?". After an
    // exponent just more digits could, so "1e5?" lists no exponent.
    check(Prim::then_(t.float_, next), {{"1.5?", "consumed error (line 1, column 4):\nunexpected \"?\"\nexpecting digit, exponent or \"x\""}, {"1e5?", "consumed error (line 1, column 4):\nunexpected \"?\"\nexpecting digit or \"x\""}});
}

// The digit runs read in one loop end exactly as many1 of the digit parser does: outcome,
// value, state and error (compared whole, stored messages included).
TEST(Token, DigitLoopsMatchTheComposedForm) {
    using B = Token::detail::Build<S, Unit, M>;
    // Each base comes with the parser that accepts its digits. The two must fit together, since
    // the loop takes them as separate arguments.
    struct Base {
        int base;
        P<Char> digit;
    } bases[] = {{10, MChar::digit<S>()}, {8, MChar::octDigit<S>()}, {16, MChar::hexDigit<S>()}};
    // The fixed seed makes every run test the same inputs, so a failure can be repeated.
    std::mt19937 gen(5);
    // '8' is a digit in two of the bases and the letters a and F in one, while 'g', 'x', the
    // blanks and the point end a run in all three. Runs therefore stop at varied places, sometimes
    // at once.
    const std::string alphabet = "0178aAfFgx \n.";
    for (const Base& b : bases) {
        P<Integer> loop = B::numberInBase(b.base, b.digit);
        P<Integer> composed = B::digitsComposed<Integer>(b.base, b.digit, &Token::detail::digitsValue);
        for (int i = 0; i < 400; ++i) {
            std::string in;
            // Lengths run from 0 to 11, so the empty input, where the first digit is missing,
            // comes up too.
            for (unsigned len = gen() % 12; len > 0; --len) in.push_back(alphabet[gen() % alphabet.size()]);
            SCOPED_TRACE(std::to_string(b.base) + " " + in);
            // The '#' is consumed first, so the digits start at column 2 with an earlier success
            // behind them. A missing first digit is then an error after consumed input, with
            // messages that have to be merged the same way in both forms.
            auto x = runOn(Prim::then_(ch(U'#'), loop), ("#" + in).c_str());
            auto y = runOn(Prim::then_(ch(U'#'), composed), ("#" + in).c_str());
            EXPECT_EQ(x.consumed, y.consumed);
            // ASSERT and not EXPECT, because the value and state read further down exist for both
            // runs only if both succeeded.
            ASSERT_EQ(x.ok, y.ok);
            EXPECT_TRUE(x.error == y.error);
            EXPECT_EQ(x.error.storedMessages().size(), y.error.storedMessages().size());
            EXPECT_EQ(x.rendered(), y.rendered());
            if (x.ok) {
                EXPECT_EQ(*x.value, *y.value);
                EXPECT_EQ(x.rest(), y.rest());
                EXPECT_EQ(x.state->statePos, y.state->statePos);
            }
        }
    }
}

// The white-space loop ends exactly as the composed repetition of its alternatives does, for
// each form of definition.
TEST(Token, WhiteSpaceLoopMatchesTheComposedForm) {
    using B = Token::detail::Build<S, Unit, M>;
    // The eight cover nested, flat, line-only and block-only comments, no comments at all, a block
    // marker that begins the line marker, two equal markers, and an empty end marker.
    Def defs[] = {withComments("{-", "-}", "--", true), withComments("{-", "-}", "--", false), withComments("", "", "", true),
                  withComments("", "", "--", true),     withComments("(*", "*)", "", true),    withComments("{", "}", "{-", false),
                  withComments("--", "!", "--", false), withComments("#", "", "", false)};
    std::mt19937 gen(9);
    // Made mostly of the characters of the markers above, so that random strings often open, close
    // or nearly form a comment.
    const std::string alphabet = "{-}(*)#!a \n\t";
    for (const Def& d : defs) {
        // '@' is not in the alphabet, so it appears just once, at the front. White space that
        // skips nothing is thereby tested after consumed input as well.
        P<Unit> loop = Prim::then_(ch(U'@'), B::whiteSpaceLoop(d));
        P<Unit> composed = Prim::then_(ch(U'@'), B::whiteSpaceFor(d));
        for (int i = 0; i < 400; ++i) {
            std::string in = "@";
            for (unsigned len = gen() % 14; len > 0; --len) in.push_back(alphabet[gen() % alphabet.size()]);
            // Start marker, line marker and input together are needed to repeat a failing case.
            SCOPED_TRACE(n(d.commentStart) + " " + n(d.commentLine) + " " + in);
            auto x = runOn(loop, in.c_str());
            auto y = runOn(composed, in.c_str());
            EXPECT_EQ(x.consumed, y.consumed);
            // Stops here if one form fails and the other does not, since the state read below
            // belongs to a success.
            ASSERT_EQ(x.ok, y.ok);
            EXPECT_TRUE(x.error == y.error);
            EXPECT_EQ(x.error.storedMessages().size(), y.error.storedMessages().size());
            EXPECT_EQ(x.rendered(), y.rendered());
            if (x.ok) {
                EXPECT_EQ(x.rest(), y.rest());
                EXPECT_EQ(x.state->statePos, y.state->statePos);
            }
            // And so does a token that fails where the white space stops.
            EXPECT_EQ(outcome(Prim::then_(loop, ch(U'z')), in.c_str()), outcome(Prim::then_(composed, ch(U'z')), in.c_str()));
        }
    }
}

// Literals of every form against the C library's reading of the same text.
TEST(Token, FloatsAgreeWithStrtod) {
    std::mt19937_64 gen(51);
    auto digits = [&](std::size_t len) {
        std::string s;
        // Digits are drawn freely, so a literal may begin with zeros, which the parser accepts.
        for (std::size_t i = 0; i < len; ++i) s.push_back(static_cast<char>('0' + gen() % 10));
        return s;
    };
    // Values at the edges of the double format: just below the smallest normal number, the
    // smallest subnormal, the largest finite value, 2 to the 53rd plus 1, which lies halfway
    // between two doubles, and one that underflows to zero.
    std::vector<std::string> literals = {"1e+5", "2.2250738585072011e-308", "4.9406564584124654e-324", "1.7976931348623157e308", "9007199254740993.0",
                                         "0.1", "123456789012345678901234567890.5e-10", "1.5e-330"};
    for (int i = 0; i < 300; ++i) {
        // The first 250 literals have 1 to 20 digits before the point and the last 50 up to 400,
        // which is more than a double can represent and may overflow.
        std::string lit = digits(1 + gen() % (i < 250 ? 20 : 400));
        // Form 0 has a fraction, form 1 an exponent and form 2 both. There is no form with
        // neither, because float_ would reject it and strtod would not.
        int form = static_cast<int>(gen() % 3);
        if (form != 1) lit += "." + digits(1 + gen() % 25);
        // About a third of the exponents carry no sign and the others are split between plus and
        // minus. The value stays below 330, around the limits of the range in both directions.
        if (form != 0) lit += std::string(gen() % 2 ? "e" : "E") + (gen() % 3 == 0 ? "" : gen() % 2 ? "+" : "-") + std::to_string(gen() % 330);
        literals.push_back(lit);
    }
    for (const std::string& lit : literals) {
        SCOPED_TRACE(lit);
        auto o = runOn(lomen().float_, lit.c_str());
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.rest(), "");
        double want = std::strtod(lit.c_str(), nullptr);
        // Compares the bits, so an error of one unit in the last place or a zero of the wrong sign
        // fails, as it might not with a tolerance.
        EXPECT_EQ(std::memcmp(&*o.value, &want, sizeof want), 0) << *o.value << " " << want;
    }
}

TEST(Token, EscapeCodes) {
    // escape is the text after the backslash, without quotes, and code the character it must
    // produce.
    struct Code {
        const char* escape;
        Char code;
    } codes[] = {
        {"n", 10},        {"t", 9},      {"a", 7},        {"b", 8},         {"f", 12},      {"r", 13},     {"v", 11},       {"\\", 92},
        {"\"", 34},       {"'", 39},     {"65", 65},      {"0065", 65},     {"0", 0},       {"012", 12},   {"o101", 65},    {"x41", 65},
        {"x0041", 65},    {"x4a", 74},   {"x4A", 74},     {"1114111", 0x10FFFF}, {"x10FFFF", 0x10FFFF}, {"o4177777", 0x10FFFF}, {"55296", 55296},
        {"NUL", 0},       {"SOH", 1},    {"STX", 2},      {"ETX", 3},       {"EOT", 4},     {"ENQ", 5},    {"ACK", 6},      {"BEL", 7},
        {"DLE", 16},      {"DC1", 17},   {"DC2", 18},     {"DC3", 19},      {"DC4", 20},    {"NAK", 21},   {"SYN", 22},     {"ETB", 23},
        {"CAN", 24},      {"SUB", 26},   {"ESC", 27},     {"DEL", 127},     {"BS", 8},      {"HT", 9},     {"LF", 10},      {"VT", 11},
        {"FF", 12},       {"CR", 13},    {"SO", 14},      {"SI", 15},       {"EM", 25},     {"FS", 28},    {"GS", 29},      {"RS", 30},
        {"US", 31},       {"SP", 32},    {"^A", 1},       {"^Z", 26},       {"^\u00c0", 0x80},
    };
    // Three spellings reach the highest code point: 1114111, x10FFFF and o4177777. Leading zeros
    // change nothing, and 55296, a surrogate, is accepted. A control escape counts from ^A = 1,
    // for any uppercase letter: U+00C0 is 192, and 192 - 65 + 1 = 128 = 0x80.
    const TP& t = lomen();
    for (const Code& c : codes) {
        SCOPED_TRACE(c.escape);
        // The entry "x41" becomes the literal '\x41', closing quote included, so an escape that
        // reads too little or too much fails at the quote.
        std::string lit = std::string("'\\") + c.escape + "'";
        auto o = runOn(t.charLiteral, lit.c_str());
        // Shows the rendered error and ends the test before the missing value is read.
        ASSERT_TRUE(o.ok) << o.rendered();
        EXPECT_EQ(*o.value, c.code);
    }
    // A numeric escape takes all the digits that follow, so \12a is character 12 and then 'a'. Of
    // the names the longest match wins: \SOH is one character, while \SOX is \SO and an X. Codes
    // above 0x10FFFF are refused after the last digit, by value and not by length, so leading
    // zeros do not help and 30 digits must not wrap round into the valid range.
    check(t.stringLiteral, {
                               {"\"\\12a\"", "consumed ok \"\\fa\" |"},
                               {"\"\\SOX\"", "consumed ok \"\\SOX\" |"},
                               {"\"\\SOH\"", "consumed ok \"\\SOH\" |"},
                               {"\"\\1114112\"", "consumed error (line 1, column 10):\nunexpected \"\\\"\"\nexpecting digit\ninvalid escape sequence"},
                               {"\"\\x110000\"", "consumed error (line 1, column 10):\nunexpected \"\\\"\"\nexpecting hexadecimal digit\ninvalid escape sequence"},
                               {"\"\\000000000000000000000000000001114112\"", "consumed error (line 1, column 39):\nunexpected \"\\\"\"\nexpecting digit\ninvalid escape sequence"},
                               {"\"\\123456789012345678901234567890\"", "consumed error (line 1, column 33):\nunexpected \"\\\"\"\nexpecting digit\ninvalid escape sequence"},
                           });
    // A name that matches no code is reported at its first letter: \DC5 fails at the 'D' in column
    // 3 although "DC" begins several names. \SOX is a different case: \SO is complete, and the X
    // stands where the closing quote should be, in column 5.
    check(t.charLiteral, {
                             {"'\\xg'", "consumed error (line 1, column 4):\nunexpected \"g\"\nexpecting hexadecimal digit"},
                             {"'\\o8'", "consumed error (line 1, column 4):\nunexpected \"8\"\nexpecting octal digit"},
                             {"'\\X41'", "consumed error (line 1, column 3):\nunexpected \"X\"\nexpecting escape code"},
                             {"'\\DC5'", "consumed error (line 1, column 3):\nunexpected \"D\"\nexpecting escape code"},
                             {"'\\q'", "consumed error (line 1, column 3):\nunexpected \"q\"\nexpecting escape code"},
                             {"'\\", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting escape code"},
                             {"'\\^@'", "consumed error (line 1, column 4):\nunexpected \"@\"\nexpecting uppercase letter"},
                             {"'\\^a'", "consumed error (line 1, column 4):\nunexpected \"a\"\nexpecting uppercase letter"},
                             {"'\\SOX'", "consumed error (line 1, column 5):\nunexpected \"X\"\nexpecting end of character"},
                         });
}

TEST(Token, CharacterAndStringLiterals) {
    const TP& t = lomen();
    // \& stands for no character, and a gap of blanks between two backslashes, newline included,
    // vanishes from the value. A raw newline or tab is refused, while a raw escape character (27)
    // is taken and shown as \ESC. White space is skipped after a token and not before it, so a
    // leading blank is an empty failure.
    check(t.stringLiteral, {
                               {"\"\"", "consumed ok \"\" |"},
                               {"\"a\\&b\" x", "consumed ok \"ab\" |x"},
                               {"\"ab\\\n   \\cd\"", "consumed ok \"abcd\" |"},
                               {"\"'\x1b\x7f\u00e9\"", "consumed ok \"'\\ESC\\DEL\\233\" |"},
                               {"\"\\\"\\\\\"", "consumed ok \"\\\"\\\\\" |"},
                               {"\"\\ x\"", "consumed error (line 1, column 4):\nunexpected \"x\"\nexpecting space or end of string gap"},
                               {"\"ab\ncd\"", "consumed error (line 1, column 4):\nunexpected \"\\n\"\nexpecting string character or end of string"},
                               {"\"a\tb\"", "consumed error (line 1, column 3):\nunexpected \"\\t\"\nexpecting string character or end of string"},
                               {"\"abc", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting string character or end of string"},
                               {"\"\\q\"", "consumed error (line 1, column 3):\nunexpected \"q\"\nexpecting space, \"&\" or escape code"},
                               {" \"a\"", "empty error (line 1, column 1):\nunexpected \" \"\nexpecting literal string"},
                           });
    // A double quote needs no escape here. Exactly one character must stand between the quotes, so
    // '' and 'ab' fail, and \& is not accepted because it yields none. In the last case the
    // literal is good, and the unclosed comment behind it fails.
    check(t.charLiteral, {
                             {"'\"' x", "consumed ok '\"' |x"},
                             {"'\x1b'", "consumed ok '\\ESC' |"},
                             {"''", "consumed error (line 1, column 2):\nunexpected \"'\"\nexpecting literal character"},
                             {"'\n'", "consumed error (line 1, column 2):\nunexpected \"\\n\"\nexpecting literal character"},
                             {"'ab'", "consumed error (line 1, column 3):\nunexpected \"b\"\nexpecting end of character"},
                             {"'\\&'", "consumed error (line 1, column 3):\nunexpected \"&\"\nexpecting escape code"},
                             {"x", "empty error (line 1, column 1):\nunexpected \"x\"\nexpecting character"},
                             {"'a' {-", "consumed error (line 1, column 7):\nunexpected end of input\nexpecting end of comment"},
                         });
}

// A definition whose identifier characters count how often a rejected one is named.
std::atomic<int> renders{0};
// Passed to tokenPrim as the function that turns a character into text, so each call means that a
// rejected character was put into words.
String countedRender(Char c) {
    ++renders;
    return MChar::showCharString(c);
}

TEST(Token, ErrorsStayUnrendered) {
    // Accepts letters only, so the blanks, digits and signs in the inputs below make it reject
    // many times. It uses the plain showCharString text, so the wording is the usual one and just
    // the counting is added.
    auto letterP = Prim::tokenPrim<S, Unit, M>(&countedRender, [](const Pos::SourcePos& p, Char c, const S&) { return Pos::updatePosChar(p, c); },
                                               [](Char c) { return qz::Data::Char::isAlpha(c) ? std::optional<Char>(c) : std::nullopt; });
    Def d = Language::lomenDef();
    d.identStart = letterP;
    d.identLetter = letterP;
    TP t = Token::makeTokenParser(d);
    // natural is mapped to an empty String to give the alternatives one type. The number of tokens
    // is checked, not their text.
    auto tokens = Prim::then_(t.whiteSpace, Prim::many(Prim::parserPlus(t.identifier, Prim::parserPlus(t.operator_, Prim::morlinMap([](Integer) { return String(); }, t.natural)))));
    // Set back after the parsers are built, so that the count covers the two parses alone.
    renders = 0;
    auto r = Prim::parse(tokens, String(), S(u("  ab 12 {- z -} -- c\n ++ let w")));
    ASSERT_TRUE(r.isRight());
    // The tokens are ab, 12 and ++. At "let" identifier fails without consuming and the other two
    // cannot start there, so many ends with success and "let w" is left unread.
    EXPECT_EQ(r.right().size(), 3u) << "stops at the reserved word";
    auto all = Prim::parse(tokens, String(), S(u("a b 12 c ++ d")));
    ASSERT_TRUE(all.isRight());
    EXPECT_EQ(all.right().size(), 6u);
    // Both parses succeeded, with many rejections along the way. None of them may have cost a
    // rendering, since no error was shown.
    EXPECT_EQ(renders, 0);
}

TEST(Token, ConcurrentFirstUse) {
    Def d = Language::lomenDef();
    for (int round = 0; round < 20; ++round) {
        // A new record in each round, so that whatever is set up on first use is raced for again
        // by the four threads.
        TP t = Token::makeTokenParser(d);
        std::vector<std::thread> threads;
        std::atomic<int> right{0};
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                // Calls the same shared parsers from each thread and checks both a reserved and a
                // free word, so a half-built table would give a wrong answer. The result is one
                // flag, and the assertion is left to the main thread.
                bool ok = !runOn(t.identifier, "where").ok && runOn(t.identifier, "wherever").ok && !runOn(t.operator_, "=>").ok &&
                          runOn(t.whiteSpace, "{- -} ").ok;
                right += ok;
            });
        // Joined before right is read and before t, which the threads hold by reference, goes out
        // of scope.
        for (auto& th : threads) th.join();
        EXPECT_EQ(right, 4);
    }
}

TEST(Token, DroppedParsersLeakNothing) {
    // Watches the guard without owning it, so it expires exactly when the last owner is gone.
    std::weak_ptr<int> alive;
    P<Unit> kept;
    {
        auto guard = std::make_shared<int>(1);
        alive = guard;
        Def d = Language::lomenDef();
        // The lambda holds a copy of the guard, which ties its life to identLetter and so to
        // whatever keeps the definition.
        d.identLetter = Prim::parserPlus(d.identLetter, Prim::morlinMap([guard](Char c) { return c; }, ch(U'!')));
        TP t = Token::makeTokenParser(d);
        // Both parsers run once before the record is dropped, so references made while running are
        // covered as well as those made while building.
        EXPECT_TRUE(runOn(t.whiteSpace, "{- {- -} -}").ok);
        EXPECT_TRUE(runOn(t.identifier, "a! b").ok);
        // The sole parser to survive the block; d, t and the local guard end at the brace.
        kept = t.whiteSpace;
    }
    EXPECT_FALSE(alive.expired()) << "a kept parser keeps its definition";
    // The parser outlives its record and still reads nested comments.
    EXPECT_EQ(outcome(kept, "{- {- -} -}x"), "consumed ok () |x");
    // Drops the last owner. If a nested-comment parser held a reference to itself, the guard would
    // still be alive on the next line.
    kept = P<Unit>();
    EXPECT_TRUE(alive.expired());
}

// Sizes far past any recursion a 256 KB stack could hold (one overflows it within a few thousand
// levels, sooner under a sanitizer), small enough for a quick run.
constexpr auto deep = std::size_t(qz_test::deepSize(50000, 12000));
// Length of flat runs, such as digits or letters. It can be larger than deep, which is a number of
// nesting levels.
constexpr auto big = std::size_t(qz_test::deepSize(1000000, 100000));

TEST(Token, DeepCommentsOnASmallStack) {
    // The parse runs on a small stack, so a form that recursed once per open comment would
    // overflow instead of passing slowly.
    onSmallStack([] {
        const TP& t = lomen();
        String nested;
        for (std::size_t i = 0; i < deep; ++i) nested += U"{-";
        for (std::size_t i = 0; i < deep; ++i) nested += U"-}";
        EXPECT_TRUE(Prim::parse(Prim::then_(t.whiteSpace, Comb::eof<S>()), String(), S(nested)).isRight());
        // Takes off the last "-}", which leaves the outermost comment open with 4 * deep - 2
        // characters of input. The end is therefore at column 4 * deep - 1: with deep = 2 there
        // are 6 characters and the error is at column 7.
        nested.resize(nested.size() - 2);
        auto unclosed = Prim::parse(t.whiteSpace, String(), S(nested));
        ASSERT_TRUE(unclosed.isLeft());
        EXPECT_EQ(n(Error::showParseError(unclosed.left())),
                  "(line 1, column " + std::to_string(4 * deep - 1) + "):\nunexpected end of input\nexpecting end of comment");
    });
}

TEST(Token, LongTokensOnASmallStack) {
    onSmallStack([] {
        const TP& t = lomen();
        // A long block comment followed directly by a line comment made of dashes, so both comment
        // loops run over big characters.
        String comment = U"{-" + String(big, U'c') + U"-}" + U"--" + String(big, U'-') + U"\n";
        EXPECT_TRUE(Prim::parse(Prim::then_(t.whiteSpace, Comb::eof<S>()), String(), S(comment)).isRight());
        String name(big, U'a');
        auto id = Prim::parse(t.identifier, String(), S(name));
        ASSERT_TRUE(id.isRight());
        EXPECT_EQ(id.right().size(), big);
        // The escape \n adds one character to the value, hence big + 1 below. It also makes the
        // reader leave the plain characters and come back for the closing quote.
        String lit = U"\"" + String(big, U's') + U"\\n\"";
        auto str = Prim::parse(t.stringLiteral, String(), S(lit));
        ASSERT_TRUE(str.isRight());
        EXPECT_EQ(str.right().size(), big + 1);
    });
}

TEST(Token, LongDigitRunsOnASmallStack) {
    onSmallStack([] {
        const TP& t = lomen();
        String digits(big, U'7');
        auto num = Prim::parse(t.natural, String(), S(digits));
        ASSERT_TRUE(num.isRight());
        // Compares all the digits, so a conversion that lost precision or dropped a part would
        // show.
        EXPECT_EQ(qz::Orvik::Num::Integer::toString(num.right()), n(digits));
        // The code is far too large, but the digits are still read to the end. Quote and backslash
        // take columns 1 and 2 and the digits end at big + 2, so the error is at the closing quote
        // in column big + 3.
        auto esc = Prim::parse(t.charLiteral, String(), S(U"'\\" + digits + U"'"));
        ASSERT_TRUE(esc.isLeft());
        EXPECT_EQ(n(Error::showParseError(esc.left())),
                  "(line 1, column " + std::to_string(big + 3) + "):\nunexpected \"'\"\nexpecting digit\ninvalid escape sequence");
        // The integer part alone would be infinite as a double, but the exponent is a number of
        // big digits and negative, which outweighs it by far. The result must be 0.0, reached
        // without working out such a power of ten.
        auto fl = Prim::parse(t.float_, String(), S(digits + U"." + digits + U"e-" + digits));
        ASSERT_TRUE(fl.isRight());
        EXPECT_EQ(fl.right(), 0.0);
    });
}

} // namespace token_test_cpp
