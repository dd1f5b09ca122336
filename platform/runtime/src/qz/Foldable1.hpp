#pragma once
// The Foldable1 class (folds of non-empty structures, with no neutral element) as an instance
// table keyed by a constructor tag:
//
//   Foldable1Instance<F>: fold1(t), foldMap1(f, t), foldMap1_(f, t), toNonEmpty(t),
//                         maximum(t), minimum(t), head(t), last(t),
//                         foldrMap1(f, g, t), foldlMap1_(f, g, t), foldlMap1(f, g, t),
//                         foldrMap1_(f, g, t)
//
// Foldable1Defaults<F> gives all of them from the structure's Foldable table, in loops:
// foldrMap1 f g gives g(x0, g(x1, ... f(xn))), foldlMap1 f g gives g(... g(f(x0), x1) ..., xn);
// foldMap1 nests to the right (as sconcat does), foldMap1_ to the left; maximum and minimum
// are those of the Max and Min semigroups (the later of equal maxima, the earlier of equal
// minima). Free functions in qz::Data::Foldable1. Instances: non-empty lists, Identity, pairs.
#include "qz/Foldable.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace qz {

template <class F>
struct Foldable1Instance;
template <class F>
concept Foldable1 = Foldable<F> && requires { sizeof(Foldable1Instance<F>); };

template <class F>
struct Foldable1Defaults {
private:
    using I = Foldable1Instance<F>;
    using Fo = FoldableInstance<F>;

public:
    template <class Fn, class G, class T>
    static auto foldrMap1(Fn&& f, G&& g, const T& t) {
        using E = ElemOf<T>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const E&>>;
        // From the last element, each read while its walk still holds it (see eachBackward).
        std::optional<B> acc;
        eachBackward<F>(t, [&](const E& x) {
            if (acc)
                acc = g(x, std::move(*acc));
            else
                acc.emplace(f(x));
            return true;
        });
        return std::move(*acc);
    }
    template <class Fn, class G, class T>
    static auto foldlMap1_(Fn&& f, G&& g, const T& t) {
        using E = ElemOf<T>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const E&>>;
        std::optional<B> acc;
        Fo::each(t, [&](const E& x) {
            if (acc)
                acc = g(std::move(*acc), x);
            else
                acc.emplace(f(x));
            return true;
        });
        return std::move(*acc);
    }
    template <class Fn, class G, class T>
    static auto foldlMap1(Fn&& f, G&& g, const T& t) {
        return I::foldlMap1_(std::forward<Fn>(f), std::forward<G>(g), t);
    }
    template <class Fn, class G, class T>
    static auto foldrMap1_(Fn&& f, G&& g, const T& t) {
        return I::foldrMap1(std::forward<Fn>(f), std::forward<G>(g), t);
    }
    template <class Fn, class T>
    static auto foldMap1(Fn&& f, const T& t) {
        using E = ElemOf<T>;
        using S = std::decay_t<std::invoke_result_t<Fn&, const E&>>;
        std::optional<NonEmpty<S>> xs;
        Fo::each(t, [&](const E& x) {
            if (xs)
                xs->tail.push_back(f(x));
            else
                xs.emplace(NonEmpty<S>{f(x), {}});
            return true;
        });
        return SemigroupInstance<S>::sconcat(*xs);
    }
    template <class Fn, class T>
    static auto foldMap1_(Fn&& f, const T& t) {
        using S = std::decay_t<std::invoke_result_t<Fn&, const ElemOf<T>&>>;
        return I::foldlMap1_(f, [&f](S acc, const ElemOf<T>& x) {
            SemigroupInstance<S>::appendTo(acc, S(f(x)));
            return acc;
        }, t);
    }
    template <class T>
    static ElemOf<T> fold1(const T& t) {
        return I::foldMap1([](const ElemOf<T>& x) { return x; }, t);
    }
    template <class T>
    static NonEmpty<ElemOf<T>> toNonEmpty(const T& t) {
        using E = ElemOf<T>;
        std::optional<NonEmpty<E>> xs;
        Fo::each(t, [&xs](const E& x) {
            if (xs)
                xs->tail.push_back(x);
            else
                xs.emplace(NonEmpty<E>{x, {}});
            return true;
        });
        return std::move(*xs);
    }
    template <class T>
    static ElemOf<T> maximum(const T& t) {
        using M = Data::Semigroup::Max<ElemOf<T>>;
        return I::foldMap1_([](const ElemOf<T>& x) { return M{x}; }, t).getMax;
    }
    template <class T>
    static ElemOf<T> minimum(const T& t) {
        using M = Data::Semigroup::Min<ElemOf<T>>;
        return I::foldMap1_([](const ElemOf<T>& x) { return M{x}; }, t).getMin;
    }
    template <class T>
    static ElemOf<T> head(const T& t) {
        std::optional<ElemOf<T>> h;
        Fo::each(t, [&h](const ElemOf<T>& x) {
            h.emplace(x);
            return false;
        });
        return std::move(*h);
    }
    template <class T>
    static ElemOf<T> last(const T& t) {
        std::optional<ElemOf<T>> l;
        Fo::each(t, [&l](const ElemOf<T>& x) {
            l = x;
            return true;
        });
        return std::move(*l);
    }
};

