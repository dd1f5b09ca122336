// The Hashed wrapper and hashing derived from generic descriptions.
#include "Data/Hashable.hpp"
#include "Data/Hashable/Generic.hpp"
#include "Data/Hashable/Lifted.hpp"
#include "Data/Text.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace hashed_generic_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable::Class;
using hashable_test::D;
using hashable_test::W;

namespace {

// A value whose equality can disagree with its hash, to see which one Hashed consults.
struct Loose {
    // Equality, ordering and the hash below all read this member alone. Loose{1, 0} and Loose{1,
    // 5} are therefore equal although their payloads differ.
    Int key;
    Int payload;
    friend bool operator==(const Loose& a, const Loose& b) { return a.key == b.key; }
    [[maybe_unused]] friend auto operator<=>(const Loose& a, const Loose& b) { return a.key <=> b.key; }
};

// The hash depends on the position that `from` gives each enumerator, so the order here and the
// indices there must move together.
enum class Colour { Red, Green, Blue };
// `fieldless` casts these to int and relies on the implicit values 0 to 4. Inserting or reordering
// an enumerator shifts the constructor numbers and so changes the hashes.
enum class Five { A, B, C, D, E };
struct Two { // first constructor or second, each with one Int
    bool second;
    Int value;
};
struct Point {
    Int x;
    Char c;
    [[maybe_unused]] friend bool operator==(const Point&, const Point&) = default;
};
struct Unit1 {
    [[maybe_unused]] friend bool operator==(const Unit1&, const Unit1&) = default;
};

// Bag has two descriptions, `from1` for an arbitrary A and `from` for Int. Both must list the
// fields in this order: the salt is threaded through them left to right, so a different order in
// one would make the lifted and the plain hash disagree.
template <class A>
struct Bag { // a parameter used directly, under another constructor, under a composition, and not at all
    A direct;
    std::optional<A> maybe;
    std::vector<std::optional<A>> nested;
    Int count;
    friend bool operator==(const Bag&, const Bag&) = default;
};
// Stands for Bag without its element type, so that tables can be keyed on it; `apply<A>` gives the
// full type back.
struct BagF {
    template <class A>
    using apply = Bag<A>;
};

// The alternatives all have the same type, so a value can only be built by index, and that index
// must be a compile-time constant. Hence a switch with one case per position instead of passing
// `e` through. The second argument is used only for its type, which fixes the count at five.
template <class E>
std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>> fieldless(E e, std::integral_constant<int, 5>) {
    switch (static_cast<int>(e)) {
    case 0: return std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>>(std::in_place_index<0>);
    case 1: return std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>>(std::in_place_index<1>);
    case 2: return std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>>(std::in_place_index<2>);
    case 3: return std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>>(std::in_place_index<3>);
    default: return std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>>(std::in_place_index<4>);
    }
}

} // namespace

} // namespace hashed_generic_test_cpp

// The defaults supply the remaining operations, while the salted hash is replaced so that it reads
// only what == reads. Equal values then hash alike, as Hashable needs: payload 0 and payload 5
// with key 1 both give hashInt(salt, 1).
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Loose>
    : HashableDefaults<hashed_generic_test_cpp::Loose> {
    static Int hashWithSalt(Int salt, const hashed_generic_test_cpp::Loose& x) {
        return hashInt(salt, x.key);
    }
};

// The inverse of `BagF::apply`. The test calls `hashWithSalt1(s, b)` and `liftHashWithSalt(h, 12,
// b)` name no tag, so it has to be derived from the argument's type.
template <class A>
struct qz::TagOfTrait<hashed_generic_test_cpp::Bag<A>> {
    using type = hashed_generic_test_cpp::BagF;
};

