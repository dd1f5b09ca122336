// Random operation sequences against std::unordered_map, with keys whose hashes collide fully
// and partially; the invariant checker runs after every step, old versions are re-checked, and
// the subtrees off an update's path must be the old map's own nodes.
#include "fixtures.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace model_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using M = HashMap<CKey, Int>;
using Model = std::unordered_map<Int, Int>;
namespace ID = qz::Data::HashMap::Internal::detail;

namespace {

// Three ids share each full hash; the low 20 bits come from five patterns, so many hashes share
// their first four slices; a few differ only in bits 60 to 63.
// In the dense mode two ids share each hash and the hashes are small, so the root fills up.
int hashMode = 0;
Word hashOfId(Int id) {
    if (hashMode == 1) return static_cast<Word>(id / 2);
    static const Word low[5] = {0x00000, 0x00021, 0xfffff, 0x12345, 0x00020};
    Word g = static_cast<Word>(id / 3);
    Word lo = low[g % 5];
    Word hi = (g % 11 == 0) ? (g % 16) << 60 : (g * 0x9E3779B97F4A7C15ULL) << 20;
    return lo | hi;
}
CKey key(Int id) { return CKey{id, hashOfId(id)}; }

// The pairs in key order: a sorted vector, cheaper to build than a std::map, as every step
// compares them all.
using Contents = std::vector<std::pair<Int, Int>>;
Contents contents(const M& m) {
    Contents out;
    for (const auto& p : m) out.emplace_back(p.key.id, p.value);
    std::sort(out.begin(), out.end());
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_NE(out[i - 1].first, out[i].first) << "key listed twice: " << out[i].first;
    }
    return out;
}
Contents contents(const Model& m) {
    Contents out(m.begin(), m.end());
    std::sort(out.begin(), out.end());
    return out;
}

void expectSame(const M& m, const Model& model) {
    ASSERT_TRUE(kt::isValid(m)) << qz::show(qz::Data::HashMap::Internal::Debug::valid(m)).size();
    ASSERT_EQ(size(m), static_cast<Int>(model.size()));
    ASSERT_EQ(contents(m), contents(model));
}

// Along the path of h, every child off the path is the old map's own node.
void expectSharedOffPath(const M& before, const M& after, Hash h) {
    const ID::Node* a = before.node();
    const ID::Node* b = after.node();
    Int s = 0;
    auto isBranch = [](const ID::Node* n) {
        return n && (n->tag == Tag::BitmapIndexed || n->tag == Tag::Full);
    };
    while (isBranch(a) && isBranch(b)) {
        auto* x = static_cast<const ID::Branch*>(a);
        auto* y = static_cast<const ID::Branch*>(b);
        Bitmap onPath = mask(h, s);
        const ID::Node *na = nullptr, *nb = nullptr;
        for (Int i = 0; i < 32; ++i) {
            Bitmap m = Bitmap(1) << i;
            if (!(x->bitmap & m) || !(y->bitmap & m)) continue;
            const ID::Node* ca = x->kids()[sparseIndex(x->bitmap, m)];
            const ID::Node* cb = y->kids()[sparseIndex(y->bitmap, m)];
            if (m == onPath) {
                na = ca;
                nb = cb;
            } else {
                ASSERT_EQ(ca, cb) << "slice " << i << " at shift " << s << " was copied";
            }
        }
        a = na;
        b = nb;
        s += 5;
    }
}

// Adds to out how many nodes of each kind a trie has.
void census(const ID::Node* n, std::map<Tag, Int>& out) {
    if (!n) return;
    ++out[n->tag];
    if (n->tag == Tag::BitmapIndexed || n->tag == Tag::Full) {
        auto* b = static_cast<const ID::Branch*>(n);
        for (Int i = 0; i < b->width; ++i) census(b->kids()[i], out);
    }
}

struct Version {
    M map;
    Contents expected;
};

} // namespace

