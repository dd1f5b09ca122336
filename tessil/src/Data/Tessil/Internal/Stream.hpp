#pragma once
// Alignment of monadic streams (free functions and the class tables of StreamF<M>) and of
// bundles (the same, and the tables of BundleF<M>), and alignVectorWith on top of them.
//
// alignVectorWith takes two vectors of any types of the generic vector class (boxed, unboxed,
// storable, primitive) and builds the caller's chosen vector type, boxed by default.
//
// The aligned stream's state is the left state, the right state, a pending left element and a
// flag that the left stream has finished. Every aligned step runs exactly one step of one
// input:
//
//   nothing pending, left not finished:  step the left stream
//       Yield x  -> Skip, x pending         Skip -> Skip         Done -> Skip, left finished
//   x pending, or left finished:         step the right stream
//       Yield y  -> Yield f(These x y), or f(That y) with nothing pending
//       Skip     -> Skip
//       Done     -> x pending: Yield f(This x), the right state kept as it was, so the
//                   finished right stream is stepped again for every later left element;
//                   nothing pending: Done
//
// So element k of the left stream meets element k of the right one whatever Skips either side
// makes, and the left stream is never stepped after its Done. Streams zip with strevik's zip.
// Bundles align into a bundle whose chunk stream runs the same machine, one element a chunk,
// with no source vector and the larger size hint (zips: the smaller hint). The whole pipeline
// is one stream type, so a vector built from it is one loop.
#include "Data/Stream/Monadic.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Fusion/Bundle.hpp"
#include "qz/Functor.hpp"

#include <algorithm>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace qz::Data::Tessil::Internal {

namespace SM = Data::Stream::Monadic;
namespace VB = Data::Vector::Fusion::Bundle;

template <class SL, class SR, class X>
struct AlignState {
    SL left;
    SR right;
    std::optional<X> pending;
    bool leftDone;
    friend bool operator==(const AlignState&, const AlignState&) = default;
};

template <class Fn, SM::AStream SA, SM::AStream SB>
auto alignStreamWith(Fn f, SA a, SB b) {
    using M = SM::MonadT<SA>;
    using X = SM::ElemT<SA>;
    using Y = SM::ElemT<SB>;
    using StA = SM::StepOf<SA>;
    using StB = SM::StepOf<SB>;
    using T = These<X, Y>;
    using C = std::decay_t<std::invoke_result_t<Fn&, T>>;
    using S = AlignState<typename SA::state_type, typename SB::state_type, X>;
    using St = SM::Step<S, C>;
    auto step = [sa = std::move(a.step), sb = std::move(b.step),
                 f = std::move(f)](S s) -> App<M, St> {
        if (!s.pending && !s.leftDone) {
            return qz::MonadInstance<M>::bind(sa(s.left),
                           [l = SM::detail::hold<M>(s.left),
                            r = SM::detail::hold<M>(s.right)](StA st) -> App<M, St> {
                               if (st.isYield())
                                   return qz::pure<M>(St::skip(S{std::move(st.s()), SM::detail::held(r),
                                                             std::move(st.x()), false}));
                               if (st.isSkip())
                                   return qz::pure<M>(St::skip(S{std::move(st.s()), SM::detail::held(r),
                                                             std::nullopt, false}));
                               return qz::pure<M>(St::skip(S{SM::detail::held(l), SM::detail::held(r),
                                                         std::nullopt, true}));
                           });
        }
        return qz::MonadInstance<M>::bind(
            sb(s.right),
            [l = SM::detail::hold<M>(s.left), r = SM::detail::hold<M>(s.right),
             x = SM::detail::hold<M>(s.pending), done = s.leftDone,
             f = SM::detail::hold<M>(f)](StB st) -> App<M, St> {
                const std::optional<X>& px = SM::detail::held(x);
                if (st.isYield()) {
                    C v = px ? SM::detail::held(f)(T(These_<X, Y>{*px, std::move(st.x())}))
                             : SM::detail::held(f)(T(That<Y>{std::move(st.x())}));
                    return qz::pure<M>(St::yield(std::move(v), S{SM::detail::held(l), std::move(st.s()),
                                                             std::nullopt, done}));
                }
                if (st.isSkip())
                    return qz::pure<M>(St::skip(S{SM::detail::held(l), std::move(st.s()), px, done}));
                if (px)
                    return qz::pure<M>(St::yield(
                        SM::detail::held(f)(T(This<X>{*px})),
                        S{SM::detail::held(l), SM::detail::held(r), std::nullopt, false}));
                return qz::pure<M>(St::done());
            });
    };
    return SM::Stream<M, S, decltype(step)>{
        std::move(step), S{std::move(a.s0), std::move(b.s0), std::nullopt, false}};
}
template <SM::AStream SA, SM::AStream SB>
auto alignStream(SA a, SB b) {
    return alignStreamWith(detail::Id{}, std::move(a), std::move(b));
}
// The stream without elements: every step is Done.
template <class M, class A>
auto nilStream() {
    auto step = [](Unit) { return qz::pure<M>(SM::Step<Unit, A>::done()); };
    return SM::Stream<M, Unit, decltype(step)>{step, Unit{}};
}
template <class Fn, SM::AStream SA, SM::AStream SB>
auto zipStreamWith(Fn f, SA a, SB b) {
    return SM::zipWith(std::move(f), std::move(a), std::move(b));
}
template <SM::AStream SA, SM::AStream SB>
auto zipStream(SA a, SB b) {
    return SM::zip(std::move(a), std::move(b));
}

