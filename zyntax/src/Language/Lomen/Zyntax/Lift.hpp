#pragma once
// What a type needs to declare its Lift instance, or a class instance for the quotation monad:
// `Q` and its tag, typed expressions, the instance template and its default liftTyped, the Lift
// class and its methods (declared). The syntax trees themselves are only named here; code that
// builds or lifts includes Language/Lomen/Zyntax/Syntax.hpp, which a library declaring instances
// for its types need not make every includer parse.
#include "qz/Exception.hpp"

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::Orvik::Internal::Zyntax::Syntax {
class Exp;
} // namespace qz::Orvik::Internal::Zyntax::Syntax

namespace qz::Language::Lomen::Zyntax::Syntax {

using namespace qz::Orvik::Internal::Zyntax::Syntax;

// An expression known to have the type T (defined with the trees, in Syntax.hpp).
template <class T>
struct TExp;

// ---- the quotation monad ------------------------------------------------------------------------

template <class A>
struct Q {
    A value;
};
template <class A>
A runQ(Q<A> q) {
    return std::move(q.value);
}
// fail msg: the quotation fails with the message, reported as a user error.
template <class A>
[[noreturn]] Q<A> fail(const std::string& message) {
    throw userError(message);
}
// The monad tag of Q.
struct QM {
    template <class A>
    using apply = Q<A>;
    template <class A>
    static Q<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Q<A> m, K&& k) {
        return k(std::move(m.value));
    }
    template <class F, class A>
    static auto fmap(F&& f, Q<A> m) -> Q<std::decay_t<decltype(f(std::move(m.value)))>> {
        return {f(std::move(m.value))};
    }
};

// ---- the Lift class -----------------------------------------------------------------------------

template <class T>
struct LiftInstance;

// liftTyped as the same tree, typed.
template <class T>
struct LiftDefaults {
    static Q<TExp<T>> liftTyped(const T& x) { return {TExp<T>{runQ(LiftInstance<T>::lift(x))}}; }
};

template <class T>
concept Lift = requires(const T& x) {
    { LiftInstance<T>::lift(x) } -> std::same_as<Q<Exp>>;
    { LiftInstance<T>::liftTyped(x) } -> std::same_as<Q<TExp<T>>>;
};

// Defined with the trees, in Syntax.hpp: an instance template may call them, and they are
// instantiated where a value is lifted.
template <Lift T>
Q<Exp> lift(const T& x);
template <Lift T>
Q<TExp<T>> liftTyped(const T& x);

} // namespace qz::Language::Lomen::Zyntax::Syntax

// Q's tag, deduced from its actions (the trait is declared here to keep qz/Tag.hpp out).
namespace qz {
template <class T>
struct TagOfTrait;
} // namespace qz
template <class A>
struct qz::TagOfTrait<qz::Language::Lomen::Zyntax::Syntax::Q<A>> {
    using type = qz::Language::Lomen::Zyntax::Syntax::QM;
};
