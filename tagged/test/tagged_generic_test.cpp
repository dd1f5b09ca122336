// Tagged through the generic calls the other tests leave out: the data description's casts,
// traversals and non-algebraic constructors, the strict and searching folds, Foldable1's,
// Bifoldable's and Bifoldable1's one-element folds.
#include "Data/Tagged.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tagged_generic_test_cpp {

using qz::Int;
using qz::Data::Tagged::Tagged;
using qz_test::errorOf;
namespace DD = qz::Data::Data_;

struct IdT {
    template <class A>
    using apply = A;
};

TEST(TaggedGeneric, DataCastsAndTraversals) {
    using TI = Tagged<Int, qz::Char>;
    const TI x{U'q'};
    // The casts answer only for Tagged Int as a one-parameter and Tagged as a two-parameter
    // constructor.
    const auto c1 = DD::dataCast1<qz::Data::Tagged::TaggedS<Int>, IdT, TI>([](auto) { return TI{U'c'}; });
    ASSERT_TRUE(c1.has_value());
    EXPECT_EQ(c1->unTagged, U'c');
    const auto c1Other = DD::dataCast1<qz::MaybeF, IdT, TI>([](auto) { return TI{U'c'}; });
    EXPECT_FALSE(c1Other.has_value());
    const auto c2 = DD::dataCast2<qz::Data::Tagged::TaggedF, IdT, TI>([](auto, auto) { return TI{U'd'}; });
    ASSERT_TRUE(c2.has_value());
    EXPECT_EQ(c2->unTagged, U'd');
    const auto c2Other = DD::dataCast2<qz::EitherF, IdT, TI>([](auto, auto) { return TI{U'd'}; });
    EXPECT_FALSE(c2Other.has_value());

    auto up = [](const auto& c) {
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, qz::Char>)
            return qz::Char(c - 32);
        else
            return c;
    };
    EXPECT_EQ(DD::gmapT(up, x).unTagged, U'Q');
    EXPECT_EQ(DD::gmapM<qz::MaybeM>([&](const auto& c) { return std::optional(up(c)); }, x)->unTagged, U'Q');
    auto onlyQ = [](const auto& c) {
        using D = std::decay_t<decltype(c)>;
        return c == D(U'q') ? std::optional<D>(D(U'r')) : std::nullopt;
    };
    EXPECT_EQ(DD::gmapMp<qz::MaybeM>(onlyQ, x)->unTagged, U'r');
    EXPECT_FALSE(DD::gmapMp<qz::MaybeM>(onlyQ, TI{U'z'}).has_value());
    EXPECT_FALSE(DD::gmapMo<qz::MaybeM>(onlyQ, TI{U'z'}).has_value());
    auto count = [](const auto&) { return 1; };
    EXPECT_EQ(DD::gmapQl([](int a, int b) { return a * 10 + b; }, 7, count, x), 71);
    EXPECT_EQ(DD::gmapQr([](int a, int b) { return a * 10 + b; }, 7, count, x), 17);
    EXPECT_EQ(errorOf([&] { DD::gmapQi<int>(1, count, x); }), "Maybe.fromJust: Nothing");
    // A constructor that is not algebraic has no index.
    EXPECT_EQ(errorOf([&] {
                  DD::gunfold<IdT, TI>([](auto type, auto cf) { return cf(typename decltype(type)::type{}); },
                                       [](auto g) { return g; }, DD::toConstr(Int(5)));
              }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
}

template <class B>
using T = Tagged<char, B>;

TEST(TaggedGeneric, OneElementFolds) {
    // The strict monoid fold starts from mempty, so a negative zero sums to a positive one; the
    // lazy one and fold are the value's image alone.
    using S = qz::Data::Monoid::Sum<double>;
    const S strict = qz::foldMap_<S>([](double v) { return S{v}; }, T<double>{-0.0});
    EXPECT_FALSE(std::signbit(strict.getSum));
    EXPECT_TRUE(std::signbit(qz::foldMap<S>([](double v) { return S{v}; }, T<double>{-0.0}).getSum));
    EXPECT_EQ(qz::foldr_([](int v, int acc) { return acc - v; }, 10, T<int>{3}), 7);
    EXPECT_EQ(qz::foldl_([](int acc, int v) { return acc - v; }, 10, T<int>{3}), 7);
    EXPECT_EQ(qz::foldl([](std::string acc, int v) { return acc + std::to_string(v); }, std::string("x"), T<int>{3}), "x3");
    EXPECT_TRUE(qz::elem(3, T<int>{3}));
    EXPECT_FALSE(qz::elem(4, T<int>{3}));
    EXPECT_EQ(qz::maximum(T<int>{3}), 3);
    EXPECT_EQ(qz::minimum(T<int>{3}), 3);
    EXPECT_EQ(qz::toList(T<int>{3}), (std::vector<int>{3}));
    EXPECT_EQ(qz::fold(T<std::string>{"ab"}), "ab");
    EXPECT_TRUE(std::signbit(qz::fold(T<S>{S{-0.0}}).getSum));

    int called = 0;
    auto never = [&called](const auto& a, const auto&) {
        ++called;
        return a;
    };
    namespace F1 = qz::Data::Foldable1;
    EXPECT_EQ(F1::foldMap1([](int v) { return std::to_string(v); }, T<int>{4}), "4");
    EXPECT_EQ(F1::foldrMap1([](int v) { return v * 2; }, never, T<int>{4}), 8);
    EXPECT_EQ(F1::foldlMap1([](int v) { return v * 3; }, never, T<int>{4}), 12);
    EXPECT_EQ(F1::last(T<int>{4}), 4);
    EXPECT_EQ(F1::fold1(T<std::string>{"s"}), "s");
    // The tag position holds no value: the first function is never called.
    auto tagSide = [&called](const auto&) {
        ++called;
        return std::string("tag");
    };
    EXPECT_EQ(qz::bifold<std::string>(T<std::string>{"v"}), "v");
    EXPECT_EQ(qz::bifold1<std::string>(T<std::string>{"v"}), "v");
    EXPECT_EQ(qz::bifoldMap(tagSide, [](int v) { return std::to_string(v); }, T<int>{5}), "5");
    EXPECT_EQ(qz::bifoldMap1(tagSide, [](int v) { return std::to_string(v); }, T<int>{6}), "6");
    EXPECT_EQ(called, 0);
}

} // namespace tagged_generic_test_cpp
