// The construction library over monads other than Q: the builders use only bind and pure, so
// effects run in the documented order in IO, a missing result short-circuits in Maybe, and the
// list monad enumerates the combinations in the order of that sequencing.
#include "Language/Lomen/Zyntax/Lib.hpp"

#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lib_monads_test_cpp {

namespace {

namespace L = qz::Language::Lomen::Zyntax::Lib;
using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Unit;

// Names from tc are global ones in a fixed package and module, while con uses a plain mkName name.
// Expected trees are built with the same helpers, so they compare equal to the built ones.
Name tc(const char32_t* s) { return mkNameG_tc(U"main", U"M", s); }
Con con(const char32_t* s) { return NormalC{mkName(s), {}}; }
Type ty(const char32_t* s) { return ConT{tc(s)}; }

TEST(LibMonads, DefaultFlagsAreTheClassTable) {
    static_assert(L::DefaultBndrFlag<Unit> && L::DefaultBndrFlag<Specificity> && L::DefaultBndrFlag<BndrVis>);
    // For a type outside the class the concept answers false instead of failing to compile.
    static_assert(!L::DefaultBndrFlag<int>);
    EXPECT_EQ(L::defaultBndrFlag<Specificity>(), Specificity::SpecifiedSpec);
    EXPECT_EQ(L::defaultBndrFlag<BndrVis>(), BndrVis::BndrReq);
    EXPECT_EQ(L::DefaultBndrFlagInstance<Unit>::defaultBndrFlag(), Unit{});
    // Kinded binders take the same flag.
    EXPECT_EQ(L::kindedTV<Specificity>(mkName(U"k"), StarT{}),
              (TyVarBndr<Specificity>(KindedTV<Specificity>{mkName(U"k"), Specificity::SpecifiedSpec, StarT{}})));
    auto bytes = std::make_shared<const std::vector<qz::Word8>>(std::vector<qz::Word8>{1, 2, 3});
    // A window onto the shared buffer, not a copy: offset 1 and size 2 over {1, 2, 3} select the
    // bytes 2 and 3, and bytesPtr must be the very pointer passed in.
    const Bytes b = L::mkBytes(bytes, 1, 2);
    EXPECT_EQ(b.bytesPtr, bytes);
    EXPECT_EQ(b.bytesOffset, 1u);
    EXPECT_EQ(b.bytesSize, 2u);
}

// IO actions that record their turn; nothing runs until the built action is run.
struct Turns {
    // Shared, so that the actions made by step all append to one log, even after being copied into
    // a built action.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    template <class A>
    qz::IO<A> step(std::string label, A value) const {
        // Captures the log pointer and not this, so the action does not depend on the Turns object
        // staying alive.
        return [log = log, label = std::move(label), value = std::move(value)] {
            log->push_back(label);
            return value;
        };
    }
};

TEST(LibMonads, BuildersRunIOActionsInTheirOrder) {
    using qz::IOm;
    Turns t;
    // The context is passed first, but the log below shows it running last: b1, b2, cxt.
    qz::IO<Dec> cls = L::classD<IOm>(t.step("cxt", Cxt{}), tc(U"C"), {}, {}, {t.step("b1", Dec(TySynD{tc(U"X"), {}, ty(U"A")})),
                                                                           t.step("b2", Dec(TySynD{tc(U"Y"), {}, ty(U"B")}))});
    qz::IO<Dec> inst = L::newtypeInstD<IOm>(t.step("cxt", Cxt{}), tc(U"F"), {t.step("a1", ty(U"A")), t.step("a2", ty(U"B"))},
                                            std::nullopt, t.step("con", con(U"K")), {t.step("d", DerivClause{std::nullopt, {}})});
    qz::IO<Exp> tup = L::tupE<IOm>({t.step("e1", Exp(VarE{mkName(U"x")})), t.step("e2", Exp(VarE{mkName(U"y")}))});
    qz::IO<Dec> rule = L::pragRuleD<IOm>(U"r", {t.step("rb", RuleBndr(RuleVar{mkName(U"v")}))}, t.step("lhs", Exp(VarE{mkName(U"l")})),
                                         t.step("rhs", Exp(VarE{mkName(U"r")})), Phases(AllPhases{}));
    // Four actions have been built by now and no step has run.
    EXPECT_TRUE(t.log->empty());

    EXPECT_EQ(cls(), Dec(ClassD{{}, tc(U"C"), {}, {}, {TySynD{tc(U"X"), {}, ty(U"A")}, TySynD{tc(U"Y"), {}, ty(U"B")}}}));
    EXPECT_EQ(inst(), Dec(NewtypeInstD{{}, std::nullopt, AppT{AppT{ty(U"F"), ty(U"A")}, ty(U"B")}, std::nullopt, con(U"K"),
                                       {DerivClause{std::nullopt, {}}}}));
    EXPECT_EQ(tup(), Exp(TupE{{Exp(VarE{mkName(U"x")}), Exp(VarE{mkName(U"y")})}}));
    // Run for its turns alone; the resulting declaration is not compared.
    rule();
    // Thirteen turns, in the order the actions were called: three from cls, five from inst, two
    // from tup and three from rule.
    EXPECT_EQ(*t.log, (std::vector<std::string>{"b1", "b2", "cxt", "cxt", "a1", "a2", "con", "d", "e1", "e2", "rb", "lhs", "rhs"}));

    // Running an action again runs its effects again.
    t.log->clear();
    tup();
    EXPECT_EQ(*t.log, (std::vector<std::string>{"e1", "e2"}));
}

TEST(LibMonads, AMissingPartLeavesNoDeclarationInMaybe) {
    using qz::MaybeM;
    // A present context that happens to be empty, unlike the std::nullopt used below for a missing
    // one.
    const std::optional<Cxt> noCxt{Cxt{}};
    const std::optional<Con> k{con(U"K")};
    EXPECT_EQ(L::dataD<MaybeM>(noCxt, tc(U"T"), {}, std::nullopt, {k, k}, {}),
              std::optional<Dec>(DataD{{}, tc(U"T"), {}, std::nullopt, {con(U"K"), con(U"K")}, {}}));
    // One missing constructor is enough, though the context and the other constructor are there.
    EXPECT_EQ(L::dataD<MaybeM>(noCxt, tc(U"T"), {}, std::nullopt, {k, std::nullopt}, {}), std::nullopt);
    EXPECT_EQ(L::dataD<MaybeM>(std::nullopt, tc(U"T"), {}, std::nullopt, {}, {}), std::nullopt);
    EXPECT_EQ(L::dataInstD<MaybeM>(noCxt, tc(U"F"), {std::optional<Type>(ty(U"A")), std::nullopt}, std::nullopt, {}, {}), std::nullopt);
    EXPECT_EQ(L::forallT<MaybeM>({}, noCxt, std::nullopt), std::nullopt);
    EXPECT_EQ(L::sigT<MaybeM>(std::optional<Type>(ty(U"A")), StarT{}), std::optional<Type>(SigT{ty(U"A"), StarT{}}));
    // Having no components is a success with an empty tuple, since nothing was missing.
    EXPECT_EQ(L::unboxedTupE<MaybeM>({}), std::optional<Exp>(UnboxedTupE{{}}));
}

TEST(LibMonads, ListMonadEnumeratesInSequencingOrder) {
    using qz::ListF;
    const std::vector<Cxt> cxts{Cxt{}, Cxt{ty(U"P")}};
    const std::vector<Con> first{con(U"A"), con(U"B")};
    const std::vector<Con> second{con(U"C")};
    // Two contexts, two choices for the first constructor and one for the second make four
    // declarations.
    std::vector<Dec> ds = L::dataD<ListF>(cxts, tc(U"T"), {}, std::nullopt, {first, second}, {});
    const auto data = [&](Cxt c, const char32_t* k1) { return Dec(DataD{std::move(c), tc(U"T"), {}, std::nullopt, {con(k1), con(U"C")}, {}}); };
    // The context varies slowest: A and B under the empty context come before A and B under P.
    EXPECT_EQ(ds, (std::vector<Dec>{data({}, U"A"), data({}, U"B"), data({ty(U"P")}, U"A"), data({ty(U"P")}, U"B")}));

    // The class body runs before its context, so it varies slowest.
    const std::vector<Dec> bodies{TySynD{tc(U"X"), {}, ty(U"A")}, TySynD{tc(U"Y"), {}, ty(U"A")}};
    std::vector<Dec> cs = L::classD<ListF>(cxts, tc(U"C"), {}, {}, {bodies});
    const auto cls = [&](Cxt c, const Dec& b) { return Dec(ClassD{std::move(c), tc(U"C"), {}, {}, {b}}); };
    EXPECT_EQ(cs, (std::vector<Dec>{cls({}, bodies[0]), cls({ty(U"P")}, bodies[0]), cls({}, bodies[1]), cls({ty(U"P")}, bodies[1])}));

    // An empty alternative anywhere leaves nothing.
    EXPECT_TRUE((L::tupE<ListF>({std::vector<Exp>{VarE{mkName(U"x")}}, std::vector<Exp>{}})).empty());
    // There is one way to choose from no parts, so the result is a single empty tuple and not an
    // empty list.
    EXPECT_EQ(L::tupE<ListF>({}), (std::vector<Exp>{TupE{{}}}));
}

// Long lists of parts: neither the stack nor the time grows faster than the list.
TEST(LibMonads, LongListsOfActions) {
    const auto n = static_cast<std::size_t>(qz_test::deepSize(100000, 20000));
    const Exp x = VarE{mkName(U"x")};
    // Returns the items by copy, so the argument may be a temporary. std::get throws if the tree
    // is not a TupE.
    const auto itemsOf = [](const Exp& e) { return std::get<TupE>(e.node().v).items; };

    // Plain parts only, so the tuple is run without an environment.
    std::vector<Q<Exp>> pures(n, QM::pure(x));
    EXPECT_EQ(itemsOf(runQ(L::tupE(pures))).size(), n);

    auto count = std::make_shared<std::size_t>(0);
    auto inOrder = std::make_shared<bool>(true);
    std::vector<Q<Exp>> acts;
    for (std::size_t i = 0; i < n; ++i)
        acts.push_back(Q<Exp>::action([count, inOrder, i](Quasi&) {
            *inOrder = *inOrder && *count == i; // leftmost first
            // Raised after the comparison above, which therefore sees how many actions ran before
            // this one: that equals i only when exactly i have run.
            ++*count;
            return Exp(LitE{IntegerL{qz::Int(i)}});
        }));
    // The parts are real actions this time, so an environment is passed; they ignore it, and one
    // with nothing registered will do.
    QuasiEnv env;
    auto items = itemsOf(runQ(env, L::tupE(acts)));
    ASSERT_EQ(items.size(), n);
    // The last item must carry the last index, so the results kept their places.
    EXPECT_EQ(*items.back(), Exp(LitE{IntegerL{qz::Int(n - 1)}}));
    EXPECT_EQ(*count, n);
    EXPECT_TRUE(*inOrder);

    // The same length in Maybe and then in IO, where only the number of parts is checked.
    std::vector<std::optional<Con>> maybes(n, std::optional<Con>(con(U"K")));
    EXPECT_EQ(std::get<DataD>(L::dataD<qz::MaybeM>(std::optional<Cxt>(Cxt{}), tc(U"T"), {}, std::nullopt, maybes, {})->node().v).cons.size(), n);
    std::vector<qz::IO<Pat>> ios(n, [] { return Pat(WildP{}); });
    EXPECT_EQ(std::get<ConP>(L::conP<qz::IOm>(mkName(U"K"), ios)().node().v).pats.size(), n);
}

} // namespace

} // namespace lib_monads_test_cpp
