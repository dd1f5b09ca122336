// The class tables of regrouping and swapping: each instance is a table that generic code
// takes with only its module's header included, and Pelmo's superclass is the Bifunctor
// table of the same constructor.
#include "Data/Bifunctor/Pelmo.hpp"
#include "Data/Bifunctor/Swap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace pelmo_classes_test_cpp {

namespace P = qz::Data::Bifunctor::Pelmo;
namespace S = qz::Data::Bifunctor::Swap;
using qz::Data::Functor::Const::Const;
using qz::Data::Functor::Const::ConstF;

static_assert(P::Pelmo<qz::PairF>);
static_assert(P::Pelmo<qz::EitherF>);
static_assert(P::Pelmo<ConstF>);
static_assert(S::Swap<qz::PairF>);
static_assert(S::Swap<qz::EitherF>);
static_assert(S::Swap<qz::Tuple2F<int>>);
static_assert(S::Swap<qz::Tuple2F<int, int, int, int, int>>);
// Tuples of three to seven components only.
static_assert(!S::Swap<qz::Tuple2F<int, int, int, int, int, int>>);

TEST(PelmoClasses, TheSuperclassMapsTheRegroupedValue) {
    // The Bifunctor table behind Pelmo maps the regrouped pair, and the Const instance keeps
    // the value through a regrouping and a map of both parameters.
    const auto y = P::pelmo(std::pair<std::pair<int, char>, std::string>{{1, 'b'}, "c"});
    const auto z = qz::bimap([](int a) { return a + 1; }, [](const std::pair<char, std::string>& p) { return p.second; }, y);
    EXPECT_EQ(z, (std::pair<int, std::string>{2, "c"}));
    const Const<int, Const<char, bool>> k = P::pelmo(Const<Const<int, char>, bool>{{7}});
    EXPECT_EQ(qz::bimap([](int a) { return a * 6; }, [](const Const<char, bool>&) { return 0; }, k).getConst, 42);
}

TEST(PelmoClasses, SwapOfAnAllDistinctTripleMovesOnlyTheLastTwo) {
    const std::tuple<std::string, int, char> t{"a", 2, 'c'};
    const std::tuple<std::string, char, int> s = S::swap(t);
    EXPECT_EQ(std::get<0>(s), "a");
    EXPECT_EQ(std::get<1>(s), 'c'); // the second component is the old third
    EXPECT_EQ(std::get<2>(s), 2);
}

} // namespace pelmo_classes_test_cpp
