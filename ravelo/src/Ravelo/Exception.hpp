#pragma once
// The exception discipline for code in any unliftable monad. Handlers see only synchronous
// exceptions (an asynchronous one, derived from SomeAsyncException, is raised again: the very
// object, never a sliced copy) unless the name ends in "SyncOrAsync"; clean-up runs masked
// uninterruptibly; when the protected code and its clean-up both fail, the protected code's
// exception propagates; every exception raised anew goes through toSyncException first,
// except by throwTo, which raises only asynchronous ones.
//
// Each operation comes in two forms. The direct form takes callables and performs now:
//   int r = catch_<IOException>([&] { return readIt(); }, [](const IOException&) { return 0; });
// The monadic form takes the tag first and actions of that monad, and gives an action:
//   auto act = catch_<ReaderTm<Env, IOm>, IOException>(readerAction, handler);
// Monadic forms of operations that take no caller's action come from lifted<M> (Unlift.hpp).
//
// Masking states of the steps:
//   acquire (bracket forms)             masked interruptibly, or as the caller had masked
//   use, protected action               the caller's state
//   release, final action, reaction     masked uninterruptibly
// Raises through these modules record the fixed one-entry call stack "throwIO" ("throw" for
// impureThrow) at this module; only throwString keeps the caller's stack, in the exception.
#include "Control/Exception/Safe.hpp"
#include "Control/Monad/Catch/Classes.hpp"
#include "Control/Monad/IO/Unlift.hpp"
#include "Control/Vesk.hpp"
#include "Data/Typeable.hpp"
#include "qz/CallStack.hpp"
#include "qz/RunAction.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Thread.hpp"
#include "qz/Utf8.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Ravelo::Exception {

using Control::Exception::Safe::AsyncExceptionWrapper;
using Control::Exception::Safe::isSyncException;
using Control::Exception::Safe::SyncExceptionWrapper;
using Control::Exception::Safe::toAsyncException;
using Control::Exception::Safe::toSyncException;
using Control::Monad::IO_::Unlift::MonadRavelo;
using Control::Monad::IO_::Unlift::RunnerOf;
using Control::Monad::IO_::Unlift::lifted;
using Control::Monad::IO_::Unlift::unlifted;

template <class E>
bool isAsyncException(const E& e) noexcept {
    return !isSyncException(e);
}

// This module's StringException: "Ravelo.Exception.throwString called with:\n\n" + message +
// "\nCalled from:\n" + one "  fn (loc)\n" per entry. Equal when the messages are.
class StringException : public SomeException {
public:
    StringException(std::string message, CallStack stack);
    const std::string& message() const noexcept { return message_; }
    const CallStack& callStack() const noexcept { return stack_; }
    friend bool operator==(const StringException& a, const StringException& b) noexcept { return a.message_ == b.message_; }

private:
    std::string message_;
    CallStack stack_;
};

// The one-entry stack of this module's raises.
CallStack raiseStack(const char* name = "throwIO");

// ---- throwing ------------------------------------------------------------------------------------

template <class E>
[[noreturn]] void throwIO(E e) {
    qz::throwIO(toSyncException(std::move(e)), raiseStack());
}
// stringException msg: the exception with the caller's call stack.
StringException stringException(std::string msg, const CallStack& cs = CallStack::at("throwString"));
[[noreturn]] void throwString(std::string msg, const CallStack& cs = CallStack::at("throwString"));
template <class E>
[[noreturn]] void impureThrow(E e) {
    qz::throwIO(toSyncException(std::move(e)), raiseStack("throw"));
}
template <class E>
void throwTo(const ThreadId& t, E e) {
    qz::throwTo(t, toAsyncException(std::move(e)));
}
template <class E, class A>
A fromEither(Either<E, A> x) {
    if (x.isLeft()) Exception::throwIO(std::move(x.left()));
    return std::move(x.right());
}
template <class F>
auto fromEitherM(F&& f) {
    return fromEither(std::forward<F>(f)());
}
template <class F>
auto fromEitherIO(F&& f) {
    return fromEither(std::forward<F>(f)());
}
// evaluate x, evaluateDeep x: values are computed before they are passed in C++; the deep
// form reduces x to normal form with vesk's rnf (named in full: an unqualified call finds no
// instance for qz::List or qz::Lazy), so a failure in a deferred part of it is raised here.
template <class A>
A evaluate(A x) {
    return x;
}
template <class A>
A evaluateDeep(A x) {
    qz::Control::Vesk::rnf(x);
    return x;
}

