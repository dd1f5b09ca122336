// Each back-end contract operation at 10, 100 and 10,000 limbs: the GMP back end, the native
// back end, and the raw GMP call a C++ user would otherwise make. Every variant allocates
// its output once per iteration, as the number layers do.
#include "Orvik/Num/Backend/GMP.hpp"
#include "Orvik/Num/Backend/Native.hpp"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using qz::Int;
using qz::Word;
namespace WA = qz::Orvik::Num::WordArray;
namespace G = qz::Orvik::Num::Backend::GMP;
namespace Nat = qz::Orvik::Num::Backend::Native;
using WA::MutableWordArray;
using WA::WordArray;

// The enum value is the second benchmark argument: sizes() registers it beside the limb count, the
// benchmark bodies read it back as st.range(1), and it selects the branch in DISPATCH, in
// withOutput or in an if of their own. Operands come from one shared set per size, so the three
// rows of an operation work on identical limbs.
enum Impl : int { Raw = 0, Gmp = 1, Native = 2 };
const char* implName(int i) { return i == Raw ? "raw gmp" : i == Gmp ? "gmp back end" : "native back end"; }

// Needs n of at least 1, since the top limb is written unconditionally. Setting bit 63 there keeps
// the value at exactly n limbs, and odd forces bit 0, as the modulus in BM_powmod needs.
WordArray randomArray(std::mt19937_64& rng, Int n, bool odd = false) {
    return WA::withNewWordArray(n, [&](const MutableWordArray& m) {
        for (Int i = 0; i < n; ++i) m[i] = rng();
        m[n - 1] |= Word(1) << 63;
        if (odd) m[0] |= 1;
    });
}

// A read-only mpz view of an array.
mpz_srcptr view(mpz_ptr z, const WordArray& a) { return mpz_roinit_n(z, a.data(), a.size()); }

struct Operands {
    WordArray a, b, half;
    explicit Operands(Int n) {
        // Seeding with n makes the limbs the same on every run. The three arrays draw from one
        // generator in sequence, so a change to an earlier draw alters the later arrays too.
        std::mt19937_64 rng(static_cast<std::uint64_t>(n));
        a = randomArray(rng, n, true);
        b = randomArray(rng, n, true);
        // The new array is filled completely from the old b before the assignment replaces it.
        // After the shift b's top limb lies in [2^62, 2^63) while a's is at least 2^63, so a - b
        // never borrows out and b still has n significant limbs.
        b = WA::withNewWordArray(n, [&](const MutableWordArray& m) {
            for (Int i = 0; i < n; ++i) m[i] = b[i];
            m[n - 1] >>= 1; // a > b
        });
        // The registered sizes give 5, 50 and 5,000 limbs; the floor of 2 takes effect only for n
        // below 4.
        half = randomArray(rng, n / 2 < 2 ? 2 : n / 2, true);
    }
};

const Operands& operands(Int n) {
    // All three sets are built on the first call, which the benchmarks make before their timed
    // loop starts.
    static Operands o10(10), o100(100), o10000(10000);
    // Any size other than 10 or 100 gets the 10,000-limb set, so a size added to sizes() needs its
    // own set and branch here, or its row would be measured on the wrong operands.
    return n == 10 ? o10 : n == 100 ? o100 : o10000;
}

// The same unqualified call text resolves to either back end, because each branch opens its own
// block with a using directive for one namespace. Commas in an argument must stay inside
// parentheses, or the preprocessor splits it.
#define DISPATCH(impl, raw, call)                                                            \
    do {                                                                                     \
        if ((impl) == Raw) {                                                                 \
            raw;                                                                             \
        } else if ((impl) == Gmp) {                                                          \
            using namespace G;                                                               \
            call;                                                                            \
        } else {                                                                             \
            using namespace Nat;                                                             \
            call;                                                                            \
        }                                                                                    \
    } while (0)

