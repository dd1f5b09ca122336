// Integer arithmetic side by side with what a C++ user would otherwise pick: mpz_class for
// machine-sized values, raw mpz_* calls for large operands, mpz_get_str / mpz_set_str for
// decimal text. Each pair runs on the same values.
#include "Orvik/Num/Integer.hpp"

#include <benchmark/benchmark.h>
#include <gmp.h>

#if __has_include(<gmpxx.h>)
#include <gmpxx.h>
// Set only when the C++ header is present. It gates the mpz_class rows; the large-operand and
// decimal rows use the C interface and are built either way.
#define QZ_HAVE_GMPXX 1
#endif

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using qz::Int;
using qz::Word;
using qz::Orvik::Num::Integer::Integer;
namespace I = qz::Orvik::Num::Integer;
using qz::Orvik::Num::Natural::Natural;

constexpr std::size_t kSmall = 1024; // values cycled through by the small-value loops

// A fixed seed gives the Integer and mpz_class rows the same values. The bound must be positive,
// and 2 * bound must fit an Int.
std::vector<Int> smallValues(Int bound, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Int> v(kSmall);
    // The unsigned remainder lies in [0, 2 * bound) and is made signed before the subtraction,
    // which gives [-bound, bound). With bound 4, a draw of 13 leaves 5 and becomes 1.
    for (auto& x : v) x = static_cast<Int>(rng() % static_cast<Word>(2 * bound)) - bound;
    return v;
}

// ---------------------------------------------------------------------------------------
// Machine-sized values: each iteration combines two arrays of values element by element
// into a third (items/s counts the single operations).

// Two source vectors of kSmall values, each made into a T by make, combined pairwise.
template <class T, class Src, class Make, class Op>
void combineAll(benchmark::State& st, const std::vector<Src>& a, const std::vector<Src>& b, Make make, Op op) {
    // The sources are converted to T before timing starts. r lives across all rounds, so from the
    // second round on each op assigns over an earlier result, and whatever that assignment
    // releases or reuses is part of the measured cost.
    std::vector<T> x, y, r(kSmall);
    for (std::size_t k = 0; k < kSmall; ++k) {
        x.push_back(make(a[k]));
        y.push_back(make(b[k]));
    }
    for (auto _ : st) {
        for (std::size_t i = 0; i < kSmall; ++i) op(r[i], x[i], y[i]);
        // A compiler barrier after each round of writes to r.
        benchmark::ClobberMemory();
    }
    // One iteration is kSmall operations, so the reported rate is per single operation and not per
    // round.
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * kSmall));
}
template <class T, class Make, class Op>
void elementwise(benchmark::State& st, Int bound, Make make, Op op) {
    // Different seeds keep the two operand sequences apart; equal ones would pair every value with
    // itself.
    combineAll<T>(st, smallValues(bound, 1), smallValues(bound, 2), make, op);
}

template <class T, class Make>
void compareAll(benchmark::State& st, Make make) {
    // Seeds 5 and 6 are fixed here, so both compare rows see the same pairs.
    auto a = smallValues(Int(1) << 40, 5), b = smallValues(Int(1) << 40, 6);
    std::vector<T> x, y;
    for (std::size_t k = 0; k < kSmall; ++k) {
        x.push_back(make(a[k]));
        y.push_back(make(b[k]));
    }
    for (auto _ : st) {
        std::size_t less = 0;
        // Summing the outcomes makes each of the 1,024 comparisons count towards the one value
        // that is kept.
        for (std::size_t i = 0; i < kSmall; ++i) less += x[i] < y[i] ? 1 : 0;
        benchmark::DoNotOptimize(less);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * kSmall));
}

Integer makeInteger(Int v) { return Integer(v); }

void Small_Add_Integer(benchmark::State& st) {
    // Operands within 2^40 give sums within 2^41, far inside a signed 64-bit word.
    elementwise<Integer>(st, Int(1) << 40, makeInteger,
                         [](Integer& r, const Integer& x, const Integer& y) { r = x + y; });
}
void Small_Mul_Integer(benchmark::State& st) {
    // The bound drops to 2^30 so that products stay within 2^60 and still fit a signed word; with
    // 2^40 they could reach 2^80.
    elementwise<Integer>(st, Int(1) << 30, makeInteger,
                         [](Integer& r, const Integer& x, const Integer& y) { r = x * y; });
}
void Small_Compare_Integer(benchmark::State& st) { compareAll<Integer>(st, makeInteger); }
BENCHMARK(Small_Add_Integer);
BENCHMARK(Small_Mul_Integer);
BENCHMARK(Small_Compare_Integer);

