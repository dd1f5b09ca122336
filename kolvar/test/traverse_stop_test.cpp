// Traversals over applicatives whose actions hold their outcome at once (Maybe, Either,
// Identity): the walk stops at the first failing action, so the caller's function meets no
// later key, through every form that reaches it (the map's own functions, the Traversable
// table, the node arrays, the value-strict map); the sets' effectful folds stop the same way.
#include "fixtures.hpp"

#include "Data/Functor/Identity.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet/Internal.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace traverse_stop_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using M = HashMap<CKey, Int>;
namespace Arr = qz::Data::HashMap::Internal::Array;
namespace S = qz::Data::HashMap::Internal::Strict;
namespace Id = qz::Data::Functor::Identity;

namespace {
// A Full root (hashes 0..31 fill every slice of the first level), branches below it (hashes 32
// and up share slices with smaller ones) and a bucket (ids 5 and 100 share hash 5). Each
// value is its key's id, so a function of the value alone still tells the keys apart.
M sample() {
    M m;
    for (Int id = 0; id < 40; ++id) m = insert(CKey{id, Word(id)}, id, m);
    return insert(CKey{100, 5}, Int{100}, m);
}
std::vector<Int> order(const M& m) {
    std::vector<Int> ids;
    for (const auto& p : m) ids.push_back(p.key.id);
    return ids;
}
using Fn = std::function<std::optional<Int>(Int)>;
} // namespace

// Each form over the optional applicative: f meets the keys up to the failing one, in
// traversal order, and none after it; without a failure every value is there, in the input's
// shape.
TEST(TraverseStop, OptionalTraversalsStopAtTheFirstAbsentValue) {
    const M m = sample();
    ASSERT_EQ(m.tag(), Tag::Full);
    const std::vector<Int> ids = order(m);
    ASSERT_EQ(ids.size(), 41u);
    struct Case {
        const char* what;
        std::function<std::optional<M>(const Fn&)> run;
    };
    const std::vector<Case> cases = {
        {"traverseWithKey over MaybeF",
         [&m](const Fn& f) { return traverseWithKey<qz::MaybeF>([&f](const CKey&, Int v) { return f(v); }, m); }},
        {"traverseWithKey over MaybeM",
         [&m](const Fn& f) { return traverseWithKey<qz::MaybeM>([&f](const CKey&, Int v) { return f(v); }, m); }},
        {"the module's mapM", [&m](const Fn& f) { return mapM<qz::MaybeF>(f, m); }},
        {"qz::traverse through the Traversable table", [&m](const Fn& f) { return qz::traverse<qz::MaybeF>(f, m); }},
        {"qz::mapM with the applicative taken from f", [&m](const Fn& f) { return qz::mapM(f, m); }},
        {"value-strict traverseWithKey",
         [&m](const Fn& f) { return S::traverseWithKey<qz::MaybeF>([&f](const CKey&, Int v) { return f(v); }, m); }},
    };
    // The first key, one inside the bucket, one below the root's slices, the last key.
    auto at = [&ids](Int id) { return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin()); };
    const std::vector<std::size_t> stops = {0, at(100), at(39), ids.size() - 1};
    ASSERT_LT(at(100), ids.size() - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t stop : stops) {
            SCOPED_TRACE(stop);
            std::vector<Int> met;
            const auto r = c.run([&](Int v) -> std::optional<Int> {
                met.push_back(v);
                if (v == ids[stop]) return std::nullopt;
                return v;
            });
            EXPECT_FALSE(r.has_value());
            EXPECT_EQ(met, std::vector<Int>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(stop) + 1));
        }
        std::vector<Int> met;
        const auto r = c.run([&](Int v) -> std::optional<Int> {
            met.push_back(v);
            return v * 2;
        });
        EXPECT_EQ(met, ids);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(kt::isValid(*r));
        EXPECT_TRUE(equalKeys(*r, m));
        for (const auto& p : *r) EXPECT_EQ(p.value, p.key.id * 2);
    }
    // The empty map is pure Empty, and f is never called.
    const auto e = qz::traverse<qz::MaybeF>([](Int) -> std::optional<Int> { throw std::logic_error("called"); }, M());
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->isEmpty());
}

