#pragma once
// Threads for code in any unliftable monad. The direct forms are the runtime's own
// (qz/Thread.hpp): every thread is an operating-system thread, forked in the caller's masking
// state, its body guarded by the child handler (an escaping exception is reported, never
// reaching std::terminate). forkFinally and the monadic forms are added here.
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/Exception.hpp"
#include "qz/Thread.hpp"

#include <type_traits>

namespace qz::Ravelo::Concurrent {

using qz::forkIO;
using qz::forkIOWithUnmask;
using qz::forkOn;
using qz::forkOnWithUnmask;
using qz::forkOS;
using qz::getNumCapabilities;
using qz::isCurrentThreadBound;
using qz::killThread;
using qz::mkWeakThreadId;
using qz::myThreadId;
using qz::setNumCapabilities;
using qz::threadCapability;
using qz::threadDelay;
using qz::threadWaitRead;
using qz::threadWaitWrite;
using qz::yield;

template <class F>
ThreadId forkWithUnmask(F&& f) {
    return forkIOWithUnmask(std::forward<F>(f));
}
// forkFinally body fin: fin(Left exception | Right result) in the new thread after the body;
// no asynchronous exception gets in between the two.
template <class B, class Fin>
ThreadId forkFinally(B body, Fin fin) {
    return mask([&](const Restore& restore) {
        return forkIO([body = std::move(body), fin = std::move(fin), restore]() mutable {
            fin(Exception::trySyncOrAsync<SomeExceptionValue>([&] { return restore(body); }));
        });
    });
}
// Every thread is bound: both run the action in the calling thread.
template <class F>
decltype(auto) runInBoundThread(F&& f) {
    return std::forward<F>(f)();
}
template <class F>
decltype(auto) runInUnboundThread(F&& f) {
    return std::forward<F>(f)();
}

template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkIO(MA body) {
    return Control::Monad::IO_::Unlift::unlifted<M>([body = std::move(body)](const auto& run) { return qz::forkIO(run(body)); });
}
// forkIOWithUnmask<M>(f): f(unmask) is the body; unmask maps an action of M to one that runs
// it unmasked.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkOnWithUnmask(Int cap, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([cap, f = std::move(f)](const auto& run) {
        auto unmaskM = [run](auto m) {
            using A = Control::Monad::IO_::Unlift::IOResult<decltype(run(m))>;
            return Control::Monad::IO_::Unlift::lifted<M>([io = run(m)]() -> A { return unsafeUnmask(io); });
        };
        return qz::forkOn(cap, run(f(unmaskM)));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkIOWithUnmask(F f) {
    return forkOnWithUnmask<M>(0, std::move(f));
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkWithUnmask(F f) {
    return forkIOWithUnmask<M>(std::move(f));
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkOn(Int cap, MA body) {
    return Control::Monad::IO_::Unlift::unlifted<M>([cap, body = std::move(body)](const auto& run) { return qz::forkOn(cap, run(body)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkOS(MA body) {
    return Control::Monad::IO_::Unlift::unlifted<M>([body = std::move(body)](const auto& run) { return qz::forkOS(run(body)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto runInBoundThread(MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>([act = std::move(act)](const auto& run) { return runInBoundThread(run(act)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto runInUnboundThread(MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>([act = std::move(act)](const auto& run) { return runInUnboundThread(run(act)); });
}
template <class M, class MA, class Fin>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto forkFinally(MA body, Fin fin) {
    return Control::Monad::IO_::Unlift::unlifted<M>([body = std::move(body), fin = std::move(fin)](const auto& run) {
        return forkFinally(run(body), [run, fin](const auto& outcome) { run(fin(outcome))(); });
    });
}

} // namespace qz::Ravelo::Concurrent
