#pragma once
// Nesting: every outer element replaced by an inner stream, run one after the other. The state
// says whether an inner stream is running and where it stands; entering and leaving an inner
// stream are Skips (two per outer element), so no step loops, and nested concatMaps run in
// constant stack.
#include "Data/Stream/Monadic/Types.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace qz::Data::Stream::Monadic {

namespace detail {
// A callable that can be assigned, as a state must be (closures with captures cannot). A
// closure that is copied by its bytes is kept as bytes, so the state stays plain.
template <class F, bool bytes = std::is_trivially_copyable_v<F>>
class Assignable {
public:
    explicit Assignable(F f) : f_(std::move(f)) {}
    Assignable(const Assignable&) = default;
    Assignable& operator=(const Assignable& o) {
        if (this != &o) f_.emplace(*o.f_);
        return *this;
    }
    const F& get() const noexcept { return *f_; }

private:
    std::optional<F> f_;
};
template <class F>
class Assignable<F, true> {
public:
    static constexpr bool plainStepValue = true;
    Assignable() = default;
    explicit Assignable(const F& f) : bytes_(std::bit_cast<Bytes>(f)) {}
    F get() const noexcept { return std::bit_cast<F>(bytes_); }

private:
    // Whole words where the size allows, which a compiler keeps in registers.
    using Bytes = std::conditional_t<sizeof(F) % 8 == 0, std::array<std::uint64_t, sizeof(F) / 8>, std::array<unsigned char, sizeof(F)>>;
    Bytes bytes_{};
};
// concatMap's state: the running inner stream, if any, and the outer state.
template <class S, class Running>
struct ConcatState {
    Opt<Running> inner;
    S t;
    static constexpr bool plainStepValue = plainValue<S> && plainValue<Running>;
    friend bool operator==(const ConcatState&, const ConcatState&) = default;
};
} // namespace detail

// One inner step function for all inner streams; mk makes an inner state from each element.
template <class Mk, class IStep, AStream Str>
auto flatten(Mk mk, IStep istep, Str str) {
    QZ_STREVIK_TYPES(Str);
    using SI = ElemIn<M, std::invoke_result_t<Mk&, A>>;
    using StI = ElemIn<M, std::invoke_result_t<IStep&, const SI&>>;
    using B = typename StI::elem_type;
    using S2 = detail::Alt<S, std::pair<SI, S>>;
    using St2 = Step<S2, B>;
    auto step = [outer = std::move(str.step), mk = std::move(mk), istep = std::move(istep)](S2 s) QZ_STREVIK_INLINE -> App<M, St2> {
        if (s.index() == 0) {
            return qz::MonadInstance<M>::bind(outer(std::move(s.template get<0>())), [mk = detail::hold<M>(mk)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
                if (st.isYield()) {
                    auto act = detail::held(mk)(std::move(st.x()));
                    return qz::MonadInstance<M>::bind(std::move(act), [t = std::move(st.s())](SI si) QZ_STREVIK_INLINE {
                        return qz::pure<M>(St2::skip(S2(std::in_place_index<1>, std::move(si), t)));
                    });
                }
                if (st.isSkip()) return qz::pure<M>(St2::skip(S2(std::in_place_index<0>, std::move(st.s()))));
                return qz::pure<M>(St2::done());
            });
        }
        auto& in = s.template get<1>();
        return qz::MonadInstance<M>::bind(istep(std::move(in.first)), [t = detail::hold<M>(in.second)](StI st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield())
                return qz::pure<M>(St2::yield(std::move(st.x()), S2(std::in_place_index<1>, std::move(st.s()), detail::held(t))));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2(std::in_place_index<1>, std::move(st.s()), detail::held(t))));
            return qz::pure<M>(St2::skip(S2(std::in_place_index<0>, detail::held(t))));
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2(std::in_place_index<0>, std::move(str.s0))};
}

// f's action makes a whole inner stream of each outer element; the inner stream's own state
// advances inside the outer state.
template <class Fn, AStream Str>
auto concatMapM(Fn f, Str str) {
    QZ_STREVIK_TYPES(Str);
    using Inner = ElemIn<M, std::invoke_result_t<Fn&, A>>;
    static_assert(AStream<Inner>, "concatMapM's function gives an action yielding a stream");
    using StI = StepOf<Inner>;
    using SI = typename Inner::state_type;
    using B = ElemT<Inner>;
    using IF = std::decay_t<decltype(std::declval<Inner>().step)>;
    using Running = std::pair<detail::Assignable<IF>, SI>; // the inner stream
    // The outer state (after the element that made the running inner stream, if any).
    using S2 = detail::ConcatState<S, Running>;
    using St2 = Step<S2, B>;
    auto step = [outer = std::move(str.step), f = std::move(f)](S2 s) QZ_STREVIK_INLINE -> App<M, St2> {
        if (!s.inner) {
            return qz::MonadInstance<M>::bind(outer(std::move(s.t)), [f = detail::hold<M>(f)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
                if (st.isYield()) {
                    auto act = detail::held(f)(std::move(st.x()));
                    return qz::MonadInstance<M>::bind(std::move(act), [t = std::move(st.s())](Inner b) QZ_STREVIK_INLINE {
                        return qz::pure<M>(St2::skip(S2{Running(detail::Assignable<IF>(std::move(b.step)), std::move(b.s0)), t}));
                    });
                }
                if (st.isSkip()) return qz::pure<M>(St2::skip(S2{std::nullopt, std::move(st.s())}));
                return qz::pure<M>(St2::done());
            });
        }
        auto act = s.inner->first.get()(std::move(s.inner->second));
        return qz::MonadInstance<M>::bind(std::move(act), [f = detail::hold<M>(s.inner->first), t = detail::hold<M>(s.t)](StI st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::yield(std::move(st.x()), S2{Running(detail::held(f), std::move(st.s())), detail::held(t)}));
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{Running(detail::held(f), std::move(st.s())), detail::held(t)}));
            return qz::pure<M>(St2::skip(S2{std::nullopt, detail::held(t)}));
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::nullopt, std::move(str.s0)}};
}

template <class Fn, AStream Str>
auto concatMap(Fn f, Str str) {
    using M = MonadT<Str>;
    return concatMapM([f = std::move(f)](auto&& x) QZ_STREVIK_INLINE { return qz::pure<M>(f(std::forward<decltype(x)>(x))); }, std::move(str));
}

} // namespace qz::Data::Stream::Monadic
