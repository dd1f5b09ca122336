// unfoldrM, and the five- and six-way monadic zips.
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace monadic_sources_and_zips_test_cpp {

using namespace strevik_fixtures;

TEST(MonadicSources, UnfoldrMRunsTheSeedFunctionInTheMonad) {
    std::vector<std::string> log;
    auto s = SM::unfoldrM<qz::IOm>([&log](const Int& n) {
        // Calling the function only builds an action. n is copied into it because the action runs
        // later, when the reference parameter may be gone, while log is shared by reference so the
        // test can watch it.
        return qz::IO<std::optional<std::pair<Int, Int>>>([&log, n] {
            log.push_back("f" + std::to_string(n));
            return n < 3 ? std::optional(std::pair<Int, Int>(n * 10, n + 1)) : std::nullopt;
        });
    }, Int{0});
    // Building the stream must not run the seed function.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(SM::toList(s)(), (std::vector<Int>{0, 10, 20}));
    // Three seeds give elements, and the call on seed 3 returns nullopt and ends the stream, which
    // makes four calls.
    EXPECT_EQ(log, (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
    EXPECT_EQ(steps(SM::unfoldrM<BoxM>([](const Int& n) { return Box<std::optional<std::pair<Int, Int>>>{n < 2 ? std::optional(std::pair<Int, Int>(n, n + 1)) : std::nullopt}; }, Int{0})), "Y0 Y1 D");
    EXPECT_EQ(steps(SM::unfoldrM<BoxM>([](const Int&) { return Box<std::optional<std::pair<Int, Int>>>{}; }, Int{0})), "D");
}

// The shortest input ends the zip; the function's effect runs once per tuple.
TEST(MonadicZips, FiveAndSixWays) {
    std::vector<std::string> order;
    // Each input has its own decimal place, so 11111 shows that every one supplied its first
    // element. The fifth input holds one element, so the second round ends before the function is
    // called again.
    auto z5 = SM::zipWith5M([&](Int a, Int b, Int c, Int d, Int e) { order.push_back("f"); return Box<Int>{a + b * 10 + c * 100 + d * 1000 + e * 10000}; },
                            ints({1, 2}), ints({1, 2}), ints({1, 2, 3}), ints({1, 2}), ints({1}));
    EXPECT_EQ(elems(z5), (std::vector<Int>{11111}));
    EXPECT_EQ(order, (std::vector<std::string>{"f"}));
    // The signs alternate, so swapped neighbours would show: 6 - 5 + 4 - 3 + 2 - 1 = 3, while the
    // row of ones gives 0.
    auto z6 = SM::zipWith6M([](Int a, Int b, Int c, Int d, Int e, Int g) { return Box<Int>{a - b + c - d + e - g}; }, ints({6, 1}), ints({5, 1}),
                            ints({4, 1}), ints({3, 1}), ints({2, 1}), ints({1, 1}));
    EXPECT_EQ(elems(z6), (std::vector<Int>{3, 0}));
    // Only the last input is empty, so five elements are taken and then dropped without producing
    // a tuple.
    auto none = SM::zipWith6M([](Int a, Int, Int, Int, Int, Int) { return Box<Int>{a}; }, ints({1}), ints({1}), ints({1}), ints({1}), ints({1}), ints({}));
    EXPECT_TRUE(elems(none).empty());
}

} // namespace monadic_sources_and_zips_test_cpp
