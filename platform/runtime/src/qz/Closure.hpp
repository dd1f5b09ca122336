#pragma once
// Closure<R(A...)>: a shared, immutable function handle, for closures that hold other
// closures (a monad transformer's step holds the steps before it, and every bind copies them).
// Copies share one counted box, so a copy is a count update instead of a copy of the whole
// chain. Each callable type adds one call entry and one release entry; copying, moving and
// releasing are the same code for every callable (std::function adds a manager, an invoker and
// their layers per callable), and a callable with nothing captured needs no box at all.
//
// The callable is called as const: its box is shared by every copy, so a call must not
// change it. Calling an empty Closure (default-made or moved from) throws
// std::bad_function_call, as std::function does.
#include <atomic>
#include <cstdint>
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

// What every Closure holds: the box (null for a callable with no state) and the call entry,
// kept as a plain function pointer that Closure<Sig> casts back to its own signature.
class ClosureBase {
public:
    using Entry = void (*)();

    ClosureBase() noexcept = default;
    ClosureBase(const ClosureBase& o) noexcept : box_(o.box_), call_(o.call_) {
        if (box_) box_->count.fetch_add(1, std::memory_order_relaxed);
    }
    ClosureBase(ClosureBase&& o) noexcept : box_(std::exchange(o.box_, nullptr)), call_(std::exchange(o.call_, nullptr)) {}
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
    }
    explicit operator bool() const noexcept { return call_ != nullptr; }

protected:
    ClosureBase(ClosureBox* box, Entry call) noexcept : box_(box), call_(call) {}

    ClosureBox* box_ = nullptr;
    Entry call_ = nullptr;
};

// A callable with no state is made afresh for each call instead of being kept.
template <class F>
inline constexpr bool closureNeedsNoBox =
    std::is_empty_v<F> && std::is_trivially_default_constructible_v<F> && std::is_trivially_copyable_v<F>;

} // namespace detail

template <class Sig>
class Closure;

template <class R, class... A>
class Closure<R(A...)> : public detail::ClosureBase {
    using Call = R (*)(const detail::ClosureBox*, A&&...);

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
        static R call(const detail::ClosureBox* b, A&&... a) {
            if constexpr (std::is_void_v<R>) static_cast<const Boxed*>(b)->f(std::forward<A>(a)...);
            else return static_cast<const Boxed*>(b)->f(std::forward<A>(a)...);
        }
    };
    template <class F>
    static R callStateless(const detail::ClosureBox*, A&&... a) {
        const F f{};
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
        if constexpr (detail::closureNeedsNoBox<F>) {
            call_ = reinterpret_cast<Entry>(static_cast<Call>(&callStateless<F>));
        } else {
            box_ = new Boxed<F>{{{1}, &Boxed<F>::drop}, std::move(f)};
            call_ = reinterpret_cast<Entry>(static_cast<Call>(&Boxed<F>::call));
        }
    }

    R operator()(A... a) const {
        if (!call_) throw std::bad_function_call();
        return reinterpret_cast<Call>(call_)(box_, std::forward<A>(a)...);
    }
};

} // namespace qz
