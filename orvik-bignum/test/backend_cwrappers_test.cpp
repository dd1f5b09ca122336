// The exported C layer over GMP: results on the edge cases, and the checks that stop the
// process with their exact diagnostics.
#include "gmp_wrappers.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <numeric>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace backend_cwrappers_test_cpp {

namespace {

using Limbs = std::vector<uint64_t>;
// 2^64 - 1, the limb with its 64 bits set. It sits at the edge where a carry, a rounding step or a
// successor leaves the word.
constexpr uint64_t kMax = ~uint64_t(0);

// The diagnostic of a failed check, as a regular expression.
std::string diag(const std::string& func, const std::string& cond) {
    // The conditions are C expressions such as "mp[0] & 1" or "abs(size) <= INT_MAX". Unescaped,
    // their brackets and parentheses would act as regex syntax and the pattern would not match the
    // literal text.
    std::string esc;
    for (char ch : cond) {
        if (std::strchr("\\^$.|?*+()[]{}", ch)) esc += '\\';
        esc += ch;
    }
    // This is the glibc assert format. The source line is matched as a run of digits, so moving a
    // check within the C file does not break the tests, while renaming its function or rewording
    // its condition does. func is pasted in unescaped and must be a plain identifier.
    return "cbits/gmp_wrappers\\.c:[0-9]+: " + func + ": Assertion `" + esc + "' failed\\.";
}

// Owns one GMP integer for the reference side of the comparisons: the constructors initialise it
// and the destructor clears it. It converts from and to little-endian limb vectors, the layout the
// wrappers use.
struct Mpz {
    mpz_t z;
    Mpz() { mpz_init(z); }
    explicit Mpz(const Limbs& v, bool neg = false) {
        mpz_init(z);
        // Order -1 puts the least significant limb first, with 8 bytes per limb in native byte
        // order and no nail bits. High zero limbs are dropped by GMP, and an empty vector gives
        // zero.
        mpz_import(z, v.size(), -1, 8, 0, 0, v.data());
        // The import yields a non-negative number, so the sign has to be applied afterwards.
        if (neg) mpz_neg(z, z);
    }
    ~Mpz() { mpz_clear(z); }
    // A member-wise copy would share the limb pointer, and two destructors would then clear the
    // same memory.
    Mpz(const Mpz&) = delete;
    Limbs limbs() const {
        // mpz_size counts significant limbs of the magnitude, so zero comes back as an empty
        // vector and the sign is lost.
        Limbs v(mpz_size(z));
        for (size_t i = 0; i < v.size(); ++i) v[i] = mpz_getlimbn(z, static_cast<mp_size_t>(i));
        return v;
    }
};

// Brings a fixed-size output buffer to the form Mpz::limbs() returns. High zero limbs go and lower
// ones stay: {0, 6, 0} becomes {0, 6}, and {0, 0} becomes empty.
Limbs trimmed(Limbs v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
    return v;
}

class CWrappersDeath : public ::testing::Test {
protected:
    // The threadsafe style starts the test binary afresh for the death-test child instead of
    // continuing in a plain fork, which matters if other threads exist.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(CWrappers, Shifts) {
    // Rounding right shift of 2^128 - 1 by 64 carries into the extra limb: 2^64.
    Limbs r(2, 77);
    const Limbs a{kMax, kMax};
    // The exact quotient is just below 2^64, and the nonzero bits shifted out push it up to 2^64.
    // The result therefore needs two limbs, and the return value is the top one.
    EXPECT_EQ(integer_gmp_mpn_rshift_2c(r.data(), a.data(), 2, 64), 1u);
    EXPECT_EQ(r, (Limbs{0, 1}));
    Limbs r1(1, 77);
    // One bit further, the quotient rounds up to 2^63, which fits a single limb, so a one-limb
    // buffer is enough here.
    EXPECT_EQ(integer_gmp_mpn_rshift_2c(r1.data(), a.data(), 2, 65), uint64_t(1) << 63);
    EXPECT_EQ(r1, Limbs{uint64_t(1) << 63});
    // Exact shifts do not round.
    const Limbs b{0, 4};
    // {0, 4} is 2^66, so shifting by 66 leaves exactly 1. Setting the lowest bit, as in {1, 4},
    // makes the shift inexact and the result becomes 2.
    Limbs r2(1);
    integer_gmp_mpn_rshift_2c(r2.data(), b.data(), 2, 66);
    EXPECT_EQ(r2, Limbs{1});
    const Limbs c{1, 4};
    integer_gmp_mpn_rshift_2c(r2.data(), c.data(), 2, 66);
    EXPECT_EQ(r2, Limbs{2});

