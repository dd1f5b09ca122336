#pragma once
// The lifted classes over one-parameter constructor tags: equality (Eq1), ordering (Ord1),
// rendering (Show1) and reading (Read1) of F applied to any element type, given the element
// operation. Instances for optional values and lists; the lifted equality also for lazy and
// non-empty lists, complex numbers, Identity, Solo, Proxy, Compose, Product, Sum, and Either,
// pairs, tuples and Const with their leading parameters fixed (compared by their own ==).
//
// Their two-parameter forms over tags with apply2 (Eq2, Ord2, Show2, Read2) take one operation
// for each parameter; eq2, compare2, showsPrec2 and readsPrec2 lift the types' own. Instances
// for pairs, Either and Const; Eq2 also for tuples with all but their last two components fixed.
//
// A lifted equality compares the shapes first (constructor, length), then the elements with the
// given equality, in order, and stops at the first difference.
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Proxy.hpp"
#include "Data/Tuple.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"

#include <complex>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace qz::Data::Functor::Classes {

template <class F>
struct Eq1Instance;
template <class F>
struct Ord1Instance;
template <class F>
struct Show1Instance;
template <class F>
struct Read1Instance;

template <class F>
concept Eq1 = requires {
    sizeof(Eq1Instance<F>);
};
template <class F>
concept Ord1 = Eq1<F> && requires {
    sizeof(Ord1Instance<F>);
};
template <class F>
concept Show1 = requires {
    sizeof(Show1Instance<F>);
};

// liftEq eq x y
template <class F, class E, class A, class B>
bool liftEq(E&& eq, const App<F, A>& x, const App<F, B>& y) {
    return Eq1Instance<F>::liftEq(eq, x, y);
}
template <class F, class C, class A, class B>
Ordering liftCompare(C&& cmp, const App<F, A>& x, const App<F, B>& y) {
    return Ord1Instance<F>::liftCompare(cmp, x, y);
}
template <class F>
concept Read1 = requires {
    sizeof(Read1Instance<F>);
};

// liftShowsPrec sp sl d x: sp(d, a, out) renders an element, sl(as, out) a list of them.
template <class F, class SP, class SL, class A>
void liftShowsPrec(SP&& sp, SL&& sl, Int d, const App<F, A>& x, String& out) {
    Show1Instance<F>::liftShowsPrec(sp, sl, d, x, out);
}

// liftReadsPrec rp rl d s: rp(d, s) reads an element, rl(s) a list of them.
template <class F, class RP, class RL>
auto liftReadsPrec(RP&& rp, RL&& rl, Int d, std::u32string_view s) {
    return Read1Instance<F>::liftReadsPrec(rp, rl, d, s);
}

// liftShowList sp sl xs: the instance's own, else the standard list layout of liftShowsPrec
// at precedence 0.
template <class F, class SP, class SL, class A>
void liftShowList(SP&& sp, SL&& sl, std::span<const App<F, A>> xs, String& out) {
    if constexpr (requires { Show1Instance<F>::liftShowList(sp, sl, xs, out); })
        Show1Instance<F>::liftShowList(sp, sl, xs, out);
    else
        showListWith(
            [&](const App<F, A>& x, String& o) {
                Show1Instance<F>::liftShowsPrec(sp, sl, Int{0}, x, o);
            },
            xs, out);
}
template <class F, class SP, class SL, class A>
void liftShowList(SP&& sp, SL&& sl, const std::vector<App<F, A>>& xs, String& out) {
    liftShowList<F>(sp, sl, std::span<const App<F, A>>(xs.data(), xs.size()), out);
}

// liftReadList rp rl s: the instance's own, else the standard list syntax with elements by
// liftReadsPrec at precedence 0.
template <class F, class RP, class RL>
auto liftReadList(RP&& rp, RL&& rl, std::u32string_view s) {
    if constexpr (requires { Read1Instance<F>::liftReadList(rp, rl, s); })
        return Read1Instance<F>::liftReadList(rp, rl, s);
    else
        return readListWith(
            [&](Int d, std::u32string_view in) {
                return Read1Instance<F>::liftReadsPrec(rp, rl, d, in);
            },
            s);
}

