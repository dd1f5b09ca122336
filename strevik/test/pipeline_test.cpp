// Sources, mapping, zipping, construction, filtering, scans, counted generators and nesting:
// the Step sequences the machines take, Skips included.
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace pipeline_test_cpp {

using namespace strevik_fixtures;

// One row of a table. The got string is computed while the table is built, so every stream in it
// has run to its end before check compares the first row.
struct Case {
    const char* name;
    std::string got, want;
};
void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the remaining rows be compared after a mismatch; the
        // trace above names the row that failed.
        EXPECT_EQ(c.got, c.want);
    }
}

auto plus = [](Int a, Int b) { return a + b; };

TEST(Pipeline, Sources) {
    // The floating ranges run while the value is at most the upper bound plus one half. So 1 to
    // 2.5 still includes 3 (3 <= 3.0), 1 to 2.4 stops at 2 (3 > 2.9), and 0.5 to 1 includes 1.5. A
    // NaN bound makes the comparison false, which gives an empty range. Negative counts behave as
    // zero. In unfoldr the pair holds the element first and the next state second.
    check({
        {"fromList", steps(SM::fromList(std::vector<Int>{1, 2})), "Y1 Y2 D"},
        {"fromListN 10", steps(SM::fromListN(10, std::vector<Int>{1, 2, 3})), "Y1 Y2 Y3 D"},
        {"fromListN 0", steps(SM::fromListN(0, std::vector<Int>{1})), "D"},
        {"fromListN -3", steps(SM::fromListN(-3, std::vector<Int>{1})), "D"},
        {"enumFromStepN", steps(SM::enumFromStepN(Int(1), Int(2), 3)), "Y1 Y3 Y5 D"},
        {"enumFromStepN 0", steps(SM::enumFromStepN(Int(1), Int(2), 0)), "D"},
        {"unfoldr", steps(SM::unfoldr([](Int s) { return s < 3 ? std::optional(std::pair(s * 10, s + 1)) : std::nullopt; }, Int(0))), "Y0 Y10 Y20 D"},
        {"unfoldr none", steps(SM::unfoldr([](Int) { return std::optional<std::pair<Int, Int>>(); }, Int(0))), "D"},
        {"enumFromTo", steps(SM::enumFromTo(Int(3), Int(5))), "Y3 Y4 Y5 D"},
        {"enumFromThenTo", steps(SM::enumFromThenTo(Int(1), Int(4), Int(10))), "Y1 Y4 Y7 Y10 D"},
        {"int 3 3", steps(SM::enumFromTo_int(3, 3)), "Y3 D"},
        {"int 4 3", steps(SM::enumFromTo_int(4, 3)), "D"},
        {"char", steps(SM::enumFromTo_char(U'a', U'c')), "Ya Yb Yc D"},
        {"char down", steps(SM::enumFromTo_char(U'c', U'a')), "D"},
        {"double 1 3", steps(SM::enumFromTo_double(1.0, 3.0)), "Y1 Y2 Y3 D"},
        {"double 1 2.4", steps(SM::enumFromTo_double(1.0, 2.4)), "Y1 Y2 D"},
        {"double 1 2.5", steps(SM::enumFromTo_double(1.0, 2.5)), "Y1 Y2 Y3 D"},
        {"double nan", steps(SM::enumFromTo_double(1.0, std::nan(""))), "D"},
        {"float", steps(SM::enumFromTo_double(0.5f, 1.0f)), "Y0.5 Y1.5 D"},
    });
}

