/*
 * Exercises a small parser type that takes an input and gives either a message or a value paired
 * with the input left over. Two primitive parsers, one for a fixed character and one for a digit,
 * are combined through the module's own functions and then through the generic qz operations, with
 * matching expectations for both routes. The helpers ok and failure run a parser and unwrap the
 * side a test expects. Later tests use a counter as input to run very long chains, and check the
 * digit conversions apart from the parsers.
 */
#include "Data/Text/Internal/Read.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace read_test_cpp {

namespace R = qz::Data::Text::Internal::Read;
using qz::Int;
using In = std::u32string;

namespace {

// One character c, or the message "expected c".
R::IParser<In, char32_t> charP(char32_t c) {
    return R::P<In, char32_t>([c](const In& s) -> R::IParser<In, char32_t>::Result {
        if (!s.empty() && s[0] == c) return qz::Right{std::pair<char32_t, In>(c, s.substr(1))};
        return qz::Left{In(U"expected ") + c};
    });
}
// Takes one decimal digit and gives its value. The range test comes first because digitToInt is
// called only on a character known to be a digit, and the empty check guards s[0].
R::IParser<In, Int> digitP() {
    return R::P<In, Int>([](const In& s) -> R::IParser<In, Int>::Result {
        if (!s.empty() && s[0] >= U'0' && s[0] <= U'9') return qz::Right{std::pair<Int, In>(R::digitToInt(s[0]), s.substr(1))};
        return qz::Left{In(U"no digit")};
    });
}

// Runs p and gives its value with the leftover input. If p fails, the test records a failure but
// goes on with a default-constructed pair, so A must be default constructible.
template <class A>
std::pair<A, In> ok(const R::IParser<In, A>& p, const In& in) {
    auto r = R::runP(p, in);
    EXPECT_TRUE(r.isRight());
    return r.isRight() ? r.right() : std::pair<A, In>{};
}
// The counterpart of ok: gives the message, or an empty string with a recorded test failure when
// the parser unexpectedly succeeds.
template <class A>
In failure(const R::IParser<In, A>& p, const In& in) {
    auto r = R::runP(p, in);
    EXPECT_TRUE(r.isLeft());
    return r.isLeft() ? r.left() : In();
}

} // namespace

TEST(TextRead, FunctorAndApplicative) {
    auto twice = R::fmap([](Int d) { return 2 * d; }, digitP());
    EXPECT_EQ(ok(twice, U"4x"), (std::pair<Int, In>(8, U"x")));
    EXPECT_EQ(failure(twice, U"x"), U"no digit");
    EXPECT_EQ(ok(R::fmapConst(std::string("k"), digitP()), U"1"), (std::pair<std::string, In>("k", U"")));
    EXPECT_EQ(ok(R::pure<In>(Int(5)), U"abc"), (std::pair<Int, In>(5, U"abc")));

    // The parsers run left to right, the second on what the first left over: "42!" gives 10 * 4 +
    // 2 = 42 and leaves "!". With "4!" the first digit succeeds, but the failure of the second is
    // the result of the whole.
    auto two = R::liftA2([](Int a, Int b) { return 10 * a + b; }, digitP(), digitP());
    EXPECT_EQ(ok(two, U"42!"), (std::pair<Int, In>(42, U"!")));
    EXPECT_EQ(failure(two, U"4!"), U"no digit");
    EXPECT_EQ(failure(two, U"!4"), U"no digit");

    auto add1 = R::pure<In>(std::function<Int(Int)>([](Int x) { return x + 1; }));
    EXPECT_EQ(ok(R::ap(add1, digitP()), U"7"), (std::pair<Int, In>(8, U"")));
    EXPECT_EQ(ok(R::keepLeft(digitP(), charP(U'.')), U"3.x"), (std::pair<Int, In>(3, U"x")));
    EXPECT_EQ(ok(R::keepRight(charP(U'-'), digitP()), U"-9"), (std::pair<Int, In>(9, U"")));
    EXPECT_EQ(failure(R::keepRight(charP(U'-'), digitP()), U"+9"), U"expected -");
}

