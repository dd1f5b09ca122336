// The exception discipline in IO: classification, wrappers, throwing, catching, bracketing.
#include "Control/Exception/Safe.hpp"
#include "qz/MVar.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace safe_test_cpp {

using namespace qz;
namespace S = qz::Control::Exception::Safe;
using S::AsyncExceptionWrapper;
using S::StringException;
using S::SyncExceptionWrapper;

template <class A>
using Act = qz::IO<A>;

// The exception leaves when the action is run, not when it is built, so the action keeps its own
// copy of e. The tests rely on rethrow raising the held exception under its concrete type, as
// their catch clauses name ThreadKilled or IOException. The lambda states int because it has no
// return statement to deduce it from.
Act<int> raising(SomeExceptionValue e) {
    return [e]() -> int { e.rethrow(); };
}
IOException ioErr() { return IOException(IOErrorType::NoSuchThing, "loc", "missing"); }

TEST(Safe, Classification) {
    EXPECT_TRUE(S::isSyncException(ioErr()));
    EXPECT_FALSE(S::isSyncException(ThreadKilled()));
    // The wrapper decides the kind, not what it holds: an I/O error inside an
    // AsyncExceptionWrapper counts as asynchronous, and on the next line a ThreadKilled inside a
    // SyncExceptionWrapper counts as synchronous.
    EXPECT_FALSE(S::isSyncException(SomeExceptionValue::of(AsyncExceptionWrapper(SomeExceptionValue::of(ioErr())))));
    EXPECT_TRUE(S::isSyncException(SyncExceptionWrapper(SomeExceptionValue::of(ThreadKilled()))));
    SomeExceptionValue w = S::toSyncException(ThreadKilled());
    ASSERT_NE(w.fromException<SyncExceptionWrapper>(), nullptr);
    // Converting twice wraps once.
    SomeExceptionValue w2 = S::toSyncException(w);
    EXPECT_TRUE(w2 == w);
    SomeExceptionValue a = S::toAsyncException(StringException("m", {}));
    ASSERT_NE(a.fromException<AsyncExceptionWrapper>(), nullptr);
    // A lookup by the inner type does not see through the wrapper. Code that wants the
    // StringException must first get the wrapper and then ask its exception().
    EXPECT_EQ(a.fromException<StringException>(), nullptr);
    EXPECT_NE(a.fromException<AsyncExceptionWrapper>()->exception().fromException<StringException>(), nullptr);
    // The wrapper displays as its content, so wrapping leaves no trace in the message.
    EXPECT_EQ(w.displayException(), "thread killed");
    // The types' representations name this module.
    namespace Ty = qz::Data::Typeable;
    auto named = [](const Ty::SomeTypeRep& r) {
        Ty::TyCon c = Ty::typeRepTyCon(r);
        return qz::toUtf8(Ty::tyConModule(c) + U"." + Ty::tyConName(c));
    };
    EXPECT_EQ(named(Ty::someTypeRep<SyncExceptionWrapper>()), "Control.Exception.Safe.SyncExceptionWrapper");
    EXPECT_EQ(named(Ty::someTypeRep<AsyncExceptionWrapper>()), "Control.Exception.Safe.AsyncExceptionWrapper");
    EXPECT_EQ(named(Ty::someTypeRep<StringException>()), "Control.Exception.Safe.StringException");
}

TEST(Safe, ThrowStringText) {
    CallStack cs = CallStack().push("throwString", SrcLoc{"pkg", "M", "M.hs", 3, 4, 3, 10});
    try {
        // throwString only builds the action; the trailing call runs it and raises. The same holds
        // for the other IOm forms in these tests.
        S::throwString<IOm, int>("oops", cs)();
        FAIL();
    } catch (const StringException& e) {
        EXPECT_EQ(std::string(e.what()), "Control.Exception.Safe.throwString called with:\n\noops\nCalled from:\n"
                                         "  throwString (" + prettySrcLoc(SrcLoc{"pkg", "M", "M.hs", 3, 4, 3, 10}) + ")\n");
    }
    EXPECT_EQ(StringException("", {}).displayException(),
              "Control.Exception.Safe.throwString called with:\n\n\nCalled from:\n");
}

