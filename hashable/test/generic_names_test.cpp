// Generic hashing node by node, as a user of the class module and of the generic instances'
// module meets it.
#include "Data/Hashable/Class.hpp"
#include "Data/Hashable/Generic/Instances.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace generic_names_test_cpp {

using qz::Int;
using hashable_test::D;
using hashable_test::W;
namespace C = qz::Data::Hashable::Class;
namespace I = qz::Data::Hashable::Generic::Instances;

// No constructors. Its description's `from` throws if anything asks for it.
struct Never {
    Never() = delete;
    [[maybe_unused]] friend bool operator==(const Never&, const Never&) { return true; }
};
// A label and its children: a type whose generic description refers to itself.
struct Rose {
    Int label;
    std::vector<Rose> kids;
    friend bool operator==(const Rose&, const Rose&) = default;
};
struct NoHash {};

using Enum3 = std::variant<std::tuple<>, std::tuple<>, std::tuple<>>;
using Enum5 = std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<>>;
using TwoInts = std::variant<std::tuple<Int>, std::tuple<Int>>;

} // namespace generic_names_test_cpp

template <>
struct qz::GenericInstance<generic_names_test_cpp::Never> {
    static qz::V1 from(const generic_names_test_cpp::Never&) { throw qz::ErrorCall("the value was looked at"); }
};
template <>
struct qz::GenericInstance<generic_names_test_cpp::Rose> {
    static std::tuple<const qz::Int&, const std::vector<generic_names_test_cpp::Rose>&> from(const generic_names_test_cpp::Rose& r) {
        return {r.label, r.kids};
    }
};
template <>
struct qz::Data::Hashable::Class::HashableInstance<generic_names_test_cpp::Never> : HashableDefaults<generic_names_test_cpp::Never> {};
template <>
struct qz::Data::Hashable::Class::HashableInstance<generic_names_test_cpp::Rose> : HashableDefaults<generic_names_test_cpp::Rose> {};

