/*
 * Checks throwing, catching, bracketing and masking through the class functions over several
 * monads, with IO as the main one. An IO or STM value here is a program: building it has no
 * effect, and the tests call it, or pass it to atomically, to make it run. Steps report back by
 * writing to locals captured by reference, so those locals must outlive the run. The masking tests
 * also read the state of the calling thread and expect it to be Unmasked before and after.
 */
#include "Control/Monad/Catch.hpp"
#include "qz/MVar.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace catch_test_cpp {
// An exception of the caller's own with a rendering of its own.
struct Numbered : qz::SomeException {
    // Kept beside the base class text because the Show table below renders from the number, not
    // from that text.
    qz::Int n;
    explicit Numbered(qz::Int k) : qz::SomeException("Numbered " + std::to_string(k)), n(k) {}
};
} // namespace catch_test_cpp

// An explicit specialization has to stand in a namespace enclosing the primary template, so the
// test namespace is closed around it. It must also come before the first use that would
// instantiate the table for Numbered.
template <>
struct qz::ShowInstance<catch_test_cpp::Numbered> {
    static void showsPrec(qz::Int d, const catch_test_cpp::Numbered& e, qz::String& out) {
        // Parentheses start at precedence 11, the level of a constructor argument: 10 gives
        // "Numbered 5", 11 gives "(Numbered 5)".
        qz::showParen(d > 10, [&](qz::String& o) { o += U"Numbered " + qz::fromUtf8(std::to_string(e.n)); }, out);
    }
};

namespace catch_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Catch;
namespace Tr = qz::Control::Monad::Trans;
using MS = MaskingState;
using ES = Tr::EitherM<SomeExceptionValue>;

namespace {
// Renders at precedence d and converts to UTF-8, so that results compare with plain string
// literals.
std::string shown(const ExitCase<Int>& e, Int d) {
    String out;
    qz::showsPrec(d, e, out);
    return toUtf8(out);
}
} // namespace

// The rows pin the boundary between precedence 10 and 11. The payload is bracketed independently
// of the whole: -5 gets its parentheses even at precedence 0, while a constructor without an
// argument has none even at 11. The user error has no Show table of its own in play, so its text
// stays bare inside the outer parentheses.
TEST(ExceptionClasses, ExitCaseRendering) {
    struct Row {
        ExitCase<Int> value;
        Int prec;
        const char* text;
    } rows[] = {
        {ExitCaseSuccess<Int>{5}, 0, "ExitCaseSuccess 5"},
        {ExitCaseSuccess<Int>{5}, 11, "(ExitCaseSuccess 5)"},
        {ExitCaseSuccess<Int>{5}, 10, "ExitCaseSuccess 5"},
        {ExitCaseSuccess<Int>{-5}, 0, "ExitCaseSuccess (-5)"},
        {ExitCaseAbort{}, 11, "ExitCaseAbort"},
        {ExitCaseAbort{}, 0, "ExitCaseAbort"},
        {ExitCaseException{toException(userError("x"))}, 0, "ExitCaseException user error (x)"},
        {ExitCaseException{toException(userError("x"))}, 11, "(ExitCaseException user error (x))"},
        // An exception with a Show table of its own is rendered by it, at precedence 11.
        {ExitCaseException{toException(Numbered(5))}, 0, "ExitCaseException (Numbered 5)"},
        {ExitCaseException{toException(Numbered(5))}, 11, "(ExitCaseException (Numbered 5))"},
    };
    // Compares contents, not pointers, because shown returns a std::string.
    for (const Row& r : rows) EXPECT_EQ(shown(r.value, r.prec), r.text);
    String list;
    // List elements are rendered as at precedence 0: the success has no outer parentheses, but its
    // negative payload still does.
    qz::showList(std::vector<ExitCase<Int>>{ExitCaseAbort{}, ExitCaseSuccess<Int>{-1}}, list);
    EXPECT_EQ(toUtf8(list), "[ExitCaseAbort,ExitCaseSuccess (-1)]");
}

