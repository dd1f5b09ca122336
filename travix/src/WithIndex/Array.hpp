#pragma once
// The indexed instances of boxed arrays: the array's own indices, met in the order `range`
// gives them for the bounds. Every method walks the indices once, one `index` per element; an
// offset outside the element count raises "Error in array index; " o " not in range [0.." n ")"
// when that element is met, and bounds of negative size raise "Negative range size" in imap
// and itraverse. Both come only from an index class that breaks its laws.
#include "Data/Array/Base.hpp"
#include "Data/Array/Foldable.hpp"
#include "WithIndex/Classes.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace qz::WithIndex {

namespace detail::array {
namespace AB = Data::Array::Base;

// f(i, element) for each index of the walk, until f gives false.
template <class I, class E, class Fn>
bool walk(const AB::Array<I, E>& a, Fn&& f) {
    const AB::Bounds<I> b{a.lowerBound(), a.upperBound()};
    const Int n = a.count();
    bool going = true; // the index walk has no exit: once f stops it, the rest is passed over
    Data::Ix::forEachIndex(b, [&](const I& i) {
        if (!going) return;
        Int o = Data::Ix::IxInstance<I>::index(b, i);
        if (o < 0 || o >= n) AB::badSafeIndex(o, n);
        going = f(i, a.at(o));
    });
    return going;
}
// An array of the same bounds whose slots 0, 1, ... take `xs` in order; slots the list does
// not reach stay unwritten.
template <class I, class B>
AB::Array<I, B> rebuild(const AB::Bounds<I>& b, std::vector<B> xs) {
    Int m = Data::Ix::IxInstance<I>::rangeSize(b);
    if (m < 0) AB::negRange();
    std::vector<std::optional<B>> slots(static_cast<std::size_t>(m));
    std::size_t k = 0;
    for (B& x : xs) {
        if (k == slots.size()) break;
        slots[k++].emplace(std::move(x));
    }
    return AB::Array<I, B>(b.first, b.second, m, Rc<AB::detail::Slots<B>>::make(std::move(slots)));
}
} // namespace detail::array

template <class I>
struct FunctorWithIndexInstance<Partial<Data::Array::Base::ArrayF, I>> {
    using Index = I;
    template <class Fn, class E>
    static auto imap(Fn&& f, const Data::Array::Base::Array<I, E>& a) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const I&, const E&>>;
        const Data::Array::Base::Bounds<I> b{a.lowerBound(), a.upperBound()};
        Int m = Data::Ix::IxInstance<I>::rangeSize(b);
        if (m < 0) Data::Array::Base::negRange();
        std::vector<B> out;
        out.reserve(static_cast<std::size_t>(m));
        if (m > 0)
            detail::array::walk(a, [&](const I& i, const E& x) {
                out.push_back(f(i, x));
                return Int(out.size()) < m;
            });
        return detail::array::rebuild(b, std::move(out));
    }
};
template <class I>
struct FoldableWithIndexInstance<Partial<Data::Array::Base::ArrayF, I>> : FoldableWithIndexDefaults<Partial<Data::Array::Base::ArrayF, I>> {
    using Index = I;
    template <class E, class Fn>
    static bool ieach(const Data::Array::Base::Array<I, E>& a, Fn&& f) {
        return detail::array::walk(a, f);
    }
    // mconcat of the values in walk order: the monoid's own mconcat where it has one (the
    // default one is the defaults' right fold, run without gathering the values).
    template <class M, class Fn, class E>
    static M ifoldMap(Fn&& f, const Data::Array::Base::Array<I, E>& a) {
        if constexpr (requires(const std::vector<M>& xs) { MonoidInstance<M>::mconcat(xs); }) {
            std::vector<M> xs;
            detail::array::walk(a, [&](const I& i, const E& x) {
                xs.push_back(M(f(i, x)));
                return true;
            });
            return MonoidInstance<M>::mconcat(xs);
        } else {
            return FoldableWithIndexDefaults<Partial<Data::Array::Base::ArrayF, I>>::template ifoldMap<M>(std::forward<Fn>(f), a);
        }
    }
};
template <class I>
struct TraversableWithIndexInstance<Partial<Data::Array::Base::ArrayF, I>> {
    using Index = I;
    // The walk's (index, element) pairs traversed as a list, rebuilt into the bounds.
    template <class G, class Fn, class E>
    static auto itraverse(Fn&& f, const Data::Array::Base::Array<I, E>& a) {
        std::vector<std::pair<I, const E*>> ps;
        detail::array::walk(a, [&ps](const I& i, const E& x) {
            ps.emplace_back(i, &x);
            return true;
        });
        const Data::Array::Base::Bounds<I> b{a.lowerBound(), a.upperBound()};
        return traverseWith<G, ListF>([&f](const std::pair<I, const E*>& p) { return f(p.first, *p.second); }, ps,
                                      [b](auto ys) { return detail::array::rebuild(b, std::move(ys)); });
    }
};

} // namespace qz::WithIndex
