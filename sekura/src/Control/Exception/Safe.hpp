#pragma once
// The exception discipline over the exception classes (MonadThrow, MonadCatch, MonadMask):
// an exception is synchronous (raised by the running code) or asynchronous (raised from
// outside: a kill, a timeout; derived from SomeAsyncException). Handlers see only synchronous
// exceptions unless the operation's name ends in "Async"; a caught asynchronous one is raised
// again at once, the very object, never a sliced copy. Throwing wraps an asynchronous type in
// SyncExceptionWrapper first; throwTo wraps a synchronous one in AsyncExceptionWrapper.
// Clean-up code runs masked uninterruptibly, and when the protected code and its clean-up
// both fail the protected code's exception propagates.
//
// Every operation takes the monad tag explicitly (catch_<IOm, IOException>(act, h)) and the
// caller's call stack as its last, defaulted parameter, pushed as the exception classes do.
// Stored exceptions are SomeExceptionValue (one value over std::exception_ptr); an exception
// that is not one of the runtime's counts as synchronous.
#include "Control/Monad/Catch.hpp"
#include "Control/Vesk.hpp"
#include "Data/Typeable.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Show.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Thread.hpp"
#include "qz/Utf8.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Control::Exception::Safe {

namespace C = qz::Control::Monad::Catch;
namespace Trans = qz::Control::Monad::Trans;
using Trans::ActionValue;
using C::ExitCase;
using C::ExitCaseAbort;
using C::ExitCaseException;
using C::ExitCaseSuccess;
using C::Handler;

// Marks the exception it holds as synchronous; shown as that exception.
class SyncExceptionWrapper : public SomeException {
public:
    explicit SyncExceptionWrapper(SomeExceptionValue e) : SomeException(e.displayException()), e_(std::move(e)) {}
    const SomeExceptionValue& exception() const noexcept { return e_; }

private:
    SomeExceptionValue e_;
};
// Marks the exception it holds as asynchronous; shown as that exception.
class AsyncExceptionWrapper : public SomeAsyncException {
public:
    explicit AsyncExceptionWrapper(SomeExceptionValue e) : SomeAsyncException(e.displayException()), e_(std::move(e)) {}
    const SomeExceptionValue& exception() const noexcept { return e_; }

private:
    SomeExceptionValue e_;
};

// The message and the call stack of throwString; shown as
// "Control.Exception.Safe.throwString called with:\n\n<msg>\nCalled from:\n" and one line
// "  fn (loc)\n" per entry.
class StringException : public SomeException {
public:
    StringException(std::string message, CallStack stack);
    const std::string& message() const noexcept { return message_; }
    const CallStack& callStack() const noexcept { return stack_; }

private:
    std::string message_;
    CallStack stack_;
};

// The text of a string exception under a header naming its module.
std::string renderStringException(const char* header, const std::string& message, const CallStack& stack);

// isSyncException e
bool isSyncException(const SomeExceptionValue& e) noexcept;
template <class E>
    requires(!std::is_same_v<E, SomeExceptionValue>)
bool isSyncException(const E& e) noexcept {
    if constexpr (std::is_base_of_v<SomeAsyncException, E>) return false;
    else if constexpr (std::is_polymorphic_v<E>) return dynamic_cast<const SomeAsyncException*>(&e) == nullptr;
    else return true;
}
template <class E>
bool isAsyncException(const E& e) noexcept {
    return !isSyncException(e);
}
SomeExceptionValue toSyncException(SomeExceptionValue e);
SomeExceptionValue toAsyncException(SomeExceptionValue e);
template <class E>
    requires(!std::is_same_v<E, SomeExceptionValue>)
SomeExceptionValue toSyncException(E e) {
    return toSyncException(SomeExceptionValue::of(std::move(e)));
}
template <class E>
    requires(!std::is_same_v<E, SomeExceptionValue>)
SomeExceptionValue toAsyncException(E e) {
    return toAsyncException(SomeExceptionValue::of(std::move(e)));
}

CallStack pushSafe(const CallStack& cs, const char* name, std::source_location where = std::source_location::current());

// ---- throwing ------------------------------------------------------------------------------------

