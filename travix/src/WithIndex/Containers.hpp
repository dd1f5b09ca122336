#pragma once
// The indexed instances of the ordered containers: sequences (positions from 0), integer maps
// and maps (their keys, ascending; negative integer keys first) and rose trees (the path of
// child positions from the root, root side first, in pre-order). Every walk is a loop: a tree
// of any depth is walked with an explicit stack.
#include "Data/Containers/Foldable.hpp"
#include "Data/IntMap.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"
#include "Data/Tree.hpp"
#include "WithIndex/Classes.hpp"

#include <compare>
#include <memory>
#include <vector>

namespace qz::WithIndex {

namespace detail {
// Keyed containers held as sorted (key, value) arrays: the key is the index.
template <class Key, class M, class Fn>
bool eachKeyed(const M& m, Fn&& f) {
    for (const auto& e : m)
        if (!f(static_cast<const Key&>(e.first), e.second)) return false;
    return true;
}
template <class Key, class M, class Fn>
auto mapKeyed(Fn&& f, const M& m) {
    using V = typename M::value_type::second_type;
    std::vector<std::decay_t<std::invoke_result_t<Fn&, const Key&, const V&>>> ws;
    ws.reserve(static_cast<std::size_t>(m.size()));
    for (const auto& e : m) ws.push_back(f(e.first, e.second));
    return ws;
}
// The element's key by its position in the walk: the plain traverse meets the values in key
// order, so a counter finds each one's key.
template <class G, class F, class M, class Fn>
auto traverseKeyed(Fn&& f, const M& m) {
    const auto* base = m.begin();
    return TraversableInstance<F>::template traverse<G>([&f, p = base](const auto& x) mutable { return f((p++)->first, x); }, m);
}
} // namespace detail

template <class K>
struct FunctorWithIndexInstance<Partial<Data::Map::MapF, K>> {
    using Index = K;
    template <class Fn, class V>
    static auto imap(Fn&& f, const Data::Map::Map<K, V>& m) {
        return Data::Map::detail::withValues(m, detail::mapKeyed<K>(std::forward<Fn>(f), m));
    }
};
template <class K>
struct FoldableWithIndexInstance<Partial<Data::Map::MapF, K>> : FoldableWithIndexDefaults<Partial<Data::Map::MapF, K>> {
    using Index = K;
    template <class V, class Fn>
    static bool ieach(const Data::Map::Map<K, V>& m, Fn&& f) {
        return detail::eachKeyed<K>(m, std::forward<Fn>(f));
    }
};
template <class K>
struct TraversableWithIndexInstance<Partial<Data::Map::MapF, K>> {
    using Index = K;
    template <class G, class Fn, class V>
    static auto itraverse(Fn&& f, const Data::Map::Map<K, V>& m) {
        return detail::traverseKeyed<G, Partial<Data::Map::MapF, K>>(std::forward<Fn>(f), m);
    }
};

template <>
struct FunctorWithIndexInstance<Data::IntMap::IntMapF> {
    using Index = Int;
    template <class Fn, class V>
    static auto imap(Fn&& f, const Data::IntMap::IntMap<V>& m) {
        auto ws = detail::mapKeyed<Int>(std::forward<Fn>(f), m);
        return Data::IntMap::IntMap<typename decltype(ws)::value_type>(Data::Map::detail::withValues(m.asMap(), std::move(ws)));
    }
};
template <>
struct FoldableWithIndexInstance<Data::IntMap::IntMapF> : FoldableWithIndexDefaults<Data::IntMap::IntMapF> {
    using Index = Int;
    template <class V, class Fn>
    static bool ieach(const Data::IntMap::IntMap<V>& m, Fn&& f) {
        return detail::eachKeyed<Int>(m, std::forward<Fn>(f));
    }
};
template <>
struct TraversableWithIndexInstance<Data::IntMap::IntMapF> {
    using Index = Int;
    template <class G, class Fn, class V>
    static auto itraverse(Fn&& f, const Data::IntMap::IntMap<V>& m) {
        return detail::traverseKeyed<G, Data::IntMap::IntMapF>(std::forward<Fn>(f), m);
    }
};

template <>
struct FunctorWithIndexInstance<Data::Sequence::SeqF> {
    using Index = Int;
    template <class Fn, class T>
    static auto imap(Fn&& f, const Data::Sequence::Seq<T>& s) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, Int, const T&>>> out;
        out.reserve(static_cast<std::size_t>(s.length()));
        Int i = 0;
        for (const T& x : s) out.push_back(f(i++, x));
        return Data::Sequence::Seq<typename decltype(out)::value_type>::fromVector(std::move(out));
    }
};
template <>
struct FoldableWithIndexInstance<Data::Sequence::SeqF> : FoldableWithIndexDefaults<Data::Sequence::SeqF> {
    using Index = Int;
    template <class T, class Fn>
    static bool ieach(const Data::Sequence::Seq<T>& s, Fn&& f) {
        Int i = 0;
        for (const T& x : s)
            if (!f(i++, x)) return false;
        return true;
    }
};
template <>
struct TraversableWithIndexInstance<Data::Sequence::SeqF> : TraversableWithIndexDefaults<Data::Sequence::SeqF> {
    using Index = Int;
    template <class G, class Fn, class T>
    static auto itraverse(Fn&& f, const T& t) {
        return TraversableWithIndexDefaults<Data::Sequence::SeqF>::template itraverseInOrder<G>(std::forward<Fn>(f), t);
    }
};

