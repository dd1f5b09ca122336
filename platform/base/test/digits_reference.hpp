#pragma once
// A deliberately plain, slow model of the runtime's free-format digit generator, used to check
// the fast one: arbitrary-size naturals in a vector, the value decoded through frexp, the
// starting power of ten estimated and fixed up exactly as the runtime does, and every digit found
// by division. No shortcuts, no shared code with the library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace digitsref {

// A vector of limbs with fixed inline capacity, so that the model does not spend its time in
// the allocator; 48 limbs hold every intermediate value of either floating type.
struct Limbs {
    std::uint32_t v[48];
    std::size_t n = 0;
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
    std::uint32_t& operator[](std::size_t i) { return v[i]; }
    std::uint32_t operator[](std::size_t i) const { return v[i]; }
    std::uint32_t& back() { return v[n - 1]; }
    void push_back(std::uint32_t x) { v[n++] = x; }
    void pop_back() { --n; }
    void assign(std::size_t count, std::uint32_t x) {
        n = count;
        for (std::size_t i = 0; i < n; ++i) v[i] = x;
    }
    std::uint32_t* begin() { return v; }
    std::uint32_t* end() { return v + n; }
    const std::uint32_t* begin() const { return v; }
    const std::uint32_t* end() const { return v + n; }
};

// Little-endian base 2^32, no leading zero limbs; zero has no limbs.
struct Big {
    Limbs w;

    static Big of(std::uint64_t v) {
        Big r;
        while (v) {
            r.w.push_back(static_cast<std::uint32_t>(v));
            v >>= 32;
        }
        return r;
    }
    void trim() {
        while (!w.empty() && w.back() == 0) w.pop_back();
    }
};

inline int cmp(const Big& a, const Big& b) {
    if (a.w.size() != b.w.size()) return a.w.size() < b.w.size() ? -1 : 1;
    for (std::size_t i = a.w.size(); i-- > 0;)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

inline Big add(const Big& a, const Big& b) {
    Big r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.w.size(), b.w.size()) || carry; ++i) {
        std::uint64_t t = carry;
        if (i < a.w.size()) t += a.w[i];
        if (i < b.w.size()) t += b.w[i];
        r.w.push_back(static_cast<std::uint32_t>(t));
        carry = t >> 32;
    }
    r.trim();
    return r;
}

// a - b for a >= b
inline Big sub(const Big& a, const Big& b) {
    Big r = a;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.w.size(); ++i) {
        std::int64_t t = static_cast<std::int64_t>(r.w[i]) - borrow - (i < b.w.size() ? b.w[i] : 0);
        borrow = t < 0 ? 1 : 0;
        r.w[i] = static_cast<std::uint32_t>(t + borrow * (std::int64_t{1} << 32));
    }
    r.trim();
    return r;
}

inline Big mulSmall(const Big& a, std::uint32_t m) {
    Big r;
    std::uint64_t carry = 0;
    for (auto limb : a.w) {
        std::uint64_t t = std::uint64_t{limb} * m + carry;
        r.w.push_back(static_cast<std::uint32_t>(t));
        carry = t >> 32;
    }
    if (carry) r.w.push_back(static_cast<std::uint32_t>(carry));
    r.trim();
    return r;
}

inline Big pow2(int k) {
    Big r;
    r.w.assign(static_cast<std::size_t>(k / 32) + 1, 0);
    r.w.back() = std::uint32_t{1} << (k % 32);
    return r;
}

inline Big mulPow2(const Big& a, int k) {
    Big r = a;
    for (; k >= 16; k -= 16) r = mulSmall(r, 1u << 16);
    return mulSmall(r, 1u << k);
}

inline Big mulPow10(const Big& a, int k) {
    Big r = a;
    for (; k >= 9; k -= 9) r = mulSmall(r, 1000000000u);
    for (; k > 0; --k) r = mulSmall(r, 10);
    return r;
}

struct Result {
    std::string digits;
    int exponent;
    bool operator==(const Result&) const = default;
};

