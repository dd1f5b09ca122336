#include "Orvik/Num/Backend/Native.hpp"

#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "Orvik/Num/Primitives.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace qz::Orvik::Num::Backend::Native {

namespace {

using u128 = unsigned __int128;

// ---------------------------------------------------------------------------------------
// Scratch limbs: on the stack when small, else on the heap (operator new throws when the
// memory is not there, so a failed allocation never goes unnoticed).

class Scratch {
public:
    explicit Scratch(Int n) {
        if (n > kInline) {
            heap_.reset(new Word[static_cast<std::size_t>(n)]);
            p_ = heap_.get();
        } else {
            p_ = inline_;
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Word* get() noexcept { return p_; }

private:
    static constexpr Int kInline = 128;
    Word inline_[kInline];
    std::unique_ptr<Word[]> heap_;
    Word* p_;
};

// ---------------------------------------------------------------------------------------
// Limb kernels on raw pointers. n is a limb count; results are carries or borrows.

inline void copyLimbs(Word* d, const Word* s, Int n) noexcept {
    if (n > 0) std::memmove(d, s, static_cast<std::size_t>(n) * 8);
}
inline void zeroLimbs(Word* d, Int n) noexcept {
    if (n > 0) std::memset(d, 0, static_cast<std::size_t>(n) * 8);
}
inline Int cmpN(const Word* a, const Word* b, Int n) noexcept {
    for (Int i = n - 1; i >= 0; --i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}
// Limb count without top zero limbs.
inline Int normSize(const Word* a, Int n) noexcept {
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

inline Word addN(Word* r, const Word* a, const Word* b, Int n) noexcept {
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        u128 s = static_cast<u128>(a[i]) + b[i] + c;
        r[i] = static_cast<Word>(s);
        c = static_cast<Word>(s >> 64);
    }
    return c;
}
inline Word subN(Word* r, const Word* a, const Word* b, Int n) noexcept {
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        Word x = a[i], y = b[i];
        Word d = x - y;
        Word b1 = x < y;
        r[i] = d - c;
        c = b1 | (d < c);
    }
    return c;
}
// r[0..n) = a[0..n) + w; returns the carry.
inline Word add1(Word* r, const Word* a, Int n, Word w) noexcept {
    Int i = 0;
    for (; i < n && w != 0; ++i) {
        Word s = a[i] + w;
        w = s < w;
        r[i] = s;
    }
    if (r != a) copyLimbs(r + i, a + i, n - i);
    return w;
}
inline Word sub1(Word* r, const Word* a, Int n, Word w) noexcept {
    Int i = 0;
    for (; i < n && w != 0; ++i) {
        Word x = a[i];
        r[i] = x - w;
        w = x < w;
    }
    if (r != a) copyLimbs(r + i, a + i, n - i);
    return w;
}
// r = a + b with na >= nb.
inline Word addMixed(Word* r, const Word* a, Int na, const Word* b, Int nb) noexcept {
    Word c = addN(r, a, b, nb);
    return add1(r + nb, a + nb, na - nb, c);
}
inline Word subMixed(Word* r, const Word* a, Int na, const Word* b, Int nb) noexcept {
    Word c = subN(r, a, b, nb);
    return sub1(r + nb, a + nb, na - nb, c);
}
inline Word mul1(Word* r, const Word* a, Int n, Word w) noexcept {
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        u128 p = static_cast<u128>(a[i]) * w + c;
        r[i] = static_cast<Word>(p);
        c = static_cast<Word>(p >> 64);
    }
    return c;
}
// r += a * w; returns the carry out of r[n - 1].
inline Word addMul1(Word* r, const Word* a, Int n, Word w) noexcept {
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        u128 p = static_cast<u128>(a[i]) * w + r[i] + c;
        r[i] = static_cast<Word>(p);
        c = static_cast<Word>(p >> 64);
    }
    return c;
}
// r -= a * w; returns the borrow out of r[n - 1].
inline Word subMul1(Word* r, const Word* a, Int n, Word w) noexcept {
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        u128 p = static_cast<u128>(a[i]) * w + c;
        Word lo = static_cast<Word>(p);
        Word x = r[i];
        r[i] = x - lo;
        c = static_cast<Word>(p >> 64) + (x < lo);
    }
    return c;
}
// 0 < s < 64.
inline Word lshiftN(Word* r, const Word* a, Int n, unsigned s) noexcept {
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        Word x = a[i];
        r[i] = (x << s) | c;
        c = x >> (64 - s);
    }
    return c;
}
// 0 < s < 64; returns the bits shifted out, at the top of the word.
inline Word rshiftN(Word* r, const Word* a, Int n, unsigned s) noexcept {
    Word out = a[0] << (64 - s);
    for (Int i = 0; i < n - 1; ++i) r[i] = (a[i] >> s) | (a[i + 1] << (64 - s));
    r[n - 1] = a[n - 1] >> s;
    return out;
}