// A tree node's path: the child positions taken from the root, root side first. Each path
// shares its parent's, so walking a tree makes one small cell per node whatever its depth;
// positions() spells the path out.
class TreePath {
public:
    TreePath() = default; // the root's: empty
    TreePath(const TreePath&) = default;
    TreePath(TreePath&&) noexcept = default;
    TreePath& operator=(TreePath o) noexcept {
        std::swap(cell_, o.cell_);
        return *this;
    }
    // A long path is let go of cell by cell, not by a chain of nested destructors.
    ~TreePath() {
        std::shared_ptr<const Cell> c = std::move(cell_);
        while (c && c.use_count() == 1) {
            std::shared_ptr<const Cell> parent = std::move(c->parent);
            c = std::move(parent);
        }
    }
    TreePath child(Int position) const { return TreePath(std::make_shared<const Cell>(Cell{position, depth(), cell_})); }
    std::size_t depth() const noexcept { return cell_ ? cell_->depth + 1 : 0; }
    bool empty() const noexcept { return !cell_; }
    std::vector<Int> positions() const {
        std::vector<Int> out(depth());
        std::size_t k = out.size();
        for (const Cell* c = cell_.get(); c; c = c->parent.get()) out[--k] = c->position;
        return out;
    }
    // The path as the list of positions it stands for, so that a function written over that
    // list takes a tree's indices as they come.
    operator std::vector<Int>() const { return positions(); }
    friend bool operator==(const TreePath& a, const std::vector<Int>& b) { return a.depth() == b.size() && a.positions() == b; }
    friend bool operator==(const TreePath& a, const TreePath& b) {
        if (a.depth() != b.depth()) return false;
        for (const Cell *x = a.cell_.get(), *y = b.cell_.get(); x != y; x = x->parent.get(), y = y->parent.get())
            if (x->position != y->position) return false;
        return true;
    }
    // Root side first, as the position lists compare.
    friend std::strong_ordering operator<=>(const TreePath& a, const TreePath& b) { return a.positions() <=> b.positions(); }

private:
    struct Cell {
        Int position;
        std::size_t depth; // of the parent's path
        mutable std::shared_ptr<const Cell> parent; // taken by the destructor alone
    };
    explicit TreePath(std::shared_ptr<const Cell> c) : cell_(std::move(c)) {}
    std::shared_ptr<const Cell> cell_;
};

