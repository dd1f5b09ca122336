// A user's index class whose `range` lists more indices than its `rangeSize` counts must not
// make the generators write past their arrays; two checks of one element run in a fixed
// order; the strict forms force deferred elements and accumulators.
#include "Data/Array/Base.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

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

} // namespace

} // namespace overlong_range_test_cpp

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

} // namespace overlong_range_test_cpp
