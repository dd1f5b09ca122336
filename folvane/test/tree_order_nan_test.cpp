// The tree's and the token's equality and ordering with an annotation type whose own order is
// partial (a floating NaN): every operator is the one its definition through compare gives,
// never a shortcut for a node met twice.
#include "Folvane/Render/Util/SimpleDocTree.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tree_order_nan_test_cpp {
using namespace qz::Folvane::Render::Util::SimpleDocTree;
using T = SimpleDocTree<double>;
using Tok = SimpleDocTok<double>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// What each operator answers, as a string of 0s and 1s: == != < <= > >=.
template <class X>
std::string answers(const X& x, const X& y) {
    std::string s;
    for (bool b : {x == y, x != y, x < y, x <= y, x > y, x >= y}) s += b ? '1' : '0';
    return s;
}

TEST(TreeOrderPartialAnnotations, OperatorsFollowCompare) {
    const T n = T::STAnn(nan, T::STEmpty());
    const T one = T::STAnn(1.0, T::STEmpty());
    const T inNan = T::STConcat({T::STChar('a'), n});
    struct Case {
        const char* name;
        T x, y;
        qz::Ordering o;
        std::string ops; // == != < <= > >=
    } cases[] = {
        // compare of the NaN annotation is GT both ways: x < y reads compare y x, x >= y is y <= x.
        {"nan with itself", n, n, qz::GT, "011010"},
        {"nan before one", n, one, qz::GT, "011010"},
        {"one before nan", one, n, qz::GT, "011010"},
        {"one node inside a list, met twice", inNan, inNan, qz::GT, "011010"},
        {"equal nan subtrees are unequal", T::STAnn(1.0, n), T::STAnn(1.0, T::STAnn(nan, T::STEmpty())), qz::GT, "011010"},
        // The constructor decides before the annotation is looked at.
        {"constructor first", T::STChar('z'), n, qz::LT, "011100"},
        // A leaf met twice stays equal.
        {"same leaf", T::STChar('a'), T::STChar('a'), qz::EQ, "100101"},
        {"ordinary order", one, T::STAnn(2.0, T::STEmpty()), qz::LT, "011100"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compare(c.x, c.y), c.o);
        EXPECT_EQ(qz::compare(c.x, c.y), c.o);
        EXPECT_EQ(answers(c.x, c.y), c.ops);
    }
}

TEST(TreeOrderPartialAnnotations, MaxAndMinAsDefined) {
    // max x y is x only when compare x y is GT, min x y is y then: for NaN both ways GT.
    const T n = T::STAnn(nan, T::STChar('n'));
    const T one = T::STAnn(1.0, T::STChar('o'));
    EXPECT_EQ(&max(n, one), &n);
    EXPECT_EQ(&min(n, one), &one);
    EXPECT_EQ(&max(one, n), &one);
    EXPECT_EQ(&min(one, n), &n);
    // Equal values: max gives the second, min the first.
    const T a = T::STChar('a'), b = T::STChar('a');
    EXPECT_EQ(&max(a, b), &b);
    EXPECT_EQ(&min(a, b), &a);
    const Tok x = Tok::TokAnnPush(nan), y = Tok::TokAnnPush(0.0);
    EXPECT_EQ(&max(x, y), &x);
    EXPECT_EQ(&min(x, y), &y);
    const Tok p = Tok::TokLine(3), q = Tok::TokLine(3);
    EXPECT_EQ(&max(p, q), &q);
    EXPECT_EQ(&min(p, q), &p);
}

TEST(TreeOrderPartialAnnotations, TokensFollowCompare) {
    const Tok n = Tok::TokAnnPush(nan);
    const Tok one = Tok::TokAnnPush(1.0);
    struct Case {
        const char* name;
        Tok x, y;
        qz::Ordering o;
        std::string ops;
    } cases[] = {
        {"nan with itself", n, n, qz::GT, "011010"},
        {"nan before one", n, one, qz::GT, "011010"},
        {"one before nan", one, n, qz::GT, "011010"},
        {"constructor first", Tok::TokLine(5), n, qz::LT, "011100"},
        {"ordinary", one, Tok::TokAnnPush(1.0), qz::EQ, "100101"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compare(c.x, c.y), c.o);
        EXPECT_EQ(qz::compare(c.x, c.y), c.o);
        EXPECT_EQ(answers(c.x, c.y), c.ops);
    }
}

} // namespace tree_order_nan_test_cpp
