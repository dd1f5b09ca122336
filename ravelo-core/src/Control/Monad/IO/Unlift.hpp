#pragma once
// MonadRavelo: monads that can run their own actions inside input/output. withRunInIO<M>(inner)
// is the action of M that calls inner once with a runner and performs the IO action inner
// returns. A runner is a struct with a template operator(): for every result type it turns an
// action of M into an IO action performing it in the context current when the runner was
// handed out (a ReaderT runner keeps its environment). Runners hold only immutable data, may be
// kept, and may be called from any thread, any number of times.
//
//   IO<int> io = runReaderT(withRunInIO<ReaderTm<int, IOm>>([](auto run) {
//       return IO<int>{[run] { return run(ask<int, IOm>())() + 1; }};
//   }), 41);
//
// Instances: IOm (the identity runner), ReaderTm<R, M> and IdentityTm<M> over a tag M that
// has one; a one-field wrapper around such a tag builds its own from wrappedWithRunInIO, with
// WrappedRunner as its Runner. inner may be mutable (see detail::callInner). unlifted<M> and
// lifted<M> build an action of M from an IO body: the one helper every toolkit operation gets
// its monadic form from.
#include "Control/Monad/Trans/Class.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Stack.hpp"

#include <functional>
#include <type_traits>
#include <utility>

