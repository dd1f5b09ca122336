// Insertion, lookup, deletion and alteration: the shapes they build, what they share and
// return unchanged, their errors, and the order in which they compare keys.
#include "fixtures.hpp"

#include <functional>
#include <string>

namespace ops_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using kt::LogKey;
using M = HashMap<CKey, Int>;
using LM = HashMap<LogKey, Int>;
using SM = HashMap<CKey, std::string>;

namespace {
CKey k(Int id, Word h) { return CKey{id, h}; }
std::vector<Int> bucketIds(const M& m) {
    std::vector<Int> ids;
    for (Int i = 0; i < m.pairs().size(); ++i) ids.push_back(m.pairs()[i].key.id);
    return ids;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Lookup

TEST(Lookup, AbsentForms) {
    M e;
    EXPECT_EQ(lookup(k(1, 1), e), std::nullopt);
    EXPECT_FALSE(member(k(1, 1), e));
    EXPECT_EQ(findWithDefault(Int{9}, k(1, 1), e), 9);
    EXPECT_EQ(lookupDefault(Int{9}, k(1, 1), e), 9);
    EXPECT_EQ(lookup_u(k(1, 1), e), nullptr);
    M m = insert(k(1, 1), Int{5}, e);
    EXPECT_EQ(indexMaybe(m, k(1, 1)), 5); // the map first, then the key
    EXPECT_EQ(findWithDefault(Int{9}, k(1, 1), m), 5);
    EXPECT_EQ(lookup_(1, k(1, 1), m), 5);
    EXPECT_EQ(lookup_(2, k(1, 1), m), std::nullopt); // a supplied hash is trusted
    EXPECT_EQ(lookupResToMaybe(lookupRecordCollision(1, k(1, 1), m)), 5);
    EXPECT_EQ(lookupResToMaybe(lookupRecordCollision(1, k(2, 1), m)), std::nullopt);
}

TEST(Lookup, SameHashOtherKeyComparesOnce) {
    LM m = insert(LogKey{1, 7}, Int{1}, LM());
    kt::eqLog().clear();
    EXPECT_FALSE(member(LogKey{2, 7}, m));
    EXPECT_EQ(kt::eqLog().size(), 1u);
    kt::eqLog().clear();
    EXPECT_FALSE(member(LogKey{3, 8}, m)); // another hash: no comparison at all
    EXPECT_TRUE(kt::eqLog().empty());
}

TEST(Lookup, PositionsInCollisions) {
    M m;
    for (Int id : {1, 2, 3}) m = insert(k(id, 40), id * 10, m);
    auto r = lookupRecordCollision(40, k(3, 40), m);
    ASSERT_TRUE(std::holds_alternative<Present<Int>>(r));
    EXPECT_EQ(std::get<Present<Int>>(r), (Present<Int>{30, 2}));
    M l = insert(k(1, 41), Int{7}, M());
    EXPECT_EQ(std::get<Present<Int>>(lookupRecordCollision(41, k(1, 41), l)), (Present<Int>{7, -1}));
    auto u = lookupRecordCollision_u(40, k(2, 40), m);
    ASSERT_NE(u.value, nullptr);
    EXPECT_EQ(*u.value, 20);
    EXPECT_EQ(u.position, 1);
}

TEST(Lookup, LookupKeyGivesTheStoredKey) {
    LM m = insert(LogKey{1, 5, 100}, Int{1}, LM());
    auto got = lookupKey(LogKey{1, 5, 200}, m);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->tag, 100);
    EXPECT_EQ(lookupKey(LogKey{2, 5, 0}, m), std::nullopt);
    const LogKey* deep = lookupKeyInSubtree(0, 5, LogKey{1, 5, 0}, m);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->tag, 100);
}

