// Union, the submap and disjointness tests, difference and intersection: the shapes they
// build, the nodes they share or return unchanged, and the order in which they compare keys
// and call the caller's function.
#include "fixtures.hpp"

#include "Data/HashMap/Internal/Combine.hpp"

#include <functional>

namespace combine_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using kt::LogKey;
using M = HashMap<CKey, Int>;
using LM = HashMap<LogKey, Int>;

namespace {
// The hash is chosen by the caller, so a test decides which slices a key passes through and which
// keys share a bucket. Equal ids must be given equal hashes.
CKey k(Int id, Word h) { return CKey{id, h}; }
// A map of (id, hash) keys, each bound to 10 * id, inserted in the order given.
M mk(std::initializer_list<std::pair<Int, Word>> keys) {
    M m;
    for (auto [id, h] : keys) m = insert(k(id, h), id * 10, m);
    return m;
}
// Like mk, but the keys carry a tag that plays no part in equality, so a test can tell which of
// two equal keys was stored or passed. Their comparisons go to kt::eqLog as pairs of ids, left
// operand first; tests clear the log after building their maps so that it holds just the
// operation's own comparisons.
LM lmk(std::initializer_list<std::tuple<Int, Word, Int>> keys) {
    LM m;
    for (auto [id, h, tag] : keys) m = insert(LogKey{id, h, tag}, id * 10, m);
    return m;
}
// Follows the map's iteration order: branches by ascending slice, buckets in stored order.
// Comparing the list therefore checks layout as well as membership.
std::vector<Int> ids(const M& m) {
    std::vector<Int> out;
    for (const auto& p : m) out.push_back(p.key.id);
    return out;
}
std::vector<std::pair<Int, Int>> idValues(const M& m) {
    std::vector<std::pair<Int, Int>> out;
    for (const auto& p : m) out.emplace_back(p.key.id, p.value);
    return out;
}
// The 32 keys with hashes 0..31 (one per root slice), ids from `base`.
M fullRoot(Int base) {
    M m;
    // Values are the slice numbers here, not ten times the id as in mk.
    for (Int i = 0; i < 32; ++i) m = insert(k(base + i, static_cast<Word>(i)), i, m);
    return m;
}
// Gives the raw child pointer so that tests can check sharing by identity. The index is a position
// in the child array, which equals the slice only when no lower slice is missing. The root must be
// a branch, since the cast is unchecked.
const qz::Data::HashMap::Internal::detail::Node* kid(const M& m, Int i) {
    return static_cast<const qz::Data::HashMap::Internal::detail::Branch*>(m.node())->kids()[i];
}
auto plus = [](Int a, Int b) { return a + b; };
auto minus = [](Int a, Int b) { return a - b; };
} // namespace

// ---------------------------------------------------------------------------------------------
// Union

TEST(Union, EmptyOperandsGiveTheOtherRoot) {
    M m = mk({{1, 1}, {2, 2}});
    M e;
    // Pointers are compared rather than contents: an empty operand must cost no rebuilding, and
    // the function forms keep to this too because there is no common key to combine.
    EXPECT_EQ(union_(m, e).node(), m.node());
    EXPECT_EQ(union_(e, m).node(), m.node());
    EXPECT_EQ(unionWith(plus, m, e).node(), m.node());
    EXPECT_EQ(unionWith(plus, e, m).node(), m.node());
    EXPECT_TRUE(union_(e, e).isEmpty());
}

TEST(Union, EqualLeavesKeepTheLeftKey) {
    LM l = lmk({{1, 5, 100}});
    LM r = lmk({{1, 5, 200}});
    // Inserting into an empty map makes sure that the stored key is the one tagged 200, now bound
    // to 3, so both the key and the value tell the sides apart.
    r = insert(LogKey{1, 5, 200}, Int{3}, LM());
    EXPECT_EQ(union_(l, r).node(), l.node());
    LM w = unionWith(minus, l, r);
    ASSERT_EQ(w.tag(), Tag::Leaf);
    // A combined value needs a Leaf of its own, while plain union above can hand back the left
    // Leaf.
    EXPECT_NE(w.node(), l.node());
    EXPECT_EQ(w.leaf().key.tag, 100);
    EXPECT_EQ(w.leaf().value, 10 - 3); // left value first
    std::vector<Int> seen;
    LM wk = unionWithKey([&](const LogKey& key, Int a, Int b) {
        seen.push_back(key.tag);
        return a * b;
    }, l, r);
    // The function receives the left key when two Leaves meet.
    EXPECT_EQ(seen, std::vector<Int>{100});
    EXPECT_EQ(wk.leaf().value, 30);
}

TEST(Union, DifferentKeysOfOneHashMakeABucketLeftFirst) {
    // Both hashes are 9, so no deeper slice could ever separate the keys, and they have to share a
    // bucket.
    M u = union_(mk({{1, 9}}), mk({{2, 9}}));
    ASSERT_EQ(u.tag(), Tag::Collision);
    EXPECT_EQ(u.hash(), 9u);
    EXPECT_EQ(ids(u), (std::vector<Int>{1, 2}));
}

