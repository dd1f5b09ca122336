/*
 * Runs small monadic programs through stacks of transformers and checks the result, state and
 * output that come out, which pins down how accum, select, writer and continuation operations pass
 * from one layer to another. Each test names its stack as type aliases, innermost layer first,
 * builds a program from them, and unwraps it from the outermost layer inwards until runIdentity
 * gives a plain value. The nesting of the runners therefore mirrors the aliases in reverse. In the
 * continuation tests the answer type of the ContT layer must equal what the runner above it
 * yields, because evalContT hands back exactly that.
 */
#include "Control/Monad/Accum.hpp"
#include "Control/Monad/Cont/Class.hpp"
#include "Control/Monad/Select.hpp"
#include "Control/Monad/State/Class.hpp"
#include "Control/Monad/Writer/Class.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lifting_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace Ac = qz::Control::Monad::Accum;
namespace Se = qz::Control::Monad::Select;
namespace CC = qz::Control::Monad::Cont::Class;
namespace SC = qz::Control::Monad::State::Class;
namespace WC = qz::Control::Monad::Writer::Class;

// The wrapper takes its accum operations from the AccumT beneath the ReaderT. Starting from "x",
// add makes the accumulation "xa"; accum sees its size, 2, and appends "b"; look then reads "xab",
// and the program returns "xab2".
TEST(LiftingWrappers, AccumAndSelectThroughAWrappedStack) {
    using A = Tr::Accum::AccumTm<std::string, IdentityM>;
    using RA = Tr::Reader::ReaderTm<int, A>;
    using L = Ac::LiftingAccumM<RA>;
    auto prog = L::bind(Ac::add<L>(std::string("a")), [](Unit) {
        return L::bind(Ac::accum<L>([](const std::string& w) { return std::pair<size_t, std::string>(w.size(), "b"); }),
                       [](size_t n) { return L::bind(Ac::look<L>(), [n](std::string w) { return L::pure(w + std::to_string(n)); }); });
    });
    // runAccumT yields the result together with only the piece added during the run, so the
    // starting "x" shows in what look read but not in the second component, "ab". The reader's
    // environment 0 is never read.
    auto r = Tr::Accum::runAccumT(Tr::Reader::runReaderT(prog.unLiftingAccum, 0), std::string("x")).runIdentity;
    EXPECT_EQ(r, (std::pair<std::string, std::string>("xab2", "ab"))); // accum saw "xa"

    using S = Tr::Select::SelectTm<int, IdentityM>;
    using RS = Tr::Reader::ReaderTm<int, S>;
    using LS = Se::LiftingSelectM<RS>;
    // pick asks the ranking about both candidates and keeps the better one. With the ranking -x it
    // compares -1 with -2 and gives 1, which the wrapped select and the plainly lifted one must
    // both reach.
    auto pick = [](std::function<int(int)> rate) { return rate(1) > rate(2) ? 1 : 2; };
    auto wrapped = Se::select<LS, int>(pick);
    auto plain = Tr::lift<RS>(Se::select<S, int>(pick));
    auto rate = [](int x) { return IdentityM::pure(-x); };
    EXPECT_EQ(Tr::Select::runSelectT(Tr::Reader::runReaderT(wrapped.unLiftingSelect, 0), rate).runIdentity,
              Tr::Select::runSelectT(Tr::Reader::runReaderT(plain, 0), rate).runIdentity);
    // select through AccumT: the accumulation gains nothing.
    using AS = Tr::Accum::AccumTm<std::string, S>;
    // The ranking now scores the AccumT layer's pair of value and added piece, so pick's probes
    // come out as 1 * 10 + 0 and 2 * 10 + 0, and 2 wins. The starting "w" is not an added piece
    // and does not enter the score.
    auto as = Tr::Accum::runAccumT(Se::select<AS, int>(pick), std::string("w"));
    EXPECT_EQ(Tr::Select::runSelectT(as, [](std::pair<int, std::string> p) { return IdentityM::pure(p.first * 10 + int(p.second.size())); }).runIdentity,
              (std::pair<int, std::string>(2, "")));
}

