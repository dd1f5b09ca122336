#pragma once
// Limb arrays: byte buffers viewed as 64-bit limbs, least significant limb first.
//
// Representation, shared by every layer of the big numbers:
//
//  * One heap block per array: a small header (atomic reference count, capacity, current
//    byte size) followed inline by the limbs. `WordArray` is an immutable, reference-counted
//    handle to such a block; copying it bumps the count. The default-constructed `WordArray`
//    is the empty array (no block at all), so zero never allocates.
//  * `MutableWordArray` is a handle to the same kind of block while it is being filled. It
//    has reference semantics (copies alias the same limbs) and belongs to the code that
//    created it until `unsafeFreeze` turns it into a `WordArray` without copying.
//  * Producers allocate the largest size a result can need, fill it, shrink the block in
//    place (only the byte size changes; nothing moves) and freeze it. Nothing grows.
//  * Small blocks are recycled: a freed block of at most a few dozen limbs goes to a cache
//    kept by the freeing thread (any thread may free a block), and the next allocation of
//    that capacity on that thread takes it back, sparing the heap allocator on the hottest
//    paths. Each thread's cache is bounded and released when the thread exits; builds with
//    AddressSanitizer bypass it so that every block keeps its own heap lifetime.
//  * The limb count is the byte size divided by 8, rounded down; a block may carry a byte
//    size that is not a multiple of 8 (arrays from raw bytes), which the big-natural
//    validity check looks at.
//
// The unboxed array and its boxed one-field record are the same C++ type. Callers in other
// namespaces should write `using qz::Orvik::Num::WordArray::WordArray;` (a using-declaration)
// rather than a using-directive, since the class shares its name with this namespace.
#include "qz/Exception.hpp"
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace qz::Orvik::Num::WordArray {

namespace detail {

// Freed small blocks are kept per thread for reuse (see the notes above). AddressSanitizer
// builds bypass the cache so that its quarantine and redzones see every block.
#if defined(__SANITIZE_ADDRESS__)
#define QZ_WORDARRAY_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_WORDARRAY_CACHE 0
#endif
#endif
#ifndef QZ_WORDARRAY_CACHE
#define QZ_WORDARRAY_CACHE 1
#endif

// Blocks of 1 to 32 limbs are recycled, at most 8 of each capacity per thread: enough for
// the operands and results of loops over numbers of up to a couple of thousand bits, while
// a thread holds at most some 40 KiB of idle blocks.
inline constexpr Int kCacheMaxLimbs = 32;
inline constexpr Int kCachedLimbs = QZ_WORDARRAY_CACHE ? kCacheMaxLimbs : 0;
inline constexpr unsigned char kCachePerSize = 8;

struct FreeBlock {
    FreeBlock* next;
};
enum class CacheState : unsigned char { Unused, Live, Closed };
// Trivially constructed and destroyed, so reaching it costs no guard; the clean-up at thread
// exit is registered on the first block the thread keeps.
struct BlockCache {
    FreeBlock* head[kCacheMaxLimbs + 1];
    unsigned char count[kCacheMaxLimbs + 1];
    CacheState state;
};
// Initial-exec: the library is linked, not loaded on demand, and going through
// __tls_get_addr on every allocation would cost much of what the cache saves.
extern constinit thread_local BlockCache tlBlockCache __attribute__((tls_model("initial-exec")));

struct WordArrayBuf final : RcObject {
    // Limbs of room, fixed when the block is made (the byte size below may shrink); the
    // cache files freed blocks by it.
    std::uint32_t capacity = 0;
    Int bytes = 0; // current byte size

    Word* limbs() noexcept { return reinterpret_cast<Word*>(this + 1); }
    const Word* limbs() const noexcept { return reinterpret_cast<const Word*>(this + 1); }

    // A fresh block with room for at least `nbytes` bytes (rounded up to whole limbs);
    // contents undefined. A negative or unrepresentable size raises the overflow exception.
    // Inline: every big-number result allocates one of these.
    static WordArrayBuf* allocateBytes(Int nbytes) {
        constexpr Int header = static_cast<Int>(sizeof(WordArrayBuf));
        if (nbytes < 0 || nbytes > INT64_MAX - header - 7) [[unlikely]]
            badSize();
        Int n = (nbytes + 7) >> 3;
        void* mem = nullptr;
        if (n >= 1 && n <= kCachedLimbs) {
            BlockCache& c = tlBlockCache;
            if (FreeBlock* b = c.head[n]) {
                c.head[n] = b->next;
                --c.count[n];
                mem = b;
            }
        }
        if (mem == nullptr) mem = heapBlock(n);
        auto* p = new (mem) WordArrayBuf();
        // Blocks beyond 2^32 limbs are never cached; their capacity reads as 0.
        p->capacity = n <= Int(UINT32_MAX) ? static_cast<std::uint32_t>(n) : 0;
        p->bytes = nbytes;
        return p;
    }
    // Out of line, so that the many inlined handle destructors stay small.
    static void rcDestroy(WordArrayBuf* p) noexcept;
    // Raises the overflow exception.
    [[noreturn]] static void badSize();

private:
    // Room for the header and n limbs from the heap.
    static void* heapBlock(Int n);
};
static_assert(sizeof(WordArrayBuf) == 2 * sizeof(Word));

// False in builds where freed blocks always go straight back to the heap.
inline constexpr bool blockCacheEnabled() noexcept { return kCachedLimbs > 0; }

// Read-only limb storage of the empty array, so data() is never null.
inline constexpr Word emptyLimbs[1] = {0};

} // namespace detail

class MutableWordArray;

// Immutable limb array (`WordArray#` and its boxed record `WordArray`).
class WordArray {
public:
    WordArray() noexcept = default;

    Int size() const noexcept { return p_ ? p_->bytes >> 3 : 0; }
    Int byteSize() const noexcept { return p_ ? p_->bytes : 0; }
    bool empty() const noexcept { return size() == 0; }
    const Word* data() const noexcept { return p_ ? p_->limbs() : detail::emptyLimbs; }
    const Word8* bytes() const noexcept { return reinterpret_cast<const Word8*>(data()); }
    Word operator[](Int i) const noexcept { return data()[i]; }

    // The block this handle refers to (null for the block-less empty array); two handles
    // with the same identity share their limbs.
    const void* identity() const noexcept { return p_.get(); }

    // An array holding a copy of `n` raw bytes (any byte size, not only whole limbs).
    static WordArray fromBytes(const void* src, Int n);

private:
    friend class MutableWordArray;
    friend WordArray unsafeFreeze(MutableWordArray m) noexcept;
    explicit WordArray(Rc<detail::WordArrayBuf> p) noexcept : p_(std::move(p)) {}
    Rc<detail::WordArrayBuf> p_;
};

// Mutable limb array being filled. Mutation goes through the handle, as through a pointer.
class MutableWordArray {
public:
    MutableWordArray() noexcept = default;

    Int size() const noexcept { return p_->bytes >> 3; }
    Int byteSize() const noexcept { return p_->bytes; }
    Word* data() const noexcept { return p_->limbs(); }
    Word& operator[](Int i) const noexcept { return p_->limbs()[i]; }
    const void* identity() const noexcept { return p_.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(p_); }

    // A fresh array of `nbytes` bytes, contents undefined (any byte size).
    static MutableWordArray newBytes(Int nbytes) {
        MutableWordArray m;
        m.p_ = Rc<detail::WordArrayBuf>::adopt(detail::WordArrayBuf::allocateBytes(nbytes));
        return m;
    }
    // Shrinks the byte size in place (never grows).
    void setByteSize(Int nbytes) const noexcept {
        if (nbytes >= 0 && nbytes < p_->bytes) p_->bytes = nbytes;
    }

private:
    friend WordArray unsafeFreeze(MutableWordArray m) noexcept;
    Rc<detail::WordArrayBuf> p_;
};

// Freezes without copying; the handle must not be written through afterwards.
inline WordArray unsafeFreeze(MutableWordArray m) noexcept { return WordArray(std::move(m.p_)); }

// ---------------------------------------------------------------------------------------
// Sizes and allocation

inline constexpr Int wordsToBytes(Int n) noexcept {
    return static_cast<Int>(static_cast<Word>(n) * 8);
}
inline constexpr Int bytesToWords(Int b) noexcept {
    return static_cast<Int>(static_cast<Word>(b) / 8);
}
// n limbs, contents undefined; a negative or unrepresentable count raises overflow.
inline MutableWordArray newWordArray(Int n) {
    if (n < 0 || n > INT64_MAX / 8) [[unlikely]]
        detail::WordArrayBuf::badSize();
    return MutableWordArray::newBytes(n * 8);
}
inline Int wordArraySize(const WordArray& a) noexcept { return a.size(); }
inline Int mwaSize(const MutableWordArray& m) noexcept { return m.size(); }
// The most significant limb (the array must not be empty).
inline Word wordArrayLast(const WordArray& a) noexcept { return a[a.size() - 1]; }
WordArray wordArrayFromWord(Word w);
// [l, h], no trimming.
WordArray wordArrayFromWord2(Word h, Word l);

void mwaTrimZeroes(const MutableWordArray& m) noexcept;

// ---------------------------------------------------------------------------------------
// Builders: allocate, run the filling action on the fresh array(s), freeze without copying.

template <class F>
WordArray withNewWordArray(Int n, F&& fill) {
    MutableWordArray m = newWordArray(n);
    static_cast<F&&>(fill)(m);
    return unsafeFreeze(std::move(m));
}
template <class F>
std::pair<WordArray, WordArray> withNewWordArray2(Int n1, Int n2, F&& fill) {
    MutableWordArray m1 = newWordArray(n1);
    MutableWordArray m2 = newWordArray(n2);
    static_cast<F&&>(fill)(m1, m2);
    return {unsafeFreeze(std::move(m1)), unsafeFreeze(std::move(m2))};
}
template <class F>
WordArray withNewWordArrayTrimmed(Int n, F&& fill) {
    MutableWordArray m = newWordArray(n);
    static_cast<F&&>(fill)(m);
    mwaTrimZeroes(m);
    return unsafeFreeze(std::move(m));
}
template <class F>
std::pair<WordArray, WordArray> withNewWordArray2Trimmed(Int n1, Int n2, F&& fill) {
    MutableWordArray m1 = newWordArray(n1);
    MutableWordArray m2 = newWordArray(n2);
    static_cast<F&&>(fill)(m1, m2);
    mwaTrimZeroes(m1);
    mwaTrimZeroes(m2);
    return {unsafeFreeze(std::move(m1)), unsafeFreeze(std::move(m2))};
}
// The action returns a truth int; 0 drops the array.
template <class F>
std::optional<WordArray> withNewWordArrayTrimmedMaybe(Int n, F&& fill) {
    MutableWordArray m = newWordArray(n);
    Int keep = static_cast<F&&>(fill)(m);
    if (keep == 0) return std::nullopt;
    mwaTrimZeroes(m);
    return unsafeFreeze(std::move(m));
}

// ---------------------------------------------------------------------------------------
// Reading, writing and copying

// Unchecked: the caller keeps the index below the limb count.
inline Word mwaRead(const MutableWordArray& m, Int i) noexcept { return m[i]; }
inline void mwaWrite(const MutableWordArray& m, Int i, Word w) noexcept { m[i] = w; }
// 0 for a negative index or one past the end.
inline Word mwaReadOrZero(const MutableWordArray& m, Int i) noexcept {
    return i < 0 || i >= m.size() ? 0 : m[i];
}
void mwaFill(const MutableWordArray& m, Word w, Int start, Int count) noexcept;
void mwaArrayCopy(const MutableWordArray& dst, Int di, const WordArray& src, Int si,
                  Int count) noexcept;
// Copies all of src to the start of dst, then shrinks dst to src's limb count.
void mwaInitCopyShrink(const MutableWordArray& dst, const WordArray& src) noexcept;
// Shrinks to n limbs (n at most the current count).
inline void mwaSetSize(const MutableWordArray& m, Int n) noexcept { m.setByteSize(n * 8); }
// Shrinks by k limbs (k = 0: nothing).
inline void mwaShrink(const MutableWordArray& m, Int k) noexcept {
    if (k != 0) mwaSetSize(m, m.size() - k);
}
// w != 0: writes w at i; w = 0: drops the last limb.
inline void mwaWriteOrShrink(const MutableWordArray& m, Word w, Int i) noexcept {
    if (w != 0) m[i] = w;
    else mwaShrink(m, 1);
}
// w != 0: writes w into the last limb; w = 0: drops the last limb.
inline void mwaWriteMostSignificant(const MutableWordArray& m, Word w) noexcept {
    if (w != 0) m[m.size() - 1] = w;
    else mwaShrink(m, 1);
}

// ---------------------------------------------------------------------------------------
// Zero limbs and trimming

// Consecutive zero limbs from index i downward.
Int mwaClzAt(const MutableWordArray& m, Int i) noexcept;
Int waClzAt(const WordArray& a, Int i) noexcept;
Int mwaClz(const MutableWordArray& m) noexcept;

// ---------------------------------------------------------------------------------------
// In-place addition and subtraction (limbs wrap modulo 2^64)

// Adds w at limb i and carries upward; the caller leaves room for the last carry.
void mwaAddInplaceWord(const MutableWordArray& m, Int i, Word w) noexcept;
void mwaAddInplaceArray(const MutableWordArray& m, Int off, const WordArray& b) noexcept;
// Subtracts w at limb i with the borrow carried upward; 0 when a borrow runs off the end.
Int mwaSubInplaceWord(const MutableWordArray& m, Int i, Word w) noexcept;
// Subtracts b at the offset, its most significant limb first; 0 at the first failure.
Int mwaSubInplaceArray(const MutableWordArray& m, Int off, const WordArray& b) noexcept;
Int mwaSubInplaceMutableArray(const MutableWordArray& m, Int off,
                              const MutableWordArray& b) noexcept;
// The subtraction ignoring a failure, then a trim.
void mwaSubInplaceArrayTrim(const MutableWordArray& m, Int off, const WordArray& b) noexcept;
// dst (n + 1 limbs) = a (n limbs) + w; a spare top limb is shrunk away.
void mwaInitArrayPlusWord(const MutableWordArray& dst, const WordArray& a, Word w) noexcept;
// dst[i] = f(a[i], b[i]) for i below the smaller limb count.
template <class F>
void mwaInitArrayBinOp(const MutableWordArray& dst, const WordArray& a, const WordArray& b,
                       F&& f) {
    Int n = a.size() < b.size() ? a.size() : b.size();
    const Word* ap = a.data();
    const Word* bp = b.data();
    Word* d = dst.data();
    for (Int i = 0; i < n; ++i) d[i] = f(ap[i], bp[i]);
}

// ---------------------------------------------------------------------------------------
// Comparisons

// Compares a and b aligned at their most significant limbs.
Ordering wordArrayCompareMSWords(const WordArray& a, const WordArray& b) noexcept;
// Compares limbs k.. of m (which may carry top zero limbs) with b.
Ordering mwaTrimCompare(Int k, const MutableWordArray& m, const WordArray& b) noexcept;

} // namespace qz::Orvik::Num::WordArray