// ---- catching (direct) ---------------------------------------------------------------------------

namespace detail {
template <class F>
using Res = std::invoke_result_t<F&>;
template <class F>
using ResU = std::conditional_t<std::is_void_v<Res<F>>, Unit, Res<F>>;
template <class F>
ResU<F> runU(F& f) {
    if constexpr (std::is_void_v<Res<F>>) {
        f();
        return Unit{};
    } else {
        return f();
    }
}
template <class E>
constexpr bool isAny = std::is_same_v<E, SomeExceptionValue>;
// Runs f; an exception of type E reaches k(e) inside the handler; others pass.
template <class E, class F, class K>
Res<F> catchRaw(F& f, K&& k) {
    if constexpr (isAny<E>) {
        try {
            return f();
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (...) {
            SomeExceptionValue e = SomeExceptionValue::current();
            return k(e);
        }
    } else {
        try {
            return f();
        } catch (const E& e) {
            return k(e);
        }
    }
}
} // namespace detail

// catch_<E>(f, h): h(e) for synchronous exceptions of type E.
template <class E, class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catch_(F&& f, H&& h) {
    return detail::catchRaw<E>(f, [&](const E& e) -> detail::Res<F> {
        if (!isSyncException(e)) qz::throwIO(SomeExceptionValue::current(), raiseStack());
        return h(e);
    });
}
template <class E, class H, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handle(H&& h, F&& f) {
    return catch_<E>(f, h);
}
template <class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catchIO(F&& f, H&& h) {
    return catch_<IOException>(f, h);
}
template <class H, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handleIO(H&& h, F&& f) {
    return catch_<IOException>(f, h);
}
template <class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catchAny(F&& f, H&& h) {
    return catch_<SomeExceptionValue>(f, h);
}
template <class H, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handleAny(H&& h, F&& f) {
    return catch_<SomeExceptionValue>(f, h);
}
template <class E, class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catchDeep(F&& f, H&& h) {
    return catch_<E>([&] { return evaluateDeep(detail::runU(f)); }, h);
}
template <class F, class H>
    requires std::is_invocable_v<F&>
auto catchAnyDeep(F&& f, H&& h) {
    return catchDeep<SomeExceptionValue>(f, h);
}
template <class E, class H, class F>
    requires std::is_invocable_v<F&>
auto handleDeep(H&& h, F&& f) {
    return catchDeep<E>(f, h);
}
template <class H, class F>
    requires std::is_invocable_v<F&>
auto handleAnyDeep(H&& h, F&& f) {
    return catchDeep<SomeExceptionValue>(f, h);
}
// catchJust<E>(sel, f, h): h(*sel(e)) when sel gives a value; else e is raised again
// (through toSyncException, so a synchronous one unchanged).
template <class E, class Sel, class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catchJust(Sel&& sel, F&& f, H&& h) {
    return catch_<E>(f, [&](const E& e) -> detail::Res<F> {
        auto b = sel(e);
        if (!b) qz::throwIO(toSyncException(SomeExceptionValue::current()), raiseStack());
        return h(std::move(*b));
    });
}
template <class E, class Sel, class H, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handleJust(Sel&& sel, H&& h, F&& f) {
    return catchJust<E>(sel, f, h);
}
// catchSyncOrAsync<E>(f, h): every exception of type E.
template <class E, class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catchSyncOrAsync(F&& f, H&& h) {
    return detail::catchRaw<E>(f, [&](const E& e) -> detail::Res<F> { return h(e); });
}
template <class E, class H, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handleSyncOrAsync(H&& h, F&& f) {
    return catchSyncOrAsync<E>(f, h);
}
// mapExceptionM<E1>(g, f): a synchronous E1 is replaced by g(e), raised with throwIO.
template <class E1, class G, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> mapExceptionM(G&& g, F&& f) {
    return catch_<E1>(f, [&](const E1& e) -> detail::Res<F> { Exception::throwIO(g(e)); });
}

// ---- trying (direct) -----------------------------------------------------------------------------

template <class E, class F>
    requires std::is_invocable_v<F&>
Either<E, detail::ResU<F>> try_(F&& f) {
    using R = Either<E, detail::ResU<F>>;
    return catch_<E>([&]() -> R { return Right<detail::ResU<F>>{detail::runU(f)}; }, [](const E& e) -> R { return Left<E>{e}; });
}
template <class F>
    requires std::is_invocable_v<F&>
auto tryIO(F&& f) {
    return try_<IOException>(f);
}
template <class F>
    requires std::is_invocable_v<F&>
auto tryAny(F&& f) {
    return try_<SomeExceptionValue>(f);
}
template <class E, class F>
    requires std::is_invocable_v<F&>
auto tryDeep(F&& f) {
    return try_<E>([&] { return evaluateDeep(detail::runU(f)); });
}
template <class F>
    requires std::is_invocable_v<F&>
auto tryAnyDeep(F&& f) {
    return tryDeep<SomeExceptionValue>(f);
}
template <class E, class Sel, class F>
    requires std::is_invocable_v<F&>
auto tryJust(Sel&& sel, F&& f) {
    using B = typename std::invoke_result_t<Sel&, const E&>::value_type;
    using R = Either<B, detail::ResU<F>>;
    return catch_<E>([&]() -> R { return Right<detail::ResU<F>>{detail::runU(f)}; },
                     [&](const E& e) -> R {
                         auto b = sel(e);
                         if (!b) qz::throwIO(toSyncException(SomeExceptionValue::current()), raiseStack());
                         return Left<B>{std::move(*b)};
                     });
}
template <class E, class F>
    requires std::is_invocable_v<F&>
Either<E, detail::ResU<F>> trySyncOrAsync(F&& f) {
    using R = Either<E, detail::ResU<F>>;
    return catchSyncOrAsync<E>([&]() -> R { return Right<detail::ResU<F>>{detail::runU(f)}; },
                               [](const E& e) -> R { return Left<E>{e}; });
}
// pureTry f: the value f computes, or the synchronous exception computing it raised.
template <class F>
    requires std::is_invocable_v<F&>
Either<SomeExceptionValue, detail::ResU<F>> pureTry(F&& f) {
    return tryAny(f);
}
template <class F>
    requires std::is_invocable_v<F&>
Either<SomeExceptionValue, detail::ResU<F>> pureTryDeep(F&& f) {
    return tryAnyDeep(f);
}
// fromExceptionUnwrap<E>(s): the exception inside a wrapper when s is one (and nothing when
// that is not an E), else s itself at type E.
template <class E>
const E* fromExceptionUnwrap(const SomeExceptionValue& s) {
    if (const auto* a = s.fromException<AsyncExceptionWrapper>()) return a->exception().fromException<E>();
    if (const auto* w = s.fromException<SyncExceptionWrapper>()) return w->exception().fromException<E>();
    return s.fromException<E>();
}

// Handlers of a list: a function from one exception type to the result, type erased.
template <class A>
class Handler {
public:
    template <class E, class H>
    static Handler of(H h) {
        Handler x;
        x.f_ = [h = std::move(h)](const SomeExceptionValue& s) -> std::optional<std::function<A()>> {
            if constexpr (detail::isAny<E>) {
                return std::function<A()>([h, s] { return h(s); });
            } else if (const E* e = s.fromException<E>()) {
                return std::function<A()>([h, s, e] { return h(*e); });
            }
            return std::nullopt;
        };
        return x;
    }
    std::optional<std::function<A()>> tryHandle(const SomeExceptionValue& s) const { return f_(s); }

private:
    std::function<std::optional<std::function<A()>>(const SomeExceptionValue&)> f_;
};
// catchesHandler(hs, s): the first handler whose type matches, else s raised again.
template <class A>
A catchesHandler(const std::vector<Handler<A>>& hs, const SomeExceptionValue& s) {
    for (const Handler<A>& h : hs)
        if (auto run = h.tryHandle(s)) return (*run)();
    qz::throwIO(s, raiseStack());
}
template <class F, class A = detail::Res<F>>
    requires std::is_invocable_v<F&>
A catches(F&& f, const std::vector<Handler<A>>& hs) {
    return catch_<SomeExceptionValue>(f, [&](const SomeExceptionValue& s) { return catchesHandler(hs, s); });
}
template <class F, class A = detail::Res<F>>
    requires std::is_invocable_v<F&>
A catchesDeep(F&& f, const std::vector<Handler<A>>& hs) {
    return catches([&] { return evaluateDeep(f()); }, hs);
}

// ---- masking (direct) ----------------------------------------------------------------------------

using qz::mask;
using qz::mask_;
using qz::uninterruptibleMask;
using qz::uninterruptibleMask_;

// ---- clean-up (direct) ---------------------------------------------------------------------------

namespace detail {
// body(), then clean(); when body raises, clean() runs with its own exceptions dropped and
// body's exception propagates.
template <class Body, class Clean>
auto thenCleanUp(Body&& body, Clean&& clean) -> decltype(body()) {
    auto dropping = [&] {
        try {
            clean();
        } catch (...) {
        }
    };
    if constexpr (std::is_void_v<decltype(body())>) {
        try {
            body();
        } catch (...) {
            dropping();
            qz::throwIO(SomeExceptionValue::current(), raiseStack());
        }
        clean();
    } else {
        std::optional<decltype(body())> y;
        try {
            y.emplace(body());
        } catch (...) {
            dropping();
            qz::throwIO(SomeExceptionValue::current(), raiseStack());
        }
        clean();
        return std::move(*y);
    }
}
} // namespace detail

// bracket(acquire, release, use). An action use gives runs before the release.
template <class Acq, class Rel, class Use>
    requires std::is_invocable_v<Acq&>
auto bracket(Acq&& acquire, Rel&& release, Use&& use) {
    return qz::mask([&](const Restore& restore) {
        auto x = acquire();
        return detail::thenCleanUp([&] { return restore([&] { return qz::callAndRun(use, x); }); },
                                   [&] { uninterruptibleMask_([&] { release(x); }); });
    });
}
template <class Acq, class Rel, class Use>
    requires std::is_invocable_v<Acq&>
auto bracket_(Acq&& acquire, Rel&& release, Use&& use) {
    return bracket(acquire, [&](const auto&) { release(); }, qz::valueResult([&](const auto&) { return use(); }));
}
template <class Acq, class Rel, class Use>
    requires std::is_invocable_v<Acq&>
auto bracketOnError(Acq&& acquire, Rel&& release, Use&& use) {
    return qz::mask([&](const Restore& restore) {
        auto x = acquire();
        try {
            return restore([&] { return qz::callAndRun(use, x); });
        } catch (...) {
            try {
                uninterruptibleMask_([&] { release(x); });
            } catch (...) {
            }
            qz::throwIO(SomeExceptionValue::current(), raiseStack());
        }
    });
}
template <class Acq, class Rel, class Use>
    requires std::is_invocable_v<Acq&>
auto bracketOnError_(Acq&& acquire, Rel&& release, Use&& use) {
    return bracketOnError(acquire, [&](const auto&) { release(); }, qz::valueResult([&](const auto&) { return use(); }));
}
// finally(f, fin)
template <class F, class Fin>
    requires std::is_invocable_v<F&>
detail::Res<F> finally(F&& f, Fin&& fin) {
    return qz::uninterruptibleMask([&](const Restore& restore) -> detail::Res<F> {
        return detail::thenCleanUp([&] { return restore(f); }, fin);
    });
}
// withException<E>(f, r): r(e) when f raised an E, synchronous or asynchronous.
template <class E, class F, class R>
    requires std::is_invocable_v<F&>
detail::Res<F> withException(F&& f, R&& r) {
    return qz::uninterruptibleMask([&](const Restore& restore) -> detail::Res<F> {
        auto protectedStep = [&] { return restore(f); };
        return detail::catchRaw<E>(protectedStep, [&](const E& e) -> detail::Res<F> {
            try {
                r(e);
            } catch (...) {
            }
            qz::throwIO(SomeExceptionValue::current(), raiseStack());
        });
    });
}
template <class F, class R>
    requires std::is_invocable_v<F&>
detail::Res<F> onException(F&& f, R&& r) {
    return withException<SomeExceptionValue>(f, [&](const SomeExceptionValue&) { r(); });
}

// ---- folds (Ravelo.Exception.Lens) ---------------------------------------------------------------

// A fold is a callable from SomeExceptionValue to an optional target: its preview.
template <class Fold>
Fold preview(Fold fold) {
    return fold;
}
template <class Fold, class F, class H>
    requires std::is_invocable_v<F&>
detail::Res<F> catching(Fold&& fold, F&& f, H&& h) {
    return catchJust<SomeExceptionValue>(fold, f, h);
}
template <class Fold, class F, class G>
    requires std::is_invocable_v<F&>
detail::Res<F> catching_(Fold&& fold, F&& f, G&& g) {
    return catchJust<SomeExceptionValue>(fold, f, [&](auto&&) { return g(); });
}
template <class Fold, class H, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handling(Fold&& fold, H&& h, F&& f) {
    return catching(fold, f, h);
}
template <class Fold, class G, class F>
    requires std::is_invocable_v<F&>
detail::Res<F> handling_(Fold&& fold, G&& g, F&& f) {
    return catching_(fold, f, g);
}
template <class Fold, class F>
    requires std::is_invocable_v<F&>
auto trying(Fold&& fold, F&& f) {
    return tryJust<SomeExceptionValue>(fold, f);
}
template <class Fold, class F>
    requires std::is_invocable_v<F&>
std::optional<detail::ResU<F>> trying_(Fold&& fold, F&& f) {
    auto r = trying(fold, f);
    if (r.isLeft()) return std::nullopt;
    return std::move(r.right());
}

// ---- monadic forms -------------------------------------------------------------------------------

template <class M, class E, class MA, class H>
    requires MonadRavelo<M>
auto catch_(MA act, H h) {
    return unlifted<M>([act = std::move(act), h = std::move(h)](const RunnerOf<M>& run) {
        return catch_<E>(run(act), [&](const E& e) { return run(h(e))(); });
    });
}
template <class M, class E, class H, class MA>
    requires MonadRavelo<M>
auto handle(H h, MA act) {
    return catch_<M, E>(std::move(act), std::move(h));
}
template <class M, class MA, class H>
    requires MonadRavelo<M>
auto catchAny(MA act, H h) {
    return catch_<M, SomeExceptionValue>(std::move(act), std::move(h));
}
template <class M, class MA, class H>
    requires MonadRavelo<M>
auto catchIO(MA act, H h) {
    return catch_<M, IOException>(std::move(act), std::move(h));
}
template <class M, class E, class MA, class H>
    requires MonadRavelo<M>
auto catchSyncOrAsync(MA act, H h) {
    return unlifted<M>([act = std::move(act), h = std::move(h)](const RunnerOf<M>& run) {
        return catchSyncOrAsync<E>(run(act), [&](const E& e) { return run(h(e))(); });
    });
}
template <class M, class E, class Sel, class MA, class H>
    requires MonadRavelo<M>
auto catchJust(Sel sel, MA act, H h) {
    return unlifted<M>([sel = std::move(sel), act = std::move(act), h = std::move(h)](const RunnerOf<M>& run) {
        return catchJust<E>(sel, run(act), [&](auto b) { return run(h(std::move(b)))(); });
    });
}
template <class M, class E, class Sel, class MA>
    requires MonadRavelo<M>
auto tryJust(Sel sel, MA act) {
    return unlifted<M>([sel = std::move(sel), act = std::move(act)](const RunnerOf<M>& run) { return tryJust<E>(sel, run(act)); });
}
template <class M, class H, class MA>
    requires MonadRavelo<M>
auto handleAny(H h, MA act) {
    return catch_<M, SomeExceptionValue>(std::move(act), std::move(h));
}
template <class M, class E, class MA>
    requires MonadRavelo<M>
auto try_(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return try_<E>(run(act)); });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto tryAny(MA act) {
    return try_<M, SomeExceptionValue>(std::move(act));
}
template <class M, class MA>
    requires MonadRavelo<M>
