// Equality, ordering, rendering, reading, hashing, the semigroup and monoid, and deep
// evaluation of maps.
#include "fixtures.hpp"

#include <string>

namespace instances_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::CKey;
using M = HashMap<CKey, Int>;
using IM = HashMap<Int, Int>;
namespace HC = qz::Data::Hashable::Class;
namespace HMI = qz::Data::HashMap::Internal;
using qz::Data::Hashable::Mix::mixHash;

namespace {
CKey k(Int id, Word h) { return CKey{id, h}; }
// Goes through fromList, so for a repeated key the later pair wins.
IM im(std::initializer_list<std::pair<Int, Int>> xs) { return fromList(std::vector<std::pair<Int, Int>>(xs)); }
// Cuts each character to one byte. That is enough for the ASCII texts it prints in failure
// messages.
std::string narrow(const String& s) { return std::string(s.begin(), s.end()); }
// Salts and hashes are signed while mixHash takes unsigned words, so the casts go both ways and
// keep the bits.
Int mixI(Int a, Int b) { return static_cast<Int>(mixHash(static_cast<Word>(a), static_cast<Word>(b))); }
} // namespace

TEST(Equality, CollisionOrderDoesNotMatter) {
    // Keys 1 and 2 share hash 7, and the two maps insert them in opposite order. They hold equal
    // pairs in differently ordered buckets.
    M ab = insert(k(2, 7), Int{2}, insert(k(1, 7), Int{1}, M()));
    M ba = insert(k(1, 7), Int{1}, insert(k(2, 7), Int{2}, M()));
    EXPECT_TRUE(ab == ba);
    EXPECT_EQ(HMI::compare(ab, ba), EQ);
    EXPECT_NE(show(ab), show(ba)); // the bucket order shows
    for (Int salt : {Int{0}, Int{1}, Int{-5}, HC::defaultSalt})
        EXPECT_EQ(HC::hashWithSalt(salt, ab), HC::hashWithSalt(salt, ba)) << salt;
    EXPECT_FALSE(ab == insert(k(2, 7), Int{3}, ab));
    // Value 2 is matched with 4 and 1 with 1, equal by parity. The partner is found by key, since
    // the buckets are ordered differently.
    EXPECT_TRUE(liftEq([](Int x, Int y) { return x % 2 == y % 2; }, ab, insert(k(2, 7), Int{4}, ba)));
    EXPECT_TRUE(liftEq2([](const CKey& x, const CKey& y) { return x.id == y.id; }, [](Int x, Int y) { return x == y; }, ab,
                        ba));
    // Both relations accept anything, yet two pairs against three must still be unequal: the
    // bucket sizes have to agree.
    EXPECT_FALSE(liftEq2([](const CKey&, const CKey&) { return true; }, [](Int, Int) { return true; }, ab,
                         insert(k(3, 7), Int{3}, ab)));
    // A Leaf against a Collision is unequal at once.
    EXPECT_FALSE(insert(k(1, 7), Int{1}, M()) == ab);
    EXPECT_TRUE(M() == M());
    EXPECT_FALSE(M() == ab);
    // The pair type compares keys, then values.
    EXPECT_TRUE((L<Int, Int>{1, 2} == L<Int, Int>{1, 2}));
    EXPECT_FALSE((L<Int, Int>{1, 2} == L<Int, Int>{1, 3}));
}

TEST(Ordering, ByHashFirst) {
    // The key 9 has the smaller hash: it sorts first although its key is larger.
    M small = insert(k(9, 1), Int{0}, M());
    M large = insert(k(1, 2), Int{0}, M());
    EXPECT_EQ(HMI::compare(small, large), LT);
    EXPECT_TRUE(small < large);
    // Empty sorts before everything; a prefix sorts first.
    EXPECT_EQ(HMI::compare(M(), small), LT);
    EXPECT_EQ(HMI::compare(M(), M()), EQ);
    // Hash 3 is visited after hash 1, so small's only pair comes first in longer and small is a
    // prefix of it.
    M longer = insert(k(2, 3), Int{0}, small);
    EXPECT_EQ(HMI::compare(small, longer), LT);
    EXPECT_EQ(HMI::compare(longer, small), GT);
    // At one position a Leaf before a Collision; collisions by pair count, then contents.
    M coll2 = insert(k(20, 1), Int{0}, insert(k(10, 1), Int{0}, M()));
    M coll3 = insert(k(30, 1), Int{0}, coll2);
    EXPECT_EQ(HMI::compare(small, coll2), LT);
    EXPECT_EQ(HMI::compare(coll3, coll2), GT);
    M coll2b = insert(k(10, 1), Int{0}, insert(k(20, 1), Int{5}, M()));
    EXPECT_EQ(HMI::compare(coll2, coll2b), LT); // (20,0) < (20,5), whatever the bucket order
    // Values decide after hashes and keys.
    EXPECT_EQ(HMI::compare(insert(k(1, 1), Int{1}, M()), insert(k(1, 1), Int{2}, M())), LT);
    // The comparison of values is flipped, so values 1 and 2 now give GT. Hashes and keys are
    // equal and leave the decision to it.
    EXPECT_EQ(liftCompare([](Int a, Int b) { return qz::compare(b, a); }, insert(k(1, 1), Int{1}, M()),
                          insert(k(1, 1), Int{2}, M())),
              GT);
}

