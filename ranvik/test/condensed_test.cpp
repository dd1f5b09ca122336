// Condensed tables: the lookup, the three builders (tables and thresholds byte for byte, the
// weight correction against a step-by-step transcription), the Poisson and binomial tables
// and every message.
#include "Fixtures.hpp"
#include "System/Random/MWC/CondensedTable.hpp"

#include "Data/Vector.hpp"
#include "Data/Vector/Unboxed.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace condensed_test_cpp {

using namespace ranvik_test;
using namespace qz::System::Random::MWC::CondensedTable;
using qz::Double;
using qz::Int;
namespace SF = qz::Numeric::SpecFunctions::Internal;

const Double nan = std::numeric_limits<Double>::quiet_NaN();
const Double inf = std::numeric_limits<Double>::infinity();
const std::string prefix = "System.Random.MWC.CondensedTable.";
// Held in 64 bits because the total weight of a table is one more than a Word32 can hold.
constexpr Word64 two32 = Word64{1} << 32;

// W is named at each call, since it cannot be deduced from nested braces; the literals then
// convert to the weight type the builder under test expects.
template <class W>
qz::Data::Vector::Vector<std::pair<char, W>> boxed(std::vector<std::pair<char, W>> xs) {
    return qz::Data::Vector::Vector<std::pair<char, W>>::fromList(std::move(xs));
}
template <class T>
std::vector<T> items(const qz::Data::Vector::Vector<T>& v) {
    return std::vector<T>(v.begin(), v.end());
}
// Expands runs into the flat layout of a level: {'A', 128}, {'B', 127} becomes 128 A's followed by
// 127 B's.
std::vector<char> copies(std::vector<std::pair<char, int>> runs) {
    std::vector<char> out;
    for (auto [c, k] : runs) out.insert(out.end(), static_cast<std::size_t>(k), c);
    return out;
}
// Draws each given word through the table.
template <class T>
auto drawWord(const T& t, Word32 w) {
    // The queue holds just this word, so a lookup that drew a second one would get it from the
    // SplitMix stream.
    Scripted s;
    s.w32.push_back(w);
    return genFromTable(t, s);
}

// Every invariant of a built table against the weights it should hold.
template <class T, class A>
void checkInvariants(const T& t, const std::vector<A>& outcomes, const std::vector<Word32>& weights) {
    Word64 sum = 0;
    for (Word32 w : weights) sum += w;
    ASSERT_EQ(sum, two32);
    // One entry of aa stands for 2^24 words, one of bb for 2^16, one of cc for 2^8 and one of dd
    // for a single word. The thresholds are running totals of these, and with dd they must cover
    // the 2^32 words exactly.
    EXPECT_EQ(t.na, static_cast<Word64>(t.aa.basicLength()) << 24);
    EXPECT_EQ(t.nb, t.na + (static_cast<Word64>(t.bb.basicLength()) << 16));
    EXPECT_EQ(t.nc, t.nb + (static_cast<Word64>(t.cc.basicLength()) << 8));
    EXPECT_EQ(t.nc + static_cast<Word64>(t.dd.basicLength()), two32);
    const std::array tables{&t.aa, &t.bb, &t.cc, &t.dd};
    for (int d = 0; d < 4; ++d) {
        std::vector<A> expect;
        // Level d holds as many copies of an outcome as byte d of its weight, counted from the
        // top. The weight 2^31 - 1 is 0x7fffffff, so it gives 127 copies in aa and 255 in each of
        // the other three.
        for (std::size_t j = 0; j < outcomes.size(); ++j)
            expect.insert(expect.end(), (weights[j] >> (24 - 8 * d)) & 255, outcomes[j]);
        std::vector<A> got;
        for (Int i = 0; i < tables[d]->basicLength(); ++i) got.push_back(tables[d]->basicUnsafeIndex(i));
        EXPECT_EQ(got, expect) << "table " << d;
    }
}

