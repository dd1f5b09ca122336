/*
 * Appends both vector types to the caller's string through one shared loop. Primitive.hpp includes
 * this header at its end, after its Vector is defined, and the include guard stops the cycle.
 */
#pragma once
// Vectors render in list form: "[1.0,2.0]".
#include "Data/Vector.hpp"
#include "Data/Vector/Primitive.hpp"
#include "qz/Show.hpp"

namespace qz {
namespace detail {
template <class V>
void showVectorList(const V& v, String& out) {
    out.push_back(U'[');
    for (Int i = 0; i < v.basicLength(); ++i) {
        if (i > 0) out.push_back(U',');
        // Commas and brackets already delimit the elements, hence precedence 0. An empty vector
        // gives "[]".
        qz::showsPrec(0, v.basicUnsafeIndex(i), out);
    }
    out.push_back(U']');
}
} // namespace detail

template <Show T>
struct ShowInstance<Data::Vector::Primitive::Vector<T>> : ShowDefaults<Data::Vector::Primitive::Vector<T>> {
    static void showsPrec(Int, const Data::Vector::Primitive::Vector<T>& v, String& out) { qz::detail::showVectorList(v, out); }
};
template <Show T>
struct ShowInstance<Data::Vector::Vector<T>> : ShowDefaults<Data::Vector::Vector<T>> {
    static void showsPrec(Int, const Data::Vector::Vector<T>& v, String& out) { qz::detail::showVectorList(v, out); }
};
} // namespace qz