auto tryIO(MA act) {
    return try_<M, IOException>(std::move(act));
}
template <class M, class E, class MA>
    requires MonadRavelo<M>
auto trySyncOrAsync(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return trySyncOrAsync<E>(run(act)); });
}
template <class M, class MX, class Rel, class Use>
    requires MonadRavelo<M>
auto bracket(MX acquire, Rel release, Use use) {
    return unlifted<M>([acquire = std::move(acquire), release = std::move(release), use = std::move(use)](const RunnerOf<M>& run) {
        return bracket(run(acquire), [&](const auto& x) { run(release(x))(); }, qz::valueResult([&](const auto& x) { return run(use(x))(); }));
    });
}
template <class M, class MX, class MC, class MB>
    requires MonadRavelo<M>
auto bracket_(MX acquire, MC release, MB use) {
    return unlifted<M>([acquire = std::move(acquire), release = std::move(release), use = std::move(use)](const RunnerOf<M>& run) {
        return bracket_(run(acquire), run(release), run(use));
    });
}
template <class M, class MX, class Rel, class Use>
    requires MonadRavelo<M>
auto bracketOnError(MX acquire, Rel release, Use use) {
    return unlifted<M>([acquire = std::move(acquire), release = std::move(release), use = std::move(use)](const RunnerOf<M>& run) {
        return bracketOnError(run(acquire), [&](const auto& x) { run(release(x))(); }, qz::valueResult([&](const auto& x) { return run(use(x))(); }));
    });
}
template <class M, class MA, class MC>
    requires MonadRavelo<M>