    Limbs l(2, 77);
    const Limbs one{1};
    // The return value is the highest limb written. Shifting one limb by 64 fills two limbs, and
    // so does shifting it by 1, where the top limb is a written 0; the buffer must have room for
    // it.
    EXPECT_EQ(integer_gmp_mpn_lshift(l.data(), one.data(), 1, 64), 1u);
    EXPECT_EQ(l, (Limbs{0, 1}));
    EXPECT_EQ(integer_gmp_mpn_lshift(l.data(), one.data(), 1, 1), 0u);
    EXPECT_EQ(l, (Limbs{2, 0}));
    Limbs l3(3, 77);
    const Limbs top{uint64_t(1) << 63};
    // 2^63 shifted by 65 is 2^128: one whole limb of shift plus one bit that crosses into a third
    // limb.
    EXPECT_EQ(integer_gmp_mpn_lshift(l3.data(), top.data(), 1, 65), 1u);
    EXPECT_EQ(l3, (Limbs{0, 0, 1}));

    Limbs s(2, 77);
    const Limbs v{1, 2, 3};
    EXPECT_EQ(integer_gmp_mpn_rshift(s.data(), v.data(), 3, 64), 3u);
    EXPECT_EQ(s, (Limbs{2, 3}));
    // After the lowest limb is dropped, {2, 3} moves down one bit. The low bit of 3 becomes bit 63
    // of the lower limb, giving 2^63 + 1 below and 1 on top.
    EXPECT_EQ(integer_gmp_mpn_rshift(s.data(), v.data(), 3, 65), 1u);
    EXPECT_EQ(s, (Limbs{(uint64_t(1) << 63) | 1, 1}));
}

TEST(CWrappers, ToDouble) {
    const Limbs zero{0};
    double d = integer_gmp_mpn_get_d(zero.data(), -1, 5);
    EXPECT_EQ(d, 0.0);
    // 0.0 and -0.0 compare equal, so the sign bit needs its own check: a zero limb passed with
    // size -1 must still give positive zero.
    EXPECT_FALSE(std::signbit(d));
    EXPECT_EQ(integer_gmp_mpn_get_d(zero.data(), 0, 0), 0.0);

    // 2^54 - 1 needs 54 bits, one more than a double holds. Truncation clears the lowest bit and
    // gives 2^54 - 2, whereas rounding to nearest would give 2^54.
    const Limbs t{(uint64_t(1) << 54) - 1};
    EXPECT_EQ(integer_gmp_mpn_get_d(t.data(), 1, 0), std::ldexp(1.0, 54) - 2); // truncation
    EXPECT_EQ(integer_gmp_mpn_get_d(t.data(), -1, 0), -(std::ldexp(1.0, 54) - 2));
    EXPECT_EQ(integer_gmp_mpn_get_d(t.data(), 1, 2), std::ldexp(std::ldexp(1.0, 54) - 2, 2));
    const Limbs one{1};
    // 2^-1074 is the smallest subnormal double; one exponent lower, the value becomes zero.
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, -1074), std::ldexp(1.0, -1074));
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, -1075), 0.0);
    // Exponents beyond 32 bits saturate instead of wrapping around.
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, int64_t(1) << 32), INFINITY);
    // Cut to 32 bits, this exponent would be 3 and the result 8.0, so the extra 3 exposes a
    // wrapped exponent. The negative case below would also wrap to 3.
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, (int64_t(1) << 32) + 3), INFINITY);
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), -1, (int64_t(1) << 32) + 3), -INFINITY);
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, -(int64_t(1) << 32) + 3), 0.0);
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, INT64_MAX), INFINITY);
    EXPECT_EQ(integer_gmp_mpn_get_d(one.data(), 1, INT64_MIN), 0.0);

    // Multi-limb values agree with GMP's own conversion of the whole number.
    std::mt19937_64 rng(7);
    // Sixteen limbs stay below 2^1024 and truncate to a finite double. Seventeen limbs with a
    // nonzero top limb lie beyond the finite range.
    for (int n : {2, 3, 5, 16, 17}) {
        Limbs v(static_cast<size_t>(n));
        for (auto& x : v) x = rng();
        Mpz z(v);
        EXPECT_EQ(integer_gmp_mpn_get_d(v.data(), n, 0), mpz_get_d(z.z)) << n;
        long e;
        // mpz_get_d_2exp splits the number into a truncated fraction m and an exponent e, so
        // ldexp(m, e + x) is the number times 2^x even where the plain conversion would overflow.
        // Exponent -64 * n brings the value below 1.
        double m = mpz_get_d_2exp(&e, z.z);
        for (int64_t x : {int64_t(-3000), int64_t(-1100), int64_t(-64), int64_t(7), int64_t(-64) * n})
            EXPECT_EQ(integer_gmp_mpn_get_d(v.data(), -n, x), -std::ldexp(m, static_cast<int>(e + x)))
                << n << " " << x;
    }
}

