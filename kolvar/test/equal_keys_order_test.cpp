// The structural key comparisons of two maps: which key is the left operand, and that keys
// are compared only after the full hashes agree.
#include "fixtures.hpp"

namespace equal_keys_order_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::LogKey;
using LM = HashMap<LogKey, Int>;
using Log = std::vector<std::pair<Int, Int>>;

TEST(EqualKeysOrder, FirstMapsKeyLeftAfterEqualHashes) {
    const LM a = insert(LogKey{1, 5}, Int{0}, LM());
    const LM b = insert(LogKey{2, 5}, Int{9}, LM());
    const LM other = insert(LogKey{3, 6}, Int{0}, LM());
    auto byId = [](const LogKey& x, const LogKey& y) {
        kt::eqLog().emplace_back(x.id, y.id);
        return x.id == y.id;
    };
    struct Case {
        const char* what;
        std::function<bool()> run;
        Log log;
    };
    const Case cases[] = {
        {"equalKeys, one hash", [&] { return equalKeys(a, b); }, {{1, 2}}},
        {"equalKeys, swapped", [&] { return equalKeys(b, a); }, {{2, 1}}},
        {"equalKeys, other hashes", [&] { return equalKeys(a, other); }, {}},
        {"equalKeys1, one hash", [&] { return equalKeys1(byId, a, b); }, {{1, 2}}},
        {"equalKeys1, other hashes", [&] { return equalKeys1(byId, a, other); }, {}},
        {"map equality, one hash", [&] { return a == b; }, {{1, 2}}},
        {"map equality, other hashes", [&] { return other == a; }, {}},
    };
    for (const Case& c : cases) {
        kt::eqLog().clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(kt::eqLog(), c.log) << c.what;
    }
    // Buckets: the first map's pair is the relation's first argument.
    const LM ab = insert(LogKey{2, 7}, Int{0}, insert(LogKey{1, 7}, Int{0}, LM()));
    const LM ba = insert(LogKey{1, 7}, Int{0}, insert(LogKey{2, 7}, Int{0}, LM()));
    kt::eqLog().clear();
    EXPECT_TRUE(equalKeys(ab, ba));
    EXPECT_EQ(kt::eqLog(), (Log{{1, 2}, {2, 2}, {1, 1}})); // 1 vs 2 fails: 2 is found in ab's rest, then 1 in ba's
}

TEST(EqualKeysOrder, DifferenceTakesTheFirstMapsKeyLeftAtALeaf) {
    // The first map a branch, the second a single leaf whose hash meets one of its leaves.
    const LM a = insert(LogKey{1, 1}, Int{1}, insert(LogKey{2, 2}, Int{2}, LM()));
    const LM b = insert(LogKey{4, 2}, Int{0}, LM());
    kt::eqLog().clear();
    EXPECT_EQ(size(difference(a, b)), 2);
    EXPECT_EQ(kt::eqLog(), (Log{{2, 4}}));
    kt::eqLog().clear();
    const auto keep = [](const LogKey&, const Int& u, const Int&) { return std::optional<Int>(u); };
    EXPECT_EQ(size(differenceWithKey(keep, a, b)), 2);
    EXPECT_EQ(kt::eqLog(), (Log{{2, 4}}));
}

} // namespace equal_keys_order_test_cpp
