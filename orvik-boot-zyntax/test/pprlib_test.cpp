#include "helpers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pprlib_test_cpp {

namespace {

using namespace zt;
namespace L = qz::Orvik::Internal::Zyntax::PprLib;

TEST(PprLib, CombinatorsAndEmpty) {
    EXPECT_EQ(render(L::appendSpace(L::text(U"a"), L::empty())), "a");
    EXPECT_TRUE(L::isEmpty(L::append(L::empty(), L::empty())).runPprM(L::PprState{}).first);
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
        return L::PprM<std::string>{[&log, tag](L::PprState s) {
            log.push_back(tag);
            std::string r = tag + qz::toUtf8(qz::show(s.counter));
            s.counter = I::integerAdd(s.counter, L::Integer::IS(1));
            return std::pair<std::string, L::PprState>(r, std::move(s));
        }};
    };
    static_assert(qz::Monad<L::PprMm>);
    auto both = qz::liftA2([](std::string a, std::string b) { return a + b; }, tick("a"), tick("b"));
    auto chained = qz::bind(both, [&](std::string ab) { return qz::fmap([ab](std::string c) { return ab + c; }, tick("c")); });
    auto withPure = qz::bind(qz::pure<L::PprMm>(std::string("p")), [&](std::string p) { return qz::fmap([p](std::string d) { return p + d; }, tick("d")); });
    EXPECT_TRUE(log.empty()); // building runs nothing
    auto [abc, s1] = chained.runPprM(L::PprState{});
    EXPECT_EQ(abc, "a0b1c2");
    auto [pd, s2] = withPure.runPprM(std::move(s1));
    EXPECT_EQ(pd, "pd3");
    EXPECT_EQ(s2.counter, L::Integer::IS(4));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    // *> keeps the right result and the effects of both, in order.
    auto [d, s3] = qz::then_(tick("e"), tick("f")).runPprM(std::move(s2));
    EXPECT_EQ(d, "f5");
    EXPECT_EQ(s3.counter, L::Integer::IS(6));
    // Running an action again does its work again.
    EXPECT_EQ(chained.runPprM(L::PprState{}).first, "a0b1c2");
    EXPECT_EQ(log.size(), 9u);
}

// A document is an action of the printing monad yielding a library document: the generic
// operations take it, and a document built with them renders as the combinators' own.
TEST(PprMonad, DocumentsAreActionsOfTheMonad) {
    namespace HPJ = qz::Text::PrettyPrint;
    static_assert(std::is_same_v<L::Doc, L::PprM<HPJ::Doc>>);
    static_assert(std::is_same_v<qz::TagOf<L::Doc>, L::PprMm>);
    L::PprM<HPJ::Doc> a = L::text(U"a");
    EXPECT_EQ(render(a), "a");
    EXPECT_EQ(render(L::Doc{}), "");
    L::PprState s;
    EXPECT_FALSE(qz::fmap([](HPJ::Doc d) { return HPJ::isEmpty(d); }, a).runPprM.run(s));
    EXPECT_EQ(render(qz::pure<L::PprMm>(HPJ::text(U"p"))), "p");
    Name x = mkNameU(U"x", Integer::IS(40));
    Name y = mkNameU(U"y", Integer::IS(30));
    // The left document's names are numbered first, whichever way the results are combined.
    L::Doc flipped = qz::liftA2([](HPJ::Doc l, HPJ::Doc r) { return HPJ::appendSpace(r, l); }, L::pprName(x), L::pprName(y));
    EXPECT_EQ(render(flipped), "y_1 x_0");
    L::Doc bound = qz::bind(L::pprName(y), [&](HPJ::Doc d) {
        return qz::fmap([d](HPJ::Doc e) { return HPJ::hsep({d, e, d}); }, L::hsep({L::pprName(x), L::pprName(y)}));
    });
    EXPECT_EQ(render(bound), "y_0 x_1 y_0 y_0");
    // Mixed with the combinators, and run again from 0.
    EXPECT_EQ(render(L::appendSpace(bound, L::parens(flipped))), "y_0 x_1 y_0 y_0 (y_0 x_1)");
    EXPECT_EQ(qz::show(bound), U"y_0 x_1 y_0 y_0");
}

