// Crosswalks with lists, sequences and optional values as the aligning container: the
// transposition that keeps every element, nil for empty structures without calling the
// function, and the two-sided forms.
#include "Data/Crosswalk.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace crosswalk_test_cpp {

namespace C = qz::Data::Crosswalk;
using qz::Int;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using std::optional;
using std::vector;
using Rows = vector<vector<Int>>;

TEST(Crosswalk, SequenceLTransposesKeepingEveryElement) {
    // Rows of unequal length are the point of the cases: a short row adds nothing to later columns
    // and needs no padding. {1}, {2, 3}, {4, 5, 6} gives {1, 2, 4}, {3, 5}, {6}.
    struct Case {
        Rows in, want;
    } cases[] = {
        {{{1, 2}, {3}}, {{1, 3}, {2}}},
        {{}, {}},
        {{{}, {1}}, {{1}}},
        {{{1}, {2, 3}, {4, 5, 6}}, {{1, 2, 4}, {3, 5}, {6}}},
    };
    for (const auto& c : cases) {
        // The trace prints the number of rows, which is 2 for both the first and the third case.
        SCOPED_TRACE(c.in.size());
        EXPECT_EQ(C::sequenceL(c.in), c.want);
        auto seqs = C::sequenceL<qz::ListF>(qz::Data::Sequence::Seq<vector<Int>>::fromVector(c.in));
        // Must stop the test on a mismatch, because the loop below indexes c.want with positions
        // taken from seqs.
        ASSERT_EQ(seqs.size(), c.want.size());
        for (std::size_t k = 0; k < seqs.size(); ++k)
            EXPECT_EQ(qz::Data::Sequence::toList(seqs[k]), c.want[k]);
    }
}

TEST(Crosswalk, EmptyShapesGiveNilWithoutCallingTheFunction) {
    int calls = 0;
    // Returning x twice makes the result's length come from f, so a call that did happen shows up
    // as two entries.
    auto f = [&](Int x) {
        ++calls;
        return vector<Int>{x, x};
    };
    EXPECT_TRUE(C::crosswalk(f, optional<Int>()).empty());
    // This holds only the char and no Int to pass to f, so it counts as empty here.
    EXPECT_TRUE(C::crosswalk(f, These<char, Int>(This<char>{'a'})).empty());
    EXPECT_TRUE(C::crosswalk(f, vector<Int>{}).empty());
    // Has to come before the calls below, which do run f and raise the counter.
    EXPECT_EQ(calls, 0);
    // The char is not passed to f; it is copied beside each of the two results.
    auto pairs = C::crosswalk(f, std::pair<char, Int>('k', 4));
    EXPECT_EQ(pairs, (vector<std::pair<char, Int>>{{'k', 4}, {'k', 4}}));
    EXPECT_EQ(C::crosswalk(f, optional<Int>(2)), (vector<optional<Int>>{2, 2}));
    // Each element gives a one-element list, so all of them align at position 0 and the result is
    // a single vector with the whole input in order.
    auto v = C::crosswalk([](Int x) { return vector<Int>{x}; },
                          qz::Data::Vector::Vector<Int>::fromList({1, 2, 3}));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(vector<Int>(v[0].begin(), v[0].end()), (vector<Int>{1, 2, 3}));
    // f runs once per element, first to last.
    vector<Int> order;
    (void)C::crosswalk(
        [&](Int x) {
            order.push_back(x);
            return optional<Int>(x);
        },
        vector<Int>{5, 6, 7});
    EXPECT_EQ(order, (vector<Int>{5, 6, 7}));
}

TEST(Bicrosswalk, EitherAndThese) {
    // f gives two elements and g one, so the two-sided case has unequal lengths: {1, 2} against
    // {'z'} pairs 1 with 'z' and leaves 2 as This.
    auto f = [](Int x) { return vector<Int>{x, x + 1}; };
    auto g = [](char c) { return vector<char>{c}; };
    auto both = C::bicrosswalk(f, g, These<Int, char>(These_<Int, char>{1, 'z'}));
    EXPECT_EQ(both, (vector<These<Int, char>>{These_<Int, char>{1, 'z'}, This<Int>{2}}));
    auto left = C::bicrosswalk(f, g, qz::Either<Int, char>(qz::Left<Int>{5}));
    // Guards the access to left[1]; both results of f come back wrapped as Left, 5 and then 6.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].left(), 6);
    auto right = C::bicrosswalk(f, g, These<Int, char>(That<char>{'q'}));
    EXPECT_EQ(right, (vector<These<Int, char>>{That<char>{'q'}}));
}


// Each element is copied or moved a bounded number of times however long the rows grow: the
// rows are not rebuilt once per element.
struct Counted {
    // Shared by all instances and counting copies as well as moves, so it must be reset before
    // each measurement.
    static inline long moves = 0;
    Int v = 0;
    Counted() = default;
    // Building from an Int is not counted, only later transfers are. The conversion is implicit.
    Counted(Int x) : v(x) {}
    Counted(const Counted& o) : v(o.v) { ++moves; }
    Counted(Counted&& o) noexcept : v(o.v) { ++moves; }
    Counted& operator=(const Counted& o) {
        v = o.v;
        ++moves;
        return *this;
    }
    Counted& operator=(Counted&& o) noexcept {
        v = o.v;
        ++moves;
        return *this;
    }
    bool operator==(const Counted&) const = default;
};

TEST(Crosswalk, RowsGrowInLinearWork) {
    // The bound of 40 * n is 160000 transfers. Rebuilding the row for each element would need
    // about n * n / 2, or 8 million, so the test tells the two apart without timing anything.
    constexpr Int n = 4000;
    vector<Int> xs(n);
    for (Int i = 0; i < n; ++i) xs[std::size_t(i)] = i;
    auto single = [](Int x) { return vector<Counted>{Counted(x)}; };
    // Round 0 crosswalks a std::vector and round 1 the library's Vector, each held to the same
    // bound.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Counted::moves = 0;
        vector<vector<Counted>> rows;
        if (round == 0) {
            rows = C::crosswalk(single, xs);
        } else {
            auto v = C::crosswalk(single, qz::Data::Vector::Vector<Int>::fromList(xs));
            // Copying the rows out for comparison is counted too, adding to the total in this
            // round.
            for (const auto& r : v) rows.emplace_back(r.begin(), r.end());
        }
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), std::size_t(n));
        // The first and last values, 0 and 3999, catch a row that was built quickly but in
        // reverse.
        EXPECT_EQ(rows[0].front().v, 0);
        EXPECT_EQ(rows[0].back().v, n - 1);
        EXPECT_LT(Counted::moves, 40 * n);
    }
}

} // namespace crosswalk_test_cpp
