// The compensated sums over any Foldable structure, through its table.
#include "Numeric/Sum.hpp"
#include "qz/Foldable.hpp"
#include "qz/List.hpp"
#include "test_util.hpp"

#include <cmath>
#include <optional>
#include <vector>

namespace foldable_test_cpp {

namespace NS = qz::Numeric::Sum;

TEST(SumClasses, SumsFoldAnyFoldableStructure) {
    // Cancellation a plain sum loses: 1 + 1e100 + 1 - 1e100 is 2 under KBN, 0 naively.
    const std::vector<double> xs{1.0, 1e100, 1.0, -1e100};
    const qz::List<double> lazy = qz::List<double>::fromVector(xs);
    EXPECT_EQ(NS::sum(NS::kbn, xs), 2.0);
    EXPECT_EQ(NS::sum(NS::kbn, lazy), 2.0);
    EXPECT_EQ(NS::sum(NS::kb2, lazy), 2.0);
    EXPECT_EQ(NS::sum(NS::identity, lazy), 0.0);
    EXPECT_EQ(NS::sum(NS::kbn, std::optional<double>(3.5)), 3.5);
    EXPECT_EQ(NS::sum(NS::kbn, std::optional<double>()), 0.0);
    // The states are monoids: foldMap sums in them, the same as the fold.
    const NS::KBNSum viaMap = qz::foldMap([](double x) { return NS::add(NS::zero<NS::KBNSum>(), x); }, lazy);
    EXPECT_EQ(NS::kbn(viaMap), 2.0);
    static_assert(qz::Monoid<NS::KahanSum> && qz::Monoid<NS::KB2Sum>);
}

} // namespace foldable_test_cpp
