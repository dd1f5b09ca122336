// Identity and approximate equality: floating values, complex numbers, structures and scalars.
#include "Data/AEq.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace aeq_test_cpp {
using namespace qz::Data::AEq;
namespace I = qz::Numeric::IEEE;

const double inf = std::numeric_limits<double>::infinity();
// nan1 and nan2 differ in both sign and payload, so identity must separate them while approximate
// equality takes any two NaNs as a match.
const double nan1 = std::bit_cast<double>(std::uint64_t(0x7ff8000000000001));
const double nan2 = std::bit_cast<double>(std::uint64_t(0xfff8000000000002));

// The pairs sit on either side of the 27-bit limit. For 1 and 1 + 2^-27 the exponent fields give
// 1022 - 996 = 26, hence 27 shared bits, which is just enough; 2^-26 gives 26 and fails. 1e-17 and
// -1e-17 share no bits and pass only because both lie below epsilon (2^-52), whereas 2^-51 and its
// negation are too large for that rule.
TEST(AEq, Doubles) {
    struct Case {
        double x, y;
        bool same, approx;
    } cases[] = {
        {0.0, -0.0, false, true},
        {nan1, nan1, true, true},
        {nan1, nan2, false, true},
        {inf, inf, true, true},
        {inf, -inf, false, false},
        {inf, I::maxFinite<double>(), false, false},
        {1.0, 1.0 + 0x1p-27, false, true},
        {1.0, 1.0 + 0x1p-26, false, false},
        {1e-17, -1e-17, false, true},
        {1e-300, 0.0, false, true},
        {0x1p-51, -0x1p-51, false, false},
        {1.0, -1.0, false, false},
        {4.9e-324, 2e-310, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(identical(c.x, c.y), c.same);
        EXPECT_EQ(approxEq(c.x, c.y), c.approx);
        // The swapped call checks that the relation is symmetric.
        EXPECT_EQ(approxEq(c.y, c.x), c.approx);
    }
    // The float limit is 12 bits: a gap of 2^-12 from 1 leaves exactly 12 shared, a gap of 2^-11
    // leaves 11.
    EXPECT_TRUE(approxEq(1.0f, 1.0f + 0x1p-12f));
    EXPECT_FALSE(approxEq(1.0f, 1.0f + 0x1p-11f));
    EXPECT_FALSE(identical(0.0f, -0.0f));
}

TEST(AEq, Complex) {
    using C = std::complex<double>;
    // The moduli agree to more than 27 bits here, so it is the argument that rejects the pair: it
    // moves by about 5e-10, far beyond 32 epsilon (about 7e-15).
    EXPECT_FALSE(approxEq(C(1, 1), C(1, 1 + 1e-9)));
    // The arguments are a quarter turn apart; the pair passes because both moduli are below
    // epsilon.
    EXPECT_TRUE(approxEq(C(1e-17, 0), C(0, 1e-17)));
    EXPECT_TRUE(approxEq(C(-1, 0.0), C(-1, -0.0))); // arguments pi and -pi
    EXPECT_FALSE(identical(C(0, 0), C(-0.0, 0)));
    // atan2 gives 0 and pi for these two zeros, so the argument test fails and the modulus rule
    // decides.
    EXPECT_TRUE(approxEq(C(0, 0), C(-0.0, 0)));
    EXPECT_TRUE(identical(C(1, 2), C(1, 2)));
    EXPECT_TRUE(approxEq(std::complex<float>(1, 1), std::complex<float>(1, 1)));
}

// A component that records whether it was compared.
struct Probe {
    // A pointer, so that copies of a Probe made while building pairs and tuples still count into
    // the test's one variable.
    int* compared;
    bool operator==(const Probe&) const { return true; }
};
} // namespace aeq_test_cpp

// Written at global scope because a specialization must be declared in a namespace that encloses
// its template, and before the first test that needs it.
template <>
struct qz::Data::AEq::AEqInstance<aeq_test_cpp::Probe> {
    // Counts through the left operand alone, so one comparison adds one even when both sides share
    // a counter.
    static bool identical(const aeq_test_cpp::Probe& a, const aeq_test_cpp::Probe&) { return ++*a.compared, true; }
    static bool approxEq(const aeq_test_cpp::Probe& a, const aeq_test_cpp::Probe&) { return ++*a.compared, true; }
};

