// Regrouping and swapping: each instance's results, and the round trips (pelmo then unpelmo,
// swap twice) over small tables.
#include "Data/Bifunctor/Pelmo.hpp"
#include "Data/Bifunctor/Swap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pelmo_test_cpp {

using qz::Either;
using qz::Left;
using qz::Right;
using qz::Data::Bifunctor::Pelmo::pelmo;
using qz::Data::Bifunctor::Pelmo::unpelmo;
using qz::Data::Bifunctor::Swap::swap;
using qz::Data::Functor::Const::Const;

TEST(Pelmo, Pairs) {
    std::pair<std::pair<int, std::string>, char> x{{1, "b"}, 'c'};
    // x goes in as an lvalue, so pelmo moves from a copy and x is still whole for the round trip
    // below.
    auto y = pelmo(x);
    EXPECT_EQ(y, (std::pair<int, std::pair<std::string, char>>{1, {"b", 'c'}}));
    EXPECT_EQ(unpelmo(y), x);
}

TEST(Pelmo, EitherBothWays) {
    using In = Either<Either<int, char>, std::string>;
    using Out = Either<int, Either<char, std::string>>;
    // The three rows are all the shapes of the nested Either. Only Left (Right b) changes its
    // outer side, to Right (Left b).
    struct Case {
        const char* name;
        In in;
        Out out;
    } cases[] = {
        {"Left (Left a)", Left<Either<int, char>>{Left<int>{1}}, Left<int>{1}},
        {"Left (Right b)", Left<Either<int, char>>{Right<char>{'b'}}, Right<Either<char, std::string>>{Left<char>{'b'}}},
        {"Right c", Right<std::string>{"c"}, Right<Either<char, std::string>>{Right<std::string>{"c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pelmo(c.in), c.out);
        EXPECT_EQ(unpelmo(c.out), c.in);
        EXPECT_EQ(unpelmo(pelmo(c.in)), c.in);
        EXPECT_EQ(pelmo(unpelmo(c.out)), c.out);
    }
}

TEST(Pelmo, ConstKeepsItsValue) {
    // The inner braces build the nested Const, which holds the one stored value; char and bool
    // appear in the type alone.
    Const<Const<int, char>, bool> x{{42}};
    Const<int, Const<char, bool>> y = pelmo(x);
    EXPECT_EQ(y.getConst, 42);
    EXPECT_EQ(unpelmo(y), x);
}

TEST(Swap, PairsAndEither) {
    EXPECT_EQ(swap(std::pair<int, std::string>{1, "a"}), (std::pair<std::string, int>{"a", 1}));
    Either<int, char> l = Left<int>{3};
    Either<char, int> sl = swap(l);
    // An assertion rather than an expectation, since the next line reads right(), which has a
    // value only on that side.
    ASSERT_TRUE(sl.isRight());
    EXPECT_EQ(sl.right(), 3);
    EXPECT_EQ(swap(sl), l);
    Either<int, char> r = Right<char>{'x'};
    EXPECT_EQ(swap(r).left(), 'x');
}

TEST(Swap, TuplesExchangeTheirLastTwo) {
    EXPECT_EQ(swap(std::tuple<int, std::string, char>{1, "b", 'c'}), (std::tuple<int, char, std::string>{1, 'c', "b"}));
    // With four equal types the result type is the same as the argument's, so only the values show
    // that 3 and 4 changed places.
    EXPECT_EQ(swap(std::tuple<int, int, int, int>{1, 2, 3, 4}), (std::tuple<int, int, int, int>{1, 2, 4, 3}));
    EXPECT_EQ(swap(std::tuple<int, int, int, int, int>{1, 2, 3, 4, 5}), (std::tuple<int, int, int, int, int>{1, 2, 3, 5, 4}));
    EXPECT_EQ(swap(std::tuple<int, int, int, int, int, int>{1, 2, 3, 4, 5, 6}),
              (std::tuple<int, int, int, int, int, int>{1, 2, 3, 4, 6, 5}));
    // Seven components make the largest tuple with an instance. The string in the last place lets
    // the exchange show in the type too: it moves to sixth place and an int to seventh.
    std::tuple<int, int, int, int, int, int, std::string> seven{1, 2, 3, 4, 5, 6, "7"};
    auto swapped = swap(seven);
    EXPECT_EQ(swapped, (std::tuple<int, int, int, int, int, std::string, int>{1, 2, 3, 4, 5, "7", 6}));
    EXPECT_EQ(swap(swapped), seven);
}

} // namespace pelmo_test_cpp
