#pragma once
// Small linear algebra over lists of rows: the determinant and inverse of a 3x3 matrix, the
// product of a matrix and a vector, and of two matrices. `determinant` and `inverse` accept
// exactly three rows of three and raise the pattern-match failure otherwise, before using
// any element; `mult` and `matrixMult` accept any shapes and cut each sum short at the
// shorter list.
#include "Data/Colour/Num.hpp"
#include "qz/PatternMatchFail.hpp"

#include <algorithm>
#include <vector>

namespace qz::Data::Colour::Matrix {

template <class T>
using Matrix = std::vector<std::vector<T>>;

namespace detail {
template <class T>
bool is3x3(const Matrix<T>& m) {
    return m.size() == 3 && m[0].size() == 3 && m[1].size() == 3 && m[2].size() == 3;
}
} // namespace detail

// (a(ei - fh) - b(di - fg)) + c(dh - eg), along the first row.
template <qz::Num T>
T determinant(const Matrix<T>& m) {
    using namespace Num;
    if (!detail::is3x3(m)) patError("Data/Colour/Matrix:(35,1)-(36,41)|function determinant");
    const T &a = m[0][0], &b = m[0][1], &c = m[0][2], &d = m[1][0], &e = m[1][1], &f = m[1][2], &g = m[2][0],
            &h = m[2][1], &i = m[2][2];
    return add(sub(mul(a, sub(mul(e, i), mul(f, h))), mul(b, sub(mul(d, i), mul(f, g)))), mul(c, sub(mul(d, h), mul(e, g))));
}

// The adjugate divided by the determinant entry by entry, the sign applied after the division.
template <qz::Fractional T>
Matrix<T> inverse(const Matrix<T>& m) {
    using namespace Num;
    if (!detail::is3x3(m)) patError("Data/Colour/Matrix:(29,1)-(34,21)|function inverse");
    const T &a = m[0][0], &b = m[0][1], &c = m[0][2], &d = m[1][0], &e = m[1][1], &f = m[1][2], &g = m[2][0],
            &h = m[2][1], &i = m[2][2];
    const T det = determinant(m);
    auto pos = [&](const T& x) { return dvd(x, det); };
    auto neg = [&](const T& x) { return qz::negate(dvd(x, det)); };
    return {{pos(sub(mul(e, i), mul(f, h))), neg(sub(mul(b, i), mul(c, h))), pos(sub(mul(b, f), mul(c, e)))},
            {neg(sub(mul(d, i), mul(f, g))), pos(sub(mul(a, i), mul(c, g))), neg(sub(mul(a, f), mul(c, d)))},
            {pos(sub(mul(d, h), mul(e, g))), neg(sub(mul(a, h), mul(b, g))), pos(sub(mul(a, e), mul(b, d)))}};
}

// One sum per row: ((0 + v0 r0) + v1 r1) + ..., stopping at the shorter of v and the row.
template <qz::Num T>
std::vector<T> mult(const Matrix<T>& m, const std::vector<T>& v) {
    std::vector<T> out;
    out.reserve(m.size());
    for (const auto& row : m) {
        T acc = Num::lit<T>(0);
        const std::size_t n = std::min(row.size(), v.size());
        for (std::size_t j = 0; j < n; ++j) acc = Num::add(acc, Num::mul(v[j], row[j]));
        out.push_back(std::move(acc));
    }
    return out;
}

// The list transposition: row k gathers the k-th elements of the rows that have one.
template <class T>
Matrix<T> transpose(const Matrix<T>& m) {
    std::size_t width = 0;
    for (const auto& row : m) width = std::max(width, row.size());
    Matrix<T> out(width);
    for (std::size_t k = 0; k < width; ++k)
        for (const auto& row : m)
            if (k < row.size()) out[k].push_back(row[k]);
    return out;
}

// A B, column by column: mult A over the columns of B, transposed back.
template <qz::Num T>
Matrix<T> matrixMult(const Matrix<T>& a, const Matrix<T>& b) {
    Matrix<T> cols;
    for (const auto& col : transpose(b)) cols.push_back(mult(a, col));
    return transpose(cols);
}

} // namespace qz::Data::Colour::Matrix
