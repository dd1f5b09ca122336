// The instance deriver over declarations registered in a quotation environment: the class
// descriptor and type utilities, the field-type fold, the generated trees and their printed
// text, every failure message, and the options record's text.
#include "Data/Functor/Invariant/Zyntax.hpp"
#include "deriver_fixtures.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Enum.hpp"
#include "qz/Exception.hpp"
#include "qz/List.hpp"
#include "qz/Utf8.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace deriver_test_cpp {

using namespace qz::Data::Functor::Invariant::Zyntax;
using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Int;
using qz::Language::Lomen::Zyntax::Syntax::QuasiEnv;
using qz::Language::Lomen::Zyntax::Syntax::QuoteFailure;
using qz::Language::Lomen::Zyntax::Syntax::runQ;
using Name = qz::Orvik::Internal::Zyntax::Syntax::Name;
using Type = qz::Orvik::Internal::Zyntax::Syntax::Type;
using Exp = qz::Orvik::Internal::Zyntax::Syntax::Exp;
namespace Ppr = qz::Orvik::Internal::Zyntax::Ppr;
using namespace invariant_deriver_fixtures;

// ---- the class descriptor ----

TEST(DeriverClass, EnumerationAndNames) {
    using IC = InvariantClass;
    // The numbering starts at 1 and equals the number of type parameters the class maps, so 0 and
    // 3 lie just outside the range on either side.
    EXPECT_EQ(qz::fromEnum(I1), 1);
    EXPECT_EQ(qz::fromEnum(I2), 2);
    EXPECT_EQ(qz::toEnum<IC>(1), I1);
    EXPECT_EQ(qz::toEnum<IC>(2), I2);
    EXPECT_EQ(qz::succ(I1), I2);
    EXPECT_EQ(qz::pred(I2), I1);
    EXPECT_LT(I1, I2);
    // Asking for three cells of a two-cell list also checks that the bounded form ends by itself
    // at its limit.
    EXPECT_EQ(qz::enumFromTo(I1, I2).take(3), (std::vector<IC>{I1, I2}));
    // The step is 1 - 2 = -1, so the list runs downwards from 2 and stops at the limit 1.
    EXPECT_EQ(qz::enumFromThenTo(I2, I1, I1).take(3), (std::vector<IC>{I2, I1}));
    // The unbounded forms are asked for exactly as many cells as there are classes left. One more
    // cell would raise, as the error table below checks.
    EXPECT_EQ(qz::enumFrom(I1).take(2), (std::vector<IC>{I1, I2}));
    EXPECT_EQ(qz::enumFrom(I2).take(1), (std::vector<IC>{I2}));
    EXPECT_EQ(qz::enumFromThen(I2, I1).take(2), (std::vector<IC>{I2, I1}));
    EXPECT_EQ(qz::enumFromThen(I1, I2).take(2), (std::vector<IC>{I1, I2}));
    // A step of 0 repeats one class without end.
    EXPECT_EQ(qz::enumFromThen(I2, I2).take(4), (std::vector<IC>(4, I2)));
    // A step of 0 never passes the limit, so even the bounded form repeats and take has to cut it
    // off.
    EXPECT_EQ(qz::enumFromThenTo(I1, I1, I2).take(4), (std::vector<IC>(4, I1)));
    // The number in each message is the one that fell outside the range: pred(I1) reports 1 - 1 =
    // 0, and the third cell after I2, I1 is again 0. In the enumFromTo row the error comes from
    // evaluating the toEnum argument, before any list exists.
    const struct {
        std::function<void()> f;
        const char* message;
    } errors[] = {
        {[] { qz::toEnum<IC>(-3); }, "No Invariant class for number -3"},
        {[] { qz::toEnum<IC>(0); }, "No Invariant class for number 0"},
        {[] { qz::succ(I2); }, "No Invariant class for number 3"},
        {[] { qz::pred(I1); }, "No Invariant class for number 0"},
        {[] { (void)qz::enumFromTo(I1, qz::toEnum<IC>(3)); }, "No Invariant class for number 3"},
        // The unbounded forms raise at the first cell past the classes, when it is demanded.
        {[] { (void)qz::enumFrom(I1).take(3); }, "No Invariant class for number 3"},
        {[] { (void)qz::enumFrom(I2).take(2); }, "No Invariant class for number 3"},
        {[] { (void)qz::enumFromThen(I2, I1).take(3); }, "No Invariant class for number 0"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.message);
        try {
            e.f();
            // This is reached only when the call returns normally, so a row that raises nothing is
            // reported instead of passing silently.
            ADD_FAILURE() << "no error";
        } catch (const qz::ErrorCall& x) {
            EXPECT_EQ(x.message(), e.message);
        }
    }
    // The package part of a global name includes the project version, which the build passes in as
    // a macro. Names built with a different version would not compare equal.
    const String unit = U"invariant-" + qz::fromUtf8(QZ_TEST_PROJECT_VERSION);
    // Class names are made with mkNameG_tc and function names with mkNameG_v, which keeps the type
    // and value namespaces apart even for equal spellings.
    EXPECT_EQ(invariantClassName(I1), mkNameG_tc(unit, U"Data.Functor.Invariant", U"Invariant"));
    EXPECT_EQ(invariantClassName(I2), mkNameG_tc(unit, U"Data.Functor.Invariant", U"Invariant2"));
    EXPECT_EQ(invmapName(I2), mkNameG_v(unit, U"Data.Functor.Invariant", U"invmap2"));
    EXPECT_EQ(invmapConstName(I1), mkNameG_v(unit, U"Data.Functor.Invariant.Zyntax.Internal", U"invmapConst"));
    EXPECT_EQ(coerceValName(), mkNameG_v(U"orvik-prim", U"Orvik.Prim", U"coerce"));
    EXPECT_EQ(errorValName(), mkNameG_v(U"orvik-internal", U"Orvik.Internal.Err", U"error"));
    // The constant maps give their first argument and leave the functions alone.
    const auto boom = [](int) -> int { throw std::logic_error("called"); };
    // boom throws when it is called, so getting 7 back also shows that no mapping function ran.
    // The trailing 8 takes the place of the mapped value and is ignored too.
    EXPECT_EQ(invmapConst(7, boom, boom, 8), 7);
    EXPECT_EQ(invmap2Const(7, boom, boom, boom, boom, 8), 7);
}

// ---- type utilities ----

