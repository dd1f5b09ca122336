/*
 * Keeps numbers as arrays of 64-bit limbs, least significant limb first, and supplies the block
 * recycling, copying, in-place arithmetic and comparison for them. A released small block goes
 * onto a per-thread free list chosen by its capacity, while other blocks return to the heap.
 * Arrays are filled while mutable and then frozen. The arithmetic passes carries and borrows
 * upward limb by limb, and the trimming steps then drop zero limbs from the top.
 */
#include "Orvik/Num/WordArray.hpp"

#include "qz/Exception.hpp"

#include <cstddef>
#include <cstdint>

namespace qz::Orvik::Num::WordArray {

namespace detail {

void WordArrayBuf::badSize() { throwOverflow(); }

// The model is repeated here: GCC does not carry it over from the declaration to the
// definition, and this file's reads of the cache (every freed block) would otherwise go
// through __tls_get_addr.
constinit thread_local BlockCache tlBlockCache __attribute__((tls_model("initial-exec"))) = {};

namespace {

// Empties the cache when its thread exits. Blocks freed later on that thread (by other
// thread-local objects being destroyed) go straight back to the heap.
struct CacheCloser {
    ~CacheCloser() {
        BlockCache& c = tlBlockCache;
        c.state = CacheState::Closed;
        for (Int k = 1; k <= kCacheMaxLimbs; ++k) {
            FreeBlock* b = c.head[k];
            while (b != nullptr) {
                // The link is stored inside the freed block, so it must be read before the block
                // is deleted.
                FreeBlock* next = b->next;
                ::operator delete(static_cast<void*>(b));
                b = next;
            }
            c.head[k] = nullptr;
            c.count[k] = 0;
        }
    }
};

} // namespace

void* WordArrayBuf::heapBlock(Int n) {
    return ::operator new(sizeof(WordArrayBuf) + static_cast<std::size_t>(n) * 8);
}

// The capacity is read before the destructor ends the header's life. It picks the list, so every
// block in list n has room for n limbs.
void WordArrayBuf::rcDestroy(WordArrayBuf* p) noexcept {
    Int n = p->capacity;
    p->~WordArrayBuf();
    if (n >= 1 && n <= kCachedLimbs) {
        BlockCache& c = tlBlockCache;
        if (c.state != CacheState::Closed && c.count[n] < kCachePerSize) {
            if (c.state == CacheState::Unused) [[unlikely]] {
                // Constructed when this thread first caches a block, which registers the cleanup
                // at thread exit. Moving the state on to Live keeps later frees off this path.
                thread_local CacheCloser closer;
                (void)closer;
                c.state = CacheState::Live;
            }
            auto* b = static_cast<FreeBlock*>(static_cast<void*>(p));
            b->next = c.head[n];
            c.head[n] = b;
            ++c.count[n];
            return;
        }
    }
    ::operator delete(static_cast<void*>(p));
}

} // namespace detail

WordArray WordArray::fromBytes(const void* src, Int n) {
    MutableWordArray m = MutableWordArray::newBytes(n);
    if (n > 0) std::memcpy(m.data(), src, static_cast<std::size_t>(n));
    return unsafeFreeze(std::move(m));
}

WordArray wordArrayFromWord(Word w) {
    return withNewWordArray(1, [w](const MutableWordArray& m) { m[0] = w; });
}

WordArray wordArrayFromWord2(Word h, Word l) {
    return withNewWordArray(2, [h, l](const MutableWordArray& m) {
        m[0] = l;
        m[1] = h;
    });
}

void mwaFill(const MutableWordArray& m, Word w, Int start, Int count) noexcept {
    Word* d = m.data() + start;
    for (Int i = 0; i < count; ++i) d[i] = w;
}

void mwaArrayCopy(const MutableWordArray& dst, Int di, const WordArray& src, Int si,
                  Int count) noexcept {
    if (count > 0)
        std::memmove(dst.data() + di, src.data() + si, static_cast<std::size_t>(count) * 8);
}

void mwaInitCopyShrink(const MutableWordArray& dst, const WordArray& src) noexcept {
    Int n = src.size();
    if (n > 0) std::memmove(dst.data(), src.data(), static_cast<std::size_t>(n) * 8);
    mwaSetSize(dst, n);
}

namespace {
// Counts whole zero limbs, not bits, from index i downward. {5, 0, 0} from i = 2 gives 2; i = -1
// gives 0, which covers empty arrays.
Int clzAt(const Word* d, Int i) noexcept {
    Int n = 0;
    while (i >= 0 && d[i] == 0) {
        ++n;
        --i;
    }
    return n;
}
} // namespace

Int mwaClzAt(const MutableWordArray& m, Int i) noexcept { return clzAt(m.data(), i); }
Int waClzAt(const WordArray& a, Int i) noexcept { return clzAt(a.data(), i); }
Int mwaClz(const MutableWordArray& m) noexcept { return clzAt(m.data(), m.size() - 1); }

void mwaTrimZeroes(const MutableWordArray& m) noexcept {
    Int k = mwaClz(m);
    if (k > 0) mwaShrink(m, k);
}

void mwaAddInplaceWord(const MutableWordArray& m, Int i, Word w) noexcept {
    Word* d = m.data();
    Int n = m.size();
    // The caller guarantees a limb for the last carry; the bound only keeps a broken caller
    // from writing past the block.
    while (w != 0 && i < n) {
        Word s = d[i] + w;
        d[i] = s;
        // The sum wrapped exactly when it is smaller than the addend: {2^64-1, 7} plus 1 becomes
        // {0, 8}.
        w = s < w ? 1 : 0;
        ++i;
    }
}

void mwaAddInplaceArray(const MutableWordArray& m, Int off, const WordArray& b) noexcept {
    Word* d = m.data() + off;
    const Word* bp = b.data();
    Int nb = b.size();
    Word c = 0;
    for (Int j = 0; j < nb; ++j) {
        Word x = d[j];
        Word s = x + bp[j];
        Word c1 = s < x ? 1 : 0;
        Word s2 = s + c;
        Word c2 = s2 < s ? 1 : 0;
        d[j] = s2;
        // At most one of the two carries can be set: if x + bp[j] wrapped, s is at most 2^64-2 and
        // adding c cannot wrap again.
        c = c1 + c2;
    }
    mwaAddInplaceWord(m, off + nb, c);
}

// Returns 1 on success and 0 when a borrow runs past the top limb. On 0 the limbs already changed
// stay changed.
Int mwaSubInplaceWord(const MutableWordArray& m, Int i, Word w) noexcept {
    Word* d = m.data();
    Int n = m.size();
    while (w != 0) {
        if (i >= n) return 0;
        Word x = d[i];
        d[i] = x - w;
        w = x < w ? 1 : 0;
        ++i;
    }
    return 1;
}

namespace {
// Works from the top limb of b down; each borrow ripples up through limbs already handled. {0, 1}
// minus {1} gives {2^64-1, 0}, so a zero limb may remain on top.
template <class Src>
Int subInplace(const MutableWordArray& m, Int off, const Src& b) noexcept {
    for (Int j = b.size() - 1; j >= 0; --j)
        if (mwaSubInplaceWord(m, off + j, b[j]) == 0) return 0;
    return 1;
}
} // namespace

Int mwaSubInplaceArray(const MutableWordArray& m, Int off, const WordArray& b) noexcept {
    return subInplace(m, off, b);
}

Int mwaSubInplaceMutableArray(const MutableWordArray& m, Int off,
                              const MutableWordArray& b) noexcept {
    return subInplace(m, off, b);
}

// The underflow result is dropped, so the caller must know that m from off upward is at least b.
void mwaSubInplaceArrayTrim(const MutableWordArray& m, Int off, const WordArray& b) noexcept {
    static_cast<void>(subInplace(m, off, b));
    mwaTrimZeroes(m);
}

// dst needs one limb more than a, for a final carry: {2^64-1} plus 1 fills both as {0, 1}. Without
// that carry the spare limb is cut off.
void mwaInitArrayPlusWord(const MutableWordArray& dst, const WordArray& a, Word w) noexcept {
    Word* d = dst.data();
    const Word* ap = a.data();
    Int n = a.size();
    Word c = w;
    Int i = 0;
    while (i < n && c != 0) {
        Word s = ap[i] + c;
        d[i] = s;
        c = s < c ? 1 : 0;
        ++i;
    }
    if (i < n) {
        std::memmove(d + i, ap + i, static_cast<std::size_t>(n - i) * 8);
        mwaShrink(dst, 1);
    } else if (c != 0) {
        d[n] = c;
    } else {
        mwaShrink(dst, 1);
    }
}

// Aligns the arrays at their top limbs and ignores the surplus low limbs of the longer one, so {9,
// 5} and {5} compare EQ.
Ordering wordArrayCompareMSWords(const WordArray& a, const WordArray& b) noexcept {
    Int sa = a.size(), sb = b.size();
    if (sa == 0 && sb == 0) return EQ;
    if (sa == 0) return LT;
    if (sb == 0) return GT;
    const Word* ap = a.data();
    const Word* bp = b.data();
    for (Int i = sa - 1, j = sb - 1; i >= 0 && j >= 0; --i, --j) {
        if (bp[j] < ap[i]) return GT;
        if (ap[i] < bp[j]) return LT;
    }
    return EQ;
}

// Compares m without its lowest k limbs against b. Zero limbs on top of m are harmless, but the
// early LT relies on b having none: {9, 3, 0} with k = 1 equals {3}.
Ordering mwaTrimCompare(Int k, const MutableWordArray& m, const WordArray& b) noexcept {
    Int sa = m.size() - k;
    Int sb = b.size();
    if (sa < sb) return LT;
    const Word* mp = m.data() + k;
    const Word* bp = b.data();
    for (Int i = sa - 1; i >= 0; --i) {
        Word x = mp[i];
        Word y = i < sb ? bp[i] : 0;
        if (y < x) return GT;
        if (x < y) return LT;
    }
    return EQ;
}

} // namespace qz::Orvik::Num::WordArray
