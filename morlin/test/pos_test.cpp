// Source positions: arithmetic, the tab rule, rendering and ordering.
#include "fixtures.hpp"

namespace pos_test_cpp {
using namespace morlin_fixtures;
using Pos::SourcePos;

TEST(Pos, Rendering) {
    // An empty source name is left out along with its quotes.
    EXPECT_EQ(n(Pos::showSourcePos(Pos::initialPos(U""))), "(line 1, column 1)");
    EXPECT_EQ(n(Pos::showSourcePos(Pos::newPos(U"a.txt", 3, 7))), "\"a.txt\" (line 3, column 7)");
    // The name is put between quotes as it stands, with its inner quote and backslash unescaped,
    // and a negative line or zero column is printed unchanged.
    EXPECT_EQ(n(Pos::showSourcePos(Pos::newPos(U"q\"x\\", -2, 0))), "\"q\"x\\\" (line -2, column 0)");
    EXPECT_EQ(n(qz::show(Pos::newPos(U"", INT64_MIN, 12))), "(line -9223372036854775808, column 12)");
}

TEST(Pos, CharacterRule) {
    struct Case {
        Int column;
        Char c;
        // A tab moves to the next column of the form 1 + 8k, with the remainder taken as
        // non-negative. From 8 the step is 8 - 7 = 1, giving 9; from -3 the remainder of -4 by 8
        // is 4, so the step is 4, giving 1.
        Int line, after;
    } cases[] = {
        {1, U'\t', 1, 9}, {8, U'\t', 1, 9}, {9, U'\t', 1, 17}, {0, U'\t', 1, 1}, {-3, U'\t', 1, 1}, {5, U'\n', 2, 1},
        {5, U'\r', 1, 6}, {5, U'x', 1, 6}, {5, U'\u00e9', 1, 6}, {5, 0x1F600, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        SourcePos p = Pos::updatePosChar(Pos::newPos(U"n", 1, c.column), c.c);
        EXPECT_EQ(p.line(), c.line);
        EXPECT_EQ(p.column(), c.after);
        EXPECT_EQ(n(p.name()), "n");
    }
    SourcePos s = Pos::updatePosString(Pos::initialPos(U""), U"\ta\n");
    EXPECT_EQ(s.line(), 2);
    EXPECT_EQ(s.column(), 1);
    EXPECT_EQ(Pos::updatePosString(Pos::newPos(U"", 4, 4), U""), Pos::newPos(U"", 4, 4));
    EXPECT_EQ(Pos::updatePosString(Pos::initialPos(U""), U"ab\r\n").column(), 1);
}

TEST(Pos, ArithmeticWrapsOnWords) {
    SourcePos p = Pos::newPos(U"", 3, 7);
    EXPECT_EQ(Pos::incSourceLine(p, 2), Pos::newPos(U"", 5, 7));
    EXPECT_EQ(Pos::incSourceColumn(p, -10).column(), -3);
    EXPECT_EQ(Pos::incSourceLine(Pos::newPos(U"", INT64_MAX, 1), 1).line(), INT64_MIN);
    EXPECT_EQ(Pos::updatePosChar(Pos::newPos(U"", 1, INT64_MAX), U'x').column(), INT64_MIN);
    // The column is 2^63 - 3, the tab step there is 4, and the sum 2^63 + 1 wraps to INT64_MIN +
    // 1.
    EXPECT_EQ(Pos::updatePosChar(Pos::newPos(U"", 1, INT64_MAX - 2), U'\t').column(), INT64_MIN + 1);
    EXPECT_EQ(Pos::setSourceName(p, U"z").name(), U"z");
    EXPECT_EQ(Pos::setSourceLine(p, 0).line(), 0);
    EXPECT_EQ(Pos::setSourceColumn(p, 99).column(), 99);
}

TEST(Pos, OrderingByNameThenLineThenColumn) {
    EXPECT_GT(Pos::newPos(U"b", 1, 1), Pos::newPos(U"a", 100, 1));
    // A name that is a prefix of another sorts before it.
    EXPECT_LT(Pos::newPos(U"a", 1, 1), Pos::newPos(U"ab", 1, 1));
    EXPECT_LT(Pos::newPos(U"a", 1, 9), Pos::newPos(U"a", 2, 1));
    EXPECT_LT(Pos::newPos(U"a", 2, 1), Pos::newPos(U"a", 2, 2));
    EXPECT_NE(Pos::newPos(U"a", 2, 1), Pos::newPos(U"b", 2, 1));
}

} // namespace pos_test_cpp
