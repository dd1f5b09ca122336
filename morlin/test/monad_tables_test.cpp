// The parser through the class-generic operations of the transformer and monoid classes:
// modify and gets of the underlying state, lift and liftIO, and parsers of monoid values
// combined by mempty, append, mconcat, sconcat and stimes.
#include "fixtures.hpp"

#include "Control/Monad/Reader/Class.hpp"
#include "Control/Monad/State/Class.hpp"
#include "Control/Monad/Trans/Class.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <vector>

namespace monad_tables_test_cpp {
using namespace morlin_fixtures;
namespace St8 = qz::Control::Monad::Trans::State::Strict;
namespace SC = qz::Control::Monad::State::Class;
namespace Tr = qz::Control::Monad::Trans;
using SM = St8::StateTm<Int, qz::IdentityM>;
using PS = Prim::MorlinTm<S, Unit, SM>;

// Runs a parser stacked over StateT and hands back both layers: the parse result first, the final
// state second. The parser starts with a Unit user state and an empty source name, and s0 is the
// start of the underlying state. Both halves come out unevaluated, so force() is called on each
// before the pair is returned.
template <class A>
std::pair<qz::Either<Error::ParseError, A>, Int> runState(const Prim::MorlinT<S, Unit, SM, A>& p, const char* in, Int s0) {
    // The layers come off from the outside in: runPT turns the parser into a StateT action,
    // runStateT feeds it s0, and runIdentity takes out the pair.
    auto out = St8::runStateT(Prim::runPT(p, Unit{}, U"", S(u(in))), s0).runIdentity;
    return {out.first.force(), out.second.force()};
}

TEST(MonadTables, ModifyAndGetsReachTheUnderlyingState) {
    // From state 4 the modify step stores 40, the character a is read, and gets computes 40 + 1 =
    // 41 without storing it, so the value is 41 while the state stays 40.
    auto p = Prim::then_(SC::modify<PS>([](Int s) { return s * 10; }),
                         Prim::then_(MChar::char_<S, Unit, SM>(U'a'), SC::gets<PS>([](Int s) { return s + 1; })));
    auto r = runState(p, "ab", 4);
    ASSERT_TRUE(r.first.isRight());
    EXPECT_EQ(r.first.right(), 41);
    EXPECT_EQ(r.second, 40);
    // Neither step reads input, so the empty string is enough: modify_ stores 4 - 1 = 3 and get
    // returns it.
    auto strict = runState(Prim::then_(SC::modify_<PS>([](Int s) { return s - 1; }), SC::get<PS>()), "", 4);
    EXPECT_EQ(strict.first.right(), 3);
    // gets consumes nothing: the failure after it is empty, so the alternative runs.
    auto g = runState(Prim::parserPlus(Prim::then_(SC::gets<PS>([](Int s) { return s; }), MChar::char_<S, Unit, SM>(U'x')),
                                       MChar::char_<S, Unit, SM>(U'y')),
                      "y", 2);
    ASSERT_TRUE(g.first.isRight());
    EXPECT_EQ(g.first.right(), U'y');
}

TEST(MonadTables, LiftAndLiftIOThroughTheTransformerClasses) {
    // put belongs to the state layer and lift makes it a parser step. Starting from 0, both the
    // later get and the final state must show 9.
    auto lifted = Tr::lift<PS>(SC::put<SM>(Int(9)));
    auto r = runState(Prim::then_(lifted, SC::get<PS>()), "", 0);
    EXPECT_EQ(r.first.right(), 9);
    EXPECT_EQ(r.second, 9);

    using PIO = Prim::MorlinTm<S, Unit, qz::IOm>;
    int hits = 0;
    // The closure holds hits by reference, so the counter shows when and how often the effect
    // runs, apart from the value it returns.
    auto io = Tr::liftIO<PIO>([&hits] { return Int(++hits); });
    // before keeps the first parser's result, so act yields the 1 returned by io and not the
    // character read after it.
    auto act = Prim::runPT(Prim::before(io, MChar::char_<S, Unit, qz::IOm>(U'a')), Unit{}, U"", S(U"a"));
    EXPECT_EQ(hits, 0); // nothing runs before the action does
    EXPECT_EQ(act().right(), 1);
    EXPECT_EQ(hits, 1);
    // Through a stack: the parser over StateT over IO.
    using SIO = St8::StateTm<Int, qz::IOm>;
    using PSIO = Prim::MorlinTm<S, Unit, SIO>;
    // hits is already 1 from the run above, so this effect raises it to 2 and returns 2 * 100 =
    // 200.
    auto deep = Tr::liftIO<PSIO>([&hits] { return Int(++hits * 100); });
    // The last pair of parentheses runs the IO action that runStateT builds; only then is there a
    // pair whose first half can be forced.
    auto out = St8::runStateT(Prim::runPT(deep, Unit{}, U"", S(U"")), Int(0))();
    EXPECT_EQ(out.first.force().right(), 200);
}

TEST(MonadTables, ReaderAndAsksOfTheEnvironment) {
    namespace RC = qz::Control::Monad::Reader::Class;
    using RM = qz::Control::Monad::Trans::Reader::ReaderTm<Int, qz::IdentityM>;
    using PR = Prim::MorlinTm<S, Unit, RM>;
    // With environment 3, reader gives 3 * 2 = 6 and asks gives 3 + 1 = 4, so the combined value
    // is 6 * 100 + 4 = 604.
    auto p = Prim::liftA2([](Int a, Int b) { return a * 100 + b; }, RC::reader<PR>([](Int e) { return e * 2; }),
                          Prim::then_(MChar::char_<S, Unit, RM>(U'a'), RC::asks<PR>([](Int e) { return e + 1; })));
    auto r = qz::Control::Monad::Trans::Reader::runReaderT(Prim::runPT(p, Unit{}, U"", S(U"a")), Int(3)).runIdentity;
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), 604);
}

