// List shuffles and samples: the worked examples of the standard generator, the generic path
// against the in-line one, draw counts, prefixes, and the input/output forms.
#include "Control/Monad/Trans/Reader.hpp"
#include "List/Shuffle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace shuffle_test_cpp {

using namespace qz::List_::Shuffle;
using qz::Int;
using qz::Word32;
using qz::Word64;
namespace SM = qz::System::Random::SplitMix;

StdGen stdGen(Word64 seed, Word64 gamma) { return StdGen{SM::SMGen{seed, gamma}}; }
std::vector<int> upTo(int n) {
    std::vector<int> xs(static_cast<std::size_t>(n));
    std::iota(xs.begin(), xs.end(), 1);
    return xs;
}

// A pure generator that is not the standard one: the same SplitMix words through the class,
// with a count of the words drawn.
struct Counted {
    SM::SMGen g;
    int words = 0;
    bool operator==(const Counted&) const = default;
};

} // namespace shuffle_test_cpp

namespace shuffle_test_cpp {
// The same words, until the generator raises at its word number failAt.
struct Failing {
    SM::SMGen g;
    int words = 0;
    int failAt = -1;
};
struct GeneratorFailed {};
} // namespace shuffle_test_cpp

template <>
struct qz::System::Random::Internal::RandomGenInstance<shuffle_test_cpp::Failing> {
    static std::pair<Word64, shuffle_test_cpp::Failing> genWord64(const shuffle_test_cpp::Failing& c) {
        if (c.words == c.failAt) throw shuffle_test_cpp::GeneratorFailed{};
        auto [w, n] = SplitMix::nextWord64(c.g);
        return {w, shuffle_test_cpp::Failing{n, c.words + 1, c.failAt}};
    }
};

template <>
struct qz::System::Random::Internal::RandomGenInstance<shuffle_test_cpp::Counted> {
    static std::pair<Word64, shuffle_test_cpp::Counted> genWord64(const shuffle_test_cpp::Counted& c) {
        auto [w, n] = SplitMix::nextWord64(c.g);
        return {w, shuffle_test_cpp::Counted{n, c.words + 1}};
    }
};

