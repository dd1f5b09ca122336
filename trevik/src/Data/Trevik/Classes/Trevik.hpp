#pragma once
// The class tables of Trevik over its constructor tag: Functor to MonadPlus, Foldable and
// Traversable, each built on the module's operations; its Semigroup and Monoid tables, its
// type representation, the string and list literal tables and deep evaluation.
// Data/Trevik/Internal.hpp includes this header.
#include "Control/Vesk.hpp"
#include "Data/String.hpp"
#include "Data/Trevik/Internal.hpp"
#include "Data/Typeable.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IsList.hpp"
#include "qz/Monoid.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Traversable.hpp"

#include <string>
#include <type_traits>
#include <vector>

namespace qz::Data::Trevik::Internal {
struct TrevikF {
    template <class A>
    using apply = Trevik<A>;
};
} // namespace qz::Data::Trevik::Internal

namespace qz::Data::Trevik::Internal {
const qz::Data::Typeable::TyCon& trevikTyCon();
const qz::Data::Typeable::TyCon& unsafeTrevikTyCon();
} // namespace qz::Data::Trevik::Internal

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Trevik::Internal::Trevik<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Data::Trevik::Internal::trevikTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Trevik::Internal::TrevikF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Trevik::Internal::trevikTyCon(), {}); }
};

namespace qz {

template <class A>
struct TagOfTrait<Data::Trevik::Internal::Trevik<A>> {
    using type = Data::Trevik::Internal::TrevikF;
};
template <>
struct FunctorInstance<Data::Trevik::Internal::TrevikF> : FunctorDefaults<Data::Trevik::Internal::TrevikF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Trevik::Internal::Trevik<A>& d) {
        return Data::Trevik::Internal::map(std::forward<Fn>(f), d);
    }
};
template <>
struct MonadInstance<Data::Trevik::Internal::TrevikF> {
    template <class A, class K>
    static auto bind(const Data::Trevik::Internal::Trevik<A>& m, K&& k) {
        return Data::Trevik::Internal::bind(m, std::forward<K>(k));
    }
};
template <>
struct ApplicativeInstance<Data::Trevik::Internal::TrevikF> : ApplicativeDefaults<Data::Trevik::Internal::TrevikF> {
    template <class A>
    static Data::Trevik::Internal::Trevik<std::decay_t<A>> pure(A&& a) {
        return Data::Trevik::Internal::singleton<std::decay_t<A>>(std::forward<A>(a));
    }
    template <class Fn, class A>
    static auto ap(const Data::Trevik::Internal::Trevik<Fn>& fs, const Data::Trevik::Internal::Trevik<A>& xs) {
        return Data::Trevik::Internal::ap(fs, xs);
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const Data::Trevik::Internal::Trevik<A>& a, const Data::Trevik::Internal::Trevik<B>& b) {
        return Data::Trevik::Internal::liftA2(std::forward<Fn>(f), a, b);
    }
};
template <>
struct MonadFailInstance<Data::Trevik::Internal::TrevikF> {
    template <class A>
    static Data::Trevik::Internal::Trevik<A> fail(const std::string&) {
        return Data::Trevik::Internal::empty<A>();
    }
};
template <>
struct AlternativeInstance<Data::Trevik::Internal::TrevikF> {
    template <class A>
    static Data::Trevik::Internal::Trevik<A> empty() {
        return Data::Trevik::Internal::empty<A>();
    }
    template <class A>
    static Data::Trevik::Internal::Trevik<A> alt(const Data::Trevik::Internal::Trevik<A>& x,
                                                 const Data::Trevik::Internal::Trevik<A>& y) {
        return Data::Trevik::Internal::append(x, y);
    }
    template <class A>
    static auto some(const Data::Trevik::Internal::Trevik<A>& v) {
        return Data::Trevik::Internal::some(v);
    }
    template <class A>
    static auto many(const Data::Trevik::Internal::Trevik<A>& v) {
        return Data::Trevik::Internal::many(v);
    }
};
template <>
struct MonadPlusInstance<Data::Trevik::Internal::TrevikF> {
    template <class A>
    static Data::Trevik::Internal::Trevik<A> mzero() {
        return Data::Trevik::Internal::empty<A>();
    }
    template <class A>
    static Data::Trevik::Internal::Trevik<A> mplus(const Data::Trevik::Internal::Trevik<A>& x,
                                                   const Data::Trevik::Internal::Trevik<A>& y) {
        return Data::Trevik::Internal::append(x, y);
    }
};
// The walk stops as soon as f does, so an unending Trevik answers null and a successful elem.
// The cells each walks are made for that walk and let go as it moves on (a Trevik keeps no
// list), so an element it hands f lives only until f returns: the right folds, which read
// elements after that, walk a list they hold themselves, and the table says so to generic
// code that keeps elements (Reverse, Compose, foldrMap1, ...), which then copies them.
template <>
struct FoldableInstance<Data::Trevik::Internal::TrevikF> : FoldableDefaults<Data::Trevik::Internal::TrevikF> {
    static constexpr bool eachLendsTemporaries = true;
    template <class A, class Fn>
    static bool each(const Data::Trevik::Internal::Trevik<A>& d, Fn&& f) {
        for (List<A> l = Data::Trevik::Internal::toList(d); !l.null(); l.advance())
            if (!f(l.head())) return false;
        return true;
    }
    // From the last element: the whole list is held while it is read backwards.
    template <class A, class Fn>
    static bool eachRev(const Data::Trevik::Internal::Trevik<A>& d, Fn&& f) {
        const List<A> whole = Data::Trevik::Internal::toList(d);
        std::vector<const A*> ps;
        for (const List<A>* l = &whole;;) {
            const auto& s = l->uncons();
            if (!s) break;
            ps.push_back(&s->first);
            l = &s->second;
        }
        for (std::size_t i = ps.size(); i-- > 0;)
            if (!f(*ps[i])) return false;
        return true;
    }
    // The module's lazy right fold: each deferred rest holds the cells it reads.
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, Lazy<B> z, const Data::Trevik::Internal::Trevik<A>& d) {
        return Data::Trevik::Internal::foldr(std::decay_t<Fn>(std::forward<Fn>(f)), std::move(z), d);
    }
};
template <>
struct TraversableInstance<Data::Trevik::Internal::TrevikF> : TraversableDefaults<Data::Trevik::Internal::TrevikF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Data::Trevik::Internal::Trevik<A>& d) {
        return traverseWith<G, Data::Trevik::Internal::TrevikF>(f, d, [](auto ys) {
            return Data::Trevik::Internal::fromList(std::move(ys));
        });
    }
};

