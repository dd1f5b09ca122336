/*
 * Defines three one-field aggregates and gives each the abilities its wrapped type already has.
 * Instances are found through tags: apply and apply2 lead from a tag to the wrapper, and the tag
 * traits lead from the wrapper back to the tag. A call on a wrapper reaches the instance for its
 * tag, which hands the stored field to the instance of F or P and wraps the answer again; wrapF
 * and wrapP work out the new type arguments on the way. The class instances are constrained on the
 * wrapped type, so an ability it lacks stays absent from the wrapper too. The namespaces alternate
 * because a specialisation has to stand in a namespace that encloses its primary template.
 */
#pragma once
// WrappedFunctor f a, WrappedContravariant f a and WrappedProfunctor p a b: wrappers without
// cost that make any functor, contravariant functor or profunctor invariant while keeping its
// other abilities. Each forwarded method is the wrapped type's own on the unwrapped values,
// rewrapped, except liftA2 (built from fmap and <*>) and Mapping's roam (the class default).
//
// Rendered and read in record form only: "WrapFunctor {unwrapFunctor = [1,2]}", parenthesised
// at precedence 11 and above; reading takes any number of enclosing parentheses and refuses
// the positional form.
//
// Included at the end of Data/Functor/Invariant.hpp, ahead of the instances that use it, and
// includes it at its own end, so that either comes with the other.
#include "Data/Functor/Contravariant.hpp"
#include "Data/Functor/Contravariant/Divisible.hpp"
#include "Data/Profunctor.hpp"
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <compare>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Invariant {

// An aggregate with a single field, so W{v} is the whole construction and the value inside can be
// read or moved directly. F is a tag rather than a container type; App<F, A> is the actual stored
// type.
template <class F, class A>
struct WrappedFunctor {
    using value_type = A;
    App<F, A> unwrapFunctor;
    // Defaulted comparison works on the one field, so two wrappers compare as their contents do.
    // Where the contents have no such operator, the defaulted one is deleted and the wrapper
    // itself stays usable.
    friend bool operator==(const WrappedFunctor&, const WrappedFunctor&) = default;
    // The auto result takes the comparison category of the field, so contents with only a partial
    // order give a wrapper with only a partial order.
    friend auto operator<=>(const WrappedFunctor&, const WrappedFunctor&) = default;
};
// The same shape as WrappedFunctor but a distinct type, because the tag decides which instances
// apply: this one gets Contravariant, Divisible and Decidable, and none of the covariant ones.
template <class F, class A>
struct WrappedContravariant {
    using value_type = A;
    App<F, A> unwrapContravariant;
    friend bool operator==(const WrappedContravariant&, const WrappedContravariant&) = default;
    friend auto operator<=>(const WrappedContravariant&, const WrappedContravariant&) = default;
};
// Takes two arguments and stores App2<P, A, B>. Unlike the two above it has no value_type; wrapP
// reads the input and output types from the unwrapped value instead.
template <class P, class A, class B>
struct WrappedProfunctor {
    App2<P, A, B> unwrapProfunctor;
    friend bool operator==(const WrappedProfunctor&, const WrappedProfunctor&) = default;
    friend auto operator<=>(const WrappedProfunctor&, const WrappedProfunctor&) = default;
};
// The tag that the instances below are specialised on. It carries F but leaves the element type
// open, so that a method such as fmap can go from WrappedFunctor<F, A> to WrappedFunctor<F, B>
// under one tag.
template <class F>
struct WrappedFunctorF {
    template <class A>
    using apply = WrappedFunctor<F, A>;
};
template <class F>
struct WrappedContravariantF {
    template <class A>
    using apply = WrappedContravariant<F, A>;
};
// The two-argument tag: both A and B stay open, which compose and dimap need since they change
// either side.
template <class P>
struct WrappedProfunctorF {
    template <class A, class B>
    using apply2 = WrappedProfunctor<P, A, B>;
};
// WrappedProfunctor itself, as a transformer of profunctors.
struct WrappedProfunctorT {};

namespace detail {
// The record form of a one-field record: "Con {field = " value "}".
template <class T>
void showRecord1(Int d, std::u32string_view con, std::u32string_view field, const T& value, String& out) {
    // The comparison is with 11 because function application binds at 10 and shows its arguments
    // at 11: d = 10 writes WrapFunctor {unwrapFunctor = [1,2]}, and d = 11 puts that text in
    // parentheses.
    showParen(
        d >= 11,
        [&](String& o) {
            o.append(con);
            o.append(U" {");
            o.append(field);
            o.append(U" = ");
            // The braces already delimit the value, so it is shown at precedence 0 and gets no
            // parentheses of its own, whatever d was.
            qz::showsPrec(0, value, o);
            o.push_back(U'}');
        },
        out);
}
// Reads the record form at precedence 11 or less, with any number of enclosing parentheses.
template <class R, class T, class Wrap>
ReadS<R> readRecord1(Int d, std::u32string_view con, std::u32string_view field, std::u32string_view s, Wrap wrap) {
    // An empty result list means no parse; no error is raised. The string views passed along point
    // into the caller's text, so that text has to outlive the returned remainders.
    return parens(
        [&](Int p, std::u32string_view in) {
            ReadS<R> out;
            // The limit is 11 and not 10 because record syntax binds tighter than application. The
            // bare form is therefore accepted at 11, although showRecord1 writes parentheses
            // there; both spellings read back to the same value.
            if (p > 11) return out;
            // Each step starts at the remainder the step before it returned, and the first token
            // that does not match ends the attempt with an empty list.
            auto a = expectP(Lexeme::Kind::Ident, con, in);
            if (!a) return out;
            // This is where the positional form drops out: in "WrapFunctor [1,2]" the name
            // matches, but the next token is not an opening brace.
            auto b = expectP(Lexeme::Kind::Punc, U"{", *a);
            if (!b) return out;
            auto c = expectP(Lexeme::Kind::Ident, field, *b);
            if (!c) return out;
            auto e = expectP(Lexeme::Kind::Punc, U"=", *c);
            if (!e) return out;
            // The value is read at 0, matching the precedence showRecord1 writes it at. Its reader
            // may offer several parses; those followed by a closing brace are kept, each with its
            // own remainder, and the others are dropped.
            for (auto& [v, rest] : ReadInstance<T>::readsPrec(0, *e))
                if (auto z = expectP(Lexeme::Kind::Punc, U"}", rest)) out.emplace_back(wrap(std::move(v)), *z);
            return out;
        },
        d, s);
}
} // namespace detail

} // namespace qz::Data::Functor::Invariant

