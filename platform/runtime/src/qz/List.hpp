#pragma once
// A lazy, memoised, possibly infinite cons list. Each cell is computed once, on first demand,
// and shared by every copy. Long lists are destroyed iteratively, never by recursion.
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz {

template <class T>
class List {
    using Shape = std::optional<std::pair<T, List>>; // nothing = [], else head and tail

public:
    using value_type = T;

    List() = default; // []
    static List nil() { return List(); }
    static List cons(T head, List tail) {
        return List(std::make_shared<Node>(std::in_place, Shape(std::in_place, std::move(head), std::move(tail))));
    }
    // A list whose shape is computed by `f` (returning a List) on first demand.
    template <class F>
    static List defer(F f) {
        return List(std::make_shared<Node>(std::function<Shape()>([f = std::move(f)]() mutable -> Shape {
            List l = f();
            return l.shape();
        })));
    }
    static List fromVector(std::vector<T> xs) {
        List l;
        for (auto it = xs.rbegin(); it != xs.rend(); ++it) l = cons(std::move(*it), std::move(l));
        return l;
    }

    List(const List&) = default;
    List(List&&) noexcept = default;
    List& operator=(const List&) = default;
    List& operator=(List&& o) noexcept {
        List old(std::move(*this));
        node_ = std::move(o.node_);
        return *this;
    }
    ~List() {
        std::shared_ptr<Node> p = std::move(node_);
        while (p && p.use_count() == 1) {
            std::shared_ptr<Node> next;
            if (Shape* s = p->evaluatedOrNull(); s && *s) next = std::move((*s)->second.node_);
            p.reset();
            p = std::move(next);
        }
    }

    bool null() const { return !shape(); }
    const T& head() const {
        const Shape& s = shape();
        if (!s) error("Prelude.head: empty list");
        return s->first;
    }
    List tail() const {
        const Shape& s = shape();
        if (!s) error("Prelude.tail: empty list");
        return s->second;
    }
    const Shape& uncons() const { return shape(); }

    // The first n elements (fewer if the list is shorter).
    std::vector<T> take(std::size_t n) const {
        std::vector<T> out;
        const List* l = this;
        List keep;
        while (out.size() < n) {
            const Shape& s = l->shape();
            if (!s) break;
            out.push_back(s->first);
            keep = s->second;
            l = &keep;
        }
        return out;
    }
    // Every element; the list must be finite.
    std::vector<T> toVector() const { return take(static_cast<std::size_t>(-1)); }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        iterator() = default;
        explicit iterator(List l) : l_(std::move(l)) { if (l_.null()) l_ = List(); }
        const T& operator*() const { return l_.head(); }
        const T* operator->() const { return &l_.head(); }
        iterator& operator++() {
            List t = l_.tail();
            l_ = t.null() ? List() : std::move(t);
            return *this;
        }
        void operator++(int) { ++*this; }
        // A member (unlike a friend of this nested class) may read List's private node.
        bool sameCell(const iterator& o) const noexcept { return l_.node_ == o.l_.node_; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.sameCell(b); }

    private:
        List l_;
    };
    iterator begin() const { return iterator(*this); }
    iterator end() const { return iterator(); }

private:
    // One allocation per cell: the cell's once-computed shape lives in the node itself.
    using Node = OnceCell<Shape>;
    explicit List(std::shared_ptr<Node> n) : node_(std::move(n)) {}
    const Shape& shape() const {
        static const Shape empty;
        return node_ ? node_->force() : empty;
    }
    std::shared_ptr<Node> node_; // null is []
};

// iterate f x = [x, f x, f (f x), ...]
template <class T, class F>
List<T> iterate(F f, T x) {
    return List<T>::defer([f, x]() mutable { return List<T>::cons(x, iterate<T>(f, f(x))); });
}

// repeat x = [x, x, ...]: one cell that is its own tail would be a cycle the refcounts could
// not free, so cells are produced on demand instead.
template <class T>
List<T> repeat(T x) {
    return List<T>::defer([x] { return List<T>::cons(x, repeat<T>(x)); });
}

// map f xs, lazily.
template <class T, class F, class U = std::invoke_result_t<F&, const T&>>
List<U> map(F f, List<T> xs) {
    return List<U>::defer([f, xs]() mutable -> List<U> {
        const auto& s = xs.uncons();
        if (!s) return List<U>();
        return List<U>::cons(f(s->first), map<T, F, U>(f, s->second));
    });
}

} // namespace qz