TEST(Safe, CatchSeesOnlySynchronousExceptions) {
    // throw_ of an asynchronous type raises it wrapped: catchAny handles it.
    bool ran = false;
    // The handler's 0 is not checked, so the flag carries the evidence: it stays false if the
    // handler never runs or if it receives anything but the wrapper.
    S::catchAny<IOm>(S::throw_<IOm, int>(ThreadKilled()), [&](const SomeExceptionValue& e) {
        ran = e.fromException<SyncExceptionWrapper>() != nullptr;
        return IOm::pure(0);
    })();
    EXPECT_TRUE(ran);
    // A raw asynchronous exception passes catchAny untouched, the very object.
    ThreadKilled tk;
    try {
        // ADD_FAILURE records the failure and goes on, whereas FAIL returns void and would not
        // compile in a lambda that returns an action.
        S::catchAny<IOm>(raising(SomeExceptionValue::of(tk)), [&](const SomeExceptionValue&) -> Act<int> {
            ADD_FAILURE();
            return IOm::pure(0);
        })();
        FAIL();
    } catch (const ThreadKilled&) {
    }
    // catchAsync hands it over.
    int r = S::catchAsync<IOm, SomeExceptionValue>(raising(SomeExceptionValue::of(ThreadKilled())),
                                                   [](const SomeExceptionValue&) { return IOm::pure(5); })();
    EXPECT_EQ(r, 5);
    // try at another type lets the exception through.
    EXPECT_THROW((S::try_<IOm, IOException>(raising(SomeExceptionValue::of(std::runtime_error("x"))))()), std::runtime_error);
    // Here the thrown type is the one asked for, so it comes back as a Left instead of leaving the
    // call.
    auto e = S::try_<IOm, IOException>(raising(SomeExceptionValue::of(ioErr())))();
    EXPECT_TRUE(e.isLeft());
}

