#include "Data/Text/Internal/Encoding/Widen.hpp"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QZ_WIDEN_X86 1
#endif

namespace qz::Data::Text::Internal::Encoding::Widen {

namespace {

template <bool BE>
inline Word32 unitAt(const Word8* p) noexcept {
    return BE ? Word32((p[0] << 8) | p[1]) : Word32(p[0] | (p[1] << 8));
}

// One unit that is no surrogate, stored with one word store (three-byte forms write a fourth
// byte of slack).
inline void putUnit(Word32 u, Word8*& d) noexcept {
    if (u < 0x80) {
        *d++ = Word8(u);
    } else if (u < 0x800) {
        const Word16 v = Word16((0xC0 | (u >> 6)) | ((0x80 | (u & 0x3F)) << 8));
        std::memcpy(d, &v, 2);
        d += 2;
    } else {
        const Word32 v = (0xE0 | (u >> 12)) | ((0x80 | ((u >> 6) & 0x3F)) << 8) | ((0x80 | (u & 0x3F)) << 16);
        std::memcpy(d, &v, 4);
        d += 3;
    }
}

inline bool surrogate(Word32 u) noexcept { return (u & 0xF800) == 0xD800; }

template <bool BE>
Int utf16Portable(const Word8* p, Int units, Word8*& q) noexcept {
    Word8* d = q;
    Int i = 0;
    for (; i < units; ++i) {
        const Word32 u = unitAt<BE>(p + 2 * i);
        if (surrogate(u)) break;
        putUnit(u, d);
    }
    q = d;
    return i;
}

// Without branches: two bytes are always stored and the second kept only for a high byte.
inline void putLatin1(Word8 b, Word8*& d) noexcept {
    const Word8 hi = b >> 7;
    d[0] = hi ? Word8(0xC0 | (b >> 6)) : b;
    d[1] = Word8(0x80 | (b & 0x3F));
    d += 1 + hi;
}

Int latin1Portable(const Word8* p, Int n, Word8*& q) noexcept {
    Word8* d = q;
    for (Int i = 0; i < n; ++i) putLatin1(p[i], d);
    q = d;
    return n;
}

void replace3Portable(const Word8* p, Int n, Word64 bad, const Word8* rep, Word8*& q) noexcept {
    Word8* d = q;
    Int from = 0;
    for (; bad; bad &= bad - 1) {
        const Int k = std::countr_zero(bad);
        std::memcpy(d, p + from, std::size_t(k - from));
        d += k - from;
        std::memcpy(d, rep, 3);
        d += 3;
        from = k + 1;
    }
    std::memcpy(d, p + from, std::size_t(n - from));
    q = d + (n - from);
}

template <bool BE>
Int toUtf16Portable(const Word8* p, Int n, Word8*& q) noexcept {
    Word8* d = q;
    Int i = 0;
    while (i < n) {
        const Word8 b = p[i];
        Word32 u;
        Int len;
        if (b < 0x80) {
            u = b;
            len = 1;
        } else if (b < 0xE0) {
            if (i + 2 > n) break;
            u = Word32((b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            len = 2;
        } else if (b < 0xF0) {
            if (i + 3 > n) break;
            u = Word32((b & 0x0F) << 12) | Word32((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            len = 3;
        } else {
            break;
        }
        const Word16 x = BE ? Word16((u >> 8) | (u << 8)) : Word16(u);
        std::memcpy(d, &x, 2);
        d += 2;
        i += len;
    }
    q = d;
    return i;
}

constexpr Kernels portableKernels{"portable", utf16Portable<false>, utf16Portable<true>, latin1Portable, replace3Portable,
                                  toUtf16Portable<false>, toUtf16Portable<true>};

#ifdef QZ_WIDEN_X86

// A table of byte shuffles indexed by a lane mask, with the number of bytes each one keeps.
struct Shuffles {
    alignas(16) Word8 shuf[256][16];
    Word8 len[256];
};

// Shuffles that pack the UTF-8 of eight units below 0x800, each laid out in a 16-bit lane
// (lead byte first): indexed by the mask of two-byte units, the lanes' bytes in order with
// the second byte of each one-byte unit left out.
constexpr Shuffles makePairShuffles() {
    Shuffles t{};
    for (int m = 0; m < 256; ++m) {
        int o = 0;
        for (int k = 0; k < 8; ++k) {
            t.shuf[m][o++] = Word8(2 * k);
            if (m >> k & 1) t.shuf[m][o++] = Word8(2 * k + 1);
        }
        t.len[m] = Word8(o);
        for (; o < 16; ++o) t.shuf[m][o] = 0x80;
    }
    return t;
}
constexpr Shuffles pairShuffles = makePairShuffles();

// The same for four units of up to three bytes, each in a 32-bit lane: indexed by the mask of
// units of two bytes or more (low four bits) and of three bytes (high four bits).
constexpr Shuffles makeTripleShuffles() {
    Shuffles t{};
    for (int m = 0; m < 256; ++m) {
        int o = 0;
        for (int k = 0; k < 4; ++k) {
            const int len = 1 + (m >> k & 1) + (m >> (k + 4) & 1);
            for (int j = 0; j < len; ++j) t.shuf[m][o++] = Word8(4 * k + j);
        }
        t.len[m] = Word8(o);
        for (; o < 16; ++o) t.shuf[m][o] = 0x80;
    }
    return t;
}
constexpr Shuffles tripleShuffles = makeTripleShuffles();

#define SSSE3 __attribute__((target("ssse3")))

// Eight units below 0x800 (16-bit lanes): their UTF-8 at d.
SSSE3 inline void pairsToUtf8(__m128i v, Word8*& d) noexcept {
    const __m128i two = _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7F));
    // Lead byte 0xC0 | u >> 6 first, then 0x80 | u & 0x3F; one-byte units keep u.
    const __m128i form = _mm_or_si128(_mm_set1_epi16(short(0x80C0)),
                                      _mm_or_si128(_mm_srli_epi16(v, 6), _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x3F)), 8)));
    const __m128i lanes = _mm_or_si128(_mm_and_si128(two, form), _mm_andnot_si128(two, v));
    const int m = _mm_movemask_epi8(_mm_packs_epi16(two, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_shuffle_epi8(lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(pairShuffles.shuf[m]))));
    d += pairShuffles.len[m];
}

// Four units that are no surrogates (32-bit lanes): their UTF-8 at d.
SSSE3 inline void triplesToUtf8(__m128i u, Word8*& d) noexcept {
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i two = _mm_cmpgt_epi32(u, _mm_set1_epi32(0x7F));
    const __m128i three = _mm_cmpgt_epi32(u, _mm_set1_epi32(0x7FF));
    const __m128i form2 = _mm_or_si128(_mm_set1_epi32(0x80C0),
                                       _mm_or_si128(_mm_srli_epi32(u, 6), _mm_slli_epi32(_mm_and_si128(u, low6), 8)));
    const __m128i form3 = _mm_or_si128(
        _mm_or_si128(_mm_set1_epi32(0x8080E0), _mm_srli_epi32(u, 12)),
        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(u, 6), low6), 8), _mm_slli_epi32(_mm_and_si128(u, low6), 16)));
    __m128i lanes = _mm_or_si128(_mm_and_si128(two, form2), _mm_andnot_si128(two, u));
    lanes = _mm_or_si128(_mm_and_si128(three, form3), _mm_andnot_si128(three, lanes));
    const int m = _mm_movemask_ps(_mm_castsi128_ps(two)) | (_mm_movemask_ps(_mm_castsi128_ps(three)) << 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_shuffle_epi8(lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(tripleShuffles.shuf[m]))));
    d += tripleShuffles.len[m];
}

