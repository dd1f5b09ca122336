// The invariant classes: the building blocks, the generic mapping and the two wrappers.
#include "Data/Functor/Invariant.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

namespace invariant_test_cpp {

namespace I = qz::Data::Functor::Invariant;
namespace C = qz::Data::Functor::Contravariant;
using namespace invariant_fixtures;
using namespace qz::Generics;
using qz::App;
using qz::Closure;
using qz::Int;

TEST(InvariantBlocks, EachUsesOnlyItsSide) {
    // invmapFunctor never calls g; invmapContravariant never calls f.
    auto xs = I::invmapFunctor(show, Never<Int>{}, std::vector<Int>{1, 22});
    EXPECT_EQ(xs, (std::vector<std::string>{"1", "22"}));
    C::Predicate<Int> even{[](const Int& x) { return x % 2 == 0; }};
    auto p = I::invmapContravariant(Never<std::string>{}, unshow, even);
    EXPECT_TRUE(p("42"));
    EXPECT_FALSE(p("7"));
    // invmap2Bifunctor never calls f_ and g_; invmap2Profunctor never calls f and g_.
    auto e = I::invmap2Bifunctor(show, Never<Int>{}, [](const std::string& s) { return s.size(); }, Never<std::string>{},
                                 qz::Either<Int, std::string>(qz::Right<std::string>{"abc"}));
    ASSERT_TRUE(e.isRight());
    EXPECT_EQ(e.right(), 3u);
    Closure<Int(const Int&)> twice = [](const Int& x) { return 2 * x; };
    auto h = I::invmap2Profunctor(Never<std::string>{}, unshow, show, Never<Int>{}, twice);
    EXPECT_EQ(h("21"), "42");
}

TEST(InvariantBlocks, ArrowAndProfunctorMapBothSides) {
    Closure<Int(const Int&)> inc = [](const Int& x) { return x + 1; };
    // invmapArrow f g x = arr f . (x . arr g): \y -> f (x (g y)).
    auto viaArrow = I::invmapArrow(show, unshow, inc);
    EXPECT_EQ(viaArrow("41"), "42");
    auto viaProfunctor = I::invmapProfunctor(show, unshow, inc);
    EXPECT_EQ(viaProfunctor("9"), "10");
    // The wrappers: invmap f g (InvariantProfunctor x) = InvariantProfunctor (f . x . g).
    I::InvariantProfunctor<qz::FunctionF, Int> ip{inc};
    EXPECT_EQ(I::invmap(show, unshow, ip).value("1"), "2");
    I::InvariantArrow<qz::FunctionF, Int> ia{inc};
    EXPECT_EQ(I::invmap(show, unshow, ia).value("-1"), "0");
}

// A type over a parameter: Pairing a = Pairing a (Maybe a) Int | None.
template <class A>
struct Pairing {
    std::optional<std::pair<A, std::pair<std::optional<A>, Int>>> v;
};
struct PairingF {
    template <class A>
    using apply = Pairing<A>;
};
using Fields = ProductF<S1F<MetaSel<>, Par1F>, ProductF<S1F<MetaSel<>, Rec1F<qz::MaybeF>>, S1F<MetaSel<>, Rec0F<Int>>>>;
using PairingRep = D1F<MetaData<"Pairing", "Test">, SumF<C1F<MetaCons<"Pairing">, Fields>, C1F<MetaCons<"None">, U1F>>>;

} // namespace invariant_test_cpp

template <>
struct qz::Generics::Rep1Instance<invariant_test_cpp::PairingF> {
    using Rep1 = invariant_test_cpp::PairingRep;
    template <class A>
    using Body = App<SumF<C1F<MetaCons<"Pairing">, invariant_test_cpp::Fields>, C1F<MetaCons<"None">, U1F>>, A>;
    template <class A>
    static App<Rep1, A> from1(const invariant_test_cpp::Pairing<A>& p) {
        if (!p.v) return {Body<A>::R1({{}})};
        return {Body<A>::L1({{{{p.v->first}}, {{{p.v->second.first}}, {{p.v->second.second}}}}})};
    }
    template <class A>
    static invariant_test_cpp::Pairing<A> to1(const App<Rep1, A>& r) {
        if (r.unM1.isR1()) return {};
        const auto& f = r.unM1.l1().unM1;
        return {std::pair(f.first.unM1.unPar1, std::pair(f.second.first.unM1.unRec1, f.second.second.unM1.unK1))};
    }
};