// The correction as first described: one unit per visited weight, 255 as the limit in the
// first pass and 1 after.
std::vector<Word32> correctStepByStep(std::vector<Word32> w) {
    // delta is the signed excess over 2^32, negative when units must be added, so the sum is
    // started from -2^32 in a signed type.
    Int delta = -static_cast<Int>(two32);
    for (Word32 x : w) delta += x;
    if (delta == 0) return w;
    Word32 limit = 255;
    for (std::size_t i = 0;; ++i) {
        // The wrap comes before w[i] is read, so i is in range there. The limit stays at 1 from
        // the second pass on, which leaves out only weights that are 0.
        if (i == w.size()) {
            i = 0;
            limit = 1;
        }
        if (w[i] >= limit) {
            if (delta < 0) {
                ++w[i];
                ++delta;
            } else {
                --w[i];
                --delta;
            }
            if (delta == 0) return w;
        }
    }
}

// The type carries the runtime's type representation, its constructor in this module.
TEST(CondensedTable, TypeRepresentation) {
    namespace Ty = qz::Data::Typeable;
    using IntTableOfList = qz::System::Random::MWC::CondensedTable::CondensedTable<qz::ListF, Int>;
    using DoubleTableOfList = qz::System::Random::MWC::CondensedTable::CondensedTable<qz::ListF, Double>;
    // The representation is taken from the type alone, so no table over lists has to be built.
    const Ty::SomeTypeRep rep = Ty::someTypeRep<IntTableOfList>();
    const Ty::TyCon con = Ty::typeRepTyCon(rep);
    EXPECT_EQ(Ty::tyConName(con), U"CondensedTable");
    EXPECT_EQ(Ty::tyConModule(con), U"System.Random.MWC.CondensedTable");
    EXPECT_EQ(Ty::tyConPackage(con), U"ranvik");
    EXPECT_EQ(qz::show(rep), U"CondensedTable [] Int");
    // The outcome type is part of the representation: with the same constructor and vector, Int
    // and Double must still differ.
    EXPECT_FALSE(rep == Ty::someTypeRep<DoubleTableOfList>());
}

TEST(CondensedTable, LookupOfTwoHalves) {
    // 2^31 is 0x80000000: its top byte is 128 and the others are 0. The two weights therefore fill
    // aa and leave the other levels empty, which puts the three thresholds at 2^32.
    auto t = tableFromIntWeights(boxed<Word32>({{'A', 1u << 31}, {'B', 1u << 31}}));
    EXPECT_EQ(items(t.aa), copies({{'A', 128}, {'B', 128}}));
    EXPECT_EQ(t.bb.basicLength() + t.cc.basicLength() + t.dd.basicLength(), 0);
    EXPECT_EQ(t.na, two32);
    EXPECT_EQ(t.nb, two32);
    EXPECT_EQ(t.nc, two32);
    EXPECT_EQ(drawWord(t, 0), 'A');
    // The edge between the outcomes: 2^31 - 1 has top byte 127, the last A, and 2^31 has top byte
    // 128, the first B.
    EXPECT_EQ(drawWord(t, (1u << 31) - 1), 'A');
    EXPECT_EQ(drawWord(t, 1u << 31), 'B');
    EXPECT_EQ(drawWord(t, ~Word32{0}), 'B');
    // One word per run; none to build the table.
    Scripted s;
    // Nothing is queued here, so the words come from the SplitMix stream; only the number of draws
    // matters.
    genFromTable(t, s);
    genFromTable(t, s);
    EXPECT_EQ(s.n32, 2);
    EXPECT_EQ(s.n64, 0);
    // As an action: none to build it, one word on every run.
    Scripted a;
    a.w32 = {0, ~Word32{0}};
    // Making the action must leave the queue alone. The runs then take 0 and 2^32 - 1 in that
    // order, and so answer A and B.
    qz::IO<char> act = genFromTable<qz::IOm>(t, a);
    EXPECT_EQ(a.n32, 0);
    EXPECT_EQ(act(), 'A');
    EXPECT_EQ(act(), 'B');
    EXPECT_EQ(a.n32, 2);
}

