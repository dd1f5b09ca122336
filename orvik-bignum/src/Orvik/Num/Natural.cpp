/*
 * Arithmetic, bit operations and text conversion on non-negative integers of unbounded size, held
 * either as one machine word (NS) or as a limb array (NB). The binary operations branch on the two
 * forms: word pairs are mostly computed inline, and pairs with an array go to the BigNat routines.
 * The rule that ties it together is that a value below 2^64 is NS and an NB has at least two limbs
 * with a non-zero top one. Results that may have shrunk therefore pass through naturalFromBigNat,
 * while results that cannot shrink are wrapped directly by big. Comparison, subtraction and
 * division rely on this form to decide mixed cases without looking at the limbs.
 */
#include "Orvik/Num/Natural.hpp"

#include "Orvik/Num/Decimal.hpp"
#include "Orvik/Num/Primitives.hpp"

#include <bit>
#include <charconv>

namespace qz::Orvik::Num::Natural {

namespace BN = qz::Orvik::Num::BigNat;
namespace P = qz::Orvik::Num::Primitives;

namespace {
// NB of an array known to have at least two limbs.
inline Natural big(BigNat_u b) noexcept { return Natural::NB(std::move(b)); }
} // namespace

// The function-local static is built on first use, so other static initialisers can call this
// without depending on initialisation order. Callers get a reference to one shared object.
const Natural& naturalZero() noexcept {
    static const Natural z = Natural::NS(0);
    return z;
}
const Natural& naturalOne() noexcept {
    static const Natural one = Natural::NS(1);
    return one;
}

// Tests the representation rule itself. An NS is valid whatever its word; an NB needs a whole
// number of 8-byte limbs, at least two of them, and a non-zero last limb. Limbs run from least to
// most significant, so the last one is the top.
Int naturalCheck_u(const Natural& n) noexcept {
    if (n.isNS()) return 1;
    const BigNat_u& b = n.bigNat();
    Int bytes = b.byteSize();
    if (bytes == 0 || bytes % 8 != 0) return 0;
    if (b.size() < 2) return 0;
    return b[b.size() - 1] != 0 ? 1 : 0;
}

// The value is h * 2^64 + l, and h alone decides the form: (0, 5) gives NS 5, while (1, 0) gives a
// two-limb 2^64.
Natural naturalFromWord2(Word h, Word l) {
    if (h != 0) return big(qz::Orvik::Num::WordArray::wordArrayFromWord2(h, l));
    if (l != 0) return Natural::NS(l);
    return naturalZero();
}

// Brings an array result back to the proper form. Only the limb count is examined and high zero
// limbs are not stripped, so the argument must already be trimmed: an array with limbs {7, 0}
// would become an NB that breaks the form.
Natural naturalFromBigNat(BigNat_u b) {
    Int n = b.size();
    if (n == 0) return naturalZero();
    if (n == 1) return Natural::NS(b[0]);
    return big(std::move(b));
}

BigNat_u naturalToBigNat(const Natural& n) {
    if (n.isNS()) return BN::bigNatFromWord(n.word());
    return n.bigNat();
}

Natural naturalFromWordList(const std::vector<Word>& ws) {
    return naturalFromBigNat(BN::bigNatFromWordList(ws));
}

Natural naturalSignum(const Natural& n) {
    return naturalIsZero(n) ? naturalZero() : naturalOne();
}

// Zero is the one value whose negation is still a natural number; anything else ends in the
// underflow error.
Natural naturalNegate(const Natural& n) {
    if (naturalIsZero(n)) return n;
    throwUnderflow();
}

// ---------------------------------------------------------------------------------------
// Comparison of forms that are not both NS

Int detail::naturalEqBig(const Natural& a, const Natural& b) noexcept {
    // A mixed pair is unequal without reading limbs, since an NB is at least 2^64 and an NS is
    // below it. Two NS operands are also handled, so the answer does not depend on the caller
    // having filtered them out.
    if (a.isNS() || b.isNS()) return a.isNS() && b.isNS() && a.word() == b.word() ? 1 : 0;
    return BN::bigNatEq_u(a.bigNat(), b.bigNat());
}

Ordering detail::naturalCompareBig(const Natural& a, const Natural& b) noexcept {
    if (a.isNS()) {
        if (b.isNS()) return P::cmpW(a.word(), b.word());
        // A word is smaller than any NB, whatever its limbs hold.
        return LT;
    }
    if (b.isNS()) return GT;
    return BN::bigNatCompare(a.bigNat(), b.bigNat());
}

// ---------------------------------------------------------------------------------------
// Arithmetic

Natural detail::naturalAddBig(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) {
            Word s = a.word() + b.word();
            // Unsigned addition wraps modulo 2^64, and a wrapped sum is smaller than either
            // operand. For (2^64 - 1) + 1, s is 0, which is below a, so the carry becomes the high
            // limb and the result is 2^64.
            if (s < a.word()) return big(qz::Orvik::Num::WordArray::wordArrayFromWord2(1, s));
            return Natural::NS(s);
        }
        // Adding can only keep or grow the limb count, so the sum stays an NB and needs no
        // normalising.
        return big(BN::bigNatAddWord(b.bigNat(), a.word()));
    }
    if (b.isNS()) return big(BN::bigNatAddWord(a.bigNat(), b.word()));
    return big(BN::bigNatAdd(a.bigNat(), b.bigNat()));
}