// (hi:lo) / d with hi < d.
inline Word div2by1(Word hi, Word lo, Word d, Word& rem) noexcept {
#if defined(__x86_64__)
    Word q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
    rem = r;
    return q;
#else
    u128 n = (static_cast<u128>(hi) << 64) | lo;
    rem = static_cast<Word>(n % d);
    return static_cast<Word>(n / d);
#endif
}

// Division by one word with a precomputed reciprocal (Moller and Granlund, "Improved
// division by invariant integers"): a multiplication replaces each hardware division.
struct WordDivisor {
    Word d;      // the divisor shifted left until its top bit is set
    Word v;      // floor((B^2 - 1) / d) - B
    unsigned l;  // the shift
    explicit WordDivisor(Word w) noexcept : l(static_cast<unsigned>(std::countl_zero(w))) {
        d = w << l;
        Word rem;
        v = div2by1(~d, ~Word(0), d, rem);
    }
    // (u1:u0) / d with u1 < d.
    Word divide(Word u1, Word u0, Word& r) const noexcept {
        u128 p = static_cast<u128>(v) * u1 + ((static_cast<u128>(u1 + 1) << 64) | u0);
        Word q1 = static_cast<Word>(p >> 64), q0 = static_cast<Word>(p);
        Word rr = u0 - q1 * d;
        if (rr > q0) {
            --q1;
            rr += d;
        }
        if (rr >= d) [[unlikely]] {
            ++q1;
            rr -= d;
        }
        r = rr;
        return q1;
    }
};

// q[i] = a / w limb by limb from the top (q may be null); returns the remainder.
Word divRem1(Word* q, const Word* a, Int n, Word w) noexcept {
    if (n <= 0) return 0;
    if (n < 4) {
        // Too short to pay for the reciprocal.
        Word rem = 0;
        for (Int i = n - 1; i >= 0; --i) {
            Word qi = div2by1(rem, a[i], w, rem);
            if (q) q[i] = qi;
        }
        return rem;
    }
    const WordDivisor dv(w);
    const unsigned l = dv.l;
    Word rem = 0;
    if (l == 0) {
        for (Int i = n - 1; i >= 0; --i) {
            Word qi = dv.divide(rem, a[i], rem);
            if (q) q[i] = qi;
        }
        return rem;
    }
    // Divide a * 2^l by d = w * 2^l; the remainder comes out shifted by l.
    Word hi = a[n - 1] >> (64 - l);
    rem = hi;
    for (Int i = n - 1; i >= 0; --i) {
        Word lo = a[i] << l;
        if (i > 0) lo |= a[i - 1] >> (64 - l);
        Word qi = dv.divide(rem, lo, rem);
        if (q) q[i] = qi;
    }
    return rem >> l;
}

// ---------------------------------------------------------------------------------------
// Multiplication: schoolbook below the threshold, Karatsuba above.

constexpr Int kKaratsubaThreshold = 32;

// r[0 .. na + nb) = a * b, na >= nb >= 1; r must not overlap a or b.
void mulBasecase(Word* r, const Word* a, Int na, const Word* b, Int nb) noexcept {
    r[na] = mul1(r, a, na, b[0]);
    for (Int j = 1; j < nb; ++j) r[na + j] = addMul1(r + j, a, na, b[j]);
}

// r[0 .. 2n) = a^2, n >= 1: each cross product once, doubled, plus the squares of the limbs.
void sqrBasecase(Word* r, const Word* a, Int n) noexcept {
    r[0] = 0;
    if (n > 1) {
        // Cross products a[i] a[j], i < j, into r[1 .. 2n-1), then doubled.
        r[n] = mul1(r + 1, a + 1, n - 1, a[0]);
        for (Int i = 1; i < n - 1; ++i)
            r[n + i] = addMul1(r + 2 * i + 1, a + i + 1, n - 1 - i, a[i]);
        r[2 * n - 1] = lshiftN(r + 1, r + 1, 2 * n - 2, 1);
    } else {
        r[1] = 0;
    }
    Word c = 0;
    for (Int i = 0; i < n; ++i) {
        u128 p = static_cast<u128>(a[i]) * a[i];
        u128 s0 = static_cast<u128>(r[2 * i]) + static_cast<Word>(p) + c;
        r[2 * i] = static_cast<Word>(s0);
        u128 s1 = static_cast<u128>(r[2 * i + 1]) + static_cast<Word>(p >> 64) +
                  static_cast<Word>(s0 >> 64);
        r[2 * i + 1] = static_cast<Word>(s1);
        c = static_cast<Word>(s1 >> 64);
    }
}

