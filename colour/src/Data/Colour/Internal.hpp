#pragma once
// Colour values. A `Colour` holds three linear-light channels relative to the sRGB primaries
// and the D65 white point; an `AlphaColour` a colour and an opacity, the colour stored already
// multiplied by the opacity (premultiplied): every operation here that builds one keeps that
// invariant, every one that reads one treats the stored colour so. Nothing clamps or checks a
// range except `quantize`. Every operation is generic over the channel type through the
// platform's numeric tables, with the products and sums grouped as written.
#include "Data/Colour/Chan.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Enum.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/RealFrac.hpp"
#include "qz/Semigroup.hpp"

#include <cmath>
#include <concepts>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Colour::Internal {

using Chan::Alpha;
using Chan::Blue;
using Chan::Green;
using Chan::Red;

template <class A>
struct Colour {
    Chan::Chan<Red, A> red;
    Chan::Chan<Green, A> green;
    Chan::Chan<Blue, A> blue;
    friend bool operator==(const Colour& x, const Colour& y) {
        return x.red == y.red && x.green == y.green && x.blue == y.blue;
    }
};
template <class A>
struct AlphaColour {
    Colour<A> colour; // premultiplied
    Chan::Chan<Alpha, A> alpha;
    friend bool operator==(const AlphaColour& x, const AlphaColour& y) {
        return x.colour == y.colour && x.alpha == y.alpha;
    }
};

template <class A>
Colour<A> RGB(A r, A g, A b) {
    return {{std::move(r)}, {std::move(g)}, {std::move(b)}};
}
template <class A>
AlphaColour<A> RGBA(Colour<A> c, A a) {
    return {std::move(c), {std::move(a)}};
}

template <qz::Num A>
Colour<A> black() {
    return RGB(Num::lit<A>(0), Num::lit<A>(0), Num::lit<A>(0));
}
template <qz::Num A>
AlphaColour<A> transparent() {
    return RGBA(black<A>(), Num::lit<A>(0));
}
template <class A>
const A& alphaChannel(const AlphaColour<A>& ac) {
    return ac.alpha.value;
}

// The channels of a built value are computed into locals first, red, green, blue, then the
// alpha: the arguments of a call are evaluated in whatever order the compiler picks, and a
// channel type may observe the order (a failing channel, a counted operation).

// The colour with the alpha divided out, through one reciprocal.
template <qz::Fractional A>
Colour<A> colourChannel(const AlphaColour<A>& ac) {
    const A q = FractionalInstance<A>::recip(ac.alpha.value);
    A r = Num::mul(q, ac.colour.red.value);
    A g = Num::mul(q, ac.colour.green.value);
    A b = Num::mul(q, ac.colour.blue.value);
    return RGB(std::move(r), std::move(g), std::move(b));
}

namespace detail {
// Channel by channel, the left operand first in each sum.
template <qz::Num A>
Colour<A> colourAdd(const Colour<A>& x, const Colour<A>& y) {
    A r = Num::add(x.red.value, y.red.value);
    A g = Num::add(x.green.value, y.green.value);
    A b = Num::add(x.blue.value, y.blue.value);
    return RGB(std::move(r), std::move(g), std::move(b));
}
} // namespace detail

template <qz::Num A>
AlphaColour<A> rgbaAdd(const AlphaColour<A>& x, const AlphaColour<A>& y) {
    Colour<A> c = detail::colourAdd(x.colour, y.colour);
    A a = Num::add(x.alpha.value, y.alpha.value);
    return RGBA(std::move(c), std::move(a));
}
template <qz::Fractional B, qz::Real A>
Colour<B> colourConvert(const Colour<A>& c) {
    B r = qz::realToFrac<B>(c.red.value);
    B g = qz::realToFrac<B>(c.green.value);
    B b = qz::realToFrac<B>(c.blue.value);
    return RGB(std::move(r), std::move(g), std::move(b));
}
template <qz::Fractional B, qz::Real A>
AlphaColour<B> alphaColourConvert(const AlphaColour<A>& ac) {
    Colour<B> c = colourConvert<B>(ac.colour);
    B a = qz::realToFrac<B>(ac.alpha.value);
    return RGBA(std::move(c), std::move(a));
}

using qz::stimesDoubling;
// x0 <> (x1 <> (... <> xn)).
template <class X, class Op>
X foldRight1(const NonEmpty<X>& xs, Op op) {
    if (xs.tail.empty()) return xs.head;
    X acc = xs.tail.back();
    for (std::size_t i = xs.tail.size() - 1; i-- > 0;) acc = op(xs.tail[i], acc);
    return op(xs.head, acc);
}

// The semigroup methods besides `append` (given by S) as the colour types take them: sconcat
// nested to the right, stimes by the doubling steps, its count of any integral type.
template <class S, class X>
struct NestedSemigroup {
    static void appendTo(X& acc, const X& y) { acc = S::append(acc, y); }
    static X sconcat(const NonEmpty<X>& xs) { return foldRight1(xs, S::append); }
    template <qz::IntegralCount N>
    static X stimes(const N& n, const X& x) {
        return stimesDoubling(n, x, S::append);
    }
};

