#pragma once
// The class tables of boxed and small arrays, written once over the flavour. Every method is
// the array operation of that name in Boxed.hpp (the one the module's own functions call), so
// the generic operations (qz::fmap, qz::foldr, qz::length, qz::traverse<G>, qz::mconcat,
// qz::mempty, Control::Monad::Fix::mfix, the lifted comparisons and renderings) reach the one
// copy of each.
//
// A constructor tag with a member `flavor` (ArrayF, SmallArrayF) gets Functor, Foldable,
// Traversable, Applicative, Alternative, Monad, MonadFail, MonadPlus, MonadZip, MonadFix,
// Eq1, Ord1, Show1 and Read1; the array types themselves get Semigroup, Monoid and IsList.
//
// The fixed point of the class holds the values themselves: mfix<A>(f) forces each slot of the
// array's own mfix (Boxed.hpp) as it builds the result, so f may store its deferred argument
// in what it returns but must not demand it.
#include "Control/Monad/Fix.hpp"
#include "Control/Monad/Zip.hpp"
#include "Data/Functor/Classes.hpp"
#include "Data/Primitive/Internal/Boxed.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IsList.hpp"
#include "qz/Lazy.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Read.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Traversable.hpp"

#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Primitive::Internal::BoxedClasses {

namespace Ops = qz::Data::Primitive::Internal::Boxed;

// The tag of one of the two array types.
template <class F>
concept BoxedTag = requires { typename F::flavor; } && std::is_same_v<typename F::template apply<int>, Ops::Boxed<int, typename F::flavor>>;

template <class F>
struct FunctorTable : FunctorDefaults<F> {
    using Fl = typename F::flavor;
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Ops::Boxed<A, Fl>& xs) {
        return Ops::fmap(std::forward<Fn>(f), xs);
    }
    template <class X, class A>
    static auto replace(const X& x, const Ops::Boxed<A, Fl>& xs) {
        return Ops::replace(x, xs);
    }
};

template <class F>
struct FoldableTable : FoldableByRange<F> {
    using Fl = typename F::flavor;
    template <class A>
    using Arr = Ops::Boxed<A, Fl>;

    template <class A>
    static A fold(const Arr<A>& xs) {
        return Ops::fold(xs);
    }
    template <class M, class Fn, class A>
    static M foldMap(Fn&& f, const Arr<A>& xs) {
        return Ops::foldMap([&f](const A& x) -> M { return M(f(x)); }, xs);
    }
    template <class M, class Fn, class A>
    static M foldMap_(Fn&& f, const Arr<A>& xs) {
        return Ops::foldMap_([&f](const A& x) -> M { return M(f(x)); }, xs);
    }
    template <class Fn, class B, class A>
    static B foldr(Fn&& f, B z, const Arr<A>& xs) {
        return Ops::foldr(std::forward<Fn>(f), std::move(z), xs);
    }
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, Lazy<B> z, const Arr<A>& xs) {
        return Ops::foldr(std::forward<Fn>(f), std::move(z), xs);
    }
    template <class Fn, class B, class A>
    static B foldr_(Fn&& f, B z, const Arr<A>& xs) {
        return Ops::foldr_(std::forward<Fn>(f), std::move(z), xs);
    }
    template <class Fn, class B, class A>
    static B foldl(Fn&& f, B z, const Arr<A>& xs) {
        return Ops::foldl(std::forward<Fn>(f), std::move(z), xs);
    }
    template <class Fn, class B, class A>
    static B foldl_(Fn&& f, B z, const Arr<A>& xs) {
        return Ops::foldl_(std::forward<Fn>(f), std::move(z), xs);
    }
    template <class Fn, class A>
    static A foldr1(Fn&& f, const Arr<A>& xs) {
        return Ops::foldr1(std::forward<Fn>(f), xs);
    }
    template <class Fn, class A>
    static A foldl1(Fn&& f, const Arr<A>& xs) {
        return Ops::foldl1(std::forward<Fn>(f), xs);
    }
    template <class A>
    static std::vector<A> toList(const Arr<A>& xs) {
        return Ops::toList(xs);
    }
    template <class A>
    static bool null(const Arr<A>& xs) noexcept {
        return Ops::null(xs);
    }
    template <class A>
    static Int length(const Arr<A>& xs) noexcept {
        return Ops::length(xs);
    }
    template <class A>
    static bool elem(const A& x, const Arr<A>& xs) {
        return Ops::elem(x, xs);
    }
    template <class A>
    static A maximum(const Arr<A>& xs) {
        return Ops::maximum(xs);
    }
    template <class A>
    static A minimum(const Arr<A>& xs) {
        return Ops::minimum(xs);
    }
    template <class A>
    static A sum(const Arr<A>& xs) {
        return Ops::sum(xs);
    }
    template <class A>
    static A product(const Arr<A>& xs) {
        return Ops::product(xs);
    }
};

