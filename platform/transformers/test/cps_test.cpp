/*
 * Small programs are built from tell, listen, censor, pass and the state and environment
 * operations, then run over a simple base and compared with exact output strings. The strings show
 * both the order of the appends and how far each output function reaches. A throwing function
 * shows when work is done: an exception may appear while the action runs or only when a cell of
 * its result is forced.
 */
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/RWS/CPS.hpp"
#include "Control/Monad/Trans/Writer/CPS.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace cps_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans;
namespace Wc = Writer::CPS;
namespace Rc = RWS::CPS;

// A type of its own lets EXPECT_THROW tell the planned failure from other exceptions.
struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};

TEST(CPSWriter, OutputsInOrderAndFunctionsSeeOnlyTheirOwn) {
    using W = Wc::WriterTm<std::string, IdentityM>;
    auto t = [](const char* s) { return Wc::tell<IdentityM>(std::string(s)); };
    // listen, censor and pass see only the output of the action they wrap.
    auto prog = then<W>(t("a"), W::bind(Wc::listen(then<W>(t("b"), t("c"))), [&](std::pair<Unit, std::string> p) {
                            // p.second is "bc", without the "a" written before listen; returning
                            // it makes what listen saw part of the checked result.
                            return then<W>(Wc::censor([](std::string w) { return "[" + w + "]"; }, t("d")), W::pure(p.second));
                        }));
    // The output is "a", then "bc", then the censored "[d]"; the brackets close around "d" alone.
    EXPECT_EQ(Wc::runWriterT(prog).runIdentity, (std::pair<std::string, std::string>("bc", "abc[d]")));
    using Fn = std::function<std::string(std::string)>;
    // The inner action yields 4 with a doubling function and writes "y". Only that "y" is doubled,
    // so "x" followed by "yy" gives "xyy".
    auto passed = then<W>(t("x"), Wc::pass(Wc::writer<IdentityM>(std::pair<std::pair<int, Fn>, std::string>({4, Fn([](std::string w) { return w + w; })}, "y"))));
    EXPECT_EQ(Wc::runWriterT(passed).runIdentity, (std::pair<int, std::string>(4, "xyy")));
    // A lifted action writes nothing, so the output stays "p".
    EXPECT_EQ(Wc::execWriterT(then<W>(t("p"), lift<W>(IdentityM::pure(1)))).runIdentity, "p");
    // An inner action's output appended after what was written before it.
    EXPECT_EQ(Wc::runWriterT(then<W>(t("1"), Wc::writerT<std::string, IdentityM>(IdentityM::pure(std::pair<int, std::string>(2, "2"))))).runIdentity,
              (std::pair<int, std::string>(2, "12")));
    // The appends run when the action runs: a failing one fails the run.
    using WI = Wc::WriterTm<std::string, IOm>;
    // Building the action does not call the throwing function; the call after runWriterT on the
    // next line performs the IO and raises the exception.
    auto failing = then<WI>(Wc::tell<IOm>(std::string("a")), Wc::censor([](std::string) -> std::string { throw Boom(); }, Wc::tell<IOm>(std::string("b"))));
    EXPECT_THROW(Wc::runWriterT(failing)(), Boom);
}

TEST(CPSWriter, CatchKeepsTheOutputBeforeItAndLosesTheFailedOne) {
    using E = Except::ExceptTm<int, IdentityM>;
    using W = Wc::WriterTm<std::string, E>;
    // catchE is a template, so a generic lambda wraps it to make it a value that liftCatch can
    // call.
    auto catchE = [](auto m, auto h) { return Except::catchE<int>(std::move(m), std::move(h)); };
    auto failed = then<W>(Wc::tell<E>(std::string("lost")), lift<W>(Except::throwE<int, IdentityM>(1)));
    // The catch encloses only the failed action. "kept " is written before it and survives, "lost"
    // goes with the failure, and the handler receives 1 and adds "h1".
    auto handled = then<W>(Wc::tell<E>(std::string("kept ")), Wc::liftCatch(catchE, failed, [](int e) {
                               return then<W>(Wc::tell<E>(std::string("h") + std::to_string(e)), W::pure(7));
                           }));
    EXPECT_EQ(Except::runExceptT(Wc::runWriterT(handled)).runIdentity.right(), (std::pair<int, std::string>(7, "kept h1")));
}

