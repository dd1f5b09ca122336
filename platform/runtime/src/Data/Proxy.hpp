#pragma once
// A value that carries only a type.
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Proxy {

template <class A>
struct Proxy {
    friend constexpr bool operator==(Proxy, Proxy) noexcept { return true; }
    friend constexpr std::strong_ordering operator<=>(Proxy, Proxy) noexcept { return std::strong_ordering::equal; }
};

struct ProxyF {
    template <class A>
    using apply = Proxy<A>;
};

} // namespace qz::Data::Proxy

template <class A>
struct qz::TagOfTrait<qz::Data::Proxy::Proxy<A>> {
    using type = qz::Data::Proxy::ProxyF;
};

// The generic maps, folds and traversals of proxies: wherever a proxy can be named, so can its
// tables.
#include "Data/Proxy/Instances.hpp"
