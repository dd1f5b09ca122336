// The value-strict interface: which values are evaluated before they are stored, which are
// handed on as they are, the shapes and sharing it keeps from the walks it reuses, and its
// error values. A value is a qz::Lazy here whenever evaluation must be observable.
#include "fixtures.hpp"

#include "Data/HashMap/Strict.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace strict_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
namespace S = qz::Data::HashMap::Internal::Strict;
using kt::CKey;
using kt::LogKey;
using M = HashMap<CKey, Int>;
using LV = qz::Lazy<Int>;
using ML = HashMap<CKey, LV>;

namespace {
// The hash is given by hand, so a test can place keys where it needs them: k(1, 7) and k(2, 7) are
// different keys that land in one bucket.
CKey k(Int id, Word h) { return CKey{id, h}; }
LV ready(Int x) { return LV::ready(x); }
// The closure captures x by value and runs when the value is first read, so isEvaluated() stays
// false until some operation forces it.
LV pending(Int x) {
    return LV([x] { return x; });
}
// The throw sits inside the closure, so creating and storing this value is harmless. A
// runtime_error coming out of a map operation therefore shows that the operation forced the value.
LV failing() {
    return LV([]() -> Int { throw std::runtime_error("bottom"); });
}
// Built with the lazy insert, in list order. The value is derived from the id, so {{1, 7}, {2, 7}}
// gives a bucket holding 1 -> 10 and 2 -> 20.
M mk(std::initializer_list<std::pair<Int, Word>> keys) {
    M m;
    for (auto [id, h] : keys) m = insert(k(id, h), id * 10, m);
    return m;
}
// The pairs are left in iteration order on purpose: comparing against a literal list also checks
// where the keys sit, not just which ones are present.
std::vector<std::pair<Int, Int>> idValues(const M& m) {
    std::vector<std::pair<Int, Int>> out;
    for (const auto& p : m) out.emplace_back(p.key.id, p.value);
    return out;
}
// Looks at the stored value through a pointer and does not force it. An absent key also gives
// false, so a true result proves both that the key is there and that its value is computed.
bool evaluated(const ML& m, const CKey& key) {
    const LV* v = lookup_u(key, m);
    return v && v->isEvaluated();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Single keys

TEST(StrictElem, StoredValuesAreEvaluated) {
    // The strict and the lazy form get the same arguments. The strict one must throw at the call;
    // the lazy one stores the value without touching it.
    EXPECT_THROW(S::singleton(k(1, 1), failing()), std::runtime_error);
    EXPECT_NO_THROW(singleton(k(1, 1), failing()));
    EXPECT_THROW(S::insert(k(1, 1), failing(), ML()), std::runtime_error);
    EXPECT_NO_THROW(insert(k(1, 1), failing(), ML()));
    ML m = S::insert(k(1, 1), pending(5), ML());
    EXPECT_TRUE(evaluated(m, k(1, 1)));
    EXPECT_TRUE(evaluated(S::singleton(k(2, 2), pending(6)), k(2, 2)));
}

TEST(StrictElem, InsertWith) {
    M m = mk({{1, 1}});
    // Subtraction makes the argument order visible: f(new, old) is 3 - 10 = -7, while the reverse
    // order would give 7.
    EXPECT_EQ(idValues(S::insertWith(std::minus<Int>(), k(1, 1), Int{3}, insert(k(1, 1), Int{10}, M()))),
              (std::vector<std::pair<Int, Int>>{{1, -7}}));
    // An absent key: f is not applied and x is evaluated.
    Int calls = 0;
    auto count = [&calls](const LV& a, const LV&) {
        ++calls;
        return a;
    };
    ML l = S::insertWith(count, k(2, 2), pending(4), ML());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(evaluated(l, k(2, 2)));
    // A present key: f(new, old) once, its result evaluated; x itself is not evaluated.
    LV x = pending(8);
    // f ignores its first argument and returns a fresh pending value. Whatever is evaluated
    // afterwards was forced by insertWith itself, and x can stay pending because nothing reads it.
    ML l2 = S::insertWith([&calls](const LV&, const LV& old) {
        ++calls;
        return LV([old] { return *old + 1; });
    }, k(2, 2), x, l);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(x.isEvaluated());
    EXPECT_TRUE(evaluated(l2, k(2, 2)));
    // The first insertion left 4 under this key, so f's result is 4 + 1 = 5.
    EXPECT_EQ(*lookup(k(2, 2), l2)->operator->(), 5);
    // Another key of the same hash: a bucket, the stored pair first.
    M c = S::insertWith(std::plus<Int>(), k(3, 1), Int{30}, m);
    ASSERT_EQ(c.tag(), Tag::Collision);
    EXPECT_EQ(idValues(c), (std::vector<std::pair<Int, Int>>{{1, 10}, {3, 30}}));
}

TEST(StrictElem, AdjustAlterUpdate) {
    // Keys 1 and 2 share hash 7 and form a bucket, while key 3 sits alone at hash 3, so the cases
    // below reach both a bucket entry and a single leaf.
    M m = mk({{1, 7}, {2, 7}, {3, 3}});
    Int calls = 0;
    auto inc = [&calls](Int v) {
        ++calls;
        return v + 1;
    };
    M same = S::adjust(inc, k(9, 9), m);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(idValues(same), idValues(m));
    M a = S::adjust(inc, k(2, 7), m);
    // Hash 3 is visited before hash 7, and the bucket keeps its insertion order, so key 3 comes
    // first. Key 2 alone changes, from 20 to 21.
    EXPECT_EQ(idValues(a), (std::vector<std::pair<Int, Int>>{{3, 30}, {1, 10}, {2, 21}}));
    ML lm = insert(k(1, 1), pending(1), ML());
    ML la = S::adjust([](const LV& v) { return LV([v] { return *v * 2; }); }, k(1, 1), lm);
    EXPECT_TRUE(evaluated(la, k(1, 1)));

    // Handing back the value that was already stored must not rebuild the path: the result has the
    // very same root node, which is stronger than equal contents.
    EXPECT_EQ(S::alter([](std::optional<Int> v) { return v; }, k(3, 3), m).node(), m.node());
    // Answering "no value" for a key that was not there is a deletion of nothing, and it too must
    // return the same root.
    EXPECT_EQ(S::alter([](std::optional<Int>) { return std::optional<Int>(); }, k(9, 9), m).node(), m.node());
    // Returning nullopt for a present key deletes it. Here the bucket at hash 7 goes from two
    // pairs to one, so the structure has to be checked as well as the contents.
    M gone = S::alter([](std::optional<Int>) { return std::optional<Int>(); }, k(1, 7), m);
    EXPECT_EQ(idValues(gone), (std::vector<std::pair<Int, Int>>{{3, 30}, {2, 20}}));
    EXPECT_TRUE(kt::isValid(gone));
    // f returns normally with an unevaluated payload; the exception arises when alter forces that
    // payload before storing it.
    EXPECT_THROW(S::alter([](std::optional<LV>) { return std::optional<LV>(failing()); }, k(5, 5), ML()),
                 std::runtime_error);
    calls = 0;
    // Unlike alter, update has no call to make for an absent key: calls stays 0 and the root is
    // unchanged.
    EXPECT_EQ(S::update([&](Int v) {
        ++calls;
        return std::optional<Int>(v);
    }, k(9, 9), m).node(), m.node());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(size(S::update([](Int) { return std::optional<Int>(); }, k(3, 3), m)), 2);
    ML u = S::update([](const LV& v) { return std::optional<LV>(LV([v] { return *v + 1; })); }, k(1, 1), lm);
    EXPECT_TRUE(evaluated(u, k(1, 1)));
}

// The identity tests see a stored qz::Lazy and its copies as one object, computed or not, and
// never compute it. A strict alter of a value still pending computes it, and rebuilds.
TEST(StrictElem, StoredLazyValuesAreTheSameObjectOnceComputed) {
    LV v = ready(5);
    LV p = pending(6);
    EXPECT_TRUE(ptrEq(LV(v), v));
    // Identity is not equality of the numbers: another ready value holding 5 is a different
    // object.
    EXPECT_FALSE(ptrEq(ready(5), v));
    EXPECT_TRUE(ptrEq(LV(p), p));
    // This must be checked before the strict alter further down, which does compute the value
    // stored under k(2, 2).
    EXPECT_FALSE(p.isEvaluated());
    ML m = insert(k(2, 2), p, insert(k(1, 1), v, ML()));
    auto same = [](const std::optional<LV>& old) { return old; };
    EXPECT_EQ(S::alter(same, k(1, 1), m).node(), m.node());
    // The lazy insert applies the same identity test, so storing a copy of v over v returns the
    // map it was given.
    EXPECT_EQ(insert(k(1, 1), LV(v), m).node(), m.node());
    ML a = S::alter(same, k(2, 2), m);
    EXPECT_NE(a.node(), m.node());
    EXPECT_TRUE(evaluated(a, k(2, 2)));
    auto eager = S::alterFEager<kt::LogA>([](const std::optional<LV>& old) {
        return kt::Logged<std::optional<LV>>{{"f"}, old};
    }, k(1, 1), m);
    EXPECT_EQ(eager.value.node(), m.node());
}

TEST(StrictElem, AlterFEvaluatesThePayloadWhenMappedOver) {
    ML m = insert(k(1, 1), ready(1), ML());
    // f logs "f" and returns a payload that is still pending. The log must hold that one entry,
    // and the payload must be evaluated by the time it can be read from the resulting map.
    auto r = S::alterFEager<kt::LogA>([](const std::optional<LV>&) {
        return kt::Logged<std::optional<LV>>{{"f"}, std::optional<LV>(pending(2))};
    }, k(2, 2), m);
    EXPECT_EQ(r.log, std::vector<std::string>{"f"});
    EXPECT_TRUE(evaluated(r.value, k(2, 2)));
    // The two optionals mean different things: the outer one is the effect, where nullopt is
    // failure of the whole call, and the inner one says whether the key keeps a value.
    auto r2 = S::alterF<kt::OptA>([](const std::optional<LV>&) { return std::optional<std::optional<LV>>(pending(3)); },
                                  k(1, 1), m);
    // The string and the number leave no trace in what is checked: the log holds just the entry
    // made by the function, and its payload is stored under k(3, 3).
    auto weird = S::alterFWeird<kt::LogA>(std::string("ignored"), 42, [](const std::optional<LV>&) {
        return kt::Logged<std::optional<LV>>{{"w"}, std::optional<LV>(pending(4))};
    }, k(3, 3), m);
    EXPECT_EQ(weird.log, std::vector<std::string>{"w"});
    EXPECT_TRUE(evaluated(weird.value, k(3, 3)));
    ASSERT_TRUE(r2);
    EXPECT_TRUE(evaluated(*r2, k(1, 1)));
    // A payload that fails when forced surfaces as an exception, not as an empty outer optional.
    EXPECT_THROW(S::alterF<kt::OptA>([](const std::optional<LV>&) {
        return std::optional<std::optional<LV>>(failing());
    }, k(1, 1), m), std::runtime_error);
}

TEST(StrictElem, BucketOperations) {
    using P = L<CKey, LV>;
    // These functions work on the bare array of a bucket, with no map around it. The tests rely on
    // key 1 being at index 0 and key 2 at index 1.
    A::Array<P> ab = A::pair(P{k(1, 7), ready(10)}, P{k(2, 7), ready(20)});
    Int calls = 0;
    auto f = [&calls](const CKey&, const LV& nw, const LV& old) {
        ++calls;
        return LV([nw, old] { return *nw + *old; });
    };
    CKey b2{2, 7};
    // Key 2 is present, so its slot is replaced and the size stays 2. The new value comes first: 5
    // + 20 = 25.
    auto r = S::updateOrSnocWithKey(f, b2, pending(5), ab);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(r[1].value.isEvaluated());
    EXPECT_EQ(*r[1].value, 25);
    LV v = pending(6);
    // Key 3 matches no entry, so the pair is appended at index 2. There is no old value to combine
    // with, and v itself is what gets forced.
    auto s = S::updateOrSnocWithKey(f, k(3, 7), v, ab);
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(v.isEvaluated());
    EXPECT_EQ(s[2].key.id, 3);
    // updateWith: the given array itself when no key matches.
    auto same = S::updateWith([](const LV& x) { return x; }, k(9, 7), ab);
    EXPECT_TRUE(A::unsafeSameArray(same, ab));
    // Key 1 matches, so index 0 gets the forced result 10 * 3 = 30.
    auto upd = S::updateWith([](const LV& x) { return LV([x] { return *x * 3; }); }, k(1, 7), ab);
    EXPECT_TRUE(upd[0].value.isEvaluated());
    EXPECT_EQ(*upd[0].value, 30);
}

TEST(StrictElem, UnsafeInsertWithKeyWritesOnlyWhatItOwns) {
    M m;
    for (Int i = 0; i < 20; ++i) m = insert(k(i, static_cast<Word>(i * 5)), i, m);
    ASSERT_EQ(m.tag(), Tag::BitmapIndexed);
    // The address is taken before m is moved from, since m can no longer be asked for its root
    // afterwards.
    const void* root = m.node();
    auto sum = [](const CKey&, Int nw, Int old) { return nw + old; };
    // std::move passes on the sole reference to the root, which is what permits writing in place.
    // The stored 3 becomes 100 + 3 = 103.
    M owned = S::unsafeInsertWithKey(sum, k(3, 15), Int{100}, std::move(m));
    EXPECT_EQ(static_cast<const void*>(owned.node()), root); // the same root, written in place
    EXPECT_EQ(*lookup(k(3, 15), owned), 103);
    // A map someone else holds is copied, not written.
    M kept = owned;
    // M(owned) is one more holder of a root that owned and kept also refer to. The insertion must
    // copy what it changes: kept still reads 103 while the result reads 1 + 103 = 104.
    M other = S::unsafeInsertWithKey(sum, k(3, 15), Int{1}, M(owned));
    EXPECT_NE(other.node(), kept.node());
    EXPECT_EQ(*lookup(k(3, 15), kept), 103);
    EXPECT_EQ(*lookup(k(3, 15), other), 104);
    EXPECT_TRUE(kt::isValid(other));
}

// A failing step of the in-place insertion leaves the map under construction as it was: the
// caller still holds every pair, and the next insertion writes into the same root.
TEST(StrictElem, UnsafeInsertWithKeyFailingLeavesTheMapUnchanged) {
    const Int n = 2000;
    // The multiplier is odd, so different ids get different products modulo a power of two. Equal
    // hashes therefore appear only where a case reuses another id's hash.
    auto spread = [](Int i) { return static_cast<Word>(i) * 0x9E3779B97F4A7C15ULL; };
    auto keep = [](const CKey&, const LV& nw, const LV&) { return nw; };
    ML m;
    for (Int i = 0; i < n; ++i) m = S::unsafeInsertWithKey(keep, k(i, spread(i)), ready(i), std::move(m));
    ASSERT_EQ(size(m), n);
    // Sorted by id, so the comparison does not depend on iteration order. Reading *p.value forces
    // it, which cannot throw here as long as the map holds nothing but the ready values it was
    // built from.
    auto contents = [](const ML& x) {
        std::vector<std::pair<Int, Int>> out;
        for (const auto& p : x) out.emplace_back(p.key.id, *p.value);
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = contents(m);
    // The two functions fail at different moments: throwing fails during the call of f,
    // failingResult returns normally and fails when its result is forced. Both must happen before
    // anything is written.
    auto throwing = [](const CKey&, const LV&, const LV&) -> LV { throw std::runtime_error("f"); };
    auto failingResult = [](const CKey&, const LV&, const LV&) { return failing(); };
    // run takes the map by rvalue reference, so passing it on moves nothing by itself. Whether m
    // is emptied depends on the insertion under test.
    struct Case {
        const char* what;
        std::function<ML(ML&&)> run;
    } cases[] = {
        {"f throws on a present key",
         [&](ML&& x) { return S::unsafeInsertWithKey(throwing, k(7, spread(7)), ready(0), std::move(x)); }},
        {"f's result fails on a present key",
         [&](ML&& x) { return S::unsafeInsertWithKey(failingResult, k(1234, spread(1234)), ready(0), std::move(x)); }},
        {"the new value fails on an absent key",
         [&](ML&& x) { return S::unsafeInsertWithKey(keep, k(n + 1, spread(n + 1)), failing(), std::move(x)); }},
        {"the new value fails beside a Leaf of its hash",
         [&](ML&& x) { return S::unsafeInsertWithKey(keep, k(n + 2, spread(9)), failing(), std::move(x)); }},
        {"the lazy form's f throws",
         [&](ML&& x) { return unsafeInsertWithKey(throwing, k(3, spread(3)), ready(0), std::move(x)); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When run throws, the assignment does not take place, so m must still own its pairs at
        // that point. The next case reuses the same m, and damage done by one failure would carry
        // over into the following ones.
        EXPECT_THROW(m = c.run(std::move(m)), std::runtime_error);
        ASSERT_EQ(size(m), n);
        EXPECT_TRUE(kt::isValid(m));
        EXPECT_EQ(contents(m), before);
    }
    // Still a map under construction: written in place, the same root.
    const void* root = m.node();
    // The key is present and keep returns the new value, so 0 pairs are added and 7 is replaced by
    // 70.
    m = S::unsafeInsertWithKey(keep, k(7, spread(7)), ready(70), std::move(m));
    EXPECT_EQ(static_cast<const void*>(m.node()), root);
    // The first star opens the lookup result, the second reads the lazy value.
    EXPECT_EQ(**lookup(k(7, spread(7)), m), 70);

    // The key equality throwing, in a Leaf and in a bucket, for both in-place insertions.
    using FM = HashMap<kt::FailKey, Int>;
    FM f;
    // Distinct hashes again, so before the extra key below is added, the ids do not share buckets.
    for (Int i = 0; i < n; ++i) f = unsafeInsert(kt::FailKey{i, spread(i)}, i, std::move(f));
    f = unsafeInsert(kt::FailKey{n, spread(5)}, n, std::move(f)); // a bucket at 5's hash
    const auto fbefore = kt::pairs(f);
    auto sum = [](const kt::FailKey&, Int a, Int b) { return a + b; };
    // Id 7 is alone at its hash, id 5 shares its hash with key n, so the two rounds reach the
    // comparison in a Leaf and in a bucket.
    for (Int at : {Int{7}, Int{5}}) {
        SCOPED_TRACE(at);
        // The key carries the hash of a stored one, because the equality is reached only once the
        // hashes agree. The third field makes that comparison throw.
        const kt::FailKey bad{at, spread(at), true};
        EXPECT_THROW(f = unsafeInsert(bad, Int{0}, std::move(f)), std::runtime_error);
        EXPECT_THROW(f = S::unsafeInsertWithKey(sum, bad, Int{0}, std::move(f)), std::runtime_error);
        // The n spread keys plus the one added to the bucket of 5.
        ASSERT_EQ(size(f), n + 1);
        EXPECT_TRUE(kt::isValid(f));
        EXPECT_EQ(kt::pairs(f).size(), fbefore.size());
    }
}

TEST(StrictElem, ErrorValues) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*raise)();
        const char* message;
        const char* site;
    };
    const Case cases[] = {
        {[] { S::test_bottom(); }, "Data.HashMap.alterF internal error: hit test_bottom",
         "./Data/HashMap/Internal/Strict:363:15 in kolvar:Data.HashMap.Internal.Strict"},
        {[] { S::bogus(); }, "Data.HashMap.alterF internal error: hit bogus#",
         "./Data/HashMap/Internal/Strict:366:12 in kolvar:Data.HashMap.Internal.Strict"},
        {[] { S::impossibleAdjust(); }, "Data.HashMap.alterF internal error: impossible adjust",
         "./Data/HashMap/Internal/Strict:369:20 in kolvar:Data.HashMap.Internal.Strict"},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            // Reached only if raise returned without throwing. An exception of another type is not
            // caught here and also fails the test.
            ADD_FAILURE() << c.message;
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
            // The location is read from the first call stack entry and compared as exact text,
            // including its line and column.
            EXPECT_EQ(prettySrcLoc(e.callStack().getCallStack().at(0).second), c.site);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Building, mapping, traversal

TEST(StrictBuild, FromListForms) {
    EXPECT_TRUE(S::fromList(std::vector<std::pair<CKey, Int>>{}).isEmpty());
    // For a repeated key the later pair wins, so 2 replaces 1.
    M m = S::fromList(std::vector<std::pair<CKey, Int>>{{k(1, 1), 1}, {k(1, 1), 2}});
    EXPECT_EQ(idValues(m), (std::vector<std::pair<Int, Int>>{{1, 2}}));
    // One failing value among several is enough to make the whole construction throw.
    EXPECT_THROW(S::fromList(std::vector<std::pair<CKey, LV>>{{k(1, 1), ready(1)}, {k(2, 2), failing()}}),
                 std::runtime_error);
    // The combining order is f(new, old): 10 - 1 = 9.
    M w = S::fromListWith(std::minus<Int>(), std::vector<std::pair<CKey, Int>>{{k(1, 1), 1}, {k(1, 1), 10}});
    EXPECT_EQ(idValues(w), (std::vector<std::pair<Int, Int>>{{1, 9}}));
    Int calls = 0;
    ML once = S::fromListWith([&calls](const LV& a, const LV&) {
        ++calls;
        return a;
    }, std::vector<std::pair<CKey, LV>>{{k(1, 1), pending(1)}, {k(2, 2), pending(2)}});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(evaluated(once, k(1, 1)) && evaluated(once, k(2, 2)));
    std::vector<Int> passed;
    // The two keys are equal and differ only in tag, which shows which one was used. f receives
    // the later key, 11, and that key is also the one stored. The value is 2 * 100 + 1 = 201.
    auto lw = S::fromListWithKey([&](const LogKey& key, Int nw, Int old) {
        passed.push_back(key.tag);
        return nw * 100 + old;
    }, std::vector<std::pair<LogKey, Int>>{{LogKey{1, 1, 10}, 1}, {LogKey{1, 1, 11}, 2}});
    EXPECT_EQ(passed, std::vector<Int>{11});
    ASSERT_EQ(lw.tag(), Tag::Leaf);
    EXPECT_EQ(lw.leaf().key.tag, 11);
    EXPECT_EQ(lw.leaf().value, 201);
    // Long lists (built in trie order) give the same map.
    std::vector<std::pair<CKey, Int>> many;
    // Ids 0 to 499 occur twice and three neighbouring ids share a hash, so duplicates and buckets
    // are both exercised. Id 10 occurs at i = 10 and i = 2510 with hash 10 / 3 * 77 = 231.
    for (Int i = 0; i < 3000; ++i) many.emplace_back(k(i % 2500, static_cast<Word>((i % 2500) / 3 * 77)), i);
    M big = S::fromListWith(std::plus<Int>(), many);
    EXPECT_TRUE(kt::isValid(big));
    EXPECT_EQ(size(big), 2500);
    EXPECT_EQ(*lookup(k(10, 3 * 77), big), 10 + 2510);
}

TEST(StrictBuild, MapAndMapMaybe) {
    // The lazy insert leaves the three values pending, and f below returns pending results too, so
    // an evaluated value in mapped can only come from the strict map.
    ML lm = insert(k(3, 7), pending(3), insert(k(2, 7), pending(2), insert(k(1, 1), pending(1), ML())));
    ML mapped = S::map([](const LV& v) { return LV([v] { return *v * 2; }); }, lm);
    ASSERT_TRUE(kt::isValid(mapped));
    for (Int id : {1, 2, 3}) EXPECT_TRUE(evaluated(mapped, k(id, id == 1 ? 1 : 7)));
    M bucket = mk({{1, 7}, {2, 7}, {3, 7}});
    // The key is passed along with the value: 10 + 1, 20 + 2 and 30 + 3. The result keeps the
    // bucket's hash and order.
    M mb = S::mapWithKey([](const CKey& key, Int v) { return v + key.id; }, bucket);
    ASSERT_EQ(mb.tag(), Tag::Collision);
    EXPECT_EQ(mb.hash(), 7u);
    EXPECT_EQ(idValues(mb), (std::vector<std::pair<Int, Int>>{{1, 11}, {2, 22}, {3, 33}}));
    struct Case {
        const char* name;
        M m;
        std::function<std::optional<Int>(Int)> f;
        Tag tag;
        Int size;
    };
    M full;
    // Hashes 0 to 31 occupy the 32 slots of the root, which gives a Full node. The value equals
    // the id, so the filter v == 4 below removes exactly one child.
    for (Int i = 0; i < 32; ++i) full = insert(k(i, static_cast<Word>(i)), i, full);
    // The expected tag matters as much as the size: a node that loses children has to take the
    // form fitting what is left. A single survivor becomes a Leaf, whether it came from a bucket
    // or a branch.
    const std::vector<Case> cases = {
        {"drop all", bucket, [](Int) { return std::optional<Int>(); }, Tag::Empty, 0},
        {"bucket keeps one", bucket, [](Int v) { return v == 20 ? std::optional<Int>(v) : std::nullopt; }, Tag::Leaf, 1},
        {"Full loses one", full, [](Int v) { return v == 4 ? std::nullopt : std::optional<Int>(v); }, Tag::BitmapIndexed,
         31},
        {"Full keeps all", full, [](Int v) { return std::optional<Int>(v); }, Tag::Full, 32},
        {"branch keeps one leaf", mk({{1, 1}, {2, 2}}), [](Int v) { return v == 10 ? std::optional<Int>(v) : std::nullopt; },
         Tag::Leaf, 1},
    };
    for (const Case& c : cases) {
        M r = S::mapMaybe(c.f, c.m);
        EXPECT_EQ(r.tag(), c.tag) << c.name;
        EXPECT_EQ(size(r), c.size) << c.name;
        EXPECT_TRUE(kt::isValid(r)) << c.name;
    }
    EXPECT_THROW(S::mapMaybe([](const LV&) { return std::optional<LV>(failing()); }, lm), std::runtime_error);
    EXPECT_NO_THROW(mapMaybe([](const LV&) { return std::optional<LV>(failing()); }, lm));
}

TEST(StrictBuild, TraverseWithKeyInTraversalOrder) {
    M m = mk({{1, 1}, {2, 2}, {3, 7}, {4, 7}});
    // The log records the order of the effects: hashes 1 and 2 first, then the bucket at hash 7 in
    // its stored order.
    auto logged = S::traverseWithKey<kt::LogA>([](const CKey& key, Int v) {
        return kt::Logged<Int>{{std::to_string(key.id)}, v + 1};
    }, m);
    EXPECT_EQ(logged.log, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(idValues(logged.value), (std::vector<std::pair<Int, Int>>{{1, 11}, {2, 21}, {3, 31}, {4, 41}}));
    // One nullopt, here for key 3, makes the whole traversal nullopt; no partial map is returned.
    auto failed = S::traverseWithKey<kt::OptA>([](const CKey& key, Int v) {
        return key.id == 3 ? std::nullopt : std::optional<Int>(v);
    }, m);
    EXPECT_FALSE(failed);
    // With nothing to visit, f does not run and the result is a present optional holding an empty
    // map, not a failure.
    auto empty = S::traverseWithKey<kt::OptA>([](const CKey&, Int v) { return std::optional<Int>(v); }, M());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    ML lm = insert(k(1, 1), ready(1), ML());
    auto lt = S::traverseWithKey<kt::OptA>([](const CKey&, const LV& v) { return std::optional<LV>(LV([v] { return *v; })); }, lm);
    ASSERT_TRUE(lt);
    EXPECT_TRUE(evaluated(*lt, k(1, 1)));
}

// ---------------------------------------------------------------------------------------------
// Combining

TEST(StrictCombine, UnionEvaluatesCombinedAndAppendedValuesOnly) {
    M l = insert(k(1, 1), Int{10}, M());
    M r = insert(k(1, 1), Int{3}, M());
    // The left map's value is the first argument: 10 - 3 = 7.
    EXPECT_EQ(idValues(S::unionWith(std::minus<Int>(), l, r)), (std::vector<std::pair<Int, Int>>{{1, 7}}));
    EXPECT_EQ(S::unionWith(std::minus<Int>(), l, M()).node(), l.node());
    auto boom = [](const LV&, const LV&) { return failing(); };
    ML a = insert(k(1, 1), pending(1), ML());
    ML b = insert(k(2, 2), pending(2), ML());
    ML u = S::unionWith(boom, a, b); // no common key: f never runs
    // Values that are merely carried over from one side are not forced, so key 1 is still pending
    // in the union.
    EXPECT_FALSE(evaluated(u, k(1, 1)));
    // With a common key f does run, and its failing result is forced before it is stored. The lazy
    // form stores it unread.
    EXPECT_THROW(S::unionWith(boom, a, insert(k(1, 1), ready(0), ML())), std::runtime_error);
    EXPECT_NO_THROW(unionWith(boom, a, insert(k(1, 1), ready(0), ML())));
    // A leaf appended to the other map's bucket is evaluated.
    ML bucket = insert(k(3, 1), ready(3), insert(k(4, 1), ready(4), ML()));
    // Key 1 has the bucket's hash 1 but equals neither key 3 nor key 4, so f is not called and the
    // pending value is appended.
    ML ub = S::unionWith(boom, a, bucket);
    EXPECT_TRUE(evaluated(ub, k(1, 1)));
    // A left bucket against a right Leaf of an equal key: the right key, f(k, left, right).
    using LKM = HashMap<LogKey, Int>;
    // Key 1 is inserted first, so key 2 is at index 1 of the bucket. Its tag changes from 101 to
    // 200 and its value to 20 - 5 = 15, without changing its position.
    LKM lb = insert(LogKey{2, 7, 101}, Int{20}, insert(LogKey{1, 7, 100}, Int{10}, LKM()));
    LKM rl = insert(LogKey{2, 7, 200}, Int{5}, LKM());
    std::vector<Int> passed;
    LKM ul = S::unionWithKey([&](const LogKey& key, Int x, Int y) {
        passed.push_back(key.tag);
        return x - y;
    }, lb, rl);
    EXPECT_EQ(passed, std::vector<Int>{200});
    EXPECT_EQ(ul.pairs()[1].key.tag, 200);
    EXPECT_EQ(ul.pairs()[1].value, 15);
}

TEST(StrictCombine, DifferenceEvaluatesKeptPayloads) {
    ML a = insert(k(2, 2), ready(2), insert(k(1, 1), pending(1), ML()));
    ML b = insert(k(1, 1), ready(0), insert(k(2, 2), ready(0), ML()));
    // The very (evaluated) stored value keeps its Leaf; a pending one is evaluated into a new Leaf.
    ML kept = S::differenceWith([](const LV& u, const LV&) { return std::optional<LV>(u); }, a, b);
    EXPECT_TRUE(evaluated(kept, k(1, 1)));
    EXPECT_EQ(size(kept), 2);
    ASSERT_EQ(kept.tag(), Tag::BitmapIndexed);
    EXPECT_EQ(kept.child(1).node(), a.child(1).node()); // k2's Leaf, its value ready
    EXPECT_NE(kept.child(0).node(), a.child(0).node()); // k1's value was pending: a new Leaf
    EXPECT_EQ(**lookup(k(1, 1), kept), 1);
    // In a bucket: the very evaluated values keep the bucket, and so the whole map; pending ones
    // give a new bucket of evaluated values.
    ML bucket = insert(k(4, 9), ready(4), insert(k(3, 9), ready(3), ML()));
    ML one = insert(k(3, 9), ready(0), ML());
    auto keepFirst = [](const LV& u, const LV&) { return std::optional<LV>(u); };
    // Only key 3 has a partner in the other map. Key 4 is kept without a call of f, and nothing in
    // the bucket has changed.
    EXPECT_EQ(S::differenceWith(keepFirst, bucket, one).node(), bucket.node());
    ML pendingBucket = insert(k(4, 9), pending(4), insert(k(3, 9), pending(3), ML()));
    ML pb = S::differenceWith(keepFirst, pendingBucket, one);
    EXPECT_NE(pb.node(), pendingBucket.node());
    EXPECT_TRUE(evaluated(pb, k(3, 9)));
    EXPECT_EQ(size(pb), 2);
    EXPECT_THROW(S::differenceWith([](const LV&, const LV&) { return std::optional<LV>(failing()); }, a, b),
                 std::runtime_error);
    EXPECT_NO_THROW(differenceWith([](const LV&, const LV&) { return std::optional<LV>(failing()); }, a, b));
    M m = mk({{1, 1}, {2, 2}});
    // Returning the stored value for the one common key keeps the root. An empty right side does
    // so as well, while an empty left side gives an empty map.
    EXPECT_EQ(S::differenceWith([](Int u, Int) { return std::optional<Int>(u); }, m, mk({{1, 1}})).node(), m.node());
    EXPECT_EQ(S::differenceWith([](Int u, Int) { return std::optional<Int>(u); }, m, M()).node(), m.node());
    EXPECT_TRUE(S::differenceWith([](Int u, Int) { return std::optional<Int>(u); }, M(), m).isEmpty());
}

TEST(StrictCombine, IntersectionCallsOncePerCommonKeyAndEvaluates) {
    ML a = insert(k(2, 2), ready(2), insert(k(1, 1), ready(1), ML()));
    ML b = insert(k(2, 2), ready(20), insert(k(3, 3), ready(30), ML()));
    Int calls = 0;
    // Key 2 is the only common key, so one call is expected. f returns a pending sum, which the
    // strict form must force before storing.
    ML r = S::intersectionWith([&calls](const LV& x, const LV& y) {
        ++calls;
        return LV([x, y] { return *x + *y; });
    }, a, b);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(evaluated(r, k(2, 2)));
    EXPECT_THROW(S::intersectionWith([](const LV&, const LV&) { return failing(); }, a, b), std::runtime_error);
    EXPECT_NO_THROW(intersectionWith([](const LV&, const LV&) { return failing(); }, a, b));
    EXPECT_TRUE(S::intersectionWith([](const LV& x, const LV&) { return x; }, a, ML()).isEmpty());
}

}  // namespace strict_test_cpp
