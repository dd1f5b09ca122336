/*
 * Lets generic folding code run over a hash set by forwarding each call to the set's functions,
 * with no state of its own. The set is read through the map it wraps, whose keys are the elements
 * and whose values are qz::Unit. Three methods differ from plain same-name forwarding: each,
 * foldrLazy and toList.
 */
#pragma once
// The hash set's Foldable table, in traversal order: each method is the set's own function of
// that name (Data/HashSet/Internal.hpp). (A set is no Functor: mapping may merge elements.)
#include "Data/HashSet/Internal.hpp"
#include "qz/Foldable.hpp"

#include <utility>

// What is not defined here comes from FoldableDefaults; a method defined here hides the default of
// the same name. This specialization must be seen before code first instantiates the table for
// HashSetF, or the program is ill-formed.
template <>
struct qz::FoldableInstance<qz::Data::HashSet::Internal::HashSetF> : qz::FoldableDefaults<qz::Data::HashSet::Internal::HashSetF> {
    template <class T>
    using Set = qz::Data::HashSet::Internal::HashSet<T>;

    // f returns true to go on and false to stop. The result is true when no element stopped the
    // walk: if f returns false for some element, stop gives true, anyOf reports the hit and each
    // returns false.
    template <class T, class Fn>
    static bool each(const Set<T>& s, Fn&& f) {
        // The predicate is the negation of f because anyOf searches for a match, and here a match
        // means stop. It holds f by reference, which is enough as it is used only within this
        // call.
        auto stop = [&f](const qz::Data::HashMap::Internal::L<T, qz::Unit>& p) { return !f(p.key); };
        return !qz::Data::HashSet::Internal::detail::Ops<T>::anyOf(s.asMap.node(), stop);
    }
    // M comes first because it appears in no parameter, so callers have to name it.
    template <class M, class Fn, class T>
    static M foldMap(Fn&& f, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldMap<M>(std::forward<Fn>(f), s);
    }
    template <class T>
    static T fold(const Set<T>& t) {
        return qz::Data::HashSet::Internal::fold(t);
    }
    template <class M, class Fn, class T>
    static M foldMap_(Fn&& f, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldMap_<M>(std::forward<Fn>(f), s);
    }
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    // Calls the same foldr as above, but z is still a qz::Lazy when handed over; nothing here
    // forces it.
    template <class Fn, class B, class T>
    static B foldrLazy(Fn&& f, qz::Lazy<B> z, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldr_(Fn&& f, B z, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldr_(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldl(Fn&& f, B z, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldl(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldl_(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class T>
    static T foldr1(Fn&& f, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldr1(std::forward<Fn>(f), s);
    }
    template <class Fn, class T>
    static T foldl1(Fn&& f, const Set<T>& s) {
        return qz::Data::HashSet::Internal::foldl1(std::forward<Fn>(f), s);
    }
    // Goes through detail::toVector, as the result here is a std::vector.
    template <class T>
    static std::vector<T> toList(const Set<T>& s) {
        return qz::Data::HashSet::Internal::detail::toVector(s);
    }
    // As with length, noexcept means that an exception escaping the call would end the program.
    template <class T>
    static bool null(const Set<T>& s) noexcept {
        return qz::Data::HashSet::Internal::null(s);
    }
    template <class T>
    static qz::Int length(const Set<T>& s) noexcept {
        return qz::Data::HashSet::Internal::length(s);
    }
    template <class T>
    static bool elem(const T& x, const Set<T>& s) {
        return qz::Data::HashSet::Internal::elem(x, s);
    }
    template <class T>
    static T maximum(const Set<T>& s) {
        return qz::Data::HashSet::Internal::maximum(s);
    }
    template <class T>
    static T minimum(const Set<T>& s) {
        return qz::Data::HashSet::Internal::minimum(s);
    }
    template <class T>
    static T sum(const Set<T>& s) {
        return qz::Data::HashSet::Internal::sum(s);
    }
    template <class T>
    static T product(const Set<T>& s) {
        return qz::Data::HashSet::Internal::product(s);
    }
};
