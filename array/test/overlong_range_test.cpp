// A user's index class whose `range` lists more indices than its `rangeSize` counts must not
// make the generators write past their arrays; two checks of one element run in a fixed
// order; the strict forms force deferred elements and accumulators.
#include "Data/Array/Base.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace overlong_range_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

using qz_test::errorOf;

// range (l, u) lists three indices past u; the other methods keep to (l, u).
struct Long {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Long&, const Long&) = default;
};

// An index class whose count is negative.
struct Neg {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Neg&, const Neg&) = default;
};

} // namespace

} // namespace overlong_range_test_cpp

template <>
struct qz::Data::Ix::IxInstance<overlong_range_test_cpp::Neg> : qz::Data::Ix::IxDefaults<overlong_range_test_cpp::Neg> {
    using N = overlong_range_test_cpp::Neg;
    static std::vector<N> range(const Bounds<N>&) { return {}; }
    static Int unsafeIndex(const Bounds<N>&, const N& i) { return i.v; }
    static bool inRange(const Bounds<N>&, const N&) { return true; }
    static Int rangeSize(const Bounds<N>&) { return -3; }
};

template <>
struct qz::Data::Ix::IxInstance<overlong_range_test_cpp::Long>
    : qz::Data::Ix::IxDefaults<overlong_range_test_cpp::Long> {
    using L = overlong_range_test_cpp::Long;
    static std::vector<L> range(const Bounds<L>& b) {
        std::vector<L> r;
        for (Int i = b.first.v; i <= b.second.v + 3; ++i) r.push_back({i});
        return r;
    }
    static Int unsafeIndex(const Bounds<L>& b, const L& i) { return i.v - b.first.v; }
    static bool inRange(const Bounds<L>& b, const L& i) { return b.first.v <= i.v && i.v <= b.second.v; }
};

namespace overlong_range_test_cpp {

TEST(OverlongRange, GeneratorsStopAtTheCount) {
    std::vector<Int> calls;
    auto gen = [&](Long i) {
        calls.push_back(i.v);
        return i.v * 10;
    };
    auto m = newGenArray<STUArray<Long, Int>>({{0}, {3}}, gen);
    EXPECT_EQ(calls, (std::vector<Int>{0, 1, 2, 3}));
    EXPECT_EQ(getElems(m), (std::vector<Int>{0, 10, 20, 30}));
    calls.clear();
    auto a = genArray<UArray<Long, Int>>({{0}, {3}}, gen);
    EXPECT_EQ(calls, (std::vector<Int>{0, 1, 2, 3}));
    EXPECT_EQ(elems(a), (std::vector<Int>{0, 10, 20, 30}));
}

TEST(OverlongRange, MapIndicesReadsTheSourceFirst) {
    // Index 2 of the new bounds is outside both arrays: the source's own check speaks.
    auto src = newArray<STArray<Int, int>>({0, 1}, 5);
    EXPECT_EQ(errorOf([&] { mapIndices(Bounds<Long>{{0}, {1}}, [](Long l) { return l.v; }, src); }),
              "Ix{Int}.index: Index (2) out of range ((0,1))");
}

TEST(OverlongRange, IxmapChecksTheNewOffsetFirst) {
    auto src = listArray<Array<Int, int>>({0, 1}, {1, 2});
    const std::string both = errorOf([&] { (void)elems(ixmap(Bounds<Long>{{0}, {1}}, [](Long l) { return l.v; }, src)); });
    EXPECT_EQ(both.rfind("Error in array index", 0), 0u) << both;
}

TEST(StrictForms, ForceDeferredValues) {
    using E = Lazy<int>;
    auto boom = [](const char* what) { return E([what]() -> int { throw ErrorCall(what); }); };
    auto a = newArray<STArray<Int, E>>({0, 1}, E::ready(5));
    EXPECT_EQ(errorOf([&] { modifyArray_(a, 0, [&](E) { return boom("new"); }); }), "new");
    EXPECT_EQ(readArray(a, 0).force(), 5);

    auto none = newListArray<STArray<Int, E>>({1, 0}, std::vector<E>{});
    EXPECT_EQ(errorOf([&] { (void)foldlMArrayM_([](E z, E) { return z; }, boom("z"), none); }), "z");
    EXPECT_EQ(errorOf([&] { (void)foldrMArrayM_([](E, E z) { return z; }, boom("z"), none); }), "z");
    // Every step's result is forced, not only the last.
    int steps = 0;
    auto step = [&](E, E) {
        ++steps;
        return steps == 1 ? boom("step") : E::ready(0);
    };
    EXPECT_EQ(errorOf([&] { (void)foldlMArrayM_(step, E::ready(0), a); }), "step");
    EXPECT_EQ(steps, 1);
}

TEST(StateThreadBuilders, TakeListsOfPairs) {
    const std::vector<std::pair<Int, Int>> ps{{0, 1}, {0, 2}, {1, 5}};
    auto acc = unsafeAccumArrayST<Int, Int>(std::plus<>{}, Int{0}, {0, 1}, ps);
    EXPECT_EQ(getElems(acc), (std::vector<Int>{3, 5}));
    auto base = listArray<Array<Int, Int>>({0, 1}, {7, 8});
    EXPECT_EQ(getElems(unsafeReplaceST(base, ps)), (std::vector<Int>{2, 5}));
    EXPECT_EQ(getElems(unsafeAccumST(std::plus<>{}, base, ps)), (std::vector<Int>{10, 13}));
}

TEST(StateThreadBuilders, ListArraySTRefusesANegativeCountWithoutAStack) {
    try {
        (void)listArrayST<Neg, int>({Neg{0}, Neg{1}}, std::vector<int>{1});
        ADD_FAILURE() << "no error";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Negative range size");
        EXPECT_EQ(std::string(e.what()), "Negative range size");
    }
    // The list is tested for its next cell before the offset: n + 1 cells of a long list.
    int cells = 0;
    std::function<List<int>(int)> from = [&](int i) {
        return List<int>::defer([&, i] {
            ++cells;
            return List<int>::cons(i, from(i + 1));
        });
    };
    auto a = listArrayST<Int, int>({0, 2}, from(0));
    EXPECT_EQ(getElems(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cells, 4);
}

} // namespace overlong_range_test_cpp
