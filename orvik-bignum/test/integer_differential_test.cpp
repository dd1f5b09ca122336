// Every Integer operation against GMP on random signed operands that favour the edges of
// the machine-int range and of the limb boundaries; each result must also be canonical.
#include "integer_oracle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace integer_differential_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::Integer;
using qz::EQ;
using qz::GT;
using qz::LT;

namespace {
Int sgn(const Z& z) { return mpz_sgn(z.z); }

// A big value as a double, the way the selected back end converts its magnitude: GMP
// truncates the whole value; the native back end rounds each limb times 2^(64 i) and sums
// the terms from the least significant limb up.
double bigEncodedDouble(const Z& z) {
#if defined(QZ_BIGNUM_BACKEND_NATIVE)
    double d = 0.0;
    for (std::size_t i = 0; i < mpz_size(z.z); ++i)
        d += std::ldexp(static_cast<double>(mpz_getlimbn(z.z, static_cast<mp_size_t>(i))),
                        static_cast<int>(64 * i));
    return sgn(z) < 0 ? -d : d;
#else
    return mpz_get_d(z.z);
#endif
}
} // namespace

TEST(IntegerDifferential, ArithmeticAndComparison) {
    Gen g(4242);
    for (int iter = 0; iter < 1500; ++iter) {
        Z za = g.integer(iter % 4 == 0 ? 1 : 5), zb = g.integer(iter % 3 == 0 ? 1 : 5);
        Integer a = intOf(za), b = intOf(zb);
        SCOPED_TRACE(za.str() + " , " + zb.str());
        int c = mpz_cmp(za.z, zb.z);
        EXPECT_EQ(integerCompare(a, b), c < 0 ? LT : c > 0 ? GT : EQ);
        EXPECT_EQ(a == b, c == 0);
        Z want;
        mpz_add(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a + b, want));
        mpz_sub(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a - b, want));
        mpz_mul(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a * b, want));
        mpz_neg(want.z, za.z);
        EXPECT_TRUE(matches(-a, want));
        mpz_abs(want.z, za.z);
        EXPECT_TRUE(matches(integerAbs(a), want));
        EXPECT_EQ(integerSignum_u(a), sgn(za));
        if (sgn(zb) != 0) {
            Z q, r;
            mpz_tdiv_qr(q.z, r.z, za.z, zb.z);
            auto [gq, gr] = integerQuotRem(a, b);
            EXPECT_TRUE(matches(gq, q));
            EXPECT_TRUE(matches(gr, r));
            EXPECT_TRUE(matches(a / b, q));
            EXPECT_TRUE(matches(a % b, r));
            mpz_fdiv_qr(q.z, r.z, za.z, zb.z);
            auto [fq, fr] = integerDivMod(a, b);
            EXPECT_TRUE(matches(fq, q));
            EXPECT_TRUE(matches(fr, r));
            EXPECT_TRUE(matches(integerDiv(a, b), q));
            EXPECT_TRUE(matches(integerMod(a, b), r));
        }
        mpz_gcd(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(integerGcd(a, b), want));
        mpz_lcm(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(integerLcm(a, b), want));
        auto [gg, gx, gy] = integerGcde(a, b);
        mpz_gcd(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(gg, want));
        EXPECT_TRUE(sameInteger(a * gx + b * gy, gg));
    }
}

