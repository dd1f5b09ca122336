/*
 * Lets one test body run on either arithmetic back end and compare the answer with GMP's own
 * integers. Operands start as limb vectors, least significant limb first; arr turns them into word
 * arrays for the back end and Z turns them into GMP integers. Results return as limb vectors,
 * where those from a fixed-size array need trimmed first, because Z::limbs has no high zero limbs.
 * Gen advances its state on each draw, so adding or reordering draws changes the operands that
 * follow.
 */
#pragma once
// Helpers for the back-end tests: limb vectors, GMP integers as the oracle, both back ends
// behind one table of operations, and output arrays guarded against overruns.
#include "Orvik/Num/Backend/GMP.hpp"
#include "Orvik/Num/Backend/Native.hpp"

#include <gmp.h>

#include <random>
#include <string_view>
#include <vector>

namespace backend_test {

using qz::Int;
using qz::Word;
namespace WA = qz::Orvik::Num::WordArray;
using WA::MutableWordArray;
using WA::WordArray;
using Limbs = std::vector<Word>;

inline constexpr Word kMax = ~Word(0);

// Drops high zero limbs: {5, 0, 0} becomes {5}, and {0, 0} becomes the empty vector, which stands
// for zero.
inline Limbs trimmed(Limbs v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
    return v;
}
// Copies the limbs as they are, high zeros included, so a test can also build arrays that are not
// normalised.
inline WordArray arr(const Limbs& v) {
    return WA::withNewWordArray(static_cast<Int>(v.size()), [&](const MutableWordArray& m) {
        for (std::size_t i = 0; i < v.size(); ++i) m[static_cast<Int>(i)] = v[i];
    });
}
inline Limbs limbs(const WordArray& a) { return Limbs(a.data(), a.data() + a.size()); }
inline Limbs limbs(const MutableWordArray& m) { return Limbs(m.data(), m.data() + m.size()); }

// An output array of the contract's size, garbage-filled, with canary limbs past its end
// that must survive the operation.
class Out {
public:
    // Number of limbs allocated beyond the n that the operation is told about.
    static constexpr Int kGuard = 3;
    static constexpr Word kCanary = 0xC0FFEE00DEADBEEFull;
    explicit Out(Int n) : n_(n), m_(WA::newWordArray(n + kGuard)) {
        // The first n limbs get a non-zero pattern, so a limb that the operation forgets to write
        // shows up in the result and does not pass as zero.
        for (Int i = 0; i < n + kGuard; ++i) m_[i] = i < n ? 0x5A5A5A5A5A5A5A5Aull : kCanary;
        // The size is cut only after the guard limbs are filled. From here the array reports n
        // limbs, and the guards are reached through base_.
        WA::mwaSetSize(m_, n);
        base_ = m_.data();
    }
    const MutableWordArray& operator*() const { return m_; }
    // Lets an Out be passed directly where a back end takes its result array.
    operator const MutableWordArray&() const { return m_; }
    bool guardsIntact() const {
        // Counts from n_, the size asked for, and not from the array's current size, so the check
        // still looks at the same limbs if an operation shrinks its result.
        for (Int i = n_; i < n_ + kGuard; ++i)
            if (base_[i] != kCanary) return false;
        return true;
    }
    Limbs result() const { return limbs(m_); }
    Limbs trimmedResult() const { return trimmed(limbs(m_)); }

private:
    Int n_;
    MutableWordArray m_;
    Word* base_;
};

// GMP integers as the oracle.
struct Z {
    // Owned by this object: each constructor initialises it and the destructor clears it.
    mpz_t z;
    Z() { mpz_init(z); }
    explicit Z(const Limbs& v) {
        mpz_init(z);
        // Order -1 puts the least significant limb first, in 8-byte words of native byte order
        // with no unused bits. An empty vector skips the import and leaves 0.
        if (!v.empty()) mpz_import(z, v.size(), -1, 8, 0, 0, v.data());
    }
    explicit Z(Word w) { mpz_init_set_ui(z, w); }
    // A member-wise copy would share the limb storage and clear it twice, so this makes a deep
    // copy. Assignment is deleted, so use mpz_set to overwrite a value.
    Z(const Z& o) { mpz_init_set(z, o.z); }
    Z& operator=(const Z&) = delete;
    ~Z() { mpz_clear(z); }
    // Gives the magnitude only, since mpz_size and mpz_getlimbn ignore the sign. Zero has size 0
    // and yields an empty vector.
    Limbs limbs() const {
        Limbs v(mpz_size(z));
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = mpz_getlimbn(z, static_cast<mp_size_t>(i));
        return v;
    }
};

// Both back ends behind one table.
struct Ops {
    std::string_view name;
    Int (*compare)(const WordArray&, const WordArray&);
    void (*add_word)(const MutableWordArray&, const WordArray&, Word);
    void (*add)(const MutableWordArray&, const WordArray&, const WordArray&);
    Int (*sub_word)(const MutableWordArray&, const WordArray&, Word);
    Int (*sub)(const MutableWordArray&, const WordArray&, const WordArray&);
    void (*mul_word)(const MutableWordArray&, const WordArray&, Word);
    void (*mul)(const MutableWordArray&, const WordArray&, const WordArray&);
    Word (*popcount)(const WordArray&);
    void (*shiftl)(const MutableWordArray&, const WordArray&, Word);
    void (*shiftr)(const MutableWordArray&, const WordArray&, Word);
    void (*shiftr_neg)(const MutableWordArray&, const WordArray&, Word);
    // The trailing underscore is needed because or, xor and and are operator tokens in C++.
    void (*or_)(const MutableWordArray&, const WordArray&, const WordArray&);
    void (*xor_)(const MutableWordArray&, const WordArray&, const WordArray&);
    void (*and_)(const MutableWordArray&, const WordArray&, const WordArray&);
    void (*and_not)(const MutableWordArray&, const WordArray&, const WordArray&);
    void (*quotrem)(const MutableWordArray&, const MutableWordArray&, const WordArray&, const WordArray&);
    void (*quot)(const MutableWordArray&, const WordArray&, const WordArray&);
    void (*rem)(const MutableWordArray&, const WordArray&, const WordArray&);
    Word (*quotrem_word)(const MutableWordArray&, const WordArray&, Word);
    void (*quot_word)(const MutableWordArray&, const WordArray&, Word);
    Word (*rem_word)(const WordArray&, Word);
    void (*gcd)(const MutableWordArray&, const WordArray&, const WordArray&);
    Word (*gcd_word)(const WordArray&, Word);
    Word (*gcd_word_word)(Word, Word);
    double (*encode_double)(const WordArray&, Int);
    Word (*powmod_word)(const WordArray&, const WordArray&, Word);
    Word (*powmod_words)(Word, Word, Word);
    void (*powmod)(const MutableWordArray&, const WordArray&, const WordArray&, const WordArray&);
};

// Fills Ops by position, so this list must follow the order of the struct's fields. The compiler
// catches a swap only when the types differ: add_word and mul_word could trade places unnoticed.
#define BACKEND_TEST_OPS(NS)                                                                 \
    Ops {                                                                                    \
        NS::backendName, NS::bignat_compare, NS::bignat_add_word, NS::bignat_add,            \
            NS::bignat_sub_word, NS::bignat_sub, NS::bignat_mul_word, NS::bignat_mul,        \
            NS::bignat_popcount, NS::bignat_shiftl, NS::bignat_shiftr, NS::bignat_shiftr_neg, \
            NS::bignat_or, NS::bignat_xor, NS::bignat_and, NS::bignat_and_not,               \
            NS::bignat_quotrem, NS::bignat_quot, NS::bignat_rem, NS::bignat_quotrem_word,    \
            NS::bignat_quot_word, NS::bignat_rem_word, NS::bignat_gcd, NS::bignat_gcd_word,  \
            NS::bignat_gcd_word_word, NS::bignat_encode_double, NS::bignat_powmod_word,      \
            NS::bignat_powmod_words, NS::bignat_powmod                                       \
    }

inline const Ops& gmpOps() {
    static const Ops ops = BACKEND_TEST_OPS(qz::Orvik::Num::Backend::GMP);
    return ops;
}
inline const Ops& nativeOps() {
    static const Ops ops = BACKEND_TEST_OPS(qz::Orvik::Num::Backend::Native);
    return ops;
}

// Random normalised operands whose limbs favour the values where carries, borrows and
// quotient estimates go wrong: 0, 1, 2^63, 2^64 - 1 and their neighbours.
class Gen {
public:
    explicit Gen(std::uint64_t seed) : rng_(seed) {}
    Word word() {
        // Six of the eight outcomes are boundary values, and the remaining two draw a full random
        // word.
        switch (rng_() % 8) {
        case 0: return 0;
        case 1: return kMax;
        case 2: return Word(1) << 63;
        case 3: return (Word(1) << 63) - 1;
        case 4: return 1;
        case 5: return kMax - (rng_() % 3);
        default: return rng_();
        }
    }
    Word nonZeroWord() {
        Word w;
        // Redraws until the limb is non-zero, so the number of draws varies, but the top limb
        // keeps word()'s preference for boundary values.
        do w = word();
        while (w == 0);
        return w;
    }
    // n limbs, top limb non-zero.
    Limbs limbs(Int n) {
        Limbs v(static_cast<std::size_t>(n));
        for (auto& w : v) w = word();
        // The top limb is drawn a second time, so a vector from here needs no trimming. For n = 0
        // the result is empty, meaning zero.
        if (n > 0) v.back() = nonZeroWord();
        return v;
    }
    // Plain random limbs without the boundary bias. A zero top limb is replaced by 1, so for n > 0
    // the value has exactly n limbs.
    Limbs uniform(Int n) {
        Limbs v(static_cast<std::size_t>(n));
        for (auto& w : v) w = rng_();
        if (n > 0 && v.back() == 0) v.back() = 1;
        return v;
    }
    // Returns 0..n-1, and n must not be zero. Callers write 1 + below(12) to get sizes from 1 to
    // 12.
    Word below(Word n) { return rng_() % n; }
    std::mt19937_64& rng() { return rng_; }

private:
    std::mt19937_64 rng_;
};

} // namespace backend_test
