#include "qz/FloatDigits.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Shortest digits by one multiplication per boundary instead of a digit loop over big numbers.
//
// A positive value is c * 2^q. Its rounding interval runs from the midpoint with the next value
// down to the midpoint with the next value up, boundaries excluded. With k = floor(log10 2^q)
// (or of 3/4 * 2^q where the gap below is half the gap above), the interval is at least 10^k and
// less than 10^(k+1) wide, so it holds at most one multiple of 10^(k+1) and always a multiple of
// 10^k next to the value. Scaling the value and both boundaries by 10^-k, four times over, gives
// integers to compare those candidates with: the shorter one when the interval holds it, else
// whichever of the two neighbours s and s+1 it holds, else the nearer of them, the upper on an
// exact tie.
//
// 10^-k is kept as a 126-bit fixed-point number one unit above its true value. Each scaled
// quantity is taken from the top of the product, rounded to odd through the bits below it, so
// that comparing it with an even number gives the exact comparison's answer.

namespace qz {

namespace {

using U64 = std::uint64_t;
using U128 = unsigned __int128;

constexpr U64 kLow63 = (U64{1} << 63) - 1;

// floor(e * log10 2), floor(log10(3/4 * 2^e)) and floor(e * log2 10), as fixed-point products;
// exact over every exponent either type reaches (checked by the table below and the tests).
constexpr int floorLog10Pow2(int e) {
    return static_cast<int>((std::int64_t{e} * 661971961083) >> 41);
}
constexpr int floorLog10ThreeQuartersPow2(int e) {
    return static_cast<int>((std::int64_t{e} * 661971961083 - 274743187321) >> 41);
}
constexpr int floorLog2Pow10(int e) {
    return static_cast<int>((std::int64_t{e} * 913124641741) >> 38);
}

// ---- powers of ten, made at compile time ---------------------------------------------------

constexpr int kMinPower = -292; // -k for the largest doubles
constexpr int kMaxPower = 324;  // -k for the smallest subnormals

// g = floor(10^e * 2^(125 - floorLog2Pow10(e))) + 1, in [2^125, 2^126): high 63 bits, low 63 bits.
struct Scale {
    U64 hi;
    U64 lo;
};

// A natural number in 32-bit limbs, little-endian, big enough for 10^324 and 2^803.
struct Nat {
    std::uint32_t w[40]{};
    int n = 0;