TEST(Union, LeavesSharingTwoSlicesHangUnderOneChildBranches) {
    // Slices 3, 4 at shifts 0 and 5 for both; 7 and 2 at shift 10.
    Word common = 3 | (4 << 5);
    // The two hashes are 7299 and 2179; they agree in their low ten bits (131) and part at shift
    // 10.
    M l = mk({{1, common | (7 << 10)}});
    M r = mk({{2, common | (2 << 10)}});
    M u = union_(l, r);
    ASSERT_TRUE(kt::isValid(u));
    ASSERT_EQ(u.tag(), Tag::BitmapIndexed);
    // A branch whose one child is a branch must stay: each level consumes five bits of the hash,
    // so dropping a level would make lookups read the wrong slice.
    EXPECT_EQ(u.bitmap(), Bitmap(1) << 3);
    M c1 = u.child(0);
    ASSERT_EQ(c1.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(c1.bitmap(), Bitmap(1) << 4);
    M c2 = c1.child(0);
    ASSERT_EQ(c2.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(c2.bitmap(), (Bitmap(1) << 7) | (Bitmap(1) << 2));
    EXPECT_EQ(c2.child(0).node(), r.node()); // slice 2 first, the right map's own Leaf
    EXPECT_EQ(c2.child(1).node(), l.node());
}

TEST(Union, FillingTheLastSliceGivesFull) {
    M all = fullRoot(0);
    // Removing hash 5 leaves 31 children and a bitmap node; the union then supplies the one
    // missing slice, which has to turn the node into Full.
    M most = delete_(k(5, 5), all);
    ASSERT_EQ(most.tag(), Tag::BitmapIndexed);
    M u = union_(most, mk({{5, 5}}));
    EXPECT_EQ(u.tag(), Tag::Full);
    EXPECT_TRUE(kt::isValid(u));
    // Two halves whose bitmaps together cover every slice.
    M lo, hi;
    // Hashes 0 to 15 go to lo and 16 to 31 to hi, so the bitmaps do not overlap and no child needs
    // merging.
    for (Int i = 0; i < 32; ++i) (i < 16 ? lo : hi) = insert(k(i, static_cast<Word>(i)), i, i < 16 ? lo : hi);
    M v = union_(lo, hi);
    EXPECT_EQ(v.tag(), Tag::Full);
    EXPECT_EQ(kid(v, 3), kid(lo, 3)); // one-sided children by reference
    // Slice 20 is the fifth slice present in hi, which starts at 16, hence position 4 there; in
    // the Full result position and slice agree.
    EXPECT_EQ(kid(v, 20), kid(hi, 4));
    // Hash 64 has slice 0 at the root and slice 2 below, so key 99 joins key 0 under the first
    // child and the root keeps its 32 children, whichever side is Full.
    EXPECT_EQ(union_(all, mk({{99, 64}})).tag(), Tag::Full);
    EXPECT_EQ(union_(mk({{99, 64}}), all).tag(), Tag::Full);
}

TEST(Union, BucketsMergeInTheirOwnOrder) {
    struct Case {
        const char* name;
        M left, right;
        std::vector<std::pair<Int, Int>> want; // ids and values of unionWith (+)
    };
    // The bucket keeps its order and newcomers go to the end. With a bucket on both sides the left
    // order wins: {1, 2} and {3, 2} give 1, 2, 3, and key 2 adds up to 20 + 20 = 40. A left Leaf
    // that finds no match goes behind the right bucket's pairs, so {1} and {2, 3} give 2, 3, 1.
    const std::vector<Case> cases = {
        {"leaf into bucket", mk({{1, 7}}), mk({{2, 7}, {3, 7}}), {{2, 20}, {3, 30}, {1, 10}}},
        {"bucket takes leaf", mk({{1, 7}, {2, 7}}), mk({{3, 7}}), {{1, 10}, {2, 20}, {3, 30}}},
        {"bucket and bucket", mk({{1, 7}, {2, 7}}), mk({{3, 7}, {2, 7}}), {{1, 10}, {2, 40}, {3, 30}}},
        {"leaf matching a bucket pair", mk({{3, 7}}), mk({{2, 7}, {3, 7}}), {{2, 20}, {3, 60}}},
        {"bucket pair matching a leaf", mk({{1, 7}, {2, 7}}), mk({{1, 7}}), {{1, 20}, {2, 20}}},
    };
    for (const Case& c : cases) {
        M u = unionWith(plus, c.left, c.right);
        ASSERT_EQ(u.tag(), Tag::Collision) << c.name;
        // The order matters as much as the sums, so the list of pairs is compared rather than
        // looked up key by key.
        EXPECT_EQ(idValues(u), c.want) << c.name;
        EXPECT_TRUE(kt::isValid(u)) << c.name;
    }
}

TEST(Union, KeysStoredAndPassedFollowTheSides) {
    // A left bucket meeting a right Leaf with an equal key: the right key, in the left's slot.
    LM l = lmk({{1, 7, 100}, {2, 7, 101}});
    LM r = lmk({{2, 7, 201}});
    std::vector<Int> passed;
    LM u = unionWithKey([&](const LogKey& key, Int a, Int b) {
        passed.push_back(key.tag);
        return a - b;
    }, l, r);
    EXPECT_EQ(passed, std::vector<Int>{201});
    ASSERT_EQ(u.tag(), Tag::Collision);
    // The slot stays the left bucket's second one, but the key in it is now the right map's,
    // tagged 201.
    EXPECT_EQ(u.pairs()[1].key.tag, 201);
    EXPECT_EQ(u.pairs()[1].value, 0);
    EXPECT_EQ(union_(l, r).pairs()[1].key.tag, 201); // union keeps the left value, but this key
    EXPECT_EQ(union_(l, r).pairs()[1].value, 20);
    // A left Leaf meeting a right bucket: the left key; the leaf's key is the left operand.
    LM vl = lmk({{2, 7, 300}}), vr = lmk({{1, 7, 400}, {2, 7, 401}});
    // Building the maps may compare keys as well, so the log is cleared just before the call under
    // test.
    kt::eqLog().clear();
    LM v = union_(vl, vr);
    EXPECT_EQ(v.pairs()[1].key.tag, 300);
    // Key 2 of the left Leaf is tried against the right bucket from its start, missing key 1
    // before it matches key 2.
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{2, 1}, {2, 2}}));
    // Two buckets: the right key is the left operand, the left key is stored.
    LM wl = lmk({{1, 7, 500}, {2, 7, 501}}), wr = lmk({{2, 7, 600}, {3, 7, 601}});
    kt::eqLog().clear();
    LM w = union_(wl, wr);
    EXPECT_EQ(w.pairs()[1].key.tag, 501);
    // Each right key scans the left bucket in turn: 2 stops at its match in the second slot, 3
    // passes both pairs and is then appended.
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{2, 1}, {2, 2}, {3, 1}, {3, 2}}));
}

