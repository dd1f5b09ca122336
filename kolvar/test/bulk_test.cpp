// Construction from lists, key mapping, composition, union, filtering, mapping, traversal,
// folds and list conversions.
#include "fixtures.hpp"

#include <deque>
#include <functional>
#include <list>
#include <string>

namespace bulk_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using kt::LogKey;
using kt::Tree;
using M = HashMap<CKey, Int>;
using SM = HashMap<CKey, std::string>;

namespace {
// The hash is chosen separately from the id, so a test can place a key in the trie at will: k(1,
// 7) and k(2, 7) are different keys that collide.
CKey k(Int id, Word h) { return CKey{id, h}; }

// Collects the ids through the map's iterator, so the result is in traversal order, not insertion
// order.
std::vector<Int> ids(const M& m) {
    std::vector<Int> out;
    for (const auto& p : m) out.push_back(p.key.id);
    return out;
}
// A deep trie: keys whose hashes share the low 20 bits.
M deepMap(Int n) {
    M m;
    // For i = 3 the hash is 0x300005. The trie uses 5 bits a level, so the slices at shifts 0, 5,
    // 10 and 15 are 5, 0, 0 and 0 for every key, and the keys first part at shift 20, below four
    // levels with one child each.
    for (Int i = 0; i < n; ++i) m = insert(k(i, static_cast<Word>(i) << 20 | 0x5), i, m);
    return m;
}
} // namespace

TEST(FromList, LaterPairsAndCombinations) {
    EXPECT_TRUE(fromList(std::vector<std::pair<CKey, Int>>{}).isEmpty());
    M m = fromList(std::vector<std::pair<CKey, Int>>{{k(1, 1), 10}, {k(1, 1), 20}});
    EXPECT_EQ(size(m), 1);
    EXPECT_EQ(lookup(k(1, 1), m), 20);

    std::vector<std::pair<CKey, std::string>> xs{{k(1, 1), "a"}, {k(1, 1), "b"}, {k(1, 1), "c"}};
    auto f = [](const std::string& nw, const std::string& old) { return "f(" + nw + "," + old + ")"; };
    // The combining function gets the new value first and the accumulated one second. After "b"
    // the value is f(b,a), and "c" then wraps that.
    EXPECT_EQ(lookup(k(1, 1), fromListWith(f, xs)), "f(c,f(b,a))");
    auto g = [](const CKey& key, const std::string& nw, const std::string& old) {
        return std::to_string(key.id) + nw + old;
    };
    EXPECT_EQ(lookup(k(1, 1), fromListWithKey(g, std::vector<std::pair<CKey, std::string>>{{k(1, 1), "a"}, {k(1, 1), "b"}})),
              "1ba");
    // Colliding keys and a count that does not match change nothing.
    std::vector<std::pair<CKey, Int>> ys{{k(1, 7), 1}, {k(2, 7), 2}, {k(3, 8), 3}, {k(1, 7), 4}};
    // The count says 99, while the list has four pairs and three distinct keys; both calls must
    // still build equal maps.
    M a = fromList(ys), b = fromListN(99, ys);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(lookup(k(1, 7), a), 4);
    EXPECT_TRUE(kt::isValid(a));
    // The key stored for a repeated key is the later one.
    auto lm = fromList(std::vector<std::pair<LogKey, Int>>{{LogKey{1, 3, 10}, 1}, {LogKey{1, 3, 20}, 2}});
    // The searched key has tag 0 and still matches, so the tag plays no part in equality and shows
    // which key object the map kept.
    EXPECT_EQ(lookupKey(LogKey{1, 3, 0}, lm)->tag, 20);
    // The combining function is given the later key, in a Leaf as in a Collision.
    std::vector<Int> seen;
    // Records the tag of the key passed in, to tell the later key from the stored one.
    auto f2 = [&seen](const LogKey& key, Int nw, Int old) {
        seen.push_back(key.tag);
        return nw + old;
    };
    auto lw = fromListWithKey(f2, std::vector<std::pair<LogKey, Int>>{{LogKey{1, 3, 10}, 1}, {LogKey{1, 3, 20}, 2},
                                                                      {LogKey{2, 3, 0}, 5}, {LogKey{1, 3, 30}, 4}});
    // The first pair only makes a Leaf. Tag 20 is combined in that Leaf; key 2 with the same hash
    // then turns it into a Collision, where tag 30 is combined. The values add up to 1 + 2 + 4 =
    // 7.
    EXPECT_EQ(seen, (std::vector<Int>{20, 30}));
    EXPECT_EQ(lookup(LogKey{1, 3, 0}, lw), 7);
    EXPECT_EQ(lookupKey(LogKey{1, 3, 0}, lw)->tag, 30);
}

