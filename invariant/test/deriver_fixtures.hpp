// Shared fixtures of the deriver tests: short builders of syntax trees and declarations, the
// rendered text of trees, the message of a quotation failure, and the few declarations a user's
// module would see (Maybe, Either, Int and the synonym Id).
#pragma once
#include "Data/Functor/Invariant/Zyntax.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace invariant_deriver_fixtures {

using namespace qz::Data::Functor::Invariant::Zyntax;
using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Int;
using qz::Language::Lomen::Zyntax::Syntax::QuasiEnv;
using qz::Language::Lomen::Zyntax::Syntax::QuoteFailure;
using Name = qz::Orvik::Internal::Zyntax::Syntax::Name;
using Type = qz::Orvik::Internal::Zyntax::Syntax::Type;
using Exp = qz::Orvik::Internal::Zyntax::Syntax::Exp;
namespace Ppr = qz::Orvik::Internal::Zyntax::Ppr;

inline Name nm(const char32_t* s) { return mkName(s); }
inline Type V(const char32_t* s) { return VarT{mkName(s)}; }
inline Type C(const char32_t* s) { return ConT{mkName(s)}; }
inline Type ap(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
// Application nests to the left, so ap(Either, a, b) builds AppT{AppT{Either, a}, b}. The expected
// trees compare equal only with this nesting.
inline Type ap(Type f, Type x, Type y) { return ap(ap(std::move(f), std::move(x)), std::move(y)); }
// An arrow is the constructor ArrowT applied to two types, not a node of its own: fn(a, b) is
// AppT{AppT{ArrowT, a}, b}. A chain such as a -> b -> c has to be written fn(a, fn(b, c)).
inline Type fn(Type a, Type b) { return ap(ArrowT{}, std::move(a), std::move(b)); }
inline Type sig(Type t, Type k) { return SigT{std::move(t), std::move(k)}; }
inline Type star() { return StarT{}; }
inline TyVarBndr<BndrVis> rv(const char32_t* s) { return PlainTV<BndrVis>{mkName(s), BndrVis::BndrReq}; }
inline TyVarBndr<BndrVis> rkv(const char32_t* s, Type k) { return KindedTV<BndrVis>{mkName(s), BndrVis::BndrReq, std::move(k)}; }
inline BangType bt(Type t) { return {Bang{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness}, std::move(t)}; }
inline Con con(const char32_t* name, std::vector<Type> fields) {
    std::vector<BangType> fs;
    for (auto& t : fields) fs.push_back(bt(std::move(t)));
    return NormalC{nm(name), std::move(fs)};
}
inline Dec dataD(const char32_t* name, std::vector<TyVarBndr<BndrVis>> bs, std::vector<Con> cons, Cxt cxt = {}) {
    return DataD{std::move(cxt), nm(name), std::move(bs), std::nullopt, std::move(cons), {}};
}
inline std::string text(const String& s) { return qz::toUtf8(s); }
template <class T>
inline std::string pp(const T& x) {
    return text(Ppr::pprint(x));
}
// Only a QuoteFailure is turned into text. Another exception type passes through and fails the
// calling test, and a run that does not fail gives the marker text "no failure", so a missing
// error shows up as a mismatch.
inline std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const QuoteFailure& e) {
        return e.description();
    }
    return "no failure";
}
// Maybe, Either, Int and a synonym, as a user's module would see them.
inline void addPrelude(QuasiEnv& env) {
    env.addDec(dataD(U"Maybe", {rv(U"a")}, {con(U"Nothing", {}), con(U"Just", {V(U"a")})}));
    env.addDec(dataD(U"Either", {rv(U"a"), rv(U"b")}, {con(U"Left", {V(U"a")}), con(U"Right", {V(U"b")})}));
    env.addDec(dataD(U"Int", {}, {}));
    // The right side of Id is its own parameter, so Id t expands to t. Rows that use it show
    // whether synonyms are expanded or kept as written.
    env.addDec(TySynD{nm(U"Id"), {rv(U"x")}, V(U"x")});
}
// n is the unique number of the name. Names drawn in a new environment are numbered from 0 in the
// order they are drawn, so the expected trees depend on that order.
inline Name fresh(const char32_t* base, Int n) { return mkNameU(base, n); }
inline const InvariantClass I1 = InvariantClass::Invariant, I2 = InvariantClass::Invariant2;

// The body inside the lambda and its invmapConst wrapper, rendered.
inline std::string innerOf(const Exp& lam) {
    // The argument must be a lambda expression, otherwise std::get throws std::bad_variant_access.
    const auto& l = std::get<LamE>(lam.node().v);
    const Exp* e = &l.body;
    // The wrapper is applied to the inner body first and then once to each lambda variable, so one
    // application is peeled off per pattern. For three patterns, invmapConst inner cov contra
    // value loses value, contra and cov, which leaves invmapConst inner, whose argument is the
    // wanted body.
    for (size_t i = 0; i < l.pats.size(); ++i) e = &std::get<AppE>(e->node().v).fun;
    return text(qz::show(std::get<AppE>(e->node().v).arg));
}

// Fold cases that describe what they see.
inline FFoldType<std::string> describing() {
    FFoldType<std::string> ft;
    ft.ft_triv = "triv";
    ft.ft_var = [](const Name& n) { return "var " + text(nameBase(n)); };
    ft.ft_co_var = [](const Name& n) { return "co " + text(nameBase(n)); };
    ft.ft_fun = [](std::string a, std::string r) { return "fun(" + a + ", " + r + ")"; };
    ft.ft_tup = [](TupleSort s, std::vector<std::string> rs) {
        // The alternative is tested before std::get is used, because reading the other one would
        // throw.
        std::string out = std::holds_alternative<Boxed>(s) ? "tup" + std::to_string(std::get<Boxed>(s).arity)
                                                            : "utup" + std::to_string(std::get<Unboxed>(s).arity);
        for (const auto& r : rs) out += " [" + r + "]";
        return out;
    };
    ft.ft_ty_app = [](bool co, std::vector<std::tuple<Type, std::string, std::string>> ts) {
        std::string out = co ? "app co" : "app";
        // Each argument carries two results: r is folded at the current variance and r_ at the
        // opposite one. For Maybe a this prints "app [var a / co a]", and to the left of an arrow
        // "app co [co a / var a]".
        for (const auto& [t, r, r_] : ts) out += " [" + r + " / " + r_ + "]";
        return out;
    };
    // The bad case is a plain value rather than a throw, so a rejected type appears as the text
    // "bad" and can be compared like every other row.
    ft.ft_bad_app = "bad";
    ft.ft_forall = [](std::vector<TyVarBndr<Specificity>> bs, std::string r) { return "forall" + std::to_string(bs.size()) + " " + r; };
    return ft;
}

} // namespace invariant_deriver_fixtures
