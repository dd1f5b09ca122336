#pragma once
// A lazy, memoised, possibly infinite cons list. Each cell is computed once, on first demand,
// and shared by every copy. Long lists are destroyed iteratively, never by recursion.
//
// Cells live in "homes" with one intrusive reference count: a cell of its own (cons), a
// deferred cell that holds its computation inline (defer), or a run of cells carved from one
// allocation (consAll, fromVector) whose links to the next cell of the same run are borrowed
// and count nothing. A run is freed once no cell of it is referenced.
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

template <class T>
class List {
    using Shape = std::optional<std::pair<T, List>>; // nothing = [], else head and tail
    struct Home;
    struct Cell;

public:
    using value_type = T;

    List() = default; // []
    static List nil() { return List(); }
    static List cons(T head, List tail) {
        return List(&(new Single(Shape(std::in_place, std::move(head), std::move(tail))))->cell);
    }
    // A list whose shape is computed by `f` (returning a List) on first demand.
    template <class F>
    static List defer(F f) {
        return List(&(new Deferred<F>(std::move(f)))->cell);
    }
    // The elements of xs, moved out in order, in front of tail; the cells of up to 128
    // elements share one allocation.
    static List consAll(std::span<T> xs, List tail) {
        for (std::size_t end = xs.size(); end > 0;) {
            const std::size_t n = std::min<std::size_t>(end, maxRun);
            tail = Run::make(xs.subspan(end - n, n), std::move(tail));
            end -= n;
        }
        return tail;
    }
    static List fromVector(std::vector<T> xs) { return consAll(std::span<T>(xs), List()); }

    List(const List& o) noexcept : bits_(reinterpret_cast<std::uintptr_t>(o.cell())) {
        if (bits_) retain(cell());
    }
    List(List&& o) noexcept : bits_(std::exchange(o.bits_, 0)) {}
    List& operator=(const List& o) noexcept {
        List tmp(o);
        std::swap(bits_, tmp.bits_);
        return *this;
    }
    List& operator=(List&& o) noexcept {
        List old(std::move(*this));
        bits_ = std::exchange(o.bits_, 0);
        return *this;
    }
    ~List() {
        if (bits_ && !(bits_ & borrowed)) release(cell());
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
    // Moves this list on to its tail, as `l = l.tail()` does. Where the tail's cell shares
    // this cell's allocation, or nothing else holds this cell, no count is touched: a walk
    // over a list held once costs no atomic update per element.
    void advance() {
        const Shape& s = shape();
        if (!s) error("Prelude.tail: empty list");
        const std::uintptr_t t = s->second.bits_;
        Cell* c = cell();
        if (!(bits_ & borrowed)) {
            if (t & borrowed) { // same home: the count this list holds keeps the tail's cell too
                bits_ = t & ~borrowed;
                return;
            }
            if (c->home->rc.load(std::memory_order_acquire) == 1) {
                // No one else can reach c: its link to the tail becomes this list's.
                bits_ = std::exchange(c->state.evaluatedOrNull()->value().second.bits_, 0);
                release(c);
                return;
            }
        }
        List tail(s->second);
        *this = std::move(tail);
    }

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
            l_.advance();
            if (l_.null()) l_ = List();
            return *this;
        }
        void operator++(int) { ++*this; }
        // A member (unlike a friend of this nested class) may read List's private cell.
        bool sameCell(const iterator& o) const noexcept { return l_.cell() == o.l_.cell(); }
        friend bool operator==(const iterator& a, const iterator& b) { return a.sameCell(b); }

    private:
        List l_;
    };
    iterator begin() const { return iterator(*this); }
    iterator end() const { return iterator(); }

