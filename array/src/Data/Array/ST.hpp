#pragma once
// Mutable arrays in state threads, and running a computation that builds one and hands it
// out as an immutable array without copying.
#include "Data/Array/Base.hpp"

#include <type_traits>

namespace qz::Data::Array::ST {

using Base::STArray;
using Base::STUArray;

// runSTArray f: runs f, which builds and returns an STArray that nothing else refers to, and
// answers it frozen in place as an Array (no element is copied).
template <class F>
auto runSTArray(F&& f) {
    auto m = std::forward<F>(f)();
    return Base::unsafeFreezeSTArray(m);
}

// runSTUArray f: the same for STUArray and UArray; the storage becomes the UArray's.
template <class F>
auto runSTUArray(F&& f) {
    auto m = std::forward<F>(f)();
    return Base::unsafeFreezeSTUArray(m);
}

} // namespace qz::Data::Array::ST
