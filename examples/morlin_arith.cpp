// morlin_arith [FILE]: evaluates one arithmetic expression per line of FILE (or of a built-in
// sample): integers, parentheses, prefix minus, `^` (right-associative), `* /` and `+ -`,
// parsed with an operator table by buildExpressionParser. A line that is not an expression
// gets the parser's error message, with its line and column; division by zero is reported
// after parsing.
#include "Text/Morlin/Char.hpp"
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Expr.hpp"
#include "Text/Morlin/Prim.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Prim = qz::Text::Morlin::Prim;
namespace MChar = qz::Text::Morlin::Char;
namespace Comb = qz::Text::Morlin::Combinator;
namespace Expr = qz::Text::Morlin::Expr;
using qz::Char;
using qz::Int64;
using qz::String;
using qz::Unit;
using S = Prim::StringView;
using M = qz::IdentityM;
template <class A>
using P = Prim::MorlinT<S, Unit, M, A>;

constexpr const char* sample = "1 + 2 * 3\n"
                               "2 ^ 3 ^ 2\n"
                               "-(4 - 10) / 3\n"
                               "(1 + 2\n"
                               "7 / (3 - 3)\n"
                               "12 * * 4\n";

// Thrown by the function behind `/`, so it is no parser failure: main catches it apart from the
// Left that a syntax error gives.
struct DivisionByZero : std::runtime_error {
    DivisionByZero() : std::runtime_error("division by zero") {}
};

// Wrapping arithmetic: an overflowing line gives its two's-complement result, not undefined
// behaviour.
Int64 wrap(qz::Word w) { return static_cast<Int64>(w); }

// The parsers yield Int64 values directly, with no expression tree in between. expr is a Rule so
// that term can refer to it through ref() before the constructor has assigned it; that is how
// parentheses hold a whole expression.
struct Calculator {
    Prim::Rule<S, Unit, M, Int64> expr;
    P<Int64> line;

    Calculator() {
        // Each token parser eats the blanks after it, so the next one starts on a significant
        // character. Blanks before the first token are left to line.
        P<Unit> blanks = Prim::skipMany(MChar::oneOf<S>(U" \t"));
        auto sym = [blanks](Char c) { return Prim::before(MChar::char_<S>(c), blanks); };
        P<Int64> number = Prim::label(Prim::before(Prim::morlinMap([](std::vector<Char> ds) {
                                                       qz::Word v = 0;
                                                       // The digits accumulate in an unsigned word, so a
                                                       // literal too long for it wraps instead of
                                                       // overflowing. "42" goes 0, 4, 42.
                                                       for (Char d : ds) v = v * 10 + (d - U'0');
                                                       return wrap(v);
                                                   }, Prim::many1(MChar::digit<S>())),
                                                   blanks),
                                      U"number");
        P<Int64> term = Comb::between(sym(U'('), sym(U')'), expr.ref()) | number;
        using Bin = Expr::BinaryFn<Int64>;
        auto op = [sym](Char c, Bin f, Expr::Assoc a) { return Expr::Operator<S, Unit, M, Int64>(Expr::Infix<S, Unit, M, Int64>{Prim::replace(f, sym(c)), a}); };
        // Rows run from the tightest binding to the loosest. Prefix minus stands before `^`, so -2
        // ^ 2 is (-2) ^ 2 = 4.
        Expr::OperatorTable<S, Unit, M, Int64> table{
            {Expr::Prefix<S, Unit, M, Int64>{Prim::replace(Expr::UnaryFn<Int64>([](Int64 x) { return wrap(0 - qz::Word(x)); }), sym(U'-'))}},
            {op(U'^', [](Int64 b, Int64 e) {
                 // With right association 2 ^ 3 ^ 2 is computed as 2 ^ 9 = 512, not 8 ^ 2 = 64. An
                 // exponent of 0 skips the loop and gives 1.
                 qz::Word r = 1;
                 for (Int64 i = 0; i < e && i < 64; ++i) r *= qz::Word(b);
                 return wrap(r);
             }, Expr::AssocRight)},
            {op(U'*', [](Int64 a, Int64 b) { return wrap(qz::Word(a) * qz::Word(b)); }, Expr::AssocLeft),
             op(U'/', [](Int64 a, Int64 b) {
                 // Must come before the division, which is undefined for a zero divisor.
                 if (b == 0) throw DivisionByZero();
                 // The smallest Int64 divided by -1 does not fit its type, so that divisor becomes
                 // an unsigned negation. Other quotients truncate toward zero: -7 / 2 is -3.
                 return b == -1 ? wrap(0 - qz::Word(a)) : a / b;
             }, Expr::AssocLeft)},
            {op(U'+', [](Int64 a, Int64 b) { return wrap(qz::Word(a) + qz::Word(b)); }, Expr::AssocLeft),
             op(U'-', [](Int64 a, Int64 b) { return wrap(qz::Word(a) - qz::Word(b)); }, Expr::AssocLeft)},
        };
        expr = Expr::buildExpressionParser(table, term);
        // Without eof, "1 2" would be accepted as 1 and the rest of the line ignored.
        line = Prim::then_(blanks, Prim::before(expr.ref(), Comb::eof<S>()));
    }
};

int main(int argc, char** argv) {
    std::string text = sample;
    std::string name = "sample";
    if (argc > 1) {
        std::ifstream in(argv[1]);
        if (!in) {
            std::fprintf(stderr, "morlin_arith: cannot open %s\n", argv[1]);
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        name = argv[1];
    }
    Calculator calc;
    std::istringstream lines(text);
    std::string l;
    Int64 lineNo = 0;
    int bad = 0;
    while (std::getline(lines, l)) {
        // Counted before empty lines are skipped, so error positions match the file and the final
        // total includes those lines.
        ++lineNo;
        if (l.empty()) continue;
        // Each line is parsed on its own, with the position set to its line in the file.
        auto p = Prim::then_(Prim::setPosition<S, Unit, M>(qz::Text::Morlin::Pos::newPos(qz::fromUtf8(name), lineNo, 1)), calc.line);
        try {
            auto r = Prim::parse(p, qz::fromUtf8(name), S(qz::fromUtf8(l)));
            // Left holds the parse error, Right the value already computed.
            if (r.isLeft()) {
                ++bad;
                std::printf("%s\n  error: %s\n", l.c_str(), qz::toUtf8(qz::show(r.left())).c_str());
            } else {
                std::printf("%s = %lld\n", l.c_str(), static_cast<long long>(r.right()));
            }
        } catch (const DivisionByZero&) {
            ++bad;
            std::printf("%s\n  error: division by zero\n", l.c_str());
        }
    }
    // The sample gives 3 of 6: the unclosed parenthesis, the zero divisor and the doubled `*`.
    // Failed lines do not change the exit status.
    std::printf("%d of %lld lines failed\n", bad, static_cast<long long>(lineNo));
    return 0;
}
