/*
 * Implements signed integers of unlimited size over the unsigned big naturals, in three forms: IS
 * holds a machine int, IP a positive and IN a negative big magnitude. A canonical value is big
 * only when a machine int cannot hold it, and comparison, division and bit operations use that
 * rule to settle cases from the form alone. Operations try machine arithmetic first, then work on
 * magnitudes through BigNat or the back end and add the sign last. Results that may have shrunk go
 * through pos, neg or fromMagnitude; those that cannot are wrapped directly. Decimal text goes
 * through Decimal.
 */
#include "Orvik/Num/Integer.hpp"

#include "Orvik/Num/Backend.hpp"
#include "Orvik/Num/Decimal.hpp"
#include "Orvik/Num/Primitives.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qz::Orvik::Num::Integer {

namespace BN = qz::Orvik::Num::BigNat;
namespace NT = qz::Orvik::Num::Natural;
namespace P = qz::Orvik::Num::Primitives;
namespace BE = qz::Orvik::Num::Backend;
namespace WA = qz::Orvik::Num::WordArray;

namespace {

constexpr Int kMinInt = INT64_MIN;
// 2^63 is the largest magnitude a negative machine int can have, one more than the positive limit.
// Most sign-dependent range tests here come down to that difference.
constexpr Word kTwo63 = Word(1) << 63;

// abs of an IS field as a word: the minimum int gives 2^63.
inline Word absW(Int a) noexcept { return P::wordFromAbsInt(a); }

// Use pos and neg when a result may fit a machine int, for instance after a subtraction or a right
// shift. Wrapping such a magnitude in IP or IN directly would break equality, which compares the
// forms first.
inline Integer pos(BigNat_u n) { return integerFromBigNat(std::move(n)); }
inline Integer neg(BigNat_u n) { return integerFromBigNatNeg(std::move(n)); }

// The canonical value of the given sign whose magnitude was just computed in m (top zero
// limbs allowed): a machine int when it fits, else m itself, trimmed and frozen.
Integer fromMagnitude(WA::MutableWordArray& m, bool negative) {
    Int k = m.size();
    const Word* d = m.data();
    while (k > 0 && d[k - 1] == 0) --k;
    // At most one limb is left, so the value may fit. An empty magnitude counts as 0 and becomes
    // IS(0) under either sign, so there is no negative zero.
    if (k <= 1) {
        Word w = k == 0 ? 0 : d[0];
        if (!negative && w <= static_cast<Word>(INT64_MAX)) return Integer::IS(static_cast<Int>(w));
        // Negating as a word avoids signed overflow: w = 2^63 gives 2^63 again, whose bits read as
        // an Int are the minimum int.
        if (negative && w <= kTwo63) return Integer::IS(static_cast<Int>(Word(0) - w));
    }
    // The size is in bytes, hence the factor 8. The trim has to happen before the freeze, since a
    // frozen array may not carry a zero top limb.
    m.setByteSize(k * 8);
    BigNat_u b = WA::unsafeFreeze(std::move(m));
    return negative ? Integer::IN(std::move(b)) : Integer::IP(std::move(b));
}

BigNat_u oneLimb(Word w) { return qz::Orvik::Num::WordArray::wordArrayFromWord(w); }

// The big natural 2^64, the magnitude of -2^63 + -2^63.
const BigNat_u& big2p64() {
    // The words go in most significant first, so (1, 0) is 1 * 2^64 + 0.
    static const BigNat_u b = qz::Orvik::Num::WordArray::wordArrayFromWord2(1, 0);
    return b;
}
// The big natural 2^63, the field of the IP that negating -2^63 gives.
const BigNat_u& big2p63() {
    static const BigNat_u b = oneLimb(kTwo63);
    return b;
}

// The result of a machine sum or difference r that overflowed: the true value is r - 2^64
// when r >= 0 and r + 2^64 when r < 0.
Integer fromOverflowed(Int r) {
    // Only -2^63 + -2^63 wraps to exactly 0. No difference of two machine ints reaches 2^64 in
    // size, so subtraction never takes this branch.
    if (r == 0) return Integer::IN(big2p64());
    // The magnitude is 2^64 - r, which is what the word negation yields. For example, -2^63 + -1
    // wraps to r = 2^63 - 1, and the magnitude comes out as 2^63 + 1.
    if (r > 0) return Integer::IN(oneLimb(Word(0) - static_cast<Word>(r)));
    // The bits of r read as a word already are r + 2^64. For example, (2^63 - 1) + 1 wraps to
    // -2^63, whose word is 2^63, the right answer.
    return Integer::IP(oneLimb(static_cast<Word>(r)));
}

// The magnitude of a non-zero value minus one.
BigNat_u magMinusOne(const Integer& x) {
    // The caller must pass a non-zero value: for 0 the word would wrap to 2^64 - 1. The
    // two's-complement operations need this n - 1, because -n has the bits of the complement of n
    // - 1.
    if (x.isIS()) return BN::bigNatFromWord(absW(x.smallInt()) - 1);
    return BN::bigNatSubWordUnsafe(x.bigNat(), 1);
}

// |x| as a big natural.
BigNat_u magnitude(const Integer& x) {
    if (x.isIS()) return BN::bigNatFromWord(absW(x.smallInt()));
    return x.bigNat();
}

} // namespace

// There is no range check here, so the result is canonical only when w is above INT64_MAX.
Integer Integer::fromBigWord(Word w) { return Integer::IP(oneLimb(w)); }

Integer::Integer(const Natural& n) : Integer(integerFromNatural(n)) {}

// ---------------------------------------------------------------------------------------
// Constants and construction

const Integer& integerZero() noexcept {
    static const Integer z = Integer::IS(0);
    return z;
}
const Integer& integerOne() noexcept {
    static const Integer one = Integer::IS(1);
    return one;
}

Integer integerFromWord(Word w) {
    // Words up to INT64_MAX must become IS; from 2^63 up they need a one-limb IP.
    if (w <= static_cast<Word>(INT64_MAX)) return Integer::IS(static_cast<Int>(w));
    return Integer::IP(BN::bigNatFromWord(w));
}

Integer integerFromWordNeg(Word w) {
    // The bound is 2^63 and not INT64_MAX because the minimum int is still a machine int. A w of
    // 2^63 gives IS of the minimum int, and 0 gives IS(0).
    if (w <= kTwo63) return Integer::IS(static_cast<Int>(Word(0) - w));
    return Integer::IN(BN::bigNatFromWord(w));
}

Integer integerFromNatural(const Natural& n) {
    if (n.isNS()) return integerFromWord(n.word());
    // The big array is wrapped without a range test, so a canonical result relies on a big Natural
    // holding a value above INT64_MAX.
    return Integer::IP(n.bigNat());
}

