#pragma once
// Closure<R(A...)>: a shared function handle, for closures that hold other closures (a monad
// transformer's step holds the steps before it, a parser's continuation the continuations
// after it, and every bind copies them). Copies share one counted box, so a copy is a count
// update instead of a copy of the whole chain. A small callable that copies as plain bytes (an
// int, a pointer, nothing captured) is kept inside the handle instead, as std::function keeps
// it. Each callable type adds one call entry (and, when boxed, one release entry, and one for
// the owned call below when it takes an Ownership); copying, moving and releasing are the same
// code for every callable (std::function adds a manager, an invoker and their layers per
// callable). Boxes come from the small-block stores: a suspended computation fed piece by
// piece makes one per piece.
//
// A plain callable is called as const: its box is shared by every copy, so a call must not
// change it. A callable that takes an Ownership first learns whether it is called through the
// only handle, given up (see consume()): then nobody can call it again, and it may hand its
// captures on by move (Ownership::take) instead of copying them. One that takes, after the
// Ownership, `Closure& self` gets that handle when owned (else an empty one): it may update its
// captures in place and hand `self` back in its result, so that a loop paused at every piece of
// input keeps one closure rather than making a new one per piece. Both are called non-const
// and must change nothing unless owned.
//
// Calling an empty Closure (default-made or moved from) throws std::bad_function_call, as
// std::function does.
#include "qz/SmallBlocks.hpp"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace qz {

// How a closure is being called: `owned` when through the only handle, given up.
struct Ownership {
    bool owned = false;
    explicit operator bool() const noexcept { return owned; }
    // x moved out when owned, else a copy.
    template <class X>
    X take(X& x) const {
        if (owned) return std::move(x);
        return x;
    }
};

namespace detail {

struct ClosureBox;
// What a box's callable type adds besides its call entry: its release and (in the Closure<Sig>
// that made it) the entry of the call that owns it.
struct ClosureOps {
    void (*release)(ClosureBox*) noexcept;
};
struct ClosureBox {
    std::atomic<std::uint32_t> count{1};
    const ClosureOps* ops;
};

[[noreturn]] void throwEmptyClosure();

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
            box_->ops->release(box_);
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
    // No other handle shares this one's callable (a callable kept inside is never shared).
    bool unique() const noexcept { return call_ && (!box_ || box_->count.load(std::memory_order_acquire) == 1); }

protected:
    ClosureBox* box_ = nullptr;
    Entry call_ = nullptr;
    alignas(void*) unsigned char local_[inlineSize] = {};
};

// How the call entry receives an argument: scalars and small plain structs in registers,
// everything else by reference.
template <class T>
using ClosureArg = std::conditional_t<std::is_scalar_v<T> || (std::is_class_v<T> && std::is_trivially_copyable_v<T> &&
                                                              sizeof(T) <= 2 * sizeof(void*)),
                                      T, T&&>;

} // namespace detail

template <class Sig>
class Closure;

template <class R, class... A>
class Closure<R(A...)> : public detail::ClosureBase {
    using Call = R (*)(const Closure* self, detail::ClosureArg<A>...);
    // The call owning the callable: `self` is the handle called through, given up. Null for a
    // plain callable, which is called the same either way.
    using Owned = R (*)(Closure* self, detail::ClosureArg<A>...);
    struct Ops : detail::ClosureOps {
        Owned owned;
    };

    template <class F>
    static constexpr bool plain = std::is_invocable_r_v<R, const F&, A...>;
    template <class F>
    static constexpr bool aware = std::is_invocable_r_v<R, F&, Ownership, A...>;
    // Kept inside the handle: copied and dropped as bytes. A callable that takes an Ownership
    // is boxed, where the owned call has its entry.
    template <class F>
    static constexpr bool inlined = plain<F> && std::is_trivially_copyable_v<F> && sizeof(F) <= inlineSize &&
                                    alignof(F) <= alignof(void*);

    // owner: the handle called through when the call owns f, else null.
    template <class F>
    static R invoke(F& f, [[maybe_unused]] Closure* owner, detail::ClosureArg<A>... a) {
        if constexpr (plain<F>) {
            return static_cast<R>(static_cast<const F&>(f)(std::forward<A>(a)...));
        } else if constexpr (aware<F>) {
            return static_cast<R>(f(Ownership{owner != nullptr}, std::forward<A>(a)...));
        } else if (owner) {
            return static_cast<R>(f(Ownership{true}, *owner, std::forward<A>(a)...));
        } else {
            Closure none;
            return static_cast<R>(f(Ownership{false}, none, std::forward<A>(a)...));
        }
    }

