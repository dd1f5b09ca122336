/*
 * Implements the matrix operations over one flat row-major array, where element (i, j) sits at i *
 * cols + j. Most results are filled in a new mutable vector and then frozen into a Matrix or
 * Vector, after which that buffer must not be written. Products and the norm go through dot or,
 * with SSE2, through KBNPair, which must give the same bits as dot. The row and column conversions
 * build on each other through transpose, fromRows and toRows.
 */
#include "Statistics/Matrix.hpp"

#include "Numeric/Sum.hpp"
#include "qz/Exception.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::Statistics::Matrix {

namespace {

using Numeric::Sum::KBNSum;
using Types::MVector;

// Being noreturn, it lets callers go straight on after a failed test. The line and col arguments
// are passed through as the reported position.
[[noreturn]] void raiseMatrix(std::string message, int line, int col) {
    Types::detail::raiseAt("Statistics.Matrix", "src/Statistics/Matrix", line, col,
                           std::move(message));
}

// The compensated sum of x[k*xs] * y[k*ys], k = 0 ... n-1, in order.
inline Double dot(const Double* x, Int xs, const Double* y, Int ys, Int n) noexcept {
    KBNSum st;
    // The strides let one loop walk rows and columns: with ys = 3 it reads y[0], y[3], y[6], which
    // is one column of a three-column matrix.
    for (Int k = 0; k < n; ++k)
        st = Numeric::Sum::SummationInstance<KBNSum>::add(st, x[k * xs] * y[k * ys]);
    return Numeric::Sum::kbn(st);
}

Matrix fresh(Int rows, Int cols, const MVector& v) {
    return Matrix(rows, cols, Vector::basicUnsafeFreeze(v));
}

#if defined(__SSE2__)
// Two independent compensated sums, one per lane. Each lane performs the operations of
// KBNSum's add in its order, the larger magnitude chosen by a mask instead of a branch
// (false on a NaN, as the comparison is), so each lane's result has the bits of the sum taken
// alone. Two output elements then share the latency of the running sum.
struct KBNPair {
    // s is the running sum and c collects the rounding errors; c is added only in store, never fed
    // back into s.
    __m128d s = _mm_setzero_pd(), c = _mm_setzero_pd();

    // Example for one lane: with s = 1e16 and x = 1, t rounds to 1e16, hi is 1e16 and lo is 1, so
    // c gains (1e16 - 1e16) + 1 = 1, the part that t lost.
    void add(__m128d x) noexcept {
        const __m128d t = _mm_add_pd(s, x);
        const __m128d sign = _mm_set1_pd(-0.0);
        // -0.0 has only the sign bit set, so andnot with it clears the sign and compares
        // magnitudes.
        const __m128d sLarger = _mm_cmpge_pd(_mm_andnot_pd(sign, s), _mm_andnot_pd(sign, x));
        const __m128d hi = _mm_or_pd(_mm_and_pd(sLarger, s), _mm_andnot_pd(sLarger, x));
        // s ^ x ^ hi cancels whichever operand was chosen as hi and leaves the bits of the other
        // one.
        const __m128d lo = _mm_xor_pd(_mm_xor_pd(s, x), hi);
        // The grouping (hi - t) + lo must stay as it is: reassociating it would lose the error
        // term or change the last bits. s is replaced only after hi and lo were taken from its old
        // value.
        c = _mm_add_pd(c, _mm_add_pd(_mm_sub_pd(hi, t), lo));
        s = t;
    }
    void store(Double* out) const noexcept { _mm_storeu_pd(out, _mm_add_pd(s, c)); }
};
#endif

} // namespace

