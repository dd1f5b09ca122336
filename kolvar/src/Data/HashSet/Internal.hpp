#pragma once
// Persistent hash sets: a set is a hash map from its elements to the unit value, and most
// operations are the map's own on that map. Every stored unit is the one unit value, so
// inserting an element equal to one held alone in a Leaf keeps that Leaf (and the element
// stored first).
//
// Trie order: the order in which toList, the folds and elem visit the elements (children in
// ascending slice order, bucket pairs in array order); it depends on the elements' hashes and,
// inside one bucket, on the order they arrived in.
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Combine.hpp"
#include "Data/Functor/Classes.hpp"
#include "qz/IsList.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <concepts>
#include <functional>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::HashSet::Internal {

namespace HM = Data::HashMap::Internal;

template <class T>
struct HashSet {
    using value_type = T;
    using Map = HM::HashMap<T, Unit>;

    Map asMap;

    // The elements in trie order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        explicit const_iterator(typename Map::const_iterator it) : it_(std::move(it)) {}
        reference operator*() const noexcept { return it_->key; }
        pointer operator->() const noexcept { return &it_->key; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator t = *this;
            ++it_;
            return t;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        typename Map::const_iterator it_;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return const_iterator(asMap.begin()); }
    const_iterator end() const { return const_iterator(asMap.end()); }
};

// Constructor tag of the set.
struct HashSetF {
    template <class A>
    using apply = HashSet<A>;
};