// Operands of ten to a hundred limbs, where the quotient-only division serves `quot`, `div`
// of like signs and the naturals' quotient: each dividend form in all four sign pairs.
TEST(IntegerDifferential, QuotientsOfTenToAHundredLimbs) {
    namespace NT = qz::Orvik::Num::Natural;
    enum class Form { Random, Exact, ExactMinusOne, ShortTop };
    struct Case {
        int nl, dl;
        Form form;
    };
    const Case cases[] = {
        {20, 10, Form::Random},       {60, 30, Form::Random},   {200, 100, Form::Random},
        {11, 10, Form::Random},       {100, 99, Form::Random},  {130, 100, Form::Random},
        {20, 10, Form::Exact},        {200, 100, Form::Exact},  {20, 10, Form::ExactMinusOne},
        {200, 100, Form::ExactMinusOne},
        // The dividend's top limb below the divisor's: the quotient is a limb shorter than
        // the nl - dl + 1 the division is given.
        {20, 10, Form::ShortTop},     {60, 30, Form::ShortTop}, {200, 100, Form::ShortTop},
    };
    std::mt19937_64 rng(2024);
    auto draw = [&](int n) {
        Limbs v(static_cast<std::size_t>(n));
        for (auto& w : v) w = rng();
        if (v.back() == 0) v.back() = 1;
        return v;
    };
    for (const Case& c : cases) {
        Z d = Z::ofLimbs(draw(c.dl)), n;
        if (c.form == Form::Random || c.form == Form::ShortTop) {
            Limbs v = draw(c.nl);
            if (c.form == Form::ShortTop) {
                Limbs dv = d.magnitude();
                v.back() = dv.back() > 1 ? dv.back() / 2 : 1;
            }
            n = Z::ofLimbs(v);
        } else {
            Z q = Z::ofLimbs(draw(c.nl - c.dl));
            mpz_mul(n.z, q.z, d.z);
            if (c.form == Form::ExactMinusOne) mpz_sub_ui(n.z, n.z, 1);
        }
        for (int signs = 0; signs < 4; ++signs) {
            Z sn = n, sd = d;
            if (signs & 1) mpz_neg(sn.z, sn.z);
            if (signs & 2) mpz_neg(sd.z, sd.z);
            Integer a = intOf(sn), b = intOf(sd);
            SCOPED_TRACE(std::to_string(c.nl) + "/" + std::to_string(c.dl) + " form " +
                         std::to_string(int(c.form)) + " signs " + std::to_string(signs));
            Z q, r;
            mpz_tdiv_q(q.z, sn.z, sd.z);
            EXPECT_TRUE(matches(integerQuot(a, b), q));
            EXPECT_TRUE(matches(a / b, q));
            mpz_tdiv_qr(q.z, r.z, sn.z, sd.z);
            auto [tq, tr] = integerQuotRem(a, b);
            EXPECT_TRUE(matches(tq, q));
            EXPECT_TRUE(matches(tr, r));
            EXPECT_TRUE(matches(integerRem(a, b), r));
            mpz_fdiv_q(q.z, sn.z, sd.z);
            EXPECT_TRUE(matches(integerDiv(a, b), q));
            mpz_fdiv_qr(q.z, r.z, sn.z, sd.z);
            auto [fq, fr] = integerDivMod(a, b);
            EXPECT_TRUE(matches(fq, q));
            EXPECT_TRUE(matches(fr, r));
            EXPECT_TRUE(matches(integerMod(a, b), r));
        }
        Z q;
        mpz_tdiv_q(q.z, n.z, d.z);
        EXPECT_TRUE(matches(NT::naturalQuot(natOf(n), natOf(d)), q));
        // The lcm divides the product by the gcd exactly.
        Z l;
        mpz_lcm(l.z, n.z, d.z);
        EXPECT_TRUE(matches(NT::naturalLcm(natOf(n), natOf(d)), l));
    }
}

// A dividend one or two limbs longer than a divisor of two: the quotient lands on either side
// of the machine int (2^63 - 1, 2^63 whose negative is the least int, 2^63 + 1) and of one
// limb, and must come back in its canonical form with the sign of the operands.
TEST(IntegerDifferential, QuotientsAtTheMachineIntBoundary) {
    const Word k2p63 = Word(1) << 63;
    struct Case {
        Limbs q; // the quotient's magnitude
        Word below; // subtracted from q * d: 0 keeps it exact, 1 makes the quotient q - 1
    };
    const Case cases[] = {
        {{1}, 0},          {{2}, 1},          {{k2p63 - 1}, 0}, {{k2p63}, 0},
        {{k2p63}, 1},      {{k2p63 + 1}, 0},  {{k2p63 + 1}, 1}, {{~Word(0)}, 0},
        {{0, 1}, 0},       {{0, 1}, 1},       {{5, 7}, 0},      {{0, k2p63}, 1},
    };
    const Z d = Z::ofLimbs({0x9e3779b97f4a7c15u, 0x243f6a8885a308d3u});
    for (const Case& c : cases) {
        Z n = Z::ofLimbs(c.q);
        mpz_mul(n.z, n.z, d.z);
        mpz_sub_ui(n.z, n.z, c.below);
        for (int signs = 0; signs < 4; ++signs) {
            Z sn = n, sd = d;
            if (signs & 1) mpz_neg(sn.z, sn.z);
            if (signs & 2) mpz_neg(sd.z, sd.z);
            SCOPED_TRACE(sn.str() + " / " + sd.str());
            Integer a = intOf(sn), b = intOf(sd);
            Z q, r;
            mpz_tdiv_qr(q.z, r.z, sn.z, sd.z);
            EXPECT_TRUE(matches(integerQuot(a, b), q));
            auto [tq, tr] = integerQuotRem(a, b);
            EXPECT_TRUE(matches(tq, q));
            EXPECT_TRUE(matches(tr, r));
        }
    }
}