TEST(CPSRWS, StateOutputAndEnvironment) {
    using T = Rc::RWSTm<int, std::string, int, IdentityM>;
    // Run with environment 5 and state 10, this writes "a", stores 11, writes "5" and yields 5 *
    // 2.
    auto prog = then<T>(Rc::tell<int, std::string, int, IdentityM>(std::string("a")),
                        T::bind(Rc::get<int, std::string, int, IdentityM>(), [](int s) {
                            return then<T>(Rc::put<int, std::string, int, IdentityM>(s + 1),
                                           T::bind(Rc::ask<int, std::string, int, IdentityM>(), [](int e) {
                                               return then<T>(Rc::tell<int, std::string, int, IdentityM>(std::to_string(e)), T::pure(e * 2));
                                           }));
                        }));
    auto r = Rc::runRWST(prog, 5, 10).runIdentity;
    // This 10 is the doubled environment, not the starting state, which has become 11 by now.
    EXPECT_EQ(std::get<0>(r).force(), 10);
    EXPECT_EQ(std::get<1>(r).force(), 11);
    EXPECT_EQ(std::get<2>(r), "a5");
    // get leaves the output so far unchanged; modify, gets, asks and state defer; modify' forces.
    auto boom = [](int) -> int { throw Boom(); };
    // The run completes although the state function throws, because modify leaves the call in the
    // state's cell; forcing that cell two lines below raises it.
    auto m = Rc::runRWST(then<T>(Rc::tell<int, std::string, int, IdentityM>(std::string("w")), Rc::modify<int, std::string, int, IdentityM>(boom)), 0, 0).runIdentity;
    EXPECT_EQ(std::get<2>(m), "w");
    EXPECT_THROW(std::get<1>(m).force(), Boom);
    // Here runRWST itself throws, with no cell forced by the test.
    EXPECT_THROW(Rc::runRWST(Rc::modify_<int, std::string, int, IdentityM>(boom), 0, 0), Boom);
    EXPECT_THROW(std::get<0>(Rc::runRWST(Rc::gets<int, std::string, int, IdentityM>(boom), 0, 0).runIdentity).force(), Boom);
    EXPECT_THROW(std::get<0>(Rc::runRWST(Rc::asks<int, std::string, int, IdentityM>(boom), 0, 0).runIdentity).force(), Boom);
    // The function that makes both result and state is deferred as well, so the exception waits
    // until the state is forced.
    auto st = Rc::runRWST(Rc::state<int, std::string, int, IdentityM>([](int) -> std::pair<int, int> { throw Boom(); }), 0, 0).runIdentity;
    EXPECT_THROW(std::get<1>(st).force(), Boom);
    // listen and censor see only their own action's output.
    auto l = then<T>(Rc::tell<int, std::string, int, IdentityM>(std::string("a")),
                     Rc::censor([](std::string w) { return w + "!"; }, Rc::listen(Rc::tell<int, std::string, int, IdentityM>(std::string("b")))));
    // listen sits inside censor and so sees "b" before the "!" is added, while the "a" written
    // earlier is outside both: the output is "a" followed by "b!".
    auto lr = Rc::runRWST(l, 0, 0).runIdentity;
    EXPECT_EQ(std::get<0>(lr).force().second, "b");
    EXPECT_EQ(std::get<2>(lr), "ab!");
    // execRWST gives the final state with the output; local changes only the environment, so the
    // state is still 3.
    EXPECT_EQ(Rc::execRWST(Rc::local([](int e) { return e + 1; }, Rc::ask<int, std::string, int, IdentityM>()), 1, 3).runIdentity.first.force(), 3);
    // evalRWST gives the result instead, and ask under local sees 1 + 1 = 2.
    EXPECT_EQ(Rc::evalRWST(Rc::local([](int e) { return e + 1; }, Rc::ask<int, std::string, int, IdentityM>()), 1, 3).runIdentity.first.force(), 2);
}

} // namespace cps_test_cpp
