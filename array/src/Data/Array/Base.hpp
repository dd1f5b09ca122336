#pragma once
// Arrays indexed by any index type: the classes IArray (immutable arrays) and MArray (mutable
// arrays used in a monad), the checked operations every array gets through them, the unboxed
// arrays UArray and STUArray, the boxed arrays Array, STArray and IOArray, freezing and
// thawing, and comparison, rendering and reading of unboxed arrays.
//
// Shape. An array has bounds (l, u), both inclusive, and n = rangeSize (l, u) elements at the
// 0-based offsets 0 .. n-1; the element of index x sits at offset `index (l, u) x`. The class
// methods work on offsets and check nothing; the operations users call turn indices into
// offsets through safeRangeSize and safeIndex, whose failures carry fixed messages:
//   "Negative range size"
//   "Error in array index; <offset> not in range [0..<count>)"
//   "MArray: undefined array element"                 (an unwritten boxed element)
//   "Data.Array.Base.safe_scale: Overflow; scale: <s>, n: <n>"
//
// Classes as instance tables. IArrayInstance<A> is keyed by the concrete array type
// (UArray<I, E>, Array<I, E>, a user's type); MArrayInstance<A, M> by the mutable array type
// and the monad tag it is used in (qz::STm, qz::IOm, qz::LazySTm, ...). Effects are direct:
// a "monadic" operation performs its effect when called. The monad tag only picks the
// instance; operations take it as an optional first template argument and otherwise use
// DefaultMonad<A> (STm for the state-thread arrays, IOm for the input/output ones).
//
// Lists of (offset, value) pairs handed to the unsafe class methods are push sources: a
// callable `src(sink)` that calls `sink(offset, value)` for every pair in list order. The
// user-facing operations build them from any range of pairs without materialising a list.
//
// Evaluation. Elements are values, so everything here is eager; the one deferred value of the
// boxed arrays, the unwritten element, is represented explicitly: reading it raises
// "MArray: undefined array element". Use Lazy<T> elements for arrays of deferred values.
#include "Data/Ix.hpp"
#include "Data/Typeable.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/Rc.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/StablePtr.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <ranges>
#include <vector>

namespace qz::Data::Array::Base {
using qz::Char;

using Data::Ix::Ix;
using Data::Ix::IxInstance;
template <class I>
using Bounds = std::pair<I, I>;

// =============================================================================================
// Failures and shared values (out of line, so that inlined checks build no text)

// "Negative range size", with a call stack naming `error` in Data.Array.Base.
[[noreturn, gnu::cold]] void negRangeError();
// The runtime library's own negative-range failure of its boxed arrays: the same text, no
// call stack.
[[noreturn, gnu::cold]] void negRange();
// The runtime library's own offset failure of its boxed arrays: "Error in array index; " i
// " not in range [0.." n ")", no call stack.
[[noreturn, gnu::cold]] void badSafeIndex(Int i, Int n);
// "Error in array index; " i " not in range [0.." n ")", with a call stack naming `error`.
[[noreturn, gnu::cold]] void indexError(Int i, Int n);
// Forcing the unwritten element: "MArray: undefined array element".
[[noreturn, gnu::cold]] void arrEleBottomError();
// "Data.Array.Base.safe_scale: Overflow; scale: " s ", n: " n
[[noreturn, gnu::cold]] void safeScaleError(Int scale, Int n);

// The value that stands for an element nobody has written. Arrays that can hold it (the boxed
// arrays) accept it wherever they accept an element; reading such a slot raises
// "MArray: undefined array element". Where the elements are deferred values (Lazy<E>) it is
// one: the deferred value that raises that failure when it is forced, not when it is read.
struct ArrEleBottom {
    template <class E>
    operator Lazy<E>() const;
};
inline constexpr ArrEleBottom arrEleBottom{};

template <class E>
ArrEleBottom::operator Lazy<E>() const {
    // One shared value per element type; copies share its computation and its failure.
    static const Lazy<E> bottom([]() -> E { arrEleBottomError(); });
    return bottom;
}

namespace detail {
template <class E>
struct IsLazy : std::false_type {};
template <class T>
struct IsLazy<Lazy<T>> : std::true_type {};
} // namespace detail

// What a slot that nobody has written holds, for every array that stores its elements as
// optional slots. Deferred elements (Lazy<T>) can hold arrEleBottom itself, so reading such a
// slot succeeds and only forcing what it gave raises; for other element types the slot is
// empty, and reading it raises "MArray: undefined array element".
template <class E>
std::optional<E> unwrittenSlot() {
    if constexpr (detail::IsLazy<E>::value) return std::optional<E>(static_cast<E>(arrEleBottom));
    else return std::nullopt;
}

// An element slot of a boxed array: an element, or the unwritten one. A mutable array type of
// the user's that stores ElemSlot<E> and takes newArray's initial element as ElemSlot<E> gets
// the class defaults of newArray_ and unsafeNewArray_ (newArray with arrEleBottom) for any
// element type E: an element converts to a written slot, arrEleBottom to the unwritten one
// (for deferred elements, the deferred failure: see unwrittenSlot).
template <class E>
class ElemSlot {
public:
    ElemSlot(const E& x) : v_(x) {}
    ElemSlot(E&& x) : v_(std::move(x)) {}
    ElemSlot(ArrEleBottom) : v_(unwrittenSlot<E>()) {}

