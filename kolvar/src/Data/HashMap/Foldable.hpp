/*
 * Routes the generic functor, fold and traversal calls to hash maps by specialising three instance
 * tables on a map type whose key type K is fixed, so that the methods deduce only the value type
 * V. The tables hold no state: a call brings the map by reference and is passed on, with the
 * function forwarded and the starting accumulator moved. The two visitor walks, each and eachRev,
 * do work of their own on the root node. Names not declared here come from the Defaults bases.
 */
#pragma once
// The hash map's Functor, Foldable and Traversable tables over its values, in traversal
// order: each method is the hash map's own function of that name (Data/HashMap/Internal.hpp),
// so `qz::foldr`, `qz::sum`, `qz::traverse<G>` and the rest reach the one copy of each fold.
// traverse runs through qz::AsTag, so a constructor with only instance tables serves as G.
#include "Data/HashMap/Internal.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <utility>

// Mapping rebuilds the trie node by node with the same tags, bitmaps and hashes, so no key is
// hashed or compared again and the value type may change.
template <class K>
struct qz::FunctorInstance<qz::Data::HashMap::Internal::HashMapF<K>> : qz::FunctorDefaults<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class Fn, class V>
    static auto fmap(Fn&& f, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::fmap(std::forward<Fn>(f), m);
    }
};

template <class K>
struct qz::FoldableInstance<qz::Data::HashMap::Internal::HashMapF<K>>
    : qz::FoldableDefaults<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class V>
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;

    // Passes values to f until it answers false. anyOf looks for a pair to stop at, so the answer
    // is negated on the way in and again on the way out: with values 1, 2, 3 and an f that refuses
    // 2, stop holds at 2 and the result is false.
    template <class V, class Fn>
    static bool each(const Map<V>& m, Fn&& f) {
        auto stop = [&f](const qz::Data::HashMap::Internal::L<K, V>& p) { return !f(p.value); };
        return !qz::Data::HashMap::Internal::detail::Ops<K, V>::anyOf(m.node(), stop);
    }
    template <class V, class Fn>
    static bool eachRev(const Map<V>& m, Fn&& f) {
        bool go = true;
        // step returns nothing, so it cannot end the walk: once f has answered false, go keeps f
        // from being called again while the remaining pairs are passed over.
        auto step = [&](const qz::Data::HashMap::Internal::L<K, V>& p) {
            if (go) go = f(p.value);
        };
        qz::Data::HashMap::Internal::detail::Ops<K, V>::forEachRev(m.node(), step);
        return go;
    }
    template <class M, class Fn, class V>
    static M foldMap(Fn&& f, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldMap<M>(std::forward<Fn>(f), m);
    }
    template <class V>
    static V fold(const Map<V>& t) {
        return qz::Data::HashMap::Internal::fold(t);
    }
    template <class M, class Fn, class V>
    static M foldMap_(Fn&& f, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldMap_<M>(std::forward<Fn>(f), m);
    }
    // An f that accepts the accumulator by value gets a plain walk from the last pair; otherwise z
    // is wrapped as a ready Lazy and f receives the rest deferred.
    template <class Fn, class B, class V>
    static B foldr(Fn&& f, B z, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldr(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B foldrLazy(Fn&& f, qz::Lazy<B> z, const Map<V>& m) {
        // A Lazy argument picks the more specialised foldr overload, where an f that ignores the
        // rest ends the fold early.
        return qz::Data::HashMap::Internal::foldr(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B foldr_(Fn&& f, B z, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldr_(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B foldl(Fn&& f, B z, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldl(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B foldl_(Fn&& f, B z, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldl_(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class V>
    static V foldr1(Fn&& f, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldr1(std::forward<Fn>(f), m);
    }
    template <class Fn, class V>
    static V foldl1(Fn&& f, const Map<V>& m) {
        return qz::Data::HashMap::Internal::foldl1(std::forward<Fn>(f), m);
    }
    // Copies the values in one walk into a vector reserved to the map's size; the map's own toList
    // gives a lazy list of key and value pairs instead.
    template <class V>
    static std::vector<V> toList(const Map<V>& m) {
        return qz::Data::HashMap::Internal::detail::vectorOf(
            m, qz::Data::HashMap::Internal::detail::ValueOf{});
    }
    template <class V>
    static bool null(const Map<V>& m) noexcept {
        return qz::Data::HashMap::Internal::null(m);
    }
    template <class V>
    static qz::Int length(const Map<V>& m) noexcept {
        return qz::Data::HashMap::Internal::length(m);
    }
    template <class V>
    static bool elem(const V& x, const Map<V>& m) {
        return qz::Data::HashMap::Internal::elem(x, m);
    }
    template <class V>
    static V maximum(const Map<V>& m) {
        return qz::Data::HashMap::Internal::maximum(m);
    }
    template <class V>
    static V minimum(const Map<V>& m) {
        return qz::Data::HashMap::Internal::minimum(m);
    }
    template <class V>
    static V sum(const Map<V>& m) {
        return qz::Data::HashMap::Internal::sum(m);
    }
    template <class V>
    static V product(const Map<V>& m) {
        return qz::Data::HashMap::Internal::product(m);
    }
};

template <class K>
struct qz::TraversableInstance<qz::Data::HashMap::Internal::HashMapF<K>>
    : qz::TraversableDefaults<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class G, class Fn, class V>
    static auto traverse(Fn&& f, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::traverse<qz::AsTag<G>>(std::forward<Fn>(f), m);
    }
};
