/*
 * Pins the exact text, line breaks included, that the printer gives for expressions, patterns,
 * declarations and a few small related types. Tables pair a tree with its text; for expressions
 * and patterns a row also holds the precedence of the surroundings, which decides whether outer
 * brackets appear. Declarations go through pp, which takes no precedence. The closing tests check
 * that renaming starts afresh on each call and that very deep or long trees print without
 * exhausting the stack.
 */
#include "helpers.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

namespace ppr_exp_dec_test_cpp {

namespace {

using namespace zt;

// Covers clauses with a plain body only; guarded clauses are written out in full where they are
// needed. Declarations in ds end up in the clause's where part, which is absent when ds is empty.
Clause clause(std::vector<Pat> ps, Exp e, std::vector<Dec> ds = {}) { return Clause{std::move(ps), NormalB{std::move(e)}, std::move(ds)}; }
// Binds through a variable pattern rather than a FunD clause, so val(U"a", intE(1)) prints as "a =
// 1".
Dec val(const char32_t* x, Exp e) { return ValD{pvar(x), NormalB{std::move(e)}, {}}; }
Match match(Pat q, Exp e) { return Match{std::move(q), NormalB{std::move(e)}, {}}; }

// With noPrec the surroundings ask for no brackets, with appPrec the expression stands as an
// argument: f x prints as "f x" in the first case and "(f x)" in the second. Forms that carry
// their own delimiters, such as the typed bracket "[||x||]", stay unchanged at appPrec.
TEST(PprExp, Table) {
    Exp f = var(U"f"), g = var(U"g"), x = var(U"x"), y = var(U"y");
    // Three names of 60 characters cannot share a line, which forces the conditional to break
    // before "then" and "else". The same conditional over x and y stays on one line.
    std::u32string longName(60, U'v');
    Exp lv = var(longName.c_str());
    // Operators nested with op keep the shape of the tree by brackets, "(x + y) * y", while
    // UInfixE prints the same nesting without them, "x + y * y". An InfixE that lacks an operand
    // is a section and has brackets even at noPrec; with both operands missing only "(+)" remains.
    // An operator that is itself an application is backquoted whole, as in "x `f x` y".
    struct Case {
        // A TupE with one present component prints as MkSolo applied to it, and so gains brackets
        // at appPrec like any application. A single missing component prints "()", the same as no
        // components. In longer tuples a gap keeps its comma: "(x,)" and "(, y)". For an unboxed
        // sum, alternative i of n has i - 1 bars before it and n - i after: 2 of 3 gives one on
        // each side, 1 of 3 gives none and two.
        Exp e;
        // A LamE without parameters hands this precedence on to its body: the row with f x prints
        // "(f x)" and no backslash. A minus sign also counts as something to bracket, so -1
        // becomes "(-1)" at appPrec and as an argument of f.
        Int prec;
        // Line breaks and indentation are part of the expected text. An outer bracket shifts the
        // following lines by one column, as in the bracketed "\cases" row. A do block with one
        // statement has no braces, one with several has braces and semicolons. In a comprehension
        // the last statement is the result and moves to the front: x <- xs, even x, x becomes "[x
        // | x <- xs, even x]"; with a single statement the bar goes too, giving "[x]".
        const char* text;
    } cases[] = {
        {app(app(f, x), y), P::noPrec, "f x y"},
        {app(f, app(g, x)), P::noPrec, "f (g x)"},
        {app(f, x), P::appPrec, "(f x)"},
        {AppTypeE{f, tcon(U"Int")}, P::noPrec, "f @Int"},
        {app(g, Exp(AppTypeE{f, tcon(U"Int")})), P::noPrec, "g (f @Int)"},
        {op(x, U"+", y), P::noPrec, "x + y"},
        {op(x, U"+", y), P::opPrec, "(x + y)"},
        {op(op(x, U"+", y), U"*", y), P::noPrec, "(x + y) * y"},
        {UInfixE{UInfixE{x, var(U"+"), y}, var(U"*"), y}, P::noPrec, "x + y * y"},
        {InfixE{x, var(U"div"), std::nullopt}, P::noPrec, "(x `div`)"},
        {InfixE{std::nullopt, var(U"+"), y}, P::noPrec, "(+ y)"},
        {InfixE{std::nullopt, var(U"+"), std::nullopt}, P::noPrec, "(+)"},
        {InfixE{x, app(f, x), y}, P::noPrec, "x `f x` y"},
        {ParensE{x}, P::noPrec, "(x)"},
        {LamE{{}, app(f, x)}, P::appPrec, "(f x)"},
        {LamE{{pvar(U"x"), pvar(U"y")}, x}, P::noPrec, "\\x y -> x"},
        {LamE{{pvar(U"x")}, x}, P::appPrec, "(\\x -> x)"},
        {LamCaseE{{match(pcon(U"Nothing"), intE(0))}}, P::noPrec, "\\case\n{Nothing -> 0}"},
        {TupE{{std::optional<Exp>(x)}}, P::noPrec, "Orvik.Tuple.MkSolo x"},
        {TupE{{std::optional<Exp>(x)}}, P::appPrec, "(Orvik.Tuple.MkSolo x)"},
        {TupE{{}}, P::noPrec, "()"},
        {TupE{{std::nullopt}}, P::noPrec, "()"},
        {TupE{{x, std::nullopt}}, P::noPrec, "(x,)"},
        {TupE{{std::nullopt, y}}, P::noPrec, "(, y)"},
        {UnboxedTupE{{x}}, P::noPrec, "(# x #)"},
        {UnboxedSumE{x, 2, 3}, P::noPrec, "(# |x| #)"},
        {UnboxedSumE{x, 1, 3}, P::noPrec, "(# x| | #)"},
        {UnboxedSumE{x, 1, 1}, P::noPrec, "(# x #)"},
        {CondE{x, y, x}, P::noPrec, "if x then y else x"},
        {CondE{lv, lv, lv}, P::noPrec,
         "if vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv\n"
         " then vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv\n"
         " else vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"},
        {MultiIfE{{}}, P::noPrec, "if {}"},
        {MultiIfE{{{NormalG{x}, intE(1)}, {NormalG{y}, intE(2)}}}, P::noPrec, "if | x -> 1\n   | y -> 2"},
        {LetE{{val(U"a", intE(1))}, x}, P::noPrec, "let a = 1\n in x"},
        {LetE{{val(U"a", intE(1)), val(U"b", intE(2))}, x}, P::noPrec, "let {a = 1; b = 2}\n in x"},
        {CaseE{x, {match(pvar(U"y"), y)}}, P::noPrec, "case x of\n{y -> y}"},
        {DoE{std::nullopt, {Stmt(NoBindS{x})}}, P::noPrec, "do x"},
        {DoE{ModName{U"M"}, {Stmt(BindS{pvar(U"y"), x}), Stmt(NoBindS{y})}}, P::noPrec, "M.do {y <- x; y}"},
        {DoE{std::nullopt, {}}, P::noPrec, "do"},
        {MDoE{std::nullopt, {Stmt(NoBindS{x})}}, P::noPrec, "mdo x"},
        {CompE{{}}, P::noPrec, "<<Empty CompExp>>"},
        {CompE{{Stmt(NoBindS{x})}}, P::noPrec, "[x]"},
        {CompE{{Stmt(BindS{pvar(U"x"), var(U"xs")}), Stmt(NoBindS{app(var(U"even"), x)}), Stmt(NoBindS{x})}}, P::noPrec,
         "[x | x <- xs, even x]"},
        {ArithSeqE{FromR{intE(1)}}, P::noPrec, "[1 ..]"},
        {ArithSeqE{FromThenR{intE(1), intE(3)}}, P::noPrec, "[1, 3 ..]"},
        {ArithSeqE{FromToR{intE(1), intE(9)}}, P::noPrec, "[1 .. 9]"},
        {ArithSeqE{FromThenToR{intE(1), intE(3), intE(9)}}, P::noPrec, "[1, 3 .. 9]"},
        {ListE{{}}, P::noPrec, "[]"},
        {ListE{{x, y}}, P::noPrec, "[x, y]"},
        {SigE{x, tcon(U"Int")}, P::noPrec, "x :: Int"},
        {SigE{x, tcon(U"Int")}, P::appPrec, "(x :: Int)"},
        {RecConE{n(U"C"), {{n(U"f"), intE(1)}, {n(U"g"), intE(2)}}}, P::noPrec, "C{f = 1, g = 2}"},
        {RecUpdE{app(f, x), {{n(U"f"), intE(1)}}}, P::noPrec, "(f x){f = 1}"},
        {StaticE{x}, P::appPrec, "(static x)"},
        {UnboundVarE{n(U"u")}, P::noPrec, "u"},
        {LabelE{U"x"}, P::noPrec, "#x"},
        {ImplicitParamVarE{U"x"}, P::noPrec, "?x"},
        {GetFieldE{var(U"r"), U"f"}, P::noPrec, "r.f"},
        {GetFieldE{app(f, x), U"f"}, P::noPrec, "(f x).f"},
        {ProjectionE{{U"a", U"b"}}, P::noPrec, "(.a.b)"},
        {TypedBracketE{x}, P::appPrec, "[||x||]"},
        {TypedSpliceE{x}, P::noPrec, "$$x"},
        {TypedSpliceE{app(f, x)}, P::noPrec, "$$(f x)"},
        {TypeE{tcon(U"Int")}, P::appPrec, "(type Int)"},
        {ConstrainedE{{}, x}, P::noPrec, "x"},
        {ConstrainedE{{var(U"c")}, x}, P::noPrec, "c => x"},
        {ConstrainedE{{var(U"c"), var(U"d")}, x}, P::noPrec, "(c, d) => x"},
        {LitE{IntegerL{Integer::IS(-1)}}, P::appPrec, "(-1)"},
        {app(f, LitE{IntegerL{Integer::IS(-1)}}), P::noPrec, "f (-1)"},
        {LamCasesE{{clause({pvar(U"x"), pvar(U"y")}, x), clause({WildP{}, WildP{}}, y)}}, P::noPrec, "\\cases\n{x y -> x; _ _ -> y}"},
        {LamCasesE{{clause({pvar(U"x")}, x)}}, P::appPrec, "(\\cases\n {x -> x})"},
        {ForallE{{PlainTV<Specificity>{n(U"a"), Specificity::SpecifiedSpec}}, x}, P::noPrec, "forall a . x"},
        {ForallE{{PlainTV<Specificity>{n(U"a"), Specificity::SpecifiedSpec}}, x}, P::funPrec, "(forall a . x)"},
        {ForallVisE{{PlainTV<qz::Unit>{n(U"a"), {}}}, x}, P::noPrec, "forall a -> x"},
        {ForallVisE{{PlainTV<qz::Unit>{n(U"a"), {}}}, x}, P::appPrec, "(forall a -> x)"},
    };
    // The message shows the tree itself, because a wrong text alone would not tell which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(render(P::pprExp(c.prec, c.e)), c.text) << qz::toUtf8(qz::show(c.e));
}

// Patterns follow the same scheme as expressions, with some differences to keep: a record pattern
// has a space before its brace, "C {f = p}", where a record expression has none.
TEST(PprPat, Table) {
    Pat x = pvar(U"x");
    // A constructor without arguments is still bracketed at appPrec, "(Nothing)", unlike a
    // variable. This is why the function clauses in the declaration table read "f (Nothing) = 0".
    struct Case {
        // View, type, invisible and alternative patterns bring their own brackets, so they have
        // them even at noPrec. ParensP prints one pair and takes none from the surroundings: two
        // nested ones around Just x give exactly two pairs at appPrec.
        Pat q;
        Int prec;
        const char* text;
    } cases[] = {
        {pcon(U"Nothing"), P::appPrec, "(Nothing)"},
        {pcon(U"Nothing"), P::noPrec, "Nothing"},
        {ConP{n(U"Just"), {tcon(U"Int")}, {x}}, P::noPrec, "Just @Int x"},
        {TupP{{x}}, P::appPrec, "(Orvik.Tuple.MkSolo x)"},
        {TupP{{}}, P::noPrec, "()"},
        {TupP{{x, x}}, P::noPrec, "(x, x)"},
        {TildeP{x}, P::noPrec, "~x"},
        {TildeP{x}, P::appPrec, "(~x)"},
        {BangP{x}, P::appPrec, "(!x)"},
        {AsP{n(U"xs"), InfixP{pvar(U"y"), n(U":"), pvar(U"ys")}}, P::noPrec, "xs@(y : ys)"},
        {AsP{n(U"xs"), x}, P::appPrec, "(xs@x)"},
        {RecP{n(U"C"), {{n(U"f"), pvar(U"p")}}}, P::noPrec, "C {f = p}"},
        {ListP{{x, x}}, P::noPrec, "[x, x]"},
        {SigP{x, tcon(U"Int")}, P::noPrec, "x :: Int"},
        {ViewP{var(U"f"), pcon(U"Just", {x})}, P::noPrec, "(f -> Just x)"},
        {TypeP{tvar(U"a")}, P::noPrec, "(type a)"},
        {InvisP{tvar(U"a")}, P::noPrec, "(@ a)"},
        {OrP{{pvar(U"p1"), pvar(U"p2")}}, P::noPrec, "(p1; p2)"},
        {WildP{}, P::noPrec, "_"},
        {UnboxedTupP{{x}}, P::noPrec, "(# x #)"},
        {UInfixP{UInfixP{x, n(U":"), x}, n(U":"), x}, P::noPrec, "x : x : x"},
        {LitP{IntegerL{Integer::IS(-2)}}, P::appPrec, "(-2)"},
        {UnboxedSumP{x, 2, 3}, P::noPrec, "(# |x| #)"},
        {UnboxedSumP{x, 1, 2}, P::appPrec, "(# x| #)"},
        {ParensP{x}, P::noPrec, "(x)"},
        {ParensP{Pat(ParensP{pcon(U"Just", {x})})}, P::appPrec, "((Just x))"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(P::pprPat(c.prec, c.q)), c.text) << qz::toUtf8(qz::show(c.q));
    // A signature pattern prints bare at noPrec, but here it needs brackets: in "x :: Int -> x"
    // the arrow would read as part of the type.
    EXPECT_EQ(pp(Match{SigP{x, tcon(U"Int")}, NormalB{var(U"x")}, {}}), "(x :: Int) -> x");
}

TEST(PprPat, GuardsClausesStatements) {
    Exp x = var(U"x");
    // Several guards go one to a line, with each bar in the column of the first; here that is two
    // columns in, after "x ".
    Clause guarded{{pvar(U"x")},
                   GuardedB{{{NormalG{op(x, U">", intE(0))}, intE(1)}, {NormalG{var(U"otherwise")}, intE(2)}}},
                   {}};
    EXPECT_EQ(pp(guarded), "x | x > 0 = 1\n  | otherwise = 2");
    // One guard made of two statements. The second statement lines up under the first at column
    // four, and the body drops to a line of its own at column six, so that it does not look like
    // another statement.
    Clause patGuard{{pvar(U"x")},
                    GuardedB{{{PatG{{Stmt(BindS{pcon(U"Just", {pvar(U"y")}), x}), Stmt(NoBindS{var(U"bbbbbb")})}}, var(U"y")}}},
                    {}};
    EXPECT_EQ(pp(patGuard), "x | Just y <- x,\n    bbbbbb\n      = y");
    // As a statement, let keeps its braces even for one declaration, whereas a LetE with a single
    // declaration prints without them.
    EXPECT_EQ(pp(Stmt(LetS{{val(U"x", intE(1))}})), "let {x = 1}");
    // Each inner list is one branch; the bar follows a branch directly, with a space only after
    // it.
    EXPECT_EQ(pp(Stmt(ParS{{{Stmt(BindS{pvar(U"x"), var(U"xs")})}, {Stmt(BindS{pvar(U"y"), var(U"ys")})}}})), "x <- xs| y <- ys");
    EXPECT_EQ(pp(Stmt(RecS{{Stmt(NoBindS{x}), Stmt(NoBindS{x})}})), "rec {x; x}");
    // The where part goes on its own line, four columns in, and its declarations are joined inside
    // braces rather than laid out by lines.
    EXPECT_EQ(pp(clause({pvar(U"a")}, x, {val(U"y", intE(1)), val(U"z", intE(2))})), "a = x\n    where {y = 1; z = 2}");
}

TEST(PprDec, Table) {
    Type a = tvar(U"a");
    // A BndrReq binder prints as the bare variable, so these lists appear in the heads below
    // simply as "a" and "a b".
    std::vector<TyVarBndr<BndrVis>> bA = {PlainTV<BndrVis>{n(U"a"), BndrVis::BndrReq}};
    std::vector<TyVarBndr<BndrVis>> bAB = {PlainTV<BndrVis>{n(U"a"), BndrVis::BndrReq}, PlainTV<BndrVis>{n(U"b"), BndrVis::BndrReq}};
    Bang none{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    // Two clauses make one declaration. It is used both in the table, where the clauses take a
    // line each, and below inside a where part.
    Dec fun2 = FunD{n(U"f"), {clause({pcon(U"Nothing")}, intE(0)), clause({pvar(U"x")}, intE(1))}};
    // One ordinary constructor stays on the line of the head, two or more take a line each behind
    // "=" and "|". The "where" form is used when the constructors are all GadtC: one fits on the
    // same line, two are laid out below. A list that mixes GadtC with NormalC falls back to "="
    // and "|", as in "= A :: T" followed by "| B".
    struct Case {
        // The direction of a pattern synonym shows in its separator: Unidir gives "<-", ImplBidir
        // gives "=", and ExplBidir gives "<-" followed by a where with the builder clauses. A
        // family result given as a bare kind follows "::", but a named result follows "=" in
        // brackets, since the injectivity part after the bar refers to it: "= (r :: Type) | r ->
        // a".
        Dec d;
        const char* text;
    } cases[] = {
        {fun2, "f (Nothing) = 0\nf x = 1"},
        {FunD{n(U"<+>"), {clause({pvar(U"a"), pvar(U"b")}, var(U"a"))}}, "(<+>) a b = a"},
        {SigD{n(U"<+>"), tcon(U"Int")}, "(<+>) :: Int"},
        {DataD{{}, n(U"T"), bA, std::nullopt, {}, {}}, "data T a"},
        {DataD{{}, n(U"T"), bA, std::nullopt, {NormalC{n(U"A"), {{none, a}}}}, {}}, "data T a = A a"},
        {DataD{{}, n(U"T"), bA, std::nullopt, {NormalC{n(U"A"), {{none, a}}}, NormalC{n(U"B"), {}}}, {}},
         "data T a\n    = A a\n    | B"},
        {DataD{{}, n(U"T"), bA, Kind(fun(tcon(U"Type"), tcon(U"Type"))), {}, {}}, "data T a :: Type -> Type"},
        {DataD{{}, n(U"T"), bA, std::nullopt, {GadtC{{n(U"A")}, {}, tapp(tcon(U"T"), tcon(U"Int"))}}, {}},
         "data T a where A :: T Int"},
        {DataD{{}, n(U"T"), bA, std::nullopt, {GadtC{{n(U"A")}, {}, tcon(U"T")}, GadtC{{n(U"B")}, {}, tcon(U"T")}}, {}},
         "data T a where\n    A :: T\n    B :: T"},
        {DataD{{}, n(U"T"), bA, std::nullopt, {GadtC{{n(U"A")}, {}, tcon(U"T")}, NormalC{n(U"B"), {}}}, {}},
         "data T a\n    = A :: T\n    | B"},
        {NewtypeD{{}, n(U"N"), {}, std::nullopt, NormalC{n(U"N"), {{none, tcon(U"Int")}}}, {{std::nullopt, {tcon(U"Show")}}}},
         "newtype N = N Int deriving Show"},
        {TySynD{n(U"S"), bA, tapp(tcon(U"Maybe"), a)}, "type S a = Maybe a"},
        {ClassD{{tapp(tcon(U"Eq"), a)}, n(U"C"), bAB, {FunDep{{n(U"a")}, {n(U"b")}}}, {}}, "class Eq a => C a b | a -> b"},
        {ClassD{{}, n(U"C"), bA, {}, {}}, "class C a"},
        {InstanceD{Overlap::Overlapping, {}, tapp(tcon(U"Show"), tcon(U"T")), {val(U"x", intE(1))}},
         "instance {-# OVERLAPPING #-} Show T\n    where {x = 1}"},
        {KiSigD{n(U"T"), tcon(U"Type")}, "type T :: Type"},
        {DefaultD{{}}, "default ()"},
        {DefaultD{{tcon(U"Int"), tcon(U"Double")}}, "default (Int, Double)"},
        {DataFamilyD{n(U"F"), bA, std::nullopt}, "data family F a"},
        {DataFamilyD{n(U"F"), bA, Kind(tcon(U"Type"))}, "data family F a :: Type"},
        {OpenTypeFamilyD{TypeFamilyHead{n(U"F"), bAB, KindSig{tcon(U"Type")}, std::nullopt}}, "type family F a b :: Type"},
        {OpenTypeFamilyD{TypeFamilyHead{n(U"F"), bA, TyVarSig{KindedTV<qz::Unit>{n(U"r"), {}, tcon(U"Type")}},
                                        InjectivityAnn{n(U"r"), {n(U"a")}}}},
         "type family F a = (r :: Type) | r -> a"},
        {ClosedTypeFamilyD{TypeFamilyHead{n(U"F"), bA, NoSig{}, std::nullopt},
                           {TySynEqn{std::nullopt, tapp(tcon(U"F"), tcon(U"Int")), tcon(U"Bool")}}},
         "type family F a where F Int = Bool"},
        {TySynInstD{TySynEqn{std::vector<TyVarBndr<qz::Unit>>{PlainTV<qz::Unit>{n(U"a"), {}}}, tapp(tcon(U"F"), tapp(ListT{}, a)), a}},
         "type instance forall a. F [a] = a"},
        {RoleAnnotD{n(U"T"), {Role::NominalR, Role::RepresentationalR}}, "type role T nominal representational"},
        {StandaloneDerivD{std::nullopt, {}, tapp(tcon(U"Show"), tcon(U"T"))}, "deriving instance Show T"},
        {StandaloneDerivD{DerivStrategy(StockStrategy{}), {}, tapp(tcon(U"Show"), tcon(U"T"))}, "deriving stock instance Show T"},
        {ImplicitParamBindD{U"x", intE(1)}, "?x = 1"},
        {PatSynD{n(U":<"), InfixPatSyn{n(U"a"), n(U"b")}, Unidir{}, pvar(U"p")}, "pattern a :< b <- p"},
        {PatSynD{n(U"P"), PrefixPatSyn{{n(U"a")}}, ImplBidir{}, pvar(U"a")}, "pattern P a = a"},
        {PatSynD{n(U"P"), PrefixPatSyn{{n(U"a")}}, ExplBidir{{clause({pvar(U"a")}, var(U"a"))}}, pvar(U"a")},
         "pattern P a <- a where P a = a"},
        {ForeignD{ImportF{Callconv::CCall, Safety::Unsafe, U"math.h sin", n(U"sin"), fun(tcon(U"Double"), tcon(U"Double"))}},
         "foreign import ccall unsafe \"math.h sin\" sin :: Double -> Double"},
        {ForeignD{ExportF{Callconv::CApi, U"", n(U"f"), tcon(U"Int")}}, "foreign export capi \"\" f :: Int"},
        {InfixD{{4, FixityDirection::InfixN}, NamespaceSpecifier::NoNamespaceSpecifier, n(U"===")}, "infix 4 ==="},
        {PragmaD{InlineP{n(U"f"), Inline::Inline, RuleMatch::FunLike, FromPhase{2}}}, "{-# INLINE [2] f #-}"},
        {PragmaD{InlineP{n(U"f"), Inline::Inline, RuleMatch::FunLike, AllPhases{}}}, "{-# INLINE f #-}"},
        {PragmaD{InlineP{n(U"f"), Inline::NoInline, RuleMatch::ConLike, BeforePhase{2}}}, "{-# NOINLINE CONLIKE [~2] f #-}"},
        {PragmaD{LineP{42, U"a.hs"}}, "{-# LINE 42 \"a.hs\" #-}"},
        {PragmaD{OpaqueP{n(U"f")}}, "{-# OPAQUE f #-}"},
        {PragmaD{CompleteP{{n(U"A"), n(U"B")}, n(U"T")}}, "{-# COMPLETE A, B :: T #-}"},
        {PragmaD{SCCP{n(U"f"), std::nullopt}}, "{-# SCC f #-}"},
        {PragmaD{AnnP{ModuleAnnotation{}, intE(1)}}, "{-# ANN module 1 #-}"},
        {PragmaD{AnnP{TypeAnnotation{n(U"T")}, intE(1)}}, "{-# ANN type T 1 #-}"},
        {PragmaD{RuleP{U"r", std::nullopt, {}, var(U"a"), var(U"b"), AllPhases{}}}, "{-# RULES \"r\" a = b #-}"},
        {PragmaD{RuleP{U"r", std::vector<TyVarBndr<qz::Unit>>{PlainTV<qz::Unit>{n(U"a"), {}}},
                       {TypedRuleVar{n(U"x"), tvar(U"a")}}, app(var(U"f"), var(U"x")), var(U"x"), AllPhases{}}},
         "{-# RULES \"r\" forall a . forall (x :: a) . f x = x #-}"},
        {PragmaD{RuleP{U"r", std::vector<TyVarBndr<qz::Unit>>{PlainTV<qz::Unit>{n(U"a"), {}}}, {}, var(U"a"), var(U"b"), AllPhases{}}},
         "{-# RULES \"r\" forall a . forall . a = b #-}"},
        {PragmaD{SpecialiseP{n(U"f"), tcon(U"Int"), std::nullopt, AllPhases{}}}, "{-# SPECIALISE f :: Int #-}"},
        {DefaultSigD{n(U"f"), fun(a, a)}, "default f :: a -> a"},
        {DefaultSigD{n(U"<+>"), tcon(U"Int")}, "default (<+>) :: Int"},
        {PatSynSigD{n(U"P"), fun(tcon(U"Int"), tcon(U"T"))}, "pattern P :: Int -> T"},
        {PatSynSigD{n(U":<"), tcon(U"T")}, "pattern (:<) :: T"},
    };
    // Each declaration is printed as a top-level one here; the nested forms have their own checks
    // after the loop.
    for (const Case& c : cases) EXPECT_EQ(pp(c.d), c.text) << qz::toUtf8(qz::show(c.d));
    // Nested (in a where clause): clauses joined by semicolons, families without "family".
    Dec dataFam = DataFamilyD{n(U"F"), bA, std::nullopt};
    Dec hasWhere = ValD{pvar(U"x"), NormalB{intE(1)}, {fun2, dataFam}};
    EXPECT_EQ(pp(hasWhere), "x = 1\n    where {f (Nothing) = 0; f x = 1; data F a}");
    // Inside the instance body the two constructors are held by braces and a semicolon, where the
    // same declaration at top level gives each constructor its own line.
    EXPECT_EQ(pp(Dec(InstanceD{std::nullopt, {}, tcon(U"C"), {DataD{{}, n(U"T"), {}, std::nullopt,
                                                                 {GadtC{{n(U"A")}, {}, tcon(U"T")}, GadtC{{n(U"B")}, {}, tcon(U"T")}}, {}}}})),
              "instance C\n    where {data T where {A :: T; B :: T}}");
    // The type is a pair of nested ForallT, each with binders and a context. When the outer
    // context is empty but the inner one is not, "() =>" must hold the outer place, or Show a
    // would be taken for the outer context.
    EXPECT_EQ(render(P::pprPatSynType(Type(ForallT{{}, {}, Type(ForallT{{}, {tapp(tcon(U"Show"), a)}, tvar(U"t")})}))),
              "() => Show a => t");
    std::vector<TyVarBndr<Specificity>> sa = {PlainTV<Specificity>{n(U"a"), Specificity::SpecifiedSpec}};
    std::vector<TyVarBndr<Specificity>> sb = {PlainTV<Specificity>{n(U"b"), Specificity::SpecifiedSpec}};
    // With both contexts empty and no inner binders there is nothing to keep apart, so the "()" is
    // left out.
    EXPECT_EQ(render(P::pprPatSynType(Type(ForallT{sa, {}, Type(ForallT{{}, {}, tvar(U"t")})}))), "forall a . t");
    EXPECT_EQ(render(P::pprPatSynSig(n(U"P"), Type(ForallT{sa, {}, Type(ForallT{{}, {}, tvar(U"t")})}))), "pattern P :: forall a . t");
    // Inner binders come after the outer context, so the empty one is written between the two
    // foralls.
    EXPECT_EQ(render(P::pprPatSynType(Type(ForallT{sa, {}, Type(ForallT{sb, {tapp(tcon(U"Eq"), tvar(U"b"))}, tvar(U"t")})}))),
              "forall a . () => forall b . Eq b => t");
}

TEST(PprDec, InfoAndSmallTypes) {
    EXPECT_EQ(pp(Info(TyVarI{n(U"a"), tcon(U"Int")})), "Type variable a = Int");
    // The flag adds only the word "unlifted"; the number is printed as the arity.
    EXPECT_EQ(pp(Info(PrimTyConI{n(U"T"), 1, true})), "Primitive unlifted type constructor 'T' (arity 1)");
    EXPECT_EQ(pp(Info(PrimTyConI{n(U"T"), 1, false})), "Primitive type constructor 'T' (arity 1)");
    EXPECT_EQ(pp(Info(ClassOpI{n(U"f"), tcon(U"Int"), n(U"C")})), "Class op from C: f :: Int");
    EXPECT_EQ(pp(Info(VarI{n(U"f"), tcon(U"Int"), std::nullopt})), "f :: Int");
    // The file name is not part of this form: package, module and the two positions are all that
    // is printed.
    EXPECT_EQ(pp(Loc{U"f.hs", U"p", U"M", {3, 5}, {4, 1}}), "p:M:(3,5)-(4,1)");
    EXPECT_EQ(pp(std::vector<FunDep>{}), "");
    // One bar introduces the whole list and an empty list has no bar at all. A dependency with
    // nothing on the left starts directly with its arrow.
    EXPECT_EQ(pp(std::vector<FunDep>{FunDep{{n(U"a")}, {n(U"b")}}, FunDep{{}, {n(U"c")}}}), "| a -> b, -> c");
    EXPECT_EQ(pp(Phases(BeforePhase{2})), "[~2]");
    EXPECT_EQ(pp(Phases(FromPhase{1})), "[1]");
    EXPECT_EQ(pp(Phases(AllPhases{})), "");
    // Alternative 1 of 3 has 1 - 1 = 0 bars before the expression and 3 - 1 = 2 after it.
    EXPECT_EQ(render(P::unboxedSumBars(P::ppr(var(U"e")), 1, 3)), "(# e| | #)");
    // Counts are true differences: below zero there are no bars, whatever the word's range.
    constexpr qz::Int lo = std::numeric_limits<qz::Int>::min(), hi = std::numeric_limits<qz::Int>::max();
    // The bars after would number lo - 1, which does not fit in qz::Int; wrapped round it would
    // become a huge positive count instead of none.
    EXPECT_EQ(render(P::unboxedSumBars(P::ppr(var(U"e")), 1, lo)), "(# e #)");
    // Here lo - 1 is the count before the expression, and lo - lo = 0 the count after.
    EXPECT_EQ(render(P::unboxedSumBars(P::ppr(var(U"e")), lo, lo)), "(# e #)");
    // The count after is hi + 1, again outside qz::Int but truly positive, so it has to be refused
    // with an exception; wrapped round it would turn negative and print no bars.
    EXPECT_THROW(P::unboxedSumBars(P::ppr(var(U"e")), -1, hi), std::length_error);
    // The keyword forms of the type definition, and the lower-case rendering of a value.
    const auto bT = P::ppr(n(U"a"));
    const Con conA = NormalC{n(U"A"), {}};
    EXPECT_EQ(render(P::ppr_data(true, qz::Orvik::Internal::Zyntax::PprLib::empty(), {}, n(U"T"), bT, std::nullopt, {conA}, {})), "data T a = A");
    EXPECT_EQ(render(P::ppr_type_data(true, qz::Orvik::Internal::Zyntax::PprLib::empty(), {}, n(U"T"), bT, std::nullopt, {conA}, {})), "type data T a = A");
    // A newtype has exactly one constructor, so it is passed by itself and not in a list.
    EXPECT_EQ(render(P::ppr_newtype(true, qz::Orvik::Internal::Zyntax::PprLib::empty(), {}, n(U"T"), bT, std::nullopt, conA, {})), "newtype T a = A");
    EXPECT_EQ(render(P::showtextl(Callconv::CCall)), "ccall");
    // Lower-casing leaves digits and the minus sign alone.
    EXPECT_EQ(render(P::showtextl(qz::Int(-12))), "-12");
    EXPECT_EQ(render(P::parensIf(false, qz::Orvik::Internal::Zyntax::PprLib::empty())), "");
    // The brackets depend on the flag alone, not on whether there is anything inside them.
    EXPECT_EQ(render(P::parensIf(true, qz::Orvik::Internal::Zyntax::PprLib::empty())), "()");
}

TEST(Pprint, RenumbersFromZeroEveryTime) {
    // The numbers 99 and 7 are neither small nor in order of appearance, so the expected 0 and 1
    // can only come from renaming in the order in which the names are met.
    Name a = mkNameU(U"a", Integer::IS(99)), b = mkNameU(U"b", Integer::IS(7));
    Exp e = LamE{{VarP{a}, VarP{b}}, app(VarE{b}, VarE{a})};
    EXPECT_EQ(pp(e), "\\a_0 b_1 -> b_1 a_0");
    // Repeated on purpose: a counter or a table of names kept from the first call would give other
    // numbers here.
    EXPECT_EQ(pp(e), "\\a_0 b_1 -> b_1 a_0");
}

TEST(Pprint, DeepSpinesPrint) {
    // Under the address sanitizer a printer's step takes some 1,100 bytes of stack: a step per
    // level would overflow the main thread's 8 MiB at about 7,500.
    constexpr int len = static_cast<int>(qz_test::deepSize(100000, 40000));
    Exp e = var(U"f");
    for (int i = 0; i < len; ++i) e = app(std::move(e), var(U"x"));
    std::string s = pp(e);
    // Only the start is compared. The real check is that pp returned at all for a spine of this
    // depth.
    EXPECT_EQ(s.substr(0, 6), "f x x ");
    Exp u = var(U"x");
    // Nested to the left, like the application spine, but through the unresolved operator form.
    for (int i = 0; i < len; ++i) u = UInfixE{std::move(u), var(U"+"), var(U"x")};
    EXPECT_EQ(pp(u).substr(0, 6), "x + x ");
    // Long rather than deep: this exercises the layout of many siblings. They do not fit one line,
    // so each gets its own, one column in to clear the bracket.
    std::vector<Exp> items(len, var(U"x"));
    EXPECT_EQ(pp(Exp(ListE{items})).substr(0, 7), "[x,\n x,");
    Type t = tcon(U"T");
    for (int i = 0; i < len; ++i) t = tapp(std::move(t), tvar(U"a"));
    // Unlike the expression spine above, whose arguments begin on one line, the arguments of a
    // type that is too long are stacked under the first.
    EXPECT_EQ(pp(t).substr(0, 8), "T a\n  a\n");
}

} // namespace

}  // namespace ppr_exp_dec_test_cpp