TEST(MonadTables, MonoidAndSemigroupOfParsers) {
    using PStr = P<String>;
    // Wraps the one character read as a String, because the results need a monoid of their own:
    // appending parsers runs them in order and concatenates their strings.
    auto one = [](Char c) { return Prim::morlinMap([](Char x) { return String(1, x); }, ch(c)); };
    static_assert(qz::Monoid<PStr> && qz::Semigroup<PStr>);
    // The neutral parser succeeds with the neutral value, reads nothing even though input is
    // there, and carries no error message.
    auto e = runOn(qz::mempty<PStr>(), "ab");
    EXPECT_FALSE(e.consumed);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(n(*e.value), "");
    EXPECT_TRUE(e.error.isUnknown());

    struct Case {
        const char* what;
        PStr p;
        const char* in;
        bool consumed;
        std::string want; // the value, or the rendered error
    };
    std::vector<Case> cases{
        {"append", qz::append(one(U'a'), one(U'b')), "abc", true, "ab"},
        {"mappend", qz::mappend(one(U'a'), one(U'b')), "ab", true, "ab"},
        {"mconcat of two", qz::mconcat(std::vector<PStr>{one(U'a'), one(U'b')}), "ab", true, "ab"},
        {"mconcat of none", qz::mconcat(std::vector<PStr>{}), "ab", false, ""},
        {"sconcat", qz::sconcat(qz::NonEmpty<PStr>{one(U'a'), {one(U'b'), one(U'c')}}), "abc", true, "abc"},
        {"stimes 3", qz::stimes(3, MChar::string<S>(U"x")), "xxxy", true, "xxx"},
        {"second fails after the first consumed", qz::append(one(U'a'), one(U'b')), "ac", true,
         "(line 1, column 2):\nunexpected \"c\"\nexpecting \"b\""},
        {"first fails", qz::mconcat(std::vector<PStr>{one(U'a'), one(U'b')}), "b", false,
         "(line 1, column 1):\nunexpected \"b\"\nexpecting \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = runOn(c.p, c.in);
        EXPECT_EQ(o.consumed, c.consumed);
        // One comparison covers both outcomes. The value is dereferenced only when the parse
        // succeeded; otherwise want is compared with the rendered error.
        EXPECT_EQ(o.ok ? n(*o.value) : o.rendered(), c.want);
    }
    // The parser is never run here: a count of zero already raises the error while stimes builds
    // its result.
    EXPECT_EQ(errorCallOf([] { qz::stimes(0, MChar::string<S>(U"x")); }), "NonEmpty.fromList: empty list");
    // A count of any whole-number class.
    using Integer = qz::Orvik::Num::Integer::Integer;
    // Five copies of "ab" take ten characters, which leaves the "!" unread.
    auto big = runOn(qz::stimes(Integer::IS(5), MChar::string<S>(U"ab")), "ababababab!");
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(n(*big.value), "ababababab");
    EXPECT_EQ(big.rest(), "!");
    EXPECT_EQ(errorCallOf([] { qz::stimes(Integer::IS(0), MChar::string<S>(U"x")); }), "NonEmpty.fromList: empty list");
    EXPECT_EQ(errorCallOf([] { qz::stimes(Integer::IS(-2), MChar::string<S>(U"x")); }), "NonEmpty.fromList: empty list");
    // Shifting 1 left by 63 gives 2^63, one more than a signed 64-bit count can hold. Such a count
    // gets the range message, while zero and negative counts get the empty-list one.
    EXPECT_EQ(errorCallOf([] { qz::stimes(qz::Orvik::Num::Integer::integerShiftL(Integer::IS(1), 63), MChar::string<S>(U"x")); }),
              "Text.Morlin.Prim.stimes: count out of range");
    // 2^63 - 1 is the largest count accepted. The test can only finish because the repetitions
    // aren't carried out up front: the run stops at the third x, where the input "xx" has ended.
    EXPECT_FALSE(runOn(qz::stimes(qz::Orvik::Num::Integer::integerSub(qz::Orvik::Num::Integer::integerShiftL(Integer::IS(1), 63), Integer::IS(1)),
                                  MChar::string<S>(U"x")),
                       "xx")
                     .ok);
}

// The results combine with the result type's own sconcat and mconcat, which nest from the right:
// a floating sum shows the nesting.
struct Sum {
    // Double addition isn't associative, so the order in which three of these are combined can be
    // read from the result.
    double v;
};
} // namespace monad_tables_test_cpp

