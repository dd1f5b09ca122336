// Operations of the exception, reference, variable, thread and pool modules that the other
// tests reach only under another name, and the runner's difference lists.
#include "Ravelo/Concurrent.hpp"
#include "Ravelo/Exception.hpp"
#include "Ravelo/IORef.hpp"
#include "Ravelo/Internals/Async.hpp"
#include "Ravelo/Internals/Flat.hpp"
#include "Ravelo/MVar.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace exported_helpers_test_cpp {

using namespace qz;
namespace RE = qz::Ravelo::Exception;
namespace RR = qz::Ravelo::IORef;
namespace MV = qz::Ravelo::MVar;
namespace Con = qz::Ravelo::Concurrent;
namespace RA = qz::Ravelo::Internals::Async;

// Checks each helper by its result and by what its callback records in local variables: call
// counts, masking states and sums. The fork and pool cases run code on other threads and bring the
// results back through variables, an ordered vector or an atomic. The cases over lazy values count
// calls to show when a function is applied, not only what it gives. The last cases build a
// concurrent tree and difference lists from small parts and compare the flattened outcome.
IOException ioErr() { return IOException(IOErrorType::NoSuchThing, "loc", "missing"); }

TEST(ExportedHelpers, FromEitherFormsThrowTheLeft) {
    EXPECT_EQ(RE::fromEitherIO([] { return Either<IOException, int>(Right<int>{3}); }), 3);
    EXPECT_EQ(RE::fromEitherM([] { return Either<IOException, int>(Right<int>{4}); }), 4);
    EXPECT_THROW(RE::fromEitherIO([] { return Either<IOException, int>(Left<IOException>{ioErr()}); }), IOException);
    EXPECT_THROW(RE::fromEitherM([] { return Either<IOException, int>(Left<IOException>{ioErr()}); }), IOException);
    EXPECT_EQ(RE::evaluate(std::string("v")), "v");
}

TEST(ExportedHelpers, PureTryCatchesSynchronousExceptionsOnly) {
    auto ok = RE::pureTry([] { return 5; });
    ASSERT_TRUE(ok.isRight());
    EXPECT_EQ(ok.right(), 5);
    auto bad = RE::pureTry([]() -> int { throw std::runtime_error("x"); });
    ASSERT_TRUE(bad.isLeft());
    // The Left holds the exception in general form, from which the concrete type can still be
    // recovered.
    EXPECT_NE(bad.left().fromException<std::runtime_error>(), nullptr);
    EXPECT_TRUE(RE::pureTryDeep([]() -> std::vector<int> { throw ioErr(); }).isLeft());
    EXPECT_EQ(RE::pureTryDeep([] { return std::vector<int>{1, 2}; }).right(), (std::vector<int>{1, 2}));
    // The kill is thrown bare, so it passes through both forms and does not become a Left.
    EXPECT_THROW(RE::pureTry([]() -> int { throw ThreadKilled(); }), ThreadKilled);
    EXPECT_THROW(RE::pureTryDeep([]() -> int { throw ThreadKilled(); }), ThreadKilled);
}

TEST(ExportedHelpers, HandleSyncOrAsyncTakesBothKinds) {
    // The handler answers 1 only for a kill, so the result shows what was caught, not merely that
    // something was.
    EXPECT_EQ(RE::handleSyncOrAsync<SomeExceptionValue>([](const SomeExceptionValue& e) { return e.fromException<ThreadKilled>() ? 1 : 2; },
                                                        []() -> int { throw ThreadKilled(); }),
              1);
    EXPECT_EQ(RE::handleSyncOrAsync<IOException>([](const IOException&) { return 7; }, []() -> int { throw ioErr(); }), 7);
    EXPECT_EQ(RE::handleSyncOrAsync<IOException>([](const IOException&) { return 7; }, [] { return 8; }), 8);
    // Accepting both kinds does not widen the type asked for: a kill is no IOException and passes.
    EXPECT_THROW(RE::handleSyncOrAsync<IOException>([](const IOException&) { return 7; }, []() -> int { throw ThreadKilled(); }), ThreadKilled);
}

TEST(ExportedHelpers, ReferenceWritesAndModifications) {
    auto r = RR::newIORef<int>(1);
    RR::writeIORef(r, 2);
    EXPECT_EQ(RR::readIORef(r), 2);
    RR::modifyIORef_(r, [](int x) { return x * 10; });
    EXPECT_EQ(RR::readIORef(r), 20);
    // The pair's first part goes into the reference and its second is returned. Both come from the
    // old value 20, so 21 is stored and "old 20" comes back.
    EXPECT_EQ(RR::atomicModifyIORef_(r, [](int x) { return std::pair<int, std::string>(x + 1, "old " + std::to_string(x)); }), "old 20");
    EXPECT_EQ(RR::readIORef(r), 21);
}

