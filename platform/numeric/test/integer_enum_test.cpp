/*
 * Checks enumeration, succ, pred and the Int conversions at Integer, which has no bounds, and at
 * Natural, which ends at zero. Endless runs are cut with take, since toVector would not finish on
 * them; runs that must end by themselves are collected whole with toVector. Refusals are checked
 * by message through errorOf, or by exception kind for pred.
 */
#include "qz/IntegerEnum.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace integer_enum_test_cpp {

using qz::Int;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace I = qz::Orvik::Num::Integer;

Integer big(Int x) { return Integer::IS(x); }
Natural nat(qz::Word w) { return Natural::NS(w); }
// One past the largest Word, so runs from here cannot be computed in a single machine word.
const Integer two64 = I::integerShiftL(big(1), 64);

using qz_test::errorOf;

TEST(IntegerEnum, RunsWithoutBoundsEitherWay) {
    using V = std::vector<Integer>;
    EXPECT_EQ(qz::enumFrom(two64).take(2), (V{two64, I::integerAdd(two64, big(1))}));
    EXPECT_EQ(qz::enumFromThen(big(0), two64).take(3),
              (V{big(0), two64, I::integerAdd(two64, two64)}));
    // The step is the second element minus the first, here -2, and a run without a limit goes on
    // below zero.
    EXPECT_EQ(qz::enumFromThen(big(1), big(-1)).take(3), (V{big(1), big(-1), big(-3)}));
    EXPECT_EQ(qz::enumFromThen(big(7), big(7)).take(3), (V{big(7), big(7), big(7)}));
    EXPECT_EQ(qz::enumFromTo(big(-2), big(1)).toVector(), (V{big(-2), big(-1), big(0), big(1)}));
    EXPECT_EQ(qz::enumFromTo(big(2), big(1)).toVector(), V{});
    EXPECT_EQ(qz::enumFromThenTo(big(0), big(3), big(10)).toVector(),
              (V{big(0), big(3), big(6), big(9)}));
    EXPECT_EQ(qz::enumFromThenTo(big(10), big(7), big(0)).toVector(),
              (V{big(10), big(7), big(4), big(1)}));
    EXPECT_EQ(qz::enumFromThenTo(big(10), big(7), big(11)).toVector(), V{});
    // A zero step never passes its limit, so this run is endless and must be cut with take. With
    // limit 4 the first element is already beyond it and the run is empty.
    EXPECT_EQ(qz::enumFromThenTo(big(5), big(5), big(5)).take(4).size(), 4u);
    EXPECT_EQ(qz::enumFromThenTo(big(5), big(5), big(4)).toVector(), V{});
    // Past Int's bounds without a break.
    const Integer maxI = big(std::numeric_limits<Int>::max());
    EXPECT_EQ(qz::enumFromTo(maxI, I::integerAdd(maxI, big(1))).toVector().size(), 2u);
    EXPECT_EQ(qz::succ(maxI), I::integerAdd(maxI, big(1)));
    EXPECT_EQ(qz::pred(big(std::numeric_limits<Int>::min())),
              I::integerSub(big(std::numeric_limits<Int>::min()), big(1)));
    EXPECT_EQ(qz::toEnum<Integer>(-5), big(-5));
    // 2^64 - 3 keeps the low 64 bits of -3, so the result is -3 and not an error.
    EXPECT_EQ(qz::fromEnum(I::integerAdd(two64, big(-3))), -3); // the low 64 bits
    EXPECT_EQ(qz::fromEnum(big(42)), 42);
}

TEST(NaturalEnum, StopsAtZeroGoingDownAndRefusesNegatives) {
    using V = std::vector<Natural>;
    // After 1 the next element would be -2, which no Natural can hold, so the run ends without an
    // error. The next check shows that 0 itself is still included.
    EXPECT_EQ(qz::enumFromThen(nat(7), nat(4)).toVector(), (V{nat(7), nat(4), nat(1)}));
    EXPECT_EQ(qz::enumFromThen(nat(6), nat(3)).toVector(), (V{nat(6), nat(3), nat(0)}));
    EXPECT_EQ(qz::enumFromThenTo(nat(9), nat(6), nat(2)).toVector(), (V{nat(9), nat(6), nat(3)}));
    EXPECT_EQ(qz::enumFromThenTo(nat(9), nat(6), nat(10)).toVector(), V{});
    EXPECT_EQ(qz::enumFromThenTo(nat(1), nat(3), nat(6)).toVector(), (V{nat(1), nat(3), nat(5)}));
    EXPECT_EQ(qz::enumFromTo(nat(3), nat(5)).toVector(), (V{nat(3), nat(4), nat(5)}));
    const Natural maxW = nat(~qz::Word(0));
    // The second element is 2^64, beyond a Word; the expected value is therefore built through
    // Integer.
    EXPECT_EQ(qz::enumFrom(maxW).take(2)[1],
              I::integerToNatural(I::integerAdd(I::integerFromNatural(maxW), big(1))));
    EXPECT_EQ(qz::enumFromThen(nat(2), nat(2)).take(3), (V{nat(2), nat(2), nat(2)}));

    EXPECT_EQ(errorOf([] { qz::toEnum<Natural>(-1); }), "toEnum: unexpected negative Int");
    // 2^63 is one past the largest Int. Unlike Integer, Natural refuses instead of keeping the low
    // bits.
    EXPECT_EQ(errorOf([] { qz::fromEnum(nat(qz::Word(1) << 63)); }),
              "fromEnum: out of Int range");
    EXPECT_EQ(qz::fromEnum(nat(12)), 12);
    EXPECT_EQ(qz::toEnum<Natural>(12), nat(12));
    EXPECT_EQ(qz::pred(nat(1)), nat(0));
    // Caught by hand because the kind is checked and not the message.
    try {
        qz::pred(nat(0));
        ADD_FAILURE() << "pred 0 must underflow";
    } catch (const qz::ArithException& e) {
        EXPECT_EQ(e.kind(), qz::ArithException::Kind::Underflow);
    }
}

} // namespace integer_enum_test_cpp
