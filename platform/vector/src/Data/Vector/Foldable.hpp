#pragma once
// The boxed vector's Functor, Foldable and Traversable tables, front to back. The folds are
// loops over the elements' storage, so `qz::sum`, `qz::foldl_` and `qz::length` cost what a
// hand loop does.
#include "Data/Vector.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <type_traits>
#include <utility>
#include <vector>

template <>
struct qz::FunctorInstance<qz::Data::Vector::VectorF> : qz::FunctorDefaults<qz::Data::Vector::VectorF> {
    template <class Fn, class T>
    static auto fmap(Fn&& f, const qz::Data::Vector::Vector<T>& v) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const T&>>;
        std::vector<B> out;
        out.reserve(v.size());
        for (const T& x : v) out.push_back(f(x));
        return qz::Data::Vector::Vector<B>::fromList(std::move(out));
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Vector::VectorF> : qz::FoldableByRange<qz::Data::Vector::VectorF> {};
template <>
struct qz::TraversableInstance<qz::Data::Vector::VectorF> : qz::TraversableDefaults<qz::Data::Vector::VectorF> {
    template <class G, class Fn, class T>
    static auto traverse(Fn&& f, const qz::Data::Vector::Vector<T>& v) {
        return qz::traverseWith<G, qz::Data::Vector::VectorF>(f, v, [](auto ys) {
            return qz::Data::Vector::Vector<typename std::decay_t<decltype(ys)>::value_type>::fromList(std::move(ys));
        });
    }
};