TEST(DeriverTypes, UnapplyAndUncurry) {
    // The left-nested application is taken apart into its head and its arguments in source order:
    // AppT{AppT{Either, Int}, Char} gives Either and {Int, Char}.
    EXPECT_EQ(unapplyTy(ap(C(U"Either"), C(U"Int"), C(U"Char"))), (std::pair<Type, std::vector<Type>>{C(U"Either"), {C(U"Int"), C(U"Char")}}));
    // An infix type counts as its operator applied to two operands, so a + b has the constructor +
    // as its head.
    EXPECT_EQ(unapplyTy(Type(InfixT{V(U"a"), nm(U"+"), V(U"b")})), (std::pair<Type, std::vector<Type>>{C(U"+"), {V(U"a"), V(U"b")}}));
    EXPECT_EQ(unapplyTy(V(U"a")), (std::pair<Type, std::vector<Type>>{V(U"a"), {}}));
    // A signature on the head survives the split, while the parentheses in the ParensT case below
    // are dropped.
    const Type kHead = sig(C(U"T"), fn(star(), star()));
    EXPECT_EQ(unapplyTy(ap(kHead, V(U"a"))), (std::pair<Type, std::vector<Type>>{kHead, {V(U"a")}}));
    EXPECT_EQ(unapplyTy(Type(ParensT{ap(C(U"Maybe"), V(U"a"))})), (std::pair<Type, std::vector<Type>>{C(U"Maybe"), {V(U"a")}}));
    const Type eqA = ap(C(U"Eq"), V(U"a"));
    const Type unit = TupleT{0};
    // The type is forall a b. Eq a => (a -> b) -> Char -> (), with a nested arrow in the first
    // argument to show how deep the splitting goes.
    const Type t = ForallT{{PlainTV<Specificity>{nm(U"a"), Specificity::SpecifiedSpec}, PlainTV<Specificity>{nm(U"b"), Specificity::SpecifiedSpec}},
                           {eqA},
                           fn(fn(V(U"a"), V(U"b")), fn(C(U"Char"), unit))};
    // The quantifier is removed, its context is returned separately, and the arrows are split
    // along the right side only. The argument a -> b stays whole, and the last entry is the result
    // type.
    EXPECT_EQ(uncurryTy(t), (std::pair<Cxt, std::vector<Type>>{{eqA}, {fn(V(U"a"), V(U"b")), C(U"Char"), unit}}));
    EXPECT_EQ(uncurryKind(fn(V(U"k1"), fn(V(U"k2"), star()))), (std::vector<Type>{V(U"k1"), V(U"k2"), star()}));
    // The result kind is the last entry of the list, so a kind without arrows still gives one
    // element.
    EXPECT_EQ(uncurryKind(star()), (std::vector<Type>{star()}));
    EXPECT_EQ(createKindChain(0), star());
    // The number counts the arrows: 2 gives * -> * -> *, and 0 gives plain *.
    EXPECT_EQ(createKindChain(2), fn(star(), fn(star(), star())));
    EXPECT_EQ(applyTyCon(nm(U"T"), {V(U"a"), V(U"b")}), ap(C(U"T"), V(U"a"), V(U"b")));
    EXPECT_EQ(applyClass(nm(U"C"), nm(U"a")), ap(C(U"C"), V(U"a")));
}

TEST(DeriverTypes, Kinds) {
    using Chain = std::optional<std::vector<Name>>;
    // The kind k -> * -> * takes two arguments. Each may be * or a kind variable, and only the
    // variables are reported, so the answer is {k}.
    EXPECT_EQ(hasKindVarChain(2, sig(V(U"a"), fn(V(U"k"), fn(star(), star())))), Chain(std::vector<Name>{nm(U"k")}));
    // An argument of kind * -> * is neither * nor a variable, so there is no chain at all.
    EXPECT_EQ(hasKindVarChain(2, sig(V(U"a"), fn(fn(star(), star()), fn(star(), star())))), Chain());
    EXPECT_EQ(hasKindVarChain(1, V(U"a")), Chain());
    // With no arguments asked for, the answer is a present but empty list. This differs from the
    // absent result above, which means that the kind does not fit.
    EXPECT_EQ(hasKindVarChain(0, V(U"a")), Chain(std::vector<Name>{}));
    // A variable without a signature is taken to have kind *. With a signature, * is accepted, a
    // lone kind variable is reported so that it can later be replaced by *, and an arrow kind is
    // refused.
    EXPECT_EQ(canRealizeKindStar(V(U"a")), StarKindStatus(KindStar{}));
    EXPECT_EQ(canRealizeKindStar(sig(V(U"a"), star())), StarKindStatus(KindStar{}));
    EXPECT_EQ(canRealizeKindStar(sig(V(U"a"), V(U"k"))), StarKindStatus(IsKindVar{nm(U"k")}));
    EXPECT_EQ(canRealizeKindStar(sig(V(U"a"), fn(star(), star()))), StarKindStatus(NotKindStar{}));
    EXPECT_EQ(canRealizeKindStar(sig(V(U"a"), C(U"Type"))), StarKindStatus(NotKindStar{})); // only StarT is star
    EXPECT_EQ(canRealizeKindStar(C(U"Int")), StarKindStatus(NotKindStar{}));
    // The names keep the order of the statuses, and entries that are not kind variables are
    // skipped.
    EXPECT_EQ(catKindVarNames({IsKindVar{nm(U"k")}, KindStar{}, IsKindVar{nm(U"j")}}), (std::vector<Name>{nm(U"k"), nm(U"j")}));
    EXPECT_TRUE(hasKindStar(sig(V(U"a"), star())));
    // This check is stricter than canRealizeKindStar: a kind variable that could become * does not
    // count as *.
    EXPECT_FALSE(hasKindStar(sig(V(U"a"), V(U"k"))));
    // Only the listed names are replaced. The variable a is not in the list, so it keeps its name
    // while its kind k -> j becomes * -> *.
    EXPECT_EQ(substNamesWithKindStar({nm(U"k"), nm(U"j")}, sig(V(U"a"), fn(V(U"k"), V(U"j")))), sig(V(U"a"), fn(star(), star())));
    // Nested signatures are looked through until the variable is reached.
    EXPECT_EQ(varTToName(sig(sig(V(U"a"), star()), star())), nm(U"a"));
    try {
        // The failure is an ErrorCall rather than a QuoteFailure, so failureOf would not catch it
        // and the check is written out by hand.
        varTToName(C(U"Int"));
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Not a type variable!");
    }
    // Just the outermost signature is removed; the inner one stays.
    EXPECT_EQ(unSigT(sig(sig(V(U"a"), star()), star())), sig(V(U"a"), star()));
}