// G may be a constructor with instance tables only: the array's traversal reads it as a tag,
// except where G binds at once (Maybe, Either), which the traversal recognises by G itself to
// stop at the first element without a result.
template <class F>
struct TraversableTable : TraversableDefaults<F> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Ops::Boxed<A, typename F::flavor>& xs) {
        if constexpr (qz::detail::AtOnce<G>::value) return Ops::traverse<G>(std::forward<Fn>(f), xs);
        else return Ops::traverse<AsTag<G>>(std::forward<Fn>(f), xs);
    }
};

template <class F>
struct ApplicativeTable : ApplicativeDefaults<F> {
    using Fl = typename F::flavor;
    template <class A>
    static auto pure(A&& a) {
        return Ops::pureOf<std::decay_t<A>, Fl>(std::forward<A>(a));
    }
    template <class Fn, class A>
    static auto ap(const Ops::Boxed<Fn, Fl>& fs, const Ops::Boxed<A, Fl>& xs) {
        return Ops::ap(fs, xs);
    }
    template <class Fn, class A, class C>
    static auto liftA2(Fn&& f, const Ops::Boxed<A, Fl>& xs, const Ops::Boxed<C, Fl>& ys) {
        return Ops::liftA2(std::forward<Fn>(f), xs, ys);
    }
    template <class A, class C>
    static auto then_(const Ops::Boxed<A, Fl>& xs, const Ops::Boxed<C, Fl>& ys) {
        return Ops::apRight(xs, ys);
    }
    template <class A, class C>
    static auto before(const Ops::Boxed<A, Fl>& xs, const Ops::Boxed<C, Fl>& ys) {
        return Ops::apLeft(xs, ys);
    }
};

template <class F>
struct MonadTable {
    template <class A, class K>
    static auto bind(const Ops::Boxed<A, typename F::flavor>& xs, K&& k) {
        return Ops::bind(xs, std::forward<K>(k));
    }
};

// fail ignores its message: the shared empty array.
template <class F>
struct MonadFailTable {
    template <class A, class S>
    static auto fail(S&&) {
        return Ops::emptyOf<A, typename F::flavor>();
    }
};

template <class F>
struct AlternativeTable {
    using Fl = typename F::flavor;
    template <class A>
    static auto empty() {
        return Ops::emptyOf<A, Fl>();
    }
    template <class A>
    static auto alt(const Ops::Boxed<A, Fl>& xs, const Ops::Boxed<A, Fl>& ys) {
        return Ops::alt(xs, ys);
    }
    template <class A>
    static auto some(const Ops::Boxed<A, Fl>& xs) {
        return Ops::some(xs);
    }
    template <class A>
    static auto many(const Ops::Boxed<A, Fl>& xs) {
        return Ops::many(xs);
    }
};

template <class F>
struct MonadPlusTable : MonadPlusDefaults<F> {
    template <class A>
    static auto mplus(const Ops::Boxed<A, typename F::flavor>& xs, const Ops::Boxed<A, typename F::flavor>& ys) {
        return Ops::mplus(xs, ys);
    }
};

template <class F>
struct MonadZipTable {
    using Fl = typename F::flavor;
    template <class A, class B>
    static auto mzip(const Ops::Boxed<A, Fl>& xs, const Ops::Boxed<B, Fl>& ys) {
        return Ops::mzip(xs, ys);
    }
    template <class Fn, class A, class B>
    static auto mzipWith(Fn&& f, const Ops::Boxed<A, Fl>& xs, const Ops::Boxed<B, Fl>& ys) {
        return Ops::mzipWith(std::forward<Fn>(f), xs, ys);
    }
    template <class A, class B>
    static auto munzip(const Ops::Boxed<std::pair<A, B>, Fl>& ps) {
        return Ops::munzip(ps);
    }
};

template <class F>
struct MonadFixTable {
    using Fl = typename F::flavor;
    template <class A, class Fn>
    static Ops::Boxed<A, Fl> mfix(Fn f) {
        return Ops::fmap([](const Lazy<A>& v) -> A { return v.force(); }, Ops::mfix<A, Fl>(std::move(f)));
    }
};