namespace detail {
template <class T>
using Ops = HM::detail::Ops<T, Unit>;
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Construction and conversion

template <class T>
HashSet<T> empty() noexcept {
    return {};
}
template <HM::Key T>
HashSet<T> singleton(T x) {
    return {HM::singleton(std::move(x), unit)};
}
// fromList xs: built in place; of several equal elements the first stays when it is alone in a
// Leaf, while inside a bucket each later one replaces the earlier.
template <class R>
auto fromList(R&& xs) {
    using T = std::remove_cvref_t<decltype(*std::begin(xs))>;
    auto withUnit = [](const T& x) { return std::pair<const T&, Unit>(x, unit); };
    return HashSet<T>{HM::fromList(std::views::transform(xs, withUnit))};
}
// fromListN n xs ignores n.
template <class R>
auto fromListN(Int, R&& xs) {
    return Internal::fromList(std::forward<R>(xs));
}
template <class T>
const HM::HashMap<T, Unit>& toMap(const HashSet<T>& s) noexcept {
    return s.asMap;
}
// fromMap m: the map's values are not looked at.
template <class T>
HashSet<T> fromMap(HM::HashMap<T, Unit> m) noexcept {
    return {std::move(m)};
}
// keysSet m: every value replaced by the unit; the same keys, hashes and shape, new nodes.
template <class K, class V>
HashSet<K> keysSet(const HM::HashMap<K, V>& m) {
    return {HM::fmapConst(unit, m)};
}
// The elements in trie order, as a list produced on demand: taking a cell walks the trie only
// as far as that cell's element.
template <class T>
qz::List<T> toList(const HashSet<T>& s) {
    return HM::keys(s.asMap);
}
namespace detail {
// The same elements all at once, for the class tables whose lists are vectors.
template <class T>
std::vector<T> toVector(const HashSet<T>& s) {
    return HM::detail::vectorOf(s.asMap, HM::detail::KeyOf{});
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Queries and single elements

template <class T>
bool null(const HashSet<T>& s) noexcept {
    return s.asMap.isEmpty();
}
template <class T>
Int size(const HashSet<T>& s) noexcept {
    return HM::size(s.asMap);
}
template <HM::Key T>
bool member(const T& x, const HashSet<T>& s) {
    return HM::member(x, s.asMap);
}
// lookupElement x s: the stored element equal to x (not x itself).
template <HM::Key T>
std::optional<T> lookupElement(const T& x, const HashSet<T>& s) {
    if (const T* k = HM::lookupKeyInSubtree(0, HM::hash(x), x, s.asMap)) return *k;
    return std::nullopt;
}
template <HM::Key T>
HashSet<T> insert(T x, const HashSet<T>& s) {
    return {HM::insert(std::move(x), unit, s.asMap)};
}
template <HM::Key T>
HashSet<T> delete_(const T& x, const HashSet<T>& s) {
    return {HM::delete_(x, s.asMap)};
}

// ---------------------------------------------------------------------------------------------
// Set algebra

// union s t: of two equal elements, the one of s.
template <class T>
HashSet<T> union_(const HashSet<T>& s, const HashSet<T>& t) {
    return {HM::union_(s.asMap, t.asMap)};
}
// unions ss: ((empty ∪ s1) ∪ s2) ∪ ... ∪ sn.
template <class T>
HashSet<T> unions(const std::vector<HashSet<T>>& ss) {
    HashSet<T> acc;
    for (const HashSet<T>& s : ss) acc = Internal::union_(acc, s);
    return acc;
}
template <class T>
HashSet<T> difference(const HashSet<T>& s, const HashSet<T>& t) {
    return {HM::difference(s.asMap, t.asMap)};
}
template <class T>
HashSet<T> intersection(const HashSet<T>& s, const HashSet<T>& t) {
    return {HM::intersection(s.asMap, t.asMap)};
}
template <class T>
bool isSubsetOf(const HashSet<T>& s, const HashSet<T>& t) {
    return HM::isSubmapOfBy([](Unit, Unit) { return true; }, s.asMap, t.asMap);
}
template <class T>
bool disjoint(const HashSet<T>& s, const HashSet<T>& t) {
    return HM::disjointSubtrees(0, s.asMap, t.asMap);
}

// ---------------------------------------------------------------------------------------------
// Mapping and filtering

// map f s: f of each element inserted in trie order, in place; equal images resolve as in
// fromList.
template <class T, class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
HashSet<U> map(F&& f, const HashSet<T>& s) {
    HM::HashMap<U, Unit> m;
    auto g = [&](const HM::L<T, Unit>& p) { m = HM::unsafeInsert(U(f(p.key)), unit, std::move(m)); };
    detail::Ops<T>::forEach(s.asMap.node(), g);
    return {std::move(m)};
}
// filter p s: the kept Leaf nodes and bucket pairs are s's own; branches are new.
template <class T, class P>
HashSet<T> filter(P&& p, const HashSet<T>& s) {
    return {HM::filterWithKey([&p](const T& x, Unit) { return static_cast<bool>(p(x)); }, s.asMap)};
}

// ---------------------------------------------------------------------------------------------
// Folds (Foldable)

// foldr f z s = f x1 (f x2 (... (f xn z))); foldl f z s = f (... (f (f z x1) x2) ...) xn. The
// strict folds evaluate z first, even for the empty set, and every accumulator f gives before
// the next step (a qz::Lazy or lazy list is forced to its outermost constructor), so no chain
// of pending steps builds up; the lazy folds that take the accumulator's value walk the same
// way without evaluating.
template <class T, class F, class B>
B foldr_(F&& f, B z, const HashSet<T>& s) {
    auto g = [&f](const HM::L<T, Unit>& p, B acc) -> B { return f(p.key, std::move(acc)); };
    return HM::detail::foldrPairs<true>(g, std::move(z), s.asMap);
}
template <class T, class F, class B>
B foldl_(F&& f, B z, const HashSet<T>& s) {
    auto g = [&f](B acc, const HM::L<T, Unit>& p) -> B { return f(std::move(acc), p.key); };
    return HM::detail::foldlPairs<true>(g, std::move(z), s.asMap);
}
// foldr f z s, lazy in the accumulator: with z given as a Lazy, or f taking its second
// argument as a Lazy<B>, f receives the rest of the fold deferred, and a step that does not
// force it ends the fold there (the rest of the trie is not visited). An f that takes the
// accumulator's value needs it first, so that form is the strict walk from the last element.
template <class T, class F, class B>
B foldr(F&& f, Lazy<B> z, const HashSet<T>& s) {
    auto step = [f = std::decay_t<F>(std::forward<F>(f))](const HM::L<T, Unit>& p, Lazy<B> rest) -> B {
        return f(p.key, std::move(rest));
    };
    return HM::detail::foldrLazy<B>(s.asMap, std::move(step), std::move(z));
}
template <class T, class F, class B>
B foldr(F&& f, B z, const HashSet<T>& s) {
    if constexpr (std::is_invocable_v<F&, const T&, B>) {
        auto g = [&f](const HM::L<T, Unit>& p, B acc) -> B { return f(p.key, std::move(acc)); };
        return HM::detail::foldrPairs<false>(g, std::move(z), s.asMap);
    } else
        return Internal::foldr(std::forward<F>(f), Lazy<B>::ready(std::move(z)), s);
}
// foldl f z s, lazy in the accumulator, the mirror image of foldr: with z given as a Lazy, or
// f taking its first argument as a Lazy<B>, the outermost application is the last element's,
// and f receives the fold of the elements before it deferred; a step that does not force it
// ends the fold there. An f that takes the accumulator's value is the strict walk from the
// first element, with the same result.
template <class T, class F, class B>
B foldl(F&& f, Lazy<B> z, const HashSet<T>& s) {
    auto step = [f = std::decay_t<F>(std::forward<F>(f))](Lazy<B> before,
                                                          const HM::L<T, Unit>& p) -> B {
        return f(std::move(before), p.key);
    };
    return HM::detail::foldlLazy<B>(s.asMap, std::move(step), std::move(z));
}
template <class T, class F, class B>
B foldl(F&& f, B z, const HashSet<T>& s) {
    if constexpr (std::is_invocable_v<F&, B, const T&>) {
        auto g = [&f](B acc, const HM::L<T, Unit>& p) -> B { return f(std::move(acc), p.key); };
        return HM::detail::foldlPairs<false>(g, std::move(z), s.asMap);
    } else
        return Internal::foldl(std::forward<F>(f), Lazy<B>::ready(std::move(z)), s);
}
// foldMap f s in the monoid M: each node's parts combined from the right.
template <class M, class T, class F>
M foldMap(F&& f, const HashSet<T>& s) {
    auto g = [&f](const HM::L<T, Unit>& p) -> M { return f(p.key); };
    return detail::Ops<T>::template foldMapNode<M>(s.asMap.node(), g);
}
template <class T>
T fold(const HashSet<T>& s) {
    return Internal::foldMap<T>([](const T& x) { return x; }, s);
}
// foldMap' f s: acc := acc <> f(x) from mempty, in trie order.
template <class M, class T, class F>
M foldMap_(F&& f, const HashSet<T>& s) {
    M acc = qz::mempty<M>();
    auto g = [&](const HM::L<T, Unit>& p) { qz::mappendInto(acc, M(f(p.key))); };
    detail::Ops<T>::forEach(s.asMap.node(), g);
    return acc;
}
// foldr1 f s: lazy as foldr when f takes its second argument as a Lazy<T>.
template <class T, class F>
T foldr1(F&& f, const HashSet<T>& s) {
    if constexpr (!std::is_invocable_v<F&, const T&, T>)
        return HM::detail::foldr1Lazy<T>(std::forward<F>(f), s.asMap, [](const HM::L<T, Unit>& p) -> const T& { return p.key; });
    else {
        std::optional<T> acc;
        auto g = [&](const HM::L<T, Unit>& p) { acc = acc ? f(p.key, std::move(*acc)) : p.key; };
        detail::Ops<T>::forEachRev(s.asMap.node(), g);
        if (!acc) HM::detail::emptyStructure("foldr1");
        return std::move(*acc);
    }
}
template <class T, class F>
T foldl1(F&& f, const HashSet<T>& s) {
    std::optional<T> acc;
    auto g = [&](const HM::L<T, Unit>& p) { acc = acc ? f(std::move(*acc), p.key) : p.key; };
    detail::Ops<T>::forEach(s.asMap.node(), g);
    if (!acc) HM::detail::emptyStructure("foldl1");
    return std::move(*acc);
}
template <class T>
Int length(const HashSet<T>& s) noexcept {
    return HM::size(s.asMap);
}
// elem x s: x == y for the elements in trie order (x on the left), up to the first match.
template <class T>
bool elem(const T& x, const HashSet<T>& s) {
    auto g = [&x](const HM::L<T, Unit>& p) { return static_cast<bool>(x == p.key); };
    return detail::Ops<T>::anyOf(s.asMap.node(), g);
}
// maximum: of equal elements the later in trie order; minimum: the earlier.
template <class T>
T maximum(const HashSet<T>& s) {
    std::optional<T> acc;
    auto g = [&](const HM::L<T, Unit>& p) {
        if (!acc || qz::compare(*acc, p.key) != GT) acc = p.key;
    };
    detail::Ops<T>::forEach(s.asMap.node(), g);
    if (!acc) HM::detail::emptyStructure("maximum");
    return std::move(*acc);
}
template <class T>
T minimum(const HashSet<T>& s) {
    std::optional<T> acc;
    auto g = [&](const HM::L<T, Unit>& p) {
        if (!acc || qz::compare(*acc, p.key) == GT) acc = p.key;
    };
    detail::Ops<T>::forEach(s.asMap.node(), g);
    if (!acc) HM::detail::emptyStructure("minimum");
    return std::move(*acc);
}
// sum = ((0 + x1) + x2) + ...; product = ((1 * x1) * x2) * ...
template <class T>
T sum(const HashSet<T>& s) {
    return Internal::foldl_([](T acc, const T& x) { return acc + x; }, T(0), s);
}
template <class T>
T product(const HashSet<T>& s) {
    return Internal::foldl_([](T acc, const T& x) { return acc * x; }, T(1), s);
}

// ---------------------------------------------------------------------------------------------
// Semigroup and Monoid

template <class T>
HashSet<T> append(const HashSet<T>& s, const HashSet<T>& t) {
    return Internal::union_(s, t);
}
template <class T>
HashSet<T> mappend(const HashSet<T>& s, const HashSet<T>& t) {
    return Internal::union_(s, t);
}
template <class T>
HashSet<T> mempty() noexcept {
    return {};
}
// sconcat (s1 :| [s2, ..., sn]) = s1 ∪ (s2 ∪ (... ∪ sn)).
template <class T>
HashSet<T> sconcat(const qz::NonEmpty<HashSet<T>>& ss) {
    return {HM::sconcat(qz::NonEmpty<HM::HashMap<T, Unit>>{
        ss.head.asMap, [&] {
            std::vector<HM::HashMap<T, Unit>> ms;
            ms.reserve(ss.tail.size());
            for (const HashSet<T>& s : ss.tail) ms.push_back(s.asMap);
            return ms;
        }()})};
}
// mconcat [s1, ..., sn] = s1 ∪ (s2 ∪ (... ∪ (sn ∪ empty))).
template <class T>
HashSet<T> mconcat(const std::vector<HashSet<T>>& ss) {
    HashSet<T> acc;
    for (std::size_t i = ss.size(); i-- > 0;) acc = Internal::union_(ss[i], acc);
    return acc;
}
// stimes n s: empty for 0, s itself for more; a negative n is refused as the map refuses it.
template <class N, HM::Key T>
HashSet<T> stimes(N n, const HashSet<T>& s) {
    return {HM::stimes(n, s.asMap)};
}

// ---------------------------------------------------------------------------------------------
// Equality, ordering, showing and reading

// Equal when the tries have the same shape with equal elements; buckets as unordered
// collections.
template <class T>
bool operator==(const HashSet<T>& s, const HashSet<T>& t) {
    return HM::equalKeys(s.asMap, t.asMap);
}
template <class Eq, class T1, class T2>
bool liftEq(Eq&& eq, const HashSet<T1>& s, const HashSet<T2>& t) {
    return HM::equalKeys1(std::forward<Eq>(eq), s.asMap, t.asMap);
}
namespace detail {
inline Ordering unitCompare(Unit, Unit) noexcept { return EQ; }
} // namespace detail
template <class Cmp, class T1, class T2>
Ordering liftCompare(Cmp&& c, const HashSet<T1>& s, const HashSet<T2>& t) {
    return HM::cmp(std::forward<Cmp>(c), detail::unitCompare, s.asMap, t.asMap);
}
template <class T>
    requires std::three_way_comparable<T>
Ordering compare(const HashSet<T>& s, const HashSet<T>& t) {
    return Internal::liftCompare([](const T& x, const T& y) { return qz::compare(x, y); }, s, t);
}
// The order as C++ compares (qz::compare, and sets of sets); the operators below keep the
// class's own derivation of each comparison.
template <class T>
    requires std::three_way_comparable<T>
std::strong_ordering operator<=>(const HashSet<T>& x, const HashSet<T>& y) {
    return qz::toStrongOrdering(Internal::compare(x, y));
}
// x < y compares y with x; x >= y is y <= x.
template <class T>
    requires std::three_way_comparable<T>
bool operator<=(const HashSet<T>& x, const HashSet<T>& y) {
    return Internal::compare(x, y) != GT;
}
template <class T>
    requires std::three_way_comparable<T>
bool operator<(const HashSet<T>& x, const HashSet<T>& y) {
    return Internal::compare(y, x) == GT;
}
template <class T>
    requires std::three_way_comparable<T>
bool operator>(const HashSet<T>& x, const HashSet<T>& y) {
    return Internal::compare(x, y) == GT;
}
template <class T>
    requires std::three_way_comparable<T>
bool operator>=(const HashSet<T>& x, const HashSet<T>& y) {
    return y <= x;
}
template <class T>
    requires std::three_way_comparable<T>
const HashSet<T>& max(const HashSet<T>& x, const HashSet<T>& y) {
    return Internal::compare(x, y) == GT ? x : y;
}
template <class T>
    requires std::three_way_comparable<T>
const HashSet<T>& min(const HashSet<T>& x, const HashSet<T>& y) {
    return Internal::compare(x, y) == GT ? y : x;
}

// liftShowsPrec sp sl d s: "fromList " and the elements by sl; parenthesised above 10.
template <class SP, class SL, class T>
void liftShowsPrec(SP&&, SL&& sl, Int d, const HashSet<T>& s, String& out) {
    if (d > 10) out.push_back(U'(');
    out.append(U"fromList ");
    std::vector<T> xs = detail::toVector(s);
    sl(std::span<const T>(xs.data(), xs.size()), out);
    if (d > 10) out.push_back(U')');
}
template <class SP, class SL, class T>
void liftShowList(SP&& sp, SL&& sl, std::span<const HashSet<T>> ss, String& out) {
    showListWith([&](const HashSet<T>& s, String& o) { Internal::liftShowsPrec(sp, sl, Int{0}, s, o); }, ss, out);
}

// ---------------------------------------------------------------------------------------------
// Data descriptions and quotation

// HashSet, a type constructor of one type argument.
const Typeable::TyCon& hashSetTyCon();
// "Data.HashSet.Internal.HashSet", algebraic, with the one constructor fromListConstr.
const Data::Data_::DataType& hashSetDataType();
// "fromList" (no field labels, prefix), computed once on first use and shared.
const Data::Data_::Constr& fromListConstr();
namespace detail {
[[noreturn]] void gunfoldNotFromList();
// The constructor HashSet applied to a lifted map (Internal.cpp); E is always Syntax::Exp, a
// parameter only as in HashMap's lifted trees.
template <class E>
E liftedSet(E map);
} // namespace detail

} // namespace qz::Data::HashSet::Internal

// ---------------------------------------------------------------------------------------------
// Instances of the platform's classes: the underlying map's, with the unit's for the values.

template <class T>
struct qz::TagOfTrait<qz::Data::HashSet::Internal::HashSet<T>> {
    using type = qz::Data::HashSet::Internal::HashSetF;
};

template <qz::Show T>
struct qz::ShowInstance<qz::Data::HashSet::Internal::HashSet<T>>
    : qz::ShowDefaults<qz::Data::HashSet::Internal::HashSet<T>> {
    static void showsPrec(qz::Int d, const qz::Data::HashSet::Internal::HashSet<T>& s, qz::String& out) {
        qz::Data::HashSet::Internal::liftShowsPrec([](auto&&...) {},
                                                   [](std::span<const T> xs, qz::String& o) { qz::showList(xs, o); },
                                                   d, s, out);
    }
};

// read: "fromList" and the element list, under any parentheses; nothing above precedence 10.
template <qz::Data::HashMap::Internal::Key T>
    requires qz::Read<T>
struct qz::ReadInstance<qz::Data::HashSet::Internal::HashSet<T>>
    : qz::ReadDefaults<qz::Data::HashSet::Internal::HashSet<T>>, qz::ReadPrecDefaults<qz::Data::HashSet::Internal::HashSet<T>> {
    static qz::ReadS<qz::Data::HashSet::Internal::HashSet<T>> readsPrec(qz::Int d, std::u32string_view s) {
        return qz::parens(
            [](qz::Int p, std::u32string_view in) {
                qz::ReadS<qz::Data::HashSet::Internal::HashSet<T>> out;
                if (p > 10) return out;
                auto name = qz::expectP(qz::Lexeme::Kind::Ident, U"fromList", in);
                if (!name) return out;
                for (auto& [xs, rest] : qz::readList<T>(*name))
                    out.emplace_back(qz::Data::HashSet::Internal::fromList(xs), rest);
                return out;
            },
            d, s);
    }
};

template <qz::Data::HashMap::Internal::Key T>
struct qz::Data::Hashable::Class::HashableInstance<qz::Data::HashSet::Internal::HashSet<T>> {
    static qz::Int hashWithSalt(qz::Int salt, const qz::Data::HashSet::Internal::HashSet<T>& s) {
        return HashableInstance<qz::Data::HashMap::Internal::HashMap<T, qz::Unit>>::hashWithSalt(salt, s.asMap);
    }
    static qz::Int hash(const qz::Data::HashSet::Internal::HashSet<T>& s) { return hashWithSalt(defaultSalt, s); }
};
template <>
struct qz::Data::Hashable::Class::Hashable1Instance<qz::Data::HashSet::Internal::HashSetF> {
    template <class H, class T>
    static qz::Int liftHashWithSalt(const H& h, qz::Int salt, const qz::Data::HashSet::Internal::HashSet<T>& s) {
        auto hv = [](qz::Int sl, qz::Unit u) { return qz::Data::Hashable::Class::hashWithSalt(sl, u); };
        return qz::Data::HashMap::Internal::liftHashWithSalt2(h, hv, salt, s.asMap);
    }
};

template <>
struct qz::Control::Vesk::NFData1Instance<qz::Data::HashSet::Internal::HashSetF> {
    template <class R, class T>
    static void liftRnf(const R& r, const qz::Data::HashSet::Internal::HashSet<T>& s) {
        NFData2Instance<qz::Data::HashMap::Internal::HashMapF2>::liftRnf2(r, rnfFn, s.asMap);
    }
};
template <qz::Control::Vesk::NFData T>
struct qz::Control::Vesk::NFDataInstance<qz::Data::HashSet::Internal::HashSet<T>> {
    static void rnf(const qz::Data::HashSet::Internal::HashSet<T>& s) {
        NFData2Instance<qz::Data::HashMap::Internal::HashMapF2>::liftRnf2(rnfFn, rnfFn, s.asMap);
    }
};

template <qz::Data::Typeable::Typeable T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashSet::Internal::HashSet<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::HashSet::Internal::hashSetTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashSet::Internal::HashSetF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::HashSet::Internal::hashSetTyCon(), {}); }
};

