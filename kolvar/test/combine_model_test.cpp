// The combining operations against std::map on random maps whose keys collide fully and
// partly; every result passes the invariant checker, and the operands are left unchanged.
#include "fixtures.hpp"

#include "Data/HashMap/Internal/Combine.hpp"
#include "Data/HashMap/Internal/Strict.hpp"

#include <map>
#include <random>

namespace combine_model_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using M = HashMap<CKey, Int>;
using Model = std::map<Int, Int>;
namespace S = qz::Data::HashMap::Internal::Strict;

namespace {

// Three ids share each full hash; the low 20 bits come from five patterns, so many hashes share
// their first slices; in the dense mode two ids share each small hash and roots fill up.
Word hashOfId(Int id, int mode) {
    // Ids 6 and 7 both hash to 3 here. A range of 400 gives the hashes 0 to 199, enough to occupy
    // all 32 root slices.
    if (mode == 1) return static_cast<Word>(id / 2);
    static const Word low[5] = {0x00000, 0x00021, 0xfffff, 0x12345, 0x00020};
    Word g = static_cast<Word>(id / 3);
    // When g is a multiple of 11, only the top four bits vary above the low pattern. Groups 0 and
    // 55 both take pattern 0 and differ only from bit 60 up, so ids 0 and 165 agree in their first
    // twelve five-bit slices and force a very deep path.
    Word hi = (g % 11 == 0) ? (g % 16) << 60 : (g * 0x9E3779B97F4A7C15ULL) << 20;
    return low[g % 5] | hi;
}

// Builds a map and its std::map model in step from one random stream. The order of the draws is
// part of the test data: adding or moving a call to rng changes all the maps that follow.
struct Gen {
    std::mt19937_64 rng;
    int mode;
    Int range;
    std::pair<M, Model> random(Int n) {
        M m;
        Model model;
        for (Int i = 0; i < n; ++i) {
            Int id = static_cast<Int>(rng() % static_cast<Word>(range));
            Int v = static_cast<Int>(rng() % 1000);
            // Ids repeat within a run, so this often rebinds an existing key; the model's
            // operator[] overwrites in the same way.
            m = insert(CKey{id, hashOfId(id, mode)}, v, m);
            model[id] = v;
        }
        return {m, model};
    }
    // A variant of m: some keys removed, some added, some rebound, so that it shares subtrees.
    std::pair<M, Model> variant(M m, Model model, Int edits) {
        for (Int i = 0; i < edits; ++i) {
            Int id = static_cast<Int>(rng() % static_cast<Word>(range));
            CKey key{id, hashOfId(id, mode)};
            if (rng() % 2) {
                // The id may be absent, in which case the delete must change nothing, just as
                // erase does on the model.
                m = delete_(key, m);
                model.erase(id);
            } else {
                Int v = static_cast<Int>(rng() % 1000);
                m = insert(key, v, m);
                model[id] = v;
            }
        }
        return {m, model};
    }
};

Model contents(const M& m) {
    Model out;
    // A plain assignment would hide a key that the iteration yields twice, so the result of
    // emplace is tested. EXPECT is used because gtest's ASSERT macros need a function that returns
    // void.
    for (const auto& p : m) EXPECT_TRUE(out.emplace(p.key.id, p.value).second) << "key listed twice: " << p.key.id;
    return out;
}

// Validity comes first, so contents are compared only for a well-formed map. A failed ASSERT
// leaves just this helper; the calling test goes on to its next check.
void check(const char* what, const M& r, const Model& want) {
    ASSERT_TRUE(kt::isValid(r)) << what;
    ASSERT_EQ(contents(r), want) << what;
}

} // namespace

