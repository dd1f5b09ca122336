#pragma once
// Primitive state monads. Every mutable-memory operation of the library is ordinary C++ that
// performs its effect when called (a "state-token function": a callable taking nothing and
// returning the result). `primitive<M>` turns such a function into an action of the monad M
// (a constructor tag), and `internal<M>` takes an action apart again, so code over mutable
// objects runs in input/output and in strict and lazy state threads alike.
//
//   PrimMonadInstance<M>: using State; static auto primitive(F f)  -> App<M, result of f>
//   PrimBaseInstance<M>:  static auto internal(App<M, A> m)        -> callable returning A
#include "Data/Typeable.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace qz::Control::Monad::Primitive {

template <class M, class A>
using App = typename M::template apply<A>;

template <class M>
struct PrimMonadInstance;
template <class M>
struct PrimBaseInstance;

template <class M>
concept PrimMonad = requires { typename PrimMonadInstance<M>::State; };
template <class M>
concept PrimBase = PrimMonad<M> && requires { sizeof(PrimBaseInstance<M>); };

template <PrimMonad M>
using PrimStateOf = typename PrimMonadInstance<M>::State;

// m is a primitive monad whose state type is s.
template <class S, class M>
concept MonadPrim = PrimMonad<M> && std::same_as<S, PrimStateOf<M>>;
template <class S, class M>
concept MonadPrimBase = PrimBase<M> && std::same_as<S, PrimStateOf<M>>;

// The classes' type constructors, and those of the dictionary constructors of the two
// constraint synonyms (kind variables: the state type, then the monad).
const Data::Typeable::TyCon& primMonadTyCon();     // (Type -> Type) -> Constraint
const Data::Typeable::TyCon& primBaseTyCon();      // (Type -> Type) -> Constraint
const Data::Typeable::TyCon& monadPrimTyCon();     // Type -> (Type -> Type) -> Constraint
const Data::Typeable::TyCon& monadPrimBaseTyCon(); // Type -> (Type -> Type) -> Constraint
const Data::Typeable::TyCon& monadPrimConTyCon();     // 'C:MonadPrim
const Data::Typeable::TyCon& monadPrimBaseConTyCon(); // 'C:MonadPrimBase

namespace detail {
template <template <class> class Act>
struct DirectPrim {
    template <class F>
    static auto primitive(F f) {
        using A = std::invoke_result_t<F&>;
        return Act<A>{std::move(f)};
    }
    template <class A>
    static std::function<A()> internal(Act<A> m) {
        return std::function<A()>(std::move(m));
    }
};
} // namespace detail

template <>
struct PrimMonadInstance<IOm> : detail::DirectPrim<IO> {
    using State = RealWorld;
};
template <>
struct PrimBaseInstance<IOm> : detail::DirectPrim<IO> {};

template <>
struct PrimMonadInstance<STm> : detail::DirectPrim<ST> {
    using State = STState;
};
template <>
struct PrimBaseInstance<STm> : detail::DirectPrim<ST> {};

template <>
struct PrimMonadInstance<LazySTm> : detail::DirectPrim<LazyST> {
    using State = STState;
};
template <>
struct PrimBaseInstance<LazySTm> {
    template <class A>
    static std::function<A()> internal(LazyST<A> m) {
        return std::move(lazyToStrictST(std::move(m)).run);
    }
};

// Every transformer of the monad-transformer library (IdentityT, ReaderT, StateT, WriterT,
// RWST in all their forms, AccumT, SelectT, ExceptT, MaybeT, ContT) over a primitive monad is
// one: its state is the inner one, and `primitive` lifts the inner action with the
// transformer's own lift, which leaves a state or accumulated output unchanged, adds mempty
// to a lazy or strict writer's output and wraps the result in Just or Right. Recognised by
// the transformer tag's `Inner` and `lift`, so this header need not include the library.
template <class T>
concept PrimTransformer = requires { typename T::Inner; } && PrimMonad<typename T::Inner> &&
                          requires(App<typename T::Inner, Unit> m) { T::lift(std::move(m)); };

template <PrimTransformer T>
struct PrimMonadInstance<T> {
    using State = PrimStateOf<typename T::Inner>;
    template <class F>
    static auto primitive(F f) {
        return T::lift(PrimMonadInstance<typename T::Inner>::primitive(std::move(f)));
    }
};

} // namespace qz::Control::Monad::Primitive

namespace qz::Control::Monad::Trans::Identity {
template <class M, class A>
struct IdentityT;
template <class M>
struct IdentityTm;
} // namespace qz::Control::Monad::Trans::Identity