TEST(Model, RandomOperationsAgainstUnorderedMap) {
    std::mt19937_64 rng(20240611);
    auto pick = [&rng](Int n) { return static_cast<Int>(rng() % static_cast<Word>(n)); };
    const Int keySpace = 240;

    std::map<Tag, Int> seen;
    for (int round = 0; round < 4; ++round) {
        hashMode = round % 2;
        M m;
        Model model;
        std::vector<Version> versions;
        for (int step = 0; step < 1500; ++step) {
            Int id = pick(keySpace);
            CKey k = key(id);
            Int v = pick(1000);
            M before = m;
            int op = static_cast<int>(pick(10));
            switch (op) {
            case 0:
            case 1:
            case 2: {
                m = insert(k, v, m);
                model[id] = v;
                expectSharedOffPath(before, m, k.h);
                // Re-inserting the value just stored into a Leaf changes nothing; a Collision
                // always gets a new pair array.
                auto r = lookupRecordCollision(k.h, k, m);
                bool inLeaf = std::get<Present<Int>>(r).position == -1;
                ASSERT_EQ(ptrEq(insert(k, v, m), m), inLeaf);
                break;
            }
            case 3:
            case 4: {
                bool had = model.erase(id) > 0;
                m = delete_(k, m);
                if (!had) ASSERT_TRUE(ptrEq(m, before)) << "deleting an absent key copied the map";
                else expectSharedOffPath(before, m, k.h);
                break;
            }
            case 5: {
                // alter: remove, keep or replace, decided by the old value.
                m = alter(
                    [v](const std::optional<Int>& old) -> std::optional<Int> {
                        if (!old) return v % 2 ? std::optional<Int>(v) : std::nullopt;
                        if (*old % 3 == 0) return std::nullopt;
                        return *old + v;
                    },
                    k, m);
                auto it = model.find(id);
                if (it == model.end()) {
                    if (v % 2) model[id] = v;
                    else ASSERT_TRUE(ptrEq(m, before));
                } else if (it->second % 3 == 0) {
                    model.erase(it);
                } else {
                    it->second += v;
                }
                break;
            }
            case 6: {
                m = insertWith([](Int nw, Int old) { return nw * 1000 + old; }, k, v, m);
                auto it = model.find(id);
                if (it == model.end()) model[id] = v;
                else it->second = v * 1000 + it->second;
                break;
            }
            case 7: {
                m = adjust([](Int x) { return x + 1; }, k, m);
                auto it = model.find(id);
                if (it != model.end()) ++it->second;
                else ASSERT_TRUE(ptrEq(m, before));
                break;
            }
            case 8: {
                m = update([](Int x) -> std::optional<Int> { return x % 2 ? std::optional<Int>(x / 2) : std::nullopt; },
                           k, m);
                auto it = model.find(id);
                if (it != model.end()) {
                    if (it->second % 2) it->second /= 2;
                    else model.erase(it);
                }
                break;
            }
            case 9: {
                // A lookup of every kind agrees with the model.
                auto it = model.find(id);
                auto got = lookup(k, m);
                if (it == model.end()) {
                    ASSERT_FALSE(got);
                    ASSERT_FALSE(member(k, m));
                    ASSERT_TRUE(std::holds_alternative<Absent>(lookupRecordCollision(k.h, k, m)));
                } else {
                    ASSERT_EQ(got, it->second);
                    ASSERT_EQ(findWithDefault(Int{-1}, k, m), it->second);
                    auto r = lookupRecordCollision(k.h, k, m);
                    ASSERT_TRUE(std::holds_alternative<Present<Int>>(r));
                    // The reported position leads back to the key without comparing keys.
                    Int pos = std::get<Present<Int>>(r).position;
                    M replaced = insertKeyExists(pos, k.h, k, Int{-7}, m);
                    ASSERT_EQ(lookup(k, replaced), Int{-7});
                    ASSERT_EQ(size(replaced), size(m));
                    M removed = deleteKeyExists(pos, k.h, k, m);
                    ASSERT_FALSE(member(k, removed));
                    ASSERT_EQ(size(removed), size(m) - 1);
                    ASSERT_TRUE(kt::isValid(replaced));
                    ASSERT_TRUE(kt::isValid(removed));
                }
                break;
            }
            }
            expectSame(m, model);
            if (step % 97 == 0) versions.push_back({m, contents(model)});
            census(m.node(), seen);
        }
        // Every old version is exactly as it was.
        for (const Version& ver : versions) ASSERT_EQ(contents(ver.map), ver.expected);

        // The same contents built by fromList and by deletion of the surplus give equal maps.
        std::vector<std::pair<CKey, Int>> xs;
        for (const auto& [id, v] : model) xs.emplace_back(key(id), v);
        std::shuffle(xs.begin(), xs.end(), rng);
        M built = fromList(xs);
        ASSERT_TRUE(kt::isValid(built));
        ASSERT_TRUE(built == m);
        ASSERT_EQ(qz::Data::Hashable::Class::hash(built), qz::Data::Hashable::Class::hash(m));
        ASSERT_TRUE(equalKeys(built, m));
    }
    hashMode = 0;
    // The sequences went through every kind of node.
    EXPECT_GT(seen[Tag::Full], 0);
    EXPECT_GT(seen[Tag::Collision], 0);
    EXPECT_GT(seen[Tag::Leaf], 0);
    EXPECT_GT(seen[Tag::BitmapIndexed], 0);
}

TEST(Model, BulkOperationsAgainstTheModel) {
    std::mt19937_64 rng(77);
    for (int round = 0; round < 20; ++round) {
        Model ma, mb;
        std::vector<std::pair<CKey, Int>> xa, xb;
        for (int i = 0; i < 120; ++i) {
            Int id = static_cast<Int>(rng() % 200), v = static_cast<Int>(rng() % 1000);
            xa.emplace_back(key(id), v);
            ma[id] = v; // the later pair wins
            Int id2 = static_cast<Int>(rng() % 200), v2 = static_cast<Int>(rng() % 1000);
            xb.emplace_back(key(id2), v2);
            mb[id2] = v2;
        }
        M a = fromList(xa), b = fromList(xb);
        expectSame(a, ma);
        expectSame(b, mb);

        Model mu = ma;
        for (const auto& [id, v] : mb) mu.emplace(id, v); // the left map's value is kept
        M u = union_(a, b);
        expectSame(u, mu);
        expectSame(unions(std::vector<M>{a, b}), mu);

        Model mf;
        for (const auto& [id, v] : ma)
            if (v % 3 != 0) mf[id] = v;
        M f = filter([](Int v) { return v % 3 != 0; }, a);
        expectSame(f, mf);

        Model mm;
        for (const auto& [id, v] : ma)
            if (v % 2 == 0) mm[id] = v / 2;
        expectSame(mapMaybe([](Int v) { return v % 2 == 0 ? std::optional<Int>(v / 2) : std::nullopt; }, a), mm);

        Model mp;
        for (const auto& [id, v] : ma) mp[id] = v + id;
        expectSame(mapWithKey([](const CKey& k, Int v) { return v + k.id; }, a), mp);

        // Deleting everything in some order ends at Empty through valid shapes.
        M d = a;
        Model md = ma;
        for (const auto& [id, v] : ma) {
            d = delete_(key(id), d);
            md.erase(id);
            expectSame(d, md);
        }
        EXPECT_TRUE(d.isEmpty());
    }
}

}  // namespace model_test_cpp
