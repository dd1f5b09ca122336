/*
 * Checks infinite sequences both as the module's own combinators build them and as the erased
 * Sequence type. Nothing is computed until a consumer such as sumSeries, evalContFractionB or
 * sequenceToList with take asks, and counters captured by reference record how much it asked for.
 * Arithmetic on the elements is tested with doubles, with a modular type that has class tables but
 * no operators, and with machine integers at their limits. Expected sums are exact doubles, so
 * they depend on the order of the additions and on where a consumer stops.
 */
#include "Numeric/Series.hpp"
#include "test_util.hpp"

#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// Integers modulo 7: a number type with only its class tables, no C++ operators, so element-wise
// arithmetic over it can only go through the tables.
namespace series_test_cpp {
struct Z7 {
    // The residue, kept from 0 to 6 by the operations below, which rely on operands already in
    // that range.
    long v;
    friend bool operator==(Z7, Z7) = default;
};
} // namespace series_test_cpp

template <>
struct qz::NumInstance<series_test_cpp::Z7> {
    using Z = series_test_cpp::Z7;
    static Z plus(Z a, Z b) { return {(a.v + b.v) % 7}; }
    // Adding 7 first keeps the remainder from being negative, since % in C++ takes the sign of its
    // left operand: 2 - 5 + 7 = 4.
    static Z minus(Z a, Z b) { return {(a.v - b.v + 7) % 7}; }
    static Z times(Z a, Z b) { return {(a.v * b.v) % 7}; }
    // The remainder matters for zero, where 7 - 0 would otherwise leave the range.
    static Z negate(Z a) { return {(7 - a.v) % 7}; }
    static Z abs(Z a) { return a; }
    static Z signum(Z a) { return {a.v == 0 ? 0 : 1}; }
    // The generic mod brings negative numbers into range as well: -1 becomes 6.
    static Z fromInteger(const qz::NumDetail::Integer& i) { return {qz::mod(i, qz::NumDetail::Integer::IS(7)).smallInt()}; }
};
template <>
struct qz::FractionalInstance<series_test_cpp::Z7> : qz::FractionalDefaults<series_test_cpp::Z7> {
    using Z = series_test_cpp::Z7;
    // The inverse is the fifth power (Fermat); divide comes from recip.
    static Z recip(Z a) { return {a.v * a.v % 7 * a.v % 7 * a.v % 7 * a.v % 7}; }
    static Z fromRational(const qz::NumDetail::Rational& r) {
        return divide(qz::fromInteger<Z>(r.numerator()), qz::fromInteger<Z>(r.denominator()));
    }
};