template <bool BE>
SSSE3 Int utf16Ssse3(const Word8* p, Int units, Word8*& q) noexcept {
    Word8* d = q;
    Int i = 0;
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    for (; i + 8 <= units; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
        if constexpr (BE) v = _mm_shuffle_epi8(v, swap);
        const __m128i top5 = _mm_and_si128(v, _mm_set1_epi16(short(0xF800)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(top5, _mm_set1_epi16(short(0xD800))))) break;
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128())) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
            d += 8;
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi16(top5, _mm_setzero_si128())) == 0xFFFF) {
            pairsToUtf8(v, d);
        } else {
            triplesToUtf8(_mm_unpacklo_epi16(v, _mm_setzero_si128()), d);
            triplesToUtf8(_mm_unpackhi_epi16(v, _mm_setzero_si128()), d);
        }
    }
    for (; i < units; ++i) {
        const Word32 u = unitAt<BE>(p + 2 * i);
        if (surrogate(u)) break;
        putUnit(u, d);
    }
    q = d;
    return i;
}

SSSE3 Int latin1Ssse3(const Word8* p, Int n, Word8*& q) noexcept {
    Word8* d = q;
    Int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (!_mm_movemask_epi8(v)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
            d += 16;
            continue;
        }
        pairsToUtf8(_mm_unpacklo_epi8(v, _mm_setzero_si128()), d);
        pairsToUtf8(_mm_unpackhi_epi8(v, _mm_setzero_si128()), d);
    }
    for (; i < n; ++i) putLatin1(p[i], d);
    q = d;
    return n;
}

