#pragma once
// The class tables of DNonEmpty over its constructor tag: Functor to Monad and Foldable, each
// built on the module's operations; its Semigroup table, its type representation, the string
// and list literal tables and deep evaluation. Data/Trevik/DNonEmpty/Internal.hpp includes
// this header.
#include "Data/Trevik/Classes/Trevik.hpp"
#include "Control/Vesk.hpp"
#include "Data/String.hpp"
#include "Data/Trevik/DNonEmpty/Internal.hpp"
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

namespace qz::Data::Trevik::DNonEmpty::Internal {
// Stands for the type constructor without its element type, so that one specialisation of a table
// serves every A; apply<A> leads back to the concrete type.
struct DNonEmptyF {
    template <class A>
    using apply = DNonEmpty<A>;
};
} // namespace qz::Data::Trevik::DNonEmpty::Internal

namespace qz::Data::Trevik::DNonEmpty::Internal {
const qz::Data::Typeable::TyCon& dNonEmptyTyCon();
const qz::Data::Typeable::TyCon& consTyCon();
} // namespace qz::Data::Trevik::DNonEmpty::Internal

// Available only when A has a type representation itself, since that becomes the argument of the
// constructor.
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Data::Trevik::DNonEmpty::Internal::dNonEmptyTyCon()); }
};
// The bare constructor has no argument yet, hence the empty list.
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Trevik::DNonEmpty::Internal::DNonEmptyF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Trevik::DNonEmpty::Internal::dNonEmptyTyCon(), {}); }
};

namespace qz {

template <class A>
struct TagOfTrait<Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    using type = Data::Trevik::DNonEmpty::Internal::DNonEmptyF;
};

template <>
struct FunctorInstance<Data::Trevik::DNonEmpty::Internal::DNonEmptyF>
    : FunctorDefaults<Data::Trevik::DNonEmpty::Internal::DNonEmptyF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d) {
        return Data::Trevik::DNonEmpty::Internal::map(std::forward<Fn>(f), d);
    }
};
template <>
struct MonadInstance<Data::Trevik::DNonEmpty::Internal::DNonEmptyF> {
    template <class A, class K>
    static auto bind(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& m, K&& k) {
        return Data::Trevik::DNonEmpty::Internal::bind(m, std::forward<K>(k));
    }
};
template <>
struct ApplicativeInstance<Data::Trevik::DNonEmpty::Internal::DNonEmptyF>
    : ApplicativeDefaults<Data::Trevik::DNonEmpty::Internal::DNonEmptyF> {
    // Decayed so that an lvalue argument gives a DNonEmpty of values and not of references.
    template <class A>
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<std::decay_t<A>> pure(A&& a) {
        return Data::Trevik::DNonEmpty::Internal::singleton<std::decay_t<A>>(std::forward<A>(a));
    }
    template <class Fn, class A>
    static auto ap(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<Fn>& fs,
                   const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& xs) {
        return Data::Trevik::DNonEmpty::Internal::ap(fs, xs);
    }
};
template <>
struct FoldableInstance<Data::Trevik::DNonEmpty::Internal::DNonEmptyF>
    : FoldableDefaults<Data::Trevik::DNonEmpty::Internal::DNonEmptyF> {
    // The tail's elements live only until f returns (Trevik's table): the right folds read
    // them through the tail's own backward walk and lazy fold.
    static constexpr bool eachLendsTemporaries = true;
    // Returns false as soon as f does; if f stops at the head, the tail is not touched. f is
    // passed on as an lvalue because it is called again for each tail element and may carry state.
    template <class A, class Fn>
    static bool each(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d, Fn&& f) {
        if (!f(d.head)) return false;
        return FoldableInstance<Data::Trevik::Internal::TrevikF>::each(d.tail, f);
    }
    // The mirror of each: for head 1 and tail 2, 3 the order is 3, 2, 1. The && matters, since a
    // stop within the tail must keep f from being called on the head. The tail has to be finite.
    template <class A, class Fn>
    static bool eachRev(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d, Fn&& f) {
        return FoldableInstance<Data::Trevik::Internal::TrevikF>::eachRev(d.tail, f) && f(d.head);
    }
    // f is turned into a value of its own first, so the lazy fold does not depend on the caller's
    // function object.
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, Lazy<B> z, const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d) {
        return Data::Trevik::DNonEmpty::Internal::foldr(std::decay_t<Fn>(std::forward<Fn>(f)), std::move(z), d);
    }
    // The head is always there, so the answer needs no look at the tail, even an unending one.
    template <class A>
    static constexpr bool null(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>&) noexcept {
        return false;
    }
};

template <class A>
struct SemigroupInstance<Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>>
    : SemigroupDefaults<Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    using D = Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>;
    static D append(const D& x, const D& y) { return Data::Trevik::DNonEmpty::Internal::append(x, y); }
    // Not an in-place extension: append builds a joined value, which then replaces acc.
    static void appendTo(D& acc, const D& y) { acc = Data::Trevik::DNonEmpty::Internal::append(acc, y); }
    // Needs no case for an empty collection, because xs has at least its head.
    static D sconcat(const NonEmpty<D>& xs) { return Data::Trevik::DNonEmpty::Internal::sconcat(xs.head, xs.tail); }
    // Zero copies would need an empty value, which this type cannot represent, so n must be at
    // least 1.
    template <IntegralCount N>
    static D stimes(const N& n, const D& x) {
        return Data::Trevik::DNonEmpty::Internal::stimes(n, x);
    }
};

template <>
struct Data::String_::IsStringInstance<Data::Trevik::DNonEmpty::Internal::DNonEmpty<qz::Char>> {
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<qz::Char> fromString(std::u32string_view s) {
        return Data::Trevik::DNonEmpty::Internal::fromString(s);
    }
};
template <class A>
struct IsListInstance<Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    using Item = A;
    // xs must not be empty, because its first element becomes the head.
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<A> fromList(const std::vector<A>& xs) {
        return Data::Trevik::DNonEmpty::Internal::fromList(xs);
    }
    // The count is ignored; the length comes from xs alone.
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<A> fromListN(Int, const std::vector<A>& xs) { return fromList(xs); }
    // The result is a complete vector, so d must be finite.
    static std::vector<A> toList(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d) {
        return Data::Trevik::DNonEmpty::Internal::toNonEmpty(d).toList();
    }
};

} // namespace qz

template <class A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    // The head is stored outside the tail, so the tail's table would miss it; it is evaluated
    // first to keep the order first to last. An unending tail never finishes.
    static void rnf(const qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d) {
        qz::Control::Vesk::rnf(d.head);
        NFDataInstance<qz::Data::Trevik::Internal::Trevik<A>>::rnf(d.tail);
    }
};
