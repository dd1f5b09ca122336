#pragma once
// Bundles: the representation under fused vector operations. A bundle holds an element stream
// (strevik's Stream), a chunk stream over the same elements (each Chunk a count and a writer
// that fills a mutable slice of that many elements), an optional source vector and a size
// hint: Exact n, at most n (Max), or Unknown. larger bounds the longer of two bundles, smaller
// the shorter. BundleF<M> is the constructor tag of every bundle over M; its Functor maps the
// elements and keeps the hint.
//
// fromBundle builds a boxed vector from the chunk stream. With a bound N it reserves room for N
// elements at once; before every chunk it checks that the chunk fits at the write position and
// grows the room when it does not (by max(max(L, 1), p + k - L) for capacity L, position p and
// count k), so a bundle whose stream yields more than its hint promises is still written
// inside the array. Elements are constructed as they are written, never default-constructed
// first. Every size computed from counts is checked against overflow.
#include "Data/Stream/Monadic.hpp"
#include "Data/Vector.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Vector::Fusion::Bundle {

namespace SM = qz::Data::Stream::Monadic;

struct Size {
    enum class Kind : unsigned char { Exact, Max, Unknown };
    Kind kind = Kind::Unknown;
    Int n = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
inline Size Exact(Int n) { return {Size::Kind::Exact, n}; }
inline Size Max(Int n) { return {Size::Kind::Max, n}; }
inline Size Unknown() { return {}; }

// The bound of the larger of two sizes: exact when both are, unknown when either is.
inline Size larger(Size a, Size b) {
    using K = Size::Kind;
    if (a.kind == K::Unknown || b.kind == K::Unknown) return Unknown();
    if (a.kind == K::Exact && b.kind == K::Exact) return Exact(std::max(a.n, b.n));
    if (a.kind == K::Exact && a.n >= b.n) return a;
    if (b.kind == K::Exact && b.n >= a.n) return b;
    return Max(std::max(a.n, b.n));
}
// The bound of the smaller of two sizes: exact when both are; a known side bounds an unknown
// one.
inline Size smaller(Size a, Size b) {
    using K = Size::Kind;
    if (a.kind == K::Unknown && b.kind == K::Unknown) return Unknown();
    if (a.kind == K::Unknown) return Max(b.n);
    if (b.kind == K::Unknown) return Max(a.n);
    if (a.kind == K::Exact && b.kind == K::Exact) return Exact(std::min(a.n, b.n));
    return Max(std::min(a.n, b.n));
}
inline std::optional<Int> upperBound(Size s) {
    if (s.kind == Size::Kind::Unknown) return std::nullopt;
    return s.n;
}

// count elements written by write into a mutable slice of that length.
template <class W>
struct Chunk {
    Int count;
    W write;
};

// The writer of a one-element chunk: x stored at index 0 of the slice. A plain record rather
// than a closure, so that a chunk step of plain elements stays a plain record that the fused
// loop keeps in registers.
template <class T>
struct StoreFirst {
    T x;
    void operator()(const MVector<T>& slice) const { slice.basicUnsafeWrite(0, x); }
};

template <class ES, class CS, class V>
struct Bundle {
    ES sElems;
    CS sChunks;
    std::optional<V> sVector;
    Size sSize;
};
template <class ES, class CS, class V>
Bundle(ES, CS, std::optional<V>, Size) -> Bundle<ES, CS, V>;

// The chunk stream of an element stream: each Yield x becomes one Chunk of count 1 that stores
// x at index 0 of its slice; Skip and Done pass through.
template <class T, SM::AStream Str>
auto chunksOf(Str str) {
    using M = SM::MonadT<Str>;
    using S = typename Str::state_type;
    using StIn = SM::StepOf<Str>;
    using W = StoreFirst<T>;
    using St = SM::Step<S, Chunk<W>>;
    auto step = [f = std::move(str.step)](S s) -> App<M, St> {
        return qz::MonadInstance<M>::bind(f(std::move(s)), [](StIn st) -> App<M, St> {
            if (st.isYield())
                return qz::pure<M>(St::yield(Chunk<W>{1, W{std::move(st.x())}}, std::move(st.s())));
            if (st.isSkip()) return qz::pure<M>(St::skip(std::move(st.s())));
            return qz::pure<M>(St::done());
        });
    };
    return SM::Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}

// A bundle of an element stream alone: its chunks are one element each, no source vector.
template <class T, SM::AStream Str>
auto fromStream(Str str, Size size) {
    auto chunks = chunksOf<T>(str);
    return Bundle<Str, decltype(chunks), Vector<T>>{std::move(str), std::move(chunks), std::nullopt,
                                                    size};
}

// The constructor tag of bundles over M, whatever their stream types and source vector: its
// Functor table maps any of them. Applied, it names the bundle of erased streams over boxed
// vectors, the form a bundle takes where its type must not depend on how it was built.
template <class M>
struct BundleF {
    template <class A>
    using apply = Bundle<SM::AnyStream<M, A>, SM::AnyStream<M, Chunk<StoreFirst<A>>>, Vector<A>>;
};

// The elements of a boxed vector as a stream in the identity box, element i at step i.
template <class T>
auto elements(const Vector<T>& v) {
    auto step = [v](Int i) {
        using St = SM::Step<Int, T>;
        if (i < v.basicLength()) return SM::Box<St>{St::yield(v.basicUnsafeIndex(i), i + 1)};
        return SM::Box<St>{St::done()};
    };
    return SM::Stream<SM::BoxM, Int, decltype(step)>{std::move(step), 0};
}
template <class T>
auto stream(const Vector<T>& v) {
    auto b = fromStream<T>(elements(v), Exact(v.basicLength()));
    b.sVector = v;
    return b;
}

namespace detail {
inline Int addChecked(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) throwOverflow();
    return r;
}
} // namespace detail