template <class A>
struct qz::TagOfTrait<invariant_test_cpp::Pairing<A>> {
    using type = invariant_test_cpp::PairingF;
};

namespace invariant_test_cpp {

TEST(InvariantGeneric, MapsParameterFieldsAndKeepsTheOthers) {
    Pairing<Int> full{std::pair(Int(7), std::pair(std::optional<Int>(8), Int(9)))};
    auto mapped = I::genericInvmap<PairingF>(show, unshow, full);
    ASSERT_TRUE(mapped.v);
    EXPECT_EQ(mapped.v->first, "7");
    EXPECT_EQ(mapped.v->second.first, std::optional<std::string>("8"));
    EXPECT_EQ(mapped.v->second.second, 9);
    EXPECT_FALSE(I::genericInvmap<PairingF>(show, unshow, Pairing<Int>{}).v);
}

TEST(InvariantGeneric, ReadsTheConstructorOffTheArgument) {
    Pairing<Int> full{std::pair(Int(1), std::pair(std::optional<Int>(), Int(3)))};
    auto mapped = I::genericInvmap(show, unshow, full);
    static_assert(std::is_same_v<decltype(mapped), Pairing<std::string>>);
    ASSERT_TRUE(mapped.v);
    EXPECT_EQ(mapped.v->first, "1");
    EXPECT_FALSE(mapped.v->second.first);
    EXPECT_EQ(mapped.v->second.second, 3);
}

TEST(InvariantGeneric, CompositionMapsTheInnerLayerBothWays) {
    // h (k a) with h = lists and k = Maybe.
    Comp1<qz::ListF, qz::MaybeF, Int> x{{std::optional<Int>(1), std::nullopt}};
    auto y = I::invmap(show, unshow, x);
    EXPECT_EQ(y.unComp1, (std::vector<std::optional<std::string>>{"1", std::nullopt}));
    // Contravariant inner layers map backward: the predicate's input through g.
    Rec1<C::PredicateF, Int> r{{[](const Int& v) { return v > 0; }}};
    auto s = I::invmap(Never<std::string>{}, unshow, r);
    EXPECT_TRUE(s.unRec1("5"));
    EXPECT_EQ((I::invmap(show, Never<Int>{}, U1<Int>{})), U1<std::string>{});
    EXPECT_EQ((I::invmap(show, Never<Int>{}, K1<R, char, Int>{'c'}).unK1), 'c');
}

TEST(InvariantGeneric, UnboxedFieldsKeepTheirBits) {
    using qz::Word;
    // A NaN with a payload of its own comes back bit for bit, at the new parameter.
    const auto nan = std::bit_cast<qz::Double>(Word(0x7ff8deadbeef0001));
    auto d = I::invmap(show, Never<std::string>{}, UDouble<Int>{nan});
    static_assert(std::is_same_v<decltype(d), UDouble<std::string>>);
    EXPECT_EQ(std::bit_cast<Word>(d.uDouble), Word(0x7ff8deadbeef0001));
    const auto fnan = std::bit_cast<qz::Float>(std::uint32_t(0x7fc01234));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(I::invmap(show, Never<std::string>{}, UFloat<Int>{fnan}).uFloat), 0x7fc01234u);
    const int cell = 0;
    EXPECT_EQ(I::invmap(show, Never<std::string>{}, UAddr<Int>{&cell}).uAddr, &cell);
    EXPECT_EQ(I::invmap(show, Never<std::string>{}, UChar<Int>{U'\x10ffff'}), UChar<std::string>{U'\x10ffff'});
    EXPECT_EQ(I::invmap(show, Never<std::string>{}, UInt<Int>{-5}), UInt<std::string>{-5});
    EXPECT_EQ(I::invmap(show, Never<std::string>{}, UWord<Int>{~Word(0)}), UWord<std::string>{~Word(0)});
    // Beside the parameter in a product: the parameter mapped, the unboxed field kept.
    Product<Par1F, UIntF, Int> p{{7}, {9}};
    auto q = I::invmap(show, Never<std::string>{}, p);
    EXPECT_EQ(q.first.unPar1, "7");
    EXPECT_EQ(q.second.uInt, 9);
    EXPECT_EQ(qz::fmap(show, UWord<Int>{3}).uWord, 3u);
}

} // namespace invariant_test_cpp
