/*
 * Three tables share the work: one walks containers by position, one merges sorted key sequences,
 * and one delegates to the hash map's own operations. In the first two, the indexed or
 * function-taking method holds the loop and the plain ones call it with a function that drops the
 * index or returns its argument; the results gather in a std::vector that a small builder type
 * turns into the container. The hash map table goes the other way: align does the merge, and
 * alignWith and ialignWith map over its result. The specialisations inherit these tables.
 */
#pragma once
// The alignment instances of sequences and boxed vectors (by position), ordered maps and
// integer maps (by key, the key as index) and hash maps (by key).
//
// Sequences and vectors hold one array: align is one pass writing min(n, m) These values
// and then the longer side's rest, each result slot written once into an array reserved at
// max(n, m). The boxed vector's instance gives the same elements as alignVectorWith
// (Internal/Stream.hpp), which runs the stream machine over the two vectors' bundles; the
// direct pass is the one a vector's own align takes, as the machine's steps do not fuse into
// a loop of the same speed. Maps are sorted arrays, so align is one linear merge in key order
// (negative integer keys first), zip one linear intersection, unalign and unzip one pass building
// both halves.
//
// Hash maps: align wraps both sides with the strict map (every value This x or That y) and
// joins them with the strict unionWith, whose merge meets both wrappings at a common key; any
// other pairing cannot occur and raises the internal error "Align HashMap: merge". The node
// shapes and collision orders are unionWith's: the left map's pair first. Zips are the strict
// intersections; unalign is two strict mapMaybes (so a node left with one child collapses as
// mapMaybe collapses it); unzip maps each side's component lazily through fmap.
#include "Data/Containers/Foldable.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/IntMap.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "Data/Tessil/Internal/Stream.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Foldable.hpp"
#include "WithIndex/Containers.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace qz::Data::Tessil::Internal {

// ---------------------------------------------------------------------------------------------
// Sequences and boxed vectors