// Over Either the first Left is the result; a function that throws on any later key is not
// reached. Over Identity nothing fails: every key is met once and the map comes back whole.
TEST(TraverseStop, EitherStopsAtTheFirstLeftAndIdentityMeetsEveryKey) {
    const M m = sample();
    const std::vector<Int> ids = order(m);
    using E = qz::Either<Int, Int>;
    using EF = qz::Partial<qz::EitherF, Int>;
    for (bool throughTable : {false, true}) {
        SCOPED_TRACE(throughTable);
        bool failed = false;
        auto f = [&](Int v) -> E {
            if (failed) throw std::logic_error("a key after the failure");
            if (v == ids[3] || v == ids[20]) {
                failed = true;
                return qz::Left<Int>{-v};
            }
            return qz::Right<Int>{v};
        };
        qz::Either<Int, M> r = throughTable ? qz::traverse<EF>(f, m)
                                            : traverseWithKey<EF>([&f](const CKey&, Int v) { return f(v); }, m);
        ASSERT_TRUE(r.isLeft());
        EXPECT_EQ(r.left(), -ids[3]);
    }
    std::vector<Int> met;
    const Id::Identity<M> r = qz::traverse<Id::IdentityF>(
        [&met](Int v) {
            met.push_back(v);
            return Id::Identity<Int>{v + 1};
        },
        m);
    EXPECT_EQ(met, ids);
    EXPECT_TRUE(kt::isValid(r.runIdentity));
    EXPECT_TRUE(equalKeys(r.runIdentity, m));
    for (const auto& p : r.runIdentity) EXPECT_EQ(p.value, p.key.id + 1);
}

// The node arrays: slots are visited in index order up to the failing one.
TEST(TraverseStop, ArrayTraversalStopsAtTheFirstFailure) {
    const auto a = Arr::fromList(5, std::vector<Int>{10, 11, 12, 13, 14});
    for (Int stop = 0; stop < 5; ++stop) {
        SCOPED_TRACE(stop);
        std::vector<Int> met;
        const auto r = Arr::traverse<qz::MaybeF>([&](Int x) -> std::optional<Int> {
            met.push_back(x);
            if (x == 10 + stop) return std::nullopt;
            return x;
        }, a);
        EXPECT_FALSE(r.has_value());
        std::vector<Int> want;
        for (Int x = 10; x <= 10 + stop; ++x) want.push_back(x);
        EXPECT_EQ(met, want);
    }
    const auto ok = Arr::traverse<qz::Partial<qz::EitherF, Int>>([](Int x) -> qz::Either<Int, Int> { return qz::Right<Int>{-x}; }, a);
    ASSERT_TRUE(ok.isRight());
    EXPECT_EQ(Arr::toList(ok.right()), (std::vector<Int>{-10, -11, -12, -13, -14}));
}

// A set has no traversal of its own; its effectful folds run through its Foldable table and
// stop at the first failure as well.
TEST(TraverseStop, SetEffectfulFoldsStopAtTheFirstFailure) {
    using Set = qz::Data::HashSet::Internal::HashSet<CKey>;
    Set s;
    for (Int id = 0; id < 40; ++id) s = qz::Data::HashSet::Internal::insert(CKey{id, Word(id)}, s);
    std::vector<Int> ids;
    for (const CKey& k : qz::Data::HashSet::Internal::toList(s)) ids.push_back(k.id);
    ASSERT_EQ(ids.size(), 40u);
    const Int stopAt = ids[17];
    std::vector<Int> met;
    const auto t = qz::traverse_<qz::MaybeF>([&](const CKey& k) -> std::optional<Unit> {
        met.push_back(k.id);
        if (k.id == stopAt) return std::nullopt;
        return Unit{};
    }, s);
    EXPECT_FALSE(t.has_value());
    EXPECT_EQ(met, std::vector<Int>(ids.begin(), ids.begin() + 18));
    met.clear();
    const auto l = qz::foldlM<qz::MaybeF>([&](Int acc, const CKey& k) -> std::optional<Int> {
        met.push_back(k.id);
        if (k.id == stopAt) return std::nullopt;
        return acc + k.id;
    }, Int{0}, s);
    EXPECT_FALSE(l.has_value());
    EXPECT_EQ(met, std::vector<Int>(ids.begin(), ids.begin() + 18));
}

} // namespace traverse_stop_test_cpp
