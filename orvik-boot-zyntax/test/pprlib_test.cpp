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

// The constants, numbers and enclosures render as the pretty-printing library's own.
TEST(PprLib, ConstantsNumbersAndEnclosures) {
    namespace HPJ = qz::Text::PrettyPrint;
    namespace R = qz::Lomen::Real;
    const struct {
        L::Doc d;
        const char* text;
    } cases[] = {
        {L::lparen(), "("}, {L::rparen(), ")"}, {L::lbrack(), "["}, {L::rbrack(), "]"}, {L::lbrace(), "{"}, {L::rbrace(), "}"},
        {L::hcat({L::lparen(), L::lbrack(), L::lbrace(), L::rbrace(), L::rbrack(), L::rparen()}), "([{}])"},
        {L::double_(1.5), "1.5"}, {L::double_(0.1), "0.1"}, {L::double_(-1e-3), "-1.0e-3"}, {L::double_(1e22), "1.0e22"},
        {L::float_(0.1f), "0.1"}, {L::float_(-2.5f), "-2.5"}, {L::float_(1e7f), "1.0e7"},
        {L::rational(R::makeRatio(Integer::IS(6), Integer::IS(8))), "3 % 4"},
        {L::rational(R::makeRatio(Integer::IS(-3), Integer::IS(1))), "(-3) % 1"},
        {L::lift(HPJ::text(U"lifted")), "lifted"}, {L::lift(HPJ::empty()), ""},
        {L::doubleQuotes(L::text(U"a b")), "\"a b\""}, {L::doubleQuotes(L::empty()), "\"\""},
        {L::aboveNoOverlap(L::text(U"a"), L::nest(2, L::text(U"b"))), "a\n  b"},
        {L::above(L::text(U"a"), L::nest(2, L::text(U"b"))), "a b"},
        {L::aboveNoOverlap(L::empty(), L::text(U"b")), "b"},
        {L::aboveNoOverlap(L::pprName(mkNameU(U"x", Integer::IS(9))), L::pprName(mkNameU(U"y", Integer::IS(3)))), "x_0\ny_1"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.d), c.text);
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

// The printing monad through the generic operations: each part runs on the state the one
// before it left, left to right.
TEST(PprMonad, GenericOperationsThreadTheStateLeftToRight) {
    namespace I = qz::Orvik::Num::Integer;
    std::vector<std::string> log;
    auto tick = [&log](std::string tag) {
        return L::PprM<std::string>([&log, tag](L::PprState& s) {
            log.push_back(tag);
            std::string r = tag + qz::toUtf8(qz::show(s.counter));
            s.counter = I::integerAdd(s.counter, L::Integer::IS(1));
            return r;
        });
    };
    static_assert(qz::Monad<L::PprMm>);
    L::PprState s;
    auto both = qz::liftA2([](std::string a, std::string b) { return a + b; }, tick("a"), tick("b"));
    auto chained = qz::bind(both, [&](std::string ab) { return qz::fmap([ab](std::string c) { return ab + c; }, tick("c")); });
    auto withPure = qz::bind(qz::pure<L::PprMm>(std::string("p")), [&](std::string p) { return qz::fmap([p](std::string d) { return p + d; }, tick("d")); });
    EXPECT_TRUE(log.empty()); // building runs nothing
    EXPECT_EQ(chained(s), "a0b1c2");
    EXPECT_EQ(withPure(s), "pd3");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

} // namespace

}  // namespace pprlib_test_cpp
