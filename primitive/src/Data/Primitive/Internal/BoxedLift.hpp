#pragma once
// Lifting boxed and small arrays into syntax trees. The empty array is the constructor applied
// to the empty-array primitive at the unboxed unit, `Array (emptyArray# (##))`; one element x
// is `pure $! x`; more are `unsafeArrayFromListN' n x rest`, the length as an integer literal,
// the first element and the list of the others each lifted (the SmallArray names for small
// arrays). The trees are built in BoxedLift.cpp and named here only through the element type;
// the module headers (Array.hpp, SmallArray.hpp) bring them.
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
    // The elements' actions run in index order when the result runs.
    static Q<E> lift(const Arr& xs) {
        const Int n = xs.size();
        auto tree = [n](std::vector<E> parts) {
            return qz::Data::Primitive::Internal::Boxed::detail::liftedBoxed(Fl::info(), n,
                                                                             std::move(parts));
        };
        if (n == 0) return {tree({})};
        auto one = [](E x) {
            std::vector<E> parts;
            parts.push_back(std::move(x));
            return parts;
        };
        if (n == 1)
            return QM::fmap([tree, one](E x) { return tree(one(std::move(x))); },
                            Syntax::lift(xs[0]));
        return QM::liftA2(
            [tree, one](E first, E rest) {
                std::vector<E> parts = one(std::move(first));
                parts.push_back(std::move(rest));
                return tree(std::move(parts));
            },
            Syntax::lift(xs[0]), Syntax::lift(std::vector<A>(xs.begin() + 1, xs.end())));
    }
};
