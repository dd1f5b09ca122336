#pragma once
// Zippy: a container whose standard classes work position by position. Over any Zip container
// it is a semigroup (elements at equal positions combined; the shorter side ends the result)
// and an Apply (functions applied at equal positions); over a Repeat container also a monoid
// (mempty repeats the element's mempty) and an applicative (pure repeats its argument). Over
// the lazy list and ZipList those repeats are endless lists produced on demand.
//
// It is shown and read in record syntax: "Zippy {getZippy = [1,2]}", in parentheses above
// precedence 10. stimes is the two-phase doubling, so n copies cost about 2 log2 n
// combinations; a multiplier of zero or less raises "stimes: positive multiplier expected".
#include "Data/Functor/Apply.hpp"
#include "Data/Tessil/Internal.hpp"
#include "qz/Monoid.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"

#include <compare>
#include <utility>
#include <vector>

namespace qz::Data::Zip {

template <class F, class A>
struct Zippy {
    App<F, A> getZippy;
    friend bool operator==(const Zippy&, const Zippy&) = default;
    friend auto operator<=>(const Zippy& a,
                            const Zippy& b) requires std::three_way_comparable<App<F, A>> {
        return a.getZippy <=> b.getZippy;
    }
};
template <class F>
struct ZippyF {
    template <class A>
    using apply = Zippy<F, A>;
};

namespace detail {
namespace TI = Tessil::Internal;
template <class F, class X>
auto wrap(X x) {
    return Zippy<F, ElemIn<F, X>>{std::move(x)};
}
struct Apply1 {
    template <class Fn, class A>
    auto operator()(const Fn& f, const A& a) const {
        return f(a);
    }
};
} // namespace detail

// The position-wise semigroup's combination.
template <class F, class A>
requires Tessil::Internal::Zip<F> && qz::Semigroup<A> Zippy<F, A> append(const Zippy<F, A>& x,
                                                                         const Zippy<F, A>& y) {
    return {Tessil::Internal::ZipInstance<F>::zipWith(
        [](const A& a, const A& b) { return qz::append(a, b); }, x.getZippy, y.getZippy)};
}

} // namespace qz::Data::Zip

template <class F, class A>
struct qz::TagOfTrait<qz::Data::Zip::Zippy<F, A>> {
    using type = qz::Data::Zip::ZippyF<F>;
};

template <class F>
requires qz::Functor<F>
struct qz::FunctorInstance<qz::Data::Zip::ZippyF<F>>
    : qz::FunctorDefaults<qz::Data::Zip::ZippyF<F>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Zip::Zippy<F, A>& x) {
        return qz::Data::Zip::detail::wrap<F>(
            qz::FunctorInstance<F>::fmap(std::forward<Fn>(f), x.getZippy));
    }
};

template <class F>
requires qz::Data::Tessil::Internal::Zip<F>
struct qz::Data::Functor::Apply::ApplyInstance<qz::Data::Zip::ZippyF<F>>
    : ApplyDefaults<qz::Data::Zip::ZippyF<F>> {
    template <class FF, class A>
    static auto apply(const qz::Data::Zip::Zippy<F, FF>& fs, const qz::Data::Zip::Zippy<F, A>& xs) {
        return qz::Data::Zip::detail::wrap<F>(qz::Data::Tessil::Internal::ZipInstance<F>::zipWith(
            qz::Data::Zip::detail::Apply1{}, fs.getZippy, xs.getZippy));
    }
};

template <class F>
requires qz::Data::Tessil::Internal::Repeat<F>
struct qz::ApplicativeInstance<qz::Data::Zip::ZippyF<F>>
    : qz::ApplicativeDefaults<qz::Data::Zip::ZippyF<F>> {
    template <class A>
    static auto pure(A&& a) {
        return qz::Data::Zip::detail::wrap<F>(
            qz::Data::Tessil::Internal::RepeatInstance<F>::repeat(std::forward<A>(a)));
    }
    template <class FF, class A>
    static auto ap(const qz::Data::Zip::Zippy<F, FF>& fs, const qz::Data::Zip::Zippy<F, A>& xs) {
        return qz::Data::Functor::Apply::ApplyInstance<qz::Data::Zip::ZippyF<F>>::apply(fs, xs);
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const qz::Data::Zip::Zippy<F, A>& a,
                       const qz::Data::Zip::Zippy<F, B>& b) {
        return qz::Data::Zip::detail::wrap<F>(qz::Data::Tessil::Internal::ZipInstance<F>::zipWith(
            std::move(f), a.getZippy, b.getZippy));
    }
};

