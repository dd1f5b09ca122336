// The monadic forms that hand the runtime an action of the caller's monad to run later: foreign
// finalisers, weak-pointer finalisers, the foreign scoped operations and checks; and the lazy
// channel contents and transactional constructors.
#include "Ravelo/Chan.hpp"
#include "Ravelo/Concurrent.hpp"
#include "Ravelo/Foreign.hpp"
#include "Ravelo/IORef.hpp"
#include "Ravelo/MVar.hpp"
#include "Ravelo/STM.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace foreign_weak_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans::Reader;
using RIO = ReaderTm<std::string, qz::IOm>;
namespace F = qz::Ravelo::Foreign;
namespace STM = qz::Ravelo::STM;

// An action of RIO that records its environment in `log`.
ReaderT<std::string, qz::IOm, Unit> note(std::vector<std::string>& log, std::string what) {
    // The text and the environment are copied into the action, but log is held by reference, so
    // log must outlive any finaliser built here. The entry is added when the action is performed,
    // not when it is built.
    return ReaderT<std::string, qz::IOm, Unit>{[&log, what](const std::string& env) {
        return qz::IO<Unit>([&log, what, env] {
            log.push_back(what + " in " + env);
            return Unit{};
        });
    }};
}
template <class A>
ReaderT<std::string, qz::IOm, A> pureR(A x) {
    return ReaderT<std::string, qz::IOm, A>{[x](const std::string&) { return qz::IOm::pure(x); }};
}

TEST(ForeignForms, FinalisersRunInTheCallersContextWhenThePointerDies) {
    std::vector<std::string> log;
    int x = 1;
    {
        // The finaliser is tied to the environment of this call. It runs much later, yet logs "env
        // A" and not the environment of whatever code drops the pointer. It just writes to the
        // log, so pointing at the local x is fine.
        auto fp = runReaderT(F::newOrvikForeignPtr<RIO>(&x, note(log, "first")), std::string("env A"))();
        runReaderT(F::addOrvikForeignPtrFinalizer<RIO>(fp, note(log, "second")), std::string("env B"))();
        // Held through the access even when the last outside copy goes during it.
        int seen = runReaderT(F::withForeignPtr<RIO>(fp, [&](int* p) {
                                  // Drops the last outside copy while the access is still running.
                                  // The empty log on the next line shows that withForeignPtr keeps
                                  // the pointer alive by itself.
                                  fp.reset();
                                  EXPECT_TRUE(log.empty());
                                  return pureR(*p);
                              }),
                              std::string("env C"))();
        EXPECT_EQ(seen, 1);
    }
    // The finaliser added last runs first, and each keeps the environment it was registered with.
    // "env C" does not appear, as it belonged to the access alone.
    EXPECT_EQ(log, (std::vector<std::string>{"second in env B", "first in env A"}));
}

