// Seeding from entropy and the two process-wide generators, under many threads.
#include "System/Random/SplitMix.hpp"
#include "System/Random/SplitMix/Init.hpp"
#include "System/Random/SplitMix32.hpp"
#include "splitmix_init.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace seed_test_cpp {

namespace SM = qz::System::Random::SplitMix;
namespace SM32 = qz::System::Random::SplitMix32;

TEST(Seed, EntropyWords) {
    // Two requests agree only by (astronomical) chance or when both fell back.
    const qz::Word64 a = qz::System::Random::SplitMix::Init::initialSeed();
    const qz::Word64 b = splitmix_init();
    EXPECT_TRUE(a != b || a == 0xfeed1000u);
    const SM::SMGen g = SM::initSMGen();
    EXPECT_EQ(g.gamma & 1, 1u);
    EXPECT_EQ(SM32::initSMGen().gamma & 1, 1u);
}

// Each call splits the shared generator: the first half stays, the caller gets the second.
template <class G, class Split>
void checkSequential(const qz::IORef<G>& ref, G (*fresh)(), Split split) {
    const G before = ref.read();
    const G first = fresh();
    const G second = fresh();
    EXPECT_EQ(first, split(before).second);
    EXPECT_EQ(second, split(split(before).first).second);
    EXPECT_EQ(ref.read(), split(split(before).first).first);
}

TEST(Seed, NewSMGenSplitsTheSharedGenerator) {
    checkSequential(SM::theSMGen(), SM::newSMGen, [](SM::SMGen g) { return SM::splitSMGen(g); });
    checkSequential(SM32::theSMGen(), SM32::newSMGen, [](SM32::SMGen g) { return SM32::splitSMGen(g); });
    // Advancing one width leaves the other alone.
    const SM32::SMGen g32 = SM32::theSMGen().read();
    SM::newSMGen();
    EXPECT_EQ(SM32::theSMGen().read(), g32);
}

TEST(Seed, ManyThreadsGetDistinctStates) {
    constexpr int threads = 8, calls = 500;
    const SM::SMGen before = SM::theSMGen().read();
    std::vector<std::vector<SM::SMGen>> got(threads);
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t)
        ts.emplace_back([&got, t] {
            for (int i = 0; i < calls; ++i) got[static_cast<std::size_t>(t)].push_back(SM::newSMGen());
        });
    for (auto& t : ts) t.join();
    // The shared generator moved two steps per call.
    const SM::SMGen after = SM::theSMGen().read();
    EXPECT_EQ(after.gamma, before.gamma);
    EXPECT_EQ(after.seed - before.seed, before.gamma * 2 * threads * calls);
    // Every result is the second half of a distinct state of the shared sequence.
    std::set<qz::Word64> expected;
    SM::SMGen at = before;
    for (int i = 0; i < threads * calls; ++i) {
        auto [keep, give] = SM::splitSMGen(at);
        expected.insert(give.seed);
        at = keep;
    }
    std::set<qz::Word64> seen;
    for (auto& v : got)
        for (auto& g : v) seen.insert(g.seed);
    EXPECT_EQ(seen, expected);
}

} // namespace seed_test_cpp