TEST(Union, FunctionRunsOncePerCommonKeyOnly) {
    M a, b;
    // Multiplying by 37 modulo 101 gives ids that differ by 101 the same hash, so ids 0 and 101
    // share a bucket. A common id has the same hash in both maps.
    for (Int i = 0; i < 200; ++i) a = insert(k(i, static_cast<Word>(i * 37 % 101)), i, a);
    for (Int i = 100; i < 300; ++i) b = insert(k(i, static_cast<Word>(i * 37 % 101)), i, b);
    Int calls = 0;
    M u = unionWith([&](Int x, Int y) {
        ++calls;
        return x + y;
    }, a, b);
    // The ids run from 0 to 199 and from 100 to 299, so 100 are common and 300 distinct.
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(size(u), 300);
    EXPECT_TRUE(kt::isValid(u));
    calls = 0;
    M c;
    // These hashes share root slices with those in a, for example slice 20 for 500, but no id is
    // common. The walk has to descend and still find nothing to combine.
    for (Int i = 500; i < 520; ++i) c = insert(k(i, static_cast<Word>(i)), i, c);
    (void)unionWith([&](Int, Int) -> Int {
        // The count would reveal a call even if the exception were swallowed on the way out.
        ++calls;
        throw std::runtime_error("never");
    }, a, c);
    EXPECT_EQ(calls, 0);
}

TEST(Union, SelfUnionSharesLeavesOnlyWithoutAFunction) {
    // Keys 2 and 3 share hash 2, so the root holds a Leaf and a bucket.
    M m = mk({{1, 1}, {2, 2}, {3, 2}});
    M u = union_(m, m);
    EXPECT_NE(u.node(), m.node()); // branches are rebuilt
    EXPECT_EQ(kid(u, 0), kid(m, 0));
    M w = unionWith(plus, m, m);
    // With a function, even the same Leaf on both sides has to be combined with itself: 10 becomes
    // 20, so its node cannot be reused.
    EXPECT_NE(kid(w, 0), kid(m, 0));
    EXPECT_EQ(idValues(w), (std::vector<std::pair<Int, Int>>{{1, 20}, {2, 40}, {3, 60}}));
}

// ---------------------------------------------------------------------------------------------
// Submap and disjointness

