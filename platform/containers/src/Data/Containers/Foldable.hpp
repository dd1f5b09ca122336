#pragma once
// The ordered containers' class tables: Functor, Foldable and Traversable of Map and IntMap
// (over the values, in ascending key order), of Seq (front to back) and of Tree (the labels in
// pre-order, also Foldable1), and Foldable of Set (ascending; a set is no Functor, as mapping
// may merge elements). The folds forward to each container's own folds; everything walks in
// loops, so a tree of any depth is handled without deep recursion.
#include "Data/IntMap.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"
#include "Data/Set.hpp"
#include "Data/Tree.hpp"
#include "qz/Foldable.hpp"
#include "qz/Foldable1.hpp"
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

namespace qz::Data::Tree {
namespace detail {
// Calls f on the labels in pre-order while it returns true.
template <class T, class F>
bool eachPreorder(const Tree<T>& t, F&& f) {
    std::vector<const Tree<T>*> work{&t};
    while (!work.empty()) {
        const Tree<T>* n = work.back();
        work.pop_back();
        if (!f(n->rootLabel())) return false;
        for (std::size_t i = n->subForest().size(); i-- > 0;) work.push_back(&n->subForest()[i]);
    }
    return true;
}
// The tree of t's shape whose labels, in pre-order, are ys; built children first, with no
// recursion.
template <class B, class T>
Tree<B> withLabels(const Tree<T>& t, std::vector<B> ys) {
    struct Item {
        const Tree<T>* node;
        std::size_t label;
    };
    std::vector<Item> order; // pre-order
    std::vector<const Tree<T>*> work{&t};
    while (!work.empty()) {
        const Tree<T>* n = work.back();
        work.pop_back();
        order.push_back({n, order.size()});
        for (std::size_t i = n->subForest().size(); i-- > 0;) work.push_back(&n->subForest()[i]);
    }
    // In reverse pre-order every node comes after its subtrees, which wait on a stack with the
    // first child on top.
    std::vector<Tree<B>> built;
    for (std::size_t i = order.size(); i-- > 0;) {
        const std::size_t k = order[i].node->subForest().size();
        std::vector<Tree<B>> kids;
        kids.reserve(k);
        for (std::size_t j = 0; j < k; ++j) {
            kids.push_back(std::move(built.back()));
            built.pop_back();
        }
        built.push_back(Tree<B>(std::move(ys[order[i].label]), std::move(kids)));
    }
    return std::move(built.back());
}
} // namespace detail
} // namespace qz::Data::Tree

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

// Foldable in ascending order (a set is no Functor: mapping may merge elements).
template <>
struct qz::FoldableInstance<qz::Data::Set::SetF> : qz::FoldableByRange<qz::Data::Set::SetF> {
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const qz::Data::Set::Set<T>& s) {
        return qz::Data::Set::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const qz::Data::Set::Set<T>& s) {
        return qz::Data::Set::foldl(std::forward<Fn>(f), std::move(z), s);
    }
    template <class T>
    static bool elem(const T& x, const qz::Data::Set::Set<T>& s) {
        return s.contains(x);
    }
    template <class T>
    static T minimum(const qz::Data::Set::Set<T>& s) {
        if (s.begin() == s.end()) qz::detail::emptyStructure("minimum");
        return *s.begin();
    }
    template <class T>
    static T maximum(const qz::Data::Set::Set<T>& s) {
        if (s.begin() == s.end()) qz::detail::emptyStructure("maximum");
        return *(s.end() - 1);
    }
};

// Functor, Foldable and Traversable front to back; the folds are this header's.
template <>
struct qz::FunctorInstance<qz::Data::Sequence::SeqF> : qz::FunctorDefaults<qz::Data::Sequence::SeqF> {
    template <class Fn, class T>
    static auto fmap(Fn&& f, const qz::Data::Sequence::Seq<T>& s) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, const T&>>> out;
        out.reserve(static_cast<std::size_t>(s.length()));
        for (const T& x : s) out.push_back(f(x));
        return qz::Data::Sequence::Seq<typename decltype(out)::value_type>::fromVector(std::move(out));
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Sequence::SeqF> : qz::FoldableByRange<qz::Data::Sequence::SeqF> {
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const qz::Data::Sequence::Seq<T>& s) {
        return qz::Data::Sequence::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const qz::Data::Sequence::Seq<T>& s) {
        return qz::Data::Sequence::foldl(std::forward<Fn>(f), std::move(z), s);
    }
};
template <>
struct qz::TraversableInstance<qz::Data::Sequence::SeqF> : qz::TraversableDefaults<qz::Data::Sequence::SeqF> {
    template <class G, class Fn, class T>
    static auto traverse(Fn&& f, const qz::Data::Sequence::Seq<T>& s) {
        return qz::traverseWith<G, qz::Data::Sequence::SeqF>(f, s, [](auto ys) {
            return qz::Data::Sequence::Seq<typename std::decay_t<decltype(ys)>::value_type>::fromVector(std::move(ys));
        });
    }
};

// Functor, Foldable, Foldable1 and Traversable over the labels in pre-order.
template <>
struct qz::FunctorInstance<qz::Data::Tree::TreeF> : qz::FunctorDefaults<qz::Data::Tree::TreeF> {
    template <class Fn, class T>
    static auto fmap(Fn&& f, const qz::Data::Tree::Tree<T>& t) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, const T&>>> ys;
        qz::Data::Tree::detail::eachPreorder(t, [&](const T& x) {
            ys.push_back(f(x));
            return true;
        });
        return qz::Data::Tree::detail::withLabels(t, std::move(ys));
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Tree::TreeF> : qz::FoldableDefaults<qz::Data::Tree::TreeF> {
    template <class T, class Fn>
    static bool each(const qz::Data::Tree::Tree<T>& t, Fn&& f) {
        return qz::Data::Tree::detail::eachPreorder(t, f);
    }
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const qz::Data::Tree::Tree<T>& t) {
        return qz::Data::Tree::foldr(std::forward<Fn>(f), std::move(z), t);
    }
    template <class T>
    static std::vector<T> toList(const qz::Data::Tree::Tree<T>& t) {
        return qz::Data::Tree::flatten(t);
    }
};
template <>
struct qz::Foldable1Instance<qz::Data::Tree::TreeF> : qz::Foldable1Defaults<qz::Data::Tree::TreeF> {
    template <class T>
    static T head(const qz::Data::Tree::Tree<T>& t) {
        return t.rootLabel();
    }
};
template <>
struct qz::TraversableInstance<qz::Data::Tree::TreeF> : qz::TraversableDefaults<qz::Data::Tree::TreeF> {
    template <class G, class Fn, class T>
    static auto traverse(Fn&& f, const qz::Data::Tree::Tree<T>& t) {
        return qz::traverseWith<G, qz::Data::Tree::TreeF>(f, t, [t](auto ys) { return qz::Data::Tree::detail::withLabels(t, std::move(ys)); });
    }
};
