#pragma once
// Closure<R(A...)>: a shared, immutable function handle, for closures that hold other
// closures (a monad transformer's step holds the steps before it, and every bind copies them).
// Copies share one counted box, so a copy is a count update instead of a copy of the whole
// chain. A small callable that copies as plain bytes (an int, a pointer, nothing captured) is
// kept inside the handle instead, as std::function keeps it. Each callable type adds one call
// entry (and one release entry when boxed); copying, moving and releasing are the same code
// for every callable (std::function adds a manager, an invoker and their layers per callable).
//
// The callable is called as const: its box is shared by every copy, so a call must not
// change it. Calling an empty Closure (default-made or moved from) throws
// std::bad_function_call, as std::function does.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace qz {

namespace detail {

struct ClosureBox {
    std::atomic<std::uint32_t> count{1};
    void (*release)(ClosureBox*) noexcept;
};

// What every Closure holds: the box (null for a callable kept inside), the bytes of a callable
// kept inside, and the call entry, kept as a plain function pointer that Closure<Sig> casts back
// to its own signature.
class ClosureBase {
public:
    using Entry = void (*)();
    static constexpr std::size_t inlineSize = 2 * sizeof(void*);

    ClosureBase() noexcept = default;
    ClosureBase(const ClosureBase& o) noexcept : box_(o.box_), call_(o.call_) {
        std::memcpy(local_, o.local_, inlineSize);
        if (box_) box_->count.fetch_add(1, std::memory_order_relaxed);
    }
    ClosureBase(ClosureBase&& o) noexcept : box_(std::exchange(o.box_, nullptr)), call_(std::exchange(o.call_, nullptr)) {
        std::memcpy(local_, o.local_, inlineSize);
    }
    ClosureBase& operator=(const ClosureBase& o) noexcept {
        ClosureBase(o).swap(*this);
        return *this;
    }
    ClosureBase& operator=(ClosureBase&& o) noexcept {
        ClosureBase(std::move(o)).swap(*this);
        return *this;
    }
    ~ClosureBase() {
        if (box_ && (box_->count.load(std::memory_order_acquire) == 1 || box_->count.fetch_sub(1, std::memory_order_acq_rel) == 1))
            box_->release(box_);
    }
    void swap(ClosureBase& o) noexcept {
        std::swap(box_, o.box_);
        std::swap(call_, o.call_);
        unsigned char t[inlineSize];
        std::memcpy(t, local_, inlineSize);
        std::memcpy(local_, o.local_, inlineSize);
        std::memcpy(o.local_, t, inlineSize);
    }
    explicit operator bool() const noexcept { return call_ != nullptr; }

protected:
    ClosureBox* box_ = nullptr;
    Entry call_ = nullptr;
    alignas(void*) unsigned char local_[inlineSize] = {};
};

// Kept inside the handle: copied and dropped as bytes.
template <class F>
inline constexpr bool closureInline =
    std::is_trivially_copyable_v<F> && sizeof(F) <= ClosureBase::inlineSize && alignof(F) <= alignof(void*);

} // namespace detail

template <class Sig>
class Closure;

template <class R, class... A>
class Closure<R(A...)> : public detail::ClosureBase {
    using Call = R (*)(const Closure*, A&&...);

    // Made by aggregate initialisation and torn down by hand, so that a callable type adds no
    // constructor or destructor of its box besides its own.
    template <class F>
    struct Boxed : detail::ClosureBox {
        F f;
        static void drop(detail::ClosureBox* b) noexcept {
            Boxed* p = static_cast<Boxed*>(b);
            p->f.~F();
            if constexpr (alignof(Boxed) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
                ::operator delete(static_cast<void*>(p), sizeof(Boxed), std::align_val_t(alignof(Boxed)));
            else
                ::operator delete(static_cast<void*>(p), sizeof(Boxed));
        }
        static R call(const Closure* self, A&&... a) {
            if constexpr (std::is_void_v<R>) static_cast<const Boxed*>(self->box_)->f(std::forward<A>(a)...);
            else return static_cast<const Boxed*>(self->box_)->f(std::forward<A>(a)...);
        }
    };
    template <class F>
    static R callInline(const Closure* self, A&&... a) {
        const F& f = *std::launder(reinterpret_cast<const F*>(self->local_));
        if constexpr (std::is_void_v<R>) f(std::forward<A>(a)...);
        else return f(std::forward<A>(a)...);
    }

public:
    using result_type = R;

    Closure() noexcept = default;
    // Taken by value, so that a callable type instantiates one constructor whether it comes as
    // an lvalue or an rvalue.
    template <class F>
        requires(!std::is_base_of_v<detail::ClosureBase, F> && std::is_invocable_r_v<R, const F&, A...>)
    Closure(F f) {
        if constexpr (detail::closureInline<F>) {
            ::new (static_cast<void*>(local_)) F(std::move(f));
            call_ = reinterpret_cast<Entry>(static_cast<Call>(&callInline<F>));
        } else {
            box_ = new Boxed<F>{{{1}, &Boxed<F>::drop}, std::move(f)};
            call_ = reinterpret_cast<Entry>(static_cast<Call>(&Boxed<F>::call));
        }
    }

    R operator()(A... a) const {
        if (!call_) throw std::bad_function_call();
        return reinterpret_cast<Call>(call_)(this, std::forward<A>(a)...);
    }
};

} // namespace qz
