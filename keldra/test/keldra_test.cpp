#include "Data/Keldra.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>

namespace keldra_test_cpp {

using namespace qz;
namespace K = qz::Data::Keldra;

TEST(Keldra, EveryHolder) {
    IORef<int> r(1);
    EXPECT_EQ(K::get(r)(), 1);
    K::set(r, 5)();
    K::update(r, [](int x) { return x * 2; })();
    EXPECT_EQ(r.read(), 10);
    K::updateStrict(r, [](int x) { return x + 1; })();
    EXPECT_EQ(r.read(), 11);

    TVar<int> v = newTVarIO(3);
    K::update(v, [](int x) { return x + 4; })();
    EXPECT_EQ(K::get(v)(), 7);
    EXPECT_EQ(K::get(K::Transaction<int>{[&] { return readTVar(v) * 10; }})(), 70);
    // A throwing update abandons the transaction.
    EXPECT_THROW(K::updateStrict(v, [](int) -> int { throw userError("no"); })(), IOException);
    EXPECT_EQ(readTVarIO(v), 7);

    double cell = 1.5;
    K::update(&cell, [](double x) { return x * 2; })();
    EXPECT_EQ(K::get(&cell)(), 3.0);
    K::set(&cell, 0.25)();
    EXPECT_EQ(cell, 0.25);

    int backing = 0;
    // The value type comes from the getter.
    auto kv = K::makeKeldra([&] { return backing; }, [&](int x) { return IO<Unit>([&, x] { backing = x; return Unit{}; }); });
    static_assert(std::is_same_v<decltype(kv), K::Keldra<int>>);
    K::update(kv, [](int x) { return x + 9; })();
    EXPECT_EQ(backing, 9);
    EXPECT_EQ(K::get(K::makeGettableKeldra(IO<int>([] { return 4; })))(), 4);

    // mapKeldra: writes go through f, reads through g; the new value type is g's result.
    auto shown = K::mapKeldra([](std::string s) { return int(s.size()); }, [](int x) { return std::string(x, '*'); }, kv);
    static_assert(std::is_same_v<decltype(shown), K::Keldra<std::string>>);
    K::set(shown, std::string("abc"))();
    EXPECT_EQ(backing, 3);
    EXPECT_EQ(K::get(shown)(), "***");
    auto counted = K::mapKeldra<long>([](long n) { return int(n); }, [](int x) { return x; }, kv);
    static_assert(std::is_same_v<decltype(counted), K::Keldra<long>>);
    EXPECT_EQ(K::get(counted)(), 3L);

    // contramap and contraReplace over a setter, through the generic operations.
    std::string last;
    K::SettableKeldra<std::string> sink = K::makeSettableKeldra<std::string>([&](std::string s) { return IO<Unit>([&, s] { last = s; return Unit{}; }); });
    static_assert(qz::Contravariant<qz::TagOf<K::SettableKeldra<std::string>>>);
    auto ints = qz::contramap<int>([](int x) { return std::to_string(x); }, sink);
    K::set(ints, 42)();
    EXPECT_EQ(last, "42");
    auto fixed = qz::contraReplace<double>(std::string("fixed"), sink);
    K::set(fixed, 2.5)();
    EXPECT_EQ(last, "fixed");
}

TEST(Keldra, FailingUpdatesLeaveTheHolder) {
    IORef<int> r(1);
    // Computed before it is stored: the reference keeps its content.
    EXPECT_THROW(K::updateStrict(r, [](int) -> int { throw userError("f"); })(), IOException);
    EXPECT_EQ(r.read(), 1);
    // A reference of deferred values: update leaves f to the first demand.
    IORef<Lazy<int>> lr(Lazy<int>::ready(1));
    K::update(lr, [](int) -> int { throw userError("later"); })();
    EXPECT_THROW(lr.read().force(), IOException);
    // $~! swaps the deferred value in, then forces it: the failure leaves $~! at once, and the
    // reference already holds the failing computation, which raises again when forced.
    IORef<Lazy<int>> lr2(Lazy<int>::ready(1));
    int calls = 0;
    EXPECT_THROW(K::updateStrict(lr2, [&calls](int) -> int { ++calls; throw userError("now"); })(), IOException);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(lr2.read().force(), IOException);
    EXPECT_EQ(calls, 1);
    // $=! with a deferred value that fails raises before anything runs; $= stores it.
    IORef<Lazy<int>> lr3(Lazy<int>::ready(1));
    Lazy<int> bad([]() -> int { throw userError("bad"); });
    EXPECT_THROW(K::setStrict(lr3, bad), IOException);
    EXPECT_EQ(lr3.read().force(), 1);
    K::set(lr3, bad)();
    EXPECT_THROW(lr3.read().force(), IOException);
}

// $~! forces f x before the write for the other holders: a deferred result that fails writes
// nothing (and abandons a transaction), while $~ stores it deferred.
TEST(Keldra, StrictUpdatesForceDeferredResults) {
    const auto failing = [](Lazy<int>) { return Lazy<int>([]() -> int { throw userError("f x"); }); };
    const auto doubled = [](Lazy<int> x) { return Lazy<int>([x] { return x.force() * 2; }); };

    TVar<Lazy<int>> t = newTVarIO(Lazy<int>::ready(1));
    EXPECT_THROW(K::updateStrict(t, failing)(), IOException);
    EXPECT_EQ(readTVarIO(t).force(), 1);
    K::updateStrict(t, doubled)();
    EXPECT_TRUE(readTVarIO(t).isEvaluated());
    EXPECT_EQ(readTVarIO(t).force(), 2);
    K::update(t, failing)();
    EXPECT_THROW(readTVarIO(t).force(), IOException);

    Lazy<int> held = Lazy<int>::ready(1);
    int writes = 0;
    auto v = K::makeKeldra([&] { return held; }, [&](Lazy<int> x) { return IO<Unit>([&, x] { ++writes; held = x; return Unit{}; }); });
    EXPECT_THROW(K::updateStrict(v, failing)(), IOException);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(held.force(), 1);
    K::updateStrict(v, doubled)();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(held.isEvaluated());
    EXPECT_EQ(held.force(), 2);
    K::update(v, failing)();
    EXPECT_EQ(writes, 2);
    EXPECT_THROW(held.force(), IOException);
}

TEST(Keldra, ForeignPointers) {
    namespace FP = qz::Foreign::ForeignPtr;
    int finalised = 0;
    FP::ForeignPtr<int> fp = FP::newForeignPtr([&finalised](int* p) { ++finalised; delete p; }, new int(5));
    EXPECT_EQ(K::get(fp)(), 5);
    K::set(fp, 6)();
    K::update(fp, [](int x) { return x * 7; })();
    EXPECT_EQ(*fp, 42);
    EXPECT_THROW(K::updateStrict(fp, [](int) -> int { throw userError("f"); })(), IOException);
    EXPECT_EQ(*fp, 42);
    // The memory stays alive while an access runs, even when the last other copy goes away
    // during it; the finaliser runs once, after the action is gone.
    auto act = K::update(fp, [&](int x) {
        fp.reset();
        EXPECT_EQ(finalised, 0);
        return x + 1;
    });
    act();
    EXPECT_EQ(finalised, 0);
    act = K::update(FP::ForeignPtr<int>(), [](int x) { return x; });
    EXPECT_EQ(finalised, 1);
}

TEST(Keldra, ConcurrentIORefUpdatesAreAtomic) {
    IORef<int> r(0);
    auto inc = K::update(r, [](int x) { return x + 1; });
    std::thread a([&] { for (int i = 0; i < 1000; ++i) inc(); });
    std::thread b([&] { for (int i = 0; i < 1000; ++i) inc(); });
    a.join();
    b.join();
    EXPECT_EQ(r.read(), 2000);
}

// Every update of a contended reference applies its function exactly once: a function with an
// effect (here a count) sees one call per update, for plain and deferred contents alike.
TEST(Keldra, ContendedIORefUpdatesApplyTheFunctionOnce) {
    constexpr int perThread = 20000;
    IORef<int> r(0);
    std::atomic<long> calls{0};
    auto plain = K::update(r, [&calls](int x) {
        ++calls;
        return x + 1;
    });
    IORef<Lazy<int>> lr(Lazy<int>::ready(0));
    std::atomic<long> strictCalls{0};
    auto strict = K::updateStrict(lr, [&strictCalls](int x) {
        ++strictCalls;
        return x + 1;
    });
    auto body = [&] {
        for (int i = 0; i < perThread; ++i) {
            plain();
            strict();
        }
    };
    std::thread a(body), b(body);
    a.join();
    b.join();
    EXPECT_EQ(r.read(), 2 * perThread);
    EXPECT_EQ(calls.load(), 2 * perThread);
    EXPECT_EQ(lr.read().force(), 2 * perThread);
    EXPECT_EQ(strictCalls.load(), 2 * perThread);
}

// The three classes hold exactly for the holders that have the operations.
using IntFn = std::function<IO<Unit>(int)>;
static_assert(K::HasGetter<IORef<int>, int> && K::HasSetter<IORef<int>, int> && K::HasUpdate<IORef<int>, int, int>);
static_assert(K::HasGetter<TVar<int>, int> && K::HasSetter<TVar<int>, int> && K::HasUpdate<TVar<int>, int, int>);
static_assert(K::HasGetter<K::Keldra<int>, int> && K::HasSetter<K::Keldra<int>, int> && K::HasUpdate<K::Keldra<int>, int, int>);
static_assert(K::HasGetter<int*, int> && K::HasSetter<int*, int> && K::HasUpdate<int*, int, int>);
static_assert(K::HasGetter<qz::Foreign::ForeignPtr::ForeignPtr<int>, int> && K::HasUpdate<qz::Foreign::ForeignPtr::ForeignPtr<int>, int, int>);
static_assert(K::HasSetter<K::SettableKeldra<int>, int> && !K::HasGetter<K::SettableKeldra<int>, int> &&
              !K::HasUpdate<K::SettableKeldra<int>, int, int>);
static_assert(K::HasGetter<IO<int>, int> && !K::HasSetter<IO<int>, int> && !K::HasUpdate<IO<int>, int, int>);
static_assert(K::HasGetter<K::Transaction<int>, int> && !K::HasSetter<K::Transaction<int>, int>);
static_assert(!K::HasGetter<int, int> && !K::HasSetter<int, int>);
static_assert(!K::HasGetter<IORef<std::string>, int>);

} // namespace keldra_test_cpp