template <>
struct qz::GenericInstance<hashed_generic_test_cpp::Colour> {
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<>>;
    static Rep from(hashed_generic_test_cpp::Colour c) {
        switch (c) {
        case hashed_generic_test_cpp::Colour::Red:
            return Rep(std::in_place_index<0>);
        case hashed_generic_test_cpp::Colour::Green:
            return Rep(std::in_place_index<1>);
        // Takes Blue, and also ensures that every path returns a value.
        default: return Rep(std::in_place_index<2>);
        }
    }
};
template <>
struct qz::GenericInstance<hashed_generic_test_cpp::Five> {
    static auto from(hashed_generic_test_cpp::Five f) {
        return hashed_generic_test_cpp::fieldless(f, std::integral_constant<int, 5>{});
    }
};
// Both alternatives are `std::tuple<Int>`, so the flag survives only as the index. Two{true, 7}
// becomes alternative 1 holding 7, and the 1 is mixed into the salt before the 7.
template <>
struct qz::GenericInstance<hashed_generic_test_cpp::Two> {
    using Rep = std::variant<std::tuple<Int>, std::tuple<Int>>;
    static Rep from(const hashed_generic_test_cpp::Two& t) {
        return t.second ? Rep(std::in_place_index<1>, t.value) : Rep(std::in_place_index<0>, t.value);
    }
};
template <>
struct qz::GenericInstance<hashed_generic_test_cpp::Point> {
    // The tuple refers into `p` and copies nothing, so it must not outlive `p`. The order of its
    // components is the order in which the fields are hashed.
    static std::tuple<const Int&, const Char&> from(const hashed_generic_test_cpp::Point& p) {
        return {p.x, p.c};
    }
};
template <>
struct qz::GenericInstance<hashed_generic_test_cpp::Unit1> {
    // A product without fields still changes the salt: hashing it mixes in a 0.
    static std::tuple<> from(const hashed_generic_test_cpp::Unit1&) { return {}; }
};
template <>
struct qz::Generic1Instance<hashed_generic_test_cpp::BagF> {
    // The wrapper around each field selects its rule. Par1 goes straight to the element function,
    // Rec1 through the lifted hash of optional, Comp1 through the vector's lifted hash with the
    // optional's inside it, and K1 uses the field's own hash, ignoring the element function.
    template <class A>
    static auto from1(const hashed_generic_test_cpp::Bag<A>& b) {
        return std::tuple<Par1<A>, Rec1<MaybeF, A>, Comp1<ListF, MaybeF, A>, K1<Int>>{{b.direct}, {b.maybe}, {b.nested}, {b.count}};
    }
};
// Here A is already Int, so no wrappers are needed and each field is hashed by its own instance.
template <>
struct qz::GenericInstance<hashed_generic_test_cpp::Bag<qz::Int>> {
    static auto from(const hashed_generic_test_cpp::Bag<qz::Int>& b) {
        return std::tuple<const Int&, const std::optional<Int>&, const std::vector<std::optional<Int>>&, const Int&>{
            b.direct, b.maybe, b.nested, b.count};
    }
};

// An empty body opts the type in to the derived rule: `hashWithSalt` runs over the result of
// `from`, and `hash` is the same with the default salt D. The specialisations below work alike,
// and each must be declared before anything first uses it.
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Colour>
    : HashableDefaults<hashed_generic_test_cpp::Colour> {};
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Five>
    : HashableDefaults<hashed_generic_test_cpp::Five> {};
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Two>
    : HashableDefaults<hashed_generic_test_cpp::Two> {};
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Point>
    : HashableDefaults<hashed_generic_test_cpp::Point> {};
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Unit1>
    : HashableDefaults<hashed_generic_test_cpp::Unit1> {};
template <>
struct qz::Data::Hashable::Class::HashableInstance<hashed_generic_test_cpp::Bag<qz::Int>>
    : HashableDefaults<hashed_generic_test_cpp::Bag<qz::Int>> {};
template <>
struct qz::Data::Hashable::Class::Hashable1Instance<hashed_generic_test_cpp::BagF>
    : Hashable1Defaults<hashed_generic_test_cpp::BagF> {};
// Its superclass, the lifted equality: field by field, the parameter by eq.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<hashed_generic_test_cpp::BagF> {
    // The two sides may have different element types. `eq` is taken by reference, so one that
    // keeps state, such as a log of its calls, sees every comparison on the same object.
    template <class E, class A, class B>
    static bool liftEq(E& eq, const hashed_generic_test_cpp::Bag<A>& x, const hashed_generic_test_cpp::Bag<B>& y) {
        auto eqMaybe = [&eq](const std::optional<A>& a, const std::optional<B>& b) {
            return Eq1Instance<qz::MaybeF>::liftEq(eq, a, b);
        };
        // The && chain stops at the first difference, in field order. `count` does not depend on
        // the parameter, so it is compared by == and never reaches `eq`.
        return eq(x.direct, y.direct) && eqMaybe(x.maybe, y.maybe) &&
               Eq1Instance<qz::ListF>::liftEq(eqMaybe, x.nested, y.nested) && x.count == y.count;
    }
};
// Hashable1 requires the lifted equality as well as the hashing table, so this has to stand after
// both specialisations.
static_assert(qz::Data::Hashable::Class::Hashable1<hashed_generic_test_cpp::BagF>);

