#pragma once
// Blocking variables and transactional entry points for code in any unliftable monad. The
// take-use-put operations mask while they hold the variable, run the caller's function in the
// caller's masking state (or masked, for the *Masked forms), and put the old value back when
// the function raises, so the variable is never left empty.
#include "Control/Monad/IO/Unlift.hpp"
#include "qz/MVar.hpp"
#include "qz/RunAction.hpp"
#include "qz/STM.hpp"
#include "qz/Thread.hpp"

#include <optional>
#include <type_traits>
#include <utility>

namespace qz::Ravelo::MVar {

using qz::MVar;

// The runtime's operations, each on its own; in another monad they come from lifted<M>.
template <class A>
qz::MVar<A> newEmptyMVar() {
    return qz::MVar<A>();
}
template <class A>
qz::MVar<A> newMVar(A x) {
    return qz::MVar<A>(std::move(x));
}
template <class A>
A takeMVar(const qz::MVar<A>& v) {
    return v.take();
}
template <class A>
void putMVar(const qz::MVar<A>& v, A x) {
    v.put(std::move(x));
}
// Waits for a value and leaves it in place, in one step: no other put can come between.
template <class A>
A readMVar(const qz::MVar<A>& v) {
    return v.read();
}
template <class A>
std::optional<A> tryTakeMVar(const qz::MVar<A>& v) {
    return v.tryTake();
}
template <class A>
bool tryPutMVar(const qz::MVar<A>& v, A x) {
    return v.tryPut(std::move(x));
}
template <class A>
bool isEmptyMVar(const qz::MVar<A>& v) {
    return v.isEmpty();
}
template <class A>
std::optional<A> tryReadMVar(const qz::MVar<A>& v) {
    return v.tryRead();
}

template <class A>
A swapMVar(const qz::MVar<A>& v, A x) {
    return mask_([&] {
        A old = v.take();
        v.put(std::move(x));
        return old;
    });
}

namespace detail {
// take, run use(value) in the state `inner` gives, put back `next(value, result)`; on an
// exception the old value goes back. The direct forms run an action f gives inside use, while
// the value is taken. A use with no result (a lock held around an effect) gives none.
template <class A, class Use, class Next>
auto takeUsePut(const qz::MVar<A>& v, bool masked, Use&& use, Next&& next) {
    return mask([&](const Restore& restore) {
        A x = v.take();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Use&, const A&>>) {
                if (masked)
                    use(x);
                else
                    restore([&] { use(x); });
                v.put(next(x, Unit{}));
            } else {
                auto r = masked ? use(x) : restore([&] { return use(x); });
                v.put(next(x, r));
                return r;
            }
        } catch (...) {
            v.put(std::move(x));
            throw;
        }
    });
}
} // namespace detail

// withMVar v f: f(value), the same value put back.
template <class A, class F>
auto withMVar(const qz::MVar<A>& v, F&& f) {
    return detail::takeUsePut(v, false, [&](const A& x) { return qz::callAndRun(f, x); }, [](const A& x, const auto&) { return x; });
}
template <class A, class F>
auto withMVarMasked(const qz::MVar<A>& v, F&& f) {
    return detail::takeUsePut(v, true, [&](const A& x) { return qz::callAndRun(f, x); }, [](const A& x, const auto&) { return x; });
}
// modifyMVar_ v f: f(value) is the new value.
template <class A, class F>
void modifyMVar_(const qz::MVar<A>& v, F&& f) {
    detail::takeUsePut(v, false, [&](const A& x) { return A(qz::callAndRun(f, x)); }, [](const A&, const A& n) { return n; });
}
template <class A, class F>
void modifyMVarMasked_(const qz::MVar<A>& v, F&& f) {
    detail::takeUsePut(v, true, [&](const A& x) { return A(qz::callAndRun(f, x)); }, [](const A&, const A& n) { return n; });
}
// modifyMVar v f: f(value) gives (new value, result).
template <class A, class F>
auto modifyMVar(const qz::MVar<A>& v, F&& f) {
    auto p = detail::takeUsePut(v, false, [&](const A& x) { return qz::callAndRun(f, x); }, [](const A&, const auto& pr) { return pr.first; });
    return p.second;
}
template <class A, class F>
auto modifyMVarMasked(const qz::MVar<A>& v, F&& f) {
    auto p = detail::takeUsePut(v, true, [&](const A& x) { return qz::callAndRun(f, x); }, [](const A&, const auto& pr) { return pr.first; });
    return p.second;
}

template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withMVar(qz::MVar<A> v, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [v, f = std::move(f)](const auto& run) { return withMVar(v, qz::valueResult([&](const A& x) { return run(f(x))(); })); });
}
template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto modifyMVar(qz::MVar<A> v, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [v, f = std::move(f)](const auto& run) { return modifyMVar(v, qz::valueResult([&](const A& x) { return run(f(x))(); })); });
}
template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto modifyMVar_(qz::MVar<A> v, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([v, f = std::move(f)](const auto& run) {
        modifyMVar_(v, qz::valueResult([&](const A& x) { return run(f(x))(); }));
        return Unit{};
    });
}

template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withMVarMasked(qz::MVar<A> v, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [v, f = std::move(f)](const auto& run) { return withMVarMasked(v, qz::valueResult([&](const A& x) { return run(f(x))(); })); });
}
template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto modifyMVarMasked(qz::MVar<A> v, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [v, f = std::move(f)](const auto& run) { return modifyMVarMasked(v, qz::valueResult([&](const A& x) { return run(f(x))(); })); });
}
template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto modifyMVarMasked_(qz::MVar<A> v, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([v, f = std::move(f)](const auto& run) {
        modifyMVarMasked_(v, qz::valueResult([&](const A& x) { return run(f(x))(); }));
        return Unit{};
    });
}

// mkWeakMVar<M>(v, fin): fin is an action of M, run through the runner when the variable dies.
using qz::mkWeakMVar;
template <class M, class A, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto mkWeakMVar(qz::MVar<A> v, MA fin) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [v, fin = std::move(fin)](const auto& run) { return mkWeakMVar(v, [io = run(fin)] { io(); }); });
}

// Transactions: the runtime's.
using qz::atomically;
using qz::newTVarIO;
using qz::readTVarIO;
inline void retrySTM() { retry(); }
inline void checkSTM(bool ok) {
    if (!ok) retry();
}

} // namespace qz::Ravelo::MVar
