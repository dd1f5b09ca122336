#pragma once
// The shared vocabulary of the monad transformers: constructor tags in qz/Monad.hpp's form
// (`apply`, static `pure` and `bind`) for the base monads the transformers are used over
// besides IO, ST, STM, Maybe and Identity (Either, lists, functions, pair writers), lifting
// through a transformer (`lift<T>`, MonadTrans) and input/output through a stack (`liftIO`,
// MonadIO).
//
// A transformer tag T over an inner tag M has `using Inner = M` and `static lift(App<M, A>)`.
//
// A chain of binds as long as the input (a traversal, a loop that binds its next round) runs
// each step inside the one before: over a monad that binds at once the continuation runs the
// rest before bind returns, and a left-nested chain runs its first action inside every bind.
// So each transformer's bind makes its step under qz::Stack::deep, which goes on on a fresh
// stack when this one runs low: one compare per step while there is room.
#include "Control/Monad/Trans/Cell.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz/Monoid.hpp"
#include "qz/Stack.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Control::Monad::Trans {

// Either l: Left ends the computation with that very value. Its bind calls the continuation
// at once or never, so loops over it step instead of nesting.
template <class L>
struct EitherM {
    static constexpr bool bindsAtOnce = true;
    template <class A>
    using apply = Either<L, A>;
    template <class A>
    static A* valueOf(Either<L, A>& m) noexcept {
        return m.isRight() ? &m.right() : nullptr;
    }
    template <class A>
    static Either<L, std::decay_t<A>> pure(A&& x) {
        return Right<std::decay_t<A>>{std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Either<L, A> m, K&& k) -> std::invoke_result_t<K&, A> {
        if (m.isLeft()) return Left<L>{std::move(m.left())};
        return k(std::move(m.right()));
    }
};

// Lists: every result, in order, each followed by all it leads to.
struct ListM {
    template <class A>
    using apply = std::vector<A>;
    template <class A>
    static std::vector<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(std::vector<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        std::invoke_result_t<K&, A> out;
        for (auto&& x : m) { // a proxy, not an A&, for a list of bool
            auto ys = k(A(std::move(x)));
            out.insert(out.end(), std::make_move_iterator(ys.begin()), std::make_move_iterator(ys.end()));
        }
        return out;
    }
};

// Functions from R: every step reads the same argument.
template <class R>
struct FunctionM {
    template <class A>
    using apply = std::function<A(R)>;
    template <class A>
    static std::function<std::decay_t<A>(R)> pure(A&& x) {
        return [x = std::forward<A>(x)](R) { return x; };
    }
    // A chain of binds as long as the input holds one function inside the next: each part is
    // released as a nested release (qz/IO.hpp), not a frame per link, and each link runs under
    // the stack guard, as a left-nested chain calls one link inside the next.
    template <class A, class K>
    static auto bind(std::function<A(R)> m, K k) -> std::invoke_result_t<K&, A> {
        return [m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](R r) {
            return Stack::deep([&] { return (*k)((*m)(r))(r); });
        };
    }
};

} // namespace qz::Control::Monad::Trans

// Functions from R, deduced from their type (IO's std::function<A()> is IOm's).
template <class A, class R>
struct qz::TagOfTrait<std::function<A(R)>> {
    using type = qz::Control::Monad::Trans::FunctionM<R>;
};

namespace qz::Control::Monad::Trans {

// Pairs (w, a) with w a monoid: the outputs of the steps are appended in order.
template <class W>
struct PairWriterM {
    template <class A>
    using apply = std::pair<W, A>;
    template <class A>
    static std::pair<W, std::decay_t<A>> pure(A&& x) {
        return {mempty<W>(), std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(std::pair<W, A> m, K&& k) -> std::invoke_result_t<K&, A> {
        auto r = k(std::move(m.second));
        r.first = mappend(m.first, r.first);
        return r;
    }
};

// The value type of an action (App<M, A> to A).
template <class MA>
using ActionValue = ElemOf<MA>;

// lift: an inner action as an action of transformer T.
template <class T, class MA>
auto lift(MA&& m) {
    return T::lift(std::forward<MA>(m));
}

// MonadIO: liftIO runs an input/output action in a stack whose base is IO.
template <class M>
struct MonadIOInstance {
    template <class A>
    static auto liftIO(IO<A> io) {
        return M::lift(MonadIOInstance<typename M::Inner>::liftIO(std::move(io)));
    }
};
template <>
struct MonadIOInstance<IOm> {
    template <class A>
    static IO<A> liftIO(IO<A> io) {
        return io;
    }
};
template <class M, class A>
auto liftIO(IO<A> io) {
    return MonadIOInstance<M>::liftIO(std::move(io));
}
template <class M, class F>
    requires std::is_invocable_v<F&>
auto liftIO(F f) {
    return liftIO<M>(IO<std::invoke_result_t<F&>>(std::move(f)));
}

// The continuation of m >> k: it never looks at m's result, so a deferred result stays deferred.
template <class MB>
struct Discard {
    MB k;
    template <class X>
    MB operator()(X&&) const {
        return k;
    }
};
template <class MB>
struct IgnoresArgument<Discard<MB>> : std::true_type {};

// m >> k
template <class M, class MA, class MB>
MB then(MA m, MB k) {
    return qz::MonadInstance<M>::bind(std::move(m), Discard<MB>{std::move(k)});
}
// fmap through bind and pure.
template <class M, class F, class MA>
auto fmapM(F f, MA m) {
    return qz::MonadInstance<M>::bind(std::move(m), [f = std::move(f)](auto a) { return qz::pure<M>(f(std::move(a))); });
}

} // namespace qz::Control::Monad::Trans
