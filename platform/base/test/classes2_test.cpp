/*
 * Checks the operations that take one function per type parameter, on pairs, Either and Const:
 * equality, ordering, rendering and reading. The plain forms ending in 2 are called with the
 * types' usual operations, while the lift forms get hand-made functions whose results differ from
 * the usual ones, which shows that they are really used. Reading is checked mainly by comparing it
 * with qz::readsPrec on the same input, then by a few fixed results.
 */
#include "Data/Functor/Classes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace classes2_test_cpp {

using namespace qz::Data::Functor::Classes;
using qz::Either;
using qz::Int;
using qz::Left;
using qz::Ordering;
using qz::Right;
using qz::String;
using qz::Data::Functor::Const::Const;

using E = Either<Int, String>;
E left(Int x) { return E(Left<Int>{x}); }
E right(String s) { return E(Right<String>{std::move(s)}); }

// Starts from an empty string, so the result is exactly what showsPrec2 appends at precedence d.
template <class T>
String rendered(Int d, const T& x) {
    String out;
    showsPrec2(d, x, out);
    return out;
}

TEST(Classes2, EqualityAndOrderingLiftOneOperationPerParameter) {
    using P = std::pair<Int, String>;
    EXPECT_TRUE(eq2(P{1, U"a"}, P{1, U"a"}));
    EXPECT_FALSE(eq2(P{1, U"a"}, P{1, U"b"}));
    // The first components decide: 1 is less than 2, although "b" is greater than "a".
    EXPECT_EQ(compare2(P{1, U"b"}, P{2, U"a"}), Ordering::LT);
    EXPECT_EQ(compare2(P{2, U"b"}, P{2, U"a"}), Ordering::GT);
    EXPECT_TRUE(eq2(left(3), left(3)));
    EXPECT_FALSE(eq2(left(3), right(U"3")));
    EXPECT_EQ(compare2(right(U"a"), left(9)), Ordering::GT); // Left first
    EXPECT_EQ(compare2(left(1), left(2)), Ordering::LT);
    EXPECT_TRUE(eq2(Const<Int, String>{4}, Const<Int, String>{4}));
    EXPECT_EQ(compare2(Const<Int, String>{5}, Const<Int, String>{4}), Ordering::GT);

    // The operations the caller gives are the ones used, each on its own parameter.
    auto parity = [](Int a, Int b) { return a % 2 == b % 2; };
    auto any = [](const String&, const String&) { return true; };
    EXPECT_TRUE(liftEq2(parity, any, P{1, U"x"}, P{3, U"y"}));
    // The strings are equal, so only the parity of 1 against 2 can make this false.
    EXPECT_FALSE(liftEq2(parity, any, P{1, U"x"}, P{2, U"x"}));
    EXPECT_TRUE(liftEq2(parity, any, right(U"p"), right(U"q")));
    auto never = [](const String&, const String&) { return false; };
    EXPECT_TRUE(liftEq2(parity, never, Const<Int, String>{1},
                        Const<Int, String>{5})); // nothing of the second
    auto byLength = [](const String& a, const String& b) {
        return qz::compare(a.size(), b.size());
    };
    // The reversed comparison ties on 1 and 1, so the lengths decide: 2 against 1 gives GT.
    EXPECT_EQ(liftCompare2([](Int a, Int b) { return qz::compare(b, a); }, byLength, P{1, U"zz"},
                           P{1, U"a"}),
              Ordering::GT);
    // Reversing the first comparison turns 1 against 2 into GT; the lengths are equal and could
    // not give that.
    EXPECT_EQ(liftCompare2([](Int a, Int b) { return qz::compare(b, a); }, byLength, P{1, U"a"},
                           P{2, U"a"}),
              Ordering::GT);
}

