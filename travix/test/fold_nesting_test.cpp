// The indexed ifoldMap of products, compositions and wrappers combines whole part results as the
// parts' own folds nest them (Reverse through Dual); a floating sum shows the nesting.
#include "Data/Foldable/WithIndex.hpp"
#include "WithIndex.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fold_nesting_test_cpp {

namespace FW = qz::WithIndex;
namespace G = qz::Generics;
using qz::ListF;
using D = qz::Data::Monoid::Sum<double>;
using V = std::vector<double>;

// Added in an order that loses the small terms unless both meet first: 1e16 + 2 is exact,
// 1e16 + 1 rounds back to 1e16.
constexpr double bothLost = 1e16, bothKept = 10000000000000002.0;

template <class T>
double foldSum(const T& t) {
    return FW::ifoldMap<D>([](const auto&, double x) { return D{x}; }, t).getSum;
}
template <class T>
double foldSumStrict(const T& t) {
    return FW::ifoldMap_<D>([](const auto&, double x) { return D{x}; }, t).getSum;
}

TEST(FoldNesting, PartsCombineAsWholes) {
    using PF = qz::Data::Functor::Product::ProductF<ListF, ListF>;
    using P = qz::App<PF, double>;
    const P p{V{1e16, 1}, V{1}};
    using S = qz::Data::Functor::Sum::Sum<PF, ListF, double>;
    struct Case {
        const char* name;
        double got, want;
    } cases[] = {
        // (1e16 <> (1 <> 0)) <> (1 <> 0)
        {"Product", foldSum(p), bothLost},
        {"generic :*:", foldSum(G::Product<G::Rec1F<ListF>, G::Rec1F<ListF>, double>{{V{1e16, 1}}, {V{1}}}), bothLost},
        // F0 <> (F1 <> 0) over the inner folds F0 = 1e16 <> (1 <> 0), F1 = 1 <> 0
        {"Compose", foldSum(qz::Data::Functor::Compose::Compose<ListF, ListF, double>{std::vector<V>{{1e16, 1}, {1}}}), bothLost},
        {"generic :.:", foldSum(G::Comp1<ListF, ListF, double>{std::vector<V>{{1e16, 1}, {1}}}), bothLost},
        // the wrappers keep the wrapped product's nesting
        {"Rec1 of a product", foldSum(G::Rec1<PF, double>{p}), bothLost},
        {"Backwards of a product", foldSum(qz::Control::Applicative::Backwards::Backwards<PF, double>{p}), bothLost},
        {"IdentityT of a product", foldSum(qz::Control::Monad::Trans::Identity::IdentityT<PF, double>{p}), bothLost},
        {"InL of a product", foldSum(S::InL(p)), bothLost},
        // ((0 <> 1e16) <> 1) <> 1: the list's fold under Dual
        {"Reverse", foldSum(qz::Data::Functor::Reverse::Reverse<ListF, double>{V{1, 1, 1e16}}), bothLost},
        // elementwise where a part nests from the right: 1e16 <> (1 <> (1 <> 0))
        {"list", foldSum(V{1e16, 1, 1}), bothKept},
        {"Product, the small terms together", foldSum(P{V{1e16}, V{1, 1}}), bothKept},
        // ifoldMap' is the strict left fold over the elements, whatever the parts
        {"Product ifoldMap'", foldSumStrict(P{V{1, 1}, V{1e16}}), bothKept},
        {"Reverse ifoldMap'", foldSumStrict(qz::Data::Functor::Reverse::Reverse<ListF, double>{V{1e16, 1, 1}}), bothKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// A monoid that appends in place takes the same elements in the same order.
TEST(FoldNesting, InPlaceMonoidsSeeTheSameOrder) {
    using Str = std::vector<std::string>;
    auto tagged = [](const auto&, const std::string& x) { return Str{x}; };
    qz::Data::Functor::Reverse::Reverse<ListF, std::string> r{Str{"a", "b", "c"}};
    EXPECT_EQ(FW::ifoldMap<Str>(tagged, r), (Str{"c", "b", "a"}));
    qz::Data::Functor::Compose::Compose<ListF, ListF, std::string> c{std::vector<Str>{{"a", "b"}, {}, {"c"}}};
    EXPECT_EQ(FW::ifoldMap<Str>(tagged, c), (Str{"a", "b", "c"}));
}

} // namespace fold_nesting_test_cpp

namespace fold_nesting_test_cpp::tree {

namespace FW = qz::WithIndex;
using qz::Int;
using qz::Data::Tree::Node;
using qz::Data::Tree::Tree;
using D = qz::Data::Monoid::Sum<double>;
using qz::WithIndex::TreePath;

// n <> (c0 <> (c1 <> ... <> mempty)) with each ci a subtree's whole fold.
TEST(FoldNesting, TreesCombineEachSubtreeAsAWhole) {
    auto val = [](const TreePath&, double x) { return D{x}; };
    // root 0 over [1e16 over [1], 1]: 0 <> ((1e16 <> ((1 <> 0) <> 0)) <> ((1 <> 0) <> 0))
    Tree<double> t = Node<double>(0, {Node<double>(1e16, {Node<double>(1)}), Node<double>(1)});
    EXPECT_EQ(FW::ifoldMap<D>(val, t).getSum, 1e16);
    // Flat, the small terms would have met first: the strict left fold shows the elements' order.
    EXPECT_EQ(FW::ifoldMap_<D>(val, Node<double>(1, {Node<double>(1, {Node<double>(1e16)})})).getSum, 10000000000000002.0);
    // The values are computed in pre-order, with their paths.
    std::vector<std::vector<Int>> seen;
    (void)FW::ifoldMap<D>([&seen](const TreePath& p, double x) { return seen.push_back(p.positions()), D{x}; }, t);
    EXPECT_EQ(seen, (std::vector<std::vector<Int>>{{}, {0}, {0, 0}, {1}}));
    // A leaf is its value <> mempty: -0 + 0 is +0.
    EXPECT_FALSE(std::signbit(FW::ifoldMap<D>(val, Node<double>(-0.0)).getSum));
}

TEST(FoldNesting, ADeepTreeIsCombinedWithoutRecursion) {
    const Int depth = qz_test::deepSize(100000, 10000);
    Tree<double> t = Node<double>(1);
    for (Int k = 0; k < depth; ++k) t = Node<double>(1, {std::move(t)});
    EXPECT_EQ(FW::ifoldMap<D>([](const TreePath&, double x) { return D{x}; }, t).getSum, double(depth + 1));
}

} // namespace fold_nesting_test_cpp::tree