TEST(CondensedTable, IntWeights) {
    // Zero weights are dropped before anything is built, so a vector holding nothing else counts
    // as empty.
    EXPECT_EQ(errorOf([] { tableFromIntWeights(boxed<Word32>({{'A', 0}, {'B', 0}})); }), prefix + "tableFromIntWeights: empty table");
    // Once A is dropped, B is alone and takes the 256 entries of aa whatever its weight was, here
    // 7.
    auto single = tableFromIntWeights(boxed<Word32>({{'A', 0}, {'B', 7}}));
    EXPECT_EQ(items(single.aa), copies({{'B', 256}}));
    EXPECT_EQ(single.na, two32);
    EXPECT_EQ(single.nc, two32);
    EXPECT_EQ(drawWord(single, 0), 'B');
    EXPECT_EQ(drawWord(single, ~Word32{0}), 'B');

    // delta = -1: A gains the unit.
    auto t = tableFromIntWeights(boxed<Word32>({{'A', 1u << 31}, {'B', (1u << 31) - 1}}));
    // After the correction A is 0x80000001 and B is 0x7fffffff. The top bytes 128 and 127 give 255
    // entries, so na is 255·2^24 = 4278190080; bb adds 255·2^16 and cc 255·2^8, which leaves the
    // last 256 words to dd.
    EXPECT_EQ(items(t.aa), copies({{'A', 128}, {'B', 127}}));
    EXPECT_EQ(items(t.bb), copies({{'B', 255}}));
    EXPECT_EQ(items(t.cc), copies({{'B', 255}}));
    EXPECT_EQ(items(t.dd), copies({{'A', 1}, {'B', 255}}));
    EXPECT_EQ(t.na, 4278190080u);
    EXPECT_EQ(t.nb, 4294901760u);
    EXPECT_EQ(t.nc, 4294967040u);
    // This word equals nc, so it is the first one answered from dd, whose entry 0 is the single A.
    // The next word reaches the first B.
    EXPECT_EQ(drawWord(t, 4294967040u), 'A');
    EXPECT_EQ(drawWord(t, 4294967041u), 'B');

    // delta = 1: A (below 255) is left alone.
    checkInvariants(tableFromIntWeights(boxed<Word32>({{'A', 100}, {'B', static_cast<Word32>(two32 - 99)}})),
                    std::vector<char>{'A', 'B'}, {100, static_cast<Word32>(two32 - 100)});
    // Far from the sum: both climb to 2^31 in later passes (2^32 steps if walked one by one).
    checkInvariants(tableFromIntWeights(boxed<Word32>({{'A', 1}, {'B', 1}})), std::vector<char>{'A', 'B'},
                    {1u << 31, 1u << 31});
    // These weights already add up to 2^32, so no unit moves. A has 255 in each byte and B a
    // single entry at the end of dd, which only the largest word reaches.
    auto top = tableFromIntWeights(boxed<Word32>({{'A', 4294967295u}, {'B', 1}}));
    EXPECT_EQ(items(top.dd), copies({{'A', 255}, {'B', 1}}));
    EXPECT_EQ(drawWord(top, 4294967295u), 'B');
    EXPECT_EQ(drawWord(top, 4294967294u), 'A');
}

// Boxed outcomes need no default value: the tables are filled with copies of them.
TEST(CondensedTable, BoxedOutcomesWithoutADefault) {
    // The explicit constructor takes away the default one, so a builder that first made empty
    // slots and then assigned them would not compile for this type.
    struct NoDef {
        int x;
        explicit NoDef(int v) : x(v) {}
    };
    using PV = qz::Data::Vector::Vector<std::pair<NoDef, Word32>>;
    auto t = tableFromIntWeights(PV::fromList({{NoDef(1), 1u << 31}, {NoDef(2), 1u << 31}}));
    EXPECT_EQ(t.aa.basicLength(), 256);
    EXPECT_EQ(t.aa.index(0).x, 1);
    EXPECT_EQ(t.aa.index(255).x, 2);
    EXPECT_EQ(t.bb.basicLength(), 0);
    auto one = tableFromWeights(qz::Data::Vector::Vector<std::pair<NoDef, Double>>::fromList({{NoDef(7), 0.5}}));
    EXPECT_EQ(one.aa.index(128).x, 7);
    EXPECT_EQ(one.dd.basicLength(), 0);
}

