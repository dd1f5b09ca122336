#pragma once
// The Invariant instance of the hash map (kolvar): the map's own map with the forward
// function, keys and trie shape kept. Included at the end of Data/Functor/Invariant.hpp, so
// that every file naming the class sees it.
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
