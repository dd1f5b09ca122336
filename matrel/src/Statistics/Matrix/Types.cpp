/*
 * Holds the size rules for matrices, their equality and their text form. Counts are checked at two
 * points: elementCount before an allocation, raising the vector library's errors, and sizesAgree
 * in both constructors, raising a size mismatch. Equality and debug then walk the vector by its
 * own length.
 */
#include "Statistics/Matrix/Types.hpp"

#include "qz/Exception.hpp"
#include "qz/FormatFloat.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace qz::Statistics::Matrix::Types {

namespace detail {

void raiseAt(const char* module, const char* file, int line, int col, std::string message) {
    // The span ends at col + 5 because the reported name, "error", has five characters.
    error(std::move(message),
          CallStack().push("error", SrcLoc{"matrel", module, file, line, col, line, col + 5}));
}

void lengthTooLarge(unsigned __int128 n) {
    std::string digits;
    // Digits come out lowest first and are reversed below. The test at the end of the loop lets 0
    // print as "0".
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    std::reverse(digits.begin(), digits.end());
    error("Primitive.basicUnsafeNew: length too large: " + digits);
}

void negativeLength(Int n) {
    error("Primitive.basicUnsafeNew: negative length: " + std::to_string(n));
}

Int elementCount(Int rows, Int cols) {
    if (rows < 0) negativeLength(rows);
    if (cols < 0) negativeLength(cols);
    // Two non-negative 64-bit counts multiply to less than 2^126, so the 128-bit product is exact.
    // The limit is 2^60 - 1 elements: 2^31 x 2^30 = 2^61 fits an Int but is refused.
    const unsigned __int128 n =
        static_cast<unsigned __int128>(rows) * static_cast<unsigned __int128>(cols);
    // The vector library's limit for doubles: the byte count must fit a machine integer.
    if (n > static_cast<unsigned __int128>(std::numeric_limits<Int>::max() / Int(sizeof(Double))))
        lengthTooLarge(n);
    return static_cast<Int>(n);
}

bool sizesAgree(Int rows, Int cols, Int length) noexcept {
    Int n;
    // The signs are tested first, since -1 x -1 would match a length of 1. n is compared only
    // after a product that did not overflow.
    return rows >= 0 && cols >= 0 && !__builtin_mul_overflow(rows, cols, &n) && n == length;
}

} // namespace detail

Matrix::Matrix(Int rows, Int cols, Vector vector)
    : rows_(rows), cols_(cols), vector_(std::move(vector)) {
    // Reads the member vector_, because the parameter has been moved from.
    if (!detail::sizesAgree(rows_, cols_, vector_.basicLength())) error("input size mismatch");
}

MMatrix::MMatrix(Int rows, Int cols, MVector vector)
    : rows_(rows), cols_(cols), vector_(std::move(vector)) {
    if (!detail::sizesAgree(rows_, cols_, vector_.basicLength())) error("input size mismatch");
}

bool operator==(const Matrix& a, const Matrix& b) noexcept {
    if (a.rows_ != b.rows_ || a.cols_ != b.cols_ ||
        a.vector_.basicLength() != b.vector_.basicLength())
        return false;
    const Double* x = a.vector_.data();
    const Double* y = b.vector_.data();
    const Int n = a.vector_.basicLength();
    for (Int k = 0; k < n; ++k)
        if (!(x[k] == y[k])) return false;
    return true;
}

String debug(const Matrix& m) {
    const Int n = m._vector().basicLength();
    if (n == 0) return String();
    struct Cell {
        String text;
        std::size_t point; // where the fraction starts; text.size() when there is none
    };
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(n));
    std::size_t wholeWidth = 0, fracWidth = 0;
    for (Int k = 0; k < n; ++k) {
        // With four decimals 1.5 reads "1.5000" and becomes "1.5". 10 reads "10.0000": the zeros
        // stop at the point, which goes next, so "10" keeps its own zero.
        String t = showFFloat(4, m._vector().data()[k]);
        while (!t.empty() && t.back() == U'0') t.pop_back();
        while (!t.empty() && t.back() == U'.') t.pop_back();
        // Without a point find gives npos, and min turns it into the text's size.
        const std::size_t p = std::min(t.find(U'.'), t.size());
        wholeWidth = std::max(wholeWidth, p);
        fracWidth = std::max(fracWidth, t.size() - p);
        cells.push_back({std::move(t), p});
    }
    const std::string header =
        "(" + std::to_string(m.rows()) + "," + std::to_string(m.cols()) + ") ";
    String out;
    const std::size_t c = static_cast<std::size_t>(std::max<Int>(m.cols(), 1));
    for (std::size_t start = 0; start < cells.size(); start += c) {
        if (start == 0) {
            out.append(header.begin(), header.end());
        } else {
            out.append(header.size(), U' ');
        }
        const std::size_t end = std::min(start + c, cells.size());
        for (std::size_t k = start; k < end; ++k) {
            const Cell& cell = cells[k];
            if (k != start) out.push_back(U' ');
            // For "1.5" and "10" the widths are 2 and 2, giving " 1.5" and "10  "; spaces at the
            // end of a line are trimmed afterwards.
            out.append(wholeWidth - cell.point, U' ');
            out.append(cell.text);
            out.append(fracWidth - (cell.text.size() - cell.point), U' ');
        }
        while (!out.empty() && (out.back() == U' ' || out.back() == U'\t')) out.pop_back();
        out.push_back(U'\n');
    }
    return out;
}

} // namespace qz::Statistics::Matrix::Types
