// Token parsers at the corners of their syntax: what each field reads, leaves, refuses and
// says, byte for byte, with definitions made to reach each corner.
#include "token_fixtures.hpp"

namespace token_cases_test_cpp {
using namespace token_fixtures;

struct Case {
    // Also serves as the trace label in check, so a failure names the input it came from.
    const char* input;
    // The exact text from outcome: whether input was consumed, then either ok with the value and,
    // right after the bar, the rest of the input, or error with its message. A blank after the bar
    // therefore belongs to the rest: "12 | -- c" means that " -- c" was left.
    const char* expected;
};

template <class A>
void check(const P<A>& p, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome(p, c.input), c.expected);
    }
}

const TP& lomen() { return Language::lomen(); }

// lomenStyle with other identifier or operator characters and tables.
Def withNames(P<Char> start, P<Char> letter, std::vector<String> names, bool caseSensitive) {
    // Starts from lomenStyle and replaces only the name fields, so the comment markers and
    // operator fields keep that style's settings.
    Def d = Language::lomenStyle();
    d.identStart = std::move(start);
    d.identLetter = std::move(letter);
    d.reservedNames = std::move(names);
    d.caseSensitive = caseSensitive;
    return d;
}
Def withOperators(P<Char> start, P<Char> letter, std::vector<String> ops, bool caseSensitive) {
    // The operator counterpart of withNames: identifier fields stay as lomenStyle has them.
    Def d = Language::lomenStyle();
    d.opStart = std::move(start);
    d.opLetter = std::move(letter);
    d.reservedOpNames = std::move(ops);
    d.caseSensitive = caseSensitive;
    return d;
}

// A character parser that takes c and then fails after consuming, unless the next is x.
P<Char> pairOf(Char c, Char x) { return Prim::then_(ch(c), ch(x)); }

TEST(TokenCases, AccessorsReturnTheirFields) {
    // Bound by reference on purpose: the checks compare addresses, which shows that an accessor
    // returns the field itself and not a copy.
    const Def& d = Language::lomenDef();
    EXPECT_EQ(&Token::commentStart(d), &d.commentStart);
    EXPECT_EQ(&Token::commentEnd(d), &d.commentEnd);
    EXPECT_EQ(&Token::commentLine(d), &d.commentLine);
    EXPECT_EQ(&Token::nestedComments(d), &d.nestedComments);
    EXPECT_EQ(&Token::identStart(d), &d.identStart);
    EXPECT_EQ(&Token::identLetter(d), &d.identLetter);
    EXPECT_EQ(&Token::opStart(d), &d.opStart);
    EXPECT_EQ(&Token::opLetter(d), &d.opLetter);
    EXPECT_EQ(&Token::reservedNames(d), &d.reservedNames);
    EXPECT_EQ(&Token::reservedOpNames(d), &d.reservedOpNames);
    EXPECT_EQ(&Token::caseSensitive(d), &d.caseSensitive);
    const TP& t = lomen();
    // The fields have different types, so their addresses are compared as const void*. This list
    // and want must keep the same order and length, because entries are paired by index and the
    // loop runs over the size of want.
    const void* fields[] = {&Token::identifier(t), &Token::reserved(t),    &Token::operator_(t),     &Token::reservedOp(t), &Token::charLiteral(t),
                            &Token::stringLiteral(t), &Token::natural(t),  &Token::integer(t),      &Token::float_(t),     &Token::naturalOrFloat(t),
                            &Token::decimal(t),    &Token::hexadecimal(t), &Token::octal(t),        &Token::symbol(t),     &Token::lexeme(t),
                            &Token::whiteSpace(t), &Token::parens(t),      &Token::braces(t),       &Token::angles(t),     &Token::brackets(t),
                            &Token::squares(t),    &Token::semi(t),        &Token::comma(t),        &Token::colon(t),      &Token::dot(t),
                            &Token::semiSep(t),    &Token::semiSep1(t),    &Token::commaSep(t),     &Token::commaSep1(t)};
    const void* want[] = {&t.identifier, &t.reserved, &t.operator_, &t.reservedOp, &t.charLiteral, &t.stringLiteral, &t.natural, &t.integer,
                          &t.float_,     &t.naturalOrFloat, &t.decimal, &t.hexadecimal, &t.octal, &t.symbol, &t.lexeme, &t.whiteSpace,
                          &t.parens,     &t.braces,   &t.angles,    &t.brackets,   &t.squares,     &t.semi,          &t.comma,   &t.colon,
                          &t.dot,        &t.semiSep,  &t.semiSep1,  &t.commaSep,   &t.commaSep1};
    for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(fields[i], want[i]) << "field " << i + 1;
}