// A set shows generic code the constructor fromList applied to its element list.
template <qz::Data::Data_::Data T>
    requires qz::Data::HashMap::Internal::Key<T>
struct qz::Data::Data_::DataInstance<qz::Data::HashSet::Internal::HashSet<T>>
    : qz::Data::Data_::DataDefaults<qz::Data::HashSet::Internal::HashSet<T>> {
    using Set = qz::Data::HashSet::Internal::HashSet<T>;
    using Elems = std::vector<T>;

    static std::function<Set(Elems)> fromListFunction() {
        return [](Elems xs) { return qz::Data::HashSet::Internal::fromList(xs); };
    }
    template <class C, class Kf, class Z>
    static App<C, Set> gfoldl(Kf&& k, Z&& z, const Set& s) {
        return k(z(fromListFunction()), qz::Data::HashSet::Internal::detail::toVector(s));
    }
    template <class C, class Kf, class Z>
    static App<C, Set> gunfold(Kf&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) == 1) return k(std::type_identity<Elems>{}, z(fromListFunction()));
        qz::Data::HashSet::Internal::detail::gunfoldNotFromList();
    }
    static Constr toConstr(const Set&) { return qz::Data::HashSet::Internal::fromListConstr(); }
    static DataType dataTypeOf(const Set&) { return qz::Data::HashSet::Internal::hashSetDataType(); }
    // f at the element type, when the requested constructor is HashSet.
    template <class T1, class C, class F>
    static std::optional<App<C, Set>> dataCast1(F&& f) {
        if constexpr (detail::AppliesTo<T1, T> && Typeable::Typeable<T1>) {
            if constexpr (std::is_same_v<App<T1, T>, Set>) {
                if (Typeable::someTypeRep<T1>() == Typeable::mkTrCon(qz::Data::HashSet::Internal::hashSetTyCon(), {}))
                    return f(std::type_identity<T>{});
            }
        }
        return std::nullopt;
    }
};