TEST(ExceptionClasses, IOThrowAndCatch) {
    // Nothing is thrown yet; the same program is wrapped in two different handlers below.
    IO<int> boom = throwM<IOm, int>(userError("boom"));
    IO<int> caught = catch_<IOm, IOException>(boom, [](const IOException& e) { return IOm::pure(int(e.description().size())); });
    // The description is the bare message, "boom", hence 4.
    EXPECT_EQ(caught(), 4);
    // Another type passes on unchanged.
    IO<int> other = catch_<IOm, ArithException>(boom, [](const ArithException&) { return IOm::pure(0); });
    EXPECT_THROW(other(), IOException);
    // Catching a base type sees the derived object.
    IO<int> async = catch_<IOm, SomeAsyncException>(throwM<IOm, int>(ThreadKilled()), [](const SomeAsyncException& e) {
        // The cast tells a whole object from a sliced copy: a handler given just the base part
        // would return 2.
        return IOm::pure(dynamic_cast<const ThreadKilled*>(&e) ? 1 : 2);
    });
    EXPECT_EQ(async(), 1);

    // Call stacks: a frozen stack reaches throwIO unchanged, another one with "throwIO" on top.
    CallStack cs = CallStack::at("caller");
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // argument. The recorded stack has to be read before the next throw replaces it.
    EXPECT_THROW((throwM<IOm, int>(userError("x"), cs.freeze())()), IOException);
    EXPECT_EQ(lastThrowCallStack(), cs.freeze());
    EXPECT_THROW((throwM<IOm, int>(userError("x"), cs)()), IOException);
    auto frames = lastThrowCallStack().getCallStack();
    ASSERT_EQ(frames.size(), 2u);
    // The newest frame comes first, so the added one is at index 0 and the caller's moves to 1.
    EXPECT_EQ(frames[0].first, "throwIO");
    EXPECT_EQ(frames[0].second.srcLocModule, "Control.Monad.Catch");
    EXPECT_EQ(frames[1].first, "caller");
}

TEST(ExceptionClasses, PureInstances) {
    auto left = throwM<ES, int>(ThreadKilled());
    ASSERT_TRUE(left.isLeft());
    // Counts runs of the two handlers that must stay idle: one for a type that doesn't match, one
    // over a success.
    int calls = 0;
    auto same = catch_<ES, IOException>(left, [&](const IOException&) {
        ++calls;
        return ES::pure(1);
    });
    EXPECT_TRUE(same.isLeft());
    EXPECT_EQ(same.left(), left.left()); // the very value
    auto handled = catch_<ES, ThreadKilled>(left, [](const ThreadKilled&) { return ES::pure(7); });
    EXPECT_EQ(handled.right(), 7);
    auto right = catch_<ES, SomeExceptionValue>(ES::pure(3), [&](const SomeExceptionValue&) {
        ++calls;
        return ES::pure(0);
    });
    EXPECT_EQ(right.right(), 3);
    EXPECT_EQ(calls, 0);
    // try_ in Either: Left x at x's type is Right (Left x).
    auto tried = try_<ES, ThreadKilled>(left);
    // The outer Right says that try_ itself succeeded; the inner Left holds the caught exception.
    ASSERT_TRUE(tried.isRight());
    EXPECT_TRUE(tried.right().isLeft());

    // Maybe and list have no room for the exception, so a throw becomes just the empty result.
    EXPECT_EQ((throwM<MaybeM, int>(userError("lost"))), std::nullopt);
    EXPECT_TRUE((throwM<Tr::ListM, int>(userError("lost"))).empty());
    try {
        Language::Lomen::Zyntax::Syntax::runQ(throwM<Language::Lomen::Zyntax::Syntax::QM, int>(userError("in quote")));
        FAIL();
    } catch (const IOException& e) {
        // Out of the quotation monad the description is the full rendering, "user error (in
        // quote)", unlike the bare message seen in the IO test.
        EXPECT_EQ(e.description(), "user error (in quote)");
    }
}

TEST(ExceptionClasses, STMThrowAndCatch) {
    TVar<int> v = newTVarIO(0);
    int r = atomically([&] {
        return catch_<STMm, IOException>(
            STM<int>([&] {
                writeTVar(v, 5);
                return throwM<STMm, int>(userError("x"))();
            }),
            [&](const IOException&) { return STM<int>([&] { return readTVar(v) + 1; }); })();
    });
    // The handler reads 0 and returns 0 + 1; had the write of 5 survived, the result would be 6.
    EXPECT_EQ(r, 1); // the write before the throw is undone
}

// ---- masking in IO ----------------------------------------------------------------------------

namespace {
struct Seen {
    MS acquire, use, release;
};
// Runs a bracket whose three steps each note the masking state they run in. The steps hold
// references to s, which is sound because the bracket is run before the function returns.
Seen bracketStates() {
    Seen s{};
    IO<std::pair<Unit, Unit>> b = generalBracket<IOm>(
        IO<Unit>([&] {
            s.acquire = getMaskingState();
            return Unit{};
        }),
        [&](const Unit&, const ExitCase<Unit>&) {
            return IO<Unit>([&] {
                s.release = getMaskingState();
                return Unit{};
            });
        },
        [&](const Unit&) {
            return IO<Unit>([&] {
                s.use = getMaskingState();
                return Unit{};
            });
        });
    // The run happens here, in whatever masking state the caller of this function has set up.
    b();
    return s;
}
} // namespace

