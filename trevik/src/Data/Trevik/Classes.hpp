#pragma once
// The class tables of Trevik and DNonEmpty over their constructor tags: Functor to MonadPlus
// (DNonEmpty: to Monad), Foldable and Traversable, each built on the operations of the
// modules; plus the string and list literal tables and deep evaluation.
#include "Control/Vesk.hpp"
#include "Data/String.hpp"
#include "Data/Trevik/DNonEmpty/Internal.hpp"
#include "Data/Trevik/Internal.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IsList.hpp"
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
namespace qz::Data::Trevik::DNonEmpty::Internal {
struct DNonEmptyF {
    template <class A>
    using apply = DNonEmpty<A>;
};
} // namespace qz::Data::Trevik::DNonEmpty::Internal

namespace qz {

template <class A>
struct TagOfTrait<Data::Trevik::Internal::Trevik<A>> {
    using type = Data::Trevik::Internal::TrevikF;
};
template <class A>
struct TagOfTrait<Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    using type = Data::Trevik::DNonEmpty::Internal::DNonEmptyF;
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
template <>
struct FoldableInstance<Data::Trevik::Internal::TrevikF> : FoldableDefaults<Data::Trevik::Internal::TrevikF> {
    template <class A, class Fn>
    static bool each(const Data::Trevik::Internal::Trevik<A>& d, Fn&& f) {
        for (List<A> l = Data::Trevik::Internal::toList(d); !l.null(); l.advance())
            if (!f(l.head())) return false;
        return true;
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
    template <class A, class Fn>
    static bool each(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d, Fn&& f) {
        if (!f(d.head)) return false;
        return FoldableInstance<Data::Trevik::Internal::TrevikF>::each(d.tail, f);
    }
    template <class A>
    static constexpr bool null(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>&) noexcept {
        return false;
    }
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
template <>
struct Data::String_::IsStringInstance<Data::Trevik::DNonEmpty::Internal::DNonEmpty<qz::Char>> {
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<qz::Char> fromString(std::u32string_view s) {
        return Data::Trevik::DNonEmpty::Internal::fromString(s);
    }
};
template <class A>
struct IsListInstance<Data::Trevik::Internal::Trevik<A>> {
    using Item = A;
    static Data::Trevik::Internal::Trevik<A> fromList(std::vector<A> xs) { return Data::Trevik::Internal::fromList(std::move(xs)); }
    static Data::Trevik::Internal::Trevik<A> fromListN(Int, std::vector<A> xs) { return fromList(std::move(xs)); }
    static std::vector<A> toList(const Data::Trevik::Internal::Trevik<A>& d) { return Data::Trevik::Internal::toVector(d); }
};
template <class A>
struct IsListInstance<Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    using Item = A;
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<A> fromList(const std::vector<A>& xs) {
        return Data::Trevik::DNonEmpty::Internal::fromList(xs);
    }
    static Data::Trevik::DNonEmpty::Internal::DNonEmpty<A> fromListN(Int, const std::vector<A>& xs) { return fromList(xs); }
    static std::vector<A> toList(const Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d) {
        return Data::Trevik::DNonEmpty::Internal::toNonEmpty(d).toList();
    }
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
template <class A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    static void rnf(const qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& d) {
        qz::Control::Vesk::rnf(d.head);
        NFDataInstance<qz::Data::Trevik::Internal::Trevik<A>>::rnf(d.tail);
    }
};
