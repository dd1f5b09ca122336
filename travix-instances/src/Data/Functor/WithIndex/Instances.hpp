/*
 * Gives each container its indexed map, folds and traversal by specialising the class templates on
 * the container's tag. Every method is static and stateless: it takes the container by const
 * reference, hands the callback the index beside the element, and returns a new result. Left folds
 * call f(index, accumulator, element) and right folds f(index, element, accumulator). The fold
 * instances inherit general versions from FoldableWithIndexDefaults, supply ieach as a walk the
 * callback can stop, and replace chosen folds with direct ones.
 */
#pragma once
// The indexed instances of boxed arrays (travix's WithIndex/Array.hpp), boxed vectors (positions from 0 at the vector's own first element),
// hash maps (their keys, in the map's node order in every method), tagged values and
// one-tuples (the unit index).
#include "WithIndex/Array.hpp"
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/Tagged.hpp"
#include "Data/Tuple/Solo.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Foldable.hpp"
#include "WithIndex/Classes.hpp"

namespace qz::WithIndex {

// Vectors: imap and the folds are index loops; itraverse rebuilds with one allocation.
template <>
struct FunctorWithIndexInstance<Data::Vector::VectorF> {
    using Index = Int;
    // The result type is decayed, so a callback that returns a reference still yields a vector of
    // values. With f = i + x, {1, 4, 7} becomes {1, 5, 9}.
    template <class Fn, class T>
    static auto imap(Fn&& f, const Data::Vector::Vector<T>& v) {
        using B = std::decay_t<std::invoke_result_t<Fn&, Int, const T&>>;
        const Int n = v.basicLength();
        const T* xs = v.begin();
        std::vector<B> out;
        out.reserve(static_cast<std::size_t>(n));
        for (Int k = 0; k < n; ++k) out.push_back(f(k, xs[k]));
        return Data::Vector::Vector<B>::fromList(std::move(out));
    }
};
template <>
struct FoldableWithIndexInstance<Data::Vector::VectorF> : FoldableWithIndexDefaults<Data::Vector::VectorF> {
    using Index = Int;
    // Returns true when the walk reached the end, which includes an empty vector, and false as
    // soon as f does; later elements are then not visited.
    template <class T, class Fn>
    static bool ieach(const Data::Vector::Vector<T>& v, Fn&& f) {
        const Int n = v.basicLength();
        const T* xs = v.begin();
        for (Int k = 0; k < n; ++k)
            if (!f(k, xs[k])) return false;
        return true;
    }
    // Runs from the last element to the first. With f = acc * 31 + i + x and z = 0, {1, 4} gives 5
    // at index 1, then 5 * 31 + 0 + 1 = 156.
    template <class Fn, class B, class T>
    static B ifoldr(Fn&& f, B z, const Data::Vector::Vector<T>& v) {
        const T* xs = v.begin();
        // The accumulator is moved into f and replaced by its result, so a large one such as a
        // string need not be copied at each step.
        for (Int k = v.basicLength(); k-- > 0;) z = f(k, xs[k], std::move(z));
        return z;
    }
    // Chosen when the start value is Lazy, being the more specialised overload. The loop above
    // needs a B in hand from the start, so this case goes to the defaults. The call is qualified
    // because the overloads here hide the inherited ones.
    template <class Fn, class B, class T>
    static B ifoldr(Fn&& f, Lazy<B> z, const Data::Vector::Vector<T>& v) {
        return FoldableWithIndexDefaults<Data::Vector::VectorF>::ifoldr(std::forward<Fn>(f), std::move(z), v);
    }
    // With f = acc + i * x and z = 0, {1, 4, 7} gives 0, then 4, then 18.
    template <class Fn, class B, class T>
    static B ifoldl(Fn&& f, B z, const Data::Vector::Vector<T>& v) {
        const Int n = v.basicLength();
        const T* xs = v.begin();
        for (Int k = 0; k < n; ++k) z = f(k, std::move(z), xs[k]);
        return z;
    }
    // ifoldl already computes each accumulator before the next step, so both names can share one
    // loop.
    template <class Fn, class B, class T>
    static B ifoldl_(Fn&& f, B z, const Data::Vector::Vector<T>& v) {
        return ifoldl(std::forward<Fn>(f), std::move(z), v);
    }
    template <class Fn, class B, class T>
    static B ifoldr_(Fn&& f, B z, const Data::Vector::Vector<T>& v) {
        return ifoldr(std::forward<Fn>(f), std::move(z), v);
    }
};
template <>
struct TraversableWithIndexInstance<Data::Vector::VectorF> : TraversableWithIndexDefaults<Data::Vector::VectorF> {
    using Index = Int;
    // T is the whole vector here, not its element type as in the other methods. G cannot be
    // deduced, so the caller names it.
    template <class G, class Fn, class T>
    static auto itraverse(Fn&& f, const T& t) {
        return TraversableWithIndexDefaults<Data::Vector::VectorF>::template itraverseInOrder<G>(std::forward<Fn>(f), t);
    }
};

// Hash maps: kolvar's walks, which meet the pairs in node order.
template <class K>
struct FunctorWithIndexInstance<Data::HashMap::Internal::HashMapF<K>> {
    using Index = K;
    template <class Fn, class V>
    static auto imap(Fn&& f, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::mapWithKey(std::forward<Fn>(f), m);
    }
};
template <class K>
struct FoldableWithIndexInstance<Data::HashMap::Internal::HashMapF<K>> : FoldableWithIndexDefaults<Data::HashMap::Internal::HashMapF<K>> {
    using Index = K;
    template <class V, class Fn>
    static bool ieach(const Data::HashMap::Internal::HashMap<K, V>& m, Fn&& f) {
        bool going = true; // the walk has no exit: once f stops it, the rest is passed over
        // The Unit accumulator is a dummy; the answer travels in the captured flag, which stays
        // true for an empty map.
        Data::HashMap::Internal::foldlWithKey_([&](Unit u, const K& k, const V& v) {
            if (going) going = f(k, v);
            return u;
        }, Unit{}, m);
        return going;
    }
    // M is named by the caller, and f's result is converted to it, so f may return anything M can
    // be built from.
    template <class M, class Fn, class V>
    static M ifoldMap(Fn&& f, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::foldMapWithKey<M>([&f](const K& k, const V& v) { return M(f(k, v)); }, m);
    }
    // f is passed on unwrapped because foldrWithKey expects the same order: key, value,
    // accumulator.
    template <class Fn, class B, class V>
    static B ifoldr(Fn&& f, B z, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::foldrWithKey(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B ifoldr(Fn&& f, Lazy<B> z, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return FoldableWithIndexDefaults<Data::HashMap::Internal::HashMapF<K>>::ifoldr(std::forward<Fn>(f), std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B ifoldl_(Fn&& f, B z, const Data::HashMap::Internal::HashMap<K, V>& m) {
        // foldlWithKey_ puts the accumulator first, while f wants the key first, so the lambda
        // swaps them and moves the accumulator through.
        return Data::HashMap::Internal::foldlWithKey_([&f](B acc, const K& k, const V& v) { return f(k, std::move(acc), v); },
                                                      std::move(z), m);
    }
    template <class Fn, class B, class V>
    static B ifoldl(Fn&& f, B z, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return ifoldl_(std::forward<Fn>(f), std::move(z), m);
    }
};
template <class K>
struct TraversableWithIndexInstance<Data::HashMap::Internal::HashMapF<K>> {
    using Index = K;
    // GB is what f returns for one pair, and W is the element type inside it, which becomes the
    // value type of the rebuilt map. The keys keep their type.
    template <class G, class Fn, class V>
    static auto itraverse(Fn&& f, const Data::HashMap::Internal::HashMap<K, V>& m) {
        using GB = std::decay_t<std::invoke_result_t<Fn&, const K&, const V&>>;
        using W = ElemIn<G, GB>;
        return App<G, Data::HashMap::Internal::HashMap<K, W>>(Data::HashMap::Internal::traverseWithKey<AsTag<G>>(std::forward<Fn>(f), m));
    }
};

// Tagged values and one-tuples: one element at unit.
template <class S>
struct FunctorWithIndexInstance<Partial<Data::Tagged::TaggedF, S>> {
    using Index = Unit;
    // Only the value's type can change; the tag type S is carried over.
    template <class Fn, class B>
    static auto imap(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        return Data::Tagged::Tagged<S, std::decay_t<std::invoke_result_t<Fn&, Unit, const B&>>>{f(Unit{}, x.unTagged)};
    }
};
template <class S>
struct FoldableWithIndexInstance<Partial<Data::Tagged::TaggedF, S>> : FoldableWithIndexDefaults<Partial<Data::Tagged::TaggedF, S>> {
    using Index = Unit;
    template <class B, class Fn>
    static bool ieach(const Data::Tagged::Tagged<S, B>& x, Fn&& f) {
        // With a single element, f's answer is also the answer of the whole walk.
        return f(Unit{}, x.unTagged);
    }
    // The one value alone: the monoid's operations are not used.
    template <class M, class Fn, class B>
    static M ifoldMap(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        return M(f(Unit{}, x.unTagged));
    }
};
template <class S>
struct TraversableWithIndexInstance<Partial<Data::Tagged::TaggedF, S>> {
    using Index = Unit;
    template <class G, class Fn, class B>
    static auto itraverse(Fn&& f, const Data::Tagged::Tagged<S, B>& x) {
        // The index is constant, so the plain traverse does the work and the lambda only supplies
        // the unit.
        return TraversableInstance<Partial<Data::Tagged::TaggedF, S>>::template traverse<G>([&f](const B& b) { return f(Unit{}, b); }, x);
    }
};
template <>
struct FunctorWithIndexInstance<Data::Tuple::SoloF> {
    using Index = Unit;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Tuple::Solo<A>& x) {
        return Data::Tuple::Solo<std::decay_t<std::invoke_result_t<Fn&, Unit, const A&>>>{f(Unit{}, x.getSolo)};
    }
};
template <>
struct FoldableWithIndexInstance<Data::Tuple::SoloF> : FoldableWithIndexDefaults<Data::Tuple::SoloF> {
    using Index = Unit;
    template <class A, class Fn>
    static bool ieach(const Data::Tuple::Solo<A>& x, Fn&& f) {
        return f(Unit{}, x.getSolo);
    }
    // As for tagged values, M needs no empty value or combining step here, since there is exactly
    // one element.
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const Data::Tuple::Solo<A>& x) {
        return M(f(Unit{}, x.getSolo));
    }
};
template <>
struct TraversableWithIndexInstance<Data::Tuple::SoloF> {
    using Index = Unit;
    // Reuses the plain traverse of the one-tuple, with the unit index filled in by the lambda.
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Tuple::Solo<A>& x) {
        return TraversableInstance<Data::Tuple::SoloF>::template traverse<G>([&f](const A& a) { return f(Unit{}, a); }, x);
    }
};

} // namespace qz::WithIndex