TEST(FromList, IntKeysAtScale) {
    std::vector<std::pair<Int, Int>> xs;
    // 5003 is prime and does not divide 7919, so the 5000 values of i give 5000 different keys. No
    // pair replaces another, and the loop below can expect each value unchanged.
    for (Int i = 0; i < 5000; ++i) xs.emplace_back(i * 7919 % 5003, i);
    auto m = fromList(xs);
    EXPECT_EQ(size(m), 5000);
    EXPECT_TRUE(kt::isValid(m));
    for (const auto& [key, v] : xs) EXPECT_EQ(lookup(key, m), v);
}

TEST(FromList, LongListsBuildWhatTheFoldBuilds) {
    // Long lists are inserted in another order than the list's own. The map, the key object
    // kept for a repeated key, every combination and the comparisons made must be the fold's.
    using LM = HashMap<LogKey, std::string>;
    std::vector<std::pair<LogKey, std::string>> xs;
    // The seed is fixed, so every run builds the same list. Unsigned multiplication wraps without
    // undefined behaviour, and the shift drops the low bits, the least random ones in a generator
    // of this kind.
    Word seed = 7;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    for (Int i = 0; i < 3000; ++i) {
        Int id = static_cast<Int>(next() % 1200); // most keys come more than once
        // Integer division gives ids 3, 4 and 5 the same quotient and so the same hash. The
        // multiplier is odd, so different quotients keep different hashes and a bucket holds three
        // keys at most.
        Word h = (static_cast<Word>(id / 3) * 0x9E3779B97F4A7C15ULL) ^ 0x5; // three keys per hash
        // The tag is the pair's position in the list, which tells which occurrence of a repeated
        // key the map kept.
        xs.push_back({LogKey{id, h, i}, std::to_string(i)});
    }
    // Appends the key's tag and the new value to the old text, so the final string is a history of
    // the combinations. A wrong order, a swapped argument or the wrong key object changes it.
    auto f = [](const LogKey& key, const std::string& nw, const std::string& old) {
        return old + "," + std::to_string(key.tag) + ":" + nw;
    };
    // Returns the comparisons logged since the last call and empties the log, so it must be called
    // once after each build. Sorting removes the order, which may differ between the builds, but
    // keeps how often each comparison was made.
    auto sortedLog = [] {
        auto log = kt::eqLog();
        std::sort(log.begin(), log.end());
        kt::eqLog().clear();
        return log;
    };
    // Stricter than map equality: it also compares the tags of the stored keys and the position of
    // every pair, including the order inside a bucket. The size test comes first so that the loop
    // can index both lists.
    auto same = [](const LM& a, const LM& b) {
        auto pa = toList(a).toVector(), pb = toList(b).toVector();
        if (pa.size() != pb.size() || !equalKeys(a, b)) return false;
        for (std::size_t i = 0; i < pa.size(); ++i)
            if (pa[i].first.tag != pb[i].first.tag || pa[i].second != pb[i].second) return false;
        return true;
    };

    // The log is shared state, so entries left from earlier work must go before the first build is
    // measured.
    kt::eqLog().clear();
    LM fold, foldWith;
    // The map is moved in and replaced by the result, so no second handle to it exists during the
    // fold.
    for (const auto& [key, v] : xs) fold = unsafeInsert(key, v, std::move(fold));
    auto foldLog = sortedLog();
    for (const auto& [key, v] : xs) foldWith = unsafeInsertWithKey(f, key, v, std::move(foldWith));
    auto foldWithLog = sortedLog();

    LM built = fromList(xs);
    // The log is read straight after each build and before same is used, since same works on the
    // keys too and must not affect the counts.
    EXPECT_EQ(sortedLog(), foldLog);
    LM builtWith = fromListWithKey(f, xs);
    EXPECT_EQ(sortedLog(), foldWithLog);
    EXPECT_TRUE(same(built, fold));
    EXPECT_TRUE(same(builtWith, foldWith));
    EXPECT_TRUE(kt::isValid(built));
    // A range that can be indexed but is not contiguous, and one that can only be walked.
    EXPECT_TRUE(same(fromList(std::deque<std::pair<LogKey, std::string>>(xs.begin(), xs.end())), fold));
    EXPECT_TRUE(same(fromList(std::list<std::pair<LogKey, std::string>>(xs.begin(), xs.end())), fold));
    // Leaves the shared log empty, so that nothing from these builds reaches another test.
    kt::eqLog().clear();
}

