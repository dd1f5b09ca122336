// Primitive state monads: lifting effects into actions and back.
#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/ByteArray.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace monad_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Primitive;

TEST(PrimMonad, StateTypes) {
    static_assert(MonadPrim<RealWorld, IOm>);
    static_assert(MonadPrim<STState, STm>);
    static_assert(MonadPrimBase<STState, LazySTm>);
    static_assert(!MonadPrim<RealWorld, STm>);
    static_assert(PrimBase<IOm>);
}

TEST(PrimMonad, PrimitiveRunsTheEffectOncePerRun) {
    int runs = 0;
    IO<int> act = primitive<IOm>([&] { return ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(act(), 1);
    EXPECT_EQ(act(), 2);
    auto st = primitive<STm>([&] { return runs * 10; });
    EXPECT_EQ(runST(st), 20);
    auto u = primitive_<IOm>([&] { ++runs; });
    EXPECT_EQ(u(), unit);
    EXPECT_EQ(runs, 3);
}

TEST(PrimMonad, StrictToLazyAndBackKeepsEffectsAndOrder) {
    namespace BA = qz::Data::Primitive::ByteArray;
    auto arr = BA::newByteArray(8);
    std::vector<std::string> log;
    ST<Int> write = primitive<STm>([&] {
        log.push_back("write");
        BA::writeByteArray<Int>(arr, 0, 41);
        return Int{1};
    });
    LazyST<Int> lazy = primToPrim<STm, LazySTm, Int>(write);
    ST<Int> back = primToPrim<LazySTm, STm, Int>(lazy);
    auto then = STm::bind(back, [&](Int x) {
        return ST<Int>{[&, x] {
            log.push_back("read");
            return BA::readByteArray<Int>(arr, 0) + x;
        }};
    });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runST(then), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"write", "read"}));
    EXPECT_EQ(unsafeInlineST(unsafePrimToST<IOm, Int>(IO<Int>([] { return Int{3}; }))), 3);
    EXPECT_EQ(unsafeInlineIO(unsafePrimToIO<STm, Int>(ST<Int>{[] { return Int{4}; }})), 4);
    EXPECT_EQ((unsafeInlinePrim<LazySTm, Int>(lazy)), 1);
    EXPECT_EQ((ioToPrim<IOm, Int>(IO<Int>([] { return Int{5}; }))()), 5);
    EXPECT_EQ(runST(stToPrim<STm, Int>(ST<Int>{[] { return Int{6}; }})), 6);
}

TEST(PrimMonad, EvalPrimRaisesWhenTheActionRuns) {
    Lazy<int> bad([]() -> int { throw ErrorCall("bad value"); });
    IO<int> act = evalPrim<IOm>(bad); // building the action evaluates nothing
    EXPECT_THROW(act(), ErrorCall);
    EXPECT_EQ(evalPrim<IOm>(Lazy<int>([] { return 7; }))(), 7);
}

TEST(PrimMonad, InterleavedActionsRunOnlyWhenDemandedAndOnce) {
    std::atomic<int> runs{0};
    IO<int> x([&] {
        ++runs;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 9;
    });
    IO<Lazy<int>> deferred = unsafeDupableInterleave<IOm, int>(x);
    Lazy<int> v = deferred();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(v.force(), 9);
    EXPECT_EQ(runs.load(), 1);

    runs = 0;
    Lazy<int> w = unsafeInterleave<IOm, int>(x)();
    std::vector<std::thread> ts;
    std::atomic<int> sum{0};
    for (int i = 0; i < 4; ++i) ts.emplace_back([&] { sum += w.force(); });
    for (auto& t : ts) t.join();
    EXPECT_EQ(sum.load(), 36);
    EXPECT_EQ(runs.load(), 1);
}

TEST(PrimMonad, KeepAliveAndTouchHoldTheirValue) {
    std::weak_ptr<int> watch;
    IO<int> act;
    {
        auto owned = std::make_shared<int>(5);
        watch = owned;
        act = keepAlive<IOm, std::shared_ptr<int>, int>(owned, IO<int>([&watch] { return watch.expired() ? -1 : *watch.lock(); }));
    }
    EXPECT_EQ(act(), 5); // held by the action until it has run
    IO<Unit> t;
    {
        auto owned = std::make_shared<int>(6);
        watch = owned;
        t = touch<IOm>(owned);
    }
    EXPECT_FALSE(watch.expired());
    t = nullptr;
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(noDuplicate<IOm>()(), unit);
}

}  // namespace monad_test_cpp
