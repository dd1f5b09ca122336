#pragma once
// The Invariant instance of the hash map (kolvar): the map's own map with the forward
// function, keys and trie shape kept. In its own header, so that only its users parse the
// hash map.
#include "Data/Functor/Invariant.hpp"
#include "Data/HashMap/Internal.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Invariant {

template <class K>
struct InvariantInstance<HashMap::Internal::HashMapF<K>> {
    template <class Fn, class Gn, class V>
    static auto invmap(Fn&& f, Gn&&, const HashMap::Internal::HashMap<K, V>& m) {
        return HashMap::Internal::map(std::forward<Fn>(f), m);
    }
};

} // namespace qz::Data::Functor::Invariant