TEST(Submap, Cases) {
    M e;
    M a = mk({{1, 1}, {2, 2}});
    M b = mk({{1, 1}, {2, 2}, {3, 3}});
    // Rebinds key 2 from 20 to 99; the keys still match those of b, so this map separates the
    // value test from the key test.
    M other = insert(k(2, 2), Int{99}, b);
    M bucket = mk({{1, 7}, {2, 7}});
    struct Case {
        const char* name;
        M m1, m2;
        bool want;
    };
    // In the case below branches, hash 7 + 64 shares root slice 7 with the bucket but has slice 2
    // at the next level, so the second map's bucket sits one branch down and the first map's
    // bucket must be followed there. Hash 7 + 32 also shares the root slice, but as a full hash it
    // differs, so equal ids are no match.
    const std::vector<Case> cases = {
        {"empty in anything", e, b, true},
        {"empty in empty", e, e, true},
        {"nothing in empty", a, e, false},
        {"smaller in larger", a, b, true},
        {"larger in smaller", b, a, false},
        {"unequal value", a, other, false},
        {"Full in BitmapIndexed", fullRoot(0), delete_(k(0, 0), fullRoot(0)), false},
        {"Full in Full", delete_(k(4, 4), fullRoot(0)), fullRoot(0), true},
        {"bucket in leaf", bucket, mk({{1, 7}}), false},
        {"bucket in larger bucket", bucket, mk({{2, 7}, {5, 7}, {1, 7}}), true},
        {"bucket below branches", bucket, union_(mk({{2, 7}, {1, 7}}), mk({{9, 7 + 64}, {8, 3}})), true},
        {"bucket of another hash", bucket, mk({{1, 7 + 32}, {2, 7 + 32}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSubmapOf(c.m1, c.m2), c.want) << c.name;
    // Values 20 and 99 differ for key 2, which the predicate ignores; the same two maps fail under
    // isSubmapOf above.
    EXPECT_TRUE(isSubmapOfBy([](Int, Int) { return true; }, a, other));
    std::vector<std::pair<Int, Int>> args;
    EXPECT_TRUE(isSubmapOfBy([&](Int u, Int w) {
        args.emplace_back(u, w);
        return true;
    }, mk({{1, 1}}), other));
    // The second map has three keys, but the predicate runs just once, for the key that both hold.
    EXPECT_EQ(args, (std::vector<std::pair<Int, Int>>{{10, 10}})); // first map's value first
}

TEST(Submap, StopsAtTheFirstDecidingPosition) {
    LM m1 = lmk({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    LM m2 = lmk({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}});
    // Key 2 now holds 0 instead of 20, so the walk ends there and key 3 must not appear in the
    // log.
    m2 = insert(LogKey{2, 2, 0}, Int{0}, m2);
    kt::eqLog().clear();
    EXPECT_FALSE(isSubmapOf(m1, m2));
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{1, 1}, {2, 2}})); // first map's key left
    kt::eqLog().clear();
    LM big = lmk({{5, 5, 0}});
    // The first map occupies slices 1, 2 and 3, the second slice 5. The first bitmap is not
    // contained in the second, which settles the answer.
    EXPECT_FALSE(isSubmapOf(m1, big)); // bitmaps decide before any key is compared
    EXPECT_TRUE(kt::eqLog().empty());
}

TEST(Disjoint, Cases) {
    M e;
    M a = mk({{1, 1}, {2, 2}});
    struct Case {
        const char* name;
        M m1, m2;
        bool want;
    };
    // Hash 2 + 32 shares root slice 2 with hash 2 and parts from it one level down, so a common
    // slice alone must not count as a common key. In the last case key 9 joins key 109 in the
    // bucket for hash 9, and only that pair makes the two Full maps overlap.
    const std::vector<Case> cases = {
        {"empty first", e, a, true},
        {"empty second", a, e, true},
        {"common leaf", a, mk({{2, 2}, {5, 5}}), false},
        {"no common key", a, mk({{3, 3}, {4, 2 + 32}}), true},
        {"common key in buckets", mk({{1, 7}, {2, 7}}), mk({{3, 7}, {2, 7}}), false},
        {"buckets of one hash, no common key", mk({{1, 7}, {2, 7}}), mk({{3, 7}, {4, 7}}), true},
        {"leaf in a bucket", mk({{2, 7}}), mk({{3, 7}, {2, 7}}), false},
        {"bucket below a branch", mk({{1, 7}, {2, 7}, {9, 1}}), mk({{2, 7}, {3, 7}, {4, 7 + 32}}), false},
        {"Full and BitmapIndexed", fullRoot(0), mk({{40, 3}, {41, 5}}), true},
        {"Full and Full", fullRoot(0), fullRoot(100), true},
        {"Full and Full sharing one", fullRoot(0), insert(k(9, 9), Int{0}, fullRoot(100)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(disjoint(c.m1, c.m2), c.want) << c.name;
        // Disjointness is symmetric, but the two orders pair different node kinds, such as a Leaf
        // with a bucket and a bucket with a Leaf, so both are run.
        EXPECT_EQ(disjoint(c.m2, c.m1), c.want) << c.name << " (swapped)";
        // Shift 0 makes the subtree form start at the root, where it must agree with disjoint.
        EXPECT_EQ(disjointSubtrees(0, c.m1, c.m2), c.want) << c.name;
    }
}

TEST(Disjoint, ComparesOnlyEqualHashesAndFullNodesFromTheTop) {
    LM b1 = lmk({{1, 7, 0}, {2, 7, 0}});
    LM b2 = lmk({{3, 39, 0}, {4, 39, 0}}); // slice 7 at the root, another full hash
    kt::eqLog().clear();
    EXPECT_TRUE(disjoint(b1, b2));
    // Hashes 7 and 39 both have root slice 7, yet buckets with unequal full hashes can hold no
    // equal key, so none is compared.
    EXPECT_TRUE(kt::eqLog().empty());
    LM f1, f2;
    for (Int i = 0; i < 32; ++i) {
        // Both maps get the same 32 hashes with different ids, so each slice pairs two Leaves of
        // equal hash and costs one comparison.
        f1 = insert(LogKey{i, static_cast<Word>(i), 0}, i, f1);
        f2 = insert(LogKey{100 + i, static_cast<Word>(i), 0}, i, f2);
    }
    kt::eqLog().clear();
    EXPECT_TRUE(disjoint(f1, f2));
    ASSERT_EQ(kt::eqLog().size(), 32u);
    // The walk over two Full nodes goes from slice 31 down to 0, so the log starts with ids 31 and
    // 131. An overlap in a high slice is therefore found first.
    EXPECT_EQ(kt::eqLog().front(), (std::pair<Int, Int>{31, 131}));
    EXPECT_EQ(kt::eqLog().back(), (std::pair<Int, Int>{0, 100}));
}

// ---------------------------------------------------------------------------------------------
// Difference

TEST(Difference, MinusItselfIsEmptyWithoutComparisons) {
    LM branch = lmk({{1, 1, 0}, {2, 2, 0}, {3, 2, 0}});
    LM bucket = lmk({{1, 7, 0}, {2, 7, 0}});
    kt::eqLog().clear();
    EXPECT_TRUE(difference(branch, branch).isEmpty());
    EXPECT_TRUE(difference(bucket, bucket).isEmpty());
    // An operand that is the very same node must be recognised by identity, for branches and for
    // buckets alike.
    EXPECT_TRUE(kt::eqLog().empty());
    LM leaf = lmk({{1, 1, 0}});
    // For a single Leaf just the empty result is checked; the log is not looked at again.
    EXPECT_TRUE(difference(leaf, leaf).isEmpty());
}

TEST(Difference, EmptyOperands) {
    M m = mk({{1, 1}, {2, 2}});
    EXPECT_EQ(difference(m, M()).node(), m.node());
    EXPECT_TRUE(difference(M(), m).isEmpty());
    // The function would drop every key it was given, so getting the same root back also shows
    // that it was not called.
    EXPECT_EQ(differenceWith([](Int, Int) { return std::optional<Int>(); }, m, M()).node(), m.node());
}

TEST(Difference, UntouchedSubtreesAndAncestorsAreShared) {
    M m;
    // The multiplier ends in the five bits 17, which is odd, so consecutive ids step through all
    // 32 root slices and each slice receives 15 or 16 keys.
    for (Int i = 0; i < 500; ++i) m = insert(k(i, static_cast<Word>(i * 2654435761u)), i, m);
    M none = mk({{9999, 12345678}});
    EXPECT_EQ(difference(m, none).node(), m.node());
    // Its value is 0 rather than 7: difference goes by the key and ignores the second map's value.
    M one = insert(k(7, static_cast<Word>(Int{7} * 2654435761u)), Int{0}, M());
    M d = difference(m, one);
    EXPECT_EQ(size(d), 499);
    EXPECT_TRUE(kt::isValid(d));
    // For key 7 this is slice 23, since 7 * 17 = 119 leaves 23 modulo 32.
    Int path = index(static_cast<Word>(Int{7} * 2654435761u), 0);
    for (Int i = 0; i < 32; ++i) {
        if (i == path) continue;
        // Slice 23 still has keys after the removal, so both roots stay Full and position equals
        // slice. Only the nodes on the path to key 7 may be new.
        EXPECT_EQ(kid(d, i), kid(m, i)) << "slice " << i;
    }
    // differenceWith keeping every value as it is gives the map itself.
    M other;
    // Ids 250 to 499 are common to both maps, which gives the 250 calls expected below.
    for (Int i = 250; i < 750; ++i) other = insert(k(i, static_cast<Word>(i * 2654435761u)), -i, other);
    Int calls = 0;
    M same = differenceWith([&](Int u, Int) {
        ++calls;
        return std::optional<Int>(u);
    }, m, other);
    // Sharing has to travel upwards: if no child changed, a branch returns itself, up to the root,
    // although the function ran.
    EXPECT_EQ(same.node(), m.node());
    EXPECT_EQ(calls, 250);
}

TEST(Difference, ShapesAfterRemoval) {
    M full = fullRoot(0);
    M d = difference(full, mk({{5, 5}}));
    ASSERT_EQ(d.tag(), Tag::BitmapIndexed);
    // With one child gone the node can no longer be Full; the bitmap lacks just bit 5.
    EXPECT_EQ(d.bitmap(), fullBitmap & ~(Bitmap(1) << 5));
    EXPECT_EQ(d.childCount(), 31);
    // The children above the gap move down one place, so slice 6 is now at position 5, still the
    // same node.
    EXPECT_EQ(kid(d, 5), kid(full, 6));
    // A branch left with one Leaf is replaced by it; left with a branch it keeps one child.
    M two = mk({{1, 1}, {2, 2}});
    M lone = difference(two, mk({{2, 2}, {3, 3}}));
    // The surviving Leaf itself becomes the root; a Leaf carries its full hash, so it can stand at
    // any depth.
    EXPECT_EQ(lone.node(), kid(two, 0));
    // Hashes 1 and 33 share root slice 1 and separate at the next level, so this root has a branch
    // in slice 1 and a Leaf in slice 2.
    M deep = mk({{1, 1}, {2, 1 + 32}, {3, 2}});
    M kept = difference(deep, mk({{3, 2}, {4, 4}}));
    ASSERT_EQ(kept.tag(), Tag::BitmapIndexed);
    // Removing key 3 leaves just that branch. It cannot move up, because its children are placed
    // by the second slice of the hash.
    EXPECT_EQ(kept.bitmap(), Bitmap(1) << 1);
    EXPECT_EQ(kept.node() == deep.node(), false);
    EXPECT_EQ(kid(kept, 0), kid(deep, 0));
    // A bucket of two losing one becomes a Leaf of the bucket's hash.
    M b = difference(mk({{1, 7}, {2, 7}}), mk({{2, 7}}));
    ASSERT_EQ(b.tag(), Tag::Leaf);
    EXPECT_EQ(b.hash(), 7u);
    EXPECT_EQ(b.leaf().key.id, 1);
    // Two pairs remain, so the bucket stays a bucket in its old order; key 4 is not in it and has
    // no effect.
    M b3 = difference(mk({{1, 7}, {2, 7}, {3, 7}}), mk({{2, 7}, {4, 7}}));
    EXPECT_EQ(ids(b3), (std::vector<Int>{1, 3}));
    for (const M& x : {d, lone, kept, b, b3}) EXPECT_TRUE(kt::isValid(x));
}

TEST(Difference, FunctionFormsKeepReplaceOrDrop) {
    M a = mk({{1, 1}, {2, 2}, {3, 7}, {4, 7}, {5, 7}});
    M b = mk({{1, 1}, {2, 2}, {3, 7}, {4, 7}});
    M r = differenceWith([](Int u, Int w) -> std::optional<Int> {
        if (u == 10) return std::nullopt;
        return u + w;
    }, a, b);
    // Key 1 is dropped, keys 2, 3 and 4 are doubled because both maps bind them alike, and key 5
    // keeps 50 because b does not have it.
    EXPECT_EQ(idValues(r), (std::vector<std::pair<Int, Int>>{{2, 40}, {3, 60}, {4, 80}, {5, 50}}));
    EXPECT_TRUE(kt::isValid(r));
    // A kept Leaf value that is the very stored value keeps the Leaf itself.
    M s = differenceWith([](Int u, Int) { return std::optional<Int>(u); }, a, b);
    // Position 1 is the Leaf of key 2, as the root's slices are 1, 2 and 7.
    EXPECT_EQ(kid(s, 1), kid(a, 1));
    EXPECT_EQ(idValues(s), idValues(a));
}

TEST(Difference, BucketAgainstLeafPassesTheSecondKey) {
    LM a = lmk({{1, 7, 100}, {2, 7, 101}, {3, 7, 102}});
    LM b = lmk({{2, 7, 200}});
    std::vector<Int> passed;
    kt::eqLog().clear();
    LM r = differenceWithKey([&](const LogKey& key, Int u, Int) {
        passed.push_back(key.tag);
        return std::optional<Int>(u + 1);
    }, a, b);
    EXPECT_EQ(passed, std::vector<Int>{200});
    // The Leaf's key scans the bucket from the start and stops at its match, so key 3 is not
    // compared.
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{2, 1}, {2, 2}}));
    ASSERT_EQ(r.tag(), Tag::Collision);
    // The replaced pair stays in its slot but takes the second map's key, tagged 200, next to the
    // new value 20 + 1.
    EXPECT_EQ(r.pairs()[1].key.tag, 200);
    EXPECT_EQ(r.pairs()[1].value, 21);
    // difference: the searched (second map's) key is the left operand at a Leaf too.
    LM leafs = lmk({{1, 1, 0}, {2, 2, 0}}), gone = lmk({{2, 2, 0}});
    kt::eqLog().clear();
    EXPECT_EQ(size(difference(leafs, gone)), 1);
    // Key 1 costs no comparison, as the second map, a lone Leaf of hash 2, has nothing with its
    // hash.
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{2, 2}}));
}