// Scratch limbs karatsuba(n) needs.
Int karatsubaScratch(Int n) noexcept {
    if (n < kKaratsubaThreshold) return 0;
    Int m = n - n / 2;
    return std::max<Int>(6 * m + 1, 4 * m + karatsubaScratch(m));
}

// |x - y| of two m-limb numbers into d; true when x < y.
bool absDiff(Word* d, const Word* x, const Word* y, Int m) noexcept {
    if (cmpN(x, y, m) < 0) {
        subN(d, y, x, m);
        return true;
    }
    subN(d, x, y, m);
    return false;
}

// r[0 .. 2n) = a * b, both n limbs.
void karatsuba(Word* r, const Word* a, const Word* b, Int n, Word* ws) noexcept {
    const bool square = a == b; // a square stays a square all the way down
    if (n < kKaratsubaThreshold) {
        if (square) sqrBasecase(r, a, n);
        else mulBasecase(r, a, n, b, n);
        return;
    }
    const Int h = n / 2, m = n - h; // low halves h limbs, high halves m >= h limbs
    const Word *a0 = a, *a1 = a + h, *b0 = b, *b1 = b + h;
    Word* da = ws;
    Word* db = square ? da : ws + m;
    bool negA, negB;
    {
        // The low half, zero-extended to m limbs, waits in the space the products use later.
        Word* t = ws + 2 * m;
        copyLimbs(t, a0, h);
        if (m > h) t[h] = 0;
        negA = absDiff(da, a1, t, m);
        if (square) {
            negB = negA;
        } else {
            copyLimbs(t, b0, h);
            if (m > h) t[h] = 0;
            negB = absDiff(db, b1, t, m);
        }
    }
    karatsuba(r, a0, b0, h, ws + 2 * m);                 // z0 -> r[0 .. 2h)
    karatsuba(r + 2 * h, a1, b1, m, ws + 2 * m);         // z2 -> r[2h .. 2n)
    Word* t = ws + 2 * m;
    karatsuba(t, da, db, m, ws + 4 * m); // |a1 - a0| * |b1 - b0| -> t[0 .. 2m)
    // mid = z0 + z2 -+ t, 2m + 1 limbs
    Word* mid = ws + 4 * m;
    copyLimbs(mid, r + 2 * h, 2 * m);
    mid[2 * m] = addMixed(mid, mid, 2 * m, r, 2 * h);
    if (negA == negB) subMixed(mid, mid, 2 * m + 1, t, 2 * m);
    else mid[2 * m] += addN(mid, mid, t, 2 * m);
    // r += mid * B^h, within r's 2n limbs (the sum fits).
    Int len = std::min<Int>(2 * m + 1, 2 * n - h);
    Word c = addN(r + h, r + h, mid, len);
    add1(r + h + len, r + h + len, 2 * n - h - len, c);
}

// r[0 .. na + nb) = a * b, na >= nb >= 1, no overlap.
void mulRaw(Word* r, const Word* a, Int na, const Word* b, Int nb) {
    if (nb < kKaratsubaThreshold && (na != nb || a != b)) {
        mulBasecase(r, a, na, b, nb);
        return;
    }
    if (na == nb) {
        if (na < kKaratsubaThreshold) {
            if (a == b) sqrBasecase(r, a, na);
            else mulBasecase(r, a, na, b, nb);
            return;
        }
        Scratch ws(karatsubaScratch(na));
        karatsuba(r, a, b, na, ws.get());
        return;
    }
    // Unbalanced: nb-limb blocks of a, each multiplied by b and added in.
    zeroLimbs(r, na + nb);
    Scratch tmp(2 * nb);
    Scratch ws(karatsubaScratch(nb));
    for (Int off = 0; off < na; off += nb) {
        Int k = std::min(nb, na - off);
        if (k == nb) karatsuba(tmp.get(), a + off, b, nb, ws.get());
        else mulRaw(tmp.get(), b, nb, a + off, k);
        Word c = addN(r + off, r + off, tmp.get(), k + nb);
        add1(r + off + k + nb, r + off + k + nb, na + nb - off - k - nb, c);
    }
}

// ---------------------------------------------------------------------------------------
// Division: Knuth's algorithm D.

