#pragma once
#include "Data/Vector/Generic/Mutable.hpp"

#include <string>

namespace qz::Data::Vector::Generic {

template <class V>
struct VectorInstance {
    static V basicUnsafeFreeze(const typename V::Mutable& mv) { return V::basicUnsafeFreeze(mv); }
    static typename V::Mutable basicUnsafeThaw(const V& v) { return v.basicUnsafeThaw(); }
    static Int basicLength(const V& v) noexcept { return v.basicLength(); }
    static V basicUnsafeSlice(Int i, Int m, const V& v) { return v.basicUnsafeSlice(i, m); }
    static auto basicUnsafeIndexM(const V& v, Int i) { return Stream::Monadic::Box{v.basicUnsafeIndex(i)}; }
    static void basicUnsafeCopy(const typename V::Mutable& target, const V& source) {
        target.basicUnsafeCopy(source.basicUnsafeThaw());
    }
    template <class A, class B>
    static B elemseq(const V&, const A&, B b) {
        return b;
    }
};

namespace Mutable {
// The length of a vector grown by `by` elements, length + by, after the checks of
// checkNewLength; a sum past the largest machine integer is "... length too large: " with the
// exact sum, not a wrapped one.
Int grownLength(Int length, Int by, Int elementSize);
} // namespace Mutable

// "Data.Vector.Generic.slice: invalid slice (i,m,n)" unless 0 <= i, 0 <= m and i + m <= n.
void checkSlice(Int i, Int m, Int n);
// "index out of bounds (i,n)" unless 0 <= i < n.
void checkIndex(Int i, Int n);
// "length mismatch" unless the two lengths agree.
void checkLengthsMatch(Int target, Int source);

} // namespace qz::Data::Vector::Generic