TEST(CWrappers, GcdOfWordsAndLimbs) {
    // Zero is neutral here: gcd(0, y) is y, and two zeros give 0.
    EXPECT_EQ(integer_gmp_gcd_word(0, 0), 0u);
    EXPECT_EQ(integer_gmp_gcd_word(0, 12), 12u);
    EXPECT_EQ(integer_gmp_gcd_word(12, 0), 12u);
    EXPECT_EQ(integer_gmp_gcd_word(12, 18), 6u);
    EXPECT_EQ(integer_gmp_gcd_word(kMax, kMax - 1), 1u);

    const Limbs x{0, 6}; // 6 * 2^64
    // 6 * 2^64 has a single factor 3, so its gcd with 9 is 3. The low limb is zero, so a result
    // based on it alone would be 9.
    EXPECT_EQ(integer_gmp_mpn_gcd_1(x.data(), 2, 9), 3u);
    const Limbs z{0};
    EXPECT_EQ(integer_gmp_mpn_gcd_1(z.data(), 1, 9), 9u); // one limb goes through the word gcd

    Limbs r(2, 77);
    const Limbs a{0, 12}, b{0, 18};
    // The return value is the limb count of the gcd, and the limbs go to r. Here the gcd is 6 *
    // 2^64, two limbs with a zero low one.
    EXPECT_EQ(integer_gmp_mpn_gcd(r.data(), a.data(), 2, b.data(), 2), 2);
    EXPECT_EQ(r, (Limbs{0, 6}));
    const Limbs w{10};
    EXPECT_EQ(integer_gmp_mpn_gcd(r.data(), a.data(), 2, w.data(), 1), 1);
    EXPECT_EQ(r[0], 2u);
    const Limbs five{5};
    // A one-limb zero as the second operand is accepted because both operands have the same
    // length. With a longer first operand the same zero trips a check, as the death test shows.
    EXPECT_EQ(integer_gmp_mpn_gcd(r.data(), five.data(), 1, z.data(), 1), 1);
    EXPECT_EQ(r[0], 5u);
}

TEST(CWrappers, ExtendedGcdAndInverse) {
    struct Case { int64_t x, y; };
    const Case cases[] = {{240, 46}, {-240, 46}, {240, -46}, {-4, 6}, {7, 7}, {1, 1000}};
    for (const auto& c : cases) {
        uint64_t xm = static_cast<uint64_t>(std::llabs(c.x)), ym = static_cast<uint64_t>(std::llabs(c.y));
        // The starting values 77 and 99 are not plausible results, so an output that is left
        // unwritten shows up in the checks.
        uint64_t s = 77, t = 77, g = 77;
        int32_t sn = 99, tn = 99, gn = 99;
        integer_gmp_gcdext(&s, &sn, &t, &tn, &g, &gn, &xm, c.x < 0 ? -1 : 1, &ym, c.y < 0 ? -1 : 1);
        ASSERT_EQ(gn, 1);
        EXPECT_EQ(g, std::gcd(xm, ym));
        // Sign and magnitude come back separately: the size carries the sign, the limb the
        // magnitude. Size 0 means the coefficient is zero, and the limb is then ignored.
        int64_t sv = sn == 0 ? 0 : (sn < 0 ? -static_cast<int64_t>(s) : static_cast<int64_t>(s));
        int64_t tv = tn == 0 ? 0 : (tn < 0 ? -static_cast<int64_t>(t) : static_cast<int64_t>(t));
        // Bezout coefficients are not unique, so the identity is checked instead of fixed values.
        // For 240 and 46, for instance, 240 * -9 + 46 * 47 = 2.
        EXPECT_EQ(c.x * sv + c.y * tv, static_cast<int64_t>(g)) << c.x << " " << c.y;
    }
    // Multi-limb operands against GMP itself.
    std::mt19937_64 rng(3);
    for (int n : {2, 5, 9}) {
        Limbs xv(static_cast<size_t>(n)), yv(static_cast<size_t>(n - 1));
        for (auto& v : xv) v = rng();
        for (auto& v : yv) v = rng();
        // GMP's coefficients are bounded by the opposite operand, so s gets the length of y and t
        // that of x. The gcd is no longer than the shorter operand.
        Limbs s(yv.size()), t(xv.size()), g(yv.size());
        int32_t sn, tn, gn;
        integer_gmp_gcdext(s.data(), &sn, t.data(), &tn, g.data(), &gn, xv.data(), -n,
                           yv.data(), n - 1);
        Mpz x(xv, true), y(yv), G, S, T;
        mpz_gcdext(G.z, S.z, T.z, x.z, y.z);
        // gn tells how many limbs of g are meaningful; the rest must go before comparing with the
        // normalised GMP value.
        g.resize(static_cast<size_t>(gn));
        EXPECT_EQ(g, G.limbs());
        // GMP keeps the sign in its size field too, so one comparison covers both the length and
        // the sign of the coefficient.
        EXPECT_EQ(sn, S.z->_mp_size);
        EXPECT_EQ(tn, T.z->_mp_size);
    }

    Limbs r(1, 77);
    const Limbs three{3}, seven{7}, two{2}, four{4}, zero{0}, one{1};
    // The return value is the limb count of the inverse: 3 * 5 = 15 = 1 mod 7.
    EXPECT_EQ(integer_gmp_invert(r.data(), three.data(), 1, seven.data(), 1), 1);
    EXPECT_EQ(r[0], 5u);
    EXPECT_EQ(integer_gmp_invert(r.data(), three.data(), -1, seven.data(), 1), 1);
    EXPECT_EQ(r[0], 2u); // -3 * 2 = -6 = 1 mod 7
    // A count of 0 reports that there is no inverse: a factor shared with the modulus, a zero
    // operand, modulus 1, or a modulus of size 0.
    EXPECT_EQ(integer_gmp_invert(r.data(), two.data(), 1, four.data(), 1), 0);
    EXPECT_EQ(integer_gmp_invert(r.data(), zero.data(), 1, seven.data(), 1), 0);
    EXPECT_EQ(integer_gmp_invert(r.data(), three.data(), 1, one.data(), 1), 0);
    EXPECT_EQ(integer_gmp_invert(r.data(), three.data(), 1, zero.data(), 0), 0);

    EXPECT_EQ(integer_gmp_invert_word(3, 7), 5u);
    // The word form returns the inverse itself, so 0 can stand for "no inverse": modulo anything
    // above 1, zero is not an inverse.
    EXPECT_EQ(integer_gmp_invert_word(2, 4), 0u);
    EXPECT_EQ(integer_gmp_invert_word(0, 7), 0u);
    EXPECT_EQ(integer_gmp_invert_word(1, 7), 1u);
    EXPECT_EQ(integer_gmp_invert_word(5, 1), 0u);
    // The operand may exceed the modulus: 10 reduces to 3, whose inverse modulo 7 is 5.
    EXPECT_EQ(integer_gmp_invert_word(10, 7), 5u);
    EXPECT_EQ(integer_gmp_invert_word(kMax - 1, kMax), kMax - 1); // (-1)^-1 = -1
}