TEST(MapKeys, LastInTraversalOrderWins) {
    M m;
    // The hashes go in as 3, 1, 2, so the last pair inserted is not the last one traversed and the
    // two orders can be told apart.
    for (Word h : {Word{3}, Word{1}, Word{2}}) m = insert(k(static_cast<Int>(h), h), static_cast<Int>(h) * 10, m);
    auto one = mapKeys([](const CKey&) { return Int{0}; }, m);
    EXPECT_EQ(size(one), 1);
    EXPECT_EQ(lookup(Int{0}, one), 30); // hashes 1, 2, 3: the pair of hash 3 comes last
    // Distinct new keys drop nothing; the pair with id 2 is found under 102 with its value 20.
    auto shifted = mapKeys([](const CKey& key) { return key.id + 100; }, m);
    EXPECT_EQ(lookup(Int{102}, shifted), 20);
}

TEST(Compose, KeepsTheKeysWhoseValuesAreKeys) {
    HashMap<Int, std::string> bc = insert(Int{2}, std::string("two"), insert(Int{3}, std::string("three"), {}));
    HashMap<String, Int> ab;
    ab = insert(String(U"a"), Int{2}, ab);
    ab = insert(String(U"b"), Int{5}, ab);
    ab = insert(String(U"c"), Int{3}, ab);
    // Each value of ab is looked up as a key of bc: "a" goes through 2 to "two" and "c" through 3
    // to "three". "b" leads to 5, which bc lacks, so the key is left out.
    auto ac = compose(bc, ab);
    EXPECT_EQ(size(ac), 2);
    EXPECT_EQ(lookup(String(U"a"), ac), "two");
    EXPECT_EQ(lookup(String(U"c"), ac), "three");
    EXPECT_FALSE(member(String(U"b"), ac));
    EXPECT_TRUE(compose(HashMap<Int, std::string>(), ab).isEmpty());
    // Through a collision of ab.
    HashMap<CKey, Int> abc = insert(k(2, 9), Int{3}, insert(k(1, 9), Int{2}, HashMap<CKey, Int>()));
    // Keys 1 and 2 share hash 9 in abc, with values 2 and 3. Only 2 is a key of the other map, so
    // one pair of the bucket is left, and it must become a Leaf with the same hash, not a
    // Collision of one.
    auto r = compose(insert(Int{2}, std::string("x"), HashMap<Int, std::string>()), abc);
    ASSERT_EQ(r.tag(), Tag::Leaf);
    EXPECT_EQ(r.hash(), 9u);
    EXPECT_EQ(r.leaf().key.id, 1);
}