TEST(CondensedTable, CorrectionMatchesTheStepByStepWalk) {
    SplitMix r{77};
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        // Between 2 and 7 weights.
        const std::size_t n = 2 + r.next() % 6;
        std::vector<Word32> w(n);
        // Sums near 2^32 (both signs of delta), and small weights far below it.
        for (auto& x : w) {
            switch (trial % 3) {
            // The subtraction may wrap in 64 bits, but adding 2^32 / n wraps it back: a remainder
            // of 0 gives 2^32 / n - 1000.
            case 0: x = static_cast<Word32>(two32 / n + (r.next() % 2001) - 1000); break;
            case 1: x = static_cast<Word32>(1 + r.next() % 300); break;
            // Both ranges of small weights straddle 255, the first-pass limit, so some weights sit
            // out that pass and others take part.
            default: x = static_cast<Word32>(r.next() % 2 == 0 ? 1 + r.next() % 600 : two32 / n + r.next() % 100000); break;
            }
            if (x == 0) x = 1;
        }
        Word64 sum = 0;
        for (Word32 x : w) sum += x;
        if (sum > 2 * two32 - 1) continue;
        // The transcription is walked only where it is cheap.
        const Word64 dist = sum > two32 ? sum - two32 : two32 - sum;
        // correctWeights works in place, so the original is kept for the step-by-step walk.
        std::vector<Word32> fast = w;
        qz::System::Random::MWC::CondensedTable::detail::correctWeights(fast.data(), static_cast<Int>(n));
        // The walk moves one unit per step and so needs at least dist steps. Trials farther away
        // than this are checked by their sum alone.
        if (dist < 5'000'000) {
            EXPECT_EQ(fast, correctStepByStep(w));
        }
        Word64 fastSum = 0;
        for (Word32 x : fast) fastSum += x;
        EXPECT_EQ(fastSum, two32);
    }
    // A thousand weights of 2^32 - 1 (about 4·10^12 single steps) correct at once.
    std::vector<Word32> big(1000, 4294967295u);
    // The excess is 4290672327704 units: 4290672327 whole passes and 704 units more. Walked step
    // by step, that leaves the first 704 weights at 4294967 and the other 296 at 4294968.
    qz::System::Random::MWC::CondensedTable::detail::correctWeights(big.data(), 1000);
    Word64 bigSum = 0;
    for (Word32 x : big) bigSum += x;
    EXPECT_EQ(bigSum, two32);
}

TEST(CondensedTable, Probabilities) {
    auto half = tableFromProbabilities(boxed<Double>({{'A', 0.5}, {'B', 0.5}}));
    EXPECT_EQ(items(half.aa), copies({{'A', 128}, {'B', 128}}));
    // A probability of 1 scales to 2^32, one more than a Word32 holds, yet a lone outcome must
    // still fill the table.
    auto one = tableFromProbabilities(boxed<Double>({{'A', 1.0}}));
    EXPECT_EQ(items(one.aa), copies({{'A', 256}}));
    // A is capped at 2^32 - 1, B rounds to 4; delta 3 lowers A twice and B once.
    checkInvariants(tableFromProbabilities(boxed<Double>({{'A', 1.0}, {'B', 1e-9}})), std::vector<char>{'A', 'B'},
                    {4294967293u, 3});
    // +inf passes and is capped; both then come down together by whole passes.
    checkInvariants(tableFromProbabilities(boxed<Double>({{'A', inf}, {'B', 0.5}})), std::vector<char>{'A', 'B'},
                    {4294967295u - (1u << 30), (1u << 31) - (1u << 30) + 1});
    // 2^-33 rounds to 0 (ties to even) and is dropped; a little more gives weight 1.
    auto tiny = tableFromProbabilities(boxed<Double>({{'A', 0x1p-33}, {'B', 0.75}}));
    EXPECT_EQ(items(tiny.aa), copies({{'B', 256}}));
    // This is the next double above 2^-33. It scales to just over one half and rounds up to 1,
    // while B is capped at 2^32 - 1, so the sum is already 2^32 and needs no correction.
    auto small = tableFromProbabilities(boxed<Double>({{'A', 0x1.0000000000001p-33}, {'B', 1.0}}));
    checkInvariants(small, std::vector<char>{'A', 'B'}, {1, 4294967295u});
    // None of the three is greater than 0, so nothing is left to scale. In the last case below,
    // 1e-20 is positive and passes this filter, but it rounds to weight 0, so the error comes from
    // the integer builder instead.
    EXPECT_EQ(errorOf([] { tableFromProbabilities(boxed<Double>({{'A', nan}, {'B', 0.0}, {'C', -1.0}})); }),
              prefix + "tableFromProbabilities: empty vector of outcomes");
    EXPECT_EQ(errorOf([] { tableFromProbabilities(boxed<Double>({{'A', 1e-20}})); }), prefix + "tableFromIntWeights: empty table");
}

