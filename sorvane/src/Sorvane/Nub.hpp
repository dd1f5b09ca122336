#pragma once
// Duplicate removal over any Sorvane container: the first element of each key is kept, in
// the container's traversal order. The seen keys are state threaded through one wither at the
// identity effect: the caller's key function runs once per element, in order, and each key is
// looked up and, when new, inserted once. ordNub keeps the keys in an ordered set (O(log n)
// per element); hashNub in a hash map to unit, altered through BoolPair, whose flag says
// whether the key was there before. Over lazy lists the wither is the lazy filter, so the
// result is produced on demand and endless lists lose their duplicates from the front; the
// seen-set lives as long as the result's unread part does.
#include "Data/HashMap/Internal.hpp"
#include "Sorvane/Classes.hpp"

#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

namespace qz::Sorvane {

namespace detail {
template <class T, class Seen>
auto nubWith(const T& t, Seen seen) {
    using A = ElemOf<T>;
    using IdF = Data::Functor::Identity::IdentityF;
    auto state = std::make_shared<Seen>(std::move(seen));
    return SorvaneInstance<TagOf<T>>::template witherM<IdF>(
               [state](const A& a) {
                   return Data::Functor::Identity::Identity<std::optional<A>>{
                       state->fresh(a) ? std::optional<A>(a) : std::nullopt};
               },
               t)
        .runIdentity;
}
template <class Key, class On>
struct OrdSeen {
    On on;
    std::set<Key> keys;
    template <class A>
    bool fresh(const A& a) {
        return keys.insert(on(a)).second;
    }
};
template <class Key, class On>
struct HashSeen {
    On on;
    Data::HashMap::Internal::HashMap<Key, Unit> keys;
    template <class A>
    bool fresh(const A& a) {
        auto r = Data::HashMap::Internal::alterFEager<BoolPairF>(
            [](const std::optional<Unit>& old) {
                return BoolPair<std::optional<Unit>>{old.has_value(), Unit{}};
            },
            on(a), keys);
        if (r.present) return false;
        keys = std::move(r.value);
        return true;
    }
};
struct Self {
    template <class A>
    const A& operator()(const A& a) const {
        return a;
    }
};
} // namespace detail

template <class On, class T>
requires Sorvane<TagOf<T>> T ordNubOn(On on, const T& t) {
    using Key = std::decay_t<std::invoke_result_t<On&, const ElemOf<T>&>>;
    return detail::nubWith(t, detail::OrdSeen<Key, On>{std::move(on), {}});
}
template <class T>
requires Sorvane<TagOf<T>> T ordNub(const T& t) { return ordNubOn(detail::Self{}, t); }
template <class On, class T>
requires Sorvane<TagOf<T>> T hashNubOn(On on, const T& t) {
    using Key = std::decay_t<std::invoke_result_t<On&, const ElemOf<T>&>>;
    return detail::nubWith(t, detail::HashSeen<Key, On>{std::move(on), {}});
}
template <class T>
requires Sorvane<TagOf<T>> T hashNub(const T& t) { return hashNubOn(detail::Self{}, t); }

} // namespace qz::Sorvane
