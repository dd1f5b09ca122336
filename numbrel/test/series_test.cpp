#include "Numeric/Series.hpp"
#include "test_util.hpp"

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace series_test_cpp {

using namespace qz::Numeric::Series;

namespace {
// 1, 1/2, 1/4, ...
auto halves() {
    return scanSequence([](double acc, double) { return acc * 0.5; }, 1.0, pure(0.0));
}
// Counts the elements a consumer computes.
template <class Q>
auto counted(Q q, int& n) {
    return fmap([&n](double x) {
        ++n;
        return x;
    }, std::move(q));
}
} // namespace

TEST(Series, SumSeriesAddsTheStoppingTerm) {
    int n = 0;
    EXPECT_EQ(sumSeries(counted(halves(), n)), 1.9999999999999998);
    EXPECT_EQ(n, 53);
    int m = 0;
    EXPECT_EQ(sumPowerSeries(0.5, counted(pure(1.0), m)), 1.9999999999999998);
    EXPECT_EQ(m, 53);
    int z = 0;
    EXPECT_EQ(sumSeries(counted(pure(0.0), z)), 0);
    EXPECT_EQ(z, 2);
}

TEST(Series, SequenceFromAStateAndAStep) {
    // The constructor of the type: a state and a step from a state to (element, next state).
    int steps = 0;
    const Sequence geometric(1.0, [&steps](double s) {
        ++steps;
        return std::pair{s, s * 0.5};
    });
    static_assert(std::is_same_v<decltype(geometric), const Sequence<double>>);
    EXPECT_EQ(steps, 0); // nothing is computed before a consumer asks
    EXPECT_EQ(sumSeries(geometric), 1.9999999999999998);
    EXPECT_EQ(steps, 53); // one step per element, shared by its element and its successor
    EXPECT_EQ(sumSeries(geometric), 1.9999999999999998);
    EXPECT_EQ(sumPowerSeries(1.0, geometric), 1.9999999999999998);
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
    EXPECT_EQ(n, 39);
    // (0, 0) first, then (1, 1) forever.
    const auto zeroFirst = fmap([](double k) { return k == 0 ? std::pair{0.0, 0.0} : std::pair{1.0, 1.0}; },
                                enumSequenceFrom(0.0));
    EXPECT_EQ(evalContFractionB(zeroFirst), 0.6180339887498943);
    EXPECT_EQ(1e-60 * 1e60, 0.9999999999999999);
}

TEST(Series, ElementWiseArithmetic) {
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
    const auto fs = fmap([](double k) { return std::function<double(double)>([k](double x) { return k * x; }); }, a);
    EXPECT_EQ(sequenceToList(ap(fs, b)).take(3), (std::vector<double>{10, 40, 90}));
}

TEST(Series, EnumerationsAndScans) {
    EXPECT_EQ(sequenceToList(scanSequence([](long acc, long x) { return acc + x; }, 0L, enumSequenceFrom(1L))).take(5),
              (std::vector<long>{0, 1, 3, 6, 10}));
    EXPECT_EQ(sequenceToList(enumSequenceFromStep(1, 2)).take(4), (std::vector<int>{1, 3, 5, 7}));
    // Repeated sums, not x + k*d.
    EXPECT_EQ(sequenceToList(enumSequenceFromStep(0.0, 0.1)).take(4)[3], 0.1 + 0.1 + 0.1);
}

TEST(Series, ConstAsComputesNoElement) {
    const auto failing = fmap([](double) -> double { throw std::runtime_error("element computed"); }, enumSequenceFrom(0.0));
    EXPECT_EQ(sequenceToList(constAs(7.0, failing)).take(3), (std::vector<double>{7, 7, 7}));
    EXPECT_THROW(sequenceToList(failing).take(1), std::runtime_error);
}

}  // namespace series_test_cpp
