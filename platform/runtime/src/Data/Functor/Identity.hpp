#pragma once
// The identity functor: a value with nothing added.
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Functor::Identity {

template <class A>
struct Identity {
    A runIdentity;
    friend bool operator==(const Identity&, const Identity&) = default;
};
// Outside the class, so that naming an Identity of a type without an ordering (a container of
// deferred values) never asks for one: a defaulted `<=>` deduces its result when the class is
// completed.
template <class A>
auto operator<=>(const Identity<A>& a, const Identity<A>& b) -> decltype(a.runIdentity <=> b.runIdentity) {
    return a.runIdentity <=> b.runIdentity;
}
template <class A>
Identity(A) -> Identity<A>;

struct IdentityF {
    template <class A>
    using apply = Identity<A>;
};

} // namespace qz::Data::Functor::Identity

template <class A>
struct qz::TagOfTrait<qz::Data::Functor::Identity::Identity<A>> {
    using type = qz::Data::Functor::Identity::IdentityF;
};
