#pragma once
// Foldable of Set, in ascending order (a set is no Functor: mapping may merge elements).
// Included at the end of the container's header, so that wherever the container can be named
// so can its tables.
#include "Data/Set.hpp"
#include "qz/Foldable.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// Foldable in ascending order (a set is no Functor: mapping may merge elements).
template <>
struct qz::FoldableInstance<qz::Data::Set::SetF> : qz::FoldableByRange<qz::Data::Set::SetF> {
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const qz::Data::Set::Set<T>& s) {
        return qz::Data::Set::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const qz::Data::Set::Set<T>& s) {
        return qz::Data::Set::foldl(std::forward<Fn>(f), std::move(z), s);
    }
    template <class T>
    static bool elem(const T& x, const qz::Data::Set::Set<T>& s) {
        return s.contains(x);
    }
    template <class T>
    static T minimum(const qz::Data::Set::Set<T>& s) {
        if (s.begin() == s.end()) qz::detail::emptyStructure("minimum");
        return *s.begin();
    }
    template <class T>
    static T maximum(const qz::Data::Set::Set<T>& s) {
        if (s.begin() == s.end()) qz::detail::emptyStructure("maximum");
        return *(s.end() - 1);
    }
};
