// The standard generator: its pure-generator instance and the process-wide generator.
#include "System/Random/StdGen.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace stdgen_test_cpp {

using qz::System::Random::StdGen;
using qz::System::Random::Internal::RandomGen;
using qz::System::Random::Internal::RandomGenInstance;
namespace SM = qz::System::Random::SplitMix;

static_assert(RandomGen<StdGen>);

TEST(StdGen, PureInstanceIsTheSplitMixStep) {
    const StdGen g{SM::SMGen{0, 1}};
    auto [w, g1] = RandomGenInstance<StdGen>::genWord64(g);
    EXPECT_EQ(w, 0xb456bcfc34c2cb2cULL);
    // One step adds the second field to the first: 0 + 1 = 1.
    EXPECT_EQ(g1, (StdGen{SM::SMGen{1, 1}}));
    auto [v, g2] = RandomGenInstance<StdGen>::genWord32(g);
    // The 32-bit draw is the low half of the 64-bit word above and advances the state equally.
    EXPECT_EQ(v, 0x34c2cb2cU);
    EXPECT_EQ(g2, g1);
    auto [a, b] = RandomGenInstance<StdGen>::split(g);
    EXPECT_EQ(a, (StdGen{SM::SMGen{2, 1}}));
    // Splitting takes two steps, so the kept half is at 2, and the new generator's seed is the
    // word that genWord64 gave from the same state.
    EXPECT_EQ(b, (StdGen{SM::SMGen{0xb456bcfc34c2cb2cULL, 0xdbd238973a2b148bULL}}));
}

TEST(StdGen, NewStdGenKeepsTheFirstHalf) {
    // Read before the call, so the same split can be repeated on a copy and compared.
    const StdGen before = qz::System::Random::theStdGen().read();
    const StdGen fresh = qz::System::Random::newStdGen();
    auto [keep, give] = RandomGenInstance<StdGen>::split(before);
    EXPECT_EQ(fresh, give);
    EXPECT_EQ(qz::System::Random::theStdGen().read(), keep);
    // The standard generator is its own: splitting it leaves SplitMix's shared one alone.
    const SM::SMGen shared = SM::theSMGen().read();
    qz::System::Random::newStdGen();
    EXPECT_EQ(SM::theSMGen().read(), shared);
}

TEST(StdGen, ConcurrentSplitsTakeDistinctStates) {
    constexpr int threads = 8, calls = 400;
    const StdGen before = qz::System::Random::theStdGen().read();
    std::vector<std::vector<StdGen>> got(threads);
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t)
        ts.emplace_back([&got, t] {
            // Each thread appends only to its own inner vector, and the outer one was sized
            // beforehand, so got needs no lock.
            for (int i = 0; i < calls; ++i) got[static_cast<std::size_t>(t)].push_back(qz::System::Random::newStdGen());
        });
    for (auto& t : ts) t.join();
    // Which thread gets which generator varies between runs, so sets are compared rather than
    // sequences.
    std::set<qz::Word64> expected, seen;
    StdGen at = before;
    // Replays the 8 * 400 = 3200 splits one after another, following the kept half each time.
    for (int i = 0; i < threads * calls; ++i) {
        auto [keep, give] = RandomGenInstance<StdGen>::split(at);
        expected.insert(give.unStdGen.seed);
        at = keep;
    }
    // A lost update would leave the shared generator short of the end of this chain.
    EXPECT_EQ(qz::System::Random::theStdGen().read(), at);
    for (auto& v : got)
        for (auto& g : v) seen.insert(g.unStdGen.seed);
    // Two calls that split the same state would return the same seed, leaving seen without one of
    // the expected seeds.
    EXPECT_EQ(seen, expected);
}

} // namespace stdgen_test_cpp