TEST(ForeignForms, ChecksPerformTheConvertedActionAsOftenAsTheDirectForm) {
    int calls = 0;
    // Interrupted twice, then a result: the whole action runs three times.
    auto flaky = ReaderT<std::string, qz::IOm, int>{[&calls](const std::string&) {
        return qz::IO<int>([&calls] {
            // The counter is shared by reference across runs: runs 1 and 2 report an interruption,
            // and run 3 gives 5.
            if (++calls < 3) {
                errno = EINTR;
                return -1;
            }
            return 5;
        });
    }};
    EXPECT_EQ(runReaderT(F::throwErrnoIfMinus1Retry<RIO>("read", flaky), std::string("e"))(), 5);
    EXPECT_EQ(calls, 3);
    // Without this reset the next call would be the fourth, and flaky would succeed where a
    // failure is wanted.
    calls = 0;
    try {
        // The form without retry raises on the first interruption, so the action runs once.
        runReaderT(F::throwErrnoIfMinus1<RIO>("read", flaky), std::string("e"))();
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "read");
        EXPECT_EQ(calls, 1);
    }
    try {
        runReaderT(F::throwIfNull<RIO>("no block", pureR<int*>(nullptr)), std::string("e"))();
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.type(), IOErrorType::UserError);
        EXPECT_EQ(e.description(), "no block");
        // A user error carries its text in the description and leaves the location empty, unlike
        // the errno checks above, whose name argument becomes the location.
        EXPECT_EQ(e.location(), "");
    }
    // The unit-result forms check as their result forms do.
    calls = 0;
    EXPECT_EQ(runReaderT(F::throwErrnoIfMinus1Retry_<RIO>("read", flaky), std::string("e"))(), Unit{});
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_THROW(runReaderT(F::throwErrnoIfMinus1_<RIO>("read", flaky), std::string("e"))(), IOException);
    EXPECT_EQ(calls, 1);
    auto negative = [](int r) { return "negative " + std::to_string(r); };
    try {
        runReaderT(F::throwIfNeg_<RIO>(negative, pureR(-2)), std::string("e"))();
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.description(), "negative -2");
    }
    auto ok = pureR(0);
    auto isMinus1 = [](int r) { return r == -1; };
    // The results all have the same type, a reader action giving Unit, which a braced list in a
    // loop needs. ok gives 0, so none of them raises, whatever errno the earlier checks left
    // behind.
    for (auto act : {F::throwErrnoIf_<RIO>(isMinus1, "c", ok), F::throwErrnoIfRetry_<RIO>(isMinus1, "c", ok),
                     F::throwErrnoIfRetryMayBlock_<RIO>(isMinus1, "c", ok, pureR(Unit{})),
                     F::throwErrnoIfMinus1RetryMayBlock_<RIO>("c", ok, pureR(Unit{})), F::throwErrnoPathIf_<RIO>(isMinus1, "c", "p", ok),
                     F::throwErrnoPathIfMinus1_<RIO>("c", "p", ok)})
        EXPECT_EQ(runReaderT(act, std::string("e"))(), Unit{});
    EXPECT_EQ(runReaderT(F::throwIf_<RIO>([](int r) { return r > 9; }, negative, pureR(3)), std::string("e"))(), Unit{});
    // Counts calls of the callback, to show that a null pointer yields nullopt without peek being
    // called.
    int peeks = 0;
    auto peek = [&peeks](int* p) {
        ++peeks;
        return pureR(*p);
    };
    EXPECT_EQ(runReaderT(F::maybePeek<RIO>(peek, static_cast<int*>(nullptr)), std::string("e"))(), std::nullopt);
    EXPECT_EQ(peeks, 0);
    int v = 4;
    EXPECT_EQ(runReaderT(F::maybePeek<RIO>(peek, &v), std::string("e"))(), std::optional<int>(4));
}

TEST(ForeignForms, ScopedFormsHandTheirResourcesToTheCallersAction) {
    // An action that returns its own environment. It is used below to show that an action nested
    // in a scoped callback sees the caller's environment.
    auto env = ReaderT<std::string, qz::IOm, std::string>{[](const std::string& e) { return qz::IOm::pure(e); }};
    // The sum, 1 + 2 + 3 = 6, is taken while the array is live, and s is captured by value, so the
    // returned action no longer needs p. With the environment "r" it gives "6 r".
    auto sum = F::withArrayLen<RIO>(std::vector<std::int32_t>{1, 2, 3}, [env](Int n, std::int32_t* p) {
        Int s = 0;
        for (Int k = 0; k < n; ++k) s += p[k];
        return ReaderT<std::string, qz::IOm, std::string>{[s, env](const std::string& e) {
            return qz::IOm::pure(std::to_string(s) + " " + env.runReaderT(e)());
        }};
    });
    EXPECT_EQ(runReaderT(sum, std::string("r"))(), "6 r");
    // Copies exactly s.second bytes into a string inside the callback, so the result does not
    // depend on the buffer.
    auto text = F::withCAStringLen<RIO>(U"ab", [](qz::Foreign::C::String::CStringLen s) { return pureR(std::string(s.first, std::size_t(s.second))); });
    EXPECT_EQ(runReaderT(text, std::string("r"))(), "ab");
    auto stored = F::with<RIO>(std::int64_t(-9), [](std::int64_t* p) { return pureR(*p); });
    EXPECT_EQ(runReaderT(stored, std::string("r"))(), -9);
    auto zeroed = F::allocaArray0<std::int16_t, RIO>(2, [](std::int16_t* p) {
        // Index 2 is the extra element beyond the 2 requested.
        p[2] = 7;
        return pureR(Int(p[2]));
    });
    EXPECT_EQ(runReaderT(zeroed, std::string("r"))(), 7);
}