TEST(Difference, BucketCarriedBelowABranchComesBackItself) {
    M bucket = mk({{1, 7}, {2, 7}});
    // Hashes 39 and 71 share root slice 7 with the bucket and take slices 1 and 2 below. The
    // bucket's own slice there is 0, which is missing, so it meets no key.
    M branch = mk({{3, 7 + 32}, {4, 7 + 64}, {5, 1}});
    EXPECT_EQ(difference(bucket, branch).node(), bucket.node());
    EXPECT_EQ(differenceWith([](Int u, Int) { return std::optional<Int>(u); }, bucket, branch).node(), bucket.node());
    // Adding key 2 with hash 7 fills that slice; the bucket now loses one of its two pairs and
    // collapses to the Leaf of key 1.
    M hit = difference(bucket, union_(branch, mk({{2, 7}})));
    ASSERT_EQ(hit.tag(), Tag::Leaf);
    EXPECT_EQ(hit.leaf().key.id, 1);
    // Two buckets of one hash: the function forms always build a new bucket.
    M other = mk({{2, 7}, {9, 7}});
    M nb = differenceWith([](Int u, Int) { return std::optional<Int>(u); }, bucket, other);
    // Node identity is given up here although the values are unchanged, in contrast to the missed
    // bucket above, so callers cannot rely on it to detect an unchanged map.
    EXPECT_NE(nb.node(), bucket.node());
    EXPECT_EQ(idValues(nb), idValues(bucket));
}

