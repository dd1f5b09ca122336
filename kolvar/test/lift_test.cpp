// Maps, pairs and node arrays lifted into syntax trees, and those trees "spliced" back: a small
// evaluator below rebuilds a map from the tree through the node building forms, the way the
// generated code would, and the result must have the lifted map's shape node by node.
#include "fixtures.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace S = qz::Language::Lomen::Zyntax::Syntax;

// Keys with chosen hashes lift to `CKey id hash`.
template <>
struct S::LiftInstance<kt::CKey> : S::LiftDefaults<kt::CKey> {
    // The id sits in the inner application and the hash in the outer one, and `ckeyOf` takes the
    // tree apart in that same order.
    static Q<Exp> lift(const kt::CKey& k) {
        return {AppE{AppE{ConE{mkNameS(U"CKey")}, integerLitE(Integer(k.id))}, wordLitE(k.h)}};
    }
};

namespace lift_test_cpp {

namespace {

using kt::CKey;
using qz::Int;
using qz::Word;
namespace HM = qz::Data::HashMap::Internal;
namespace A = qz::Data::HashMap::Internal::Array;

// Rendering to UTF-8 lets the tests compare trees with ordinary narrow string literals.
std::string shown(const S::Exp& e) { return qz::toUtf8(qz::show(e)); }

// Builds the global constructor name that `mapOf` compares against to tell node kinds apart;
// functions such as `$!` go through `mkNameG_v` instead.
S::Name hmCon(const char32_t* occ) { return S::mkNameG_d(U"kolvar", U"Data.HashMap.Internal", occ); }

// ---- the evaluator -------------------------------------------------------------------------------

const S::AppE& app(const S::Exp& e) { return std::get<S::AppE>(e.node().v); }
// Like the other accessors here, this relies on `std::get` throwing `std::bad_variant_access` when
// the expression has another form, so an unexpected tree stops the test instead of being misread.
const S::Name& con(const S::Exp& e) { return std::get<S::ConE>(e.node().v).name; }
const S::Integer& lit(const S::Exp& e) {
    return std::get<S::IntegerL>(std::get<S::LitE>(e.node().v).lit).value;
}
Word word(const S::Exp& e) {
    const S::Integer& i = lit(e);
    // The sign has to be checked on the literal itself, because the `Word` returned below can no
    // longer show it.
    EXPECT_FALSE(qz::Orvik::Num::Integer::integerIsNegative(i)) << "a word is written as its unsigned value";
    return qz::Orvik::Num::Integer::integerToWord(i);
}
Int intOf(const S::Exp& e) { return qz::Orvik::Num::Integer::integerToInt(lit(e)); }
CKey ckeyOf(const S::Exp& e) {
    const S::AppE& outer = app(e);
    const S::AppE& inner = app(outer.fun);
    EXPECT_EQ(con(inner.fun), S::mkNameS(U"CKey"));
    return CKey{intOf(inner.arg), word(outer.arg)};
}

// fromList' n [e1, ..., en]
template <class T, class F>
A::Array<T> arrayOf(const S::Exp& e, F&& elem) {
    // The call is curried: the outer application holds the list, the inner one holds the count and
    // the function's name.
    const S::AppE& outer = app(e);
    const S::AppE& inner = app(outer.fun);
    EXPECT_EQ(std::get<S::VarE>(inner.fun.node().v).name,
              S::mkNameG_v(U"kolvar", U"Data.HashMap.Internal.Array", U"fromList'"));
    Int n = intOf(inner.arg);
    std::vector<T> xs;
    for (const S::Exp& item : std::get<S::ListE>(outer.arg.node().v).items) xs.push_back(elem(item));
    // The tree writes the count separately from the list, so the two are checked against each
    // other.
    EXPECT_EQ(n, static_cast<Int>(xs.size()));
    return A::fromList_(n, xs);
}

// (L k) $! v
template <class K, class V, class FK, class FV>
HM::L<K, V> pairOf(const S::Exp& e, FK&& key, FV&& val) {
    // Both operands of an `InfixE` are optional, and `value()` throws if either is absent. The
    // left one is the partial application `L k`, the right one the value.
    const S::InfixE& ie = std::get<S::InfixE>(e.node().v);
    EXPECT_EQ(std::get<S::VarE>(ie.op.node().v).name, S::mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"$!"));
    const S::AppE& left = app(ie.left.value());
    EXPECT_EQ(con(left.fun), hmCon(U"L"));
    return HM::L<K, V>{key(left.arg), val(ie.right.value())};
}

// Tells the node kinds apart by how many arguments the constructor is applied to: none is Empty,
// one is Full, and two are the remaining kinds, which are then separated by name. Children are
// rebuilt by recursion before their parent is put together.
template <class K, class V, class FK, class FV>
HM::HashMap<K, V> mapOf(const S::Exp& e, const FK& key, const FV& val) {
    using Map = HM::HashMap<K, V>;
    if (std::holds_alternative<S::ConE>(e.node().v)) {
        EXPECT_EQ(con(e), hmCon(U"Empty"));
        return Map();
    }
    // K and V appear nowhere in the type of an `Exp`, so they can't be deduced and are passed on
    // explicitly.
    auto child = [&](const S::Exp& c) { return mapOf<K, V>(c, key, val); };
    auto pair = [&](const S::Exp& p) { return pairOf<K, V>(p, key, val); };
    const S::AppE& a = app(e);
    // A constructor directly in function position means a single argument. Full carries just its
    // child array, with no bitmap in the tree.
    if (std::holds_alternative<S::ConE>(a.fun.node().v)) {
        EXPECT_EQ(con(a.fun), hmCon(U"Full"));
        return Map::Full(arrayOf<Map>(a.arg, child));
    }
    const S::AppE& inner = app(a.fun);
    const S::Name& c = con(inner.fun);
    // This word is the bitmap for BitmapIndexed, but the stored hash for Leaf and Collision.
    Word w = word(inner.arg);
    if (c == hmCon(U"BitmapIndexed")) return Map::BitmapIndexed(w, arrayOf<Map>(a.arg, child));
    if (c == hmCon(U"Leaf")) return Map::Leaf(w, pair(a.arg));
    // Any other name ends up here too, and this expectation is what reports it.
    EXPECT_EQ(c, hmCon(U"Collision"));
    return Map::Collision(w, arrayOf<HM::L<K, V>>(a.arg, pair));
}

// Node by node: kinds, bitmaps, stored hashes, child order and collision order.
template <class K, class V>
void expectSameShape(const HM::HashMap<K, V>& a, const HM::HashMap<K, V>& b) {
    // The accessors below depend on the node kind, so a mismatch has to leave this call before
    // they are used. `ASSERT_EQ` returns from the current call only; a parent's loop goes on with
    // its next child.
    ASSERT_EQ(a.tag(), b.tag());
    switch (a.tag()) {
    case HM::Tag::Empty: break;
    case HM::Tag::Leaf:
        EXPECT_EQ(a.hash(), b.hash());
        EXPECT_EQ(a.leaf(), b.leaf());
        break;
    case HM::Tag::Collision:
        EXPECT_EQ(a.hash(), b.hash());
        // Comparing lists makes the order of the colliding pairs count, not just which pairs are
        // there.
        EXPECT_EQ(A::toList(a.pairs()), A::toList(b.pairs()));
        break;
    case HM::Tag::BitmapIndexed:
    case HM::Tag::Full:
        EXPECT_EQ(a.bitmap(), b.bitmap());
        // Fatal, because the loop indexes both nodes by the first one's count.
        ASSERT_EQ(a.childCount(), b.childCount());
        for (Int i = 0; i < a.childCount(); ++i) expectSameShape(a.child(i), b.child(i));
        break;
    }
}

auto intKey = [](const S::Exp& e) { return intOf(e); };

// Values are ten times their keys, so 5 maps to 50 and swapping a nonzero key with its value would
// show in the tree.
HM::HashMap<Int, Int> intMap(const std::vector<Int>& ks) {
    std::vector<std::pair<Int, Int>> ps;
    for (Int k : ks) ps.emplace_back(k, k * 10);
    return HM::fromList(ps);
}

// ---- the trees ------------------------------------------------------------------------------------

TEST(MapLift, SmallMapsLiftToTheirNodeExpressions) {
    struct Case {
        std::vector<Int> keys;
        const char* tree;
    } cases[] = {
        {{}, "ConE Data.HashMap.Internal.Empty"},
        {{5},
         "AppE (AppE (ConE Data.HashMap.Internal.Leaf) (LitE (IntegerL 5))) (InfixE (Just (AppE (ConE "
         "Data.HashMap.Internal.L) (LitE (IntegerL 5)))) (VarE Orvik.Internal.Base.$!) (Just (LitE (IntegerL 50))))"},
        // The hash of -1 is the word with every bit set, written as its unsigned value.
        {{-1},
         "AppE (AppE (ConE Data.HashMap.Internal.Leaf) (LitE (IntegerL 18446744073709551615))) (InfixE (Just (AppE "
         "(ConE Data.HashMap.Internal.L) (LitE (IntegerL (-1))))) (VarE Orvik.Internal.Base.$!) (Just (LitE "
         "(IntegerL (-10)))))"},
        // Slices 1 and 2: bitmap 0b110, two children in slice order.
        {{2, 1},
         "AppE (AppE (ConE Data.HashMap.Internal.BitmapIndexed) (LitE (IntegerL 6))) (AppE (AppE (VarE "
         "Data.HashMap.Internal.Array.fromList') (LitE (IntegerL 2))) (ListE [AppE (AppE (ConE "
         "Data.HashMap.Internal.Leaf) (LitE (IntegerL 1))) (InfixE (Just (AppE (ConE Data.HashMap.Internal.L) (LitE "
         "(IntegerL 1)))) (VarE Orvik.Internal.Base.$!) (Just (LitE (IntegerL 10)))),AppE (AppE (ConE "
         "Data.HashMap.Internal.Leaf) (LitE (IntegerL 2))) (InfixE (Just (AppE (ConE Data.HashMap.Internal.L) (LitE "
         "(IntegerL 2)))) (VarE Orvik.Internal.Base.$!) (Just (LitE (IntegerL 20))))]))"},
    };
    for (const Case& c : cases) {
        HM::HashMap<Int, Int> m = intMap(c.keys);
        EXPECT_EQ(shown(S::runQ(S::lift(m))), c.tree);
        // The typed lift has to wrap exactly the tree that the untyped one gives.
        EXPECT_EQ(S::runQ(S::liftTyped(m)).unType, S::runQ(S::lift(m)));
    }
}

TEST(MapLift, FullNodesAndArrays) {
    // An Int key is its own hash, so 0 to 31 take 32 different slots at the root and fill it.
    std::vector<Int> ks;
    for (Int k = 0; k < 32; ++k) ks.push_back(k);
    HM::HashMap<Int, Int> m = intMap(ks);
    ASSERT_EQ(m.tag(), HM::Tag::Full);
    S::Exp e = S::runQ(S::lift(m));
    const S::AppE& a = app(e);
    EXPECT_EQ(con(a.fun), hmCon(U"Full"));
    // Full's only argument is the `fromList'` call, so the count is one application further in and
    // the list is its outer argument.
    const S::AppE& arr = app(a.arg);
    EXPECT_EQ(intOf(app(arr.fun).arg), 32);
    EXPECT_EQ(std::get<S::ListE>(arr.arg.node().v).items.size(), 32u);
    // An array on its own, and its typed form.
    A::Array<Int> xs = A::fromList(3, std::vector<Int>{7, 8, 9});
    EXPECT_EQ(shown(S::runQ(S::lift(xs))),
              "AppE (AppE (VarE Data.HashMap.Internal.Array.fromList') (LitE (IntegerL 3))) (ListE [LitE (IntegerL "
              "7),LitE (IntegerL 8),LitE (IntegerL 9)])");
    EXPECT_EQ(S::runQ(S::liftTyped(xs)).unType, S::runQ(S::lift(xs)));
    // An empty array is still a call, with count 0 and an empty list, unlike an empty map, which
    // is a bare constructor.
    EXPECT_EQ(shown(S::runQ(S::lift(A::Array<Int>()))),
              "AppE (AppE (VarE Data.HashMap.Internal.Array.fromList') (LitE (IntegerL 0))) (ListE [])");
}

TEST(MapLift, NamesAreGlobalNamesOfTheMapPackage) {
    S::Exp e = S::runQ(S::lift(intMap({3})));
    // A one-pair map is a Leaf applied to its hash and then its pair, so two steps through `fun`
    // reach the constructor.
    const S::Name& leaf = con(app(app(e).fun).fun);
    ASSERT_TRUE(std::holds_alternative<S::NameG>(leaf.flavour));
    const S::NameG& g = std::get<S::NameG>(leaf.flavour);
    EXPECT_EQ(g.nameSpace, S::NameSpace::DataName);
    EXPECT_EQ(g.package.pkgString, std::u32string(HM::packageId));
    EXPECT_EQ(g.module.modString, U"Data.HashMap.Internal");
    EXPECT_EQ(S::nameBase(leaf), U"Leaf");
    const S::InfixE& pair = std::get<S::InfixE>(app(e).arg.node().v);
    // `$!` is a function, so its name lives in the variable namespace, while Leaf above is in the
    // data constructor one.
    EXPECT_EQ(std::get<S::NameG>(std::get<S::VarE>(pair.op.node().v).name.flavour).nameSpace, S::NameSpace::VarName);
}

TEST(MapLift, CollisionsKeepTheirHashAndOrder) {
    const Word h = 0x8000000000000005ULL; // top bit set
    HM::HashMap<CKey, Int> m;
    // Equal full hashes put all three keys in one Collision node at the root. The ids are inserted
    // out of numeric order, so sorting them during the round trip would be noticed.
    for (Int id : {3, 1, 2}) m = HM::insert(CKey{id, h}, id * 100, m);
    ASSERT_EQ(m.tag(), HM::Tag::Collision);
    S::Exp e = S::runQ(S::lift(m));
    const S::AppE& inner = app(app(e).fun);
    EXPECT_EQ(con(inner.fun), hmCon(U"Collision"));
    // The hash is 2^63 + 5; read as a signed number it would be negative.
    EXPECT_EQ(shown(inner.arg), "LitE (IntegerL 9223372036854775813)");
    auto back = mapOf<CKey, Int>(e, ckeyOf, intKey);
    expectSameShape(m, back);
    EXPECT_EQ(kt::pairs(back), kt::pairs(m));
}

// ---- splicing ----------------------------------------------------------------------------------------

TEST(MapLift, SplicedMapsHaveTheSameShape) {
    // Int keys (their hash is the key itself): every node kind but Collision, several levels.
    std::vector<Int> ks;
    // The keys run from -1000000 to 22749081. The first 127 are negative, so their hashes have the
    // top bit set and must still come out as unsigned literals.
    for (Int i = 0; i < 3000; ++i) ks.push_back(i * 7919 - 1000000);
    HM::HashMap<Int, Int> m = intMap(ks);
    auto back = mapOf<Int, Int>(S::runQ(S::lift(m)), intKey, intKey);
    expectSameShape(m, back);
    // `mapOf` assembles nodes directly rather than by inserting, so the rebuilt map's validity is
    // checked separately.
    EXPECT_TRUE(kt::isValid(back));
    EXPECT_EQ(kt::pairs(back), kt::pairs(m));

    // Chosen hashes: collisions below branches, a deep path where two hashes share many slices.
    HM::HashMap<CKey, Int> c;
    Int id = 0;
    // Slices are five bits, lowest first. Hash 33 is 1 + 32, so it shares slice 0 with hash 1 and
    // parts from it at the next. 2^60 + 1 agrees with 1 on bits 0 to 59, which is twelve slices,
    // and differs only in the last. The repeated hashes give collisions, with the rising id
    // keeping those keys distinct.
    for (Word h : {Word(1), Word(1), Word(33), Word(1ULL << 60 | 1), Word(1ULL << 60 | 1), Word(0xffffffffffffffffULL)})
        c = HM::insert(CKey{id, h}, id, c), ++id;
    auto cback = mapOf<CKey, Int>(S::runQ(S::lift(c)), ckeyOf, intKey);
    expectSameShape(c, cback);
    EXPECT_TRUE(kt::isValid(cback));
    EXPECT_EQ(kt::pairs(cback), kt::pairs(c));
}

} // namespace

}  // namespace lift_test_cpp
