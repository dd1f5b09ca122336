#pragma once
// Closure<R(A...)>: a shared function handle, for closures that hold other closures (a monad
// transformer's step holds the steps before it, a parser's continuation the continuations
// after it, and every bind copies them). Copies share one counted box, so a copy is a count
// update instead of a copy of the whole chain. A callable of one word that copies as plain
// bytes (an int, a pointer, nothing captured) is kept inside the handle instead, as
// std::function keeps it. The handle is two words. Each callable type adds a small table and
// one call entry (and, when boxed, one release entry, and one for the owned call below when it
// takes an Ownership); copying, moving and releasing are the same code for every callable
// (std::function adds a manager, an invoker and their layers per callable). Boxes come from
// the small-block stores: a suspended computation fed piece by piece makes one per piece.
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

// The steps of making a closure, one set per callable type: forced inline in unoptimised builds,
// which would otherwise compile each as a function of its own (a quarter of the functions of a
// test binary of parsers, a twentieth of its compile time); left to the optimiser otherwise,
// where forcing them costs GCC at -O1 a third more time.
#ifdef __OPTIMIZE__
#define QZ_CLOSURE_STEP
#else
#define QZ_CLOSURE_STEP __attribute__((always_inline))
#endif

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

// Release of values nested as deep as the input (a closure holding the closure before it, an
// action holding the actions it runs first, a lazy list holding the list it is computed from):
// a release that frees the next level from inside its own would take a frame per level. Up to
// releaseMaxNesting levels are released in place, as plain destructors do; a level below that
// is put on this thread's list of pending releases instead, and the outermost release goes
// through the list in a loop once it is done, so that the stack holds at most that many levels
// whatever the depth. A small value never reaches the list, and touches no memory but the
// count of nested releases.
using ReleaseFn = void (*)(void*) noexcept;
inline constexpr unsigned releaseMaxNesting = 32;
// The releases running on this thread, and whether its list holds any (read on every release:
// the fast thread-local model, as Stack's switch point is).
extern constinit thread_local unsigned releaseNesting __attribute__((tls_model("initial-exec")));
extern constinit thread_local bool releasePending __attribute__((tls_model("initial-exec")));
// Puts release(p) on this thread's list; false, and nothing kept, when the list cannot grow.
bool deferRelease(void* p, ReleaseFn release) noexcept;
// Runs the releases on this thread's list, and those they put on it, until it is empty.
void drainReleases() noexcept;

// A release below this many others is deferred: only one already running can go through the
// list.
inline bool releaseTooDeep() noexcept { return releaseNesting >= releaseMaxNesting; }
// Runs release(p) counted as one level of nesting; the outermost drains what the levels under
// it deferred.
inline void releaseCounted(void* p, ReleaseFn release) noexcept {
    ++releaseNesting;
    release(p);
    if (--releaseNesting == 0 && releasePending) [[unlikely]]
        drainReleases();
}
// release(p), now or, when releases are already nested too deep, from the outermost one.
inline void releaseNested(void* p, ReleaseFn release) noexcept {
    if (releaseTooDeep() && deferRelease(p, release)) [[unlikely]]
        return;
    releaseCounted(p, release);
}

// Empties h (a std::optional, a std::shared_ptr: anything with reset() that moves) as one
// nested release: in place, or, when releases are nested too deep, by moving what it holds to a
// node of its own that the outermost release frees from its loop. For a value that holds, through
// handles of its own type, others like it as deep as the input (an action the actions after it
// hold, a parser the parsers made from it hold).
template <class H>
[[gnu::noinline, gnu::cold]] bool deferReset(H& h) noexcept {
    struct Node {
        H h;
        static void release(void* p) noexcept { delete static_cast<Node*>(p); }
    };
    Node* n;
    try {
        n = new Node{std::move(h)};
    } catch (...) {
        return false; // released in place instead, a frame deeper
    }
    h.reset(); // what a move leaves: an empty function, closure or handle
    if (!deferRelease(n, &Node::release)) releaseCounted(n, &Node::release);
    return true;
}
template <class H>
void resetNested(H& h) noexcept {
    if (releaseTooDeep() && deferReset(h)) [[unlikely]]
        return;
    releaseCounted(&h, [](void* p) noexcept { static_cast<H*>(p)->reset(); });
}

struct ClosureBox {
    std::atomic<std::uint32_t> count{1};
};
// What a callable type adds: the release of its box (null when kept inside the handle) and,
// in the Closure<Sig> that made it, its call entries.
struct ClosureOps {
    ReleaseFn release; // given the ClosureBox
};