TEST(DeriverTypes, EtaReductionAndMentions) {
    // Dropping trailing arguments is allowed when they are distinct type variables and none of
    // them occurs in the arguments that remain. With Maybe a remaining, a cannot be dropped,
    // because the shortened type would still refer to it. Dropping nothing meets the rule
    // trivially, and a kind signature does not stop a type from being a variable.
    const struct {
        const char* what;
        std::vector<Type> remaining, dropped;
        bool ok;
    } cases[] = {
        {"distinct variables", {C(U"Int")}, {V(U"a"), V(U"b")}, true},
        {"repeated", {}, {V(U"a"), V(U"a")}, false},
        {"mentioned before", {ap(C(U"Maybe"), V(U"a"))}, {V(U"a")}, false},
        {"not a variable", {}, {C(U"Int")}, false},
        {"nothing dropped", {V(U"a")}, {}, true},
        {"kinded variable", {}, {sig(V(U"a"), star())}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(canEtaReduce(c.remaining, c.dropped), c.ok);
    }
    const Type underForall = ap(C(U"Maybe"), Type(ForallT{{PlainTV<Specificity>{nm(U"x"), Specificity::SpecifiedSpec}}, {}, V(U"a")}));
    // The search does not go below a ForallT, so the a in Maybe (forall x. a) is not reported.
    EXPECT_FALSE(mentionsName(underForall, {nm(U"a")}));
    EXPECT_TRUE(mentionsName(ap(C(U"Maybe"), sig(V(U"a"), star())), {nm(U"a")}));
    // Kinds in signatures are searched as well, and one match from the list of names is enough: k
    // is found although b is absent.
    EXPECT_TRUE(mentionsName(sig(C(U"T"), V(U"k")), {nm(U"b"), nm(U"k")}));
    EXPECT_TRUE(allDistinct(std::vector<int>{1, 2, 3}));
    // The equal elements are not neighbours, so comparing adjacent elements would not be enough.
    EXPECT_FALSE(allDistinct(std::vector<int>{1, 2, 1}));
    // The key 2 occurs twice and the first row wins, giving c and d rather than e and f.
    EXPECT_EQ((lookup2(2, std::vector<std::tuple<int, char, char>>{{1, 'a', 'b'}, {2, 'c', 'd'}, {2, 'e', 'f'}})), (std::optional<std::pair<char, char>>{{'c', 'd'}}));
    QuasiEnv env;
    // An empty request draws no names, which the next check confirms: its numbers still start at
    // 0.
    EXPECT_EQ(runQ(env, newNameList(U"a", 0)), std::vector<Name>{});
    // Two counters are at work. The suffix in the base name runs from 1, while the unique number
    // from the environment runs from 0.
    EXPECT_EQ(runQ(env, newNameList(U"a", 3)), (std::vector<Name>{fresh(U"a1", 0), fresh(U"a2", 1), fresh(U"a3", 2)}));
}

TEST(DeriverTypes, TypeFamilyArguments) {
    QuasiEnv env;
    addPrelude(env);
    // F and G take one parameter each. This arity decides which arguments belong to the family
    // itself and which are merely applied to its result.
    env.addDec(OpenTypeFamilyD{TypeFamilyHead{nm(U"F"), {rv(U"x")}, NoSig{}, std::nullopt}});
    env.addDec(ClosedTypeFamilyD{TypeFamilyHead{nm(U"G"), {rv(U"x")}, NoSig{}, std::nullopt}, {}});
    const struct {
        const char* what;
        Type head;
        std::vector<Type> args;
        bool in;
    } cases[] = {
        {"open family argument", C(U"F"), {V(U"a")}, true},
        {"closed family argument", C(U"G"), {ap(C(U"Maybe"), V(U"a"))}, true},
        {"beyond the family's arity", C(U"F"), {C(U"Int"), V(U"a")}, false},
        {"a data type", C(U"Maybe"), {V(U"a")}, false},
        {"a variable head", V(U"f"), {V(U"a")}, false},
        {"other variables", C(U"F"), {V(U"b")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is true when the head is a type family and one of the arguments within its
        // arity mentions a listed name. In F Int a the arity is 1, so only Int is inspected and
        // the answer is false. In G (Maybe a) the name is found deeper inside the argument.
        EXPECT_EQ(runQ(env, isInTypeFamilyApp({nm(U"a")}, c.head, c.args)), c.in);
    }
    // A constructor head is looked up in the environment to learn whether it is a family, so an
    // undeclared one fails. The undeclared variable head f in the table gives false instead.
    EXPECT_EQ(failureOf([&] { runQ(env, isInTypeFamilyApp({nm(U"a")}, C(U"Nope"), {})); }), "Nope is not in scope at a reify");
}

// ---- the field-type fold, with cases that describe what they see ----

TEST(DeriverFold, Classification) {
    QuasiEnv env;
    addPrelude(env);
    env.addDec(OpenTypeFamilyD{TypeFamilyHead{nm(U"F"), {rv(U"x")}, NoSig{}, std::nullopt}});
    // Each entry pairs a mapped type variable with the names of its two mapping functions.
    // Variables missing from the table are treated as constants. The describing cases print the
    // type variable and not the functions, so f, g, h and i do not appear in the expected texts.
    const MapperTable one{{nm(U"a"), {nm(U"f"), nm(U"g")}}};
    const MapperTable two{{nm(U"a"), {nm(U"f"), nm(U"g")}}, {nm(U"b"), {nm(U"h"), nm(U"i")}}};
    const auto sv = [](const char32_t* s) { return TyVarBndr<Specificity>(PlainTV<Specificity>{nm(s), Specificity::SpecifiedSpec}); };
    // Going to the left of an arrow flips the variance, and going there twice restores it. In (a
    // -> Int) -> Int the a lies left of two arrows, hence "var a", while in a -> Int it lies left
    // of one, hence "co a". Tuples fold every component, so a may stand at any position in them.
    const struct {
        const char* what;
        // The class fixes how many trailing arguments of an application may mention mapped
        // variables: one for I1, two for I2. So Either Int a folds and Either a Int is bad for I1,
        // and T3 a Int b is bad for I2 because a lies before the last two.
        InvariantClass cls;
        // A type that mentions no mapped variable is trivial whatever its shape. A forall that
        // binds a hides the mapped one, so forall a. a -> a is trivial, whereas forall b. b -> a
        // still folds its body. Synonyms are expanded first: Id (Maybe a) gives the same result as
        // Maybe a.
        Type t;
        // The text "bad" stands for a place where no mapping can be built: a mapped variable in
        // the head of an application, in an earlier argument, in a kind, or in a type family
        // argument.
        const char* out;
    } cases[] = {
        {"Int", I1, C(U"Int"), "triv"},
        {"a", I1, V(U"a"), "var a"},
        {"a -> Int", I1, fn(V(U"a"), C(U"Int")), "fun(co a, triv)"},
        {"a -> a", I1, fn(V(U"a"), V(U"a")), "fun(co a, var a)"},
        {"(a -> Int) -> Int", I1, fn(fn(V(U"a"), C(U"Int")), C(U"Int")), "fun(fun(var a, triv), triv)"},
        {"Maybe a", I1, ap(C(U"Maybe"), V(U"a")), "app [var a / co a]"},
        {"Maybe a -> Int", I1, fn(ap(C(U"Maybe"), V(U"a")), C(U"Int")), "fun(app co [co a / var a], triv)"},
        {"Either Int a", I1, ap(C(U"Either"), C(U"Int"), V(U"a")), "app [var a / co a]"},
        {"Either a Int", I1, ap(C(U"Either"), V(U"a"), C(U"Int")), "bad"},
        {"Either a b, two", I2, ap(C(U"Either"), V(U"a"), V(U"b")), "app [var a / co a] [var b / co b]"},
        {"(a, Int)", I1, ap(TupleT{2}, V(U"a"), C(U"Int")), "tup2 [var a] [triv]"},
        {"(# a, Int, Int #)", I1, ap(ap(UnboxedTupleT{3}, V(U"a"), C(U"Int")), C(U"Int")), "utup3 [var a] [triv] [triv]"},
        {"other variable", I1, V(U"c"), "triv"},
        {"other variable applied", I1, ap(V(U"g"), C(U"Int")), "triv"},
        {"g a", I1, ap(V(U"g"), V(U"a")), "app [var a / co a]"},
        {"a applied to Int: no argument mentions a", I1, ap(V(U"a"), C(U"Int")), "triv"},
        {"a in the head", I1, ap(V(U"a"), V(U"a")), "bad"},
        {"a in an earlier argument", I2, ap(ap(C(U"T3"), V(U"a")), C(U"Int"), V(U"b")), "bad"},
        {"forall b. b -> a", I1, ForallT{{sv(U"b")}, {}, fn(V(U"b"), V(U"a"))}, "forall1 fun(triv, var a)"},
        {"forall a. a -> a", I1, ForallT{{sv(U"a")}, {}, fn(V(U"a"), V(U"a"))}, "triv"},
        {"kind mentions a", I1, sig(C(U"Int"), V(U"a")), "bad"},
        {"a :: *", I1, sig(V(U"a"), star()), "var a"},
        {"synonym for Maybe a", I1, ap(C(U"Id"), ap(C(U"Maybe"), V(U"a"))), "app [var a / co a]"},
        {"family argument", I1, ap(C(U"F"), V(U"a")), "bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table has to match the class: one entry for Invariant and two for Invariant2. Under
        // I1 the variable b is therefore an ordinary constant.
        EXPECT_EQ(runQ(env, foldFieldType(describing(), c.cls, c.cls == I1 ? one : two, c.t)), c.out);
    }
}

TEST(DeriverFold, DeepFieldTypesFold) {
    // A field of a hundred thousand arrows: the fold and the synonym pass go on past the
    // machine stack.
    QuasiEnv env;
    addPrelude(env);
    const MapperTable one{{nm(U"a"), {nm(U"f"), nm(U"g")}}};
    FFoldType<Int> counting;
    // Leaves count 0 and each arrow adds 1 to the sum of its two sides, so the result is the
    // number of arrows in the type.
    counting.ft_triv = 0;
    counting.ft_var = [](const Name&) { return Int(0); };
    counting.ft_co_var = [](const Name&) { return Int(0); };
    counting.ft_fun = [](Int a, Int r) { return a + r + 1; };
    // The cases that this field should not reach give -1, so landing in one of them would change
    // the total and fail the comparison.
    counting.ft_tup = [](TupleSort, std::vector<Int>) { return Int(-1); };
    counting.ft_ty_app = [](bool, std::vector<std::tuple<Type, Int, Int>>) { return Int(-1); };
    counting.ft_bad_app = -1;
    counting.ft_forall = [](std::vector<TyVarBndr<Specificity>>, Int r) { return r; };
    constexpr Int depth = static_cast<Int>(qz_test::deepSize(100000, 20000));
    Type t = V(U"a");
    // The type grows from the inside out: each round puts one more Int in front, giving Int ->
    // (Int -> ... -> a). The nesting is on the right side, and moving t avoids handing over a copy
    // of the tree each round.
    for (Int i = 0; i < depth; ++i) t = fn(C(U"Int"), std::move(t));
    EXPECT_EQ(runQ(env, foldFieldType(counting, I1, one, t)), depth);
    // The whole instance over such a field: one lambda per arrow.
    env.addDec(dataD(U"Deep", {rv(U"a")}, {con(U"MkDeep", {t})}));
    // The result is checked only for holding one declaration. What matters here is that deriving
    // finishes at this depth.
    const std::vector<Dec> ds = runQ(env, deriveInvariant(nm(U"Deep")));
    ASSERT_EQ(ds.size(), 1u);
}

// ---- derived declarations ----

TEST(DeriverDeclarations, TheWholeInstance) {
    QuasiEnv env;
    addPrelude(env);
    // The three fields cover the three basic treatments: a bare variable, an application that
    // needs a nested map, and a constant.
    env.addDec(dataD(U"T", {rv(U"a")}, {con(U"MkT", {V(U"a"), ap(C(U"Maybe"), V(U"a")), C(U"Int")})}));
    // The numbers follow the order in which the deriver draws names: the value first, then the two
    // functions, then one argument per field. A change in that order changes the expected tree
    // even when the meaning stays the same.
    const Name value = fresh(U"value", 0), cov = fresh(U"covMap1", 1), contra = fresh(U"contraMap1", 2);
    const Name a1 = fresh(U"_arg1", 3), a2 = fresh(U"_arg2", 4), a3 = fresh(U"_arg3", 5);
    const auto v = [](const Name& n) { return Exp(VarE{n}); };
    const auto app = [](Exp f, Exp x) { return Exp(AppE{std::move(f), std::move(x)}); };
    // This is MkT (covMap1 _arg1) (invmap covMap1 contraMap1 _arg2) _arg3. The Int field is passed
    // on untouched, without an identity function around it.
    const Exp rebuilt = app(app(app(ConE{nm(U"MkT")}, app(v(cov), v(a1))), app(app(app(v(invmapValName()), v(cov)), v(contra)), v(a2))), v(a3));
    const Exp inner = CaseE{v(value), {Match{ConP{nm(U"MkT"), {}, {VarP{a1}, VarP{a2}, VarP{a3}}}, NormalB{rebuilt}, {}}}};
    // The lambda binds the functions before the value although the value was drawn first.
    // invmapConst returns the inner case expression and also receives every lambda variable, so
    // each of them is mentioned even when the inner body does not need it.
    const Exp lam = LamE{{VarP{cov}, VarP{contra}, VarP{value}}, app(app(app(app(v(invmapConstValName()), inner), v(cov)), v(contra)), v(value))};
    // The last parameter is dropped from the head, so the instance is for T and not for T a. The
    // context is empty because T has no remaining parameter to constrain.
    const Dec expected = InstanceD{std::nullopt, {}, ap(ConT{invariantTypeName()}, C(U"T")), {FunD{invmapValName(), {Clause{{}, NormalB{lam}, {}}}}}};
    const std::vector<Dec> ds = runQ(env, deriveInvariant(nm(U"T")));
    ASSERT_EQ(ds.size(), 1u);
    // The trees are compared before the text, so a wrong derivation can be told apart from a
    // change in the printer.
    EXPECT_EQ(ds[0], expected);
    // The printer numbers the names afresh in the order they are bound in the text, so these
    // numbers differ from the drawn ones: covMap1 was drawn as 1 and prints as covMap1_0, and
    // value was drawn as 0 and prints as value_2. The wide indentation is the layout column of the
    // case alternative and is part of the expected text.
    EXPECT_EQ(pp(ds[0]),
              "instance Data.Functor.Invariant.Invariant T\n"
              "    where {Data.Functor.Invariant.invmap = \\covMap1_0 contraMap1_1 value_2 -> "
              "Data.Functor.Invariant.Zyntax.Internal.invmapConst (case value_2 of\n"
              "                                                                                                                                  {MkT _arg1_3\n"
              "                                                                                                                                       _arg2_4\n"
              "                                                                                                                                       _arg3_5 -> MkT (covMap1_0 _arg1_3) "
              "(Data.Functor.Invariant.invmap covMap1_0 contraMap1_1 _arg2_4) _arg3_5}) covMap1_0 contraMap1_1 value_2}");
    // make gives the lambda alone, with the same names drawn in the same order.
    QuasiEnv env2;
    // A second environment is needed because its numbers start at 0 again; in the first one the
    // names are already used up and the tree would not equal lam.
    addPrelude(env2);
    env2.addDec(dataD(U"T", {rv(U"a")}, {con(U"MkT", {V(U"a"), ap(C(U"Maybe"), V(U"a")), C(U"Int")})}));
    EXPECT_EQ(runQ(env2, makeInvmap(nm(U"T"))), lam);
}

// A type and its constructor written with one plain name: the type's name reaches the type,
// the constructor's global name its constructor, and both derive the same instance.
TEST(DeriverDeclarations, TypeAndConstructorSharingOneName) {
    QuasiEnv env;
    addPrelude(env);
    env.addDec(dataD(U"Box", {rv(U"a")}, {con(U"Box", {V(U"a")})}));
    const std::vector<Dec> byType = runQ(env, deriveInvariant(nm(U"Box")));
    ASSERT_EQ(byType.size(), 1u);
    const auto& head = std::get<InstanceD>(byType[0].node().v);
    EXPECT_EQ(head.type, ap(ConT{invariantTypeName()}, C(U"Box")));
    // The plain name Box fits both the type and the constructor, and the lookup gives the type.
    EXPECT_TRUE(std::holds_alternative<TyConI>(runQ(env, qz::Language::Lomen::Zyntax::Syntax::reify(nm(U"Box")))));
    // Lower-case names are values first: a record selector and a type variable of one name.
    env.addDec(dataD(U"R", {}, {RecC{nm(U"R"), {{nm(U"x"), bt(C(U"Int")).first, C(U"Int")}}}}));
    // The type variable is registered after the selector of the same name, yet the lookup below
    // still finds the selector, so the later entry does not win.
    env.addInfo(nm(U"x"), TyVarI{nm(U"x"), star()});
    EXPECT_TRUE(std::holds_alternative<VarI>(runQ(env, qz::Language::Lomen::Zyntax::Syntax::reify(nm(U"x")))));
    // R is again both a type and a constructor, this time a record constructor, and the type is
    // found first as with Box.
    EXPECT_TRUE(std::holds_alternative<TyConI>(runQ(env, qz::Language::Lomen::Zyntax::Syntax::reify(nm(U"R")))));
}

// Each derived body, given the declarations, the name and the class.
struct Body {
    const char* what;
    // These are added after the prelude, so a row may use Maybe, Either, Int and Id without
    // declaring them.
    std::vector<Dec> decs;
    // This is either a type or, for a family instance, one of its constructors: the row for MkD
    // reaches its data instance that way.
    const char32_t* name;
    InvariantClass cls;
    // The flag matters for types without constructors. When it is false the body forces the value
    // with seq and then calls error, and when it is true the body is a case without alternatives.
    Options opts;
    // The text comes from show and keeps the drawn numbers, unlike the printed form above, so the
    // value is always value_0 here.
    std::string inner;
};
TEST(DeriverDeclarations, Bodies) {
    const Dec empty = dataD(U"E", {rv(U"a")}, {});
    const Dec synFamily = DataFamilyD{nm(U"D"), {rv(U"x")}, std::nullopt};
    // Field names start at 3 for Invariant and at 5 for Invariant2, after the value and two
    // functions per parameter; the Invariant2 order is covMap1_1, covMap2_2, contraMap1_3,
    // contraMap2_4. A field a -> Int becomes a lambda that applies contraMap1 to its argument
    // before calling the field. Phantom roles are decided before emptiness, so a phantom empty
    // type gives coerce even with the empty-case option. For Invariant2 both parameters must be
    // phantom; with one of two, the ordinary case is built.
    const std::vector<Body> bodies = {
        {"function fields", {dataD(U"T", {rv(U"a")}, {con(U"MkT", {fn(V(U"a"), C(U"Int")), fn(fn(V(U"a"), C(U"Int")), V(U"a"))})})}, U"T", I1, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3,VarP _arg2_4]) (NormalB (AppE (AppE (ConE MkT) (LamE [VarP n_5] (AppE (VarE _arg1_3) (AppE (VarE contraMap1_2) (VarE n_5))))) (LamE [VarP n_6] (AppE (VarE covMap1_1) (AppE (VarE _arg2_4) (LamE [VarP n_7] (AppE (VarE n_6) (AppE (VarE covMap1_1) (VarE n_7))))))))) []]"},
        {"tuple field", {dataD(U"T", {rv(U"a")}, {con(U"MkT", {ap(TupleT{2}, V(U"a"), C(U"Int"))})})}, U"T", I1, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3]) (NormalB (AppE (ConE MkT) (CaseE (VarE _arg1_3) [Match (ConP Orvik.Tuple.(,) [] [VarP _arg1_4,VarP _arg2_5]) (NormalB (AppE (AppE (ConE Orvik.Tuple.(,)) (AppE (VarE covMap1_1) (VarE _arg1_4))) (VarE _arg2_5))) []]))) []]"},
        {"nested and contravariant applications", {dataD(U"T", {rv(U"a")}, {con(U"MkT", {ap(C(U"Maybe"), ap(C(U"Maybe"), V(U"a"))), fn(ap(C(U"Maybe"), V(U"a")), C(U"Int"))})})}, U"T", I1, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3,VarP _arg2_4]) (NormalB (AppE (AppE (ConE MkT) (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (LamE [VarP n_5] (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE covMap1_1)) (VarE contraMap1_2)) (VarE n_5)))) (LamE [VarP n_6] (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE contraMap1_2)) (VarE covMap1_1)) (VarE n_6)))) (VarE _arg1_3))) (LamE [VarP n_7] (AppE (VarE _arg2_4) (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE contraMap1_2)) (VarE covMap1_1)) (VarE n_7)))))) []]"},
        {"two parameters", {dataD(U"T", {rv(U"a"), rv(U"b")}, {con(U"MkT", {ap(C(U"Either"), V(U"a"), V(U"b")), ap(C(U"Maybe"), V(U"b"))})})}, U"T", I2, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_5,VarP _arg2_6]) (NormalB (AppE (AppE (ConE MkT) (AppE (AppE (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap2) (VarE covMap1_1)) (VarE contraMap1_3)) (VarE covMap2_2)) (VarE contraMap2_4)) (VarE _arg1_5))) (AppE (AppE (AppE (VarE Data.Functor.Invariant.invmap) (VarE covMap2_2)) (VarE contraMap2_4)) (VarE _arg2_6)))) []]"},
        {"two constructors in order, one without fields", {dataD(U"T", {rv(U"a")}, {con(U"A", {}), con(U"B", {C(U"Int")})})}, U"T", I1, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP A [] []) (NormalB (ConE A)) [],Match (ConP B [] [VarP _arg1_3]) (NormalB (AppE (ConE B) (VarE _arg1_3))) []]"},
        {"empty, default options", {empty}, U"E", I1, defaultOptions,
         "AppE (AppE (VarE Orvik.Prim.seq) (VarE value_0)) (AppE (VarE Orvik.Internal.Err.error) (LitE (StringL \"Void invmap\")))"},
        {"empty, empty case", {empty}, U"E", I1, Options{true}, "CaseE (VarE value_0) []"},
        {"empty for Invariant2", {dataD(U"E", {rv(U"a"), rv(U"b")}, {})}, U"E", I2, defaultOptions,
         "AppE (AppE (VarE Orvik.Prim.seq) (VarE value_0)) (AppE (VarE Orvik.Internal.Err.error) (LitE (StringL \"Void invmap2\")))"},
        {"phantom with constructors", {dataD(U"T", {rv(U"a")}, {con(U"MkT", {C(U"Int")})}), RoleAnnotD{nm(U"T"), {Role::PhantomR}}}, U"T", I1, defaultOptions,
         "AppE (VarE Orvik.Prim.coerce) (VarE value_0)"},
        {"phantom and empty", {empty, RoleAnnotD{nm(U"E"), {Role::PhantomR}}}, U"E", I1, Options{true}, "AppE (VarE Orvik.Prim.coerce) (VarE value_0)"},
        {"both phantom", {dataD(U"T", {rv(U"a"), rv(U"b")}, {}), RoleAnnotD{nm(U"T"), {Role::PhantomR, Role::PhantomR}}}, U"T", I2, defaultOptions,
         "AppE (VarE Orvik.Prim.coerce) (VarE value_0)"},
        {"one of two phantom", {dataD(U"T", {rv(U"a"), rv(U"b")}, {con(U"MkT", {V(U"b")})}), RoleAnnotD{nm(U"T"), {Role::RepresentationalR, Role::PhantomR}}}, U"T", I2, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_5]) (NormalB (AppE (ConE MkT) (AppE (VarE covMap2_2) (VarE _arg1_5)))) []]"},
        {"constraint on another variable", {dataD(U"T", {rv(U"b"), rv(U"a")}, {ForallC{{}, {ap(C(U"Eq"), V(U"b"))}, con(U"MkT", {V(U"b"), V(U"a")})}})}, U"T", I1, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkT [] [VarP _arg1_3,VarP _arg2_4]) (NormalB (AppE (AppE (ConE MkT) (VarE _arg1_3)) (AppE (VarE covMap1_1) (VarE _arg2_4)))) []]"},
        // The last argument is a synonym for a variable: the mapped variable is the expanded one.
        {"family instance through a synonym", {synFamily, DataInstD{{}, std::nullopt, ap(C(U"D"), ap(C(U"Id"), V(U"b"))), std::nullopt, {con(U"MkD", {V(U"b")})}, {}}}, U"MkD", I1, defaultOptions,
         "CaseE (VarE value_0) [Match (ConP MkD [] [VarP _arg1_3]) (NormalB (AppE (ConE MkD) (AppE (VarE covMap1_1) (VarE _arg1_3)))) []]"},
    };
    for (const auto& b : bodies) {
        SCOPED_TRACE(b.what);
        // Each row gets its own environment. Many rows declare a type T, and the expected names
        // need numbering that starts at 0.
        QuasiEnv env;
        addPrelude(env);
        env.addDecs(b.decs);
        EXPECT_EQ(innerOf(runQ(env, makeInvmapFor(b.cls, b.opts, nm(b.name)))), b.inner);
        // Each named entry point is the general one at its class and options, drawing the same
        // names in the same order.
        const auto run = [&](const auto& q) {
            // Every query also runs in a new environment. In a shared one the second query would
            // draw higher numbers, and trees with the same meaning would compare unequal.
            QuasiEnv e;
            addPrelude(e);
            e.addDecs(b.decs);
            return runQ(e, q);
        };
        const Name n = nm(b.name);
        const bool one = b.cls == I1;
        // These two results are the reference values for the named entry points below.
        const Exp general = run(makeInvmapFor(b.cls, b.opts, n));
        const std::vector<Dec> derived = run(deriveInstanceFor(b.cls, b.opts, n));
        EXPECT_EQ(run(one ? makeInvmapOptions(b.opts, n) : makeInvmap2Options(b.opts, n)), general);
        EXPECT_EQ(run(one ? deriveInvariantOptions(b.opts, n) : deriveInvariant2Options(b.opts, n)), derived);
        // The shortest entry points take no options argument, so they can be compared only in rows
        // that use the default options.
        if (b.opts == defaultOptions) {
            EXPECT_EQ(run(one ? makeInvmap(n) : makeInvmap2(n)), general);
            EXPECT_EQ(run(one ? deriveInvariant(n) : deriveInvariant2(n)), derived);
        }
    }
}

