// The binder vocabulary with only its own header: the monadic and applicative forms over tags
// whose action types carry more than the value (Either, the pair writer), flag forms that change
// the flag's type, and the functor table of a binder over its flag.
#include "Language/Lomen/Zyntax/Datatype/TyVarBndr.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tyvarbndr_alone_test_cpp {

namespace B = qz::Language::Lomen::Zyntax::Datatype::TyVarBndr_;
namespace S = qz::Orvik::Internal::Zyntax::Syntax;
using S::BndrVis;
using S::Kind;
using S::Name;
using S::Specificity;
using qz::Unit;

const Name x = S::mkName(U"x");
const Name y = S::mkName(U"y");
const Kind star = S::StarT{};
const Kind k2 = S::ConT{S::mkName(U"K")};

static_assert(qz::Functor<B::TyVarBndrF>);
static_assert(std::is_same_v<qz::TagOf<S::TyVarBndr<Specificity>>, B::TyVarBndrF>);

// Either String: the Left ends the rest; the flag's new type is the Right type, not the Left.
TEST(TyVarBndrAlone, MonadicOverEither) {
    using M = qz::Partial<qz::EitherF, std::string>;
    using E = qz::Either<std::string, S::TyVarBndr<BndrVis>>;
    const auto nameF = [](const Name&) { return qz::Either<std::string, Name>(qz::Right<Name>{y}); };
    const auto flagF = [](Specificity) { return qz::Either<std::string, BndrVis>(qz::Right<BndrVis>{BndrVis::BndrInvis}); };
    const auto kindF = [](const Kind&) { return qz::Either<std::string, Kind>(qz::Right<Kind>{k2}); };
    const auto badKind = [](const Kind&) { return qz::Either<std::string, Kind>(qz::Left<std::string>{"no kind"}); };
    EXPECT_EQ(B::mapMTV<M>(nameF, flagF, kindF, B::kindedTVSpecified(x, star)), E(qz::Right<S::TyVarBndr<BndrVis>>{B::kindedTVInvis(y, k2)}));
    EXPECT_EQ(B::mapMTV<M>(nameF, flagF, badKind, B::kindedTVSpecified(x, star)), E(qz::Left<std::string>{"no kind"}));
    // A PlainTV never runs the kind action.
    EXPECT_EQ(B::mapMTV<M>(nameF, flagF, badKind, B::plainTVSpecified(x)), E(qz::Right<S::TyVarBndr<BndrVis>>{B::plainTVInvis(y)}));
    EXPECT_EQ(B::traverseTV<M>(nameF, flagF, kindF, B::kindedTVSpecified(x, star)), E(qz::Right<S::TyVarBndr<BndrVis>>{B::kindedTVInvis(y, k2)}));
    EXPECT_EQ(B::traverseTV<M>(nameF, flagF, badKind, B::kindedTVSpecified(x, star)), E(qz::Left<std::string>{"no kind"}));
    EXPECT_EQ(B::mapMTVFlag<M>(flagF, B::plainTVSpecified(x)), E(qz::Right<S::TyVarBndr<BndrVis>>{B::plainTVInvis(x)}));
    EXPECT_EQ(B::traverseTVFlag<M>(flagF, B::kindedTVSpecified(x, k2)), E(qz::Right<S::TyVarBndr<BndrVis>>{B::kindedTVInvis(x, k2)}));
}

// The pair writer: outputs are appended name, flag, kind.
TEST(TyVarBndrAlone, MonadicOverWriter) {
    using M = qz::Partial<qz::PairF, std::string>;
    const auto nameF = [](const Name& n) { return std::pair<std::string, Name>("n", n); };
    const auto flagF = [](Specificity) { return std::pair<std::string, Unit>("f", Unit{}); };
    const auto kindF = [](const Kind&) { return std::pair<std::string, Kind>("k", k2); };
    const auto r = B::mapMTV<M>(nameF, flagF, kindF, B::kindedTVSpecified(x, star));
    EXPECT_EQ(r.first, "nfk");
    EXPECT_EQ(r.second, B::kindedTVFlag(x, Unit{}, k2));
    const auto t = B::traverseTV<M>(nameF, flagF, kindF, B::plainTVSpecified(x));
    EXPECT_EQ(t.first, "nf");
    EXPECT_EQ(t.second, B::plainTVFlag(x, Unit{}));
}

// The flag forms change the flag's type, as mapTVFlag does.
TEST(TyVarBndrAlone, FlagFormsChangeTheFlagType) {
    using M = qz::MaybeF;
    const auto toUnit = [](Specificity) { return std::optional<Unit>(Unit{}); };
    EXPECT_EQ(B::mapMTVFlag<M>(toUnit, B::kindedTVInferred(x, k2)), std::optional(B::kindedTVFlag(x, Unit{}, k2)));
    EXPECT_EQ(B::traverseTVFlag<M>(toUnit, B::plainTVInferred(x)), std::optional(B::plainTVFlag(x, Unit{})));
    EXPECT_EQ(B::mapMTVFlag<M>([](Specificity) { return std::optional<Unit>(); }, B::plainTVInferred(x)), std::nullopt);
}

// fmap over a binder is mapTVFlag: the name and kind stay, the flag's type may change.
TEST(TyVarBndrAlone, FunctorOverTheFlag) {
    EXPECT_EQ(qz::fmap([](Specificity) { return Unit{}; }, B::plainTVSpecified(x)), B::plainTVFlag(x, Unit{}));
    EXPECT_EQ(qz::fmap([](BndrVis v) { return v == BndrVis::BndrReq ? Specificity::InferredSpec : Specificity::SpecifiedSpec; },
                       B::kindedTVReq(x, k2)),
              B::kindedTVInferred(x, k2));
    // Replacing with a constant is the functor's own replace.
    EXPECT_EQ(qz::FunctorInstance<B::TyVarBndrF>::replace(BndrVis::BndrInvis, B::kindedTVInferred(x, k2)), B::kindedTVInvis(x, k2));
}

} // namespace tyvarbndr_alone_test_cpp
