// choice over a lazy list: alternatives taken up one cell at a time, so the list may be endless
// and the cells after the deciding alternative are never demanded.
#include "fixtures.hpp"

#include "qz/List.hpp"
#include "qz_test/Support.hpp"

#include <stdexcept>
#include <vector>

namespace choice_list_test_cpp {
using namespace morlin_fixtures;

template <class A>
using L = qz::List<P<A>>;

// A rest that throws when demanded.
template <class A>
L<A> unreachable() {
    return L<A>::defer([]() -> L<A> { throw std::runtime_error("rest demanded"); });
}

// try (string of i a's and "!"), for i = from, from + 1, ... without end.
L<String> endless(Int from) {
    return L<String>::defer([from] { return L<String>::cons(Prim::try_(MChar::string<S>(String(std::size_t(from), U'a') + U"!")), endless(from + 1)); });
}

TEST(ChoiceList, TheRestIsDemandedOnlyAfterEmptyFailures) {
    auto ab = L<Char>::cons(ch(U'a'), L<Char>::cons(ch(U'b'), unreachable<Char>()));
    auto a = runOn(Comb::choice(ab), "a");
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(*a.value, U'a');
    auto b = runOn(Comb::choice(ab), "b");
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(*b.value, U'b');
    // A consumed failure decides as well: the rest is not taken up.
    auto consumed = runOn(Comb::choice(L<String>::cons(MChar::string<S>(U"ab"), unreachable<String>())), "ac");
    EXPECT_TRUE(consumed.consumed);
    EXPECT_FALSE(consumed.ok);
    // Past both, the rest is demanded.
    EXPECT_THROW(runOn(Comb::choice(ab), "c"), std::runtime_error);
}

TEST(ChoiceList, AnEndlessList) {
    auto r = runOn(Comb::choice(endless(0)), "aaaa!?");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(n(*r.value), "aaaa!");
    EXPECT_EQ(r.rest(), "?");
    EXPECT_TRUE(r.consumed);
}

// A long run of alternatives that fail without consuming, then one that succeeds, in a lazy list
// and in a vector: each failure takes up the next alternative, and neither the run nor the
// release of its continuations grows the stack.
TEST(ChoiceList, LongRunsOfEmptyFailures) {
    const Int size = qz_test::deepSize(100000, 10000);
    struct Gen {
        static L<Char> from(Int i, Int size) {
            return L<Char>::defer([i, size] { return L<Char>::cons(i == size ? ch(U'z') : ch(U'a'), i == size ? unreachable<Char>() : from(i + 1, size)); });
        }
    };
    auto lazy = runOn(Comb::choice(Gen::from(0, size)), "z");
    ASSERT_TRUE(lazy.ok);
    EXPECT_EQ(*lazy.value, U'z');
    std::vector<P<Char>> ps(std::size_t(size), ch(U'a'));
    ps.push_back(ch(U'z'));
    const P<Char> eager = Comb::choice(ps);
    for (const auto& o : {runOn(eager, "z"), runCps(eager, "z")}) {
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(*o.value, U'z');
        EXPECT_EQ(o.rendered(), "(line 1, column 2):unknown parse error");
    }
    EXPECT_EQ(runOn(eager, "q").rendered(), "(line 1, column 1):\nunexpected \"q\"\nexpecting \"a\" or \"z\"");
}

// On finite lists the lazy choice gives what the choice over a vector gives: outcome, value and
// the errors merged from the first alternative to the last.
TEST(ChoiceList, AgreesWithTheVectorForm) {
    auto strings = [] {
        return std::vector<P<String>>{MChar::string<S>(U"ab"), Prim::label(MChar::string<S>(U"b"), U"bee"), Prim::try_(MChar::string<S>(U"cd")),
                                      MChar::string<S>(U"c")};
    };
    struct Case {
        std::vector<P<String>> ps;
        const char* in;
        std::string want;
    };
    std::vector<Case> cases{
        {{}, "x", "(line 1, column 1):unknown parse error"},
        {strings(), "ab", "ok"},
        {strings(), "b", "ok"},
        {strings(), "c", "ok"},
        {strings(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting \"ab\", bee, \"cd\" or \"c\""},
        {strings(), "ax", "(line 1, column 1):\nunexpected \"x\"\nexpecting \"ab\""},
        {{MChar::string<S>(U"q")}, "", "(line 1, column 1):\nunexpected end of input\nexpecting \"q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The vector's choice runs directly and in the continuation form alike.
        if (!c.ps.empty()) agree(Comb::choice(c.ps), {c.in});
        auto lazy = runOn(Comb::choice(qz::List<P<String>>::fromVector(c.ps)), c.in);
        auto eager = runOn(Comb::choice(c.ps), c.in);
        EXPECT_EQ(lazy.ok ? "ok" : lazy.rendered(), c.want);
        EXPECT_EQ(lazy.consumed, eager.consumed);
        EXPECT_EQ(lazy.ok, eager.ok);
        EXPECT_EQ(lazy.value, eager.value);
        EXPECT_EQ(lazy.rest(), eager.rest());
        EXPECT_EQ(lazy.rendered(), eager.rendered());
        EXPECT_EQ(lazy.error.isUnknown(), eager.error.isUnknown());
    }
}

} // namespace choice_list_test_cpp