namespace shuffle_test_cpp {

TEST(Shuffle, WorkedExamples) {
    auto [xs, g] = shuffle(upTo(10), stdGen(0, 1));
    EXPECT_EQ(xs, (std::vector<int>{8, 7, 1, 2, 10, 5, 3, 9, 4, 6}));
    EXPECT_EQ(g, stdGen(14, 1));
    auto [ys, h] = sample(3, upTo(10), stdGen(0, 1));
    EXPECT_EQ(ys, (std::vector<int>{8, 7, 1}));
    EXPECT_EQ(h, stdGen(5, 1));
    auto [zs, k] = shuffle(upTo(5), stdGen(0, 1));
    EXPECT_EQ(zs, (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_EQ(k, stdGen(4, 1));
    EXPECT_EQ(shuffle_(upTo(10), stdGen(0, 1)), xs);
    EXPECT_EQ(sample_(3, upTo(10), stdGen(0, 1)), ys);
}

TEST(Shuffle, GenericPathDrawsTheSameWords) {
    for (Word64 seed : {Word64{0}, Word64{99}, ~Word64{0}}) {
        for (int n : {0, 1, 2, 3, 10, 100}) {
            SCOPED_TRACE(n);
            const SM::SMGen g = SM::mkSMGen(seed);
            auto [a, ga] = shuffle(upTo(n), StdGen{g});
            auto [b, gb] = shuffle(upTo(n), Counted{g});
            EXPECT_EQ(a, b);
            EXPECT_EQ(ga.unStdGen, gb.g);
            // The seed moved by one gamma per word drawn.
            EXPECT_EQ(gb.g.seed - g.seed, g.gamma * static_cast<Word64>(gb.words));
            if (n <= 1) {
                EXPECT_EQ(gb.words, 0);
            }
        }
    }
}

TEST(Shuffle, SmallListsAndCounts) {
    // Two elements: one word, exchanged on a low bit of 1.
    for (Word64 s = 0; s < 20; ++s) {
        const SM::SMGen g{s, 0x9e3779b97f4a7c15ULL};
        auto [xs, c] = shuffle(std::vector<int>{1, 2}, Counted{g});
        EXPECT_EQ(c.words, 1);
        EXPECT_EQ(xs[0] == 2, (SM::nextWord64(g).first & 1) == 1);
    }
    // Counts of zero or less: nothing drawn, nothing kept, the generator unchanged.
    for (Int n : {Int{0}, Int{-4}}) {
        auto [xs, c] = sample(n, upTo(6), Counted{SM::SMGen{3, 5}});
        EXPECT_TRUE(xs.empty());
        EXPECT_EQ(c, (Counted{SM::SMGen{3, 5}, 0}));
    }
    auto [e, ce] = sample(5, std::vector<int>{}, Counted{SM::SMGen{3, 5}});
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(ce.words, 0);
    // A count of L or more is the shuffle; L - 1 the shuffle but its last element.
    const StdGen g = stdGen(7, 11);
    auto whole = shuffle(upTo(9), g);
    EXPECT_EQ(sample(9, upTo(9), g), whole);
    EXPECT_EQ(sample(50, upTo(9), g), whole);
    auto most = sample(8, upTo(9), g);
    EXPECT_EQ(most.second, whole.second);
    EXPECT_EQ(most.first, std::vector<int>(whole.first.begin(), whole.first.end() - 1));
    // Any sample is a prefix of the shuffle.
    for (Int k = 0; k <= 9; ++k) {
        auto s = sample_(k, upTo(9), g);
        EXPECT_TRUE(std::equal(s.begin(), s.end(), whole.first.begin()));
    }
}

// Each step draws and then exchanges: a generator that raises finds every earlier step's
// exchange made. The first three steps of the worked example take five words.
TEST(Shuffle, AStepThatRaisesFindsTheEarlierExchangesMade) {
    std::vector<int> a = upTo(10);
    EXPECT_THROW(shuffleN(9, std::span<int>(a), Failing{SM::SMGen{0, 1}, 0, 5}), GeneratorFailed);
    EXPECT_EQ(a, (std::vector<int>{8, 7, 1, 4, 5, 6, 2, 3, 9, 10}));
}

// A sample keeps its first elements without making others: no default value is needed.
TEST(Shuffle, SamplesOfElementsWithoutADefault) {
    struct NoDef {
        int v;
        explicit NoDef(int x) : v(x) {}
    };
    std::vector<NoDef> xs;
    for (int i = 1; i <= 10; ++i) xs.emplace_back(i);
    auto [ys, g] = sample(3, xs, stdGen(0, 1));
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_EQ(ys[0].v, 8);
    EXPECT_EQ(ys[1].v, 7);
    EXPECT_EQ(ys[2].v, 1);
    EXPECT_EQ(sample_(0, xs, stdGen(0, 1)).size(), 0u);
    EXPECT_EQ(sample_(20, xs, stdGen(0, 1)).size(), 10u);
}

TEST(Shuffle, ElementsAreMovedNotInspected) {
    std::vector<std::unique_ptr<std::string>> xs;
    for (int i = 0; i < 6; ++i) xs.push_back(std::make_unique<std::string>(std::to_string(i)));
    auto [ys, g] = shuffle(std::move(xs), stdGen(1, 3));
    std::vector<std::string> seen;
    for (auto& p : ys) seen.push_back(*p);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
}

TEST(Shuffle, OrdersAreUniform) {
    // All six orders of three elements, from consecutive generators.
    std::vector<long> counts(6, 0);
    StdGen g = stdGen(123, 0x9e3779b97f4a7c15ULL);
    for (int i = 0; i < 60000; ++i) {
        auto [xs, n] = shuffle(std::vector<int>{0, 1, 2}, g);
        g = n;
        ++counts[static_cast<std::size_t>(xs[0] * 2 + (xs[1] > xs[2] ? 1 : 0))];
    }
    for (long c : counts) EXPECT_NEAR(static_cast<double>(c), 10000, 500);
}

TEST(Shuffle, InputOutputFormsSplitTheStandardGenerator) {
    namespace R = qz::System::Random;
    const StdGen before = R::theStdGen().read();
    auto xs = shuffleIO(upTo(10));
    auto [keep, give] = R::Internal::RandomGenInstance<StdGen>::split(before);
    EXPECT_EQ(xs, shuffle_(upTo(10), give));
    EXPECT_EQ(R::theStdGen().read(), keep);
    auto ys = sampleIO(4, upTo(10));
    auto [keep2, give2] = R::Internal::RandomGenInstance<StdGen>::split(keep);
    EXPECT_EQ(ys, sample_(4, upTo(10), give2));
    // The monad-generic form, at input/output.
    auto act = shuffleIO<qz::IOm>(upTo(5));
    auto zs = act();
    std::sort(zs.begin(), zs.end());
    EXPECT_EQ(zs, upTo(5));
    EXPECT_EQ(sampleIO<qz::IOm>(2, upTo(5))().size(), 2u);
}

// In a transformer stack over input/output the shared generator is split when the action
// runs, not when it is built, once per run.
TEST(Shuffle, InputOutputFormsInAStackSplitWhenRun) {
    namespace R = qz::System::Random;
    namespace Rd = qz::Control::Monad::Trans::Reader;
    using M = Rd::ReaderTm<int, qz::IOm>;
    auto act = shuffleIO<M>(upTo(10));
    auto some = sampleIO<M>(3, upTo(10));
    const StdGen before = R::theStdGen().read();
    auto [keep, give] = R::Internal::RandomGenInstance<StdGen>::split(before);
    EXPECT_EQ(Rd::runReaderT(act, 0)(), shuffle_(upTo(10), give));
    EXPECT_EQ(R::theStdGen().read(), keep);
    auto [keep2, give2] = R::Internal::RandomGenInstance<StdGen>::split(keep);
    EXPECT_EQ(Rd::runReaderT(some, 0)(), sample_(3, upTo(10), give2));
    EXPECT_EQ(R::theStdGen().read(), keep2);
}

} // namespace shuffle_test_cpp
