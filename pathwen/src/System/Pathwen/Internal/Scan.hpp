#pragma once
// Searching a path for separator units sixteen units at a time. A path component is a few
// units long and a loop with one branch per unit mispredicts at the end of each one; here the
// sixteen units of a block are compared at once and the position read from a bit mask. Reads
// stay inside the path: a short end is read as the last sixteen units, or unit by unit
// without branches when the whole path is shorter than a block. UnitBits keeps the matches of
// 64 units in one word, so that a usual path is read once however many names it holds.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace qz::System::Pathwen::Internal {

// The units equal to one of Cs.
template <class U, U... Cs>
struct UnitScan {
    static constexpr std::size_t block = 16;

    static bool is(U c) noexcept { return ((c == Cs) | ...); }

    // One bit per unit of the block at d, set where the unit matches.
    static unsigned blockMask(const U* d) noexcept {
#if defined(__SSE2__)
        if constexpr (sizeof(U) == 1) {
            return static_cast<unsigned>(_mm_movemask_epi8(eq(load(d))));
        } else if constexpr (sizeof(U) == 2) {
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(eq(load(d)), eq(load(d + 8)))));
        } else {
            const __m128i lo = _mm_packs_epi32(eq(load(d)), eq(load(d + 4)));
            const __m128i hi = _mm_packs_epi32(eq(load(d + 8)), eq(load(d + 12)));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
        }
#else
        return shortMask(d, block);
#endif
    }
    // One bit per unit of the n (at most 16) units at d.
    static unsigned shortMask(const U* d, std::size_t n) noexcept {
        unsigned m = 0;
        for (std::size_t k = 0; k < n; ++k) m |= static_cast<unsigned>(is(d[k])) << k;
        return m;
    }

    // Index just behind the last matching unit of d[0, n), or 0 when there is none.
    static std::size_t last(const U* d, std::size_t n) noexcept {
        if (n < block) {
            const unsigned m = shortMask(d, n);
            return m ? static_cast<std::size_t>(32 - __builtin_clz(m)) : 0;
        }
        std::size_t i = n;
        for (; i >= block; i -= block)
            if (const unsigned m = blockMask(d + i - block)) return i - block + static_cast<std::size_t>(32 - __builtin_clz(m));
        if (i == 0) return 0;
        // The first units, read as the start of the first block.
        const unsigned m = blockMask(d) & ((1u << i) - 1);
        return m ? static_cast<std::size_t>(32 - __builtin_clz(m)) : 0;
    }
    // The number of matching units of d[0, n).
    static std::size_t count(const U* d, std::size_t n) noexcept {
        if (n < block) return static_cast<std::size_t>(__builtin_popcount(shortMask(d, n)));
        std::size_t c = 0, i = 0;
        for (; i + block <= n; i += block) c += static_cast<std::size_t>(__builtin_popcount(blockMask(d + i)));
        if (i < n) c += static_cast<std::size_t>(__builtin_popcount(blockMask(d + n - block) >> (block - (n - i))));
        return c;
    }

    // One bit per unit of d[w, w + 64) cut at n, set where the unit matches.
    static std::uint64_t wordMask(const U* d, std::size_t w, std::size_t n) noexcept {
        if (n < block) return shortMask(d, n);
        std::uint64_t m = 0;
        std::size_t k = 0;
        for (; k < 64 && w + k + block <= n; k += block) m |= static_cast<std::uint64_t>(blockMask(d + w + k)) << k;
        if (k < 64 && w + k < n) // the last units, read as the end of the final block
            m |= static_cast<std::uint64_t>(blockMask(d + n - block) >> (block - (n - w - k))) << k;
        return m;
    }

private:
#if defined(__SSE2__)
    static __m128i load(const U* d) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)); }
    static __m128i eq(__m128i v) noexcept {
        __m128i r = _mm_setzero_si128();
        ((r = _mm_or_si128(r, eqUnit(v, Cs))), ...);
        return r;
    }
    static __m128i eqUnit(__m128i v, U c) noexcept {
        if constexpr (sizeof(U) == 1) return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
        else if constexpr (sizeof(U) == 2) return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c)));
        else return _mm_cmpeq_epi32(v, _mm_set1_epi32(static_cast<int>(c)));
    }
#endif
};

// The matching units of one path read 64 units at a time: each word is read once, and
// the ends of names and of separator runs come from its bits.
template <class Scan, class U>
class UnitBits {
public:
    UnitBits(const U* d, std::size_t n) noexcept : d_(d), n_(n) {}

    // Index of the first matching unit of [i, n), or n.
    std::size_t next(std::size_t i) noexcept { return find<true>(i); }
    // Index of the first unit of [i, n) that does not match, or n.
    std::size_t skip(std::size_t i) noexcept { return find<false>(i); }

private:
    template <bool match>
    std::size_t find(std::size_t i) noexcept {
        while (i < n_) {
            const std::size_t w = i & ~std::size_t{63};
            if (w != base_) {
                base_ = w;
                word_ = Scan::wordMask(d_, w, n_);
            }
            // Bits past the end read as non-matching; a hit there is cut to n.
            const std::uint64_t m = (match ? word_ : ~word_) >> (i - w);
            if (m) {
                const std::size_t r = i + static_cast<std::size_t>(__builtin_ctzll(m));
                return r < n_ ? r : n_;
            }
            i = w + 64;
        }
        return n_;
    }

    const U* d_;
    std::size_t n_;
    std::size_t base_ = ~std::size_t{0};
    std::uint64_t word_ = 0;
};

} // namespace qz::System::Pathwen::Internal
