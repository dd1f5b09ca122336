/*
 * Lets the tests compare bignum results with GMP in both value and representation. Operands start
 * as a Z, often drawn by Gen, and go through bnOf, natOf or intOf into the types under test, while
 * GMP computes the expected value from the same Z. The matches overloads then check that a result
 * is well formed and compare it with the expected value converted the same way. Limb lists run
 * from the least significant limb up throughout, and zero is the empty list.
 */
#pragma once
// Shared helpers for the BigNat, Natural and Integer tests: building values from limb lists,
// GMP integers as the oracle, and random operands that favour the edges (zero, one, the
// machine-int and word boundaries, all-ones and sparse limbs), and the kind of arithmetic
// exception an operation raises.
#include "Orvik/Num/BigNat.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <gmp.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace bignum_test {

using qz::Int;
using qz::Word;
using qz::Word8;
using Limbs = std::vector<Word>;
using qz::Orvik::Num::BigNat::BigNat_u;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;
namespace WA = qz::Orvik::Num::WordArray;

// The kind of the ArithException f raises; a test failure when it raises none.
inline qz::ArithException::Kind arithKind(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ArithException& e) {
        // An exception of another type is not caught here and reaches the caller.
        return e.kind();
    }
    ADD_FAILURE() << "no arithmetic exception";
    // Reached only after the failure is recorded. Denormal differs from the three kinds named
    // below, so a comparison with one of them fails as well.
    return qz::ArithException::Kind::Denormal;
}
constexpr auto kDivZero = qz::ArithException::Kind::DivideByZero;
constexpr auto kOverflow = qz::ArithException::Kind::Overflow;
constexpr auto kUnderflow = qz::ArithException::Kind::Underflow;

inline constexpr Word kMaxW = ~Word(0);
inline constexpr Word k2p63 = Word(1) << 63;
inline constexpr Int kMinI = INT64_MIN;
inline constexpr Int kMaxI = INT64_MAX;

// A limb array holding exactly these limbs (no trimming, so invalid arrays can be built).
inline BigNat_u bn(const Limbs& v) {
    return WA::withNewWordArray(static_cast<Int>(v.size()), [&](const WA::MutableWordArray& m) {
        for (std::size_t i = 0; i < v.size(); ++i) m[static_cast<Int>(i)] = v[i];
    });
}
inline Limbs limbs(const BigNat_u& a) { return Limbs(a.data(), a.data() + a.size()); }

// GMP integers as the oracle.
struct Z {
    mpz_t z;
    Z() { mpz_init(z); }
    // An mpz_t points to storage it owns, so a copy needs its own: a member-wise copy would have
    // two destructors clear the same limbs.
    Z(const Z& o) { mpz_init_set(z, o.z); }
    Z& operator=(const Z& o) {
        // The target is already initialised, so its value is replaced with mpz_set; initialising
        // it again would leak the old storage.
        mpz_set(z, o.z);
        return *this;
    }
    ~Z() { mpz_clear(z); }
    static Z ofLimbs(const Limbs& v, bool negative = false) {
        Z r;
        // The arguments mean least significant word first, 8 bytes a word, native byte order and
        // no unused bits. An empty list keeps the zero from mpz_init.
        if (!v.empty()) mpz_import(r.z, v.size(), -1, 8, 0, 0, v.data());
        if (negative) mpz_neg(r.z, r.z);
        return r;
    }
    static Z ofInt(Int i) {
        Z r;
        mpz_set_si(r.z, i);
        return r;
    }
    static Z ofStr(const char* s) {
        Z r;
        mpz_set_str(r.z, s, 10);
        return r;
    }
    Limbs magnitude() const {
        // GMP stores no zero limb at the top and gives zero a size of 0, so the list is
        // normalised. The sign is dropped; negative() reports it.
        Limbs v(mpz_size(z));
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = mpz_getlimbn(z, static_cast<mp_size_t>(i));
        return v;
    }
    bool negative() const { return mpz_sgn(z) < 0; }
    std::string str() const {
        // The two extra characters hold a minus sign and the terminating null. mpz_sizeinbase may
        // also be one too high for base 10, so the string is cut to its real length afterwards.
        std::string s(mpz_sizeinbase(z, 10) + 2, '\0');
        mpz_get_str(s.data(), 10, z);
        s.resize(std::char_traits<char>::length(s.c_str()));
        return s;
    }
    friend bool operator==(const Z& a, const Z& b) { return mpz_cmp(a.z, b.z) == 0; }
};

inline Z zOf(const BigNat_u& a) { return Z::ofLimbs(limbs(a)); }
inline Z zOf(const Natural& n) {
    if (n.isNS()) return Z::ofLimbs(n.word() == 0 ? Limbs{} : Limbs{n.word()});
    return zOf(n.bigNat());
}
inline Z zOf(const Integer& x) {
    if (x.isIS()) return Z::ofInt(x.smallInt());
    return Z::ofLimbs(limbs(x.bigNat()), x.isIN());
}
inline BigNat_u bnOf(const Z& z) { return bn(z.magnitude()); }
// The canonical Integer of an oracle value, built independently of the code under test.
inline Integer intOf(const Z& z) {
    // IS is chosen whenever the value fits a machine int, so -2^63 is IS(kMinI) while 2^63 becomes
    // IP with the single limb 2^63.
    if (mpz_fits_slong_p(z.z)) return Integer::IS(mpz_get_si(z.z));
    return z.negative() ? Integer::IN(bn(z.magnitude())) : Integer::IP(bn(z.magnitude()));
}
inline Natural natOf(const Z& z) {
    Limbs m = z.magnitude();
    // A single limb always goes into NS: 2^64 - 1 is NS, and 2^64 is the first NB, with limbs {0,
    // 1}.
    if (m.size() <= 1) return Natural::NS(m.empty() ? 0 : m[0]);
    return Natural::NB(bn(m));
}