// The class tables of streams over M (the tag of every stream type over M): align is the
// machine above, nil the stream that is Done at once (erased, the tag's own applied type), and
// the zips are strevik's. Each takes streams of any state type and gives the fused stream.
template <class M>
struct TessilInstance<SM::StreamF<M>> : TessilDefaults<SM::StreamF<M>> {
    template <class Fn, SM::AStream SA, SM::AStream SB>
    static auto alignWith(Fn&& f, const SA& a, const SB& b) {
        return alignStreamWith(std::forward<Fn>(f), a, b);
    }
};
template <class M>
struct AlignInstance<SM::StreamF<M>> {
    template <class A>
    static SM::AnyStream<M, A> nil() {
        return SM::anyStream(nilStream<M, A>());
    }
};
template <class M>
struct ZipInstance<SM::StreamF<M>> : ZipDefaults<SM::StreamF<M>> {
    template <SM::AStream SA, SM::AStream SB>
    static auto zip(const SA& a, const SB& b) {
        return SM::zip(a, b);
    }
    template <class Fn, SM::AStream SA, SM::AStream SB>
    static auto zipWith(Fn&& f, const SA& a, const SB& b) {
        return SM::zipWith(std::forward<Fn>(f), a, b);
    }
};

// Bundles: the element stream aligned, its chunks one element each.
template <class Fn, class BA, class BB>
auto alignBundleWith(Fn f, const BA& a, const BB& b) {
    auto elems = alignStreamWith(std::move(f), a.sElems, b.sElems);
    using C = SM::ElemT<decltype(elems)>;
    return VB::fromStream<C>(std::move(elems), VB::larger(a.sSize, b.sSize));
}
template <class Fn, class BA, class BB>
auto zipBundleWith(Fn f, const BA& a, const BB& b) {
    auto elems = SM::zipWith(std::move(f), a.sElems, b.sElems);
    using C = SM::ElemT<decltype(elems)>;
    return VB::fromStream<C>(std::move(elems), VB::smaller(a.sSize, b.sSize));
}
template <class BA, class BB>
auto zipBundle(const BA& a, const BB& b) {
    return zipBundleWith(detail::MakePair{}, a, b);
}
template <class M, class A>
auto nilBundle() {
    return VB::fromStream<A>(nilStream<M, A>(), VB::Exact(0));
}

// The class tables of bundles over M (the tag of every bundle over M): align and zip are the
// bundle functions above, nil the empty bundle of erased streams (the tag's own applied type)
// with hint Exact 0 and no source vector.
template <class M>
struct TessilInstance<VB::BundleF<M>> : TessilDefaults<VB::BundleF<M>> {
    template <class Fn, class BA, class BB>
    static auto alignWith(Fn&& f, const BA& a, const BB& b) {
        return alignBundleWith(std::forward<Fn>(f), a, b);
    }
};
template <class M>
struct AlignInstance<VB::BundleF<M>> {
    template <class A>
    static App<VB::BundleF<M>, A> nil() {
        auto b = nilBundle<M, A>();
        return {SM::anyStream(std::move(b.sElems)), SM::anyStream(std::move(b.sChunks)),
                std::nullopt, b.sSize};
    }
};
template <class M>
struct ZipInstance<VB::BundleF<M>> : ZipDefaults<VB::BundleF<M>> {
    template <class BA, class BB>
    static auto zip(const BA& a, const BB& b) {
        return zipBundle(a, b);
    }
    template <class Fn, class BA, class BB>
    static auto zipWith(Fn&& f, const BA& a, const BB& b) {
        return zipBundleWith(std::forward<Fn>(f), a, b);
    }
};