namespace detail {
// Needs iterators that can be subtracted. The signed difference is not negative for a valid range,
// so the cast keeps its value.
template <class X>
std::size_t lengthOf(const X& xs) {
    return static_cast<std::size_t>(xs.end() - xs.begin());
}
// Ops::build is the only step that knows the container. The inputs need just begin() and end()
// with random access, so the two sides may even be different container types.
template <class Ops>
struct Positional {
    // f is called once per position in ascending order, and all calls are finished before the
    // container is built. C is the decayed result type, so a function returning a reference still
    // yields stored values.
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& f, const X& xs, const Y& ys) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        using C = std::decay_t<std::invoke_result_t<Fn&, Int, These<A, B>>>;
        // k is where the shared positions end. With n = 3 and m = 5, k is 3: the first loop fills
        // 0 to 2, the This loop is empty and the That loop fills 3 and 4, five slots in all.
        const std::size_t n = lengthOf(xs), m = lengthOf(ys), k = std::min(n, m);
        auto a = xs.begin();
        auto b = ys.begin();
        std::vector<C> out;
        out.reserve(std::max(n, m));
        for (std::size_t i = 0; i < k; ++i)
            out.push_back(f(Int(i), These<A, B>(These_<A, B>{a[i], b[i]})));
        // At most one of these two loops does anything, because k equals at least one of the
        // lengths. Both start at k, so the index goes on from the shared part without a gap or a
        // repeat.
        for (std::size_t i = k; i < n; ++i) out.push_back(f(Int(i), These<A, B>(This<A>{a[i]})));
        for (std::size_t i = k; i < m; ++i) out.push_back(f(Int(i), These<A, B>(That<B>{b[i]})));
        return Ops::build(std::move(out));
    }
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&& f, const X& xs, const Y& ys) {
        // Borrowing f is sound because ialignWith calls it eagerly and keeps no reference to it in
        // the result.
        return ialignWith([&f](Int, auto t) { return f(std::move(t)); }, xs, ys);
    }
    template <class X, class Y>
    static auto align(const X& xs, const Y& ys) {
        return alignWith(Id{}, xs, ys);
    }
    // One empty container per element type, made on first demand and shared.
    template <class A>
    static auto nil() {
        // The static belongs to this instantiation, so each element type has its own, and C++
        // makes its first initialisation thread-safe. The caller receives a copy, not a reference
        // to the static.
        static const auto empty = Ops::build(std::vector<A>());
        return empty;
    }
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& f, const X& xs, const Y& ys) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        using C = std::decay_t<std::invoke_result_t<Fn&, Int, const A&, const B&>>;
        // Stopping at the shorter length means the longer side's rest is never read and f never
        // sees it: lengths 3 and 5 give three results, and an empty side gives an empty container.
        const std::size_t k = std::min(lengthOf(xs), lengthOf(ys));
        auto a = xs.begin();
        auto b = ys.begin();
        std::vector<C> out;
        out.reserve(k);
        for (std::size_t i = 0; i < k; ++i) out.push_back(f(Int(i), a[i], b[i]));
        return Ops::build(std::move(out));
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&& f, const X& xs, const Y& ys) {
        return izipWith([&f](Int, const auto& a, const auto& b) { return f(a, b); }, xs, ys);
    }
    template <class X, class Y>
    static auto zip(const X& xs, const Y& ys) {
        return zipWith(MakePair{}, xs, ys);
    }
    template <class Fn, class X>
    static auto unzipWith(Fn&& f, const X& xs) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const ElemOf<X>&>>;
        std::vector<typename P::first_type> l;
        std::vector<typename P::second_type> r;
        l.reserve(lengthOf(xs));
        r.reserve(lengthOf(xs));
        for (const auto& x : xs) {
            // f runs once per element, and both halves come from that one result. Holding it in a
            // local lets each part be moved out, and one push to each side per step keeps the
            // halves equally long.
            P p = f(x);
            l.push_back(std::move(p.first));
            r.push_back(std::move(p.second));
        }
        return std::pair(Ops::build(std::move(l)), Ops::build(std::move(r)));
    }
    template <class X>
    static auto unzip(const X& xs) {
        return unzipWith(Id{}, xs);
    }
};
// The builder takes the finished vector by value and moves it on, so the caller gives up its
// buffer instead of having the elements copied here.
struct SeqBuild {
    template <class C>
    static Data::Sequence::Seq<C> build(std::vector<C> xs) {
        return Data::Sequence::Seq<C>::fromVector(std::move(xs));
    }
};
struct VectorBuild {
    template <class C>
    static Data::Vector::Vector<C> build(std::vector<C> xs) {
        return Data::Vector::Vector<C>::fromList(std::move(xs));
    }
};
} // namespace detail

// Six full specialisations for one tag, all on the same table. Positional has no unalign and no
// repeat, so neither class gets a specialisation here.
#define QZ_TESSIL_POSITIONAL(TAG, OPS)                                                             \
    template <>                                                                                    \
    struct TessilInstance<TAG> : detail::Positional<OPS> {};                                       \
    template <>                                                                                    \
    struct AlignInstance<TAG> : detail::Positional<OPS> {};                                        \
    template <>                                                                                    \
    struct ZipInstance<TAG> : detail::Positional<OPS> {};                                          \
    template <>                                                                                    \
    struct UnzipInstance<TAG> : detail::Positional<OPS> {};                                        \
    template <>                                                                                    \
    struct TessilWithIndexInstance<TAG> : detail::Positional<OPS> {};                              \
    template <>                                                                                    \
    struct ZipWithIndexInstance<TAG> : detail::Positional<OPS> {};
QZ_TESSIL_POSITIONAL(Data::Sequence::SeqF, detail::SeqBuild)

QZ_TESSIL_POSITIONAL(Data::Vector::VectorF, detail::VectorBuild)
#undef QZ_TESSIL_POSITIONAL

// ---------------------------------------------------------------------------------------------
// Ordered maps and integer maps

