// Every token parser runs in the direct form, and agrees with its continuation form: outcome,
// value, state and error, over inputs that end each parser every way it can end.
#include "token_fixtures.hpp"

namespace token_direct_test_cpp {
using namespace token_fixtures;

struct Row {
    const char* what;
    std::vector<const char*> inputs;
};

// Inputs that stop white space every way: plain, line and nested comments, unclosed ones.
const std::vector<const char*> spaces{"",      " ",      "  x",       "\n\t y",     "-- c\nx", "--",      "-- c",      "{- a -}x",
                                      "{- {- -} -} x", "{- {- -}", "{-",       "{- a",    "{x",     "-x",      "- -",       "{--}--\n{- -}  "};

// Runs p on the inputs twice: once alone, then with '@' put after the input and an '@' parser
// after p. The second pass looks at the state and error that a success of p hands to its
// successor. For natural, "12 " becomes "12 @", which matches to the end, while "12x" becomes
// "12x@" and fails at the 'x'.
template <class A>
void rows(const P<A>& p, const Row& r) {
    SCOPED_TRACE(r.what);
    agree(p, r.inputs);
    // After white space, and followed by a token that may fail where p's run stops.
    std::vector<const char*> after;
    // Owns the text behind the pointers in after, so it has to live until the last agree call
    // returns.
    std::vector<std::string> keep;
    for (const char* in : r.inputs) keep.push_back(std::string(in) + "@");
    // This is a second loop because push_back on keep may reallocate and move the strings, which
    // would leave c_str pointers taken earlier dangling.
    for (const std::string& k : keep) after.push_back(k.c_str());
    agree(Prim::then_(p, ch(U'@')), after);
}

TEST(TokenDirect, LomenFieldsAgreeWithTheirContinuationForm) {
    const TP& t = Language::lomen();
    rows(t.whiteSpace, {"whiteSpace", spaces});
    // The reserved word "let" stands beside "lets" and "Case", which differ from reserved words by
    // one letter or by case. "a{- -}b" and "where{-" end the word at a comment, the second one
    // unclosed.
    rows(t.identifier, {"identifier", {"abc", "abc  d", "x' -- c\n", "let", "lets", "Case", "1a", "", "a{- -}b", "_x", "where{-"}});
    rows(t.reserved(U"let"), {"reserved", {"let", "let x", "lets", "le", "", "Let", "let{- c -}", "let--\n"}});
    rows(t.operator_, {"operator", {"+", "++ x", "->", "-->", "=", "==", "", "a", "<>{- -}", "::"}});
    rows(t.reservedOp(U"->"), {"reservedOp", {"->", "-> x", "->>", "-", "", "=>"}});
    // '\1114112' is one above the highest code point, 1114111 (0x10FFFF), so it ends in the range
    // check and not in the digit reader.
    rows(t.charLiteral, {"charLiteral", {"'a'", "'a' x", "'\\n'", "'\\65'", "'\\x41'", "'\\o101'", "'\\SOH'", "'\\SO'", "'\\^A'", "'\\1114112'",
                                         "'\\q'", "''", "'ab'", "'a", "'", "", "x", "'\\", "'\\DEL' -- c"}});
    rows(t.stringLiteral, {"stringLiteral", {"\"\"", "\"ab\" x", "\"a\\nb\"", "\"a\\&b\"", "\"a\\   \\b\"", "\"a\\  x\"", "\"a", "\"\\",
                                             "\"\\1114112\"", "", "x", "\"a\\x41\\o7\\^Z\"", "\"\\NUL\\SOH\\SO\""}});
    // The 30-digit number exceeds 64 bits. "0x" and "0o8" stop after a base prefix that has no
    // valid digit, while "0b1" reads 0 and stops at the 'b'.
    rows(t.natural, {"natural", {"0", "12 ", "0x1F", "0X1f", "0o17", "0O7", "0x", "0o8", "007", "", "x", "12x", "0b1", "123456789012345678901234567890"}});
    rows(t.integer, {"integer", {"-12", "+ 3", "- 0x10", "12", "-", "+", "", "-x", "--1", "- -- c\n4"}});
    rows(t.float_, {"float", {"1.5", "1.5e3", "1e5", "1E-2", "1.", "1.e3", "1e", "1e+", "12", "0x1.0", "", ".5", "1.5e3x", "2.50 "}});
    rows(t.naturalOrFloat, {"naturalOrFloat", {"0", "0.5", "0e1", "0x1F", "0o7", "012", "012.5", "12", "12.5e-1", "1e", "0.", "", "x", "0x"}});
    rows(t.decimal, {"decimal", {"0", "123 ", "12a", "", "a", "0x1"}});
    rows(t.hexadecimal, {"hexadecimal", {"x1F", "XaB ", "x", "xg", "", "1"}});
    rows(t.octal, {"octal", {"o17", "O7 ", "o", "o8", "", "1"}});
    rows(t.symbol(U"=>"), {"symbol", {"=>", "=> x", "=", "", "=>>"}});
    rows(t.parens(t.natural), {"parens", {"(1)", "( 1 ) x", "(1", "()", "1)", ""}});
    rows(t.brackets(t.identifier), {"brackets", {"[a]", "[ a ]", "[a", "[]"}});
    rows(t.commaSep(t.natural), {"commaSep", {"", "1", "1, 2 ,3", "1,", "1,,2", ",", "1 2"}});
    rows(t.semiSep1(t.identifier), {"semiSep1", {"a", "a; b", "a;", "", ";"}});
    rows(t.lexeme(ch(U'q')), {"lexeme", {"q", "q -- c\n", "q {- -}", "x"}});
    rows(t.dot, {"dot", {".", ". x", ""}});
}

// Definitions that build each field another way: no comments, flat comments, case-insensitive
// reserved words, comment markers that share characters.
TEST(TokenDirect, OtherDefinitionsAgree) {
    struct D {
        const char* what;
        Def def;
    };
    Def insensitive = Language::lomenStyle();
    // With case ignored, the table entry "Begin" has to reject "begin" and "BEGIN x" below, so
    // folding must cover both the table and the input.
    insensitive.caseSensitive = false;
    insensitive.reservedNames = {u("Begin"), u("end")};
    std::vector<D> defs{{"none", withComments("", "", "", true)},        {"flat", withComments("{-", "-}", "--", false)},
                        {"line only", withComments("", "", "#", true)}, {"block only", withComments("(*", "*)", "", true)},
                        {"shared", withComments("--", "!", "--", false)}, {"insensitive", insensitive}};
    for (const D& d : defs) {
        SCOPED_TRACE(d.what);
        TP t = Token::makeTokenParser(d.def);
        rows(t.whiteSpace, {"whiteSpace", spaces});
        // These inputs use the markers of all the definitions, so for a given definition some are
        // comments and others are plain text at which white space stops.
        rows(t.whiteSpace, {"whiteSpace", {"(* a *)x", "(* (* *) *)", "(*", "# c\nx", "-- a ! b", "--!", "{- {- -} x"}});
        rows(t.identifier, {"identifier", {"begin", "BEGIN x", "beginning", "End", "a # c\n", "a (* *)"}});
        rows(t.reserved(U"begin"), {"reserved", {"begin", "BeGiN x", "begins", "beg", "", "(*"}});
        rows(t.natural, {"natural", {"12 # c\n", "12 (* *)", "0x1", "12 --x"}});
    }
}

// A lexer made of every kind of token, as a user composes one, keeps the direct form whole.
TEST(TokenDirect, ComposedLexerAgrees) {
    const TP& t = Language::lomen();
    // Order matters: identifier comes first and fails without consuming on "let", which lets the
    // reserved alternative take over. operator_ and the reserved "=" pair up the same way. The
    // alternatives are mapped to String because choice needs one result type.
    std::vector<P<String>> alts{t.identifier, Prim::replace(String(U"let"), t.reserved(U"let")), t.operator_,
                                Prim::replace(String(U"="), t.reservedOp(U"=")),
                                Prim::morlinMap([](const qz::Either<Integer, double>& x) { return x.isLeft() ? String(U"n") : String(U"f"); }, t.naturalOrFloat),
                                t.stringLiteral, Prim::morlinMap([](Char c) { return String(1, c); }, t.charLiteral), t.symbol(U"(")};
    auto lexer = Prim::then_(t.whiteSpace, Prim::many(Comb::choice(std::move(alts))));
    // many stops with success where the alternatives fail without consuming, but fails itself once
    // one has consumed, as in the unclosed string after x or "0x 1". "{- open" fails earlier, in
    // the leading white space.
    agree(lexer, {"", " let x = 1.5 -- c\n", "{- a {- b -} -} f \"s\\n\" 'c' ( 0x1F", "let= letx", "x \"unclosed", "1 ? 2", "0x 1", "'\\q'", "{- open"});
}

} // namespace token_direct_test_cpp