namespace qz {

// The inverse of WrappedFunctorF::apply: from a concrete wrapper back to its tag, dropping the
// element type. Generic code that holds only a value finds the instances this way.
template <class F, class A>
struct TagOfTrait<Data::Functor::Invariant::WrappedFunctor<F, A>> {
    using type = Data::Functor::Invariant::WrappedFunctorF<F>;
};
template <class F, class A>
struct TagOfTrait<Data::Functor::Invariant::WrappedContravariant<F, A>> {
    using type = Data::Functor::Invariant::WrappedContravariantF<F>;
};
// Both arguments are left open here, for code that treats the wrapper as a profunctor.
template <class P, class A, class B>
struct Tag2OfTrait<Data::Functor::Invariant::WrappedProfunctor<P, A, B>> {
    using type = Data::Functor::Invariant::WrappedProfunctorF<P>;
};
// The one-argument view of the same type: the input A is fixed by Partial and only the output B
// stays open, for code that treats the wrapper as a functor in its last argument.
template <class P, class A, class B>
struct TagOfTrait<Data::Functor::Invariant::WrappedProfunctor<P, A, B>> {
    using type = Partial<Data::Functor::Invariant::WrappedProfunctorF<P>, A>;
};

// ---------------------------------------------------------------------------------------------
// Show and Read

template <class F, class A>
    requires Show<App<F, A>>
struct ShowInstance<Data::Functor::Invariant::WrappedFunctor<F, A>> {
    // The text uses the constructor name WrapFunctor, not the type name WrappedFunctor. The two
    // strings have to stay equal to those in the matching readsPrec, or shown values no longer
    // read back.
    static void showsPrec(Int d, const Data::Functor::Invariant::WrappedFunctor<F, A>& x, String& out) {
        Data::Functor::Invariant::detail::showRecord1(d, U"WrapFunctor", U"unwrapFunctor", x.unwrapFunctor, out);
    }
};
template <class F, class A>
    requires Show<App<F, A>>
struct ShowInstance<Data::Functor::Invariant::WrappedContravariant<F, A>> {
    static void showsPrec(Int d, const Data::Functor::Invariant::WrappedContravariant<F, A>& x, String& out) {
        Data::Functor::Invariant::detail::showRecord1(d, U"WrapContravariant", U"unwrapContravariant", x.unwrapContravariant, out);
    }
};
template <class P, class A, class B>
    requires Show<App2<P, A, B>>
struct ShowInstance<Data::Functor::Invariant::WrappedProfunctor<P, A, B>> {
    static void showsPrec(Int d, const Data::Functor::Invariant::WrappedProfunctor<P, A, B>& x, String& out) {
        Data::Functor::Invariant::detail::showRecord1(d, U"WrapProfunctor", U"unwrapProfunctor", x.unwrapProfunctor, out);
    }
};
template <class F, class A>
    requires Read<App<F, A>>
struct ReadInstance<Data::Functor::Invariant::WrappedFunctor<F, A>> {
    using W = Data::Functor::Invariant::WrappedFunctor<F, A>;
    // The result and field types are named explicitly because readRecord1 cannot deduce them from
    // its arguments; the lambda moves the parsed value into the wrapper.
    static ReadS<W> readsPrec(Int d, std::u32string_view s) {
        return Data::Functor::Invariant::detail::readRecord1<W, App<F, A>>(d, U"WrapFunctor", U"unwrapFunctor", s,
                                                                           [](App<F, A> v) { return W{std::move(v)}; });
    }
};
template <class F, class A>
    requires Read<App<F, A>>
struct ReadInstance<Data::Functor::Invariant::WrappedContravariant<F, A>> {
    using W = Data::Functor::Invariant::WrappedContravariant<F, A>;
    static ReadS<W> readsPrec(Int d, std::u32string_view s) {
        return Data::Functor::Invariant::detail::readRecord1<W, App<F, A>>(d, U"WrapContravariant", U"unwrapContravariant", s,
                                                                           [](App<F, A> v) { return W{std::move(v)}; });
    }
};
template <class P, class A, class B>
    requires Read<App2<P, A, B>>
struct ReadInstance<Data::Functor::Invariant::WrappedProfunctor<P, A, B>> {
    using W = Data::Functor::Invariant::WrappedProfunctor<P, A, B>;
    static ReadS<W> readsPrec(Int d, std::u32string_view s) {
        return Data::Functor::Invariant::detail::readRecord1<W, App2<P, A, B>>(d, U"WrapProfunctor", U"unwrapProfunctor", s,
                                                                               [](App2<P, A, B> v) { return W{std::move(v)}; });
    }
};

// ---------------------------------------------------------------------------------------------
// WrappedFunctor: Functor, Applicative, Monad, Alternative, MonadPlus, Foldable, Traversable

namespace detail {
// Wraps a result whose element type the caller has not named. ElemIn recovers it from the value's
// own type, so after an fmap from Int to Bool the wrapper comes out with Bool as its element. F
// has to be given, since it is not deduced from x.
template <class F, class X>
auto wrapF(X&& x) {
    using T = std::decay_t<X>;
    return Data::Functor::Invariant::WrappedFunctor<F, ElemIn<F, T>>{std::forward<X>(x)};
}
} // namespace detail

template <Functor F>
struct FunctorInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Functor::Invariant::WrappedFunctor<F, A>& x) {
        return detail::wrapF<F>(FunctorInstance<F>::fmap(std::forward<Fn>(f), x.unwrapFunctor));
    }
    // Goes to the wrapped replace instead of an fmap with a constant function, so a cheaper way
    // the wrapped type may have is kept.
    template <class B, class A>
    static auto replace(B&& b, const Data::Functor::Invariant::WrappedFunctor<F, A>& x) {
        return detail::wrapF<F>(FunctorInstance<F>::replace(std::forward<B>(b), x.unwrapFunctor));
    }
};
// liftA2 f x y = fmap f x <*> y, through the wrapped fmap and <*>; the wrapped liftA2 is
// never called.
template <Applicative F>
struct ApplicativeInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    template <class A>
    static auto pure(A&& a) {
        return detail::wrapF<F>(ApplicativeInstance<F>::pure(std::forward<A>(a)));
    }
    // Both operands are unwrapped before the call, so the wrapped ap sees plain containers, one of
    // functions and one of arguments. The wrapper adds no effect and does not change their order.
    template <class Fn, class A>
    static auto ap(const Data::Functor::Invariant::WrappedFunctor<F, Fn>& ff, const Data::Functor::Invariant::WrappedFunctor<F, A>& x) {
        return detail::wrapF<F>(ApplicativeInstance<F>::ap(ff.unwrapFunctor, x.unwrapFunctor));
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const Data::Functor::Invariant::WrappedFunctor<F, A>& x, const Data::Functor::Invariant::WrappedFunctor<F, B>& y) {
        // Turns f into a container of one-argument functions, which ap then applies. With f as
        // addition, x = [1,2] and y = [10,20], the usual list applicative holds [1+_, 2+_] here
        // and yields [11,21,12,22]. Closure gives these functions a type that can be written down
        // from A and B. Each one holds copies of f and a, so none refers back to x.
        auto curried = FunctorInstance<F>::fmap(
            [f = std::move(f)](const A& a) { return Closure<std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>(const B&)>(
                                                 [f, a](const B& b) { return f(a, b); }); },
            x.unwrapFunctor);
        return detail::wrapF<F>(ApplicativeInstance<F>::ap(curried, y.unwrapFunctor));
    }
    template <class A, class B>
    static auto then_(const Data::Functor::Invariant::WrappedFunctor<F, A>& x, const Data::Functor::Invariant::WrappedFunctor<F, B>& y) {
        return detail::wrapF<F>(ApplicativeInstance<F>::then_(x.unwrapFunctor, y.unwrapFunctor));
    }
    template <class A, class B>
    static auto before(const Data::Functor::Invariant::WrappedFunctor<F, A>& x, const Data::Functor::Invariant::WrappedFunctor<F, B>& y) {
        return detail::wrapF<F>(ApplicativeInstance<F>::before(x.unwrapFunctor, y.unwrapFunctor));
    }
};
template <Monad F>
struct MonadInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    // k returns a wrapper, but the wrapped bind expects a plain container, so the adapter strips
    // the wrapper from each result and wrapF puts one back around the whole. The lambda returns by
    // value, so the field is moved out of the temporary wrapper and does not dangle.
    template <class A, class K>
    static auto bind(const Data::Functor::Invariant::WrappedFunctor<F, A>& m, K k) {
        return detail::wrapF<F>(MonadInstance<F>::bind(m.unwrapFunctor, [k = std::move(k)](const A& a) { return k(a).unwrapFunctor; }));
    }
};
template <Alternative F>
struct AlternativeInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    // There is no argument to deduce A from, so the caller names it, and the wrapper type is
    // written out instead of being worked out by wrapF.
    template <class A>
    static auto empty() {
        return Data::Functor::Invariant::WrappedFunctor<F, A>{AlternativeInstance<F>::template empty<A>()};
    }
    template <class A>
    static auto alt(const Data::Functor::Invariant::WrappedFunctor<F, A>& x, const Data::Functor::Invariant::WrappedFunctor<F, A>& y) {
        return detail::wrapF<F>(AlternativeInstance<F>::alt(x.unwrapFunctor, y.unwrapFunctor));
    }
    // some and many use the repetition of the wrapped type and do not build it from alt and ap
    // here, so whether they terminate is decided there.
    template <class A>
    static auto some(const Data::Functor::Invariant::WrappedFunctor<F, A>& x) {
        return detail::wrapF<F>(AlternativeInstance<F>::some(x.unwrapFunctor));
    }
    template <class A>
    static auto many(const Data::Functor::Invariant::WrappedFunctor<F, A>& x) {
        return detail::wrapF<F>(AlternativeInstance<F>::many(x.unwrapFunctor));
    }
};
template <MonadPlus F>
struct MonadPlusInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    // mzero and mplus go to the wrapped MonadPlus instance and not to empty and alt, so a type
    // whose two instances differ keeps that difference when wrapped.
    template <class A>
    static auto mzero() {
        return Data::Functor::Invariant::WrappedFunctor<F, A>{MonadPlusInstance<F>::template mzero<A>()};
    }
    template <class A>
    static auto mplus(const Data::Functor::Invariant::WrappedFunctor<F, A>& x, const Data::Functor::Invariant::WrappedFunctor<F, A>& y) {
        return detail::wrapF<F>(MonadPlusInstance<F>::mplus(x.unwrapFunctor, y.unwrapFunctor));
    }
};