TEST(Union, SharesAndOrders) {
    M a = insert(k(1, 1), Int{1}, M());
    M e;
    // With one side empty the other map itself is returned, not a rebuilt copy.
    EXPECT_TRUE(ptrEq(union_(a, e), a));
    EXPECT_TRUE(ptrEq(union_(e, a), a));
    EXPECT_TRUE(union_(e, e).isEmpty());
    M a2 = insert(k(1, 1), Int{2}, M());
    EXPECT_TRUE(ptrEq(union_(a, a2), a)); // the left Leaf itself

    // A Leaf with key a against a Collision [b, c]: [b, c, a]; and the other way round.
    M bc = insert(k(3, 7), Int{3}, insert(k(2, 7), Int{2}, M()));
    M la = insert(k(1, 7), Int{1}, M());
    // Encodes each pair as id * 100 + value, so 202 is key 2 with value 2. It reads the pairs of
    // the root node and so suits a map that is a single Collision.
    auto bucket = [](const M& m) {
        std::vector<Int> v;
        for (Int i = 0; i < m.pairs().size(); ++i) v.push_back(m.pairs()[i].key.id * 100 + m.pairs()[i].value);
        return v;
    };
    // The right bucket keeps its order and the left Leaf's pair is put at its end.
    EXPECT_EQ(bucket(union_(la, bc)), (std::vector<Int>{202, 303, 101}));
    M ab = insert(k(2, 7), Int{2}, insert(k(1, 7), Int{1}, M()));
    M lc = insert(k(3, 7), Int{3}, M());
    EXPECT_EQ(bucket(union_(ab, lc)), (std::vector<Int>{101, 202, 303}));
    M cb2 = insert(k(2, 7), Int{20}, insert(k(3, 7), Int{3}, M()));
    // Key 2 is on both sides: the left value 2 wins over 20 and keeps its place. Key 3 is only on
    // the right and follows the left pairs.
    EXPECT_EQ(bucket(union_(ab, cb2)), (std::vector<Int>{101, 202, 303}));

    // A left Collision meeting a right Leaf of an equal key stores the right leaf's key.
    using LM = HashMap<LogKey, Int>;
    // All keys here have hash 5. The tags differ between the two maps, so the stored key object
    // can be traced to its side.
    LM lcoll = insert(LogKey{2, 5, 1}, Int{2}, insert(LogKey{1, 5, 1}, Int{1}, LM()));
    LM rleaf = insert(LogKey{1, 5, 2}, Int{9}, LM());
    LM u = union_(lcoll, rleaf);
    EXPECT_EQ(lookupKey(LogKey{1, 5, 0}, u)->tag, 2);
    // The value still comes from the left map, 1 and not 9, although the key object stored with it
    // is the right one.
    EXPECT_EQ(lookup(LogKey{1, 5, 0}, u), 1);

    // 31 children and the missing slice, or two bitmaps covering all slices: Full.
    M low, high;
    // Fills slices 0 to 30 and leaves slice 31 free, so a single further key completes the node.
    for (Word h = 0; h < 31; ++h) low = insert(k(static_cast<Int>(h), h), Int{0}, low);
    EXPECT_EQ(union_(low, insert(k(31, 31), Int{0}, M())).tag(), Tag::Full);
    for (Word h = 16; h < 32; ++h) high = insert(k(static_cast<Int>(h), h), Int{0}, high);
    // Keeping everything gives new branches over the same 31 keys. Together with high, slices 16
    // to 30 are present on both sides and slice 31 only on the right, and the combined bitmap has
    // all 32 bits set.
    M lowHalf = filter([](Int) { return true; }, low);
    EXPECT_EQ(union_(lowHalf, high).tag(), Tag::Full);
    EXPECT_TRUE(kt::isValid(union_(lowHalf, high)));

    // Leaves agreeing at shifts 0 and 5 and differing at 10: two one-child levels.
    M j = union_(insert(k(1, 0x0421), Int{1}, M()), insert(k(2, 0x0821), Int{2}, M()));
    // 0x0421 has the slices 1, 1, 1 and 0x0821 the slices 1, 1, 2, from the lowest bits up. The
    // root and its child therefore hold one child each, and the two leaves sit side by side below
    // them. The ASSERTs keep child(0) from being taken on an unexpected shape.
    ASSERT_EQ(j.tag(), Tag::BitmapIndexed);
    ASSERT_EQ(j.childCount(), 1);
    ASSERT_EQ(j.child(0).childCount(), 1);
    EXPECT_EQ(j.child(0).child(0).childCount(), 2);
    EXPECT_TRUE(kt::isValid(j));

    // A map with itself: new branches, the same leaves.
    M big;
    // Hashes 0 to 99 occupy every root slice, so child(3) is slice 3, which holds hashes 3, 35, 67
    // and 99 one level down. Its child 0 is the leaf for hash 3.
    for (Word h = 0; h < 100; ++h) big = insert(k(static_cast<Int>(h), h), Int{0}, big);
    M self = union_(big, big);
    EXPECT_FALSE(ptrEq(self, big));
    EXPECT_TRUE(self == big);
    EXPECT_TRUE(ptrEq(self.child(3).child(0), big.child(3).child(0)));
}