// The mantissa/exponent pair of x as the runtime sees it: f * 2^e, with e raised to the
// minimum exponent for subnormals.
template <class F>
void decode(F x, std::uint64_t& f, int& e) {
    constexpr int p = std::numeric_limits<F>::digits;
    constexpr int minExp = std::numeric_limits<F>::min_exponent - p;
    int ex = 0;
    F m = std::frexp(x, &ex);
    auto f0 = static_cast<std::uint64_t>(std::ldexp(m, p));
    int e0 = ex - p;
    int n = minExp - e0;
    if (n > 0) {
        f = f0 >> n;
        e = e0 + n;
    } else {
        f = f0;
        e = e0;
    }
}

template <class F>
Result digits(F x) {
    if (x == 0) return {"0", 0};
    constexpr int p = std::numeric_limits<F>::digits;
    constexpr int minExp = std::numeric_limits<F>::min_exponent - p;
    std::uint64_t f = 0;
    int e = 0;
    decode(x, f, e);
    const bool lowerCloser = f == (std::uint64_t{1} << (p - 1));
    Big r, s, mUp, mDn;
    if (e >= 0) {
        Big be = pow2(e);
        if (lowerCloser) {
            r = mulPow2(Big::of(f), e + 2);
            s = Big::of(4);
            mUp = mulSmall(be, 2);
            mDn = be;
        } else {
            r = mulPow2(Big::of(f), e + 1);
            s = Big::of(2);
            mUp = be;
            mDn = be;
        }
    } else if (e > minExp && lowerCloser) {
        r = Big::of(f * 4);
        s = pow2(-e + 2);
        mUp = Big::of(2);
        mDn = Big::of(1);
    } else {
        r = Big::of(f * 2);
        s = pow2(-e + 1);
        mUp = Big::of(1);
        mDn = Big::of(1);
    }
    // Estimate from the exponent of the normalised value, then step up to the least k with
    // r + mUp <= s * 10^k.
    int ex = 0;
    std::frexp(x, &ex);
    const int lx = ex - 1;
    const int k1 = (lx * 8651) / 28738;
    int k = lx >= 0 ? k1 + 1 : k1;
    for (;;) {
        bool ok = k >= 0 ? cmp(add(r, mUp), mulPow10(s, k)) <= 0 : cmp(mulPow10(add(r, mUp), -k), s) <= 0;
        if (ok) break;
        ++k;
    }
    Big rn, sN, up, dn;
    if (k >= 0) {
        rn = r, sN = mulPow10(s, k), up = mUp, dn = mDn;
    } else {
        rn = mulPow10(r, -k), sN = s, up = mulPow10(mUp, -k), dn = mulPow10(mDn, -k);
    }
    Result out{"", k};
    for (;;) {
        Big t = mulSmall(rn, 10);
        int d = 0;
        while (cmp(t, sN) >= 0) {
            t = sub(t, sN);
            ++d;
        }
        rn = t;
        up = mulSmall(up, 10);
        dn = mulSmall(dn, 10);
        bool lowOk = cmp(rn, dn) < 0;
        bool highOk = cmp(add(rn, up), sN) > 0;
        if (lowOk && !highOk) return out.digits.push_back(static_cast<char>('0' + d)), out;
        if (!lowOk && highOk) return out.digits.push_back(static_cast<char>('0' + d + 1)), out;
        if (lowOk && highOk) {
            bool lower = cmp(mulSmall(rn, 2), sN) < 0;
            return out.digits.push_back(static_cast<char>('0' + (lower ? d : d + 1))), out;
        }
        out.digits.push_back(static_cast<char>('0' + d));
    }
}

// Compares the decimal 0.digits * 10^exponent with m * 2^e2 exactly.
inline int compareDecimalDyadic(const std::string& digits, int exponent, std::uint64_t m, int e2) {
    Big d;
    for (char c : digits) d = add(mulSmall(d, 10), Big::of(static_cast<std::uint64_t>(c - '0')));
    int q = exponent - static_cast<int>(digits.size());
    Big lhs = mulPow2(mulPow10(d, std::max(q, 0)), std::max(-e2, 0));
    Big rhs = mulPow10(mulPow2(Big::of(m), std::max(e2, 0)), std::max(-q, 0));
    return cmp(lhs, rhs);
}

} // namespace digitsref