TEST(CWrappers, DivisionScratchOnStackAndHeap) {
    std::mt19937_64 rng(11);
    // nn and dn are the limb counts of numerator and divisor. Divisors of 128 and 129 limbs fall
    // on either side of the stack limit.
    struct Case { int nn, dn; };
    // Scratch of 128 limbs and less stays on the stack; beyond it the heap is used.
    for (const auto& c : {Case{5, 2}, Case{300, 128}, Case{300, 129}, Case{300, 200}, Case{400, 100}}) {
        Limbs n(static_cast<size_t>(c.nn)), d(static_cast<size_t>(c.dn));
        for (auto& v : n) v = rng();
        for (auto& v : d) v = rng();
        Mpz N(n), D(d), Q, R;
        mpz_tdiv_qr(Q.z, R.z, N.z, D.z);
        // A quotient can take nn - dn + 1 limbs and a remainder dn. The top ones may be zero,
        // hence the trimming below, while qn counts the significant quotient limbs.
        Limbs q(static_cast<size_t>(c.nn - c.dn + 1)), r(static_cast<size_t>(c.dn));
        const int64_t qn = integer_gmp_mpn_tdiv_q(q.data(), n.data(), c.nn, d.data(), c.dn);
        integer_gmp_mpn_tdiv_r(r.data(), n.data(), c.nn, d.data(), c.dn);
        EXPECT_EQ(trimmed(q), Q.limbs()) << c.nn << "/" << c.dn;
        EXPECT_EQ(static_cast<size_t>(qn), Q.limbs().size()) << c.nn << "/" << c.dn;
        EXPECT_EQ(trimmed(r), R.limbs()) << c.nn << "/" << c.dn;
    }
}