    // False only for an unwritten slot whose read raises.
    bool isWritten() const noexcept { return v_.has_value(); }
    // The element; the unwritten one raises "MArray: undefined array element".
    const E& get() const {
        if (!v_) [[unlikely]]
            arrEleBottomError();
        return *v_;
    }

private:
    std::optional<E> v_;
};

// The count of the bounds; a negative count is refused before anything is allocated.
template <Ix I>
Int safeRangeSize(const Bounds<I>& b) {
    Int r = IxInstance<I>::rangeSize(b);
    if (r < 0) [[unlikely]]
        negRangeError();
    return r;
}

// The offset of x: the index class checks x against the bounds (with its own message), then
// the offset is checked against the count the array itself reports.
// The failure of an enumerable index that the single comparison below refused: the index
// class raises its error for an index outside the bounds, else the offset is outside the count.
// By value, so that a caller's loop keeps its arguments in registers.
template <Ix I>
[[noreturn, gnu::noinline, gnu::cold]] void safeIndexFailure(Bounds<I> b, Int n, I x) {
    indexError(IxInstance<I>::index(b, x), n);
}

template <Ix I>
[[gnu::always_inline]] inline Int safeIndex(const Bounds<I>& b, Int n, const I& x) {
    if constexpr (requires { IxInstance<I>::isEnum; }) {
        // For the enumerable index types both tests fold into one unsigned comparison against
        // a limit that depends only on the bounds and the count (so a loop computes it once):
        // x lies in the bounds and its offset below the count exactly when x - l < limit.
        // Anything else takes the full path, which fails in the order described above.
        Word k = Data::Ix::detail::toWord(x) - Data::Ix::detail::toWord(b.first);
        Word span = Data::Ix::detail::toWord(b.second) - Data::Ix::detail::toWord(b.first);
        Word limit = !(b.first <= b.second) || n <= 0 ? 0 : span < static_cast<Word>(n) ? span + 1 : static_cast<Word>(n);
        if (k < limit) [[likely]]
            return static_cast<Int>(k);
        safeIndexFailure(b, n, x);
    } else {
        Int k = IxInstance<I>::index(b, x);
        if (k >= 0 && k < n) [[likely]]
            return k;
        indexError(k, n);
    }
}

namespace detail {
// safeIndex where the count is still to be computed: the index class's own check runs first,
// then count(), then the offset test. So an index outside the bounds fails with the index
// class's message before the count is asked for, and the count's own work (a user's
// numElements, safeRangeSize's "Negative range size") happens only for an accepted index.
template <Ix I, class N>
Int safeIndexCounting(const Bounds<I>& b, const I& x, N&& count) {
    Int k = IxInstance<I>::index(b, x);
    Int n = count();
    if (k >= 0 && k < n) [[likely]]
        return k;
    indexError(k, n);
}

// The offsets of a run of indices of one bounds against one count, which is computed once,
// when the first offset is: the first index goes through safeIndexCounting, the others
// through safeIndex.
template <Ix I, class N>
class CountedOffsets {
public:
    CountedOffsets(const Bounds<I>& b, N count) : b_(b), count_(std::move(count)) {}
    Int operator()(const I& x) {
        if (known_) [[likely]]
            return safeIndex<I>(b_, n_, x);
        return safeIndexCounting<I>(b_, x, [this] {
            n_ = count_();
            known_ = true;
            return n_;
        });
    }

private:
    const Bounds<I>& b_;
    N count_;
    Int n_ = 0;
    bool known_ = false;
};
template <Ix I, class N>
CountedOffsets<I, std::decay_t<N>> countedOffsets(const Bounds<I>& b, N&& count) {
    return CountedOffsets<I, std::decay_t<N>>(b, std::forward<N>(count));
}
} // namespace detail

// =============================================================================================
// The classes

template <class A>
using IndexOf = typename A::index_type;
template <class A>
using ElemOf = typename A::element_type;

// The same array type constructor over another element type, or another index type.
template <class A, class E2>
struct RebindElem;
template <template <class, class> class T, class I, class E, class E2>
struct RebindElem<T<I, E>, E2> {
    using type = T<I, E2>;
};
template <class A, class I2>
struct RebindIndex;
template <template <class, class> class T, class I, class E, class I2>
struct RebindIndex<T<I, E>, I2> {
    using type = T<I2, E>;
};
// The result array type of a mapping: B when the caller names it (any array type of theirs),
// else the source's type constructor rebound; only the one used is looked at.
template <class B, class A, class E2>
struct MappedElem {
    using type = B;
};
template <class A, class E2>
struct MappedElem<void, A, E2> {
    using type = typename RebindElem<A, E2>::type;
};
template <class B, class A, class I2>
struct MappedIndex {
    using type = B;
};
template <class A, class I2>
struct MappedIndex<void, A, I2> {
    using type = typename RebindIndex<A, I2>::type;
};

// IArray: bounds, numElements, unsafeArray, unsafeAt, unsafeReplace, unsafeAccum,
// unsafeAccumArray (see the file comment for the pair sources).
template <class A>
struct IArrayInstance;

template <class A>
concept IArray = requires(const A& a, Int k) {
    typename A::index_type;
    typename A::element_type;
    { IArrayInstance<A>::bounds(a) } -> std::convertible_to<Bounds<typename A::index_type>>;
    { IArrayInstance<A>::numElements(a) } -> std::convertible_to<Int>;
    { IArrayInstance<A>::unsafeAt(a, k) } -> std::convertible_to<typename A::element_type>;
};

// MArray: getBounds, getNumElements, newArray, newArray_, unsafeNewArray_, unsafeRead,
// unsafeWrite, over a monad M (its superclass). An instance gives newArray or unsafeNewArray_
// (or both) and inherits the rest from MArrayDefaults.
template <class A, class M>
struct MArrayInstance;

template <class A, class M>
concept MArray = qz::Monad<M> && requires(const A& a, Int k) {
    typename A::index_type;
    typename A::element_type;
    { MArrayInstance<A, M>::getBounds(a) } -> std::convertible_to<Bounds<typename A::index_type>>;
    { MArrayInstance<A, M>::getNumElements(a) } -> std::convertible_to<Int>;
    { MArrayInstance<A, M>::unsafeRead(a, k) } -> std::convertible_to<typename A::element_type>;
};

// The monad a mutable array type is used in when the caller names none.
template <class A>
struct DefaultMonad;

namespace detail {
template <class M, class A>
struct MonadForT {
    using type = M;
};
template <class A>
struct MonadForT<void, A> {
    using type = typename DefaultMonad<A>::type;
};
} // namespace detail
template <class M, class A>
using MonadFor = typename detail::MonadForT<M, A>::type;

namespace detail {
// How many elements the checked operations may reach: the element count, unless the instance
// says fewer lie in its storage. An unboxed array cast to a wider element type keeps the count
// it was made with, and that count would run past its bytes.
template <class MI, class A>
Int reachableCount(const A& a) {
    if constexpr (requires { { MI::reachableElements(a) } -> std::convertible_to<Int>; })
        return MI::reachableElements(a);
    else
        return MI::getNumElements(a);
}
} // namespace detail

template <class A, class M, class Self = MArrayInstance<A, M>>
struct MArrayDefaults {
    using I = IndexOf<A>;
    using E = ElemOf<A>;
    // The count is checked before the array is allocated; x is written at every offset in
    // ascending order.
    static A newArray(const Bounds<I>& b, const E& x) {
        Int n = safeRangeSize(b);
        A a = Self::unsafeNewArray_(b);
        for (Int k = 0; k < n; ++k) Self::unsafeWrite(a, k, x);
        return a;
    }
    // Both are newArray (b, arrEleBottom). The unwritten element reaches the instance only where
    // its newArray can take it: an initial element of type ElemSlot<E>, an overload taking
    // ArrEleBottom, or Lazy elements. An instance whose newArray takes evaluated elements of a
    // plain type has no room for it, and defines newArray_ and unsafeNewArray_ itself.
    static A newArray_(const Bounds<I>& b) { return newBottomArray(b); }
    static A unsafeNewArray_(const Bounds<I>& b) { return newBottomArray(b); }

private:
    static A newBottomArray(const Bounds<I>& b) {
        if constexpr (requires { Self::newArray(b, arrEleBottom); }) {
            return Self::newArray(b, arrEleBottom);
        } else {
            static_assert(sizeof(A) == 0,
                          "MArrayDefaults: newArray_ and unsafeNewArray_ are newArray (b, arrEleBottom), which "
                          "this instance's newArray cannot take: take the initial element as ElemSlot<E> (or "
                          "add an overload taking ArrEleBottom), or define newArray_ and unsafeNewArray_");
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Class methods as free functions

template <IArray A>
Bounds<IndexOf<A>> bounds(const A& a) {
    return IArrayInstance<A>::bounds(a);
}
template <IArray A>
Int numElements(const A& a) {
    return IArrayInstance<A>::numElements(a);
}
template <IArray A>
ElemOf<A> unsafeAt(const A& a, Int k) {
    return IArrayInstance<A>::unsafeAt(a, k);
}

namespace detail {
// A push source over a range of pairs, optionally mapping the first component.
template <class R>
auto pairSource(const R& r) {
    return [&r](auto&& sink) {
        for (auto&& p : r) sink(std::get<0>(p), std::get<1>(p));
    };
}
} // namespace detail

template <class A, class R>
    requires IArray<A>
A unsafeArray(const Bounds<IndexOf<A>>& b, const R& pairs) {
    return IArrayInstance<A>::unsafeArray(b, detail::pairSource(pairs));
}
template <IArray A, class R>
A unsafeReplace(const A& a, const R& pairs) {
    return IArrayInstance<A>::unsafeReplace(a, detail::pairSource(pairs));
}
template <IArray A, class F, class R>
A unsafeAccum(F f, const A& a, const R& pairs) {
    return IArrayInstance<A>::unsafeAccum(f, a, detail::pairSource(pairs));
}
template <class A, class F, class R>
    requires IArray<A>
A unsafeAccumArray(F f, const ElemOf<A>& x, const Bounds<IndexOf<A>>& b, const R& pairs) {
    return IArrayInstance<A>::unsafeAccumArray(f, x, b, detail::pairSource(pairs));
}

template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
Bounds<IndexOf<A>> getBounds(const A& a) {
    return MArrayInstance<A, MonadFor<M, A>>::getBounds(a);
}
template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
Int getNumElements(const A& a) {
    return MArrayInstance<A, MonadFor<M, A>>::getNumElements(a);
}
template <class A, class M = void>
    requires MArray<A, MonadFor<M, A>>
A newArray(const Bounds<IndexOf<A>>& b, const ElemOf<A>& x) {
    return MArrayInstance<A, MonadFor<M, A>>::newArray(b, x);
}
template <class A, class M = void>
    requires MArray<A, MonadFor<M, A>>
A newArray_(const Bounds<IndexOf<A>>& b) {
    return MArrayInstance<A, MonadFor<M, A>>::newArray_(b);
}
template <class A, class M = void>
    requires MArray<A, MonadFor<M, A>>
A unsafeNewArray_(const Bounds<IndexOf<A>>& b) {
    return MArrayInstance<A, MonadFor<M, A>>::unsafeNewArray_(b);
}
template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
ElemOf<A> unsafeRead(const A& a, Int k) {
    return MArrayInstance<A, MonadFor<M, A>>::unsafeRead(a, k);
}
template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
void unsafeWrite(const A& a, Int k, const ElemOf<A>& x) {
    MArrayInstance<A, MonadFor<M, A>>::unsafeWrite(a, k, x);
}

// =============================================================================================
// Unboxed storage
//
// Element k of a fixed-size type of s bytes occupies bytes k*s .. k*s+s-1 in native (little-
// endian) byte order; Bool element k is bit k mod 64 of the 64-bit word k div 64. The storage
// starts on a 16-byte boundary. Seventeen element types: Bool, Char, Int, Word, Ptr (any
// object pointer), FunPtr (any function pointer), Float, Double, StablePtr, Int8..Int64,
// Word8..Word64 (Int and Int64, Word and Word64 are one type each in C++).

namespace detail {

// A byte array: header and payload in one allocation. Shared by a mutable array and the
// immutable arrays frozen from it without a copy.
class Bytes final : public RcObject {
public:
    static constexpr std::size_t kHeader = 16;
    // size >= 0; zeroed storage when asked (and always for size 0).
    static Rc<Bytes> allocate(Int size, bool zeroed);
    // A new byte array holding a copy of all of this one's bytes.
    Rc<Bytes> clone() const;
    Int size() const noexcept { return size_; }
    unsigned char* data() noexcept { return reinterpret_cast<unsigned char*>(this) + kHeader; }
    const unsigned char* data() const noexcept { return reinterpret_cast<const unsigned char*>(this) + kHeader; }
    static void rcDestroy(Bytes* p) noexcept;

private:
    explicit Bytes(Int s) noexcept : size_(s) {}
    Int size_;
};

template <class T>
struct IsStablePtr : std::false_type {};
template <class T>
struct IsStablePtr<StablePtr<T>> : std::true_type {};

template <class E>
inline constexpr bool isFixedElem =
    std::is_same_v<E, Int8> || std::is_same_v<E, Int16> || std::is_same_v<E, Int32> ||
    std::is_same_v<E, Int64> || std::is_same_v<E, Word8> || std::is_same_v<E, Word16> ||
    std::is_same_v<E, Word32> || std::is_same_v<E, Word64> || std::is_same_v<E, Char> ||
    std::is_same_v<E, Float> || std::is_same_v<E, Double> || std::is_pointer_v<E> || IsStablePtr<E>::value;

} // namespace detail

// The C library's memcpy over the payloads of two byte arrays: `count` bytes from the first
// payload byte of `src` to the first payload byte of `dst`; answers the destination address
// memcpy returns. memcpy_freeze copies from a mutable byte array, memcpy_thaw from an
// immutable one. A count past either array's size raises an error before anything is copied.
void* memcpy_freeze(detail::Bytes& dst, detail::Bytes& src, std::size_t count);
void* memcpy_thaw(detail::Bytes& dst, const detail::Bytes& src, std::size_t count);

template <class E>
concept UnboxedElem = std::is_same_v<E, bool> || detail::isFixedElem<E>;

// ---------------------------------------------------------------------------------------------
// Byte sizes

// scale * n, or the overflow error when n > (2^63-1) / scale. A negative n passes the test.
inline Int safe_scale(Int scale, Int n) {
    if (std::numeric_limits<Int>::max() / scale < n) [[unlikely]]
        safeScaleError(scale, n);
    return static_cast<Int>(static_cast<Word>(scale) * static_cast<Word>(n));
}
inline Int fLOAT_SCALE(Int n) { return safe_scale(4, n); }
inline Int dOUBLE_SCALE(Int n) { return safe_scale(8, n); }
inline Int wORD_SCALE(Int n) { return safe_scale(8, n); }
// 8 * ceil(n / 64), computed on the unsigned word: never overflows for n >= 0.
inline constexpr Int bOOL_SCALE(Int n) noexcept {
    return static_cast<Int>(((static_cast<Word>(n) + 63) >> 6) << 3);
}
inline constexpr Int bOOL_INDEX(Int k) noexcept { return k >> 6; }
inline constexpr Word bOOL_BIT(Int k) noexcept { return Word{1} << (k & 63); }
inline constexpr Word bOOL_NOT_BIT(Int k) noexcept { return ~bOOL_BIT(k); }

namespace detail {

template <UnboxedElem E>
Int byteSizeOf(Int n) {
    if constexpr (std::is_same_v<E, bool>) return bOOL_SCALE(n);
    else if constexpr (sizeof(E) == 1) return n;
    else return safe_scale(static_cast<Int>(sizeof(E)), n);
}

// How many elements of E fit in `bytes` of storage (Bool reads whole 64-bit words).
template <UnboxedElem E>
constexpr Int capacityOf(Int bytes) noexcept {
    if constexpr (std::is_same_v<E, bool>) {
        Int words = bytes / 8;
        return words > std::numeric_limits<Int>::max() / 64 ? std::numeric_limits<Int>::max() : words * 64;
    } else {
        return bytes / static_cast<Int>(sizeof(E));
    }
}

template <UnboxedElem E>
inline E load(const unsigned char* p, Int k) noexcept {
    if constexpr (std::is_same_v<E, bool>) {
        Word w = __atomic_load_n(reinterpret_cast<const Word*>(p) + bOOL_INDEX(k), __ATOMIC_RELAXED);
        return (w & bOOL_BIT(k)) != 0;
    } else {
        E x;
        std::memcpy(&x, p + k * static_cast<Int>(sizeof(E)), sizeof(E));
        return x;
    }
}

// Bool: one atomic read-modify-write of the word, so that writes to neighbouring elements
// from several threads are never lost.
template <UnboxedElem E>
inline void store(unsigned char* p, Int k, E x) noexcept {
    if constexpr (std::is_same_v<E, bool>) {
        Word* w = reinterpret_cast<Word*>(p) + bOOL_INDEX(k);
        if (x) __atomic_fetch_or(w, bOOL_BIT(k), __ATOMIC_RELAXED);
        else __atomic_fetch_and(w, bOOL_NOT_BIT(k), __ATOMIC_RELAXED);
    } else {
        std::memcpy(p + k * static_cast<Int>(sizeof(E)), &x, sizeof(E));
    }
}

// Storage of the given count, checked: a negative count is refused ("Negative range size")
// and an oversized one raises the overflow error, both before anything is allocated.
template <UnboxedElem E>
Rc<Bytes> allocateFor(Int n, bool zeroed) {
    if (n < 0) [[unlikely]]
        negRangeError();
    return Bytes::allocate(byteSizeOf<E>(n), zeroed);
}

// Stores x at offsets 0 .. n-1 (Bool: one fill of every byte).
template <UnboxedElem E>
void fill(Bytes& b, Int n, E x) {
    unsigned char* p = b.data();
    if constexpr (std::is_same_v<E, bool>) {
        std::memset(p, x ? 0xFF : 0x00, static_cast<std::size_t>(b.size()));
    } else {
        for (Int k = 0; k < n; ++k) std::memcpy(p + k * static_cast<Int>(sizeof(E)), &x, sizeof(E));
    }
}

template <UnboxedElem E>
bool allBitsZero(const E& x) noexcept {
    if constexpr (std::is_same_v<E, bool>) {
        return !x;
    } else {
        unsigned char z[sizeof(E)] = {};
        return std::memcmp(&x, z, sizeof(E)) == 0;
    }
}

// The record shared by UArray and STUArray: lower bound, upper bound, element count, storage.
// `count` is the count the array was made with (madeCount(), what getNumElements answers);
// `n` is the count checked access reaches (count()): the same, except after a cast to a larger
// element type, where it is cut down to the elements that fit in the storage, so that checked
// access never runs past it.
template <class I>
struct URecord {
    I l, u;
    Int count;
    Int n;
    Rc<Bytes> bytes;
    unsigned char* p;

    template <class E>
    URecord(std::type_identity<E>, I lo, I hi, Int c, Rc<Bytes> b)
        : l(std::move(lo)), u(std::move(hi)), count(c), n(0), bytes(std::move(b)), p(bytes->data()) {
        Int fit = capacityOf<E>(bytes->size());
        n = c < fit ? c : fit;
    }
};

} // namespace detail

// =============================================================================================
// UArray and STUArray

template <class I, class E>
class STUArray;

// The immutable unboxed array.
template <class I, class E>
class UArray {
public:
    using index_type = I;
    using element_type = E;

    UArray(I l, I u, Int count, Rc<detail::Bytes> b)
        : r_(std::type_identity<E>{}, std::move(l), std::move(u), count, std::move(b)) {}

    const I& lowerBound() const noexcept { return r_.l; }
    const I& upperBound() const noexcept { return r_.u; }
    Int count() const noexcept { return r_.n; }
    Int madeCount() const noexcept { return r_.count; }
    const Rc<detail::Bytes>& storage() const noexcept { return r_.bytes; }
    const unsigned char* bytes() const noexcept { return r_.p; }
    Int byteSize() const noexcept { return r_.bytes->size(); }

    E at(Int k) const noexcept { return detail::load<E>(r_.p, k); }

    // a[i]: the checked indexing `!`.
    E operator[](const I& i) const { return at(safeIndex<I>({r_.l, r_.u}, r_.n, i)); }

private:
    detail::URecord<I> r_;
};

// The mutable unboxed array of the state-thread monad. Copies of the handle name one array;
// `==` is identity of the storage.
template <class I, class E>
class STUArray {
public:
    using index_type = I;
    using element_type = E;

    STUArray(I l, I u, Int count, Rc<detail::Bytes> b)
        : r_(std::type_identity<E>{}, std::move(l), std::move(u), count, std::move(b)) {}

    const I& lowerBound() const noexcept { return r_.l; }
    const I& upperBound() const noexcept { return r_.u; }
    Int count() const noexcept { return r_.n; }
    Int madeCount() const noexcept { return r_.count; }
    const Rc<detail::Bytes>& storage() const noexcept { return r_.bytes; }
    unsigned char* bytes() const noexcept { return r_.p; }
    Int byteSize() const noexcept { return r_.bytes->size(); }

    E read(Int k) const noexcept { return detail::load<E>(r_.p, k); }
    void write(Int k, E x) const noexcept { detail::store<E>(r_.p, k, x); }

    friend bool operator==(const STUArray& a, const STUArray& b) noexcept { return a.r_.bytes == b.r_.bytes; }

private:
    detail::URecord<I> r_;
};

template <class I, class E>
struct DefaultMonad<STUArray<I, E>> {
    using type = STm;
};

// The same array under another element type: same bounds, count and storage. getNumElements
// still answers the count it was made with; the checked operations reach only the elements
// that lie in the storage in the new element size.
template <UnboxedElem E2, class I, UnboxedElem E>
STUArray<I, E2> castSTUArray(const STUArray<I, E>& a) {
    return STUArray<I, E2>(a.lowerBound(), a.upperBound(), a.madeCount(), a.storage());
}

// A new array whose storage size is byteSize(count); a negative count is refused.
template <UnboxedElem E, Ix I, class F>
STUArray<I, E> unsafeNewArraySTUArray_(const Bounds<I>& b, F&& byteSize) {
    Int n = IxInstance<I>::rangeSize(b);
    if (n < 0) negRangeError();
    Int bytes = byteSize(n);
    if (bytes < 0) negRangeError();
    return STUArray<I, E>(b.first, b.second, n, detail::Bytes::allocate(bytes, true));
}

namespace detail {
// The seven methods shared by the STUArray and IOUArray instances, over the record.
template <class I, UnboxedElem E>
struct UnboxedMethods {
    static STUArray<I, E> make(const Bounds<I>& b, Int n, Rc<Bytes> s) { return STUArray<I, E>(b.first, b.second, n, std::move(s)); }

    static STUArray<I, E> newArray(const Bounds<I>& b, const E& x) {
        Int n = safeRangeSize(b);
        bool zero = allBitsZero(x);
        Rc<Bytes> s = allocateFor<E>(n, zero);
        if (!zero) fill<E>(*s, n, x);
        return make(b, n, std::move(s));
    }
    // Every byte 0.
    static STUArray<I, E> newArray_(const Bounds<I>& b) {
        Int n = safeRangeSize(b);
        return make(b, n, allocateFor<E>(n, true));
    }
    // The contents are left unspecified by the class; zero-filled storage is handed out so that
    // no earlier contents of the memory can be read through a fresh array.
    static STUArray<I, E> unsafeNewArray_(const Bounds<I>& b) { return newArray_(b); }
};
} // namespace detail

template <class I, UnboxedElem E>
struct MArrayInstance<STUArray<I, E>, STm> {
    using A = STUArray<I, E>;
    static Bounds<I> getBounds(const A& a) { return {a.lowerBound(), a.upperBound()}; }
    static Int getNumElements(const A& a) noexcept { return a.madeCount(); }
    static Int reachableElements(const A& a) noexcept { return a.count(); }
    static A newArray(const Bounds<I>& b, const E& x) { return detail::UnboxedMethods<I, E>::newArray(b, x); }
    static A newArray_(const Bounds<I>& b) { return detail::UnboxedMethods<I, E>::newArray_(b); }
    static A unsafeNewArray_(const Bounds<I>& b) { return detail::UnboxedMethods<I, E>::unsafeNewArray_(b); }
    static E unsafeRead(const A& a, Int k) noexcept { return a.read(k); }
    static void unsafeWrite(const A& a, Int k, const E& x) noexcept { a.write(k, x); }
};

// ---------------------------------------------------------------------------------------------
// The IArray instances of UArray

template <class I, UnboxedElem E>
struct IArrayInstance<UArray<I, E>> {
    using A = UArray<I, E>;

    static Bounds<I> bounds(const A& a) { return {a.lowerBound(), a.upperBound()}; }
    static Int numElements(const A& a) noexcept { return a.count(); }
    // The elements that lie in the storage, which a record built by hand may make fewer than
    // its bounds name.
    static Int reachableElements(const A& a) noexcept { return a.count(); }
    static E unsafeAt(const A& a, Int k) noexcept { return a.at(k); }

    // Zeroed storage of the bounds' count; the pairs are stored in list order, so the last pair
    // for an offset wins.
    template <class Src>
    static A unsafeArray(const Bounds<I>& b, Src&& src) {
        Int n = safeRangeSize(b);
        Rc<detail::Bytes> s = detail::allocateFor<E>(n, true);
        unsigned char* p = s->data();
        src([p](Int k, const auto& e) { put(p, k, static_cast<E>(e)); });
        return A(b.first, b.second, n, std::move(s));
    }

    // A copy of the whole storage, then the pairs stored into it.
    template <class Src>
    static A unsafeReplace(const A& a, Src&& src) {
        Rc<detail::Bytes> s = a.storage()->clone();
        unsigned char* p = s->data();
        src([p](Int k, const auto& e) { put(p, k, static_cast<E>(e)); });
        return A(a.lowerBound(), a.upperBound(), a.madeCount(), std::move(s));
    }

    // Each pair (k, v) replaces element k by f(element k, v), in list order.
    template <class F, class Src>
    static A unsafeAccum(F&& f, const A& a, Src&& src) {
        Rc<detail::Bytes> s = a.storage()->clone();
        unsigned char* p = s->data();
        src([p, &f](Int k, const auto& v) { put(p, k, static_cast<E>(f(get(p, k), v))); });
        return A(a.lowerBound(), a.upperBound(), a.madeCount(), std::move(s));
    }

    // Every element starts as x (Bool: one fill, the bits past the count included).
    template <class F, class Src>
    static A unsafeAccumArray(F&& f, const E& x, const Bounds<I>& b, Src&& src) {
        Int n = safeRangeSize(b);
        bool zero = detail::allBitsZero(x);
        Rc<detail::Bytes> s = detail::allocateFor<E>(n, zero);
        if (!zero) detail::fill<E>(*s, n, x);
        unsigned char* p = s->data();
        src([p, &f](Int k, const auto& v) { put(p, k, static_cast<E>(f(get(p, k), v))); });
        return A(b.first, b.second, n, std::move(s));
    }

private:
    // Private storage under construction: plain loads and stores.
    static E get(const unsigned char* p, Int k) noexcept {
        if constexpr (std::is_same_v<E, bool>) {
            Word w;
            std::memcpy(&w, p + 8 * bOOL_INDEX(k), 8);
            return (w & bOOL_BIT(k)) != 0;
        } else {
            return detail::load<E>(p, k);
        }
    }
    static void put(unsigned char* p, Int k, E x) noexcept {
        if constexpr (std::is_same_v<E, bool>) {
            Word w;
            std::memcpy(&w, p + 8 * bOOL_INDEX(k), 8);
            w = x ? (w | bOOL_BIT(k)) : (w & bOOL_NOT_BIT(k));
            std::memcpy(p + 8 * bOOL_INDEX(k), &w, 8);
        } else {
            std::memcpy(p + k * static_cast<Int>(sizeof(E)), &x, sizeof(E));
        }
    }
};

// The construction operations through the STUArray instance: each builds in a private
// mutable array and hands its storage to the result without a copy.
template <Ix I, UnboxedElem E, class Src>
UArray<I, E> unsafeArrayUArray(const Bounds<I>& b, Src&& src, const E& d) {
    using MI = MArrayInstance<STUArray<I, E>, STm>;
    STUArray<I, E> m = MI::newArray(b, d);
    src([&m](Int k, const auto& e) { MI::unsafeWrite(m, k, static_cast<E>(e)); });
    return UArray<I, E>(m.lowerBound(), m.upperBound(), m.madeCount(), m.storage());
}
template <Ix I, UnboxedElem E, class F, class Src>
UArray<I, E> unsafeAccumArrayUArray(F&& f, const E& x, const Bounds<I>& b, Src&& src) {
    using MI = MArrayInstance<STUArray<I, E>, STm>;
    STUArray<I, E> m = MI::newArray(b, x);
    src([&](Int k, const auto& v) { MI::unsafeWrite(m, k, static_cast<E>(f(MI::unsafeRead(m, k), v))); });
    return UArray<I, E>(m.lowerBound(), m.upperBound(), m.madeCount(), m.storage());
}
template <Ix I, UnboxedElem E, class Src>
UArray<I, E> unsafeReplaceUArray(const UArray<I, E>& a, Src&& src) {
    using MI = MArrayInstance<STUArray<I, E>, STm>;
    STUArray<I, E> m(a.lowerBound(), a.upperBound(), a.madeCount(), a.storage()->clone());
    src([&m](Int k, const auto& e) { MI::unsafeWrite(m, k, static_cast<E>(e)); });
    return UArray<I, E>(m.lowerBound(), m.upperBound(), m.madeCount(), m.storage());
}
template <Ix I, UnboxedElem E, class F, class Src>
UArray<I, E> unsafeAccumUArray(F&& f, const UArray<I, E>& a, Src&& src) {
    using MI = MArrayInstance<STUArray<I, E>, STm>;
    STUArray<I, E> m(a.lowerBound(), a.upperBound(), a.madeCount(), a.storage()->clone());
    src([&](Int k, const auto& v) { MI::unsafeWrite(m, k, static_cast<E>(f(MI::unsafeRead(m, k), v))); });
    return UArray<I, E>(m.lowerBound(), m.upperBound(), m.madeCount(), m.storage());
}

// =============================================================================================
// Boxed arrays: the runtime library's Array (immutable), STArray (state thread) and IOArray
// (input/output). Each slot holds an element or nothing (the unwritten element).

namespace detail {
template <class E>
struct Slots final : RcObject {
    explicit Slots(std::vector<std::optional<E>> s) : v(std::move(s)) {}
    std::vector<std::optional<E>> v;
};

template <class E>
const E& forceSlot(const std::optional<E>& s) {
    if (!s) [[unlikely]]
        arrEleBottomError();
    return *s;
}

// n unwritten slots; the runtime library's negative-range failure for a negative count.
template <class E>
Rc<Slots<E>> bottomSlots(Int n) {
    if (n < 0) negRange();
    return Rc<Slots<E>>::make(std::vector<std::optional<E>>(static_cast<std::size_t>(n), unwrittenSlot<E>()));
}
template <class E>
Rc<Slots<E>> filledSlots(Int n, const E& x) {
    if (n < 0) negRange();
    return Rc<Slots<E>>::make(std::vector<std::optional<E>>(static_cast<std::size_t>(n), std::optional<E>(x)));
}
} // namespace detail

template <class I, class E>
class BoxedRecord {
public:
    using index_type = I;
    using element_type = E;

    BoxedRecord(I l, I u, Int n, Rc<detail::Slots<E>> s) : l_(std::move(l)), u_(std::move(u)), n_(n), s_(std::move(s)) {}

    const I& lowerBound() const noexcept { return l_; }
    const I& upperBound() const noexcept { return u_; }
    Int count() const noexcept { return n_; }
    const Rc<detail::Slots<E>>& slots() const noexcept { return s_; }
    // The slot itself, unforced.
    const std::optional<E>& slot(Int k) const noexcept { return s_->v[static_cast<std::size_t>(k)]; }

protected:
    I l_, u_;
    Int n_;
    Rc<detail::Slots<E>> s_;
};

// The immutable boxed array.
template <class I, class E>
class Array : public BoxedRecord<I, E> {
public:
    using BoxedRecord<I, E>::BoxedRecord;
    const E& at(Int k) const { return detail::forceSlot(this->slot(k)); }
    const E& operator[](const I& i) const { return at(safeIndex<I>({this->l_, this->u_}, this->n_, i)); }
};

// The mutable boxed array of the state-thread monads.
template <class I, class E>
class STArray : public BoxedRecord<I, E> {
public:
    using BoxedRecord<I, E>::BoxedRecord;
    const E& read(Int k) const { return detail::forceSlot(this->slot(k)); }
    void write(Int k, E x) const { this->s_->v[static_cast<std::size_t>(k)].emplace(std::move(x)); }
    void writeSlot(Int k, std::optional<E> x) const { this->s_->v[static_cast<std::size_t>(k)] = std::move(x); }
    friend bool operator==(const STArray& a, const STArray& b) noexcept { return a.s_ == b.s_; }
};

// The mutable boxed array of input/output: an STArray under another name.
template <class I, class E>
class IOArray {
public:
    using index_type = I;
    using element_type = E;
    explicit IOArray(STArray<I, E> a) : a_(std::move(a)) {}
    const STArray<I, E>& stArray() const noexcept { return a_; }
    friend bool operator==(const IOArray& a, const IOArray& b) noexcept { return a.a_ == b.a_; }

private:
    STArray<I, E> a_;
};

template <class I, class E>
struct DefaultMonad<STArray<I, E>> {
    using type = STm;
};
template <class I, class E>
struct DefaultMonad<IOArray<I, E>> {
    using type = IOm;
};

// The runtime library's boxed operations.
template <Ix I, class E>
STArray<I, E> newSTArray(const Bounds<I>& b, const E& x) {
    Int n = IxInstance<I>::rangeSize(b);
    return STArray<I, E>(b.first, b.second, n, detail::filledSlots<E>(n, x));
}
template <Ix I, class E>
STArray<I, E> newSTArrayBottom(const Bounds<I>& b) {
    Int n = IxInstance<I>::rangeSize(b);
    return STArray<I, E>(b.first, b.second, n, detail::bottomSlots<E>(n));
}
// Copies the element references into a new immutable array.
template <class I, class E>
Array<I, E> freezeSTArray(const STArray<I, E>& a) {
    return Array<I, E>(a.lowerBound(), a.upperBound(), a.count(), Rc<detail::Slots<E>>::make(a.slots()->v));
}
// The immutable array shares the slots.
template <class I, class E>
Array<I, E> unsafeFreezeSTArray(const STArray<I, E>& a) {
    return Array<I, E>(a.lowerBound(), a.upperBound(), a.count(), a.slots());
}
template <class I, class E>
STArray<I, E> thawSTArray(const Array<I, E>& a) {
    return STArray<I, E>(a.lowerBound(), a.upperBound(), a.count(), Rc<detail::Slots<E>>::make(a.slots()->v));
}
template <class I, class E>
STArray<I, E> unsafeThawSTArray(const Array<I, E>& a) {
    return STArray<I, E>(a.lowerBound(), a.upperBound(), a.count(), a.slots());
}

template <class I, class E>
struct BoxedMArrayMethods {
    using A = STArray<I, E>;
    static Bounds<I> getBounds(const A& a) { return {a.lowerBound(), a.upperBound()}; }
    static Int getNumElements(const A& a) noexcept { return a.count(); }
    static A newArray(const Bounds<I>& b, const E& x) { return newSTArray<I, E>(b, x); }
    static A newArray(const Bounds<I>& b, ArrEleBottom) { return newSTArrayBottom<I, E>(b); }
    static A newArray_(const Bounds<I>& b) { return newSTArrayBottom<I, E>(b); }
    static A unsafeNewArray_(const Bounds<I>& b) { return newSTArrayBottom<I, E>(b); }
    static E unsafeRead(const A& a, Int k) { return a.read(k); }
    static void unsafeWrite(const A& a, Int k, const E& x) { a.write(k, x); }
};

template <Ix I, class E>
struct MArrayInstance<STArray<I, E>, STm> : BoxedMArrayMethods<I, E> {};
template <Ix I, class E>
struct MArrayInstance<STArray<I, E>, LazySTm> : BoxedMArrayMethods<I, E> {};

template <Ix I, class E>
struct MArrayInstance<IOArray<I, E>, IOm> {
    using A = IOArray<I, E>;
    using B = BoxedMArrayMethods<I, E>;
    static Bounds<I> getBounds(const A& a) { return B::getBounds(a.stArray()); }
    static Int getNumElements(const A& a) noexcept { return a.stArray().count(); }
    static A newArray(const Bounds<I>& b, const E& x) { return A(B::newArray(b, x)); }
    static A newArray(const Bounds<I>& b, ArrEleBottom) { return A(B::newArray_(b)); }
    static A newArray_(const Bounds<I>& b) { return A(B::newArray_(b)); }
    static A unsafeNewArray_(const Bounds<I>& b) { return A(B::newArray_(b)); }
    static E unsafeRead(const A& a, Int k) { return a.stArray().read(k); }
    static void unsafeWrite(const A& a, Int k, const E& x) { a.stArray().write(k, x); }
};

// The IArray instance of Array: the runtime library's operations on boxed arrays.
template <Ix I, class E>
struct IArrayInstance<Array<I, E>> {
    using A = Array<I, E>;
    static Bounds<I> bounds(const A& a) { return {a.lowerBound(), a.upperBound()}; }
    static Int numElements(const A& a) noexcept { return a.count(); }
    // The slots there are, which a record built by hand may make fewer than its bounds name.
    static Int reachableElements(const A& a) noexcept { return static_cast<Int>(a.slots()->v.size()); }
    static const E& unsafeAt(const A& a, Int k) { return a.at(k); }

    // Slots no pair sets stay unwritten; the last pair for an offset wins.
    template <class Src>
    static A unsafeArray(const Bounds<I>& b, Src&& src) {
        STArray<I, E> m = newSTArrayBottom<I, E>(b);
        src([&m](Int k, const auto& e) { m.write(k, static_cast<E>(e)); });
        return unsafeFreezeSTArray(m);
    }
    template <class Src>
    static A unsafeReplace(const A& a, Src&& src) {
        STArray<I, E> m = thawSTArray(a);
        src([&m](Int k, const auto& e) { m.write(k, static_cast<E>(e)); });
        return unsafeFreezeSTArray(m);
    }
    template <class F, class Src>
    static A unsafeAccum(F&& f, const A& a, Src&& src) {
        STArray<I, E> m = thawSTArray(a);
        src([&](Int k, const auto& v) { m.write(k, static_cast<E>(f(m.read(k), v))); });
        return unsafeFreezeSTArray(m);
    }
    template <class F, class Src>
    static A unsafeAccumArray(F&& f, const E& x, const Bounds<I>& b, Src&& src) {
        STArray<I, E> m = newSTArray<I, E>(b, x);
        src([&](Int k, const auto& v) { m.write(k, static_cast<E>(f(m.read(k), v))); });
        return unsafeFreezeSTArray(m);
    }
};

// =============================================================================================
// The immutable array interface

// The array of the bounds holding the given (index, element) pairs; a later pair for an index
// replaces an earlier one (for the instances here).
template <class A, class R>
    requires IArray<A>
A array(const Bounds<IndexOf<A>>& b, const R& pairs) {
    using I = IndexOf<A>;
    return IArrayInstance<A>::unsafeArray(b, [&](auto&& sink) {
        auto offset = detail::countedOffsets<I>(b, [&b] { return safeRangeSize<I>(b); });
        for (auto&& p : pairs) sink(offset(std::get<0>(p)), std::get<1>(p));
    });
}
template <class A>
    requires IArray<A>
A array(const Bounds<IndexOf<A>>& b, std::initializer_list<std::pair<IndexOf<A>, ElemOf<A>>> pairs) {
    return array<A, std::initializer_list<std::pair<IndexOf<A>, ElemOf<A>>>>(b, pairs);
}

// The elements in offset order; offsets past the end of a short list keep the instance's
// default, elements past the count are not looked at.
template <class A, class R>
    requires IArray<A>
A listArray(const Bounds<IndexOf<A>>& b, const R& es) {
    Int n = safeRangeSize<IndexOf<A>>(b);
    return IArrayInstance<A>::unsafeArray(b, [&](auto&& sink) {
        Int k = 0;
        if (n == 0) return;
        for (auto&& e : es) {
            sink(k, e);
            if (++k == n) return;
        }
    });
}
template <class A>
    requires IArray<A>
A listArray(const Bounds<IndexOf<A>>& b, std::initializer_list<ElemOf<A>> es) {
    return listArray<A, std::initializer_list<ElemOf<A>>>(b, es);
}

// The function applied to every index.
template <class A, class G>
    requires IArray<A>
A genArray(const Bounds<IndexOf<A>>& b, G&& g) {
    using I = IndexOf<A>;
    Int n = safeRangeSize<I>(b);
    return IArrayInstance<A>::unsafeArray(b, [&](auto&& sink) {
        Int k = 0;
        if (n == 0) return;
        Data::Ix::forEachIndex<I>(b, [&](const I& i) {
            sink(k, g(i));
            return ++k < n;
        });
    });
}

// arr ! x: the bounds, the index class's index, then the count and the offset test.
template <IArray A>
decltype(auto) index(const A& a, const IndexOf<A>& x) {
    using I = IndexOf<A>;
    Bounds<I> b = IArrayInstance<A>::bounds(a);
    return IArrayInstance<A>::unsafeAt(a, detail::safeIndexCounting<I>(b, x, [&a] { return IArrayInstance<A>::numElements(a); }));
}

// arr !? x: nothing for an index outside the bounds. An index inside the bounds whose offset
// lies past the elements the array holds (a stored count below the bounds' size) is treated
// the same way rather than read out of the storage.
template <IArray A>
std::optional<ElemOf<A>> indexMaybe(const A& a, const IndexOf<A>& x) {
    using I = IndexOf<A>;
    Bounds<I> b = IArrayInstance<A>::bounds(a);
    if (!IxInstance<I>::inRange(b, x)) return std::nullopt;
    Int k = IxInstance<I>::unsafeIndex(b, x);
    if (k < 0 || k >= IArrayInstance<A>::numElements(a)) return std::nullopt;
    return std::optional<ElemOf<A>>(IArrayInstance<A>::unsafeAt(a, k));
}

template <IArray A>
std::vector<IndexOf<A>> indices(const A& a) {
    return IxInstance<IndexOf<A>>::range(IArrayInstance<A>::bounds(a));
}

template <IArray A>
std::vector<ElemOf<A>> elems(const A& a) {
    Int n = IArrayInstance<A>::numElements(a);
    std::vector<ElemOf<A>> out;
    out.reserve(static_cast<std::size_t>(n));
    for (Int k = 0; k < n; ++k) out.push_back(IArrayInstance<A>::unsafeAt(a, k));
    return out;
}

// (index, element) for every index of the bounds, each element read with the test of `!`;
// the count is asked for once, with the first offset.
template <IArray A>
std::vector<std::pair<IndexOf<A>, ElemOf<A>>> assocs(const A& a) {
    using I = IndexOf<A>;
    Bounds<I> b = IArrayInstance<A>::bounds(a);
    auto offset = detail::countedOffsets<I>(b, [&a] { return IArrayInstance<A>::numElements(a); });
    std::vector<std::pair<I, ElemOf<A>>> out;
    Data::Ix::forEachIndex<I>(b, [&](const I& i) { out.emplace_back(i, IArrayInstance<A>::unsafeAt(a, offset(i))); });
    return out;
}

// arr // pairs
template <IArray A, class R>
A update(const A& a, const R& pairs) {
    using I = IndexOf<A>;
    Bounds<I> b = IArrayInstance<A>::bounds(a);
    return IArrayInstance<A>::unsafeReplace(a, [&](auto&& sink) {
        auto offset = detail::countedOffsets<I>(b, [&a] { return IArrayInstance<A>::numElements(a); });
        for (auto&& p : pairs) sink(offset(std::get<0>(p)), std::get<1>(p));
    });
}
template <IArray A>
A update(const A& a, std::initializer_list<std::pair<IndexOf<A>, ElemOf<A>>> pairs) {
    return update<A, std::initializer_list<std::pair<IndexOf<A>, ElemOf<A>>>>(a, pairs);
}

template <IArray A, class F, class R>
A accum(F&& f, const A& a, const R& pairs) {
    using I = IndexOf<A>;
    Bounds<I> b = IArrayInstance<A>::bounds(a);
    return IArrayInstance<A>::unsafeAccum(f, a, [&](auto&& sink) {
        auto offset = detail::countedOffsets<I>(b, [&a] { return IArrayInstance<A>::numElements(a); });
        for (auto&& p : pairs) sink(offset(std::get<0>(p)), std::get<1>(p));
    });
}

template <class A, class F, class R>
    requires IArray<A>
A accumArray(F&& f, const ElemOf<A>& x, const Bounds<IndexOf<A>>& b, const R& pairs) {
    using I = IndexOf<A>;
    return IArrayInstance<A>::unsafeAccumArray(f, x, b, [&](auto&& sink) {
        auto offset = detail::countedOffsets<I>(b, [&b] { return safeRangeSize<I>(b); });
        for (auto&& p : pairs) sink(offset(std::get<0>(p)), std::get<1>(p));
    });
}

// The array of g applied to every element; the result type is the same array type over g's
// result unless given.
template <class B = void, IArray A, class G>
auto amap(G&& g, const A& a) {
    using E2 = std::decay_t<std::invoke_result_t<G&, ElemOf<A>>>;
    using Out = typename MappedElem<B, A, E2>::type;
    Bounds<IndexOf<A>> b = IArrayInstance<A>::bounds(a);
    return IArrayInstance<Out>::unsafeArray(b, [&](auto&& sink) {
        Int n = IArrayInstance<A>::numElements(a);
        for (Int k = 0; k < n; ++k) sink(k, g(IArrayInstance<A>::unsafeAt(a, k)));
    });
}

// The array over the new bounds whose element at i is a ! h(i). The new count, and the old
// array's bounds and count, are each computed once, where the first element first needs them.
template <class B = void, class I2, IArray A, class H>
auto ixmap(const Bounds<I2>& nb, H&& h, const A& a) {
    using Out = typename MappedIndex<B, A, I2>::type;
    using I = IndexOf<A>;
    return IArrayInstance<Out>::unsafeArray(nb, [&](auto&& sink) {
        auto offset = detail::countedOffsets<I2>(nb, [&nb] { return safeRangeSize<I2>(nb); });
        auto oldCount = [&a] { return IArrayInstance<A>::numElements(a); };
        std::optional<Bounds<I>> ob;
        std::optional<detail::CountedOffsets<I, decltype(oldCount)>> oldOffset;
        Data::Ix::forEachIndex<I2>(nb, [&](const I2& i) {
            // The new offset is known before the old element is looked up: C++ leaves the order
            // of a call's arguments open, and the two can fail with different errors.
            Int k = offset(i);
            I j = h(i);
            if (!ob) {
                ob.emplace(IArrayInstance<A>::bounds(a));
                oldOffset.emplace(*ob, oldCount);
            }
            sink(k, IArrayInstance<A>::unsafeAt(a, (*oldOffset)(j)));
        });
    });
}

// Folds. f(element, accumulator) for the right folds, f(accumulator, element) for the left.
// foldrArray is lazy in the accumulator when z is a Lazy or f takes its second argument as a
// Lazy<Z>: a step that does not force the rest ends the fold. An f that takes the
// accumulator's value needs it first, so that form runs from the last element.
template <IArray A, class F, class Z>
Z foldrArray(F&& f, Lazy<Z> z, const A& a) {
    return lazyFoldrAt<Z>([a](Int k) { return IArrayInstance<A>::unsafeAt(a, k); }, IArrayInstance<A>::numElements(a),
                          std::forward<F>(f), std::move(z));
}
template <IArray A, class F, class Z>
Z foldrArray(F&& f, Z z, const A& a) {
    if constexpr (std::is_invocable_v<F&, const ElemOf<A>&, Z>) {
        for (Int k = IArrayInstance<A>::numElements(a) - 1; k >= 0; --k) z = f(IArrayInstance<A>::unsafeAt(a, k), std::move(z));
        return z;
    } else {
        return Base::foldrArray(std::forward<F>(f), Lazy<Z>::ready(std::move(z)), a);
    }
}
template <IArray A, class F, class Z>
Z foldlArray(F&& f, Z z, const A& a) {
    Int n = IArrayInstance<A>::numElements(a);
    for (Int k = 0; k < n; ++k) z = f(std::move(z), IArrayInstance<A>::unsafeAt(a, k));
    return z;
}
namespace detail {
// The strict folds evaluate the accumulator at every step, the initial one included; plain
// values already are, a deferred one (Lazy) is forced here, so that its failure shows at the
// step that made it.
template <class Z>
void forceAccumulator(const Z& z) {
    if constexpr (IsLazy<Z>::value) (void)z.force();
}
} // namespace detail
// The strict left fold: from the first element, the accumulator forced before each step and
// after the last.
template <IArray A, class F, class Z>
Z foldlArray_(F&& f, Z z, const A& a) {
    Int n = IArrayInstance<A>::numElements(a);
    detail::forceAccumulator(z);
    for (Int k = 0; k < n; ++k) {
        z = f(std::move(z), IArrayInstance<A>::unsafeAt(a, k));
        detail::forceAccumulator(z);
    }
    return z;
}
// The strict right fold: from the last element, the accumulator forced before each step and
// after the last. An f that takes the rest as a Lazy<Z> gets it computed.
template <IArray A, class F, class Z>
Z foldrArray_(F&& f, Z z, const A& a) {
    Int n = IArrayInstance<A>::numElements(a);
    detail::forceAccumulator(z);
    for (Int k = n - 1; k >= 0; --k) {
        if constexpr (std::is_invocable_v<F&, const ElemOf<A>&, Z>) z = f(IArrayInstance<A>::unsafeAt(a, k), std::move(z));
        else z = f(IArrayInstance<A>::unsafeAt(a, k), Lazy<Z>::ready(std::move(z)));
        detail::forceAccumulator(z);
    }
    return z;
}
// The effectful folds, in the monad M of f's results (the tag of its result type unless given):
// the accumulator bound through every step, elements from the first (left) or the last (right).
// A monad that binds at once stops at the first step without a result; an action monad gives
// one action that runs the steps in turn. An f that gives the accumulator itself performs its
// effects when called, and the fold runs directly. The accumulator is forced as the strict
// folds force it: the initial one, and each step's result before the next step (and the last
// before it is the fold's result).
namespace detail {
// The monad or applicative of the steps: the one named, else the tag of a step's result type
// (looked at only then, so a named one needs no tag for its types).
template <class M, class R>
struct StepTag {
    using type = M;
};
template <class R>
struct StepTag<void, R> {
    using type = qz::TagOf<R>;
};
template <class M, class Z, class Step>
auto foldArrayM(Int n, Z z, Step&& step) {
    using R = std::decay_t<std::invoke_result_t<Step&, Z, Int>>;
    using Tag = typename StepTag<M, R>::type;
    forceAccumulator(z);
    if constexpr (qz::detail::AtOnce<Tag>::value) {
        for (Int i = 0; i < n; ++i) {
            auto m = step(std::move(z), i);
            auto* p = qz::detail::AtOnce<Tag>::valueOf(m);
            if (!p) return qz::App<Tag, Z>(std::move(m));
            z = std::move(*p);
            forceAccumulator(z);
        }
        return qz::App<Tag, Z>(qz::pure<Tag>(std::move(z)));
    } else if constexpr (qz::runsByCall<Tag>) {
        return qz::detail::actionOf<Tag, Z>([step = std::forward<Step>(step), z = std::move(z), n]() mutable {
            Z acc = z;
            for (Int i = 0; i < n; ++i) {
                acc = step(std::move(acc), i)();
                forceAccumulator(acc);
            }
            return acc;
        });
    } else {
        // A left-nested chain built by a loop: a monad that binds at once (lists) runs each
        // bind as it is made, and one whose actions run later (a state transformer) nests
        // them only when run, under its own stack guard. Its bind may keep the continuation
        // const and call it that way, so the continuation changes nothing of its own.
        qz::App<Tag, Z> acc = qz::pure<Tag>(std::move(z));
        for (Int i = 0; i < n; ++i)
            acc = qz::MonadInstance<Tag>::bind(std::move(acc), [step, i](Z b) {
                forceAccumulator(b);
                return step(std::move(b), i);
            });
        if constexpr (IsLazy<Z>::value) {
            if (n > 0)
                acc = qz::MonadInstance<Tag>::bind(std::move(acc), [](Z b) {
                    forceAccumulator(b);
                    return qz::pure<Tag>(std::move(b));
                });
        }
        return acc;
    }
}
} // namespace detail
template <class M = void, IArray A, class F, class Z>
auto foldlArrayM_(F&& f, Z z, const A& a) {
    using R = std::decay_t<std::invoke_result_t<F&, Z, ElemOf<A>>>;
    if constexpr (std::is_void_v<M> && std::is_same_v<R, Z>) {
        return foldlArray_(f, std::move(z), a);
    } else {
        return detail::foldArrayM<M>(IArrayInstance<A>::numElements(a), std::move(z),
                                     [f, a](Z acc, Int k) { return f(std::move(acc), IArrayInstance<A>::unsafeAt(a, k)); });
    }
}
template <class M = void, IArray A, class F, class Z>
auto foldrArrayM_(F&& f, Z z, const A& a) {
    using R = std::decay_t<std::invoke_result_t<F&, ElemOf<A>, Z>>;
    if constexpr (std::is_void_v<M> && std::is_same_v<R, Z>) {
        return foldrArray_(f, std::move(z), a);
    } else {
        Int n = IArrayInstance<A>::numElements(a);
        return detail::foldArrayM<M>(n, std::move(z),
                                     [f, a, n](Z acc, Int k) { return f(IArrayInstance<A>::unsafeAt(a, n - 1 - k), std::move(acc)); });
    }
}
// f(e0) *> (f(e1) *> ... *> pure unit) in the applicative G of f's results (the tag of its
// result type unless given), the actions made from the first element to the last; a G that
// binds at once makes none after the first without a result. An f that gives nothing performs
// its effects when called.
template <class G = void, IArray A, class F>
auto traverseArray_(F&& f, const A& a) {
    using R = std::decay_t<std::invoke_result_t<F&, ElemOf<A>>>;
    Int n = IArrayInstance<A>::numElements(a);
    if constexpr (std::is_void_v<G> && std::is_void_v<R>) {
        for (Int k = 0; k < n; ++k) f(IArrayInstance<A>::unsafeAt(a, k));
    } else {
        using Tag = typename detail::StepTag<G, R>::type;
        if constexpr (qz::detail::AtOnce<Tag>::value) {
            for (Int k = 0; k < n; ++k) {
                R m = f(IArrayInstance<A>::unsafeAt(a, k));
                if (!qz::detail::AtOnce<Tag>::valueOf(m)) return qz::detail::failAs<Tag, Unit>(std::move(m));
            }
            return qz::App<Tag, Unit>(qz::pure<Tag>(unit));
        } else {
            std::vector<R> acts;
            acts.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
            for (Int k = 0; k < n; ++k) acts.push_back(f(IArrayInstance<A>::unsafeAt(a, k)));
            if constexpr (qz::runsByCall<Tag>) {
                return qz::detail::actionOf<Tag, Unit>([acts = std::move(acts)]() {
                    for (const R& m : acts) (void)m();
                    return unit;
                });
            } else {
                qz::App<Tag, Unit> acc = qz::pure<Tag>(unit);
                for (std::size_t i = acts.size(); i-- > 0;)
                    acc = qz::ApplicativeInstance<Tag>::liftA2([](const auto&, Unit u) { return u; }, std::move(acts[i]), std::move(acc));
                return acc;
            }
        }
    }
}
template <class G = void, IArray A, class F>
auto forArray_(const A& a, F&& f) {
    return traverseArray_<G>(f, a);
}

// =============================================================================================
// The mutable array interface

// newArray_, then the elements written in offset order; offsets past a short list keep what
// newArray_ made.
template <class A, class M = void, class R>
    requires MArray<A, MonadFor<M, A>>
A newListArray(const Bounds<IndexOf<A>>& b, const R& es) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Int n = safeRangeSize<IndexOf<A>>(b);
    A m = MI::newArray_(b);
    Int k = 0;
    for (auto&& e : es) {
        if (k == n) break;
        MI::unsafeWrite(m, k++, e);
    }
    return m;
}
template <class A, class M = void>
    requires MArray<A, MonadFor<M, A>>
A newListArray(const Bounds<IndexOf<A>>& b, std::initializer_list<ElemOf<A>> es) {
    return newListArray<A, M, std::initializer_list<ElemOf<A>>>(b, es);
}

// f(i) for every index in range order, each result written before the next call.
template <class A, class M = void, class F>
    requires MArray<A, MonadFor<M, A>>
A newGenArray(const Bounds<IndexOf<A>>& b, F&& f) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    using I = IndexOf<A>;
    Int n = safeRangeSize<I>(b);
    A m = MI::unsafeNewArray_(b);
    Int k = 0;
    if (n == 0) return m;
    Data::Ix::forEachIndex<I>(b, [&](const I& i) {
        MI::unsafeWrite(m, k, f(i));
        return ++k < n;
    });
    return m;
}

template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
ElemOf<A> readArray(const A& a, const IndexOf<A>& i) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Bounds<IndexOf<A>> b = MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    return MI::unsafeRead(a, safeIndex<IndexOf<A>>(b, n, i));
}

template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
void writeArray(const A& a, const IndexOf<A>& i, const ElemOf<A>& e) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Bounds<IndexOf<A>> b = MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    MI::unsafeWrite(a, safeIndex<IndexOf<A>>(b, n, i), e);
}

