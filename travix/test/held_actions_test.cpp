// Actions made by the effect-only loops and the monadic folds: they own what they read, so they
// may run after the function and the container are gone, and they are built in one pass
// however long the container.
#include "Data/Foldable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace held_actions_test_cpp {

using qz::Int;
using qz::Unit;
namespace FW = qz::Data::Foldable::WithIndex;

// A monad whose actions run later, when asked, and that the loops know nothing about.
template <class A>
struct Later {
    std::function<A()> run;
};
struct LaterM {
    template <class A>
    using apply = Later<A>;
    template <class A>
    static Later<std::decay_t<A>> pure(A&& a) {
        return {[a = std::forward<A>(a)] { return a; }};
    }
    template <class A, class K>
    static auto bind(Later<A> m, K k) {
        using R = std::invoke_result_t<K&, A>;
        return R{[m = std::move(m), k = std::move(k)] { return k(m.run()).run(); }};
    }
};

// The step captures a string that lives only as long as the function object.
template <class M, class Act>
auto makeLeft(Int k, Act act) {
    auto tag = std::make_shared<std::string>("L");
    return FW::ifoldlM<M>([k, tag, act](Int i, std::string z, const std::string& x) { return act(z + *tag + std::to_string(i * k) + x); },
                          std::string("z"), std::vector<std::string>{"a", "b", "c"});
}
template <class M, class Act>
auto makeRight(Int k, Act act) {
    auto tag = std::make_shared<std::string>("R");
    return FW::ifoldrM<M>([k, tag, act](Int i, const std::string& x, std::string z) { return act(z + *tag + std::to_string(i * k) + x); },
                          std::string("z"), std::vector<std::string>{"a", "b", "c"});
}

TEST(HeldActions, MonadicFoldsRunAfterTheirArgumentsAreGone) {
    auto io = [](std::string s) { return qz::IO<std::string>([s] { return s; }); };
    auto later = [](std::string s) { return Later<std::string>{[s] { return s; }}; };
    auto l = makeLeft<qz::IOm>(10, io);
    auto r = makeRight<qz::IOm>(10, io);
    EXPECT_EQ(l(), "zL0aL10bL20c");
    EXPECT_EQ(r(), "zR20cR10bR0a");
    // An action runs again from the start.
    EXPECT_EQ(l(), "zL0aL10bL20c");
    auto st = [](std::string s) { return qz::ST<std::string>{[s] { return s; }}; };
    EXPECT_EQ(qz::runST(makeLeft<qz::STm>(10, st)), "zL0aL10bL20c");
    EXPECT_EQ(qz::runST(makeRight<qz::STm>(10, st)), "zR20cR10bR0a");
    EXPECT_EQ(makeLeft<LaterM>(10, later).run(), "zL0aL10bL20c");
    EXPECT_EQ(makeRight<LaterM>(10, later).run(), "zR20cR10bR0a");
    // Monads that bind at once give the same folds.
    auto just = [](std::string s) { return std::optional<std::string>(std::move(s)); };
    EXPECT_EQ(makeLeft<qz::MaybeM>(10, just), std::optional<std::string>("zL0aL10bL20c"));
    EXPECT_EQ(makeRight<qz::MaybeM>(10, just), std::optional<std::string>("zR20cR10bR0a"));
}

TEST(HeldActions, MonadicFoldsRunStepsAtRunTimeInOrder) {
    std::vector<std::string> log;
    auto step = [&log](Int i, Int z, Int x) {
        log.push_back("call" + std::to_string(i));
        return qz::IO<Int>([&log, i, z, x] {
            log.push_back("run" + std::to_string(i));
            return z * 10 + x;
        });
    };
    auto a = FW::ifoldlM<qz::IOm>(step, Int(0), std::vector<Int>{1, 2});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a(), 12);
    EXPECT_EQ(log, (std::vector<std::string>{"call0", "run0", "call1", "run1"}));
    // A step's failure stops the fold there.
    Int ran = 0;
    auto failing = FW::ifoldlM<qz::IOm>([&ran](Int i, Int z, Int) {
        return qz::IO<Int>([&ran, i, z]() -> Int {
            ++ran;
            if (i == 1) throw std::runtime_error("step 1");
            return z;
        });
    }, Int(0), std::vector<Int>{1, 2, 3});
    EXPECT_THROW(failing(), std::runtime_error);
    EXPECT_EQ(ran, 2);
}

// A million actions: a build that copied the chain at every step would not finish.
TEST(HeldActions, EffectLoopsOverLongContainersBuildAndRun) {
    const std::size_t n = 1000000;
    std::vector<Int> xs(n, 1);
    Int sum = 0, count = 0;
    auto add = [&sum, &count](Int i, Int x) {
        return qz::IO<Int>([&sum, &count, i, x] {
            sum += i * x;
            ++count;
            return i;
        });
    };
    const Int want = Int(n) * Int(n - 1) / 2;
    struct Case {
        const char* name;
        qz::IO<Unit> io;
    } cases[] = {
        {"imapM_", FW::imapM_<qz::IOm>(add, xs)},
        {"iforM_", FW::iforM_<qz::IOm>(xs, add)},
        {"itraverse_", FW::itraverse_<qz::IOm>(add, xs)},
        {"ifor_", FW::ifor_<qz::IOm>(xs, add)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sum = count = 0;
        EXPECT_EQ(c.io(), Unit{});
        EXPECT_EQ(count, Int(n));
        EXPECT_EQ(sum, want);
    }
    auto folded = FW::ifoldlM<qz::IOm>([](Int i, Int z, Int x) { return qz::IO<Int>([=] { return z + i * x; }); }, Int(0), xs);
    EXPECT_EQ(folded(), want);
    // A state thread's loop is one action too.
    Int steps = 0;
    auto tick = [&steps](Int, Int) { return qz::ST<Unit>{[&steps] { ++steps; return Unit{}; }}; };
    EXPECT_EQ(qz::runST(FW::imapM_<qz::STm>(tick, xs)), Unit{});
    EXPECT_EQ(qz::runST(FW::itraverse_<qz::STm>(tick, xs)), Unit{});
    EXPECT_EQ(steps, 2 * Int(n));
    // Over no element the loop is pure unit, and the function is never called.
    bool called = false;
    auto none = FW::imapM_<qz::IOm>([&called](Int, Int) {
        called = true;
        return qz::IO<Unit>([] { return Unit{}; });
    }, std::vector<Int>{});
    EXPECT_EQ(none(), Unit{});
    EXPECT_FALSE(called);
}

// At a monad the loops know nothing about, the chain is moved along, and runs in order.
TEST(HeldActions, EffectLoopsAtOtherMonadsKeepTheirOrder) {
    auto log = std::make_shared<std::vector<Int>>();
    auto rec = [log](Int i, Int) { return Later<Unit>{[log, i] { log->push_back(i); return Unit{}; }}; };
    auto a = FW::imapM_<LaterM>(rec, std::vector<Int>{5, 6, 7});
    EXPECT_TRUE(log->empty());
    (void)a.run();
    EXPECT_EQ(*log, (std::vector<Int>{0, 1, 2}));
}

} // namespace held_actions_test_cpp
