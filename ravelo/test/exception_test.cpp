// The exception interface: direct and monadic forms, wrappers, folds, masking per step.
#include "Ravelo/Exception.hpp"
#include "fixtures.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace exception_test_cpp {

using namespace qz;
using namespace qz::Ravelo::Exception;
using qz::Control::Monad::Trans::Reader::ask;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;
using ravelo_fixtures::blockForever;

// Checks which handler runs, what leaves when none matches, and which masking state each step of a
// bracket or mask sees. The plain forms take callables and run at once; the monadic forms give an
// action that is run afterwards with an environment. ioErr supplies a synchronous error that is
// not end-of-file, and ThreadKilled serves as the asynchronous kind. Deferred lists and lazy
// values towards the end separate the forms that reduce their result inside the handler from those
// that do not. One case starts a second thread and uses two variables to order the kill and the
// release.
IOException ioErr() { return IOException(IOErrorType::NoSuchThing, "loc", "missing"); }

// throwIO puts ThreadKilled inside a SyncExceptionWrapper, so catchAny, which lets a bare
// ThreadKilled pass, does catch this one.
TEST(Exception, ThrowIOWrapsAsynchronousTypes) {
    bool wrapped = false;
    catchAny([] { Ravelo::Exception::throwIO(ThreadKilled()); }, [&](const SomeExceptionValue& e) {
        wrapped = e.fromException<SyncExceptionWrapper>() != nullptr;
        // Looking for the type through the wrapper still finds the original exception.
        EXPECT_NE(fromExceptionUnwrap<ThreadKilled>(e), nullptr);
    });
    // The flag is set only in the handler, so this also fails when the handler never ran.
    EXPECT_TRUE(wrapped);
    // The opposite direction: a synchronous error is wrapped as an asynchronous one. Unwrapping
    // finds the type that was put in and gives null for a type it does not match.
    SomeExceptionValue a = toAsyncException(ioErr());
    EXPECT_EQ(fromExceptionUnwrap<std::runtime_error>(a), nullptr);
    EXPECT_NE(fromExceptionUnwrap<IOException>(a), nullptr);
}

TEST(Exception, StringExceptionTextAndEquality) {
    CallStack cs = CallStack().push("throwString", SrcLoc{"p", "M", "M.hs", 1, 2, 1, 3});
    std::string t = ravelo_fixtures::raisedText<StringException>([&] { throwString("msg", cs); });
    // The location's own layout is left to prettySrcLoc, and only the text around it is fixed
    // here: the two-space indent, the parentheses and the closing newline.
    EXPECT_EQ(t, "Ravelo.Exception.throwString called with:\n\nmsg\nCalled from:\n  throwString (" +
                     prettySrcLoc(SrcLoc{"p", "M", "M.hs", 1, 2, 1, 3}) + ")\n");
    // Equality compares the message alone: the same "a" with a one-entry stack and with an empty
    // one is equal.
    EXPECT_TRUE(stringException("a", cs) == stringException("a", {}));
    EXPECT_FALSE(stringException("a", cs) == stringException("b", cs));
    EXPECT_TRUE(stringException("a", cs) != stringException("b", cs));
    // Show: the text whatever the precedence, then what follows; lists in the standard layout.
    StringException e = stringException("m\u00e9", {});
    // With an empty stack the text stops right after the heading line. The accented letter is two
    // bytes of UTF-8, which must survive the way through String and back.
    const std::string text = "Ravelo.Exception.throwString called with:\n\nm\u00e9\nCalled from:\n";
    EXPECT_EQ(toUtf8(qz::show(e)), text);
    String out;
    // Precedence 11 is that of a constructor argument, where a derived rendering would add
    // parentheses.
    qz::showsPrec(11, e, out);
    out.append(U"rest");
    EXPECT_EQ(toUtf8(out), text + "rest");
    String list;
    const StringException two[] = {e, e};
    qz::showList(std::span<const StringException>(two), list);
    EXPECT_EQ(toUtf8(list), "[" + text + "," + text + "]");
    EXPECT_EQ(SomeExceptionValue::of(e).displayException(), text);
    // Its representation names this module, apart from sekura's type of the same name.
    namespace Ty = qz::Data::Typeable;
    Ty::TyCon c = Ty::typeRepTyCon(Ty::someTypeRep<StringException>());
    EXPECT_EQ(toUtf8(Ty::tyConModule(c) + U"." + Ty::tyConName(c)), "Ravelo.Exception.StringException");
    EXPECT_FALSE(Ty::someTypeRep<StringException>() == Ty::someTypeRep<qz::Control::Exception::Safe::StringException>());
}

