// Folds: results, the errors of the seeded folds with their fixed or caller's stacks, and the
// order in which right folds apply their function.
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace folds_test_cpp {

using namespace strevik_fixtures;
using qz::CallStack;
using qz::SrcLoc;
using Frames = std::vector<std::pair<std::string, SrcLoc>>;

auto plus = [](Int a, Int b) { return a + b; };
auto plusM = [](Int a, Int b) { return Box<Int>{a + b}; };
// Subtraction is not associative, so its results show which way a fold groups: 1, 2, 3 gives (1 -
// 2) - 3 = -4 from the left and 1 - (2 - 3) = 2 from the right.
auto sub = [](Int a, Int b) { return a - b; };

TEST(Folds, LeftFolds) {
    auto s = script({Y(1), K, Y(2), Y(3)});
    // Starting from the seed, ((10 - 1) - 2) - 3 = 4; the Skip between 1 and 2 must leave the
    // accumulator alone.
    EXPECT_EQ(SM::foldl(sub, Int(10), s).unBox, 4);
    EXPECT_EQ(SM::foldl_(sub, Int(10), s).unBox, 4);
    // Each element is appended as a decimal digit, 0 to 1 to 12 to 123, so a lost, repeated or
    // reordered element would change the result.
    EXPECT_EQ(SM::foldlM([](Int a, Int b) { return Box<Int>{a * 10 + b}; }, Int(0), s).unBox, 123);
    EXPECT_EQ(SM::foldM(plusM, Int(0), s).unBox, 6);
    EXPECT_EQ(SM::foldlM_(plusM, Int(0), s).unBox, 6);
    EXPECT_EQ(SM::foldM_(plusM, Int(1), s).unBox, 7);
    EXPECT_EQ(SM::foldl(sub, Int(5), ints({})).unBox, 5);
    EXPECT_EQ(SM::foldl1(sub, s).unBox, -4);
    EXPECT_EQ(SM::foldl1_(sub, s).unBox, -4);
    EXPECT_EQ(SM::fold1M(plusM, s).unBox, 6);
    EXPECT_EQ(SM::fold1M_(plusM, s).unBox, 6);
    EXPECT_EQ(SM::foldl1M(plusM, s).unBox, 6);
    EXPECT_EQ(SM::foldl1M_(plusM, s).unBox, 6);
    // A single element is itself the starting accumulator, so it comes back with nothing
    // subtracted.
    EXPECT_EQ(SM::foldl1(sub, ints({8})).unBox, 8);
}

TEST(Folds, RightFolds) {
    auto s = script({Y(1), K, Y(2), Y(3)});
    // The parentheses in the string record the nesting, which a numeric result could hide.
    auto show2 = [](Int x, std::string r) { return "(" + std::to_string(x) + " " + r + ")"; };
    EXPECT_EQ(SM::foldr(show2, std::string("z"), s).unBox, "(1 (2 (3 z)))");
    EXPECT_EQ(SM::foldrM([&](Int x, std::string r) { return Box{show2(x, r)}; }, std::string("z"), s).unBox, "(1 (2 (3 z)))");
    EXPECT_EQ(SM::foldr1(sub, s).unBox, 1 - (2 - 3));
    EXPECT_EQ(SM::foldr1M([](Int a, Int b) { return Box<Int>{a - b}; }, s).unBox, 2);
    // The last element acts as the seed of foldr1, so a stream of one element gives its element
    // back without calling the function.
    int calls = 0;
    EXPECT_EQ(SM::foldr1([&](Int a, Int) { ++calls; return a; }, ints({9})).unBox, 9);
    EXPECT_EQ(calls, 0);
    // The folds above leave the stream reusable: its position lives in the state each run carries
    // from s0, not in the stream itself.
    EXPECT_EQ(elems(s), (std::vector<Int>{1, 2, 3}));
    // f applied from the last element back to the first, after every step has run.
    auto log = std::make_shared<std::vector<std::string>>();
    // The function needs the result for the rest of the stream before it can be called, so its
    // entries follow those of all the steps. Both write to the same log, and "s2" is the step that
    // finds the end.
    SM::foldr([&](Int x, Int r) { log->push_back("f" + std::to_string(x)); return x + r; }, Int(0), script({Y(1), Y(2)}, log));
    EXPECT_EQ(*log, (std::vector<std::string>{"s0", "s1", "s2", "f2", "f1"}));
}

TEST(Folds, CountsAndBooleans) {
    EXPECT_EQ(SM::length(script({K, Y(1), K, Y(2)})).unBox, 2);
    EXPECT_EQ(SM::length(script({K, K})).unBox, 0);
    // script emits only Int, so the booleans travel as 0 and 1 and are mapped back to bool.
    auto bools = [](std::vector<bool> bs) {
        std::vector<Entry> es;
        for (bool b : bs) es.push_back(Y(b));
        return SM::map([](Int x) { return x != 0; }, script(es));
    };
    // On an empty stream each fold returns its neutral value, true for and_ and false for or_.
    EXPECT_TRUE(SM::and_(bools({})).unBox);
    EXPECT_FALSE(SM::or_(bools({})).unBox);
    EXPECT_FALSE(SM::and_(bools({true, false, true})).unBox);
    EXPECT_TRUE(SM::or_(bools({false, true})).unBox);
    auto log = std::make_shared<std::vector<std::string>>();
    // The second element is false and settles the result, so the third step must not run and the
    // log holds "s0" and "s1" only.
    SM::and_(SM::map([](Int x) { return x != 0; }, script({Y(1), Y(0), Y(1)}, log)));
    EXPECT_EQ(log->size(), 2u);
}

TEST(Folds, EmptyStreamErrors) {
    const CallStack caller = CallStack().push("caller", SrcLoc{"app", "Main", "Main.hs", 3, 1, 3, 9});
    auto withCaller = [&](int line) { return Frames{{"error", monadicAt(line, 27, 32)}, caller.getCallStack()[0]}; };
    auto fixed = [](int line, const char* fold, SrcLoc call) { return Frames{{"error", monadicAt(line, 27, 32)}, {fold, call}}; };
    // One Skip and then the end: a fold has to pass the Skip before it can tell that there is no
    // first element.
    auto e = script({K});
    // The folds differ in signature, so each call is wrapped in a std::function and its result is
    // dropped; only the raised error matters.
    struct Case {
        const char* name;
        std::function<void()> run;
        Frames frames;
    } cases[] = {
        {"foldl1M", [&] { SM::foldl1M(plusM, e, caller); }, withCaller(940)},
        {"foldl1", [&] { SM::foldl1(plus, e); }, fixed(940, "foldl1M", monadicAt(927, 12, 19))},
        {"fold1M", [&] { SM::fold1M(plusM, e); }, fixed(940, "foldl1M", monadicAt(945, 10, 17))},
        {"foldl1M'", [&] { SM::foldl1M_(plusM, e, caller); }, withCaller(988)},
        {"foldl1'", [&] { SM::foldl1_(plus, e); }, fixed(988, "foldl1M'", monadicAt(974, 13, 21))},
        {"fold1M'", [&] { SM::fold1M_(plusM, e); }, fixed(988, "foldl1M'", monadicAt(993, 11, 19))},
        {"foldr1M", [&] { SM::foldr1M(plusM, e, caller); }, withCaller(1029)},
        {"foldr1", [&] { SM::foldr1(plus, e); }, fixed(1029, "foldr1M", monadicAt(1016, 12, 19))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qz::ErrorCall err = raised(c.run);
        EXPECT_EQ(err.message(), "empty stream");
        EXPECT_EQ(err.callStack().getCallStack(), c.frames);
    }
    // A frozen caller's stack must come back whole, with no "error" frame added.
    EXPECT_EQ(raised([&] { SM::foldr1M(plusM, e, caller.freeze()); }).callStack(), caller.freeze());
}

TEST(Folds, ExceptionsPassThrough) {
    struct Boom {};
    EXPECT_THROW(SM::foldl([](Int, Int x) -> Int { if (x == 2) throw Boom{}; return x; }, Int(0), ints({1, 2, 3})), Boom);
    // The right fold calls the function on 2 first, which returns, and then on 1, which throws;
    // the exception therefore leaves from the outermost application.
    EXPECT_THROW(SM::foldr([](Int x, Int) -> Int { if (x == 1) throw Boom{}; return x; }, Int(0), ints({1, 2})), Boom);
}

TEST(Folds, OverMaybeAFailedStepEndsTheFold) {
    // Yields 0 and 1, then fails at state 2. It has no done step, so a fold over the whole stream
    // cannot finish normally.
    auto step = [](Int i) -> std::optional<SM::Step<Int, Int>> {
        using St = SM::Step<Int, Int>;
        if (i == 2) return std::nullopt;
        return St::yield(i, i + 1);
    };
    SM::Stream<qz::MaybeM, Int, decltype(step)> s{step, 0};
    EXPECT_EQ(SM::foldl(plus, Int(0), s), std::nullopt);
    EXPECT_EQ(SM::foldr(plus, Int(0), s), std::nullopt);
    EXPECT_EQ(SM::toList(s), std::nullopt);
    // take(2, s) ends before the failing state 2 is stepped, so the nullopt here comes from the
    // function itself when it meets x == 1.
    EXPECT_EQ(SM::foldrM([](Int x, Int r) { return x == 1 ? std::nullopt : std::optional<Int>(x + r); }, Int(0), SM::take(2, s)), std::nullopt);
}

// The functor tags have tables and no static members; they drive a stream as a monad tag does.
TEST(Folds, OverFunctorTagsThroughTheirTables) {
    using St = SM::Step<Int, Int>;
    auto step = [](Int i) -> std::optional<St> { return i < 3 ? std::optional(St::yield(i, i + 1)) : std::optional(St::done()); };
    SM::Stream<qz::MaybeF, Int, decltype(step)> s{step, 0};
    EXPECT_EQ(SM::foldl(plus, Int(0), s), std::optional<Int>(3));
    EXPECT_EQ(SM::toList(s), std::optional(std::vector<Int>{0, 1, 2}));
    // The seed enters at the right end: 0 + (1 + (2 + 5)) = 8.
    EXPECT_EQ(SM::foldrM([](Int x, Int r) { return std::optional<Int>(x + r); }, Int(5), s), std::optional<Int>(8));
    // Each step of the list monad goes two ways: every path through the stream, in order.
    auto branch = [](Int i) -> std::vector<St> {
        if (i >= 2) return {St::done()};
        return {St::yield(i, i + 1), St::yield(10 + i, i + 1)};
    };
    SM::Stream<qz::ListF, Int, decltype(branch)> l{branch, 0};
    // Two steps with two choices each give four paths. The choice made in the first step varies
    // slowest, so both paths starting with 0 come before those starting with 10.
    EXPECT_EQ(SM::toList(l), (std::vector<std::vector<Int>>{{0, 1}, {0, 11}, {10, 1}, {10, 11}}));
    // One sum per path, in the same order: 0 + 1, 0 + 11, 10 + 1 and 10 + 11. The two equal sums
    // both stay.
    EXPECT_EQ(SM::foldl(plus, Int(0), l), (std::vector<Int>{1, 11, 11, 21}));
    // Once its count is used up, take must end without stepping the source again; another
    // branching step would list each path twice.
    EXPECT_EQ(SM::toList(SM::take(1, l)), (std::vector<std::vector<Int>>{{0}, {10}}));
}

} // namespace folds_test_cpp