// Every method is the wrapped container's own, so early stops and infinite structures behave
// as they do unwrapped.
template <Foldable F>
struct FoldableInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    using I = FoldableInstance<F>;
    // T is left generic because only its unwrapFunctor field is used. The bool is the one the
    // wrapped each returned, passed on unchanged.
    template <class T, class Fn>
    static bool each(const T& t, Fn&& f) {
        return I::each(t.unwrapFunctor, std::forward<Fn>(f));
    }
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const T& t) {
        return I::foldl_(std::forward<Fn>(f), std::move(z), t.unwrapFunctor);
    }
    template <class Fn, class B, class T>
    static B foldl(Fn&& f, B z, const T& t) {
        return I::foldl(std::forward<Fn>(f), std::move(z), t.unwrapFunctor);
    }
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const T& t) {
        return I::foldr(std::forward<Fn>(f), std::move(z), t.unwrapFunctor);
    }
    template <class Fn, class B, class T>
    static B foldr_(Fn&& f, B z, const T& t) {
        return I::foldr_(std::forward<Fn>(f), std::move(z), t.unwrapFunctor);
    }
    // z travels on as a Lazy and is not forced here; whether it is ever evaluated is up to the
    // wrapped fold.
    template <class Fn, class B, class T>
    static B foldrLazy(Fn&& f, Lazy<B> z, const T& t) {
        return I::foldrLazy(std::forward<Fn>(f), std::move(z), t.unwrapFunctor);
    }
    template <class M, class Fn, class T>
    static M foldMap(Fn&& f, const T& t) {
        return I::template foldMap<M>(std::forward<Fn>(f), t.unwrapFunctor);
    }
    template <class M, class Fn, class T>
    static M foldMap_(Fn&& f, const T& t) {
        return I::template foldMap_<M>(std::forward<Fn>(f), t.unwrapFunctor);
    }
    template <class T>
    static auto fold(const T& t) {
        return I::fold(t.unwrapFunctor);
    }
    // Nothing here tests for an empty container: foldr1, foldl1, maximum and minimum do on one
    // exactly what the wrapped methods do.
    template <class Fn, class T>
    static auto foldr1(Fn&& f, const T& t) {
        return I::foldr1(std::forward<Fn>(f), t.unwrapFunctor);
    }
    template <class Fn, class T>
    static auto foldl1(Fn&& f, const T& t) {
        return I::foldl1(std::forward<Fn>(f), t.unwrapFunctor);
    }
    template <class T>
    static auto toList(const T& t) {
        return I::toList(t.unwrapFunctor);
    }
    template <class T>
    static bool null(const T& t) {
        return I::null(t.unwrapFunctor);
    }
    // Asks the container itself and does not count through each, so a container that stores its
    // size can still answer without a walk.
    template <class T>
    static Int length(const T& t) {
        return I::length(t.unwrapFunctor);
    }
    template <class X, class T>
    static bool elem(const X& x, const T& t) {
        return I::elem(x, t.unwrapFunctor);
    }
    template <class T>
    static auto maximum(const T& t) {
        return I::maximum(t.unwrapFunctor);
    }
    template <class T>
    static auto minimum(const T& t) {
        return I::minimum(t.unwrapFunctor);
    }
    template <class T>
    static auto sum(const T& t) {
        return I::sum(t.unwrapFunctor);
    }
    template <class T>
    static auto product(const T& t) {
        return I::product(t.unwrapFunctor);
    }
};
// traverse and sequenceA map the constructor over the result with the applicative's fmap;
// mapM and sequence rewrap through the monad's bind and pure.
template <Traversable F>
struct TraversableInstance<Data::Functor::Invariant::WrappedFunctorF<F>> {
    // The wrapped traversal gives the container inside G, and the wrapper has to go inside as
    // well. For a list [1,2] and a function giving Just of x + 1, r is Just [2,3], and the fmap
    // makes it Just of the wrapped [2,3]. G is named by the caller.
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Data::Functor::Invariant::WrappedFunctor<F, A>& t) {
        auto r = TraversableInstance<F>::template traverse<G>(std::forward<Fn>(f), t.unwrapFunctor);
        // y is forwarded, so the container is moved into the wrapper where G's fmap passes an
        // rvalue and copied where it passes a const reference.
        return FunctorInstance<G>::fmap([](auto&& y) { return detail::wrapF<F>(std::forward<decltype(y)>(y)); }, std::move(r));
    }
    template <class G, class A>
    static auto sequenceA(const Data::Functor::Invariant::WrappedFunctor<F, A>& t) {
        auto r = TraversableInstance<F>::template sequenceA<G>(t.unwrapFunctor);
        return FunctorInstance<G>::fmap([](auto&& y) { return detail::wrapF<F>(std::forward<decltype(y)>(y)); }, std::move(r));
    }
    // Uses only the Monad and Applicative instances of M for the rewrapping, where traverse asks
    // for a Functor instance of G. By the monad laws, a bind into pure adds no effect of its own.
    template <class M, class Fn, class A>
    static auto mapM(Fn&& f, const Data::Functor::Invariant::WrappedFunctor<F, A>& t) {
        auto r = TraversableInstance<F>::template mapM<M>(std::forward<Fn>(f), t.unwrapFunctor);
        return MonadInstance<M>::bind(std::move(r), [](auto y) { return ApplicativeInstance<M>::pure(detail::wrapF<F>(std::move(y))); });
    }
    // The elements are already actions in M, so there is no function to pass; the rewrapping is
    // the same as in mapM.
    template <class M, class A>
    static auto sequence(const Data::Functor::Invariant::WrappedFunctor<F, A>& t) {
        auto r = TraversableInstance<F>::template sequence<M>(t.unwrapFunctor);
        return MonadInstance<M>::bind(std::move(r), [](auto y) { return ApplicativeInstance<M>::pure(detail::wrapF<F>(std::move(y))); });
    }
};

