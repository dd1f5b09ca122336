// Tagged through the class-generic calls whose result type or multiplier the caller does not
// spell out: stimes with a big-number count, mapM and sequence in a monad that counts its
// steps, and the bifolds whose result is the value's type (the tag holds none).
#include "Data/Tagged.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace generic_calls_test_cpp {

using qz::String;
using qz::Data::Tagged::Tagged;
struct S_ {};
using TS = Tagged<S_, String>;

TEST(TaggedGenericCalls, StimesTakesAnyWholeNumberCount) {
    const TS ab{U"ab"};
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Integer::Integer(3), ab).unTagged, U"ababab");
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Natural::Natural(2), ab).unTagged, U"abab");
    EXPECT_EQ(qz::stimes(1, ab).unTagged, U"ab");
    EXPECT_EQ(qz::stimes(std::uint8_t{4}, ab).unTagged, U"abababab");
    // A count of zero or less is the value's own error.
    try {
        qz::stimes(qz::Orvik::Num::Integer::Integer(0), ab);
        FAIL() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
    }
}

// A monad that counts the fmap, bind and pure steps it is given.
struct Counts {
    int fmap = 0, bind = 0, pure = 0;
};
template <class A>
struct Cm {
    A value;
    Counts n;
};
struct CmM {
    template <class A>
    using apply = Cm<A>;
    template <class A>
    static Cm<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x), {0, 0, 1}};
    }
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Cm<A>& m) {
        Cm<std::decay_t<std::invoke_result_t<Fn&, const A&>>> r{f(m.value), m.n};
        ++r.n.fmap;
        return r;
    }
    template <class A, class K>
    static auto bind(const Cm<A>& m, K&& k) {
        auto r = k(m.value);
        r.n = {r.n.fmap + m.n.fmap, r.n.bind + m.n.bind + 1, r.n.pure + m.n.pure};
        return r;
    }
};

TEST(TaggedGenericCalls, MapMAndSequenceBindThenReturn) {
    using T = Tagged<S_, int>;
    auto f = [](int x) { return Cm<std::string>{std::to_string(x * 2), {}}; };
    struct Case {
        const char* what;
        Cm<Tagged<S_, std::string>> got;
    };
    const Case cases[] = {
        {"mapM", qz::mapM<CmM>(f, T{21})},
        {"forM", qz::forM<CmM>(T{21}, f)},
        {"sequence", qz::sequence<CmM>(Tagged<S_, Cm<std::string>>{{"42", {}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.value.unTagged, "42");
        EXPECT_EQ(c.got.n.fmap, 0);
        EXPECT_EQ(c.got.n.bind, 1);
        EXPECT_EQ(c.got.n.pure, 1);
    }
    // traverse and sequenceA stay on the functor's map.
    auto t = qz::traverse<CmM>(f, T{21});
    EXPECT_EQ(t.value.unTagged, "42");
    EXPECT_EQ(t.n.fmap, 1);
    EXPECT_EQ(t.n.bind + t.n.pure, 0);
    // The monad's own value comes through unchanged in a monad without counters.
    auto m = qz::mapM<qz::MaybeM>([](int x) { return x > 0 ? std::optional<int>(x) : std::nullopt; }, T{-1});
    EXPECT_FALSE(m);
}

TEST(TaggedGenericCalls, BifoldsGiveTheValuesType) {
    const TS q{U"q"};
    static_assert(std::is_same_v<decltype(qz::bifold(q)), String>);
    static_assert(std::is_same_v<decltype(qz::bifold1(q)), String>);
    EXPECT_EQ(qz::bifold(q), U"q");
    EXPECT_EQ(qz::bifold1(q), U"q");
    EXPECT_EQ(qz::bifold<String>(q), U"q");
    // A tag function that could take the tag does not name the result: g's does.
    auto any = [](const auto& v) { return v; };
    auto bang = [](const String& s) { return s + U"!"; };
    EXPECT_EQ(qz::bifoldMap(any, bang, q), U"q!");
    EXPECT_EQ(qz::bifoldMap1(any, bang, q), U"q!");
    // The functions that treat both positions alike see the one value.
    EXPECT_EQ(qz::biList(q), std::vector<String>{U"q"});
    EXPECT_EQ(qz::bilength(q), 1);
    EXPECT_EQ(qz::bisum(Tagged<S_, int>{5}), 5);
    EXPECT_EQ(qz::bimaximum(Tagged<S_, int>{5}), 5);
    EXPECT_EQ(qz::bifoldr1([](int a, int) { return a; }, Tagged<S_, int>{6}), 6);
    EXPECT_EQ(qz::bifind([](int v) { return v == 7; }, Tagged<S_, int>{7}), std::optional<int>(7));
    EXPECT_TRUE(qz::bielem(7, Tagged<S_, int>{7}));
}

} // namespace generic_calls_test_cpp
