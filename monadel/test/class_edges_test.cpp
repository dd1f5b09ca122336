// The state defaults, and the writer, accumulation, selection and error classes at the points
// where the continuation-passing forms and the lifting instances part ways with the others.
#include "Control/Monad/Accum.hpp"
#include "Control/Monad/Error/Class.hpp"
#include "Control/Monad/RWS/Class.hpp"
#include "Control/Monad/Select.hpp"
#include "Control/Monad/Reader/Class.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace class_edges_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace SC = qz::Control::Monad::State::Class;
namespace WC = qz::Control::Monad::Writer::Class;
namespace EC = qz::Control::Monad::Error::Class;
namespace Ac = qz::Control::Monad::Accum;
namespace Se = qz::Control::Monad::Select;
namespace RC = qz::Control::Monad::Reader::Class;
using Str = std::string;

// State monads whose instances give only get and put, or only state.
using Base = Tr::State::Strict::StateTm<int, IdentityM>;
struct GetsPutsM : Base {};
struct TransitionsM : Base {};
// Lazy state monads whose instances give only get and put: one whose put takes the state's
// cell, as the defining instance's does, and one whose put takes a plain state.
using LazyBase = Tr::State::Lazy::StateTm<int, IdentityM>;
struct CellPutM : LazyBase {};
struct PlainPutM : LazyBase {};
// The same over the lazy and the continuation-passing RWST.
using RwsBase = Tr::RWS::Lazy::RWSTm<int, Str, int, IdentityM>;
struct RwsCellPutM : RwsBase {};
using CpsBase = Tr::RWS::CPS::RWSTm<int, Str, int, IdentityM>;
struct CpsCellPutM : CpsBase {};
// A reader over the strict RWST whose instance gives only ask and local.
using StrictRwsBase = Tr::RWS::Strict::RWSTm<int, Str, int, IdentityM>;
struct AskLocalM : StrictRwsBase {};
} // namespace class_edges_test_cpp

template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<class_edges_test_cpp::GetsPutsM>
    : MonadStateDefaults<class_edges_test_cpp::GetsPutsM, MonadStateInstance<class_edges_test_cpp::GetsPutsM>, int> {
    static auto get() { return qz::Control::Monad::Trans::State::get<qz::Control::Monad::Trans::StrictForm, int, qz::IdentityM>(); }
    // Stores ten times the state it is given, so the default state shows it goes through put.
    static auto put(int s) { return qz::Control::Monad::Trans::State::put<qz::Control::Monad::Trans::StrictForm, int, qz::IdentityM>(s * 10); }
};
template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<class_edges_test_cpp::TransitionsM>
    : MonadStateDefaults<class_edges_test_cpp::TransitionsM, MonadStateInstance<class_edges_test_cpp::TransitionsM>, int> {
    template <class F>
    static auto state(F f) {
        return qz::Control::Monad::Trans::State::state<qz::Control::Monad::Trans::StrictForm, int, qz::IdentityM>(std::move(f));
    }
};