// ---------------------------------------------------------------------------------------------
// WrappedContravariant: Contravariant, Divisible, Decidable

template <Contravariant F>
struct ContravariantInstance<Data::Functor::Invariant::WrappedContravariantF<F>> {
    // A is the argument type of g and cannot be deduced from a generic callable, so the caller
    // names it. With A known, the result type is spelled out and the braces build the aggregate;
    // no counterpart of wrapF is needed.
    template <class A, class G, class B>
    static Data::Functor::Invariant::WrappedContravariant<F, A> contramap(G&& g, const Data::Functor::Invariant::WrappedContravariant<F, B>& x) {
        return {ContravariantInstance<F>::template contramap<A>(std::forward<G>(g), x.unwrapContravariant)};
    }
    template <class A, class V, class B>
    static Data::Functor::Invariant::WrappedContravariant<F, A> contraReplace(V&& v, const Data::Functor::Invariant::WrappedContravariant<F, B>& x) {
        // The choice is made at compile time. If the wrapped instance has a contraReplace that
        // accepts these arguments it is used, otherwise the default for F is. The requires
        // expression is not evaluated, so v is forwarded once, in the branch taken. The default
        // runs on F and not on the wrapper's tag, so both branches give a plain value to wrap.
        if constexpr (requires { ContravariantInstance<F>::template contraReplace<A>(std::forward<V>(v), x.unwrapContravariant); })
            return {ContravariantInstance<F>::template contraReplace<A>(std::forward<V>(v), x.unwrapContravariant)};
        else
            return {ContravariantDefaults<F>::template contraReplace<A>(std::forward<V>(v), x.unwrapContravariant)};
    }
};

} // namespace qz