    constexpr void mulSmall(std::uint32_t m) {
        U64 carry = 0;
        for (int i = 0; i < n; ++i) {
            const U64 t = U64{w[i]} * m + carry;
            w[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) w[n++] = static_cast<std::uint32_t>(carry);
    }
    constexpr void divSmall(std::uint32_t d) {
        U64 rem = 0;
        for (int i = n; i-- > 0;) {
            const U64 t = (rem << 32) | w[i];
            w[i] = static_cast<std::uint32_t>(t / d);
            rem = t % d;
        }
        while (n > 0 && w[n - 1] == 0) --n;
    }
    constexpr int bitLength() const {
        return n == 0 ? 0 : 32 * (n - 1) + static_cast<int>(std::bit_width(w[n - 1]));
    }
    constexpr bool bit(int i) const {
        return i >= 0 && i < 32 * n && (w[i / 32] >> (i % 32) & 1u) != 0;
    }
    // floor(this / 2^s) when s >= 0, this * 2^-s otherwise, for a result below 2^128.
    constexpr U128 shifted(int s) const {
        U128 r = 0;
        for (int i = 127; i >= 0; --i) r = (r << 1) | (bit(i + s) ? 1u : 0u);
        return r;
    }
};

constexpr Scale scaleOf(U128 g) {
    if (g >> 125 != 1) throw "a power of ten's scale falls outside [2^125, 2^126)";
    return {static_cast<U64>(g >> 63), static_cast<U64>(g) & kLow63};
}

constexpr std::array<Scale, kMaxPower - kMinPower + 1> makeScales() {
    std::array<Scale, kMaxPower - kMinPower + 1> t{};
    Nat ten;
    ten.w[0] = 1;
    ten.n = 1;
    for (int e = 0; e <= kMaxPower; ++e) {
        if (e > 0) ten.mulSmall(10);
        const int p = floorLog2Pow10(e);
        if (ten.bitLength() != p + 1) throw "floorLog2Pow10 is not exact";
        t[static_cast<std::size_t>(e - kMinPower)] = scaleOf(ten.shifted(p - 125) + 1);
    }
    for (int e = -1; e >= kMinPower; --e) {
        // floor(2^(125 - p) / 10^m) = floor(2^(125 - p - m) / 5^m), dividing by 5 in steps.
        const int m = -e, p = floorLog2Pow10(e), bits = 125 - p - m;
        Nat a;
        a.n = bits / 32 + 1;
        a.w[bits / 32] = 1u << (bits % 32);
        int left = m;
        for (; left >= 13; left -= 13) a.divSmall(1220703125u); // 5^13
        std::uint32_t rest = 1;
        for (; left > 0; --left) rest *= 5;
        a.divSmall(rest);
        t[static_cast<std::size_t>(e - kMinPower)] = scaleOf(a.shifted(0) + 1);
    }
    return t;
}

constexpr std::array<Scale, kMaxPower - kMinPower + 1> kScales = makeScales();

// The top bits of g * cp (g = hi * 2^63 + lo, from bit 127 up), rounded to odd. The product's
// lowest 64 bits are left out: g exceeds 10^-k by less than one unit, which keeps them from
// changing the answer of any comparison made with the result.
inline U64 roundToOdd(const Scale& g, U64 cp) {
    const U64 x1 = static_cast<U64>((static_cast<U128>(g.lo) * cp) >> 64);
    const U128 y = static_cast<U128>(g.hi) * cp;
    const U64 z = (static_cast<U64>(y) >> 1) + x1;
    const U64 top = static_cast<U64>(y >> 64) + (z >> 63);
    return top | (((z & kLow63) + kLow63) >> 63);
}

struct Decimal {
    U64 f; // no trailing zeros
    int e; // value = f * 10^e
};

// c * 2^q, c > 0; `closerBelow` when the next value down is half as far as the next value up.
[[gnu::always_inline]] inline Decimal shortestDecimal(U64 c, int q, bool closerBelow) {
    const U64 cb = c << 2, cbr = cb + 2;
    U64 cbl;
    int k;
    if (closerBelow) {
        cbl = cb - 1;
        k = floorLog10ThreeQuartersPow2(q);
    } else {
        cbl = cb - 2;
        k = floorLog10Pow2(q);
    }
    const int h = q + floorLog2Pow10(-k) + 2;
    const Scale& g = kScales[static_cast<std::size_t>(-k - kMinPower)];
    const U64 vb = roundToOdd(g, cb << h);
    const U64 vbl = roundToOdd(g, cbl << h);
    const U64 vbr = roundToOdd(g, cbr << h);
    // Boundaries are excluded: a candidate u is inside when 4u lies strictly between vbl and vbr.
    const U64 s = vb >> 2, t = s + 1;
    const U64 sp10 = s / 10 * 10, tp10 = sp10 + 10;
    const bool upIn = (sp10 != 0) & (vbl < sp10 << 2);
    const bool wpIn = (tp10 << 2) < vbr;
    const bool uIn = vbl < s << 2;
    const bool wIn = (t << 2) < vbr;
    // Both neighbours inside: the nearer, the upper on a tie (vb against 4s + 2, exact as it is
    // even). The choices are made as selections: about half of all values take the shorter
    // candidate, so a branch would be mispredicted as often.
    // (Masks, not conditionals: a compiler may turn those into branches.)
    auto pick = [](bool c, U64 a, U64 b) {
        const U64 m = U64{0} - static_cast<U64>(c);
        return (a & m) | (b & ~m);
    };
    const U64 nearer = pick(vb < (s << 2) + 2, s, t);
    const U64 full = pick(uIn != wIn, pick(uIn, s, t), nearer);
    const bool shorter = upIn != wpIn;
    Decimal r{pick(shorter, s / 10 + (upIn ? 0 : 1), full), k + static_cast<int>(shorter)};
    // Only the shorter candidate can end in a zero (a neighbour ending in one would be it).
    while (r.f % 10 == 0) {
        r.f /= 10;
        ++r.e;
    }
    return r;
}

constexpr U64 kPow10[20] = {1ull,
                            10ull,
                            100ull,
                            1000ull,
                            10000ull,
                            100000ull,
                            1000000ull,
                            10000000ull,
                            100000000ull,
                            1000000000ull,
                            10000000000ull,
                            100000000000ull,
                            1000000000000ull,
                            10000000000000ull,
                            100000000000000ull,
                            1000000000000000ull,
                            10000000000000000ull,
                            100000000000000000ull,
                            1000000000000000000ull,
                            10000000000000000000ull};

// n < 10^8 as eight ASCII digits, the first in the lowest byte: both halves of four digits split
// into pairs and the pairs into digits in parallel lanes of one word.
inline U64 eightDigits(U64 n) {
    U64 x = n / 10000 | (n % 10000) << 32;
    U64 q = ((x * 10486) >> 20) & 0x0000007F0000007F; // x / 100 in each 32-bit lane
    x = q | (x - q * 100) << 16;
    q = ((x * 103) >> 10) & 0x000F000F000F000F; // x / 10 in each 16-bit lane
    x = q | (x - q * 10) << 8;
    return x + 0x3030303030303030;
}

FloatDigitBuffer bufferOf(Decimal d) {
    FloatDigitBuffer out;
    const int t = (static_cast<int>(std::bit_width(d.f)) * 1233) >> 12;
    const int n = t + (d.f >= kPow10[t] ? 1 : 0); // f < 10^17
    // All seventeen places at tmp[16..33), then the last n of them moved to the front, with
    // '0's after them up to 24 bytes (for layouts that copy whole words).
    char tmp[64];
    const U64 hi = d.f / 100000000, mid = hi % 100000000, lo = d.f % 100000000;
    tmp[16] = static_cast<char>('0' + hi / 100000000);
    const U64 m = eightDigits(mid), l = eightDigits(lo);
    std::memcpy(tmp + 17, &m, 8);
    std::memcpy(tmp + 25, &l, 8);
    std::memset(tmp + 33, '0', 24);
    std::memcpy(out.d, tmp + 33 - n, 24);
    out.n = static_cast<std::size_t>(n);
    out.exponent = d.e + n;
    return out;
}

template <int kMantissaBits, int kBias>
[[gnu::always_inline]] inline Decimal decimalOfBits(U64 bits) {
    const U64 frac = bits & ((U64{1} << kMantissaBits) - 1);
    const int biased = static_cast<int>(bits >> kMantissaBits);
    if (biased != 0) {
        const bool closerBelow = frac == 0 && biased > 1;
        return shortestDecimal(frac | (U64{1} << kMantissaBits), biased - kBias, closerBelow);
    }
    if (frac == 0) return {0, 0};
    return shortestDecimal(frac, 1 - kBias, false);
}

FloatDigitBuffer bufferOrZero(Decimal d) {
    if (d.f != 0) return bufferOf(d);
    FloatDigitBuffer zero;
    std::memset(zero.d, '0', 24);
    zero.n = 1;
    zero.exponent = 0;
    return zero;
}

// The sign bit is cleared: -0.0 gives the digits of 0, and no sign can reach the exponent.
Decimal decimalOf(Double x) { return decimalOfBits<52, 1075>(std::bit_cast<U64>(x) & ~(U64{1} << 63)); }
Decimal decimalOf(Float x) {
    return decimalOfBits<23, 150>(std::bit_cast<std::uint32_t>(x) & ~(std::uint32_t{1} << 31));
}

} // namespace

FloatDigitBuffer floatToDigitBuffer(Double x) { return bufferOrZero(decimalOf(x)); }
FloatDigitBuffer floatToDigitBuffer(Float x) { return bufferOrZero(decimalOf(x)); }
FloatDecimal floatToDecimal(Double x) {
    const Decimal d = decimalOf(x);
    return {d.f, d.e};
}
FloatDecimal floatToDecimal(Float x) {
    const Decimal d = decimalOf(x);
    return {d.f, d.e};
}

} // namespace qz
