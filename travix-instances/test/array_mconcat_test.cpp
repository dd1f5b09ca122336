// An array's ifoldMap is the monoid's mconcat of its values in range order: a monoid with an
// mconcat of its own gets one call with all of them.
#include "Data/Array/Base.hpp"
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace array_mconcat_test_cpp {

// Records how it was combined.
struct Trace {
    std::string s;
};

} // namespace array_mconcat_test_cpp

template <>
struct qz::MonoidInstance<array_mconcat_test_cpp::Trace> {
    using W = array_mconcat_test_cpp::Trace;
    static W mempty() { return {"e"}; }
    static W mappend(const W& a, const W& b) { return {"(" + a.s + "+" + b.s + ")"}; }
    static W mconcat(const std::vector<W>& ws) {
        std::string s = "[";
        for (const W& w : ws) s += w.s + ";";
        return {s + "]"};
    }
};

namespace array_mconcat_test_cpp {

namespace AB = qz::Data::Array::Base;
using qz::Int;

TEST(ArrayFoldMap, TheMonoidsOwnMconcatOverTheValues) {
    auto a = AB::listArray<AB::Array<Int, std::string>>({3, 5}, {"a", "b", "c"});
    auto img = [](Int i, const std::string& x) { return Trace{std::to_string(i) + x}; };
    EXPECT_EQ(qz::WithIndex::ifoldMap<Trace>(img, a).s, "[3a;4b;5c;]");
    EXPECT_EQ(qz::WithIndex::ifoldMap<Trace>(img, AB::listArray<AB::Array<Int, std::string>>({4, 3}, {})).s, "[]");
    // The strict fold is the left fold from mempty whatever the monoid.
    EXPECT_EQ(qz::WithIndex::ifoldMap_<Trace>(img, a).s, "(((e+3a)+4b)+5c)");
    // Without one, the right fold: x1 <> (x2 <> (x3 <> mempty)).
    using D = qz::Data::Monoid::Sum<double>;
    auto b = AB::listArray<AB::Array<Int, double>>({0, 2}, {1e16, 1, 1});
    EXPECT_EQ(qz::WithIndex::ifoldMap<D>([](Int, double x) { return D{x}; }, b).getSum, 10000000000000002.0);
}

} // namespace array_mconcat_test_cpp
