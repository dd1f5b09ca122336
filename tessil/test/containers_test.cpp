// Alignment and zipping of sequences, vectors, ordered and integer maps (one merge in key
// order) and hash maps (node shapes and collision order kept, unalign and unzip round trips).
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/Tessil.hpp"
#include "Data/Tessil/Indexed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace containers_test_cpp {

namespace T = qz::Data::Tessil::Internal;
namespace HM = qz::Data::HashMap::Internal;
using qz::Int;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using std::vector;
using TI = These<Int, Int>;

TEST(Positional, SequencesAndVectorsAlignByPosition) {
    auto s = T::align(qz::Data::Sequence::Seq<Int>::fromVector({1, 2, 3}),
                      qz::Data::Sequence::Seq<Int>::fromVector({9}));
    EXPECT_EQ(vector<TI>(s.begin(), s.end()),
              (vector<TI>{These_<Int, Int>{1, 9}, This<Int>{2}, This<Int>{3}}));
    using Str = std::string;
    // Where both sides have an element the strings are appended left then right; "z" has no
    // partner and passes through unchanged.
    auto v = T::salign(qz::Data::Vector::Vector<Str>::fromList({"a", "b"}),
                       qz::Data::Vector::Vector<Str>::fromList({"x", "y", "z"}));
    EXPECT_EQ(vector<Str>(v.begin(), v.end()), (vector<Str>{"ax", "by", "z"}));
    // The factor 1000 makes the index visible in the result: 0 * 1000 + 2 * 5 = 10 and 1 * 1000 +
    // 3 * 6 = 1018. The unmatched 4 is dropped.
    auto z = T::izipWith([](Int i, Int a, Int b) { return i * 1000 + a * b; },
                         qz::Data::Vector::Vector<Int>::fromList({2, 3, 4}),
                         qz::Data::Vector::Vector<Int>::fromList({5, 6}));
    EXPECT_EQ(vector<Int>(z.begin(), z.end()), (vector<Int>{10, 1018}));
    auto [l, r] =
        T::unzip(qz::Data::Vector::Vector<std::pair<Int, char>>::fromList({{1, 'a'}, {2, 'b'}}));
    EXPECT_EQ(vector<char>(r.begin(), r.end()), (vector<char>{'a', 'b'}));
    EXPECT_EQ(l.size(), 2u);
    // The explicit Int conversion makes the result a vector of Int rather than of bool: 1 for the
    // matched position, 0 for the one only the right has.
    auto w = T::alignVectorWith([](const TI& t) { return Int(t.isThese()); },
                                qz::Data::Vector::Vector<Int>::fromList({1}),
                                qz::Data::Vector::Vector<Int>::fromList({1, 2}));
    EXPECT_EQ(vector<Int>(w.begin(), w.end()), (vector<Int>{1, 0}));
}

TEST(Keyed, MapsMergeInKeyOrderAndRoundTrip) {
    // The entries are given out of order and with negative keys, so the result's order must come
    // from the map and not from insertion.
    auto a = qz::Data::IntMap::fromList<Int>({{-5, 1}, {0, 2}, {7, 3}});
    auto b = qz::Data::IntMap::fromList<Int>({{0, 20}, {3, 30}, {-9, 40}});
    auto al = T::align(a, b);
    // Signed order is expected: -9 and -5 come before 0, although as unsigned bit patterns they
    // would sort last.
    EXPECT_EQ(qz::Data::IntMap::toList(al),
              (vector<std::pair<Int, TI>>{{-9, That<Int>{40}},
                                          {-5, This<Int>{1}},
                                          {0, These_<Int, Int>{2, 20}},
                                          {3, That<Int>{30}},
                                          {7, This<Int>{3}}}));
    // Key 0 holds both values and goes to both maps, the other keys go to one side each, so the
    // two inputs come back exactly.
    auto [ua, ub] = T::unalign(al);
    EXPECT_EQ(ua, a);
    EXPECT_EQ(ub, b);
    std::vector<Int> keys;
    auto ix = T::ialignWith(
        [&](Int k, const TI&) {
            // Recording the key on each call checks the order in which the function runs, which
            // the finished map alone could not show.
            keys.push_back(k);
            return k;
        },
        a, b);
    EXPECT_EQ(keys, (vector<Int>{-9, -5, 0, 3, 7}));
    auto z = T::zipWith([](Int x, Int y) { return x + y; }, a, b);
    EXPECT_EQ(qz::Data::IntMap::toList(z), (vector<std::pair<Int, Int>>{{0, 22}}));
    auto m1 = qz::Data::Map::fromList<std::string, Int>({{"a", 1}, {"b", 2}});
    auto m2 = qz::Data::Map::fromList<std::string, Int>({{"b", 5}, {"c", 6}});
    // Only "b" is in both maps, so the function runs for it alone: 2 * 5 = 10, appended to the
    // key, gives "b10".
    auto iz = T::izipWith(
        [](const std::string& k, Int x, Int y) { return k + std::to_string(x * y); }, m1, m2);
    EXPECT_EQ(qz::Data::Map::elems(iz), (vector<std::string>{"b10"}));
    // Zipping first discards "a" and "c", so unzip returns just the shared key with each side's
    // value, not the original maps.
    auto [p, q] = T::unzip(T::zip(m1, m2));
    EXPECT_EQ(qz::Data::Map::toList(q), (vector<std::pair<std::string, Int>>{{"b", 5}}));
    EXPECT_EQ(p.size(), 1);
    EXPECT_TRUE((T::nil<qz::Partial<qz::Data::Map::MapF, std::string>, Int>()).null());
}

