/*
 * Wraps Map::Map with Int keys so that integer maps are a type of their own, with their own tag,
 * show instance and type representation. The free functions unwrap with asMap, call their Map
 * counterpart and wrap any map that comes back, so ordering, duplicate handling and cost are those
 * of Map. No function changes its argument; insert returns a new map. The instance header is
 * included last because it needs IntMap and IntMapF to be complete.
 */
#pragma once
// Maps keyed by machine integers, in ascending signed key order (negative keys first). The
// same sorted-array representation as Data/Map.hpp, as a type of its own.
#include "Data/Functor/Classes.hpp"
#include "Data/Map.hpp"
#include "Data/Typeable.hpp"

namespace qz::Data::IntMap {

using Key = Int;

// Copies share one immutable array through the inner map. Iterators are plain pointers into that
// array, so they stay valid only while some map still holds it.
template <class V>
class IntMap {
public:
    using value_type = std::pair<Int, V>;
    using const_iterator = const value_type*;

    IntMap() noexcept = default;
    // Explicit, so an ordinary Map with Int keys does not turn into an IntMap unnoticed.
    explicit IntMap(Map::Map<Int, V> m) noexcept : m_(std::move(m)) {}

    Int size() const noexcept { return m_.size(); }
    bool null() const noexcept { return m_.null(); }
    const_iterator begin() const noexcept { return m_.begin(); }
    const_iterator end() const noexcept { return m_.end(); }
    // Refers to a member of this object, so the reference must not outlive it.
    const Map::Map<Int, V>& asMap() const noexcept { return m_; }

    friend bool operator==(const IntMap&, const IntMap&) = default;
    // Lexicographic over the ascending pairs, key before value: a map that is a proper prefix of
    // another orders before it.
    friend auto operator<=>(const IntMap& a, const IntMap& b) { return a.m_ <=> b.m_; }

private:
    Map::Map<Int, V> m_;
};

template <class V>
IntMap<V> empty() {
    return IntMap<V>();
}
template <class V>
IntMap<V> singleton(Int k, V v) {
    return IntMap<V>(Map::singleton(k, std::move(v)));
}
// For a key given more than once, the last value is kept.
template <class V>
IntMap<V> fromList(std::vector<std::pair<Int, V>> xs) {
    // The sort is stable, which is what makes "last" mean last in the input: (2,a), (1,b), (2,c)
    // gives (1,b), (2,c).
    return IntMap<V>(Map::fromList(std::move(xs)));
}
// Skips the sort, so the keys must already ascend; equal neighbours keep the later value. A key
// smaller than the one before it replaces that entry: keys 1, 3, 2 end up as 1, 2.
template <class V>
IntMap<V> fromAscList(std::vector<std::pair<Int, V>> xs) {
    return IntMap<V>(Map::fromAscList(std::move(xs)));
}
// Neither sorts nor merges. Keys that are not strictly ascending would break the binary search
// behind lookup, member and insert.
template <class V>
IntMap<V> fromDistinctAscList(std::vector<std::pair<Int, V>> xs) {
    return IntMap<V>(Map::fromDistinctAscList(std::move(xs)));
}
template <class V>
std::vector<std::pair<Int, V>> toAscList(const IntMap<V>& m) {
    return Map::toAscList(m.asMap());
}
template <class V>
std::vector<std::pair<Int, V>> toList(const IntMap<V>& m) {
    return Map::toAscList(m.asMap());
}
template <class V>
std::vector<Int> keys(const IntMap<V>& m) {
    return Map::keys(m.asMap());
}
template <class V>
std::vector<V> elems(const IntMap<V>& m) {
    return Map::elems(m.asMap());
}
template <class V>
Int size(const IntMap<V>& m) noexcept {
    return m.size();
}
template <class V>
bool null(const IntMap<V>& m) noexcept {
    return m.null();
}
// Returns a copy of the value, or nullopt when the key is absent.
template <class V>
std::optional<V> lookup(Int k, const IntMap<V>& m) {
    return Map::lookup(k, m.asMap());
}
template <class V>
bool member(Int k, const IntMap<V>& m) {
    return Map::member(k, m.asMap());
}
// V is deduced from the map alone, so v may be anything that converts to it. The whole array is
// copied, so building a large map by repeated inserts costs quadratic time; fromList sorts once.
template <class V>
IntMap<V> insert(Int k, std::type_identity_t<V> v, const IntMap<V>& m) {
    return IntMap<V>(Map::insert(k, std::move(v), m.asMap()));
}
// Calls f(key, value, accumulator) from the greatest key down; an empty map returns z.
template <class F, class B, class V>
B foldrWithKey(F f, B z, const IntMap<V>& m) {
    return Map::foldrWithKey(std::move(f), std::move(z), m.asMap());
}
// Calls f(accumulator, key, value) from the smallest key up.
template <class F, class B, class V>
B foldlWithKey(F f, B z, const IntMap<V>& m) {
    return Map::foldlWithKey(std::move(f), std::move(z), m.asMap());
}
template <class F, class B, class V>
B foldr(F f, B z, const IntMap<V>& m) {
    return Map::foldr(std::move(f), std::move(z), m.asMap());
}
template <class F, class B, class V>
B foldl(F f, B z, const IntMap<V>& m) {
    return Map::foldl(std::move(f), std::move(z), m.asMap());
}

// Stands for IntMap without its value type; the instances are specialised on it, and apply puts
// the value type back.
struct IntMapF {
    template <class V>
    using apply = IntMap<V>;
};

} // namespace qz::Data::IntMap

template <class V>
struct qz::TagOfTrait<qz::Data::IntMap::IntMap<V>> {
    using type = qz::Data::IntMap::IntMapF;
};

template <qz::Show V>
struct qz::ShowInstance<qz::Data::IntMap::IntMap<V>> : qz::ShowDefaults<qz::Data::IntMap::IntMap<V>> {
    // Prints as the underlying map does, "fromList [(1,'a')]", with no sign of the wrapper.
    static void showsPrec(Int d, const qz::Data::IntMap::IntMap<V>& m, String& out) {
        qz::showsPrec(d, m.asMap(), out);
    }
};

// The run-time type representation: package "containers", module "Data.IntMap"; the tag stands
// for the bare constructor.
namespace qz::Data::IntMap::detail {
// Built on the first call and then shared; being a static of an inline function, it is one object
// for the whole program.
inline const Typeable::TyCon& intMapTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"containers", U"Data.IntMap", U"IntMap", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::IntMap::detail
template <qz::Data::Typeable::Typeable V>
struct qz::Data::Typeable::TypeableInstance<qz::Data::IntMap::IntMap<V>> {
    static SomeTypeRep typeRep() { return applyTyCon<V>(qz::Data::IntMap::detail::intMapTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::IntMap::IntMapF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::IntMap::detail::intMapTyCon(), {}); }
};

// The lifted equality: the sizes, then the entries in ascending key order, the keys by ==.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::IntMap::IntMapF> {
    // The value types may differ, since eq alone compares the values.
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::IntMap::IntMap<A>& x,
                       const qz::Data::IntMap::IntMap<B>& y) {
        // Equal sizes let the loop test only x's end while j advances in step.
        if (x.size() != y.size()) return false;
        auto j = y.begin();
        for (auto i = x.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !eq(i->second, j->second)) return false;
        return true;
    }
};

// The generic maps, folds and traversals: wherever the container can be named, so can its
// tables.
#include "Data/IntMap/Foldable.hpp"
