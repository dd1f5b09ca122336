// Order of effects through a recording monad (the nesting path), through IO (one action that
// loops) and through Box with effectful callables (direct style); deep streams in small stacks.
#include "fixtures.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>


namespace effects_test_cpp {

using namespace strevik_fixtures;
using Log = std::vector<std::string>;

TEST(Effects, ZipRunsInputsThenTheCombiningAction) {
    Log log;
    auto z = SM::zipWithM([](Int a, Int b) { return RecM::bind(RecM::say("f" + std::to_string(a + b)), [=](qz::Unit) { return RecM::pure(a + b); }); },
                          recorded("a", {1, 2}), recorded("b", {10, 20, 30}));
    auto sums = SM::toList(z);
    // Building the consumer runs nothing; the effects start with runRec.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runRec(sums, log), (std::vector<Int>{11, 22}));
    // The third step of a finds its end, so b is not stepped again and 30 is never read.
    EXPECT_EQ(log, (Log{"a0", "b0", "f11", "a1", "b1", "f22", "a2"}));
}

TEST(Effects, ConsumersOverTheRecordingMonad) {
    Log log;
    EXPECT_EQ(runRec(SM::foldl([](Int a, Int b) { return a + b; }, Int(0), recorded("s", {1, 2, 3})), log), 6);
    // Three elements take four steps, s3 being the one that reports the end.
    EXPECT_EQ(log, (Log{"s0", "s1", "s2", "s3"}));
    log.clear();
    // Subtraction shows the grouping: 1 - (2 - (3 - 0)) = 2. foldr1 has no start value and gives 1
    // - (2 - 3) = 2.
    EXPECT_EQ(runRec(SM::foldr([](Int a, Int b) { return a - b; }, Int(0), recorded("s", {1, 2, 3})), log), 2);
    EXPECT_EQ(runRec(SM::foldr1([](Int a, Int b) { return a - b; }, recorded("s", {1, 2, 3})), log), 2);
    EXPECT_EQ(runRec(SM::index(recorded("s", {4, 5}), 1), log), 5);
    log.clear();
    EXPECT_EQ(runRec(SM::head(recorded("s", {4, 5})), log), 4);
    // head stops at the first yield, so s1 never runs.
    EXPECT_EQ(log, (Log{"s0"}));
    // The failure belongs to running the action, not to making it: this line stands outside
    // raised, so an exception here would fail the test.
    auto failing = SM::last(recorded("s", {}));
    EXPECT_EQ(raised([&] { runRec(failing, log); }).message(), "empty stream");
    EXPECT_EQ(raised([&] { runRec(SM::foldr1([](Int a, Int) { return a; }, recorded("s", {})), log); }).message(), "empty stream");
    log.clear();
    auto found = SM::findM([](Int x) { return RecM::bind(RecM::say("p" + std::to_string(x)), [x](qz::Unit) { return RecM::pure(x == 2); }); },
                           recorded("s", {1, 2, 3}));
    EXPECT_EQ(runRec(found, log), std::optional<Int>(2));
    // The search ends at the first match, so neither s2 nor p3 appears.
    EXPECT_EQ(log, (Log{"s0", "p1", "s1", "p2"}));
}

TEST(Effects, TransformersRunTheInputStepFirst) {
    // Builds a callable that logs the tag with its argument and then returns the argument
    // unchanged, so a case's log shows when the callable ran and on what.
    auto say = [](std::string tag) {
        return [tag](Int x) { return RecM::bind(RecM::say(tag + std::to_string(x)), [x](qz::Unit) { return RecM::pure(x); }); };
    };
    struct Case {
        const char* name;
        std::function<std::vector<Int>(Log&)> run;
        std::vector<Int> elems;
        Log log;
    } cases[] = {
        {"mapM", [&](Log& l) { return runRec(SM::toList(SM::mapM(say("f"), recorded("s", {1, 2}))), l); }, {1, 2}, {"s0", "f1", "s1", "f2", "s2"}},
        {"filterM",
         [&](Log& l) {
             auto p = [](Int x) { return RecM::bind(RecM::say("p" + std::to_string(x)), [x](qz::Unit) { return RecM::pure(x > 1); }); };
             return runRec(SM::toList(SM::filterM(p, recorded("s", {1, 2}))), l);
         },
         {2},
         {"s0", "p1", "s1", "p2", "s2"}},
        {"prescanlM",
         [&](Log& l) {
             // Each accumulator is emitted before its element is added: 0, then 0 + 1 = 1. op2
             // still runs, although its result 3 is never emitted.
             auto op = [](Int a, Int x) { return RecM::bind(RecM::say("op" + std::to_string(x)), [=](qz::Unit) { return RecM::pure(a + x); }); };
             return runRec(SM::toList(SM::prescanlM(op, Int(0), recorded("s", {1, 2}))), l);
         },
         {0, 1},
         {"s0", "op1", "s1", "op2", "s2"}},
        {"iterateNM",
         [&](Log& l) { return runRec(SM::toList(SM::iterateNM<RecM>(3, say("f"), Int(1))), l); }, {1, 1, 1}, {"f1", "f1"}},
        {"concatMapM",
         [&](Log& l) {
             // The parentheses make k copies of k. Each inner stream runs to its end, i1 for k = 1
             // and i2 for k = 2, before the outer stream is stepped again.
             auto inner = [](Int k) { return RecM::bind(RecM::say("mk" + std::to_string(k)), [k](qz::Unit) { return RecM::pure(recorded("i", std::vector<Int>(k, k))); }); };
             return runRec(SM::toList(SM::concatMapM(inner, recorded("o", {1, 2}))), l);
         },
         {1, 2, 2},
         {"o0", "mk1", "i0", "i1", "o1", "mk2", "i0", "i1", "i2", "o2"}},
        {"replicateM", [&](Log& l) { return runRec(SM::toList(SM::replicateM<RecM>(3, say("p")(Int(7)))), l); }, {7, 7, 7}, {"p7", "p7", "p7"}},
        {"dropWhileM",
         [&](Log& l) {
             // The predicate runs up to its first false answer, at 2; element 3 passes without it,
             // so the log has no p3.
             auto p = [](Int x) { return RecM::bind(RecM::say("p" + std::to_string(x)), [x](qz::Unit) { return RecM::pure(x < 2); }); };
             return runRec(SM::toList(SM::dropWhileM(p, recorded("s", {1, 2, 3}))), l);
         },
         {2, 3},
         {"s0", "p1", "s1", "p2", "s2", "s3"}},
    };
    // Each case gets a fresh log, so the expected entries are exactly those of one run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        EXPECT_EQ(c.run(log), c.elems);
        EXPECT_EQ(log, c.log);
    }
}

