#pragma once
// Rose trees: a root label and a forest of subtrees (constructor `Node`, fields `rootLabel`
// and `subForest`). Nodes are immutable and shared, so copies are cheap. Destroying,
// comparing, rendering and flattening walk with explicit stacks, so a tree of any depth is
// handled without deep recursion.
#include "Data/Functor/Classes.hpp"
#include "Data/Typeable.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::Data::Tree {

template <class T>
class Tree {
    struct NodeRep {
        T rootLabel;
        std::vector<Tree> subForest;
    };

public:
    using value_type = T;

    // Node label forest
    explicit Tree(T label, std::vector<Tree> forest = {})
        : n_(std::make_shared<NodeRep>(NodeRep{std::move(label), std::move(forest)})) {}
    Tree(const Tree&) = default;
    Tree(Tree&&) noexcept = default;
    Tree& operator=(const Tree& o) {
        Tree tmp(o);
        std::swap(n_, tmp.n_);
        return *this;
    }
    Tree& operator=(Tree&& o) noexcept {
        Tree old(std::move(*this));
        n_ = std::move(o.n_);
        return *this;
    }
    ~Tree() {
        // Children this handle alone keeps alive are detached first, so each node dies with
        // an empty forest.
        std::vector<std::shared_ptr<NodeRep>> work;
        if (n_ && n_.use_count() == 1) work.push_back(std::move(n_));
        while (!work.empty()) {
            std::shared_ptr<NodeRep> p = std::move(work.back());
            work.pop_back();
            for (Tree& c : p->subForest)
                if (c.n_ && c.n_.use_count() == 1) work.push_back(std::move(c.n_));
        }
    }

    const T& rootLabel() const noexcept { return n_->rootLabel; }
    const std::vector<Tree>& subForest() const noexcept { return n_->subForest; }
    // Two handles on one node.
    bool sameNode(const Tree& o) const noexcept { return n_ == o.n_; }

    // Comparisons exist where the labels have them: a tree of functions or of deferred values
    // is still a tree.
    friend bool operator==(const Tree& a, const Tree& b)
        requires requires(const T& x) {
            { x == x } -> std::convertible_to<bool>;
        }
    {
        std::vector<std::pair<const Tree*, const Tree*>> work{{&a, &b}};
        while (!work.empty()) {
            auto [x, y] = work.back();
            work.pop_back();
            if (x->n_ == y->n_) continue;
            if (!(x->rootLabel() == y->rootLabel()) || x->subForest().size() != y->subForest().size()) return false;
            for (std::size_t i = x->subForest().size(); i-- > 0;)
                work.emplace_back(&x->subForest()[i], &y->subForest()[i]);
        }
        return true;
    }
    // Label first, then the forests lexicographically.
    friend auto operator<=>(const Tree& a, const Tree& b)
        requires requires(const T& x) { x <=> x; }
    {
        using R = std::compare_three_way_result_t<T>;
        struct Frame {
            const Tree* x;
            const Tree* y;
            std::size_t i;
        };
        if (a.n_ == b.n_) return R(R::equivalent);
        if (R c = a.rootLabel() <=> b.rootLabel(); c != 0) return c;
        std::vector<Frame> work{{&a, &b, 0}};
        while (!work.empty()) {
            Frame& f = work.back();
            const auto& xs = f.x->subForest();
            const auto& ys = f.y->subForest();
            if (f.i < xs.size() && f.i < ys.size()) {
                const Tree* cx = &xs[f.i];
                const Tree* cy = &ys[f.i];
                ++f.i;
                if (cx->n_ == cy->n_) continue;
                if (R c = cx->rootLabel() <=> cy->rootLabel(); c != 0) return c;
                work.push_back({cx, cy, 0});
            } else {
                if (xs.size() != ys.size()) return R(xs.size() <=> ys.size());
                work.pop_back();
            }
        }
        return R(R::equivalent);
    }

private:
    std::shared_ptr<NodeRep> n_;
};

