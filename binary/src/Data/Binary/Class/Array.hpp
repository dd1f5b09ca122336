#pragma once
// Binary instances of immutable arrays, boxed (Array) and unboxed (UArray), over any index type
// with Binary and Ix instances. Both store the same layout, so each reads what the other wrote:
//
//     lower bound, upper bound      as the index type's encoding
//     count                         rangeSize of the bounds, 8 bytes big-endian
//     elements                      in offset order (the element at the lower bound first)
//
// Reading collects the stored count of elements with the shared counted-element reader, then
// builds the array at the size of its bounds: with more elements than slots the surplus is
// dropped; with fewer, the remaining slots hold the element type's zero (unboxed) or the
// undefined element (boxed), which raises "MArray: undefined array element" when read.
//
// The bounds come from the input: their range size is believed only as far as the input
// backs it. A size that overflows, a negative size, or a size that exceeds the elements read
// by more than maxZeroWidthElements fails the decoder after the array's bytes, so a few bytes
// of input never allocate storage for bounds that promise a terabyte.
#include "Data/Array/Base.hpp"
#include "Data/Binary/Class.hpp"

#include <algorithm>
#include <string>

namespace qz::Data::Binary::Class {

std::string arrayNegativeRangeMessage();
std::string arrayRangeOverflowMessage();
std::string arrayRangeTooLargeMessage(Int rangeSize, Int elements);

namespace detail {

// The range size of decoded bounds, or the failure message when the input does not back it.
template <class I>
std::optional<std::string> checkDecodedRange(const std::pair<I, I>& b, Int elements, Int& s) {
    try {
        s = qz::Data::Ix::rangeSize(b);
    } catch (const qz::ArithException&) {
        return arrayRangeOverflowMessage();
    }
    if (s < 0) return arrayNegativeRangeMessage();
    if (s > elements && s - elements > maxZeroWidthElements) return arrayRangeTooLargeMessage(s, elements);
    return std::nullopt;
}

// Bounds, count and elements of an array whose element at offset k is at(k).
template <class I, class E, class At>
Put putArray(const std::pair<I, I>& b, Int n, At&& at) {
    Builder out;
    Class::putInto(out, b.first);
    Class::putInto(out, b.second);
    out += qz::Data::ByteString::Builder::int64BE(static_cast<Int64>(qz::Data::Ix::rangeSize(b)));
    if (n <= 0) return P::tell(std::move(out));
    if constexpr (FixedBinary<E>) {
        // Fixed-width elements go into one block of known size.
        constexpr Int w = BinaryInstance<E>::fixedWidth;
        std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(w);
        auto fill = [&at, n](Word8* p) {
            for (Int k = 0; k < n; ++k, p += w) BinaryInstance<E>::writeFixed(at(k), p);
        };
        if (bytes > qz::Data::ByteString::Builder::Internal::maximalCopySize)
            out += qz::Data::ByteString::Builder::Internal::byteStringInsert(qz::Data::ByteString::unsafeCreate(bytes, fill));
        else
            // Copied into the output with each element whole.
            out += Builder::encodedGroups(bytes, [&fill, n, bytes](Word8* p, Groups& g) {
                fill(p);
                g.groups(p, static_cast<std::size_t>(n), static_cast<std::size_t>(w));
                return p + bytes;
            });
    } else {
        for (Int k = 0; k < n; ++k) Class::putInto(out, at(k));
    }
    return P::tell(std::move(out));
}

// Bounds, then the counted elements, then the array made by build(bounds, elements) once the
// range size of the bounds has passed checkDecodedRange.
template <class Arr, class I, class E, class Build>
Get<Arr> getArray(Build build) {
    Get<std::pair<I, I>> gb = sequenceGets<std::pair<I, I>>(Class::get<I>(), Class::get<I>());
    Get<std::vector<E>> ge = getCountedElements<E>();
    return G::bindG(gb, [ge, build](std::pair<I, I> b) {
        return G::bindG(ge, [b = std::move(b), build](std::vector<E> xs) -> Get<Arr> {
            Int s = 0;
            if (auto msg = checkDecodedRange(b, static_cast<Int>(xs.size()), s)) return G::fail<Arr>(std::move(*msg));
            Int m = std::min(s, static_cast<Int>(xs.size()));
            return G::pure(build(b, xs, m));
        });
    });
}

} // namespace detail

template <class I, class E>
    requires Binary<I> && qz::Data::Ix::Ix<I> && Binary<E>
struct BinaryInstance<qz::Data::Array::Base::Array<I, E>> : BinaryDefaults<qz::Data::Array::Base::Array<I, E>> {
    using A = qz::Data::Array::Base::Array<I, E>;
    using IA = qz::Data::Array::Base::IArrayInstance<A>;
    static Put put(const A& a) {
        return detail::putArray<I, E>(IA::bounds(a), IA::numElements(a), [&a](Int k) -> const E& { return a.at(k); });
    }
    static Get<A> get() {
        return detail::getArray<A, I, E>([](const std::pair<I, I>& b, const std::vector<E>& xs, Int m) {
            return IA::unsafeArray(b, [&xs, m](auto&& sink) {
                for (Int k = 0; k < m; ++k) sink(k, xs[static_cast<std::size_t>(k)]);
            });
        });
    }
};

template <class I, class E>
    requires Binary<I> && qz::Data::Ix::Ix<I> && Binary<E> && qz::Data::Array::Base::UnboxedElem<E>
struct BinaryInstance<qz::Data::Array::Base::UArray<I, E>> : BinaryDefaults<qz::Data::Array::Base::UArray<I, E>> {
    using A = qz::Data::Array::Base::UArray<I, E>;
    using IA = qz::Data::Array::Base::IArrayInstance<A>;
    static Put put(const A& a) {
        return detail::putArray<I, E>(IA::bounds(a), IA::numElements(a), [&a](Int k) { return IA::unsafeAt(a, k); });
    }
    static Get<A> get() {
        return detail::getArray<A, I, E>([](const std::pair<I, I>& b, const std::vector<E>& xs, Int m) {
            return IA::unsafeArray(b, [&xs, m](auto&& sink) {
                for (Int k = 0; k < m; ++k) sink(k, static_cast<E>(xs[static_cast<std::size_t>(k)]));
            });
        });
    }
};

} // namespace qz::Data::Binary::Class