TEST(Effects, IOActionsRunWhenRunAndAgainWhenRunAgain) {
    Log log;
    auto act = SM::zipWithM_(
        [&log](Int a, Int b) -> qz::IO<Int> {
            // a and b are captured by value because the action runs after the call that received
            // them has returned.
            return [&log, a, b] {
                log.push_back("f");
                return a + b;
            };
        },
        inIO("a", {1}, &log), inIO("b", {2}, &log));
    EXPECT_TRUE(log.empty());
    act();
    EXPECT_EQ(log, (Log{"a0", "b0", "f", "a1"}));
    act();
    // The second run repeats all four effects from the initial states, making eight entries; a
    // result remembered from the first run would leave four.
    EXPECT_EQ(log.size(), 8u);
    log.clear();
    EXPECT_EQ(SM::toList(SM::take(2, SM::map([](Int x) { return x + 1; }, inIO("s", {1, 2, 3}, &log))))(), (std::vector<Int>{2, 3}));
    // take ends after its second element without stepping the input a third time.
    EXPECT_EQ(log, (Log{"s0", "s1"}));
    log.clear();
    EXPECT_EQ(SM::foldr1M([](Int a, Int b) -> qz::IO<Int> { return [a, b] { return a - b; }; }, inIO("s", {1, 2, 3}, &log))(), 2);
    // scanl also emits its start value, so two inputs give the three elements 0, 1, 3.
    EXPECT_EQ(SM::length(SM::scanl([](Int a, Int b) { return a + b; }, Int(0), inIO("s", {1, 2}, &log)))(), 3);
}

