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
// is one stream type, so a vector built from it is one loop; alignVectorWith runs the machine
// in its own writing loop, the state in that loop's variables, so that neither the state nor
// the element passes through a Step or a chunk.
#include "Data/Stream/Monadic.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Fusion/Bundle.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"

#include <algorithm>
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Tessil::Internal {

namespace SM = Data::Stream::Monadic;
namespace VB = Data::Vector::Fusion::Bundle;

// The pending element of a plain type is a value beside a flag, never left uninitialised, so
// that a fused loop holds the whole state in registers.
template <class SL, class SR, class X>
struct AlignState {
    SL left;
    SR right;
    SM::detail::Opt<X> pending;
    bool leftDone;
    friend bool operator==(const AlignState&, const AlignState&) = default;
};

namespace detail {
// Monads whose class table is the one derived from their tag, and whose bind runs the
// continuation before it returns.
template <class M>
concept BindsThroughTag =
    BindsAtOnce<M> && qz::MonadTag<M> && std::is_base_of_v<qz::detail::TagMonad<M>, qz::MonadInstance<M>>;

// One bind of an aligned step. A step nests no frames from one step to the next, so for a monad
// that binds at once the tag's own bind is the table's without its deep-recursion guard, whose
// thread-local bookkeeping around every bind would keep the step out of the consumer's loop.
// Every other monad binds through its table.
template <class M, class X, class K>
QZ_STREVIK_INLINE inline auto bindStep(X&& m, K&& k) {
    if constexpr (BindsThroughTag<M>)
        return M::bind(std::forward<X>(m), std::forward<K>(k));
    else
        return qz::MonadInstance<M>::bind(std::forward<X>(m), std::forward<K>(k));
}

// The machine's two rows: the input's Step turned into the next state, written over s, and the
// aligned result, handed to k (k.yield(v), k.skip(), k.done()). The left row always gives Skip.
template <class S, class StA>
QZ_STREVIK_INLINE inline void alignLeft(S& s, StA&& st) {
    if (st.isYield()) {
        s.left = std::move(st.s());
        s.pending = std::decay_t<decltype(s.pending)>(std::move(st.x()));
    } else if (st.isSkip()) {
        s.left = std::move(st.s());
    } else {
        s.leftDone = true;
    }
}
template <class X, class Y, class S, class StB, class Fn, class K>
QZ_STREVIK_INLINE inline decltype(auto) alignRight(S& s, StB&& st, const Fn& f, K&& k) {
    using T = These<X, Y>;
    if (st.isYield()) {
        s.right = std::move(st.s());
        if (s.pending) {
            auto v = f(T(These_<X, Y>{std::move(*s.pending), std::move(st.x())}));
            s.pending = std::nullopt;
            return k.yield(std::move(v));
        }
        return k.yield(f(T(That<Y>{std::move(st.x())})));
    }
    if (st.isSkip()) {
        s.right = std::move(st.s());
        return k.skip();
    }
    // The right state stays the one that reported Done, so the next left element steps it
    // again from there.
    if (s.pending) {
        auto v = f(T(This<X>{std::move(*s.pending)}));
        s.pending = std::nullopt;
        s.leftDone = false;
        return k.yield(std::move(v));
    }
    return k.done();
}

// The aligned results as steps of the aligned stream, whose next state is s.
template <class M, class St, class S>
struct AlignSteps {
    S& s;
    template <class V>
    QZ_STREVIK_INLINE App<M, St> yield(V&& v) const {
        return qz::pure<M>(St::yield(std::forward<V>(v), std::move(s)));
    }
    QZ_STREVIK_INLINE App<M, St> skip() const { return qz::pure<M>(St::skip(std::move(s))); }
    QZ_STREVIK_INLINE App<M, St> done() const { return qz::pure<M>(St::done()); }
};

// The aligned stream's step. A named type rather than a closure, so that a consumer that owns
// the whole pipeline (alignVectorWith) can run the machine over a state of its own instead of
// passing every state through a Step.
template <class M, class X, class Y, class C, class FA, class FB, class Fn, class S>
struct AlignStep {
    FA sa;
    FB sb;
    Fn f;
    using St = SM::Step<S, C>;

    QZ_STREVIK_INLINE App<M, St> operator()(S s) const {
        if (!s.pending && !s.leftDone) {
            auto act = sa(s.left);
            if constexpr (BindsAtOnce<M>) {
                // The continuation runs before bind returns: it updates this call's own state.
                return bindStep<M>(std::move(act), [&s](auto st) QZ_STREVIK_INLINE -> App<M, St> {
                    alignLeft(s, std::move(st));
                    return qz::pure<M>(St::skip(std::move(s)));
                });
            } else {
                return bindStep<M>(std::move(act), [s](auto st) -> App<M, St> {
                    S n = s;
                    alignLeft(n, std::move(st));
                    return qz::pure<M>(St::skip(std::move(n)));
                });
            }
        }
        auto act = sb(s.right);
        if constexpr (BindsAtOnce<M>) {
            return bindStep<M>(std::move(act), [&s, this](auto st) QZ_STREVIK_INLINE -> App<M, St> {
                return alignRight<X, Y>(s, std::move(st), f, AlignSteps<M, St, S>{s});
            });
        } else {
            return bindStep<M>(std::move(act), [s, f = f](auto st) -> App<M, St> {
                S n = s;
                return alignRight<X, Y>(n, std::move(st), f, AlignSteps<M, St, S>{n});
            });
        }
    }
};

// The aligned results of a loop that runs the machine itself: each element handed to emit, the
// end reported as false.
template <class Emit>
struct EmitSteps {
    Emit& emit;
    template <class V>
    QZ_STREVIK_INLINE bool yield(V&& v) const {
        emit(std::forward<V>(v));
        return true;
    }
    QZ_STREVIK_INLINE bool skip() const { return true; }
    QZ_STREVIK_INLINE bool done() const { return false; }
};
// Runs the aligned stream of step m from state s to its end in the identity box, handing every
// element to emit: the same input steps in the same order, and the same calls of f, as stepping
// the stream, with the state held in this loop's own variables.
template <class X, class Y, class C, class FA, class FB, class Fn, class S, class Emit>
void runAligned(const AlignStep<SM::BoxM, X, Y, C, FA, FB, Fn, S>& m, S s, Emit emit) {
    for (;;) {
        if (!s.pending && !s.leftDone) {
            alignLeft(s, m.sa(s.left).unBox);
            continue;
        }
        if (!alignRight<X, Y>(s, m.sb(s.right).unBox, m.f, EmitSteps<Emit>{emit})) return;
    }
}
} // namespace detail

template <class Fn, SM::AStream SA, SM::AStream SB>
auto alignStreamWith(Fn f, SA a, SB b) {
    using M = SM::MonadT<SA>;
    using X = SM::ElemT<SA>;
    using Y = SM::ElemT<SB>;
    using T = These<X, Y>;
    using C = std::decay_t<std::invoke_result_t<Fn&, T>>;
    using S = AlignState<typename SA::state_type, typename SB::state_type, X>;
    using Step = detail::AlignStep<M, X, Y, C, decltype(a.step), decltype(b.step), Fn, S>;
    return SM::Stream<M, S, Step>{Step{std::move(a.step), std::move(b.step), std::move(f)},
                                  S{std::move(a.s0), std::move(b.s0), std::nullopt, false}};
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

// The vectors of an aligned bundle are written from its element stream, the machine run over a
// state held by the writing loop: the chunk stream is that stream's step with every element made
// a one-element chunk, so the elements, their order and the calls of f are the same, and the
// loop keeps the state and the element in registers rather than passing them through a Step and
// a chunk's writer.
//
// A vector of type VC written from an aligned bundle: room for the hint's bound reserved at once
// (none when it is unknown), grown before an element that does not fit by max(L, 1) for
// capacity L (the chunk rule max(max(L, 1), p + k - L) with k = 1 at p = L), and frozen at the
// final position.
template <class VC, class B>
VC vectorFromAligned(const B& b) {
    using MV = typename VC::Mutable;
    using MVI = Data::Vector::Generic::Mutable::MVectorInstance<MV>;
    const std::optional<Int> bound = VB::upperBound(b.sSize);
    MV mv = MVI::basicUnsafeNew(bound ? *bound : 0);
    Int cap = MVI::basicLength(mv);
    Int p = 0;
    runAligned(b.sElems.step, b.sElems.s0, [&](auto&& x) QZ_STREVIK_INLINE {
        if (p == cap) [[unlikely]] {
            mv = MVI::basicUnsafeGrow(mv, std::max(cap, Int(1)));
            cap = MVI::basicLength(mv);
        }
        MVI::basicUnsafeWrite(mv, p, std::forward<decltype(x)>(x));
        ++p;
    });
    return Data::Vector::Generic::VectorInstance<VC>::basicUnsafeFreeze(MVI::basicUnsafeSlice(0, p, mv));
}

// The boxed vector of T from an aligned bundle, the same way: each element constructed in place
// as it is written, never default-constructed first, so an element type without a default
// constructor builds too.
template <class T, class B>
Data::Vector::Vector<T> boxedFromAligned(const B& b) {
    const std::optional<Int> bound = VB::upperBound(b.sSize);
    Int cap = bound ? *bound : 0;
    Data::Vector::Generic::Mutable::checkNewLength(cap, static_cast<Int>(sizeof(T)));
    auto arr = std::make_shared<std::vector<T>>();
    arr->reserve(static_cast<std::size_t>(cap));
    std::vector<T>& out = *arr;
    runAligned(b.sElems.step, b.sElems.s0, [&](auto&& x) QZ_STREVIK_INLINE {
        if (static_cast<Int>(out.size()) == cap) [[unlikely]] {
            // The hint was short or unknown: grow before writing, never past the end.
            const Int grown = VB::detail::addChecked(cap, std::max(cap, Int(1)));
            Data::Vector::Generic::Mutable::checkNewLength(grown, static_cast<Int>(sizeof(T)));
            out.reserve(static_cast<std::size_t>(grown));
            cap = grown;
        }
        out.push_back(std::forward<decltype(x)>(x));
    });
    const Int n = static_cast<Int>(out.size());
    return Data::Vector::Vector<T>::basicUnsafeFreeze(Data::Vector::MVector<T>(std::move(arr), 0, n));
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
        return detail::boxedFromAligned<C>(b);
    } else if constexpr (detail::isBoxed<VC>) {
        return detail::boxedFromAligned<typename VC::value_type>(b);
    } else {
        return detail::vectorFromAligned<VC>(b);
    }
}

} // namespace qz::Data::Tessil::Internal
