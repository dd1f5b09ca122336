/*
 * Free functions pick an instance table from the tag of their argument's type, and the table does
 * the reading. A call on a transformer stack moves inward one layer at a time, each lifted table
 * handing its lower structure to the table of the comonad beneath, until it reaches a StoreT,
 * whose table answers from its own position and accessors. Reads end there, while moves in the
 * lifted tables go through duplicate of the outer structure, so their result has the type they
 * were given.
 */
#pragma once
// Comonads with a current position that can be read elsewhere and refocused:
//
//   ComonadStoreInstance<W>: pos(w), peek(s, w), peeks(f, w), seek(s, w), seeks(f, w),
//                            experiment(f, w)  (f gives a container of positions)
//
// ComonadStoreDefaults<W> gives peeks, seek, seeks and experiment from pos and peek (seek
// reads duplicate w at the new position, so a refocused stack keeps every layer). Instances:
// StoreT (its own) and, lifted, IdentityT, EnvT (its lower value) and TracedT (lowered at
// mempty). lowerPos and lowerPeek read the store under a transformer.
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"

#include <utility>

namespace qz::Control::Comonad::Store::Class {

// "ComonadStore" of Control.Comonad.Store.Class: Type -> (Type -> Type) -> Constraint.
const Data::Typeable::TyCon& comonadStoreTyCon();

template <class W>
struct ComonadStoreInstance;
// The primary table is only declared, so sizeof is ill-formed for a comonad without a
// specialization and the concept is false there instead of a hard error.
template <class W>
concept ComonadStore = Comonad<W> && requires { sizeof(ComonadStoreInstance<W>); };

template <class W>
struct ComonadStoreDefaults {
    using I = ComonadStoreInstance<W>;
    template <class Fn, class X>
    static auto peeks(Fn&& f, const X& w) {
        return I::peek(f(I::pos(w)), w);
    }
    template <class S, class X>
    static X seek(const S& s, const X& w) {
        // Each position of duplicate w holds w as seen from there, so peeking at s yields a whole
        // structure focused on s, not a single value.
        return I::peek(s, ComonadInstance<W>::duplicate(w));
    }
    template <class Fn, class X>
    static X seeks(Fn&& f, const X& w) {
        // Duplicating leaves the position as it was, so f still sees w's own: at position 3, an f
        // that adds 2 peeks the duplicate at 5 and returns w focused there.
        return I::peeks(std::forward<Fn>(f), ComonadInstance<W>::duplicate(w));
    }
    template <class Fn, class X>
    static auto experiment(Fn&& f, const X& w) {
        // w is captured by value because a lazy container may run the function after this call has
        // returned. At position 4, an f giving 3 and 5 yields the values at 3 and 5.
        return qz::fmap([w](const auto& s) { return I::peek(s, w); }, f(I::pos(w)));
    }
};

template <class X>
auto pos(const X& w) {
    return ComonadStoreInstance<TagOf<X>>::pos(w);
}
template <class S, class X>
auto peek(const S& s, const X& w) {
    return ComonadStoreInstance<TagOf<X>>::peek(s, w);
}
template <class Fn, class X>
auto peeks(Fn&& f, const X& w) {
    return ComonadStoreInstance<TagOf<X>>::peeks(std::forward<Fn>(f), w);
}
template <class S, class X>
X seek(const S& s, const X& w) {
    return ComonadStoreInstance<TagOf<X>>::seek(s, w);
}
template <class Fn, class X>
X seeks(Fn&& f, const X& w) {
    return ComonadStoreInstance<TagOf<X>>::seeks(std::forward<Fn>(f), w);
}
template <class Fn, class X>
auto experiment(Fn&& f, const X& w) {
    return ComonadStoreInstance<TagOf<X>>::experiment(std::forward<Fn>(f), w);
}
// The position and a value of the store under a transformer.
template <class X>
auto lowerPos(const X& x) {
    // Differs from pos when the outer layer is itself a store: for a StoreT over a StoreT, pos
    // reads the outer position and this one the inner.
    return pos(Trans::Class::lower(x));
}
template <class S, class X>
auto lowerPeek(const S& s, const X& x) {
    return peek(s, Trans::Class::lower(x));
}

// W need only be a Comonad, so in nested stores the outermost one answers.
template <class S, Comonad W>
struct ComonadStoreInstance<Trans::Store::StoreTF<S, W>> {
    template <class A>
    using T = Trans::Store::StoreT<S, W, A>;
    template <class A>
    static S pos(const T<A>& x) {
        return x.position;
    }
    template <class A>
    static A peek(const S& s, const T<A>& x) {
        // The qualification matters: a plain peek would find this member first and call itself
        // without end.
        return Trans::Store::peek(s, x);
    }
    template <class Fn, class A>
    static A peeks(Fn&& f, const T<A>& x) {
        return Trans::Store::peeks(std::forward<Fn>(f), x);
    }
    template <class A>
    static T<A> seek(const S& s, const T<A>& x) {
        return Trans::Store::seek(s, x);
    }
    template <class Fn, class A>
    static T<A> seeks(Fn&& f, const T<A>& x) {
        return Trans::Store::seeks(std::forward<Fn>(f), x);
    }
    template <class Fn, class A>
    static auto experiment(Fn&& f, const T<A>& x) {
        return Trans::Store::experiment(std::forward<Fn>(f), x);
    }
};
// seek and seeks stay with the defaults, since W's own would return a structure without the
// IdentityT around it.
template <ComonadStore W>
struct ComonadStoreInstance<Control::Monad::Trans::Identity::IdentityTm<W>>
    : ComonadStoreDefaults<Control::Monad::Trans::Identity::IdentityTm<W>> {
    template <class A>
    static auto pos(const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        return ComonadStoreInstance<W>::pos(x.runIdentityT);
    }
    template <class S, class A>
    static A peek(const S& s, const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        return ComonadStoreInstance<W>::peek(s, x.runIdentityT);
    }
    template <class Fn, class A>
    static auto experiment(Fn&& f, const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        return ComonadStoreInstance<W>::experiment(std::forward<Fn>(f), x.runIdentityT);
    }
};
template <class E, ComonadStore W>
struct ComonadStoreInstance<Trans::Env::EnvTF<E, W>> : ComonadStoreDefaults<Trans::Env::EnvTF<E, W>> {
    template <class A>
    static auto pos(const Trans::Env::EnvT<E, W, A>& x) {
        return ComonadStoreInstance<W>::pos(x.lowerValue);
    }
    template <class S, class A>
    static A peek(const S& s, const Trans::Env::EnvT<E, W, A>& x) {
        return ComonadStoreInstance<W>::peek(s, x.lowerValue);
    }
    template <class Fn, class A>
    static auto experiment(Fn&& f, const Trans::Env::EnvT<E, W, A>& x) {
        return ComonadStoreInstance<W>::experiment(std::forward<Fn>(f), x.lowerValue);
    }
};
// Lowering turns the traced functions into plain values, which is enough to read but not to
// rebuild a TracedT. The default seek duplicates the TracedT first, and reading that at mempty
// leaves its functions unshifted.
template <Monoid M, ComonadStore W>
struct ComonadStoreInstance<Trans::Traced::TracedTF<M, W>> : ComonadStoreDefaults<Trans::Traced::TracedTF<M, W>> {
    template <class A>
    static auto pos(const Trans::Traced::TracedT<M, W, A>& x) {
        return ComonadStoreInstance<W>::pos(Trans::Class::lower(x));
    }
    template <class S, class A>
    static A peek(const S& s, const Trans::Traced::TracedT<M, W, A>& x) {
        return ComonadStoreInstance<W>::peek(s, Trans::Class::lower(x));
    }
    template <class Fn, class A>
    static auto experiment(Fn&& f, const Trans::Traced::TracedT<M, W, A>& x) {
        return ComonadStoreInstance<W>::experiment(std::forward<Fn>(f), Trans::Class::lower(x));
    }
};

} // namespace qz::Control::Comonad::Store::Class
