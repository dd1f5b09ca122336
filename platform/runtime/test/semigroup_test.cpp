#include "qz/Semigroup.hpp"

#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace semigroup_test_cpp {

using namespace qz;
namespace S = qz::Data::Semigroup;
namespace M = qz::Data::Monoid;

// Records the shape of every combination, so nesting and counts are visible.
struct Tree {
    std::string s;
    friend bool operator==(const Tree&, const Tree&) = default;
};

// A whole-number count that is no machine integer, with only the arithmetic a bignum offers.
struct Count {
    std::uint64_t v;
    Count(int x) : v(static_cast<std::uint64_t>(x)) {} // NOLINT: converts as a bignum does
    explicit Count(std::uint64_t x) : v(x) {}
    friend bool operator==(const Count&, const Count&) = default;
    friend auto operator<=>(const Count&, const Count&) = default;
    friend Count operator%(const Count& a, const Count& b) { return Count(a.v % b.v); }
    friend Count operator/(const Count& a, const Count& b) { return Count(a.v / b.v); }
};
static_assert(IntegralCount<Count> && IntegralCount<int> && !IntegralCount<double>);

} // namespace semigroup_test_cpp

template <>
struct qz::SemigroupInstance<semigroup_test_cpp::Tree> : qz::SemigroupDefaults<semigroup_test_cpp::Tree> {
    static semigroup_test_cpp::Tree append(const semigroup_test_cpp::Tree& x, const semigroup_test_cpp::Tree& y) {
        return {"(" + x.s + y.s + ")"};
    }
};