TEST(TokenCases, NumbersWithoutLexemeLeaveWhiteSpace) {
    const TP& t = lomen();
    // decimal, hexadecimal and octal stop right after their last digit, leaving even a single
    // blank.
    check(t.decimal, {{"12 -- c", "consumed ok 12 | -- c"}});
    // These two parsers begin at the letter, without a leading zero: x1F is 1*16 + 15 = 31, and
    // o17 is 1*8 + 7 = 15.
    check(t.hexadecimal, {{"x1F {- -}", "consumed ok 31 | {- -}"}});
    check(t.octal, {{"o17 ", "consumed ok 15 | "}, {"O7\n", "consumed ok 7 |\n"}});
    // natural and integer are lexemes, so they also skip what follows: here a block comment, a
    // line comment, the line break and a blank, up to x.
    check(t.natural, {{"12 {- c -} -- d\n x", "consumed ok 12 |x"}});
    check(t.integer, {{"-12 {- c -}\tx", "consumed ok -12 |x"}});
}

TEST(TokenCases, WhiteSpaceCorners) {
    // A line marker that is a proper prefix of the block marker always reads a line comment.
    check(Token::makeTokenParser(withComments("--{", "}--", "--", false)).whiteSpace,
          {{"--{ a }--x", "consumed ok () |"}, {"--{ a }--\nx", "consumed ok () |x"}});
    // Markers of one character each; a marker character on its own inside a comment.
    check(Token::makeTokenParser(withComments("(", ")", ";", true)).whiteSpace,
          {{"(a (b) c)x", "consumed ok () |x"}, {"; (\nx", "consumed ok () |x"}, {"(a", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting end of comment"}});
    // Without nesting the first ")" closes the comment, the blank after it is skipped and "c)x" is
    // left. With nesting, as above, the same input is skipped up to x.
    check(Token::makeTokenParser(withComments("(", ")", ";", false)).whiteSpace, {{"(a (b) c)x", "consumed ok () |c)x"}});
    // An unclosed comment reports where the input ends, lines and tab stops counted.
    check(lomen().whiteSpace, {{"{- a\n\t-", "consumed error (line 2, column 10):\nunexpected end of input\nexpecting end of comment"},
                               {"{- {- -} -", "consumed error (line 1, column 11):\nunexpected end of input\nexpecting end of comment"}});
    // White space and comments never show among the expected items.
    check(Prim::then_(lomen().whiteSpace, ch(U'x')), {{" -- c\n y", "consumed error (line 2, column 2):\nunexpected \"y\"\nexpecting \"x\""},
                                                     {"y", "empty error (line 1, column 1):\nunexpected \"y\"\nexpecting \"x\""},
                                                     {"-y", "empty error (line 1, column 1):\nunexpected \"-\"\nexpecting \"x\""}});
}

TEST(TokenCases, LexemeAndSymbols) {
    // An expectation survives only while the position stands still. In "aab" the letter a that
    // many could still take and the x both fail at column 3, so both are listed. In "aa b" the
    // skipped blank moves on to column 4, and only the x remains.
    const TP& t = lomen();
    // A failure after consuming stays one, with p's error; nothing after it is skipped.
    check(t.lexeme(MChar::string<S>(u("ab"))), {{"ac", "consumed error (line 1, column 1):\nunexpected \"c\"\nexpecting \"ab\""},
                                               {"c", "empty error (line 1, column 1):\nunexpected \"c\"\nexpecting \"ab\""},
                                               {"ab -- c", "consumed ok \"ab\" |"}});
    // The error p's success carries is merged into what follows.
    check(Prim::then_(t.lexeme(Prim::many(ch(U'a'))), ch(U'x')), {{"aab", "consumed error (line 1, column 3):\nunexpected \"b\"\nexpecting \"a\" or \"x\""},
                                                                 {"aa b", "consumed error (line 1, column 4):\nunexpected \"b\"\nexpecting \"x\""}});
    // symbol doesn't look at what comes next, so "->>" matches and leaves ">". A mismatch inside
    // the symbol is reported where the symbol starts, at column 1, although the dash has been
    // consumed.
    check(t.symbol(u("->")), {{"->>", "consumed ok \"->\" |>"}, {"-x", "consumed error (line 1, column 1):\nunexpected \"x\"\nexpecting \"->\""}});
    // In "{-a-}" the brace is taken as a symbol before white space is looked at, so "{-" doesn't
    // open a comment here and the identifier meets the dash.
    check(t.braces(t.identifier), {{"{a}", "consumed ok \"a\" |"}, {"{-a-}", "consumed error (line 1, column 2):\nunexpected \"-\"\nexpecting identifier"}});
    // commaSep accepts no elements at all, but once a comma has been read an element must follow,
    // so "<1,>" fails at column 4.
    check(t.angles(t.commaSep(t.natural)), {{"<1, 2>", "consumed ok [1,2] |"}, {"<>", "consumed ok [] |"}, {"<1,>", "consumed error (line 1, column 4):\nunexpected \">\"\nexpecting natural"}});
    // semiSep1 wants at least one element, and a closing separator isn't allowed: after "1;"
    // another natural is due.
    check(t.semiSep1(t.natural), {{"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting natural"}, {"1;", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting natural"}});
}

TEST(TokenCases, AHandedOverDefinitionIsKeptNotCopied) {
    // The lists of a definition handed over go into the parsers as they are.
    Def d = Language::lomenStyle();
    d.reservedNames = {U"let", U"in"};
    // Notes where the list's storage lies before the definition is moved from.
    const String* names = d.reservedNames.data();
    TP tp = Token::makeTokenParser(std::move(d));
    // The definition left behind must have given up that storage: its list is either empty or
    // holds another buffer.
    EXPECT_TRUE(d.reservedNames.empty() || d.reservedNames.data() != names);
    // The moved table still works: "let" is refused at column 4, after the whole word has been
    // read, yet with nothing consumed, while "lets" only begins like a reserved name.
    check(tp.identifier, {{"let", "empty error (line 1, column 4):\nunexpected reserved word \"let\"\nexpecting letter or digit"}, {"lets", "consumed ok \"lets\" |"}});
}

TEST(TokenCases, NamesFailingAfterConsuming) {
    // identStart or identLetter failing after consuming: that error, at its own position,
    // with no input consumed and no "identifier" label.
    TP ids = Token::makeTokenParser(withNames(pairOf(U'a', U'b'), pairOf(U'\'', U'x'), {}, true));
    // pairOf returns its second character, so "ab'x'x" reads as "bxx". In "ac" the a has been
    // taken when c is refused, so the error stands at column 2, while "z" fails before taking
    // anything and gets the identifier label.
    check(ids.identifier, {{"ac", "empty error (line 1, column 2):\nunexpected \"c\"\nexpecting \"b\""},
                           {"ab'y", "empty error (line 1, column 4):\nunexpected \"y\"\nexpecting \"x\""},
                           {"ab'x'x z", "consumed ok \"bxx\" |z"},
                           {"z", "empty error (line 1, column 1):\nunexpected \"z\"\nexpecting identifier"}});
    TP ops = Token::makeTokenParser(withOperators(pairOf(U'<', U'-'), pairOf(U'-', U'>'), {}, true));
    // The same rules for operators: "<-" gives a dash and "->" gives ">", so "<-->" reads as "->".
    check(ops.operator_, {{"<=", "empty error (line 1, column 2):\nunexpected \"=\"\nexpecting \"-\""},
                          {"<--<", "empty error (line 1, column 4):\nunexpected \"<\"\nexpecting \">\""},
                          {"<-->x", "consumed ok \"->\" |x"},
                          {"=", "empty error (line 1, column 1):\nunexpected \"=\"\nexpecting operator"}});
    // A match followed by an unclosed comment fails after consuming.
    check(lomen().operator_, {{"+ {-", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"}});
    // Only the name itself can be taken back. Once "in" has matched, the white space after it runs
    // outside that protection, so an unclosed comment counts as consumed.
    check(lomen().reserved(u("in")), {{"in{-", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"}});
    check(lomen().reservedOp(u("=")), {{"= {-", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"}});
}

TEST(TokenCases, FieldsKeepTheirDefinition) {
    std::weak_ptr<int> alive;
    P<String> name;
    qz::Closure<P<Unit>(String)> reserved;
    Token::Lexeme<S, Unit, M> lexeme;
    {
        auto guard = std::make_shared<int>(1);
        alive = guard;
        Def d = Language::lomenStyle();
        // The added letter parser holds guard, so anything that keeps this definition's identifier
        // letters keeps guard alive, and alive can be used to watch it.
        d.identLetter = Prim::parserPlus(d.identLetter, Prim::morlinMap([guard](Char c) { return c; }, ch(U'!')));
        d.reservedNames = {u("let")};
        // d is passed as an lvalue because it is changed afterwards; the changes must not show in
        // t.
        TP t = Token::makeTokenParser(d);
        // The record holds what the definition was when it was built.
        d.reservedNames = {u("x")};
        d.commentLine = u("#");
        // Only these three fields leave the block. The record, the definition and the local guard
        // are gone after it, so each field has to hold on its own to what it needs.
        name = t.identifier;
        reserved = t.reserved;
        lexeme = t.lexeme;
    }
    EXPECT_FALSE(alive.expired());
    // "!" belongs to the name and "--" still starts a comment. "let" is still reserved, and a name
    // beginning with x is read as before.
    check(name, {{"x! -- c\n y", "consumed ok \"x!\" |y"}, {"let", "empty error (line 1, column 4):\nunexpected reserved word \"let\"\nexpecting letter or digit or \"!\""}});
    // The added "!" also counts as a letter for reserved, so "in!" is not the whole word "in".
    check(reserved(u("in")), {{"in!", "empty error (line 1, column 4):\nunexpected '!'\nexpecting end of \"in\""}});
    // The block comment is skipped but "#" is not, since it became the line marker only after the
    // record was built.
    check(lexeme(ch(U'a')), {{"a {- -} # c", "consumed ok 'a' |# c"}});
    // The fields are dropped one after another to show that each holds the definition by itself; a
    // leftover reference elsewhere would keep alive from expiring at the end.
    name = P<String>();
    reserved = {};
    EXPECT_FALSE(alive.expired()) << "the lexeme's white space keeps it too";
    lexeme = {};
    EXPECT_TRUE(alive.expired());
}

TEST(TokenCases, OperatorsIgnoreCaseInsensitivity) {
    // Serves as both first and later operator character, and holds both cases of the letter a so
    // that case could matter.
    auto opChar = MChar::oneOf<S>(u("!Aab"));
    // Both settings are checked against the same expected texts, which is what shows that the flag
    // has no effect on operators.
    for (bool caseSensitive : {true, false}) {
        SCOPED_TRACE(caseSensitive);
        TP t = Token::makeTokenParser(withOperators(opChar, opChar, {u("!A")}, caseSensitive));
        // Only the exact spelling "!A" is refused. "!a" differs in case and "!Ab" goes on past the
        // reserved operator, so both are ordinary operators.
        check(t.operator_, {{"!A", "empty error (line 1, column 3):\nunexpected reserved operator \"!A\""},
                            {"!a", "consumed ok \"!a\" |"},
                            {"!Ab", "consumed ok \"!Ab\" |"}});
        // The mismatch comes at the second character, but the error stands at column 1, where the
        // operator starts, and nothing is consumed.
        check(t.reservedOp(u("!A")), {{"!a", "empty error (line 1, column 1):\nunexpected \"a\"\nexpecting \"!A\""}, {"!A x", "consumed ok () |x"}});
        // A name outside the table matches all the same.
        check(t.reservedOp(u("!b")), {{"!b", "consumed ok () |"}, {"!bb", "empty error (line 1, column 4):\nunexpected 'b'\nexpecting end of \"!b\""}});
    }
}

TEST(TokenCases, CaseInsensitiveNames) {
    // The table is lower-cased by the simple mapping, beyond ASCII too; the refusal shows the
    // name as read, escaped as a string literal is.
    TP t = Token::makeTokenParser(withNames(MChar::letter<S>(), MChar::alphaNum<S>(), {u("\u00c9t\u00c9"), u("Z")}, false));
    // The input is lower-cased for the lookup only, so the message keeps its capital T. \233 is
    // the decimal code of E9. The last case is just the first two letters of the table's name, and
    // so an ordinary identifier.
    check(t.identifier, {{"\u00e9T\u00e9", "empty error (line 1, column 4):\nunexpected reserved word \"\\233T\\233\"\nexpecting letter or digit"},
                         {"z", "empty error (line 1, column 2):\nunexpected reserved word \"z\"\nexpecting letter or digit"},
                         {"\u00e9t", "consumed ok \"\\233t\" |"}});
    // Each letter matches in either case. Unlike reservedOp above, a mismatch is reported at the
    // letter that differs, column 3, and not at the start of the word.
    check(t.reserved(u("\u00e9T\u00e9")), {{"\u00c9t\u00e9 x", "consumed ok () |x"}, {"\u00c9te", "empty error (line 1, column 3):\nunexpected \"e\"\nexpecting \"\\233T\\233\""}});
    // A letter without case forms matches only itself.
    check(t.reserved(u("\u05d0b")), {{"\u05d0B", "consumed ok () |"}, {"\u05d1b", "empty error (line 1, column 1):\nunexpected \"\\1489\"\nexpecting \"\\1488b\""}});
}

TEST(TokenCases, IntegerCorners) {
    const TP& t = lomen();
    // White space and comments may stand between the sign and the digits, so the plus reaches
    // 0o17, which is 15. Once a sign has been read, a missing number is a failure after consuming.
    check(t.integer, {{"-", "consumed error (line 1, column 2):\nunexpected end of input\nexpecting digit"},
                      {"+ -- c\n0o17", "consumed ok 15 |"},
                      {"+x", "consumed error (line 1, column 2):\nunexpected \"x\"\nexpecting digit"},
                      {"- {-", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting end of comment"},
                      {"-0", "consumed ok 0 |"}});
    // The base letter has to follow the first zero directly. In "00x1" a second zero comes first,
    // so the number is decimal 0 and "x1" is left. After "0O" or "0X" there is no way back to a
    // plain 0.
    check(t.natural, {{"00x1", "consumed ok 0 |x1"}, {"0O8", "consumed error (line 1, column 3):\nunexpected \"8\"\nexpecting octal digit"},
                      {"0X", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting hexadecimal digit"}});
    // The success's digit expectation reaches a failure at the end of the digits.
    check(Prim::then_(t.natural, ch(U';')), {{"12?", "consumed error (line 1, column 3):\nunexpected \"?\"\nexpecting digit or \";\""},
                                            {"12 ?", "consumed error (line 1, column 4):\nunexpected \"?\"\nexpecting \";\""}});
}

TEST(TokenCases, FloatCorners) {
    const TP& t = lomen();
    // An exponent alone makes a float, as in "12e0", and leading zeros in it don't count, however
    // many there are: the last one on the next line is 1.5 * 10^2 = 150.
    check(t.float_, {{"2.5e-003", "consumed ok 2.5e-3 |"}, {"12e0", "consumed ok 12.0 |"}, {"1E5", "consumed ok 100000.0 |"},
                     {"0e-0000000000000000000000001", "consumed ok 0.0 |"}, {"1.5e00000000000000000000000002", "consumed ok 150.0 |"},
                     {"1e-", "consumed error (line 1, column 4):\nunexpected end of input\nexpecting exponent"},
                     {"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting float"}});
    // Left is a natural and Right a float. "007" stays decimal, since a leading zero alone doesn't
    // select octal. A point must be followed by a digit, so "0.e1" fails at column 3 and doesn't
    // fall back to 0.
    check(t.naturalOrFloat, {{"0o8", "consumed error (line 1, column 3):\nunexpected \"8\"\nexpecting octal digit"},
                             {"1e-", "consumed error (line 1, column 4):\nunexpected end of input\nexpecting exponent"},
                             {"0.e1", "consumed error (line 1, column 3):\nunexpected \"e\"\nexpecting fraction"},
                             {"12.5e-1 x", "consumed ok Right 1.25 |x"},
                             {"007", "consumed ok Left 7 |"},
                             {"", "empty error (line 1, column 1):\nunexpected end of input\nexpecting number"}});
    // Long parts whose exponent cancels them reach the reader whole.
    std::string zeros(600, '0');
    // In the first literal the 1 is the 601st decimal, so e601 brings it back to 1. The last one
    // is 1 plus 0.5 * 10^-600, which rounds to 1.0.
    for (const std::string& lit : {"0." + zeros + "1e601", "1" + zeros + "e-600", "0" + zeros + "1." + zeros + "e-0000", "1" + zeros + ".5e-600"}) {
        SCOPED_TRACE(lit);
        EXPECT_EQ(outcome(t.float_, lit.c_str()), "consumed ok 1.0 |");
    }
}

TEST(TokenCases, EscapeCorners) {
    const TP& t = lomen();
    // Octal 4200000 and hexadecimal 110000 are both 1114112, one above the largest code point, and
    // are refused after their last digit. The base letters must be lower case here, unlike in
    // numbers. A control escape accepts uppercase letters beyond ASCII and subtracts 64 from the
    // code: 01C5 is 453, which gives 389.
    check(t.charLiteral, {{"'\\o4200000'", "consumed error (line 1, column 11):\nunexpected \"'\"\nexpecting octal digit\ninvalid escape sequence"},
                          {"'\\x110000'", "consumed error (line 1, column 10):\nunexpected \"'\"\nexpecting hexadecimal digit\ninvalid escape sequence"},
                          {"'\\X41'", "consumed error (line 1, column 3):\nunexpected \"X\"\nexpecting escape code"},
                          {"'\\O101'", "consumed error (line 1, column 3):\nunexpected \"O\"\nexpecting escape code"},
                          {"'\\ '", "consumed error (line 1, column 3):\nunexpected \" \"\nexpecting escape code"},
                          {"'\\^'", "consumed error (line 1, column 4):\nunexpected \"'\"\nexpecting uppercase letter"},
                          {"'\\^['", "consumed error (line 1, column 4):\nunexpected \"[\"\nexpecting uppercase letter"},
                          {"'\\^", "consumed error (line 1, column 4):\nunexpected end of input\nexpecting uppercase letter"},
                          {"'\\x'", "consumed error (line 1, column 4):\nunexpected \"'\"\nexpecting hexadecimal digit"},
                          {"'\\SO'", "consumed ok '\\SO' |"},
                          {"'\\^\u01c5'", "consumed ok '\\389' |"},
                          {"'\\ES'", "consumed error (line 1, column 3):\nunexpected \"E\"\nexpecting escape code"}});
    // SOH before SO; the empty escape splits SO from a following H.
    check(t.stringLiteral, {{"\"\\SO\\&H\\SOH\"", "consumed ok \"\\SO\\&H\\SOH\" |"}, {"\"\\1234567\"", "consumed error (line 1, column 10):\nunexpected \"\\\"\"\nexpecting digit\ninvalid escape sequence"}});
}

TEST(TokenCases, LiteralCorners) {
    const TP& t = lomen();
    // White space is skipped after a literal and not before it, so a leading blank fails with
    // nothing consumed. Of the control characters tried here, 1A is refused when written directly,
    // while 7F is accepted.
    check(t.charLiteral, {{" 'a'", "empty error (line 1, column 1):\nunexpected \" \"\nexpecting character"},
                          {"'a", "consumed error (line 1, column 3):\nunexpected end of input\nexpecting end of character"},
                          {"'", "consumed error (line 1, column 2):\nunexpected end of input\nexpecting literal character"},
                          {"'\x1a'", "consumed error (line 1, column 2):\nunexpected \"\\SUB\"\nexpecting literal character"},
                          {"'\\''", "consumed ok '\\'' |"},
                          {"'\\\"'", "consumed ok '\"' |"},
                          {"'\x7f' -- c", "consumed ok '\\DEL' |"}});
    // 1A is refused in strings as well, but 1B and 1F pass, so the limit lies just above 1A. A
    // gap, which is white space between two backslashes, adds nothing: a and b on either side of
    // it read as "ab". A gap left open names its own end as expected.
    check(t.stringLiteral, {{"\"\x1a\"", "consumed error (line 1, column 2):\nunexpected \"\\SUB\"\nexpecting string character or end of string"},
                            {"\"\x1b\x1f \"", "consumed ok \"\\ESC\\US \" |"},
                            {"\"a\\\t\n\\b\"", "consumed ok \"ab\" |"},
                            {"\"a\\", "consumed error (line 1, column 4):\nunexpected end of input\nexpecting space, \"&\" or escape code"},
                            {"\"a\\ ", "consumed error (line 1, column 5):\nunexpected end of input\nexpecting space or end of string gap"},
                            {"\"\\'\\\"\"", "consumed ok \"'\\\"\" |"},
                            {"\"a\" {- c -} x", "consumed ok \"a\" |x"},
                            {"\"a\" {-", "consumed error (line 1, column 7):\nunexpected end of input\nexpecting end of comment"}});
    // Once the white space after it is skipped, nothing of the literal's own expectations
    // reaches what follows.
    check(Prim::then_(t.stringLiteral, ch(U'x')), {{"\"a\"?", "consumed error (line 1, column 4):\nunexpected \"?\"\nexpecting \"x\""}});
}

} // namespace token_cases_test_cpp
