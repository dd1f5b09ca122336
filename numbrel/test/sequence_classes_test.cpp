// The erased sequence's class tables, reached with the module header alone, through the
// generic operations.
#include "Numeric/Series.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sequence_classes_test_cpp {

using qz::Numeric::Series::Sequence;
using qz::Numeric::Series::SequenceF;
using S = Sequence<double>;

// Fails the build if the erased sequence lacks one of its tables.
static_assert(qz::Functor<SequenceF> && qz::Applicative<SequenceF> && qz::Num<S> && qz::Fractional<S>);

// Walks a copy of the state, so the sequence can be read again from its start. An element is
// computed by value and the state advanced by next, separately, which lets a test tell stepping
// from computing. Zero or a negative n gives an empty vector.
template <class A>
std::vector<A> firstOf(const Sequence<A>& s, int n) {
    std::vector<A> out;
    auto st = s.state;
    for (int k = 0; k < n; ++k, st = s.next(st)) out.push_back(s.value(st));
    return out;
}
// Turns doubles into bit patterns, because == on the vectors would take -0.0 and 0.0 for the same.
std::vector<std::uint64_t> bits(const std::vector<double>& xs) {
    std::vector<std::uint64_t> out;
    for (double x : xs) out.push_back(std::bit_cast<std::uint64_t>(x));
    return out;
}

const S from1 = qz::Numeric::Series::enumSequenceFrom(1.0);          // 1, 2, 3, ...
const S odd = qz::Numeric::Series::enumSequenceFromStep(1.0, 2.0);   // 1, 3, 5, ...

TEST(SequenceClasses, FunctorAndApplicative) {
    EXPECT_EQ(firstOf(qz::fmap([](double x) { return x * 10; }, from1), 3), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(firstOf(qz::pure<SequenceF>(7), 3), (std::vector<int>{7, 7, 7}));
    // Elements are paired by position with the left sequence first: 1 - 1, 3 - 2, 5 - 3.
    EXPECT_EQ(firstOf(qz::liftA2([](double a, double b) { return a - b; }, odd, from1), 3), (std::vector<double>{0, 1, 2}));
    auto fs = qz::fmap([](double a) { return [a](double b) { return a * b; }; }, from1);
    EXPECT_EQ(firstOf(qz::ap(fs, odd), 3), (std::vector<double>{1, 6, 15}));
    // Both sequences are infinite and combined element by element, so then_ yields the right one
    // and before the left one, with nothing appended.
    EXPECT_EQ(firstOf(qz::then_(from1, odd), 3), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(firstOf(qz::before(from1, odd), 3), (std::vector<double>{1, 2, 3}));
    // c <$ s steps s without computing any of its elements.
    S poisoned = qz::fmap([](double) -> double { throw std::logic_error("element computed"); }, from1);
    // The mapped function throws when an element is computed, so three results prove that replace
    // takes the steps alone.
    EXPECT_EQ(firstOf(qz::replace('c', poisoned), 3), (std::vector<char>{'c', 'c', 'c'}));
    // An erased sequence built from another erased one keeps reading its state.
    EXPECT_EQ(qz::Numeric::Series::sumSeries(qz::fmap([](double x) { return x; }, S(qz::Numeric::Series::pure(0.0)))), 0);
}

TEST(SequenceClasses, NumAndFractional) {
    EXPECT_EQ(firstOf(qz::plus(from1, odd), 3), (std::vector<double>{2, 5, 8}));
    EXPECT_EQ(firstOf(qz::minus(odd, from1), 3), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(firstOf(qz::times(from1, odd), 3), (std::vector<double>{1, 6, 15}));
    EXPECT_EQ(firstOf(qz::divide(odd, from1), 2), (std::vector<double>{1, 1.5}));
    EXPECT_EQ(firstOf(qz::recip(from1), 2), (std::vector<double>{1, 0.5}));
    // A number becomes the constant sequence of itself, which is what lets the next check subtract
    // 2 from each element.
    EXPECT_EQ(firstOf(qz::fromInteger<S>(qz::NumDetail::Integer::IS(3)), 2), (std::vector<double>{3, 3}));
    EXPECT_EQ(firstOf(qz::signum(qz::minus(from1, qz::fromInteger<S>(qz::NumDetail::Integer::IS(2)))), 3),
              (std::vector<double>{-1, 0, 1}));
    // negate is 0 - x, so both zeros become +0; abs is the element's own, so -0 becomes +0.
    S zeros = qz::pure<SequenceF>(-0.0);
    // 0 - (-0.0) is +0.0, whereas flipping the sign of a +0.0 element would give -0.0, which the
    // next line rules out.
    EXPECT_EQ(bits(firstOf(qz::negate(zeros), 2)), bits({0.0, 0.0}));
    EXPECT_EQ(bits(firstOf(qz::negate(S(qz::Numeric::Series::pure(0.0))), 1)), bits({0.0}));
    EXPECT_EQ(bits(firstOf(qz::abs(zeros), 1)), bits({0.0}));
    EXPECT_EQ(bits(firstOf(S(qz::Numeric::Series::abs(zeros)), 1)), bits({0.0}));
    // Negating 1, 2 gives -1, -2, and abs brings them back.
    EXPECT_EQ(firstOf(qz::abs(qz::negate(from1)), 2), (std::vector<double>{1, 2}));
}

} // namespace sequence_classes_test_cpp
