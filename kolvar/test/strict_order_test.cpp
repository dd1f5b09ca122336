// What the caller's code can see of the order and the laziness of the whole-map operations and
// the value-strict single-key ones: the value-strict adjust copies the path it walks, alterF with
// a deferred old value looks nothing up that is not asked for, the builders keep to list order
// for long lists too (values, hashes, equalities, combining calls and the failure that comes
// out), and a traversal applies f to a key only when the applicative comes to it.
#include "fixtures.hpp"

#include "Data/Functor/Const.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet/Internal.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace strict_order_test_cpp {

// A key whose hash or equality can be made to fail; the failure names the key.
struct TKey {
    qz::Int id = 0;
    qz::Word h = 0;
    bool badHash = false;
    bool badEq = false;
    bool operator==(const TKey& o) const {
        if (badEq || o.badEq) throw std::runtime_error("eq" + std::to_string(badEq ? id : o.id));
        return id == o.id;
    }
};

} // namespace strict_order_test_cpp

template <>
struct qz::Data::Hashable::Class::HashableInstance<strict_order_test_cpp::TKey> {
    static qz::Int hash(const strict_order_test_cpp::TKey& k) {
        if (k.badHash) throw std::runtime_error("h" + std::to_string(k.id));
        return static_cast<qz::Int>(k.h);
    }
    static qz::Int hashWithSalt(qz::Int s, const strict_order_test_cpp::TKey& k) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), k.h));
    }
};

namespace strict_order_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
namespace S = qz::Data::HashMap::Internal::Strict;
namespace HS = qz::Data::HashSet::Internal;
namespace Arr = qz::Data::HashMap::Internal::Array;
using kt::CKey;
using kt::LogKey;
using M = HashMap<CKey, Int>;
using LV = qz::Lazy<Int>;

namespace {
// A scrambled order of n distinct hashes: trie order differs from list order.
Word scrambled(Int i, Int n) { return static_cast<Word>((i * 7919) % n) * 37 + 5; }
std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "none";
}
} // namespace

// ---------------------------------------------------------------------------------------------
// adjust

