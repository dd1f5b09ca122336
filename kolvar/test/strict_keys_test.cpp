// The value-strict interface: which of two equal keys a result holds and passes on, the shapes
// that building and filtering leave, and the order in which an optional traversal stops.
#include "fixtures.hpp"

#include "Data/HashMap/Strict.hpp"
#include "qz_test/Support.hpp"

#include <functional>
#include <string>
#include <vector>

namespace strict_keys_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
namespace S = qz::Data::HashMap::Internal::Strict;
using kt::CKey;
using kt::LogKey;
using LKM = HashMap<LogKey, Int>;
using LV = qz::Lazy<Int>;

namespace {
LogKey lk(Int id, Word h, Int tag) { return LogKey{id, h, tag}; }
// A bucket of hash 7: ids 1 and 2, tags 100 and 101, values 10 and 20.
LKM bucket() { return insert(lk(2, 7, 101), Int{20}, insert(lk(1, 7, 100), Int{10}, LKM())); }
std::vector<std::pair<Int, Int>> tagsAndValues(const LKM& m) {
    std::vector<std::pair<Int, Int>> out;
    for (const auto& p : m) out.emplace_back(p.key.tag, p.value);
    return out;
}
} // namespace

// Where a key equal to a stored one comes in, the result holds the caller's key; the
// functions that take a key are given that same key.
TEST(StrictKeys, ACallersEqualKeyReplacesTheStoredOne) {
    using P = std::vector<std::pair<Int, Int>>;
    std::vector<Int> passed;
    auto sumWithKey = [&passed](const LogKey& key, Int nw, Int old) {
        passed.push_back(key.tag);
        return nw * 100 + old;
    };
    struct Case {
        const char* what;
        std::function<LKM()> run;
        Tag tag;
        P want;
        std::vector<Int> passed;
    };
    const LKM leaf = insert(lk(1, 1, 10), Int{5}, LKM());
    const std::vector<Case> cases = {
        {"insertWith on a Leaf", [&] { return S::insertWith(std::minus<Int>(), lk(1, 1, 11), Int{3}, leaf); },
         Tag::Leaf, P{{11, -2}}, {}},
        {"insertWith in a bucket", [&] { return S::insertWith(std::minus<Int>(), lk(2, 7, 201), Int{3}, bucket()); },
         Tag::Collision, P{{100, 10}, {201, -17}}, {}},
        {"insertWith beside a Leaf of the same hash", [&] { return S::insertWith(std::minus<Int>(), lk(2, 1, 12), Int{3}, leaf); },
         Tag::Collision, P{{10, 5}, {12, 3}}, {}},
        {"adjust on a Leaf", [&] { return S::adjust([](Int v) { return v + 1; }, lk(1, 1, 11), leaf); },
         Tag::Leaf, P{{11, 6}}, {}},
        {"adjust in a bucket", [&] { return S::adjust([](Int v) { return v + 1; }, lk(2, 7, 200), bucket()); },
         Tag::Collision, P{{100, 10}, {200, 21}}, {}},
        {"unsafeInsertWithKey on a Leaf", [&] { return S::unsafeInsertWithKey(sumWithKey, lk(1, 1, 13), Int{2}, LKM(leaf)); },
         Tag::Leaf, P{{13, 205}}, {13}},
        {"unsafeInsertWithKey in a bucket",
         [&] { return S::unsafeInsertWithKey(sumWithKey, lk(1, 7, 300), Int{2}, bucket()); },
         Tag::Collision, P{{300, 210}, {101, 20}}, {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        passed.clear();
        const LKM r = c.run();
        EXPECT_EQ(r.tag(), c.tag);
        EXPECT_EQ(tagsAndValues(r), c.want);
        EXPECT_EQ(passed, c.passed);
        EXPECT_TRUE(kt::isValid(r));
    }
    // The bucket operations themselves: the matched slot holds the caller's key at its position.
    using PL = L<LogKey, Int>;
    const auto ab = bucket().pairs();
    passed.clear();
    const auto r = S::updateOrSnocWithKey(sumWithKey, lk(2, 7, 400), Int{1}, ab);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].key.tag, 100);
    EXPECT_EQ(r[1].key.tag, 400);
    EXPECT_EQ(r[1].value, 120);
    EXPECT_EQ(passed, std::vector<Int>{400});
    const auto u = S::updateWith([](Int v) { return -v; }, lk(1, 7, 500), ab);
    EXPECT_EQ(u[0].key.tag, 500);
    EXPECT_EQ(u[0].value, -10);
    EXPECT_EQ(u[1].key.tag, 101);
    static_assert(std::is_same_v<std::decay_t<decltype(u[0])>, PL>);
}