// The deep forms reduce the result inside the handler's scope: a failure in a deferred part of
// it (a list's tail, a lazy value) is caught, where the plain forms return it unreduced.
TEST(Safe, DeepFormsCatchWhatIsHiddenInTheResult) {
    // The first cell is ready and holds 1; the tail throws only when something walks past that
    // cell.
    auto badList = []() -> qz::List<int> {
        return qz::List<int>::cons(1, qz::List<int>::defer([]() -> qz::List<int> { throw ErrorCall("hidden tail"); }));
    };
    Act<qz::List<int>> act = badList;
    // The element tells which exception arrived: 2 for the message "hidden tail", 3 for any other
    // ErrorCall. A result of {2} therefore shows both that the handler ran and that the tail's own
    // failure reached it.
    auto fallback = [](const ErrorCall& e) { return Act<qz::List<int>>([m = e.message()] { return qz::List<int>::cons(m == "hidden tail" ? 2 : 3, {}); }); };
    // catch returns the list unreduced: its tail fails only later, outside the handler.
    qz::List<int> plain = S::catch_<IOm, ErrorCall>(act, fallback)();
    // head reads the ready cell only. toVector on the next line walks into the tail and raises
    // there, after catch_ has already returned.
    EXPECT_EQ(plain.head(), 1);
    EXPECT_THROW(plain.toVector(), ErrorCall);
    EXPECT_EQ((S::catchDeep<IOm, ErrorCall>(act, fallback)().toVector()), std::vector<int>{2});
    EXPECT_EQ((S::handleDeep<IOm, ErrorCall>(fallback, act)().toVector()), std::vector<int>{2});
    auto anyFallback = [](const SomeExceptionValue&) { return Act<qz::List<int>>([] { return qz::List<int>::cons(4, {}); }); };
    // The 4 sets this handler's result apart from the 2 or 3 of the typed fallback.
    EXPECT_EQ(S::catchAnyDeep<IOm>(act, anyFallback)().toVector(), std::vector<int>{4});
    EXPECT_EQ(S::handleAnyDeep<IOm>(anyFallback, act)().toVector(), std::vector<int>{4});
    auto t = S::tryDeep<IOm, ErrorCall>(act)();
    ASSERT_TRUE(t.isLeft());
    EXPECT_EQ(t.left().message(), "hidden tail");
    // The same action gives a Right here, because try_ hands back the list with the failure still
    // waiting in its tail, while tryDeep above gave a Left.
    EXPECT_TRUE((S::try_<IOm, ErrorCall>(act)().isRight()));
    EXPECT_TRUE(S::tryAnyDeep<IOm>(act)().isLeft());
    std::vector<S::Handler<IOm, Act<qz::List<int>>>> hs{S::Handler<IOm, Act<qz::List<int>>>::of<ErrorCall>(fallback)};
    EXPECT_EQ(S::catchesDeep<IOm>(act, hs)().toVector(), std::vector<int>{2});
    // A result reduced without failure comes back whole; evaluateDeep of a failing Lazy raises.
    Act<qz::List<int>> good = [] { return qz::List<int>::cons(5, qz::List<int>::defer([] { return qz::List<int>::cons(6, {}); })); };
    // Both elements, 5 and the deferred 6, come back, so the reduction loses nothing and the
    // fallback, which gives a single element, did not run.
    EXPECT_EQ((S::catchDeep<IOm, ErrorCall>(good, fallback)().toVector()), (std::vector<int>{5, 6}));
    Act<qz::Lazy<int>> lazy = [] { return qz::Lazy<int>([]() -> int { throw ErrorCall("lazy"); }); };
    // Running the action only hands over the unevaluated Lazy; its body throws once evaluateDeep
    // forces it.
    EXPECT_NO_THROW(lazy());
    EXPECT_THROW(S::evaluateDeep<IOm>(lazy)(), ErrorCall);
}

TEST(Safe, CatchOfABaseTypeRethrowsTheDerivedObject) {
    // An asynchronous exception caught at its base is raised again whole.
    try {
        // The handler's type matches, yet it must not run, since the exception is asynchronous.
        // The catch of ThreadKilled below would miss an object cut down to its SomeException base.
        S::catch_<IOm, SomeException>(raising(SomeExceptionValue::of(ThreadKilled())), [](const SomeException&) {
            return IOm::pure(0);
        })();
        FAIL();
    } catch (const ThreadKilled&) {
    }
}

TEST(Safe, CatchJustAndHandlerLists) {
    // The selector both decides and extracts: a value means the exception is handled and is passed
    // to the handler, nullopt means it is not. For ioErr() the type is NoSuchThing, so the handler
    // receives "loc" and returns it.
    auto sel = [](const IOException& e) -> std::optional<std::string> {
        if (e.type() == IOErrorType::NoSuchThing) return e.location();
        return std::nullopt;
    };
    std::string got = S::catchJust<IOm, IOException>(sel, Act<std::string>([]() -> std::string { throw ioErr(); }),
                                                      [](std::string s) { return IOm::pure(s); })();
    EXPECT_EQ(got, "loc");
    // EOF_ makes the selector return nullopt, so the handler is skipped and the original
    // IOException goes on.
    EXPECT_THROW((S::catchJust<IOm, IOException>(
                     sel, Act<std::string>([]() -> std::string { throw IOException(IOErrorType::EOF_, "l", "d"); }),
                     [](std::string s) { return IOm::pure(s); })()),
                 IOException);
    using H = S::Handler<IOm, Act<int>>;
    std::vector<H> none;
    // With no handler to match, the exception is raised again when the action runs.
    EXPECT_THROW(S::catchesHandler<IOm>(none, SomeExceptionValue::of(ioErr()))(), IOException);
    std::vector<H> two{H::of<IOException>([](const IOException&) { return IOm::pure(1); }),
                       H::of<IOException>([](const IOException&) { return IOm::pure(2); })};
    // Both handlers accept an IOException; the first in the list wins, hence 1 and not 2.
    EXPECT_EQ(S::catches<IOm>(raising(SomeExceptionValue::of(ioErr())), two)(), 1);
    // A handler for SomeExceptionValue would accept any exception, but catches does not offer it
    // an asynchronous one. The same list under catchesAsync below gives 3.
    EXPECT_THROW(S::catches<IOm>(raising(SomeExceptionValue::of(ThreadKilled())),
                                 std::vector<H>{H::of<SomeExceptionValue>([](const SomeExceptionValue&) { return IOm::pure(3); })})(),
                 ThreadKilled);
    EXPECT_EQ(S::catchesAsync<IOm>(raising(SomeExceptionValue::of(ThreadKilled())),
                                   std::vector<H>{H::of<SomeExceptionValue>([](const SomeExceptionValue&) { return IOm::pure(3); })})(),
              3);
}

