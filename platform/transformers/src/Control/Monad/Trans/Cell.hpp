#pragma once
// Value-or-deferred cells: how results, states and outputs travel through the state, writer
// and reader-writer-state transformers. A cell is a plain value once computed and a
// `qz::Lazy` only while something is left deferred, so a function given to `modify`, `gets`
// or a lazy transformer's transition runs only when its value is first demanded, and a
// failure of it shows there.
//
// The lazy and strict forms of those transformers differ in when a step's transition runs:
// the strict form runs it when the action runs, the lazy form when its result or state is
// first demanded.
#include "qz/Closure.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/Rc.hpp"

#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Control::Monad::Trans {

struct LazyForm {};
struct StrictForm {};

template <class T>
class Cell {
public:
    using value_type = T;

    // A computed value. Explicit, so that a continuation taking a cell is told apart from
    // one taking the value.
    explicit Cell(T v) : v_(std::move(v)) {}
    explicit Cell(Lazy<T> d) : d_(Rc<Thunk>::make([d = std::move(d)] { return d.force(); })) {}
    // A value computed on first demand by f.
    template <class F>
    static Cell defer(F f) {
        Cell c;
        c.d_ = Rc<Thunk>::make(std::move(f));
        return c;
    }

    // The value; computes it on first demand.
    const T& force() const { return d_ ? d_->force() : *v_; }
    // The value, moved out when this cell holds it plainly. Two returns, not `?:`: with the
    // shared value's const reference as its other operand, Clang copies the plain one too.
    T take() && {
        if (d_) return d_->force();
        return std::move(*v_);
    }
    // Whether the value is still to be computed.
    bool isDeferred() const noexcept { return d_ && !d_->isEvaluated(); }
    Lazy<T> toLazy() const {
        if (!d_) return Lazy<T>::ready(*v_);
        return Lazy<T>([d = d_] { return d->force(); });
    }

private:
    // The shared computation of a deferred value (qz::Lazy's state machine); the function is
    // released as soon as the value exists.
    struct Thunk : RcObject, OnceState<T> {
        Closure<T()> f;
        explicit Thunk(Closure<T()> g) : f(std::move(g)) {}
        const T& force() {
            return OnceState<T>::force([this] { return f(); }, [this]() noexcept { Closure<T()> dead = std::move(f); });
        }
    };

    Cell() = default;
    // A plain value, or the shared computation of a deferred one.
    // Not std::variant: cells are copied and moved on every step of a transformer, and a test
    // of a pointer is cheaper than variant's visitation.
    std::optional<T> v_;
    Rc<Thunk> d_;
};

template <class X>
inline constexpr bool isCell = false;
template <class T>
inline constexpr bool isCell<Cell<T>> = true;

// The cell type for X: X itself when it is a cell.
template <class X>
struct CellOfT {
    using type = Cell<X>;
};
template <class T>
struct CellOfT<Cell<T>> {
    using type = Cell<T>;
};
template <class X>
using CellOf = typename CellOfT<std::decay_t<X>>::type;

template <class X>
CellOf<X> toCell(X&& x) {
    if constexpr (isCell<std::decay_t<X>>) return std::forward<X>(x);
    else return CellOf<X>(std::forward<X>(x));
}
// The value a cell, or a plain value, stands for.
template <class X>
decltype(auto) forceCell(const X& x) {
    if constexpr (isCell<X>) return x.force();
    else return (x);
}

// A continuation that discards its argument: given a cell, it leaves it deferred.
template <class K>
struct IgnoresArgument : std::false_type {};

// The argument a continuation gets from a cell: the cell itself when the continuation takes
// one (or the `Lazy` when it takes that), the forced value otherwise.
//
// GCC 12 at -O1 (the sanitizer build) reports variant alternatives that continuations inlined
// here move as maybe uninitialized; each is constructed before it is moved.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class K, class A>
decltype(auto) applyCell(K& k, Cell<A> c) {
    if constexpr (IgnoresArgument<std::decay_t<K>>::value) return k(std::move(c));
    else if constexpr (std::is_invocable_v<K&, A>) return k(std::move(c).take());
    else if constexpr (std::is_invocable_v<K&, Cell<A>>) return k(std::move(c));
    else return k(c.toLazy());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
template <class K, class A>
using ApplyCellResult = decltype(applyCell(std::declval<K&>(), std::declval<Cell<A>>()));

// A step's value in the given form: computed now by the strict form, on demand by the lazy.
template <class Form, class T, class F>
Cell<T> stepCell(F f) {
    if constexpr (std::is_same_v<Form, StrictForm>) return Cell<T>(f());
    else return Cell<T>::defer(std::move(f));
}

// A state transition f (from the state, or from its cell, to a pair of a result and a new
// state, either of them plain or a cell) applied to the state in the given form. The lazy form
// applies f when the result or the new state is first demanded, and then only once.
template <class Form, class S, class F>
auto runTransition(const F& f, Cell<S> s) {
    using P = std::decay_t<ApplyCellResult<const F, S>>;
    using CA = CellOf<typename P::first_type>;
    using CS = CellOf<typename P::second_type>;
    static_assert(std::is_same_v<CS, Cell<S>>, "a state transition yields a state of the same type");
    if constexpr (std::is_same_v<Form, StrictForm>) {
        P p = applyCell(f, std::move(s));
        return std::pair<CA, CS>(toCell(std::move(p.first)), toCell(std::move(p.second)));
    } else {
        Lazy<P> p([f, s] { return applyCell(f, s); });
        return std::pair<CA, CS>(CA::defer([p] { return forceCell(p->first); }), CS::defer([p] { return forceCell(p->second); }));
    }
}

// w1 <> w2 in the given form.
template <class Form, class W>
Cell<W> appendCells(Cell<W> a, Cell<W> b) {
    return stepCell<Form, W>([a = std::move(a), b = std::move(b)] { return mappend(a.force(), b.force()); });
}

// The values of a pair or tuple of cells, for comparing results.
template <class A, class B>
std::pair<A, B> forced(const std::pair<Cell<A>, Cell<B>>& p) {
    return {p.first.force(), p.second.force()};
}
template <class... Ts>
std::tuple<Ts...> forced(const std::tuple<Cell<Ts>...>& t) {
    return std::apply([](const auto&... c) { return std::tuple<Ts...>(c.force()...); }, t);
}

} // namespace qz::Control::Monad::Trans