private:
    static constexpr std::uintptr_t borrowed = 1; // a link inside a run: counts nothing
    static constexpr std::size_t maxRun = 128;

    struct Ops {
        void (*free)(Home*) noexcept;
        Shape (*run)(Home*);
        void (*drop)(Home*) noexcept;
    };
    // What one reference count keeps alive; `last` is the cell whose tail leads out of it.
    struct Home {
        std::atomic<std::uint32_t> rc{1};
        Cell* last = nullptr;
        const Ops* ops = nullptr;
        // True when this was the last reference.
        bool drop() noexcept {
            if (rc.load(std::memory_order_acquire) == 1) return true;
            return rc.fetch_sub(1, std::memory_order_acq_rel) == 1;
        }
    };
    struct Cell {
        explicit Cell(Home* h) : home(h) {}
        Cell(Home* h, Shape s) : home(h), state(std::in_place, std::move(s)) {}
        Home* home;
        OnceState<Shape> state;
    };

    struct Single : Home {
        explicit Single(Shape s) : cell(this, std::move(s)) {
            this->last = &cell;
            this->ops = &ops_;
        }
        static void free(Home* h) noexcept { delete static_cast<Single*>(h); }
        Cell cell;
        static constexpr Ops ops_{&Single::free, nullptr, nullptr};
    };

    template <class F>
    struct Deferred : Home {
        explicit Deferred(F g) : cell(this) {
            ::new (static_cast<void*>(&f)) F(std::move(g));
            this->last = &cell;
            this->ops = &ops_;
        }
        ~Deferred() {
            if (alive) f.~F();
        }
        static Shape run(Home* h) {
            List l = static_cast<Deferred*>(h)->f();
            return std::move(l).takeShape();
        }
        static void drop(Home* h) noexcept {
            auto* d = static_cast<Deferred*>(h);
            d->alive = false;
            d->f.~F();
        }
        static void free(Home* h) noexcept { delete static_cast<Deferred*>(h); }
        Cell cell;
        bool alive = true;
        union {
            F f;
        };
        static constexpr Ops ops_{&Deferred::free, &Deferred::run, &Deferred::drop};
    };

    // Cells carved from one allocation after this header; cell i's tail borrows cell i + 1.
    struct Run : Home {
        std::size_t n = 0;
        static constexpr std::size_t header() noexcept {
            return (sizeof(Run) + alignof(Cell) - 1) / alignof(Cell) * alignof(Cell);
        }
        Cell* cells() noexcept {
            return std::launder(reinterpret_cast<Cell*>(reinterpret_cast<unsigned char*>(this) + header()));
        }
        static List make(std::span<T> xs, List tail) {
            static_assert(alignof(Cell) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
            void* mem = ::operator new(header() + xs.size() * sizeof(Cell));
            Run* r = ::new (mem) Run();
            r->ops = &ops_;
            Cell* cs = r->cells();
            try {
                for (std::size_t i = 0; i + 1 < xs.size(); ++i, ++r->n)
                    ::new (static_cast<void*>(cs + i))
                        Cell(r, Shape(std::in_place, std::move(xs[i]),
                                      List(reinterpret_cast<std::uintptr_t>(cs + i + 1) | borrowed)));
                ::new (static_cast<void*>(cs + r->n)) Cell(r, Shape(std::in_place, std::move(xs.back()), std::move(tail)));
                ++r->n;
            } catch (...) {
                destroy(r);
                throw;
            }
            r->last = cs + r->n - 1;
            return List(reinterpret_cast<std::uintptr_t>(cs));
        }
        static void destroy(Run* r) noexcept {
            Cell* cs = r->cells();
            for (std::size_t i = 0; i < r->n; ++i) cs[i].~Cell();
            r->~Run();
            ::operator delete(static_cast<void*>(r));
        }
        static void free(Home* h) noexcept { destroy(static_cast<Run*>(h)); }
        static constexpr Ops ops_{&Run::free, nullptr, nullptr};
    };

    explicit List(Cell* c) noexcept : bits_(reinterpret_cast<std::uintptr_t>(c)) {}
    explicit List(std::uintptr_t bits) noexcept : bits_(bits) {}
    Cell* cell() const noexcept { return reinterpret_cast<Cell*>(bits_ & ~borrowed); }

    static void retain(Cell* c) noexcept { c->home->rc.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference to c's home; a chain of homes this alone kept alive is freed in a
    // loop, each taking the link out of its last cell before it goes. What a home holds besides
    // (a pending computation's captured lists, an element that is itself a list) may nest as
    // deep again: a home is freed as a nested release (qz/Closure.hpp), from the outermost
    // release's loop when releases are nested too deep.
    static void freeHome(void* h) noexcept {
        Home* home = static_cast<Home*>(h);
        home->ops->free(home);
    }
    static void release(Cell* c) noexcept {
        for (Home* h = c->home;;) {
            if (!h->drop()) return;
            std::uintptr_t next = 0;
            if (Shape* s = h->last->state.evaluatedOrNull(); s && *s) next = std::exchange((*s)->second.bits_, 0);
            detail::releaseNested(h, &freeHome);
            if (!next) return;
            h = reinterpret_cast<Cell*>(next)->home; // a run's last link is never borrowed
        }
    }

    const Shape& shape() const {
        static const Shape empty;
        Cell* c = cell();
        if (!c) return empty;
        return c->state.force([c] { return c->home->ops->run(c->home); },
                              [c]() noexcept { c->home->ops->drop(c->home); });
    }
    // This list's shape, moving the head out when no one else can see this cell.
    Shape takeShape() && {
        Cell* c = cell();
        if (!c) return Shape();
        const Shape& s = shape();
        if (!s || (bits_ & borrowed) || c->home->rc.load(std::memory_order_acquire) != 1) return s;
        Shape* m = c->state.evaluatedOrNull();
        List rest = ((*m)->second.bits_ & borrowed) ? List((*m)->second) : std::move((*m)->second);
        return Shape(std::in_place, std::move((*m)->first), std::move(rest));
    }

    std::uintptr_t bits_ = 0; // the cell, | borrowed for a link inside a run; 0 is []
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