TEST(CondensedTable, Weights) {
    // The weights are divided by their sum, so A gets 3/4 of the 256 entries and B 1/4.
    auto t = tableFromWeights(boxed<Double>({{'A', 3}, {'B', 1}}));
    EXPECT_EQ(items(t.aa), copies({{'A', 192}, {'B', 64}}));
    // The sum overflows to infinity and each share becomes 0. The weights themselves are positive,
    // so the error is raised one builder further on.
    EXPECT_EQ(errorOf([] { tableFromWeights(boxed<Double>({{'A', 1e308}, {'B', 1e308}})); }),
              prefix + "tableFromProbabilities: empty vector of outcomes");
    EXPECT_EQ(errorOf([] { tableFromWeights(boxed<Double>({{'A', 0}, {'B', -2}, {'C', nan}})); }),
              prefix + "tableFromWeights: no positive weights");
    // The errors carry the module's one frame.
    try {
        tableFromWeights(boxed<Double>({}));
        FAIL();
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        // Asserted, not merely expected, because the next lines index the frame.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second, (qz::SrcLoc{"ranvik", "System.Random.MWC.CondensedTable",
                                                "./System/Random/MWC/CondensedTable", 278, 5, 278, 10}));
    }
    EXPECT_EQ(errorOf([] { pkgError("tablePoisson", "negative lambda"); }), prefix + "tablePoisson: negative lambda");
}

TEST(CondensedTable, UnboxedOutcomesAndRandomWeights) {
    using PV = qz::Data::Vector::Unboxed::Vector<std::pair<Int, Double>>;
    SplitMix r{5};
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        // At least 2 outcomes: a lone one would have 256 copies in aa, and 256·2^24 wraps to 0
        // when the weight is recovered in a Word32 below.
        const Int n = 2 + static_cast<Int>(r.next() % 40);
        // The storage starts out unset, so the loop has to write every slot before the vector is
        // frozen.
        auto mv = PV::Mutable::basicUnsafeNew(n);
        std::vector<Int> ks;
        for (Int i = 0; i < n; ++i) {
            // Outcomes are ten times their position, so a table that stored positions instead of
            // outcomes would be caught; dividing by 10 leads back to the slot.
            mv.basicUnsafeWrite(i, std::pair<Int, Double>{i * 10, static_cast<Double>(1 + r.next() % 1000)});
            ks.push_back(i * 10);
        }
        const PV pv = PV::basicUnsafeFreeze(mv);
        auto t = tableFromWeights(pv);
        static_assert(std::is_same_v<decltype(t), IntTable>);
        // Weights recovered from the copies must sum to 2^32 and lie next to w/s·2^32.
        std::vector<Word32> w(static_cast<std::size_t>(n), 0);
        const std::array tables{&t.aa, &t.bb, &t.cc, &t.dd};
        for (int d = 0; d < 4; ++d)
            for (Int i = 0; i < tables[d]->basicLength(); ++i)
                w[static_cast<std::size_t>(tables[d]->basicUnsafeIndex(i) / 10)] += Word32{1} << (24 - 8 * d);
        // As w was recovered from the table itself, this checks the total, the thresholds and the
        // order of the copies within each level.
        checkInvariants(t, ks, w);
    }
}

