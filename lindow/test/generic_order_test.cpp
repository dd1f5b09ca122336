#include "Data/Functor/Classes/Generic.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <limits>
#include <tuple>
#include <variant>

namespace generic_order_test_cpp {

using namespace qz;
using namespace qz::Data::Functor::Classes::Generic;

namespace {
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// data Reading = Reading { sensor :: Int, value :: Double }  (a boxed double field)
struct Reading {
    Int sensor;
    double value;
};
// data Sample = Missing | Sample Double Int
struct Missing {};
struct Measured {
    double v;
    Int n;
};
using Sample = std::variant<Missing, Measured>;
// data Scaled a = Scaled Double a
template <class A>
struct Scaled {
    double scale;
    A x;
};
struct ScaledF {
    template <class A>
    using apply = Scaled<A>;
};
} // namespace

} // namespace generic_order_test_cpp

namespace qz {
template <>
struct GenericInstance<generic_order_test_cpp::Reading> {
    static std::tuple<Int, double> from(const generic_order_test_cpp::Reading& r) { return {r.sensor, r.value}; }
};
template <>
struct GenericInstance<generic_order_test_cpp::Sample> {
    using Rep = std::variant<std::tuple<>, std::tuple<double, Int>>;
    static Rep from(const generic_order_test_cpp::Sample& s) {
        if (const auto* m = std::get_if<generic_order_test_cpp::Measured>(&s)) return Rep(std::in_place_index<1>, m->v, m->n);
        return Rep(std::in_place_index<0>);
    }
};
template <>
struct Generic1Instance<generic_order_test_cpp::ScaledF> {
    template <class A>
    static auto from1(const generic_order_test_cpp::Scaled<A>& s) {
        return std::tuple<K1<double>, Par1<A>>{{s.scale}, {s.x}};
    }
};
} // namespace qz

namespace generic_order_test_cpp {

// A boxed double field compares by the double's compare: LT when x < y, EQ when x == y,
// otherwise GT, so a NaN on either side is GT and ends the walk there.
namespace {
struct RecordCase {
    Reading x, y;
    Ordering o;
};
const RecordCase recordCases[] = {
    {{1, nan}, {1, 0.0}, Ordering::GT},  {{1, 0.0}, {1, nan}, Ordering::GT}, {{1, nan}, {1, nan}, Ordering::GT},
    {{0, nan}, {1, 0.0}, Ordering::LT},  {{2, nan}, {1, nan}, Ordering::GT}, {{1, 0.0}, {1, -0.0}, Ordering::EQ},
    {{1, -1.0}, {1, 1.0}, Ordering::LT},
};
} // namespace

TEST(GenericOrder, CompareDefaultOfADoubleField) {
    for (const RecordCase& c : recordCases)
        EXPECT_EQ(compareDefault(c.x, c.y), c.o) << c.x.value << " vs " << c.y.value;

    struct SumCase {
        Sample x, y;
        Ordering o;
    } sums[] = {
        {Measured{nan, 0}, Measured{1.0, 0}, Ordering::GT}, {Measured{1.0, 0}, Measured{nan, 0}, Ordering::GT},
        // The NaN field decides; the later field is not reached.
        {Measured{nan, 0}, Measured{1.0, 9}, Ordering::GT}, {Measured{-0.0, 1}, Measured{0.0, 2}, Ordering::LT},
        {Missing{}, Measured{nan, 0}, Ordering::LT},       {Measured{nan, 0}, Missing{}, Ordering::GT},
    };
    for (const SumCase& c : sums) EXPECT_EQ(compareDefault(c.x, c.y), c.o);
    EXPECT_FALSE(eqDefault(Reading{1, nan}, Reading{1, nan}));
    EXPECT_TRUE(eqDefault(Reading{1, 0.0}, Reading{1, -0.0}));
}

// The wrapper through the generic compare, its own compare, its operators, max and min.
TEST(GenericOrder, WrapperOverADoubleField) {
    using W = FunctorClassesDefault<Reading>;
    for (const RecordCase& c : recordCases) {
        const W x{c.x}, y{c.y};
        EXPECT_EQ(qz::compare(x, y), c.o) << c.x.value << " vs " << c.y.value;
        EXPECT_EQ(compare(x, y), c.o);
        EXPECT_EQ(x > y, c.o == Ordering::GT);
        EXPECT_EQ(x <= y, c.o != Ordering::GT);
    }
    // A NaN pair ranks each above the other.
    const W n{{1, nan}}, one{{1, 1.0}};
    EXPECT_TRUE(n < one);
    EXPECT_TRUE(n > one);
    EXPECT_TRUE(one < n);
    EXPECT_FALSE(n >= one);
    EXPECT_EQ(&max(n, one), &n);
    EXPECT_EQ(&max(one, n), &one);
    EXPECT_EQ(&min(n, one), &one);
    EXPECT_EQ(n <=> one, std::partial_ordering::unordered);
    EXPECT_FALSE(n == n);
    const W pz{{1, 0.0}}, nz{{1, -0.0}};
    EXPECT_EQ(qz::compare(pz, nz), Ordering::EQ);
    EXPECT_EQ(&max(pz, nz), &nz);
    EXPECT_EQ(&min(pz, nz), &pz);
}

// The lifted default: the element operation for the parameter, the double's compare for the
// plain double field in front of it.
TEST(GenericOrder, LiftCompareDefaultOverADoubleField) {
    auto cmp = [](Int a, Int b) { return qz::compare(a, b); };
    struct Case {
        Scaled<Int> x, y;
        Ordering o;
    } cases[] = {
        {{nan, 0}, {1.0, 0}, Ordering::GT}, {{1.0, 0}, {nan, 0}, Ordering::GT}, {{nan, 0}, {1.0, 9}, Ordering::GT},
        {{-0.0, 1}, {0.0, 2}, Ordering::LT}, {{-0.0, 2}, {0.0, 2}, Ordering::EQ},
    };
    for (const Case& c : cases) EXPECT_EQ(liftCompareDefault<ScaledF>(cmp, c.x, c.y), c.o);
    // The element comparison decides for the parameter, NaN elements included.
    auto dcmp = [](double a, double b) { return qz::compare(a, b); };
    EXPECT_EQ(liftCompareDefault<ScaledF>(dcmp, Scaled<double>{1.0, nan}, Scaled<double>{1.0, 0.0}), Ordering::GT);
    EXPECT_EQ(liftCompareDefault<ScaledF>(dcmp, Scaled<double>{1.0, 0.0}, Scaled<double>{1.0, nan}), Ordering::GT);
}

} // namespace generic_order_test_cpp