// The specialization has to stand in a namespace that encloses qz, so the test namespace is closed
// before it and opened again after. It must also come before the first use of the monoid
// operations on Sum.
template <>
struct qz::MonoidInstance<monad_tables_test_cpp::Sum> {
    static monad_tables_test_cpp::Sum mempty() { return {0.0}; }
    static monad_tables_test_cpp::Sum mappend(monad_tables_test_cpp::Sum a, monad_tables_test_cpp::Sum b) { return {a.v + b.v}; }
};

namespace monad_tables_test_cpp {
TEST(MonadTables, ResultsCombineFromTheRight) {
    using PSum = P<Sum>;
    // Reads c but yields the given number, so the input "abc" drives three parsers with chosen
    // values.
    auto num = [](double v, Char c) { return Prim::replace(Sum{v}, ch(c)); };
    // Near 1e16 doubles lie 2 apart, so -1e16 + 1.0 is a tie that rounds back to -1e16, and adding
    // 1e16 gives 0. From the left, 1e16 - 1e16 is exactly 0 and the final 1.0 survives.
    const double right = 1e16 + (-1e16 + 1.0); // 0: the left nesting would give 1
    auto m = runOn(qz::mconcat(std::vector<PSum>{num(1e16, U'a'), num(-1e16, U'b'), num(1.0, U'c')}), "abc");
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.value->v, right);
    auto s = runOn(qz::sconcat(qz::NonEmpty<PSum>{num(1e16, U'a'), {num(-1e16, U'b'), num(1.0, U'c')}}), "abc");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.value->v, right);
}

} // namespace monad_tables_test_cpp
