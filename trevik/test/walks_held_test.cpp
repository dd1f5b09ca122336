// Generic folds that read elements after the walk that handed them out has moved on (the
// backward and lazy right folds of the functor combinators, foldrMap1), over Treviks, whose
// walks make their cells afresh and let them go as they go.
#include "Data/Trevik.hpp"
#include "Data/Trevik/DNonEmpty.hpp"

#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "qz/Foldable.hpp"
#include "qz/Foldable1.hpp"
#include "qz/Lazy.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace T = qz::Data::Trevik::Internal;
namespace N = qz::Data::Trevik::DNonEmpty::Internal;

// A user's Foldable1 table for DNonEmpty, all of it from the defaults.
template <>
struct qz::Foldable1Instance<N::DNonEmptyF> : qz::Foldable1Defaults<N::DNonEmptyF> {};

namespace walks_held_test_cpp {

using S = std::string;
using qz::ListF;
using TF = T::TrevikF;
template <class F, class G>
using Compose = qz::Data::Functor::Compose::Compose<F, G, S>;
template <class F, class G>
using Product = qz::Data::Functor::Product::Product<F, G, S>;
template <class F, class G>
using Sum = qz::Data::Functor::Sum::Sum<F, G, S>;

// The tables say which walks lend their elements; an ordinary container's are kept by address.
static_assert(qz::eachLendsTemporaries<TF> && qz::eachLendsTemporaries<N::DNonEmptyF>);
static_assert(qz::eachLendsTemporaries<qz::Data::Functor::Compose::ComposeF<ListF, TF>>);
static_assert(qz::eachLendsTemporaries<qz::Data::Functor::Product::ProductF<TF, ListF>>);
static_assert(qz::eachLendsTemporaries<qz::Data::Functor::Sum::SumF<ListF, TF>>);
static_assert(!qz::eachLendsTemporaries<qz::Data::Functor::Compose::ComposeF<ListF, qz::MaybeF>>);
static_assert(std::is_same_v<qz::HeldElements<ListF, S>::Slot, const S*>);
static_assert(std::is_same_v<qz::HeldElements<TF, S>::Slot, S>);

// Long enough to live on the heap, so that reading one after its cell is gone shows.
S w(int i) { return "element-long-enough-for-the-heap-" + std::to_string(i); }
std::vector<S> ws(int from, int to) {
    std::vector<S> out;
    for (int i = from; i < to; ++i) out.push_back(w(i));
    return out;
}
// Treviks of the given elements built through cells a walk makes (an unfoldr and an append).
T::Trevik<S> unfolded(std::vector<S> xs) {
    return T::unfoldr<S>([xs](std::size_t i) { return i < xs.size() ? std::optional<std::pair<S, std::size_t>>({xs[i], i + 1}) : std::nullopt; },
                         std::size_t{0});
}
T::Trevik<S> appended(const std::vector<S>& xs) {
    T::Trevik<S> d = T::empty<S>();
    for (const S& x : xs) d = T::append(d, T::singleton(x));
    return d;
}

S bar(const S& x, S acc) { return x + "|" + acc; }
// The right folds a caller can reach, each of which reads the elements in reverse: the strict
// and lazy folds from a start value, foldr1, and a lazy fold forced only after it returned.
template <class X>
void expectRightFolds(const X& x, const std::vector<S>& want) {
    S all = "z";
    for (std::size_t i = want.size(); i-- > 0;) all = want[i] + "|" + all;
    EXPECT_EQ(qz::foldr(bar, S("z"), x), all);
    EXPECT_EQ(qz::foldr_(bar, S("z"), x), all);
    EXPECT_EQ(qz::foldr1(bar, x), all.substr(0, all.size() - 2));
    EXPECT_EQ(qz::foldr([](const S& e, qz::Lazy<S> r) { return e + "|" + *r; }, qz::Lazy<S>::ready("z"), x), all);
    std::vector<qz::Lazy<S>> rests;
    rests.reserve(2);
    S first = qz::foldr(
        [&rests](const S& e, qz::Lazy<S> r) {
            rests.push_back(r);
            return e;
        },
        qz::Lazy<S>::ready("z"), x);
    EXPECT_EQ(first, want[0]);
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_EQ(*rests[0], want[1]);
    EXPECT_EQ(qz::toList(x), want);
}

TEST(WalksHeld, ComposeWithATrevikInside) {
    const auto a = ws(0, 3), b = ws(3, 5);
    auto both = a;
    both.insert(both.end(), b.begin(), b.end());
    for (auto make : {&unfolded, +[](std::vector<S> xs) { return appended(xs); }}) {
        expectRightFolds(Compose<ListF, TF>{{make(a), T::empty<S>(), make(b)}}, both);
        expectRightFolds(Compose<TF, TF>{T::fromList(std::vector{make(a), T::empty<S>(), make(b)})}, both);
    }
    // The inner lists are made afresh by the outer walk too.
    expectRightFolds(Compose<TF, ListF>{T::fromList(std::vector<std::vector<S>>{a, {}, b})}, both);
    auto outer = T::unfoldr<std::vector<S>>(
        [a, b](int i) { return i < 2 ? std::optional<std::pair<std::vector<S>, int>>({i == 0 ? a : b, i + 1}) : std::nullopt; }, 0);
    expectRightFolds(Compose<TF, ListF>{outer}, both);
}

TEST(WalksHeld, ProductAndSumWithATrevikInside) {
    const auto a = ws(0, 2), b = ws(2, 5);
    auto both = a;
    both.insert(both.end(), b.begin(), b.end());
    expectRightFolds(Product<ListF, TF>{a, unfolded(b)}, both);
    expectRightFolds(Product<TF, ListF>{appended(a), b}, both);
    expectRightFolds(Product<TF, TF>{unfolded(a), appended(b)}, both);
    expectRightFolds(Sum<ListF, TF>::InR(unfolded(b)), b);
    expectRightFolds(Sum<TF, ListF>::InL(appended(b)), b);
    expectRightFolds(Sum<TF, ListF>::InR(b), b);
}

TEST(WalksHeld, FoldrMap1OverANonEmptyTrevik) {
    const auto xs = ws(0, 4);
    const N::DNonEmpty<S> d{xs[0], unfolded(std::vector<S>(xs.begin() + 1, xs.end()))};
    using namespace qz::Data::Foldable1;
    EXPECT_EQ(foldrMap1([](const S& x) { return x + "."; }, bar, d), xs[0] + "|" + xs[1] + "|" + xs[2] + "|" + xs[3] + ".");
    EXPECT_EQ(foldrMap1_([](const S& x) { return x + "."; }, bar, d), xs[0] + "|" + xs[1] + "|" + xs[2] + "|" + xs[3] + ".");
    EXPECT_EQ(foldr1(bar, d), xs[0] + "|" + xs[1] + "|" + xs[2] + "|" + xs[3]);
    EXPECT_EQ(foldr1(bar, N::DNonEmpty<S>{xs[0], T::empty<S>()}), xs[0]);
    EXPECT_EQ(head(d), xs[0]);
    EXPECT_EQ(last(d), xs[3]);
}

} // namespace walks_held_test_cpp
