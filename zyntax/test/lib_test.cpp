// The construction library: every builder's node, and the order in which it runs its actions.
#include "Language/Lomen/Zyntax/Lib.hpp"
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lib_test_cpp {

namespace {

namespace L = qz::Language::Lomen::Zyntax::Lib;
using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Unit;

// Actions that write their turn into a shared log when they run.
struct Turns {
    // The vector sits behind a shared_ptr and each action copies the pointer, so actions built
    // earlier and the test body see one log, and clearing it through t.log is visible to both.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    template <class A>
    Q<A> step(std::string label, A value) const {
        // Label and value are owned by the closure, so the action can outlive the call to step.
        // The lambda is not mutable, so returning value copies it and a second run yields the same
        // result.
        return Q<A>::action([log = log, label = std::move(label), value = std::move(value)](Quasi&) {
            log->push_back(label);
            return value;
        });
    }
};

// Package and module are fixed, so two calls with the same string give equal names. Expected trees
// can therefore build their names anew instead of sharing the builder's argument.
Name tc(const char32_t* s) { return mkNameG_tc(U"main", U"M", s); }
// Never destroyed: static destruction may have taken down the worklist that releases nodes.
const Type& intT = *new Type(ConT{mkNameG_tc(U"orvik-prim", U"Orvik.Types", U"Int")});
// A constructor without fields, heap-allocated and kept for the same reason as intT.
const Con& mk = *new Con(NormalC{mkName(U"Mk"), {}});

// The template argument alone picks the flag when the caller gives none: specified for
// Specificity, required for BndrVis, and the unit value for Unit.
TEST(Lib, DefaultFlagsOfBinders) {
    Name n = mkName(U"a");
    EXPECT_EQ(L::plainTV<Specificity>(n), (TyVarBndr<Specificity>(PlainTV<Specificity>{n, Specificity::SpecifiedSpec})));
    EXPECT_EQ(L::plainTV<BndrVis>(n), (TyVarBndr<BndrVis>(PlainTV<BndrVis>{n, BndrVis::BndrReq})));
    EXPECT_EQ(L::plainTV<Unit>(n), (TyVarBndr<Unit>(PlainTV<Unit>{n, Unit{}})));
    EXPECT_EQ(L::kindedTV<BndrVis>(n, StarT{}), (TyVarBndr<BndrVis>(KindedTV<BndrVis>{n, BndrVis::BndrReq, StarT{}})));
    EXPECT_EQ(L::kindSig(StarT{}), FamilyResultSig(KindSig{StarT{}}));
    EXPECT_EQ(L::tyVarSig(L::plainTV<Unit>(n)), FamilyResultSig(TyVarSig{PlainTV<Unit>{n, Unit{}}}));
}

// The tree check shows where a value ends up and the log check shows when its action ran. A
// builder that ran its actions in another order would still pass the first check, so both are
// needed.
TEST(Lib, DeclarationBuildersRunTheirActionsInTheirOrder) {
    Turns t;
    QuasiEnv env;
    const DerivClause dc{std::nullopt, {}};
    Dec data = runQ(env, L::dataD(t.step("cxt", Cxt{}), tc(U"T"), {}, std::nullopt, {t.step("c1", mk), t.step("c2", mk)},
                                  {t.step("d1", dc)}));
    EXPECT_EQ(data, Dec(DataD{{}, tc(U"T"), {}, std::nullopt, {mk, mk}, {dc}}));
    // The parentheses around the vector are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt", "c1", "c2", "d1"}));

    // The log is shared by the whole test, so without this the turns of the previous builder would
    // stand in front of the next ones.
    t.log->clear();
    // Empty constructor and deriving lists add no turns, so the context action is the one entry
    // left.
    runQ(env, L::dataD(t.step("cxt", Cxt{}), tc(U"T"), {}, std::nullopt, {}, {}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt"}));

    t.log->clear();
    Dec cls = runQ(env, L::classD(t.step("cxt", Cxt{intT}), tc(U"C"), {}, {}, {t.step("b1", Dec(TySynD{tc(U"X"), {}, intT}))}));
    EXPECT_EQ(cls, Dec(ClassD{{intT}, tc(U"C"), {}, {}, {TySynD{tc(U"X"), {}, intT}}}));
    // The class body runs before the context although the context is the first parameter. This is
    // the reverse of dataD above, where the context comes first.
    EXPECT_EQ(*t.log, (std::vector<std::string>{"b1", "cxt"}));

    t.log->clear();
    Dec inst = runQ(env, L::dataInstD(t.step("cxt", Cxt{}), tc(U"F"), {t.step("a1", intT), t.step("a2", Type(StarT{}))}, std::nullopt,
                                      {t.step("c", mk)}, {t.step("d", dc)}));
    // The family name and its arguments go in separately but come out as one type, applied from
    // the left: F, then F Int, then F Int applied to StarT.
    EXPECT_EQ(inst, Dec(DataInstD{{}, std::nullopt, AppT{AppT{ConT{tc(U"F")}, intT}, StarT{}}, std::nullopt, {mk}, {dc}}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt", "a1", "a2", "c", "d"}));
    // With no arguments there is nothing to apply, so the type is the bare family constructor with
    // no AppT around it.
    EXPECT_EQ(runQ(env, L::dataInstD(QM::pure(Cxt{}), tc(U"F"), {}, std::nullopt, {}, {})),
              Dec(DataInstD{{}, std::nullopt, ConT{tc(U"F")}, std::nullopt, {}, {}}));

    t.log->clear();
    // A newtype has exactly one constructor, so that parameter is a single action and not a list.
    // It runs after the type arguments and before the deriving clauses.
    Dec nt = runQ(env, L::newtypeInstD(t.step("cxt", Cxt{}), tc(U"F"), {t.step("a", intT)}, std::nullopt, t.step("c", mk), {t.step("d", dc)}));
    EXPECT_EQ(nt, Dec(NewtypeInstD{{}, std::nullopt, AppT{ConT{tc(U"F")}, intT}, std::nullopt, mk, {dc}}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt", "a", "c", "d"}));

    t.log->clear();
    Dec ntd = runQ(env, L::newtypeD(t.step("cxt", Cxt{}), tc(U"N"), {}, std::nullopt, t.step("c", mk), {t.step("d", dc)}));
    EXPECT_EQ(ntd, Dec(NewtypeD{{}, tc(U"N"), {}, std::nullopt, mk, {dc}}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt", "c", "d"}));

    t.log->clear();
    // The log is not cleared between these two runs, so the check below covers both: "c" from the
    // first and "rhs" from the second.
    EXPECT_EQ(runQ(env, L::typeDataD(tc(U"D"), {}, std::nullopt, {t.step("c", mk)})), Dec(TypeDataD{tc(U"D"), {}, std::nullopt, {mk}}));
    EXPECT_EQ(runQ(env, L::tySynD(tc(U"S"), {}, t.step("rhs", intT))), Dec(TySynD{tc(U"S"), {}, intT}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"c", "rhs"}));

    t.log->clear();
    Exp lhs = VarE{mkName(U"l")};
    Exp rhs = VarE{mkName(U"r")};
    Dec rule = runQ(env, L::pragRuleD(U"r1", {t.step("b", RuleBndr(RuleVar{mkName(U"x")}))}, t.step("lhs", lhs), t.step("rhs", rhs),
                                      Phases(AllPhases{})));
    EXPECT_EQ(rule, Dec(PragmaD{RuleP{U"r1", std::nullopt, {RuleVar{mkName(U"x")}}, lhs, rhs, AllPhases{}}}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"b", "lhs", "rhs"}));

    t.log->clear();
    // The strategy is passed as a plain value, not an action, so it leaves no turn in the log.
    Dec sd = runQ(env, L::standaloneDerivWithStrategyD(DerivStrategy(StockStrategy{}), t.step("cxt", Cxt{}), t.step("ty", intT)));
    EXPECT_EQ(sd, Dec(StandaloneDerivD{StockStrategy{}, {}, intT}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt", "ty"}));

    t.log->clear();
    TySynEqn eqn{std::nullopt, intT, StarT{}};
    // The equation is itself an action made from two others. Running the family runs the equation,
    // which runs "l" and then "r", so the turns come through two levels.
    Dec closed = runQ(env, L::closedTypeFamilyD(tc(U"TF"), {}, FamilyResultSig(NoSig{}), std::nullopt,
                                                {L::tySynEqn(std::nullopt, t.step("l", intT), t.step("r", Type(StarT{})))}));
    EXPECT_EQ(closed, Dec(ClosedTypeFamilyD{TypeFamilyHead{tc(U"TF"), {}, NoSig{}, std::nullopt}, {eqn}}));
    EXPECT_EQ(*t.log, (std::vector<std::string>{"l", "r"}));
    EXPECT_EQ(runQ(L::openTypeFamilyD(tc(U"TF"), {}, L::kindSig(StarT{}), std::nullopt)),
              Dec(OpenTypeFamilyD{TypeFamilyHead{tc(U"TF"), {}, KindSig{StarT{}}, std::nullopt}}));
    EXPECT_EQ(runQ(L::dataFamilyD(tc(U"DF"), {}, std::nullopt)), Dec(DataFamilyD{tc(U"DF"), {}, std::nullopt}));
}

// A long list of argument actions runs in a loop: the stack does not deepen per argument.
TEST(Lib, FamilyInstancesOfAHundredThousandArguments) {
    const std::size_t n = 100000;
    // Shared ownership lets every copied action add to the same counter, even after the lambda
    // that made the list has returned.
    auto counted = std::make_shared<std::size_t>(0);
    const auto args = [&] {
        // The vector holds n copies of one action. They must still run separately, which the final
        // count confirms.
        return std::vector<Q<Type>>(n, Q<Type>::action([counted](Quasi&) {
            ++*counted;
            return Type(StarT{});
        }));
    };
    QuasiEnv env;
    // The left-hand side's spine, from the outside in: n applications, then the family.
    const auto spineLength = [](const Type& lhs, const Name& family) {
        // The walk is a loop over pointers into the tree, because a recursive walk would itself
        // use a stack frame per argument at this length.
        std::size_t k = 0;
        const Type* cur = &lhs;
        while (const auto* a = std::get_if<AppT>(&cur->node().v)) {
            EXPECT_EQ(a->arg, Type(StarT{}));
            cur = &a->fun;
            ++k;
        }
        // Once the applications are used up, the head must be the family itself. This catches a
        // spine that has the right length but the wrong root.
        EXPECT_EQ(*cur, Type(ConT{family}));
        return k;
    };
    Dec d = runQ(env, L::dataInstD(QM::pure(Cxt{}), tc(U"F"), args(), std::nullopt, {}, {}));
    EXPECT_EQ(spineLength(std::get<DataInstD>(d.node().v).type, tc(U"F")), n);
    Dec nt = runQ(env, L::newtypeInstD(QM::pure(Cxt{}), tc(U"G"), args(), std::nullopt, QM::pure(mk), {}));
    EXPECT_EQ(spineLength(std::get<NewtypeInstD>(nt.node().v).type, tc(U"G")), n);
    // Two declarations with n arguments each make 200000 runs, so no argument action was skipped
    // or repeated.
    EXPECT_EQ(*counted, 2 * n);
}

TEST(Lib, TypeAndExpressionBuilders) {
    Turns t;
    QuasiEnv env;
    EXPECT_EQ(runQ(env, L::forallT({}, t.step("cxt", Cxt{}), t.step("body", intT))), Type(ForallT{{}, {}, intT}));
    EXPECT_EQ(runQ(env, L::forallC({}, t.step("cxt", Cxt{}), t.step("con", mk))), Con(ForallC{{}, {}, mk}));
    EXPECT_EQ(runQ(env, L::sigT(t.step("ty", intT), StarT{})), Type(SigT{intT, StarT{}}));
    EXPECT_EQ(runQ(env, L::derivClause(std::nullopt, {t.step("p1", intT), t.step("p2", Type(StarT{}))})),
              (DerivClause{std::nullopt, {intT, StarT{}}}));
    // One log covers the four runs above. "cxt" appears twice, once from forallT and once from
    // forallC, and sigT adds only "ty" because its kind is a plain value.
    EXPECT_EQ(*t.log, (std::vector<std::string>{"cxt", "body", "cxt", "con", "ty", "p1", "p2"}));

    Exp a = VarE{mkName(U"a")};
    Exp b = VarE{mkName(U"b")};
    EXPECT_EQ(runQ(L::tupE({})), Exp(TupE{{}}));
    EXPECT_EQ(runQ(L::tupE({QM::pure(a), QM::pure(b)})), Exp(TupE{{a, b}}));
    // A single component stays wrapped in the unboxed tuple and is not reduced to the component
    // itself.
    EXPECT_EQ(runQ(L::unboxedTupE({QM::pure(a)})), Exp(UnboxedTupE{{a}}));
    Stmt s = NoBindS{a};
    EXPECT_EQ(runQ(L::doE({QM::pure(s)})), Exp(DoE{std::nullopt, {s}}));
    EXPECT_EQ(runQ(L::mdoE({QM::pure(s)})), Exp(MDoE{std::nullopt, {s}}));
    Pat p = VarP{mkName(U"x")};
    // The builder takes only sub-patterns, so the middle list of ConP comes out empty.
    EXPECT_EQ(runQ(L::conP(mkName(U"Just"), {QM::pure(p)})), Pat(ConP{mkName(U"Just"), {}, {p}}));
    EXPECT_EQ(runQ(appKindT(conT(tc(U"T")), StarT{})), Type(AppKindT{ConT{tc(U"T")}, StarT{}}));
}

} // namespace

} // namespace lib_test_cpp