template <>
struct Eq1Instance<MaybeF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const std::optional<A>& x, const std::optional<B>& y) {
        if (!x || !y) return !x && !y;
        return eq(*x, *y);
    }
};
template <>
struct Ord1Instance<MaybeF> {
    template <class C, class A, class B>
    static Ordering liftCompare(C& cmp, const std::optional<A>& x, const std::optional<B>& y) {
        if (!x) return y ? Ordering::LT : Ordering::EQ;
        if (!y) return Ordering::GT;
        return cmp(*x, *y);
    }
};
template <>
struct Show1Instance<MaybeF> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP& sp, SL&, Int d, const std::optional<A>& x, String& out) {
        showMaybeWith(sp, d, x, out);
    }
};
// "Nothing", or "Just" and an element read by rp at precedence 11 (in a context of precedence
// at most 10); optionally in parentheses.
template <>
struct Read1Instance<MaybeF> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP& rp, RL&, Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP, Int, std::u32string_view>;
        auto body = [&rp](Int p, std::u32string_view in) {
            ReadS<std::optional<A>> out;
            if (auto r = expectP(Lexeme::Kind::Ident, U"Nothing", in))
                out.emplace_back(std::nullopt, *r);
            if (p <= 10)
                if (auto r = expectP(Lexeme::Kind::Ident, U"Just", in))
                    for (auto& [x, rest] : rp(Int{11}, *r))
                        out.emplace_back(std::optional<A>(std::move(x)), rest);
            return out;
        };
        return parens(body, d, s);
    }
};
template <>
struct Eq1Instance<ListF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const std::vector<A>& x, const std::vector<B>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!eq(x[i], y[i])) return false;
        return true;
    }
};
template <>
struct Ord1Instance<ListF> {
    template <class C, class A, class B>
    static Ordering liftCompare(C& cmp, const std::vector<A>& x, const std::vector<B>& y) {
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
            Ordering o = cmp(x[i], y[i]);
            if (o != Ordering::EQ) return o;
        }
        return x.size() < y.size()   ? Ordering::LT
               : x.size() > y.size() ? Ordering::GT
                                     : Ordering::EQ;
    }
};
template <>
struct Show1Instance<ListF> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP&, SL& sl, Int, const std::vector<A>& x, String& out) {
        sl(x, out);
    }
};

// A list is read by the caller's list reader.
template <>
struct Read1Instance<ListF> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP&, RL& rl, Int, std::u32string_view s) {
        return rl(s);
    }
};

// Lazy lists are walked in step, so two lists that differ early compare unequal even when one
// of them never ends.
template <>
struct Eq1Instance<LazyListF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const List<A>& x, const List<B>& y) {
        auto i = x.begin();
        auto j = y.begin();
        for (; i != x.end() && j != y.end(); ++i, ++j)
            if (!eq(*i, *j)) return false;
        return i == x.end() && j == y.end();
    }
};
template <>
struct Eq1Instance<NonEmptyF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const NonEmpty<A>& x, const NonEmpty<B>& y) {
        if (x.tail.size() != y.tail.size()) return false;
        if (!eq(x.head, y.head)) return false;
        for (std::size_t i = 0; i < x.tail.size(); ++i)
            if (!eq(x.tail[i], y.tail[i])) return false;
        return true;
    }
};
// The real parts, then the imaginary parts.
template <>
struct Eq1Instance<ComplexF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const std::complex<A>& x, const std::complex<B>& y) {
        return eq(x.real(), y.real()) && eq(x.imag(), y.imag());
    }
};
template <>
struct Eq1Instance<Data::Functor::Identity::IdentityF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const Data::Functor::Identity::Identity<A>& x,
                       const Data::Functor::Identity::Identity<B>& y) {
        return eq(x.runIdentity, y.runIdentity);
    }
};
template <>
struct Eq1Instance<Data::Tuple::SoloF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const Data::Tuple::Solo<A>& x, const Data::Tuple::Solo<B>& y) {
        return eq(x.getSolo, y.getSolo);
    }
};
// No element to compare: every two proxies are equal.
template <>
struct Eq1Instance<Data::Proxy::ProxyF> {
    template <class E, class A, class B>
    static bool liftEq(E&, const Data::Proxy::Proxy<A>&, const Data::Proxy::Proxy<B>&) noexcept {
        return true;
    }
};
// F's equality over G's equality over eq.
template <Eq1 F, Eq1 G>
struct Eq1Instance<Data::Functor::Compose::ComposeF<F, G>> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const Data::Functor::Compose::Compose<F, G, A>& x,
                       const Data::Functor::Compose::Compose<F, G, B>& y) {
        auto inner = [&eq](const App<G, A>& a, const App<G, B>& b) {
            return Eq1Instance<G>::liftEq(eq, a, b);
        };
        return Eq1Instance<F>::liftEq(inner, x.getCompose, y.getCompose);
    }
};
// The first components, then the second.
template <Eq1 F, Eq1 G>
struct Eq1Instance<Data::Functor::Product::ProductF<F, G>> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const Data::Functor::Product::Product<F, G, A>& x,
                       const Data::Functor::Product::Product<F, G, B>& y) {
        return Eq1Instance<F>::liftEq(eq, x.first, y.first) &&
               Eq1Instance<G>::liftEq(eq, x.second, y.second);
    }
};
// InL against InR is unequal without looking inside.
template <Eq1 F, Eq1 G>
struct Eq1Instance<Data::Functor::Sum::SumF<F, G>> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const Data::Functor::Sum::Sum<F, G, A>& x,
                       const Data::Functor::Sum::Sum<F, G, B>& y) {
        if (x.isInL() != y.isInL()) return false;
        return x.isInL() ? Eq1Instance<F>::liftEq(eq, x.inL(), y.inL())
                         : Eq1Instance<G>::liftEq(eq, x.inR(), y.inR());
    }
};

