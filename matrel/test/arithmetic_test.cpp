// Products, powers, norms, transposes and the small helpers, checked bit for bit against a
// step-by-step transcription of the ordered compensated sum.
#include "fixtures.hpp"

#include "Statistics/Matrix/Function.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"

#include <limits>

namespace arithmetic_test_cpp {
using namespace mt;
namespace M = qz::Statistics::Matrix;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

Matrix randomMatrix(Int r, Int c, std::uint64_t seed) {
    return mat(r, c, randomElements(static_cast<std::size_t>(r * c), seed));
}

// The product as the definition reads: a(i,k) * b(k,j) over k below both inner sizes.
std::vector<double> productReference(const Matrix& a, const Matrix& b) {
    std::vector<double> out;
    const auto x = elements(a._vector()), y = elements(b._vector());
    for (Int i = 0; i < a.rows(); ++i)
        for (Int j = 0; j < b.cols(); ++j) {
            // The terms are gathered in the order of k and summed at once, because the rounding of
            // a compensated sum depends on the order of its terms.
            std::vector<double> terms;
            for (Int k = 0; k < a.cols() && k < b.rows(); ++k)
                terms.push_back(x[static_cast<std::size_t>(i * a.cols() + k)] *
                                y[static_cast<std::size_t>(k * b.cols() + j)]);
            out.push_back(kbnReference(terms));
        }
    return out;
}

// Bit patterns tell +0.0 from -0.0 and let a NaN match a NaN, neither of which == on doubles does.
// The ASSERT leaves this helper when the sizes differ, so want is not indexed past its end.
void expectSameBits(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(bits(got[k]), bits(want[k])) << "element " << k;
}

TEST(MatrixArithmetic, Norm) {
    struct Case {
        const char* name;
        std::vector<double> v;
        double want;
    } cases[] = {
        {"3 4 5", {3, 4}, 5.0},
        {"empty", {}, 0.0},
        {"small terms kept", {1.0, 1.0e-8, 1.0e-8, 1.0e-8, 1.0e-8}, 1.0000000000000002},
        {"negative", {-2}, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bits(M::norm(vec(c.v))), bits(c.want));
    }
    EXPECT_TRUE(std::isnan(M::norm(vec({1, nan, 2}))));
    // Unscaled: a square beyond the range is infinite, and the compensation term inf - inf of
    // the ordered sum then makes the whole sum NaN.
    EXPECT_TRUE(std::isnan(M::norm(vec({1e200, 1.0}))));
    // A plain running sum of those squares gives 1.0: the compensation is what keeps them.
    double plain = 0;
    // Each square of 1.0e-8 is 1.0e-16, less than half the gap between 1.0 and the next double
    // (about 1.1e-16), so adding it alone leaves 1.0. Kept together they are 4.0e-16, which rounds
    // to two gaps, and the root of that sum is one gap above 1.0: the 1.0000000000000002 of the
    // table.
    for (double x : {1.0, 1.0e-8, 1.0e-8, 1.0e-8, 1.0e-8}) plain += x * x;
    EXPECT_EQ(std::sqrt(plain), 1.0);

    const auto xs = randomElements(1000, 7);
    std::vector<double> squares;
    for (double x : xs) squares.push_back(x * x);
    EXPECT_EQ(bits(M::norm(vec(xs))), bits(std::sqrt(kbnReference(squares))));
    // A slice is measured from its own start.
    EXPECT_EQ(M::norm(vec({9, 9, 3, 4, 9}).slice(2, 2)), 5.0);
}

TEST(MatrixArithmetic, MultiplyV) {
    // Summed plainly, 1.0 + 1.0e-16 rounds to 1.0 and the total is 0. The compensation term
    // carries the lost 1.0e-16 into the result.
    expectSameBits(elements(M::multiplyV(mat(1, 3, {1.0, 1.0e-16, -1.0}), vec({1, 1, 1}))),
                   {1.0e-16});
    expectSameBits(elements(M::multiplyV(mat(3, 2, {1, 2, 3, 4, 5, 6}), vec({1, -1}))),
                   {-1, -1, -1});
    expectSameBits(elements(M::multiplyV(mat(0, 2, {}), vec({1, 2}))), {});
    // No columns still means two rows, each an empty sum of +0.0; the case before has no rows and
    // gives an empty vector.
    expectSameBits(elements(M::multiplyV(mat(2, 0, {}), vec({}))), {0, 0});

    // The sizes 9 and 13 differ, so an index built with the row count in place of the column count
    // would pick other elements.
    const Matrix m = randomMatrix(9, 13, 11);
    const Vector v = vec(randomElements(13, 12));
    std::vector<double> want;
    for (Int i = 0; i < 9; ++i) {
        std::vector<double> terms;
        for (Int j = 0; j < 13; ++j) terms.push_back(v.index(j) * m._vector().index(i * 13 + j));
        want.push_back(kbnReference(terms));
    }
    expectSameBits(elements(M::multiplyV(m, v)), want);
}

// The message pairs the matrix's column count with the vector's length: a 3 x 2 matrix and three
// elements give (2,3). The row count 3 does not appear, and a vector as long as the rows is
// refused too.
TEST(MatrixArithmetic, MultiplyVUnconformable) {
    const Matrix m = mat(3, 2, {1, 2, 3, 4, 5, 6});
    struct Case {
        std::vector<double> v;
        const char* message;
    } cases[] = {
        {{1, 2, 3}, "matrix/vector unconformable (2,3)"},
        {{1}, "matrix/vector unconformable (2,1)"},
        {{}, "matrix/vector unconformable (2,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(raised([&] { M::multiplyV(m, vec(c.v)); }),
                  (Raised{c.message, "error src/Statistics/Matrix:201:19 Statistics.Matrix"}));
    }
}

TEST(MatrixArithmetic, Multiply) {
    // The expected shape is a's rows by b's columns, whatever the inner sizes are. In the slice
    // case the leading 9 lies before the slice's start, so reading from the start of the storage
    // would change the products 3 and 7.
    struct Case {
        const char* name;
        Matrix a, b;
        Int rows, cols;
    } cases[] = {
        {"square", randomMatrix(4, 4, 1), randomMatrix(4, 4, 2), 4, 4},
        {"rectangular", randomMatrix(7, 5, 3), randomMatrix(5, 6, 4), 7, 6},
        {"inner sizes differ: the shorter wins", mat(2, 3, {1, 2, 3, 4, 5, 6}),
         mat(2, 2, {1, 2, 3, 4}), 2, 2},
        {"b taller than a is wide", randomMatrix(2, 2, 5), randomMatrix(4, 3, 6), 2, 3},
        {"no rows", mat(0, 3, {}), randomMatrix(3, 2, 7), 0, 2},
        {"no columns", randomMatrix(2, 3, 8), mat(3, 0, {}), 2, 0},
        {"empty inner", mat(2, 0, {}), mat(0, 3, {}), 2, 3},
        {"a slice", Matrix(2, 2, vec({9, 1, 2, 3, 4}).slice(1, 4)), mat(2, 1, {1, 1}), 2, 1},
        {"infinities and NaNs", mat(2, 2, {1, inf, -inf, 2}), mat(2, 3, {nan, 1, -0.0, 1, -inf, 3}),
         2, 3},
        {"overflowing products", mat(1, 2, {1e300, 1e300}), mat(2, 2, {1e10, -1e10, 1e10, 1e10}), 1,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix p = M::multiply(c.a, c.b);
        EXPECT_EQ(p.rows(), c.rows);
        EXPECT_EQ(p.cols(), c.cols);
        expectSameBits(elements(p._vector()), productReference(c.a, c.b));
    }
    // Only the first two columns of a meet a row of b: 1*1 + 2*3 = 7, 1*2 + 2*4 = 10, 4*1 + 5*3 =
    // 19 and 4*2 + 5*4 = 28. These written-out numbers do not depend on the reference function.
    expectSameBits(
        elements(M::multiply(mat(2, 3, {1, 2, 3, 4, 5, 6}), mat(2, 2, {1, 2, 3, 4}))._vector()),
        {7, 10, 19, 28});
}

// Sizes whose product leaves the machine range must not wrap to a small allocation.
TEST(MatrixArithmetic, MultiplyHostileSizes) {
    // 2^32 x 2^32 is 2^64, which wraps to 0 in 64 bits and would look like an empty matrix. The
    // error has to show the exact product.
    const Int big = Int(1) << 32;
    // Without elements there is no work, however many rows or columns: these finish at once.
    const Matrix tall(Int(1) << 62, 0, vec({})), wide(0, Int(1) << 62, vec({}));
    // The product has 2^62 rows and no columns. Its element count is 0, so the allocation limit is
    // not reached, but a loop that visited each row would not end in reasonable time.
    EXPECT_EQ(M::dimension(M::multiply(tall, mat(0, 0, {}))),
              (std::pair<Int, Int>{Int(1) << 62, 0}));
    EXPECT_EQ(M::dimension(M::transpose(wide)), (std::pair<Int, Int>{Int(1) << 62, 0}));
    EXPECT_EQ(M::transpose(M::transpose(tall)), tall);
    EXPECT_EQ(messageOf([&] { M::multiply(Matrix(big, 0, vec({})), Matrix(0, big, vec({}))); }),
              "Primitive.basicUnsafeNew: length too large: 18446744073709551616");
    // 2^31 x 2^30 = 2^61 fits an Int, so a test for overflow of the count alone would let it
    // through. At 8 bytes per double it needs 2^64 bytes, which is why it is refused.
    EXPECT_EQ(messageOf([&] {
                  M::multiply(Matrix(Int(1) << 31, 0, vec({})), Matrix(0, Int(1) << 30, vec({})));
              }),
              "Primitive.basicUnsafeNew: length too large: 2305843009213693952");
}

TEST(MatrixArithmetic, Power) {
    const Matrix m = mat(3, 3, randomElements(9, 21));
    const Matrix p2 = M::multiply(m, m);
    // Rounding makes the matrix product non-associative, so each expected value spells out its
    // grouping. For 6 it is the square of p2*m, not p2*p2*p2; for 5 it is the square of p2, then m
    // on the right.
    struct Case {
        Int n;
        Matrix want;
    } cases[] = {
        {1, m},
        {2, p2},
        {3, M::multiply(p2, m)},
        {4, M::multiply(p2, p2)},
        {5, M::multiply(M::multiply(p2, p2), m)},
        {6, M::multiply(M::multiply(p2, m), M::multiply(p2, m))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        expectSameBits(elements(M::power(m, c.n)._vector()), elements(c.want._vector()));
    }
    // The odd step is (p*p)*m, not m*(p*p): the two differ in the last bits here.
    EXPECT_NE(elements(M::multiply(p2, m)._vector()), elements(M::multiply(m, p2)._vector()));
    // Zero is refused along with the negative exponents; it does not give the identity matrix.
    for (const Int n : {Int(0), Int(-1), Int(-8)}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(messageOf([&] { M::power(m, n); }),
                  "Statistics.Matrix.power: exponent must be at least 1");
    }
}

TEST(MatrixArithmetic, Transpose) {
    const Matrix m = mat(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(M::transpose(m), mat(3, 2, {1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(M::transpose(M::transpose(m)), m);
    // The dimensions have to be swapped even when there are no elements: 0 x 3 becomes 3 x 0,
    // although both have the same empty storage.
    const Matrix t = M::transpose(mat(0, 3, {}));
    EXPECT_EQ(M::dimension(t), (std::pair<Int, Int>{3, 0}));
    // A 5 x 7 matrix has different strides before and after: element (i, j) moves from i*7 + j to
    // j*5 + i.
    const Matrix r = randomMatrix(5, 7, 31);
    for (Int i = 0; i < 5; ++i)
        for (Int j = 0; j < 7; ++j)
            EXPECT_EQ(M::unsafeIndex(M::transpose(r), j, i), M::unsafeIndex(r, i, j));
}

TEST(MatrixArithmetic, MapCallsInIndexOrder) {
    std::vector<double> seen;
    // The function has a side effect on purpose: seen records the order of the calls, which
    // equality of the results alone would not reveal.
    const Matrix got = M::map(
        [&](double x) {
            seen.push_back(x);
            return x * 10;
        },
        mat(2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(got, mat(2, 2, {10, 20, 30, 40}));
    // The shape has to come from the source's own counts, since an empty vector cannot tell 3 x 0
    // from 0 x 0.
    EXPECT_EQ(M::dimension(M::map([](double x) { return x; }, mat(3, 0, {}))),
              (std::pair<Int, Int>{3, 0}));
}

TEST(MatrixArithmetic, Center) {
    std::vector<double> nine, sixteen;
    // Each element equals its own index, so the value returned names the position read: in the 4 x
    // 4 matrix 10 = 2*4 + 2, which is element (2,2).
    for (int k = 0; k < 16; ++k) {
        sixteen.push_back(k);
        if (k < 9) nine.push_back(k);
    }
    EXPECT_EQ(M::center(mat(3, 3, nine)), 4.0);     // (1,1)
    EXPECT_EQ(M::center(mat(4, 4, sixteen)), 10.0); // (2,2)
    EXPECT_EQ(M::center(mat(1, 1, {7})), 7.0);
    EXPECT_EQ(M::center(mat(2, 3, {0, 1, 2, 3, 4, 5})), 4.0); // (1,1)
    // The numbers in the message are the vector index and the vector length, not a row and a
    // column. For 0 x 3 the centre is row 0, column 1, so index 1 of length 0 is reported.
    EXPECT_EQ(messageOf([] { M::center(mat(0, 0, {})); }), "index out of bounds (0,0)");
    EXPECT_EQ(messageOf([] { M::center(mat(0, 3, {})); }), "index out of bounds (1,0)");
}

TEST(MatrixArithmetic, HasNaN) {
    // The NaN stands first in one case and last in another, so a scan that skips either end fails.
    // Infinities, -0.0 and 1e308 are ordinary values here and must not count.
    struct Case {
        std::vector<double> xs;
        bool want;
    } cases[] = {
        {{}, false},      {{inf, -inf}, false},      {{1, nan}, true},
        {{nan, 1}, true}, {{0, -0.0, 1e308}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xs.size());
        EXPECT_EQ(M::hasNaN(mat(1, Int(c.xs.size()), c.xs)), c.want);
    }
}

TEST(MatrixFunction, ForAndSquare) {
    namespace F = qz::Statistics::Matrix::Function;
    // An equal start and end, and a start above the end, both give no steps; a negative start
    // counts up through 0.
    struct Case {
        Int from, to;
        std::vector<Int> want;
    } cases[] = {{0, 3, {0, 1, 2}}, {2, 2, {}}, {-2, 1, {-2, -1, 0}}, {3, 1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        std::vector<Int> seen;
        // The tag IOm selects the form that returns an action, while the call without a tag below
        // runs its effects at once. The inner lambda copies i because the action outlives the
        // parameter it was made from.
        const qz::IO<qz::Unit> act = F::for_<qz::IOm>(c.from, c.to, [&](Int i) {
            return qz::IO<qz::Unit>([&seen, i] {
                seen.push_back(i);
                return qz::Unit{};
            });
        });
        EXPECT_TRUE(seen.empty()); // building the action runs nothing
        act();
        EXPECT_EQ(seen, c.want);
        std::vector<Int> direct;
        F::for_(c.from, c.to, [&](Int i) { direct.push_back(i); });
        EXPECT_EQ(direct, c.want);
    }
    // A long count under IO runs in one loop, not one nested call per step.
    Int count = 0;
    // Nesting a call for each of a million steps could exhaust the stack. The trailing () runs the
    // finished action, and without it count would stay 0.
    F::for_<qz::IOm>(0, 1000000, [&](Int) {
        return qz::IO<qz::Unit>([&count] {
            ++count;
            return qz::Unit{};
        });
    })();
    EXPECT_EQ(count, 1000000);
    // The first value is exact and shows that the sign is lost. 0.1 has no exact double, so its
    // square is compared with the same rounded product, not with 0.01.
    EXPECT_EQ(F::square(-3.0), 9.0);
    EXPECT_EQ(bits(F::square(0.1)), bits(0.1 * 0.1));
}

TEST(MatrixFunction, ForInAnyMonad) {
    namespace F = qz::Statistics::Matrix::Function;
    // The writer monad of pairs, through its tables: each step's output in order.
    using Log = qz::Partial<qz::PairF, std::vector<Int>>;
    // Each step logs the square of its index, so the joined log 1, 4, 9 shows both which steps ran
    // and in what order.
    const auto step = [](Int i) { return std::pair<std::vector<Int>, qz::Unit>({i * i}, qz::Unit{}); };
    EXPECT_EQ(F::for_<Log>(1, 4, step).first, (std::vector<Int>{1, 4, 9}));
    // With no steps the result is the monad's pure unit, whose log is empty.
    EXPECT_EQ(F::for_<Log>(4, 4, step).first, (std::vector<Int>{}));
    EXPECT_EQ(F::for_<Log>(5, 4, step).first, (std::vector<Int>{}));
    // Maybe stops at the first failing step; the list runs every step once per path.
    std::vector<Int> seen;
    const auto upTo2 = [&seen](Int i) {
        seen.push_back(i);
        return i <= 2 ? std::optional(qz::Unit{}) : std::nullopt;
    };
    // Steps 1 and 2 succeed and step 3 gives nullopt, so bind does not reach the rest of the loop
    // and 4 and 5 are not passed to the function. seen is read before the next loop, which appends
    // to it again.
    EXPECT_EQ(F::for_<qz::MaybeF>(1, 6, upTo2), std::nullopt);
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(F::for_<qz::MaybeF>(1, 3, upTo2), std::optional(qz::Unit{}));
    // Two steps with two results each give 2 * 2 = 4 paths.
    EXPECT_EQ(F::for_<qz::ListF>(0, 2, [](Int) { return std::vector<qz::Unit>(2); }).size(), 4u);
    // In the list monad the rest of the loop is shared: f runs once per index, in order.
    std::vector<Int> called;
    auto twice = [&called](Int i) {
        called.push_back(i);
        return std::vector<qz::Unit>(2);
    };
    // Three steps give 2^3 = 8 paths. Were the rest of the loop rebuilt on each path, the function
    // would be called 1 + 2 + 4 = 7 times; sharing it leaves three calls.
    EXPECT_EQ(F::for_<qz::ListF>(0, 3, twice).size(), 8u);
    EXPECT_EQ(called, (std::vector<Int>{0, 1, 2}));
}

} // namespace arithmetic_test_cpp