TEST(Show, RenderedForm) {
    IM m = im({{1, 2}, {3, 4}});
    EXPECT_EQ(show(m), U"fromList [(1,2),(3,4)]");
    EXPECT_EQ(show(IM()), U"fromList []");
    String at11, at10;
    // Rendering counts as function application, which binds at precedence 10. An argument
    // position, 11, needs the parentheses and 10 does not. showsPrec appends to the string it is
    // given.
    showsPrec(11, m, at11);
    showsPrec(10, m, at10);
    EXPECT_EQ(at11, U"(fromList [(1,2),(3,4)])");
    EXPECT_EQ(at10, U"fromList [(1,2),(3,4)]");
    // Keys and values at precedence 0; negative numbers need no parentheses there.
    EXPECT_EQ(show(insert(k(5, 5), Int{-3}, M())), U"fromList [(K 5,-3)]");
    String list;
    showList(std::vector<IM>{im({{1, 1}}), IM()}, list);
    EXPECT_EQ(list, U"[fromList [(1,1)],fromList []]");
    String lifted;
    liftShowsPrec([](Int, Int v, String& o) { o.append(U"<" + show(v) + U">"); }, [](auto&&...) {}, 11, m, lifted);
    EXPECT_EQ(lifted, U"(fromList [(1,<2>),(3,<4>)])");
}

TEST(Read, AcceptedAndRejectedForms) {
    struct Case {
        const char32_t* text;
        Int prec;
        // No value means that no parse may consume the whole text.
        std::optional<IM> expect;
    };
    const Case cases[] = {
        {U"fromList [(1,2)]", 0, im({{1, 2}})},
        {U" ( fromList [ ( 1 , 2 ) ] ) ", 0, im({{1, 2}})},
        {U"((fromList []))", 0, IM()},
        {U"fromList [(1,2)]", 11, std::nullopt},
        {U"(fromList [(1,2)])", 11, im({{1, 2}})},
        {U"fromlist [(1,2)]", 0, std::nullopt},
        {U"toList [(1,2)]", 0, std::nullopt},
        {U"fromList [(1,2),(1,3)]", 0, im({{1, 3}})},
        {U"fromList [(-1,2)]", 0, im({{-1, 2}})},
    };
    for (const Case& c : cases) {
        std::vector<IM> complete;
        // readsPrec returns each parse together with the unread rest. Only parses that leave
        // nothing but spaces count, so a match on a prefix is not taken for success.
        for (auto& [m, rest] : readsPrec<IM>(c.prec, c.text))
            if (skipSpaces(rest).empty()) complete.push_back(m);
        if (!c.expect) {
            EXPECT_TRUE(complete.empty()) << narrow(c.text);
        } else {
            // Exactly one is required: redundant parentheses such as ((fromList [])) must not
            // yield the same map twice.
            ASSERT_EQ(complete.size(), 1u) << narrow(c.text);
            EXPECT_TRUE(complete[0] == *c.expect) << narrow(c.text);
        }
    }
    // A hundred keys, negative ones included, make a trie with branches. Rendering it and reading
    // it back must give an equal map.
    IM big;
    for (Int i = -50; i < 50; ++i) big = insert(i * 977, i, big);
    EXPECT_TRUE(read<IM>(show(big)) == big);
    auto viaLift = liftReadsPrec<Int, Int>([](Int d, std::u32string_view s) { return readsPrec<Int>(d, s); },
                                           [](auto&&...) {}, 0, U"fromList [(1,2)]");
    ASSERT_EQ(viaLift.size(), 1u);
    EXPECT_TRUE(viaLift[0].first == im({{1, 2}}));
    // At precedence 11 the text needs its own parentheses, and the lifted reader must enforce that
    // too.
    EXPECT_TRUE((liftReadsPrec<Int, Int>([](Int d, std::u32string_view s) { return readsPrec<Int>(d, s); },
                                         [](auto&&...) {}, 11, U"fromList []"))
                    .empty());
}

