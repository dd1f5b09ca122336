// The derived catching and bracketing operations, and the pure catch transformer.
#include "Control/Monad/Catch.hpp"
#include "Control/Monad/Catch/Pure.hpp"
#include "Control/Monad/RWS/Class.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"

#include <gtest/gtest.h>

#include <string>

namespace derived_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Catch;
namespace Tr = qz::Control::Monad::Trans;
using Pure::CatchT;
using CI = Pure::CatchTm<IdentityM>;

namespace {
// Nothing is thrown while this is called: the exception comes out when the returned IO is run with
// (). A failing action can therefore be handed to a combinator as an ordinary argument. The text
// becomes the description, which handlers and assertions read back to tell one failure from
// another.
IO<int> failing(std::string what) { return throwM<IOm, int>(userError(std::move(what))); }
IO<int> value(int x) { return IOm::pure(x); }
} // namespace

// Each selective form is given a failure it accepts and one it refuses. A refused exception must
// leave the combinator as it came in, never as a handler result or a Left.
TEST(Derived, SelectiveCatchesRethrowTheOriginal) {
    auto never = [](const IOException&) { return false; };
    IO<int> inner = catchIf<IOm, IOException>(never, failing("a"), [](const IOException&) { return value(1); });
    // The rethrown exception reaches an outer catch of the same type.
    EXPECT_EQ((catch_<IOm, IOException>(inner, [](const IOException& e) { return value(int(e.description().size())); })()), 1);
    // A handler for a base type rethrows the derived object whole.
    IO<int> killed = catchIf<IOm, SomeAsyncException>([](const SomeAsyncException&) { return false; }, throwM<IOm, int>(ThreadKilled()),
                                                      [](const SomeAsyncException&) { return value(0); });
    // The type named here is the derived one, so a rethrow that copied only the SomeAsyncException
    // part would fail this check although the handler was chosen through the base type.
    EXPECT_THROW(killed(), ThreadKilled);

    // The selector both filters and converts: "k" yields 5, which replaces the exception from
    // there on, while any other description yields nullopt, which means not handled.
    auto sel = [](const IOException& e) { return e.description() == "k" ? std::optional<int>(5) : std::nullopt; };
    EXPECT_EQ((catchJust<IOm, IOException>(sel, failing("k"), [](int y) { return value(y); })()), 5);
    EXPECT_THROW((catchJust<IOm, IOException>(sel, failing("z"), [](int y) { return value(y); })()), IOException);
    // The Left holds what the selector returned, 5, and not the exception itself.
    auto tj = tryJust<IOm, IOException>(sel, failing("k"))();
    EXPECT_EQ(tj.left(), 5);
    // For "z" the selector returns nullopt, and tryJust then throws on running instead of giving a
    // Left.
    EXPECT_THROW((tryJust<IOm, IOException>(sel, failing("z"))()), IOException);

    // try_ selects by type alone: an IOException becomes a Left, a success becomes a Right, and
    // asking for ArithException leaves the IOException to be thrown.
    auto t = try_<IOm, IOException>(failing("t"))();
    ASSERT_TRUE(t.isLeft());
    EXPECT_EQ(t.left().description(), "t");
    EXPECT_EQ((try_<IOm, IOException>(value(3))().right()), 3);
    EXPECT_THROW((try_<IOm, ArithException>(failing("t"))()), IOException);
    EXPECT_EQ((handle<IOm, IOException>([](const IOException&) { return value(8); }, failing("h"))()), 8);
    // A SomeExceptionValue handler matches whatever is thrown, so even the asynchronous
    // ThreadKilled is turned into 9.
    EXPECT_EQ((handleAll<IOm>([](const SomeExceptionValue&) { return value(9); }, throwM<IOm, int>(ThreadKilled()))()), 9);
    EXPECT_EQ((catchIOError<IOm>(failing("c"), [](const IOException&) { return value(10); })()), 10);
}

