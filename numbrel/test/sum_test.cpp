/*
 * Pins down the results of the plain, Kahan, KBN, KB2 and pairwise sums, often to the last bit. A
 * sum folds terms into a state with add, and a finaliser such as kbn turns the last state into a
 * double; append, mconcat, sconcat and stimes combine whole states. Floating-point addition is not
 * associative, so the expected values spell out the order of merges, and a reordering that is
 * harmless in algebra fails here. The remaining tests cover logGammaAS245 and bd0 at their limits,
 * special values and range switches.
 */
#include "Numeric/Sum.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "Numeric/SpecFunctions/Extra.hpp"
#include "qz/Utf8.hpp"
#include "test_util.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>

namespace sum_test_cpp {

using namespace qz::Numeric::Sum;
using qz::Numeric::SpecFunctions::Extra::bd0;
using qz::Numeric::SpecFunctions::Extra::logGammaAS245;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(Sum, EmptyAndSigns) {
    const std::vector<double> none;
    EXPECT_BITS(sum(kahan, none), 0.0);
    EXPECT_BITS(sum(kbn, none), 0.0);
    EXPECT_BITS(sum(kb2, none), 0.0);
    EXPECT_BITS(sumVector(kbn, none), 0.0);
    EXPECT_BITS(pairwiseSum(none), 0.0);
    // In IEEE arithmetic +0.0 + -0.0 is +0.0, while -0.0 + -0.0 stays -0.0. A positive result here
    // therefore needs a fold that starts from +0.0, not from the first term. EXPECT_BITS is
    // required because == treats both zeros as equal.
    const std::vector<double> negZeros{-0.0, -0.0};
    EXPECT_BITS(sum(identity, negZeros), 0.0);
    EXPECT_BITS(sum(kahan, negZeros), 0.0);
    EXPECT_BITS(sum(kbn, negZeros), 0.0);
    EXPECT_BITS(sum(kb2, negZeros), 0.0);
    EXPECT_BITS(pairwiseSum(negZeros), 0.0);
    // The Kahan finaliser returns the running sum alone; the compensation 1 only affects later
    // additions.
    EXPECT_EQ(kahan(KahanSum{3, 1}), 3);
}

TEST(Sum, CompensationExamples) {
    // Plain addition loses both ones beside 1e100. Kahan notes the second one as a compensation of
    // -1, but folding it into -1e100 rounds it away, so it also ends at 0. KBN and KB2 keep the
    // lost parts apart until the finaliser, giving 2.
    const std::list<double> big{1.0, 1e100, 1.0, -1e100};
    EXPECT_EQ(sum(identity, big), 0.0);
    EXPECT_EQ(sum(kahan, big), 0.0);
    EXPECT_EQ(sum(kbn, big), 2.0);
    EXPECT_EQ(sum(kb2, big), 2.0);
    const std::vector<double> tenths(10, 0.1);
    EXPECT_EQ(sum(identity, tenths), 0.9999999999999999);
    EXPECT_EQ(sum(kahan, tenths), 1.0);
    EXPECT_EQ(sumVector(kbn, tenths), 1.0);
    EXPECT_EQ(sumVector(kb2, tenths), 1.0);
    EXPECT_EQ(sumVector(identity, tenths), 0.9999999999999999);
    // The plain state's finaliser, which the folds over doubles do not need to call, gives its
    // argument bit for bit.
    for (double x : {0.0, -0.0, 1.5, -1e308, std::numeric_limits<double>::infinity()}) EXPECT_BITS(identity(x), x);
    EXPECT_TRUE(std::isnan(identity(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Sum, NonFiniteTerms) {
    const std::vector<double> withInf{1.0, inf};
    // The correction step computes inf - inf, which is NaN, and these finalisers add the
    // correction to the sum.
    EXPECT_TRUE(std::isnan(sum(kbn, withInf)));
    EXPECT_TRUE(std::isnan(sum(kb2, withInf)));
    EXPECT_EQ(sum(identity, withInf), inf);
    // Kahan's compensation is NaN by now too, but its finaliser ignores it. One more term, as in
    // the next check, pulls that NaN into the sum.
    EXPECT_EQ(sum(kahan, withInf), inf);
    EXPECT_TRUE(std::isnan(sum(kahan, std::vector<double>{1.0, inf, 1.0})));
    for (const auto& xs : {std::vector<double>{1, nan_}, std::vector<double>{nan_, 2}}) {
        EXPECT_TRUE(std::isnan(sum(kahan, xs)));
        EXPECT_TRUE(std::isnan(sum(kbn, xs)));
        EXPECT_TRUE(std::isnan(sum(kb2, xs)));
    }
}

TEST(Sum, Merging) {
    // Merging Kahan states adds just the right state's sum: its compensation 7 is dropped, while
    // the left one's 5 is kept. Swapping the operands can thus change the result.
    EXPECT_EQ(append(KahanSum{1, 5}, KahanSum{2, 7}), add(KahanSum{1, 5}, 2.0));
    const KBNSum b{3, 1e-17};
    // For KBN and KB2 the right state's fields are added as ordinary terms, largest part first, so
    // no correction is dropped.
    EXPECT_EQ(append(KBNSum{1, 0}, b), add(add(KBNSum{1, 0}, 3.0), 1e-17));
    const KB2Sum c{3, 1e-17, 1e-34};
    EXPECT_EQ(append(KB2Sum{}, c), add(add(add(KB2Sum{}, 3.0), 1e-17), 1e-34));
    EXPECT_EQ(kahan(append(mempty<KahanSum>(), KahanSum{2, 1})), 2);
    const std::vector<KBNSum> one{b};
    // Even a single state is merged with a closing zero, so mconcat of {b} is append(b, zero),
    // which need not be taken for b itself.
    EXPECT_EQ(mconcat(std::span<const KBNSum>(one)), append(b, zero<KBNSum>()));
    EXPECT_EQ(mconcat(std::span<const KBNSum>()), zero<KBNSum>());
    const KBNSum x{1, 0}, y{2, 0}, z{4, 1e-16};
    const std::vector<KBNSum> rest{y, z};
    EXPECT_EQ(sconcat(x, std::span<const KBNSum>(rest)), append(x, append(y, z)));
    EXPECT_EQ(sconcat(x, std::span<const KBNSum>()), x);
}

TEST(Sum, Stimes) {
    const KBNSum x{0.1, 1e-18};
    const auto xx = append(x, x);
    EXPECT_EQ(stimes(1, x), x);
    EXPECT_EQ(stimes(2, x), xx);
    EXPECT_EQ(stimes(3L, x), append(xx, x));
    // Built by doubling: 4 is xx merged with xx, not three successive appends of x.
    EXPECT_EQ(stimes(4, x), append(xx, xx));
    EXPECT_EQ(stimes(5, x), append(append(xx, xx), x));
    const auto x4 = append(xx, xx);
    // 7 = 4 + 2 + 1: the lower powers are gathered first as append(xx, x), and the highest
    // doubling then goes on their left.
    EXPECT_EQ(stimes(7, x), append(x4, append(xx, x)));
    expectError([&] { stimes(0, x); }, "stimes: positive multiplier expected");
    expectError([&] { stimes(-1, KB2Sum{}); }, "stimes: positive multiplier expected");
}

TEST(Sum, StimesTakesAnyIntegralMultiplier) {
    namespace I = qz::Orvik::Num::Integer;
    namespace N = qz::Orvik::Num::Natural;
    const KBNSum x{0.1, 1e-18};
    const auto xx = append(x, x);
    // Through the semigroup table, as generic code calls it, with unbounded multipliers.
    EXPECT_EQ(qz::stimes(I::Integer(5), x), append(append(xx, xx), x));
    EXPECT_EQ(qz::stimes(N::Natural(3), KahanSum{1, 0.5}), append(append(KahanSum{1, 0.5}, KahanSum{1, 0.5}), KahanSum{1, 0.5}));
    EXPECT_EQ(qz::stimes(qz::Int{7}, KB2Sum{0.1, 0, 0}), stimes(7, KB2Sum{0.1, 0, 0}));
    // 2^70 copies: seventy doublings, beyond every machine integer.
    KB2Sum doubled{1.5, 1e-17, -1e-33};
    // Copied before the loop, which overwrites doubled at each step.
    const KB2Sum one = doubled;
    for (int i = 0; i < 70; ++i) doubled = append(doubled, doubled);
    EXPECT_EQ(qz::stimes(I::Integer("1180591620717411303424"), one), doubled);
    expectError([&] { qz::stimes(I::Integer(0), x); }, "stimes: positive multiplier expected");
    // The value is below the 64-bit range, so the sign has to be tested on the unbounded integer;
    // narrowing it first could give a positive count.
    expectError([&] { qz::stimes(I::Integer("-100000000000000000000"), x); }, "stimes: positive multiplier expected");
}

TEST(Sum, FinalisersAreAnyCallable) {
    const std::vector<double> terms{1.0, 1e100, 1.0, -1e100};
    // The state type is the callable's argument type.
    EXPECT_EQ(sum([](const KBNSum& k) { return k.s + k.c; }, terms), 2.0);
    EXPECT_EQ(sum([](KahanSum k) { return k.s; }, terms), 0.0);
    EXPECT_EQ(sumVector([](const KB2Sum& k) noexcept { return kb2(k); }, terms), 2.0);
    EXPECT_EQ(sumVector(std::function<double(const KBNSum&)>(kbn), terms), 2.0);
    double (*const pointer)(const KB2Sum&) = kb2;
    EXPECT_EQ(sum(pointer, std::list<double>(terms.begin(), terms.end())), 2.0);
    EXPECT_EQ(sum([](double s) { return s; }, terms), 0.0);
    // A finaliser with state of its own is called once, on the final state.
    int calls = 0;
    // The mutable keyword makes the call operator non-const, so both sums must accept such a
    // finaliser. Capturing calls by reference keeps the count right even if the callable is
    // copied.
    auto counted = [&calls](const KBNSum& k) mutable {
        ++calls;
        return kbn(k);
    };
    EXPECT_EQ(sum(counted, terms), 2.0);
    EXPECT_EQ(sumVector(counted, terms), 2.0);
    EXPECT_EQ(calls, 2);
}

TEST(Sum, PairwiseSplits) {
    std::vector<double> v(1000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0 / static_cast<double>(i + 1);
    const auto plain = [](const double* p, std::size_t n) {
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i) s = s + p[i];
        return s;
    };
    // Up to 256 terms are added straight from left to right. At 257 the range splits at 257 >> 1 =
    // 128, leaving the odd term in the right half of 129.
    EXPECT_BITS(pairwiseSum(std::span<const double>(v.data(), 256)), plain(v.data(), 256));
    EXPECT_BITS(pairwiseSum(std::span<const double>(v.data(), 257)), plain(v.data(), 128) + plain(v.data() + 128, 129));
    // 1000 splits into 500 + 500, then each 500 into 250 + 250, which are short enough to add
    // directly.
    const double expected = (plain(v.data(), 250) + plain(v.data() + 250, 250)) + (plain(v.data() + 500, 250) + plain(v.data() + 750, 250));
    EXPECT_BITS(pairwiseSum(v), expected);
    // A container read by index only takes the general path, with the same result.
    struct Indexed {
        // Borrowed, so the vector must outlive the view. With no data() or iterators, size() and
        // operator[] are all that pairwiseSum can use.
        const std::vector<double>* v;
        std::size_t size() const { return v->size(); }
        double operator[](std::size_t i) const { return (*v)[i]; }
    };
    EXPECT_BITS(pairwiseSum(Indexed{&v}), expected);
}

TEST(Sum, PairwiseContiguousPathMatchesTheSplitRuleAtEveryLength) {
    // Terms of mixed signs and scales, so that any change in the order of additions shows in
    // the last bits; the reference is the halving rule written out directly.
    std::vector<double> v(5000);
    // The xorshift state must not be zero, since shifts and xors would keep it at zero forever. A
    // fixed start gives the same terms on every run.
    std::uint64_t x = 0x9E3779B97F4A7C15u;
    for (double& d : v) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // x >> 11 leaves 53 bits, which a double holds exactly. Subtracting 4.5e15, about half of
        // 2^53, gives both signs, and ldexp then scales by 2^-20 to 2^19.
        d = std::ldexp(static_cast<double>(x >> 11) - 4.5e15, static_cast<int>(x % 40) - 20);
    }
    // A lambda cannot name itself, so it receives itself as self in order to recurse.
    const auto rule = [](auto& self, const double* p, std::size_t n) -> double {
        if (n <= 256) {
            double s = 0.0;
            for (std::size_t i = 0; i < n; ++i) s = s + p[i];
            return s;
        }
        const std::size_t h = n >> 1;
        const double a = self(self, p, h);
        return a + self(self, p + h, n - h);
    };
    // Steps by one up to 2100, which crosses the split points just past 256, 512, 1024 and 2048,
    // then by 97 to keep the run short. The assertion stops at the first length that differs.
    for (std::size_t n = 0; n <= v.size(); n += n < 2100 ? 1 : 97)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(pairwiseSum(std::span<const double>(v.data(), n))),
                  std::bit_cast<std::uint64_t>(rule(rule, v.data(), n)))
            << n;
}

TEST(Sum, ShowAndEq) {
    EXPECT_EQ(render(KB2Sum{1, 0, -0.5}), "KB2Sum 1.0 0.0 (-0.5)");
    EXPECT_EQ(render(KahanSum{1.5, -2}), "KahanSum 1.5 (-2.0)");
    // Precedence 11 is that of a constructor's argument, so the whole state is bracketed as well
    // as its negative field.
    EXPECT_EQ(render(KahanSum{1.5, -2}, 11), "(KahanSum 1.5 (-2.0))");
    EXPECT_EQ(render(KBNSum{1, 2}), "KBNSum 1.0 2.0");
    // States compare field by field with double's ==, so EXPECT_EQ on states cannot tell -0.0 from
    // +0.0, and a state holding NaN never equals itself. The extra parentheses keep the commas in
    // the braces from splitting the macro's arguments.
    EXPECT_TRUE((KahanSum{0.0, 0.0} == KahanSum{-0.0, 0.0}));
    EXPECT_FALSE((KBNSum{nan_, 0} == KBNSum{nan_, 0}));
    EXPECT_TRUE((KBNSum{nan_, 0} != KBNSum{nan_, 0}));
}

TEST(Extra, LogGammaAS245) {
    EXPECT_BITS(logGammaAS245(1), -0.0);
    EXPECT_BITS(logGammaAS245(2), 0.0);
    for (double x : {0.0, -0.0, -1.0, inf, 1.1e308}) EXPECT_BITS(logGammaAS245(x), inf);
    EXPECT_TRUE(std::isnan(logGammaAS245(nan_)));
    EXPECT_EQ(logGammaAS245(100), 359.1342053695754);
    EXPECT_EQ(logGammaAS245(1e6), 12815504.569147611);
    EXPECT_NEAR(logGammaAS245(3), 0.69314718067, 1e-11);
    // The closed form B takes over strictly above 3000000: at exactly that point the result still
    // differs from it, and at the next double up it matches bit for bit.
    const double x = 3000000, y = std::log(x), B = ((x * (y - 1)) - y * 0.5) + 0.918938533204673;
    EXPECT_NE(logGammaAS245(x), B);
    const double x2 = std::nextafter(x, 4e6), y2 = std::log(x2);
    EXPECT_BITS(logGammaAS245(x2), ((x2 * (y2 - 1)) - y2 * 0.5) + 0.918938533204673);
    // The absolute 1e-10 keeps the tolerance from shrinking to nothing near 1 and 2, where lgamma
    // passes through zero.
    for (double v : {0.01, 0.7, 1.3, 2.5, 7.0, 11.5, 30.0}) EXPECT_NEAR(logGammaAS245(v), std::lgamma(v), 2e-9 * std::fabs(std::lgamma(v)) + 1e-10) << v;
}

TEST(Extra, Bd0) {
    EXPECT_EQ(bd0(10, 10), 0);
    // The value is x*log(x/np) + np - x: 10*log(0.5) + 20 - 10 is about 3.0685.
    EXPECT_EQ(bd0(10, 20), 3.068528194400547);
    EXPECT_NEAR(bd0(10, 11), 0.0468982019567514, 1e-16);
    for (const auto& [x, np] : {std::pair{inf, 1.0}, {1.0, inf}, {1.0, 0.0}, {1.0, -0.0}, {0.0, 5.0}, {nan_, 1.0}, {1.0, nan_}})
        EXPECT_TRUE(std::isnan(bd0(x, np))) << x << " " << np;
}

TEST(Extra, Bd0WhereTheSumOverflows) {
    // x + np is 2e308 here, beyond the largest double, so a formula that divides by the plain sum
    // would meet infinity. The next pair sums to 2.3e308 and is checked to a relative 1e-15.
    EXPECT_EQ(bd0(1e308, 1e308), 0);
    EXPECT_NEAR(bd0(8e307, 1.5e308), 1.971130724621007e+307, 1e-15 * 1.97e307);
}

TEST(Sum, FullEvaluation) {
    static_assert(qz::Control::Vesk::NFData<KahanSum>);
    static_assert(qz::Control::Vesk::NFData<KBNSum>);
    static_assert(qz::Control::Vesk::NFData<KB2Sum>);
    // There is no result to compare: the call has to compile and return.
    qz::Control::Vesk::rnf(KB2Sum{1, 2, 3});
}

}  // namespace sum_test_cpp

namespace sum_test_cpp {

// The generic operations take the states' own merge orders, which show in the last bits:
// mconcat nests from the right and closes with zero, stimes doubles with the doubled value on
// the left, sconcat nests from the right.
TEST(Sum, GenericMergeOrders) {
    static_assert(qz::Semigroup<KahanSum> && qz::Monoid<KBNSum> && qz::Semigroup<KB2Sum>);
    // Hexadecimal literals fix every bit of these states. The guard below fails if both merge
    // orders ever agree on them, as the later checks would then prove nothing about order.
    const KB2Sum x{0x1.337aedd349143p+51, -0x1.a46661cb18044p-1, 0}, y{0x1.cc37b0ce96c6p-4, 0x1.0b28233b5fd24p-54, 0},
        z{-0x1.3c7743794c1eap+52, 0, 0};
    const KB2Sum right = append(x, append(y, append(z, zero<KB2Sum>())));
    const KB2Sum left = append(append(append(zero<KB2Sum>(), x), y), z);
    ASSERT_FALSE(right == left); // the two orders differ for these states
    EXPECT_EQ(qz::mconcat(std::vector<KB2Sum>{x, y, z}), right);
    EXPECT_EQ(qz::mempty<KB2Sum>(), zero<KB2Sum>());
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<KB2Sum>{x, {y, z}}), append(x, append(y, z)));
    EXPECT_EQ(qz::append(x, y), append(x, y));

    const KB2Sum w{-0x1.0a01ff88984cp+49, -0x1.b3c9ec1b903adp-1, 0x1.9c4e06e0a8dd2p-60};
    const KB2Sum ww = append(w, w);
    // The same guard for doubling: three copies must depend on which side the doubled state
    // stands, or the case for 3 could not detect a swap.
    ASSERT_FALSE(append(ww, w) == append(w, ww));
    struct Case {
        int n;
        KB2Sum want;
    } cases[] = {{1, w}, {2, ww}, {3, append(ww, w)}, {4, append(ww, ww)}, {5, append(append(ww, ww), w)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(qz::stimes(c.n, w), c.want);
    }
    expectError([&] { qz::stimes(0, w); }, "stimes: positive multiplier expected");
}

} // namespace sum_test_cpp
