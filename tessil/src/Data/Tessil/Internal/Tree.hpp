#pragma once
// Rose trees align, zip and unzip node by node: children are paired by position; in align the
// surplus children of either tree stay whole with every label marked This or That, in zip they
// are dropped. Every walk is a loop over an explicit stack of frames, so a tree of any depth
// costs no C++ stack. A tree's forest is a vector, so no tree is endless and Tree has no
// Repeat instance.
#include "Data/Containers/Foldable.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "Data/Tree.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace qz::Data::Tessil::Internal {

namespace detail {
// Builds, bottom up, the tree of node(x, y, kids) over the pairs of nodes that pair(a, b) walks
// together: the children of a and b up to the shorter forest are paired recursively, and
// extra(a, b, kids) appends whatever the surplus children give.
template <class C, class A, class B, class Node, class Extra>
Data::Tree::Tree<C> pairTrees(const Data::Tree::Tree<A>& a, const Data::Tree::Tree<B>& b, Node node,
                              Extra extra) {
    struct Frame {
        const Data::Tree::Tree<A>* a;
        const Data::Tree::Tree<B>* b;
        std::size_t next;
        std::vector<Data::Tree::Tree<C>> kids;
    };
    std::vector<Frame> stack;
    stack.push_back({&a, &b, 0, {}});
    for (;;) {
        Frame& top = stack.back();
        const std::size_t n = std::min(top.a->subForest().size(), top.b->subForest().size());
        if (top.next < n) {
            const std::size_t k = top.next++;
            const auto* ca = &top.a->subForest()[k];
            const auto* cb = &top.b->subForest()[k];
            stack.push_back({ca, cb, 0, {}});
            continue;
        }
        extra(*top.a, *top.b, n, top.kids);
        Data::Tree::Tree<C> built(node(top.a->rootLabel(), top.b->rootLabel()),
                                  std::move(top.kids));
        stack.pop_back();
        if (stack.empty()) return built;
        stack.back().kids.push_back(std::move(built));
    }
}
} // namespace detail

struct TreeOps {
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const Data::Tree::Tree<A>& a, const Data::Tree::Tree<B>& b) {
        using T = These<A, B>;
        using C = std::decay_t<std::invoke_result_t<Fn&, T>>;
        using TF = FunctorInstance<Data::Tree::TreeF>;
        return detail::pairTrees<C>(
            a, b,
            [&f](const A& x, const B& y) {
                return f(T(These_<A, B>{x, y}));
            },
            [&f](const Data::Tree::Tree<A>& ta, const Data::Tree::Tree<B>& tb, std::size_t n,
                 std::vector<Data::Tree::Tree<C>>& kids) {
                for (std::size_t k = n; k < ta.subForest().size(); ++k)
                    kids.push_back(
                        TF::fmap([&f](const A& x) { return f(T(This<A>{x})); }, ta.subForest()[k]));
                for (std::size_t k = n; k < tb.subForest().size(); ++k)
                    kids.push_back(
                        TF::fmap([&f](const B& y) { return f(T(That<B>{y})); }, tb.subForest()[k]));
            });
    }
    template <class A, class B>
    static auto align(const Data::Tree::Tree<A>& a, const Data::Tree::Tree<B>& b) {
        return alignWith(detail::Id{}, a, b);
    }
    template <class Fn, class A, class B>
    static auto zipWith(Fn&& f, const Data::Tree::Tree<A>& a, const Data::Tree::Tree<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return detail::pairTrees<C>(
            a, b, [&f](const A& x, const B& y) { return f(x, y); },
            [](const auto&, const auto&, std::size_t, auto&) {});
    }
    template <class A, class B>
    static auto zip(const Data::Tree::Tree<A>& a, const Data::Tree::Tree<B>& b) {
        return zipWith(detail::MakePair{}, a, b);
    }
    // Both halves built in one walk over t, f applied once per node.
    template <class Fn, class X>
    static auto unzipWith(Fn&& f, const Data::Tree::Tree<X>& t) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const X&>>;
        using L = typename P::first_type;
        using R = typename P::second_type;
        struct Frame {
            const Data::Tree::Tree<X>* t;
            P label;
            std::size_t next;
            std::vector<Data::Tree::Tree<L>> ls;
            std::vector<Data::Tree::Tree<R>> rs;
        };
        std::vector<Frame> stack;
        stack.push_back({&t, f(t.rootLabel()), 0, {}, {}});
        for (;;) {
            Frame& top = stack.back();
            if (top.next < top.t->subForest().size()) {
                const auto* c = &top.t->subForest()[top.next++];
                P label = f(c->rootLabel());
                stack.push_back({c, std::move(label), 0, {}, {}});
                continue;
            }
            Data::Tree::Tree<L> l(std::move(top.label.first), std::move(top.ls));
            Data::Tree::Tree<R> r(std::move(top.label.second), std::move(top.rs));
            stack.pop_back();
            if (stack.empty()) return std::pair(std::move(l), std::move(r));
            stack.back().ls.push_back(std::move(l));
            stack.back().rs.push_back(std::move(r));
        }
    }
    template <class X>
    static auto unzip(const Data::Tree::Tree<X>& t) {
        return unzipWith(detail::Id{}, t);
    }
};

template <>
struct TessilInstance<Data::Tree::TreeF> : TreeOps {};
template <>
struct ZipInstance<Data::Tree::TreeF> : TreeOps {};
template <>
struct UnzipInstance<Data::Tree::TreeF> : TreeOps {};

} // namespace qz::Data::Tessil::Internal
