// The deriver's building blocks, instance heads, method bodies and field fold at their edges:
// the class descriptor through the generic Enum/Ord operations, the kind tests on every form of
// signature, taking types apart, the type-family test on heads it must not look through, the
// order of the head checks, and the bodies of record, infix, two-parameter, forall and unboxed
// fields.
#include "Data/Functor/Invariant/Zyntax.hpp"
#include "Data/Map.hpp"
#include "deriver_fixtures.hpp"
#include "qz/List.hpp"
#include "qz/Enum.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace deriver_cases_test_cpp {

using namespace invariant_deriver_fixtures;
using qz::Language::Lomen::Zyntax::Syntax::runQ;
namespace D = qz::Language::Lomen::Zyntax::Datatype;

// Builds an explicit ParensT node around a type. Many of the helpers tested here stop at that
// node, so (a) and a give different answers, and the rows below have to spell it out to pin where
// parentheses are looked through and where they are not.
Type parens(Type t) { return ParensT{std::move(t)}; }

// ---- the class descriptor as instance tables ----

TEST(DeriverCases, ClassDescriptorTables) {
    // Checked at compile time, because the enumFrom, enumFromTo and enumFromThenTo calls below all
    // work on InvariantClass through this concept rather than through functions of its own.
    static_assert(qz::Enum<InvariantClass>);
    EXPECT_EQ(qz::compare(I1, I2), qz::Ordering::LT);
    EXPECT_EQ(qz::compare(I2, I2), qz::Ordering::EQ);
    // Counting up from I2 has already passed the limit I1, so the range is empty. Asking for three
    // elements, more than are expected, lets a surplus element show up while still bounding the
    // read.
    EXPECT_TRUE(qz::enumFromTo(I2, I1).take(3).empty());
    // The first two arguments set a step of +1. The start I1 is within the limit I1, the next
    // value I2 is beyond it, so one element is left.
    EXPECT_EQ(qz::enumFromThenTo(I1, I2, I1).take(3), std::vector<InvariantClass>{I1});
    // Past the second class each cell raises only when it is reached.
    const qz::List<InvariantClass> up = qz::enumFrom(I1);
    // Reading two cells does not touch the third, so nothing is raised even though the list has no
    // stated end. The parentheses round the expected vector are needed: braces do not protect the
    // comma in {I1, I2} from the macro.
    EXPECT_EQ(up.take(2), (std::vector<InvariantClass>{I1, I2}));
    // The first cell from I2 is I2 itself and the second would be class number 3, so asking for
    // five elements has to raise at the second one.
    try {
        (void)qz::enumFrom(I2).take(5);
        // Without this line the test would pass silently if nothing were thrown, since the check
        // in the handler would simply be skipped.
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "No Invariant class for number 3");
    }
    // Statuses compare by alternative and then by content: the same kind variable k is equal, k
    // and j differ, and two alternatives that carry no data still differ from each other.
    EXPECT_EQ(StarKindStatus(IsKindVar{nm(U"k")}), StarKindStatus(IsKindVar{nm(U"k")}));
    EXPECT_NE(StarKindStatus(IsKindVar{nm(U"k")}), StarKindStatus(IsKindVar{nm(U"j")}));
    EXPECT_NE(StarKindStatus(KindStar{}), StarKindStatus(NotKindStar{}));
}

TEST(DeriverCases, GlobalNames) {
    // The unit name contains the project version, so it is assembled from the build's macro. A
    // literal here would break this test at each version change.
    const String unit = U"invariant-" + qz::fromUtf8(QZ_TEST_PROJECT_VERSION);
    // Equality of global names covers unit, module, spelling and namespace, so each row pins all
    // four. The last three rows go through the lookups that take a class: I1 selects the plain
    // name, I2 the one with a 2 in it, for example invmapConstName(I2) giving invmap2Const.
    const struct {
        Name got, want;
    } cases[] = {
        {invariantTypeName(), mkNameG_tc(unit, U"Data.Functor.Invariant", U"Invariant")},
        {invariant2TypeName(), mkNameG_tc(unit, U"Data.Functor.Invariant", U"Invariant2")},
        {invmapValName(), mkNameG_v(unit, U"Data.Functor.Invariant", U"invmap")},
        {invmap2ValName(), mkNameG_v(unit, U"Data.Functor.Invariant", U"invmap2")},
        {invmapConstValName(), mkNameG_v(unit, U"Data.Functor.Invariant.Zyntax.Internal", U"invmapConst")},
        {invmap2ConstValName(), mkNameG_v(unit, U"Data.Functor.Invariant.Zyntax.Internal", U"invmap2Const")},
        {coerceValName(), mkNameG_v(U"orvik-prim", U"Orvik.Prim", U"coerce")},
        {seqValName(), mkNameG_v(U"orvik-prim", U"Orvik.Prim", U"seq")},
        {errorValName(), mkNameG_v(U"orvik-internal", U"Orvik.Internal.Err", U"error")},
        {invmapName(I1), invmapValName()},
        {invmapConstName(I2), invmap2ConstValName()},
        {invariantClassName(I2), invariant2TypeName()},
    };
    for (const auto& c : cases) {
        // The rows carry no label of their own, so the expected name is printed to tell which one
        // failed.
        SCOPED_TRACE(text(qz::show(c.want)));
        EXPECT_EQ(c.got, c.want);
    }
    // The class names live in the type namespace, the methods in the value namespace.
    EXPECT_NE(invariantTypeName(), mkNameG_v(unit, U"Data.Functor.Invariant", U"Invariant"));
    EXPECT_NE(invmapValName(), mkNameG_tc(unit, U"Data.Functor.Invariant", U"invmap"));
}

// ---- kinds ----