namespace semigroup_test_cpp {

static_assert(Semigroup<std::string> && Semigroup<M::Sum<int>> && Semigroup<S::Min<int>> && Semigroup<NonEmpty<int>>);
static_assert(Monoid<std::optional<S::Max<int>>> && !Monoid<S::Max<int>>);

TEST(Semigroup, AppendThroughMonoidsAndWrappers) {
    EXPECT_EQ(append(std::string("ab"), std::string("cd")), "abcd");
    EXPECT_EQ(append(M::Sum<int>{2}, M::Sum<int>{5}).getSum, 7);
    EXPECT_EQ(append(M::Dual<std::string>{"ab"}, M::Dual<std::string>{"cd"}).getDual, "cdab");
    EXPECT_EQ(append(S::Min<int>{3}, S::Min<int>{1}).getMin, 1);
    EXPECT_EQ(append(S::Max<int>{3}, S::Max<int>{1}).getMax, 3);
    EXPECT_EQ(append(S::First<int>{3}, S::First<int>{1}).getFirst, 3);
    EXPECT_EQ(append(S::Last<int>{3}, S::Last<int>{1}).getLast, 1);
    EXPECT_EQ(append(NonEmpty<int>{1, {2}}, NonEmpty<int>{3, {4, 5}}), (NonEmpty<int>{1, {2, 3, 4, 5}}));
    EXPECT_EQ(append(S::WrappedMonoid<std::string>{"x"}, S::WrappedMonoid<std::string>{"y"}).unwrapMonoid, "xy");
    // Maybe over a semigroup that has no unit: Nothing is the unit.
    using OM = std::optional<S::Max<int>>;
    EXPECT_EQ(mappend(OM(), OM(S::Max<int>{4})), OM(S::Max<int>{4}));
    EXPECT_EQ(mappend(OM(S::Max<int>{4}), OM(S::Max<int>{9})), OM(S::Max<int>{9}));
    EXPECT_EQ(mempty<OM>(), OM());
}

// Ties: Min keeps the first, Max the second, but an Arg's Max keeps the first.
TEST(Semigroup, TiesPickTheDocumentedSide) {
    using A = S::Arg<int, char>;
    EXPECT_EQ(append(S::Min<A>{{1, 'a'}}, S::Min<A>{{1, 'b'}}).getMin.second, 'a');
    EXPECT_EQ(append(S::Max<A>{{1, 'a'}}, S::Max<A>{{1, 'b'}}).getMax.second, 'a');
    struct K {
        int k;
        char tag;
        bool operator<=(const K& o) const { return k <= o.k; }
    };
    EXPECT_EQ(append(S::Max<K>{{1, 'a'}}, S::Max<K>{{1, 'b'}}).getMax.tag, 'b');
}

TEST(Semigroup, SconcatNestsFromTheRight) {
    EXPECT_EQ(sconcat(NonEmpty<Tree>{{"a"}, {}}), Tree{"a"});
    EXPECT_EQ(sconcat(NonEmpty<Tree>{{"a"}, {{"b"}, {"c"}, {"d"}}}), Tree{"(a(b(cd)))"});
    EXPECT_EQ(sconcat(NonEmpty<std::string>{"a", {"b", "c"}}), "abc");
    EXPECT_EQ(sconcat(NonEmpty<NonEmpty<int>>{{1, {}}, {{2, {3}}, {4, {}}}}), (NonEmpty<int>{1, {2, 3, 4}}));
}

TEST(Semigroup, StimesRepeatsAndRejectsNonPositive) {
    struct Case {
        int n;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{{1, "ab"}, {2, "abab"}, {3, "ababab"}, {6, "abababababab"}, {7, "ababababababab"}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(stimes(c.n, std::string("ab")), c.want);
        EXPECT_EQ(stimes(c.n, M::Sum<std::int64_t>{5}).getSum, 5 * c.n);
    }
    EXPECT_EQ(stimes(5, S::Min<int>{3}).getMin, 3);
    EXPECT_EQ(stimes(std::uint64_t{1} << 40, M::Sum<std::uint64_t>{1}).getSum, std::uint64_t{1} << 40);
    for (int n : {0, -1, -7}) {
        SCOPED_TRACE(n);
        for (auto run : {+[](int k) { (void)stimes(k, std::string("x")); }, +[](int k) { (void)stimes(k, S::First<int>{1}); },
                         +[](int k) { (void)stimes(k, Tree{"t"}); }}) {
            try {
                run(n);
                ADD_FAILURE() << "no error";
            } catch (const ErrorCall& e) {
                EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
            }
        }
    }
}

// mconcat = foldr (<>) mempty, foldMap's default and sconcat nest from the right: 1e16 + (1 + (1 + 0)) keeps the
// two ones that a left fold loses, and -0.0 <> mempty is 0.0. In-place monoids (strings) and
// the wrappers keep the same values.
TEST(Semigroup, MconcatAndSconcatNestFromTheRight) {
    using D = M::Sum<double>;
    struct Case {
        std::vector<double> xs;
        double want;
    } cases[] = {{{}, 0.0}, {{1e16, 1, 1}, 10000000000000002.0}, {{-0.0}, 0.0}, {{0.1, 0.2, 0.3}, 0.1 + (0.2 + 0.3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs.size());
        std::vector<D> ds;
        std::vector<S::WrappedMonoid<D>> ws;
        std::vector<std::optional<S::Max<double>>> os;
        for (double x : c.xs) ds.push_back({x}), ws.push_back({{x}});
        EXPECT_EQ(mconcat(ds).getSum, c.want);
        EXPECT_EQ(qz::foldMap([](double x) { return D{x}; }, c.xs).getSum, c.want);
        EXPECT_EQ(qz::fold(ds).getSum, c.want);
        EXPECT_EQ(mconcat(ws).unwrapMonoid.getSum, c.want);
        if (!c.xs.empty()) {
            NonEmpty<D> ne{ds.front(), std::vector<D>(ds.begin() + 1, ds.end())};
            double right = c.xs.back();
            for (std::size_t i = c.xs.size() - 1; i-- > 0;) right = c.xs[i] + right;
            EXPECT_EQ(sconcat(ne).getSum, right);
            NonEmpty<S::WrappedMonoid<D>> wne{ws.front(), std::vector<S::WrappedMonoid<D>>(ws.begin() + 1, ws.end())};
            EXPECT_EQ(sconcat(wne).unwrapMonoid.getSum, right);
        }
    }
    EXPECT_TRUE(std::signbit(sconcat(NonEmpty<D>{{-0.0}, {}}).getSum));
    // foldMap' is the strict left fold: ((0 + 1e16) + 1) + 1.
    EXPECT_EQ(qz::foldMap_([](double x) { return D{x}; }, std::vector<double>{1e16, 1, 1}).getSum, 1e16);
    EXPECT_EQ(mconcat(std::vector<std::string>{"ab", "", "c"}), "abc");
    EXPECT_EQ(mconcat(std::vector<S::WrappedMonoid<std::string>>{{"ab"}, {"c"}}).unwrapMonoid, "abc");
    // Maybe over a semigroup with no unit: the Justs nest from the right, Nothing drops out.
    using OT = std::optional<Tree>;
    EXPECT_EQ(mconcat(std::vector<OT>{Tree{"a"}, std::nullopt, Tree{"b"}, Tree{"c"}}), OT(Tree{"(a(bc))"}));
    EXPECT_EQ(mconcat(std::vector<OT>{std::nullopt, std::nullopt}), OT());
    EXPECT_EQ(sconcat(NonEmpty<OT>{std::nullopt, {Tree{"a"}, Tree{"b"}, Tree{"c"}}}), OT(Tree{"(a(bc))"}));
}

// Any whole-number count the class allows, not only machine ones: a count past the signed
// range, and a class type with a bignum's arithmetic. The doubling keeps the accumulator on
// the right (x <> z).
TEST(Semigroup, StimesTakesAnyIntegralCount) {
    struct Case {
        int n;
        std::string want;
    } cases[] = {{1, "t"}, {2, "(tt)"}, {3, "((tt)t)"}, {6, "(((tt)(tt))(tt))"}, {7, "(((tt)(tt))((tt)t))"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(stimes(Count(c.n), std::string("ab")).size(), 2u * static_cast<unsigned>(c.n));
        EXPECT_EQ(stimes(Count(c.n), Tree{"t"}).s, c.want);
        EXPECT_EQ(stimes(c.n, Tree{"t"}).s, c.want);
        EXPECT_EQ(stimes(Count(c.n), M::Sum<int>{5}).getSum, 5 * c.n);
        EXPECT_EQ(stimes(Count(c.n), S::Min<int>{4}).getMin, 4);
    }
    const std::uint64_t big = std::uint64_t{1} << 63;
    EXPECT_EQ(stimes(big, S::First<int>{7}).getFirst, 7);
    EXPECT_EQ(stimes(big, M::Sum<std::uint64_t>{1}).getSum, big);
    EXPECT_EQ(stimes(Count(big), M::Sum<std::uint64_t>{3}).getSum, 3 * big);
    for (Count n : {Count(0)}) {
        try {
            (void)stimes(n, std::string("x"));
            ADD_FAILURE() << "no error";
        } catch (const ErrorCall& e) {
            EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
        }
    }
}

// A string grown by many in-place appends keeps one buffer and grows geometrically.
TEST(Semigroup, InPlaceAppendGrowsTheAccumulator) {
    std::string acc;
    const char* before = nullptr;
    int moves = 0;
    for (int i = 0; i < 10000; ++i) {
        appendTo(acc, std::string("xy"));
        if (acc.data() != before) ++moves, before = acc.data();
    }
    EXPECT_EQ(acc.size(), 20000u);
    EXPECT_LT(moves, 40);
    std::vector<int> v{1};
    mappendTo(v, std::vector<int>{2, 3});
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
}

} // namespace semigroup_test_cpp

namespace semigroup_functor_test_cpp {

// The wrappers of one value map it through fmap; the monoid First and Last map the value they
// may hold.
TEST(Semigroup, WrappersAreFunctorsOverTheirValue) {
    namespace M = qz::Data::Monoid;
    namespace S = qz::Data::Semigroup;
    auto show = [](int x) { return std::to_string(x * 2); };
    EXPECT_EQ(qz::fmap(show, M::Sum<int>{3}).getSum, "6");
    EXPECT_EQ(qz::fmap(show, M::Product<int>{4}).getProduct, "8");
    EXPECT_EQ(qz::fmap(show, S::Min<int>{1}).getMin, "2");
    EXPECT_EQ(qz::fmap(show, S::Max<int>{5}).getMax, "10");
    EXPECT_EQ(qz::fmap(show, S::First<int>{7}).getFirst, "14");
    EXPECT_EQ(qz::fmap(show, S::Last<int>{0}).getLast, "0");
    EXPECT_EQ(qz::fmap(show, M::First<int>{std::optional<int>(2)}).getFirst, std::optional<std::string>("4"));
    EXPECT_EQ(qz::fmap(show, M::Last<int>{std::nullopt}).getLast, std::nullopt);
    EXPECT_EQ(qz::replace(std::string("x"), S::Max<int>{5}).getMax, "x");
}

} // namespace semigroup_functor_test_cpp