TEST(LiftingWrappers, AccumAndSelectThroughTheContinuationPassingWriter) {
    using A = Tr::Accum::AccumTm<std::string, IdentityM>;
    using WA = Tr::Writer::CPS::WriterTm<std::string, A>;
    // tell stops at the writer on the outside, while add and look pass through it to the AccumT,
    // so look reads "a" without the "w".
    auto prog = WA::bind(WC::tell<WA>(std::string("w")), [](Unit) { return WA::bind(Ac::add<WA>(std::string("a")), [](Unit) { return Ac::look<WA>(); }); });
    // Unwrapping the writer first leaves an AccumT action whose result is already a pair, so the
    // final value nests as ((value, output), added piece).
    auto r = Tr::Accum::runAccumT(Tr::Writer::CPS::runWriterT(prog), std::string()).runIdentity;
    EXPECT_EQ(r.first, (std::pair<std::string, std::string>("a", "w"))); // add leaves the writer's output alone
    EXPECT_EQ(r.second, "a");
    using S = Tr::Select::SelectTm<int, IdentityM>;
    using WS = Tr::Writer::CPS::WriterTm<std::string, S>;
    // This select ignores its ranking and answers 3, and the "o" told before it must survive. The
    // ranking given to the runner takes a pair because, below the writer, the output is part of
    // the value being selected.
    auto sel = WS::bind(WC::tell<WS>(std::string("o")), [](Unit) { return Se::select<WS, int>([](std::function<int(int)>) { return 3; }); });
    auto sr = Tr::Select::runSelectT(Tr::Writer::CPS::runWriterT(sel), [](std::pair<int, std::string>) { return IdentityM::pure(0); }).runIdentity;
    EXPECT_EQ(sr, (std::pair<int, std::string>(3, "o")));
}

TEST(WriterThroughAccum, TellListenAndPass) {
    using W = Tr::Writer::Strict::WriterTm<std::string, IdentityM>;
    using AW = Tr::Accum::AccumTm<std::string, W>;
    // Both "t" and "q" arise inside listen, but "q" goes to the accumulation and not to the
    // writer, so listen reports "t" alone while the accumulation grows from "p" to "pq".
    auto prog = AW::bind(Tr::Accum::add<std::string, W>("p"), [](Unit) {
        return WC::listen<AW>(AW::bind(WC::tell<AW>(std::string("t")), [](Unit) { return Tr::Accum::add<std::string, W>("q"); }));
    });
    auto r = Tr::Writer::runWriterT(Tr::Accum::runAccumT(prog, std::string())).runIdentity;
    // listen returns the writer's output of the listened action; its added piece stays the piece.
    auto inner = r.first.force();
    EXPECT_EQ(inner.first.second, "t");
    EXPECT_EQ(inner.second, "pq");
    EXPECT_EQ(r.second.force(), "t");
    auto censored = WC::censor<AW>([](std::string w) { return "<" + w + ">"; }, WC::tell<AW>(std::string("c")));
    EXPECT_EQ(Tr::Writer::runWriterT(Tr::Accum::runAccumT(censored, std::string())).runIdentity.second.force(), "<c>");
}

