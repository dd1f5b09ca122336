// Throwing, catching and bracketing through the transformers.
#include "Control/Monad/Catch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace transformers_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Catch;
namespace Tr = qz::Control::Monad::Trans;
namespace St = Tr::State::Strict;
namespace Wr = Tr::Writer::Strict;
namespace Ex = Tr::Except;
namespace Mb = Tr::Maybe;
namespace Rw = Tr::RWS::Strict;
using SIO = St::StateTm<int, IOm>;
using WIO = Wr::WriterTm<std::string, IOm>;
using XIO = Ex::ExceptTm<std::string, IOm>;
using MIO = Mb::MaybeTm<IOm>;

// StateT hands its state on together with the result, so an action that throws has no state to
// hand on. The handler can only start from the state held when the catch was entered.
TEST(TransformerCatch, StateRestartsFromTheStateCatchBeganWith) {
    // Changes the state to 99 before throwing, so a leaked change would be visible to the handler.
    auto act = SIO::bind(St::put<int, IOm>(99), [](Unit) { return throwM<SIO, int>(userError("x")); });
    auto h = [](const IOException&) { return SIO::bind(St::get<int, IOm>(), [](int s) { return SIO::pure(s * 2); }); };
    auto r = St::runStateT(catch_<SIO, IOException>(act, h), 5)();
    // The run starts at 5: the handler reads 5, returns 10 and leaves the state at 5. Had 99
    // survived, the pair would be 198 and 99.
    EXPECT_EQ(Tr::forced(r), (std::pair<int, int>(10, 5)));
    // Another type passes out of the transformer unchanged.
    EXPECT_THROW(St::runStateT(catch_<SIO, ArithException>(act, [](const ArithException&) { return SIO::pure(0); }), 5)(), IOException);
}

TEST(TransformerCatch, WriterLosesTheFailedOutput) {
    // Writes before failing. The output is part of the action's result, so it vanishes with the
    // throw, and only what the handler writes remains.
    auto act = WIO::bind(Wr::tell<IOm>(std::string("lost")), [](Unit) { return throwM<WIO, int>(userError("x")); });
    auto h = [](const SomeExceptionValue&) { return WIO::bind(Wr::tell<IOm>(std::string("kept")), [](Unit) { return WIO::pure(1); }); };
    EXPECT_EQ(Tr::forced(Wr::runWriterT(catchAll<WIO>(act, h))()), (std::pair<int, std::string>(1, "kept")));
}

TEST(TransformerCatch, ContinuationPassingFormsKeepTheOutputBeforeTheCatch) {
    using WC = Tr::Writer::CPS::WriterTm<std::string, IOm>;
    auto act = WC::bind(Tr::Writer::CPS::tell<IOm>(std::string("lost")), [](Unit) { return throwM<WC, int>(userError("x")); });
    auto h = [](const IOException&) { return WC::bind(Tr::Writer::CPS::tell<IOm>(std::string("h")), [](Unit) { return WC::pure(2); }); };
    // "before " is written outside the catch and must survive, while "lost" is written inside it
    // and must go; the handler then appends "h".
    auto prog = WC::bind(Tr::Writer::CPS::tell<IOm>(std::string("before ")), [=](Unit) { return catch_<WC, IOException>(act, h); });
    EXPECT_EQ(Tr::Writer::CPS::runWriterT(prog)(), (std::pair<int, std::string>(2, "before h")));
    using RC = Tr::RWS::CPS::RWSTm<int, std::string, int, IOm>;
    // Sets the state to 9 and throws; the handler returns the state it sees, which must be the
    // starting 4.
    auto r = RC::bind(Tr::RWS::CPS::put<int, std::string, int, IOm>(9), [](Unit) { return throwM<RC, int>(userError("y")); });
    auto rh = catch_<RC, IOException>(r, [](const IOException&) { return Tr::RWS::CPS::get<int, std::string, int, IOm>(); });
    auto out = Tr::RWS::CPS::runRWST(rh, 0, 4)();
    EXPECT_EQ(std::get<0>(out).force(), 4); // the handler starts from the state the catch began with
}

