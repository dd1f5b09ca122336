// Folds whose answer shows which of several equal values they keep, or which operand of ==
// the searched value is.
#include "fixtures.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <cmath>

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

// The optional-value monoids keep the accumulator while it is >= (maximum) or <= (minimum)
// the next value: of equal values both keep the earliest in traversal order.
TEST(FoldTies, MaximumAndMinimumKeepTheEarlier) {
    // Traversal order: hashes 1, 2, 3.
    HashMap<Int, Tie> m;
    for (auto [key, tie] : {std::pair<Int, Tie>{3, {5, 3}}, {1, {5, 1}}, {2, {1, 2}}}) m = insert(key, tie, m);
    ASSERT_EQ(keys(m).toVector(), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(qz::Data::HashMap::Internal::maximum(m).tag, 1);
    EXPECT_EQ(qz::Data::HashMap::Internal::minimum(m).tag, 2);
    EXPECT_EQ(qz::maximum(m).tag, 1); // through the Foldable table
    HashMap<Int, Tie> flat;
    for (Int key : {Int{1}, Int{2}, Int{3}}) flat = insert(key, Tie{7, key}, flat);
    EXPECT_EQ(qz::maximum(flat).tag, 1);
    EXPECT_EQ(qz::minimum(flat).tag, 1);
    // A NaN is not >= anything, nor anything >= it: it replaces the accumulator it meets, and
    // the next value replaces it.
    HashMap<Int, double> nan = insert(Int{2}, std::nan(""), insert(Int{1}, 1.0, HashMap<Int, double>()));
    EXPECT_TRUE(std::isnan(qz::maximum(nan)));
    EXPECT_TRUE(std::isnan(qz::minimum(nan)));
    EXPECT_EQ(qz::maximum(insert(Int{3}, 0.5, nan)), 0.5);
}

// The order's methods as compare derives them: maps whose values are NaN compare GT both ways.
TEST(FoldTies, OrderMethodsFromCompare) {
    const HashMap<Int, double> n = insert(Int{1}, std::nan(""), HashMap<Int, double>());
    const HashMap<Int, double> o = insert(Int{1}, 1.0, HashMap<Int, double>());
    ASSERT_EQ(qz::Data::HashMap::Internal::compare(n, o), GT);
    ASSERT_EQ(qz::Data::HashMap::Internal::compare(o, n), GT);
    EXPECT_TRUE(n < o);
    EXPECT_TRUE(o < n);
    EXPECT_TRUE(n > o);
    EXPECT_FALSE(n <= o);
    EXPECT_FALSE(n >= o);
    const HashMap<Int, double> a = insert(Int{1}, 1.0, HashMap<Int, double>());
    const HashMap<Int, double> b = insert(Int{1}, 2.0, HashMap<Int, double>());
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && !(b < a) && !(a >= b));
}

// The semigroup tables take any whole-number multiplier.
TEST(FoldTies, StimesOfAnyWholeNumber) {
    const HashMap<Int, Int> m = insert(Int{1}, Int{2}, HashMap<Int, Int>());
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Integer::Integer(Int{3}), m), m);
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Natural::Natural(Word{2}), m), m);
    const qz::Data::HashSet::Internal::HashSet<Int> s = qz::Data::HashSet::Internal::fromList(std::vector<Int>{1, 2});
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Integer::Integer(Int{3}), s), s);
}

TEST(FoldTies, ElemTakesTheSearchedValueAsTheLeftOperand) {
    HashMap<Int, Wild> m = insert(Int{1}, Wild{4}, HashMap<Int, Wild>());
    EXPECT_TRUE(qz::Data::HashMap::Internal::elem(Wild{0, true}, m)); // wild == stored
    HashMap<Int, Wild> w = insert(Int{1}, Wild{4, true}, HashMap<Int, Wild>());
    EXPECT_FALSE(qz::Data::HashMap::Internal::elem(Wild{4}, w)); // plain == wild is false
    EXPECT_FALSE(qz::Data::HashMap::Internal::elem(Wild{0, true}, HashMap<Int, Wild>()));
}

} // namespace fold_ties_test_cpp