// No node on the way is compared with what it was: the branches passed are new, and so is a
// bucket of the key's hash; the node where the walk stops short of the key comes back itself.
TEST(StrictAdjust, CopiesThePathWhetherOrNotTheKeyIsThere) {
    M two; // a root branch over slots 0 and 1
    for (Int id : {0, 1}) two = insert(CKey{id, Word(id)}, id, two);
    M full; // a Full root
    for (Int id = 0; id < 32; ++id) full = insert(CKey{id, Word(id)}, id, full);
    M bucket = insert(CKey{2, 7}, Int{2}, insert(CKey{1, 7}, Int{1}, M()));
    M deepBucket = insert(CKey{3, 1}, Int{3}, bucket); // a branch over the bucket

    struct Case {
        const char* what;
        M m;
        CKey key;
        bool newRoot;
    };
    const std::vector<Case> cases = {
        {"absent, through a branch to a Leaf of another hash", two, CKey{32, 32}, true},
        {"absent, through a Full root", full, CKey{64, 64}, true},
        {"absent in a bucket of its hash", bucket, CKey{9, 7}, true},
        {"absent in a bucket below a branch", deepBucket, CKey{9, 7}, true},
        {"absent, at an empty slot of the root", two, CKey{5, 5}, false},
        {"absent, at a bucket of another hash", bucket, CKey{9, 8}, false},
        {"absent, in the empty map", M(), CKey{1, 1}, false},
        {"present, through a branch", two, CKey{1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Int calls = 0;
        const M r = S::adjust([&calls](Int v) {
            ++calls;
            return v + 100;
        }, c.key, c.m);
        EXPECT_TRUE(kt::isValid(r));
        EXPECT_EQ(r.node() != c.m.node(), c.newRoot);
        const bool present = lookup_u(c.key, c.m) != nullptr;
        EXPECT_EQ(calls, present ? 1 : 0);
        EXPECT_EQ(size(r), size(c.m));
        for (const auto& p : c.m) EXPECT_EQ(*lookup(p.key, r), p.key == c.key ? p.value + 100 : p.value);
    }
    // Below a copied branch, what the walk did not enter is shared, and where it stopped too.
    const M r = S::adjust([](Int v) { return v; }, CKey{32, 32}, two);
    EXPECT_EQ(r.child(0).node(), two.child(0).node());
    EXPECT_EQ(r.child(1).node(), two.child(1).node());
    // The new bucket holds the very pairs of the old one.
    const M b = S::adjust([](Int v) { return v; }, CKey{9, 7}, bucket);
    ASSERT_EQ(b.tag(), Tag::Collision);
    EXPECT_TRUE(Arr::unsafeSameArray(b.pairs(), bucket.pairs()));
}

// ---------------------------------------------------------------------------------------------
// alterF with the old value deferred

TEST(StrictAlterF, ADeferredOldValueIsLookedUpOnlyWhenAsked) {
    using LM = HashMap<LogKey, LV>;
    using Old = qz::Lazy<std::optional<LV>>;
    using Log = std::vector<std::pair<Int, Int>>;
    const LM m = insert(LogKey{1, 5}, LV([] { return Int{10}; }), LM());
    const LogKey key{1, 5, 7};

    // A functor that never maps, and an f that ignores its argument: no lookup at all.
    using CF = qz::Partial<qz::Data::Functor::Const::ConstF, Int>;
    using C = qz::Data::Functor::Const::Const<Int, std::optional<LV>>;
    kt::eqLog().clear();
    const auto c = S::alterF<CF>([](const Old&) { return C{42}; }, key, m);
    EXPECT_EQ(c.getConst, 42);
    EXPECT_TRUE(kt::eqLog().empty());
    // The eager form looks the key up first in every case.
    kt::eqLog().clear();
    (void)S::alterFEager<CF>([](const std::optional<LV>&) { return C{42}; }, key, m);
    EXPECT_EQ(kt::eqLog(), (Log{{1, 1}}));

    // Just, without looking: the insertion's own comparison only, the payload evaluated, the
    // caller's key stored.
    kt::eqLog().clear();
    const auto ins = S::alterF<kt::OptA>(
        [](const Old&) { return std::optional<std::optional<LV>>(std::optional<LV>(LV([] { return Int{9}; }))); }, key, m);
    EXPECT_EQ(kt::eqLog(), (Log{{1, 1}}));
    ASSERT_TRUE(ins);
    EXPECT_TRUE(lookup_u(LogKey{1, 5}, *ins)->isEvaluated());
    EXPECT_EQ(**lookup_u(LogKey{1, 5}, *ins), 9);
    EXPECT_EQ(lookupKey(LogKey{1, 5}, *ins)->tag, 7);

    // Forcing the old value gives the stored one; given back still pending, it is evaluated and
    // stored anew, as the form with the value at once does.
    for (bool deferred : {true, false}) {
        SCOPED_TRACE(deferred);
        const LM fresh = insert(LogKey{1, 5}, LV([] { return Int{10}; }), LM());
        auto back = [](const std::optional<LV>& o) { return std::optional<std::optional<LV>>(o); };
        const auto r = deferred ? S::alterF<kt::OptA>([&](const Old& o) { return back(*o); }, key, fresh)
                                : S::alterF<kt::OptA>(back, key, fresh);
        ASSERT_TRUE(r);
        EXPECT_NE(r->node(), fresh.node());
        EXPECT_TRUE(lookup_u(LogKey{1, 5}, *r)->isEvaluated());
        EXPECT_EQ(**lookup_u(LogKey{1, 5}, *r), 10);
    }

    // Nothing: the lookup runs to tell a deletion from no change.
    const auto gone = S::alterF<kt::OptA>([](const Old&) { return std::optional<std::optional<LV>>(std::optional<LV>()); },
                                          key, m);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isEmpty());
    const auto same = S::alterF<kt::OptA>([](const Old&) { return std::optional<std::optional<LV>>(std::optional<LV>()); },
                                          LogKey{2, 5}, m);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->node(), m.node());
}