namespace qz::Data::Functor::Contravariant::Divisible {
// Invariant:: is found through the enclosing namespace qz::Data::Functor, which is why the long
// prefix used above is not needed here.
template <Divisible F>
struct DivisibleInstance<Invariant::WrappedContravariantF<F>> {
    // f splits an A into a B for l and a C for r. It is passed on untouched, as it deals with
    // elements and never meets a wrapper.
    template <class A, class Fn, class B, class C>
    static Invariant::WrappedContravariant<F, A> divide(Fn&& f, const Invariant::WrappedContravariant<F, B>& l,
                                                        const Invariant::WrappedContravariant<F, C>& r) {
        return {DivisibleInstance<F>::template divide<A>(std::forward<Fn>(f), l.unwrapContravariant, r.unwrapContravariant)};
    }
    template <class A>
    static Invariant::WrappedContravariant<F, A> conquer() {
        return {DivisibleInstance<F>::template conquer<A>()};
    }
};
template <Decidable F>
struct DecidableInstance<Invariant::WrappedContravariantF<F>> {
    // f shows that A has no values, so only A has to be named and there is no wrapped argument to
    // unwrap.
    template <class A, class Fn>
    static Invariant::WrappedContravariant<F, A> lose(Fn&& f) {
        return {DecidableInstance<F>::template lose<A>(std::forward<Fn>(f))};
    }
    // The counterpart of divide for a choice: f sends an A either to l as a B or to r as a C.
    template <class A, class Fn, class B, class C>
    static Invariant::WrappedContravariant<F, A> choose(Fn&& f, const Invariant::WrappedContravariant<F, B>& l,
                                                        const Invariant::WrappedContravariant<F, C>& r) {
        return {DecidableInstance<F>::template choose<A>(std::forward<Fn>(f), l.unwrapContravariant, r.unwrapContravariant)};
    }
};
} // namespace qz::Data::Functor::Contravariant::Divisible