// Yields nullopt when a is less than b, instead of raising an error as naturalSubThrowBig does.
std::optional<Natural> naturalSub(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) {
            if (a.word() < b.word()) return std::nullopt;
            return Natural::NS(a.word() - b.word());
        }
        return std::nullopt;
    }
    // An NB exceeds any word, so this difference cannot go below zero and the unchecked routine is
    // enough. It can shrink, though: 2^64 - 1 fits in one word and must come back as NS.
    if (b.isNS()) return naturalFromBigNat(BN::bigNatSubWordUnsafe(a.bigNat(), b.word()));
    auto d = BN::bigNatSub(a.bigNat(), b.bigNat());
    if (!d) return std::nullopt;
    return naturalFromBigNat(std::move(*d));
}

// Follows the same cases as naturalSub, with the underflow error in place of nullopt. It relies on
// throwUnderflow not returning, or the code below would dereference an empty optional.
Natural detail::naturalSubThrowBig(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) {
            if (a.word() < b.word()) throwUnderflow();
            return Natural::NS(a.word() - b.word());
        }
        throwUnderflow();
    }
    if (b.isNS()) return naturalFromBigNat(BN::bigNatSubWordUnsafe(a.bigNat(), b.word()));
    auto d = BN::bigNatSub(a.bigNat(), b.bigNat());
    if (!d) throwUnderflow();
    return naturalFromBigNat(std::move(*d));
}

// Meant for callers that know a is at least b. When that does not hold, nothing is reported: two
// words wrap modulo 2^64, so 3 - 5 gives 2^64 - 2, while the cases with an NB on the right give
// zero.
Natural naturalSubUnsafe(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) return Natural::NS(a.word() - b.word());
        return naturalZero();
    }
    if (b.isNS()) return naturalFromBigNat(BN::bigNatSubWordUnsafe(a.bigNat(), b.word()));
    auto d = BN::bigNatSub(a.bigNat(), b.bigNat());
    if (!d) return naturalZero();
    return naturalFromBigNat(*d);
}