namespace detail {
// A vector of the generic vector class: its length, its elements by index, a mutable form that
// freezes into it. The members are checked rather than the class table, whose deduced results
// would turn a wrong argument into an error inside the table.
template <class V>
concept GenericVector = requires(const V& v) {
    typename V::Mutable;
    { v.basicLength() } -> std::convertible_to<Int>;
    v.basicUnsafeIndex(Int(0));
};
template <class V>
inline constexpr bool isBoxed = false;
template <class T>
inline constexpr bool isBoxed<Data::Vector::Vector<T>> = true;

// The bundle of any generic vector: element i at step i, read with the class's monadic
// indexing, hint Exact length, the vector its source. A boxed vector takes the vector
// library's own bundle.
template <GenericVector V>
auto vectorBundle(const V& v) {
    if constexpr (isBoxed<V>) {
        return VB::stream(v);
    } else {
        using VI = Data::Vector::Generic::VectorInstance<V>;
        using A = std::decay_t<decltype(VI::basicUnsafeIndexM(v, Int(0)).unBox)>;
        const Int n = VI::basicLength(v);
        auto step = [v, n](Int i) {
            using St = SM::Step<Int, A>;
            if (i < n) return SM::Box<St>{St::yield(VI::basicUnsafeIndexM(v, i).unBox, i + 1)};
            return SM::Box<St>{St::done()};
        };
        SM::Stream<SM::BoxM, Int, decltype(step)> elems{std::move(step), 0};
        auto chunks = VB::chunksOf<A>(elems);
        return VB::Bundle<decltype(elems), decltype(chunks), V>{std::move(elems), std::move(chunks), v,
                                                               VB::Exact(n)};
    }
}

template <class W>
inline constexpr bool storesOne = false;
template <class T>
inline constexpr bool storesOne<VB::StoreFirst<T>> = true;

// A vector of type VC written from a bundle's chunk stream: room for the hint's bound reserved
// at once (none when it is unknown), grown before a chunk that does not fit by
// max(max(L, 1), p + k - L) for capacity L, position p and count k, and frozen at the final
// position. A one-element chunk writes its element at the position directly, with no slice.
template <class VC, class B>
VC vectorFromBundle(const B& b) {
    using MV = typename VC::Mutable;
    using MVI = Data::Vector::Generic::Mutable::MVectorInstance<MV>;
    using M = SM::MonadT<decltype(b.sChunks)>;
    static_assert(SM::StepsAtOnce<M>, "a vector is built from a bundle whose steps give their value at once");
    const std::optional<Int> bound = VB::upperBound(b.sSize);
    MV mv = MVI::basicUnsafeNew(bound ? *bound : 0);
    Int p = 0;
    auto s = b.sChunks.s0;
    for (;;) {
        auto act = b.sChunks.step(std::move(s));
        auto& st = *qz::valueOf<M>(act);
        if (st.isDone()) break;
        if (st.isYield()) {
            auto& chunk = st.x();
            const Int k = chunk.count;
            const Int need = VB::detail::addChecked(p, k);
            const Int cap = MVI::basicLength(mv);
            if (need > cap) mv = MVI::basicUnsafeGrow(mv, std::max(std::max(cap, Int(1)), need - cap));
            if constexpr (storesOne<std::decay_t<decltype(chunk.write)>>) {
                MVI::basicUnsafeWrite(mv, p, chunk.write.x);
            } else {
                chunk.write(MVI::basicUnsafeSlice(p, k, mv));
            }
            p = need;
        }
        s = std::move(st.s());
    }
    return Data::Vector::Generic::VectorInstance<VC>::basicUnsafeFreeze(MVI::basicUnsafeSlice(0, p, mv));
}
} // namespace detail

// Two vectors of any types of the generic vector class aligned into a third, VC (by default the
// boxed vector of f's results), through their bundles: the result allocated once at max(m, n)
// elements and written in one loop. A boxed result is built in place, element by element.
template <class VC = void, class Fn, detail::GenericVector VX, detail::GenericVector VY>
auto alignVectorWith(Fn f, const VX& xs, const VY& ys) {
    auto b = alignBundleWith(std::move(f), detail::vectorBundle(xs), detail::vectorBundle(ys));
    using C = SM::ElemT<decltype(b.sElems)>;
    if constexpr (std::is_void_v<VC>) {
        return VB::fromBundle<C>(b);
    } else if constexpr (detail::isBoxed<VC>) {
        return VB::fromBundle<typename VC::value_type>(b);
    } else {
        return detail::vectorFromBundle<VC>(b);
    }
}

} // namespace qz::Data::Tessil::Internal