// ---------------------------------------------------------------------------------------------
// WrappedProfunctor: Category, Arrow, ArrowChoice, ArrowLoop, ArrowZero, ArrowPlus, Profunctor

namespace qz {
namespace detail {
// The two-argument counterpart of wrapF: InputOf and OutputOf read both type arguments off the
// unwrapped result. A composition of B to C after A to B yields a P from A to C, and the wrapper
// gets A and C without the caller naming them.
template <class P, class X>
auto wrapP(X&& x) {
    using T = std::decay_t<X>;
    return Data::Functor::Invariant::WrappedProfunctor<P, Data::Profunctor::InputOf<P, T>, Data::Profunctor::OutputOf<P, T>>{std::forward<X>(x)};
}
} // namespace detail

template <Category P>
struct CategoryInstance<Data::Functor::Invariant::WrappedProfunctorF<P>> {
    template <class A>
    static auto id() {
        return detail::wrapP<P>(CategoryInstance<P>::template id<A>());
    }
    // g runs first and f second, in the order of mathematical composition. Both parameters share
    // B, so arrows whose middle types differ fail at deduction and not deep inside the wrapped
    // instance.
    template <class A, class B, class C>
    static auto compose(const Data::Functor::Invariant::WrappedProfunctor<P, B, C>& f, const Data::Functor::Invariant::WrappedProfunctor<P, A, B>& g) {
        return detail::wrapP<P>(CategoryInstance<P>::compose(f.unwrapProfunctor, g.unwrapProfunctor));
    }
};
template <Arrow P>
struct ArrowInstance<Data::Functor::Invariant::WrappedProfunctorF<P>> {
    // The input type A has to be named, because a generic callable does not reveal it; the output
    // type is read from the result by wrapP.
    template <class A, class F>
    static auto arr(F&& f) {
        return detail::wrapP<P>(ArrowInstance<P>::template arr<A>(std::forward<F>(f)));
    }
    // D is the type of the component that passes through unchanged. It occurs in no argument, so
    // the caller names it; the same holds for second, and for left and right below.
    template <class D, class X>
    static auto first(const X& f) {
        return detail::wrapP<P>(ArrowInstance<P>::template first<D>(f.unwrapProfunctor));
    }
    template <class D, class X>
    static auto second(const X& f) {
        return detail::wrapP<P>(ArrowInstance<P>::template second<D>(f.unwrapProfunctor));
    }
    // split and fanout use the wrapped methods and are not assembled from first, second and
    // compose, so the wrapped arrow's own order of effects is kept.
    template <class X, class Y>
    static auto split(const X& f, const Y& g) {
        return detail::wrapP<P>(ArrowInstance<P>::split(f.unwrapProfunctor, g.unwrapProfunctor));
    }
    template <class X, class Y>
    static auto fanout(const X& f, const Y& g) {
        return detail::wrapP<P>(ArrowInstance<P>::fanout(f.unwrapProfunctor, g.unwrapProfunctor));
    }
};
template <ArrowChoice P>
struct ArrowChoiceInstance<Data::Functor::Invariant::WrappedProfunctorF<P>> {
    template <class D, class X>
    static auto left(const X& f) {
        return detail::wrapP<P>(ArrowChoiceInstance<P>::template left<D>(f.unwrapProfunctor));
    }
    template <class D, class X>
    static auto right(const X& f) {
        return detail::wrapP<P>(ArrowChoiceInstance<P>::template right<D>(f.unwrapProfunctor));
    }
    template <class X, class Y>
    static auto splitEither(const X& f, const Y& g) {
        return detail::wrapP<P>(ArrowChoiceInstance<P>::splitEither(f.unwrapProfunctor, g.unwrapProfunctor));
    }
    template <class X, class Y>
    static auto fanin(const X& f, const Y& g) {
        return detail::wrapP<P>(ArrowChoiceInstance<P>::fanin(f.unwrapProfunctor, g.unwrapProfunctor));
    }
};
template <ArrowLoop P>
struct ArrowLoopInstance<Data::Functor::Invariant::WrappedProfunctorF<P>> {
    template <class X>
    static auto loop(const X& f) {
        return detail::wrapP<P>(ArrowLoopInstance<P>::loop(f.unwrapProfunctor));
    }
};
template <ArrowZero P>
struct ArrowZeroInstance<Data::Functor::Invariant::WrappedProfunctorF<P>> {
    // Without an arrow to inspect, both types come from the caller; wrapP then reads them back
    // from the result.
    template <class B, class C>
    static auto zeroArrow() {
        return detail::wrapP<P>(ArrowZeroInstance<P>::template zeroArrow<B, C>());
    }
};
template <ArrowPlus P>
struct ArrowPlusInstance<Data::Functor::Invariant::WrappedProfunctorF<P>> {
    template <class X, class Y>
    static auto plusArrow(const X& f, const Y& g) {
        return detail::wrapP<P>(ArrowPlusInstance<P>::plusArrow(f.unwrapProfunctor, g.unwrapProfunctor));
    }
};

} // namespace qz