#ifdef QZ_HAVE_GMPXX
// mpz_class has a constructor for long but none for long long, so the cast picks one explicitly.
// long must be 64 bits wide to carry values up to 2^40.
mpz_class makeMpz(Int v) { return mpz_class(static_cast<long>(v)); }

void Small_Add_MpzClass(benchmark::State& st) {
    // The sum is an expression template that is evaluated straight into r, so no temporary
    // mpz_class is made.
    elementwise<mpz_class>(st, Int(1) << 40, makeMpz,
                           [](mpz_class& r, const mpz_class& x, const mpz_class& y) { r = x + y; });
}
void Small_Mul_MpzClass(benchmark::State& st) {
    elementwise<mpz_class>(st, Int(1) << 30, makeMpz,
                           [](mpz_class& r, const mpz_class& x, const mpz_class& y) { r = x * y; });
}
void Small_Compare_MpzClass(benchmark::State& st) { compareAll<mpz_class>(st, makeMpz); }
BENCHMARK(Small_Add_MpzClass);
BENCHMARK(Small_Mul_MpzClass);
BENCHMARK(Small_Compare_MpzClass);
#endif

// ---------------------------------------------------------------------------------------
// One-limb values beyond the inline form: magnitudes in [2^63, 2^64), signs mixed, each
// result a new value. mpz_class assigns into a result that keeps its limbs from the last
// round; an Integer is immutable, so each result is an array of its own, which the "fresh"
// rows give mpz_t as well (initialised, computed, cleared per result).

