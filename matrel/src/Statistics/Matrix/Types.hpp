#pragma once
// Dense matrices of doubles, row-major: element (i, j) of a matrix with c columns is element
// i*c + j of its vector. A Matrix is immutable and may share its array with other matrices and
// vectors (a row of it, a frozen MMatrix). An MMatrix is changed in place by its owner
// (Statistics/Matrix/Mutable.hpp) and frozen without a copy.
//
// Every constructor refuses a negative row or column count and counts whose exact product is
// not the vector's length ("input size mismatch"), so no operation on a matrix can index
// outside its vector.
#include "Data/Typeable.hpp"
#include "Data/Vector/Unboxed.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <string>

namespace qz::Statistics::Matrix::Types {

using Vector = qz::Data::Vector::Unboxed::Vector<Double>;
using MVector = qz::Data::Vector::Unboxed::MVector<Double>;

class Matrix {
  public:
    Matrix(Int rows, Int cols, Vector vector);

    Int rows() const noexcept { return rows_; }
    Int cols() const noexcept { return cols_; }
    const Vector& _vector() const noexcept { return vector_; }

    // Same dimensions and vector lengths, then IEEE equality element by element in index
    // order: +0.0 equals -0.0, and a matrix holding a NaN equals nothing, itself included.
    friend bool operator==(const Matrix& a, const Matrix& b) noexcept;

  private:
    Int rows_, cols_;
    Vector vector_;
};

// The mutable matrix. Its fields have no selectors in the original interface; the accessors
// serve the module's own operations.
class MMatrix {
  public:
    MMatrix(Int rows, Int cols, MVector vector);

    Int rows() const noexcept { return rows_; }
    Int cols() const noexcept { return cols_; }
    const MVector& vector() const noexcept { return vector_; }

  private:
    Int rows_, cols_;
    MVector vector_;
};

// The aligned table: each element in fixed notation with four decimals (qz/FormatFloat.hpp),
// trailing zeros and then a trailing point removed, whole parts right-aligned and fractions
// left-aligned so the points line up, one line per row, the first prefixed with "(r,c) ",
// the others with as many spaces, each ended by a line feed. No elements: "".
String debug(const Matrix& m);

namespace detail {
// The error the runtime raises from `function` called at line:col of "src/<file>" in `module`.
[[noreturn]] void raiseAt(const char* module, const char* file, int line, int col,
                          std::string message);
// The vector library's allocation errors, for counts it never sees because they overflow or
// are negative: "Primitive.basicUnsafeNew: length too large: " with the exact count, or
// "Primitive.basicUnsafeNew: negative length: " with the negative count.
[[noreturn]] void lengthTooLarge(unsigned __int128 n);
[[noreturn]] void negativeLength(Int n);
// rows * cols for an allocation: negative counts and products beyond the allocation limit
// raise the allocation errors above.
Int elementCount(Int rows, Int cols);
// rows and cols not negative and their exact product the length, else "input size mismatch".
bool sizesAgree(Int rows, Int cols, Int length) noexcept;
} // namespace detail

} // namespace qz::Statistics::Matrix::Types

template <>
struct qz::ShowInstance<qz::Statistics::Matrix::Types::Matrix>
    : qz::ShowDefaults<qz::Statistics::Matrix::Types::Matrix> {
    // The precedence adds no parentheses.
    static void showsPrec(Int, const qz::Statistics::Matrix::Types::Matrix& m, String& out) {
        out += qz::Statistics::Matrix::Types::debug(m);
    }
};

QZ_TYPEABLE(qz::Statistics::Matrix::Types::Matrix, "matrel", "Statistics.Matrix.Types", "Matrix")
// The state thread is no type parameter here: one representation serves every MMatrix.
QZ_TYPEABLE(qz::Statistics::Matrix::Types::MMatrix, "matrel", "Statistics.Matrix.Types", "MMatrix")