// Exact structural equality: same constructor, same field.
inline ::testing::AssertionResult sameInteger(const Integer& got, const Integer& want) {
    // The constructor is compared first because it decides which field may be read. Equal values
    // in different forms, such as IS(5) and an IP holding 5, count as different.
    if (got.con() != want.con())
        return ::testing::AssertionFailure() << "constructor " << int(got.con()) << " != " << int(want.con())
                                             << " (value " << zOf(got).str() << " vs " << zOf(want).str() << ")";
    if (got.isIS() ? got.smallInt() != want.smallInt() : limbs(got.bigNat()) != limbs(want.bigNat()))
        return ::testing::AssertionFailure() << zOf(got).str() << " != " << zOf(want).str();
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult sameNatural(const Natural& got, const Natural& want) {
    if (got.con() != want.con())
        return ::testing::AssertionFailure() << "constructor " << int(got.con()) << " != " << int(want.con())
                                             << " (value " << zOf(got).str() << " vs " << zOf(want).str() << ")";
    if (got.isNS() ? got.word() != want.word() : limbs(got.bigNat()) != limbs(want.bigNat()))
        return ::testing::AssertionFailure() << zOf(got).str() << " != " << zOf(want).str();
    return ::testing::AssertionSuccess();
}
// The result is canonical and equals the oracle's value.
inline ::testing::AssertionResult matches(const Integer& got, const Z& want) {
    // Tested before the comparison so that a badly formed result is reported as such and not as a
    // wrong value.
    if (!qz::Orvik::Num::Integer::integerCheck(got)) return ::testing::AssertionFailure() << "not canonical";
    return sameInteger(got, intOf(want));
}
inline ::testing::AssertionResult matches(const Natural& got, const Z& want) {
    if (!qz::Orvik::Num::Natural::naturalCheck(got)) return ::testing::AssertionFailure() << "not canonical";
    return sameNatural(got, natOf(want));
}
inline ::testing::AssertionResult matches(const BigNat_u& got, const Z& want) {
    if (!qz::Orvik::Num::BigNat::bigNatCheck(got) || got.byteSize() % 8 != 0)
        return ::testing::AssertionFailure() << "not a valid big natural";
    if (limbs(got) != want.magnitude()) return ::testing::AssertionFailure() << zOf(got).str() << " != " << want.str();
    return ::testing::AssertionSuccess();
}

// Random operands that favour the edges.
class Gen {
public:
    explicit Gen(std::uint64_t seed) : rng_(seed) {}
    Word word() {
        // Half of the draws are uniform. The other four cases take an eighth each: 0 to 3, the
        // three largest words, 2^63 - 1 to 2^63 + 1, and a single set bit.
        switch (rng_() % 8) {
        case 0: return rng_() % 4;
        case 1: return kMaxW - rng_() % 3;
        case 2: return k2p63 + (rng_() % 3) - 1;
        case 3: return Word(1) << (rng_() % 64);
        default: return rng_();
        }
    }
    // A magnitude of 0 to maxLimbs limbs, normalised.
    Limbs mag(int maxLimbs) {
        // The modulus is maxLimbs + 1, so zero limbs and maxLimbs are both possible; maxLimbs must
        // not be negative.
        int n = static_cast<int>(rng_() % static_cast<std::uint64_t>(maxLimbs + 1));
        Limbs v(static_cast<std::size_t>(n));
        int style = static_cast<int>(rng_() % 4);
        // A quarter of the magnitudes are all ones, for long carries, and a quarter are mostly
        // zero limbs; the rest take each limb from word().
        for (auto& w : v) w = style == 0 ? kMaxW : style == 1 ? (rng_() % 5 == 0 ? rng_() : 0) : word();
        // A zero top limb is replaced by 1 to 7, which keeps the drawn length and the normal form.
        if (!v.empty() && v.back() == 0) v.back() = 1 + rng_() % 7;
        return v;
    }
    Z nat(int maxLimbs) { return Z::ofLimbs(mag(maxLimbs)); }
    Z integer(int maxLimbs) {
        if (rng_() % 3 == 0) {
            // 3037000499 is the largest integer whose square fits an Int; the square of 3037000500
            // is just above 2^63, so products of these edges fall on both sides of the overflow.
            static const Int edges[] = {0, 1, -1, 2, -2, kMaxI, kMinI, kMaxI - 1, kMinI + 1, 3037000499, 3037000500, -3037000500};
            return Z::ofInt(edges[rng_() % (sizeof edges / sizeof edges[0])]);
        }
        return Z::ofLimbs(mag(maxLimbs), rng_() % 2 == 0);
    }
    std::uint64_t operator()() { return rng_(); }

private:
    // All draws advance this one engine, so adding or removing a draw in a test changes the
    // operands that follow it.
    std::mt19937_64 rng_;
};

} // namespace bignum_test