TEST(DeriverCases, KindTests) {
    // The kind * -> *, used below both as an annotation and as an expected result.
    const Type kk = fn(star(), star());
    // The column star is the answer of hasKindStar, status that of canRealizeKindStar. They part
    // ways on a kind variable: (a :: k) does not have kind star yet, but could get it by setting k
    // to star, so the status hands back k. With nested signatures the outermost one decides, which
    // is why ((a :: *) :: k) reports k. A bare variable counts as star, a bare constructor such as
    // Int does not, and a kind spelled as the constructor Type is not taken for star.
    const struct {
        const char* what;
        Type t;
        bool star;
        StarKindStatus status;
    } cases[] = {
        {"a", V(U"a"), true, KindStar{}},
        {"a :: *", sig(V(U"a"), star()), true, KindStar{}},
        // Only the signature decides; a non-variable is refused later, by the eta-reduction.
        {"Int :: *", sig(C(U"Int"), star()), true, KindStar{}},
        {"(a :: k) :: *", sig(sig(V(U"a"), V(U"k")), star()), true, KindStar{}},
        {"(a :: *) :: k", sig(sig(V(U"a"), star()), V(U"k")), false, IsKindVar{nm(U"k")}},
        {"Int :: k", sig(C(U"Int"), V(U"k")), false, IsKindVar{nm(U"k")}},
        {"a :: * -> *", sig(V(U"a"), kk), false, NotKindStar{}},
        {"a :: Type", sig(V(U"a"), C(U"Type")), false, NotKindStar{}},
        {"(a)", parens(V(U"a")), false, NotKindStar{}},
        {"Int", C(U"Int"), false, NotKindStar{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hasKindStar(c.t), c.star);
        EXPECT_EQ(canRealizeKindStar(c.t), c.status);
        // Only the IsKindVar status yields a name. The expected name is fixed to k, so a new row
        // with a different kind variable would need its own column.
        EXPECT_EQ(starKindStatusToName(c.status),
                  std::holds_alternative<IsKindVar>(c.status) ? std::optional<Name>(nm(U"k")) : std::nullopt);
    }
    EXPECT_TRUE(isStarOrVar(star()));
    EXPECT_TRUE(isStarOrVar(V(U"k")));
    EXPECT_FALSE(isStarOrVar(C(U"Type")));
    EXPECT_FALSE(isStarOrVar(kk));
    // A variable without a signature is given the kind star. With two signatures the outer kind is
    // returned, here * -> * and not j.
    EXPECT_EQ(tyKind(V(U"a")), star());
    EXPECT_EQ(tyKind(sig(sig(V(U"a"), V(U"j")), kk)), kk);
    // The argument counts the arrows, so 1 gives * -> *.
    EXPECT_EQ(createKindChain(1), kk);

    using Chain = std::optional<std::vector<Name>>;
    // The kind must have exactly as many arguments as the arity says, each of them star or a
    // variable. Mind the two kinds of empty answer: an empty vector means that the chain fits and
    // has no kind variables to set, while nullopt means that it does not fit. Thus * -> * with
    // arity 1 gives an empty vector, but a type without a signature, or j -> k -> * with arity 1,
    // gives nullopt.
    const struct {
        const char* what;
        Int arity;
        Type t;
        Chain names;
    } chains[] = {
        {"k -> *, one", 1, sig(V(U"f"), fn(V(U"k"), star())), std::vector<Name>{nm(U"k")}},
        {"* -> *, one", 1, sig(V(U"f"), kk), std::vector<Name>{}},
        {"k -> k -> *, two: each name once", 2, sig(V(U"p"), fn(V(U"k"), fn(V(U"k"), star()))), std::vector<Name>{nm(U"k")}},
        {"j -> k -> *, one: too long", 1, sig(V(U"p"), fn(V(U"j"), fn(V(U"k"), star()))), std::nullopt},
        {"Type -> *, one", 1, sig(V(U"f"), fn(C(U"Type"), star())), std::nullopt},
        {"no signature, one", 1, V(U"f"), std::nullopt},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hasKindVarChain(c.arity, c.t), c.names);
    }
    // A type variable whose kind mentions two kind variables, so the next two checks can tell a
    // single substitution from a whole map.
    const Type annotated = sig(V(U"a"), fn(V(U"k"), V(U"j")));
    // Only k is replaced, inside the annotation; j and the annotated variable a stay as they are.
    EXPECT_EQ(substNameWithKind(nm(U"k"), kk, annotated), sig(V(U"a"), fn(kk, V(U"j"))));
    // Both entries are applied in one call: k -> j becomes * -> (* -> *).
    EXPECT_EQ(applySubstitutionKind(qz::Data::Map::fromList<Name, Kind>({{nm(U"k"), star()}, {nm(U"j"), kk}}), annotated),
              sig(V(U"a"), fn(star(), kk)));
}

// ---- variables and taking types apart ----