TEST(CWrappers, ModularPowers) {
    Limbs r(1, 77);
    const Limbs one{1}, two{2}, three{3}, five{5}, seven{7}, zero{0};
    // Everything is 0 modulo 1, and a zero result is reported as 0 limbs.
    EXPECT_EQ(integer_gmp_powm(r.data(), three.data(), 1, five.data(), 1, one.data(), 1), 0);
    // A zero exponent may come as size 0 or as one zero limb; both give 1.
    EXPECT_EQ(integer_gmp_powm(r.data(), three.data(), 1, zero.data(), 0, seven.data(), 1), 1);
    EXPECT_EQ(r[0], 1u);
    EXPECT_EQ(integer_gmp_powm(r.data(), three.data(), 1, zero.data(), 1, seven.data(), 1), 1);
    EXPECT_EQ(r[0], 1u);
    // (-2)^3 mod 5 = 2
    EXPECT_EQ(integer_gmp_powm(r.data(), two.data(), -1, three.data(), 1, five.data(), 1), 1);
    EXPECT_EQ(r[0], 2u);
    // 5^2 mod 5 = 0: no limbs
    EXPECT_EQ(integer_gmp_powm(r.data(), five.data(), 1, two.data(), 1, five.data(), 1), 0);

    // powm1 takes the modulus as a word and returns the residue itself, not a limb count.
    EXPECT_EQ(integer_gmp_powm1(three.data(), 1, five.data(), 1, 1), 0u);
    EXPECT_EQ(integer_gmp_powm1(three.data(), 1, zero.data(), 0, 7), 1u);
    EXPECT_EQ(integer_gmp_powm1(three.data(), 1, five.data(), 1, 7), 5u); // 243 mod 7
    EXPECT_EQ(integer_gmp_powm1(two.data(), -1, three.data(), 1, 5), 2u);
    EXPECT_EQ(integer_gmp_powm_word(3, 5, 7), 5u);
    EXPECT_EQ(integer_gmp_powm_word(0, 0, 7), 1u);
    EXPECT_EQ(integer_gmp_powm_word(0, 5, 7), 0u);
    EXPECT_EQ(integer_gmp_powm_word(kMax, kMax, kMax - 1), 1u); // the base reduces to 1

    EXPECT_EQ(integer_gmp_powm_sec(r.data(), three.data(), 1, five.data(), 1, seven.data(), 1), 1);
    EXPECT_EQ(r[0], 5u);
    EXPECT_EQ(integer_gmp_powm_sec(r.data(), three.data(), 1, five.data(), 1, one.data(), 1), 0);
    // An exponent of size 0 is answered with 1, although the function checks en > 0; the death
    // test reaches that check with a negative size.
    EXPECT_EQ(integer_gmp_powm_sec(r.data(), three.data(), 1, zero.data(), 0, seven.data(), 1), 1);
    EXPECT_EQ(r[0], 1u);

    std::mt19937_64 rng(5);
    for (int n : {2, 4, 7}) {
        // The base is one limb longer than the modulus, so it has to be reduced first.
        Limbs b(static_cast<size_t>(n + 1)), e(2), m(static_cast<size_t>(n));
        for (auto& v : b) v = rng();
        for (auto& v : e) v = rng();
        for (auto& v : m) v = rng();
        // powm_sec refuses an even modulus. Forcing the low bit lets both functions run on the
        // same operands.
        m[0] |= 1;
        Mpz B(b, true), E(e), M(m), R;
        mpz_powm(R.z, B.z, E.z, M.z);
        Limbs out(static_cast<size_t>(n), 77), out2(static_cast<size_t>(n), 77);
        // The negative size makes the base negative, matching B. The residue is still
        // non-negative, as it is from mpz_powm.
        int64_t k = integer_gmp_powm(out.data(), b.data(), -(n + 1), e.data(), 2, m.data(), n);
        out.resize(static_cast<size_t>(k));
        EXPECT_EQ(out, R.limbs());
        int64_t k2 = integer_gmp_powm_sec(out2.data(), b.data(), -(n + 1), e.data(), 2, m.data(), n);
        out2.resize(static_cast<size_t>(k2));
        EXPECT_EQ(out2, R.limbs());
    }
}

TEST(CWrappers, LimbwiseLogic) {
    const Limbs a{0xF0F0, 0xFF}, b{0x0FF0, 0x0F};
    Limbs r(2);
    integer_gmp_mpn_and_n(r.data(), a.data(), b.data(), 2);
    EXPECT_EQ(r, (Limbs{0x00F0, 0x0F}));
    // andn keeps the bits of a that are clear in b: 0xF0F0 with 0x0FF0 leaves 0xF000.
    integer_gmp_mpn_andn_n(r.data(), a.data(), b.data(), 2);
    EXPECT_EQ(r, (Limbs{0xF000, 0xF0}));
    integer_gmp_mpn_ior_n(r.data(), a.data(), b.data(), 2);
    EXPECT_EQ(r, (Limbs{0xFFF0, 0xFF}));
    integer_gmp_mpn_xor_n(r.data(), a.data(), b.data(), 2);
    EXPECT_EQ(r, (Limbs{0xFF00, 0xF0}));
}

TEST(CWrappers, SizeInBase) {
    // Zero counts as one digit, unlike in the export functions, which write no bytes for it.
    EXPECT_EQ(integer_gmp_mpn_sizeinbase1(0, 10), 1u);
    EXPECT_EQ(integer_gmp_mpn_sizeinbase1(0, 2), 1u);
    // Powers of two give exact counts. 0x0102 has 9 significant bits, which makes two base-256
    // digits and three hexadecimal ones.
    EXPECT_EQ(integer_gmp_mpn_sizeinbase1(0x0102, 256), 2u);
    EXPECT_EQ(integer_gmp_mpn_sizeinbase1(0x0102, 16), 3u);
    EXPECT_EQ(integer_gmp_mpn_sizeinbase1(kMax, 2), 64u);
    const Limbs v{0, 1};
    EXPECT_EQ(integer_gmp_mpn_sizeinbase(v.data(), 2, 2), 65u);
    EXPECT_EQ(integer_gmp_mpn_sizeinbase(v.data(), -2, 256), 9u);
    const Limbs zero{0};
    EXPECT_EQ(integer_gmp_mpn_sizeinbase(zero.data(), 1, 7), 1u);
    // Other bases may be exact or one too big.
    uint64_t d = integer_gmp_mpn_sizeinbase1(999, 10);
    EXPECT_TRUE(d == 3 || d == 4) << d;
}

