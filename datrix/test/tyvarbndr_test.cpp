// The binder vocabulary: construction, access, the star-kind rule, and the order of effects
// of the applicative and monadic forms.
#include "Language/Lomen/Zyntax/Datatype/TyVarBndr.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace tyvarbndr_test_cpp {

using namespace datrix_fixtures;
namespace B = qz::Language::Lomen::Zyntax::Datatype::TyVarBndr_;
using QM = qz::Language::Lomen::Zyntax::Syntax::QM;
using qz::Language::Lomen::Zyntax::Syntax::newName;

// Pure accessors and maps. Expected values are built with the named constructors, so these checks
// also tie each constructor to its flag.
TEST(TyVarBndr, ConstructionAndAccess) {
    // A PlainTV stores no kind, and asking for one answers star.
    EXPECT_EQ(B::tvKind(B::plainTVSpecified(nm(U"x"))), star());
    EXPECT_EQ(B::tvKind(B::kindedTVSpecified(nm(U"x"), V(U"k"))), V(U"k"));
    EXPECT_EQ(B::tvFlag(B::plainTVInvis(nm(U"x"))), BndrVis::BndrInvis);
    EXPECT_EQ(B::tvFlag(B::kindedTVReq(nm(U"x"), star())), BndrVis::BndrReq);
    EXPECT_EQ(B::tvFlag(B::plainTVInferred(nm(U"x"))), Specificity::InferredSpec);
    EXPECT_EQ(B::tvName(B::kindedTVInferred(nm(U"y"), star())), nm(U"y"));
    // The first function serves PlainTV and the second KindedTV; the results 1 and 2 tell which
    // one ran.
    EXPECT_EQ(B::elimTV([](const Name&) { return 1; }, [](const Name&, const Kind&) { return 2; }, B::plainTVReq(nm(U"x"))), 1);
    EXPECT_EQ(B::elimTVFlag([](const Name&, BndrVis) { return 1; }, [](const Name&, BndrVis, const Kind&) { return 2; },
                            B::kindedTVInvis(nm(U"x"), star())),
              2);
    // Mapping the kind does not turn a PlainTV into a KindedTV, even though tvKind would report
    // star for it.
    EXPECT_EQ(B::mapTVKind([](const Kind&) { return C(U"K"); }, B::plainTVReq(nm(U"x"))), B::plainTVReq(nm(U"x")));
    EXPECT_EQ(B::mapTVName([](const Name&) { return nm(U"z"); }, B::kindedTVReq(nm(U"x"), star())), B::kindedTVReq(nm(U"z"), star()));
    EXPECT_TRUE(B::changeTVFlags(Unit{}, std::vector<TyVarBndr<Specificity>>{}).empty());
    // The old flags are replaced whatever they were, so the element type changes from Unit to
    // Specificity, while names, kinds and order stay.
    EXPECT_EQ(B::changeTVFlags(Specificity::InferredSpec, std::vector<TyVarBndrUnit>{pv(U"a"), kv(U"b", star())}),
              (std::vector<TyVarBndr<Specificity>>{B::plainTVInferred(nm(U"a")), B::kindedTVInferred(nm(U"b"), star())}));
}