// ---- two parameters -----------------------------------------------------------------------------

template <class P>
struct Eq2Instance;
template <class P>
struct Ord2Instance;
template <class P>
struct Show2Instance;
template <class P>
struct Read2Instance;

template <class P>
concept Eq2 = requires {
    sizeof(Eq2Instance<P>);
};
template <class P>
concept Ord2 = Eq2<P> && requires {
    sizeof(Ord2Instance<P>);
};
template <class P>
concept Show2 = requires {
    sizeof(Show2Instance<P>);
};
template <class P>
concept Read2 = requires {
    sizeof(Read2Instance<P>);
};

// liftShowList2: the standard list layout of liftShowsPrec2 at precedence 0.
template <class P>
struct Show2Defaults {
    template <class SP1, class SL1, class SP2, class SL2, class X>
    static void liftShowList2(SP1& sp1, SL1& sl1, SP2& sp2, SL2& sl2, const std::vector<X>& xs,
                              String& out) {
        showListWith(
            [&](const X& x, String& o) {
                Show2Instance<P>::liftShowsPrec2(sp1, sl1, sp2, sl2, Int{0}, x, o);
            },
            xs, out);
    }
};
// liftReadList2: the standard list syntax, elements by liftReadsPrec2 at precedence 0.
template <class P>
struct Read2Defaults {
    template <class RP1, class RL1, class RP2, class RL2>
    static auto liftReadList2(RP1& rp1, RL1& rl1, RP2& rp2, RL2& rl2, std::u32string_view s) {
        return readListWith(
            [&](Int d, std::u32string_view in) {
                return Read2Instance<P>::liftReadsPrec2(rp1, rl1, rp2, rl2, d, in);
            },
            s);
    }
};

// liftEq2 e1 e2 x y, the tag taken from x.
template <class E1, class E2, class X, class Y, class P = Tag2Of<X>>
bool liftEq2(E1&& e1, E2&& e2, const X& x, const Y& y) {
    return Eq2Instance<P>::liftEq2(e1, e2, x, y);
}
template <class C1, class C2, class X, class Y, class P = Tag2Of<X>>
Ordering liftCompare2(C1&& c1, C2&& c2, const X& x, const Y& y) {
    return Ord2Instance<P>::liftCompare2(c1, c2, x, y);
}
// sp(d, a, out) renders a first parameter, sl(as, out) a list of them; likewise sp2, sl2.
template <class SP1, class SL1, class SP2, class SL2, class X, class P = Tag2Of<X>>
void liftShowsPrec2(SP1&& sp1, SL1&& sl1, SP2&& sp2, SL2&& sl2, Int d, const X& x, String& out) {
    Show2Instance<P>::liftShowsPrec2(sp1, sl1, sp2, sl2, d, x, out);
}
template <class SP1, class SL1, class SP2, class SL2, class X, class P = Tag2Of<X>>
void liftShowList2(SP1&& sp1, SL1&& sl1, SP2&& sp2, SL2&& sl2, const std::vector<X>& xs,
                   String& out) {
    Show2Instance<P>::liftShowList2(sp1, sl1, sp2, sl2, xs, out);
}
// rp(d, s) reads a first parameter, rl(s) a list of them; likewise rp2, rl2. The tag is explicit.
template <class P, class RP1, class RL1, class RP2, class RL2>
auto liftReadsPrec2(RP1&& rp1, RL1&& rl1, RP2&& rp2, RL2&& rl2, Int d, std::u32string_view s) {
    return Read2Instance<P>::liftReadsPrec2(rp1, rl1, rp2, rl2, d, s);
}
template <class P, class RP1, class RL1, class RP2, class RL2>
auto liftReadList2(RP1&& rp1, RL1&& rl1, RP2&& rp2, RL2&& rl2, std::u32string_view s) {
    return Read2Instance<P>::liftReadList2(rp1, rl1, rp2, rl2, s);
}

