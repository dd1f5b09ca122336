// Folds whose answer shows which of several equal values they keep, or which operand of ==
// the searched value is.
#include "fixtures.hpp"

namespace fold_ties_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;

namespace {
// Ordered by k alone; tag tells equal values apart.
struct Tie {
    Int k = 0;
    Int tag = 0;
    friend bool operator==(const Tie& a, const Tie& b) { return a.k == b.k; }
    friend auto operator<=>(const Tie& a, const Tie& b) { return a.k <=> b.k; }
};
// Equal to everything as the left operand, to nothing as the right one.
struct Wild {
    Int v = 0;
    bool wild = false;
    bool operator==(const Wild& o) const { return wild || (!o.wild && v == o.v); }
};
} // namespace

TEST(FoldTies, MaximumKeepsTheLaterMinimumTheEarlier) {
    // Traversal order: hashes 1, 2, 3.
    HashMap<Int, Tie> m;
    for (auto [key, tie] : {std::pair<Int, Tie>{3, {5, 3}}, {1, {5, 1}}, {2, {1, 2}}}) m = insert(key, tie, m);
    ASSERT_EQ(keys(m), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(qz::Data::HashMap::Internal::maximum(m).tag, 3);
    EXPECT_EQ(qz::Data::HashMap::Internal::minimum(m).tag, 2);
    EXPECT_EQ(qz::maximum(m).tag, 3); // through the Foldable table
    HashMap<Int, Tie> flat;
    for (Int key : {Int{1}, Int{2}, Int{3}}) flat = insert(key, Tie{7, key}, flat);
    EXPECT_EQ(qz::maximum(flat).tag, 3);
    EXPECT_EQ(qz::minimum(flat).tag, 1);
}

TEST(FoldTies, ElemTakesTheSearchedValueAsTheLeftOperand) {
    HashMap<Int, Wild> m = insert(Int{1}, Wild{4}, HashMap<Int, Wild>());
    EXPECT_TRUE(qz::Data::HashMap::Internal::elem(Wild{0, true}, m)); // wild == stored
    HashMap<Int, Wild> w = insert(Int{1}, Wild{4, true}, HashMap<Int, Wild>());
    EXPECT_FALSE(qz::Data::HashMap::Internal::elem(Wild{4}, w)); // plain == wild is false
    EXPECT_FALSE(qz::Data::HashMap::Internal::elem(Wild{0, true}, HashMap<Int, Wild>()));
}

} // namespace fold_ties_test_cpp
