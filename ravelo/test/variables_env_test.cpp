// Long chains of memoised actions, memoising actions with no result, the blocking-variable
// operations as free functions, and the environment over character strings.
#include "Ravelo/Environment.hpp"
#include "Ravelo/MVar.hpp"
#include "Ravelo/Memoize.hpp"
#include "fixtures.hpp"
#include "qz/Functor.hpp"
#include "qz/Thread.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace variables_env_test_cpp {

using namespace qz;
namespace Mem = qz::Ravelo::Memoize;
namespace MV = qz::Ravelo::MVar;
namespace Env = qz::Ravelo::Environment;
using Ap = ApplicativeInstance<Mem::MemoizedF>;
using Mo = MonadInstance<Mem::MemoizedF>;

constexpr int kLong = 1'000'000;

// A loop that binds its next round builds a chain as long as the loop; running it, copying it
// and dropping it must not take a stack as deep as the chain.
TEST(MemoizedChains, LongBindChainsRunCopyAndDrop) {
    auto m = Ap::pure(0);
    for (int i = 0; i < kLong; ++i) m = Mo::bind(std::move(m), [](int x) { return Ap::pure(x + 1); });
    EXPECT_EQ(Mem::runMemoized(m), kLong);
    Mem::Memoized<int> copy = m;
    EXPECT_EQ(Mem::runMemoized(copy), kLong);
}
TEST(MemoizedChains, LongMapApplyAndThenChainsRun) {
    auto f = Ap::pure(0);
    for (int i = 0; i < kLong; ++i) f = FunctorInstance<Mem::MemoizedF>::fmap([](int x) { return x + 1; }, std::move(f));
    EXPECT_EQ(Mem::runMemoized(f), kLong);

    // Every part's effect once per run, in order.
    int runs = 0;
    const Mem::Memoized<int> one{[&runs] {
        ++runs;
        return 1;
    }};
    auto l = Ap::pure(0);
    for (int i = 0; i < kLong; ++i) l = Ap::liftA2([](int a, int b) { return a + b; }, std::move(l), one);
    EXPECT_EQ(Mem::runMemoized(l), kLong);
    EXPECT_EQ(runs, kLong);

    auto fs = Ap::pure(std::function<int(int)>([](int x) { return x * 2; }));
    EXPECT_EQ(Mem::runMemoized(Ap::ap(fs, one)), 2);

    runs = 0;
    auto t = Ap::pure(0);
    for (int i = 0; i < kLong; ++i) t = Ap::then_(one, std::move(t));
    EXPECT_EQ(Mem::runMemoized(t), 0);
    EXPECT_EQ(runs, kLong);
}

// An action with no result memoises as one with a unit result: it runs once.
TEST(MemoizedUnit, ActionsWithoutAResultRunOnce) {
    int n = 0;
    auto byVar = Mem::memoizeMVar([&] { ++n; });
    auto byRef = Mem::memoizeRef([&] { n += 10; });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Mem::runMemoized(byVar), Unit{});
        EXPECT_EQ(Mem::runMemoized(byRef), Unit{});
    }
    EXPECT_EQ(n, 11);

    int bad = 0;
    auto failing = Mem::memoizeMVar([&] {
        ++bad;
        throw std::runtime_error("once");
    });
    EXPECT_THROW(Mem::runMemoized(failing), std::runtime_error);
    EXPECT_THROW(Mem::runMemoized(failing), std::runtime_error);
    EXPECT_EQ(bad, 1);

    int m = 0;
    auto inIO = Mem::memoizeMVar<IOm>(IO<void>([&] { ++m; }))();
    EXPECT_EQ(Mem::runMemoized(inIO), Unit{});
    EXPECT_EQ(Mem::runMemoized(inIO), Unit{});
    EXPECT_EQ(m, 1);
}

TEST(MVarOperations, TheLiftedOperationsAsFreeFunctions) {
    MVar<int> e = MV::newEmptyMVar<int>();
    EXPECT_TRUE(MV::isEmptyMVar(e));
    EXPECT_EQ(MV::tryTakeMVar(e), std::nullopt);
    EXPECT_EQ(MV::tryReadMVar(e), std::nullopt);
    EXPECT_TRUE(MV::tryPutMVar(e, 1));
    EXPECT_FALSE(MV::tryPutMVar(e, 2)); // full: the old value stays
    EXPECT_FALSE(MV::isEmptyMVar(e));
    EXPECT_EQ(MV::tryReadMVar(e), std::optional<int>(1));
    EXPECT_EQ(MV::readMVar(e), 1);
    EXPECT_EQ(MV::swapMVar(e, 3), 1);
    EXPECT_EQ(MV::takeMVar(e), 3);
    EXPECT_TRUE(MV::isEmptyMVar(e));
    MV::putMVar(e, 4);
    EXPECT_EQ(MV::tryTakeMVar(e), std::optional<int>(4));
    EXPECT_TRUE(MV::isEmptyMVar(e));

    auto full = MV::newMVar(std::string("x"));
    EXPECT_EQ(MV::readMVar(full), "x");
    EXPECT_EQ(MV::takeMVar(full), "x");
    EXPECT_TRUE(MV::isEmptyMVar(full));

    // The handles share one variable.
    MVar<int> other = e;
    MV::putMVar(other, 5);
    EXPECT_EQ(MV::takeMVar(e), 5);

    // In any monad with input/output lifting they come through lifted<M>.
    auto taken = Control::Monad::IO_::Unlift::lifted<IOm>([v = MV::newMVar(6)] { return MV::takeMVar(v); });
    EXPECT_EQ(taken(), 6);
}
TEST(MVarOperations, BlockingTakeAndPutWaitForTheOtherThread) {
    MVar<int> v = MV::newEmptyMVar<int>();
    MVar<int> back = MV::newEmptyMVar<int>();
    ThreadId t = forkIO([v, back] { MV::putMVar(back, MV::takeMVar(v) + 1); });
    MV::putMVar(v, 41);
    EXPECT_EQ(MV::takeMVar(back), 42);
    (void)t;
}