// Each action requests a fresh name under its own label before giving its value, so the recorder's
// log is the order in which the actions ran. The log must be cleared between runs, or earlier
// entries would be compared as well.
TEST(TyVarBndr, EffectsRunNameFlagKind) {
    Recorder env;
    const auto nameAct = [](const Name& n) { return QM::bind(newName(U"name"), [n](Name) { return Q<Name>(n); }); };
    // Takes a BndrVis and gives a Specificity, so the resulting binder has another flag type than
    // the one passed in.
    const auto flagAct = [](BndrVis) { return QM::bind(newName(U"flag"), [](Name) { return Q<Specificity>(Specificity::InferredSpec); }); };
    const auto kindAct = [](const Kind&) { return QM::bind(newName(U"kind"), [](Name) { return Q<Kind>(C(U"K")); }); };
    auto r = runQ(env, B::mapMTV<QM>(nameAct, flagAct, kindAct, B::kindedTVReq(nm(U"x"), star())));
    EXPECT_EQ(r, B::kindedTVInferred(nm(U"x"), C(U"K")));
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName name", "newName flag", "newName kind"}));
    env.log.clear();
    EXPECT_EQ(runQ(env, B::mapMTV<QM>(nameAct, flagAct, kindAct, B::plainTVReq(nm(U"x")))), B::plainTVInferred(nm(U"x")));
    // No kind entry: a PlainTV has nothing to pass to the kind action.
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName name", "newName flag"}));
    env.log.clear();
    EXPECT_EQ(runQ(env, B::traverseTV<QM>(nameAct, flagAct, kindAct, B::kindedTVReq(nm(U"x"), star()))), B::kindedTVInferred(nm(U"x"), C(U"K")));
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName name", "newName flag", "newName kind"}));
    env.log.clear();
    // The kind forms leave a PlainTV alone and never run the action.
    EXPECT_EQ(runQ(env, B::mapMTVKind<QM>(kindAct, B::plainTVReq(nm(U"x")))), B::plainTVReq(nm(U"x")));
    EXPECT_EQ(runQ(env, B::traverseTVKind<QM>(kindAct, B::plainTVReq(nm(U"x")))), B::plainTVReq(nm(U"x")));
    // kindAct would have logged a request, so an empty log shows that neither kind form ran it.
    EXPECT_TRUE(env.log.empty());
    // The counterpart with a KindedTV: here the action does run, and its kind replaces star.
    EXPECT_EQ(runQ(env, B::traverseTVKind<QM>(kindAct, B::kindedTVReq(nm(U"x"), star()))), B::kindedTVReq(nm(U"x"), C(U"K")));
    EXPECT_EQ(runQ(env, B::mapMTVName<QM>([](const Name&) { return Q<Name>(nm(U"y")); }, B::plainTVReq(nm(U"x")))), B::plainTVReq(nm(U"y")));
    EXPECT_EQ(runQ(env, B::traverseTVName<QM>([](const Name&) { return Q<Name>(nm(U"y")); }, B::plainTVReq(nm(U"x")))), B::plainTVReq(nm(U"y")));
    EXPECT_EQ(runQ(env, B::mapMTVFlag<QM>([](BndrVis) { return Q<BndrVis>(BndrVis::BndrInvis); }, B::plainTVReq(nm(U"x")))),
              B::plainTVInvis(nm(U"x")));
    EXPECT_EQ(runQ(env, B::traverseTVFlag<QM>([](BndrVis) { return Q<BndrVis>(BndrVis::BndrInvis); }, B::plainTVReq(nm(U"x")))),
              B::plainTVInvis(nm(U"x")));
}

// The project's functor tags serve through their tables: Maybe's failure stops the rest, the
// list gives every combination in order.
TEST(TyVarBndr, EffectsInMaybeAndList) {
    const auto someName = [](const Name& n) { return std::optional<Name>(n); };
    // Even an empty result carries the new flag's type, so the whole call still has a definite
    // type to compare with nullopt.
    const auto noFlag = [](BndrVis) { return std::optional<Specificity>(); };
    const auto inferred = [](BndrVis) { return std::optional<Specificity>(Specificity::InferredSpec); };
    const auto kindK = [](const Kind&) { return std::optional<Kind>(C(U"K")); };
    EXPECT_EQ(B::mapMTV<qz::MaybeF>(someName, inferred, kindK, B::kindedTVReq(nm(U"x"), star())), B::kindedTVInferred(nm(U"x"), C(U"K")));
    // A missing flag empties the whole result, although the name and kind actions would both
    // succeed.
    EXPECT_EQ(B::mapMTV<qz::MaybeF>(someName, noFlag, kindK, B::kindedTVReq(nm(U"x"), star())), std::nullopt);
    EXPECT_EQ(B::mapMTVName<qz::MaybeF>([](const Name&) { return std::optional<Name>(); }, B::plainTVReq(nm(U"x"))), std::nullopt);
    const auto twoNames = [](const Name&) { return std::vector<Name>{nm(U"p"), nm(U"q")}; };
    // One binder comes back for each name, p before q, each keeping the original flag.
    EXPECT_EQ(B::mapMTVName<qz::ListF>(twoNames, B::plainTVReq(nm(U"x"))),
              (std::vector<TyVarBndr<BndrVis>>{B::plainTVReq(nm(U"p")), B::plainTVReq(nm(U"q"))}));
    // An empty list of kinds leaves no binder at all. The input has to be a KindedTV, since a
    // PlainTV would pass through without calling the action.
    EXPECT_EQ(B::mapMTVKind<qz::ListF>([](const Kind&) { return std::vector<Kind>{}; }, B::kindedTVReq(nm(U"x"), star())),
              std::vector<TyVarBndr<BndrVis>>{});
}

} // namespace tyvarbndr_test_cpp
