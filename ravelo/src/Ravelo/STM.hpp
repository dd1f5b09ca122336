#pragma once
// Transactional memory for code in any unliftable monad: the runtime's transactions and
// variables, and the input/output constructors of the transactional structures (TMVar, TChan,
// TQueue, TBQueue), all performed outside any transaction. The weak pointers' finalisers may be
// actions of the caller's monad.
#include "Control/Concurrent/STM/TBQueue.hpp"
#include "Control/Concurrent/STM/TChan.hpp"
#include "Control/Concurrent/STM/TMVar.hpp"
#include "Control/Concurrent/STM/TQueue.hpp"
#include "Control/Concurrent/STM/TVar.hpp"
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/MVar.hpp"
#include "qz/STM.hpp"
#include "qz/Timeout.hpp"

namespace qz::Ravelo::STM {

using qz::atomically;
using qz::newTVarIO;
using qz::readTVarIO;
using qz::registerDelay;
using qz::Ravelo::MVar::checkSTM;
using qz::Ravelo::MVar::retrySTM;
using qz::Control::Concurrent::STM::TBQueue::newTBQueueIO;
using qz::Control::Concurrent::STM::TChan::newBroadcastTChanIO;
using qz::Control::Concurrent::STM::TChan::newTChanIO;
using qz::Control::Concurrent::STM::TMVar::mkWeakTMVar;
using qz::Control::Concurrent::STM::TMVar::newEmptyTMVarIO;
using qz::Control::Concurrent::STM::TMVar::newTMVarIO;
using qz::Control::Concurrent::STM::TQueue::newTQueueIO;
using qz::Control::Concurrent::STM::TVar::mkWeakTVar;

// mkWeakTVar<M>(v, fin), mkWeakTMVar<M>(t, fin): fin is an action of M, run through the runner
// when the variable dies.
template <class M, class A, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto mkWeakTVar(qz::TVar<A> v, MA fin) {
    return Control::Monad::IO_::Unlift::unlifted<M>([v, fin = std::move(fin)](const auto& run) {
        return mkWeakTVar(v, [io = run(fin)] { io(); });
    });
}
template <class M, class A, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto mkWeakTMVar(Control::Concurrent::STM::TMVar::TMVar<A> t, MA fin) {
    return Control::Monad::IO_::Unlift::unlifted<M>([t, fin = std::move(fin)](const auto& run) {
        return mkWeakTMVar(t, [io = run(fin)] { io(); });
    });
}

} // namespace qz::Ravelo::STM
