#pragma once
// Streams: a step function over a hidden state whose steps are actions in a monad M.
//
//   Stream<M, S, F>   step (F: S -> App<M, Step<S, A>>), then the initial state s0
//   Step<S, A>        Yield{x, s} | Skip{s} | Done
//
// Every producer and transformer returns a Stream type of its own, so a whole pipeline is one
// type whose step inlines into its consumer's loop. AnyStream (Any.hpp) erases the state for
// pipelines chosen at run time. A step never loops: idle work and every change of phase is a
// Skip, which consumers pass over without counting it.
//
// Consumers run the steps through the monad's bind. Monads that bind at once (Box, Maybe,
// Identity, Either) are run as a plain loop reading each action's value; monads whose actions
// are callables (IO, ST) become one action that loops when run; any other monad (transformers)
// nests one bind per iteration. Right folds collect the elements in the first two cases and
// fold back, so no consumer recurses to a depth that grows with the stream, except over
// transformers.
#include "Data/Stream/Monadic/Box.hpp"
#include "Data/Stream/Monadic/Plain.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The step functions and continuations of stream operations are inlined wherever they are
// used, so that a pipeline becomes one loop even where the same step is also reached through
// an erased stream's table.
#define QZ_STREVIK_INLINE __attribute__((always_inline))

namespace qz::Data::Stream::Monadic {

template <class S, class A>
struct Yield {
    A x;
    S s;
    friend bool operator==(const Yield&, const Yield&) = default;
};
template <class S>
struct Skip {
    S s;
    friend bool operator==(const Skip&, const Skip&) = default;
};
struct Done {
    friend bool operator==(Done, Done) = default;
};
// Built from their fields alone, as constructor functions are (the element comes first in
// Yield, the state first in its type).
template <class A, class S>
Yield(A, S) -> Yield<S, A>;
template <class S>
Skip(S) -> Skip<S>;

namespace detail {
// States and elements that are trivially copyable and default-constructible are kept in a plain
// record rather than a variant, so that a fused loop holds them in registers: a compiler
// scalarises a record, not a union.
template <class S, class A, bool plain = plainValue<S> && plainValue<A>>
struct StepRep {
    std::variant<Yield<S, A>, Skip<S>, Done> v;
    int tag() const noexcept { return static_cast<int>(v.index()); }
    A& x() noexcept { return std::get_if<0>(&v)->x; }
    const A& x() const noexcept { return std::get_if<0>(&v)->x; }
    S& s() noexcept { return v.index() == 0 ? std::get_if<0>(&v)->s : std::get_if<1>(&v)->s; }
    const S& s() const noexcept { return v.index() == 0 ? std::get_if<0>(&v)->s : std::get_if<1>(&v)->s; }
    static StepRep ofYield(A x, S s) { return {decltype(v)(std::in_place_index<0>, Yield<S, A>{std::move(x), std::move(s)})}; }
    static StepRep ofSkip(S s) { return {decltype(v)(std::in_place_index<1>, Skip<S>{std::move(s)})}; }
    static StepRep ofDone() { return {decltype(v)(std::in_place_index<2>)}; }
};
template <class S, class A>
struct StepRep<S, A, true> {
    int t;
    A x_;
    S s_;
    int tag() const noexcept { return t; }
    A& x() noexcept { return x_; }
    const A& x() const noexcept { return x_; }
    S& s() noexcept { return s_; }
    const S& s() const noexcept { return s_; }
    QZ_STREVIK_INLINE static StepRep ofYield(A x, S s) { return {0, std::move(x), std::move(s)}; }
    QZ_STREVIK_INLINE static StepRep ofSkip(S s) { return {1, A{}, std::move(s)}; }
    QZ_STREVIK_INLINE static StepRep ofDone() { return {2, A{}, S{}}; }
};
} // namespace detail

// Yield{x, s}, Skip{s} or Done. x() is a Yield's element; s() the next state of a Yield or Skip.
template <class S, class A>
class Step {
public:
    using state_type = S;
    using elem_type = A;

    QZ_STREVIK_INLINE static Step yield(A x, S s) { return Step(detail::StepRep<S, A>::ofYield(std::move(x), std::move(s))); }
    QZ_STREVIK_INLINE static Step skip(S s) { return Step(detail::StepRep<S, A>::ofSkip(std::move(s))); }
    QZ_STREVIK_INLINE static Step done() { return Step(detail::StepRep<S, A>::ofDone()); }
    // A step is also made from a constructor's value: Step<S, A> st = Yield{x, s}.
    QZ_STREVIK_INLINE Step(Yield<S, A> y) : Step(yield(std::move(y.x), std::move(y.s))) {}
    QZ_STREVIK_INLINE Step(Skip<S> k) : Step(skip(std::move(k.s))) {}
    QZ_STREVIK_INLINE Step(Done) : Step(done()) {}