void BM_compare(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const int impl = static_cast<int>(st.range(1));
    for (auto _ : st) {
        Int r;
        // The top limbs of a and b already differ (bit 63 is set in a and clear in b), so a
        // comparison working down from the most significant limb is decided at once at each size.
        DISPATCH(impl, r = mpn_cmp(o.a.data(), o.b.data(), o.a.size()), r = bignat_compare(o.a, o.b));
        benchmark::DoNotOptimize(r);
    }
    st.SetLabel(implName(impl));
}

// Output of n limbs: a malloc'd buffer for the raw call, a word array for the back ends.
template <class RawF, class GmpF, class NatF>
void withOutput(benchmark::State& st, Int n, RawF raw, GmpF gmp, NatF nat) {
    const int impl = static_cast<int>(st.range(1));
    for (auto _ : st) {
        if (impl == Raw) {
            // Eight bytes per limb. Allocation and release both fall inside the timed loop, as
            // they do for the word array in the other branch.
            auto* p = static_cast<mp_limb_t*>(std::malloc(static_cast<std::size_t>(n) * 8));
            raw(p);
            benchmark::DoNotOptimize(p[0]);
            std::free(p);
        } else {
            MutableWordArray m = WA::newWordArray(n);
            if (impl == Gmp) gmp(m);
            else nat(m);
            // The move gives up m, so nothing may write through it from here on; the result is
            // read through frozen only.
            WordArray frozen = WA::unsafeFreeze(std::move(m));
            benchmark::DoNotOptimize(frozen.data()[0]);
        }
    }
    st.SetLabel(implName(impl));
}

void BM_add(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    // One limb more than the operands holds the carry: mpn_add_n returns it as 0 or 1 and the raw
    // variant stores it on top.
    withOutput(st, o.a.size() + 1,
               [&](mp_limb_t* p) { p[o.a.size()] = mpn_add_n(p, o.a.data(), o.b.data(), o.a.size()); },
               [&](const MutableWordArray& r) { G::bignat_add(r, o.a, o.b); },
               [&](const MutableWordArray& r) { Nat::bignat_add(r, o.a, o.b); });
}

void BM_sub(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    // No extra limb is needed because a > b, so the borrow returned by mpn_sub_n is 0 and can be
    // dropped.
    withOutput(st, o.a.size(),
               [&](mp_limb_t* p) { mpn_sub_n(p, o.a.data(), o.b.data(), o.a.size()); },
               [&](const MutableWordArray& r) { G::bignat_sub(r, o.a, o.b); },
               [&](const MutableWordArray& r) { Nat::bignat_sub(r, o.a, o.b); });
}

void BM_mul_word(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const Word w = 0x9E3779B97F4A7C15ull;
    // mpn_mul_1 returns the high limb of the product, which becomes limb n of the result.
    withOutput(st, o.a.size() + 1,
               [&](mp_limb_t* p) { p[o.a.size()] = mpn_mul_1(p, o.a.data(), o.a.size(), w); },
               [&](const MutableWordArray& r) { G::bignat_mul_word(r, o.a, w); },
               [&](const MutableWordArray& r) { Nat::bignat_mul_word(r, o.a, w); });
}

void BM_mul(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    // A product of two n-limb values fits in 2n limbs. mpn_mul wants its first operand at least as
    // long as the second, and here they are equal.
    withOutput(st, 2 * o.a.size(),
               [&](mp_limb_t* p) { mpn_mul(p, o.a.data(), o.a.size(), o.b.data(), o.b.size()); },
               [&](const MutableWordArray& r) { G::bignat_mul(r, o.a, o.b); },
               [&](const MutableWordArray& r) { Nat::bignat_mul(r, o.a, o.b); });
}

