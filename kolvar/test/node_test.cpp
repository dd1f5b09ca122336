// Trie nodes: bit operations, building forms, small subtree builders and structural tests.
#include "fixtures.hpp"

namespace node_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
namespace Arr = qz::Data::HashMap::Internal::Array;
using M = HashMap<CKey, Int>;

namespace {
M leafOf(Int id, Word h, Int v = 0) { return M::Leaf(h, L<CKey, Int>{CKey{id, h}, v}); }
} // namespace

TEST(Bits, SlicesMasksAndSparseIndices) {
    struct Case {
        Hash h;
        Int s;
        Int index;
    };
    for (const Case& c : {Case{0xffffffffffffffffULL, 60, 15}, Case{0x21, 0, 1}, Case{0x21, 5, 1},
                          Case{0x41, 5, 2}, Case{0x1fULL << 55, 55, 31}, Case{0x8000000000000000ULL, 60, 8}}) {
        EXPECT_EQ(index(c.h, c.s), c.index) << c.h << " at " << c.s;
        EXPECT_EQ(mask(c.h, c.s), Bitmap(1) << c.index);
    }
    EXPECT_EQ(sparseIndex(0b10110, 0b00010), 0); // the lowest set bit
    EXPECT_EQ(sparseIndex(0b10110, 0b10000), 2);
    EXPECT_EQ(sparseIndex(0b10110, Bitmap(1) << 31), 3); // above all of them: the count
    EXPECT_EQ(sparseIndex(fullBitmap, Bitmap(1) << 31), 31);
    EXPECT_EQ(nextShift(55), 60);
    EXPECT_EQ(bitsPerSubkey, 5);
    EXPECT_EQ(maxChildren, 32);
    EXPECT_EQ(subkeyMask, 0x1fu);
    EXPECT_EQ(fullBitmap, 0xffffffffu);
}

TEST(Bits, KeyHashIsTheHashMethodAsAWord) {
    EXPECT_EQ(qz::Data::HashMap::Internal::hash(Int{-1}), 0xffffffffffffffffULL);
    EXPECT_EQ(qz::Data::HashMap::Internal::hash(Int{42}), 42u);
    EXPECT_EQ(qz::Data::HashMap::Internal::hash(CKey{1, 0xabcdef}), 0xabcdefu);
}