TEST(Unions, EarliestMapWins) {
    EXPECT_TRUE(unions(std::vector<M>{}).isEmpty());
    M a = insert(k(1, 1), Int{1}, M());
    M b = insert(k(2, 2), Int{2}, insert(k(1, 1), Int{10}, M()));
    M c = insert(k(2, 2), Int{20}, M());
    // Key 1 is in a and b and takes 1 from a; key 2 is in b and c and takes 2 from b.
    M u = unions(std::vector<M>{a, b, c});
    EXPECT_EQ(lookup(k(1, 1), u), 1);
    EXPECT_EQ(lookup(k(2, 2), u), 2);
}

TEST(Filter, RemovesEmptiedLevels) {
    M d = deepMap(6);
    EXPECT_TRUE(filter([](Int) { return false; }, d).isEmpty());
    // The six leaves lie under four levels with one child each. When one leaf remains, those
    // levels must go as well, since a branch above a lone leaf is not a valid shape.
    M one = filter([](Int v) { return v == 4; }, d);
    ASSERT_EQ(one.tag(), Tag::Leaf); // the lone leaf moves up to the root
    EXPECT_EQ(one.leaf().key.id, 4);

    M full;
    for (Word h = 0; h < 32; ++h) full = insert(k(static_cast<Int>(h), h), static_cast<Int>(h), full);
    M f = filterWithKey([](const CKey& key, Int) { return key.id != 9; }, full);
    ASSERT_EQ(f.tag(), Tag::BitmapIndexed);
    // Removing slice 9 from a full node gives 31 children and the mask 0xfffffdff, so the node
    // must change its kind as well as its size.
    EXPECT_EQ(f.bitmap(), 0xffffffffu & ~(Bitmap(1) << 9));
    EXPECT_TRUE(kt::isValid(f));

    M coll = insert(k(3, 50), Int{3}, insert(k(2, 50), Int{2}, insert(k(1, 50), Int{1}, M())));
    // One pair left in a bucket becomes a Leaf that keeps the bucket's hash, 50. With two left, as
    // below, the pairs stay in their old order.
    M lone = filter([](Int v) { return v == 2; }, coll);
    ASSERT_EQ(lone.tag(), Tag::Leaf);
    EXPECT_EQ(lone.hash(), 50u);
    M two = filter([](Int v) { return v != 2; }, coll);
    EXPECT_EQ(ids(two), (std::vector<Int>{1, 3}));

    // Keeping everything: an equal map with new branches and the very same leaves.
    M all = filterWithKey([](const CKey&, Int) { return true; }, full);
    EXPECT_TRUE(all == full);
    EXPECT_FALSE(ptrEq(all, full));
    // Each slice holds exactly one key, so every child of the root is a leaf and can be compared
    // by identity.
    for (Int i = 0; i < 32; ++i) EXPECT_TRUE(ptrEq(all.child(i), full.child(i)));
}

TEST(MapMaybe, PartialMapping) {
    M m = deepMap(10);
    // Maps and filters in one pass, here with a new value type. The ids 1, 3, 5, 7 and 9 keep a
    // value, so five pairs are left.
    auto half = mapMaybeWithKey(
        [](const CKey& key, Int v) { return key.id % 2 ? std::optional<std::string>(std::to_string(v)) : std::nullopt; }, m);
    EXPECT_EQ(size(half), 5);
    EXPECT_EQ(lookup(k(3, Word{3} << 20 | 0x5), half), "3");
    EXPECT_TRUE(kt::isValid(half));
    EXPECT_TRUE(mapMaybe([](Int) { return std::optional<Int>(); }, m).isEmpty());
}

