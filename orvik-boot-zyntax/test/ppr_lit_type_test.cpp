/*
 * Pins the text of literals, types, binders, contexts and constructor fields. Literals and types
 * are printed at a chosen precedence, so the tables show both the form and the rule for outer
 * brackets. The tests for contexts and binders also call the general printers that take an element
 * function or a binder flag, and compare them with the special forms. Small helpers build
 * rationals, including ones whose parts exceed a machine word.
 */
#include "helpers.hpp"

#include <gtest/gtest.h>

namespace ppr_lit_type_test_cpp {

namespace {

using namespace zt;
using qz::Lomen::Real::makeRatio;

// Suits numerators and denominators that fit an Int; larger ones have to be computed as Integer
// values and passed to ratI.
Lit rat(Int a, Int b) { return RationalL{makeRatio(Integer::IS(a), Integer::IS(b))}; }
Lit ratI(const Integer& a, const Integer& b) { return RationalL{makeRatio(a, b)}; }
Integer mul(const Integer& a, const Integer& b) { return qz::Orvik::Num::Integer::integerMul(a, b); }
// Shifts an Integer, not a machine word, so k may pass 64: pow2(70) is exact.
Integer pow2(qz::Word k) { return qz::Orvik::Num::Integer::integerShiftL(Integer::IS(1), k); }

// Each literal is printed at noPrec and at appPrec. The two texts differ just for negative numbers
// and for fractions written with a slash, which need brackets as arguments.
TEST(PprLit, EveryKind) {
    struct Case {
        // A rational prints as an exact decimal when its reduced denominator has no prime factors
        // but two and five: 123/8 is 15.375. Others, such as 1/3, keep the slash. The primitive
        // floating literals do not follow this rule: DoublePrimL of 1/3 prints sixteen rounded
        // digits.
        Lit lit;
        // The rows sit on both sides of the switch to an exponent: 1/100 is "0.01" but 1/1000 is
        // "1e-3", and 1234567 is "1234567.0" but 10000000 is "1e7". Without an exponent a whole
        // number keeps ".0".
        const char* noPrec;
        // The sign goes inside the brackets together with any hash suffix: "(-5#)". For a negative
        // fraction the brackets take in the whole of "-1 / 6".
        const char* above;
    } cases[] = {
        {CharL{U'x'}, "'x'", "'x'"},
        {CharL{U'\n'}, "'\\n'", "'\\n'"},
        {StringL{U"hi"}, "\"hi\"", "\"hi\""},
        {StringL{U""}, "\"\"", "\"\""},
        {IntegerL{Integer::IS(-5)}, "-5", "(-5)"},
        {IntegerL{Integer::IS(5)}, "5", "5"},
        {IntPrimL{Integer::IS(-5)}, "-5#", "(-5#)"},
        {WordPrimL{Integer::IS(5)}, "5##", "5##"},
        {FloatPrimL{makeRatio(Integer::IS(1), Integer::IS(4))}, "0.25#", "0.25#"},
        {FloatPrimL{makeRatio(Integer::IS(-1), Integer::IS(10))}, "-0.1#", "(-0.1#)"},
        {DoublePrimL{makeRatio(Integer::IS(1), Integer::IS(3))}, "0.3333333333333333##", "0.3333333333333333##"},
        {StringPrimL{{104, 105}}, "\"hi\"#", "\"hi\"#"},
        {BytesPrimL{mkBytes(std::make_shared<const std::vector<qz::Word8>>(std::vector<qz::Word8>{1, 2}), 0, 2)},
         "\"<binary data>\"", "\"<binary data>\""},
        {CharPrimL{U'c'}, "'c'#", "'c'#"},
        {rat(1, 4), "0.25", "0.25"},
        {rat(5, 2), "2.5", "2.5"},
        {rat(2, 5), "0.4", "0.4"},
        {rat(3, 1), "3.0", "3.0"},
        {rat(0, 1), "0.0", "0.0"},
        {rat(1234567, 1), "1234567.0", "1234567.0"},
        {rat(12345678, 1), "1.2345678e7", "1.2345678e7"},
        {rat(10000000, 1), "1e7", "1e7"},
        {rat(1, 100), "0.01", "0.01"},
        {rat(1, 1000), "1e-3", "1e-3"},
        {rat(-1, 2), "-0.5", "(-0.5)"},
        {rat(-3, 2), "-1.5", "(-1.5)"},
        {rat(-1, 1000), "-1e-3", "(-1e-3)"},
        {rat(-7, 2), "-3.5", "(-3.5)"},
        {rat(7, -2), "-3.5", "(-3.5)"}, // the sign moves to the numerator
        {rat(1, 3), "1 / 3", "(1 / 3)"},
        {rat(-1, 6), "-1 / 6", "(-1 / 6)"},
        {rat(123, 8), "15.375", "15.375"},
        {rat(-125, 1000000000), "-1.25e-7", "(-1.25e-7)"},
        // Denominators past one word: twos counted past the first word, fives found by size.
        {ratI(Integer::IS(1), mul(Integer::IS(30517578125), Integer::IS(30517578125))), "1.073741824e-21", "1.073741824e-21"},
        {ratI(Integer::IS(-3), mul(pow2(70), Integer::IS(125))), "-2.03287907341032081376397400163114070892333984375e-23",
         "(-2.03287907341032081376397400163114070892333984375e-23)"},
        {ratI(Integer::IS(7), mul(pow2(64), Integer::IS(25))), "1.51788304147970620761043392121791839599609375e-20",
         "1.51788304147970620761043392121791839599609375e-20"},
        {ratI(qz::Orvik::Num::Integer::integerAdd(pow2(64), Integer::IS(1)), Integer::IS(4)), "4.61168601842738790425e18",
         "4.61168601842738790425e18"},
        // A ratio made unchecked with a zero denominator prints as the fraction it holds.
        {RationalL{qz::Lomen::Real::Rational::unsafeRatio(Integer::IS(1), Integer::IS(0))}, "1 / 0", "(1 / 0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render(P::pprLit(P::noPrec, c.lit)), c.noPrec) << qz::toUtf8(qz::show(c.lit));
        EXPECT_EQ(render(P::pprLit(P::appPrec, c.lit)), c.above) << qz::toUtf8(qz::show(c.lit));
    }
    // After an escaped newline the literal is split by a string gap: a backslash ends the printed
    // line and another opens the next, so the value is unchanged while the text follows its line
    // structure.
    EXPECT_EQ(pp(Lit(StringL{U"one\ntwo"})), "\"one\\n\\\n\\two\"");
    EXPECT_EQ(pp(std::vector<Lit>{CharL{U'a'}, CharL{U'b'}}), "'a'\n'b'");
    EXPECT_EQ(pp(std::vector<Lit>{}), "");
}

TEST(PprLit, LongExpansionsKeepEveryDigit) {
    // 1 / 2^200 has 200 digits after the first non-zero one.
    Integer d = qz::Orvik::Num::Integer::integerShiftL(Integer::IS(1), 200);
    std::string s = render(P::pprLit(P::noPrec, ratI(Integer::IS(1), d)));
    EXPECT_EQ(s.substr(0, 4), "6.22");
    // The digits are those of a power of five, since 1 / 2^200 = 5^200 / 10^200, and such powers
    // end in 25. A rounded result would lose this ending.
    EXPECT_EQ(s.substr(s.size() - 6), "25e-61");
    // 5^200 has 140 digits, one before the point and 139 after it. "6." takes 2 characters and
    // "e-61" takes 4, which makes 145.
    EXPECT_EQ(s.size(), 2 + 139 + 4u);
}

// Types built by application are printed by their head and the number of arguments. A list, tuple
// or arrow with all its arguments gets its special syntax, with fewer it is printed in prefix
// form: "(Int, Bool)" against "(,) Int". A kind argument also prevents the special form, as in "[]
// @(*) Int".
TEST(PprType, Table) {
    Type a = tvar(U"a"), b = tvar(U"b"), intT = tcon(U"Int");
    Type star = StarT{};
    struct Case {
        // TupleT{n} has n - 1 commas from 2 upwards; 0 and -1 both print "()", and 1 prints as
        // Solo. MulArrowT takes the multiplicity as its first argument: One gives "%1 ->", Many
        // gives the plain arrow, and a variable m gives "%m ->". Arrows group to the right, so
        // only an arrow on the left of another is bracketed.
        Type t;
        // The levels are told apart by pairs of rows: InfixT is bracketed at opPrec but not at
        // unopPrec, whereas UInfixT is bracketed at unopPrec already. A kind signature has
        // brackets even at noPrec.
        Int prec;
        const char* text;
    } cases[] = {
        {SigT{a, star}, P::noPrec, "(a :: *)"},
        {fun(a, b), P::noPrec, "a -> b"},
        {fun(a, b), P::funPrec, "(a -> b)"},
        {fun(fun(a, b), fun(a, b)), P::noPrec, "(a -> b) -> a -> b"},
        {tapp(ArrowT{}, intT), P::noPrec, "(->) Int"},
        {tapp(tapp(EqualityT{}, a), b), P::noPrec, "a ~ b"},
        {tapp(tapp(EqualityT{}, a), b), P::opPrec, "(a ~ b)"},
        {tapp(ListT{}, intT), P::noPrec, "[Int]"},
        {tapp(AppKindT{ListT{}, star}, intT), P::noPrec, "[] @(*) Int"},
        {tapp(tapp(TupleT{2}, intT), tcon(U"Bool")), P::noPrec, "(Int, Bool)"},
        {tapp(TupleT{2}, intT), P::noPrec, "(,) Int"},
        {TupleT{2}, P::noPrec, "(,)"},
        {TupleT{0}, P::noPrec, "()"},
        {TupleT{-1}, P::noPrec, "()"},
        {tapp(TupleT{1}, intT), P::noPrec, "Orvik.Tuple.Solo Int"},
        {UnboxedTupleT{2}, P::noPrec, "(# , #)"},
        {UnboxedTupleT{1}, P::noPrec, "(#  #)"},
        {UnboxedSumT{3}, P::noPrec, "(# | | #)"},
        {tapp(tapp(tapp(UnboxedSumT{3}, tcon(U"A")), tcon(U"B")), tcon(U"C")), P::noPrec, "(# A | B | C #)"},
        {PromotedTupleT{0}, P::noPrec, "'()"},
        {PromotedTupleT{3}, P::noPrec, "'(,,)"},
        {InfixT{a, n(U"+"), b}, P::noPrec, "a + b"},
        {InfixT{a, n(U"+"), b}, P::opPrec, "(a + b)"},
        {InfixT{a, n(U"+"), b}, P::unopPrec, "a + b"},
        {UInfixT{a, n(U"+"), b}, P::unopPrec, "(a + b)"},
        {PromotedInfixT{a, n(U":"), b}, P::noPrec, "a ': b"},
        {ImplicitParamT{U"x", intT}, P::noPrec, "?x :: Int"},
        {ImplicitParamT{U"x", intT}, P::sigPrec, "(?x :: Int)"},
        {tapp(tapp(tapp(MulArrowT{}, PromotedT{oneName()}), a), b), P::noPrec, "a %1 -> b"},
        {tapp(tapp(tapp(MulArrowT{}, PromotedT{manyName()}), a), b), P::noPrec, "a -> b"},
        {tapp(tapp(tapp(MulArrowT{}, tvar(U"m")), a), b), P::noPrec, "a %m -> b"},
        {tapp(tapp(tapp(MulArrowT{}, tvar(U"m")), a), b), P::funPrec, "(a %m -> b)"},
        {tapp(tapp(tapp(MulArrowT{}, PromotedT{oneName()}), a), b), P::funPrec, "(a %1 -> b)"},
        {tapp(tcon(U"Maybe"), a), P::appPrec, "(Maybe a)"},
        {AppKindT{tcon(U"P"), star}, P::noPrec, "P @(*)"},
        {AppKindT{tcon(U"P"), tvar(U"k")}, P::noPrec, "P @k"},
        {AppKindT{tcon(U"P"), tapp(tcon(U"Maybe"), tvar(U"k"))}, P::noPrec, "P @(Maybe k)"},
        {PromotedNilT{}, P::noPrec, "'[]"},
        {PromotedConsT{}, P::noPrec, "'(:)"},
        {LitT{StrTyLit{U"s"}}, P::noPrec, "\"s\""},
        {LitT{NumTyLit{Integer::IS(3)}}, P::noPrec, "3"},
        {WildCardT{}, P::noPrec, "_"},
        {ParensT{a}, P::noPrec, "(a)"},
        {ForallT{{PlainTV<Specificity>{n(U"a"), Specificity::SpecifiedSpec}}, {tapp(tcon(U"Show"), a)}, fun(a, a)},
         P::noPrec, "forall a . Show a => a -> a"},
        {ForallVisT{{PlainTV<qz::Unit>{n(U"a"), {}}}, a}, P::noPrec, "forall a -> a"},
        {ForallT{{}, {tapp(tcon(U"Eq"), a), tapp(tcon(U"Show"), a)}, a}, P::funPrec, "((Eq a, Show a) => a)"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(P::pprType(c.prec, c.t)), c.text) << qz::toUtf8(qz::show(c.t));
    // The argument side of an arrow and the argument of an application.
    for (const Case& c : cases) {
        // pprFunArgType must agree with pprType at funPrec, so those rows serve both. A new row at
        // that level has to hold for both functions.
        if (c.prec == P::funPrec) {
            EXPECT_EQ(render(P::pprFunArgType(c.t)), c.text) << qz::toUtf8(qz::show(c.t));
        }
        // In the same way pprParendType is held to the rows at appPrec.
        if (c.prec == P::appPrec) {
            EXPECT_EQ(render(P::pprParendType(c.t)), c.text) << qz::toUtf8(qz::show(c.t));
        }
    }
    // An application binds tighter than an arrow, so it needs no brackets on the arrow's left.
    EXPECT_EQ(render(P::pprFunArgType(tapp(tcon(U"Maybe"), a))), "Maybe a");
    EXPECT_EQ(render(P::pprFunArgType(a)), "a");
    // The node kind is what counts: a constructor that merely has the name "*" is not the star
    // kind.
    EXPECT_FALSE(P::isStarT(tcon(U"*")));
    EXPECT_TRUE(P::isStarT(star));
}

TEST(PprType, ContextsDerivingAndBinders) {
    Type a = tvar(U"a");
    Type showA = tapp(tcon(U"Show"), a);
    // An empty context vanishes together with its "=>", but the predicate list on its own has to
    // print something and gives "()".
    EXPECT_EQ(render(P::pprCxt({})), "");
    EXPECT_EQ(render(P::ppr_cxt_preds(P::noPrec, {})), "()");
    EXPECT_EQ(render(P::pprCxt({showA})), "Show a =>");
    EXPECT_EQ(render(P::pprCxt({tapp(tcon(U"Eq"), a), showA})), "(Eq a, Show a) =>");
    EXPECT_EQ(render(P::commaSep({})), "");
    EXPECT_EQ(render(P::commaSep({a, a, a})), "a, a, a");
    // Thirty names of 16 characters come to 480 before any commas, far too wide for a line, so the
    // separator breaks after each comma. The prefix compared is 16 letters, the comma and the line
    // break, 18 in all.
    std::vector<Type> wide(30, tcon(U"SomeLongTypeName"));
    std::string stacked = render(P::commaSep(wide));
    EXPECT_EQ(stacked.substr(0, 18), "SomeLongTypeName,\n");
    // One bare class needs no brackets, while none, several or an applied class do. The stock
    // strategy stands before the classes, but via comes after them with its type in brackets.
    struct Case {
        DerivClause c;
        const char* text;
    } cases[] = {
        {{std::nullopt, {tcon(U"Show")}}, "deriving Show"},
        {{std::nullopt, {tcon(U"Eq"), tcon(U"Show")}}, "deriving (Eq, Show)"},
        {{std::nullopt, {}}, "deriving ()"},
        {{DerivStrategy(StockStrategy{}), {tcon(U"Show")}}, "deriving stock Show"},
        {{DerivStrategy(ViaStrategy{tapp(tcon(U"Id"), a)}), {tcon(U"Show")}}, "deriving Show via (Id a)"},
        {{std::nullopt, {tapp(tcon(U"C"), a)}}, "deriving (C a)"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(P::ppr_deriv_clause(c.c)), c.text);
    EXPECT_EQ(render(P::ppr_overlap(Overlap::Overlapping)), "{-# OVERLAPPING #-}");
    EXPECT_EQ(render(P::ppr_bndrs(std::nullopt)), "");
    // A binder list that is present but empty still prints its forall; only an absent one prints
    // nothing.
    EXPECT_EQ(render(P::ppr_bndrs(std::vector<TyVarBndr<qz::Unit>>{})), "forall.");
    // Binders of any printable flag; separators and contexts over any printable element.
    using SpecB = std::vector<TyVarBndr<Specificity>>;
    EXPECT_EQ(render(P::ppr_bndrs(std::optional<SpecB>(SpecB{PlainTV<Specificity>{n(U"a"), Specificity::InferredSpec}}))), "forall {a}.");
    EXPECT_EQ(render(P::ppr_bndrs(std::optional<std::vector<TyVarBndr<BndrVis>>>{})), "");
    const std::vector<Name> names{n(U"x"), n(U"y")};
    EXPECT_EQ(render(P::commaSep(names)), "x, y");
    EXPECT_EQ(render(P::semiSep(names)), "x; y");
    EXPECT_EQ(render(P::semiSep(std::vector<Type>{})), "");
    // Ignores its argument, so the stars show that the function passed in does the printing and
    // not the elements' own ppr.
    auto star = [](const Name&) { return P::ppr(n(U"*")); };
    EXPECT_EQ(render(P::commaSepWith(star, names)), "*, *");
    EXPECT_EQ(render(P::semiSepWith(star, names)), "*; *");
    EXPECT_EQ(render(P::sepWith(qz::Orvik::Internal::Zyntax::PprLib::text(U" |"), star, names)), "* | *");
    // A single predicate is the function's own; several are each printed by ppr alone.
    auto marked = [](P::Precedence k, const Type&) { return P::ppr(n(k == P::appPrec ? U"APP" : U"OTHER")); };
    EXPECT_EQ(render(P::ppr_ctx_preds_with(marked, P::appPrec, std::vector<Type>{a})), "APP");
    EXPECT_EQ(render(P::ppr_ctx_preds_with(marked, P::appPrec, std::vector<Type>{a, showA})), "(a, Show a)");
    EXPECT_EQ(render(P::ppr_ctx_preds_with(marked, P::appPrec, std::vector<Type>{})), "()");
    // A context in front of "=>" is not an argument, so the function receives something other than
    // appPrec.
    EXPECT_EQ(render(P::pprCtxWith(marked, std::vector<Type>{a})), "OTHER =>");
    EXPECT_EQ(render(P::pprCtxWith(marked, std::vector<Type>{})), "");
    // Binders by flag.
    EXPECT_EQ(pp(TyVarBndr<Specificity>(PlainTV<Specificity>{n(U"a"), Specificity::InferredSpec})), "{a}");
    EXPECT_EQ(pp(TyVarBndr<Specificity>(KindedTV<Specificity>{n(U"a"), Specificity::InferredSpec, StarT{}})), "{a :: *}");
    // An invisible binder has its "@" outside the brackets; an inferred one, above, swaps the
    // round brackets for braces.
    EXPECT_EQ(pp(TyVarBndr<BndrVis>(KindedTV<BndrVis>{n(U"a"), BndrVis::BndrInvis, StarT{}})), "@(a :: *)");
    EXPECT_EQ(pp(TyVarBndr<qz::Unit>(KindedTV<qz::Unit>{n(U"a"), {}, StarT{}})), "(a :: *)");
    std::vector<TyVarBndr<Specificity>> ab = {PlainTV<Specificity>{n(U"a"), Specificity::SpecifiedSpec},
                                               PlainTV<Specificity>{n(U"b"), Specificity::SpecifiedSpec}};
    EXPECT_EQ(render(P::pprForall({}, {})), "");
    // Without binders the forall is dropped but the context stays.
    EXPECT_EQ(render(P::pprForall({}, {tapp(tcon(U"Eq"), a)})), "Eq a =>");
    EXPECT_EQ(render(P::pprForall(ab, {})), "forall a b .");
    EXPECT_EQ(render(P::pprForallVis({PlainTV<qz::Unit>{n(U"a"), {}}}, {})), "forall a ->");
}

// Binder flags as a class: each flag's table prints its binders, and the forall printer takes
// any flag with either kind of forall.
TEST(PprType, FlagTablesAndTheGeneralForall) {
    // Checked at compile time: each of the three flag types used for binders must satisfy the
    // concept.
    static_assert(P::PprFlag<qz::Unit> && P::PprFlag<Specificity> && P::PprFlag<BndrVis>);
    EXPECT_EQ(render(P::PprFlagInstance<Specificity>::pprTyVarBndr(PlainTV<Specificity>{n(U"a"), Specificity::InferredSpec})), "{a}");
    EXPECT_EQ(render(P::PprFlagInstance<BndrVis>::pprTyVarBndr(PlainTV<BndrVis>{n(U"a"), BndrVis::BndrInvis})), "@a");
    EXPECT_EQ(render(P::PprFlagInstance<qz::Unit>::pprTyVarBndr(KindedTV<qz::Unit>{n(U"k"), {}, StarT{}})), "(k :: *)");
    EXPECT_EQ(render(P::pprTyVarBndr(TyVarBndr<BndrVis>(KindedTV<BndrVis>{n(U"a"), BndrVis::BndrReq, StarT{}}))), "(a :: *)");
    // One required and one invisible binder in the same list, to show that each is printed by its
    // own flag: "a @b".
    std::vector<TyVarBndr<BndrVis>> vis = {PlainTV<BndrVis>{n(U"a"), BndrVis::BndrReq}, PlainTV<BndrVis>{n(U"b"), BndrVis::BndrInvis}};
    Type showA = tapp(tcon(U"Show"), tvar(U"a"));
    struct Case {
        // Selects only the mark after the binders, "->" or "."; the binders and the context that
        // follows are printed alike.
        P::ForallVisFlag f;
        bool withCxt;
        const char* text;
    } cases[] = {
        {P::ForallVisFlag::ForallVis, false, "forall a @b ->"},
        {P::ForallVisFlag::ForallInvis, false, "forall a @b ."},
        {P::ForallVisFlag::ForallInvis, true, "forall a @b . Show a =>"},
        {P::ForallVisFlag::ForallVis, true, "forall a @b -> Show a =>"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(P::pprForall_(c.f, vis, c.withCxt ? Cxt{showA} : Cxt{})), c.text);
    // With no binders the visible forall loses its arrow too, leaving the context alone.
    EXPECT_EQ(render(P::pprForall_(P::ForallVisFlag::ForallVis, std::vector<TyVarBndr<qz::Unit>>{}, Cxt{showA})), "Show a =>");
    // The kind of forall renders as its constructor and names this module.
    EXPECT_EQ(qz::toUtf8(qz::show(P::ForallVisFlag::ForallVis)), "ForallVis");
    EXPECT_EQ(qz::toUtf8(qz::show(P::ForallVisFlag::ForallInvis)), "ForallInvis");
    const qz::Data::Typeable::TyCon con = qz::Data::Typeable::typeRepTyCon(qz::Data::Typeable::someTypeRep<P::ForallVisFlag>());
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConName(con)), "ForallVisFlag");
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConModule(con)), "Orvik.Internal.Zyntax.Ppr");
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConPackage(con)), "orvik-boot-zyntax");
    const qz::Data::Typeable::TyCon arg = qz::Data::Typeable::typeRepTyCon(qz::Data::Typeable::someTypeRep<P::TypeArg>());
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConName(arg)), "TypeArg");
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConModule(arg)), "Orvik.Internal.Zyntax.Ppr");
    // Its constructors as types, each of kind Type -> TypeArg.
    for (const auto* c : {&P::tANormalConTyCon(), &P::tyArgConTyCon()}) {
        EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConModule(*c)), "Orvik.Internal.Zyntax.Ppr");
        EXPECT_EQ(qz::Data::Typeable::tyConKindArgs(*c), 0);
    }
    // A constructor used as a type carries a leading tick in its name, which keeps it apart from
    // an ordinary type constructor.
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConName(P::tANormalConTyCon())), "'TANormal");
    EXPECT_EQ(qz::toUtf8(qz::Data::Typeable::tyConName(P::tyArgConTyCon())), "'TyArg");
    // An application printed from the pair that split gives.
    const Type app = tapp(tapp(tcon(U"Either"), tvar(U"a")), tvar(U"b"));
    // split yields the head Either with its two arguments, and pprTyApp puts them together again;
    // the precedence affects only the outer brackets.
    EXPECT_EQ(render(P::pprTyApp(P::noPrec, P::split(app))), "Either a b");
    EXPECT_EQ(render(P::pprTyApp(P::appPrec, P::split(app))), "(Either a b)");
}