TEST(CWrappers, ExportAndImport) {
    unsigned char buf[32];
    // The 0xAA fill makes stray writes visible.
    std::memset(buf, 0xAA, sizeof buf);
    const Limbs zero{0};
    EXPECT_EQ(integer_gmp_mpn_export(zero.data(), 1, buf, 0, 1), 0u);
    EXPECT_EQ(integer_gmp_mpn_export(zero.data(), 0, buf, 0, 0), 0u);
    EXPECT_EQ(buf[0], 0xAA);

    EXPECT_EQ(integer_gmp_mpn_export1(0x0102, buf, 3, 1), 2u);
    // The slice reaches one byte beyond the output on both sides, showing that exactly two bytes
    // were written from offset 3.
    EXPECT_EQ(std::vector<unsigned char>(buf + 2, buf + 6),
              (std::vector<unsigned char>{0xAA, 0x01, 0x02, 0xAA}));
    EXPECT_EQ(integer_gmp_mpn_export1(0x0102, buf, 3, 0), 2u);
    EXPECT_EQ(std::vector<unsigned char>(buf + 3, buf + 5), (std::vector<unsigned char>{0x02, 0x01}));

    const Limbs v{2, 1}; // 2^64 + 2
    // 2^64 + 2 has 65 bits and so takes 9 bytes; leading zero bytes are not exported. The last
    // argument selects the byte order, 1 for most significant first.
    EXPECT_EQ(integer_gmp_mpn_export(v.data(), 2, buf, 0, 1), 9u);
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 9),
              (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(integer_gmp_mpn_export(v.data(), -2, buf, 0, 0), 9u); // the magnitude
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 9),
              (std::vector<unsigned char>{2, 0, 0, 0, 0, 0, 0, 0, 1}));

    const unsigned char b12[] = {0x01, 0x02};
    EXPECT_EQ(integer_gmp_mpn_import1(b12, 0, 2, 1), 0x0102u);
    EXPECT_EQ(integer_gmp_mpn_import1(b12, 0, 2, 0), 0x0201u);
    EXPECT_EQ(integer_gmp_mpn_import1(b12, 1, 1, 0), 0x02u);
    EXPECT_EQ(integer_gmp_mpn_import1(b12, 0, 0, 1), 0u);

    const unsigned char nine[] = {1, 0, 0, 0, 0, 0, 0, 0, 2};
    Limbs r(2, 77);
    // Nine bytes need two limbs. Most significant first, the leading 1 is the ninth byte up and
    // lands alone in the high limb; in the other order the final 2 does.
    integer_gmp_mpn_import(r.data(), nine, 0, 9, 1);
    EXPECT_EQ(r, (Limbs{2, 1}));
    integer_gmp_mpn_import(r.data(), nine, 0, 9, 0);
    EXPECT_EQ(r, (Limbs{1, 2}));
    Limbs r1(1, 77);
    integer_gmp_mpn_import(r1.data(), nine, 1, 8, 1);
    EXPECT_EQ(r1, Limbs{2});

    // Export then import gives the value back, in both byte orders, across limb boundaries.
    std::mt19937_64 rng(9);
    for (int n : {1, 2, 3, 8}) {
        Limbs x(static_cast<size_t>(n));
        // The random right shift varies the width of the limbs, so export lengths are not tied to
        // multiples of eight.
        for (auto& w : x) w = rng() >> (rng() % 64);
        x = trimmed(x);
        // Zero exports no bytes, so there is nothing to round-trip.
        if (x.empty()) continue;
        for (int64_t msbf : {0, 1}) {
            // Eight limbs take 64 bytes and the offset 5 more, 69 in total.
            unsigned char out[80];
            uint64_t len = integer_gmp_mpn_export(x.data(), static_cast<int64_t>(x.size()), out, 5, msbf);
            // Rounds up to whole limbs, 9 bytes giving 2. The 77s must be fully overwritten,
            // including the unused high bytes of the last limb.
            Limbs back((len + 7) / 8, 77);
            integer_gmp_mpn_import(back.data(), out, 5, len, msbf);
            EXPECT_EQ(trimmed(back), x);
        }
    }
}