// runPprM takes the state and gives the result with the state after it.
TEST(PprMonad, RunPprMGivesTheResultAndTheNewState) {
    namespace HPJ = qz::Text::PrettyPrint;
    namespace I = qz::Orvik::Num::Integer;
    Name x = mkNameU(U"x", Integer::IS(77));
    auto [d, s] = L::pprName(x).runPprM(L::PprState{});
    EXPECT_EQ(HPJ::render(d), U"x_0");
    EXPECT_EQ(s.counter, Integer::IS(1));
    std::optional<Name> m = qz::Orvik::Internal::Zyntax::Lib::Map::lookup(x, s.map);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->occ.occString, U"x");
    EXPECT_TRUE(std::holds_alternative<NameU>(m->flavour));
    // The same name again: found, the state as it was.
    auto [d2, s2] = L::pprName(x).runPprM(s);
    EXPECT_EQ(HPJ::render(d2), U"x_0");
    EXPECT_EQ(s2.counter, Integer::IS(1));
    // A document of no generated names passes the state through.
    auto [t, s3] = L::hsep({L::text(U"a"), L::pprName(mkNameS(U"b"))}).runPprM(std::move(s2));
    EXPECT_EQ(HPJ::render(t), U"a b");
    EXPECT_EQ(s3.counter, Integer::IS(1));
    // An action written as a state function takes part like any other: here it skips a number.
    L::PprM<qz::Unit> skip{[](L::PprState st) {
        st.counter = I::integerAdd(st.counter, Integer::IS(1));
        return std::pair<qz::Unit, L::PprState>(qz::Unit{}, std::move(st));
    }};
    Name y = mkNameU(U"y", Integer::IS(1));
    EXPECT_EQ(render(L::hsep({L::pprName(x), qz::then_(skip, L::pprName(y)), L::pprName(x)})), "x_0 y_2 x_0");
    // isEmpty runs its document and leaves its state.
    auto [e, s4] = L::isEmpty(L::append(L::pprName(y), L::empty())).runPprM(L::PprState{});
    EXPECT_FALSE(e);
    EXPECT_EQ(s4.counter, Integer::IS(1));
}

// Chains as long as the input (a loop that binds its next step, a left-nested fold) run, and
// are released, in bounded stack; copying an action shares what it is made of.
TEST(PprMonad, LongChainsRunAndReleaseInBoundedStack) {
    using M = L::PprMm;
    constexpr long n = 1000000;
    {
        L::PprM<long> m = M::pure(0L);
        for (long i = 0; i < n; ++i) m = M::bind(std::move(m), [](long x) { return M::pure(x + 1); });
        EXPECT_EQ(m.runPprM(L::PprState{}).first, n);
        EXPECT_EQ(m.runPprM(L::PprState{}).first, n); // runs again
    }
    {
        L::PprM<long> m = M::pure(0L);
        for (long i = 0; i < n; ++i) m = qz::fmap([](long x) { return x + 1; }, std::move(m));
        EXPECT_EQ(m.runPprM(L::PprState{}).first, n);
    }
    {
        // Built and dropped without running.
        L::PprM<long> m = M::pure(0L);
        for (long i = 0; i < n; ++i) m = qz::liftA2([](long a, long b) { return a + b; }, std::move(m), M::pure(1L));
    }
    {
        std::function<L::PprM<long>(long)> loop = [&loop](long i) -> L::PprM<long> {
            if (i == n) return M::pure(i);
            return M::bind(M::pure(i + 1), loop);
        };
        EXPECT_EQ(loop(0).runPprM(L::PprState{}).first, n);
    }
    {
        // Documents run in a loop, each of them numbering a generated name.
        Name x = mkNameU(U"x", Integer::IS(5));
        L::PprM<long> m = M::pure(0L);
        for (long i = 0; i < n; ++i)
            m = M::bind(std::move(m), [x](long c) { return qz::fmap([c](bool e) { return c + (e ? 0 : 1); }, L::isEmpty(L::pprName(x))); });
        auto [c, s] = m.runPprM(L::PprState{});
        EXPECT_EQ(c, n);
        EXPECT_EQ(s.counter, Integer::IS(1));
    }
}

TEST(PprMonad, CopiesShareTheChain) {
    using M = L::PprMm;
    struct Counted {
        int* copies;
        explicit Counted(int* c) : copies(c) {}
        Counted(const Counted& o) : copies(o.copies) { ++*copies; }
        Counted(Counted&& o) noexcept : copies(o.copies) {}
        long operator()(long x) const { return x + 1; }
    };
    int copies = 0;
    L::PprM<long> m = qz::fmap(Counted(&copies), M::pure(0L));
    copies = 0;
    // Each step takes the chain so far by copy, as code that keeps it would.
    for (int i = 0; i < 1000; ++i) {
        L::PprM<long> before = m;
        m = M::bind(before, [](long x) { return M::pure(x + 1); });
    }
    L::PprM<long> kept = m;
    EXPECT_EQ(kept.runPprM(L::PprState{}).first, 1001);
    EXPECT_EQ(m.runPprM(L::PprState{}).first, 1001);
    EXPECT_EQ(copies, 0);
    // A document copied into many others is shared, not copied, and prints in each.
    L::Doc d = L::pprName(mkNameU(U"x", Integer::IS(1)));
    std::vector<L::Doc> ds(1000, d);
    std::string want;
    for (int i = 0; i < 1000; ++i) want += "x_0";
    EXPECT_EQ(render(L::hcat(ds)), want);
}

} // namespace

}  // namespace pprlib_test_cpp
