// Exact arithmetic on stored representations, the powers of ten and digit rounding of Utils.
#include "Utils.hpp"
#include "fixtures.hpp"

namespace arithmetic_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;
namespace U = qz::Utils;
namespace I = qz::Orvik::Num::Integer;

// A sum scales the operand with the larger exponent down to the smaller one: 1e2 + 5e0 becomes 100
// + 5, stored as 105 at exponent 0. Trailing zeros stay, so 15e-1 - 5e-1 is stored as 10 at
// exponent -1, equal to 1 by value but not in representation.
TEST(Arithmetic, AlignsToTheSmallerExponentWithoutNormalising) {
    expectRep(sci(1, 2) + sci(5, 0), 105, 0);
    expectRep(sci(5, 0) + sci(1, 2), 105, 0);
    expectRep(sci(15, -1) - sci(5, -1), 10, -1);
    EXPECT_EQ(sci(15, -1) - sci(5, -1), S::fromInteger(Integer::IS(1)));
    expectRep(sci(2, 3) * sci(5, -1), 10, 2);
    expectRep(sci(10, 0) + sci(0, 0), 10, 0);
    // A zero still takes part in the alignment: its exponent -4 is the smaller one, so 7 is scaled
    // to 70000.
    expectRep(sci(0, -4) + sci(7, 0), 70000, -4);
    expectRep(S::fromInteger(Integer::IS(100)), 100, 0);
    expectRep(S::negate(sci(0, 7)), 0, 7);
    expectRep(S::abs(sci(("-" + tenTo(25)).c_str(), 3)), big(tenTo(25).c_str()), 3);
}

TEST(Arithmetic, Signum) {
    expectRep(S::signum(sci(-300, 5)), -1, 0);
    expectRep(S::signum(sci(0, 9)), 0, 0);
    expectRep(S::signum(sci("1180591620717411303424", -3)), 1, 0); // 2^70
    expectRep(S::signum(sci("-1180591620717411303424", -3)), -1, 0);
}

TEST(Arithmetic, HostileExponentsAreRefusedAtOnce) {
    // alignment over 2^62 places and an exponent sum past 64 bits
    EXPECT_EQ(arithOf([] { (void)(sci(1, 4611686018427387904) + sci(1, 0)); }), qz::ArithException::Kind::Overflow);
    EXPECT_EQ(arithOf([] { (void)(sci(1, INT64_MAX) - sci(1, INT64_MIN)); }), qz::ArithException::Kind::Overflow);
    EXPECT_EQ(arithOf([] { (void)(sci(1, INT64_MAX) * sci(1, 1)); }), qz::ArithException::Kind::Overflow);
    // The refusal depends on the size of the gap: 1000 places are far below powerLimit, so this
    // sum is formed in full as a 1, 999 zeros and a 1.
    expectRep(sci(1, 1000) + sci(1, 0), big((tenTo(1000).substr(0, 1000) + "1").c_str()), 0);
}

TEST(Utils, Powers) {
    const Integer* t = U::expts10();
    EXPECT_EQ(t[0], Integer::IS(1));
    EXPECT_EQ(t[322], I::integerMul(t[161], t[161]));
    EXPECT_EQ(t[323], I::integerMul(t[322], Integer::IS(10)));
    EXPECT_EQ(U::magnitude<Integer>(0), Integer::IS(1));
    // 324 is the first exponent past the table, so the last slot is multiplied by 10^(324 - 323).
    EXPECT_EQ(U::magnitude<Integer>(324), I::integerMul(t[323], Integer::IS(10)));
    EXPECT_EQ(I::toString(U::magnitude<Integer>(1000)), tenTo(1000));
    EXPECT_EQ(U::magnitude<Int>(3), 1000);
    // in a fixed-width type the power wraps as its arithmetic does
    EXPECT_EQ(Word(U::magnitude<Int>(20)), Word(7766279631452241920ULL));
    // 10^400 is divisible by 2^400, so its low 8 bits are zero.
    EXPECT_EQ(U::magnitude<qz::Word8>(400), qz::Word8(0));
    EXPECT_EQ(arithOf([] { U::magnitudeInteger(U::powerLimit + 1); }), qz::ArithException::Kind::Overflow);
    EXPECT_EQ(U::i2d(7), U'7');
}

TEST(Utils, RoundTo) {
    using V = std::vector<Int>;
    // On a tie the last kept digit decides: {2, 5} cut to one digit stays 2, while {3, 5} becomes
    // 4. A non-zero digit after the 5 breaks the tie upwards, so {2, 5, 1} gives 3. With no digit
    // kept, {5} rounds down to nothing.
    struct Case { Int d; V in; Int carry; V out; } cases[] = {
        {0, {5}, 0, {}},           {0, {5, 0, 0}, 0, {}},      {0, {5, 0, 1}, 1, {1}},
        {0, {6}, 1, {1}},          {0, {4, 9}, 0, {}},         {1, {2, 5}, 0, {2}},
        {1, {3, 5}, 0, {4}},       {1, {2, 5, 1}, 0, {3}},     {2, {9, 9, 5}, 1, {1, 0, 0}},
        {2, {9, 9, 4}, 0, {9, 9}}, {3, {1, 2}, 0, {1, 2, 0}},  {0, {}, 0, {}},
        {-1, {1, 2}, 0, {1, 2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.d);
        auto [c, ds] = U::roundTo(k.d, k.in);
        EXPECT_EQ(c, k.carry);
        EXPECT_EQ(ds, k.out);
    }
    // a long kept run is walked without recursion
    auto [c, ds] = U::roundTo(2000000, V(2000001, 9));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(ds.size(), 2000001u);
}

TEST(Utils, IntegerLog10IsExactAtEverySize) {
    EXPECT_EQ(U::integerLog10_(Integer::IS(1)), 0);
    EXPECT_EQ(U::integerLog10_(Integer::IS(9)), 0);
    EXPECT_EQ(U::integerLog10_(Integer::IS(10)), 1);
    EXPECT_EQ(U::integerLog10_(big("9223372036854775808")), 18);
    EXPECT_EQ(U::integerLog10_(big("18446744073709551615")), 19);
    EXPECT_EQ(U::integerLog10_(Integer::IS(INT64_MAX)), 18);
    // 10^k and 10^k - 1 are neighbours with different answers, so an estimate that is off by one
    // in either direction fails here. From k = 19 on, both lie beyond the signed 64-bit range.
    for (std::size_t k : {19u, 20u, 38u, 39u, 100u, 307u, 308u, 1000u, 4000u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(U::integerLog10_(big(tenTo(k).c_str())), Int(k));
        EXPECT_EQ(U::integerLog10_(big(std::string(k, '9').c_str())), Int(k) - 1);
    }
    EXPECT_EQ(U::integerLog10_(Integer::IS(0)), 0);
    EXPECT_EQ(U::integerLog10_(Integer::IS(-5)), 0);
}

} // namespace arithmetic_test_cpp
