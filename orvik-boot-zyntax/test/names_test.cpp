/*
 * Checks how names are shown, ordered and built, then how whole syntax trees are shown and
 * compared. Most name tests run a local table through one loop, so a new case is one more row.
 * Library strings are turned into UTF-8 before they are compared with the expected text. The last
 * test only builds and drops very long spines, and passes by surviving their release.
 */
#include "helpers.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace names_test_cpp {

namespace {

using namespace zt;

// The applied form brackets an operator and the infix form backquotes a word. For a qualified name
// the last part decides: the operator "." in Orvik.Internal.Base ends in two dots and gets
// brackets, not backquotes. The empty name counts as an operator, hence "()" when applied.
TEST(Names, ShownByPosition) {
    struct Case {
        Name name;
        const char* alone;
        const char* applied;
        const char* infix;
    } cases[] = {
        {n(U"map"), "map", "map", "`map`"},
        {n(U"+"), "+", "(+)", "+"},
        {mkNameQ(U"Data.List", U"map"), "Data.List.map", "Data.List.map", "`Data.List.map`"},
        {mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"."), "Orvik.Internal.Base..", "(Orvik.Internal.Base..)", "Orvik.Internal.Base.."},
        {mkNameU(U"x", Integer::IS(12)), "x_12", "x_12", "`x_12`"},
        {mkNameL(U"y", Integer::IS(3)), "y_3", "y_3", "`y_3`"},
        {n(U"_x"), "_x", "_x", "`_x`"},
        {n(U""), "", "()", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz::toUtf8(showName_(NameIs::Alone, c.name)), c.alone);
        EXPECT_EQ(qz::toUtf8(showName_(NameIs::Applied, c.name)), c.applied);
        EXPECT_EQ(qz::toUtf8(showName_(NameIs::Infix, c.name)), c.infix);
    }
    // A name shows as its bare text, not as a constructor expression; the trees shown further
    // down, such as "VarE f", rely on this.
    EXPECT_EQ(qz::toUtf8(qz::show(mkNameU(U"x", Integer::IS(12)))), "x_12");
}

TEST(Names, OrderByFlavourThenString) {
    // Strictly ascending, so comparing neighbours is enough. The flavour decides before the
    // string: qualified "a" comes after plain "c". Between two mkNameU names the number decides
    // first, so z with 1 precedes a with 2.
    std::vector<Name> ordered = {n(U"b"), n(U"c"), mkNameQ(U"A", U"a"), mkNameU(U"z", Integer::IS(1)),
                                 mkNameU(U"a", Integer::IS(2)), mkNameL(U"a", Integer::IS(0)),
                                 mkNameG_v(U"p", U"M", U"a")};
    // Adding to i, rather than subtracting from the unsigned size, keeps the bound from wrapping
    // on an empty list.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
        EXPECT_FALSE(ordered[i] == ordered[i + 1]);
    }
    EXPECT_TRUE(mkNameU(U"a", Integer::IS(1)) < mkNameU(U"b", Integer::IS(1)));
}

TEST(Names, TupleAndMultiplicityNames) {
    // The last argument selects the boxed form in Orvik.Tuple or the unboxed one in Orvik.Prim. An
    // arity of n gives n - 1 commas: one for 2, two for 3.
    EXPECT_EQ(mk_tup_name(2, NameSpace::TcClsName, true), mkNameG_tc(U"orvik-prim", U"Orvik.Tuple", U"(,)"));
    EXPECT_EQ(mk_tup_name(3, NameSpace::DataName, false), mkNameG_d(U"orvik-prim", U"Orvik.Prim", U"(#,,#)"));
    // Arity 1 would have no comma to show, so it has a word for a name.
    EXPECT_EQ(qz::toUtf8(showName(mk_tup_name(1, NameSpace::DataName, true))), "Orvik.Tuple.MkSolo");
    EXPECT_EQ(qz::toUtf8(showName(oneName())), "Orvik.Types.One");
    struct Tuple {
        Name got, want;
    } tuples[] = {
        {unboxedTupleTypeName(2), mkNameG_tc(U"orvik-prim", U"Orvik.Prim", U"(#,#)")},
        {unboxedTupleDataName(3), mkNameG_d(U"orvik-prim", U"Orvik.Prim", U"(#,,#)")},
        {unboxedTupleTypeName(1), mkNameG_tc(U"orvik-prim", U"Orvik.Prim", U"Solo#")},
        {unboxedTupleDataName(1), mkNameG_d(U"orvik-prim", U"Orvik.Prim", U"MkSolo#")},
        {unboxedTupleTypeName(0), mkNameG_tc(U"orvik-prim", U"Orvik.Prim", U"(##)")},
        {tupleTypeName(2), mkNameG_tc(U"orvik-prim", U"Orvik.Tuple", U"(,)")},
    };
    for (const Tuple& t : tuples) EXPECT_EQ(t.got, t.want) << qz::toUtf8(showName(t.got));
    // The two predicates differ on the colon: okSymChar accepts it, isVarSymChar does not.
    EXPECT_TRUE(isVarSymChar(U'+'));
    EXPECT_FALSE(isVarSymChar(U':'));
    EXPECT_TRUE(okSymChar(U':'));
    EXPECT_FALSE(okSymChar(U'a'));
    EXPECT_TRUE(okSymChar(U'∘'));
    EXPECT_FALSE(okSymChar(U'_'));
}

