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
//
// Each compare-and-swap holds the reference's swap lock for the swap alone; atomicModifyOnce
// holds it while its function runs, which is how that function runs exactly once however busy
// the reference is. Reads and plain writes never take it.
#include "qz/Weak.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace qz {

namespace detail {
// A one-bit lock that spins, then yields. Held for a few instructions, except for the swap
// lock while atomicModifyOnce's function runs.
class SpinLock {
public:
    void lock() const noexcept {
        while (locked_.exchange(true, std::memory_order_acquire)) {
            for (unsigned spins = 0; locked_.load(std::memory_order_relaxed); ++spins)
                if (spins >= 64) std::this_thread::yield();
        }
    }
    void unlock() const noexcept { locked_.store(false, std::memory_order_release); }

private:
    mutable std::atomic<bool> locked_{false};
};

// A shared box behind a one-bit lock held only to copy or swap the pointer. Every transfer of
// the box goes through an acquire of the lock and a release of it, an order that thread
// sanitizers see; std::atomic<std::shared_ptr> in libstdc++ 12 drops its internal lock with a
// relaxed store after a load, which they report as a race. A box given up is destroyed after
// the lock is dropped, since its destructor may run any code, this reference included.
template <class P>
class LockedBox {
public:
    explicit LockedBox(P p) noexcept : p_(std::move(p)) {}
    LockedBox(const LockedBox&) = delete;
    LockedBox& operator=(const LockedBox&) = delete;

    P load() const noexcept {
        lock();
        P r = p_;
        unlock();
        return r;
    }
    void store(P p) noexcept {
        lock();
        p_.swap(p);
        unlock();
    }
    // Swaps in `desired` when the box held is `expected` (the same pointer and owner); else
    // `expected` becomes the box held.
    bool compareExchange(P& expected, P desired) noexcept {
        lock();
        if (p_ == expected && !p_.owner_before(expected) && !expected.owner_before(p_)) {
            p_.swap(desired);
            unlock();
            return true;
        }
        P seen = p_;
        unlock();
        expected.swap(seen);
        return false;
    }

private:
    void lock() const noexcept { lock_.lock(); }
    void unlock() const noexcept { lock_.unlock(); }

    SpinLock lock_;
    P p_;
};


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
    Object readObject() const {
        if constexpr (unboxedRefObject<A>) return cell_->v.load(std::memory_order_acquire);
        else return cell_->v.load();
    }
    void writeObject(Object o) const {
        if constexpr (unboxedRefObject<A>) cell_->v.store(o, std::memory_order_seq_cst);
        else cell_->v.store(std::move(o));
    }

    // Stores `desired` exactly when the reference still holds `expected`; gives whether it did
    // and the object held afterwards.
    std::pair<bool, Object> casObject(Object expected, Object desired) const {
        if constexpr (unboxedRefObject<A>) {
            std::lock_guard<detail::SpinLock> held(cell_->swapping);
            if (cell_->v.compare_exchange_strong(expected, desired, std::memory_order_seq_cst))
                return {true, desired};
            return {false, expected};
        } else {
            // Whatever box the swap gives up dies after the swap lock is dropped, as it does
            // after the box lock: `keep` and `expected` still refer to it until then.
            Object keep = expected;
            bool swapped;
            {
                std::lock_guard<detail::SpinLock> held(cell_->swapping);
                swapped = cell_->v.compareExchange(expected, desired);
            }
            if (swapped) return {true, std::move(desired)};
            return {false, std::move(expected)};
        }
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

    // atomicModifyIORef applying f exactly once: f(old) gives (new, result), and every
    // compare-and-swap of this reference waits while f runs, so new replaces the very object f
    // was given. A plain write made meanwhile comes after the update and is what the reference
    // then holds. A function that throws leaves the reference as it was. f must not
    // compare-and-swap or atomically modify this reference itself: it would wait for itself.
    template <class F>
    auto atomicModifyOnce(F&& f) const {
        std::optional<std::invoke_result_t<F&, const A&>> r;
        Object seen{}, next{};
        [[maybe_unused]] Object keep{}; // what the swap gives up is released after the swap lock
        {
            std::lock_guard<detail::SpinLock> held(cell_->swapping);
            seen = readObject();
            r.emplace(f(unbox(seen)));
            next = box(std::move(r->first));
            keep = seen;
            if constexpr (unboxedRefObject<A>) cell_->v.compare_exchange_strong(seen, next, std::memory_order_seq_cst);
            else cell_->v.compareExchange(seen, next);
        }
        return std::move(r->second);
    }

    friend bool operator==(const IORef& a, const IORef& b) noexcept { return a.cell_ == b.cell_; }

    template <class B>
    friend Weak<IORef<B>> mkWeakIORef(const IORef<B>& r, std::function<void()> finaliser);

private:
    struct Cell {
        explicit Cell(Object o) : v(std::move(o)) {}
        std::conditional_t<unboxedRefObject<A>, std::atomic<Object>, detail::LockedBox<Object>> v;
        detail::SpinLock swapping;
        detail::weak::Hooks hooks;
    };
    explicit IORef(std::shared_ptr<Cell> c) noexcept : cell_(std::move(c)) {}
    std::shared_ptr<Cell> cell_;
};

// mkWeakIORef r fin: a weak pointer to the reference, fin run when it dies.
template <class A>
Weak<IORef<A>> mkWeakIORef(const IORef<A>& r, std::function<void()> finaliser) {
    using Cell = typename IORef<A>::Cell;
    return detail::weak::keyedOn<IORef<A>>(r.cell_, r.cell_->hooks, [](std::shared_ptr<Cell> c) { return IORef<A>(std::move(c)); },
                                           std::move(finaliser));
}

template <class A>
using STRef = IORef<A>;

} // namespace qz
