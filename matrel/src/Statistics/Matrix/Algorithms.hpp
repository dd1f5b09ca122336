#pragma once
// The QR decomposition by modified Gram-Schmidt, column by column.
#include "Statistics/Matrix/Types.hpp"

#include <utility>

namespace qz::Statistics::Matrix::Algorithms {

using Types::Matrix;

// (Q, R) of an r x c matrix: Q r x c with orthonormal columns, R c x c upper triangular with
// the column norms on its diagonal. Each column j is divided by its norm (a division, not a
// product with the reciprocal), and every later column k is reduced at once by p * column j,
// p the compensated sum of the products of the current columns j and k. A zero column gives
// NaN in that column of Q and in everything computed from it; R below the diagonal is +0.0.
std::pair<Matrix, Matrix> qr(const Matrix& m);

} // namespace qz::Statistics::Matrix::Algorithms