TEST(DeriverDeclarations, Heads) {
    const Type kk = fn(star(), star());
    // Constraints come from the kinds of the remaining parameters and not from the fields: G has
    // no constructors and still gets Invariant f. A parameter of kind * -> * gets Invariant under
    // either class. One of kind * -> * -> * gets Invariant2 for the two-place class and nothing
    // for the one-place class.
    const struct {
        const char* what;
        std::vector<Dec> decs;
        // Pair f x a shows how many parameters the class removes from the head: Invariant leaves
        // Pair f x and Invariant2 leaves Pair f.
        const char32_t* name;
        InvariantClass cls;
        // The left part is the instance context and the right part the instance type. A data
        // context such as Eq b on an earlier parameter is accepted but not copied into the
        // instance, so that row starts with an empty list.
        std::string head;
    } cases[] = {
        {"Pair for Invariant", {dataD(U"Pair", {rkv(U"f", kk), rv(U"x"), rv(U"a")}, {con(U"P", {ap(V(U"f"), V(U"x")), V(U"a")})})}, U"Pair", I1,
         "[AppT (ConT Data.Functor.Invariant.Invariant) (VarT f)] => AppT (ConT Data.Functor.Invariant.Invariant) (AppT (AppT (ConT Pair) (VarT f)) (VarT x))"},
        {"Pair for Invariant2", {dataD(U"Pair", {rkv(U"f", kk), rv(U"x"), rv(U"a")}, {con(U"P", {ap(V(U"f"), V(U"x")), V(U"a")})})}, U"Pair", I2,
         "[AppT (ConT Data.Functor.Invariant.Invariant) (VarT f)] => AppT (ConT Data.Functor.Invariant.Invariant2) (AppT (ConT Pair) (VarT f))"},
        {"two-place parameter", {dataD(U"W", {rkv(U"p", fn(star(), kk)), rv(U"a"), rv(U"b")}, {con(U"MkW", {ap(V(U"p"), V(U"a"), V(U"b"))})})}, U"W", I2,
         "[AppT (ConT Data.Functor.Invariant.Invariant2) (VarT p)] => AppT (ConT Data.Functor.Invariant.Invariant2) (AppT (ConT W) (VarT p))"},
        {"two-place parameter, one-place class", {dataD(U"W", {rkv(U"p", fn(star(), kk)), rv(U"x"), rv(U"a")}, {con(U"MkW", {ap(V(U"p"), V(U"x"), V(U"a"))})})}, U"W", I1,
         "[] => AppT (ConT Data.Functor.Invariant.Invariant) (AppT (AppT (ConT W) (VarT p)) (VarT x))"},
        {"poly-kinded last parameter", {dataD(U"K", {rkv(U"a", V(U"k"))}, {})}, U"K", I1, "[] => AppT (ConT Data.Functor.Invariant.Invariant) (ConT K)"},
        {"parameter of kind k -> *", {dataD(U"G", {rkv(U"f", fn(V(U"k"), star())), rkv(U"a", V(U"k"))}, {})}, U"G", I1,
         "[AppT (ConT Data.Functor.Invariant.Invariant) (VarT f)] => AppT (ConT Data.Functor.Invariant.Invariant) (AppT (ConT G) (VarT f))"},
        {"data context on an earlier parameter", {dataD(U"T", {rv(U"b"), rv(U"a")}, {}, {ap(C(U"Eq"), V(U"b"))})}, U"T", I1,
         "[] => AppT (ConT Data.Functor.Invariant.Invariant) (AppT (ConT T) (VarT b))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuasiEnv env;
        addPrelude(env);
        env.addDecs(c.decs);
        const auto ds = runQ(env, deriveInstanceFor(c.cls, defaultOptions, nm(c.name)));
        // The reference points into ds, so ds has to stay alive while i is used. at(0) throws if
        // the derivation gave no declaration, where operator[] would be undefined behaviour.
        const auto& i = std::get<InstanceD>(ds.at(0).node().v);
        EXPECT_EQ(text(qz::show(i.context)) + " => " + text(qz::show(i.type)), c.head);
    }
}

TEST(DeriverDeclarations, FamilyInstanceHeads) {
    // A family instance keeps its arguments as written, signatures and synonyms included.
    QuasiEnv env;
    addPrelude(env);
    env.addDec(DataFamilyD{nm(U"D"), {rv(U"x"), rv(U"y")}, std::nullopt});
    // The instance is D (Id Int :: *) b. Its last argument is the variable to be mapped, and the
    // first one is what has to survive unchanged.
    env.addDec(DataInstD{{}, std::nullopt, ap(C(U"D"), sig(ap(C(U"Id"), C(U"Int")), star()), V(U"b")), std::nullopt, {con(U"MkD", {V(U"b")})}, {}});
    // The family name alone does not say which instance is meant, so the derivation starts from
    // the constructor MkD.
    const auto ds = runQ(env, deriveInvariant(nm(U"MkD")));
    const auto& i = std::get<InstanceD>(ds.at(0).node().v);
    // The b is gone, while Id Int is not expanded to Int and its signature is still there.
    EXPECT_EQ(i.type, ap(ConT{invariantTypeName()}, ap(C(U"D"), sig(ap(C(U"Id"), C(U"Int")), star()))));
    EXPECT_EQ(pp(i.type), "Data.Functor.Invariant.Invariant (D (Id Int :: *))");
    // A remaining argument of kind k -> * is constrained, and k becomes * in its kept signature.
    QuasiEnv env2;
    addPrelude(env2);
    env2.addDec(DataFamilyD{nm(U"D"), {rv(U"x"), rv(U"y")}, std::nullopt});
    env2.addDec(DataInstD{{}, std::nullopt, ap(C(U"D"), sig(V(U"f"), fn(V(U"k"), star())), V(U"b")), std::nullopt, {con(U"MkE", {V(U"b")})}, {}});
    const auto es = runQ(env2, deriveInvariant(nm(U"MkE")));
    const auto& j = std::get<InstanceD>(es.at(0).node().v);
    // The constraint names the bare variable f, without the signature that it carries in the head.
    EXPECT_EQ(j.context, (Cxt{ap(ConT{invariantTypeName()}, V(U"f"))}));
    // Mapping needs f to have kind * -> *, so k is replaced by * in the head as well. Otherwise
    // the head and the constraint would disagree about the kind of f.
    EXPECT_EQ(pp(j.type), "Data.Functor.Invariant.Invariant (D (f :: * -> *))");
}

// ---- failures ----

TEST(DeriverFailures, MessagesAndTheirOrder) {
    const Type kk = fn(star(), star());
    const std::string kind1 = "\u2018\n\tClass Invariant expects an argument of kind * -> *";
    const std::string kind2 = "\u2018\n\tClass Invariant2 expects an argument of kind * -> * -> *";
    const Dec family = DataFamilyD{nm(U"D"), {rv(U"x"), rv(U"y")}, std::nullopt};
    // Builds the instance D a b. Rows that need to be found by name pass a constructor, since a
    // family instance is looked up through one.
    const auto inst = [](Type a, Type b, std::vector<Con> cons = {}) {
        return Dec(DataInstD{{}, std::nullopt, ap(C(U"D"), std::move(a), std::move(b)), std::nullopt, std::move(cons), {}});
    };
    // Several rows break two rules at once or sit close to another rule, so they fix the order of
    // the checks. A type data declaration without parameters reports the bad kind, not the type
    // data. With two faulty constructors, the message is about the first one.
    const struct {
        const char* what;
        // In the eta-reduction rows the dropped arguments are variables, so the kind check passes
        // and the later check fails: D a a for Invariant2 drops the same variable twice, and D
        // (Maybe a) a for Invariant keeps a in the remaining argument.
        std::vector<Dec> decs;
        const char32_t* name;
        InvariantClass cls;
        // The two constructor messages separate two causes. "Truly polymorphic" means that the
        // constructor constrains or fixes the last variable, as a result type of T Int does. "Must
        // only use" means that a field has the variable in a place that the fold reports as bad.
        std::string message;
    } cases[] = {
        {"no parameter", {dataD(U"T", {}, {})}, U"T", I1, "Cannot derive well-kinded instance of form \u2018Invariant (T ...)" + kind1},
        {"one parameter for Invariant2", {dataD(U"T", {rv(U"a")}, {})}, U"T", I2, "Cannot derive well-kinded instance of form \u2018Invariant2 (T ...)" + kind2},
        {"last parameter of kind * -> *", {dataD(U"T", {rkv(U"f", kk)}, {})}, U"T", I1, "Cannot derive well-kinded instance of form \u2018Invariant (T ...)" + kind1},
        {"family instance, last argument not a variable", {family, inst(V(U"a"), C(U"Int"), {con(U"MkD", {})})}, U"MkD", I1,
         "Cannot derive well-kinded instance of form \u2018Invariant (D ...)" + kind1},
        {"type data", {TypeDataD{nm(U"T"), {rv(U"a")}, std::nullopt, {}}}, U"T", I1, "Cannot derive instance for \u2018T\u2018, which is a \u2018type data\u2018 declaration"},
        {"type data with a bad kind fails on the kind first", {TypeDataD{nm(U"T"), {}, std::nullopt, {}}}, U"T", I1,
         "Cannot derive well-kinded instance of form \u2018Invariant (T ...)" + kind1},
        {"data context on the last parameter", {dataD(U"T", {rv(U"b"), rv(U"a")}, {}, {ap(C(U"Eq"), V(U"a"))})}, U"T", I1,
         "Can't make a derived instance of \u2018Data.Functor.Invariant.Invariant (T b)\u2018:\n\tData type \u2018T\u2018 must not have a class context involving the last type argument(s)"},
        {"family instance, repeated variable", {family, inst(V(U"a"), V(U"a"), {con(U"MkD", {})})}, U"MkD", I2,
         "Cannot eta-reduce to an instance of form \n\tinstance (...) => Data.Functor.Invariant.Invariant2 D"},
        {"family instance, variable also remaining", {family, inst(ap(C(U"Maybe"), V(U"a")), V(U"a"), {con(U"MkD", {})})}, U"MkD", I1,
         "Cannot eta-reduce to an instance of form \n\tinstance (...) => Data.Functor.Invariant.Invariant (D (Maybe a))"},
        {"constructor constraint on the last variable", {dataD(U"T", {rv(U"a")}, {ForallC{{}, {ap(C(U"Eq"), V(U"a"))}, con(U"MkT", {V(U"a")})}})}, U"T", I1,
         "Constructor \u2018MkT\u2018 must be truly polymorphic in the last argument(s) of the data type"},
        {"constructor fixing the last variable", {dataD(U"T", {rv(U"a")}, {GadtC{{nm(U"MkT")}, {}, ap(C(U"T"), C(U"Int"))}})}, U"T", I1,
         "Constructor \u2018MkT\u2018 must be truly polymorphic in the last argument(s) of the data type"},
        {"Either a Int", {dataD(U"T", {rv(U"a")}, {con(U"MkT", {ap(C(U"Either"), V(U"a"), C(U"Int"))})})}, U"T", I1,
         "Constructor \u2018MkT\u2018 must only use its last two type variable(s) within the last two argument(s) of a data type"},
        {"type family argument", {OpenTypeFamilyD{TypeFamilyHead{nm(U"F"), {rv(U"x")}, NoSig{}, std::nullopt}}, dataD(U"T", {rv(U"a")}, {con(U"MkT", {ap(C(U"Maybe"), ap(C(U"F"), V(U"a")))})})}, U"T", I1,
         "Constructor \u2018MkT\u2018 must only use its last two type variable(s) within the last two argument(s) of a data type"},
        {"the first constructor's failure hides the second's", {dataD(U"T", {rv(U"a")}, {con(U"A", {ap(C(U"Either"), V(U"a"), C(U"Int"))}), ForallC{{}, {ap(C(U"Eq"), V(U"a"))}, con(U"B", {})}})}, U"T", I1,
         "Constructor \u2018A\u2018 must only use its last two type variable(s) within the last two argument(s) of a data type"},
        {"unknown name", {}, U"Nope", I1, "no failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuasiEnv env;
        addPrelude(env);
        env.addDecs(c.decs);
        // Both queries share one environment. This is possible because the listed messages contain
        // no drawn names, so a numbering that has moved on does not show.
        const std::string viaDerive = failureOf([&] { runQ(env, deriveInstanceFor(c.cls, defaultOptions, nm(c.name))); });
        const std::string viaMake = failureOf([&] { runQ(env, makeInvmapFor(c.cls, defaultOptions, nm(c.name))); });
        if (std::string(c.what) == "unknown name") {
            // The wording for an undeclared name is not fixed here. The row's message is the
            // marker for a missing failure, and the result just has to differ from it.
            EXPECT_NE(viaDerive, "no failure");
        } else {
            EXPECT_EQ(viaDerive, c.message);
        }
        // Making the function and deriving the instance must fail with the same text, including
        // the row whose wording is left open.
        EXPECT_EQ(viaMake, viaDerive);
    }
}

// ---- options ----

TEST(DeriverOptions, ShowAndRead) {
    EXPECT_EQ(qz::show(defaultOptions), U"Options {emptyCaseBehavior = False}");
    EXPECT_EQ(qz::show(Options{true}), U"Options {emptyCaseBehavior = True}");
    String out;
    // Record syntax gets parentheses from precedence 11 on, the level of a constructor argument.
    // The text goes into out, which has to start empty for the comparison.
    qz::showsPrec(11, defaultOptions, out);
    EXPECT_EQ(out, U"(Options {emptyCaseBehavior = False})");
    EXPECT_EQ(qz::show(std::vector<Options>{defaultOptions, Options{true}}), U"[Options {emptyCaseBehavior = False},Options {emptyCaseBehavior = True}]");
    // Spaces and extra parentheses are accepted around the record and around the field value. The
    // constructor without field syntax, a number in place of the truth value, a missing closing
    // brace and a shortened constructor name each give no result rather than an exception.
    const struct {
        const char32_t* in;
        std::optional<Options> out;
    } reads[] = {
        {U"Options {emptyCaseBehavior = False}", defaultOptions},
        {U"(Options {emptyCaseBehavior = False})", defaultOptions},
        {U" ( ( Options{ emptyCaseBehavior=(True) } ) ) ", Options{true}},
        {U"Options True", std::nullopt},
        {U"Options {emptyCaseBehavior = 1}", std::nullopt},
        {U"Options {emptyCaseBehavior = False", std::nullopt},
        {U"Option {emptyCaseBehavior = False}", std::nullopt},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(text(r.in));
        EXPECT_EQ(qz::readMaybe<Options>(r.in), r.out);
    }
    EXPECT_EQ(qz::readMaybe<std::vector<Options>>(U"[Options {emptyCaseBehavior = True}]"), (std::optional<std::vector<Options>>{{Options{true}}}));
    // Reading at precedence 12 would need parentheses around the record, so the bare text has no
    // parse and the list of results is empty.
    EXPECT_TRUE(qz::readsPrec<Options>(12, U"Options {emptyCaseBehavior = True}").empty());
    // The order follows the flag, with false before true.
    EXPECT_LT(defaultOptions, Options{true});
    EXPECT_EQ(Options{true}, Options{true});
}

} // namespace deriver_test_cpp
