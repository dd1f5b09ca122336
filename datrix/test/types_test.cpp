// Synonym expansion, infix resolution (against a small stack model on random chains), the
// compatibility builders, predicates and fixity.
#include "fixtures.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"

#include <gtest/gtest.h>

#include <random>

namespace types_test_cpp {

using namespace datrix_fixtures;
using qz::Orvik::Internal::Zyntax::Ppr::defaultFixity;

Dec synonym(const char32_t* name, std::vector<TyVarBndr<BndrVis>> bs, Type rhs) { return TySynD{nm(name), std::move(bs), std::move(rhs)}; }

// Each row is expanded by all three resolvers and compared as rendered text, so a renamed binder
// only has to print the same as the expected one. A new row therefore has to hold for types, kinds
// and predicates alike.
TEST(Synonyms, Expansion) {
    Recorder env;
    env.addDec(synonym(U"S0", {}, C(U"Maybe")));
    // One parameter, but a body that is still short of an argument: in S1 x y the x is substituted
    // and the left-over y is applied to the result, giving Either x y.
    env.addDec(synonym(U"S1", {rv(U"a")}, ap(C(U"Either"), V(U"a"))));
    // The body swaps the parameters, so arguments bound in the wrong order show up: x `S2` y has
    // to become Either y x.
    env.addDec(synonym(U"S2", {rv(U"a"), rv(U"b")}, ap(C(U"Either"), V(U"b"), V(U"a"))));
    // The body is itself a synonym application, so a single substitution is not enough: Outer x
    // gives S1 x Int, which must be expanded again to Either x Int.
    env.addDec(synonym(U"Outer", {rv(U"a")}, ap(C(U"S1"), V(U"a"), C(U"Int"))));
    // The invisible k takes no ordinary argument, so the one argument in Vis x saturates the
    // synonym and binds a, not k.
    env.addDec(synonym(U"Vis", {PlainTV<BndrVis>{nm(U"k"), BndrVis::BndrInvis}, rv(U"a")}, ap(C(U"Maybe"), V(U"a"))));
    // Putting the free variable b in for a under this forall would make it refer to the bound b.
    // The expected result keeps the argument as b and renames the binder to fb, in the body as
    // well.
    env.addDec(synonym(U"Capture", {rv(U"a")}, ForallT{{sv(U"b")}, {}, ap(V(U"a"), V(U"b"))}));
    struct Case {
        const char* what;
        Type in, out;
    } cases[] = {
        {"parentheses on the spine go", ParensT{ap(C(U"Maybe"), V(U"a"))}, ap(C(U"Maybe"), V(U"a"))},
        {"extra arguments", ap(C(U"S0"), V(U"x")), ap(C(U"Maybe"), V(U"x"))},
        {"undersaturated stays", ap(C(U"S2"), V(U"x")), ap(C(U"S2"), V(U"x"))},
        {"saturated with an extra argument", ap(C(U"S1"), V(U"x"), V(U"y")), ap(C(U"Either"), V(U"x"), V(U"y"))},
        {"kind arguments dropped", ap(AppKindT{C(U"S1"), star()}, V(U"x")), ap(C(U"Either"), V(U"x"))},
        {"nested synonyms", ap(C(U"Outer"), V(U"x")), ap(C(U"Either"), V(U"x"), C(U"Int"))},
        {"in a signature's kind", sig(V(U"x"), ap(C(U"S0"), star())), sig(V(U"x"), ap(C(U"Maybe"), star()))},
        {"in a binder kind and context", ForallT{{skv(U"b", C(U"S0"))}, {ap(C(U"S0"), V(U"b"))}, V(U"b")},
         ForallT{{skv(U"b", C(U"Maybe"))}, {ap(C(U"Maybe"), V(U"b"))}, V(U"b")}},
        {"unknown names are rebuilt", ap(C(U"Nowhere"), ap(C(U"S0"), V(U"x"))), ap(C(U"Nowhere"), ap(C(U"Maybe"), V(U"x")))},
        {"invisible binders are skipped", ap(C(U"Vis"), V(U"x")), ap(C(U"Maybe"), V(U"x"))},
        {"infix operands are arguments", InfixT{V(U"x"), nm(U"S2"), V(U"y")}, ap(C(U"Either"), V(U"y"), V(U"x"))},
        {"infix without a synonym stays", InfixT{V(U"x"), nm(U"Op"), ap(C(U"S0"), V(U"y"))}, InfixT{V(U"x"), nm(U"Op"), ap(C(U"Maybe"), V(U"y"))}},
        {"promoted infix keeps its arguments", ap(PromotedInfixT{V(U"x"), nm(U"P"), V(U"y")}, ap(C(U"S0"), V(U"z"))),
         ap(PromotedInfixT{V(U"x"), nm(U"P"), V(U"y")}, ap(C(U"Maybe"), V(U"z")))},
        {"expansion avoids capture", ap(C(U"Capture"), V(U"b")), ForallT{{sv(U"fb")}, {}, ap(V(U"b"), V(U"fb"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(str(runQ(env, resolveTypeSynonyms(c.in))), str(c.out));
        // Kinds and predicates are types: the same expansion.
        EXPECT_EQ(str(runQ(env, resolveKindSynonyms(c.in))), str(c.out));
        EXPECT_EQ(str(runQ(env, resolvePredSynonyms(c.in))), str(c.out));
    }
    // One request per head met, no cache.
    env.log.clear();
    // The heads are asked for from the outside in, the function before its argument. Names that
    // turn out not to be synonyms cost a request too, and the second Maybe is asked for again.
    runQ(env, resolveTypeSynonyms(ap(C(U"Maybe"), ap(C(U"Maybe"), C(U"Int")))));
    EXPECT_EQ(env.log, (std::vector<std::string>{"reify Maybe", "reify Maybe", "reify Int"}));
}

// ---- infix ----

Type chain(std::vector<Type> operands, std::vector<Name> ops) {
    // Needs exactly one operand more than operators; operands[0] is read unchecked, so the list
    // must not be empty.
    Type t = operands[0];
    // The tree leans left whatever the operators are: x, y, z with two ^ becomes (x ^ y) ^ z. The
    // nesting thus says nothing about grouping, and the resolver has to regroup it to x ^ (y ^ z).
    for (std::size_t i = 0; i < ops.size(); ++i) t = UInfixT{t, ops[i], operands[i + 1]};
    return t;
}
Dec fixity(const char32_t* op, Int p, FixityDirection d) {
    return InfixD{Fixity{p, d}, NamespaceSpecifier::NoNamespaceSpecifier, nm(op)};
}

// The operators are chosen to collide: +, - and ^ share precedence 6 but not direction, << and >>
// do the same at 5, == does not associate even with itself, and * and ! bind tighter than their
// neighbours so that a reduction happens in mid-chain.
TEST(Infix, Resolution) {
    QuasiEnv env;
    env.addDec(fixity(U"+", 6, FixityDirection::InfixL));
    env.addDec(fixity(U"-", 6, FixityDirection::InfixL));
    env.addDec(fixity(U"*", 7, FixityDirection::InfixL));
    env.addDec(fixity(U"^", 6, FixityDirection::InfixR));
    env.addDec(fixity(U"==", 4, FixityDirection::InfixN));
    env.addDec(fixity(U"<<", 5, FixityDirection::InfixL));
    env.addDec(fixity(U"!", 9, FixityDirection::InfixN));
    env.addDec(fixity(U">>", 5, FixityDirection::InfixR));
    // Resolved chains come out as prefix applications of the operator's constructor, not as InfixT
    // nodes.
    const auto op = [](const char32_t* o, Type l, Type r) { return ap(C(o), std::move(l), std::move(r)); };
    const Type x = V(U"x"), y = V(U"y"), z = V(U"z"), w = V(U"w");
    struct Case {
        const char* what;
        Type in, out;
    } cases[] = {
        {"parentheses go", ParensT{ParensT{x}}, x},
        {"resolved infix", InfixT{x, nm(U"+"), ParensT{y}}, op(U"+", x, y)},
        {"promoted", PromotedInfixT{x, nm(U"+"), y}, ap(PromotedT{nm(U"+")}, x, y)},
        {"left", chain({x, y, z}, {nm(U"+"), nm(U"-")}), op(U"-", op(U"+", x, y), z)},
        {"right", chain({x, y, z}, {nm(U"^"), nm(U"^")}), op(U"^", x, op(U"^", y, z))},
        // One reduction per incoming operator: the reduced operand is pushed with the incoming
        // operator at once, never compared with the entry below it.
        {"one reduction per operator", chain({x, y, z, w}, {nm(U"+"), nm(U"*"), nm(U"-")}), op(U"+", x, op(U"-", op(U"*", y, z), w))},
        {"no comparison below the reduced entry", chain({x, y, z, w}, {nm(U"<<"), nm(U"!"), nm(U">>")}),
         op(U"<<", x, op(U">>", op(U"!", y, z), w))},
        {"an equal-precedence conflict below a reduction is not met", chain({x, y, z, w}, {nm(U"^"), nm(U"*"), nm(U"+")}),
         op(U"^", x, op(U"+", op(U"*", y, z), w))},
        {"mixed promotion", UInfixT{PromotedUInfixT{x, nm(U"+"), y}, nm(U"*"), z},
         ap(PromotedT{nm(U"+")}, x, op(U"*", y, z))},
        {"a parenthesised chain is one operand", chain({ParensT{chain({x, y}, {nm(U"+")})}, z}, {nm(U"*")}), op(U"*", op(U"+", x, y), z)},
        {"unknown operators take the default", chain({x, y, z}, {nm(U"?"), nm(U"?")}), op(U"?", op(U"?", x, y), z)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(str(runQ(env, resolveInfixT(c.in))), str(c.out));
    }
    // The whole message is compared. It names the operator already on the stack first and the
    // incoming one second, each with its fixity.
    struct Fail {
        Type in;
        std::string message;
    } fails[] = {
        {chain({x, y, z}, {nm(U"+"), nm(U"^")}),
         "Precedence parsing error: cannot mix \u2018+\u2019 [infixl 6] and \u2018^\u2019 [infixr 6] in the same infix type expression"},
        {chain({x, y, z}, {nm(U"=="), nm(U"==")}),
         "Precedence parsing error: cannot mix \u2018==\u2019 [infix 4] and \u2018==\u2019 [infix 4] in the same infix type expression"},
        // The conflict is with the top entry, after earlier pushes.
        {chain({x, y, z, w}, {nm(U"*"), nm(U"<<"), nm(U">>")}),
         "Precedence parsing error: cannot mix \u2018<<\u2019 [infixl 5] and \u2018>>\u2019 [infixr 5] in the same infix type expression"},
    };
    for (const Fail& f : fails) {
        SCOPED_TRACE(f.message);
        // failureOf hands back the failure's text, or "no failure" when the action succeeds, so a
        // chain that resolves by mistake fails the comparison too.
        EXPECT_EQ(failureOf([&] { runQ(env, resolveInfixT(f.in)); }), f.message);
    }
}

// The resolution over (operand, operator) chains, told over rendered operands: a stack of
// pending (left operand, operator) entries; each incoming operator makes at most one reduction
// against the top entry. Two operators of one precedence may meet on the stack only when both
// associate the same way, to the left or the right.
struct Ref {
    const std::vector<Type>& operands;
    const std::vector<Name>& ops;
    const std::vector<Fixity>& fix;
    // Set by run and never cleared, so use a new Ref for each chain and read this only after run.
    bool conflict = false;
    // On a conflict the returned type is just the operand at hand and means nothing; check the
    // conflict flag before relying on it.
    Type run() {
        struct Entry {
            Type left;
            std::size_t op;
        };
        std::vector<Entry> stack;
        const auto apply = [&](const Entry& e, Type r) { return ap(C(nameBase(ops[e.op]).c_str()), e.left, std::move(r)); };
        for (std::size_t i = 0; i < ops.size(); ++i) {
            Type operand = operands[i];
            if (!stack.empty()) {
                const Fixity top = fix[stack.back().op], now = fix[i];
                const bool bothL = top.direction == FixityDirection::InfixL && now.direction == FixityDirection::InfixL;
                const bool bothR = top.direction == FixityDirection::InfixR && now.direction == FixityDirection::InfixR;
                // Equal precedence passes only as left with left or right with right. a1 then r6
                // (6 left, 6 right) conflicts, and so does n1 after n1, since a non-associative
                // operator is in neither group.
                if (top.precedence == now.precedence && !bothL && !bothR) {
                    conflict = true;
                    return operand;
                }
                // Equal precedence to the right deliberately falls through: for p b1 q b2 r the
                // entry (p, b1) stays pending, and the final unwinding yields p b1 (q b2 r).
                if (top.precedence > now.precedence || (top.precedence == now.precedence && bothL)) {
                    // Must come before the pop, because apply reads the top entry through a
                    // reference into the stack.
                    operand = apply(stack.back(), operand);
                    stack.pop_back();
                }
            }
            // For p a1 q b1 r a2 s, a2 (6) reduces q b1 r (7) and is pushed with it on top of (p,
            // a1), which is not looked at again. The result is p a1 ((q b1 r) a2 s). Turning the
            // single check above into a loop would change this grouping.
            stack.push_back(Entry{operand, i});
        }
        Type result = operands.back();
        // The last operand is the right side of the newest entry, and each result becomes the
        // right side of the entry below, so later operators end up nested deepest.
        while (!stack.empty()) {
            result = apply(stack.back(), result);
            stack.pop_back();
        }
        return result;
    }
};

// Compares the resolver with Ref on 1000 random chains, both for the grouping and for whether the
// chain is rejected.
TEST(Infix, MatchesStackModel) {
    QuasiEnv env;
    const char32_t* names[] = {U"a1", U"a2", U"b1", U"b2", U"r6", U"n1"};
    // Parallel to names, entry by entry. The literal 6 in the loop below and in the random pick is
    // the length of both tables, so a new operator means changing all of them.
    const Fixity fixes[] = {{6, FixityDirection::InfixL}, {6, FixityDirection::InfixL}, {7, FixityDirection::InfixR},
                            {7, FixityDirection::InfixR}, {6, FixityDirection::InfixR}, {8, FixityDirection::InfixN}};
    for (int i = 0; i < 6; ++i) env.addDec(fixity(names[i], fixes[i].precedence, fixes[i].direction));
    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // chains on every platform, so a failing round can be repeated.
    std::mt19937 g(109);
    int resolved = 0;
    for (int round = 0; round < 1000; ++round) {
        // One to six operators, hence two to seven operands, named p up to v. They are all
        // distinct, so a swapped or lost operand is visible in the rendered text.
        std::size_t n = 1 + g() % 6;
        std::vector<Type> operands;
        std::vector<Name> ops;
        std::vector<Fixity> fix;
        for (std::size_t i = 0; i <= n; ++i) operands.push_back(VarT{mkName(String(1, char32_t(U'p' + i)))});
        for (std::size_t i = 0; i < n; ++i) {
            int k = int(g() % 6);
            ops.push_back(nm(names[k]));
            fix.push_back(fixes[k]);
        }
        Ref ref{operands, ops, fix};
        Type expected = ref.run();
        std::string got = failureOf([&] {
            Type t = runQ(env, resolveInfixT(chain(operands, ops)));
            // Reached only when resolution succeeds; a rejected chain leaves the lambda at runQ,
            // and its message ends up in got.
            EXPECT_EQ(str(t), str(expected));
        });
        SCOPED_TRACE(str(chain(operands, ops)));
        // Checks both directions: a conflict in the model must be a failure, and a failure must
        // have a conflict behind it. The message text is only printed, not compared.
        EXPECT_EQ(got == "no failure", !ref.conflict) << got;
        resolved += got == "no failure";
    }
    // Without these bounds the test could pass while nearly every chain went the same way, leaving
    // either grouping or rejection hardly tested.
    EXPECT_GT(resolved, 100);
    EXPECT_LT(resolved, 900); // conflicts are met too
}

// ---- compatibility, predicates, fixity ----

TEST(Compat, PredicatesAndFixity) {
    EXPECT_EQ(showFixity(Fixity{9, FixityDirection::InfixL}), "infixl 9");
    EXPECT_EQ(showFixity(Fixity{0, FixityDirection::InfixN}), "infix 0");
    // A negative precedence is printed as it is, neither rejected nor clamped.
    EXPECT_EQ(showFixity(Fixity{-1, FixityDirection::InfixR}), "infixr -1");
    EXPECT_EQ(classPred(nm(U"C"), {}), C(U"C"));
    EXPECT_EQ(classPred(nm(U"C"), {V(U"a"), V(U"b")}), ap(C(U"C"), V(U"a"), V(U"b")));
    EXPECT_EQ(asEqualPred(equalPred(V(U"a"), V(U"b"))), std::pair(V(U"a"), V(U"b")));
    EXPECT_EQ(asEqualPred(ap(ConT{eqTypeName()}, V(U"a"), V(U"b"))), std::pair(V(U"a"), V(U"b")));
    // Parentheses are not looked through: the same equality inside ParensT is not recognised.
    EXPECT_EQ(asEqualPred(ParensT{equalPred(V(U"a"), V(U"b"))}), std::nullopt);
    // The head is a constructor here as well, yet an equality does not count as a class predicate.
    EXPECT_EQ(asClassPred(ap(ConT{eqTypeName()}, V(U"a"), V(U"b"))), std::nullopt);
    // The kind argument k is dropped and only the type argument t is reported.
    EXPECT_EQ(asClassPred(ap(AppKindT{C(U"C"), V(U"k")}, V(U"t"))), std::pair(nm(U"C"), std::vector<Type>{V(U"t")}));
    EXPECT_EQ(asClassPred(ap(V(U"c"), V(U"t"))), std::nullopt);
    EXPECT_EQ(arrowKCompat(star(), star()), fn(star(), star()));
    QuasiEnv env;
    env.addDec(fixity(U"+", 6, FixityDirection::InfixL));
    // Gives the name an info entry but no fixity, which separates three outcomes: a declared
    // fixity is returned, a known name without one gets the default, and an unknown name gives
    // nullopt.
    env.addInfo(nm(U"-"), TyVarI{nm(U"-"), star()});
    EXPECT_EQ(runQ(env, reifyFixityCompat(nm(U"+"))), std::optional(Fixity{6, FixityDirection::InfixL}));
    EXPECT_EQ(runQ(env, reifyFixityCompat(nm(U"-"))), std::optional(defaultFixity()));
    EXPECT_EQ(runQ(env, reifyFixityCompat(nm(U"nowhere"))), std::nullopt);
}

TEST(Compat, DeclarationBuilders) {
    QuasiEnv env;
    // With no class names to derive, the declaration has no deriving clause at all, rather than an
    // empty one.
    Dec d = runQ(env, dataDCompat(Cxt{}, nm(U"T"), {rv(U"a")}, {Con(NormalC{nm(U"MkT"), {}})}, {}));
    EXPECT_EQ(d, Dec(DataD{{}, nm(U"T"), {rv(U"a")}, std::nullopt, {NormalC{nm(U"MkT"), {}}}, {}}));
    // Both class names go into a single clause without a strategy, in the order given.
    d = runQ(env, newtypeDCompat(Cxt{}, nm(U"N"), {}, Con(NormalC{nm(U"MkN"), {bt(C(U"Int"))}}), {nm(U"Eq"), nm(U"Ord")}));
    EXPECT_EQ(d, Dec(NewtypeD{{}, nm(U"N"), {}, std::nullopt, NormalC{nm(U"MkN"), {bt(C(U"Int"))}},
                              {DerivClause{std::nullopt, {C(U"Eq"), C(U"Ord")}}}}));
    Recorder rec;
    using QM = qz::Language::Lomen::Zyntax::Syntax::QM;
    // Each action asks for a fresh name with its own base, so the log shows the order.
    const auto logged = [](const char32_t* what, Type t) {
        // The fresh name is thrown away; the request serves only to leave a log entry before t is
        // returned.
        return QM::bind(qz::Language::Lomen::Zyntax::Syntax::newName(what), [t](Name) { return Q<Type>(t); });
    };
    d = runQ(rec, tySynInstDCompat(nm(U"F"), std::nullopt, {logged(U"arg1", C(U"Int")), logged(U"arg2", V(U"a"))}, logged(U"rhs", C(U"Bool"))));
    EXPECT_EQ(d, Dec(TySynInstD{TySynEqn{std::nullopt, ap(C(U"F"), C(U"Int"), V(U"a")), C(U"Bool")}}));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"newName arg1", "newName arg2", "newName rhs"}));
    auto line = pragLineDCompat(7, U"file.lo");
    // Has to be an ASSERT: the next line dereferences the optional, so the test must stop here if
    // it is empty.
    ASSERT_TRUE(line);
    EXPECT_EQ(runQ(env, *line), Dec(PragmaD{Pragma(LineP{7, U"file.lo"})}));
}

} // namespace types_test_cpp
