// The data descriptions of names, types and binders: constructors and their order, generic
// folds that visit every field, rebuilding through gunfold, and a rename of every name of a
// tree by one generic traversal.
#include "Orvik/Internal/Zyntax/Data.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace data_test_cpp {

using namespace datrix_fixtures;
namespace DD = qz::Data::Data_;
namespace DT = qz::Data::Typeable;

// Every Name in x, in the order a generic walk meets them.
struct NamesOf {
    std::vector<Name>& out;
    template <class D>
    void operator()(const D& d) const {
        if constexpr (std::is_same_v<D, Name>) out.push_back(d);
        else if constexpr (DD::Data<D>) DD::gmapQ<Unit>([this](const auto& f) { (*this)(f); return Unit{}; }, d);
    }
};

// Renames every name of x by f, in one generic traversal.
template <class F>
struct Rename {
    const F& f;
    template <class D>
    D operator()(const D& d) const {
        if constexpr (std::is_same_v<D, Name>) return f(d);
        else return DD::gmapT([this](const auto& x) { return (*this)(x); }, d);
    }
};

TEST(SyntaxData, ConstructorsAndTypes) {
    EXPECT_EQ(DD::showConstr(DD::toConstr(Type(ap(C(U"T"), V(U"a"))))), U"AppT");
    EXPECT_EQ(DD::constrIndex(DD::toConstr(star())), 24);
    EXPECT_EQ(DD::dataTypeName(DD::dataTypeOf(star())), U"Orvik.Internal.Zyntax.Syntax.Type");
    EXPECT_EQ(DD::maxConstrIndex(DD::dataTypeOf(star())), 28);
    EXPECT_EQ(DD::showConstr(DD::toConstr(kv(U"a", star()))), U"KindedTV");
    EXPECT_EQ(DD::showConstr(DD::toConstr(mkNameU(U"x", 3).flavour)), U"NameU");
    EXPECT_EQ(DD::showConstr(DD::toConstr(Specificity::InferredSpec)), U"InferredSpec");
    EXPECT_EQ(DT::showTypeRep(DT::someTypeRep<TyVarBndrUnit>()), U"TyVarBndr ()");
    EXPECT_EQ(DT::showTypeRep(DT::someTypeRep<std::vector<Type>>()), U"[Type]");
    // gmapQ sees the immediate fields in order.
    EXPECT_EQ((DD::gmapQ<Int>([](const auto&) { return Int(1); }, Type(ForallT{{sv(U"a")}, {}, V(U"a")}))).size(), 3u);
}

TEST(SyntaxData, GenericWalksReachEveryName) {
    const Type t = ForallT{{skv(U"a", V(U"k"))}, {ap(C(U"C"), V(U"a"))}, ap(C(U"T"), sig(V(U"a"), V(U"k")))};
    std::vector<Name> names;
    NamesOf{names}(t);
    EXPECT_EQ(names, (std::vector<Name>{nm(U"a"), nm(U"k"), nm(U"C"), nm(U"a"), nm(U"T"), nm(U"a"), nm(U"k")}));
    const auto prime = [](const Name& n) { return mkName(nameBase(n) + U"'"); };
    Type renamed = Rename<decltype(prime)>{prime}(t);
    EXPECT_EQ(renamed, Type(ForallT{{skv(U"a'", V(U"k'"))}, {ap(C(U"C'"), V(U"a'"))}, ap(C(U"T'"), sig(V(U"a'"), V(U"k'")))}));
}

// A default for every field type gunfold asks for.
struct Default {
    template <class D>
    D operator()(std::type_identity<D>) const {
        if constexpr (std::is_same_v<D, Type>) return star();
        else if constexpr (std::is_same_v<D, Name>) return nm(U"n");
        else return D{};
    }
};

TEST(SyntaxData, GunfoldRebuildsEachConstructor) {
    // Rebuild from the constructor description with every field supplied by the default.
    using IdT = DD::detail::IdT;
    const auto k = [](auto t, auto cf) { return cf(Default{}(t)); };
    const auto z = [](auto g) { return g; };
    Type app = DD::gunfold<IdT, Type>(k, z, DD::toConstr(Type(ap(V(U"x"), V(U"y")))));
    EXPECT_EQ(app, ap(star(), star()));
    Type var = DD::gunfold<IdT, Type>(k, z, DD::toConstr(V(U"x")));
    EXPECT_EQ(var, Type(VarT{nm(U"n")}));
    EXPECT_EQ((DD::gunfold<IdT, TyVarBndrUnit>(k, z, DD::toConstr(kv(U"a", C(U"K"))))), kv(U"n", star()));
}

} // namespace data_test_cpp
