// The cell operations whose function gives an action, run in a primitive monad named by its
// tag (input/output, a state thread, a state transformer over input/output): the read, the
// function's action and the write happen in this order when the action runs, and an action
// that fails leaves the cell as it was. Also the deferred extra result of the atomic modify.
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Data/Primitive/Kessa.hpp"
#include "qz/Lazy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kessa_monads_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::Kessa;
namespace St = qz::Control::Monad::Trans::State::Strict;
namespace T = qz::Control::Monad::Trans;

TEST(KessaInMonads, ModificationsRunTheReadTheActionAndTheWriteInTurn) {
    auto c = newKessa<Int>(3);
    std::vector<std::string> log;
    // The action records what the cell held when it ran, then writes the cell itself: the
    // modification's own write comes after and overwrites it.
    auto step = [&log, c](Int x) {
        log.push_back("make " + std::to_string(x));
        return IO<std::pair<Int, std::string>>([&log, c, x] {
            log.push_back("run, cell " + std::to_string(readKessa(c)));
            writeKessa(c, Int{-100});
            return std::pair<Int, std::string>(x + 1, std::to_string(x * 2));
        });
    };
    IO<std::string> act = modifyKessaM<IOm>(c, step);
    EXPECT_TRUE(log.empty()); // nothing is read before the action runs
    writeKessa(c, Int{5});
    EXPECT_EQ(act(), "10");
    EXPECT_EQ(readKessa(c), 6);
    EXPECT_EQ(log, (std::vector<std::string>{"make 5", "run, cell 5"}));

    struct Case {
        const char* name;
        std::function<Int(const Kessa<Int>&)> run; // gives what the action yields
        Int start, yields, after;
    };
    auto times10 = [](Int x) { return IO<Int>([x] { return x * 10; }); };
    const Case cases[] = {
        {"modifyKessaM_", [&](const Kessa<Int>& k) { modifyKessaM_<IOm>(k, times10)(); return Int{0}; }, 4, 0, 40},
        {"fetchModifyKessaM", [&](const Kessa<Int>& k) { return fetchModifyKessaM<IOm>(k, times10)(); }, 4, 4, 40},
        {"modifyFetchKessaM", [&](const Kessa<Int>& k) { return modifyFetchKessaM<IOm>(k, times10)(); }, 4, 40, 40},
        {"modifyFetchKessaM in ST",
         [](const Kessa<Int>& k) { return runST(modifyFetchKessaM<STm>(k, [](Int x) { return ST<Int>{[x] { return x - 1; }}; })); }, 4, 3,
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto cell = newKessa<Int>(k.start);
        EXPECT_EQ(k.run(cell), k.yields);
        EXPECT_EQ(readKessa(cell), k.after);
    }

    // A failing action: nothing is written.
    auto d = newKessa<Int>(8);
    auto failing = modifyKessaM_<IOm>(d, [](Int) { return IO<Int>([]() -> Int { throw std::runtime_error("act"); }); });
    EXPECT_THROW(failing(), std::runtime_error);
    EXPECT_EQ(readKessa(d), 8);
}

TEST(KessaInMonads, ModificationsInTransformers) {
    using M = St::StateTm<Int, IOm>;
    auto c = newKessa<Int>(7);
    // The new element adds the state; the state counts the runs.
    auto addState = [](Int x) { return St::state<Int, IOm>([x](Int s) { return std::pair<std::pair<Int, Int>, Int>({x + s, x}, s + 1); }); };
    auto act = modifyKessaM<M>(c, addState);
    const auto first = T::forced(St::runStateT(act, 100)());
    EXPECT_EQ(first, (std::pair<Int, Int>(7, 101)));
    EXPECT_EQ(readKessa(c), 107);
    // Each run reads the cell afresh.
    const auto second = T::forced(St::runStateT(act, 1)());
    EXPECT_EQ(second, (std::pair<Int, Int>(107, 2)));
    EXPECT_EQ(readKessa(c), 108);
    const auto old = T::forced(St::runStateT(fetchModifyKessaM<M>(c, [](Int x) { return St::state<Int, IOm>([x](Int s) {
        return std::pair<Int, Int>(x * s, s);
    }); }), 2)());
    EXPECT_EQ(old, (std::pair<Int, Int>(108, 2)));
    EXPECT_EQ(readKessa(c), 216);

    // An action that ends the computation (Nothing in a Maybe transformer) skips the write.
    namespace Mb = T::Maybe;
    using N = Mb::MaybeTm<IOm>;
    auto pick = [](Int x) { return x > 0 ? Mb::hoistMaybe<IOm>(std::optional<Int>(-x)) : Mb::nothing<IOm, Int>(); };
    EXPECT_EQ(Mb::runMaybeT(modifyFetchKessaM<N>(c, pick))(), std::optional<Int>(-216));
    EXPECT_EQ(readKessa(c), -216);
    EXPECT_EQ(Mb::runMaybeT(modifyFetchKessaM<N>(c, pick))(), std::nullopt);
    EXPECT_EQ(readKessa(c), -216);
}

TEST(KessaInMonads, AddressViewsRunTheirActionsOnlyForPinnedCells) {
    bool ran = false;
    auto mark = [&ran](Int* p) {
        return IO<Int>([&ran, p] {
            ran = true;
            *p += 1;
            return *p;
        });
    };
    auto movable = newKessa<Int>(1);
    EXPECT_EQ(withPtrKessa<IOm>(movable, mark)(), std::nullopt);
    EXPECT_FALSE(ran);
    EXPECT_EQ(readKessa(movable), 1);

    auto pinned = newPinnedKessa<Int>(41);
    IO<std::optional<Int>> act = withPtrKessa<IOm>(pinned, mark);
    EXPECT_FALSE(ran); // the action is only made
    EXPECT_EQ(act(), std::optional<Int>(42));
    EXPECT_EQ(readKessa(pinned), 42); // the address was the cell's first byte
    EXPECT_EQ(act(), std::optional<Int>(43));

    using M = St::StateTm<Int, IOm>;
    const auto st = T::forced(St::runStateT(
        withPtrKessa<M>(pinned, [](Int* p) { return St::state<Int, IOm>([p](Int s) { return std::pair<Int, Int>(*p + s, s * 2); }); }), 5)());
    EXPECT_EQ(st, (std::pair<std::optional<Int>, Int>(48, 10)));
}

TEST(KessaInMonads, ScopedStorableCellsAllocateWhenTheActionRuns) {
    std::vector<const void*> seen;
    auto look = [&seen](const Kessa<Int32>& c, Int32* p) {
        return IO<Int32>([&seen, c, p] {
            EXPECT_TRUE(isPinnedKessa(c));
            EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(c.contents()));
            seen.push_back(p);
            return *p + readKessa(c);
        });
    };
    IO<Int32> act = withStorableKessa<IOm, Int32>(-5, look);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(act(), -10);
    EXPECT_EQ(act(), -10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(runST(withAlignedStorableKessa<STm, Double>(2.5, [](const Kessa<Double>& c, Double* p) {
                  return ST<bool>{[c, p] { return reinterpret_cast<std::uintptr_t>(p) % alignof(Double) == 0 && readKessa(c) == 2.5; }};
              })),
              true);
    // The poke comes before the action; the action's own write is what the cell keeps.
    auto cell = rawPinnedKessa<Int32>();
    auto r = Internal::runWithPokedPtr<IOm>(cell, Int32{9}, [](const Kessa<Int32>& c, Int32* p) {
        return IO<Int32>([c, p] {
            Int32 before = *p;
            writeKessa(c, before * 3);
            return before;
        });
    })();
    EXPECT_EQ(r, 9);
    EXPECT_EQ(readKessa(cell), 27);
}

TEST(KessaInMonads, ScopedUseRunsAStateThreadAction) {
    EXPECT_EQ(withKessaST(Int{3}, [](const Kessa<Int>& c) {
                  return ST<Int>{[c] {
                      modifyKessa_(c, [](Int x) { return x + 1; });
                      return readKessa(c);
                  }};
              }),
              4);
}

// A deferred extra result is demanded after the store: its failure comes with the cell
// updated; a failing new element leaves the cell as it was.
TEST(KessaAtomicModify, DeferredExtraResultIsDemandedAfterTheStore) {
    auto c = newKessa<Int>(1);
    auto failingExtra = [](Int x) {
        return std::pair<Int, Lazy<Int>>(x + 1, Lazy<Int>([]() -> Int { throw std::runtime_error("extra"); }));
    };
    EXPECT_THROW(atomicModifyIntKessa(c, failingExtra), std::runtime_error);
    EXPECT_EQ(atomicReadIntKessa(c), 2);
    Lazy<Int> got = atomicModifyIntKessa(c, [](Int x) { return std::pair<Int, Lazy<Int>>(x * 5, Lazy<Int>([x] { return x - 1; })); });
    EXPECT_TRUE(got.isEvaluated());
    EXPECT_EQ(got.force(), 1);
    EXPECT_EQ(atomicReadIntKessa(c), 10);
    EXPECT_THROW(atomicModifyIntKessa(c, [](Int) -> std::pair<Int, Int> { throw std::runtime_error("new"); }), std::runtime_error);
    EXPECT_EQ(atomicReadIntKessa(c), 10);
}

} // namespace kessa_monads_test_cpp