template <class F>
struct Eq1Table {
    template <class E, class A, class C>
    static bool liftEq(E& eq, const Ops::Boxed<A, typename F::flavor>& x, const Ops::Boxed<C, typename F::flavor>& y) {
        return Ops::liftEqImpl(eq, x, y);
    }
};
template <class F>
struct Ord1Table {
    template <class Cmp, class A, class C>
    static Ordering liftCompare(Cmp& cmp, const Ops::Boxed<A, typename F::flavor>& x, const Ops::Boxed<C, typename F::flavor>& y) {
        return Ops::liftCompareImpl(cmp, x, y);
    }
};
// The list renderer sl renders the elements; sp and the precedence are not used.
template <class F>
struct Show1Table {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP&, SL& sl, Int, const Ops::Boxed<A, typename F::flavor>& x, String& out) {
        Ops::liftShowsPrecImpl(sl, x, out);
    }
    // A list of arrays, "[", each array by sl, separated by ",", "]".
    template <class SP, class SL, class A>
    static void liftShowList(SP&, SL& sl, std::span<const Ops::Boxed<A, typename F::flavor>> xs, String& out) {
        Ops::liftShowListImpl(sl, xs, out);
    }
};
// The list reader rl reads the elements; rp is not used.
template <class F>
struct Read1Table {
    template <class RP, class RL>
    static auto liftReadsPrec(RP&, RL& rl, Int d, std::u32string_view s) {
        using A = typename qz::detail::ReadResultOf<RL, std::u32string_view>::value_type;
        return Ops::liftReadsPrecImpl<A, typename F::flavor>(rl, d, s);
    }
    template <class RP, class RL>
    static auto liftReadList(RP&, RL& rl, std::u32string_view s) {
        using A = typename qz::detail::ReadResultOf<RL, std::u32string_view>::value_type;
        return Ops::liftReadListImpl<A, typename F::flavor>(rl, s);
    }
    // The parser forms, over an element parser (not used) and an element-list parser.
    template <class A, class L>
    static auto liftReadPrec(const Ops::RPrec::ReadPrec<A>&, Ops::RPrec::ReadPrec<L> rl) {
        return Ops::liftReadPrecImpl<typename F::flavor>(std::move(rl));
    }
    template <class A, class L>
    static auto liftReadListPrec(const Ops::RPrec::ReadPrec<A>&, Ops::RPrec::ReadPrec<L> rl) {
        return Ops::liftReadListPrecImpl<typename F::flavor>(std::move(rl));
    }
};

} // namespace qz::Data::Primitive::Internal::BoxedClasses

namespace qz {

template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct FunctorInstance<F> : Data::Primitive::Internal::BoxedClasses::FunctorTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct FoldableInstance<F> : Data::Primitive::Internal::BoxedClasses::FoldableTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct TraversableInstance<F> : Data::Primitive::Internal::BoxedClasses::TraversableTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct ApplicativeInstance<F> : Data::Primitive::Internal::BoxedClasses::ApplicativeTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct MonadInstance<F> : Data::Primitive::Internal::BoxedClasses::MonadTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct MonadFailInstance<F> : Data::Primitive::Internal::BoxedClasses::MonadFailTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct AlternativeInstance<F> : Data::Primitive::Internal::BoxedClasses::AlternativeTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct MonadPlusInstance<F> : Data::Primitive::Internal::BoxedClasses::MonadPlusTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct Control::Monad::Zip::MonadZipInstance<F> : Data::Primitive::Internal::BoxedClasses::MonadZipTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct Control::Monad::Fix::MonadFixInstance<F> : Data::Primitive::Internal::BoxedClasses::MonadFixTable<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct Data::Functor::Classes::Eq1Instance<F> : Data::Primitive::Internal::BoxedClasses::Eq1Table<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct Data::Functor::Classes::Ord1Instance<F> : Data::Primitive::Internal::BoxedClasses::Ord1Table<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct Data::Functor::Classes::Show1Instance<F> : Data::Primitive::Internal::BoxedClasses::Show1Table<F> {};
template <Data::Primitive::Internal::BoxedClasses::BoxedTag F>
struct Data::Functor::Classes::Read1Instance<F> : Data::Primitive::Internal::BoxedClasses::Read1Table<F> {};

// x <> y is xs followed by ys; sconcat and mconcat copy every operand once into one array;
// stimes k gives k copies (0 the empty array, a negative k the module's message).
template <class A, class Fl>
struct SemigroupInstance<Data::Primitive::Internal::Boxed::Boxed<A, Fl>>
    : SemigroupDefaults<Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    using Arr = Data::Primitive::Internal::Boxed::Boxed<A, Fl>;
    static Arr append(const Arr& x, const Arr& y) { return Data::Primitive::Internal::Boxed::append(x, y); }
    static Arr sconcat(const NonEmpty<Arr>& xs) { return Data::Primitive::Internal::Boxed::sconcat(xs.toList()); }
    template <IntegralCount N>
    static Arr stimes(const N& n, const Arr& x) {
        return Data::Primitive::Internal::Boxed::stimes(n, x);
    }
};
template <class A, class Fl>
struct MonoidInstance<Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    using Arr = Data::Primitive::Internal::Boxed::Boxed<A, Fl>;
    static Arr mempty() { return Data::Primitive::Internal::Boxed::emptyOf<A, Fl>(); }
    static Arr mappend(const Arr& x, const Arr& y) { return Data::Primitive::Internal::Boxed::append(x, y); }
    static Arr mconcat(const std::vector<Arr>& xs) { return Data::Primitive::Internal::Boxed::mconcat(xs); }
};

// fromListN checks its count as the module's does.
template <class A, class Fl>
struct IsListInstance<Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    using Item = A;
    using Arr = Data::Primitive::Internal::Boxed::Boxed<A, Fl>;
    static Arr fromList(const std::vector<A>& xs) { return Data::Primitive::Internal::Boxed::fromListImpl<A, Fl>(xs); }
    static Arr fromListN(Int n, const std::vector<A>& xs) { return Data::Primitive::Internal::Boxed::fromListNImpl<A, Fl>(n, xs); }
    static std::vector<A> toList(const Arr& a) { return Data::Primitive::Internal::Boxed::toList(a); }
};

} // namespace qz