// Zero and one are settled first. The zero test is required, not just quick: a zero product passed
// to big further down would be an NB holding a value that belongs in NS.
Natural detail::naturalMulBig(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (a.word() == 0) return a;
        if (a.word() == 1) return b;
    }
    if (b.isNS()) {
        if (b.word() == 0) return b;
        if (b.word() == 1) return a;
    }
    if (a.isNS()) {
        if (b.isNS()) {
            // The 128-bit product cannot overflow. (2^64 - 1) * 2 splits into high word 1 and low
            // word 2^64 - 2; with a zero high word naturalFromWord2 returns an NS.
            unsigned __int128 p = static_cast<unsigned __int128>(a.word()) * b.word();
            return naturalFromWord2(static_cast<Word>(p >> 64), static_cast<Word>(p));
        }
        return big(BN::bigNatMulWord(b.bigNat(), a.word()));
    }
    if (b.isNS()) return big(BN::bigNatMulWord(a.bigNat(), b.word()));
    return big(BN::bigNatMul(a.bigNat(), b.bigNat()));
}

std::pair<Natural, Natural> naturalQuotRem(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) {
            if (b.word() == 0) throwDivZero();
            return {Natural::NS(a.word() / b.word()), Natural::NS(a.word() % b.word())};
        }
        // A word divided by an NB is always smaller than its divisor, so the quotient is 0 and the
        // remainder is a itself. No zero check is needed, as an NB is never zero.
        return {naturalZero(), a};
    }
    if (b.isNS()) {
        auto [q, r] = BN::bigNatQuotRemWord(a.bigNat(), b.word());
        // The remainder is below a one-word divisor, so it fits in a word, while the quotient may
        // still need several limbs or drop to one.
        return {naturalFromBigNat(std::move(q)), Natural::NS(r)};
    }
    auto [q, r] = BN::bigNatQuotRem(a.bigNat(), b.bigNat());
    return {naturalFromBigNat(std::move(q)), naturalFromBigNat(std::move(r))};
}

Natural naturalQuot(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) {
            if (b.word() == 0) throwDivZero();
            return Natural::NS(a.word() / b.word());
        }
        return naturalZero();
    }
    if (b.isNS()) return naturalFromBigNat(BN::bigNatQuotWord(a.bigNat(), b.word()));
    return naturalFromBigNat(BN::bigNatQuot(a.bigNat(), b.bigNat()));
}

Natural naturalRem(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) {
            if (b.word() == 0) throwDivZero();
            return Natural::NS(a.word() % b.word());
        }
        return a;
    }
    if (b.isNS()) return Natural::NS(BN::bigNatRemWord(a.bigNat(), b.word()));
    return naturalFromBigNat(BN::bigNatRem(a.bigNat(), b.bigNat()));
}

// gcd(0, b) is b, so two zeros give zero. After these tests both operands are at least 2. A gcd
// divides both operands, so with a word on either side the result fits in a word.
Natural naturalGcd(const Natural& a, const Natural& b) {
    if (naturalIsZero(a)) return b;
    if (naturalIsZero(b)) return a;
    if (naturalIsOne(a)) return a;
    if (naturalIsOne(b)) return b;
    if (a.isNS()) {
        if (b.isNS()) return Natural::NS(BN::gcdWord(a.word(), b.word()));
        return Natural::NS(BN::bigNatGcdWord(b.bigNat(), a.word()));
    }
    if (b.isNS()) return Natural::NS(BN::bigNatGcdWord(a.bigNat(), b.word()));
    return naturalFromBigNat(BN::bigNatGcd(a.bigNat(), b.bigNat()));
}

// Zero is tested before one so that lcm(0, 1) is 0. The lcm of two words can exceed one word,
// which is why even that case goes through an array and is then normalised.
Natural naturalLcm(const Natural& a, const Natural& b) {
    if (naturalIsZero(a)) return naturalZero();
    if (naturalIsZero(b)) return b;
    if (naturalIsOne(a)) return b;
    if (naturalIsOne(b)) return a;
    if (a.isNS()) {
        if (b.isNS()) return naturalFromBigNat(BN::bigNatLcmWordWord(a.word(), b.word()));
        return naturalFromBigNat(BN::bigNatLcmWord(b.bigNat(), a.word()));
    }
    if (b.isNS()) return naturalFromBigNat(BN::bigNatLcmWord(a.bigNat(), b.word()));
    return naturalFromBigNat(BN::bigNatLcm(a.bigNat(), b.bigNat()));
}