// ---------------------------------------------------------------------------------------------
// Builders

// Values are evaluated in list order, short lists and long ones alike: fromList before it hashes
// each key, fromListWithKey where it stores a value itself.
TEST(BuildOrder, StrictValuesAreEvaluatedInListOrder) {
    using LM = HashMap<CKey, LV>;
    using Build = std::function<LM(const std::vector<std::pair<CKey, LV>>&)>;
    const std::vector<std::pair<const char*, Build>> builders = {
        {"fromList", [](const auto& xs) { return S::fromList(xs); }},
        {"fromListWithKey", [](const auto& xs) { return S::fromListWithKey([](const CKey&, LV n, const LV&) { return n; }, xs); }},
    };
    for (Int n : {Int{10}, Int{2000}}) {
        for (const auto& [what, build] : builders) {
            SCOPED_TRACE(std::string(what) + " of " + std::to_string(n));
            std::vector<Int> order;
            std::vector<std::pair<CKey, LV>> xs;
            for (Int i = 0; i < n; ++i) xs.emplace_back(CKey{i, scrambled(i, n)}, LV([i, &order] {
                                                            order.push_back(i);
                                                            return i;
                                                        }));
            const LM m = build(xs);
            std::vector<Int> want(static_cast<std::size_t>(n));
            for (Int i = 0; i < n; ++i) want[static_cast<std::size_t>(i)] = i;
            EXPECT_EQ(order, want);
            EXPECT_EQ(size(m), n);
            EXPECT_TRUE(kt::isValid(m));
        }
    }
}

// Of several failures in one list the first in list order comes out: the value, the hash, the
// key equality and the combining function of an element all come after every step of the
// elements before it.
TEST(BuildOrder, TheFirstFailureInListOrderComesOut) {
    struct El {
        Int id;
        Word h;
        bool badHash = false, badEq = false, badValue = false;
    };
    using Els = std::vector<El>;
    // The failing elements first, then distinct keys up to n, the last one's hash failing
    // where asked.
    auto list = [](Els head, Int n, bool lastHashFails) {
        for (Int i = static_cast<Int>(head.size()); i < n; ++i) head.push_back(El{1000 + i, scrambled(i, n) + 100000});
        head.back().badHash = head.back().badHash || lastHashFails;
        return head;
    };
    auto pairsOf = [](const Els& els) {
        std::vector<std::pair<TKey, LV>> xs;
        for (const El& e : els)
            xs.emplace_back(TKey{e.id, e.h, e.badHash, e.badEq}, e.badValue ? LV([id = e.id]() -> Int {
                throw std::runtime_error("v" + std::to_string(id));
            })
                                                                             : LV::ready(e.id));
        return xs;
    };
    auto keysOf = [](const Els& els) {
        std::vector<TKey> xs;
        for (const El& e : els) xs.push_back(TKey{e.id, e.h, e.badHash, e.badEq});
        return xs;
    };
    auto failingPlus = [](const LV&, const LV&) -> LV { throw std::runtime_error("f"); };
    struct Case {
        const char* what;
        std::function<std::string(Int)> run;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"strict fromList: a value before a later hash",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {2, 2}, {3, 3, false, false, true}, {4, 4, true}}, n, true));
             return failureOf([&] { (void)S::fromList(xs); });
         },
         "v3"},
        {"strict fromList: an element's value before its own hash",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {2, 2, true, false, true}}, n, true));
             return failureOf([&] { (void)S::fromList(xs); });
         },
         "v2"},
        {"strict fromList: a hash before a later value",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {2, 2, true}, {3, 3, false, false, true}}, n, false));
             return failureOf([&] { (void)S::fromList(xs); });
         },
         "h2"},
        {"set fromList: an equality before a later hash",
         [&](Int n) {
             const auto xs = keysOf(list({{1, 1}, {1001, 1, false, true}}, n, true));
             return failureOf([&] { (void)HS::fromList(xs); });
         },
         "eq1001"},
        {"set fromList: an equality before a later one that trie order meets first",
         [&](Int n) {
             const auto xs = keysOf(list({{1, 1}, {2, 32}, {1001, 1, false, true}, {1002, 32, false, true}}, n, false));
             return failureOf([&] { (void)HS::fromList(xs); });
         },
         "eq1001"},
        {"lazy fromList: the same",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {2, 32}, {1001, 1, false, true}, {1002, 32, false, true}}, n, false));
             return failureOf([&] { (void)fromList(xs); });
         },
         "eq1001"},
        {"lazy fromListWith: the function before a later hash",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {1, 1}}, n, true));
             return failureOf([&] { (void)fromListWith(failingPlus, xs); });
         },
         "f"},
        {"strict fromListWith: the function before a later equality that trie order meets first",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {1, 1}, {5, 32}, {6, 32, false, true}}, n, false));
             return failureOf([&] { (void)S::fromListWith(failingPlus, xs); });
         },
         "f"},
        {"strict fromListWithKey: a value stored itself before a later combination",
         [&](Int n) {
             const auto xs = pairsOf(list({{1, 1}, {2, 2, false, false, true}, {1, 1}}, n, false));
             return failureOf(
                 [&] { (void)S::fromListWithKey([&](const TKey&, const LV& a, const LV& b) { return failingPlus(a, b); }, xs); });
         },
         "v2"},
    };
    for (const Case& c : cases) {
        for (Int n : {Int{10}, Int{2000}}) {
            SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(n));
            EXPECT_EQ(c.run(n), c.want);
        }
    }
}