    bool isYield() const noexcept { return rep_.tag() == 0; }
    bool isSkip() const noexcept { return rep_.tag() == 1; }
    bool isDone() const noexcept { return rep_.tag() == 2; }
    A& x() noexcept { return rep_.x(); }
    const A& x() const noexcept { return rep_.x(); }
    S& s() noexcept { return rep_.s(); }
    const S& s() const noexcept { return rep_.s(); }
    // The constructors' own values.
    Yield<S, A> asYield() const { return {x(), s()}; }
    Skip<S> asSkip() const { return {s()}; }

    friend bool operator==(const Step& a, const Step& b) {
        if (a.rep_.tag() != b.rep_.tag()) return false;
        if (a.isYield()) return a.x() == b.x() && a.s() == b.s();
        if (a.isSkip()) return a.s() == b.s();
        return true;
    }

private:
    explicit Step(detail::StepRep<S, A> r) : rep_(std::move(r)) {}
    detail::StepRep<S, A> rep_;
};

template <class M, class S, class F>
struct Stream {
    using monad = M;
    using state_type = S;
    F step;
    S s0; // the initial state
};

// The monad of a step action's type, for deducing a stream's monad from its step function.
template <class Act>
struct MonadOfTrait {
    using type = TagOf<Act>;
};
template <class A>
struct MonadOfTrait<std::optional<A>> {
    using type = MaybeM;
};
template <class A>
struct MonadOfTrait<Data::Functor::Identity::Identity<A>> {
    using type = IdentityM;
};
template <class Act>
using MonadOf = typename MonadOfTrait<std::decay_t<Act>>::type;

template <class F, class S>
Stream(F, S) -> Stream<MonadOf<std::invoke_result_t<const F&, const S&>>, S, F>;

// A stream of monad M from a step function and an initial state.
template <class M, class F, class S>
Stream<M, std::decay_t<S>, std::decay_t<F>> stream(F&& step, S&& s0) {
    return {std::forward<F>(step), std::forward<S>(s0)};
}

template <class T>
inline constexpr bool isStream = false;
template <class M, class S, class F>
inline constexpr bool isStream<Stream<M, S, F>> = true;
template <class T>
concept AStream = isStream<std::decay_t<T>>;

// The Step type, element type and monad of a stream type.
template <AStream Str>
using StepOf = ElemIn<typename std::decay_t<Str>::monad,
                      std::invoke_result_t<const decltype(std::decay_t<Str>::step)&, const typename std::decay_t<Str>::state_type&>>;
template <AStream Str>
using ElemT = typename StepOf<Str>::elem_type;
template <AStream Str>
using MonadT = typename std::decay_t<Str>::monad;

// The monad M, state S, element A and Step type St of stream type Str, inside an operation.
#define QZ_STREVIK_TYPES(Str)                                                                       \
    using M [[maybe_unused]] = ::qz::Data::Stream::Monadic::MonadT<Str>;                                           \
    using S [[maybe_unused]] = typename std::decay_t<Str>::state_type;                                             \
    using A [[maybe_unused]] = ::qz::Data::Stream::Monadic::ElemT<Str>;                                            \
    using St [[maybe_unused]] = ::qz::Data::Stream::Monadic::StepOf<Str>

// ---- running actions ----------------------------------------------------------------------------

// Monads whose bind calls its continuation at once or never, with the value readable in place.
template <class M>
concept StepsAtOnce = BindsAtOnce<M> && requires(App<M, int>& m) { qz::valueOf<M>(m); };

namespace detail {
// A value that a step's continuation uses: borrowed where the continuation runs before the
// step returns, copied where the action may run later.
template <class M, class T>
auto hold(const T& x) {
    if constexpr (BindsAtOnce<M>) return std::cref(x);
    else return x;
}
template <class T>
const T& held(const std::reference_wrapper<const T>& r) noexcept {
    return r.get();
}
template <class T>
const T& held(const T& x) noexcept {
    return x;
}

// A failed action (its value unreadable) as an action of another result type.
template <class M, class R, class Act>
App<M, R> failAs(Act&& m) {
    return qz::detail::failAs<M, R>(std::forward<Act>(m));
}
} // namespace detail

// One iteration of a consumer's loop ends by continuing with new loop data, or finishing.
template <class L>
struct Continue {
    L l;
};
template <class R>
struct Finish {
    R r;
};
namespace detail {
template <class L, class R, bool plain = plainValue<L> && plainValue<R>>
struct NextRep {
    std::variant<Continue<L>, Finish<R>> v;
    NextRep(Continue<L> c) : v(std::in_place_index<0>, std::move(c)) {}
    NextRep(Finish<R> f) : v(std::in_place_index<1>, std::move(f)) {}
    bool finished() const noexcept { return v.index() == 1; }
    L& more() noexcept { return std::get<0>(v).l; }
    R& result() noexcept { return std::get<1>(v).r; }
};
template <class L, class R>
struct NextRep<L, R, true> {
    bool done;
    L l;
    R r;
    NextRep(Continue<L> c) : done(false), l(std::move(c.l)), r() {}
    NextRep(Finish<R> f) : done(true), l(), r(std::move(f.r)) {}
    bool finished() const noexcept { return done; }
    L& more() noexcept { return l; }
    R& result() noexcept { return r; }
};
} // namespace detail
template <class L, class R>
using Next = detail::NextRep<L, R>;

namespace detail {
template <class M, class R, class L, class Iter>
struct Nest {
    std::shared_ptr<const Iter> iter;
    App<M, R> operator()(L l) const {
        return qz::MonadInstance<M>::bind((*iter)(std::move(l)), [self = *this](Next<L, R> n) -> App<M, R> {
            if (!n.finished()) return self(std::move(n.more()));
            return qz::pure<M>(std::move(n.result()));
        });
    }
};
} // namespace detail

// The action that runs iter (L -> App<M, Next<L, R>>) from l until it finishes.
template <class M, class R, class L, class Iter>
App<M, R> loop(L l, Iter iter) {
    using Nx = Next<L, R>;
    if constexpr (StepsAtOnce<M>) {
        for (;;) {
            auto act = iter(std::move(l));
            Nx* n = qz::valueOf<M>(act);
            if (!n) return detail::failAs<M, R>(std::move(act));
            if (n->finished()) return qz::pure<M>(std::move(n->result()));
            l = std::move(n->more());
        }
    } else if constexpr (runsByCall<M>) {
        return App<M, R>{[l = std::move(l), iter = std::move(iter)]() -> R {
            L cur = l;
            for (;;) {
                Nx n = iter(std::move(cur))();
                if (n.finished()) return std::move(n.result());
                cur = std::move(n.more());
            }
        }};
    } else {
        return detail::Nest<M, R, L, Iter>{std::make_shared<const Iter>(std::move(iter))}(std::move(l));
    }
}

// For monads that bind at once or run by call: the action that runs every step of str, keeping
// the elements, and then the action k makes of them.
template <class R, AStream Str, class K>
    requires(StepsAtOnce<MonadT<Str>> || runsByCall<MonadT<Str>>)
App<MonadT<Str>, R> collectThen(Str str, K k) {
    using M = MonadT<Str>;
    using A = ElemT<Str>;
    if constexpr (StepsAtOnce<M>) {
        std::vector<A> xs;
        auto s = std::move(str.s0);
        for (;;) {
            auto act = str.step(std::move(s));
            auto* st = qz::valueOf<M>(act);
            if (!st) return detail::failAs<M, R>(std::move(act));
            if (st->isYield()) {
                xs.push_back(std::move(st->x()));
                s = std::move(st->s());
            } else if (st->isSkip()) {
                s = std::move(st->s());
            } else {
                break;
            }
        }
        return k(std::move(xs));
    } else {
        return App<M, R>{[str = std::move(str), k = std::move(k)]() -> R {
            std::vector<A> xs;
            auto s = str.s0;
            for (;;) {
                auto st = str.step(std::move(s))();
                if (st.isYield()) {
                    xs.push_back(std::move(st.x()));
                    s = std::move(st.s());
                } else if (st.isSkip()) {
                    s = std::move(st.s());
                } else {
                    break;
                }
            }
            return k(std::move(xs))();
        }};
    }
}

// ---- Box adaptors -------------------------------------------------------------------------------

// The action return x of M, x being the box's content.
template <class M, class A>
App<M, A> liftBox(Box<A> b) {
    return qz::pure<M>(std::move(b.unBox));
}

// A stream over M2 with str's state whose step applies f (any action of str's monad to an
// action of M2 yielding the same type) to str's step action.
template <class M2, AStream Str, class Fn>
auto trans(Fn f, Str str) {
    auto step = [f = std::move(f), inner = std::move(str.step)](auto&& s) QZ_STREVIK_INLINE { return f(inner(std::forward<decltype(s)>(s))); };
    return Stream<M2, typename Str::state_type, decltype(step)>{std::move(step), std::move(str.s0)};
}

// ---- Functor of Step ----------------------------------------------------------------------------

template <class S>
struct StepF {
    template <class A>
    using apply = Step<S, A>;
};

} // namespace qz::Data::Stream::Monadic

namespace qz {
template <class S, class A>
struct TagOfTrait<Data::Stream::Monadic::Step<S, A>> {
    using type = Data::Stream::Monadic::StepF<S>;
};
template <class S>
struct FunctorInstance<Data::Stream::Monadic::StepF<S>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, Data::Stream::Monadic::Step<S, A> st) {
        using B = std::decay_t<std::invoke_result_t<Fn&, A>>;
        using R = Data::Stream::Monadic::Step<S, B>;
        if (st.isYield()) return R::yield(f(std::move(st.x())), std::move(st.s()));
        if (st.isSkip()) return R::skip(std::move(st.s()));
        return R::done();
    }
    template <class B, class A>
    static auto replace(B y, Data::Stream::Monadic::Step<S, A> st) {
        using R = Data::Stream::Monadic::Step<S, B>;
        if (st.isYield()) return R::yield(std::move(y), std::move(st.s()));
        if (st.isSkip()) return R::skip(std::move(st.s()));
        return R::done();
    }
};
} // namespace qz