    // Made by aggregate initialisation and torn down by hand, so that a callable type adds no
    // constructor or destructor of its box besides its own.
    template <class F>
    struct Boxed : detail::ClosureBox {
        mutable F f;
        static constexpr bool pooled = alignof(Boxed) <= SmallBlocks::grain;
        static void* allocate() {
            if constexpr (pooled) return SmallBlocks::allocate(sizeof(Boxed));
            else return ::operator new(sizeof(Boxed), std::align_val_t(alignof(Boxed)));
        }
        static void deallocate(void* p) noexcept {
            if constexpr (pooled) SmallBlocks::release(p, sizeof(Boxed));
            else ::operator delete(p, sizeof(Boxed), std::align_val_t(alignof(Boxed)));
        }
        static void drop(detail::ClosureBox* b) noexcept {
            Boxed* p = static_cast<Boxed*>(b);
            p->f.~F();
            deallocate(p);
        }
        static R call(const Closure* self, detail::ClosureArg<A>... a) {
            return invoke(static_cast<const Boxed*>(self->box_)->f, nullptr, std::forward<A>(a)...);
        }
        static R callOwned(Closure* self, detail::ClosureArg<A>... a) {
            return invoke(static_cast<const Boxed*>(self->box_)->f, self, std::forward<A>(a)...);
        }
        static constexpr Ops ops{{&drop}, plain<F> ? nullptr : &callOwned};
        // f is made from make() in place: a callable that cannot move is boxed as it is.
        template <class Make>
        static detail::ClosureBox* box(Make&& make) {
            void* m = allocate();
            try {
                return ::new (m) Boxed{{{1}, &ops}, make()};
            } catch (...) {
                deallocate(m);
                throw;
            }
        }
    };
    template <class F>
    static R callInline(const Closure* self, detail::ClosureArg<A>... a) {
        const F& f = *std::launder(reinterpret_cast<const F*>(self->local_));
        return static_cast<R>(f(std::forward<A>(a)...));
    }

    template <class F, class Make>
    void init(Make&& make) {
        if constexpr (inlined<F>) {
            ::new (static_cast<void*>(local_)) F(make());
            call_ = reinterpret_cast<Entry>(static_cast<Call>(&callInline<F>));
        } else {
            box_ = Boxed<F>::box(make);
            call_ = reinterpret_cast<Entry>(static_cast<Call>(&Boxed<F>::call));
        }
    }

public:
    using result_type = R;

    Closure() noexcept = default;
    Closure(std::nullptr_t) noexcept {} // NOLINT: converts like std::function
    // Taken by value, so that a callable type instantiates one constructor whether it comes as
    // an lvalue or an rvalue.
    template <class F>
        requires(!std::is_base_of_v<detail::ClosureBase, F> &&
                 (plain<F> || aware<F> || std::is_invocable_r_v<R, F&, Ownership, Closure&, A...>))
    Closure(F f) { // NOLINT: converts like std::function
        init<F>([&]() -> F&& { return std::move(f); });
    }
    // A callable of type F built in place from args (for one whose state cannot move).
    template <class F, class... X>
    static Closure emplace(X&&... x) {
        Closure c;
        c.init<F>([&] { return F(std::forward<X>(x)...); });
        return c;
    }

    R operator()(A... a) const {
        if (!call_) detail::throwEmptyClosure();
        return reinterpret_cast<Call>(call_)(this, std::forward<A>(a)...);
    }
    // Calls through this handle and gives it up (it is left empty). When no other handle shares
    // the callable, the call owns it: a callable that takes an Ownership is told so, and one
    // that takes the handle gets it, to keep or to drop. Otherwise the same as operator().
    R consume(A... a) && {
        Closure self = std::move(*this);
        if (self.box_) {
            Owned owned = static_cast<const Ops*>(self.box_->ops)->owned;
            if (owned && self.box_->count.load(std::memory_order_acquire) == 1) return owned(&self, std::forward<A>(a)...);
        }
        if (!self.call_) detail::throwEmptyClosure();
        return reinterpret_cast<Call>(self.call_)(&self, std::forward<A>(a)...);
    }
};

} // namespace qz