// u: un limbs whose top c limbs are below v; v: c >= 2 limbs with its top bit set.
// Writes the un - c quotient limbs to q (when q is not null) and leaves the remainder in
// u[0 .. c).
void divKnuth(Word* q, Word* u, Int un, const Word* v, Int c) noexcept {
    const Word vtop = v[c - 1], vnext = v[c - 2];
    for (Int j = un - c - 1; j >= 0; --j) {
        Word u2 = u[j + c], u1 = u[j + c - 1], u0 = u[j + c - 2];
        Word qhat, rhat;
        bool rhatBig = false; // rhat >= B: the refinement test cannot fail
        if (u2 >= vtop) {
            // The invariant gives u2 == vtop: estimate B - 1, remainder u1 + vtop.
            qhat = ~Word(0);
            rhat = u1 + vtop;
            rhatBig = rhat < u1;
        } else {
            qhat = div2by1(u2, u1, vtop, rhat);
        }
        // Refine with the next limb so the estimate is at most one too large.
        while (!rhatBig &&
               static_cast<u128>(qhat) * vnext > ((static_cast<u128>(rhat) << 64) | u0)) {
            --qhat;
            rhat += vtop;
            rhatBig = rhat < vtop;
        }
        Word borrow = subMul1(u + j, v, c, qhat);
        Word top = u[j + c];
        u[j + c] = top - borrow;
        if (top < borrow) {
            // One too large: add v back.
            --qhat;
            u[j + c] += addN(u + j, u + j, v, c);
        }
        if (q) q[j] = qhat;
    }
}

// Quotient (na - nb + 1 limbs, when q is not null) and remainder (nb limbs, when r is not
// null) of a by b; na >= nb >= 1, b normalised.
void divModRaw(Word* q, Word* r, const Word* a, Int na, const Word* b, Int nb) {
    if (nb == 1) {
        Word rem = divRem1(q, a, na, b[0]);
        if (r) r[0] = rem;
        return;
    }
    const unsigned s = static_cast<unsigned>(std::countl_zero(b[nb - 1]));
    Scratch us(na + 1);
    Scratch vs(nb);
    Word* u = us.get();
    Word* v = vs.get();
    if (s != 0) {
        u[na] = lshiftN(u, a, na, s);
        lshiftN(v, b, nb, s);
    } else {
        u[na] = 0;
        copyLimbs(u, a, na);
        copyLimbs(v, b, nb);
    }
    divKnuth(q, u, na + 1, v, nb);
    if (r) {
        if (s != 0) rshiftN(r, u, nb, s);
        else copyLimbs(r, u, nb);
    }
}

// ---------------------------------------------------------------------------------------
// Greatest common divisors

Word gcdWords(Word x, Word y) noexcept {
    if (x == 0) return y;
    if (y == 0) return x;
    int shift = std::countr_zero(x | y);
    x >>= std::countr_zero(x);
    while (y != 0) {
        y >>= std::countr_zero(y);
        if (x > y) std::swap(x, y);
        y -= x;
    }
    return x << shift;
}

// r = p x + q y for signed single-word cofactors p, q (not both negative), all n limbs,
// when the true result is known to lie in [0, B^n): arithmetic modulo B^n is then exact.
void linComb(Word* r, const Word* x, Int p, const Word* y, Int q, Int n, Word* tmp) noexcept {
    auto mag = [](Int v) { return v < 0 ? Word(0) - static_cast<Word>(v) : static_cast<Word>(v); };
    if (p >= 0 && q >= 0) {
        mul1(r, x, n, mag(p));
        mul1(tmp, y, n, mag(q));
        addN(r, r, tmp, n);
    } else if (p >= 0) {
        mul1(r, x, n, mag(p));
        mul1(tmp, y, n, mag(q));
        subN(r, r, tmp, n);
    } else {
        mul1(r, y, n, mag(q));
        mul1(tmp, x, n, mag(p));
        subN(r, r, tmp, n);
    }
}

// The top 62 bits of a (n limbs, a[n-1] != 0) and the same bits of b (nb <= n limbs).
void leadingBits(const Word* a, const Word* b, Int n, Word& ah, Word& bh) noexcept {
    auto limb = [](const Word* p, Int i) -> Word { return i >= 0 ? p[i] : 0; };
    unsigned z = static_cast<unsigned>(std::countl_zero(a[n - 1]));
    auto top = [&](const Word* p) {
        Word hi = limb(p, n - 1), lo = limb(p, n - 2);
        Word t = z == 0 ? hi : (hi << z) | (lo >> (64 - z));
        return t >> 2;
    };
    ah = top(a);
    bh = top(b);
}

