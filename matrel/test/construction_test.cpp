// Building matrices from vectors, lists, rows, columns and generators, and taking them apart.
#include "fixtures.hpp"

namespace construction_test_cpp {
using namespace mt;
namespace M = qz::Statistics::Matrix;

// at() below depends on this string for each error it describes, so it has to be initialised
// before any namespace-scope value that calls at().
const std::string frame = "error src/Statistics/Matrix:";
// Builds the expected error from its message and position: "84:18" gives "error
// src/Statistics/Matrix:84:18 Statistics.Matrix".
Raised at(const char* message, const char* lineCol) {
    return Raised{message, frame + lineCol + " Statistics.Matrix"};
}

TEST(MatrixConstruction, FromVectorSharesAndChecks) {
    const Vector six = vec({1, 2, 3, 4, 5, 6});
    const Matrix m = M::fromVector(2, 3, six);
    // Equal data pointers prove that the matrix took over the vector's storage without a copy;
    // comparing the elements would not show it.
    EXPECT_EQ(M::toVector(m).data(), six.data());
    EXPECT_EQ(M::dimension(M::fromVector(0, 5, vec({}))), (std::pair<Int, Int>{0, 5}));
    const Raised mismatch = at("input size mismatch", "84:18");
    // A product taken in wrapping arithmetic would accept several of these. 2^62 x 4 is 2^64 and
    // wraps to 0, the length given. -1 x 0 is exactly 0, so there only the sign test can refuse
    // it.
    struct Case {
        Int r, c, n;
    } cases[] = {
        {2, 3, 5},
        {-1, -1, 1},                     // wraps to 1
        {-2, -3, 6},                     // wraps to 6
        {Int(1) << 32, Int(1) << 32, 0}, // wraps to 0
        {-1, 0, 0},
        {Int(1) << 62, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "x" + std::to_string(c.c) + " over " +
                     std::to_string(c.n));
        const std::vector<double> xs(static_cast<std::size_t>(c.n), 1.0);
        EXPECT_EQ(raised([&] { M::fromVector(c.r, c.c, vec(xs)); }), mismatch);
        // fromList reports the same position as fromVector, so one expected value serves both.
        EXPECT_EQ(raised([&] { M::fromList(c.r, c.c, xs); }), mismatch);
    }
    EXPECT_EQ(M::fromList(2, 2, {1, 2, 3, 4}), mat(2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(raised([] { M::fromList(2, 2, {1, 2, 3, 4, 5}); }), mismatch);
}

TEST(MatrixConstruction, FromRowsErrorsInOrder) {
    const Raised empty = at("Statistics.Matrix.fromRows: empty list of rows!", "91:23");
    const Raised sizes = at("Statistics.Matrix.fromRows: row sizes do not match", "92:23");
    const Raised zero = at("Statistics.Matrix.fromRows: zero columns in matrix", "93:23");
    // The order of the checks shows in the mixed cases: "() (1)" has a first row without columns,
    // yet the differing sizes are reported. Only rows that agree on being empty, "() ()", reach
    // the error for zero columns.
    struct Case {
        const char* name;
        std::vector<std::vector<double>> rows;
        std::optional<Raised> error;
    } cases[] = {
        {"no rows", {}, empty},
        {"(1,2) (3)", {{1, 2}, {3}}, sizes},
        {"() (1)", {{}, {1}}, sizes},
        {"() ()", {{}, {}}, zero},
        {"(1,2) (3,4) (5)", {{1, 2}, {3, 4}, {5}}, sizes},
        {"fine", {{1, 2}, {3, 4}, {5, 6}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector> vs;
        for (const auto& r : c.rows) vs.push_back(vec(r));
        EXPECT_EQ(raised([&] { M::fromRows(vs); }), c.error);
        EXPECT_EQ(raised([&] { M::fromRowLists(c.rows); }), c.error);
        // Columns go through the same checks and give the same messages, which name fromRows and
        // speak of rows.
        EXPECT_EQ(raised([&] { M::fromColumns(vs); }), c.error);
    }
    EXPECT_EQ(M::fromRows({vec({1, 2}), vec({0, 3, 4, 9}).slice(1, 2)}), mat(2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(M::fromRowLists({{1, 2, 3}, {4, 5, 6}}), mat(2, 3, {1, 2, 3, 4, 5, 6}));
    // The two vectors stand side by side, so the row-major storage alternates between them: 1 4, 2
    // 5, 3 6.
    EXPECT_EQ(M::fromColumns({vec({1, 2, 3}), vec({4, 5, 6})}), mat(3, 2, {1, 4, 2, 5, 3, 6}));
}

TEST(MatrixConstruction, Generate) {
    std::vector<std::pair<Int, Int>> calls;
    // The value 10*i + j encodes its position, so 12 at (1,2) confirms that the row and column
    // were not exchanged.
    const Matrix m = M::generate(2, 3, [&](Int i, Int j) {
        calls.emplace_back(i, j);
        return double(10 * i + j);
    });
    EXPECT_EQ(calls,
              (std::vector<std::pair<Int, Int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(M::unsafeIndex(m, 1, 2), 12.0);
    int none = 0;
    const Matrix empty = M::generate(3, 0, [&](Int, Int) { return double(++none); });
    EXPECT_EQ(none, 0);
    EXPECT_EQ(M::dimension(empty), (std::pair<Int, Int>{3, 0}));
    // With 2^62 rows and no columns there is nothing to generate. A loop over the rows would not
    // finish, so the empty case has to end without one.
    EXPECT_EQ(M::dimension(M::generate(Int(1) << 62, 0, [&](Int, Int) { return double(++none); })),
              (std::pair<Int, Int>{Int(1) << 62, 0}));
    EXPECT_EQ(none, 0);
    // Negative counts would be stored and hand out indices outside the storage.
    EXPECT_EQ(messageOf([] { M::generate(-1, 3, [](Int, Int) { return 0.0; }); }),
              "Primitive.basicUnsafeNew: negative length: -1");
    EXPECT_EQ(messageOf([] { M::generate(2, -1, [](Int, Int) { return 0.0; }); }),
              "Primitive.basicUnsafeNew: negative length: -1");
    // 2^40 x 2^40 = 2^80 does not fit 64 bits, and the message still gives it digit for digit.
    EXPECT_EQ(
        messageOf([] { M::generate(Int(1) << 40, Int(1) << 40, [](Int, Int) { return 0.0; }); }),
        "Primitive.basicUnsafeNew: length too large: 1208925819614629174706176");
}

TEST(MatrixConstruction, GenerateSym) {
    // The recorded calls have j >= i only: six for size 3 instead of nine. The lower half is
    // mirrored, so (2,0) holds the 2 computed for (0,2), although the function would give 20
    // there.
    std::vector<std::pair<Int, Int>> calls;
    const Matrix m = M::generateSym(3, [&](Int i, Int j) {
        calls.emplace_back(i, j);
        return double(10 * i + j);
    });
    EXPECT_EQ(calls,
              (std::vector<std::pair<Int, Int>>{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}}));
    EXPECT_EQ(m, M::transpose(m));
    EXPECT_EQ(m, mat(3, 3, {0, 1, 2, 1, 11, 12, 2, 12, 22}));
    EXPECT_EQ(M::dimension(M::generateSym(0, [](Int, Int) { return 1.0; })),
              (std::pair<Int, Int>{0, 0}));
    // The error carries the position of Mutable's unsafeNew, where the rows are tested before the
    // columns, so a negative size is reported as a negative number of rows.
    EXPECT_EQ(raised([] { M::generateSym(-1, [](Int, Int) { return 1.0; }); }),
              (Raised{"Statistics.Matrix.Mutable.unsafeNew: negative number of rows",
                      "error src/Statistics/Matrix/Mutable:46:17 Statistics.Matrix.Mutable"}));
}

TEST(MatrixConstruction, IdentAndDiag) {
    const Matrix i3 = M::ident(3);
    for (Int i = 0; i < 3; ++i)
        for (Int j = 0; j < 3; ++j)
            EXPECT_EQ(bits(M::unsafeIndex(i3, i, j)), bits(i == j ? 1.0 : 0.0));
    EXPECT_EQ(M::dimension(M::ident(0)), (std::pair<Int, Int>{0, 0}));
    // A negative size gives the 0 x 0 matrix here, whereas generateSym raises an error for it.
    EXPECT_EQ(M::dimension(M::ident(-2)), (std::pair<Int, Int>{0, 0}));
    EXPECT_EQ(M::diag(vec({1, 2})), mat(2, 2, {1, 0, 0, 2}));
    EXPECT_EQ(M::diag(vec({7, 1, 2, 8}).slice(1, 2)), mat(2, 2, {1, 0, 0, 2}));
}

TEST(MatrixConstruction, Bounds) {
    const Matrix m = mat(2, 3, {0, 1, 2, 3, 4, 5});
    const auto index = [&](Int i, Int j) {
        return M::bounds([](const Vector& v, Int k) { return v.index(k); }, m, i, j);
    };
    EXPECT_EQ(index(1, 2), 5.0);
    const Raised row = at("row out of bounds", "251:24");
    const Raised col = at("column out of bounds", "252:24");
    // In the case (-1, 9) both indices are out of range and the row is reported, which fixes the
    // order of the two tests.
    struct Case {
        Int i, j;
        Raised want;
    } cases[] = {{-1, 0, row}, {2, 0, row}, {-1, 9, row}, {1, 3, col}, {0, -1, col}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
        EXPECT_EQ(raised([&] { index(c.i, c.j); }), c.want);
    }
    // The callback receives the flat index: 1*3 + 1 = 4.
    EXPECT_EQ(M::unsafeBounds([](const Vector&, Int k) { return k; }, m, 1, 1), 4);
    EXPECT_EQ(M::unsafeIndex(m, 1, 0), 3.0);
}

TEST(MatrixConstruction, RowsAndColumns) {
    const Matrix m32 = mat(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(elements(M::row(m32, 1)), (std::vector<double>{3, 4}));
    // Row 2 of a two-column matrix starts at 2*2 = 4 in the shared storage.
    EXPECT_EQ(M::row(m32, 2).data(), m32._vector().data() + 4); // shared
    // A row is a slice, so a bad index shows up as the slice's start, length and the vector's
    // length: row 3 gives 3*2 = 6, 2 and 6.
    EXPECT_EQ(messageOf([&] { M::row(m32, 3); }),
              "Data.Vector.Generic.slice: invalid slice (6,2,6)");
    EXPECT_EQ(messageOf([&] { M::row(m32, -1); }),
              "Data.Vector.Generic.slice: invalid slice (-2,2,6)");
    // The start 2^62 * 2 = 2^63 leaves the Int range, and the error reports a start of -1 for it.
    EXPECT_EQ(messageOf([&] { M::row(m32, Int(1) << 62); }),
              "Data.Vector.Generic.slice: invalid slice (-1,2,6)");
    // Without columns each row starts at 0 and has length 0, a valid slice, so even row 7 of 3
    // raises nothing.
    EXPECT_EQ(M::row(mat(3, 0, {}), 7).basicLength(), 0);

    const Matrix m23 = mat(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(elements(M::column(m23, 1)), (std::vector<double>{2, 5}));
    // Column 3 of a 2 x 3 matrix has the indices 3 and 6. The first lies inside the vector, so the
    // error comes from the second and reads (6,6), not (3,6).
    EXPECT_EQ(messageOf([&] { M::column(m23, 3); }), "index out of bounds (6,6)");
    EXPECT_EQ(messageOf([&] { M::column(m23, -1); }), "index out of bounds (-1,6)");
    // With no rows no element is read, so the column number 17 goes untested.
    EXPECT_EQ(M::column(mat(0, 3, {}), 17).basicLength(), 0);
}

TEST(MatrixConstruction, ToLists) {
    const Matrix m = mat(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(M::toList(m), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    const auto rows = M::toRows(m);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(elements(rows[1]), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(rows[1].data(), m._vector().data() + 3);
    // A 3 x 0 matrix gives an empty list, not three empty rows, so its row count cannot be
    // recovered from the list.
    EXPECT_TRUE(M::toRows(mat(3, 0, {})).empty());
    EXPECT_EQ(M::toRowLists(mat(2, 2, {1, 2, 3, 4})),
              (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
    EXPECT_TRUE(M::toRowLists(mat(0, 2, {})).empty());
    const auto cols = M::toColumns(m);
    ASSERT_EQ(cols.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        // Column j holds the elements at j and j + 3, whose values are j + 1 and j + 4.
        EXPECT_EQ(elements(cols[j]), (std::vector<double>{double(j + 1), double(j + 4)}));
    }
}

} // namespace construction_test_cpp
