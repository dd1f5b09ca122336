#include "Control/Applicative.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

// Values nested a million levels deep by the generic operations (a lazy list zipped with a list
// a million times over, an action mapped, bound or sequenced a million times) are destroyed on
// the thread's own stack: each level's destructor would otherwise run the next one's, a frame
// per level. The ordinary 8 MiB stack of the test's main thread holds a few tens of thousands
// of such frames, so each case overflowed it before release was made iterative.
namespace deep_release_test_cpp {

using namespace qz;

constexpr int depth = static_cast<int>(qz_test::deepSize(1'000'000, 100'000));

// Counts its live copies, so that a test sees every level released once, none kept.
struct Witness {
    std::shared_ptr<int> live;
    explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
    Witness(const Witness& o) : live(o.live) { ++*live; }
    Witness(Witness&& o) noexcept : live(o.live) { ++*live; }
    Witness& operator=(const Witness&) = delete;
    ~Witness() { --*live; }
};

TEST(DeepRelease, LazyListOfNestedZipWith) {
    using Control::Applicative::ZipList;
    auto live = std::make_shared<int>(0);
    {
        const Witness w(live);
        ZipList<int> z{List<int>::fromVector({1, 2, 3})};
        const ZipList<int> ones{qz::repeat(1)};
        for (int i = 0; i < depth; ++i) z = qz::liftA2([w](int a, int b) { return a + b; }, z, ones);
        EXPECT_EQ(*live, depth + 1);
    }
    EXPECT_EQ(*live, 0);
}

TEST(DeepRelease, LazyListOfNestedFmap) {
    auto live = std::make_shared<int>(0);
    {
        const Witness w(live);
        List<int> l = qz::repeat(0);
        for (int i = 0; i < depth; ++i) l = qz::fmap([w](int a) { return a + 1; }, std::move(l));
        EXPECT_EQ(*live, depth + 1);
    }
    EXPECT_EQ(*live, 0);
}

// The same list, partly forced: the forced cells' tails and the unforced rest both nest.
TEST(DeepRelease, LazyListOfNestedFmapForcedOnce) {
    constexpr int forcedDepth = static_cast<int>(qz_test::deepSize(100'000, 10'000));
    List<int> l = List<int>::fromVector({0, 0});
    for (int i = 0; i < forcedDepth; ++i) l = qz::fmap([](int a) { return a + 1; }, std::move(l));
    EXPECT_EQ(l.head(), forcedDepth);
}

template <class Tag, class Act>
void checkNestedActions(Act unit) {
    auto live = std::make_shared<int>(0);
    {
        SCOPED_TRACE("fmap, left-nested");
        const Witness w(live);
        Act m = unit;
        for (int i = 0; i < depth; ++i) m = qz::fmap([w](Unit u) { return u; }, std::move(m));
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE("bind, left-nested");
        const Witness w(live);
        Act m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(std::move(m), [w, unit](Unit) { return unit; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE("bind, right-nested");
        const Witness w(live);
        Act m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(unit, [w, m = std::move(m)](Unit) { return m; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE("*>, left-nested and right-nested");
        Act l = unit;
        Act r = unit;
        for (int i = 0; i < depth; ++i) {
            l = qz::then_(std::move(l), unit);
            r = qz::then_(unit, std::move(r));
        }
    }
    {
        SCOPED_TRACE("liftA2");
        const Witness w(live);
        Act m = unit;
        for (int i = 0; i < depth; ++i) m = qz::liftA2([w](Unit, Unit u) { return u; }, std::move(m), unit);
    }
    EXPECT_EQ(*live, 0);
}

TEST(DeepRelease, NestedIO) { checkNestedActions<IOm>(IOm::pure(Unit{})); }
TEST(DeepRelease, NestedST) { checkNestedActions<STm>(STm::pure(Unit{})); }
TEST(DeepRelease, NestedLazyST) { checkNestedActions<LazySTm>(LazySTm::pure(Unit{})); }

// A nested action still runs, and gives what its levels make, after release was made iterative.
TEST(DeepRelease, NestedIORunsAndReleases) {
    constexpr int runDepth = static_cast<int>(qz_test::deepSize(100'000, 5'000));
    IO<std::int64_t> m = IOm::pure(std::int64_t{0});
    for (int i = 0; i < runDepth; ++i) m = qz::fmap([](std::int64_t x) { return x + 1; }, std::move(m));
    EXPECT_EQ(m(), runDepth);
    EXPECT_EQ(m(), runDepth);
}

// A copy of a chain of binds as long as the input runs, and both it and the original release.
TEST(DeepRelease, CopiedChainOfBinds) {
    const int depth = static_cast<int>(qz_test::deepSize(1'000'000, 20'000));
    IO<std::int64_t> m = IOm::pure(std::int64_t{0});
    for (int i = 0; i < depth; ++i) m = qz::bind(std::move(m), [](std::int64_t x) { return IOm::pure(x + 1); });
    IO<std::int64_t> copy = m;
    EXPECT_EQ(copy(), depth);
    m = copy; // assigned over: the old chain is released, the new one copied
    EXPECT_EQ(m(), depth);
}

// A chain of deferred values, each computed from the one before, never forced.
TEST(DeepRelease, ChainOfLazyValues) {
    auto live = std::make_shared<int>(0);
    {
        const Witness w(live);
        Lazy<int> l = Lazy<int>::ready(0);
        for (int i = 0; i < depth; ++i) l = Lazy<int>([w, l] { return *l + 1; });
        EXPECT_EQ(*live, depth + 1);
    }
    EXPECT_EQ(*live, 0);
    // Forced, the chain gives every link's work, and each link let go of the one before.
    constexpr int forcedDepth = static_cast<int>(qz_test::deepSize(100'000, 10'000));
    Lazy<int> l = Lazy<int>::ready(0);
    for (int i = 0; i < forcedDepth; ++i) l = Lazy<int>([l] { return *l + 1; });
    EXPECT_EQ(*l, forcedDepth);
}

// Closures that hold closures, nested by hand: each box's release frees the next.
TEST(DeepRelease, ClosureHoldingClosure) {
    auto live = std::make_shared<int>(0);
    {
        const Witness w(live);
        Closure<int()> c([] { return 0; });
        for (int i = 0; i < depth; ++i) c = Closure<int()>([w, c = std::move(c)] { return c() + 1; });
        const Closure<int()> shared = c; // a second handle: the chain goes with the last one
        c = nullptr;
    }
    EXPECT_EQ(*live, 0);
}

} // namespace deep_release_test_cpp
