// The proxy quoters: the trees `pr` and `pr1` build from quoted texts, shown as printed types,
// their slots, and their failures.
#include "Data/Proxy/Zyntax.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>

namespace proxy_quoter_test_cpp {

namespace Z = qz::Language::Lomen::Zyntax::Syntax;
using qz::String;
using qz::Data::Proxy::Zyntax::pr;
using qz::Data::Proxy::Zyntax::pr1;

// Cuts each character down to one char, which keeps the text only for ASCII. The tables passed
// through it hold nothing else; the title-case letter in PrTrees is compared as a tree instead.
std::string narrow(const String& s) { return std::string(s.begin(), s.end()); }

// quoteType only yields an action, so it has to be run before there is a type to print.
String typeOf(const qz::Language::Lomen::Zyntax::Quote::QuasiQuoter& q, const String& text) {
    return qz::Orvik::Internal::Zyntax::Ppr::pprint(Z::runQ(q.quoteType(text)));
}

// The text is split at commas and each piece cut to its first word. One named piece gives a bare
// type, so "Int," prints like "Int"; no pieces or several give a promoted list. A blank text is
// one piece with an empty word and ends up as a one-element list.
TEST(ProxyQuoter, PrTypes) {
    struct Case {
        const char32_t* text;
        const char32_t* printed;
    } cases[] = {
        {U"Int", U"Orvik.Internal.Data.Proxy.Proxy Int"},
        {U"a", U"Orvik.Internal.Data.Proxy.Proxy a"},
        {U"", U"Orvik.Internal.Data.Proxy.Proxy '[]"},
        {U"A,B", U"Orvik.Internal.Data.Proxy.Proxy ('(:) A ('(:) B '[]))"},
        {U"  A ,  B  ", U"Orvik.Internal.Data.Proxy.Proxy ('(:) A ('(:) B '[]))"},
        {U"a,b", U"Orvik.Internal.Data.Proxy.Proxy ('(:) a ('(:) b '[]))"},
        {U"Maybe Int", U"Orvik.Internal.Data.Proxy.Proxy Maybe"},
        {U"Int,", U"Orvik.Internal.Data.Proxy.Proxy Int"},
        // An empty name, and a name whose first character is no letter, print as operators.
        {U",Int", U"Orvik.Internal.Data.Proxy.Proxy ('(:) () ('(:) Int '[]))"},
        {U"   ", U"Orvik.Internal.Data.Proxy.Proxy ('(:) () '[])"},
        {U"'Foo", U"Orvik.Internal.Data.Proxy.Proxy ('Foo)"},
        {U"1", U"Orvik.Internal.Data.Proxy.Proxy (1)"},
        {U"Data.Map.Map", U"Orvik.Internal.Data.Proxy.Proxy Data.Map.Map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        // Both sides are narrowed so that a mismatch is reported as readable text.
        EXPECT_EQ(narrow(typeOf(pr(), c.text)), narrow(c.printed));
    }
}

// The printed form of a plain name does not tell a variable from a constructor, so these cases
// compare the trees themselves.
TEST(ProxyQuoter, PrTrees) {
    // A single piece: a constructor by an upper-case or title-case first letter, else a variable.
    Z::Type proxyT = Z::Type(Z::ConT{Z::mkNameG_tc(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy")});
    EXPECT_EQ(Z::runQ(pr().quoteType(U"Int")), Z::Type(Z::AppT{proxyT, Z::Type(Z::ConT{Z::mkName(U"Int")})}));
    // U+01C5 is a title-case letter, neither upper nor lower case; a test for upper case alone
    // would turn this name into a variable.
    EXPECT_EQ(Z::runQ(pr().quoteType(U"\u01C5x")), Z::Type(Z::AppT{proxyT, Z::Type(Z::ConT{Z::mkName(U"\u01C5x")})}));
    EXPECT_EQ(Z::runQ(pr().quoteType(U"'A")), Z::Type(Z::AppT{proxyT, Z::Type(Z::VarT{Z::mkName(U"'A")})}));
    // Inside a list every piece is a constructor, whatever its first character.
    Z::Type list = Z::Type(Z::AppT{Z::Type(Z::AppT{Z::Type(Z::PromotedConsT{}), Z::Type(Z::ConT{Z::mkName(U"'A")})}),
                                   Z::Type(Z::AppT{Z::Type(Z::AppT{Z::Type(Z::PromotedConsT{}), Z::Type(Z::ConT{Z::mkName(U"b")})}),
                                                   Z::Type(Z::PromotedNilT{})})});
    // The cons cells nest to the right, with 'A outermost and b in front of the promoted nil.
    EXPECT_EQ(Z::runQ(pr().quoteType(U"'A,b")), Z::Type(Z::AppT{proxyT, list}));
}

// pr1 neither splits nor trims: its whole text is one name, put into a one-element list. "A,B"
// therefore stays a single element, where pr makes two of it.
TEST(ProxyQuoter, Pr1Types) {
    struct Case {
        const char32_t* text;
        const char32_t* printed;
    } cases[] = {
        {U"Int", U"Orvik.Internal.Data.Proxy.Proxy ('(:) Int '[])"},
        {U"a", U"Orvik.Internal.Data.Proxy.Proxy ('(:) a '[])"},
        {U"A,B", U"Orvik.Internal.Data.Proxy.Proxy ('(:) A,B '[])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(narrow(typeOf(pr1(), c.text)), narrow(c.printed));
    }
    // A leading space is not a letter: the whole text is a variable's name.
    Z::Type t = Z::runQ(pr1().quoteType(U" Int"));
    Z::Type proxyT = Z::Type(Z::ConT{Z::mkNameG_tc(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy")});
    Z::Type one = Z::Type(Z::AppT{Z::Type(Z::AppT{Z::Type(Z::PromotedConsT{}), Z::Type(Z::VarT{Z::mkName(U" Int")})}),
                                  Z::Type(Z::PromotedNilT{})});
    EXPECT_EQ(t, Z::Type(Z::AppT{proxyT, one}));
}

TEST(ProxyQuoter, ExpressionAndPatternSlots) {
    Z::Name con = Z::mkNameG_d(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy");
    Z::Type ty = Z::runQ(pr().quoteType(U"Int"));
    // The type slot's own result is the expected signature here, so the three slots cannot drift
    // apart unnoticed.
    EXPECT_EQ(Z::runQ(pr().quoteExp(U"Int")), Z::Exp(Z::SigE{Z::Exp(Z::ConE{con}), ty}));
    EXPECT_EQ(Z::runQ(pr().quotePat(U"Int")), Z::Pat(Z::SigP{Z::Pat(Z::ConP{con, {}, {}}), ty}));
    EXPECT_EQ(narrow(qz::Orvik::Internal::Zyntax::Ppr::pprint(Z::runQ(pr().quoteExp(U"Int")))),
              "Orvik.Internal.Data.Proxy.Proxy :: Orvik.Internal.Data.Proxy.Proxy Int");
}

TEST(ProxyQuoter, Failures) {
    // pr1 of an empty text fails when the quoter's action runs, not when it is built.
    auto q = pr1().quoteType(U"");
    try {
        Z::runQ(q);
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // runQ raised.
        FAIL() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Empty string passed to pr1");
        auto frames = e.callStack().getCallStack();
        // The size is asserted first because the next lines index frames[0].
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocFile, "src/Data/Proxy/Zyntax");
    }
    // Both quoters lack a declaration slot. Unlike the empty text above, this error comes from the
    // call to quoteDec itself, with no runQ around it.
    for (const auto* quoter : {&pr(), &pr1()}) {
        try {
            quoter->quoteDec(U"Int");
            FAIL() << "no error";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "Prelude.undefined");
            auto frames = e.callStack().getCallStack();
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].first, "undefined");
            EXPECT_EQ(frames[0].second.srcLocFile, "src/Data/Proxy/Zyntax");
        }
    }
}

} // namespace proxy_quoter_test_cpp