TEST(CWrappers, ByteScans) {
    const unsigned char z[10] = {};
    // The arguments after the buffer are offset and length. The result is an index from the start
    // of the buffer; without a nonzero byte it is the end of the range, 5 + 3 = 8.
    EXPECT_EQ(integer_gmp_scan_nzbyte(z, 5, 3), 8u);
    const unsigned char s[] = {0, 0, 0, 4, 0};
    EXPECT_EQ(integer_gmp_scan_nzbyte(s, 1, 4), 3u);
    EXPECT_EQ(integer_gmp_scan_nzbyte(s, 4, 1), 5u);
    const unsigned char r[] = {0, 7, 0};
    // The reverse scan counts from the offset instead: it returns the length left once trailing
    // zeros are dropped. From offset 0 the 7 gives 2, from offset 1 it gives 1, and an all-zero
    // range gives 0.
    EXPECT_EQ(integer_gmp_rscan_nzbyte(r, 0, 3), 2u);
    EXPECT_EQ(integer_gmp_rscan_nzbyte(r, 1, 2), 1u);
    EXPECT_EQ(integer_gmp_rscan_nzbyte(r, 2, 1), 0u);
    EXPECT_EQ(integer_gmp_rscan_nzbyte(z, 0, 10), 0u);
}

TEST(CWrappers, Primes) {
    const Limbs zero{0};
    EXPECT_EQ(integer_gmp_test_prime(zero.data(), 0, 25), 0);
    EXPECT_EQ(integer_gmp_test_prime1(0, 25), 0);
    EXPECT_GT(integer_gmp_test_prime1(97, 25), 0);
    // 91 is 7 * 13.
    EXPECT_EQ(integer_gmp_test_prime1(91, 25), 0);
    EXPECT_EQ(integer_gmp_test_prime1(kMax, 25), 0);
    EXPECT_GT(integer_gmp_test_prime1(kMax - 58, 25), 0); // the largest 64-bit prime
    const Limbs m61{(uint64_t(1) << 61) - 1};
    EXPECT_GT(integer_gmp_test_prime(m61.data(), -1, 25), 0); // by magnitude
    EXPECT_GT(integer_gmp_test_prime1(97, int64_t(1) << 40), 0); // huge counts are clamped

    Limbs r(1, 77);
    // With size 0 there is no limb to write to, so the prime 2 comes back as the return value.
    EXPECT_EQ(integer_gmp_next_prime(r.data(), zero.data(), 0), 2u);
    EXPECT_EQ(r[0], 77u); // nothing written
    const Limbs one{1}, max{kMax}, big{1, 1};
    EXPECT_EQ(integer_gmp_next_prime(r.data(), one.data(), 1), 0u);
    EXPECT_EQ(r[0], 2u);
    // The output has as many limbs as the operand, and a limb beyond them is returned. A caller
    // must append a nonzero return value or lose the top of the number.
    EXPECT_EQ(integer_gmp_next_prime(r.data(), max.data(), 1), 1u);
    EXPECT_EQ(r[0], 13u); // 2^64 + 13
    Limbs r2(2);
    EXPECT_EQ(integer_gmp_next_prime(r2.data(), big.data(), 2), 0u);
    Mpz B(big), N;
    mpz_nextprime(N.z, B.z);
    EXPECT_EQ(r2, N.limbs());

}

// A caller that declares the one-word entry point itself, as C code would.
extern "C" uint64_t integer_gmp_next_prime1(uint64_t w);

TEST(CWrappers, NextPrimeOfAWordTakesTheWordAlone) {
    // want is the low limb of the next prime strictly above w, so a prime input moves on: 13 gives
    // 17.
    struct Case { uint64_t w, want; };
    const Case cases[] = {
        {0, 2}, {1, 2}, {2, 3}, {3, 5}, {13, 17}, {96, 97},
        {kMax - 59, kMax - 58},
        {kMax - 58, 13}, // the next prime, 2^64 + 13, no longer fits: its low limb
        {kMax, 13},
    };
    for (const auto& c : cases) EXPECT_EQ(integer_gmp_next_prime1(c.w), c.want) << c.w;
}