// gcd of a (na limbs) and b (nb limbs), a >= b > 0, both normalised, by Lehmer's method;
// the result goes to out and its limb count is returned. a and b are consumed.
Int gcdRaw(Word* out, Word* a, Int na, Word* b, Int nb) {
    Scratch t1(na + 1), t2(na + 1), t3(na + 1);
    while (nb > 1) {
        // Invariant: a >= b, na >= nb. bx is b zero-extended to na limbs.
        Word* bx = t3.get();
        copyLimbs(bx, b, nb);
        zeroLimbs(bx + nb, na - nb);
        Word ah = 0, bh = 0;
        if (na - nb <= 1) leadingBits(a, bx, na, ah, bh);
        // Single-precision steps while the quotients are certain (Knuth's algorithm L).
        Int A = 1, B = 0, C = 0, D = 1;
        Int u = static_cast<Int>(ah), v = static_cast<Int>(bh);
        while (true) {
            Int bc = v + C, bd = v + D;
            if (bc <= 0 || bd <= 0) break;
            Int n1 = u + A, n2 = u + B;
            if (n1 < 0 || n2 < 0) break;
            Int q1 = n1 / bc;
            if (q1 != n2 / bd) break;
            Int T = A - q1 * C;
            A = C;
            C = T;
            T = B - q1 * D;
            B = D;
            D = T;
            T = u - q1 * v;
            u = v;
            v = T;
        }
        if (B == 0) {
            // No certain step: one full division, (a, b) <- (b, a mod b).
            divModRaw(nullptr, t1.get(), a, na, b, nb);
            Int nr = normSize(t1.get(), nb);
            copyLimbs(a, b, nb);
            na = nb;
            copyLimbs(b, t1.get(), nr);
            nb = nr;
        } else {
            // (a, b) <- (A a + B b, C a + D b): two consecutive remainders of the sequence.
            linComb(t1.get(), a, A, bx, B, na, t2.get());
            linComb(t2.get(), a, C, bx, D, na, bx);
            Int n = na;
            na = normSize(t1.get(), n);
            nb = normSize(t2.get(), n);
            copyLimbs(a, t1.get(), na);
            copyLimbs(b, t2.get(), nb);
            if (na < nb || (na == nb && cmpN(a, b, na) < 0)) {
                std::swap_ranges(a, a + std::max(na, nb), b);
                std::swap(na, nb);
            }
        }
    }
    if (nb == 0) {
        copyLimbs(out, a, na);
        return na;
    }
    // b fits a word.
    out[0] = gcdWords(b[0], divRem1(nullptr, a, na, b[0]));
    return 1;
}

// ---------------------------------------------------------------------------------------
// Modular powers on limbs

inline Word mulModWord(Word a, Word b, Word m) noexcept {
    return static_cast<Word>(static_cast<u128>(a) * b % m);
}

// b^e mod m for words, left to right; m >= 1.
Word powModWords(Word b, const Word* e, Int ne, Word m) noexcept {
    if (m == 1) return 0;
    Word base = b % m;
    Word acc = 1;
    for (Int i = ne - 1; i >= 0; --i)
        for (int bit = 63; bit >= 0; --bit) {
            acc = mulModWord(acc, acc, m);
            if ((e[i] >> bit) & 1) acc = mulModWord(acc, base, m);
        }
    return acc;
}

// Reduction modulo a fixed multi-limb modulus, with the normalised divisor made once.
class ModReducer {
public:
    ModReducer(const Word* m, Int nm) : nm_(nm), v_(nm) {
        s_ = static_cast<unsigned>(std::countl_zero(m[nm - 1]));
        if (s_ != 0) lshiftN(v_.get(), m, nm, s_);
        else copyLimbs(v_.get(), m, nm);
    }
    // x (nx limbs, scratch space of nx + 1 limbs, consumed) mod m into r (nm limbs).
    void reduce(Word* r, Word* x, Int nx) noexcept {
        if (nx < nm_) {
            copyLimbs(r, x, nx);
            zeroLimbs(r + nx, nm_ - nx);
            return;
        }
        if (s_ != 0) x[nx] = lshiftN(x, x, nx, s_);
        else x[nx] = 0;
        if (nm_ == 1) {
            Word rem = divRem1(nullptr, x, nx + 1, v_.get()[0]);
            r[0] = rem >> s_;
            return;
        }
        divKnuth(nullptr, x, nx + 1, v_.get(), nm_);
        if (s_ != 0) rshiftN(r, x, nm_, s_);
        else copyLimbs(r, x, nm_);
    }

private:
    Int nm_;
    unsigned s_;
    Scratch v_;
};