// throw_<M, A>(e): raises toSyncException(e).
template <class M, class A, class E>
App<M, A> throw_(E e, const CallStack& cs = {}) {
    return C::throwM<M, A>(toSyncException(std::move(e)), pushSafe(cs, "throwM"));
}
template <class M, class A, class E>
App<M, A> throwIO(E e, const CallStack& cs = {}) {
    return C::throwM<M, A>(toSyncException(std::move(e)), cs.freeze());
}
template <class M, class A, class E>
App<M, A> throwM(E e, const CallStack& cs = {}) {
    return C::throwM<M, A>(toSyncException(std::move(e)), cs.freeze());
}
// throwString<M, A>(msg): a StringException holding the message and the caller's stack.
template <class M, class A>
App<M, A> throwString(std::string msg, const CallStack& cs = CallStack::at("throwString")) {
    return C::throwM<M, A>(toSyncException(StringException(std::move(msg), cs)), pushSafe(cs, "throwM").freeze());
}
// impureThrow e: raises at once (C++ has no value whose evaluation raises).
template <class E>
[[noreturn]] void impureThrow(E e, const CallStack& cs = {}) {
    qz::throwIO(toSyncException(std::move(e)), pushSafe(cs, "throw"));
}
// throwTo<M>(t, e): raises toAsyncException(e) in thread t.
template <class M, class E>
auto throwTo(const ThreadId& t, E e) {
    return Trans::liftIO<M>(qz::IO<Unit>{[t, e = toAsyncException(std::move(e))] {
        qz::throwTo(t, e);
        return Unit{};
    }});
}

// ---- catching ------------------------------------------------------------------------------------

namespace detail {
// The caught exception, to raise again: the very object in flight.
template <class E>
SomeExceptionValue again(const E& e) {
    return C::rethrowable(e);
}
} // namespace detail

// catch_<M, E>(act, h): h for synchronous exceptions of type E; an asynchronous one is raised
// again.
template <class M, class E, class MA, class H>
MA catch_(MA act, H h, const CallStack& cs = {}) {
    CallStack rethrowAt = pushSafe(cs, "throwM");
    return C::catch_<M, E>(
        std::move(act),
        [h = std::move(h), rethrowAt](const E& e) -> MA {
            if (isSyncException(e)) return h(e);
            return C::template throwM<M, ActionValue<MA>>(detail::again(e), rethrowAt);
        },
        pushSafe(cs, "catch"));
}
template <class M, class E, class H, class MA>
MA handle(H h, MA act, const CallStack& cs = {}) {
    return catch_<M, E>(std::move(act), std::move(h), cs.freeze());
}
template <class M, class MA, class H>
MA catchAny(MA act, H h, const CallStack& cs = {}) {
    return catch_<M, SomeExceptionValue>(std::move(act), std::move(h), cs.freeze());
}
template <class M, class H, class MA>
MA handleAny(H h, MA act, const CallStack& cs = {}) {
    return catch_<M, SomeExceptionValue>(std::move(act), std::move(h), cs.freeze());
}
// Input/output errors are never asynchronous: no filter.
template <class M, class MA, class H>
MA catchIO(MA act, H h, const CallStack& cs = {}) {
    return C::catch_<M, IOException>(std::move(act), std::move(h), cs.freeze());
}
template <class M, class H, class MA>
MA handleIO(H h, MA act, const CallStack& cs = {}) {
    return catchIO<M>(std::move(act), std::move(h), cs);
}
template <class M, class E, class MA, class H>
MA catchAsync(MA act, H h, const CallStack& cs = {}) {
    return C::catch_<M, E>(std::move(act), std::move(h), pushSafe(cs, "catch"));
}
template <class M, class E, class H, class MA>
MA handleAsync(H h, MA act, const CallStack& cs = {}) {
    return C::catch_<M, E>(std::move(act), std::move(h), pushSafe(cs, "handle").freeze());
}
// The deep forms first reduce the action's result to normal form (evaluateDeep, below), so an
// exception hidden in a deferred part of it (a qz::Lazy, a qz::List's tail) is raised inside
// the handler's scope.
template <class M, class MA>
MA evaluateDeep(MA act);
template <class M, class E, class MA, class H>
MA catchDeep(MA act, H h, const CallStack& cs = {}) {
    return catch_<M, E>(evaluateDeep<M>(std::move(act)), std::move(h), cs.freeze());
}
template <class M, class E, class H, class MA>
MA handleDeep(H h, MA act, const CallStack& cs = {}) {
    return catch_<M, E>(evaluateDeep<M>(std::move(act)), std::move(h), cs.freeze());
}
template <class M, class MA, class H>
MA catchAnyDeep(MA act, H h, const CallStack& cs = {}) {
    return catchAny<M>(evaluateDeep<M>(std::move(act)), std::move(h), cs);
}
template <class M, class H, class MA>
MA handleAnyDeep(H h, MA act, const CallStack& cs = {}) {
    return catchAny<M>(evaluateDeep<M>(std::move(act)), std::move(h), cs);
}
// catchJust<M, E>(sel, act, h): h of sel(e) when it is present; else e is raised again.
template <class M, class E, class Sel, class MA, class H>
MA catchJust(Sel sel, MA act, H h, const CallStack& cs = {}) {
    CallStack at = pushSafe(cs, "throwM").freeze();
    return catch_<M, E>(
        std::move(act),
        [sel = std::move(sel), h = std::move(h), at](const E& e) -> MA {
            auto b = sel(e);
            if (b) return h(std::move(*b));
            return C::template throwM<M, ActionValue<MA>>(toSyncException(detail::again(e)), at);
        },
        cs);
}
template <class M, class E, class Sel, class H, class MA>
MA handleJust(Sel sel, H h, MA act, const CallStack& cs = {}) {
    return catchJust<M, E>(std::move(sel), std::move(act), std::move(h), cs.freeze());
}