// The order of the tests fixes the edge results. Modulus 1 comes before exponent 0, so x^0 mod 1
// is 0 and not 1; exponent 0 comes before base 0, so 0^0 mod 7 is 1.
Natural naturalPowMod(const Natural& b, const Natural& e, const Natural& m) {
    if (naturalIsZero(m)) throwDivZero();
    if (naturalIsOne(m)) return naturalZero();
    if (naturalIsZero(e)) return naturalOne();
    if (naturalIsZero(b)) return naturalZero();
    if (naturalIsOne(b)) return naturalOne();
    if (b.isNS() && e.isNS() && m.isNS())
        return Natural::NS(BN::powModWord(b.word(), e.word(), m.word()));
    BigNat_u bb = naturalToBigNat(b);
    BigNat_u eb = naturalToBigNat(e);
    // The result is smaller than m, so a one-word modulus gives a one-word result even when the
    // base or exponent is an NB.
    if (m.isNS()) return Natural::NS(BN::bigNatPowModWord(bb, eb, m.word()));
    return naturalFromBigNat(BN::bigNatPowMod(bb, eb, m.bigNat()));
}

// ---------------------------------------------------------------------------------------
// Bitwise operations

Natural naturalAnd(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) return Natural::NS(a.word() & b.word());
        // The word has no bits above 63, so only the lowest limb of the NB can contribute: (2^64 +
        // 6) & 3 is 2.
        return Natural::NS(a.word() & b.bigNat()[0]);
    }
    if (b.isNS()) return Natural::NS(a.bigNat()[0] & b.word());
    return naturalFromBigNat(BN::bigNatAnd(a.bigNat(), b.bigNat()));
}

Natural naturalAndNot(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) return Natural::NS(a.word() & ~b.word());
        return Natural::NS(a.word() & ~b.bigNat()[0]);
    }
    // Only the lowest limb can lose bits here, so the non-zero top limb survives and the result
    // stays an NB. With two NBs the top limb can be cleared, hence the normalising below.
    if (b.isNS()) return big(BN::bigNatAndNotWord(a.bigNat(), b.word()));
    return naturalFromBigNat(BN::bigNatAndNot(a.bigNat(), b.bigNat()));
}

Natural naturalOr(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) return Natural::NS(a.word() | b.word());
        return big(BN::bigNatOrWord(b.bigNat(), a.word()));
    }
    if (b.isNS()) return big(BN::bigNatOrWord(a.bigNat(), b.word()));
    return big(BN::bigNatOr(a.bigNat(), b.bigNat()));
}

Natural naturalXor(const Natural& a, const Natural& b) {
    if (a.isNS()) {
        if (b.isNS()) return Natural::NS(a.word() ^ b.word());
        // Xor with a word touches only the lowest limb, so the size is unchanged. Two NBs can
        // cancel their high limbs, and equal ones give zero, so that case is normalised.
        return big(BN::bigNatXorWord(b.bigNat(), a.word()));
    }
    if (b.isNS()) return big(BN::bigNatXorWord(a.bigNat(), b.word()));
    return naturalFromBigNat(BN::bigNatXor(a.bigNat(), b.bigNat()));
}

// ---------------------------------------------------------------------------------------
// Single bits, counts, shifts

Int naturalTestBit_u(const Natural& n, Word i) noexcept {
    // Shifting a 64-bit word by 64 or more is undefined in C++, so such an index is answered
    // directly: an NS has no bits up there.
    if (n.isNS()) return i < 64 ? static_cast<Int>((n.word() >> i) & 1) : 0;
    return BN::bigNatTestBit_u(n.bigNat(), i);
}

Natural naturalBit(Word i) {
    if (i <= 63) return Natural::NS(Word(1) << i);
    return big(BN::bigNatBit(i));
}

