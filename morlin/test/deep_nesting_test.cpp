// Grammars composed as deep as their input nests, run on a 256 KB stack: the direct form hands
// the rest of a nest to the continuation form when the stack runs low, whichever combinator
// does the nesting, over the identity monad and over any other.
#include "fixtures.hpp"

#include "Text/Morlin/Instances.hpp"
#include "qz_test/Support.hpp"

#include <functional>

namespace deep_nesting_test_cpp {
using namespace morlin_fixtures;
using qz_test::onSmallStack;
using M = qz::IdentityM;

constexpr int depth = int(qz_test::deepSize(100000, 10000));

String times(int k, const String& s) {
    String out;
    for (int i = 0; i < k; ++i) out += s;
    return out;
}

// What parse gives: "ok <value>" or the rendered error.
std::string result(const qz::Either<Error::ParseError, Char>& r) {
    if (r.isLeft()) return n(Error::showParseError(r.left()));
    return "ok " + n(String(1, r.right()));
}

TEST(DeepNesting, EveryCombinatorNestsInBoundedStack) {
    using Wrap = std::function<P<Char>(P<Char>)>;
    const P<Char> x = ch(U'x');
    struct Case {
        const char* what;
        Wrap wrap;
        String input;
        std::string want;
    };
    const String opens = times(depth, U"(");
    const String closes = times(depth, U")");
    const std::string end = "(line 1, column " + std::to_string(2 * depth + 1) + "):\n";
    const Case cases[] = {
        {"between", [](P<Char> q) { return Comb::between(ch(U'('), ch(U')'), q); }, opens + U"x" + closes, "ok x"},
        {"between, one closing bracket short", [](P<Char> q) { return Comb::between(ch(U'('), ch(U')'), q); },
         opens + U"x" + times(depth - 1, U")"), end + "unexpected end of input\nexpecting \")\""},
        {"then_", [](P<Char> q) { return Prim::then_(ch(U'('), q); }, opens + U"x", "ok x"},
        {"before", [](P<Char> q) { return Prim::before(q, ch(U')')); }, U"x" + closes, "ok x"},
        {"liftA2", [](P<Char> q) { return Prim::liftA2([](Char, Char c) { return c; }, ch(U'('), q); }, opens + U"x", "ok x"},
        {"ap",
         [](P<Char> q) {
             return Prim::ap(Prim::morlinMap([](Char) { return qz::Closure<Char(Char)>([](Char c) { return c; }); }, ch(U'(')), q);
         },
         opens + U"x", "ok x"},
        {"parserPlus, first branch", [](P<Char> q) { return q | Prim::parserZero<S, Unit, M, Char>(); }, U"x", "ok x"},
        {"parserPlus, second branch", [](P<Char> q) { return ch(U'(') | q; }, U"x", "ok x"},
        {"label", [](P<Char> q) { return Prim::label(q, U"inner"); }, U"x", "ok x"},
        {"label, failing", [](P<Char> q) { return Prim::label(q, U"inner"); }, U"y", "(line 1, column 1):\nunexpected \"y\"\nexpecting inner"},
        {"option", [](P<Char> q) { return Comb::option(Char(U'-'), q); }, U"x", "ok x"},
        {"try_", [](P<Char> q) { return Prim::try_(q); }, U"x", "ok x"},
        {"lookAhead", [](P<Char> q) { return Prim::lookAhead(q); }, U"x", "ok x"},
        {"morlinMap", [](P<Char> q) { return Prim::morlinMap([](Char c) { return c; }, q); }, U"x", "ok x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P<Char> p = x;
        for (int i = 0; i < depth; ++i) p = c.wrap(p);
        std::string got;
        onSmallStack([&] { got = result(Prim::parse(p, U"", S(c.input))); });
        EXPECT_EQ(got, c.want);
    }
}

// mconcat sequences its parsers: a hundred thousand of them, each a string of one character.
TEST(DeepNesting, LongMonoidSequences) {
    auto one = Prim::morlinMap([](Char c) { return String(1, c); }, ch(U'a'));
    std::vector<P<String>> ps(std::size_t(depth), one);
    const P<String> all = qz::mconcat(ps);
    onSmallStack([&] {
        auto r = Prim::parse(all, U"", S(times(depth, U"a")));
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right().size(), std::size_t(depth));
        auto shortBy1 = Prim::parse(all, U"", S(times(depth - 1, U"a")));
        ASSERT_TRUE(shortBy1.isLeft());
        EXPECT_EQ(n(Error::showParseError(shortBy1.left())),
                  "(line 1, column " + std::to_string(depth) + "):\nunexpected end of input\nexpecting \"a\"");
    });
}

// Over input/output actions the direct form runs too (no part acts in the monad), and hands a
// deep nest on the same way.
TEST(DeepNesting, OverAnotherMonad) {
    using IOP = Prim::MorlinT<S, Unit, qz::IOm, Char>;
    auto open = MChar::char_<S, Unit, qz::IOm>(U'(');
    auto close = MChar::char_<S, Unit, qz::IOm>(U')');
    IOP p = MChar::letter<S, Unit, qz::IOm>();
    for (int i = 0; i < depth; ++i) p = Comb::between(open, close, Prim::label(p, U"inner"));
    ASSERT_TRUE(p.direct());
    onSmallStack([&] {
        auto r = Prim::runPT(p, Unit{}, U"", S(times(depth, U"(") + U"x" + times(depth, U")")))();
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right(), U'x');
    });
}

} // namespace deep_nesting_test_cpp