// ---- trying --------------------------------------------------------------------------------------

template <class M, class E, class MA>
auto try_(MA act, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using R = Either<E, A>;
    auto right = qz::MonadInstance<M>::bind(std::move(act), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); });
    return catch_<M, E>(std::move(right), [](const E& e) { return qz::pure<M>(R(Left<E>{e})); }, cs.freeze());
}
template <class M, class MA>
auto tryAny(MA act, const CallStack& cs = {}) {
    return try_<M, SomeExceptionValue>(std::move(act), cs.freeze());
}
template <class M, class MA>
auto tryIO(MA act, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using R = Either<IOException, A>;
    auto right = qz::MonadInstance<M>::bind(std::move(act), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); });
    return C::catch_<M, IOException>(std::move(right), [](const IOException& e) { return qz::pure<M>(R(Left<IOException>{e})); },
                                     cs.freeze());
}
template <class M, class E, class MA>
auto tryAsync(MA act, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using R = Either<E, A>;
    auto right = qz::MonadInstance<M>::bind(std::move(act), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); });
    return C::catch_<M, E>(std::move(right), [](const E& e) { return qz::pure<M>(R(Left<E>{e})); }, pushSafe(cs, "try"));
}
template <class M, class E, class MA>
auto tryDeep(MA act, const CallStack& cs = {}) {
    return try_<M, E>(evaluateDeep<M>(std::move(act)), cs);
}
template <class M, class MA>
auto tryAnyDeep(MA act, const CallStack& cs = {}) {
    return tryAny<M>(evaluateDeep<M>(std::move(act)), cs);
}
template <class M, class E, class Sel, class MA>
auto tryJust(Sel sel, MA act, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using B = typename std::invoke_result_t<Sel&, const E&>::value_type;
    using R = Either<B, A>;
    CallStack at = pushSafe(cs, "throwM").freeze();
    auto right = qz::MonadInstance<M>::bind(std::move(act), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); });
    return catch_<M, E>(
        std::move(right),
        [sel = std::move(sel), at](const E& e) -> App<M, R> {
            auto b = sel(e);
            if (b) return qz::pure<M>(R(Left<B>{std::move(*b)}));
            return C::throwM<M, R>(toSyncException(detail::again(e)), at);
        },
        cs);
}

// ---- handler lists -------------------------------------------------------------------------------

// catchesHandler<M>(hs, e): the first handler whose type matches e; none raises e again.
template <class M, class MA>
MA catchesHandler(const std::vector<Handler<M, MA>>& hs, const SomeExceptionValue& e, const CallStack& cs = {}) {
    for (const Handler<M, MA>& h : hs)
        if (std::optional<MA> a = h.tryHandle(e)) return std::move(*a);
    return C::template throwM<M, ActionValue<MA>>(e, pushSafe(cs, "throwM"));
}
template <class M, class MA>
MA catches(MA act, std::vector<Handler<M, MA>> hs, const CallStack& cs = {}) {
    CallStack at = pushSafe(cs, "catchesHandler");
    return catch_<M, SomeExceptionValue>(
        std::move(act), [hs = std::move(hs), at](const SomeExceptionValue& e) { return catchesHandler<M>(hs, e, at); },
        cs.freeze());
}
template <class M, class MA>
MA catchesDeep(MA act, std::vector<Handler<M, MA>> hs, const CallStack& cs = {}) {
    return Safe::catches<M>(evaluateDeep<M>(std::move(act)), std::move(hs), cs);
}
template <class M, class MA>
MA catchesAsync(MA act, std::vector<Handler<M, MA>> hs, const CallStack& cs = {}) {
    CallStack at = pushSafe(cs, "catchesHandler");
    return C::catch_<M, SomeExceptionValue>(
        std::move(act), [hs = std::move(hs), at](const SomeExceptionValue& e) { return catchesHandler<M>(hs, e, at); },
        pushSafe(pushSafe(cs, "catchAsync"), "catch"));
}

