#pragma once
// The views of a sequence from either end: ViewL a = EmptyL | a :< Seq a, ViewR a = EmptyR |
// Seq a :> a; viewl and viewr take them, and both views are Functors (the element and the
// rest mapped).
#include "Data/Sequence.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Sequence {

template <class T>
struct ViewL {
    // Nothing is EmptyL; otherwise the front element and the rest.
    std::optional<std::pair<T, Seq<T>>> cons;
};
template <class T>
struct ViewR {
    // Nothing is EmptyR; otherwise the rest and the last element.
    std::optional<std::pair<Seq<T>, T>> snoc;
};
struct ViewLF {
    template <class T>
    using apply = ViewL<T>;
};
struct ViewRF {
    template <class T>
    using apply = ViewR<T>;
};

template <class T>
ViewL<T> viewl(const Seq<T>& s) {
    if (s.null()) return {};
    std::vector<T> xs = toList(s);
    T front = std::move(xs.front());
    xs.erase(xs.begin());
    return {std::pair<T, Seq<T>>(std::move(front), fromList(std::move(xs)))};
}
template <class T>
ViewR<T> viewr(const Seq<T>& s) {
    if (s.null()) return {};
    std::vector<T> xs = toList(s);
    T back = std::move(xs.back());
    xs.pop_back();
    return {std::pair<Seq<T>, T>(fromList(std::move(xs)), std::move(back))};
}

} // namespace qz::Data::Sequence

template <class T>
struct qz::TagOfTrait<qz::Data::Sequence::ViewL<T>> {
    using type = qz::Data::Sequence::ViewLF;
};
template <class T>
struct qz::TagOfTrait<qz::Data::Sequence::ViewR<T>> {
    using type = qz::Data::Sequence::ViewRF;
};

template <>
struct qz::FunctorInstance<qz::Data::Sequence::ViewLF> : qz::FunctorDefaults<qz::Data::Sequence::ViewLF> {
    template <class F, class T>
    static auto fmap(F&& f, const qz::Data::Sequence::ViewL<T>& v) {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        if (!v.cons) return qz::Data::Sequence::ViewL<U>{};
        std::vector<U> rest;
        for (const T& x : qz::Data::Sequence::toList(v.cons->second)) rest.push_back(f(x));
        U head = f(v.cons->first);
        return qz::Data::Sequence::ViewL<U>{std::pair<U, qz::Data::Sequence::Seq<U>>(std::move(head), qz::Data::Sequence::fromList(std::move(rest)))};
    }
};
template <>
struct qz::FunctorInstance<qz::Data::Sequence::ViewRF> : qz::FunctorDefaults<qz::Data::Sequence::ViewRF> {
    template <class F, class T>
    static auto fmap(F&& f, const qz::Data::Sequence::ViewR<T>& v) {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        if (!v.snoc) return qz::Data::Sequence::ViewR<U>{};
        std::vector<U> rest;
        for (const T& x : qz::Data::Sequence::toList(v.snoc->first)) rest.push_back(f(x));
        U last = f(v.snoc->second);
        return qz::Data::Sequence::ViewR<U>{std::pair<qz::Data::Sequence::Seq<U>, U>(qz::Data::Sequence::fromList(std::move(rest)), std::move(last))};
    }
};
