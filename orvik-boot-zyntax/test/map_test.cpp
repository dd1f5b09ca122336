/*
 * Tests a persistent size-balanced map by inserting keys and then validating the whole tree with
 * check, which recurses through it and reports the size it found. Small trees are compared node by
 * node, and larger random ones against a std::map fed the same pairs. Insertion is exercised in
 * two forms, one that leaves its argument intact and one that consumes an rvalue, and maps sharing
 * nodes must not see each other's changes.
 */
#include "Orvik/Internal/Zyntax/Lib/Map.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace map_test_cpp {

namespace {

namespace M = qz::Orvik::Internal::Zyntax::Lib::Map;
using qz::Int;
using Map = M::Map<Int, Int>;

// Checks order, sizes and balance of every node; returns the size.
Int check(const Map& m, std::optional<Int> lo, std::optional<Int> hi) {
    if (m.isTip()) return 0;
    const auto& b = m.node();
    // The bounds are exclusive and absent at the root; each step down replaces one of them with
    // the parent's key, so a key misplaced deep in the tree, or a duplicate, is caught as well.
    if (lo) {
        EXPECT_LT(*lo, b.key);
    }
    if (hi) {
        EXPECT_GT(*hi, b.key);
    }
    Int l = check(b.left, lo, b.key), r = check(b.right, b.key, hi);
    EXPECT_EQ(b.size, 1 + l + r);
    // A node with at most one descendant is exempt, since sizes 1 and 0 would fail 1 <= 3 * 0.
    // Otherwise neither side may exceed three times the other: 1 and 3 pass, 1 and 4 do not.
    if (l + r > 1) {
        EXPECT_LE(l, 3 * r);
        EXPECT_LE(r, 3 * l);
    }
    return b.size;
}

TEST(Map, SmallShapes) {
    Map m;
    EXPECT_EQ(M::lookup(Int(1), m), std::nullopt);
    for (Int k : {1, 2, 3}) m = M::insert(k, k * 10, m);
    ASSERT_FALSE(m.isTip());
    EXPECT_EQ(m.node().key, 2);
    EXPECT_EQ(m.node().size, 3);
    EXPECT_EQ(m.node().left.node().key, 1);
    EXPECT_EQ(m.node().left.size(), 1);
    EXPECT_EQ(m.node().right.node().key, 3);
    // Inserting an existing key keeps the shape and replaces the value.
    Map m2 = M::insert(Int(1), Int(99), m);
    EXPECT_EQ(m2.size(), 3);
    EXPECT_EQ(M::lookup(Int(1), m2), 99);
    EXPECT_EQ(M::lookup(Int(1), m), 10); // the old map is unchanged
    EXPECT_EQ(m2.node().key, 2);
}

TEST(Map, AscendingInsertsStayBalanced) {
    Map m;
    for (Int k = 1; k <= 100; ++k) {
        m = M::insert(k, k, m);
        // Ascending keys would form a list without rebalancing; the returned size also shows that
        // no key was lost.
        EXPECT_EQ(check(m, std::nullopt, std::nullopt), k);
    }
    for (Int k = 1; k <= 100; ++k) EXPECT_EQ(M::lookup(k, m), k);
    EXPECT_EQ(M::lookup(Int(101), m), std::nullopt);
}

TEST(Map, RandomInsertsAgreeWithStdMap) {
    std::mt19937_64 rng(42);
    Map m;
    std::map<Int, Int> ref;
    for (int i = 0; i < 2000; ++i) {
        // 2000 draws from 500 keys repeat often, so replacement is tested along with growth, and
        // ref.size() counts distinct keys.
        Int k = static_cast<Int>(rng() % 500), v = static_cast<Int>(rng() % 1000);
        m = M::insert(k, v, m);
        ref[k] = v;
        ASSERT_EQ(check(m, std::nullopt, std::nullopt), static_cast<Int>(ref.size()));
    }
    for (Int k = 0; k < 500; ++k) {
        auto it = ref.find(k);
        EXPECT_EQ(M::lookup(k, m), it == ref.end() ? std::nullopt : std::optional<Int>(it->second));
    }
}

TEST(Map, ConsumingInsertsAgreeAndSpareSharedMaps) {
    std::mt19937_64 rng(7);
    Map m;
    std::map<Int, Int> ref;
    Map kept;
    std::map<Int, Int> keptRef;
    for (int i = 0; i < 2000; ++i) {
        if (i == 1000) {
            kept = m; // from here on the nodes are shared: the consuming insert must copy them
            keptRef = ref;
        }
        Int k = static_cast<Int>(rng() % 700), v = static_cast<Int>(rng() % 1000);
        // Until the copy at step 1000, m is moved in and assigned back with no other map held by
        // the test.
        m = M::insert(k, v, std::move(m));
        ref[k] = v;
        ASSERT_EQ(check(m, std::nullopt, std::nullopt), static_cast<Int>(ref.size()));
    }
    for (const auto& [k, v] : ref) EXPECT_EQ(M::lookup(k, m), v);
    // The snapshot must still hold its contents from step 1000, despite the thousand consuming
    // inserts since.
    EXPECT_EQ(check(kept, std::nullopt, std::nullopt), static_cast<Int>(keptRef.size()));
    for (Int k = 0; k < 700; ++k) {
        auto it = keptRef.find(k);
        EXPECT_EQ(M::lookup(k, kept), it == keptRef.end() ? std::nullopt : std::optional<Int>(it->second));
    }
}

// Tip and Bin name maps themselves: a tree written out node by node is the tree insertion builds.
TEST(Map, ConstructorsAreMaps) {
    using Tip = M::Tip<Int, Int>;
    using Bin = M::Bin<Int, Int>;
    Map t = Tip{};
    EXPECT_TRUE(t.isTip());
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(M::lookup(Int(1), t), std::nullopt);
    // The fields are size, key, value, left, right; the size is written by hand and must match the
    // subtrees.
    Map one = Bin{1, 5, 50, Tip{}, Tip{}};
    ASSERT_FALSE(one.isTip());
    EXPECT_EQ(one.node().key, 5);
    EXPECT_EQ(one.node().value, 50);
    EXPECT_TRUE(one.node().left.isTip());
    EXPECT_EQ(M::lookup(Int(5), one), 50);
    // The shape inserting 1, 2, 3 gives, written out.
    Map three = Bin{3, 2, 20, Bin{1, 1, 10, {}, {}}, Bin{1, 3, 30, Tip{}, {}}};
    EXPECT_EQ(check(three, std::nullopt, std::nullopt), 3);
    Map built;
    for (Int k : {1, 2, 3}) built = M::insert(k, k * 10, built);
    for (const Map* m : {&three, &built}) {
        EXPECT_EQ(m->node().key, 2);
        EXPECT_EQ(m->node().left.node().key, 1);
        EXPECT_EQ(m->node().right.node().key, 3);
        for (Int k : {1, 2, 3}) EXPECT_EQ(M::lookup(k, *m), k * 10);
    }
    // A written-out tree takes insertions like any other, in both forms.
    Map four = M::insert(Int(4), Int(40), three);
    EXPECT_EQ(check(four, std::nullopt, std::nullopt), 4);
    EXPECT_EQ(M::lookup(Int(4), four), 40);
    EXPECT_EQ(M::lookup(Int(4), three), std::nullopt);
    // The temporary selects the consuming form.
    Map consumed = M::insert(Int(0), Int(0), Map(Bin{1, 1, 10, {}, {}}));
    EXPECT_EQ(check(consumed, std::nullopt, std::nullopt), 2);
    EXPECT_EQ(M::lookup(Int(0), consumed), 0);
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument.
    EXPECT_TRUE((M::empty<Int, Int>().isTip()));
}

TEST(Map, RebalancingStepsRejectMisuse) {
    try {
        // The left tree claims size 4 against 1 on the right, beyond the ratio of 3, but its own
        // left child is empty, so there is no valid rotation and the step throws.
        M::balanceL(Int(30), Int(30), Map::bin(4, 4, 4, Map(), Map::bin(3, 5, 5, Map(), Map())), M::singleton(Int(40), Int(40)));
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Failure in Data.Map.balanceL");
    }
    try {
        // The mirror image: the heavy right tree has an empty left child.
        M::balanceR(Int(0), Int(0), M::singleton(Int(-1), Int(-1)), Map::bin(4, 4, 4, Map(), Map::bin(3, 5, 5, Map(), Map())));
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Failure in Data.Map.balanceR");
    }
}

} // namespace

}  // namespace map_test_cpp