TEST(Hash, FixedValues) {
    // The empty map hashes to the salt.
    EXPECT_EQ(HC::hash(IM()), HC::defaultSalt);
    // Pins the salt as a number. Comparing with defaultSalt alone would not notice if the constant
    // itself changed.
    EXPECT_EQ(HC::hash(IM()), Int{-3750763034362895579});
    EXPECT_EQ(HC::hashWithSalt(77, IM()), 77);
    // One pair: the value hashed with the salt mixHash(s, stored hash).
    ASSERT_EQ(mixHash(0xcbf29ce484222325ULL, 1), 0xd4497e6a56ebbba9ULL);
    EXPECT_EQ(static_cast<Word>(HC::hash(im({{1, 2}}))), mixHash(0xd4497e6a56ebbba9ULL, 2));
    // Several pairs: the salt threads through them in traversal order.
    EXPECT_EQ(HC::hashWithSalt(5, im({{1, 10}, {2, 20}})), mixI(mixI(mixI(mixI(5, 1), 10), 2), 20));

    // The stored hash stands for the key; the lifted hashing hashes the key itself.
    M one = insert(k(4, 0x99), Int{6}, M());
    // Id 4 is given the unrelated hash 0x99 so that the two routes differ: plain hashing mixes in
    // 0x99, and the lifted forms below mix in 4.
    EXPECT_EQ(HC::hashWithSalt(3, one), mixI(mixI(3, 0x99), 6));
    EXPECT_EQ(liftHashWithSalt(HC::hashWithSaltFn, 3, one), mixI(mixI(3, 4), 6));
    EXPECT_EQ(HC::liftHashWithSalt(HC::hashWithSaltFn, 3, one), mixI(mixI(3, 4), 6));
    EXPECT_EQ(HC::liftHashWithSalt2(HC::hashWithSaltFn, HC::hashWithSaltFn, 3, one), mixI(mixI(3, 4), 6));

    // A collision: pair hashes sorted as signed integers, folded from mixHash(s, h).
    M coll = insert(k(2, 0x99), Int{8}, insert(k(1, 0x99), Int{7}, M()));
    Int s1 = mixI(3, 0x99);
    // Each pair is hashed on its own from the same start s1, first the id and then the value.
    // Sorting before the fold removes the bucket order from the result. The sort must be signed,
    // since an unsigned one would put negative hashes last and could change the fold.
    std::vector<Int> xs{mixI(mixI(s1, 1), 7), mixI(mixI(s1, 2), 8)};
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(HC::hashWithSalt(3, coll), mixI(mixI(s1, xs[0]), xs[1]));
    EXPECT_EQ(liftHashWithSalt2(HC::hashWithSaltFn, HC::hashWithSaltFn, 3, coll), mixI(mixI(s1, xs[0]), xs[1]));
}

TEST(Semigroup, UnionMonoid) {
    IM a = im({{1, 1}, {2, 2}});
    IM b = im({{2, 20}, {3, 30}});
    IM ab = append(a, b);
    EXPECT_EQ(lookup(Int{2}, ab), 2); // the left map's value
    EXPECT_EQ(size(ab), 3);
    EXPECT_TRUE(mappend(a, b) == ab);
    EXPECT_TRUE((mempty<Int, Int>().isEmpty()));
    EXPECT_TRUE(mconcat(std::vector<IM>{}).isEmpty());
    EXPECT_TRUE(mconcat(std::vector<IM>{a, b}) == ab);
    EXPECT_TRUE(ptrEq(sconcat(qz::NonEmpty<IM>{a, {}}), a));
    // The leftmost map wins on a shared key: b comes first, so key 2 keeps 20 and not the 2 from
    // a.
    EXPECT_TRUE(sconcat(qz::NonEmpty<IM>{b, {a, im({{4, 4}})}}) == im({{1, 1}, {2, 20}, {3, 30}, {4, 4}}));
    EXPECT_TRUE(stimes(0, a).isEmpty());
    EXPECT_TRUE(ptrEq(stimes(3, a), a));
    try {
        (void)stimes(-1, a);
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "stimesIdempotentMonoid: negative multiplier");
    }
}

TEST(DeepEvaluation, PairByPairKeysFirst) {
    // Hashes 1 and 33 share the low five bits and separate one level down. Keys 1 and 2 form a
    // bucket under hash 1, so the walk covers a bucket and a deeper Leaf.
    M m = insert(k(3, 33), Int{30}, insert(k(2, 1), Int{20}, insert(k(1, 1), Int{10}, M()))); // 1 before 33
    std::vector<std::string> order;
    qz::Control::Vesk::liftRnf2([&order](const CKey& key) { order.push_back("k" + std::to_string(key.id)); },
                                [&order](Int v) { order.push_back("v" + std::to_string(v)); }, m);
    EXPECT_EQ(order, (std::vector<std::string>{"k1", "v10", "k2", "v20", "k3", "v30"}));

    // Deferred values are computed by rnf, in traversal order.
    std::vector<Int> forced;
    HashMap<Int, qz::Lazy<Int>> lazy;
    // Each value records its key when computed, so the log shows both whether and in what order
    // evaluation happened. The log is captured by reference and must outlive any evaluation.
    for (Int i : {Int{5}, Int{1}, Int{40}})
        lazy = insert(i, qz::Lazy<Int>([i, &forced] {
                          forced.push_back(i);
                          return i;
                      }),
                      lazy);
    // Building the map must not compute the values; only rnf may.
    EXPECT_TRUE(forced.empty());
    qz::Control::Vesk::rnf(lazy);
    // Inserted as 5, 1, 40 but visited by slot: 1, 5, then 40 in slot 8. Each value is computed
    // once.
    EXPECT_EQ(forced, (std::vector<Int>{1, 5, 40}));
    qz::Control::Vesk::rnf(HashMap<Int, qz::Lazy<Int>>());
    qz::Control::Vesk::rnf(L<Int, Int>{1, 2});
}

}  // namespace instances_test_cpp
