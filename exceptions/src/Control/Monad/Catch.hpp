/*
 * Gives each monad tag static tables for throwing, catching and masking, and builds the derived
 * operations on those tables, with shortcuts for IO in try_ and bracket. The base monads do the
 * real work: IO, ST and STM return closures that throw C++ exceptions when run, while Either,
 * Maybe and lists return the failure as a value. A transformer forwards to the table of its Inner
 * monad, opening and closing one layer at a time, so a stack is worked down until a base monad is
 * reached. generalBracket is the primitive under bracket, finally and onError: it runs acquire,
 * use and release in that order and tells release through an ExitCase how use ended. In IO the
 * handlers run while the C++ exception is still being handled, and the rethrowing operations
 * depend on that.
 */
#pragma once
// Throwing, catching and masking in any monad: the instances of the exception classes for
// IO, ST, STM, Either SomeException, Maybe, lists, the quotation monad Q and every transformer,
// and the derived operations (try_, handle, catches, bracket, finally, ...).
//
// IO masking is the thread's real masking state (qz/Thread.hpp); the transformers reach it
// through their inner monad. The catch-all operations (catchAll, handleAll, catches,
// onException) see asynchronous exceptions too.
#include "Control/Monad/Catch/Classes.hpp"
#include "Control/Monad/Internal/Transformers.hpp"
#include "Control/Monad/Trans/Class.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "qz/Functor.hpp"
#include "qz/Foldable.hpp"
#include "qz/STM.hpp"
#include "qz/Thread.hpp"

#include <cxxabi.h>

