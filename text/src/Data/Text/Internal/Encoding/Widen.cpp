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

// The block from four masks of its 64 bytes: bytes from 0x80, continuation bytes, leads of
// pairs (0xC2 to 0xDF) and leads of longer characters (0xE0 to 0xF4). Since the block starts
// at a character boundary, its first byte ends no pair.
inline PairBlock blockOf(const Word8* p, Word64 high, Word64 cont, Word64 lead, Word64 longLead) noexcept {
    Int covered = longLead ? std::countr_zero(longLead) : 64;
    const Word64 nextCont = (cont >> 1) | (Word64((p[64] & 0xC0) == 0x80) << 63);
    const Word64 pairLead = lead & nextCont;
    // Only a lead of a pair in the last byte can reach past the block: a longer lead ends it
    // before that, and is no continuation byte.
    if (covered == 64 && pairLead >> 63) --covered;
    // A continuation byte behind a pair's lead is that pair's second byte.
    const Word64 good = ~high | pairLead | (cont & (lead << 1));
    const Word64 mask = covered == 64 ? ~Word64(0) : (Word64(1) << covered) - 1;
    return PairBlock{covered, ~good & mask};
}

PairBlock pairBlockPortable(const Word8* p) noexcept {
    Word64 high = 0, cont = 0, lead = 0, longLead = 0;
    for (int k = 0; k < 64; ++k) {
        const Word8 b = p[k];
        high |= Word64(b >> 7) << k;
        cont |= Word64((b & 0xC0) == 0x80) << k;
        lead |= Word64(b >= 0xC2 && b <= 0xDF) << k;
        longLead |= Word64(b >= 0xE0 && b <= 0xF4) << k;
    }
    return blockOf(p, high, cont, lead, longLead);
}

// The loop of replaceBlocks3 over one processor's steps: S::prepare puts the replacement in
// the form S::replace takes (once per run), S::block sorts a block. Each form of the loop is
// compiled for its processor in one flattened function.
template <class S>
inline Int replaceBlocksWith(const Word8* p, Int n, const Word8* rep, Word8*& q, Int room, Int& clean) noexcept {
    typename S::Rep r;
    S::prepare(rep, r);
    Word8* d = q;
    Word8* const end = q + room;
    Int i = 0, c = clean;
    while (c < 64 && n - i >= 80 && end - d >= 3 * 64 + 32) {
        const PairBlock b = S::block(p + i);
        if (b.covered == 0) break;
        S::replace(r, p + i, b.covered, b.bad, d);
        c = b.bad ? b.covered - 1 - (63 - std::countl_zero(b.bad)) : c + b.covered;
        i += b.covered;
    }
    q = d;
    clean = c;
    return i;
}

struct PortableSteps {
    using Rep = const Word8*;
    static void prepare(const Word8* rep, Rep& r) noexcept { r = rep; }
    static PairBlock block(const Word8* p) noexcept { return pairBlockPortable(p); }
    static void replace(Rep r, const Word8* p, Int n, Word64 bad, Word8*& d) noexcept { replace3Portable(p, n, bad, r, d); }
};

Int replaceBlocks3Portable(const Word8* p, Int n, const Word8* rep, Word8*& q, Int room, Int& clean) noexcept {
    return replaceBlocksWith<PortableSteps>(p, n, rep, q, room, clean);
}

constexpr Kernels portableKernels{"portable",        utf16Portable<false>,   utf16Portable<true>,
                                  latin1Portable,    replace3Portable,       pairBlockPortable,
                                  replaceBlocks3Portable, toUtf16Portable<false>, toUtf16Portable<true>};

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
    alignas(32) Word8 shuf[256][32];
    Word8 len[256];
    Word8 len4[4 * 256]; // len[m] at 4 * m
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
        t.len[m] = t.len4[4 * m] = Word8(o);
        for (; o < 32; ++o) t.shuf[m][o] = 0x80;
    }
    return t;
}
constexpr SpreadShuffles spreadShuffles = makeSpreadShuffles();