// ---- ColourOps ----------------------------------------------------------------------------------

// The class of the two kinds of colour, as a table: `over` composites a colour with opacity
// over the kind, `darken` scales its (premultiplied) colour. The free functions below take any
// kind with a table.
template <class F>
struct ColourOpsInstance;
template <class F>
concept ColourOps = requires { sizeof(ColourOpsInstance<F>); };

template <qz::Num A>
struct ColourOpsInstance<Colour<A>> {
    // The top layer's colour plus the bottom's weighted by the top's transparency.
    static Colour<A> over(const AlphaColour<A>& top, const Colour<A>& bottom) {
        const A& a0 = top.alpha.value;
        A r = Chan::over(top.colour.red, a0, bottom.red).value;
        A g = Chan::over(top.colour.green, a0, bottom.green).value;
        A b = Chan::over(top.colour.blue, a0, bottom.blue).value;
        return RGB(std::move(r), std::move(g), std::move(b));
    }
    static Colour<A> darken(const A& s, const Colour<A>& c) {
        A r = Num::mul(s, c.red.value);
        A g = Num::mul(s, c.green.value);
        A b = Num::mul(s, c.blue.value);
        return RGB(std::move(r), std::move(g), std::move(b));
    }
};
template <qz::Num A>
struct ColourOpsInstance<AlphaColour<A>> {
    static AlphaColour<A> over(const AlphaColour<A>& top, const AlphaColour<A>& bottom) {
        const A& a0 = top.alpha.value;
        Colour<A> c = ColourOpsInstance<Colour<A>>::over(top, bottom.colour);
        A a = Num::add(a0, Num::mul(Num::sub(Num::lit<A>(1), a0), bottom.alpha.value));
        return RGBA(std::move(c), std::move(a));
    }
    static AlphaColour<A> darken(const A& s, const AlphaColour<A>& ac) {
        return RGBA(ColourOpsInstance<Colour<A>>::darken(s, ac.colour), ac.alpha.value);
    }
};

template <class T, ColourOps F>
    requires requires(const T& top, const F& bottom) {
        { ColourOpsInstance<F>::over(top, bottom) } -> std::convertible_to<F>;
    }
F over(const T& top, const F& bottom) {
    return ColourOpsInstance<F>::over(top, bottom);
}
template <class S, ColourOps F>
    requires requires(const S& s, const F& x) {
        { ColourOpsInstance<F>::darken(s, x) } -> std::convertible_to<F>;
    }
F darken(const S& s, const F& x) {
    return ColourOpsInstance<F>::darken(s, x);
}

template <qz::Num A>
AlphaColour<A> withOpacity(const Colour<A>& c, const A& a) {
    return RGBA(ColourOpsInstance<Colour<A>>::darken(a, c), a);
}
template <qz::Num A>
AlphaColour<A> opaque(const Colour<A>& c) {
    return RGBA(c, Num::lit<A>(1));
}
template <qz::Num A>
AlphaColour<A> dissolve(const A& s, const AlphaColour<A>& ac) {
    Colour<A> c = ColourOpsInstance<Colour<A>>::darken(s, ac.colour);
    A a = Num::mul(s, ac.alpha.value);
    return RGBA(std::move(c), std::move(a));
}
template <qz::Num A>
AlphaColour<A> atop(const AlphaColour<A>& top, const AlphaColour<A>& bottom) {
    const A& a1 = bottom.alpha.value;
    const A t = Num::sub(Num::lit<A>(1), top.alpha.value);
    // (a1 c0) + (t c1), the left product first.
    auto ch = [&](const A& c0, const A& c1) {
        const A l = Num::mul(a1, c0);
        return Num::add(l, Num::mul(t, c1));
    };
    A r = ch(top.colour.red.value, bottom.colour.red.value);
    A g = ch(top.colour.green.value, bottom.colour.green.value);
    A b = ch(top.colour.blue.value, bottom.colour.blue.value);
    return RGBA(RGB(std::move(r), std::move(g), std::move(b)), a1);
}

// ---- AffineSpace --------------------------------------------------------------------------------

// The class of points with affine combinations, as a table keyed by the point type: its
// `Scalar` is the weight type, `affineCombo(ws, z)` the combination: the base weighted by
// (1 - W), W the left sum of the weights, then w1 p1 + ... + wn pn, accumulated from the left.
// Chromaticities take part from Data/Colour/CIE.hpp.
template <class P>
struct AffineSpaceInstance;
template <class P>
concept AffineSpace = requires { sizeof(AffineSpaceInstance<P>); };

namespace detail {
template <qz::Num A, class P>
A weightTotal(const std::vector<std::pair<A, P>>& ws) {
    A total = Num::lit<A>(0);
    for (const auto& w : ws) total = Num::add(total, w.first);
    return total;
}
} // namespace detail