auto finally(MA act, MC fin) {
    return unlifted<M>([act = std::move(act), fin = std::move(fin)](const RunnerOf<M>& run) { return finally(run(act), run(fin)); });
}
template <class M, class E, class MA, class R>
    requires MonadRavelo<M>
auto withException(MA act, R r) {
    return unlifted<M>([act = std::move(act), r = std::move(r)](const RunnerOf<M>& run) {
        return withException<E>(run(act), [&](const E& e) { run(r(e))(); });
    });
}
template <class M, class MA, class MC>
    requires MonadRavelo<M>
auto onException(MA act, MC r) {
    return unlifted<M>([act = std::move(act), r = std::move(r)](const RunnerOf<M>& run) { return onException(run(act), run(r)); });
}
template <class M, class H, class MA>
    requires MonadRavelo<M>
auto handleIO(H h, MA act) {
    return catch_<M, IOException>(std::move(act), std::move(h));
}
template <class M, class E, class Sel, class H, class MA>
    requires MonadRavelo<M>
auto handleJust(Sel sel, H h, MA act) {
    return catchJust<M, E>(std::move(sel), std::move(act), std::move(h));
}
template <class M, class E, class H, class MA>
    requires MonadRavelo<M>
auto handleSyncOrAsync(H h, MA act) {
    return catchSyncOrAsync<M, E>(std::move(act), std::move(h));
}
template <class M, class E1, class G, class MA>
    requires MonadRavelo<M>
