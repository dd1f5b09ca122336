/*
 * Builds two parsers at construction time, one returning a tree and one returning a number. In
 * both structs the constructor makes small token parsers that skip the whitespace after
 * themselves, then combines them into a recursive rule. The rule is used through ref() before it
 * is assigned, which lets nested values and parenthesised expressions lead back to the top.
 * Callers run document, which skips leading whitespace and insists on the end of input. The free
 * functions classify characters and do the arithmetic on matched operands.
 */
#pragma once
// The grammars the benchmarks and the fuzz harness run: a JSON-like value grammar building a
// value tree, and arithmetic expressions through buildExpressionParser evaluated to Int64.
// Both are written once over any character stream S.
#include "Text/Morlin/Char.hpp"
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Expr.hpp"
#include "Text/Morlin/Prim.hpp"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace morlin_grammars {

namespace Prim = qz::Text::Morlin::Prim;
namespace MChar = qz::Text::Morlin::Char;
namespace Comb = qz::Text::Morlin::Combinator;
namespace Expr = qz::Text::Morlin::Expr;
using qz::Char;
using qz::Int;
using qz::String;
using qz::Unit;
using M = qz::IdentityM;

// Declared early because arrays and objects contain JValue while JValue points back to them. The
// shared_ptr members break that cycle, and copying a value shares its children instead of cloning
// them.
struct JValue;
using JArray = std::vector<JValue>;
using JObject = std::vector<std::pair<String, JValue>>;
// The first alternative, monostate, stands for null and is what a default-constructed JValue
// holds. Objects are vectors of pairs, so members keep their source order and a repeated key stays
// in twice.
struct JValue {
    std::variant<std::monostate, bool, double, String, std::shared_ptr<const JArray>, std::shared_ptr<const JObject>> v;
};

inline bool jsonSpace(Char c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }
// Excludes everything below 0x20, so a raw newline inside a string literal is not accepted; quote
// and backslash are left to the closing delimiter and to escape.
inline bool plainStringChar(Char c) { return c != U'"' && c != U'\\' && c >= 0x20; }
inline bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }

// The grammar and the rules it recurs through; keep it alive while its parser runs.
template <class S>
struct Json {
    template <class A>
    using P = Prim::MorlinT<S, Unit, M, A>;
    Prim::Rule<S, Unit, M, JValue> value;
    P<JValue> document;

