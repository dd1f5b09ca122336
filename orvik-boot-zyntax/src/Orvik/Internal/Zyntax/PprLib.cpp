/*
 * Builds pretty-printer documents that may depend on a renumbering of generated names. A Doc is
 * either a finished HPJ document or a computation over a PprState, which holds the map from names
 * already met to their replacements and the next number. The combinators join finished operands at
 * once and otherwise return a computation that runs its operands later, so the state reaches the
 * names in the order the operands are run. to_HPJ_Doc starts that run with a new state, and show
 * renders the result.
 */
#include "Orvik/Internal/Zyntax/PprLib.hpp"

#include <charconv>

namespace qz::Orvik::Internal::Zyntax::PprLib {

namespace I = Orvik::Num::Integer;

namespace {
using Run = PprRun<HPJ::Doc>;
Doc constant(HPJ::Doc d) { return {Run::constant(std::move(d))}; }
template <class F>
Doc running(F&& f) {
    return {Run::inPlace(std::forward<F>(f))};
}
// Null when the document still needs a state to run; callers test this before they use take.
const HPJ::Doc* known(const Doc& d) noexcept { return d.runPprM.known(); }
HPJ::Doc take(Doc&& d) noexcept { return std::move(d.runPprM).take(); }

using Combine = HPJ::Doc (*)(const std::vector<HPJ::Doc>&);
// One deferred element is enough to defer the whole list, since its text is not settled until a
// state is supplied.
Doc list(Combine f, std::vector<Doc> ds) {
    bool all = true;
    for (const Doc& d : ds) all = all && known(d);
    if (all) {
        std::vector<HPJ::Doc> out;
        out.reserve(ds.size());
        for (Doc& d : ds) out.push_back(take(std::move(d)));
        return constant(f(out));
    }
    // Elements run from first to last on the same state, so generated names are numbered in list
    // order. The captured documents are run in place and not consumed.
    return running([f, ds = std::move(ds)](PprState& s) {
        std::vector<HPJ::Doc> out;
        out.reserve(ds.size());
        for (const Doc& d : ds) out.push_back(d.runPprM.run(s));
        return f(out);
    });
}
} // namespace

Doc lift(HPJ::Doc d) { return constant(std::move(d)); }
Doc text(String s) { return constant(HPJ::text(std::move(s))); }
Doc ptext(String s) { return text(std::move(s)); }
Doc char_(Char c) { return constant(HPJ::char_(c)); }
Doc int_(Int i) { return constant(HPJ::int_(i)); }
Doc integer(const Integer& i) {
    if (!i.isIS()) return text(show(i));
    // A machine-sized value, nearly every literal, is written straight as characters.
    char digits[24];
    // to_chars writes no terminator, so the returned end pointer bounds the text: -42 fills three
    // characters. A 64-bit value needs at most 20 with its sign, within the 24 available.
    char* end = std::to_chars(digits, digits + sizeof digits, i.smallInt()).ptr;
    return text(String(digits, end));
}
Doc float_(Float f) { return constant(HPJ::float_(f)); }
Doc double_(Double d) { return constant(HPJ::double_(d)); }
Doc rational(const Lomen::Real::Rational& r) { return text(show(r)); }
Doc empty() { return {}; }

// The document is built on the first call and later calls return a copy of it.
#define QZ_PPR_CONST(name, make)                                                                                     \
    Doc name() {                                                                                                     \
        static const Doc d = constant(make);                                                                         \
        return d;                                                                                                    \
    }
QZ_PPR_CONST(semi, HPJ::semi())
QZ_PPR_CONST(comma, HPJ::comma())
QZ_PPR_CONST(colon, HPJ::colon())
QZ_PPR_CONST(equals, HPJ::equals())
QZ_PPR_CONST(space, HPJ::space())
QZ_PPR_CONST(lparen, HPJ::lparen())
QZ_PPR_CONST(rparen, HPJ::rparen())
QZ_PPR_CONST(lbrack, HPJ::lbrack())
QZ_PPR_CONST(rbrack, HPJ::rbrack())
QZ_PPR_CONST(lbrace, HPJ::lbrace())
QZ_PPR_CONST(rbrace, HPJ::rbrace())
QZ_PPR_CONST(dcolon, HPJ::text(U"::"))
QZ_PPR_CONST(arrow, HPJ::text(U"->"))
#undef QZ_PPR_CONST

namespace {
template <HPJ::Doc (*F)(HPJ::Doc, HPJ::Doc)>
Doc binary(Doc a, Doc b) {
    if (known(a) && known(b)) return constant(F(take(std::move(a)), take(std::move(b))));
    return running([a = std::move(a), b = std::move(b)](PprState& s) {
        // The left operand runs in a statement of its own because C++ leaves the order of
        // evaluating arguments open. In a single call the right side could run first and take the
        // lower numbers.
        HPJ::Doc x = a.runPprM.run(s);
        return F(std::move(x), b.runPprM.run(s));
    });
}
template <HPJ::Doc (*F)(HPJ::Doc)>
Doc unary(Doc a) {
    if (known(a)) return constant(F(take(std::move(a))));
    return running([a = std::move(a)](PprState& s) { return F(a.runPprM.run(s)); });
}
} // namespace

Doc append(Doc a, Doc b) { return binary<HPJ::append>(std::move(a), std::move(b)); }
Doc appendSpace(Doc a, Doc b) { return binary<HPJ::appendSpace>(std::move(a), std::move(b)); }
Doc above(Doc a, Doc b) { return binary<HPJ::above>(std::move(a), std::move(b)); }
Doc aboveNoOverlap(Doc a, Doc b) { return binary<HPJ::aboveNoOverlap>(std::move(a), std::move(b)); }
Doc hcat(std::vector<Doc> ds) { return list(HPJ::hcat, std::move(ds)); }
Doc hsep(std::vector<Doc> ds) { return list(HPJ::hsep, std::move(ds)); }
Doc vcat(std::vector<Doc> ds) { return list(HPJ::vcat, std::move(ds)); }
Doc sep(std::vector<Doc> ds) { return list(HPJ::sep, std::move(ds)); }
Doc cat(std::vector<Doc> ds) { return list(HPJ::cat, std::move(ds)); }
Doc fsep(std::vector<Doc> ds) { return list(HPJ::fsep, std::move(ds)); }
Doc fcat(std::vector<Doc> ds) { return list(HPJ::fcat, std::move(ds)); }
Doc nest(Int k, Doc d) {
    if (known(d)) return constant(HPJ::nest(k, take(std::move(d))));
    return running([k, d = std::move(d)](PprState& s) { return HPJ::nest(k, d.runPprM.run(s)); });
}
Doc hang(Doc d1, Int k, Doc d2) { return sep({std::move(d1), nest(k, std::move(d2))}); }
Doc parens(Doc d) { return unary<HPJ::parens>(std::move(d)); }
Doc brackets(Doc d) { return unary<HPJ::brackets>(std::move(d)); }
Doc braces(Doc d) { return unary<HPJ::braces>(std::move(d)); }
Doc quotes(Doc d) { return unary<HPJ::quotes>(std::move(d)); }
Doc doubleQuotes(Doc d) { return unary<HPJ::doubleQuotes>(std::move(d)); }

// Puts p after each element but the last: a, b, c become ap, bp, c. Writing the bound as i + 1 <
// size keeps an empty list from wrapping below zero.
std::vector<Doc> punctuate(Doc p, std::vector<Doc> ds) {
    for (std::size_t i = 0; i + 1 < ds.size(); ++i) ds[i] = append(std::move(ds[i]), p);
    return ds;
}

// A deferred document has to be run to learn the answer, which also numbers its generated names in
// the shared state.
PprM<bool> isEmpty(Doc d) {
    if (const HPJ::Doc* x = known(d)) return {PprRun<bool>::constant(HPJ::isEmpty(*x))};
    return {PprRun<bool>::inPlace([d = std::move(d)](PprState& s) { return HPJ::isEmpty(d.runPprM.run(s)); })};
}

Doc pprName(const Name& n) { return pprName_(NameIs::Alone, n); }

Doc pprName_(NameIs position, const Name& n) {
    // Names of other flavours do not depend on the state, so they stay finished documents and can
    // be joined at once.
    if (!std::holds_alternative<Syntax::NameU>(n.flavour)) return text(Syntax::showName_(position, n));
    return running([position, n](PprState& s) {
        if (std::optional<Name> m = Lib::Map::lookup(n, s.map)) return HPJ::text(Syntax::showName_(position, *m));
        // The map is keyed by the original name, and the replacement keeps occ but takes the
        // counter as its unique. From counter 0, two distinct names x and y met as x, y, x get 0,
        // 1, 0.
        Name m{n.occ, Syntax::NameU{s.counter}};
        s.map = Lib::Map::insert(n, m, std::move(s.map));
        s.counter = I::integerAdd(s.counter, Integer::IS(1));
        return HPJ::text(Syntax::showName_(position, m));
    });
}

// Numbers agree only within one call: two documents converted separately both start afresh, so
// names that must stay distinct belong in the same Doc.
HPJ::Doc to_HPJ_Doc(const Doc& d) {
    PprState s;
    return d.runPprM.run(s);
}

} // namespace qz::Orvik::Internal::Zyntax::PprLib

namespace qz {
// The precedence is ignored, so the text is never parenthesised here. An empty out takes over the
// rendered string without copying it.
void ShowInstance<Orvik::Internal::Zyntax::PprLib::Doc>::showsPrec(Int, const Orvik::Internal::Zyntax::PprLib::Doc& x,
                                                                   String& out) {
    String text = Text::PrettyPrint::render(Orvik::Internal::Zyntax::PprLib::to_HPJ_Doc(x));
    if (out.empty())
        out = std::move(text);
    else
        out += text;
}
} // namespace qz
