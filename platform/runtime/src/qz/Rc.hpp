#pragma once
// Intrusive, atomically counted handles for hot immutable structures (byte arrays, trie
// nodes, text). A type opts in by deriving from RcObject; it may provide a static
// `rcDestroy(T*)` when it is not allocated with plain `new` (inline payloads).
#include <atomic>
#include <cstdint>
#include <utility>

namespace qz {

class RcObject {
public:
    RcObject() noexcept = default;
    RcObject(const RcObject&) noexcept {}
    RcObject& operator=(const RcObject&) noexcept { return *this; }

    void rcRetain() const noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
    // n more holders with one update, for handles then created with Rc::adopt (slices cut in bulk).
    void rcRetain(std::uint32_t n) const noexcept { count_.fetch_add(n, std::memory_order_relaxed); }
    // True when this was the last reference.
    bool rcRelease() const noexcept {
        if (count_.load(std::memory_order_acquire) == 1) return true;
        return count_.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
    std::uint32_t rcCount() const noexcept { return count_.load(std::memory_order_acquire); }

private:
    mutable std::atomic<std::uint32_t> count_{1};
};

template <class T>
class Rc {
public:
    Rc() noexcept = default;
    Rc(std::nullptr_t) noexcept {}
    // Adopts a freshly created object (its count starts at 1).
    static Rc adopt(T* p) noexcept { return Rc(p, Adopt{}); }
    template <class... A>
    static Rc make(A&&... a) { return adopt(new T(std::forward<A>(a)...)); }

    Rc(const Rc& o) noexcept : p_(o.p_) { if (p_) p_->rcRetain(); }
    Rc(Rc&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Rc(Rc<U> o) noexcept : p_(o.release()) {}
    Rc& operator=(const Rc& o) noexcept { Rc(o).swap(*this); return *this; }
    Rc& operator=(Rc&& o) noexcept { Rc(std::move(o)).swap(*this); return *this; }
    ~Rc() { reset(); }

    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr); p && p->rcRelease()) destroy(p);
    }
    void swap(Rc& o) noexcept { std::swap(p_, o.p_); }
    T* release() noexcept { return std::exchange(p_, nullptr); }

    T* get() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // Only holder: the object may be updated in place.
    bool unique() const noexcept { return p_ && p_->rcCount() == 1; }

    friend bool operator==(const Rc& a, const Rc& b) noexcept { return a.p_ == b.p_; }

private:
    struct Adopt {};
    Rc(T* p, Adopt) noexcept : p_(p) {}
    static void destroy(T* p) {
        if constexpr (requires { T::rcDestroy(p); }) T::rcDestroy(p);
        else delete p;
    }
    template <class U>
    friend class Rc;
    T* p_ = nullptr;
};

} // namespace qz