// evaluateDeep<M>(act): the action, then, through liftIO, its result reduced to normal form
// (every deferred part computed, a failure raised) before it is returned.
template <class M, class MA>
MA evaluateDeep(MA act) {
    using A = ActionValue<MA>;
    return M::bind(std::move(act), [](A a) {
        return Trans::liftIO<M>(qz::IO<A>{[a = std::move(a)] {
            qz::Control::Vesk::rnf(a);
            return a;
        }});
    });
}

// ---- clean-up ------------------------------------------------------------------------------------

// ignoreExceptions<M>(act): every exception of act, of any kind, is dropped.
template <class M, class MA>
auto ignoreExceptions(MA act) {
    using A = ActionValue<MA>;
    auto unit = qz::MonadInstance<M>::bind(std::move(act), [](A) { return qz::pure<M>(Unit{}); });
    return C::catch_<M, SomeExceptionValue>(std::move(unit), [](const SomeExceptionValue&) { return qz::pure<M>(Unit{}); },
                                            CallStack().push("catch", SrcLoc{"sekura", "Control.Exception.Safe", "src/Control/Exception/Safe.hpp", 0, 0, 0, 0}));
}

// bracketWithError<M>(acquire, release, use): release(optional exception, x) after use.
template <class M, class MX, class Rel, class Use>
auto bracketWithError(MX acquire, Rel release, Use use, const CallStack& cs = {}) {
    using X = ActionValue<MX>;
    using MB = std::invoke_result_t<Use&, const X&>;
    using B = ActionValue<MB>;
    CallStack at = pushSafe(cs, "uninterruptibleMask_");
    auto rel = [release = std::move(release), at](const X& x, const ExitCase<B>& ec) {
        auto body = [&](std::optional<SomeExceptionValue> e) {
            return C::uninterruptibleMask<M>([mc = release(std::move(e), x)](const auto&) { return mc; }, at);
        };
        if (const ExitCaseException* ex = ec.exception()) return ignoreExceptions<M>(body(ex->exception));
        return qz::MonadInstance<M>::bind(body(std::nullopt), [](auto) { return qz::pure<M>(Unit{}); });
    };
    auto pair = C::generalBracket<M>(std::move(acquire), std::move(rel), std::move(use), cs.freeze());
    return qz::MonadInstance<M>::bind(std::move(pair), [](auto bc) { return qz::pure<M>(std::move(bc.first)); });
}
template <class M, class MX, class Rel, class Use>
auto bracket(MX acquire, Rel release, Use use, const CallStack& cs = {}) {
    using X = ActionValue<MX>;
    return bracketWithError<M>(
        std::move(acquire), [release = std::move(release)](std::optional<SomeExceptionValue>, const X& x) { return release(x); },
        std::move(use), cs.freeze());
}
template <class M, class MX, class MC, class MB>
auto bracket_(MX acquire, MC release, MB use, const CallStack& cs = {}) {
    using X = ActionValue<MX>;
    return bracketWithError<M>(
        std::move(acquire), [release = std::move(release)](std::optional<SomeExceptionValue>, const X&) { return release; },
        [use = std::move(use)](const X&) { return use; }, cs.freeze());
}
template <class M, class MX, class Rel, class Use>
auto bracketOnError(MX acquire, Rel release, Use use, const CallStack& cs = {}) {
    using X = ActionValue<MX>;
    using MB = std::invoke_result_t<Use&, const X&>;
    using B = ActionValue<MB>;
    CallStack at = pushSafe(cs, "uninterruptibleMask_");
    auto rel = [release = std::move(release), at](const X& x, const ExitCase<B>& ec) {
        if (ec.exception())
            return ignoreExceptions<M>(C::uninterruptibleMask<M>([mc = release(x)](const auto&) { return mc; }, at));
        return qz::pure<M>(Unit{});
    };
    auto pair = C::generalBracket<M>(std::move(acquire), std::move(rel), std::move(use), cs.freeze());
    return qz::MonadInstance<M>::bind(std::move(pair), [](auto bc) { return qz::pure<M>(std::move(bc.first)); });
}
template <class M, class MX, class MC, class MB>
auto bracketOnError_(MX acquire, MC release, MB use, const CallStack& cs = {}) {
    using X = ActionValue<MX>;
    return bracketOnError<M>(
        std::move(acquire), [release = std::move(release)](const X&) { return release; },
        [use = std::move(use)](const X&) { return use; }, cs.freeze());
}
// withException<M, E>(act, reaction): reaction(e) when act raised an E (of either kind).
template <class M, class E, class MA, class R>
MA withException(MA act, R reaction, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    CallStack gb = pushSafe(cs, "generalBracket");
    return C::uninterruptibleMask<M>(
        [act = std::move(act), reaction = std::move(reaction), gb](const auto& restore) {
            auto rel = [reaction](const Unit&, const ExitCase<A>& ec) {
                if (const ExitCaseException* ex = ec.exception()) {
                    if constexpr (std::is_same_v<E, SomeExceptionValue>) {
                        return ignoreExceptions<M>(reaction(ex->exception));
                    } else {
                        if (const E* e = ex->exception.template fromException<E>()) return ignoreExceptions<M>(reaction(*e));
                    }
                }
                return qz::pure<M>(Unit{});
            };
            auto pair = C::generalBracket<M>(qz::pure<M>(Unit{}), rel, [act, restore](const Unit&) { return restore(act); }, gb);
            return qz::MonadInstance<M>::bind(std::move(pair), [](auto bc) { return qz::pure<M>(std::move(bc.first)); });
        },
        pushSafe(cs, "uninterruptibleMask"));
}
template <class M, class MA, class MC>
MA onException(MA act, MC reaction, const CallStack& cs = {}) {
    return withException<M, SomeExceptionValue>(std::move(act), [reaction](const SomeExceptionValue&) { return reaction; },
                                                cs.freeze());
}
// finally<M>(act, fin): fin after act however it ends.
template <class M, class MA, class MC>
MA finally(MA act, MC fin, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    CallStack gb = pushSafe(cs, "generalBracket");
    return C::uninterruptibleMask<M>(
        [act = std::move(act), fin = std::move(fin), gb](const auto& restore) {
            auto rel = [fin](const Unit&, const ExitCase<A>& ec) {
                if (ec.exception()) return ignoreExceptions<M>(fin);
                return qz::MonadInstance<M>::bind(fin, [](auto) { return qz::pure<M>(Unit{}); });
            };
            auto pair = C::generalBracket<M>(qz::pure<M>(Unit{}), rel, [act, restore](const Unit&) { return restore(act); }, gb);
            return qz::MonadInstance<M>::bind(std::move(pair), [](auto bc) { return qz::pure<M>(std::move(bc.first)); });
        },
        pushSafe(cs, "uninterruptibleMask"));
}

} // namespace qz::Control::Exception::Safe

