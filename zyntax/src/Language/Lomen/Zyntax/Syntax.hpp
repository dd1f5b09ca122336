#pragma once
// The syntax trees of Lomen code generated at compile time (those of
// Orvik.Internal.Zyntax.Syntax, re-exported here), the quotation monad `Q`, and the `Lift` class
// that turns a value into the expression rebuilding it.
//
// `lift` and `liftTyped` produce their trees as pure Q values. What an action may ask while it
// runs (reification, fresh names, failure, recovery) is in Language/Lomen/Zyntax/Quasi.hpp;
// the environment that stands for the compiler in Language/Lomen/Zyntax/QuasiEnv.hpp.
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

// Declared here, so that unqualified uses of the trees' Fixity inside this namespace never meet
// qz::Fixity (generic representations) in a file that includes both.
using qz::Orvik::Internal::Zyntax::Syntax::Fixity;

// An expression known to have the type T.
template <class T>
struct TExp {
    Exp unType;
};

// ---- the quotation monad ------------------------------------------------------------------------
// (Q, runQ, fail and the tag QM are in Language/Lomen/Zyntax/Lift.hpp.)

// ---- the Lift class -----------------------------------------------------------------------------

// (LiftInstance, LiftDefaults and the concept Lift are in Language/Lomen/Zyntax/Lift.hpp.)
template <Lift T>
Q<Exp> lift(const T& x) {
    return LiftInstance<T>::lift(x);
}
template <Lift T>
Q<TExp<T>> liftTyped(const T& x) {
    return LiftInstance<T>::liftTyped(x);
}

// An integer literal; a word is written as its unsigned value.
Exp integerLitE(const Integer& i);
Exp wordLitE(Word w);

template <>
struct LiftInstance<Int> : LiftDefaults<Int> {
    static Q<Exp> lift(Int x) { return {integerLitE(Integer(x))}; }
};
template <>
struct LiftInstance<Word> : LiftDefaults<Word> {
    static Q<Exp> lift(Word x) { return {wordLitE(x)}; }
};
// The unit value: the unit constructor "()" of the runtime's tuple module.
const Name& unitConName();
template <>
struct LiftInstance<Unit> : LiftDefaults<Unit> {
    static Q<Exp> lift(Unit) { return {Exp(ConE{unitConName()})}; }
};
template <>
struct LiftInstance<Char> : LiftDefaults<Char> {
    static Q<Exp> lift(Char x) { return {Exp(LitE{CharL{x}})}; }
};
// A list lifts to the list expression of its lifted elements, in order.
template <Lift A>
struct LiftInstance<std::vector<A>> : LiftDefaults<std::vector<A>> {
    static Q<Exp> lift(const std::vector<A>& xs) {
        std::vector<Exp> items;
        items.reserve(xs.size());
        for (const A& x : xs) items.push_back(runQ(Syntax::lift(x)));
        return {Exp(ListE{std::move(items)})};
    }
};
template <Lift A, Lift B>
struct LiftInstance<std::pair<A, B>> : LiftDefaults<std::pair<A, B>> {
    static Q<Exp> lift(const std::pair<A, B>& p) {
        std::optional<Exp> a = runQ(Syntax::lift(p.first));
        std::optional<Exp> b = runQ(Syntax::lift(p.second));
        return {Exp(TupE{{std::move(a), std::move(b)}})};
    }
};

} // namespace qz::Language::Lomen::Zyntax::Syntax