TEST(Lookup, BangRaisesWithTheCallersStack) {
    M m = insert(k(1, 1), Int{5}, M());
    EXPECT_EQ(index(m, k(1, 1)), 5);
    EXPECT_EQ(m[k(1, 1)], 5);
    int line = 0;
    try {
        line = __LINE__ + 1;
        (void)index(m, k(2, 1));
        FAIL() << "no exception";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.HashMap.Internal.(!): key not found");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(prettySrcLoc(frames[0].second), "./Data/HashMap/Internal:784:16 in kolvar:Data.HashMap.Internal");
        EXPECT_EQ(frames[1].first, "!");
        EXPECT_EQ(frames[1].second.srcLocStartLine, line);
    }
    // The operator form names its caller's line too.
    try {
        line = __LINE__ + 1;
        (void)m[k(2, 1)];
        FAIL() << "no exception";
    } catch (const ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1].first, "!");
        EXPECT_EQ(frames[1].second.srcLocStartLine, line);
        EXPECT_NE(frames[1].second.srcLocFile.find("ops_test.cpp"), std::string::npos) << frames[1].second.srcLocFile;
    }
    // A frozen caller stack is kept as it is.
    try {
        (void)index(m, k(2, 1), CallStack::at("f").freeze());
        FAIL() << "no exception";
    } catch (const ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "f");
    }
    EXPECT_THROW((void)m[k(3, 3)], ErrorCall);
}

// ---------------------------------------------------------------------------------------------
// Insertion

TEST(Insert, SingletonAndFirstInsertAreLeaves) {
    M s = singleton(k(1, 9), Int{3});
    M i = insert(k(1, 9), Int{3}, M());
    EXPECT_EQ(s.tag(), Tag::Leaf);
    EXPECT_EQ(i.tag(), Tag::Leaf);
    EXPECT_EQ(s.hash(), 9u);
    EXPECT_TRUE(s == i);
}

TEST(Insert, SameValueObjectReturnsTheMapItself) {
    M m = insert(k(2, 0x22), Int{2}, insert(k(1, 0x21), Int{1}, M()));
    EXPECT_TRUE(ptrEq(insert(k(1, 0x21), Int{1}, m), m));
    M changed = insert(k(1, 0x21), Int{5}, m);
    EXPECT_FALSE(ptrEq(changed, m));
    EXPECT_EQ(lookup(k(1, 0x21), m), 1); // the old version is untouched
    EXPECT_EQ(lookup(k(1, 0x21), changed), 5);
    EXPECT_TRUE(ptrEq(changed.child(1), m.child(1))); // the other leaf is shared

    // A value without identity of its own (a string) always makes a new path.
    SM sm = insert(k(1, 1), std::string("a"), SM());
    EXPECT_FALSE(ptrEq(insert(k(1, 1), std::string("a"), sm), sm));
    // In a Collision even the same value gives a new map.
    M c = insert(k(2, 0x21), Int{2}, insert(k(1, 0x21), Int{1}, M()));
    EXPECT_FALSE(ptrEq(insert(k(1, 0x21), Int{1}, c), c));
}

TEST(Insert, EqualKeyStoresTheNewKeyObject) {
    LM m = insert(LogKey{1, 3, 100}, Int{1}, LM());
    LM m2 = insert(LogKey{1, 3, 200}, Int{2}, m);
    EXPECT_EQ(m2.leaf().key.tag, 200);
    EXPECT_EQ(m.leaf().key.tag, 100);
    // With the very same value the map comes back and so does the old key.
    LM m3 = insert(LogKey{1, 3, 300}, Int{1}, m);
    EXPECT_EQ(m3.leaf().key.tag, 100);
}

