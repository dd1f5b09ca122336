#pragma once
// StorableArray: a mutable array whose elements live in memory that never moves, reached
// through a foreign pointer, so that the storage itself can be lent to foreign code. Elements
// are read and written through the runtime library's Storable class, one after another
// without padding, element k at address + k * sizeOf.
//
// The foreign pointer is the runtime library's ForeignPtr (a std::shared_ptr): the address,
// plus whatever keeps the memory alive and runs its finalisers. Memory the array allocates
// itself carries an empty finaliser list, as every pointer from mallocForeignPtrBytes does.
//
// The MArray instance in IO is defined for every element type with a Storable instance; this
// header brings the class and the runtime library's instances (numbers, characters, pointers).
#include "Data/Array/Base.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Storable.hpp"
#include "qz/RunAction.hpp"

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace qz::Data::Array::Storable::Internals {

using Base::Bounds;
using Foreign::ForeignPtr::ForeignPtr;
using Foreign::Storable::StorableInstance;

template <class E>
concept StorableElem = requires(const void* p, void* q, Int i, const E& x) {
    { StorableInstance<E>::sizeOf() } -> std::convertible_to<Int>;
    { StorableInstance<E>::alignment() } -> std::convertible_to<Int>;
    { StorableInstance<E>::peekElemOff(p, i) } -> std::convertible_to<E>;
    StorableInstance<E>::pokeElemOff(q, i, x);
};

template <class I, class E>
class StorableArray {
public:
    using index_type = I;
    using element_type = E;

    StorableArray(I l, I u, Int n, ForeignPtr<E> fp) : l_(std::move(l)), u_(std::move(u)), n_(n), fp_(std::move(fp)) {}

    const I& lowerBound() const noexcept { return l_; }
    const I& upperBound() const noexcept { return u_; }
    Int count() const noexcept { return n_; }
    const ForeignPtr<E>& foreignPtr() const noexcept { return fp_; }
    E* address() const noexcept { return fp_.get(); }

    friend bool operator==(const StorableArray& a, const StorableArray& b) noexcept { return a.fp_ == b.fp_; }

private:
    I l_, u_;
    Int n_;
    ForeignPtr<E> fp_;
};

namespace detail {
inline void releaseOverAligned(void* p) { std::free(p); }

// Fresh, zeroed memory for n elements, aligned for the element type, with an empty finaliser
// list. The byte size is checked: a negative count is refused and a size beyond the machine
// integer raises the overflow error, both before anything is allocated.
template <StorableElem E>
ForeignPtr<E> allocate(Int n) {
    if (n < 0) Base::negRangeError();
    Int size = StorableInstance<E>::sizeOf();
    Int bytes;
    if (__builtin_mul_overflow(n, size, &bytes)) Base::safeScaleError(size, n);
    std::size_t align = static_cast<std::size_t>(StorableInstance<E>::alignment());
    ForeignPtr<E> fp;
    if (align <= alignof(std::max_align_t) || !std::has_single_bit(align)) {
        fp = Foreign::ForeignPtr::mallocForeignPtrBytes<E>(static_cast<std::size_t>(bytes));
    } else {
        // Wider than the allocator's default: the same kind of pointer over memory of that
        // alignment, released (after its finalisers) by free. The list exists before the
        // memory does, so that nothing is lost if making it fails.
        Foreign::ForeignPtr::detail::FinalizerList fins(&releaseOverAligned);
        void* mem = nullptr;
        if (posix_memalign(&mem, align, bytes > 0 ? static_cast<std::size_t>(bytes) : 1) != 0) throw std::bad_alloc();
        fp = ForeignPtr<E>(static_cast<E*>(mem), std::move(fins));
    }
    if (bytes > 0) std::memset(static_cast<void*>(fp.get()), 0, static_cast<std::size_t>(bytes));
    return fp;
}
} // namespace detail

// Lends the address of element 0 to f for the duration of the call; answers f's result.
template <class I, class E, class F>
decltype(auto) withStorableArray(const StorableArray<I, E>& a, F&& f) {
    ForeignPtr<E> keep = a.foreignPtr();
    return qz::callAndRun(std::forward<F>(f), keep.get());
}

// Keeps the array (and its memory) reachable up to this point.
template <class I, class E>
void touchStorableArray(const StorableArray<I, E>& a) noexcept {
    asm volatile("" : : "r"(a.address()) : "memory");
}

// An array over memory the caller already has; nothing is copied, allocated or checked: the
// memory must hold at least rangeSize (l, u) elements.
template <class I, class E>
StorableArray<I, E> unsafeForeignPtrToStorableArray(ForeignPtr<E> fp, const Bounds<I>& b) {
    Int n = Base::IxInstance<I>::rangeSize(b);
    return StorableArray<I, E>(b.first, b.second, n, std::move(fp));
}

} // namespace qz::Data::Array::Storable::Internals

namespace qz::Data::Array::Base {

template <class I, class E>
struct DefaultMonad<Storable::Internals::StorableArray<I, E>> {
    using type = IOm;
};

template <Ix I, Storable::Internals::StorableElem E>
struct MArrayInstance<Storable::Internals::StorableArray<I, E>, IOm> {
    using A = Storable::Internals::StorableArray<I, E>;
    using S = Storable::Internals::StorableInstance<E>;
    static Bounds<I> getBounds(const A& a) { return {a.lowerBound(), a.upperBound()}; }
    static Int getNumElements(const A& a) noexcept { return a.count(); }
    static A newArray(const Bounds<I>& b, const E& x) {
        A a = unsafeNewArray_(b);
        for (Int k = 0; k < a.count(); ++k) S::pokeElemOff(a.address(), k, x);
        return a;
    }
    static A newArray_(const Bounds<I>& b) { return unsafeNewArray_(b); }
    static A unsafeNewArray_(const Bounds<I>& b) {
        Int n = IxInstance<I>::rangeSize(b);
        return A(b.first, b.second, n, Storable::Internals::detail::allocate<E>(n));
    }
    static E unsafeRead(const A& a, Int k) { return S::peekElemOff(a.address(), k); }
    static void unsafeWrite(const A& a, Int k, const E& x) { S::pokeElemOff(a.address(), k, x); }
};

} // namespace qz::Data::Array::Base

namespace qz::Data::Array::Storable::Internals {
// Type representations, package "array", module "Data.Array.Storable.Internals".
const Typeable::TyCon& storableArrayTyCon();    // StorableArray :: Type -> Type -> Type
const Typeable::TyCon& storableArrayConTyCon(); // 'StorableArray :: i -> i -> Int -> ForeignPtr e -> StorableArray i e
} // namespace qz::Data::Array::Storable::Internals
template <qz::Data::Typeable::Typeable I, qz::Data::Typeable::Typeable E>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Array::Storable::Internals::StorableArray<I, E>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<I, E>(qz::Data::Array::Storable::Internals::storableArrayTyCon());
    }
};