namespace detail {
template <class T>
struct Params;
template <template <class, class> class T, class A, class B>
struct Params<T<A, B>> {
    using first = A;
    using second = B;
};
template <class A>
struct Ops {
    static bool eq(const A& x, const A& y) { return x == y; }
    static Ordering cmp(const A& x, const A& y) { return qz::compare(x, y); }
    static void sp(Int d, const A& x, String& out) { qz::showsPrec(d, x, out); }
    static void sl(const std::vector<A>& xs, String& out) { qz::showList(xs, out); }
    static ReadS<A> rp(Int d, std::u32string_view s) { return qz::readsPrec<A>(d, s); }
    static auto rl(std::u32string_view s) { return qz::readList<A>(s); }
};
} // namespace detail

// The lifted operations applied to the parameters' own ==, compare, Show and Read.
template <template <class, class> class T, class A, class B>
bool eq2(const T<A, B>& x, const T<A, B>& y) {
    return liftEq2(detail::Ops<A>::eq, detail::Ops<B>::eq, x, y);
}
template <template <class, class> class T, class A, class B>
Ordering compare2(const T<A, B>& x, const T<A, B>& y) {
    return liftCompare2(detail::Ops<A>::cmp, detail::Ops<B>::cmp, x, y);
}
template <template <class, class> class T, class A, class B>
void showsPrec2(Int d, const T<A, B>& x, String& out) {
    liftShowsPrec2(detail::Ops<A>::sp, detail::Ops<A>::sl, detail::Ops<B>::sp, detail::Ops<B>::sl,
                   d, x, out);
}
template <class T>
ReadS<T> readsPrec2(Int d, std::u32string_view s) {
    using P = Tag2Of<T>;
    using A = typename detail::Params<T>::first;
    using B = typename detail::Params<T>::second;
    return Read2Instance<P>::liftReadsPrec2(detail::Ops<A>::rp, detail::Ops<A>::rl,
                                            detail::Ops<B>::rp, detail::Ops<B>::rl, d, s);
}

// ---- pairs: "(x,y)"
// ------------------------------------------------------------------------------

template <>
struct Eq2Instance<PairF> {
    template <class E1, class E2, class A, class B, class C, class D>
    static bool liftEq2(E1& e1, E2& e2, const std::pair<A, B>& x, const std::pair<C, D>& y) {
        return e1(x.first, y.first) && e2(x.second, y.second);
    }
};
// The first component fixed: compared by its own ==.
template <std::equality_comparable A>
struct Eq1Instance<Partial<PairF, A>> {
    template <class E, class B, class C>
    static bool liftEq(E& eq, const std::pair<A, B>& x, const std::pair<A, C>& y) {
        return Eq2Instance<PairF>::liftEq2(detail::Ops<A>::eq, eq, x, y);
    }
};
template <>
struct Ord2Instance<PairF> {
    template <class C1, class C2, class A, class B, class C, class D>
    static Ordering liftCompare2(C1& c1, C2& c2, const std::pair<A, B>& x,
                                 const std::pair<C, D>& y) {
        const Ordering o = c1(x.first, y.first);
        return o != Ordering::EQ ? o : c2(x.second, y.second);
    }
};
template <>
struct Show2Instance<PairF> : Show2Defaults<PairF> {
    template <class SP1, class SL1, class SP2, class SL2, class A, class B>
    static void liftShowsPrec2(SP1& sp1, SL1&, SP2& sp2, SL2&, Int, const std::pair<A, B>& x,
                               String& out) {
        out.push_back(U'(');
        sp1(Int{0}, x.first, out);
        out.push_back(U',');
        sp2(Int{0}, x.second, out);
        out.push_back(U')');
    }
};
// "(", x at precedence 0, ",", y at precedence 0, ")"; optionally in more parentheses.
template <>
struct Read2Instance<PairF> : Read2Defaults<PairF> {
    template <class RP1, class RL1, class RP2, class RL2>
    static auto liftReadsPrec2(RP1& rp1, RL1&, RP2& rp2, RL2&, Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP1, Int, std::u32string_view>;
        using B = qz::detail::ReadResultOf<RP2, Int, std::u32string_view>;
        return parens(
            [&](Int, std::u32string_view in) {
                ReadS<std::pair<A, B>> out;
                auto open = expectP(Lexeme::Kind::Punc, U"(", in);
                if (!open) return out;
                for (auto& [x, r1] : rp1(Int{0}, *open)) {
                    auto comma = expectP(Lexeme::Kind::Punc, U",", r1);
                    if (!comma) continue;
                    for (auto& [y, r2] : rp2(Int{0}, *comma))
                        if (auto close = expectP(Lexeme::Kind::Punc, U")", r2))
                            out.emplace_back(std::pair<A, B>(x, std::move(y)), *close);
                }
                return out;
            },
            d, s);
    }
};

