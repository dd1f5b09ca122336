// The list monad tag: every result in order, each followed by all it leads to.
#include "Control/Monad/Trans/Class.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace list_monad_test_cpp {

using qz::Control::Monad::Trans::ListM;

TEST(ListM, BindKeepsOrderAndTakesEveryElementType) {
    EXPECT_EQ(ListM::bind(std::vector<int>{1, 2}, [](int x) { return std::vector<int>{x, 10 * x}; }), (std::vector<int>{1, 10, 2, 20}));
    // A list of bool hands out proxies, not references.
    EXPECT_EQ(ListM::bind(std::vector<bool>{true, false}, [](bool b) { return std::vector<int>{b ? 1 : 0, 2}; }),
              (std::vector<int>{1, 2, 0, 2}));
    EXPECT_EQ(ListM::bind(std::vector<int>{}, [](int x) { return std::vector<int>{x}; }), std::vector<int>{});
}

} // namespace list_monad_test_cpp