namespace qz::Control::Monad::Catch {

namespace T = qz::Control::Monad::Trans;

// ---- input/output ------------------------------------------------------------------------------

// The restore function of IO: runs an action in a fixed masking state.
struct RestoreIO {
    // Fixed when mask creates the restore function, so restoring goes back to this state even if
    // the thread's masking has changed again since.
    MaskingState state;
    template <class X>
    IO<X> operator()(IO<X> m) const {
        // The state and the action are copied into the closure: nothing changes until the returned
        // action is run, and it stays usable after this object is gone.
        return [s = state, m = std::move(m)] { return qz::detail::thread::withMasking(s, m); };
    }
};

// The caught exception e as a value to rethrow: the very object in flight when e is it (so a
// handler for a base type rethrows the derived object whole), else a copy.
template <class E>
SomeExceptionValue rethrowable(const E& e) {
    // A SomeExceptionValue is already in the form to rethrow, so it is handed back as it is.
    if constexpr (std::is_same_v<E, SomeExceptionValue>) {
        return e;
    } else {
        // Null when nothing is in flight, as when Either carries its exception as a value; the
        // copy at the end serves that case.
        if (std::exception_ptr cur = std::current_exception()) {
            SomeExceptionValue v(cur);
            // Addresses are compared, not contents. An equal exception kept from earlier is a
            // different object and must not be replaced by the one now in flight.
            if (v.fromException<E>() == &e) return v;
        }
        return SomeExceptionValue::of(e);
    }
}

namespace detail {
// Runs f, handing any exception (as a value) to h inside the handler; thread cancellation
// passes through untouched.
template <class F, class H>
auto catchAny(F&& f, H&& h) -> decltype(f()) {
    try {
        return f();
    } catch (abi::__forced_unwind&) {
        // With glibc, thread cancellation unwinds the stack as a forced unwind, and a catch-all
        // handler that swallows it aborts the process. This handler therefore has to come before
        // the general one.
        throw;
    } catch (...) {
        // While h runs the exception is still current, which rethrowable needs in order to find
        // the object in flight.
        return h(SomeExceptionValue::current());
    }
}
// For a concrete E the C++ handler does the filtering, so an exception of another type keeps
// unwinding without being caught and thrown again. SomeExceptionValue stands for every exception,
// hence the detour through catchAny.
template <class E, class F, class H>
auto catchAt(F&& f, H&& h) -> decltype(f()) {
    if constexpr (std::is_same_v<E, SomeExceptionValue>) {
        return catchAny(f, h);
    } else {
        try {
            return f();
        } catch (const E& e) {
            return h(e);
        }
    }
}
} // namespace detail

template <>
struct MonadThrowInstance<IOm> {
    template <class A, class E>
    static IO<A> throwM(E e, const CallStack& cs) {
        // Building the action throws nothing. Each run throws from the captured copy, so one
        // action can be run, and can fail, many times.
        return [e = std::move(e), cs = pushCallStack(cs, "throwIO")]() -> A { throwIO(e, cs); };
    }
};
template <>
struct MonadCatchInstance<IOm> {
    template <class E, class A, class H>
    static IO<A> catch_(IO<A> act, H h, const CallStack&) {
        return [act = std::move(act), h = std::move(h)]() -> A {
            // h(e) only builds the handler's action; the second call runs it at once, inside the
            // C++ handler. Returning it to be run later would leave e referring to an exception
            // object that may be gone.
            return detail::catchAt<E>(act, [&](const auto& e) -> A { return h(e)(); });
        };
    }
};
namespace detail {
// Carries a result together with its type, so that generalBracket can name the pair through
// decltype(...)::type without working out B and C again.
template <class T>
struct Ran {
    using type = T;
    T value;
};
// bracket's release, which does not look at how use ended: it is given no ExitCase.
template <class Rel>
struct ReleaseIgnoringExit {
    Rel release;
    template <class A>
    auto operator()(const A& a) const {
        return release(a);
    }
    template <class A, class E>
    auto operator()(const A& a, const E&) const {
        return release(a);
    }
};
// False for an ordinary release. The specialization below recognises the wrapper by its type, so
// releaseWith makes its choice at compile time.
template <class Rel>
inline constexpr bool ignoresExit = false;
template <class Rel>
inline constexpr bool ignoresExit<ReleaseIgnoringExit<Rel>> = true;
// exit is a function and not a value, so the ExitCase is built from use's result or exception only
// for a release that takes one. B cannot be deduced from the arguments and has to be named by the
// caller.
template <class B, class Rel, class A, class MakeExit>
decltype(auto) releaseWith(const Rel& release, const A& a, MakeExit&& exit) {
    if constexpr (ignoresExit<Rel>) return release(a);
    else return release(a, exit());
}
// One run of the IO bracket. Acquire and release run masked (interruptibly when the caller was
// unmasked), use in the caller's state; release runs once, with how use ended, and an exception
// from use is rethrown after it. Yields (use's result, release's result).
template <class A, class Rel, class Use>
auto runIOBracket(const IO<A>& acquire, const Rel& release, const Use& use, const CallStack& cs) {
    using B = ActionValue<std::invoke_result_t<const Use&, const A&>>;
    using C = ActionValue<decltype(releaseWith<B>(release, std::declval<const A&>(), [] { return ExitCase<B>(ExitCaseAbort{}); }))>;
    using R = Ran<std::pair<B, C>>;
    namespace th = qz::detail::thread;
    // The masking state is switched in place on this thread's record, which is looked up once.
    struct Back {
        th::Core& st;
        MaskingState to;
        // Runs on a normal exit and on unwinding alike, so no path leaves the thread in the wrong
        // state. It only sets the state; delivery of waiting exceptions is left to the explicit
        // deliver calls.
        ~Back() { th::setMasking(st, to); }
    };
    th::Core& st = th::self();
    MaskingState s = th::maskingOf(st);
    // Only the unmasked state is raised, to MaskedInterruptible. Any other state stays as it is,
    // so that a caller who masked uninterruptibly does not become interruptible in here.
    MaskingState protect = s == MaskingState::Unmasked ? MaskingState::MaskedInterruptible : s;
    // Masking starts before acquire runs. If it came later, an asynchronous exception could arrive
    // when the resource was already held but catchAny was not yet entered, and release would be
    // skipped.
    th::setMasking(st, protect);
    R r = [&] {
        // Declared first and so destroyed last: the caller's state comes back only after release
        // has finished. An exception from acquire also leaves through here, without a release,
        // since there is no resource yet.
        Back back{st, s};
        A a = acquire();
        B b = catchAny(
            [&] {
                // use runs in the caller's state; unmasking delivers what waits for this thread.
                th::setMasking(st, s);
                // Destroyed during unwinding, before the handler below starts, so release runs in
                // the protected state even when use throws. It is in place before deliver, and an
                // exception delivered there counts as a failure of use and still leads to release.
                Back again{st, protect};
                if (s == MaskingState::Unmasked) th::deliver(st, false);
                return use(a)();
            },
            [&](const SomeExceptionValue& e) -> B {
                // If release throws here, its exception leaves instead of e, because the rethrow
                // on the next line is not reached.
                releaseWith<B>(release, a, [&] { return ExitCase<B>(ExitCaseException{e}); })();
                return MonadThrowInstance<IOm>::throwM<B>(e, pushCallStack(cs, "throwM"))();
            });
        // Outside catchAny on purpose of order: an exception thrown by this release goes straight
        // out and cannot cause a second release.
        C c = releaseWith<B>(release, a, [&] { return ExitCase<B>(ExitCaseSuccess<B>{b}); })();
        return R{std::pair<B, C>(std::move(b), std::move(c))};
    }();
    // Reached only when everything succeeded, with the resource released and the caller's state
    // back in place. An exception delivered here discards r, but nothing is left unreleased.
    if (s == MaskingState::Unmasked) th::deliver(st, false);
    return r;
}
} // namespace detail

template <>
struct MonadMaskInstance<IOm> {
    using Restore = RestoreIO;
    template <class Body>
    static auto mask(Body body, const CallStack&) {
        using MB = std::invoke_result_t<Body&, const RestoreIO&>;
        // body is called afresh in each run of the action, with the restore state that qz::mask
        // hands over in that run, so one masked action can be run from places with different
        // masking states.
        return MB([body = std::move(body)] {
            return qz::mask([&](const qz::Restore& r) { return body(RestoreIO{r.state})(); });
        });
    }
    template <class Body>
    static auto uninterruptibleMask(Body body, const CallStack&) {
        using MB = std::invoke_result_t<Body&, const RestoreIO&>;
        return MB([body = std::move(body)] {
            return qz::uninterruptibleMask([&](const qz::Restore& r) { return body(RestoreIO{r.state})(); });
        });
    }
    template <class A, class Rel, class Use>
    static auto generalBracket(IO<A> acquire, Rel release, Use use, const CallStack& cs) {
        // The decltype operand is not evaluated. It names the pair type only, and the bracket
        // itself runs when the returned action does.
        return IO<typename decltype(detail::runIOBracket(acquire, release, use, cs))::type>(
            [acquire = std::move(acquire), release = std::move(release), use = std::move(use), cs] {
                return detail::runIOBracket(acquire, release, use, cs).value;
            });
    }
};

// ---- state threads and transactional memory -----------------------------------------------------

template <>
struct MonadThrowInstance<STm> {
    template <class A, class E>
    static ST<A> throwM(E e, const CallStack& cs) {
        // Deferred as in IO: a throwM in a branch that is not run has no effect.
        return ST<A>{[e = std::move(e), cs = pushCallStack(cs, "throwIO")]() -> A { throwIO(e, cs); }};
    }
};
template <>
struct MonadThrowInstance<STMm> {
    template <class A, class E>
    static qz::STM<A> throwM(E e, const CallStack&) {
        // The exception is wrapped once, when the action is built. In each run the transaction
        // check comes before the rethrow and so takes precedence over it.
        return [e = SomeExceptionValue::of(std::move(e))]() -> A {
            qz::detail::stm::requireTransaction("throwSTM");
            e.rethrow();
        };
    }
};
template <>
struct MonadCatchInstance<STMm> {
    template <class E, class A, class H>
    static qz::STM<A> catch_(qz::STM<A> act, H h, const CallStack&) {
        return [act = std::move(act), h = std::move(h)]() -> A {
            // catchSTM needs a C++ type to match, so the catch-all case names std::exception. The
            // reference it passes is ignored, because current() takes the whole object in flight
            // with its derived type.
            if constexpr (std::is_same_v<E, SomeExceptionValue>)
                return catchSTM<std::exception>(act, [&](const std::exception&) -> A { return h(SomeExceptionValue::current())(); });
            else
                return catchSTM<E>(act, [&](const E& e) -> A { return h(e)(); });
        };
    }
};

// ---- pure monads -----------------------------------------------------------------------------------

// Either SomeException: the exception travels in the result.
template <>
struct MonadThrowInstance<T::EitherM<SomeExceptionValue>> {
    template <class A, class E>
    static Either<SomeExceptionValue, A> throwM(E e, const CallStack&) {
        // No C++ exception is thrown: the Left exists as soon as throwM is called, and binds after
        // it pass it along.
        return Left<SomeExceptionValue>{SomeExceptionValue::of(std::move(e))};
    }
};
template <>
struct MonadCatchInstance<T::EitherM<SomeExceptionValue>> {
    template <class E, class A, class H>
    static Either<SomeExceptionValue, A> catch_(Either<SomeExceptionValue, A> act, H h, const CallStack&) {
        // A Right passes untouched. For a Left, fromException yields null when the exception held
        // is not an E, and act is then returned as it came, which is how an unmatched exception
        // travels on in this monad.
        if (act.isRight()) return act;
        if constexpr (std::is_same_v<E, SomeExceptionValue>) return h(act.left());
        else if (const E* e = act.left().template fromException<E>()) return h(*e);
        else return act;
    }
};
struct RestoreId {
    // A template, so that one masked body can restore actions of different result types.
    template <class X>
    X operator()(X x) const {
        return x;
    }
};
// Masking where no asynchronous exception can arrive: the body runs as it is, and its restore
// leaves an action unchanged.
struct MaskNothing {
    using Restore = RestoreId;
    template <class Body>
    static auto mask(Body body, const CallStack&) {
        // Called at once and not deferred, since an Either action is already its own result.
        return body(RestoreId{});
    }
    template <class Body>
    static auto uninterruptibleMask(Body body, const CallStack&) {
        return body(RestoreId{});
    }
};
template <>
struct MonadMaskInstance<T::EitherM<SomeExceptionValue>> : MaskNothing {
    // acquire arrives already evaluated, so only use and release are left to call. If use gives
    // Left x and release gives Right c, the result is Left x; if release gives Left y instead, it
    // is Left y; Right b and Right c give the pair (b, c).
    template <class A, class Rel, class Use>
    static auto generalBracket(Either<SomeExceptionValue, A> acquire, Rel release, Use use, const CallStack&) {
        using B = ActionValue<std::invoke_result_t<Use&, const A&>>;
        using C = ActionValue<std::invoke_result_t<Rel&, const A&, ExitCase<B>>>;
        using R = Either<SomeExceptionValue, std::pair<B, C>>;
        // A failed acquire leaves nothing to release, so neither use nor release is called.
        if (acquire.isLeft()) return R(Left<SomeExceptionValue>{acquire.left()});
        const A& a = acquire.right();
        auto ub = use(a);
        if (ub.isLeft()) {
            auto rc = release(a, ExitCase<B>(ExitCaseException{ub.left()}));
            // release's own failure replaces the one from use, the same precedence as in the IO
            // bracket.
            return R(Left<SomeExceptionValue>{rc.isLeft() ? rc.left() : ub.left()});
        }
        // use's value is passed on without being moved; it is still needed for the pair, and only
        // the last return moves it.
        auto rc = release(a, ExitCase<B>(ExitCaseSuccess<B>{ub.right()}));
        if (rc.isLeft()) return R(Left<SomeExceptionValue>{rc.left()});
        return R(Right<std::pair<B, C>>{{std::move(ub.right()), std::move(rc.right())}});
    }
};
// Maybe and lists: the exception is dropped, never looked at.
template <>
struct MonadThrowInstance<MaybeM> {
    template <class A, class E>
    static std::optional<A> throwM(E&&, const CallStack&) {
        return std::nullopt;
    }
};
template <>
struct MonadThrowInstance<T::ListM> {
    template <class A, class E>
    static std::vector<A> throwM(E&&, const CallStack&) {
        // An empty list, so within a list computation this branch adds no results while its
        // sibling branches go on.
        return {};
    }
};
// The runtime's own tags for these types (what qz::TagOf finds for them) have the same tables.
template <>
struct MonadThrowInstance<MaybeF> : MonadThrowInstance<MaybeM> {};
template <>
struct MonadThrowInstance<ListF> : MonadThrowInstance<T::ListM> {};
// Inherits the static functions, so both tags for Either share one implementation and a change to
// it reaches both.
template <>
struct MonadThrowInstance<Partial<EitherF, SomeExceptionValue>> : MonadThrowInstance<T::EitherM<SomeExceptionValue>> {};
template <>
struct MonadCatchInstance<Partial<EitherF, SomeExceptionValue>> : MonadCatchInstance<T::EitherM<SomeExceptionValue>> {};
template <>
struct MonadMaskInstance<Partial<EitherF, SomeExceptionValue>> : MonadMaskInstance<T::EitherM<SomeExceptionValue>> {};
// Q: a failure of the quotation with the exception's rendered text.
template <>
struct MonadThrowInstance<Language::Lomen::Zyntax::Syntax::QM> {
    template <class A, class E>
    static Language::Lomen::Zyntax::Syntax::Q<A> throwM(E e, const CallStack&) {
        // The text is rendered when throwM is called, and the text is all that goes into the Q
        // action: neither the exception's type nor the call stack goes with it.
        return Language::Lomen::Zyntax::Syntax::fail<A>(SomeExceptionValue::of(std::move(e)).show());
    }
};

// ---- the transformers ---------------------------------------------------------------------------

namespace detail {
// The transformers whose instances lift the inner monad's: every one the effect classes know
// but AccumT and SelectT.
template <class TM>
concept LiftingTransformer = Monad::Internal::KnownTransformer<TM> && !Monad::Internal::IsTag<TM, T::Accum::AccumTm> &&
                             !Monad::Internal::IsTag<TM, T::Select::SelectTm>;
} // namespace detail

// throwM lifts the inner throwM.
template <class TM>
    requires(detail::LiftingTransformer<TM> && MonadThrow<typename TM::Inner>)
struct MonadThrowInstance<TM> {
    template <class A, class E>
    static auto throwM(E e, const CallStack& cs) {
        // The exception is raised in the inner monad and not as this layer's own failure: over
        // ExceptT it passes underneath and does not become a Left. Each layer pushes its own
        // throwM entry before going down.
        return TM::lift(MonadThrowInstance<typename TM::Inner>::template throwM<A>(std::move(e), pushCallStack(cs, "throwM")));
    }
};
// catch_ is the transformer's liftCatch of the inner catch_.
template <class TM>
    requires(detail::LiftingTransformer<TM> && !Monad::Internal::IsTag<TM, T::Cont::ContTm> && MonadCatch<typename TM::Inner>)
struct MonadCatchInstance<TM> {
    // The handler must return the same action type as act. ContT is kept out by the constraint, so
    // it gets throwM from the table above but no catch_ from this one.
    template <class E, class MA, class H>
    static MA catch_(MA act, H h, const CallStack& cs) {
        using M = typename TM::Inner;
        // Generic in both arguments because what a layer passes down differs: the inner action of
        // a StateT yields a value with its state, that of an ExceptT an Either.
        auto inner = [cs = pushCallStack(cs, "catch")](auto a, auto ih) {
            return MonadCatchInstance<M>::template catch_<E>(std::move(a), std::move(ih), cs);
        };
        // liftCatch is called unqualified, so overload resolution on act's type picks the one for
        // this transformer.
        return liftCatch(inner, std::move(act), std::move(h));
    }
};

namespace detail {
// Per transformer: how an action is run at the inner level (with its environment and state)
// and wrapped back, for mask and its restore.
template <class TM>
struct Layer;
template <class M>
struct Layer<T::Identity::IdentityTm<M>> {
    struct Ctx {};
    template <class A>
    static App<M, A> run(const T::Identity::IdentityT<M, A>& m, const Ctx&) {
        return m.runIdentityT;
    }
    // There is no context to wait for, so f is called immediately. What it returns is an inner
    // action, and over IO building that action does not yet run it.
    template <class A, class F>
    static T::Identity::IdentityT<M, A> wrap(F f) {
        return {f(Ctx{})};
    }
};
template <class R, class M>
struct Layer<T::Reader::ReaderTm<R, M>> {
    using Ctx = R;
    template <class A>
    static App<M, A> run(const T::Reader::ReaderT<R, M, A>& m, const Ctx& r) {
        return m.runReaderT(r);
    }
    template <class A, class F>
    static T::Reader::ReaderT<R, M, A> wrap(F f) {
        // f already has the shape of a reader function, from the environment to an inner action,
        // so it is stored and not called.
        return {std::move(f)};
    }
};
template <class Form, class S, class M>
struct Layer<T::State::StateTmF<Form, S, M>> {
    using Ctx = T::Cell<S>;
    // The state is handed on as a cell and is not forced here, so masking alone does not compute
    // it.
    template <class A>
    static auto run(const T::State::StateTF<Form, S, M, A>& m, const Ctx& s) {
        return m.runStateT(s);
    }
    template <class A, class F>
    static T::State::StateTF<Form, S, M, A> wrap(F f) {
        // f waits for a state and is called once for each run of the resulting action, with the
        // state of that run.
        return {[f = std::move(f)](T::Cell<S> s) { return f(s); }};
    }
};
template <class Form, class W, class M>
struct Layer<T::Writer::WriterTmF<Form, W, M>> {
    // Empty because a writer takes no input. Its output comes out inside the inner action's value,
    // so mask and restore carry it along untouched.
    struct Ctx {};
    template <class A>
    static auto run(const T::Writer::WriterTF<Form, W, M, A>& m, const Ctx&) {
        return m.runWriterT;
    }
    template <class A, class F>
    static T::Writer::WriterTF<Form, W, M, A> wrap(F f) {
        return {f(Ctx{})};
    }
};
template <class Form, class R, class W, class S, class M>
struct Layer<T::RWS::RWSTmF<Form, R, W, S, M>> {
    using Ctx = std::pair<R, T::Cell<S>>;
    template <class A>
    static auto run(const T::RWS::RWSTF<Form, R, W, S, M, A>& m, const Ctx& rs) {
        return m.runRWST(rs.first, rs.second);
    }
    template <class A, class F>
    static T::RWS::RWSTF<Form, R, W, S, M, A> wrap(F f) {
        // Environment and state arrive as two arguments and travel as one pair, which run takes
        // apart again in the same order.
        return {[f = std::move(f)](const R& r, T::Cell<S> s) { return f(Ctx(r, std::move(s))); }};
    }
};
template <class M>
struct Layer<T::Maybe::MaybeTm<M>> {
    struct Ctx {};
    template <class A>
    static auto run(const T::Maybe::MaybeT<M, A>& m, const Ctx&) {
        // Nothing is just one of the values of the inner action, so masking treats it like any
        // other result.
        return m.runMaybeT;
    }
    template <class A, class F>
    static T::Maybe::MaybeT<M, A> wrap(F f) {
        return {f(Ctx{})};
    }
};
template <class E, class M>
struct Layer<T::Except::ExceptTm<E, M>> {
    struct Ctx {};
    template <class A>
    static auto run(const T::Except::ExceptT<E, M, A>& m, const Ctx&) {
        // A Left is an ordinary value at the inner level: a masked body that ends in one leaves
        // the inner mask by the normal path, without a throw.
        return m.runExceptT;
    }
    template <class A, class F>
    static T::Except::ExceptT<E, M, A> wrap(F f) {
        return {f(Ctx{})};
    }
};

// The restore function of a transformer, built from the inner one: runs the given action's
// inner action through the inner restore, with the same environment and state.
template <class TM, class U>
struct RestoreT {
    // The inner layer's restore, which is itself a RestoreT in a deeper stack. For StateT over
    // ReaderT over IO there are two RestoreT layers around one RestoreIO.
    U u;
    template <class MA>
    MA operator()(MA m) const {
        using L = Layer<TM>;
        // c is the context at the point where the restored action is reached, not the one mask
        // started with. If a StateT body puts 5 and then runs the restored m, m starts from 5.
        return L::template wrap<typename MA::value_type>(
            [u = u, m = std::move(m)](const typename L::Ctx& c) { return u(L::run(m, c)); });
    }
};

// Serves both masks: the flag selects the name pushed on the call stack and the function called in
// the inner table, and nothing else differs.
template <class TM, bool Uninterruptible, class Body>
auto maskLayer(Body body, const CallStack& cs) {
    using L = Layer<TM>;
    using M = typename TM::Inner;
    using Restore = RestoreT<TM, typename MonadMaskInstance<M>::Restore>;
    using MB = std::invoke_result_t<Body&, const Restore&>;
    CallStack pushed = pushCallStack(cs, Uninterruptible ? "uninterruptibleMask" : "mask");
    // The context is known first and the inner restore second. Only with both at hand can body be
    // called and its action be run down to the inner level.
    return L::template wrap<typename MB::value_type>([body = std::move(body), pushed](const typename L::Ctx& c) {
        auto inner = [body, c](const auto& u) {
            // The type of body's action was computed from the Restore named by the inner table, so
            // the u passed in has to be of that type.
            Restore r{u};
            return L::run(body(r), c);
        };
        if constexpr (Uninterruptible) return MonadMaskInstance<M>::uninterruptibleMask(inner, pushed);
        else return MonadMaskInstance<M>::mask(inner, pushed);
    });
}

} // namespace detail

// Shared base of the transformer tables. It supplies both masks and the restore type, and each
// derived table adds its own generalBracket, because only the bracket depends on how a layer
// carries state or failure.
template <class TM>
struct MaskThroughLayer {
    template <class Body>
    static auto mask(Body body, const CallStack& cs) {
        return detail::maskLayer<TM, false>(std::move(body), cs);
    }
    template <class Body>
    static auto uninterruptibleMask(Body body, const CallStack& cs) {
        return detail::maskLayer<TM, true>(std::move(body), cs);
    }
    using Restore = detail::RestoreT<TM, typename MonadMaskInstance<typename TM::Inner>::Restore>;
};

// IdentityT and ReaderT: the inner bracket with the environment; the exit case unchanged.
template <class TM, class Acq, class Rel, class Use>
auto bracketPassingThrough(Acq acquire, Rel release, Use use, const CallStack& cs) {
    using L = detail::Layer<TM>;
    using M = typename TM::Inner;
    using A = typename Acq::value_type;
    using B = typename std::invoke_result_t<Use&, const A&>::value_type;
    using C = typename std::invoke_result_t<Rel&, const A&, ExitCase<B>>::value_type;
    CallStack pushed = pushCallStack(cs, "generalBracket");
    // acquire, use and release all get the same c. Neither layer changes its context while
    // running, so no step has to hand a new one to the next.
    return L::template wrap<std::pair<B, C>>([=](const typename L::Ctx& c) {
        return MonadMaskInstance<M>::generalBracket(
            L::run(acquire, c), [release, c](const A& a, const ExitCase<B>& ec) { return L::run(release(a, ec), c); },
            [use, c](const A& a) { return L::run(use(a), c); }, pushed);
    });
}

template <class M>
struct MonadMaskInstance<T::Identity::IdentityTm<M>> : MaskThroughLayer<T::Identity::IdentityTm<M>> {
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        return bracketPassingThrough<T::Identity::IdentityTm<M>>(std::move(acquire), std::move(release), std::move(use), cs);
    }
};
template <class R, class M>
struct MonadMaskInstance<T::Reader::ReaderTm<R, M>> : MaskThroughLayer<T::Reader::ReaderTm<R, M>> {
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        return bracketPassingThrough<T::Reader::ReaderTm<R, M>>(std::move(acquire), std::move(release), std::move(use), cs);
    }
};