// Every table is 32-byte aligned; a boxed callable's starts 8 bytes past the boundary and an
// empty handle's 16. The handle tells the three apart from its table's address, so copying and
// dropping one loads nothing from the table, and a call checks nothing: the empty handle's
// entry throws.
inline constexpr std::uintptr_t closureBoxed = 8;
inline constexpr std::uintptr_t closureEmpty = 16;
template <class T, std::size_t At>
struct alignas(32) ClosurePlaced {
    unsigned char skip[At];
    T t;
};
template <class T>
struct alignas(32) ClosurePlaced<T, 0> {
    T t;
};

[[noreturn]] void throwEmptyClosure();

// What every Closure holds, two words: the callable type's table and either the callable's own
// bytes or its box. A call entry is handed that second word.
class ClosureBase {
public:
    static constexpr std::size_t inlineSize = sizeof(void*);

    ClosureBase(const ClosureBase& o) noexcept : ops_(o.ops_) {
        std::memcpy(local_, o.local_, inlineSize);
        if (boxed()) box()->count.fetch_add(1, std::memory_order_relaxed);
    }
    ClosureBase& operator=(const ClosureBase& o) noexcept {
        ClosureBase(o).swap(*this);
        return *this;
    }
    ~ClosureBase() {
        if (!boxed()) return;
        ClosureBox* b = box();
        if (b->count.load(std::memory_order_acquire) == 1 || b->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            releaseNested(b, ops_->release);
    }
    explicit operator bool() const noexcept { return !(bits() & closureEmpty); }
    // No other handle shares this one's callable (a callable kept inside is never shared).
    bool unique() const noexcept {
        return !(bits() & closureEmpty) && (!boxed() || box()->count.load(std::memory_order_acquire) == 1);
    }

protected:
    // empty: the table of the signature's empty handle.
    //
    // GCC 12 at -O2 sees std::vector::resize's growing path, not taken when it shrinks, make
    // handles in storage of no size, and warns on this constructor's zeroing of local_
    // (-Wstringop-overflow).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    constexpr explicit ClosureBase(const ClosureOps* empty) noexcept : ops_(empty) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    ClosureBase(ClosureBase&& o, const ClosureOps* empty) noexcept : ops_(std::exchange(o.ops_, empty)) {
        std::memcpy(local_, o.local_, inlineSize);
    }
    void swap(ClosureBase& o) noexcept {
        std::swap(ops_, o.ops_);
        unsigned char t[inlineSize];
        std::memcpy(t, local_, inlineSize);
        std::memcpy(local_, o.local_, inlineSize);
        std::memcpy(o.local_, t, inlineSize);
    }
    std::uintptr_t bits() const noexcept { return reinterpret_cast<std::uintptr_t>(ops_); }
    bool boxed() const noexcept { return bits() & closureBoxed; }
    std::uintptr_t word() const noexcept {
        std::uintptr_t w;
        std::memcpy(&w, local_, sizeof w);
        return w;
    }
    ClosureBox* box() const noexcept { return reinterpret_cast<ClosureBox*>(word()); }
    void setBox(ClosureBox* b) noexcept { std::memcpy(local_, &b, sizeof b); }

    const ClosureOps* ops_;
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
    // word: the handle's second word, the callable's bytes or its box.
    using Call = R (*)(std::uintptr_t word, detail::ClosureArg<A>...);
    // The call owning the callable: `self` is the handle called through, given up. Null for a
    // plain callable, which is called the same either way.
    using Owned = R (*)(Closure* self, detail::ClosureArg<A>...);
    struct Ops : detail::ClosureOps {
        Call call;
        Owned owned;
    };

    template <class F>
    static constexpr bool plain = std::is_invocable_r_v<R, const F&, A...>;
    template <class F>
    static constexpr bool aware = std::is_invocable_r_v<R, F&, Ownership, A...>;
    // Kept inside the handle: copied and dropped as bytes. A callable that takes an Ownership
    // is boxed, where its owned call finds it.
    template <class F>
    static constexpr bool inlined = plain<F> && std::is_trivially_copyable_v<F> && sizeof(F) <= inlineSize &&
                                    alignof(F) <= alignof(void*);