TEST(Derived, CatchesTriesHandlersInOrder) {
    using H = Handler<IOm, IO<int>>;
    // Two entries accept IOException, so the result tells which one ran: 2 means the earlier match
    // won, 3 would mean the order was ignored. The ArithException entry in front must be passed
    // over for an IOException.
    std::vector<H> hs{H::of<ArithException>([](const ArithException&) { return value(1); }),
                      H::of<IOException>([](const IOException&) { return value(2); }),
                      H::of<IOException>([](const IOException&) { return value(3); })};
    EXPECT_EQ(catches<IOm>(failing("x"), hs)(), 2);
    EXPECT_EQ(catches<IOm>(throwM<IOm, int>(ArithException(ArithException::Kind::Overflow)), hs)(), 1);
    // No entry accepts ThreadKilled, so it is thrown on. The empty vector below is the limiting
    // case: with nothing to match, each exception passes through.
    EXPECT_THROW(catches<IOm>(throwM<IOm, int>(ThreadKilled()), hs)(), ThreadKilled);
    EXPECT_THROW(catches<IOm>(failing("x"), std::vector<H>{})(), IOException);
    // fmap over a handler.
    std::vector<H> mapped{hs[1].fmap<IO<int>>([](int x) { return x * 100; })};
    // hs[1] gives 2 and the mapped function multiplies it by 100; the exception type that the
    // handler accepts is unaffected by the mapping.
    EXPECT_EQ(catches<IOm>(failing("x"), mapped)(), 200);
}

TEST(Derived, CatchesFoldsAnyContainerAndHandlerIsAFunctor) {
    using H = Handler<IOm, IO<int>>;
    // Through the Functor table: fmap keeps the hidden type, replace returns a constant after
    // the handler's action has run.
    static_assert(Functor<HandlerF<IOm>> && std::is_same_v<TagOf<H>, HandlerF<IOm>>);
    // Counts runs of the handler's action and also supplies its result, so the first run gives 1,
    // which the mapped handler shows as "10".
    int ran = 0;
    H io = H::of<IOException>([&ran](const IOException&) { return IO<int>([&ran] { return ++ran; }); });
    Handler<IOm, IO<std::string>> shown = qz::fmap([](int x) { return std::to_string(x * 10); }, io);
    EXPECT_EQ(catches<IOm>(throwM<IOm, std::string>(userError("a")), std::vector{shown})(), "10");
    // The action's number is discarded in favour of 'k', but the action itself still has to run;
    // that is why ran reaches 2 below.
    Handler<IOm, IO<char>> constant = qz::replace('k', io);
    EXPECT_EQ(catches<IOm>(throwM<IOm, char>(userError("a")), std::vector{constant})(), 'k');
    EXPECT_EQ(ran, 2);
    EXPECT_THROW(catches<IOm>(throwM<IOm, char>(ThreadKilled()), std::vector{constant})(), ThreadKilled);
    // A lazy list of handlers is read by its right fold: the handler after the first match is
    // never consulted, and the rest of the list is never demanded.
    int later = 0;
    // The third cell is deferred and throws if forced. The first two entries cover both exceptions
    // used below, so a correct search stops before it; a search that first copied the list into a
    // vector would hit the logic_error.
    qz::List<H> hs = qz::List<H>::cons(H::of<ArithException>([](const ArithException&) { return value(1); }),
                                       qz::List<H>::cons(H::of<IOException>([](const IOException&) { return value(2); }),
                                                                         qz::List<H>::defer([&later]() -> qz::List<H> {
                                                                             ++later;
                                                                             throw std::logic_error("rest demanded");
                                                                         })));
    EXPECT_EQ(catches<IOm>(failing("x"), hs)(), 2);
    EXPECT_EQ(catches<IOm>(throwM<IOm, int>(ArithException(ArithException::Kind::Overflow)), hs)(), 1);
    // Still zero after both searches, including the one that had to step past the first handler to
    // reach the second.
    EXPECT_EQ(later, 0);
    // The pure Either monad, handlers in a vector built through the generic map.
    using EM = Tr::EitherM<SomeExceptionValue>;
    using HE = Handler<EM, Either<SomeExceptionValue, int>>;
    // In this monad a handler's result is a plain Either, so there is no later run: catches
    // returns the finished value. The description "four" has 4 characters and the mapped function
    // adds 1, giving 5.
    HE first = HE::of<IOException>([](const IOException& e) { return EM::pure(int(e.description().size())); });
    auto caught = catches<EM>(throwM<EM, int>(userError("four")), std::vector<HE>{qz::fmap([](int n) { return n + 1; }, first)});
    EXPECT_EQ(caught.right(), 5);
}