TEST(CondensedTable, Poisson) {
    auto walk = [](Double lambda) { return tablePoisson(lambda); };
    // 0 and -0: always 0.
    for (Double z : {0.0, -0.0}) {
        auto t = walk(z);
        EXPECT_EQ(t.aa.toList(), std::vector<Int>(256, 0));
        EXPECT_EQ(drawWord(t, ~Word32{0}), 0);
    }
    // The outcome order in aa shows the walk: 22.79 from 0 up, 22.8 from the mode.
    auto order = [](const IntTable& t) {
        std::vector<Int> ks;
        for (const auto* v : {&t.aa, &t.bb, &t.cc, &t.dd})
            for (Int i = 0; i < v->basicLength(); ++i)
                if (std::find(ks.begin(), ks.end(), v->basicUnsafeIndex(i)) == ks.end()) ks.push_back(v->basicUnsafeIndex(i));
        return ks;
    };
    auto up = order(walk(22.79));
    // Sixty distinct outcomes with a largest of 59 mean that 0 to 59 are present without a gap.
    EXPECT_EQ(up.size(), 60u);
    EXPECT_EQ(*std::max_element(up.begin(), up.end()), 59);
    // From the mode: the upper tail up from 22, then the lower tail down from 21 (dd holds the
    // low digit of nearly every outcome, in input order).
    auto t = walk(22.8);
    EXPECT_EQ(order(t).size(), 60u);
    std::vector<Int> seq;
    // Collapses each run of equal entries to one. An outcome whose lowest byte is 0 has no entry
    // in dd, which is why the test below asks for more than 50 outcomes and not for 60.
    for (Int i = 0; i < t.dd.basicLength(); ++i)
        if (seq.empty() || seq.back() != t.dd.basicUnsafeIndex(i)) seq.push_back(t.dd.basicUnsafeIndex(i));
    ASSERT_GT(seq.size(), 50u);
    EXPECT_EQ(seq.front(), 22);
    // Finds the first place where the sequence stops rising. The entry before it ends the upper
    // tail, and the entry at it starts the lower tail.
    std::size_t turn = 1;
    while (turn < seq.size() && seq[turn] > seq[turn - 1]) ++turn;
    EXPECT_EQ(seq[turn - 1], 59);
    ASSERT_LT(turn, seq.size());
    EXPECT_EQ(seq[turn], 21);
    for (std::size_t i = turn + 1; i < seq.size(); ++i) EXPECT_LT(seq[i], seq[i - 1]);
    EXPECT_EQ(seq.back(), 0);
    // Outcomes 0 to 12. The probability of 13 is about 5.9e-11, already below 2^-33, which is
    // about 1.2e-10.
    EXPECT_EQ(order(walk(1)).size(), 13u);

    EXPECT_EQ(errorOf([&] { walk(-1e-300); }), prefix + "tablePoisson: negative lambda");
    // None of these three has an Int value to serve as the mode, and the error expected is the one
    // from logFactorial, not one of the table builder's own.
    for (Double bad : {nan, inf, 0x1p63})
        EXPECT_EQ(errorOf([&] { walk(bad); }), "Numeric.SpecFunctions.logFactorial: negative input");
    // Where the mode probability is noise: an error, never an endless walk.
    for (Double huge : {1e16, 3e16, 1e17, 1e18, 4e18}) {
        SCOPED_TRACE(huge);
        const std::string e = errorOf([&] { walk(huge); });
        // Either message will do, because rounding decides how the computed mode probability comes
        // out for a lambda this large.
        EXPECT_TRUE(e == prefix + "tablePoisson: lambda too large" || e == "empty stream") << e;
    }
}

TEST(CondensedTable, PoissonEmptyStream) {
    // Find a large lambda whose computed mode probability falls below the cut-off.
    for (Double lambda = 1e15; lambda < 1e19; lambda *= 1.37) {
        const Int m = static_cast<Int>(lambda);
        // The probability of the mode, by way of its logarithm. At 1e15 the product is about
        // 3.45e16, where neighbouring doubles lie 4 apart, so the small difference left after the
        // subtractions is mostly rounding error.
        const Double pm = std::exp((static_cast<Double>(m) * std::log(lambda) - lambda) - SF::logFactorial(m));
        // Written as a negation so that a NaN is passed over as well.
        if (!(pm < 0x1p-33)) continue;
        try {
            tablePoisson(lambda);
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "empty stream");
            auto frames = e.callStack().getCallStack();
            // Innermost frame first: error, then the tail that called it.
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[0].first, "error");
            EXPECT_EQ(frames[0].second.srcLocModule, "Data.Stream.Monadic");
            EXPECT_EQ(frames[0].second.srcLocStartLine, 366);
            EXPECT_EQ(frames[0].second.srcLocStartCol, 41);
            EXPECT_EQ(frames[0].second.srcLocEndCol, 46);
            EXPECT_EQ(frames[1].first, "tail");
            EXPECT_EQ(frames[1].second, (qz::SrcLoc{"vector", "Data.Vector.Fusion.Bundle.Monadic",
                                                    "src/Data/Vector/Fusion/Bundle/Monadic", 274, 51, 274, 57}));
        }
        // The first lambda that qualifies settles the test. If the loop finds none, the test is
        // skipped and not failed, since the rounding it relies on may differ between maths
        // libraries.
        return;
    }
    GTEST_SKIP() << "no lambda found with a mode probability below the cut-off";
}

