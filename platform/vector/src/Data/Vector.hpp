/*
 * Provides array views made of a shared std::vector, an offset and a length. Slicing, freezing and
 * thawing make another view of the same storage without copying elements, so a write through one
 * mutable view shows in the others. The basicUnsafe operations leave bounds to the caller, while
 * index and slice check first and then delegate to them. Vector wraps an MVector and offers reads
 * only; VectorF names the constructor without its element type, for the tag and run-time type
 * tables.
 */
#pragma once
// Boxed vectors: any element type, held in a shared array with an offset and a length. The
// mutable form freezes in place.
#include "Data/Typeable.hpp"
#include "Data/Vector/Generic.hpp"
#include "qz/Tag.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace qz::Data::Vector {

// Methods that write are const because constness covers the handle, not the elements. Copying a
// handle shares the array, which lives until its last holder is gone.
template <class T>
class MVector {
public:
    MVector(std::shared_ptr<std::vector<T>> arr, Int off, Int len) : arr_(std::move(arr)), off_(off), len_(len) {}
    Int basicLength() const noexcept { return len_; }
    // Offsets add up: taking (3, 4) of a view at offset 2 gives offset 5, length 4.
    MVector basicUnsafeSlice(Int i, Int m) const { return MVector(arr_, off_ + i, m); }
    // True when the arrays are the same and one view starts inside the other. Offset 0 with length
    // 3 overlaps offset 2 but not offset 3.
    bool basicOverlaps(const MVector& o) const noexcept {
        return arr_ == o.arr_ && ((o.off_ <= off_ && off_ < o.off_ + o.len_) || (off_ <= o.off_ && o.off_ < off_ + len_));
    }
    static MVector basicUnsafeNew(Int n) {
        // Comes before the cast to size_t, which would turn a negative length into a huge one.
        Generic::Mutable::checkNewLength(n, static_cast<Int>(sizeof(T)));
        return MVector(std::make_shared<std::vector<T>>(static_cast<std::size_t>(n)), 0, n);
    }
    // Nothing to do: the array's constructor has already created the elements.
    void basicInitialize() const {}
    static MVector basicUnsafeReplicate(Int n, const T& x) {
        Generic::Mutable::checkNewLength(n, static_cast<Int>(sizeof(T)));
        return MVector(std::make_shared<std::vector<T>>(static_cast<std::size_t>(n), x), 0, n);
    }
    const T& basicUnsafeRead(Int i) const { return (*arr_)[static_cast<std::size_t>(off_ + i)]; }
    void basicUnsafeWrite(Int i, const T& x) const { (*arr_)[static_cast<std::size_t>(off_ + i)] = x; }
    void basicClear() const {}
    void basicSet(const T& x) const { std::fill(begin(), begin() + len_, x); }
    // The count is this view's length, so s must be at least as long. Views that may overlap go
    // through basicUnsafeMove.
    void basicUnsafeCopy(const MVector& s) const { std::copy(s.begin(), s.begin() + len_, begin()); }
    void basicUnsafeMove(const MVector& s) const {
        // The temporary keeps the source intact while writing. With 1 2 3 4, moving the first
        // three places one step right gives 1 1 2 3.
        std::vector<T> tmp(s.begin(), s.begin() + len_);
        std::copy(tmp.begin(), tmp.end(), begin());
    }
    MVector basicUnsafeGrow(Int by) const {
        MVector v = basicUnsafeNew(Generic::Mutable::grownLength(len_, by, static_cast<Int>(sizeof(T))));
        std::copy(begin(), begin() + len_, v.begin());
        return v;
    }

    // The first element's storage.
    T* data() const noexcept { return arr_->data() + off_; }

private:
    typename std::vector<T>::iterator begin() const { return arr_->begin() + off_; }
    std::shared_ptr<std::vector<T>> arr_;
    Int off_, len_;
};

template <class T>
class Vector {
public:
    using Mutable = MVector<T>;
    using value_type = T;
    // Shares the array, so writes made later through mv would change the frozen vector;
    // basicUnsafeThaw has the same hazard in reverse.
    static Vector basicUnsafeFreeze(const MVector<T>& mv) { return Vector(mv); }
    MVector<T> basicUnsafeThaw() const { return mv_; }
    Int basicLength() const noexcept { return mv_.basicLength(); }
    Vector basicUnsafeSlice(Int i, Int m) const { return Vector(mv_.basicUnsafeSlice(i, m)); }
    const T& basicUnsafeIndex(Int i) const { return mv_.basicUnsafeRead(i); }
    std::size_t size() const noexcept { return static_cast<std::size_t>(basicLength()); }
    const T& operator[](std::size_t i) const { return basicUnsafeIndex(static_cast<Int>(i)); }
    const T& index(Int i) const {
        Generic::checkIndex(i, basicLength());
        return basicUnsafeIndex(i);
    }
    Vector slice(Int i, Int m) const {
        Generic::checkSlice(i, m, basicLength());
        return basicUnsafeSlice(i, m);
    }
    // The elements in order, for loops and folds.
    const T* begin() const noexcept { return mv_.data(); }
    const T* end() const noexcept { return mv_.data() + mv_.basicLength(); }
    static Vector fromList(std::vector<T> xs) {
        // Read before xs is moved from, since its size is unspecified afterwards.
        const Int n = static_cast<Int>(xs.size());
        return Vector(MVector<T>(std::make_shared<std::vector<T>>(std::move(xs)), 0, n));
    }

private:
    explicit Vector(MVector<T> mv) : mv_(std::move(mv)) {}
    MVector<T> mv_;
};

struct VectorF {
    template <class T>
    using apply = Vector<T>;
};

} // namespace qz::Data::Vector

template <class T>
struct qz::TagOfTrait<qz::Data::Vector::Vector<T>> {
    using type = qz::Data::Vector::VectorF;
};

// The run-time type representation: package "vector", module "Data.Vector"; the tag stands for
// the bare constructor (types that carry a vector constructor as a parameter name it).
namespace qz::Data::Vector::detail {
// Built on first use and shared by both instances below, so the applied and the bare form refer to
// one constructor.
inline const Typeable::TyCon& boxedVectorTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"vector", U"Data.Vector", U"Vector", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Vector::detail
template <qz::Data::Typeable::Typeable T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::Vector<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::Vector::detail::boxedVectorTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::VectorF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Vector::detail::boxedVectorTyCon(), {}); }
};

// The generic maps, folds and traversals and the rendering of vectors: wherever a vector can be
// named, so can its tables.
#include "Data/Vector/Foldable.hpp"
#include "Data/Vector/Show.hpp"