template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<class_edges_test_cpp::CellPutM>
    : MonadStateDefaults<class_edges_test_cpp::CellPutM, MonadStateInstance<class_edges_test_cpp::CellPutM>, int> {
    using Def = MonadStateInstance<class_edges_test_cpp::LazyBase>;
    static auto get() { return Def::get(); }
    static auto put(qz::Control::Monad::Trans::Cell<int> s) { return Def::put(std::move(s)); }
};
template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<class_edges_test_cpp::PlainPutM>
    : MonadStateDefaults<class_edges_test_cpp::PlainPutM, MonadStateInstance<class_edges_test_cpp::PlainPutM>, int> {
    static auto get() { return qz::Control::Monad::Trans::State::get<qz::Control::Monad::Trans::LazyForm, int, qz::IdentityM>(); }
    static auto put(int s) { return qz::Control::Monad::Trans::State::put<qz::Control::Monad::Trans::LazyForm, int, qz::IdentityM>(s); }
};
template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<class_edges_test_cpp::RwsCellPutM>
    : MonadStateDefaults<class_edges_test_cpp::RwsCellPutM, MonadStateInstance<class_edges_test_cpp::RwsCellPutM>, int> {
    using Def = MonadStateInstance<class_edges_test_cpp::RwsBase>;
    static auto get() { return Def::get(); }
    static auto put(qz::Control::Monad::Trans::Cell<int> s) { return Def::put(std::move(s)); }
};
template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<class_edges_test_cpp::CpsCellPutM>
    : MonadStateDefaults<class_edges_test_cpp::CpsCellPutM, MonadStateInstance<class_edges_test_cpp::CpsCellPutM>, int> {
    using Def = MonadStateInstance<class_edges_test_cpp::CpsBase>;
    static auto get() { return Def::get(); }
    static auto put(qz::Control::Monad::Trans::Cell<int> s) { return Def::put(std::move(s)); }
};
template <>
struct qz::Control::Monad::Reader::Class::MonadReaderInstance<class_edges_test_cpp::AskLocalM>
    : MonadReaderDefaults<class_edges_test_cpp::AskLocalM, MonadReaderInstance<class_edges_test_cpp::AskLocalM>, int> {
    using Def = MonadReaderInstance<class_edges_test_cpp::StrictRwsBase>;
    static auto ask() { return Def::ask(); }
    template <class F, class MA>
    static auto local(F f, MA x) {
        return Def::local(std::move(f), std::move(x));
    }
};

