// Traversals and alterF over the project's own applicatives: the list applicative (every
// combination, the first pair's choices outermost) and input/output actions (effects when the
// action runs, in traversal order).
#include "fixtures.hpp"

#include "qz/IO.hpp"

#include <string>

namespace applicatives_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using M = HashMap<CKey, Int>;
namespace Arr = qz::Data::HashMap::Internal::Array;

namespace {
// Two leaves and a bucket: traversal order 1, 100 (bucket, hash 1), then 2.
M sample() {
    M m;
    for (auto [id, h] : {std::pair<Int, Word>{2, 2}, {1, 1}, {100, 1}}) m = insert(CKey{id, h}, id, m);
    return m;
}
std::vector<Int> values(const M& m) { return elems(m).toVector(); }
} // namespace

TEST(Applicatives, ListTraversalGivesEveryCombinationInOrder) {
    const M m = sample();
    ASSERT_EQ(values(m), (std::vector<Int>{1, 100, 2}));
    auto all = traverseWithKey<qz::ListF>([](const CKey&, Int v) { return std::vector<Int>{v, -v}; }, m);
    ASSERT_EQ(all.size(), 8u);
    const std::vector<std::vector<Int>> want = {{1, 100, 2},   {1, 100, -2},   {1, -100, 2},   {1, -100, -2},
                                                {-1, 100, 2},  {-1, 100, -2},  {-1, -100, 2},  {-1, -100, -2}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(values(all[i]), want[i]) << i;
        EXPECT_TRUE(equalKeys(all[i], m)) << i;
    }
    // A pair with no choice empties the whole result.
    EXPECT_TRUE((traverse<qz::ListF>([](Int v) { return v == 100 ? std::vector<Int>{} : std::vector<Int>{v}; }, m)).empty());
    // The node arrays combine the same way, index 0 outermost.
    auto arrs = Arr::traverse<qz::ListF>([](Int v) { return std::vector<Int>{v, v * 10}; },
                                        Arr::fromList(2, std::vector<Int>{1, 2}));
    ASSERT_EQ(arrs.size(), 4u);
    EXPECT_EQ(Arr::toList(arrs[1]), (std::vector<Int>{1, 20}));
    EXPECT_EQ(Arr::toList(arrs[2]), (std::vector<Int>{10, 2}));
}

TEST(Applicatives, IOTraversalRunsEffectsWhenTheActionRuns) {
    const M m = sample();
    std::vector<Int> log;
    qz::IO<M> act = traverseWithKey<qz::IOm>(
        [&log](const CKey& k, Int v) -> qz::IO<Int> {
            return [&log, id = k.id, v] {
                log.push_back(id);
                return v + 1;
            };
        },
        m);
    EXPECT_TRUE(log.empty()); // building the action performs nothing
    M r = act();
    EXPECT_EQ(log, (std::vector<Int>{1, 100, 2}));
    EXPECT_EQ(values(r), (std::vector<Int>{2, 101, 3}));
    log.clear();
    (void)act(); // running it again performs the effects again
    EXPECT_EQ(log, (std::vector<Int>{1, 100, 2}));
}

TEST(Applicatives, AlterFOverListsAndActions) {
    const M m = sample();
    auto outcomes = alterF<qz::ListF>(
        [](const std::optional<Int>& o) { return std::vector<std::optional<Int>>{std::nullopt, *o + 1}; }, CKey{1, 1}, m);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(values(outcomes[0]), (std::vector<Int>{100, 2})); // deleted from the bucket
    EXPECT_EQ(values(outcomes[1]), (std::vector<Int>{2, 100, 2}));

    Int ran = 0;
    qz::IO<M> act = alterFEager<qz::IOm>(
        [&ran](const std::optional<Int>& o) -> qz::IO<std::optional<Int>> {
            return [&ran, o] {
                ++ran;
                return std::optional<Int>(o ? *o * 7 : 0);
            };
        },
        CKey{2, 2}, m);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(lookup(CKey{2, 2}, act()), 14);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(lookup(CKey{2, 2}, m), 2); // the argument map is unchanged
}

} // namespace applicatives_test_cpp