    Json() {
        P<Unit> ws = Prim::skipMany(MChar::satisfy<S>(&jsonSpace));
        auto lexeme = [ws](auto p) { return Prim::before(std::move(p), ws); };
        auto sym = [lexeme](Char c) { return lexeme(MChar::char_<S>(c)); };
        P<Char> hex = MChar::hexDigit<S>();
        // After the backslash comes either one of eight single characters or u with four hex
        // digits. The branches begin with different characters, so a u is refused by the first
        // before anything of it is consumed.
        P<Char> escape = Prim::then_(
            MChar::char_<S>(U'\\'),
            Prim::morlinMap([](Char c) -> Char {
                switch (c) {
                case U'b': return U'\b';
                case U'f': return U'\f';
                case U'n': return U'\n';
                case U'r': return U'\r';
                case U't': return U'\t';
                default: return c;
                }
            }, MChar::oneOf<S>(U"\"\\/bfnrt")) |
                Prim::then_(MChar::char_<S>(U'u'), Prim::morlinMap([](std::vector<Char> ds) {
                                Char c = 0;
                                // Setting bit 0x20 folds A-F onto a-f, so F becomes f and counts
                                // 15. The digits 0041 accumulate as 0, 0, 4, 65.
                                for (Char d : ds) c = c * 16 + (d <= U'9' ? d - U'0' : (d | 0x20) - U'a' + 10);
                                return c;
                            }, Comb::count(4, hex))));
        P<String> str = Prim::morlinMap([](std::vector<Char> cs) { return String(cs.begin(), cs.end()); },
                                        Comb::between(MChar::char_<S>(U'"'), MChar::char_<S>(U'"'),
                                                      Prim::many(MChar::satisfy<S>(&plainStringChar) | escape)));
        P<String> digits = Prim::morlinMap([](std::vector<Char> cs) { return String(cs.begin(), cs.end()); },
                                           Prim::many1(MChar::satisfy<S>(&isDigit)));
        // An absent part becomes an empty string, so number can join its pieces without testing
        // which ones were there.
        auto opt = [](P<String> p) { return Comb::option(String(), std::move(p)); };
        // then_ drops the character it matched, so it is put back in front of the digits for
        // strtod to see.
        auto prefixed = [](Char c, P<String> p) {
            return Prim::then_(MChar::char_<S>(c), Prim::morlinMap([c](String s) { return String(1, c) + s; }, std::move(p)));
        };
        // Either case of the letter is rewritten as a lower-case e. The sign may be missing, but
        // at least one digit has to follow.
        P<String> exponent = Prim::parserBind(MChar::oneOf<S>(U"eE"), [opt](Char) {
            return Prim::liftA2([](String sign, String ds) { return U"e" + sign + ds; },
                                opt(Prim::morlinMap([](Char c) { return String(1, c); }, MChar::oneOf<S>(U"+-"))),
                                Prim::morlinMap([](std::vector<Char> cs) { return String(cs.begin(), cs.end()); },
                                                Prim::many1(MChar::satisfy<S>(&isDigit))));
        });
        // Collects sign, integer digits, fraction and exponent as text and converts once at the
        // end: -12.5E3 gives "-", "12", ".5" and "e3", joined to -12.5e3, which is -12500. Leading
        // zeros are accepted, since digits takes any run.
        P<double> number = Prim::morlinMap(
            [](std::tuple<String, String, String, String> t) {
                String all = std::get<0>(t) + std::get<1>(t) + std::get<2>(t) + std::get<3>(t);
                // Narrowing to char loses nothing, because the pieces hold just digits, signs, a
                // dot and an e.
                std::string ascii(all.begin(), all.end());
                return std::strtod(ascii.c_str(), nullptr);
            },
            Prim::liftA2([](std::pair<String, String> a, std::pair<String, String> b) { return std::tuple(a.first, a.second, b.first, b.second); },
                         Prim::liftA2([](String s, String d) { return std::pair(s, d); }, opt(Prim::replace(String(U"-"), MChar::char_<S>(U'-'))), digits),
                         Prim::liftA2([](String f, String e) { return std::pair(f, e); }, opt(prefixed(U'.', digits)), opt(exponent))));
        auto literal = [lexeme](const char32_t* word, JValue v) { return lexeme(Prim::replace(v, MChar::string<S>(word))); };
        auto member = Prim::liftA2([](String k, JValue v) { return std::pair<String, JValue>(std::move(k), std::move(v)); },
                                   Prim::before(lexeme(str), sym(U':')), value.ref());
        // An empty pair of braces gives a pointer to an empty vector, which stays distinct from
        // null.
        P<JValue> object = Prim::morlinMap([](std::vector<std::pair<String, JValue>> ms) { return JValue{std::make_shared<const JObject>(std::move(ms))}; },
                                           Comb::between(sym(U'{'), sym(U'}'), Comb::sepBy(member, sym(U','))));
        P<JValue> array = Prim::morlinMap([](std::vector<JValue> vs) { return JValue{std::make_shared<const JArray>(std::move(vs))}; },
                                          Comb::between(sym(U'['), sym(U']'), Comb::sepBy(value.ref(), sym(U','))));
        // Each alternative starts with a different character (brace, bracket, quote, minus or
        // digit, t, f, n), so the first character settles the choice and no backtracking is
        // needed.
        value = Comb::choice(std::vector<P<JValue>>{
            object, array, Prim::morlinMap([](String s) { return JValue{std::move(s)}; }, lexeme(str)),
            Prim::morlinMap([](double d) { return JValue{d}; }, lexeme(number)), literal(U"true", JValue{true}), literal(U"false", JValue{false}),
            literal(U"null", JValue{})});
        // Tokens skip whitespace behind them, so leading whitespace is skipped once here; eof
        // turns leftover text into an error.
        document = Prim::then_(ws, Prim::before(value.ref(), Comb::eof<S>()));
    }
};

