// The lifted hashing classes carry their superclasses: every Hashable1 tag has a lifted equality
// (Eq1), every Hashable2 tag an Eq2, reachable with the class module's header alone; and the
// list rule's strict state pair.
#include "Data/Hashable/Class.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace lifted_superclasses_test_cpp {

namespace HC = qz::Data::Hashable::Class;
namespace C = qz::Data::Functor::Classes;
using hashable_test::D;
using qz::App;
using qz::Int;
using qz::Partial;
using Cst = qz::Data::Functor::Const::ConstF;
using qz::Data::Functor::Compose::ComposeF;
using qz::Data::Functor::Product::ProductF;
using qz::Data::Functor::Sum::SumF;
using MapF = qz::Data::Map::MapF;

// Each tag with a Hashable1 table, and a Hashable2 table: the concept holds, and so does its
// superclass on its own.
template <class F>
constexpr bool lifted1 = HC::Hashable1<F> && C::Eq1<F>;
template <class P>
constexpr bool lifted2 = HC::Hashable2<P> && C::Eq2<P>;

static_assert(lifted1<qz::ComplexF>);
static_assert(lifted1<qz::Data::Functor::Identity::IdentityF>);
static_assert(lifted1<qz::Data::Tuple::SoloF>);
static_assert(lifted1<qz::Data::Proxy::ProxyF>);
static_assert(lifted1<Partial<Cst, Int>>);
static_assert(lifted1<ComposeF<qz::MaybeF, qz::ListF>>);
static_assert(
    lifted1<ComposeF<qz::Data::Functor::Identity::IdentityF, ComposeF<qz::ListF, qz::MaybeF>>>);
static_assert(lifted1<ProductF<qz::MaybeF, qz::ListF>>);
static_assert(lifted1<SumF<qz::MaybeF, qz::ListF>>);
static_assert(lifted1<qz::ListF>);
static_assert(lifted1<qz::LazyListF>);
static_assert(lifted1<qz::NonEmptyF>);
static_assert(lifted1<qz::MaybeF>);
static_assert(lifted1<Partial<qz::EitherF, Int>>);
static_assert(lifted1<Partial<qz::PairF, Int>>);
static_assert(lifted1<qz::TupleF<Int>>);
static_assert(lifted1<qz::TupleF<Int, std::u32string>>);
static_assert(lifted1<qz::TupleF<Int, Int, Int>>);
static_assert(lifted1<Partial<MapF, Int>>);
static_assert(lifted1<qz::Data::Set::SetF>);
static_assert(lifted1<qz::Data::IntMap::IntMapF>);
static_assert(lifted1<qz::Data::Sequence::SeqF>);
static_assert(lifted1<qz::Data::Tree::TreeF>);
static_assert(lifted1<HC::HashedF>);

static_assert(lifted2<Cst>);
static_assert(lifted2<qz::EitherF>);
static_assert(lifted2<qz::PairF>);
static_assert(lifted2<qz::Tuple2F<>>);
static_assert(lifted2<qz::Tuple2F<Int>>);
static_assert(lifted2<qz::Tuple2F<Int, Int>>);
static_assert(lifted2<MapF>);

} // namespace lifted_superclasses_test_cpp

// A tag with a hashing table and no lifted equality is not Hashable1, nor is a composition
// through it.
namespace lifted_superclasses_test_cpp {
template <class A>
struct Box {
    A unBox;
};
struct BoxF {
    template <class A>
    using apply = Box<A>;
};
} // namespace lifted_superclasses_test_cpp
template <>
struct qz::Data::Hashable::Class::Hashable1Instance<lifted_superclasses_test_cpp::BoxF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt,
                                const lifted_superclasses_test_cpp::Box<A>& x) {
        return h(salt, x.unBox);
    }
};
static_assert(!qz::Data::Hashable::Class::Hashable1<lifted_superclasses_test_cpp::BoxF>);
static_assert(!qz::Data::Hashable::Class::Hashable1<
              qz::Data::Functor::Compose::ComposeF<qz::ListF, lifted_superclasses_test_cpp::BoxF>>);

