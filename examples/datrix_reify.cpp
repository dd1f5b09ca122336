// datrix_reify: registers two declarations with a stand-in compiler environment (a GADT over
// an indexed result and a record type), reifies each by one of its names, and prints the
// normalised description: the datatype's variables and instance types, then every constructor
// with its existential variables, its constraints and its field types.
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>
#include <string>

namespace {

using namespace qz::Language::Lomen::Zyntax::Datatype;
using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Language::Lomen::Zyntax::Syntax::QuasiEnv;
using qz::Language::Lomen::Zyntax::Syntax::runQ;
using qz::Orvik::Internal::Zyntax::Ppr::pprint;
using Name = qz::Language::Lomen::Zyntax::Datatype::Name;
using Type = qz::Language::Lomen::Zyntax::Datatype::Type;

Name nm(const char32_t* s) { return mkName(s); }
Type var(const char32_t* s) { return VarT{nm(s)}; }
Type con(const char32_t* s) { return ConT{nm(s)}; }
Type app(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
const Bang lazy{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
const Bang strict{SourceUnpackedness::SourceUnpack, SourceStrictness::SourceStrict};

template <class T>
std::string joined(const std::vector<T>& xs) {
    std::string out;
    for (const T& x : xs) out += (out.empty() ? "" : ", ") + qz::toUtf8(pprint(x));
    return out;
}

// The constructor's normalised type in one tree, so that one printing numbers its fresh names
// consistently: forall (existentials). context => fields -> the datatype applied to its
// parameters.
Type constructorType(const DatatypeInfo& di, const ConstructorInfo& c) {
    Type t = datatypeType(di);
    for (auto it = c.constructorFields.rbegin(); it != c.constructorFields.rend(); ++it) t = app(app(ArrowT{}, *it), std::move(t));
    if (c.constructorVars.empty() && c.constructorContext.empty()) return t;
    return ForallT{TyVarBndr_::changeTVFlags(Specificity::SpecifiedSpec, c.constructorVars), c.constructorContext, std::move(t)};
}

void describe(const DatatypeInfo& di) {
    std::printf("%s (%s)\n", qz::toUtf8(nameBase(di.datatypeName)).c_str(), qz::toUtf8(qz::show(di.datatypeVariant)).c_str());
    std::printf("  variables: %s\n", joined(di.datatypeVars).c_str());
    std::printf("  instance types: %s\n", joined(di.datatypeInstTypes).c_str());
    for (const ConstructorInfo& c : di.datatypeCons) {
        std::string stricts;
        for (const FieldStrictness& f : c.constructorStrictness) stricts += " " + qz::toUtf8(qz::show(f.fieldStrictness));
        std::printf("  %s :: %s\n", qz::toUtf8(nameBase(c.constructorName)).c_str(), qz::toUtf8(pprint(constructorType(di, c))).c_str());
        std::printf("    %s, fields%s\n", qz::toUtf8(qz::show(c.constructorVariant)).c_str(), stricts.c_str());
    }
}

} // namespace

int main() {
    QuasiEnv env;
    // data Expr a where
    //   Lit  :: Int -> Expr Int
    //   Pair :: Expr b -> Expr c -> Expr (b, c)
    //   Same :: a -> Expr a
    Type expr = con(U"Expr");
    env.addDec(DataD{{}, nm(U"Expr"), {PlainTV<BndrVis>{nm(U"a"), BndrVis::BndrReq}}, std::nullopt,
                     {GadtC{{nm(U"Lit")}, {{strict, con(U"Int")}}, app(expr, con(U"Int"))},
                      GadtC{{nm(U"Pair")}, {{lazy, app(expr, var(U"b"))}, {lazy, app(expr, var(U"c"))}},
                            app(expr, app(app(TupleT{2}, var(U"b")), var(U"c")))},
                      GadtC{{nm(U"Same")}, {{lazy, var(U"a")}}, app(expr, var(U"a"))}},
                     {}});
    // data Point = MkPoint { x :: !Double, y :: Double }
    env.addDec(DataD{{}, nm(U"Point"), {}, std::nullopt,
                     {RecC{nm(U"MkPoint"), {{nm(U"x"), strict, con(U"Double")}, {nm(U"y"), lazy, con(U"Double")}}}}, {}});
    describe(runQ(env, reifyDatatype(nm(U"Pair"))));
    describe(runQ(env, reifyDatatype(nm(U"y"))));
    return 0;
}
