// The order in which the checked immutable operations consult the index class and the array:
// an index goes through the index class's `index` before the count is asked for, so an index
// outside the bounds fails with the index class's message and the count is never computed.
#include "Data/Array/Base.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace index_order_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

std::string trace;

// An index type whose class records each call.
struct Ix1 {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Ix1&, const Ix1&) = default;
};

// A user's immutable array type over any index type, recording each class method it runs.
template <class I, class E>
struct LogArr {
    using index_type = I;
    using element_type = E;
    Bounds<I> b;
    Int n;
};

} // namespace

} // namespace index_order_test_cpp

template <>
struct qz::Data::Ix::IxInstance<index_order_test_cpp::Ix1> {
    using T = index_order_test_cpp::Ix1;
    static std::vector<T> range(const Bounds<T>& b) {
        index_order_test_cpp::trace += "range ";
        std::vector<T> r;
        for (Int i = b.first.v; i <= b.second.v; ++i) r.push_back(T{i});
        return r;
    }
    static Int index(const Bounds<T>& b, const T& i) {
        index_order_test_cpp::trace += "index ";
        if (i.v < b.first.v || i.v > b.second.v) throw std::runtime_error("Ix1 out");
        return i.v - b.first.v;
    }
    static Int unsafeIndex(const Bounds<T>& b, const T& i) { return i.v - b.first.v; }
    static bool inRange(const Bounds<T>& b, const T& i) {
        index_order_test_cpp::trace += "inRange ";
        return b.first.v <= i.v && i.v <= b.second.v;
    }
    static Int rangeSize(const Bounds<T>& b) {
        index_order_test_cpp::trace += "rangeSize ";
        return b.second.v < b.first.v ? 0 : b.second.v - b.first.v + 1;
    }
};

template <class I, class E>
struct qz::Data::Array::Base::IArrayInstance<index_order_test_cpp::LogArr<I, E>> {
    using A = index_order_test_cpp::LogArr<I, E>;
    static Int count(const Bounds<I>& b) {
        if constexpr (std::is_same_v<I, index_order_test_cpp::Ix1>) return b.second.v < b.first.v ? 0 : b.second.v - b.first.v + 1;
        else return b.second < b.first ? 0 : b.second - b.first + 1;
    }
    static Bounds<I> bounds(const A& a) {
        index_order_test_cpp::trace += "bounds ";
        return a.b;
    }
    static Int numElements(const A& a) {
        index_order_test_cpp::trace += "numElements ";
        return a.n;
    }
    static E unsafeAt(const A&, Int k) {
        index_order_test_cpp::trace += "at" + std::to_string(k) + " ";
        return E(k);
    }
    template <class Src>
    static A unsafeArray(const Bounds<I>& b, Src&& src) {
        index_order_test_cpp::trace += "unsafeArray ";
        src([](Int k, const auto&) { index_order_test_cpp::trace += "put" + std::to_string(k) + " "; });
        return A{b, count(b)};
    }
    template <class Src>
    static A unsafeReplace(const A& a, Src&& src) {
        index_order_test_cpp::trace += "unsafeReplace ";
        src([](Int k, const auto&) { index_order_test_cpp::trace += "put" + std::to_string(k) + " "; });
        return a;
    }
    template <class F, class Src>
    static A unsafeAccum(F&&, const A& a, Src&& src) {
        index_order_test_cpp::trace += "unsafeAccum ";
        src([](Int k, const auto&) { index_order_test_cpp::trace += "put" + std::to_string(k) + " "; });
        return a;
    }
    template <class F, class Src>
    static A unsafeAccumArray(F&&, const E&, const Bounds<I>& b, Src&& src) {
        index_order_test_cpp::trace += "unsafeAccumArray ";
        src([](Int k, const auto&) { index_order_test_cpp::trace += "put" + std::to_string(k) + " "; });
        return A{b, count(b)};
    }
};

