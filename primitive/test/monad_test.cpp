// Primitive state monads: lifting effects into actions and back.
#include "Control/Monad/Primitive.hpp"
#include "Control/Monad/Trans/Accum.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/CPS.hpp"
#include "Control/Monad/Trans/RWS/Lazy.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/Select.hpp"
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/CPS.hpp"
#include "Control/Monad/Trans/Writer/Lazy.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Typeable.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace monad_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Primitive;

// Every check here is a static_assert, so a broken instance stops the build and the test has
// nothing left to do when it runs.
TEST(PrimMonad, StateTypes) {
    static_assert(MonadPrim<RealWorld, IOm>);
    static_assert(MonadPrim<STState, STm>);
    // The lazy and the strict state threads have the same state type; the conversions between them
    // further down stay within that one state.
    static_assert(MonadPrimBase<STState, LazySTm>);
    // A mismatched state has to make the concept false, not raise a hard error, or this line could
    // not compile.
    static_assert(!MonadPrim<RealWorld, STm>);
    static_assert(PrimBase<IOm>);
}

namespace T = qz::Control::Monad::Trans;
using Str = std::string;

TEST(PrimMonad, TransformersOverAPrimitiveMonadAreOnes) {
    static_assert(MonadPrim<RealWorld, T::Reader::ReaderTm<int, IOm>>);
    static_assert(MonadPrim<STState, T::State::Strict::StateTm<int, STm>>);
    static_assert(MonadPrim<STState, T::Writer::Lazy::WriterTm<Str, LazySTm>>);
    // Stacks of them: the state is the base's.
    static_assert(MonadPrim<RealWorld, T::State::Lazy::StateTm<int, T::Maybe::MaybeTm<T::Reader::ReaderTm<int, IOm>>>>);
    // The first int of ContTm and SelectTm is the type of the final answer and has no bearing on
    // the state, which is again that of IOm.
    static_assert(MonadPrim<RealWorld, T::Cont::ContTm<int, IOm>> && MonadPrim<RealWorld, T::Select::SelectTm<int, IOm>>);
    static_assert(MonadPrim<RealWorld, T::Accum::AccumTm<Str, IOm>> && MonadPrim<RealWorld, T::RWS::CPS::RWSTm<int, Str, int, IOm>>);
    // Only IdentityT can be taken apart again.
    static_assert(MonadPrimBase<RealWorld, T::Identity::IdentityTm<IOm>> && !PrimBase<T::Reader::ReaderTm<int, IOm>>);
    // A transformer gains no primitive state by itself: over IdentityM there is none to pass on,
    // so ReaderTm is rejected here although it is accepted over IOm above.
    static_assert(!PrimMonad<T::Reader::ReaderTm<int, IdentityM>> && !PrimMonad<T::EitherM<Str>>);
}