    // owner: the handle called through when the call owns f, else null. Inlined into the entries,
    // so that an entry is the callable's own call and nothing around it.
    template <class F>
    [[gnu::always_inline]] static R invoke(F& f, [[maybe_unused]] Closure* owner, detail::ClosureArg<A>... a) {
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

    // Built in place from make() and torn down by hand, so that a callable type adds no
    // destructor of its box besides its own. The steps of making one are QZ_CLOSURE_STEP.
    template <class F>
    struct Boxed : detail::ClosureBox {
        mutable F f;
        // f is made from make() in place: a callable that cannot move is boxed as it is.
        template <class Make>
        QZ_CLOSURE_STEP explicit Boxed(Make& make) : f(make()) {}

        static constexpr bool pooled = alignof(Boxed) <= SmallBlocks::grain;
        QZ_CLOSURE_STEP static void* allocate() {
            if constexpr (pooled) return SmallBlocks::allocate(sizeof(Boxed));
            else return ::operator new(sizeof(Boxed), std::align_val_t(alignof(Boxed)));
        }
        QZ_CLOSURE_STEP static void deallocate(void* p) noexcept {
            if constexpr (pooled) SmallBlocks::release(p, sizeof(Boxed));
            else SmallBlocks::freeSized(p, sizeof(Boxed), std::align_val_t(alignof(Boxed)));
        }
        static void drop(void* b) noexcept {
            Boxed* p = static_cast<Boxed*>(static_cast<detail::ClosureBox*>(b));
            p->f.~F();
            deallocate(p);
        }
        static R call(std::uintptr_t word, detail::ClosureArg<A>... a) {
            return invoke(reinterpret_cast<const Boxed*>(word)->f, nullptr, std::forward<A>(a)...);
        }
        static R callOwned(Closure* self, detail::ClosureArg<A>... a) {
            return invoke(static_cast<const Boxed*>(self->box())->f, self, std::forward<A>(a)...);
        }
        static constexpr detail::ClosurePlaced<Ops, detail::closureBoxed> ops{
            {}, {{&drop}, &call, plain<F> ? nullptr : &callOwned}};
        template <class Make>
        QZ_CLOSURE_STEP static detail::ClosureBox* box(Make& make) {
            void* m = allocate();
            try {
                return ::new (m) Boxed(make);
            } catch (...) {
                deallocate(m);
                throw;
            }
        }
    };
    template <class F>
    struct Inline {
        static R call(std::uintptr_t word, detail::ClosureArg<A>... a) {
            alignas(F) unsigned char bytes[sizeof(F)];
            std::memcpy(bytes, &word, sizeof(F));
            const F& f = *std::launder(reinterpret_cast<const F*>(bytes));
            return static_cast<R>(f(std::forward<A>(a)...));
        }
        static constexpr detail::ClosurePlaced<Ops, 0> ops{{{nullptr}, &call, nullptr}};
    };
    static R callEmpty(std::uintptr_t, detail::ClosureArg<A>...) { detail::throwEmptyClosure(); }
    static constexpr detail::ClosurePlaced<Ops, detail::closureEmpty> empty{{}, {{nullptr}, &callEmpty, nullptr}};

    template <class F, class Make>
    QZ_CLOSURE_STEP void init(Make&& make) {
        if constexpr (inlined<F>) {
            ::new (static_cast<void*>(local_)) F(make());
            ops_ = &Inline<F>::ops.t;
        } else {
            setBox(Boxed<F>::box(make));
            ops_ = &Boxed<F>::ops.t;
        }
    }
    const Ops* table() const noexcept { return static_cast<const Ops*>(ops_); }

public:
    using result_type = R;

    constexpr Closure() noexcept : ClosureBase(&empty.t) {}
    constexpr Closure(std::nullptr_t) noexcept : ClosureBase(&empty.t) {} // NOLINT: converts like std::function
    template <class F>
        requires(!std::is_base_of_v<detail::ClosureBase, std::decay_t<F>> &&
                 (plain<std::decay_t<F>> || aware<std::decay_t<F>> ||
                  std::is_invocable_r_v<R, std::decay_t<F>&, Ownership, Closure&, A...>))
    Closure(F&& f) : ClosureBase(&empty.t) { // NOLINT: converts like std::function
        init<std::decay_t<F>>([&]() QZ_CLOSURE_STEP -> F&& { return std::forward<F>(f); });
    }
    Closure(const Closure&) noexcept = default;
    Closure(Closure&& o) noexcept : ClosureBase(std::move(o), &empty.t) {}
    Closure& operator=(const Closure&) noexcept = default;
    Closure& operator=(Closure&& o) noexcept {
        Closure(std::move(o)).swap(*this);
        return *this;
    }
    ~Closure() = default;
    void swap(Closure& o) noexcept { ClosureBase::swap(o); }

    // A callable of type F built in place from args (for one whose state cannot move).
    template <class F, class... X>
    static Closure emplace(X&&... x) {
        Closure c;
        c.init<F>([&] { return F(std::forward<X>(x)...); });
        return c;
    }

    // Inlined wherever it is called: the call is a load of the entry and a jump to it.
    [[gnu::always_inline]] R operator()(A... a) const { return table()->call(word(), std::forward<A>(a)...); }
    // Calls through this handle and gives it up (it is left empty). When no other handle shares
    // the callable, the call owns it: a callable that takes an Ownership is told so, and one
    // that takes the handle gets it, to keep or to drop. Otherwise the same as operator().
    R consume(A... a) && {
        Closure self = std::move(*this);
        const Ops* t = self.table();
        if (t->owned && self.box()->count.load(std::memory_order_acquire) == 1) return t->owned(&self, std::forward<A>(a)...);
        return t->call(self.word(), std::forward<A>(a)...);
    }
};

} // namespace qz