TEST(DeriverCases, VariablesAndDecomposition) {
    // Any number of signatures is peeled off to reach the variable, but parentheses are not, so
    // (a) yields no name and is no type variable for isTyVar either.
    EXPECT_EQ(varTToName_maybe(sig(sig(V(U"a"), star()), V(U"k"))), std::optional<Name>(nm(U"a")));
    EXPECT_EQ(varTToName_maybe(C(U"Int")), std::nullopt);
    EXPECT_EQ(varTToName_maybe(parens(V(U"a"))), std::nullopt);
    EXPECT_TRUE(isTyVar(sig(sig(V(U"a"), star()), star())));
    EXPECT_FALSE(isTyVar(parens(V(U"a"))));
    // With no signature to remove, the type comes back unchanged.
    EXPECT_EQ(unSigT(C(U"Int")), C(U"Int"));

    // The names searched for. The last row of the table holds just b, to show that a different
    // variable does not count.
    const std::vector<Name> a{nm(U"a")};
    // The search goes into both sides of an application and into the kinds of signatures, so T
    // (Int :: a) mentions a. It does not enter infix forms or parentheses, so a variable found
    // there counts as not mentioned.
    const struct {
        const char* what;
        Type t;
        bool mentions;
    } mentions[] = {
        {"in a function part", ap(V(U"a"), C(U"Int")), true},
        {"in a kind", ap(C(U"T"), sig(C(U"Int"), V(U"a"))), true},
        {"under an infix form", ap(C(U"Maybe"), Type(InfixT{V(U"a"), nm(U"+"), C(U"Int")})), false},
        {"under parentheses", ap(C(U"Maybe"), parens(V(U"a"))), false},
        {"another variable", ap(C(U"Maybe"), V(U"b")), false},
    };
    for (const auto& c : mentions) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mentionsName(c.t, a), c.mentions);
        // Types and predicates share one representation here, so the two functions are held to the
        // same answer on each row.
        EXPECT_EQ(predMentionsName(c.t, a), c.mentions);
    }

    // With no arguments the head is returned as it is. Otherwise the arguments are added on the
    // outside, so applying f x to y gives f x y.
    EXPECT_EQ(applyTy(V(U"f"), {}), V(U"f"));
    EXPECT_EQ(applyTy(ap(V(U"f"), V(U"x")), {V(U"y")}), ap(V(U"f"), V(U"x"), V(U"y")));

    using Split = std::pair<Type, std::vector<Type>>;
    // The expected value is the head followed by its arguments from left to right. Parentheses are
    // opened when they enclose an application, so (Either a) b splits into Either with a and b,
    // but (T) a keeps (T) as its head. An infix head contributes its operator as the head and its
    // two operands as the first arguments: a and b come before c.
    const struct {
        const char* what;
        Type t;
        Split out;
    } splits[] = {
        {"parenthesised head kept", ap(parens(C(U"T")), V(U"a")), {parens(C(U"T")), {V(U"a")}}},
        {"signature around an application", sig(ap(C(U"Maybe"), V(U"a")), star()), {C(U"Maybe"), {V(U"a")}}},
        {"infix form in the head", ap(Type(InfixT{V(U"a"), nm(U"Either"), V(U"b")}), V(U"c")), {C(U"Either"), {V(U"a"), V(U"b"), V(U"c")}}},
        {"parentheses around an application", ap(parens(ap(C(U"Either"), V(U"a"))), V(U"b")), {C(U"Either"), {V(U"a"), V(U"b")}}},
        {"a kind application stops", Type(AppKindT{C(U"T"), star()}), {Type(AppKindT{C(U"T"), star()}), {}}},
    };
    for (const auto& c : splits) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unapplyTy(c.t), c.out);
    }

    using Curried = std::pair<Cxt, std::vector<Type>>;
    // ForallT takes binders that carry a specificity, so a plain variable has to be wrapped with
    // one.
    const auto bndr = [](const char32_t* s) { return TyVarBndr<Specificity>(PlainTV<Specificity>{nm(s), Specificity::SpecifiedSpec}); };
    const Type eqA = ap(C(U"Eq"), V(U"a")), showB = ap(C(U"Show"), V(U"b"));
    // The vector lists the argument types and ends with the result type, so a type that is no
    // function gives a single element. For forall a. Eq a => a -> forall b. Show b => b -> Int the
    // contexts are joined from the outside in, as Eq a, Show b, and the types are a, b, Int. A
    // parenthesised function result is kept whole as the last element.
    const struct {
        const char* what;
        Type t;
        Curried out;
    } curried[] = {
        {"not a function", ap(C(U"Maybe"), V(U"a")), {{}, {ap(C(U"Maybe"), V(U"a"))}}},
        {"contexts of nested foralls in order", ForallT{{bndr(U"a")}, {eqA}, fn(V(U"a"), ForallT{{bndr(U"b")}, {showB}, fn(V(U"b"), C(U"Int"))})},
         {{eqA, showB}, {V(U"a"), V(U"b"), C(U"Int")}}},
        {"signatures looked through", sig(fn(V(U"a"), sig(fn(V(U"b"), C(U"Int")), star())), star()), {{}, {V(U"a"), V(U"b"), C(U"Int")}}},
        {"parentheses are not", fn(V(U"a"), parens(fn(V(U"b"), C(U"Int")))), {{}, {V(U"a"), parens(fn(V(U"b"), C(U"Int")))}}},
    };
    for (const auto& c : curried) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(uncurryTy(c.t), c.out);
    }

    // A dropped (Int :: *) passes the kind test and fails here.
    EXPECT_FALSE(canEtaReduce({}, {sig(C(U"Int"), star())}));
    // The kept type holds a just inside parentheses. That matches the row above where mentionsName
    // does not find a variable there, so the dropped a does not stop the reduction.
    EXPECT_TRUE(canEtaReduce({ap(C(U"Maybe"), parens(V(U"a")))}, {V(U"a")}));
    // An empty list has no two equal elements, so it counts as distinct.
    EXPECT_TRUE(allDistinct(std::vector<int>{}));
    // The table has an entry for 1 and none for 3; a missing key gives nullopt rather than an
    // error.
    EXPECT_EQ((lookup2(3, std::vector<std::tuple<int, char, char>>{{1, 'a', 'b'}})), std::nullopt);
    const std::tuple<int, char, std::string> t3{1, 'x', "z"};
    EXPECT_EQ(fst3(t3), 1);
    EXPECT_EQ(thd3(t3), "z");

    // No names are drawn for a count of 0 or less.
    QuasiEnv env;
    EXPECT_EQ(runQ(env, newNameList(U"x", -2)), std::vector<Name>{});
    // The same environment is asked for a name afterwards. Index 0 shows that the call with -2
    // left the counter where it was.
    EXPECT_EQ(env.qNewName(U"y"), fresh(U"y", 0));
}