// lift: the constructor HashSet applied to the lifted map.
template <qz::Language::Lomen::Zyntax::Syntax::Lift T>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::HashSet::Internal::HashSet<T>> {
    using Set = qz::Data::HashSet::Internal::HashSet<T>;
    using E = typename qz::Data::HashMap::Internal::Array::detail::LiftedExp<Set>::type;
    static Q<E> lift(const Set& s) {
        return QM::fmap(
            [](E map) { return qz::Data::HashSet::Internal::detail::liftedSet(std::move(map)); },
            Syntax::lift(s.asMap));
    }
    static Q<TExp<Set>> liftTyped(const Set& s) {
        using TM = TExp<typename Set::Map>;
        return QM::fmap(
            [](TM map) {
                return TExp<Set>{
                    qz::Data::HashSet::Internal::detail::liftedSet(std::move(map.unType))};
            },
            Syntax::liftTyped(s.asMap));
    }
};

// The semigroup and monoid of union and the list-literal table, each method the set's own
// function of that name.
template <qz::Data::HashMap::Internal::Key T>
struct qz::SemigroupInstance<qz::Data::HashSet::Internal::HashSet<T>>
    : qz::SemigroupDefaults<qz::Data::HashSet::Internal::HashSet<T>> {
    using Set = qz::Data::HashSet::Internal::HashSet<T>;
    static Set append(const Set& s, const Set& t) { return qz::Data::HashSet::Internal::append(s, t); }
    static Set sconcat(const qz::NonEmpty<Set>& ss) { return qz::Data::HashSet::Internal::sconcat(ss); }
    template <qz::IntegralCount N>
    static Set stimes(const N& n, const Set& s) {
        return qz::Data::HashSet::Internal::stimes(n, s);
    }
};
template <qz::Data::HashMap::Internal::Key T>
struct qz::MonoidInstance<qz::Data::HashSet::Internal::HashSet<T>> {
    using Set = qz::Data::HashSet::Internal::HashSet<T>;
    static Set mempty() noexcept { return qz::Data::HashSet::Internal::mempty<T>(); }
    static Set mappend(const Set& s, const Set& t) { return qz::Data::HashSet::Internal::mappend(s, t); }
    static Set mconcat(const std::vector<Set>& ss) { return qz::Data::HashSet::Internal::mconcat(ss); }
};
template <qz::Data::HashMap::Internal::Key T>
struct qz::IsListInstance<qz::Data::HashSet::Internal::HashSet<T>> {
    using Item = T;
    using Set = qz::Data::HashSet::Internal::HashSet<T>;
    static Set fromList(const std::vector<T>& xs) { return qz::Data::HashSet::Internal::fromList(xs); }
    static Set fromListN(Int n, const std::vector<T>& xs) { return qz::Data::HashSet::Internal::fromListN(n, xs); }
    static std::vector<T> toList(const Set& s) {
        return qz::Data::HashSet::Internal::detail::toVector(s);
    }
};