// The element at i replaced by f(element); the offset is computed once.
template <class M = void, class A, class F>
    requires MArray<A, MonadFor<M, A>>
void modifyArray(const A& a, const IndexOf<A>& i, F&& f) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Bounds<IndexOf<A>> b = MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    Int k = safeIndex<IndexOf<A>>(b, n, i);
    MI::unsafeWrite(a, k, f(MI::unsafeRead(a, k)));
}
// As modifyArray: the new element is computed before anything is written, so a failing f
// leaves the element as it was.
template <class M = void, class A, class F>
    requires MArray<A, MonadFor<M, A>>
void modifyArray_(const A& a, const IndexOf<A>& i, F&& f) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Bounds<IndexOf<A>> b = MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    Int k = safeIndex<IndexOf<A>>(b, n, i);
    ElemOf<A> x = f(MI::unsafeRead(a, k));
    if constexpr (detail::IsLazy<ElemOf<A>>::value) (void)x.force();
    MI::unsafeWrite(a, k, x);
}

// A snapshot of the elements in offset order.
template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
std::vector<ElemOf<A>> getElems(const A& a) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    (void)MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    std::vector<ElemOf<A>> out;
    if (n > 0) out.reserve(static_cast<std::size_t>(n));
    for (Int k = 0; k < n; ++k) out.push_back(MI::unsafeRead(a, k));
    return out;
}