// ---- Either: "Left x", "Right y"
// -----------------------------------------------------------------

template <>
struct Eq2Instance<EitherF> {
    template <class E1, class E2, class A, class B, class C, class D>
    static bool liftEq2(E1& e1, E2& e2, const Either<A, B>& x, const Either<C, D>& y) {
        if (x.isLeft() != y.isLeft()) return false;
        return x.isLeft() ? e1(x.left(), y.left()) : e2(x.right(), y.right());
    }
};
// The left type fixed: compared by its own ==.
template <std::equality_comparable A>
struct Eq1Instance<Partial<EitherF, A>> {
    template <class E, class B, class C>
    static bool liftEq(E& eq, const Either<A, B>& x, const Either<A, C>& y) {
        return Eq2Instance<EitherF>::liftEq2(detail::Ops<A>::eq, eq, x, y);
    }
};
// Every Left before every Right.
template <>
struct Ord2Instance<EitherF> {
    template <class C1, class C2, class A, class B, class C, class D>
    static Ordering liftCompare2(C1& c1, C2& c2, const Either<A, B>& x, const Either<C, D>& y) {
        if (x.isLeft() != y.isLeft()) return x.isLeft() ? Ordering::LT : Ordering::GT;
        return x.isLeft() ? c1(x.left(), y.left()) : c2(x.right(), y.right());
    }
};
template <>
struct Show2Instance<EitherF> : Show2Defaults<EitherF> {
    template <class SP1, class SL1, class SP2, class SL2, class A, class B>
    static void liftShowsPrec2(SP1& sp1, SL1&, SP2& sp2, SL2&, Int d, const Either<A, B>& x,
                               String& out) {
        if (x.isLeft())
            showsUnaryWith(sp1, U"Left", d, x.left(), out);
        else
            showsUnaryWith(sp2, U"Right", d, x.right(), out);
    }
};
// A constructor and its argument at precedence 11, in a context of precedence at most 10.
template <>
struct Read2Instance<EitherF> : Read2Defaults<EitherF> {
    template <class RP1, class RL1, class RP2, class RL2>
    static auto liftReadsPrec2(RP1& rp1, RL1&, RP2& rp2, RL2&, Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP1, Int, std::u32string_view>;
        using B = qz::detail::ReadResultOf<RP2, Int, std::u32string_view>;
        return parens(
            [&](Int p, std::u32string_view in) {
                ReadS<Either<A, B>> out;
                if (p > 10) return out;
                if (auto r = expectP(Lexeme::Kind::Ident, U"Left", in))
                    for (auto& [x, rest] : rp1(Int{11}, *r))
                        out.emplace_back(Either<A, B>(Left<A>{std::move(x)}), rest);
                if (auto r = expectP(Lexeme::Kind::Ident, U"Right", in))
                    for (auto& [y, rest] : rp2(Int{11}, *r))
                        out.emplace_back(Either<A, B>(Right<B>{std::move(y)}), rest);
                return out;
            },
            d, s);
    }
};

// ---- Const: "Const x", the second parameter phantom
// ----------------------------------------------

