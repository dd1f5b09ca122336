// The common engine of filtering and partial mapping, called directly with its two functions.
#include "fixtures.hpp"

#include <string>

namespace filtermap_aux_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using M = HashMap<CKey, Int>;
using SM = HashMap<CKey, std::string>;

TEST(FilterMapAux, LeafAndPairFunctionsRebuildTheTrie) {
    // A Full root (slices 0..31), slice 3 also holding a bucket of two keys one level down.
    M m;
    for (Word h = 0; h < 32; ++h) m = insert(CKey{static_cast<Int>(h), h}, static_cast<Int>(h), m);
    m = insert(CKey{100, 3 + 32}, Int{100}, insert(CKey{101, 3 + 32}, Int{101}, m));
    ASSERT_EQ(m.tag(), Tag::Full);
    std::vector<Int> leaves, pairs;
    SM r = filterMapAux<CKey, Int, std::string>(
        [&leaves](const M& leaf) -> std::optional<SM> {
            const auto& p = leaf.leaf();
            leaves.push_back(p.key.id);
            if (p.key.id == 7) return std::nullopt;
            return SM::Leaf(leaf.hash(), L<CKey, std::string>{p.key, std::to_string(p.value)});
        },
        [&pairs](const L<CKey, Int>& p) -> std::optional<L<CKey, std::string>> {
            pairs.push_back(p.key.id);
            if (p.key.id == 101) return std::nullopt;
            return L<CKey, std::string>{p.key, "c" + std::to_string(p.value)};
        },
        m);
    // Traversal order; the bucket's pairs in insertion order.
    ASSERT_EQ(leaves.size(), 32u);
    EXPECT_EQ(leaves[3], 3);
    EXPECT_EQ(pairs, (std::vector<Int>{101, 100}));
    // One child of the Full root gone: 31 children, bitmap without bit 7.
    ASSERT_EQ(r.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(r.bitmap(), fullBitmap & ~(Bitmap(1) << 7));
    EXPECT_EQ(size(r), 32);
    // The bucket left with one pair is a Leaf with its hash.
    EXPECT_EQ(lookup(CKey{100, 35}, r), "c100");
    EXPECT_EQ(lookup(CKey{101, 35}, r), std::nullopt);
    EXPECT_EQ(lookup(CKey{3, 3}, r), "3");
    EXPECT_TRUE(kt::isValid(r));

    // Nothing kept: the empty map. The result's value type comes from the pair function.
    auto none = filterMapAux([](const M&) -> std::optional<SM> { return std::nullopt; },
                             [](const L<CKey, Int>&) -> std::optional<L<CKey, std::string>> { return std::nullopt; }, m);
    static_assert(std::is_same_v<decltype(none), SM>);
    EXPECT_TRUE(none.isEmpty());
}

} // namespace filtermap_aux_test_cpp
