// The class tables of Trevik and DNonEmpty reached through the generic free functions.
#include "Data/Trevik/Classes.hpp"

#include "Control/Vesk.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace classes_test_cpp {

namespace T = qz::Data::Trevik::Internal;
namespace N = qz::Data::Trevik::DNonEmpty::Internal;
using V = std::vector<int>;

TEST(Classes, TrevikTables) {
    auto d = T::fromList(V{1, 2, 3});
    EXPECT_EQ(T::toVector(qz::fmap([](int x) { return x + 1; }, d)), (V{2, 3, 4}));
    EXPECT_EQ(T::toVector(qz::replace(0, d)), (V{0, 0, 0}));
    EXPECT_EQ(qz::FoldableInstance<T::TrevikF>::length(d), 3);
    EXPECT_EQ(qz::FoldableInstance<T::TrevikF>::sum(d), 6);
    EXPECT_FALSE(qz::FoldableInstance<T::TrevikF>::null(d));
    // null and elem stop early on an unending Trevik.
    auto nat = T::unfoldr<int>([](int s) { return std::optional<std::pair<int, int>>({s, s + 1}); }, 0);
    EXPECT_FALSE(qz::FoldableInstance<T::TrevikF>::null(nat));
    // Seeds run 0, 1, 2 and so on, so 5 is the sixth element; a fold that had to reach the end
    // before answering would not return here.
    EXPECT_TRUE(qz::FoldableInstance<T::TrevikF>::elem(5, nat));
    auto t = qz::traverse([](int x) { return x > 0 ? std::optional<int>(x * 2) : std::nullopt; }, d);
    // Leaves the test when t is empty, so the dereference below always has a value to read.
    ASSERT_TRUE(t);
    EXPECT_EQ(T::toVector(*t), (V{2, 4, 6}));
    // The element 2 gives nullopt, and one missing result makes the whole traversal nullopt,
    // although 1 and 3 would pass.
    EXPECT_FALSE(qz::traverse([](int x) { return x != 2 ? std::optional<int>(x) : std::nullopt; }, d));
    // Each x becomes x copies of itself, joined in element order: 1 gives [1], 2 gives [2,2], 3
    // gives [3,3,3].
    EXPECT_EQ(T::toVector(qz::MonadInstance<T::TrevikF>::bind(d, [](int x) { return T::replicate(x, x); })), (V{1, 2, 2, 3, 3, 3}));
    // The message is dropped: failure in this type is just the empty value.
    EXPECT_TRUE(T::null(qz::MonadFailInstance<T::TrevikF>::fail<int>("no")));
    EXPECT_EQ(T::toVector(qz::AlternativeInstance<T::TrevikF>::alt(d, d)), (V{1, 2, 3, 1, 2, 3}));
    // The count 9 does not match the one element given, yet the result holds that element alone:
    // the count neither pads nor rejects.
    EXPECT_EQ(qz::IsListInstance<T::Trevik<int>>::toList(qz::IsListInstance<T::Trevik<int>>::fromListN(9, V{4})), V{4});
    EXPECT_EQ(T::length(qz::Data::String_::fromString<T::Trevik<char32_t>>(U"abc")), 3);
    qz::Control::Vesk::rnf(d);
}

TEST(Classes, DNonEmptyTables) {
    auto d = N::fromList(V{1, 2, 3});
    auto m = qz::fmap([](int x) { return x * 2; }, d);
    EXPECT_EQ(m.head, 2);
    EXPECT_EQ(qz::FoldableInstance<N::DNonEmptyF>::length(d), 3);
    EXPECT_FALSE(qz::FoldableInstance<N::DNonEmptyF>::null(d));
    EXPECT_EQ(qz::FoldableInstance<N::DNonEmptyF>::maximum(d), 3);
    EXPECT_EQ(qz::IsListInstance<N::DNonEmpty<int>>::toList(d), (V{1, 2, 3}));
    EXPECT_EQ(qz::Data::String_::fromString<N::DNonEmpty<char32_t>>(U"xy").head, U'x');
    qz::Control::Vesk::rnf(d);
}

} // namespace classes_test_cpp