// Keys whose hashes are equal, so that they share a collision node.
struct Clash {
    Int k;
    friend bool operator==(const Clash&, const Clash&) = default;
};

} // namespace containers_test_cpp

// The specialization has to be declared outside the test namespace and before the first hash map
// keyed by Clash is used, which is why that namespace closes and opens again around it.
template <>
struct qz::Data::Hashable::Class::HashableInstance<containers_test_cpp::Clash> {
    // The salt comes back unchanged, so the key adds nothing to the hash on this path either, and
    // distinct keys still clash.
    static qz::Int hashWithSalt(qz::Int s, const containers_test_cpp::Clash&) { return s; }
    static qz::Int hash(const containers_test_cpp::Clash&) { return 42; }
};

namespace containers_test_cpp {

// Looks at the map's internal structure through the debug check, which returns a variant; lookups
// and sizes could still agree on a badly shaped tree.
template <class K, class V>
bool validMap(const HM::HashMap<K, V>& m) {
    return std::holds_alternative<HM::Debug::Valid>(HM::Debug::valid(m));
}

TEST(HashMaps, AlignIsTheUnionAndUnalignRoundTrips) {
    HM::HashMap<Int, Int> a, b;
    // Keys 0 to 99 map to themselves and keys 50 to 149 to their negatives. The overlap 50 to 99
    // gives a union of 150 and an intersection of 50, and the sign tells which side a value came
    // from.
    for (Int k = 0; k < 100; ++k) a = HM::insert(k, k, a);
    for (Int k = 50; k < 150; ++k) b = HM::insert(k, -k, b);
    auto al = T::align(a, b);
    EXPECT_EQ(HM::size(al), 150);
    EXPECT_TRUE(validMap(al));
    EXPECT_EQ(*HM::lookup(Int(10), al), TI(This<Int>{10}));
    EXPECT_EQ(*HM::lookup(Int(60), al), TI(These_<Int, Int>{60, -60}));
    EXPECT_EQ(*HM::lookup(Int(140), al), TI(That<Int>{-140}));
    auto [ua, ub] = T::unalign(al);
    EXPECT_EQ(ua, a);
    EXPECT_EQ(ub, b);
    EXPECT_TRUE(validMap(ua) && validMap(ub));
    auto z = T::zip(a, b);
    EXPECT_EQ(HM::size(z), 50);
    auto [za, zb] = T::unzip(z);
    EXPECT_EQ(*HM::lookup(Int(70), za), 70);
    EXPECT_EQ(*HM::lookup(Int(70), zb), -70);
    // The two values of a shared key cancel out, so the result equals the key only if the function
    // receives the right one: 99 + 99 - 99 = 99.
    auto iz = T::izipWith([](Int k, Int x, Int y) { return k + x + y; }, a, b);
    EXPECT_EQ(*HM::lookup(Int(99), iz), 99);
}

TEST(HashMaps, CollisionOrderIsLeftFirstAndUnalignCollapsesToLeaf) {
    using M = HM::HashMap<Clash, Int>;
    M a = HM::insert(Clash{1}, Int(1), M());
    a = HM::insert(Clash{2}, Int(2), a);
    // Here key 3 goes in before key 2, the reverse of numeric order, so the order checked below
    // cannot come from sorting.
    M b = HM::insert(Clash{3}, Int(3), M());
    b = HM::insert(Clash{2}, Int(20), b);
    auto al = T::align(a, b);
    std::vector<Int> order;
    for (const auto& [k, v] : HM::toList(al)) order.push_back(k.k);
    // The left map's keys 1 and 2 keep their places, with 2 taking in its right value there; key
    // 3, found only on the right, is appended.
    EXPECT_EQ(order, (vector<Int>{1, 2, 3}));
    EXPECT_EQ(*HM::lookup(Clash{2}, al), TI(These_<Int, Int>{2, 20}));
    // Only key 3 is on the right alone; the left side keeps 1 and 2.
    auto [l, r] = T::unalign(T::align(HM::insert(Clash{1}, Int(1), M()), b));
    // The left input holds key 1 alone, while the right holds 3 and 2. Splitting the three-entry
    // collision node leaves one entry on the left, which has to become a plain leaf for the map to
    // be valid; the right keeps two and stays a collision.
    EXPECT_EQ(HM::size(l), 1);
    EXPECT_TRUE(validMap(l));
    EXPECT_EQ(l.tag(), HM::Tag::Leaf);
    EXPECT_EQ(r.tag(), HM::Tag::Collision);
    EXPECT_EQ(HM::size(r), 2);
}

} // namespace containers_test_cpp