template <class M = void, class A>
    requires MArray<A, MonadFor<M, A>>
std::vector<std::pair<IndexOf<A>, ElemOf<A>>> getAssocs(const A& a) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    using I = IndexOf<A>;
    Bounds<I> b = MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    std::vector<std::pair<I, ElemOf<A>>> out;
    Data::Ix::forEachIndex<I>(b, [&](const I& i) { out.emplace_back(i, MI::unsafeRead(a, safeIndex<I>(b, n, i))); });
    return out;
}

// A new array of the same bounds holding f(element) at every offset.
template <class B = void, class M = void, class A, class F>
    requires MArray<A, MonadFor<M, A>>
auto mapArray(F&& f, const A& a) {
    using Mo = MonadFor<M, A>;
    using MI = MArrayInstance<A, Mo>;
    using E2 = std::decay_t<std::invoke_result_t<F&, ElemOf<A>>>;
    using Out = typename MappedElem<B, A, E2>::type;
    using MO = MArrayInstance<Out, Mo>;
    Bounds<IndexOf<A>> b = MI::getBounds(a);
    Int n = detail::reachableCount<MI>(a);
    Out m = MO::newArray_(b);
    for (Int k = 0; k < n; ++k) MO::unsafeWrite(m, k, f(MI::unsafeRead(a, k)));
    return m;
}