TEST(Derived, BracketFamilyReleaseOrder) {
    // Shared by reference with each action that note builds, so it has to outlive them. An entry
    // is added when an action runs, not when it is built, which makes the log a record of what
    // really ran and in what order.
    std::vector<std::string> log;
    auto note = [&](std::string s) {
        return IO<Unit>([&log, s] {
            log.push_back(s);
            return Unit{};
        });
    };
    EXPECT_EQ((finally<IOm>(value(1), note("fin"))()), 1);
    // The finalizer runs on the failing path too, and the exception still comes out after it.
    EXPECT_THROW((finally<IOm>(failing("x"), note("fin"))()), IOException);
    EXPECT_EQ((bracket_<IOm>(note("before"), note("after"), value(2))()), 2);
    // The use succeeds, so the release is skipped and adds no entry to the log.
    EXPECT_EQ((bracketOnError<IOm>(value(1), [&](const int&) { return note("onError"); }, [](const int& a) { return value(a); })()), 1);
    EXPECT_THROW((onError<IOm>(failing("x"), note("onError"))()), IOException);
    EXPECT_THROW((onException<IOm>(failing("x"), note("onException"))()), IOException);
    // Nothing failed, so "never" must not appear in the log checked below.
    EXPECT_EQ((onException<IOm>(value(4), note("never"))()), 4);
    // onException: what's own exception replaces the first.
    EXPECT_THROW((onException<IOm>(failing("x"), throwM<IOm, int>(ArithException(ArithException::Kind::Overflow)))()), ArithException);
    // Both finally calls give "fin", bracket_ gives "before" and "after", and the failing onError
    // and onException give one entry each. The successful bracketOnError and onException add
    // nothing, so a cleanup run by mistake would show up as an extra entry.
    EXPECT_EQ(log, (std::vector<std::string>{"fin", "fin", "before", "after", "onError", "onException"}));
    // bracketOnError and bracket release after an abort.
    using MIO = Tr::Maybe::MaybeTm<IOm>;
    // Entries from the IO checks would otherwise mix with those of the MaybeT check.
    log.clear();
    auto lifted = [&](std::string s) { return Tr::lift<MIO>(note(std::move(s))); };
    // The use ends in Nothing without throwing. bracketOnError has to count that as a failure and
    // run the release, and the whole still yields Nothing.
    auto r = bracketOnError<MIO>(MIO::pure(1), [&](const int&) { return lifted("abort-release"); },
                                 [](const int&) { return Tr::Maybe::nothing<IOm, int>(); });
    EXPECT_EQ(Tr::Maybe::runMaybeT(r)(), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"abort-release"}));
    // The masking state is read inside the action, when it runs, so it shows what mask_ has put in
    // force around it.
    EXPECT_EQ(mask_<IOm>(IO<MaskingState>([] { return getMaskingState(); }))(), MaskingState::MaskedInterruptible);
    EXPECT_EQ(uninterruptibleMask_<IOm>(IO<MaskingState>([] { return getMaskingState(); }))(), MaskingState::MaskedUninterruptible);
}

TEST(Derived, RethrowsCarryTheCallersStack) {
    // A stack with one named frame is passed as the last argument, so the frames found after the
    // rethrow can be traced back to the caller.
    CallStack cs = CallStack::at("caller");
    EXPECT_THROW((catchIf<IOm, IOException>([](const IOException&) { return false; }, failing("a"),
                                            [](const IOException&) { return value(1); }, cs)()),
                 IOException);
    // Read straight after the rethrow, because the function reports the latest throw. Frames run
    // from innermost to outermost: throwIO, then throwM, then the frame passed in.
    auto frames = lastThrowCallStack().getCallStack();
    // Stops the test on a wrong size, since the lines below index up to frames[2].
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].first, "throwIO");
    EXPECT_EQ(frames[1].first, "throwM");
    EXPECT_EQ(frames[2].first, "caller");
}

// In the pure transformer a failure is a value held in a Left. One thrown computation can thus be
// examined several times, and runCatch returns an Either instead of throwing.
TEST(PureCatch, ThrowCatchAndChoice) {
    auto thrown = throwM<CI, int>(userError("x"));
    EXPECT_EQ(Pure::runCatch(catch_<CI, IOException>(thrown, [](const IOException&) { return CI::pure(1); })).right(), 1);
    auto other = Pure::runCatch(catch_<CI, ArithException>(thrown, [](const ArithException&) { return CI::pure(1); }));
    ASSERT_TRUE(other.isLeft());
    // A handler for another type must hand on the same exception, not a wrapped or rebuilt one, so
    // the two Left values are compared for equality.
    EXPECT_EQ(other.left(), Pure::runCatch(thrown).left());
    int calls = 0;
    // With a Right there is nothing to handle: the value 2 comes back and the counter stays at
    // zero.
    EXPECT_EQ(Pure::runCatch(catchAll<CI>(CI::pure(2), [&](const SomeExceptionValue&) {
                  ++calls;
                  return CI::pure(0);
              })).right(),
              2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Pure::runCatch(Pure::alt(Pure::empty<IdentityM, int>(), CI::pure(3))).right(), 3);
    auto f = Pure::runCatch(Pure::fail<IdentityM, int>("no"));
    const IOException* io = f.left().fromException<IOException>();
    // fromException gives a null pointer when the type does not match, so this must hold before io
    // is dereferenced.
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->type(), IOErrorType::UserError);
    EXPECT_EQ(io->description(), "no");
    EXPECT_EQ(Pure::emptyException().fromException<IOException>()->description(), "");
}

