#pragma once
// AnyStream<M, A>: a stream whose state type is erased, for pipelines chosen at run time,
// containers of streams and exchange between libraries. It is the Stream template over
// AnyState (the concrete state held inline up to 32 bytes, in a counted heap box above) and
// AnyStep (the concrete step function, shared); one table per concrete stream type does the
// rest. A state that fits inline and is trivially copyable is copied without a call through the
// table, so a step costs one indirect call and no allocation. StreamF<M> is the constructor tag
// of streams over M: its Functor instance maps any stream, erased or not.
//
// Programs build erased streams up a layer at a time (s = anyStream(cons(x, s)) in a loop), so
// a state may hold an erased state that holds another, as deep as the program went. Every state
// holding an erased state is too big to be inline, so it is boxed: copying one shares the box
// rather than the chain below it, a step handed a state its caller gives up moves the concrete
// state out of an unshared box instead of copying it, and so a step costs the same at every
// layer whatever the depth. The chain is stepped one nested call per layer under the stack
// guard, and it and the chain of step functions are released without a frame per layer.
#include "Data/Stream/Monadic/Mapping.hpp"
#include "Data/Stream/Monadic/Types.hpp"
#include "qz/Closure.hpp"
#include "qz/Stack.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace qz::Data::Stream::Monadic {

template <class M, class A>
class AnyState;

namespace detail {
template <class M, class A>
struct AnyOps {
    // From a state the caller keeps.
    App<M, Step<AnyState<M, A>, A>> (*step)(const void* fn, const AnyState<M, A>& s);
    // From a state the caller gives up: its concrete state is moved into the step when nobody
    // else holds it.
    App<M, Step<AnyState<M, A>, A>> (*stepOwned)(const void* fn, AnyState<M, A>& s);
    void (*copy)(void* dst, const void* src);  // an inline state that is not trivially copyable
    void (*move)(void* dst, void* src) noexcept; // the same, leaving the source to be destroyed
    void (*destroy)(void* p) noexcept;         // an inline state in place, or a heap state's box
    bool trivial; // inline and trivially copyable: copied by memcpy, nothing to destroy
    bool heap;    // held in a counted box: a copy shares it, a move hands the pointer over
};
// The head of a heap state's box; the table that made it knows the state that follows.
struct AnyBox {
    std::atomic<std::uint32_t> count{1};
};
template <class S>
struct AnyHeap : AnyBox {
    S s;
    template <class T>
    explicit AnyHeap(T&& x) : s(std::forward<T>(x)) {}
};
} // namespace detail

template <class M, class A>
class AnyState {
public:
    static constexpr std::size_t capacity = 32;
    using Ops = detail::AnyOps<M, A>;

    template <class S>
    static constexpr bool fitsInline = sizeof(S) <= capacity && alignof(S) <= alignof(std::max_align_t) &&
                                       std::is_nothrow_copy_constructible_v<S>;

    // A state that stands for none: made only as a placeholder, never stepped.
    AnyState() noexcept : words_{}, ops_(&emptyOps), kind_(trivialKind) {}
    template <class T, class S = std::decay_t<T>>
    AnyState(T&& s, const Ops* ops) : ops_(ops), kind_(ops->trivial ? trivialKind : ops->heap ? heapKind : inlineKind) {
        if constexpr (fitsInline<S>) {
            // Every word the state does not fill entirely is cleared first, so that copies read
            // no stale bytes (an empty state, such as Unit, writes none at all).
            for (std::size_t i = sizeof(S) / 8; i < words; ++i) words_[i] = 0;
            ::new (static_cast<void*>(words_)) S(std::forward<T>(s));
        } else {
            for (std::size_t i = 1; i < words; ++i) words_[i] = 0;
            detail::AnyBox* b = new detail::AnyHeap<S>(std::forward<T>(s));
            std::memcpy(words_, &b, sizeof b);
        }
    }
    AnyState(const AnyState& o) : ops_(o.ops_), kind_(o.kind_) { copyFrom(o); }
    // A heap state is handed over; the source is left empty.
    AnyState(AnyState&& o) noexcept : ops_(o.ops_), kind_(o.kind_) { stealFrom(o); }
    AnyState& operator=(const AnyState& o) {
        if (this != &o) {
            AnyState tmp(o);
            *this = std::move(tmp);
        }
        return *this;
    }
    AnyState& operator=(AnyState&& o) noexcept {
        if (this != &o) {
            release();
            ops_ = o.ops_;
            kind_ = o.kind_;
            stealFrom(o);
        }
        return *this;
    }
    ~AnyState() { release(); }
    static constexpr bool plainStepValue = true;

