#pragma once
// Dense matrices (Statistics/Matrix/Types.hpp): construction from vectors, lists, rows,
// columns and generating functions, access, and the arithmetic.
//
// Every sum in the products and the norm is a Kahan-Babuska-Neumaier compensated sum
// (Numeric/Sum.hpp's KBNSum) taken in index order, so results are fixed to the last bit and
// differ from a plain running sum, and from any reassociated or vectorised one. Results are
// written into one fresh allocation of their final size; fromVector, toVector, row and toRows
// share the source's storage.
#include "Statistics/Matrix/Mutable.hpp"
#include "Statistics/Matrix/Types.hpp"

#include <cmath>
#include <utility>
#include <vector>

namespace qz::Statistics::Matrix {

using Types::debug;
using Types::Matrix;
using Types::MMatrix;
using Types::Vector;

// ---------------------------------------------------------------------------------------------
// Arithmetic

// a (r1 x c1) times b (r2 x c2): r1 x c2, each element the compensated sum of a(i,k) * b(k,j)
// over k below both c1 and r2 (unequal inner dimensions are not an error).
Matrix multiply(const Matrix& a, const Matrix& b);
// m (r x c) times v: r elements, element i the compensated sum of v_j * m(i,j). A vector
// whose length is not c raises "matrix/vector unconformable (c,length)".
Vector multiplyV(const Matrix& m, const Vector& v);
// m to the power n >= 1 by squaring, an odd step taken as (p*p)*m; n < 1 raises
// "Statistics.Matrix.power: exponent must be at least 1".
Matrix power(const Matrix& m, Int n);
Matrix transpose(const Matrix& m);
// The square root of the compensated sum of the squares, unscaled.
Double norm(const Vector& v);
// The element at (rows/2, cols/2); a matrix without elements raises the vector library's
// index error.
Double center(const Matrix& m);
bool hasNaN(const Matrix& m);

// f over every element in index order, into a new matrix of the same dimensions.
template <class F>
Matrix map(F&& f, const Matrix& m) {
    const Int n = m._vector().basicLength();
    Types::MVector out = Types::MVector::basicUnsafeNew(n);
    const Double* x = m._vector().data();
    Double* y = out.data();
    for (Int k = 0; k < n; ++k) y[k] = f(x[k]);
    return Matrix(m.rows(), m.cols(), Vector::basicUnsafeFreeze(out));
}

// ---------------------------------------------------------------------------------------------
// Construction

// The vector itself, when rows * cols is its length; otherwise "input size mismatch".
Matrix fromVector(Int rows, Int cols, Vector v);
Matrix fromList(Int rows, Int cols, const std::vector<Double>& xs);
// One allocation of the rows' elements in order. Errors, in this order of tests:
// "Statistics.Matrix.fromRows: empty list of rows!", "... row sizes do not match",
// "... zero columns in matrix".
Matrix fromRows(const std::vector<Vector>& rows);
Matrix fromRowLists(const std::vector<std::vector<Double>>& rows);
// fromRows of the columns (its errors name fromRows), transposed.
Matrix fromColumns(const std::vector<Vector>& columns);
// The identity of size max(n, 0).
Matrix ident(Int n);
// The square matrix with v on its diagonal and +0.0 elsewhere.
Matrix diag(const Vector& v);

// f(i, j) for every element in row-major order, one call each. Negative counts raise the
// vector library's allocation errors.
template <class F>
Matrix generate(Int rows, Int cols, F&& f) {
    Types::MVector out = Types::MVector::basicUnsafeNew(Types::detail::elementCount(rows, cols));
    Double* y = out.data();
    for (Int i = 0; i < rows && cols > 0; ++i)
        for (Int j = 0; j < cols; ++j) *y++ = f(i, j);
    return Matrix(rows, cols, Vector::basicUnsafeFreeze(out));
}

// The symmetric n x n matrix from f over the upper triangle: f(i, k) for i <= k in row-major
// order, n(n+1)/2 calls, each stored at (i, k) and (k, i). A negative n raises unsafeNew's
// negative-rows error.
template <class F>
Matrix generateSym(Int n, F&& f) {
    const MMatrix mm = Mutable::unsafeNew(n, n);
    for (Int i = 0; i < n; ++i) {
        Mutable::unsafeWrite(mm, i, i, f(i, i));
        for (Int k = i + 1; k < n; ++k) {
            const Double x = f(i, k);
            Mutable::unsafeWrite(mm, i, k, x);
            Mutable::unsafeWrite(mm, k, i, x);
        }
    }
    return Mutable::unsafeFreeze(mm);
}

// ---------------------------------------------------------------------------------------------
// Access

inline std::pair<Int, Int> dimension(const Matrix& m) noexcept { return {m.rows(), m.cols()}; }
inline Vector toVector(const Matrix& m) { return m._vector(); }

namespace detail {
[[noreturn]] void rowOutOfBounds();
[[noreturn]] void columnOutOfBounds();
} // namespace detail

// k applied to the vector and i*cols + j, after testing the row ("row out of bounds") and
// then the column ("column out of bounds"). The continuation comes first here, last in the
// mutable bounds.
template <class K>
decltype(auto) bounds(K&& k, const Matrix& m, Int i, Int j) {
    if (i < 0 || i >= m.rows()) detail::rowOutOfBounds();
    if (j < 0 || j >= m.cols()) detail::columnOutOfBounds();
    return std::forward<K>(k)(m._vector(), i * m.cols() + j);
}
template <class K>
decltype(auto) unsafeBounds(K&& k, const Matrix& m, Int i, Int j) {
    return std::forward<K>(k)(m._vector(), i * m.cols() + j);
}
inline Double unsafeIndex(const Matrix& m, Int i, Int j) noexcept {
    return m._vector().data()[i * m.cols() + j];
}

// A slice of the matrix's storage; the vector library's slice error outside the matrix.
Vector row(const Matrix& m, Int i);
// A fresh vector, each index tested by the vector library in order.
Vector column(const Matrix& m, Int j);
std::vector<Double> toList(const Matrix& m);
// Slices of the matrix's storage; a matrix without elements has no rows.
std::vector<Vector> toRows(const Matrix& m);
std::vector<std::vector<Double>> toRowLists(const Matrix& m);
// Slices of the transposed matrix's fresh storage.
std::vector<Vector> toColumns(const Matrix& m);

} // namespace qz::Statistics::Matrix