namespace class_edges_test_cpp {

template <class M, class MA>
std::pair<int, int> runFrom(const MA& m, int s) {
    return Tr::forced(Tr::State::runStateT(m, s).runIdentity);
}

TEST(StateDefaults, StateFromGetAndPutAndGetAndPutFromState) {
    static_assert(SC::MonadState<GetsPutsM> && SC::MonadState<TransitionsM>);
    // state f: get, then put the transition's new state, yielding its result.
    auto viaGetPut = SC::state<GetsPutsM>([](int s) { return std::pair<int, int>(s + 1, s + 2); });
    EXPECT_EQ(runFrom<GetsPutsM>(viaGetPut, 3), (std::pair<int, int>(4, 50)));
    EXPECT_EQ(Tr::forced(Tr::State::runStateT(SC::modify<GetsPutsM>([](int s) { return s - 1; }), 3).runIdentity).second, 20);
    // get and put from state: get yields the state and keeps it; put replaces it.
    auto getPut = TransitionsM::bind(SC::get<TransitionsM>(), [](int s) {
        return TransitionsM::bind(SC::put<TransitionsM>(s * 3), [s](Unit) { return TransitionsM::pure(s); });
    });
    EXPECT_EQ(runFrom<TransitionsM>(getPut, 7), (std::pair<int, int>(7, 21)));
    EXPECT_EQ(runFrom<TransitionsM>(SC::gets<TransitionsM>([](int s) { return -s; }), 5), (std::pair<int, int>(-5, 5)));
}

// The default state over get and put applies the transition only when its result or the new
// state is demanded: modify, gets and state of a failing function succeed as actions.
TEST(StateDefaults, DefaultStateLeavesTheTransitionDeferred) {
    using Tr::Cell;
    int calls = 0;
    auto failing = [&calls](int) -> int { ++calls; throw std::runtime_error("f"); };
    auto failingPair = [&calls](int) -> std::pair<int, int> { ++calls; throw std::runtime_error("t"); };

    // State: the action runs, nothing fails until the state or the result is looked at.
    auto modified = Tr::State::runStateT(SC::modify<CellPutM>(failing), 1).runIdentity;
    auto got = Tr::State::runStateT(SC::gets<CellPutM>(failing), 1).runIdentity;
    auto stated = Tr::State::runStateT(SC::state<CellPutM>(failingPair), 1).runIdentity;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(got.second.force(), 1);
    EXPECT_THROW(modified.second.force(), std::runtime_error);
    EXPECT_THROW(got.first.force(), std::runtime_error);
    EXPECT_THROW(stated.first.force(), std::runtime_error);
    EXPECT_THROW(stated.second.force(), std::runtime_error);
    // The pair is computed once for the result and the state together.
    EXPECT_EQ(calls, 3);

    // A failed state never demanded does not stop the next steps; the old state reaches the
    // next transition as a cell, so a transition ignoring it leaves it alone.
    auto chain = CellPutM::bind(SC::modify<CellPutM>(failing), [](Unit) { return SC::state<CellPutM>([](Cell<int>) { return std::pair<int, int>(7, 8); }); });
    EXPECT_EQ(Tr::forced(Tr::State::runStateT(chain, 1).runIdentity), (std::pair<int, int>(7, 8)));
    // Values still come out right when demanded.
    auto counted = SC::state<CellPutM>([](int s) { return std::pair<int, int>(s + 1, s * 2); });
    EXPECT_EQ(Tr::forced(Tr::State::runStateT(counted, 5).runIdentity), (std::pair<int, int>(6, 10)));

    // RWST, lazy and continuation-passing.
    calls = 0;
    auto rws = Tr::RWS::Lazy::runRWST(SC::modify<RwsCellPutM>(failing), 0, 1).runIdentity;
    auto rwsGets = Tr::RWS::Lazy::runRWST(SC::gets<RwsCellPutM>(failing), 0, 1).runIdentity;
    auto cps = Tr::RWS::CPS::runRWST(SC::state<CpsCellPutM>(failingPair), 0, 1).runIdentity;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(std::get<1>(rwsGets).force(), 1);
    EXPECT_THROW(std::get<1>(rws).force(), std::runtime_error);
    EXPECT_THROW(std::get<0>(cps).force(), std::runtime_error);
    auto rwsOk = Tr::RWS::CPS::runRWST(SC::state<CpsCellPutM>([](int s) { return std::pair<int, int>(s, s + 3); }), 0, 1).runIdentity;
    EXPECT_EQ(std::get<0>(rwsOk).force(), 1);
    EXPECT_EQ(std::get<1>(rwsOk).force(), 4);

    // A put of a plain state needs its value when it runs, so there the transition runs then;
    // a result it does not store still stays deferred.
    calls = 0;
    auto plainGets = Tr::State::runStateT(SC::gets<PlainPutM>(failing), 1).runIdentity;
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(plainGets.first.force(), std::runtime_error);
    EXPECT_THROW(Tr::State::runStateT(SC::modify<PlainPutM>(failing), 1), std::runtime_error);
    EXPECT_EQ(Tr::forced(Tr::State::runStateT(SC::modify<PlainPutM>([](int s) { return s + 4; }), 1).runIdentity).second, 5);
}

// The default reader over ask yields its projection deferred where the monad can hold it so:
// a failing projection succeeds as an action and fails only when its value is demanded.
TEST(ReaderDefaults, DefaultReaderLeavesTheProjectionDeferred) {
    int calls = 0;
    auto failing = [&calls](int) -> int { ++calls; throw std::runtime_error("g"); };
    auto out = Tr::RWS::Strict::runRWST(RC::asks<AskLocalM>(failing), 4, 0).runIdentity;
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(std::get<0>(out).force(), std::runtime_error);
    auto ok = Tr::RWS::Strict::runRWST(RC::local<AskLocalM>([](int r) { return r + 1; }, RC::reader<AskLocalM>([](int r) { return r * 3; })), 4, 0).runIdentity;
    EXPECT_EQ(std::get<0>(ok).force(), 15);
}

// Outputs join in the order written, the earlier on the left, and telling mempty changes
// nothing, in every instance that holds the output.
TEST(WriterOrder, TellsJoinLeftToRightAndMemptyIsNeutral) {
    auto four = [](auto tag) {
        using M = decltype(tag);
        return M::bind(WC::tell<M>(Str()), [](Unit) {
            return M::bind(WC::tell<M>(Str("a")), [](Unit) {
                return M::bind(WC::tell<M>(Str()), [](Unit) { return WC::writer<M>(std::pair<int, Str>(1, "b")); });
            });
        });
    };
    EXPECT_EQ(four(Tr::PairWriterM<Str>{}), (std::pair<Str, int>("ab", 1)));
    EXPECT_EQ(Tr::forced(Tr::Writer::Lazy::runWriterT(four(Tr::Writer::Lazy::WriterTm<Str, IdentityM>{})).runIdentity), (std::pair<int, Str>(1, "ab")));
    EXPECT_EQ(Tr::forced(Tr::Writer::Strict::runWriterT(four(Tr::Writer::Strict::WriterTm<Str, IdentityM>{})).runIdentity), (std::pair<int, Str>(1, "ab")));
    EXPECT_EQ(Tr::Writer::CPS::runWriterT(four(Tr::Writer::CPS::WriterTm<Str, IdentityM>{})).runIdentity, (std::pair<int, Str>(1, "ab")));
    EXPECT_EQ(std::get<2>(Tr::forced(Tr::RWS::Lazy::runRWST(four(Tr::RWS::Lazy::RWSTm<int, Str, int, IdentityM>{}), 0, 0).runIdentity)), "ab");
    EXPECT_EQ(std::get<2>(Tr::forced(Tr::RWS::Strict::runRWST(four(Tr::RWS::Strict::RWSTm<int, Str, int, IdentityM>{}), 0, 0).runIdentity)), "ab");
    EXPECT_EQ(std::get<2>(Tr::RWS::CPS::runRWST(four(Tr::RWS::CPS::RWSTm<int, Str, int, IdentityM>{}), 0, 0).runIdentity), "ab");
}

// The continuation-passing writer runs listen and pass from mempty: the listened output is the
// action's own, and pass's function never sees what was written before.
TEST(WriterCPS, ListenAndPassSeeOnlyTheirActionsOutput) {
    using W = Tr::Writer::CPS::WriterTm<Str, IdentityM>;
    auto heard = W::bind(WC::tell<W>(Str("a")), [](Unit) { return WC::listen<W>(WC::tell<W>(Str("b"))); });
    auto h = Tr::Writer::CPS::runWriterT(heard).runIdentity;
    EXPECT_EQ(h.first.second, "b");
    EXPECT_EQ(h.second, "ab");

    std::vector<Str> seen;
    using Fn = Closure<Str(Str)>;
    auto passed = W::bind(WC::tell<W>(Str("a")), [&seen](Unit) {
        return WC::pass<W>(W::bind(WC::tell<W>(Str("b")), [&seen](Unit) {
            return W::pure(std::pair<int, Fn>(9, Fn([&seen](Str w) { seen.push_back(w); return Str("c"); })));
        }));
    });
    EXPECT_EQ(Tr::Writer::CPS::runWriterT(passed).runIdentity, (std::pair<int, Str>(9, "ac")));
    EXPECT_EQ(seen, std::vector<Str>{"b"});

    // censor and listens through the strict writer: censor rewrites the output, listens maps
    // what it reports and leaves the output alone.
    using SW = Tr::Writer::Strict::WriterTm<Str, IdentityM>;
    auto tellsB = SW::bind(WC::tell<SW>(Str("b")), [](Unit) { return SW::pure(1); });
    EXPECT_EQ(Tr::forced(Tr::Writer::Strict::runWriterT(WC::censor<SW>([](Str w) { return w + "!"; }, tellsB)).runIdentity), (std::pair<int, Str>(1, "b!")));
    auto ls = Tr::forced(Tr::Writer::Strict::runWriterT(WC::listens<SW>([](const Str& w) { return w + w; }, tellsB)).runIdentity);
    EXPECT_EQ(ls, (std::pair<std::pair<int, Str>, Str>({1, "bb"}, "b")));

    // The continuation-passing RWST: listen returns the state the listened action left, tell
    // leaves the state alone, and pass's function sees only its action's output.
    using R = Tr::RWS::CPS::RWSTm<int, Str, int, IdentityM>;
    auto rl = R::bind(WC::tell<R>(Str("a")), [](Unit) {
        return WC::listen<R>(R::bind(SC::put<R>(5), [](Unit) { return WC::tell<R>(Str("b")); }));
    });
    auto out = Tr::RWS::CPS::runRWST(rl, 0, 1).runIdentity;
    EXPECT_EQ(std::get<0>(out).force().second, "b");
    EXPECT_EQ(std::get<1>(out).force(), 5);
    EXPECT_EQ(std::get<2>(out), "ab");
    auto told = Tr::RWS::CPS::runRWST(WC::tell<R>(Str("t")), 0, 4).runIdentity;
    EXPECT_EQ(std::get<1>(told).force(), 4);
    seen.clear();
    auto rp = R::bind(WC::tell<R>(Str("a")), [&seen](Unit) {
        return WC::pass<R>(R::bind(WC::tell<R>(Str("b")), [&seen](Unit) {
            return R::pure(std::pair<int, Fn>(2, Fn([&seen](Str w) { seen.push_back(w); return w + w; })));
        }));
    });
    EXPECT_EQ(std::get<2>(Tr::RWS::CPS::runRWST(rp, 0, 0).runIdentity), "abb");
    EXPECT_EQ(seen, std::vector<Str>{"b"});
}

TEST(AccumEdges, AddOfMemptyAndLooks) {
    using A = Tr::Accum::AccumTm<Str, IdentityM>;
    auto p = A::bind(Ac::add<A>(Str()), [](Unit) { return Ac::looks<A>([](const Str& w) { return w.size(); }); });
    EXPECT_EQ(Tr::Accum::runAccumT(p, Str("xy")).runIdentity, (std::pair<std::size_t, Str>(2, "")));
    // Through the lazy writer the accumulation is reached and the writer's output gains mempty.
    using WA = Tr::Writer::Lazy::WriterTm<Str, A>;
    auto w = WA::bind(Ac::add<WA>(Str("p")), [](Unit) { return Ac::look<WA>(); });
    auto r = Tr::Accum::runAccumT(Tr::Writer::Lazy::runWriterT(w), Str("o")).runIdentity;
    EXPECT_EQ(Tr::forced(r.first), (std::pair<Str, Str>("op", "")));
    EXPECT_EQ(r.second, "p");
}

// select through the lifting instances: the candidate is rated by the rest of the computation,
// and the layer adds nothing of its own (state kept, output mempty, success wrapped).
TEST(SelectEdges, LayersKeepTheirOwnPartUnchanged) {
    using S = Tr::Select::SelectTm<int, IdentityM>;
    auto pick = [](std::function<int(int)> rate) { return rate(1) >= rate(2) ? 1 : 2; };

    using SS = Tr::State::Strict::StateTm<int, S>;
    auto st = Tr::Select::runSelectT(Tr::State::runStateT(Se::select<SS, int>(pick), 7), [](const Tr::State::StateOut<int, int>& o) {
        auto [a, s] = Tr::forced(o);
        return IdentityM::pure(a * 10 + s);
    }).runIdentity;
    EXPECT_EQ(Tr::forced(st), (std::pair<int, int>(2, 7)));

    using WS = Tr::Writer::Strict::WriterTm<Str, S>;
    auto ws = Tr::Select::runSelectT(Tr::Writer::Strict::runWriterT(Se::select<WS, int>(pick)), [](const auto& o) {
        auto [a, w] = Tr::forced(o);
        return IdentityM::pure(w.empty() ? -a : 100);
    }).runIdentity;
    EXPECT_EQ(Tr::forced(ws), (std::pair<int, Str>(1, "")));

    using XS = Tr::Except::ExceptTm<char, S>;
    auto xs = Tr::Select::runSelectT(Tr::Except::runExceptT(Se::select<XS, int>(pick)), [](const Either<char, int>& e) {
        return IdentityM::pure(e.isRight() ? e.right() : -100);
    }).runIdentity;
    ASSERT_TRUE(xs.isRight());
    EXPECT_EQ(xs.right(), 2);

    using CW = Tr::Writer::CPS::WriterTm<Str, S>;
    auto cw = CW::bind(WC::tell<CW>(Str("so far")), [pick](Unit) { return Se::select<CW, int>(pick); });
    auto cwr = Tr::Select::runSelectT(Tr::Writer::CPS::runWriterT(cw), [](const std::pair<int, Str>& o) { return IdentityM::pure(o.first); }).runIdentity;
    EXPECT_EQ(cwr, (std::pair<int, Str>(2, "so far")));
}

TEST(ErrorEdges, ContinuationWriterKeepsEarlierOutputAndFunctionsRunOnlyOnFailure) {
    using X = Tr::Except::ExceptTm<Str, IdentityM>;
    using WX = Tr::Writer::CPS::WriterTm<Str, X>;
    auto p = WX::bind(WC::tell<WX>(Str("before")), [](Unit) {
        return EC::catchError<WX>(WX::bind(WC::tell<WX>(Str("lost")), [](Unit) { return EC::throwError<WX, int>(Str("e")); }),
                                  [](const Str& e) { return WX::bind(WC::tell<WX>("+" + e), [](Unit) { return WX::pure(1); }); });
    });
    auto r = Tr::Except::runExceptT(Tr::Writer::CPS::runWriterT(p)).runIdentity;
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), (std::pair<int, Str>(1, "before+e")));

    int calls = 0;
    auto f = [&calls](const Str& e) { ++calls; return e + "!"; };
    EXPECT_EQ(Tr::Except::runExceptT(EC::withError<X>(f, X::pure(3))).runIdentity.right(), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tr::Except::runExceptT(EC::withError<X>(f, EC::throwError<X, int>(Str("w")))).runIdentity.left(), "w!");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ((EC::handleError<MaybeM>([](Unit) { return std::optional<int>(4); }, std::optional<int>())), 4);
    EXPECT_EQ((EC::throwError<MaybeM, int>(Unit{})), std::nullopt);
}