auto mapExceptionM(G g, MA act) {
    return unlifted<M>([g = std::move(g), act = std::move(act)](const RunnerOf<M>& run) { return mapExceptionM<E1>(g, run(act)); });
}
template <class M, class MX, class MC, class MB>
    requires MonadRavelo<M>
auto bracketOnError_(MX acquire, MC release, MB use) {
    return unlifted<M>([acquire = std::move(acquire), release = std::move(release), use = std::move(use)](const RunnerOf<M>& run) {
        return bracketOnError_(run(acquire), run(release), run(use));
    });
}

// The deep forms: the action's result is forced fully inside the handler's scope.
// evaluateDeep<M>(x) reduces x when the action is made, before it is performed; the action
// then returns it.
template <class M, class A>
    requires MonadRavelo<M>
auto evaluateDeep(A x) {
    x = evaluateDeep(std::move(x));
    return lifted<M>([x = std::move(x)]() mutable { return std::move(x); });
}
template <class M, class E, class MA, class H>
    requires MonadRavelo<M>
auto catchDeep(MA act, H h) {
    return unlifted<M>([act = std::move(act), h = std::move(h)](const RunnerOf<M>& run) {
        return catchDeep<E>(run(act), [&](const E& e) { return run(h(e))(); });
    });
}
template <class M, class MA, class H>
    requires MonadRavelo<M>