namespace detail {
// Everything here rests on both inputs iterating in strictly ascending key order under operator<.
// Each method emits keys in that same order without duplicates, which is what the builders need.
// Keys are compared with < alone, so K needs no operator==.
template <class K, class Build>
struct Keyed {
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& f, const X& xs, const Y& ys) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        using C = std::decay_t<std::invoke_result_t<Fn&, const K&, These<A, B>>>;
        std::vector<std::pair<K, C>> out;
        // An upper bound, reached when the maps share no key; every common key uses one slot
        // fewer.
        out.reserve(static_cast<std::size_t>(xs.size() + ys.size()));
        auto a = xs.begin(), ae = xs.end();
        auto b = ys.begin(), be = ys.end();
        // Runs until both sides are used up. Keys 1, 3 against 2, 3 give This at 1, That at 2 and
        // These at 3.
        while (a != ae || b != be) {
            // The end tests come before the key comparisons so that no end iterator is
            // dereferenced. If b is at its end, the loop condition guarantees that a is not, and
            // the next branch uses the same reasoning with the sides swapped.
            if (b == be || (a != ae && a->first < b->first)) {
                out.emplace_back(a->first, f(a->first, These<A, B>(This<A>{a->second})));
                ++a;
            } else if (a == ae || b->first < a->first) {
                out.emplace_back(b->first, f(b->first, These<A, B>(That<B>{b->second})));
                ++b;
            } else {
                // Neither side is at its end and neither key is smaller, so the keys are
                // equivalent. The left map's key is the one kept, and both sides advance; moving
                // only one would emit the key a second time.
                out.emplace_back(a->first,
                                 f(a->first, These<A, B>(These_<A, B>{a->second, b->second})));
                ++a;
                ++b;
            }
        }
        return Build::build(std::move(out));
    }
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&& f, const X& xs, const Y& ys) {
        return ialignWith([&f](const K&, auto t) { return f(std::move(t)); }, xs, ys);
    }
    template <class X, class Y>
    static auto align(const X& xs, const Y& ys) {
        return alignWith(Id{}, xs, ys);
    }
    template <class A>
    static auto nil() {
        static const auto empty = Build::build(std::vector<std::pair<K, A>>());
        return empty;
    }
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& f, const X& xs, const Y& ys) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        using C = std::decay_t<std::invoke_result_t<Fn&, const K&, const A&, const B&>>;
        std::vector<std::pair<K, C>> out;
        auto a = xs.begin(), ae = xs.end();
        auto b = ys.begin(), be = ys.end();
        // Ends as soon as one side runs out, since no later key can be common. The side with the
        // smaller key advances alone: 1, 3, 5 against 3, 4, 5 skips 1, emits 3, skips 4 and emits
        // 5.
        while (a != ae && b != be) {
            if (a->first < b->first)
                ++a;
            else if (b->first < a->first)
                ++b;
            else {
                out.emplace_back(a->first, f(a->first, a->second, b->second));
                ++a;
                ++b;
            }
        }
        return Build::build(std::move(out));
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&& f, const X& xs, const Y& ys) {
        return izipWith([&f](const K&, const auto& a, const auto& b) { return f(a, b); }, xs, ys);
    }
    template <class X, class Y>
    static auto zip(const X& xs, const Y& ys) {
        return zipWith(MakePair{}, xs, ys);
    }
    // Each half receives every key of the input in the same order, so the two results have the
    // same key set, and f is called once per entry.
    template <class Fn, class X>
    static auto unzipWith(Fn&& f, const X& xs) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const ElemOf<X>&>>;
        std::vector<std::pair<K, typename P::first_type>> l;
        std::vector<std::pair<K, typename P::second_type>> r;
        l.reserve(static_cast<std::size_t>(xs.size()));
        r.reserve(static_cast<std::size_t>(xs.size()));
        for (const auto& e : xs) {
            P p = f(e.second);
            l.emplace_back(e.first, std::move(p.first));
            r.emplace_back(e.first, std::move(p.second));
        }
        return std::pair(Build::build(std::move(l)), Build::build(std::move(r)));
    }
    template <class X>
    static auto unzip(const X& xs) {
        return unzipWith(Id{}, xs);
    }
    // f must return a These, whose here_type and there_type name the halves' value types.
    template <class Fn, class X>
    static auto unalignWith(Fn&& f, const X& xs) {
        using T = std::decay_t<std::invoke_result_t<Fn&, const ElemOf<X>&>>;
        std::vector<std::pair<K, typename T::here_type>> l;
        std::vector<std::pair<K, typename T::there_type>> r;
        for (const auto& e : xs) {
            T t = f(e.second);
            // here() and there() give null for a missing side, so a These value puts its key in
            // both halves and a one-sided value in one. {1: This x, 2: These y z} splits into {1:
            // x, 2: y} and {2: z}. Dropping keys from a sorted run leaves it sorted and unique, so
            // the builder's precondition still holds.
            if (const auto* a = t.here()) l.emplace_back(e.first, *a);
            if (const auto* b = t.there()) r.emplace_back(e.first, *b);
        }
        return std::pair(Build::build(std::move(l)), Build::build(std::move(r)));
    }
    template <class X>
    static auto unalign(const X& xs) {
        return unalignWith(Id{}, xs);
    }
};
struct MapBuild {
    template <class K, class V>
    static Data::Map::Map<K, V> build(std::vector<std::pair<K, V>> ps) {
        // fromSortedUnique relies on pairs that are already ascending and distinct; Keyed's loops
        // deliver them that way.
        return Data::Map::Map<K, V>::fromSortedUnique(std::move(ps));
    }
};
struct IntMapBuild {
    template <class V>
    static Data::IntMap::IntMap<V> build(std::vector<std::pair<Int, V>> ps) {
        // The integer map wraps an ordered map over Int, so signed comparison gives its order and
        // the merge in Keyed needs no special case for negative keys.
        return Data::IntMap::IntMap<V>(Data::Map::Map<Int, V>::fromSortedUnique(std::move(ps)));
    }
};
} // namespace detail