// A function with no result holds the variable as a lock around its effect.
TEST(MVarOperations, WithMVarAroundAnEffectWithNoResult) {
    MVar<int> v = MV::newMVar(2);
    int n = 0;
    MV::withMVar(v, [&](int x) { n += x; });
    MV::withMVarMasked(v, [&](int x) {
        EXPECT_EQ(getMaskingState(), MaskingState::MaskedInterruptible);
        n += x * 10;
    });
    MV::withMVar<IOm>(v, [&](int x) { return IO<void>([&n, x] { n += x * 100; }); })();
    EXPECT_EQ(n, 222);
    EXPECT_THROW(MV::withMVar(v, [](int) { throw std::runtime_error("held"); }), std::runtime_error);
    EXPECT_EQ(MV::tryReadMVar(v), std::optional<int>(2)); // the same value is back
}

// The environment in character strings, encoded as the directory operations encode paths, so
// that a value read here names the same file there.
TEST(EnvironmentStrings, VariablesRoundTripAsCharacterStrings) {
    const String name = U"RAVELO_VARIABLES_ENV_TEST";
    Env::unsetEnv(name);
    EXPECT_EQ(Env::lookupEnv(name), std::nullopt);
    EXPECT_EQ(ravelo_fixtures::raisedText<IOException>([&] { Env::getEnv(name); }),
              "RAVELO_VARIABLES_ENV_TEST: getEnv: does not exist (no environment variable)");

    Env::setEnv(name, U"h\u00e9 \u4e16");
    EXPECT_EQ(Env::getEnv(name), U"h\u00e9 \u4e16");
    EXPECT_EQ(std::string(::getenv("RAVELO_VARIABLES_ENV_TEST")), "h\xc3\xa9 \xe4\xb8\x96");
    EXPECT_EQ(Env::lookupEnv(name), std::optional<String>(U"h\u00e9 \u4e16"));
    bool listed = false;
    for (const auto& [k, val] : Env::getEnvironment())
        if (k == name) listed = val == U"h\u00e9 \u4e16";
    EXPECT_TRUE(listed);

    // A byte that is not UTF-8 comes back as its escape and goes out as itself.
    ASSERT_EQ(::setenv("RAVELO_VARIABLES_ENV_TEST", "a\xff", 1), 0);
    EXPECT_EQ(Env::getEnv(name), U"a\xdcff");
    Env::setEnv(name, U"b\xdcfe");
    EXPECT_EQ(std::string(::getenv("RAVELO_VARIABLES_ENV_TEST")), "b\xfe");

    // A character the file-system encoding cannot carry fails before anything changes.
    EXPECT_THROW(Env::setEnv(name, U"\xd800"), IOException);
    EXPECT_EQ(std::string(::getenv("RAVELO_VARIABLES_ENV_TEST")), "b\xfe");

    Env::unsetEnv(name);
    EXPECT_EQ(Env::lookupEnv(name), std::nullopt);
    EXPECT_EQ(::getenv("RAVELO_VARIABLES_ENV_TEST"), nullptr);
    Env::unsetEnv(name); // a missing variable is no error
    EXPECT_THROW(Env::setEnv(U"", U"x"), IOException);
    EXPECT_THROW(Env::setEnv(U"A=B", U"x"), IOException);
}
TEST(EnvironmentStrings, ArgumentsAndNameInScopes) {
    std::vector<String> before = Env::getArgs();
    String name = Env::getProgName();
    EXPECT_FALSE(name.empty());
    String exe = Env::getExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), U'/');

    auto inside = Env::withArgs<IOm>({U"\u00e4", U"b", U"c"}, IO<std::pair<std::vector<String>, String>>([] {
        return std::pair(Env::getArgs(), Env::getProgName());
    }))();
    EXPECT_EQ(inside.first, (std::vector<String>{U"\u00e4", U"b", U"c"}));
    EXPECT_EQ(inside.second, name);
    EXPECT_EQ(Env::getArgs(), before);

    EXPECT_THROW(Env::withArgs({U"x"}, [&]() -> int {
                     EXPECT_EQ(Env::getArgs(), (std::vector<String>{U"x"}));
                     throw std::runtime_error("inside");
                 }),
                 std::runtime_error);
    EXPECT_EQ(Env::getArgs(), before);

    auto renamed = Env::withProgName<IOm>(U"n\u00e4me", IO<std::pair<String, std::vector<String>>>([] {
        return std::pair(Env::getProgName(), Env::getArgs());
    }))();
    EXPECT_EQ(renamed.first, U"n\u00e4me");
    EXPECT_EQ(renamed.second, before);
    EXPECT_EQ(Env::withProgName(U"other", [] { return Env::getProgName(); }), U"other");
    EXPECT_EQ(Env::getProgName(), name);

    // The byte forms stay for callers that hold bytes.
    EXPECT_EQ(Env::withProgName<IOm>("bytes", IO<String>([] { return Env::getProgName(); }))(), U"bytes");
}

} // namespace variables_env_test_cpp
