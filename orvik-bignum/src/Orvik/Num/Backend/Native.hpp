#pragma once
// The portable back end: the same contract as the GMP back end (see Backend/GMP.hpp for the
// output sizes and what callers ensure), computed with loops over 64-bit limbs and no GMP
// call at all. Multiplication switches from schoolbook to Karatsuba on long operands;
// division is Knuth's algorithm D on a normalised divisor.
#include "Orvik/Num/Backend/Types.hpp"
#include "Orvik/Num/WordArray.hpp"

#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace qz::Orvik::Num::Backend::Native {

namespace WA = qz::Orvik::Num::WordArray;
using WA::MutableWordArray;
using WA::WordArray;

inline constexpr std::string_view backendName = "native";

// (n / 64, n % 64).
inline constexpr std::pair<Word, Word> count_words_bits(Word n) noexcept { return {n >> 6, n & 63}; }
inline constexpr std::pair<Int, Int> count_words_bits_int(Int n) noexcept { return {n >> 6, n & 63}; }

Int bignat_compare(const WordArray& a, const WordArray& b) noexcept;
void bignat_add_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept;
void bignat_add(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept;
Int bignat_sub_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept;
Int bignat_sub(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept;
void bignat_mul_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept;
void bignat_mul(const MutableWordArray& r, const WordArray& a, const WordArray& b);
// Inner loop of the schoolbook product: adds a[i0..] * w into r at offset j (plus an incoming
// carry), carrying into r[sa + j].
void bignat_mul_mul(const MutableWordArray& r, const WordArray& a, Word w, Int j, Int i0,
                    Word carry) noexcept;
Word bignat_popcount(const WordArray& a) noexcept;
void bignat_shiftl(const MutableWordArray& r, const WordArray& a, Word n) noexcept;
void bignat_shiftr(const MutableWordArray& r, const WordArray& a, Word n) noexcept;
void bignat_shiftr_neg(const MutableWordArray& r, const WordArray& a, Word n) noexcept;
void bignat_or(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept;
void bignat_xor(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept;
void bignat_and(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept;
void bignat_and_not(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept;
void bignat_quotrem(const MutableWordArray& q, const MutableWordArray& r, const WordArray& a,
                    const WordArray& b);
void bignat_quot(const MutableWordArray& q, const WordArray& a, const WordArray& b);
void bignat_rem(const MutableWordArray& r, const WordArray& a, const WordArray& b);
// Long-division core: v normalised (top bit set), u with at least as many limbs as v; the
// quotient goes to q (u's limb count - v's + 1 limbs, or one less when u did not grow),
// the remainder is left in u.
void bignat_quotrem_normalized(const MutableWordArray& q, const MutableWordArray& u,
                               const WordArray& v);
Word bignat_quotrem_word(const MutableWordArray& q, const WordArray& a, Word w) noexcept;
void bignat_quot_word(const MutableWordArray& q, const WordArray& a, Word w) noexcept;
Word bignat_rem_word(const WordArray& a, Word w) noexcept;
void bignat_gcd(const MutableWordArray& r, const WordArray& a, const WordArray& b);
Word bignat_gcd_word(const WordArray& a, Word w) noexcept;
Word bignat_gcd_word_word(Word x, Word y) noexcept;
Double bignat_encode_double(const WordArray& a, Int e) noexcept;
Word bignat_powmod_word(const WordArray& b, const WordArray& e, Word m);
Word bignat_powmod_words(Word b, Word e, Word m);
void bignat_powmod(const MutableWordArray& r, const WordArray& b, const WordArray& e,
                   const WordArray& m);

// The natural 1, the powers' starting accumulator.
const Natural::Natural& bignat_powmod1();

std::tuple<Integer::Integer, Integer::Integer, Integer::Integer>
integer_gcde(const Integer::Integer& a, const Integer::Integer& b);
std::optional<Natural::Natural> integer_recip_mod(const Integer::Integer& x,
                                                  const Natural::Natural& m);
Natural::Natural integer_powmod(const Integer::Integer& b, const Natural::Natural& e,
                                const Natural::Natural& m);

} // namespace qz::Orvik::Num::Backend::Native

// The integer operations take and return whole numbers, so a caller of the back end alone
// gets the complete types. The declarations above need only the forward declarations; the
// types come last so that a header of the number layers could include the back end without
// a cycle.
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
