// Matrix equality, the checks of the bare constructors and the aligned text rendering.
#include "fixtures.hpp"

#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <limits>

namespace types_test_cpp {
using namespace mt;
namespace T = qz::Statistics::Matrix::Types;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

std::string render(const Matrix& m) { return qz::toUtf8(T::debug(m)); }

TEST(MatrixTypes, Equality) {
    // One vector serves as both 2x3 and 3x2, so those two matrices differ in nothing but their
    // dimensions. The slice case takes two elements from offset 4, which are 5 and 6.
    const Vector six = vec({1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        Matrix a, b;
        bool equal;
    } cases[] = {
        {"same", Matrix(2, 3, six), mat(2, 3, {1, 2, 3, 4, 5, 6}), true},
        {"dimensions first", Matrix(2, 3, six), Matrix(3, 2, six), false},
        {"signed zeros", mat(1, 2, {0.0, 1}), mat(1, 2, {-0.0, 1}), true},
        {"last element", mat(1, 2, {1, 2}), mat(1, 2, {1, 3}), false},
        {"NaN", mat(1, 1, {nan}), mat(1, 1, {nan}), false},
        {"empty", mat(0, 3, {}), mat(0, 3, {}), true},
        {"empty shapes", mat(0, 3, {}), mat(3, 0, {}), false},
        {"slice", Matrix(1, 2, six.slice(4, 2)), mat(1, 2, {5, 6}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // Comparing an object with itself rules out a shortcut on identity or shared storage: a NaN
    // element makes a matrix unequal even to itself.
    const Matrix n = mat(1, 1, {nan});
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

// Sizes that disagree with the vector would let every later operation read outside it.
TEST(MatrixTypes, ConstructorRefusesDisagreeingSizes) {
    // Several cases have a product that agrees with the length, so comparing the product alone
    // would accept them: -1 * -1 is 1, -2 * 0 is 0, and 2^32 * 2^32 wraps to 0. The others miss in
    // both directions, 4 and 6 against 5.
    struct Case {
        Int r, c, n;
    } cases[] = {
        {2, 2, 5}, {-1, -1, 1}, {Int(1) << 32, Int(1) << 32, 0}, {-2, 0, 0}, {0, -2, 0}, {3, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "x" + std::to_string(c.c) + " over " +
                     std::to_string(c.n));
        const Vector v = vec(std::vector<double>(static_cast<std::size_t>(c.n), 1.0));
        EXPECT_EQ(raised([&] { Matrix(c.r, c.c, v); }), (Raised{"input size mismatch", ""}));
        // The mutable constructor must refuse the same sizes over thawed storage.
        EXPECT_EQ(messageOf([&] { T::MMatrix(c.r, c.c, v.basicUnsafeThaw()); }),
                  "input size mismatch");
    }
}

// All columns share one width before the decimal point and one after it. In the worked example
// "-3" and "10" need two places before the point and ".5" two after, so 1 is followed by two
// blanks for its missing fraction, and no padding ends a line. Later rows are indented by the
// header's length plus a space. Values keep at most four decimals without trailing zeros, so
// 2.00004 prints as 2, and a matrix without elements prints nothing, not even its header.
TEST(MatrixTypes, Debug) {
    struct Case {
        const char* name;
        Matrix m;
        const char* text;
    } cases[] = {
        {"worked example", mat(2, 2, {1, 2.5, -3, 10}), "(2,2)  1    2.5\n      -3   10\n"},
        {"half", mat(1, 1, {0.5}), "(1,1) 0.5\n"},
        {"zero", mat(1, 1, {0}), "(1,1) 0\n"},
        {"negative zero", mat(1, 1, {-0.0}), "(1,1) -0\n"},
        {"whole numbers", mat(2, 3, {1, 20, 300, -4, 5, 6}),
         "(2,3)   1  20 300\n       -4   5   6\n"},
        {"four decimals", mat(1, 3, {0.12345, 2.00004, 123.45678}),
         "(1,3)   0.1234   2      123.4568\n"},
        {"halves to even on the shortest digits", mat(1, 3, {0.00005, 0.00015, 1.00005}),
         "(1,3) 0      0.0002 1\n"},
        {"ragged fractions", mat(3, 1, {1.5, -22.25, 0.125}),
         "(3,1)   1.5\n      -22.25\n        0.125\n"},
        {"special values", mat(1, 3, {nan, inf, -inf}), "(1,3)       NaN  Infinity -Infinity\n"},
        {"wide header", mat(10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         "(10,1)  1\n        2\n        3\n        4\n        5\n        6\n        7\n        8\n "
         "       9\n"
         "       10\n"},
        {"no rows", mat(0, 3, {}), ""},
        {"no columns", mat(3, 0, {}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.m), c.text);
    }
}

TEST(MatrixTypes, ShowIsDebugThenTheRest) {
    const Matrix m = mat(1, 2, {1, -0.5});
    // Precedence 11 is where a Show instance would normally add parentheses; here the text must be
    // the same as at 0.
    for (const Int d : {Int(0), Int(11)}) {
        qz::String out;
        qz::ShowInstance<Matrix>::showsPrec(d, m, out);
        // `showsPrec` writes into `out`, and text added afterwards must follow the table's final
        // newline directly.
        out += U"rest";
        EXPECT_EQ(qz::toUtf8(out), "(1,2)  1   -0.5\nrest");
    }
    EXPECT_EQ(qz::toUtf8(qz::show(m)), render(m));
}

// Both types must report the module Statistics.Matrix.Types, whichever namespace alias they are
// reached through.
TEST(MatrixTypes, TypeRepresentations) {
    namespace Ty = qz::Data::Typeable;
    struct Case {
        Ty::SomeTypeRep rep;
        const char* name;
    } cases[] = {
        {Ty::someTypeRep<Matrix>(), "Matrix"},
        {Ty::someTypeRep<T::MMatrix>(), "MMatrix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ty::TyCon con = Ty::typeRepTyCon(c.rep);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(con)), c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(con)), "Statistics.Matrix.Types");
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(con)), "matrel");
    }
}

} // namespace types_test_cpp
