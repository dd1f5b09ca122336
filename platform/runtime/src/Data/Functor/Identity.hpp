#pragma once
// The identity functor: a value with nothing added.
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Functor::Identity {

template <class A>
struct Identity {
    A runIdentity;
    friend bool operator==(const Identity&, const Identity&) = default;
    friend auto operator<=>(const Identity&, const Identity&) = default;
};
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