TEST(TextRead, MonadAndPerhaps) {
    // A digit n followed by n more digits.
    auto counted = R::bind(digitP(), [](Int n) {
        R::IParser<In, Int> p = R::pure<In>(Int(0));
        // Each turn wraps the parser built so far, so the number of digits read depends on the
        // value parsed first. For "3123456" n is 3, the accumulator goes 0, 1, 12, 123, and "456"
        // is left.
        for (Int i = 0; i < n; ++i) p = R::liftA2([](Int acc, Int d) { return acc * 10 + d; }, p, digitP());
        return p;
    });
    EXPECT_EQ(ok(counted, U"3123456"), (std::pair<Int, In>(123, U"456")));
    // The leading 3 asks for three digits but only two follow, so the third step fails on empty
    // input.
    EXPECT_EQ(failure(counted, U"312"), U"no digit");
    EXPECT_EQ(ok(R::then_(charP(U'a'), digitP()), U"a1"), (std::pair<Int, In>(1, U"")));

    // A failing parser is replaced by the default value and the input is left as it was; on
    // success the default is ignored.
    EXPECT_EQ(ok(R::perhaps(Int(0), digitP()), U"x"), (std::pair<Int, In>(0, U"x")));
    EXPECT_EQ(ok(R::perhaps(Int(0), digitP()), U"7x"), (std::pair<Int, In>(7, U"x")));
}

// The parser's Functor, Applicative and Monad tables, through the generic operations.
TEST(TextRead, GenericTablesOfTheParser) {
    using M = R::IParserM<In>;
    // The generic operations below find the parser's tables through this tag, so a mismatch stops
    // the build here rather than in a deeper template error.
    static_assert(std::is_same_v<qz::TagOf<R::IParser<In, Int>>, M>);
    static_assert(qz::Functor<M> && qz::Applicative<M> && qz::Monad<M>);

    auto twice = qz::fmap([](Int d) { return 2 * d; }, digitP());
    EXPECT_EQ(ok(twice, U"4x"), (std::pair<Int, In>(8, U"x")));
    EXPECT_EQ(failure(twice, U"x"), U"no digit");
    EXPECT_EQ(ok(qz::replace(std::string("k"), digitP()), U"1"), (std::pair<std::string, In>("k", U"")));
    EXPECT_EQ(ok(qz::pure<M>(Int(5)), U"abc"), (std::pair<Int, In>(5, U"abc")));

    auto two = qz::liftA2([](Int a, Int b) { return 10 * a + b; }, digitP(), digitP());
    EXPECT_EQ(ok(two, U"42!"), (std::pair<Int, In>(42, U"!")));
    EXPECT_EQ(failure(two, U"!4"), U"no digit");
    auto add1 = qz::pure<M>(std::function<Int(Int)>([](Int x) { return x + 1; }));
    EXPECT_EQ(ok(qz::ap(add1, digitP()), U"7"), (std::pair<Int, In>(8, U"")));
    EXPECT_EQ(ok(qz::before(digitP(), charP(U'.')), U"3.x"), (std::pair<Int, In>(3, U"x")));
    EXPECT_EQ(ok(qz::then_(charP(U'-'), digitP()), U"-9"), (std::pair<Int, In>(9, U"")));
    // The first failure is the result.
    EXPECT_EQ(failure(qz::then_(charP(U'-'), charP(U'+')), U"+-"), U"expected -");

    auto counted = qz::bind(digitP(), [](Int n) {
        // Both arms must agree on one parser type. After a 0 nothing more is read, so "0!" gives
        // -1 and leaves "!", whereas "3!" needs a second digit and fails.
        return n == 0 ? qz::pure<M>(Int(-1)) : qz::fmap([n](Int d) { return n * 10 + d; }, digitP());
    });
    EXPECT_EQ(ok(counted, U"34!"), (std::pair<Int, In>(34, U"!")));
    EXPECT_EQ(ok(counted, U"0!"), (std::pair<Int, In>(-1, U"!")));
    EXPECT_EQ(failure(counted, U"3!"), U"no digit");

    // Generic code over any applicative takes the parser: digits in input order.
    auto all = qz::traverse<M>([](char32_t c) { return charP(c); }, std::vector<char32_t>{U'a', U'b'});
    EXPECT_EQ(ok(all, U"abc"), (std::pair<std::vector<char32_t>, In>({U'a', U'b'}, U"c")));
    // The parser for 'a' succeeds on "ax" before the one for 'b' fails, and no partial vector is
    // returned.
    EXPECT_EQ(failure(all, U"ax"), U"expected b");
}