// A new array over the new bounds whose element at i is the source's element at f(i), read
// with the source's own checks.
template <class B = void, class M = void, class I2, class A, class F>
    requires MArray<A, MonadFor<M, A>>
auto mapIndices(const Bounds<I2>& nb, F&& f, const A& a) {
    using Mo = MonadFor<M, A>;
    using Out = typename MappedIndex<B, A, I2>::type;
    using MO = MArrayInstance<Out, Mo>;
    Out m = MO::newArray_(nb);
    Int n = detail::reachableCount<MO>(m);
    Data::Ix::forEachIndex<I2>(nb, [&](const I2& i) {
        // The source is read before the target's offset is checked, whatever order the
        // compiler gives a call's arguments.
        auto e = readArray<Mo>(a, f(i));
        MO::unsafeWrite(m, safeIndex<I2>(nb, n, i), std::move(e));
    });
    return m;
}

// Strict folds over the elements: left from offset 0, right from the last offset.
template <class M = void, class A, class F, class Z>
    requires MArray<A, MonadFor<M, A>>
Z foldlMArrayM_(F&& f, Z z, const A& a) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Int n = detail::reachableCount<MI>(a);
    // Strict in the accumulator: a deferred one is forced before each step and at the end.
    constexpr bool deferred = detail::IsLazy<Z>::value;
    if constexpr (deferred) (void)z.force();
    for (Int k = 0; k < n; ++k) {
        z = f(std::move(z), MI::unsafeRead(a, k));
        if constexpr (deferred) (void)z.force();
    }
    return z;
}
template <class M = void, class A, class F, class Z>
    requires MArray<A, MonadFor<M, A>>
