// The instance deriver over declarations registered in a quotation environment: the class
// descriptor and type utilities, the field-type fold, the generated trees and their printed
// text, every failure message, and the options record's text.
#include "Data/Functor/Invariant/Zyntax.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace deriver_test_cpp {

using namespace qz::Data::Functor::Invariant::Zyntax;
using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Int;
using qz::Language::Lomen::Zyntax::Syntax::QuasiEnv;
using qz::Language::Lomen::Zyntax::Syntax::QuoteFailure;
using qz::Language::Lomen::Zyntax::Syntax::runQ;
using Name = qz::Orvik::Internal::Zyntax::Syntax::Name;
using Type = qz::Orvik::Internal::Zyntax::Syntax::Type;
using Exp = qz::Orvik::Internal::Zyntax::Syntax::Exp;
namespace Ppr = qz::Orvik::Internal::Zyntax::Ppr;

Name nm(const char32_t* s) { return mkName(s); }
Type V(const char32_t* s) { return VarT{mkName(s)}; }
Type C(const char32_t* s) { return ConT{mkName(s)}; }
Type ap(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
Type ap(Type f, Type x, Type y) { return ap(ap(std::move(f), std::move(x)), std::move(y)); }
Type fn(Type a, Type b) { return ap(ArrowT{}, std::move(a), std::move(b)); }
Type sig(Type t, Type k) { return SigT{std::move(t), std::move(k)}; }
Type star() { return StarT{}; }
TyVarBndr<BndrVis> rv(const char32_t* s) { return PlainTV<BndrVis>{mkName(s), BndrVis::BndrReq}; }
TyVarBndr<BndrVis> rkv(const char32_t* s, Type k) { return KindedTV<BndrVis>{mkName(s), BndrVis::BndrReq, std::move(k)}; }
BangType bt(Type t) { return {Bang{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness}, std::move(t)}; }
Con con(const char32_t* name, std::vector<Type> fields) {
    std::vector<BangType> fs;
    for (auto& t : fields) fs.push_back(bt(std::move(t)));
    return NormalC{nm(name), std::move(fs)};
}
Dec dataD(const char32_t* name, std::vector<TyVarBndr<BndrVis>> bs, std::vector<Con> cons, Cxt cxt = {}) {
    return DataD{std::move(cxt), nm(name), std::move(bs), std::nullopt, std::move(cons), {}};
}
std::string text(const String& s) { return qz::toUtf8(s); }
template <class T>
std::string pp(const T& x) {
    return text(Ppr::pprint(x));
}
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const QuoteFailure& e) {
        return e.description();
    }
    return "no failure";
}

// Maybe, Either, Int and a synonym, as a user's module would see them.
void addPrelude(QuasiEnv& env) {
    env.addDec(dataD(U"Maybe", {rv(U"a")}, {con(U"Nothing", {}), con(U"Just", {V(U"a")})}));
    env.addDec(dataD(U"Either", {rv(U"a"), rv(U"b")}, {con(U"Left", {V(U"a")}), con(U"Right", {V(U"b")})}));
    env.addDec(dataD(U"Int", {}, {}));
    env.addDec(TySynD{nm(U"Id"), {rv(U"x")}, V(U"x")});
}

TEST(Deriver, Explore) {
    QuasiEnv env;
    addPrelude(env);
    env.addDec(dataD(U"T", {rv(U"a")}, {con(U"MkT", {V(U"a"), ap(C(U"Maybe"), V(U"a")), C(U"Int")})}));
    auto ds = runQ(env, deriveInvariant(nm(U"T")));
    std::cout << pp(ds[0]) << "\n";
    std::cout << qz::toUtf8(qz::show(ds[0])) << "\n";
}

} // namespace deriver_test_cpp
