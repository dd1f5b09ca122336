#pragma once
// The boxed array's Functor, Foldable and Traversable tables over its elements in index order:
// fmap is amap and the folds are foldrArray and foldlArray (Data/Array/Base.hpp); a traversal
// keeps the bounds.
#include "Data/Array/Base.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

template <class I>
struct qz::FunctorInstance<qz::Partial<qz::Data::Array::Base::ArrayF, I>>
    : qz::FunctorDefaults<qz::Partial<qz::Data::Array::Base::ArrayF, I>> {
    template <class Fn, class E>
    static auto fmap(Fn&& f, const qz::Data::Array::Base::Array<I, E>& a) {
        return qz::Data::Array::Base::amap(std::forward<Fn>(f), a);
    }
};
template <class I>
struct qz::FoldableInstance<qz::Partial<qz::Data::Array::Base::ArrayF, I>>
    : qz::FoldableDefaults<qz::Partial<qz::Data::Array::Base::ArrayF, I>> {
    // The callback steers the walk: a false result stops it at once and is passed on to the
    // caller. An empty array gives true without calling f.
    template <class E, class Fn>
    static bool each(const qz::Data::Array::Base::Array<I, E>& a, Fn&& f) {
        for (qz::Int k = 0, n = a.count(); k < n; ++k)
            if (!f(a.at(k))) return false;
        return true;
    }
    template <class E, class Fn>
    static bool eachRev(const qz::Data::Array::Base::Array<I, E>& a, Fn&& f) {
        // The test reads k before lowering it, so a count of 3 visits 2, 1, 0 and a count of 0
        // skips the body.
        for (qz::Int k = a.count(); k-- > 0;)
            if (!f(a.at(k))) return false;
        return true;
    }
    template <class Fn, class B, class E>
    static B foldr(Fn&& f, B z, const qz::Data::Array::Base::Array<I, E>& a) {
        return qz::Data::Array::Base::foldrArray(std::forward<Fn>(f), std::move(z), a);
    }
    // The seed is handed on still wrapped in Lazy; this function does not force it.
    template <class Fn, class B, class E>
    static B foldrLazy(Fn&& f, qz::Lazy<B> z, const qz::Data::Array::Base::Array<I, E>& a) {
        return qz::Data::Array::Base::foldrArray(std::forward<Fn>(f), std::move(z), a);
    }
    template <class Fn, class B, class E>
    static B foldl_(Fn&& f, B z, const qz::Data::Array::Base::Array<I, E>& a) {
        return qz::Data::Array::Base::foldlArray_(std::forward<Fn>(f), std::move(z), a);
    }
    template <class E>
    static qz::Int length(const qz::Data::Array::Base::Array<I, E>& a) noexcept {
        return a.count();
    }
    template <class E>
    static bool null(const qz::Data::Array::Base::Array<I, E>& a) noexcept {
        return a.count() == 0;
    }
};
template <class I>
struct qz::TraversableInstance<qz::Partial<qz::Data::Array::Base::ArrayF, I>>
    : qz::TraversableDefaults<qz::Partial<qz::Data::Array::Base::ArrayF, I>> {
    template <class G, class Fn, class E>
    static auto traverse(Fn&& f, const qz::Data::Array::Base::Array<I, E>& a) {
        // The lambda holds its own copy of a, so the bounds stay available even if it runs after
        // traverse has returned.
        return qz::traverseWith<G, qz::Partial<qz::Data::Array::Base::ArrayF, I>>(f, a, [a](auto ys) {
            using B = typename std::decay_t<decltype(ys)>::value_type;
            // The count below comes from a, not from ys, so ys must carry one result per element,
            // in offset order.
            std::vector<std::optional<B>> slots;
            slots.reserve(ys.size());
            // ys is a by-value parameter, so its elements can be moved out; each lands in an
            // engaged optional.
            for (B& y : ys) slots.emplace_back(std::move(y));
            return qz::Data::Array::Base::Array<I, B>(a.lowerBound(), a.upperBound(), a.count(),
                                                       qz::Rc<qz::Data::Array::Base::detail::Slots<B>>::make(std::move(slots)));
        });
    }
};