Z foldlMArray_(F&& f, Z z, const A& a) {
    return foldlMArrayM_<M>(f, std::move(z), a);
}
template <class M = void, class A, class F, class Z>
    requires MArray<A, MonadFor<M, A>>
Z foldrMArrayM_(F&& f, Z z, const A& a) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    constexpr bool deferred = detail::IsLazy<Z>::value;
    if constexpr (deferred) (void)z.force();
    for (Int k = detail::reachableCount<MI>(a) - 1; k >= 0; --k) {
        z = f(MI::unsafeRead(a, k), std::move(z));
        if constexpr (deferred) (void)z.force();
    }
    return z;
}
template <class M = void, class A, class F, class Z>
    requires MArray<A, MonadFor<M, A>>
Z foldrMArray_(F&& f, Z z, const A& a) {
    return foldrMArrayM_<M>(f, std::move(z), a);
}
template <class M = void, class A, class F>
    requires MArray<A, MonadFor<M, A>>
void mapMArrayM_(F&& f, const A& a) {
    using MI = MArrayInstance<A, MonadFor<M, A>>;
    Int n = detail::reachableCount<MI>(a);
    for (Int k = 0; k < n; ++k) (void)f(MI::unsafeRead(a, k));
}
template <class M = void, class A, class F>
    requires MArray<A, MonadFor<M, A>>