TEST(WeakForms, FinalisersOfTheCallersMonadRunWhenTheKeyDies) {
    std::vector<std::string> log;
    // Each variable sits in an optional so that reset can drop its last strong reference at a
    // chosen moment.
    std::optional<qz::MVar<int>> v(qz::MVar<int>(1));
    std::optional<qz::IORef<int>> r(qz::IORef<int>(2));
    std::optional<qz::TVar<int>> t(qz::newTVarIO(3));
    auto wv = runReaderT(qz::Ravelo::MVar::mkWeakMVar<RIO>(*v, note(log, "mvar")), std::string("V"))();
    auto wr = runReaderT(qz::Ravelo::IORef::mkWeakIORef<RIO>(*r, note(log, "ioref")), std::string("R"))();
    auto wt = runReaderT(STM::mkWeakTVar<RIO>(*t, note(log, "tvar")), std::string("T"))();
    // While the key lives, the weak pointer gives back the same variable. The strong reference it
    // returns is a temporary that ends with this statement, so it does not keep the key alive past
    // the resets below.
    EXPECT_EQ(wv.deRefWeak(), v);
    EXPECT_EQ(wr.deRefWeak(), r);
    EXPECT_TRUE(log.empty());
    // The order differs from the order of registration on purpose: the log must follow the deaths
    // of the keys, and each entry must be there as soon as its reset returns.
    r.reset();
    v.reset();
    t.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"ioref in R", "mvar in V", "tvar in T"}));
    EXPECT_FALSE(wv.deRefWeak().has_value());
    EXPECT_FALSE(wr.deRefWeak().has_value());
    EXPECT_FALSE(wt.deRefWeak().has_value());
}

TEST(Wrappers, ChannelContentsAndTransactionalConstructors) {
    auto c = qz::Ravelo::Chan::newChan<int>();
    qz::Ravelo::Chan::writeList2Chan(c, std::vector<int>{4, 5, 6});
    // The contents are lazy, so take(3) asks for just the three items written. Asking for a fourth
    // would wait for a writer that does not exist.
    EXPECT_EQ(qz::Ravelo::Chan::getChanContents(c).take(3), (std::vector<int>{4, 5, 6}));
    // The queue holds one item, so the single write below fits. A second write before the read
    // would wait.
    auto q = STM::newTBQueueIO<int>(Orvik::Num::Natural::Natural(1));
    atomically([&] { Control::Concurrent::STM::TBQueue::writeTBQueue(q, 8); });
    EXPECT_EQ(atomically([&] { return Control::Concurrent::STM::TBQueue::readTBQueue(q); }), 8);
    auto m = STM::newEmptyTMVarIO<int>();
    EXPECT_TRUE(atomically([&] { return Control::Concurrent::STM::TMVar::isEmptyTMVar(m); }));
    auto full = STM::newTMVarIO(2);
    EXPECT_EQ(atomically([&] { return Control::Concurrent::STM::TMVar::takeTMVar(full); }), 2);
    auto tq = STM::newTQueueIO<int>();
    auto tc = STM::newTChanIO<int>();
    // Both writes commit together in one transaction.
    atomically([&] {
        Control::Concurrent::STM::TQueue::writeTQueue(tq, 1);
        Control::Concurrent::STM::TChan::writeTChan(tc, 2);
    });
    // Both reads must succeed in the same transaction, giving 1 + 2 = 3. An empty queue or channel
    // would make it wait.
    EXPECT_EQ(atomically([&] { return Control::Concurrent::STM::TQueue::readTQueue(tq) + Control::Concurrent::STM::TChan::readTChan(tc); }), 3);
    EXPECT_EQ(atomically([] {
                  // A true condition lets the transaction go on to its result. A false one would
                  // make it retry, and here nothing could ever wake it.
                  STM::checkSTM(true);
                  return 1;
              }),
              1);
}

} // namespace foreign_weak_test_cpp
