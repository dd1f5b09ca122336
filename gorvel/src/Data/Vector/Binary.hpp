#pragma once
// Binary instances for the four vector kinds (boxed, unboxed, storable, primitive) and generic
// codecs over any vector type. Every kind writes and reads one format, so a vector written as
// one kind reads back as any other kind of the same element type:
//
//     8 bytes    the element count n, signed, most significant byte first
//     ...        elements 0 .. n-1, each in its element type's Binary encoding, back to back
//
// Writing is deferred: making a vector's Put reads and encodes no element, and its output is
// produced as it is taken, each element read and encoded when the output reaches it (elements
// of a fixed-width type stored straight into the output buffers, others one at a time, numbers
// of variable width a few dozen at a time), so that a large vector's encoding is never held
// whole. An element writer's failure
// surfaces where the output reaches that element.
//
// Reading takes the count, decodes the first element, and only then asks the vector kind for
// storage of n elements: a negative count, or one whose storage would not fit a machine
// integer's byte count, raises the kind's allocation error there ("Storable.basicUnsafeNew:
// negative length: -1", "Primitive.basicUnsafeNew: length too large: N", ...), the negative test
// first; too little input is the decoder's failure, never an exception. The remaining elements
// go through binary's counted reader, so storage grows with the input actually seen rather than
// with what the count claims, and runs of fixed-width elements are read as blocks; the decoded
// elements then move into the kind's storage once. Zero-width elements (whose encoding is
// empty) are subject to binary's limit on such counts (2^20): a larger count is the decoder's
// failure "count of elements that occupy no input too large: N", N the count read.
#include "Data/Binary/Class.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Primitive.hpp"
#include "Data/Vector/Storable.hpp"
#include "Data/Vector/Unboxed.hpp"

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Vector::Binary {

namespace BC = qz::Data::Binary::Class;
namespace G = qz::Data::Binary::Get;
using BC::Get;
using BC::Put;

namespace detail {

template <class V>
using ElemOf = std::decay_t<decltype(std::declval<const V&>().basicUnsafeIndex(0))>;

// The element at i, through the generic operations.
template <class V>
auto indexM(const V& v, Int i) {
    return Generic::VectorInstance<V>::basicUnsafeIndexM(v, i).unBox;
}

// The kind's allocation test for n elements, without allocating: its exact errors.
template <class V>
struct LengthCheck {
    static void check(Int n) { Generic::Mutable::checkNewLength(n, Int(sizeof(ElemOf<V>))); }
};
template <class T>
struct LengthCheck<Storable::Vector<T>> {
    static void check(Int n) { Storable::detail::checkNewLength(n, Foreign::Storable::sizeOf<T>()); }
};
template <class... Ts>
struct LengthCheck<Unboxed::VectorN<Ts...>> {
    static void check(Int n) { (Generic::Mutable::checkNewLength(n, Int(sizeof(Ts))), ...); }
};

// Kinds whose elements lie side by side in native form.
template <class V>
inline constexpr bool contiguous = false;
template <class T>
inline constexpr bool contiguous<Primitive::Vector<T>> = true;
template <class T>
inline constexpr bool contiguous<Storable::Vector<T>> = std::is_scalar_v<T>;

// A vector of the kind from the first element and the rest, moved into fresh storage.
template <class V, class T>
V build(std::optional<T> first, std::vector<T> rest) {
    const Int n = Int(rest.size()) + (first ? 1 : 0);
    auto mv = Generic::Mutable::MVectorInstance<typename V::Mutable>::basicUnsafeNew(n);
    Int i = 0;
    if (first) mv.basicUnsafeWrite(i++, *first);
    if constexpr (contiguous<V> && std::is_trivially_copyable_v<T>) {
        if (!rest.empty()) std::memcpy(static_cast<char*>(static_cast<void*>(mv.data())) + i * Int(sizeof(T)),
                                       rest.data(), rest.size() * sizeof(T));
    } else {
        for (T& x : rest) mv.basicUnsafeWrite(i++, std::move(x));
    }
    return Generic::VectorInstance<V>::basicUnsafeFreeze(mv);
}

// The k fixed-width elements at p after `first`, decoded straight into fresh storage.
template <class V, class T>
V buildFixed(const T& first, const Word8* p, Int k) {
    constexpr Int w = BC::BinaryInstance<T>::fixedWidth;
    auto mv = Generic::Mutable::MVectorInstance<typename V::Mutable>::basicUnsafeNew(k + 1);
    mv.basicUnsafeWrite(0, first);
    if constexpr (contiguous<V>) {
        T* out = static_cast<T*>(static_cast<void*>(mv.data())) + 1;
        for (Int j = 0; j < k; ++j) out[j] = BC::BinaryInstance<T>::readFixed(p + j * w);
    } else {
        for (Int j = 0; j < k; ++j) mv.basicUnsafeWrite(j + 1, BC::BinaryInstance<T>::readFixed(p + j * w));
    }
    return Generic::VectorInstance<V>::basicUnsafeFreeze(mv);
}

// The rest of a vector after its first element: binary's counted reader, whose storage grows
// with the input seen. When the input at hand already holds every remaining element of a
// fixed-width type, they are decoded straight into the kind's storage instead.
template <class V, class T>
Get<V> getRest(T first, Get<T> elem, bool own, Int n) {
    auto rest = own ? BC::detail::getMany<T>(n - 1, elem, true) : BC::getMany<T>(n - 1, elem);
    Get<V> counted = G::fmapG([first](std::vector<T> more) { return build<V, T>(first, std::move(more)); },
                              std::move(rest));
    if constexpr (BC::FixedBinary<T>) {
        if (own) {
            return G::makeGet<V>(
                [first, n, counted](G::Cursor& c, std::optional<V>& out) {
                    constexpr Int w = BC::BinaryInstance<T>::fixedWidth;
                    const Int k = n - 1;
                    if (k > c.avail() / w) return counted.fast(c, out);
                    out.emplace(buildFixed<V, T>(first, c.p, k));
                    c.p += k * w;
                    return G::Status::Ok;
                },
                [counted](BC::ByteString i, G::Internal::Cont<V> k) { return counted.node()->slow(std::move(i), std::move(k)); });
        }
    }
    return counted;
}

// The count, then (when there is one) the first element, the allocation test, the rest. A
// first element that occupied no input is held to binary's limit on such counts here, against
// the whole count: the counted reader of the rest sees one element fewer.
template <class V, class T>
Get<V> getVector(Get<Int> count, Get<T> elem, bool own) {
    return G::bindG(std::move(count), [elem = std::move(elem), own](Int n) -> Get<V> {
        if (n == 0) return G::pure(build<V, T>(std::nullopt, {}));
        if (n <= BC::maxZeroWidthElements) {
            return G::bindG(elem, [elem, own, n](T first) -> Get<V> {
                LengthCheck<V>::check(n);
                if (n == 1) return G::pure(build<V, T>(std::move(first), {}));
                return getRest<V, T>(std::move(first), elem, own, n);
            });
        }
        return G::bindG(G::bytesRead(), [elem, own, n](Int64 before) {
            return G::bindG(elem, [elem, own, n, before](T first) {
                LengthCheck<V>::check(n);
                return G::bindG(G::bytesRead(), [elem, own, n, before, first = std::move(first)](Int64 after) -> Get<V> {
                    if (after == before) return G::fail<V>(BC::zeroWidthCountMessage(n));
                    return getRest<V, T>(first, elem, own, n);
                });
            });
        });
    });
}

// ---- writing ----------------------------------------------------------------------------------
//
// A vector's Put holds a deferred writer of its elements, which holds the vector (never a copy
// of it) until its last element is written.

namespace BI = qz::Data::ByteString::Builder::Internal;

// The element type's own Binary writer, which may append in place and, for a fixed-width type,
// stores each element straight into the output buffer.
struct OwnPut {};

// How each kind reads its elements: a cursor, taken once per run of elements, that gives the
// element at an index.
struct ReadGeneric {
    template <class V>
    static auto cursor(const V& v) {
        return [&v](Int i) { return indexM(v, i); };
    }
};
struct ReadBoxed {
    template <class T>
    static auto cursor(const Vector<T>& v) {
        return [xs = v.begin()](Int i) -> const T& { return xs[i]; };
    }
};
struct ReadStorable {
    template <class T>
    static auto cursor(const Storable::Vector<T>& v) {
        return [p = v.data()](Int i) { return Foreign::Storable::peekElemOff<T>(p, i); };
    }
};
struct ReadPrimitive {
    template <class T>
    static auto cursor(const Primitive::Vector<T>& v) {
        return [xs = v.data()](Int i) { return xs[i]; };
    }
};

// Whether elements of T written with W go straight into the output: those of a fixed-width type
// written with its own writer.
template <class T, class W>
constexpr bool writesDirect() {
    if constexpr (std::is_same_v<W, OwnPut> && BC::FixedBinary<T>) return BC::BinaryInstance<T>::fixedWidth > 0;
    else return false;
}

// What the deferred writer of one vector's elements holds.
template <class V, class Read, class W>
struct Elements {
    using Reader = Read;
    using Writer = W;
    using T = std::decay_t<std::invoke_result_t<decltype(Read::cursor(std::declval<const V&>())), Int>>;
    static constexpr bool direct = writesDirect<T, W>();
    V v;
    W put; // OwnPut, or an element writer (element to Put)
    Int n;
};

// Elements encoded into one builder before the output takes them, where the element writer's
// builders are placed one after another: one, so that an element is read and encoded only when
// the output reaches it (and a writer's failure surfaces there, not a few elements early);
// numbers through their own writer, which can neither fail nor be seen at work, a few dozen, so
// that the block's cost is spread thin.
template <class S>
inline constexpr Int elementsPerBlock = std::is_same_v<typename S::Writer, OwnPut> && std::is_arithmetic_v<typename S::T> ? 64 : 1;

// Elements i .. of s: the block at i and a deferred writer of the rest. The first block of the
// element type's own writer begins with the count.
template <class S>
BC::Builder elementBlock(std::shared_ptr<const S> s, Int i) {
    constexpr bool own = std::is_same_v<typename S::Writer, OwnPut>;
    const Int end = s->n - i > elementsPerBlock<S> ? i + elementsPerBlock<S> : s->n;
    auto at = S::Reader::cursor(s->v);
    BC::Builder b = own && i == 0 ? BC::countBuilder(static_cast<std::size_t>(s->n)) : BC::Builder();
    for (; i < end; ++i) {
        if constexpr (own) BC::putInto(b, at(i));
        else b += s->put(at(i)).builder();
    }
    if (end < s->n) b += BC::Builder::defer([s = std::move(s), end] { return elementBlock(std::move(s), end); });
    return b;
}

// Elements i .. of s into the free range r, as many as fit whole, the count first when i is -1;
// the rest in the next buffer, which must hold at least the next element (or the count).
template <class S>
BI::BuildSignal directRun(const std::shared_ptr<const S>& s, Int i, const BI::BuildStep& k, BI::BufferRange r) {
    using T = typename S::T;
    constexpr Int w = BC::BinaryInstance<T>::fixedWidth;
    Word8* op = r.op;
    if (i < 0) {
        if (r.ope - op < 8) return BI::bufferFull(8, op, [s, k](BI::BufferRange next) { return directRun(s, -1, k, next); });
        BC::BinaryInstance<Int>::writeFixed(s->n, op);
        op += 8;
        i = 0;
    }
    auto at = S::Reader::cursor(s->v);
    const Int room = (r.ope - op) / w, left = s->n - i;
    for (const Int end = i + (room < left ? room : left); i < end; ++i, op += w) BC::BinaryInstance<T>::writeFixed(at(i), op);
    if (i == s->n) return k(BI::BufferRange{op, r.ope});
    return BI::bufferFull(w, op, [s, i, k](BI::BufferRange next) { return directRun(s, i, k, next); });
}

// A short vector of the library's own fixed-width numbers is encoded at once, count and elements
// in one pass: holding its bytes costs no more than holding the deferred writer would, and
// encoding such numbers can neither fail nor be seen. The count and each element stay whole.
inline constexpr Int eagerBytes = 256;

template <class Read, class V>
BC::Builder shortRun(const V& v, Int n) {
    using T = std::decay_t<std::invoke_result_t<decltype(Read::cursor(std::declval<const V&>())), Int>>;
    constexpr Int w = BC::BinaryInstance<T>::fixedWidth;
    const std::size_t bytes = static_cast<std::size_t>(8 + n * w);
    auto at = Read::cursor(v);
    return BC::Builder::encodedGroups(bytes, [&](Word8* p, BC::Groups& g) {
        BC::BinaryInstance<Int>::writeFixed(n, p);
        g.group(p, 8);
        for (Int i = 0; i < n; ++i) BC::BinaryInstance<T>::writeFixed(at(i), p + 8 + i * w);
        g.groups(p + 8, static_cast<std::size_t>(n), static_cast<std::size_t>(w));
        return p + bytes;
    });
}

// The builder of v's n elements (after the count, for the element type's own writer), each read
// with Read and written with put, deferred.
template <class Read, class V, class W>
BC::Builder elementsBuilder(const V& v, W put, Int n) {
    constexpr bool own = std::is_same_v<W, OwnPut>;
    if (n <= 0) return own ? BC::countBuilder(0) : BC::Builder();
    using S = Elements<V, Read, W>;
    if constexpr (S::direct && std::is_arithmetic_v<typename S::T>) {
        if (n <= (eagerBytes - 8) / BC::BinaryInstance<typename S::T>::fixedWidth) return shortRun<Read>(v, n);
    }
    auto s = std::make_shared<const S>(S{v, std::move(put), n});
    if constexpr (S::direct) {
        return BC::Builder::builder([s](const BI::BuildStep& k, BI::BufferRange r) { return directRun(s, -1, k, r); });
    } else {
        return BC::Builder::defer([s] { return elementBlock(s, 0); });
    }
}

// The count with the Int writer, then the elements with their own writer.
template <class Read, class V>
Put putVector(const V& v, Int n) {
    return qz::Data::Binary::Put::tell(elementsBuilder<Read>(v, OwnPut{}, n));
}

// The count and every element with the given writers, in index order.
template <class Read, class V, class CountW, class ElemW>
Put putVectorWith(CountW&& putCount, ElemW&& putElem, const V& v, Int n) {
    BC::Builder b = std::forward<CountW>(putCount)(n).builder();
    b += elementsBuilder<Read>(v, std::decay_t<ElemW>(std::forward<ElemW>(putElem)), n);
    return qz::Data::Binary::Put::tell(std::move(b));
}

template <class V>
Put putListOf(const std::vector<V>& vs) {
    Put p = qz::Data::Binary::Put::tell(BC::countBuilder(vs.size()));
    for (const V& v : vs) p += BC::put(v);
    return p;
}

} // namespace detail

// ---- generic codecs over any vector type --------------------------------------------------------

template <class V, class CountW, class ElemW>
Put genericPutVectorWith(CountW&& putCount, ElemW&& putElem, const V& v) {
    return detail::putVectorWith<detail::ReadGeneric>(std::forward<CountW>(putCount), std::forward<ElemW>(putElem), v,
                                                      Generic::VectorInstance<V>::basicLength(v));
}
template <class V>
    requires BC::Binary<detail::ElemOf<V>>
Put genericPutVector(const V& v) {
    return detail::putVector<detail::ReadGeneric>(v, Generic::VectorInstance<V>::basicLength(v));
}
template <class V, class T>
Get<V> genericGetVectorWith(Get<Int> count, Get<T> elem) {
    return detail::getVector<V, T>(std::move(count), std::move(elem), false);
}
template <class V>
    requires BC::Binary<detail::ElemOf<V>>
Get<V> genericGetVector() {
    using T = detail::ElemOf<V>;
    return detail::getVector<V, T>(BC::getCount(), BC::get<T>(), true);
}

} // namespace qz::Data::Vector::Binary