TEST(CondensedTable, Binomial) {
    EXPECT_EQ(errorOf([] { tableBinomial(0, 0.5); }), prefix + "tableBinomial: non-positive number of tries");
    // Both arguments are bad, which fixes the order of the checks: the number of tries comes
    // before the probability.
    EXPECT_EQ(errorOf([] { tableBinomial(-1, nan); }), prefix + "tableBinomial: non-positive number of tries");
    for (Double p : {1.5, nan, -0.5})
        EXPECT_EQ(errorOf([&] { tableBinomial(5, p); }), prefix + "tableBinomial: probability is out of range");
    EXPECT_EQ(drawWord(tableBinomial(5, 0), 1234), 0);
    EXPECT_EQ(drawWord(tableBinomial(5, -0.0), 1234), 0);
    // With p = 1 the outcome is certain, so even the largest word must give 5.
    EXPECT_EQ(drawWord(tableBinomial(5, 1), ~Word32{0}), 5);
    auto t = tableBinomial(1, 0.5);
    std::vector<Int> aa(128, 0);
    aa.insert(aa.end(), 128, 1);
    EXPECT_EQ(t.aa.toList(), aa);
    // 0.5^2000 is far below the smallest positive double and underflows to 0; the expected error
    // says that no outcome with a positive probability was left.
    EXPECT_EQ(errorOf([] { tableBinomial(2000, 0.5); }), prefix + "tableFromProbabilities: empty vector of outcomes");
    // The length is refused by the vector's own check, before any memory of that size is
    // requested.
    EXPECT_EQ(errorOf([] { tableBinomial(INT64_MAX, 0.5); }),
              "Primitive.basicUnsafeNew: length too large: 9223372036854775807");
}

TEST(CondensedTable, SampledFrequencies) {
    Gen g = create();
    struct Case {
        const char* what;
        IntTable t;
        std::vector<Double> probs;
    };
    std::vector<Double> pois, bin;
    // Worked out through logarithms, apart from the table code, so the powers and factorials are
    // not formed as large numbers.
    for (Int k = 0; k < 30; ++k) pois.push_back(std::exp(static_cast<Double>(k) * std::log(4.5) - 4.5 - SF::logFactorial(k)));
    // Thirty tries have 31 possible outcomes, so this loop includes its upper end.
    for (Int k = 0; k <= 30; ++k)
        bin.push_back(std::exp(SF::logFactorial(30) - SF::logFactorial(k) - SF::logFactorial(30 - k) +
                               static_cast<Double>(k) * std::log(0.35) + static_cast<Double>(30 - k) * std::log(0.65)));
    Case cases[] = {{"poisson", tablePoisson(4.5), pois}, {"binomial", tableBinomial(30, 0.35), bin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<long> counts(c.probs.size(), 0);
        for (int i = 0; i < 50000; ++i) {
            const Int k = genFromTable(c.t, g);
            // The Poisson list stops at 29, so the test keeps a larger outcome from being counted
            // past the end.
            if (k < static_cast<Int>(counts.size())) ++counts[static_cast<std::size_t>(k)];
        }
        // With 50000 draws, an outcome less likely than 1e-4 is expected fewer than 5 times and is
        // merged with its neighbours.
        EXPECT_GT(chiSquarePValue(counts, c.probs), 1e-4);
    }
}

} // namespace condensed_test_cpp