Integer integerFromWordList(bool negative, const std::vector<Word>& ws) {
    // The words come most significant first and may start with zeros, so a long list can still
    // denote a small value. That is why the result is normalised under either sign.
    BigNat_u n = BN::bigNatFromWordList(ws);
    return negative ? integerFromBigNatNeg(std::move(n)) : integerFromBigNat(std::move(n));
}

Integer integerFromAddr(Word size, const Word8* addr, Int bigEndian) {
    return integerFromBigNat(BN::bigNatFromAddr(size, addr, bigEndian));
}

// ---------------------------------------------------------------------------------------
// Conversions

std::pair<Int, BigNat_u> integerToBigNatSign(const Integer& x) {
    // The first part of the pair is 1 for a negative value and 0 otherwise, zero included. The
    // second is always the magnitude, so -5 gives (1, 5).
    if (x.isIS()) {
        Int i = x.smallInt();
        if (i > 0) return {0, oneLimb(static_cast<Word>(i))};
        if (i == 0) return {0, BN::bigNatZero_u()};
        return {1, oneLimb(absW(i))};
    }
    return {x.isIN() ? 1 : 0, x.bigNat()};
}

BigNat_u integerToBigNatClamp(const Integer& x) {
    // Clamping maps every negative value, small or big, to zero, and only positive values keep
    // their magnitude.
    if (x.isIP()) return x.bigNat();
    if (x.isIS() && x.smallInt() > 0) return oneLimb(static_cast<Word>(x.smallInt()));
    return BN::bigNatZero_u();
}

Natural integerToNatural(const Integer& x) {
    // The sign is dropped, so -5 gives 5. Callers that care about negative input must test for it
    // first or use the clamping or throwing form.
    if (x.isIS()) return Natural::NS(absW(x.smallInt()));
    return NT::naturalFromBigNat(x.bigNat());
}

Natural integerToNaturalClamp(const Integer& x) {
    if (x.isIS()) {
        if (x.smallInt() < 0) return NT::naturalZero();
        return Natural::NS(static_cast<Word>(x.smallInt()));
    }
    if (x.isIN()) return NT::naturalZero();
    return NT::naturalFromBigNat(x.bigNat());
}

Natural integerToNaturalThrow(const Integer& x) {
    if (x.isIS()) {
        // Both negative forms raise underflow, the small one here and IN below. Zero passes, as it
        // is a valid natural.
        if (x.smallInt() < 0) throwUnderflow();
        return Natural::NS(static_cast<Word>(x.smallInt()));
    }
    if (x.isIN()) throwUnderflow();
    return NT::naturalFromBigNat(x.bigNat());
}