void forMArrayM_(const A& a, F&& f) {
    mapMArrayM_<M>(f, a);
}

// =============================================================================================
// Freezing and thawing

namespace detail {
// The instances of the boxed mutable arrays, whose reads and writes hand element references
// over unforced: between them and Array, freeze and thaw copy the slots as they are, so an
// unwritten element travels on and fails only where it is read. `st` is the STArray the
// mutable array is.
template <class A, class M>
struct BoxedInstance : std::false_type {};
template <class I, class E, class M>
    requires std::is_same_v<M, STm> || std::is_same_v<M, LazySTm>
struct BoxedInstance<STArray<I, E>, M> : std::true_type {
    static const STArray<I, E>& st(const STArray<I, E>& a) noexcept { return a; }
};
template <class I, class E>
struct BoxedInstance<IOArray<I, E>, IOm> : std::true_type {
    static const STArray<I, E>& st(const IOArray<I, E>& a) noexcept { return a.stArray(); }
};
template <class A, class M, class B>
inline constexpr bool boxedBetween =
    BoxedInstance<A, M>::value && std::is_same_v<B, Array<IndexOf<A>, ElemOf<A>>>;

// How many elements of an immutable array thaw may read: the count of its bounds, unless the
// instance says fewer lie in its storage (a record built over storage shorter than its bounds).
template <class B>
Int reachableIn(const B& arr, Int n) {
    if constexpr (requires { { IArrayInstance<B>::reachableElements(arr) } -> std::convertible_to<Int>; }) {
        Int have = IArrayInstance<B>::reachableElements(arr);
        return have < n ? have : n;
    } else {
        return n;
    }
}
// The same for a mutable array, whose count comes from getNumElements.
template <class MI, class A>
Int reachableOf(const A& a, Int n) {
    if constexpr (requires { { MI::reachableElements(a) } -> std::convertible_to<Int>; }) {
        Int have = MI::reachableElements(a);
        return have < n ? have : n;
    } else {
        return n;
    }
}
} // namespace detail

// An immutable copy of the elements as they are now: the bounds, the count, one read per
// offset in ascending order, then the immutable array of the bounds built from those elements
// (listArray). "Negative range size" comes from that last step, after the reads.
template <class B, class M = void, class A>
    requires IArray<B> && MArray<A, MonadFor<M, A>>
B freeze(const A& a) {
    using Mo = MonadFor<M, A>;
    using MI = MArrayInstance<A, Mo>;
    using I = IndexOf<A>;
    Bounds<I> b = MI::getBounds(a);
    Int n = detail::reachableOf<MI>(a, MI::getNumElements(a));
    if constexpr (detail::boxedBetween<A, Mo, B>) {
        using E = ElemOf<A>;
        const STArray<I, E>& src = detail::BoxedInstance<A, Mo>::st(a);
        Int have = static_cast<Int>(src.slots()->v.size());
        if (have < n) n = have;
        Int rn = safeRangeSize<I>(b);
        STArray<I, E> m = newSTArrayBottom<I, E>(b);
        if (rn < n) n = rn;
        for (Int k = 0; k < n; ++k) m.writeSlot(k, src.slot(k));
        return unsafeFreezeSTArray(m);
    } else {
        std::vector<ElemOf<A>> es;
        if (n > 0) es.reserve(static_cast<std::size_t>(n));
        for (Int k = 0; k < n; ++k) es.push_back(MI::unsafeRead(a, k));
        return listArray<B>(b, es);
    }
}
// A new mutable array holding the immutable array's elements: the bounds, their count
// ("Negative range size" before anything is allocated), newArray_, then each element read
// and written in ascending order.
template <class A, class M = void, class B>
    requires IArray<B> && MArray<A, MonadFor<M, A>>
A thaw(const B& arr) {
    using Mo = MonadFor<M, A>;
    using MI = MArrayInstance<A, Mo>;
    Bounds<IndexOf<B>> b = IArrayInstance<B>::bounds(arr);
    Int n = safeRangeSize<IndexOf<B>>(b);
    A m = MI::newArray_(b);
    n = detail::reachableIn(arr, n);
    if constexpr (detail::boxedBetween<A, Mo, B>) {
        const STArray<IndexOf<B>, ElemOf<B>>& dst = detail::BoxedInstance<A, Mo>::st(m);
        for (Int k = 0; k < n; ++k) dst.writeSlot(k, arr.slot(k));
    } else {
        for (Int k = 0; k < n; ++k) MI::unsafeWrite(m, k, IArrayInstance<B>::unsafeAt(arr, k));
    }
    return m;
}
// The same as freeze and thaw, copies included.
template <class B, class M = void, class A>
    requires IArray<B> && MArray<A, MonadFor<M, A>>
B unsafeFreeze(const A& a) {
    return freeze<B, M>(a);
}
template <class A, class M = void, class B>
    requires IArray<B> && MArray<A, MonadFor<M, A>>
A unsafeThaw(const B& arr) {
    return thaw<A, M>(arr);
}

// Between STUArray and UArray: one copy of the whole storage, or sharing it.
// The copy is of the byte array's own size (Bool storage rounded up to whole words).
template <class I, UnboxedElem E>
UArray<I, E> freezeSTUArray(const STUArray<I, E>& a) {
    Rc<detail::Bytes> s = detail::Bytes::allocate(a.byteSize(), false);
    memcpy_freeze(*s, *a.storage(), static_cast<std::size_t>(a.byteSize()));
    return UArray<I, E>(a.lowerBound(), a.upperBound(), a.madeCount(), std::move(s));
}
template <class I, UnboxedElem E>
STUArray<I, E> thawSTUArray(const UArray<I, E>& a) {
    Rc<detail::Bytes> s = detail::Bytes::allocate(a.byteSize(), false);
    memcpy_thaw(*s, *a.storage(), static_cast<std::size_t>(a.byteSize()));
    return STUArray<I, E>(a.lowerBound(), a.upperBound(), a.madeCount(), std::move(s));
}
template <class I, UnboxedElem E>
UArray<I, E> unsafeFreezeSTUArray(const STUArray<I, E>& a) {
    return UArray<I, E>(a.lowerBound(), a.upperBound(), a.madeCount(), a.storage());
}
template <class I, UnboxedElem E>
STUArray<I, E> unsafeThawSTUArray(const UArray<I, E>& a) {
    return STUArray<I, E>(a.lowerBound(), a.upperBound(), a.madeCount(), a.storage());
}

// Between IOArray and Array: a copy of the element references, or sharing them.
template <class I, class E>
Array<I, E> freezeIOArray(const IOArray<I, E>& a) {
    return freezeSTArray(a.stArray());
}
template <class I, class E>
IOArray<I, E> thawIOArray(const Array<I, E>& a) {
    return IOArray<I, E>(thawSTArray(a));
}
template <class I, class E>
Array<I, E> unsafeFreezeIOArray(const IOArray<I, E>& a) {
    return unsafeFreezeSTArray(a.stArray());
}
template <class I, class E>
IOArray<I, E> unsafeThawIOArray(const Array<I, E>& a) {
    return IOArray<I, E>(unsafeThawSTArray(a));
}

// =============================================================================================
// Building boxed arrays in a state thread

// The boxed allocation inlined: a negative count is the runtime's negRange, then the list is
// tested for its next cell before the offset is, as newListArray does.
template <Ix I, class E, class R>
STArray<I, E> listArrayST(const Bounds<I>& b, const R& es) {
    STArray<I, E> m = newSTArrayBottom<I, E>(b);
    const Int n = m.count();
    Int k = 0;
    for (auto&& e : es) {
        if (k == n) break;
        m.write(k++, static_cast<E>(e));
    }
    return m;
}
template <UnboxedElem E, Ix I, class R>
STUArray<I, E> listUArrayST(const Bounds<I>& b, const R& es) {
    return newListArray<STUArray<I, E>, STm>(b, es);
}
// Every slot starts as e; each pair (k, v) replaces slot k by f(slot k, v), in list order.
template <Ix I, class E, class F, class Src>
STArray<I, E> unsafeAccumArrayST(F&& f, const E& e, const Bounds<I>& b, Src&& src) {
    // A list of pairs, or the push source the IArray slots hand on.
    if constexpr (std::ranges::range<std::remove_cvref_t<Src>>) {
        return unsafeAccumArrayST<I, E>(f, e, b, detail::pairSource(src));
    } else {
        STArray<I, E> m = newSTArray<I, E>(b, e);
        src([&](Int k, const auto& v) { m.write(k, static_cast<E>(f(m.read(k), v))); });
        return m;
    }
}
template <class A, class Src>
    requires IArray<A>
STArray<IndexOf<A>, ElemOf<A>> unsafeReplaceST(const A& arr, Src&& src) {
    if constexpr (std::ranges::range<std::remove_cvref_t<Src>>) {
        return unsafeReplaceST(arr, detail::pairSource(src));
    } else {
        auto m = thaw<STArray<IndexOf<A>, ElemOf<A>>, STm>(arr);
        src([&m](Int k, const auto& e) { m.write(k, static_cast<ElemOf<A>>(e)); });
        return m;
    }
}
template <class A, class F, class Src>
    requires IArray<A>
STArray<IndexOf<A>, ElemOf<A>> unsafeAccumST(F&& f, const A& arr, Src&& src) {
    if constexpr (std::ranges::range<std::remove_cvref_t<Src>>) {
        return unsafeAccumST(f, arr, detail::pairSource(src));
    } else {
        auto m = thaw<STArray<IndexOf<A>, ElemOf<A>>, STm>(arr);
        src([&](Int k, const auto& v) { m.write(k, static_cast<ElemOf<A>>(f(m.read(k), v))); });
        return m;
    }
}

// The defaults of the IArray slots unsafeReplace, unsafeAccum and unsafeAccumArray, for an
// instance that gives the other four: they work through a boxed state-thread array and
// freeze it into the instance's type.
template <class A, class Self = IArrayInstance<A>>
struct IArrayDefaults {
    using I = IndexOf<A>;
    using E = ElemOf<A>;
    template <class Src>
    static A unsafeReplace(const A& arr, Src&& src) {
        return freezeBoxed(unsafeReplaceST(arr, src));
    }
    template <class F, class Src>
    static A unsafeAccum(F&& f, const A& arr, Src&& src) {
        return freezeBoxed(unsafeAccumST(f, arr, src));
    }
    template <class F, class Src>
    static A unsafeAccumArray(F&& f, const E& x, const Bounds<I>& b, Src&& src) {
        return freezeBoxed(unsafeAccumArrayST<I, E>(f, x, b, src));
    }

private:
    static A freezeBoxed(const STArray<I, E>& m) {
        Int n = m.count();
        return Self::unsafeArray(Bounds<I>{m.lowerBound(), m.upperBound()}, [&](auto&& sink) {
            for (Int k = 0; k < n; ++k) sink(k, m.read(k));
        });
    }
};