TEST(Nodes, BuildingFormsAndAccessors) {
    M e = M::Empty();
    EXPECT_EQ(e.tag(), Tag::Empty);
    EXPECT_TRUE(e.isEmpty());

    M l = leafOf(1, 0x21, 7);
    EXPECT_EQ(l.tag(), Tag::Leaf);
    EXPECT_EQ(l.hash(), 0x21u);
    EXPECT_EQ(l.leaf().key.id, 1);
    EXPECT_EQ(l.leaf().value, 7);

    M c = collision<CKey, Int>(5, {CKey{1, 5}, 10}, {CKey{2, 5}, 20});
    EXPECT_EQ(c.tag(), Tag::Collision);
    ASSERT_EQ(c.pairs().size(), 2);
    EXPECT_EQ(c.pairs()[0].key.id, 1); // the first pair stays first
    EXPECT_EQ(c.pairs()[1].key.id, 2);

    M b = M::BitmapIndexed(0b101, Arr::pair(leafOf(1, 0), leafOf(2, 2)));
    EXPECT_EQ(b.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(b.bitmap(), 0b101u);
    EXPECT_EQ(b.childCount(), 2);
    EXPECT_EQ(b.child(1).hash(), 2u);

    // Accessors of another constructor, and inconsistent shapes, are refused.
    EXPECT_THROW((void)l.bitmap(), ErrorCall);
    EXPECT_THROW((void)b.leaf(), ErrorCall);
    EXPECT_THROW((void)e.hash(), ErrorCall);
    EXPECT_THROW(M::BitmapIndexed(0b111, Arr::pair(leafOf(1, 0), leafOf(2, 2))), ErrorCall);
    EXPECT_THROW(M::Full(Arr::pair(leafOf(1, 0), leafOf(2, 2))), ErrorCall);
}

TEST(Nodes, BitmapIndexedOrFull) {
    Arr::MArray<M> kids(32);
    for (Int i = 0; i < 32; ++i) kids.set(i, leafOf(i, static_cast<Word>(i)));
    M full = bitmapIndexedOrFull(fullBitmap, kids.freeze());
    EXPECT_EQ(full.tag(), Tag::Full);
    EXPECT_EQ(full.bitmap(), fullBitmap);

    Arr::MArray<M> kids31(31);
    for (Int i = 0; i < 31; ++i) kids31.set(i, leafOf(i, static_cast<Word>(i)));
    M bi = bitmapIndexedOrFull(Bitmap(0x7fffffff), kids31.freeze());
    EXPECT_EQ(bi.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(bi.childCount(), 31);
}

TEST(Nodes, TwoBuildsTheSmallestSubtree) {
    // Both hashes have slice 1 at shift 0; at shift 5 the slices are 1 and 2.
    M old = leafOf(2, 0x41);
    M t = two<CKey, Int>(0, 0x21, CKey{1, 0x21}, 10, 0x41, old);
    ASSERT_EQ(t.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(t.bitmap(), 0x2u);
    ASSERT_EQ(t.childCount(), 1);
    M inner = t.child(0);
    ASSERT_EQ(inner.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(inner.bitmap(), 0x6u);
    EXPECT_EQ(inner.child(0).leaf().key.id, 1);
    EXPECT_TRUE(ptrEq(inner.child(1), old)); // the existing node itself, not a copy

    // Hashes that differ in the lowest 5 bits: one node; the smaller slice first.
    M t2 = two<CKey, Int>(0, 0x7, CKey{1, 0x7}, 10, 0x3, old = leafOf(2, 0x3));
    ASSERT_EQ(t2.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(t2.bitmap(), mask(0x7, 0) | mask(0x3, 0));
    EXPECT_TRUE(ptrEq(t2.child(0), old));
    EXPECT_EQ(t2.child(1).leaf().key.id, 1);

    // Hashes that share all slices up to shift 55 and differ only in the top bits.
    Word h1 = 0x1000000000000000ULL, h2 = 0x2000000000000000ULL;
    M deep = two<CKey, Int>(0, h1, CKey{1, h1}, 1, h2, leafOf(2, h2));
    EXPECT_TRUE(kt::isValid(deep));
    Int depth = 0;
    M cur = deep;
    while (cur.tag() == Tag::BitmapIndexed && cur.childCount() == 1) {
        cur = cur.child(0);
        ++depth;
    }
    EXPECT_EQ(depth, 12); // shifts 0..55 shared, split at 60
    EXPECT_EQ(cur.childCount(), 2);

    EXPECT_THROW((two<CKey, Int>(0, 5, CKey{1, 5}, 1, 5, leafOf(2, 5))), ErrorCall);
}

TEST(Nodes, IndexOfAndIsLeafOrCollision) {
    using P = L<CKey, Int>;
    EXPECT_EQ(indexOf(CKey{1, 0}, Arr::Array<P>()), std::nullopt);
    auto ps = Arr::fromList(3, std::vector<P>{{CKey{1, 0}, 1}, {CKey{2, 0}, 2}, {CKey{2, 0}, 3}});
    EXPECT_EQ(indexOf(CKey{2, 0}, ps), 1); // the first of two equal keys
    EXPECT_EQ(indexOf(CKey{3, 0}, ps), std::nullopt);

    EXPECT_FALSE(isLeafOrCollision(M()));
    EXPECT_TRUE(isLeafOrCollision(leafOf(1, 1)));
    EXPECT_TRUE(isLeafOrCollision(collision<CKey, Int>(5, {CKey{1, 5}, 1}, {CKey{2, 5}, 2})));
    EXPECT_FALSE(isLeafOrCollision(M::BitmapIndexed(0b11, Arr::pair(leafOf(1, 0), leafOf(2, 1)))));
    Arr::MArray<M> kids(32);
    for (Int i = 0; i < 32; ++i) kids.set(i, leafOf(i, static_cast<Word>(i)));
    EXPECT_FALSE(isLeafOrCollision(M::Full(kids.freeze())));
}

TEST(Nodes, PtrEqIsIdentity) {
    M a = insert(CKey{1, 1}, Int{1}, M());
    M b = insert(CKey{1, 1}, Int{1}, M());
    M a2 = a;
    EXPECT_TRUE(ptrEq(a, a2));
    EXPECT_FALSE(ptrEq(a, b)); // equal, but built separately
    EXPECT_TRUE(a == b);
    std::string s = "x", t = "x";
    EXPECT_TRUE(ptrEq(s, s));
    EXPECT_FALSE(ptrEq(s, t));
    EXPECT_TRUE(ptrEq(Int{5}, Int{5})); // a scalar is its bits
}

// A deferred value is the same object as its copies before it is computed, and the test never
// computes it: re-inserting the very value stored gives the map itself.
TEST(Nodes, PtrEqOfDeferredValuesNeverEvaluates) {
    int runs = 0;
    Lazy<Int> v([&runs] {
        ++runs;
        return Int{1};
    });
    Lazy<Int> other([&runs] {
        ++runs;
        return Int{1};
    });
    Lazy<Int> copy = v;
    EXPECT_TRUE(ptrEq(v, copy));
    EXPECT_FALSE(ptrEq(v, other));
    using LM = HashMap<CKey, Lazy<Int>>;
    LM m = insert(CKey{1, 1}, v, LM());
    LM same = insert(CKey{1, 1}, copy, m);
    EXPECT_TRUE(ptrEq(same, m));
    EXPECT_FALSE(ptrEq(insert(CKey{1, 1}, other, m), m));
    EXPECT_EQ(runs, 0);
}

TEST(Nodes, EqualKeysComparesShapeAndKeysOnly) {
    CKey a{1, 7}, b{2, 7}, c{3, 9};
    M ab = insert(b, Int{2}, insert(a, Int{1}, M()));
    M ba = insert(a, Int{10}, insert(b, Int{20}, M()));
    EXPECT_TRUE(equalKeys(ab, ba)); // collision pairs in another order, other values
    EXPECT_FALSE(equalKeys(insert(a, Int{1}, M()), ab)); // a Leaf against a Collision
    EXPECT_FALSE(equalKeys(ab, insert(c, Int{3}, ab)));
    EXPECT_TRUE(equalKeys(M(), M()));

    auto byId = [](const CKey& x, const CKey& y) { return x.id == y.id; };
    EXPECT_TRUE(equalKeys1(byId, ab, ba));
    // Collisions of different lengths: the relation is never called.
    Int calls = 0;
    auto counting = [&calls](const CKey& x, const CKey& y) {
        ++calls;
        return x.id == y.id;
    };
    M abx = insert(CKey{4, 7}, Int{4}, ab);
    EXPECT_FALSE(equalKeys1(counting, ab, abx));
    EXPECT_EQ(calls, 0);
}

TEST(Nodes, LeavesAndCollisionsInTraversalOrder) {
    M m;
    for (Word h : {Word{2}, Word{32}, Word{1}}) m = insert(CKey{static_cast<Int>(h), h}, Int{0}, m);
    m = insert(CKey{100, 1}, Int{0}, m); // collides with hash 1
    qz::List<M> nodes = leavesAndCollisions(m, qz::List<M>());
    std::vector<M> got = nodes.take(10);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].hash(), 32u); // slice 0
    EXPECT_EQ(got[1].tag(), Tag::Collision);
    EXPECT_EQ(got[1].hash(), 1u);
    EXPECT_EQ(got[2].hash(), 2u);
    // The tail follows the map's nodes.
    qz::List<M> withTail = leavesAndCollisions(insert(CKey{9, 9}, Int{0}, M()), qz::List<M>::cons(m, qz::List<M>()));
    EXPECT_EQ(withTail.take(5).size(), 2u);
    EXPECT_TRUE(leavesAndCollisions(M(), qz::List<M>()).null());
}

TEST(Nodes, WalksCopeWithChainsDeeperThanTheHash) {
    // Built node by node: one-child branches twenty levels deep above two leaves.
    M bottom = M::BitmapIndexed(0x3, Arr::pair(leafOf(1, 0), leafOf(2, Word(1) << 36)));
    M chain = bottom;
    for (int i = 0; i < 20; ++i) chain = M::BitmapIndexed(0x1, Arr::singleton(chain));
    std::vector<Int> ids;
    for (const auto& p : chain) ids.push_back(p.key.id);
    EXPECT_EQ(ids, (std::vector<Int>{1, 2}));
    auto it = chain.begin();
    auto copy = it; // a walker whose frames moved to the heap copies them
    ++copy;
    EXPECT_EQ(it->key.id, 1);
    EXPECT_EQ(copy->key.id, 2);
    it = copy;
    EXPECT_EQ(++it, chain.end());
    EXPECT_EQ(size(chain), 2);
    EXPECT_EQ(elems(chain).toVector().size(), 2u);
    EXPECT_TRUE(chain == chain);
    EXPECT_EQ(qz::Data::HashMap::Internal::compare(chain, chain), EQ);
    EXPECT_TRUE(kt::isValid(chain));
}

TEST(Nodes, WalksSkipEmptyChildrenAndChildlessBranches) {
    // Built node by node, so that the walks meet what the operations never leave: Empty
    // children, branches without children, and ends of branches several levels up at once.
    using P = L<CKey, Int>;
    M coll = M::Collision(7, Arr::pair(P{CKey{4, 7}, 0}, P{CKey{5, 7}, 0}));
    M childless = M::BitmapIndexed(0, Arr::MArray<M>(0).freeze());
    M topFull = M::Full([&] {
        Arr::MArray<M> ks(32);
        for (Int i = 0; i < 32; ++i) ks.set(i, i == 31 ? coll : M());
        return ks.freeze();
    }());
    M nested = M::BitmapIndexed(
        0x3, Arr::pair(M::BitmapIndexed(0x3, Arr::pair(leafOf(1, 0), M::BitmapIndexed(0x1, Arr::singleton(leafOf(2, 0x20))))),
                       leafOf(3, 1)));
    struct Case {
        const char* what;
        M map;
        std::vector<Int> ids;
    };
    const Case cases[] = {
        {"a Leaf at the root", leafOf(1, 0), {1}},
        {"a Collision at the root", coll, {4, 5}},
        {"an Empty first child", M::BitmapIndexed(0x3, Arr::pair(M(), leafOf(2, 1))), {2}},
        {"only Empty children", M::BitmapIndexed(0x1, Arr::singleton(M())), {}},
        {"a branch without children between leaves",
         M::BitmapIndexed(0x7, Arr::fromList(3, std::vector<M>{leafOf(1, 0), childless, leafOf(3, 2)})), {1, 3}},
        {"a branch without children at the root", childless, {}},
        {"a Full branch with one Collision, last", topFull, {4, 5}},
        {"two levels ending together before a leaf", nested, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<Int> viaIter;
        for (const auto& p : c.map) viaIter.push_back(p.key.id);
        EXPECT_EQ(viaIter, c.ids) << c.what;
        std::vector<Int> viaFold;
        for (const CKey& key : keys(c.map)) viaFold.push_back(key.id);
        EXPECT_EQ(viaFold, c.ids) << c.what;
        EXPECT_TRUE(c.map == c.map) << c.what;
        EXPECT_EQ(c.map.begin() == c.map.end(), c.ids.empty()) << c.what;
    }
}

TEST(Nodes, LookupsPassEmptyChildrenOfBuiltBranches) {
    // The building forms accept Empty children; a lookup that meets one finds nothing, and the
    // branches below a branch holding one are walked as usual.
    M inner = M::BitmapIndexed(0x6, Arr::pair(leafOf(1, 0x21, 10), leafOf(2, 0x41, 20)));
    M holey = M::BitmapIndexed(0x3, Arr::pair(M(), inner));
    Arr::MArray<M> kids(32);
    for (Int i = 0; i < 32; ++i) kids.set(i, i == 3 ? M() : leafOf(100 + i, static_cast<Word>(i), i));
    M full = M::Full(kids.freeze());
    M top = M::Full([&] {
        Arr::MArray<M> ks(32);
        for (Int i = 0; i < 32; ++i) ks.set(i, i == 1 ? holey : M());
        return ks.freeze();
    }());

    struct Case {
        const char* what;
        M map;
        CKey key;
        std::optional<Int> expect;
    };
    const Case cases[] = {
        {"BitmapIndexed: the Empty slot", holey, CKey{9, 0x20}, std::nullopt},
        {"BitmapIndexed: below the Empty slot's sibling", holey, CKey{2, 0x41}, 20},
        {"BitmapIndexed: an absent slot of the branch below", holey, CKey{9, 0x61}, std::nullopt},
        {"Full: the Empty slot", full, CKey{9, 3}, std::nullopt},
        {"Full: another slot", full, CKey{105, 5}, 5},
        {"Full above a branch with an Empty child", top, CKey{1, 0x21 << 5 | 1}, std::nullopt},
        {"Full: an Empty slot at the top", top, CKey{9, 2}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(lookup(c.key, c.map), c.expect) << c.what;

    // Copies made by the operations keep the Empty child and stay safe to search.
    M grown = insert(CKey{3, 0x61}, Int{30}, holey);
    EXPECT_EQ(lookup(CKey{9, 0x20}, grown), std::nullopt);
    EXPECT_EQ(lookup(CKey{3, 0x61}, grown), 30);
    M mapped = map([](Int v) { return v + 1; }, holey);
    EXPECT_EQ(lookup(CKey{9, 0x20}, mapped), std::nullopt);
    EXPECT_EQ(lookup(CKey{1, 0x21}, mapped), 11);
    M joined = union_(holey, insert(CKey{4, 0x22}, Int{40}, M()));
    EXPECT_EQ(lookup(CKey{9, 0x20}, joined), std::nullopt);
    EXPECT_EQ(lookup(CKey{4, 0x22}, joined), 40);
    EXPECT_EQ(lookup(CKey{9, 0x20}, adjust([](Int v) { return v * 2; }, CKey{1, 0x21}, holey)), std::nullopt);
}

}  // namespace node_test_cpp
