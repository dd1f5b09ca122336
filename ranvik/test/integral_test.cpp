/*
 * Checks ranged and whole-type integer draws in two ways. The first runs a generator in a known
 * state, whose opening steps give kA and then 2 * kA, and compares results and step counts with
 * worked values. The second replaces the generator with scripted candidates, so that the
 * accept-or-reject rule can be probed at exact edges and, for 8-bit types, over every range.
 * Throughout, a range of n values splits the candidates 0..M of the unsigned type into n buckets
 * of M / n, takes the quotient as the offset from the lower bound, and redraws from n * (M / n)
 * upwards.
 */
#include "Fixtures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <tuple>
#include <limits>
#include <type_traits>

namespace integral_test_cpp {

using namespace ranvik_test;
namespace D = qz::System::Random::MWC::detail;
using qz::Int16;
using qz::Int32;
using qz::Int64;
using qz::Int8;
using qz::Word16;
using qz::Word8;

// Checked at compile time, so a type that drops out of the concept stops the build instead of
// failing a test.
static_assert(Variate<Int8> && Variate<Int16> && Variate<Int32> && Variate<Int64> && Variate<Int> && Variate<Word8> &&
              Variate<Word16> && Variate<Word32> && Variate<Word64> && Variate<qz::Word> && Variate<bool> &&
              Variate<qz::Double> && Variate<qz::Float> && Variate<std::pair<Int8, bool>> &&
              Variate<std::tuple<Int8, bool, qz::Double, Word64>>);
// One unsupported component disqualifies a whole pair, and a tuple needs more than one element.
static_assert(!Variate<char> && !Variate<std::tuple<Int8>> && !Variate<std::pair<Int8, char>>);

// Widened first, because shifting a 32-bit value left by 32 is undefined.
constexpr Word64 kA64 = kA;
// The first step fills the high half and the second the low half. 2 * kA is 3080631652, still
// below 2^32, so nothing spills into the high half.
constexpr Word64 kDraw64 = (kA64 << 32) + 2 * kA64;

// Steps taken since the state was made.
Word32 stepsOf(const Gen& g, Word32 startIndex = 255) { return (g.words()[256] - startIndex) & 255; }

// Narrow types keep the low bits of one 32-bit step. kA is 0x5bcf5ab2, so eight bits give 0xb2,
// which is 178 unsigned and 178 - 256 = -78 signed, and sixteen bits give 0x5ab2 = 23218. The
// generator is rebuilt before each draw because drawing advances it.
TEST(Integral, UniformReadsTheDrawAsTheType) {
    Gen g = exampleGen();
    EXPECT_EQ(uniform<Int8>(g), -78);
    g = exampleGen();
    EXPECT_EQ(uniform<Word8>(g), 178);
    g = exampleGen();
    EXPECT_EQ(uniform<Int16>(g), 23218);
    g = exampleGen();
    EXPECT_EQ(uniform<Word16>(g), 23218);
    g = exampleGen();
    EXPECT_EQ(uniform<Int32>(g), 1540315826);
    EXPECT_EQ(stepsOf(g), 1u);
    g = exampleGen();
    EXPECT_EQ(uniform<Word32>(g), kA);
    g = exampleGen();
    EXPECT_EQ(uniform<Int64>(g), static_cast<Int64>(kDraw64));
    // 64-bit types join two steps, so mixing widths moves the stream by different amounts.
    EXPECT_EQ(stepsOf(g), 2u);
    g = exampleGen();
    EXPECT_EQ(uniform<Word64>(g), kDraw64);
    g = exampleGen();
    EXPECT_EQ(uniform<Int>(g), static_cast<Int>(kDraw64));
    g = exampleGen();
    EXPECT_EQ(uniform<qz::Word>(g), kDraw64);
}

// Worked ranges on the 8-bit candidate 178: (0,9) has buckets of 255 / 10 = 25, and 178 / 25 = 7;
// (-3,2) has buckets of 42, and 178 / 42 = 4 gives -3 + 4 = 1. A range that covers the whole type
// returns the candidate itself, whichever way round its bounds are given.
TEST(Integral, RangesFromTheExampleState) {
    struct Case {
        const char* what;
        Int value;  // result
        Word32 steps;
        // Lambdas without captures convert to this plain pointer, which lets one table hold draws
        // of different types once their results are widened to Int.
        Int (*run)(Gen&);
    };
    const Case cases[] = {
        {"Int8 (0,9)", 7, 1, [](Gen& g) -> Int { return uniformR<Int8>({0, 9}, g); }},
        {"Int8 (9,0)", 7, 1, [](Gen& g) -> Int { return uniformR<Int8>({9, 0}, g); }},
        {"Int8 (-3,2)", 1, 1, [](Gen& g) -> Int { return uniformR<Int8>({-3, 2}, g); }},
        {"Int64 (-5,5)", -2, 2, [](Gen& g) -> Int { return uniformR<Int64>({-5, 5}, g); }},
        {"Int (-5,5)", -2, 2, [](Gen& g) -> Int { return uniformR<Int>({-5, 5}, g); }},
        {"Int8 (-128,127)", -78, 1, [](Gen& g) -> Int { return uniformR<Int8>({-128, 127}, g); }},
        {"Int8 (127,-128)", -78, 1, [](Gen& g) -> Int { return uniformR<Int8>({127, -128}, g); }},
        {"Word8 (0,255)", 178, 1, [](Gen& g) -> Int { return uniformR<Word8>({0, 255}, g); }},
        {"Word64 full", static_cast<Int>(kDraw64), 2,
         [](Gen& g) -> Int { return static_cast<Int>(uniformR<Word64>({~Word64{0}, 0}, g)); }},
        {"Int8 (-128,126)", -128 + 178, 1, [](Gen& g) -> Int { return uniformR<Int8>({-128, 126}, g); }},
    };
    // A fresh generator per case keeps stepsOf right, since it counts from the starting index 255.
    for (const auto& c : cases) {
        Gen g = exampleGen();
        EXPECT_EQ(c.run(g), c.value) << c.what;
        EXPECT_EQ(stepsOf(g), c.steps) << c.what;
    }
}

// A scripted candidate source: each call takes the next word and counts.
template <class U>
struct Script {
    // Candidates in the order they are handed out. The draw must take the script by reference, or
    // the counts read afterwards would stay at zero.
    std::vector<U> xs;
    std::size_t next = 0;
    int calls = 0;
    U operator()() {
        ++calls;
        // The bounds-checked access throws once the script runs out, so a draw that keeps
        // rejecting ends in an exception instead of looping.
        return xs.at(next++);
    }
};

// Every 8-bit range against every candidate: the accepted candidates split into equal buckets,
// in order (the quotient picks), and exactly 1 + (M mod n) are rejected. The draws of a range
// are compared by hand, its first fault described: a gtest assertion per comparison would be
// most of these 33 million draws' cost.
template <class T>
std::string faultInEightBitRange(int a, int b) {
    using U = std::make_unsigned_t<T>;
    // Plain int keeps the arithmetic from overflowing: for Int8 the bounds -128 and 127 give n =
    // 256, which no 8-bit type can hold.
    int lo = std::min(a, b), hi = std::max(a, b);
    int n = hi - lo + 1;
    // Indexed by r - lo, which stays within 0..255 because results outside the range return before
    // they are counted.
    int perValue[256] = {};
    int rejected = 0, last = lo;
    // A rejected candidate is followed by the smallest one, which always yields lo.
    Script<U> s{{0, 0}};
    // Captures by reference, so the message shows the call count at the moment of the fault.
    auto fault = [&](int x, int r, const char* what) {
        return std::to_string(a) + " " + std::to_string(b) + " candidate " + std::to_string(x) + " gave " +
               std::to_string(r) + " in " + std::to_string(s.calls) + " calls: " + what;
    };
    for (int x = 0; x < 256; ++x) {
        // Only the first word changes; the second stays 0, the candidate that is accepted for
        // every range.
        s.xs[0] = static_cast<U>(x);
        s.next = 0;
        s.calls = 0;
        int r = D::uniformRWith<T>({static_cast<T>(a), static_cast<T>(b)}, s);
        if (r < lo || r > hi) return fault(x, r, "out of the range");
        // Two calls mean that the first candidate was refused and the trailing 0 was used, which
        // must map to lo.
        if (s.calls == 2) {
            ++rejected;
            if (r != lo) return fault(x, r, "rejected, but not followed by lo");
            continue;
        }
        if (s.calls != 1) return fault(x, r, "neither accepted nor rejected");
        // With 256 values there are no buckets to count. For Int8 the results also jump from 127
        // to -128 halfway through, so the ordering check below cannot apply.
        if (n == 256) { // the whole type: the candidate itself, as `uniform` reads it
            if (r != static_cast<T>(x)) return fault(x, r, "not the candidate itself");
            continue;
        }
        // Ordered results together with equal counts pin the mapping to the quotient: each value
        // owns one contiguous run of candidates.
        if (r < last) return fault(x, r, "below the previous candidate's result"); // monotone in the candidate
        last = r;
        ++perValue[r - lo];
    }
    // For n = 10, 255 % 10 = 5, so 6 candidates are rejected and the other 250 split into 25 per
    // value. For n = 1 just 255 is rejected. The full range needs its own case, since 1 + 255 %
    // 256 would predict that everything is rejected.
    int expectRejected = n == 256 ? 0 : 1 + 255 % n;
    if (rejected != expectRejected)
        return std::to_string(a) + " " + std::to_string(b) + ": " + std::to_string(rejected) + " rejected, not " +
               std::to_string(expectRejected);
    if (n == 256) return "";
    // Comparing with the first count is enough: the accepted total is already fixed by the
    // rejection check above.
    for (int v = 0; v < n; ++v)
        if (perValue[v] != perValue[0])
            return std::to_string(a) + " " + std::to_string(b) + ": " + std::to_string(perValue[v]) + " candidates give " +
                   std::to_string(lo + v) + ", " + std::to_string(perValue[0]) + " give " + std::to_string(lo);
    return "";
}

// An empty string from the helper means no fault. ASSERT_EQ leaves just this function, so the
// first bad range ends the sweep for one type while the caller still goes on to the next.
template <class T>
void checkAllEightBitRanges() {
    // The counters are int because an 8-bit counter could never exceed its own maximum, and the
    // loop would not end.
    for (int a = std::numeric_limits<T>::min(); a <= std::numeric_limits<T>::max(); ++a)
        for (int b = std::numeric_limits<T>::min(); b <= std::numeric_limits<T>::max(); ++b)
            ASSERT_EQ(faultInEightBitRange<T>(a, b), "");
}

TEST(Integral, EveryEightBitRangeIsExactlyUniform) {
    checkAllEightBitRanges<Word8>();
    checkAllEightBitRanges<Int8>();
}

// Runs one ranged draw of T over scripted candidates given as 64-bit words.
template <class T>
Int via(const std::pair<T, T>& b, Script<Word64>& s) {
    using U = std::make_unsigned_t<T>;
    // A second script in the draw's own unsigned type. Each word is cut down to that width, so a
    // candidate in the table has to fit the type it is meant for.
    Script<U> t;
    for (Word64 x : s.xs) t.xs.push_back(static_cast<U>(x));
    T r = D::uniformRWith<T>(b, t);
    // The draw advanced the local script, so the count is copied back for the caller to tell
    // acceptance from rejection.
    s.calls = t.calls;
    return static_cast<Int>(r);
}

TEST(Integral, BucketsLimitsAndTheCandidatesAtTheEdge) {
    // (type bounds, candidate, expected result or rejection)
    struct Case {
        const char* what;
        Word64 candidate;
        // Accepted means one call; rejected means a second call, which receives 0 and so yields
        // the lower bound.
        bool accepted;
        Int result;
        Int (*run)(Script<Word64>&);
    };
    // Most cases come in pairs around a limit, the last accepted candidate and the first rejected
    // one. For Int8 (5,-5), 252 / 23 = 10 gives -5 + 10 = 5, while 253 = 11 * 23 is refused.
    const Case cases[] = {
        // Word8 (0, 1): buckets 127, limit 254.
        {"Word8 (0,1) 126", 126, true, 0, [](Script<Word64>& s) -> Int { return via<Word8>({0, 1}, s); }},
        {"Word8 (0,1) 127", 127, true, 1, [](Script<Word64>& s) -> Int { return via<Word8>({0, 1}, s); }},
        {"Word8 (0,1) 253", 253, true, 1, [](Script<Word64>& s) -> Int { return via<Word8>({0, 1}, s); }},
        {"Word8 (0,1) 254", 254, false, 0, [](Script<Word64>& s) -> Int { return via<Word8>({0, 1}, s); }},
        // Int8 (0, 127): buckets 1, limit 128; the candidate is the result.
        {"Int8 (0,127) 127", 127, true, 127, [](Script<Word64>& s) -> Int { return via<Int8>({0, 127}, s); }},
        {"Int8 (0,127) 128", 128, false, 0, [](Script<Word64>& s) -> Int { return via<Int8>({0, 127}, s); }},
        // Int8 (5, -5): n 11, buckets 23, limit 253; as Word8 (5, 251): n 247, buckets 1, limit 247.
        {"Int8 (5,-5) 252", 252, true, 5, [](Script<Word64>& s) -> Int { return via<Int8>({5, -5}, s); }},
        {"Int8 (5,-5) 253", 253, false, -5, [](Script<Word64>& s) -> Int { return via<Int8>({5, -5}, s); }},
        {"Word8 (5,251) 246", 246, true, 251, [](Script<Word64>& s) -> Int { return via<Word8>({5, 251}, s); }},
        {"Word8 (5,251) 247", 247, false, 5, [](Script<Word64>& s) -> Int { return via<Word8>({5, 251}, s); }},
        // Int16 (5, -5): buckets 5957, limit 65527.
        {"Int16 (5,-5) 65526", 65526, true, 5, [](Script<Word64>& s) -> Int { return via<Int16>({5, -5}, s); }},
        {"Int16 (5,-5) 65527", 65527, false, -5, [](Script<Word64>& s) -> Int { return via<Int16>({5, -5}, s); }},
        // Int16 (-3, 2): buckets 10922, limit 65532.
        {"Int16 (-3,2) 65531", 65531, true, 2, [](Script<Word64>& s) -> Int { return via<Int16>({-3, 2}, s); }},
        {"Int16 (-3,2) 65532", 65532, false, -3, [](Script<Word64>& s) -> Int { return via<Int16>({-3, 2}, s); }},
        // Word16 range of 256 values: buckets 255, limit 65280.
        {"Word16 (0,255) 65279", 65279, true, 255, [](Script<Word64>& s) -> Int { return via<Word16>({0, 255}, s); }},
        {"Word16 (0,255) 65280", 65280, false, 0, [](Script<Word64>& s) -> Int { return via<Word16>({0, 255}, s); }},
        // Int32 (-5, 5): limit 2^32 - 4.
        {"Int32 (-5,5) 2^32-5", 0xfffffffbULL, true, 5, [](Script<Word64>& s) -> Int { return via<Int32>({-5, 5}, s); }},
        {"Int32 (-5,5) 2^32-4", 0xfffffffcULL, false, -5, [](Script<Word64>& s) -> Int { return via<Int32>({-5, 5}, s); }},
        // Int64 (-1, 0): buckets 2^63 - 1, limit 2^64 - 2.
        {"Int64 (-1,0) 2^63-2", (Word64{1} << 63) - 2, true, -1, [](Script<Word64>& s) -> Int { return via<Int64>({-1, 0}, s); }},
        {"Int64 (-1,0) 2^63-1", (Word64{1} << 63) - 1, true, 0, [](Script<Word64>& s) -> Int { return via<Int64>({-1, 0}, s); }},
        {"Int64 (-1,0) 2^64-3", ~Word64{0} - 2, true, 0, [](Script<Word64>& s) -> Int { return via<Int64>({-1, 0}, s); }},
        {"Int64 (-1,0) 2^64-2", ~Word64{0} - 1, false, -1, [](Script<Word64>& s) -> Int { return via<Int64>({-1, 0}, s); }},
        // A 64-bit range of 3 values rejects only M.
        {"Word64 (0,2) M-1", ~Word64{0} - 1, true, 2, [](Script<Word64>& s) -> Int { return via<Word64>({0, 2}, s); }},
        {"Word64 (0,2) M", ~Word64{0}, false, 0, [](Script<Word64>& s) -> Int { return via<Word64>({0, 2}, s); }},
        // Int64 (-5, 5): limit 2^64 - 5.
        {"Int64 (-5,5) 2^64-6", ~Word64{0} - 5, true, 5, [](Script<Word64>& s) -> Int { return via<Int64>({-5, 5}, s); }},
        {"Int64 (-5,5) 2^64-5", ~Word64{0} - 4, false, -5, [](Script<Word64>& s) -> Int { return via<Int64>({-5, 5}, s); }},
        // Equal bounds: M is rejected, anything else yields the bound.
        {"Word8 (9,9) 254", 254, true, 9, [](Script<Word64>& s) -> Int { return via<Word8>({9, 9}, s); }},
        {"Word8 (9,9) 255", 255, false, 9, [](Script<Word64>& s) -> Int { return via<Word8>({9, 9}, s); }},
        {"Word64 (0,2^64-2) M", ~Word64{0}, false, 0,
         [](Script<Word64>& s) -> Int { return static_cast<Int>(via<Word64>({0, ~Word64{0} - 1}, s)); }},
    };
    for (const auto& c : cases) {
        // The trailing 0 lies below every limit, so a rejected candidate is settled on the second
        // call.
        Script<Word64> s{{c.candidate, 0}};
        Int r = c.run(s);
        EXPECT_EQ(s.calls, c.accepted ? 1 : 2) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
    }
}

// A range of one value still takes a candidate, one step for 32 bits and two for 64, so the
// position in the stream does not depend on whether the bounds happen to coincide.
TEST(Integral, EqualBoundsStillDraw) {
    Gen g = exampleGen();
    EXPECT_EQ(uniformR<Int32>({-7, -7}, g), -7);
    EXPECT_EQ(stepsOf(g), 1u);
    Gen h = exampleGen();
    EXPECT_EQ(uniformR<Word64>({3, 3}, h), 3u);
    EXPECT_EQ(stepsOf(h), 2u);
}

// Both generators start from the same default state and must also reject in step; comparing all
// state words at the end catches a difference in consumption that equal results could hide.
TEST(Integral, SwappedBoundsGiveTheSameValuesAndState) {
    Gen a = create(), b = create();
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(uniformR<Int16>({-300, 1000}, a), uniformR<Int16>({1000, -300}, b));
        ASSERT_EQ(uniformR<Word32>({7, 4000000000u}, a), uniformR<Word32>({4000000000u, 7}, b));
        ASSERT_EQ(uniformR<Int>({-5, 5}, a), uniformR<Int>({5, -5}, b));
    }
    EXPECT_EQ(words(a), words(b));
}

TEST(Integral, LiftedIntoAPrimitiveMonadDrawsWhenRun) {
    using qz::IOm;
    Gen g = exampleGen();
    // With a monad argument the call returns an action to invoke. The state is read when the
    // action runs, so the generator has to outlive it.
    auto act = uniform<Int8, IOm>(g);
    EXPECT_EQ(stepsOf(g), 0u); // building the action draws nothing
    EXPECT_EQ(act(), -78);
    Gen h = exampleGen();
    auto r = uniformR<Int8, qz::STm>({9, 0}, h);
    EXPECT_EQ(r(), 7);
}

} // namespace integral_test_cpp
