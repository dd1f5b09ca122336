// Substitution without capture, free variables, well-scoped order, quantification,
// unification; random types for the laws; deep types under the stack guard.
#include "fixtures.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <random>

namespace subst_test_cpp {

using namespace datrix_fixtures;

// Checks substitution, free variables, quantification, freshening and unification, first on fixed
// cases, then on random types and last on very deep ones. Substitutions are maps from names to
// types, built with subst. The random tests draw from randomType with fixed seeds and check laws
// instead of fixed results. The deep tests build and walk their types with loops, so any deep
// recursion is that of the functions they call.
Type forall(std::vector<TyVarBndr<Specificity>> bs, Type body) { return ForallT{std::move(bs), {}, std::move(body)}; }

TEST(Subst, ApplySubstitutionCases) {
    struct Case {
        const char* what;
        // Applied in a single pass: with a := b and b := c, a becomes b and is not looked up
        // again.
        Subst s;
        // A renamed binder gets an f in front, and another until the name is free. For b := a in
        // forall a. a b the binder becomes fa, giving forall fa. fa a. If the replacement or the
        // body mentions fa as well, the result is ffa.
        Type in, out;
    } cases[] = {
        {"one pass only", subst({{nm(U"a"), V(U"b")}, {nm(U"b"), V(U"c")}}), V(U"a"), V(U"b")},
        {"bound name untouched", subst({{nm(U"a"), C(U"T")}}), forall({sv(U"a")}, V(U"a")), forall({sv(U"a")}, V(U"a"))},
        {"binder kind sees the outer name", subst({{nm(U"a"), C(U"T")}}), forall({skv(U"b", V(U"a"))}, V(U"b")),
         forall({skv(U"b", C(U"T"))}, V(U"b"))},
        {"capture renames", subst({{nm(U"b"), V(U"a")}}), forall({sv(U"a")}, ap(V(U"a"), V(U"b"))),
         forall({sv(U"fa")}, ap(V(U"fa"), V(U"a")))},
        {"second candidate", subst({{nm(U"b"), ap(V(U"a"), V(U"fa"))}}), forall({sv(U"a")}, ap(V(U"a"), V(U"b"))),
         forall({sv(U"ffa")}, ap(V(U"ffa"), ap(V(U"a"), V(U"fa"))))},
        // A key binder whose name a remaining replacement mentions is renamed too.
        {"key binder mentioned by another replacement", subst({{nm(U"a"), V(U"x")}, {nm(U"b"), V(U"a")}}), forall({sv(U"a")}, V(U"b")),
         forall({sv(U"fa")}, V(U"a"))},
        // A new name never captures a variable free in the body.
        {"new name avoids the body", subst({{nm(U"b"), V(U"a")}}), forall({sv(U"a")}, ap(ap(V(U"a"), V(U"fa")), V(U"b"))),
         forall({sv(U"ffa")}, ap(ap(V(U"ffa"), V(U"fa")), V(U"a")))},
        {"infix operands", subst({{nm(U"a"), C(U"X")}}), InfixT{V(U"a"), nm(U"+"), V(U"a")}, InfixT{C(U"X"), nm(U"+"), C(U"X")}},
        {"parens kept", subst({{nm(U"a"), C(U"X")}}), ParensT{V(U"a")}, ParensT{C(U"X")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(str(applySubstitution(c.s, c.in)), str(c.out));
    }
}

TEST(Subst, ConstructorInfoRenamesNothing) {
    ConstructorInfo ci{nm(U"MkT"), {pv(U"a"), kv(U"b", V(U"k"))}, {ap(C(U"C"), V(U"a"))}, {V(U"a"), V(U"c")}, {}, NormalConstructor{}};
    // Three effects at once: a is bound by the constructor and stays, k in the kind of b becomes
    // star, and the field c becomes a. That last a now reads as the bound one, because the
    // constructor's binders are not renamed as a forall's are, so a caller has to choose names
    // that do not clash.
    ConstructorInfo out = applySubstitution(subst({{nm(U"a"), C(U"T")}, {nm(U"k"), star()}, {nm(U"c"), V(U"a")}}), ci);
    EXPECT_EQ(out.constructorVars, (std::vector<TyVarBndrUnit>{pv(U"a"), kv(U"b", star())}));
    EXPECT_EQ(out.constructorContext, ci.constructorContext);
    EXPECT_EQ(out.constructorFields, (std::vector<Type>{V(U"a"), V(U"a")}));
    // k is free through the kind of b, and c through the fields; a and b are bound.
    EXPECT_EQ(freeVariables(ci), (std::vector<Name>{nm(U"k"), nm(U"c")}));
}

TEST(Subst, FreeVariablesInFirstOccurrenceOrder) {
    struct Case {
        Type t;
        // A name is listed once. A binder's kind lies outside its scope, a bound a does not hide a
        // free a elsewhere in the type, and the operator y of an infix type is not a variable.
        std::vector<Name> fv;
    } cases[] = {
        {ap(V(U"b"), V(U"a"), V(U"b")), {nm(U"b"), nm(U"a")}},
        {forall({skv(U"a", V(U"k"))}, ap(V(U"a"), V(U"b"))), {nm(U"k"), nm(U"b")}},
        {sig(V(U"a"), V(U"k")), {nm(U"a"), nm(U"k")}},
        {ap(V(U"a"), forall({sv(U"a")}, V(U"a"))), {nm(U"a")}},
        {UInfixT{V(U"x"), nm(U"y"), V(U"z")}, {nm(U"x"), nm(U"z")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.t));
        EXPECT_EQ(freeVariables(c.t), c.fv);
    }
}

TEST(Subst, WellScopedOrderAndQuantify) {
    EXPECT_EQ(freeVariablesWellScoped({sig(V(U"a"), V(U"k"))}), (std::vector<TyVarBndrUnit>{pv(U"k"), kv(U"a", V(U"k"))}));
    EXPECT_EQ(freeVariablesWellScoped({V(U"b"), V(U"a")}), (std::vector<TyVarBndrUnit>{pv(U"b"), pv(U"a")}));
    // b's kind mentions j, whose kind mentions k: k before j before b; a keeps its place.
    EXPECT_EQ(freeVariablesWellScoped({ap(V(U"a"), sig(V(U"b"), V(U"j"))), sig(V(U"j"), V(U"k"))}),
              (std::vector<TyVarBndrUnit>{pv(U"a"), pv(U"k"), kv(U"j", V(U"k")), kv(U"b", V(U"j"))}));
    EXPECT_EQ(quantifyType(C(U"Int")), C(U"Int"));
    // The new binder joins the existing forall at the front, so no second forall appears.
    EXPECT_EQ(quantifyType(forall({sv(U"b")}, ap(V(U"a"), V(U"b")))), forall({sv(U"a"), sv(U"b")}, ap(V(U"a"), V(U"b"))));
    Type vis = ForallVisT{{pv(U"b")}, ap(V(U"a"), V(U"b"))};
    // A visible forall is not merged with; the new one is put around it.
    EXPECT_EQ(quantifyType(vis), forall({sv(U"a")}, vis));
    // The second substitution is applied to the types of the first: a := b and b := T give a := T,
    // with b := T kept.
    EXPECT_EQ(combineSubstitutions(subst({{nm(U"a"), V(U"b")}}), subst({{nm(U"b"), C(U"T")}})),
              subst({{nm(U"a"), C(U"T")}, {nm(U"b"), C(U"T")}}));
    // For a name in both, the first substitution wins.
    EXPECT_EQ(combineSubstitutions(subst({{nm(U"a"), C(U"X")}}), subst({{nm(U"a"), C(U"Y")}})), subst({{nm(U"a"), C(U"X")}}));
}

TEST(Subst, FreshenDrawsNamesInKeyOrder) {
    Recorder env;
    // b is met first, but a is asked for first and gets number 0. Both occurrences of b share
    // number 1.
    EXPECT_EQ(runQ(env, freshenFreeVariables(ap(V(U"b"), V(U"a"), V(U"b")))), ap(VarT{fresh(U"b", 1)}, VarT{fresh(U"a", 0)}, VarT{fresh(U"b", 1)}));
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName a", "newName b"}));
    env.log.clear();
    const Type closed = ForallT{{sv(U"a")}, {}, V(U"a")};
    EXPECT_EQ(runQ(env, freshenFreeVariables(closed)), closed);
    EXPECT_TRUE(env.log.empty());
}

// Random types over a few variables: applications and arrows, and (when binders is set)
// signatures and foralls.
Type randomType(std::mt19937& g, int depth, bool binders) {
    // fa is the first choice when a binder a is renamed, so having it among the variables lets
    // that choice collide.
    const char32_t* vars[] = {U"a", U"b", U"c", U"fa"};
    // At depth 0 the pick is 0 or 1, a leaf, which ends the recursion. Without binders the range
    // is 0 to 3, which leaves out signatures and foralls.
    int pick = depth <= 0 ? int(g() % 2) : int(g() % (binders ? 6 : 4));
    switch (pick) {
    case 0: return V(vars[g() % 4]);
    case 1: return C(g() % 2 ? U"T" : U"Int");
    case 2: return ap(randomType(g, depth - 1, binders), randomType(g, depth - 1, binders));
    case 3: return fn(randomType(g, depth - 1, binders), randomType(g, depth - 1, binders));
    case 4: return sig(randomType(g, depth - 1, binders), randomType(g, 0, binders));
    default: return forall({sv(vars[g() % 4])}, randomType(g, depth - 1, binders));
    }
}

// Without capture, every free variable of the result is one the substitution leaves alone or
// one of its replacements mentions.
bool noCapture(const Type& before, const Subst& s, const Type& after) {
    // Filled in two passes: the free variables s has no entry for, then those of the replacements
    // for the rest. A name may be listed twice, which does not matter for a membership test.
    std::vector<Name> allowed;
    for (const Name& n : freeVariables(before))
        if (!qz::Data::Map::member(n, s)) allowed.push_back(n);
    for (const Name& n : freeVariables(before))
        if (const auto* e = s.find(n))
            for (const Name& m : freeVariables(e->second)) allowed.push_back(m);
    for (const Name& n : freeVariables(after))
        if (std::find(allowed.begin(), allowed.end(), n) == allowed.end()) return false;
    return true;
}

TEST(Subst, RandomLaws) {
    std::mt19937 g(61);
    for (int i = 0; i < 400; ++i) {
        Type t = randomType(g, 4, true);
        SCOPED_TRACE(str(t));
        EXPECT_EQ(applySubstitution(Subst{}, t), t);
        // b := a makes a forall over a rename its binder when b is free below it. The replacement
        // for a is drawn at random.
        Subst s = subst({{nm(U"a"), randomType(g, 2, false)}, {nm(U"b"), V(U"a")}});
        EXPECT_TRUE(noCapture(t, s, applySubstitution(s, t)));
    }
}

TEST(Unify, RightMakesBothSidesEqual) {
    std::mt19937 g(62);
    int unified = 0;
    for (int i = 0; i < 2000; ++i) {
        Type t = randomType(g, 3, false);
        Type u = randomType(g, 3, false);
        SCOPED_TRACE(str(t) + " ~ " + str(u));
        auto r = unify_(t, u);
        // Pairs without a unifier are passed over and do not count towards the total.
        if (r.isLeft()) continue;
        ++unified;
        // The substitution is applied once, so its replacements must already be worked out in
        // full: a := b together with b := X would turn a into b and not into X.
        EXPECT_EQ(applySubstitution(r.right(), t), applySubstitution(r.right(), u));
    }
    EXPECT_GT(unified, 100); // the generator reaches the interesting cases
}

TEST(Unify, Cases) {
    using P = std::pair<Type, Type>;
    struct Case {
        Type t, u;
        // A row sets either right, the substitution expected, or left, the pair the unifier stops
        // at. A signature is looked through: a :: k against T binds a and leaves k alone.
        std::optional<Subst> right;
        // The pair is the innermost one that fails: A x against B x gives A and B. A variable that
        // occurs inside the other type fails too, even when it is only in a kind, and is named
        // first whichever side it was on: M a against a gives a and M a.
        std::optional<P> left;
    } cases[] = {
        {V(U"a"), V(U"a"), Subst{}, std::nullopt},
        {V(U"a"), V(U"b"), subst({{nm(U"a"), V(U"b")}}), std::nullopt},
        {V(U"a"), ap(C(U"M"), V(U"a")), std::nullopt, P{V(U"a"), ap(C(U"M"), V(U"a"))}},
        {ap(C(U"M"), V(U"a")), V(U"a"), std::nullopt, P{V(U"a"), ap(C(U"M"), V(U"a"))}},
        {V(U"b"), sig(V(U"a"), V(U"b")), std::nullopt, P{V(U"b"), sig(V(U"a"), V(U"b"))}},
        {sig(V(U"a"), V(U"k")), C(U"T"), subst({{nm(U"a"), C(U"T")}}), std::nullopt},
        {ParensT{C(U"T")}, C(U"T"), std::nullopt, P{ParensT{C(U"T")}, C(U"T")}},
        {ap(V(U"f"), V(U"x")), ap(C(U"M"), C(U"X")), subst({{nm(U"f"), C(U"M")}, {nm(U"x"), C(U"X")}}), std::nullopt},
        {ap(C(U"A"), V(U"x")), ap(C(U"B"), V(U"x")), std::nullopt, P{C(U"A"), C(U"B")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.t) + " ~ " + str(c.u));
        auto r = unify_(c.t, c.u);
        if (c.right) {
            ASSERT_TRUE(r.isRight());
            EXPECT_EQ(r.right(), *c.right);
        } else {
            ASSERT_TRUE(r.isLeft());
            EXPECT_EQ(r.left(), *c.left);
        }
    }
}

TEST(Unify, UnifyTypesAndItsMessage) {
    QuasiEnv env;
    EXPECT_EQ(runQ(env, unifyTypes({})), Subst{});
    EXPECT_EQ(runQ(env, unifyTypes({ap(C(U"T"), V(U"a"))})), Subst{});
    // a and b are made equal and then both have to be X; the combined result maps each straight to
    // X.
    EXPECT_EQ(runQ(env, unifyTypes({ap(C(U"T"), V(U"a")), ap(C(U"T"), V(U"b")), ap(C(U"T"), C(U"X"))})),
              subst({{nm(U"a"), C(U"X")}, {nm(U"b"), C(U"X")}}));
    EXPECT_EQ(failureOf([&] { runQ(env, unifyTypes({C(U"A"), C(U"B")})); }), "Unable to unify types (ConT A) and (ConT B)");
    // The failing pair sits below M, and the message names that pair and not the types passed in.
    EXPECT_EQ(failureOf([&] { runQ(env, unifyTypes({ap(C(U"M"), V(U"a")), ap(C(U"M"), ap(C(U"L"), V(U"a")))})); }),
              "Unable to unify types (VarT a) and (AppT (ConT L) (VarT a))");
}

// A fifth as deep under a sanitizer, whose frames fill the stack several times over at that depth
// and whose stack guard moves to a fresh stack every 1,024 nested steps.
constexpr int depth = static_cast<int>(qz_test::deepSize(100000, 20000));
Type arrowChain() {
    Type t = V(U"a");
    // The chain nests on the right, with depth arrows and depth + 1 occurrences of a.
    for (int i = 0; i < depth; ++i) t = fn(V(U"a"), t);
    return t;
}

TEST(Deep, ArrowChainsOfAHundredThousand) {
    const Type t = arrowChain();
    Type s = applySubstitution(subst({{nm(U"a"), C(U"X")}}), t);
    EXPECT_EQ(freeVariables(t), std::vector<Name>{nm(U"a")});
    EXPECT_TRUE(freeVariables(s).empty());
    // The first a fixes a := X, and the rest of the chain has to agree with it level by level.
    auto r = unify_(t, s);
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), subst({{nm(U"a"), C(U"X")}}));
    QuasiEnv env;
    EXPECT_EQ(runQ(env, resolveTypeSynonyms(s)), s);
    std::size_t layers = 0;
    auto [args, result] = splitFunArgs(s);
    // a points into args and moves on to the rest of the list until a node is not FAAnon. One
    // layer per arrow is expected.
    for (const FunArgs* a = &args; const auto* anon = std::get_if<FAAnon>(&a->node().v); a = &anon->rest) ++layers;
    EXPECT_EQ(layers, std::size_t(depth));
    EXPECT_EQ(result, C(U"X"));
    EXPECT_EQ(args, splitFunArgs(s).first); // compared layer after layer, built apart
    EXPECT_NE(args, splitFunArgs(t).first);
    EXPECT_EQ(joinFunArgs(splitFunArgs(s).first, C(U"X")), s);
}

TEST(Deep, GadtFieldsAndInfixChainsOfAHundredThousand) {
    const Type t = arrowChain();
    QuasiEnv env;
    // A GADT constructor whose field is the chain: its variables found, renamed, substituted.
    auto cons = runQ(env, normalizeCon(nm(U"T"), {pv(U"b")}, {V(U"b")}, star(),
                                       GadtC{{nm(U"MkT")}, {bt(t)}, ap(C(U"T"), V(U"a"))}));
    ASSERT_EQ(cons.size(), 1u);
    // The constructor's a is the index in its result T a, so it is renamed to the datatype's b. No
    // variable of its own remains, and the chain in the field mentions b alone.
    EXPECT_TRUE(cons[0].constructorVars.empty());
    EXPECT_EQ(freeVariables(cons[0].constructorFields), std::vector<Name>{nm(U"b")});
    // An unresolved operator chain as long.
    Type chain = V(U"x");
    // Unlike arrowChain, this one nests on the left.
    for (int i = 0; i < depth; ++i) chain = UInfixT{chain, nm(U"+"), V(U"x")};
    Type resolved = runQ(env, resolveInfixT(chain));
    EXPECT_EQ(freeVariables(resolved), std::vector<Name>{nm(U"x")});
}

// Every level of forall a. a (...) over a b must rename its binder when b becomes a: the
// renaming's capture check at each level must not walk the levels below it again.
TEST(Deep, RenamingUnderTwentyThousandNestedForalls) {
    constexpr int levels = 20000;
    Type t = ap(V(U"a"), V(U"b"));
    // Each level binds its own a, while the b at the bottom is free through all of them.
    for (int i = 0; i < levels; ++i) t = forall({sv(U"a")}, ap(V(U"a"), t));
    const Type s = applySubstitution(subst({{nm(U"b"), V(U"a")}}), t);
    int seen = 0;
    const Type* cur = &s;
    for (; const auto* f = std::get_if<ForallT>(&cur->node().v); ++seen) {
        // fa serves at every level: the fa further down is bound by its own forall, so it is not
        // free here and does not force ffa.
        ASSERT_EQ(f->binders, (std::vector<TyVarBndr<Specificity>>{sv(U"fa")})) << "level " << seen;
        const auto* app = std::get_if<AppT>(&f->body.node().v);
        ASSERT_TRUE(app) << "level " << seen;
        ASSERT_EQ(app->fun, V(U"fa")) << "level " << seen;
        cur = &app->arg;
    }
    EXPECT_EQ(seen, levels);
    // At the bottom, the a bound by the innermost forall has become fa, and b has become the free
    // a.
    EXPECT_EQ(*cur, ap(V(U"fa"), V(U"a")));
    EXPECT_EQ(freeVariables(s), std::vector<Name>{nm(U"a")});
    // The new name still avoids what is free at its own level: fa free below the outer forall.
    const Type u = forall({sv(U"a")}, ap(V(U"b"), forall({sv(U"a")}, ap(V(U"fa"), V(U"b")))));
    // fa is free in the inner body, so both binders skip it and take ffa, each in its own scope.
    EXPECT_EQ(str(applySubstitution(subst({{nm(U"b"), V(U"a")}}), u)),
              str(forall({sv(U"ffa")}, ap(V(U"a"), forall({sv(U"ffa")}, ap(V(U"fa"), V(U"a")))))));
}

} // namespace subst_test_cpp
