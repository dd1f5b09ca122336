#pragma once
// Lifting boxed and small arrays into syntax trees. The empty array is the constructor applied
// to the empty-array primitive at the unboxed unit, `Array (emptyArray# (##))`; one element x
// is `pure $! x`; more are `unsafeArrayFromListN' n x rest`, the length as an integer literal,
// the first element and the list of the others each lifted (the SmallArray names for small
// arrays). The trees are built in BoxedLift.cpp and named here only through the element type,
// so that includers need not parse them; code that lifts includes them.
#include "Data/Primitive/Internal/Boxed.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"

#include <vector>

namespace qz::Data::Primitive::Internal::Boxed {
namespace detail {
using Language::Lomen::Zyntax::Syntax::LiftedExp;
// The tree of an array of n elements from its lifted parts: none for n = 0, the element for
// n = 1, the first element and the lifted list of the rest otherwise.
template <class E>
E liftedBoxed(const FlavorInfo& fl, Int n, std::vector<E> parts);
} // namespace detail
} // namespace qz::Data::Primitive::Internal::Boxed

template <qz::Language::Lomen::Zyntax::Syntax::Lift A, class Fl>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>>
    : LiftDefaults<qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    using Arr = qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>;
    using E = typename qz::Data::Primitive::Internal::Boxed::detail::LiftedExp<Arr>::type;
    static Q<E> lift(const Arr& xs) {
        std::vector<E> parts;
        if (xs.size() > 0) parts.push_back(runQ(Syntax::lift(xs[0])));
        if (xs.size() > 1) parts.push_back(runQ(Syntax::lift(std::vector<A>(xs.begin() + 1, xs.end()))));
        return {qz::Data::Primitive::Internal::Boxed::detail::liftedBoxed(Fl::info(), xs.size(), std::move(parts))};
    }
};