TEST(MaskingIO, GeneralBracketStatesFromEachState) {
    Seen u = bracketStates();
    EXPECT_EQ(u.acquire, MS::MaskedInterruptible);
    // The use step gets back the state the bracket was entered in, which is Unmasked here. Under
    // the outer masks below it therefore stays masked.
    EXPECT_EQ(u.use, MS::Unmasked);
    EXPECT_EQ(u.release, MS::MaskedInterruptible);
    EXPECT_EQ(getMaskingState(), MS::Unmasked);
    Seen m = qz::mask_([] { return bracketStates(); });
    EXPECT_EQ(m.acquire, MS::MaskedInterruptible);
    EXPECT_EQ(m.use, MS::MaskedInterruptible);
    EXPECT_EQ(m.release, MS::MaskedInterruptible);
    Seen x = qz::uninterruptibleMask_([] { return bracketStates(); });
    EXPECT_EQ(x.acquire, MS::MaskedUninterruptible);
    EXPECT_EQ(x.use, MS::MaskedUninterruptible);
    EXPECT_EQ(x.release, MS::MaskedUninterruptible);
}

TEST(MaskingIO, MaskTablesThroughTheClass) {
    std::vector<MS> seen;
    // Each call builds a new action; the state is pushed when the action runs, so the vector
    // follows execution order.
    auto note = [&] { return IO<Unit>([&] {
                          seen.push_back(getMaskingState());
                          return Unit{};
                      }); };
    IO<Unit> prog = mask<IOm>([&](const auto& restore) {
        return Tr::then<IOm>(note(), Tr::then<IOm>(restore(note()), uninterruptibleMask<IOm>([&](const auto& r2) {
                                                       return Tr::then<IOm>(note(), r2(note()));
                                                   })));
    });
    prog();
    // The last entry shows that r2 goes back to the state around the inner mask,
    // MaskedInterruptible, and not all the way to Unmasked.
    EXPECT_EQ(seen, (std::vector<MS>{MS::MaskedInterruptible, MS::Unmasked, MS::MaskedUninterruptible, MS::MaskedInterruptible}));
    EXPECT_EQ(getMaskingState(), MS::Unmasked);
}

TEST(MaskingIO, ReleaseRunsOnceAndTheExceptionPassesOn) {
    std::vector<std::string> log;
    auto rel = [&](const int&, const ExitCase<int>& ec) {
        // The exit case is captured by copy, since the action may run after the reference
        // parameter has gone.
        return IO<int>([&, ec] {
            log.push_back(ec.exception() ? "exception" : "success");
            return 9;
        });
    };
    auto ok = generalBracket<IOm>(IOm::pure(1), rel, [](const int& a) { return IOm::pure(a + 1); });
    // The pair holds the result of use first, 1 + 1 = 2, then that of release, 9.
    EXPECT_EQ(ok(), (std::pair<int, int>(2, 9)));
    auto bad = generalBracket<IOm>(IOm::pure(1), rel, [](const int&) { return throwM<IOm, int>(userError("use")); });
    EXPECT_THROW(bad(), IOException);
    EXPECT_EQ(log, (std::vector<std::string>{"success", "exception"}));
    // A release that throws while handling wins over the use step's exception.
    auto both = generalBracket<IOm>(
        IOm::pure(1), [](const int&, const ExitCase<int>&) { return throwM<IOm, int>(ArithException(ArithException::Kind::Overflow)); },
        [](const int&) { return throwM<IOm, int>(userError("use")); });
    EXPECT_THROW(both(), ArithException);
    // Acquire throws: nothing else runs.
    log.clear();
    auto acq = generalBracket<IOm>(throwM<IOm, int>(userError("acq")), rel, [](const int& a) { return IOm::pure(a); });
    EXPECT_THROW(acq(), IOException);
    // The log was cleared just before, so an entry here could only come from release running
    // without an acquired value.
    EXPECT_TRUE(log.empty());
}

// Kills a thread blocked inside the use step and checks that release sees the exception before it
// leaves the bracket. The id is published from within use, so the kill cannot be sent before that
// step has begun.
TEST(MaskingIO, ThrowToIntoTheUseStep) {
    MVar<ThreadId> id;
    MVar<std::string> released;
    std::string outcome;
    std::thread t([&] {
        MVar<int> never;
        auto b = generalBracket<IOm>(
            IOm::pure(Unit{}),
            [&](const Unit&, const ExitCase<int>& ec) {
                return IO<Unit>([&, ec] {
                    released.put(ec.exception() ? ec.exception()->exception.displayException() : "other");
                    return Unit{};
                });
            },
            [&](const Unit&) {
                return IO<int>([&] {
                    id.put(myThreadId());
                    // Nothing fills this MVar, so the thread waits here until the exception
                    // arrives.
                    return never.take();
                });
            });
        try {
            // The exception must be caught within the thread, as one leaving a std::thread
            // function ends the program.
            b();
        } catch (const ThreadKilled&) {
            outcome = "killed";
        }
    });
    killThread(id.take());
    // Joining first makes the plain string outcome safe to read here; the text put into released
    // stays there until taken.
    t.join();
    EXPECT_EQ(released.take(), "thread killed");
    EXPECT_EQ(outcome, "killed");
}

}  // namespace catch_test_cpp