auto catchAnyDeep(MA act, H h) {
    return catchDeep<M, SomeExceptionValue>(std::move(act), std::move(h));
}
template <class M, class E, class H, class MA>
    requires MonadRavelo<M>
auto handleDeep(H h, MA act) {
    return catchDeep<M, E>(std::move(act), std::move(h));
}
template <class M, class H, class MA>
    requires MonadRavelo<M>
auto handleAnyDeep(H h, MA act) {
    return catchDeep<M, SomeExceptionValue>(std::move(act), std::move(h));
}
template <class M, class E, class MA>
    requires MonadRavelo<M>
auto tryDeep(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return tryDeep<E>(run(act)); });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto tryAnyDeep(MA act) {
    return tryDeep<M, SomeExceptionValue>(std::move(act));
}

// fromEitherM<M>(act): act's Either result, its Left raised.
template <class M, class MA>
    requires MonadRavelo<M>
auto fromEitherM(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return fromEither(run(act)()); });
}

// The handler lists of the exception classes (Control.Monad.Catch's Handler), whose handlers
// give actions of M: catchesHandler<M>(hs, s) is the first matching handler's action, else an
// action raising s again; catches<M> and catchesDeep<M> take such lists too.
template <class M, class MB>
    requires MonadRavelo<M>
MB catchesHandler(const std::vector<Control::Monad::Catch::Handler<M, MB>>& hs, const SomeExceptionValue& s) {
    for (const auto& h : hs)
        if (std::optional<MB> act = h.tryHandle(s)) return std::move(*act);
    return lifted<M>([s]() -> Control::Monad::Trans::ActionValue<MB> { qz::throwIO(s, raiseStack()); });
}
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto catches(MA act, std::vector<Control::Monad::Catch::Handler<M, MB>> hs) {
    return unlifted<M>([act = std::move(act), hs = std::move(hs)](const RunnerOf<M>& run) {
        return catch_<SomeExceptionValue>(run(act), [&](const SomeExceptionValue& s) { return run(catchesHandler<M>(hs, s))(); });
    });
}
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto catchesDeep(MA act, std::vector<Control::Monad::Catch::Handler<M, MB>> hs) {
    return unlifted<M>([act = std::move(act), hs = std::move(hs)](const RunnerOf<M>& run) {
        return catch_<SomeExceptionValue>([io = run(act)] { return evaluateDeep(io()); },
                                          [&](const SomeExceptionValue& s) { return run(catchesHandler<M>(hs, s))(); });
    });
}