namespace lifted_superclasses_test_cpp {

// An equality that records the pairs it was asked about. The two sides may be of different
// types: an Int against a string's length.
struct Recorder {
    std::vector<std::pair<Int, Int>> calls;
    auto eq() {
        return [this](Int a, Int b) {
            calls.emplace_back(a, b);
            return a == b;
        };
    }
};
using Calls = std::vector<std::pair<Int, Int>>;

const auto mod10 = [](Int a, Int b) { return a % 10 == b % 10; };
const auto never = [](const auto&, const auto&) -> bool {
    throw std::logic_error("element equality called");
};

TEST(LiftedSuperclasses, ElementsByTheGivenEqualityInOrder) {
    using namespace qz::Data;
    // The given equality decides, not the elements' own ==.
    EXPECT_TRUE((C::liftEq<Functor::Identity::IdentityF>(mod10, Functor::Identity::Identity<Int>{3},
                                                         Functor::Identity::Identity<Int>{13})));
    EXPECT_TRUE((C::liftEq<Tuple::SoloF>(mod10, Tuple::Solo<Int>{3}, Tuple::Solo<Int>{23})));
    EXPECT_FALSE((C::liftEq<Tuple::SoloF>(mod10, Tuple::Solo<Int>{3}, Tuple::Solo<Int>{4})));

    // Real parts, then imaginary parts; the first difference ends the comparison.
    Recorder r;
    EXPECT_FALSE(
        (C::liftEq<qz::ComplexF>(r.eq(), std::complex<Int>(1, 2), std::complex<Int>(5, 2))));
    EXPECT_EQ(r.calls, (Calls{{1, 5}}));
    r.calls.clear();
    EXPECT_TRUE(
        (C::liftEq<qz::ComplexF>(r.eq(), std::complex<Int>(1, 2), std::complex<Int>(1, 2))));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 2}}));

    // Sequences, sets and non-empty lists: front to back, stopping at the first difference.
    r.calls.clear();
    auto q = [](std::vector<Int> xs) { return Sequence::Seq<Int>::fromVector(std::move(xs)); };
    EXPECT_FALSE((C::liftEq<Sequence::SeqF>(r.eq(), q({1, 2, 3}), q({1, 5, 3}))));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 5}}));
    r.calls.clear();
    EXPECT_TRUE((C::liftEq<Set::SetF>(r.eq(), Set::fromList<Int>({3, 1, 2}),
                                      Set::fromList<Int>({2, 3, 1}))));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 2}, {3, 3}}));
    r.calls.clear();
    EXPECT_TRUE((C::liftEq<qz::NonEmptyF>(r.eq(), qz::NonEmpty<Int>{1, {2, 3}},
                                          qz::NonEmpty<Int>{1, {2, 3}})));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 2}, {3, 3}}));

    // Element types may differ on the two sides.
    auto byLength = [](Int n, const std::u32string& s) { return n == static_cast<Int>(s.size()); };
    EXPECT_TRUE((C::liftEq<Sequence::SeqF>(
        byLength, q({1, 3}), Sequence::Seq<std::u32string>::fromVector({U"a", U"abc"}))));
    EXPECT_FALSE((C::liftEq<Sequence::SeqF>(
        byLength, q({1, 3}), Sequence::Seq<std::u32string>::fromVector({U"a", U"ab"}))));
}