namespace hashed_generic_test_cpp {

TEST(Hashed, CachesTheHash) {
    const auto h = hashed(std::u32string(U"ab"));
    EXPECT_EQ(hashedHash(h), hash(std::u32string(U"ab")));
    EXPECT_EQ(hash(h), hash(std::u32string(U"ab")));
    EXPECT_EQ(unhashed(h), U"ab");
    for (Int s : {D, Int(0), Int(77)}) {
        // The salt is mixed with the stored hash as a plain Int; the string is not walked again.
        // That is why the result differs from salting the string itself.
        EXPECT_EQ(hashWithSalt(s, h), hashInt(s, hash(std::u32string(U"ab"))));
        EXPECT_EQ(hashWithSalt(s, h), defaultHashWithSalt(s, std::u32string(U"ab")));
        EXPECT_NE(hashWithSalt(s, h), hashWithSalt(s, std::u32string(U"ab")));
        // The element function returns 0 for everything, yet the result is unchanged, because the
        // lifted rule uses the stored hash and not the function.
        EXPECT_EQ(liftHashWithSalt([](Int, const std::u32string&) { return Int(0); }, s, h), hashWithSalt(s, h));
    }
    // A mapped value needs a fresh hash; keeping the one stored for "ab" would leave it wrong for
    // "abc".
    const auto m = mapHashed([](const std::u32string& x) { return x + U"c"; }, h);
    EXPECT_EQ(hashedHash(m), hash(std::u32string(U"abc")));
    // 4 becomes 5, and the result is wrapped again with the hash of 5, which is 5 because an Int
    // hashes to itself without a salt.
    const auto t = traverseHashed<qz::MaybeF>([](Int x) { return std::optional<Int>(x + 1); }, hashed(Int(4)));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(hashedHash(*t), 5);
    EXPECT_FALSE(traverseHashed<qz::MaybeF>([](Int) { return std::optional<Int>(); }, hashed(Int(4))).has_value());
    // Every result of the list functor, each hashed anew.
    const auto ts = traverseHashed<qz::ListF>([](Int x) { return std::vector<Int>{x, x * 10}; }, hashed(Int(4)));
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(unhashed(ts[1]), 40);
    EXPECT_EQ(hashedHash(ts[1]), hash(Int(40)));
}

TEST(Hashed, StringLiteralsAreHashedValues) {
    namespace S = qz::Data::String_;
    const auto h = S::fromString<Hashed<std::u32string>>(U"h\u00e9llo");
    EXPECT_EQ(unhashed(h), U"h\u00e9llo");
    EXPECT_EQ(hashedHash(h), hash(std::u32string(U"h\u00e9llo")));
    const auto t = S::fromString<Hashed<qz::Data::Text::Text>>(U"h\u00e9llo");
    EXPECT_EQ(unhashed(t), qz::Data::Text::pack(U"h\u00e9llo"));
    EXPECT_EQ(hashedHash(t), hash(qz::Data::Text::pack(U"h\u00e9llo")));
    // A literal can become a Hashed value only when the element type accepts literals, and Int
    // does not.
    static_assert(!S::IsString<Hashed<Int>>);
}

TEST(Hashed, EqualityLooksAtHashesFirstAndOrderAtValuesOnly) {
    // Equal stored hashes, unequal values: the values decide.
    EXPECT_FALSE(Hashed<Int>(1, 9) == Hashed<Int>(2, 9));
    // The two-argument constructor stores the given hash unchecked. This lets the test pair values
    // with hashes that `hashed` would not produce.
    EXPECT_TRUE(Hashed<Int>(1, 9) != Hashed<Int>(2, 9));
    // Different stored hashes: unequal even though the element equality says equal.
    EXPECT_FALSE(Hashed<Loose>(Loose{1, 0}, 1) == Hashed<Loose>(Loose{1, 0}, 2));
    // The stored hashes agree, so Loose's own equality decides, and it ignores the payloads 0 and
    // 5.
    EXPECT_TRUE(Hashed<Loose>(Loose{1, 0}, 1) == Hashed<Loose>(Loose{1, 5}, 1));
    EXPECT_TRUE(liftEq([](Int, Int) { return true; }, Hashed<Int>(1, 3), Hashed<Int>(2, 3)));
    // An equality that accepts everything cannot override the differing hashes 3 and 4.
    EXPECT_FALSE(liftEq([](Int, Int) { return true; }, Hashed<Int>(1, 3), Hashed<Int>(1, 4)));
    // Order ignores the hashes.
    EXPECT_TRUE(Hashed<Int>(1, 100) < Hashed<Int>(2, 0));
    // These two are equivalent in the order but unequal under ==, since their stored hashes
    // differ. The two relations agree only when each hash really belongs to its value.
    EXPECT_TRUE((Hashed<Int>(1, 100) <=> Hashed<Int>(1, 0)) == 0);
    EXPECT_EQ(liftCompare([](Int a, Int b) { return compare(a, b); }, Hashed<Int>(3, 0), Hashed<Int>(2, 9)), GT);
}

TEST(Hashed, Rendering) {
    EXPECT_EQ(show(hashed(Int(5))), U"hashed 5");
    String out;
    // Precedence 11 is that of a function argument, so the whole application is put in
    // parentheses. The value inside is an argument too, which is why -5 gets its own pair.
    showsPrec(11, hashed(Int(-5)), out);
    EXPECT_EQ(out, U"(hashed (-5))");
    // Rendering appends to `out`, so the earlier text has to be removed first.
    out.clear();
    showList(std::vector<Hashed<Int>>{hashed(Int(1)), hashed(Int(-2))}, out);
    EXPECT_EQ(out, U"[hashed 1,hashed (-2)]");
    EXPECT_EQ(show(hashed(std::u32string(U"a"))), U"hashed \"a\"");
}

TEST(Hashed, OneElementContainer) {
    const auto h = hashed(Int(7));
    EXPECT_EQ(length(h), 1);
    EXPECT_FALSE(null(h));
    EXPECT_EQ(toList(h), std::vector<Int>{7});
    EXPECT_TRUE(elem(Int(7), h));
    EXPECT_FALSE(elem(Int(8), h));
    EXPECT_EQ(sum(h), 7);
    EXPECT_EQ(product(h), 7);
    EXPECT_EQ(maximum(h), 7);
    EXPECT_EQ(foldr([](Int x, Int z) { return x - z; }, Int(1), h), 6);
    EXPECT_EQ(foldl([](Int z, Int x) { return z - x; }, Int(1), h), -6);
    static_assert(Control::Vesk::NFData<Hashed<std::vector<Int>>>);
    Control::Vesk::rnf(hashed(std::vector<Int>{1, 2}));
}

// The same through the class tables that generic code takes.
TEST(Hashed, ThroughTheFoldableAndLiftedTables) {
    namespace FC = qz::Data::Functor::Classes;
    const auto h = hashed(Int(7));
    // A qualified name switches off argument-dependent lookup, so these calls get what lookup in
    // qz finds, not an overload that sits beside Hashed.
    EXPECT_EQ(qz::length(h), 1);
    EXPECT_FALSE(qz::null(h));
    EXPECT_EQ(qz::toList(h), std::vector<Int>{7});
    EXPECT_TRUE(qz::elem(Int(7), h));
    EXPECT_EQ(qz::sum(h), 7);
    EXPECT_EQ(qz::product(h), 7);
    EXPECT_EQ(qz::minimum(h), 7);
    EXPECT_EQ(qz::foldr([](Int x, Int z) { return x - z; }, Int(1), h), 6);
    EXPECT_EQ(qz::foldl([](Int z, Int x) { return z - x; }, Int(1), h), -6);
    // With one element nothing is joined, so the result is exactly the vector made from 7.
    EXPECT_EQ(qz::foldMap([](Int x) { return std::vector<Int>{x, x}; }, h), (std::vector<Int>{7, 7}));
    // Hashes first, then the element equality; the order and the rendering see the value alone.
    auto yes = [](Int, Int) { return true; };
    EXPECT_TRUE(FC::liftEq<HashedF>(yes, Hashed<Int>(1, 3), Hashed<Int>(2, 3)));
    EXPECT_FALSE(FC::liftEq<HashedF>(yes, Hashed<Int>(1, 3), Hashed<Int>(1, 4)));
    EXPECT_EQ(FC::liftCompare<HashedF>([](Int a, Int b) { return compare(a, b); }, Hashed<Int>(3, 0), Hashed<Int>(2, 9)), GT);
    String out;
    FC::liftShowsPrec<HashedF>([](Int p, Int v, String& o) { qz::showsPrec(p, v, o); },
                               [](std::span<const Int> vs, String& o) { qz::showList(vs, o); }, 11, hashed(Int(-5)), out);
    EXPECT_EQ(out, U"(hashed (-5))");
}

TEST(Generic, ConstructorsAreNumberedAndMixed) {
    // These literals pin the exact results for salt D. Renumbering the constructors or altering
    // the mixing step changes them.
    EXPECT_EQ(hashWithSalt(D, Colour::Red), W(0xc70b7d317e33bf45ULL));
    EXPECT_EQ(hashWithSalt(D, Colour::Green), W(0x6d979832135505d9ULL));
    EXPECT_EQ(hashWithSalt(D, Colour::Blue), W(0x028dd6b2e3a197b4ULL));
    EXPECT_EQ(hash(Colour::Green), hashInt(hashInt(D, 1), 0)); // the default hash
    EXPECT_EQ(hashWithSalt(D, Two{false, 7}), W(0x930256d1a90c6157ULL));
    EXPECT_EQ(hashWithSalt(D, Two{true, 7}), W(0x9946c301339127c9ULL));
    // The constructor number goes in first, and its result is the salt for the field.
    EXPECT_EQ(hashWithSalt(D, Two{false, 7}), hashWithSalt(hashInt(D, 0), Int(7)));
    // Nested sums still give declaration positions.
    EXPECT_EQ(hashWithSalt(5, Five::D), hashInt(hashInt(5, 3), 0));
    EXPECT_EQ(hashWithSalt(5, Five::E), hashInt(hashInt(5, 4), 0));
}

TEST(Generic, OneConstructorMixesNoIndex) {
    // With a single constructor there is no number to mix, so salt 9 meets the Int 3 directly and
    // that result salts the character.
    EXPECT_EQ(hashWithSalt(9, Point{3, U'z'}), hashWithSalt(hashWithSalt(9, Int(3)), Char(U'z')));
    EXPECT_EQ(hashWithSalt(9, Unit1{}), hashInt(9, 0));
    EXPECT_EQ(hashWithSalt(9, Unit1{}), hashWithSalt(9, qz::unit));
}

TEST(Generic, LiftedRuleMatchesThePlainRule) {
    const Bag<Int> b{1, 2, {std::nullopt, 3}, 4};
    for (Int s : {D, Int(0), Int(12)}) {
        EXPECT_EQ(hashWithSalt1(s, b), hashWithSalt(s, b));
        EXPECT_EQ(hashWithSalt(s, b),
                  hashWithSalt(hashWithSalt(hashWithSalt(hashWithSalt(s, Int(1)), std::optional<Int>(2)),
                                            std::vector<std::optional<Int>>{std::nullopt, 3}),
                               Int(4)));
    }
    // The element function reaches every use of the parameter, and only those.
    auto h = [](Int salt, Int x) { return static_cast<Int>(static_cast<Word>(salt) * 3 + static_cast<Word>(x)); };
    // Rebuilds the expected result by hand. The direct field gives h(12, 1) = 12 * 3 + 1 = 37,
    // which salts the optional. That result salts the vector, whose elements each go through the
    // optional's lifted hash. The count 4 is hashed by its own rule, without `h`.
    const Int viaNested = [&] {
        Int s = liftHashWithSalt(h, h(12, 1), std::optional<Int>(2));
        s = liftHashWithSalt([&](Int s2, const std::optional<Int>& y) { return liftHashWithSalt(h, s2, y); }, s,
                             std::vector<std::optional<Int>>{std::nullopt, 3});
        return hashWithSalt(s, Int(4));
    }();
    EXPECT_EQ(liftHashWithSalt(h, 12, b), viaNested);
}

} // namespace hashed_generic_test_cpp