    // The concrete state; S must be the type the state was made with.
    template <class S>
    const S& get() const noexcept {
        if constexpr (fitsInline<S>) return *std::launder(reinterpret_cast<const S*>(words_));
        else return static_cast<detail::AnyHeap<S>*>(box())->s;
    }
    // The concrete state to move from, when no other state shares it; else null.
    template <class S>
    S* owned() noexcept {
        if constexpr (fitsInline<S>) {
            return std::launder(reinterpret_cast<S*>(words_));
        } else {
            detail::AnyBox* b = box();
            return b->count.load(std::memory_order_acquire) == 1 ? &static_cast<detail::AnyHeap<S>*>(b)->s : nullptr;
        }
    }
    const Ops* ops() const noexcept { return ops_; }

private:
    enum Kind : unsigned char { trivialKind, inlineKind, heapKind };
    detail::AnyBox* box() const noexcept {
        detail::AnyBox* b;
        std::memcpy(&b, words_, sizeof b);
        return b;
    }
    void copyWords(const AnyState& o) noexcept {
        for (std::size_t i = 0; i < words; ++i) words_[i] = o.words_[i];
    }
    void copyFrom(const AnyState& o) {
        if (kind_ == inlineKind) {
            ops_->copy(words_, o.words_);
        } else {
            copyWords(o);
            if (kind_ == heapKind) box()->count.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void stealFrom(AnyState& o) noexcept {
        if (kind_ == inlineKind) {
            // An inline state that is not trivially copyable is moved, and the source kept until
            // it is released.
            ops_->move(words_, o.words_);
            return;
        }
        copyWords(o);
        if (kind_ == heapKind) {
            o.ops_ = &emptyOps;
            o.kind_ = trivialKind;
        }
    }
    // The test alone stays in the step loops that move trivial states about.
    void release() noexcept {
        if (kind_ != trivialKind) releaseHeld();
    }
    [[gnu::noinline]] void releaseHeld() noexcept {
        if (kind_ == inlineKind) {
            ops_->destroy(words_);
            return;
        }
        detail::AnyBox* b = box();
        if (b->count.load(std::memory_order_acquire) == 1 || b->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            qz::detail::releaseNested(b, ops_->destroy);
    }
    static constexpr Ops emptyOps{nullptr, nullptr, nullptr, nullptr, nullptr, true, false};

    static constexpr std::size_t words = capacity / 8;
    alignas(std::max_align_t) std::uint64_t words_[words];
    const Ops* ops_;
    Kind kind_;
};

template <class M, class A>
struct AnyStep {
    std::shared_ptr<const void> fn; // the concrete step function
    App<M, Step<AnyState<M, A>, A>> operator()(const AnyState<M, A>& s) const { return s.ops()->step(fn.get(), s); }
    App<M, Step<AnyState<M, A>, A>> operator()(AnyState<M, A>&& s) const { return s.ops()->stepOwned(fn.get(), s); }
};

template <class M, class A>
using AnyStream = Stream<M, AnyState<M, A>, AnyStep<M, A>>;

namespace detail {
template <class M, class A, class S, class F>
struct AnyTable {
    using AS = AnyState<M, A>;
    using St = Step<AS, A>;
    static constexpr bool inlineState = AS::template fitsInline<S>;
    static constexpr bool trivialState = inlineState && detail::trivialCopy<S>;

    template <class T>
    QZ_STREVIK_INLINE static App<M, St> run(const void* fn, T&& s) {
        return qz::MonadInstance<M>::bind((*static_cast<const F*>(fn))(std::forward<T>(s)), [](Step<S, A> st) QZ_STREVIK_INLINE {
            if (st.isYield()) return qz::pure<M>(St::yield(std::move(st.x()), AS(std::move(st.s()), &ops)));
            if (st.isSkip()) return qz::pure<M>(St::skip(AS(std::move(st.s()), &ops)));
            return qz::pure<M>(St::done());
        });
    }
    // A boxed state may hold erased states as deep as the program stacked them, each stepped
    // one call further in: stepped under the stack guard.
    template <class T>
    QZ_STREVIK_INLINE static App<M, St> guarded(const void* fn, T&& s) {
        if constexpr (inlineState) return run(fn, std::forward<T>(s));
        else return qz::Stack::deep([&]() -> App<M, St> { return run(fn, std::forward<T>(s)); });
    }
    static App<M, St> step(const void* fn, const AS& s) { return guarded(fn, s.template get<S>()); }
    static App<M, St> stepOwned(const void* fn, AS& s) {
        if constexpr (trivialState) {
            return run(fn, s.template get<S>());
        } else {
            if (S* mine = s.template owned<S>()) return guarded(fn, std::move(*mine));
            return guarded(fn, s.template get<S>());
        }
    }
    static void copy(void* dst, const void* src) {
        if constexpr (inlineState) ::new (dst) S(*std::launder(static_cast<const S*>(src)));
    }
    static void move(void* dst, void* src) noexcept {
        if constexpr (inlineState) {
            S& from = *std::launder(static_cast<S*>(src));
            if constexpr (std::is_nothrow_move_constructible_v<S>) ::new (dst) S(std::move(from));
            else ::new (dst) S(std::as_const(from));
        }
    }
    static void destroy(void* p) noexcept {
        if constexpr (inlineState) std::launder(static_cast<S*>(p))->~S();
        else delete static_cast<AnyHeap<S>*>(static_cast<AnyBox*>(p));
    }
    static constexpr AnyOps<M, A> ops{&step, &stepOwned, &copy, &move, &destroy, trivialState, !inlineState};
};

// Releases a step function as one nested release: the step functions of stacked erased
// streams hold each other as deep as the states do. (Held apart from its count, so that a
// release put off until the outermost one finds the function still there.)
template <class F>
struct AnyFnRelease {
    void operator()(const void* p) const noexcept {
        qz::detail::releaseNested(const_cast<void*>(p), [](void* q) noexcept { delete static_cast<F*>(q); });
    }
};
} // namespace detail

template <class T>
inline constexpr bool isAnyStream = false;
template <class M, class A>
inline constexpr bool isAnyStream<AnyStream<M, A>> = true;

// The erased form of str; an AnyStream is returned as it is.
template <AStream Str>
AnyStream<MonadT<Str>, ElemT<Str>> anyStream(Str str) {
    using M = MonadT<Str>;
    using A = ElemT<Str>;
    if constexpr (isAnyStream<Str>) {
        return str;
    } else {
        using S = typename Str::state_type;
        using F = std::decay_t<decltype(str.step)>;
        using Table = detail::AnyTable<M, A, S, F>;
        std::shared_ptr<const void> fn(static_cast<const void*>(new F(std::move(str.step))), detail::AnyFnRelease<F>{});
        return AnyStream<M, A>{AnyStep<M, A>{std::move(fn)}, AnyState<M, A>(std::move(str.s0), &Table::ops)};
    }
}

// The constructor tag of streams over M; applied, it names the erased stream.
template <class M>
struct StreamF {
    template <class A>
    using apply = AnyStream<M, A>;
};

} // namespace qz::Data::Stream::Monadic

namespace qz {
template <class M, class S, class F>
struct TagOfTrait<Data::Stream::Monadic::Stream<M, S, F>> {
    using type = Data::Stream::Monadic::StreamF<M>;
};
// fmap is map; (<$) replaces every element. Both take any stream over M, erased or not, and
// give the fused result (anyStream erases it).
template <class M>
struct FunctorInstance<Data::Stream::Monadic::StreamF<M>> {
    template <class Fn, class Str>
    static auto fmap(Fn&& f, Str&& s) {
        return Data::Stream::Monadic::map(std::forward<Fn>(f), std::forward<Str>(s));
    }
    template <class B, class Str>
    static auto replace(B b, Str&& s) {
        return Data::Stream::Monadic::replace(std::move(b), std::forward<Str>(s));
    }
};
} // namespace qz
