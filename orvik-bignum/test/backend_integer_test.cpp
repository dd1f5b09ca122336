// The back ends' operations on whole integers: extended gcd, modular inverse and modular
// power, on both back ends, against GMP integers.
#include "backend_support.hpp"

#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace backend_integer_test_cpp {

using namespace backend_test;
namespace I = qz::Orvik::Num::Integer;
namespace N = qz::Orvik::Num::Natural;
namespace GMPB = qz::Orvik::Num::Backend::GMP;
namespace NatB = qz::Orvik::Num::Backend::Native;

namespace {

// One row per back end. The signatures are spelled out in full, so a back end whose function takes
// or returns other types fails to compile here.
struct IntOps {
    std::string_view name;
    std::tuple<I::Integer, I::Integer, I::Integer> (*gcde)(const I::Integer&, const I::Integer&);
    std::optional<N::Natural> (*recip)(const I::Integer&, const N::Natural&);
    N::Natural (*powmod)(const I::Integer&, const N::Natural&, const N::Natural&);
};
const IntOps kGmp{"gmp", GMPB::integer_gcde, GMPB::integer_recip_mod, GMPB::integer_powmod};
const IntOps kNative{"native", NatB::integer_gcde, NatB::integer_recip_mod, NatB::integer_powmod};

// Conversions between the number types and GMP integers.
I::Integer toInteger(const Z& z) {
    // GMP keeps the sign apart from the limbs, so limbs() yields only |z| and the sign has to be
    // passed on separately, as 1 for negative.
    Limbs mag = Z(z).limbs();
    return I::integerFromBigNatSign(mpz_sgn(z.z) < 0 ? 1 : 0, arr(mag));
}
N::Natural toNatural(const Z& z) { return N::naturalFromBigNat(arr(z.limbs())); }
// The result goes into an existing Z, which must already be initialised because mpz_neg and
// mpz_set write into it. Any old value is replaced.
void fromInteger(Z& out, const I::Integer& x) {
    auto [sign, mag] = I::integerToBigNatSign(x);
    Z m(limbs(mag));
    if (sign == 1) mpz_neg(out.z, m.z);
    else mpz_set(out.z, m.z);
}
Limbs naturalLimbs(const N::Natural& n) { return limbs(N::naturalToBigNat(n)); }
Z zOf(long v) {
    Z z;
    mpz_set_si(z.z, v);
    return z;
}

// Each TEST_P body runs once per table, so both back ends face the same cases and, with the fixed
// seeds, the same random operands.
class IntegerOps : public ::testing::TestWithParam<const IntOps*> {
protected:
    const IntOps& ops() const { return *GetParam(); }