namespace aeq_test_cpp {

TEST(AEq, Structures) {
    using V = std::vector<double>;
    EXPECT_TRUE(identical(V{}, V{}));
    EXPECT_TRUE(approxEq(V{}, V{}));
    EXPECT_FALSE(approxEq(V{1.0}, V{}));
    EXPECT_FALSE(identical(V{0.0}, V{-0.0}));
    EXPECT_TRUE(approxEq(V{0.0}, V{-0.0}));
    EXPECT_FALSE(approxEq(V{1.0, 2.0}, V{1.0, 2.0, 3.0}));
    int calls = 0;
    auto rec = [&](double a, double b) {
        ++calls;
        return a == b;
    };
    EXPECT_FALSE(eqListsWith(rec, V{1, 2, 3}, V{1, 5, 3}));
    // The walk stops at 2 against 5; the equal third elements are not visited.
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_FALSE(eqListsWith(rec, V{1}, V{1, 2}));
    // The predicate sees the first pair, then the length difference decides without reading past
    // the shorter list.
    EXPECT_EQ(calls, 1);

    int compared = 0;
    using P = std::pair<double, Probe>;
    EXPECT_FALSE(approxEq(P{1.0, {&compared}}, P{2.0, {&compared}}));
    // The first components differ, so the Probe is never reached.
    EXPECT_EQ(compared, 0);
    EXPECT_TRUE(approxEq(P{1.0, {&compared}}, P{1.0, {&compared}}));
    EXPECT_EQ(compared, 1);
    using T3 = std::tuple<int, double, Probe>;
    EXPECT_FALSE(identical(T3{1, 0.0, {&compared}}, T3{1, -0.0, {&compared}}));
    // Still 1 from the pair above: the zeros of opposite sign end the tuple walk before its Probe.
    EXPECT_EQ(compared, 1);
    using T15 = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int, int, double>;
    // Fifteen is the largest size the instance accepts. The last component differs by 1e-12, so
    // the result also shows that it is compared approximately and not by `==`.
    EXPECT_TRUE(approxEq(T15{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1.0}, T15{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1.0 + 1e-12}));

    EXPECT_FALSE(approxEq(std::optional<double>(), std::optional<double>(1.0)));
    EXPECT_TRUE(approxEq(std::optional<double>(), std::optional<double>()));
    EXPECT_TRUE(approxEq(std::optional<double>(1.0), std::optional<double>(1.0 + 1e-12)));
    using E = qz::Either<int, double>;
    EXPECT_FALSE(approxEq(E(qz::Left(1)), E(qz::Right(1.0))));
    EXPECT_TRUE(approxEq(E(qz::Right(1.0)), E(qz::Right(1.0 + 1e-12))));
    EXPECT_FALSE(identical(E(qz::Right(0.0)), E(qz::Right(-0.0))));
}

TEST(AEq, ScalarsAreEquality) {
    EXPECT_TRUE(approxEq(3, 3));
    EXPECT_FALSE(identical(3L, 4L));
    EXPECT_TRUE(identical('a', 'a'));
    EXPECT_TRUE(approxEq(qz::Unit{}, qz::Unit{}));
    EXPECT_TRUE(identical(qz::LT, qz::LT));
    int x = 0, y = 0;
    // Both variables hold 0, but pointers compare by address.
    EXPECT_FALSE(identical(&x, &y));
    EXPECT_TRUE(approxEq(qz::Orvik::Num::Integer::Integer(5), qz::Orvik::Num::Integer::Integer(5)));
    auto p = std::make_shared<int>(1);
    EXPECT_TRUE(identical(p, p));
    // Two allocations holding equal values are still different pointers.
    EXPECT_FALSE(identical(p, std::make_shared<int>(1)));
    qz::Foreign::C::Types::CLLong a = 7, b = 7;
    EXPECT_TRUE(approxEq(a, b));
    // Stable pointers compare by their word.
    static_assert(qz::Data::AEq::AEq<qz::StablePtr<int>>);
    const qz::StablePtr<int> s1 = qz::newStablePtr(1), s2 = qz::newStablePtr(1);
    EXPECT_TRUE(identical(s1, s1));
    EXPECT_TRUE(approxEq(s1, qz::castPtrToStablePtr<int>(qz::castStablePtrToPtr(s1))));
    EXPECT_FALSE(approxEq(s1, s2));
    // Released after the last comparison. The pointer rebuilt from s1 above denotes the same
    // entry, so it gets no release of its own.
    qz::freeStablePtr(s1);
    qz::freeStablePtr(s2);
}

} // namespace aeq_test_cpp
