// The back-end contract, run on both back ends and checked against GMP integers: random
// operands of 1 to a few hundred limbs (and the edge sizes), the fixed cases each operation
// is known for, and the output sizes the callers allocate (canaries past the end).
#include "backend_support.hpp"

#include "Orvik/Num/Backend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace backend_contract_test_cpp {

using namespace backend_test;

namespace {

// Test bodies written with TEST_P run once for each table of operations listed in
// INSTANTIATE_TEST_SUITE_P, so anything asserted there must hold for both back ends. Behaviour in
// which they differ, such as rounding to double, belongs in the plain TEST blocks further down.
class Contract : public ::testing::TestWithParam<const Ops*> {
protected:
    const Ops& ops() const { return *GetParam(); }
};

// The sizes cluster around 32 and 64 limbs. 32 is also the largest capacity WordArray recycles
// through its per-thread cache, so 31, 32 and 33 straddle that limit too. No entry is 0; empty
// operands are covered by the fixed cases.
const Int kSizes[] = {1, 2, 3, 4, 7, 31, 32, 33, 63, 64, 65, 100, 129, 257, 300};

Int pickSize(Gen& g) { return kSizes[g.below(std::size(kSizes))]; }
// Alternately the edge-value limbs and uniform ones.
Limbs it_limbs(Gen& g, Int n) { return g.below(2) == 0 ? g.limbs(n) : g.uniform(n); }

TEST_P(Contract, Name) {
    EXPECT_TRUE(ops().name == "gmp" || ops().name == "native");
}

TEST_P(Contract, Compare) {
    Gen g(1);
    for (int it = 0; it < 200; ++it) {
        Int n = pickSize(g);
        Limbs a = g.limbs(n), b = g.limbs(n);
        // Independent random operands would hardly ever be equal, so equality is forced on every
        // fourth round to reach the 0 result.
        if (it % 4 == 0) b = a;
        if (it % 4 == 1) b[g.below(static_cast<Word>(n))] ^= 1; // one limb differs
        int want = mpz_cmp(Z(a).z, Z(b).z);
        // mpz_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1 before the
        // exact comparison: a return of 5 becomes 1 - 0 = 1.
        want = (want > 0) - (want < 0);
        EXPECT_EQ(ops().compare(arr(a), arr(b)), want);
    }
    EXPECT_EQ(ops().compare(arr({kMax}), arr({1})), 1); // unsigned limbs
    // 2^64 against 2^64 - 1 stored with a zero top limb. The top limbs, 1 and 0, must settle it
    // although the low limbs, 0 and kMax, order the other way.
    EXPECT_EQ(ops().compare(arr({0, 1}), arr({kMax, 0})), 1);
}

TEST_P(Contract, AddAndSub) {
    Gen g(2);
    for (int it = 0; it < 300; ++it) {
        Limbs a = g.limbs(pickSize(g)), b = g.limbs(pickSize(g));
        Int sa = static_cast<Int>(a.size()), sb = static_cast<Int>(b.size());
        Z za(a), zb(b), want;
        mpz_add(want.z, za.z, zb.z);
        // One limb beyond the longer operand, for the carry out. The two lengths are drawn
        // independently, so add also gets the shorter operand first.
        Out r(std::max(sa, sb) + 1);
        ops().add(r, arr(a), arr(b));
        EXPECT_EQ(r.trimmedResult(), want.limbs());
        EXPECT_TRUE(r.guardsIntact());

        Word w = g.word();
        // The _ui functions of GMP take an unsigned long, so a full limb passes through whole only
        // where that type has 64 bits.
        mpz_add_ui(want.z, za.z, w);
        Out rw(sa + 1);
        ops().add_word(rw, arr(a), w);
        EXPECT_EQ(rw.trimmedResult(), want.limbs());
        EXPECT_TRUE(rw.guardsIntact());

        // a - b with sa >= sb; reports 0 exactly when b > a.
        const Limbs& x = sa >= sb ? a : b;
        // Swapping by length alone gives sub its longer operand first. With equal lengths y can
        // still be the larger value, and that is what produces the 0 result.
        const Limbs& y = sa >= sb ? b : a;
        Z zx(x), zy(y);
        Out rs(static_cast<Int>(x.size()));
        Int ok = ops().sub(rs, arr(x), arr(y));
        EXPECT_EQ(ok, mpz_cmp(zx.z, zy.z) >= 0 ? 1 : 0);
        // After a reported failure the limbs in rs are not compared, as they hold no defined
        // difference. The canaries below are checked either way, so even a failing subtraction
        // must stay within its output.
        if (ok) {
            mpz_sub(want.z, zx.z, zy.z);
            EXPECT_EQ(rs.trimmedResult(), want.limbs());
        }
        EXPECT_TRUE(rs.guardsIntact());

        Word v = g.nonZeroWord();
        Out rsw(sa);
        Int okw = ops().sub_word(rsw, arr(a), v);
        EXPECT_EQ(okw, mpz_cmp_ui(za.z, v) >= 0 ? 1 : 0);
        if (okw) {
            mpz_sub_ui(want.z, za.z, v);
            EXPECT_EQ(rsw.trimmedResult(), want.limbs());
        }
        EXPECT_TRUE(rsw.guardsIntact());
    }
}

TEST_P(Contract, AddAndSubEdges) {
    struct Case { Limbs a, b, sum; };
    // The sums are exact limb lists. In the last case 2 * (2^128 - 1) = 2^129 - 2, which is {kMax
    // - 1, kMax, 1} and fills the spare limb.
    const Case cases[] = {
        {{kMax}, {1}, {0, 1}},
        {{1, 5}, {1}, {2, 5}}, // r shrunk from three limbs to two
        {{kMax, kMax, 3}, {1}, {0, 0, 4}},
        {{kMax, kMax}, {kMax, kMax}, {kMax - 1, kMax, 1}},
    };
    for (const auto& c : cases) {
        Out r(static_cast<Int>(std::max(c.a.size(), c.b.size())) + 1);
        ops().add(r, arr(c.a), arr(c.b));
        EXPECT_EQ(r.result(), c.sum); // the exact size, not just the value
        // The operands are exchanged, so the carry also has to travel through the longer number
        // when that comes second.
        Out r2(static_cast<Int>(std::max(c.a.size(), c.b.size())) + 1);
        ops().add(r2, arr(c.b), arr(c.a));
        EXPECT_EQ(r2.result(), c.sum);
    }
    Out rw(2);
    ops().add_word(rw, arr({5}), kMax);
    // 5 + (2^64 - 1) = 2^64 + 4, so the carry takes the second limb. In the next case nothing
    // carries out of {5, 9}, and the three-limb output must shrink to two.
    EXPECT_EQ(rw.result(), (Limbs{4, 1}));
    Out rw2(3);
    ops().add_word(rw2, arr({5, 9}), 1);
    EXPECT_EQ(rw2.result(), (Limbs{6, 9}));

    Out s(2);
    EXPECT_EQ(ops().sub(s, arr({0, 1}), arr({1})), 1);
    // 2^64 - 1 leaves a zero top limb, and sub keeps it: the output stays two limbs long, unlike
    // add, which drops an unused top limb. A caller that needs a normal form has to trim.
    EXPECT_EQ(s.result(), (Limbs{kMax, 0}));
    Out s1(1);
    EXPECT_EQ(ops().sub(s1, arr({1}), arr({2})), 0);
    Out s2(2);
    EXPECT_EQ(ops().sub(s2, arr({5, 7}), arr({5, 7})), 1);
    EXPECT_EQ(s2.trimmedResult(), Limbs{});
    Out sw(1);
    EXPECT_EQ(ops().sub_word(sw, arr({3}), 4), 0);
    Out sw2(2);
    EXPECT_EQ(ops().sub_word(sw2, arr({0, 1}), 1), 1);
    EXPECT_EQ(sw2.result(), (Limbs{kMax, 0}));
}

TEST_P(Contract, Multiply) {
    Gen g(3);
    for (int it = 0; it < 150; ++it) {
        Limbs a = g.limbs(pickSize(g)), b = g.limbs(pickSize(g));
        if (a.size() < b.size()) std::swap(a, b);
        // Here the equal values sit in two separate arrays, because arr is called once for each
        // operand. The loop over fixed sizes below passes one handle twice, so there both operands
        // share their limbs.
        if (it % 10 == 0) b = a; // squares
        // The sizes are read after the swap and the copy; taken earlier, they could give r the
        // wrong length.
        Int sa = static_cast<Int>(a.size()), sb = static_cast<Int>(b.size());
        Z za(a), zb(b), want;
        mpz_mul(want.z, za.z, zb.z);
        // A product of sa and sb limbs is below 2^(64 * (sa + sb)), so this size is always enough,
        // and the top limb may end up zero.
        Out r(sa + sb);
        ops().mul(r, arr(a), arr(b));
        EXPECT_EQ(r.trimmedResult(), want.limbs()) << sa << "x" << sb;
        EXPECT_TRUE(r.guardsIntact());

        Word w = g.word();
        mpz_mul_ui(want.z, za.z, w);
        Out rw(sa + 1);
        ops().mul_word(rw, arr(a), w);
        EXPECT_EQ(rw.trimmedResult(), want.limbs());
        EXPECT_TRUE(rw.guardsIntact());
    }
    // One array as both operands: the squaring paths.
    for (Int n : {1, 2, 3, 31, 32, 33, 64, 65, 100, 257, 1000}) {
        Limbs a = it_limbs(g, n);
        WordArray x = arr(a);
        Z za(a), want;
        mpz_mul(want.z, za.z, za.z);
        Out r(2 * n);
        ops().mul(r, x, x);
        EXPECT_EQ(r.trimmedResult(), want.limbs()) << n;
        EXPECT_TRUE(r.guardsIntact());
    }
    // Long and unbalanced products (deeper recursion), with uniform limbs.
    struct Size { Int a, b; };
    // Balanced, lopsided and odd lengths, all well beyond the sizes in kSizes for at least one
    // operand.
    for (Size s : {Size{1000, 1000}, Size{1000, 150}, Size{777, 333}, Size{2049, 2049}}) {
        Limbs a = g.uniform(s.a), b = g.uniform(s.b);
        Z za(a), zb(b), want;
        mpz_mul(want.z, za.z, zb.z);
        Out r(s.a + s.b);
        ops().mul(r, arr(a), arr(b));
        EXPECT_EQ(r.trimmedResult(), want.limbs()) << s.a << "x" << s.b;
        EXPECT_TRUE(r.guardsIntact());
    }
}

TEST_P(Contract, MultiplyEdges) {
    // Low zero limbs take no part: 2*2^128 times 3*2^64.
    Out r(5);
    ops().mul(r, arr({0, 0, 2}), arr({0, 3}));
    // 6 * 2^192 needs four limbs, yet result() must show five: mul writes a zero into the unused
    // top limb and leaves the size alone.
    EXPECT_EQ(r.result(), (Limbs{0, 0, 0, 6, 0}));
    Out r2(2);
    ops().mul(r2, arr({kMax}), arr({kMax}));
    // (B - 1)^2 = (B - 2) * B + 1 with B = 2^64, hence the low limb 1 and the high limb kMax - 1.
    EXPECT_EQ(r2.result(), (Limbs{1, kMax - 1}));
    Out rw(2);
    ops().mul_word(rw, arr({5}), 0);
    EXPECT_EQ(rw.trimmedResult(), Limbs{});
    Out rw2(3);
    ops().mul_word(rw2, arr({kMax, kMax}), kMax);
    // (B^2 - 1) * (B - 1) = (B - 2) * B^2 + (B - 1) * B + 1, so a carry close to the largest
    // possible passes through each step.
    EXPECT_EQ(rw2.result(), (Limbs{1, kMax, kMax - 1}));
}

TEST_P(Contract, PopcountAndBitwise) {
    Gen g(4);
    for (int it = 0; it < 200; ++it) {
        Limbs a = g.limbs(pickSize(g)), b = g.limbs(pickSize(g));
        Int sa = static_cast<Int>(a.size()), sb = static_cast<Int>(b.size());
        Z za(a), zb(b), want;
        EXPECT_EQ(ops().popcount(arr(a)), mpz_popcount(za.z));

        mpz_ior(want.z, za.z, zb.z);
        Out ro(std::max(sa, sb));
        ops().or_(ro, arr(a), arr(b));
        EXPECT_EQ(ro.trimmedResult(), want.limbs());
        EXPECT_TRUE(ro.guardsIntact());

        mpz_xor(want.z, za.z, zb.z);
        Out rx(std::max(sa, sb));
        ops().xor_(rx, arr(a), arr(b));
        EXPECT_EQ(rx.trimmedResult(), want.limbs());
        EXPECT_TRUE(rx.guardsIntact());

        mpz_and(want.z, za.z, zb.z);
        // The limbs of the longer operand above the shorter one meet implied zeros, so the shorter
        // length is enough. The or and xor outputs above need the longer one, since those limbs
        // pass through unchanged.
        Out ra(std::min(sa, sb));
        ops().and_(ra, arr(a), arr(b));
        EXPECT_EQ(ra.trimmedResult(), want.limbs());
        EXPECT_TRUE(ra.guardsIntact());

        Z nb;
        // mpz_com yields -b - 1, which GMP treats as having endless one bits at the top. So the
        // limbs of a above b's length survive, and rn needs a's full size: a = 2^64 + 3 and b = 1
        // give 2^64 + 2.
        mpz_com(nb.z, zb.z);
        mpz_and(want.z, za.z, nb.z);
        Out rn(sa);
        ops().and_not(rn, arr(a), arr(b));
        EXPECT_EQ(rn.trimmedResult(), want.limbs());
        EXPECT_TRUE(rn.guardsIntact());
    }
    EXPECT_EQ(ops().popcount(arr({kMax, kMax, 1})), 129u);
}

TEST_P(Contract, Shifts) {
    Gen g(5);
    for (int it = 0; it < 300; ++it) {
        Limbs a = g.limbs(pickSize(g));
        Int sa = static_cast<Int>(a.size());
        Z za(a), want;
        // The fixed counts lie on and beside limb boundaries. The first random count reaches up to
        // the whole width of a, the second up to 300 bits whatever the size of a.
        const Word shifts[] = {1, 63, 64, 65, 127, 128, g.below(64 * static_cast<Word>(sa)) + 1,
                               g.below(300) + 1};
        Word n = shifts[it % std::size(shifts)];

        mpz_mul_2exp(want.z, za.z, n);
        // Whole limbs shifted in, plus one more if bits can spill over: two limbs shifted by 65
        // need 2 + 1 + 1 = 4, and shifted by 128 need 2 + 2 = 4.
        Out rl(sa + static_cast<Int>(n / 64) + (n % 64 != 0 ? 1 : 0));
        ops().shiftl(rl, arr(a), n);
        EXPECT_EQ(rl.trimmedResult(), want.limbs()) << n;
        EXPECT_TRUE(rl.guardsIntact());

        // Right shifts that move out every limb are left out, because the size for shiftr would be
        // zero or negative: one limb shifted by 64 gives 1 - 1 = 0.
        if (n / 64 < static_cast<Word>(sa)) {
            mpz_fdiv_q_2exp(want.z, za.z, n);
            Out rr(sa - static_cast<Int>(n / 64));
            ops().shiftr(rr, arr(a), n);
            EXPECT_EQ(rr.trimmedResult(), want.limbs()) << n;
            EXPECT_TRUE(rr.guardsIntact());

            // shiftr_neg rounds up. For a negative number kept as a magnitude a, the floor of -a /
            // 2^n is minus the ceiling of a / 2^n.
            mpz_cdiv_q_2exp(want.z, za.z, n);
            // Using n - 1 leaves room for the round-up when n is a multiple of 64. Two limbs
            // shifted by 64 get 2 - 0 = 2, as {kMax, kMax} rounds up to 2^64; shifted by 65 they
            // get 2 - 1 = 1, as the result is at most 2^63.
            Out rc(sa - static_cast<Int>((n - 1) / 64));
            ops().shiftr_neg(rc, arr(a), n);
            EXPECT_EQ(rc.trimmedResult(), want.limbs()) << n;
            EXPECT_TRUE(rc.guardsIntact());
        }
    }
}

TEST_P(Contract, ShiftEdges) {
    struct Case { Limbs a; Word n; Limbs want; };
    const Case neg[] = {
        {{5}, 1, {3}},       // ceiling of 5 / 2
        {{4}, 2, {1}},
        {{1, 1}, 64, {2, 0}}, // the low limb shifted out adds one; r has the spare limb
        {{kMax, kMax}, 64, {0, 1}},
        {{kMax, kMax}, 65, {Word(1) << 63}},
        {{0, 0, 8}, 131, {1}},
    };
    for (const auto& c : neg) {
        Out r(static_cast<Int>(c.a.size()) - static_cast<Int>((c.n - 1) / 64));
        ops().shiftr_neg(r, arr(c.a), c.n);
        // The untrimmed result is compared, so the spare limb has to be written as zero when the
        // round-up does not reach it, as in {2, 0}.
        EXPECT_EQ(r.result(), c.want) << c.n;
    }
    Out l(2);
    ops().shiftl(l, arr({1}), 64);
    EXPECT_EQ(l.result(), (Limbs{0, 1}));
    Out l2(2);
    ops().shiftl(l2, arr({1}), 1);
    // The output size depends on the shift count and not on the value, so 1 shifted by 1 still
    // gets a second limb, which stays zero.
    EXPECT_EQ(l2.trimmedResult(), (Limbs{2}));
    Out rr(1);
    ops().shiftr(rr, arr({0, 0, 8}), 131);
    EXPECT_EQ(rr.result(), Limbs{1});
}

TEST_P(Contract, Division) {
    Gen g(6);
    for (int it = 0; it < 300; ++it) {
        Int sa = pickSize(g), sb = pickSize(g);
        if (sb < 2) sb = 2;
        if (sa < sb) std::swap(sa, sb);
        Limbs a = g.limbs(sa), b = g.limbs(sb);
        if (it % 7 == 0) {
            // A divisor with the top limb 2^63 and a dividend built from it (the quotient
            // estimate is then most often too large).
            b.back() = Word(1) << 63;
            for (Int i = 0; i < sb; ++i)
                a[static_cast<std::size_t>(sa - sb + i)] = b[static_cast<std::size_t>(i)];
            if (sa > sb) a[static_cast<std::size_t>(sa - sb - 1)] = kMax;
        }
        Z za(a), zb(b);
        // Passing this check also means that the quotient is at least 1.
        if (mpz_cmp(za.z, zb.z) <= 0) continue; // the caller settles a <= b
        Z q, r;
        mpz_tdiv_qr(q.z, r.z, za.z, zb.z);
        // The quotient has at most sa - sb + 1 limbs, and the remainder, being below b, fits in
        // sb. Three limbs by two thus take two limbs for each.
        Out oq(sa - sb + 1), orr(sb);
        ops().quotrem(oq, orr, arr(a), arr(b));
        EXPECT_EQ(oq.trimmedResult(), q.limbs()) << sa << "/" << sb;
        EXPECT_EQ(orr.trimmedResult(), r.limbs()) << sa << "/" << sb;
        EXPECT_TRUE(oq.guardsIntact());
        EXPECT_TRUE(orr.guardsIntact());

        Out oq2(sa - sb + 1);
        // quot and rem are checked on their own against the same expected values, so each must
        // agree with the combined quotrem.
        ops().quot(oq2, arr(a), arr(b));
        EXPECT_EQ(oq2.trimmedResult(), q.limbs());
        EXPECT_TRUE(oq2.guardsIntact());
        Out or2(sb);
        ops().rem(or2, arr(a), arr(b));
        EXPECT_EQ(or2.trimmedResult(), r.limbs());
        EXPECT_TRUE(or2.guardsIntact());

        Word w = g.nonZeroWord();
        if (w < 2) w = 2;
        Z qw, rw;
        mpz_tdiv_qr_ui(qw.z, rw.z, za.z, w);
        Out ow(sa);
        // The remainder is the return value and is below w, so mpz_get_ui loses nothing. The
        // quotient output is as long as the dividend.
        EXPECT_EQ(ops().quotrem_word(ow, arr(a), w), mpz_get_ui(rw.z));
        EXPECT_EQ(ow.trimmedResult(), qw.limbs());
        EXPECT_TRUE(ow.guardsIntact());
        Out ow2(sa);
        ops().quot_word(ow2, arr(a), w);
        EXPECT_EQ(ow2.trimmedResult(), qw.limbs());
        EXPECT_EQ(ops().rem_word(arr(a), w), mpz_get_ui(rw.z));
    }
    // Long operands with uniform limbs.
    for (auto [sa, sb] : {std::pair<Int, Int>{2000, 1000}, {1500, 7}, {600, 599}}) {
        Limbs a = g.uniform(sa), b = g.uniform(sb);
        Z za(a), zb(b), q, r;
        mpz_tdiv_qr(q.z, r.z, za.z, zb.z);
        Out oq(sa - sb + 1), orr(sb);
        ops().quotrem(oq, orr, arr(a), arr(b));
        EXPECT_EQ(oq.trimmedResult(), q.limbs());
        EXPECT_EQ(orr.trimmedResult(), r.limbs());
    }
}

TEST_P(Contract, DivisionEdges) {
    // 2^128 / (2^64 + 1): quotient 2^64 - 1, remainder 1.
    Out q(2), r(2);
    ops().quotrem(q, r, arr({0, 0, 1}), arr({1, 1}));
    EXPECT_EQ(q.trimmedResult(), Limbs{kMax});
    EXPECT_EQ(r.trimmedResult(), Limbs{1});
    // Remainder zero.
    Out q2(2), r2(2);
    ops().quotrem(q2, r2, arr({0, 0, 1}), arr({0, 1}));
    EXPECT_EQ(q2.trimmedResult(), (Limbs{0, 1}));
    EXPECT_EQ(r2.trimmedResult(), Limbs{});
    // Quotient estimate B - 1 needs correcting: top limbs of u equal to v's.
    Limbs b{kMax, Word(1) << 63};
    // a is b moved up by one limb, so the expected quotient is 2^64, which needs the second limb
    // of q3, and the expected remainder is 0.
    Limbs a{0, kMax, Word(1) << 63};
    Z za(a), zb(b), zq, zr;
    mpz_tdiv_qr(zq.z, zr.z, za.z, zb.z);
    Out q3(2), r3(2);
    ops().quotrem(q3, r3, arr(a), arr(b));
    EXPECT_EQ(q3.trimmedResult(), zq.limbs());
    EXPECT_EQ(r3.trimmedResult(), zr.limbs());

    Out qw(2);
    EXPECT_EQ(ops().quotrem_word(qw, arr({0, 1}), 3), 1u);
    // 2^64 = 3 * 0x5555555555555555 + 1. The quotient keeps the dividend's two limbs, with a zero
    // on top.
    EXPECT_EQ(qw.result(), (Limbs{0x5555555555555555ull, 0}));
    Out qz0(0);
    EXPECT_EQ(ops().quotrem_word(qz0, WordArray(), 3), 0u); // a may be zero
    EXPECT_EQ(ops().rem_word(WordArray(), 3), 0u);
    // 2^64 leaves 1 modulo 2^64 - 1, so a number is congruent to the sum of its limbs: kMax +
    // kMax, which leaves 0.
    EXPECT_EQ(ops().rem_word(arr({kMax, kMax}), kMax), 0u);
}

TEST_P(Contract, Gcd) {
    Gen g(7);
    for (int it = 0; it < 150; ++it) {
        Int sa = pickSize(g), sb = pickSize(g);
        if (sa < 2) sa = 2;
        if (sb < 2) sb = 2;
        if (sa < sb) std::swap(sa, sb);
        Limbs c = g.limbs(1 + static_cast<Int>(g.below(3))); // a common factor
        // Each cofactor is shorter than the picked size by one less than the length of c, so the
        // product comes out near that size. For a size of 2 and three limbs in c the count is 0;
        // such pairs fall to the mpz_size check below.
        Limbs a = g.uniform(sa - static_cast<Int>(c.size()) + 1), b = g.uniform(sb - static_cast<Int>(c.size()) + 1);
        Z zc(c), za(a), zb(b);
        if (it % 2 == 0) {
            mpz_mul(za.z, za.z, zc.z);
            mpz_mul(zb.z, zb.z, zc.z);
        }
        // Ordering the limb counts did not order the values, so the larger value is put first
        // here, after the multiplication.
        if (mpz_cmp(za.z, zb.z) < 0) mpz_swap(za.z, zb.z);
        if (mpz_cmp(za.z, zb.z) == 0 || mpz_size(zb.z) < 2) continue;
        Limbs x = za.limbs(), y = zb.limbs();
        Z want;
        mpz_gcd(want.z, za.z, zb.z);
        // The gcd cannot exceed the smaller operand, so y's length is enough. It is read from y
        // because the common factor may have changed the length.
        Out r(static_cast<Int>(y.size()));
        ops().gcd(r, arr(x), arr(y));
        EXPECT_EQ(r.trimmedResult(), want.limbs());
        EXPECT_EQ(r.result(), want.limbs()) << "r is shrunk to the gcd's limb count";
        EXPECT_TRUE(r.guardsIntact());

        Word w = g.nonZeroWord();
        // With a nonzero w the gcd is at most w and fits the return value of mpz_gcd_ui, so no
        // output integer is needed.
        EXPECT_EQ(ops().gcd_word(arr(x), w), mpz_gcd_ui(nullptr, za.z, w));
        Word u = g.word(), v = g.word();
        Z zu(u), zv(v), gw;
        mpz_gcd(gw.z, zu.z, zv.z);
        EXPECT_EQ(ops().gcd_word_word(u, v), mpz_get_ui(gw.z));
    }
    // Fibonacci neighbours: the longest Euclidean chains.
    Z f1, f2, want;
    // This sets f1 to F(5000) and f2 to F(4999), so the larger comes first. Neighbouring Fibonacci
    // numbers are coprime, and r has to shrink from dozens of limbs to the single limb 1.
    mpz_fib2_ui(f1.z, f2.z, 5000);
    Out r(static_cast<Int>(mpz_size(f2.z)));
    ops().gcd(r, arr(f1.limbs()), arr(f2.limbs()));
    EXPECT_EQ(r.result(), Limbs{1});

    EXPECT_EQ(ops().gcd_word_word(0, 7), 7u);
    EXPECT_EQ(ops().gcd_word_word(7, 0), 7u);
    EXPECT_EQ(ops().gcd_word_word(0, 0), 0u);
    EXPECT_EQ(ops().gcd_word_word(12, 18), 6u);
    EXPECT_EQ(ops().gcd_word(arr({0, 6}), 9), 3u);
    EXPECT_EQ(ops().gcd_word(arr({12}), 18), 6u);
}

// Values both back ends convert alike: exact ones, the subnormal edge, overflow, zero.
TEST_P(Contract, EncodeDoubleExactValues) {
    struct Case { Limbs a; Int e; double want; };
    // Each expected value is a * 2^e. The extreme exponents check that adding a limb's bit offset
    // to e does not wrap: for {kMax, kMax} with the largest Int, e + 64 is out of range. The last
    // case has 17 * 64 = 1088 bits, beyond the largest double even with e = 0.
    const Case cases[] = {
        {{1}, 0, 1.0},
        {{(Word(1) << 53) - 1}, 0, std::ldexp(1.0, 53) - 1},
        {{0, 1}, 0, std::ldexp(1.0, 64)},
        {{0, 0, Word(3) << 40}, -3, std::ldexp(3.0, 128 + 40 - 3)},
        {{5}, -1, 2.5},
        {{1}, -1074, std::numeric_limits<double>::denorm_min()},
        {{1}, -1076, 0.0},
        {{1}, 1023, std::ldexp(1.0, 1023)},
        {{1}, 1024, INFINITY},
        {{1}, std::numeric_limits<Int>::max(), INFINITY},
        {{kMax, kMax}, std::numeric_limits<Int>::max(), INFINITY},
        {{kMax, kMax}, std::numeric_limits<Int>::min(), 0.0},
        {{7}, Int(1) << 32, INFINITY},
        {{7}, -(Int(1) << 32), 0.0},
        {Limbs(17, kMax), 0, INFINITY},
    };
    for (const auto& c : cases) {
        double got = ops().encode_double(arr(c.a), c.e);
        EXPECT_EQ(got, c.want) << c.a.size() << " limbs, e = " << c.e;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of an underflowed result needs its
        // own check.
        EXPECT_FALSE(std::signbit(got));
    }
}

// The GMP back end converts the whole value at once and truncates towards zero.
TEST(GmpBackend, EncodeDoubleTruncatesTheWholeValue) {
    Gen g(8);
    const Int exps[] = {0, 1, -1, 64, -64, 1000, -1000, -1074, -1100, 1024, 2000, -5000,
                        Int(1) << 32, -(Int(1) << 32), std::numeric_limits<Int>::max(),
                        std::numeric_limits<Int>::min()};
    for (int it = 0; it < 100; ++it) {
        Int n = 1 + static_cast<Int>(g.below(20));
        Limbs a = g.limbs(n);
        Z za(a);
        long e2;
        // m is the value scaled into [0.5, 1) and truncated to 53 bits, and e2 is the matching
        // power of two. ldexp below then only has to apply the exponent.
        double m = mpz_get_d_2exp(&e2, za.z);
        for (Int e : exps) {
            double got = gmpOps().encode_double(arr(a), e);
            double want;
            if (e == 0) want = mpz_get_d(za.z);
            else {
                // Clamping keeps the sum with e2 from overflowing and lets it fit an int. It
                // cannot change the outcome: 20 limbs give an e2 of at most 1280, so an exponent
                // of 100000 either way is still far outside the range of double.
                Int t = std::clamp<Int>(e, -100000, 100000) + e2;
                want = std::ldexp(m, static_cast<int>(t));
            }
            EXPECT_EQ(got, want) << n << " " << e;
        }
    }
    // 2^54 - 1 has 54 one bits and a double keeps 53, so truncation gives 2^54 - 2. The native
    // back end rounds the same limb up to 2^54.
    EXPECT_EQ(gmpOps().encode_double(arr({(Word(1) << 54) - 1}), 0), 0x1.fffffffffffffp+53);
    EXPECT_EQ(gmpOps().encode_double(arr({kMax, 1}), 0), 0x1.fffffffffffffp+64);
    // Keeping the top 53 of 128 one bits drops everything below 2^75, which leaves 2^128 - 2^75.
    EXPECT_EQ(gmpOps().encode_double(arr({kMax, kMax}), 0), std::ldexp(1.0, 128) - std::ldexp(1.0, 75));
}

// The native back end converts each limb on its own (rounding to nearest) and sums the
// terms from the least significant limb up.
TEST(NativeBackend, EncodeDoubleSumsRoundedLimbTerms) {
    struct Case { Limbs a; Int e; double want; };
    // In {kMax, kMax} with e = -128, the limbs round to 2^64 and contribute 2^-64 and 1; the
    // smaller term is lost in the sum, leaving exactly 1.0.
    const Case cases[] = {
        {{(Word(1) << 54) - 1, 0}, 0, 0x1p+54},   // one term, rounded up
        {{(Word(1) << 54) - 1}, 0, 0x1p+54},
        {{kMax, 1}, 0, 0x1p+65},                  // 2^64 + 2^64
        {{kMax, kMax}, 0, 0x1p+128},
        {{kMax, kMax}, -128, 1.0},
        // The high limb alone rounds down to 2^53 (a tie), then the low term is lost; the
        // whole value, 2^117 + 2^64 + 1, would round up to 2^117 + 2^65.
        {{1, (Word(1) << 53) + 1}, 0, 0x1p+117},
        {{Word(1) << 10, Word(1) << 53}, 0, 0x1p+117},
        // A zero limb adds nothing, also with an exponent that overflows for the others.
        {{0, 1}, std::numeric_limits<Int>::max() - 10, INFINITY},
        {{0, 0, 1}, -1074 - 128, std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nativeOps().encode_double(arr(c.a), c.e), c.want)
            << std::hexfloat << c.want << " for " << c.a.size() << " limbs, e = " << c.e;

    Gen g(8);
    for (int it = 0; it < 100; ++it) {
        Int n = 1 + static_cast<Int>(g.below(20));
        Limbs a = g.limbs(n);
        // With -1100 the low limbs underflow while higher ones still count, and with 700 the
        // longer operands overflow to infinity.
        for (Int e : {Int(0), Int(1), Int(-1), Int(-64), Int(-1100), Int(-2000), Int(700)}) {
            double want = 0.0;
            // The order of the loop matters: floating-point addition is not associative, so
            // summing from the top limb down could differ in the last bit from what the back end
            // returns.
            for (Int i = 0; i < n; ++i)
                want += std::ldexp(static_cast<double>(a[static_cast<std::size_t>(i)]),
                                   static_cast<int>(e + 64 * i));
            EXPECT_EQ(nativeOps().encode_double(arr(a), e), want) << n << " " << e;
        }
    }
}

TEST_P(Contract, ModularPowers) {
    Gen g(9);
    for (int it = 0; it < 60; ++it) {
        Int sm = 1 + static_cast<Int>(g.below(6));
        Limbs m = g.limbs(sm);
        if (sm == 1 && m[0] < 2) m[0] = 2 + g.below(1000);
        // Clearing bit 0 forces an even modulus, for which methods that need an odd one, such as
        // Montgomery reduction, do not work directly.
        if (it % 3 == 0) m[0] &= ~Word(1); // even moduli too
        if (sm == 1 && m[0] < 2) m[0] = 2;
        Limbs b = g.limbs(1 + static_cast<Int>(g.below(8)));
        Limbs e = g.limbs(1 + static_cast<Int>(g.below(3)));
        Z zb(b), ze(e), zm(m), want;
        mpz_powm(want.z, zb.z, ze.z, zm.z);
        Out r(sm);
        ops().powmod(r, arr(b), arr(e), arr(m));
        // The base may have up to 8 limbs and the modulus at most 6, so bases above the modulus
        // occur. The untrimmed comparison requires powmod itself to drop zero top limbs.
        EXPECT_EQ(r.result(), want.limbs()) << "r is shrunk to the result's limb count";
        EXPECT_TRUE(r.guardsIntact());

        // The low limb of a longer modulus can be 0 or 1, so 2 stands in to keep the one-limb
        // modulus at 2 or more.
        Word mw = m[0] < 2 ? 2 : m[0];
        Z zmw(mw);
        mpz_powm(want.z, zb.z, ze.z, zmw.z);
        // powmod_word is exercised only with bases of at least 2; bases 0 and 1 go through
        // powmod_words.
        if (mpz_cmp_ui(zb.z, 2) >= 0) {
            EXPECT_EQ(ops().powmod_word(arr(b), arr(e), mw), mpz_get_ui(want.z));
        }

        Word bw = g.word(), ew = g.word();
        Z zbw(bw), zew(ew);
        mpz_powm(want.z, zbw.z, zew.z, zmw.z);
        EXPECT_EQ(ops().powmod_words(bw, ew, mw), mpz_get_ui(want.z));
    }
    Out r1(1);
    ops().powmod(r1, arr({3}), WordArray(), arr({7}));
    EXPECT_EQ(r1.result(), Limbs{1});
    Out r2(1);
    ops().powmod(r2, arr({7}), arr({2}), arr({7}));
    // 49 is a multiple of 7, so the result is zero and r must shrink to no limbs at all.
    EXPECT_EQ(r2.result(), Limbs{});
    Out r3(1);
    ops().powmod(r3, WordArray(), arr({2}), arr({7}));
    EXPECT_EQ(r3.result(), Limbs{});
    EXPECT_EQ(ops().powmod_words(3, 0, 7), 1u);
    EXPECT_EQ(ops().powmod_words(0, 5, 7), 0u);
    EXPECT_EQ(ops().powmod_words(kMax, kMax, kMax), 0u);
    EXPECT_EQ(ops().powmod_words(2, 64, kMax), 1u); // 2^64 = 1 mod 2^64 - 1
    // The exponent is 2^64, a multiple of 64, and 2^64 leaves 1 modulo kMax, so the power is 1 as
    // well.
    EXPECT_EQ(ops().powmod_word(arr({2}), arr({0, 1}), kMax), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, Contract, ::testing::Values(&gmpOps(), &nativeOps()),
                         [](const ::testing::TestParamInfo<const Ops*>& p) {
                             // The table's name becomes the suffix of each test name in place of a
                             // running index. GoogleTest accepts only letters, digits and
                             // underscores there, and the names must differ.
                             return std::string(p.param->name);
                         });

// The GMP back end's direct bindings hand the limbs and raw sizes to the C functions.
TEST(GmpBindings, PassLimbsAndSizesThrough) {
    namespace G = qz::Orvik::Num::Backend::GMP;
    // Only the low 32 bits survive, read as signed: 0x1FFFFFFFF becomes 0xFFFFFFFF, which is -1.
    // narrowGmpSize, by contrast, lets 2^40 through unchanged.
    EXPECT_EQ(G::narrowCInt(0x1FFFFFFFFll), -1);
    EXPECT_EQ(G::narrowCInt(-5), -5);
    EXPECT_EQ(G::narrowCInt(0x100000007ll), 7);
    EXPECT_EQ(G::narrowGmpSize(Int(1) << 40), Int(1) << 40);

    WordArray a = arr({kMax, kMax, 5}), b = arr({1});
    Out r(3);
    EXPECT_EQ(G::c_mpn_add(r, a, 2, b, 1), 1u); // only the two low limbs take part
    Limbs low = r.result();
    // Only two limbs were added, so the third limb of r is not part of the sum and is cut off
    // before comparing.
    low.resize(2);
    EXPECT_EQ(low, (Limbs{0, 0}));
    EXPECT_EQ(G::c_mpn_sub_1(r, b, 1, 2), 1u);
    EXPECT_EQ(r.result()[0], kMax);
    EXPECT_EQ(G::c_mpn_mul_1(r, a, 1, 2), 1u);
    EXPECT_EQ(G::c_mpn_cmp(a, arr({kMax, kMax, 4}), 3), 1);
    EXPECT_EQ(G::c_mpn_cmp(a, arr({kMax, kMax, 4}), 2), 0);
    EXPECT_EQ(G::c_mpn_popcount(a, 1), 64u);
    EXPECT_EQ(G::c_mpn_mod_1(a, 3, 7), mpz_fdiv_ui(Z(limbs(a)).z, 7));
    Out q(3);
    EXPECT_EQ(G::c_mpn_divrem_1(q, 0, a, 3, 7), mpz_fdiv_ui(Z(limbs(a)).z, 7));
    Out s(4);
    // The binding accepts a count of 64, beyond the 1 to 63 that mpn_lshift itself takes. Each
    // limb moves up one place, and the returned 5 is the top limb, also stored in s.
    EXPECT_EQ(G::c_mpn_lshift(s, a, 3, 64), 5u);
    EXPECT_EQ(s.result(), (Limbs{0, kMax, kMax, 5}));
    // The negative size marks a negative number, so this is -(1 * 2^3).
    EXPECT_EQ(G::c_mpn_get_d(b, -1, 3), -8.0);
    Out g(1);
    EXPECT_EQ(G::c_mpn_gcd(g, arr({0, 12}), 2, arr({18}), 1), 1);
    EXPECT_EQ(g.result(), Limbs{6});
    // 3^5 = 243 = 34 * 7 + 5.
    EXPECT_EQ(G::integer_gmp_powm1(arr({3}), 1, arr({5}), 1, 7), 5u);
    // The word-array forms of the extended gcd, the inverse and the power, under their C names.
    Out gs(1), gt(1), gg(1);
    std::int32_t sn = 0, tn = 0, gn = 0;
    G::integer_gmp_gcdext(gs, &sn, gt, &tn, gg, &gn, arr({240}), 1, arr({46}), 1);
    EXPECT_EQ(gg.result()[0], 2u);
    EXPECT_EQ(gn, 1);
    Out inv(1);
    EXPECT_EQ(G::integer_gmp_invert(inv, arr({3}), 1, arr({7}), 1), 1);
    EXPECT_EQ(inv.result(), Limbs{5});
    Out pw(1);
    EXPECT_EQ(G::integer_gmp_powm(pw, arr({3}), 1, arr({5}), 1, arr({7}), 1), 1);
    EXPECT_EQ(pw.result(), Limbs{5});
}

// The build option picks the back end that the number layers name.
TEST(BackendSelection, TheBuildChoosesTheBackEnd) {
    namespace B = qz::Orvik::Num::Backend;
#if defined(QZ_BIGNUM_BACKEND_NATIVE)
    EXPECT_EQ(B::backendName, "native");
    // Comparing function addresses shows that the unqualified name is the chosen back end's own
    // function, not a wrapper around it.
    EXPECT_EQ(&B::bignat_mul, &B::Native::bignat_mul);
#else
    EXPECT_EQ(B::backendName, "gmp");
    EXPECT_EQ(&B::bignat_mul, &B::GMP::bignat_mul);
#endif
    EXPECT_EQ(B::Selected::backendName, B::backendName);
    EXPECT_EQ(B::GMP::backendName, "gmp");
    EXPECT_EQ(B::Native::backendName, "native");
}

// The two back ends side by side, bit for bit (not the floating conversion, which each
// back end rounds its own way).
TEST(BackendAgreement, BothBackEndsGiveTheSameResults) {
    Gen g(10);
    for (int it = 0; it < 100; ++it) {
        Int sa = pickSize(g), sb = pickSize(g);
        if (sa < sb) std::swap(sa, sb);
        Limbs a = g.limbs(sa), b = g.limbs(sb);
        Out rg(sa + sb), rn(sa + sb);
        gmpOps().mul(rg, arr(a), arr(b));
        nativeOps().mul(rn, arr(a), arr(b));
        // Only products are compared here, and they are trimmed first, so a difference in zero top
        // limbs would not show.
        EXPECT_EQ(rg.trimmedResult(), rn.trimmedResult());
    }
}

} // namespace

}  // namespace backend_contract_test_cpp