    // g = gcd(|a|, |b|) >= 0 and g = a x + b y, checked on GMP integers.
    void checkGcde(const Z& a, const Z& b) {
        auto [g, x, y] = ops().gcde(toInteger(a), toInteger(b));
        EXPECT_TRUE(I::integerCheck(g) && I::integerCheck(x) && I::integerCheck(y));
        Z zg, zx, zy, want, lhs, t;
        fromInteger(zg, g);
        fromInteger(zx, x);
        fromInteger(zy, y);
        // mpz_gcd is never negative, whatever the signs of its operands, so this comparison also
        // fixes the sign of g: for (-4, 6) only 2 passes, not -2.
        mpz_gcd(want.z, a.z, b.z);
        EXPECT_EQ(mpz_cmp(zg.z, want.z), 0);
        // The signed a and b are used here, so coefficients that only fit |a| and |b| fail.
        mpz_mul(lhs.z, a.z, zx.z);
        mpz_mul(t.z, b.z, zy.z);
        mpz_add(lhs.z, lhs.z, t.z);
        EXPECT_EQ(mpz_cmp(lhs.z, zg.z), 0);
    }
};

TEST_P(IntegerOps, ExtendedGcd) {
    // The pairs cover each mix of signs, equal operands, operands of 1 and -1, and a smaller
    // number on either side.
    const long pairs[][2] = {{240, 46}, {-4, 6}, {4, -6}, {-4, -6}, {7, 7}, {1, 1000}, {-1, 1},
                             {1000, 1}, {17, 5}};
    for (auto [a, b] : pairs) checkGcde(zOf(a), zOf(b));
    auto [g, x, y] = ops().gcde(I::Integer(240), I::Integer(46));
    EXPECT_EQ(g, I::Integer(2));
    EXPECT_EQ(I::Integer(240) * x + I::Integer(46) * y, I::Integer(2));

    Gen gen(21);
    for (int it = 0; it < 40; ++it) {
        // Sizes run from 1 to 12 limbs. uniform never returns zero for them, so the loop does not
        // reach gcd(0, b).
        Z a(gen.uniform(1 + static_cast<Int>(gen.below(12)))), b(gen.uniform(1 + static_cast<Int>(gen.below(12))));
        Z c(gen.uniform(1 + static_cast<Int>(gen.below(3))));
        // Random numbers seldom share a large factor. Multiplying both by c makes the gcd a
        // multiple of c, which can span several limbs.
        if (it % 2 == 0) {
            mpz_mul(a.z, a.z, c.z);
            mpz_mul(b.z, b.z, c.z);
        }
        // The two periods mix the signs: round 3 negates a, round 5 negates b, and round 15
        // negates both.
        if (it % 3 == 0) mpz_neg(a.z, a.z);
        if (it % 5 == 0) mpz_neg(b.z, b.z);
        checkGcde(a, b);
    }
    // The edge of the machine int: -2^63 and 2^63.
    Z minInt, twoTo63;
    // The magnitude 2^63 has no positive signed 64-bit counterpart, so negating the machine value
    // would overflow. Here the gcd with 2^63 is 2^63 itself, and with 6 it is 2.
    mpz_set_si(minInt.z, std::numeric_limits<long>::min());
    mpz_ui_pow_ui(twoTo63.z, 2, 63);
    checkGcde(minInt, twoTo63);
    checkGcde(minInt, zOf(6));
}

TEST_P(IntegerOps, ModularInverse) {
    // An empty inv means that x and m share a factor. Negative and oversized x are reduced first:
    // -3 is 4 mod 7 and 4 * 2 = 8 = 1, while 10 is 3 mod 7 and so shares the inverse 5.
    struct Case { long x; unsigned long m; std::optional<unsigned long> inv; };
    const Case cases[] = {
        {3, 7, 5}, {2, 4, std::nullopt}, {6, 9, std::nullopt}, {-3, 7, 2}, {10, 7, 5},
        {1, 2, 1}, {-1, 1000, 999},
    };
    for (const auto& c : cases) {
        auto r = ops().recip(I::Integer(c.x), N::Natural(c.m));
        // This has to be an ASSERT: if only r held a value, the code below would dereference an
        // empty c.inv.
        ASSERT_EQ(r.has_value(), c.inv.has_value()) << c.x << " mod " << c.m;
        if (r) {
            EXPECT_EQ(*r, N::Natural(*c.inv));
        }
    }
    Gen gen(22);
    for (int it = 0; it < 40; ++it) {
        Z x(gen.uniform(1 + static_cast<Int>(gen.below(8)))), m(gen.uniform(1 + static_cast<Int>(gen.below(8))));
        // uniform returns at least 1, so this drops only the modulus 1.
        if (mpz_cmp_ui(m.z, 2) < 0) continue;
        if (it % 2 == 0) mpz_neg(x.z, x.z);
        Z want;
        // mpz_invert returns 0 when there is no inverse and leaves want undefined, so want is read
        // only once both sides agree that one exists.
        bool has = mpz_invert(want.z, x.z, m.z) != 0;
        auto r = ops().recip(toInteger(x), toNatural(m));
        ASSERT_EQ(r.has_value(), has);
        if (r) {
            EXPECT_EQ(naturalLimbs(*r), want.limbs());
        }
    }
}

TEST_P(IntegerOps, ModularPower) {
    EXPECT_EQ(ops().powmod(I::Integer(-2), N::Natural(3), N::Natural(5)), N::Natural(2));
    EXPECT_EQ(ops().powmod(I::Integer(-2), N::Natural(2), N::Natural(5)), N::Natural(4));
    // A zero residue must stay 0 for a negative base. Computing m - 0 would give 5, which is out
    // of range.
    EXPECT_EQ(ops().powmod(I::Integer(-5), N::Natural(3), N::Natural(5)), N::Natural(0));
    EXPECT_EQ(ops().powmod(I::Integer(0), N::Natural(3), N::Natural(5)), N::Natural(0));
    EXPECT_EQ(ops().powmod(I::Integer(3), N::Natural(1), N::Natural(2)), N::Natural(1));
    Gen gen(23);
    for (int it = 0; it < 40; ++it) {
        // The base may have 10 limbs and the modulus at most 6, so bases larger than the modulus
        // occur. The exponent is at least 1.
        Z b(gen.uniform(1 + static_cast<Int>(gen.below(10)))), e(gen.uniform(1 + static_cast<Int>(gen.below(2)))),
            m(gen.uniform(1 + static_cast<Int>(gen.below(6))));
        if (mpz_cmp_ui(m.z, 2) < 0) continue;
        if (it % 2 == 0) mpz_neg(b.z, b.z);
        Z want;
        // mpz_powm gives a result in 0..m-1 for a negative base too, so the limbs can be compared
        // without adjusting the sign.
        mpz_powm(want.z, b.z, e.z, m.z);
        N::Natural r = ops().powmod(toInteger(b), toNatural(e), toNatural(m));
        EXPECT_TRUE(N::naturalCheck(r));
        EXPECT_EQ(naturalLimbs(r), want.limbs());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, IntegerOps, ::testing::Values(&kGmp, &kNative),
                         [](const ::testing::TestParamInfo<const IntOps*>& p) {
                             // The table's name becomes the test's suffix. GoogleTest accepts only
                             // letters, digits and underscores there.
                             return std::string(p.param->name);
                         });

TEST(NativeBackend, PowerAccumulatorStartsAtOne) {
    EXPECT_EQ(NatB::bignat_powmod1(), N::Natural(1));
    // 130 = 2 * 64 + 2, so two whole words and two bits. 64 is exactly one word with no bits left
    // over.
    EXPECT_EQ(NatB::count_words_bits(130), (std::pair<Word, Word>{2, 2}));
    EXPECT_EQ(NatB::count_words_bits_int(64), (std::pair<Int, Int>{1, 0}));
}

TEST(NativeBackend, InnerMultiplyLoopAndNormalisedDivision) {
    // r += a[1..] * w at offset j = 1, carrying into r[sa + j].
    MutableWordArray r = WA::newWordArray(4);
    // The loop adds to what r already holds, so r has to start at zero.
    WA::mwaFill(r, 0, 0, 4);
    NatB::bignat_mul_mul(r, arr({7, kMax, 2}), 3, 1, 1, 0);
    // Limb a[1] lands at r[2], and a[0] = 7 must not contribute. 3 * (2^64 - 1) leaves 2^64 - 3
    // and carries 2, then 3 * 2 + 2 = 8, so r ends as {0, 0, 2^64 - 3, 8}.
    Z want(Limbs{0, 0, kMax, 2});
    mpz_mul_ui(want.z, want.z, 3);
    EXPECT_EQ(trimmed(limbs(r)), want.limbs());

    // u did not grow: the top quotient limb comes from one comparison.
    Limbs v{5, Word(1) << 63};
    MutableWordArray u = WA::newWordArray(3);
    u[0] = 9;
    u[1] = 6;
    u[2] = (Word(1) << 63) + 1;
    MutableWordArray q = WA::newWordArray(2);
    // The top quotient limb is 1 because u's top limb exceeds v's. What remains is 2^128 + 2^64 +
    // 9, and taking 2v = 2^128 + 10 from it leaves 2^64 - 1. So q is {2, 1}, and u is overwritten
    // with the remainder.
    NatB::bignat_quotrem_normalized(q, u, arr(v));
    Z zu(Limbs{9, 6, (Word(1) << 63) + 1}), zv(v), zq, zr;
    mpz_tdiv_qr(zq.z, zr.z, zu.z, zv.z);
    EXPECT_EQ(trimmed(limbs(q)), zq.limbs());
    EXPECT_EQ(trimmed(limbs(u)), zr.limbs());
}

} // namespace

}  // namespace backend_integer_test_cpp