// adjust of a key its bucket lacks: f is not applied and the pairs are the bucket's own array.
TEST(StrictKeys, AdjustOfAnAbsentKeyInABucketKeepsItsPairs) {
    const LKM b = bucket();
    Int calls = 0;
    const LKM r = S::adjust([&calls](Int v) {
        ++calls;
        return v;
    }, lk(9, 7, 900), b);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(r.tag(), Tag::Collision);
    EXPECT_TRUE(A::unsafeSameArray(r.pairs(), b.pairs()));
    // Another hash stops the walk at the bucket, which comes back itself.
    EXPECT_EQ(S::adjust([](Int v) { return v; }, lk(9, 8, 900), b).node(), b.node());
}

TEST(StrictKeys, DifferenceAndIntersectionPassAndKeepTheRightKeys) {
    std::vector<Int> passed;
    auto diff = [&passed](const LogKey& key, Int x, Int y) {
        passed.push_back(key.tag);
        return std::optional<Int>(x - y);
    };
    auto both = [&passed](const LogKey& key, Int x, Int y) {
        passed.push_back(key.tag);
        return x * 100 + y;
    };
    // A first-map bucket against a second-map Leaf of an equal key: the second map's key.
    LKM d = S::differenceWithKey(diff, bucket(), insert(lk(2, 7, 200), Int{5}, LKM()));
    EXPECT_EQ(passed, std::vector<Int>{200});
    EXPECT_EQ(tagsAndValues(d), (std::vector<std::pair<Int, Int>>{{100, 10}, {200, 15}}));
    // Two Leaves: the first map's key.
    passed.clear();
    d = S::differenceWithKey(diff, insert(lk(1, 1, 10), Int{8}, LKM()), insert(lk(1, 1, 20), Int{3}, LKM()));
    EXPECT_EQ(passed, std::vector<Int>{10});
    EXPECT_EQ(tagsAndValues(d), (std::vector<std::pair<Int, Int>>{{10, 5}}));
    // A second-map Leaf found below a first-map branch: the new Leaf holds the second map's key
    // and hash; the first map's value still comes first.
    passed.clear();
    const LKM branch = insert(lk(2, 2, 101), Int{20}, insert(lk(1, 1, 100), Int{10}, LKM()));
    ASSERT_EQ(branch.tag(), Tag::BitmapIndexed);
    LKM i = S::intersectionWithKey(both, branch, insert(lk(2, 2, 200), Int{5}, LKM()));
    EXPECT_EQ(passed, std::vector<Int>{200});
    ASSERT_EQ(i.tag(), Tag::Leaf);
    EXPECT_EQ(i.hash(), 2u);
    EXPECT_EQ(i.leaf().key.tag, 200);
    EXPECT_EQ(i.leaf().value, 2005);
    // Against a first-map Leaf the first map's key.
    passed.clear();
    i = S::intersectionWithKey(both, insert(lk(1, 1, 10), Int{1}, LKM()), insert(lk(1, 1, 20), Int{2}, LKM()));
    EXPECT_EQ(passed, std::vector<Int>{10});
    EXPECT_EQ(i.leaf().key.tag, 10);
}

