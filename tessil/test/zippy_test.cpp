// Zippy: the position-wise semigroup, monoid, apply and applicative, stimes by doubling and
// its error, and the record syntax it is shown and read in.
#include "Data/Zip.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zippy_test_cpp {

using qz::Int;
using qz::List;
using qz::Data::Zip::Zippy;
using std::string;
using std::vector;
using ZS = Zippy<qz::ListF, string>;
using ZI = Zippy<qz::ListF, Int>;

// A semigroup that counts its combinations.
int& combinations() {
    // One counter serves all tests in this file. It is handed out by reference so that a case can
    // set it back to zero before it measures.
    static int n = 0;
    return n;
}
struct Counted {
    string s;
    friend bool operator==(const Counted&, const Counted&) = default;
};

} // namespace zippy_test_cpp

// The specialization has to stand in a namespace that encloses qz, so the test namespace is closed
// before it and opened again after it. It also has to come before the first use of Counted as a
// semigroup.
template <>
struct qz::SemigroupInstance<zippy_test_cpp::Counted>
    : qz::SemigroupDefaults<zippy_test_cpp::Counted> {
    static zippy_test_cpp::Counted append(const zippy_test_cpp::Counted& a,
                                          const zippy_test_cpp::Counted& b) {
        ++zippy_test_cpp::combinations();
        return {a.s + b.s};
    }
};

namespace zippy_test_cpp {

TEST(Zippy, SemigroupStopsAtTheShorterList) {
    // Only position 0 exists in both lists, so "b" is dropped.
    EXPECT_EQ(qz::append(ZS{{"a", "b"}}, ZS{{"c"}}), ZS{{"ac"}});
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<ZS>{ZS{{"x"}}, {}}), ZS{{"x"}});
    // Each position is joined across all three lists: a, c, e at position 0 and b, d, f at
    // position 1.
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<ZS>{ZS{{"a", "b"}}, {ZS{{"c", "d"}}, ZS{{"e", "f"}}}}),
              (ZS{{"ace", "bdf"}}));
    // Both folds nest to the right, as a floating sum shows: 1e16 + (1 + 1), not (1e16 + 1) + 1.
    using ZD = Zippy<qz::ListF, qz::Data::Monoid::Sum<double>>;
    auto zd = [](double x) { return ZD{{qz::Data::Monoid::Sum<double>{x}}}; };
    // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16 and a left nest would lose
    // both ones. The right nest adds 1 + 1 first and reaches 1e16 + 2.
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<ZD>{zd(1e16), {zd(1), zd(1)}}).getZippy[0].getSum, 10000000000000002.0);
    using ZLD = Zippy<qz::LazyListF, qz::Data::Monoid::Sum<double>>;
    auto zl = [](double x) { return ZLD{List<qz::Data::Monoid::Sum<double>>::fromVector({{x}})}; };
    EXPECT_EQ(qz::mconcat(vector<ZLD>{zl(1e16), zl(1), zl(1)}).getZippy.head().getSum, 10000000000000002.0);
}