TEST(Safe, BracketPrecedenceAndMaskingPerStep) {
    // Two distinct types tell which step's exception leaves the bracket.
    struct E : std::runtime_error { E() : std::runtime_error("E") {} };
    struct F : std::runtime_error { F() : std::runtime_error("F") {} };
    std::vector<MaskingState> seen;
    // Each step appends the masking state it runs under, so seen records the order of the steps as
    // well as their states.
    auto acquire = Act<int>([&] {
        seen.push_back(getMaskingState());
        return 1;
    });
    auto releaseF = [&](const int&) {
        return Act<Unit>([&]() -> Unit {
            seen.push_back(getMaskingState());
            throw F();
        });
    };
    auto useE = [&](const int&) {
        return Act<int>([&]() -> int {
            seen.push_back(getMaskingState());
            throw E();
        });
    };
    // Both the use step and the release throw; the use step's E wins and the release's F is
    // dropped.
    EXPECT_THROW(S::bracket<IOm>(acquire, releaseF, useE)(), E);
    // Acquire runs masked but interruptible, the use step unmasked, and the release
    // uninterruptible, so that an asynchronous exception cannot cut the cleanup short.
    EXPECT_EQ(seen, (std::vector<MaskingState>{MaskingState::MaskedInterruptible, MaskingState::Unmasked,
                                               MaskingState::MaskedUninterruptible}));
    // When the use step succeeds there is no earlier exception to prefer, so the release's F comes
    // out instead of the result.
    EXPECT_THROW(S::bracket<IOm>(acquire, releaseF, [](const int& x) { return IOm::pure(x); })(), F);
    // bracketWithError hands the release the use step's exception, and nothing after success.
    std::optional<std::string> got = std::string("unset");
    // got starts as "unset", which neither outcome produces. The inner action takes its own copy
    // of e because it runs after this lambda has returned.
    auto rel = [&](std::optional<SomeExceptionValue> e, const int&) {
        return Act<Unit>([&got, e] {
            got = e ? std::optional<std::string>(e->displayException()) : std::nullopt;
            return Unit{};
        });
    };
    EXPECT_THROW(S::bracketWithError<IOm>(acquire, rel, useE)(), E);
    EXPECT_EQ(got, std::optional<std::string>("E"));
    S::bracketWithError<IOm>(acquire, rel, [](const int& x) { return IOm::pure(x); })();
    // The "E" from the failing run has been overwritten, which shows that the release also ran
    // after success, with no exception to report.
    EXPECT_EQ(got, std::nullopt);
    int released = 0;
    auto count = [&](const int&) { return Act<Unit>([&] { ++released; return Unit{}; }); };
    S::bracketOnError<IOm>(acquire, count, [](const int& x) { return IOm::pure(x); })();
    // Success leaves the acquired value unreleased; the failing run below releases it exactly
    // once.
    EXPECT_EQ(released, 0);
    EXPECT_THROW(S::bracketOnError<IOm>(acquire, count, useE)(), E);
    EXPECT_EQ(released, 1);
}