TEST(Map, KeepsTheShape) {
    M m = deepMap(40);
    // Key 0 has hash 0 << 20 | 5, which is 5, the same hash as key 500.
    m = insert(k(500, 5), Int{5}, m); // a collision with key 0
    Int calls = 0;
    auto doubled = mapWithKey([&calls](const CKey&, Int v) {
        ++calls;
        return std::to_string(v * 2);
    }, m);
    // One call for every pair, those inside the bucket included: 40 from the deep map and one for
    // the colliding key.
    EXPECT_EQ(calls, size(m));
    EXPECT_EQ(size(doubled), size(m));
    EXPECT_TRUE(equalKeys(doubled, m));
    EXPECT_EQ(lookup(k(7, Word{7} << 20 | 0x5), doubled), "14");
    // Every value is replaced by the same one, and the number of pairs stays as it was.
    auto consts = fmapConst(std::string("x"), m);
    EXPECT_EQ(elems(consts).toVector(), std::vector<std::string>(static_cast<std::size_t>(size(m)), "x"));
    auto viaFmap = fmap([](Int v) { return v + 1; }, m);
    EXPECT_EQ(lookup(k(500, 5), viaFmap), 6);
}

TEST(Traverse, EffectsInTraversalOrder) {
    M m;
    // Hash 33 has slice 1 at the root and slice 1 again below; hash 1 has slice 1 and then 0. That
    // is why 1 comes before 33 although it is inserted later.
    for (Word h : {Word{2}, Word{33}, Word{1}}) m = insert(k(static_cast<Int>(h), h), static_cast<Int>(h), m);
    m = insert(k(100, 1), Int{100}, m); // collides with hash 1, after it
    auto logged = traverseWithKey<kt::LogA>(
        [](const CKey& key, Int v) { return kt::Logged<Int>{{std::to_string(key.id)}, v * 10}; }, m);
    // 1 and 33 share slice 1; one level down 1 (with its collision) comes first.
    EXPECT_EQ(logged.log, (std::vector<std::string>{"1", "100", "33", "2"}));
    EXPECT_TRUE(equalKeys(logged.value, m));
    EXPECT_EQ(lookup(k(100, 1), logged.value), 1000);
    std::vector<std::string> expectOrder;
    // Takes the order from the iterator as a second source, so effects and iteration are held to
    // the same sequence.
    for (const auto& p : m) expectOrder.push_back(std::to_string(p.key.id));
    EXPECT_EQ(logged.log, expectOrder);

    auto ok = traverse<kt::OptA>([](Int v) { return std::optional<Int>(v + 1); }, m);
    ASSERT_TRUE(ok);
    EXPECT_EQ(lookup(k(33, 33), *ok), 34);
    // A single pair without a result leaves no map at all.
    EXPECT_FALSE(traverse<kt::OptA>([](Int v) { return v == 1 ? std::optional<Int>() : std::optional<Int>(v); }, m));
    // Turns a map of optionals into an optional map; as every value is present, the original map
    // comes back.
    auto seq = sequenceA<kt::OptA>(map([](Int v) { return std::optional<Int>(v); }, m));
    ASSERT_TRUE(seq);
    EXPECT_TRUE(*seq == m);
    EXPECT_TRUE(*mapM<kt::OptA>([](Int v) { return std::optional<Int>(v); }, m) == m);
    // With no values to visit the result is present and holds an empty map, which is not the same
    // as no result.
    EXPECT_TRUE(traverse<kt::OptA>([](Int v) { return std::optional<Int>(v); }, M())->isEmpty());
}

