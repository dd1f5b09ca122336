// The order-blind comparison of two collision buckets calls the caller's comparison in one
// fixed order: the second list is sorted first, then the first, each by a stable merge sort
// of ascending and descending runs whose every test recounts both elements' scores against
// the whole other list (the second components only when the first ones tie); then the sorted
// lists are compared position by position. A logging comparison shows that order call by call.
#include "Data/HashMap/Internal/List.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace unordered_compare_order_test_cpp {

namespace Lst = qz::Data::HashMap::Internal::List;
using qz::Int;
using qz::Ordering;

struct Case {
    const char* name;
    std::vector<Int> as, bs;
    std::string log; // "a:b " for every call c a b, in order
    Ordering result;
};

const Case cases[] = {
    // One test per sort, both scores tied on their first components, then the first position.
    {"two against two",
     {1, 2},
     {3, 4},
     "1:3 2:3 1:4 2:4 1:3 2:3 1:4 2:4 "
     "1:3 1:4 2:3 2:4 1:3 1:4 2:3 2:4 "
     "1:3 ",
     qz::LT},
    // A descending run, an ascending test that ends it, and a merge of the two runs forced to
    // its end before the first list is looked at.
    {"one against three",
     {5},
     {6, 4, 5},
     "5:6 5:4 5:4 5:5 5:4 5:5 "
     "5:4 5:5 5:4 5:5 5:6 5:5 "
     "5:4 ",
     qz::GT},
    // Four runs: each merge makes its first test when it is built, the rest of its tests only
    // when the merged list is read, so the tests of the two merge levels interleave.
    {"one against eight",
     {5},
     {7, 3, 8, 2, 9, 1, 6, 4},
     "5:7 5:3 5:3 5:8 5:8 5:2 5:2 5:9 5:3 5:2 5:3 5:2 "
     "5:9 5:1 5:1 5:6 5:6 5:4 5:1 5:4 5:1 5:4 "
     "5:3 5:1 5:3 5:1 "
     "5:7 5:2 5:2 5:1 5:2 5:1 5:7 5:8 5:7 5:8 5:7 5:1 5:9 5:4 5:7 5:4 5:9 5:6 5:9 5:6 5:7 5:9 5:7 "
     "5:9 5:8 5:9 5:8 5:9 "
     "5:3 ",
     qz::GT},
    // Lists of one element need no sorting: only the position comparison.
    {"one against one", {2}, {2}, "2:2 ", qz::EQ},
    {"empty against two", {}, {1, 2}, "", qz::LT},
    {"two against empty", {1, 2}, {}, "", qz::GT},
};

TEST(UnorderedCompareOrder, CallsTheComparisonInTheFixedOrder) {
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        std::string log;
        auto c = [&log](Int a, Int b) {
            log += std::to_string(a) + ":" + std::to_string(b) + " ";
            return a < b ? qz::LT : a > b ? qz::GT : qz::EQ;
        };
        EXPECT_EQ(Lst::unorderedCompare(c, t.as, t.bs), t.result);
        EXPECT_EQ(log, t.log);
    }
}

TEST(UnorderedCompareOrder, EachTestRecountsAgainstTheWholeOtherList) {
    // Two lists of three equal elements: every sort test ties on both components, so each
    // counts two elements twice against all three of the other list (12 calls); each sort
    // makes 2 tests (one ascending run, nothing to merge), then 3 positions are compared.
    Int calls = 0;
    auto c = [&calls](Int a, Int b) { return ++calls, a < b ? qz::LT : a > b ? qz::GT : qz::EQ; };
    EXPECT_EQ(Lst::unorderedCompare(c, std::vector<Int>{1, 1, 1}, std::vector<Int>{1, 1, 1}),
              qz::EQ);
    EXPECT_EQ(calls, 2 * 2 * 12 + 3);
}

TEST(UnorderedCompareOrder, AFailingComparisonStopsTheSort) {
    Int calls = 0;
    auto c = [&calls](Int a, Int b) -> Ordering {
        if (++calls == 3) throw std::runtime_error("compare");
        return a < b ? qz::LT : a > b ? qz::GT : qz::EQ;
    };
    EXPECT_THROW((void)Lst::unorderedCompare(c, std::vector<Int>{1, 2}, std::vector<Int>{3, 4}),
                 std::runtime_error);
    EXPECT_EQ(calls, 3);
}

} // namespace unordered_compare_order_test_cpp