// primitive in each transformer runs the effect once per run and lifts it as the transformer's
// lift does: state and accumulated output unchanged, mempty added to a writer's output.
TEST(PrimMonad, TransformerPrimitiveRunsOnceAndLiftsTheResult) {
    // Each run returns ten times its own number (first 10, second 20), so an expected value also
    // says which run produced it. The checks below therefore depend on their order: one more run
    // anywhere shifts all the later numbers.
    int runs = 0;
    auto effect = [&runs] { return ++runs * 10; };

    // Building the action must leave the counter at 0; the effect belongs to the run.
    auto id = primitive<T::Identity::IdentityTm<IOm>>(effect);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(T::Identity::runIdentityT(id)(), 10);
    // The same id is run three times and gives 10, 20 and 30, so no result is remembered between
    // runs. The extra parentheses keep the macro from splitting its arguments at the comma between
    // the template arguments.
    EXPECT_EQ((primToIO<T::Identity::IdentityTm<IOm>, int>(id)()), 20);
    EXPECT_EQ((primToPrim<T::Identity::IdentityTm<IOm>, T::Reader::ReaderTm<int, IOm>, int>(id).runReaderT(0)()), 30);

    EXPECT_EQ(T::Reader::runReaderT(primitive<T::Reader::ReaderTm<int, IOm>>(effect), 7)(), 40);
    EXPECT_EQ(T::Maybe::runMaybeT(primitive<T::Maybe::MaybeTm<IOm>>(effect))(), std::optional<int>(50));
    EXPECT_EQ(T::Except::runExceptT(primitive<T::Except::ExceptTm<Str, IOm>>(effect))().right(), 60);
    // The function given to runSelectT ranks a candidate result with a bool in IO. The effect
    // offers a single result, so 70 comes back whatever the ranking says.
    EXPECT_EQ(T::Select::runSelectT(primitive<T::Select::SelectTm<bool, IOm>>(effect), [](int) { return IO<bool>([] { return true; }); })(), 70);
    EXPECT_EQ(T::Cont::evalContT(primitive<T::Cont::ContTm<int, IOm>>(effect))(), 80);
    // The initial state 5 must come back beside the result: the lifted effect can neither read nor
    // change it.
    EXPECT_EQ(T::forced(T::State::Strict::runStateT(primitive<T::State::Strict::StateTm<int, IOm>>(effect), 5)()), std::pair(90, 5));
    EXPECT_EQ(T::forced(T::State::Lazy::runStateT(primitive<T::State::Lazy::StateTm<int, IOm>>(effect), 5)()), std::pair(100, 5));
    EXPECT_EQ(T::forced(T::Writer::Strict::runWriterT(primitive<T::Writer::Strict::WriterTm<Str, IOm>>(effect))()), std::pair(110, Str()));
    EXPECT_EQ(T::forced(T::Writer::Lazy::runWriterT(primitive<T::Writer::Lazy::WriterTm<Str, IOm>>(effect))()), std::pair(120, Str()));
    // The arguments 1 and 5 are the environment and the initial state; the tuple holds result,
    // state and output in that order.
    EXPECT_EQ(T::forced(T::RWS::Strict::runRWST(primitive<T::RWS::Strict::RWSTm<int, Str, int, IOm>>(effect), 1, 5)()),
              std::tuple(130, 5, Str()));
    EXPECT_EQ(T::forced(T::RWS::Lazy::runRWST(primitive<T::RWS::Lazy::RWSTm<int, Str, int, IOm>>(effect), 1, 5)()),
              std::tuple(140, 5, Str()));
    // AccumT adds mempty whatever was accumulated before.
    EXPECT_EQ(T::Accum::runAccumT(primitive<T::Accum::AccumTm<Str, IOm>>(effect), Str("before"))(), std::pair(150, Str()));
    // Three runs of id and twelve single ones make 15, so no transformer ran the effect twice on
    // the way.
    EXPECT_EQ(runs, 15);

    // The continuation-passing writers leave the output written so far as it is.
    using W = T::Writer::CPS::WriterTm<Str, IOm>;
    // The output "ab" is written before the effect runs, so a primitive that reset the output
    // would lose it. The continuation holds its own copy of the action and ignores the Unit from
    // tell.
    auto written = W::bind(T::Writer::CPS::tell<IOm, Str>(Str("ab")), [p = primitive<W>(effect)](Unit) { return p; });
    EXPECT_EQ(T::Writer::CPS::runWriterT(written)(), std::pair(160, Str("ab")));
    using R = T::RWS::CPS::RWSTm<int, Str, int, IOm>;
    // The same check with a state as well. The result and the state come out lazy and are forced
    // one by one below, while the output is compared directly.
    auto out = T::RWS::CPS::runRWST(R::bind(T::RWS::CPS::tell<int, Str, int, IOm>(Str("cd")), [p = primitive<R>(effect)](Unit) { return p; }), 1, 5)();
    EXPECT_EQ(std::get<0>(out).force(), 170);
    EXPECT_EQ(std::get<1>(out).force(), 5);
    EXPECT_EQ(std::get<2>(out), Str("cd"));
    // Forcing the parts of out must not run the effect again: two more runs since 15 give 17.
    EXPECT_EQ(runs, 17);
}

