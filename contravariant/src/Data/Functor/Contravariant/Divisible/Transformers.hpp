/*
 * Lifts the divide, conquer, lose and choose of an inner functor M to consumers wrapped in a
 * transformer. Where a consumer waits for an environment or a starting state, the result is a
 * closure: each run passes the same arguments to both consumers and hands the two inner consumers
 * to M. The writer, optional and error forms have nothing to wait for, so they call M at once on
 * the wrapped fields. In both cases M consumes a record or sum around the value, and the user's
 * function is first adapted to that shape. Control then runs from M into the adapted function and
 * on to the inner consumers.
 */
#pragma once
// Divisible and Decidable instances of the transformers that carry an environment, a state,
// an output or a failure, over an inner divisible (decidable) m. Each threads its data
// through m's own divide and choose: the splitting or classifying function is extended so
// that both inner consumers receive the data beside their part.
//
//   ReaderT e m      both consumers get the same environment
//   StateT s m       (value, state) records; the lazy form splits with lazyFanout (the value
//                    split computed at most once, on demand), the strict one with strictFanout
//   WriterT w m      (value, output) records, as StateT
//   RWST e w s m     (value, state, output) records, same environment and state to both
//   MaybeT m         Nothing reaches both consumers as Nothing; choose is m's divide, so
//                    Decidable needs only a Divisible m, and lose is m's conquer
//   ExceptT e m      a Left error reaches both consumers unchanged (Divisible only)
//
// Included at the end of Data/Functor/Contravariant/Divisible.hpp, and includes it, so that either
// comes with the other.
#include "Control/Monad/Trans/Contravariant.hpp"
#include "Data/Functor/Contravariant/Divisible.hpp"

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Contravariant::Divisible {

namespace detail {
namespace T = ::qz::Control::Monad::Trans;

// The k of the state and writer transformers' choose: f sees the value, the extra component
// goes with the chosen side untouched.
template <class A, class S, class Fn>
auto chooseWithExtra(Fn f) {
    // Classifying needs the value, so the first cell is forced on each call, while the second is
    // handed on as a cell without being forced here. If f sends 5 to Left 50, the record (5, s)
    // becomes Left (50, s).
    return [f = std::move(f)](const std::pair<T::Cell<A>, T::Cell<S>>& p) {
        auto e = f(p.first.force());
        using E = decltype(e);
        using B = std::decay_t<decltype(e.left())>;
        using C = std::decay_t<decltype(e.right())>;
        using Out = Either<std::pair<T::Cell<B>, T::Cell<S>>, std::pair<T::Cell<C>, T::Cell<S>>>;
        // B and C are read off left() and right(), and Out is built from them. The check makes f
        // return exactly Either<B, C>; a type that merely resembles it stops compilation here.
        static_assert(std::is_same_v<E, Either<B, C>>);
        if (e.isLeft()) return Out(Left<std::pair<T::Cell<B>, T::Cell<S>>>{{T::Cell<B>(e.left()), p.second}});
        return Out(Right<std::pair<T::Cell<C>, T::Cell<S>>>{{T::Cell<C>(e.right()), p.second}});
    };
}
// Only LazyForm selects the lazy split; every other Form gets the strict one. The test has to be
// if constexpr, because the two branches may return different types and the discarded one must
// take no part in deducing the lambda's return type.
template <class Form, class Fn>
auto fanout(Fn f) {
    return [f = std::move(f)](const auto& p) {
        if constexpr (std::is_same_v<Form, T::LazyForm>) return lazyFanout(f, p);
        else return strictFanout(f, p);
    };
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// ReaderT

template <class E, Divisible M>
struct DivisibleInstance<Control::Monad::Trans::Reader::ReaderTm<E, M>> {
    template <class A>
    using R = Control::Monad::Trans::Reader::ReaderT<E, M, A>;
    // A cannot be deduced from the arguments, so callers name it, as in divide<A>(f, l, r), while
    // the function and the consumers supply the rest. The same holds for the other instances
    // below.
    template <class A, class Fn, class B, class C>
    static R<A> divide(Fn f, R<B> l, R<C> r) {
        // Nothing of M is built until an environment arrives. The closure can be run many times,
        // so f, l and r are held by value and f is copied into each inner call; moving it out
        // would leave the next run without it.
        return {[f = std::move(f), l = std::move(l), r = std::move(r)](const E& v) {
            return DivisibleInstance<M>::template divide<A>(f, l.runReaderT(v), r.runReaderT(v));
        }};
    }
    template <class A>
    static R<A> conquer() {
        return {[](const E&) { return DivisibleInstance<M>::template conquer<A>(); }};
    }
};
template <class E, Decidable M>
struct DecidableInstance<Control::Monad::Trans::Reader::ReaderTm<E, M>> {
    template <class A>
    using R = Control::Monad::Trans::Reader::ReaderT<E, M, A>;
    template <class A, class Fn>
    static R<A> lose(Fn f) {
        // The environment is ignored, and f is copied because the closure may run again.
        return {[f = std::move(f)](const E&) { return DecidableInstance<M>::template lose<A>(f); }};
    }
    template <class A, class Fn, class B, class C>
    static R<A> choose(Fn f, R<B> l, R<C> r) {
        return {[f = std::move(f), l = std::move(l), r = std::move(r)](const E& v) {
            // Both consumers are run with v before M classifies anything; f then decides which of
            // the two takes the value.
            return DecidableInstance<M>::template choose<A>(f, l.runReaderT(v), r.runReaderT(v));
        }};
    }
};

// ---------------------------------------------------------------------------------------------
// StateT

template <class Form, class S, Divisible M>
struct DivisibleInstance<Control::Monad::Trans::State::StateTmF<Form, S, M>> {
    template <class A>
    using St = Control::Monad::Trans::State::StateTF<Form, S, M, A>;
    // M consumes this record and not a bare A, which is why the calls into M below name Out<A>.
    template <class A>
    using Out = Control::Monad::Trans::State::StateOut<A, S>;
    template <class A, class Fn, class B, class C>
    static St<A> divide(Fn f, St<B> l, St<C> r) {
        // Two states are in play: st is the one both consumers start from, while the one inside
        // the record belongs to the input that k splits. With f 7 = (3, 4), k turns (7, s2) into
        // (3, s2) and (4, s2), whatever st is.
        return {[k = detail::fanout<Form>(std::move(f)), l = std::move(l), r = std::move(r)](Control::Monad::Trans::Cell<S> st) {
            // st goes to both runs and must not be moved into either, since the order in which the
            // arguments are evaluated is unspecified.
            return DivisibleInstance<M>::template divide<Out<A>>(k, l.runStateT(st), r.runStateT(st));
        }};
    }
    template <class A>
    static St<A> conquer() {
        return {[](Control::Monad::Trans::Cell<S>) { return DivisibleInstance<M>::template conquer<Out<A>>(); }};
    }
};
template <class Form, class S, Decidable M>
struct DecidableInstance<Control::Monad::Trans::State::StateTmF<Form, S, M>> {
    template <class A>
    using St = Control::Monad::Trans::State::StateTF<Form, S, M, A>;
    template <class A>
    using Out = Control::Monad::Trans::State::StateOut<A, S>;
    // The lazy form reads the value with lazyFst, the strict one with fst: with the record's
    // parts held as cells both demand the value only, so they are one function here.
    template <class A, class Fn>
    static St<A> lose(Fn f) {
        // M's lose consumes an A but the result has to consume a whole record, so contramap first
        // projects the value out. The projection spells out const A& because a deduced return type
        // would copy the value.
        return {[f = std::move(f)](Control::Monad::Trans::Cell<S>) {
            return ContravariantInstance<M>::template contramap<Out<A>>([](const Out<A>& p) -> const A& { return lazyFst(p); },
                                                                        DecidableInstance<M>::template lose<A>(f));
        }};
    }
    template <class A, class Fn, class B, class C>
    static St<A> choose(Fn f, St<B> l, St<C> r) {
        return {[k = detail::chooseWithExtra<A, S>(std::move(f)), l = std::move(l), r = std::move(r)](Control::Monad::Trans::Cell<S> st) {
            // Both sides are run from the same st, even though k sends a given record to just one
            // of them.
            return DecidableInstance<M>::template choose<Out<A>>(k, l.runStateT(st), r.runStateT(st));
        }};
    }
};

// ---------------------------------------------------------------------------------------------
// WriterT

template <class Form, class W, Divisible M>
struct DivisibleInstance<Control::Monad::Trans::Writer::WriterTmF<Form, W, M>> {
    template <class A>
    using Wr = Control::Monad::Trans::Writer::WriterTF<Form, W, M, A>;
    template <class A>
    using Out = Control::Monad::Trans::Writer::WriterOut<A, W>;
    template <class A, class Fn, class B, class C>
    static Wr<A> divide(Fn f, Wr<B> l, Wr<C> r) {
        // There is no argument to wait for, so M's divide is called here and not inside a closure.
        // l and r are by-value parameters used once, which is why their fields can be moved out.
        return {DivisibleInstance<M>::template divide<Out<A>>(detail::fanout<Form>(std::move(f)), std::move(l.runWriterT),
                                                              std::move(r.runWriterT))};
    }
    template <class A>
    static Wr<A> conquer() {
        return {DivisibleInstance<M>::template conquer<Out<A>>()};
    }
};
template <class Form, class W, Decidable M>
struct DecidableInstance<Control::Monad::Trans::Writer::WriterTmF<Form, W, M>> {
    template <class A>
    using Wr = Control::Monad::Trans::Writer::WriterTF<Form, W, M, A>;
    template <class A>
    using Out = Control::Monad::Trans::Writer::WriterOut<A, W>;
    template <class A, class Fn>
    static Wr<A> lose(Fn f) {
        // The output part of the record is dropped by the projection. Unlike the state form, f is
        // used a single time here and can be moved.
        return {ContravariantInstance<M>::template contramap<Out<A>>([](const Out<A>& p) -> const A& { return lazyFst(p); },
                                                                     DecidableInstance<M>::template lose<A>(std::move(f)))};
    }
    template <class A, class Fn, class B, class C>
    static Wr<A> choose(Fn f, Wr<B> l, Wr<C> r) {
        return {DecidableInstance<M>::template choose<Out<A>>(detail::chooseWithExtra<A, W>(std::move(f)), std::move(l.runWriterT),
                                                              std::move(r.runWriterT))};
    }
};

// ---------------------------------------------------------------------------------------------
// RWST

template <class Form, class E, class W, class S, Divisible M>
struct DivisibleInstance<Control::Monad::Trans::RWS::RWSTmF<Form, E, W, S, M>> {
    template <class A>
    using Rw = Control::Monad::Trans::RWS::RWSTF<Form, E, W, S, M, A>;
    // S comes before W here, the reverse of their order in RWSTF. The code below relies on index 0
    // being the value, 1 the state and 2 the output; when S and W are the same type, a swap would
    // not be caught by the compiler.
    template <class A>
    using Out = Control::Monad::Trans::RWS::RWSOut<A, S, W>;
    // k t = ((b, s2, o), (c, s2, o)) with (b, c) = f (first of t): deferred and shared in the
    // lazy form, computed at once in the strict one.
    template <class A, class Fn>
    static auto split(Fn f) {
        using Control::Monad::Trans::Cell;
        // f is called through a const reference, so it must be callable as const, and its result
        // must offer first_type and second_type as std::pair does.
        return [f = std::move(f)](const Out<A>& t) {
            using BC = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
            using B = typename BC::first_type;
            using C = typename BC::second_type;
            using Res = std::pair<Out<B>, Out<C>>;
            if constexpr (std::is_same_v<Form, Control::Monad::Trans::LazyForm>) {
                // The value's cell is copied into the thunk because t is only a reference and may
                // be gone by the time the split is demanded.
                Lazy<BC> bc([f, x = std::get<0>(t)] { return BC(f(x.force())); });
                // Both cells capture the same bc, so with f 7 = (3, 4), demanding 3 and later 4
                // goes through one shared split. Calling f separately in each cell would lose that
                // sharing.
                return Res(Out<B>(Cell<B>::defer([bc] { return bc.force().first; }), std::get<1>(t), std::get<2>(t)),
                           Out<C>(Cell<C>::defer([bc] { return bc.force().second; }), std::get<1>(t), std::get<2>(t)));
            } else {
                // The value is forced and f runs before either record exists, so an exception from
                // f surfaces here and not when a part is read.
                BC bc = f(std::get<0>(t).force());
                return Res(Out<B>(Cell<B>(std::move(bc.first)), std::get<1>(t), std::get<2>(t)),
                           Out<C>(Cell<C>(std::move(bc.second)), std::get<1>(t), std::get<2>(t)));
            }
        };
    }
    template <class A, class Fn, class B, class C>
    static Rw<A> divide(Fn f, Rw<B> l, Rw<C> r) {
        return {[k = split<A>(std::move(f)), l = std::move(l), r = std::move(r)](const E& v, Control::Monad::Trans::Cell<S> st) {
            // v and st are both reused for the second run, so neither is consumed by the first.
            return DivisibleInstance<M>::template divide<Out<A>>(k, l.runRWST(v, st), r.runRWST(v, st));
        }};
    }
    template <class A>
    static Rw<A> conquer() {
        return {[](const E&, Control::Monad::Trans::Cell<S>) { return DivisibleInstance<M>::template conquer<Out<A>>(); }};
    }
};
template <class Form, class E, class W, class S, Decidable M>
struct DecidableInstance<Control::Monad::Trans::RWS::RWSTmF<Form, E, W, S, M>> {
    template <class A>
    using Rw = Control::Monad::Trans::RWS::RWSTF<Form, E, W, S, M, A>;
    template <class A>
    using Out = Control::Monad::Trans::RWS::RWSOut<A, S, W>;
    template <class A, class Fn>
    static Rw<A> lose(Fn f) {
        return {[f = std::move(f)](const E&, Control::Monad::Trans::Cell<S>) {
            return ContravariantInstance<M>::template contramap<Out<A>>([](const Out<A>& t) -> const A& { return std::get<0>(t).force(); },
                                                                        DecidableInstance<M>::template lose<A>(f));
        }};
    }
    template <class A, class Fn, class B, class C>
    static Rw<A> choose(Fn f, Rw<B> l, Rw<C> r) {
        using Control::Monad::Trans::Cell;
        // The record has three parts, so the pair-based chooseWithExtra does not fit and the
        // classifier is written out. With f 5 = Left 50, (5, s, o) becomes Left (50, s, o); state
        // and output are passed on as cells, unforced.
        auto k = [f = std::move(f)](const Out<A>& t) {
            auto e = f(std::get<0>(t).force());
            using Res = Either<Out<B>, Out<C>>;
            if (e.isLeft()) return Res(Left<Out<B>>{Out<B>(Cell<B>(e.left()), std::get<1>(t), std::get<2>(t))});
            return Res(Right<Out<C>>{Out<C>(Cell<C>(e.right()), std::get<1>(t), std::get<2>(t))});
        };
        return {[k = std::move(k), l = std::move(l), r = std::move(r)](const E& v, Cell<S> st) {
            return DecidableInstance<M>::template choose<Out<A>>(k, l.runRWST(v, st), r.runRWST(v, st));
        }};
    }
};

// ---------------------------------------------------------------------------------------------
// MaybeT

template <Divisible M>
struct DivisibleInstance<Control::Monad::Trans::Maybe::MaybeTm<M>> {
    template <class A>
    using Mt = Control::Monad::Trans::Maybe::MaybeT<M, A>;
    template <class A, class Fn, class B, class C>
    static Mt<A> divide(Fn f, Mt<B> l, Mt<C> r) {
        auto k = [f = std::move(f)](const std::optional<A>& u) {
            using Res = std::pair<std::optional<B>, std::optional<C>>;
            // Res() holds two empty optionals. f is not called, as there is no value to give it.
            if (!u) return Res();
            // The result of f is taken by value, so its parts can be moved on. With f 7 = (3, 4),
            // an input of 7 gives the two sides 3 and 4, each in a filled optional.
            auto [b, c] = f(*u);
            return Res(std::move(b), std::move(c));
        };
        return {DivisibleInstance<M>::template divide<std::optional<A>>(std::move(k), std::move(l.runMaybeT), std::move(r.runMaybeT))};
    }
    template <class A>
    static Mt<A> conquer() {
        return {DivisibleInstance<M>::template conquer<std::optional<A>>()};
    }
};
template <Divisible M>
struct DecidableInstance<Control::Monad::Trans::Maybe::MaybeTm<M>> {
    template <class A>
    using Mt = Control::Monad::Trans::Maybe::MaybeT<M, A>;
    template <class A, class Fn>
    static Mt<A> lose(Fn&&) {
        // f would turn an A into an impossible value, so an empty optional is the only input that
        // can arrive. It carries nothing to consume, which lets conquer stand in and leaves f
        // unused.
        return {DivisibleInstance<M>::template conquer<std::optional<A>>()};
    }
    template <class A, class Fn, class B, class C>
    static Mt<A> choose(Fn f, Mt<B> l, Mt<C> r) {
        // The choice is expressed as a split, so both consumers receive an input each time: the
        // chosen side its value, the other an empty optional. With f 9 = Right 4, the left
        // consumer gets nothing and the right one 4. A consumer therefore cannot tell an empty
        // input from the other side having been chosen.
        auto k = [f = std::move(f)](const std::optional<A>& u) {
            using Res = std::pair<std::optional<B>, std::optional<C>>;
            if (!u) return Res();
            auto e = f(*u);
            if (e.isLeft()) return Res(e.left(), std::nullopt);
            return Res(std::nullopt, e.right());
        };
        return {DivisibleInstance<M>::template divide<std::optional<A>>(std::move(k), std::move(l.runMaybeT), std::move(r.runMaybeT))};
    }
};

// ---------------------------------------------------------------------------------------------
// ExceptT

template <class E, Divisible M>
struct DivisibleInstance<Control::Monad::Trans::Except::ExceptTm<E, M>> {
    template <class A>
    using Et = Control::Monad::Trans::Except::ExceptT<E, M, A>;
    template <class A, class Fn, class B, class C>
    static Et<A> divide(Fn f, Et<B> l, Et<C> r) {
        auto k = [f = std::move(f)](const Either<E, A>& u) {
            using Res = std::pair<Either<E, B>, Either<E, C>>;
            // The error is copied once for each side and f is not called: Left 2 becomes (Left 2,
            // Left 2). Each copy is wrapped anew because the two sides have different Either
            // types.
            if (u.isLeft()) return Res(Left<E>{u.left()}, Left<E>{u.left()});
            auto [b, c] = f(u.right());
            return Res(Right<B>{std::move(b)}, Right<C>{std::move(c)});
        };
        return {DivisibleInstance<M>::template divide<Either<E, A>>(std::move(k), std::move(l.runExceptT), std::move(r.runExceptT))};
    }
    template <class A>
    static Et<A> conquer() {
        // M's conquer is taken at the whole Either, so it accepts errors as well as values.
        return {DivisibleInstance<M>::template conquer<Either<E, A>>()};
    }
};

} // namespace qz::Data::Functor::Contravariant::Divisible