TEST(Classes2, RenderingAsTheTypesShowThemselves) {
    struct Case {
        String got, expected;
    };
    // Precedence 11 puts parentheses around a constructor application but adds none to a pair. In
    // Left (-5) at 10 they belong to the field, which is rendered at 11, and not to the whole.
    const Case cases[] = {
        {rendered(0, std::pair<Int, String>{-1, U"a\n"}), U"(-1,\"a\\n\")"},
        {rendered(11, std::pair<Int, Int>{1, 2}), U"(1,2)"},
        {rendered(0, left(5)), U"Left 5"},
        {rendered(11, left(5)), U"(Left 5)"},
        {rendered(10, left(-5)), U"Left (-5)"},
        {rendered(0, right(U"x")), U"Right \"x\""},
        {rendered(0, Const<Int, String>{7}), U"Const 7"},
        {rendered(11, Const<Int, String>{-7}), U"(Const (-7))"},
    };
    for (const Case& c : cases) {
        // The expected texts are plain ASCII, so narrowing each character for the trace loses
        // nothing.
        SCOPED_TRACE(std::string(c.expected.begin(), c.expected.end()));
        EXPECT_EQ(c.got, c.expected);
    }
    String list;
    auto sp = [](Int d, Int x, String& o) { qz::showsPrec(d, x, o); };
    auto sl = [](const std::vector<Int>& xs, String& o) { qz::showList(xs, o); };
    liftShowList2(sp, sl, sp, sl, std::vector<std::pair<Int, Int>>{{1, 2}, {3, -4}}, list);
    EXPECT_EQ(list, U"[(1,2),(3,-4)]");
    String hex;
    // Only the first component may reach this function: 255 becomes 0xff, while the 1 beside it is
    // still rendered by sp. A "?" in the result would mean it was given some other value.
    auto hexOf = [](Int, Int x, String& o) { o += x == 255 ? U"0xff" : U"?"; };
    liftShowsPrec2(hexOf, sl, sp, sl, 0, std::pair<Int, Int>{255, 1}, hex);
    EXPECT_EQ(hex, U"(0xff,1)");
}

TEST(Classes2, ReadingAgreesWithTheTypesOwnReaders) {
    struct Case {
        Int d;
        std::u32string_view in;
    };
    // Malformed input belongs here too: for "(1 True)", which lacks the comma, both readers must
    // return the same result.
    const Case pairs[] = {{0, U" (1 , True) x"},
                          {11, U"(1,False)"},
                          {0, U"((2,True))"},
                          {0, U"(1 True)"},
                          {0, U"(-3,True)"}};
    for (const Case& c : pairs) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ((readsPrec2<std::pair<Int, bool>>(c.d, c.in)),
                  (qz::readsPrec<std::pair<Int, bool>>(c.d, c.in)));
    }
    const Case eithers[] = {{0, U"Left 1"},       {11, U"Left 1"},  {11, U"(Left 1)"},
                            {0, U"Right (-2) z"}, {0, U"Right -2"}, {10, U"Left"}};
    for (const Case& c : eithers) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()) + " at " + std::to_string(c.d));
        EXPECT_EQ((readsPrec2<Either<Int, Int>>(c.d, c.in)),
                  (qz::readsPrec<Either<Int, Int>>(c.d, c.in)));
    }
    // Two readers that both went wrong would still agree, so this fixes one result: at 11 an
    // unparenthesised Left 1 gives no parse.
    EXPECT_EQ((readsPrec2<Either<Int, Int>>(11, U"Left 1")).size(), 0u);
    using C = Const<Int, String>;
    // The unread rest keeps its leading space.
    EXPECT_EQ((readsPrec2<C>(0, U"Const 5 rest")), (qz::ReadS<C>{{C{5}, U" rest"}}));
    EXPECT_EQ((readsPrec2<C>(0, U"Const (-5)")), (qz::ReadS<C>{{C{-5}, U""}}));
    EXPECT_EQ((readsPrec2<C>(11, U"Const 5")), qz::ReadS<C>{});
    EXPECT_EQ((readsPrec2<C>(11, U"(Const 5)")), (qz::ReadS<C>{{C{5}, U""}}));

    auto rp = [](Int d, std::u32string_view s) { return qz::readsPrec<Int>(d, s); };
    auto rl = [](std::u32string_view s) { return qz::readList<Int>(s); };
    // The space before the bracket is skipped, while the text after the closing bracket comes back
    // untouched.
    auto list = liftReadList2<qz::EitherF>(rp, rl, rp, rl, U" [Left 1, Right 2] .");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, (std::vector<Either<Int, Int>>{Either<Int, Int>(Left<Int>{1}),
                                                            Either<Int, Int>(Right<Int>{2})}));
    EXPECT_EQ(list[0].second, U" .");
}

} // namespace classes2_test_cpp
