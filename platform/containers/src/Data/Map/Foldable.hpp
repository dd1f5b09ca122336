#pragma once
// Functor, Foldable and Traversable of Map, over the values in ascending key order; the folds
// forward to the map's own, in loops.
// Included at the end of the container's header, so that wherever the container can be named
// so can its tables.
#include "Data/Map.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Map {
namespace detail {
// The keys of m, in order, paired with the new values ws.
template <class K, class V, class W>
Map<K, W> withValues(const Map<K, V>& m, std::vector<W> ws) {
    std::vector<std::pair<K, W>> out;
    out.reserve(ws.size());
    std::size_t i = 0;
    for (const auto& e : m) out.emplace_back(e.first, std::move(ws[i++]));
    return Map<K, W>::fromSortedUnique(std::move(out));
}
} // namespace detail
} // namespace qz::Data::Map

// Functor, Foldable and Traversable over the values, in ascending key order; the folds are
// this header's.
template <class K>
struct qz::FunctorInstance<qz::Partial<qz::Data::Map::MapF, K>> : qz::FunctorDefaults<qz::Partial<qz::Data::Map::MapF, K>> {
    template <class Fn, class V>
    static auto fmap(Fn&& f, const qz::Data::Map::Map<K, V>& m) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, const V&>>> ws;
        ws.reserve(static_cast<std::size_t>(m.size()));
        for (const auto& e : m) ws.push_back(f(e.second));
        return qz::Data::Map::detail::withValues(m, std::move(ws));
    }
};
template <class K>
struct qz::FoldableInstance<qz::Partial<qz::Data::Map::MapF, K>> : qz::FoldableDefaults<qz::Partial<qz::Data::Map::MapF, K>> {
    template <class V, class Fn>
    static bool each(const qz::Data::Map::Map<K, V>& m, Fn&& f) {
        for (const auto& e : m)
            if (!f(e.second)) return false;
        return true;
    }
    template <class V, class Fn>
    static bool eachRev(const qz::Data::Map::Map<K, V>& m, Fn&& f) {
        for (auto it = m.end(); it != m.begin();)
            if (!f((--it)->second)) return false;
        return true;
    }
    template <class Fn, class B, class V>
    static B foldr(Fn&& f, B z, const qz::Data::Map::Map<K, V>& m) {
        return qz::Data::Map::foldr(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B foldl_(Fn&& f, B z, const qz::Data::Map::Map<K, V>& m) {
        return qz::Data::Map::foldl(std::forward<Fn>(f), std::move(z), m);
    }
    template <class V>
    static qz::Int length(const qz::Data::Map::Map<K, V>& m) noexcept {
        return m.size();
    }
    template <class V>
    static bool null(const qz::Data::Map::Map<K, V>& m) noexcept {
        return m.null();
    }
};
template <class K>
struct qz::TraversableInstance<qz::Partial<qz::Data::Map::MapF, K>> : qz::TraversableDefaults<qz::Partial<qz::Data::Map::MapF, K>> {
    template <class G, class Fn, class V>
    static auto traverse(Fn&& f, const qz::Data::Map::Map<K, V>& m) {
        return qz::traverseWith<G, qz::Partial<qz::Data::Map::MapF, K>>(
            f, m, [m](auto&& ws) { return qz::Data::Map::detail::withValues(m, std::move(ws)); });
    }
};