namespace generic_names_test_cpp {

namespace {

const C::HashArgs0 zero{};

TEST(GenericNames, ClassesHoldForTheDescriptionNodes) {
    static_assert(C::GHashable<C::Zero, qz::V1> && C::GHashable<C::One, qz::V1>);
    static_assert(C::GHashable<C::Zero, std::tuple<>> && C::GHashable<C::Zero, std::tuple<Int, qz::Char>>);
    static_assert(C::GHashable<C::Zero, std::tuple<const Int&>>);
    static_assert(C::GHashable<C::Zero, Enum3> && C::GHashable<C::Zero, TwoInts>);
    static_assert(C::GHashable<C::Zero, qz::K1<Int>> && C::GHashable<C::One, qz::K1<Int>>);
    static_assert(C::GHashable<C::One, qz::Par1<Int>> && C::GHashable<C::One, qz::Rec1<qz::MaybeF, Int>>);
    static_assert(C::GHashable<C::One, qz::Comp1<qz::ListF, qz::MaybeF, Int>>);
    static_assert(!C::GHashable<C::Zero, std::tuple<NoHash>> && !C::GHashable<C::Zero, std::variant<std::tuple<NoHash>, std::tuple<>>>);
    static_assert(!C::GHashable<C::Zero, qz::Par1<Int>>); // the parameter exists only at arity One
    // The sum machinery, in the generic instances' module.
    static_assert(I::SumSize<Enum3> && I::GSum<C::Zero, Enum3> && I::GSum<C::Zero, std::tuple<Int>>);
    static_assert(std::is_same_v<decltype(I::sumSize<Enum3>()), I::Tagged<Enum3, Int>>);
    static_assert(I::sumSize<Enum3>().unTagged == 3 && I::sumSize<Enum5>().unTagged == 5);
    static_assert(I::sumSize<std::tuple<Int, Int>>().unTagged == 1);
    static_assert(std::is_same_v<I::GHashableInstance<C::Zero, qz::V1>, C::GHashableInstance<C::Zero, qz::V1>>);
    static_assert(C::Hashable<Never> && C::Hashable<Rose>);
}

TEST(GenericNames, TypeWithoutConstructors) {
    // mixHash(s, 0), the value never looked at: `from` would throw.
    alignas(Never) unsigned char storage[1] = {0};
    const Never& n = *reinterpret_cast<const Never*>(storage);
    EXPECT_EQ(C::hashWithSalt(D, n), W(0xefd01f60ba992926ULL));
    EXPECT_EQ(C::hash(n), W(0xefd01f60ba992926ULL));
    for (Int s : {Int(0), Int(5), Int(-1), D}) {
        EXPECT_EQ(C::genericHashWithSalt(s, n), C::hashInt(s, 0)) << s;
        EXPECT_EQ(C::ghashWithSalt(zero, s, qz::V1{}), C::hashInt(s, 0)) << s;
    }
    int calls = 0;
    auto h = [&calls](Int s, const Int&) { ++calls; return s; };
    EXPECT_EQ(C::ghashWithSalt(C::HashArgs1<decltype(h)>{h}, D, qz::V1{}), W(0xefd01f60ba992926ULL));
    EXPECT_EQ(calls, 0);
}

TEST(GenericNames, SumsNumberTheirConstructors) {
    // Three field-less constructors with the default salt.
    const Int enum3[] = {W(0xc70b7d317e33bf45ULL), W(0x6d979832135505d9ULL), W(0x028dd6b2e3a197b4ULL)};
    EXPECT_EQ(C::ghashWithSalt(zero, D, Enum3(std::in_place_index<0>)), enum3[0]);
    EXPECT_EQ(C::ghashWithSalt(zero, D, Enum3(std::in_place_index<1>)), enum3[1]);
    EXPECT_EQ(C::ghashWithSalt(zero, D, Enum3(std::in_place_index<2>)), enum3[2]);
    // hashSum from a first number other than 0, and at one constructor.
    EXPECT_EQ(I::hashSum(zero, D, 0, Enum3(std::in_place_index<1>)), enum3[1]);
    EXPECT_EQ(I::hashSum(zero, D, 1, Enum3(std::in_place_index<0>)), enum3[1]);
    EXPECT_EQ(I::hashSum(zero, D, 1, Enum3(std::in_place_index<1>)), enum3[2]);
    EXPECT_EQ(I::hashSum(zero, D, 2, std::tuple<>{}), enum3[2]);
    // Two constructors each holding the Int 7.
    EXPECT_EQ(C::ghashWithSalt(zero, D, TwoInts(std::in_place_index<0>, Int(7))), W(0x930256d1a90c6157ULL));
    EXPECT_EQ(C::ghashWithSalt(zero, D, TwoInts(std::in_place_index<1>, Int(7))), W(0x9946c301339127c9ULL));
    EXPECT_EQ(I::hashSum(zero, D, 1, std::tuple<Int>{7}), W(0x9946c301339127c9ULL));
    // The fourth of five is number 3.
    EXPECT_EQ(C::ghashWithSalt(zero, D, Enum5(std::in_place_index<3>)), C::hashInt(C::hashInt(D, 3), 0));
    // One constructor: no number mixed in.
    EXPECT_EQ(C::ghashWithSalt(zero, D, std::variant<std::tuple<Int>>(std::tuple<Int>{7})), C::hashWithSalt(D, Int(7)));
    EXPECT_EQ(C::ghashWithSalt(zero, D, std::tuple<Int>{7}), C::hashWithSalt(D, Int(7)));
}

TEST(GenericNames, ProductsAndFields) {
    // Left to right, each result the salt of the next.
    const Int a = 3, b = -4;
    EXPECT_EQ(C::ghashWithSalt(zero, D, std::tuple<const Int&, const Int&>{a, b}), C::hashWithSalt(C::hashWithSalt(D, a), b));
    EXPECT_EQ(C::ghashWithSalt(zero, D, std::tuple<>{}), W(0xefd01f60ba992926ULL));
    EXPECT_EQ(C::ghashWithSalt(zero, D, qz::K1<Int>{a}), C::hashWithSalt(D, a));
    // Arity One: the parameter by h, another constructor by its lifted hash, a field of a fixed type by its own.
    auto h = [](Int s, const Int& x) { return C::hashInt(s, x * 100); };
    const C::HashArgs1<decltype(h)> one{h};
    const Int p = 2, k = 9;
    const std::optional<Int> m = 5;
    EXPECT_EQ(C::ghashWithSalt(one, D, qz::Par1<Int>{p}), C::hashInt(D, 200));
    EXPECT_EQ(C::ghashWithSalt(one, D, std::tuple<qz::Par1<Int>, qz::K1<Int>>{{p}, {k}}), C::hashWithSalt(C::hashInt(D, 200), k));
    EXPECT_EQ(C::ghashWithSalt(one, D, qz::Rec1<qz::MaybeF, Int>{m}), C::liftHashWithSalt(h, D, m));
    // A type that refers to itself through a field.
    Rose leaf{1, {}};
    Rose tree{0, {leaf, leaf}};
    EXPECT_EQ(C::hashWithSalt(D, tree), C::hashWithSalt(C::hashWithSalt(D, Int(0)), tree.kids));
    EXPECT_NE(C::hash(tree), C::hash(leaf));
}

} // namespace
} // namespace generic_names_test_cpp
