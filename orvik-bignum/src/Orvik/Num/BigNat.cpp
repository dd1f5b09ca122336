/*
 * Builds, converts and computes on natural numbers held as frozen arrays of 64-bit limbs, lowest
 * limb first, where zero is the empty array and the top limb is non-zero. An operation usually
 * answers the easy cases first (zero, one, a one-limb operand), often by handing back an operand
 * or a shared constant. Otherwise it allocates a mutable array big enough for the largest possible
 * result, lets the back end fill it, and freezes it. freezeTrimmed is used where the top limb may
 * come out zero, unsafeFreeze where it cannot or where the caller vouches for it. Comparison and
 * equality depend on this form, because they look at the limb count before the limbs.
 */
#include "Orvik/Num/BigNat.hpp"

#include "Orvik/Num/Backend.hpp"
#include "Orvik/Num/Primitives.hpp"
#include "qz/Exception.hpp"

#include <bit>
#include <cstring>

namespace qz::Orvik::Num::BigNat {

namespace BE = qz::Orvik::Num::Backend;
namespace WA = qz::Orvik::Num::WordArray;
namespace P = qz::Orvik::Num::Primitives;
using WA::MutableWordArray;
using WA::newWordArray;
using WA::unsafeFreeze;

namespace {

using detail::freezeTrimmed;

// w must be non-zero: nothing is trimmed here, so a 0 would give a one-limb array that no longer
// compares equal to the empty zero. Callers test for 0 first or pass a value that cannot be 0.
BigNat_u oneLimb(Word w) {
    MutableWordArray m = newWordArray(1);
    m[0] = w;
    return unsafeFreeze(std::move(m));
}

// A copy of a with limb 0 replaced by w, trimmed (only a one-limb a can lose its top).
BigNat_u withLimb0(const BigNat_u& a, Word w) {
    // a must have at least one limb, which callers check before coming here. With two or more
    // limbs the top limb is copied unchanged, so the array can be frozen without a trim.
    Int n = a.size();
    if (n == 1) return w == 0 ? BigNat_u{} : oneLimb(w);
    MutableWordArray m = newWordArray(n);
    std::memcpy(m.data(), a.data(), static_cast<std::size_t>(n) * 8);
    m[0] = w;
    return unsafeFreeze(std::move(m));
}

// A copy of a with limb k replaced by w (k below the top limb or w non-zero).
BigNat_u withLimb(const BigNat_u& a, Int k, Word w) {
    Int n = a.size();
    MutableWordArray m = newWordArray(n);
    std::memcpy(m.data(), a.data(), static_cast<std::size_t>(n) * 8);
    // The trim below matters to bigNatComplementBit, which can pass w = 0 for the top limb.
    m[k] = w;
    return freezeTrimmed(std::move(m));
}

// a with bit i of limb k = i / 64 set, for k at or above the limb count.
BigNat_u extendWithBit(const BigNat_u& a, Word i) {
    Word k = i / 64;
    // Bounds k so that the k + 1 limbs allocated below still have a byte count that fits in Int.
    if (k >= static_cast<Word>(INT64_MAX / 8)) throwOverflow();
    Int na = a.size();
    MutableWordArray m = newWordArray(static_cast<Int>(k) + 1);
    if (na > 0) std::memcpy(m.data(), a.data(), static_cast<std::size_t>(na) * 8);
    // The limbs between a's old top and the new one must be zero. For a one-limb a and i = 200, k
    // is 3: limbs 1 and 2 are filled with 0 and limb 3 becomes 1 << 8 = 256. When k equals na the
    // gap is empty.
    WA::mwaFill(m, 0, na, static_cast<Int>(k) - na);
    m[static_cast<Int>(k)] = Word(1) << (i % 64);
    return unsafeFreeze(std::move(m));
}

} // namespace

// A zero-length array made through fromBytes, unlike the default-constructed one behind
// bigNatZero_u. Being a static local, it is built on the first call and the same object is
// returned afterwards.
const BigNat_u& detail::allocatedEmpty() noexcept {
    static const BigNat_u e = WA::WordArray::fromBytes(nullptr, 0);
    return e;
}

// ---------------------------------------------------------------------------------------
// Shared constants

const BigNat_u& bigNatZero_u() noexcept {
    static const BigNat_u z{};
    return z;
}
const BigNat_u& bigNatOne_u() noexcept {
    static const BigNat_u one = oneLimb(1);
    return one;
}
const BigNat& bigNatZero() noexcept {
    static const BigNat z{bigNatZero_u()};
    return z;
}
const BigNat& bigNatOne() noexcept {
    static const BigNat one{bigNatOne_u()};
    return one;
}

// ---------------------------------------------------------------------------------------
// Validity

Int bigNatCheck_u(const BigNat_u& a) noexcept {
    Int bytes = a.byteSize();
    // Less than one limb's worth of bytes passes as zero. This test must come first, since the
    // last line reads the top limb and needs one to exist.
    if (bytes < 8) return 1;
    if (bytes % 8 != 0) return 0;
    return a[a.size() - 1] != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Construction

BigNat_u bigNatFromWord(Word w) { return w == 0 ? bigNatZero_u() : oneLimb(w); }

BigNat_u bigNatFromAbsInt(Int i) {
    if (i == 0) return bigNatZero_u();
    return oneLimb(P::wordFromAbsInt(i));
}

// A zero high word has to fall through to the one-word case, otherwise the result would carry a
// zero top limb; (0, 0) ends up as the empty array.
BigNat_u bigNatFromWord2(Word h, Word l) {
    if (h != 0) return WA::wordArrayFromWord2(h, l);
    return bigNatFromWord(l);
}

// The list has the most significant word first, so it is stored in reverse: {1, 2} gives limb 1 =
// 1 and limb 0 = 2, the value 2^64 + 2. Leading zeros are not removed, so the caller must ensure
// that ws[0] is non-zero when the list is not empty.
BigNat_u bigNatFromWordListUnsafe(const std::vector<Word>& ws) {
    Int n = static_cast<Int>(ws.size());
    if (n == 0) return bigNatZero_u();
    MutableWordArray m = newWordArray(n);
    for (Int k = 0; k < n; ++k) m[n - 1 - k] = ws[static_cast<std::size_t>(k)];
    return unsafeFreeze(std::move(m));
}

BigNat_u bigNatFromWordList(const std::vector<Word>& ws) {
    // Leading zero words are skipped before allocating, so no trim is needed. {0, 0, 5, 7} gives
    // skip = 2 and n = 2, then limb 1 = 5 and limb 0 = 7. A list of zeros alone becomes the empty
    // array.
    std::size_t skip = 0;
    while (skip < ws.size() && ws[skip] == 0) ++skip;
    if (skip == ws.size()) return bigNatZero_u();
    Int n = static_cast<Int>(ws.size() - skip);
    MutableWordArray m = newWordArray(n);
    for (Int k = 0; k < n; ++k) m[n - 1 - k] = ws[skip + static_cast<std::size_t>(k)];
    return unsafeFreeze(std::move(m));
}

BigNat_u bigNatFromWordArray_u(const WA::WordArray& wa, Int n) {
    Int k = n - WA::waClzAt(wa, n - 1);
    if (k <= 0) return bigNatZero_u();
    // wa itself is returned only when no limb is dropped and its byte size is a whole number of
    // limbs; otherwise the low k limbs are copied into an array of exactly that size.
    if (k == wa.size() && wa.byteSize() % 8 == 0) return wa;
    MutableWordArray m = newWordArray(k);
    std::memcpy(m.data(), wa.data(), static_cast<std::size_t>(k) * 8);
    return unsafeFreeze(std::move(m));
}

// ---------------------------------------------------------------------------------------
// Conversions

std::optional<Word> bigNatToWordMaybe(const BigNat_u& a) noexcept {
    Int n = a.size();
    if (n == 0) return Word{0};
    if (n == 1) return a[0];
    return std::nullopt;
}

// Gives the most significant word first, the order bigNatFromWordList reads, so the two
// round-trip. Zero yields an empty list.
std::vector<Word> bigNatToWordList(const BigNat_u& a) {
    std::vector<Word> out;
    out.reserve(static_cast<std::size_t>(a.size()));
    for (Int i = a.size() - 1; i >= 0; --i) out.push_back(a[i]);
    return out;
}

Double bigNatEncodeDouble(const BigNat_u& a, Int e) {
    if (a.size() == 0) return 0.0;
    return BE::bignat_encode_double(a, e);
}

// ---------------------------------------------------------------------------------------
// Comparison

Ordering bigNatCompare(const BigNat_u& a, const BigNat_u& b) noexcept {
    // With no zero top limbs, more limbs means a larger number, so the back end is asked only when
    // the counts agree. An untrimmed operand would be ordered wrongly here.
    Int na = a.size(), nb = b.size();
    if (na != nb) return na < nb ? LT : GT;
    if (na == 0) return EQ;
    Int c = BE::bignat_compare(a, b);
    return c < 0 ? LT : c > 0 ? GT : EQ;
}

Int bigNatEq_u(const BigNat_u& a, const BigNat_u& b) noexcept {
    Int na = a.size();
    if (na != b.size()) return 0;
    // Two handles on the same storage are equal without scanning the limbs.
    if (na == 0 || a.identity() == b.identity()) return 1;
    return BE::bignat_compare(a, b) == 0 ? 1 : 0;
}

Ordering bigNatCompareWord(const BigNat_u& a, Word w) noexcept {
    Int n = a.size();
    if (n == 0) return w != 0 ? LT : EQ;
    // Two limbs with a non-zero top are at least 2^64, above any Word.
    if (n >= 2) return GT;
    return P::cmpW(a[0], w);
}

Int bigNatEqWord(const BigNat_u& a, Word w) noexcept {
    // Zero has no limb 0 to compare with, so w = 0 is decided by the limb count alone.
    if (w == 0) return a.size() == 0 ? 1 : 0;
    return a.size() == 1 && a[0] == w ? 1 : 0;
}

Int bigNatGtWord_u(const BigNat_u& a, Word w) noexcept {
    Int n = a.size();
    if (n == 0) return 0;
    if (n == 1) return a[0] > w ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Memory

BigNat_u bigNatFromAddrLE(Word n, const Word8* addr) {
    if (n == 0) return bigNatZero_u();
    // f counts the full limbs and r the bytes left over for the top limb. With n = 11, f = 1 and r
    // = 3: limb 0 comes from bytes 0 to 7 and limb 1 from bytes 8 to 10. The input may end in zero
    // bytes, hence the trim at the end.
    Word f = n / 8, r = n % 8;
    if (f >= static_cast<Word>(INT64_MAX / 8)) throwOverflow();
    MutableWordArray m = newWordArray(static_cast<Int>(f + (r > 0 ? 1 : 0)));
    for (Word i = 0; i < f; ++i) m[static_cast<Int>(i)] = P::wordFromAddrLE(8, addr + 8 * i);
    if (r > 0) m[static_cast<Int>(f)] = P::wordFromAddrLE(r, addr + 8 * f);
    return freezeTrimmed(std::move(m));
}

BigNat_u bigNatFromAddrBE(Word n, const Word8* addr) {
    if (n == 0) return bigNatZero_u();
    Word f = n / 8, r = n % 8;
    if (f >= static_cast<Word>(INT64_MAX / 8)) throwOverflow();
    MutableWordArray m = newWordArray(static_cast<Int>(f + (r > 0 ? 1 : 0)));
    // In big-endian order the short group comes first and forms the top limb. With n = 11, bytes 0
    // to 2 make limb 1, and limb 0 is read at offset 3 + 8 * 0, which covers bytes 3 to 10.
    if (r > 0) m[static_cast<Int>(f)] = P::wordFromAddrBE(r, addr);
    for (Word i = 0; i < f; ++i)
        m[static_cast<Int>(i)] = P::wordFromAddrBE(8, addr + r + 8 * (f - 1 - i));
    return freezeTrimmed(std::move(m));
}

BigNat_u bigNatFromAddr(Word n, const Word8* addr, Int bigEndian) {
    return bigEndian != 0 ? bigNatFromAddrBE(n, addr) : bigNatFromAddrLE(n, addr);
}

// The limbs below the top are written as full 8-byte groups, and the top limb adds the byte count
// that wordToAddrLE reports. The caller provides the buffer, for which 8 bytes per limb is enough.
// Zero writes nothing and returns 0.
Word bigNatToAddrLE(const BigNat_u& a, Word8* addr) noexcept {
    Int m = a.size();
    if (m == 0) return 0;
    for (Int i = 0; i + 1 < m; ++i) P::wordWriteAddrLE(a[i], addr + 8 * i);
    Word top = P::wordToAddrLE(a[m - 1], addr + 8 * (m - 1));
    return static_cast<Word>(8 * (m - 1)) + top;
}

Word bigNatToAddrBE(const BigNat_u& a, Word8* addr) noexcept {
    Int m = a.size();
    if (m == 0) return 0;
    // The top limb is written first because the number of bytes it took, k, fixes where the full
    // 8-byte groups start.
    Word k = P::wordToAddrBE(a[m - 1], addr);
    for (Int i = m - 2, pos = 0; i >= 0; --i, ++pos) P::wordWriteAddrBE(a[i], addr + k + 8 * pos);
    return k + static_cast<Word>(8 * (m - 1));
}

Word bigNatToAddr(const BigNat_u& a, Word8* addr, Int bigEndian) noexcept {
    return bigEndian != 0 ? bigNatToAddrBE(a, addr) : bigNatToAddrLE(a, addr);
}

// ---------------------------------------------------------------------------------------
// Addition and subtraction

BigNat_u bigNatAdd(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0) return b;
    if (b.size() == 0) return a;
    // One limb beyond the longer operand leaves room for a final carry: 2^64 - 1 plus 1 needs
    // limbs {0, 1}, while 1 + 1 leaves the extra limb zero and the trim removes it.
    Int n = (a.size() > b.size() ? a.size() : b.size()) + 1;
    MutableWordArray r = newWordArray(n);
    BE::bignat_add(r, a, b);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatAddWord(const BigNat_u& a, Word w) {
    if (w == 0) return a;
    if (a.size() == 0) return oneLimb(w);
    MutableWordArray r = newWordArray(a.size() + 1);
    BE::bignat_add_word(r, a, w);
    return freezeTrimmed(std::move(r));
}

// Returns nothing when a < b. Fewer limbs settles that at once; with enough limbs, the back end
// reports a final borrow by returning 0 and the partly useful buffer is dropped.
std::optional<BigNat_u> bigNatSub(const BigNat_u& a, const BigNat_u& b) {
    if (b.size() == 0) return a;
    if (a.size() < b.size()) return std::nullopt;
    MutableWordArray r = newWordArray(a.size());
    if (BE::bignat_sub(r, a, b) == 0) return std::nullopt;
    return freezeTrimmed(std::move(r));
}

std::optional<BigNat_u> bigNatSubWord(const BigNat_u& a, Word w) {
    if (w == 0) return a;
    if (a.size() == 0) return std::nullopt;
    MutableWordArray r = newWordArray(a.size());
    if (BE::bignat_sub_word(r, a, w) == 0) return std::nullopt;
    return freezeTrimmed(std::move(r));
}

// Same steps as bigNatSub, for callers that know a >= b: breaking that raises underflow instead of
// giving an empty optional.
BigNat_u bigNatSubUnsafe(const BigNat_u& a, const BigNat_u& b) {
    if (b.size() == 0) return a;
    // A caller that breaks a >= b by limb count would make the back end read past a.
    if (a.size() < b.size()) throwUnderflow();
    MutableWordArray r = newWordArray(a.size());
    if (BE::bignat_sub(r, a, b) == 0) throwUnderflow();
    return freezeTrimmed(std::move(r));
}

// The caller must ensure a >= w, because a borrow left over after the top limb is not reported.
// The subtraction is done here rather than in the back end.
BigNat_u bigNatSubWordUnsafe(const BigNat_u& a, Word w) {
    if (w == 0) return a;
    Int na = a.size();
    MutableWordArray r = newWordArray(na);
    // c holds what is still to be taken from the current limb: first w, then a borrow of 0 or 1.
    // For limbs {0, 1} minus 1, limb 0 wraps to 2^64 - 1 with c = 1, limb 1 becomes 0 with c = 0,
    // and the trim leaves one limb.
    Word c = w;
    const Word* ap = a.data();
    Word* rp = r.data();
    for (Int i = 0; i < na; ++i) {
        if (c == 0) {
            // With no borrow left the remaining limbs cannot change, so they are copied in one go.
            std::memcpy(rp + i, ap + i, static_cast<std::size_t>(na - i) * 8);
            break;
        }
        Word x = ap[i];
        rp[i] = x - c;
        c = x < c ? 1 : 0;
    }
    return freezeTrimmed(std::move(r));
}

// ---------------------------------------------------------------------------------------
// Multiplication

BigNat_u bigNatMul(const BigNat_u& a, const BigNat_u& b) {
    // x is the operand with at least as many limbs, and the back end receives it first. The
    // product never needs more than the sum of both limb counts, and may need one fewer, which the
    // trim takes care of.
    const BigNat_u& x = a.size() >= b.size() ? a : b;
    const BigNat_u& y = a.size() >= b.size() ? b : a;
    if (x.size() == 0) return x;
    if (y.size() == 0) return y;
    if (bigNatIsOne(x)) return y;
    if (bigNatIsOne(y)) return x;
    MutableWordArray r = newWordArray(x.size() + y.size());
    BE::bignat_mul(r, x, y);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatMulWord(const BigNat_u& a, Word w) {
    if (w == 0) return bigNatZero_u();
    if (w == 1) return a;
    Int na = a.size();
    if (na == 0) return bigNatZero_u();
    if (na == 1 && a[0] == 1) return oneLimb(w);
    if (na == 1) {
        // A one-limb product fits in 128 bits, so no back-end call is needed, and bigNatFromWord2
        // picks the limb count. 2^63 * 4 gives high word 2 and low word 0, that is limbs {0, 2}.
        unsigned __int128 p = static_cast<unsigned __int128>(a[0]) * w;
        return bigNatFromWord2(static_cast<Word>(p >> 64), static_cast<Word>(p));
    }
    MutableWordArray r = newWordArray(na + 1);
    BE::bignat_mul_word(r, a, w);
    return freezeTrimmed(std::move(r));
}

// ---------------------------------------------------------------------------------------
// Division

BigNat_u raiseDivZero_BigNat() { throwDivZero(); }

// The zero divisor is tested before anything else, so 0 / 0 is a division by zero too. The
// quotient has at most a's limb count, and its top limb is zero when a's top limb is below w.
BigNat_u bigNatQuotWord(const BigNat_u& a, Word w) {
    if (w == 0) throwDivZero();
    if (w == 1) return a;
    if (a.size() == 0) return bigNatZero_u();
    MutableWordArray q = newWordArray(a.size());
    BE::bignat_quot_word(q, a, w);
    return freezeTrimmed(std::move(q));
}

Word bigNatRemWord(const BigNat_u& a, Word w) {
    if (w == 0) throwDivZero();
    if (w == 1) return 0;
    if (a.size() == 0) return 0;
    return BE::bignat_rem_word(a, w);
}

std::pair<BigNat_u, Word> bigNatQuotRemWord(const BigNat_u& a, Word w) {
    if (w == 0) throwDivZero();
    if (w == 1) return {a, 0};
    if (a.size() == 1) {
        // One-limb values use the machine's own division: 17 by 5 gives {3, 2}. A dividend below
        // the divisor is its own remainder, as in 3 by 5, which gives {0, 3}.
        Word x = a[0];
        if (x < w) return {bigNatZero_u(), x};
        if (x == w) return {bigNatOne_u(), 0};
        return {bigNatFromWord(x / w), x % w};
    }
    if (a.size() == 0) return {bigNatZero_u(), 0};
    MutableWordArray q = newWordArray(a.size());
    Word r = BE::bignat_quotrem_word(q, a, w);
    return {freezeTrimmed(std::move(q)), r};
}

BigNat_u bigNatQuot(const BigNat_u& a, const BigNat_u& b) {
    if (b.size() == 0) throwDivZero();
    if (a.size() == 0) return bigNatZero_u();
    if (bigNatIsOne(b)) return a;
    switch (bigNatCompare(a, b)) {
    case LT: return bigNatZero_u();
    case EQ: return bigNatOne_u();
    case GT: break;
    }
    // From here a > b. One-limb divisors take the word routine, so the back end's long division
    // sees only divisors of two or more limbs.
    if (b.size() == 1) return bigNatQuotWord(a, b[0]);
    // A quotient of na limbs by nb limbs has na - nb or na - nb + 1 limbs, so the larger count is
    // allocated and a zero top trimmed.
    MutableWordArray q = newWordArray(a.size() - b.size() + 1);
    BE::bignat_quot(q, a, b);
    return freezeTrimmed(std::move(q));
}

BigNat_u bigNatRem(const BigNat_u& a, const BigNat_u& b) {
    if (b.size() == 0) throwDivZero();
    if (a.size() == 0) return bigNatZero_u();
    if (bigNatIsOne(b)) return bigNatZero_u();
    switch (bigNatCompare(a, b)) {
    case LT: return a;
    case EQ: return bigNatZero_u();
    case GT: break;
    }
    if (b.size() == 1) return bigNatFromWord(BE::bignat_rem_word(a, b[0]));
    // The remainder is smaller than b, so b's limb count is enough however long a is.
    MutableWordArray r = newWordArray(b.size());
    BE::bignat_rem(r, a, b);
    return freezeTrimmed(std::move(r));
}

std::pair<BigNat_u, BigNat_u> bigNatQuotRem(const BigNat_u& a, const BigNat_u& b) {
    if (b.size() == 0) throwDivZero();
    if (a.size() == 0) return {bigNatZero_u(), bigNatZero_u()};
    if (bigNatIsOne(b)) return {a, bigNatZero_u()};
    switch (bigNatCompare(a, b)) {
    case LT: return {bigNatZero_u(), a};
    case EQ: return {bigNatOne_u(), bigNatZero_u()};
    case GT: break;
    }
    if (b.size() == 1) {
        auto [q, r] = bigNatQuotRemWord(a, b[0]);
        return {std::move(q), bigNatFromWord(r)};
    }
    // The two buffers have the sizes used by bigNatQuot and bigNatRem, and each is trimmed on its
    // own because either top limb can be zero.
    MutableWordArray q = newWordArray(a.size() - b.size() + 1);
    MutableWordArray r = newWordArray(b.size());
    BE::bignat_quotrem(q, r, a, b);
    return {freezeTrimmed(std::move(q)), freezeTrimmed(std::move(r))};
}

// ---------------------------------------------------------------------------------------
// Shifts

BigNat_u bigNatShiftL(const BigNat_u& a, Word n) {
    if (n == 0 || a.size() == 0) return a;
    Word k = n / 64;
    // Checked before the size is computed, so that neither the limb count nor its size in bytes
    // can overflow Int.
    if (k >= static_cast<Word>(INT64_MAX / 8 - a.size() - 1)) throwOverflow();
    // A shift that is not a whole number of limbs may push bits into one more limb. Shifting the
    // value 1 by 70 gives k = 1 and size 3; the set bit lands in limb 1, so limb 2 is zero and is
    // trimmed.
    Int size = a.size() + static_cast<Int>(k) + (n % 64 != 0 ? 1 : 0);
    MutableWordArray r = newWordArray(size);
    BE::bignat_shiftl(r, a, n);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatShiftR(const BigNat_u& a, Word n) {
    if (n == 0 || a.size() == 0) return a;
    Word k = n / 64;
    if (k >= static_cast<Word>(a.size())) return bigNatZero_u();
    // The low k limbs vanish entirely; the trim covers a top limb whose bits are all shifted out.
    MutableWordArray r = newWordArray(a.size() - static_cast<Int>(k));
    BE::bignat_shiftr(r, a, n);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatShiftRNeg(const BigNat_u& a, Word n) {
    if (n == 0 || a.size() == 0) return a;
    if (n / 64 >= static_cast<Word>(a.size())) return bigNatZero_u();
    // Using n - 1 keeps one limb more than bigNatShiftR when n is a multiple of 64: for n = 64 the
    // buffer has a.size() limbs, not one fewer. For other n the sizes agree. If the extra limb
    // stays zero, the trim drops it.
    MutableWordArray r = newWordArray(a.size() - static_cast<Int>((n - 1) / 64));
    BE::bignat_shiftr_neg(r, a, n);
    return freezeTrimmed(std::move(r));
}

// ---------------------------------------------------------------------------------------
// Single bits

Int bigNatTestBit_u(const BigNat_u& a, Word i) noexcept {
    Word k = i / 64;
    // Bits above the top limb read as 0, and the test also keeps the index in range for any i.
    if (k >= static_cast<Word>(a.size())) return 0;
    return static_cast<Int>((a[static_cast<Int>(k)] >> (i % 64)) & 1);
}

BigNat_u bigNatBit(Word i) {
    if (i == 0) return bigNatOne_u();
    return extendWithBit(bigNatZero_u(), i);
}

BigNat_u bigNatSetBit(const BigNat_u& a, Word i) {
    Word k = i / 64;
    Word mask = Word(1) << (i % 64);
    if (k < static_cast<Word>(a.size())) {
        Word limb = a[static_cast<Int>(k)];
        // A bit that is already set hands back a itself, without a copy.
        if ((limb & mask) != 0) return a;
        return withLimb(a, static_cast<Int>(k), limb | mask);
    }
    return extendWithBit(a, i);
}

BigNat_u bigNatClearBit(const BigNat_u& a, Word i) {
    Word kw = i / 64;
    Word mask = Word(1) << (i % 64);
    Int na = a.size();
    if (kw >= static_cast<Word>(na)) return a;
    Int k = static_cast<Int>(kw);
    Word limb = a[k];
    if ((limb & mask) == 0) return a;
    Word v = limb & ~mask;
    if (na == 1) return v == 0 ? bigNatZero_u() : oneLimb(v);
    // withLimb suffices unless the top limb became 0. In that case the new length is searched for:
    // clearing bit 128 of limbs {5, 0, 1} moves top from 1 down to 0 and leaves {5}.
    if (v != 0 || k != na - 1) return withLimb(a, k, v);
    // The top limb empties: the new top is the highest non-zero limb below it.
    Int top = k - 1;
    while (top >= 0 && a[top] == 0) --top;
    // No non-zero limb is left, so the cleared bit was the only one set, as with bit 64 of 2^64.
    if (top < 0) return bigNatZero_u();
    MutableWordArray m = newWordArray(top + 1);
    std::memcpy(m.data(), a.data(), static_cast<std::size_t>(top + 1) * 8);
    return unsafeFreeze(std::move(m));
}

BigNat_u bigNatComplementBit(const BigNat_u& a, Word i) {
    Word k = i / 64;
    // A bit beyond the limbs is 0, so flipping it means setting it. Inside the limbs a flip may
    // empty the top limb, which withLimb trims.
    if (k >= static_cast<Word>(a.size())) return extendWithBit(a, i);
    Word mask = Word(1) << (i % 64);
    return withLimb(a, static_cast<Int>(k), a[static_cast<Int>(k)] ^ mask);
}

// ---------------------------------------------------------------------------------------
// Bitwise operations

BigNat_u bigNatAnd(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0) return a;
    if (b.size() == 0) return b;
    // Limbs that only the longer operand has would be ANDed with zero, so the shorter length is
    // enough.
    MutableWordArray r = newWordArray(a.size() < b.size() ? a.size() : b.size());
    BE::bignat_and(r, a, b);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatOr(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0) return b;
    if (b.size() == 0) return a;
    MutableWordArray r = newWordArray(a.size() > b.size() ? a.size() : b.size());
    BE::bignat_or(r, a, b);
    // No trim is needed: OR cannot clear bits, so the non-zero top limb of the longer operand
    // survives.
    return unsafeFreeze(std::move(r));
}

BigNat_u bigNatXor(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0) return b;
    if (b.size() == 0) return a;
    MutableWordArray r = newWordArray(a.size() > b.size() ? a.size() : b.size());
    BE::bignat_xor(r, a, b);
    // Operands of equal length can cancel from the top down; a number XORed with itself trims to
    // the empty array.
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatAndNot(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0) return a;
    if (b.size() == 0) return a;
    // Limbs of a above b's length are kept whole, so the result needs a's length, not the shorter
    // one.
    MutableWordArray r = newWordArray(a.size());
    BE::bignat_and_not(r, a, b);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatAndWord(const BigNat_u& a, Word w) {
    if (a.size() == 0) return a;
    // w has no bits above limb 0, so the higher limbs of a drop out and at most one limb remains.
    Word v = a[0] & w;
    return v == 0 ? bigNatZero_u() : oneLimb(v);
}

BigNat_u bigNatAndNotWord(const BigNat_u& a, Word w) {
    if (a.size() == 0) return a;
    // Here the higher limbs all stay, since the complement of w is all ones above limb 0.
    return withLimb0(a, a[0] & ~w);
}

BigNat_u bigNatOrWord(const BigNat_u& a, Word w) {
    if (a.size() == 0) return bigNatFromWord(w);
    if (w == 0) return a;
    return withLimb0(a, a[0] | w);
}

BigNat_u bigNatXorWord(const BigNat_u& a, Word w) {
    if (a.size() == 0) return bigNatFromWord(w);
    if (w == 0) return a;
    return withLimb0(a, a[0] ^ w);
}

BigNat_u bigNatAndInt(const BigNat_u& a, Int i) {
    if (a.size() == 0) return a;
    // A negative i acts as an endless run of ones above limb 0, as in two's complement, so the
    // higher limbs are kept: i = -2 clears just bit 0. A non-negative i has zeros there, so limb 0
    // alone counts: 13 & 6 gives 4.
    if (i < 0) return withLimb0(a, a[0] & static_cast<Word>(i));
    Word v = a[0] & static_cast<Word>(i);
    return v == 0 ? bigNatZero_u() : oneLimb(v);
}

// ---------------------------------------------------------------------------------------
// Counts

Word bigNatPopCount(const BigNat_u& a) noexcept {
    if (a.size() == 0) return 0;
    return BE::bignat_popcount(a);
}

// Each zero limb adds 64, then the first non-zero limb is counted: limbs {0, 8} give 64 + 3 = 67.
// Zero returns 0, the same answer as an odd number, so callers that care must test for it.
Word bigNatCtz(const BigNat_u& a) noexcept {
    Int n = a.size();
    Word bits = 0;
    for (Int i = 0; i < n; ++i) {
        if (a[i] != 0) return bits + static_cast<Word>(std::countr_zero(a[i]));
        bits += 64;
    }
    return 0;
}

Word bigNatCtzWord(const BigNat_u& a) noexcept {
    Int n = a.size();
    for (Int i = 0; i < n; ++i)
        if (a[i] != 0) return static_cast<Word>(i);
    return 0;
}

std::optional<Word> bigNatIsPowerOf2(const BigNat_u& a) noexcept {
    Int n = a.size();
    if (n == 0) return std::nullopt;
    // The top limb must itself be a power of two and the limbs below it zero. Limbs {0, 4} give 64
    // * 1 + 2 = 66.
    auto top = P::wordIsPowerOf2(a[n - 1]);
    if (!top) return std::nullopt;
    for (Int i = 0; i + 1 < n; ++i)
        if (a[i] != 0) return std::nullopt;
    return static_cast<Word>(64 * (n - 1)) + *top;
}

// ---------------------------------------------------------------------------------------
// Logarithms

Word bigNatLog2(const BigNat_u& a) noexcept {
    Int n = a.size();
    // Zero returns 0, as the value 1 does.
    if (n == 0) return 0;
    return static_cast<Word>(64 * (n - 1)) + P::wordLog2(a[n - 1]);
}

namespace {
// The squaring search: (a / p^e, e) with p^(e+1) > a. The depth is the logarithm of the
// logarithm of a, so the recursion stays shallow.
std::pair<BigNat_u, Word> logBaseGo(const BigNat_u& a, const BigNat_u& p) {
    // p is squared on the way down until it exceeds a; on the way back each level turns a count of
    // p^2 into a count of p, and divides once more if the rest still holds a p. For a = 100 and p
    // = 3, the levels 81, 9 and 3 return (1, 1), (1, 2) and (1, 4), and 3^4 = 81 is the largest
    // power not above 100.
    if (bigNatCompare(a, p) == LT) return {a, 0};
    auto [q, e] = logBaseGo(a, bigNatSqr(p));
    if (bigNatCompare(q, p) == LT) return {std::move(q), 2 * e};
    return {bigNatQuot(q, p), 2 * e + 1};
}
} // namespace

Word bigNatLogBase(const BigNat_u& base, const BigNat_u& a) {
    // Squaring 0 or 1 does not make it grow, so logBaseGo might never reach a p above a.
    if (base.size() == 0 || bigNatIsOne(base)) throwOverflow();
    if (bigNatIsTwo(base)) return bigNatLog2(a);
    return logBaseGo(a, base).second;
}

Word bigNatLogBaseWord(Word base, const BigNat_u& a) {
    if (base < 2) throwOverflow();
    if (base == 2) return bigNatLog2(a);
    return bigNatLogBase(oneLimb(base), a);
}

// The digit count is the floor of the logarithm plus one: 100 in base 10 has logarithm 2 and size
// 3. Zero has size 0, not 1.
Word bigNatSizeInBase(Word base, const BigNat_u& a) {
    if (base < 2) throwOverflow();
    if (a.size() == 0) return 0;
    return bigNatLogBaseWord(base, a) + 1;
}

// ---------------------------------------------------------------------------------------
// Gcd and lcm

Word gcdWord(Word a, Word b) noexcept { return BE::bignat_gcd_word_word(a, b); }

Int gcdInt(Int a, Int b) noexcept {
    return static_cast<Int>(gcdWord(P::wordFromAbsInt(a), P::wordFromAbsInt(b)));
}

Word bigNatGcdWord(const BigNat_u& a, Word w) {
    if (a.size() == 0 || w == 0) return 0;
    if (bigNatIsOne(a) || w == 1) return 1;
    if (bigNatCompareWord(a, w) == EQ) return w;
    return BE::bignat_gcd_word(a, w);
}

BigNat_u bigNatGcd(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0) return b;
    if (b.size() == 0) return a;
    if (bigNatIsOne(a)) return a;
    if (bigNatIsOne(b)) return b;
    // A gcd is no larger than its smaller operand, so one one-limb operand means a one-limb
    // result. It is also non-zero, as zeros were answered above, which oneLimb requires.
    if (a.size() == 1 && b.size() == 1) return oneLimb(BE::bignat_gcd_word_word(a[0], b[0]));
    if (a.size() == 1) return oneLimb(bigNatGcdWord(b, a[0]));
    if (b.size() == 1) return oneLimb(bigNatGcdWord(a, b[0]));
    Ordering o = bigNatCompare(a, b);
    if (o == EQ) return a;
    const BigNat_u& x = o == GT ? a : b;
    const BigNat_u& y = o == GT ? b : a;
    // The back end gets the larger number first, and the result fits in the smaller one's limb
    // count.
    MutableWordArray r = newWordArray(y.size());
    BE::bignat_gcd(r, x, y);
    return freezeTrimmed(std::move(r));
}

BigNat_u bigNatLcmWordWord(Word a, Word b) {
    if (a == 0 || b == 0) return bigNatZero_u();
    if (a == 1) return oneLimb(b);
    if (b == 1) return oneLimb(a);
    Word g = BE::bignat_gcd_word_word(a, b);
    // Dividing by the gcd first is exact and keeps the product within 128 bits. For 6 and 4, g = 2
    // and the result is 3 * 4 = 12.
    unsigned __int128 p = static_cast<unsigned __int128>(a / g) * b;
    return bigNatFromWord2(static_cast<Word>(p >> 64), static_cast<Word>(p));
}

BigNat_u bigNatLcmWord(const BigNat_u& a, Word w) {
    if (a.size() == 0 || w == 0) return bigNatZero_u();
    if (bigNatIsOne(a)) return oneLimb(w);
    if (w == 1) return a;
    if (a.size() == 1) return bigNatLcmWordWord(a[0], w);
    // Both operands are non-zero here, so the gcd is at least 1 and divides a exactly; dividing
    // before multiplying also keeps the intermediate number small.
    return bigNatMulWord(bigNatQuotWord(a, bigNatGcdWord(a, w)), w);
}

BigNat_u bigNatLcm(const BigNat_u& a, const BigNat_u& b) {
    if (a.size() == 0 || b.size() == 0) return bigNatZero_u();
    if (bigNatIsOne(a)) return b;
    if (bigNatIsOne(b)) return a;
    if (a.size() == 1 && b.size() == 1) return bigNatLcmWordWord(a[0], b[0]);
    if (a.size() == 1) return bigNatLcmWord(b, a[0]);
    if (b.size() == 1) return bigNatLcmWord(a, b[0]);
    return bigNatMul(bigNatQuot(a, bigNatGcd(a, b)), b);
}

// ---------------------------------------------------------------------------------------
// Modular powers

Word powModWord(Word b, Word e, Word m) {
    // The back end needs m >= 2; the siblings' answers for the smaller moduli keep a
    // direct call total.
    if (m == 0) throwDivZero();
    if (m == 1) return 0;
    return BE::bignat_powmod_words(b, e, m);
}

Word bigNatPowModWord(const BigNat_u& b, const BigNat_u& e, Word m) {
    if (m == 0) throwDivZero();
    // The order of these tests decides the corner cases: modulo 1 gives 0 even for exponent 0, and
    // exponent 0 comes before base 0, so 0^0 gives 1.
    if (m == 1) return 0;
    if (e.size() == 0) return 1;
    if (b.size() == 0) return 0;
    if (bigNatIsOne(b)) return 1;
    return BE::bignat_powmod_word(b, e, m);
}

const BigNat_u& bigNatPowMod1() noexcept {
    static const BigNat_u one = oneLimb(1);
    return one;
}

BigNat_u bigNatPowMod(const BigNat_u& b, const BigNat_u& e, const BigNat_u& m) {
    // A modulus of at most one limb goes to the word version, with an empty modulus passed as 0 so
    // that it raises division by zero there. Past this line m is at least 2^64, so 1 is already
    // reduced and can be returned as it is.
    if (m.size() <= 1) return bigNatFromWord(bigNatPowModWord(b, e, m.size() == 0 ? 0 : m[0]));
    if (e.size() == 0) return bigNatPowMod1();
    if (b.size() == 0) return bigNatZero_u();
    if (bigNatIsOne(b)) return bigNatPowMod1();
    // The result is below m, so m's limb count is enough.
    MutableWordArray r = newWordArray(m.size());
    BE::bignat_powmod(r, b, e, m);
    return freezeTrimmed(std::move(r));
}

} // namespace qz::Orvik::Num::BigNat
