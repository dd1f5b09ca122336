// Right folds over elements that a walk makes afresh, the lazy right fold, the sharing of
// unfoldr's steps between walks, and max and min with their tie rule.
#include "Data/Trevik.hpp"
#include "Data/Trevik/DNonEmpty.hpp"

#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace folds_sharing_test_cpp {

namespace T = qz::Data::Trevik::Internal;
namespace N = qz::Data::Trevik::DNonEmpty::Internal;
using qz::Int;
using S = std::string;
using V = std::vector<int>;

// Long enough to live on the heap, so an element read after its cell is gone shows.
const std::vector<S> words = {"alpha-long-string-1", "beta-long-string-22", "gamma-long-string-333"};
const S joined = "alpha-long-string-1|beta-long-string-22|gamma-long-string-333|z";

// The same three elements through each kind of node a walk goes through.
std::vector<std::pair<const char*, T::Trevik<S>>> wordTreviks() {
    auto step = [](std::size_t i) { return i < words.size() ? std::optional<std::pair<S, std::size_t>>({words[i], i + 1}) : std::nullopt; };
    return {
        {"fromList", T::fromList(words)},
        {"cons/snoc", T::cons(words[0], T::snoc(T::singleton(words[1]), words[2]))},
        {"append", T::append(T::fromList(std::vector<S>{words[0]}), T::fromList(std::vector<S>{words[1], words[2]}))},
        {"unfoldr", T::unfoldr<S>(step, std::size_t{0})},
        {"map", T::map([](const S& s) { return s; }, T::fromList(words))},
        {"concat", T::concat(std::vector{T::singleton(words[0]), T::empty<S>(), T::fromList(std::vector<S>{words[1], words[2]})})},
        {"unsafe", T::UnsafeTrevik<S>([](qz::List<S> l) { return qz::List<S>::cons(words[0], qz::List<S>::cons(words[1], qz::List<S>::cons(words[2], l))); })},
    };
}

S bar(const S& x, S acc) { return x + "|" + acc; }

// The generic right folds (each walks cells made for that walk) keep every element they
// read alive until they are done with it.
TEST(RightFolds, GenericFoldsOverFreshCells) {
    for (const auto& [name, d] : wordTreviks()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(qz::foldr(bar, S("z"), d), joined);
        EXPECT_EQ(qz::foldr_(bar, S("z"), d), joined);
        EXPECT_EQ(qz::foldr1([](const S& x, S acc) { return x + "|" + acc; }, d), joined.substr(0, joined.size() - 2));
        // The lazy form, every rest forced; and forced only after the fold has returned.
        EXPECT_EQ(qz::foldr([](const S& x, qz::Lazy<S> r) { return x + "|" + *r; }, qz::Lazy<S>::ready("z"), d), joined);
        std::vector<qz::Lazy<S>> kept;
        kept.reserve(4);
        auto keep = [&kept](const S& x, qz::Lazy<S> r) {
            kept.push_back(r);
            return x;
        };
        EXPECT_EQ(qz::foldr(keep, qz::Lazy<S>::ready("z"), T::Trevik<S>(d)), words[0]);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(*kept[0], words[1]);
        EXPECT_EQ(*kept[1], words[2]);
        EXPECT_EQ(*kept[2], "z");
        const N::DNonEmpty<S> n{S("head-long-string-0000"), d};
        EXPECT_EQ(qz::foldr(bar, S("z"), n), "head-long-string-0000|" + joined);
        EXPECT_EQ(qz::foldr1([](const S& x, S acc) { return x + "|" + acc; }, n), "head-long-string-0000|" + joined.substr(0, joined.size() - 2));
        EXPECT_EQ(qz::foldr([](const S& x, qz::Lazy<S> r) { return x + "|" + *r; }, qz::Lazy<S>::ready("z"), n),
                  "head-long-string-0000|" + joined);
    }
    EXPECT_EQ(qz::foldr([](int x, int a) { return x - a; }, 0, T::fromList(V{1, 2, 3})), 2);
    EXPECT_EQ(qz::foldr([](int x, int a) { return x - a; }, 0, N::fromList(V{1, 2, 3})), 2);
    EXPECT_EQ(qz::foldr1([](int x, int a) { return x - a; }, T::fromList(V{1, 2, 3})), 2);
    // asum folds the elements (Treviks themselves) from the right.
    const auto tt = T::fromList(std::vector{T::fromList(std::vector<S>{words[0]}), T::fromList(std::vector<S>{words[1], words[2]})});
    EXPECT_EQ(T::toVector(qz::asum<T::TrevikF>(tt)), words);
    EXPECT_THROW(qz::foldr1([](int x, int a) { return x - a; }, T::empty<int>()), qz::ErrorCall);
}