TEST(Exception, CatchingSkipsAsynchronousOnesUnlessAsked) {
    // A plain C++ throw is needed here: throwIO would wrap the kill and so make it count as
    // synchronous.
    auto killed = [] { throw ThreadKilled(); };
    // The failure inside the handler shows that the handler must not run at all; rethrowing from
    // it would not be enough.
    EXPECT_THROW(catchAny(killed, [](const SomeExceptionValue&) { ADD_FAILURE(); }), ThreadKilled);
    bool ran = false;
    catchSyncOrAsync<SomeExceptionValue>(killed, [&](const SomeExceptionValue&) { ran = true; });
    EXPECT_TRUE(ran);
    // Caught at a base type, the kill leaves as the derived object.
    EXPECT_THROW(catch_<SomeException>(killed, [](const SomeException&) {}), ThreadKilled);
    // The explicit int is needed because a lambda that only throws would be deduced to return void
    // and would not agree with the handler's result.
    EXPECT_EQ(catchIO([]() -> int { throw ioErr(); }, [](const IOException&) { return 3; }), 3);
    // A type other than the one asked for is not turned into a Left but goes on to the caller.
    EXPECT_THROW(try_<IOException>([] { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_TRUE(tryAny([] { throw std::runtime_error("x"); }).isLeft());
    // mapExceptionM maps synchronous ones only.
    EXPECT_THROW(mapExceptionM<IOException>([](const IOException&) { return std::runtime_error("m"); }, [] { throw ioErr(); }),
                 std::runtime_error);
    // The mapping names ThreadKilled itself and would give a runtime_error if it were applied; the
    // kill leaves unchanged instead.
    EXPECT_THROW(mapExceptionM<ThreadKilled>([](const ThreadKilled&) { return std::runtime_error("m"); }, killed), ThreadKilled);
}

TEST(Exception, CatchJustAndFolds) {
    // The selector decides by value as well as by type: an IOException gives 1 only when its kind
    // is end-of-file. The pointer is tested first because it is null for other exception types.
    auto eof = [](const SomeExceptionValue& e) -> std::optional<int> {
        if (const IOException* io = e.fromException<IOException>(); io && io->type() == IOErrorType::EOF_) return 1;
        return std::nullopt;
    };
    // The selector gives 1, which the handler receives as t, so the result is 2.
    EXPECT_EQ(catching(eof, []() -> int { throw IOException(IOErrorType::EOF_, "l", "d"); }, [](int t) { return t + 1; }), 2);
    // Here the selector gives nothing, so the handler is passed over and the original exception
    // leaves.
    EXPECT_THROW(catching(eof, []() -> int { throw ioErr(); }, [](int t) { return t; }), IOException);
    // trying_ drops what the selector gave: an empty optional means a selected exception was
    // caught, and a normal result comes back filled, as the 5 below.
    EXPECT_EQ(trying_(eof, []() -> int { throw IOException(IOErrorType::EOF_, "l", "d"); }), std::nullopt);
    EXPECT_THROW(trying_(eof, []() -> int { throw ioErr(); }), IOException);
    EXPECT_EQ(trying_(eof, [] { return 5; }), std::optional<int>(5));
    // Both handlers match the type, so the result 1 shows that the list is tried in order and the
    // first match wins.
    std::vector<Handler<int>> hs{Handler<int>::of<IOException>([](const IOException&) { return 1; }),
                                 Handler<int>::of<IOException>([](const IOException&) { return 2; })};
    EXPECT_EQ(catches([]() -> int { throw ioErr(); }, hs), 1);
    // With no handler at all, the exception handed in is thrown again.
    EXPECT_THROW(catchesHandler(std::vector<Handler<int>>{}, SomeExceptionValue::of(ioErr())), IOException);
}

TEST(Exception, BracketStepsAndPrecedence) {
    struct E : std::runtime_error { E() : std::runtime_error("E") {} };
    struct F : std::runtime_error { F() : std::runtime_error("F") {} };
    std::vector<MaskingState> seen;
    auto note = [&] { seen.push_back(getMaskingState()); };
    // The arguments are acquire, release and use, but the steps run as acquire, use, release, the
    // order in which the states are noted. Use throws E and release then throws F; the caller sees
    // E.
    EXPECT_THROW(bracket([&] { note(); return 1; }, [&](int) { note(); throw F(); }, [&](int) { note(); throw E(); }), E);
    EXPECT_EQ(seen, (std::vector<MaskingState>{MaskingState::MaskedInterruptible, MaskingState::Unmasked,
                                               MaskingState::MaskedUninterruptible}));
    // When use succeeds, a failing release replaces its result: F leaves and the 1 is lost.
    EXPECT_THROW(bracket([] { return 1; }, [](int) { throw F(); }, [](int x) { return x; }), F);
    int released = 0;
    // The release belongs to the failing path only, so the count stays 0 here and becomes 1 after
    // E below.
    EXPECT_EQ(bracketOnError([] { return 2; }, [&](int) { ++released; }, [](int x) { return x; }), 2);
    EXPECT_EQ(released, 0);
    EXPECT_THROW(bracketOnError([] { return 2; }, [&](int) { ++released; }, [](int) -> int { throw E(); }), E);
    EXPECT_EQ(released, 1);
    // Called uninterruptibly masked, mask keeps that state for the body and the restore.
    uninterruptibleMask_([] {
        mask([](const Restore& r) {
            EXPECT_EQ(getMaskingState(), MaskingState::MaskedUninterruptible);
            r([] { EXPECT_EQ(getMaskingState(), MaskingState::MaskedUninterruptible); });
        });
    });
    // The reaction is chosen by type. A runtime_error is no IOException, so the reaction is
    // skipped and the error travels on.
    bool reacted = false;
    EXPECT_THROW(withException<IOException>([] { throw std::runtime_error("x"); }, [&](const IOException&) { reacted = true; }),
                 std::runtime_error);
    EXPECT_FALSE(reacted);
    // It starts from a state the clean-up should not see, so the later check also proves that the
    // clean-up ran.
    MaskingState fin = MaskingState::Unmasked;
    EXPECT_EQ(finally([] { return 1; }, [&] { fin = getMaskingState(); }), 1);
    EXPECT_EQ(fin, MaskingState::MaskedUninterruptible);
}

TEST(Exception, ReleaseRunsWhenUseIsKilled) {
    MVar<Unit> started, released;
    ThreadId t = forkIO([&] {
        try {
            bracket([] { return 0; }, [&](int) { released.put(Unit{}); }, [&](int) {
                started.put(Unit{});
                // Holds the use step open, so that the kill is what ends it.
                blockForever();
            });
        } catch (const ThreadKilled&) {
        }
    });
    // Waiting here places the kill inside the use step. Sent earlier, it could arrive before
    // anything was acquired, and then no release would be due.
    started.take();
    killThread(t);
    // This is the actual check: had the release not run, the take would block instead of failing
    // an expectation.
    released.take();
}

// A rethrow after a clean-up records the fixed one-entry stack, as every raise here does.
TEST(Exception, RethrowsRecordTheRaiseStack) {
    auto failing = []() -> int { throw ErrorCall("inner"); };
    const std::vector<std::function<void()>> cases{
        [&] { (void)finally(failing, [] {}); },
        [&] { (void)withException<ErrorCall>(failing, [](const ErrorCall&) {}); },
        [&] { (void)bracket([] { return 1; }, [](const int&) {}, [&](const int&) { return failing(); }); },
    };
    for (const auto& c : cases) {
        // Clears the record before each case, so the frame found afterwards cannot be left over
        // from the case before.
        qz::recordThrowCallStack(CallStack());
        EXPECT_THROW(c(), ErrorCall);
        const auto frames = qz::lastThrowCallStack().getCallStack();
        // Stops the test here on a wrong size, since the next line reads the first element.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "throwIO");
    }
}

TEST(Exception, MonadicFormsRunInTheCallersMonad) {
    using RIO = ReaderTm<int, IOm>;
    // The environment becomes the exception's description, so a handler can tell which one the
    // body ran with. The inner lambda copies r because the action is performed after this function
    // has returned.
    ReaderT<int, IOm, int> failing{[](const int& r) { return qz::IO<int>{[r]() -> int { throw IOException(IOErrorType::EOF_, "l", std::to_string(r)); }}; }};
    auto handled = catch_<RIO, IOException>(failing, [](const IOException& e) {
        return ReaderT<int, IOm, int>{[n = std::stoi(e.description())](const int& r) { return IOm::pure(n + r); }};
    });
    // With environment 20 the body raises "20"; the handler reads n = 20 and adds its own r = 20,
    // giving 40. Both sides thus ran with the caller's environment.
    EXPECT_EQ(runReaderT(handled, 20)(), 40);
    auto tried = try_<RIO, IOException>(failing);
    EXPECT_TRUE(runReaderT(tried, 1)().isLeft());
    int released = 0;
    // The resource is the environment itself: 21 is acquired and use doubles it to 42. The count
    // rises when the release action is performed, not when it is built.
    auto br = bracket<RIO>(ask<int, IOm>(), [&](const int&) { return ReaderT<int, IOm, Unit>{[&](const int&) { return qz::IO<Unit>{[&] { ++released; return Unit{}; }}; }}; },
                           [](const int& x) { return ReaderT<int, IOm, int>{[x](const int&) { return IOm::pure(x * 2); }}; });
    EXPECT_EQ(runReaderT(br, 21)(), 42);
    EXPECT_EQ(released, 1);
    // The restored action sees the state from before the mask, which is unmasked here.
    auto masked = mask<RIO>([](auto restore) { return restore(ReaderT<int, IOm, MaskingState>{[](const int&) { return qz::IO<MaskingState>{[] { return getMaskingState(); }}; }}); });
    EXPECT_EQ(runReaderT(masked, 0)(), MaskingState::Unmasked);

    // The exception classes' handler lists; fromEitherM and catchesHandler in the caller's monad.
    namespace C = qz::Control::Monad::Catch;
    using RA = ReaderT<int, IOm, int>;
    std::vector<C::Handler<RIO, RA>> hs{
        C::Handler<RIO, RA>::of<ErrorCall>([](const ErrorCall&) { return RA{[](const int& r) { return IOm::pure(r + 1); }}; }),
        C::Handler<RIO, RA>::of<IOException>([](const IOException& e) { return RA{[n = std::stoi(e.description())](const int& r) { return IOm::pure(n * r); }}; }),
    };
    // The body raises an IOException with text "7", so the second handler applies and gives 7 * 7
    // = 49. The ErrorCall below goes to the first one, giving 7 + 1 = 8.
    EXPECT_EQ(runReaderT(catches<RIO>(failing, hs), 7)(), 49);
    EXPECT_EQ(runReaderT(catchesHandler<RIO>(hs, SomeExceptionValue::of(ErrorCall("x"))), 7)(), 8);
    // Building this action must not throw, since it stands outside the expectation; the unmatched
    // exception appears when it is run.
    auto unhandled = catchesHandler<RIO>(hs, SomeExceptionValue::of(std::runtime_error("other")));
    EXPECT_THROW(runReaderT(unhandled, 7)(), std::runtime_error);
    ReaderT<int, IOm, Either<ErrorCall, int>> gives{[](const int& r) {
        return IOm::pure(r > 0 ? Either<ErrorCall, int>(Right<int>{r}) : Either<ErrorCall, int>(Left<ErrorCall>{ErrorCall("neg")}));
    }};
    EXPECT_EQ(runReaderT(fromEitherM<RIO>(gives), 3)(), 3);
    EXPECT_THROW(runReaderT(fromEitherM<RIO>(gives), -1)(), ErrorCall);
}

// The deep forms reduce the result inside the handler's scope: a failure in a deferred part of
// it (a list's tail, a lazy value) is caught there, where the plain forms hand it back unreduced.
qz::List<int> hiddenTail() {
    // The first cell is ready and only the tail is deferred, so reading the head works and the
    // throw waits until something walks further.
    return qz::List<int>::cons(1, qz::List<int>::defer([]() -> qz::List<int> { throw ErrorCall("hidden tail"); }));
}
qz::Lazy<int> failingLazy() {
    return qz::Lazy<int>([]() -> int { throw ErrorCall("lazy"); });
}

TEST(Exception, DeepFormsCatchWhatIsHiddenInTheResult) {
    using L = qz::List<int>;
    // The number tells which exception arrived: 2 for the hidden tail, 3 for another message. The
    // catch-any handler below gives 4, so the two cannot be confused.
    auto fallback = [](const ErrorCall& e) { return L::cons(e.message() == "hidden tail" ? 2 : 3, {}); };
    auto anyFallback = [](const SomeExceptionValue&) { return L::cons(4, {}); };
    // The plain catch misses it: the tail fails only later, outside the handler.
    L plain = catch_<ErrorCall>(hiddenTail, fallback);
    EXPECT_EQ(plain.head(), 1);
    // toVector walks into the tail and so runs the deferred throw, with no handler around it any
    // more.
    EXPECT_THROW(plain.toVector(), ErrorCall);
    EXPECT_TRUE(try_<ErrorCall>(hiddenTail).isRight());
    EXPECT_TRUE(pureTry(hiddenTail).isRight());

    EXPECT_EQ(catchDeep<ErrorCall>(hiddenTail, fallback).toVector(), std::vector<int>{2});
    EXPECT_EQ(handleDeep<ErrorCall>(fallback, hiddenTail).toVector(), std::vector<int>{2});
    EXPECT_EQ(catchAnyDeep(hiddenTail, anyFallback).toVector(), std::vector<int>{4});
    EXPECT_EQ(handleAnyDeep(anyFallback, hiddenTail).toVector(), std::vector<int>{4});
    auto t = tryDeep<ErrorCall>(hiddenTail);
    ASSERT_TRUE(t.isLeft());
    EXPECT_EQ(t.left().message(), "hidden tail");
    EXPECT_TRUE(tryAnyDeep(hiddenTail).isLeft());
    EXPECT_TRUE(pureTryDeep(hiddenTail).isLeft());
    std::vector<Handler<L>> hs{Handler<L>::of<ErrorCall>(fallback)};
    EXPECT_EQ(catchesDeep(hiddenTail, hs).toVector(), std::vector<int>{2});
    EXPECT_THROW(evaluateDeep(hiddenTail()), ErrorCall);
    // evaluate leaves the lazy value unforced, so nothing throws; evaluateDeep on the next line
    // demands it.
    EXPECT_NO_THROW(evaluate(failingLazy()));
    EXPECT_THROW(evaluateDeep(failingLazy()), ErrorCall);
    EXPECT_TRUE(tryDeep<ErrorCall>(failingLazy).isLeft());
    // A result that reduces without failure comes back whole.
    auto good = [] { return L::cons(5, L::defer([] { return L::cons(6, {}); })); };
    EXPECT_EQ(catchDeep<ErrorCall>(good, fallback).toVector(), (std::vector<int>{5, 6}));

    // The monadic forms, in input/output.
    qz::IO<L> act{hiddenTail};
    // The message is copied into the action because e is only a reference, and the action is
    // performed after the handler has returned.
    auto io = [](const ErrorCall& e) { return qz::IO<L>([m = e.message()] { return L::cons(m == "hidden tail" ? 2 : 3, {}); }); };
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((catchDeep<IOm, ErrorCall>(act, io)().toVector()), std::vector<int>{2});
    EXPECT_EQ((handleDeep<IOm, ErrorCall>(io, act)().toVector()), std::vector<int>{2});
    EXPECT_EQ(catchAnyDeep<IOm>(act, [](const SomeExceptionValue&) { return IOm::pure(L::cons(4, {})); })().toVector(), std::vector<int>{4});
    EXPECT_TRUE((tryDeep<IOm, ErrorCall>(act)().isLeft()));
    EXPECT_TRUE(tryAnyDeep<IOm>(act)().isLeft());
    EXPECT_TRUE((try_<IOm, ErrorCall>(act)().isRight()));
    std::vector<Handler<qz::IO<L>>> ios{Handler<qz::IO<L>>::of<ErrorCall>(io)};
    EXPECT_EQ(catchesDeep<IOm>(act, ios)().toVector(), std::vector<int>{2});
    // evaluateDeep reduces its value as soon as the action is made, before it is performed.
    EXPECT_THROW(evaluateDeep<IOm>(failingLazy()), ErrorCall);
    EXPECT_EQ(evaluateDeep<IOm>(good())().toVector(), (std::vector<int>{5, 6}));
}

} // namespace exception_test_cpp