// =============================================================================================
// Comparing, rendering and reading

// Arrays with no elements are equal whatever their bounds; otherwise equal bounds and equal
// elements.
template <class I, UnboxedElem E>
bool eqUArray(const UArray<I, E>& a, const UArray<I, E>& b) {
    Int n = a.count();
    if (n == 0) return b.count() == 0;
    if (!(a.lowerBound() == b.lowerBound()) || !(a.upperBound() == b.upperBound())) return false;
    if (b.count() < n) return false;
    for (Int k = 0; k < n; ++k)
        if (!(a.at(k) == b.at(k))) return false;
    return true;
}

namespace detail {
// compare from the type's < and ==: LT when x < y, EQ when x == y, otherwise GT, so a NaN
// element on either side is GT rather than EQ.
template <class T>
Ordering cmp(const T& x, const T& y) {
    if (x < y) return LT;
    if (x == y) return EQ;
    return GT;
}
} // namespace detail

// The association lists compared lexicographically, pairs by index then element; a proper
// prefix is smaller. The pairs are walked in index order and elements read only as far as the
// answer needs them. With equal bounds the two lists share their indices, so one walk serves
// both; otherwise b's indices are listed, and a's walked against them.
template <Ix I, UnboxedElem E>
Ordering cmpUArray(const UArray<I, E>& a, const UArray<I, E>& b) {
    const Bounds<I> ba{a.lowerBound(), a.upperBound()};
    const Bounds<I> bb{b.lowerBound(), b.upperBound()};
    auto offB = detail::countedOffsets<I>(bb, [&b] { return b.count(); });
    auto offA = detail::countedOffsets<I>(ba, [&a] { return a.count(); });
    Ordering o = EQ;
    if (ba.first == bb.first && ba.second == bb.second) {
        Data::Ix::forEachIndex<I>(ba, [&](const I& i) {
            const Int kb = offB(i);
            o = detail::cmp(a.at(offA(i)), b.at(kb));
            return o == EQ;
        });
        return o;
    }
    const std::vector<I> ys = Data::Ix::range<I>(bb);
    std::size_t k = 0;
    Data::Ix::forEachIndex<I>(ba, [&](const I& i) {
        if (k == ys.size()) {
            o = GT;
            return false;
        }
        o = detail::cmp(i, ys[k]);
        if (o == EQ) {
            const Int kb = offB(ys[k]);
            o = detail::cmp(a.at(offA(i)), b.at(kb));
        }
        ++k;
        return o == EQ;
    });
    if (o != EQ) return o;
    return k < ys.size() ? LT : EQ;
}

// The same ordering for Int indices without building association lists.
template <UnboxedElem E>
Ordering cmpIntUArray(const UArray<Int, E>& a, const UArray<Int, E>& b) {
    Int na = a.count(), nb = b.count();
    if (na == 0) return nb == 0 ? EQ : LT;
    if (nb == 0) return GT;
    Ordering o = detail::cmp(a.lowerBound(), b.lowerBound());
    if (o != EQ) return o;
    Int m = na < nb ? na : nb;
    for (Int k = 0; k < m; ++k) {
        o = detail::cmp(a.at(k), b.at(k));
        if (o != EQ) return o;
    }
    return detail::cmp(a.upperBound(), b.upperBound());
}

template <Ix I, UnboxedElem E>
    requires std::equality_comparable<E>
bool operator==(const UArray<I, E>& a, const UArray<I, E>& b) {
    return eqUArray(a, b);
}

template <Ix I, UnboxedElem E>
Ordering compare(const UArray<I, E>& a, const UArray<I, E>& b) {
    if constexpr (std::is_same_v<I, Int>) return cmpIntUArray(a, b);
    else return cmpUArray(a, b);
}

template <Ix I, UnboxedElem E>
std::weak_ordering operator<=>(const UArray<I, E>& a, const UArray<I, E>& b) {
    Ordering o = compare(a, b);
    return o == LT ? std::weak_ordering::less : o == GT ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}
// Each defined from compare as the class defines it, so that elements with no total order (NaN,
// which compares GT both ways) give the answers that definition gives: x < y asks compare y x.
template <Ix I, UnboxedElem E>
bool operator<(const UArray<I, E>& a, const UArray<I, E>& b) {
    return compare(b, a) == GT;
}
template <Ix I, UnboxedElem E>
bool operator<=(const UArray<I, E>& a, const UArray<I, E>& b) {
    return compare(a, b) != GT;
}
template <Ix I, UnboxedElem E>
bool operator>(const UArray<I, E>& a, const UArray<I, E>& b) {
    return compare(a, b) == GT;
}
template <Ix I, UnboxedElem E>
bool operator>=(const UArray<I, E>& a, const UArray<I, E>& b) {
    return b <= a;
}

// max and min as the class defines them: on arrays that compare EQ, max answers its second
// argument and min its first.
template <Ix I, UnboxedElem E>
const UArray<I, E>& max(const UArray<I, E>& a, const UArray<I, E>& b) {
    return compare(a, b) == GT ? a : b;
}
template <Ix I, UnboxedElem E>
const UArray<I, E>& min(const UArray<I, E>& a, const UArray<I, E>& b) {
    return compare(a, b) == GT ? b : a;
}

// "array (l,u) [(i,e),...]", in parentheses when d > 10.
template <IArray A>
    requires Show<IndexOf<A>> && Show<ElemOf<A>>
void showsIArray(Int d, const A& a, String& out) {
    if (d > 10) out.push_back(U'(');
    out.append(U"array ");
    qz::showsPrec(0, IArrayInstance<A>::bounds(a), out);
    out.push_back(U' ');
    auto as = assocs(a);
    out.push_back(U'[');
    for (std::size_t k = 0; k < as.size(); ++k) {
        if (k) out.push_back(U',');
        out.push_back(U'(');
        qz::showsPrec(0, as[k].first, out);
        out.push_back(U',');
        qz::showsPrec(0, as[k].second, out);
        out.push_back(U')');
    }
    out.push_back(U']');
    if (d > 10) out.push_back(U')');
}

// Slots that the text may leave without an element. The bounds are believed only as far as the
// text backs them: a range larger than the elements listed by more than this is not read, so
// a few characters never ask for storage for a terabyte of slots.
inline constexpr Int maxUnlistedElements = Int(1) << 20;

// Reads the form showsIArray writes, in any number of parentheses, and builds the array with
// `array`.
template <IArray A>
    requires Read<IndexOf<A>> && Read<ElemOf<A>>
ReadS<A> readIArray(Int d, std::u32string_view s) {
    using I = IndexOf<A>;
    using E = ElemOf<A>;
    return qz::parens(
        [](Int p, std::u32string_view in) {
            ReadS<A> out;
            if (p > 10) return out;
            auto rest = expectP(Lexeme::Kind::Ident, U"array", in);
            if (!rest) return out;
            for (auto& [b, r1] : ReadInstance<Bounds<I>>::readsPrec(11, *rest)) {
                auto lists = readListWith(
                    [](Int q, std::u32string_view t) { return ReadInstance<std::pair<I, E>>::readsPrec(q, t); }, r1);
                for (auto& [ps, r2] : lists) {
                    // A range size beyond Int is beyond what any text backs too.
                    Int n;
                    try {
                        n = IxInstance<I>::rangeSize(b);
                    } catch (const ArithException&) {
                        continue;
                    }
                    const Int listed = static_cast<Int>(ps.size());
                    if (n > listed && n - listed > maxUnlistedElements) continue;
                    out.emplace_back(array<A>(b, ps), r2);
                }
            }
            return out;
        },
        d, s);
}

} // namespace qz::Data::Array::Base

namespace qz {
template <class I, class E>
    requires Show<I> && Show<E> && Data::Array::Base::IArray<Data::Array::Base::UArray<I, E>>
struct ShowInstance<Data::Array::Base::UArray<I, E>> : ShowDefaults<Data::Array::Base::UArray<I, E>> {
    static void showsPrec(Int d, const Data::Array::Base::UArray<I, E>& a, String& out) {
        Data::Array::Base::showsIArray(d, a, out);
    }
};
template <class I, class E>
    requires Read<I> && Read<E> && Data::Array::Base::IArray<Data::Array::Base::UArray<I, E>>
struct ReadInstance<Data::Array::Base::UArray<I, E>> : ReadDefaults<Data::Array::Base::UArray<I, E>> {
    static ReadS<Data::Array::Base::UArray<I, E>> readsPrec(Int d, std::u32string_view s) {
        return Data::Array::Base::readIArray<Data::Array::Base::UArray<I, E>>(d, s);
    }
};
template <class I, class E>
    requires Show<I> && Show<E> && Data::Ix::Ix<I>
struct ShowInstance<Data::Array::Base::Array<I, E>> : ShowDefaults<Data::Array::Base::Array<I, E>> {
    static void showsPrec(Int d, const Data::Array::Base::Array<I, E>& a, String& out) {
        Data::Array::Base::showsIArray(d, a, out);
    }
};
template <class I, class E>
    requires Read<I> && Read<E> && Data::Ix::Ix<I>
struct ReadInstance<Data::Array::Base::Array<I, E>> : ReadDefaults<Data::Array::Base::Array<I, E>> {
    static ReadS<Data::Array::Base::Array<I, E>> readsPrec(Int d, std::u32string_view s) {
        return Data::Array::Base::readIArray<Data::Array::Base::Array<I, E>>(d, s);
    }
};
} // namespace qz

// Boxed arrays, as constructors: ArrayF applied to the index and element types.
namespace qz::Data::Array::Base {
struct ArrayF {
    template <class I, class E>
    using apply2 = Array<I, E>;
};

// Type representations, package "array", module "Data.Array.Base". The constructors are also
// represented as types ('UArray, 'STUArray) with their field kinds.
const Typeable::TyCon& uArrayTyCon();      // UArray :: Type -> Type -> Type
const Typeable::TyCon& uArrayConTyCon();   // 'UArray :: i -> i -> Int -> ByteArray# -> UArray i e
const Typeable::TyCon& stuArrayTyCon();    // STUArray :: Type -> Type -> Type -> Type (s i e)
const Typeable::TyCon& stuArrayConTyCon(); // 'STUArray :: i -> i -> Int -> MutableByteArray# s -> STUArray s i e
const Typeable::TyCon& iArrayTyCon();      // the class IArray :: (Type -> Type -> Type) -> Type -> Constraint
const Typeable::TyCon& mArrayTyCon();      // the class MArray :: (Type -> Type -> Type) -> Type -> (Type -> Type) -> Constraint
} // namespace qz::Data::Array::Base
template <class I, class E>
struct qz::TagOfTrait<qz::Data::Array::Base::Array<I, E>> {
    using type = qz::Partial<qz::Data::Array::Base::ArrayF, I>;
};
template <class I, class E>
struct qz::Tag2OfTrait<qz::Data::Array::Base::Array<I, E>> {
    using type = qz::Data::Array::Base::ArrayF;
};
// STUArray's state-thread parameter has no C++ counterpart, so only its constructor is named.
template <qz::Data::Typeable::Typeable I, qz::Data::Typeable::Typeable E>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Array::Base::UArray<I, E>> {
    static SomeTypeRep typeRep() { return applyTyCon<I, E>(qz::Data::Array::Base::uArrayTyCon()); }
};

// The generic maps, folds and traversals of arrays: wherever an array can be named, so can its
// tables.
#include "Data/Array/Foldable.hpp"