// catches<M>(act, hs): the handlers give actions of M; the first whose type matches runs.
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto catches(MA act, std::vector<Handler<MB>> hs) {
    return unlifted<M>([act = std::move(act), hs = std::move(hs)](const RunnerOf<M>& run) {
        return catch_<SomeExceptionValue>(run(act), [&](const SomeExceptionValue& s) { return run(catchesHandler(hs, s))(); });
    });
}
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto catchesDeep(MA act, std::vector<Handler<MB>> hs) {
    return unlifted<M>([act = std::move(act), hs = std::move(hs)](const RunnerOf<M>& run) {
        return catch_<SomeExceptionValue>([io = run(act)] { return evaluateDeep(io()); },
                                          [&](const SomeExceptionValue& s) { return run(catchesHandler(hs, s))(); });
    });
}

// The fold-based forms: the fold previews an exception; h gets what it found.
template <class M, class Fold, class MA, class H>
    requires MonadRavelo<M>
auto catching(Fold fold, MA act, H h) {
    return catchJust<M, SomeExceptionValue>(std::move(fold), std::move(act), std::move(h));
}
template <class M, class Fold, class MA, class MB>
    requires MonadRavelo<M>
auto catching_(Fold fold, MA act, MB other) {
    return catchJust<M, SomeExceptionValue>(std::move(fold), std::move(act), [other = std::move(other)](auto&&) { return other; });
}
template <class M, class Fold, class H, class MA>
    requires MonadRavelo<M>