namespace detail {
// The bracket with state and output: values at the inner level are (value, state, output)
// in the transformer's own shape; Shape says how to take them apart and put them together.
template <class TM, class Shape, class Acq, class Rel, class Use>
auto bracketThreading(Acq acquire, Rel release, Use use, const CallStack& cs) {
    using L = Layer<TM>;
    using M = typename TM::Inner;
    using A = typename Acq::value_type;
    using B = typename std::invoke_result_t<Use&, const A&>::value_type;
    using C = typename std::invoke_result_t<Rel&, const A&, ExitCase<B>>::value_type;
    CallStack pushed = pushCallStack(cs, "generalBracket");
    // Starting from c0, acquire yields (a, s1, w1), use runs from s1 and yields (b, s2, w2), and
    // release runs from s2 and yields (c, s3, w3). The result is the pair (b, c) with state s3 and
    // the three outputs in order: "a", "b" and "c" written by the steps come out as "abc".
    return L::template wrap<std::pair<B, C>>([=](const typename L::Ctx& c0) {
        using IA = ActionValue<decltype(L::run(acquire, c0))>; // (a, s1, w1)
        using IB = ActionValue<decltype(L::run(use(std::declval<const A&>()), c0))>;
        // acquire's output is put in front of use's here, so that b2 carries all that was written
        // so far and release needs to look at one value only.
        auto innerUse = [use, c0](const IA& a1) {
            return qz::MonadInstance<M>::bind(L::run(use(Shape::value(a1)), Shape::next(c0, a1)),
                           [a1](IB b2) { return qz::pure<M>(Shape::addOutput(Shape::output(a1), std::move(b2))); });
        };
        auto innerRelease = [release, c0](const IA& a1, const ExitCase<IB>& ec) {
            const A& a = Shape::value(a1);
            // Success at the inner level means that use ran to its end, so release continues from
            // the state and output that use left.
            if (auto s = ec.success()) {
                const IB& b2 = s->value;
                auto w12 = Shape::output(b2);
                return qz::MonadInstance<M>::bind(L::run(release(a, ExitCase<B>(ExitCaseSuccess<B>{Shape::value(b2)})), Shape::next(c0, b2)),
                               [w12](auto c3) { return qz::pure<M>(Shape::addOutput(w12, std::move(c3))); });
            }
            // Without a result from use there is no later state or output to continue from.
            // release falls back to what acquire left and does not see the changes use made.
            ExitCase<B> ec2 = ec.exception() ? ExitCase<B>(*ec.exception()) : ExitCase<B>(ExitCaseAbort{});
            auto w1 = Shape::output(a1);
            // Both returns of this lambda must have the same type, so the output is added on this
            // path too, even where the inner bracket rethrows and drops the result, as IO does.
            return qz::MonadInstance<M>::bind(L::run(release(a, ec2), Shape::next(c0, a1)),
                           [w1](auto c3) { return qz::pure<M>(Shape::addOutput(w1, std::move(c3))); });
        };
        // The inner bracket gives the results of use and release, each with its own state and
        // output, and combine merges them into one.
        return qz::MonadInstance<M>::bind(MonadMaskInstance<M>::generalBracket(L::run(acquire, c0), innerRelease, innerUse, pushed),
                       [](auto bc) { return qz::pure<M>(Shape::combine(std::move(bc.first), std::move(bc.second))); });
    });
}
// The empty output of a state layer; with it bracketThreading needs no separate path for layers
// that write nothing.
struct NoOutput {};
// Results, states and outputs are cells: the resource and the use's result are forced (the
// release step needs them); the pair of results is left to be computed on demand.
template <class B, class C>
T::Cell<std::pair<B, C>> pairCells(T::Cell<B> b, T::Cell<C> c) {
    // The closure owns both cells, so they outlive the call to combine. A cell that was already
    // forced, as use's result is on the success path, is only read again.
    return T::Cell<std::pair<B, C>>::defer([b = std::move(b), c = std::move(c)] { return std::pair<B, C>(b.force(), c.force()); });
}
template <class Form, class S>
struct StateShape {
    // Returns a reference into p's cell, so p must outlive its use; innerRelease relies on a1
    // staying alive while release is called.
    template <class X>
    static const X& value(const T::State::StateOut<X, S>& p) { return p.first.force(); }
    // The earlier state is ignored, since the one that came out of p replaces it.
    template <class X>
    static T::Cell<S> next(const T::Cell<S>&, const T::State::StateOut<X, S>& p) { return p.second; }
    template <class X>
    static NoOutput output(const T::State::StateOut<X, S>&) { return {}; }
    template <class X>
    static T::State::StateOut<X, S> addOutput(NoOutput, T::State::StateOut<X, S> p) { return p; }
    template <class B, class C>
    static T::State::StateOut<std::pair<B, C>, S> combine(T::State::StateOut<B, S> b, T::State::StateOut<C, S> c) {
        // Only release's state is kept. release started from use's state, so use's changes are
        // already in it.
        return {pairCells(std::move(b.first), std::move(c.first)), std::move(c.second)};
    }
};
template <class Form, class W>
struct WriterShape {
    template <class X>
    static const X& value(const T::Writer::WriterOut<X, W>& p) { return p.first.force(); }
    // A writer step does not change the context, so the same one goes on to the next step.
    template <class Ctx, class X>
    static Ctx next(const Ctx& c, const T::Writer::WriterOut<X, W>&) { return c; }
    template <class X>
    static const T::Cell<W>& output(const T::Writer::WriterOut<X, W>& p) { return p.second; }
    template <class X>
    static T::Writer::WriterOut<X, W> addOutput(const T::Cell<W>& w, T::Writer::WriterOut<X, W> p) {
        // w goes first because appending need not be commutative: "ab" added to a p that wrote "c"
        // has to give "abc".
        p.second = T::appendCells<Form>(w, std::move(p.second));
        return p;
    }
    template <class B, class C>
    static T::Writer::WriterOut<std::pair<B, C>, W> combine(T::Writer::WriterOut<B, W> b, T::Writer::WriterOut<C, W> c) {
        // innerRelease has already put b's output in front of c's. With b at "ab" and c at "abc"
        // the answer is "abc"; appending b's again would repeat it.
        return {pairCells(std::move(b.first), std::move(c.first)), std::move(c.second)};
    }
};
template <class Form, class R, class W, class S>
struct RWSShape {
    using Ctx = std::pair<R, T::Cell<S>>;
    // The tuple is (value, state, output), and the indices 0, 1 and 2 in this shape rely on that
    // order.
    template <class X>
    static const X& value(const T::RWS::RWSOut<X, S, W>& t) { return std::get<0>(t).force(); }
    // The environment is kept and the state replaced, so a step sees the state changes of the one
    // before it but the same environment.
    template <class X>
    static Ctx next(const Ctx& c, const T::RWS::RWSOut<X, S, W>& t) { return {c.first, std::get<1>(t)}; }
    template <class X>
    static const T::Cell<W>& output(const T::RWS::RWSOut<X, S, W>& t) { return std::get<2>(t); }
    template <class X>
    static T::RWS::RWSOut<X, S, W> addOutput(const T::Cell<W>& w, T::RWS::RWSOut<X, S, W> t) {
        std::get<2>(t) = T::appendCells<Form>(w, std::move(std::get<2>(t)));
        return t;
    }
    template <class B, class C>
    static T::RWS::RWSOut<std::pair<B, C>, S, W> combine(T::RWS::RWSOut<B, S, W> b, T::RWS::RWSOut<C, S, W> c) {
        // Value cells come from both steps, state and output from release alone, whose run already
        // took in those of use.
        return {pairCells(std::move(std::get<0>(b)), std::move(std::get<0>(c))), std::move(std::get<1>(c)), std::move(std::get<2>(c))};
    }
};
} // namespace detail