TEST(PprType, FieldsAndConstructors) {
    Type a = tvar(U"a");
    Type maybeA = tapp(tcon(U"Maybe"), a);
    Bang none{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    Bang strict{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::SourceStrict};
    Bang unpack{SourceUnpackedness::SourceUnpack, SourceStrictness::SourceStrict};
    EXPECT_EQ(render(P::pprBangType({strict, maybeA})), "!(Maybe a)");
    // A field type is printed as an argument, so an application is bracketed even when no
    // strictness mark precedes it.
    EXPECT_EQ(render(P::pprBangType({none, maybeA})), "(Maybe a)");
    EXPECT_EQ(render(P::pprBangType({unpack, tcon(U"Int")})), "{-# UNPACK #-} !Int");
    EXPECT_EQ(render(P::pprBangType({{SourceUnpackedness::SourceNoUnpack, SourceStrictness::NoSourceStrictness}, tcon(U"Int")})),
              "{-# NOUNPACK #-} Int");
    EXPECT_EQ(render(P::pprVarBangType({n(U"x"), strict, tcon(U"Int")})), "x :: !Int");
    EXPECT_EQ(pp(none), "");
    EXPECT_EQ(pp(strict), "!");
    EXPECT_EQ(pp(unpack), "{-# UNPACK #-} !");
    std::vector<TyVarBndr<Specificity>> tvA = {PlainTV<Specificity>{n(U"a"), Specificity::SpecifiedSpec}};
    // A forall around an ordinary constructor is printed in front of it. Around a GadtC it moves
    // behind the name: "MkT :: forall a . Show a => a -> T a". Fields of a GadtC become arguments
    // joined by arrows, each keeping its strictness mark; those of a RecGadtC go into braces
    // before a single arrow. A record constructor without fields still prints its braces.
    struct Case {
        Con c;
        const char* text;
    } cases[] = {
        {ForallC{tvA, {}, NormalC{n(U"MkT"), {{none, a}}}}, "forall a . MkT a"},
        {GadtC{{n(U"A"), n(U"B")}, {}, tcon(U"T")}, "A, B :: T"},
        {ForallC{tvA, {tapp(tcon(U"Show"), a)}, GadtC{{n(U"MkT")}, {{none, a}}, tapp(tcon(U"T"), a)}},
         "MkT :: forall a . Show a => a -> T a"},
        {GadtC{{n(U"MkT")}, {{none, tcon(U"Int")}, {strict, tcon(U"Bool")}}, tcon(U"T")}, "MkT :: Int -> !Bool -> T"},
        {RecGadtC{{n(U"MkT")}, {{n(U"x"), none, tcon(U"Int")}, {n(U"y"), none, tcon(U"Bool")}}, tcon(U"T")},
         "MkT :: {x :: Int, y :: Bool} -> T"},
        {RecC{n(U"MkR"), {}}, "MkR {}"},
        {InfixC{{none, a}, n(U":+"), {strict, a}}, "a :+ !a"},
    };
    for (const Case& c : cases) EXPECT_EQ(pp(c.c), c.text);
}

} // namespace

}  // namespace ppr_lit_type_test_cpp