// Different shapes are unequal before any element is compared.
TEST(LiftedSuperclasses, ShapesBeforeElements) {
    using namespace qz::Data;
    auto q = [](std::vector<Int> xs) { return Sequence::Seq<Int>::fromVector(std::move(xs)); };
    EXPECT_FALSE((C::liftEq<Sequence::SeqF>(never, q({1, 2}), q({1, 2, 3}))));
    EXPECT_FALSE(
        (C::liftEq<Set::SetF>(never, Set::fromList<Int>({1}), Set::fromList<Int>({1, 2}))));
    EXPECT_FALSE(
        (C::liftEq<qz::NonEmptyF>(never, qz::NonEmpty<Int>{1, {}}, qz::NonEmpty<Int>{1, {1}})));
    EXPECT_FALSE((C::liftEq<IntMap::IntMapF>(never, IntMap::fromList<Int>({{1, 1}}),
                                             IntMap::fromList<Int>({}))));
    EXPECT_FALSE(
        (C::liftEq2(never, never, Map::fromList<Int, Int>({{1, 1}}), Map::fromList<Int, Int>({}))));

    using S = Functor::Sum::Sum<qz::MaybeF, qz::ListF, Int>;
    EXPECT_FALSE((C::liftEq<SumF<qz::MaybeF, qz::ListF>>(never, S::InL(std::optional<Int>(1)),
                                                         S::InR(std::vector<Int>{1}))));
    EXPECT_TRUE((C::liftEq<SumF<qz::MaybeF, qz::ListF>>(mod10, S::InR(std::vector<Int>{1, 2}),
                                                        S::InR(std::vector<Int>{11, 12}))));
    EXPECT_FALSE((C::liftEq<SumF<qz::MaybeF, qz::ListF>>(mod10, S::InL(std::optional<Int>(1)),
                                                         S::InL(std::optional<Int>(2)))));

    // No element at all: Proxy and Const never call the element equality.
    EXPECT_TRUE(
        (C::liftEq<Proxy::ProxyF>(never, Proxy::Proxy<Int>{}, Proxy::Proxy<std::u32string>{})));
    using K = Functor::Const::Const<Int, Int>;
    EXPECT_TRUE((C::liftEq<Partial<Cst, Int>>(never, K{7}, K{7})));
    EXPECT_FALSE((C::liftEq<Partial<Cst, Int>>(never, K{7}, K{8})));
}