// Over a deferred value, modifyIORef writes the application unmade and modifyIORef' makes it
// first; so do the atomic forms with the value they install.
TEST(ExportedHelpers, LazyAndStrictModifications) {
    int calls = 0;
    auto r = RR::newIORef<Lazy<int>>(Lazy<int>::ready(1));
    const auto plusOne = [&](const Lazy<int>& x) { return ++calls, Lazy<int>::ready(x.force() + 1); };
    RR::modifyIORef(r, plusOne);
    EXPECT_EQ(calls, 0);
    // Forcing the stored value is what applies plusOne, once, giving 1 + 1 = 2.
    EXPECT_EQ(RR::readIORef(r).force(), 2);
    EXPECT_EQ(calls, 1);
    RR::modifyIORef_(r, plusOne);
    // The strict form has applied the function before anything is forced. The count is 2 and not 3
    // because the value forced above is kept, so forcing it again inside plusOne does not repeat
    // the first application.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(RR::readIORef(r).force(), 3);

    // A failing function: the lazy form fails where the value is demanded, the strict one at once.
    const auto boom = [](const Lazy<int>&) { return Lazy<int>([]() -> int { throw std::runtime_error("boom"); }); };
    RR::modifyIORef(r, boom);
    EXPECT_THROW(RR::readIORef(r).force(), std::runtime_error);
    // The failing deferred value is still stored, so a good one is put back before the strict form
    // is tried.
    RR::writeIORef(r, Lazy<int>::ready(5));
    EXPECT_THROW(RR::modifyIORef_(r, boom), std::runtime_error);
    // The strict form failed before it wrote, so the 5 is still there.
    EXPECT_EQ(RR::readIORef(r).force(), 5);
    // The pair itself is made without trouble; the throw comes from forcing its first part, the
    // value to be installed.
    EXPECT_THROW(RR::atomicModifyIORef_(r, [&](const Lazy<int>& x) { return std::pair<Lazy<int>, int>(boom(x), 0); }), std::runtime_error);
}

TEST(ExportedHelpers, ModifyMVarMaskedRunsMaskedAndRestoresOnException) {
    MVar<int> v(1);
    MaskingState seen = MaskingState::Unmasked;
    MV::modifyMVarMasked_(v, [&](int x) {
        seen = getMaskingState();
        return x + 1;
    });
    EXPECT_EQ(seen, MaskingState::MaskedInterruptible);
    EXPECT_EQ(v.read(), 2);
    EXPECT_THROW(MV::modifyMVarMasked_(v, [](int) -> int { throw std::runtime_error("x"); }), std::runtime_error);
    // The old value is put back when the function throws. Without that the variable would stay
    // empty and this read would block.
    EXPECT_EQ(v.read(), 2);
}

TEST(ExportedHelpers, ForkWithUnmaskGivesAnUnmaskingFunction) {
    MVar<MaskingState> inside, unmasked;
    // The new thread takes its masking state from the place of the fork, so forking under a mask
    // is what makes the first recorded state masked.
    mask_([&] {
        // The variables are captured as copies that share their contents with the ones outside, so
        // the takes below receive what the thread puts.
        Con::forkWithUnmask([inside, unmasked](auto unmask) {
            inside.put(getMaskingState());
            unmask([&] {
                unmasked.put(getMaskingState());
                return Unit{};
            });
        });
    });
    // Each take waits for the thread's put, so no other synchronisation is needed.
    EXPECT_EQ(inside.take(), MaskingState::MaskedInterruptible);
    EXPECT_EQ(unmasked.take(), MaskingState::Unmasked);
}

TEST(ExportedHelpers, PoolNamesCheckTheCountAndKeepOrder) {
    std::vector<int> xs{1, 2, 3, 4};
    // The results follow the order of the input, whichever of the two workers finishes first.
    EXPECT_EQ(RA::pooledMapConcurrentlyIO(2, [](int x) { return x * 3; }, xs), (std::vector<int>{3, 6, 9, 12}));
    // Searching backwards from position 0 gives 0 only when the text starts with the prefix; what
    // follows it is left open.
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { RA::pooledMapConcurrentlyIO(0, [](int x) { return x; }, xs); }).rfind(
                  "pooledMapconcurrentlyIO: number of threads < 1", 0),
              0u);
    // Up to three threads add to it at once, so a plain int would be a data race. The sum 1 + 2 +
    // 3 + 4 does not depend on their order.
    std::atomic<int> sum{0};
    RA::pooledMapConcurrentlyIO___(3, [&](int x) { sum += x; return x; }, xs);
    EXPECT_EQ(sum.load(), 10);
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { RA::pooledMapConcurrentlyIO___(0, [](int) {}, xs); }).rfind(
                  "pooledMapconcurrentlyIO_: number of threads < 1", 0),
              0u);
}

TEST(ExportedHelpers, FlattenGivesTheTreeTheRunnerRuns) {
    // The pure 4 and the action's 2 are combined as 4 * 10 + 2 = 42, so swapped operands would
    // show as 24.
    auto tree = RA::concLiftA2([](int a, int b) { return a * 10 + b; }, RA::concPure<IOm>(4), RA::conc<IOm>(IO<int>([] { return 2; })));
    auto flat = RA::flatten<IOm>(tree)();
    EXPECT_EQ(RA::runFlat(flat), 42);
    // An empty alternative leaves nothing to run and ends in an exception before runFlat is
    // reached.
    EXPECT_THROW(RA::flatten<IOm>(RA::concEmpty<IOm, int>())(), RA::ConcException);
}

// Difference lists: concatenation keeps each list's elements in order.
TEST(ExportedHelpers, DifferenceLists) {
    using RA::trevikToList;
    auto one = RA::trevikSingleton(1);
    auto d = RA::trevikCons(0, RA::trevikConcat(one, RA::trevikSingleton(2)));
    EXPECT_EQ(trevikToList(d), (std::vector<int>{0, 1, 2}));
    // The empty list in the middle adds nothing, and the neighbours stay in order.
    EXPECT_EQ(trevikToList(RA::trevikConcatAll<int>({d, RA::trevikEmpty<int>(), RA::trevikCons(7, RA::trevikSingleton(8))})),
              (std::vector<int>{0, 1, 2, 7, 8}));
    EXPECT_TRUE(trevikToList(RA::trevikConcatAll<int>({})).empty());
    // applied to a tail, the elements come before it
    EXPECT_EQ(d({9}), (std::vector<int>{0, 1, 2, 9}));
}

} // namespace exported_helpers_test_cpp