TEST(TransformerCatch, EarlyEndsAreResultsNotExceptions) {
    int calls = 0;
    // Nothing is an ordinary result of the inner IO, so even a handler for SomeExceptionValue is
    // not called.
    auto nothing = catch_<MIO, SomeExceptionValue>(Mb::nothing<IOm, int>(), [&](const SomeExceptionValue&) {
        ++calls;
        return MIO::pure(1);
    });
    EXPECT_EQ(Mb::runMaybeT(nothing)(), std::nullopt);
    EXPECT_EQ(calls, 0);
    // Over Maybe, throwM is the lifted Nothing from every state.
    using SM = St::StateTm<int, MaybeM>;
    // There is no trailing () here, since the inner monad is Maybe and the run gives the optional
    // directly. The state 3 is lost with the Nothing.
    EXPECT_EQ(St::runStateT(throwM<SM, int>(userError("x")), 3), std::nullopt);
    // ContT throws through its inner monad and never reaches the continuation.
    namespace Ct = Tr::Cont;
    using CIO = Ct::ContTm<int, IOm>;
    bool reached = false;
    // The function passed to bind would set the flag, so a false flag after the throw shows the
    // rest was skipped.
    auto c = CIO::bind(throwM<CIO, int>(userError("x")), [&](int) {
        reached = true;
        return CIO::pure(0);
    });
    EXPECT_THROW(Ct::evalContT(c)(), IOException);
    EXPECT_FALSE(reached);
    static_assert(MonadThrow<CIO> && !MonadCatch<CIO>);
}

namespace {
// acquire: state +1, output "a"; use: state *10, output "u"; release logs the exit case and
// the state it starts from, outputs "r", state +5.
struct Log {
    // One entry for each release that ran, in order, shared by the successful and the failing run.
    std::vector<std::string> lines;
};
// Takes the release as a parameter and fixes acquire and use, so the tests differ only in whether
// the use throws. useThrows is copied into each lambda because they run after this function has
// returned.
template <class Rel>
auto stateBracket(bool useThrows, Rel rel) {
    auto acquire = SIO::bind(St::modify<int, IOm>([](int s) { return s + 1; }), [](Unit) { return SIO::pure(std::string("res")); });
    auto use = [useThrows](const std::string&) {
        return SIO::bind(St::modify<int, IOm>([](int s) { return s * 10; }), [useThrows](Unit) {
            if (useThrows) return throwM<SIO, int>(userError("use"));
            return SIO::pure(7);
        });
    };
    return generalBracket<SIO>(acquire, rel, use);
}
} // namespace

TEST(TransformerBracket, StateThreadsThroughRelease) {
    Log log;
    auto rel = [&log](const std::string&, const ExitCase<int>& ec) {
        // ec is captured by value because it arrives as a reference and the inner function runs
        // later, when the state is known.
        return SIO::bind(St::get<int, IOm>(), [&log, ec](int s) {
            log.lines.push_back((ec.success() ? "success@" : "exception@") + std::to_string(s));
            return St::put<int, IOm>(s + 5);
        });
    };
    // From 1, acquire makes the state 2, the use makes it 20 and the release 25. The result is a
    // pair, and its first part is the use's 7.
    auto ok = St::runStateT(stateBracket(false, rel), 1)();
    EXPECT_EQ(ok.first.force().first, 7);
    EXPECT_EQ(ok.second.force(), 25); // release started from the use's state 20
    // The use's multiplication is lost with its exception, so the release starts from acquire's
    // state 2, not 20.
    EXPECT_THROW(St::runStateT(stateBracket(true, rel), 1)(), IOException);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"success@20", "exception@2"}));
}

