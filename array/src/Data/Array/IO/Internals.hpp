#pragma once
// IOUArray: the mutable unboxed array of input/output. It is an STUArray under another name:
// the same record (bounds, count, storage), the same element layout and the same methods,
// run in IO. `==` is identity of the storage.
#include "Data/Array/Base.hpp"

namespace qz::Data::Array::IO::Internals {

using Base::Bounds;
using Base::STUArray;
using Base::UArray;
using Base::UnboxedElem;

template <class I, class E>
class IOUArray {
public:
    using index_type = I;
    using element_type = E;

    explicit IOUArray(STUArray<I, E> a) : a_(std::move(a)) {}
    const STUArray<I, E>& stuArray() const noexcept { return a_; }

    friend bool operator==(const IOUArray& a, const IOUArray& b) noexcept { return a.a_ == b.a_; }

private:
    STUArray<I, E> a_;
};

// The same array under another element type: same bounds, count and storage. As for
// castSTUArray, getNumElements keeps the count and the checked operations never reach past
// the storage in the new size.
template <UnboxedElem E2, class I, UnboxedElem E>
IOUArray<I, E2> castIOUArray(const IOUArray<I, E>& a) {
    return IOUArray<I, E2>(Base::castSTUArray<E2>(a.stuArray()));
}

// Sharing conversions: writes to the result show through the other array.
template <class I, UnboxedElem E>
IOUArray<I, E> unsafeThawIOUArray(const UArray<I, E>& a) {
    return IOUArray<I, E>(Base::unsafeThawSTUArray(a));
}
template <class I, UnboxedElem E>
UArray<I, E> unsafeFreezeIOUArray(const IOUArray<I, E>& a) {
    return Base::unsafeFreezeSTUArray(a.stuArray());
}
// Copying conversions: one copy of the whole storage.
template <class I, UnboxedElem E>
IOUArray<I, E> thawIOUArray(const UArray<I, E>& a) {
    return IOUArray<I, E>(Base::thawSTUArray(a));
}
template <class I, UnboxedElem E>
UArray<I, E> freezeIOUArray(const IOUArray<I, E>& a) {
    return Base::freezeSTUArray(a.stuArray());
}

} // namespace qz::Data::Array::IO::Internals

namespace qz::Data::Array::Base {

template <class I, class E>
struct DefaultMonad<IO::Internals::IOUArray<I, E>> {
    using type = IOm;
};

// The STUArray methods in IO. newArray_ hands out zeroed storage (as unsafeNewArray_ does), so
// a fresh array never shows what the memory held before; a negative count is refused.
template <class I, UnboxedElem E>
struct MArrayInstance<IO::Internals::IOUArray<I, E>, IOm> {
    using A = IO::Internals::IOUArray<I, E>;
    using U = detail::UnboxedMethods<I, E>;
    static Bounds<I> getBounds(const A& a) { return {a.stuArray().lowerBound(), a.stuArray().upperBound()}; }
    static Int getNumElements(const A& a) noexcept { return a.stuArray().madeCount(); }
    static Int reachableElements(const A& a) noexcept { return a.stuArray().count(); }
    static A newArray(const Bounds<I>& b, const E& x) { return A(U::newArray(b, x)); }
    static A newArray_(const Bounds<I>& b) { return A(U::unsafeNewArray_(b)); }
    static A unsafeNewArray_(const Bounds<I>& b) { return A(U::unsafeNewArray_(b)); }
    static E unsafeRead(const A& a, Int k) noexcept { return a.stuArray().read(k); }
    static void unsafeWrite(const A& a, Int k, const E& x) noexcept { a.stuArray().write(k, x); }
};

} // namespace qz::Data::Array::Base

namespace qz::Data::Array::IO::Internals {
// Type representations, package "array", module "Data.Array.IO.Internals".
const Typeable::TyCon& ioUArrayTyCon();    // IOUArray :: Type -> Type -> Type
const Typeable::TyCon& ioUArrayConTyCon(); // 'IOUArray :: STUArray RealWorld i e -> IOUArray i e
} // namespace qz::Data::Array::IO::Internals
template <qz::Data::Typeable::Typeable I, qz::Data::Typeable::Typeable E>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Array::IO::Internals::IOUArray<I, E>> {
    static SomeTypeRep typeRep() { return applyTyCon<I, E>(qz::Data::Array::IO::Internals::ioUArrayTyCon()); }
};