// The replacement in the upper half, behind the eight bytes a spread shuffle takes. Built in
// a register: three narrow stores read back as one wide load would wait for the stores to
// drain, once per block.
SSSE3 inline __m128i spreadSource(const Word8* rep) noexcept {
    const Word64 r = Word64(rep[0]) | Word64(rep[1]) << 8 | Word64(rep[2]) << 16;
    return _mm_slli_si128(_mm_cvtsi64_si128(static_cast<long long>(r)), 8);
}

// Eight bytes at a time, with no branch on where the bad bytes lie.
SSSE3 inline void spreadSsse3(__m128i hi, const Word8* rep, const Word8* p, Int n, Word64 bad, Word8*& q) noexcept {
    Word8* d = q;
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

SSSE3 void replace3Ssse3(const Word8* p, Int n, Word64 bad, const Word8* rep, Word8*& q) noexcept {
    spreadSsse3(spreadSource(rep), rep, p, n, bad, q);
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

// Sixteen bytes at a time. Bytes biased by 0x80 compare as unsigned under the signed compares.
PairBlock pairBlockSse2(const Word8* p) noexcept {
    Word64 high = 0, cont = 0, lead = 0, longLead = 0;
    const __m128i bias = _mm_set1_epi8(char(0x80));
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i sv = _mm_xor_si128(v, bias);
        const __m128i c = _mm_cmplt_epi8(sv, _mm_set1_epi8(char(0xC0 - 0x80)));
        const __m128i l = _mm_andnot_si128(_mm_cmplt_epi8(sv, _mm_set1_epi8(char(0xC2 - 0x80))),
                                           _mm_cmplt_epi8(sv, _mm_set1_epi8(char(0xE0 - 0x80))));
        const __m128i ll = _mm_andnot_si128(_mm_cmplt_epi8(sv, _mm_set1_epi8(char(0xE0 - 0x80))),
                                            _mm_cmplt_epi8(sv, _mm_set1_epi8(char(0xF5 - 0x80))));
        const int sh = 16 * k;
        high |= Word64(unsigned(_mm_movemask_epi8(v))) << sh;
        // c holds every byte below 0xC0; the continuation bytes are those of them that are high.
        cont |= Word64(unsigned(_mm_movemask_epi8(_mm_and_si128(c, v)))) << sh;
        lead |= Word64(unsigned(_mm_movemask_epi8(l))) << sh;
        longLead |= Word64(unsigned(_mm_movemask_epi8(ll))) << sh;
    }
    return blockOf(p, high, cont, lead, longLead);
}

struct Ssse3Steps {
    struct Rep {
        __m128i hi;
        const Word8* rep;
    };
    SSSE3 static void prepare(const Word8* rep, Rep& r) noexcept { r = {spreadSource(rep), rep}; }
    static PairBlock block(const Word8* p) noexcept { return pairBlockSse2(p); }
    SSSE3 static void replace(const Rep& r, const Word8* p, Int n, Word64 bad, Word8*& d) noexcept {
        spreadSsse3(r.hi, r.rep, p, n, bad, d);
    }
};

[[gnu::flatten]] SSSE3 Int replaceBlocks3Ssse3(const Word8* p, Int n, const Word8* rep, Word8*& q, Int room, Int& clean) noexcept {
    return replaceBlocksWith<Ssse3Steps>(p, n, rep, q, room, clean);
}

constexpr Kernels ssse3Kernels{"ssse3",           utf16Ssse3<false>,   utf16Ssse3<true>,
                               latin1Ssse3,       replace3Ssse3,       pairBlockSse2,
                               replaceBlocks3Ssse3, toUtf16Ssse3<false>, toUtf16Ssse3<true>};

#define AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

// The mask of the bytes of v in [from, from + n): a wrapping add moves the range to the
// bottom of the signed bytes, where one compare finds it.
AVX2 inline Word64 rangeMask(__m256i v, int from, int n) noexcept {
    const __m256i x = _mm256_add_epi8(v, _mm256_set1_epi8(char(0x80 - from)));
    return unsigned(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(char(-128 + n)), x)));
}