// Chains as long as the input: a loop that binds its next step from inside the continuation,
// and a parser grown one step at a time from the one before (each copy shares the steps
// before it instead of copying them).
TEST(TextRead, ChainsAsLongAsTheInput) {
    using Count = std::int64_t; // the input: how many items are left
    using M = R::IParserM<Count>;
    // Takes one item by lowering the counter, so a million steps need no input of that size. The
    // message is still a string although the input is a number.
    auto item = R::P<Count, Int>([](const Count& n) -> R::IParser<Count, Int>::Result {
        if (n > 0) return qz::Right{std::pair<Int, Count>(1, n - 1)};
        return qz::Left{In(U"end")};
    });
    constexpr Int n = 1000000;
    // The continuation holds loop by reference, because the function refers to itself, so loop
    // must outlive each parser made from it. acc is held by value, since each step has its own
    // total. Every step is created only when the one before has run, so the running parser must
    // not use stack in proportion to n.
    std::function<R::IParser<Count, Int>(Int)> loop = [&](Int acc) -> R::IParser<Count, Int> {
        if (acc == n) return qz::pure<M>(acc);
        return qz::bind(item, [&loop, acc](Int x) { return loop(acc + x); });
    };
    // Three items more than the loop needs are supplied, so the leftover count shows that it stops
    // exactly at n.
    auto r = R::runP(loop(0), Count(n + 3));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), (std::pair<Int, Count>(n, 3)));
    // One item short: the first n - 1 steps succeed and the last one reports the end.
    EXPECT_EQ(R::runP(loop(0), Count(n - 1)).left(), U"end");

    constexpr Int steps = 100000;
    R::IParser<Count, Int> sum = qz::pure<M>(Int(0));
    // Unlike the loop above, the whole chain exists before it runs, with the newest step
    // outermost. Building, copying, running and destroying it must all cope with a nesting of
    // 100000 steps.
    for (Int i = 0; i < steps; ++i) sum = qz::liftA2([](Int a, Int b) { return a + b; }, sum, item);
    R::IParser<Count, Int> kept = sum; // a copy shares the chain
    EXPECT_EQ(R::runP(kept, Count(steps)).right(), (std::pair<Int, Count>(steps, 0)));
    // With one item missing, the chain fails only at its last step. perhaps then gives -1 and the
    // original count, 99999, so what the earlier steps consumed is given back.
    EXPECT_EQ(R::runP(R::perhaps(Int(-1), sum), Count(steps - 1)).right(), (std::pair<Int, Count>(-1, steps - 1)));
}

TEST(TextRead, DigitValues) {
    EXPECT_EQ(R::digitToInt(U'7'), 7);
    EXPECT_EQ(R::digitToInt(U'0'), 0);
    struct Case {
        char32_t c;
        Int v;
    };
    for (Case c : {Case{U'F', 15}, Case{U'f', 15}, Case{U'9', 9}, Case{U'0', 0}, Case{U'a', 10}, Case{U'A', 10}})
        EXPECT_EQ(R::hexDigitToInt(c.c), c.v) << char(c.c);
    // Unchecked: other characters give their code point minus 55.
    EXPECT_EQ(R::hexDigitToInt(U'g'), 103 - 55);
}

TEST(TextRead, TheDigitAccumulatorRecord) {
    R::T t{qz::Orvik::Num::Integer::Integer(Int(123)), 3};
    R::T copy = t;
    EXPECT_EQ(copy.integer.smallInt(), 123);
    EXPECT_EQ(copy.int_, 3);
}

}  // namespace read_test_cpp