// r (nm limbs) = b^e mod m; m normalised with m >= 2, any b and e (normalised).
void powModRaw(Word* r, const Word* b, Int nb, const Word* e, Int ne, const Word* m, Int nm) {
    zeroLimbs(r, nm);
    if (ne == 0) {
        r[0] = 1;
        return;
    }
    if (nb == 0) return;
    ModReducer red(m, nm);
    Scratch base(nm), acc(nm), prod(2 * nm + 1);
    {
        Scratch bx(nb + 1);
        copyLimbs(bx.get(), b, nb);
        red.reduce(base.get(), bx.get(), nb);
    }
    zeroLimbs(acc.get(), nm);
    acc.get()[0] = 1;
    const Int nbase = normSize(base.get(), nm);
    if (nbase == 0) return;
    bool started = false; // acc is still 1: skip the squarings
    for (Int i = ne - 1; i >= 0; --i)
        for (int bit = 63; bit >= 0; --bit) {
            if (started) {
                Int na = normSize(acc.get(), nm);
                if (na == 0) return; // acc is 0 for good; r is already zero
                mulRaw(prod.get(), acc.get(), na, acc.get(), na);
                red.reduce(acc.get(), prod.get(), 2 * na);
            }
            if ((e[i] >> bit) & 1) {
                if (!started) {
                    copyLimbs(acc.get(), base.get(), nm);
                    started = true;
                } else {
                    Int na = normSize(acc.get(), nm);
                    if (na >= nbase) mulRaw(prod.get(), acc.get(), na, base.get(), nbase);
                    else mulRaw(prod.get(), base.get(), nbase, acc.get(), na);
                    red.reduce(acc.get(), prod.get(), na + nbase);
                }
            }
        }
    copyLimbs(r, acc.get(), nm);
}

} // namespace

// =========================================================================================
// The contract

Int bignat_compare(const WordArray& a, const WordArray& b) noexcept {
    return cmpN(a.data(), b.data(), a.size());
}

void bignat_add_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept {
    WA::mwaInitArrayPlusWord(r, a, w);
}

void bignat_add(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    const Int sa = a.size(), sb = b.size();
    const WordArray& l = sa >= sb ? a : b;
    const WordArray& s = sa >= sb ? b : a;
    const Int nl = l.size(), ns = s.size();
    Word* rp = r.data();
    const Word* lp = l.data();
    Word c = addN(rp, lp, s.data(), ns);
    Int i = ns;
    while (i < nl && c != 0) {
        Word x = lp[i] + c;
        c = x < c;
        rp[i++] = x;
    }
    if (i < nl) {
        copyLimbs(rp + i, lp + i, nl - i);
        WA::mwaShrink(r, 1);
    } else {
        WA::mwaWriteOrShrink(r, c, nl);
    }
}

Int bignat_sub_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept {
    return sub1(r.data(), a.data(), a.size(), w) == 0 ? 1 : 0;
}

Int bignat_sub(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    if (b.size() > a.size()) return 0;
    return subMixed(r.data(), a.data(), a.size(), b.data(), b.size()) == 0 ? 1 : 0;
}

void bignat_mul_word(const MutableWordArray& r, const WordArray& a, Word w) noexcept {
    WA::mwaWriteMostSignificant(r, mul1(r.data(), a.data(), a.size(), w));
}

void bignat_mul_mul(const MutableWordArray& r, const WordArray& a, Word w, Int j, Int i0,
                    Word carry) noexcept {
    const Int sa = a.size();
    const Word* ap = a.data();
    Word c = carry;
    for (Int i = i0; i < sa; ++i) {
        u128 p = static_cast<u128>(ap[i]) * w;
        Word lo = static_cast<Word>(p);
        Word hi = static_cast<Word>(p >> 64);
        Word lo2 = lo + c;
        Word c1 = lo2 < c;
        WA::mwaAddInplaceWord(r, i + j, lo2);
        c = hi + c1;
    }
    WA::mwaAddInplaceWord(r, sa + j, c);
}

void bignat_mul(const MutableWordArray& r, const WordArray& a, const WordArray& b) {
    Int sa = a.size(), sb = b.size();
    const Word* ap = a.data();
    const Word* bp = b.data();
    if (sa < sb) {
        std::swap(sa, sb);
        std::swap(ap, bp);
    }
    // Zero low limbs take no part in the product.
    Int za = 0, zb = 0;
    while (za < sa && ap[za] == 0) ++za;
    while (zb < sb && bp[zb] == 0) ++zb;
    Word* rp = r.data();
    if (za == sa || zb == sb) {
        zeroLimbs(rp, sa + sb);
        return;
    }
    zeroLimbs(rp, za + zb);
    Int na = sa - za, nb = sb - zb;
    if (na >= nb) mulRaw(rp + za + zb, ap + za, na, bp + zb, nb);
    else mulRaw(rp + za + zb, bp + zb, nb, ap + za, na);
}

Word bignat_popcount(const WordArray& a) noexcept {
    Word n = 0;
    const Word* p = a.data();
    for (Int i = 0, s = a.size(); i < s; ++i) n += static_cast<Word>(std::popcount(p[i]));
    return n;
}

void bignat_shiftl(const MutableWordArray& r, const WordArray& a, Word n) noexcept {
    auto [k, s] = count_words_bits(n);
    const Int sa = a.size();
    const Int ki = static_cast<Int>(k);
    Word* rp = r.data();
    zeroLimbs(rp, ki);
    if (s == 0) {
        copyLimbs(rp + ki, a.data(), sa);
        return;
    }
    Word c = lshiftN(rp + ki, a.data(), sa, static_cast<unsigned>(s));
    WA::mwaWriteOrShrink(r, c, ki + sa);
}