// a (n limbs) by half (n/2 limbs): quotient and remainder.
void BM_quotrem(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const Int sa = o.a.size(), sb = o.half.size();
    // The raw variant keeps both results in one buffer: the quotient in the first sa - sb + 1
    // limbs, the remainder in the sb limbs after it. For n = 10 that is 6 + 5 = 11 limbs.
    withOutput(st, sa - sb + 1 + sb,
               [&](mp_limb_t* p) { mpn_tdiv_qr(p, p + sa - sb + 1, 0, o.a.data(), sa, o.half.data(), sb); },
               [&](const MutableWordArray& q) {
                   // The remainder has an array of its own, allocated inside the timed loop along
                   // with the quotient's.
                   MutableWordArray r = WA::newWordArray(sb);
                   G::bignat_quotrem(q, r, o.a, o.half);
               },
               [&](const MutableWordArray& q) {
                   MutableWordArray r = WA::newWordArray(sb);
                   Nat::bignat_quotrem(q, r, o.a, o.half);
               });
}

void BM_quotrem_word(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const Word w = 0x9E3779B97F4A7C15ull;
    // The remainder is the return value, which withOutput never sees, so each lambda passes it to
    // DoNotOptimize itself. Both a's top limb and w have bit 63 set, so the quotient's top limb is
    // 0 or 1.
    withOutput(st, o.a.size(),
               [&](mp_limb_t* p) { benchmark::DoNotOptimize(mpn_divrem_1(p, 0, o.a.data(), o.a.size(), w)); },
               [&](const MutableWordArray& q) { benchmark::DoNotOptimize(G::bignat_quotrem_word(q, o.a, w)); },
               [&](const MutableWordArray& q) { benchmark::DoNotOptimize(Nat::bignat_quotrem_word(q, o.a, w)); });
}

void BM_rem_word(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const int impl = static_cast<int>(st.range(1));
    const Word w = 0x9E3779B97F4A7C15ull;
    for (auto _ : st) {
        Word r;
        DISPATCH(impl, r = mpn_mod_1(o.a.data(), o.a.size(), w), r = bignat_rem_word(o.a, w));
        benchmark::DoNotOptimize(r);
    }
    st.SetLabel(implName(impl));
}

void BM_gcd(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const int impl = static_cast<int>(st.range(1));
    // Only g owns limbs. va and vb are filled as views of the operand arrays, so they are neither
    // initialised nor cleared.
    mpz_t g, va, vb;
    mpz_init(g);
    for (auto _ : st) {
        if (impl == Raw) {
            mpz_gcd(g, view(va, o.a), view(vb, o.b));
            // Reading limb 0 is valid because the gcd of two nonzero values is at least 1.
            benchmark::DoNotOptimize(g->_mp_d[0]);
        } else {
            // A gcd cannot exceed its smaller operand, so b's size is enough.
            MutableWordArray r = WA::newWordArray(o.b.size());
            if (impl == Gmp) G::bignat_gcd(r, o.a, o.b);
            else Nat::bignat_gcd(r, o.a, o.b);
            benchmark::DoNotOptimize(r.data()[0]);
        }
    }
    mpz_clear(g);
    st.SetLabel(implName(impl));
}

void BM_shiftl(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    // 209 bits, which is three whole limbs and 17 bits.
    const Word n = 64 * 3 + 17;
    // Three zero limbs below, n shifted limbs, and one for the bits pushed out at the top: 14
    // limbs for n = 10.
    withOutput(st, o.a.size() + 4,
               [&](mp_limb_t* p) {
                   // mpn_lshift takes counts of 1 to 63 only, so the whole limbs are handled by
                   // writing from p + 3 and clearing the three limbs below by hand.
                   p[0] = p[1] = p[2] = 0;
                   p[o.a.size() + 3] = mpn_lshift(p + 3, o.a.data(), o.a.size(), 17);
               },
               [&](const MutableWordArray& r) { G::bignat_shiftl(r, o.a, n); },
               [&](const MutableWordArray& r) { Nat::bignat_shiftl(r, o.a, n); });
}

void BM_shiftr_neg(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const Word n = 64 * 3 + 17;
    // Three whole limbs fall away, leaving 7 of 10; the raw call skips them by starting at limb 3
    // and shifts the rest by 17.
    withOutput(st, o.a.size() - 3,
               [&](mp_limb_t* p) { mpn_rshift(p, o.a.data() + 3, o.a.size() - 3, 17); },
               [&](const MutableWordArray& r) { G::bignat_shiftr_neg(r, o.a, n); },
               [&](const MutableWordArray& r) { Nat::bignat_shiftr_neg(r, o.a, n); });
}