// TPL is the template header, passed in because the ordered map's specialisations stay generic in
// K while the integer map's are full ones.
#define QZ_TESSIL_KEYED(TPL, TAG, OPS)                                                             \
    TPL struct TessilInstance<TAG> : OPS {};                                                       \
    TPL struct AlignInstance<TAG> : OPS {};                                                        \
    TPL struct UnalignInstance<TAG> : OPS {};                                                      \
    TPL struct ZipInstance<TAG> : OPS {};                                                          \
    TPL struct UnzipInstance<TAG> : OPS {};                                                        \
    TPL struct TessilWithIndexInstance<TAG> : OPS {};                                              \
    TPL struct ZipWithIndexInstance<TAG> : OPS {};
// A bare comma inside template angle brackets would split a macro argument in two. This name is
// replaced only after the arguments have been separated, so the comma arrives intact.
#define QZ_COMMA ,
QZ_TESSIL_KEYED(template <class K>, Partial<Data::Map::MapF QZ_COMMA K>,
                detail::Keyed<K QZ_COMMA detail::MapBuild>)
QZ_TESSIL_KEYED(template <>, Data::IntMap::IntMapF, detail::Keyed<Int QZ_COMMA detail::IntMapBuild>)
#undef QZ_COMMA
#undef QZ_TESSIL_KEYED

// ---------------------------------------------------------------------------------------------
// Hash maps

namespace detail {
// K is fixed by the table, and the value types are deduced from each method's arguments, so both
// maps of a call must have the same key type.
template <class K>
struct HashMapOps {
    template <class V>
    using HM = Data::HashMap::Internal::HashMap<K, V>;