TEST(Folds, TraversalOrderAndGrouping) {
    M m;
    for (Word h : {Word{2}, Word{32}, Word{1}}) m = insert(k(static_cast<Int>(h), h), static_cast<Int>(h), m);
    // Hash 32 has 0 in its lowest 5 bits, so it comes before 1 and 2 although it is the largest.
    EXPECT_EQ(ids(m), (std::vector<Int>{32, 1, 2})); // lowest 5 bits first
    EXPECT_EQ(keys(m).toVector().size(), 3u);
    EXPECT_EQ(elems(m).toVector(), (std::vector<Int>{32, 1, 2}));
    auto tl = toList(m).toVector();
    EXPECT_EQ(tl.front().first.id, 32);

    M c = insert(k(20, 9), Int{20}, insert(k(10, 9), Int{10}, M()));
    EXPECT_EQ(elems(c).toVector(), (std::vector<Int>{10, 20})); // insertion order inside a bucket
    EXPECT_EQ(size(c), 2);
    EXPECT_TRUE(null(M()));
    EXPECT_FALSE(null(c));
    EXPECT_EQ(size(M()), 0);

    // Puts each value in front, so a fold from the right rebuilds the list in traversal order.
    auto cons = [](Int v, std::vector<Int> acc) {
        acc.insert(acc.begin(), v);
        return acc;
    };
    EXPECT_EQ(foldr(cons, std::vector<Int>{}, m), elems(m).toVector());
    EXPECT_EQ(foldr_(cons, std::vector<Int>{}, m), elems(m).toVector());
    // Also puts each value in front, but a fold from the left then gives the reverse of the
    // traversal order.
    auto snocRev = [](std::vector<Int> acc, Int v) {
        acc.insert(acc.begin(), v);
        return acc;
    };
    EXPECT_EQ(foldl(snocRev, std::vector<Int>{}, m), (std::vector<Int>{2, 1, 32}));
    EXPECT_EQ(foldl_(snocRev, std::vector<Int>{}, m), (std::vector<Int>{2, 1, 32}));
    EXPECT_EQ(foldrWithKey([](const CKey& key, Int, std::string acc) { return std::to_string(key.id) + acc; },
                           std::string(), m),
              "3212");
    EXPECT_EQ(foldlWithKey_([](std::string acc, const CKey& key, Int) { return acc + std::to_string(key.id); },
                            std::string(), m),
              "3212");
    // From the left: 32, then 3201, then 320102. The strict right fold on the next line meets the
    // values the other way round: 2, then 201, then 20132.
    EXPECT_EQ(foldlWithKey([](Int acc, const CKey&, Int v) { return acc * 100 + v; }, Int{0}, m), 320102);
    EXPECT_EQ(foldrWithKey_([](const CKey&, Int v, Int acc) { return acc * 100 + v; }, Int{0}, m), 20132);

    // Grouping: each node's parts from the right; one pair is f k v alone.
    auto leafName = [](const CKey& key, Int) { return Tree{std::to_string(key.id)}; };
    // The root has three children, and the last two are joined first.
    EXPECT_EQ(foldMapWithKey<Tree>(leafName, m).s, "(32,(1,2))");
    EXPECT_EQ(foldMapWithKey<Tree>(leafName, insert(k(5, 5), Int{0}, M())).s, "5");
    EXPECT_EQ(foldMapWithKey<Tree>(leafName, M()).s, "E");
    EXPECT_EQ(foldMap<Tree>([](Int v) { return Tree{std::to_string(v)}; }, c).s, "(10,20)");
    // foldMap' accumulates from the left, starting from mempty.
    EXPECT_EQ(foldMap_<Tree>([](Int v) { return Tree{std::to_string(v)}; }, m).s, "(((E,32),1),2)");
    // Hashes 32 and 64 share slice 0 and part one level down as slices 1 and 2. Their node is
    // combined on its own first and enters the root's grouping as one part.
    M nested = insert(k(64, 64), Int{64}, m); // slice 0 now holds two keys one level down
    EXPECT_EQ(foldMapWithKey<Tree>(leafName, nested).s, "((32,64),(1,2))");
}