TEST(TransformerBracket, WriterOutputInOrder) {
    auto b = generalBracket<WIO>(
        WIO::bind(Wr::tell<IOm>(std::string("a")), [](Unit) { return WIO::pure(1); }),
        [](const int&, const ExitCase<int>&) { return WIO::bind(Wr::tell<IOm>(std::string("r")), [](Unit) { return WIO::pure(3); }); },
        [](const int&) { return WIO::bind(Wr::tell<IOm>(std::string("u")), [](Unit) { return WIO::pure(2); }); });
    // The use's result 2 comes before the release's 3, and the output follows the order of
    // running: acquire, use, release.
    EXPECT_EQ(Tr::forced(Wr::runWriterT(b)()), (std::pair<std::pair<int, int>, std::string>({2, 3}, "aur")));
}

TEST(TransformerBracket, RWSSeesTheEnvironmentEverywhere) {
    using RIO = Rw::RWSTm<int, std::string, int, IOm>;
    // Each step writes its letter with the environment and adds the environment to the state, so a
    // step that saw another environment would change both results.
    auto step = [](const char* w) {
        return RIO::bind(Rw::ask<int, std::string, int, IOm>(), [w](int e) {
            return RIO::bind(Rw::tell<int, std::string, int, IOm>(w + std::to_string(e)),
                             [e](Unit) { return Rw::modify<int, std::string, int, IOm>([e](int s) { return s + e; }); });
        });
    };
    auto b = generalBracket<RIO>(step("a"), [&](const Unit&, const ExitCase<Unit>&) { return step("r"); },
                                 [&](const Unit&) { return step("u"); });
    auto r = Rw::runRWST(b, 4, 0)();
    // Three steps each add 4 to a state that starts at 0.
    EXPECT_EQ(std::get<1>(r).force(), 12);
    EXPECT_EQ(std::get<2>(r).force(), "a4u4r4");
}

TEST(TransformerBracket, ExceptTAbortTable) {
    using ES = Either<std::string, int>;
    // One row per combination of failing stages. result starts with L for an error or R for a
    // success, and when use and release both fail the release's error is the one expected.
    struct Row {
        bool acquireFails, useFails, releaseFails;
        const char* result;
        const char* releaseSaw; // "" when release did not run
    } rows[] = {
        {false, false, false, "R3", "success"}, {false, true, false, "Luse", "abort"}, {false, true, true, "Lrel", "abort"},
        {false, false, true, "Lrel", "success"}, {true, false, false, "Lacq", ""},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that each row starts clean and an empty saw means the
        // release did not run.
        std::string saw;
        bool used = false;
        auto acquire = row.acquireFails ? Ex::throwE<int, IOm>(std::string("acq")) : XIO::pure(1);
        auto b = generalBracket<XIO>(
            acquire,
            [&](const int&, const ExitCase<int>& ec) {
                saw = ec.success() ? "success" : ec.isAbort() ? "abort" : "exception";
                return row.releaseFails ? Ex::throwE<int, IOm>(std::string("rel")) : XIO::pure(3);
            },
            [&](const int&) {
                used = true;
                return row.useFails ? Ex::throwE<int, IOm>(std::string("use")) : XIO::pure(2);
            });
        auto r = Ex::runExceptT(b)();
        // On success the second part of the pair is shown, which is the release's 3 and not the
        // use's 2.
        std::string got = r.isLeft() ? "L" + r.left() : "R" + std::to_string(r.right().second);
        EXPECT_EQ(got, row.result);
        EXPECT_EQ(saw, row.releaseSaw);
        EXPECT_EQ(used, !row.acquireFails);
        (void)ES{Right<int>{0}};
    }
}

