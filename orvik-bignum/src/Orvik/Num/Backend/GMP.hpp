#pragma once
// The GMP back end: every limb-array operation of the back-end contract is one call into
// GMP's natural-number functions or the C layer in cbits/gmp_wrappers, on the callers' limbs
// in place.
//
// The contract (the same for every back end):
//  * Operands are normalised big naturals (no most significant zero limb); sa, sb are their
//    limb counts. Output arrays are allocated by the caller with the size the comment on each
//    operation gives, contents undefined; an operation may shrink its output in place, never
//    grow it; the caller trims top zero limbs and freezes afterwards.
//  * Truth results are 1 or 0.
//  * Trivial cases (zero operands, unit divisors, ...) are settled by the caller; each
//    operation states what the caller ensures.
#include "Orvik/Num/Backend/Types.hpp"
#include "Orvik/Num/WordArray.hpp"
#include "gmp_wrappers.h"

#include <gmp.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>

namespace qz::Orvik::Num::Backend::GMP {

namespace WA = qz::Orvik::Num::WordArray;
using WA::MutableWordArray;
using WA::WordArray;

inline constexpr std::string_view backendName = "gmp";

inline constexpr Int narrowGmpSize(Int n) noexcept { return n; }
// Keeps the low 32 bits, sign-extended.
inline constexpr Int narrowCInt(Int n) noexcept {
    return static_cast<Int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
}

namespace detail {
inline mp_limb_t* limbs(const MutableWordArray& m) noexcept { return m.data(); }
inline const mp_limb_t* limbs(const WordArray& a) noexcept { return a.data(); }
} // namespace detail

// ---------------------------------------------------------------------------------------
// Direct bindings of the C functions: limbs and raw sizes passed through unchanged.

inline Word c_mpn_add(const MutableWordArray& r, const WordArray& a, Int sa, const WordArray& b,
                      Int sb) noexcept {
    return mpn_add(r.data(), a.data(), sa, b.data(), sb);
}
inline Word c_mpn_add_1(const MutableWordArray& r, const WordArray& a, Int sa, Word w) noexcept {
    return mpn_add_1(r.data(), a.data(), sa, w);
}
inline Word c_mpn_sub(const MutableWordArray& r, const WordArray& a, Int sa, const WordArray& b,
                      Int sb) noexcept {
    return mpn_sub(r.data(), a.data(), sa, b.data(), sb);
}
inline Word c_mpn_sub_1(const MutableWordArray& r, const WordArray& a, Int sa, Word w) noexcept {
    return mpn_sub_1(r.data(), a.data(), sa, w);
}
inline Word c_mpn_mul(const MutableWordArray& r, const WordArray& a, Int sa, const WordArray& b,
                      Int sb) noexcept {
    return mpn_mul(r.data(), a.data(), sa, b.data(), sb);
}
inline Word c_mpn_mul_1(const MutableWordArray& r, const WordArray& a, Int sa, Word w) noexcept {
    return mpn_mul_1(r.data(), a.data(), sa, w);
}
inline Int c_mpn_cmp(const WordArray& a, const WordArray& b, Int n) noexcept {
    return mpn_cmp(a.data(), b.data(), n);
}
inline void c_mpn_tdiv_qr(const MutableWordArray& q, const MutableWordArray& r, Int qxn,
                          const WordArray& n, Int nn, const WordArray& d, Int dn) noexcept {
    mpn_tdiv_qr(q.data(), r.data(), qxn, n.data(), nn, d.data(), dn);
}
inline void c_mpn_tdiv_q(const MutableWordArray& q, const WordArray& n, Int nn,
                         const WordArray& d, Int dn) noexcept {
    integer_gmp_mpn_tdiv_q(q.data(), n.data(), nn, d.data(), dn);
}
inline void c_mpn_tdiv_r(const MutableWordArray& r, const WordArray& n, Int nn,
                         const WordArray& d, Int dn) noexcept {
    integer_gmp_mpn_tdiv_r(r.data(), n.data(), nn, d.data(), dn);
}
inline Word c_mpn_divrem_1(const MutableWordArray& q, Int qxn, const WordArray& a, Int sa,
                           Word w) noexcept {
    return mpn_divrem_1(q.data(), qxn, a.data(), sa, w);
}
inline Word c_mpn_mod_1(const WordArray& a, Int sa, Word w) noexcept {
    return mpn_mod_1(a.data(), sa, w);
}
inline Word c_mpn_rshift(const MutableWordArray& r, const WordArray& a, Int sa, Word n) noexcept {
    return integer_gmp_mpn_rshift(r.data(), a.data(), sa, n);
}
inline Word c_mpn_rshift_2c(const MutableWordArray& r, const WordArray& a, Int sa,
                            Word n) noexcept {
    return integer_gmp_mpn_rshift_2c(r.data(), a.data(), sa, n);
}
inline Word c_mpn_lshift(const MutableWordArray& r, const WordArray& a, Int sa, Word n) noexcept {
    return integer_gmp_mpn_lshift(r.data(), a.data(), sa, n);
}
inline void c_mpn_and_n(const MutableWordArray& r, const WordArray& a, const WordArray& b,
                        Int n) noexcept {
    integer_gmp_mpn_and_n(r.data(), a.data(), b.data(), n);
}
inline void c_mpn_andn_n(const MutableWordArray& r, const WordArray& a, const WordArray& b,
                         Int n) noexcept {
    integer_gmp_mpn_andn_n(r.data(), a.data(), b.data(), n);
}
inline void c_mpn_ior_n(const MutableWordArray& r, const WordArray& a, const WordArray& b,
                        Int n) noexcept {
    integer_gmp_mpn_ior_n(r.data(), a.data(), b.data(), n);
}
inline void c_mpn_xor_n(const MutableWordArray& r, const WordArray& a, const WordArray& b,
                        Int n) noexcept {
    integer_gmp_mpn_xor_n(r.data(), a.data(), b.data(), n);
}
inline Word c_mpn_popcount(const WordArray& a, Int sa) noexcept {
    return mpn_popcount(a.data(), sa);
}
inline Double c_mpn_get_d(const WordArray& a, Int sa, Int e) noexcept {
    return integer_gmp_mpn_get_d(a.data(), sa, e);
}
inline Int c_mpn_gcd(const MutableWordArray& r, const WordArray& a, Int sa, const WordArray& b,
                     Int sb) noexcept {
    return integer_gmp_mpn_gcd(r.data(), a.data(), sa, b.data(), sb);
}
inline Word c_mpn_gcd_1(const WordArray& a, Int sa, Word w) noexcept {
    return integer_gmp_mpn_gcd_1(a.data(), sa, w);
}
// The word-sized C functions bind as they are.
using ::integer_gmp_gcd_word;
using ::integer_gmp_powm_word;

// The word-array forms of the C functions share their names; the C forms stay beside them.
using ::integer_gmp_gcdext;
using ::integer_gmp_invert;
using ::integer_gmp_powm;
using ::integer_gmp_powm1;

inline Int integer_gmp_powm(const MutableWordArray& r, const WordArray& b, Int sb,
                              const WordArray& e, Int se, const WordArray& m, Int sm) noexcept {
    return ::integer_gmp_powm(r.data(), b.data(), sb, e.data(), se, m.data(), sm);
}
inline Word integer_gmp_powm1(const WordArray& b, Int sb, const WordArray& e, Int se,
                                Word m) noexcept {
    return ::integer_gmp_powm1(b.data(), sb, e.data(), se, m);
}
inline void integer_gmp_gcdext(const MutableWordArray& s, std::int32_t* sn,
                                 const MutableWordArray& t, std::int32_t* tn,
                                 const MutableWordArray& g, std::int32_t* gn, const WordArray& x,
                                 Int xn, const WordArray& y, Int yn) noexcept {
    ::integer_gmp_gcdext(s.data(), sn, t.data(), tn, g.data(), gn, x.data(), xn, y.data(), yn);
}
inline Int integer_gmp_invert(const MutableWordArray& r, const WordArray& x, Int xn,
                                const WordArray& m, Int mn) noexcept {
    return ::integer_gmp_invert(r.data(), x.data(), xn, m.data(), mn);
}

// ---------------------------------------------------------------------------------------
// The contract

// Caller: sa = sb. -1, 0 or 1.
inline Int bignat_compare(const WordArray& a, const WordArray& b) noexcept {
    return narrowCInt(mpn_cmp(a.data(), b.data(), a.size()));
}
// r: sa + 1 limbs. Caller: sa >= 1.
inline void bignat_add_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept {
    WA::mwaWriteMostSignificant(r, mpn_add_1(r.data(), a.data(), a.size(), w));
}
// r: max(sa, sb) + 1 limbs. Caller: sa, sb >= 1.
inline void bignat_add(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    Int sa = a.size(), sb = b.size();
    Word c = sa >= sb ? mpn_add(r.data(), a.data(), sa, b.data(), sb)
                      : mpn_add(r.data(), b.data(), sb, a.data(), sa);
    WA::mwaWriteMostSignificant(r, c);
}
// r: sa limbs. Caller: sa >= 1, w != 0. 1, or 0 when w > a.
inline Int bignat_sub_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept {
    return mpn_sub_1(r.data(), a.data(), a.size(), w) != 0 ? 0 : 1;
}
// r: sa limbs. Caller: sa >= sb >= 1. 1, or 0 when b > a.
inline Int bignat_sub(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    return mpn_sub(r.data(), a.data(), a.size(), b.data(), b.size()) != 0 ? 0 : 1;
}
// r: sa + 1 limbs. Caller: sa >= 1.
inline void bignat_mul_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept {
    WA::mwaWriteMostSignificant(r, mpn_mul_1(r.data(), a.data(), a.size(), w));
}
// r: sa + sb limbs. Caller: sa, sb >= 1 (the longer operand may come either way).
inline void bignat_mul(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    Int sa = a.size(), sb = b.size();
    // Equal sizes (and squares) call the balanced kernels mpn_mul would pick itself.
    if (sa == sb) {
        if (a.data() == b.data()) mpn_sqr(r.data(), a.data(), sa);
        else mpn_mul_n(r.data(), a.data(), b.data(), sa);
    } else if (sa > sb) {
        mpn_mul(r.data(), a.data(), sa, b.data(), sb);
    } else {
        mpn_mul(r.data(), b.data(), sb, a.data(), sa);
    }
}
// Caller: sa >= 1.
inline Word bignat_popcount(const WordArray& a) noexcept { return mpn_popcount(a.data(), a.size()); }
// r: sa + n/64 limbs, plus 1 when n%64 != 0 (the top limb may be 0). Caller: n >= 1, sa >= 1.
inline void bignat_shiftl(const MutableWordArray& r, const WordArray& a, Word n) noexcept {
    integer_gmp_mpn_lshift(r.data(), a.data(), a.size(), n);
}
// r: sa - n/64 limbs. Caller: n >= 1, n/64 < sa.
inline void bignat_shiftr(const MutableWordArray& r, const WordArray& a, Word n) noexcept {
    integer_gmp_mpn_rshift(r.data(), a.data(), a.size(), n);
}
// r: sa - (n-1)/64 limbs; ceiling(a / 2^n). Caller: n >= 1, n/64 < sa.
inline void bignat_shiftr_neg(const MutableWordArray& r, const WordArray& a, Word n) noexcept {
    integer_gmp_mpn_rshift_2c(r.data(), a.data(), a.size(), n);
}

namespace detail {
// The shorter operand's count combined by `op`, the rest of the longer one copied.
template <class Op>
inline void longerCombine(const MutableWordArray& r, const WordArray& a, const WordArray& b,
                          Op op) noexcept {
    const WordArray& l = a.size() >= b.size() ? a : b;
    const WordArray& s = a.size() >= b.size() ? b : a;
    Int n = s.size();
    op(r.data(), l.data(), s.data(), n);
    WA::mwaArrayCopy(r, n, l, n, l.size() - n);
}
} // namespace detail

// r: max(sa, sb) limbs. Caller: sa, sb >= 1.
inline void bignat_or(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    detail::longerCombine(r, a, b, integer_gmp_mpn_ior_n);
}
inline void bignat_xor(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    detail::longerCombine(r, a, b, integer_gmp_mpn_xor_n);
}
// r: min(sa, sb) limbs.
inline void bignat_and(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    Int n = a.size() < b.size() ? a.size() : b.size();
    integer_gmp_mpn_and_n(r.data(), a.data(), b.data(), n);
}
// r: sa limbs; a and not b.
inline void bignat_and_not(const MutableWordArray& r, const WordArray& a,
                           const WordArray& b) noexcept {
    Int sa = a.size(), sb = b.size();
    Int n = sa < sb ? sa : sb;
    integer_gmp_mpn_andn_n(r.data(), a.data(), b.data(), n);
    if (sa > sb) WA::mwaArrayCopy(r, sb, a, sb, sa - sb);
}
// q: sa - sb + 1 limbs, r: sb limbs. Caller: sa >= sb >= 2, a > b.
inline void bignat_quotrem(const MutableWordArray& q, const MutableWordArray& r,
                           const WordArray& a, const WordArray& b) noexcept {
    mpn_tdiv_qr(q.data(), r.data(), 0, a.data(), a.size(), b.data(), b.size());
}
// q: sa - sb + 1 limbs, shrunk to the quotient's own. Caller: sa >= sb >= 2, a > b.
// The views of integer_gmp_mpn_tdiv_q, set up here: at ten limbs the call into the wrapper
// and its checks were a fifth of what the quotient costs beyond GMP's own division. A
// dividend too long for an int size still goes to the wrapper.
inline void bignat_quot(const MutableWordArray& q, const WordArray& a, const WordArray& b) noexcept {
    const Int sa = a.size(), sb = b.size();
    if (sa > Int(INT_MAX)) [[unlikely]] {
        WA::mwaSetSize(q, integer_gmp_mpn_tdiv_q(q.data(), a.data(), sa, b.data(), sb));
        return;
    }
    // Allocation 0 marks the operands read-only; the quotient's sa - sb + 1 limbs are never
    // short of what mpz_tdiv_q needs, so it writes them in place.
    __mpz_struct n = {0, static_cast<int>(sa), const_cast<mp_limb_t*>(a.data())};
    __mpz_struct d = {0, static_cast<int>(sb), const_cast<mp_limb_t*>(b.data())};
    __mpz_struct r = {static_cast<int>(sa - sb + 1), 0, q.data()};
    mpz_tdiv_q(&r, &n, &d);
    if (r._mp_d != q.data()) [[unlikely]]
        std::abort(); // GMP moved the output: the limbs it freed were ours
    WA::mwaSetSize(q, r._mp_size);
}
inline void bignat_rem(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    integer_gmp_mpn_tdiv_r(r.data(), a.data(), a.size(), b.data(), b.size());
}
// q: sa limbs. Caller: w >= 2 (a may be zero). Returns a mod w.
inline Word bignat_quotrem_word(const MutableWordArray& q, const WordArray& a, Word w) noexcept {
    return mpn_divrem_1(q.data(), 0, a.data(), a.size(), w);
}
inline void bignat_quot_word(const MutableWordArray& q, const WordArray& a, Word w) noexcept {
    mpn_divrem_1(q.data(), 0, a.data(), a.size(), w);
}
inline Word bignat_rem_word(const WordArray& a, Word w) noexcept {
    return a.size() == 0 ? 0 : mpn_mod_1(a.data(), a.size(), w);
}
// r: sb limbs, shrunk to the gcd's. Caller: sa >= sb >= 2, a > b.
inline void bignat_gcd(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    Int k = integer_gmp_mpn_gcd(r.data(), a.data(), a.size(), b.data(), b.size());
    WA::mwaSetSize(r, k);
}
// Caller: sa >= 1, w != 0.
inline Word bignat_gcd_word(const WordArray& a, Word w) noexcept {
    return integer_gmp_mpn_gcd_1(a.data(), a.size(), w);
}
// A zero operand yields the other.
inline Word bignat_gcd_word_word(Word x, Word y) noexcept { return integer_gmp_gcd_word(x, y); }
// a * 2^e, a truncated to 53 bits first. Caller: sa >= 1.
inline Double bignat_encode_double(const WordArray& a, Int e) noexcept {
    return integer_gmp_mpn_get_d(a.data(), a.size(), e);
}
// b^e mod m. Caller: m >= 2, e >= 1, b >= 2.
inline Word bignat_powmod_word(const WordArray& b, const WordArray& e, Word m) noexcept {
    return integer_gmp_powm1(b.data(), b.size(), e.data(), e.size(), m);
}
// Caller: m >= 2.
inline Word bignat_powmod_words(Word b, Word e, Word m) noexcept {
    return integer_gmp_powm_word(b, e, m);
}
// r: sm limbs, shrunk to the result's. Caller: m >= 2.
inline void bignat_powmod(const MutableWordArray& r, const WordArray& b, const WordArray& e,
                          const WordArray& m) noexcept {
    Int k = integer_gmp_powm(r.data(), b.data(), b.size(), e.data(), e.size(), m.data(), m.size());
    WA::mwaSetSize(r, k);
}
// As bignat_powmod with the base's signed size (negative for a negative base).
inline void sbignat_powmod(const MutableWordArray& r, const WordArray& b, Int sbn,
                           const WordArray& e, const WordArray& m) noexcept {
    Int k = integer_gmp_powm(r.data(), b.data(), sbn, e.data(), e.size(), m.data(), m.size());
    WA::mwaSetSize(r, k);
}

// ---------------------------------------------------------------------------------------
// Integer operations of the contract

// g = gcd(|a|, |b|) >= 0 with g = a*x + b*y. Caller: a != 0, b != 0.
std::tuple<Integer::Integer, Integer::Integer, Integer::Integer> integer_gcde(const Integer::Integer& a, const Integer::Integer& b);
// The y in [0, m) with x*y = 1 mod m, or nothing. Caller: x != 0, m >= 2.
std::optional<Natural::Natural> integer_recip_mod(const Integer::Integer& x, const Natural::Natural& m);
// b^e mod m in [0, m). Caller: m >= 2, e >= 1.
Natural::Natural integer_powmod(const Integer::Integer& b, const Natural::Natural& e, const Natural::Natural& m);
// Inverse of a signed magnitude (sign 1 = negative) modulo m; empty when there is none.
WordArray sbignat_recip_mod(Int sign, const WordArray& x, const WordArray& m);

} // namespace qz::Orvik::Num::Backend::GMP

// The integer operations take and return whole numbers, so a caller of the back end alone
// gets the complete types. The declarations above need only the forward declarations; the
// types come last so that a header of the number layers could include the back end without
// a cycle.
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
