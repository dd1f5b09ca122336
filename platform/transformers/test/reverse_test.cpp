// Reverse: traversals run the actions last to first and put each result back at its element.
#include "Data/Functor/Reverse.hpp"
#include "qz/IO.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace reverse_test_cpp {

using qz::Data::Functor::Reverse::Reverse;
using R = Reverse<qz::ListF, int>;

TEST(Reverse, TraverseRunsLastToFirstAndKeepsPositions) {
    const R r{{1, 2, 3}};
    std::vector<int> ran;
    auto act = qz::traverse<qz::IOm>([&ran](int x) { return qz::IO<int>([&ran, x] { ran.push_back(x); return x * 10; }); }, r);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(act().getReverse, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(ran, (std::vector<int>{3, 2, 1}));

    // In the list monad the last element's choice varies slowest.
    auto all = qz::traverse<qz::ListF>([](int x) { return std::vector<int>{x, -x}; }, R{{1, 2}});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].getReverse, (std::vector<int>{1, 2}));
    EXPECT_EQ(all[1].getReverse, (std::vector<int>{-1, 2}));
    EXPECT_EQ(all[2].getReverse, (std::vector<int>{1, -2}));
    EXPECT_EQ(all[3].getReverse, (std::vector<int>{-1, -2}));

    // One combination of many elements, built in time linear in their number.
    const auto n = static_cast<std::size_t>(qz_test::deepSize(200000, 20000));
    R big{std::vector<int>(n, 4)};
    auto one = qz::traverse<qz::ListF>([](int x) { return std::vector<int>{x + 1}; }, big);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].getReverse, std::vector<int>(n, 5));
}

} // namespace reverse_test_cpp