// ---------------------------------------------------------------------------------------------
// Intersection

TEST(Intersection, EmptyAndDisjointOperands) {
    M m = mk({{1, 1}, {2, 2}});
    EXPECT_TRUE(intersection(m, M()).isEmpty());
    EXPECT_TRUE(intersection(M(), m).isEmpty());
    // Key 3 has the hash of key 1 under another id, and key 4 shares just the root slice of key 2.
    // Both slices are visited and yield nothing.
    M none = intersection(m, mk({{3, 1}, {4, 2 + 32}}));
    // The result must be Empty itself, not a branch without children.
    EXPECT_EQ(none.tag(), Tag::Empty);
}

TEST(Intersection, OneCommonKeyDeepInsideIsALeafAtTheRoot) {
    M a, b;
    for (Int i = 0; i < 300; ++i) a = insert(k(i, static_cast<Word>(i * 0x9E3779B9u)), i, a);
    // Starts at 299, the last id of a, so that is the one common key; its value is negative here,
    // which tells the two maps apart.
    for (Int i = 299; i < 600; ++i) b = insert(k(i, static_cast<Word>(i * 0x9E3779B9u)), -i, b);
    M r = intersection(a, b);
    // Each branch on the way up is left with one Leaf and is replaced by it, so no chain of
    // single-child branches remains.
    ASSERT_EQ(r.tag(), Tag::Leaf);
    EXPECT_EQ(r.leaf().key.id, 299);
    EXPECT_EQ(r.leaf().value, 299);
    M w = intersectionWith([](Int x, Int y) { return x * 1000 + y; }, a, b);
    ASSERT_EQ(w.tag(), Tag::Leaf);
    // 299 * 1000 - 299 is 298701; swapped arguments would give a negative number.
    EXPECT_EQ(w.leaf().value, 299 * 1000 - 299);
}