TEST(IntegerDifferential, Bits) {
    Gen g(777);
    for (int iter = 0; iter < 1500; ++iter) {
        Z za = g.integer(iter % 4 == 0 ? 1 : 4), zb = g.integer(iter % 3 == 0 ? 1 : 4);
        Integer a = intOf(za), b = intOf(zb);
        SCOPED_TRACE(za.str() + " , " + zb.str());
        Z want;
        mpz_and(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a & b, want));
        mpz_ior(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a | b, want));
        mpz_xor(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a ^ b, want));
        mpz_com(want.z, za.z);
        EXPECT_TRUE(matches(~a, want));
        Word n = g() % 4 == 0 ? g() % 3 * 64 : g() % 300;
        mpz_mul_2exp(want.z, za.z, n);
        EXPECT_TRUE(matches(a << n, want));
        mpz_fdiv_q_2exp(want.z, za.z, n);
        EXPECT_TRUE(matches(a >> n, want));
        EXPECT_EQ(integerTestBit(a, n), mpz_tstbit(za.z, n) != 0);
        Z mag;
        mpz_abs(mag.z, za.z);
        Int pc = static_cast<Int>(mpz_popcount(mag.z));
        EXPECT_EQ(integerPopCount(a), sgn(za) < 0 ? -pc : pc);
        Word low = mpz_sgn(za.z) == 0 ? 0 : mpz_getlimbn(za.z, 0);
        EXPECT_EQ(integerToWord(a), sgn(za) < 0 ? Word(0) - low : low);
        if (sgn(za) > 0) {
            EXPECT_EQ(integerLog2(a), mpz_sizeinbase(za.z, 2) - 1);
            EXPECT_EQ(integerSizeInBase(10, a), mag.str().size());
            EXPECT_EQ(integerLogBaseWord(10, a), mag.str().size() - 1);
        }
        if (sgn(za) != 0) {
            EXPECT_EQ(integerSizeInBase(10, a), mag.str().size());
        }
        // Machine ints convert to nearest; big values as the back end converts them.
        double d = integerEncodeDouble(a, 0);
        if (a.isIS()) {
            EXPECT_EQ(d, static_cast<double>(a.smallInt()));
        } else {
            EXPECT_EQ(d, bigEncodedDouble(za));
        }
        std::vector<Word8> buf(64, 0xEE);
        Word len = integerToAddr(a, buf.data(), 1);
        EXPECT_EQ(len, sgn(za) == 0 ? 0 : integerSizeInBase(256, a));
        EXPECT_TRUE(matches(integerFromAddr(len, buf.data(), 1), mag));
    }
}

TEST(IntegerDifferential, ModularPowersAndInverses) {
    Gen g(31337);
    for (int iter = 0; iter < 600; ++iter) {
        Z zb = g.integer(3), ze = g.integer(iter % 2 == 0 ? 1 : 2), zm = g.nat(iter % 3 == 0 ? 1 : 3);
        Integer b = intOf(zb), e = intOf(ze);
        Natural m = natOf(zm);
        SCOPED_TRACE(zb.str() + " ^ " + ze.str() + " mod " + zm.str());
        auto got = integerPowMod(b, e, m);
        if (sgn(zm) == 0) {
            EXPECT_EQ(got, std::nullopt);
            continue;
        }
        // The special cases in the order the operation tests them, then GMP.
        std::optional<Z> want;
        Z w;
        if (mpz_cmp_ui(zm.z, 1) == 0) {
            want = w;
        } else if (sgn(ze) == 0 || mpz_cmp_ui(zb.z, 1) == 0) {
            mpz_set_ui(w.z, 1);
            want = w;
        } else if (sgn(zb) == 0) {
            want = w;
        } else if (sgn(ze) > 0 || mpz_invert(w.z, zb.z, zm.z) != 0) {
            mpz_powm(w.z, zb.z, ze.z, zm.z);
            want = w;
        }
        ASSERT_EQ(got.has_value(), want.has_value());
        if (want) {
            EXPECT_TRUE(matches(*got, *want));
        }
        if (sgn(zb) != 0 && mpz_cmp_ui(zm.z, 1) > 0) {
            Z inv;
            bool has = mpz_invert(inv.z, zb.z, zm.z) != 0;
            auto r = integerRecipMod(b, m);
            EXPECT_EQ(r.has_value(), has);
            if (has && r) {
                EXPECT_TRUE(matches(*r, inv));
            }
        }
    }
}

}  // namespace integer_differential_test_cpp
