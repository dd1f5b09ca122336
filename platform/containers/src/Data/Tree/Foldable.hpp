#pragma once
// Functor, Foldable, Foldable1 and Traversable of Tree, over the labels in pre-order; every
// walk is a loop, so a tree of any depth is handled without deep recursion.
// Included at the end of the container's header, so that wherever the container can be named
// so can its tables.
#include "Data/Tree.hpp"
#include "qz/Foldable.hpp"
#include "qz/Foldable1.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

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