TEST(Safe, FinallyWithExceptionOnException) {
    // It starts at a state that differs from the expected one, so the check below also fails if
    // the final action never runs.
    MaskingState inFinal = MaskingState::Unmasked;
    int r = S::finally<IOm>(IOm::pure(4), Act<Unit>([&] {
                                inFinal = getMaskingState();
                                return Unit{};
                            }))();
    // The first action's result is returned; that of the final action is dropped.
    EXPECT_EQ(r, 4);
    EXPECT_EQ(inFinal, MaskingState::MaskedUninterruptible);
    bool reacted = false;
    auto react = [&](const IOException&) { return Act<Unit>([&] { reacted = true; return Unit{}; }); };
    // The reaction runs only for the named type. A runtime_error is not an IOException, so it
    // passes through and reacted stays false.
    auto other = S::withException<IOm, IOException>(raising(SomeExceptionValue::of(std::runtime_error("x"))), react);
    EXPECT_THROW(other(), std::runtime_error);
    EXPECT_FALSE(reacted);
    auto same = S::withException<IOm, IOException>(raising(SomeExceptionValue::of(ioErr())), react);
    // Reacting is not handling: the exception still leaves after the reaction has run.
    EXPECT_THROW(same(), IOException);
    EXPECT_TRUE(reacted);
    bool on = false;
    // Unlike the catching forms, onException also reacts to an asynchronous exception, and then
    // lets it continue.
    EXPECT_THROW(S::onException<IOm>(raising(SomeExceptionValue::of(ThreadKilled())), Act<Unit>([&] { on = true; return Unit{}; }))(),
                 ThreadKilled);
    EXPECT_TRUE(on);
    // This form swallows even a raw ThreadKilled, which catchAny would let through.
    EXPECT_NO_THROW(S::ignoreExceptions<IOm>(raising(SomeExceptionValue::of(ThreadKilled())))());
}

TEST(Safe, CatchAnyAroundAKilledThreadLetsTheKillThrough) {
    MVar<bool> handled;
    MVar<Unit> started;
    ThreadId t = forkIO([&] {
        bool h = false;
        try {
            S::catchAny<IOm>(Act<int>([&] {
                                 // Signalling from inside the action tells the main thread that
                                 // catchAny's scope has been entered.
                                 started.put(Unit{});
                                 // Nobody else can reach this new, empty MVar, so the take blocks
                                 // until the kill arrives.
                                 MVar<int>().take();
                                 return 0;
                             }),
                             [&](const SomeExceptionValue&) {
                                 h = true;
                                 return IOm::pure(0);
                             })();
        } catch (const ThreadKilled&) {
        }
        // ThreadKilled is caught above so that this put is always reached; otherwise the main
        // thread would wait on handled without end.
        handled.put(h);
    });
    // Without this wait the kill could arrive before catchAny is entered, and the test would prove
    // nothing about it.
    started.take();
    killThread(t);
    EXPECT_FALSE(handled.take());
    // throwTo wraps a synchronous exception as asynchronous.
    MVar<bool> wrapped;
    // started is empty again after the take above, so it can serve as the signal for this second
    // thread too.
    ThreadId u = forkIO([&] {
        try {
            started.put(Unit{});
            MVar<int>().take();
        } catch (const AsyncExceptionWrapper& w) {
            wrapped.put(w.exception().fromException<IOException>() != nullptr);
        }
    });
    started.take();
    // The I/O error is synchronous, so it reaches the thread inside an AsyncExceptionWrapper, the
    // only type the thread catches. The flag it puts tells whether the original is still found
    // inside.
    S::throwTo<IOm>(u, ioErr())();
    EXPECT_TRUE(wrapped.take());
}

} // namespace safe_test_cpp
