// morlin_tally [FILE]: runs a small language of number bindings, read by token parsers made
// from the ready Lomen style: `let NAME = EXPR;` binds, `show EXPR;` prints, with + - * /,
// parentheses, natural and floating literals, string labels (`show "total" EXPR;`), line
// comments (--) and nested block comments ({- -}). A program that does not parse stops at
// the first error, reported with its line and column; an unbound name is reported after
// parsing. Without FILE it runs a sample program and a broken one.
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Language.hpp"
#include "Text/Morlin/Prim.hpp"
#include "Text/Morlin/Token.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>

namespace Prim = qz::Text::Morlin::Prim;
namespace Comb = qz::Text::Morlin::Combinator;
namespace Token = qz::Text::Morlin::Token;
namespace Language = qz::Text::Morlin::Language;
using qz::String;
using qz::Unit;
using S = Prim::StringView;
using M = qz::IdentityM;
template <class A>
using P = Prim::MorlinT<S, Unit, M, A>;

constexpr const char* sample = "-- the sample program\n"
                               "let width = 12.5;\n"
                               "let height = 0x10; {- hexadecimal {- nested -} -}\n"
                               "show \"area\" width * height;\n"
                               "show (width + height) / 2;\n"
                               "show \"unbound\" depth;\n";
// The same language with a reserved word used as a name.
constexpr const char* broken = "let x = 1;\n"
                               "let in = x + 2;\n";

// An expression, kept as a tree and evaluated once the whole program has parsed.
struct Expr;
using ExprP = std::shared_ptr<const Expr>;
struct Expr {
    std::variant<double, String, std::pair<char, std::pair<ExprP, ExprP>>> v;
};

struct Statement {
    bool binds;
    String name; // the bound name, or the label shown
    ExprP value;
};

struct Tally {
    const Token::GenTokenParser<S, Unit, M>& t;
    Prim::Rule<S, Unit, M, ExprP> expr;
    P<std::vector<Statement>> program;

    static ExprP leaf(double d) { return std::make_shared<const Expr>(Expr{d}); }
    static P<qz::Closure<ExprP(ExprP, ExprP)>> op(const Tally& self, const char32_t* sym) {
        char c = static_cast<char>(sym[0]);
        auto f = qz::Closure<ExprP(ExprP, ExprP)>([c](ExprP a, ExprP b) { return std::make_shared<const Expr>(Expr{std::pair{c, std::pair{a, b}}}); });
        return Prim::replace(f, self.t.reservedOp(sym));
    }

    explicit Tally(const Token::GenTokenParser<S, Unit, M>& tp) : t(tp) {
        P<ExprP> number = Prim::morlinMap(
            [](const qz::Either<Token::Integer, double>& n) { return leaf(n.isLeft() ? std::stod(qz::Orvik::Num::Integer::toString(n.left())) : n.right()); },
            t.naturalOrFloat);
        P<ExprP> name = Prim::morlinMap([](String s) { return std::make_shared<const Expr>(Expr{std::move(s)}); }, t.identifier);
        P<ExprP> atom = Prim::parserPlus(t.parens(expr.ref()), Prim::parserPlus(number, name));
        P<ExprP> product = Comb::chainl1(atom, Prim::parserPlus(op(*this, U"*"), op(*this, U"/")));
        expr = Comb::chainl1(product, Prim::parserPlus(op(*this, U"+"), op(*this, U"-")));
        P<Statement> let = Prim::then_(t.reserved(U"let"), Prim::liftA2([](String n, ExprP e) { return Statement{true, std::move(n), std::move(e)}; },
                                                                      Prim::before(t.identifier, t.reservedOp(U"=")), expr.ref()));
        P<String> label = Prim::parserPlus(t.stringLiteral, Prim::parserReturn<S, Unit, M>(String()));
        P<Statement> show = Prim::then_(t.reserved(U"show"), Prim::liftA2([](String l, ExprP e) { return Statement{false, std::move(l), std::move(e)}; }, label, expr.ref()));
        program = Prim::then_(t.whiteSpace, Prim::before(Prim::many(Prim::before(Prim::parserPlus(let, show), t.semi)), Comb::eof<S>()));
    }
};

double eval(const ExprP& e, const std::map<String, double>& env) {
    if (auto* d = std::get_if<double>(&e->v)) return *d;
    if (auto* n = std::get_if<String>(&e->v)) {
        auto it = env.find(*n);
        if (it == env.end()) throw std::runtime_error("unbound name " + qz::toUtf8(*n));
        return it->second;
    }
    const auto& [c, args] = std::get<2>(e->v);
    double a = eval(args.first, env), b = eval(args.second, env);
    return c == '+' ? a + b : c == '-' ? a - b : c == '*' ? a * b : a / b;
}

void run(const Tally& tally, const std::string& name, const std::string& text) {
    auto r = Prim::parse(tally.program, qz::fromUtf8(name), S(qz::fromUtf8(text)));
    if (r.isLeft()) {
        std::printf("parse error at %s\n", qz::toUtf8(qz::show(r.left())).c_str());
        return;
    }
    std::map<String, double> env;
    try {
        for (const Statement& s : r.right()) {
            double v = eval(s.value, env);
            if (s.binds) env[s.name] = v;
            else std::printf("%s%s%g\n", qz::toUtf8(s.name).c_str(), s.name.empty() ? "" : " = ", v);
        }
    } catch (const std::runtime_error& e) {
        std::printf("error: %s\n", e.what());
    }
}

int main(int argc, char** argv) {
    // The language: Lomen's comments and names, its operators, two words of its own.
    auto def = Language::lomenStyle();
    def.reservedNames = {U"let", U"show", U"in"};
    def.reservedOpNames = {U"=", U"+", U"-", U"*", U"/"};
    auto tp = Token::makeTokenParser(def);
    Tally tally(tp);
    if (argc > 1) {
        std::ifstream in(argv[1]);
        if (!in) {
            std::fprintf(stderr, "morlin_tally: cannot open %s\n", argv[1]);
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        run(tally, argv[1], ss.str());
        return 0;
    }
    run(tally, "sample", sample);
    run(tally, "broken", broken);
    return 0;
}