void bignat_shiftr(const MutableWordArray& r, const WordArray& a, Word n) noexcept {
    auto [k, s] = count_words_bits(n);
    const Int rn = a.size() - static_cast<Int>(k);
    if (rn <= 0) return;
    if (s == 0) copyLimbs(r.data(), a.data() + k, rn);
    else rshiftN(r.data(), a.data() + k, rn, static_cast<unsigned>(s));
}

void bignat_shiftr_neg(const MutableWordArray& r, const WordArray& a, Word n) noexcept {
    auto [k, s] = count_words_bits(n);
    const Word* ap = a.data();
    r[r.size() - 1] = 0;
    bignat_shiftr(r, a, n);
    bool up = s != 0 && (ap[k] << (64 - s)) != 0;
    for (Word i = 0; !up && i < k; ++i) up = ap[i] != 0;
    if (up) WA::mwaAddInplaceWord(r, 0, 1);
}

namespace {
template <class Op>
void combineLonger(const MutableWordArray& r, const WordArray& a, const WordArray& b, Op op) noexcept {
    const WordArray& l = a.size() >= b.size() ? a : b;
    const WordArray& s = a.size() >= b.size() ? b : a;
    const Int ns = s.size();
    Word* rp = r.data();
    const Word* lp = l.data();
    const Word* sp = s.data();
    for (Int i = 0; i < ns; ++i) rp[i] = op(lp[i], sp[i]);
    copyLimbs(rp + ns, lp + ns, l.size() - ns);
}
} // namespace

void bignat_or(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    combineLonger(r, a, b, [](Word x, Word y) { return x | y; });
}

void bignat_xor(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    combineLonger(r, a, b, [](Word x, Word y) { return x ^ y; });
}

void bignat_and(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    WA::mwaInitArrayBinOp(r, a, b, [](Word x, Word y) { return x & y; });
}

void bignat_and_not(const MutableWordArray& r, const WordArray& a, const WordArray& b) noexcept {
    WA::mwaInitArrayBinOp(r, a, b, [](Word x, Word y) { return x & ~y; });
    const Int sa = a.size(), sb = b.size();
    if (sa > sb) copyLimbs(r.data() + sb, a.data() + sb, sa - sb);
}

void bignat_quotrem(const MutableWordArray& q, const MutableWordArray& r, const WordArray& a,
                    const WordArray& b) {
    divModRaw(q.data(), r.data(), a.data(), a.size(), b.data(), b.size());
    WA::mwaTrimZeroes(r);
}

void bignat_quot(const MutableWordArray& q, const WordArray& a, const WordArray& b) {
    divModRaw(q.data(), nullptr, a.data(), a.size(), b.data(), b.size());
}

void bignat_rem(const MutableWordArray& r, const WordArray& a, const WordArray& b) {
    divModRaw(nullptr, r.data(), a.data(), a.size(), b.data(), b.size());
    WA::mwaTrimZeroes(r);
}

void bignat_quotrem_normalized(const MutableWordArray& q, const MutableWordArray& u,
                               const WordArray& v) {
    const Int c = v.size();
    const Int un = u.size();
    const Int n = un - c;
    Word* up = u.data();
    const Word* vp = v.data();
    if (n < q.size()) {
        // u did not grow: settle the top quotient limb by one comparison.
        if (cmpN(up + n, vp, c) >= 0) {
            q[n] = 1;
            subN(up + n, up + n, vp, c);
        } else {
            q[n] = 0;
        }
    }
    if (c == 1) {
        // One-limb divisor: plain short division over the window.
        Word rem = up[n];
        for (Int j = n - 1; j >= 0; --j) q[j] = div2by1(rem, up[j], vp[0], rem);
        zeroLimbs(up, un);
        up[0] = rem;
        return;
    }
    divKnuth(q.data(), up, un, vp, c);
}

Word bignat_quotrem_word(const MutableWordArray& q, const WordArray& a, Word w) noexcept {
    return divRem1(q.data(), a.data(), a.size(), w);
}

void bignat_quot_word(const MutableWordArray& q, const WordArray& a, Word w) noexcept {
    divRem1(q.data(), a.data(), a.size(), w);
}

Word bignat_rem_word(const WordArray& a, Word w) noexcept {
    return divRem1(nullptr, a.data(), a.size(), w);
}

