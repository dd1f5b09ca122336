#pragma once
// Functor, Foldable and Traversable of IntMap, over the values in ascending key order: those
// of the underlying map.
// Included at the end of the container's header, so that wherever the container can be named
// so can its tables.
#include "Data/IntMap.hpp"
#include "Data/Map/Foldable.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// Functor, Foldable and Traversable over the values, in ascending key order: those of the
// underlying map.
template <>
struct qz::FunctorInstance<qz::Data::IntMap::IntMapF> : qz::FunctorDefaults<qz::Data::IntMap::IntMapF> {
    template <class Fn, class V>
    static auto fmap(Fn&& f, const qz::Data::IntMap::IntMap<V>& m) {
        using W = std::decay_t<std::invoke_result_t<Fn&, const V&>>;
        return qz::Data::IntMap::IntMap<W>(qz::FunctorInstance<qz::Partial<qz::Data::Map::MapF, qz::Int>>::fmap(f, m.asMap()));
    }
};
template <>
struct qz::FoldableInstance<qz::Data::IntMap::IntMapF> : qz::FoldableDefaults<qz::Data::IntMap::IntMapF> {
    using Of = qz::FoldableInstance<qz::Partial<qz::Data::Map::MapF, qz::Int>>;
    template <class V, class Fn>
    static bool each(const qz::Data::IntMap::IntMap<V>& m, Fn&& f) {
        return Of::each(m.asMap(), f);
    }
    template <class V, class Fn>
    static bool eachRev(const qz::Data::IntMap::IntMap<V>& m, Fn&& f) {
        return Of::eachRev(m.asMap(), f);
    }
    template <class Fn, class B, class V>
    static B foldr(Fn&& f, B z, const qz::Data::IntMap::IntMap<V>& m) {
        return qz::Data::IntMap::foldr(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B foldl_(Fn&& f, B z, const qz::Data::IntMap::IntMap<V>& m) {
        return qz::Data::IntMap::foldl(std::forward<Fn>(f), std::move(z), m);
    }
    template <class V>
    static qz::Int length(const qz::Data::IntMap::IntMap<V>& m) noexcept {
        return m.size();
    }
};
template <>
struct qz::TraversableInstance<qz::Data::IntMap::IntMapF> : qz::TraversableDefaults<qz::Data::IntMap::IntMapF> {
    template <class G, class Fn, class V>
    static auto traverse(Fn&& f, const qz::Data::IntMap::IntMap<V>& m) {
        return qz::traverseWith<G, qz::Data::IntMap::IntMapF>(f, m, [m](auto&& ws) {
            using W = typename std::decay_t<decltype(ws)>::value_type;
            return qz::Data::IntMap::IntMap<W>(qz::Data::Map::detail::withValues(m.asMap(), std::move(ws)));
        });
    }
};