// The lifted equality, ordering and rendering of HashSet, the set's own functions of those names.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::HashSet::Internal::HashSetF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::HashSet::Internal::HashSet<A>& s,
                       const qz::Data::HashSet::Internal::HashSet<B>& t) {
        return qz::Data::HashSet::Internal::liftEq(eq, s, t);
    }
};
template <>
struct qz::Data::Functor::Classes::Ord1Instance<qz::Data::HashSet::Internal::HashSetF> {
    template <class C, class A, class B>
    static qz::Ordering liftCompare(C& cmp, const qz::Data::HashSet::Internal::HashSet<A>& s,
                                    const qz::Data::HashSet::Internal::HashSet<B>& t) {
        return qz::Data::HashSet::Internal::liftCompare(cmp, s, t);
    }
};
// sl is given the elements as a list (std::vector), as every lifted renderer gives them.
template <>
struct qz::Data::Functor::Classes::Show1Instance<qz::Data::HashSet::Internal::HashSetF> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP& sp, SL& sl, qz::Int d, const qz::Data::HashSet::Internal::HashSet<A>& s,
                              qz::String& out) {
        qz::Data::HashSet::Internal::liftShowsPrec(
            sp, [&sl](std::span<const A> xs, qz::String& o) { sl(std::vector<A>(xs.begin(), xs.end()), o); }, d, s,
            out);
    }
};

// The generic folds of sets: wherever a set can be named, so can its tables.
#include "Data/HashSet/Foldable.hpp"