// The exception types' representations name this module.
QZ_TYPEABLE(qz::Control::Exception::Safe::SyncExceptionWrapper, "sekura", "Control.Exception.Safe", "SyncExceptionWrapper")
QZ_TYPEABLE(qz::Control::Exception::Safe::AsyncExceptionWrapper, "sekura", "Control.Exception.Safe", "AsyncExceptionWrapper")
QZ_TYPEABLE(qz::Control::Exception::Safe::StringException, "sekura", "Control.Exception.Safe", "StringException")

// A wrapper shows as the exception it holds, and a string exception as its text, whatever the
// precedence and without parentheses, followed by what comes next.
template <>
struct qz::ShowInstance<qz::Control::Exception::Safe::SyncExceptionWrapper> : qz::ShowDefaults<qz::Control::Exception::Safe::SyncExceptionWrapper> {
    static void showsPrec(qz::Int, const qz::Control::Exception::Safe::SyncExceptionWrapper& e, qz::String& out) {
        out.append(qz::fromUtf8(e.exception().show()));
    }
};
template <>
struct qz::ShowInstance<qz::Control::Exception::Safe::AsyncExceptionWrapper> : qz::ShowDefaults<qz::Control::Exception::Safe::AsyncExceptionWrapper> {
    static void showsPrec(qz::Int, const qz::Control::Exception::Safe::AsyncExceptionWrapper& e, qz::String& out) {
        out.append(qz::fromUtf8(e.exception().show()));
    }
};
template <>
struct qz::ShowInstance<qz::Control::Exception::Safe::StringException> : qz::ShowDefaults<qz::Control::Exception::Safe::StringException> {
    static void showsPrec(qz::Int, const qz::Control::Exception::Safe::StringException& e, qz::String& out) {
        out.append(qz::fromUtf8(e.what()));
    }
};
