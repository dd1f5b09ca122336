// The generic mappings take the caller's own array type as the result type, for an array type
// that is not a constructor of an index type and an element type.
#include "Data/Array/Base.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace own_array_types_test_cpp {
using namespace qz::Data::Array::Base;
using qz::Int;

// Elements 0 .. n-1 of ints, indexed from 0.
struct Ints {
    using index_type = Int;
    using element_type = int;
    std::vector<int> v;
};
} // namespace own_array_types_test_cpp

template <>
struct qz::Data::Array::Base::IArrayInstance<own_array_types_test_cpp::Ints> {
    using Ints = own_array_types_test_cpp::Ints;
    static Bounds<Int> bounds(const Ints& a) { return {0, Int(a.v.size()) - 1}; }
    static Int numElements(const Ints& a) { return Int(a.v.size()); }
    static int unsafeAt(const Ints& a, Int k) { return a.v[std::size_t(k)]; }
    template <class Src>
    static Ints unsafeArray(const Bounds<Int>& b, Src&& src) {
        Ints m{std::vector<int>(std::size_t(b.second - b.first + 1))};
        src([&](Int k, const auto& e) { m.v[std::size_t(k)] = e; });
        return m;
    }
};

namespace own_array_types_test_cpp {
namespace {

TEST(OwnArrayTypes, MappedIntoTheCallersType) {
    const Ints m{{1, 2, 3}};
    const Ints r = amap<Ints>([](int x) { return x + 1; }, m);
    EXPECT_EQ(r.v, (std::vector<int>{2, 3, 4}));
    const Ints s = ixmap<Ints>(std::pair<Int, Int>{0, 2}, [](Int i) { return 2 - i; }, m);
    EXPECT_EQ(s.v, (std::vector<int>{3, 2, 1}));
}

} // namespace
} // namespace own_array_types_test_cpp