Int integerCheck_u(const Integer& x) noexcept {
    if (x.isIS()) return 1;
    const BigNat_u& n = x.bigNat();
    if (BN::bigNatIsZero(n)) return 0;
    // The bound depends on the sign: 2^63 is a valid IP because no positive int holds it, but it
    // is not a valid IN because the minimum int does.
    Word bound = x.isIP() ? static_cast<Word>(INT64_MAX) : kTwo63;
    if (!(n.size() > 1 || n[0] > bound)) return 0;
    if (n.byteSize() % 8 != 0) return 0;
    // The last test rejects a zero top limb, which would make the size comparisons in the big
    // natural code wrong.
    return n[n.size() - 1] != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Comparison

Int detail::integerEqBig(const Integer& x, const Integer& y) noexcept {
    // Different forms mean different values only because each value has one canonical form. A
    // non-canonical IP of 5 would compare unequal to IS(5).
    if (x.con() != y.con()) return 0;
    if (x.isIS()) return x.smallInt() == y.smallInt() ? 1 : 0;
    return BN::bigNatEq_u(x.bigNat(), y.bigNat());
}

Ordering detail::integerCompareBig(const Integer& x, const Integer& y) noexcept {
    if (x.isIP()) return y.isIP() ? BN::bigNatCompare(x.bigNat(), y.bigNat()) : GT;
    // The arguments are swapped because of two negative numbers the one with the larger magnitude
    // is the smaller.
    if (x.isIN()) return y.isIN() ? BN::bigNatCompare(y.bigNat(), x.bigNat()) : LT;
    if (y.isIN()) return GT;
    if (y.isIS()) return P::cmpI(x.smallInt(), y.smallInt()) < 0 ? LT : x.smallInt() == y.smallInt() ? EQ : GT;
    // What remains is a machine int against an IP, and every canonical IP lies above the largest
    // machine int.
    return LT;
}

// ---------------------------------------------------------------------------------------
// Addition and subtraction

Integer detail::integerAddBig(const Integer& x, const Integer& y) {
    if (integerIsZero(y)) return x;
    if (integerIsZero(x)) return y;
    if (x.isIS()) {
        if (y.isIS()) {
            Int r;
            if (!__builtin_add_overflow(x.smallInt(), y.smallInt(), &r)) return Integer::IS(r);
            return fromOverflowed(r);
        }
        // The swaps here and below leave a big x, and for opposite big signs they leave x as IP.
        // Each leads to a case that does not swap back, so the recursion ends.
        return integerAddBig(y, x);
    }
    if (x.isIN() && y.isIP()) return integerAddBig(y, x);
    const BigNat_u& m = x.bigNat();
    if (y.isIS()) {
        Int b = y.smallInt();
        if (x.isIP()) {
            if (b >= 0) return Integer::IP(BN::bigNatAddWord(m, static_cast<Word>(b)));
            // The unchecked subtraction cannot borrow out: a canonical m is at least 2^63 and |b|
            // is at most 2^63. The result may be as small as 0, for 2^63 + -2^63, so it is
            // normalised.
            return pos(BN::bigNatSubWordUnsafe(m, absW(b)));
        }
        if (b >= 0) return neg(BN::bigNatSubWordUnsafe(m, static_cast<Word>(b)));
        return Integer::IN(BN::bigNatAddWord(m, absW(b)));
    }
    const BigNat_u& n = y.bigNat();
    if (x.isIP() && y.isIP()) return Integer::IP(BN::bigNatAdd(m, n));
    if (x.isIN() && y.isIN()) return Integer::IN(BN::bigNatAdd(m, n));
    // IP m + IN n
    switch (BN::bigNatCompare(m, n)) {
    // The comparison picks the order of operands, since bigNatSubUnsafe needs the larger one
    // first, and the larger magnitude also decides the sign.
    case LT: return neg(BN::bigNatSubUnsafe(n, m));
    case EQ: return integerZero();
    case GT: break;
    }
    return pos(BN::bigNatSubUnsafe(m, n));
}

Integer detail::integerSubBig(const Integer& x, const Integer& y) {
    if (integerIsZero(y)) return x;
    // A zero x needs no test of its own, because the general path handles it. For instance, 0 -
    // 2^63 goes through neg and gives the minimum int.
    if (x.isIS()) {
        Int a = x.smallInt();
        if (y.isIS()) {
            Int r;
            if (!__builtin_sub_overflow(a, y.smallInt(), &r)) return Integer::IS(r);
            return fromOverflowed(r);
        }
        const BigNat_u& q = y.bigNat();
        if (y.isIP()) {
            if (a >= 0) return neg(BN::bigNatSubWordUnsafe(q, static_cast<Word>(a)));
            return Integer::IN(BN::bigNatAddWord(q, absW(a)));
        }
        if (a >= 0) return Integer::IP(BN::bigNatAddWord(q, static_cast<Word>(a)));
        // -|a| - (-q) is q - |a|. A canonical q is above 2^63 and |a| is at most 2^63, so the
        // difference is at least 1.
        return pos(BN::bigNatSubWordUnsafe(q, absW(a)));
    }
    const BigNat_u& m = x.bigNat();
    if (y.isIS()) {
        Int b = y.smallInt();
        if (x.isIP()) {
            if (b >= 0) return pos(BN::bigNatSubWordUnsafe(m, static_cast<Word>(b)));
            return Integer::IP(BN::bigNatAddWord(m, absW(b)));
        }
        if (b >= 0) return Integer::IN(BN::bigNatAddWord(m, static_cast<Word>(b)));
        // Taking away a negative b moves an IN towards zero, so the result may return to machine
        // range. In the line above the magnitude only grows, and IN can be used directly.
        return neg(BN::bigNatSubWordUnsafe(m, absW(b)));
    }
    const BigNat_u& n = y.bigNat();
    if (x.isIP()) {
        if (y.isIN()) return Integer::IP(BN::bigNatAdd(m, n));
        switch (BN::bigNatCompare(m, n)) {
        case LT: return neg(BN::bigNatSubUnsafe(n, m));
        case EQ: return integerZero();
        case GT: break;
        }
        return pos(BN::bigNatSubUnsafe(m, n));
    }
    if (y.isIP()) return Integer::IN(BN::bigNatAdd(m, n));
    // -m - (-n) equals n - m, so the result is negative exactly when m is the larger magnitude.
    switch (BN::bigNatCompare(m, n)) {
    case GT: return neg(BN::bigNatSubUnsafe(m, n));
    case EQ: return integerZero();
    case LT: break;
    }
    return pos(BN::bigNatSubUnsafe(n, m));
}

Integer integerNegate(const Integer& x) {
    // An IN magnitude is above 2^63, so it is a canonical IP as it stands. The reverse is not
    // true, which is why IP needs a test.
    if (x.isIN()) return Integer::IP(x.bigNat());
    if (x.isIP()) {
        const BigNat_u& p = x.bigNat();
        if (p.size() == 1 && p[0] == kTwo63) return Integer::IS(kMinInt);
        return Integer::IN(p);
    }
    // Negating the minimum int would overflow, because +2^63 is not an Int. Its negation is
    // therefore the shared one-limb IP.
    if (x.smallInt() == kMinInt) return Integer::IP(big2p63());
    return Integer::IS(-x.smallInt());
}

// ---------------------------------------------------------------------------------------
// Or and and, read as infinite two's-complement bit strings: -n is the complement of n - 1.

namespace {

// x or y with x an IS other than 0 and -1 and y big.
Integer orSmallBig(Int a, const Integer& y) {
    const BigNat_u& q = y.bigNat();
    if (y.isIP()) {
        if (a > 0) return Integer::IP(BN::bigNatOrWord(q, static_cast<Word>(a)));
        // With k = |a| - 1, a is the complement of k, and ~k | q equals ~(k & ~q). Adding 1 to
        // that last mask gives the magnitude. For a = -3 and q = 2^64: k = 2, 2 & ~q is 2, and the
        // result is -3.
        BigNat_u km1 = BN::bigNatFromWord(absW(a) - 1);
        return neg(BN::bigNatAddWord(BN::bigNatAndNot(km1, q), 1));
    }
    BigNat_u nm1 = BN::bigNatSubWordUnsafe(q, 1);
    if (a > 0) return neg(BN::bigNatAddWord(BN::bigNatAndNotWord(nm1, static_cast<Word>(a)), 1));
    // Both operands are complements, and ~u | ~v is ~(u & v). The mask |a| - 1 fits one word, so
    // only limb 0 of the big side can contribute.
    Word t = nm1[0] & (absW(a) - 1);
    return neg(BN::bigNatAddWord(BN::bigNatFromWord(t), 1));
}

// x and y with x an IS other than 0 and -1 and y big.
Integer andSmallBig(Int a, const Integer& y) {
    const BigNat_u& q = y.bigNat();
    // bigNatAndInt reads a in two's complement: a negative a keeps the higher limbs, while a
    // positive one cuts the result down to at most one word, so it is normalised.
    if (y.isIP()) return pos(BN::bigNatAndInt(q, a));
    // Only limb 0 matters, since a has no higher bits. The wrap of q[0] - 1 is wanted: for q =
    // 2^64, q[0] is 0, the subtraction gives all ones as the borrow would, and the result is a & 0
    // = 0.
    if (a > 0) return integerFromWord(static_cast<Word>(a) & ~(q[0] - 1));
    BigNat_u nm1 = BN::bigNatSubWordUnsafe(q, 1);
    // ~u & ~v is ~(u | v), so the masks are joined with or, and adding 1 turns the mask back into
    // a magnitude.
    return neg(BN::bigNatAddWord(BN::bigNatOrWord(nm1, absW(a) - 1), 1));
}

} // namespace

Integer integerOr(const Integer& x, const Integer& y) {
    if (x.isIS()) {
        Int a = x.smallInt();
        // -1 has all bits set and absorbs the other operand, and 0 changes nothing. Handling both
        // here also meets what orSmallBig expects of its int.
        if (a == -1) return x;
        if (a == 0) return y;
        if (y.isIS()) {
            Int b = y.smallInt();
            if (b == -1) return y;
            if (b == 0) return x;
            return Integer::IS(a | b);
        }
        return orSmallBig(a, y);
    }
    if (y.isIS()) return integerOr(y, x);
    const BigNat_u& m = x.bigNat();
    const BigNat_u& n = y.bigNat();
    // Or never clears a bit, so two positive big values give a result at least as large as either
    // and no range test is needed.
    if (x.isIP() && y.isIP()) return Integer::IP(BN::bigNatOr(m, n));
    // m | ~(n - 1) is ~((n - 1) & ~m). The mask may lose its high bits, so neg has to check
    // whether the result now fits a machine int.
    if (x.isIP()) return neg(BN::bigNatAddWord(BN::bigNatAndNot(BN::bigNatSubWordUnsafe(n, 1), m), 1));
    if (y.isIP()) return neg(BN::bigNatAddWord(BN::bigNatAndNot(BN::bigNatSubWordUnsafe(m, 1), n), 1));
    return neg(BN::bigNatAddWord(
        BN::bigNatAnd(BN::bigNatSubWordUnsafe(m, 1), BN::bigNatSubWordUnsafe(n, 1)), 1));
}

Integer integerAnd(const Integer& x, const Integer& y) {
    if (x.isIS()) {
        Int a = x.smallInt();
        if (a == 0) return integerZero();
        if (a == -1) return y;
        if (y.isIS()) {
            Int b = y.smallInt();
            if (b == -1) return x;
            if (b == 0) return integerZero();
            return Integer::IS(a & b);
        }
        return andSmallBig(a, y);
    }
    if (y.isIS()) return integerAnd(y, x);
    const BigNat_u& m = x.bigNat();
    const BigNat_u& n = y.bigNat();
    if (x.isIP() && y.isIP()) return pos(BN::bigNatAnd(m, n));
    // m & ~(n - 1) is a plain and-not of magnitudes. The result is never negative, because m has
    // no sign bits, but it can drop into machine range.
    if (x.isIP()) return pos(BN::bigNatAndNot(m, BN::bigNatSubWordUnsafe(n, 1)));
    if (y.isIP()) return pos(BN::bigNatAndNot(n, BN::bigNatSubWordUnsafe(m, 1)));
    return neg(BN::bigNatAddWord(
        BN::bigNatOr(BN::bigNatSubWordUnsafe(m, 1), BN::bigNatSubWordUnsafe(n, 1)), 1));
}

Integer integerShiftR(const Integer& x, Word n) {
    if (n == 0) return x;
    if (x.isIS()) {
        Int a = x.smallInt();
        // Shifting a 64-bit int by 64 or more is undefined in C++, so longer shifts are answered
        // from the sign alone: 0 or -1.
        if (n < 64) return Integer::IS(a >> n);
        return Integer::IS(a >= 0 ? 0 : -1);
    }
    if (x.isIP()) return pos(BN::bigNatShiftR(x.bigNat(), n));
    BigNat_u r = BN::bigNatShiftRNeg(x.bigNat(), n);
    // Right shifts round towards minus infinity, so a negative value never goes past -1.
    // bigNatShiftRNeg gives zero when all limbs are shifted out, as for -(2^63 + 1) shifted by 64,
    // and that must read as -1.
    if (r.size() == 0) return Integer::IS(-1);
    return neg(std::move(r));
}

Word integerLogBaseWord(Word base, const Integer& x) {
    // Negative values answer 0 before the base is examined, so a bad base is not reported for
    // them.
    if (integerIsNegative(x)) return 0;
    return NT::naturalLogBaseWord(base, integerToNatural(x));
}

Word integerLogBase(const Integer& base, const Integer& x) {
    if (integerIsNegative(x)) return 0;
    return NT::naturalLogBase(integerToNatural(base), integerToNatural(x));
}

std::optional<Natural> integerRecipMod(const Integer& x, const Natural& m) {
    // Zero has no inverse, and moduli 0 and 1 are turned away too, so the back end sees only a
    // non-zero x and a modulus of at least 2.
    if (integerIsZero(x)) return std::nullopt;
    if (NT::naturalIsZero(m) || NT::naturalIsOne(m)) return std::nullopt;
    return BE::integer_recip_mod(x, m);
}

// ---------------------------------------------------------------------------------------
// Multiplication

Integer detail::integerMulBig(const Integer& x, const Integer& y) {
    // Two big operands skip the small-value tests, none of which can match them, and with
    // two limbs or more each (always, in canonical form) none of bigNatMul's shortcuts can
    // either: the product goes straight to the back end.
    if (!x.isIS() && !y.isIS()) {
        const BigNat_u& m = x.bigNat();
        const BigNat_u& n = y.bigNat();
        if (m.size() >= 2 && n.size() >= 2) {
            // A product of an m-limb and an n-limb number needs at most m + n limbs and may leave
            // the top one zero, hence the trim after the call.
            WA::MutableWordArray t = WA::newWordArray(m.size() + n.size());
            BE::bignat_mul(t, m, n);
            // At least three limbs remain after the trim: never a machine int.
            BigNat_u r = BN::detail::freezeTrimmed(std::move(t));
            return x.con() == y.con() ? Integer::IP(std::move(r)) : Integer::IN(std::move(r));
        }
        // Reached when an operand has a single limb, as 2^63 does. The product of two canonical
        // big values is still at least 2^126, so it can be wrapped without a range test.
        BigNat_u r = BN::bigNatMul(m, n);
        return x.con() == y.con() ? Integer::IP(std::move(r)) : Integer::IN(std::move(r));
    }
    // Zero must be caught before the branch for a big value times an int, which wraps its product
    // as big without checking the range.
    if (integerIsZero(y) || integerIsZero(x)) return integerZero();
    if (integerIsOne(y)) return x;
    if (integerIsOne(x)) return y;
    // Multiplying by -1 goes through integerNegate because it can change the form: 2^63 * -1 is
    // the minimum int.
    if (y.isIS() && y.smallInt() == -1) return integerNegate(x);
    if (x.isIS()) {
        Int a = x.smallInt();
        if (a == -1) return integerNegate(y);
        if (y.isIS()) {
            __int128 p = static_cast<__int128>(a) * y.smallInt();
            Word l = static_cast<Word>(p);
            Int h = static_cast<Int>(p >> 64);
            // The 128-bit product fits an Int exactly when its high word is just the sign
            // extension of the low one: 0 for a clear top bit, -1 for a set one.
            if (h == (static_cast<Int>(l) >> 63)) return Integer::IS(static_cast<Int>(l));
            if (h >= 0) return Integer::IP(BN::bigNatFromWord2(static_cast<Word>(h), l));
            Word hu = static_cast<Word>(h);
            Word l2 = Word(0) - l;
            // Negates the two-word product by complementing and adding 1, where the carry reaches
            // the high word only if the low word is 0. For -2^63 * 2, h is -1 and l is 0, so h2 is
            // 1 and l2 is 0, the magnitude 2^64.
            Word h2 = l == 0 ? ~hu + 1 : ~hu;
            return Integer::IN(BN::bigNatFromWord2(h2, l2));
        }
        return integerMulBig(y, x);
    }
    const BigNat_u& m = x.bigNat();
    if (y.isIS()) {
        Int b = y.smallInt();
        // Here |b| is at least 2, since 0, 1 and -1 were handled above. With m at least 2^63 the
        // product is 2^64 or more, so it stays big.
        BigNat_u r = BN::bigNatMulWord(m, absW(b));
        bool negative = x.isIN() != (b < 0);
        return negative ? Integer::IN(std::move(r)) : Integer::IP(std::move(r));
    }
    BigNat_u r = BN::bigNatMul(m, y.bigNat());
    return x.con() == y.con() ? Integer::IP(std::move(r)) : Integer::IN(std::move(r));
}

// ---------------------------------------------------------------------------------------
// Division

std::pair<Integer, Integer> integerQuotRem(const Integer& n, const Integer& d) {
    if (d.isIS()) {
        Int b = d.smallInt();
        if (b == 0) throwDivZero();
        // Dividing the minimum int by -1 overflows in machine arithmetic, so this case has to be
        // settled before the int division below.
        if (b == -1) return {integerNegate(n), integerZero()};
        if (b == 1) return {n, integerZero()};
    }
    if (integerIsZero(n)) return {integerZero(), integerZero()};
    if (n.isIS()) {
        Int a = n.smallInt();
        if (d.isIS()) return {Integer::IS(a / d.smallInt()), Integer::IS(a % d.smallInt())};
        if (d.isIN()) return {integerZero(), n};
        if (a > 0) return {integerZero(), n};
        const BigNat_u& k = d.bigNat();
        // An int divided by a big value gives 0 with the int as remainder, with one exception:
        // -2^63 divided by 2^63 is exactly -1. That is the only int whose magnitude reaches a
        // canonical IP.
        if (k.size() == 1 && k[0] <= absW(a)) return {Integer::IS(-1), integerZero()};
        return {integerZero(), n};
    }
    bool nNeg = n.isIN();
    if (d.isIS()) {
        Int b = d.smallInt();
        auto [q, r] = BN::bigNatQuotRemWord(n.bigNat(), absW(b));
        Integer qi = nNeg != (b < 0) ? neg(std::move(q)) : pos(std::move(q));
        // Truncating division gives the remainder the sign of the dividend, whatever the
        // divisor's. For -2^64 by 3 the word remainder is 1 and the result is -1.
        return {std::move(qi), nNeg ? integerFromWordNeg(r) : integerFromWord(r)};
    }
    const BigNat_u& a = n.bigNat();
    const BigNat_u& b = d.bigNat();
    if (b.size() >= 2 && a.size() > b.size()) {
        // More limbs means the larger value, so none of bigNatQuotRem's shortcuts apply and
        // its comparison is already settled.
        WA::MutableWordArray mq = WA::newWordArray(a.size() - b.size() + 1);
        // A remainder is smaller than the divisor, so b.size() limbs hold it, and the quotient
        // needs at most a.size() - b.size() + 1. Both may come out shorter, even empty, which
        // fromMagnitude handles.
        WA::MutableWordArray mr = WA::newWordArray(b.size());
        BE::bignat_quotrem(mq, mr, a, b);
        return {fromMagnitude(mq, nNeg != d.isIN()), fromMagnitude(mr, nNeg)};
    }
    auto [q, r] = BN::bigNatQuotRem(a, b);
    Integer qi = nNeg != d.isIN() ? neg(std::move(q)) : pos(std::move(q));
    return {std::move(qi), nNeg ? neg(std::move(r)) : pos(std::move(r))};
}

Integer detail::integerQuotBig(const Integer& n, const Integer& d) {
    if (d.isIS()) {
        Int b = d.smallInt();
        if (b == 0) throwDivZero();
        if (b == -1) return integerNegate(n);
        if (b == 1) return n;
    }
    if (integerIsZero(n)) return integerZero();
    if (n.isIS()) {
        if (d.isIS()) return Integer::IS(n.smallInt() / d.smallInt());
        // Delegating keeps the one special case, -2^63 by 2^63, in a single place.
        return integerQuotRem(n, d).first;
    }
    bool nNeg = n.isIN();
    if (d.isIS()) {
        Int b = d.smallInt();
        BigNat_u q = BN::bigNatQuotWord(n.bigNat(), absW(b));
        return nNeg != (b < 0) ? neg(std::move(q)) : pos(std::move(q));
    }
    const BigNat_u& a = n.bigNat();
    const BigNat_u& b = d.bigNat();
    if (b.size() >= 2 && a.size() > b.size()) {
        // As in integerQuotRem: more limbs settles the comparison, so the division runs
        // straight into the result's array and the sign goes on as it is frozen.
        WA::MutableWordArray mq = WA::newWordArray(a.size() - b.size() + 1);
        BE::bignat_quot(mq, a, b);
        // A quotient of two or more limbs whose top one is set (the back end may already
        // have trimmed it) is never a machine int: freeze it as it stands.
        const Int k = mq.size();
        // The size is read after the division, because the back end may have shrunk the array.
        if (k >= 2 && mq[k - 1] != 0) {
            BigNat_u r = WA::unsafeFreeze(std::move(mq));
            return nNeg != d.isIN() ? Integer::IN(std::move(r)) : Integer::IP(std::move(r));
        }
        // Catches short quotients: 2^128 by 2^127 fills a two-limb array with 2 and a zero top
        // limb, and the result has to be IS(2).
        return fromMagnitude(mq, nNeg != d.isIN());
    }
    BigNat_u q = BN::bigNatQuot(a, b);
    return nNeg != d.isIN() ? neg(std::move(q)) : pos(std::move(q));
}

Integer detail::integerRemBig(const Integer& n, const Integer& d) {
    if (d.isIS()) {
        Int b = d.smallInt();
        // The remainder by -1 must not reach the machine operator, as it is undefined in C++ for
        // the minimum int.
        if (b == 1 || b == -1) return integerZero();
        if (b == 0) throwDivZero();
    }
    if (integerIsZero(n)) return integerZero();
    if (n.isIS()) {
        if (d.isIS()) return Integer::IS(n.smallInt() % d.smallInt());
        return integerQuotRem(n, d).second;
    }
    if (d.isIS()) {
        Word r = BN::bigNatRemWord(n.bigNat(), absW(d.smallInt()));
        return n.isIN() ? integerFromWordNeg(r) : integerFromWord(r);
    }
    BigNat_u r = BN::bigNatRem(n.bigNat(), d.bigNat());
    return n.isIN() ? neg(std::move(r)) : pos(std::move(r));
}

std::pair<Integer, Integer> integerDivMod(const Integer& n, const Integer& d) {
    auto qr = integerQuotRem(n, d);
    const Integer& r = qr.second;
    // Turns truncation into rounding towards minus infinity. A non-zero remainder whose sign
    // differs from the divisor's means the quotient was rounded up: -7 by 2 gives (-3, -1),
    // corrected to (-4, 1).
    if (!integerIsZero(r) && integerIsNegative(r) != integerIsNegative(d))
        return {integerSub(qr.first, integerOne()), integerAdd(r, d)};
    return qr;
}

Integer integerDiv(const Integer& n, const Integer& d) {
    // With equal signs, truncating and flooring agree, so the cheaper quotient is enough. Zero
    // counts as non-negative here; a zero dividend may take the longer path but has no remainder
    // to correct.
    if (integerIsNegative(n) != integerIsNegative(d)) return integerDivMod(n, d).first;
    return integerQuot(n, d);
}

Integer integerMod(const Integer& n, const Integer& d) {
    if (integerIsNegative(n) != integerIsNegative(d)) return integerDivMod(n, d).second;
    return integerRem(n, d);
}

std::optional<Natural> integerPowMod(const Integer& b, const Integer& e, const Natural& m) {
    if (NT::naturalIsZero(m)) return std::nullopt;
    // This test comes before the one for a zero exponent, since everything is 0 modulo 1, even
    // b^0.
    if (NT::naturalIsOne(m)) return NT::naturalZero();
    if (integerIsZero(e)) return NT::naturalOne();
    if (integerIsZero(b)) return NT::naturalZero();
    if (integerIsOne(b)) return NT::naturalOne();
    if (integerIsNegative(e)) {
        auto r = integerRecipMod(b, m);
        if (!r) return std::nullopt;
        // b^-k is the k-th power of the inverse of b. The exponent is positive after negation, so
        // this recurses once. For 3^-2 mod 7 the inverse is 5, and 5^2 mod 7 is 4.
        return integerPowMod(integerFromNatural(*r), integerNegate(e), m);
    }
    return BE::integer_powmod(b, integerToNatural(e), m);
}

// ---------------------------------------------------------------------------------------
// Gcd, lcm, sign, absolute value

Integer integerAbs(const Integer& x) {
    if (x.isIN()) return Integer::IP(x.bigNat());
    if (x.isIS() && x.smallInt() < 0) {
        // |-2^63| does not fit an Int, so the shared big value takes its place.
        if (x.smallInt() == kMinInt) return Integer::IP(big2p63());
        return Integer::IS(-x.smallInt());
    }
    return x;
}

namespace {
bool isUnit(const Integer& x) noexcept {
    return x.isIS() && (x.smallInt() == 1 || x.smallInt() == -1);
}
} // namespace

Integer integerGcd(const Integer& a, const Integer& b) {
    if (integerIsZero(a)) return integerAbs(b);
    if (integerIsZero(b)) return integerAbs(a);
    // With zeros gone, a unit forces the answer 1 and skips any big arithmetic.
    if (isUnit(a) || isUnit(b)) return integerOne();
    if (a.isIN()) return integerGcd(Integer::IP(a.bigNat()), b);
    if (a.isIP()) {
        if (!b.isIS()) return pos(BN::bigNatGcd(a.bigNat(), b.bigNat()));
        // bigNatGcdWord answers 0 when an argument is zero, which would be wrong for a gcd. The
        // zero tests at the top keep that case away.
        return integerFromWord(BN::bigNatGcdWord(a.bigNat(), absW(b.smallInt())));
    }
    // The result may not fit an Int: two minimum ints have gcd 2^63, which integerFromWord turns
    // into an IP.
    if (b.isIS()) return integerFromWord(BN::gcdWord(absW(a.smallInt()), absW(b.smallInt())));
    return integerGcd(b, a);
}

Integer integerLcm(const Integer& a, const Integer& b) {
    if (integerIsZero(a)) return integerZero();
    if (isUnit(a)) return integerAbs(b);
    if (integerIsZero(b)) return integerZero();
    if (isUnit(b)) return integerAbs(a);
    Integer aa = integerAbs(a);
    Integer bb = integerAbs(b);
    // Dividing by the gcd first keeps the intermediate value small, and the division is exact. For
    // 4 and 6 it computes 4 / 2 * 6 = 12.
    return integerMul(integerQuot(aa, integerGcd(aa, bb)), bb);
}

std::tuple<Integer, Integer, Integer> integerGcde(const Integer& a, const Integer& b) {
    bool az = integerIsZero(a), bz = integerIsZero(b);
    if (az && bz) return {integerZero(), integerZero(), integerZero()};
    // The triple is (g, s, t) with a * s + b * t = g and g not negative. For a = 0 and b = -5 it
    // is (5, 0, -1), as -5 * -1 = 5.
    if (az) return {integerAbs(b), integerZero(), Integer::IS(integerIsNegative(b) ? -1 : 1)};
    if (bz) return {integerAbs(a), Integer::IS(integerIsNegative(a) ? -1 : 1), integerZero()};
    Integer absB = integerAbs(b);
    // Equal magnitudes are settled here with b alone, so the back end gets two non-zero values of
    // different size.
    if (integerEq(integerAbs(a), absB))
        return {std::move(absB), integerZero(), Integer::IS(integerIsNegative(b) ? -1 : 1)};
    return BE::integer_gcde(a, b);
}

// ---------------------------------------------------------------------------------------
// Bits

Int integerPopCount(const Integer& x) noexcept {
    if (x.isIS()) {
        Int v = x.smallInt();
        Int c = std::popcount(absW(v));
        // A negative value gives minus the bit count of its magnitude, since its two's-complement
        // form has infinitely many ones. For -3 the result is -2.
        return v < 0 ? -c : c;
    }
    Int c = static_cast<Int>(BN::bigNatPopCount(x.bigNat()));
    return x.isIN() ? -c : c;
}

Integer integerBit(Word i) {
    // Bit 63 is the sign bit of an Int, so 2^62 is the largest power that stays small.
    if (i <= 62) return Integer::IS(Int(1) << i);
    return Integer::IP(BN::bigNatBit(i));
}

Int integerTestBit_u(const Integer& x, Word i) noexcept {
    if (x.isIS()) {
        Int v = x.smallInt();
        if (i >= 64) return v < 0 ? 1 : 0;
        return static_cast<Int>((static_cast<Word>(v) >> i) & 1);
    }
    const BigNat_u& m = x.bigNat();
    if (x.isIP()) return BN::bigNatTestBit_u(m, i);
    Word j = i / 64;
    // Above the top limb, the infinite two's-complement form of a negative number is all ones.
    if (j >= static_cast<Word>(m.size())) return 1;
    Word w = m[static_cast<Int>(j)];
    bool lowerNonZero = false;
    for (Int k = 0; k < static_cast<Int>(j); ++k)
        if (m[k] != 0) {
            lowerNonZero = true;
            break;
        }
    // Finds limb j of m - 1 without building the array: the borrow reaches limb j only if all
    // lower limbs are zero. For m = 2^64 and i = 64, w is 1 and nothing below is set, so bits is 0
    // and the complemented answer is 1.
    Word bits = lowerNonZero ? w : w - 1;
    return static_cast<Int>(((bits >> (i % 64)) & 1) ^ 1);
}

Integer integerComplement(const Integer& x) {
    if (x.isIS()) return Integer::IS(~x.smallInt());
    // ~x is -x - 1, so a magnitude m becomes m + 1 or m - 1 with the other sign. An IN magnitude
    // is at least 2^63 + 1, so after the subtraction it is still a canonical IP.
    if (x.isIP()) return Integer::IN(BN::bigNatAddWord(x.bigNat(), 1));
    return Integer::IP(BN::bigNatSubWordUnsafe(x.bigNat(), 1));
}

Integer integerXor(const Integer& a, const Integer& b) {
    if (a.isIS()) {
        if (a.smallInt() == -1) return integerComplement(b);
        if (a.smallInt() == 0) return b;
    }
    if (b.isIS()) {
        if (b.smallInt() == -1) return integerComplement(a);
        if (b.smallInt() == 0) return a;
    }
    if (a.isIS() && b.isIS()) return Integer::IS(a.smallInt() ^ b.smallInt());
    bool an = integerIsNegative(a), bn = integerIsNegative(b);
    // A small operand joins through limb 0 of a copy of the big one.
    auto xorMags = [](const BigNat_u& x, const Integer& xs, const BigNat_u& y, const Integer& ys) {
        // When one side is small, its magnitude or mask has at most one limb, and xor with a word
        // suffices. The pair of two ints has already been answered, so at most one side is small.
        if (xs.isIS()) return BN::bigNatXorWord(y, x.size() == 0 ? 0 : x[0]);
        if (ys.isIS()) return BN::bigNatXorWord(x, y.size() == 0 ? 0 : y[0]);
        return BN::bigNatXor(x, y);
    };
    if (!an && !bn) return pos(xorMags(magnitude(a), a, magnitude(b), b));
    // ~u ^ ~v equals u ^ v, so for two negative values the complements cancel and the result is
    // not negative.
    if (an && bn) return pos(xorMags(magMinusOne(a), a, magMinusOne(b), b));
    const Integer& n = an ? a : b;
    const Integer& p = an ? b : a;
    // With one negative operand the xor of the masks is the complement of the result. For 5 and
    // -2^64: (2^64 - 1) ^ 5 is 2^64 - 6, and adding 1 gives the result -(2^64 - 5).
    return neg(BN::bigNatAddWord(xorMags(magMinusOne(n), n, magnitude(p), p), 1));
}

Integer integerShiftL(const Integer& x, Word n) {
    if (n == 0) return x;
    if (integerIsZero(x)) return integerZero();
    if (integerIsOne(x)) return integerBit(n);
    if (x.isIS()) {
        Int v = x.smallInt();
        // Results that still fit a machine int need no limb array.
        if (n < 63) {
            Word u = static_cast<Word>(v) << n;
            // Shifting back with sign extension restores v only if no significant bit was lost.
            // For v = 3 and n = 62 the way back gives -1, so the big path is taken.
            if ((static_cast<Int>(u) >> n) == v) return Integer::IS(static_cast<Int>(u));
        }
        BigNat_u s = BN::bigNatShiftL(oneLimb(absW(v)), n);
        // Still normalised, because a shift of 63 skips the quick test: -1 shifted by 63 is the
        // minimum int and must be IS.
        return v > 0 ? pos(std::move(s)) : neg(std::move(s));
    }
    BigNat_u s = BN::bigNatShiftL(x.bigNat(), n);
    return x.isIP() ? Integer::IP(std::move(s)) : Integer::IN(std::move(s));
}

Word integerLog2(const Integer& x) noexcept {
    if (x.isIS()) {
        Int v = x.smallInt();
        // Zero and negative values have no logarithm and yield 0, the same answer as for 1.
        if (v < 1) return 0;
        return P::wordLog2(static_cast<Word>(v));
    }
    if (x.isIP()) return BN::bigNatLog2(x.bigNat());
    return 0;
}

std::optional<Word> integerIsPowerOf2(const Integer& x) noexcept {
    if (x.isIS()) {
        Int v = x.smallInt();
        if (v < 1) return std::nullopt;
        return P::wordIsPowerOf2(static_cast<Word>(v));
    }
    if (x.isIP()) return BN::bigNatIsPowerOf2(x.bigNat());
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Floating point

std::pair<Integer, Int> integerDecodeDouble(Double d) {
    Word bits = std::bit_cast<Word>(d);
    bool negative = (bits >> 63) != 0;
    Int expField = static_cast<Int>((bits >> 52) & 0x7FF);
    Word frac = bits & ((Word(1) << 52) - 1);
    // The sign bit is in neither field, so -0.0 decodes to (0, 0) like +0.0.
    if (expField == 0 && frac == 0) return {integerZero(), 0};
    Word m;
    Int e;
    if (expField == 0) {
        // Subnormal: scale the fraction up to a full 53-bit mantissa.
        int shift = std::countl_zero(frac) - 11;
        m = frac << shift;
        e = -1074 - shift;
    } else {
        m = frac | (Word(1) << 52);
        // 1075 is the exponent bias 1023 plus the 52 fraction bits, since the mantissa is read as
        // a whole number. For 1.0 the field is 1023, so the pair is (2^52, -52).
        e = expField - 1075;
    }
    Int mi = static_cast<Int>(m);
    return {Integer::IS(negative ? -mi : mi), e};
}

Double integerEncodeDouble(const Integer& m, Int e) {
    if (m.isIS()) {
        if (e == 0) return static_cast<Double>(m.smallInt());
        return P::intEncodeDouble(m.smallInt(), e);
    }
    // The big path truncates the magnitude to 53 bits instead of rounding to nearest;
    // integerToDouble is the one that rounds.
    Double d = BN::bigNatEncodeDouble(m.bigNat(), e);
    return m.isIN() ? -d : d;
}

Float integerEncodeFloat(const Integer& m, Int e) {
    // The value passes through Double first, so narrowing is a separate step after the 53-bit one.
    // integerToFloat rounds just once.
    return static_cast<Float>(integerEncodeDouble(m, e));
}

namespace {
// |x| as top * 2^shift, rounded once to the precision of T. top holds the 64 leading bits with
// the lowest one also set when any bit below them is: both precisions round at a bit far above
// it, so that sticky bit decides a tie exactly as the discarded bits would, and the machine's
// conversion of a word (nearest, ties to even) rounds the whole value correctly.
template <class T>
T toNearest(const Integer& x) noexcept {
    if (x.isIS()) return static_cast<T>(x.smallInt());
    const BigNat_u& a = x.bigNat();
    const Int n = a.size();
    const Word hi = a[n - 1];
    T m;
    if (n == 1) {
        m = static_cast<T>(hi);
    } else {
        const int lz = std::countl_zero(hi);
        const Word next = a[n - 2];
        // The test for lz == 0 is needed because shifting a word right by 64 is undefined.
        const Word top = lz == 0 ? hi : hi << lz | next >> (64 - lz);
        // These are the bits of next that top did not take. For 2^64 + 2^11 + 1 the last bit falls
        // out and top alone looks like a tie, which would round down to 2^64; the sticky bit makes
        // it round up to 2^64 + 2^12.
        bool sticky = (next << lz) != 0;
        for (Int i = n - 3; i >= 0 && !sticky; --i) sticky = a[i] != 0;
        // Beyond 2^2000 either precision is infinite; the clamp keeps ldexp's int in range.
        const Int shift = std::min<Int>((n - 1) * 64 - lz, 2000);
        m = std::ldexp(static_cast<T>(top | Word(sticky)), static_cast<int>(shift));
    }
    return x.isIN() ? -m : m;
}
} // namespace

Double integerToDouble(const Integer& x) noexcept { return toNearest<Double>(x); }
Float integerToFloat(const Integer& x) noexcept { return toNearest<Float>(x); }

Word integerSizeInBase(Word base, const Integer& x) {
    if (x.isIS()) {
        // Zero has no digits here and returns before the base is used. For other values the sign
        // is ignored, so -999 in base 10 counts 3.
        if (x.smallInt() == 0) return 0;
        return P::wordLogBase(base, absW(x.smallInt())) + 1;
    }
    return BN::bigNatSizeInBase(base, x.bigNat());
}

Word integerToAddr(const Integer& x, Word8* addr, Int bigEndian) noexcept {
    // Only the magnitude is written, so a caller that must restore negative values has to store
    // the sign itself.
    if (x.isIS()) return P::wordToAddr(absW(x.smallInt()), addr, bigEndian);
    return BN::bigNatToAddr(x.bigNat(), addr, bigEndian);
}

// ---------------------------------------------------------------------------------------
// Decimal text

std::string toString(const Integer& x) {
    if (x.isIS()) {
        // The longest text, that of the minimum int, takes 20 characters, so the conversion cannot
        // run out of room.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, x.smallInt());
        return std::string(buf, r.ptr);
    }
    std::string out;
    if (x.isIN()) out.push_back('-');
    Decimal::appendBigNatDecimal(x.bigNat(), out);
    return out;
}

std::optional<Integer> fromString(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Tested after the sign is removed, so a lone "-" or "+" is rejected as well as empty text.
    if (s.empty()) return std::nullopt;
    if (s.size() <= 18) {
        // Up to 18 digits always fit a machine int.
        Int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return Integer::IS(negative ? -v : v);
    }
    auto b = Decimal::bigNatFromDecimal(s);
    if (!b) return std::nullopt;
    // The length of the text does not show the size of the value: a small number with many leading
    // zeros also comes this way and must end up as IS.
    return negative ? integerFromBigNatNeg(std::move(*b)) : integerFromBigNat(std::move(*b));
}

Integer::Integer(std::string_view decimal) {
    auto x = fromString(decimal);
    // Text that fromString rejects ends here, so code that expects bad input should call
    // fromString and test the result.
    if (!x) qz::error("Orvik.Num.Integer.Integer: not a decimal number");
    *this = std::move(*x);
}

} // namespace qz::Orvik::Num::Integer

namespace qz {

using Orvik::Num::Integer::Integer;

void ShowInstance<Integer>::showsPrec(Int d, const Integer& x, String& out) {
    std::string s = Orvik::Num::Integer::toString(x);
    // Parentheses are needed only where a minus sign could be misread, that is for a negative
    // number in a context binding tighter than level 6.
    bool paren = d > 6 && Orvik::Num::Integer::integerIsNegative(x);
    out.reserve(out.size() + s.size() + 2);
    if (paren) out.push_back(U'(');
    out.append(s.begin(), s.end());
    if (paren) out.push_back(U')');
}

ReadS<Integer> ReadInstance<Integer>::readsPrec(Int d, std::u32string_view s) {
    return readNumber(
        [](const Lexeme& lx, bool negative) -> std::optional<Integer> {
            // Lexemes that are not numbers, or are not whole numbers, give no parse and raise no
            // error. A base that bigNatFromDigits does not know does the same.
            if (lx.kind != Lexeme::Kind::Number || !lx.number.isInteger()) return std::nullopt;
            auto b = Orvik::Num::Decimal::bigNatFromDigits(lx.number.digits, lx.number.base);
            if (!b) return std::nullopt;
            return Orvik::Num::Integer::integerFromBigNatSign(negative ? 1 : 0, *b);
        },
        d, s);
}

} // namespace qz

namespace qz::Text::Printf {

void PrintfArgInstance<Orvik::Num::Integer::Integer>::formatArg(const Orvik::Num::Integer::Integer& x,
                                                                const FieldFormat& f, String& out) {
    if (x.isIS()) {
        const Int v = x.smallInt();
        // Negating as a word gives 2^63 for the minimum int, where negating the Int would
        // overflow.
        const Word mag = v < 0 ? Word(0) - static_cast<Word>(v) : static_cast<Word>(v);
        // The span points at the local mag, so it is valid only during this call. Zero is passed
        // as one zero limb, not as an empty span.
        formatInteger(IntegerParts{v < 0, std::span<const Word>(&mag, 1)}, f, out);
        return;
    }
    const auto& b = x.bigNat();
    // The limbs are viewed in place without a copy, least significant first, as in the one-word
    // case above.
    formatInteger(IntegerParts{x.isIN(), std::span<const Word>(b.data(), static_cast<std::size_t>(b.size()))}, f, out);
}

} // namespace qz::Text::Printf