// <> is append; sconcat nests from the right; Trevik's stimes is the monoid repetition (0
// gives the empty Trevik, a negative count "Data.Trevik.stimes: negative multiplier"),
// DNonEmpty's the class's doubling ("stimes: positive multiplier expected" for 0 or less),
// both for a count of any integral type; mconcat is concat.
template <class A>
struct SemigroupInstance<Data::Trevik::Internal::Trevik<A>> : SemigroupDefaults<Data::Trevik::Internal::Trevik<A>> {
    using T = Data::Trevik::Internal::Trevik<A>;
    static T append(const T& x, const T& y) { return Data::Trevik::Internal::append(x, y); }
    static void appendTo(T& acc, const T& y) { acc = Data::Trevik::Internal::append(acc, y); }
    static T sconcat(const NonEmpty<T>& xs) { return Data::Trevik::Internal::sconcat(xs.head, xs.tail); }
    template <IntegralCount N>
    static T stimes(const N& n, const T& x) {
        return Data::Trevik::Internal::stimes(n, x);
    }
};
template <class A>
struct MonoidInstance<Data::Trevik::Internal::Trevik<A>> {
    using T = Data::Trevik::Internal::Trevik<A>;
    static T mempty() { return Data::Trevik::Internal::empty<A>(); }
    static T mappend(const T& x, const T& y) { return Data::Trevik::Internal::append(x, y); }
    static T mconcat(const std::vector<T>& xs) { return Data::Trevik::Internal::concat(xs); }
};

// Literals: a Trevik or DNonEmpty of characters from a string (an empty one is an error for
// DNonEmpty), and the list-literal tables. qz::Char in full, as inside Data::String_ the
// namespace qz::Data::Char, where declared, would hide it.
template <>
struct Data::String_::IsStringInstance<Data::Trevik::Internal::Trevik<qz::Char>> {
    static Data::Trevik::Internal::Trevik<qz::Char> fromString(std::u32string_view s) {
        return Data::Trevik::Internal::fromList(std::vector<qz::Char>(s.begin(), s.end()));
    }
};
template <class A>
struct IsListInstance<Data::Trevik::Internal::Trevik<A>> {
    using Item = A;
    static Data::Trevik::Internal::Trevik<A> fromList(std::vector<A> xs) { return Data::Trevik::Internal::fromList(std::move(xs)); }
    static Data::Trevik::Internal::Trevik<A> fromListN(Int, std::vector<A> xs) { return fromList(std::move(xs)); }
    static std::vector<A> toList(const Data::Trevik::Internal::Trevik<A>& d) { return Data::Trevik::Internal::toVector(d); }
};

} // namespace qz

// Deep evaluation: every element, first to last (the head first for DNonEmpty).
template <class A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Trevik::Internal::Trevik<A>> {
    static void rnf(const qz::Data::Trevik::Internal::Trevik<A>& d) {
        for (qz::List<A> l = qz::Data::Trevik::Internal::toList(d); !l.null(); l.advance())
            qz::Control::Vesk::rnf(l.head());
    }
};