// Fixed parameters (Either's left type, a pair's or tuple's leading components, a map's keys
// under Eq1) go through their own ==; the others through the given equalities.
TEST(LiftedSuperclasses, FixedParametersByTheirOwnEquality) {
    using namespace qz::Data;
    using E = qz::Either<Int, Int>;
    EXPECT_TRUE(
        (C::liftEq<Partial<qz::EitherF, Int>>(never, E(qz::Left<Int>{4}), E(qz::Left<Int>{4}))));
    EXPECT_FALSE(
        (C::liftEq<Partial<qz::EitherF, Int>>(never, E(qz::Left<Int>{4}), E(qz::Left<Int>{14}))));
    EXPECT_FALSE(
        (C::liftEq<Partial<qz::EitherF, Int>>(never, E(qz::Left<Int>{4}), E(qz::Right<Int>{4}))));
    EXPECT_TRUE(
        (C::liftEq<Partial<qz::EitherF, Int>>(mod10, E(qz::Right<Int>{4}), E(qz::Right<Int>{14}))));

    using P = std::pair<Int, Int>;
    EXPECT_TRUE((C::liftEq<Partial<qz::PairF, Int>>(mod10, P{1, 2}, P{1, 12})));
    EXPECT_FALSE((C::liftEq<Partial<qz::PairF, Int>>(mod10, P{1, 2}, P{11, 2})));
    EXPECT_TRUE((C::liftEq2(mod10, mod10, P{1, 2}, P{11, 12})));

    using T3 = std::tuple<Int, Int, Int>;
    EXPECT_TRUE((C::liftEq<qz::TupleF<Int, Int>>(mod10, T3{1, 2, 3}, T3{1, 2, 13})));
    EXPECT_FALSE((C::liftEq<qz::TupleF<Int, Int>>(mod10, T3{1, 2, 3}, T3{1, 12, 3})));
    EXPECT_FALSE((C::liftEq<qz::TupleF<Int, Int>>(never, T3{1, 2, 3}, T3{2, 2, 3})));
    using T4 = std::tuple<Int, Int, Int, Int>;
    EXPECT_TRUE((C::liftEq<qz::TupleF<Int, Int, Int>>(mod10, T4{1, 2, 3, 4}, T4{1, 2, 3, 24})));
    EXPECT_FALSE((C::liftEq<qz::TupleF<Int, Int, Int>>(mod10, T4{1, 2, 3, 4}, T4{1, 2, 13, 4})));
    // Eq2 of the 3-tuple: the first by ==, the second by e1, the third by e2, left to right.
    Recorder r1, r2;
    EXPECT_TRUE((C::liftEq2(r1.eq(), r2.eq(), T3{1, 2, 3}, T3{1, 2, 3})));
    EXPECT_EQ(r1.calls, (Calls{{2, 2}}));
    EXPECT_EQ(r2.calls, (Calls{{3, 3}}));
    EXPECT_FALSE((C::liftEq2(mod10, mod10, T3{1, 2, 3}, T3{11, 2, 3})));
    EXPECT_TRUE((C::liftEq2(mod10, mod10, T3{1, 2, 3}, T3{1, 12, 13})));
    using T2 = std::tuple<Int, Int>;
    EXPECT_TRUE(
        (C::liftEq2(mod10, mod10, T2{1, 2}, T2{11, 12}))); // both components given: Tuple2F<>
    EXPECT_FALSE((C::liftEq2(mod10, mod10, T2{1, 2}, T2{11, 3})));

    // Maps: under Eq1 the keys by ==, under Eq2 by the key equality; each key before its value.
    auto m = [](std::vector<std::pair<Int, Int>> xs) { return Map::fromList(std::move(xs)); };
    EXPECT_TRUE((C::liftEq<Partial<MapF, Int>>(mod10, m({{1, 2}, {3, 4}}), m({{1, 12}, {3, 24}}))));
    EXPECT_FALSE((C::liftEq<Partial<MapF, Int>>(mod10, m({{1, 2}}), m({{11, 2}}))));
    EXPECT_TRUE((C::liftEq2(mod10, mod10, m({{1, 2}}), m({{11, 12}}))));
    Recorder rk, rv;
    EXPECT_FALSE(
        (C::liftEq2(rk.eq(), rv.eq(), m({{1, 2}, {3, 4}, {5, 6}}), m({{1, 2}, {3, 9}, {5, 6}}))));
    EXPECT_EQ(rk.calls, (Calls{{1, 1}, {3, 3}}));
    EXPECT_EQ(rv.calls, (Calls{{2, 2}, {4, 9}}));
    auto im = [](std::vector<std::pair<Int, Int>> xs) { return IntMap::fromList(std::move(xs)); };
    EXPECT_TRUE(
        (C::liftEq<IntMap::IntMapF>(mod10, im({{-5, 1}, {3, 2}}), im({{3, 12}, {-5, 21}}))));
    EXPECT_FALSE((C::liftEq<IntMap::IntMapF>(mod10, im({{-5, 1}}), im({{5, 1}}))));
}

// Compositions pass the element equality through each layer.
TEST(LiftedSuperclasses, CompositionsLayerByLayer) {
    using namespace qz::Data::Functor;
    using CF = ComposeF<qz::MaybeF, qz::ListF>;
    using X = Compose::Compose<qz::MaybeF, qz::ListF, Int>;
    EXPECT_TRUE((C::liftEq<CF>(mod10, X{std::vector<Int>{1, 2}}, X{std::vector<Int>{21, 32}})));
    EXPECT_FALSE((C::liftEq<CF>(mod10, X{std::vector<Int>{1, 2}}, X{std::vector<Int>{1}})));
    EXPECT_FALSE((C::liftEq<CF>(never, X{std::vector<Int>{1}}, X{std::nullopt})));
    EXPECT_TRUE((C::liftEq<CF>(never, X{std::nullopt}, X{std::nullopt})));

    using PF = ProductF<qz::MaybeF, qz::ListF>;
    using Y = Product::Product<qz::MaybeF, qz::ListF, Int>;
    Recorder r;
    EXPECT_TRUE((C::liftEq<PF>(r.eq(), Y::Pair(std::optional<Int>(1), {2, 3}),
                               Y::Pair(std::optional<Int>(1), {2, 3}))));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_FALSE((C::liftEq<PF>(mod10, Y::Pair(std::optional<Int>(1), {2}),
                                Y::Pair(std::optional<Int>(1), {3}))));
    EXPECT_FALSE(
        (C::liftEq<PF>(mod10, Y::Pair(std::optional<Int>(1), {2}), Y::Pair(std::nullopt, {2}))));
}