void bignat_gcd(const MutableWordArray& r, const WordArray& a, const WordArray& b) {
    Int sa = a.size(), sb = b.size();
    Scratch x(sa + 1), y(sa + 1);
    copyLimbs(x.get(), a.data(), sa);
    copyLimbs(y.get(), b.data(), sb);
    Scratch g(sa);
    Int k = gcdRaw(g.get(), x.get(), sa, y.get(), sb);
    copyLimbs(r.data(), g.get(), k);
    WA::mwaSetSize(r, k);
}

Word bignat_gcd_word(const WordArray& a, Word w) noexcept {
    return gcdWords(w, bignat_rem_word(a, w));
}

Word bignat_gcd_word_word(Word x, Word y) noexcept { return gcdWords(x, y); }

Double bignat_encode_double(const WordArray& a, Int e) noexcept {
    // Each limb is converted (and rounded) on its own and the terms are summed from the
    // least significant up, so the last bit may differ from GMP's truncating conversion.
    const Word* p = a.data();
    const Int n = a.size();
    Double d = 0.0;
    for (Int i = 0; i < n; ++i) {
        // The term's exponent saturates: beyond the clamp of the word conversion the term is
        // infinity or zero either way.
        Int ei;
        if (__builtin_add_overflow(e, 64 * i, &ei)) ei = std::numeric_limits<Int>::max();
        d = d + Primitives::wordEncodeDouble(p[i], ei);
    }
    return d;
}

Word bignat_powmod_word(const WordArray& b, const WordArray& e, Word m) {
    if (m == 1) return 0;
    return powModWords(bignat_rem_word(b, m), e.data(), e.size(), m);
}

Word bignat_powmod_words(Word b, Word e, Word m) {
    if (m == 1) return 0;
    return powModWords(b, &e, e == 0 ? 0 : 1, m);
}

void bignat_powmod(const MutableWordArray& r, const WordArray& b, const WordArray& e,
                   const WordArray& m) {
    const Int nm = m.size();
    powModRaw(r.data(), b.data(), b.size(), e.data(), e.size(), m.data(), nm);
    WA::mwaSetSize(r, normSize(r.data(), nm));
}

// =========================================================================================
// Integer operations of the contract, on the number types above

namespace I = qz::Orvik::Num::Integer;
namespace N = qz::Orvik::Num::Natural;

const N::Natural& bignat_powmod1() {
    static const N::Natural one = N::naturalFromWord(1);
    return one;
}

std::tuple<I::Integer, I::Integer, I::Integer> integer_gcde(const I::Integer& a,
                                                            const I::Integer& b) {
    // Extended Euclid with truncating division: g = a s + b t throughout.
    I::Integer r0 = a, s0 = I::integerOne(), t0 = I::integerZero();
    I::Integer r1 = b, s1 = I::integerZero(), t1 = I::integerOne();
    while (!I::integerIsZero(r1)) {
        auto [q, rem] = I::integerQuotRem(r0, r1);
        I::Integer s2 = I::integerSub(s0, I::integerMul(q, s1));
        I::Integer t2 = I::integerSub(t0, I::integerMul(q, t1));
        r0 = std::move(r1);
        r1 = std::move(rem);
        s0 = std::move(s1);
        s1 = std::move(s2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    if (I::integerIsNegative(r0))
        return {I::integerNegate(r0), I::integerNegate(s0), I::integerNegate(t0)};
    return {r0, s0, t0};
}

std::optional<N::Natural> integer_recip_mod(const I::Integer& x, const N::Natural& m) {
    I::Integer mi = I::integerFromNatural(m);
    auto [g, u, v] = integer_gcde(x, mi);
    static_cast<void>(v);
    if (!I::integerIsOne(g)) return std::nullopt;
    return I::integerToNatural(I::integerMod(u, mi));
}

N::Natural integer_powmod(const I::Integer& b, const N::Natural& e, const N::Natural& m) {
    // |b|^e mod m on limbs; a negative base with an odd exponent gives m minus that.
    // Plain variables rather than a structured binding: clang before 16 cannot capture one.
    const auto signMag = I::integerToBigNatSign(b);
    const Int sign = signMag.first;
    const WordArray& mag = signMag.second;
    WordArray eb = N::naturalToBigNat(e);
    WordArray mb = N::naturalToBigNat(m);
    const Int nm = mb.size();
    WordArray r = WA::withNewWordArray(nm, [&](const MutableWordArray& out) {
        powModRaw(out.data(), mag.data(), mag.size(), eb.data(), eb.size(), mb.data(), nm);
        Int k = normSize(out.data(), nm);
        bool oddExponent = eb.size() > 0 && (eb[0] & 1) != 0;
        if (sign == 1 && oddExponent && k > 0) {
            subN(out.data(), mb.data(), out.data(), nm);
            k = normSize(out.data(), nm);
        }
        WA::mwaSetSize(out, k);
    });
    return N::naturalFromBigNat(r);
}

} // namespace qz::Orvik::Num::Backend::Native
