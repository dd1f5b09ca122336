#pragma once
// Storable vectors: elements stored at raw addresses in one pinned block, aligned to the
// element's alignment, held by a foreign pointer with an offset and a length in elements.
// Slices share the block; the mutable form freezes in place.
#include "Data/Typeable.hpp"
#include "Data/Vector/Generic.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Storable.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace qz::Data::Vector::Storable {

namespace FP = qz::Foreign::ForeignPtr;
namespace S = qz::Foreign::Storable;

namespace detail {
// "Storable.basicUnsafeNew: negative length: n" or "... length too large: n" unless n elements
// of the given size (counted as at least 1) fit a machine integer's byte count.
void checkNewLength(Int n, Int elementSize);
// length + by as checkNewLength checks it, the sum past the largest machine integer named exactly.
Int grownLength(Int length, Int by, Int elementSize);
// A block for n elements of the given size and alignment, after checkNewLength; its owner frees it.
FP::ForeignPtr<void> newBlock(Int n, Int elementSize, Int alignment);
} // namespace detail

template <S::Storable T>
class MVector {
public:
    MVector(FP::ForeignPtr<void> block, Int off, Int len) : block_(std::move(block)), off_(off), len_(len) {}

    Int basicLength() const noexcept { return len_; }
    MVector basicUnsafeSlice(Int i, Int m) const { return MVector(block_, off_ + i, m); }
    bool basicOverlaps(const MVector& o) const noexcept {
        return block_ == o.block_ && ((o.off_ <= off_ && off_ < o.off_ + o.len_) || (off_ <= o.off_ && o.off_ < off_ + len_));
    }
    static MVector basicUnsafeNew(Int n) {
        return MVector(detail::newBlock(n, S::sizeOf<T>(), S::alignment<T>()), 0, n);
    }
    void basicInitialize() const {}
    static MVector basicUnsafeReplicate(Int n, const T& x) {
        MVector v = basicUnsafeNew(n);
        v.basicSet(x);
        return v;
    }
    T basicUnsafeRead(Int i) const { return S::peekElemOff<T>(block_.get(), off_ + i); }
    void basicUnsafeWrite(Int i, const T& x) const { S::pokeElemOff<T>(block_.get(), off_ + i, x); }
    void basicClear() const noexcept {}
    void basicSet(const T& x) const {
        for (Int i = 0; i < len_; ++i) basicUnsafeWrite(i, x);
    }
    void basicUnsafeCopy(const MVector& s) const {
        for (Int i = 0; i < len_; ++i) basicUnsafeWrite(i, s.basicUnsafeRead(i));
    }
    void basicUnsafeMove(const MVector& s) const {
        std::vector<T> tmp;
        tmp.reserve(static_cast<std::size_t>(len_));
        for (Int i = 0; i < len_; ++i) tmp.push_back(s.basicUnsafeRead(i));
        for (Int i = 0; i < len_; ++i) basicUnsafeWrite(i, tmp[static_cast<std::size_t>(i)]);
    }
    MVector basicUnsafeGrow(Int by) const {
        MVector v = basicUnsafeNew(detail::grownLength(len_, by, static_cast<Int>(S::sizeOf<T>())));
        v.basicUnsafeSlice(0, len_).basicUnsafeCopy(*this);
        return v;
    }

    // The address of the first element (the block's address at the offset).
    void* data() const noexcept {
        return static_cast<char*>(block_.get()) + off_ * static_cast<Int>(S::sizeOf<T>());
    }
    const FP::ForeignPtr<void>& block() const noexcept { return block_; }

private:
    FP::ForeignPtr<void> block_;
    Int off_, len_;
};

template <S::Storable T>
class Vector {
public:
    using Mutable = MVector<T>;
    using value_type = T;
    Vector() : Vector(MVector<T>::basicUnsafeNew(0)) {}

    static Vector basicUnsafeFreeze(const MVector<T>& mv) { return Vector(mv); }
    MVector<T> basicUnsafeThaw() const { return mv_; }
    Int basicLength() const noexcept { return mv_.basicLength(); }
    Vector basicUnsafeSlice(Int i, Int m) const { return Vector(mv_.basicUnsafeSlice(i, m)); }
    T basicUnsafeIndex(Int i) const { return mv_.basicUnsafeRead(i); }

    std::size_t size() const noexcept { return static_cast<std::size_t>(basicLength()); }
    T operator[](std::size_t i) const { return basicUnsafeIndex(static_cast<Int>(i)); }
    T index(Int i) const {
        Generic::checkIndex(i, basicLength());
        return basicUnsafeIndex(i);
    }
    Vector slice(Int i, Int m) const {
        Generic::checkSlice(i, m, basicLength());
        return basicUnsafeSlice(i, m);
    }
    const void* data() const noexcept { return mv_.data(); }
    static Vector fromList(const std::vector<T>& xs) {
        MVector<T> mv = MVector<T>::basicUnsafeNew(static_cast<Int>(xs.size()));
        for (std::size_t i = 0; i < xs.size(); ++i) mv.basicUnsafeWrite(static_cast<Int>(i), xs[i]);
        return Vector(mv);
    }
    std::vector<T> toList() const {
        std::vector<T> out;
        out.reserve(size());
        for (Int i = 0; i < basicLength(); ++i) out.push_back(basicUnsafeIndex(i));
        return out;
    }
    friend bool operator==(const Vector& a, const Vector& b) { return a.toList() == b.toList(); }

private:
    explicit Vector(MVector<T> mv) : mv_(std::move(mv)) {}
    MVector<T> mv_;
};

} // namespace qz::Data::Vector::Storable

// The run-time type representation: package "vector", module "Data.Vector.Storable".
namespace qz::Data::Vector::Storable::detail {
inline const Typeable::TyCon& storableVectorTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"vector", U"Data.Vector.Storable", U"Vector", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Vector::Storable::detail
template <qz::Foreign::Storable::Storable T>
    requires qz::Data::Typeable::Typeable<T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::Storable::Vector<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::Vector::Storable::detail::storableVectorTyCon()); }
};
