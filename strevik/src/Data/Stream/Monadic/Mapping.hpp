#pragma once
// Mapping and indexing: one result step per input step, of the same kind, except mapMaybe,
// whose Yield may become a Skip. map, mapM, unbox and mapMaybe keep the input state as theirs.
#include "Data/Stream/Monadic/Types.hpp"

#include <optional>

namespace qz::Data::Stream::Monadic {

template <class Fn, AStream Str>
auto mapM(Fn f, Str str) {
    QZ_STREVIK_TYPES(Str);
    using B = ElemIn<M, std::invoke_result_t<Fn&, A>>;
    using St2 = Step<S, B>;
    auto step = [inner = std::move(str.step), f = std::move(f)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s)), [f = detail::hold<M>(f)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) {
                auto act = detail::held(f)(std::move(st.x()));
                return qz::MonadInstance<M>::bind(std::move(act), [s = std::move(st.s())](B y) QZ_STREVIK_INLINE { return qz::pure<M>(St2::yield(std::move(y), s)); });
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(std::move(st.s())));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}

template <class Fn, AStream Str>
auto map(Fn f, Str str) {
    QZ_STREVIK_TYPES(Str);
    using B = std::decay_t<std::invoke_result_t<Fn&, A>>;
    using St2 = Step<S, B>;
    auto step = [inner = std::move(str.step), f = std::move(f)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s)), [f = detail::hold<M>(f)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::yield(detail::held(f)(std::move(st.x())), std::move(st.s())));
            if (st.isSkip()) return qz::pure<M>(St2::skip(std::move(st.s())));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}

// (<$): every element replaced by x; the input's elements are never looked at.
template <class B, AStream Str>
auto replace(B x, Str str) {
    return map([x = std::move(x)](const auto&) QZ_STREVIK_INLINE { return x; }, std::move(str));
}

// f on every element, in stream order, for its effects.
template <class Fn, AStream Str>
App<MonadT<Str>, Unit> mapM_(Fn f, Str str) {
    auto mapped = mapM(std::move(f), std::move(str));
    using Mapped = decltype(mapped);
    using M = MonadT<Mapped>;
    using S = typename Mapped::state_type;
    using St = StepOf<Mapped>;
    using Nx = Next<S, Unit>;
    return loop<M, Unit>(std::move(mapped.s0), [step = std::move(mapped.step)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(step(std::move(s)), [](St st) QZ_STREVIK_INLINE -> App<M, Nx> {
            if (st.isYield()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            if (st.isSkip()) return qz::pure<M>(Nx(Continue<S>{std::move(st.s())}));
            return qz::pure<M>(Nx(Finish<Unit>{unit}));
        });
    });
}

namespace detail {
// The indexed streams' state: the input state and the index (or counter).
template <class S>
struct IndexState {
    S s;
    Int i;
    friend bool operator==(const IndexState&, const IndexState&) = default;
};
template <AStream Str, class Next, class Label>
auto indexedWith(Str str, Int start, Next next, Label label) {
    QZ_STREVIK_TYPES(Str);
    using S2 = IndexState<S>;
    using St2 = Step<S2, std::pair<Int, A>>;
    auto step = [inner = std::move(str.step), next, label](S2 s) QZ_STREVIK_INLINE {
        const Int i = s.i;
        return qz::MonadInstance<M>::bind(inner(std::move(s.s)), [i, next, label](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield())
                return qz::pure<M>(St2::yield({label(i), std::move(st.x())}, S2{std::move(st.s()), next(i)}));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::move(st.s()), i}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::move(str.s0), start}};
}
// k - 1 on machine words: below the smallest Int it wraps to the largest.
inline Int wrappingPred(Int k) noexcept {
    return static_cast<Int>(static_cast<Word>(k) - 1u);
}
} // namespace detail

// (i, x) with i counting up from 0.
template <AStream Str>
auto indexed(Str str) {
    return detail::indexedWith(std::move(str), 0, [](Int i) QZ_STREVIK_INLINE { return i + 1; }, [](Int i) QZ_STREVIK_INLINE { return i; });
}

// (i, x) with i counting down from n - 1; no check ties n to the length.
template <AStream Str>
auto indexedR(Int n, Str str) {
    return detail::indexedWith(std::move(str), n, detail::wrappingPred, detail::wrappingPred);
}

// The contents of a stream of boxes.
template <AStream Str>
auto unbox(Str str) {
    return map([](auto b) QZ_STREVIK_INLINE { return std::move(b.unBox); }, std::move(str));
}

// The present results of f; an absent one becomes a Skip.
template <class Fn, AStream Str>
auto mapMaybe(Fn f, Str str) {
    QZ_STREVIK_TYPES(Str);
    using B = typename std::decay_t<std::invoke_result_t<Fn&, A>>::value_type;
    using St2 = Step<S, B>;
    auto step = [inner = std::move(str.step), f = std::move(f)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s)), [f = detail::hold<M>(f)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) {
                std::optional<B> r = detail::held(f)(std::move(st.x()));
                if (r) return qz::pure<M>(St2::yield(std::move(*r), std::move(st.s())));
                return qz::pure<M>(St2::skip(std::move(st.s())));
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(std::move(st.s())));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}

} // namespace qz::Data::Stream::Monadic