TEST(Folds, FoldableMethods) {
    M m;
    for (Word h : {Word{2}, Word{32}, Word{1}}) m = insert(k(static_cast<Int>(h), h), static_cast<Int>(h), m);
    // Subtraction is not associative, so the result shows the grouping: 33 from the right and 29
    // from the left.
    EXPECT_EQ(foldr1([](Int x, Int acc) { return x - acc; }, m), 32 - (1 - 2));
    EXPECT_EQ(foldl1([](Int acc, Int x) { return acc - x; }, m), (32 - 1) - 2);
    // With one pair there is nothing to combine, and the value is returned as it is.
    EXPECT_EQ(foldr1([](Int x, Int) { return x; }, insert(k(1, 1), Int{7}, M())), 7);
    EXPECT_EQ(maximum(m), 32);
    EXPECT_EQ(minimum(m), 1);
    EXPECT_EQ(sum(m), 35);
    EXPECT_EQ(product(m), 64);
    EXPECT_EQ(length(m), 3);
    EXPECT_TRUE(elem(Int{2}, m));
    EXPECT_FALSE(elem(Int{3}, m));
    EXPECT_EQ(fold(insert(k(1, 1), std::string("ab"), SM())), "ab");

    M e;
    // An empty map gives the neutral elements 0 and 1, unlike the folds below, which need at least
    // one value and throw.
    EXPECT_EQ(sum(e), 0);
    EXPECT_EQ(product(e), 1);
    EXPECT_FALSE(elem(Int{0}, e));
    EXPECT_EQ(fold(SM()), "");
    struct Case {
        const char* message;
        // Holds the call back until the loop runs it, so that the exception is raised inside the
        // try block.
        std::function<void()> run;
    };
    for (const Case& c : {Case{"foldr1: empty structure", [&] { (void)foldr1([](Int a, Int) { return a; }, e); }},
                          Case{"foldl1: empty structure", [&] { (void)foldl1([](Int a, Int) { return a; }, e); }},
                          Case{"maximum: empty structure", [&] { (void)maximum(e); }},
                          Case{"minimum: empty structure", [&] { (void)minimum(e); }}}) {
        try {
            c.run();
            // Reached only if the call returned normally. ADD_FAILURE does not leave the test, so
            // the other cases still run.
            ADD_FAILURE() << c.message;
        } catch (const ErrorCall& err) {
            EXPECT_EQ(err.message(), c.message);
            // These errors carry the message alone, with no call frames.
            EXPECT_TRUE(err.callStack().isEmpty());
        }
    }

    // Keys and values together.
    EXPECT_EQ(bifoldMap<Tree>([](const CKey& key) { return Tree{"k" + std::to_string(key.id)}; },
                              [](Int v) { return Tree{"v" + std::to_string(v)}; }, insert(k(1, 1), Int{2}, M()))
                  .s,
              "(k1,v2)");
    // Neither function is called for an empty map; the unit comes back by itself.
    EXPECT_EQ(bifoldMap<Tree>([](const CKey&) { return Tree{"k"}; }, [](Int) { return Tree{"v"}; }, M()).s, "E");
    // For each pair the key's step is applied outside the value's, so the text reads key, value,
    // key, value, with the seed at the far right. In the left fold below, the seed comes first and
    // the pairs follow in the same order.
    EXPECT_EQ(bifoldr([](const CKey& key, std::string acc) { return "k" + std::to_string(key.id) + acc; },
                      [](Int v, std::string acc) { return "v" + std::to_string(v) + acc; }, std::string("z"), m),
              "k32v32k1v1k2v2z");
    EXPECT_EQ(bifoldl([](std::string acc, const CKey& key) { return acc + "k" + std::to_string(key.id); },
                      [](std::string acc, Int v) { return acc + "v" + std::to_string(v); }, std::string("z"), m),
              "zk32v32k1v1k2v2");
    HashMap<String, String> ss = insert(String(U"a"), String(U"b"), HashMap<String, String>());
    EXPECT_EQ(bifold(ss), U"ab");
}

TEST(Iteration, VisitsPairsInOrder) {
    M m;
    // 101 is prime, so h * 37 % 101 gives 100 different hashes, in an order unlike that of the
    // ids. Id 1 gets hash 37, which the next insertion uses again, so the walk also has to step
    // through a bucket.
    for (Word h = 0; h < 100; ++h) m = insert(k(static_cast<Int>(h), h * 37 % 101), static_cast<Int>(h), m);
    m = insert(k(1000, 37), Int{1000}, m);
    std::vector<Int> viaIter;
    for (const auto& [key, v] : m) viaIter.push_back(v);
    EXPECT_EQ(viaIter, elems(m).toVector());
    // On an empty map the first position is already the end, so a range loop has no pass.
    EXPECT_EQ(M().begin(), M().end());
    auto it = m.begin();
    // Post-increment hands back the old position: copy stays on the first pair while it moves to
    // the second, so the two iterators must not share their state.
    auto copy = it++;
    EXPECT_EQ(copy->value, elems(m).toVector()[0]);
    EXPECT_EQ(it->value, elems(m).toVector()[1]);
}

}  // namespace bulk_test_cpp