TEST(PrimMonad, PrimitiveRunsTheEffectOncePerRun) {
    int runs = 0;
    IO<int> act = primitive<IOm>([&] { return ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(act(), 1);
    EXPECT_EQ(act(), 2);
    // This effect reads the counter without changing it. It does so when runST runs it, after the
    // two calls above, hence 2 * 10 = 20.
    auto st = primitive<STm>([&] { return runs * 10; });
    EXPECT_EQ(runST(st), 20);
    // primitive_ takes an effect that returns nothing; the action yields unit in its place, and
    // running it brings the counter to 3.
    auto u = primitive_<IOm>([&] { ++runs; });
    EXPECT_EQ(u(), unit);
    EXPECT_EQ(runs, 3);
}

TEST(PrimMonad, StrictToLazyAndBackKeepsEffectsAndOrder) {
    namespace BA = qz::Data::Primitive::ByteArray;
    auto arr = BA::newByteArray(8);
    std::vector<std::string> log;
    // The action returns 1 but stores 41, so the final sum of 42 needs both the result carried
    // through the conversions and the value left in the array.
    ST<Int> write = primitive<STm>([&] {
        log.push_back("write");
        BA::writeByteArray<Int>(arr, 0, 41);
        return Int{1};
    });
    LazyST<Int> lazy = primToPrim<STm, LazySTm, Int>(write);
    ST<Int> back = primToPrim<LazySTm, STm, Int>(lazy);
    auto then = STm::bind(back, [&](Int x) {
        // x is a parameter of the enclosing lambda, which has returned by the time this action
        // runs, so it is captured by copy. The array and the log outlive the action and are
        // captured by reference.
        return ST<Int>{[&, x] {
            log.push_back("read");
            return BA::readByteArray<Int>(arr, 0) + x;
        }};
    });
    // Neither the two conversions nor the bind may run anything; the log fills only under runST.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runST(then), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"write", "read"}));
    // IO and the state threads have different state types, so crossing between them takes the
    // unsafe forms, unlike the conversions above.
    EXPECT_EQ(unsafeInlineST(unsafePrimToST<IOm, Int>(IO<Int>([] { return Int{3}; }))), 3);
    EXPECT_EQ(unsafeInlineIO(unsafePrimToIO<STm, Int>(ST<Int>{[] { return Int{4}; }})), 4);
    // This yields the action's own result, 1, and not the 41 it stores.
    EXPECT_EQ((unsafeInlinePrim<LazySTm, Int>(lazy)), 1);
    EXPECT_EQ((ioToPrim<IOm, Int>(IO<Int>([] { return Int{5}; }))()), 5);
    EXPECT_EQ(runST(stToPrim<STm, Int>(ST<Int>{[] { return Int{6}; }})), 6);
}

TEST(PrimMonad, EvalPrimRaisesWhenTheActionRuns) {
    // The return type has to be spelled out: a lambda that only throws would be deduced to return
    // void.
    Lazy<int> bad([]() -> int { throw ErrorCall("bad value"); });
    IO<int> act = evalPrim<IOm>(bad); // building the action evaluates nothing
    EXPECT_THROW(act(), ErrorCall);
    EXPECT_EQ(evalPrim<IOm>(Lazy<int>([] { return 7; }))(), 7);
}

TEST(PrimMonad, InterleavedActionsRunOnlyWhenDemandedAndOnce) {
    // Atomic because the second half of the test may evaluate the action on any of four threads.
    std::atomic<int> runs{0};
    IO<int> x([&] {
        ++runs;
        // The pause widens the window in which several threads find the value still unevaluated.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 9;
    });
    IO<Lazy<int>> deferred = unsafeDupableInterleave<IOm, int>(x);
    // Running the outer action only hands back a lazy value; x itself waits for force, as the
    // count of 0 shows.
    Lazy<int> v = deferred();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(v.force(), 9);
    EXPECT_EQ(runs.load(), 1);

    // The count starts again because the same x is interleaved a second time, now with
    // unsafeInterleave.
    runs = 0;
    Lazy<int> w = unsafeInterleave<IOm, int>(x)();
    std::vector<std::thread> ts;
    std::atomic<int> sum{0};
    // All four threads demand the same lazy value. Whichever gets there first runs x and the
    // others must receive its result: 4 * 9 = 36 with a single run. The joins come before the
    // checks so that each addition is in the sum.
    for (int i = 0; i < 4; ++i) ts.emplace_back([&] { sum += w.force(); });
    for (auto& t : ts) t.join();
    EXPECT_EQ(sum.load(), 36);
    EXPECT_EQ(runs.load(), 1);
}

TEST(PrimMonad, KeepAliveAndTouchHoldTheirValue) {
    std::weak_ptr<int> watch;
    // Declared outside the block so that the action outlives owned, whose own reference ends with
    // the block.
    IO<int> act;
    {
        auto owned = std::make_shared<int>(5);
        watch = owned;
        // The function looks through the weak pointer, which holds nothing itself, and returns -1
        // if the value is gone. It refers to watch by reference, so act has to run before watch is
        // pointed at the second value.
        act = keepAlive<IOm, std::shared_ptr<int>, int>(owned, IO<int>([&watch] { return watch.expired() ? -1 : *watch.lock(); }));
    }
    EXPECT_EQ(act(), 5); // held by the action until it has run
    IO<Unit> t;
    {
        auto owned = std::make_shared<int>(6);
        watch = owned;
        // This action is never run: holding the value is already the work of the built action.
        t = touch<IOm>(owned);
    }
    EXPECT_FALSE(watch.expired());
    // Emptying t destroys what it captured. The value dies with it, which shows that the action
    // was its last owner.
    t = nullptr;
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(noDuplicate<IOm>()(), unit);
}

// The classes and the constraint synonyms' dictionary constructors carry their type
// constructors, named in this module.
TEST(PrimMonadClasses, TypeRepresentations) {
    namespace Ty = qz::Data::Typeable;
    struct Case {
        const Ty::TyCon& con;
        const char* name;
        const char* kind; // kind variables, where there are any, at RealWorld and Maybe
    } cases[] = {
        {primMonadTyCon(), "PrimMonad", "(Type -> Type) -> Constraint"},
        {primBaseTyCon(), "PrimBase", "(Type -> Type) -> Constraint"},
        {monadPrimTyCon(), "MonadPrim", "Type -> (Type -> Type) -> Constraint"},
        {monadPrimBaseTyCon(), "MonadPrimBase", "Type -> (Type -> Type) -> Constraint"},
        {monadPrimConTyCon(), "'C:MonadPrim", "PrimMonad Maybe -> (~) RealWorld (PrimState Maybe) -> MonadPrim RealWorld Maybe"},
        {monadPrimBaseConTyCon(), "'C:MonadPrimBase",
         "PrimBase Maybe -> (~) RealWorld (PrimState Maybe) -> MonadPrimBase RealWorld Maybe"},
    };
    // The order matters: a constructor takes its kind arguments from the front of this list.
    const std::vector<Ty::SomeTypeRep> args{Ty::mkTrCon(Ty::TyCons::RealWorld(), {}), Ty::mkTrCon(Ty::TyCons::Maybe(), {})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "primitive");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Control.Monad.Primitive");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        // Takes as many arguments as the constructor has kind variables: none where the kind has
        // none, both for the dictionary constructors, whose kinds name RealWorld and Maybe. A
        // constructor with more than two would need a longer list, or the range would run past its
        // end.
        std::vector<Ty::SomeTypeRep> kindArgs(args.begin(), args.begin() + Ty::tyConKindArgs(c.con));
        EXPECT_EQ(qz::toUtf8(Ty::showTypeRep(Ty::typeRepKind(Ty::mkTrCon(c.con, kindArgs)))), c.kind);
    }
}

}  // namespace monad_test_cpp