// EXPECT_DEATH runs its statement in a child process and matches the child's stderr, so the shared
// buffers stay unchanged in the parent.
TEST_F(CWrappersDeath, ChecksStopTheProcessWithTheirDiagnostic) {
    const Limbs two{2, 5}, zero{0, 0}, one{1}, seven{7}, even{4};
    Limbs r(4);
    unsigned char buf[16] = {};
    EXPECT_DEATH(integer_gmp_mpn_gcd_1(two.data(), 0, 3), diag("integer_gmp_mpn_gcd_1", "xn > 0"));
    // A zero word is refused for longer operands; with one limb it is allowed, since the word gcd
    // handles zero.
    EXPECT_DEATH(integer_gmp_mpn_gcd_1(two.data(), 2, 0),
                 diag("integer_gmp_mpn_gcd_1", "xn == 1 || y != 0"));
    EXPECT_DEATH(integer_gmp_mpn_gcd(r.data(), one.data(), 1, two.data(), 2),
                 diag("integer_gmp_mpn_gcd", "xn >= yn"));
    EXPECT_DEATH(integer_gmp_mpn_gcd(r.data(), two.data(), 2, one.data(), 0),
                 diag("integer_gmp_mpn_gcd", "yn > 0"));
    EXPECT_DEATH(integer_gmp_mpn_gcd(r.data(), two.data(), 2, zero.data(), 1),
                 diag("integer_gmp_mpn_gcd", "xn == yn || yn > 1 || y0[0] != 0"));
    EXPECT_DEATH(integer_gmp_mpn_tdiv_q(r.data(), one.data(), 1, two.data(), 2),
                 diag("integer_gmp_mpn_tdiv_q", "nn>=dn"));
    EXPECT_DEATH(integer_gmp_mpn_tdiv_r(r.data(), one.data(), 1, two.data(), 2),
                 diag("integer_gmp_mpn_tdiv_r", "nn>=dn"));
    EXPECT_DEATH(integer_gmp_powm(r.data(), two.data(), 1, one.data(), 1, zero.data(), 1),
                 diag("integer_gmp_powm", "!mp_limb_zero_p(mp,mn)"));
    EXPECT_DEATH(integer_gmp_powm(r.data(), two.data(), 1, one.data(), 1, zero.data(), 0),
                 diag("integer_gmp_powm", "!mp_limb_zero_p(mp,mn)"));
    EXPECT_DEATH(integer_gmp_powm1(two.data(), 1, one.data(), 1, 0), diag("integer_gmp_powm1", "m0"));
    // The diagnostic names integer_gmp_powm1, because the word form reaches that function's check.
    // integer_gmp_mpn_sizeinbase1 below likewise reports under the name of the limb version.
    EXPECT_DEATH(integer_gmp_powm_word(2, 1, 0), diag("integer_gmp_powm1", "m0"));
    EXPECT_DEATH(integer_gmp_powm_sec(r.data(), two.data(), 1, one.data(), 1, zero.data(), 1),
                 diag("integer_gmp_powm_sec", "!mp_limb_zero_p(mp,mn)"));
    EXPECT_DEATH(integer_gmp_powm_sec(r.data(), two.data(), 1, one.data(), 1, even.data(), 1),
                 diag("integer_gmp_powm_sec", "mp[0] & 1"));
    EXPECT_DEATH(integer_gmp_powm_sec(r.data(), two.data(), 1, one.data(), -1, seven.data(), 1),
                 diag("integer_gmp_powm_sec", "en > 0"));
    EXPECT_DEATH(integer_gmp_mpn_sizeinbase(one.data(), 1, 1),
                 diag("integer_gmp_mpn_sizeinbase", "2 <= base && base <= 256"));
    EXPECT_DEATH(integer_gmp_mpn_sizeinbase1(5, 257),
                 diag("integer_gmp_mpn_sizeinbase", "2 <= base && base <= 256"));
    EXPECT_DEATH(integer_gmp_mpn_export(one.data(), 1, buf, 0, 2),
                 diag("integer_gmp_mpn_export", "msbf == 0 || msbf == 1"));
    EXPECT_DEATH(integer_gmp_mpn_import1(buf, 0, 1, -1),
                 diag("integer_gmp_mpn_import1", "msbf == 0 || msbf == 1"));
    // A single word holds at most 8 bytes, so a length of 9 is refused.
    EXPECT_DEATH(integer_gmp_mpn_import1(buf, 0, 9, 1),
                 diag("integer_gmp_mpn_import1", "srclen <= SIZEOF_QZWORD"));
    EXPECT_DEATH(integer_gmp_mpn_import(r.data(), buf, 0, 9, 3),
                 diag("integer_gmp_mpn_import", "msbf == 0 || msbf == 1"));
    EXPECT_DEATH(integer_gmp_next_prime(r.data(), one.data(), -1),
                 diag("integer_gmp_next_prime", "sn>=0"));
    // Operands too long for GMP's 32-bit size field are refused, not truncated.
    EXPECT_DEATH(integer_gmp_test_prime(one.data(), int64_t(1) << 32, 25),
                 diag("integer_gmp_test_prime", "abs(size) <= INT_MAX"));
    // Cut to 32 bits, this size would become 2^31 - 5, a plausible positive length, so the check
    // has to look at the full 64-bit value.
    EXPECT_DEATH(integer_gmp_mpn_sizeinbase(one.data(), -(int64_t(1) << 31) - 5, 10),
                 diag("integer_gmp_mpn_sizeinbase", "abs(size) <= INT_MAX"));
    // Scratch space whose byte size cannot even be computed is refused before any use.
    EXPECT_DEATH(integer_gmp_mpn_tdiv_r(r.data(), two.data(), (int64_t(1) << 62) + 5, two.data(), 2),
                 diag("integer_gmp_mpn_tdiv_r", "n <= SIZE_MAX / 8"));
}

} // namespace

}  // namespace backend_cwrappers_test_cpp