namespace detail {
template <class T, class Fn>
bool eachPath(const Data::Tree::Tree<T>& t, Fn&& f) {
    std::vector<std::pair<const Data::Tree::Tree<T>*, TreePath>> work;
    work.emplace_back(&t, TreePath());
    while (!work.empty()) {
        auto [node, path] = std::move(work.back());
        work.pop_back();
        if (!f(static_cast<const TreePath&>(path), node->rootLabel())) return false;
        const auto& kids = node->subForest();
        for (std::size_t k = kids.size(); k-- > 0;) work.emplace_back(&kids[k], path.child(static_cast<Int>(k)));
    }
    return true;
}
} // namespace detail

template <>
struct FunctorWithIndexInstance<Data::Tree::TreeF> {
    using Index = TreePath;
    template <class Fn, class T>
    static auto imap(Fn&& f, const Data::Tree::Tree<T>& t) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, const TreePath&, const T&>>> ys;
        detail::eachPath(t, [&](const TreePath& p, const T& x) {
            ys.push_back(f(p, x));
            return true;
        });
        return Data::Tree::detail::withLabels(t, std::move(ys));
    }
};
template <>
struct FoldableWithIndexInstance<Data::Tree::TreeF> : FoldableWithIndexDefaults<Data::Tree::TreeF> {
    using Index = TreePath;
    template <class T, class Fn>
    static bool ieach(const Data::Tree::Tree<T>& t, Fn&& f) {
        return detail::eachPath(t, std::forward<Fn>(f));
    }
    // A node's value <> (c0 <> (c1 <> (... <> (cm <> mempty)))) over its subtrees' whole folds,
    // the values computed in pre-order and combined bottom-up on an explicit stack. A monoid that
    // appends in place (its grouping unseen) takes the values in one pre-order run instead.
    template <class M, class Fn, class T>
    static M ifoldMap(Fn&& f, const Data::Tree::Tree<T>& t) {
        if constexpr (requires(M& a, const M& b) { MonoidInstance<M>::appendTo(a, b); }) {
            return FoldableWithIndexDefaults<Data::Tree::TreeF>::template ifoldMap<M>(std::forward<Fn>(f), t);
        } else {
            struct Frame {
                const Data::Tree::Tree<T>* node;
                TreePath path;
                M own;
                std::size_t next;  // the next child to enter
                std::size_t base;  // where this node's children's results start in `done`
            };
            std::vector<Frame> stack;
            std::vector<M> done;
            stack.push_back(Frame{&t, TreePath(), M(f(TreePath(), t.rootLabel())), 0, 0});
            while (!stack.empty()) {
                Frame& top = stack.back();
                const auto& kids = top.node->subForest();
                if (top.next < kids.size()) {
                    const std::size_t k = top.next++;
                    TreePath p = top.path.child(static_cast<Int>(k));
                    M own(f(static_cast<const TreePath&>(p), kids[k].rootLabel()));
                    stack.push_back(Frame{&kids[k], std::move(p), std::move(own), 0, done.size()});
                    continue;
                }
                M rest = mempty<M>();
                for (std::size_t k = done.size(); k-- > top.base;) rest = MonoidInstance<M>::mappend(done[k], rest);
                done.resize(top.base);
                M whole = MonoidInstance<M>::mappend(top.own, rest);
                stack.pop_back();
                done.push_back(std::move(whole));
            }
            return std::move(done.back());
        }
    }
};
template <>
struct TraversableWithIndexInstance<Data::Tree::TreeF> {
    using Index = TreePath;
    template <class G, class Fn, class T>
    static auto itraverse(Fn&& f, const Data::Tree::Tree<T>& t) {
        // The plain traverse meets the labels in pre-order, as the path walk does.
        std::vector<TreePath> paths;
        detail::eachPath(t, [&paths](const TreePath& p, const T&) {
            paths.push_back(p);
            return true;
        });
        return TraversableInstance<Data::Tree::TreeF>::template traverse<G>(
            [&f, &paths, k = std::size_t(0)](const T& x) mutable { return f(paths[k++], x); }, t);
    }
};

} // namespace qz::WithIndex
