#pragma once
// A value carried with a phantom tag type S: `Tagged<S, B>` holds the value unchanged in
// `unTagged`; the tag is only a type. Functor, Foldable and Traversable see the one value.
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <compare>
#include <type_traits>
#include <utility>

namespace qz::Data::Tagged {

template <class S, class B>
struct Tagged {
    B unTagged;
    friend bool operator==(const Tagged&, const Tagged&) = default;
    friend auto operator<=>(const Tagged&, const Tagged&) = default;
};

struct TaggedF {
    template <class S, class B>
    using apply2 = Tagged<S, B>;
};

// Retags a value: the value is unchanged.
template <class T, class S, class B>
Tagged<T, B> retag(Tagged<S, B> x) {
    return {std::move(x.unTagged)};
}

} // namespace qz::Data::Tagged

template <class S, class B>
struct qz::TagOfTrait<qz::Data::Tagged::Tagged<S, B>> {
    using type = qz::Partial<qz::Data::Tagged::TaggedF, S>;
};
template <class S, class B>
struct qz::Tag2OfTrait<qz::Data::Tagged::Tagged<S, B>> {
    using type = qz::Data::Tagged::TaggedF;
};

template <class S>
struct qz::FunctorInstance<qz::Partial<qz::Data::Tagged::TaggedF, S>> : qz::FunctorDefaults<qz::Partial<qz::Data::Tagged::TaggedF, S>> {
    template <class Fn, class B>
    static auto fmap(Fn&& f, const qz::Data::Tagged::Tagged<S, B>& x) {
        return qz::Data::Tagged::Tagged<S, std::decay_t<std::invoke_result_t<Fn&, const B&>>>{f(x.unTagged)};
    }
};
template <class S>
struct qz::FoldableInstance<qz::Partial<qz::Data::Tagged::TaggedF, S>> : qz::FoldableDefaults<qz::Partial<qz::Data::Tagged::TaggedF, S>> {
    template <class B, class Fn>
    static bool each(const qz::Data::Tagged::Tagged<S, B>& x, Fn&& f) {
        return f(x.unTagged);
    }
};
template <class S>
struct qz::TraversableInstance<qz::Partial<qz::Data::Tagged::TaggedF, S>>
    : qz::TraversableDefaults<qz::Partial<qz::Data::Tagged::TaggedF, S>> {
    template <class G, class Fn, class B>
    static auto traverse(Fn&& f, const qz::Data::Tagged::Tagged<S, B>& x) {
        using C = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const B&>>>;
        return qz::App<G, qz::Data::Tagged::Tagged<S, C>>(
            qz::FunctorInstance<G>::fmap([](C c) { return qz::Data::Tagged::Tagged<S, C>{std::move(c)}; }, f(x.unTagged)));
    }
};