// A loop that adds one and then tests against the bound would wrap or overflow at the largest
// value. These ranges must stop on reaching the bound instead: in std::uint8_t no value exceeds
// 255, so 250 to 255 has to end after six elements by itself.
TEST(Pipeline, RangesEndAtTheLargestValue) {
    const Int top = std::numeric_limits<Int>::max();
    EXPECT_EQ(elems(SM::enumFromTo_int(top - 1, top)), (std::vector<Int>{top - 1, top}));
    EXPECT_EQ(elems(SM::enumFromTo_small(std::uint8_t(250), std::uint8_t(255))).size(), 6u);
    EXPECT_EQ(elems(SM::enumFromTo_intlike(std::int8_t(126), std::int8_t(127))), (std::vector<std::int8_t>{126, 127}));
    EXPECT_EQ(elems(SM::enumFromTo_big_word(~qz::Word(0) - 1, ~qz::Word(0))).size(), 2u);
    EXPECT_EQ(elems(SM::enumFromTo_big_int(std::int16_t(32767), std::int16_t(32767))).size(), 1u);
    EXPECT_EQ(steps(SM::enumFromTo_small(std::uint8_t(3), std::uint8_t(2))), "D");
    using Integer = qz::Orvik::Num::Integer::Integer;
    auto big = elems(SM::enumFromTo_big_int(Integer::IS(-1), Integer::IS(1)));
    // ASSERT stops the test here on a wrong size, because the next line indexes element 2.
    ASSERT_EQ(big.size(), 3u);
    EXPECT_TRUE(big[2] == Integer::IS(1));
    // The general enumFromTo picks its behaviour from the element type, so double keeps the
    // half-step bound seen above (1 to 2.5 gives 1, 2, 3) and std::uint8_t still stops at 255.
    EXPECT_EQ(elems(SM::enumFromTo(std::uint8_t(254), std::uint8_t(255))).size(), 2u);
    EXPECT_EQ(elems(SM::enumFromTo(U'x', U'z')).size(), 3u);
    EXPECT_EQ(elems(SM::enumFromTo(1.0, 2.5)), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(elems(SM::enumFromTo(Integer::IS(1), Integer::IS(4))).size(), 4u);
    // The progression wraps on machine words as the type's addition does.
    EXPECT_EQ(elems(SM::enumFromStepN(top, Int(1), 2)), (std::vector<Int>{top, std::numeric_limits<Int>::min()}));
}

TEST(Pipeline, Mapping) {
    // Skips pass through one for one, and indexed does not count them: 5, Skip, 6 get the indices
    // 0 and 1. indexedR starts at one less than its argument and counts down without a floor, so
    // an argument of 2 over three elements gives 1, 0, -1. mapMaybe turns a rejected element into
    // a Skip rather than dropping the step.
    check({
        {"map", steps(SM::map([](Int x) { return x * 2; }, script({Y(1), K, Y(2)}))), "Y2 K Y4 D"},
        {"mapM", steps(SM::mapM([](Int x) { return Box<Int>{x + 1}; }, script({K, Y(1)}))), "K Y2 D"},
        {"replace", steps(SM::replace(Int(7), script({Y(1), K, Y(2)}))), "Y7 K Y7 D"},
        {"indexed", steps(SM::indexed(script({Y(5), K, Y(6)}))), "Y(0,5) K Y(1,6) D"},
        {"indexedR 3", steps(SM::indexedR(3, ints({5, 6, 7}))), "Y(2,5) Y(1,6) Y(0,7) D"},
        {"indexedR 2", steps(SM::indexedR(2, ints({5, 6, 7}))), "Y(1,5) Y(0,6) Y(-1,7) D"},
        {"unbox", steps(SM::unbox(SM::map([](Int x) { return Box<Int>{x}; }, ints({4})))), "Y4 D"},
        {"mapMaybe", steps(SM::mapMaybe([](Int x) { return x % 2 ? std::optional<Int>(x) : std::nullopt; }, ints({1, 2, 3}))), "Y1 K Y3 D"},
        {"mapMaybe none", steps(SM::mapMaybe([](Int) { return std::optional<Int>(); }, ints({1, 2}))), "K K D"},
        {"fmap", steps(qz::fmap([](Int x) { return x - 1; }, ints({1}))), "Y0 D"},
    });
    // The first index is the argument minus one, so the smallest Int wraps round to the largest.
    const Int low = std::numeric_limits<Int>::min();
    auto wrapped = elems(SM::indexedR(low, ints({1})));
    EXPECT_EQ(wrapped[0].first, std::numeric_limits<Int>::max());
    std::vector<Int> seen;
    // mapM_ runs the function for its effect on each element and ignores the boxed result; the
    // Skip causes no call.
    SM::mapM_([&](Int x) { seen.push_back(x); return Box<Int>{x}; }, script({Y(1), K, Y(2)}));
    EXPECT_EQ(seen, (std::vector<Int>{1, 2}));
    auto log = std::make_shared<std::vector<std::string>>();
    SM::mapM_([](Int x) { return Box<Int>{x}; }, script({}, log));
    // Even an empty stream is stepped once, since that step is what reports the end.
    EXPECT_EQ(log->size(), 1u);
}

TEST(Pipeline, Zipping) {
    auto pair = [](Int a, Int b) { return a * 100 + b; };
    // A zip holds the element of one input while it steps the next and emits a Skip for each
    // element held, so n inputs show n - 1 Skips before a tuple. With a longer first input the 3
    // is taken and held before the second input ends, hence the last "K D"; a shorter first input
    // ends at once with "D". In "zip skip second" the first K is the held element and the second K
    // is the input's own Skip.
    check({
        {"zip longer first", steps(SM::zip(ints({1, 2, 3}), ints({10, 20}))), "K Y(1,10) K Y(2,20) K D"},
        {"zip longer second", steps(SM::zip(ints({1, 2}), ints({10, 20, 30}))), "K Y(1,10) K Y(2,20) D"},
        {"zip empty first", steps(SM::zip(ints({}), ints({1}))), "D"},
        {"zip skip second", steps(SM::zipWith(pair, ints({1}), script({K, Y(2)}))), "K K Y102 D"},
        {"zip3", steps(SM::zip3(ints({1, 2}), ints({3, 4}), ints({5, 6}))), "K K Y(1,3,5) K K Y(2,4,6) D"},
        {"zip4", steps(SM::zip4(ints({1}), ints({2}), ints({3}), ints({4}))), "K K K Y(1,2,3,4) D"},
        {"zip5", steps(SM::zip5(ints({1}), ints({2}), ints({3}), ints({4}), ints({5}))), "K K K K Y(1,2,3,4,5) D"},
        {"zip6", steps(SM::zip6(ints({1}), ints({2}), ints({3}), ints({4}), ints({5}), ints({6, 7}))), "K K K K K Y(1,2,3,4,5,6) D"},
        {"zipWith6", steps(SM::zipWith6([](Int a, Int b, Int c, Int d, Int e, Int f) { return a + b + c + d + e + f; }, ints({1}), ints({2}), ints({3}),
                                        ints({4}), ints({5}), ints({6}))),
         "K K K K K Y21 D"},
        {"zipWith3M", steps(SM::zipWith3M([](Int a, Int b, Int c) { return Box<Int>{a + b + c}; }, ints({1}), ints({2}), ints({3}))), "K K Y6 D"},
    });
    auto log = std::make_shared<std::vector<std::string>>();
    // The first input is already empty, so it is stepped once and the zip ends without calling the
    // function.
    SM::zipWithM_([](Int a, Int b) { return Box<Int>{a + b}; }, script({}, log), ints({1}));
    EXPECT_EQ(log->size(), 1u);
}

TEST(Pipeline, ZipStepsTheInputsInOrder) {
    std::vector<std::string> order;
    // All four inputs and the function write to one list, which fixes their relative order.
    auto z = SM::zipWith4M([&](Int a, Int b, Int c, Int d) { order.push_back("f"); return Box<Int>{a + b + c + d}; }, tagged(&order, "a", {1, 2}),
                           tagged(&order, "b", {1, 2}), tagged(&order, "c", {1}), tagged(&order, "d", {1, 2}));
    EXPECT_EQ(elems(z), (std::vector<Int>{4}));
    // In the second round a and b have already given up their elements when c ends, so those are
    // lost, d is not stepped again and the function is not called.
    EXPECT_EQ(order, (std::vector<std::string>{"a0", "b0", "c0", "d0", "f", "a1", "b1", "c1"}));
}

TEST(Pipeline, Construction) {
    // Moving from one phase to the next costs a Skip: after the head in cons, at the end of the
    // stream in snoc, and between the two streams in append. slice 2 3 shows two Skips for the
    // dropped elements and a third for the switch to taking. A negative start drops nothing, and a
    // count of zero ends at once without dropping. take ends right after its last element, so the
    // Skip that follows the 2 in "take 2 skipping" does not appear.
    check({
        {"empty", steps(SM::empty<BoxM, Int>()), "D"},
        {"cons", steps(SM::cons(Int(0), ints({1, 2}))), "Y0 K Y1 Y2 D"},
        {"snoc", steps(SM::snoc(ints({1, 2}), Int(3))), "Y1 Y2 K Y3 D"},
        {"append empty", steps(SM::append(ints({}), ints({}))), "K D"},
        {"append", steps(SM::append(script({Y(1), K}), ints({2}))), "Y1 K K Y2 D"},
        {"generate", steps(SM::generate(3, [](Int i) { return i * i; })), "Y0 Y1 Y4 D"},
        {"generate -5", steps(SM::generate(-5, [](Int i) { return i; })), "D"},
        {"generateM", steps(SM::generateM<BoxM>(2, [](Int i) { return Box<Int>{i + 1}; })), "Y1 Y2 D"},
        {"replicate", steps(SM::replicate(2, Int(9))), "Y9 Y9 D"},
        {"replicate -1", steps(SM::replicate(-1, Int(9))), "D"},
        {"take 0", steps(SM::take(0, ints({1}))), "D"},
        {"take 5", steps(SM::take(5, ints({1, 2, 3}))), "Y1 Y2 Y3 D"},
        {"take 2 skipping", steps(SM::take(2, script({K, Y(1), K, Y(2), K, Y(3)}))), "K Y1 K Y2 D"},
        {"slice 2 3", steps(SM::slice(2, 3, ints({1, 2, 3, 4, 5, 6}))), "K K K Y3 Y4 Y5 D"},
        {"slice 0 2", steps(SM::slice(0, 2, ints({1, 2, 3}))), "K Y1 Y2 D"},
        {"slice -4 2", steps(SM::slice(-4, 2, ints({1, 2, 3}))), "K Y1 Y2 D"},
        {"slice n 0", steps(SM::slice(5, 0, ints({1, 2, 3}))), "D"},
    });
    auto log = std::make_shared<std::vector<std::string>>();
    steps(SM::take(0, script({Y(1)}, log)));
    steps(SM::take(1, script({Y(1), Y(2)}, log)));
    // Both calls share this log. take(0) steps its source zero times and take(1) once, so the
    // single "s0" comes from the second call.
    EXPECT_EQ(*log, (std::vector<std::string>{"s0"}));
    int runs = 0;
    auto counted = SM::replicateM<BoxM>(3, Box<Int>{1});
    EXPECT_EQ(elems(counted).size(), 3u);
    auto effect = [&runs](Int i) { ++runs; return Box<Int>{i}; };
    // With a count of zero the effect must not run even once.
    EXPECT_EQ(elems(SM::generateM<BoxM>(0, effect)).size(), 0u);
    EXPECT_EQ(runs, 0);
}

TEST(Pipeline, Filtering) {
    auto even = [](Int x) { return x % 2 == 0; };
    auto lt3 = [](Int x) { return x < 3; };
    // uniq compares with the element last emitted, so only adjacent repeats become Skips and the
    // final 1 appears again. In dropWhile the first two Skips are dropped elements; from the first
    // kept element on, each arrives as a Skip followed by its Yield, which gives "K Y3 K Y4 K Y5".
    check({
        {"filter", steps(SM::filter(even, ints({1, 2, 3, 4, 5, 6}))), "K Y2 K Y4 K Y6 D"},
        {"filterM", steps(SM::filterM([&](Int x) { return Box<bool>{even(x)}; }, script({Y(1), K, Y(2)}))), "K K Y2 D"},
        {"takeWhile", steps(SM::takeWhile(lt3, ints({1, 2, 3, 4, 5}))), "Y1 Y2 D"},
        {"dropWhile", steps(SM::dropWhile(lt3, ints({1, 2, 3, 4, 5}))), "K K K Y3 K Y4 K Y5 D"},
        {"dropWhile all", steps(SM::dropWhile([](Int) { return true; }, ints({1, 2}))), "K K D"},
        {"uniq", steps(SM::uniq(ints({1, 1, 2, 2, 2, 1}))), "Y1 K Y2 K K Y1 D"},
        {"uniq one", steps(SM::uniq(ints({4}))), "Y4 D"},
        {"uniq empty", steps(SM::uniq(ints({}))), "D"},
        {"mapMaybeM none", steps(SM::mapMaybeM([](Int) { return Box<std::optional<Int>>{}; }, ints({1, 2}))), "K K D"},
        {"catMaybes",
         steps(SM::catMaybes(SM::fromList(std::vector<std::optional<Int>>{1, std::nullopt, 3}))), "Y1 K Y3 D"},
    });
    int calls = 0;
    auto counting = [&calls](Int x) { ++calls; return x < 3; };
    auto log = std::make_shared<std::vector<std::string>>();
    // The predicate has to see 3 in order to fail, so there are three calls and three steps, and
    // the fourth step does not run.
    elems(SM::takeWhile(counting, script({Y(1), Y(2), Y(3), Y(4)}, log)));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(log->size(), 3u);
    calls = 0;
    // The predicate is called on 1, 2 and 3; after it fails once the remaining elements pass
    // untested.
    elems(SM::dropWhile(counting, ints({1, 2, 3, 4, 5})));
    EXPECT_EQ(calls, 3);
    // NaN does not compare equal to itself, so neither element counts as a repeat.
    EXPECT_EQ(elems(SM::uniq(SM::fromList(std::vector<double>{std::nan(""), std::nan("")}))).size(), 2u);
}

TEST(Pipeline, Scans) {
    // Over 1, 2, 3 from 0 the accumulators are 0, 1, 3, 6. prescanl emits the one before each
    // element and so leaves out 6, postscanl emits the one after and leaves out the seed, and
    // scanl emits all four, with a Skip after the seed. That is why scanl of an empty stream still
    // gives its seed while the other scans give nothing. scanl1 takes its first element as the
    // seed.
    check({
        {"prescanl", steps(SM::prescanl(plus, Int(0), ints({1, 2, 3}))), "Y0 Y1 Y3 D"},
        {"postscanl", steps(SM::postscanl(plus, Int(0), ints({1, 2, 3}))), "Y1 Y3 Y6 D"},
        {"scanl", steps(SM::scanl(plus, Int(0), ints({1, 2, 3}))), "Y0 K Y1 Y3 Y6 D"},
        {"scanl1", steps(SM::scanl1(plus, ints({1, 2, 3}))), "Y1 Y3 Y6 D"},
        {"prescanl empty", steps(SM::prescanl(plus, Int(0), ints({}))), "D"},
        {"postscanl empty", steps(SM::postscanl_(plus, Int(0), ints({}))), "D"},
        {"scanl empty", steps(SM::scanl_(plus, Int(5), ints({}))), "Y5 K D"},
        {"scanl1 empty", steps(SM::scanl1_(plus, ints({}))), "D"},
        {"scanl one", steps(SM::scanlM([](Int a, Int b) { return Box<Int>{a * 10 + b}; }, Int(1), ints({2}))), "Y1 K Y12 D"},
        {"skips", steps(SM::prescanl_(plus, Int(0), script({K, Y(1), K}))), "K Y0 K D"},
        {"skips post", steps(SM::postscanlM_([](Int a, Int b) { return Box<Int>{a + b}; }, Int(0), script({K, Y(1), K}))), "K Y1 K D"},
        {"skips scanl1", steps(SM::scanl1M_([](Int a, Int b) { return Box<Int>{a + b}; }, script({Y(1), K, Y(2)}))), "Y1 K Y3 D"},
        {"prescanlM", steps(SM::prescanlM_([](Int a, Int b) { return Box<Int>{a + b}; }, Int(0), ints({1, 2}))), "Y0 Y1 D"},
        {"scanlM'", steps(SM::scanlM_([](Int a, Int b) { return Box<Int>{a + b}; }, Int(0), ints({1}))), "Y0 K Y1 D"},
    });
    int calls = 0;
    auto once = SM::scanl1([&calls](Int a, Int b) { ++calls; return a + b; }, ints({4}));
    EXPECT_EQ(elems(once), (std::vector<Int>{4}));
    // The first element is emitted as it stands, so the operator has no second operand to run on.
    EXPECT_EQ(calls, 0);
    // prescanl runs the operator on element k in the step that emits accumulator k.
    calls = 0;
    auto pre = SM::prescanlM([&calls](Int a, Int b) { ++calls; return Box<Int>{a + b}; }, Int(0), ints({1, 2, 3}));
    // Only the first step runs. It emits the seed 0 but has already combined it with element 1, so
    // the count is one and not zero.
    pre.step(pre.s0);
    EXPECT_EQ(calls, 1);
}

TEST(Pipeline, CountedGenerators) {
    int calls = 0;
    auto dbl = [&calls](Int x) { ++calls; return x * 2; };
    EXPECT_EQ(steps(SM::iterateN(3, dbl, Int(1))), "Y1 Y2 Y4 D");
    // The first element is the seed itself, so three elements need two applications: 1, 2, 4. With
    // a count of one or less, as below, the function is not called.
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_EQ(steps(SM::iterateN(1, dbl, Int(1))), "Y1 D");
    EXPECT_EQ(steps(SM::iterateN(0, dbl, Int(1))), "D");
    EXPECT_EQ(steps(SM::iterateN(-5, dbl, Int(1))), "D");
    EXPECT_EQ(calls, 0);
    auto upTo = [&calls](Int s) { ++calls; return s < 2 ? std::optional(std::pair(s, s + 1)) : std::nullopt; };
    calls = 0;
    EXPECT_EQ(steps(SM::unfoldrN(5, upTo, Int(0))), "Y0 Y1 D");
    // The function runs on seeds 0, 1 and 2; the last call returns nullopt and ends the stream
    // before the bound of 5 is reached.
    EXPECT_EQ(calls, 3);
    calls = 0;
    auto forever = [&calls](Int s) { ++calls; return std::optional(std::pair(s, s + 1)); };
    EXPECT_EQ(steps(SM::unfoldrN(2, forever, Int(0))), "Y0 Y1 D");
    // Here the bound ends the stream, and the function is not asked for a third pair.
    EXPECT_EQ(calls, 2);
    calls = 0;
    // This variant returns a plain pair instead of an optional, so only the count can end the
    // stream.
    auto exact = [&calls](Int s) { ++calls; return std::pair(s * 3, s + 1); };
    EXPECT_EQ(steps(SM::unfoldrExactN(3, exact, Int(0))), "Y0 Y3 Y6 D");
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_EQ(steps(SM::unfoldrExactN(0, exact, Int(0))), "D");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(steps(SM::unfoldrExactNM<BoxM>(2, [](Int s) { return Box{std::pair(s, s + 1)}; }, Int(4))), "Y4 Y5 D");
    EXPECT_EQ(steps(SM::unfoldrNM<BoxM>(9, [](Int s) { return Box{s < 5 ? std::optional(std::pair(s, s + 1)) : std::nullopt}; }, Int(4))), "Y4 D");
}

TEST(Pipeline, Nesting) {
    auto copies = [](Int k) { return SM::replicate(k, k); };
    // Entering an inner stream costs a Skip and so does leaving it. One element of 2 gives "K Y2
    // Y2 K", and an empty inner stream still gives "K K".
    check({
        {"concatMap", steps(SM::concatMap(copies, ints({1, 2}))), "K Y1 K K Y2 Y2 K D"},
        {"empty inner", steps(SM::concatMap(copies, ints({0}))), "K K D"},
        {"empty outer", steps(SM::concatMap(copies, ints({}))), "D"},
        {"concatMapM", steps(SM::concatMapM([&](Int k) { return Box{copies(k)}; }, ints({1}))), "K Y1 K D"},
        {"flatten", steps(SM::flatten([](Int k) { return Box<Int>{k}; },
                                      [](Int k) {
                                          using St = SM::Step<Int, Int>;
                                          // An odd state skips, a positive even state yields
                                          // itself, and the rest end the inner stream. From 3 this
                                          // runs skip, yield 2, skip, done, which with the
                                          // entering Skip gives "K K Y2 K K"; the outer 0 then
                                          // adds "K K".
                                          return Box<St>{k > 0 ? (k % 2 ? St::skip(k - 1) : St::yield(k, k - 1)) : St::done()};
                                      },
                                      ints({3, 0}))),
         "K K Y2 K K K K D"},
    });
    std::vector<std::string> order;
    auto mk = [&order](Int k) { order.push_back("mk" + std::to_string(k)); return Box<Int>{k}; };
    auto istep = [&order](Int k) {
        using St = SM::Step<Int, Int>;
        order.push_back("in" + std::to_string(k));
        return Box<St>{k > 0 ? St::yield(k, k - 1) : St::done()};
    };
    elems(SM::flatten(mk, istep, ints({1, 1, 0})));
    // Each inner stream is run to its end before the next one is made. The state is made afresh
    // for each outer element, even for the repeated 1, and an inner stream with no elements is
    // still stepped once to find its end.
    EXPECT_EQ(order, (std::vector<std::string>{"mk1", "in1", "in0", "mk1", "in1", "in0", "mk0", "in0"}));
}

} // namespace pipeline_test_cpp
