// Mutable matrices: allocation and its errors, bounds, copies and frozen views; the QR
// decomposition's values bit for bit.
#include "fixtures.hpp"

#include "Control/Vesk.hpp"
#include "Statistics/Matrix/Algorithms.hpp"
#include "Statistics/Matrix/Mutable.hpp"

#include <limits>

namespace mutable_test_cpp {
using namespace mt;
namespace M = qz::Statistics::Matrix;
namespace MM = qz::Statistics::Matrix::Mutable;
using qz::Statistics::Matrix::Algorithms::qr;

const double nan = std::numeric_limits<double>::quiet_NaN();

// The elements of mm row by row. The freeze gives a Matrix, and `elements` turns its vector into a
// separate std::vector for the tests to walk.
std::vector<double> contents(const M::MMatrix& mm) {
    return elements(MM::unsafeFreeze(mm)._vector());
}

// A case with both counts negative expects the row message, so rows are checked before columns.
// The two oversized cases have valid counts: 2^33 * 2^31 is 2^64, beyond a 64-bit Int, while 2^30
// * 2^30 is 2^60, which fits but at 8 bytes an element would need 2^63 bytes.
TEST(MatrixMutable, UnsafeNew) {
    const std::string frame = " src/Statistics/Matrix/Mutable:";
    struct Case {
        Int r, c;
        std::optional<Raised> error;
    } cases[] = {
        {0, 5, std::nullopt},
        {5, 0, std::nullopt},
        {2, 3, std::nullopt},
        {-1, -1,
         Raised{"Statistics.Matrix.Mutable.unsafeNew: negative number of rows",
                "error src/Statistics/Matrix/Mutable:46:17 Statistics.Matrix.Mutable"}},
        {-1, 3,
         Raised{"Statistics.Matrix.Mutable.unsafeNew: negative number of rows",
                "error src/Statistics/Matrix/Mutable:46:17 Statistics.Matrix.Mutable"}},
        {3, -1,
         Raised{"Statistics.Matrix.Mutable.unsafeNew: negative number of columns",
                "error src/Statistics/Matrix/Mutable:47:17 Statistics.Matrix.Mutable"}},
        // The product overflows: it must not wrap to a small allocation.
        {Int(1) << 33, Int(1) << 31,
         Raised{"Primitive.basicUnsafeNew: length too large: 18446744073709551616", ""}},
        {Int(1) << 30, Int(1) << 30,
         Raised{"Primitive.basicUnsafeNew: length too large: 1152921504606846976", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "x" + std::to_string(c.c));
        // `raised` gives nullopt when the action returns normally, so one comparison covers both
        // outcomes: a case without an error must not raise, and the others must match in message
        // and frame. The expectations inside run only once the allocation has succeeded.
        EXPECT_EQ(raised([&] {
                      const M::MMatrix mm = MM::unsafeNew(c.r, c.c);
                      EXPECT_EQ(mm.rows(), c.r);
                      EXPECT_EQ(mm.cols(), c.c);
                      // Compared as bits, because -0.0 == 0.0 would let a negative zero through.
                      for (double x : contents(mm)) EXPECT_EQ(bits(x), 0u);
                      EXPECT_EQ(contents(mm).size(), std::size_t(c.r * c.c));
                  }),
                  c.error);
    }
}

TEST(MatrixMutable, Replicate) {
    EXPECT_EQ(contents(MM::replicate(2, 2, -0.0)).size(), 4u);
    // The sign of the fill value must survive, which == could not show: -0.0 and 0.0 compare equal
    // but differ in the top bit.
    for (double x : contents(MM::replicate(2, 3, -0.0))) EXPECT_EQ(bits(x), bits(-0.0));
    EXPECT_EQ(contents(MM::replicate(0, 3, 1.0)).size(), 0u);
    // Negative counts would be stored and later index outside the storage.
    EXPECT_EQ(messageOf([] { MM::replicate(-1, 3, 1.0); }),
              "Primitive.basicUnsafeNew: negative length: -1");
    // The product of -1 and -1 is 1, a plausible length, so the refusal has to come from a count
    // itself.
    EXPECT_EQ(messageOf([] { MM::replicate(-1, -1, 1.0); }),
              "Primitive.basicUnsafeNew: negative length: -1");
    // 2^32 * 2^32 is 2^64, which is 0 in wrapped 64-bit arithmetic; the message must carry the
    // full product.
    EXPECT_EQ(messageOf([] { MM::replicate(Int(1) << 32, Int(1) << 32, 1.0); }),
              "Primitive.basicUnsafeNew: length too large: 18446744073709551616");
}

TEST(MatrixMutable, Bounds) {
    const M::MMatrix mm = MM::unsafeNew(2, 3);
    // `bounds` hands its callback the storage and the offset it computed. Returning that offset
    // exposes the index arithmetic without touching an element.
    const auto index = [&](Int i, Int j) {
        return MM::bounds(mm, i, j, [](const M::Types::MVector&, Int k) { return k; });
    };
    // Offsets are row-major, i * cols + j: 1 * 3 + 2 = 5, the last of the six elements.
    EXPECT_EQ(index(1, 2), 5);
    EXPECT_EQ(index(0, 0), 0);
    const Raised row{"row out of bounds",
                     "error src/Statistics/Matrix/Mutable:71:24 Statistics.Matrix.Mutable"};
    const Raised col{"column out of bounds",
                     "error src/Statistics/Matrix/Mutable:72:24 Statistics.Matrix.Mutable"};
    // {2, 9} is outside in both directions and must report the row, which fixes the order of the
    // two checks.
    struct Case {
        Int i, j;
        Raised want;
    } cases[] = {{2, 0, row}, {-1, 0, row}, {2, 9, row}, {1, 3, col}, {0, -1, col}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
        EXPECT_EQ(raised([&] { index(c.i, c.j); }), c.want);
    }
    // The unchecked variant uses the same arithmetic: 1 * 3 + 1 = 4.
    EXPECT_EQ(MM::unsafeBounds(mm, 1, 1, [](const M::Types::MVector&, Int k) { return k; }), 4);
}

TEST(MatrixMutable, ReadWriteThawFreeze) {
    const Matrix src = mat(2, 2, {1, 2, 3, 4});
    const M::MMatrix mm = MM::thaw(src);
    MM::unsafeWrite(mm, 0, 1, 9);
    // Element (1, 0) is the 3 at offset 2, so the modification leaves 4 there.
    MM::unsafeModify(mm, 1, 0, [](double x) { return x + 1; });
    EXPECT_EQ(MM::unsafeRead(mm, 1, 0), 4.0);
    EXPECT_EQ(src, mat(2, 2, {1, 2, 3, 4})); // the copy is private
    EXPECT_EQ(MM::unsafeFreeze(mm), mat(2, 2, {1, 9, 4, 4}));
    // thaw of a slice copies the slice only.
    const M::MMatrix part = MM::thaw(Matrix(1, 2, vec({5, 6, 7}).slice(1, 2)));
    // The slice starts at offset 1 and has length 2, so the 5 in front of it must not appear.
    EXPECT_EQ(MM::unsafeFreeze(part), mat(1, 2, {6, 7}));
}

// `immutably` takes a reducer, the mutable matrix and a function of its frozen view. The result
// has to be fully computed before the call returns, since the view may not outlast a later write.
TEST(MatrixMutable, ImmutablyReducesBeforeLaterWrites) {
    const M::MMatrix mm = MM::replicate(1, 2, 1.0);
    int reductions = 0;
    const std::vector<double> seen = MM::immutably(
        [&](const std::vector<double>& v) {
            ++reductions;
            qz::Control::Vesk::rnf(v);
        },
        mm, [](const Matrix& m) { return M::toList(m); });
    // A result still reading the storage after this write would be {5, 1} instead of {1, 1}.
    MM::unsafeWrite(mm, 0, 0, 5.0);
    EXPECT_EQ(reductions, 1);
    EXPECT_EQ(seen, (std::vector<double>{1, 1}));
}

// The expected q and r are row-major: q has the shape of a, and r is square with a's column count
// on each side.
struct QrCase {
    const char* name;
    Matrix a;
    std::vector<double> q, r;
};

TEST(MatrixQr, Values) {
    // In the 2x2 case the first column (3, 4) has norm 5 and becomes (0.6, 0.8). Its product with
    // (1, 2) is 2.2, leaving about (-0.32, 0.24) with norm near 0.4. The odd last digits are
    // rounding that must be reproduced. Without rows each norm is an empty sum, so r is all zeros.
    const QrCase cases[] = {
        {"2x2",
         mat(2, 2, {3, 1, 4, 2}),
         {0.6, -0.8000000000000004, 0.8, 0.5999999999999995},
         {5.0, 2.2, 0.0, 0.3999999999999999}},
        {"no columns", mat(3, 0, {}), {}, {}},
        {"no rows", mat(0, 2, {}), {}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [q, r] = qr(c.a);
        EXPECT_EQ(M::dimension(q), M::dimension(c.a));
        EXPECT_EQ(M::dimension(r), (std::pair<Int, Int>{c.a.cols(), c.a.cols()}));
        // Whole vectors of bit patterns are compared, so a wrong length, a changed sign of zero or
        // a difference in the last digit each fails.
        std::vector<std::uint64_t> qb, qw, rb, rw;
        for (double x : elements(q._vector())) qb.push_back(bits(x));
        for (double x : c.q) qw.push_back(bits(x));
        for (double x : elements(r._vector())) rb.push_back(bits(x));
        for (double x : c.r) rw.push_back(bits(x));
        EXPECT_EQ(qb, qw);
        EXPECT_EQ(rb, rw);
    }
}

// The first norm is 0, so the first column becomes 0/0 = NaN. Each later projection multiplies by
// that column, and subtracting it spreads NaN to the remaining columns and their norms.
TEST(MatrixQr, ZeroFirstColumnPoisonsEverythingAfter) {
    const auto [q, r] = qr(mat(3, 3, {0, 1, 2, 0, 3, 4, 0, 5, 7}));
    for (double x : elements(q._vector())) EXPECT_TRUE(std::isnan(x));
    for (Int i = 0; i < 3; ++i)
        for (Int j = 0; j < 3; ++j) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            const double x = M::unsafeIndex(r, i, j);
            if (i > j) {
                EXPECT_EQ(bits(x), 0u);
            } else if (i == 0 && j == 0) {
                // This norm is taken before the division, so it is still an exact +0.
                EXPECT_EQ(bits(x), 0u);
            } else {
                EXPECT_TRUE(std::isnan(x));
            }
        }
}

// The transcription of modified Gram-Schmidt, on plain arrays.
std::pair<std::vector<double>, std::vector<double>> qrReference(Int r, Int c,
                                                                std::vector<double> a) {
    // Only the diagonal and the entries right of it are assigned below, so the rest stay +0.
    std::vector<double> rr(static_cast<std::size_t>(c * c), 0.0);
    // `a` is the function's own copy and is overwritten column by column until it holds Q.
    const auto at = [&](Int i, Int j) -> double& { return a[static_cast<std::size_t>(i * c + j)]; };
    for (Int j = 0; j < c; ++j) {
        std::vector<double> sq;
        for (Int i = 0; i < r; ++i) sq.push_back(at(i, j) * at(i, j));
        // The summation order and compensation matter here: a plain running sum could differ in
        // the last bits and break the exact comparison.
        const double d = std::sqrt(kbnReference(sq));
        rr[static_cast<std::size_t>(j * c + j)] = d;
        for (Int i = 0; i < r; ++i) at(i, j) = at(i, j) / d;
        // Every later column is updated as soon as column j is normalized, so the next projections
        // use the already reduced values. Projecting from the original columns would round
        // differently.
        for (Int k = j + 1; k < c; ++k) {
            std::vector<double> terms;
            for (Int i = 0; i < r; ++i) terms.push_back(at(i, j) * at(i, k));
            const double p = kbnReference(terms);
            rr[static_cast<std::size_t>(j * c + k)] = p;
            for (Int i = 0; i < r; ++i) at(i, k) = at(i, k) - p * at(i, j);
        }
    }
    return {a, rr};
}

TEST(MatrixQr, MatchesTranscriptionAndReproducesInput) {
    struct Case {
        Int r, c;
    } cases[] = {{4, 4}, {9, 5}, {1, 3}, {30, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "x" + std::to_string(c.c));
        const auto xs = randomElements(static_cast<std::size_t>(c.r * c.c), 40 + c.r);
        const Matrix a = mat(c.r, c.c, xs);
        const auto [q, r] = qr(a);
        const auto [qw, rw] = qrReference(c.r, c.c, xs);
        const auto qg = elements(q._vector()), rg = elements(r._vector());
        for (std::size_t k = 0; k < qw.size(); ++k)
            EXPECT_EQ(bits(qg[k]), bits(qw[k])) << "Q " << k;
        for (std::size_t k = 0; k < rw.size(); ++k)
            EXPECT_EQ(bits(rg[k]), bits(rw[k])) << "R " << k;
        // With more columns than rows the product cannot be checked: in the 1x3 case the first
        // column becomes 1 or -1, the others reduce to 0, and dividing by their zero norm gives
        // NaN. Multiplying back rounds too, hence a tolerance instead of bits.
        if (c.r >= c.c) {
            const auto qrProduct = elements(M::multiply(q, r)._vector());
            for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(qrProduct[k], xs[k], 1e-13);
        }
    }
}

} // namespace mutable_test_cpp