// Tells type families from the other things that can stand at the head of an application. The
// distinction matters to the deriver because a type family can compute with its argument, so a
// variable inside it cannot simply be mapped, while data families and ordinary data types keep
// their arguments.
TEST(DeriverCases, TypeFamilyHeads) {
    QuasiEnv env;
    addPrelude(env);
    // G has two binders, so the rows can put the variable second or leave an argument out: G Int a
    // and G a are both reported.
    env.addDec(ClosedTypeFamilyD{TypeFamilyHead{nm(U"G"), {rv(U"x"), rv(U"y")}, NoSig{}, std::nullopt}, {}});
    env.addDec(DataFamilyD{nm(U"DF"), {rv(U"x")}, std::nullopt});
    env.addDec(ClassD{{}, nm(U"Cls"), {rv(U"x")}, {}, {}});
    // The head and its arguments are passed separately, as unapplyTy returns them. The head must
    // be the bare family constructor; a signature or parentheses around G already give false.
    const struct {
        const char* what;
        Type head;
        std::vector<Type> args;
        bool in;
    } cases[] = {
        {"second of two family arguments", C(U"G"), {C(U"Int"), V(U"a")}, true},
        {"fewer arguments than binders", C(U"G"), {V(U"a")}, true},
        {"a signature on the head is not looked through", sig(C(U"G"), fn(star(), star())), {V(U"a"), V(U"a")}, false},
        {"nor are parentheses", parens(C(U"G")), {V(U"a"), V(U"a")}, false},
        {"a data family", C(U"DF"), {V(U"a")}, false},
        {"a class", C(U"Cls"), {V(U"a")}, false},
        {"a synonym", C(U"Id"), {V(U"a")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list of names is b and a, and b occurs in no row, so a true result shows that one
        // matching name is enough.
        EXPECT_EQ(runQ(env, isInTypeFamilyApp({nm(U"b"), nm(U"a")}, c.head, c.args)), c.in);
    }
}

// ---- instance heads and the order of their checks ----

std::string headOf(const std::vector<Dec>& decs, const Name& n, InvariantClass c) {
    // Each call gets an environment of its own, so rows can declare the same names, such as D or
    // T, without meeting each other's declarations.
    QuasiEnv env;
    addPrelude(env);
    env.addDecs(decs);
    const auto ds = runQ(env, deriveInstanceFor(c, defaultOptions, n));
    // at() and std::get throw on an empty result or on another kind of declaration, so unexpected
    // output ends the test with an error instead of undefined behaviour.
    const auto& i = std::get<InstanceD>(ds.at(0).node().v);
    return (i.context.empty() ? "" : pp(i.context) + " => ") + pp(i.type);
}

// Checks which parameters are dropped, what happens to kinds on the way, and which constraints are
// put in front. In D (f :: k -> *) (b :: k), dropping b sets k to star; the kept f then has the
// kind * -> *, which both shows in its printed signature and gives it an Invariant constraint.
TEST(DeriverCases, Heads) {
    const Type kk = fn(star(), star());
    // The family is shared by the rows that derive for one of its instances.
    const Dec family = DataFamilyD{nm(U"D"), {rv(U"x"), rv(U"y")}, std::nullopt};
    // Builds an instance of D with two arguments. The arguments are moved into the result, so each
    // call passes fresh types.
    const auto inst = [](Type a, Type b, std::vector<Con> cons = {}, Cxt cxt = {}) {
        return Dec(DataInstD{std::move(cxt), std::nullopt, ap(C(U"D"), std::move(a), std::move(b)), std::nullopt, std::move(cons), {}});
    };
    // The name column is what the deriver is given. For a family instance that is one of its
    // constructors, MkD, because the family name D alone would not say which instance is meant.
    const struct {
        const char* what;
        std::vector<Dec> decs;
        const char32_t* name;
        InvariantClass cls;
        std::string head;
    } cases[] = {
        {"two parameters for Invariant2", {dataD(U"T", {rv(U"a"), rv(U"b")}, {})}, U"T", I2, "Data.Functor.Invariant.Invariant2 T"},
        {"two poly-kinded last parameters", {dataD(U"P", {rkv(U"a", V(U"k")), rkv(U"b", V(U"j"))}, {})}, U"P", I2,
         "Data.Functor.Invariant.Invariant2 P"},
        {"a newtype", {NewtypeD{{}, nm(U"N"), {rkv(U"f", kk), rv(U"a")}, std::nullopt, con(U"MkN", {ap(V(U"f"), V(U"a"))}), {}}}, U"N", I1,
         "Data.Functor.Invariant.Invariant f => Data.Functor.Invariant.Invariant (N f)"},
        {"family: a dropped kind variable set to star in a kept signature", {family, inst(sig(V(U"f"), fn(V(U"k"), star())), sig(V(U"b"), V(U"k")), {con(U"MkD", {})})}, U"MkD", I1,
         "Data.Functor.Invariant.Invariant f => Data.Functor.Invariant.Invariant (D (f :: * -> *))"},
        {"family: a last argument under two star signatures", {family, inst(C(U"Int"), sig(sig(V(U"b"), star()), star()), {con(U"MkD", {})})}, U"MkD", I1,
         "Data.Functor.Invariant.Invariant (D Int)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(headOf(c.decs, nm(c.name), c.cls), c.head);
    }
}

// Pins which failure is reported when a declaration has several. The order matters because the
// first failing check decides the message: in D (Maybe a) a with the context Eq a, the kept Maybe
// a would also block the eta-reduction, yet the context is what gets reported.
TEST(DeriverCases, HeadFailuresInOrder) {
    // The common end of the kind message for Invariant2. It starts with the same quote mark that
    // opens the quoted head, since these messages use one mark on both sides.
    const std::string kind2 = "\u2018\n\tClass Invariant2 expects an argument of kind * -> * -> *";
    const Dec family = DataFamilyD{nm(U"D"), {rv(U"x"), rv(U"y")}, std::nullopt};
    const auto inst = [](Type a, Type b, Cxt cxt = {}) {
        return Dec(DataInstD{std::move(cxt), std::nullopt, ap(C(U"D"), std::move(a), std::move(b)), std::nullopt, {con(U"MkD", {})}, {}});
    };
    // The expected texts are compared whole, including line breaks, tabs and the printed head. In
    // that head the dropped arguments are gone, so T c a b under Invariant2 prints as T c.
    const struct {
        const char* what;
        std::vector<Dec> decs;
        const char32_t* name;
        InvariantClass cls;
        std::string message;
    } cases[] = {
        {"a dropped (Int :: *) is not a variable", {family, inst(V(U"a"), sig(C(U"Int"), star()))}, U"MkD", I1,
         "Cannot eta-reduce to an instance of form \n\tinstance (...) => Data.Functor.Invariant.Invariant (D (a :: *))"},
        // k is both the kind of b and the other dropped argument (k :: *): set to star, it passes
        // the kind test as (* :: *) and is no variable to drop.
        {"a dropped kind variable that is also dropped as a type", {family, inst(sig(V(U"b"), V(U"k")), V(U"k"))}, U"MkD", I2,
         "Cannot eta-reduce to an instance of form \n\tinstance (...) => Data.Functor.Invariant.Invariant2 D"},
        // A last argument of the kind * -> * fails the kind test before anything else.
        {"a last argument of kind * -> * in a family instance", {family, inst(V(U"a"), sig(V(U"f"), fn(star(), star())))}, U"MkD", I1,
         "Cannot derive well-kinded instance of form \u2018Invariant (D ...)\u2018\n\tClass Invariant expects an argument of kind * -> *"},
        {"one argument for Invariant2 after synonym expansion", {dataD(U"T", {rv(U"a")}, {})}, U"T", I2,
         "Cannot derive well-kinded instance of form \u2018Invariant2 (T ...)" + kind2},
        {"the context check comes before the eta-reduction", {family, inst(ap(C(U"Maybe"), V(U"a")), V(U"a"), {ap(C(U"Eq"), V(U"a"))})}, U"MkD", I1,
         "Can't make a derived instance of \u2018Data.Functor.Invariant.Invariant (D (Maybe a))\u2018:\n\tData type \u2018D\u2018 must not have a class context involving the last type argument(s)"},
        {"a context on the first of two dropped parameters", {dataD(U"T", {rv(U"c"), rv(U"a"), rv(U"b")}, {}, {ap(C(U"Eq"), V(U"a"))})}, U"T", I2,
         "Can't make a derived instance of \u2018Data.Functor.Invariant.Invariant2 (T c)\u2018:\n\tData type \u2018T\u2018 must not have a class context involving the last type argument(s)"},
        {"type data after the kinds pass", {TypeDataD{nm(U"TD"), {rv(U"a"), rv(U"b")}, std::nullopt, {}}}, U"TD", I2,
         "Cannot derive instance for \u2018TD\u2018, which is a \u2018type data\u2018 declaration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuasiEnv env;
        addPrelude(env);
        env.addDecs(c.decs);
        // Deriving an instance and making just the mapping function must refuse the same input
        // with the same words. The messages contain no drawn names, so running the second call in
        // the same environment cannot change its text.
        EXPECT_EQ(failureOf([&] { runQ(env, deriveInstanceFor(c.cls, defaultOptions, nm(c.name))); }), c.message);
        EXPECT_EQ(failureOf([&] { runQ(env, makeInvmapFor(c.cls, defaultOptions, nm(c.name))); }), c.message);
    }
}

// ---- method bodies ----

// The case expression inside the derived lambda, rendered as a tree.
std::string bodyOf(const std::vector<Dec>& decs, const char32_t* name, InvariantClass c) {
    // A new environment also restarts the name counter, which the expected strings in the table
    // depend on.
    QuasiEnv env;
    addPrelude(env);
    env.addDecs(decs);
    return innerOf(runQ(env, makeInvmapFor(c, defaultOptions, nm(name))));
}

TEST(DeriverCases, Bodies) {
    // A field without strictness or unpacking marks, needed because record fields are written out
    // here without the bt helper.
    const Bang plain{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    const auto sv = [](const char32_t* s) { return TyVarBndr<Specificity>(PlainTV<Specificity>{nm(s), Specificity::SpecifiedSpec}); };
    // One data type T with a single constructor MkT. The helper t1 gives it the last variable a,
    // t2 the last variables a and b, so a row has to state its fields and nothing else.
    const auto t1 = [](std::vector<Type> fields) { return std::vector<Dec>{dataD(U"T", {rv(U"a")}, {con(U"MkT", std::move(fields))})}; };
    const auto t2 = [](std::vector<Type> fields) { return std::vector<Dec>{dataD(U"T", {rv(U"a"), rv(U"b")}, {con(U"MkT", std::move(fields))})}; };
    // The numbers in the names follow the order of drawing. For Invariant that is value_0,
    // covMap1_1, contraMap1_2 and then the fields from 3; for Invariant2 it is value_0, covMap1_1,
    // covMap2_2, contraMap1_3, contraMap2_4 and then the fields from 5. Lambda variables come
    // after the fields. Drawing one more name early on would therefore shift the suffixes
    // throughout these strings, even if the generated code meant the same.
    const struct {
        const char* what;
        std::vector<Dec> decs;
        const char32_t* name;
        InvariantClass cls;
        std::string body;
    } cases[] = {
        {"a record constructor, matched and rebuilt in prefix form",
         {dataD(U"R", {rv(U"a")}, {RecC{nm(U"MkR"), {{nm(U"first"), plain, V(U"a")}, {nm(U"second"), plain, C(U"Int")}}}})}, U"R", I1,
         "CaseE (VarE value_0) [Match (ConP MkR [] [VarP _arg1_3,VarP _arg2_4]) (NormalB (AppE (AppE (ConE MkR) (AppE (VarE covMap1_1) (VarE _arg1_3))) (VarE _arg2_4))) []]"},
        {"an infix constructor, in prefix form", {dataD(U"I", {rv(U"a")}, {InfixC{bt(C(U"Int")), nm(U":*"), bt(V(U"a"))}})}, U"I", I1,
         "CaseE (VarE value_0) [Match (ConP :* [] [VarP _arg1_3,VarP _arg2_4]) (NormalB (AppE (AppE (ConE :*) (VarE _arg1_3)) (AppE (VarE covMap1_1) (VarE _arg2_4)))) []]"},
        {"Either a b in a contravariant position", t2({fn(ap(C(U"Either"), V(U"a"), V(U"b")), C(U"Int"))}), U"T", I2,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_5]) (NormalB (AppE (ConE MkT) (LamE [VarP n_6] (AppE (VarE _arg1_5) (AppE (AppE (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap2) (VarE contraMap1_3)) (VarE covMap1_1)) (VarE contraMap2_4)) (VarE covMap2_2)) (VarE n_6)))))) []]"},
        {"Either (Maybe a) b", t2({ap(C(U"Either"), ap(C(U"Maybe"), V(U"a")), V(U"b"))}), U"T", I2,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_5]) (NormalB (AppE (ConE MkT) (AppE (AppE (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap2) (LamE [VarP n_6] (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE covMap1_1)) (VarE contraMap1_3)) (VarE n_6)))) (LamE [VarP n_7] (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE contraMap1_3)) (VarE covMap1_1)) (VarE n_7)))) (VarE covMap2_2)) (VarE contraMap2_4)) (VarE _arg1_5)))) []]"},
        {"a kind-annotated variable argument takes the maps themselves", t1({ap(C(U"Maybe"), sig(V(U"a"), star()))}), U"T", I1,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3]) (NormalB (AppE (ConE MkT) (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE covMap1_1)) (VarE contraMap1_2)) (VarE _arg1_3)))) []]"},
        {"forall b. b -> a: the binders leave no trace", t1({ForallT{{sv(U"b")}, {}, fn(V(U"b"), V(U"a"))}}), U"T", I1,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3]) (NormalB (AppE (ConE MkT) (LamE [VarP n_4] (AppE (VarE covMap1_1) (AppE (VarE _arg1_3) (VarE n_4)))))) []]"},
        {"an unboxed pair", t1({ap(UnboxedTupleT{2}, C(U"Int"), V(U"a"))}), U"T", I1,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3]) (NormalB (AppE (ConE MkT) (CaseE (VarE _arg1_3) [Match (ConP Orvik.Prim.(#,#) [] [VarP _arg1_4,VarP _arg2_5]) (NormalB (AppE (AppE (ConE Orvik.Prim.(#,#)) (VarE _arg1_4)) (AppE (VarE covMap1_1) (VarE _arg2_5)))) []]))) []]"},
        {"a function of a function of Maybe a", t1({fn(fn(ap(C(U"Maybe"), V(U"a")), C(U"Int")), C(U"Int"))}), U"T", I1,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3]) (NormalB (AppE (ConE MkT) (LamE [VarP n_4] (AppE (VarE _arg1_3) (LamE [VarP n_5] (AppE (VarE n_4) (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE covMap1_1)) (VarE contraMap1_2)) (VarE n_5)))))))) []]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Look at the order of the maps when a row fails. A covariant use passes covMap before
        // contraMap, and each function argument swaps them: Either a b -> Int gets contraMap1,
        // covMap1, contraMap2, covMap2. In (Maybe a -> Int) -> Int two swaps cancel out, so
        // covMap1 comes first again. For Either (Maybe a) b the first two arguments of invmap2 are
        // lambdas over the same Maybe a, the second with its maps swapped.
        EXPECT_EQ(bodyOf(c.decs, c.name, c.cls), c.body);
    }
}

