// The collision-bucket and child-array helpers that the combining operations build on.
#include "fixtures.hpp"

#include <string>

namespace helpers_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using kt::LogKey;
namespace Arr = qz::Data::HashMap::Internal::Array;
using M = HashMap<CKey, Int>;
using P = L<CKey, Int>;

namespace {
// All keys here share hash 7, the value passed as the bucket hash to the collision helpers below.
CKey k(Int id) { return CKey{id, 7}; }
Arr::Array<P> ps(std::vector<std::pair<Int, Int>> xs) {
    std::vector<P> v;
    for (auto [id, val] : xs) v.push_back(P{k(id), val});
    return Arr::fromList(static_cast<Int>(v.size()), v);
}
// Keeps array positions, so comparisons against a PL also check the order inside a bucket.
std::vector<std::pair<Int, Int>> list(const Arr::Array<P>& a) {
    std::vector<std::pair<Int, Int>> out;
    for (Int i = 0; i < a.size(); ++i) out.emplace_back(a[i].key.id, a[i].value);
    return out;
}
using PL = std::vector<std::pair<Int, Int>>;
// The id serves as key and value alike, which lets later checks tell from a leaf's key which input
// it came from.
M leafOf(Int id, Word h) { return M::Leaf(h, P{CKey{id, h}, id}); }
} // namespace