TEST(Intersection, WhichKeyAndNodeTheResultHolds) {
    LM single = lmk({{2, 2, 100}});
    LM many = lmk({{1, 1, 200}, {2, 2, 201}, {3, 3, 202}});
    LM r1 = intersection(single, many);
    // When the first map is a lone Leaf, a match needs no new node.
    EXPECT_EQ(r1.node(), single.node()); // the first map's Leaf itself
    LM r2 = intersection(many, single);
    ASSERT_EQ(r2.tag(), Tag::Leaf);
    EXPECT_EQ(r2.leaf().key.tag, 100); // the second map's key ...
    EXPECT_EQ(r2.leaf().value, 20);    // ... with the first map's value
    std::vector<Int> passed;
    LM r3 = intersectionWithKey([&](const LogKey& key, Int x, Int y) {
        passed.push_back(key.tag);
        return x - y;
    }, many, single);
    // The function sees the key that gets stored, here that of the lone Leaf in the second map.
    EXPECT_EQ(passed, std::vector<Int>{100});
    EXPECT_EQ(r3.leaf().key.tag, 100);
}

TEST(Intersection, Buckets) {
    M abc = mk({{1, 7}, {2, 7}, {3, 7}});
    M r = intersection(abc, mk({{3, 7}, {1, 7}}));
    ASSERT_EQ(r.tag(), Tag::Collision);
    // The order follows the first bucket, not the 3, 1 of the second.
    EXPECT_EQ(ids(r), (std::vector<Int>{1, 3}));
    M one = intersection(abc, mk({{2, 7}, {9, 7}}));
    // A bucket needs at least two pairs, so a single survivor becomes a Leaf that takes over the
    // bucket's hash.
    ASSERT_EQ(one.tag(), Tag::Leaf);
    EXPECT_EQ(one.hash(), 7u);
    EXPECT_TRUE(intersection(abc, mk({{8, 7}, {9, 7}})).isEmpty());
    LM l1 = lmk({{1, 7, 0}, {2, 7, 0}});
    LM l2 = lmk({{1, 8, 0}, {2, 8, 0}});
    kt::eqLog().clear();
    EXPECT_TRUE(intersection(l1, l2).isEmpty());
    // Hashes 7 and 8 differ, so the equal ids are never compared.
    EXPECT_TRUE(kt::eqLog().empty());
    // A first-map Leaf against a bucket scans it from the start, probed key on the left.
    LM pl = lmk({{2, 7, 0}}), pr = lmk({{1, 7, 0}, {2, 7, 0}});
    kt::eqLog().clear();
    LM p = intersection(pl, pr);
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{2, 1}, {2, 2}}));
    EXPECT_EQ(p.tag(), Tag::Leaf);
}