void BM_xor(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    withOutput(st, o.a.size(),
               [&](mp_limb_t* p) { mpn_xor_n(p, o.a.data(), o.b.data(), o.a.size()); },
               [&](const MutableWordArray& r) { G::bignat_xor(r, o.a, o.b); },
               [&](const MutableWordArray& r) { Nat::bignat_xor(r, o.a, o.b); });
}

void BM_popcount(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const int impl = static_cast<int>(st.range(1));
    for (auto _ : st) {
        Word r;
        DISPATCH(impl, r = mpn_popcount(o.a.data(), o.a.size()), r = bignat_popcount(o.a));
        benchmark::DoNotOptimize(r);
    }
    st.SetLabel(implName(impl));
}

void BM_encode_double(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const int impl = static_cast<int>(st.range(1));
    // Holds nothing but a view that is set up again in each raw iteration, hence no init or clear.
    mpz_t v;
    for (auto _ : st) {
        double d;
        DISPATCH(impl, d = mpz_get_d(view(v, o.a)), d = bignat_encode_double(o.a, -64));
        benchmark::DoNotOptimize(d);
    }
    st.SetLabel(implName(impl));
}

// b (n limbs) ^ 65537 mod m (n limbs, odd).
void BM_powmod(benchmark::State& st) {
    const auto& o = operands(st.range(0));
    const int impl = static_cast<int>(st.range(1));
    // 65537 is 2^16 + 1, so its 17 bits have just two set and plain binary exponentiation takes 16
    // squarings and one multiplication.
    const WordArray e = WA::wordArrayFromWord(65537);
    mpz_t r, vb, ve, vm;
    mpz_init(r);
    for (auto _ : st) {
        if (impl == Raw) {
            mpz_powm(r, view(vb, o.b), view(ve, e), view(vm, o.a));
            benchmark::DoNotOptimize(r->_mp_d[0]);
        } else {
            // The result is below the modulus a, so a's size suffices. The base b is below a as
            // well and needs no first reduction.
            MutableWordArray out = WA::newWordArray(o.a.size());
            if (impl == Gmp) G::bignat_powmod(out, o.b, e, o.a);
            else Nat::bignat_powmod(out, o.b, e, o.a);
            benchmark::DoNotOptimize(out.data()[0]);
        }
    }
    mpz_clear(r);
    st.SetLabel(implName(impl));
}

void sizes(benchmark::internal::Benchmark* b) {
    // The limb count is the outer loop, which puts the three variants of a size next to each
    // other. The order inside Args fixes the meaning of range(0) and range(1).
    for (Int n : {10, 100, 10000})
        for (int impl : {Raw, Gmp, Native}) b->Args({n, impl});
    b->ArgNames({"limbs", "impl"});
}

// Each registration yields nine rows, three sizes by three variants.
BENCHMARK(BM_compare)->Apply(sizes);
BENCHMARK(BM_add)->Apply(sizes);
BENCHMARK(BM_sub)->Apply(sizes);
BENCHMARK(BM_mul_word)->Apply(sizes);
BENCHMARK(BM_mul)->Apply(sizes);
BENCHMARK(BM_quotrem)->Apply(sizes);
BENCHMARK(BM_quotrem_word)->Apply(sizes);
BENCHMARK(BM_rem_word)->Apply(sizes);
BENCHMARK(BM_gcd)->Apply(sizes);
BENCHMARK(BM_shiftl)->Apply(sizes);
BENCHMARK(BM_shiftr_neg)->Apply(sizes);
BENCHMARK(BM_xor)->Apply(sizes);
BENCHMARK(BM_popcount)->Apply(sizes);
BENCHMARK(BM_encode_double)->Apply(sizes);
BENCHMARK(BM_powmod)->Apply(sizes);

} // namespace
