#include "helpers.hpp"

#include <gtest/gtest.h>

namespace pprlib_test_cpp {

namespace {

using namespace zt;
namespace L = qz::Orvik::Internal::Zyntax::PprLib;

TEST(PprLib, CombinatorsAndEmpty) {
    EXPECT_EQ(render(L::appendSpace(L::text(U"a"), L::empty())), "a");
    L::PprState s;
    EXPECT_TRUE(L::isEmpty(L::append(L::empty(), L::empty()))(s));
    EXPECT_EQ(render(L::parens(L::empty())), "()");
    EXPECT_EQ(render(L::braces(L::empty())), "{}");
    EXPECT_EQ(render(L::hcat(L::punctuate(L::comma(), {L::text(U"a"), L::text(U"b"), L::text(U"c")}))), "a,b,c");
    EXPECT_EQ(render(L::hang(L::text(U"a"), 4, L::text(U"b"))), "a b");
    std::u32string wide(98, U'x');
    EXPECT_EQ(render(L::hang(L::text(wide), 4, L::text(U"bb"))), qz::toUtf8(wide) + "\n    bb");
    EXPECT_EQ(render(L::integer(Integer::IS(-12))), "-12");
}

TEST(PprLib, IntegersAtTheEdgesOfTheMachineRange) {
    namespace I = qz::Orvik::Num::Integer;
    const Integer two64 = I::integerShiftL(Integer::IS(1), 64);
    const struct {
        Integer value;
        const char* text;
    } cases[] = {
        {Integer::IS(0), "0"},
        {Integer::IS(7), "7"},
        {Integer::IS(-1000), "-1000"},
        {Integer::IS(INT64_MAX), "9223372036854775807"},
        {Integer::IS(INT64_MIN), "-9223372036854775808"},
        {I::integerAdd(Integer::IS(INT64_MAX), Integer::IS(1)), "9223372036854775808"},
        {I::integerSub(Integer::IS(INT64_MIN), Integer::IS(1)), "-9223372036854775809"},
        {two64, "18446744073709551616"},
        {I::integerNegate(two64), "-18446744073709551616"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(L::integer(c.value)), c.text);
        EXPECT_EQ(render(L::integer(c.value)), qz::toUtf8(qz::show(c.value)));
    }
}

TEST(PprLib, GeneratedNamesAreRenumberedInPrintOrder) {
    Name x = mkNameU(U"x", Integer::IS(4711));
    Name y = mkNameU(U"y", Integer::IS(17));
    Name x2 = mkNameU(U"z", Integer::IS(4711)); // same unique, other string: another name
    L::Doc d = L::hsep({L::pprName(x), L::pprName(mkNameS(U"plain")), L::pprName(y), L::pprName(x),
                        L::pprName_(NameIs::Applied, x2), L::pprName(mkNameG_v(U"p", U"M", U"g"))});
    EXPECT_EQ(render(d), "x_0 plain y_1 x_0 z_2 M.g");
    // Every rendering starts again from 0.
    EXPECT_EQ(render(d), "x_0 plain y_1 x_0 z_2 M.g");
    EXPECT_EQ(render(L::hsep({L::pprName(y), L::pprName(x)})), "y_0 x_1");
}

} // namespace

}  // namespace pprlib_test_cpp
