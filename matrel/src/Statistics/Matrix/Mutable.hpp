#pragma once
// Mutable matrices: allocation, filling, copying from and freezing to an immutable Matrix,
// element access with and without bounds tests, and a pure function run over a frozen view.
// Fresh storage starts at offset 0 and is contiguous; every access adds the vector's own
// offset. The unsafe operations test nothing: callers keep 0 <= i < rows and 0 <= j < cols.
// Writing to a matrix after unsafeFreeze changes the frozen matrix too.
#include "Statistics/Matrix/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Statistics::Matrix::Mutable {

using Types::Matrix;
using Types::MMatrix;
using Types::MVector;

// All elements +0.0. Negative rows raise "Statistics.Matrix.Mutable.unsafeNew: negative number
// of rows", then negative columns "... of columns"; a product beyond the allocation limit
// raises the vector library's "Primitive.basicUnsafeNew: length too large: " error.
MMatrix unsafeNew(Int rows, Int cols);
// All elements x.
MMatrix replicate(Int rows, Int cols, Double x);
// A private copy of the matrix's elements.
MMatrix thaw(const Matrix& m);
// The same storage, no copy.
Matrix unsafeFreeze(MMatrix mm);

// k applied to the frozen view of mm, reduced by rnf before it is returned, so that later
// writes to mm cannot reach the result.
template <class R, class K>
auto immutably(R&& rnf, const MMatrix& mm, K&& k) {
    auto res = std::forward<K>(k)(unsafeFreeze(mm));
    std::forward<R>(rnf)(res);
    return res;
}

namespace detail {
[[noreturn]] void rowOutOfBounds();
[[noreturn]] void columnOutOfBounds();
} // namespace detail

// k applied to the mutable vector and the index i*cols + j, after testing the row ("row out
// of bounds") and then the column ("column out of bounds").
template <class K>
decltype(auto) bounds(const MMatrix& mm, Int i, Int j, K&& k) {
    if (i < 0 || i >= mm.rows()) detail::rowOutOfBounds();
    if (j < 0 || j >= mm.cols()) detail::columnOutOfBounds();
    return std::forward<K>(k)(mm.vector(), i * mm.cols() + j);
}
template <class K>
decltype(auto) unsafeBounds(const MMatrix& mm, Int i, Int j, K&& k) {
    return std::forward<K>(k)(mm.vector(), i * mm.cols() + j);
}

inline Double unsafeRead(const MMatrix& mm, Int i, Int j) noexcept {
    return mm.vector().data()[i * mm.cols() + j];
}
inline void unsafeWrite(const MMatrix& mm, Int i, Int j, Double x) noexcept {
    mm.vector().data()[i * mm.cols() + j] = x;
}
template <class F>
void unsafeModify(const MMatrix& mm, Int i, Int j, F&& f) {
    Double* p = mm.vector().data() + i * mm.cols() + j;
    *p = std::forward<F>(f)(*p);
}

} // namespace qz::Statistics::Matrix::Mutable