std::vector<std::pair<bool, Word>> oneLimbValues(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::pair<bool, Word>> v(kSmall);
    for (auto& [neg, w] : v) {
        // The shift binds tighter than the or, so this sets bit 63 of the draw. The sign comes
        // from a second draw, which leaves it independent of the magnitude's bits.
        w = rng() | Word(1) << 63;
        neg = rng() & 1;
    }
    return v;
}
template <class T, class Make, class Op>
void oneLimb(benchmark::State& st, Make make, Op op) {
    combineAll<T>(st, oneLimbValues(7), oneLimbValues(8), make, op);
}
// The magnitude does not fit a signed Int, so it is passed as a Word and the flag selects the
// negating constructor.
Integer oneLimbInteger(std::pair<bool, Word> v) { return v.first ? I::integerFromWordNeg(v.second) : I::integerFromWord(v.second); }
void OneLimb_Add_Integer(benchmark::State& st) {
    // Equal signs give a sum of at least 2^64, which needs a second limb. Opposite signs cancel
    // and can leave something tiny: (2^63 + 5) - (2^63 + 2) is 3.
    oneLimb<Integer>(st, oneLimbInteger, [](Integer& r, const Integer& x, const Integer& y) { r = x + y; });
}
void OneLimb_Mul_Integer(benchmark::State& st) {
    // Products lie in [2^126, 2^128), so each one takes two limbs.
    oneLimb<Integer>(st, oneLimbInteger, [](Integer& r, const Integer& x, const Integer& y) { r = x * y; });
}
void OneLimb_DivMod_Integer(benchmark::State& st) {
    oneLimb<Integer>(st, oneLimbInteger, [](Integer& r, const Integer& x, const Integer& y) {
        // Squaring x gives a non-negative two-limb dividend for the one-limb divisor. The squaring
        // is timed too, as it is in the mpz_class counterpart.
        auto qr = I::integerDivMod(x * x, y);
        r = std::move(qr.first);
        // r receives only the quotient, so the remainder needs its own use to count as needed.
        benchmark::DoNotOptimize(qr.second);
    });
}
BENCHMARK(OneLimb_Add_Integer);
BENCHMARK(OneLimb_Mul_Integer);
BENCHMARK(OneLimb_DivMod_Integer);
#ifdef QZ_HAVE_GMPXX
mpz_class oneLimbMpz(std::pair<bool, Word> v) {
    mpz_class z;
    // mpz_set_ui takes an unsigned long, which must be 64 bits here, and knows no sign; the
    // negation therefore follows as a step of its own.
    mpz_set_ui(z.get_mpz_t(), v.second);
    if (v.first) mpz_neg(z.get_mpz_t(), z.get_mpz_t());
    return z;
}
void OneLimb_Add_MpzClass(benchmark::State& st) {
    oneLimb<mpz_class>(st, oneLimbMpz, [](mpz_class& r, const mpz_class& x, const mpz_class& y) { r = x + y; });
}
void OneLimb_Mul_MpzClass(benchmark::State& st) {
    oneLimb<mpz_class>(st, oneLimbMpz, [](mpz_class& r, const mpz_class& x, const mpz_class& y) { r = x * y; });
}
void OneLimb_DivMod_MpzClass(benchmark::State& st) {
    oneLimb<mpz_class>(st, oneLimbMpz, [](mpz_class& r, const mpz_class& x, const mpz_class& y) {
        mpz_class sq = x * x, m;
        // Rounds the quotient towards minus infinity, which differs from truncation when y is
        // negative: 49 by -5 gives -10 remainder -1, not -9 remainder 4.
        mpz_fdiv_qr(r.get_mpz_t(), m.get_mpz_t(), sq.get_mpz_t(), y.get_mpz_t());
        benchmark::DoNotOptimize(m);
    });
}
// Each result fresh, as an immutable value must be.
void OneLimb_Add_MpzFresh(benchmark::State& st) {
    oneLimb<mpz_class>(st, oneLimbMpz, [](mpz_class& r, const mpz_class& x, const mpz_class& y) {
        mpz_class t;
        mpz_add(t.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        // The swap hands the new limbs to r without copying them. t then holds the previous
        // round's value and frees it on leaving the scope, so every result pays for one set-up and
        // one release.
        r.swap(t);
    });
}
void OneLimb_Mul_MpzFresh(benchmark::State& st) {
    oneLimb<mpz_class>(st, oneLimbMpz, [](mpz_class& r, const mpz_class& x, const mpz_class& y) {
        mpz_class t;
        mpz_mul(t.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        r.swap(t);
    });
}
BENCHMARK(OneLimb_Add_MpzClass);
BENCHMARK(OneLimb_Mul_MpzClass);
BENCHMARK(OneLimb_DivMod_MpzClass);
BENCHMARK(OneLimb_Add_MpzFresh);
BENCHMARK(OneLimb_Mul_MpzFresh);
#endif

// ---------------------------------------------------------------------------------------
// Large operands: the same random values as Integer and as mpz_t.

struct Mpz {
    mpz_t z;
    Mpz() { mpz_init(z); }
    ~Mpz() { mpz_clear(z); }
    // A memberwise copy would leave two objects owning the same limbs, and both destructors would
    // clear them.
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
};

// Needs at least one limb. The same seed and length always give the same positive value, which is
// how the Integer and Mpz benchmarks of a pair get equal operands without sharing any state.
void randomLimbs(Mpz& m, Int limbs, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Word> v(static_cast<std::size_t>(limbs));
    for (auto& w : v) w = rng();
    // Keeps the value at exactly the requested number of limbs.
    v.back() |= Word(1) << 63;
    // Order -1 means least significant word first, with 8 bytes per word, native byte order and no
    // nail bits.
    mpz_import(m.z, v.size(), -1, 8, 0, 0, v.data());
}

Integer toInteger(const Mpz& m) {
    std::vector<Word> v(mpz_size(m.z));
    mpz_export(v.data(), nullptr, -1, 8, 0, 0, m.z);
    // The export is least significant first, while the list is handed over most significant first:
    // 3 * 2^64 + 5 comes out as {5, 3} and is passed as {3, 5}. mpz_export ignores the sign, so
    // that travels as a separate flag.
    std::reverse(v.begin(), v.end());
    return I::integerFromWordList(mpz_sgn(m.z) < 0, v);
}

void Big_Mul_Integer(benchmark::State& st) {
    Mpz a, b;
    randomLimbs(a, st.range(0), 11);
    randomLimbs(b, st.range(0), 12);
    // Conversion happens once, ahead of the loop, so only the multiplication is timed.
    Integer x = toInteger(a), y = toInteger(b), r;
    for (auto _ : st) {
        r = I::integerMul(x, y);
        benchmark::DoNotOptimize(r);
    }
}
void Big_Mul_Mpz(benchmark::State& st) {
    Mpz a, b, r;
    randomLimbs(a, st.range(0), 11);
    randomLimbs(b, st.range(0), 12);
    for (auto _ : st) {
        // r.z grows during the first iteration and keeps its limbs afterwards, so later rounds
        // write into memory it already has.
        mpz_mul(r.z, a.z, b.z);
        benchmark::DoNotOptimize(r.z);
    }
}
BENCHMARK(Big_Mul_Integer)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(Big_Mul_Mpz)->Arg(10)->Arg(100)->Arg(10000);

// A dividend of 2n limbs by a divisor of n limbs.
void Big_QuotRem_Integer(benchmark::State& st) {
    Mpz a, b;
    // Both top bits are set, so the quotient has n or n + 1 limbs: 20 limbs by 10 give 10 or 11.
    randomLimbs(a, 2 * st.range(0), 13);
    randomLimbs(b, st.range(0), 14);
    Integer x = toInteger(a), y = toInteger(b);
    for (auto _ : st) {
        auto qr = I::integerQuotRem(x, y);
        benchmark::DoNotOptimize(qr);
    }
}
void Big_QuotRem_Mpz(benchmark::State& st) {
    Mpz a, b, q, r;
    randomLimbs(a, 2 * st.range(0), 13);
    randomLimbs(b, st.range(0), 14);
    for (auto _ : st) {
        mpz_tdiv_qr(q.z, r.z, a.z, b.z);
        benchmark::DoNotOptimize(q.z);
        benchmark::DoNotOptimize(r.z);
    }
}
void Big_Quot_Integer(benchmark::State& st) {
    Mpz a, b;
    // Seeds 13 and 14 again, the operands of the QuotRem rows, so at equal sizes the difference
    // between the two is the cost of delivering the remainder.
    randomLimbs(a, 2 * st.range(0), 13);
    randomLimbs(b, st.range(0), 14);
    Integer x = toInteger(a), y = toInteger(b);
    for (auto _ : st) benchmark::DoNotOptimize(I::integerQuot(x, y));
}
void Big_Quot_Mpz(benchmark::State& st) {
    Mpz a, b, q;
    randomLimbs(a, 2 * st.range(0), 13);
    randomLimbs(b, st.range(0), 14);
    for (auto _ : st) {
        mpz_tdiv_q(q.z, a.z, b.z);
        benchmark::DoNotOptimize(q.z);
    }
}
// 30 and 100 limbs are the ends of the span that the note on integer_gmp_mpn_tdiv_q in
// gmp_wrappers.c gives for the gain of quotient-only division.
BENCHMARK(Big_Quot_Integer)->Arg(10)->Arg(30)->Arg(100);
BENCHMARK(Big_Quot_Mpz)->Arg(10)->Arg(30)->Arg(100);
BENCHMARK(Big_QuotRem_Integer)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(Big_QuotRem_Mpz)->Arg(10)->Arg(100)->Arg(10000);

void Big_Gcd_Integer(benchmark::State& st) {
    Mpz a, b;
    randomLimbs(a, st.range(0), 15);
    randomLimbs(b, st.range(0), 16);
    Integer x = toInteger(a), y = toInteger(b), r;
    for (auto _ : st) {
        r = I::integerGcd(x, y);
        benchmark::DoNotOptimize(r);
    }
}
void Big_Gcd_Mpz(benchmark::State& st) {
    Mpz a, b, r;
    randomLimbs(a, st.range(0), 15);
    randomLimbs(b, st.range(0), 16);
    for (auto _ : st) {
        mpz_gcd(r.z, a.z, b.z);
        benchmark::DoNotOptimize(r.z);
    }
}
BENCHMARK(Big_Gcd_Integer)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(Big_Gcd_Mpz)->Arg(10)->Arg(100)->Arg(10000);

// Base and odd modulus of n limbs; the exponent has n limbs up to 100, one limb beyond.
Int powExponentLimbs(Int n) { return n <= 100 ? n : 1; }

void Big_PowMod_Integer(benchmark::State& st) {
    Mpz b, e, m;
    randomLimbs(b, st.range(0), 17);
    // The exponent's length sets the number of squarings: 100 limbs mean 6,400 bits. At 10,000
    // limbs a full-length exponent would have 640,000 bits, so a single limb with 64 bits is used
    // there.
    randomLimbs(e, powExponentLimbs(st.range(0)), 18);
    randomLimbs(m, st.range(0), 19);
    // Makes the modulus odd without changing its length. It has to come before the conversion
    // below, and the Mpz version does the same so that both reduce by one modulus.
    mpz_setbit(m.z, 0);
    Integer bi = toInteger(b), ei = toInteger(e);
    // The modulus parameter is a Natural; randomLimbs yields positive values only, so no sign is
    // lost.
    Natural mn = I::integerToNatural(toInteger(m));
    for (auto _ : st) {
        auto r = I::integerPowMod(bi, ei, mn);
        benchmark::DoNotOptimize(r);
    }
}
void Big_PowMod_Mpz(benchmark::State& st) {
    Mpz b, e, m, r;
    randomLimbs(b, st.range(0), 17);
    randomLimbs(e, powExponentLimbs(st.range(0)), 18);
    randomLimbs(m, st.range(0), 19);
    mpz_setbit(m.z, 0);
    for (auto _ : st) {
        mpz_powm(r.z, b.z, e.z, m.z);
        benchmark::DoNotOptimize(r.z);
    }
}
BENCHMARK(Big_PowMod_Integer)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Big_PowMod_Mpz)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// Decimal text; the target size is 100,000 digits, the smaller ones show the base cases.

std::string bigDecimal(std::size_t digits) {
    // One draw per digit from a fixed seed: rows of equal length share the same text, and a longer
    // text starts with the shorter ones.
    std::mt19937_64 rng(21);
    std::string s(digits, '0');
    for (auto& c : s) c = static_cast<char>('0' + rng() % 10);
    // A nonzero first digit guarantees that the number really has the requested length. The string
    // must not be empty.
    s[0] = '7';
    return s;
}

void Decimal_ToString_Integer(benchmark::State& st) {
    Integer x = *I::fromString(bigDecimal(static_cast<std::size_t>(st.range(0))));
    for (auto _ : st) {
        std::string s = I::toString(x);
        benchmark::DoNotOptimize(s);
    }
}
void Decimal_Show_Integer(benchmark::State& st) {
    Integer x = *I::fromString(bigDecimal(static_cast<std::size_t>(st.range(0))));
    for (auto _ : st) {
        qz::String s = qz::show(x);
        benchmark::DoNotOptimize(s);
    }
}
void Decimal_GetStr_Mpz(benchmark::State& st) {
    Mpz x;
    mpz_set_str(x.z, bigDecimal(static_cast<std::size_t>(st.range(0))).c_str(), 10);
    // Two characters beyond the digits leave room for a sign and the terminating zero that
    // mpz_get_str writes, 102 for 100 digits. The buffer is made once, outside the timing.
    std::string s(static_cast<std::size_t>(st.range(0)) + 2, '\0');
    for (auto _ : st) {
        mpz_get_str(s.data(), 10, x.z);
        benchmark::DoNotOptimize(s);
    }
}
void Decimal_FromString_Integer(benchmark::State& st) {
    std::string s = bigDecimal(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        auto x = I::fromString(s);
        benchmark::DoNotOptimize(x);
    }
}
void Decimal_Read_Integer(benchmark::State& st) {
    std::string s = bigDecimal(static_cast<std::size_t>(st.range(0)));
    // Built before the loop, so the change of string type is not part of the parse time.
    qz::String u(s.begin(), s.end());
    for (auto _ : st) {
        Integer x = qz::read<Integer>(u);
        benchmark::DoNotOptimize(x);
    }
}
void Decimal_SetStr_Mpz(benchmark::State& st) {
    std::string s = bigDecimal(static_cast<std::size_t>(st.range(0)));
    Mpz x;
    for (auto _ : st) {
        // x.z is overwritten in place and keeps its limbs between rounds.
        mpz_set_str(x.z, s.c_str(), 10);
        benchmark::DoNotOptimize(x.z);
    }
}
// Expands to the tail of a registration, so it must directly follow a BENCHMARK(...) and the
// semicolon comes after it. It holds the six decimal benchmarks to the same four sizes.
#define QZ_DECIMAL_SIZES ->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(Decimal_ToString_Integer) QZ_DECIMAL_SIZES;
BENCHMARK(Decimal_Show_Integer) QZ_DECIMAL_SIZES;
BENCHMARK(Decimal_GetStr_Mpz) QZ_DECIMAL_SIZES;
BENCHMARK(Decimal_FromString_Integer) QZ_DECIMAL_SIZES;
BENCHMARK(Decimal_Read_Integer) QZ_DECIMAL_SIZES;
BENCHMARK(Decimal_SetStr_Mpz) QZ_DECIMAL_SIZES;

} // namespace
