// The constructors a caller builds from their fields alone, the types deduced from the fields,
// and the dropWhile states so built driving the stream's own step.
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>

namespace constructor_functions_test_cpp {

using namespace strevik_fixtures;

TEST(ConstructorFunctions, DeduceTheirTypesFromTheirFields) {
    auto drop = SM::DropWhile_Drop{std::size_t(3)};
    auto yield = SM::DropWhile_Yield{Int(7), std::size_t(2)};
    auto next = SM::DropWhile_Next{std::size_t(4)};
    static_assert(std::is_same_v<decltype(drop), SM::DropWhile_Drop<std::size_t>>);
    static_assert(std::is_same_v<decltype(yield), SM::DropWhile_Yield<std::size_t, Int>>);
    static_assert(std::is_same_v<decltype(next), SM::DropWhile_Next<std::size_t>>);
    EXPECT_EQ(drop.s, 3u);
    EXPECT_EQ(yield.x, 7);
    EXPECT_EQ(yield.s, 2u);
    EXPECT_EQ(next.s, 4u);

    auto y = SM::Yield{std::string("x"), Int(5)};
    auto k = SM::Skip{Int(6)};
    static_assert(std::is_same_v<decltype(y), SM::Yield<Int, std::string>>);
    static_assert(std::is_same_v<decltype(k), SM::Skip<Int>>);
    EXPECT_EQ(y.x, "x");
    EXPECT_EQ(y.s, 5);
    EXPECT_EQ(k.s, 6);
    auto b = SM::Box{Int(8)};
    static_assert(std::is_same_v<decltype(b), Box<Int>>);
    EXPECT_EQ(b.unBox, 8);
}

// A step is made from its constructors' values as from its factories, whatever the state and
// element types (the record form and the variant form), and taken apart into them again.
TEST(ConstructorFunctions, StepsFromTheirConstructors) {
    const SM::Step<Int, Int> y = SM::Yield<Int, Int>{7, 2};
    const SM::Step<Int, Int> k = SM::Skip<Int>{3};
    const SM::Step<Int, Int> d = SM::Done{};
    EXPECT_EQ(y, (SM::Step<Int, Int>::yield(7, 2)));
    EXPECT_EQ(k, (SM::Step<Int, Int>::skip(3)));
    EXPECT_EQ(d, (SM::Step<Int, Int>::done()));
    EXPECT_EQ(y.asYield(), (SM::Yield<Int, Int>{7, 2}));
    EXPECT_EQ(k.asSkip(), SM::Skip<Int>{3});
    const SM::Step<std::string, std::string> ys = SM::Yield{std::string("x"), std::string("s")};
    EXPECT_TRUE(ys.isYield());
    EXPECT_EQ(ys.x(), "x");
    EXPECT_EQ(ys.s(), "s");
    const SM::Step<std::string, std::string> ds = SM::Done{};
    EXPECT_TRUE(ds.isDone());
}

// A state built by hand is the stream's own: the Yield state emits without stepping the
// input, the Next state passes elements on without the predicate.
TEST(ConstructorFunctions, DropWhileStatesBuiltByHandDriveTheStep) {
    int calls = 0;
    auto log = std::make_shared<std::vector<std::string>>();
    auto s = SM::dropWhile([&calls](Int x) { ++calls; return x < 3; }, script({Y(1), Y(2), Y(3), Y(4)}, log));
    using D = decltype(s.s0);

    auto st = s.step(D(SM::DropWhile_Yield{Int(9), std::size_t(1)})).unBox;
    ASSERT_TRUE(st.isYield());
    EXPECT_EQ(st.x(), 9);
    EXPECT_TRUE(st.s() == D(SM::DropWhile_Next{std::size_t(1)}));
    EXPECT_TRUE(log->empty());

    st = s.step(D(SM::DropWhile_Next{std::size_t(0)})).unBox;
    ASSERT_TRUE(st.isSkip());
    EXPECT_TRUE(st.s() == D(SM::DropWhile_Yield{Int(1), std::size_t(1)}));
    EXPECT_EQ(calls, 0);

    st = s.step(D(SM::DropWhile_Drop{std::size_t(2)})).unBox;
    ASSERT_TRUE(st.isSkip());
    EXPECT_TRUE(st.s() == D(SM::DropWhile_Yield{Int(3), std::size_t(3)}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*log, (std::vector<std::string>{"s0", "s2"}));
}

} // namespace constructor_functions_test_cpp