Natural naturalSetBit(const Natural& n, Word i) {
    if (n.isNS()) {
        if (i < 64) return Natural::NS(n.word() | (Word(1) << i));
        // The new bit lies above the word, so the result is at least 2^64 and is always an NB,
        // even when n is zero.
        return big(BN::bigNatSetBit(BN::bigNatFromWord(n.word()), i));
    }
    return big(BN::bigNatSetBit(n.bigNat(), i));
}

Natural naturalClearBit(const Natural& n, Word i) {
    if (n.isNS()) {
        if (i < 64) return Natural::NS(n.word() & ~(Word(1) << i));
        // Bits from 64 up are already clear in an NS, so n is returned unchanged.
        return n;
    }
    // Clearing the highest bit can remove whole limbs: clearing bit 64 of 2^64 leaves 0, which
    // must return to NS.
    return naturalFromBigNat(BN::bigNatClearBit(n.bigNat(), i));
}

Natural naturalComplementBit(const Natural& n, Word i) {
    if (n.isNS()) {
        if (i < 64) return Natural::NS(n.word() ^ (Word(1) << i));
        // Bit i is 0 in an NS when i is 64 or more, so flipping it is the same as setting it.
        return big(BN::bigNatSetBit(BN::bigNatFromWord(n.word()), i));
    }
    return naturalFromBigNat(BN::bigNatComplementBit(n.bigNat(), i));
}

Word naturalPopCount(const Natural& n) noexcept {
    if (n.isNS()) return static_cast<Word>(std::popcount(n.word()));
    return BN::bigNatPopCount(n.bigNat());
}

Natural naturalShiftL(const Natural& n, Word s) {
    if (n.isNS()) {
        Word w = n.word();
        // Zero must leave here. It has 64 leading zeros, so a shift by 64 would pass the next test
        // and be undefined, and a larger one would wrap a zero as an NB.
        if (w == 0) return n;
        // The shift fits while it uses no more than the leading zeros. For w = 1 there are 63, so
        // s = 63 stays NS and s = 64 becomes the two-limb 2^64.
        if (s <= static_cast<Word>(std::countl_zero(w))) return Natural::NS(w << s);
        return big(BN::bigNatShiftL(BN::bigNatFromWord(w), s));
    }
    return big(BN::bigNatShiftL(n.bigNat(), s));
}

Natural naturalShiftR(const Natural& n, Word s) {
    if (n.isNS()) return Natural::NS(s < 64 ? n.word() >> s : 0);
    return naturalFromBigNat(BN::bigNatShiftR(n.bigNat(), s));
}

std::optional<Word> naturalIsPowerOf2(const Natural& n) noexcept {
    if (n.isNS()) return P::wordIsPowerOf2(n.word());
    return BN::bigNatIsPowerOf2(n.bigNat());
}

// ---------------------------------------------------------------------------------------
// Logarithms, sizes, floating point

Word naturalLog2(const Natural& n) noexcept {
    if (n.isNS()) return P::wordLog2(n.word());
    return BN::bigNatLog2(n.bigNat());
}

Word naturalLogBaseWord(Word base, const Natural& n) {
    if (n.isNS()) return P::wordLogBase(base, n.word());
    return BN::bigNatLogBaseWord(base, n.bigNat());
}

Word naturalLogBase(const Natural& base, const Natural& n) {
    if (base.isNS()) return naturalLogBaseWord(base.word(), n);
    // Here the base is at least 2^64 and n is below it, so the floor of the logarithm is 0. An n
    // of zero also gives 0 on this path.
    if (n.isNS()) return 0;
    return BN::bigNatLogBase(base.bigNat(), n.bigNat());
}

Word naturalSizeInBase(Word base, const Natural& n) {
    if (n.isNS()) return P::wordSizeInBase(base, n.word());
    return BN::bigNatSizeInBase(base, n.bigNat());
}

Double naturalEncodeDouble(const Natural& n, Int e) {
    if (n.isNS()) {
        if (e == 0) return static_cast<Double>(n.word());
        return P::wordEncodeDouble(n.word(), e);
    }
    return BN::bigNatEncodeDouble(n.bigNat(), e);
}

