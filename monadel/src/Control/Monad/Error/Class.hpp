#pragma once
// MonadError: monads in which a computation raises an error value of one type and a caller
// handles it. IO (IOException), Maybe (the unit value), Either and ExceptT define errors; the
// other transformers lift throwError, and their catchError restarts the handler from the
// environment, state and output the failed action started from.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/SomeExceptionValue.hpp"

#include <source_location>

namespace qz::Control::Monad::Error::Class {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadErrorInstance;
template <class M>
concept MonadError = qz::Monad<M> && requires { typename MonadErrorInstance<M>::ErrorType; };

template <class M, class A, class E>
auto throwError(E e) {
    return MonadErrorInstance<M>::template throwError<A>(typename MonadErrorInstance<M>::ErrorType(std::move(e)));
}
template <class M, class MA, class H>
MA catchError(MA x, H h) {
    return MonadErrorInstance<M>::catchError(std::move(x), std::move(h));
}

template <>
struct MonadErrorInstance<IOm> {
    using ErrorType = IOException;
    // Raised as ioError raises it here: the recorded call stack is one frozen frame.
    template <class A>
    static IO<A> throwError(IOException e) {
        return [e = std::move(e)]() -> A { qz::throwIO(e, ioErrorStack()); };
    }
    static CallStack ioErrorStack(std::source_location w = std::source_location::current()) {
        const SrcLoc at{"monadel", "Control.Monad.Error.Class", w.file_name(), int(w.line()), int(w.column()),
                        int(w.line()), int(w.column())};
        return CallStack().push("ioError", at).freeze();
    }
    template <class A, class H>
    static IO<A> catchError(IO<A> x, H h) {
        return [x = std::move(x), h = std::move(h)]() -> A {
            try {
                return x();
            } catch (const IOException& e) {
                return h(e)();
            }
        };
    }
};
template <>
struct MonadErrorInstance<MaybeM> {
    using ErrorType = Unit;
    template <class A>
    static std::optional<A> throwError(Unit) {
        return std::nullopt;
    }
    template <class A, class H>
    static std::optional<A> catchError(std::optional<A> x, H h) {
        if (!x) return h(Unit{});
        return x;
    }
};
template <class E>
struct MonadErrorInstance<T::EitherM<E>> {
    using ErrorType = E;
    template <class A>
    static Either<E, A> throwError(E e) {
        return Left<E>{std::move(e)};
    }
    template <class A, class H>
    static Either<E, A> catchError(Either<E, A> x, H h) {
        if (x.isLeft()) return h(std::move(x.left()));
        return x;
    }
};
// The runtime's own tags for optional values and Either (what qz::TagOf finds for them) name the
// same types, and so the same tables.
template <>
struct MonadErrorInstance<MaybeF> : MonadErrorInstance<MaybeM> {};
template <class E>
struct MonadErrorInstance<Partial<EitherF, E>> : MonadErrorInstance<T::EitherM<E>> {};
template <class E, class M>
struct MonadErrorInstance<T::Except::ExceptTm<E, M>> {
    using ErrorType = E;
    template <class A>
    static auto throwError(E e) {
        return T::Except::throwE<A, M>(std::move(e));
    }
    template <class A, class H>
    static T::Except::ExceptT<E, M, A> catchError(T::Except::ExceptT<E, M, A> x, H h) {
        return T::Except::catchE<E>(std::move(x), std::move(h));
    }
};

// Every transformer but ExceptT (which defines errors), ContT and SelectT.
template <class TM>
struct LiftsErrors : std::bool_constant<Internal::KnownTransformer<TM> && !Internal::IsTag<TM, T::Except::ExceptTm> &&
                                           !Internal::IsTag<TM, T::Cont::ContTm> && !Internal::IsTag<TM, T::Select::SelectTm>> {};

template <class TM>
    requires(LiftsErrors<TM>::value && MonadError<typename TM::Inner>)
struct MonadErrorInstance<TM> {
    using Inner = MonadErrorInstance<typename TM::Inner>;
    using ErrorType = typename Inner::ErrorType;
    template <class A>
    static auto throwError(ErrorType e) {
        return TM::lift(Inner::template throwError<A>(std::move(e)));
    }
    // The transformer's liftCatch of the inner catchError.
    template <class MA, class H>
    static MA catchError(MA x, H h) {
        auto inner = [](auto a, auto ih) {
            return Inner::catchError(std::move(a), [ih](const ErrorType& e) { return ih(e); });
        };
        return liftCatch(inner, std::move(x), std::move(h));
    }
};

// liftEither: Left raises, Right yields.
template <class M, class E, class A>
auto liftEither(Either<E, A> x) {
    if (x.isLeft()) return throwError<M, A>(std::move(x.left()));
    return qz::pure<M>(std::move(x.right()));
}
// tryError x: Right of x's result, or Left of its error; never fails with an error.
template <class M, class MA>
auto tryError(MA x) {
    using E = typename MonadErrorInstance<M>::ErrorType;
    using A = T::ActionValue<MA>;
    using R = Either<E, A>;
    return catchError<M>(qz::MonadInstance<M>::bind(std::move(x), [](A a) { return qz::pure<M>(R(Right<A>{std::move(a)})); }),
                         [](const E& e) { return qz::pure<M>(R(Left<E>{e})); });
}
// withError f x: an error of x is raised again as f of it.
template <class M, class F, class MA>
MA withError(F f, MA x) {
    using E = typename MonadErrorInstance<M>::ErrorType;
    return catchError<M>(std::move(x), [f = std::move(f)](const E& e) {
        return throwError<M, T::ActionValue<MA>>(f(e));
    });
}
// handleError h x
template <class M, class H, class MA>
MA handleError(H h, MA x) {
    return catchError<M>(std::move(x), std::move(h));
}
// mapError<M, N>(f, x): f maps x's outcome (Either of M's error and the result, in M) to an
// outcome in N, whose Left is raised in N.
template <class M, class N, class F, class MA>
auto mapError(F f, MA x) {
    auto outcome = f(tryError<M>(std::move(x)));
    using R = T::ActionValue<decltype(outcome)>;
    return qz::MonadInstance<N>::bind(std::move(outcome), [](R r) { return liftEither<N>(std::move(r)); });
}
// modifyError f x: x's ExceptT errors become errors of M, changed by f.
template <class M, class F, class E, class A>
auto modifyError(F f, T::Except::ExceptT<E, M, A> x) {
    return qz::MonadInstance<M>::bind(std::move(x.runExceptT), [f = std::move(f)](Either<E, A> r) {
        if (r.isLeft()) return throwError<M, A>(f(std::move(r.left())));
        return qz::pure<M>(std::move(r.right()));
    });
}

} // namespace qz::Control::Monad::Error::Class