template <class Form, class S, class M>
struct MonadMaskInstance<T::State::StateTmF<Form, S, M>> : MaskThroughLayer<T::State::StateTmF<Form, S, M>> {
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        return detail::bracketThreading<T::State::StateTmF<Form, S, M>, detail::StateShape<Form, S>>(std::move(acquire), std::move(release),
                                                                                                       std::move(use), cs);
    }
};
template <class Form, class W, class M>
struct MonadMaskInstance<T::Writer::WriterTmF<Form, W, M>> : MaskThroughLayer<T::Writer::WriterTmF<Form, W, M>> {
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        return detail::bracketThreading<T::Writer::WriterTmF<Form, W, M>, detail::WriterShape<Form, W>>(std::move(acquire), std::move(release),
                                                                                                          std::move(use), cs);
    }
};
template <class Form, class R, class W, class S, class M>
struct MonadMaskInstance<T::RWS::RWSTmF<Form, R, W, S, M>> : MaskThroughLayer<T::RWS::RWSTmF<Form, R, W, S, M>> {
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        return detail::bracketThreading<T::RWS::RWSTmF<Form, R, W, S, M>, detail::RWSShape<Form, R, W, S>>(
            std::move(acquire), std::move(release), std::move(use), cs);
    }
};

// ExceptT: a Left from use is an abort for release; release's Left wins over use's.
template <class E, class M>
struct MonadMaskInstance<T::Except::ExceptTm<E, M>> : MaskThroughLayer<T::Except::ExceptTm<E, M>> {
    // The inner bracket sees each Either as a plain value and does not stop at a Left, so innerUse
    // and innerRelease both have to test for it. If use gives Left x and release succeeds, the
    // result is Left x; if release gives Left y, it is Left y.
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        using A = typename Acq::value_type;
        using B = typename std::invoke_result_t<Use&, const A&>::value_type;
        using C = typename std::invoke_result_t<Rel&, const A&, ExitCase<B>>::value_type;
        using EA = Either<E, A>;
        using EB = Either<E, B>;
        using EC = Either<E, C>;
        auto innerUse = [use](const EA& ea) {
            // use is skipped, but the inner bracket still counts this as a success and goes on to
            // innerRelease.
            if (ea.isLeft()) return qz::pure<M>(EB(Left<E>{ea.left()}));
            return use(ea.right()).runExceptT;
        };
        auto innerRelease = [release](const EA& ea, const ExitCase<EB>& ec) {
            // No resource was obtained, so release is not called. Passing the Left on gives the
            // final bind a value to inspect.
            if (ea.isLeft()) return qz::pure<M>(EC(Left<E>{ea.left()}));
            const A& a = ea.right();
            if (auto s = ec.success()) {
                if (s->value.isRight()) return release(a, ExitCase<B>(ExitCaseSuccess<B>{s->value.right()})).runExceptT;
                // use ended with a Left, so there is neither a B nor an exception to report, and
                // release is told of an abort.
                return release(a, ExitCase<B>(ExitCaseAbort{})).runExceptT;
            }
            // An exception raised in the inner monad is reported to release as an exception, in
            // contrast to a Left of this layer.
            if (auto x = ec.exception()) return release(a, ExitCase<B>(*x)).runExceptT;
            // An abort can come from below, for example from an ExceptT or MaybeT further down the
            // stack, and is passed up as an abort.
            return release(a, ExitCase<B>(ExitCaseAbort{})).runExceptT;
        };
        using R = Either<E, std::pair<B, C>>;
        return T::Except::ExceptT<E, M, std::pair<B, C>>{qz::MonadInstance<M>::bind(
            MonadMaskInstance<M>::generalBracket(std::move(acquire.runExceptT), innerRelease, innerUse,
                                                 pushCallStack(cs, "generalBracket")),
            [](std::pair<EB, EC> bc) {
                // release is tested first, which is what gives its Left precedence. After a failed
                // acquire both sides hold the same Left, so the order then makes no difference.
                if (bc.second.isLeft()) return qz::pure<M>(R(Left<E>{std::move(bc.second.left())}));
                if (bc.first.isLeft()) return qz::pure<M>(R(Left<E>{std::move(bc.first.left())}));
                return qz::pure<M>(R(Right<std::pair<B, C>>{{std::move(bc.first.right()), std::move(bc.second.right())}}));
            })};
    }
};
// MaybeT: Nothing from use is an abort for release; Nothing anywhere gives Nothing.
template <class M>
struct MonadMaskInstance<T::Maybe::MaybeTm<M>> : MaskThroughLayer<T::Maybe::MaybeTm<M>> {
    // The scheme of ExceptT with nothing to report: if acquire gives 1, use gives Nothing and
    // release gives 2, release is told of an abort and the whole is Nothing.
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack& cs) {
        using A = typename Acq::value_type;
        using B = typename std::invoke_result_t<Use&, const A&>::value_type;
        using C = typename std::invoke_result_t<Rel&, const A&, ExitCase<B>>::value_type;
        auto innerUse = [use](const std::optional<A>& ma) {
            // Skips use but still returns a value to the inner bracket, which is why innerRelease
            // has to test ma again.
            if (!ma) return qz::pure<M>(std::optional<B>());
            return use(*ma).runMaybeT;
        };
        auto innerRelease = [release](const std::optional<A>& ma, const ExitCase<std::optional<B>>& ec) {
            if (!ma) return qz::pure<M>(std::optional<C>());
            if (auto s = ec.success()) {
                if (s->value) return release(*ma, ExitCase<B>(ExitCaseSuccess<B>{*s->value})).runMaybeT;
                return release(*ma, ExitCase<B>(ExitCaseAbort{})).runMaybeT;
            }
            if (auto x = ec.exception()) return release(*ma, ExitCase<B>(*x)).runMaybeT;
            return release(*ma, ExitCase<B>(ExitCaseAbort{})).runMaybeT;
        };
        using R = std::optional<std::pair<B, C>>;
        return T::Maybe::MaybeT<M, std::pair<B, C>>{qz::MonadInstance<M>::bind(
            MonadMaskInstance<M>::generalBracket(std::move(acquire.runMaybeT), innerRelease, innerUse,
                                                 pushCallStack(cs, "generalBracket")),
            [](std::pair<std::optional<B>, std::optional<C>> bc) {
                // One test covers a failed acquire, use or release, since Nothing carries no
                // detail that could make one failure win over another.
                if (!bc.first || !bc.second) return qz::pure<M>(R());
                return qz::pure<M>(R(std::pair<B, C>(std::move(*bc.first), std::move(*bc.second))));
            })};
    }
};