template <class F, class A>
requires qz::Data::Tessil::Internal::Zip<F> && qz::Semigroup<A>
struct qz::SemigroupInstance<qz::Data::Zip::Zippy<F, A>> {
    using Z = qz::Data::Zip::Zippy<F, A>;
    static Z append(const Z& x, const Z& y) { return qz::Data::Zip::append(x, y); }
    static void appendTo(Z& acc, const Z& y) { acc = qz::Data::Zip::append(acc, y); }
    // Nested to the right: x1 <> (x2 <> (... <> xn)).
    static Z sconcat(const qz::NonEmpty<Z>& xs) {
        if (xs.tail.empty()) return xs.head;
        Z acc = xs.tail.back();
        for (std::size_t i = xs.tail.size() - 1; i-- > 0;)
            acc = qz::Data::Zip::append(xs.tail[i], acc);
        return qz::Data::Zip::append(xs.head, acc);
    }
    template <std::integral N>
    static Z stimes(N n, const Z& x) {
        return qz::stimesDoubling(
            n, x, [](const Z& a, const Z& b) { return qz::Data::Zip::append(a, b); });
    }
    // A multiplier of an integral type other than the machine ones (Integer, Natural): the same
    // doubling, its zero, one and two converted from Integer, evenness the remainder by two.
    template <class N>
        requires(!std::integral<N> && qz::Integral<N>)
    static Z stimes(const N& n, const Z& x) {
        using Num = qz::NumInstance<N>;
        using Ig = qz::IntegralInstance<N>;
        using I = qz::NumDetail::Integer;
        const N zero = Num::fromInteger(I::IS(0)), one = Num::fromInteger(I::IS(1)),
                two = Num::fromInteger(I::IS(2));
        if (n <= zero) qz::Data::Semigroup::stimesError();
        auto even = [&](const N& c) { return Ig::rem(c, two) == zero; };
        auto join = [](const Z& a, const Z& b) { return qz::Data::Zip::append(a, b); };
        Z v = x;
        N c = n;
        while (even(c)) {
            v = join(v, v);
            c = Ig::quot(c, two);
        }
        if (c == one) return v;
        Z z = v;
        v = join(v, v);
        c = Ig::quot(c, two);
        for (;;) {
            while (even(c)) {
                v = join(v, v);
                c = Ig::quot(c, two);
            }
            if (c == one) return join(v, z);
            z = join(v, z);
            v = join(v, v);
            c = Ig::quot(c, two);
        }
    }
};

template <class F, class A>
requires qz::Data::Tessil::Internal::Repeat<F> && qz::Monoid<A>
struct qz::MonoidInstance<qz::Data::Zip::Zippy<F, A>> {
    using Z = qz::Data::Zip::Zippy<F, A>;
    static Z mempty() {
        return {qz::Data::Tessil::Internal::RepeatInstance<F>::repeat(qz::mempty<A>())};
    }
    static Z mappend(const Z& x, const Z& y) {
        return {qz::Data::Tessil::Internal::ZipInstance<F>::zipWith(
            [](const A& a, const A& b) { return qz::mappend(a, b); }, x.getZippy, y.getZippy)};
    }
    // A right fold: mempty for no element, else x1 `mappend` (x2 `mappend` ...).
    static Z mconcat(const std::vector<Z>& xs) {
        Z acc = mempty();
        for (std::size_t i = xs.size(); i-- > 0;) acc = mappend(xs[i], acc);
        return acc;
    }
};

// "Zippy {getZippy = ...}", in parentheses from precedence 11.
template <class F, class A>
requires qz::Show<qz::App<F, A>>
struct qz::ShowInstance<qz::Data::Zip::Zippy<F, A>> : qz::ShowDefaults<qz::Data::Zip::Zippy<F, A>> {
    static void showsPrec(qz::Int d, const qz::Data::Zip::Zippy<F, A>& x, qz::String& out) {
        if (d >= 11) out.push_back(U'(');
        out.append(U"Zippy {getZippy = ");
        qz::showsPrec(0, x.getZippy, out);
        out.push_back(U'}');
        if (d >= 11) out.push_back(U')');
    }
};

template <class F, class A>
requires qz::Read<qz::App<F, A>>
struct qz::ReadInstance<qz::Data::Zip::Zippy<F, A>> : qz::ReadDefaults<qz::Data::Zip::Zippy<F, A>> {
    using Z = qz::Data::Zip::Zippy<F, A>;
    static qz::ReadS<Z> readsPrec(qz::Int d, std::u32string_view s) {
        return qz::parens(
            [](qz::Int p, std::u32string_view in) {
                qz::ReadS<Z> out;
                if (p > 11) return out;
                auto r = qz::expectP(qz::Lexeme::Kind::Ident, U"Zippy", in);
                if (r) r = qz::expectP(qz::Lexeme::Kind::Punc, U"{", *r);
                if (r) r = qz::expectP(qz::Lexeme::Kind::Ident, U"getZippy", *r);
                if (r) r = qz::expectP(qz::Lexeme::Kind::Punc, U"=", *r);
                if (!r) return out;
                for (auto& [x, rest] : qz::ReadInstance<qz::App<F, A>>::readsPrec(0, *r))
                    if (auto end = qz::expectP(qz::Lexeme::Kind::Punc, U"}", rest))
                        out.emplace_back(Z{std::move(x)}, *end);
                return out;
            },
            d, s);
    }
};
