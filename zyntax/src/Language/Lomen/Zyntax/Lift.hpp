#pragma once
// What a type needs to declare its Lift instance: the quotation monad `Q`, typed expressions,
// the instance template and its default liftTyped. The syntax trees themselves are only named
// here; code that builds or lifts includes Language/Lomen/Zyntax/Syntax.hpp, which a library
// declaring instances for its types need not make every includer parse.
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

// ---- the Lift class -----------------------------------------------------------------------------

template <class T>
struct LiftInstance;

// liftTyped as the same tree, typed.
template <class T>
struct LiftDefaults {
    static Q<TExp<T>> liftTyped(const T& x) { return {TExp<T>{runQ(LiftInstance<T>::lift(x))}}; }
};

} // namespace qz::Language::Lomen::Zyntax::Syntax