TEST(CombineModel, RandomMapsAgainstStdMap) {
    for (int mode : {0, 1}) {
        for (Int range : {Int{12}, Int{60}, Int{400}}) {
            // The seed depends only on range and mode, so each of the six combinations replays the
            // same maps on every run.
            Gen g{std::mt19937_64(static_cast<Word>(range * 7 + mode)), mode, range};
            for (int round = 0; round < 60; ++round) {
                // The count can be 0, so empty operands turn up among the rounds.
                auto [a, ma] = g.random(static_cast<Int>(g.rng() % static_cast<Word>(range)));
                // Every third round edits a copy of a in one to six places, so the operands share
                // nodes and the shortcuts for identical subtrees are reached. Independent maps
                // would hardly ever share any.
                auto [b, mb] = (round % 3 == 0) ? g.variant(a, ma, 1 + static_cast<Int>(g.rng() % 6))
                                                : g.random(static_cast<Int>(g.rng() % static_cast<Word>(range)));
                const Model ca = contents(a), cb = contents(b);
                // Subtraction is not commutative, so swapped arguments show up as a changed sign.
                auto sub = [](Int x, Int y) { return x - y; };

                Model u = ma, uw = ma, d, dw, in, iw;
                for (auto [k, v] : mb) {
                    auto it = ma.find(k);
                    if (it == ma.end()) {
                        u[k] = v;
                        uw[k] = v;
                    } else {
                        uw[k] = it->second - v;
                        in[k] = it->second;
                        // Both values are below 1000, so the result holds each in its own digits:
                        // 12 and 34 give 12034, swapped they would give 34012.
                        iw[k] = it->second * 1000 + v;
                    }
                }
                for (auto [k, v] : ma) {
                    auto it = mb.find(k);
                    if (it == mb.end()) {
                        d[k] = v;
                        dw[k] = v;
                    } else if ((v + it->second) % 2) {
                        // Mirrors decide below: an odd sum keeps the key with its value plus one,
                        // an even sum drops it. Values 3 and 4 leave 4; values 3 and 5 leave
                        // nothing.
                        dw[k] = v + 1;
                    }
                }
                auto decide = [](Int x, Int y) -> std::optional<Int> {
                    if ((x + y) % 2) return x + 1;
                    return std::nullopt;
                };
                auto times = [](Int x, Int y) { return x * 1000 + y; };

                check("union", union_(a, b), u);
                check("unionWith", unionWith(sub, a, b), uw);
                check("strict unionWith", S::unionWith(sub, a, b), uw);
                M diff = difference(a, b);
                check("difference", diff, d);
                // Equal sizes mean that no key was removed, and then the root must be the very
                // same node, not merely an equal map.
                if (d.size() == ma.size()) {
                    EXPECT_EQ(diff.node(), a.node()) << "nothing removed: the map itself";
                }
                check("differenceWith", differenceWith(decide, a, b), dw);
                check("strict differenceWith", S::differenceWith(decide, a, b), dw);
                check("intersection", intersection(a, b), in);
                check("intersectionWith", intersectionWith(times, a, b), iw);
                check("strict intersectionWith", S::intersectionWith(times, a, b), iw);

                // All three start true, so an empty a counts as a submap of b and as disjoint from
                // it. A missing key clears both submap flags, an unequal value only pairsIn.
                bool keysIn = true, pairsIn = true, none = true;
                for (auto [k, v] : ma) {
                    auto it = mb.find(k);
                    if (it == mb.end()) {
                        keysIn = pairsIn = false;
                        continue;
                    }
                    none = false;
                    if (it->second != v) pairsIn = false;
                }
                EXPECT_EQ(isSubmapOf(a, b), pairsIn);
                EXPECT_EQ(isSubmapOfBy([](Int, Int) { return true; }, a, b), keysIn);
                EXPECT_EQ(disjoint(a, b), none);
                EXPECT_EQ(disjoint(b, a), none);
                // This holds because intersection keeps the first map's values; with the second
                // map's values the equality test would fail wherever the two differ.
                EXPECT_TRUE(isSubmapOf(intersection(a, b), a));
                EXPECT_TRUE(disjoint(difference(a, b), b));

                // The operands are what they were.
                ASSERT_EQ(contents(a), ca);
                ASSERT_EQ(contents(b), cb);
            }
        }
    }
}

}  // namespace combine_model_test_cpp
