// Determinants, inverses and products of list matrices, exact and in floating point.
#include "Data/Colour/Matrix.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace matrix_test_cpp {

using namespace qz::Data::Colour::Matrix;
using colour_fixtures::patternFailureOf;
using colour_fixtures::q;
using Rational = colour_fixtures::Rational;

// Builds a matrix as a list of rows, turning each integer into an exact rational through q. Row
// lengths are not checked, so the tests below can pass missing or overlong rows on purpose.
Matrix<Rational> rm(std::initializer_list<std::initializer_list<qz::Int>> rows) {
    Matrix<Rational> m;
    for (auto r : rows) {
        std::vector<Rational> row;
        for (qz::Int x : r) row.push_back(q(x));
        m.push_back(row);
    }
    return m;
}

TEST(ColourMatrix, Determinant) {
    EXPECT_EQ(determinant(rm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})), q(1));
    EXPECT_EQ(determinant(rm({{2, 0, 0}, {0, 3, 0}, {0, 0, 4}})), q(24));
    // The diagonal matrix with its first two rows' entries crossed has the opposite sign: 0 −
    // 3·(2·4 − 0·0) + 0 = −24.
    EXPECT_EQ(determinant(rm({{0, 3, 0}, {2, 0, 0}, {0, 0, 4}})), q(-24));
    // The message is matched byte for byte, its final newline included. Two rows fail with it, and
    // so does a middle row of four elements.
    const std::string want = "Data/Colour/Matrix:(35,1)-(36,41): Non-exhaustive patterns in function determinant\n";
    EXPECT_EQ(patternFailureOf([] { determinant(rm({{1, 0, 0}, {0, 1, 0}})); }), want);
    EXPECT_EQ(patternFailureOf([] { determinant(rm({{1, 0, 0}, {0, 1, 0, 5}, {0, 0, 1}})); }), want);
}

TEST(ColourMatrix, InverseIsExact) {
    const Matrix<Rational> id = rm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(inverse(id), id);
    // The determinant is 2·5 + 47 + 7·20 = 197, so the inverse holds fractions over 197. Only
    // exact arithmetic lets both products equal the identity with no tolerance.
    const Matrix<Rational> m = rm({{2, -1, 7}, {3, 5, 11}, {-4, 0, 1}});
    EXPECT_EQ(matrixMult(m, inverse(m)), id);
    EXPECT_EQ(matrixMult(inverse(m), m), id);
    // These rows have determinant −3 + 12 − 9 = 0. Rational division by zero throws, while the
    // same matrix in doubles yields infinities or NaNs.
    EXPECT_THROW(inverse(rm({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})), qz::ArithException);
    const Matrix<double> s = inverse(Matrix<double>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    for (const auto& row : s)
        for (double x : row) EXPECT_TRUE(std::isinf(x) || std::isnan(x));
    EXPECT_EQ(patternFailureOf([] { inverse(Matrix<double>{{1}}); }),
              "Data/Colour/Matrix:(29,1)-(34,21): Non-exhaustive patterns in function inverse\n");
}

TEST(ColourMatrix, ProductsCutShort) {
    const Matrix<double> m = {{1, 2}, {3, 4}};
    EXPECT_EQ(mult(m, {10, 100}), (std::vector<double>{210, 430}));
    // The longer operand is cut to the shorter, so each row uses its first element alone: 1·10 and
    // 3·10. An empty vector leaves empty sums, one zero for each row.
    EXPECT_EQ(mult(m, {10}), (std::vector<double>{10, 30}));
    EXPECT_EQ(mult(m, {}), (std::vector<double>{0, 0}));
    EXPECT_EQ(mult(Matrix<double>{}, {1, 2}), (std::vector<double>{}));
    EXPECT_EQ(matrixMult(m, Matrix<double>{{5, 6}, {7, 8}}), (Matrix<double>{{19, 22}, {43, 50}}));
    // A ragged right operand: its columns are the elements rows have.
    EXPECT_EQ(matrixMult(Matrix<double>{{1, 1}}, Matrix<double>{{1, 2}, {3}}), (Matrix<double>{{4, 2}}));
}

} // namespace matrix_test_cpp
