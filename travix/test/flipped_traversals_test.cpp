// The flipped indexed traversals (ifor, iforM) agree with itraverse and stop where it stops,
// and the two-argument wrapper composition gives the function back.
#include "CoerceCompat.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace flipped_traversals_test_cpp {

using qz::Int;
namespace TW = qz::Data::Traversable::WithIndex;

TEST(FlippedTraversals, IforAndIforMTakeTheStructureFirst) {
    std::vector<std::string> xs{"a", "b", "c"};
    std::vector<Int> seen;
    auto tagged = [&](Int i, const std::string& x) {
        seen.push_back(i);
        return std::optional<std::string>(std::to_string(i) + x);
    };
    auto r = TW::ifor<qz::MaybeM>(xs, tagged);
    EXPECT_EQ(r, (std::optional<std::vector<std::string>>(std::vector<std::string>{"0a", "1b", "2c"})));
    EXPECT_EQ(seen, (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(TW::iforM<qz::MaybeM>(xs, tagged), r);
    EXPECT_EQ(TW::imapM<qz::MaybeM>(tagged, xs), r);

    // the first absent value decides, as under itraverse
    auto upTo1 = [](Int i, const std::string& x) { return i < 1 ? std::optional<std::string>(x) : std::nullopt; };
    EXPECT_EQ(TW::ifor<qz::MaybeM>(xs, upTo1), std::nullopt);
    EXPECT_EQ(TW::iforM<qz::MaybeM>(xs, upTo1), std::nullopt);
    EXPECT_EQ(TW::iforM<qz::MaybeM>(std::vector<std::string>{}, upTo1), (std::optional<std::vector<std::string>>(std::vector<std::string>{})));
}

TEST(FlippedTraversals, TwoArgumentCoercionIsTheFunction) {
    auto g = [](Int a, Int b) { return a * 10 + b; };
    EXPECT_EQ(qz::CoerceCompat::coerceAfter2([](Int x) { return x; }, g)(4, 2), 42);
}

} // namespace flipped_traversals_test_cpp
