// Element access and searching: the Step sequences, what runs, and the errors with their frames.
#include "fixtures.hpp"

#include "qz/IO.hpp"

#include <gtest/gtest.h>

namespace access_test_cpp {

using namespace strevik_fixtures;
using qz::CallStack;
using qz::SrcLoc;
using Frames = std::vector<std::pair<std::string, SrcLoc>>;

// A stack with a single known frame, which the tests below expect to find behind the frame of the
// error itself.
const CallStack caller = CallStack().push("caller", SrcLoc{"app", "Main", "Main.hs", 7, 1, 7, 5});
// Lists the frame of the raising call first and the caller's after it, the order the error's stack
// is compared in.
Frames withCaller(std::pair<std::string, SrcLoc> f) { return {std::move(f), caller.getCallStack()[0]}; }

// The log names the steps that ran. The missing third entry shows that head stops at the first
// Yield, having passed one Skip.
TEST(Access, HeadTakesTwoStepsPastASkip) {
    auto log = std::make_shared<std::vector<std::string>>();
    EXPECT_EQ(SM::head(script({K, Y(5), Y(6)}, log)).unBox, 5);
    EXPECT_EQ(*log, (std::vector<std::string>{"s0", "s1"}));
}

// Inputs made only of Skips count as empty. Index 2 of a two-element stream runs off the end and
// so reports an empty stream, while -1 has a message of its own. init and tail return streams, so
// elems is there to run them.
TEST(Access, ErrorsCarryTheirFrames) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
        Frames frames;
    } cases[] = {
        {"head", [] { SM::head(script({K}), caller); }, "empty stream", withCaller({"error", monadicAt(267, 27, 32)})},
        {"last", [] { SM::last(script({K, K}), caller); }, "empty stream", withCaller({"error", monadicAt(282, 27, 32)})},
        {"index -1", [] { SM::index(ints({1}), -1, caller); }, "negative index (-1)", withCaller({"error", monadicAt(296, 34, 39)})},
        {"index end", [] { SM::index(ints({1, 2}), 2, caller); }, "empty stream", withCaller({"error", monadicAt(307, 39, 44)})},
        {"init", [] { elems(SM::init(script({K}), caller)); }, "empty stream", withCaller({"error", monadicAt(346, 44, 49)})},
        {"tail", [] { elems(SM::tail(script({}), caller)); }, "empty stream", withCaller({"error", monadicAt(366, 41, 46)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qz::ErrorCall e = raised(c.run);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.callStack().getCallStack(), c.frames);
    }
}

// No frame can be added to a frozen stack, so the error carries the caller's frame alone, without
// the usual "error" frame before it.
TEST(Access, FrozenStackIsKept) {
    const CallStack frozen = caller.freeze();
    qz::ErrorCall e = raised([&] { SM::head(script({}), frozen); });
    EXPECT_EQ(e.callStack(), frozen);
    EXPECT_EQ(e.callStack().getCallStack(), caller.getCallStack());
}

// The empty log shows that the sign of the index is checked before the stream is touched.
TEST(Access, NegativeIndexRunsNoStep) {
    auto log = std::make_shared<std::vector<std::string>>();
    raised([&] { SM::index(script({Y(1)}, log), -3); });
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(raised([&] { SM::index(ints({1}), -3); }).message(), "negative index (-3)");
}

TEST(Access, Elements) {
    EXPECT_EQ(SM::last(ints({4})).unBox, 4);
    EXPECT_EQ(SM::last(script({Y(1), K, Y(2), K})).unBox, 2);
    // Indices count elements and not steps: index 1 is the 2, although it sits in the fourth step.
    EXPECT_EQ(SM::index(script({K, Y(1), K, Y(2)}), 1).unBox, 2);
    EXPECT_EQ(SM::index(ints({7}), 0).unBox, 7);
    EXPECT_EQ(SM::indexMaybe(ints({1, 2}), 1).unBox, std::optional<Int>(2));
    EXPECT_EQ(SM::indexMaybe(ints({1, 2}), 2).unBox, std::nullopt);
    auto log = std::make_shared<std::vector<std::string>>();
    EXPECT_EQ(SM::indexMaybe(script({Y(1), Y(2)}, log), -1).unBox, std::nullopt);
    // Unlike index, indexMaybe does not reject a negative index early: it runs both elements and
    // the Done, three steps, before giving nothing.
    EXPECT_EQ(log->size(), 3u);
}

// init lags one element behind: Y1 is held back as a Skip, Y2 releases 1, Y3 releases 2, and Done
// discards 3. drop spends one extra Skip when its count reaches zero, hence three before Y2 for
// "drop 1", but none in "drop all", where the stream ends first. Negative counts act like 0.
TEST(Access, TrimmingStreams) {
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"init", steps(SM::init(script({Y(1), K, Y(2), Y(3)}))), "K K Y1 Y2 D"},
        {"init one", steps(SM::init(ints({1}))), "K D"},
        {"tail", steps(SM::tail(script({K, Y(1), Y(2)}))), "K K Y2 D"},
        {"tail one", steps(SM::tail(ints({1}))), "K D"},
        {"drop 1", steps(SM::drop(1, script({K, Y(1), Y(2)}))), "K K K Y2 D"},
        {"drop 0", steps(SM::drop(0, ints({1, 2}))), "K Y1 Y2 D"},
        {"drop -5", steps(SM::drop(-5, ints({1}))), "K Y1 D"},
        {"drop all", steps(SM::drop(3, ints({1, 2}))), "K K D"},
        {"singleton", steps(SM::singleton(Int(9))), "Y9 D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Access, NullStopsAtTheFirstElement) {
    auto log = std::make_shared<std::vector<std::string>>();
    EXPECT_FALSE(SM::null(script({K, Y(1), Y(2)}, log)).unBox);
    EXPECT_EQ(log->size(), 2u);
    EXPECT_TRUE(SM::null(script({K, K})).unBox);
    // The log is shared with the stream above, so its two entries must go before consume is
    // counted. The three that follow include the Done.
    log->clear();
    SM::consume(script({K, Y(1)}, log));
    EXPECT_EQ(log->size(), 3u);
}

// Skips do not affect the result, so only elements and lengths are compared. A proper prefix is
// less than the longer stream, but an earlier difference decides first: 1, 5 is below 2, 0 because
// 1 < 2.
TEST(Access, Comparisons) {
    auto eq = [](Int a, Int b) { return a == b; };
    auto cmp = [](Int a, Int b) { return qz::toOrdering(a <=> b); };
    EXPECT_TRUE(SM::eqBy(eq, ints({}), script({K})).unBox);
    EXPECT_FALSE(SM::eqBy(eq, ints({}), ints({1})).unBox);
    EXPECT_FALSE(SM::eqBy(eq, ints({1}), ints({})).unBox);
    EXPECT_TRUE(SM::eqBy(eq, script({K, Y(1), Y(2)}), script({Y(1), K, Y(2)})).unBox);
    EXPECT_FALSE(SM::eqBy(eq, ints({1, 2}), ints({1, 3})).unBox);
    EXPECT_EQ(SM::cmpBy(cmp, ints({1}), ints({1, 2})).unBox, qz::LT);
    EXPECT_EQ(SM::cmpBy(cmp, ints({1, 2}), ints({1})).unBox, qz::GT);
    EXPECT_EQ(SM::cmpBy(cmp, ints({1, 2}), ints({1, 2})).unBox, qz::EQ);
    EXPECT_EQ(SM::cmpBy(cmp, ints({1, 5}), ints({2, 0})).unBox, qz::LT);
}

// The streams are stepped in turn, one element each, and the mismatch of 2 and 3 ends the
// comparison before either is stepped to its Done.
TEST(Access, ComparisonStepsAFirst) {
    std::vector<std::string> order;
    EXPECT_FALSE(SM::eqBy([](Int a, Int b) { return a == b; }, tagged(&order, "a", {1, 2}), tagged(&order, "b", {1, 3})).unBox);
    EXPECT_EQ(order, (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
}

TEST(Access, Searches) {
    // The 7 is found at index 1, not 2, since the leading Skip is not counted.
    EXPECT_EQ(SM::findIndex([](Int x) { return x == 7; }, script({K, Y(5), Y(7)})).unBox, std::optional<Int>(1));
    EXPECT_EQ(SM::findIndex([](Int x) { return x == 8; }, ints({5, 7})).unBox, std::nullopt);
    EXPECT_EQ(SM::find([](Int x) { return x > 5; }, ints({5, 7, 9})).unBox, std::optional<Int>(7));
    EXPECT_TRUE(SM::elem(Int(7), ints({5, 7})).unBox);
    EXPECT_FALSE(SM::elem(Int(6), ints({5, 7})).unBox);
    EXPECT_TRUE(SM::notElem(Int(6), ints({5, 7})).unBox);
    auto log = std::make_shared<std::vector<std::string>>();
    SM::findM([](Int x) { return Box<bool>{x == 1}; }, script({Y(1), Y(2)}, log));
    // The match on the first element leaves the second step unrun.
    EXPECT_EQ(log->size(), 1u);
}

TEST(Access, OverMaybeAndIO) {
    auto maybeStream = [](std::vector<Int> xs, std::size_t failAt) {
        auto step = [xs, failAt](std::size_t i) -> std::optional<SM::Step<std::size_t, Int>> {
            using St = SM::Step<std::size_t, Int>;
            // The failure is tested before the end of the data, so failAt selects the exact step
            // that fails. A value past the Done step, such as 9 for two elements, never fails.
            if (i == failAt) return std::nullopt;
            return i < xs.size() ? St::yield(xs[i], i + 1) : St::done();
        };
        return SM::Stream<qz::MaybeM, std::size_t, decltype(step)>{step, 0};
    };
    EXPECT_EQ(SM::last(maybeStream({1, 2}, 9)), std::optional<Int>(2));
    // last has to run step 1 and so fails with it, whereas head below has its answer after step 0.
    EXPECT_EQ(SM::last(maybeStream({1, 2}, 1)), std::nullopt);
    EXPECT_EQ(SM::head(maybeStream({1, 2}, 1)), std::optional<Int>(1));

    std::vector<Int> ran;
    auto step = [&ran](Int i) -> qz::IO<SM::Step<Int, Int>> {
        return [&ran, i] {
            using St = SM::Step<Int, Int>;
            // Recording happens inside the returned action, so ran lists executed steps and not
            // mere calls of the step function.
            ran.push_back(i);
            return i < 3 ? St::yield(i * 10, i + 1) : St::done();
        };
    };
    SM::Stream<qz::IOm, Int, decltype(step)> io{step, 0};
    qz::IO<Int> act = SM::last(io);
    // Building the action runs nothing. Each call then starts again from state 0 and takes four
    // steps, three elements and the Done, which makes 8 entries after two calls.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(act(), 20);
    EXPECT_EQ(ran, (std::vector<Int>{0, 1, 2, 3}));
    EXPECT_EQ(act(), 20);
    EXPECT_EQ(ran.size(), 8u);
    EXPECT_EQ(SM::findIndex([](Int x) { return x == 20; }, io)(), std::optional<Int>(2));
}

} // namespace access_test_cpp