TEST(Insert, CollisionsKeepInsertionOrder) {
    M m = insert(k(1, 0x33), Int{1}, M());
    m = insert(k(2, 0x33), Int{2}, m);
    ASSERT_EQ(m.tag(), Tag::Collision);
    EXPECT_EQ(bucketIds(m), (std::vector<Int>{1, 2})); // the old pair first
    m = insert(k(3, 0x33), Int{3}, m);
    EXPECT_EQ(bucketIds(m), (std::vector<Int>{1, 2, 3}));
    m = insert(k(1, 0x33), Int{10}, m);
    EXPECT_EQ(bucketIds(m), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(m.pairs()[0].value, 10);
}

TEST(Insert, NextToACollisionNestsIt) {
    // 0x21 and 0x41 share slice 1 at shift 0 and differ at shift 5.
    M c = insert(k(2, 0x21), Int{2}, insert(k(1, 0x21), Int{1}, M()));
    M m = insert(k(3, 0x41), Int{3}, c);
    ASSERT_EQ(m.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(m.bitmap(), 0x2u);
    ASSERT_EQ(m.childCount(), 1);
    M inner = m.child(0);
    ASSERT_EQ(inner.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(inner.bitmap(), 0x6u);
    EXPECT_TRUE(ptrEq(inner.child(0), c)); // the collision itself, slice 1
    EXPECT_EQ(inner.child(1).leaf().key.id, 3);
    EXPECT_TRUE(kt::isValid(m));
}

TEST(Insert, ThirtySecondSliceMakesFull) {
    M m;
    for (Word h = 0; h < 31; ++h) m = insert(k(static_cast<Int>(h), h), Int{0}, m);
    ASSERT_EQ(m.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(m.childCount(), 31);
    M full = insert(k(31, 31), Int{0}, m);
    ASSERT_EQ(full.tag(), Tag::Full);
    EXPECT_EQ(full.childCount(), 32);
    M again = insert(k(32, 32), Int{0}, full); // slice 0 again, one level down
    EXPECT_EQ(again.tag(), Tag::Full);
    EXPECT_TRUE(kt::isValid(again));
    for (Int i = 1; i < 32; ++i) EXPECT_TRUE(ptrEq(again.child(i), full.child(i)));
}

TEST(Insert, NewKeyAndExistingKeyPaths) {
    LM m = insert(LogKey{1, 9}, Int{1}, LM());
    kt::eqLog().clear();
    LM c = insertNewKey(9, LogKey{2, 9}, Int{2}, m);
    EXPECT_TRUE(kt::eqLog().empty()); // no key compared
    ASSERT_EQ(c.tag(), Tag::Collision);
    EXPECT_EQ(c.pairs()[0].key.id, 1);
    EXPECT_EQ(c.pairs()[1].key.id, 2);

    M leaf = insert(k(1, 0x5), Int{1}, insert(k(2, 0x6), Int{2}, M()));
    M r = insertKeyExists(-1, 0x5, k(1, 0x5), Int{7}, leaf);
    EXPECT_EQ(lookup(k(1, 0x5), r), 7);
    EXPECT_EQ(lookup(k(2, 0x6), r), 2);
    M col = insert(k(2, 0x5), Int{2}, insert(k(1, 0x5), Int{1}, M()));
    M r2 = insertKeyExists(1, 0x5, k(2, 0x5), Int{20}, col);
    EXPECT_EQ(bucketIds(r2), (std::vector<Int>{1, 2}));
    EXPECT_EQ(r2.pairs()[1].value, 20);
    EXPECT_EQ(r2.hash(), 0x5u);
    // A position the map does not have is refused rather than followed.
    EXPECT_THROW(insertKeyExists(5, 0x5, k(2, 0x5), Int{0}, col), ErrorCall);
    EXPECT_THROW(insertKeyExists(-1, 0x7, k(9, 0x7), Int{0}, leaf), ErrorCall);
    EXPECT_THROW(deleteKeyExists(2, 0x5, k(2, 0x5), col), ErrorCall);
}

TEST(Insert, UnsafeInsertWritesOnlyWhatNothingElseHolds) {
    M m;
    for (Word h = 0; h < 40; ++h) m = insert(k(static_cast<Int>(h), h), Int{0}, m);
    M keep = m; // another holder: the in-place path must copy
    M m2 = unsafeInsert(k(100, 3), Int{1}, std::move(m));
    EXPECT_EQ(size(keep), 40);
    EXPECT_FALSE(member(k(100, 3), keep));
    EXPECT_TRUE(member(k(100, 3), m2));
    EXPECT_TRUE(kt::isValid(keep));
    EXPECT_TRUE(kt::isValid(m2));

    // A private map is updated in place: the root node stays the same object.
    const void* root = m2.node();
    M m3 = unsafeInsert(k(101, 5), Int{1}, std::move(m2));
    EXPECT_EQ(static_cast<const void*>(m3.node()), root);
    EXPECT_TRUE(member(k(101, 5), m3));

    M w = unsafeInsertWithKey([](const CKey& key, Int nw, Int old) { return key.id * 100 + nw * 10 + old; },
                              k(101, 5), Int{2}, std::move(m3));
    EXPECT_EQ(lookup(k(101, 5), w), 101 * 100 + 2 * 10 + 1);
    M c = insert(k(201, 77), Int{1}, insert(k(200, 77), Int{1}, M()));
    c = unsafeInsertWithKey([](const CKey&, Int nw, Int old) { return nw + old; }, k(201, 77), Int{5}, std::move(c));
    EXPECT_EQ(lookup(k(201, 77), c), 6);
}

// ---------------------------------------------------------------------------------------------
// Deletion

TEST(Delete, CollapsesToCanonicalShapes) {
    EXPECT_TRUE(delete_(k(1, 1), insert(k(1, 1), Int{1}, M())).isEmpty());

    // One of two colliding keys: a Leaf with the other pair and the common hash.
    M c = insert(k(2, 0x44), Int{2}, insert(k(1, 0x44), Int{1}, M()));
    M l = delete_(k(1, 0x44), c);
    ASSERT_EQ(l.tag(), Tag::Leaf);
    EXPECT_EQ(l.leaf().key.id, 2);
    EXPECT_EQ(l.hash(), 0x44u);
    // From three, the other two keep their order.
    M c3 = insert(k(3, 0x44), Int{3}, c);
    EXPECT_EQ(bucketIds(delete_(k(2, 0x44), c3)), (std::vector<Int>{1, 3}));

    // Two leaves under a chain of one-child nodes: the survivor moves up to the root.
    M deep = insert(k(2, 0x401), Int{2}, insert(k(1, 0x001), Int{1}, M()));
    ASSERT_EQ(deep.tag(), Tag::BitmapIndexed);
    M up = delete_(k(1, 0x001), deep);
    EXPECT_EQ(up.tag(), Tag::Leaf);
    EXPECT_EQ(up.leaf().key.id, 2);

    // The other child is a branch: a one-child BitmapIndexed remains.
    M t = insert(k(3, 0x2), Int{3}, deep);
    M left = delete_(k(3, 0x2), t);
    ASSERT_EQ(left.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(left.childCount(), 1);
    EXPECT_EQ(left.bitmap(), 0x2u);
    EXPECT_TRUE(kt::isValid(left));
}

TEST(Delete, FullLosesAChild) {
    M m;
    for (Word h = 0; h < 32; ++h) m = insert(k(static_cast<Int>(h), h), Int{0}, m);
    ASSERT_EQ(m.tag(), Tag::Full);
    M d = delete_(k(7, 7), m);
    ASSERT_EQ(d.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(d.bitmap(), 0xffffffffu & ~(Bitmap(1) << 7));
    EXPECT_EQ(d.childCount(), 31);
    EXPECT_TRUE(kt::isValid(d));
}

TEST(Delete, AbsentKeyReturnsTheMapItself) {
    M m;
    for (Word h = 0; h < 50; ++h) m = insert(k(static_cast<Int>(h), h * 3), Int{0}, m);
    m = insert(k(99, 6), Int{0}, m); // a collision
    struct Case {
        const char* what;
        CKey key;
    };
    for (const Case& c : {Case{"slice absent", k(500, 0x1f)}, Case{"same hash, other key", k(501, 9)},
                          Case{"collision hash, other key", k(502, 6)}, Case{"leaf hash differs", k(503, 0x403)}}) {
        EXPECT_TRUE(ptrEq(delete_(c.key, m), m)) << c.what;
    }
    EXPECT_TRUE(delete_(k(1, 1), M()).isEmpty());
}

TEST(Delete, AlterFDeleteTakesTheBucketsHashAndPairs) {
    M c = insert(k(2, 0x44), Int{2}, insert(k(1, 0x44), Int{1}, M()));
    const auto& ps = c.pairs();
    // Another hash, and an absent key of the same hash: a node rebuilt from the same hash and
    // the very same pair array.
    for (CKey key : {k(9, 0x45), k(9, 0x44)}) {
        M r = alterF_deleteFromSubtree(Hash{0x44}, ps, key, static_cast<Hash>(key.h), 0);
        ASSERT_EQ(r.tag(), Tag::Collision) << key.h;
        EXPECT_FALSE(ptrEq(r, c));
        EXPECT_EQ(r.hash(), 0x44u);
        EXPECT_TRUE(Array::unsafeSameArray(r.pairs(), ps));
    }
    // Two pairs less one: a Leaf of the other pair with the bucket's hash.
    M l = alterF_deleteFromSubtree(Hash{0x44}, ps, k(1, 0x44), 0x44, 0);
    ASSERT_EQ(l.tag(), Tag::Leaf);
    EXPECT_EQ(l.leaf().key.id, 2);
    EXPECT_EQ(l.hash(), 0x44u);
    // Three pairs less one: the others in their order.
    M c3 = insert(k(3, 0x44), Int{3}, c);
    EXPECT_EQ(bucketIds(alterF_deleteFromSubtree(Hash{0x44}, c3.pairs(), k(2, 0x44), 0x44, 0)), (std::vector<Int>{1, 3}));
    // And through the walk: deleting an absent colliding key shares the whole map.
    M m = insert(k(5, 0x3), Int{5}, c);
    EXPECT_TRUE(ptrEq(deleteFromSubtree(0, 0x44, k(9, 0x44), m), m));
    EXPECT_TRUE(ptrEq(delete__(0x44, k(9, 0x44), m), m));
}

// ---------------------------------------------------------------------------------------------
// Adjusting, updating, altering

TEST(Alter, InsertWithCombinesNewThenOld) {
    SM m = insert(k(1, 1), std::string("old"), SM());
    bool called = false;
    auto f = [&called](const std::string& nw, const std::string& old) {
        called = true;
        return nw + "+" + old;
    };
    SM a = insertWith(f, k(2, 2), std::string("fresh"), m);
    EXPECT_FALSE(called);
    EXPECT_EQ(lookup(k(2, 2), a), "fresh");
    SM b = insertWith(f, k(1, 1), std::string("new"), m);
    EXPECT_EQ(lookup(k(1, 1), b), "new+old");
    // Even a combination that gives the old value back makes a new map.
    M im = insert(k(1, 1), Int{4}, M());
    EXPECT_FALSE(ptrEq(insertWith([](Int, Int old) { return old; }, k(1, 1), Int{9}, im), im));

    // Same hash, other key: a Collision, the old pair first.
    SM c = insertWith(f, k(3, 1), std::string("c"), m);
    ASSERT_EQ(c.tag(), Tag::Collision);
    EXPECT_EQ(c.pairs()[0].key.id, 1);
    EXPECT_EQ(c.pairs()[1].key.id, 3);
    // Into a Collision of another hash: nested under a BitmapIndexed node.
    SM n = insertWith(f, k(4, 2), std::string("d"), c);
    EXPECT_EQ(n.tag(), Tag::BitmapIndexed);
    EXPECT_TRUE(ptrEq(n.child(0), c));
}

TEST(Alter, StoredKeyIsTheSearchedKey) {
    LM m = insert(LogKey{2, 8, 0}, Int{0}, insert(LogKey{1, 8, 0}, Int{0}, LM())); // a Collision
    LM leafMap = insert(LogKey{1, 9, 0}, Int{0}, LM());
    auto tagOf = [](const LM& mm, Int id, Word h) { return *lookupKey(LogKey{id, h, -1}, mm); };
    EXPECT_EQ(tagOf(insertWith([](Int a, Int b) { return a + b; }, LogKey{1, 9, 5}, Int{1}, leafMap), 1, 9).tag, 5);
    EXPECT_EQ(tagOf(adjust([](Int a) { return a + 1; }, LogKey{1, 9, 6}, leafMap), 1, 9).tag, 6);
    EXPECT_EQ(tagOf(insertWith([](Int a, Int b) { return a + b; }, LogKey{2, 8, 7}, Int{1}, m), 2, 8).tag, 7);
    EXPECT_EQ(tagOf(adjust([](Int a) { return a + 1; }, LogKey{2, 8, 8}, m), 2, 8).tag, 8);
}

TEST(Alter, IdentityDecidesWhetherTheMapChanges) {
    M m = insert(k(2, 0x22), Int{2}, insert(k(1, 0x21), Int{1}, M()));
    auto nothing = [](const std::optional<Int>&) -> std::optional<Int> { return std::nullopt; };
    EXPECT_TRUE(ptrEq(alter(nothing, k(9, 0x29), m), m));
    auto same = [](const std::optional<Int>& o) { return o; };
    EXPECT_TRUE(ptrEq(alter(same, k(1, 0x21), m), m));
    // Equal but distinct objects copy the path.
    SM sm = insert(k(1, 1), std::string("v"), SM());
    SM sm2 = alter([](const std::optional<std::string>& o) { return o; }, k(1, 1), sm);
    EXPECT_FALSE(ptrEq(sm2, sm));
    EXPECT_TRUE(sm2 == sm);
    // adjust# keeps the map for the very same value; adjust never does for a present key.
    EXPECT_TRUE(ptrEq(adjust_u([](Int x) { return x; }, k(1, 0x21), m), m));
    EXPECT_FALSE(ptrEq(adjust([](Int x) { return x; }, k(1, 0x21), m), m));
    EXPECT_TRUE(ptrEq(adjust([](Int x) { return x + 1; }, k(9, 0x29), m), m));
    EXPECT_TRUE(ptrEq(update([](Int x) -> std::optional<Int> { return x; }, k(9, 0x29), m), m));
    // insertModifying: the given value for a new key, the modifier for a present one.
    M a = insertModifying(Int{50}, [](Int x) { return x * 2; }, k(3, 0x23), m);
    EXPECT_EQ(lookup(k(3, 0x23), a), 50);
    M b = insertModifying(Int{50}, [](Int x) { return x * 2; }, k(1, 0x21), m);
    EXPECT_EQ(lookup(k(1, 0x21), b), 2);
    EXPECT_TRUE(ptrEq(insertModifying(Int{50}, [](Int x) { return x; }, k(1, 0x21), m), m));
}

TEST(Alter, AdjustNeverChangesTheShape) {
    M m;
    for (Word h = 0; h < 40; ++h) m = insert(k(static_cast<Int>(h), h), Int{0}, m);
    m = insert(k(100, 5), Int{0}, m);
    M a = adjust([](Int x) { return x + 1; }, k(100, 5), m);
    EXPECT_TRUE(equalKeys(a, m));
    EXPECT_EQ(lookup(k(100, 5), a), 1);
}

TEST(Alter, UpdateRemovesWithCollapse) {
    M c = insert(k(2, 0x44), Int{2}, insert(k(1, 0x44), Int{1}, M()));
    M u = update([](Int) -> std::optional<Int> { return std::nullopt; }, k(1, 0x44), c);
    ASSERT_EQ(u.tag(), Tag::Leaf);
    EXPECT_EQ(u.leaf().key.id, 2);
    M v = update([](Int x) -> std::optional<Int> { return x + 5; }, k(2, 0x44), c);
    EXPECT_EQ(lookup(k(2, 0x44), v), 7);
}

TEST(Alter, FunctorForms) {
    M m = insert(k(1, 1), Int{1}, M());
    // The optional functor: nothing from f is nothing overall.
    auto none = alterF<kt::OptA>([](const std::optional<Int>&) -> std::optional<std::optional<Int>> { return std::nullopt; },
                                 k(1, 1), m);
    EXPECT_FALSE(none);
    auto del = alterF<kt::OptA>(
        [](const std::optional<Int>& o) -> std::optional<std::optional<Int>> {
            EXPECT_EQ(o, 1);
            return std::optional<Int>();
        },
        k(1, 1), m);
    ASSERT_TRUE(del);
    EXPECT_TRUE(del->isEmpty());
    auto keep = alterF<kt::OptA>([](const std::optional<Int>&) { return std::optional<std::optional<Int>>(std::optional<Int>()); },
                                 k(2, 2), m);
    ASSERT_TRUE(keep);
    EXPECT_TRUE(ptrEq(*keep, m));

    // The writer functor: f's log comes through, the map is rebuilt from its result.
    auto logged = alterFEager<kt::LogA>(
        [](const std::optional<Int>& o) { return kt::Logged<std::optional<Int>>{{o ? "had" : "none"}, 9}; }, k(2, 2), m);
    EXPECT_EQ(logged.log, std::vector<std::string>{"none"});
    EXPECT_EQ(lookup(k(2, 2), logged.value), 9);
    auto same = alterFEager<kt::LogA>([](const std::optional<Int>& o) { return kt::Logged<std::optional<Int>>{{}, o}; },
                                      k(1, 1), m);
    EXPECT_TRUE(ptrEq(same.value, m));
    auto weird = alterFWeird<kt::LogA>(std::string("ignored"), 42,
                                       [](const std::optional<Int>&) { return kt::Logged<std::optional<Int>>{{"w"}, std::nullopt}; },
                                       k(1, 1), m);
    EXPECT_TRUE(weird.value.isEmpty());
    EXPECT_EQ(weird.log, std::vector<std::string>{"w"});
}

TEST(Alter, InternalErrorValues) {
    try {
        test_bottom();
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.HashMap.alterF internal error: hit test_bottom");
        EXPECT_EQ(prettySrcLoc(e.callStack().getCallStack().at(0).second),
                  "./Data/HashMap/Internal:1372:15 in kolvar:Data.HashMap.Internal");
    }
    try {
        bogus();
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.HashMap.alterF internal error: hit bogus#");
        EXPECT_EQ(prettySrcLoc(e.callStack().getCallStack().at(0).second),
                  "./Data/HashMap/Internal:1377:12 in kolvar:Data.HashMap.Internal");
    }
}

// ---------------------------------------------------------------------------------------------
// Which key is the left operand of ==: the stored key in a Leaf for the walks that insert,
// adjust or delete; the searched key in a bucket, and in every lookup.

TEST(KeyOrder, LeafStoredKeyLeftBucketSearchedKeyLeft) {
    const Int searched = 1;
    LM leafMap = insert(LogKey{1, 5}, Int{1}, LM());
    LM collMap = insert(LogKey{2, 5}, Int{2}, insert(LogKey{3, 5}, Int{3}, insert(LogKey{1, 5}, Int{1}, LM())));
    LogKey key{searched, 5};
    struct Op {
        const char* name;
        bool leafStoredLeft; // in a Leaf, the stored key is the left operand
        std::function<void(const LM&)> run;
    };
    const std::vector<Op> ops = {
        {"lookup", false, [&](const LM& m) { (void)lookup(key, m); }},
        {"lookupKey", false, [&](const LM& m) { (void)lookupKey(key, m); }},
        {"alter", false, [&](const LM& m) { (void)alter([](const std::optional<Int>&) { return std::optional<Int>(4); }, key, m); }},
        {"insert", true, [&](const LM& m) { (void)insert(key, Int{9}, m); }},
        {"delete", true, [&](const LM& m) { (void)delete_(key, m); }},
        {"insertWith", true, [&](const LM& m) { (void)insertWith([](Int a, Int b) { return a + b; }, key, Int{9}, m); }},
        {"insertModifying", true, [&](const LM& m) { (void)insertModifying(Int{9}, [](Int a) { return a + 1; }, key, m); }},
        {"adjust", true, [&](const LM& m) { (void)adjust([](Int a) { return a + 1; }, key, m); }},
        {"adjust#", true, [&](const LM& m) { (void)adjust_u([](Int a) { return a; }, key, m); }},
        {"unsafeInsert", true, [&](const LM& m) { (void)unsafeInsert(key, Int{9}, LM(m)); }},
        {"unsafeInsertWithKey", true,
         [&](const LM& m) { (void)unsafeInsertWithKey([](const LogKey&, Int a, Int) { return a; }, key, Int{9}, LM(m)); }},
    };
    for (const Op& op : ops) {
        kt::eqLog().clear();
        op.run(leafMap);
        using LR = std::vector<std::pair<Int, Int>>;
        EXPECT_EQ(kt::eqLog(), op.leafStoredLeft ? (LR{{1, searched}}) : (LR{{searched, 1}})) << op.name << " in a Leaf";
        kt::eqLog().clear();
        op.run(collMap);
        ASSERT_FALSE(kt::eqLog().empty()) << op.name;
        for (auto [left, right] : kt::eqLog())
            EXPECT_EQ(left, searched) << op.name << " in a bucket compared " << left << " == " << right;
    }
    // A list construction: the second pair meets the first in a Leaf, the third meets the bucket.
    kt::eqLog().clear();
    (void)fromList(std::vector<std::pair<LogKey, Int>>{{LogKey{3, 5}, 0}, {LogKey{1, 5}, 0}, {LogKey{1, 5}, 0}});
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{3, 1}, {1, 3}, {1, 1}}));
}

TEST(KeyOrder, AsymmetricEqualityFollowsTheOperandOrder) {
    using AM = HashMap<kt::AsymKey, Int>;
    // A wild key equals whatever it is compared with as the left operand, and nothing as the
    // right one: lookups find it everywhere, the other walks only in a bucket.
    kt::AsymKey wild{99, 7, true};
    AM leaf = insert(kt::AsymKey{1, 7}, Int{1}, AM());
    AM coll = insert(kt::AsymKey{2, 7}, Int{2}, leaf);
    ASSERT_EQ(coll.tag(), Tag::Collision);
    struct Case {
        const char* what;
        const AM* map;
        Int afterDelete, afterInsert;
        Int adjusted; // what the wild key finds after adjusting it by +10
    };
    for (const Case& c : {Case{"Leaf", &leaf, 1, 2, 1}, Case{"Collision", &coll, 1, 2, 11}}) {
        EXPECT_TRUE(member(wild, *c.map)) << c.what;
        EXPECT_EQ(size(delete_(wild, *c.map)), c.afterDelete) << c.what;
        EXPECT_EQ(size(insert(wild, Int{0}, *c.map)), c.afterInsert) << c.what;
        EXPECT_EQ(lookup(wild, adjust([](Int v) { return v + 10; }, wild, *c.map)), c.adjusted) << c.what;
    }
}

}  // namespace ops_test_cpp