template <>
struct Eq2Instance<Data::Functor::Const::ConstF> {
    template <class E1, class E2, class A, class B, class C, class D>
    static bool liftEq2(E1& e1, E2&, const Data::Functor::Const::Const<A, B>& x,
                        const Data::Functor::Const::Const<C, D>& y) {
        return e1(x.getConst, y.getConst);
    }
};
// The wrapped type fixed: its own ==; the element equality is never called.
template <std::equality_comparable A>
struct Eq1Instance<Partial<Data::Functor::Const::ConstF, A>> {
    template <class E, class B, class C>
    static bool liftEq(E&, const Data::Functor::Const::Const<A, B>& x,
                       const Data::Functor::Const::Const<A, C>& y) {
        return x.getConst == y.getConst;
    }
};
template <>
struct Ord2Instance<Data::Functor::Const::ConstF> {
    template <class C1, class C2, class A, class B, class C, class D>
    static Ordering liftCompare2(C1& c1, C2&, const Data::Functor::Const::Const<A, B>& x,
                                 const Data::Functor::Const::Const<C, D>& y) {
        return c1(x.getConst, y.getConst);
    }
};
template <>
struct Show2Instance<Data::Functor::Const::ConstF> : Show2Defaults<Data::Functor::Const::ConstF> {
    template <class SP1, class SL1, class SP2, class SL2, class A, class B>
    static void liftShowsPrec2(SP1& sp1, SL1&, SP2&, SL2&, Int d,
                               const Data::Functor::Const::Const<A, B>& x, String& out) {
        showsUnaryWith(sp1, U"Const", d, x.getConst, out);
    }
};
// The second parameter's type is not read: it is the type rp2 would read.
template <>
struct Read2Instance<Data::Functor::Const::ConstF> : Read2Defaults<Data::Functor::Const::ConstF> {
    template <class RP1, class RL1, class RP2, class RL2>
    static auto liftReadsPrec2(RP1& rp1, RL1&, RP2&, RL2&, Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP1, Int, std::u32string_view>;
        using C =
            Data::Functor::Const::Const<A, qz::detail::ReadResultOf<RP2, Int, std::u32string_view>>;
        return parens(
            [&](Int p, std::u32string_view in) {
                ReadS<C> out;
                if (p > 10) return out;
                if (auto r = expectP(Lexeme::Kind::Ident, U"Const", in))
                    for (auto& [x, rest] : rp1(Int{11}, *r))
                        out.emplace_back(C{std::move(x)}, rest);
                return out;
            },
            d, s);
    }
};

// ---- tuples with their leading components fixed -------------------------------------------------
// The fixed components by their own ==, the last one (Eq1) or two (Eq2) by the given
// equalities; left to right, stopping at the first difference.

namespace detail {
template <std::size_t Lead, class X, class Y, class Es, std::size_t... I>
bool eqTupleAt(const X& x, const Y& y, const Es& es, std::index_sequence<I...>) {
    auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) -> bool {
        if constexpr (K < Lead)
            return std::get<K>(x) == std::get<K>(y);
        else
            return std::get<K - Lead>(es)(std::get<K>(x), std::get<K>(y));
    };
    return (one(std::integral_constant<std::size_t, I>{}) && ...);
}
template <std::size_t Lead, class X, class Y, class... Es>
bool eqTupleWith(const X& x, const Y& y, Es&... es) {
    return eqTupleAt<Lead>(x, y, std::forward_as_tuple(es...),
                           std::make_index_sequence<std::tuple_size_v<X>>{});
}
} // namespace detail

template <std::equality_comparable... As>
    requires(sizeof...(As) >= 1)
struct Eq1Instance<TupleF<As...>> {
    template <class E, class B, class C>
    static bool liftEq(E& eq, const std::tuple<As..., B>& x, const std::tuple<As..., C>& y) {
        return detail::eqTupleWith<sizeof...(As)>(x, y, eq);
    }
};
template <std::equality_comparable... As>
struct Eq2Instance<Tuple2F<As...>> {
    template <class E1, class E2, class B, class C, class D, class F>
    static bool liftEq2(E1& e1, E2& e2, const std::tuple<As..., B, C>& x,
                        const std::tuple<As..., D, F>& y) {
        return detail::eqTupleWith<sizeof...(As)>(x, y, e1, e2);
    }
};

} // namespace qz::Data::Functor::Classes