TEST(PureCatch, GeneralBracketAndMask) {
    std::string saw;
    // Makes a release that notes how the use ended and then, if asked, fails itself. fails is
    // captured by value because the returned lambda outlives this call, while saw is a reference
    // so that the test can read it.
    auto rel = [&](bool fails) {
        return [&saw, fails](const int&, const ExitCase<int>& ec) {
            saw = ec.success() ? "success" : "exception";
            return fails ? throwM<CI, int>(ArithException(ArithException::Kind::Overflow)) : CI::pure(0);
        };
    };
    auto use = [](const int&) { return throwM<CI, int>(userError("use")); };
    // The release succeeds, so the exception of the use is the one that remains.
    auto r1 = Pure::runCatch(generalBracket<CI>(CI::pure(1), rel(false), use));
    ASSERT_TRUE(r1.isLeft());
    EXPECT_NE(r1.left().fromException<IOException>(), nullptr);
    EXPECT_EQ(saw, "exception");
    // When use and release both fail, the release's exception wins: the Left holds the
    // ArithException, not the user error.
    auto r2 = Pure::runCatch(generalBracket<CI>(CI::pure(1), rel(true), use));
    EXPECT_NE(r2.left().fromException<ArithException>(), nullptr);
    // Reset so that an empty string after the next run proves the release was not called.
    saw.clear();
    // A failed acquire leaves no resource, so neither use nor release may run.
    auto r3 = Pure::runCatch(generalBracket<CI>(throwM<CI, int>(userError("acq")), rel(false), use));
    EXPECT_TRUE(r3.isLeft());
    EXPECT_EQ(saw, "");
    // The use turns 1 into 2 and the release returns 0; the pair holds the use's result first.
    auto r4 = Pure::runCatch(generalBracket<CI>(CI::pure(1), rel(false), [](const int& a) { return CI::pure(a + 1); }));
    EXPECT_EQ(r4.right(), (std::pair<int, int>(2, 0)));
    // Over IO, mask changes nothing.
    using CIO = Pure::CatchTm<IOm>;
    // The lifted action reads the state inside the mask body and finds Unmasked, whereas the same
    // reading under mask_ in IO gives MaskedInterruptible.
    auto m = mask<CIO>([](const auto&) { return Tr::lift<CIO>(IO<MaskingState>([] { return getMaskingState(); })); });
    EXPECT_EQ(Pure::runCatchT(m)().right(), MaskingState::Unmasked);
}

TEST(PureCatch, FoldingOverListsAndMany) {
    using X = Either<SomeExceptionValue, int>;
    // The list holds three outcomes but the folds count and visit only the two Right values, so
    // length is 2.
    CatchT<Tr::ListM, int> c{{X(Left<SomeExceptionValue>{toException(userError("e"))}), X(Right<int>{1}), X(Right<int>{2})}};
    EXPECT_EQ(Pure::length(c), 2);
    EXPECT_EQ(Pure::toList(c), (std::vector<int>{1, 2}));
    EXPECT_FALSE(Pure::null(c));
    EXPECT_EQ(Pure::maximum(c), 2);
    // The list itself is not empty, yet it has no Right value, so null is true and maximum has
    // nothing to return.
    CatchT<Tr::ListM, int> none{{X(Left<SomeExceptionValue>{toException(userError("e"))})}};
    EXPECT_TRUE(Pure::null(none));
    try {
        Pure::maximum(none);
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "maximum: empty structure");
    }
    // many over IO: runs until the first failure.
    using CIO = Pure::CatchTm<IOm>;
    // Held by reference in step and changed between runs below, so the same action can be started
    // from different points.
    int n = 0;
    // Below 3 it succeeds with the current n and then advances it; at 3 it fails, which ends many
    // without failing the whole.
    CatchT<IOm, int> step{IO<X>([&n] { return n < 3 ? X(Right<int>{n++}) : X(Left<SomeExceptionValue>{toException(userError("end"))}); })};
    auto all = Pure::runCatchT(Pure::many(step));
    EXPECT_EQ(all().right(), (std::vector<int>{0, 1, 2}));
    n = 1;
    EXPECT_EQ(all().right(), (std::vector<int>{1, 2})); // each run gathers its own list
    // The first attempt already fails, and some needs at least one success, so the result is a
    // Left where many would give an empty list.
    n = 5;
    EXPECT_TRUE(Pure::runCatchT(Pure::some(step))().isLeft());
    (void)sizeof(CIO);
}