namespace qz::Data::Profunctor {
template <Profunctor P>
struct ProfunctorInstance<Functor::Invariant::WrappedProfunctorF<P>> {
    // A is the new input type: f takes an A to the old input, and g takes the old output to the
    // new one. Only A is named, since the new output follows from g. The helper is written
    // qz::detail::wrapP because this namespace has a detail of its own that would be found first.
    template <class A, class F, class G, class X>
    static auto dimap(F&& f, G&& g, const X& x) {
        return qz::detail::wrapP<P>(ProfunctorInstance<P>::template dimap<A>(std::forward<F>(f), std::forward<G>(g), x.unwrapProfunctor));
    }
    template <class A, class F, class X>
    static auto lmap(F&& f, const X& x) {
        // The free function is written with its full name because a plain lmap would find the
        // member being defined. The same applies to rmap, rmapCoerce and lmapCoerce below.
        return qz::detail::wrapP<P>(::qz::Data::Profunctor::lmap<P, A>(std::forward<F>(f), x.unwrapProfunctor));
    }
    template <class G, class X>
    static auto rmap(G&& g, const X& x) {
        return qz::detail::wrapP<P>(::qz::Data::Profunctor::rmap<P>(std::forward<G>(g), x.unwrapProfunctor));
    }
    template <class W, class X>
    static auto rmapCoerce(W&& w, const X& x) {
        return qz::detail::wrapP<P>(::qz::Data::Profunctor::rmapCoerce<P>(std::forward<W>(w), x.unwrapProfunctor));
    }
    // The profunctor comes first and w second, the reverse of rmapCoerce, so the order has to be
    // watched when one is swapped for the other. A is named here too, as it is for lmap.
    template <class A, class X, class W>
    static auto lmapCoerce(const X& x, W&& w) {
        return qz::detail::wrapP<P>(::qz::Data::Profunctor::lmapCoerce<P, A>(x.unwrapProfunctor, std::forward<W>(w)));
    }
};

namespace detail {
using ::qz::Data::Functor::Invariant::WrappedProfunctor;
using ::qz::Data::Functor::Invariant::WrappedProfunctorF;
} // namespace detail

template <Strong P>
struct StrongInstance<detail::WrappedProfunctorF<P>> {
    // Strong has its own instance apart from Arrow, so a profunctor that is Strong but not an
    // Arrow still offers first_ and second_ when wrapped. C is the type of the component carried
    // along.
    template <class C, class X>
    static auto first_(const X& p) {
        return qz::detail::wrapP<P>(StrongInstance<P>::template first_<C>(p.unwrapProfunctor));
    }
    template <class C, class X>
    static auto second_(const X& p) {
        return qz::detail::wrapP<P>(StrongInstance<P>::template second_<C>(p.unwrapProfunctor));
    }
};
template <Choice P>
struct ChoiceInstance<detail::WrappedProfunctorF<P>> {
    template <class C, class X>
    static auto left_(const X& p) {
        return qz::detail::wrapP<P>(ChoiceInstance<P>::template left_<C>(p.unwrapProfunctor));
    }
    template <class C, class X>
    static auto right_(const X& p) {
        return qz::detail::wrapP<P>(ChoiceInstance<P>::template right_<C>(p.unwrapProfunctor));
    }
};
template <Closed P>
struct ClosedInstance<detail::WrappedProfunctorF<P>> {
    // Y becomes the argument type on both sides: a P from A to B turns into a P from functions Y
    // to A to functions Y to B.
    template <class Y, class X>
    static auto closed(const X& p) {
        return qz::detail::wrapP<P>(ClosedInstance<P>::template closed<Y>(p.unwrapProfunctor));
    }
};
template <Costrong P>
struct CostrongInstance<detail::WrappedProfunctorF<P>> {
    // The opposite direction to first_: the carried component is removed from both sides. No type
    // has to be named, because what remains is read from the result.
    template <class X>
    static auto unfirst(const X& p) {
        return qz::detail::wrapP<P>(CostrongInstance<P>::unfirst(p.unwrapProfunctor));
    }
    template <class X>
    static auto unsecond(const X& p) {
        return qz::detail::wrapP<P>(CostrongInstance<P>::unsecond(p.unwrapProfunctor));
    }
};
template <Cochoice P>
struct CochoiceInstance<detail::WrappedProfunctorF<P>> {
    template <class X>
    static auto unleft(const X& p) {
        return qz::detail::wrapP<P>(CochoiceInstance<P>::unleft(p.unwrapProfunctor));
    }
    template <class X>
    static auto unright(const X& p) {
        return qz::detail::wrapP<P>(CochoiceInstance<P>::unright(p.unwrapProfunctor));
    }
};
template <Traversing P>
struct TraversingInstance<detail::WrappedProfunctorF<P>> {
    template <class F, class X>
    static auto traverse_(const X& p) {
        return qz::detail::wrapP<P>(TraversingInstance<P>::template traverse_<F>(p.unwrapProfunctor));
    }
    // The constraint exposes wander only where the wrapped instance has a matching one. Without
    // it, a test for wander on the wrapper would have to instantiate the body to deduce the auto
    // result, and would end in a hard error instead of a plain no.
    template <class S, class T, class Trav, class X>
        requires requires(Trav&& t, const X& p) { TraversingInstance<P>::template wander<S, T>(std::forward<Trav>(t), p.unwrapProfunctor); }
    static auto wander(Trav&& trav, const X& p) {
        return qz::detail::wrapP<P>(TraversingInstance<P>::template wander<S, T>(std::forward<Trav>(trav), p.unwrapProfunctor));
    }
};
// map_ is forwarded; roam is the class default over the wrapper, never the wrapped roam.
template <Mapping P>
struct MappingInstance<detail::WrappedProfunctorF<P>> {
    template <class F, class X>
    static auto map_(const X& p) {
        return qz::detail::wrapP<P>(MappingInstance<P>::template map_<F>(p.unwrapProfunctor));
    }
    // p is passed on still wrapped and the default works with the wrapper's tag, so unlike its
    // neighbours this method neither unwraps nor calls wrapP.
    template <class S, class A, class B, class Fn, class X>
    static auto roam(Fn&& f, const X& p) {
        return roamDefault<detail::WrappedProfunctorF<P>, S, A, B>(std::forward<Fn>(f), p);
    }
};

// The wrapper as a profunctor transformer: promap applies a transformation under it;
// proreturn wraps once, projoin removes the outer of two layers; proextract unwraps,
// produplicate adds a layer. Each does nothing else.
template <>
struct ProfunctorFunctorInstance<::qz::Data::Functor::Invariant::WrappedProfunctorT> {
    template <class Nat, class X>
    static auto promap(Nat&& n, const X& w) {
        // n does not say which profunctor it leads to, so the target tag is read from the type of
        // its result. That tag can differ from the one w had, and Q rather than the old tag is
        // given to wrapP. Holding q by value keeps decltype free of a reference.
        auto q = n(w.unwrapProfunctor);
        using Q = Tag2Of<decltype(q)>;
        return qz::detail::wrapP<Q>(std::move(q));
    }
};
template <>
struct ProfunctorMonadInstance<::qz::Data::Functor::Invariant::WrappedProfunctorT> {
    template <class P, class X>
    static auto proreturn(X&& p) {
        return qz::detail::wrapP<P>(std::forward<X>(p));
    }
    // The parameter type demands two layers, so a value wrapped once does not match. The inner
    // wrapper is returned as a copy.
    template <class P, class A, class B>
    static auto projoin(const detail::WrappedProfunctor<detail::WrappedProfunctorF<P>, A, B>& w) {
        return w.unwrapProfunctor;
    }
};
template <>
struct ProfunctorComonadInstance<::qz::Data::Functor::Invariant::WrappedProfunctorT> {
    // Returns a reference into w, not a copy, so w has to stay alive for as long as the result is
    // used.
    template <class P, class A, class B>
    static const App2<P, A, B>& proextract(const detail::WrappedProfunctor<P, A, B>& w) {
        return w.unwrapProfunctor;
    }
    // The outer type is written out because the thing being wrapped is itself a wrapper: w is
    // copied whole into the new layer. Either projoin or proextract on the result gives w back.
    template <class P, class A, class B>
    static auto produplicate(const detail::WrappedProfunctor<P, A, B>& w) {
        return detail::WrappedProfunctor<detail::WrappedProfunctorF<P>, A, B>{w};
    }
};
} // namespace qz::Data::Profunctor

#include "Data/Functor/Invariant.hpp"
