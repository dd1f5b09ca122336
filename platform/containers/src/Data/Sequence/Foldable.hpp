#pragma once
// Functor, Foldable and Traversable of Seq, front to back.
// Included at the end of the container's header, so that wherever the container can be named
// so can its tables.
#include "Data/Sequence.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// Functor, Foldable and Traversable front to back; the folds are this header's.
template <>
struct qz::FunctorInstance<qz::Data::Sequence::SeqF> : qz::FunctorDefaults<qz::Data::Sequence::SeqF> {
    template <class Fn, class T>
    static auto fmap(Fn&& f, const qz::Data::Sequence::Seq<T>& s) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, const T&>>> out;
        out.reserve(static_cast<std::size_t>(s.length()));
        for (const T& x : s) out.push_back(f(x));
        return qz::Data::Sequence::Seq<typename decltype(out)::value_type>::fromVector(std::move(out));
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Sequence::SeqF> : qz::FoldableByRange<qz::Data::Sequence::SeqF> {
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const qz::Data::Sequence::Seq<T>& s) {
        return qz::Data::Sequence::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const qz::Data::Sequence::Seq<T>& s) {
        return qz::Data::Sequence::foldl(std::forward<Fn>(f), std::move(z), s);
    }
};
template <>
struct qz::TraversableInstance<qz::Data::Sequence::SeqF> : qz::TraversableDefaults<qz::Data::Sequence::SeqF> {
    template <class G, class Fn, class T>
    static auto traverse(Fn&& f, const qz::Data::Sequence::Seq<T>& s) {
        return qz::traverseWith<G, qz::Data::Sequence::SeqF>(f, s, [](auto ys) {
            return qz::Data::Sequence::Seq<typename std::decay_t<decltype(ys)>::value_type>::fromVector(std::move(ys));
        });
    }
};