// Shuffles that spread eight bytes into up to 24, each byte whose bit is set in the index
// replaced by bytes 8, 9 and 10 of the source (where the replacement sits).
struct SpreadShuffles {
    alignas(16) Word8 shuf[256][32];
    Word8 len[256];
};
constexpr SpreadShuffles makeSpreadShuffles() {
    SpreadShuffles t{};
    for (int m = 0; m < 256; ++m) {
        int o = 0;
        for (int k = 0; k < 8; ++k) {
            if (m >> k & 1) {
                for (int j = 0; j < 3; ++j) t.shuf[m][o++] = Word8(8 + j);
            } else {
                t.shuf[m][o++] = Word8(k);
            }
        }
        t.len[m] = Word8(o);
        for (; o < 32; ++o) t.shuf[m][o] = 0x80;
    }
    return t;
}
constexpr SpreadShuffles spreadShuffles = makeSpreadShuffles();

// Eight bytes at a time, with no branch on where the bad bytes lie.
SSSE3 void replace3Ssse3(const Word8* p, Int n, Word64 bad, const Word8* rep, Word8*& q) noexcept {
    Word8* d = q;
    // Built in a register: three narrow stores read back as one wide load would wait for the
    // stores to drain, once per block.
    const Word64 r = Word64(rep[0]) | Word64(rep[1]) << 8 | Word64(rep[2]) << 16;
    const __m128i hi = _mm_slli_si128(_mm_cvtsi64_si128(static_cast<long long>(r)), 8);
    Int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned m = unsigned(bad >> i) & 0xFF;
        const __m128i src = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), hi);
        const __m128i* t = reinterpret_cast<const __m128i*>(spreadShuffles.shuf[m]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(src, _mm_load_si128(t)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(src, _mm_load_si128(t + 1)));
        d += spreadShuffles.len[m];
    }
    q = d;
    if (i < n) replace3Portable(p + i, n - i, bad >> i, rep, q);
}

// Shuffles that keep the 16-bit lanes whose bit is set in the index, packed to the front.
struct LaneShuffles {
    alignas(16) Word8 shuf[256][16];
};
constexpr LaneShuffles makeLaneShuffles() {
    LaneShuffles t{};
    for (int m = 0; m < 256; ++m) {
        int o = 0;
        for (int k = 0; k < 8; ++k)
            if (m >> k & 1) {
                t.shuf[m][o++] = Word8(2 * k);
                t.shuf[m][o++] = Word8(2 * k + 1);
            }
        for (; o < 16; ++o) t.shuf[m][o] = 0x80;
    }
    return t;
}
constexpr LaneShuffles laneShuffles = makeLaneShuffles();