// Trees: at each node the labels, then the numbers of subtrees, then the subtrees in order;
// a tree too deep for the call stack still compares.
TEST(LiftedSuperclasses, TreesInPreorderAtAnyDepth) {
    using qz::Data::Tree::Tree;
    using qz::Data::Tree::TreeF;
    const Tree<Int> a(1, {Tree<Int>(2, {Tree<Int>(3)}), Tree<Int>(4)});
    Recorder r;
    EXPECT_TRUE((C::liftEq<TreeF>(r.eq(), a, a)));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    r.calls.clear();
    const Tree<Int> b(1, {Tree<Int>(2, {Tree<Int>(3), Tree<Int>(5)}), Tree<Int>(4)});
    EXPECT_FALSE((C::liftEq<TreeF>(r.eq(), a, b)));
    EXPECT_EQ(r.calls, (Calls{{1, 1}, {2, 2}}));
    EXPECT_TRUE((C::liftEq<TreeF>(mod10, a,
                                  Tree<Int>(11, {Tree<Int>(12, {Tree<Int>(13)}), Tree<Int>(14)}))));

    auto chain = [](Int depth, Int bottom) {
        Tree<Int> t(bottom);
        for (Int i = 0; i < depth; ++i) t = Tree<Int>(i, {t});
        return t;
    };
    constexpr Int deep = 200000;
    EXPECT_TRUE((C::liftEq<TreeF>(mod10, chain(deep, 7), chain(deep, 17))));
    EXPECT_FALSE((C::liftEq<TreeF>(mod10, chain(deep, 7), chain(deep, 8))));
}

// Lazy lists are compared in step: a difference or an end is found after the common prefix,
// even when the other list never ends.
TEST(LiftedSuperclasses, LazyListsInStep) {
    using qz::List;
    EXPECT_TRUE((C::liftEq<qz::LazyListF>(mod10, List<Int>::fromVector({1, 2}),
                                          List<Int>::fromVector({11, 22}))));
    EXPECT_FALSE((C::liftEq<qz::LazyListF>(mod10, List<Int>::fromVector({1, 2}),
                                           List<Int>::fromVector({1}))));
    EXPECT_FALSE((C::liftEq<qz::LazyListF>(never, List<Int>(), List<Int>::fromVector({1}))));
    EXPECT_TRUE((C::liftEq<qz::LazyListF>(never, List<Int>(), List<Int>())));
    const List<Int> ones = qz::repeat<Int>(1);
    EXPECT_FALSE((C::liftEq<qz::LazyListF>(mod10, ones, List<Int>::fromVector({1, 1, 1}))));
    EXPECT_FALSE((C::liftEq<qz::LazyListF>(mod10, List<Int>::fromVector({1, 1, 2}), ones)));
    const List<Int> nat = qz::iterate<Int>([](Int x) { return x + 1; }, 0);
    EXPECT_FALSE((C::liftEq<qz::LazyListF>(mod10, nat, ones)));
}

// The list rule's state: a strict pair of the running salt and the element count.
TEST(LiftedSuperclasses, StrictPairOfTheListRule) {
    static_assert(std::is_same_v<decltype(HC::SPInt::first), Int> &&
                  std::is_same_v<decltype(HC::SPInt::second), Int>);
    constexpr HC::SPInt p = HC::SP(-3, 4);
    static_assert(p.first == -3 && p.second == 4);

    const std::vector<Int> xs{1, 2, 3};
    HC::SPInt st = HC::SP(D, 0);
    for (Int x : xs) st = HC::SP(HC::hashWithSalt(st.first, x), st.second + 1);
    EXPECT_EQ(st.second, 3);
    EXPECT_EQ(HC::hashInt(st.first, st.second), HC::hash(xs));
    EXPECT_EQ(HC::hash(xs), hashable_test::W(0x5f2e08d8a318a926));
}

} // namespace lifted_superclasses_test_cpp