template <qz::Num A>
struct AffineSpaceInstance<Colour<A>> {
    using Scalar = A;
    static Colour<A> affineCombo(const std::vector<std::pair<A, Colour<A>>>& ws, const Colour<A>& z) {
        using Ops = ColourOpsInstance<Colour<A>>;
        const A total = detail::weightTotal(ws);
        Colour<A> acc = Ops::darken(Num::sub(Num::lit<A>(1), total), z);
        for (const auto& [w, p] : ws) acc = detail::colourAdd(acc, Ops::darken(w, p));
        return acc;
    }
};
template <qz::Num A>
struct AffineSpaceInstance<AlphaColour<A>> {
    using Scalar = A;
    static AlphaColour<A> affineCombo(const std::vector<std::pair<A, AlphaColour<A>>>& ws, const AlphaColour<A>& z) {
        const A total = detail::weightTotal(ws);
        AlphaColour<A> acc = dissolve(Num::sub(Num::lit<A>(1), total), z);
        for (const auto& [w, p] : ws) acc = rgbaAdd(acc, dissolve(w, p));
        return acc;
    }
};

template <class A, AffineSpace P>
    requires std::same_as<typename AffineSpaceInstance<P>::Scalar, A>
P affineCombo(const std::vector<std::pair<A, P>>& ws, const P& z) {
    return AffineSpaceInstance<P>::affineCombo(ws, z);
}

// w x1 + (1 - w) x2, the x2 term first, for any point type with an affine combination.
template <qz::Num A, AffineSpace X>
    requires std::same_as<typename AffineSpaceInstance<X>::Scalar, A>
X blend(const A& w, const X& x1, const X& x2) {
    return AffineSpaceInstance<X>::affineCombo(std::vector<std::pair<A, X>>{{w, x1}}, x2);
}

// ---- quantize -----------------------------------------------------------------------------------

// x rounded to the nearest value of B (ties to even) and clamped to B's bounds, both bounds
// tested inclusively, the lower first. NaN gives the lower bound.
template <class B, qz::RealFrac A>
    requires qz::Integral<B> && qz::Bounded<B>
B quantize(const A& x) {
    const B lo = qz::minBound<B>(), hi = qz::maxBound<B>();
    if constexpr (MachineFloat<A> && std::is_integral_v<B>) {
        if (!(x > static_cast<A>(lo))) return lo;
        if (static_cast<A>(hi) <= x) return hi;
        return static_cast<B>(std::nearbyint(x));
    } else {
        if (x <= qz::fromInteger<A>(qz::toInteger(lo))) return lo;
        if (qz::fromInteger<A>(qz::toInteger(hi)) <= x) return hi;
        if (!(x == x)) return lo;
        return qz::round<B>(x);
    }
}

} // namespace qz::Data::Colour::Internal

namespace qz {

// The additive semigroup and monoid of colours.
template <qz::Num A>
struct SemigroupInstance<Data::Colour::Internal::Colour<A>>
    : Data::Colour::Internal::NestedSemigroup<SemigroupInstance<Data::Colour::Internal::Colour<A>>,
                                              Data::Colour::Internal::Colour<A>> {
    using C = Data::Colour::Internal::Colour<A>;
    static C append(const C& x, const C& y) { return Data::Colour::Internal::detail::colourAdd(x, y); }
};
template <qz::Num A>
struct MonoidInstance<Data::Colour::Internal::Colour<A>> {
    using C = Data::Colour::Internal::Colour<A>;
    static C mempty() { return Data::Colour::Internal::black<A>(); }
    static C mappend(const C& x, const C& y) { return SemigroupInstance<C>::append(x, y); }
    // Each channel summed from the left, ((0 + x1) + x2) + ... + xn, as Chan's sum does (the
    // class's default would nest from the right).
    static C mconcat(const std::vector<C>& xs) {
        C acc = Data::Colour::Internal::black<A>();
        for (const C& x : xs) acc = SemigroupInstance<C>::append(acc, x);
        return acc;
    }
};

// The compositing semigroup and monoid: x <> y is x over y.
template <qz::Num A>
struct SemigroupInstance<Data::Colour::Internal::AlphaColour<A>>
    : Data::Colour::Internal::NestedSemigroup<SemigroupInstance<Data::Colour::Internal::AlphaColour<A>>,
                                              Data::Colour::Internal::AlphaColour<A>> {
    using C = Data::Colour::Internal::AlphaColour<A>;
    static C append(const C& x, const C& y) { return Data::Colour::Internal::ColourOpsInstance<C>::over(x, y); }
};
template <qz::Num A>
struct MonoidInstance<Data::Colour::Internal::AlphaColour<A>> {
    using C = Data::Colour::Internal::AlphaColour<A>;
    static C mempty() { return Data::Colour::Internal::transparent<A>(); }
    static C mappend(const C& x, const C& y) { return Data::Colour::Internal::ColourOpsInstance<C>::over(x, y); }
    // x1 over (x2 over (... over (xn over transparent))): nested to the right, which rounds
    // differently from appending from the left.
    static C mconcat(const std::vector<C>& xs) {
        auto acc = Data::Colour::Internal::transparent<A>();
        for (std::size_t i = xs.size(); i-- > 0;) acc = Data::Colour::Internal::ColourOpsInstance<C>::over(xs[i], acc);
        return acc;
    }
};

} // namespace qz
