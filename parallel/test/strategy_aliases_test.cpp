// The strategies' other names: seqPair, seqTriple and seqTraverse evaluate as the tuple and
// traversal strategies do, and withStrategyIO gives the strategy's action without running it.
#include "Control/Parallel/Strategies.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace strategy_aliases_test_cpp {

using namespace qz;
using namespace qz::Control::Parallel::Strategies;

// Deferred values that record when they are computed (these strategies spark nothing).
struct Log {
    std::vector<int> order;
    Lazy<int> ok(int id) {
        return Lazy<int>([this, id] {
            order.push_back(id);
            return id;
        });
    }
};

TEST(StrategyAliases, SeqTuplesForceWhatTheirStrategiesSay) {
    Log log;
    auto p = std::tuple{log.ok(1), log.ok(2)};
    using_(p, seqPair(r0, rseq));
    EXPECT_EQ(log.order, (std::vector<int>{2}));

    Log log3;
    auto t = std::tuple{log3.ok(1), log3.ok(2), log3.ok(3)};
    auto r = using_(t, seqTriple(rseq, r0, rseq));
    EXPECT_EQ(log3.order, (std::vector<int>{1, 3})); // first, then third
    EXPECT_EQ(std::get<1>(r).force(), 2);
    EXPECT_EQ(log3.order, (std::vector<int>{1, 3, 2}));
}

TEST(StrategyAliases, SeqTraverseForcesInTraversalOrder) {
    Log log;
    std::map<std::string, Lazy<int>> m{{"b", log.ok(2)}, {"a", log.ok(1)}, {"c", log.ok(3)}};
    using_(m, seqTraverse(rseq));
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    Log log2;
    std::vector<Lazy<int>> v{log2.ok(5), log2.ok(4)};
    using_(v, seqTraverse(r0));
    EXPECT_TRUE(log2.order.empty());
}

TEST(StrategyAliases, WithStrategyIOForcesOnlyWhenRun) {
    Log log;
    Lazy<int> d = log.ok(9);
    IO<Lazy<int>> act = withStrategyIO(rseq, d);
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(act().force(), 9);
    EXPECT_EQ(log.order, (std::vector<int>{9}));
}

} // namespace strategy_aliases_test_cpp