TEST(Effects, BoxCallablesRunInStepOrder) {
    Log log;
    auto f = [&log](Int x) {
        log.push_back("f" + std::to_string(x));
        return x;
    };
    auto p = [&log](Int x) {
        log.push_back("p" + std::to_string(x));
        return x % 2 == 1;
    };
    auto total = SM::foldl([&log](Int a, Int b) { log.push_back("+"); return a + b; }, Int(0), SM::filter(p, SM::map(f, ints({1, 2, 3}))));
    EXPECT_EQ(total.unBox, 4);
    // Each element passes through map, filter and fold before the next is read. 2 is rejected by
    // p, so no + follows p2, and the total is 1 + 3 = 4.
    EXPECT_EQ(log, (Log{"f1", "p1", "+", "f2", "p2", "f3", "p3", "+"}));
}

// ---- deep streams -------------------------------------------------------------------------------

using qz_test::onSmallStack;

TEST(Effects, MillionElementRightFoldsInConstantStack) {
    // Under a sanitizer a plain recursion, a frame per element, overflows the small stack
    // within 4,000.
    constexpr Int n = qz_test::deepSize(1000000, 50000);
    Int sum = 0, length = 0, nested = 0, ioSum = 0;
    onSmallStack([&] {
        sum = SM::foldr([](Int x, Int r) { return x + r; }, Int(0), SM::enumFromStepN(Int(1), Int(1), n)).unBox;
        length = static_cast<Int>(SM::toList(SM::enumFromTo_int(1, n)).unBox.size());
        // Each outer k covers the 100 numbers from k on, as ten runs of ten. The n / 100 outer
        // elements therefore give n in all, which holds only while n is a multiple of 100.
        auto inner = [](Int k) { return SM::concatMap([](Int j) { return SM::enumFromStepN(j, Int(1), 10); }, SM::enumFromStepN(k, Int(10), 10)); };
        nested = SM::length(SM::concatMap(inner, SM::enumFromStepN(Int(0), Int(100), n / 100))).unBox;
        auto io = SM::trans<qz::IOm>([](auto b) { return SM::liftBox<qz::IOm>(b); }, SM::enumFromStepN(Int(1), Int(1), n));
        // The closing call runs the action inside the small stack; calling it after onSmallStack
        // would test only the building.
        ioSum = SM::foldrM([](Int x, Int r) -> qz::IO<Int> { return [x, r] { return x + r; }; }, Int(0), io)();
    });
    EXPECT_EQ(sum, n * (n + 1) / 2);
    EXPECT_EQ(length, n);
    EXPECT_EQ(nested, n);
    EXPECT_EQ(ioSum, n * (n + 1) / 2);
}

TEST(Effects, TransKeepsTheInitialState) {
    int lifted = 0;
    auto t = SM::trans<qz::IOm>([&lifted](auto b) { ++lifted; return SM::liftBox<qz::IOm>(b); }, ints({5, 6}));
    // trans changes the monad of the steps and not the state, so the index that ints starts from
    // comes through as it is.
    EXPECT_EQ(t.s0, 0u);
    auto first = t.step(t.s0)();
    // One step lifts exactly one box, so the lifting goes step by step and not over the whole
    // stream in advance.
    EXPECT_EQ(lifted, 1);
    ASSERT_TRUE(first.isYield());
    EXPECT_EQ(first.x(), 5);
}

} // namespace effects_test_cpp