// Compares the whole generated method as a syntax tree, including the outer lambda and the call
// around the case expression, which the tests on bodies leave out.
TEST(DeriverCases, TheWholeInvariant2Method) {
    QuasiEnv env;
    addPrelude(env);
    env.addDec(dataD(U"T", {rv(U"a"), rv(U"b")}, {con(U"MkT", {V(U"b")})}));
    const std::vector<Dec> ds = runQ(env, deriveInvariant2(nm(U"T")));
    ASSERT_EQ(ds.size(), 1u);
    const auto& i = std::get<InstanceD>(ds[0].node().v);
    EXPECT_EQ(i.overlap, std::nullopt);
    // Guards the index below: the instance must define one method and no more.
    ASSERT_EQ(i.decs.size(), 1u);
    const auto& f = std::get<FunD>(i.decs[0].node().v);
    EXPECT_EQ(f.name, invmap2ValName());
    ASSERT_EQ(f.clauses.size(), 1u);
    // The clause itself takes no patterns, as the arguments are bound by a lambda on its right
    // side.
    EXPECT_TRUE(f.clauses[0].pats.empty());
    EXPECT_TRUE(f.clauses[0].decs.empty());
    const Exp& lam = std::get<NormalB>(f.clauses[0].body).exp;
    // The parameters in invmap2's order, every one passed on to invmap2Const after the body.
    const Name value = fresh(U"value", 0), cov1 = fresh(U"covMap1", 1), cov2 = fresh(U"covMap2", 2), contra1 = fresh(U"contraMap1", 3),
               contra2 = fresh(U"contraMap2", 4), arg = fresh(U"_arg1", 5);
    // Short builders for variables and applications, so the expected tree below can be read in the
    // order of the generated code.
    const auto v = [](const Name& n) { return Exp(VarE{n}); };
    const auto app = [](Exp g, Exp x) { return Exp(AppE{std::move(g), std::move(x)}); };
    // The field has the type b, the second of the two mapped variables, so it goes through covMap2
    // and not covMap1.
    const Exp inner = CaseE{v(value), {Match{ConP{nm(U"MkT"), {}, {VarP{arg}}}, NormalB{app(ConE{nm(U"MkT")}, app(v(cov2), v(arg)))}, {}}}};
    Exp body = app(v(invmap2ConstValName()), inner);
    // Application nests to the left, so each round wraps the previous body: first invmap2Const
    // inner, then that applied to covMap1, and so on up to value. The parameters alternate between
    // covMap and contraMap, unlike the order in which their names were drawn, where both covMap
    // names come first.
    for (const Name& p : {cov1, contra1, cov2, contra2, value}) body = app(std::move(body), v(p));
    EXPECT_EQ(lam, Exp(LamE{{VarP{cov1}, VarP{contra1}, VarP{cov2}, VarP{contra2}, VarP{value}}, body}));
}

