// A list of matrices renders in brackets, each matrix as its aligned table, through the Show
// table's list method.
#include "fixtures.hpp"

#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <span>
#include <vector>

namespace show_list_test_cpp {
using namespace mt;

TEST(MatrixShowList, BracketsAroundTheTables) {
    static_assert(qz::Show<Matrix>);
    struct Case {
        std::vector<Matrix> ms;
        const char* text;
    } cases[] = {
        {{}, "[]"},
        {{mat(1, 1, {0.5})}, "[(1,1) 0.5\n]"},
        {{mat(1, 2, {1, -2}), mat(0, 3, {}), mat(2, 1, {3, 4.25})}, "[(1,2)  1 -2\n,,(2,1) 3\n      4.25\n]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qz::String out;
        qz::showList(std::span<const Matrix>(c.ms), out);
        EXPECT_EQ(qz::toUtf8(out), c.text);
        EXPECT_EQ(qz::toUtf8(qz::show(c.ms)), c.text);
    }
}

} // namespace show_list_test_cpp