template <>
struct Foldable1Instance<NonEmptyF> : Foldable1Defaults<NonEmptyF> {
    template <class A>
    static A head(const NonEmpty<A>& xs) {
        return xs.head;
    }
    template <class A>
    static A last(const NonEmpty<A>& xs) {
        return xs.tail.empty() ? xs.head : xs.tail.back();
    }
    template <class A>
    static NonEmpty<A> toNonEmpty(const NonEmpty<A>& xs) {
        return xs;
    }
};
template <>
struct Foldable1Instance<Data::Functor::Identity::IdentityF> : Foldable1Defaults<Data::Functor::Identity::IdentityF> {};
template <class W>
struct Foldable1Instance<Partial<PairF, W>> : Foldable1Defaults<Partial<PairF, W>> {};

} // namespace qz

namespace qz::Data::Foldable1 {

template <class T>
using Foldable1Of = Foldable1Instance<TagOf<std::decay_t<T>>>;

template <class T>
ElemOf<T> fold1(const T& t) {
    return Foldable1Of<T>::fold1(t);
}
template <class Fn, class T>
auto foldMap1(Fn&& f, const T& t) {
    return Foldable1Of<T>::foldMap1(std::forward<Fn>(f), t);
}
template <class Fn, class T>
auto foldMap1_(Fn&& f, const T& t) {
    return Foldable1Of<T>::foldMap1_(std::forward<Fn>(f), t);
}
template <class T>
NonEmpty<ElemOf<T>> toNonEmpty(const T& t) {
    return Foldable1Of<T>::toNonEmpty(t);
}
template <class T>
ElemOf<T> maximum(const T& t) {
    return Foldable1Of<T>::maximum(t);
}
template <class T>
ElemOf<T> minimum(const T& t) {
    return Foldable1Of<T>::minimum(t);
}
template <class T>
ElemOf<T> head(const T& t) {
    return Foldable1Of<T>::head(t);
}
template <class T>
ElemOf<T> last(const T& t) {
    return Foldable1Of<T>::last(t);
}
template <class Fn, class G, class T>
auto foldrMap1(Fn&& f, G&& g, const T& t) {
    return Foldable1Of<T>::foldrMap1(std::forward<Fn>(f), std::forward<G>(g), t);
}
template <class Fn, class G, class T>
auto foldlMap1_(Fn&& f, G&& g, const T& t) {
    return Foldable1Of<T>::foldlMap1_(std::forward<Fn>(f), std::forward<G>(g), t);
}
template <class Fn, class G, class T>
auto foldlMap1(Fn&& f, G&& g, const T& t) {
    return Foldable1Of<T>::foldlMap1(std::forward<Fn>(f), std::forward<G>(g), t);
}
template <class Fn, class G, class T>
auto foldrMap1_(Fn&& f, G&& g, const T& t) {
    return Foldable1Of<T>::foldrMap1_(std::forward<Fn>(f), std::forward<G>(g), t);
}
// foldr1 / foldl1 of a non-empty structure: foldrMap1 / foldlMap1 with the element itself first.
template <class Fn, class T>
ElemOf<T> foldr1(Fn&& f, const T& t) {
    return foldrMap1([](const ElemOf<T>& x) { return x; }, std::forward<Fn>(f), t);
}
template <class Fn, class T>
ElemOf<T> foldl1(Fn&& f, const T& t) {
    return foldlMap1([](const ElemOf<T>& x) { return x; }, std::forward<Fn>(f), t);
}

} // namespace qz::Data::Foldable1
