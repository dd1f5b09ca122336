/*
 * Keeps elements as raw bytes and moves them with memcpy. Vector wraps one MVector and reads
 * through it, so freezing, thawing and slicing hand over the same array and copy no elements. New
 * storage comes from basicUnsafeNew, which checks the length first; fromList, basicUnsafeReplicate
 * and basicUnsafeGrow then fill it. The basicUnsafe methods check no index or range, whereas index
 * and slice do so before forwarding.
 */
#pragma once
// Vectors of primitive elements: a byte array, an offset and a length, counted in elements.
// Slices share the array. The mutable form freezes in place.
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Typeable.hpp"
#include "Data/Vector/Generic.hpp"
#include "primitive_memops.h"

#include <cstring>
#include <vector>

namespace qz::Data::Vector::Primitive {

namespace BA = qz::Data::Primitive::ByteArray;

template <class T>
class MVector {
public:
    MVector(BA::MutableByteArray arr, Int off, Int len) : arr_(std::move(arr)), off_(off), len_(len) {}

    Int basicLength() const noexcept { return len_; }
    MVector basicUnsafeSlice(Int i, Int m) const { return MVector(arr_, off_ + i, m); }
    // Ranges in one array overlap when either start lies inside the other half-open range: offset
    // 2 against offset 0 with length 3 does (2 < 3), offset 3 does not.
    bool basicOverlaps(const MVector& o) const noexcept {
        if (arr_.contents() != o.arr_.contents()) return false;
        return (o.off_ <= off_ && off_ < o.off_ + o.len_) || (off_ <= o.off_ && o.off_ < off_ + len_);
    }
    static MVector basicUnsafeNew(Int n) {
        // Has to come before the multiplication below, which could otherwise overflow.
        Generic::Mutable::checkNewLength(n, sizeof(T));
        return MVector(BA::newByteArray(n * static_cast<Int>(sizeof(T))), 0, n);
    }
    void basicInitialize() const {
        if (len_ > 0) std::memset(ptr(0), 0, static_cast<std::size_t>(len_) * sizeof(T));
    }
    static MVector basicUnsafeReplicate(Int n, const T& x) {
        MVector v = basicUnsafeNew(n);
        v.basicSet(x);
        return v;
    }
    T basicUnsafeRead(Int i) const noexcept {
        T x;
        // Copying bytes puts no alignment demand on the address, but T must be trivially copyable.
        std::memcpy(&x, ptr(i), sizeof(T));
        return x;
    }
    void basicUnsafeWrite(Int i, const T& x) const noexcept { std::memcpy(ptr(i), &x, sizeof(T)); }
    void basicClear() const noexcept {}
    void basicSet(const T& x) const noexcept {
        // A negative length would become a huge count in the std::size_t cast below.
        if (len_ <= 0) return;
        if constexpr (std::is_same_v<T, double>) {
            // Takes the array's base and an offset in elements, so ptr(0) here would count the
            // offset twice.
            qzprimitive_memset_Double(arr_.contents(), off_, static_cast<std::size_t>(len_), x);
        } else {
            for (Int i = 0; i < len_; ++i) basicUnsafeWrite(i, x);
        }
    }
    // The target's length decides how much is copied: the source needs at least that many
    // elements, and the two must not overlap. basicUnsafeMove allows overlap.
    void basicUnsafeCopy(const MVector& source) const noexcept {
        if (len_ > 0) std::memcpy(ptr(0), source.ptr(0), static_cast<std::size_t>(len_) * sizeof(T));
    }
    void basicUnsafeMove(const MVector& source) const noexcept {
        if (len_ > 0) std::memmove(ptr(0), source.ptr(0), static_cast<std::size_t>(len_) * sizeof(T));
    }
    MVector basicUnsafeGrow(Int by) const {
        MVector v = basicUnsafeNew(Generic::Mutable::grownLength(len_, by, static_cast<Int>(sizeof(T))));
        // Narrowing the target to the old length keeps the copy inside the source. Growing 3 by 2
        // allocates 5 elements, copies 3 and leaves the last 2 unwritten.
        v.basicUnsafeSlice(0, len_).basicUnsafeCopy(*this);
        return v;
    }

    const BA::MutableByteArray& array() const noexcept { return arr_; }
    Int offset() const noexcept { return off_; }
    T* data() const noexcept { return reinterpret_cast<T*>(arr_.contents()) + off_; }

private:
    // Scales to bytes itself, unlike data(), which adds the offset to a T*. With 8-byte elements,
    // offset 2 and i = 3 give byte 40.
    std::byte* ptr(Int i) const noexcept { return arr_.contents() + (off_ + i) * static_cast<Int>(sizeof(T)); }
    BA::MutableByteArray arr_;
    Int off_, len_;
};

template <class T>
class Vector {
public:
    using Mutable = MVector<T>;
    using value_type = T;
    Vector() : Vector(MVector<T>::basicUnsafeNew(0)) {}

    // Shares storage with mv, so a later write through mv shows in the frozen vector.
    static Vector basicUnsafeFreeze(const MVector<T>& mv) { return Vector(mv); }
    MVector<T> basicUnsafeThaw() const { return mv_; }
    Int basicLength() const noexcept { return mv_.basicLength(); }
    Vector basicUnsafeSlice(Int i, Int m) const { return Vector(mv_.basicUnsafeSlice(i, m)); }
    T basicUnsafeIndex(Int i) const noexcept { return mv_.basicUnsafeRead(i); }

    // Checked access for callers.
    std::size_t size() const noexcept { return static_cast<std::size_t>(basicLength()); }
    T operator[](std::size_t i) const noexcept { return data()[i]; }
    T index(Int i) const {
        Generic::checkIndex(i, basicLength());
        return basicUnsafeIndex(i);
    }
    Vector slice(Int i, Int m) const {
        Generic::checkSlice(i, m, basicLength());
        return basicUnsafeSlice(i, m);
    }
    const T* data() const noexcept { return mv_.data(); }
    static Vector fromList(const std::vector<T>& xs) {
        MVector<T> mv = MVector<T>::basicUnsafeNew(static_cast<Int>(xs.size()));
        // An empty std::vector may return a null data(), which memcpy does not accept even for
        // zero bytes.
        if (!xs.empty()) std::memcpy(mv.data(), xs.data(), xs.size() * sizeof(T));
        return Vector(mv);
    }
    std::vector<T> toList() const { return std::vector<T>(data(), data() + size()); }

private:
    explicit Vector(MVector<T> mv) : mv_(std::move(mv)) {}
    MVector<T> mv_;
};

} // namespace qz::Data::Vector::Primitive

// The run-time type representation: package "vector", module "Data.Vector.Primitive". An unboxed
// vector of a primitive element is this same type here (see Data/Vector/Unboxed.hpp), so it
// carries this representation too.
namespace qz::Data::Vector::Primitive::detail {
inline const Typeable::TyCon& primitiveVectorTyCon() {
    // Built on the first call; later calls return the same object.
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"vector", U"Data.Vector.Primitive", U"Vector", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Vector::Primitive::detail
template <qz::Data::Typeable::Typeable T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::Primitive::Vector<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::Vector::Primitive::detail::primitiveVectorTyCon()); }
};

// The rendering of primitive vectors: wherever one can be named, so can its table.
#include "Data/Vector/Show.hpp"