Float naturalEncodeFloat(const Natural& n, Int e) {
    return static_cast<Float>(naturalEncodeDouble(n, e));
}

// ---------------------------------------------------------------------------------------
// Memory

Natural naturalFromAddr_u(Word n, const Word8* addr, Int bigEndian) {
    return naturalFromBigNat(BN::bigNatFromAddr(n, addr, bigEndian));
}

Word naturalToAddr_u(const Natural& x, Word8* addr, Int bigEndian) noexcept {
    if (x.isNS()) return P::wordToAddr(x.word(), addr, bigEndian);
    return BN::bigNatToAddr(x.bigNat(), addr, bigEndian);
}

// ---------------------------------------------------------------------------------------
// Decimal text

std::string toString(const Natural& n) {
    if (n.isNS()) {
        // The largest word, 2^64 - 1, has 20 digits, so 24 characters always suffice and to_chars
        // cannot run out of room. It writes no terminating null, so r.ptr marks the end of the
        // text.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n.word());
        return std::string(buf, r.ptr);
    }
    return Decimal::bigNatToDecimal(n.bigNat());
}

std::optional<Natural> fromString(std::string_view s) {
    // At most one plus sign is dropped: "+12" is parsed as "12", while "++12" reaches the decimal
    // parser as "+12". The empty test guards the access to s[0].
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto b = Decimal::bigNatFromDecimal(s);
    if (!b) return std::nullopt;
    return naturalFromBigNat(*b);
}

// Text that fromString rejects raises an error, so a caller that expects bad input should use
// fromString and test the optional.
Natural::Natural(std::string_view decimal) {
    auto n = fromString(decimal);
    if (!n) qz::error("Orvik.Num.Natural.Natural: not a decimal number");
    *this = std::move(*n);
}

} // namespace qz::Orvik::Num::Natural

namespace qz {

using Orvik::Num::Natural::Natural;

// The precedence argument is ignored because a natural number has no minus sign and so never needs
// parentheses.
void ShowInstance<Natural>::showsPrec(Int, const Natural& x, String& out) {
    std::string s = Orvik::Num::Natural::toString(x);
    out.append(s.begin(), s.end());
}

ReadS<Natural> ReadInstance<Natural>::readsPrec(Int d, std::u32string_view s) {
    // The lambda turns one lexeme into a value, or nullopt to refuse it. Non-numbers and numbers
    // that are not integers are refused; the digits are read in the lexeme's own base. The sign
    // arrives separately, so it is checked only once the value is known.
    return readNumber(
        [](const Lexeme& lx, bool negative) -> std::optional<Natural> {
            if (lx.kind != Lexeme::Kind::Number || !lx.number.isInteger()) return std::nullopt;
            auto b = Orvik::Num::Decimal::bigNatFromDigits(lx.number.digits, lx.number.base);
            if (!b) return std::nullopt;
            Natural n = Orvik::Num::Natural::naturalFromBigNat(std::move(*b));
            // Negative readings are dropped ("-0" is still zero).
            if (negative && !Orvik::Num::Natural::naturalIsZero(n)) return std::nullopt;
            return n;
        },
        d, s);
}

} // namespace qz

namespace qz::Text::Printf {

void PrintfArgInstance<Orvik::Num::Natural::Natural>::formatArg(const Orvik::Num::Natural::Natural& x,
                                                                const FieldFormat& f, String& out) {
    if (x.isNS()) {
        // The span points at this local copy, so it is valid only during the call. Zero is passed
        // as a single limb holding 0, not as an empty span.
        const Word w = x.word();
        formatNatural(std::span<const Word>(&w, 1), f, out);
        return;
    }
    const auto& b = x.bigNat();
    formatNatural(std::span<const Word>(b.data(), static_cast<std::size_t>(b.size())), f, out);
}

} // namespace qz::Text::Printf