TEST(ContThrough, RWSAccumAndCPSWriter) {
    using C = Tr::Cont::ContTm<Tr::RWS::RWSOut<int, int, std::string>, IdentityM>;
    using RW = Tr::RWS::Strict::RWSTm<int, std::string, int, C>;
    // The state at the jump stays; output written in the body before the jump is dropped.
    auto rw = RW::bind(WC::tell<RW>(std::string("before")), [](Unit) {
        // Appending "before" is the work of the bind outside callCC, which is part of the captured
        // continuation and still runs after the jump. Appending "inside" is the work of the
        // abandoned body and never happens. The state travels with the jump, so put's 9 is kept.
        return CC::callCC<RW, int>([](auto k) {
            return RW::bind(SC::put<RW>(9), [k](Unit) { return RW::bind(WC::tell<RW>(std::string("inside")), [k](Unit) { return k(4); }); });
        });
    });
    auto out = Tr::Cont::evalContT(Tr::RWS::runRWST(rw, 0, 0)).runIdentity;
    EXPECT_EQ(Tr::forced(out), (std::tuple<int, int, std::string>(4, 9, "before")));

    // CPS RWST: the escape delivers the output so far when callCC started.
    using CC2 = Tr::Cont::ContTm<Tr::RWS::CPS::RWSOut<int, int, std::string>, IdentityM>;
    using RC = Tr::RWS::CPS::RWSTm<int, std::string, int, CC2>;
    // This variant carries its output along as it runs. At the capture it holds "a", and the jump
    // resumes from there and not from "ab". The CPS writer below drops its "y" in the same way.
    auto rc = RC::bind(WC::tell<RC>(std::string("a")), [](Unit) {
        return CC::callCC<RC, int>([](auto k) { return RC::bind(WC::tell<RC>(std::string("b")), [k](Unit) { return k(1); }); });
    });
    auto rco = Tr::Cont::evalContT(Tr::RWS::CPS::runRWST(rc, 0, 0)).runIdentity;
    EXPECT_EQ(std::get<0>(rco).force(), 1);
    EXPECT_EQ(std::get<2>(rco), "a");

    using CW = Tr::Cont::ContTm<std::pair<int, std::string>, IdentityM>;
    using WC2 = Tr::Writer::CPS::WriterTm<std::string, CW>;
    auto wc = WC2::bind(WC::tell<WC2>(std::string("x")), [](Unit) {
        return CC::callCC<WC2, int>([](auto k) { return WC2::bind(WC::tell<WC2>(std::string("y")), [k](Unit) { return k(2); }); });
    });
    EXPECT_EQ(Tr::Cont::evalContT(Tr::Writer::CPS::runWriterT(wc)).runIdentity, (std::pair<int, std::string>(2, "x")));
    // No escape: callCC yields what the body yields, with its output.
    auto quiet = CC::callCC<WC2, int>([](auto) { return WC2::bind(WC::tell<WC2>(std::string("z")), [](Unit) { return WC2::pure(5); }); });
    EXPECT_EQ(Tr::Cont::evalContT(Tr::Writer::CPS::runWriterT(quiet)).runIdentity, (std::pair<int, std::string>(5, "z")));

    // AccumT: the block's added piece is the accumulation callCC received.
    using CA = Tr::Cont::ContTm<std::pair<int, std::string>, IdentityM>;
    using AC = Tr::Accum::AccumTm<std::string, CA>;
    // Left to finish normally, the block would report "lost" as its added piece. The jump reports
    // "w0" instead, the accumulation that runAccumT started with.
    auto ac = CC::callCC<AC, int>([](auto k) { return AC::bind(Tr::Accum::add<std::string, CA>("lost"), [k](Unit) { return k(3); }); });
    EXPECT_EQ(Tr::Cont::evalContT(Tr::Accum::runAccumT(ac, std::string("w0"))).runIdentity, (std::pair<int, std::string>(3, "w0")));
}

TEST(LiftCallCC, OverIdentityTBehavesAsTheInnerCapture) {
    using C = Tr::Cont::ContTm<int, IdentityM>;
    using I = Tr::Identity::IdentityTm<C>;
    // The value carried by the inner capture is a whole IdentityT action, not an int, as the type
    // argument shows.
    auto cc = [](auto body) { return CC::callCC<C, Tr::Identity::IdentityT<C, int>>(std::move(body)); };
    // k(7) abandons the rest of the bind, so the step that would give 100 never runs.
    auto escaped = CC::liftCallCC<I, int>(cc, [](auto k) { return I::bind(k(7), [](int) { return I::pure(100); }); });
    EXPECT_EQ(Tr::Cont::evalContT(escaped.runIdentityT).runIdentity, 7);
    auto plain = CC::liftCallCC<I, int>(cc, [](auto) { return I::pure(8); });
    EXPECT_EQ(Tr::Cont::evalContT(plain.runIdentityT).runIdentity, 8);
    // Through StateT the generic capture jumps back to where the lifted capture ran, so the state
    // returns to what it was when the capture started (StateT's own instance keeps it).
    using S = Tr::State::Strict::StateTm<int, C>;
    using CS = Tr::Cont::ContTm<Tr::State::StateOut<int, int>, IdentityM>;
    using S2 = Tr::State::Strict::StateTm<int, CS>;
    auto cc2 = [](auto body) { return CC::callCC<CS, Tr::State::Strict::StateT<int, CS, int>>(std::move(body)); };
    // put sets the state to 5, yet the result is 1 with state 0, the value passed to runStateT.
    auto st = CC::liftCallCC<S2, int>(cc2, [](auto k) { return S2::bind(SC::put<S2>(5), [k](Unit) { return k(1); }); });
    EXPECT_EQ(Tr::forced(Tr::Cont::evalContT(Tr::State::runStateT(st, 0)).runIdentity), (std::pair<int, int>(1, 0)));
    // Checked at compile time only: the state stack also has a continuation instance of its own,
    // beside the generic lift used above.
    static_assert(CC::MonadCont<S>);
}

} // namespace lifting_test_cpp