// Thirty-two bytes at a time, each class in one compare.
AVX2 PairBlock pairBlockAvx2(const Word8* p) noexcept {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto both = [](Word64 lo, Word64 hi) { return lo | hi << 32; };
    return blockOf(p, both(unsigned(_mm256_movemask_epi8(v0)), unsigned(_mm256_movemask_epi8(v1))),
                   both(rangeMask(v0, 0x80, 0x40), rangeMask(v1, 0x80, 0x40)),
                   both(rangeMask(v0, 0xC2, 0xE0 - 0xC2), rangeMask(v1, 0xC2, 0xE0 - 0xC2)),
                   both(rangeMask(v0, 0xE0, 0xF5 - 0xE0), rangeMask(v1, 0xE0, 0xF5 - 0xE0)));
}

// The replacement in the upper half of both lanes, behind the eight bytes a spread takes.
AVX2 inline __m256i spreadSourceAvx2(const Word8* rep) noexcept {
    const long long r = static_cast<long long>(Word64(rep[0]) | Word64(rep[1]) << 8 | Word64(rep[2]) << 16);
    return _mm256_set_epi64x(r, 0, r, 0);
}

// `groups` groups of eight bytes from p, each spread with its replacements in one 32-byte
// shuffle (the eight and the replacement in both lanes) and stored whole; bad holds no bit
// past the n bytes that count. Returns where those end: each leaves one byte, each bad one two
// more.
AVX2 inline Word8* spreadAvx2(__m256i hi, const Word8* p, Int n, Int groups, Word64 bad, Word8* q) noexcept {
    Word8* d = q;
#pragma GCC unroll 8
    for (Int g = 0; g < groups; ++g) {
        // Four times the group's eight bits, in one rotation and one mask: len4 is read at that
        // index as it stands; the shuffle row is the group's bits themselves (m4 / 4 costs no
        // shift, the row's address being m4 * 8 from the first).
        const std::size_t m4 = std::rotr(bad, int(8 * g) - 2) & 0x3FC;
        Word64 x;
        std::memcpy(&x, p + 8 * g, 8);
        const __m256i src = _mm256_blend_epi32(_mm256_set1_epi64x(static_cast<long long>(x)), hi, 0xCC);
        const __m256i t = _mm256_load_si256(reinterpret_cast<const __m256i*>(spreadShuffles.shuf[m4 / 4]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_shuffle_epi8(src, t));
        d += spreadShuffles.len4[m4];
    }
    return q + n + 2 * std::popcount(bad);
}

// A last group of fewer than eight is spread whole too (its bytes are readable).
AVX2 void replace3Avx2(const Word8* p, Int n, Word64 bad, const Word8* rep, Word8*& q) noexcept {
    if (n < 64) bad &= (Word64(1) << n) - 1;
    q = spreadAvx2(spreadSourceAvx2(rep), p, n, (n + 7) / 8, bad, q);
}

// Within a run of blocks all 64 bytes are readable and have room: always eight groups.
struct Avx2Steps {
    using Rep = __m256i;
    AVX2 static void prepare(const Word8* rep, Rep& r) noexcept { r = spreadSourceAvx2(rep); }
    AVX2 static PairBlock block(const Word8* p) noexcept { return pairBlockAvx2(p); }
    AVX2 static void replace(const Rep& r, const Word8* p, Int n, Word64 bad, Word8*& d) noexcept {
        d = spreadAvx2(r, p, n, 8, bad, d);
    }
};

[[gnu::flatten]] AVX2 Int replaceBlocks3Avx2(const Word8* p, Int n, const Word8* rep, Word8*& q, Int room, Int& clean) noexcept {
    return replaceBlocksWith<Avx2Steps>(p, n, rep, q, room, clean);
}

constexpr Kernels avx2Kernels{"avx2",             utf16Ssse3<false>,   utf16Ssse3<true>,
                              latin1Ssse3,        replace3Avx2,        pairBlockAvx2,
                              replaceBlocks3Avx2, toUtf16Ssse3<false>, toUtf16Ssse3<true>};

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

const Kernels* avx2() noexcept {
#ifdef QZ_WIDEN_X86
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("ssse3");
    }();
    return has ? &avx2Kernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels& chosen() noexcept {
    static const Kernels* k = avx2() ? avx2() : ssse3() ? ssse3() : &portableKernels;
    return *k;
}

} // namespace qz::Data::Text::Internal::Encoding::Widen