namespace detail {
// The bounds template in the header calls these two, because raiseMatrix is visible only inside
// this source file.
void rowOutOfBounds() { raiseMatrix("row out of bounds", 251, 24); }
void columnOutOfBounds() { raiseMatrix("column out of bounds", 252, 24); }
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Arithmetic

Matrix multiply(const Matrix& a, const Matrix& b) {
    const Int r1 = a.rows(), c1 = a.cols(), c2 = b.cols();
    const Int inner = std::min(c1, b.rows());
    MVector out = MVector::basicUnsafeNew(Types::detail::elementCount(r1, c2));
    const Double* x = a._vector().data();
    const Double* y = b._vector().data();
    Double* z = out.data();
    // A product without elements does no work, however many rows or columns it has.
    for (Int i = 0; i < r1 && c2 > 0; ++i) {
        // Rows of a are still c1 apart when inner is smaller, so the step uses c1 and not inner.
        const Double* ai = x + i * c1;
        Int j = 0;
#if defined(__SSE2__)
        // Elements (i, j) and (i, j + 1): one load of b's row k serves both.
        for (; j + 1 < c2; j += 2) {
            // With c2 = 5, columns 0-1 and 2-3 are done in pairs and column 4 by dot below. The
            // test j + 1 < c2 keeps the two-element load inside row k.
            KBNPair st;
            for (Int k = 0; k < inner; ++k)
                st.add(_mm_mul_pd(_mm_set1_pd(ai[k]), _mm_loadu_pd(y + k * c2 + j)));
            st.store(z + i * c2 + j);
        }
#endif
        for (; j < c2; ++j) z[i * c2 + j] = dot(ai, 1, y + j, c2, inner);
    }
    return fresh(r1, c2, out);
}

Vector multiplyV(const Matrix& m, const Vector& v) {
    const Int r = m.rows(), c = m.cols();
    // Unlike multiply, which shortens the sum to the smaller inner size, a length mismatch is an
    // error here.
    if (v.basicLength() != c)
        raiseMatrix("matrix/vector unconformable (" + std::to_string(c) + "," +
                        std::to_string(v.basicLength()) + ")",
                    201, 19);
    MVector out = MVector::basicUnsafeNew(r);
    const Double* x = m._vector().data();
    Double* z = out.data();
    const Double* w = v.data();
    Int i = 0;
#if defined(__SSE2__)
    // Rows i to i + 3 side by side, in two pairs.
    for (; i + 3 < r; i += 4) {
        const Double* m0 = x + i * c;
        const Double* m1 = m0 + c;
        const Double* m2 = m1 + c;
        const Double* m3 = m2 + c;
        KBNPair lo, hi;
        for (Int j = 0; j < c; ++j) {
            const __m128d wj = _mm_set1_pd(w[j]);
            // _mm_set_pd takes the high lane first, so row i lands in the low lane and store
            // writes it to z[i]. Swapping the arguments would swap the two results.
            lo.add(_mm_mul_pd(wj, _mm_set_pd(m1[j], m0[j])));
            hi.add(_mm_mul_pd(wj, _mm_set_pd(m3[j], m2[j])));
        }
        lo.store(z + i);
        hi.store(z + i + 2);
    }
    // Runs at most once, for two or three leftover rows: r = 7 gives rows 0-3, then 4-5, then row
    // 6 through dot.
    for (; i + 1 < r; i += 2) {
        const Double* m0 = x + i * c;
        const Double* m1 = m0 + c;
        KBNPair st;
        for (Int j = 0; j < c; ++j) st.add(_mm_mul_pd(_mm_set1_pd(w[j]), _mm_set_pd(m1[j], m0[j])));
        st.store(z + i);
    }
#endif
    for (; i < r; ++i) z[i] = dot(w, 1, x + i * c, 1, c);
    return Vector::basicUnsafeFreeze(out);
}

Matrix power(const Matrix& m, Int n) {
    if (n < 1) error("Statistics.Matrix.power: exponent must be at least 1");
    if (n == 1) return m;
    // For n = 5, p is m^2, pp is m^4 and the odd step multiplies by m once more, three products in
    // all. Halving ends at 1, where m is returned as it is.
    const Matrix p = power(m, n / 2);
    const Matrix pp = multiply(p, p);
    return n % 2 == 0 ? pp : multiply(pp, m);
}

Matrix transpose(const Matrix& m) {
    const Int r = m.rows(), c = m.cols();
    MVector out = MVector::basicUnsafeNew(r * c);
    const Double* x = m._vector().data();
    Double* z = out.data();
    // Writes the output in sequence while reading down the columns: 1 2 3 / 4 5 6 becomes 1 4 2 5
    // 3 6. The r > 0 test avoids counting through columns that hold nothing.
    for (Int j = 0; j < c && r > 0; ++j)
        for (Int i = 0; i < r; ++i) *z++ = x[i * c + j];
    return fresh(c, r, out);
}

Double norm(const Vector& v) {
    const Double* x = v.data();
    return std::sqrt(dot(x, 1, x, 1, v.basicLength()));
}

Double center(const Matrix& m) {
    // A 3 x 3 matrix gives 3 * 1 + 1 = 4, the exact middle; a 4 x 4 one gives 10, the lower right
    // of the four middle elements.
    return m._vector().index(m.cols() * (m.rows() / 2) + m.cols() / 2);
}

bool hasNaN(const Matrix& m) {
    const Double* x = m._vector().data();
    const Int n = m._vector().basicLength();
    for (Int k = 0; k < n; ++k)
        if (std::isnan(x[k])) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Construction

Matrix fromVector(Int rows, Int cols, Vector v) {
    if (!Types::detail::sizesAgree(rows, cols, v.basicLength()))
        raiseMatrix("input size mismatch", 84, 18);
    return Matrix(rows, cols, std::move(v));
}

Matrix fromList(Int rows, Int cols, const std::vector<Double>& xs) {
    return fromVector(rows, cols, Vector::fromList(xs));
}

namespace {
// fromRows over any list of rows: len(k) the length of row k, data(k) its elements.
template <class Len, class Data>
Matrix fromRowsOf(std::size_t count, Len len, Data data) {
    // This test comes first because len(0) needs a row. Row lengths 0 and 2 then report a
    // mismatch, while 0 and 0 report zero columns.
    if (count == 0) raiseMatrix("Statistics.Matrix.fromRows: empty list of rows!", 91, 23);
    const Int nCol = len(0);
    for (std::size_t k = 1; k < count; ++k)
        if (len(k) != nCol)
            raiseMatrix("Statistics.Matrix.fromRows: row sizes do not match", 92, 23);
    if (nCol == 0) raiseMatrix("Statistics.Matrix.fromRows: zero columns in matrix", 93, 23);
    const Int nRow = static_cast<Int>(count);
    MVector out = MVector::basicUnsafeNew(Types::detail::elementCount(nRow, nCol));
    for (std::size_t k = 0; k < count; ++k)
        std::memcpy(out.data() + static_cast<Int>(k) * nCol, data(k),
                    static_cast<std::size_t>(nCol) * sizeof(Double));
    return fresh(nRow, nCol, out);
}
} // namespace

Matrix fromRows(const std::vector<Vector>& rows) {
    return fromRowsOf(
        rows.size(), [&](std::size_t k) { return rows[k].basicLength(); },
        [&](std::size_t k) { return rows[k].data(); });
}

Matrix fromRowLists(const std::vector<std::vector<Double>>& rows) {
    return fromRowsOf(
        rows.size(), [&](std::size_t k) { return static_cast<Int>(rows[k].size()); },
        [&](std::size_t k) { return rows[k].data(); });
}

// Columns {1, 2} and {3, 4} are first laid out as rows and then flipped to 1 3 / 2 4, at the cost
// of a second allocation.
Matrix fromColumns(const std::vector<Vector>& columns) { return transpose(fromRows(columns)); }

Matrix diag(const Vector& v) {
    const Int n = v.basicLength();
    MVector out = MVector::basicUnsafeNew(Types::detail::elementCount(n, n));
    // The loop below writes only the diagonal, at 0, 4 and 8 for n = 3, so the other elements get
    // their value here.
    out.basicSet(0.0);
    for (Int i = 0; i < n; ++i) out.data()[i * n + i] = v.data()[i];
    return fresh(n, n, out);
}

Matrix ident(Int n) {
    MVector ones = MVector::basicUnsafeNew(std::max<Int>(n, 0));
    ones.basicSet(1.0);
    return diag(Vector::basicUnsafeFreeze(ones));
}

// ---------------------------------------------------------------------------------------------
// Access

Vector row(const Matrix& m, Int i) {
    // The row number has no test of its own: the slice test on start does that work, so an
    // overflowing product must not wrap round to a valid offset.
    Int start;
    if (__builtin_mul_overflow(i, m.cols(), &start))
        start = -1; // below 0: the slice test refuses it
    return m._vector().slice(start, m.cols());
}

Vector column(const Matrix& m, Int j) {
    const Int r = m.rows(), c = m.cols();
    MVector out = MVector::basicUnsafeNew(r);
    for (Int i = 0; i < r; ++i) out.data()[i] = m._vector().index(j + i * c);
    return Vector::basicUnsafeFreeze(out);
}

std::vector<Double> toList(const Matrix& m) { return m._vector().toList(); }

std::vector<Vector> toRows(const Matrix& m) {
    std::vector<Vector> rows;
    const Int c = m.cols(), n = m._vector().basicLength();
    // Leaving early also keeps reserve from asking for room for the rows of a matrix with zero
    // columns. Past this point c is above 0, so the loop advances.
    if (n == 0) return rows;
    rows.reserve(static_cast<std::size_t>(m.rows()));
    for (Int start = 0; start < n; start += c)
        rows.push_back(m._vector().basicUnsafeSlice(start, c));
    return rows;
}

std::vector<std::vector<Double>> toRowLists(const Matrix& m) {
    std::vector<std::vector<Double>> rows;
    for (const Vector& r : toRows(m)) rows.push_back(r.toList());
    return rows;
}

std::vector<Vector> toColumns(const Matrix& m) { return toRows(transpose(m)); }

} // namespace qz::Statistics::Matrix