namespace qz::Control::Monad::Primitive {

// IdentityT adds nothing to take apart: its action is the inner one.
template <PrimBase M>
struct PrimBaseInstance<Trans::Identity::IdentityTm<M>> {
    template <class A>
    static auto internal(Trans::Identity::IdentityT<M, A> m) {
        return PrimBaseInstance<M>::template internal<A>(std::move(m.runIdentityT));
    }
};

template <PrimMonad M, class F>
auto primitive(F f) {
    return PrimMonadInstance<M>::primitive(std::move(f));
}
template <PrimBase M, class A>
auto internal(App<M, A> m) {
    return PrimBaseInstance<M>::template internal<A>(std::move(m));
}

// primitive_: runs an effect that yields nothing and gives unit.
template <PrimMonad M, class F>
auto primitive_(F f) {
    return primitive<M>([f = std::move(f)]() mutable {
        f();
        return unit;
    });
}

// Conversions between primitive monads of the same state type.
template <PrimBase M1, PrimMonad M2, class A>
    requires std::same_as<PrimStateOf<M1>, PrimStateOf<M2>>
auto primToPrim(App<M1, A> m) {
    return primitive<M2>(internal<M1, A>(std::move(m)));
}
template <PrimBase M1, PrimMonad M2, class A>
    requires std::same_as<PrimStateOf<M1>, PrimStateOf<M2>>
auto liftPrim(App<M1, A> m) {
    return primToPrim<M1, M2, A>(std::move(m));
}
template <PrimBase M, class A>
    requires std::same_as<PrimStateOf<M>, RealWorld>
IO<A> primToIO(App<M, A> m) {
    return IO<A>(internal<M, A>(std::move(m)));
}
template <PrimBase M, class A>
ST<A> primToST(App<M, A> m) {
    return ST<A>{internal<M, A>(std::move(m))};
}
template <PrimMonad M, class A>
    requires std::same_as<PrimStateOf<M>, RealWorld>
auto ioToPrim(IO<A> m) {
    return primitive<M>(std::move(m));
}
template <PrimMonad M, class A>
auto stToPrim(ST<A> m) {
    return primitive<M>(std::move(m.run));
}

// The same without relating the state types.
template <PrimBase M1, PrimMonad M2, class A>
auto unsafePrimToPrim(App<M1, A> m) {
    return primitive<M2>(internal<M1, A>(std::move(m)));
}
template <PrimBase M, class A>
ST<A> unsafePrimToST(App<M, A> m) {
    return ST<A>{internal<M, A>(std::move(m))};
}
template <PrimBase M, class A>
IO<A> unsafePrimToIO(App<M, A> m) {
    return IO<A>(internal<M, A>(std::move(m)));
}
template <PrimMonad M, class A>
auto unsafeSTToPrim(ST<A> m) {
    return primitive<M>(std::move(m.run));
}
template <PrimMonad M, class A>
auto unsafeIOToPrim(IO<A> m) {
    return primitive<M>(std::move(m));
}

// Runs an action on the spot and gives its result.
template <class A>
A unsafeInlineIO(const IO<A>& m) {
    return m();
}
template <class A>
A unsafeInlineST(const ST<A>& m) {
    return m.run();
}
template <PrimBase M, class A>
A unsafeInlinePrim(App<M, A> m) {
    return internal<M, A>(std::move(m))();
}

// touch x: an action that holds x until it has run.
template <PrimMonad M, class X>
auto touch(X x) {
    return primitive<M>([x = std::move(x)] { return unit; });
}
template <PrimMonad M, class X>
auto touchUnlifted(X x) {
    return touch<M>(std::move(x));
}

// keepAlive x k: runs k while x is held reachable; gives k's result.
template <PrimBase M, class X, class A>
auto keepAlive(X x, App<M, A> k) {
    return primitive<M>([x = std::move(x), run = internal<M, A>(std::move(k))]() mutable { return run(); });
}
template <PrimBase M, class X, class A>
auto keepAliveUnlifted(X x, App<M, A> k) {
    return keepAlive<M, X, A>(std::move(x), std::move(k));
}

// evalPrim a: an action that evaluates a when it runs (a deferred value is forced then, and
// its failure raised then) and yields it.
template <PrimMonad M, class A>
auto evalPrim(Lazy<A> a) {
    return primitive<M>([a = std::move(a)]() -> A { return a.force(); });
}
template <PrimMonad M, class A>
auto evalPrim(A a) {
    return primitive<M>([a = std::move(a)]() -> A { return a; });
}

// noDuplicate: C++ never duplicates a computation, so this yields unit.
template <PrimMonad M>
auto noDuplicate() {
    return primitive<M>([] { return unit; });
}

// unsafeDupableInterleave x: yields at once a deferred result; demanding it runs x.
// The deferred value is computed at most once even when demanded by several threads at
// once, so unsafeInterleave is the same.
template <PrimBase M, class A>
auto unsafeDupableInterleave(App<M, A> m) {
    return primitive<M>([run = internal<M, A>(std::move(m))]() { return Lazy<A>(run); });
}
template <PrimBase M, class A>
auto unsafeInterleave(App<M, A> m) {
    return unsafeDupableInterleave<M, A>(std::move(m));
}

} // namespace qz::Control::Monad::Primitive