TEST(TransformerBracket, MaybeTAbortAndStateOverExcept) {
    std::string saw;
    auto b = generalBracket<MIO>(
        MIO::pure(1),
        [&](const int&, const ExitCase<int>& ec) {
            saw = ec.isAbort() ? "abort" : "other";
            return MIO::pure(3);
        },
        [](const int&) { return Mb::nothing<IOm, int>(); });
    // The release succeeds with 3, yet the use's Nothing still decides the whole result.
    EXPECT_EQ(Mb::runMaybeT(b)(), std::nullopt);
    EXPECT_EQ(saw, "abort");

    // StateT over ExceptT: the release runs from the state acquire left, told abort.
    using SE = St::StateTm<int, XIO>;
    // Starts at a value no path below stores: -1 would mean the release never ran, and -2 that it
    // ran but was not told abort.
    int from = -1;
    auto se = generalBracket<SE>(
        St::put<int, XIO>(4),
        [&](const Unit&, const ExitCase<int>& ec) {
            return SE::bind(St::get<int, XIO>(), [&, ec](int s) {
                from = ec.isAbort() ? s : -2;
                return SE::pure(0);
            });
        },
        [](const Unit&) {
            // The error belongs to the ExceptT layer, so it has to be lifted into StateT. It
            // discards the state 50 set just before it.
            return SE::bind(St::put<int, XIO>(50), [](Unit) { return Tr::lift<SE>(Ex::throwE<int, IOm>(std::string("stop"))); });
        });
    auto r = Ex::runExceptT(St::runStateT(se, 0))();
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "stop");
    // The release saw acquire's 4; 50 would mean the failed use had leaked its state.
    EXPECT_EQ(from, 4);
}

TEST(TransformerBracket, EitherBracketTable) {
    using ES = Tr::EitherM<SomeExceptionValue>;
    using E = Either<SomeExceptionValue, int>;
    SomeExceptionValue x = toException(userError("x")), y = toException(userError("y"));
    bool released = false;
    // Runs one bracket from three fixed outcomes and clears the flag first, so released speaks for
    // the latest call only.
    auto run = [&](E acq, E use, E rel) {
        released = false;
        return generalBracket<ES>(
            acq,
            [&, rel](const int&, const ExitCase<int>&) {
                released = true;
                return rel;
            },
            [use](const int&) { return use; });
    };
    auto r1 = run(E(Right<int>{1}), E(Left<SomeExceptionValue>{x}), E(Right<int>{2}));
    EXPECT_EQ(r1.left(), x);
    auto r2 = run(E(Right<int>{1}), E(Left<SomeExceptionValue>{x}), E(Left<SomeExceptionValue>{y}));
    // The release's y replaces the use's x when both fail.
    EXPECT_EQ(r2.left(), y);
    auto r3 = run(E(Left<SomeExceptionValue>{x}), E(Right<int>{1}), E(Right<int>{2}));
    EXPECT_EQ(r3.left(), x);
    // With acquire failed, the successful outcomes given for use and release are never looked at.
    EXPECT_FALSE(released);
    auto r4 = run(E(Right<int>{1}), E(Right<int>{5}), E(Right<int>{6}));
    EXPECT_EQ(r4.right(), (std::pair<int, int>(5, 6)));
}

TEST(TransformerMask, RestoreKeepsStateChanges) {
    std::vector<MaskingState> seen;
    // The masking state is read when the lifted action runs, so where it is placed inside or
    // outside restore decides what is recorded.
    auto note = [&] {
        return Tr::lift<SIO>(IO<Unit>([&] {
            seen.push_back(getMaskingState());
            return Unit{};
        }));
    };
    auto prog = mask<SIO>([&](const auto& restore) {
        return SIO::bind(note(), [&, restore](Unit) {
            // The state change is made inside restore and must still be there after it returns,
            // giving 42 at the end.
            return restore(SIO::bind(note(), [](Unit) { return St::put<int, IOm>(42); }));
        });
    });
    auto r = St::runStateT(prog, 0)();
    EXPECT_EQ(r.second.force(), 42);
    // The first reading is taken under the mask, the second inside restore, which brings back the
    // unmasked state the program was started in.
    EXPECT_EQ(seen, (std::vector<MaskingState>{MaskingState::MaskedInterruptible, MaskingState::Unmasked}));
}

}  // namespace transformers_test_cpp