// The union keeps the left map's key and gives f the left value first; a left Leaf meeting a
// right bucket replaces the matching pair at its position.
TEST(StrictKeys, UnionKeysAndArgumentOrder) {
    std::vector<Int> passed;
    auto f = [&passed](const LogKey& key, Int x, Int y) {
        passed.push_back(key.tag);
        return x * 100 + y;
    };
    LKM u = S::unionWithKey(f, insert(lk(1, 1, 10), Int{1}, LKM()), insert(lk(1, 1, 20), Int{2}, LKM()));
    EXPECT_EQ(passed, std::vector<Int>{10});
    EXPECT_EQ(tagsAndValues(u), (std::vector<std::pair<Int, Int>>{{10, 102}}));
    passed.clear();
    u = S::unionWithKey(f, insert(lk(2, 7, 30), Int{3}, LKM()), bucket());
    EXPECT_EQ(passed, std::vector<Int>{30});
    EXPECT_EQ(tagsAndValues(u), (std::vector<std::pair<Int, Int>>{{100, 10}, {30, 320}}));
    // Against a bucket lacking the key the leaf's pair goes last.
    passed.clear();
    u = S::unionWithKey(f, insert(lk(3, 7, 40), Int{4}, LKM()), bucket());
    EXPECT_TRUE(passed.empty());
    EXPECT_EQ(tagsAndValues(u), (std::vector<std::pair<Int, Int>>{{100, 10}, {101, 20}, {40, 4}}));
    EXPECT_TRUE(kt::isValid(u));
}

// Over lists every combination of the actions' results, the first key's choice varying
// slowest; over IO the effects run in iteration order, each value stored evaluated.
TEST(StrictKeys, TraversalOverListsAndIO) {
    using M = HashMap<CKey, Int>;
    M m;
    for (Int id = 1; id <= 3; ++id) m = insert(CKey{id, Word(id)}, id, m);
    std::vector<Int> order;
    for (const auto& p : m) order.push_back(p.key.id);
    const auto all = S::traverseWithKey<qz::ListF>([](const CKey&, Int v) { return std::vector<Int>{v, -v}; }, m);
    ASSERT_EQ(all.size(), 8u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kt::isValid(all[i]));
        for (std::size_t j = 0; j < order.size(); ++j) {
            const bool negated = (i >> (order.size() - 1 - j)) & 1;
            EXPECT_EQ(*lookup(CKey{order[j], Word(order[j])}, all[i]), negated ? -order[j] : order[j]);
        }
    }
    // One combination of many keys, built in time linear in their number.
    M big;
    const Int bigN = qz_test::deepSize(200000, 20000);
    for (Int id = 1; id <= bigN; ++id) big = insert(CKey{id, Word(id)}, id, big);
    const auto one = S::traverseWithKey<qz::ListF>([](const CKey&, Int v) { return std::vector<Int>{v + 1}; }, big);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(size(one[0]), bigN);
    EXPECT_EQ(*lookup(CKey{bigN, Word(bigN)}, one[0]), bigN + 1);

    using ML = HashMap<CKey, LV>;
    ML lm;
    for (Int id = 1; id <= 3; ++id) lm = insert(CKey{id, Word(id)}, LV::ready(id), lm);
    std::vector<Int> ran;
    const qz::IO<ML> act = S::traverseWithKey<qz::IOm>([&ran](const CKey& key, const LV& v) {
        return qz::IO<LV>([&ran, key, v] {
            ran.push_back(key.id);
            return LV([v] { return *v * 10; });
        });
    }, lm);
    EXPECT_TRUE(ran.empty());
    const ML r = act();
    EXPECT_EQ(ran, order);
    for (const auto& p : r) {
        EXPECT_TRUE(p.value.isEvaluated());
        EXPECT_EQ(*p.value, p.key.id * 10);
    }
}