TEST(BucketHelpers, UpdateOrSnocAndUpdateWith) {
    auto keepNew = [](const CKey&, Int nw, Int) { return nw; };
    auto a = ps({{1, 10}, {2, 20}, {3, 30}});
    EXPECT_EQ(list(updateOrSnocWithKey(keepNew, k(4), Int{40}, a)), (PL{{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
    // The weights show which argument is which: key 2, new value 5 and old value 20 give 2000 + 50
    // + 20 = 2070. Swapped values would give 2205.
    EXPECT_EQ(list(updateOrSnocWithKey([](const CKey& key, Int nw, Int old) { return key.id * 1000 + nw * 10 + old; },
                                       k(2), Int{5}, a)),
              (PL{{1, 10}, {2, 2000 + 50 + 20}, {3, 30}}));
    // The stored key becomes the given one.
    using LP = L<LogKey, Int>;
    auto la = Arr::pair(LP{LogKey{1, 7, 1}, 1}, LP{LogKey{2, 7, 1}, 2});
    auto lb = updateOrSnocWithKey([](const LogKey&, Int nw, Int) { return nw; }, LogKey{2, 7, 9}, Int{5}, la);
    EXPECT_EQ(lb[1].key.tag, 9);

    // An absent key, or a function that returns an equal value, yields the very same array. A
    // caller can then detect "no change" by identity instead of comparing contents.
    EXPECT_TRUE(Arr::unsafeSameArray(updateWith([](Int x) { return x + 1; }, k(9), a), a));
    EXPECT_TRUE(Arr::unsafeSameArray(updateWith([](Int x) { return x; }, k(2), a), a));
    EXPECT_EQ(list(updateWith([](Int x) { return x + 1; }, k(2), a)), (PL{{1, 10}, {2, 21}, {3, 30}}));
    auto none = ps({});
    EXPECT_TRUE(Arr::unsafeSameArray(updateWith([](Int x) { return x + 1; }, k(1), none), none));
}

TEST(BucketHelpers, UpdateCollision) {
    auto two = ps({{1, 10}, {2, 20}});
    M t = M::Collision(7, two);
    auto drop = [](Int) -> std::optional<Int> { return std::nullopt; };
    // Both the pair array and the map that holds it are passed in, so that the map itself can be
    // returned when nothing changes. Dropping one of two pairs must give a Leaf, since a bucket of
    // one is not a valid node.
    M l = updateCollision(drop, 7, k(1), two, t);
    ASSERT_EQ(l.tag(), Tag::Leaf);
    EXPECT_EQ(l.leaf().key.id, 2);
    EXPECT_EQ(l.hash(), 7u);
    auto three = ps({{1, 10}, {2, 20}, {3, 30}});
    M t3 = M::Collision(7, three);
    EXPECT_EQ(list(updateCollision(drop, 7, k(2), three, t3).pairs()), (PL{{1, 10}, {3, 30}}));
    EXPECT_TRUE(ptrEq(updateCollision(drop, 7, k(9), three, t3), t3));
    // Returning the old value counts as no change, so the original node comes back just as it does
    // for the absent key 9.
    EXPECT_TRUE(ptrEq(updateCollision([](Int x) -> std::optional<Int> { return x; }, 7, k(2), three, t3), t3));
    EXPECT_EQ(list(updateCollision([](Int x) -> std::optional<Int> { return x + 1; }, 7, k(3), three, t3).pairs()),
              (PL{{1, 10}, {2, 20}, {3, 31}}));
    M e = M::Collision(7, Arr::Array<P>());
    EXPECT_TRUE(ptrEq(updateCollision(drop, 7, k(1), Arr::Array<P>(), e), e));
}

TEST(BucketHelpers, UpdateOrConcat) {
    std::vector<std::string> calls;
    auto f = [&calls](const CKey& key, Int x1, Int x2) {
        calls.push_back(std::to_string(key.id));
        return x1 * 100 + x2;
    };
    // Key 1 is in both arrays and becomes 1 * 100 + 4 = 104 at its place in the first. Key 3
    // exists only in the second and is appended. The function runs for the common key alone.
    auto r = updateOrConcatWithKey(f, ps({{1, 1}, {2, 2}}), ps({{3, 3}, {1, 4}}));
    EXPECT_EQ(list(r), (PL{{1, 104}, {2, 2}, {3, 3}}));
    EXPECT_EQ(calls, std::vector<std::string>{"1"});
    EXPECT_EQ(list(updateOrConcatWithKey(f, ps({}), ps({{5, 5}}))), (PL{{5, 5}}));
}

TEST(BucketHelpers, SubsetsDisjointnessAndDifferences) {
    auto eqv = [](Int a, Int b) { return a == b; };
    Int calls = 0;
    auto counting = [&calls](Int a, Int b) {
        ++calls;
        return a == b;
    };
    EXPECT_FALSE(subsetArray(counting, ps({{1, 1}, {2, 2}, {3, 3}}), ps({{1, 1}, {2, 2}})));
    EXPECT_EQ(calls, 0); // a longer array is never a subset
    EXPECT_TRUE(subsetArray(eqv, ps({{2, 2}}), ps({{1, 1}, {2, 2}})));
    // The key 2 is present but its value differs, which is enough to fail; in the next check the
    // key itself is missing.
    EXPECT_FALSE(subsetArray(eqv, ps({{2, 3}}), ps({{1, 1}, {2, 2}})));
    EXPECT_FALSE(subsetArray(eqv, ps({{4, 4}}), ps({{1, 1}, {2, 2}})));
    EXPECT_TRUE(subsetArray(eqv, ps({}), ps({})));

    // Equal keys do not matter when the bucket hashes differ: 7 against 8 is disjoint without
    // looking at the pairs.
    EXPECT_TRUE(disjointCollisions(7, ps({{1, 1}}), 8, ps({{1, 1}})));
    // Key 2 is in both with values 2 and 9. Disjointness looks at keys only.
    EXPECT_FALSE(disjointCollisions(7, ps({{1, 1}, {2, 2}}), 7, ps({{3, 3}, {2, 9}})));
    EXPECT_TRUE(disjointCollisions(7, ps({{1, 1}}), 7, ps({{2, 2}})));

    auto a = ps({{1, 1}, {2, 2}, {3, 3}});
    M t = M::Collision(7, a);
    EXPECT_TRUE(differenceCollisions(7, a, t, 7, a).isEmpty()); // with itself
    EXPECT_TRUE(ptrEq(differenceCollisions(7, a, t, 7, ps({{4, 4}})), t));
    // Key 1 occurs on both sides, but the hashes 7 and 8 differ, so nothing is removed and t comes
    // back.
    EXPECT_TRUE(ptrEq(differenceCollisions(7, a, t, 8, ps({{1, 1}})), t));
    // Removing keys 1 and 3 leaves one pair, which must become a Leaf. The zero values on the
    // right play no part.
    M lone = differenceCollisions(7, a, t, 7, ps({{1, 0}, {3, 0}}));
    ASSERT_EQ(lone.tag(), Tag::Leaf);
    EXPECT_EQ(lone.leaf().key.id, 2);
    EXPECT_EQ(list(differenceCollisions(7, a, t, 7, ps({{2, 0}})).pairs()), (PL{{1, 1}, {3, 3}}));

    auto keepFirst = [](const CKey&, Int x, Int) -> std::optional<Int> { return x; };
    M same = differenceWithKey_Collisions(keepFirst, 7, a, t, 7, ps({{1, 9}}));
    EXPECT_FALSE(ptrEq(same, t)); // a new node even when nothing changed
    EXPECT_TRUE(same == t);
    auto dropCommon = [](const CKey&, Int, Int) -> std::optional<Int> { return std::nullopt; };
    // The function is asked only about keys 1 and 2, found in both buckets. Key 3 is kept without
    // a call and ends up alone in a Leaf.
    M d = differenceWithKey_Collisions(dropCommon, 7, a, t, 7, ps({{1, 0}, {2, 0}}));
    ASSERT_EQ(d.tag(), Tag::Leaf);
    EXPECT_EQ(d.leaf().key.id, 3);
    EXPECT_EQ(list(differenceWithKey_Collisions([](const CKey&, Int x, Int y) -> std::optional<Int> { return x + y; }, 7, a,
                                                t, 7, ps({{2, 40}}))
                       .pairs()),
              (PL{{1, 1}, {2, 42}, {3, 3}}));
    EXPECT_TRUE(ptrEq(differenceWithKey_Collisions(dropCommon, 7, a, t, 6, a), t));
}

TEST(ArrayHelpers, FullArraysUnionAndSubmap) {
    Arr::MArray<M> kids(32);
    // In a full array the position is the hash slice itself, so leaf i gets hash i.
    for (Int i = 0; i < 32; ++i) kids.set(i, leafOf(i, static_cast<Word>(i)));
    auto full = kids.freeze();
    M x = leafOf(99, 3);
    auto u = updateFullArray(full, 3, x);
    EXPECT_TRUE(ptrEq(u[3], x));
    EXPECT_TRUE(ptrEq(u[4], full[4]));
    // The update works on a copy. Maps share these arrays, so changing one in place would alter
    // other maps.
    EXPECT_FALSE(ptrEq(full[3], x));
    EXPECT_TRUE(ptrEq(updateFullArrayM(full, 0, x)[0], x));
    // Hash 37 has the same low five bits as the old leaf's hash 5, so inserting it turns the Leaf
    // in the new array into a branch. The original array keeps its Leaf.
    auto w = updateFullArrayWith_(full, 5, [](const M& old) { return insert(CKey{500, 5 + 32}, Int{0}, old); });
    EXPECT_EQ(w[5].tag(), Tag::BitmapIndexed);
    EXPECT_EQ(full[5].tag(), Tag::Leaf);

    // Bitmaps 0x5 and 0x6: slice 0 from the first, 1 from the second, 2 combined.
    auto a1 = Arr::pair(leafOf(0, 0), leafOf(2, 2));
    auto a2 = Arr::pair(leafOf(1, 1), leafOf(22, 2));
    std::vector<std::pair<Int, Int>> met;
    auto merged = unionArrayBy(
        [&met](const M& l, const M& r) {
            met.emplace_back(l.leaf().key.id, r.leaf().key.id);
            return l;
        },
        0x5, 0x6, a1, a2);
    ASSERT_EQ(merged.size(), 3);
    EXPECT_TRUE(ptrEq(merged[0], a1[0]));
    EXPECT_TRUE(ptrEq(merged[1], a2[0]));
    EXPECT_TRUE(ptrEq(merged[2], a1[1]));
    EXPECT_EQ(met, (std::vector<std::pair<Int, Int>>{{2, 22}}));

    Int calls = 0;
    auto comp = [&calls](const M& l, const M& r) {
        ++calls;
        return l.leaf().key.id <= r.leaf().key.id;
    };
    EXPECT_TRUE(submapBitmapIndexed(comp, fullBitmap, full, fullBitmap, full));
    EXPECT_EQ(calls, 32);
    // Slot 20 now holds key -1, and 20 <= -1 is false. Slots 0 to 19 pass first, which makes 21
    // calls.
    auto bigger = updateFullArray(full, 20, leafOf(-1, 20));
    calls = 0;
    EXPECT_FALSE(submapBitmapIndexed(comp, fullBitmap, full, fullBitmap, bigger));
    EXPECT_EQ(calls, 21); // stops at the first failure
    // Slice 1 is set in the first bitmap but not in the second, so the result is false although
    // the leaves at slice 0 match.
    EXPECT_FALSE(submapBitmapIndexed(comp, Bitmap{0x3}, Arr::pair(leafOf(0, 0), leafOf(1, 1)), Bitmap{0x1},
                                     Arr::singleton(leafOf(0, 0))));
    // Slice 2 is at position 0 on the left and position 1 on the right, so each side must be
    // indexed through its own bitmap.
    EXPECT_TRUE(submapBitmapIndexed(comp, Bitmap{0x4}, Arr::singleton(leafOf(2, 2)), Bitmap{0x5}, a1));
}

TEST(Ordering, MaxAndMinKeepTheSecondOnTies) {
    // The two maps compare equal but are separate nodes with different bucket order, so pointer
    // identity reveals which argument came back. On this tie max returns its second argument and
    // min its first.
    M ab = insert(CKey{2, 7}, Int{2}, insert(CKey{1, 7}, Int{1}, M()));
    M ba = insert(CKey{1, 7}, Int{1}, insert(CKey{2, 7}, Int{2}, M()));
    EXPECT_TRUE(ptrEq(qz::Data::HashMap::Internal::max(ab, ba), ba));
    EXPECT_TRUE(ptrEq(qz::Data::HashMap::Internal::min(ab, ba), ab));
    // The extra hash 9 comes after the shared bucket, so ab is a prefix of big and sorts before
    // it.
    M big = insert(CKey{3, 9}, Int{3}, ab);
    EXPECT_TRUE(ptrEq(qz::Data::HashMap::Internal::max(big, ab), big));
    EXPECT_TRUE(ptrEq(qz::Data::HashMap::Internal::min(big, ab), ab));
}

}  // namespace helpers_test_cpp