// ---- the four instances -------------------------------------------------------------------------

namespace qz::Data::Binary::Class {

template <Binary T>
struct BinaryInstance<qz::Data::Vector::Vector<T>> {
    using V = qz::Data::Vector::Vector<T>;
    static Put put(const V& v) {
        return qz::Data::Vector::Binary::detail::putVector<qz::Data::Vector::Binary::detail::ReadBoxed>(v, v.basicLength());
    }
    static Get<V> get() { return qz::Data::Vector::Binary::genericGetVector<V>(); }
    static Put putList(const std::vector<V>& vs) { return qz::Data::Vector::Binary::detail::putListOf(vs); }
};

template <Binary T>
struct BinaryInstance<qz::Data::Vector::Primitive::Vector<T>> {
    using V = qz::Data::Vector::Primitive::Vector<T>;
    static Put put(const V& v) {
        return qz::Data::Vector::Binary::detail::putVector<qz::Data::Vector::Binary::detail::ReadPrimitive>(v, v.basicLength());
    }
    static Get<V> get() { return qz::Data::Vector::Binary::genericGetVector<V>(); }
    static Put putList(const std::vector<V>& vs) { return qz::Data::Vector::Binary::detail::putListOf(vs); }
};

template <Binary T>
    requires qz::Foreign::Storable::Storable<T>
struct BinaryInstance<qz::Data::Vector::Storable::Vector<T>> {
    using V = qz::Data::Vector::Storable::Vector<T>;
    static Put put(const V& v) {
        return qz::Data::Vector::Binary::detail::putVector<qz::Data::Vector::Binary::detail::ReadStorable>(v, v.basicLength());
    }
    static Get<V> get() { return qz::Data::Vector::Binary::genericGetVector<V>(); }
    static Put putList(const std::vector<V>& vs) { return qz::Data::Vector::Binary::detail::putListOf(vs); }
};

// Unboxed vectors of primitive elements are primitive vectors (above); tuples are one vector
// per component.
template <Binary... Ts>
struct BinaryInstance<qz::Data::Vector::Unboxed::VectorN<Ts...>> {
    using V = qz::Data::Vector::Unboxed::VectorN<Ts...>;
    static Put put(const V& v) { return qz::Data::Vector::Binary::genericPutVector(v); }
    static Get<V> get() { return qz::Data::Vector::Binary::genericGetVector<V>(); }
    static Put putList(const std::vector<V>& vs) { return qz::Data::Vector::Binary::detail::putListOf(vs); }
};

} // namespace qz::Data::Binary::Class