// ---- derived operations -------------------------------------------------------------------------

template <class M, class MA>
auto mask_(MA act, const CallStack& cs = {}) {
    // The restore function is ignored, so no part of act is switched back to the caller's masking
    // state.
    return Catch::mask<M>([act = std::move(act)](const auto&) { return act; }, cs.freeze());
}
template <class M, class MA>
auto uninterruptibleMask_(MA act, const CallStack& cs = {}) {
    return Catch::uninterruptibleMask<M>([act = std::move(act)](const auto&) { return act; }, cs.freeze());
}
template <class M, class MA, class H>
MA catchAll(MA act, H h, const CallStack& cs = {}) {
    return catch_<M, SomeExceptionValue>(std::move(act), std::move(h), cs.freeze());
}
template <class M, class MA, class H>
MA catchIOError(MA act, H h, const CallStack& cs = {}) {
    return catch_<M, IOException>(std::move(act), std::move(h), cs.freeze());
}
// catchIf p act h: h for the exceptions p accepts; the others are rethrown.
template <class M, class E, class MA, class P, class H>
MA catchIf(P p, MA act, H h, const CallStack& cs = {}) {
    return catch_<M, E>(
        std::move(act),
        [p = std::move(p), h = std::move(h), cs](const E& e) -> MA {
            if (p(e)) return h(e);
            // rethrowable has to be called here, while the handler is active: in IO it then finds
            // the object in flight and keeps its derived type. The exception goes to handlers
            // further out and is not offered to h again.
            return throwM<M, ActionValue<MA>>(rethrowable(e), pushCallStack(cs, "throwM"));
        },
        cs.freeze());
}
// The handle forms take the handler before the action and forward to a catch form, so a change of
// behaviour belongs there.
template <class M, class E, class MA, class P, class H>
MA handleIf(P p, H h, MA act, const CallStack& cs = {}) {
    return catchIf<M, E>(std::move(p), std::move(act), std::move(h), cs.freeze());
}
// catchJust sel act h
template <class M, class E, class MA, class Sel, class H>
MA catchJust(Sel sel, MA act, H h, const CallStack& cs = {}) {
    return catch_<M, E>(
        std::move(act),
        [sel = std::move(sel), h = std::move(h), cs](const E& e) -> MA {
            // sel both decides and converts: an empty result rejects the exception, and otherwise
            // h receives what sel extracted and not e itself.
            if (auto y = sel(e)) return h(std::move(*y));
            return throwM<M, ActionValue<MA>>(rethrowable(e), pushCallStack(cs, "throwM"));
        },
        cs.freeze());
}
template <class M, class E, class MA, class Sel, class H>
MA handleJust(Sel sel, H h, MA act, const CallStack& cs = {}) {
    return catchJust<M, E>(std::move(sel), std::move(act), std::move(h), cs.freeze());
}
template <class M, class E, class MA, class H>
MA handle(H h, MA act, const CallStack& cs = {}) {
    return catch_<M, E>(std::move(act), std::move(h), cs.freeze());
}
template <class M, class MA, class H>
MA handleIOError(H h, MA act, const CallStack& cs = {}) {
    return catchIOError<M>(std::move(act), std::move(h), cs.freeze());
}
template <class M, class MA, class H>
MA handleAll(H h, MA act, const CallStack& cs = {}) {
    return catchAll<M>(std::move(act), std::move(h), cs.freeze());
}
// try_<M, E>(act): Right of act's result, or Left of an exception of type E.
template <class M, class E, class MA>
auto try_(MA act, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using R = Either<E, A>;
    if constexpr (std::is_same_v<M, IOm>) {
        // The same composition, written out for IO: one frame between the throw and the catch.
        (void)cs;
        return IO<R>([act = std::move(act)]() -> R {
            // Only an exception of type E becomes a Left; any other unwinds out of the action.
            return detail::catchAt<E>([&] { return R(Right<A>{act()}); }, [](const E& e) { return R(Left<E>{e}); });
        });
    }
    else {
        // The result is wrapped in Right before the catch, because catch_ needs the action and its
        // handler to have the same type.
        auto right = qz::MonadInstance<M>::bind(std::move(act), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); });
        return catch_<M, E>(std::move(right), [](const E& e) { return qz::pure<M>(R(Left<E>{e})); }, cs.freeze());
    }
}
// tryJust sel act
template <class M, class E, class MA, class Sel>
auto tryJust(Sel sel, MA act, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using Bv = typename std::decay_t<std::invoke_result_t<Sel&, const E&>>::value_type;
    using R = Either<Bv, A>;
    auto right = qz::MonadInstance<M>::bind(std::move(act), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); });
    return catch_<M, E>(
        std::move(right),
        [sel = std::move(sel), cs](const E& e) {
            // The Left holds what sel extracted, not the exception, so its type is the one inside
            // sel's result. An exception that sel rejects is thrown again.
            if (auto y = sel(e)) return qz::pure<M>(R(Left<Bv>{std::move(*y)}));
            return throwM<M, R>(rethrowable(e), pushCallStack(cs, "throwM"));
        },
        cs.freeze());
}
// catches act handlers: the first handler whose type matches; none: rethrown unchanged. The
// handlers are any Foldable container, read by its lazy right fold, so no handler after the
// matching one is consulted.
template <class M, class MA, class Hs = std::vector<Handler<M, MA>>>
    requires Foldable<TagOf<Hs>>