// local through the selection transformer: inside the block the changed environment, after it
// the outer one again; through the continuation-passing writer the block's output follows
// what was written before it.
TEST(ReaderEdges, LocalThroughSelectionAndTheContinuationWriter) {
    using R = Tr::Reader::ReaderTm<int, IdentityM>;
    using S = Tr::Select::SelectTm<int, R>;
    auto prog = S::bind(RC::local<S>([](int e) { return e * 2; }, RC::ask<S>()), [](int inside) {
        return S::bind(RC::ask<S>(), [inside](int after) { return S::pure(std::pair<int, int>(inside, after)); });
    });
    auto run = Tr::Select::runSelectT(prog, [](const std::pair<int, int>&) { return RC::ask<R>(); });
    EXPECT_EQ(Tr::Reader::runReaderT(run, 3).runIdentity, (std::pair<int, int>(6, 3)));

    using W = Tr::Writer::CPS::WriterTm<Str, R>;
    auto told = W::bind(WC::tell<W>(Str("a")), [](Unit) {
        return RC::local<W>([](int e) { return e + 1; }, W::bind(RC::ask<W>(), [](int e) { return WC::tell<W>(std::to_string(e)); }));
    });
    EXPECT_EQ(Tr::Reader::runReaderT(Tr::Writer::CPS::execWriterT(told), 3).runIdentity, "a4");

    // Through the accumulation transformer: local reaches the inner environment, and the
    // pieces added inside the block stay appended.
    using AR = Tr::Accum::AccumTm<Str, R>;
    auto acc = AR::bind(Tr::Accum::add<Str, R>(Str("p")), [](Unit) {
        return RC::local<AR>([](int e) { return e * 10; }, AR::bind(RC::ask<AR>(), [](int e) {
            return AR::bind(Tr::Accum::add<Str, R>(std::to_string(e)), [e](Unit) { return AR::pure(e); });
        }));
    });
    auto ar = Tr::Reader::runReaderT(Tr::Accum::runAccumT(acc, Str()), 4).runIdentity;
    EXPECT_EQ(ar, (std::pair<int, Str>(40, "p40")));
}

} // namespace class_edges_test_cpp