// A step that does not force the rest ends the fold: the module's foldr and the generic lazy
// one, over a finite Trevik and over an unending one.
TEST(RightFolds, LazyStepStopsTheFold) {
    int steps = 0;
    auto counted = T::unfoldr<int>(
        [&steps](int s) {
            ++steps;
            return s < 100 ? std::optional<std::pair<int, int>>({s, s + 1}) : std::nullopt;
        },
        1);
    auto nat = T::unfoldr<int>([](int s) { return std::optional<std::pair<int, int>>({s, s + 1}); }, 0);
    int calls = 0;
    auto first = [&calls](int x, const qz::Lazy<int>&) {
        ++calls;
        return x;
    };
    EXPECT_EQ(T::foldr(first, 0, T::fromList(V{1, 2, 3, 4, 5})), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(T::foldr(first, qz::Lazy<int>::ready(0), counted), 1);
    EXPECT_EQ(qz::foldr(first, qz::Lazy<int>::ready(0), counted), 1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(steps, 1) << "the walk looked past the first element";
    auto anyAbove = [](int k) { return [k](int x, const qz::Lazy<bool>& r) { return x > k || *r; }; };
    EXPECT_TRUE(T::foldr(anyAbove(40), false, nat));
    EXPECT_TRUE(qz::foldr(anyAbove(40), qz::Lazy<bool>::ready(false), nat));
    EXPECT_TRUE(N::foldr(anyAbove(40), false, N::DNonEmpty<int>{-1, nat}));
    EXPECT_TRUE(qz::foldr(anyAbove(40), qz::Lazy<bool>::ready(false), N::DNonEmpty<int>{-1, nat}));
    // The head alone: the tail is not walked.
    calls = 0;
    EXPECT_EQ(N::foldr(first, 0, N::DNonEmpty<int>{7, nat}), 7);
    EXPECT_EQ(calls, 1);
    // Forcing every rest is the plain right fold, in element order.
    auto minus = [](int x, const qz::Lazy<int>& r) { return x - *r; };
    EXPECT_EQ(T::foldr(minus, 0, T::fromList(V{1, 2, 3})), 2);
    EXPECT_EQ(T::foldr(minus, 0, T::empty<int>()), 0);
    EXPECT_EQ(N::foldr(minus, 0, N::fromList(V{1, 2, 3})), 2);
    EXPECT_EQ(N::foldr(minus, qz::Lazy<int>::ready(10), N::singleton(1)), -9);
    EXPECT_EQ(qz::foldr(minus, qz::Lazy<int>::ready(0), T::fromList(V{1, 2, 3})), 2);
    // A step that takes the accumulator's value is the strict fold.
    EXPECT_EQ(T::foldr([](int x, int a) { return x - a; }, 0, T::fromList(V{1, 2, 3})), 2);
    EXPECT_EQ(N::foldr([](int x, int a) { return x - a; }, 0, N::fromList(V{1, 2, 3})), 2);
}

// Forcing the whole rest of a long lazy fold does not take a C++ frame per element.
TEST(RightFolds, LongLazyFoldOnSmallStack) {
    static constexpr int n = static_cast<int>(qz_test::deepSize(1000000, 100000));
    Int total = -1;
    qz_test::onSmallStack([&total] {
        auto d = T::replicate(n, Int(1));
        total = T::foldr([](Int x, const qz::Lazy<Int>& r) { return x + *r; }, Int(0), d);
    });
    EXPECT_EQ(total, n);
}

// unfoldr's step runs once per seed, however often the result is walked; the walked part
// is shared, and a long shared chain is destroyed without a frame per element.
TEST(Unfoldr, StepsOncePerSeed) {
    std::atomic<int> steps{0};
    auto upTo3 = [&steps](int s) {
        ++steps;
        return s < 3 ? std::optional<std::pair<int, int>>({s, s + 1}) : std::nullopt;
    };
    auto d = T::unfoldr<int>(upTo3, 0);
    EXPECT_EQ(steps, 0) << "stepped before the result was used";
    EXPECT_EQ(T::toVector(d), (V{0, 1, 2}));
    EXPECT_EQ(T::toVector(d), (V{0, 1, 2}));
    EXPECT_EQ(T::length(T::append(d, d)), 6);
    EXPECT_EQ(steps, 4);
    // Walks that stop early step only as far as they got.
    steps = 0;
    auto e = T::unfoldr<int>(upTo3, 0);
    EXPECT_EQ(T::head(e), 0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(T::toVector(e), (V{0, 1, 2}));
    EXPECT_EQ(steps, 4);

    std::atomic<int> nsteps{0};
    auto nonEmptyUpTo3 = [&nsteps](int s) {
        ++nsteps;
        return std::pair{s, s < 3 ? std::optional<int>(s + 1) : std::nullopt};
    };
    auto n = N::unfoldr<int>(nonEmptyUpTo3, 0);
    EXPECT_EQ(nsteps, 1);
    const V all = {0, 1, 2, 3};
    EXPECT_EQ(T::toVector(N::toTrevik(n)), all);
    EXPECT_EQ(T::toVector(N::toTrevik(n)), all);
    EXPECT_EQ(N::length(n), 4);
    EXPECT_EQ(nsteps, 4);
}

// Walks on two threads at once still step each seed once.
TEST(Unfoldr, StepsOnceAcrossThreads) {
    std::atomic<int> steps{0};
    auto d = T::unfoldr<int>(
        [&steps](int s) {
            ++steps;
            return s < 2000 ? std::optional<std::pair<int, int>>({s, s + 1}) : std::nullopt;
        },
        0);
    Int sums[2] = {0, 0};
    {
        std::thread a([&] { sums[0] = T::foldl_([](Int acc, int x) { return acc + x; }, Int(0), d); });
        std::thread b([&] { sums[1] = T::foldl_([](Int acc, int x) { return acc + x; }, Int(0), d); });
        a.join();
        b.join();
    }
    EXPECT_EQ(sums[0], 1999 * 2000 / 2);
    EXPECT_EQ(sums[1], 1999 * 2000 / 2);
    EXPECT_EQ(steps, 2001);
}

TEST(Unfoldr, LongSharedChainOnSmallStack) {
    static constexpr int n = static_cast<int>(qz_test::deepSize(1000000, 100000));
    Int first = -1, second = -1, nonEmpty = -1;
    qz_test::onSmallStack([&] {
        {
            auto d = T::unfoldr<int>([](int s) { return s < n ? std::optional<std::pair<int, int>>({s, s + 1}) : std::nullopt; }, 0);
            first = T::length(d);
            second = T::foldl_([](Int a, int) { return a + 1; }, Int(0), d);
        }
        {
            auto d = N::unfoldr<int>([](int s) { return std::pair{s, s + 1 < n ? std::optional<int>(s + 1) : std::nullopt}; }, 0);
            nonEmpty = N::length(d);
        }
    });
    EXPECT_EQ(first, n);
    EXPECT_EQ(second, n);
    EXPECT_EQ(nonEmpty, n);
}

// max gives its second argument and min its first when the two compare equal; otherwise the
// larger and the smaller.
struct Tagged {
    int key, tag;
    bool operator==(const Tagged& o) const { return key == o.key; }
    bool operator<(const Tagged& o) const { return key < o.key; }
};
std::vector<int> tags(const T::Trevik<Tagged>& d) {
    std::vector<int> out;
    for (const Tagged& x : T::toVector(d)) out.push_back(x.tag);
    return out;
}
std::vector<int> tags(const N::DNonEmpty<Tagged>& d) { return tags(N::toTrevik(d)); }

TEST(MaxMin, TiesAndOrder) {
    using TV = std::vector<Tagged>;
    struct Case {
        TV a, b;
        std::vector<int> max, min;
    } cases[] = {
        {{{1, 10}, {2, 11}}, {{1, 20}, {2, 21}}, {20, 21}, {10, 11}}, // equal: max b, min a
        {{{1, 10}}, {{1, 20}, {0, 21}}, {20, 21}, {10}},               // a proper prefix is smaller
        {{{2, 10}}, {{1, 20}, {5, 21}}, {10}, {20, 21}},               // decided by the first elements
        {{{1, 10}, {3, 11}}, {{1, 20}, {2, 21}}, {10, 11}, {20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max.front());
        const auto a = T::fromList(c.a), b = T::fromList(c.b);
        EXPECT_EQ(tags(T::max(a, b)), c.max);
        EXPECT_EQ(tags(T::min(a, b)), c.min);
        EXPECT_EQ(tags(qz::Data::Trevik::max(a, b)), c.max);
        const auto na = N::fromList(c.a), nb = N::fromList(c.b);
        EXPECT_EQ(tags(N::max(na, nb)), c.max);
        EXPECT_EQ(tags(N::min(na, nb)), c.min);
        EXPECT_EQ(tags(qz::Data::Trevik::DNonEmpty::min(na, nb)), c.min);
    }
    // Both empty: equal, so max is the second argument.
    const auto e1 = T::empty<int>(), e2 = T::fromList(V{});
    EXPECT_EQ(T::max(e1, e2).node(), e2.node());
    EXPECT_EQ(T::min(e1, e2).node(), e1.node());
}

} // namespace folds_sharing_test_cpp
