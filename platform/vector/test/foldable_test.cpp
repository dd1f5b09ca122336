// The boxed vector's Functor, Foldable and Traversable tables.
#include "Data/Vector/Foldable.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foldable_test_cpp {

using namespace qz;
using V = qz::Data::Vector::Vector<std::int64_t>;

std::vector<std::int64_t> elems(const V& v) { return {v.begin(), v.end()}; }

TEST(VectorClasses, FoldsSeeTheElementsOfASliceInOrder) {
    const V whole = V::fromList({5, 1, 4, 2, 3});
    // The slice leaves out 5 at the front and 3 at the back, so a fold that ignored the offset or
    // the length would give other results.
    const V v = whole.slice(1, 3); // 1 4 2
    EXPECT_EQ(sum(v), 7);
    EXPECT_EQ(product(v), 8);
    EXPECT_EQ(length(v), 3);
    // Appending digits shows the direction: from the left 0, 1, 14, 142; the right fold below
    // starts at the last element and goes 2, 24, 241.
    EXPECT_EQ(foldl_([](std::int64_t a, std::int64_t x) { return a * 10 + x; }, std::int64_t{0}, v), 142);
    EXPECT_EQ(foldr([](std::int64_t x, std::int64_t a) { return a * 10 + x; }, std::int64_t{0}, v), 241);
    EXPECT_EQ(maximum(v), 4);
    EXPECT_EQ(qz::toList(v), (std::vector<std::int64_t>{1, 4, 2}));
    EXPECT_TRUE(null(whole.slice(2, 0)));
    // 5 sits just before the slice in the shared elements.
    EXPECT_FALSE(elem(std::int64_t{5}, v));
    try {
        (void)minimum(whole.slice(0, 0));
        ADD_FAILURE() << "no error";
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "minimum: empty structure");
    }
}

TEST(VectorClasses, MapAndTraverseKeepTheOrder) {
    const V v = V::fromList({1, 2, 3});
    EXPECT_EQ(elems(fmap([](std::int64_t x) { return x * x; }, v)), (std::vector<std::int64_t>{1, 4, 9}));
    auto t = traverse([](std::int64_t x) { return std::optional<std::int64_t>(-x); }, v);
    ASSERT_TRUE(t);
    EXPECT_EQ(elems(*t), (std::vector<std::int64_t>{-1, -2, -3}));
    // A single nullopt, here for 2, empties the whole result, though 1 and 3 map to values.
    EXPECT_FALSE(traverse([](std::int64_t x) { return x == 2 ? std::nullopt : std::optional<std::int64_t>(x); }, v));
}

} // namespace foldable_test_cpp