template <class T>
Tree<T> Node(T label, std::vector<Tree<T>> forest = {}) {
    return Tree<T>(std::move(label), std::move(forest));
}

// The labels in pre-order.
template <class T>
std::vector<T> flatten(const Tree<T>& t) {
    std::vector<T> out;
    std::vector<const Tree<T>*> work{&t};
    while (!work.empty()) {
        const Tree<T>* n = work.back();
        work.pop_back();
        out.push_back(n->rootLabel());
        for (std::size_t i = n->subForest().size(); i-- > 0;) work.push_back(&n->subForest()[i]);
    }
    return out;
}

// foldr over the labels in pre-order.
template <class F, class B, class T>
B foldr(F f, B z, const Tree<T>& t) {
    std::vector<T> xs = flatten(t);
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = f(*it, std::move(z));
    return z;
}

struct TreeF {
    template <class T>
    using apply = Tree<T>;
};

} // namespace qz::Data::Tree

template <class T>
struct qz::TagOfTrait<qz::Data::Tree::Tree<T>> {
    using type = qz::Data::Tree::TreeF;
};

// Record syntax: "Node {rootLabel = 1, subForest = [Node {rootLabel = 2, subForest = []}]}",
// parenthesised at precedence 11 and above.
template <qz::Show T>
struct qz::ShowInstance<qz::Data::Tree::Tree<T>> : qz::ShowDefaults<qz::Data::Tree::Tree<T>> {
    using Tree = qz::Data::Tree::Tree<T>;
    static void showsPrec(Int d, const Tree& t, String& out) {
        // Pending work, last first: a literal to append or a tree to render at precedence 0.
        struct Item {
            const Tree* tree;
            std::u32string_view text;
        };
        if (d >= 11) out.push_back(U'(');
        std::vector<Item> work{{&t, {}}};
        while (!work.empty()) {
            Item it = work.back();
            work.pop_back();
            if (!it.tree) {
                out.append(it.text);
                continue;
            }
            out.append(U"Node {rootLabel = ");
            qz::showsPrec(0, it.tree->rootLabel(), out);
            out.append(U", subForest = [");
            const auto& fs = it.tree->subForest();
            work.push_back({nullptr, U"]}"});
            for (std::size_t i = fs.size(); i-- > 0;) {
                work.push_back({&fs[i], {}});
                if (i > 0) work.push_back({nullptr, U","});
            }
        }
        if (d >= 11) out.push_back(U')');
    }
};

// The run-time type representation: package "containers", module "Data.Tree"; the tag stands
// for the bare constructor.
namespace qz::Data::Tree::detail {
inline const Typeable::TyCon& treeTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"containers", U"Data.Tree", U"Tree", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Tree::detail
template <qz::Data::Typeable::Typeable T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Tree::Tree<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::Tree::detail::treeTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Tree::TreeF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Tree::detail::treeTyCon(), {}); }
};

// The lifted equality, in the order of the trees' own ==: at each node the labels, then the
// numbers of subtrees, then the subtrees in order, on an explicit stack.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::Tree::TreeF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::Tree::Tree<A>& x, const qz::Data::Tree::Tree<B>& y) {
        std::vector<std::pair<const qz::Data::Tree::Tree<A>*, const qz::Data::Tree::Tree<B>*>> work{
            {&x, &y}};
        while (!work.empty()) {
            auto [a, b] = work.back();
            work.pop_back();
            if (!eq(a->rootLabel(), b->rootLabel()) ||
                a->subForest().size() != b->subForest().size())
                return false;
            for (std::size_t i = a->subForest().size(); i-- > 0;)
                work.emplace_back(&a->subForest()[i], &b->subForest()[i]);
        }
        return true;
    }
};

// The generic maps, folds and traversals: wherever the container can be named, so can its
// tables.
#include "Data/Tree/Foldable.hpp"