TEST(DeriverCases, ConstructorChecks) {
    // Two reasons for refusal in one constructor: the constraint Eq a on the last variable, and
    // the field Either a Int, where a is not in the last argument. The message reveals which check
    // came first.
    const Con both = ForallC{{}, {ap(C(U"Eq"), V(U"a"))}, con(U"MkT", {ap(C(U"Either"), V(U"a"), C(U"Int"))})};
    // The wording for a bad field speaks of the last two variables and arguments for either class,
    // so the same text is expected from Invariant here below and from Invariant2 in the last row.
    const struct {
        const char* what;
        Dec dec;
        InvariantClass cls;
        std::string message;
    } cases[] = {
        // The constructor is checked before any of its fields is mapped.
        {"a constraint and a bad field", dataD(U"T", {rv(U"a")}, {both}), I1,
         "Constructor \u2018MkT\u2018 must be truly polymorphic in the last argument(s) of the data type"},
        {"a constraint on the first of two last variables", dataD(U"T", {rv(U"a"), rv(U"b")}, {ForallC{{}, {ap(C(U"Show"), V(U"a"))}, con(U"MkT", {})}}), I2,
         "Constructor \u2018MkT\u2018 must be truly polymorphic in the last argument(s) of the data type"},
        {"the same bad-field text for Invariant2", dataD(U"T", {rv(U"a"), rv(U"b")}, {con(U"MkT", {ap(ap(C(U"T3"), V(U"a")), C(U"Int"), V(U"b"))})}), I2,
         "Constructor \u2018MkT\u2018 must only use its last two type variable(s) within the last two argument(s) of a data type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuasiEnv env;
        addPrelude(env);
        // Needed by the row with T3 a Int b. Invariant2 allows mapped variables in the last two
        // arguments, Int and b, and a sits in front of them.
        env.addDec(dataD(U"T3", {rv(U"x"), rv(U"y"), rv(U"z")}, {}));
        env.addDec(c.dec);
        EXPECT_EQ(failureOf([&] { runQ(env, makeInvmapFor(c.cls, defaultOptions, nm(U"T"))); }), c.message);
    }

    // Called alone with fewer table entries than the class maps, a constructor is refused.
    QuasiEnv env;
    // From here on matchForConstructor is called directly, with a hand-made constructor
    // description and table in place of what the deriver would prepare.
    addPrelude(env);
    D::ConstructorInfo mk{nm(U"MkT"), {}, {}, {V(U"a")}, {}, D::NormalConstructor{}};
    // Maps a type variable to its two functions, the covariant f first and the contravariant g
    // second. Invariant2 needs two such entries, so this single one is too few for it but right
    // for Invariant.
    const MapperTable one{{nm(U"a"), {nm(U"f"), nm(U"g")}}};
    EXPECT_EQ(failureOf([&] { runQ(env, matchForConstructor(I2, one, mk)); }),
              "Constructor \u2018MkT\u2018 must be truly polymorphic in the last argument(s) of the data type");
    // A bad field fails while the right side is built: the field variables are drawn first.
    QuasiEnv env2;
    addPrelude(env2);
    // The first field, Int, is fine and the second is not, so the failure comes when there are
    // already two field variables to draw.
    D::ConstructorInfo bad{nm(U"MkB"), {}, {}, {C(U"Int"), ap(C(U"Either"), V(U"a"), C(U"Int"))}, {}, D::NormalConstructor{}};
    EXPECT_EQ(failureOf([&] { runQ(env2, matchForConstructor(I1, one, bad)); }),
              "Constructor \u2018MkB\u2018 must only use its last two type variable(s) within the last two argument(s) of a data type");
    // Those two variables took the numbers 0 and 1, so the next name gets 2. A result of 0 would
    // mean that the fields were checked before drawing.
    EXPECT_EQ(env2.qNewName(U"next"), fresh(U"next", 2));
    // The last of more roles decides: a phantom first parameter leaves the ordinary body.
    QuasiEnv env3;
    addPrelude(env3);
    env3.addDecs({dataD(U"T", {rv(U"b"), rv(U"a")}, {con(U"MkT", {V(U"a")})}), RoleAnnotD{nm(U"T"), {Role::PhantomR, Role::RepresentationalR}}});
    EXPECT_EQ(innerOf(runQ(env3, makeInvmap(nm(U"T")))),
              "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3]) (NormalB (AppE (ConE MkT) (AppE (VarE covMap1_1) (VarE _arg1_3)))) []]");
}

// ---- the field-type fold ----

TEST(DeriverCases, FoldForms) {
    QuasiEnv env;
    addPrelude(env);
    // F takes one argument of its own. In F Int a that is Int, and a is applied to the result,
    // which is why this row is folded as an ordinary application.
    env.addDec(OpenTypeFamilyD{TypeFamilyHead{nm(U"F"), {rv(U"x")}, NoSig{}, std::nullopt}});
    // Has three parameters, so the last-two rule of Invariant2 can be told apart from the whole
    // argument list.
    env.addDec(dataD(U"T3", {rv(U"x"), rv(U"y"), rv(U"z")}, {}));
    const MapperTable one{{nm(U"a"), {nm(U"f"), nm(U"g")}}};
    // Has an entry for each mapped variable: f and g belong to a, h and i to b.
    const MapperTable two{{nm(U"a"), {nm(U"f"), nm(U"g")}}, {nm(U"b"), {nm(U"h"), nm(U"i")}}};
    const auto sv = [](const char32_t* s) { return TyVarBndr<Specificity>(PlainTV<Specificity>{nm(s), Specificity::SpecifiedSpec}); };
    const Type maybeA = ap(C(U"Maybe"), V(U"a"));
    // The expected text shows the fold's path. A part without mapped variables is triv, a variable
    // is var when covariant and co when contravariant, and bad marks a variable in a place that
    // cannot be mapped. In app, each bracket holds the result for one argument and, after the
    // slash, the result with the variance flipped. In fun the argument side is flipped, so Either
    // b a -> Int turns [var b / co b] into [co b / var b]. Tuples fold every component by itself,
    // so (a, Int) is accepted although Either a Int is bad.
    const struct {
        const char* what;
        InvariantClass cls;
        Type t;
        const char* out;
    } cases[] = {
        {"a forall in the argument of a function", I1, fn(ForallT{{sv(U"b")}, {}, fn(V(U"b"), V(U"a"))}, C(U"Int")), "fun(forall1 fun(triv, co a), triv)"},
        {"a forall whose body has no last variable", I1, ForallT{{sv(U"b")}, {}, fn(V(U"b"), C(U"Int"))}, "triv"},
        {"an outermost infix form is trivial", I1, Type(InfixT{V(U"a"), nm(U"Either"), V(U"a")}), "triv"},
        // Synonym expansion, run first, takes outermost parentheses away.
        {"outermost parentheses", I1, parens(maybeA), "app [var a / co a]"},
        {"parentheses in the head are looked through", I1, ap(parens(ap(C(U"Either"), C(U"Int"))), V(U"a")), "app [var a / co a]"},
        {"an arrow with one argument", I1, ap(ArrowT{}, V(U"a")), "app [var a / co a]"},
        {"a type literal", I1, Type(LitT{StrTyLit{U"a"}}), "triv"},
        {"a kind application", I1, Type(AppKindT{maybeA, star()}), "triv"},
        {"a visible forall", I1, Type(ForallVisT{{PlainTV<qz::Unit>{nm(U"b"), qz::unit}}, V(U"a")}), "triv"},
        {"a signature over an application", I1, sig(maybeA, star()), "app [var a / co a]"},
        {"a tuple ignores the last-argument rule", I1, ap(TupleT{2}, V(U"a"), C(U"Int")), "tup2 [var a] [triv]"},
        {"a tuple of a wrong argument", I1, ap(TupleT{2}, ap(C(U"Either"), V(U"a"), C(U"Int")), C(U"Int")), "tup2 [bad] [triv]"},
        {"a variable in the head's own application", I1, ap(ap(V(U"g"), V(U"a")), C(U"Int")), "bad"},
        {"the last two of three arguments", I2, ap(ap(C(U"T3"), C(U"Int")), V(U"a"), V(U"b")), "app [var a / co a] [var b / co b]"},
        {"Maybe b for Invariant2", I2, ap(C(U"Maybe"), V(U"b")), "app [var b / co b]"},
        {"a family applied past its own arguments", I1, ap(C(U"F"), C(U"Int"), V(U"a")), "app [var a / co a]"},
        {"a contravariant last-two application", I2, fn(ap(C(U"Either"), V(U"b"), V(U"a")), C(U"Int")), "fun(app co [co b / var b] [co a / var a], triv)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table has to fit the class: one entry for Invariant, two for Invariant2.
        EXPECT_EQ(runQ(env, foldFieldType(describing(), c.cls, c.cls == I1 ? one : two, c.t)), c.out);
    }
    // Each triple carries its argument type as written.
    FFoldType<std::string> types = describing();
    // Replaces just the handler for applications; the others keep describing. It ignores the
    // variance flag and both folded results and prints the first slot of each triple, the argument
    // type.
    types.ft_ty_app = [](bool, std::vector<std::tuple<Type, std::string, std::string>> ts) {
        std::string out;
        for (const auto& t : ts) out += "[" + pp(std::get<0>(t)) + "]";
        return out;
    };
    // Int is not among the last two arguments, so it gets no triple. The signature on b is still
    // there in the second one, although the fold itself looks through it to find the variable.
    EXPECT_EQ(runQ(env, foldFieldType(types, I2, two, ap(ap(C(U"T3"), C(U"Int")), maybeA, sig(V(U"b"), star())))), "[Maybe a][(b :: *)]");
}

} // namespace deriver_cases_test_cpp
