#pragma once
// The hash map's Bifoldable table over its keys and values, in traversal order: each method is
// the hash map's own function of that name (Data/HashMap/Internal.hpp), so qz::bifoldMap,
// qz::bifoldr (lazy in its accumulator as the map's own is), qz::biList and the rest reach the
// one copy of each fold.
#include "Data/HashMap/Internal.hpp"
#include "qz/Bifoldable.hpp"

#include <utility>

template <>
struct qz::BifoldableInstance<qz::Data::HashMap::Internal::HashMapF2> : qz::BifoldableDefaults<qz::Data::HashMap::Internal::HashMapF2> {
    template <class M, class K, class V>
    static M bifold(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        auto self = [](const M& x) -> const M& { return x; };
        return qz::Data::HashMap::Internal::bifoldMap<M>(self, self, m);
    }
    template <class M, class F, class G, class K, class V>
    static M bifoldMap(F&& f, G&& g, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::bifoldMap<M>(std::forward<F>(f), std::forward<G>(g), m);
    }
    template <class F, class G, class C, class K, class V>
    static C bifoldr(F&& f, G&& g, C z, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::bifoldr(std::forward<F>(f), std::forward<G>(g), std::move(z), m);
    }
    template <class F, class G, class B, class K, class V>
    static B bifoldrLazy(F&& f, G&& g, qz::Lazy<B> z, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::bifoldr(std::forward<F>(f), std::forward<G>(g), std::move(z), m);
    }
    template <class F, class G, class C, class K, class V>
    static C bifoldl(F&& f, G&& g, C z, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::bifoldl(std::forward<F>(f), std::forward<G>(g), std::move(z), m);
    }
};