namespace index_order_test_cpp {

namespace {

// The trace of f, ending in the message of what it raised, in brackets.
std::string traceOf(const std::function<void()>& f) {
    trace.clear();
    try {
        f();
    } catch (const std::exception& e) {
        trace += std::string("[") + e.what() + "]";
    }
    return trace;
}

} // namespace

TEST(IndexOrder, TheIndexClassRunsBeforeTheCountIsAskedFor) {
    using A = LogArr<Ix1, int>;
    using P = std::vector<std::pair<Ix1, int>>;
    const A a{{Ix1{0}, Ix1{2}}, 3};
    const Bounds<Ix1> b{Ix1{0}, Ix1{2}};
    const auto add = [](int x, int y) { return x + y; };
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"! inside", [&] { (void)index(a, Ix1{1}); }, "bounds index numElements at1 "},
        {"! outside", [&] { (void)index(a, Ix1{5}); }, "bounds index [Ix1 out]"},
        {"assocs", [&] { (void)assocs(a); }, "bounds range index numElements at0 index at1 index at2 "},
        {"// inside", [&] { (void)update(a, P{{Ix1{2}, 9}, {Ix1{0}, 9}}); }, "bounds unsafeReplace index numElements put2 index put0 "},
        {"// outside", [&] { (void)update(a, P{{Ix1{3}, 9}}); }, "bounds unsafeReplace index [Ix1 out]"},
        {"accum inside", [&] { (void)accum(add, a, P{{Ix1{1}, 9}, {Ix1{1}, 9}}); }, "bounds unsafeAccum index numElements put1 index put1 "},
        {"accum outside", [&] { (void)accum(add, a, P{{Ix1{-1}, 9}}); }, "bounds unsafeAccum index [Ix1 out]"},
        {"array inside", [&] { (void)array<A>(b, P{{Ix1{1}, 9}, {Ix1{2}, 9}}); }, "unsafeArray index rangeSize put1 index put2 "},
        {"array outside", [&] { (void)array<A>(b, P{{Ix1{4}, 9}}); }, "unsafeArray index [Ix1 out]"},
        {"accumArray inside", [&] { (void)accumArray<A>(add, 0, b, P{{Ix1{0}, 9}}); }, "unsafeAccumArray index rangeSize put0 "},
        {"accumArray outside", [&] { (void)accumArray<A>(add, 0, b, P{{Ix1{3}, 9}}); }, "unsafeAccumArray index [Ix1 out]"},
        // Both sides: the new offset first, then the old array's bounds, index and count, each
        // computed once.
        {"ixmap", [&] { (void)ixmap<A>(Bounds<Ix1>{Ix1{0}, Ix1{1}}, [](Ix1 i) { return Ix1{2 - i.v}; }, a); },
         "unsafeArray range index rangeSize bounds index numElements at2 put0 index index at1 put1 "},
        {"ixmap outside", [&] { (void)ixmap<A>(Bounds<Ix1>{Ix1{0}, Ix1{0}}, [](Ix1) { return Ix1{7}; }, a); },
         "unsafeArray range index rangeSize bounds index [Ix1 out]"},
        {"ixmap empty", [&] { (void)ixmap<A>(Bounds<Ix1>{Ix1{1}, Ix1{0}}, [](Ix1 i) { return i; }, a); }, "unsafeArray range "},
    };
    for (const Case& c : cases) EXPECT_EQ(traceOf(c.run), c.expected) << c.name;
}

// With the standard index class of Int: an index outside the bounds fails inside `index`,
// and the user's count is not asked for.
TEST(IndexOrder, StandardIndexClassFailsBeforeTheCount) {
    const LogArr<Int, int> a{{0, 2}, 3};
    EXPECT_EQ(traceOf([&] { (void)index(a, Int{3}); }), "bounds [Ix{Int}.index: Index (3) out of range ((0,2))]");
    EXPECT_EQ(traceOf([&] { (void)index(a, Int{2}); }), "bounds numElements at2 ");
    // The index class accepted 2, the array counts only 2 elements.
    const LogArr<Int, int> shortCount{{0, 2}, 2};
    EXPECT_EQ(traceOf([&] { (void)index(shortCount, Int{2}); }), "bounds numElements [Error in array index; 2 not in range [0..2)]");
    EXPECT_EQ(traceOf([&] { (void)update(a, std::vector<std::pair<Int, int>>{{-1, 0}}); }),
              "bounds unsafeReplace [Ix{Int}.index: Index (-1) out of range ((0,2))]");
}

} // namespace index_order_test_cpp