TEST(Intersection, BranchShapes) {
    M f1 = fullRoot(0), f2 = fullRoot(0);
    EXPECT_EQ(intersection(f1, f2).tag(), Tag::Full);
    // Slice 5 now holds key 100 instead of key 5 and the root is Full again, so two Full nodes
    // meet but produce just 31 children.
    M f3 = insert(k(100, 5), Int{0}, delete_(k(5, 5), fullRoot(0)));
    M r = intersection(f1, f3);
    ASSERT_EQ(r.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(r.bitmap(), fullBitmap & ~(Bitmap(1) << 5));
    // Equal Leaves come from the first map, by reference.
    EXPECT_EQ(kid(r, 0), kid(f1, 0));
    // A lone surviving branch child stays wrapped.
    M a = mk({{1, 1}, {2, 1 + 32}, {3, 2}});
    // Slice 1 matches completely, while in slice 2 hashes 2 and 34 part one level down and leave
    // nothing.
    M b = mk({{1, 1}, {2, 1 + 32}, {4, 2 + 32}});
    M w = intersection(a, b);
    ASSERT_EQ(w.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(w.bitmap(), Bitmap(1) << 1);
    // The surviving child is a branch, which depends on its depth, so the root has to keep it as
    // an only child.
    EXPECT_EQ(w.child(0).tag(), Tag::BitmapIndexed);
    for (const M& x : {r, w}) EXPECT_TRUE(kt::isValid(x));
}

TEST(Intersection, FunctionRunsOncePerCommonKeyDuringTheCall) {
    M a = mk({{1, 1}, {2, 2}, {3, 7}, {4, 7}});
    M b = mk({{2, 2}, {3, 7}, {4, 7}, {5, 5}});
    std::vector<Int> order;
    auto w = intersectionWithKey([&](const CKey& key, Int x, Int y) {
        order.push_back(key.id);
        return std::to_string(x + y);
    }, a, b);
    // The order is checked before anything reads the result, so a version that put off the calls
    // until lookup would fail here.
    EXPECT_EQ(order, (std::vector<Int>{2, 3, 4}));
    order.clear();
    // The same calls in the same order are expected of this form, with a result of the first map's
    // value type.
    auto u = intersectionWithKey_u([&](const CKey& key, Int x, Int y) {
        order.push_back(key.id);
        return x - y;
    }, a, b);
    EXPECT_EQ(order, (std::vector<Int>{2, 3, 4}));
    EXPECT_EQ(lookup(k(2, 2), u), std::optional<Int>(0));
    EXPECT_EQ(lookup(k(3, 7), w), std::optional<std::string>("60"));
    EXPECT_TRUE(kt::isValid(w));
}

// A branch built with an Empty child (the node-building forms allow one): the walks count that
// slot as missing, and their results have no such child.
TEST(Combine, BranchesWithAnEmptyChild) {
    // Slot 0 is marked in the bitmap but holds Empty; keys 1 and 2 sit in slots 1 and 2. The
    // bitmap therefore promises a child that has no keys, and bitmap arithmetic alone would give
    // wrong answers.
    M holey = M::BitmapIndexed(0b111, A::fromList(3, std::vector<M>{M(), mk({{1, 1}}), mk({{2, 2}})}));
    M other = mk({{2, 2}, {3, 0}});
    M d = difference(holey, other);
    // The empty slot must not be copied into the result, or the invariant check would fail.
    EXPECT_TRUE(kt::isValid(d));
    EXPECT_EQ(ids(d), std::vector<Int>{1});
    M i = intersection(holey, other);
    EXPECT_TRUE(kt::isValid(i));
    EXPECT_EQ(ids(i), std::vector<Int>{2});
    M i2 = intersection(other, holey);
    EXPECT_EQ(ids(i2), std::vector<Int>{2});
    EXPECT_FALSE(disjoint(holey, other));
    // Key 3 has slice 0, so it lands on the Empty child; overlapping bitmaps must not be taken for
    // a common key.
    EXPECT_TRUE(disjoint(holey, mk({{3, 0}})));
    EXPECT_TRUE(isSubmapOf(mk({{1, 1}}), holey));
    EXPECT_FALSE(isSubmapOf(mk({{3, 0}}), holey));
    // Key 3 survives because Empty removes nothing, while key 2 meets its equal in slot 2.
    EXPECT_EQ(ids(difference(other, holey)), std::vector<Int>{3});
}

// The second map's value type may differ from the first's.
TEST(Combine, OperandsOfTwoValueTypes) {
    using SM = HashMap<CKey, std::string>;
    M a = mk({{1, 1}, {2, 7}, {3, 7}, {4, 4}});
    SM b;
    // Each key is bound to its id as text, so the strings have length 1 and add 1 to a matched
    // value below.
    for (auto [id, h] : std::vector<std::pair<Int, Word>>{{2, 7}, {4, 4}, {5, 7}}) b = insert(k(id, h), std::to_string(id), b);
    EXPECT_EQ(ids(difference(a, b)), (std::vector<Int>{1, 3}));
    M dw = differenceWith([](Int u, const std::string& w) { return std::optional<Int>(u + static_cast<Int>(w.size())); },
                          a, b);
    // Slices 1 and 4 come before the bucket in slice 7, so key 4 precedes keys 2 and 3. Keys 1 and
    // 3 have no match and keep 10 and 30.
    EXPECT_EQ(idValues(dw), (std::vector<std::pair<Int, Int>>{{1, 10}, {4, 41}, {2, 21}, {3, 30}})); // trie order
    EXPECT_EQ(ids(intersection(a, b)), (std::vector<Int>{4, 2}));
    auto iw = intersectionWith([](Int u, const std::string& w) { return w + "=" + std::to_string(u); }, a, b);
    // The result can have a third value type; here the function receives 40 from a first and the
    // text from b second.
    EXPECT_EQ(lookup(k(4, 4), iw), std::optional<std::string>("4=40"));
    EXPECT_FALSE(disjoint(a, b));
    EXPECT_FALSE(disjoint(b, a));
    // Without key 5 the keys left in b, 2 and 4, are both in a. The predicate takes the string
    // first, since b is now the first operand.
    EXPECT_TRUE(isSubmapOfBy([](const std::string&, Int) { return true; }, delete_(k(5, 7), b), a));
    // Key 5 shares the bucket hash 7 with keys 2 and 3 of a but equals neither, so a predicate
    // that accepts everything does not help.
    EXPECT_FALSE(isSubmapOfBy([](const std::string&, Int) { return true; }, b, a));
}

}  // namespace combine_test_cpp