MA catches(MA act, Hs handlers, const CallStack& cs = {}) {
    return catchAll<M>(
        std::move(act),
        [handlers = std::move(handlers), cs](const SomeExceptionValue& x) -> MA {
            // Deferred, so that throwM is not called when a handler matches. It is forced when the
            // fold reaches the end, which for an empty container is at once.
            Lazy<MA> rethrow([x, cs] { return throwM<M, ActionValue<MA>>(x, pushCallStack(cs, "throwM")); });
            return qz::foldr(
                [&x](const Handler<M, MA>& h, Lazy<MA> rest) -> MA {
                    // With three handlers and an exception that only the second accepts, the first
                    // yields nothing, the second's action is returned, and rest is not forced, so
                    // the third is never asked. Order matters: a broad handler placed first hides
                    // narrower ones behind it.
                    if (auto r = h.tryHandle(x)) return std::move(*r);
                    return rest.force();
                },
                std::move(rethrow), handlers);
        },
        cs.freeze());
}
// onException act what: what runs when an exception passes, which is then rethrown.
template <class M, class MA, class MB>
MA onException(MA act, MB what, const CallStack& cs = {}) {
    // Only exceptions trigger this. Over ExceptT or MaybeT a Left or Nothing is an ordinary inner
    // value that catchAll does not see; onError covers those as well.
    return catchAll<M>(
        std::move(act),
        [what = std::move(what), cs](const SomeExceptionValue& x) -> MA {
            // The result of what is ignored. If what fails itself, the bind does not get to the
            // rethrow and the new failure leaves in place of x.
            return qz::MonadInstance<M>::bind(what, [x, cs](auto&&) { return throwM<M, ActionValue<MA>>(x, pushCallStack(cs, "throwM")); });
        },
        cs.freeze());
}
template <class M, class MA, class Rel, class Use>
auto bracket(MA acquire, Rel release, Use use, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using B = ActionValue<std::invoke_result_t<Use&, const A&>>;
    if constexpr (std::is_same_v<M, IOm>) {
        // The IO bracket runs in one action, without a second one around it, and builds no
        // ExitCase for a release that ignores it.
        detail::ReleaseIgnoringExit<Rel> rel{std::move(release)};
        return IO<B>([acquire = std::move(acquire), rel = std::move(rel), use = std::move(use), cs = cs.freeze()] {
            // Use's result is first in the pair; release's result is dropped.
            return std::move(detail::runIOBracket(acquire, rel, use, cs).value.first);
        });
    } else {
        // generalBracket passes an exit case to each release, and this wrapper accepts and ignores
        // it.
        auto rel = [release = std::move(release)](const A& a, const ExitCase<B>&) { return release(a); };
        auto both = Catch::generalBracket<M>(std::move(acquire), std::move(rel), std::move(use), cs.freeze());
        return qz::MonadInstance<M>::bind(std::move(both), [](auto bc) { return qz::pure<M>(std::move(bc.first)); });
    }
}
template <class M, class MA, class MC, class MB>
MB bracket_(MA before, MC after, MB thing, const CallStack& cs = {}) {
    return Catch::bracket<M>(
        std::move(before), [after = std::move(after)](const auto&) { return after; },
        [thing = std::move(thing)](const auto&) { return thing; }, cs.freeze());
}
template <class M, class MA, class MB>
MA finally(MA act, MB fin, const CallStack& cs = {}) {
    // act is the use step of a bracket whose resource is a mere Unit, so fin runs once, whether
    // act returns, throws or aborts. In IO act keeps the caller's masking state while fin runs
    // masked.
    return Catch::bracket<M>(
        qz::pure<M>(Unit{}), [fin = std::move(fin)](const Unit&) { return fin; }, [act = std::move(act)](const Unit&) { return act; },
        cs.freeze());
}
template <class M, class MA, class Rel, class Use>
auto bracketOnError(MA acquire, Rel release, Use use, const CallStack& cs = {}) {
    using A = ActionValue<MA>;
    using B = ActionValue<std::invoke_result_t<Use&, const A&>>;
    return qz::MonadInstance<M>::bind(Catch::generalBracket<M>(
                       std::move(acquire),
                       [release = std::move(release)](const A& a, const ExitCase<B>& ec) {
                           // Success is the one case that skips release; an abort, such as a Left
                           // over ExceptT, counts as an error just as an exception does.
                           if (ec.success()) return qz::pure<M>(Unit{});
                           // release may yield any type, but both returns of this lambda must
                           // agree, so its result is replaced by Unit.
                           return qz::MonadInstance<M>::bind(release(a), [](auto&&) { return qz::pure<M>(Unit{}); });
                       },
                       std::move(use), cs.freeze()),
                   [](auto bc) { return qz::pure<M>(std::move(bc.first)); });
}
template <class M, class MA, class MB>
MA onError(MA act, MB h, const CallStack& cs = {}) {
    // h runs for aborts as well as exceptions, its result is dropped, and the failure of act then
    // goes on unless h fails itself.
    return Catch::bracketOnError<M>(
        qz::pure<M>(Unit{}), [h = std::move(h)](const Unit&) { return h; }, [act = std::move(act)](const Unit&) { return act; },
        cs.freeze());
}

} // namespace qz::Control::Monad::Catch