TEST(Zippy, StimesDoublesAndRejectsNonPositiveMultipliers) {
    using ZC = Zippy<qz::ListF, Counted>;
    // combos is the number of appends that doubling needs: one for each squaring and one for each
    // further set bit of n. For 7 that is two squarings and two extra joins, 4 in all, where
    // joining one copy at a time would take 6.
    struct Case {
        Int n;
        string want;
        int combos;
    } cases[] = {{1, "a", 0},     {2, "aa", 1},     {3, "aaa", 2},    {4, "aaaa", 2},
                 {5, "aaaaa", 3}, {6, "aaaaaa", 3}, {7, "aaaaaaa", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        combinations() = 0;
        // The list holds a single element, so one combination of two Zippy values is exactly one
        // append of Counted.
        ZC r = qz::stimes(c.n, ZC{{Counted{"a"}}});
        EXPECT_EQ(r.getZippy, (vector<Counted>{{c.want}}));
        EXPECT_EQ(combinations(), c.combos);
    }
    // Zero and a negative count must both raise the error. FAIL is reached only when stimes
    // returns, and an exception of another type leaves the test.
    for (Int n : {Int(0), Int(-3)}) {
        SCOPED_TRACE(n);
        try {
            (void)qz::stimes(n, ZS{{"a"}});
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
            EXPECT_TRUE(e.callStack().isEmpty());
        }
    }
}

// Multipliers of any integral type: big integers double the same way, and an unsigned count
// above the signed range is a positive count.
TEST(Zippy, StimesTakesAnyIntegralMultiplier) {
    using ZC = Zippy<qz::ListF, Counted>;
    using qz::Orvik::Num::Integer::Integer;
    using ST = qz::SemigroupInstance<ZC>;
    struct Case {
        Int n;
        string want;
        int combos;
    } cases[] = {{1, "a", 0}, {3, "aaa", 2}, {6, "aaaaaa", 3}, {7, "aaaaaaa", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        combinations() = 0;
        // The instance is called directly with a big integer; the expected counts match those of
        // the Int test above.
        EXPECT_EQ(ST::stimes(Integer::IS(c.n), ZC{{Counted{"a"}}}).getZippy, (vector<Counted>{{c.want}}));
        EXPECT_EQ(combinations(), c.combos);
    }
    for (Int n : {Int(0), Int(-2)}) {
        SCOPED_TRACE(n);
        try {
            (void)ST::stimes(Integer::IS(n), ZC{{Counted{"a"}}});
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
        }
    }
    using ZM = Zippy<qz::ListF, qz::Data::Semigroup::Max<Int>>;
    // 2^63 read as a signed 64-bit number would be negative and be rejected. Max gives the same
    // value however often it is combined with itself, so the list must come back unchanged.
    EXPECT_EQ(qz::stimes(qz::Word(1) << 63, ZM{{{4}, {9}}}), (ZM{{{4}, {9}}}));
}

TEST(Zippy, MonoidAndApplicativeRepeatWithoutEnd) {
    using ZL = Zippy<qz::LazyListF, string>;
    // The neutral element has to be at least as long as any list it meets, so it repeats the empty
    // string for ever. Take a finite prefix of it; a walk to its end would not finish.
    ZL e = qz::mempty<ZL>();
    EXPECT_EQ(e.getZippy.take(3), (vector<string>{"", "", ""}));
    EXPECT_EQ(qz::MonoidInstance<ZL>::mconcat({}).getZippy.take(2), (vector<string>{"", ""}));
    ZL ab{List<string>::fromVector({"a", "b"})};
    // The combination ends with ab, so the endless side adds nothing and toVector can finish.
    EXPECT_EQ(qz::mappend(ab, e).getZippy.toVector(), (vector<string>{"a", "b"}));
    auto one = qz::pure<qz::Data::Zip::ZippyF<qz::LazyListF>>(Int(1));
    EXPECT_EQ(one.getZippy.take(4), (vector<Int>{1, 1, 1, 1}));
    using Fn = qz::Closure<Int(const Int&)>;
    Zippy<qz::ListF, Fn> fs{
        {Fn([](const Int& x) { return x + 1; }), Fn([](const Int& x) { return x * 2; })}};
    // Functions meet arguments by position: 10 + 1 and 20 * 2. The 30 has no function and is
    // dropped.
    EXPECT_EQ(qz::Data::Functor::Apply::apply(fs, ZI{{10, 20, 30}}), (ZI{{11, 40}}));
    // The values come from one side only, but the length is still that of the shorter list, which
    // is why applyLeft below loses its 3.
    EXPECT_EQ(qz::Data::Functor::Apply::applyRight(ZI{{1, 2, 3}}, ZI{{7, 8}}), (ZI{{7, 8}}));
    EXPECT_EQ(qz::Data::Functor::Apply::applyLeft(ZI{{1, 2, 3}}, ZI{{7, 8}}), (ZI{{1, 2}}));
    EXPECT_EQ(qz::Data::Functor::Apply::liftF2([](Int a, Int b) { return a - b; }, ZI{{9, 9}},
                                               ZI{{1, 2, 3}}),
              (ZI{{8, 7}}));
    EXPECT_EQ(qz::fmap([](Int x) { return x * 3; }, ZI{{1, 2}}), (ZI{{3, 6}}));
    EXPECT_LT((ZI{{1, 2}}), (ZI{{1, 3}}));
}

TEST(Zippy, RecordSyntax) {
    EXPECT_EQ(qz::show(ZI{{1, 2}}), U"Zippy {getZippy = [1,2]}");
    qz::String out;
    // Precedence 11 is the first that puts the record in parentheses; 10 below still shows it
    // bare.
    qz::showsPrec(11, ZI{{1, 2}}, out);
    EXPECT_EQ(out, U"(Zippy {getZippy = [1,2]})");
    out.clear();
    qz::showsPrec(10, ZI{{}}, out);
    EXPECT_EQ(out, U"Zippy {getZippy = []}");
    // Extra spaces and nested parentheses are accepted. A missing field name, a missing closing
    // brace and a misspelt field name each give nullopt.
    struct Case {
        std::u32string text;
        std::optional<ZI> want;
    } cases[] = {
        {U"Zippy {getZippy = [1,2]}", ZI{{1, 2}}},
        {U"  ( Zippy{ getZippy=[1 , 2] } ) ", ZI{{1, 2}}},
        {U"((Zippy {getZippy = []}))", ZI{{}}},
        {U"Zippy {[1,2]}", std::nullopt},
        {U"Zippy {getZippy = [1,2]", std::nullopt},
        {U"Zippy {getZipy = [1]}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(qz::readMaybe<ZI>(c.text), c.want);
    }
    // Above precedence 11 the record needs its parentheses.
    EXPECT_TRUE(qz::ReadInstance<ZI>::readsPrec(12, U"Zippy {getZippy = [1]}").empty());
    // The size is the number of parses found, so 1 means that the text was read in just one way.
    EXPECT_EQ(qz::ReadInstance<ZI>::readsPrec(12, U"(Zippy {getZippy = [1]})").size(), 1u);
}

} // namespace zippy_test_cpp