TEST(Names, PrefixOccurrencesAndFixities) {
    EXPECT_EQ(render(P::pprPrefixOcc(n(U"+"))), "(+)");
    EXPECT_EQ(render(P::pprPrefixOcc(n(U":|"))), "(:|)");
    EXPECT_EQ(render(P::pprPrefixOcc(n(U"map"))), "map");
    EXPECT_EQ(render(P::pprPrefixOcc(n(U""))), "()");
    // In infix position a word is backquoted and an operator stands as it is.
    for (const auto& [name, text] : std::vector<std::pair<Name, const char*>>{
             {n(U"div"), "`div`"}, {n(U"+"), "+"}, {n(U":|"), ":|"}, {mkNameG_v(U"p", U"M", U"f"), "`M.f`"}, {mkNameG_v(U"p", U"M", U"<>"), "M.<>"}})
        EXPECT_EQ(render(P::pprInfixName(name)), text);
    EXPECT_TRUE(P::isSymOcc(n(U"")));
    EXPECT_FALSE(P::isSymOcc(n(U"map")));
    using NS = NamespaceSpecifier;
    // Left-associative 9 prints nothing, even with a namespace, while the same level with InfixR
    // is printed. A level of -1 is printed as it stands.
    struct Case {
        Fixity f;
        NS ns;
        const char* text;
    } cases[] = {
        {{9, FixityDirection::InfixL}, NS::NoNamespaceSpecifier, ""},
        {{9, FixityDirection::InfixL}, NS::DataNamespaceSpecifier, ""},
        {{9, FixityDirection::InfixR}, NS::NoNamespaceSpecifier, "infixr 9 +"},
        {{4, FixityDirection::InfixN}, NS::NoNamespaceSpecifier, "infix 4 +"},
        {{4, FixityDirection::InfixN}, NS::DataNamespaceSpecifier, "infix 4 data +"},
        {{4, FixityDirection::InfixL}, NS::TypeNamespaceSpecifier, "infixl 4 type +"},
        {{-1, FixityDirection::InfixL}, NS::NoNamespaceSpecifier, "infixl -1 +"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(P::pprFixity(n(U"+"), c.f, c.ns)), c.text);
    EXPECT_EQ(render(P::pprFixity(n(U"div"), {7, FixityDirection::InfixL}, NS::NoNamespaceSpecifier)), "infixl 7 `div`");
    EXPECT_EQ(pp(std::vector<Name>{n(U"a"), n(U"b")}), "a\nb");
    EXPECT_EQ(pp(std::vector<Name>{}), "");
}

TEST(Syntax, DerivedRenderingAndComparison) {
    Exp e = app(var(U"f"), LitE{RationalL{qz::Lomen::Real::makeRatio(Integer::IS(1), Integer::IS(2))}});
    EXPECT_EQ(qz::toUtf8(qz::show(e)), "AppE (VarE f) (LitE (RationalL (1 % 2)))");
    Type t = ForallT{{TyVarBndr<Specificity>(PlainTV<Specificity>{n(U"a"), Specificity::InferredSpec})}, {}, tvar(U"a")};
    EXPECT_EQ(qz::toUtf8(qz::show(t)), "ForallT [PlainTV a InferredSpec] [] (VarT a)");
    Loc loc{U"f.hs", U"p", U"M", {3, 5}, {4, 1}};
    EXPECT_EQ(qz::toUtf8(qz::show(loc)),
              "Loc {loc_filename = \"f.hs\", loc_package = \"p\", loc_module = \"M\", loc_start = (3,5), loc_end = (4,1)}");
    EXPECT_TRUE(intE(1) < intE(2));
    EXPECT_TRUE(var(U"a") < con(U"a")); // constructor order: VarE before ConE
    EXPECT_EQ(app(var(U"f"), intE(1)), app(var(U"f"), intE(1)));
    Dec d1 = SigD{n(U"f"), tcon(U"Int")};
    Dec d2 = SigD{n(U"f"), tcon(U"Bool")};
    // The names are equal, so the types decide, and "Bool" sorts before "Int".
    EXPECT_TRUE(d2 < d1);
}

TEST(Syntax, DeepSpinesAreReleasedWithoutRecursion) {
    // Under the address sanitizer a release nested per level takes some 900 bytes of stack: the
    // main thread's 8 MiB would hold about 9,000 levels.
    constexpr int len = static_cast<int>(qz_test::deepSize(200000, 50000));
    Exp e = var(U"f");
    for (int i = 0; i < len; ++i) e = app(std::move(e), intE(i));
    Type t = tcon(U"T");
    for (int i = 0; i < len; ++i) t = tapp(std::move(t), tvar(U"a"));
    // Nothing is asserted about the trees: e and t are destroyed after this line, and a release
    // that recursed per level would crash there.
    SUCCEED();
}

} // namespace

}  // namespace names_test_cpp