// The namespace is IO_: a namespace IO beside Catch and Trans would hide qz::IO from them.
namespace qz::Control::Monad::IO_::Unlift {

using Trans::liftIO;
using Trans::MonadIOInstance;

template <class M>
struct MonadRaveloInstance;
template <class M>
concept MonadRavelo = requires { typename MonadRaveloInstance<M>::Runner; };

// The runner type of M.
template <class M>
using RunnerOf = typename MonadRaveloInstance<M>::Runner;

// The IO result type of an IO action value or callable.
template <class IOA>
using IOResult = std::invoke_result_t<IOA&>;

// withRunInIO<M>(inner): inner receives RunnerOf<M> and returns an IO action.
template <class M, class Inner>
auto withRunInIO(Inner inner) {
    return MonadRaveloInstance<M>::withRunInIO(std::move(inner));
}

namespace detail {
// inner(run), called as const when it can be. A mutable inner is called on a copy of its own:
// an action may be performed any number of times, from several threads, and by copies that
// share one inner, so every performance starts from the inner it was built with (one that
// moves a capture out works every time) and none sees another's changes.
template <class Inner, class Run>
decltype(auto) callInner(const Inner& inner, Run&& run) {
    if constexpr (std::is_invocable_v<const Inner&, Run>) {
        return inner(std::forward<Run>(run));
    } else {
        Inner own = inner;
        // By value: what own returns may refer to its captures.
        return std::decay_t<std::invoke_result_t<Inner&, Run>>(own(std::forward<Run>(run)));
    }
}
} // namespace detail

// The identity: an action it is handed as an lvalue comes back as it is, without a copy (a
// caller that keeps it copies it then), and one handed over as an rvalue comes back moved.
struct IORunner {
    template <class A>
    const qz::IO<A>& operator()(const qz::IO<A>& m) const noexcept {
        return m;
    }
    template <class A>
    qz::IO<A> operator()(qz::IO<A>&& m) const noexcept {
        return std::move(m);
    }
    template <class A>
    qz::IO<A> operator()(const qz::IO<A>&& m) const {
        return m;
    }
    // A plain callable is an IO action too.
    template <class F>
        requires(std::is_invocable_v<std::decay_t<F>&> &&
                 !std::is_same_v<std::decay_t<F>, qz::IO<std::invoke_result_t<std::decay_t<F>&>>>)
    qz::IO<std::invoke_result_t<std::decay_t<F>&>> operator()(F&& f) const {
        return qz::IO<std::invoke_result_t<std::decay_t<F>&>>(std::forward<F>(f));
    }
};
template <>
struct MonadRaveloInstance<IOm> {
    using Runner = IORunner;
    // The action holds inner in a shared box: an inner that keeps an action made here (as deep
    // as the input when such actions nest) and hands it to the runner copies it on every run,
    // and a copy is then a count update, not a copy of every level under it. Nested ones run
    // one inside another, under the stack guard.
    template <class Inner>
    static auto withRunInIO(Inner inner) {
        using B = IOResult<std::invoke_result_t<Inner&, IORunner>>;
        return qz::IO<B>{Closure<B()>{[inner = std::move(inner)]() -> B {
            return Stack::deep([&]() -> B { return detail::callInner(inner, IORunner{})(); });
        }}};
    }
};

template <class R, class M>
struct ReaderRunner {
    R env;
    RunnerOf<M> run;
    template <class A>
    qz::IO<A> operator()(const Trans::Reader::ReaderT<R, M, A>& m) const {
        return run(m.runReaderT(env));
    }
};
template <class R, class M>
    requires MonadRavelo<M>
struct MonadRaveloInstance<Trans::Reader::ReaderTm<R, M>> {
    using Runner = ReaderRunner<R, M>;
    template <class Inner>
    static auto withRunInIO(Inner inner) {
        using B = IOResult<std::invoke_result_t<Inner&, Runner>>;
        return Trans::Reader::ReaderT<R, M, B>{[inner = std::move(inner)](const R& r) {
            return Stack::deep([&] {
                return MonadRaveloInstance<M>::withRunInIO([inner, r](RunnerOf<M> run) {
                    return Stack::deep([&] { return detail::callInner(inner, Runner{r, std::move(run)}); });
                });
            });
        }};
    }
};

template <class M>
struct IdentityRunner {
    RunnerOf<M> run;
    template <class A>
    qz::IO<A> operator()(const Trans::Identity::IdentityT<M, A>& m) const {
        return run(m.runIdentityT);
    }
};
template <class M>
    requires MonadRavelo<M>
struct MonadRaveloInstance<Trans::Identity::IdentityTm<M>> {
    using Runner = IdentityRunner<M>;
    template <class Inner>
    static auto withRunInIO(Inner inner) {
        using B = IOResult<std::invoke_result_t<Inner&, Runner>>;
        return Trans::Identity::IdentityT<M, B>{MonadRaveloInstance<M>::withRunInIO([inner = std::move(inner)](RunnerOf<M> run) {
            return Stack::deep([&] { return detail::callInner(inner, Runner{std::move(run)}); });
        })};
    }
};

// Ravelo: a stored runner.
template <class M>
struct Ravelo {
    RunnerOf<M> ravelo;
};
template <class M>
RunnerOf<M> ravelo(const Ravelo<M>& u) {
    return u.ravelo;
}

// askRavelo<M>(): the runner, stored.
template <class M>
auto askRavelo() {
    return withRunInIO<M>([](RunnerOf<M> run) { return qz::IO<Ravelo<M>>{[run] { return Ravelo<M>{run}; }}; });
}
// withRavelo<M>(f): f of the stored runner, its IO action run with liftIO.
template <class M, class F>
auto withRavelo(F f) {
    return qz::MonadInstance<M>::bind(askRavelo<M>(), [f = std::move(f)](Ravelo<M> u) { return liftIO<M>(f(std::move(u))); });
}
// askRunInIO<M, A>(): the runner fixed to result type A.
template <class M, class A>
auto askRunInIO() {
    using Fn = std::function<qz::IO<A>(App<M, A>)>;
    return withRunInIO<M>([](RunnerOf<M> run) { return qz::IO<Fn>{[run] { return Fn([run](App<M, A> m) { return run(std::move(m)); }); }}; });
}
// toIO<M>(m): the IO action that performs m, built now and performed later (any number of
// times); nothing of m runs here.
template <class M, class A>
auto toIO(App<M, A> m) {
    return withRunInIO<M>([m = std::move(m)](RunnerOf<M> run) {
        return qz::IO<qz::IO<A>>{[io = run(m)] { return io; }};
    });
}
// liftIOOp<M>(f, m): f applied to m as an IO action, run in M.
template <class M, class F, class A>
auto liftIOOp(F f, App<M, A> m) {
    return qz::MonadInstance<M>::bind(askRunInIO<M, A>(), [f = std::move(f), m = std::move(m)](std::function<qz::IO<A>(App<M, A>)> run) {
        return liftIO<M>(f(run(m)));
    });
}
// The runner of a one-field wrapper around N: unwrap takes any action of the wrapper to one of
// N, which N's runner converts. An instance names it as its Runner (so that operations written
// against RunnerOf<M> take it), with a named type for unwrap:
//
//   struct UnApp { template <class A> ReaderT<Env, IOm, A> operator()(const App<A>& m) const { return m.un; } };
//   template <> struct MonadRaveloInstance<AppM> {
//       using Runner = WrappedRunner<ReaderTm<Env, IOm>, UnApp>;
//       template <class Inner> static auto withRunInIO(Inner inner) {
//           return wrappedWithRunInIO<ReaderTm<Env, IOm>>(wrapApp, UnApp{}, std::move(inner));
//       }
//   };
template <class N, class Unwrap>
struct WrappedRunner {
    RunnerOf<N> run;
    Unwrap unwrap;
    template <class MA>
        requires std::is_invocable_v<const RunnerOf<N>&, std::invoke_result_t<const Unwrap&, const MA&>>
    auto operator()(const MA& m) const {
        return run(unwrap(m));
    }
};
// wrappedWithRunInIO<N>(wrap, unwrap, inner): withRunInIO for a one-field wrapper around N;
// inner receives WrappedRunner<N, Unwrap>.
template <class N, class Wrap, class Unwrap, class Inner>
auto wrappedWithRunInIO(Wrap wrap, Unwrap unwrap, Inner inner) {
    using Runner = WrappedRunner<N, Unwrap>;
    return wrap(MonadRaveloInstance<N>::withRunInIO([unwrap = std::move(unwrap), inner = std::move(inner)](RunnerOf<N> run) {
        return Stack::deep([&] { return detail::callInner(inner, Runner{std::move(run), unwrap}); });
    }));
}

// unlifted<M>(body): the action of M that, when performed, hands body the runner and runs
// body(run) in IO; its result is the action's. lifted<M>(f): liftIO of the callable f.
template <class M, class Body>
auto unlifted(Body body) {
    using B = std::invoke_result_t<Body&, RunnerOf<M>>;
    return withRunInIO<M>([body = std::move(body)](RunnerOf<M> run) {
        return qz::IO<B>{[body, run]() mutable { return body(run); }};
    });
}
template <class M, class F>
auto lifted(F f) {
    return liftIO<M>(qz::IO<std::invoke_result_t<F&>>(std::move(f)));
}

} // namespace qz::Control::Monad::IO_::Unlift
