// Declaration and constructor normalisation and the reification entry points: trees in,
// trees out, the exact failure messages, and the order of requests to the environment.
#include "fixtures.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"

#include <gtest/gtest.h>

namespace normalise_test_cpp {

using namespace datrix_fixtures;

// Runs the normalisers and the reify entry points on declarations built by hand and compares the
// trees that come out. A test makes its own environment, registers with addDec and addInfo what
// the code will look up, and runs the action through runQ. The normalisers are handed declarations
// or constructors directly, while reifyDatatype and its kin start from a name and depend on what
// was registered. A Recorder also logs the requests made to it, so a test that compares the log
// clears it first or starts a new one. plain is the strictness expected of fields built with bt.
const FieldStrictness plain{Unpackedness::UnspecifiedUnpackedness, Strictness::UnspecifiedStrictness};
Dec dataD(std::vector<TyVarBndr<BndrVis>> bs, std::optional<Kind> k, std::vector<Con> cons) {
    return DataD{{}, nm(U"T"), std::move(bs), std::move(k), std::move(cons), {}};
}
// The lists are taken by value so that each field can be moved into its bang type. One signature
// may carry several constructor names.
Con gadt(std::vector<Name> names, std::vector<Type> fields, Type result) {
    std::vector<BangType> fs;
    for (Type& f : fields) fs.push_back(bt(std::move(f)));
    return GadtC{std::move(names), std::move(fs), std::move(result)};
}
DatatypeInfo normalised(QuasiEnv& env, const Dec& d) { return runQ(env, normalizeDec(d)); }
namespace {
// A failure must leave through a helper's own frame as it leaves inline.
DatatypeInfo reified(QuasiEnv& env, const Name& n) { return runQ(env, reifyDatatype(n)); }
} // namespace

TEST(Normalise, PlainDeclarationTrees) {
    QuasiEnv env;
    // This is data T a = MkT Int a. The binder a yields both a variable and an instance type.
    DatatypeInfo di = normalised(env, dataD({rv(U"a")}, std::nullopt, {NormalC{nm(U"MkT"), {bt(C(U"Int")), bt(V(U"a"))}}}));
    EXPECT_EQ(di, (DatatypeInfo{{}, nm(U"T"), {pv(U"a")}, {V(U"a")}, DatatypeVariant::Datatype, star(),
                                {ConstructorInfo{nm(U"MkT"), {}, {}, {C(U"Int"), V(U"a")}, {plain, plain}, NormalConstructor{}}}}));
    // A binder of kind k: k first, then a.
    di = normalised(env, dataD({rkv(U"a", V(U"k"))}, std::nullopt, {}));
    // k is free in the binder's kind and has no binder of its own, so it becomes a variable too,
    // placed ahead of the a that depends on it.
    EXPECT_EQ(di.datatypeVars, (std::vector<TyVarBndrUnit>{pv(U"k"), kv(U"a", V(U"k"))}));
    // The instance type keeps the kind as a signature, but k adds no entry: one visible parameter
    // gives one instance type.
    EXPECT_EQ(di.datatypeInstTypes, (std::vector<Type>{sig(V(U"a"), V(U"k"))}));
    // An invisible binder gives a variable and no instance type.
    di = normalised(env, dataD({PlainTV<BndrVis>{nm(U"k"), BndrVis::BndrInvis}, rkv(U"a", V(U"k"))}, std::nullopt, {}));
    // The variables are the same as when k was left implicit.
    EXPECT_EQ(di.datatypeVars, (std::vector<TyVarBndrUnit>{pv(U"k"), kv(U"a", V(U"k"))}));
    EXPECT_EQ(di.datatypeInstTypes.size(), 1u);
    // type data: no context, its own variant.
    di = runQ(env, normalizeDec(Dec(TypeDataD{nm(U"T"), {}, std::nullopt, {}})));
    EXPECT_EQ(di.datatypeVariant, DatatypeVariant::TypeData);
}

TEST(Normalise, ExtraParametersFromTheSignature) {
    Recorder env;
    // data T a :: k -> Type leaves one argument of the kind without a binder. A fresh x is made
    // for it, so T is described as fully applied and the return kind is plain star.
    DatatypeInfo di = normalised(env, dataD({rv(U"a")}, fn(V(U"k"), star()), {}));
    const Name x = fresh(U"x", 0);
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName x"}));
    EXPECT_EQ(di.datatypeInstTypes, (std::vector<Type>{V(U"a"), sig(VarT{x}, V(U"k"))}));
    // k stands before x because the kind of x mentions it.
    EXPECT_EQ(di.datatypeVars, (std::vector<TyVarBndrUnit>{pv(U"a"), pv(U"k"), KindedTV<Unit>{x, Unit{}, V(U"k")}}));
    EXPECT_EQ(di.datatypeReturnKind, star());
}

TEST(Normalise, ConstructorForms) {
    QuasiEnv env;
    // :+ is the one operator given a fixity here, and the table below relies on that.
    env.addDec(Dec(InfixD{Fixity{5, FixityDirection::InfixR}, NamespaceSpecifier::NoNamespaceSpecifier, nm(U":+")}));
    env.addInfo(nm(U":*"), TyVarI{nm(U":*"), star()}); // in scope, no fixity declared
    const Bang strict{SourceUnpackedness::SourceUnpack, SourceStrictness::SourceStrict};
    const Bang lazy{SourceUnpackedness::SourceNoUnpack, SourceStrictness::SourceLazy};
    // Normalises one constructor of T a in the shared environment. The forms passed in name a
    // single constructor each, so the list must hold one entry.
    const auto one = [&](Con c) {
        auto cs = runQ(env, normalizeCon(nm(U"T"), {pv(U"a")}, {V(U"a")}, star(), std::move(c)));
        EXPECT_EQ(cs.size(), 1u);
        return cs.front();
    };
    // No fixity is registered for :|, since an InfixC is infix by its form alone. The two bangs
    // differ, so swapped fields would show in the strictness.
    ConstructorInfo ci = one(InfixC{{strict, V(U"a")}, nm(U":|"), {lazy, C(U"Int")}});
    EXPECT_EQ(ci.constructorVariant, ConstructorVariant(InfixConstructor{}));
    EXPECT_EQ(ci.constructorStrictness, (std::vector<FieldStrictness>{{Unpackedness::Unpack, Strictness::Strict}, {Unpackedness::NoUnpack, Strictness::Lazy}}));
    // The record form survives the forall around it, and its selector names go into the variant.
    ci = one(ForallC{{sv(U"b")}, {}, RecC{nm(U"R"), {{nm(U"f"), noBang(), V(U"b")}}}});
    EXPECT_EQ(ci.constructorVariant, ConstructorVariant(RecordConstructor{{nm(U"f")}}));
    EXPECT_EQ(ci.constructorVars, std::vector<TyVarBndrUnit>{pv(U"b")});
    // Inner binders and contexts first.
    ci = one(ForallC{{sv(U"b")}, {ap(C(U"C"), V(U"b"))}, ForallC{{sv(U"c")}, {ap(C(U"D"), V(U"c"))}, NormalC{nm(U"MkT"), {bt(V(U"b"))}}}});
    // The inner forall binds c and the outer one b, so c comes first; the contexts below follow
    // the same order.
    EXPECT_EQ(ci.constructorVars, (std::vector<TyVarBndrUnit>{pv(U"c"), pv(U"b")}));
    EXPECT_EQ(ci.constructorContext, (Cxt{ap(C(U"D"), V(U"c")), ap(C(U"C"), V(U"b"))}));
    // A colon name with two fields under a forall is infix only with a declared fixity.
    struct Case {
        Con c;
        ConstructorVariant v;
    } cases[] = {
        {ForallC{{}, {}, NormalC{nm(U":+"), {bt(V(U"a")), bt(V(U"a"))}}}, InfixConstructor{}},
        {ForallC{{}, {}, NormalC{nm(U":*"), {bt(V(U"a")), bt(V(U"a"))}}}, NormalConstructor{}},
        {NormalC{nm(U":+"), {bt(V(U"a")), bt(V(U"a"))}}, NormalConstructor{}},
        {ForallC{{}, {}, NormalC{nm(U":+"), {bt(V(U"a"))}}}, NormalConstructor{}},
    };
    // The last two rows use :+, which has a fixity, and still come out normal: one has no forall
    // around it, the other has one field instead of two.
    for (const Case& c : cases) {
        SCOPED_TRACE(qz::toUtf8(qz::show(c.v)));
        EXPECT_EQ(one(c.c).constructorVariant, c.v);
    }
    // The reified flag turns plain existential binders into star-kinded ones.
    auto r = runQ(env, normalizeConFor(true, nm(U"T"), {}, {}, star(), ForallC{{sv(U"b")}, {}, NormalC{nm(U"MkT"), {}}}));
    // With the flag set b comes out as b :: Type, where the calls above left it without a kind.
    EXPECT_EQ(r.front().constructorVars, std::vector<TyVarBndrUnit>{kv(U"b", star())});
}

TEST(Normalise, GadtConstructors) {
    const auto con = [](std::vector<TyVarBndrUnit> vs, Cxt cx, std::vector<Type> fs, const char32_t* name = U"MkT") {
        // The strictness list is sized while fs is still whole, because the return statement moves
        // fs away. There must be one entry per field.
        std::vector<FieldStrictness> st(fs.size(), plain);
        return ConstructorInfo{nm(name), std::move(vs), std::move(cx), std::move(fs), std::move(st), NormalConstructor{}};
    };
    struct Case {
        const char* what;
        Con c;
        // Worked for T a: a result T Int puts a ~ Int in the context, while a result T b renames b
        // to a, so the field b becomes a and no equality is left. A variable c that the result
        // does not mention stays bound by the constructor, under its fresh name.
        std::vector<ConstructorInfo> out;
        // Requests in the order they are made: fresh names for the signature's variables, a reify
        // for each type constructor in the result type, then the fixity of each constructor name.
        // For T Int the reified names are T and Int, for T b just T.
        std::vector<std::string> log;
    } cases[] = {
        {"an index becomes an equality", gadt({nm(U"MkT")}, {C(U"Int")}, ap(C(U"T"), C(U"Int"))),
         {con({}, {eq(V(U"a"), C(U"Int"))}, {C(U"Int")})}, {"reify T", "reify Int", "fixity MkT"}},
        {"a variable index is a renaming", gadt({nm(U"MkT")}, {V(U"b")}, ap(C(U"T"), V(U"b"))), {con({}, {}, {V(U"a")})},
         {"newName b", "reify T", "fixity MkT"}},
        {"an unmatched variable stays existential", gadt({nm(U"MkT")}, {V(U"c")}, ap(C(U"T"), C(U"Int"))),
         {con({PlainTV<Unit>{fresh(U"c", 0), Unit{}}}, {eq(V(U"a"), C(U"Int"))}, {VarT{fresh(U"c", 0)}})},
         {"newName c", "reify T", "reify Int", "fixity MkT"}},
        {"one signature, two names", gadt({nm(U"A"), nm(U"B")}, {}, ap(C(U"T"), V(U"a"))),
         {con({}, {}, {}, U"A"), con({}, {}, {}, U"B")}, {"newName a", "reify T", "fixity A", "fixity B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Recorder for each row restarts the numbering of fresh names, which is why the
        // expected c has number 0.
        Recorder env;
        EXPECT_EQ(runQ(env, normalizeCon(nm(U"T"), {pv(U"a")}, {V(U"a")}, star(), c.c)), c.out);
        EXPECT_EQ(env.log, c.log);
    }
    {
        // MkT :: forall (b :: Type). b -> T b, for T (a :: k): the constructor fixes k to Type.
        Recorder kenv;
        const Con kinded = ForallC{{skv(U"b", star())}, {}, gadt({nm(U"MkT")}, {V(U"b")}, ap(C(U"T"), V(U"b")))};
        const auto out = runQ(kenv, normalizeCon(nm(U"T"), {kv(U"a", V(U"k"))}, {sig(V(U"a"), V(U"k"))}, star(), kinded));
        ASSERT_EQ(out.size(), 1u);
        // b is matched with a, and so are their kinds. k belongs to the datatype, so what the
        // constructor demands of it is recorded as the equality k ~ Type, just as a ~ Int was
        // above.
        EXPECT_EQ(out[0].constructorContext, (Cxt{eq(V(U"k"), star())}));
        EXPECT_EQ(out[0].constructorFields, (std::vector<Type>{V(U"a")}));
    }
    Recorder env;
    // Fresh names are drawn in key order, not binder order.
    env.log.clear();
    // The signature is z -> b -> T z. z occurs first, yet b is asked for first, as b sorts before
    // z.
    runQ(env, normalizeCon(nm(U"T"), {pv(U"a")}, {V(U"a")}, star(), gadt({nm(U"MkT")}, {V(U"z"), V(U"b")}, ap(C(U"T"), V(U"z")))));
    EXPECT_EQ(env.log[0], "newName b");
    EXPECT_EQ(env.log[1], "newName z");
    EXPECT_EQ(failureOf([&] { runQ(env, normalizeCon(nm(U"T"), {}, {}, star(), gadt({nm(U"MkT")}, {}, C(U"U")))); }),
              "normalizeGadtC: Expected type constructor application");
    // A synonym for the datatype is expanded and accepted.
    env.addDec(Dec(TySynD{nm(U"S"), {}, C(U"T")}));
    EXPECT_EQ(runQ(env, normalizeCon(nm(U"T"), {}, {}, star(), gadt({nm(U"MkT")}, {}, C(U"S")))).size(), 1u);
    // The GADT step by itself: two names under one signature, each with the variant its action
    // gives, in order; the same failure for a result of another type.
    std::vector<std::string> asked;
    // Notes the names it is asked about and answers with a normal constructor. It holds asked by
    // reference, so asked has to outlive it.
    auto variant = [&asked](const Name& name) {
        asked.push_back(qz::toUtf8(nameBase(name)));
        return Q<ConstructorVariant>(ConstructorVariant(NormalConstructor{}));
    };
    // Here the caller hands over the parts separately: no bound variables, no context, the result
    // T Int, and one Int field with its strictness.
    const auto two = runQ(env, normalizeGadtC(nm(U"T"), {pv(U"a")}, {V(U"a")}, star(), {}, {}, {nm(U"A"), nm(U"B")}, ap(C(U"T"), C(U"Int")),
                                              {C(U"Int")}, {FieldStrictness{}}, variant));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(qz::toUtf8(nameBase(two[0].constructorName)), "A");
    EXPECT_EQ(qz::toUtf8(nameBase(two[1].constructorName)), "B");
    EXPECT_EQ(two[0].constructorContext, (Cxt{eq(V(U"a"), C(U"Int"))}));
    // The action runs once per name even though the signature is shared.
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(failureOf([&] {
                  runQ(env, normalizeGadtC(nm(U"T"), {}, {}, star(), {}, {}, {nm(U"MkT")}, C(U"U"), {}, {}, variant));
              }),
              "normalizeGadtC: Expected type constructor application");
}

TEST(Normalise, DeclarationFailures) {
    QuasiEnv env;
    EXPECT_EQ(failureOf([&] { runQ(env, normalizeDec(Dec(TySynD{nm(U"S"), {}, C(U"Int")}))); }), "normalizeDecFor: DataD or NewtypeD required");
    // f Int is headed by a variable, so there is no family name to take from it.
    Type head = ap(V(U"f"), C(U"Int"));
    EXPECT_EQ(failureOf([&] { runQ(env, normalizeDec(Dec(DataInstD{{}, std::nullopt, head, std::nullopt, {}, {}}))); }),
              "Unexpected data instance head: " + qz::toUtf8(qz::Orvik::Internal::Zyntax::Ppr::pprint(head)));
    // The message names the kind of instance. This one spells the printed head out, where the one
    // above takes it from pprint.
    EXPECT_EQ(failureOf([&] { runQ(env, normalizeDec(Dec(NewtypeInstD{{}, std::nullopt, head, std::nullopt, NormalC{nm(U"N"), {}}, {}}))); }),
              "Unexpected newtype instance head: f Int");
}

TEST(Reify, DatatypesConstructorsAndRecords) {
    Recorder env;
    // This is data T a = A { x :: a } | B { x :: Int } | C. The selector x is shared, so a lookup
    // by record name has two candidates.
    Dec t = DataD{{}, nm(U"T"), {rv(U"a")}, std::nullopt,
                  {RecC{nm(U"A"), {{nm(U"x"), noBang(), V(U"a")}}}, RecC{nm(U"B"), {{nm(U"x"), noBang(), C(U"Int")}}}, NormalC{nm(U"C"), {}}}, {}};
    env.addDec(t);
    // Supplies the kind Type -> Type, from which a gets the kind star that its binder does not
    // state.
    env.addDec(Dec(KiSigD{nm(U"T"), fn(star(), star())}));
    DatatypeInfo di = runQ(env, reifyDatatype(nm(U"T")));
    EXPECT_EQ(env.log, (std::vector<std::string>{"reify T", "reifyType T"}));
    EXPECT_EQ(di.datatypeVars, std::vector<TyVarBndrUnit>{kv(U"a", star())});
    EXPECT_EQ(di.datatypeInstTypes, std::vector<Type>{sig(V(U"a"), star())});
    EXPECT_EQ(di.datatypeCons.size(), 3u);
    env.log.clear();
    // Starting from the constructor C takes one more request, to find its parent, and then follows
    // the same path to an equal description.
    EXPECT_EQ(runQ(env, reifyDatatype(nm(U"C"))), di);
    EXPECT_EQ(env.log, (std::vector<std::string>{"reify C", "reify T", "reifyType T"}));
    EXPECT_EQ(runQ(env, reifyConstructor(nm(U"C"))).constructorName, nm(U"C"));
    // A comes before B in the declaration, so it is the one returned.
    EXPECT_EQ(runQ(env, reifyRecord(nm(U"x"))).constructorName, nm(U"A"));
    EXPECT_EQ(runQ(env, reifyDatatype(nm(U"x"))), di);
    // A function whose first argument is headed by T reifies T; the lookups then fail.
    env.addInfo(nm(U"g"), VarI{nm(U"g"), fn(ap(C(U"T"), V(U"a")), C(U"Int")), std::nullopt});
    EXPECT_EQ(runQ(env, reifyDatatype(nm(U"g"))), di);
    // Finding the datatype and finding the record are separate steps: T is reified from the type
    // of g, and then the search for a selector g fails with the lookup's own message.
    auto e = errorOf([&] { runQ(env, reifyRecord(nm(U"g"))); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "Datatype T does not have any constructors with a record selector named g");
    // x does lead to T, but it is a selector and not a constructor.
    e = errorOf([&] { runQ(env, reifyConstructor(nm(U"x"))); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "Datatype T does not have a constructor named x");
}

TEST(Reify, Failures) {
    QuasiEnv env;
    env.addDec(Dec(ClassD{{}, nm(U"K"), {rv(U"a")}, {}, {Dec(SigD{nm(U"method"), V(U"a")})}}));
    env.addDec(Dec(DataFamilyD{nm(U"F"), {rv(U"a")}, std::nullopt}));
    env.addDec(Dec(OpenTypeFamilyD{TypeFamilyHead{nm(U"G"), {rv(U"a")}, NoSig{}, std::nullopt}}));
    env.addDec(Dec(TySynD{nm(U"S"), {}, C(U"Int")}));
    // The first argument of f is a variable, and k below takes no argument, so neither type names
    // a datatype to go on with.
    env.addInfo(nm(U"f"), VarI{nm(U"f"), fn(V(U"a"), V(U"a")), std::nullopt});
    env.addInfo(nm(U"k"), VarI{nm(U"k"), C(U"Int"), std::nullopt});
    struct Case {
        const char32_t* name;
        // The prefix tells which step gave up: reifyDatatype for the class, its method and the
        // families, normalizeDecFor for the synonym S, reifyRecordType for an ordinary function or
        // value.
        std::string message;
    } cases[] = {
        {U"K", "reifyDatatype: Class not supported"},
        {U"method", "reifyDatatype: Expected a type constructor"},
        {U"F", "reifyDatatype: Use a value constructor to reify a data family instance"},
        {U"G", "reifyDatatype: Type families not supported"},
        {U"S", "normalizeDecFor: DataD or NewtypeD required"},
        {U"f", "reifyRecordType: Not a record selector type: f :: AppT (AppT ArrowT (VarT a)) (VarT a)"},
        {U"k", "reifyRecordType: Not a record selector type: k :: ConT Int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failureOf([&] { runQ(env, reifyDatatype(nm(c.name))); }), c.message);
        EXPECT_EQ(failureOf([&] { reified(env, nm(c.name)); }), c.message);
    }
    Info cls = *env.qLookupInfo(nm(U"K"));
    // Given the Info directly, the message carries the name of normalizeInfo instead.
    EXPECT_EQ(failureOf([&] { runQ(env, normalizeInfo(cls)); }), "normalizeInfo: Class not supported");
}

TEST(Reify, PrimitiveTypes) {
    QuasiEnv env;
    env.addInfo(nm(U"Prim"), PrimTyConI{nm(U"Prim"), 0, true});
    DatatypeInfo di = runQ(env, reifyDatatype(nm(U"Prim")));
    // With arity 0 there are no variables, no instance types and no constructors.
    EXPECT_EQ(di, (DatatypeInfo{{}, nm(U"Prim"), {}, {}, DatatypeVariant::Datatype, star(), {}}));
    env.addInfo(nm(U"Prim1"), PrimTyConI{nm(U"Prim1"), 1, true});
    env.addDec(Dec(KiSigD{nm(U"Prim1"), fn(star(), star())}));
    di = runQ(env, reifyDatatype(nm(U"Prim1")));
    EXPECT_EQ(di.datatypeInstTypes.size(), 1u);
    EXPECT_EQ(di.datatypeVars.size(), 1u);
    // The declarations give the parameter no name, so one is made from x. The base name alone is
    // compared.
    EXPECT_EQ(nameBase(TyVarBndr_::tvName(di.datatypeVars[0])), U"x");
}

TEST(Reify, DataFamilyInstances) {
    Recorder env;
    env.addDec(Dec(DataFamilyD{nm(U"F"), {rv(U"a")}, std::nullopt}));
    env.addDec(Dec(DataInstD{{}, std::nullopt, ap(C(U"F"), C(U"Int")), std::nullopt, {NormalC{nm(U"FInt"), {}}}, {}}));
    // This is newtype instance F (Maybe b) = FMaybe b.
    env.addDec(Dec(NewtypeInstD{{}, std::nullopt, ap(C(U"F"), ap(C(U"Maybe"), V(U"b"))), std::nullopt, NormalC{nm(U"FMaybe"), {bt(V(U"b"))}}, {}}));
    DatatypeInfo di = runQ(env, reifyDatatype(nm(U"FMaybe")));
    // The name is the family's, while the variant and the types belong to the instance that
    // declares FMaybe.
    EXPECT_EQ(di.datatypeName, nm(U"F"));
    EXPECT_EQ(di.datatypeVariant, DatatypeVariant::NewtypeInstance);
    // The instance types are what F is applied to, here Maybe b, and the variables are those free
    // in them, not the family's own a.
    EXPECT_EQ(di.datatypeInstTypes, std::vector<Type>{ap(C(U"Maybe"), V(U"b"))});
    EXPECT_EQ(di.datatypeVars, std::vector<TyVarBndrUnit>{kv(U"b", star())});
    EXPECT_EQ(di.datatypeCons.front().constructorFields, std::vector<Type>{V(U"b")});
    // Both instances are normalised before the search.
    EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "reifyType F"), 2);
    EXPECT_EQ(runQ(env, reifyDatatype(nm(U"FInt"))).datatypeVariant, DatatypeVariant::DataInstance);
}

TEST(Reify, GadtFamilyInstanceTreeForTree) {
    Recorder env;
    env.addDec(Dec(DataFamilyD{nm(U"G"), {rv(U"a")}, std::nullopt}));
    env.addDec(Dec(KiSigD{nm(U"G"), fn(star(), star())}));
    const Type listOf = ap(ListT{}, V(U"b"));
    // The constructor is MkG :: c -> G [c] inside the instance G [b], so c has to be matched with
    // b through the list type.
    env.addDec(Dec(DataInstD{{}, std::nullopt, ap(C(U"G"), listOf), std::nullopt,
                             {gadt({nm(U"MkG")}, {V(U"c")}, ap(C(U"G"), ap(ListT{}, V(U"c"))))}, {}}));
    env.log.clear();
    DatatypeInfo di = runQ(env, reifyDatatype(nm(U"MkG")));
    // c became b, which leaves the constructor no variable and no equality of its own and turns
    // its field into b.
    EXPECT_EQ(di, (DatatypeInfo{{}, nm(U"G"), {kv(U"b", star())}, {listOf}, DatatypeVariant::DataInstance, star(),
                                {ConstructorInfo{nm(U"MkG"), {}, {}, {V(U"b")}, {plain}, NormalConstructor{}}}}));
    // In order: the constructor, its parent, the family's kind, a fresh name for c, G again as the
    // head of the constructor's result type, and last the fixity.
    EXPECT_EQ(env.log, (std::vector<std::string>{"reify MkG", "reify G", "reifyType G", "newName c", "reify G", "fixity MkG"}));
}

TEST(Normalise, FamilyKindsExpressedThroughTheParameters) {
    // F :: forall k. k -> k -> Type, instance F (a :: j): the kind left is j -> Type.
    Recorder env;
    env.addDec(Dec(DataFamilyD{nm(U"F"), {}, Type(ForallT{{sv(U"k")}, {}, fn(V(U"k"), fn(V(U"k"), star()))})}));
    // F takes two arguments and the instance gives one, of kind j. Matching it with the first
    // argument fixes k to j, so the missing second one is a fresh x of kind j.
    DatatypeInfo di = runQ(env, normalizeDec(Dec(DataInstD{{}, std::nullopt, ap(C(U"F"), sig(V(U"a"), V(U"j"))), std::nullopt, {}, {}})));
    const Name x = fresh(U"x", 0);
    EXPECT_EQ(di.datatypeInstTypes, (std::vector<Type>{sig(V(U"a"), V(U"j")), sig(VarT{x}, V(U"j"))}));
    // j goes first, since both a and x have it in their kinds.
    EXPECT_EQ(di.datatypeVars, (std::vector<TyVarBndrUnit>{pv(U"j"), kv(U"a", V(U"j")), KindedTV<Unit>{x, Unit{}, V(U"j")}}));
    EXPECT_EQ(di.datatypeReturnKind, star());
    // The same step by itself: one argument is taken off k -> k -> Type, and k is written as j,
    // the instance's own variable.
    EXPECT_EQ(runQ(env, declaredResultKind(nm(U"F"), {sig(V(U"a"), V(U"j"))}, std::nullopt)), std::optional<Kind>(fn(V(U"j"), star())));
    // More instance types than the kind has arguments.
    auto e = errorOf([&] { runQ(env, normalizeDec(Dec(DataInstD{{}, std::nullopt, ap(ap(C(U"F"), C(U"A"), C(U"B")), C(U"C")), std::nullopt, {}, {}}))); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "filterVisFunArgsUpTo.go_fun_args: Too few FunArgs");
}

TEST(Reify, StrayConstructorVariables) {
    // Three distinct variables that share the spelling a and differ in their number.
    const Name a1 = mkNameU(U"a", 100), a2 = mkNameU(U"a", 200), a3 = mkNameU(U"a", 300);
    // Describes a datatype with the given variables and one constructor whose single field is
    // fieldVar. In the calls below that variable is bound by neither of them.
    const auto with = [&](std::vector<TyVarBndrUnit> vars, Name fieldVar) {
        return DatatypeInfo{{}, nm(U"F"), std::move(vars), {}, DatatypeVariant::DataInstance, star(),
                            {ConstructorInfo{nm(U"MkF"), {}, {}, {VarT{fieldVar}}, {plain}, NormalConstructor{}}}};
    };
    QuasiEnv env;
    // a_200 is bound nowhere. One datatype variable, a_100, has the same spelling, so the field is
    // renamed to it.
    DatatypeInfo di = runQ(env, renameStrayConstructorVariables(with({PlainTV<Unit>{a1, Unit{}}}, a2)));
    EXPECT_EQ(di.datatypeCons.front().constructorFields, std::vector<Type>{VarT{a1}});
    // With a_100 and a_300 both spelt a, nothing tells which is meant, so the step fails instead
    // of choosing.
    EXPECT_EQ(failureOf([&] { runQ(env, renameStrayConstructorVariables(with({PlainTV<Unit>{a1, Unit{}}, PlainTV<Unit>{a3, Unit{}}}, a2))); }),
              "Ambiguous free variable: a_200");
    // Here no datatype variable is spelt a at all.
    EXPECT_EQ(failureOf([&] { runQ(env, renameStrayConstructorVariables(with({pv(U"b")}, a2))); }), "Impossible free variable: a_200");
}

} // namespace normalise_test_cpp