    template <class A, class B>
    static HM<These<A, B>> align(const HM<A>& a, const HM<B>& b) {
        using T = These<A, B>;
        namespace St = Data::HashMap::Internal::Strict;
        // The merge function runs only at keys found in both maps; entries found in one map pass
        // through with the This or That they were wrapped in. Both wrappings have value type T
        // because unionWith combines two values of one type into a third.
        return St::unionWith(
            [](const T& x, const T& y) -> T {
                // The tests also make the two dereferences valid: here() is set on a This and
                // there() on a That. The fall-through needs no return, as oops is declared
                // noreturn.
                if (x.isThis() && y.isThat()) return These_<A, B>{*x.here(), *y.there()};
                oops("Align HashMap: merge");
            },
            St::map([](const A& x) { return T(This<A>{x}); }, a),
            St::map([](const B& y) { return T(That<B>{y}); }, b));
    }
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const HM<A>& a, const HM<B>& b) {
        // f runs in a second pass over the merged map, so it sees finished These values and plays
        // no part in the merge itself.
        return Data::HashMap::Internal::Strict::map(std::forward<Fn>(f), align(a, b));
    }
    template <class A>
    static HM<A> nil() {
        return {};
    }
    template <class Fn, class A, class B>
    static auto zipWith(Fn&& f, const HM<A>& a, const HM<B>& b) {
        return Data::HashMap::Internal::Strict::intersectionWith(std::forward<Fn>(f), a, b);
    }
    template <class A, class B>
    static auto zip(const HM<A>& a, const HM<B>& b) {
        return zipWith(MakePair{}, a, b);
    }
    template <class Fn, class A, class B>
    static auto izipWith(Fn&& f, const HM<A>& a, const HM<B>& b) {
        // The key is handed to f before the two values, which matches the f(i, x, y) order of the
        // class.
        return Data::HashMap::Internal::Strict::intersectionWithKey(std::forward<Fn>(f), a, b);
    }
    template <class Fn, class A, class B>
    static auto ialignWith(Fn&& f, const HM<A>& a, const HM<B>& b) {
        return Data::HashMap::Internal::Strict::mapWithKey(std::forward<Fn>(f), align(a, b));
    }
    template <class A, class B>
    static auto unalign(const HM<These<A, B>>& m) {
        namespace St = Data::HashMap::Internal::Strict;
        // The map is walked twice, once for each side. A key with a These value survives both
        // passes, while a This or That survives one and is dropped by the other.
        return std::pair(
            St::mapMaybe([](const These<A, B>& t) { return Data::These::justHere(t); }, m),
            St::mapMaybe([](const These<A, B>& t) { return Data::These::justThere(t); }, m));
    }
    template <class Fn, class C>
    static auto unalignWith(Fn&& f, const HM<C>& m) {
        // This is the map from Internal, not the Strict one used by alignWith. Its result must
        // hold These values, which the two mapMaybe passes then inspect.
        return unalign(Data::HashMap::Internal::map(std::forward<Fn>(f), m));
    }
    template <class A, class B>
    static auto unzip(const HM<std::pair<A, B>>& m) {
        // Unlike in unalign, no entry can drop out: each half is a plain map over the same input
        // and so keeps all of its keys.
        return std::pair(
            Data::HashMap::Internal::map([](const std::pair<A, B>& p) { return p.first; }, m),
            Data::HashMap::Internal::map([](const std::pair<A, B>& p) { return p.second; }, m));
    }
    template <class Fn, class C>
    static auto unzipWith(Fn&& f, const HM<C>& m) {
        return unzip(Data::HashMap::Internal::map(std::forward<Fn>(f), m));
    }
};
} // namespace detail

// Partial specialisations, generic in the key type, so one set of tables covers hash maps over
// every K.
template <class K>
struct TessilInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};
template <class K>
struct AlignInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};
template <class K>
struct UnalignInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};
template <class K>
struct ZipInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};
template <class K>
struct UnzipInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};
template <class K>
struct TessilWithIndexInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};
template <class K>
struct ZipWithIndexInstance<Data::HashMap::Internal::HashMapF<K>> : detail::HashMapOps<K> {};

} // namespace qz::Data::Tessil::Internal