// A union of a map with itself combines every value, in new leaves and buckets, and stores
// each combined value evaluated.
TEST(StrictKeys, UnionWithItselfCombinesAndEvaluatesEveryValue) {
    using ML = HashMap<CKey, LV>;
    ML m;
    for (Int id : {1, 2, 3, 4}) m = insert(CKey{id, id <= 2 ? Word{5} : Word(id)}, LV([id] { return id; }), m);
    std::vector<Int> seen;
    const ML u = S::unionWithKey([&seen](const CKey& key, const LV& x, const LV& y) {
        seen.push_back(key.id);
        return LV([x, y] { return *x + *y; });
    }, m, m);
    EXPECT_EQ(seen.size(), 4u);
    ASSERT_TRUE(kt::isValid(u));
    for (const auto& p : u) {
        SCOPED_TRACE(p.key.id);
        EXPECT_TRUE(p.value.isEvaluated());
        EXPECT_EQ(*p.value, 2 * p.key.id);
    }
}

// A branch whose one surviving child is itself a branch stays wrapped: a one-child
// BitmapIndexed holding only that child's bit.
TEST(StrictKeys, MapMaybeKeepsASurvivingBranchWrapped) {
    using M = HashMap<CKey, Int>;
    // Slice 1 at the root holds a Leaf; slice 2 a branch of two leaves (slices 1 and 2 below).
    M m = insert(CKey{3, 2 | (2 << 5)}, Int{3}, insert(CKey{2, 2 | (1 << 5)}, Int{2}, insert(CKey{1, 1}, Int{1}, M())));
    ASSERT_EQ(m.tag(), Tag::BitmapIndexed);
    ASSERT_EQ(m.childCount(), 2);
    const M r = S::mapMaybe([](Int v) { return v == 1 ? std::nullopt : std::optional<Int>(v * 10); }, m);
    ASSERT_EQ(r.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(r.bitmap(), Bitmap{1u << 2});
    ASSERT_EQ(r.childCount(), 1);
    EXPECT_EQ(r.child(0).tag(), Tag::BitmapIndexed);
    EXPECT_TRUE(kt::isValid(r));
    EXPECT_EQ(*lookup(CKey{3, 2 | (2 << 5)}, r), 30);
    // With the branch's leaves gone instead, the lone Leaf takes the root's place.
    const M l = S::mapMaybe([](Int v) { return v == 1 ? std::optional<Int>(v) : std::nullopt; }, m);
    EXPECT_EQ(l.tag(), Tag::Leaf);
}

// Over the optional applicative the traversal stops at the first key, in iteration order,
// whose action fails: f meets no later key.
TEST(StrictKeys, OptionalTraversalStopsAtTheFirstFailure) {
    using M = HashMap<CKey, Int>;
    M m;
    for (Int id = 1; id <= 6; ++id) m = insert(CKey{id, Word(id % 3)}, id, m);
    std::vector<Int> order;
    for (const auto& p : m) order.push_back(p.key.id);
    for (std::size_t stop = 0; stop < order.size(); ++stop) {
        SCOPED_TRACE(stop);
        std::vector<Int> met;
        const auto r = S::traverseWithKey<qz::MaybeF>([&](const CKey& key, Int v) {
            met.push_back(key.id);
            return key.id == order[stop] ? std::nullopt : std::optional<Int>(v);
        }, m);
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(met, std::vector<Int>(order.begin(), order.begin() + Int(stop) + 1));
    }
    // Over Either the failure that stops it is the result; without one every value is there.
    using E = qz::Either<Int, Int>;
    Int calls = 0;
    const auto left = S::traverseWithKey<qz::Partial<qz::EitherF, Int>>([&](const CKey& key, Int v) -> E {
        ++calls;
        if (key.id == order[2] || key.id == order[4]) return qz::Left<Int>{key.id};
        return qz::Right<Int>{v};
    }, m);
    ASSERT_TRUE(left.isLeft());
    EXPECT_EQ(left.left(), order[2]);
    EXPECT_EQ(calls, 3);
    const auto right = S::traverseWithKey<qz::Partial<qz::EitherF, Int>>(
        [](const CKey&, Int v) -> E { return qz::Right<Int>{v * 2}; }, m);
    ASSERT_TRUE(right.isRight());
    EXPECT_EQ(size(right.right()), 6);
    EXPECT_EQ(*lookup(CKey{4, 1}, right.right()), 8);
    EXPECT_TRUE(kt::isValid(right.right()));
}

} // namespace strict_keys_test_cpp
