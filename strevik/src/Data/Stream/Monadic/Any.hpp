#pragma once
// AnyStream<M, A>: a stream whose state type is erased, for pipelines chosen at run time,
// containers of streams and exchange between libraries. It is the Stream template over
// AnyState (the concrete state held inline up to 32 bytes, on the heap above) and AnyStep (the
// concrete step function, shared); one table per concrete stream type does the rest. A state
// that fits inline and is trivially copyable is copied without a call through the table, so a
// step costs one indirect call and no allocation. StreamF<M> is the constructor tag of streams
// over M: its Functor instance maps any stream, erased or not.
#include "Data/Stream/Monadic/Mapping.hpp"
#include "Data/Stream/Monadic/Types.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace qz::Data::Stream::Monadic {

template <class M, class A>
class AnyState;

namespace detail {
template <class M, class A>
struct AnyOps {
    App<M, Step<AnyState<M, A>, A>> (*step)(const void* fn, const AnyState<M, A>& s);
    void (*copy)(void* dst, const void* src);
    void (*destroy)(void* p) noexcept;
    bool trivial; // inline and trivially copyable: copied by memcpy, nothing to destroy
    bool heap;    // held on the heap: a move hands the pointer over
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
    AnyState() noexcept : words_{}, ops_(&emptyOps), trivial_(true) {}
    template <class S>
    AnyState(S s, const Ops* ops) : ops_(ops), trivial_(ops->trivial) {
        if constexpr (fitsInline<S>) {
            // Every word the state does not fill entirely is cleared first, so that copies read
            // no stale bytes (an empty state, such as Unit, writes none at all).
            for (std::size_t i = sizeof(S) / 8; i < words; ++i) words_[i] = 0;
            ::new (static_cast<void*>(words_)) S(std::move(s));
        } else {
            for (std::size_t i = 1; i < words; ++i) words_[i] = 0;
            ::new (static_cast<void*>(words_)) S*(new S(std::move(s)));
        }
    }
    AnyState(const AnyState& o) : ops_(o.ops_), trivial_(o.trivial_) { copyFrom(o); }
    // A heap state is handed over; the source is left empty.
    AnyState(AnyState&& o) noexcept : ops_(o.ops_), trivial_(o.trivial_) { stealFrom(o); }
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
            trivial_ = o.trivial_;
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
        else return **std::launder(reinterpret_cast<S* const*>(words_));
    }
    const Ops* ops() const noexcept { return ops_; }

private:
    void copyWords(const AnyState& o) noexcept {
        for (std::size_t i = 0; i < words; ++i) words_[i] = o.words_[i];
    }
    void copyFrom(const AnyState& o) {
        if (trivial_) copyWords(o);
        else ops_->copy(words_, o.words_);
    }
    void stealFrom(AnyState& o) noexcept {
        copyWords(o);
        if (!trivial_) {
            if (ops_->heap) {
                o.ops_ = &emptyOps;
                o.trivial_ = true;
            } else {
                // An inline state that is not trivially copyable is copied, and the source kept.
                ops_->copy(words_, o.words_);
            }
        }
    }
    void release() noexcept {
        if (!trivial_) ops_->destroy(words_);
    }
    static constexpr Ops emptyOps{nullptr, nullptr, nullptr, true, false};

    static constexpr std::size_t words = capacity / 8;
    alignas(std::max_align_t) std::uint64_t words_[words];
    const Ops* ops_;
    bool trivial_;
};

template <class M, class A>
struct AnyStep {
    std::shared_ptr<const void> fn; // the concrete step function
    App<M, Step<AnyState<M, A>, A>> operator()(const AnyState<M, A>& s) const { return s.ops()->step(fn.get(), s); }
};

template <class M, class A>
using AnyStream = Stream<M, AnyState<M, A>, AnyStep<M, A>>;

namespace detail {
template <class M, class A, class S, class F>
struct AnyTable {
    using AS = AnyState<M, A>;
    using St = Step<AS, A>;
    static App<M, St> step(const void* fn, const AS& s) {
        return qz::MonadInstance<M>::bind((*static_cast<const F*>(fn))(s.template get<S>()), [](Step<S, A> st) QZ_STREVIK_INLINE {
            if (st.isYield()) return qz::pure<M>(St::yield(std::move(st.x()), AS(std::move(st.s()), &ops)));
            if (st.isSkip()) return qz::pure<M>(St::skip(AS(std::move(st.s()), &ops)));
            return qz::pure<M>(St::done());
        });
    }
    static void copy(void* dst, const void* src) {
        if constexpr (AS::template fitsInline<S>) ::new (dst) S(*std::launder(static_cast<const S*>(src)));
        else ::new (dst) S*(new S(**std::launder(static_cast<S* const*>(src))));
    }
    static void destroy(void* p) noexcept {
        if constexpr (AS::template fitsInline<S>) std::launder(static_cast<S*>(p))->~S();
        else delete *std::launder(static_cast<S**>(p));
    }
    static constexpr AnyOps<M, A> ops{&step, &copy, &destroy, AS::template fitsInline<S> && detail::trivialCopy<S>,
                                      !AS::template fitsInline<S>};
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
        return AnyStream<M, A>{AnyStep<M, A>{std::make_shared<const F>(std::move(str.step))}, AnyState<M, A>(std::move(str.s0), &Table::ops)};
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
