// The proxy builders and the text splitting under `pr`, called directly.
#include "Data/Proxy/Zyntax.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace proxy_builders_test_cpp {

namespace Z = qz::Language::Lomen::Zyntax::Syntax;
namespace P = qz::Data::Proxy::Zyntax;
using qz::String;

// Only a comma separates pieces, and only the empty piece after a final comma is dropped: "A,"
// gives one piece, while ",A" and "A,,B" keep their empty ones. Blanks and semicolons stay inside
// a piece.
TEST(ProxyBuilders, SplitAndTrim) {
    struct Case {
        const char32_t* text;
        std::vector<String> pieces;
    } cases[] = {
        {U"", {}},
        {U"A", {U"A"}},
        {U"A,B", {U"A", U"B"}},
        {U"A,", {U"A"}},
        {U",A", {U"", U"A"}},
        {U"A,,B", {U"A", U"", U"B"}},
        {U" A;B ", {U" A;B "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char32_t>::length(c.text)));
        EXPECT_EQ(P::splitAtCommas(c.text), c.pieces);
    }
    // Leading white space is skipped and the word ends at the next white space, so the second word
    // is lost; a blank text gives an empty word instead of failing.
    EXPECT_EQ(P::firstWord(U"  Maybe Int"), U"Maybe");
    EXPECT_EQ(P::firstWord(U"\tX\n"), U"X");
    EXPECT_EQ(P::firstWord(U"   "), U"");
    EXPECT_EQ(P::firstWord(U"\u3000Y"), U"Y"); // any white space of the runtime's isSpace
}

// One quoted variable goes through all three builders, and the expression and the pattern must
// carry the same applied type as their signature.
TEST(ProxyBuilders, TypeExpressionAndPattern) {
    const Z::Type proxyT = Z::Type(Z::ConT{Z::mkNameG_tc(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy")});
    const Z::Name con = Z::mkNameG_d(U"orvik-internal", U"Orvik.Internal.Data.Proxy", U"Proxy");
    const Z::Type a = Z::Type(Z::VarT{Z::mkName(U"a")});
    const Z::Type applied = Z::Type(Z::AppT{proxyT, a});
    EXPECT_EQ(Z::runQ(P::proxyTypeQ(Z::Q<Z::Type>{a})), applied);
    EXPECT_EQ(Z::runQ(P::proxyExpQ(Z::Q<Z::Type>{a})), Z::Exp(Z::SigE{Z::Exp(Z::ConE{con}), applied}));
    EXPECT_EQ(Z::runQ(P::proxyPatQ(Z::Q<Z::Type>{a})), Z::Pat(Z::SigP{Z::Pat(Z::ConP{con, {}, {}}), applied}));
}

} // namespace proxy_builders_test_cpp
