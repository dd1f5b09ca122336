/*
 * Builds syntax trees for a proxy annotated with a type read from quoted text. A slot of the
 * quoter returned by pr or pr1 wraps the text in a deferred action; when run, the action parses
 * the text through prType or pr1Type. proxyTypeQ applies the global proxy type to the result, and
 * the expression and pattern forms bind that same type into a signature. The quoters and global
 * names are function-local statics, built on first call and then shared.
 */
#include "Data/Proxy/Zyntax.hpp"

#include "Data/Char.hpp"
#include "Language/Lomen/Zyntax/Syntax/Builders.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <functional>
#include <utility>

namespace qz::Data::Proxy::Zyntax {

namespace {

using Quote = qz::Language::Lomen::Zyntax::Quote::QuasiQuoter;

const Z::Name& proxyTypeName() {
    static const Z::Name n = Z::mkNameG_tc(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy");
    return n;
}
// Same spelling as proxyTypeName but made with mkNameG_d: this one names the constructor in
// expressions and patterns, the other the type.
const Z::Name& proxyDataName() {
    static const Z::Name n = Z::mkNameG_d(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy");
    return n;
}

SrcLoc here(int line, int col, int endCol) {
    return SrcLoc{"tagged", "Data.Proxy.Zyntax", "src/Data/Proxy/Zyntax", line, col, line, endCol};
}

bool startsUpper(const String& s) { return !s.empty() && Data::Char::isUpper(s.front()); }

Z::Type promotedTypeList(std::vector<Z::Type> ts) {
    Z::Type acc = Z::Type(Z::PromotedNilT{});
    // Walks backwards so the first element ends outermost: A, B becomes A consed onto (B consed
    // onto nil). An empty vector leaves just nil.
    for (auto it = ts.rbegin(); it != ts.rend(); ++it)
        acc = Z::Type(Z::AppT{Z::Type(Z::AppT{Z::Type(Z::PromotedConsT{}), std::move(*it)}), std::move(acc)});
    return acc;
}

Z::Type conOrVar(const String& name) {
    return startsUpper(name) ? Z::Type(Z::ConT{Z::mkName(name)}) : Z::Type(Z::VarT{Z::mkName(name)});
}

using Builder = std::function<Z::Q<Z::Type>(const String&)>;

Z::Type prType(const String& s) {
    std::vector<String> pieces = splitAtCommas(s);
    for (String& p : pieces) p = firstWord(p);
    // The size test guards front(). "a," yields the single piece "a", hence a variable, while
    // "a,b" falls through and makes both constructors despite their lower case.
    if (pieces.size() == 1 && !pieces.front().empty()) return conOrVar(pieces.front());
    std::vector<Z::Type> ts;
    ts.reserve(pieces.size());
    for (const String& p : pieces) ts.push_back(Z::Type(Z::ConT{Z::mkName(p)}));
    return promotedTypeList(std::move(ts));
}

// Unlike prType, neither splits nor trims: commas and spaces stay in the name.
Z::Type pr1Type(const String& s) {
    if (s.empty())
        error("Empty string passed to pr1", CallStack().push("error", here(72, 18, 23)));
    return promotedTypeList({conOrVar(s)});
}

// The quoter whose three slots give builder p of the type made from the text; the type is
// made when the action runs, so a failure is the action's.
template <class TypeOf>
Quote quoter(TypeOf typeOf, int undefinedLine) {
    auto typeQ = [typeOf](const String& s) {
        // Captures by value, since the action can run after the slot's argument is gone.
        return Z::Q<Z::Type>::action([typeOf, s](Z::Quasi&) { return typeOf(s); });
    };
    Quote q;
    q.quoteExp = [typeQ](const String& s) { return proxyExpQ(typeQ(s)); };
    q.quotePat = [typeQ](const String& s) { return proxyPatQ(typeQ(s)); };
    q.quoteType = [typeQ](const String& s) { return proxyTypeQ(typeQ(s)); };
    // Raises as soon as the slot is called, not when an action runs.
    q.quoteDec = [undefinedLine](const String&) -> Z::Q<std::vector<Z::Dec>> {
        error("Prelude.undefined", CallStack().push("undefined", here(undefinedLine, 22, 31)));
    };
    return q;
}

} // namespace

std::vector<String> splitAtCommas(const String& s) {
    std::vector<String> out;
    std::size_t at = 0;
    // A trailing comma leaves at equal to the size and ends the loop; "a,,b" still gives an empty
    // middle piece.
    while (at < s.size()) {
        std::size_t comma = s.find(U',', at);
        if (comma == String::npos) {
            out.push_back(s.substr(at));
            break;
        }
        out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

String firstWord(const String& s) {
    std::size_t b = 0;
    while (b < s.size() && Data::Char::isSpace(s[b])) ++b;
    std::size_t e = b;
    while (e < s.size() && !Data::Char::isSpace(s[e])) ++e;
    // Blank text leaves b and e both at the end, giving an empty string.
    return s.substr(b, e - b);
}

Z::Q<Z::Type> proxyTypeQ(Z::Q<Z::Type> t) {
    return Z::appT<Z::QM>(Z::conT<Z::QM>(proxyTypeName()), std::move(t));
}
Z::Q<Z::Exp> proxyExpQ(Z::Q<Z::Type> t) {
    return Z::QM::bind(proxyTypeQ(std::move(t)), [](Z::Type ty) {
        return Z::QM::pure(Z::Exp(Z::SigE{Z::Exp(Z::ConE{proxyDataName()}), std::move(ty)}));
    });
}
Z::Q<Z::Pat> proxyPatQ(Z::Q<Z::Type> t) {
    return Z::QM::bind(proxyTypeQ(std::move(t)), [](Z::Type ty) {
        return Z::QM::pure(Z::Pat(Z::SigP{Z::Pat(Z::ConP{proxyDataName(), {}, {}}), std::move(ty)}));
    });
}

const Quote& pr() {
    static const Quote q = quoter(prType, 52);
    return q;
}
const Quote& pr1() {
    static const Quote q = quoter(pr1Type, 63);
    return q;
}

} // namespace qz::Data::Proxy::Zyntax