auto handling(Fold fold, H h, MA act) {
    return catching<M>(std::move(fold), std::move(act), std::move(h));
}
template <class M, class Fold, class MB, class MA>
    requires MonadRavelo<M>
auto handling_(Fold fold, MB other, MA act) {
    return catching_<M>(std::move(fold), std::move(act), std::move(other));
}
template <class M, class Fold, class MA>
    requires MonadRavelo<M>
auto trying(Fold fold, MA act) {
    return tryJust<M, SomeExceptionValue>(std::move(fold), std::move(act));
}
template <class M, class Fold, class MA>
    requires MonadRavelo<M>
auto trying_(Fold fold, MA act) {
    return unlifted<M>([fold = std::move(fold), act = std::move(act)](const RunnerOf<M>& run) { return trying_(fold, run(act)); });
}

namespace detail {
// The monadic mask forms: body(restore) gives an action of M, and restore maps an action of M
// to one that runs in the masking state the caller had.
template <class M, class Body, class Mask>
auto maskM(Body body, Mask masking) {
    return unlifted<M>([body = std::move(body), masking](const RunnerOf<M>& run) {
        return masking([&](const Restore& r) {
            auto restoreM = [r, run](auto m) {
                using A = Control::Monad::IO_::Unlift::IOResult<decltype(run(m))>;
                return Control::Monad::IO_::Unlift::lifted<M>([r, io = run(m)]() -> A { return r(io); });
            };
            return run(body(restoreM))();
        });
    });
}
} // namespace detail
template <class M, class Body>
    requires MonadRavelo<M>
auto mask(Body body) {
    return detail::maskM<M>(std::move(body), [](auto&& f) { return qz::mask(f); });
}
template <class M, class Body>
    requires MonadRavelo<M>
auto uninterruptibleMask(Body body) {
    return detail::maskM<M>(std::move(body), [](auto&& f) { return qz::uninterruptibleMask(f); });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto mask_(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return qz::mask_(run(act)); });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto uninterruptibleMask_(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return qz::uninterruptibleMask_(run(act)); });
}

} // namespace qz::Ravelo::Exception

// Its own type, apart from sekura's StringException: the representation names this module.
QZ_TYPEABLE(qz::Ravelo::Exception::StringException, "ravelo", "Ravelo.Exception", "StringException")

// Shown as its text whatever the precedence, followed by what comes next.
template <>
struct qz::ShowInstance<qz::Ravelo::Exception::StringException> : qz::ShowDefaults<qz::Ravelo::Exception::StringException> {
    static void showsPrec(qz::Int, const qz::Ravelo::Exception::StringException& e, qz::String& out) {
        out.append(qz::fromUtf8(e.what()));
    }
};
