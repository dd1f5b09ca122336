#pragma once
// One vocabulary for reading, writing and updating mutable state, whatever holds it: a
// getter/setter pair (Keldra), a setter alone (SettableKeldra), an IO action, a transaction,
// an IORef, a TVar, or a raw or foreign pointer to Storable memory. Every operation is one IO action lifted
// into the caller's monad M (any monad with MonadIO; IO by default).
//
// Operators: get, `$=` is set, `$=!` setStrict, `$~` update, `$~!` updateStrict. C++ values
// are computed when made, so an update computes its new value before it is stored: a
// function that throws leaves the holder as it was. A deferred value (Lazy<A>) stays deferred
// under update and is forced by updateStrict: before it is written for every holder but an
// IORef, which takes the deferred value in its atomic modification and forces it after, so
// that a failing function leaves the reference holding the failing computation.
//
// contramap and contraReplace over a SettableKeldra come with this header.
#include "Control/Monad/Trans/Class.hpp"
#include "Data/Functor/Contravariant.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Storable.hpp"
#include "qz/IORef.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/STM.hpp"

#include <concepts>
#include <functional>
#include <type_traits>

namespace qz::Data::Keldra {

namespace T = qz::Control::Monad::Trans;

template <class A>
struct Keldra {
    IO<A> getter;
    std::function<IO<Unit>(A)> setter;
};
template <class A>
struct SettableKeldra {
    std::function<IO<Unit>(A)> setter;
};
template <class A>
using GettableKeldra = IO<A>;

// The value type is the getter's result unless given.
template <class A = void, class G, class S>
auto makeKeldra(G getter, S setter) {
    using V = std::conditional_t<std::is_void_v<A>, std::decay_t<std::invoke_result_t<G&>>, A>;
    return Keldra<V>{IO<V>(std::move(getter)), std::function<IO<Unit>(V)>(std::move(setter))};
}
template <class A>
SettableKeldra<A> makeSettableKeldra(std::function<IO<Unit>(A)> setter) {
    return {std::move(setter)};
}
template <class A>
GettableKeldra<A> makeGettableKeldra(IO<A> act) {
    return act;
}
// mapKeldra f g v: writes go through f into v; reads come out of v through g. The new value
// type is g's result unless given.
template <class B = void, class A, class F, class G>
auto mapKeldra(F f, G g, Keldra<A> v) {
    using V = std::conditional_t<std::is_void_v<B>, std::decay_t<std::invoke_result_t<G&, A>>, B>;
    return Keldra<V>{[get = v.getter, g = std::move(g)] { return V(g(get())); },
                     [set = v.setter, f = std::move(f)](V x) { return set(A(f(std::move(x)))); }};
}

// A transaction read through `get`: STM actions and IO actions share one C++ type, so a
// transaction is named as such.
template <class A>
struct Transaction {
    STM<A> run;
};

// HasGetter
template <class H>
struct HasGetterInstance;
template <class A>
struct HasGetterInstance<Keldra<A>> {
    using Value = A;
    static A get(const Keldra<A>& v) { return v.getter(); }
};
template <class A>
struct HasGetterInstance<std::function<A()>> {
    using Value = A;
    static A get(const IO<A>& act) { return act(); }
};
template <class A>
struct HasGetterInstance<Transaction<A>> {
    using Value = A;
    static A get(const Transaction<A>& t) { return atomically(t.run); }
};
template <class A>
struct HasGetterInstance<IORef<A>> {
    using Value = A;
    static A get(const IORef<A>& r) { return r.read(); }
};
template <class A>
struct HasGetterInstance<TVar<A>> {
    using Value = A;
    static A get(const TVar<A>& v) { return atomically([&] { return readTVar(v); }); }
};
template <qz::Foreign::Storable::Storable A>
struct HasGetterInstance<A*> {
    using Value = A;
    static A get(A* p) { return qz::Foreign::Storable::StorableInstance<A>::peek(p); }
};
// A foreign pointer: the memory is kept alive for the whole access.
template <qz::Foreign::Storable::Storable A>
struct HasGetterInstance<qz::Foreign::ForeignPtr::ForeignPtr<A>> {
    using Value = A;
    static A get(const qz::Foreign::ForeignPtr::ForeignPtr<A>& fp) {
        return qz::Foreign::ForeignPtr::withForeignPtr(fp, [](A* p) { return qz::Foreign::Storable::StorableInstance<A>::peek(p); });
    }
};

// HasSetter
template <class H>
struct HasSetterInstance;
template <class A>
struct HasSetterInstance<Keldra<A>> {
    using Value = A;
    static void set(const Keldra<A>& v, A x) { v.setter(std::move(x))(); }
};
template <class A>
struct HasSetterInstance<SettableKeldra<A>> {
    using Value = A;
    static void set(const SettableKeldra<A>& v, A x) { v.setter(std::move(x))(); }
};
template <class A>
struct HasSetterInstance<IORef<A>> {
    using Value = A;
    static void set(const IORef<A>& r, A x) { r.write(std::move(x)); }
};
template <class A>
struct HasSetterInstance<TVar<A>> {
    using Value = A;
    static void set(const TVar<A>& v, A x) {
        atomically([&] { writeTVar(v, x); });
    }
};
template <qz::Foreign::Storable::Storable A>
struct HasSetterInstance<A*> {
    using Value = A;
    static void set(A* p, A x) { qz::Foreign::Storable::StorableInstance<A>::poke(p, x); }
};
template <qz::Foreign::Storable::Storable A>
struct HasSetterInstance<qz::Foreign::ForeignPtr::ForeignPtr<A>> {
    using Value = A;
    static void set(const qz::Foreign::ForeignPtr::ForeignPtr<A>& fp, A x) {
        qz::Foreign::ForeignPtr::withForeignPtr(fp, [&x](A* p) { qz::Foreign::Storable::StorableInstance<A>::poke(p, x); });
    }
};

namespace detail {
// A value to its outermost constructor: a deferred one is computed (and one it defers to,
// and so on); any other C++ value already is.
template <class X>
void forceValue(const X& x) {
    if constexpr (requires { typename X::value_type; requires std::is_same_v<X, Lazy<typename X::value_type>>; })
        forceValue(x.force());
}
} // namespace detail

// HasUpdate: by default a read, then a write (no lock between them), for a holder that has
// both; the strict form forces the new value before the write, so a failure writes nothing.
template <class H>
struct HasUpdateInstance {
    template <class F>
        requires requires(const H& x) { HasGetterInstance<H>::get(x); }
    static void update(const H& h, F f) {
        HasSetterInstance<H>::set(h, f(HasGetterInstance<H>::get(h)));
    }
    template <class F>
        requires requires(const H& x) { HasGetterInstance<H>::get(x); }
    static void updateStrict(const H& h, F f) {
        typename HasSetterInstance<H>::Value y(f(HasGetterInstance<H>::get(h)));
        detail::forceValue(y);
        HasSetterInstance<H>::set(h, std::move(y));
    }
};
// IORef: one atomic modification, f applied once however busy the reference is (a retried
// compare-and-swap would run it again on every interference). f runs while the reference's
// other modifications wait, so it must not modify this reference itself.
template <class A>
struct HasUpdateInstance<IORef<A>> {
    template <class F>
    static void update(const IORef<A>& r, F f) {
        r.atomicModifyOnce([&](const A& x) { return std::pair<A, Unit>(f(x), Unit{}); });
    }
};
// IORef of a deferred value: the new content is f of the old one, computed on first demand.
template <class A>
struct HasUpdateInstance<IORef<Lazy<A>>> {
    template <class F>
    static void update(const IORef<Lazy<A>>& r, F f) {
        r.atomicModify([&](const Lazy<A>& x) { return std::pair<Lazy<A>, Unit>(Lazy<A>([x, f] { return A(f(x.force())); }), Unit{}); });
    }
    // The deferred new content is swapped in first and forced after, outside the modification:
    // a function that throws raises here and leaves the reference holding the failing
    // computation, which raises again when read and forced. f runs once, on that demand,
    // however often a busy reference makes the modification retry.
    template <class F>
    static void updateStrict(const IORef<Lazy<A>>& r, F f) {
        const Lazy<A> fresh = r.atomicModify([&](const Lazy<A>& x) {
            Lazy<A> next([x, f] { return A(f(x.force())); });
            return std::pair<Lazy<A>, Lazy<A>>(next, next);
        });
        detail::forceValue(fresh);
    }
};
// A foreign pointer: the read and the write inside one keep-alive.
template <qz::Foreign::Storable::Storable A>
struct HasUpdateInstance<qz::Foreign::ForeignPtr::ForeignPtr<A>> {
    template <class F>
    static void update(const qz::Foreign::ForeignPtr::ForeignPtr<A>& fp, F f) {
        using SI = qz::Foreign::Storable::StorableInstance<A>;
        qz::Foreign::ForeignPtr::withForeignPtr(fp, [&f](A* p) { SI::poke(p, A(f(SI::peek(p)))); });
    }
};
// TVar: read, apply and write in one transaction. The strict form forces the new value inside
// it, so a failure abandons the transaction and the variable keeps its value.
template <class A>
struct HasUpdateInstance<TVar<A>> {
    template <class F>
    static void update(const TVar<A>& v, F f) {
        atomically([&] { writeTVar(v, A(f(readTVar(v)))); });
    }
    template <class F>
    static void updateStrict(const TVar<A>& v, F f) {
        atomically([&] {
            A y(f(readTVar(v)));
            detail::forceValue(y);
            writeTVar(v, std::move(y));
        });
    }
};

// The classes: a holder H gives values of type A (HasGetter), takes them (HasSetter), or is
// updated by a function from its A to a B it takes (HasUpdate).
template <class H, class A>
concept HasGetter = requires(const H& h) {
    typename HasGetterInstance<H>::Value;
    { HasGetterInstance<H>::get(h) } -> std::convertible_to<A>;
};
template <class H, class A>
concept HasSetter = requires(const H& h, A x) {
    typename HasSetterInstance<H>::Value;
    HasSetterInstance<H>::set(h, typename HasSetterInstance<H>::Value(std::move(x)));
};
template <class H, class A, class B>
concept HasUpdate = HasSetter<H, B> && requires(const H& h, std::function<B(A)> f) { HasUpdateInstance<H>::update(h, f); };

template <class M = IOm, class H>
auto get(H h) {
    using A = typename HasGetterInstance<H>::Value;
    return T::liftIO<M>(IO<A>([h = std::move(h)] { return HasGetterInstance<H>::get(h); }));
}
// h $= x
template <class M = IOm, class H, class X>
auto set(H h, X x) {
    using A = typename HasSetterInstance<H>::Value;
    return T::liftIO<M>(IO<Unit>([h = std::move(h), x = A(std::move(x))] {
        HasSetterInstance<H>::set(h, x);
        return Unit{};
    }));
}
// h $=! x: the value is computed when the action is made, before it runs.
template <class M = IOm, class H, class X>
auto setStrict(H h, X x) {
    using A = typename HasSetterInstance<H>::Value;
    A forced(std::move(x));
    return set<M>(std::move(h), std::move(forced));
}
template <class M = IOm, class H, class X>
auto setStrict(H h, const Lazy<X>& x) {
    x.force();
    return set<M>(std::move(h), x);
}
// h $~ f
template <class M = IOm, class H, class F>
auto update(H h, F f) {
    return T::liftIO<M>(IO<Unit>([h = std::move(h), f = std::move(f)] {
        HasUpdateInstance<H>::update(h, f);
        return Unit{};
    }));
}
// h $~! f: f's result is forced before it is stored (after, for an IORef of deferred values).
template <class M = IOm, class H, class F>
auto updateStrict(H h, F f) {
    return T::liftIO<M>(IO<Unit>([h = std::move(h), f = std::move(f)] {
        if constexpr (requires { HasUpdateInstance<H>::updateStrict(h, f); }) HasUpdateInstance<H>::updateStrict(h, f);
        else HasUpdateInstance<H>::update(h, f);
        return Unit{};
    }));
}

} // namespace qz::Data::Keldra

namespace qz {
struct SettableKeldraF {
    template <class A>
    using apply = Data::Keldra::SettableKeldra<A>;
};
template <class A>
struct TagOfTrait<Data::Keldra::SettableKeldra<A>> {
    using type = SettableKeldraF;
};
// contramap f s: the setter that writes f of its argument through s; f runs when the action
// is made. contraReplace b s writes b whatever it is given.
template <>
struct ContravariantInstance<SettableKeldraF> {
    template <class A, class G, class B>
    static Data::Keldra::SettableKeldra<A> contramap(G f, Data::Keldra::SettableKeldra<B> s) {
        return {[f = std::move(f), set = std::move(s.setter)](A x) { return set(f(std::move(x))); }};
    }
    template <class A, class B>
    static Data::Keldra::SettableKeldra<A> contraReplace(B b, Data::Keldra::SettableKeldra<B> s) {
        return {[b = std::move(b), set = std::move(s.setter)](const A&) { return set(b); }};
    }
};
} // namespace qz
