#pragma once
// The runtime's mutable reference (IORef, and STRef for state threads: the same object).
// Copies of a handle share one reference; `==` is identity of the reference.
//
// The reference holds an *object*: for scalar element types (numbers, characters, pointers)
// the value itself in a lock-free atomic word; for any other type a shared immutable box.
// Compare-and-swap compares objects: box identity for boxed types (an equal but distinct box
// does not match), the bits of the value for scalars. Every operation is atomic on the
// reference; atomicModify computes the new value first and then swaps it in, retrying on
// interference, so a function that throws leaves the reference untouched.
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace qz {

namespace detail {
template <class A>
constexpr bool unboxedRefObject() {
    if constexpr (std::is_scalar_v<A>) return std::atomic<A>::is_always_lock_free;
    else return false;
}
} // namespace detail
template <class A>
inline constexpr bool unboxedRefObject = detail::unboxedRefObject<A>();

template <class A>
class IORef {
public:
    using value_type = A;
    using Object = std::conditional_t<unboxedRefObject<A>, A, std::shared_ptr<const A>>;

    explicit IORef(A x) : cell_(std::make_shared<Cell>(box(std::move(x)))) {}

    static Object box(A x) {
        if constexpr (unboxedRefObject<A>) return x;
        else return std::make_shared<const A>(std::move(x));
    }
    static const A& unbox(const Object& o) noexcept {
        if constexpr (unboxedRefObject<A>) return o;
        else return *o;
    }

    A read() const { return unbox(readObject()); }
    void write(A x) const { writeObject(box(std::move(x))); }

    // One load of the object held.
    Object readObject() const { return cell_->v.load(std::memory_order_acquire); }
    void writeObject(Object o) const { cell_->v.store(std::move(o), std::memory_order_seq_cst); }

    // Stores `desired` exactly when the reference still holds `expected`; gives whether it did
    // and the object held afterwards.
    std::pair<bool, Object> casObject(Object expected, Object desired) const {
        if (cell_->v.compare_exchange_strong(expected, desired, std::memory_order_seq_cst))
            return {true, std::move(desired)};
        return {false, std::move(expected)};
    }

    // atomicModifyIORef: f(old) gives (new, result); the new value is swapped in only if the
    // reference still holds the object f was given, else f runs again on the current one.
    template <class F>
    auto atomicModify(F&& f) const {
        Object cur = readObject();
        for (;;) {
            auto r = f(unbox(cur));
            Object next = box(std::move(r.first));
            auto [ok, seen] = casObject(cur, next);
            if (ok) return std::move(r.second);
            cur = std::move(seen);
        }
    }

    friend bool operator==(const IORef& a, const IORef& b) noexcept { return a.cell_ == b.cell_; }

private:
    struct Cell {
        explicit Cell(Object o) : v(std::move(o)) {}
        std::atomic<Object> v;
    };
    std::shared_ptr<Cell> cell_;
};

template <class A>
using STRef = IORef<A>;

} // namespace qz
