// A laid-out stream's class tables: its annotation folds and traversal reached through
// Foldable and Traversable.
#include "Shape.hpp"

#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace foldable_test_cpp {
using namespace folvane_test;
using SI = SimpleDocStream<int>;

SI sample() {
    return SI::SAnnPush(3, SI::SChar('c', SI::SAnnPush(1, SI::SLine(2, SI::SAnnPush(2, SI::SAnnPop(SI::SAnnPop(SI::SAnnPop(SI::SEmpty()))))))));
}

TEST(StreamClasses, FoldsThroughTheTablesSeeTheAnnotationsInOrder) {
    const SI s = sample();
    EXPECT_EQ(qz::toList(s), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(qz::sum(s), 6);
    EXPECT_EQ(qz::length(s), 3);
    EXPECT_EQ(qz::foldr([](int a, std::string acc) { return std::to_string(a) + acc; }, std::string("."), s), "312.");
    EXPECT_EQ(qz::foldl_([](int acc, int a) { return acc * 10 + a; }, 0, s), 312);
    EXPECT_EQ(qz::foldMap([](int a) { return std::to_string(a); }, s), "312");
    EXPECT_EQ(qz::maximum(s), 3);
    EXPECT_TRUE(qz::any([](int a) { return a == 1; }, s));
    EXPECT_FALSE(qz::null(s));
    EXPECT_TRUE(qz::null(SI::SChar('x', SI::SEmpty())));
    try {
        (void)qz::foldl1([](int a, int b) { return a + b; }, SI::SFail());
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_STREQ(e.what(), "foldl1: empty structure");
    }
}

TEST(StreamClasses, TraverseAndFmapKeepTheStream) {
    const SI s = sample();
    auto m = qz::fmap([](int a) { return a * 10; }, s);
    EXPECT_EQ(qz::toList(m), (std::vector<int>{30, 10, 20}));
    auto t = qz::traverse([](int a) { return std::optional<int>(a + 1); }, s);
    ASSERT_TRUE(t);
    EXPECT_EQ(qz::show(*t), U"SAnnPush 4 (SChar 'c' (SAnnPush 2 (SLine 2 (SAnnPush 3 (SAnnPop (SAnnPop (SAnnPop SEmpty)))))))");
    EXPECT_FALSE(qz::traverse([](int a) { return a == 1 ? std::nullopt : std::optional<int>(a); }, s));
    std::string log;
    auto io = qz::traverse<qz::IOm>([&log](int a) { return qz::IO<int>([&log, a] { log += std::to_string(a); return -a; }); }, s);
    EXPECT_EQ(log, "");
    EXPECT_EQ(qz::toList(io()), (std::vector<int>{-3, -1, -2}));
    EXPECT_EQ(log, "312");
}

} // namespace foldable_test_cpp