namespace detail {
template <class W>
inline constexpr bool storesOne = false;
template <class T>
inline constexpr bool storesOne<StoreFirst<T>> = true;
} // namespace detail

// The boxed vector of a bundle whose monad steps at once (the identity box, Identity, Maybe
// never failing), written chunk by chunk into storage reserved for the bound. A one-element
// chunk (StoreFirst, the chunks of every element stream) constructs its element in place, so
// an element type without a default constructor builds too; a chunk of another writer is
// handed a slice of default-constructed elements to fill.
template <class T, class B>
Vector<T> fromBundle(const B& b) {
    using M = SM::MonadT<decltype(b.sChunks)>;
    static_assert(SM::StepsAtOnce<M>,
                  "fromBundle runs a bundle whose steps give their value at once");
    const std::optional<Int> bound = upperBound(b.sSize);
    Int cap = bound ? *bound : 0;
    Generic::Mutable::checkNewLength(cap, static_cast<Int>(sizeof(T)));
    auto arr = std::make_shared<std::vector<T>>();
    arr->reserve(static_cast<std::size_t>(cap));
    Int p = 0;
    auto s = b.sChunks.s0;
    for (;;) {
        auto act = b.sChunks.step(std::move(s));
        auto& st = *qz::valueOf<M>(act);
        if (st.isDone()) break;
        if (st.isYield()) {
            auto& chunk = st.x();
            const Int k = chunk.count;
            const Int need = detail::addChecked(p, k);
            if (need > cap) {
                // The hint was short or unknown: grow before writing, never past the end.
                const Int grown =
                    detail::addChecked(cap, std::max(std::max(cap, Int(1)), need - cap));
                Generic::Mutable::checkNewLength(grown, static_cast<Int>(sizeof(T)));
                arr->reserve(static_cast<std::size_t>(grown));
                cap = grown;
            }
            if constexpr (detail::storesOne<std::decay_t<decltype(chunk.write)>>) {
                arr->push_back(std::move(chunk.write.x));
            } else {
                static_assert(std::is_default_constructible_v<T>,
                              "a chunk writer other than StoreFirst fills default-constructed elements");
                arr->resize(static_cast<std::size_t>(need));
                chunk.write(MVector<T>(arr, p, k));
            }
            p = need;
        }
        s = std::move(st.s());
    }
    return Vector<T>::basicUnsafeFreeze(MVector<T>(std::move(arr), 0, p));
}

} // namespace qz::Data::Vector::Fusion::Bundle

namespace qz {
template <class ES, class CS, class V>
struct TagOfTrait<Data::Vector::Fusion::Bundle::Bundle<ES, CS, V>> {
    using type = Data::Vector::Fusion::Bundle::BundleF<Data::Stream::Monadic::MonadT<ES>>;
};
// fmap maps the element stream and rebuilds the chunks from it, one element each, keeping
// the size hint; the source vector holds the old elements, so the result has none.
template <class M>
struct FunctorInstance<Data::Vector::Fusion::Bundle::BundleF<M>> {
    template <class Fn, class B>
    static auto fmap(Fn&& f, const B& b) {
        auto elems = Data::Stream::Monadic::map(std::forward<Fn>(f), b.sElems);
        using C = Data::Stream::Monadic::ElemT<decltype(elems)>;
        return Data::Vector::Fusion::Bundle::fromStream<C>(std::move(elems), b.sSize);
    }
    template <class A, class B>
    static auto replace(A a, const B& b) {
        return fmap([a = std::move(a)](const auto&) { return a; }, b);
    }
};
} // namespace qz
