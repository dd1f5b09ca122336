#pragma once
// The one-component tuple (constructor `MkSolo`).
#include "qz/Tag.hpp"

#include <compare>
#include <utility>

namespace qz::Data::Tuple {

template <class A>
struct Solo {
    A getSolo;
    friend bool operator==(const Solo&, const Solo&) = default;
    friend auto operator<=>(const Solo&, const Solo&) = default;
};

template <class A>
Solo<A> MkSolo(A x) {
    return Solo<A>{std::move(x)};
}

struct SoloF {
    template <class A>
    using apply = Solo<A>;
};

} // namespace qz::Data::Tuple

template <class A>
struct qz::TagOfTrait<qz::Data::Tuple::Solo<A>> {
    using type = qz::Data::Tuple::SoloF;
};

// The generic maps, folds and traversals of Solo: wherever it can be named, so can its tables.
#include "Data/Tuple/Solo.hpp"