// Over a monad that branches, each branch of many keeps the values of its own path.
TEST(PureCatch, ManyKeepsEachBranchsValues) {
    namespace SC = qz::Control::Monad::State::Class;
    using ST = Tr::State::Strict::StateTm<int, Tr::ListM>;
    using C = Pure::CatchTm<ST>;
    // Each round reads the state s, branches into s * 10 and s * 10 + 1, and stores s + 1. From 0
    // the rounds yield 0 or 1, then 10 or 11; at state 2 the throw ends the repetition in that
    // branch.
    auto v = C::bind(SC::get<C>(), [](int s) {
        if (s >= 2) return throwM<C, int>(userError("end"));
        return C::bind(Tr::lift<C>(Tr::lift<ST>(std::vector<int>{s * 10, s * 10 + 1})),
                       [s](int x) { return C::bind(SC::put<C>(s + 1), [x](Unit) { return C::pure(x); }); });
    });
    // The state layer lies beneath CatchT, so each branch of the list gives a pair of an outcome
    // and its own final state.
    auto rs = Tr::State::Strict::runStateT(Pure::runCatchT(qz::many(v)), 0);
    std::vector<std::vector<int>> got;
    for (const auto& [rc, sc] : rs) {
        const auto& r = Tr::forceCell(rc);
        ASSERT_TRUE(r.isRight());
        // Two successful rounds raise the state from 0 to 2 in each branch, and the failing round
        // that ends many leaves it there.
        EXPECT_EQ(Tr::forceCell(sc), 2);
        got.push_back(r.right());
    }
    // Two choices in each of two rounds make four paths, with the later choice varying fastest.
    // Values shared between branches would show up here as longer or mixed lists.
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{0, 10}, {0, 11}, {1, 10}, {1, 11}}));
}

TEST(PureCatch, CarriesStateReaderAndWriter) {
    namespace SC = qz::Control::Monad::State::Class;
    namespace RC = qz::Control::Monad::Reader::Class;
    namespace WC = qz::Control::Monad::Writer::Class;
    using RWS = Tr::RWS::Strict::RWSTm<int, std::string, int, IdentityM>;
    using C = Pure::CatchTm<RWS>;
    static_assert(qz::Control::Monad::RWS::Class::MonadRWS<C>);
    // With environment 1 and state 0: put makes the state 5, local raises the environment to 2 so
    // asks gives 20, and listen returns the output "w" of length 1. The sum is 26.
    auto prog = C::bind(SC::put<C>(5), [](Unit) {
        return C::bind(RC::local<C>([](int e) { return e + 1; }, RC::asks<C>([](int e) { return e * 10; })), [](int r) {
            return C::bind(WC::listen<C>(WC::tell<C>(std::string("w"))), [r](std::pair<Unit, std::string> p) {
                return C::bind(SC::get<C>(), [r, p](int s) { return C::pure(r + s + int(p.second.size())); });
            });
        });
    });
    // The layer beneath returns a tuple; index 0 is the Either from CatchT and index 2 the written
    // output.
    auto out = Tr::RWS::Strict::runRWST(Pure::runCatchT(prog), 1, 0).runIdentity;
    EXPECT_EQ(std::get<0>(out).force().right(), 20 + 5 + 1);
    EXPECT_EQ(std::get<2>(out).force(), "w");
    // listen of a failure passes the same Left, its output kept by the layer beneath.
    auto failed = WC::listen<C>(C::bind(WC::tell<C>(std::string("x")), [](Unit) { return throwM<C, int>(userError("e")); }));
    auto f = Tr::RWS::Strict::runRWST(Pure::runCatchT(failed), 1, 0).runIdentity;
    EXPECT_TRUE(std::get<0>(f).force().isLeft());
    // The output written before the throw survives, because the writer is below CatchT and a Left
    // is an ordinary result to it.
    EXPECT_EQ(std::get<2>(f).force(), "x");
}

}  // namespace derived_test_cpp