// Wrapping arithmetic, so that no input makes an evaluation undefined.
inline Int wrapAdd(Int a, Int b) { return static_cast<Int>(static_cast<qz::Word>(a) + static_cast<qz::Word>(b)); }
// Also serves as negation with a = 0, where INT64_MIN wraps back to itself.
inline Int wrapSub(Int a, Int b) { return static_cast<Int>(static_cast<qz::Word>(a) - static_cast<qz::Word>(b)); }
inline Int wrapMul(Int a, Int b) { return static_cast<Int>(static_cast<qz::Word>(a) * static_cast<qz::Word>(b)); }
// Division by zero and INT64_MIN / -1 have no defined result in C++, so both give 0. Other
// quotients truncate toward zero: -7 / 2 is -3.
inline Int safeDiv(Int a, Int b) { return b == 0 || (b == -1 && a == INT64_MIN) ? 0 : a / b; }
// An exponent of zero or less gives 1. At most 64 multiplications run, which bounds the work for
// huge exponents; 3^100 therefore gives the same result as 3^64.
inline Int wrapPow(Int a, Int b) {
    Int r = 1;
    for (Int i = 0; i < b && i < 64; ++i) r = wrapMul(r, a);
    return r;
}

// Evaluates while parsing, with no tree in between. As with Json, document goes through the rule
// held here, so the object has to outlive the run.
template <class S>
struct Arith {
    template <class A>
    using P = Prim::MorlinT<S, Unit, M, A>;
    Prim::Rule<S, Unit, M, Int> expr;
    P<Int> document;

    Arith() {
        P<Unit> ws = Prim::skipMany(MChar::satisfy<S>(&jsonSpace));
        auto sym = [ws](Char c) { return Prim::before(MChar::char_<S>(c), ws); };
        P<Int> number = Prim::before(Prim::morlinMap([](std::vector<Char> ds) {
                                         Int v = 0;
                                         // Wraps modulo 2^64 on literals too long for Int; 123
                                         // accumulates as 1, 12, 123.
                                         for (Char d : ds) v = wrapAdd(wrapMul(v, 10), Int(d - U'0'));
                                         return v;
                                     }, Prim::many1(MChar::satisfy<S>(&isDigit))),
                                     ws);
        P<Int> term = Comb::between(sym(U'('), sym(U')'), expr.ref()) | number;
        using Bin = Expr::BinaryFn<Int>;
        using Un = Expr::UnaryFn<Int>;
        // The operator's symbol parser returns the function itself, which the expression parser
        // then applies to the operands on either side.
        auto bin = [sym](Char c, Int (*f)(Int, Int), Expr::Assoc a) {
            return Expr::Operator<S, Unit, M, Int>(Expr::Infix<S, Unit, M, Int>{Prim::replace(Bin(f), sym(c)), a});
        };
        // Rows run from tightest to loosest binding, so moving one changes results. Prefix minus
        // comes first, making -2^2 equal to (-2)^2 = 4; right association makes 2^3^2 equal to 2^9
        // = 512, and left association makes 7-2-1 equal to 4.
        Expr::OperatorTable<S, Unit, M, Int> table{
            {Expr::Prefix<S, Unit, M, Int>{Prim::replace(Un([](Int x) { return wrapSub(0, x); }), sym(U'-'))}},
            {bin(U'^', &wrapPow, Expr::AssocRight)},
            {bin(U'*', &wrapMul, Expr::AssocLeft), bin(U'/', &safeDiv, Expr::AssocLeft)},
            {bin(U'+', &wrapAdd, Expr::AssocLeft), bin(U'-', &wrapSub, Expr::AssocLeft)},
        };
        expr = Expr::buildExpressionParser(table, term);
        document = Prim::then_(ws, Prim::before(expr.ref(), Comb::eof<S>()));
    }
};

} // namespace morlin_grammars