// The combining function meets the later pairs in list order, and a later value reaches it
// unevaluated; the map is the one the fold in list order builds, down to the order inside a
// bucket.
TEST(BuildOrder, CombiningCallsFollowTheList) {
    // Pairs of ids that share a hash (buckets whose order is the list's), and a list whose keys
    // all have one hash (a single bucket at the root).
    for (bool oneHash : {false, true}) {
        SCOPED_TRACE(oneHash ? "one hash" : "many hashes");
        const Int n = oneHash ? 1500 : 3000, keys = oneHash ? 50 : 700;
        auto list = [&] {
            std::vector<std::pair<CKey, LV>> xs;
            for (Int i = 0; i < n; ++i) {
                const Int id = (i * 7919) % keys;
                const Word h = oneHash ? 7 : static_cast<Word>(id / 2) * 37 + 5;
                xs.emplace_back(CKey{id, h}, i < keys ? LV::ready(i) : LV([i] { return i; }));
            }
            return xs;
        };
        HashMap<CKey, LV> folded;
        for (const auto& [k, v] : list()) folded = insertWith([](const LV&, const LV& old) { return old; }, k, v, folded);
        struct Case {
            const char* what;
            std::function<HashMap<CKey, LV>(std::function<LV(const LV&, const LV&)>)> build;
        };
        const std::vector<Case> cases = {
            {"lazy fromListWith", [&](auto f) { return fromListWith(f, list()); }},
            {"strict fromListWith", [&](auto f) { return S::fromListWith(f, list()); }},
            {"strict fromListWithKey", [&](auto f) {
                 return S::fromListWithKey([&f](const CKey&, const LV& a, const LV& b) { return f(a, b); }, list());
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each call's later value, by its place in the list: the repeated pairs', in order.
            std::vector<Int> at;
            Int evaluatedBefore = 0;
            const auto m = c.build([&](const LV& later, const LV& old) {
                evaluatedBefore += later.isEvaluated();
                at.push_back(*later);
                return old;
            });
            EXPECT_EQ(evaluatedBefore, 0);
            std::vector<Int> want;
            for (Int i = keys; i < n; ++i) want.push_back(i);
            EXPECT_EQ(at, want);
            EXPECT_TRUE(kt::isValid(m));
            std::vector<std::pair<Int, Int>> got, expect;
            for (const auto& p : m) got.emplace_back(p.key.id, *p.value);
            for (const auto& p : folded) expect.emplace_back(p.key.id, *p.value);
            EXPECT_EQ(got, expect);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Traversals

namespace {
// A sample with a Full root, branches below it and a bucket (ids 5 and 100 share hash 5).
M sample() {
    M m;
    for (Int id = 0; id < 40; ++id) m = insert(CKey{id, Word(id)}, id, m);
    return insert(CKey{100, 5}, Int{100}, m);
}
std::vector<Int> ids(const M& m) {
    std::vector<Int> out;
    for (const auto& p : m) out.push_back(p.key.id);
    return out;
}
} // namespace

// A monad of outcomes that may fail whose bind does not go on after a failure, and whose
// actions are not the optional type: nothing says they hold their outcome at once.
template <class A>
struct Outcome {
    std::shared_ptr<const A> value; // null: failed
};
struct OutcomeM {
    template <class A>
    using apply = Outcome<A>;
    template <class A>
    static Outcome<std::decay_t<A>> pure(A&& x) {
        return {std::make_shared<const std::decay_t<A>>(std::forward<A>(x))};
    }
    template <class A, class K>
    static auto bind(const Outcome<A>& m, K&& k) -> std::invoke_result_t<K&, const A&> {
        if (!m.value) return {};
        return k(*m.value);
    }
};

// f meets the keys in traversal order up to where the applicative stops asking: after an empty
// list in the list monad, after a failure in a monad of outcomes; each key at most once.
TEST(TraverseOnDemand, MonadsThatStopAskingMeetNoLaterKey) {
    const M m = sample();
    const std::vector<Int> order = ids(m);
    auto at = [&order](Int id) { return static_cast<std::size_t>(std::find(order.begin(), order.end(), id) - order.begin()); };
    using Fn = std::function<bool(Int)>; // true: this key's action fails
    struct Case {
        const char* what;
        std::function<bool(const Fn&)> failed; // runs the traversal; whether it failed
    };
    const std::vector<Case> cases = {
        {"traverseWithKey in the list monad",
         [&](const Fn& fails) {
             return traverseWithKey<qz::ListF>([&](const CKey&, Int v) { return fails(v) ? std::vector<Int>{} : std::vector<Int>{v}; }, m)
                 .empty();
         }},
        {"the value-strict traverseWithKey in the list monad",
         [&](const Fn& fails) {
             return S::traverseWithKey<qz::ListF>(
                        [&](const CKey&, Int v) { return fails(v) ? std::vector<Int>{} : std::vector<Int>{v}; }, m)
                 .empty();
         }},
        {"qz::traverse in the list monad",
         [&](const Fn& fails) {
             return qz::traverse<qz::ListF>([&](Int v) { return fails(v) ? std::vector<Int>{} : std::vector<Int>{v}; }, m).empty();
         }},
        {"traverseWithKey in a monad of outcomes",
         [&](const Fn& fails) {
             return !traverseWithKey<OutcomeM>(
                         [&](const CKey&, Int v) { return fails(v) ? Outcome<Int>{} : OutcomeM::pure(v); }, m)
                         .value;
         }},
        {"the value-strict traverseWithKey in a monad of outcomes",
         [&](const Fn& fails) {
             return !S::traverseWithKey<OutcomeM>(
                         [&](const CKey&, Int v) { return fails(v) ? Outcome<Int>{} : OutcomeM::pure(v); }, m)
                         .value;
         }},
    };
    const std::vector<std::size_t> stops = {0, at(100), at(39), order.size() - 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t stop : stops) {
            SCOPED_TRACE(stop);
            std::vector<Int> met;
            EXPECT_TRUE(c.failed([&](Int v) {
                met.push_back(v);
                return v == order[stop];
            }));
            EXPECT_EQ(met, std::vector<Int>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(stop) + 1));
        }
        std::vector<Int> met;
        EXPECT_FALSE(c.failed([&](Int v) {
            met.push_back(v);
            return false;
        }));
        EXPECT_EQ(met, order);
    }

    // The node arrays the same way.
    const auto a = Arr::fromList(5, std::vector<Int>{10, 11, 12, 13, 14});
    std::vector<Int> met;
    const auto none = Arr::traverse<qz::ListF>([&](Int x) {
        met.push_back(x);
        return x == 12 ? std::vector<Int>{} : std::vector<Int>{x};
    }, a);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(met, (std::vector<Int>{10, 11, 12}));

    // Several outcomes per key: the later keys' actions are made once, not once per outcome.
    M three;
    for (Int id = 1; id <= 3; ++id) three = insert(CKey{id, Word(id)}, id, three);
    Int calls = 0;
    const auto all = traverseWithKey<qz::ListF>([&calls](const CKey&, Int v) {
        ++calls;
        return std::vector<Int>{v, -v};
    }, three);
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(calls, 3);
}

// At IO f is applied as the action runs, each key after the effects of those before it; the
// action keeps what it needs, so it runs after the function and map it was made from are gone,
// and does it all again when run again.
TEST(TraverseOnDemand, IOAppliesTheFunctionAsTheActionRuns) {
    struct Made {
        qz::IO<M> act;
        std::shared_ptr<std::vector<std::string>> log;
    };
    using Form = std::function<Made(Int failAt)>;
    auto step = [](std::shared_ptr<std::vector<std::string>> log, Int failAt) {
        return [log, failAt](Int v) -> qz::IO<Int> {
            log->push_back("f" + std::to_string(v));
            if (v == failAt) throw std::runtime_error("f failed");
            return [log, v] {
                log->push_back("run" + std::to_string(v));
                return v + 1;
            };
        };
    };
    const std::vector<std::pair<const char*, Form>> forms = {
        {"traverseWithKey",
         [&](Int failAt) {
             auto log = std::make_shared<std::vector<std::string>>();
             M m;
             for (Int id = 1; id <= 3; ++id) m = insert(CKey{id, Word(id)}, id, m);
             auto f = step(log, failAt);
             return Made{traverseWithKey<qz::IOm>([f](const CKey&, Int v) { return f(v); }, m), log};
         }},
        {"the value-strict traverseWithKey",
         [&](Int failAt) {
             auto log = std::make_shared<std::vector<std::string>>();
             M m;
             for (Int id = 1; id <= 3; ++id) m = insert(CKey{id, Word(id)}, id, m);
             auto f = step(log, failAt);
             return Made{S::traverseWithKey<qz::IOm>([f](const CKey&, Int v) { return f(v); }, m), log};
         }},
        {"mapM", [&](Int failAt) {
             auto log = std::make_shared<std::vector<std::string>>();
             M m;
             for (Int id = 1; id <= 3; ++id) m = insert(CKey{id, Word(id)}, id, m);
             return Made{mapM<qz::IOm>(step(log, failAt), m), log};
         }},
    };
    using Log = std::vector<std::string>;
    for (const auto& [what, form] : forms) {
        SCOPED_TRACE(what);
        Made ok = form(-1);
        EXPECT_TRUE(ok.log->empty());
        const M r = ok.act();
        EXPECT_EQ(*ok.log, (Log{"f1", "run1", "f2", "run2", "f3", "run3"}));
        for (const auto& p : r) EXPECT_EQ(p.value, p.key.id + 1);
        ok.log->clear();
        (void)ok.act();
        EXPECT_EQ(ok.log->size(), 6u);

        Made failing = form(3);
        EXPECT_TRUE(failing.log->empty());
        EXPECT_EQ(failureOf([&] { (void)failing.act(); }), "f failed");
        EXPECT_EQ(*failing.log, (Log{"f1", "run1", "f2", "run2", "f3"}));
    }
}

} // namespace strict_order_test_cpp
