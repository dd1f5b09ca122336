// Rose trees align (surplus children kept whole and marked), zip (surplus dropped) and unzip,
// at any depth without recursion.
#include "Data/Tessil.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tree_test_cpp {

namespace T = qz::Data::Tessil::Internal;
using qz::Int;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using qz::Data::Tree::Node;
using qz::Data::Tree::Tree;
using TI = These<Int, Int>;

TEST(Tree, AlignPairsChildrenByPositionAndKeepsTheSurplus) {
    Tree<Int> a = Node<Int>(1, {Node<Int>(2, {Node<Int>(4)}), Node<Int>(3, {Node<Int>(5)})});
    Tree<Int> b = Node<Int>(10, {Node<Int>(20)});
    // 1 pairs with 10 and 2 with 20. Node 4 has no partner under 20, and 3 none beside it, so each
    // becomes This with its subtree kept.
    Tree<TI> want = Node<TI>(These_<Int, Int>{1, 10},
                             {Node<TI>(These_<Int, Int>{2, 20}, {Node<TI>(This<Int>{4})}),
                              Node<TI>(This<Int>{3}, {Node<TI>(This<Int>{5})})});
    EXPECT_EQ(T::align(a, b), want);
    Tree<TI> mirrored = Node<TI>(These_<Int, Int>{10, 1},
                                 {Node<TI>(These_<Int, Int>{20, 2}, {Node<TI>(That<Int>{4})}),
                                  Node<TI>(That<Int>{3}, {Node<TI>(That<Int>{5})})});
    // Swapping the arguments turns each This into That: the mark tells which argument the surplus
    // came from.
    EXPECT_EQ(T::align(b, a), mirrored);
    auto z = T::zipWith([](Int x, Int y) { return x + y; }, a, b);
    // 1 + 10 and 2 + 20 remain; nodes 4, 3 and 5 lack a partner and go.
    EXPECT_EQ(z, Node<Int>(11, {Node<Int>(22)}));
    auto [l, r] = T::unzip(T::zip(a, a));
    EXPECT_EQ(l, a);
    EXPECT_EQ(r, a);
}

TEST(Tree, DeepTreesWalkWithoutRecursion) {
    // On the small stack a recursion per level overflows within a few thousand levels, sooner
    // under a sanitizer.
    constexpr Int depth = qz_test::deepSize(200000, 20000);
    // The trees are locals of this callable, so building and destroying them also happens on the
    // small stack.
    qz_test::onSmallStack([] {
        Tree<Int> deep = Node<Int>(0);
        // The old tree becomes the only child, so labels fall from depth - 1 at the root to 0 at
        // the leaf.
        for (Int k = 1; k < depth; ++k) deep = Node<Int>(k, {deep});
        auto z = T::zipWith([](Int x, Int y) { return x - y; }, deep, deep);
        EXPECT_EQ(z.rootLabel(), 0);
        auto [l, r] = T::unzipWith([](Int x) { return std::pair(x, -x); }, deep);
        EXPECT_EQ(r.rootLabel(), -(depth - 1));
        auto al = T::align(deep, Node<Int>(7));
        // Only the root meets 7. Its child, labelled depth - 2, is surplus and comes back as This.
        EXPECT_EQ(al.subForest()[0].rootLabel(), TI(This<Int>{depth - 2}));
    });
}

} // namespace tree_test_cpp
