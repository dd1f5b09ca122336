// Hash sets: construction, the rules for equal elements, the set algebra against
// std::unordered_set, mapping, filtering with shared leaves, folds and their errors, and the
// semigroup and monoid forms.
#include "fixtures.hpp"

#include "Data/HashSet.hpp"

#include <random>
#include <set>
#include <unordered_set>

namespace hashset_test_cpp {

using namespace qz;
using namespace qz::Data::HashSet::Internal;
namespace HM = qz::Data::HashMap::Internal;
using kt::CKey;
using kt::LogKey;
using IS = HashSet<Int>;
using CS = HashSet<CKey>;
using LS = HashSet<LogKey>;

namespace {
// The hash is chosen by hand, so a test decides where an element sits in the trie and can force a
// bucket: k(1, 9) and k(2, 9) differ but share one hash.
CKey k(Int id, Word h) { return CKey{id, h}; }
// Keeps traversal order and any repeats. The algebra test depends on the repeats to notice an
// element stored twice.
std::vector<Int> ids(const CS& s) {
    std::vector<Int> out;
    for (const CKey& x : s) out.push_back(x.id);
    return out;
}
// The cast is unchecked, so the root must be a branch with a child array. The index is an array
// position; it matches the low hash bits only under a Full root, where no slot is skipped.
const void* kid(const CS& s, Int i) {
    return static_cast<const HM::detail::Branch*>(s.asMap.node())->kids()[i];
}
template <class T>
bool valid(const HashSet<T>& s) {
    return kt::isValid(s.asMap);
}
} // namespace

TEST(HashSetBuild, OneElementFormsAgree) {
    IS a = singleton(Int{5});
    IS b = insert(Int{5}, empty<Int>());
    IS c = fromList(std::vector<Int>{5});
    for (const IS& s : {a, b, c}) {
        EXPECT_EQ(s.asMap.tag(), HM::Tag::Leaf);
        EXPECT_EQ(s, a);
    }
    EXPECT_TRUE(null(empty<Int>()));
    // The repeated 2 collapses, so four inputs give three elements.
    EXPECT_EQ(size(fromList(std::vector<Int>{1, 2, 2, 3})), 3);
    // The count passed to fromListN does not cap the list: with 0 given, the three elements still
    // go in.
    EXPECT_EQ(size(fromListN(0, std::vector<Int>{1, 2, 3})), 3);
}

// LogKey holds an id, a hash and a tag, and equality ignores the tag. That makes the tag a marker
// for which of two equal objects the set really stores.
TEST(HashSetBuild, EqualElementsInLeavesAndBuckets) {
    // Alone in a Leaf the stored element stays, and the set itself comes back.
    LS s = insert(LogKey{1, 1, 100}, LS());
    LS again = insert(LogKey{1, 1, 200}, s);
    EXPECT_EQ(again.asMap.node(), s.asMap.node());
    EXPECT_EQ(lookupElement(LogKey{1, 1, 300}, again)->tag, 100);
    // In a bucket the later one replaces it.
    LS b = insert(LogKey{2, 1, 0}, s);
    LS b2 = insert(LogKey{1, 1, 200}, b);
    // The query carries tag 300, so getting 200 shows that lookupElement returns the stored object
    // and not its argument.
    EXPECT_EQ(lookupElement(LogKey{1, 1, 300}, b2)->tag, 200);
    EXPECT_EQ(size(b2), 2);
    // fromList: the first of equal elements alone in a Leaf stays.
    LS f = fromList(std::vector<LogKey>{{7, 3, 1}, {7, 3, 2}});
    EXPECT_EQ(lookupElement(LogKey{7, 3, 0}, f)->tag, 1);
    EXPECT_FALSE(lookupElement(LogKey{8, 3, 0}, f));
    // Long lists are built in trie order, with the same outcome for equal elements.
    std::vector<LogKey> many;
    // The round number is the tag, so 3000 entries hold 1500 distinct ids. Ids 0 to 999 hash to
    // themselves and ids 1000 to 1499 to half their value: 600, 1200 and 1201 share hash 600 in
    // one bucket, while 10 stays alone.
    for (Int round = 0; round < 2; ++round)
        for (Int id = 0; id < 1500; ++id) many.push_back(LogKey{id, static_cast<Word>(id < 1000 ? id : id / 2), round});
    LS big = fromList(many);
    EXPECT_TRUE(valid(big));
    EXPECT_EQ(size(big), 1500);
    EXPECT_EQ(lookupElement(LogKey{10, 10, 0}, big)->tag, 0);    // alone in a Leaf: the first
    EXPECT_EQ(lookupElement(LogKey{1201, 600, 0}, big)->tag, 1); // in a bucket: the later
    // A map wrapped with fromMap holds its own unit objects: still one unit, the Leaf stays.
    EXPECT_EQ(insert(LogKey{7, 3, 9}, f).asMap.node(), f.asMap.node());
}

TEST(HashSetBuild, ConversionsAndKeysSet) {
    HM::HashMap<CKey, Int> m;
    // Forty keys over seven hashes give seven buckets of five or six keys each, so keysSet has to
    // convert buckets and not just leaves.
    for (Int i = 0; i < 40; ++i) m = HM::insert(k(i, static_cast<Word>(i % 7)), i, m);
    CS s = keysSet(m);
    EXPECT_TRUE(HM::equalKeys(s.asMap, m));
    // The set needs its own nodes because its values are units and not Ints. The two node types
    // differ, hence the casts before comparing addresses.
    EXPECT_NE(static_cast<const void*>(s.asMap.node()), static_cast<const void*>(m.node()));
    EXPECT_EQ(fromMap(toMap(s)), s);
    EXPECT_EQ(toMap(s).node(), s.asMap.node());
    EXPECT_EQ(size(s), 40);
    EXPECT_TRUE(member(k(39, 4), s));
    // Id 39 was stored under 39 % 7 = 4. The same id with hash 5 leads to another bucket and is
    // not found.
    EXPECT_FALSE(member(k(39, 5), s));
    CS d = delete_(k(3, 3), s);
    EXPECT_EQ(size(d), 39);
    // Hash 3 does lead to a bucket, but id 99 is not in it. Removing an absent element hands back
    // the same root node.
    EXPECT_EQ(delete_(k(99, 3), s).asMap.node(), s.asMap.node());
}

TEST(HashSetAlgebra, AgainstStdUnorderedSet) {
    // The fixed seed repeats the same 200 rounds on each run, so a failing round can be
    // reproduced.
    std::mt19937_64 rng(11);
    // Dividing by 3 gives three neighbouring ids one hash, which guarantees buckets: 3, 4 and 5
    // all get 0xa7c15. The product is taken before the mask, and because the multiplier is odd,
    // different groups keep different low 20 bits. No bucket grows beyond three elements.
    auto hashOf = [](Int id) { return static_cast<Word>(id / 3) * 0x9E3779B97F4A7C15ULL & 0xfffff; };
    for (int round = 0; round < 200; ++round) {
        Int range = 5 + static_cast<Int>(rng() % 200);
        auto gen = [&](CS& s, std::set<Int>& model) {
            // The count runs from 0 to range - 1, so empty sets can occur. Ids are drawn with
            // repetition, and the std::set model absorbs duplicates just as fromList must.
            Int n = static_cast<Int>(rng() % static_cast<Word>(range));
            std::vector<CKey> xs;
            for (Int i = 0; i < n; ++i) {
                Int id = static_cast<Int>(rng() % static_cast<Word>(range));
                xs.push_back(k(id, hashOf(id)));
                model.insert(id);
            }
            s = fromList(xs);
        };
        CS a, b;
        std::set<Int> ma, mb;
        gen(a, ma);
        gen(b, mb);
        std::set<Int> u = ma, d, in;
        u.insert(mb.begin(), mb.end());
        // One pass splits the model of a: ids also in mb go to the intersection, the others to the
        // difference.
        for (Int x : ma) (mb.count(x) ? in : d).insert(x);
        // Converting to std::set would hide a repeated element, so the sizes are compared before
        // the result is used.
        auto asSet = [](const CS& s) {
            std::vector<Int> v = ids(s);
            std::set<Int> out(v.begin(), v.end());
            EXPECT_EQ(out.size(), v.size());
            return out;
        };
        for (const CS* r : {&a, &b}) ASSERT_TRUE(valid(*r));
        CS un = union_(a, b), df = difference(a, b), is = intersection(a, b);
        ASSERT_TRUE(valid(un) && valid(df) && valid(is));
        EXPECT_EQ(asSet(un), u);
        EXPECT_EQ(asSet(df), d);
        EXPECT_EQ(asSet(is), in);
        EXPECT_EQ(isSubsetOf(a, b), d.empty());
        EXPECT_EQ(disjoint(a, b), in.empty());
        // The intersection adds nothing new, so the union of the three sets must still equal the
        // union of a and b.
        EXPECT_EQ(asSet(unions(std::vector<CS>{a, b, is})), u);
        // Equality and hashing do not depend on insertion order, buckets included.
        std::vector<CKey> xs(a.begin(), a.end());
        // Shuffling changes the order in which bucket members arrive, the one thing that may
        // differ between two equal sets.
        std::shuffle(xs.begin(), xs.end(), rng);
        CS a2 = fromList(xs);
        EXPECT_EQ(a2, a);
        EXPECT_EQ(Data::Hashable::Class::hash(a2), Data::Hashable::Class::hash(a));
        EXPECT_EQ(compare(a2, a), EQ);
    }
}

TEST(HashSetMap, ImagesInsertedInPlace) {
    IS s = fromList(std::vector<Int>{1, 2, 3, 4, 5, 6});
    // Integer division sends 1 to 0, 2 and 3 to 1, 4 and 5 to 2, and 6 to 3, so six elements merge
    // into four.
    IS halves = map([](Int x) { return x / 2; }, s);
    EXPECT_EQ(halves, fromList(std::vector<Int>{0, 1, 2, 3}));
    EXPECT_TRUE(valid(halves));
    auto strs = map([](Int x) { return HashSet<Int>::Map::key_type(x * 10); }, s);
    EXPECT_EQ(size(strs), 6);
    EXPECT_TRUE(null(map([](Int x) { return x; }, IS())));
}

TEST(HashSetFilter, KeptLeavesAreShared) {
    CS s;
    // Hashes 0 to 31 take each of the 32 root slots once, which is what makes the root Full.
    for (Int i = 0; i < 32; ++i) s = insert(k(i, static_cast<Word>(i)), s);
    ASSERT_EQ(s.asMap.tag(), HM::Tag::Full);
    CS all = filter([](const CKey&) { return true; }, s);
    EXPECT_EQ(all, s);
    EXPECT_EQ(all.asMap.tag(), HM::Tag::Full);
    // Keeping everything still builds a new root; sharing begins one level down, at the leaves.
    EXPECT_NE(static_cast<const void*>(all.asMap.node()), static_cast<const void*>(s.asMap.node()));
    EXPECT_EQ(kid(all, 7), kid(s, 7));
    CS none = filter([](const CKey&) { return false; }, s);
    EXPECT_TRUE(null(none));
    EXPECT_EQ(size(none), 0);
    // One Leaf kept: it takes the root's place, all the way up.
    CS deep = fromList(std::vector<CKey>{k(1, 1), k(2, 1 + 32), k(3, 1 + 64), k(4, 2)});
    CS one = filter([](const CKey& x) { return x.id == 3; }, deep);
    ASSERT_EQ(one.asMap.tag(), HM::Tag::Leaf);
    // A lone branch child stays wrapped.
    CS wrapped = filter([](const CKey& x) { return x.id != 4; }, deep);
    ASSERT_EQ(wrapped.asMap.tag(), HM::Tag::BitmapIndexed);
    EXPECT_EQ(wrapped.asMap.bitmap(), HM::Bitmap(1) << 1);
    EXPECT_TRUE(valid(wrapped));
    // A bucket keeping one element becomes a Leaf of the bucket's hash.
    CS bucket = fromList(std::vector<CKey>{k(1, 9), k(2, 9), k(3, 9)});
    CS b1 = filter([](const CKey& x) { return x.id == 2; }, bucket);
    ASSERT_EQ(b1.asMap.tag(), HM::Tag::Leaf);
    EXPECT_EQ(b1.asMap.hash(), 9u);
    EXPECT_EQ(ids(filter([](const CKey& x) { return x.id != 2; }, bucket)), (std::vector<Int>{1, 3}));
}

TEST(HashSetFold, OrdersAndErrors) {
    // Order follows the hash, five low bits first, and an Int hashes to itself. 40 is 8 + 32 and
    // falls in slot 8, after 3. The ascending result comes from these inputs: 33 would come before
    // 2.
    IS s = fromList(std::vector<Int>{3, 1, 2, 40});
    std::vector<Int> order = toList(s).toVector();
    EXPECT_EQ(order, (std::vector<Int>{1, 2, 3, 40}));
    std::vector<Int> viaFoldr = foldr([](Int x, std::vector<Int> acc) {
        acc.insert(acc.begin(), x);
        return acc;
    }, std::vector<Int>{}, s);
    EXPECT_EQ(viaFoldr, order);
    EXPECT_EQ(foldl([](std::string acc, Int x) { return acc + std::to_string(x) + ","; }, std::string(), s), "1,2,3,40,");
    EXPECT_EQ(foldr_([](Int x, std::string acc) { return std::to_string(x) + "," + acc; }, std::string(), s),
              "1,2,3,40,");
    // Subtraction is not associative, so the value exposes the nesting: -38 here for the right
    // fold, -44 below for the left fold.
    EXPECT_EQ(foldr1([](Int x, Int acc) { return x - acc; }, s), 1 - (2 - (3 - 40)));
    EXPECT_EQ(foldl1([](Int acc, Int x) { return acc - x; }, s), ((1 - 2) - 3) - 40);
    EXPECT_EQ(sum(s), 46);
    EXPECT_EQ(product(s), 240);
    EXPECT_EQ(maximum(s), 40);
    EXPECT_EQ(minimum(s), 1);
    EXPECT_EQ(length(s), 4);
    EXPECT_EQ(foldMap<std::string>([](Int x) { return std::to_string(x); }, s), "12340");
    EXPECT_EQ(foldMap_<std::string>([](Int x) { return std::to_string(x); }, s), "12340");
    IS one = singleton(Int{7});
    // With a single element there is nothing to combine, so the fold must return it without
    // calling the function. A call would throw and fail the test.
    auto never = [](Int, Int) -> Int { throw std::runtime_error("called"); };
    EXPECT_EQ(foldr1(never, one), 7);
    EXPECT_EQ(foldl1(never, one), 7);
    // Each call is wrapped in a function so that it throws inside the try block of the loop, not
    // while the table is built.
    struct Case {
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {[] { foldr1([](Int a, Int) { return a; }, IS()); }, "foldr1: empty structure"},
        {[] { foldl1([](Int a, Int) { return a; }, IS()); }, "foldl1: empty structure"},
        {[] { maximum(IS()); }, "maximum: empty structure"},
        {[] { minimum(IS()); }, "minimum: empty structure"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.message;
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_TRUE(e.callStack().getCallStack().empty());
        }
    }
}

TEST(HashSetFold, ElemStopsAtTheFirstMatch) {
    LS s = fromList(std::vector<LogKey>{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    // The log is shared by all LogKey comparisons, so earlier entries are cleared before counting
    // those of elem.
    kt::eqLog().clear();
    // The query has hash 0 but the stored 2 has hash 2, and it is still found: elem walks the
    // elements and uses equality alone. The log ends at (2, 2), so 3 was not compared.
    EXPECT_TRUE(elem(LogKey{2, 0, 0}, s));
    EXPECT_EQ(kt::eqLog(), (std::vector<std::pair<Int, Int>>{{2, 1}, {2, 2}}));
    EXPECT_FALSE(elem(LogKey{9, 0, 0}, LS()));
}

TEST(HashSetMonoid, Forms) {
    IS a = fromList(std::vector<Int>{1, 2});
    IS b = fromList(std::vector<Int>{2, 3});
    EXPECT_TRUE(null(unions(std::vector<IS>{})));
    EXPECT_TRUE(null(mconcat(std::vector<IS>{})));
    EXPECT_EQ(mconcat(std::vector<IS>{a, b}), fromList(std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(append(a, b), mappend(a, b));
    EXPECT_TRUE(null(mempty<Int>()));
    // With an empty tail there is nothing to unite, and the first set comes back as the same node.
    EXPECT_EQ(sconcat(qz::NonEmpty<IS>{a, {}}).asMap.node(), a.asMap.node());
    EXPECT_EQ(sconcat(qz::NonEmpty<IS>{a, {b, b}}), fromList(std::vector<Int>{1, 2, 3}));
    EXPECT_TRUE(null(stimes(0, a)));
    // A union of a set with itself adds nothing, so a positive multiplier returns the argument
    // unchanged.
    EXPECT_EQ(stimes(3, a).asMap.node(), a.asMap.node());
    try {
        stimes(-1, a);
        ADD_FAILURE();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "stimesIdempotentMonoid: negative multiplier");
    }
    // Of two equal elements the union keeps the left one, in every nesting.
    LS l = singleton(LogKey{1, 1, 10});
    LS r = singleton(LogKey{1, 1, 20});
    EXPECT_EQ(lookupElement(LogKey{1, 1, 0}, unions(std::vector<LS>{l, r}))->tag, 10);
    EXPECT_EQ(lookupElement(LogKey{1, 1, 0}, mconcat(std::vector<LS>{r, l}))->tag, 20);
}

}  // namespace hashset_test_cpp
