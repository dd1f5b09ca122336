// The boxed array's Functor, Foldable and Traversable tables.
#include "Data/Array/Foldable.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace foldable_test_cpp {

using A = qz::Data::Array::Base::Array<qz::Int, std::string>;

TEST(ArrayClasses, FoldsAndTraversalsFollowTheIndexOrder) {
    // Bounds starting at 3 keep indexes apart from offsets, so a result that lost its bounds would
    // be noticed.
    const A a = qz::Data::Array::Base::listArray<A>({3, 5}, {"x", "y", "z"});
    // The right fold starts at the last element: "z.", then "yz.", then "xyz.".
    EXPECT_EQ(qz::foldr([](const std::string& e, std::string acc) { return e + acc; }, std::string("."), a), "xyz.");
    EXPECT_EQ(qz::foldl_([](std::string acc, const std::string& e) { return acc + e; }, std::string("."), a), ".xyz");
    EXPECT_EQ(qz::length(a), 3);
    EXPECT_EQ(qz::foldMap([](const std::string& e) { return e + "|"; }, a), "x|y|z|");
    EXPECT_TRUE(qz::elem(std::string("z"), a));
    // Each string has length 1, so the mapped array sums to 3, while its lower bound of 3 comes
    // from the source.
    const auto lens = qz::fmap([](const std::string& e) { return static_cast<qz::Int>(e.size()); }, a);
    EXPECT_EQ(lens.lowerBound(), 3);
    EXPECT_EQ(qz::sum(lens), 3);
    // The result holds an array because the function returned a value for every element.
    auto t = qz::traverse([](const std::string& e) { return std::optional<std::string>(e + e); }, a);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lowerBound(), 3);
    EXPECT_EQ(t->upperBound(), 5);
    // Index 4 is the middle element, at offset 1.
    EXPECT_EQ((*t)[4], "yy");
    EXPECT_EQ(qz::toList(*t), (std::vector<std::string>{"xx", "yy", "zz"}));
}

} // namespace foldable_test_cpp
