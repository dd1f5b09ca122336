/*
 * Allocates matrix storage, fills or copies into it, and hands it over as an immutable Matrix.
 * Fresh vectors are sized by elementCount or by the source's length, and the matrix constructors
 * check the counts against the length again.
 */
#include "Statistics/Matrix/Mutable.hpp"

#include "qz/Exception.hpp"

namespace qz::Statistics::Matrix::Mutable {

namespace {
[[noreturn]] void raiseMutable(const char* message, int line, int col) {
    Types::detail::raiseAt("Statistics.Matrix.Mutable", "src/Statistics/Matrix/Mutable", line, col,
                           message);
}
} // namespace

namespace detail {
void rowOutOfBounds() { raiseMutable("row out of bounds", 71, 24); }
void columnOutOfBounds() { raiseMutable("column out of bounds", 72, 24); }
} // namespace detail

MMatrix unsafeNew(Int rows, Int cols) {
    // These tests come before elementCount, which would raise its own "negative length" error for
    // the same counts.
    if (rows < 0)
        raiseMutable("Statistics.Matrix.Mutable.unsafeNew: negative number of rows", 46, 17);
    if (cols < 0)
        raiseMutable("Statistics.Matrix.Mutable.unsafeNew: negative number of columns", 47, 17);
    MVector v = MVector::basicUnsafeNew(Types::detail::elementCount(rows, cols));
    v.basicInitialize();
    return MMatrix(rows, cols, std::move(v));
}

MMatrix replicate(Int rows, Int cols, Double x) {
    MVector v = MVector::basicUnsafeNew(Types::detail::elementCount(rows, cols));
    v.basicSet(x);
    return MMatrix(rows, cols, std::move(v));
}

MMatrix thaw(const Matrix& m) {
    const Types::Vector& src = m._vector();
    MVector v = MVector::basicUnsafeNew(src.basicLength());
    // The thawed source is only read here; the writes go to the new vector v.
    v.basicUnsafeCopy(src.basicUnsafeThaw());
    return MMatrix(m.rows(), m.cols(), std::move(v));
}

Matrix unsafeFreeze(MMatrix mm) {
    // mm is a by-value handle, so the result shares the elements its caller can still reach.
    return Matrix(mm.rows(), mm.cols(), Types::Vector::basicUnsafeFreeze(mm.vector()));
}

} // namespace qz::Statistics::Matrix::Mutable