// Sixteen bytes at a time: at every position the unit its character would have if one began
// there (from the byte and the two after it), then the units of the positions where a
// character does begin, packed. Blocks holding a four-byte character go to the portable loop.
template <bool BE>
SSSE3 Int toUtf16Ssse3(const Word8* p, Int n, Word8*& q) noexcept {
    Word8* d = q;
    Int i = 0;
    const __m128i zero = _mm_setzero_si128(), low6 = _mm_set1_epi16(0x3F);
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    while (i + 18 <= n) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned high = unsigned(_mm_movemask_epi8(v0));
        if (!high) {
            __m128i lo = _mm_unpacklo_epi8(v0, zero), hi = _mm_unpackhi_epi8(v0, zero);
            if constexpr (BE) lo = _mm_shuffle_epi8(lo, swap), hi = _mm_shuffle_epi8(hi, swap);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), hi);
            d += 32;
            i += 16;
            continue;
        }
        // Bytes from 0xF0 start four-byte characters: the block's others one by one.
        const __m128i sv = _mm_xor_si128(v0, _mm_set1_epi8(char(0x80)));
        if (_mm_movemask_epi8(_mm_cmpgt_epi8(sv, _mm_set1_epi8(char(0xEF - 0x80))))) {
            const Int k = toUtf16Portable<BE>(p + i, 16, d);
            if (k == 0) break; // a four-byte character is next
            i += k;
            continue;
        }
        const unsigned lead3 = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(sv, _mm_set1_epi8(char(0xDF - 0x80)))));
        const unsigned lead = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(sv, _mm_set1_epi8(char(0xBF - 0x80)))));
        const unsigned starts = ~high | lead;
        // Characters that the block's end cuts are left to the next block.
        const unsigned cut = (lead & 0x8000) | (lead3 & 0xC000);
        const int covered = cut ? std::countr_zero(cut) : 16;
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        __m128i units[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i b0 = h ? _mm_unpackhi_epi8(v0, zero) : _mm_unpacklo_epi8(v0, zero);
            const __m128i b1 = h ? _mm_unpackhi_epi8(v1, zero) : _mm_unpacklo_epi8(v1, zero);
            const __m128i b2 = h ? _mm_unpackhi_epi8(v2, zero) : _mm_unpacklo_epi8(v2, zero);
            const __m128i is2 = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xBF));
            const __m128i is3 = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF));
            const __m128i u2 = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), _mm_and_si128(b1, low6));
            const __m128i u3 = _mm_or_si128(_mm_slli_epi16(b0, 12),
                                            _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b1, low6), 6), _mm_and_si128(b2, low6)));
            __m128i u = _mm_or_si128(_mm_and_si128(is2, u2), _mm_andnot_si128(is2, b0));
            u = _mm_or_si128(_mm_and_si128(is3, u3), _mm_andnot_si128(is3, u));
            if constexpr (BE) u = _mm_shuffle_epi8(u, swap);
            units[h] = u;
        }
        const unsigned keep = starts & ((1u << covered) - 1);
        const unsigned m0 = keep & 0xFF, m1 = keep >> 8;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_shuffle_epi8(units[0], _mm_load_si128(reinterpret_cast<const __m128i*>(laneShuffles.shuf[m0]))));
        d += 2 * std::popcount(m0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_shuffle_epi8(units[1], _mm_load_si128(reinterpret_cast<const __m128i*>(laneShuffles.shuf[m1]))));
        d += 2 * std::popcount(m1);
        i += covered;
    }
    q = d;
    return i + toUtf16Portable<BE>(p + i, n - i, q);
}

constexpr Kernels ssse3Kernels{"ssse3", utf16Ssse3<false>, utf16Ssse3<true>, latin1Ssse3, replace3Ssse3,
                               toUtf16Ssse3<false>, toUtf16Ssse3<true>};

#endif

} // namespace

const Kernels& portable() noexcept { return portableKernels; }

const Kernels* ssse3() noexcept {
#ifdef QZ_WIDEN_X86
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has ? &ssse3Kernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels& chosen() noexcept {
    static const Kernels* k = ssse3() ? ssse3() : &portableKernels;
    return *k;
}

} // namespace qz::Data::Text::Internal::Encoding::Widen