namespace series_test_cpp {

using namespace qz::Numeric::Series;

namespace {
// 1, 1/2, 1/4, ...
auto halves() {
    // The scan ignores the elements of pure(0.0), which merely supplies the steps. The start value
    // 1 is itself the first element.
    return scanSequence([](double acc, double) { return acc * 0.5; }, 1.0, pure(0.0));
}
// Counts the elements a consumer computes.
template <class Q>
auto counted(Q q, int& n) {
    // The counter is captured by reference, so it has to outlive the sequence. It rises when an
    // element is computed, not when the sequence is built.
    return fmap([&n](double x) {
        ++n;
        return x;
    }, std::move(q));
}
} // namespace

TEST(Series, SumSeriesAddsTheStoppingTerm) {
    int n = 0;
    // The terms run from 1 to 2^-52, which makes 53 of them, and their sum is 2 - 2^-52. Leaving
    // out the last term would give a smaller double.
    EXPECT_EQ(sumSeries(counted(halves(), n)), 1.9999999999999998);
    EXPECT_EQ(n, 53);
    int m = 0;
    // The powers of 0.5 times the constant coefficient 1 are the same terms, so the sum and the
    // count match those above.
    EXPECT_EQ(sumPowerSeries(0.5, counted(pure(1.0), m)), 1.9999999999999998);
    EXPECT_EQ(m, 53);
    int z = 0;
    EXPECT_EQ(sumSeries(counted(pure(0.0), z)), 0);
    // A series of zeros must end too, and it does so at its second element, although its terms
    // have no usable ratio to the sum.
    EXPECT_EQ(z, 2);
}

TEST(Series, SequenceFromAStateAndAStep) {
    // The constructor of the type: a state and a step from a state to (element, next state).
    int steps = 0;
    // One call returns both the element and the next state. The element type is deduced from the
    // first member of the pair, as the assertion below confirms.
    const Sequence geometric(1.0, [&steps](double s) {
        ++steps;
        return std::pair{s, s * 0.5};
    });
    static_assert(std::is_same_v<decltype(geometric), const Sequence<double>>);
    EXPECT_EQ(steps, 0); // nothing is computed before a consumer asks
    EXPECT_EQ(sumSeries(geometric), 1.9999999999999998);
    EXPECT_EQ(steps, 53); // one step per element, shared by its element and its successor
    // Nothing is kept between consumers: every one steps from the first state again.
    EXPECT_EQ(sumSeries(geometric), 1.9999999999999998);
    EXPECT_EQ(steps, 2 * 53);
    EXPECT_EQ(sumPowerSeries(1.0, geometric), 1.9999999999999998);
    EXPECT_EQ(steps, 3 * 53);
    EXPECT_EQ(sequenceToList(geometric).take(3), (std::vector<double>{1, 0.5, 0.25}));
    EXPECT_EQ(steps, 3 * 53 + 3);
    // Nor between combinations made of it: their states start unstepped too.
    const Sequence<double> doubled = geometric + geometric;
    // Each term is twice that of the series above, so the sum is twice as large and the stop comes
    // at the same term.
    EXPECT_EQ(sumSeries(doubled), 3.9999999999999996);
    EXPECT_EQ(sumSeries(doubled), 3.9999999999999996);
    // Two sums of doubled, each stepping both operands 53 times, add 4 * 53 calls to the earlier
    // count.
    EXPECT_EQ(steps, 3 * 53 + 3 + 4 * 53);
    // A state of another type than the elements: Fibonacci numbers from a pair.
    const Sequence<long> fib(std::pair<long, long>{0, 1}, [](const std::pair<long, long>& p) {
        return std::pair{p.first, std::pair<long, long>{p.second, p.first + p.second}};
    });
    EXPECT_EQ(sequenceToList(fib).take(8), (std::vector<long>{0, 1, 1, 2, 3, 5, 8, 13}));
    EXPECT_EQ(sequenceToList(fib).take(3), (std::vector<long>{0, 1, 1}));
    // It combines with the other sequences and through the class tables.
    EXPECT_EQ(sequenceToList(qz::fmap([](long x) { return x * 10; }, fib)).take(4), (std::vector<long>{0, 10, 10, 20}));
    EXPECT_EQ(sequenceToList(liftA2([](long a, double b) { return double(a) + b; }, fib, enumSequenceFrom(0.5))).take(4),
              (std::vector<double>{0.5, 2.5, 3.5, 5.5}));
    // A continued fraction of (a, b) pairs stepped from a counter: the golden ratio.
    const Sequence<std::pair<double, double>> ones(0, [](int k) { return std::pair{std::pair{1.0, 1.0}, k + 1}; });
    EXPECT_EQ(evalContFractionB(ones), 1.618033988749895);
}

TEST(Series, ErasedSequenceGivesTheSameResults) {
    // The conversion hides the combinator's own type but has to keep its elements and the stopping
    // point.
    const Sequence<double> s = halves();
    EXPECT_EQ(sumSeries(s), 1.9999999999999998);
    EXPECT_EQ(sumSeries(s), 1.9999999999999998); // consuming does not change the value
    EXPECT_EQ(sequenceToList(Sequence<double>(enumSequenceFrom(1.0))).take(3), (std::vector<double>{1, 2, 3}));
}

TEST(Series, ContinuedFraction) {
    int n = 0;
    const auto ones = fmap([&n](double x) {
        ++n;
        return std::pair{x, x};
    }, pure(1.0));
    EXPECT_EQ(evalContFractionB(ones), 1.618033988749895);
    // The evaluator takes 39 pairs before two results in a row are close enough. An exact count
    // shows a changed stopping rule even when the value stays the same.
    EXPECT_EQ(n, 39);
    // (0, 0) first, then (1, 1) forever.
    const auto zeroFirst = fmap([](double k) { return k == 0 ? std::pair{0.0, 0.0} : std::pair{1.0, 1.0}; },
                                enumSequenceFrom(0.0));
    // The leading term is zero, so the value is 0 + 1/1.618 = 0.618. The last digits carry the
    // rounding of the evaluation and are compared exactly.
    EXPECT_EQ(evalContFractionB(zeroFirst), 0.6180339887498943);
    EXPECT_EQ(1e-60 * 1e60, 0.9999999999999999);
}

TEST(Series, ElementWiseArithmetic) {
    // Negation is 0 - x, so a positive zero stays positive; the operator on the next line has to
    // act alike.
    EXPECT_BITS(sequenceToList(negate(pure(0.0))).take(1)[0], 0.0);
    EXPECT_BITS(sequenceToList(-pure(-0.0)).take(1)[0], 0.0);
    const auto a = enumSequenceFrom(1.0);
    const auto b = enumSequenceFromStep(10.0, 10.0);
    EXPECT_EQ(sequenceToList(a + b).take(3), (std::vector<double>{11, 22, 33}));
    EXPECT_EQ(sequenceToList(b - a).take(3), (std::vector<double>{9, 18, 27}));
    EXPECT_EQ(sequenceToList(a * b).take(3), (std::vector<double>{10, 40, 90}));
    EXPECT_EQ(sequenceToList(b / a).take(3), (std::vector<double>{10, 10, 10}));
    EXPECT_EQ(sequenceToList(recip(a)).take(2), (std::vector<double>{1, 0.5}));
    EXPECT_EQ(sequenceToList(signum(enumSequenceFrom(-1.0))).take(3), (std::vector<double>{-1, 0, 1}));
    EXPECT_EQ(sequenceToList(abs(enumSequenceFrom(-1.0))).take(3), (std::vector<double>{1, 0, 1}));
    EXPECT_EQ(sequenceToList(fromNumber<double>(3)).take(2), (std::vector<double>{3, 3}));
    EXPECT_EQ(sequenceToList(then_(a, b)).take(2), (std::vector<double>{10, 20}));
    EXPECT_EQ(sequenceToList(before(a, b)).take(2), (std::vector<double>{1, 2}));
    // Wrapping the lambda in std::function gives the elements one named type for ap to call.
    const auto fs = fmap([](double k) { return std::function<double(double)>([k](double x) { return k * x; }); }, a);
    EXPECT_EQ(sequenceToList(ap(fs, b)).take(3), (std::vector<double>{10, 40, 90}));
}

TEST(Series, EnumerationsAndScans) {
    // The start value comes first and each later element adds one more input: 0, 0 + 1, 1 + 2, 3 +
    // 3, 6 + 4.
    EXPECT_EQ(sequenceToList(scanSequence([](long acc, long x) { return acc + x; }, 0L, enumSequenceFrom(1L))).take(5),
              (std::vector<long>{0, 1, 3, 6, 10}));
    EXPECT_EQ(sequenceToList(enumSequenceFromStep(1, 2)).take(4), (std::vector<int>{1, 3, 5, 7}));
    // Repeated sums, not x + k*d.
    EXPECT_EQ(sequenceToList(enumSequenceFromStep(0.0, 0.1)).take(4)[3], 0.1 + 0.1 + 0.1);
}

TEST(Series, ConstAsComputesNoElement) {
    const auto failing = fmap([](double) -> double { throw std::runtime_error("element computed"); }, enumSequenceFrom(0.0));
    EXPECT_EQ(sequenceToList(constAs(7.0, failing)).take(3), (std::vector<double>{7, 7, 7}));
    // Confirms that the source does throw when an element is computed; without this the check
    // above would prove nothing.
    EXPECT_THROW(sequenceToList(failing).take(1), std::runtime_error);
}

TEST(Series, ArithmeticGoesThroughTheElementTables) {
    const auto z = [](long v) { return Z7{v}; };
    const auto from3 = enumSequenceFrom(z(3));          // 3, 4, 5, 6, 0, ...
    const auto by5 = enumSequenceFromStep(z(1), z(5));  // 1, 6, 4, 2, 0, ...
    // take limits the infinite list to n elements, so comparing whole vectors is possible.
    const auto first = [](auto q, int n) { return sequenceToList(std::move(q)).take(n); };
    using V = std::vector<Z7>;
    EXPECT_EQ(first(from3, 5), (V{z(3), z(4), z(5), z(6), z(0)}));
    EXPECT_EQ(first(by5, 5), (V{z(1), z(6), z(4), z(2), z(0)}));
    // Checked modulo 7: 3 + 1 = 4, 4 + 6 = 10 is 3, 5 + 4 = 9 is 2.
    EXPECT_EQ(first(from3 + by5, 3), (V{z(4), z(3), z(2)}));
    EXPECT_EQ(first(from3 - by5, 3), (V{z(2), z(5), z(1)})); // left operand from the left sequence
    EXPECT_EQ(first(from3 * by5, 3), (V{z(3), z(3), z(6)}));
    // Division multiplies by the inverse: 4 / 6 is 4 * 6 = 24, which is 3, and 5 / 4 is 5 * 2 =
    // 10, which is 3 as well.
    EXPECT_EQ(first(from3 / by5, 3), (V{z(3), z(3), z(3)}));
    EXPECT_EQ(first(negate(from3), 2), (V{z(4), z(3)}));
    EXPECT_EQ(first(-by5, 2), (V{z(6), z(1)}));
    EXPECT_EQ(first(signum(by5), 5), (V{z(1), z(1), z(1), z(1), z(0)}));
    EXPECT_EQ(first(abs(from3), 1), (V{z(3)}));
    // The inverses of 3, 4, 5 and 6. Four elements are taken because the fifth is zero.
    EXPECT_EQ(first(recip(from3), 4), (V{z(5), z(2), z(3), z(6)}));
    EXPECT_EQ(first(fromNumber<Z7>(10), 2), (V{z(3), z(3)}));
    // And through the erased sequence's tables.
    using S = Sequence<Z7>;
    static_assert(qz::Num<S> && qz::Fractional<S>);
    // The operands are swapped compared with the subtraction above, so the results are its
    // negatives: 1 - 3 is 5, 6 - 4 is 2, 4 - 5 is 6.
    EXPECT_EQ(first(qz::minus(S(by5), S(from3)), 3), (V{z(5), z(2), z(6)}));
    EXPECT_EQ(first(qz::negate(S(by5)), 2), (V{z(6), z(1)}));
    EXPECT_EQ(first(qz::divide(S(by5), S(from3)), 2), (V{z(5), z(5)}));
    EXPECT_EQ(first(qz::fromInteger<S>(qz::NumDetail::Integer::IS(-1)), 1), (V{z(6)}));
    // One half is the number that doubled gives 1, and 2 * 4 = 8 is 1 modulo 7.
    EXPECT_EQ(first(qz::fromRational<S>(qz::NumDetail::Rational(qz::NumDetail::Integer::IS(1)) / qz::NumDetail::Rational(qz::NumDetail::Integer::IS(2))), 1),
              (V{z(4)}));
}

// Signed overflow with the plain C++ operators is undefined, so these results hold because the
// arithmetic goes through the tables, which wrap around.
TEST(Series, MachineIntegersWrapAsTheirTablesDo) {
    constexpr long top = std::numeric_limits<long>::max(), bottom = std::numeric_limits<long>::min();
    EXPECT_EQ(sequenceToList(enumSequenceFrom(top)).take(2), (std::vector<long>{top, bottom}));
    // The step jumps over the largest value: top - 1 + 2 is one past top and lands on bottom.
    EXPECT_EQ(sequenceToList(enumSequenceFromStep(top - 1, 2L)).take(2), (std::vector<long>{top - 1, bottom}));
    EXPECT_EQ(sequenceToList(pure(top) + pure(1L)).take(1), (std::vector<long>{bottom}));
    // Twice the largest value is two less than a full turn of the range, which leaves -2.
    EXPECT_EQ(sequenceToList(pure(top) * pure(2L)).take(1), (std::vector<long>{-2}));
    // The lowest value has no positive counterpart in two's complement, so negate and abs both
    // return it unchanged.
    EXPECT_EQ(sequenceToList(negate(pure(bottom))).take(1), (std::vector<long>{bottom}));
    EXPECT_EQ(sequenceToList(abs(pure(bottom))).take(1), (std::vector<long>{bottom}));
}

}  // namespace series_test_cpp
