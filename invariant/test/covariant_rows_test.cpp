// Two rows of the covariant family with nested or continuation-passing values: the rose tree
// maps every label, and the continuation transformer maps the value it passes on; neither
// calls the backward function.
#include "Data/Functor/Invariant.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include "Control/Monad/Trans/Cont.hpp"
#include "Data/Tree.hpp"

#include <string>
#include <vector>

namespace covariant_rows_test_cpp {

namespace I = qz::Data::Functor::Invariant;
namespace Cont = qz::Control::Monad::Trans::Cont;
namespace Tr = qz::Data::Tree;
using namespace invariant_fixtures;
using qz::Int;
using S = std::string;

TEST(InvariantCovariantRows, TreeMapsEveryLabelInPlace) {
    const Tr::Tree<Int> t = Tr::Node<Int>(1, {Tr::Node<Int>(2, {Tr::Node<Int>(3)}), Tr::Node<Int>(4)});
    const Tr::Tree<S> m = I::invmap(show, Never<S>{}, t);
    EXPECT_EQ(m.rootLabel(), "1");
    ASSERT_EQ(m.subForest().size(), 2u);
    EXPECT_EQ(m.subForest()[0].rootLabel(), "2");
    EXPECT_EQ(m.subForest()[0].subForest()[0].rootLabel(), "3");
    EXPECT_EQ(m.subForest()[1].rootLabel(), "4");
    EXPECT_TRUE(m.subForest()[1].subForest().empty());
}

TEST(InvariantCovariantRows, ContTMapsTheValueItPassesOn) {
    using M = qz::Data::Functor::Identity::IdentityF;
    const auto c = Cont::ContTm<S, M>::pure(Int(41));
    const auto m = I::invmap([](const Int& x) { return show(x + 1); }, Never<S>{}, c);
    const auto r = Cont::runContT(m, [](const S& s) { return qz::pure<M>(s + "!"); });
    EXPECT_EQ(r.runIdentity, "42!");
}

} // namespace covariant_rows_test_cpp
