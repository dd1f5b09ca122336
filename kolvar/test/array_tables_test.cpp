// The node array's class tables, reached through the generic operations with only the array
// module's header included.
#include "Data/HashMap/Internal/Array.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace array_tables_test_cpp {

using qz::Int;
namespace Arr = qz::Data::HashMap::Internal::Array;
namespace VK = qz::Control::Vesk;

// These are checked at compile time, so a table this single header no longer reaches stops the
// build.
static_assert(VK::NFData1<Arr::ArrayF> && VK::NFData<Arr::Array<Int>> && qz::Show<Arr::Array<Int>>);

TEST(ArrayTables, DeepEvaluationAndRenderingThroughTheTables) {
    const auto a = Arr::fromList(3, std::vector<Int>{3, 1, 2});
    std::vector<Int> seen;
    VK::liftRnf([&seen](Int x) { seen.push_back(x); }, a); // index order
    EXPECT_EQ(seen, (std::vector<Int>{3, 1, 2}));

    std::vector<Int> forced;
    std::vector<qz::Lazy<Int>> cells;
    // Each cell logs its number when it is evaluated. The loop variable is captured by value
    // because the cell runs after the loop has ended.
    for (Int i : {Int{7}, Int{8}}) cells.emplace_back([i, &forced] {
        forced.push_back(i);
        return i;
    });
    // Building the array stores the cells unevaluated, so the log stays empty until rnf forces
    // them in index order, 7 and then 8.
    const auto lazy = Arr::fromList(2, cells);
    EXPECT_TRUE(forced.empty());
    VK::rnf(lazy);
    EXPECT_EQ(forced, (std::vector<Int>{7, 8}));

    EXPECT_EQ(qz::show(a), U"[3,1,2]");
    EXPECT_EQ(qz::show(Arr::Array<Int>()), U"[]");
    qz::String two;
    qz::showList(std::vector<Arr::Array<Int>>{a, Arr::singleton(Int{-4})}, two);
    EXPECT_EQ(two, U"[[3,1,2],[-4]]");
}

} // namespace array_tables_test_cpp
