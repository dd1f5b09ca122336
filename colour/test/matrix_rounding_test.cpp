// The matrix operations' groupings at double precision, where rounding shows them: the
// determinant's first-row expansion, the adjugate entries divided before their sign, and the
// products' left-to-right sums with the vector element as the left factor.
#include "Data/Colour/Matrix.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace matrix_rounding_test_cpp {

using namespace qz::Data::Colour::Matrix;

const Matrix<double> ms[] = {
    {{0.1, 0.7, 0.3}, {1.1, 0.45, 2.9}, {0.33, 5.7, 0.21}},
    {{1e-3, 3.3, 7.1}, {0.6, 0.9, 1.3}, {2.2, 0.15, 0.77}},
    {{0.412, 0.358, 0.180}, {0.213, 0.715, 0.072}, {0.019, 0.119, 0.950}},
};

TEST(ColourMatrixRounding, DeterminantAndInverse) {
    for (const auto& m : ms) {
        const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                     h = m[2][1], i = m[2][2];
        const double det = (a * (e * i - f * h) - b * (d * i - f * g)) + c * (d * h - e * g);
        EXPECT_EQ(determinant(m), det);
        const Matrix<double> want = {
            {(e * i - f * h) / det, -((b * i - c * h) / det), (b * f - c * e) / det},
            {-((d * i - f * g) / det), (a * i - c * g) / det, -((a * f - c * d) / det)},
            {(d * h - e * g) / det, -((a * h - b * g) / det), (a * e - b * d) / det},
        };
        EXPECT_EQ(inverse(m), want);
    }
}

TEST(ColourMatrixRounding, ProductsSumFromTheLeft) {
    const std::vector<double> v{0.1, 1e16, -1e16};
    for (const auto& m : ms) {
        const std::vector<double> got = mult(m, v);
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(got[r], ((0.0 + v[0] * m[r][0]) + v[1] * m[r][1]) + v[2] * m[r][2]);
    }
    const Matrix<double> p = matrixMult(ms[0], ms[1]);
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k) {
            double s = 0.0;
            for (std::size_t j = 0; j < 3; ++j) s = s + ms[1][j][k] * ms[0][r][j];
            EXPECT_EQ(p[r][k], s);
        }
}

} // namespace matrix_rounding_test_cpp
